#pragma once
// The option objects data export keeps per file format, their defaults, the conversions between
// file formats and export types, and the choice lists of the export dialogs.
//
// Every option object stores itself into a storage node (IStoreRestore): it writes only what
// differs from its defaults, under lower-case keys joined by "_", and reads every value with its
// default, so a stored node is merged over the defaults and an object stored, restored and stored
// again gives the very same node. An option suite holds one object per format and stores each
// into a child node named after the format, leaving out those that hold only defaults.

#include "Persistent.h"
#include "uColors.h"
#include "uCoreTypes.h"
#include "uDataCommon.h"
#include "uDataFormats.h"
#include "uStorer.h"

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

// The export formats, in the order of their numbers.
enum class TDataExportType {
  Excel,
  Excel2007,
  Access,
  Word,
  Word2007,
  RTF,
  HTML,
  PDF,
  Text,
  CSV,
  DIF,
  SYLK,
  LaTeX,
  XML,
  DBF,
  ODS,
  ODT,
  JSON,
};
inline constexpr int DataExportTypeCount = static_cast<int>(TDataExportType::JSON) + 1;

// Formats without an export type (accdb, log, dll) raise Exception "Cannot convert file type to
// export type".
TDataExportType FileFormatToExportType(TDataFileFormat format);
// FileFormatToExportType of FindDataFormatByExtension (an unknown extension raises there).
TDataExportType ExtensionToExportType(const QString& extension);
TDataFileFormat ExportTypeToFileFormat(TDataExportType type);
// "Microsoft Excel", "Microsoft Excel 2007", ... "JSON".
QString GetExportTypeName(TDataExportType type);
// The index in the file-type image list.
int GetExportTypeImageIndex(TDataExportType type);
// The export pack's number of an encoding: ANSI 0, OEM 1, Mac 2, UTF-8 3, UTF-16 4, UTF-32 5.
int EncodingToExportPackEncoding(TVGTextFileEncoding encoding);

bool IsTextExportType(TDataExportType type);
bool ExportTypeHasColumnWidths(TDataExportType type);
bool ExportTypeHasColumnAlignment(TDataExportType type);
bool ExportTypeHasOptionsPage(TDataExportType type);
// Header and footer lines are written: every format but DIF, SYLK, XML, DBF and JSON.
bool ExportTypeHasHeaderFooter(TDataExportType type);
bool ExportTypeHasAdditionalOptions(TDataExportType type);

// Choice lists of the option dialogs; each list must be given (assertion).
void FillXlsxBorderStyleNames(QStringList* list);
void FillDocxBorderStyleNames(QStringList* list);
void FillXLSPatternNumbers(QStringList* list);
void FillXLSBorderStyleNumbers(QStringList* list);
void FillHTMLTemplateNames(QStringList* list);
void FillXMLEncodings(QStringList* list);
void FillPDFPageUnits(QStringList* list);
void FillPDFOrientations(QStringList* list);

class TStripStyles;

// One section of an ini file: its name and its keys with their values, in file order.
struct TIniSection {
  QString Name;
  std::vector<std::pair<QString, QString>> Values;
};
// The sections of an ini file in file order; keys before the first section are ignored. A file
// that cannot be read raises EFileError, a line that is no comment, section or key raises
// Exception naming the file and the line.
std::vector<TIniSection> ReadIniFile(const QString& fileName);
// Replaces the file with the sections ("[name]", "key=value" lines, a blank line after each
// section, CRLF line ends, UTF-8); a failure leaves an earlier file as it was and raises EFileError.
void WriteIniFile(const QString& fileName, const std::vector<TIniSection>& sections);

// Strip-style files: ini files with one section per style, "XLS_STYLE_0", "XLS_STYLE_1", ... (or
// "RTF_STRIP_STYLE_0", ...), each holding the style's values as TStyle stores them. Saving replaces
// the file whole (a failure leaves an earlier file as it was and raises EFileError naming it);
// loading adds one style per section whose name begins with the prefix (ignoring case), each read
// over the defaults. A file that cannot be read raises EFileError, a line that is no comment,
// section or key raises Exception naming the file and the line.
void SaveXLSStripStyles(const QString& fileName, TStripStyles* styles);
void LoadXLSStripStyles(const QString& fileName, TStripStyles* styles);
void SaveRTFStripStyles(const QString& fileName, TStripStyles* styles);
void LoadRTFStripStyles(const QString& fileName, TStripStyles* styles);

