#include "uDataDifferenceTransferrer.h"

#include "DB2DataTypes.h"
#include "DB2ExtractImp.h"
#include "DB2Fields.h"
#include "ExtractImp.h"
#include "uDataDumper.h"
#include "uDataFields.h"
#include "uDifferencesStorage.h"
#include "uFieldValuesComparer.h"
#include "uTableMapping.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

bool IsAlwaysGeneratedColumn(TMetaField* column) {
  if (!column) return false;
  return column->IsComputed() || column->IsAlwaysGenerated();
}

namespace {

// The target column names of the mappings whose target column is of the kind.
QSet<QString> TargetColumnsWhere(TComparisonFieldMappings* mappings, bool (*isOfKind)(TMetaField*)) {
  QSet<QString> names;
  for (int i = 0; i < mappings->GetCount(); ++i) {
    TComparisonFieldMapping* mapping = mappings->GetItem(i);
    if (!isOfKind(mapping->GetTargetColumn())) continue;
    QString name;
    mapping->GetTargetColumnName(name);
    names.insert(name);
  }
  return names;
}

}  // namespace

QSet<QString> AlwaysGeneratedColumns(TComparisonFieldMappings* mappings) {
  return TargetColumnsWhere(mappings, IsAlwaysGeneratedColumn);
}

QSet<QString> ServerValuedColumns(TComparisonFieldMappings* mappings) {
  return TargetColumnsWhere(mappings, [](TMetaField* column) {
    auto* db2 = dynamic_cast<TDB2Field*>(column);
    return db2 != nullptr && db2->IsAlwaysGenerated() && db2->GetGenerationMethod() != gmFormula;
  });
}

QSet<QString> ByDefaultIdentityColumns(TComparisonFieldMappings* mappings) {
  return TargetColumnsWhere(mappings, [](TMetaField* column) {
    auto* db2 = dynamic_cast<TDB2Field*>(column);
    return db2 != nullptr && db2->IsAutoIncrement() && !db2->IsAlwaysGenerated();
  });
}

QSet<QString> SinglePrecisionColumns(TComparisonFieldMappings* mappings) {
  return TargetColumnsWhere(mappings, [](TMetaField* column) {
    TMetaDataType* type = column ? column->GetDataType() : nullptr;
    return type != nullptr && type->IsSinglePrecisionType();
  });
}

QHash<QString, TColumnLimits> TargetColumnLimits(TComparisonFieldMappings* mappings) {
  QHash<QString, TColumnLimits> result;
  for (int i = 0; i < mappings->GetCount(); ++i) {
    TComparisonFieldMapping* mapping = mappings->GetItem(i);
    TMetaField* column = mapping->GetTargetColumn();
    TMetaDataType* type = column ? column->GetDataType() : nullptr;
    auto* db2 = dynamic_cast<TDB2DataType*>(type);
    // DECFLOAT is no built-in type of the type table; its digits come from the catalog.
    const int decFloatDigits = db2 ? db2->GetDecFloatDigits() : 0;
    if (!type || (!type->IsBuiltIn() && decFloatDigits <= 0)) continue;
    TColumnLimits limits;
    if (decFloatDigits > 0) {
      limits.DecFloatDigits = decFloatDigits;
    } else if (type->NameIsOneOf({"DECIMAL", "DEC", "NUMERIC", "NUM"})) {
      limits.Scale = std::max(0, type->GetPrecision());
      limits.Precision = std::max(0, type->GetSize());
    } else if (type->IsNamed(QStringLiteral("TIMESTAMP"))) {
      // Without digits read from the catalog: DB2's default of six.
      limits.FractionDigits = db2 && db2->GetTimestampDigits() >= 0 ? db2->GetTimestampDigits() : 6;
    } else if (type->IsNamed(QStringLiteral("DATE"))) {
      limits.DateOnly = true;
    } else if (type->IsNamed(QStringLiteral("TIME"))) {
      limits.TimeOnly = true;
      limits.FractionDigits = 0;
    } else if (type->NameIsOneOf({"VARCHAR", "CHARACTER VARYING", "CHAR VARYING"}) && type->GetSize() > 0) {
      limits.Length = type->GetSize();
      // DB2 gives the length of a VARCHAR in the bytes of its code page: UTF-8 in a Unicode
      // database; a CODEUNITS32 one counts code points.
      limits.LengthInBytes = db2 && db2->GetCodePage() == u"1208" && !db2->GetCodeUnits32();
    } else if (type->IsNamed(QStringLiteral("VARGRAPHIC")) && type->GetSize() > 0) {
      // And of a VARGRAPHIC in two-byte units: UTF-16 in a Unicode database.
      limits.Length = type->GetSize();
      limits.LengthInUtf16Units = db2 && db2->GetCodePage() == u"1200" && !db2->GetCodeUnits32();
    } else {
      continue;
    }
    QString name;
    mapping->GetTargetColumnName(name);
    result.insert(name, limits);
  }
  return result;
}

void CheckFractionDigits(const TExtractDateTime& value, int digits, const QString& shown) {
  QStringView fraction(value.Fraction);
  while (!fraction.isEmpty() && fraction.back() == u'0') fraction.chop(1);
  if (fraction.size() > digits)
    throw EConvertError(
        QStringLiteral("The target column would cut the fraction digits of a second beyond %1 from '%2'")
            .arg(digits)
            .arg(shown.isEmpty() ? value.DateTimeText() : shown));
}

namespace {

// The significant digits of a decimal number text (no leading or trailing zeros) and the place of
// the point among them, the exponent applied; false for a text that is no decimal number.
bool SignificantDigits(const QString& text, QString& all, qint64& point) {
  static const QRegularExpression number(
      QStringLiteral(R"(^\s*[+-]?(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d{1,6}))?\s*$)"));
  const QRegularExpressionMatch match = number.match(text);
  if (!match.hasMatch() || (match.capturedLength(1) == 0 && match.capturedLength(2) == 0)) return false;
  all = match.captured(1) + match.captured(2);
  point = match.capturedLength(1) + match.captured(3).toLongLong();
  while (!all.isEmpty() && all.front() == u'0') {
    all.remove(0, 1);
    --point;
  }
  while (!all.isEmpty() && all.back() == u'0') all.chop(1);
  return true;
}

}  // namespace

