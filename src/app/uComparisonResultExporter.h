#pragma once
// The export of comparison results: the row sets of every compared pair (source-only, target-only,
// identical and different rows) written either to one file per pair and set in a format of the
// export engine, or into one database with one table per pair and set.
//
// Names: a pair's base file and table names start as its target name made plain ("DB2INST1.ORDERS"
// and '"S"."Order/Items"' become "DB2INST1_ORDERS" and "S_Order_Items"), so the extension rule
// never swallows the table part; each set adds "_source_only", "_target_only", "_identical" or
// "_modified". File names are made safe for the file system (no separators, quotes, wildcards or
// control characters in the name), and a name that a run already used gets "_2", "_3", ...: every
// pair and set ends in a file or table of its own. Table names go to the server as quoted
// identifiers of its dialect and are cut to its identifier length.
//
// The database: a connection the caller gives (PostgreSQL or SQLite), else DatabaseFileName as a
// SQLite file (made when missing). Access databases cannot be written on this platform: such a
// file name raises a message saying so. Each table is made and filled in one transaction: a
// failure or a cancel rolls it back, so no table is left half-filled; a table of that name that
// exists already is an error naming it (nothing of the user's is dropped or overwritten).
//
// Failures: every error raises, naming the file or table; a file is written aside and put in
// place only when complete (the export engine's contract). Values arrive exactly: decimals and
// date-times as their texts, bytes as bytes.
//
// Threads: the GUI thread (or the console's main thread); OnProgress fires on it.
//
// Usage:
//   TComparisonResultExporter exporter(&storageMap);
//   for (pair : pairs) exporter.AddPair(pair);
//   exporter.SetDefaultDirectory("/home/me/Documents");
//   exporter.ExportAll(int(TDataExportType::CSV));   // ORDERS_source_only.csv, ORDERS_modified.csv

#include "uDifferencesStorage.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDataComparisonPair;
class TDataSet;
class TEngConnection;
class TExportEngine;
class TPairToDifferencesStorageMap;

// The encoding names of the per-pair grid, in the order of the export's text file encodings.
const QStringList& ComparisonResultEncodingNames();

// A pair's target name as a plain base name: identifier quotes dropped, the parts joined by "_".
QString PlainPairBaseName(const QString& qualifiedName);

// One pair's export settings.
class TPairExportItem {
 public:
  explicit TPairExportItem(TDataComparisonPair* pair);

  TDataComparisonPair* GetPair() const { return FPair; }
  QString GetName() const;

  // A bare name (relative to the default directory) or a full path.
  QString FileName;
  // The base name of the pair's tables.
  QString TableName;
  // Index into ComparisonResultEncodingNames.
  int TextEncoding = 0;
  bool Excluded = false;

 private:
  TDataComparisonPair* FPair;
};

// The row sets in export order with their flag, progress index and name suffix.
struct TComparisonResultSet {
  TDifferencesSetKind Kind;
  int Flag;
  int ProgressIndex;
  const char* Suffix;
};
extern const TComparisonResultSet kComparisonResultSets[4];

class TComparisonResultExporter {
 public:
  // (set progress index, var cancel, total, position, item)
  using TProgressEvent =
      std::function<void(int setIndex, bool& cancel, int total, int position, TPairExportItem* item)>;

  // The map is not owned and must outlive the exporter.
  explicit TComparisonResultExporter(TPairToDifferencesStorageMap* storageMap);
  ~TComparisonResultExporter();
  TComparisonResultExporter(const TComparisonResultExporter&) = delete;
  TComparisonResultExporter& operator=(const TComparisonResultExporter&) = delete;

  TPairExportItem* AddPair(TDataComparisonPair* pair);
  int GetCount() const { return int(FItems.size()); }
  TPairExportItem* GetItem(int index) const { return FItems.at(size_t(index)).get(); }
  const std::vector<std::unique_ptr<TPairExportItem>>& Items() const { return FItems; }

  TExportEngine* GetExportEngine() const { return FExportEngine.get(); }
  TPairToDifferencesStorageMap* GetStorageMap() const { return FStorageMap; }

  QString DefaultDirectory;
  QString DatabaseFileName;
  // Row-set flags: 1 source only, 2 target only, 4 different, 8 identical.
  int Sets = 7;
  TProgressEvent OnProgress;

  // The database of a database export instead of DatabaseFileName; not owned, connected. Null
  // again: DatabaseFileName.
  void SetDatabaseConnection(TEngConnection* connection) { FDatabaseConnection = connection; }
  TEngConnection* GetDatabaseConnection() const { return FDatabaseConnection; }

  bool IsCancelled() const { return FCancelled; }
  TPairExportItem* GetCurrentItem() const { return FCurrentItem; }
  int GetCurrentSet() const { return FCurrentSet; }
  int GetCurrentTotal() const { return FCurrentTotal; }
  // What the last run wrote: the files, or the tables (as named in the database), in order.
  const QStringList& GetWrittenFiles() const { return FWrittenFiles; }
  const QStringList& GetWrittenTables() const { return FWrittenTables; }
  // The warnings of the last run's files (TExportEngine::Warnings: a value a file holds only in
  // part), in the order the files were written.
  const QStringList& GetWarnings() const { return FWarnings; }

  // Every item that is not excluded, in order; stops after a cancel.
  void ExportAll(int exportType);
  void ExportItem(TPairExportItem* item, int exportType);
  void ExportSet(TPairExportItem* item, TDataRepository* rows, int exportType, const QString& suffix);
  void ReportProgress(int setIndex, TPairExportItem* item, int total, int position);

  // The file a set of the item goes to ("<dir>/<name>_<suffix>.<ext>"), before the run makes it
  // unique.
  QString SetFileName(const TPairExportItem* item, const QString& suffix) const;

 private:
  class TDatabaseWriter;
  void ExportSetToFile(TPairExportItem* item, TDataSet* rows, const QStringList& fields, int exportType,
                       const QString& suffix);
  void ExportSetToDatabase(TPairExportItem* item, TDataSet* rows, const QStringList& fields,
                           const QString& suffix);
  TDatabaseWriter* Database();

  std::unique_ptr<TExportEngine> FExportEngine;
  std::vector<std::unique_ptr<TPairExportItem>> FItems;
  TPairToDifferencesStorageMap* FStorageMap;
  TEngConnection* FDatabaseConnection = nullptr;
  std::unique_ptr<TDatabaseWriter> FDatabase;
  bool FCancelled = false;
  TPairExportItem* FCurrentItem = nullptr;
  int FCurrentSet = 0;
  int FCurrentTotal = 0;
  QSet<QString> FUsedFiles;
  QStringList FWrittenFiles;
  QStringList FWrittenTables;
  QStringList FWarnings;
};