// ---------------------------------------------------------------------------------------------------

enum TExportMode { exmNumber, exmAll };

// The options common to every format.
class TExportOptions : public TPersistent, public IStoreRestore {
  Q_OBJECT
  VG_CLASS(TExportOptions, TPersistent)
 public:
  explicit TExportOptions(QObject* parent = nullptr);
  void SetDefaults();
  void Assign(const TPersistent* source) override;
  // "show_file", "print_file", "go_to_first_record", "export_empty", "skip_rec_count",
  // "export_rec_count", "export_mode" ("number" or "all"), "allow_captions", "text_file_encoding"
  // (the encoding's name) and "database_file_name".
  void Store(TStorageItem* item) override;
  void Restore(TStorageItem* item) override;

  bool ShowFile = false;
  bool PrintFile = false;
  bool GoToFirstRecord = false;
  bool ExportEmpty = true;
  int SkipRecCount = 0;
  int ExportRecCount = 100;
  TExportMode ExportMode = exmAll;
  bool AllowCaptions = true;
  TVGTextFileEncoding TextFileEncoding = teAnsi;
  QString DatabaseFileName;
};

// Access files.
class TMDBOptions : public TPersistent, public IStoreRestore {
  Q_OBJECT
  VG_CLASS(TMDBOptions, TPersistent)
 public:
  explicit TMDBOptions(QObject* parent = nullptr);
  void Assign(const TPersistent* source) override;
  // "empty_target_table", "auto_create_table", "table_name".
  void Store(TStorageItem* item) override;
  void Restore(TStorageItem* item) override;

  bool EmptyTargetTable = false;
  bool AutoCreateTable = true;
  QString TableName = QStringLiteral("EXPORT_TABLE");
};

// Plain text files.
class TTXTOptions : public TPersistent, public IStoreRestore {
  Q_OBJECT
  VG_CLASS(TTXTOptions, TPersistent)
 public:
  explicit TTXTOptions(QObject* parent = nullptr);
  void Assign(const TPersistent* source) override;
  // "auto_calc_column_width", "column_spacing".
  void Store(TStorageItem* item) override;
  void Restore(TStorageItem* item) override;

  bool AutoCalcColumnWidth = true;
  int ColumnSpacing = 1;
};

enum THTMLTemplate {
  htCustom,
  htBW,
  htClassic,
  htColorFul,
  htGray,
  htMS_Money,
  htMurky,
  htOlive,
  htPlain,
  htSimple
};
enum TCSSUsingType { usInternal, usExternal };

class THTMLExportOptions : public TPersistent, public IStoreRestore {
  Q_OBJECT
  VG_CLASS(THTMLExportOptions, TPersistent)
 public:
  explicit THTMLExportOptions(QObject* parent = nullptr);
  void Assign(const TPersistent* source) override;
  // "template" (the template's name as FillHTMLTemplateNames lists it), "title", "css_using_type"
  // ("internal" or "external"), "css_file_name", "overwrite_css_file", "use_multi_file",
  // "max_records", "generate_index".
  void Store(TStorageItem* item) override;
  void Restore(TStorageItem* item) override;

  THTMLTemplate Template = htClassic;
  QString Title = QStringLiteral("Export Data");
  TCSSUsingType CSSUsingType = usInternal;
  QString CSSFileName = QStringLiteral("Export.css");
  bool OverwriteCSSFile = true;
  bool UseMultiFile = false;
  int MaxRecords = 0;
  bool GenerateIndex = false;
};

// Header and footer lines of the document formats.
class THeaderFooterOptions : public TPersistent, public IStoreRestore {
  Q_OBJECT
  VG_CLASS(THeaderFooterOptions, TPersistent)
 public:
  explicit THeaderFooterOptions(QObject* parent = nullptr);
  void Assign(const TPersistent* source) override;
  // "header" and "footer" as comma texts of their lines.
  void Store(TStorageItem* item) override;
  void Restore(TStorageItem* item) override;
  // True when both texts are empty.
  bool IsEmpty() const;

  QStringList Header;
  QStringList Footer;
};