void CheckDecFloatDigits(const QString& text, int digits) {
  QString all;
  qint64 point = 0;
  if (!SignificantDigits(text, all, point) || all.isEmpty()) return;
  // The largest exponent of the first digit, and the smallest of the last (subnormals included).
  const qint64 maxExponent = digits > 16 ? 6144 : 384;
  const qint64 minExponent = digits > 16 ? -6176 : -398;
  if (all.size() > digits || point - 1 > maxExponent || point - all.size() < minExponent)
    throw EConvertError(
        QStringLiteral("%1 has more digits than DECFLOAT(%2) holds: the target would round or refuse it")
            .arg(text.trimmed())
            .arg(digits));
}

void CheckDecimalDigits(const QString& text, const TDecimalDigits& digits) {
  const QString typeName = digits.Precision > 0
                               ? QStringLiteral("DECIMAL(%1,%2)").arg(digits.Precision).arg(digits.Scale)
                               : QStringLiteral("a DECIMAL of scale %1").arg(digits.Scale);
  QString all;
  qint64 point = 0;
  if (!SignificantDigits(text, all, point)) {
    // NaN and the infinities of a PostgreSQL numeric have no DECIMAL value at all.
    QString word = text.trimmed().toLower();
    if (word.startsWith(u'+') || word.startsWith(u'-')) word.remove(0, 1);
    if (word == u"nan" || word == u"infinity" || word == u"inf")
      throw EConvertError(QStringLiteral("%1 is no number %2 holds").arg(text.trimmed(), typeName));
    return;
  }
  if (all.isEmpty()) return;
  const qint64 after = std::max<qint64>(all.size() - point, 0);
  if (after > digits.Scale)
    throw EConvertError(
        QStringLiteral("The value %1 has more fraction digits than the target column's scale of %2 holds")
            .arg(text.trimmed())
            .arg(digits.Scale));
  if (digits.Precision > 0 && std::max<qint64>(point, 0) > digits.Precision - digits.Scale)
    throw EConvertError(QStringLiteral("%1 has more digits than %2 holds: it would be refused on the target")
                            .arg(text.trimmed(), typeName));
}

TExtractDateTime DateTimeInUtc(const TExtractDateTime& value) {
  if (value.Zone.isEmpty()) return value;
  int minutes = 0;
  if (!ZoneOffsetMinutes(value.Zone, minutes))
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(value.DateTimeText()));
  TExtractDateTime result = value;
  result.Zone.clear();
  if (value.HasDate()) {
    const QDateTime shifted =
        QDateTime(value.Date, value.HasTime() ? value.Time : QTime(0, 0), Qt::UTC).addSecs(-60LL * minutes);
    result.Date = shifted.date();
    if (value.HasTime()) result.Time = shifted.time();
  } else if (value.HasTime()) {
    result.Time = value.Time.addSecs(-60 * minutes);
  }
  return result;
}

namespace {

// A row whose statement was too long is tried again with every value bound whose literal is longer
// than this.
constexpr int kBoundLiteralChars = 1000;

// The rows of a set as the dumpers read them, with date-times in the target column's convention.
class TTargetExtractSource : public TDatasetExtractSource {
 public:
  TTargetExtractSource(TDataSet* dataset, int recordCount, const QSet<QString>& zonedColumns,
                       const QSet<QString>& singlePrecisionColumns,
                       const QHash<QString, TColumnLimits>& limits)
      : TDatasetExtractSource(dataset, recordCount),
        FZonedColumns(zonedColumns),
        FSinglePrecisionColumns(singlePrecisionColumns),
        FLimits(limits) {}

  // Target column names by column index.
  QStringList TargetNames;

  TExtractDateTime GetAsDateTime(int index) const override {
    const TExtractDateTime value = ZonedAsTarget(index);
    const auto limits = FLimits.constFind(TargetNames.value(index));
    if (limits == FLimits.constEnd()) return value;
    QString fraction = value.Fraction;
    while (fraction.endsWith(u'0')) fraction.chop(1);
    const bool timeOfDay = value.HasTime() && (value.Time.msecsSinceStartOfDay() != 0 || !fraction.isEmpty());
    QString cut;
    if (limits->DateOnly && timeOfDay)
      cut = QStringLiteral("its time of day");
    else if (limits->TimeOnly && value.HasDate())
      cut = QStringLiteral("its date");
    if (!cut.isEmpty())
      throw EConvertError(QStringLiteral("The target column would cut %1 from '%2'")
                              .arg(cut, TDatasetExtractSource::GetAsWideString(index)));
    if (limits->FractionDigits >= 0)
      CheckFractionDigits(value, limits->FractionDigits, TDatasetExtractSource::GetAsWideString(index));
    return value;
  }

  QString GetAsDecimalText(int index) const override {
    const QString text = TDatasetExtractSource::GetAsDecimalText(index);
    const auto limits = FLimits.constFind(TargetNames.value(index));
    if (limits != FLimits.constEnd() && limits->Scale >= 0)
      CheckDecimalDigits(text, {limits->Precision, limits->Scale});
    return CheckedDecFloat(index, text);
  }

  QString GetAsString(int index) const override {
    return CheckedDecFloat(index, CheckedLength(index, TDatasetExtractSource::GetAsString(index)));
  }
  QString GetAsWideString(int index) const override {
    return CheckedDecFloat(index, CheckedLength(index, TDatasetExtractSource::GetAsWideString(index)));
  }

