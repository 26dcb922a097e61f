/*
 * Fills an export progress frame with two panels inside pnlInfo: a source row that can be hidden
 * and a grid for target, count, speed and time. Grid layouts arrange the labels within the panels,
 * while LayoutInfo places the panels themselves by hand, so it runs after construction, after a
 * resize and after the source row is switched. The setters write straight to the labels.
 * UpdateProgress passes the step to the base class first and then derives time and speed from the
 * same position and elapsed values.
 */
#include "fruExportProgress.h"

#include "dmImages.h"
#include "uPropertySuite.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QTime>

namespace {
constexpr int kMargin = 12;
// SetDataSourceVisible resizes the frame by this height and LayoutInfo shifts the main panel by
// it, so both have to use the same constant.
constexpr int kSourceHeight = 24;
constexpr int kMainHeight = 84;

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text = QString()) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}
}  // namespace

// A null localizer is replaced by the one from GetNullLocalizer. The widgets made here belong to
// their Qt parents and are not deleted by hand.
TfrmExportProgress::TfrmExportProgress(QWidget* owner, int imageIndex, const QList<QIcon>* images,
                                       ILocalizerPtr localizer, const QString& caption)
    : TfrmModernProgress(owner, imageIndex, images, caption),
      FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()) {
  setObjectName(QStringLiteral("frmExportProgress"));
  pnlInfo = new QWidget(this);
  pnlInfo->setObjectName(QStringLiteral("pnlInfo"));

  pnlDataSourceInfo = new QWidget(pnlInfo);
  pnlDataSourceInfo->setObjectName(QStringLiteral("pnlDataSourceInfo"));
  auto* source = new QGridLayout(pnlDataSourceInfo);
  source->setContentsMargins(0, 0, 0, 0);
  source->addWidget(NewLabel(pnlDataSourceInfo, "laFrom", QStringLiteral("From:")), 0, 0);
  imDataSource = NewLabel(pnlDataSourceInfo, "imDataSource");
  imDataSource->setFixedSize(16, 16);
  source->addWidget(imDataSource, 0, 1);
  laDataSource = NewLabel(pnlDataSourceInfo, "laDataSource");
  source->addWidget(laDataSource, 0, 2);
  source->setColumnStretch(2, 1);
  // The main grid gives its first column the same 90 pixels, which lines up the captions of the
  // two separate grids.
  source->setColumnMinimumWidth(0, 90);

  pnlInfoMain = new QWidget(pnlInfo);
  pnlInfoMain->setObjectName(QStringLiteral("pnlInfoMain"));
  auto* main = new QGridLayout(pnlInfoMain);
  main->setContentsMargins(0, 0, 0, 0);
  main->setVerticalSpacing(2);
  main->setColumnMinimumWidth(0, 90);
  main->addWidget(NewLabel(pnlInfoMain, "laTo", QStringLiteral("To:")), 0, 0);
  imTarget = NewLabel(pnlInfoMain, "imTarget");
  imTarget->setFixedSize(16, 16);
  main->addWidget(imTarget, 0, 1);
  laTargetFile = NewLabel(pnlInfoMain, "laTargetFile");
  // The bold font is set on the label itself because SetTarget measures the file name with the
  // label's font.
  QFont bold = laTargetFile->font();
  bold.setBold(true);
  laTargetFile->setFont(bold);
  main->addWidget(laTargetFile, 0, 2);
  main->addWidget(NewLabel(pnlInfoMain, "laExported", QStringLiteral("Exported:")), 1, 0);
  laExportedValue = NewLabel(pnlInfoMain, "laExportedValue", QStringLiteral("0"));
  main->addWidget(laExportedValue, 1, 1, 1, 2);
  main->addWidget(NewLabel(pnlInfoMain, "laSpeed", QStringLiteral("Speed:")), 2, 0);
  laSpeedValue = NewLabel(pnlInfoMain, "laSpeedValue");
  main->addWidget(laSpeedValue, 2, 1, 1, 2);
  main->addWidget(NewLabel(pnlInfoMain, "laTime", QStringLiteral("Time elapsed:")), 3, 0);
  laTimeValue = NewLabel(pnlInfoMain, "laTimeValue", QStringLiteral("0:00:00"));
  main->addWidget(laTimeValue, 3, 1, 1, 2);
  main->setColumnStretch(2, 1);

  resize(460, kContentTop + kSourceHeight + kMainHeight + 70);
  // Qt delays the resize event of a widget that is not shown yet, so the panels are placed here at
  // once; SetTarget relies on their width.
  LayoutInfo();
}

