#include "uDifferencesStorage.h"

#include "DBACoreHost.h"
#include "SlExtractImp.h"
#include "StringProcs.h"
#include "ZDbcSqLite.h"
#include "ZeosConnection.h"
#include "uDataDumper.h"
#include "uException.h"
#include "uFieldTypeKinds.h"
#include "uTableBasedDataRepository.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <algorithm>

namespace {

// Rows of a batch that go into a table with one INSERT.
constexpr int kRowsPerInsert = 64;

// The error of a step of the storage file's work, naming the file: a full disk or a vanished file
// is found by its name.
// Called while the error is being handled: a message that names the file already goes on as it is.
[[noreturn]] void RaiseFileError(const QString& what, const QString& fileName, const Exception& error) {
  if (error.Message().contains(fileName)) throw;
  throw EDatabaseError(
      QStringLiteral("%1 \"%2\": %3").arg(what, QDir::toNativeSeparators(fileName), error.Message()));
}

}  // namespace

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
    // The sets find their columns by name without regard to case (as SQLite does): a second
    // column of one name would take the other's values, the inclusion flag's or the first one's.
    for (const QString& own : {sIncludedColumnName, sInternalKeyColumnName})
      if (def->Name.compare(own, Qt::CaseInsensitive) == 0)
        throw EDatabaseError(
            QStringLiteral(
                "The differences cannot be kept: column \"%1\" has the name of the storage's own column")
                .arg(def->Name));
    for (int j = 0; j < i; ++j)
      if (const TExtractColumnDef* same = columnDefs->GetItem(j);
          same->Name.compare(def->Name, Qt::CaseInsensitive) == 0)
        throw EDatabaseError(
            QStringLiteral(
                "The differences cannot be kept: columns \"%1\" and \"%2\" have one name, case aside")
                .arg(same->Name, def->Name));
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

void TDifferencesStorage::SetValueRule(const QString& columnName, TFieldType sourceType,
                                       TFieldType targetType) {
  for (TValueKinds& kinds : FValueKinds)
    if (kinds.Column.compare(columnName, Qt::CaseInsensitive) == 0) {
      kinds.Source = sourceType;
      kinds.Target = targetType;
      return;
    }
  FValueKinds.push_back({columnName, sourceType, targetType});
}

