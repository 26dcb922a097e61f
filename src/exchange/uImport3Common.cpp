/*
 * Keeps a table of what the nine import types are and can do, and moves an import's target columns
 * and source settings between memory, storage nodes and column map files. Target columns are first
 * filled from a dataset or a query, then mapped to source entries by position or by name. The maps
 * are written and read back as "column" elements, and reading matches them by name against columns
 * that already exist, so filling has to come before restoring. Bad type codes, unreadable map
 * files and failed queries raise exceptions, while missing columns and list entries give null,
 * empty or -1 results.
 */
#include "uImport3Common.h"

#include "DBACoreHost.h"
#include "StringProcs.h"
#include "ZeosColumnTypes.h"
#include "uDataFormats.h"
#include "uDataSet.h"
#include "uEnvironment.h"
#include "uODBC.h"
#include "uPropertySuite.h"
#include "uXMLStorage.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One row of the type table. The texts are plain Latin-1 literals, which the accessors convert to
// QString on each call.
struct TImportTypeInfo {
  const char* Caption;
  const char* ShortName;
  const char* Extension;
  int ImageIndex;
  TDataFileFormat Format;
};

// Rows are indexed by the type code, so their order has to follow TImportType: code 4 (itCSV)
// reads the fifth row, "csv". The codes are stored in settings, so a new type goes at the end,
// with ImportTypeCount raised. The ODBC row carries Txt merely to fill the field:
// DataFileFormatOfImportType raises before reading it, and ImportTypeOfFileName stops before that
// row.
const TImportTypeInfo kTypes[ImportTypeCount] = {
    {"Microsoft Office Excel 97 - 2003", "Microsoft Excel", "xls", 1, TDataFileFormat::Xls},
    {"Microsoft Office Excel 2007 - 2016", "Microsoft Excel 2007", "xlsx", 1, TDataFileFormat::Xlsx},
    {"Microsoft Office Access", "Microsoft Access", "mdb", 6, TDataFileFormat::Mdb},
    {"Microsoft Office Access 2007 - 2016", "Microsoft Access 2007", "accdb", 6, TDataFileFormat::Accdb},
    {"Delimiter-separated values (CSV, DSV, TSV)", "CSV", "csv", 4, TDataFileFormat::Csv},
    {"Text file (Fixed-width columns)", "Text", "txt", 4, TDataFileFormat::Txt},
    {"DBF", "DBF", "dbf", 0, TDataFileFormat::Dbf},
    {"XML", "XML", "xml", 5, TDataFileFormat::Xml},
    {"ODBC data source", "ODBC", "", 7, TDataFileFormat::Txt},
};

// Range-checks the code before indexing, so a bad code raises instead of reading outside kTypes.
// The reference stays valid for the whole run because the table is static.
const TImportTypeInfo& TypeInfo(int type) {
  CheckImportType(type);
  return kTypes[type];
}

// Membership test behind most capability functions. A code outside the known range gives false
// here rather than an exception.
bool In(int type, std::initializer_list<int> types) {
  for (int t : types)
    if (t == type) return true;
  return false;
}

// The integer of a whole text; -1 for anything else.
int IntOrMinusOne(const QString& text) {
  // toInt rejects trailing text and overflow as well as empty text, so "12x" and "" both give -1.
  // A negative number such as "-5" is returned as it is and is left for IsValidOffsetWidth to
  // reject.
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : -1;
}

// Empty text becomes a null QChar, the in-memory form of "no character" for delimiters and quotes.
// It is the counterpart of the isNull checks in StoreImportSettings.
QChar FirstChar(const QString& text) {
  return text.isEmpty() ? QChar() : text.at(0);
}

}  // namespace

void CheckImportType(int type) {
  if (type < 0 || type >= ImportTypeCount) throw Exception(QStringLiteral("Unsupported import type"));
}

QString ImportTypeCaption(int type) {
  return QString::fromLatin1(TypeInfo(type).Caption);
}
QString ImportTypeShortName(int type) {
  return QString::fromLatin1(TypeInfo(type).ShortName);
}
QString ImportTypeExtension(int type) {
  return QString::fromLatin1(TypeInfo(type).Extension);
}
int ImportTypeImageIndex(int type) {
  return TypeInfo(type).ImageIndex;
}

