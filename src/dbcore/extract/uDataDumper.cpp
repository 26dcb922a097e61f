/*
 * Walks an extract source record by record, asks a subclass hook for each statement and sends
 * finished batches out through OnOutput. Dump is the fixed loop, and for a batch it calls
 * GetBatchHeader, then GetRecordStatement, FitsBatch and IsBatchEnd per record, then
 * GetBatchFooter. The multi-row INSERT dumper depends on that order, because its header call
 * resets the row and byte counts the later hooks read. A decorator hooks into the wrapped dumper's
 * events to see the same batches and progress.
 */
#include "uDataDumper.h"

#include "uException.h"
#include "uWideStringBuilder.h"

namespace {

constexpr qsizetype kBatchCapacity = 4096;

}  // namespace

// ---------------------------------------------------------------------------------------------
// TAbstractDataDumper

void TAbstractDataDumper::DoOutput(const QString& text) {
  // Handlers are optional. The test is needed because calling an empty std::function throws
  // std::bad_function_call.
  if (OnOutput) OnOutput(this, text);
}

void TAbstractDataDumper::DoSkipRecord(int recordNo, int recordCount, bool& skip) {
  if (OnSkipRecord) OnSkipRecord(this, recordNo, recordCount, skip);
}

void TAbstractDataDumper::DoProgress(const QString& tableName, int recordNo, int recordCount, bool& stop) {
  if (OnProgress) OnProgress(this, tableName, recordNo, recordCount, stop);
}

// ---------------------------------------------------------------------------------------------
// TDataDumper

TDataDumper::TDataDumper(TExtractImp* generator) : FGenerator(generator) {
  VG_ASSERT(generator, "The data dumper needs a DML generator");
}

bool TDataDumper::IsBatchEnd(TExtractSource*, int) {
  return true;
}

bool TDataDumper::FitsBatch(const QString&) {
  return true;
}

QString TDataDumper::GetBatchHeader(TExtractSource*, const QString&) {
  return QString();
}

QString TDataDumper::GetBatchFooter() {
  return QString();
}

void TDataDumper::Dump(TExtractSource* source, const QString& tableName) {
  VG_ASSERT(source, "The data dumper needs an extract source");
  VG_ASSERT(!tableName.isEmpty(), "The data dumper needs a table name");
  int statementCount = 0;
  TExtractScope scope(source);
  TWideStringBuilder batch(kBatchCapacity);
  bool pending = false;  // statements added since the last batch went out
  bool hasText = false;  // one of them has text
  bool stop = false;
  // Closing does not start the next batch: a caller that goes on must append a new header straight
  // afterwards, which also resets the subclass's counts.
  auto closeBatch = [&] {
    batch.Append(GetBatchFooter());
    if (hasText) DoOutput(batch.GetText());
    batch.Clear();
    pending = false;
    hasText = false;
  };

  // The header goes in before it is known whether any record follows. With no records, pending
  // stays false and this text is dropped.
  batch.Append(GetBatchHeader(source, tableName));
  while (!source->GetEof()) {
    bool skip = false;
    DoSkipRecord(source->GetRecNo(), source->GetRecordCount(), skip);
    if (!skip) {
      QString statement;
      bool handled = false;
      try {
        // The number passed is one ahead because the count rises only once the statement is
        // accepted, so a record taken over by OnRecordError uses up no number.
        statement = GetRecordStatement(source, tableName, statementCount + 1);
      } catch (const Exception& error) {
        if (OnRecordError) OnRecordError(this, source->GetRecNo(), error, handled);
        if (!handled) throw;
      }
      if (!handled && !FitsBatch(tableName)) {
        // The statement goes into a batch of its own: the one before closes without it.
        closeBatch();
        batch.Append(GetBatchHeader(source, tableName));
        // The first text was made as a later row of the old batch and may start with a row
        // separator, so it is made again now that the header call has reset the counts.
        statement = GetRecordStatement(source, tableName, statementCount + 1);
        // Called for its check: the multi-row version raises an error through CheckStatement when
        // this first row is too long even alone, and its result changes nothing here.
        FitsBatch(tableName);
      }
      if (!handled) {
        ++statementCount;
        pending = true;
        if (!statement.isEmpty()) hasText = true;
        batch.Append(statement);
        if (IsBatchEnd(source, statementCount)) {
          closeBatch();
          batch.Append(GetBatchHeader(source, tableName));
        }
      }
      // Reported before Next, so the number is that of the record just done. Records taken over by
      // OnRecordError are reported too, skipped ones are not. A stop only leaves the loop, and an
      // open batch still goes out below.
      DoProgress(tableName, source->GetRecNo(), source->GetRecordCount(), stop);
      if (stop) break;
    }
    source->Next();
  }
  // Sends the last, partly filled batch, for example when the final records were skipped or the
  // record count is unknown.
  if (pending) closeBatch();
}

// ---------------------------------------------------------------------------------------------
// Single-statement dumpers

QString TInsertDataDumper::GetRecordStatement(TExtractSource* source, const QString& tableName, int) {
  return BuildInsertStatement(source, tableName, FGenerator, true, QStringLiteral("INSERT"));
}

QString TUpdateDataDumper::GetRecordStatement(TExtractSource* source, const QString& tableName, int) {
  return BuildUpdateStatement(source, tableName, FGenerator, false, OnColumnFilter, true);
}

