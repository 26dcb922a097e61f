/*
 * Runs the modal dialogs that edit export options and reports whether the user confirmed them.
 * Each editing dialog builds a frame without a parent, loads it from the caller's object, hands it
 * to ExecuteFrameDialog and writes back when that returns true. The format dialog picks its frame
 * in a switch and leaves behind closures for saving and undoing, so one shared ending serves the
 * different frame types. A null localizer is replaced before its first use. The file dialog and
 * the warning box go through the prompt service and the message dialog instead of a frame.
 */
#include "uExport4GUIUtils.h"

#include "PromptService.h"
#include "fruBase.h"
#include "fruExportFormatOptions.h"
#include "fruHTMLExportOptions.h"
#include "fruHeaderAndFooter.h"
#include "fruImportDataFormats.h"
#include "fruOfficeExportOptions.h"
#include "fruRTFExportOptions.h"
#include "fruXLSExportOptions.h"
#include "fuCoreDialog.h"
#include "uExport4Engine.h"
#include "vgDialogs.h"

#include "uException.h"

#include <memory>

namespace {
constexpr int kBorderWidth = 8;

// Office options are edited in place by their frame; a copy taken before the dialog puts them back
// when it is cancelled.
void CopyOfficeOptions(TOfficeExportOptions* target, const TOfficeExportOptions* source) {
  // Assign leaves the border switch out, so it is copied by hand; without the second line a
  // cancelled dialog would keep a changed border.
  target->Assign(source);
  target->UseBorder = source->UseBorder;
}

// The result points into the engine and is not the caller's to delete. Types outside the four
// office formats give null, so a new office format needs a case here as well as in the dialog's
// switch.
TOfficeExportOptions* OfficeOptions(TExportEngine* engine, TDataExportType type) {
  switch (type) {
    case TDataExportType::Excel2007:
      return engine->XlsxOptions();
    case TDataExportType::Word2007:
      return engine->DocxOptions();
    case TDataExportType::ODS:
      return engine->ODSOptions();
    case TDataExportType::ODT:
      return engine->ODTOptions();
    default:
      return nullptr;
  }
}
}  // namespace

bool HasFormatOptionsDialog(int formatCode) {
  // The range is checked before the cast, so a code such as -1 for no selection gives false
  // instead of an enum value that names no format.
  if (formatCode < 0 || formatCode >= DataExportTypeCount) return false;
  return ExportTypeHasAdditionalOptions(TDataExportType(formatCode));
}

bool ShowFormatOptionsDialog(QWidget* owner, TExportEngine* engine, int formatCode, ILocalizerPtr localizer,
                             int itemImageIndex, int secondImageIndex, const TImageList* images) {
  VG_ASSERT(engine, "uExport4GUIUtils: engine must be assigned");
  if (!localizer) localizer = GetNullLocalizer();
  const auto type = TDataExportType(formatCode);
  // This pointer owns the frame while the closures below hold bare pointers to it, so save has to
  // run before the function returns.
  std::unique_ptr<QWidget> frame;
  std::function<void()> save;
  std::function<void()> cancel;
  // Shared rather than unique because the cancel closure captures it: std::function needs a
  // copyable closure, and capturing a unique_ptr would not compile.
  std::shared_ptr<TOfficeExportOptions> officeCopy;
  switch (type) {
    case TDataExportType::Excel: {
      auto* xls = CreateFrame<TfrmXLSExportOptions>(nullptr, itemImageIndex, secondImageIndex, images);
      xls->LoadFrom(engine);
      save = [xls, engine] { xls->SaveTo(engine); };
      frame.reset(xls);
      break;
    }
    case TDataExportType::Excel2007:
    case TDataExportType::Word2007:
    case TDataExportType::ODS:
    case TDataExportType::ODT: {
      TOfficeExportOptions* options = OfficeOptions(engine, type);
      officeCopy = std::make_shared<TOfficeExportOptions>();
      // The snapshot is taken before the frame is created, as the frame receives the engine's own
      // object and may change it while the dialog is open.
      CopyOfficeOptions(officeCopy.get(), options);
      auto* office = CreateFrame<TfrmOfficeExportOptions>(nullptr, itemImageIndex, images, options);
      office->LoadFrom();
      // SaveTo takes no target here, unlike in the other cases: the frame was given the options
      // object when it was created.
      save = [office] { office->SaveTo(); };
      cancel = [options, officeCopy] { CopyOfficeOptions(options, officeCopy.get()); };
      frame.reset(office);
      break;
    }
    case TDataExportType::Access: {
      auto* access = CreateFrame<TfrmMDBExportOptions>(nullptr);
      access->LoadFrom(*engine->MDBOptions());
      save = [access, engine] { access->SaveTo(engine->MDBOptions()); };
      frame.reset(access);
      break;
    }
    case TDataExportType::Word:
    // Word and RTF edit the same RTF options, so a change made for one format shows up in the
    // other.
    case TDataExportType::RTF: {
      auto* rtf = CreateFrame<TfrmRTFExportOptions>(nullptr, itemImageIndex, images);
      rtf->LoadFrom(*engine->RTFOptions());
      save = [rtf, engine] { rtf->SaveTo(engine->RTFOptions()); };
      frame.reset(rtf);
      break;
    }
    case TDataExportType::HTML: {
      auto* html = CreateFrame<TfrmHTMLExportOptions>(nullptr);
      html->LoadFrom(engine);
      save = [html, engine] { html->SaveTo(engine); };
      frame.reset(html);
      break;
    }
    case TDataExportType::PDF: {
      auto* pdf = CreateFrame<TfrmPDFExportOptions>(nullptr, itemImageIndex, images);
      pdf->LoadFrom(*engine->PDFOptions());
      save = [pdf, engine] { pdf->SaveTo(engine->PDFOptions()); };
      frame.reset(pdf);
      break;
    }
    case TDataExportType::Text: {
      auto* text = CreateFrame<TfrmTXTExportOptions>(nullptr);
      text->LoadFrom(*engine->TXTOptions());
      save = [text, engine] { text->SaveTo(engine->TXTOptions()); };
      frame.reset(text);
      break;
    }
    case TDataExportType::CSV: {
      auto* csv = CreateFrame<TfrmCSVExportOptions>(nullptr);
      csv->LoadFrom(*engine->CSVOptions());
      save = [csv, engine] { csv->SaveTo(engine->CSVOptions()); };
      frame.reset(csv);
      break;
    }
    case TDataExportType::XML: {
      auto* xml = CreateFrame<TfrmXMLExportOptions>(nullptr);
      xml->LoadFrom(*engine->XMLOptions());
      save = [xml, engine] { xml->SaveTo(engine->XMLOptions()); };
      frame.reset(xml);
      break;
    }
    default:
      // Leaves before the dialog for formats without a frame and for codes out of range. It also
      // keeps the ending from calling an empty save, which would throw std::bad_function_call.
      return false;
  }
  const bool ok = ExecuteFrameDialog(owner, GetExportTypeName(type), frame.get(), localizer, true, QString(),
                                     nullptr, kBorderWidth);
  // A case that gets this far has set save; cancel is set by the office formats alone, since the
  // other frames touch the engine's options only in SaveTo.
  if (ok)
    save();
  else if (cancel)
    cancel();
  return ok;
}

