#pragma once
// What describes one data import apart from the reader of its source: the import type codes and
// what each type can do, the run options (TImportOptions), the target columns with their map
// values, key flags, data types, replacements and empty-value rule (TImportTargetColumns), the
// column elements they are stored as (column map files "*.cmf" and the wizard's settings node),
// and the small list and text helpers the frames and the runner share.
//
// The type codes are stored in the wizard's settings ("import_type") and keep their values.

#include "uDataFields.h"
#include "uException.h"
#include "uStorer.h"

#include <QString>
#include <QStringList>

#include <climits>
#include <memory>
#include <vector>

class TDataFormats;
class TEngConnection;

// --- Import types

enum TImportType : quint8 {
  itXLS = 0,
  itXLSX = 1,
  itAccess = 2,
  itAccess2007 = 3,
  itCSV = 4,
  itText = 5,
  itDBF = 6,
  itXML = 7,
  itODBC = 8,
};
inline constexpr int ImportTypeCount = 9;

// "Unsupported import type" for any code above 8.
void CheckImportType(int type);
// The wizard caption ("Delimiter-separated values (CSV, DSV, TSV)"), the short name ("CSV"), the
// file extension without dot (empty for ODBC) and the image index in the "FileTypes" images.
QString ImportTypeCaption(int type);
QString ImportTypeShortName(int type);
QString ImportTypeExtension(int type);
int ImportTypeImageIndex(int type);

// The capabilities of the types.
bool ImportTypeIsFile(int type);                // all but ODBC
bool ImportTypeHasDataSources(int type);        // sheets, tables, an XML path
bool ImportTypeDataSourceFromList(int type);    // picked from the list, not typed
bool ImportTypeMayHaveHeader(int type);         // "File contains column headers"
bool ImportTypeHasEncoding(int type);           // text encoding applies
bool ImportTypeHasDataFormats(int type);        // dates, separators, Booleans, nulls
bool ImportTypeCanReadSourceColumns(int type);  // all but fixed-width text
bool ImportTypeHasPassword(int type);           // Access
bool ImportTypeHasDelimiter(int type);          // CSV
bool ImportTypeHasConnectionString(int type);   // ODBC
bool ImportTypeHasXMLDataLocation(int type);    // XML

// The import type of a file name by its extension: xls, xlsx, mdb, accdb, csv, txt, dbf and xml.
// An unknown extension raises "Unknown file extension"; another known format "Cannot convert file
// type to import type".
int ImportTypeOfFileName(const QString& fileName);
// The data file format of a type; ODBC raises "ODBC import does not require file name".
TDataFileFormat DataFileFormatOfImportType(int type);

// --- Options of one run

class TImportOptions {
 public:
  // Rows skipped at the start of the source (one more when the source has a header row).
  int SkipCount = 0;
  // 1: rows are written as insert-or-update.
  quint8 UpdateExisting = 0;
  // Rows per transaction of the statement strategies.
  qint32 CommitInterval = 1000;
  bool ImportAll = true;
  // Rows to import when not all.
  qint32 RecordCount = 100;
  bool EmptyTarget = false;
  QString ScriptBefore;
  QString ScriptAfter;
  bool Logging = true;
  // When set, the first row that fails rolls back everything the run wrote and ends it; otherwise
  // a failing row is logged and counted and the others are written.
  bool RollbackOnError = false;
  // A delimited record with fewer fields than the file's first record takes NULL for the others;
  // otherwise it fails with its line.
  bool PadShortRecords = false;
  // A decimal with more digits after the point than its column keeps is rounded by the server;
  // otherwise the row fails naming the column.
  bool RoundDecimals = false;
  QString EffectiveLogFileName;
  QString LogFileNameTemplate;

  // The documents folder followed by "import.log" for both log file names.
  TImportOptions();
  void Assign(const TImportOptions& source) { *this = source; }
};

// --- Replacements

struct TImportReplacement {
  QString TextToFind;
  QString ReplaceWith;
  bool IgnoreCase = false;
};

class TImportReplacements {
 public:
  TImportReplacement* Add(const QString& textToFind, const QString& replaceWith, bool ignoreCase);
  int Count() const { return int(FItems.size()); }
  const TImportReplacement& Item(int index) const { return FItems.at(size_t(index)); }
  TImportReplacement& Item(int index) { return FItems.at(size_t(index)); }
  void Clear() { FItems.clear(); }
  // The value with every replacement applied in order (each on the result of the previous one).
  QString Apply(const QString& value) const;

 private:
  std::vector<TImportReplacement> FItems;
};

// --- Target columns

class TImportTargetColumn {
 public:
  explicit TImportTargetColumn(const QString& name) : FName(name) {}

  const QString& GetName() const { return FName; }
  // Which source column feeds this target: the key of a source column entry, or for fixed-width
  // text "offset;width"; empty: the column is not imported.
  QString MapValue;
  bool KeyColumn = false;
  TFieldType DataType = ftString;
  TImportReplacements Replacements;
  // An empty source value is written as NULL; off writes an empty text.
  bool EmptyValuesAsNull = true;
  // The digits after the point a decimal column keeps (negative: it rounds to tens, hundreds...);
  // kUnknownScale when the column does not say (FillFromSQL reads it from the server).
  static constexpr int kUnknownScale = INT_MIN;
  int Scale = kUnknownScale;

