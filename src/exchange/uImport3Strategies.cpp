#include "uImport3Strategies.h"

#include "DBACoreHost.h"
#include "StringProcs.h"
#include "ZDbcMySql.h"
#include "ZeosConnection.h"
#include "uDataFields.h"
#include "uFieldTypeKinds.h"
#include "uFileUtils.h"

#include <QDir>
#include <QScopeGuard>

#include <algorithm>

namespace {

// A MySQL or MariaDB session without the strict modes stores a text past its column's width cut,
// and a number out of its column's range as the nearest it holds, with a warning only: such a
// row fails with the server's warnings (they name the column), as a strict session's would.
// Notes (a decimal rounded to its column's scale, as every server rounds) leave the row be.
void RaiseMySQLWarnings(TEngConnection* connection) {
  auto* zeos = dynamic_cast<TZeosConnection*>(connection);
  auto* my = zeos ? dynamic_cast<IZMySQLConnection*>(zeos->GetDbcConnection()) : nullptr;
  if (!my || my->GetWarningCount() == 0) return;
  std::unique_ptr<IZResultSet> rs = my->ExecuteQuery(QStringLiteral("SHOW WARNINGS"));
  const int level = rs->FindColumn(QStringLiteral("Level"));
  const int message = rs->FindColumn(QStringLiteral("Message"));
  QStringList messages;
  while (rs->Next())
    if (level < 0 || rs->GetString(level).compare(QStringLiteral("Note"), Qt::CaseInsensitive) != 0)
      messages << (message >= 0 ? rs->GetString(message) : QStringLiteral("a warning"));
  rs->Close();
  if (!messages.isEmpty())
    throw Exception(
        QStringLiteral("The server changed the row's values: %1").arg(messages.join(QStringLiteral("; "))));
}

const QString kSavepoint = QStringLiteral("VG_IMPORT_ROW");

TExtractDateTime DateTimeValue(const QDate& date, const QTime& time, const QString& fraction,
                               const QString& zone) {
  TExtractDateTime value;
  value.Date = date;
  value.Time = time;
  value.Fraction = fraction;
  value.Zone = zone;
  return value;
}

// The digits after the point a decimal text ("-12.3400", "1.5e-3", "12300") needs to stay exact:
// trailing zeros need none, and a whole number ending in zeros needs fewer than none (-2 for
// 12300, which a column rounding to hundreds holds). Zero needs none.
int DecimalScale(const QString& text) {
  const qsizetype e = text.indexOf(u'e', 0, Qt::CaseInsensitive);
  const QString mantissa = e < 0 ? text : text.left(e);
  const qint64 exponent = e < 0 ? 0 : text.mid(e + 1).toLongLong();
  const qsizetype point = mantissa.indexOf(u'.');
  QString digits = mantissa;
  digits.remove(u'.').remove(u'-').remove(u'+');
  qint64 scale = point < 0 ? 0 : mantissa.size() - point - 1;
  qsizetype end = digits.size();
  while (end > 0 && digits[end - 1] == u'0') {
    --end;
    --scale;
  }
  if (end == 0 || !std::any_of(digits.begin(), digits.begin() + end, [](QChar c) { return c != u'0'; }))
    return INT_MIN;
  return int(qBound(qint64(INT_MIN) + 1, scale - exponent, qint64(INT_MAX)));
}

}  // namespace

// --- TQImportRowExtractSource

TQImportRowExtractSource::TQImportRowExtractSource(const TQImportFormats* formats)
    : FFormats(formats), FConverter(formats) {}

TQImportRowExtractSource::~TQImportRowExtractSource() = default;

TExtractColumnDef* TQImportRowExtractSource::AddImportColumn(const QString& name, TFieldType dataType,
                                                             const QString& sqlName, bool isKey,
                                                             bool emptyAsNull, int scale) {
  FEmptyAsNull.push_back(emptyAsNull);
  FScales.push_back(scale);
  return AddColumn(name, dataType, sqlName, isKey);
}

void TQImportRowExtractSource::SetRow(const TQImportRow* row) {
  FRow = row;
  FRecNo = 1;
  FIndexes.assign(size_t(GetColumnCount()), -1);
  if (!row) return;
  for (int i = 0; i < GetColumnCount(); ++i) FIndexes[size_t(i)] = row->IndexOf(GetColumnDef(i)->Name);
}