bool ShowDataFormatsDialog(QWidget* owner, TDataFormats* formats, ILocalizerPtr localizer) {
  VG_ASSERT(formats, "uExport4GUIUtils: data formats must be assigned");
  if (!localizer) localizer = GetNullLocalizer();
  // Both flags are on here; the import's dialog creates the same frame with the second one off,
  // which leaves out the numeric formats.
  auto frame = std::unique_ptr<TfrmImportDataFormats>(
      CreateFrame<TfrmImportDataFormats>(nullptr, true, true, localizer));
  frame->LoadFormats(formats);
  const bool ok = ExecuteFrameDialog(
      owner, localizer->LocalizeString(QStringLiteral("langDataFormats"), QStringLiteral("Data formats")),
      frame.get(), localizer, true, QString(), nullptr, kBorderWidth);
  if (ok) frame->SaveFormats(formats);
  return ok;
}

bool ShowHeaderFooterDialog(QWidget* owner, THeaderFooterOptions* options, ILocalizerPtr localizer) {
  VG_ASSERT(options, "uExport4GUIUtils: header and footer options must be assigned");
  if (!localizer) localizer = GetNullLocalizer();
  auto frame = std::unique_ptr<TfrmHeaderAndFooter>(CreateFrame<TfrmHeaderAndFooter>(nullptr));
  frame->SetHeaderLines(options->Header);
  frame->SetFooterLines(options->Footer);
  const bool ok = ExecuteFrameDialog(
      owner,
      localizer->LocalizeString(QStringLiteral("langHeaderAndFooter"), QStringLiteral("Header and footer")),
      frame.get(), localizer, true, QString(), nullptr, kBorderWidth);
  if (ok) {
    // Header and footer are both written after OK, so a cancelled dialog leaves the pair as it
    // was.
    options->Header = frame->HeaderLines();
    options->Footer = frame->FooterLines();
  }
  return ok;
}

bool ExecuteExportConfigDialog(bool save, QString& fileName, QWidget* parent) {
  TFileDialogRequest request;
  request.Kind = save ? TFileDialogKind::Save : TFileDialogKind::Open;
  // The incoming name is the dialog's proposal; the same variable receives the choice below and
  // stays untouched when the dialog is cancelled.
  request.FileName = fileName;
  request.Filter = QStringLiteral("Export configuration files (*.ecf)|*.ecf|All Files (*.*)|*.*");
  request.DefaultExtension = QStringLiteral("ecf");
  request.OverwritePrompt = save;
  request.Parent = parent;
  if (!GetPromptService()->ExecuteFileDialog(request)) return false;
  fileName = request.FileName;
  return true;
}

bool ShowExportWarnings(const QStringList& warnings) {
  if (warnings.isEmpty()) return false;
  // The warnings share one box, a line for each: two warnings make one message of two lines, not
  // two boxes in a row.
  ShowMessageDlg(warnings.join(u'\n'), mtWarning, {mbOK});
  return true;
}
