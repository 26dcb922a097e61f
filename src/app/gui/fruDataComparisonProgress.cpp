/*
 * Shows the two tables an operation is working on, the rows read so far and the running time as
 * labels on the base progress form. The pair form lays out two equal halves and a time line in
 * fixed pixels; the comparison form adds one row counter to each half. Each UpdateProgress calls
 * its base version first and then copies values out of the property suite it was given, which may
 * be null.
 */
#include "fruDataComparisonProgress.h"

#include "dmImages.h"
#include "uPropertySuite.h"

#include <QLabel>

namespace {
constexpr int kMargin = 12;
constexpr int kTableImageIndex = 2;  // of the large image list

// A name wider than its label (long schema and table names) is cut in the middle, keeping the
// schema and the table's end; the whole name is the tooltip. Progress comes often: a name already
// shown is not measured again.
void ShowTableName(QLabel* label, const QString& name) {
  // The full name is kept as a property of the label because the label's text may be the shortened
  // form, which would not match the next time. A label that was never filled has an invalid value,
  // so even an empty first name is passed on.
  static const char* const kShownName = "shownTableName";
  const QVariant shownName = label->property(kShownName);
  if (shownName.isValid() && shownName.toString() == name) return;
  label->setProperty(kShownName, name);
  // The width and font are read from the label itself, so its geometry and bold font have to be
  // set before the first name arrives.
  const QString shown = label->fontMetrics().elidedText(name, Qt::ElideMiddle, label->contentsRect().width());
  label->setText(shown);
  // A name that fits clears the tooltip left by a longer one before it.
  label->setToolTip(shown == name ? QString() : name);
}
}  // namespace

TfrmPairProgress::TfrmPairProgress(QWidget* owner, ILocalizerPtr localizer, int iconIndex, const QString& title)
    : TfrmModernProgress(owner, iconIndex, &GetImagesModule()->ilLargeImages, title),
      FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()) {
  if (QLabel* caption = GetProgressCaptionLabel()) caption->hide();
  // The size is set before anything is placed, since all positions derive from it: a width of 480
  // gives halves of (480 - 24) / 2 = 228.
  resize(480, 230);
  const int half = (width() - 2 * kMargin) / 2;
  const TImageList& images = GetImagesModule()->ilLargeImages;
  QFont bold = font();
  bold.setBold(true);
  // Builds one half and stores its labels in the members passed by reference. Index 0 starts at 12
  // and index 1 at 12 + 228 = 240; the texts begin 40 further right, clear of the 32 pixel
  // picture, and are 228 - 44 = 184 wide.
  auto side = [&](int index, QLabel*& image, QLabel*& caption, QLabel*& name, const QString& prefix,
                  const QString& text) {
    const int left = kMargin + index * half;
    image = new QLabel(this);
    image->setObjectName(QStringLiteral("im%1Table").arg(prefix));
    image->setGeometry(left, kContentTop + 4, 32, 32);
    image->setPixmap(images.GetPixmap(kTableImageIndex));
    caption = new QLabel(text, this);
    caption->setObjectName(QStringLiteral("la%1TableCaption").arg(prefix));
    caption->setGeometry(left + 40, kContentTop, half - 44, 18);
    name = new QLabel(this);
    name->setObjectName(QStringLiteral("la%1Table").arg(prefix));
    name->setFont(bold);
    name->setGeometry(left + 40, kContentTop + 18, half - 44, 18);
  };
  side(0, imSourceTable, laSourceTableCaption, laSourceTable, QStringLiteral("Source"),
       Localize(QStringLiteral("langSourceTable"), QStringLiteral("Source table")));
  side(1, imTargetTable, laTargetTableCaption, laTargetTable, QStringLiteral("Target"),
       Localize(QStringLiteral("langTargetTable"), QStringLiteral("Target table")));
  pnlTimeElapsed = new QWidget(this);
  pnlTimeElapsed->setObjectName(QStringLiteral("pnlTimeElapsed"));
  pnlTimeElapsed->setGeometry(kMargin, height() - 60, width() - 2 * kMargin, 20);
  laTimeElapsed = new QLabel(pnlTimeElapsed);
  laTimeElapsed->setObjectName(QStringLiteral("laTimeElapsed"));
  laTimeElapsed->setGeometry(0, 0, pnlTimeElapsed->width(), 20);
  // The "%s" mark is swapped by plain replacement because QString::arg knows only numbered marks
  // such as "%1". The localized text therefore has to keep "%s".
  laTimeElapsed->setText(Localize(QStringLiteral("langTimeElapsed"), QStringLiteral("Time elapsed: %s"))
                             .replace(QStringLiteral("%s"), FormatElapsedTime(0)));
}

