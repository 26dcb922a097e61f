/*
 * Adds an appearance sheet with live sample bars to the common options dialog. The constructor
 * makes the empty sheet and the bars under a hidden holder; InitializeOptions then creates the
 * appearance frame and moves the bars into its bars page, so it has to run before loading or
 * saving can reach that frame. It also takes a copy of the appearance options first, and FormClose
 * puts that copy back when the dialog ends with any result but OK.
 */
#include "fuGUIOptions.h"

#include "GUIOptions.h"
#include "dmImages.h"
#include "fruAppearance.h"
#include "ucxStyles.h"
#include "uVisualSchemeApplier.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// An index outside the list gives an empty icon, so the action still appears, with its text alone.
QIcon MenuImage(int index) {
  const TImageList& images = GetImagesModule()->MenuImages;
  return index >= 0 && index < images.size() ? images.at(index) : QIcon();
}

}  // namespace

TfmGUIOptions::TfmGUIOptions(QWidget* owner, bool showExport) : TfmCommonOptions(owner, showExport) {
  setObjectName(QStringLiteral("fmGUIOptions"));
  tsAppearance = new QWidget(GetPageControl());
  tsAppearance->setObjectName(QStringLiteral("tsAppearance"));
  auto* layout = new QVBoxLayout(tsAppearance);
  layout->setContentsMargins(4, 4, 4, 4);
  GetPageControl()->addTab(tsAppearance, QIcon(), QStringLiteral("A&ppearance"));
  CreateSampleBars();
  // The width grows to at least 720 pixels: 600 becomes 720, while 800 stays.
  resize(qMax(width(), 720), 430 + 60);
}

TfmGUIOptions::~TfmGUIOptions() = default;

void TfmGUIOptions::CreateSampleBars() {
  // The bar manager of the preview: its bars are docked in the bars page and styled from there.
  BarManager = new QWidget(this);
  BarManager->setObjectName(QStringLiteral("BarManager"));
  // The holder stays hidden, and its child bars with it, until InitializeOptions gives them
  // another parent.
  BarManager->hide();
  FMainMenu = new QMenuBar(BarManager);
  FMainMenu->setObjectName(QStringLiteral("barMainMenu"));
  // A native menu bar would leave the window on platforms with a global menu, such as macOS, and
  // the preview would lose it.
  FMainMenu->setNativeMenuBar(false);
  FToolBar = new QToolBar(QStringLiteral("Tools"), BarManager);
  FToolBar->setObjectName(QStringLiteral("barTools"));
  FToolBar->setMovable(false);
  FToolBar->setFloatable(false);

  auto* bbLoad = new QAction(MenuImage(25), QStringLiteral("Load..."), this);
  bbLoad->setToolTip(QStringLiteral("Load"));
  auto* bbSave = new QAction(MenuImage(57), QStringLiteral("Save"), this);
  bbSave->setToolTip(QStringLiteral("Save"));
  bbSave->setEnabled(false);
  auto* bbExit = new QAction(MenuImage(12), QStringLiteral("Exit"), this);
  bbExit->setToolTip(QStringLiteral("Exit"));
  auto* bbContents = new QAction(MenuImage(62), QStringLiteral("Contents"), this);
  bbContents->setToolTip(QStringLiteral("Contents"));
  auto* bbAbout = new QAction(MenuImage(65), QStringLiteral("About..."), this);
  bbAbout->setToolTip(QStringLiteral("About"));

  QMenu* file = FMainMenu->addMenu(QStringLiteral("&File"));
  file->addAction(bbLoad);
  file->addAction(bbSave);
  file->addSeparator();
  file->addAction(bbExit);
  QMenu* help = FMainMenu->addMenu(QStringLiteral("Help"));
  help->addAction(bbContents);
  help->addSeparator();
  help->addAction(bbAbout);
  FToolBar->addAction(bbLoad);
  FToolBar->addAction(bbSave);
  FToolBar->addSeparator();
  FToolBar->addAction(bbContents);
  ApplyBarManagerScheme(BarManager);
}

void TfmGUIOptions::InitializeOptions() {
  TfmCommonOptions::InitializeOptions();
  // The copy is taken before the frame exists, so no edit made through the frame can get into it.
  KeepAppearanceAsOpened();
  FAppearance = CreateFrame<TfrmAppearance>(tsAppearance);
  tsAppearance->layout()->addWidget(FAppearance);
  ApplyVisualScheme(FAppearance);
  FAppearance->Initialize();
  // The sample bars go into the bars page's dock.
  QWidget* dock = FAppearance->GetBarsPage()->GetDockControl();
  FMainMenu->setParent(dock);
  FToolBar->setParent(dock);
  dock->layout()->addWidget(FMainMenu);
  dock->layout()->addWidget(FToolBar);
  // setParent hides a widget, so each bar has to be shown again after the move.
  FMainMenu->show();
  FToolBar->show();
}

// Without a settings object no copy is made, and FormClose then has nothing to put back. A
// repeated call replaces the earlier copy.
void TfmGUIOptions::KeepAppearanceAsOpened() {
  if (TGUIAppSettings* settings = GetGUIAppSettings()) {
    FAppearanceAtOpen = std::make_unique<TAppearanceOptions>();
    FAppearanceAtOpen->Assign(settings->GetAppearance());
  }
}

void TfmGUIOptions::LoadOptions() {
  TfmCommonOptions::LoadOptions();
  // The frame is null until InitializeOptions has made it; until then the common options alone are
  // loaded.
  if (FAppearance) FAppearance->LoadOptions();
}

void TfmGUIOptions::SaveOptions() {
  TfmCommonOptions::SaveOptions();
  if (FAppearance) FAppearance->SaveOptions();
}

void TfmGUIOptions::FormClose(QObject* sender) {
  TfmCommonOptions::FormClose(sender);
  if (GetModalResult() == mrOk) {
    SaveAndStore();
    return;
  }
  // Schemes saved, renamed or marked deleted in the dialog are taken back.
  if (TGUIAppSettings* settings = GetGUIAppSettings(); settings && FAppearanceAtOpen)
    settings->GetAppearance()->Assign(FAppearanceAtOpen.get());
}
