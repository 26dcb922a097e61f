/*
 * Turns a format code, a dataset and a file name into a configured exporter and runs it.
 * CreateExporter picks the writer and SetupExporter copies the engine's options into it and links
 * its events back to the engine. Execute does both, then runs the exporter and keeps its warnings
 * after the exporter is gone. While it runs, FExporter points at it, which is what lets Abort
 * reach it. The free functions at the top work out extensions and file names without an engine.
 */
#include "uExport4Engine.h"

#include "uDataSet.h"
#include "uExport4Exporters.h"

#include <QDir>
#include <QFileInfo>

QString GetExportTypeExtension(int formatCode) {
  // Indexed by format code, so the order must follow TDataExportType: 0 gives xls, 17 gives json.
  // A new format needs its entry at the matching place, or later codes get the wrong extension.
  static const char* const extensions[] = {"xls", "xlsx", "mdb", "doc", "docx", "rtf", "html", "pdf", "txt",
                                           "csv", "dif",  "slk", "tex", "xml",  "dbf", "ods",  "odt", "json"};
  return formatCode >= 0 && formatCode < DataExportTypeCount ? QString::fromLatin1(extensions[formatCode])
                                                             : QString();
}

QString ExportFileNameInFolder(const QString& folder, const QString& objectName, const QString& extension) {
  QString name;
  for (QChar c : objectName) {
    const char16_t u = c.unicode();
    // Control characters, path separators, wildcards, quotes and the like each become one
    // underscore: a/b:c with the extension csv ends as a_b_c.csv.
    const bool bad = u < 0x20 || u == 0x7F || u == '/' || u == '\\' || u == ':' || u == '*' || u == '?' ||
                     u == '"' || u == '\'' || u == '`' || u == '<' || u == '>' || u == '|';
    name += bad ? QChar(u'_') : c;
  }
  // Trimmed before the dots are looked at, so a name with a space before its dot is still caught:
  // " .x" becomes ".x" and then "_x".
  name = name.trimmed();
  // A name of dots alone would mean the folder or its parent; a leading dot hides the file.
  for (qsizetype i = 0; i < name.size() && name[i] == u'.'; ++i) name[i] = u'_';
  if (name.isEmpty()) name = QStringLiteral("_");
  // Long names stay within what file systems take (255 bytes), the extension included.
  const QString ext = extension.isEmpty() ? QString() : u'.' + extension;
  // Cut by whole characters: half of a surrogate pair would make the name invalid.
  name = CutFileName(name, ext.toUtf8().size());
  return QDir(folder).filePath(name + ext);
}

TExportEngine::TExportEngine(QObject* parent)
    : TPersistent(parent),
      FOptions(std::make_unique<TExportOptions>()),
      FOptionSuite(std::make_unique<TExportOptionSuite>()) {}

TExportEngine::~TExportEngine() {
  FOptionSuite.reset();
  FOptions.reset();
}

// Copies the settings only: event handlers, warnings and a running exporter stay with their own
// engine. A source of another class goes to the base class.
void TExportEngine::Assign(const TPersistent* source) {
  if (const auto* engine = AssignSourceAs<TExportEngine>(source)) {
    FOptions->Assign(engine->FOptions.get());
    FOptionSuite->Assign(engine->FOptionSuite.get());
    // The office options' own assignment leaves their border switch out.
    XlsxOptions()->UseBorder = engine->XlsxOptions()->UseBorder;
    DocxOptions()->UseBorder = engine->DocxOptions()->UseBorder;
    ODSOptions()->UseBorder = engine->ODSOptions()->UseBorder;
    ODTOptions()->UseBorder = engine->ODTOptions()->UseBorder;
    FXLSWriter = engine->FXLSWriter;
    FPDF = engine->FPDF;
    FRTF = engine->FRTF;
    FXML = engine->FXML;
    FHTMLWriter = engine->FHTMLWriter;
    return;
  }
  TPersistent::Assign(source);
}

// Excel and Access are valid codes without a writer here, so a caller can test this first instead
// of catching CreateExporter's exception.
bool ExportTypeHasWriter(int formatCode) {
  return formatCode >= 0 && formatCode < DataExportTypeCount && formatCode != int(TDataExportType::Excel) &&
         formatCode != int(TDataExportType::Access);
}

