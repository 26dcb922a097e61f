/*
 * Maps export types to file formats, names and picture numbers, and holds the option objects
 * behind an export along with their saving and loading. Each option class copies itself through
 * Assign and goes to and from a storage node through Store and Restore, using small pair helpers
 * that leave default values out. Container classes give every part its own named child node and
 * walk the same part list in both directions. Strip styles can also travel through INI files,
 * where each style becomes one section. Because defaults are not written, Store and Restore must
 * agree on every name and default value.
 */
#include "uExport4Common.h"

#include "StringProcs.h"
#include "uDebug.h"
#include "uException.h"
#include "uUnicode.h"

#include <array>

namespace {

// Indexed by the numeric value of TDataExportType, so the order here must follow that enum and the
// name table in GetExportTypeName. Position 7, for instance, holds Pdf here and "PDF" there. An
// entry left out would not stop the build, since std::array fills the tail with zero values.
constexpr std::array<TDataFileFormat, DataExportTypeCount> kExportFileFormats = {
    TDataFileFormat::Xls,  TDataFileFormat::Xlsx, TDataFileFormat::Mdb,  TDataFileFormat::Doc,
    TDataFileFormat::Docx, TDataFileFormat::Rtf,  TDataFileFormat::Html, TDataFileFormat::Pdf,
    TDataFileFormat::Txt,  TDataFileFormat::Csv,  TDataFileFormat::Dif,  TDataFileFormat::Slk,
    TDataFileFormat::Tex,  TDataFileFormat::Xml,  TDataFileFormat::Dbf,  TDataFileFormat::Ods,
    TDataFileFormat::Odt,  TDataFileFormat::Json};

// The position of a name is the THTMLTemplate value: Store indexes this list with the enum and
// Restore casts the found index back. Reordering the list would therefore change which template a
// saved name selects.
const QStringList& HTMLTemplateNames() {
  static const QStringList names = {"Custom",   "BW",    "Classic", "ColorFul", "Gray",
                                    "MS_Money", "Murky", "Olive",   "Plain",    "Simple"};
  return names;
}

// The position of a name is its bit number in the font style flags, so "bold" stands for 1,
// "italic" for 2, "underline" for 4 and "strikeout" for 8. TStyle stores and restores through this
// order.
const QStringList& FontStyleNames() {
  static const QStringList names = {"bold", "italic", "underline", "strikeout"};
  return names;
}

// The pairs of one node, written only when they differ from the defaults.
class TPairWriter {
 public:
  // Keeps a bare pointer to the property suite of the item, so the item must outlive the writer.
  explicit TPairWriter(TStorageItem* item) : FProperties(item->GetProperties()) {}
  void Bool(const char* name, bool value, bool defaultValue) {
    if (value != defaultValue) FProperties->SetBool(QString::fromLatin1(name), value);
  }
  void Int(const char* name, int value, int defaultValue) {
    if (value != defaultValue) FProperties->SetInt(QString::fromLatin1(name), value);
  }
  void Text(const char* name, const QString& value, const QString& defaultValue) {
    if (value != defaultValue) FProperties->SetValue(QString::fromLatin1(name), value);
  }
  // An empty list leaves no pair behind. The matching reader turns a missing pair back into an
  // empty list, so nothing is lost.
  void List(const char* name, const QStringList& value) {
    if (!value.isEmpty()) FProperties->SetValue(QString::fromLatin1(name), GetCommaText(value));
  }

 private:
  TPropertySuite* FProperties;
};

class TPairReader {
 public:
  // Borrows the suite just as the writer does. Each getter takes the default that the writer used
  // for leaving the pair out.
  explicit TPairReader(const TStorageItem* item) : FProperties(item->GetProperties()) {}
  bool Bool(const char* name, bool defaultValue) const {
    return FProperties->GetBool(QString::fromLatin1(name), defaultValue);
  }
  int Int(const char* name, int defaultValue) const {
    return FProperties->GetInt(QString::fromLatin1(name), defaultValue);
  }
  QString Text(const char* name, const QString& defaultValue) const {
    return FProperties->GetValue(QString::fromLatin1(name), defaultValue);
  }
  QStringList List(const char* name) const {
    // Looks the pair up itself, because a missing pair has to give an empty list without any text
    // being parsed.
    const TStorageItemProperty* property = FProperties->Find(QString::fromLatin1(name));
    return property ? ParseCommaText(property->GetValue()) : QStringList();
  }
  // The index of the name (ignoring case) in names, or the default for a missing or unknown name.
  int Choice(const char* name, const QStringList& names, int defaultValue) const {
    // Callers cast the returned index straight to an enum, so names must be listed in enum order
    // starting at 0. With {"number", "all"}, a stored "ALL" gives 1, while a stored "some" gives
    // the caller's default.
    const TStorageItemProperty* property = FProperties->Find(QString::fromLatin1(name));
    if (!property) return defaultValue;
    for (int i = 0; i < names.size(); ++i)
      if (names[i].compare(property->GetValue(), Qt::CaseInsensitive) == 0) return i;
    return defaultValue;
  }

