/*
 * Builds a fixed-height strip of caption, line and close button, and passes a click on the button
 * to a handler the owner may set.
 */
#include "fruGroupTitle.h"

#include "QLocalUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TfrmGroupTitle::TfrmGroupTitle(QWidget* owner) : TfrmDBALocalized(owner) {
  setObjectName(QStringLiteral("frmGroupTitle"));
  setFixedHeight(20);
  // A plain child widget does not paint its palette's Window colour unless this is on, so the
  // white would not show.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  laCaption = new QLabel(QStringLiteral("Start"), this);
  laCaption->setObjectName(QStringLiteral("laCaption"));
  // The scheme keeps this label's own look.
  SetComponentTag(laCaption, 2000);
  laCaption->setStyleSheet(QStringLiteral("color: gray; font-family: Tahoma; font-size: 13px"));
  layout->addWidget(laCaption);
  pnlLine = new QWidget(this);
  pnlLine->setObjectName(QStringLiteral("pnlLine"));
  pnlLine->setFixedHeight(1);
  pnlLine->setStyleSheet(QStringLiteral("background-color: lightgray"));
  layout->addWidget(pnlLine, 1, Qt::AlignVCenter);
  sbtClose = new QToolButton(this);
  sbtClose->setObjectName(QStringLiteral("sbtClose"));
  sbtClose->setAutoRaise(true);
  sbtClose->setText(QStringLiteral("x"));
  sbtClose->hide();
  layout->addWidget(sbtClose);
  // FOnClose is read at click time, so it may be set or replaced later; with none set a click does
  // nothing.
  connect(sbtClose, &QToolButton::clicked, this, [this] {
    if (FOnClose) FOnClose();
  });
}

void TfrmGroupTitle::SetCaption(const QString& text) {
  laCaption->setText(text);
}

QString TfrmGroupTitle::GetCaption() const {
  return laCaption->text();
}

void TfrmGroupTitle::SetCloseButtonVisible(bool visible) {
  sbtClose->setVisible(visible);
}

bool TfrmGroupTitle::IsCloseButtonVisible() const {
  // isHidden reports the button's own flag, while isVisible would also be false as long as the
  // strip is not shown.
  return !sbtClose->isHidden();
}
