/*
 * Adds an integrity check to the database editor and a confirmation message to the user editor.
 * Both database editor constructors go through Init, which sets the message function, creates the
 * action and puts it into the general group; triggering it runs IntegrityCheck, which hands the
 * engine's answer to ShowResult. The user editor hooks into AfterCompile and speaks through
 * ShowApplied. Both functions are public members, so a caller can replace or empty them after
 * construction.
 */
#include "fuSlEditors.h"

#include "SlDatabase.h"
#include "dmImages.h"
#include "fuNavChild.h"
#include "uActionList.h"
#include "uLocalizer.h"
#include "vgDialogs.h"

#include <QAction>
#include <QBoxLayout>
#include <QToolButton>

namespace {

// The item moved to the top of its group's items.
void MoveToFront(TNavBarGroup* group, QToolButton* item) {
  const QList<QToolButton*>& items = group->GetItems();
  if (!item) return;
  QBoxLayout* box = nullptr;
  for (QBoxLayout* layout : group->GetBody()->findChildren<QBoxLayout*>())
    if (layout->indexOf(item) >= 0) box = layout;
  if (!box) return;
  // The items' order in the layout is not the order they were added in: the editors move items.
  int first = -1;
  // Finds the smallest layout index among the other items. With the others at 2 and 3 and the new
  // item at 4, first is 2, and taking out index 4 leaves that index valid for the insertion.
  for (QToolButton* other : items)
    if (const int at = box->indexOf(other); other != item && at >= 0 && (first < 0 || at < first)) first = at;
  if (first < 0) return;
  box->removeWidget(item);
  box->insertWidget(first, item);
}

}  // namespace

TfmSQLiteDBEditor::TfmSQLiteDBEditor(QWidget* owner) : TfmDBEditor(owner) {
  Init();
}

TfmSQLiteDBEditor::TfmSQLiteDBEditor(QWidget* owner, TDBACoreClassManager* manager)
    : TfmDBEditor(owner, manager) {
  Init();
}

void TfmSQLiteDBEditor::Init() {
  ShowResult = [](const QString& text) { ShowMessageDlg(text, mtCustom, TMsgDlgButtons{mbOK}); };
  aIntegrityCheck = AddListAction(GetObjectActions(), Localized("langIntegrityCheck", "Integrity Check"));
  aIntegrityCheck->setObjectName(QStringLiteral("aIntegrityCheck"));
  aIntegrityCheck->setToolTip(Localized("langIntegrityCheck", "Integrity Check"));
  const TImageList& images = GetImagesModule()->MenuImages;
  // A shorter image list leaves the action without an icon instead of being read past its end.
  if (285 < images.size()) aIntegrityCheck->setIcon(images.at(285));
  connect(aIntegrityCheck, &QAction::triggered, this, [this] { IntegrityCheck(); });
  if (TNavBarGroup* general = GetGeneralGroup())
    MoveToFront(general, general->AddItem(aIntegrityCheck, QStringLiteral("nbiIntegrityCheck")));
}

void TfmSQLiteDBEditor::IntegrityCheck() {
  auto* database = dynamic_cast<TSlDatabase*>(GetObject());
  if (!database) return;
  QString result;
  // The check runs even when ShowResult is empty; only the message is dropped then.
  database->CheckIntegrity(result);
  if (ShowResult)
    ShowResult(
        Localized("langSQLiteEngineReturned", "The SQLite engine returned the following result:\r\n\r\n") +
        result);
}

TfmSQLiteUserEditor::TfmSQLiteUserEditor(QWidget* owner) : TfmUserEditor(owner) {
  ShowApplied = [](const QString& text) { ShowInformation(text); };
}

TfmSQLiteUserEditor::TfmSQLiteUserEditor(QWidget* owner, TDBACoreClassManager* manager)
    : TfmUserEditor(owner, manager) {
  ShowApplied = [](const QString& text) { ShowInformation(text); };
}

void TfmSQLiteUserEditor::AfterCompile() {
  // The inherited step comes first, so an exception from it leaves no success message behind.
  TfmUserEditor::AfterCompile();
  if (ShowApplied)
    ShowApplied(Localized("langYourChangesAreAppliedSuccessfully", "Your changes are applied successfully."));
}
