#include "uDataDifferenceTransferrer.h"

#include "DB2Fields.h"
#include "ExtractImp.h"
#include "uDataDumper.h"
#include "uDifferencesStorage.h"
#include "uFieldValuesComparer.h"
#include "uTableMapping.h"

#include <memory>

bool IsAlwaysGeneratedColumn(TMetaField* column) {
  if (!column) return false;
  if (column->IsComputed()) return true;
  if (auto* db2 = dynamic_cast<TDB2Field*>(column)) return db2->IsAlwaysGenerated();
  return false;
}

QSet<QString> AlwaysGeneratedColumns(TComparisonFieldMappings* mappings) {
  QSet<QString> names;
  for (int i = 0; i < mappings->GetCount(); ++i) {
    TComparisonFieldMapping* mapping = mappings->GetItem(i);
    if (!IsAlwaysGeneratedColumn(mapping->GetTargetColumn())) continue;
    QString name;
    mapping->GetTargetColumnName(name);
    names.insert(name);
  }
  return names;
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

// The rows of a set as the dumpers read them, with date-times in the target column's convention.
class TTargetExtractSource : public TDatasetExtractSource {
 public:
  TTargetExtractSource(TDataSet* dataset, int recordCount, const QSet<QString>& zonedColumns)
      : TDatasetExtractSource(dataset, recordCount), FZonedColumns(zonedColumns) {}

  // Target column names by column index.
  QStringList TargetNames;

  TExtractDateTime GetAsDateTime(int index) const override {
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

 private:
  QSet<QString> FZonedColumns;
};

// A column name as one quoted identifier: a dot in it separates nothing, a quote in it is doubled.
QString QuoteColumnName(TExtractImp* imp, const QString& name) {
  const QChar close = imp->GetCloseQuoteChar();
  return imp->GetOpenQuoteChar() + QString(name).replace(close, QString(2, close)) + close;
}

// Whether the two values differ as typed values: two NULLs are equal, NULL and a value differ,
// texts compare case-sensitively, bytes by bytes.
bool ValuesDiffer(TField* source, TField* target) {
  const bool sourceNull = source->IsNull();
  const bool targetNull = target->IsNull();
  if (sourceNull || targetNull) return sourceNull != targetNull;
  return source->GetAsVariant() != target->GetAsVariant();
}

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

  TDataSet* dataset = rows->GetDataSet();
  dataset->First();
  TTargetExtractSource source(dataset, recordCount, FZonedColumns);
  // The target column name of each source column.
  QStringList& names = source.TargetNames;
  const QString prefix = kind == dtkUpdate ? sSourceColumnPrefix : QString();
  for (int i = 0; i < columnDefs->Count(); ++i) {
    const TExtractColumnDef* def = columnDefs->GetItem(i);
    // Columns the server generates take no value; a generated key was refused before.
    if (kind != dtkDelete && FGeneratedColumns.contains(def->Name)) continue;
    source.AddColumn(prefix + def->Name, def->DataType, QuoteColumnName(FExtractImp, def->Name), def->IsKey);
    names << def->Name;
  }

  TField* included = dataset->FieldByName(sIncludedColumnName);
  dumper->OnSkipRecord = [&](TAbstractDataDumper*, int recordNo, int, bool& skip) {
    skip = !included->IsNull() && !included->GetAsBoolean();
    if (OnRecord) OnRecord(this, rows, recordNo, skip);
  };
  if (kind == dtkUpdate) {
    static_cast<TUpdateDataDumper*>(dumper.get())->OnColumnFilter = [&](TExtractSource*, int index,
                                                                        bool& include) {
      const QString& name = names.at(index);
      include = ValuesDiffer(dataset->FieldByName(sSourceColumnPrefix + name),
                             dataset->FieldByName(sTargetColumnPrefix + name));
    };
  }

  TDataTransferrer transferrer(dumper.get());
  if (OnError)
    transferrer.OnError = [this](TDataLoader* loader, const QString& statement, bool& abort,
                                 const QString& message) {
      OnError(loader, statement, abort, message);
      if (abort) FStopped = true;
    };
  if (kind != dtkInsert)
    transferrer.OnExecuted = [this, &objectName](TDataLoader*, const QString& statement,
                                                 qint64 rowsAffected) {
      if (rowsAffected == 0 && OnWarning) OnWarning(this, NoRowWarning(objectName, statement));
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
  try {
    transferrer.Transfer(connection, stream, objectName, &source);
  } catch (...) {
    FErrorCount += transferrer.GetErrorCount();
    throw;
  }
  FErrorCount += transferrer.GetErrorCount();
  if (transferrer.GetAborted()) FStopped = true;
}