const TQImportRow::TValue* TQImportRowExtractSource::ValueAt(int index) const {
  const int at = FRow && size_t(index) < FIndexes.size() ? FIndexes[size_t(index)] : -1;
  return at < 0 || FRow->Values[size_t(at)].Missing ? nullptr : &FRow->Values[size_t(at)];
}

QString TQImportRowExtractSource::Text(int index, bool& missing) const {
  const TQImportRow::TValue* value = ValueAt(index);
  missing = !value;
  if (!value) return QString();
  // The source's bytes have no text: read as one, the value would arrive as an empty text.
  if (value->Binary)
    throw EConvertError(
        QStringLiteral("Column \"%1\" cannot take the binary value of the source: it is not a binary column")
            .arg(GetColumnDef(index)->Name));
  return value->Text;
}

bool TQImportRowExtractSource::GetIsNull(int index) const {
  const TQImportRow::TValue* value = ValueAt(index);
  if (!value) return true;
  if (value->Binary) return false;
  const QString& text = value->Text;
  if (text.isEmpty()) {
    // An empty text is NULL by the column's rule, unless the source states it as the empty text;
    // an empty number or date has no other meaning.
    const TFieldType type = GetColumnDef(index)->DataType;
    return !IsTextValueType(type) || (FEmptyAsNull[size_t(index)] && !value->EmptyText);
  }
  // A null text is a marker as written: a name "Null" or a note "null" is data.
  for (const QString& nullText : FFormats->NullValues)
    if (!nullText.isEmpty() && text == nullText) return true;
  return false;
}

TExtractDateTime TQImportRowExtractSource::GetAsDateTime(int index) const {
  bool missing = false;
  const QString text = Text(index, missing);
  QDate date;
  QTime time;
  QString fraction, zone;
  FConverter.ToDateTime(text, date, time, fraction, &zone);
  return DateTimeValue(date, time, fraction, zone);
}

TExtractDateTime TQImportRowExtractSource::GetAsDate(int index) const {
  bool missing = false;
  return TExtractDateTime::FromDate(FConverter.ToDate(Text(index, missing)));
}

TExtractDateTime TQImportRowExtractSource::GetAsTime(int index) const {
  bool missing = false;
  QTime time;
  QString fraction, zone;
  FConverter.ToTime(Text(index, missing), time, fraction, &zone);
  return DateTimeValue(QDate(), time, fraction, zone);
}

QString TQImportRowExtractSource::GetAsString(int index) const {
  bool missing = false;
  return Text(index, missing);
}

QString TQImportRowExtractSource::GetAsWideString(int index) const {
  return GetAsString(index);
}

int TQImportRowExtractSource::GetAsInteger(int index) const {
  const qint64 value = GetAsInt64(index);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    throw EConvertError(QStringLiteral("'%1' is out of the range of an integer column").arg(value));
  return int(value);
}

qint64 TQImportRowExtractSource::GetAsInt64(int index) const {
  bool missing = false;
  return FConverter.ToInteger(Text(index, missing));
}

double TQImportRowExtractSource::GetAsFloat(int index) const {
  bool missing = false;
  return FConverter.ToFloat(Text(index, missing));
}

bool TQImportRowExtractSource::GetAsBoolean(int index) const {
  bool missing = false;
  return FConverter.ToBoolean(Text(index, missing));
}

QByteArray TQImportRowExtractSource::GetAsBytes(int index) const {
  if (const TQImportRow::TValue* value = ValueAt(index); value && value->Binary) return value->Bytes;
  return TQImportValueConverter::ToBytes(GetAsString(index));
}

QString TQImportRowExtractSource::GetAsDecimalText(int index) const {
  bool missing = false;
  const QString text = FConverter.ToDecimalText(Text(index, missing));
  // Every server rounds a value with more digits after the point than its column keeps, and
  // reports it written: the digits would be lost without a word.
  const int scale = FScales[size_t(index)];
  if (scale != INT_MIN && !FRoundDecimals && DecimalScale(text) > scale)
    throw EConvertError(QStringLiteral("Column \"%1\" keeps %2 digits after the point: '%3' would be rounded")
                            .arg(GetColumnDef(index)->Name)
                            .arg(scale)
                            .arg(text));
  return text;
}

