/*
 * Builds the button row of an OK/Cancel dialog and ties OK to an action. The enabled state flows
 * from CanAccept through alFormUpdate to aOk, to which the button is bound; triggering aOk sets
 * mrOk, while Cancel carries mrCancel itself. On showing, DoShow runs the base step and then
 * FormShow. Descendants steer this by overriding CanAccept and GetDefaultFocusControl.
 */
#include "fuCoreOkDialog.h"

#include "GUIStandards.h"
#include "uActionList.h"
#include "uVCLUtils.h"
#include "uVisualSchemeApplier.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

}  // namespace

TfmCoreOkDialog::TfmCoreOkDialog(QWidget* owner, ILocalizerPtr localizer)
    : TfmModalForm(owner, std::move(localizer)) {
  setFont(QFont(GetStandardFontName(), GetStandardFontSize()));
  const TDialogParts parts = CreateDialogParts(this, QStringLiteral("bvBottom"));
  FContentArea = parts.Client;
  bvBottom = parts.Line;
  pnlButtons = parts.Buttons;

  alForm = new TActionList(this);
  alForm->setObjectName(QStringLiteral("alForm"));
  alForm->SetOnUpdate([this](QAction* action) { alFormUpdate(action); });
  aOk = AddListAction(alForm, QStringLiteral("OK"));
  aOk->setObjectName(QStringLiteral("aOk"));
  connect(aOk, &QAction::triggered, this, [this] { aOkExecute(); });

  buOk = new QPushButton(pnlButtons);
  buOk->setObjectName(QStringLiteral("buOk"));
  buOk->setDefault(true);
  buOk->setFixedSize(kButtonWidth, kButtonHeight);
  BindButtonToAction(buOk, aOk);
  buCancel = new QPushButton(QStringLiteral("Cancel"), pnlButtons);
  buCancel->setObjectName(QStringLiteral("buCancel"));
  buCancel->setFixedSize(kButtonWidth, kButtonHeight);
  // An auto-default button in a Qt dialog takes over the default role when it gets the focus;
  // switched off here, so Enter does not move to Cancel that way.
  buCancel->setAutoDefault(false);
  SetButtonCancel(buCancel);
  SetButtonModalResult(buCancel, mrCancel);

  auto* buttons = new QHBoxLayout(pnlButtons);
  buttons->setContentsMargins(8, 8, 8, 8);
  buttons->setSpacing(6);
  // The stretch comes first and takes the spare width, which keeps the buttons at the right edge.
  buttons->addStretch(1);
  buttons->addWidget(buOk);
  buttons->addWidget(buCancel);
}

TfmCoreOkDialog::~TfmCoreOkDialog() = default;

bool TfmCoreOkDialog::Execute() {
  return ShowModal() == mrOk;
}

int TfmCoreOkDialog::ButtonsHeight() const {
  return pnlButtons->height() + bvBottom->height();
}

bool TfmCoreOkDialog::CanAccept() {
  return true;
}

QWidget* TfmCoreOkDialog::GetDefaultFocusControl() {
  return nullptr;
}

void TfmCoreOkDialog::aOkExecute() {
  SetModalResult(mrOk);
}

void TfmCoreOkDialog::alFormUpdate(QAction* action) {
  // Other actions a descendant puts in this list are left untouched here.
  if (action == aOk) aOk->setEnabled(CanAccept());
}

void TfmCoreOkDialog::FormShow(QObject* /*sender*/) {
  PrepareDialogForm(this);
  FocusControlSafely(GetDefaultFocusControl());
  // Asks CanAccept right away, so OK does not have to wait for a later update to show the proper
  // state.
  alForm->UpdateActions();
  // The layout puts OK where Cancel stood.
  buCancel->setVisible(FShowCancel);
}

void TfmCoreOkDialog::DoShow() {
  TfmModalForm::DoShow();
  FormShow(this);
}
