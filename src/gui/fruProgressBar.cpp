/*
 * Switches one bar between a percentage and a busy display, as SetTotal decides. The position is
 * stored in both modes but reaches the bar only while the peak is hidden; ShowPeak writes the
 * stored value when it restores the normal range.
 */
#include "fruProgressBar.h"

#include "uException.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

TfrmProgressBar::TfrmProgressBar(QWidget* owner) : QWidget(owner) {
  setObjectName(QStringLiteral("frmProgressBar"));
  resize(345, 23);
  pbProgress = new QProgressBar(this);
  pbProgress->setObjectName(QStringLiteral("pbProgress"));
  pbProgress->setRange(0, 100);
  pbProgress->setTextVisible(false);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pbProgress);
  tmInfinityMode = new QTimer(this);
  tmInfinityMode->setObjectName(QStringLiteral("tmInfinityMode"));
  tmInfinityMode->setInterval(12);
  connect(tmInfinityMode, &QTimer::timeout, this, &TfrmProgressBar::tmInfinityModeTimer);
}

void TfrmProgressBar::SetPosition(int percent) {
  VG_ASSERT(percent >= 0, "TfrmProgressBar: negative position");
  FPosition = std::min(percent, 100);
  if (!FPeakShown) pbProgress->setValue(FPosition);
}

void TfrmProgressBar::SetProgress(qint64 value) {
  // The division is in floating point and rounded: 1 of 3 gives 33, 2 of 3 gives 67. SetPosition
  // caps a value beyond the total.
  if (FTotal > 0) SetPosition(static_cast<int>(std::lround(static_cast<double>(value) / FTotal * 100.0)));
}

void TfrmProgressBar::SetTotal(int total) {
  FTotal = total;
  ShowPeak(total <= 0);
  if (total > 0)
    tmInfinityMode->stop();
  else
    tmInfinityMode->start();
  // Other handlers may run inside this call, so the total, the mode and the timer are settled
  // before it.
  QCoreApplication::processEvents();
}

void TfrmProgressBar::Reset() {
  SetPosition(0);
  FPeakValue = 0;
  FPeakDirection = 1;
}

void TfrmProgressBar::Finish(bool aborted) {
  if (!aborted) SetPosition(100);
  // The timer may keep running: without the peak it changes nothing visible.
  ShowPeak(false);
}

void TfrmProgressBar::tmInfinityModeTimer() {
  // The bound grows with the peak value, from about 29.7 at 0 to 300 at 91 (3000 / 10), where a
  // bar 300 wide turns the sweep back.
  const double bound = kPeakSize * 100.0 / (101 - FPeakValue);
  if (pbProgress->width() <= bound)
    FPeakDirection = -1;
  else if (FPeakValue == 0)
    FPeakDirection = 1;
  FPeakValue += FPeakDirection;
}

void TfrmProgressBar::ShowPeak(bool shown) {
  FPeakShown = shown;
  // The platform bar shows its own sweeping busy state for an empty range.
  if (shown) {
    pbProgress->setRange(0, 0);
  } else {
    pbProgress->setRange(0, 100);
    pbProgress->setValue(FPosition);
  }
}
