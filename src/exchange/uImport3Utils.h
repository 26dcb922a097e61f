#pragma once
// What the rest of the program calls to import: a full run into a database table with its log
// (RunImport), the two previews of the column page (ViewSourceData, PreviewImport), and the
// import of the clipboard's text into a table (TImportFromClipboardOperation).
//
// The log (UTF-8, emptied when a run starts) holds per source a title block, "Started", one entry
// per error, "Finished" and the two count lines "Imported row count:" and "Error count:". A run
// never passes for clean when a row failed: the counts say so, and TImportRunResult tells the
// caller how many rows were read, written and failed.

#include "Logger.h"
#include "uCoreOperation.h"
#include "uImport3Engine.h"
#include "uImport3Strategies.h"

#include <memory>

class TDataSet;
class TEngConnection;
class TExtractImp;

enum TImportStrategyKind : quint8 { iskStatements = 1, iskBulk = 3 };

// The counts of a run over all its sources.
struct TImportRunResult {
  int Sources = 0;
  // Rows handed to the strategy.
  qint64 Read = 0;
  // Rows written (read minus failed; none when the run was rolled back).
  qint64 Written = 0;
  qint64 Failed = 0;
  bool RolledBack = false;
  bool Succeeded() const { return Failed == 0 && !RolledBack; }
};

// A null logger without logging; else a UTF-8 stream logger on the effective log file name (the
// program's folder in front of a bare name; a missing folder is created).
std::unique_ptr<TLogger> CreateImportLogger(const TImportOptions* options);

// One column definition per mapped target column, in list order, with the quoted name.
void AddTargetColumnDefs(const TImportTargetColumns* targetColumns, TQImportRowExtractSource* rowSource,
                         QChar openQuote, QChar closeQuote);

// Imports every file the name (or mask) matches, or the ODBC data source, into the table. The
// table name is given as it goes into SQL (quoted by the caller). Kind 1: one statement per row
// (upsert when the options ask and the dialect can); kind 3: the loader (the server's bulk load)
// in batches of 5000 rows, or, when no loader is given, one statement per row committed every
// 5000 rows. Another kind raises "Unsupported import strategy". An error that ends a source ends
// the run; it is logged and raised.
TImportRunResult RunImport(int strategyKind, TImportEngine* engine, TEngConnection* connection,
                           TLogger* logger, TExecuteBulkInsertCommandStrategy* loader,
                           TExtractImp* extractImp, const TImportTargetColumns* targetColumns,
                           const QString& tableName, int xmlDataLocation, int encoding,
                           const QString& password, const QString& dataSource, const QString& fileNameOrMask,
                           int importType);

// Reads the first rows of the source into the memory table: one text field "FIELD_<i>" per
// source column entry, labelled with its caption. Errors are not reported.
void ViewSourceData(const QStringList& sourceColumns, TImportEngine* engine, int importType, int rowCount,
                    TDataSet* memoryTable, int xmlDataLocation, int encoding, const QString& password,
                    const QString& dataSource, const QString& fileName);

// Reads the first rows into the memory table as the target columns would receive them: one field
// per target column of its type. Conversion errors raise one Exception with a line per error.
void PreviewImport(const TImportTargetColumns* targetColumns, TImportEngine* engine, int importType,
                   const TDataFormats* dataFormats, int rowCount, TDataSet* memoryTable, int xmlDataLocation,
                   int encoding, const QString& password, const QString& dataSource, const QString& fileName);

// Imports the clipboard's tab-separated text (first line: the column names) into a table, with
// upsert where the dialect has one.
class TImportFromClipboardOperation : public TCancellableOperation {
 public:
  using TImportStartedEvent = std::function<void(TImportFromClipboardOperation*, int totalRecordCount)>;
  using TImportErrorEvent =
      std::function<void(TImportFromClipboardOperation*, const QString& text, bool& abort)>;
  // The connection, extract implementation and target columns are not owned.
  TImportFromClipboardOperation(TEngConnection* connection, TExtractImp* extractImp, const QString& tableName,
                                const TImportTargetColumns* targetColumns);
  ~TImportFromClipboardOperation() override;

  TImportStartedEvent OnImportStarted;
  TImportErrorEvent OnImportError;
  // The text to import; the clipboard's text when not set.
  void SetText(const QString& text) {
    FText = text;
    FHasText = true;
  }
  TImportEngine* GetEngine() const { return FEngine.get(); }
  const TImportRunResult& GetResult() const { return FResult; }

  void Execute() override;
  void Cancel() override;

 private:
  TEngConnection* FConnection;
  QString FTableName;
  TExtractImp* FExtractImp;
  const TImportTargetColumns* FTargetColumns;
  std::unique_ptr<TImportEngine> FEngine;
  QString FText;
  bool FHasText = false;
  TImportRunResult FResult;
};
