#pragma once
// Where the rows of an import go: one statement per row (INSERT, or for an upsert the UPDATE or
// INSERT the row's lookup by its key asks for) in transactions of a commit interval, or the
// server's bulk loader fed from data files of a batch size each.
//
// Every row reaches the strategy through its row source (TQImportRowExtractSource), which gives
// the row's texts to the dialect's generator typed as the target columns are: numbers, decimals,
// dates and Booleans converted exactly or the row fails with a message naming the value.
//
// Statements carry no outside text: table and column names are quoted for the dialect, and every
// text, memo and binary value is bound as a parameter; numbers, dates and Booleans are literals
// the dialect writes from their parsed values.
//
// A row that fails is reported with the table, the error, the statement (cut to 100 characters),
// the source record number and the source line; the connection's changes of the rows before it
// stay (each row runs under a savepoint, so a server that dooms the whole transaction after an
// error loses nothing but the failed row), and the run goes on. With rollback on error the first
// failing row rolls back everything the run wrote and ends it.

#include "uDataExtractor.h"
#include "uExecuteBulkInsertCommandStrategy.h"
#include "uExtractSource.h"
#include "uImport3Engine.h"

#include <QBuffer>
#include <QFile>

#include <climits>
#include <future>
#include <memory>
#include <vector>

class TEngConnection;
class TParams;

// A batch the bulk loader refused: the run ends (the rows of the batch are not in the table, so
// they cannot be counted as one failed row and the rest as written).
VG_DECLARE_EXCEPTION(EImportBatchError, Exception);

// The one record of an import row, typed by the column definitions.
class TQImportRowExtractSource : public TExtractSource {
 public:
  explicit TQImportRowExtractSource(const TQImportFormats* formats);
  ~TQImportRowExtractSource() override;

  // A definition with the column's empty-values rule (an empty text is NULL when set, an empty
  // value otherwise; a null text of the formats is NULL either way) and, for a decimal column, the
  // digits after the point it keeps (TImportTargetColumn::kUnknownScale when it does not say): a
  // value with more fails naming the column, unless rounding is allowed.
  TExtractColumnDef* AddImportColumn(const QString& name, TFieldType dataType, const QString& sqlName,
                                     bool isKey, bool emptyAsNull, int scale = INT_MIN);
  void SetRoundDecimals(bool value) { FRoundDecimals = value; }
  void SetFormats(const TQImportFormats* formats) {
    FConverter = TQImportValueConverter(formats);
    FFormats = formats;
  }
  void SetRow(const TQImportRow* row);

  int GetRecordCount() const override { return FRow ? 1 : 0; }
  int GetRecNo() const override { return FRecNo; }
  void First() override { FRecNo = 1; }
  void Next() override { ++FRecNo; }
  bool GetEof() const override { return !FRow || FRecNo > 1; }

  bool GetIsNull(int index) const override;
  TExtractDateTime GetAsDateTime(int index) const override;
  TExtractDateTime GetAsDate(int index) const override;
  TExtractDateTime GetAsTime(int index) const override;
  QString GetAsString(int index) const override;
  QString GetAsWideString(int index) const override;
  int GetAsInteger(int index) const override;
  qint64 GetAsInt64(int index) const override;
  double GetAsFloat(int index) const override;
  bool GetAsBoolean(int index) const override;
  QByteArray GetAsBytes(int index) const override;
  QString GetAsDecimalText(int index) const override;
  QVariant GetAsVariant(int index) const override;

 private:
  // The row's value of the column; null when the row has none (written as NULL).
  const TQImportRow::TValue* ValueAt(int index) const;
  // The row's text of the column; missing is set when the row has none (written as NULL). A binary
  // value raises: it has no text.
  QString Text(int index, bool& missing) const;
  const TQImportFormats* FFormats;
  TQImportValueConverter FConverter;
  const TQImportRow* FRow = nullptr;
  int FRecNo = 1;
  std::vector<bool> FEmptyAsNull;
  std::vector<int> FScales;
  bool FRoundDecimals = false;
  // Row value index per column of the current row.
  std::vector<int> FIndexes;
};

class TCustomImportStrategy : public TImportStrategy {
 public:
  TCustomImportStrategy(const QString& tableName, TExtractImp* extractImp);
  ~TCustomImportStrategy() override;

  TQImportRowExtractSource* GetRowSource() const { return FRowSource.get(); }
  const QString& GetTableName() const { return FTableName; }
  int GetRowCounter() const { return FRowCounter; }
  qint64 GetProcessedNumber() const { return FProcessedNumber; }
  // Rows of this run the strategy could not write.
  int GetFailedRows() const { return FFailedRows; }

  void BeforeImport(TQImport3* importer) override;
  void AfterImport(TQImport3* importer) override;

 protected:
  // Reports the failed row: the table, the error, the statement (when there is one, cut to 100
  // characters), the source record number and line.
  virtual void HandleError(const TQImportRow& row, const Exception& error);
  virtual void ProcessRow(const TQImportRow& row, int rowCounter);
  virtual void AfterError() {}
  QStringList ErrorParts(const TQImportRow& row, const Exception& error, const QString& statement) const;
  void AddErrorParts(const QStringList& parts);

  TExtractImp* FExtractImp;
  TQImport3* FImporter = nullptr;

 private:
  void HandleRow(TQImport3* importer, TQImportRow& row);
  QString FTableName;
  std::unique_ptr<TQImportRowExtractSource> FRowSource;
  int FRowCounter = 0;
  qint64 FProcessedNumber = 0;
  int FFailedRows = 0;
};

class TCustomInsertImportStrategy : public TCustomImportStrategy {
 public:
  TCustomInsertImportStrategy(const QString& tableName, TEngConnection* connection, TExtractImp* extractImp);
  ~TCustomInsertImportStrategy() override;