  // A number for a DECFLOAT column, which the server would round to its digits without a word
  // (the driver reads a DECFLOAT as text, so the value may come as any of these).
  QString CheckedDecFloat(int index, const QString& text) const {
    const auto limits = FLimits.constFind(TargetNames.value(index));
    if (limits != FLimits.constEnd() && limits->DecFloatDigits > 0)
      CheckDecFloatDigits(text, limits->DecFloatDigits);
    return text;
  }

  // A value of a single-precision column as the column holds it: a driver may give a REAL's 0.1 as
  // 0.1, which the server compares with the REAL's 0.10000000149011612 and finds different, so a
  // key condition on it would find no row.
  // A text of more characters than a VARCHAR holds: the server refuses it, or cuts it without a
  // word when the rest is blanks.
  QString CheckedLength(int index, const QString& text) const {
    const auto limits = FLimits.constFind(TargetNames.value(index));
    if (limits == FLimits.constEnd() || limits->Length <= 0) return text;
    // A character takes at least one UTF-16 unit, and a unit at most three bytes of UTF-8.
    if (text.size() <= limits->Length && (!limits->LengthInBytes || text.size() * 3 <= limits->Length))
      return text;
    const qsizetype characters =
        text.size() - std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); });
    if (characters > limits->Length)
      throw EConvertError(QStringLiteral("The text of %1 characters is longer than the target column's %2")
                              .arg(characters)
                              .arg(limits->Length));
    // A character beyond the BMP takes two units of a VARGRAPHIC's length.
    if (limits->LengthInUtf16Units && text.size() > limits->Length)
      throw EConvertError(
          QStringLiteral("The text of %1 characters takes %2 UTF-16 units, more than the target column's %3")
              .arg(characters)
              .arg(text.size())
              .arg(limits->Length));
    if (!limits->LengthInBytes) return text;
    // A text that fits in characters may not in bytes: the server refuses it, or cuts the blanks
    // beyond the length without a word.
    const qsizetype bytes = text.toUtf8().size();
    if (bytes > limits->Length)
      throw EConvertError(
          QStringLiteral("The text of %1 characters takes %2 bytes, more than the target column's %3")
              .arg(characters)
              .arg(bytes)
              .arg(limits->Length));
    return text;
  }

  double GetAsFloat(int index) const override {
    const double value = TDatasetExtractSource::GetAsFloat(index);
    if (std::isfinite(value))
      CheckedDecFloat(index, QString::number(value, 'g', QLocale::FloatingPointShortest));
    if (!FSinglePrecisionColumns.contains(TargetNames.value(index))) return value;
    const float single = static_cast<float>(value);
    // Beyond a float's range the value goes as it is, for the server to refuse.
    return std::isfinite(single) || !std::isfinite(value) ? double(single) : value;
  }

 private:
  TExtractDateTime ZonedAsTarget(int index) const {
    if (FZonedColumns.contains(TargetNames.value(index))) return TDatasetExtractSource::GetAsDateTime(index);
    const QVariant raw = GetAsVariant(index);
    if (raw.typeId() == QMetaType::QDateTime) {
      const QDateTime stamp = raw.toDateTime();
      // A driver's value that carries its zone or offset: the instant in UTC.
      if (stamp.isValid() && stamp.timeSpec() != Qt::LocalTime)
        return TExtractDateTime::FromDateTime(stamp.toUTC());
    }
    return DateTimeInUtc(TDatasetExtractSource::GetAsDateTime(index));
  }

  QSet<QString> FZonedColumns;
  QSet<QString> FSinglePrecisionColumns;
  QHash<QString, TColumnLimits> FLimits;
};

// What became of a row: "The row of <object> with key (<key>) was not <verb>", or with executed
// that it ran on the target while the script cannot carry it.
QString RowMessage(int kind, const QString& objectName, const QString& keyText, bool executed) {
  const QString verb = kind == dtkDelete
                           ? QStringLiteral("deleted")
                           : (kind == dtkUpdate ? QStringLiteral("updated") : QStringLiteral("inserted"));
  return executed ? QStringLiteral(
                        "The row of %1 with key (%2) was %3 on the target, but the script cannot carry it")
                        .arg(objectName, keyText, verb)
                  : QStringLiteral("The row of %1 with key (%2) was not %3").arg(objectName, keyText, verb);
}

// A column name as one quoted identifier: a dot in it separates nothing, a quote in it is doubled.
QString QuoteColumnName(TExtractImp* imp, const QString& name) {
  const QChar close = imp->GetCloseQuoteChar();
  return imp->GetOpenQuoteChar() + QString(name).replace(close, QString(2, close)) + close;
}


// A batch ends at whichever comes first: its rows, this many values, this much statement text,
// this many bytes of bound values, this many parameters. The server's memory for a statement grows
// with its values: past a few hundred, a server whose allocator hands that memory back to the
// system after each statement faults it in again for the next (on PostgreSQL, 1000 rows of five
// values to a statement took the server twice the time a row that 100 rows did).
constexpr int kBatchValues = 512;
constexpr qsizetype kBatchTextChars = 512 * 1024;
constexpr qint64 kBatchBoundBytes = 1024 * 1024;
constexpr int kBatchParams = 30000;
// An UPDATE batch chooses each row's values among its rows, so the server's work grows with the
// square of its rows: smaller batches.
constexpr int kUpdateBatchRows = 200;

// The savepoint a DELETE or UPDATE batch is undone to when it touches other than one row a row.
const QString kBatchSavepoint = QStringLiteral("VG_SYNC_BATCH");

// One row of a batch, as its literals and conditions (parameter markers among them).
struct TBatchRow {
  // INSERT: every column's literal; UPDATE: the literals of the columns it sets.
  QStringList Values;
  // The key columns' literals ("NULL" for a NULL key part), in column order.
  QStringList KeyValues;
  bool NullKey = false;
  // The row's parameters among the batch's.
  int FirstParam = 0;
  int ParamCount = 0;
  // The row's key, its values as literals, for messages.
  QString KeyText;
};