// The caller owns the exporter, but its events call back into this engine and it holds the bare
// dataset pointer, so both must outlive it.
std::unique_ptr<TCustomExporter> TExportEngine::CreateExporter(int formatCode, TDataSet* dataSet,
                                                               const QString& fileName) {
  if (formatCode < 0 || formatCode >= DataExportTypeCount)
    throw Exception(QStringLiteral("Unknown export type"));
  std::unique_ptr<TCustomExporter> exporter;
  if (!ExportTypeHasWriter(formatCode))
    throw Exception(QStringLiteral("%1 export is not supported on this platform")
                        .arg(GetExportTypeName(TDataExportType(formatCode))));
  switch (TDataExportType(formatCode)) {
    case TDataExportType::Excel:
    case TDataExportType::Access:
      throw Exception(QStringLiteral("%1 export is not supported on this platform")
                          .arg(GetExportTypeName(TDataExportType(formatCode))));
    case TDataExportType::Excel2007:
      // The first argument selects the office file kind: 0 for xlsx, 1 for docx, 2 for ods and 3
      // for odt.
      exporter = CreateOfficeExporter(0, *XlsxOptions());
      break;
    case TDataExportType::Word:
    case TDataExportType::RTF:
      // Word shares the RTF writer and its options, so a doc file holds RTF content.
      exporter = CreateRTFExporter(FRTF);
      break;
    case TDataExportType::Word2007:
      exporter = CreateOfficeExporter(1, *DocxOptions());
      break;
    case TDataExportType::HTML:
      exporter = CreateHTMLExporter(*HTMLOptions(), FHTMLWriter);
      break;
    case TDataExportType::PDF:
      exporter = CreatePDFExporter(FPDF);
      break;
    case TDataExportType::Text:
      // One text writer serves four formats by its first argument: 0 text, 1 CSV, 2 DIF, 3 SYLK.
      // Column layout is passed for text and delimiter and quoting for CSV; the other calls fill
      // these places with neutral values.
      exporter = CreateTextExporter(0, TXTOptions()->AutoCalcColumnWidth, TXTOptions()->ColumnSpacing,
                                    QChar(), QChar(), false);
      break;
    case TDataExportType::CSV:
      exporter = CreateTextExporter(1, false, 0, CSVOptions()->GetDelimiter(), CSVOptions()->GetQuoteChar(),
                                    CSVOptions()->GetQuoteStrings());
      break;
    case TDataExportType::DIF:
      exporter = CreateTextExporter(2, false, 0, QChar(), QChar(), false);
      break;
    case TDataExportType::SYLK:
      exporter = CreateTextExporter(3, false, 0, QChar(), QChar(), false);
      break;
    case TDataExportType::LaTeX:
      exporter = CreateLaTeXExporter();
      break;
    case TDataExportType::XML:
      exporter = CreateXMLExporter(FXML);
      break;
    case TDataExportType::DBF:
      exporter = CreateDBFExporter();
      break;
    case TDataExportType::ODS:
      exporter = CreateOfficeExporter(2, *ODSOptions());
      break;
    case TDataExportType::ODT:
      exporter = CreateOfficeExporter(3, *ODTOptions());
      break;
    case TDataExportType::JSON:
      exporter = CreateJSONExporter();
      break;
  }
  SetupExporter(exporter.get(), dataSet, fileName);
  return exporter;
}

void TExportEngine::SetupExporter(TCustomExporter* exporter, TDataSet* dataSet, const QString& fileName) {
  VG_ASSERT(exporter != nullptr, "Export: no exporter");
  exporter->DataSet = dataSet;
  exporter->Encoding = EncodingToExportPackEncoding(FOptions->TextFileEncoding);
  exporter->ShowFile = FOptions->ShowFile;
  exporter->PrintFile = FOptions->PrintFile;
  exporter->FileName = fileName;
  exporter->Header = HeaderFooterOptions()->Header;
  exporter->Footer = HeaderFooterOptions()->Footer;
  if (exporter->AcceptsColumnWidths()) exporter->ColumnsWidth = FieldOptions()->Widths;
  if (exporter->AcceptsColumnAlign()) exporter->ColumnsAlign = FieldOptions()->Alignments;
  // Each forwarding closure tests the engine's handler when the event fires, so a handler set or
  // removed after the exporter was created still counts.
  exporter->OnBeginExport = [this] {
    if (OnBeginExport) OnBeginExport(this);
  };
  exporter->OnEndExport = [this] {
    if (OnEndExport) OnEndExport(this);
  };
  exporter->OnSkippedRecord = [this](int n) {
    if (OnSkippedRecord) OnSkippedRecord(this, n);
  };
  exporter->OnExportedRecord = [this](int n) {
    if (OnExportedRecord) OnExportedRecord(this, n);
  };
  exporter->OnStopExport = [this](bool& canContinue) {
    if (OnStopExport) OnStopExport(this, canContinue);
  };
  exporter->GoToFirstRecord = FOptions->GoToFirstRecord;
  exporter->ExportEmpty = FOptions->ExportEmpty;
  exporter->SkipRecCount = FOptions->SkipRecCount;
  exporter->AllowCaptions = FOptions->AllowCaptions;
  // 0 stands for no limit, as the mode for all records passes it whatever count is stored. In the
  // other modes 100 stays 100 and a negative count is raised to 0.
  exporter->ExportRecCount = FOptions->ExportMode == exmAll ? 0 : qMax(0, FOptions->ExportRecCount);
  exporter->Formats.Assign(DataFormats());
  // The default goes into the exporter's copy, after Assign has filled it, so the engine's own
  // formats keep their unset separator and a later run asks the locale again.
  if (exporter->Formats.GetDecimalSeparator().isNull())
    exporter->Formats.SetDecimalSeparator(LocaleDecimalSeparator());
  exporter->ExportedFields = FieldOptions()->Fields;
  exporter->Captions = FieldOptions()->Captions;
}

void TExportEngine::Execute(int formatCode, TDataSet* dataSet, const QString& fileName) {
  VG_ASSERT(dataSet != nullptr && dataSet->Active(), "Export: the dataset must be assigned and open");
  // Cleared before the exporter is created, so a format that is refused does not leave the
  // warnings of the previous run behind.
  FWarnings.clear();
  std::unique_ptr<TCustomExporter> exporter = CreateExporter(formatCode, dataSet, fileName);
  FExporter = exporter.get();
  // Its destructor also runs when Execute throws, so the warnings so far are kept and FExporter
  // does not dangle. It is declared after the exporter and therefore destroyed before it, while
  // Warnings can still be read.
  struct TClear {
    TExportEngine* Self;
    ~TClear() {
      Self->FWarnings = Self->FExporter->Warnings();
      Self->FExporter = nullptr;
    }
  } clear{this};
  exporter->Execute();
}

void TExportEngine::Abort() {
  // Does nothing outside Execute. An exporter taken from CreateExporter directly is not known here
  // and has to be aborted by its owner.
  if (FExporter) FExporter->Abort();
}
