/*
 * Builds three buttons at fixed places in a fixed-width panel, which a stretch pushes to the right
 * edge. The layout places only the panel; the buttons inside it have no layout, so each resize
 * centres them vertically again. OK and Cancel act through their modal results, while Help looks
 * up its form at the click.
 */
#include "fruOkCancel.h"

#include "TaskDialogUtils.h"
#include "fuBase.h"
#include "uVCLUtils.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

// The buttons start at 3, 83 and 163, so a width of 75 leaves 5 pixels between them. The last one
// ends at 238, 6 short of the panel's 244.
constexpr int kPanelWidth = 244;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 24;

QPushButton* MakeButton(QWidget* panel, const QString& caption, const char* name, int left) {
  auto* button = new QPushButton(caption, panel);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(left, 0, kButtonWidth, kButtonHeight);
  return button;
}

}  // namespace

TfrmOkCancel::TfrmOkCancel(QWidget* owner) : TfrmAppBase(owner) {
  pnlButtons = new QWidget(this);
  pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
  pnlButtons->setFixedWidth(kPanelWidth);
  buOK = MakeButton(pnlButtons, QStringLiteral("&OK"), "buOK", 3);
  buOK->setDefault(true);
  SetButtonModalResult(buOK, mrOk);
  buCancel = MakeButton(pnlButtons, QStringLiteral("Cancel"), "buCancel", 83);
  // An auto-default button becomes the dialog's default while it has the focus, which would take
  // the Enter key from OK.
  buCancel->setAutoDefault(false);
  SetButtonCancel(buCancel);
  SetButtonModalResult(buCancel, mrCancel);
  buHelp = MakeButton(pnlButtons, QStringLiteral("&Help"), "buHelp", 163);
  buHelp->setAutoDefault(false);
  connect(buHelp, &QPushButton::clicked, this, [this] { buHelpClick(); });

  // The panel keeps to the right edge.
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch(1);
  layout->addWidget(pnlButtons);
}

TfrmOkCancel::~TfrmOkCancel() = default;

void TfrmOkCancel::SetOKDefault(bool value) {
  buOK->setDefault(value);
}

void TfrmOkCancel::SetOKEnabled(bool value) {
  buOK->setEnabled(value);
}

// Cancel starts at 83 and is 75 wide, so its right pixel is 157 and the panel becomes 157 + 1 + 8
// = 166 wide.
void TfrmOkCancel::HideHelp() {
  buHelp->setEnabled(false);
  buHelp->hide();
  // The layout moves the narrower panel right by the width it lost.
  pnlButtons->setFixedWidth(buCancel->geometry().right() + 1 + 8);
}

void TfrmOkCancel::FrameResize() {
  const int top = (height() - buOK->height()) / 2;
  for (QPushButton* button : {buOK, buCancel, buHelp}) button->move(button->x(), top);
}

void TfrmOkCancel::buHelpClick() {
  auto* form = dynamic_cast<TfmBase*>(FindParentForm(this));
  if (!form) return;
  int context = form->GetHelpContextId();
  if (context == 0) context = GetHelpContext(form);
  ShowHelpContext(context);
}

void TfrmOkCancel::resizeEvent(QResizeEvent* event) {
  TfrmAppBase::resizeEvent(event);
  FrameResize();
}