 private:
  const TPropertySuite* FProperties;
};

// Stores the object into a new child of item, kept only when it holds something.
void StoreChild(TStorageItem* item, const QString& name, IStoreRestore* object) {
  // The object writes into a detached node first, because whether it has anything to say is known
  // only after Store has run. An object whose values are all defaults then leaves no empty child
  // in item.
  TStorageItem scratch(name);
  object->Store(&scratch);
  if (scratch.IsEmpty() && scratch.GetProperties()->GetCount() == 0) return;
  item->AddChild(name)->Assign(&scratch);
}

// Restores the object from the child of that name, or from an empty node (its defaults).
void RestoreChild(TStorageItem* item, const QString& name, IStoreRestore* object) {
  if (TStorageItem* child = item->FindChild(name)) {
    object->Restore(child);
  } else {
    // Restoring from an empty node makes every getter fall back to its default. Skipping the call
    // instead would leave the values the object held before, mixed with the newly loaded ones.
    TStorageItem empty(name);
    object->Restore(&empty);
  }
}

QString EncodingStoredName(TVGTextFileEncoding encoding) {
  return GetEncodingName(encoding);
}

// Built once, on first use, by asking for the name of each encoding from teAnsi to teMAC. Restore
// casts the index found here to the enum, which works only while teAnsi is 0 and the values in
// between have no gaps. An encoding placed after teMAC would be stored by name but not recognised
// on reading.
const QStringList& EncodingNames() {
  static const QStringList names = [] {
    QStringList list;
    for (int e = teAnsi; e <= teMAC; ++e) list << GetEncodingName(TVGTextFileEncoding(e));
    return list;
  }();
  return names;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Conversions

TDataExportType FileFormatToExportType(TDataFileFormat format) {
  // Searches the table backwards from format to position, and the position is the export type.
  // Json, the last of the 18 entries, gives 17. A format that is not in the table cannot be
  // exported and ends in the exception.
  for (int i = 0; i < DataExportTypeCount; ++i)
    if (kExportFileFormats[size_t(i)] == format) return TDataExportType(i);
  throw Exception(QStringLiteral("Cannot convert file type to export type"));
}

// Goes through the data format, so an extension whose format has no export type raises the same
// exception as FileFormatToExportType.
TDataExportType ExtensionToExportType(const QString& extension) {
  return FileFormatToExportType(FindDataFormatByExtension(extension));
}

TDataFileFormat ExportTypeToFileFormat(TDataExportType type) {
  // There is no range check, so type must be a real enumerator below DataExportTypeCount.
  return kExportFileFormats[size_t(type)];
}

QString GetExportTypeName(TDataExportType type) {
  // Follows the same order as kExportFileFormats. A name left out would leave a null pointer at
  // the end of the array, so a new export type needs an entry in both tables.
  static const std::array<const char*, DataExportTypeCount> names = {"Microsoft Excel",
                                                                     "Microsoft Excel 2007",
                                                                     "Microsoft Access",
                                                                     "Microsoft Word",
                                                                     "Microsoft Word 2007",
                                                                     "RTF",
                                                                     "HTML",
                                                                     "PDF",
                                                                     "Text",
                                                                     "CSV",
                                                                     "DIF",
                                                                     "SYLK",
                                                                     "LaTeX",
                                                                     "XML",
                                                                     "DBF",
                                                                     "OpenDocument Spreadsheet",
                                                                     "OpenDocument Text",
                                                                     "JSON"};
  return QString::fromLatin1(names[size_t(type)]);
}

int GetExportTypeImageIndex(TDataExportType type) {
  // Related types share a picture, such as both Excel versions or Word with RTF. DIF, SYLK, DBF,
  // JSON and the two OpenDocument types have no case of their own and get 0, as would a newly
  // added type.
  switch (type) {
    case TDataExportType::Excel:
    case TDataExportType::Excel2007:
      return 1;
    case TDataExportType::Access:
      return 6;
    case TDataExportType::Word:
    case TDataExportType::Word2007:
    case TDataExportType::RTF:
      return 8;
    case TDataExportType::HTML:
      return 2;
    case TDataExportType::PDF:
      return 3;
    case TDataExportType::Text:
    case TDataExportType::CSV:
      return 4;
    case TDataExportType::LaTeX:
      return 9;
    case TDataExportType::XML:
      return 5;
    default:
      return 0;
  }
}

int EncodingToExportPackEncoding(TVGTextFileEncoding encoding) {
  // Each encoding is mapped explicitly, so the result does not depend on the numeric order of
  // TVGTextFileEncoding. There is no default case, which lets compilers that check enum switches
  // point out a new encoding that has no number yet.
  switch (encoding) {
    case teAnsi:
      return 0;
    case teOEM:
      return 1;
    case teMAC:
      return 2;
    case teUTF8:
      return 3;
    case teUTF16:
      return 4;
    case teUTF32:
      return 5;
  }
  // Reached only by a value outside the listed encodings, which is then treated like teAnsi.
  return 0;
}

// The accepted types are listed, so a new type counts as non-text until it is added. RTF and LaTeX
// are not counted as text here.
bool IsTextExportType(TDataExportType type) {
  using T = TDataExportType;
  return type == T::HTML || type == T::Text || type == T::CSV || type == T::DIF || type == T::SYLK ||
         type == T::XML || type == T::JSON;
}

// A list of accepted types, so a new type has no column widths until it is named here. HTML has
// alignment but no widths, while the two Excel types have widths but no alignment.
bool ExportTypeHasColumnWidths(TDataExportType type) {
  using T = TDataExportType;
  return type == T::Excel || type == T::Excel2007 || type == T::RTF || type == T::PDF || type == T::Text;
}

bool ExportTypeHasColumnAlignment(TDataExportType type) {
  using T = TDataExportType;
  return type == T::RTF || type == T::HTML || type == T::PDF || type == T::Text;
}

// This and the next two tests list the types that are left out, so a new export type passes all
// three unless it is added to them.
bool ExportTypeHasOptionsPage(TDataExportType type) {
  using T = TDataExportType;
  return !(type == T::Access || type == T::DIF || type == T::SYLK || type == T::XML || type == T::DBF ||
           type == T::JSON);
}

// Access passes this test although it has no options page, so the two answers cannot be derived
// from each other.
bool ExportTypeHasHeaderFooter(TDataExportType type) {
  using T = TDataExportType;
  return !(type == T::DIF || type == T::SYLK || type == T::XML || type == T::DBF || type == T::JSON);
}

// Differs from ExportTypeHasOptionsPage in two types: XML has additional options but no options
// page, and LaTeX has the page but no additional options.
bool ExportTypeHasAdditionalOptions(TDataExportType type) {
  using T = TDataExportType;
  return !(type == T::Access || type == T::DIF || type == T::SYLK || type == T::LaTeX || type == T::DBF ||
           type == T::JSON);
}

// Appends without clearing, as the other Fill functions do, so a second call on the same list
// doubles the entries. The names are the border style keywords of the SpreadsheetML format and
// must keep this exact spelling; they are not texts to translate.
void FillXlsxBorderStyleNames(QStringList* list) {
  VG_ASSERT(list, "uExport4Common: list must be assigned");
  *list << "thin"
        << "medium"
        << "dashed"
        << "dotted"
        << "thick"
        << "double"
        << "hair"
        << "mediumDashed"
        << "dashDot"
        << "mediumDashDot"
        << "dashDotDot"
        << "mediumDashDotDot"
        << "slantDashDot";
}

// These are WordprocessingML border keywords, which differ from the spreadsheet ones: "dotDash"
// here corresponds to "dashDot" there. The two lists cannot be exchanged.
void FillDocxBorderStyleNames(QStringList* list) {
  VG_ASSERT(list, "uExport4Common: list must be assigned");
  *list << "single"
        << "thick"
        << "double"
        << "dotted"
        << "dashed"
        << "dotDash"
        << "dotDotDash"
        << "triple"
        << "thinThickSmallGap"
        << "thickThinSmallGap"
        << "thinThickThinSmallGap"
        << "thinThickMediumGap"
        << "thickThinMediumGap"
        << "thinThickThinMediumGap"
        << "thinThickLargeGap"
        << "thickThinLargeGap"
        << "thinThickThinLargeGap"
        << "wave"
        << "doubleWave"
        << "dashSmallGap"
        << "dashDotStroked"
        << "threeDEmboss"
        << "threeDEngrave"
        << "outset";
}

void FillXLSPatternNumbers(QStringList* list) {
  VG_ASSERT(list, "uExport4Common: list must be assigned");
  // Both ends are included, which gives 19 entries from "0" to "18". The text of an entry equals
  // its position if the list was empty before.
  for (int i = 0; i <= 18; ++i) *list << QString::number(i);
}

void FillXLSBorderStyleNumbers(QStringList* list) {
  VG_ASSERT(list, "uExport4Common: list must be assigned");
  // Gives 14 entries, "0" to "13", since the upper end is included.
  for (int i = 0; i <= 13; ++i) *list << QString::number(i);
}

void FillHTMLTemplateNames(QStringList* list) {
  VG_ASSERT(list, "uExport4Common: list must be assigned");
  *list << HTMLTemplateNames();
}

void FillXMLEncodings(QStringList* list) {
  VG_ASSERT(list, "uExport4Common: list must be assigned");
  *list << QStringLiteral("iso-8859-1");
  // Adds nine code pages, "windows-1250" to "windows-1258", after the ISO entry, so an empty list
  // ends up with ten names.
  for (int page = 1250; page <= 1258; ++page) *list << QStringLiteral("windows-%1").arg(page);
}

void FillPDFPageUnits(QStringList* list) {
  VG_ASSERT(list, "uExport4Common: list must be assigned");
  *list << QStringLiteral("Inches") << QStringLiteral("Millimeters") << QStringLiteral("Dots");
}

void FillPDFOrientations(QStringList* list) {
  VG_ASSERT(list, "uExport4Common: list must be assigned");
  *list << QStringLiteral("Portrait") << QStringLiteral("Landscape");
}

// Turns the numeric alignment into the word that AddField writes into its pairs. Zero and any
// unknown number become "Left".
QString AlignmentToText(int alignment) {
  switch (alignment) {
    case 1:
      return QStringLiteral("Right");
    case 2:
      return QStringLiteral("Center");
    default:
      return QStringLiteral("Left");
  }
}

// ---------------------------------------------------------------------------------------------------
// TExportOptions

TExportOptions::TExportOptions(QObject* parent) : TPersistent(parent) {}

// The defaults come from a freshly constructed object and are copied by Assign. A field missing
// from Assign would therefore keep its old value here too.
void TExportOptions::SetDefaults() {
  const TExportOptions defaults;
  Assign(&defaults);
}

void TExportOptions::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<TExportOptions>(source);
  // When the source is not a TExportOptions, the base class decides what to do with it and no
  // field here is touched. The other Assign methods follow the same pattern.
  if (!other) return TPersistent::Assign(source);
  ShowFile = other->ShowFile;
  PrintFile = other->PrintFile;
  GoToFirstRecord = other->GoToFirstRecord;
  ExportEmpty = other->ExportEmpty;
  SkipRecCount = other->SkipRecCount;
  ExportRecCount = other->ExportRecCount;
  ExportMode = other->ExportMode;
  AllowCaptions = other->AllowCaptions;
  TextFileEncoding = other->TextFileEncoding;
  DatabaseFileName = other->DatabaseFileName;
}

// Writes only what differs from the default given as the last argument. Changing a default here
// without changing it in Restore would make an omitted value come back as something else, and
// changing it in both alters the meaning of settings already saved.
void TExportOptions::Store(TStorageItem* item) {
  TPairWriter w(item);
  w.Bool("show_file", ShowFile, false);
  w.Bool("print_file", PrintFile, false);
  w.Bool("go_to_first_record", GoToFirstRecord, false);
  w.Bool("export_empty", ExportEmpty, true);
  w.Int("skip_rec_count", SkipRecCount, 0);
  w.Int("export_rec_count", ExportRecCount, 100);
  // Modes and encodings are stored as words instead of numbers, so saved settings stay readable
  // and do not carry the enum values.
  w.Text("export_mode", ExportMode == exmNumber ? "number" : "all", "all");
  w.Bool("allow_captions", AllowCaptions, true);
  w.Text("text_file_encoding", EncodingStoredName(TextFileEncoding), EncodingStoredName(teAnsi));
  w.Text("database_file_name", DatabaseFileName, QString());
}

void TExportOptions::Restore(TStorageItem* item) {
  const TPairReader r(item);
  ShowFile = r.Bool("show_file", false);
  PrintFile = r.Bool("print_file", false);
  GoToFirstRecord = r.Bool("go_to_first_record", false);
  ExportEmpty = r.Bool("export_empty", true);
  SkipRecCount = r.Int("skip_rec_count", 0);
  ExportRecCount = r.Int("export_rec_count", 100);
  // The list order mirrors TExportMode: "number" must sit at the value of exmNumber and "all" at
  // that of exmAll, because the found index is cast directly.
  ExportMode = TExportMode(r.Choice("export_mode", {"number", "all"}, exmAll));
  AllowCaptions = r.Bool("allow_captions", true);
  // An encoding name that is not in the list falls back to teAnsi, the same value that Store
  // leaves out.
  TextFileEncoding = TVGTextFileEncoding(r.Choice("text_file_encoding", EncodingNames(), teAnsi));
  DatabaseFileName = r.Text("database_file_name", QString());
}

// ---------------------------------------------------------------------------------------------------
// TMDBOptions, TTXTOptions, THTMLExportOptions

TMDBOptions::TMDBOptions(QObject* parent) : TPersistent(parent) {}

void TMDBOptions::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<TMDBOptions>(source);
  if (!other) return TPersistent::Assign(source);
  EmptyTargetTable = other->EmptyTargetTable;
  AutoCreateTable = other->AutoCreateTable;
  TableName = other->TableName;
}