QString TDeleteDataDumper::GetRecordStatement(TExtractSource* source, const QString& tableName, int) {
  return BuildDeleteStatement(source, tableName, FGenerator);
}

QString TUpsertDataDumper::GetRecordStatement(TExtractSource* source, const QString& tableName, int) {
  const QString statement = FGenerator->GetUpsertStatementIfSupported(source, tableName);
  // An empty text would count as "nothing to change" in Dump and the record would vanish silently,
  // so it becomes an error here.
  if (statement.isEmpty())
    throw EDMLGenerationError(
        QStringLiteral("Cannot write the insert-or-update statement for table %1: the SQL dialect gives none")
            .arg(tableName));
  return statement;
}

// ---------------------------------------------------------------------------------------------
// TMultiInsertDataDumper

TMultiInsertDataDumper::TMultiInsertDataDumper(TExtractImp* generator, int rowsPerStatement)
    : TDataDumper(generator), FRowsPerStatement(qMax(rowsPerStatement, 1)) {}

QString TMultiInsertDataDumper::GetBatchHeader(TExtractSource* source, const QString& tableName) {
  FRowsInStatement = 0;
  FColumnList = BuildColumnList(source);
  FHeader = FGenerator->GetMultiInsertHeader(tableName, FColumnList);
  FLastRow.clear();
  // Footer and terminator are counted in advance, so after each row the sum is the full length of
  // the statement if it ended there. Without a limit the count stays 0 and the encoding work is
  // saved.
  FStatementBytes = FGenerator->GetMaxStatementBytes() > 0
                        ? FHeader.toUtf8().size() + FGenerator->GetMultiInsertFooter().toUtf8().size() +
                              FGenerator->GetStatementTerminator().toUtf8().size()
                        : 0;
  return FHeader;
}

QString TMultiInsertDataDumper::GetRecordStatement(TExtractSource* source, const QString& tableName, int) {
  QString row = FRowsInStatement > 0 ? FGenerator->GetMultiInsertRowSeparator() : QString();
  row += QStringLiteral("\r\n  ");
  row += FGenerator->FormatMultiInsertRow(tableName, FColumnList, BuildValueList(source, FGenerator));
  // Counted only after the row text was built: if formatting a value throws and the record is
  // taken over, the counts still match the rows in the batch.
  ++FRowsInStatement;
  if (FGenerator->GetMaxStatementBytes() > 0) {
    FStatementBytes += row.toUtf8().size();
    FLastRow = row;
  }
  return row;
}

bool TMultiInsertDataDumper::FitsBatch(const QString& tableName) {
  const qint64 limit = FGenerator->GetMaxStatementBytes();
  if (limit <= 0 || FStatementBytes <= limit) return true;
  // With a limit of 100, header, footer and terminator of 43 bytes and a first row of 29, the sum
  // is 72. A second row of 30 makes 102, so the batch closes with one row and the second is made
  // again for the next.
  if (FRowsInStatement > 1) return false;
  FGenerator->CheckStatement(FHeader + FLastRow + FGenerator->GetMultiInsertFooter(), tableName);
  return true;
}

bool TMultiInsertDataDumper::IsBatchEnd(TExtractSource* source, int) {
  // An unknown count of -1 never equals a record number, so then the row limit decides and Dump
  // closes the remainder.
  return source->GetEof() || source->GetRecNo() == source->GetRecordCount() ||
         FRowsInStatement >= FRowsPerStatement;
}

QString TMultiInsertDataDumper::GetBatchFooter() {
  return FGenerator->GetMultiInsertFooter();
}

// ---------------------------------------------------------------------------------------------
// TDataDumperDecorator

TDataDumperDecorator::TDataDumperDecorator(TAbstractDataDumper* inner) : FInner(inner) {
  VG_ASSERT(inner, "The dumper decorator needs a dumper to wrap");
  // Only progress and output are taken over; skip and record-error handlers set on the inner
  // dumper stay in force. As HandleProgress runs last, it has the final say on stop.
  FInner->OnProgress = [this](TAbstractDataDumper*, const QString& tableName, int recordNo, int recordCount,
                              bool& stop) {
    DoProgress(tableName, recordNo, recordCount, stop);
    HandleProgress(tableName, recordNo, recordCount, stop);
  };
  FInner->OnOutput = [this](TAbstractDataDumper*, const QString& text) {
    DoOutput(text);
    HandleOutput(text);
  };
}

TDataDumperDecorator::~TDataDumperDecorator() {
  // The handlers capture this, so they must not outlive the decorator.
  FInner->OnProgress = nullptr;
  FInner->OnOutput = nullptr;
}

void TDataDumperDecorator::HandleProgress(const QString&, int, int, bool&) {}

void TDataDumperDecorator::HandleOutput(const QString&) {}

// ---------------------------------------------------------------------------------------------
// Transaction controllers

bool TTransactionController::NeedsBegin(int) const {
  return false;
}

bool TTransactionController::NeedsCommit(int) const {
  return false;
}

bool TTransactionController::CommitAtEnd() const {
  return false;
}

TTransactionController* DefaultTransactionController() {
  static TTransactionController controller;
  return &controller;
}

// The block size ends up positive in every case, which NeedsCommit relies on when it divides by
// it.
TBlockTransactionController::TBlockTransactionController(int blockSize)
    : FBlockSize(blockSize > 0 ? blockSize : 1000) {}