TfrmPairProgress::~TfrmPairProgress() = default;

QString TfrmPairProgress::Localize(const QString& key, const QString& text) const {
  return FLocalizer->LocalizeString(key, text);
}

QString TfrmPairProgress::RowsProcessedText(int count) const {
  return Localize(QStringLiteral("langRowsProcessed"), QStringLiteral("Rows processed: %d"))
      .replace(QStringLiteral("%d"), QString::number(count));
}

QLabel* TfrmPairProgress::AddCounter(const QString& name, int side) {
  const int half = (width() - 2 * kMargin) / 2;
  auto* label = new QLabel(RowsProcessedText(0), this);
  label->setObjectName(name);
  // A side counter sits 4 pixels below the table name, which ends at 18 + 18 = 36; for side 1 it
  // starts at 12 + 228 + 40 = 280. A negative side gives one line over the full 456 pixels.
  if (side < 0)
    label->setGeometry(kMargin, kContentTop + 46, width() - 2 * kMargin, 18);
  else
    label->setGeometry(kMargin + side * half + 40, kContentTop + 40, half - 44, 18);
  return label;
}

void TfrmPairProgress::UpdateProgress(int position, TPropertySuite* info, qint64 elapsed) {
  TfrmModernProgress::UpdateProgress(position, info, elapsed);
  // Without a property suite the names last shown stay, while the time still moves on.
  if (info) {
    ShowTableName(laSourceTable, info->GetValue(QStringLiteral("sourceTableName")));
    ShowTableName(laTargetTable, info->GetValue(QStringLiteral("targetTableName")));
  }
  laTimeElapsed->setText(Localize(QStringLiteral("langTimeElapsed"), QStringLiteral("Time elapsed: %s"))
                             .replace(QStringLiteral("%s"), FormatElapsedTime(elapsed)));
}

TfrmDataComparisonProgress::TfrmDataComparisonProgress(QWidget* owner, ILocalizerPtr localizer)
    : TfrmPairProgress(owner, localizer, 3, QString()) {
  setObjectName(QStringLiteral("frmDataComparisonProgress"));
  // The title is set here and not passed to the base constructor, because Localize needs the
  // localizer that the base constructor stores.
  SetTitle(Localize(QStringLiteral("langDataComparison"), QStringLiteral("Data comparison")) + QStringLiteral("..."));
  laSourceRecordCount = AddCounter(QStringLiteral("laSourceRecordCount"), 0);
  laTargetRecordCount = AddCounter(QStringLiteral("laTargetRecordCount"), 1);
}

TfrmDataComparisonProgress::~TfrmDataComparisonProgress() = default;

void TfrmDataComparisonProgress::UpdateProgress(int position, TPropertySuite* info, qint64 elapsed) {
  TfrmPairProgress::UpdateProgress(position, info, elapsed);
  // Unlike the names, the counters go back to 0 when there is no property suite.
  laSourceRecordCount->setText(
      RowsProcessedText(info ? info->GetInt(QStringLiteral("sourceRecordsCount"), 0) : 0));
  laTargetRecordCount->setText(
      RowsProcessedText(info ? info->GetInt(QStringLiteral("targetRecordsCount"), 0) : 0));
}