// AutoCreateTable is on by default, so a pair for it appears only when it has been switched off.
// An emptied table name differs from the default and is passed on for writing.
void TMDBOptions::Store(TStorageItem* item) {
  TPairWriter w(item);
  w.Bool("empty_target_table", EmptyTargetTable, false);
  w.Bool("auto_create_table", AutoCreateTable, true);
  w.Text("table_name", TableName, QStringLiteral("EXPORT_TABLE"));
}

void TMDBOptions::Restore(TStorageItem* item) {
  const TPairReader r(item);
  EmptyTargetTable = r.Bool("empty_target_table", false);
  AutoCreateTable = r.Bool("auto_create_table", true);
  TableName = r.Text("table_name", QStringLiteral("EXPORT_TABLE"));
}

TTXTOptions::TTXTOptions(QObject* parent) : TPersistent(parent) {}

void TTXTOptions::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<TTXTOptions>(source);
  if (!other) return TPersistent::Assign(source);
  AutoCalcColumnWidth = other->AutoCalcColumnWidth;
  ColumnSpacing = other->ColumnSpacing;
}

// A node without pairs means automatic widths and a spacing of 1, and Restore reads it back that
// way.
void TTXTOptions::Store(TStorageItem* item) {
  TPairWriter w(item);
  w.Bool("auto_calc_column_width", AutoCalcColumnWidth, true);
  w.Int("column_spacing", ColumnSpacing, 1);
}

