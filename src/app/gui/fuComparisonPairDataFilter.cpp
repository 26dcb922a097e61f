/*
 * Puts the filter frame of one comparison pair into a dialog and offers a single call,
 * EditPairFilter, that runs it. Both buttons go through the frame's CheckConditions with a
 * different argument, and the pair is written by SaveFilters after Execute has returned true.
 */
#include "fuComparisonPairDataFilter.h"

#include "uActionList.h"

#include <QAction>
#include <QBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfmComparisonPairDataFilter::TfmComparisonPairDataFilter(QWidget* owner, ILocalizerPtr localizer,
                                                         TDataComparisonPair* pair)
    : TfmCoreOkDialog(owner, localizer) {
  setObjectName(QStringLiteral("fmComparisonPairDataFilter"));
  setWindowTitle(QStringLiteral("WHERE condition"));
  setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowMaximizeButtonHint);
  setMinimumSize(562, 475);
  resize(640, 475);
  FFrame = CreateFrame<TfrmComparisonPairDataFilter>(ContentArea(), localizer, pair);
  EmbedControl(FFrame, ContentArea(), alClient);
  buCheckConditions = new QPushButton(QStringLiteral("Check conditions"), pnlButtons);
  buCheckConditions->setObjectName(QStringLiteral("buCheckConditions"));
  // Without this a focused push button in a dialog takes Enter for itself, and Enter would run the
  // check instead of OK.
  buCheckConditions->setAutoDefault(false);
  buCheckConditions->setMinimumHeight(buOk->height());
  if (auto* row = qobject_cast<QBoxLayout*>(pnlButtons->layout())) row->insertWidget(0, buCheckConditions);
  connect(buCheckConditions, &QPushButton::clicked, this, [this] { buCheckConditionsClick(); });
  // OK checks first: the base's plain acceptance is replaced.
  disconnect(aOk, &QAction::triggered, this, nullptr);
  connect(aOk, &QAction::triggered, this, [this] { aOkExecute(); });
}

TfmComparisonPairDataFilter::~TfmComparisonPairDataFilter() = default;

void TfmComparisonPairDataFilter::buCheckConditionsClick() {
  FFrame->CheckConditions(true);
}

void TfmComparisonPairDataFilter::aOkExecute() {
  // A failed check sets no modal result, so the dialog stays open for the user to correct the
  // condition.
  if (FFrame->CheckConditions(false)) SetModalResult(mrOk);
}

bool EditPairFilter(QWidget* owner, TDataComparisonPair* pair, ILocalizerPtr localizer,
                    TfrmComparisonPairDataFilter::TSideCheck sideCheck) {
  auto dialog = CreateForm<TfmComparisonPairDataFilter>(owner, std::move(localizer), pair);
  // The side check has to be in place before Execute, since either button may need it while the
  // dialog is open.
  dialog->GetFrame()->SetSideCheck(std::move(sideCheck));
  if (!dialog->Execute()) return false;
  dialog->GetFrame()->SaveFilters();
  return true;
}
