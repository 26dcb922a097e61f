#pragma once
// A list shown the way an object list frame shows it: the form manager's controller on a work table.

#include "DBACoreFormManager.h"
#include "DbaGUIController.h"
#include "uColumnInfo.h"
#include "uDataSet.h"

#include <QStringList>
#include <QVariant>

#include <memory>

struct TShownList {
  std::unique_ptr<TVGObjectListController> Controller;
  TDataSet Table;

  TShownList(TCommonFormManager* manager, TVGObjectList* list)
      : TShownList(manager->CreateListController(list), list) {}
  // The controller a properties factory assigns to the list, without a form manager.
  TShownList(TObjectPropertiesFactory& factory, TVGObjectList* list)
      : TShownList(factory.GetListControllerClass(list)(), list) {}
  TShownList(std::unique_ptr<TVGObjectListController> controller, TVGObjectList* list)
      : Controller(std::move(controller)) {
    Controller->Bind(&Table, list);
    Controller->OpenDataSet();
    Controller->Refresh();
  }
  // The field names of the columns a grid shows, in order.
  QStringList Columns() const {
    QStringList names;
    for (int i = 0; i < Controller->GetColumnCount(); ++i)
      if (!Controller->GetColumn(i)->Hidden && !Controller->GetColumn(i)->Grouped)
        names << Controller->GetColumn(i)->FieldName;
    return names;
  }
  // Makes the row of the named object current; false when no row names it.
  bool Locate(const QString& name) {
    const int index = Table.IndexOfField(Controller->GetNameField());
    for (int row = 0; Table.FetchUpTo(row); ++row)
      if (Table.RecordAt(row)[size_t(index)].toString() == name) {
        Table.SetRecNo(row + 1);
        Controller->UpdateColumnEditing();
        return true;
      }
    return false;
  }
  QVariant Value(const QString& field) { return Table.FieldByName(field)->GetAsVariant(); }
  QString Text(const QString& field) { return Value(field).toString(); }
  bool Editable(const QString& field) { return !Controller->FindColumn(field)->ReadOnly; }
  // Edits one value of the current row as a user would, and posts it.
  void Set(const QString& field, const QVariant& value) {
    Table.Edit();
    Table.FieldByName(field)->SetAsVariant(value);
    Table.Post();
    Controller->UpdateColumnEditing();
  }
};
