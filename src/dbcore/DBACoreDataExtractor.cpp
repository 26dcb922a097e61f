#include "DBACoreDataExtractor.h"

#include "DBACoreClassManager.h"
#include "DBACoreHost.h"
#include "ExtractImp.h"
#include "MetaDatabase.h"
#include "MetaObject.h"
#include "StreamWriter.h"
#include "uColumnDefContainer.h"
#include "uDataDumper.h"
#include "uDataFields.h"
#include "uDataSet.h"
#include "uException.h"
#include "uExtractSource.h"
#include "uSQLStatements.h"

#include <QSaveFile>

// ---------------------------------------------------------------------------------------------------
// TCommonDataExtractor

TCommonDataExtractor::TCommonDataExtractor(TMetaDatabase* database)
    : FColumnDefs(std::make_unique<TColumnDefs>()) {
  THost* host = database ? database->GetHost() : nullptr;
  FExtractImp = GetClassManager()->ClassMethods()->CreateExtractImp(host ? host->GetConnection() : nullptr);
}

TCommonDataExtractor::~TCommonDataExtractor() = default;

void TCommonDataExtractor::SetDataObject(TMetaObject* object) {
  FDataObject = object;
}

void TCommonDataExtractor::PrepareRows() {
  if (!FDatabase) throw Exception(QStringLiteral("Can`t find Database"));
  if (FDataSet || FEngineDataset) return;
  auto* container = dynamic_cast<IDataContainer*>(FDataObject);
  if (!container) throw Exception(QStringLiteral("Can`t find IDataContainer interface"));
  THost* host = FDataObject->GetHost();
  FEngineDataset =
      GetClassManager()->CreateEngineDataset(host ? host->GetConnection() : nullptr);
  QString sql;
  container->GetSelectAllSQL(sql);
  FEngineDataset->SetSQL(sql);
  // The rows are read once, front to back, so none are kept behind the current one.
  FEngineDataset->SetUniDirectional(true);
  FEngineDataset->Open();
  FEngineDataset->CheckError();
}

QString TCommonDataExtractor::RunTableName() {
  if (!FTableName.isEmpty()) return FTableName;
  if (FDataObject) return FDataObject->GetDisplayName(0);
  return QStringLiteral("Data");
}

void TCommonDataExtractor::Extract(QIODevice* stream, TExtractImp* generator, TVGTextFileEncoding encoding,
                                   int recordCount) {
  FStopped = false;
  // Date-time values are the source session's wall-clock times (a driver may give them as text):
  // the script first sets up a session that reads them alike, where the dialect knows how. Asked
  // before the rows are opened: a query on the connection while they stream would make the driver
  // take the remaining rows into memory.
  THost* host = FDatabase ? FDatabase->GetHost() : nullptr;
  const QString setup =
      host && host->GetConnection() ? generator->GetSessionSetupScript(host->GetConnection()) : QString();
  PrepareRows();
  std::unique_ptr<TDatasetExtractSource> source =
      FDataSet ? std::make_unique<TDatasetExtractSource>(FDataSet, recordCount)
               : std::make_unique<TDatasetExtractSource>(FEngineDataset.get(), recordCount);
  for (int i = 0; i < FColumnDefs->Count(); ++i) {
    TExtractColumnDef* def = FColumnDefs->GetItem(i);
    source->AddColumn(def->Name, def->DataType, def->SQLName, false, true);
  }
  std::unique_ptr<TDataDumper> dumper;
  if (FUseMultiInsert)
    dumper = std::make_unique<TMultiInsertDataDumper>(generator, FRowsPerStatement);
  else
    dumper = std::make_unique<TInsertDataDumper>(generator);
  std::unique_ptr<TTransactionController> ownController;
  TTransactionController* controller = DefaultTransactionController();
  if (!FUseMultiInsert) {
    ownController = std::make_unique<TBlockTransactionController>(FCommitAfter);
  } else if (FCommitAfterEachStatement) {
    ownController = std::make_unique<TBlockTransactionController>(1);
  }
  if (ownController) controller = ownController.get();
  if (!setup.isEmpty()) WriteWideTextToStream(stream, setup, encoding, false);
  TDMLDataExtractorEx writer(dumper.get(), stream, encoding, controller);
  writer.OnProgress = [this](TAbstractDataDumper*, const QString& tableName, int recordNo, int count,
                             bool& stop) {
    if (OnProgress) OnProgress(this, tableName, recordNo, count, stop);
    FStopped = stop;
  };
  writer.Dump(source.get(), RunTableName());
}

void TCommonDataExtractor::ExtractToFile(const QString& fileName, TExtractImp* generator,
                                         TVGTextFileEncoding encoding, int recordCount) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EFileError(QStringLiteral("Cannot create the file \"%1\": %2").arg(fileName, file.errorString()));
  // An error leaves the file uncommitted: QSaveFile drops what it wrote aside.
  Extract(&file, generator, encoding, recordCount);
  if (!file.commit())
    throw EFileError(QStringLiteral("Cannot write the file \"%1\": %2").arg(fileName, file.errorString()));
}

// ---------------------------------------------------------------------------------------------------
// TExtractingStrategy

TExtractingStrategy::TExtractingStrategy(TMetaDatabase* database, const QString& tableName)
    : FDatabase(database), FTableName(tableName) {}

TExtractingStrategy::~TExtractingStrategy() = default;

