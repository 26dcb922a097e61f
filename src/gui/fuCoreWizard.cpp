#include "fuCoreWizard.h"

#include "WizardInfoPanel.h"
#include "WizardPageControl.h"
#include "uActionList.h"
#include "uException.h"
#include "uVCLUtils.h"
#include "uVisualSchemeApplier.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* WizardButton(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setFixedSize(77, 25);
  return button;
}

}  // namespace

TfmCoreWizard::TfmCoreWizard(QWidget* owner, int helpContext, TWizardImageFrameClass imageFrameClass,
                             ILocalizerPtr localizer)
    : TfmModalForm(owner, std::move(localizer)) {
  VG_ASSERT(imageFrameClass, "TfmCoreWizard: no image frame class");
  FFormStorer = CreateFormStorer(this, true, true, 0);
  resize(592, 360);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  auto* body = new QHBoxLayout();
  body->setSpacing(0);
  root->addLayout(body, 1);

  pnlImage = new QWidget(this);
  pnlImage->setObjectName(QStringLiteral("pnlImage"));
  new QHBoxLayout(pnlImage);
  pnlImage->layout()->setContentsMargins(0, 0, 0, 0);
  body->addWidget(pnlImage);

  pnlContent = new QWidget(this);
  pnlContent->setObjectName(QStringLiteral("pnlContent"));
  auto* content = new QVBoxLayout(pnlContent);
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(0);
  body->addWidget(pnlContent, 1);
  wipWizard = new TWizardInfoPanel(pnlContent);
  wipWizard->setObjectName(QStringLiteral("wipWizard"));
  wipWizard->SetCaption(QStringLiteral("[Wizard Caption]"));
  content->addWidget(wipWizard);
  pcWizard = new TWizardPageControl(pnlContent);
  pcWizard->setObjectName(QStringLiteral("pcWizard"));
  content->addWidget(pcWizard, 1);
  tsBegin = new QWidget();
  tsBegin->setObjectName(QStringLiteral("tsBegin"));
  pcWizard->AddPage(tsBegin, QString());
  tsFinish = new QWidget();
  tsFinish->setObjectName(QStringLiteral("tsFinish"));
  pcWizard->AddPage(tsFinish, QString());

  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  root->addWidget(bevel);
  paButtons = new QWidget(this);
  paButtons->setObjectName(QStringLiteral("paButtons"));
  paButtons->setFixedHeight(41);
  root->addWidget(paButtons);
  auto* buttons = new QHBoxLayout(paButtons);
  buttons->setContentsMargins(8, 8, 8, 8);
  buHelp = WizardButton(paButtons, "buHelp");
  buttons->addWidget(buHelp);
  buttons->addStretch();
  buBack = WizardButton(paButtons, "buBack");
  buNext = WizardButton(paButtons, "buNext");
  buReady = WizardButton(paButtons, "buReady");
  buCancel = WizardButton(paButtons, "buCancel");
  for (QPushButton* button : {buBack, buNext, buReady, buCancel}) buttons->addWidget(button);

  WizardActions = new TActionList(this);
  WizardActions->setObjectName(QStringLiteral("WizardActions"));
  aHelpContext = AddListAction(WizardActions, QStringLiteral("&Help"));
  aReady = AddListAction(WizardActions, QStringLiteral("&Ready"));
  aNext = AddListAction(WizardActions, QStringLiteral("&Next >"));
  aBack = AddListAction(WizardActions, QStringLiteral("< &Back"));
  aCloseWizard = AddListAction(WizardActions, QStringLiteral("Close"));
  WizardActions->SetOnUpdate([this](QAction*) { UpdateWizardActions(); });
  connect(aHelpContext, &QAction::triggered, this, &TfmCoreWizard::aHelpContextExecute);
  connect(aReady, &QAction::triggered, this, &TfmCoreWizard::aReadyExecute);
  connect(aNext, &QAction::triggered, this, &TfmCoreWizard::GoNext);
  connect(aBack, &QAction::triggered, this, &TfmCoreWizard::GoBack);
  connect(aCloseWizard, &QAction::triggered, this, [this] { SetModalResult(mrOk); });

  BindButtonToAction(buBack, aBack);
  BindButtonToAction(buNext, aNext);
  BindButtonToAction(buHelp, aHelpContext);
  BindButtonToAction(buReady, aReady);
  buCancel->setText(QStringLiteral("Cancel"));
  SetButtonCancel(buCancel);
  SetButtonModalResult(buCancel, mrCancel);

  // The side picture.
  QObject* made = imageFrameClass->newInstance(Q_ARG(QWidget*, this));
  FImageFrame = qobject_cast<TfrmWizardImage*>(made);
  VG_ASSERT(FImageFrame, "TfmCoreWizard: the image frame class makes no wizard image frame");
  FImageFrame->AfterConstruction();
  EmbedControl(FImageFrame, pnlImage, alLeft);
  FImageFrame->setFixedWidth(123);
  setProperty("helpContext", helpContext);

  connect(pcWizard, &QStackedWidget::currentChanged, this, [this] { pcWizardChange(); });
}

