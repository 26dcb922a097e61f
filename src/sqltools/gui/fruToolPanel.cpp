/*
 * Builds a sunken frame with a narrow close strip at its left edge, which derived panels extend
 * with their own content. The close button only hides the panel.
 */
#include "fruToolPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TfrmToolPanel::TfrmToolPanel(QWidget* owner) : TfrmAppBase(owner) {
  setObjectName(QStringLiteral("frmToolPanel"));
  paTool = new QFrame(this);
  paTool->setObjectName(QStringLiteral("paTool"));
  paTool->setFrameShape(QFrame::StyledPanel);
  paTool->setFrameShadow(QFrame::Sunken);
  // A plain child widget shows its parent's background; filling with the Base role gives the panel
  // the colour of an edit field.
  paTool->setAutoFillBackground(true);
  paTool->setBackgroundRole(QPalette::Base);
  paToolClose = new QWidget(paTool);
  paToolClose->setObjectName(QStringLiteral("paToolClose"));
  sbuToolClose = new QToolButton(paToolClose);
  sbuToolClose->setObjectName(QStringLiteral("sbuToolClose"));
  sbuToolClose->setAutoRaise(true);
  sbuToolClose->setToolTip(QStringLiteral("Close"));
  sbuToolClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  sbuToolClose->setFixedSize(18, 18);
  connect(sbuToolClose, &QToolButton::clicked, this, [this] { sbuToolCloseClick(); });
  auto* closeLayout = new QVBoxLayout(paToolClose);
  closeLayout->setContentsMargins(1, 1, 1, 1);
  closeLayout->addWidget(sbuToolClose);
  // Takes up the spare height, so the button stays at the top of a tall panel.
  closeLayout->addStretch(1);
  auto* toolLayout = new QHBoxLayout(paTool);
  toolLayout->setContentsMargins(1, 1, 1, 1);
  toolLayout->setSpacing(0);
  toolLayout->addWidget(paToolClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(paTool);
}

TfrmToolPanel::~TfrmToolPanel() = default;

// The widget and its contents stay alive, so showing the panel again brings them back unchanged.
void TfrmToolPanel::sbuToolCloseClick() {
  hide();
}
