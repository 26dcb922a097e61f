#pragma once
// Data dumpers: walk the records of an extract source and turn each one into a DML statement
// with the server kind's generator, collect the statements into batches and hand every
// finished batch to the owner through OnOutput. A dumper writes nothing itself; its owner
// sends the batches to a script, a connection or both. A decorator wraps a dumper to see its
// batches and progress (the script writer and the data loader do so).
//
// Transaction controllers tell a script writer where to put BEGIN and COMMIT: the plain one
// never does, the block controller commits after every block of statements.
//
// A batch with no statement text in it (an UPDATE whose columns were all filtered out: nothing
// to change) is never handed out: an empty statement would be written as a lone terminator and
// fail when run. A record whose statement cannot be written (an UPDATE or DELETE without key
// columns, an upsert the dialect cannot write, a value no literal can carry) raises its error
// (EDMLGenerationError, EConvertError) unless an OnRecordError handler takes the record over: the
// change is never dropped without a word.

#include "ExtractImp.h"
#include "uExtractSource.h"

#include <QString>

#include <functional>

// Begins extraction on the source and ends it on every path out of the scope.
class TExtractScope {
 public:
  explicit TExtractScope(TExtractSource* source) : FSource(source) { FSource->BeginExtract(); }
  ~TExtractScope() { FSource->EndExtract(); }
  TExtractScope(const TExtractScope&) = delete;
  TExtractScope& operator=(const TExtractScope&) = delete;

 private:
  TExtractSource* FSource;
};

class TAbstractDataDumper : public TObject {
  VG_CLASS(TAbstractDataDumper, TObject)
 public:
  // Record numbers and counts are the source's (numbers from 1, count -1 when unknown).
  using TProgressEvent = std::function<void(TAbstractDataDumper* sender, const QString& tableName,
                                            int recordNo, int recordCount, bool& stop)>;
  using TOutputEvent = std::function<void(TAbstractDataDumper* sender, const QString& text)>;
  using TSkipRecordEvent =
      std::function<void(TAbstractDataDumper* sender, int recordNo, int recordCount, bool& skip)>;

  // (sender, record number, the error, var handled): the statement of a record cannot be written
  // (a value no literal of the dialect can carry). A handler that sets handled has dealt with the
  // record (reported it, or written it another way): it makes no statement and the dump goes on
  // with the next record. Otherwise the error goes on.
  using TRecordErrorEvent =
      std::function<void(TAbstractDataDumper* sender, int recordNo, const Exception& error, bool& handled)>;

  TProgressEvent OnProgress;
  TOutputEvent OnOutput;
  TSkipRecordEvent OnSkipRecord;
  TRecordErrorEvent OnRecordError;

  virtual void DoOutput(const QString& text);
  virtual void DoSkipRecord(int recordNo, int recordCount, bool& skip);
  virtual void DoProgress(const QString& tableName, int recordNo, int recordCount, bool& stop);
  virtual TExtractImp* GetExtractImp() const = 0;
  // The table name is written as given: the caller quotes it.
  virtual void Dump(TExtractSource* source, const QString& tableName) = 0;
};

class TDataDumper : public TAbstractDataDumper {
  VG_CLASS(TDataDumper, TAbstractDataDumper)
 public:
  // The generator is not owned and must outlive the dumper.
  explicit TDataDumper(TExtractImp* generator);

  TExtractImp* GetExtractImp() const override { return FGenerator; }
  void Dump(TExtractSource* source, const QString& tableName) override;

 protected:
  // The statement of the source's current record; statementNo counts the records not skipped.
  virtual QString GetRecordStatement(TExtractSource* source, const QString& tableName, int statementNo) = 0;
  // Whether the batch closes after the statement just added; every statement is its own batch.
  virtual bool IsBatchEnd(TExtractSource* source, int statementCount);
  // Whether the statement just made still fits the batch; when not, the batch closes without it
  // and the statement is made again as the first of a new batch. True in the base.
  virtual bool FitsBatch(const QString& tableName);
  virtual QString GetBatchHeader(TExtractSource* source, const QString& tableName);
  virtual QString GetBatchFooter();

  TExtractImp* FGenerator;
};

class TInsertDataDumper : public TDataDumper {
  VG_CLASS(TInsertDataDumper, TDataDumper)
 public:
  using TDataDumper::TDataDumper;

 protected:
  QString GetRecordStatement(TExtractSource* source, const QString& tableName, int statementNo) override;
};

