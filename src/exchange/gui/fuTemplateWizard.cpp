/*
 * Puts a tools button with a popup menu into a wizard's button row and fills that menu with two
 * template commands. A click and Alt+Down both end in ShowToolsMenu. The commands' enabled state
 * is worked out again at each page change and each time the menu is about to show, and their
 * handlers test the same condition once more before calling the load or save method that a derived
 * wizard supplies.
 */
#include "fuTemplateWizard.h"

#include "WizardPageControl.h"
#include "ucxStyles.h"

#include <QAction>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

TfmToolsWizard::TfmToolsWizard(QWidget* owner) : TfmWizard(owner) {
  buTools = new QPushButton(QStringLiteral("&More..."), paButtons);
  buTools->setObjectName(QStringLiteral("buTools"));
  buTools->setFixedSize(77, 25);
  // At the left end of the button row.
  if (auto* row = qobject_cast<QBoxLayout*>(paButtons->layout())) row->insertWidget(0, buTools);
  pmTools = new QMenu(this);
  pmTools->setObjectName(QStringLiteral("pmTools"));
  ApplyPopupMenuScheme(pmTools);
  connect(buTools, &QPushButton::clicked, this, &TfmToolsWizard::ShowToolsMenu);
  // Key presses go to the focused button, so the form sees Alt+Down there through this filter.
  buTools->installEventFilter(this);
}

TfmToolsWizard::~TfmToolsWizard() = default;

void TfmToolsWizard::ShowToolsMenu() {
  pmTools->popup(buTools->mapToGlobal(QPoint(0, buTools->height())));
}

bool TfmToolsWizard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == buTools && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The modifiers must equal Alt exactly: Ctrl+Alt+Down falls through to the base filter.
    if (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) {
      ShowToolsMenu();
      // Returning true consumes the key, so the button does not handle it as well.
      return true;
    }
  }
  return TfmWizard::eventFilter(watched, event);
}

TfmTemplateWizard::TfmTemplateWizard(QWidget* owner) : TfmToolsWizard(owner) {
  aLoadTemplate = new QAction(QStringLiteral("&Load Template..."), this);
  aLoadTemplate->setObjectName(QStringLiteral("aLoadTemplate"));
  aLoadTemplate->setToolTip(QStringLiteral("Load Template"));
  aSaveTemplate = new QAction(QStringLiteral("&Save Template..."), this);
  aSaveTemplate->setObjectName(QStringLiteral("aSaveTemplate"));
  aSaveTemplate->setToolTip(QStringLiteral("Save Template"));
  pmTools->addAction(aLoadTemplate);
  pmTools->addAction(aSaveTemplate);
  connect(aLoadTemplate, &QAction::triggered, this, [this] {
    if (CanLoadTemplate()) LoadTemplate();
  });
  connect(aSaveTemplate, &QAction::triggered, this, [this] {
    if (CanSaveTemplate()) SaveTemplate();
  });
  // An override may depend on more than the active page, so a page change alone would not keep the
  // commands current.
  connect(pmTools, &QMenu::aboutToShow, this, &TfmTemplateWizard::UpdateTemplateActions);
}

TfmTemplateWizard::~TfmTemplateWizard() = default;

bool TfmTemplateWizard::CanLoadTemplate() {
  return pcWizard->GetActivePageIndex() == 0;
}

bool TfmTemplateWizard::CanSaveTemplate() {
  return pcWizard->GetActivePage() == tsFinish;
}

void TfmTemplateWizard::UpdateTemplateActions() {
  aLoadTemplate->setEnabled(CanLoadTemplate());
  aSaveTemplate->setEnabled(CanSaveTemplate());
}

void TfmTemplateWizard::pcWizardChange() {
  TfmWizard::pcWizardChange();
  UpdateTemplateActions();
}