qint64 BoundBytes(const TParam* param) {
  const QVariant value = param->Value();
  if (value.typeId() == QMetaType::QByteArray) return value.toByteArray().size();
  if (value.typeId() == QMetaType::QString) return 2 * qint64(value.toString().size());
  return 16;
}

// A copy of parameters [first, first + count) of the list.
void CopyParams(const TParams& from, int first, int count, TParams& to) {
  for (int i = first; i < first + count; ++i) {
    const TParam* param = from.Items(i);
    TParam* copy = to.CreateParam(param->Name(), param->ParamType());
    copy->SetDataType(param->DataType());
    copy->SetValue(param->Value());
  }
}

// The list cut back to its first count parameters.
void TruncateParams(TParams& params, int count) {
  if (params.Count() <= count) return;
  TParams kept;
  CopyParams(params, 0, count, kept);
  params.Assign(kept);
}

// The statements of a batch and of its rows alone, in the forms the row-by-row road writes.
class TBatchStatements {
 public:
  TBatchStatements(int kind, const QString& objectName, QStringList columnNames, QStringList keyNames)
      : FKind(kind), FObject(objectName), FColumns(std::move(columnNames)), FKeys(std::move(keyNames)) {}

  // The row's key conditions: "(name = literal)" or "(name IS NULL)" joined by separator.
  QString Condition(const TBatchRow& row, const QString& separator = QStringLiteral(" AND ")) const {
    QString text;
    for (qsizetype i = 0; i < FKeys.size(); ++i) {
      if (i > 0) text += separator;
      const QString& value = row.KeyValues.at(i);
      text += u'(' + FKeys.at(i) + (value == u"NULL" ? QStringLiteral(" IS ") : QStringLiteral(" = ")) + value +
              u')';
    }
    return text;
  }

  // setColumns: for an UPDATE, the names of the columns the rows set.
  QString Single(const TBatchRow& row, const QStringList& setColumns) const {
    switch (FKind) {
      case dtkInsert:
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(FObject, FColumns.join(QStringLiteral(", ")), row.Values.join(QStringLiteral(", ")));
      case dtkDelete:
        return QStringLiteral("DELETE FROM %1 WHERE %2").arg(FObject, Condition(row));
      default: {
        QStringList assignments;
        for (qsizetype i = 0; i < setColumns.size(); ++i)
          assignments << setColumns.at(i) + QStringLiteral(" = ") + row.Values.at(i);
        return QStringLiteral("UPDATE %1 SET\r\n  %2\r\nWHERE\r\n  %3")
            .arg(FObject, assignments.join(QStringLiteral(",\r\n  ")), Condition(row, QStringLiteral(" AND\r\n  ")));
      }
    }
  }

  QString Batch(const std::vector<TBatchRow>& rows, const QStringList& setColumns) const {
    QString text;
    if (FKind == dtkInsert) {
      text = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(FObject, FColumns.join(QStringLiteral(", ")));
      for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) text += QStringLiteral(", ");
        text += u'(' + rows[r].Values.join(QStringLiteral(", ")) + u')';
      }
      return text;
    }
    if (FKind == dtkDelete) {
      text = QStringLiteral("DELETE FROM %1 WHERE ").arg(FObject);
    } else {
      // Each column takes the value of the row whose key the target row has; the ELSE, never
      // reached, gives the choice the column's type.
      text = QStringLiteral("UPDATE %1 SET ").arg(FObject);
      for (qsizetype c = 0; c < setColumns.size(); ++c) {
        if (c > 0) text += QStringLiteral(", ");
        text += setColumns.at(c) + QStringLiteral(" = CASE");
        for (const TBatchRow& row : rows)
          text += QStringLiteral(" WHEN ") + Condition(row) + QStringLiteral(" THEN ") + row.Values.at(c);
        text += QStringLiteral(" ELSE ") + setColumns.at(c) + QStringLiteral(" END");
      }
      text += QStringLiteral(" WHERE ");
    }
    return text + Where(rows);
  }

 private:
  QString Where(const std::vector<TBatchRow>& rows) const {
    const bool anyNull = std::any_of(rows.begin(), rows.end(), [](const TBatchRow& row) { return row.NullKey; });
    QString text;
    if (FKeys.size() == 1 && !anyNull) {
      text = FKeys.front() + QStringLiteral(" IN (");
      for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) text += QStringLiteral(", ");
        text += rows[r].KeyValues.front();
      }
      return text + u')';
    }
    for (size_t r = 0; r < rows.size(); ++r) {
      if (r > 0) text += QStringLiteral(" OR ");
      text += u'(' + Condition(rows[r]) + u')';
    }
    return text;
  }

  int FKind;
  QString FObject;
  QStringList FColumns;
  QStringList FKeys;
};

}  // namespace

TDataDifferenceTransferrer::TDataDifferenceTransferrer(TExtractImp* extractImp) : FExtractImp(extractImp) {
  VG_ASSERT(extractImp, "The difference transfer needs the target's extract implementation");
}

void TDataDifferenceTransferrer::TransferToStream(const TColumnDefs* columnDefs, TDifferencesStorage* storage,
                                                  const QString& objectName, QIODevice* stream) {
  VG_ASSERT(stream, "The transfer to a script needs a stream");
  Transfer(columnDefs, storage, objectName, stream, nullptr);
}

void TDataDifferenceTransferrer::TransferToConnection(const TColumnDefs* columnDefs,
                                                      TDifferencesStorage* storage, const QString& objectName,
                                                      TEngConnection* connection) {
  VG_ASSERT(connection, "The transfer to a connection needs a connection");
  Transfer(columnDefs, storage, objectName, nullptr, connection);
}

void TDataDifferenceTransferrer::TransferToBoth(const TColumnDefs* columnDefs, TDifferencesStorage* storage,
                                                const QString& objectName, TEngConnection* connection,
                                                QIODevice* stream) {
  VG_ASSERT(connection && stream, "The transfer to a script and a connection needs both");
  Transfer(columnDefs, storage, objectName, stream, connection);
}