class TUpdateDataDumper : public TDataDumper {
  VG_CLASS(TUpdateDataDumper, TDataDumper)
 public:
  using TDataDumper::TDataDumper;
  // Leaves a non-key column out of the SET list when it clears include (the comparer keeps
  // only the columns whose values differ).
  TColumnFilterEvent OnColumnFilter;

 protected:
  QString GetRecordStatement(TExtractSource* source, const QString& tableName, int statementNo) override;
};

class TDeleteDataDumper : public TDataDumper {
  VG_CLASS(TDeleteDataDumper, TDataDumper)
 public:
  using TDataDumper::TDataDumper;

 protected:
  QString GetRecordStatement(TExtractSource* source, const QString& tableName, int statementNo) override;
};

// EDMLGenerationError for a record when the generator writes no upsert (SupportsUpsert off).
class TUpsertDataDumper : public TDataDumper {
  VG_CLASS(TUpsertDataDumper, TDataDumper)
 public:
  using TDataDumper::TDataDumper;

 protected:
  QString GetRecordStatement(TExtractSource* source, const QString& tableName, int statementNo) override;
};

// Multi-row INSERT statements of up to RowsPerStatement rows each.
class TMultiInsertDataDumper : public TDataDumper {
  VG_CLASS(TMultiInsertDataDumper, TDataDumper)
 public:
  // Fewer than one row per statement means one.
  TMultiInsertDataDumper(TExtractImp* generator, int rowsPerStatement);
  int GetRowsPerStatement() const { return FRowsPerStatement; }

 protected:
  QString GetRecordStatement(TExtractSource* source, const QString& tableName, int statementNo) override;
  bool IsBatchEnd(TExtractSource* source, int statementCount) override;
  // Within the generator's GetMaxStatementBytes; a row that is too long for a statement of its
  // own fails with the generator's CheckStatement.
  bool FitsBatch(const QString& tableName) override;
  QString GetBatchHeader(TExtractSource* source, const QString& tableName) override;
  QString GetBatchFooter() override;

 private:
  int FRowsPerStatement;
  // The UTF-8 bytes of the statement being built, its footer and terminator counted; the
  // header and the last row, kept for the message of a row too long on its own.
  qint64 FStatementBytes = 0;
  QString FHeader, FLastRow;
  // Rows in the statement being built: the row separator goes before every row but the
  // first, whatever the record numbers and counts say.
  int FRowsInStatement = 0;
  QString FColumnList;  // the SQL names of the source's columns, joined by ", "
};

// Wraps a dumper (not owned) and sees its batches and progress: the inner dumper's OnProgress
// and OnOutput are taken over while the decorator lives, and fire the decorator's own events
// before its HandleProgress and HandleOutput. Free the decorator before the inner dumper.
class TDataDumperDecorator : public TAbstractDataDumper {
  VG_CLASS(TDataDumperDecorator, TAbstractDataDumper)
 public:
  explicit TDataDumperDecorator(TAbstractDataDumper* inner);
  ~TDataDumperDecorator() override;

  TExtractImp* GetExtractImp() const override { return FInner->GetExtractImp(); }
  void Dump(TExtractSource* source, const QString& tableName) override { FInner->Dump(source, tableName); }
  TAbstractDataDumper* GetInner() const { return FInner; }

 protected:
  virtual void HandleProgress(const QString& tableName, int recordNo, int recordCount, bool& stop);
  virtual void HandleOutput(const QString& text);

 private:
  TAbstractDataDumper* FInner;
};

// Where a script writer puts transaction statements, by the count of statements written
// since the last commit. The plain controller puts none.
class TTransactionController : public TObject {
  VG_CLASS(TTransactionController, TObject)
 public:
  virtual bool NeedsBegin(int statementCount) const;
  virtual bool NeedsCommit(int statementCount) const;
  virtual bool CommitAtEnd() const;
};

// The one plain controller shared by everyone; never freed by its users.
TTransactionController* DefaultTransactionController();

// A transaction per block of statements, and a commit after the last, incomplete block.
class TBlockTransactionController : public TTransactionController {
  VG_CLASS(TBlockTransactionController, TTransactionController)
 public:
  // 0 or less means 1000.
  explicit TBlockTransactionController(int blockSize);
  int GetBlockSize() const { return FBlockSize; }

  bool NeedsBegin(int statementCount) const override { return statementCount == 0; }
  bool NeedsCommit(int statementCount) const override { return statementCount % FBlockSize == 0; }
  bool CommitAtEnd() const override { return true; }

 private:
  int FBlockSize;
};
