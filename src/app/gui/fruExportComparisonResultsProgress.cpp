/*
 * Shows how far the export of one row set has come, as a text and through the base class's
 * progress display. UpdateProgress takes the set and its row total from the info object, rewrites
 * the text at limited intervals and hands total and position to the base class on every call.
 */
#include "fruExportComparisonResultsProgress.h"

#include "uPropertySuite.h"

#include <QLabel>

TfrmExportComparisonResultsProgress::TfrmExportComparisonResultsProgress(QWidget* owner,
                                                                         ILocalizerPtr localizer)
    : TfrmPairProgress(owner, localizer, 4, QString()) {
  setObjectName(QStringLiteral("frmExportComparisonResultsProgress"));
  SetTitle(
      Localize(QStringLiteral("langExportComparisonResults"), QStringLiteral("Export comparison results")) +
      QStringLiteral("..."));
  laExportingInfo = AddCounter(QStringLiteral("laExportingInfo"), -1);
  laExportingInfo->setText(Localize(QStringLiteral("langExporting"), QStringLiteral("Exporting:")));
}

TfrmExportComparisonResultsProgress::~TfrmExportComparisonResultsProgress() = default;

void TfrmExportComparisonResultsProgress::UpdateProgress(int position, TPropertySuite* info, qint64 elapsed) {
  const int total = info ? info->GetInt(QStringLiteral("RecordCount"), 0) : 0;
  // The timer is invalid until the first text is written, so the first update shows at once. Later
  // calls inside the interval skip the text only.
  if (info && (!FLastInfo.isValid() || FLastInfo.elapsed() >= 100)) {
    static const char* const keys[] = {"langSourceOnlyRowsCount", "langTargetOnlyRowsCount",
                                       "langModifiedRowsCount", "langIdenticalRowsCount"};
    static const char* const texts[] = {"%d of %d source only rows", "%d of %d target only rows",
                                        "%d of %d modified rows", "%d of %d identical rows"};
    // The value indexes both four-entry arrays, so it is clamped: 7 would be read as 3, the
    // identical rows.
    const int set = qBound(0, info->GetInt(QStringLiteral("DifferenceType"), 0), 3);
    QString rows = Localize(QString::fromLatin1(keys[set]), QString::fromLatin1(texts[set]));
    // Each pass replaces the first "%d" still left: position 20 and total 500 turn "%d of %d
    // modified rows" into "20 of 500 modified rows". A translation with fewer placeholders simply
    // shows fewer numbers.
    for (int number : {position, total}) {
      const qsizetype at = rows.indexOf(QStringLiteral("%d"));
      if (at >= 0) rows.replace(at, 2, QString::number(number));
    }
    laExportingInfo->setText(
        Localize(QStringLiteral("langExportProgress"), QStringLiteral("Export progress: %s"))
            .replace(QStringLiteral("%s"), rows));
    FLastInfo.start();
  }
  SetTotal(total);
  TfrmPairProgress::UpdateProgress(position, info, elapsed);
}