QString TDataDifferenceTransferrer::NoRowWarning(const QString& objectName, const QString& statement) {
  return QStringLiteral(
             "The statement changed no row of %1: the target changed after the comparison.\r\n"
             "  Statement: \r\n    %2")
      .arg(objectName, statement);
}

QString TDataDifferenceTransferrer::ManyRowsError(const QString& objectName, const QString& statement,
                                                  qint64 rows) {
  return QStringLiteral(
             "The statement changed %1 rows of %2 where it should change one: the key does not single "
             "out one row of the target. The statements of this block were rolled back.\r\n"
             "  Statement: \r\n    %3")
      .arg(QString::number(rows), objectName, statement);
}

void TDataDifferenceTransferrer::Transfer(const TColumnDefs* columnDefs, TDifferencesStorage* storage,
                                          const QString& objectName, QIODevice* stream,
                                          TEngConnection* connection) {
  VG_ASSERT(columnDefs && storage, "The difference transfer needs the storage and its columns");
  VG_ASSERT(stream || connection, "The difference transfer needs a script stream or a connection");
  FStopped = false;
  FErrorCount = 0;
  FRowErrorCount = 0;
  if (!storage->HasDifferences()) return;
  // A key the server makes anew could never single out the compared row nor take the source's
  // value: the pair is refused before anything runs.
  for (int i = 0; i < columnDefs->Count(); ++i) {
    const TExtractColumnDef* def = columnDefs->GetItem(i);
    if (def->IsKey && FGeneratedColumns.contains(def->Name))
      throw EDataTransferError(
          QStringLiteral("Cannot synchronize %1: its key column %2 is always generated by the server")
              .arg(objectName, def->Name));
  }
  for (int kind : {dtkDelete, dtkUpdate, dtkInsert}) {
    if (FStopped) break;
    // A stop asked before the pair or during an earlier kind: the dumper asks only after a
    // statement, so the next kind would change its first row before it heard of the stop.
    bool stop = false;
    if (OnQueryStop) OnQueryStop(this, stop);
    if (stop) break;
    if (FStatementKinds & kind) TransferKind(kind, columnDefs, storage, objectName, stream, connection);
  }
}

