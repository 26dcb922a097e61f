/*
 * Builds the options dialog around one replaceable options frame. The constructor lays out the
 * page control and the button row, SetApplicationFrame later puts a frame on the application
 * sheet, and initialising, loading and saving are forwarded to that frame. While no frame of the
 * expected class is set, the forwarding methods do nothing. SaveAndStore is the outer save: it
 * runs the virtual SaveOptions first and writes the application settings afterwards.
 */
#include "fuCommonOptions.h"

#include "CommonAppSettings.h"
#include "frmOptions.h"
#include "uLocalizer.h"
#include "uVCLUtils.h"
#include "uVisualSchemeApplier.h"

#include <QPushButton>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

TfmCommonOptions::TfmCommonOptions(QWidget* owner, bool showExport) : TfmOKDialog(owner) {
  setObjectName(QStringLiteral("fmCommonOptions"));
  auto* layout = new QVBoxLayout(GetClientArea());
  pcOptions = new QTabWidget(GetClientArea());
  pcOptions->setObjectName(QStringLiteral("pcOptions"));
  tsApplication = new QWidget(pcOptions);
  tsApplication->setObjectName(QStringLiteral("tsApplication"));
  auto* sheetLayout = new QVBoxLayout(tsApplication);
  sheetLayout->setContentsMargins(0, 0, 0, 0);
  pcOptions->addTab(tsApplication, QStringLiteral("&Application"));
  layout->addWidget(pcOptions, 1);
  buExportSettings = new QPushButton(QStringLiteral("Export Settings..."), GetClientArea());
  buExportSettings->setObjectName(QStringLiteral("buExportSettings"));
  FSettingsButtons = new QHBoxLayout();
  FSettingsButtons->addWidget(buExportSettings);
  FSettingsButtons->addStretch();
  layout->addLayout(FSettingsButtons);
  connect(buExportSettings, &QPushButton::clicked, this, [this] { ExportSettings(); });
  // Connected after the first sheet was added, so adding that sheet does not reach
  // pcOptionsChange; later changes of the sheet do.
  connect(pcOptions, &QTabWidget::currentChanged, this, [this] { pcOptionsChange(); });
  setWindowTitle(GetDefaultCaption());
  SetShowExportSettings(showExport);
}

TfmCommonOptions::~TfmCommonOptions() = default;

QString TfmCommonOptions::GetDefaultCaption() {
  return GetCurrentLocalizer()->LocalizeString(QStringLiteral("langOptions"), QStringLiteral("Options"));
}

void TfmCommonOptions::SetApplicationFrame(QWidget* frame) {
  FApplicationFrame = frame;
  if (frame) {
    frame->setParent(tsApplication);
    tsApplication->layout()->addWidget(frame);
    ApplyVisualScheme(frame);
  }
  // Runs for a null frame too: the base version then finds nothing to initialise, but an override
  // still gets its call.
  InitializeOptions();
}

TfrmOptions* TfmCommonOptions::GetOptionsFrame() const {
  // Null both when no frame is set and when the frame is of another class, so callers must test
  // the result.
  return dynamic_cast<TfrmOptions*>(FApplicationFrame);
}

void TfmCommonOptions::InitializeOptions() {
  if (TfrmOptions* options = GetOptionsFrame()) options->Initialize();
}

void TfmCommonOptions::LoadOptions() {
  if (TfrmOptions* options = GetOptionsFrame()) options->LoadOptions();
}

void TfmCommonOptions::SaveOptions() {
  if (TfrmOptions* options = GetOptionsFrame()) options->SaveOptions();
}

void TfmCommonOptions::ExportSettings() {}

void TfmCommonOptions::SelectCategory(int) {}

void TfmCommonOptions::SaveAndStore() {
  try {
    SaveOptions();
  } catch (...) {
    // The settings are written even though the pages failed to save; the rethrow then passes the
    // original exception to the caller.
    if (AppSettings) SaveSettings();
    throw;
  }
  if (AppSettings) SaveSettings();
}

void TfmCommonOptions::AddSettingsButton(QPushButton* button) {
  button->setParent(GetClientArea());
  // The last item of the row is the stretch, so count() - 1 is the place just before it: with the
  // export button and the stretch, count() is 2 and the new button goes in at 1.
  FSettingsButtons->insertWidget(FSettingsButtons->count() - 1, button);
}

void TfmCommonOptions::SetShowExportSettings(bool value) {
  FShowExport = value;
  buExportSettings->setVisible(value);
}

void TfmCommonOptions::SelectPage(int pageIndex, int category) {
  // With three sheets, both -1 and 3 become 0.
  if (pageIndex < 0 || pageIndex >= pcOptions->count()) pageIndex = 0;
  pcOptions->setCurrentIndex(pageIndex);
  SelectCategory(category);
}

void TfmCommonOptions::pcOptionsChange() {
  if (QWidget* sheet = pcOptions->currentWidget()) SetHelpContext(this, GetHelpContext(sheet));
}
