/*
 * Runs a dialog of several pages in which the active page of the page control is the state the
 * rest follows. Back and Next change that page, the page control reports the change, and the
 * handler passes the index to the information panel and sets the buttons. FormCreate completes the
 * constructed form through virtual methods, so a derived wizard can supply its own picture class
 * and set-up. Saving and restoring are separate calls that share one registry key.
 */
#include "fuWizard.h"

#include "GUIStandards.h"
#include "TaskDialogUtils.h"
#include "WizardInfoPanel.h"
#include "WizardPageControl.h"
#include "uActionList.h"
#include "uRegistry.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

TfmWizard::TfmWizard(QWidget* owner) : TfmDialog(owner) {
  FFormStorer = CreateFormStorer(this, true, true, 0);
  resize(592, 325);

  const TWizardParts parts = BuildWizardParts(this);
  pnlImage = parts.ImagePanel;
  pnlImage->setFixedWidth(123);
  wipWizard = parts.InfoPanel;
  pcWizard = parts.Pages;
  tsBegin = parts.BeginPage;
  tsFinish = parts.FinishPage;
  paButtons = parts.ButtonPanel;

  // The first page: what the wizard will do.
  auto* begin = new QVBoxLayout(tsBegin);
  laWill = new QLabel(QStringLiteral("The wizard will %s."), tsBegin);
  laWill->setObjectName(QStringLiteral("laWill"));
  laWelcome = new QLabel(QStringLiteral("Welcome to the %s!\r\nThis wizard allows you to %s."), tsBegin);
  laWelcome->setObjectName(QStringLiteral("laWelcome"));
  for (QLabel* label : {laWelcome, laWill}) label->setWordWrap(true);
  begin->addWidget(laWelcome);
  begin->addWidget(laWill);
  begin->addStretch();

  // The last page: the ready text at its bottom, after an indent.
  auto* finish = new QVBoxLayout(tsFinish);
  finish->addStretch();
  pnllaReady = new QWidget(tsFinish);
  pnllaReady->setObjectName(QStringLiteral("pnllaReady"));
  auto* ready = new QHBoxLayout(pnllaReady);
  ready->setContentsMargins(0, 0, 0, 0);
  ready->addSpacing(14);
  laReady = new QLabel(QStringLiteral("Click \"Ready\" to %s."), pnllaReady);
  laReady->setObjectName(QStringLiteral("laReady"));
  laReady->setWordWrap(true);
  ready->addWidget(laReady, 1);
  finish->addWidget(pnllaReady);

  parts.ButtonRow->addStretch();
  buBack = AddWizardButton(parts, "buBack");
  buNext = AddWizardButton(parts, "buNext");
  buCancel = AddWizardButton(parts, "buCancel");
  buHelp = AddWizardButton(parts, "buHelp");

  // The bound buttons take caption, enabled state and visibility from their actions, so code that
  // changes the state should change the action, not the button.
  aReady = AddListAction(BaseActions, QStringLiteral("&Ready"));
  aNext = AddListAction(BaseActions, QStringLiteral("&Next >"));
  aBack = AddListAction(BaseActions, QStringLiteral("< &Back"));
  aCloseWizard = AddListAction(BaseActions, QStringLiteral("Close"));
  connect(aReady, &QAction::triggered, this, [this] { aReadyExecute(); });
  connect(aNext, &QAction::triggered, this, &TfmWizard::GoNext);
  connect(aBack, &QAction::triggered, this, &TfmWizard::GoBack);
  connect(aCloseWizard, &QAction::triggered, this, [this] { SetModalResult(mrOk); });

  BindButtonToAction(buBack, aBack);
  // Goes through BindNextButton so that FNextButtonAction records the binding from the start.
  BindNextButton(aNext);
  buNext->setDefault(true);
  buNext->setAutoDefault(true);
  buCancel->setText(QStringLiteral("Cancel"));
  SetButtonCancel(buCancel);
  SetButtonModalResult(buCancel, mrCancel);
  buHelp->setText(QStringLiteral("&Help"));
  connect(buHelp, &QPushButton::clicked, this, &TfmWizard::buHelpClick);

  // Ctrl+Backspace and Ctrl+Enter walk the wizard from any control of the form.
  const auto shortcut = [this](const QKeySequence& keys, QPushButton* button) {
    auto* key = new QShortcut(keys, this);
    key->setContext(Qt::WindowShortcut);
    // Clicking a disabled button does nothing, so the keys obey the same limits as the mouse. On
    // the last page Ctrl+Enter runs Ready, because buNext is bound to that action then.
    connect(key, &QShortcut::activated, button, &QPushButton::click);
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace), buBack);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), buNext);
  // Qt reports the keypad's Enter as a key of its own, apart from Return.
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), buNext);

  connect(pcWizard, &QStackedWidget::currentChanged, this, [this] { pcWizardChange(); });
}

TfmWizard::~TfmWizard() = default;

void TfmWizard::Loaded() {
  pcWizard->SetActivePageIndex(0);
  TfmDialog::Loaded();
}

