#include "fuOKDialog.h"

#include "fruOkCancel.h"
#include "uActionList.h"

#include <QAction>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kButtonPanelHeight = 41;

}  // namespace

TfmOKDialog::TfmOKDialog(QWidget* owner) : TfmDialog(owner) {
  FClientArea = new QWidget(this);
  FClientArea->setObjectName(QStringLiteral("pnlClient"));
  bvButtons = new QFrame(this);
  bvButtons->setObjectName(QStringLiteral("bvButtons"));
  bvButtons->setFrameShape(QFrame::HLine);
  bvButtons->setFrameShadow(QFrame::Sunken);
  bvButtons->setFixedHeight(2);
  pnlButtons = new QWidget(this);
  pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
  pnlButtons->setFixedHeight(kButtonPanelHeight);
  frmOkCancel = CreateFrame<TfrmOkCancel>(pnlButtons);
  frmOkCancel->setObjectName(QStringLiteral("frmOkCancel"));
  auto* buttons = new QVBoxLayout(pnlButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addWidget(frmOkCancel);
  // OK also runs the base close action (which closes child windows).
  connect(frmOkCancel->GetOKButton(), &QPushButton::clicked, this, [this] { ExecuteAction(aClose); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FClientArea, 1);
  layout->addWidget(bvButtons);
  layout->addWidget(pnlButtons);
  ShowButtonsBevel(false);
}

TfmOKDialog::~TfmOKDialog() = default;

bool TfmOKDialog::Execute() {
  return ShowModal() == mrOk;
}

void TfmOKDialog::EnableOK(bool value) {
  frmOkCancel->SetOKEnabled(value);
}

void TfmOKDialog::HideHelpButton() {
  frmOkCancel->HideHelp();
}

void TfmOKDialog::ShowButtonsBevel(bool value) {
  bvButtons->setVisible(value);
}

void TfmOKDialog::DoCloseQuery(bool& canClose) {
  TfmDialog::DoCloseQuery(canClose);
  if (OnDialogCloseQuery) OnDialogCloseQuery(this, canClose, GetModalResult());
}