TfmCoreWizard::~TfmCoreWizard() = default;

void TfmCoreWizard::AfterConstruction() {
  if (IsConstructed()) return;
  TfmModalForm::AfterConstruction();
  pcWizard->SetActivePageIndex(0);
  pcWizardChange();
  pcWizard->SetOnPageChanging([this](QWidget* newPage, bool& allow) {
    const TWaitCursor wait;
    BeforePageChange(newPage, allow);
  });
  SetSizeable(IsSizeable());
}

int TfmCoreWizard::InsertPage(QWidget* page, const QString& caption) {
  const int index = pcWizard->indexOf(tsFinish);
  pcWizard->insertWidget(index, page);
  pcWizard->SetPageCaption(index, caption);
  return index;
}

bool TfmCoreWizard::CanFinish() {
  return pcWizard->GetActivePage() == tsFinish;
}

void TfmCoreWizard::BeforePageChange(QWidget*, bool&) {}

int TfmCoreWizard::GetWizardHelpContext() {
  return property("helpContext").toInt();
}

void TfmCoreWizard::GoNext() {
  const int index = pcWizard->NextVisiblePageIndex();
  if (index < pcWizard->GetPageCount()) pcWizard->SetActivePageIndex(index);
}

void TfmCoreWizard::GoBack() {
  const int index = pcWizard->PrevVisiblePageIndex();
  if (index >= 0) pcWizard->SetActivePageIndex(index);
}

void TfmCoreWizard::FillPageComments() {
  QStringList comments;
  for (int i = 0; i < pcWizard->GetPageCount(); ++i) comments << pcWizard->GetPageCaption(i);
  wipWizard->SetComments(comments);
}

bool TfmCoreWizard::IsBeginPageActive() const {
  return pcWizard->GetActivePage() == tsBegin;
}

bool TfmCoreWizard::IsFinishPageActive() const {
  return pcWizard->GetActivePage() == tsFinish;
}

void TfmCoreWizard::pcWizardChange() {
  wipWizard->SetPageIndex(pcWizard->GetActivePageIndex());
  UpdateWizardActions();
  PageChanged();
}

void TfmCoreWizard::UpdateWizardActions() {
  const int index = pcWizard->GetActivePageIndex();
  aBack->setEnabled(index != 0);
  aNext->setEnabled(index != pcWizard->GetPageCount() - 1 && CanGoNext());
  aReady->setEnabled(CanFinish());
}

void TfmCoreWizard::aReadyExecute() {
  if (!Finish()) return;
  // The finished wizard is left with Close, which closes it with OK.
  SetButtonModalResult(buCancel, mrNone);
  BindButtonToAction(buCancel, aCloseWizard);
}

void TfmCoreWizard::DoShow() {
  TfmModalForm::DoShow();
  PrepareDialogForm(this);
}

void TfmCoreWizard::aHelpContextExecute() {
  setProperty("helpContext", GetWizardHelpContext());
  ShowFormHelp(this);
}