void TTXTOptions::Restore(TStorageItem* item) {
  const TPairReader r(item);
  AutoCalcColumnWidth = r.Bool("auto_calc_column_width", true);
  ColumnSpacing = r.Int("column_spacing", 1);
}

THTMLExportOptions::THTMLExportOptions(QObject* parent) : TPersistent(parent) {}

void THTMLExportOptions::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<THTMLExportOptions>(source);
  if (!other) return TPersistent::Assign(source);
  Template = other->Template;
  Title = other->Title;
  CSSUsingType = other->CSSUsingType;
  CSSFileName = other->CSSFileName;
  OverwriteCSSFile = other->OverwriteCSSFile;
  UseMultiFile = other->UseMultiFile;
  MaxRecords = other->MaxRecords;
  GenerateIndex = other->GenerateIndex;
}

void THTMLExportOptions::Store(TStorageItem* item) {
  TPairWriter w(item);
  // Template is used directly as an index, so it must be one of the ten template values. The
  // comparison is between names, and "Classic" is left out as the default.
  w.Text("template", HTMLTemplateNames()[Template], HTMLTemplateNames()[htClassic]);
  w.Text("title", Title, QStringLiteral("Export Data"));
  w.Text("css_using_type", CSSUsingType == usExternal ? "external" : "internal", "internal");
  w.Text("css_file_name", CSSFileName, QStringLiteral("Export.css"));
  w.Bool("overwrite_css_file", OverwriteCSSFile, true);
  w.Bool("use_multi_file", UseMultiFile, false);
  w.Int("max_records", MaxRecords, 0);
  w.Bool("generate_index", GenerateIndex, false);
}

void THTMLExportOptions::Restore(TStorageItem* item) {
  const TPairReader r(item);
  Template = THTMLTemplate(r.Choice("template", HTMLTemplateNames(), htClassic));
  Title = r.Text("title", QStringLiteral("Export Data"));
  // The order must match TCSSUsingType, with "internal" at the value of usInternal. Any other
  // stored word gives usInternal.
  CSSUsingType = TCSSUsingType(r.Choice("css_using_type", {"internal", "external"}, usInternal));
  CSSFileName = r.Text("css_file_name", QStringLiteral("Export.css"));
  OverwriteCSSFile = r.Bool("overwrite_css_file", true);
  UseMultiFile = r.Bool("use_multi_file", false);
  MaxRecords = r.Int("max_records", 0);
  GenerateIndex = r.Bool("generate_index", false);
}

// ---------------------------------------------------------------------------------------------------
// THeaderFooterOptions, TExportFieldOptions

THeaderFooterOptions::THeaderFooterOptions(QObject* parent) : TPersistent(parent) {}

void THeaderFooterOptions::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<THeaderFooterOptions>(source);
  if (!other) return TPersistent::Assign(source);
  Header = other->Header;
  Footer = other->Footer;
}

// The texts are stored as lists of lines, each packed into one comma text value. With both lists
// empty the node gets no pairs, so a container can drop it.
void THeaderFooterOptions::Store(TStorageItem* item) {
  TPairWriter w(item);
  w.List("header", Header);
  w.List("footer", Footer);
}

void THeaderFooterOptions::Restore(TStorageItem* item) {
  const TPairReader r(item);
  Header = r.List("header");
  Footer = r.List("footer");
}

bool THeaderFooterOptions::IsEmpty() const {
  // Joining the lines without a separator makes a list of blank lines count as empty: {"", ""}
  // joins to an empty string. A line holding just a space does count as content.
  return Header.join(QString()).isEmpty() && Footer.join(QString()).isEmpty();
}

TExportFieldOptions::TExportFieldOptions(QObject* parent) : TPersistent(parent) {}

