/*
 * Adds an editor sheet and a settings import to the GUI options dialog. The constructor makes only
 * the empty sheet and the import button; InitializeOptions later creates the editor frame in that
 * sheet, so loading and saving skip the frame until then. The category and help lookups go through
 * one mapping from tab index to frame, which has to match the order of the tabs. An import writes
 * straight into the application settings and then reloads the frames, so the pages show the values
 * that were taken.
 */
#include "fuDBAOptions.h"

#include "DBAAppSettings.h"
#include "CommonAppSettings.h"
#include "DBAWindowRegistry.h"
#include "PromptService.h"
#include "RegRoutines.h"
#include "duDBACommon.h"
#include "vgDialogs.h"
#include "uServerKindAnswers.h"
#include "fruAppearance.h"
#include "fruOptionsPage.h"
#include "fruTextEditorOptions.h"
#include "uLocalizer.h"
#include "uVisualSchemeApplier.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TfmDBAOptions::TfmDBAOptions(QWidget* owner, bool showExport) : TfmGUIOptions(owner, showExport) {
  setObjectName(QStringLiteral("fmDBAOptions"));
  tsEditor = new QWidget(GetPageControl());
  tsEditor->setObjectName(QStringLiteral("tsEditor"));
  auto* layout = new QVBoxLayout(tsEditor);
  layout->setContentsMargins(4, 4, 4, 4);
  // Index 1 puts the sheet between the application and appearance tabs, which moves appearance to
  // 2. FrameOfTab counts on these positions.
  GetPageControl()->insertTab(1, tsEditor, QStringLiteral("&Editor && Viewers"));
  buImportSettings = new QPushButton(QStringLiteral("Import Settings..."), this);
  buImportSettings->setObjectName(QStringLiteral("buImportSettings"));
  AddSettingsButton(buImportSettings);
  connect(buImportSettings, &QPushButton::clicked, this, [this] { ImportSettings(); });
}

TfmDBAOptions::~TfmDBAOptions() = default;

void TfmDBAOptions::InitializeOptions() {
  TfmGUIOptions::InitializeOptions();
  FEditorFrame = CreateFrame<TfrmTextEditorOptions>(tsEditor, GetCurrentServerKindAnswers().SampleSQL,
                                                    GetAppOptions(nullptr)->GetEditor());
  tsEditor->layout()->addWidget(FEditorFrame);
  ApplyVisualScheme(FEditorFrame);
  FEditorFrame->Initialize();
  GetPageControl()->setCurrentIndex(0);
  if (TfrmOptions* application = FrameOfTab(0)) application->GetCategoryTree()->setFocus();
}

void TfmDBAOptions::LoadOptions() {
  TfmGUIOptions::LoadOptions();
  // FEditorFrame stays null until InitializeOptions has made it, so an earlier load covers the
  // base's frames alone.
  if (FEditorFrame) FEditorFrame->LoadOptions();
}

void TfmDBAOptions::SaveOptions() {
  TfmGUIOptions::SaveOptions();
  if (FEditorFrame) FEditorFrame->SaveOptions();
}

TfrmOptions* TfmDBAOptions::FrameOfTab(int index) const {
  // An index outside 0 to 2 gives null, and so does the -1 that QTabWidget reports when it has no
  // current tab; the callers test for it.
  switch (index) {
    case 0: return GetOptionsFrame();
    case 1: return FEditorFrame;
    case 2: return GetAppearanceFrame();
    default: return nullptr;
  }
}

int TfmDBAOptions::GetSelectedCategory() const {
  TfrmOptions* frame = FrameOfTab(GetPageControl()->currentIndex());
  return frame ? frame->GetActivePageIndex() : -1;
}

void TfmDBAOptions::SelectCategory(int category) {
  if (TfrmOptions* frame = FrameOfTab(GetPageControl()->currentIndex())) frame->SelectCategory(category);
}

int TfmDBAOptions::GetHelpContextId() {
  TfrmOptions* frame = FrameOfTab(GetPageControl()->currentIndex());
  const int index = frame ? frame->GetActivePageIndex() : -1;
  // A missing frame leaves index at -1, and that is tested first, so the frame is not touched when
  // it is null.
  if (index < 0 || index >= frame->GetPageCount()) return 60000;
  // The cast is not checked at run time: a page added to one of these frames has to be an
  // IOptionsPage.
  return static_cast<IOptionsPage*>(frame->GetPage(index))->GetHelpContext();
}

void TfmDBAOptions::ImportSettings() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Open;
  request.Title = LocalizeText(QStringLiteral("langSelectSettingsFile"), QStringLiteral("Select settings file"));
  request.Filter = QStringLiteral("Registry files (*.reg)|*.reg|All files (*.*)|*.*");
  request.Parent = this;
  if (!GetPromptService()->ExecuteFileDialog(request)) return;
  TSettingsImportReport report;
  try {
    // The running program's profiles are written back at exit: the file's profiles would not last.
    report = ImportSettingsFile(request.FileName, AppSettings, !GetDBACommon());
  } catch (const Exception& e) {
    // After a failed import the pages are not reloaded and keep what they showed.
    ShowMessageDlg(e.Message(), mtError, {mbOK});
    return;
  }
  // The pages show what was imported; a later Cancel keeps it.
  KeepAppearanceAsOpened();
  LoadOptions();
  // arg fills the lowest numbered marker still left, so the count takes %1 and the file name %2
  // even where a translation puts them in another order.
  QString text = LocalizeText(QStringLiteral("langSettingsImported"), QStringLiteral("%1 values were imported from '%2'."))
                     .arg(report.Merged.size())
                     .arg(request.FileName);
  if (!report.Skipped.isEmpty()) {
    // Keeps the message box to a readable height: with 23 entries left out, 20 are listed and the
    // last line reads "... (3 more)".
    constexpr int kShown = 20;
    QStringList shown = report.Skipped.mid(0, kShown);
    if (report.Skipped.size() > kShown) shown << QStringLiteral("... (%1 more)").arg(report.Skipped.size() - kShown);
    text += QStringLiteral("\n\n") +
            LocalizeText(QStringLiteral("langSettingsLeftOut"), QStringLiteral("Left out:")) + u'\n' +
            shown.join(u'\n');
  }
  ShowMessageDlg(text, report.Skipped.isEmpty() ? mtInformation : mtWarning, {mbOK});
}

// WindowMaker finds the wizard by its registered name and gives back a callable, which the
// trailing parentheses run at once.
void TfmDBAOptions::ExportSettings() {
  TfmGUIOptions::ExportSettings();
  // The form manager's export wizard, as the administration form manager opens it.
  WindowMaker<bool()>(QStringLiteral("TfmExportSettings"),
                      LocalizeText(QStringLiteral("langExportSettings"), QStringLiteral("The settings export wizard")))();
}
