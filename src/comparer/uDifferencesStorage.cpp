#include "uDifferencesStorage.h"

#include "DBACoreHost.h"
#include "SlExtractImp.h"
#include "StringProcs.h"
#include "ZeosConnection.h"
#include "uDataDumper.h"
#include "uException.h"
#include "uTableBasedDataRepository.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>

// ---------------------------------------------------------------------------------------------------
// Columns of the sets

void BuildDifferencesSetColumns(TDifferencesSetKind kind, const TColumnDefs& stored, TColumnDefs& result) {
  result.Clear();
  result.Add(sIncludedColumnName, ftBoolean, sIncludedColumnName, false, 0, QStringLiteral("1"));
  for (int i = 0; i < stored.Count(); ++i) {
    const TExtractColumnDef* def = stored.GetItem(i);
    if (kind == dskDifferent) {
      result.Add(sSourceColumnPrefix + def->Name, def->DataType, def->SQLName, def->IsKey, def->Size);
      result.Add(sTargetColumnPrefix + def->Name, def->DataType, def->SQLName, def->IsKey, def->Size);
    } else {
      result.Add(def->Name, def->DataType, def->SQLName, def->IsKey, def->Size, def->DefaultValue);
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// TDifferencesStorage

TDifferencesStorage::TDifferencesStorage(const TColumnDefs* columnDefs) {
  if (!columnDefs) return;
  // Assign would drop the default value texts.
  for (int i = 0; i < columnDefs->Count(); ++i) {
    const TExtractColumnDef* def = columnDefs->GetItem(i);
    FColumnDefs.Add(def->Name, def->DataType, def->SQLName, def->IsKey, def->Size, def->DefaultValue);
  }
}

TDifferencesStorage::~TDifferencesStorage() = default;

TDataRepository* TDifferencesStorage::GetRows(TDifferencesSetKind kind) {
  std::unique_ptr<TDataRepository>& set = FSets[kind];
  if (!set) {
    TColumnDefs columns;
    BuildDifferencesSetColumns(kind, FColumnDefs, columns);
    set = CreateRepository(kind, columns);
  }
  return set.get();
}

void TDifferencesStorage::BeginBatch(int) {}

void TDifferencesStorage::EndBatch() {}

void TDifferencesStorage::SetAllIncluded(bool value) {
  BeginBatch(1000);
  try {
    SetIncluded(GetSourceOnlyRows(), value);
    SetIncluded(GetTargetOnlyRows(), value);
    SetIncluded(GetDifferentRows(), value);
  } catch (...) {
    CancelBatch();
    throw;
  }
  EndBatch();
}

void TDifferencesStorage::SetIncluded(TDataRepository* rows, bool value) {
  TDataSet* dataSet = rows->GetDataSet();
  dataSet->DisableControls();
  const int recNo = dataSet->RecNo();
  try {
    TField* included = dataSet->FieldByName(sIncludedColumnName);
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
      dataSet->Edit();
      dataSet->SetFieldValue(included, value);
      BeforeRowPost();
      dataSet->Post();
    }
    if (recNo > 0) dataSet->SetRecNo(recNo);
  } catch (...) {
    if (dataSet->State() == dsEdit) dataSet->Cancel();
    dataSet->EnableControls();
    throw;
  }
  dataSet->EnableControls();
}

// ---------------------------------------------------------------------------------------------------
// TMemTableBasedDifferencesStorage

TMemTableBasedDifferencesStorage::TMemTableBasedDifferencesStorage(const TColumnDefs* columnDefs)
    : TDifferencesStorage(columnDefs) {}

std::unique_ptr<TDataRepository> TMemTableBasedDifferencesStorage::CreateRepository(
    TDifferencesSetKind, const TColumnDefs& columns) {
  return std::make_unique<TMemTableBasedDataRepository>(&columns);
}

// ---------------------------------------------------------------------------------------------------
// TDifferencesStorageFile

std::shared_ptr<TDifferencesStorageFile> TDifferencesStorageFile::Create(const QString& folder) {
  const QString dir = folder.isEmpty() ? QDir::tempPath() : folder;
  // A new name made and opened exclusively, readable and writable by the owner alone: the file
  // holds copies of production rows.
  QTemporaryFile file(QDir(dir).filePath(QStringLiteral("db2pcp-differences-XXXXXX.sqlite")));
  file.setAutoRemove(false);
  if (!file.open())
    throw EFileError(QStringLiteral("Cannot create the differences storage file in \"%1\": %2")
                         .arg(QDir::toNativeSeparators(dir), file.errorString()));
  const QString fileName = file.fileName();
  file.close();
  // The permissions are checked, not trusted: a file others could read is removed at once.
  if (file.permissions() &
      (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)) {
    if (!QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
      QFile::remove(fileName);
      throw EFileError(QStringLiteral("Cannot make the differences storage file \"%1\" private")
                           .arg(QDir::toNativeSeparators(fileName)));
    }
  }
  return std::shared_ptr<TDifferencesStorageFile>(new TDifferencesStorageFile(fileName));
}

TDifferencesStorageFile::~TDifferencesStorageFile() {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) QFile::remove(FFileName + QLatin1String(suffix));
  QFile::remove(FFileName);
}

// ---------------------------------------------------------------------------------------------------
// Table layout

QString QuoteSQLiteName(const QString& name) {
  // Always enclosed (a name that merely looks quoted is still a name), inner quotes doubled.
  QString text = name;
  text.replace(u'"', QStringLiteral("\"\""));
  return u'"' + text + u'"';
}

QString DifferencesTableName(TDifferencesSetKind kind, const QString& targetName, const QString& suffix) {
  static const char* const prefixes[] = {"so_", "to_", "dr_", "ir_"};
  QString base = targetName;
  base.replace(u'.', u'_');
  return QLatin1String(prefixes[kind]) + base + suffix;
}

QString DifferencesColumnType(TFieldType type, int size) {
  switch (type) {
    case ftString:
      return QStringLiteral("varchar(%1)").arg(size);
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
      return QStringLiteral("integer");
    case ftBoolean:
      return QStringLiteral("boolean");
    case ftFloat:
    case ftCurrency:
      // Binary floating values: REAL affinity keeps the double as it is.
      return QStringLiteral("float");
    case ftBCD:
    case ftFMTBcd:
      // An exact decimal is kept as its digit text: a type without TEXT in its name would give the
      // column NUMERIC or REAL affinity, and SQLite would store "1.50" as 1.5 and round 31 digits.
      return QStringLiteral("decimal text");
    case ftDate:
      return QStringLiteral("date");
    case ftTime:
      // Date-time values are written as text literals, which the NUMERIC affinity of these types
      // keeps as text: every fraction digit stays.
      return QStringLiteral("time");
    case ftDateTime:
    case ftTimeStamp:
      return QStringLiteral("timestamp");
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftOraBlob:
      // Fixed bytes too: in a text column the bytes would be read back as text.
      return QStringLiteral("blob");
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
      return QStringLiteral("text");
    case ftWideString:
      return size <= 8192 ? QStringLiteral("nvarchar(%1)").arg(size) : QStringLiteral("text");
    case ftLargeint:
      return QStringLiteral("bigint");
    case ftGuid:
      return QStringLiteral("varchar(38)");
    default:
      return QStringLiteral("text");
  }
}

QString DifferencesCreateTableSQL(const QString& tableName, const TColumnDefs& columns) {
  QStringList items;
  items.append(sInternalKeyColumnName + QStringLiteral(" integer PRIMARY KEY AUTOINCREMENT NOT NULL"));
  for (int i = 0; i < columns.Count(); ++i) {
    const TExtractColumnDef* def = columns.GetItem(i);
    QString item = QuoteSQLiteName(def->Name) + u' ' + DifferencesColumnType(def->DataType, def->Size);
    if (!def->DefaultValue.isEmpty()) item += QStringLiteral(" DEFAULT ") + def->DefaultValue;
    items.append(item);
  }
  return QStringLiteral("CREATE TABLE %1 (\r\n%2\r\n)").arg(QuoteSQLiteName(tableName), items.join(u','));
}

// ---------------------------------------------------------------------------------------------------
// TSQLiteTableBasedDifferencesStorage

TSQLiteTableBasedDifferencesStorage::TSQLiteTableBasedDifferencesStorage(const QString& fileName,
                                                                         const QString& targetName,
                                                                         const TColumnDefs* columnDefs,
                                                                         const QString& tableSuffix)
    : TDifferencesStorage(columnDefs),
      FFileName(fileName),
      FTargetName(targetName),
      FTableSuffix(tableSuffix) {
  Open();
}

TSQLiteTableBasedDifferencesStorage::TSQLiteTableBasedDifferencesStorage(
    std::shared_ptr<TDifferencesStorageFile> file, const QString& targetName, const TColumnDefs* columnDefs,
    const QString& tableSuffix)
    : TDifferencesStorage(columnDefs),
      FFileName(file ? file->GetFileName() : QString()),
      FTargetName(targetName),
      FTableSuffix(tableSuffix),
      FFile(std::move(file)) {
  Open();
}

TSQLiteTableBasedDifferencesStorage::~TSQLiteTableBasedDifferencesStorage() {
  // An open block of a batch the owner never ended is not committed.
  try {
    if (FConnection && FConnection->GetConnected() && FConnection->InTransaction()) FConnection->Rollback();
  } catch (...) {
  }
}

void TSQLiteTableBasedDifferencesStorage::Open() {
  // The connection never creates a missing file: the file comes from TDifferencesStorageFile or
  // the caller.
  auto connection = MakeOwned<TZeosConnection>();
  connection->SetProtocol(QStringLiteral("sqlite-3"));
  connection->SetDatabase(FFileName);
  connection->Connect();
  // The file is the run's scratch space, removed when the run ends: a commit need not wait for
  // the disk, and the rollback journal of an open block stays in memory (rolling it back still
  // works). Errors of the commits and the INSERTs still raise as before.
  connection->ExecSQL(QStringLiteral("PRAGMA synchronous = OFF"));
  connection->GetSingleValue(QStringLiteral("PRAGMA journal_mode = MEMORY"));
  FConnection.reset(connection.release());
  GetSourceOnlyRows();
  GetTargetOnlyRows();
}

QString TSQLiteTableBasedDifferencesStorage::GetTableName(TDifferencesSetKind kind) const {
  return DifferencesTableName(kind, FTargetName, FTableSuffix);
}

TEngConnection* TSQLiteTableBasedDifferencesStorage::GetConnection() const {
  return FConnection.get();
}

TTransactionController* TSQLiteTableBasedDifferencesStorage::Controller() const {
  return FBlockController ? FBlockController.get() : DefaultTransactionController();
}

std::unique_ptr<TDataRepository> TSQLiteTableBasedDifferencesStorage::CreateRepository(
    TDifferencesSetKind kind, const TColumnDefs& columns) {
  const QString tableName = GetTableName(kind);
  // A stale table of the same name (an earlier run on this file) is made anew. The probe's and the
  // drop's errors are left to the CREATE, which reports a table it cannot make.
  try {
    const QString probe =
        QStringLiteral(
            "SELECT COUNT(*) FROM sqlite_master tables WHERE (tables.type = 'table') and (tables.name = %1)")
            .arg(QuoteSQLString(tableName));
    if (FConnection->GetSingleInt64(probe) > 0)
      FConnection->ExecSQL(QStringLiteral("DROP TABLE %1").arg(QuoteSQLiteName(tableName)));
  } catch (const Exception&) {
  }
  FConnection->ExecSQL(DifferencesCreateTableSQL(tableName, columns));
  auto repository = std::make_unique<TTableBasedDataRepository>(
      FConnection.get(), TExtractImpClass::Of<TSlExtractImp>(), QuoteSQLiteName(tableName));
  repository->OnBeforePost = [this](TDataRepository*) { BeforeRowPost(); };
  repository->OnAfterPost = [this](TDataRepository* sender) { RowPosted(sender); };
  return repository;
}

void TSQLiteTableBasedDifferencesStorage::BeforeRowPost() {
  // The block's transaction starts before its first row is written, so that row belongs to it.
  if (Controller()->NeedsBegin(FRowCounter) && !FConnection->InTransaction()) FConnection->StartTransaction();
}

void TSQLiteTableBasedDifferencesStorage::RowPosted(TDataRepository*) {
  TTransactionController* controller = Controller();
  if (controller->NeedsBegin(FRowCounter) && !FConnection->InTransaction()) FConnection->StartTransaction();
  ++FRowCounter;
  if (controller->NeedsCommit(FRowCounter)) {
    FConnection->Commit();
    FRowCounter = 0;
  }
}

void TSQLiteTableBasedDifferencesStorage::BeginBatch(int rowsPerTransaction) {
  FRowCounter = 0;
  FBlockController = std::make_unique<TBlockTransactionController>(rowsPerTransaction);
}

void TSQLiteTableBasedDifferencesStorage::EndBatch() {
  if (FBlockController && FRowCounter != 0) {
    FConnection->Commit();
    FRowCounter = 0;
  }
  FBlockController.reset();
}

void TSQLiteTableBasedDifferencesStorage::CancelBatch() {
  if (FBlockController && FRowCounter != 0 && FConnection->InTransaction()) FConnection->Rollback();
  FRowCounter = 0;
  FBlockController.reset();
}

// ---------------------------------------------------------------------------------------------------
// Factories

TOwned<TDifferencesStorage> TMemTableBasedDifferencesStorageFactory::CreateStorage(
    const QString&, const TColumnDefs* columnDefs) {
  return MakeOwned<TMemTableBasedDifferencesStorage>(columnDefs);
}

TSQLiteTableBasedDifferencesStorageFactory::TSQLiteTableBasedDifferencesStorageFactory(
    const QString& fileName)
    : FFileName(fileName) {}

TSQLiteTableBasedDifferencesStorageFactory::TSQLiteTableBasedDifferencesStorageFactory(
    std::shared_ptr<TDifferencesStorageFile> file)
    : FFileName(file ? file->GetFileName() : QString()), FFile(std::move(file)) {}

TSQLiteTableBasedDifferencesStorageFactory::~TSQLiteTableBasedDifferencesStorageFactory() {
  for (const auto& [storage, name] : FNames)
    storage->GetNotifier()->Unsubscribe(
        TNotifyEvent::Bind<&TSQLiteTableBasedDifferencesStorageFactory::StorageDestroyed>(this));
}

TOwned<TDifferencesStorage> TSQLiteTableBasedDifferencesStorageFactory::CreateStorage(
    const QString& targetName, const TColumnDefs* columnDefs) {
  // SQLite compares table names without regard to (ASCII) case.
  const QString base = DifferencesTableName(dskSourceOnly, targetName).mid(3).toLower();
  auto used = [this](const QString& name) {
    return std::any_of(FNames.begin(), FNames.end(), [&](const auto& item) { return item.second == name; });
  };
  QString suffix;
  for (int n = 2; used(base + suffix.toLower()); ++n) suffix = QStringLiteral("_%1").arg(n);
  TOwned<TDifferencesStorage> storage =
      FFile ? MakeOwned<TSQLiteTableBasedDifferencesStorage>(FFile, targetName, columnDefs, suffix)
            : MakeOwned<TSQLiteTableBasedDifferencesStorage>(FFileName, targetName, columnDefs, suffix);
  FNames.emplace(storage.get(), base + suffix.toLower());
  storage->GetNotifier()->Subscribe(
      TNotifyEvent::Bind<&TSQLiteTableBasedDifferencesStorageFactory::StorageDestroyed>(this));
  return storage;
}

void TSQLiteTableBasedDifferencesStorageFactory::StorageDestroyed(TObject* sender) {
  for (auto item = FNames.begin(); item != FNames.end(); ++item)
    if (static_cast<TObject*>(item->first) == sender) {
      FNames.erase(item);
      return;
    }
}
