#include "fuTableEditor.h"

#include "DBACoreFormManager.h"
#include "fuNavChild.h"
#include "uActionList.h"

#include <QAction>

TfmTableEditor::TfmTableEditor(QWidget* owner) : TfmDBCompileObject(owner) {
  Init();
}

TfmTableEditor::TfmTableEditor(QWidget* owner, TDBACoreClassManager* manager) : TfmDBCompileObject(owner, manager) {
  Init();
}

void TfmTableEditor::Init() {
  aConfigure->setText(Localized("langConfigureTableEditor", "Configure table editor"));
  aConfigure->setToolTip(aConfigure->text());
  aShowDetails = AddListAction(GetObjectActions(), Localized("langShowHideDetails", "Show/Hide details"));
  aShowDetails->setObjectName(QStringLiteral("aShowDetails"));
  aShowDetails->setProperty("Category", QStringLiteral("7_Data"));
  nbgData->AddItem(aShowDetails, QStringLiteral("nbiShowDetails"));
}

void TfmTableEditor::ConfigureEditor() {
  if (TDBAFormManager* manager = GetDBAFormManager()) manager->ExecuteOptionsDialog(4010);
}

void TfmTableEditor::RestoreActivePage() {
  TfmDBCompileObject::RestoreActivePage();
  switch (GetTableEditorInitTab()) {
    case 1:
    case 3:
      if (IsPageVisible(tsProperties)) SetActivePage(tsProperties);
      break;
    case 2:
      if (IsPageVisible(tsResults)) SetActivePage(tsResults);
      break;
    default:
      break;
  }
}

bool TfmTableEditor::CanShowDetails() {
  // The rows of the referencing tables would hang on the rows the Results page shows; its view
  // shows no detail rows yet, so the command is not offered.
  return false;
}

void TfmTableEditor::UpdateObjectActions() {
  TfmDBCompileObject::UpdateObjectActions();
  const bool details = CanShowDetails();
  aShowDetails->setEnabled(details);
  aShowDetails->setVisible(details);
  // The group shows while one of its commands is available.
  TfmNavChild::SyncGroupWithActions(nbgData, GetDataActions() << aShowDetails);
}