QVariant TQImportRowExtractSource::GetAsVariant(int index) const {
  if (GetIsNull(index)) return QVariant();
  // A binary column, or one whose type says nothing of its values, takes the bytes as they are
  // (any other column refuses them, below).
  const TFieldType type = GetColumnDef(index)->DataType;
  if (ValueAt(index)->Binary && (IsBinaryFieldType(type) || type == ftUnknown || type == ftVariant))
    return ValueAt(index)->Bytes;
  bool missing = false;
  return FConverter.ToVariant(Text(index, missing), GetColumnDef(index)->DataType);
}

// --- TCustomImportStrategy

TCustomImportStrategy::TCustomImportStrategy(const QString& tableName, TExtractImp* extractImp)
    : FExtractImp(extractImp),
      FTableName(tableName),
      FRowSource(std::make_unique<TQImportRowExtractSource>(nullptr)) {
  VG_ASSERT(!tableName.isEmpty(), "uImport3Strategies: an import strategy needs a table name");
  VG_ASSERT(extractImp, "uImport3Strategies: an import strategy needs an extract implementation");
}

TCustomImportStrategy::~TCustomImportStrategy() = default;

void TCustomImportStrategy::BeforeImport(TQImport3* importer) {
  FImporter = importer;
  FRowCounter = 0;
  FProcessedNumber = 0;
  FFailedRows = 0;
  FRowSource->SetFormats(&importer->Formats);
  importer->ImportDestination = qidUserDefined;
  importer->OnUserDefinedImport = [this](TQImport3* sender, TQImportRow& row) { HandleRow(sender, row); };
}

void TCustomImportStrategy::AfterImport(TQImport3* importer) {
  importer->OnUserDefinedImport = nullptr;
  FRowSource->SetRow(nullptr);
}

void TCustomImportStrategy::HandleRow(TQImport3* importer, TQImportRow& row) {
  importer->LastAction = 1;
  FRowSource->SetRow(&row);
  ++FRowCounter;
  FRowSource->First();
  try {
    if (importer->OnImportRecord) importer->OnImportRecord(importer);
    ProcessRow(row, FRowCounter);
  } catch (const EImportBatchError&) {
    throw;
  } catch (const Exception& error) {
    ++FFailedRows;
    HandleError(row, error);
    AfterError();
  }
}

void TCustomImportStrategy::ProcessRow(const TQImportRow& row, int) {
  ++FProcessedNumber;
  // A record the reader could not take apart as the file's others fails before anything of it is
  // written: its values may stand in the wrong columns, or some be missing.
  if (!row.Error.isEmpty()) throw EConvertError(row.Error);
}

QStringList TCustomImportStrategy::ErrorParts(const TQImportRow& row, const Exception& error,
                                              const QString& statement) const {
  QStringList parts;
  parts << QStringLiteral("Error while importing to table %1:").arg(GetTableName());
  if (!error.Message().isEmpty()) parts << error.Message();
  if (!statement.isEmpty())
    parts << QStringLiteral("Statement: %1").arg(TruncateText(TrimBlankLines(statement), 100, true));
  parts << QStringLiteral("Source record number: %1").arg(GetProcessedNumber());
  if (row.LineNumber > 0) parts << QStringLiteral("Source line number: %1").arg(row.LineNumber);
  return parts;
}