// The exported fields and their captions, alignments and widths.
class TExportFieldOptions : public TPersistent, public IStoreRestore {
  Q_OBJECT
  VG_CLASS(TExportFieldOptions, TPersistent)
 public:
  explicit TExportFieldOptions(QObject* parent = nullptr);
  void Assign(const TPersistent* source) override;
  // "fields", "captions", "alignments" and "widths" as comma texts of their lists.
  void Store(TStorageItem* item) override;
  void Restore(TStorageItem* item) override;
  void Clear();
  // Appends the name and sets its caption, width and alignment text (0 "Left", 1 "Right",
  // 2 "Center").
  void AddField(const QString& name, const QString& caption, int alignment, int width);

  QStringList Fields;      // names
  QStringList Captions;    // name=caption
  QStringList Alignments;  // name=Left|Right|Center
  QStringList Widths;      // name=width
};

// 0 "Left", 1 "Right", 2 "Center"; others "Left".
QString AlignmentToText(int alignment);

// One row style of the office formats.
class TStyle : public TPersistent, public IStoreRestore {
  Q_OBJECT
  VG_CLASS(TStyle, TPersistent)
 public:
  explicit TStyle(QObject* parent = nullptr);
  void SetDefaults();
  // All seven values.
  void Assign(const TPersistent* source) override;
  // "font_name", "font_size", "font_style" (the style names "bold", "italic", "underline",
  // "strikeout" joined by ","), "font_color", "alignment", "allow_background", "background_color".
  void Store(TStorageItem* item) override;
  void Restore(TStorageItem* item) override;
  bool operator==(const TStyle& other) const;

  QString FontName = QStringLiteral("Calibri");
  int FontSize = 11;
  TFontStyles FontStyle;
  int FontColor = 0;
  int Alignment = 0;
  bool AllowBackground = false;
  int BackgroundColor = 0xFFFFFF;
};

// Alternating row styles.
class TStripStyles : public TPersistent, public IStoreRestore {
  Q_OBJECT
  VG_CLASS(TStripStyles, TPersistent)
 public:
  explicit TStripStyles(QObject* parent = nullptr);
  ~TStripStyles() override;
  TStyle* Add();
  int GetCount() const { return static_cast<int>(FStyles.size()); }
  // 0-based; an index outside the list raises EListError.
  TStyle* GetStyle(int index) const;
  // An index outside the list raises EListError.
  void Delete(int index);
  // Moves the style at from to the position to (both inside the list, else EListError).
  void Move(int from, int to);
  void Clear();
  // Strip type 0 and every style back to its defaults.
  void Reset();
  // The strip type and the styles.
  void Assign(const TPersistent* source) override;
  // "strip_type", and one child "style" per style (all of them: their number is stored).
  void Store(TStorageItem* item) override;
  void Restore(TStorageItem* item) override;

  int StripType = 0;

 private:
  std::vector<std::unique_ptr<TStyle>> FStyles;
};

class TBorder : public TPersistent, public IStoreRestore {
  Q_OBJECT
  VG_CLASS(TBorder, TPersistent)
 public:
  explicit TBorder(QObject* parent = nullptr);
  void SetDefaults();
  void Assign(const TPersistent* source) override;
  // "style", "color".
  void Store(TStorageItem* item) override;
  void Restore(TStorageItem* item) override;

  int Style = 0;
  int Color = 0;
};

// The options of the Excel 2007, Word 2007 and OpenDocument formats.
class TOfficeExportOptions : public TPersistent, public IStoreRestore {
  Q_OBJECT
  VG_CLASS(TOfficeExportOptions, TPersistent)
 public:
  explicit TOfficeExportOptions(QObject* parent = nullptr);
  ~TOfficeExportOptions() override;
  // Every style, the strip styles, the use-border flag and the border back to their defaults.
  void SetDefaults();
  // The border, the four styles and the strip styles (not the use-border flag).
  void Assign(const TPersistent* source) override;
  // Children "border", "strip_styles", "footer_style", "data_style", "header_style" and
  // "caption_style" (each only when it differs from its defaults) and "use_border".
  void Store(TStorageItem* item) override;
  void Restore(TStorageItem* item) override;

