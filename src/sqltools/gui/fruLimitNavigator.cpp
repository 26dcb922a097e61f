/*
 * Binds the paging controls to a row-window model in both directions. Clicks and page size edits
 * run from the options frame through its callbacks to the held navigator; UpdateView reads limit,
 * offset and count back into hints and enabled states. The callbacks do not refresh the bar
 * themselves, so a new position shows once UpdateView is called.
 */
#include "fruLimitNavigator.h"

#include "fruLimitOptions.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

namespace {
QString LimitHint(qint64 limit, qint64 offset) {
  return QStringLiteral("LIMIT %1 OFFSET %2").arg(limit).arg(offset);
}
}  // namespace

TfrmLimitNavigator::TfrmLimitNavigator(QWidget* owner, const ILimitNavigatorPtr& navigator)
    : TfrmDBALocalized(owner) {
  setObjectName(QStringLiteral("frmLimitNavigator"));
  frmLimitOptions = new TfrmLimitOptions(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frmLimitOptions);
  layout->addStretch(1);
  // Each move goes to the navigator held when it is made.
  auto with = [this](auto move) {
    return [this, move] {
      if (FNavigator) move(*FNavigator);
    };
  };
  frmLimitOptions->OnFirst = with([](ILimitNavigator& n) { n.First(); });
  frmLimitOptions->OnPrior = with([](ILimitNavigator& n) { n.Prior(); });
  frmLimitOptions->OnNext = with([](ILimitNavigator& n) { n.Next(); });
  frmLimitOptions->OnLast = with([](ILimitNavigator& n) { n.Last(); });
  frmLimitOptions->OnFetchAll = with([](ILimitNavigator& n) { n.FetchAllRecords(); });
  frmLimitOptions->OnLimitChanged = [this](int value) {
    if (FNavigator && !FUpdating) FNavigator->SetLimit(value);
  };
  SetNavigator(navigator);
  // SetNavigator returns early for null, which equals the initial FNavigator, so the controls are
  // hidden by this call instead.
  if (!FNavigator) UpdateView();
}

TfrmLimitNavigator::~TfrmLimitNavigator() {
  // UpdateView runs once more here; the options frame is a child widget and still exists until the
  // base destructor.
  SetNavigator(nullptr);
}

void TfrmLimitNavigator::SetNavigator(const ILimitNavigatorPtr& navigator) {
  // Setting the held navigator again refreshes nothing; after a change of its state call
  // UpdateView.
  if (navigator == FNavigator) return;
  FNavigator = navigator;
  UpdateView();
}

void TfrmLimitNavigator::UpdateView() {
  TfrmLimitOptions* o = frmLimitOptions;
  if (FNavigator) {
    const int limit = FNavigator->GetLimit();
    const int offset = FNavigator->GetOffset();
    const qint64 count = FNavigator->GetRecordCount();
    {
      // setValue emits valueChanged at once, which would come back as SetLimit; the flag makes
      // OnLimitChanged drop it.
      FUpdating = true;
      o->edLimit->setValue(limit);
      FUpdating = false;
    }
    o->buFirst->setToolTip(LimitHint(limit, 0));
    // Cut at the first row: limit 100 gives 150 from offset 250, and 0 from offset 30.
    o->buPrev->setToolTip(LimitHint(limit, offset < limit ? 0 : offset - limit));
    o->buNext->setToolTip(LimitHint(limit, qint64(offset) + limit));
    if (count < 0 || limit < 1) {
      o->buLast->setToolTip(QStringLiteral("ALL"));
    } else {
      // Start of the last page: with limit 100, 250 rows give 200 and 200 rows give 100. No rows
      // give -100, which is raised to 0 below. The test above keeps a zero limit out of the
      // division.
      const qint64 rest = count % limit;
      const qint64 last = count - (rest != 0 ? rest : limit);
      o->buLast->setToolTip(LimitHint(limit, std::max<qint64>(last, 0)));
    }
  }
  o->setVisible(FNavigator != nullptr);
  if (!FNavigator) return;
  const bool limited = FNavigator->IsLimited();
  const int offset = FNavigator->GetOffset();
  const qint64 count = FNavigator->GetRecordCount();
  // An unknown count counts as the end.
  const bool atEnd = count <= qint64(offset) + FNavigator->GetLimit();
  // With 250 rows, limit 100 and offset 200 the window ends at 300, so the forward moves go off
  // and the backward ones stay on.
  o->buFirst->setEnabled(limited && offset != 0);
  o->buPrev->setEnabled(limited && offset != 0);
  o->buNext->setEnabled(limited && !atEnd);
  o->buLast->setEnabled(limited && !atEnd);
  o->edLimit->setEnabled(limited && count >= 0);
  o->buFetchAll->setEnabled(limited && count >= 0);
}