  // The first failing row rolls back the run's writes and ends it.
  void SetRollbackOnError(bool value) { FRollbackOnError = value; }
  bool GetRollbackOnError() const { return FRollbackOnError; }
  bool GetRolledBack() const { return FRolledBack; }
  // The last statement text (markers in place of bound values).
  QString GetStatementText() const { return FStatement; }
  qint64 GetCommittedRows() const override { return FCommittedRows; }

  void BeforeImport(TQImport3* importer) override;
  void AfterImport(TQImport3* importer) override;

 protected:
  virtual bool IsCommitDue(int rowCounter) {
    (void)rowCounter;
    return false;
  }
  // The statement of the row source's record.
  virtual QString BuildStatement(TParams* params);
  void ProcessRow(const TQImportRow& row, int rowCounter) override;
  void HandleError(const TQImportRow& row, const Exception& error) override;
  void AfterError() override;

  TEngConnection* FConnection;

 private:
  void Commit();
  QString FStatement;
  bool FRollbackOnError = false;
  bool FRolledBack = false;
  bool FInSavepoint = false;
  // The first row of the transaction open now (rows counted as the source gives them).
  int FBatchFirstRow = 1;
  qint64 FCommittedRows = 0;
};

class TInsertImportStrategy : public TCustomInsertImportStrategy {
 public:
  TInsertImportStrategy(const QString& tableName, int commitInterval, TEngConnection* connection,
                        TExtractImp* extractImp);
  int GetCommitInterval() const { return FCommitInterval; }

 protected:
  bool IsCommitDue(int rowCounter) override;

 private:
  int FCommitInterval;
};

// Insert-or-update: the row with the same values in the chosen key columns (a NULL key value finds
// the rows whose key is NULL) has its imported columns updated, the other columns keep theirs; a
// row without one is inserted (every row, when no column is a key); a key found in several rows
// fails the row and changes none of them.
// Only for a server whose dialect has an insert-or-update statement (the import offers it there).
class TUpsertImportStrategy : public TInsertImportStrategy {
 public:
  using TInsertImportStrategy::TInsertImportStrategy;

 protected:
  QString BuildStatement(TParams* params) override;
};

// --- File-name strategies of the bulk load

class TGenerateFileNameStrategy {
 public:
  virtual ~TGenerateFileNameStrategy() = default;
  virtual QString CurrentName() = 0;
  virtual QString NewName() = 0;
};

class TGenerateStaticFileNameStrategy : public TGenerateFileNameStrategy {
 public:
  explicit TGenerateStaticFileNameStrategy(const QString& name) : FName(name) {}
  QString CurrentName() override { return FName; }
  QString NewName() override { return FName; }

 private:
  QString FName;
};

// A new private temporary file made at creation; it is removed again with the strategy.
class TGenerateTempFileNameStrategy : public TGenerateStaticFileNameStrategy {
 public:
  TGenerateTempFileNameStrategy();
  ~TGenerateTempFileNameStrategy() override;
};

// Rows into data files of the loader's layout, each batch loaded by the server's bulk loader.
//
// A full batch is loaded on a thread of its own while the rows of the next batch are read and
// written into a second data file, so reading the source and the server's load overlap. Loads still
// run one at a time, in order, on the loader's connection, which the reading side never touches.
// A failed load is reported, naming its rows, at the next batch's end, at the end of the run or,
// when the run fails first, in place of that failure (the earlier rows are the first fault).
class TBulkInsertImportStrategy : public TCustomImportStrategy {
 public:
  // The loader, the file-name strategies and the extract implementation are not owned.
  TBulkInsertImportStrategy(const QString& tableName, int batchSize, const QString& encodingName,
                            TGenerateFileNameStrategy* dataFileStrategy,
                            TExecuteBulkInsertCommandStrategy* loader, const QString& blobFolder,
                            TGenerateBlobFileNameStrategy* blobStrategy, TExtractImp* extractImp);
  ~TBulkInsertImportStrategy() override;

  int GetBatchSize() const { return FBatchSize; }
  int GetLoadCount() const { return FLoadCount; }
  qint64 GetCommittedRows() const override { return FLoadedRows; }

  void BeforeImport(TQImport3* importer) override;
  void Finish() override;
  void AfterImport(TQImport3* importer) override;

 protected:
  void ProcessRow(const TQImportRow& row, int rowCounter) override;

 private:
  void OpenDataFile(const QString& fileName);
  void CloseDataFile();
  QStringList LoadColumns();
  // Waits for the batch being loaded; its failure raises EImportBatchError naming its rows.
  void WaitForLoad();

  std::unique_ptr<TBulkInsertDataExtractor> FExtractor;
  TExecuteBulkInsertCommandStrategy* FLoader;
  TGenerateFileNameStrategy* FDataFileStrategy;
  QString FEncodingName;
  std::unique_ptr<QFile> FDataFile;
  // The data file of every other batch (the strategy's file holds the others), made on first use
  // and removed with the strategy.
  QString FSecondFileName;
  bool FWritingSecondFile = false;
  // One row's line, written to the data file only once it is complete.
  QByteArray FLineBytes;
  int FBatchSize;
  int FLoadCount = 0;
  // The batch being loaded and its first and last row.
  std::future<void> FPendingLoad;
  int FPendingFirstRow = 0;
  int FPendingLastRow = 0;
  // The rows written into the open data file, those of the batch being loaded, and those loaded
  // (a row that failed is in no file).
  qint64 FRowsInFile = 0;
  qint64 FPendingRows = 0;
  qint64 FLoadedRows = 0;
};
