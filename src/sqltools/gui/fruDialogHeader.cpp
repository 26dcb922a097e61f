/*
 * Builds a fixed-height strip from two labels and a line in the constructor; afterwards the
 * setters and the getter just pass text and picture to and from these labels, which hold the only
 * state. Every widget has a parent inside the frame, so Qt deletes them with it.
 */
#include "fruDialogHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TfrmDialogHeader::TfrmDialogHeader(QWidget* owner) : QFrame(owner) {
  setObjectName(QStringLiteral("frmDialogHeader"));
  pnlTopTitle = new QWidget(this);
  pnlTopTitle->setObjectName(QStringLiteral("pnlTopTitle"));
  // A plain child widget shows its parent's background unless it fills its own, so the Base colour
  // needs this switch.
  pnlTopTitle->setAutoFillBackground(true);
  pnlTopTitle->setBackgroundRole(QPalette::Base);
  laTitle = new QLabel(QStringLiteral("Dialog header"), pnlTopTitle);
  laTitle->setObjectName(QStringLiteral("laTitle"));
  QFont font = laTitle->font();
  font.setBold(true);
  laTitle->setFont(font);
  imTitleImage = new QLabel(pnlTopTitle);
  imTitleImage->setObjectName(QStringLiteral("imTitleImage"));
  // The picture keeps its place even while empty, so the title does not shift when SetImage is
  // called.
  imTitleImage->setFixedSize(32, 32);
  auto* row = new QHBoxLayout(pnlTopTitle);
  row->setContentsMargins(12, 8, 12, 8);
  row->addWidget(laTitle, 1);
  row->addWidget(imTitleImage);
  auto* bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("bvTitle"));
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlTopTitle);
  layout->addWidget(bevel);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TfrmDialogHeader::SetTitle(const QString& text) {
  laTitle->setText(text);
}

QString TfrmDialogHeader::GetTitle() const {
  return laTitle->text();
}

void TfrmDialogHeader::SetImage(const QPixmap& picture) {
  imTitleImage->setPixmap(picture);
}
