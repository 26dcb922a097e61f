/*
 * Puts a caption above a progress bar and passes the total, the position and the end state on to
 * the bar, which does the arithmetic. UpdateProgress here ignores the info and the elapsed time;
 * they are there for derived frames.
 */
#include "fruProgress.h"

#include "fruProgressBar.h"

#include <QLabel>

QString FormatElapsedTime(qint64 milliseconds) {
  // A negative time counts as zero, and part seconds are dropped: 3725999 ms is 3725 seconds,
  // shown as "01:02:05".
  const qint64 seconds = std::max<qint64>(milliseconds, 0) / 1000;
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600 % 24, 2, 10, QChar(u'0'))
      .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
      .arg(seconds % 60, 2, 10, QChar(u'0'));
}

TfrmProgress::TfrmProgress(QWidget* owner) : QWidget(owner) {
  setObjectName(QStringLiteral("frmProgress"));
  resize(361, 76);
  laProgressCaption = new QLabel(QStringLiteral("[Caption]"), this);
  laProgressCaption->setObjectName(QStringLiteral("laProgressCaption"));
  laProgressCaption->setGeometry(3, 8, 342, 33);
  laProgressCaption->setAlignment(Qt::AlignCenter);
  laProgressCaption->setWordWrap(true);
  frmProgressBar = new TfrmProgressBar(this);
  frmProgressBar->setGeometry(8, 51, 345, 23);
}

void TfrmProgress::SetProgressCaption(const QString& text) {
  laProgressCaption->setText(text);
}

QString TfrmProgress::GetProgressCaption() const {
  return laProgressCaption->text();
}

void TfrmProgress::SetTotal(int total) {
  frmProgressBar->SetTotal(total);
}

void TfrmProgress::Reset() {
  frmProgressBar->Reset();
  laProgressCaption->clear();
  // The hook runs last, so what a derived frame sets in it is not cleared by the steps above.
  DoReset();
}

void TfrmProgress::Finish(bool aborted) {
  frmProgressBar->Finish(aborted);
}

void TfrmProgress::UpdateProgress(int position, TPropertySuite*, qint64) {
  frmProgressBar->SetProgress(position);
}

void TfrmProgress::DoReset() {}