void TDataDifferenceTransferrer::TransferKind(int kind, const TColumnDefs* columnDefs,
                                              TDifferencesStorage* storage, const QString& objectName,
                                              QIODevice* stream, TEngConnection* connection) {
  TDataRepository* rows = nullptr;
  std::unique_ptr<TDataDumper> dumper;
  switch (kind) {
    case dtkDelete:
      rows = storage->GetTargetOnlyRows();
      dumper = std::make_unique<TDeleteDataDumper>(FExtractImp);
      break;
    case dtkUpdate:
      rows = storage->GetDifferentRows();
      dumper = std::make_unique<TUpdateDataDumper>(FExtractImp);
      break;
    default:
      rows = storage->GetSourceOnlyRows();
      dumper = std::make_unique<TInsertDataDumper>(FExtractImp);
      break;
  }
  const int recordCount = rows->GetRecordCount();
  if (recordCount == 0) return;

  bool hasKey = false;
  for (int i = 0; i < columnDefs->Count(); ++i) hasKey = hasKey || columnDefs->GetItem(i)->IsKey;
  // Without a key no row can be singled out: no DELETE and no UPDATE.
  if (kind != dtkInsert && !hasKey) return;

  // One forward pass: a set kept in a file is read one row at a time, never whole.
  TDataSet* dataset = rows->OpenForwardDataSet();
  dataset->DisableControls();
  const auto closeRows = qScopeGuard([rows, dataset] {
    dataset->EnableControls();
    rows->CloseForwardDataSet();
  });
  TTargetExtractSource source(dataset, recordCount, FZonedColumns, FSinglePrecisionColumns, FColumnLimits);
  // The target column name of each source column.
  QStringList& names = source.TargetNames;
  for (int i = 0; i < columnDefs->Count(); ++i) {
    const TExtractColumnDef* def = columnDefs->GetItem(i);
    // Columns the server generates take no value; a generated key was refused before.
    if (kind != dtkDelete && FGeneratedColumns.contains(def->Name)) continue;
    // An UPDATE sets the source's values on the row the target's own key finds: the two keys are
    // equal only as the comparison matched them (a REAL's 0.1 against its widened value).
    const QString prefix =
        kind != dtkUpdate ? QString() : (def->IsKey ? sTargetColumnPrefix : sSourceColumnPrefix);
    source.AddColumn(prefix + def->Name, def->DataType, QuoteColumnName(FExtractImp, def->Name), def->IsKey);
    names << def->Name;
  }

  // Per source column, the source and target fields of a different row.
  std::vector<std::pair<TField*, TField*>> sides;
  // The same for the generated columns, which the UPDATE leaves out.
  std::vector<std::pair<QString, std::pair<TField*, TField*>>> generatedSides;
  const auto differs = [&](const QString& name, const std::pair<TField*, TField*>& fields) {
    return storage->StoredValuesDiffer(name, fields.first->GetAsVariant(), fields.second->GetAsVariant());
  };
  TField* included = dataset->FieldByName(sIncludedColumnName);
  dumper->OnSkipRecord = [&](TAbstractDataDumper*, int recordNo, int, bool& skip) {
    skip = !included->IsNull() && !included->GetAsBoolean();
    if (OnRecord) OnRecord(this, rows, recordNo, skip);
    if (skip || generatedSides.empty()) return;
    // A generated column keeps the target's value unless the row's other columns make it anew
    // (an expression over updated inputs): the row stays different, and is not counted synchronized.
    bool othersDiffer = false;
    for (size_t i = 0; i < sides.size() && !othersDiffer; ++i)
      othersDiffer = !source.GetColumnDef(int(i))->IsKey && differs(names.at(qsizetype(i)), sides[i]);
    QStringList kept;
    for (const auto& [name, fields] : generatedSides)
      if ((!othersDiffer || FServerValuedColumns.contains(name)) && differs(name, fields))
        kept << QuoteColumnName(FExtractImp, name);
    if (kept.isEmpty()) return;
    const QString what = kept.size() == 1 ? QStringLiteral("its column %1, which keeps")
                                          : QStringLiteral("its columns %1, which keep");
    const QString row = othersDiffer ? QStringLiteral("The row of %1 with key (%2) was updated, but")
                                           .arg(objectName, RowKeyText(&source))
                                     : RowMessage(kind, objectName, RowKeyText(&source), false) + u':';
    // No statement can give the column the source's value, so every run finds the row again: the log
    // says so for each row, while the run itself did all it could (a failing exit code on every run
    // of a table with a row-change timestamp would hide the failures that can be mended).
    if (OnWarning)
      OnWarning(this, row + QStringLiteral(" the server always generates ") +
                          what.arg(kept.join(QStringLiteral(", "))) + QStringLiteral(" the target's value"));
    // Nothing else of the row differs: no statement is left to write.
    skip = !othersDiffer;
  };
  if (kind == dtkUpdate) {
    for (const QString& name : names)
      sides.emplace_back(dataset->FieldByName(sSourceColumnPrefix + name),
                         dataset->FieldByName(sTargetColumnPrefix + name));
    for (int i = 0; i < columnDefs->Count(); ++i)
      if (const QString& name = columnDefs->GetItem(i)->Name; FGeneratedColumns.contains(name))
        generatedSides.push_back({name,
                                  {dataset->FieldByName(sSourceColumnPrefix + name),
                                   dataset->FieldByName(sTargetColumnPrefix + name)}});
    static_cast<TUpdateDataDumper*>(dumper.get())->OnColumnFilter = [&](TExtractSource*, int index,
                                                                        bool& include) {
      // Only what the comparison found different: a value equal to the target's by the
      // comparer's rule (1.50 against 1.5, a case the comparison ignored) is left as it is.
      const auto& [sourceField, targetField] = sides.at(size_t(index));
      include = storage->StoredValuesDiffer(names.at(index), sourceField->GetAsVariant(),
                                            targetField->GetAsVariant());
    };
  }

  TDataTransferrer transferrer(dumper.get());
  // A row whose statement no literal can carry: on the target it runs with the long values bound;
  // a script cannot hold it, and the row is reported there and to OnRowError. A value the target
  // cannot hold at all fails the row on both roads.
  dumper->OnRecordError = [&](TAbstractDataDumper*, int, const Exception& error, bool& handled) {
    // A value no literal carries, or values that each fit in a statement that does not.
    const bool tooLong = dynamic_cast<const ELiteralTooLongError*>(&error) != nullptr ||
                         dynamic_cast<const EStatementTooLongError*>(&error) != nullptr;
    if (!tooLong && !dynamic_cast<const EConvertError*>(&error) &&
        !dynamic_cast<const EDMLGenerationError*>(&error))
      return;
    handled = true;
    QString reason = error.Message();
    bool written = false;
    if (tooLong && transferrer.GetLoader() && kind != dtkDelete) {
      TParams bound;
      // Every long value bound, not only one no literal carries: the literals left (DB2 tables
      // have at most 1,012 columns) then stay far under the statement limit.
      FExtractImp->SetBoundValues(&bound, kBoundLiteralChars);
      const auto unbind = qScopeGuard([this] { FExtractImp->SetBoundValues(nullptr); });
      QString statement;
      bool built = false;
      try {
        statement = kind == dtkInsert
                        ? BuildInsertStatement(&source, objectName, FExtractImp)
                        : BuildUpdateStatement(&source, objectName, FExtractImp, false,
                                               static_cast<TUpdateDataDumper*>(dumper.get())->OnColumnFilter);
        built = true;
      } catch (const EDMLGenerationError& again) {
        reason = again.Message();
      } catch (const EConvertError& again) {
        reason = again.Message();
      }
      if (built) {
        if (!statement.isEmpty()) transferrer.GetLoader()->ExecuteBound(statement, bound);
        if (!stream) return;
        written = true;
      }
    }
    RowFailed(kind, &source, objectName, reason, stream, written);
  };
  if (OnError)
    transferrer.OnError = [this, kind, &source, &objectName](TDataLoader* loader, const QString& statement,
                                                             bool& abort, const QString& message) {
      // The server's message seldom names the row, and a log shows the statement cut short (a long
      // value before the WHERE): the key says which row the target refused.
      OnError(loader, statement, abort,
              message + QStringLiteral("\r\n") + RowMessage(kind, objectName, RowKeyText(&source), false));
      if (abort) FStopped = true;
    };
  if (kind != dtkInsert)
    transferrer.OnExecuted = [this, kind, &source, &objectName](TDataLoader*, const QString& statement,
                                                                qint64 rowsAffected) {
      // A row to delete that is gone already leaves the target as the source wants it; a row to
      // update that is gone does not: the source's values were written nowhere.
      if (rowsAffected == 0 && kind == dtkUpdate) {
        ++FRowErrorCount;
        if (OnRowError)
          OnRowError(this, RowMessage(kind, objectName, RowKeyText(&source), false) +
                               QStringLiteral(": the target has no such row any more (it changed after the "
                                              "comparison)"));
      } else if (rowsAffected == 0 && OnWarning) {
        OnWarning(this, NoRowWarning(objectName, statement));
      }
      // The key singled out more than the compared row (duplicate keys in the target): what it
      // changed besides was never compared. The loader rolls the open block back on the way out.
      if (rowsAffected > 1) throw EDataTransferError(ManyRowsError(objectName, statement, rowsAffected));
    };
  transferrer.OnQueryStop = [this](TDataTransferrer*, bool& stop) {
    if (OnQueryStop) OnQueryStop(this, stop);
  };

  const TNotifyEvent& before =
      kind == dtkDelete ? OnBeforeDelete : (kind == dtkUpdate ? OnBeforeUpdate : OnBeforeInsert);
  if (before) before(this);
  if (kind == dtkInsert && OnWarning) WarnOfInsertedValues(columnDefs, objectName);
  // Batches lean on DB2's statement-level atomicity: a refused statement leaves the block's earlier
  // rows in place. Other targets (tools and tests) keep the row-by-row road.
  if (connection && !stream && FBatchRows > 1 && dynamic_cast<TDB2ExtractImp*>(FExtractImp) != nullptr) {
    TransferKindBatched(
        kind, &source, objectName, connection,
        [&](int recordNo, int recordCount, bool& skip) {
          dumper->OnSkipRecord(dumper.get(), recordNo, recordCount, skip);
        },
        kind == dtkUpdate ? static_cast<TUpdateDataDumper*>(dumper.get())->OnColumnFilter : nullptr);
    return;
  }
  try {
    transferrer.Transfer(connection, stream, objectName, &source);
  } catch (...) {
    FErrorCount += transferrer.GetErrorCount();
    throw;
  }
  FErrorCount += transferrer.GetErrorCount();
  if (transferrer.GetAborted()) FStopped = true;
}

