#pragma once
// The differences storage: the result of comparing one pair, as four row sets (rows only in the
// source, rows only in the target, rows that differ, identical rows), each a data repository with
// one extra Boolean column, "SQL_VELMORA_INCLUDED", that marks whether the row takes part in the
// synchronization. The comparer fills the sets, the differences viewer shows them and ticks rows in
// and out, the transfer turns the ticked rows into statements, the results export reads them.
//
// Two variants: TMemTableBasedDifferencesStorage keeps the sets in memory;
// TSQLiteTableBasedDifferencesStorage keeps them in four tables of a SQLite database file that all
// pairs of a run share ("so_", "to_", "dr_", "ir_" followed by the target name with its dots turned
// into underscores), so memory stays flat in the number of differences. A factory hides the
// choice from the compare operation.
//
// Contract:
// - Values are kept exactly as given: the SQLite tables declare exact decimals as text columns
//   (SQLite's type affinity would turn "1.50" into 1.5 and round a 31-digit decimal), so their
//   digits are stored and read back as they came; date-times go in as text literals with every
//   fraction digit; all bytes, fixed-length ones too, go into blob columns; text as UTF-8.
// - Errors of opening the file, of CREATE TABLE, of INSERT and of the commits propagate to the
//   caller, naming the file (a full disk or a vanished file is found by it); nothing is dropped
//   without an error.
// - Writing back an edited row (the inclusion flag) writes only the values the edit changed.
// - Inside BeginBatch .. EndBatch the SQLite variant commits every n posted rows (and once more at
//   EndBatch); outside it each INSERT commits on its own. The memory variant ignores batching.
//   Inside a batch the rows of a set go into its table many to an INSERT, all of them before each
//   commit and before any read of the set, so a reader sees the same rows at the same points as
//   with one INSERT per row; a row the file rejects raises at the post or EndBatch that writes it.
// - The storage file: TDifferencesStorageFile makes it (owner-only, empty, in the temporary
//   folder) and removes it with its journal when the last holder lets it go. The factory that
//   makes the file and every storage it creates hold it, so the file is gone once the run's
//   storages and the factory are freed, on every path out, an error included. A storage never
//   deletes a file it was merely given a name of.
// - Two pairs with the same target name in one file get tables of their own: the factory gives the
//   second a numbered suffix ("so_dbo_Orders_2"), keeping the set prefixes.
//
// Threads: a storage is used by one thread at a time (the comparer's, then the viewer's).
//
// Usage:
//   auto file = TDifferencesStorageFile::Create();
//   TSQLiteTableBasedDifferencesStorageFactory factory(file);
//   TOwned<TDifferencesStorage> storage = factory.CreateStorage(pair->GetTargetName(), &columnDefs);
//   storage->BeginBatch(1000);
//   TDataRepository* rows = storage->GetSourceOnlyRows();
//   rows->Append(); rows->SetValue("SQL_VELMORA_INCLUDED", true); rows->SetValue("ID", 1); rows->Post();
//   storage->EndBatch();
//   if (storage->HasDifferences()) ...

#include "uColumnDefContainer.h"
#include "uCoreObject.h"
#include "uDataRepository.h"
#include "uFieldValuesComparer.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

class TEngConnection;
class TTransactionController;
class TBlockTransactionController;
class TTableBasedDataRepository;

enum TDifferencesSetKind { dskSourceOnly = 0, dskTargetOnly = 1, dskDifferent = 2, dskIdentical = 3 };

inline const QString sIncludedColumnName = QStringLiteral("SQL_VELMORA_INCLUDED");
inline const QString sInternalKeyColumnName = QStringLiteral("VG_VELMORA_INTERNAL_KEY");
inline const QString sSourceColumnPrefix = QStringLiteral("VG_SOURCE_");
inline const QString sTargetColumnPrefix = QStringLiteral("VG_TARGET_");

// The columns a set of the kind receives, from the storage's definitions: first the inclusion
// column (Boolean, default "1", no key), then each definition as it is, or for the different set
// each definition twice, "VG_SOURCE_" + name and "VG_TARGET_" + name.
void BuildDifferencesSetColumns(TDifferencesSetKind kind, const TColumnDefs& stored, TColumnDefs& result);