void TExportFieldOptions::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<TExportFieldOptions>(source);
  if (!other) return TPersistent::Assign(source);
  Fields = other->Fields;
  Captions = other->Captions;
  Alignments = other->Alignments;
  Widths = other->Widths;
}

// The four lists are stored separately. Captions, alignments and widths hold name=value entries,
// so they are matched to a field by name and not by position.
void TExportFieldOptions::Store(TStorageItem* item) {
  TPairWriter w(item);
  w.List("fields", Fields);
  w.List("captions", Captions);
  w.List("alignments", Alignments);
  w.List("widths", Widths);
}

void TExportFieldOptions::Restore(TStorageItem* item) {
  const TPairReader r(item);
  Fields = r.List("fields");
  Captions = r.List("captions");
  Alignments = r.List("alignments");
  Widths = r.List("widths");
}

void TExportFieldOptions::Clear() {
  Fields.clear();
  Captions.clear();
  Alignments.clear();
  Widths.clear();
}

namespace {
// Sets name=value in a list of pairs, replacing the name's pair when there is one.
void SetPairValue(QStringList& pairs, const QString& name, const QString& value) {
  // The equals sign belongs to the prefix, so setting "ID" does not hit the pair "ID2=...". Case
  // is ignored in the comparison, and a replaced pair takes the spelling of the new name.
  const QString prefix = name + u'=';
  for (QString& pair : pairs)
    if (pair.startsWith(prefix, Qt::CaseInsensitive)) {
      pair = prefix + value;
      // Stops at the first match and keeps that pair's place in the list.
      return;
    }
  pairs << prefix + value;
}
}  // namespace

// Adding "Price" with caption "Cost", alignment 1 and width 12 appends "Price" to Fields and the
// pairs "Price=Cost", "Price=12" and "Price=Right" to the other lists. For a name already present
// the pairs are replaced, while Fields receives the name again.
void TExportFieldOptions::AddField(const QString& name, const QString& caption, int alignment, int width) {
  Fields << name;
  SetPairValue(Captions, name, caption);
  SetPairValue(Widths, name, QString::number(width));
  SetPairValue(Alignments, name, AlignmentToText(alignment));
}

// ---------------------------------------------------------------------------------------------------
// TStyle, TStripStyles, TBorder

TStyle::TStyle(QObject* parent) : TPersistent(parent) {}

void TStyle::SetDefaults() {
  // As in TExportOptions, a new object supplies the defaults. They should equal the ones named in
  // Store, or a style that was reset would write pairs.
  const TStyle defaults;
  Assign(&defaults);
}

void TStyle::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<TStyle>(source);
  if (!other) return TPersistent::Assign(source);
  FontName = other->FontName;
  FontSize = other->FontSize;
  FontStyle = other->FontStyle;
  FontColor = other->FontColor;
  Alignment = other->Alignment;
  AllowBackground = other->AllowBackground;
  BackgroundColor = other->BackgroundColor;
}

// Compares the same seven fields that Assign copies. A new field has to be added to both, and to
// Store and Restore as well.
bool TStyle::operator==(const TStyle& other) const {
  return FontName == other.FontName && FontSize == other.FontSize && FontStyle == other.FontStyle &&
         FontColor == other.FontColor && Alignment == other.Alignment &&
         AllowBackground == other.AllowBackground && BackgroundColor == other.BackgroundColor;
}

void TStyle::Store(TStorageItem* item) {
  TPairWriter w(item);
  w.Text("font_name", FontName, QStringLiteral("Calibri"));
  w.Int("font_size", FontSize, 11);
  QStringList styles;
  // Turns the flags into words by testing one bit per name. Bold with underline is 1 + 4 = 5,
  // which sets bits 0 and 2 and gives "bold,underline". With no flag set the text is empty, equals
  // the default and is not written.
  for (int bit = 0; bit < FontStyleNames().size(); ++bit)
    if (FontStyle.testFlag(TFontStyle(1 << bit))) styles << FontStyleNames()[bit];
  w.Text("font_style", styles.join(u','), QString());
  w.Int("font_color", FontColor, 0);
  w.Int("alignment", Alignment, 0);
  w.Bool("allow_background", AllowBackground, false);
  w.Int("background_color", BackgroundColor, 0xFFFFFF);
}

void TStyle::Restore(TStorageItem* item) {
  const TPairReader r(item);
  FontName = r.Text("font_name", QStringLiteral("Calibri"));
  FontSize = r.Int("font_size", 11);
  // The flags are cleared first because the loop only adds bits; styles from an earlier state
  // would otherwise survive.
  FontStyle = {};
  for (const QString& name : r.Text("font_style", QString()).split(u',', Qt::SkipEmptyParts)) {
    // Names are trimmed and lowered before the lookup, so "Bold, Italic" is understood too. An
    // unknown name gives -1 and is skipped, since shifting by it would be undefined.
    const qsizetype bit = FontStyleNames().indexOf(name.trimmed().toLower());
    if (bit >= 0) FontStyle |= TFontStyle(1 << bit);
  }
  FontColor = r.Int("font_color", 0);
  Alignment = r.Int("alignment", 0);
  AllowBackground = r.Bool("allow_background", false);
  BackgroundColor = r.Int("background_color", 0xFFFFFF);
}

TStripStyles::TStripStyles(QObject* parent) : TPersistent(parent) {}

TStripStyles::~TStripStyles() = default;

// The list owns the new style. The returned pointer stays valid while other styles are added or
// moved, because only the owning pointers shift, but it dies with Delete, Clear, Assign or
// Restore.
TStyle* TStripStyles::Add() {
  FStyles.push_back(std::make_unique<TStyle>());
  return FStyles.back().get();
}