void TCustomImportStrategy::AddErrorParts(const QStringList& parts) {
  FImporter->AddError(QStringLiteral("\r\n") + parts.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void TCustomImportStrategy::HandleError(const TQImportRow& row, const Exception& error) {
  AddErrorParts(ErrorParts(row, error, QString()));
}

// --- TCustomInsertImportStrategy

TCustomInsertImportStrategy::TCustomInsertImportStrategy(const QString& tableName, TEngConnection* connection,
                                                         TExtractImp* extractImp)
    : TCustomImportStrategy(tableName, extractImp), FConnection(connection) {
  VG_ASSERT(connection, "uImport3Strategies: an insert strategy needs a connection");
}

TCustomInsertImportStrategy::~TCustomInsertImportStrategy() = default;

void TCustomInsertImportStrategy::BeforeImport(TQImport3* importer) {
  TCustomImportStrategy::BeforeImport(importer);
  FRolledBack = false;
  FInSavepoint = false;
  FBatchFirstRow = 1;
  FCommittedRows = 0;
  FConnection->StartTransaction();
}

void TCustomInsertImportStrategy::Commit() {
  FConnection->Commit();
  FCommittedRows = GetRowCounter() - GetFailedRows();
  DoCommitted();
}

void TCustomInsertImportStrategy::AfterImport(TQImport3* importer) {
  // Also after a failed run: the rows written so far are kept, unless the run was rolled back.
  const auto common = qScopeGuard([&] { TCustomImportStrategy::AfterImport(importer); });
  if (FRolledBack || !FConnection->InTransaction()) return;
  Commit();
}

QString TCustomInsertImportStrategy::BuildStatement(TParams*) {
  return BuildInsertStatement(GetRowSource(), GetTableName(), FExtractImp);
}

void TCustomInsertImportStrategy::ProcessRow(const TQImportRow& row, int rowCounter) {
  FStatement.clear();
  TCustomImportStrategy::ProcessRow(row, rowCounter);
  // Each row under a savepoint: a server that dooms the transaction after a failed statement
  // (PostgreSQL) then loses only that row, never the rows before it. Building the statement may
  // already ask the server (the insert-or-update looks the row up).
  if (!FRollbackOnError) {
    FConnection->ExecSQL(QStringLiteral("SAVEPOINT ") + kSavepoint);
    FInSavepoint = true;
  }
  TParams params;
  FExtractImp->SetBoundValues(&params, -1, true);
  {
    const auto unbind = qScopeGuard([this] { FExtractImp->SetBoundValues(nullptr); });
    FStatement = BuildStatement(&params);
  }
  // An empty statement: the row is there as it stands, nothing to write.
  if (!FStatement.isEmpty()) {
    TOwned<TEngQuery> query = FConnection->CreateQuery();
    query->SetSQL(FStatement);
    query->Params().Assign(params);
    query->Execute();
    RaiseMySQLWarnings(FConnection);
  }
  if (FInSavepoint) {
    FInSavepoint = false;
    FConnection->ExecSQL(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint);
  }
  if (IsCommitDue(rowCounter)) {
    try {
      Commit();
    } catch (const Exception& error) {
      // The server refused the batch as a whole (a deferred constraint, a serialization failure):
      // its rows are gone, which no single row's error would tell, so the run ends here.
      FRolledBack = true;
      try {
        if (FConnection->InTransaction()) FConnection->Rollback();
      } catch (const Exception&) {
        // The commit's error below is the one to report.
      }
      throw EImportBatchError(QStringLiteral("Error while committing rows %1 to %2 into table %3: %4")
                                  .arg(FBatchFirstRow)
                                  .arg(rowCounter)
                                  .arg(GetTableName(), error.Message()));
    }
    FBatchFirstRow = rowCounter + 1;
    FConnection->StartTransaction();
  }
}

void TCustomInsertImportStrategy::HandleError(const TQImportRow& row, const Exception& error) {
  QStringList parts = ErrorParts(row, error, FStatement);
  if (FRollbackOnError) parts << QStringLiteral("The import was rolled back: no row of this run was kept.");
  AddErrorParts(parts);
}

void TCustomInsertImportStrategy::AfterError() {
  if (FRollbackOnError) {
    FRolledBack = true;
    if (FConnection->InTransaction()) FConnection->Rollback();
    FImporter->Cancel();
    return;
  }
  if (FInSavepoint) {
    FInSavepoint = false;
    FConnection->ExecSQL(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint);
  }
  FConnection->CommitPendingChanges();
}

// --- TInsertImportStrategy

TInsertImportStrategy::TInsertImportStrategy(const QString& tableName, int commitInterval,
                                             TEngConnection* connection, TExtractImp* extractImp)
    : TCustomInsertImportStrategy(tableName, connection, extractImp), FCommitInterval(commitInterval) {}

bool TInsertImportStrategy::IsCommitDue(int rowCounter) {
  // With rollback on error the run is one transaction.
  return FCommitInterval > 0 && rowCounter % FCommitInterval == 0 && !GetRollbackOnError();
}

// --- TUpsertImportStrategy

QString TUpsertImportStrategy::BuildStatement(TParams* params) {
  if (!FExtractImp->SupportsUpsert())
    throw EDMLGenerationError(
        QStringLiteral("The server of table %1 has no insert-or-update statement").arg(GetTableName()));
  // The row is looked up by the key columns the user chose, and then updated in place or inserted.
  // The servers' own forms do not do that: REPLACE finds the row by the table's unique keys and
  // deletes it before inserting it again (the columns not imported lose their values, and a key
  // that is not unique gets a second row); an UPDATE by a key that is not unique changes every row
  // it finds.
  TQImportRowExtractSource* source = GetRowSource();
  TParams keyValues;
  FExtractImp->SetBoundValues(&keyValues, -1, true);
  const QString conditions = BuildKeyCondition(source, FExtractImp);
  FExtractImp->SetBoundValues(params, -1, true);
  // Without key columns (a table without a primary key) no row can be found: each row is new.
  if (conditions.isEmpty()) return BuildInsertStatement(source, GetTableName(), FExtractImp);
  TOwned<TEngQuery> lookup = FConnection->CreateQuery();
  lookup->SetSQL(QStringLiteral("SELECT COUNT(*) FROM ") + GetTableName() + QStringLiteral(" WHERE ") +
                 conditions);
  lookup->Params().Assign(keyValues);
  lookup->Open();
  QString countText;
  if (!lookup->GetEof()) lookup->GetFieldAsStringByIndex(0, countText);
  lookup->Close();
  bool ok = false;
  const qint64 count = countText.trimmed().toLongLong(&ok);
  if (!ok)
    throw Exception(
        QStringLiteral("Cannot look up the row in table %1: the server answered \"%2\" for its count")
            .arg(GetTableName(), countText));
  if (count > 1)
    throw Exception(QStringLiteral("The key values of the row match %1 rows of table %2; only a key that "
                                   "finds one row can be updated: %3")
                        .arg(count)
                        .arg(GetTableName(), conditions));
  if (count == 0) return BuildInsertStatement(source, GetTableName(), FExtractImp);
  // Every imported column is a key: the row is there as it stands.
  return BuildUpdateStatement(source, GetTableName(), FExtractImp, true);
}

// --- File-name strategies

TGenerateTempFileNameStrategy::TGenerateTempFileNameStrategy()
    : TGenerateStaticFileNameStrategy(CreateTempFileName()) {}

TGenerateTempFileNameStrategy::~TGenerateTempFileNameStrategy() {
  QFile::remove(CurrentName());
}

// --- TBulkInsertImportStrategy

TBulkInsertImportStrategy::TBulkInsertImportStrategy(
    const QString& tableName, int batchSize, const QString& encodingName,
    TGenerateFileNameStrategy* dataFileStrategy, TExecuteBulkInsertCommandStrategy* loader,
    const QString& blobFolder, TGenerateBlobFileNameStrategy* blobStrategy, TExtractImp* extractImp)
    : TCustomImportStrategy(tableName, extractImp),
      FExtractor(std::make_unique<TBulkInsertDataExtractor>(extractImp, blobStrategy, blobFolder)),
      FLoader(loader),
      FDataFileStrategy(dataFileStrategy),
      FEncodingName(encodingName),
      FBatchSize(batchSize) {
  VG_ASSERT(loader, "uImport3Strategies: a bulk import needs the server's loader");
  VG_ASSERT(dataFileStrategy, "uImport3Strategies: a bulk import needs a data file name strategy");
}

TBulkInsertImportStrategy::~TBulkInsertImportStrategy() {
  // Only an aborted run leaves a load behind; the run's own error has been reported by then.
  if (FPendingLoad.valid()) FPendingLoad.wait();
  FDataFile.reset();
  if (!FSecondFileName.isEmpty()) QFile::remove(FSecondFileName);
}

void TBulkInsertImportStrategy::OpenDataFile(const QString& fileName) {
  FDataFile = std::make_unique<QFile>(fileName);
  if (!FDataFile->open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFileError(QStringLiteral("Cannot create the data file \"%1\": %2")
                         .arg(FDataFile->fileName(), FDataFile->errorString()));
}

void TBulkInsertImportStrategy::CloseDataFile() {
  if (!FDataFile) return;
  const bool flushed = FDataFile->flush();
  FDataFile->close();
  const bool failed = !flushed || FDataFile->error() != QFileDevice::NoError;
  const QString name = FDataFile->fileName();
  FDataFile.reset();
  if (failed) throw EWriteError(QStringLiteral("Cannot write the data file \"%1\"").arg(name));
}

QStringList TBulkInsertImportStrategy::LoadColumns() {
  QStringList columns;
  for (int i = 0; i < GetRowSource()->GetColumnCount(); ++i)
    columns << GetRowSource()->GetColumnDef(i)->SQLName;
  return columns;
}

void TBulkInsertImportStrategy::WaitForLoad() {
  if (!FPendingLoad.valid()) return;
  try {
    FPendingLoad.get();
  } catch (const Exception& error) {
    throw EImportBatchError(QStringLiteral("Error while loading rows %1 to %2 into table %3: %4")
                                .arg(FPendingFirstRow)
                                .arg(FPendingLastRow)
                                .arg(GetTableName(), error.Message()));
  }
  ++FLoadCount;
  FLoadedRows += FPendingRows;
  DoCommitted();
}

void TBulkInsertImportStrategy::BeforeImport(TQImport3* importer) {
  TCustomImportStrategy::BeforeImport(importer);
  FLoadCount = 0;
  FRowsInFile = 0;
  FPendingRows = 0;
  FLoadedRows = 0;
  FWritingSecondFile = false;
  OpenDataFile(FDataFileStrategy->NewName());
}

void TBulkInsertImportStrategy::ProcessRow(const TQImportRow& row, int rowCounter) {
  TCustomImportStrategy::ProcessRow(row, rowCounter);
  // The line is made in memory first: a value that fails to convert leaves no half line behind.
  FLineBytes.clear();
  {
    QBuffer line(&FLineBytes);
    line.open(QIODevice::WriteOnly);
    FExtractor->Extract(GetRowSource(), &line, GetTableName(), teUTF8);
  }
  if (FDataFile->write(FLineBytes) != FLineBytes.size())
    throw EWriteError(QStringLiteral("Cannot write the data file \"%1\"").arg(FDataFile->fileName()));
  ++FRowsInFile;
  if (FBatchSize > 0 && rowCounter % FBatchSize == 0) {
    const QString full = FDataFile->fileName();
    CloseDataFile();
    // One load at a time on the connection, in the order of the rows.
    WaitForLoad();
    FPendingFirstRow = qMax(1, rowCounter - FBatchSize + 1);
    FPendingLastRow = rowCounter;
    FPendingRows = FRowsInFile;
    FRowsInFile = 0;
    FPendingLoad = std::async(std::launch::async, [this, columns = LoadColumns(), full] {
      FLoader->Execute(columns, GetTableName(), FEncodingName, full);
    });
    // The other file is free: its batch was loaded by the wait above.
    FWritingSecondFile = !FWritingSecondFile;
    if (FWritingSecondFile && FSecondFileName.isEmpty()) FSecondFileName = CreateTempFileName();
    OpenDataFile(FWritingSecondFile ? FSecondFileName : FDataFileStrategy->CurrentName());
  }
}

void TBulkInsertImportStrategy::Finish() {
  const QString last = FDataFile ? FDataFile->fileName() : FDataFileStrategy->CurrentName();
  CloseDataFile();
  WaitForLoad();
  try {
    FLoader->Execute(LoadColumns(), GetTableName(), FEncodingName, last);
  } catch (const Exception& error) {
    throw EImportBatchError(QStringLiteral("Error while loading the last rows into table %1: %2")
                                .arg(GetTableName(), error.Message()));
  }
  ++FLoadCount;
  FLoadedRows += FRowsInFile;
  FRowsInFile = 0;
  DoCommitted();
}

void TBulkInsertImportStrategy::AfterImport(TQImport3* importer) {
  const auto common = qScopeGuard([&] { TCustomImportStrategy::AfterImport(importer); });
  // Reached with a load still running only when the run failed before its end; a failed load of
  // earlier rows is the fault to report then.
  FDataFile.reset();
  WaitForLoad();
}
