#pragma once
// The import engine: the program's single entry to the source readers. For one run it picks the
// reader of the import type, hands it the source settings, the column map, the row limits, the
// data formats and the per-column replacements, counts the rows and errors, logs the errors and
// lets an import strategy decide where each row goes. It also lists a source's data sources and
// columns for the wizard.
//
// The engine reuses its reader across runs while the type keeps the same reader kind (the two
// Access types share one), so column reading, previews and the real run share one reader.

#include "Logger.h"
#include "uDataCommon.h"
#include "uDataFormats.h"
#include "uImport3Common.h"
#include "uImport3Readers.h"

#include <QStringList>

#include <functional>
#include <memory>

class TImportEngine;

// Where the rows of a run go. Execute runs BeforeImport, the reader, Finish and AfterImport;
// AfterImport runs also when the reader or Finish raised, and the error goes on.
class TImportStrategy {
 public:
  using TCommittedEvent = std::function<void(TImportStrategy*)>;
  virtual ~TImportStrategy();

  TCommittedEvent OnCommitted;
  void Execute(TQImport3* importer, TLogger* logger);
  void DoCommitted() {
    if (OnCommitted) OnCommitted(this);
  }

  virtual void BeforeImport(TQImport3*) {}
  virtual void AfterImport(TQImport3*) {}
  virtual void Finish() {}
  // The rows of this run written for good (committed or loaded) so far; -1 where the strategy
  // does not know (the engine then counts the rows handed over).
  virtual qint64 GetCommittedRows() const { return -1; }
};

// Rows into a dataset (the previews).
class TImportToDatasetStrategy : public TImportStrategy {
 public:
  // The types convert the values of the named fields (see TQImport3::DataSetFieldTypes).
  explicit TImportToDatasetStrategy(TDataSet* dataset, const QHash<QString, TFieldType>& types = {});
  void BeforeImport(TQImport3* importer) override;

 private:
  TDataSet* FDataSet;
  QHash<QString, TFieldType> FTypes;
};

class TImportEngine {
 public:
  using TStatisticsEvent = std::function<void(TImportEngine*, int inserted, int deleted, int updated)>;
  using TImporterEvent = std::function<void(TQImport3*)>;
  using TProgressEvent = std::function<void(TImportEngine*, int processed)>;

  TImportEngine();
  ~TImportEngine();

  TStatisticsEvent OnStatistics;
  TImporterEvent OnAfterPost, OnBeforePost, OnImportCancel, OnImportError, OnAfterImport, OnImportRecord,
      OnNeedCommit, OnBeforeImport;
  TProgressEvent OnProgress;

  TQImport3* GetImporter() const { return FImporter.get(); }
  TCSVOptions* GetCSVOptions() const { return FCSVOptions.get(); }
  QStringList& GetColumnMap() { return FColumnMap; }
  TImportOptions* GetOptions() { return &FOptions; }
  TDataFormats* GetDataFormats() const { return FDataFormats.get(); }
  const QStringList& GetErrors() const { return FErrors; }
  int GetErrorTotal() const { return FErrorTotal; }
  void SetErrorTotal(int value) { FErrorTotal = value; }
  TImportReplacements* GetReplacements() { return &FReplacements; }
  // The connection of the ODBC source (not owned; its owner sets it) and the identifier quote
  // characters its table names are quoted with.
  TADOConnectionWrapper* GetADOConnection() const { return FADOConnection; }
  void SetADOConnection(TADOConnectionWrapper* value) { FADOConnection = value; }
  void SetIdentifierQuotes(QChar first, QChar last) {
    FFirstQuoteChar = first;
    FLastQuoteChar = last;
  }
  // The four counters of the last run: rows the strategy took (1), updated (2), deleted (3), and
  // rows read.
  int GetAction1Count() const { return FAction1; }
  int GetAction2Count() const { return FAction2; }
  int GetAction3Count() const { return FAction3; }
  int GetProcessedCount() const { return FProcessed; }

  // Selects and configures the reader of the type.
  void PrepareImporter(int type, const QString& fileName, int xmlDataLocation, const QString& password,
                       const QString& dataSource, const TImportTargetColumns* targetColumns, int encoding);
  // One run of one source. The errors of the run are in GetErrors afterwards, also when it
  // raised; the logger (the null logger when none) receives the error entries.
  void Import(int type, TImportStrategy* strategy, int xmlDataLocation, const QString& password,
              const QString& dataSource, TLogger* logger, const TImportTargetColumns* targetColumns,
              int encoding, const QString& fileName);
  // The source's column entries; answers the reader's answer.
  bool GetSourceColumns(int type, const QString& fileName, int xmlDataLocation, const QString& password,
                        const QString& dataSource, QStringList& list, bool firstRowHoldsNames, int encoding);
  // The data sources of the source (sheets, tables, an XML path). "%s does not support data
  // sources" for a type without.
  void GetDataSources(int type, const QString& fileName, const QString& password, QStringList& list);
  // The entries "target=map value" of the mapped columns.
  void SetColumnMap(const TImportTargetColumns* targetColumns);
  void Cancel();
  int GetTotalRecordCount() const;
  QString GetLastError() const;

 private:
  void HandleRecord(TQImport3* importer);
  void HandleError(TQImport3* importer, const QString& text, qint64 recordNumber, bool advanced);
  static int ImporterKind(int type) { return type == itAccess2007 ? int(itAccess) : type; }

  std::unique_ptr<TQImport3> FImporter;
  int FImporterKind = -1;
  int FAction1 = 0, FAction2 = 0, FAction3 = 0, FProcessed = 0;
  std::unique_ptr<TCSVOptions> FCSVOptions;
  QStringList FColumnMap;
  TImportOptions FOptions;
  std::unique_ptr<TDataFormats> FDataFormats;
  QStringList FErrors;
  int FErrorTotal = 0;
  TImportReplacements FReplacements;
  TADOConnectionWrapper* FADOConnection = nullptr;
  QChar FFirstQuoteChar = u'"', FLastQuoteChar = u'"';
  TLogger* FLogger;
};

// The reader's encoding for an encoding index of the import ("ANSI", "UTF8", "UTF16", "UTF32",
// "OEM", "Mac").
TQImportEncoding ImportEncodingOf(int encodingIndex);