// The single bounds check of the class, on which Delete and Move rely. It throws for a negative
// index and for one equal to the count.
TStyle* TStripStyles::GetStyle(int index) const {
  if (index < 0 || index >= GetCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FStyles[size_t(index)].get();
}

void TStripStyles::Delete(int index) {
  // Called only for its bounds check, which throws before erase could receive an invalid position.
  GetStyle(index);
  FStyles.erase(FStyles.begin() + index);
}

void TStripStyles::Move(int from, int to) {
  // Both positions are checked before anything changes, so a bad index leaves the list as it was.
  GetStyle(from);
  GetStyle(to);
  auto style = std::move(FStyles[size_t(from)]);
  FStyles.erase(FStyles.begin() + from);
  // The target counts in the list after removal, so the style ends up exactly at index to. Moving
  // 0 to 2 in A, B, C, D first leaves B, C, D and then gives B, C, A, D.
  FStyles.insert(FStyles.begin() + to, std::move(style));
}

void TStripStyles::Clear() {
  FStyles.clear();
}

// Keeps the number of styles and sets each one back to its defaults, unlike Clear, which removes
// them.
void TStripStyles::Reset() {
  StripType = 0;
  for (const auto& style : FStyles) style->SetDefaults();
}

void TStripStyles::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<TStripStyles>(source);
  if (!other) return TPersistent::Assign(source);
  // Without this test, assigning the list to itself would clear the very styles it is about to
  // copy.
  if (other == this) return;
  StripType = other->StripType;
  Clear();
  // Makes new styles and copies the values, so the two lists never share a style object.
  for (const auto& style : other->FStyles) Add()->Assign(style.get());
}

void TStripStyles::Store(TStorageItem* item) {
  TPairWriter(item).Int("strip_type", StripType, 0);
  // Each style gets a child node even when all its values are defaults. Dropping such a node, as
  // StoreChild would, would change the number and order of the styles on reading.
  for (const auto& style : FStyles) style->Store(item->AddChild(QStringLiteral("style")));
}

void TStripStyles::Restore(TStorageItem* item) {
  StripType = TPairReader(item).Int("strip_type", 0);
  // The stored styles replace the current ones; without clearing, every Restore would lengthen the
  // list.
  Clear();
  for (int i = 0; i < item->GetChildCount(); ++i) {
    TStorageItem* child = item->GetChild(i);
    // Children with other names are ignored, and the matching ones are added in stored order.
    if (child->GetName().compare(u"style", Qt::CaseInsensitive) == 0) Add()->Restore(child);
  }
}

TBorder::TBorder(QObject* parent) : TPersistent(parent) {}

// Sets the same zeros that Store leaves out, so a border that has been reset writes no pairs.
void TBorder::SetDefaults() {
  Style = 0;
  Color = 0;
}

void TBorder::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<TBorder>(source);
  if (!other) return TPersistent::Assign(source);
  Style = other->Style;
  Color = other->Color;
}

void TBorder::Store(TStorageItem* item) {
  TPairWriter w(item);
  w.Int("style", Style, 0);
  w.Int("color", Color, 0);
}

void TBorder::Restore(TStorageItem* item) {
  const TPairReader r(item);
  Style = r.Int("style", 0);
  Color = r.Int("color", 0);
}

// ---------------------------------------------------------------------------------------------------
// TOfficeExportOptions, TXLSExportOptions

TOfficeExportOptions::TOfficeExportOptions(QObject* parent)
    : TPersistent(parent),
      FBorder(std::make_unique<TBorder>()),
      FStripStyles(std::make_unique<TStripStyles>()),
      FFooterStyle(std::make_unique<TStyle>()),
      FDataStyle(std::make_unique<TStyle>()),
      FHeaderStyle(std::make_unique<TStyle>()),
      FCaptionStyle(std::make_unique<TStyle>()) {}

TOfficeExportOptions::~TOfficeExportOptions() = default;

void TOfficeExportOptions::SetDefaults() {
  // Works on the existing objects instead of replacing them, so pointers to the styles that are
  // held elsewhere stay valid.
  for (TStyle* style : {FFooterStyle.get(), FDataStyle.get(), FHeaderStyle.get(), FCaptionStyle.get()})
    style->SetDefaults();
  // Reset and not Clear: the strip styles stay in the list and only their values go back to the
  // defaults.
  FStripStyles->Reset();
  UseBorder = false;
  FBorder->SetDefaults();
}

void TOfficeExportOptions::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<TOfficeExportOptions>(source);
  if (!other) return TPersistent::Assign(source);
  // Each part copies its values into the existing part of this object, so ownership does not
  // change hands.
  FBorder->Assign(other->FBorder.get());
  FFooterStyle->Assign(other->FFooterStyle.get());
  FDataStyle->Assign(other->FDataStyle.get());
  FHeaderStyle->Assign(other->FHeaderStyle.get());
  FCaptionStyle->Assign(other->FCaptionStyle.get());
  FStripStyles->Assign(other->FStripStyles.get());
}

// The single list of node names and parts, used by both Store and Restore so that the two cannot
// drift apart. The pointers are borrowed from the members and must not be deleted. Renaming an
// entry makes nodes saved under the old name unfindable, and the part then loads its defaults.
std::vector<std::pair<QString, IStoreRestore*>> TOfficeExportOptions::StoredParts() const {
  return {{QStringLiteral("border"), FBorder.get()},
          {QStringLiteral("strip_styles"), FStripStyles.get()},
          {QStringLiteral("footer_style"), FFooterStyle.get()},
          {QStringLiteral("data_style"), FDataStyle.get()},
          {QStringLiteral("header_style"), FHeaderStyle.get()},
          {QStringLiteral("caption_style"), FCaptionStyle.get()}};
}

void TOfficeExportOptions::Store(TStorageItem* item) {
  // Parts that hold only defaults are dropped by StoreChild, so a node may lack some of these
  // children.
  for (const auto& [name, part] : StoredParts()) StoreChild(item, name, part);
  TPairWriter(item).Bool("use_border", UseBorder, false);
}

void TOfficeExportOptions::Restore(TStorageItem* item) {
  // Every part is visited even if its child is missing, which brings that part back to its
  // defaults.
  for (const auto& [name, part] : StoredParts()) RestoreChild(item, name, part);
  UseBorder = TPairReader(item).Bool("use_border", false);
}

TXLSExportOptions::TXLSExportOptions(QObject* parent)
    : TPersistent(parent), FStripStyles(std::make_unique<TStripStyles>()) {}

TXLSExportOptions::~TXLSExportOptions() = default;

