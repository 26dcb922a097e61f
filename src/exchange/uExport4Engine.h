#pragma once
// Data export: the export engine turns an open dataset into a file of one of eighteen formats.
//
// The engine owns every export option (the common options, the per-format option groups of the
// option suite and the options of the formats' own writers), creates the writer of the chosen
// format for one Execute call, hands it the options, the dataset and the target file, runs it and
// frees it. Every byte of a result file is written by the writer (uExport4Exporters).
//
// Contract of every writer:
// - the file is written aside and put in place only when it is complete: a failed or stopped
//   export leaves no file, and an existing file of that name as it was;
// - values arrive exactly: integers and decimals with all their digits (the number formats add
//   grouping and fill decimals, they never round), date-times with all their fraction digits in
//   the formats that carry machine values (XML, JSON, DBF, the spreadsheets, DIF and SYLK);
// - markup formats (HTML, XML, RTF, LaTeX, the office documents) escape every cell, caption,
//   header and footer text for their format;
// - text written in an 8-bit encoding that cannot hold a value fails naming the field and row.
//
// Threads: Execute runs on the caller's thread and fires the events there; Abort is called from
// an event handler while Execute runs. The PDF writer needs a QGuiApplication (fonts).
//
// Usage:
//   TExportEngine engine;
//   engine.CSVOptions()->SetDelimiter(u';');
//   engine.FieldOptions()->Fields = {"ID", "NAME"};
//   engine.Execute(int(TDataExportType::CSV), dataset, "/tmp/out.csv");

#include "Persistent.h"
#include "uDataCommon.h"
#include "uDataFormats.h"
#include "uExport4Common.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TCustomExporter;

// One cell format of the Excel 97-2003 writer: font, borders and fill (palette indexes).
struct TXLSFormat {
  QString FontName = QStringLiteral("arial");
  int FontSize = 10;
  quint8 FontStyle = 0;  // bit 0 bold, 1 italic, 2 strike-out
  int FontColor = 0;
  int Underline = 0;
  struct TSide {
    int Style = 0;
    int Color = 0;
    bool operator==(const TSide&) const = default;
  };
  TSide Left, Right, Top, Bottom;
  int Background = 39;
  int Foreground = 0;
  int Pattern = 0;
  int HorAlignment = 0;   // 0 general, 1 left, 2 centre, 3 right, 4 fill
  int VertAlignment = 2;  // 0 top, 1 centre, 2 bottom
  bool operator==(const TXLSFormat&) const = default;
};

// The options of the Excel 97-2003 writer.
struct TXLSWriterOptions {
  QString PageHeader;
  QString PageFooter = QStringLiteral("Page &P of &N");
  QString SheetTitle = QStringLiteral("Sheet 1");
  TXLSFormat Header, Caption, Data, Aggregate, Footer, Hyperlink;
  std::vector<TXLSFormat> StripStyles;
  bool operator==(const TXLSWriterOptions&) const = default;
};

// One style of the RTF writer.
struct TRTFStyle {
  QString FontName = QStringLiteral("Arial");
  int FontSize = 10;
  quint8 FontStyle = 0;  // bit 0 bold, 1 italic, 2 underline, 3 strike-out
  int FontColor = 0;
  int BackgroundColor = 0xFFFFFF;
  int HighlightColor = 0xFFFFFF;
  bool AllowHighlight = true;
  bool AllowBackground = true;
  int Alignment = 0;  // 0 left, 1 right, 2 centre, 3 justify
  bool operator==(const TRTFStyle&) const = default;
};

struct TRTFWriterOptions {
  int StripType = 0;
  int PageOrientation = 0;  // 0 portrait, 1 landscape
  TRTFStyle Caption, Data, Header, Footer;
  std::vector<TRTFStyle> StripStyles;
  bool operator==(const TRTFWriterOptions&) const = default;
};

// One font of the PDF writer: one of the 14 standard fonts (0 Helvetica ... 13 ZapfDingbats).
struct TPDFFont {
  int Base = 0;
  int Encoding = 1;
  int Size = 10;
  int Color = 0;
  bool operator==(const TPDFFont&) const = default;
};

struct TPDFWriterOptions {
  double RowSpacing = 1;
  double ColSpacing = 3;
  int GridLineWidth = 1;
  int GridLineColor = 0;
  int Units = 0;        // 0 inches, 1 millimetres, 2 dots
  int Orientation = 0;  // 0 portrait, 1 landscape
  double MarginLeft = 1.18, MarginRight = 0.59, MarginTop = 0.79, MarginBottom = 0.79;
  int Format = 3;  // 0 Letter, 1 Legal, 2 A3, 3 A4, 4 A5, 5 B5 (JIS), 6 US fanfold, 7 fanfold, 8 user
  double Width = 8.27, Height = 11.69;  // the user-defined page, in Units
  TPDFFont HeaderFont, CaptionFont, DataFont, FooterFont;
  // A character no installed font has fails the export naming its value; otherwise the file is
  // written without it and the export warns (TExportEngine::Warnings).
  bool ExactOutput = false;
  bool operator==(const TPDFWriterOptions&) const = default;
};

struct TXMLWriterOptions {
  QString Version = QStringLiteral("1.0");
  // The declared encoding when it names the encoding the file is written in; else the name of
  // that encoding is declared (a declaration that lies makes the file unreadable).
  QString Encoding;
  bool StandAlone = true;
  int DataLocation = 0;  // 0 values as attributes, 1 values as sub-nodes
  bool operator==(const TXMLWriterOptions&) const = default;
};

