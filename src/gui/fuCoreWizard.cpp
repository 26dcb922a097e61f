/*
 * Runs a step-by-step dialog over a stack of pages with an action for each navigation button. A
 * page change arrives in pcWizardChange, which moves the information panel, recomputes the actions
 * and then calls the PageChanged hook. Construction has two stages: the constructor builds the
 * controls, and AfterConstruction selects the first page and installs the handler that can refuse
 * a change. Ready calls Finish and, on success, turns Cancel into Close.
 */
#include "fuCoreWizard.h"

#include "WizardInfoPanel.h"
#include "WizardPageControl.h"
#include "uActionList.h"
#include "uException.h"
#include "uVCLUtils.h"
#include "uVisualSchemeApplier.h"

#include <QHBoxLayout>
#include <QPushButton>

TfmCoreWizard::TfmCoreWizard(QWidget* owner, int helpContext, TWizardImageFrameClass imageFrameClass,
                             ILocalizerPtr localizer)
    : TfmModalForm(owner, std::move(localizer)) {
  VG_ASSERT(imageFrameClass, "TfmCoreWizard: no image frame class");
  FFormStorer = CreateFormStorer(this, true, true, 0);
  resize(592, 360);

  const TWizardParts parts = BuildWizardParts(this);
  pnlImage = parts.ImagePanel;
  pnlContent = parts.ContentPanel;
  wipWizard = parts.InfoPanel;
  pcWizard = parts.Pages;
  tsBegin = parts.BeginPage;
  tsFinish = parts.FinishPage;
  paButtons = parts.ButtonPanel;
  buHelp = AddWizardButton(parts, "buHelp");
  // The stretch separates Help at the left from the navigation buttons at the right.
  parts.ButtonRow->addStretch();
  buBack = AddWizardButton(parts, "buBack");
  buNext = AddWizardButton(parts, "buNext");
  buReady = AddWizardButton(parts, "buReady");
  buCancel = AddWizardButton(parts, "buCancel");

  WizardActions = new TActionList(this);
  WizardActions->setObjectName(QStringLiteral("WizardActions"));
  aHelpContext = AddListAction(WizardActions, QStringLiteral("&Help"));
  aReady = AddListAction(WizardActions, QStringLiteral("&Ready"));
  aNext = AddListAction(WizardActions, QStringLiteral("&Next >"));
  aBack = AddListAction(WizardActions, QStringLiteral("< &Back"));
  aCloseWizard = AddListAction(WizardActions, QStringLiteral("Close"));
  // The handler ignores which action is being updated and recomputes Back, Next and Ready
  // together.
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
  // newInstance gives null when the class has no invokable constructor taking a QWidget*, and the
  // cast gives null for an unrelated class; both end in the assertion below.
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
  // Called directly because currentChanged is not emitted when page 0 is already current. It runs
  // here rather than in the constructor, where virtual calls would not yet reach a descendant's
  // overrides.
  pcWizardChange();
  // Installed after the first page is selected, so BeforePageChange is not asked about that
  // selection.
  pcWizard->SetOnPageChanging([this](QWidget* newPage, bool& allow) {
    // Lives until the handler returns, and so covers the whole of BeforePageChange.
    const TWaitCursor wait;
    BeforePageChange(newPage, allow);
  });
  SetSizeable(IsSizeable());
}

int TfmCoreWizard::InsertPage(QWidget* page, const QString& caption) {
  // Using tsFinish as the anchor keeps it last: inserting A and then B gives tsBegin, A, B,
  // tsFinish.
  return pcWizard->InsertPage(page, caption, tsFinish);
}

bool TfmCoreWizard::CanFinish() {
  return pcWizard->GetActivePage() == tsFinish;
}

void TfmCoreWizard::BeforePageChange(QWidget*, bool&) {}

int TfmCoreWizard::GetWizardHelpContext() {
  return property("helpContext").toInt();
}

void TfmCoreWizard::GoNext() {
  pcWizard->SetActivePageIndex(pcWizard->NextVisiblePageIndex());
}

void TfmCoreWizard::GoBack() {
  pcWizard->SetActivePageIndex(pcWizard->PrevVisiblePageIndex());
}

void TfmCoreWizard::FillPageComments() {
  QStringList comments;
  // Captions are collected by page index, the same index pcWizardChange hands to the panel. Call
  // this again after inserting pages, since the list is a snapshot.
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
  // The hook comes last, so an override finds the panel and the actions already matching the new
  // page.
  PageChanged();
}

void TfmCoreWizard::UpdateWizardActions() {
  const int index = pcWizard->GetActivePageIndex();
  aBack->setEnabled(index != 0);
  // With four pages, index 3 disables Next without asking CanGoNext; indexes 0 to 2 leave the
  // decision to it.
  aNext->setEnabled(index != pcWizard->GetPageCount() - 1 && CanGoNext());
  aReady->setEnabled(CanFinish());
}

void TfmCoreWizard::aReadyExecute() {
  // When Finish refuses, the wizard stays open with Cancel unchanged, and Ready can be tried
  // again.
  if (!Finish()) return;
  // The finished wizard is left with Close, which closes it with OK.
  SetButtonModalResult(buCancel, mrNone);
  // With the button's own mrCancel cleared above, its click takes its result from aCloseWizard,
  // which sets mrOk.
  BindButtonToAction(buCancel, aCloseWizard);
}

void TfmCoreWizard::DoShow() {
  TfmModalForm::DoShow();
  PrepareDialogForm(this);
}

void TfmCoreWizard::aHelpContextExecute() {
  // Stores the current context on the form before asking for its help. The base getter reads this
  // same property, so the value changes only when a descendant overrides the getter.
  setProperty("helpContext", GetWizardHelpContext());
  ShowFormHelp(this);
}