  void Assign(const TImportTargetColumn& source);

 private:
  QString FName;
};

class TImportTargetColumns : public IStoreRestore {
 public:
  TImportTargetColumns();
  ~TImportTargetColumns() override;

  TImportTargetColumn* Add(const QString& name);
  TImportTargetColumn* Add(const QString& name, TFieldType dataType);
  TImportTargetColumn* Add(const QString& name, TFieldType dataType, const QString& mapValue);
  // Exact name first, then ignoring case; null when absent.
  TImportTargetColumn* Find(const QString& name) const;
  int Count() const { return int(FItems.size()); }
  TImportTargetColumn* Item(int index) const { return FItems.at(size_t(index)).get(); }
  void Clear() { FItems.clear(); }

  // One column per field of the dataset, in field order, with the field's name and type; a column
  // is a key when its name is in keyNames (ignoring case).
  void FillFromDataset(TDataSet* dataset, const QStringList& keyNames);
  // The same over the columns of the SELECT's result, which is opened on the connection (no row is
  // needed: "WHERE 1 = 0" is fine). The query's error raises.
  void FillFromSQL(const QString& selectText, const QStringList& keyNames, TEngConnection* connection);
  void Assign(const TImportTargetColumns& source);

  // The column elements (WriteTargetColumns / ReadTargetColumns).
  void Store(TStorageItem* item) override;
  void Restore(TStorageItem* item) override;

 private:
  std::vector<std::unique_ptr<TImportTargetColumn>> FItems;
};

// --- Helpers on source column lists (entries are a plain text, or a key and a caption joined
// by "=")

QString GetListItemKey(const QStringList& list, int index);
QString GetListItemCaption(const QStringList& list, int index);
// The first entry whose caption equals the text ignoring case; -1 when none.
int FindListItemByCaption(const QStringList& list, const QString& text);

bool IsAnyColumnMapped(const TImportTargetColumns* columns);
// Column i gets the key of entry i; columns beyond the list get an empty map value.
void AutoFillMapByIndex(TImportTargetColumns* columns, const QStringList& sourceList);
// Each column gets the key of the entry whose caption is the column's name; no match clears it.
void AutoFillMapByName(TImportTargetColumns* columns, const QStringList& sourceList);

// Fixed-width map values: "offset;width".
QString FormatOffsetWidth(int offset, int width);
// Empty, no ";" or a part that is no integer: -1 for that value (both for the first two).
void SplitOffsetWidth(const QString& mapValue, int& offset, int& width);
bool IsValidOffsetWidth(int offset, int width);

// --- Storing

// One "column" child per target column: "name", "map", "empty_values_regard_as_null" (only when
// false) and a "replacements" child with "replacement" children.
void WriteTargetColumns(const TImportTargetColumns* columns, TStorageItem* node);
// Applies the "column" children to the columns of the same names; unknown names are skipped, and
// columns the node does not mention keep their values. Key flags and data types are not stored.
void ReadTargetColumns(TImportTargetColumns* columns, TStorageItem* node);

// Column map files: root "columns" with the column elements. A file that is no valid XML raises
// "Error load columns map from <file>".
void SaveColumnMapFile(const TImportTargetColumns* columns, const QString& fileName);
void LoadColumnMapFile(TImportTargetColumns* columns, const QString& fileName);
inline const QString sColumnMapFileFilter =
    QStringLiteral("Columns map files (*.cmf)|*.cmf|All Files (*.*)|*.*");

// The settings the wizard keeps between runs (its settings node).
struct TImportSourceSettings {
  int ImportType = itCSV;
  QChar CSVDelimiter = u';';
  QChar CSVQuoteChar = u'"';
  QString DataSource;
  int XMLDataLocation = 0;
  int TextFileEncoding = 0;
  QString FileName;
  QString ConnectionString;
  QChar FirstQuoteChar;
  QChar LastQuoteChar;
};

// Writes "import_type", "CSVDelimiter", "CSVQuoteChar", "DataSource", "XMLDataLocation",
// "TextFileEncoding", "FileName", "ConnectionString", "FirstQuoteChar", "LastQuoteChar", the
// child "default_data_formats" (when formats are given) and, when options are given, the run
// options a user would not want to set again each time: "RollbackOnError", "PadShortRecords" and
// "RoundDecimals" ("true" or "false").
// A connection string with a password is written masked ("PWD=***") and, whole, scrambled under
// "ConnectionStringScrambled".
void StoreImportSettings(const TImportSourceSettings& settings, const TDataFormats* formats,
                         TStorageItem* node, const TImportOptions* options = nullptr);
// Reads them back with their defaults; the formats (when given) from "default_data_formats" when
// the node has it; the options (when given) "RollbackOnError", "PadShortRecords" and
// "RoundDecimals", default false. An unknown import
// type raises "Unsupported import type".
void RestoreImportSettings(TImportSourceSettings& settings, TDataFormats* formats, TStorageItem* node,
                           TImportOptions* options = nullptr);