void TDataDifferenceTransferrer::TransferKindBatched(
    int kind, TExtractSource* source, const QString& objectName, TEngConnection* connection,
    const std::function<void(int recordNo, int recordCount, bool& skip)>& skipRecord,
    const std::function<void(TExtractSource*, int, bool&)>& columnFilter) {
  QStringList columnNames;
  QStringList keyNames;
  QList<int> keyIndexes;
  for (int i = 0; i < source->GetColumnCount(); ++i) {
    const TExtractColumnDef* def = source->GetColumnDef(i);
    columnNames << def->SQLName;
    if (def->IsKey) {
      keyNames << def->SQLName;
      keyIndexes << i;
    }
  }
  const TBatchStatements statements(kind, objectName, columnNames, keyNames);

  // The loader runs no dumper of its own here: it begins, counts and commits the blocks of the
  // statements given to it, and reports their errors.
  TInsertDataDumper idle(FExtractImp);
  TBlockTransactionController controller(1000);
  TDataLoader loader(&idle, &controller, connection);
  loader.SetSavepointStatements(QStringLiteral("SAVEPOINT %1 ON ROLLBACK RETAIN CURSORS").arg(kBatchSavepoint),
                                QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(kBatchSavepoint),
                                QStringLiteral("RELEASE SAVEPOINT %1").arg(kBatchSavepoint));
  // The key of the row running alone, for its messages.
  QString currentKey;
  if (OnError)
    loader.SetOnError([&](TDataLoader* sender, const QString& statement, bool& abort, const QString& message) {
      OnError(sender, statement, abort,
              message + QStringLiteral("\r\n") + RowMessage(kind, objectName, currentKey, false));
      if (abort) FStopped = true;
    });
  if (kind != dtkInsert)
    loader.OnExecuted = [&](TDataLoader*, const QString& statement, qint64 rowsAffected) {
      if (rowsAffected == 0 && kind == dtkUpdate) {
        ++FRowErrorCount;
        if (OnRowError)
          OnRowError(this, RowMessage(kind, objectName, currentKey, false) +
                               QStringLiteral(": the target has no such row any more (it changed after the "
                                              "comparison)"));
      } else if (rowsAffected == 0 && OnWarning) {
        OnWarning(this, NoRowWarning(objectName, statement));
      }
      if (rowsAffected > 1) throw EDataTransferError(ManyRowsError(objectName, statement, rowsAffected));
    };

  const int batchLimit = kind == dtkUpdate ? std::min(FBatchRows, kUpdateBatchRows) : FBatchRows;
  std::vector<TBatchRow> batch;
  int batchRoom = 1;
  TParams params;
  QStringList batchColumns;
  qsizetype textChars = 0;
  qint64 boundBytes = 0;
  int values = 0;
  bool stop = false;
  const auto askStop = [&] {
    if (loader.GetAbort()) stop = true;
    if (!stop && OnQueryStop) OnQueryStop(this, stop);
  };
  const auto runAlone = [&](const TBatchRow& row) {
    TParams own;
    CopyParams(params, row.FirstParam, row.ParamCount, own);
    currentKey = row.KeyText;
    loader.ExecuteBound(statements.Single(row, batchColumns), own);
    askStop();
  };
  const auto flush = [&] {
    if (batch.empty()) return;
    const bool sent =
        batch.size() > 1 &&
        loader.ExecuteBatch(statements.Batch(batch, batchColumns), params, int(batch.size()),
                            kind == dtkInsert ? -1 : qint64(batch.size()));
    if (sent) {
      askStop();
    } else {
      // A refused batch left nothing behind: its rows run alone, each with its own answer.
      for (const TBatchRow& row : batch) {
        runAlone(row);
        if (stop) break;
      }
    }
    batch.clear();
    params.Clear();
    textChars = 0;
    boundBytes = 0;
    values = 0;
  };
  const auto isRowError = [](const Exception& error) {
    return dynamic_cast<const ELiteralTooLongError*>(&error) != nullptr ||
           dynamic_cast<const EStatementTooLongError*>(&error) != nullptr ||
           dynamic_cast<const EConvertError*>(&error) != nullptr ||
           dynamic_cast<const EDMLGenerationError*>(&error) != nullptr;
  };

  TExtractScope scope(source);
  try {
    while (!stop && !source->GetEof()) {
      bool skip = false;
      skipRecord(source->GetRecNo(), source->GetRecordCount(), skip);
      if (skip) {
        source->Next();
        continue;
      }
      // The columns an UPDATE sets: a batch holds rows that set the same ones.
      QList<int> setIndexes;
      QStringList setColumns;
      if (kind == dtkUpdate) {
        for (int i = 0; i < source->GetColumnCount(); ++i) {
          if (source->GetColumnDef(i)->IsKey) continue;
          bool include = true;
          if (columnFilter) columnFilter(source, i, include);
          if (!include) continue;
          setIndexes << i;
          setColumns << columnNames.at(i);
        }
        // Nothing to change: no statement, as on the row-by-row road.
        if (setIndexes.isEmpty()) {
          source->Next();
          continue;
        }
        if (!batch.empty() && setColumns != batchColumns) flush();
        if (stop) break;
        batchColumns = setColumns;
      }
      TBatchRow row;
      row.FirstParam = params.Count();
      QString failure;
      bool failed = false;
      {
        FExtractImp->SetBoundValues(&params, -1, true);
        const auto unbind = qScopeGuard([this] { FExtractImp->SetBoundValues(nullptr); });
        try {
          if (kind == dtkInsert)
            for (int i = 0; i < source->GetColumnCount(); ++i) row.Values << FExtractImp->GetValueLiteral(source, i);
          else
            for (int i : std::as_const(setIndexes)) row.Values << FExtractImp->GetValueLiteral(source, i);
          for (int i : std::as_const(keyIndexes)) {
            row.NullKey = row.NullKey || source->GetIsNull(i);
            row.KeyValues << FExtractImp->GetValueLiteral(source, i);
          }
        } catch (const Exception& error) {
          if (!isRowError(error)) throw;
          failed = true;
          failure = error.Message();
        }
      }
      if (failed) {
        TruncateParams(params, row.FirstParam);
        // The row goes its own way after the rows before it.
        flush();
        if (stop) break;
        RowFailed(kind, source, objectName, failure, nullptr, false);
        source->Next();
        continue;
      }
      row.ParamCount = params.Count() - row.FirstParam;
      row.KeyText = RowKeyText(source);
      for (const QString& value : std::as_const(row.Values)) textChars += value.size() + 2;
      for (const QString& value : std::as_const(row.KeyValues)) textChars += value.size() + 8;
      for (int i = row.FirstParam; i < params.Count(); ++i) boundBytes += BoundBytes(params.Items(i));
      // An INSERT's values; a DELETE's or UPDATE's keys besides.
      values += int(row.Values.size()) + (kind == dtkInsert ? 0 : int(row.KeyValues.size()));
      // The block's room is asked once a batch: the controller answers statement by statement.
      if (batch.empty()) batchRoom = loader.RoomInBlock(batchLimit);
      batch.push_back(std::move(row));
      if (int(batch.size()) >= batchRoom || values >= kBatchValues || textChars >= kBatchTextChars ||
          boundBytes >= kBatchBoundBytes || params.Count() >= kBatchParams)
        flush();
      source->Next();
    }
    if (!stop) flush();
    loader.CommitOpenBlock();
  } catch (...) {
    loader.RollbackOpenBlock();
    FErrorCount += loader.GetErrorCount();
    throw;
  }
  FErrorCount += loader.GetErrorCount();
  if (loader.GetAbort()) FStopped = true;
}

