/*
 * Adds a "More" button to the core wizard, with a menu for templates, options and the command
 * line. The Supports methods say which commands the wizard has, and the Can methods whether a
 * command is possible at the moment. The constructor makes the actions, AfterConstruction decides
 * whether the button is shown, and UpdateWizardActions sets the enabled states. Each click
 * refreshes those states and builds a new menu from the same actions.
 */
#include "fuAdvancedWizard.h"

#include "uActionList.h"
#include "ucxGUITools.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <memory>

TfmAdvancedWizard::TfmAdvancedWizard(QWidget* owner, int helpContext, TWizardImageFrameClass imageFrameClass,
                                     ILocalizerPtr localizer)
    : TfmCoreWizard(owner, helpContext, imageFrameClass, std::move(localizer)) {
  buTools = new QToolButton(paButtons);
  buTools->setObjectName(QStringLiteral("buTools"));
  buTools->setText(QStringLiteral("&More..."));
  buTools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // A drop-down button: the arrow shows that a menu follows; the menu is built on the click.
  buTools->setPopupMode(QToolButton::DelayedPopup);
  buTools->setArrowType(Qt::NoArrow);
  // expandedTo takes the larger value of each dimension: a Back button minimum of 90 by 20 gives
  // 90 by 25 here.
  buTools->setMinimumSize(GetBackButton()->minimumSize().expandedTo(QSize(77, 25)));
  // Goes right after the Help button. If that button is not in the row, indexOf gives -1 and the
  // new button lands at index 0.
  if (auto* row = qobject_cast<QBoxLayout*>(paButtons->layout()))
    row->insertWidget(row->indexOf(GetHelpButton()) + 1, buTools);
  connect(buTools, &QToolButton::clicked, this, [this] { buToolsClick(); });

  aLoadTemplate = AddListAction(WizardActions, QStringLiteral("Load template..."));
  aLoadTemplate->setObjectName(QStringLiteral("aLoadTemplate"));
  SetActionCategory(aLoadTemplate, QStringLiteral("Template"));
  aSaveTemplate = AddListAction(WizardActions, QStringLiteral("Save template..."));
  aSaveTemplate->setObjectName(QStringLiteral("aSaveTemplate"));
  SetActionCategory(aSaveTemplate, QStringLiteral("Template"));
  aShowOptions = AddListAction(WizardActions, QStringLiteral("Options..."));
  aShowOptions->setObjectName(QStringLiteral("aShowOptions"));
  aGenerateCommandLine = AddListAction(WizardActions, QStringLiteral("Generate command line..."));
  aGenerateCommandLine->setObjectName(QStringLiteral("aGenerateCommandLine"));
  SetActionCategory(aGenerateCommandLine, QStringLiteral("Template"));
  // Disabled until UpdateWizardActions has asked the Supports and Can methods.
  for (QAction* action : {aLoadTemplate, aSaveTemplate, aShowOptions, aGenerateCommandLine})
    action->setEnabled(false);
  connect(aLoadTemplate, &QAction::triggered, this, [this] { aLoadTemplateExecute(); });
  connect(aSaveTemplate, &QAction::triggered, this, [this] { aSaveTemplateExecute(); });
  connect(aShowOptions, &QAction::triggered, this, [this] { aShowOptionsExecute(); });
  connect(aGenerateCommandLine, &QAction::triggered, this, [this] { aGenerateCommandLineExecute(); });
}

TfmAdvancedWizard::~TfmAdvancedWizard() = default;

void TfmAdvancedWizard::AfterConstruction() {
  // Once the wizard is constructed, a further call does nothing.
  if (IsConstructed()) return;
  TfmCoreWizard::AfterConstruction();
  // Decided here and not in the constructor, where overrides in a derived wizard would not be
  // reached yet.
  buTools->setVisible(HasTools());
}

bool TfmAdvancedWizard::HasTools() {
  return SupportsTemplates() || SupportsOptions() || HasOtherTools();
}

void TfmAdvancedWizard::UpdateWizardActions() {
  TfmCoreWizard::UpdateWizardActions();
  // The order matters: CanLoadTemplate is not asked in a wizard without templates. The same holds
  // for the other pairs below.
  aLoadTemplate->setEnabled(SupportsTemplates() && CanLoadTemplate());
  aSaveTemplate->setEnabled(SupportsTemplates() && CanSaveTemplate());
  aShowOptions->setEnabled(SupportsOptions());
  aGenerateCommandLine->setEnabled(SupportsCommandLine() && CanGenerateCommandLine());
}

void TfmAdvancedWizard::FillToolsMenu(QMenu* menu) {
  // Supports decides whether a command is in the menu at all; a command that is supported but not
  // possible now stays in the menu, disabled.
  if (SupportsTemplates()) {
    AddActionButtonToMenu(aLoadTemplate, menu, false, -1, false, false);
    AddActionButtonToMenu(aSaveTemplate, menu, false, -1, false, false);
  }
  // A group begins with a line, except at the top of the menu.
  if (SupportsOptions()) AddActionButtonToMenu(aShowOptions, menu, false, -1, false, !menu->isEmpty());
  if (SupportsCommandLine())
    AddActionButtonToMenu(aGenerateCommandLine, menu, false, -1, false, !menu->isEmpty());
}

void TfmAdvancedWizard::buToolsClick() {
  if (!HasTools()) return;
  // The actions' states are brought up to date first: the menu shows them as they are now.
  UpdateWizardActions();
  // A menu of its own on every click; it frees itself when it closes (the popup does not wait).
  delete FToolsMenu.data();
  // The wizard is the parent, so a menu still open when the wizard is destroyed goes with it.
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("pmTools"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  FillToolsMenu(menu);
  // Remembered so that the next click can delete a menu that is still there.
  FToolsMenu = menu;
  PopupMenuBelowButton(buTools, menu);
}