TfrmExportProgress::~TfrmExportProgress() = default;

void TfrmExportProgress::resizeEvent(QResizeEvent* event) {
  TfrmModernProgress::resizeEvent(event);
  LayoutInfo();
}

// At a width of 460 the inner width is 436. With the source row, pnlInfo is 108 high and the main
// panel starts at 24; without it, the height is 84 and the main panel starts at 0.
void TfrmExportProgress::LayoutInfo() {
  const int inner = width() - 2 * kMargin;
  const int sourceHeight = pnlDataSourceInfo->isHidden() ? 0 : kSourceHeight;
  pnlInfo->setGeometry(kMargin, kContentTop, inner, sourceHeight + kMainHeight);
  pnlDataSourceInfo->setGeometry(0, 0, inner, kSourceHeight);
  pnlInfoMain->setGeometry(0, sourceHeight, inner, kMainHeight);
}

// isHidden tells whether the panel itself was hidden. isVisible would also be false while the form
// around it is not shown yet.
bool TfrmExportProgress::IsDataSourceVisible() const {
  return !pnlDataSourceInfo->isHidden();
}

void TfrmExportProgress::SetDataSourceVisible(bool visible) {
  // Without this test a repeated call would grow or shrink the frame a second time.
  if (IsDataSourceVisible() == visible) return;
  pnlDataSourceInfo->setVisible(visible);
  resize(width(), height() + (visible ? kSourceHeight : -kSourceHeight));
  LayoutInfo();
}

void TfrmExportProgress::SetDataSource(const QString& name) {
  laDataSource->setText(name);
}

void TfrmExportProgress::SetExported(int count, int total) {
  QString text = QString::number(count);
  if (total != 0) text += QStringLiteral(" of ") + QString::number(total);
  laExportedValue->setText(text);
}

void TfrmExportProgress::SetTarget(const QString& fileName, const TImageList* images, int imageIndex) {
  // The full name is kept here and in the tool tip, since the label may hold a shortened text that
  // cannot be turned back into a path.
  FTargetFileName = fileName;
  // The room is the panel width at the time of the call less the caption column and the picture's
  // share: 436 - 90 - 24 = 322. The floor of 60 keeps the width positive in a very narrow frame.
  const int room = std::max(60, pnlInfoMain->width() - 90 - 24);
  laTargetFile->setText(QFontMetrics(laTargetFile->font()).elidedText(fileName, Qt::ElideMiddle, room));
  laTargetFile->setToolTip(fileName);
  imTarget->setPixmap(images ? images->GetPixmap(imageIndex) : QPixmap());
}

void TfrmExportProgress::UpdateProgress(int position, TPropertySuite* info, qint64 elapsed) {
  TfrmModernProgress::UpdateProgress(position, info, elapsed);
  // Elapsed comes in milliseconds and is cut to whole seconds: 3725000 gives 3725, shown as
  // 1:02:05. Hours are not wrapped into days, so 25 hours read 25:00:00.
  const qint64 seconds = elapsed / 1000;
  laTimeValue->setText(QStringLiteral("%1:%2:%3")
                           .arg(seconds / 3600)
                           .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(seconds % 60, 2, 10, QLatin1Char('0')));
  // The test avoids a division by zero in the first second. 500 rows after 2500 ms count as 500 /
  // 2 = 250.
  const qint64 speed = seconds > 0 ? position / seconds : position;
  laSpeedValue->setText(QStringLiteral("%1 rows/sec").arg(speed));
}