void TfmWizard::FormCreate(QObject* sender) {
  TfmDialog::FormCreate(sender);
  FRestoring = false;
  const QMetaObject* frameClass = GetImageFrameClass();
  // newInstance needs an invokable constructor that takes a QWidget*; without one it returns null
  // and the wizard has no side picture.
  QObject* made = frameClass ? frameClass->newInstance(Q_ARG(QWidget*, this)) : nullptr;
  FImageFrame = qobject_cast<TfrmWizardImage*>(made);
  // An object of another class fails the cast and is deleted here, as nothing else would hold it.
  if (!FImageFrame) delete made;
  if (FImageFrame) {
    FImageFrame->AfterConstruction();
    EmbedControl(FImageFrame, pnlImage, alClient);
  }
  pcWizard->SetActivePageIndex(0);
  // Called directly because page 0 may be active already, in which case no change is reported, yet
  // the panel and the buttons need their first state. A second call does no harm.
  pcWizardChange();
  // The hook finds the picture, page and buttons in place, and it runs before the centring, so a
  // size it sets is taken into account.
  InitWizard();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // On a 1920 by 1080 screen at the origin, a form of 592 by 325 goes to x = (1920 - 592) / 2 =
    // 664 and y = (1080 - 325) / 2 = 377. A position set earlier is lost.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  }
}

TWizardImageFrameClass TfmWizard::GetImageFrameClass() {
  return &TfrmWizardImage::staticMetaObject;
}

int TfmWizard::InsertPage(QWidget* page, const QString& caption) {
  return pcWizard->InsertPage(page, caption, tsFinish);
}

int TfmWizard::GetHelpContextId() {
  return pcWizard->GetPageHelpContext(pcWizard->GetActivePageIndex());
}

bool TfmWizard::CanFinish() {
  return pcWizard->GetActivePage() == tsFinish;
}

bool TfmWizard::CanGoNext() {
  return pcWizard->GetActivePage() != tsFinish;
}

// GoNext takes its target from here, so a derived wizard can branch by overriding this method
// alone.
int TfmWizard::GetNextPageIndex() {
  return pcWizard->NextVisiblePageIndex();
}

int TfmWizard::GetPrevPageIndex() {
  return pcWizard->PrevVisiblePageIndex();
}

// An index outside the pages (none before or after) changes nothing.
void TfmWizard::GoNext() {
  pcWizard->SetActivePageIndex(GetNextPageIndex());
}

void TfmWizard::GoBack() {
  pcWizard->SetActivePageIndex(GetPrevPageIndex());
}

void TfmWizard::pcWizardChange() {
  wipWizard->SetPageIndex(pcWizard->GetActivePageIndex());
  UpdateWizardButtons();
}

void TfmWizard::BindNextButton(QAction* action) {
  // Binding again would set the button's text from the action, losing a translation given to the
  // button itself. Page changes that keep the same action therefore leave the button alone.
  if (action == FNextButtonAction) return;
  FNextButtonAction = action;
  BindButtonToAction(buNext, action);
}

void TfmWizard::UpdateWizardButtons() {
  const int index = pcWizard->GetActivePageIndex();
  aBack->setEnabled(index > 0);
  // The position picks the action, while CanFinish decides whether Ready is enabled. With 4 pages,
  // index 2 binds Next and index 3 binds Ready; a derived CanFinish can hold Ready disabled there
  // until its input is complete.
  BindNextButton(index == pcWizard->GetPageCount() - 1 ? aReady : aNext);
  aReady->setEnabled(CanFinish());
}

void TfmWizard::buHelpClick() {
  ShowHelpContext(GetHelpContextId());
}

void TfmWizard::HideReadyText() {
  pnllaReady->hide();
}

bool TfmWizard::IsBeginPageActive() const {
  return pcWizard->GetActivePage() == tsBegin;
}

bool TfmWizard::IsFinishPageActive() const {
  return pcWizard->GetActivePage() == tsFinish;
}

QString TfmWizard::GetStateKey(const QString& rootPath) {
  QString name;
  GetStorageName(name);
  if (name.isEmpty()) return QString();
  // A root of "Software\App" and the name "Import" give "Software\App\Windows\Wizards\Import". The
  // empty string returned above is the sign for both RestoreState and SaveState to do nothing.
  return rootPath + QStringLiteral("\\Windows\\Wizards\\") + name;
}

void TfmWizard::RestoreState(const QString& rootPath) {
  const QString key = GetStateKey(rootPath);
  if (key.isEmpty()) return;
  // While this is set, IsRestoring lets handlers tell loaded values from the user's changes. It
  // has to be cleared on every way out, hence the catch that resets it and throws again.
  FRestoring = true;
  try {
    TRegistry registry;
    // If the key does not open, the wizard keeps its present state and LoadWizardState is not
    // called.
    if (registry.OpenKey(key, false)) {
      // A placement in pixels does not carry over to another font scale, so it is skipped with
      // large fonts; the wizard's own state is still loaded.
      if (!IsLargeFonts()) {
        FFormStorer->SetIniFileName(key);
        FFormStorer->SetIniSection(QStringLiteral("Placement"));
        FFormStorer->RestorePlacement();
      }
      LoadWizardState(registry);
      registry.CloseKey();
    }
  } catch (...) {
    FRestoring = false;
    throw;
  }
  FRestoring = false;
}

void TfmWizard::SaveState(const QString& rootPath) {
  const QString key = GetStateKey(rootPath);
  if (key.isEmpty()) return;
  TRegistry registry;
  if (!registry.OpenKey(key, true)) return;
  if (!IsLargeFonts()) {
    // The storer gets the same key and section as in RestoreState; a change to one must be made in
    // the other, or the saved placement is not found.
    FFormStorer->SetIniFileName(key);
    FFormStorer->SetIniSection(QStringLiteral("Placement"));
    FFormStorer->SavePlacement();
  }
  // The hook writes into the open key, so it must run before CloseKey.
  SaveWizardState(registry);
  registry.CloseKey();
  registry.Flush();
}