void TXLSExportOptions::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<TXLSExportOptions>(source);
  if (!other) return TPersistent::Assign(source);
  FStripStyles->Assign(other->FStripStyles.get());
  StripType = other->StripType;
}

void TXLSExportOptions::Store(TStorageItem* item) {
  TPairWriter(item).Int("strip_type", StripType, stNone);
  StoreChild(item, QStringLiteral("strip_styles"), FStripStyles.get());
}

void TXLSExportOptions::Restore(TStorageItem* item) {
  const int type = TPairReader(item).Int("strip_type", stNone);
  // The number comes from stored data, so it is checked before the cast. Anything outside stNone
  // to stRow becomes stNone.
  StripType = type >= stNone && type <= stRow ? TStripType(type) : stNone;
  RestoreChild(item, QStringLiteral("strip_styles"), FStripStyles.get());
}

// ---------------------------------------------------------------------------------------------------
// TExportOptionSuite

TExportOptionSuite::TExportOptionSuite(QObject* parent)
    : TPersistent(parent),
      FCSV(std::make_unique<TCSVOptions>()),
      FDataFormats(TDataFormats::CreateForExport()),
      FFieldOptions(std::make_unique<TExportFieldOptions>()),
      FHeaderFooter(std::make_unique<THeaderFooterOptions>()),
      FHTML(std::make_unique<THTMLExportOptions>()),
      FMDB(std::make_unique<TMDBOptions>()),
      FDocx(std::make_unique<TOfficeExportOptions>()),
      FXlsx(std::make_unique<TOfficeExportOptions>()),
      FODS(std::make_unique<TOfficeExportOptions>()),
      FODT(std::make_unique<TOfficeExportOptions>()),
      FTXT(std::make_unique<TTXTOptions>()),
      FXLS(std::make_unique<TXLSExportOptions>()) {
  // The border names are fixed choices for the two Office Open XML formats and are filled in once
  // here. They are not among the stored parts, so loading does not touch them.
  FillDocxBorderStyleNames(&FDocx->BorderStyleNames);
  FillXlsxBorderStyleNames(&FXlsx->BorderStyleNames);
}

TExportOptionSuite::~TExportOptionSuite() = default;

// Copies part by part into the objects created by the constructor. A part added to the suite must
// be added here and in StoredParts, otherwise it is skipped in copying or in saving.
void TExportOptionSuite::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<TExportOptionSuite>(source);
  if (!other) return TPersistent::Assign(source);
  FCSV->Assign(other->FCSV.get());
  FDataFormats->Assign(other->FDataFormats.get());
  FFieldOptions->Assign(other->FFieldOptions.get());
  FHeaderFooter->Assign(other->FHeaderFooter.get());
  FHTML->Assign(other->FHTML.get());
  FMDB->Assign(other->FMDB.get());
  FDocx->Assign(other->FDocx.get());
  FXlsx->Assign(other->FXlsx.get());
  FODS->Assign(other->FODS.get());
  FODT->Assign(other->FODT.get());
  FTXT->Assign(other->FTXT.get());
  FXLS->Assign(other->FXLS.get());
}

namespace {
// Shared by Store and Restore, so both use the same node name.
const QString kDataFormatsNode = QStringLiteral("data_formats");
}  // namespace

// Leaves out the CSV options and the data formats, which Store and Restore handle separately
// before they walk this list. The names are part of the saved form and must stay as they are.
std::vector<std::pair<QString, IStoreRestore*>> TExportOptionSuite::StoredParts() const {
  return {{QStringLiteral("fields"), FFieldOptions.get()},
          {QStringLiteral("header_footer"), FHeaderFooter.get()},
          {QStringLiteral("html"), FHTML.get()},
          {QStringLiteral("access"), FMDB.get()},
          {QStringLiteral("word2007"), FDocx.get()},
          {QStringLiteral("excel2007"), FXlsx.get()},
          {QStringLiteral("ods"), FODS.get()},
          {QStringLiteral("odt"), FODT.get()},
          {QStringLiteral("text"), FTXT.get()},
          {QStringLiteral("excel"), FXLS.get()}};
}

void TExportOptionSuite::Store(TStorageItem* item) {
  StoreChild(item, QStringLiteral("csv"), FCSV.get());
  // The data formats write every pair; only those that differ from the export defaults are kept.
  {
    // Both nodes are filled by the same Store code, one from the current formats and one from
    // fresh export defaults, so their pairs can be compared as plain text.
    TStorageItem current(kDataFormatsNode), defaults(kDataFormatsNode);
    FDataFormats->Store(&current);
    TDataFormats::CreateForExport()->Store(&defaults);
    TStorageItem kept(kDataFormatsNode);
    const TPropertySuite* pairs = current.GetProperties();
    for (int i = 0; i < pairs->GetCount(); ++i) {
      const TStorageItemProperty* pair = pairs->GetProperty(i);
      const TStorageItemProperty* standard = defaults.GetProperties()->Find(pair->GetName());
      // A pair without a counterpart in the defaults is kept as well. If one of all the pairs was
      // changed, just that one is saved.
      if (!standard || standard->GetValue() != pair->GetValue())
        kept.GetProperties()->Add(pair->GetName(), pair->GetValue());
    }
    // With nothing changed no node is added, and Restore then works from the defaults alone.
    if (kept.GetProperties()->GetCount() > 0) item->AddChild(kDataFormatsNode)->Assign(&kept);
  }
  for (const auto& [name, part] : StoredParts()) StoreChild(item, name, part);
}

