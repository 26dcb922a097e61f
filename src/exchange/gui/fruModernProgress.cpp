/*
 * Lays out a progress frame with fixed geometry: icon, title and bevel hang from the top edge,
 * caption and bar from the bottom edge. The space between is left to subclasses, and LayoutBase
 * recomputes the positions on each resize.
 */
#include "fruModernProgress.h"

#include "fruProgressBar.h"

#include <QFrame>
#include <QLabel>

namespace {
constexpr int kIconSize = 32;
constexpr int kMargin = 12;
}  // namespace

TfrmModernProgress::TfrmModernProgress(QWidget* owner, int iconIndex, const QList<QIcon>* images,
                                       const QString& title)
    : TfrmProgress(owner) {
  setObjectName(QStringLiteral("frmModernProgress"));
  imTitle = new QLabel(this);
  imTitle->setObjectName(QStringLiteral("imTitle"));
  imTitle->setGeometry(kMargin, 10, kIconSize, kIconSize);
  if (images && iconIndex >= 0 && iconIndex < images->size())
    imTitle->setPixmap(images->at(iconIndex).pixmap(kIconSize, kIconSize));
  laTitle = new QLabel(QStringLiteral("Progress title..."), this);
  laTitle->setObjectName(QStringLiteral("laTitle"));
  QFont font = laTitle->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.25);
  laTitle->setFont(font);
  bvBottom = new QFrame(this);
  bvBottom->setObjectName(QStringLiteral("bvBottom"));
  bvBottom->setFrameShape(QFrame::HLine);
  bvBottom->setFrameShadow(QFrame::Sunken);
  SetTitle(title);
  resize(460, 190);
  // Qt delays the resize event of a widget that is not shown yet, so the first layout is done
  // directly.
  LayoutBase();
}

TfrmModernProgress::~TfrmModernProgress() = default;

void TfrmModernProgress::SetTitle(const QString& text) {
  laTitle->setText(text);
}

QString TfrmModernProgress::GetTitle() const {
  return laTitle->text();
}

QLabel* TfrmModernProgress::GetProgressCaptionLabel() const {
  // The caption is found by object name among the direct children, so renaming or reparenting it
  // makes this return null; LayoutBase allows for that.
  return findChild<QLabel*>(QStringLiteral("laProgressCaption"), Qt::FindDirectChildrenOnly);
}

void TfrmModernProgress::resizeEvent(QResizeEvent* event) {
  TfrmProgress::resizeEvent(event);
  LayoutBase();
}

void TfrmModernProgress::LayoutBase() {
  // At the initial 460 by 190, inner is 436: the title spans 54 to 448, the bevel lies at 50 to
  // 52, just above kContentTop, the caption starts at 130 and the bar at 156.
  const int inner = width() - 2 * kMargin;
  laTitle->setGeometry(kMargin + kIconSize + 10, 10, inner - kIconSize - 10, kIconSize);
  bvBottom->setGeometry(kMargin, 10 + kIconSize + 8, inner, 2);
  if (QLabel* caption = GetProgressCaptionLabel()) caption->setGeometry(kMargin, height() - 60, inner, 20);
  GetProgressBar()->setGeometry(kMargin, height() - 34, inner, 23);
}