bool TDifferencesStorage::StoredValuesDiffer(const QString& columnName, const QVariant& source,
                                             const QVariant& target) const {
  for (const TValueKinds& kinds : FValueKinds)
    if (kinds.Column.compare(columnName, Qt::CaseInsensitive) == 0)
      return !FieldValuesEqual(kinds.Source, source, kinds.Target, target, FValueOptions);
  const TExtractColumnDef* def = FColumnDefs.FindByName(columnName);
  const TFieldType type = def ? def->DataType : ftUnknown;
  return !FieldValuesEqual(type, source, type, target, FValueOptions);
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

void TDifferencesStorage::SetRowsIncluded(TDifferencesSetKind kind, bool value) {
  BeginBatch(1000);
  try {
    SetIncluded(GetRows(kind), value);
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
  // Fixed bytes too: in a text column the bytes would be read back as text.
  if (IsBinaryFieldType(type)) return QStringLiteral("blob");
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
      // Binary floating values, kept as the double they are: a REAL (or NUMERIC) column writes a
      // whole double as an integer and reads back 0.0 for -0.0. "blob" gives the column no
      // affinity, "float" still reads it as a floating column.
      return QStringLiteral("float blob");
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
  try {
    connection->Connect();
    // The file is the run's scratch space, removed when the run ends: a commit need not wait for
    // the disk. The storages of a run share the file, each over a connection of its own, and the
    // viewer keeps a reading cursor open on every set it has shown: with a write-ahead log such a
    // reader never blocks another storage's commit (a rollback journal would answer "database is
    // locked" to the include flag ticked in the next pair). Errors of the commits and the INSERTs
    // still raise as before.
    connection->ExecSQL(QStringLiteral("PRAGMA synchronous = OFF"));
    connection->GetSingleValue(QStringLiteral("PRAGMA journal_mode = WAL"));
  } catch (const Exception& error) {
    RaiseFileError(QStringLiteral("Cannot open the differences storage file"), FFileName, error);
  }
  // A throwaway file goes with its log (TDifferencesStorageFile removes both): copying the logged
  // pages into it when the storage closes would be work for nothing, a few milliseconds after every
  // comparison. The log stays whole for any later reader. A file of the caller's keeps its rows in
  // the file itself, where a copy of the file alone would find them.
  if (FFile)
    if (auto* sqlite = dynamic_cast<IZSQLiteConnection*>(connection->GetDbcConnection()))
      sqlite3_db_config(sqlite->GetConnectionHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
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
  try {
    FConnection->ExecSQL(DifferencesCreateTableSQL(tableName, columns));
  } catch (const Exception& error) {
    RaiseFileError(QStringLiteral("Cannot create table %1 in the differences storage file").arg(tableName),
                   FFileName, error);
  }
  auto repository = std::make_unique<TTableBasedDataRepository>(
      FConnection.get(), TExtractImpClass::Of<TSlExtractImp>(), QuoteSQLiteName(tableName));
  repository->OnBeforePost = [this](TDataRepository*) { BeforeRowPost(); };
  repository->OnAfterPost = [this](TDataRepository* sender) { RowPosted(sender); };
  if (FBlockController) repository->SetRowsPerInsert(kRowsPerInsert);
  FTables.push_back(repository.get());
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
  if (controller->NeedsCommit(FRowCounter)) CommitBlock();
}

void TSQLiteTableBasedDifferencesStorage::CommitBlock() {
  FlushRows();
  try {
    FConnection->Commit();
  } catch (const Exception& error) {
    RaiseFileError(QStringLiteral("Cannot commit the differences into"), FFileName, error);
  }
  FRowCounter = 0;
}

void TSQLiteTableBasedDifferencesStorage::FlushRows() {
  for (TTableBasedDataRepository* table : FTables) table->FlushRows();
}

void TSQLiteTableBasedDifferencesStorage::SetRowsPerInsert(int rows) {
  for (TTableBasedDataRepository* table : FTables) table->SetRowsPerInsert(rows);
}

void TSQLiteTableBasedDifferencesStorage::BeginBatch(int rowsPerTransaction) {
  FRowCounter = 0;
  FBlockController = std::make_unique<TBlockTransactionController>(rowsPerTransaction);
  // The rows of a block go in many to an INSERT: a statement per row costs several times the row.
  SetRowsPerInsert(kRowsPerInsert);
}

void TSQLiteTableBasedDifferencesStorage::EndBatch() {
  if (FBlockController && FRowCounter != 0) CommitBlock();
  FBlockController.reset();
  SetRowsPerInsert(1);
}

void TSQLiteTableBasedDifferencesStorage::CancelBatch() {
  for (TTableBasedDataRepository* table : FTables) table->DiscardRows();
  if (FBlockController && FRowCounter != 0 && FConnection->InTransaction()) FConnection->Rollback();
  FRowCounter = 0;
  FBlockController.reset();
  SetRowsPerInsert(1);
  // The viewer's rows show the flags the file kept, which the synchronization reads.
  for (TTableBasedDataRepository* table : FTables) table->ReadAgain();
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

// ---------------------------------------------------------------------------------------------------
// TThresholdDifferencesStorageFactory

struct TThresholdDifferencesStorageFactory::TBudget {
  int Limit = 0;
  int RowsInMemory = 0;
  QString Folder;
  // Made with the first storage that goes to the file; freed with the last holder.
  std::unique_ptr<TSQLiteTableBasedDifferencesStorageFactory> FileFactory;
  // A storage began in the file or moved its rows there.
  bool FileHoldsRows = false;

  // After a failure: a file no storage keeps rows in is removed, so that the run leaves no file
  // it does not use and UsesFile tells where the rows are.
  void DropUnusedFile() {
    if (!FileHoldsRows) FileFactory.reset();
  }

  TSQLiteTableBasedDifferencesStorageFactory* GetFileFactory() {
    if (!FileFactory)
      FileFactory = std::make_unique<TSQLiteTableBasedDifferencesStorageFactory>(
          TDifferencesStorageFile::Create(Folder));
    return FileFactory.get();
  }
};

TThresholdDifferencesStorageFactory::TThresholdDifferencesStorageFactory(int rowsInMemory,
                                                                         const QString& folder)
    : FBudget(std::make_shared<TBudget>()) {
  FBudget->Limit = std::max(rowsInMemory, 0);
  FBudget->Folder = folder;
}

TThresholdDifferencesStorageFactory::~TThresholdDifferencesStorageFactory() = default;

TOwned<TDifferencesStorage> TThresholdDifferencesStorageFactory::CreateStorage(
    const QString& targetName, const TColumnDefs* columnDefs) {
  return MakeOwned<TSpillingDifferencesStorage>(FBudget, targetName, columnDefs);
}

int TThresholdDifferencesStorageFactory::GetRowsInMemory() const {
  return FBudget->RowsInMemory;
}

bool TThresholdDifferencesStorageFactory::UsesFile() const {
  return FBudget->FileHoldsRows;
}

namespace {

// A set of a spilling storage: its rows in memory until the storage moves them into its file,
// then there; every call goes to where the rows are.
class TSpillingDataRepository : public TDataRepository {
 public:
  TSpillingDataRepository(TSpillingDifferencesStorage* owner, const TColumnDefs& columns,
                          TDataRepository* fileRows)
      : FOwner(owner), FCurrent(fileRows) {
    if (!FCurrent) {
      FMemory = std::make_unique<TMemTableBasedDataRepository>(&columns);
      FCurrent = FMemory.get();
    }
  }

  TDataSet* GetDataSet() override { return FCurrent->GetDataSet(); }
  TDataSet* OpenForwardDataSet() override { return FCurrent->OpenForwardDataSet(); }
  void CloseForwardDataSet() override { FCurrent->CloseForwardDataSet(); }

  // Copies the rows so far into the file's set; the set goes on in memory until SwitchTo.
  void CopyTo(TDataRepository* fileRows) {
    if (!FMemory) return;
    TDataSet* rows = FMemory->GetDataSet();
    for (rows->First(); !rows->Eof(); rows->Next()) {
      fileRows->Append();
      for (int i = 0; i < rows->FieldCount(); ++i) {
        const TField* field = rows->Fields(i);
        fileRows->SetValue(field->FieldName(), rows->GetFieldValue(field));
      }
      fileRows->Post();
    }
  }
  // The file's set, holding a copy of every row, takes every row from now on.
  void SwitchTo(TDataRepository* fileRows) {
    if (!FMemory) return;
    FCurrent = fileRows;
    FMemory.reset();
  }

 protected:
  int DoGetRecordCount() override { return FCurrent->GetRecordCount(); }
  void DoAppend() override { FCurrent->Append(); }
  void DoSetValue(const QString& columnName, const QVariant& value) override {
    FCurrent->SetValue(columnName, value);
  }
  void DoPost() override {
    FCurrent->Post();
    if (!FMemory) return;
    try {
      FOwner->RowKeptInMemory();
    } catch (...) {
      // The rows could not move into the file and all stay in memory: the row that passed the
      // budget is taken back, so that a post that raises leaves no row, as with any set.
      TDataSet* rows = FMemory->GetDataSet();
      rows->Last();
      rows->Delete();
      FOwner->RowTakenBack();
      throw;
    }
  }

 private:
  TSpillingDifferencesStorage* FOwner;
  std::unique_ptr<TDataRepository> FMemory;
  TDataRepository* FCurrent;
};

}  // namespace

TSpillingDifferencesStorage::TSpillingDifferencesStorage(
    std::shared_ptr<TThresholdDifferencesStorageFactory::TBudget> budget, const QString& targetName,
    const TColumnDefs* columnDefs)
    : TDifferencesStorage(columnDefs), FBudget(std::move(budget)), FTargetName(targetName) {
  // Once the run has needed the file, later pairs start there (no second move).
  if (FBudget->Limit == 0 || FBudget->FileHoldsRows || FBudget->RowsInMemory >= FBudget->Limit) {
    try {
      FFile = FBudget->GetFileFactory()->CreateStorage(FTargetName, GetColumnDefs());
    } catch (...) {
      FBudget->DropUnusedFile();
      throw;
    }
    FBudget->FileHoldsRows = true;
  }
}

TSpillingDifferencesStorage::~TSpillingDifferencesStorage() {
  FBudget->RowsInMemory -= FRowsInMemory;
  // The sets first: those in the file belong to the file's storage.
  for (auto& set : FSets) set.reset();
}

std::unique_ptr<TDataRepository> TSpillingDifferencesStorage::CreateRepository(TDifferencesSetKind kind,
                                                                               const TColumnDefs& columns) {
  return std::make_unique<TSpillingDataRepository>(this, columns, FFile ? FFile->GetRows(kind) : nullptr);
}

void TSpillingDifferencesStorage::RowKeptInMemory() {
  ++FRowsInMemory;
  ++FBudget->RowsInMemory;
  if (FBudget->RowsInMemory > FBudget->Limit) MoveToFile();
}

void TSpillingDifferencesStorage::RowTakenBack() {
  --FRowsInMemory;
  --FBudget->RowsInMemory;
}

void TSpillingDifferencesStorage::MoveToFile() {
  // All or nothing: the sets switch to the file once every row is there. A failure (a full disk)
  // frees the file's storage with what it got and leaves every row where it was.
  try {
    TOwned<TDifferencesStorage> file = FBudget->GetFileFactory()->CreateStorage(FTargetName, GetColumnDefs());
    if (FBatchRows > 0) file->BeginBatch(FBatchRows);
    for (int kind = dskSourceOnly; kind <= dskIdentical; ++kind)
      if (auto* set = static_cast<TSpillingDataRepository*>(FSets[kind].get()))
        set->CopyTo(file->GetRows(TDifferencesSetKind(kind)));
    for (int kind = dskSourceOnly; kind <= dskIdentical; ++kind)
      if (auto* set = static_cast<TSpillingDataRepository*>(FSets[kind].get()))
        set->SwitchTo(file->GetRows(TDifferencesSetKind(kind)));
    FFile = std::move(file);
  } catch (...) {
    FBudget->DropUnusedFile();
    throw;
  }
  FBudget->FileHoldsRows = true;
  FBudget->RowsInMemory -= FRowsInMemory;
  FRowsInMemory = 0;
}

void TSpillingDifferencesStorage::BeginBatch(int rowsPerTransaction) {
  FBatchRows = rowsPerTransaction > 0 ? rowsPerTransaction : 1000;
  if (FFile) FFile->BeginBatch(rowsPerTransaction);
}

void TSpillingDifferencesStorage::EndBatch() {
  FBatchRows = 0;
  if (FFile) FFile->EndBatch();
}

void TSpillingDifferencesStorage::CancelBatch() {
  FBatchRows = 0;
  if (FFile) FFile->CancelBatch();
}

void TSpillingDifferencesStorage::BeforeRowPost() {
  if (FFile) FFile->BeforeRowPost();
}