void TExportOptionSuite::Restore(TStorageItem* item) {
  RestoreChild(item, QStringLiteral("csv"), FCSV.get());
  {
    // The stored pairs over the export defaults (and the number formats, which are not stored).
    auto defaults = TDataFormats::CreateForExport();
    TStorageItem merged(kDataFormatsNode);
    // Starts from the complete set of default pairs, because the saved node holds only the
    // differences. Stored values are then laid over it. This relies on the defaults being the ones
    // Store compared with: after a change to CreateForExport, old settings take the new default
    // for each pair they left out.
    defaults->Store(&merged);
    if (const TStorageItem* stored = item->FindChild(kDataFormatsNode)) {
      const TPropertySuite* pairs = stored->GetProperties();
      for (int i = 0; i < pairs->GetCount(); ++i)
        merged.GetProperties()->SetValue(pairs->GetProperty(i)->GetName(), pairs->GetProperty(i)->GetValue());
    }
    // Assign comes first to bring in what the pairs do not carry; Restore then applies the merged
    // pairs on top. In the opposite order Assign would overwrite the loaded values.
    FDataFormats->Assign(defaults.get());
    FDataFormats->Restore(&merged);
  }
  for (const auto& [name, part] : StoredParts()) RestoreChild(item, name, part);
}

// ---------------------------------------------------------------------------------------------------
// Strip-style files

std::vector<TIniSection> ReadIniFile(const QString& fileName) {
  QString text = QString::fromUtf8(LoadTextFile(fileName, true));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  std::vector<TIniSection> sections;
  TIniSection* current = nullptr;
  qsizetype lineNumber = 0;
  // The pieces are views into text, so text must not change while the loop runs. Names and values
  // are copied into strings before they go into the result.
  for (const QStringView rawLine : QStringView(text).split(u'\n')) {
    // Counted before blank lines and comments are skipped, so the number in an error message
    // matches the line in an editor, starting at 1.
    ++lineNumber;
    const QStringView line = rawLine.trimmed();
    if (line.isEmpty() || line.front() == u';') continue;
    if (line.front() == u'[' && line.back() == u']' && line.size() >= 2) {
      sections.push_back({line.sliced(1, line.size() - 2).toString(), {}});
      // Taken anew after each push_back, since a growing vector may move its sections and leave an
      // older pointer dangling.
      current = &sections.back();
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    // Catches both a missing equals sign (-1) and an empty key (0), so "=5" is refused as well as
    // "font_size". The whole read fails, and the caller receives no partial list.
    if (eq <= 0)
      throw Exception(
          QStringLiteral("The style file \"%1\" is damaged at line %2").arg(fileName).arg(lineNumber));
    // Pairs that stand before the first section header belong to nothing and are dropped, though
    // they still have to be well formed.
    if (current)
      current->Values.emplace_back(line.first(eq).trimmed().toString(),
                                   line.sliced(eq + 1).trimmed().toString());
  }
  return sections;
}

void WriteIniFile(const QString& fileName, const std::vector<TIniSection>& sections) {
  QString text;
  for (const TIniSection& section : sections) {
    // Puts a header, its pairs and a blank line for every section, with Windows line ends.
    // ReadIniFile skips the blank lines.
    text += u'[' + section.Name + QStringLiteral("]\r\n");
    for (const auto& [key, value] : section.Values) text += key + u'=' + value + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
  }
  SaveTextFile(fileName, text);
}

namespace {

void SaveStripStyles(const QString& fileName, TStripStyles* styles, const QString& prefix) {
  VG_ASSERT(styles, "uExport4Common: styles must be assigned");
  std::vector<TIniSection> sections;
  for (int i = 0; i < styles->GetCount(); ++i) {
    TStorageItem item;
    // Reuses the node form of the style, so the file has the same keys and the same omitted
    // defaults as saved settings. A style with only default values becomes a section without
    // pairs, which still counts as one style on loading. The strip type of the list is not
    // written.
    styles->GetStyle(i)->Store(&item);
    // Sections are numbered from 0, as in "XLS_STYLE_0" and "XLS_STYLE_1". The reference is used
    // only until the next round, because the next emplace_back may move the elements.
    TIniSection& section = sections.emplace_back(TIniSection{prefix + QString::number(i), {}});
    const TPropertySuite* pairs = item.GetProperties();
    for (int p = 0; p < pairs->GetCount(); ++p)
      section.Values.emplace_back(pairs->GetProperty(p)->GetName(), pairs->GetProperty(p)->GetValue());
  }
  WriteIniFile(fileName, sections);
}

void LoadStripStyles(const QString& fileName, TStripStyles* styles, const QString& prefix) {
  VG_ASSERT(styles, "uExport4Common: styles must be assigned");
  // The sections of the prefix in file order, read whole before any style is added.
  std::vector<std::unique_ptr<TStorageItem>> sections;
  // A damaged file throws here, while styles is still untouched.
  for (const TIniSection& section : ReadIniFile(fileName)) {
    // Only the prefix decides, and the number after it is not read. Sections renumbered or moved
    // by hand are therefore loaded in the order in which they stand.
    if (!section.Name.startsWith(prefix, Qt::CaseInsensitive)) continue;
    auto item = std::make_unique<TStorageItem>(section.Name);
    for (const auto& [key, value] : section.Values) item->GetProperties()->SetValue(key, value);
    sections.push_back(std::move(item));
  }
  // The loaded styles are appended to those already in the list. A caller that wants to replace
  // them has to clear the list first.
  for (const auto& section : sections) styles->Add()->Restore(section.get());
}

// The prefixes keep the two kinds of file apart: neither begins with the other, so loading a file
// of the wrong kind adds no styles and raises no error. Changing one would make files saved
// earlier load as empty.
const QString kXLSStylePrefix = QStringLiteral("XLS_STYLE_");
const QString kRTFStylePrefix = QStringLiteral("RTF_STRIP_STYLE_");

}  // namespace

void SaveXLSStripStyles(const QString& fileName, TStripStyles* styles) {
  SaveStripStyles(fileName, styles, kXLSStylePrefix);
}

void LoadXLSStripStyles(const QString& fileName, TStripStyles* styles) {
  LoadStripStyles(fileName, styles, kXLSStylePrefix);
}

// Same layout as the XLS variant; only the section prefix differs, so the first section is
// "RTF_STRIP_STYLE_0".
void SaveRTFStripStyles(const QString& fileName, TStripStyles* styles) {
  SaveStripStyles(fileName, styles, kRTFStylePrefix);
}

void LoadRTFStripStyles(const QString& fileName, TStripStyles* styles) {
  LoadStripStyles(fileName, styles, kRTFStylePrefix);
}