class TDifferencesStorage : public TCoreObject {
  VG_CLASS(TDifferencesStorage, TCoreObject)
 public:
  // The definitions are copied (default value texts included); null means none.
  explicit TDifferencesStorage(const TColumnDefs* columnDefs);
  ~TDifferencesStorage() override;

  // The sets, created on first request.
  TDataRepository* GetSourceOnlyRows() { return GetRows(dskSourceOnly); }
  TDataRepository* GetTargetOnlyRows() { return GetRows(dskTargetOnly); }
  TDataRepository* GetDifferentRows() { return GetRows(dskDifferent); }
  TDataRepository* GetIdenticalRows() { return GetRows(dskIdentical); }
  TDataRepository* GetRows(TDifferencesSetKind kind);

  bool HasSourceOnlyRows() { return GetSourceOnlyRows()->GetRecordCount() > 0; }
  bool HasTargetOnlyRows() { return GetTargetOnlyRows()->GetRecordCount() > 0; }
  bool HasDifferentRows() { return GetDifferentRows()->GetRecordCount() > 0; }
  bool HasIdenticalRows() { return GetIdenticalRows()->GetRecordCount() > 0; }
  // Source-only, target-only or different rows exist; identical rows do not count.
  bool HasDifferences() { return HasSourceOnlyRows() || HasTargetOnlyRows() || HasDifferentRows(); }

  const TColumnDefs* GetColumnDefs() const { return &FColumnDefs; }

  // How the comparer told the values of the different rows apart: a stored column's declared kind
  // on either side, and the trim and case options. Without a rule for a column both of its values
  // take the column's stored type, without options.
  void SetValueRule(const QString& columnName, TFieldType sourceType, TFieldType targetType);
  void SetValueOptions(const TValueCompareOptions& options) { FValueOptions = options; }
  // Whether a different row's source and target values of the column differ under that rule: the
  // transfer sets only such columns, so a value equal to the target's (1.5 against 1.50, a case
  // the comparison ignored) is not written over.
  bool StoredValuesDiffer(const QString& columnName, const QVariant& source, const QVariant& target) const;

  // Rows per transaction; 0 or less means 1000. Nothing in the base.
  virtual void BeginBatch(int rowsPerTransaction);
  virtual void EndBatch();

  // Ticks or unticks every row of the source-only, target-only and different sets (in that order)
  // inside one batch of 1000. Each set's dataset has its controls disabled meanwhile and keeps its
  // position. A failure ends the batch without committing its open block and propagates.
  void SetAllIncluded(bool value);
  // The same over one set (the identical set too, when asked), in its own batch of 1000.
  void SetRowsIncluded(TDifferencesSetKind kind, bool value);

 protected:
  virtual std::unique_ptr<TDataRepository> CreateRepository(TDifferencesSetKind kind,
                                                            const TColumnDefs& columns) = 0;
  // Ends a batch that a failure interrupted; the base ends it as usual.
  virtual void CancelBatch() { EndBatch(); }
  // Before a row of any set is posted (inserted, or an edit of a set's dataset); nothing in the base.
  virtual void BeforeRowPost() {}

 private:
  void SetIncluded(TDataRepository* rows, bool value);

  // Moves its sets between the variants and reaches their batching.
  friend class TSpillingDifferencesStorage;

  std::unique_ptr<TDataRepository> FSets[4];
  TColumnDefs FColumnDefs;
  struct TValueKinds {
    QString Column;
    TFieldType Source;
    TFieldType Target;
  };
  std::vector<TValueKinds> FValueKinds;
  TValueCompareOptions FValueOptions;
};

// The sets in memory datasets.
class TMemTableBasedDifferencesStorage : public TDifferencesStorage {
  VG_CLASS(TMemTableBasedDifferencesStorage, TDifferencesStorage)
 public:
  explicit TMemTableBasedDifferencesStorage(const TColumnDefs* columnDefs);

 protected:
  std::unique_ptr<TDataRepository> CreateRepository(TDifferencesSetKind kind,
                                                    const TColumnDefs& columns) override;
};

// An owner-only, initially empty file in the temporary folder that SQLite initialises as the
// storage database of one comparison run. Removed (with SQLite's journal files beside it) when
// the object is destroyed.
class TDifferencesStorageFile {
 public:
  // A new file in the folder (the system's temporary folder when empty); EFileError naming the
  // folder when it cannot be made.
  static std::shared_ptr<TDifferencesStorageFile> Create(const QString& folder = QString());
  ~TDifferencesStorageFile();
  TDifferencesStorageFile(const TDifferencesStorageFile&) = delete;
  TDifferencesStorageFile& operator=(const TDifferencesStorageFile&) = delete;