TMetaDatabase* TExtractingStrategy::GetDatabase() const {
  VG_ASSERT(FDatabase, "DBACoreDataExtractor: the strategy has no database");
  return FDatabase;
}

TExtractImp* TExtractingStrategy::Dialect() {
  if (!FDialect) {
    THost* host = GetDatabase()->GetHost();
    TDBACoreClassManager* manager = GetClassManager();
    FDialect = manager ? manager->ClassMethods()->CreateExtractImp(host ? host->GetConnection() : nullptr)
                       : std::make_unique<TExtractImp>(nullptr, nullptr);
  }
  return FDialect.get();
}

namespace {

bool IsTemporal(TFieldType type) {
  return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

bool IsNumeric(TFieldType type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftAutoInc:
    case ftLargeint:
      return true;
    default:
      return false;
  }
}

// 'YYYY-MM-DD', 'hh:mm:ss[.f]' or both, as the type asks; the fraction of a second is kept.
QString TemporalLiteral(const TExtractDateTime& value, TFieldType type) {
  QString text;
  if (type == ftDate)
    text = value.DateText();
  else if (type == ftTime)
    text = value.TimeText();
  else
    text = value.DateTimeText();
  return text.isEmpty() ? QString() : u'\'' + text + u'\'';
}

}  // namespace

QString TExtractingStrategy::FormatTemporalValue(const QString& text, TFieldType dataType) {
  if (!IsTemporal(dataType)) return QString();
  TExtractDateTime value;
  if (!TExtractDateTime::TryParse(text.trimmed(), value)) return QString();
  if ((dataType == ftDate && !value.HasDate()) || (dataType == ftTime && !value.HasTime())) return QString();
  return TemporalLiteral(value, dataType);
}

QString TExtractingStrategy::FormatValue(const QString& text, TFieldType dataType) {
  const QString temporal = FormatTemporalValue(text, dataType);
  if (!temporal.isEmpty()) return temporal;
  if (IsNumeric(dataType)) return text;
  // The database's own string literal: its escapes, not another dialect's.
  return u'\'' + GetDatabase()->QuoteStringLiteral(text) + u'\'';
}

QString TExtractingStrategy::GetFieldText(TField* field) {
  const TFieldType type = field->DataType();
  // The dialect's literals: the shortest text that reads back as the same double, never the
  // locale's separator; NaN and the infinities as the server reads them, not as bare words it
  // would take for names; a decimal digit for digit, or an error naming a text that is none.
  if (type == ftFloat || type == ftCurrency) return Dialect()->FormatFloat(field->GetAsFloat());
  if (type == ftBCD || type == ftFMTBcd) return Dialect()->FormatDecimal(field->GetAsString());
  if (IsTemporal(type)) {
    // From the value itself, not from its display text, so the fraction of a second survives.
    try {
      const QString literal = TemporalLiteral(TExtractDateTime::FromVariant(field->GetAsVariant()), type);
      if (!literal.isEmpty()) return literal;
    } catch (const EConvertError&) {
    }
  }
  return FormatValue(field->GetAsString(), type);
}

bool TExtractingStrategy::AcceptField(TField* field) {
  if (!field->IsBlob()) return true;
  const TFieldType type = field->DataType();
  return type == ftMemo || type == ftWideString || type == ftOraClob || type == ftWideMemo;
}

QString TExtractingStrategy::GetFieldValueText(TField* field) {
  if (!field) return QString();
  if (field->IsNull()) return QStringLiteral("NULL");
  return GetFieldText(field);
}

// ---------------------------------------------------------------------------------------------------
// TInsertingStrategy

void TInsertingStrategy::Prepare(TDataSet* dataset, const QStringList& columns,
                                 const QStringList& targetNames) {
  FColumnList.clear();
  FFields.clear();
  const auto keep = [this](TField* field, const QString& target) {
    FFields.push_back(field);
    if (!FColumnList.isEmpty()) FColumnList += QStringLiteral(", ");
    // A column is one identifier, though it holds a dot.
    FColumnList += GetDatabase()->QuoteIdentifier(target);
  };
  if (!columns.isEmpty() && columns.size() == targetNames.size()) {
    for (qsizetype i = 0; i < columns.size(); ++i) {
      TField* field = dataset->FieldByName(columns[i]);
      if (AcceptField(field)) keep(field, targetNames[i]);
    }
    return;
  }
  // Otherwise every field, or those named in the columns (as name or name=target entries).
  for (int i = 0; i < dataset->FieldCount(); ++i) {
    TField* field = dataset->Fields(i);
    const QString name = field->FieldName();
    QString target = name;
    if (!columns.isEmpty()) {
      bool listed = false;
      for (const QString& entry : columns) {
        const qsizetype eq = entry.indexOf(u'=');
        const QString entryName = eq < 0 ? entry : entry.left(eq);
        if (entryName != name) continue;
        listed = true;
        if (eq >= 0 && eq + 1 < entry.size()) target = entry.mid(eq + 1);
        break;
      }
      if (!listed) continue;
    }
    if (AcceptField(field)) keep(field, target);
  }
}

QString TInsertingStrategy::GetStatement() {
  QString values;
  for (TField* field : FFields) {
    if (!values.isEmpty()) values += QStringLiteral(", ");
    values += GetFieldValueText(field);
  }
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
      .arg(GetDatabase()->QuoteQualifiedName(GetTableName()), FColumnList, values);
}