void TDataDifferenceTransferrer::WarnOfInsertedValues(const TColumnDefs* columnDefs,
                                                      const QString& objectName) {
  QStringList serverValued;
  QStringList byDefault;
  for (int i = 0; i < columnDefs->Count(); ++i) {
    const QString& name = columnDefs->GetItem(i)->Name;
    if (FGeneratedColumns.contains(name) && FServerValuedColumns.contains(name))
      serverValued << QuoteColumnName(FExtractImp, name);
    else if (FByDefaultIdentityColumns.contains(name))
      byDefault << QuoteColumnName(FExtractImp, name);
  }
  const QString separator = QStringLiteral(", ");
  if (!serverValued.isEmpty())
    OnWarning(this, QStringLiteral("The rows inserted into %1 take the server's values of %2, not the "
                                   "source's: the server always generates them.")
                        .arg(objectName, serverValued.join(separator)));
  for (const QString& column : byDefault)
    OnWarning(this,
              QStringLiteral("The rows inserted into %1 give the identity column %2 the source's values, "
                             "and the identity is not advanced past them: the target's next generated "
                             "value may repeat one (ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH a value "
                             "beyond them).")
                  .arg(objectName, column));
}

QString TDataDifferenceTransferrer::RowKeyText(TExtractSource* source, QString* column) const {
  QStringList key;
  for (int i = 0; i < source->GetColumnCount(); ++i) {
    const TExtractColumnDef* def = source->GetColumnDef(i);
    if (!def->IsKey && !column) continue;
    QString literal;
    try {
      literal = FExtractImp->GetValueLiteral(source, i);
    } catch (const Exception&) {
      if (column && column->isEmpty()) *column = def->SQLName;
      literal = QStringLiteral("?");
    }
    if (def->IsKey) key << def->SQLName + QStringLiteral(" = ") + literal;
  }
  return key.isEmpty() ? QStringLiteral("none") : key.join(QStringLiteral(", "));
}

void TDataDifferenceTransferrer::RowFailed(int kind, TExtractSource* source, const QString& objectName,
                                           const QString& reason, QIODevice* stream, bool executed) {
  // The key names the row; the first column whose literal fails names the value.
  QString column;
  const QString keyText = RowKeyText(source, &column);
  QString message = RowMessage(kind, objectName, keyText, executed);
  if (!column.isEmpty()) message += QStringLiteral(": column %1").arg(column);
  message += QStringLiteral(": ") + reason;
  ReportRowError(message, stream);
}

void TDataDifferenceTransferrer::ReportRowError(const QString& message, QIODevice* stream) {
  ++FRowErrorCount;
  if (stream) {
    // A comment of the script at the place of the statement: a line break in the message ends it.
    QString note = message;
    note.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    const QByteArray bytes = (QStringLiteral("-- ERROR: ") + note + QStringLiteral("\r\n")).toUtf8();
    if (stream->write(bytes) != bytes.size())
      throw EFileError(
          QStringLiteral("Cannot write the synchronization script: %1").arg(stream->errorString()));
  }
  if (OnRowError) OnRowError(this, message);
}
