#pragma once
// The table-based data repository: the rows of a row set in a table of a database reached through
// an engine connection (the differences storage keeps its sets so in a temporary SQLite file).
//
// Contract: the table exists when the repository is made, and its first column is an internal
// key the database fills (the storage's "VG_VELMORA_INTERNAL_KEY"); every other column takes the
// values the caller sets. Each posted row becomes exactly one INSERT, executed at once; an INSERT
// the database rejects raises EDataLoaderError naming the table and its database (a SQLite
// connection's file), with the server's message and the row's statement (the row is never dropped
// in silence) and leaves the repository ready for the next row.
// Transactions around the single INSERTs are the owner's (the storage's batching on OnAfterPost).
// On a SQLite connection the INSERT is compiled once and run for every row with the row's values
// bound: each value is bound as the value SQLite would make of the extract implementation's
// literal for it (the literal's text, number or bytes), so a row stores exactly what the literal
// INSERT would, without a statement text parsed per row; an infinite float alone goes as the
// double it is (its literal is a text, which a float column would read back as 0). Other
// dialects execute the literal INSERT written with the extract implementation through a data
// loader.
// An owner that groups rows in a transaction (the differences storage inside a batch) may let the
// posted rows of a SQLite table wait and go in together, many rows per INSERT (SetRowsPerInsert):
// a row's values are converted and bound at its post as above (a value its column cannot take
// still raises there), and the rows go in, in the order they were posted, when a statement's worth
// (or a megabyte of values) has gathered, at FlushRows, and before any read of the table (count, reading or
// forward dataset). The owner flushes before it commits. A row the database rejects then raises at the post
// or flush that writes it, with its own statement as above; the rows before it are stored, those after it
// (the post that raised included) are not. Rows still waiting when the repository is freed are dropped: they
// belong to a transaction the owner did not commit.
//
// The reading dataset (GetDataSet) reads the table with the all-rows SELECT, anew when rows were
// posted since, and keeps the rows it has read (for views that scroll back); it is editable: an edited row is
// written back with an UPDATE of the values the edit changed on the internal key, and its post fires
// OnAfterPost (the differences viewer ticks the inclusion column so). Rows cannot be inserted or deleted
// through it. It is an engine dataset of the connection: it lets go of its cursor when the connection closes,
// whichever of the two is freed first.
//
// A forward pass over many rows (the transfer) reads through OpenForwardDataSet instead, which
// keeps one row in memory.
//
// Threads: a repository and its connection are used by one thread at a time.

#include "DBACoreHost.h"
#include "DataContainerImp.h"
#include "ExtractImp.h"
#include "uDataRepository.h"

#include <memory>
#include <vector>

class TTableRowsDataset;
class TDatasetExtractSource;
class IZSQLitePreparedStatement;

class TTableBasedDataRepository : public TDataRepository {
  VG_CLASS(TTableBasedDataRepository, TDataRepository)
 public:
  // The connection is not owned and must outlive the repository; the extract implementation is
  // made from the class for the connection's server version and owned; the table name arrives
  // quoted in the dialect; the data container (not owned; the generic one when null) gives the
  // two SELECT texts.
  TTableBasedDataRepository(TEngConnection* connection, TExtractImpClass extractImpClass,
                            const QString& quotedTableName, TDataContainerImp* dataContainer = nullptr);
  ~TTableBasedDataRepository() override;

  // The all-rows SELECT as an editable dataset, opened on first use and read anew after posts;
  // the same dataset object every time. An error of the SELECT raises.
  TDataSet* GetDataSet() override;
  // The all-rows SELECT read-only and forward-only, in the order of the internal key; an error of
  // the SELECT raises.
  TDataSet* OpenForwardDataSet() override;
  void CloseForwardDataSet() override;

  // How many posted rows may wait to go in together (SQLite only; 1, the default, writes each row
  // at its post). Rows waiting under the old number are written first.
  void SetRowsPerInsert(int rows);
  // Writes the rows waiting for their INSERT.
  void FlushRows();
  // Forgets the rows waiting for their INSERT (the owner rolls their transaction back).
  void DiscardRows() {
    FPendingRows = 0;
    FPendingBytes = 0;
  }
  // Reads the table anew into the reading dataset, when it is open: the owner rolled back a
  // transaction, edits posted through the dataset included.
  void ReadAgain();

  TEngConnection* GetConnection() const { return FConnection; }
  TExtractImp* GetExtractImp() const { return FExtractImp.get(); }
  const QString& GetTableName() const { return FTableName; }

 protected:
  int DoGetRecordCount() override;
  void DoAppend() override;
  void DoSetValue(const QString& columnName, const QVariant& value) override;
  // One INSERT of the buffer row; EDataLoaderError when the database rejects it.
  void DoPost() override;

 private:
  void OpenRowBuffer();
  // The row source on the first post; the compiled INSERT of a SQLite connection (none for other
  // dialects), made on the first post and after the connection was opened again.
  void PrepareInsert();
  // The value bound for a column of the posted row.
  QVariant BoundValue(int index);
  // The INSERT of that many rows, with a parameter for each value.
  QString InsertSQL(int rows) const;
  // The compiled INSERT of 2^power rows, made on first use.
  IZSQLitePreparedStatement* BlockInsert(int power);
  // How many rows wait before they go in: as many as asked, as one statement may bind.
  int RowsPerInsert() const;
  // Runs an INSERT of the rows whose bound values start at values; EDataLoaderError naming the
  // first row's statement when the database rejects it.
  void ExecuteInsert(IZSQLitePreparedStatement* insert, const QVariant* values, int rows);
  // The literal INSERT of a waiting row, for the message of its failure.
  QString PendingRowStatement(const QVariant* values) const;

  TEngConnection* FConnection;
  std::unique_ptr<TDataContainerImp> FOwnDataContainer;
  TDataContainerImp* FDataContainer;
  std::unique_ptr<TExtractImp> FExtractImp;
  TOwned<TDataSet> FRowBuffer;
  // The buffer's row as the INSERT reads it: every column but the internal key.
  std::unique_ptr<TDatasetExtractSource> FRowSource;
  std::unique_ptr<IZSQLitePreparedStatement> FInsert;
  std::vector<QVariant> FBoundValues;
  // Each bound column's buffer field (the one the row source reads) and kind, and for a Boolean
  // column the values bound for false and true, each made once by the literal path (invalid until
  // then).
  struct TBoundColumn {
    TField* Field = nullptr;
    TFieldType Type = ftUnknown;
    QVariant Flags[2];
  };
  std::vector<TBoundColumn> FBoundColumns;
  // Rows waiting for their INSERT: their bound values one row after the other. The rows of a
  // flush go in through statements of 64, 32, ... 2 rows (index: the power of two) and the single
  // row's INSERT.
  int FRowsPerInsert = 1;
  int FPendingRows = 0;
  // What the waiting rows' values take.
  size_t FPendingBytes = 0;
  int FMaxRowsPerInsert = 1;
  std::vector<QVariant> FPending;
  std::unique_ptr<IZSQLitePreparedStatement> FBlockInserts[7];
  // The buffer field SetValue expects next: the caller sets the columns in table order.
  int FNextField = 0;
  // How far past the next column DoSetValue looks for the one set.
  static constexpr int kFieldsSkippedAtMost = 2;
  TOwned<TTableRowsDataset> FReadingQuery;
  TOwned<TTableRowsDataset> FForwardQuery;
  // Rows were posted since the reading dataset was opened.
  bool FReadingStale = false;
  QString FTableName;
};
