/*
 * Builds a modal dialog around a client area, with the shared OK, Cancel and Help frame laid out
 * in the button panel, and reports to the caller only whether it ended with OK.
 */
#include "fuOKDialog.h"

#include "fruOkCancel.h"
#include "uActionList.h"

#include <QAction>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

TfmOKDialog::TfmOKDialog(QWidget* owner) : TfmDialog(owner) {
  const TDialogParts parts = CreateDialogParts(this, QStringLiteral("bvButtons"));
  FClientArea = parts.Client;
  FClientArea->setObjectName(QStringLiteral("pnlClient"));
  bvButtons = parts.Line;
  pnlButtons = parts.Buttons;
  frmOkCancel = CreateFrame<TfrmOkCancel>(pnlButtons);
  frmOkCancel->setObjectName(QStringLiteral("frmOkCancel"));
  auto* buttons = new QVBoxLayout(pnlButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addWidget(frmOkCancel);
  // OK also runs the base close action (which closes child windows).
  connect(frmOkCancel->GetOKButton(), &QPushButton::clicked, this, [this] { ExecuteAction(aClose); });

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

// The base decides first, so the handler receives canClose as the base left it and has the last
// word, even over a refusal. Without a handler the base's answer stands.
void TfmOKDialog::DoCloseQuery(bool& canClose) {
  TfmDialog::DoCloseQuery(canClose);
  if (OnDialogCloseQuery) OnDialogCloseQuery(this, canClose, GetModalResult());
}