bool ImportTypeIsFile(int type) {
  return type != itODBC;
}
// The numbers are TImportType codes. XML (7) is in this list but not in the next one: it has a
// data source, but the user types it instead of picking it.
bool ImportTypeHasDataSources(int type) {
  return In(type, {0, 1, 2, 3, 7, 8});
}
bool ImportTypeDataSourceFromList(int type) {
  return In(type, {0, 1, 2, 3, 8});
}
bool ImportTypeMayHaveHeader(int type) {
  return In(type, {0, 1, 4, 5});
}
// DBF (6) has an encoding but no data formats, while XML (7) has data formats but no encoding, so
// this list and the one in ImportTypeHasDataFormats are not interchangeable.
bool ImportTypeHasEncoding(int type) {
  return In(type, {4, 5, 6});
}
bool ImportTypeHasDataFormats(int type) {
  return In(type, {4, 5, 7});
}
bool ImportTypeCanReadSourceColumns(int type) {
  return type != itText;
}
bool ImportTypeHasPassword(int type) {
  return In(type, {2, 3});
}
bool ImportTypeHasDelimiter(int type) {
  return type == itCSV;
}
bool ImportTypeHasConnectionString(int type) {
  return type == itODBC;
}
bool ImportTypeHasXMLDataLocation(int type) {
  return type == itXML;
}

int ImportTypeOfFileName(const QString& fileName) {
  // suffix() is the part after the last dot, so "sales.2020.csv" is looked up as "csv".
  const TDataFileFormat format = FindDataFormatByExtension(QFileInfo(fileName).suffix());
  // The loop ends before itODBC because an ODBC source has no file, although its row also holds
  // Txt. "notes.txt" therefore gives 5 (itText).
  for (int type = 0; type < itODBC; ++type)
    if (kTypes[type].Format == format) return type;
  throw Exception(QStringLiteral("Cannot convert file type to import type"));
}

TDataFileFormat DataFileFormatOfImportType(int type) {
  // This test has to come before the table lookup, which would otherwise return the Txt filler of
  // the ODBC row.
  if (type == itODBC) throw Exception(QStringLiteral("ODBC import does not require file name"));
  return TypeInfo(type).Format;
}

// --- TImportOptions

TImportOptions::TImportOptions() {
  LogFileNameTemplate = QDir(GetMyDocumentsFolder()).filePath(QStringLiteral("import.log"));
  // The effective name starts as a copy of the template. Changing the template later does not
  // change it, so whoever does so has to set both.
  EffectiveLogFileName = LogFileNameTemplate;
}

// --- TImportReplacements

TImportReplacement* TImportReplacements::Add(const QString& textToFind, const QString& replaceWith,
                                             bool ignoreCase) {
  FItems.push_back({textToFind, replaceWith, ignoreCase});
  // The pointer refers to an element inside the vector, so a later Add or Clear can invalidate it.
  // Use it at once and do not keep it.
  return &FItems.back();
}