  const QString& GetFileName() const { return FFileName; }

 private:
  explicit TDifferencesStorageFile(const QString& fileName) : FFileName(fileName) {}
  QString FFileName;
};

// The text of a SQLite name in double quotes, embedded double quotes doubled.
QString QuoteSQLiteName(const QString& name);
// The table of a set: "so_", "to_", "dr_" or "ir_" + the target name with every "." replaced by
// "_" + the suffix (empty for the first pair of that name). Not quoted.
QString DifferencesTableName(TDifferencesSetKind kind, const QString& targetName,
                             const QString& suffix = QString());
// The SQLite column type of a definition's field type and size.
QString DifferencesColumnType(TFieldType type, int size);
// "CREATE TABLE "<name>" (" CRLF, the internal key and one item per column joined by ",", CRLF ")".
QString DifferencesCreateTableSQL(const QString& tableName, const TColumnDefs& columns);

// The sets in tables of a SQLite database file.
class TSQLiteTableBasedDifferencesStorage : public TDifferencesStorage {
  VG_CLASS(TSQLiteTableBasedDifferencesStorage, TDifferencesStorage)
 public:
  // Opens the file, which must exist (an empty file is initialised), and makes the source-only and
  // target-only tables at once. The suffix tells apart the tables of pairs with the same target
  // name (see DifferencesTableName). The file is kept by the storage when given as a shared file.
  TSQLiteTableBasedDifferencesStorage(const QString& fileName, const QString& targetName,
                                      const TColumnDefs* columnDefs, const QString& tableSuffix = QString());
  TSQLiteTableBasedDifferencesStorage(std::shared_ptr<TDifferencesStorageFile> file,
                                      const QString& targetName, const TColumnDefs* columnDefs,
                                      const QString& tableSuffix = QString());
  ~TSQLiteTableBasedDifferencesStorage() override;

  const QString& GetFileName() const { return FFileName; }
  const QString& GetTargetName() const { return FTargetName; }
  // The table of the set, not quoted.
  QString GetTableName(TDifferencesSetKind kind) const;
  TEngConnection* GetConnection() const;

  void BeginBatch(int rowsPerTransaction) override;
  void EndBatch() override;

 protected:
  std::unique_ptr<TDataRepository> CreateRepository(TDifferencesSetKind kind,
                                                    const TColumnDefs& columns) override;
  void CancelBatch() override;
  void BeforeRowPost() override;

 private:
  void Open();
  void RowPosted(TDataRepository* sender);
  // Writes the rows of the block and commits it.
  void CommitBlock();
  TTransactionController* Controller() const;
  // Writes the rows the sets' tables hold back for their INSERTs (before a commit).
  void FlushRows();
  void SetRowsPerInsert(int rows);

  QString FFileName;
  TOwned<TEngConnection> FConnection;
  // A block controller inside a batch; outside, the shared plain one.
  std::unique_ptr<TBlockTransactionController> FBlockController;
  QString FTargetName;
  QString FTableSuffix;
  int FRowCounter = 0;
  std::shared_ptr<TDifferencesStorageFile> FFile;
  // The sets' tables (owned as the sets).
  std::vector<TTableBasedDataRepository*> FTables;
};

class TDifferencesStorageFactory {
 public:
  virtual ~TDifferencesStorageFactory() = default;
  virtual TOwned<TDifferencesStorage> CreateStorage(const QString& targetName,
                                                    const TColumnDefs* columnDefs) = 0;
};

class TMemTableBasedDifferencesStorageFactory : public TDifferencesStorageFactory {
 public:
  // The target name is not used.
  TOwned<TDifferencesStorage> CreateStorage(const QString& targetName,
                                            const TColumnDefs* columnDefs) override;
};

