/*
 * Extends the pair progress frame with a row counter, which every update rewrites after the base
 * class has handled the same position and info.
 */
#include "fruDifferencesTransferringProgress.h"

#include "uPropertySuite.h"

#include <QLabel>

TfrmDifferencesTransferringProgress::TfrmDifferencesTransferringProgress(QWidget* owner, ILocalizerPtr localizer)
    : TfrmPairProgress(owner, localizer, 4, QString()) {
  setObjectName(QStringLiteral("frmDifferencesTransferringProgress"));
  SetTitle(Localize(QStringLiteral("langDataSynchronization"), QStringLiteral("Data synchronization")) +
           QStringLiteral("..."));
  laRecordCount = AddCounter(QStringLiteral("laRecordCount"), -1);
}

TfrmDifferencesTransferringProgress::~TfrmDifferencesTransferringProgress() = default;

void TfrmDifferencesTransferringProgress::UpdateProgress(int position, TPropertySuite* info, qint64 elapsed) {
  TfrmPairProgress::UpdateProgress(position, info, elapsed);
  // Without an info object the text is built for 0 rows, so an earlier count does not stay on
  // display.
  laRecordCount->setText(RowsProcessedText(info ? info->GetInt(QStringLiteral("recordsCount"), 0) : 0));
}