  TBorder* GetBorder() const { return FBorder.get(); }
  TStripStyles* GetStripStyles() const { return FStripStyles.get(); }
  TStyle* GetFooterStyle() const { return FFooterStyle.get(); }
  TStyle* GetDataStyle() const { return FDataStyle.get(); }
  TStyle* GetHeaderStyle() const { return FHeaderStyle.get(); }
  TStyle* GetCaptionStyle() const { return FCaptionStyle.get(); }
  // The border style names the format offers (Word 2007 and Excel 2007 only); not stored.
  QStringList BorderStyleNames;
  bool UseBorder = false;

 private:
  // The owned parts, each stored in a child of that name.
  std::vector<std::pair<QString, IStoreRestore*>> StoredParts() const;

  std::unique_ptr<TBorder> FBorder;
  std::unique_ptr<TStripStyles> FStripStyles;
  std::unique_ptr<TStyle> FFooterStyle;
  std::unique_ptr<TStyle> FDataStyle;
  std::unique_ptr<TStyle> FHeaderStyle;
  std::unique_ptr<TStyle> FCaptionStyle;
};

enum TStripType { stNone, stCol, stRow };

// The spreadsheet options of the Excel format.
class TXLSExportOptions : public TPersistent, public IStoreRestore {
  Q_OBJECT
  VG_CLASS(TXLSExportOptions, TPersistent)
 public:
  explicit TXLSExportOptions(QObject* parent = nullptr);
  ~TXLSExportOptions() override;
  // The strip styles and StripType.
  void Assign(const TPersistent* source) override;
  // "strip_type" (0 none, 1 columns, 2 rows) and a child "strip_styles" when there are any.
  void Store(TStorageItem* item) override;
  void Restore(TStorageItem* item) override;

  TStripStyles* GetStripStyles() const { return FStripStyles.get(); }
  TStripType StripType = stNone;

 private:
  std::unique_ptr<TStripStyles> FStripStyles;
};

// One options object per format.
class TExportOptionSuite : public TPersistent, public IStoreRestore {
  Q_OBJECT
  VG_CLASS(TExportOptionSuite, TPersistent)
 public:
  explicit TExportOptionSuite(QObject* parent = nullptr);
  ~TExportOptionSuite() override;
  // Member by member.
  void Assign(const TPersistent* source) override;
  // One child per format whose options differ from their defaults: "csv", "data_formats",
  // "fields", "header_footer", "html", "access", "word2007", "excel2007", "ods", "odt", "text",
  // "excel". The data formats are merged over the export defaults when they are read.
  void Store(TStorageItem* item) override;
  void Restore(TStorageItem* item) override;

  TCSVOptions* GetCSV() const { return FCSV.get(); }
  TDataFormats* GetDataFormats() const { return FDataFormats.get(); }
  TExportFieldOptions* GetFieldOptions() const { return FFieldOptions.get(); }
  THeaderFooterOptions* GetHeaderFooter() const { return FHeaderFooter.get(); }
  THTMLExportOptions* GetHTML() const { return FHTML.get(); }
  TMDBOptions* GetMDB() const { return FMDB.get(); }
  TOfficeExportOptions* GetDocx() const { return FDocx.get(); }
  TOfficeExportOptions* GetXlsx() const { return FXlsx.get(); }
  TOfficeExportOptions* GetODS() const { return FODS.get(); }
  TOfficeExportOptions* GetODT() const { return FODT.get(); }
  TTXTOptions* GetTXT() const { return FTXT.get(); }
  TXLSExportOptions* GetXLS() const { return FXLS.get(); }

 private:
  // The members after the CSV options and the data formats, each stored in a child of that name.
  std::vector<std::pair<QString, IStoreRestore*>> StoredParts() const;

  std::unique_ptr<TCSVOptions> FCSV;
  std::unique_ptr<TDataFormats> FDataFormats;
  std::unique_ptr<TExportFieldOptions> FFieldOptions;
  std::unique_ptr<THeaderFooterOptions> FHeaderFooter;
  std::unique_ptr<THTMLExportOptions> FHTML;
  std::unique_ptr<TMDBOptions> FMDB;
  std::unique_ptr<TOfficeExportOptions> FDocx;
  std::unique_ptr<TOfficeExportOptions> FXlsx;
  std::unique_ptr<TOfficeExportOptions> FODS;
  std::unique_ptr<TOfficeExportOptions> FODT;
  std::unique_ptr<TTXTOptions> FTXT;
  std::unique_ptr<TXLSExportOptions> FXLS;
};