QString TImportReplacements::Apply(const QString& value) const {
  QString result = value;
  // Order matters because each replacement sees the previous result: with "a" to "b" and then "b"
  // to "c", the value "a" ends as "c"; with the two swapped it ends as "b".
  for (const TImportReplacement& item : FItems) {
    // QString::replace with an empty search text would insert the replacement around every
    // character, so such an item is skipped.
    if (item.TextToFind.isEmpty()) continue;
    result.replace(item.TextToFind, item.ReplaceWith,
                   item.IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
  }
  return result;
}

// --- TImportTargetColumn(s)

void TImportTargetColumn::Assign(const TImportTargetColumn& source) {
  FName = source.FName;
  DataType = source.DataType;
  MapValue = source.MapValue;
  Replacements = source.Replacements;
  KeyColumn = source.KeyColumn;
  EmptyValuesAsNull = source.EmptyValuesAsNull;
  Scale = source.Scale;
}

TImportTargetColumns::TImportTargetColumns() = default;
TImportTargetColumns::~TImportTargetColumns() = default;

TImportTargetColumn* TImportTargetColumns::Add(const QString& name) {
  FItems.push_back(std::make_unique<TImportTargetColumn>(name));
  // Columns are held through unique_ptr, so this pointer stays valid while the list grows, until
  // Clear destroys the column. The list keeps ownership; callers must not delete it.
  return FItems.back().get();
}

TImportTargetColumn* TImportTargetColumns::Add(const QString& name, TFieldType dataType) {
  TImportTargetColumn* column = Add(name);
  column->DataType = dataType;
  return column;
}

TImportTargetColumn* TImportTargetColumns::Add(const QString& name, TFieldType dataType,
                                               const QString& mapValue) {
  TImportTargetColumn* column = Add(name, dataType);
  column->MapValue = mapValue;
  return column;
}

TImportTargetColumn* TImportTargetColumns::Find(const QString& name) const {
  // Two passes let an exact match win over an earlier one that differs in case: with columns "ID"
  // and "id", Find("id") returns the second, where a single case-blind pass would return the
  // first.
  for (const auto& item : FItems)
    if (item->GetName() == name) return item.get();
  for (const auto& item : FItems)
    if (item->GetName().compare(name, Qt::CaseInsensitive) == 0) return item.get();
  return nullptr;
}

void TImportTargetColumns::FillFromDataset(TDataSet* dataset, const QStringList& keyNames) {
  VG_ASSERT(dataset, "uImport3Common: no dataset to fill the target columns from");
  // Refilling discards the old columns with their map values and replacements, and column pointers
  // taken earlier become invalid. Scale stays kUnknownScale on this path.
  Clear();
  for (int i = 0; i < dataset->FieldCount(); ++i) {
    TField* field = dataset->Fields(i);
    TImportTargetColumn* column = Add(field->FieldName(), field->DataType());
    column->KeyColumn = keyNames.contains(field->FieldName(), Qt::CaseInsensitive);
  }
}

void TImportTargetColumns::FillFromSQL(const QString& selectText, const QStringList& keyNames,
                                       TEngConnection* connection) {
  VG_ASSERT(connection, "uImport3Common: no connection to read the target columns from");
  // The query runs before Clear, so if it raises, the existing columns are left as they were.
  std::unique_ptr<TEngCursor> cursor = connection->RunCursor(selectText, nullptr);
  Clear();
  for (int i = 0; i < cursor->GetColumnCount(); ++i) {
    const TEngColumn& engColumn = cursor->GetColumn(i);
    TImportTargetColumn* column = Add(engColumn.Name, engColumn.DataType);
    column->KeyColumn = keyNames.contains(engColumn.Name, Qt::CaseInsensitive);
    // A decimal's scale, where its declared type states it (ODBC engines give it as the size).
    if (engColumn.DataType == ftBCD || engColumn.DataType == ftFMTBcd) {
      int scale = 0;
      // The declared scale is preferred and may be zero or negative. Without one, Size is taken as
      // the scale, but just when a precision is reported: Precision 10 with Size 2 gives Scale 2.
      // With neither, Scale stays kUnknownScale, which differs from a real scale of 0.
      if (DeclaredDecimalScale(cursor.get(), i, scale))
        column->Scale = scale;
      else if (engColumn.Precision > 0)
        column->Scale = engColumn.Size;
    }
  }
  cursor->FinishStatement();
}

void TImportTargetColumns::Assign(const TImportTargetColumns& source) {
  // The list is emptied before the source is read, so the source has to be a different object.
  Clear();
  for (int i = 0; i < source.Count(); ++i) Add(source.Item(i)->GetName())->Assign(*source.Item(i));
}

void TImportTargetColumns::Store(TStorageItem* item) {
  WriteTargetColumns(this, item);
}
// Updates columns that are already in the list and adds none, so fill the list first.
void TImportTargetColumns::Restore(TStorageItem* item) {
  ReadTargetColumns(this, item);
}

// --- List helpers

QString GetListItemKey(const QStringList& list, int index) {
  if (index < 0 || index >= list.size()) return QString();
  const QString& entry = list.at(index);
  const qsizetype eq = entry.indexOf(u'=');
  // Testing for eq > 0 means an entry that starts with "=" counts as plain text. "3=Name" gives
  // the key "3", and "Name" is its own key. GetListItemCaption uses the same test, so the two
  // agree on what is a pair.
  return eq > 0 ? entry.left(eq) : entry;
}

QString GetListItemCaption(const QStringList& list, int index) {
  if (index < 0 || index >= list.size()) return QString();
  const QString& entry = list.at(index);
  const qsizetype eq = entry.indexOf(u'=');
  // Splits at the first "=", so "3=a=b" has the caption "a=b".
  return eq > 0 ? entry.mid(eq + 1) : entry;
}

int FindListItemByCaption(const QStringList& list, const QString& text) {
  for (int i = 0; i < list.size(); ++i)
    if (GetListItemCaption(list, i).compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool IsAnyColumnMapped(const TImportTargetColumns* columns) {
  VG_ASSERT(columns, "uImport3Common: no target columns");
  for (int i = 0; i < columns->Count(); ++i)
    if (!columns->Item(i)->MapValue.isEmpty()) return true;
  return false;
}

void AutoFillMapByIndex(TImportTargetColumns* columns, const QStringList& sourceList) {
  VG_ASSERT(columns, "uImport3Common: no target columns");
  // Relies on GetListItemKey returning empty text past the end of the list: with three entries and
  // five columns, the last two are unmapped. Earlier map values are overwritten.
  for (int i = 0; i < columns->Count(); ++i) columns->Item(i)->MapValue = GetListItemKey(sourceList, i);
}

void AutoFillMapByName(TImportTargetColumns* columns, const QStringList& sourceList) {
  VG_ASSERT(columns, "uImport3Common: no target columns");
  for (int i = 0; i < columns->Count(); ++i) {
    TImportTargetColumn* column = columns->Item(i);
    // A missing name gives index -1, which GetListItemKey turns into empty text, and that clears
    // the map value without a separate branch.
    column->MapValue = GetListItemKey(sourceList, FindListItemByCaption(sourceList, column->GetName()));
  }
}

QString FormatOffsetWidth(int offset, int width) {
  return QStringLiteral("%1;%2").arg(offset).arg(width);
}

void SplitOffsetWidth(const QString& mapValue, int& offset, int& width) {
  // Both outputs are set first, so the early return leaves -1 in each and callers can pass
  // uninitialised variables.
  offset = -1;
  width = -1;
  const qsizetype semicolon = mapValue.indexOf(u';');
  if (mapValue.isEmpty() || semicolon < 0) return;
  offset = IntOrMinusOne(mapValue.left(semicolon));
  QString rest = mapValue.mid(semicolon + 1);
  // One closing semicolon is tolerated: "10;5;" gives 10 and 5, just as "10;5" does. In "10;5;7"
  // the rest is "5;7", which is no integer, so the width becomes -1 while the offset stays 10.
  if (rest.endsWith(u';')) rest.chop(1);
  width = IntOrMinusOne(rest);
}

bool IsValidOffsetWidth(int offset, int width) {
  // Zero is accepted for both values; this rejects the -1 that SplitOffsetWidth uses for a missing
  // part.
  return offset >= 0 && width >= 0;
}

// --- Storing

void WriteTargetColumns(const TImportTargetColumns* columns, TStorageItem* node) {
  VG_ASSERT(columns && node, "uImport3Common: WriteTargetColumns needs columns and a node");
  // Elements are added without clearing the node, so the caller has to pass one that holds no
  // earlier "column" children.
  for (int i = 0; i < columns->Count(); ++i) {
    const TImportTargetColumn* column = columns->Item(i);
    TStorageItem* element = node->AddChild(QStringLiteral("column"));
    TPropertySuite* p = element->GetProperties();
    p->Add(QStringLiteral("name"), column->GetName());
    p->Add(QStringLiteral("map"), column->MapValue);
    // Written just for the non-default case; ReadTargetColumns takes true when the property is
    // absent, and the two defaults have to stay in step.
    if (!column->EmptyValuesAsNull)
      p->Add(QStringLiteral("empty_values_regard_as_null"), QStringLiteral("false"));
    if (column->Replacements.Count() > 0) {
      TStorageItem* replacements = element->AddChild(QStringLiteral("replacements"));
      for (int r = 0; r < column->Replacements.Count(); ++r) {
        const TImportReplacement& item = column->Replacements.Item(r);
        TPropertySuite* rp = replacements->AddChild(QStringLiteral("replacement"))->GetProperties();
        rp->Add(QStringLiteral("text_to_find"), item.TextToFind);
        rp->Add(QStringLiteral("replace_with"), item.ReplaceWith);
        rp->AddBool(QStringLiteral("ignore_case"), item.IgnoreCase);
      }
    }
  }
}

void ReadTargetColumns(TImportTargetColumns* columns, TStorageItem* node) {
  VG_ASSERT(columns && node, "uImport3Common: ReadTargetColumns needs columns and a node");
  for (int i = 0; i < node->GetChildCount(); ++i) {
    TStorageItem* element = node->GetChild(i);
    if (element->GetName().compare(QStringLiteral("column"), Qt::CaseInsensitive) != 0) continue;
    const TPropertySuite* p = element->GetProperties();
    // Find falls back to ignoring case, so a map saved for "ID" also applies to a column now named
    // "Id".
    TImportTargetColumn* column = columns->Find(p->GetValue(QStringLiteral("name")));
    if (!column) continue;
    column->MapValue = p->GetValue(QStringLiteral("map"));
    column->EmptyValuesAsNull = p->GetBool(QStringLiteral("empty_values_regard_as_null"), true);
    // Cleared even when the element has no "replacements" child, because that absence is how
    // WriteTargetColumns records an empty list. Without this, old replacements would survive a
    // load.
    column->Replacements.Clear();
    if (TStorageItem* replacements = element->FindChild(QStringLiteral("replacements"))) {
      for (int r = 0; r < replacements->GetChildCount(); ++r) {
        const TPropertySuite* rp = replacements->GetChild(r)->GetProperties();
        column->Replacements.Add(rp->GetValue(QStringLiteral("text_to_find")),
                                 rp->GetValue(QStringLiteral("replace_with")),
                                 rp->GetBool(QStringLiteral("ignore_case"), false));
      }
    }
  }
}

void SaveColumnMapFile(const TImportTargetColumns* columns, const QString& fileName) {
  TStorageItem root(QStringLiteral("columns"));
  WriteTargetColumns(columns, &root);
  TXMLStorer storer(fileName);
  storer.Store(&root);
}

void LoadColumnMapFile(TImportTargetColumns* columns, const QString& fileName) {
  if (!QFileInfo(fileName).isFile())
    throw EFileError(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
  // Strict: a damaged map must not restore half of its columns.
  TXMLRestorer restorer;
  restorer.SetStrict(true);
  try {
    // Parsing finishes before ReadTargetColumns touches the columns, so a file that fails to load
    // leaves the current mapping unchanged. The parser's exception is replaced by one that names
    // the file.
    restorer.LoadFromFile(fileName);
  } catch (const EInvalidXML&) {
    throw Exception(QStringLiteral("Error load columns map from ") + fileName);
  }
  if (!restorer.Root()) throw Exception(QStringLiteral("Error load columns map from ") + fileName);
  ReadTargetColumns(columns, restorer.Root());
}

void StoreImportSettings(const TImportSourceSettings& settings, const TDataFormats* formats,
                         TStorageItem* node, const TImportOptions* options) {
  VG_ASSERT(node, "uImport3Common: no settings node");
  TPropertySuite* p = node->GetProperties();
  p->SetInt(QStringLiteral("import_type"), settings.ImportType);
  p->SetValue(QStringLiteral("CSVDelimiter"),
              settings.CSVDelimiter.isNull() ? QString() : QString(settings.CSVDelimiter));
  p->SetValue(QStringLiteral("CSVQuoteChar"),
              settings.CSVQuoteChar.isNull() ? QString() : QString(settings.CSVQuoteChar));
  p->SetValue(QStringLiteral("DataSource"), settings.DataSource);
  p->SetInt(QStringLiteral("XMLDataLocation"), settings.XMLDataLocation);
  p->SetInt(QStringLiteral("TextFileEncoding"), settings.TextFileEncoding);
  p->SetValue(QStringLiteral("FileName"), settings.FileName);
  // A connection string holding a password is kept masked where it is readable, and whole only
  // scrambled, as the program keeps every remembered password.
  const QString masked = ODBCMaskConnectionString(settings.ConnectionString);
  p->SetValue(QStringLiteral("ConnectionString"), masked);
  // The second condition blanks a scrambled string left from an earlier save. If a connection with
  // a password is replaced by one without, the old value would otherwise remain, and
  // RestoreImportSettings would prefer it to the new plain string.
  if (masked != settings.ConnectionString || p->Exists(QStringLiteral("ConnectionStringScrambled")))
    p->SetValue(QStringLiteral("ConnectionStringScrambled"),
                masked != settings.ConnectionString ? ScrambleText(settings.ConnectionString) : QString());
  p->SetValue(QStringLiteral("FirstQuoteChar"),
              settings.FirstQuoteChar.isNull() ? QString() : QString(settings.FirstQuoteChar));
  p->SetValue(QStringLiteral("LastQuoteChar"),
              settings.LastQuoteChar.isNull() ? QString() : QString(settings.LastQuoteChar));
  if (formats) {
    // The node is reused between runs, so an existing child is emptied and refilled instead of a
    // second one being added beside it.
    TStorageItem* child = node->FindChild(QStringLiteral("default_data_formats"));
    if (child)
      child->Clear();
    else
      child = node->AddChild(QStringLiteral("default_data_formats"));
    const_cast<TDataFormats*>(formats)->Store(child);
  }
  if (!options) return;
  p->SetBool(QStringLiteral("RollbackOnError"), options->RollbackOnError);
  p->SetBool(QStringLiteral("PadShortRecords"), options->PadShortRecords);
  p->SetBool(QStringLiteral("RoundDecimals"), options->RoundDecimals);
}

void RestoreImportSettings(TImportSourceSettings& settings, TDataFormats* formats, TStorageItem* node,
                           TImportOptions* options) {
  VG_ASSERT(node, "uImport3Common: no settings node");
  const TPropertySuite* p = node->GetProperties();
  const int type = p->GetInt(QStringLiteral("import_type"), itCSV);
  // Checked before the first assignment, so an unknown type raises with settings, formats and
  // options all unchanged.
  CheckImportType(type);
  settings.ImportType = type;
  settings.CSVDelimiter = FirstChar(p->GetValue(QStringLiteral("CSVDelimiter"), QStringLiteral(";")));
  settings.CSVQuoteChar = FirstChar(p->GetValue(QStringLiteral("CSVQuoteChar"), QStringLiteral("\"")));
  settings.XMLDataLocation = p->GetInt(QStringLiteral("XMLDataLocation"), 0);
  settings.TextFileEncoding = p->GetInt(QStringLiteral("TextFileEncoding"), 0);
  settings.ConnectionString = p->GetValue(QStringLiteral("ConnectionString"));
  const QString scrambled = p->GetValue(QStringLiteral("ConnectionStringScrambled"));
  // The scrambled copy wins because the plain property may hold the masked form, in which the
  // password is lost.
  if (!scrambled.isEmpty()) settings.ConnectionString = UnscrambleText(scrambled);
  settings.FileName = p->GetValue(QStringLiteral("FileName"));
  settings.DataSource = p->GetValue(QStringLiteral("DataSource"));
  settings.FirstQuoteChar = FirstChar(p->GetValue(QStringLiteral("FirstQuoteChar")));
  settings.LastQuoteChar = FirstChar(p->GetValue(QStringLiteral("LastQuoteChar")));
  // Without a stored child the caller's formats keep their present values; they are not reset to
  // defaults.
  if (formats)
    if (TStorageItem* child = node->FindChild(QStringLiteral("default_data_formats")))
      formats->Restore(child);
  // Just these three options are restored; the others, such as CommitInterval and SkipCount, keep
  // what the caller set.
  if (!options) return;
  options->RollbackOnError = p->GetBool(QStringLiteral("RollbackOnError"), false);
  options->PadShortRecords = p->GetBool(QStringLiteral("PadShortRecords"), false);
  options->RoundDecimals = p->GetBool(QStringLiteral("RoundDecimals"), false);
}
