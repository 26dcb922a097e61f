/*
 * Decides which record actions a dataset allows at the moment, runs them, and shows forms modally
 * with their placement kept. RunRecordAction relies on CanRunRecordAction, so the rule that
 * enables a button also guards its execution. The storage path from OwnerStoragePath can serve as
 * the path of ExecuteWithPlacement.
 */
#include "uRecordWindows.h"

#include "uCustomForm.h"
#include "uDataSet.h"
#include "uException.h"
#include "uFormStorer.h"

#include <QVariant>
#include <QWidget>

bool IsDataSetEditing(const TDataSet* dataset) {
  return dataset && (dataset->State() == dsEdit || dataset->State() == dsInsert);
}

bool CanRunRecordAction(const TDataSet* dataset, TRecordAction action) {
  if (!dataset) return false;
  const bool browsing = dataset->State() == dsBrowse;
  switch (action) {
    case raInsert: return browsing && dataset->CanModify();
    case raPost:
    case raCancel: return IsDataSetEditing(dataset);
    case raPrior: return browsing && !dataset->IsEmpty() && dataset->RecNo() > 1;
    // While rows are still unfetched, RecordCount is not taken as the end, so Next stays possible.
    // Once all are fetched, row 5 of 5 refuses it and row 4 of 5 allows it.
    case raNext:
      return browsing && !dataset->IsEmpty() && !dataset->Eof() &&
             !(dataset->AllFetched() && dataset->RecNo() >= dataset->RecordCount());
  }
  return false;
}

bool RunRecordAction(TDataSet* dataset, TRecordAction action, QWidget* button) {
  // Focus moves before the rule is checked: an editor that loses it may hand over its value and
  // change the dataset's state, which the check must see.
  if (button && button->isVisible() && button->isEnabled()) button->setFocus();
  if (!CanRunRecordAction(dataset, action)) return false;
  switch (action) {
    case raInsert: dataset->Insert(); break;
    case raPost: dataset->Post(); break;
    case raCancel: dataset->Cancel(); break;
    case raPrior: dataset->Prior(); break;
    case raNext: dataset->Next(); break;
  }
  return true;
}

QString OwnerStoragePath(QWidget* owner) {
  if (!owner) return QString();
  const QVariant path = owner->property("StoragePath");
  const QVariant name = owner->property("StorageName");
  // One of the two properties is enough. A path "A\" with the name "Form" gives "A\Form\".
  if (!path.isValid() && !name.isValid()) return QString();
  return path.toString() + name.toString() + QLatin1Char('\\');
}

int ExecuteWithPlacement(TCustomForm* form, const QString& path, const QString& section,
                         const std::function<void(IFormStorer*)>& restore,
                         const std::function<void(IFormStorer*)>& save) {
  IFormStorerPtr storer = CreateFormStorer(form, false, true, 1);
  storer->SetIniFileName(path);
  storer->SetIniSection(section);
  if (!path.isEmpty()) {
    storer->RestorePlacement();
    if (restore) restore(storer.get());
  }
  const int result = form->ShowModal();
  if (!path.isEmpty()) {
    if (save) save(storer.get());
    try {
      storer->SavePlacement();
    } catch (const Exception&) {
      // A placement that cannot be stored is not worth an error after the work is done.
    }
  }
  return result;
}
