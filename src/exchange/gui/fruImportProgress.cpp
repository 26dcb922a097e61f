/*
 * Builds the panel of source, target, counters and elapsed time, and keeps it current while an
 * import runs. The constructor creates the labels and gives the panel its first geometry, whose
 * width SetSource needs to shorten the source text. UpdateProgress hands each call to the base
 * class, then refreshes the time and the counters; DoReset takes these back to zero and leaves
 * source and target alone. The full source text is kept beside the shortened one, so that a resize
 * can shorten it afresh.
 */
#include "fruImportProgress.h"

#include "dmImages.h"
#include "duCoreImages.h"
#include "uPropertySuite.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>

namespace {
constexpr int kMargin = 12;
constexpr int kInfoHeight = 118;
constexpr int kLabelColumn = 110;

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text = QString()) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}
}  // namespace

TfrmImportProgress::TfrmImportProgress(QWidget* owner, const QString& title)
    : TfrmModernProgress(owner, 4, &GetImagesModule()->ilLargeImages, title) {
  setObjectName(QStringLiteral("frmImportProgress"));
  GetProgressCaptionLabel()->hide();
  pnlInfo = new QWidget(this);
  pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
  auto* grid = new QGridLayout(pnlInfo);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(3);
  grid->setColumnMinimumWidth(0, kLabelColumn);
  QFont bold = font();
  bold.setBold(true);
  grid->addWidget(NewLabel(pnlInfo, "laFrom", tr("From:")), 0, 0);
  imSource = NewLabel(pnlInfo, "imSource");
  imSource->setFixedSize(16, 16);
  grid->addWidget(imSource, 0, 1);
  laSourceValue = NewLabel(pnlInfo, "laSourceValue", tr("File name"));
  laSourceValue->setFont(bold);
  grid->addWidget(laSourceValue, 0, 2);
  grid->addWidget(NewLabel(pnlInfo, "laTo", tr("To:")), 1, 0);
  imTarget = NewLabel(pnlInfo, "imTarget");
  imTarget->setFixedSize(16, 16);
  grid->addWidget(imTarget, 1, 1);
  laTargetValue = NewLabel(pnlInfo, "laTargetValue", tr("Target table"));
  laTargetValue->setFont(bold);
  grid->addWidget(laTargetValue, 1, 2);
  grid->addWidget(NewLabel(pnlInfo, "laProcessed", tr("Records processed:")), 2, 0);
  laProcessedValue = NewLabel(pnlInfo, "laProcessedValue", QStringLiteral("0"));
  grid->addWidget(laProcessedValue, 2, 1, 1, 2);
  grid->addWidget(NewLabel(pnlInfo, "laInserted", tr("Records inserted:")), 3, 0);
  laInsertedValue = NewLabel(pnlInfo, "laInsertedValue", QStringLiteral("0"));
  grid->addWidget(laInsertedValue, 3, 1, 1, 2);
  grid->addWidget(NewLabel(pnlInfo, "laErrors", tr("Insertion errors:")), 4, 0);
  laErrorsValue = NewLabel(pnlInfo, "laErrorsValue", QStringLiteral("0"));
  grid->addWidget(laErrorsValue, 4, 1, 1, 2);
  grid->addWidget(NewLabel(pnlInfo, "laTime", tr("Time elapsed:")), 5, 0);
  laTimeValue = NewLabel(pnlInfo, "laTimeValue", QStringLiteral("0:00:00"));
  grid->addWidget(laTimeValue, 5, 1, 1, 2);
  grid->setColumnStretch(2, 1);
  resize(460, kContentTop + kInfoHeight + 60);
  // A hidden widget gets its resize event only when it is shown, so the panel is also laid out
  // here. A SetSource before that then measures with 460 - 24 = 436 pixels instead of a default
  // width.
  LayoutInfo();
}

TfrmImportProgress::~TfrmImportProgress() = default;

void TfrmImportProgress::resizeEvent(QResizeEvent* event) {
  TfrmModernProgress::resizeEvent(event);
  LayoutInfo();
  // Must follow LayoutInfo, because SetSource reads the panel's new width. The index -1 keeps the
  // picture, and with no source set yet the initial text stays.
  if (!FSourceText.isEmpty()) SetSource(FSourceText, -1, FSourceIsFile);
}

void TfrmImportProgress::LayoutInfo() {
  pnlInfo->setGeometry(kMargin, kContentTop, width() - 2 * kMargin, kInfoHeight);
}

void TfrmImportProgress::UpdateProgress(int position, TPropertySuite* info, qint64 elapsed) {
  TfrmModernProgress::UpdateProgress(position, info, elapsed);
  const qint64 seconds = elapsed / 1000;
  // The elapsed time is in milliseconds: 3725000 gives 3725 seconds and shows as 1:02:05. Hours
  // are not wrapped at 24.
  const QString time = QStringLiteral("%1:%2:%3")
                           .arg(seconds / 3600)
                           .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  // Several calls can fall within one second; comparing first spares the label those updates.
  if (time != FLastTime) {
    FLastTime = time;
    laTimeValue->setText(time);
  }
  // Without statistics the counters keep their last values; they do not fall back to 0.
  if (!info) return;
  auto count = [info](const char* name) {
    bool ok = false;
    const qint64 value = info->GetValue(QString::fromLatin1(name)).toLongLong(&ok);
    return QString::number(ok ? value : 0);
  };
  laProcessedValue->setText(count("Processed"));
  laErrorsValue->setText(count("Errors"));
  laInsertedValue->setText(count("Inserted"));
}

void TfrmImportProgress::DoReset() {
  // The remembered time has to go together with the label. Otherwise, after a run that stopped at
  // 0:00:05, the next run's update at five seconds would count as already shown and be skipped.
  FLastTime.clear();
  laTimeValue->setText(QStringLiteral("0:00:00"));
  laProcessedValue->setText(QStringLiteral("0"));
  laInsertedValue->setText(QStringLiteral("0"));
  laErrorsValue->setText(QStringLiteral("0"));
}

void TfrmImportProgress::SetSource(const QString& text, int imageIndex, bool isFile) {
  FSourceText = text;
  FSourceIsFile = isFile;
  // In a panel 436 pixels wide the text gets 436 - 110 - 30 = 296 pixels. The lower limit of 60
  // keeps the width usable when the form is very narrow.
  const int room = std::max(60, pnlInfo->width() - kLabelColumn - 30);
  laSourceValue->setText(
      QFontMetrics(laSourceValue->font()).elidedText(text, isFile ? Qt::ElideMiddle : Qt::ElideRight, room));
  laSourceValue->setToolTip(text);
  if (imageIndex >= 0) imSource->setPixmap(GetCoreImages()->FileTypes.GetPixmap(imageIndex));
}

void TfrmImportProgress::SetTarget(const QString& text, int imageIndex) {
  laTargetValue->setText(text);
  imTarget->setPixmap(GetImagesModule()->ImageList.GetPixmap(imageIndex));
}