// Storages on one file. The factory keeps the table names of the storages it made while they
// live: a storage for a target name that a living storage uses gets the suffix "_2", "_3", ...
// (names compared as SQLite does, without regard to case); a name whose storage was freed is
// given again (and its stale tables made anew).
class TSQLiteTableBasedDifferencesStorageFactory : public TDifferencesStorageFactory {
 public:
  // A file the caller made and removes.
  explicit TSQLiteTableBasedDifferencesStorageFactory(const QString& fileName);
  // A file the factory and its storages hold: removed when the last of them is freed.
  explicit TSQLiteTableBasedDifferencesStorageFactory(std::shared_ptr<TDifferencesStorageFile> file);
  ~TSQLiteTableBasedDifferencesStorageFactory() override;
  TSQLiteTableBasedDifferencesStorageFactory(const TSQLiteTableBasedDifferencesStorageFactory&) = delete;
  TSQLiteTableBasedDifferencesStorageFactory& operator=(const TSQLiteTableBasedDifferencesStorageFactory&) =
      delete;

  const QString& GetFileName() const { return FFileName; }
  TOwned<TDifferencesStorage> CreateStorage(const QString& targetName,
                                            const TColumnDefs* columnDefs) override;

 private:
  void StorageDestroyed(TObject* sender);

  QString FFileName;
  std::shared_ptr<TDifferencesStorageFile> FFile;
  // Living storages by the folded base of their table names (target name with "_" for ".", and
  // the suffix).
  std::map<TDifferencesStorage*, QString> FNames;
};

// Storages that keep the differences of a run in memory up to a number of rows (of all its
// storages together) and, past it, in tables of one SQLite file made when first needed: a small
// run needs no file, a large one keeps memory flat. The storage whose row passes the limit moves
// its rows so far into the file and goes on there; storages made later start in the file. What
// the storages hold and answer does not depend on where their rows are. A move that fails (no
// room in the folder) raises at the post that set it off, naming the file or folder; that row is
// not kept, every earlier one stays in memory, and a later post tries the move again.
class TThresholdDifferencesStorageFactory : public TDifferencesStorageFactory {
 public:
  // rowsInMemory 0 (or less) puts every row into the file; the file goes into the folder (the
  // system's temporary folder when empty).
  explicit TThresholdDifferencesStorageFactory(int rowsInMemory, const QString& folder = QString());
  ~TThresholdDifferencesStorageFactory() override;
  TThresholdDifferencesStorageFactory(const TThresholdDifferencesStorageFactory&) = delete;
  TThresholdDifferencesStorageFactory& operator=(const TThresholdDifferencesStorageFactory&) = delete;

  TOwned<TDifferencesStorage> CreateStorage(const QString& targetName,
                                            const TColumnDefs* columnDefs) override;
  // Rows the storages keep in memory now.
  int GetRowsInMemory() const;
  // A storage moved its rows into the file or began there (a move that failed does not count).
  bool UsesFile() const;

  // What the factory and its storages share (they may outlive each other).
  struct TBudget;

 private:
  std::shared_ptr<TBudget> FBudget;
};

// A storage of TThresholdDifferencesStorageFactory (see there).
class TSpillingDifferencesStorage : public TDifferencesStorage {
  VG_CLASS(TSpillingDifferencesStorage, TDifferencesStorage)
 public:
  TSpillingDifferencesStorage(std::shared_ptr<TThresholdDifferencesStorageFactory::TBudget> budget,
                              const QString& targetName, const TColumnDefs* columnDefs);
  ~TSpillingDifferencesStorage() override;

  void BeginBatch(int rowsPerTransaction) override;
  void EndBatch() override;
  // The storage in the file, once the rows moved there; null before.
  TDifferencesStorage* GetFileStorage() const { return FFile.get(); }

  // A row was posted into a set kept in memory: past the budget, every set moves into the file
  // (all of them or, when the move fails, none).
  void RowKeptInMemory();
  // The row of a set kept in memory was taken back (the move it set off failed).
  void RowTakenBack();

 protected:
  std::unique_ptr<TDataRepository> CreateRepository(TDifferencesSetKind kind,
                                                    const TColumnDefs& columns) override;
  void CancelBatch() override;
  void BeforeRowPost() override;

 private:
  void MoveToFile();

  std::shared_ptr<TThresholdDifferencesStorageFactory::TBudget> FBudget;
  QString FTargetName;
  int FRowsInMemory = 0;
  // Rows per transaction of the batch running now; 0 outside a batch.
  int FBatchRows = 0;
  TOwned<TDifferencesStorage> FFile;
};
