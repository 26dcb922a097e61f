/*
 * Gives application forms their environment info, colour scheme, radio group defaults and F1 help.
 * The constructor creates the info, through the registered service or the default, and Construct
 * sets it up later, once the form's final class is complete. Both steps look up the service for
 * themselves.
 */
#include "fuAppBase.h"

#include "TaskDialogUtils.h"
#include "VGMisc.h"
#include "uActionList.h"
#include "uControlVisitor.h"
#include "uGUIServices.h"
#include "uVisualSchemeApplier.h"

#include <QAction>
#include <QGroupBox>
#include <QRadioButton>

std::unique_ptr<TVGEnvironmentInfo> CreateDefaultEnvironmentInfo() {
  return std::make_unique<TVGEnvironmentInfo>();
}

void SetupDefaultEnvironmentInfo(TVGEnvironmentInfo* info) {
  if (!info) return;
  info->OnlySelected = false;
  info->HideFilteredOut = true;
  info->HideInvisible = true;
}

TfmAppBase::TfmAppBase(QWidget* owner) : TfmLocalized(owner) {
  auto* service = GetGUIService<IFormEnvironmentService>();
  FEnvironmentInfo = service ? service->CreateEnvironmentInfo(this) : CreateDefaultEnvironmentInfo();
  aHelpContext = AddListAction(BaseActions, QStringLiteral("Help"), QKeySequence(Qt::Key_F1));
  aHelpContext->setObjectName(QStringLiteral("aHelpContext"));
  // The lambda calls the virtual method, so a descendant's override answers F1.
  connect(aHelpContext, &QAction::triggered, this, [this] { aHelpContextExecute(); });
  addAction(aHelpContext);
}

TfmAppBase::~TfmAppBase() = default;

void TfmAppBase::Construct() {
  TfmLocalized::Construct();
  SetupEnvironmentInfo();
}

void TfmAppBase::SetupEnvironmentInfo() {
  if (auto* service = GetGUIService<IFormEnvironmentService>())
    service->SetupEnvironmentInfo(this, FEnvironmentInfo.get());
  else
    SetupDefaultEnvironmentInfo(FEnvironmentInfo.get());
}

void TfmAppBase::ApplyAppearance() {
  ApplyVisualScheme(this);
}

void TfmAppBase::FormShown(QWidget* form) {
  if (!form) return;
  for (QGroupBox* group : form->findChildren<QGroupBox*>()) {
    if (!IsRadioGroup(group)) continue;
    // Takes direct children only, so buttons of a group box nested inside this one do not count as
    // its own.
    const QList<QRadioButton*> buttons = group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    const bool anyChecked =
        std::any_of(buttons.begin(), buttons.end(), [](const QRadioButton* b) { return b->isChecked(); });
    if (!anyChecked) buttons.first()->setChecked(true);
  }
}

void TfmAppBase::FormClosed(QWidget* /*form*/) {}

void TfmAppBase::aHelpContextExecute() {
  int context = GetHelpContextId();
  // The form's own context wins. Otherwise the search climbs from the focused control, and the
  // first nonzero context ends it.
  if (context == 0)
    for (QWidget* control = focusWidget(); control && context == 0; control = control->parentWidget()) {
      context = GetHelpContext(control);
      // Stops after the form itself has been asked, so the parents of an owned form are not
      // searched.
      if (control == this) break;
    }
  ShowHelpContext(context);
}