// The page, table and navigation options of the HTML writer (colours 0x00BBGGRR; they are used
// with the custom template only, the other templates bring their own).
struct THTMLWriterOptions {
  QString TextFont = QStringLiteral("Arial");
  int TextFontSize = 10;  // kept for the style template files
  QString BackgroundFile;
  QStringList BodyAttributes;
  int TextColor = 0x000000, BackgroundColor = 0xFFFFFF, LinkColor = 0xFF0000, VLinkColor = 0x800080,
      ALinkColor = 0x0000FF;
  int TableBorder = 1, CellPadding = 4, CellSpacing = 1;
  QStringList TableAttributes;
  QString TableBackgroundFile;
  int TableFontColor = 0x000000, TableBgColor = 0xFFFFFF, OddRowBgColor = 0xF0F0F0,
      HeaderRowFontColor = 0xFFFFFF, HeaderRowBgColor = 0x800000, BorderColor = 0x000000;
  QString IndexLinkTemplate = QStringLiteral("Page_");
  bool NavigationOnTop = true, NavigationOnBottom = true;
  QString IndexLinkTitle = QStringLiteral("Index"), FirstLinkTitle = QStringLiteral("First"),
          PriorLinkTitle = QStringLiteral("Prior"), NextLinkTitle = QStringLiteral("Next"),
          LastLinkTitle = QStringLiteral("Last");
  bool operator==(const THTMLWriterOptions&) const = default;
};

// False for the formats this platform has no writer for (Execute raises "<format> export is not
// supported on this platform" for them).
bool ExportTypeHasWriter(int formatCode);

// The file extension the wizard proposes for a format code ("xls" ... "json").
QString GetExportTypeExtension(int formatCode);

// A file name for an object's qualified name inside the folder: characters no file name may hold
// (path separators, quotes, wildcards, control characters) become "_", names of only dots become
// "_", and the result always lies directly inside the folder.
QString ExportFileNameInFolder(const QString& folder, const QString& objectName, const QString& extension);

class TExportEngine : public TPersistent {
  Q_OBJECT
  VG_CLASS(TExportEngine, TPersistent)
 public:
  using TExportedRecordEvent = std::function<void(TExportEngine* sender, int recordNumber)>;
  using TExportNotifyEvent = std::function<void(TExportEngine* sender)>;
  using TStopExportEvent = std::function<void(TExportEngine* sender, bool& canContinue)>;

  explicit TExportEngine(QObject* parent = nullptr);
  ~TExportEngine() override;

  // Another engine's options and option suite (not its events, not a running writer).
  void Assign(const TPersistent* source) override;

  // Exports the open dataset to the file in the format of the code (TDataExportType numbering).
  // "Unknown export type" for a code outside 0..17; the formats this platform has no writer
  // for raise "<format> export is not supported on this platform". Errors of the writer reach
  // the caller after the writer is freed.
  void Execute(int formatCode, TDataSet* dataSet, const QString& fileName);
  // Asks the running writer to stop before its next row; nothing when no export runs.
  void Abort();
  // What the last Execute wrote differently from the values though it wrote the file (the PDF
  // writer's characters no installed font has), one text per warning naming the value.
  const QStringList& Warnings() const { return FWarnings; }
  bool Exporting() const { return FExporter != nullptr; }

  TExportOptions* Options() const { return FOptions.get(); }
  TExportOptionSuite* OptionSuite() const { return FOptionSuite.get(); }
  TCSVOptions* CSVOptions() const { return FOptionSuite->GetCSV(); }
  TDataFormats* DataFormats() const { return FOptionSuite->GetDataFormats(); }
  TExportFieldOptions* FieldOptions() const { return FOptionSuite->GetFieldOptions(); }
  THeaderFooterOptions* HeaderFooterOptions() const { return FOptionSuite->GetHeaderFooter(); }
  THTMLExportOptions* HTMLOptions() const { return FOptionSuite->GetHTML(); }
  TMDBOptions* MDBOptions() const { return FOptionSuite->GetMDB(); }
  TOfficeExportOptions* DocxOptions() const { return FOptionSuite->GetDocx(); }
  TOfficeExportOptions* XlsxOptions() const { return FOptionSuite->GetXlsx(); }
  TOfficeExportOptions* ODSOptions() const { return FOptionSuite->GetODS(); }
  TOfficeExportOptions* ODTOptions() const { return FOptionSuite->GetODT(); }
  TTXTOptions* TXTOptions() const { return FOptionSuite->GetTXT(); }
  TXLSExportOptions* XLSOptions() const { return FOptionSuite->GetXLS(); }
  // The options of the formats' own writers.
  TXLSWriterOptions* XLSWriterOptions() { return &FXLSWriter; }
  TPDFWriterOptions* PDFOptions() { return &FPDF; }
  TRTFWriterOptions* RTFOptions() { return &FRTF; }
  TXMLWriterOptions* XMLOptions() { return &FXML; }
  THTMLWriterOptions* HTMLWriterOptions() { return &FHTMLWriter; }

  TExportedRecordEvent OnExportedRecord;
  TExportedRecordEvent OnSkippedRecord;
  TExportNotifyEvent OnEndExport;
  TExportNotifyEvent OnBeginExport;
  TStopExportEvent OnStopExport;

 private:
  std::unique_ptr<TCustomExporter> CreateExporter(int formatCode, TDataSet* dataSet, const QString& fileName);
  void SetupExporter(TCustomExporter* exporter, TDataSet* dataSet, const QString& fileName);

  std::unique_ptr<TExportOptions> FOptions;
  std::unique_ptr<TExportOptionSuite> FOptionSuite;
  TXLSWriterOptions FXLSWriter;
  TPDFWriterOptions FPDF;
  TRTFWriterOptions FRTF;
  TXMLWriterOptions FXML;
  THTMLWriterOptions FHTMLWriter;
  TCustomExporter* FExporter = nullptr;
  QStringList FWarnings;
};
