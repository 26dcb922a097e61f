// The object list controller over real framework object lists: rows, renaming from the grid's
// table, refresh keeping the current row, read-only lists and unions grouped by container.
#include "VGObjects.h"
#include "uGUIController.h"

#include <gtest/gtest.h>

namespace {

// The argument is changed in place, so the name an object ends up with can differ from the one
// given: "TWO-B" is stored as "two-b". The rename test relies on this to tell a reloaded field
// from one that merely kept the typed text.
class TNote : public TVGObject {
  VG_OBJECT(TNote, TVGObject)
 public:
  using TVGObject::TVGObject;
  // Names are kept in lower case, as some catalogs do.
  void NameChanging(QString& value) override { value = value.toLower(); }
};

class TNoteList : public TVGObjectList {
  VG_OBJECT(TNoteList, TVGObjectList)
 public:
  explicit TNoteList(TVGObject* parent = nullptr) : TVGObjectList(parent) { SetItemClass(TNote::ClassRef()); }
  bool IsGridEditable() override { return Editable; }
  bool Editable = true;
};

struct Notes {
  // Members are destroyed in reverse order, so the controller goes first, then the table, and the
  // list it was bound to goes last.
  TOwned<TNoteList> list{new TNoteList()};
  TDataSet table;
  TVGObjectListController controller;
  explicit Notes(bool editable = true) {
    // Set before Bind, because Bind already makes the columns.
    list->Editable = editable;
    for (const char* name : {"one", "two", "three"}) list->AddNew()->SetObjectName(name);
    controller.Bind(&table, list.get());
    controller.OpenDataSet();
    controller.Refresh();
  }
  QStringList Names() {
    QStringList names;
    const int index = table.IndexOfField(controller.GetNameField());
    // FetchUpTo both brings in the row and ends the loop, by returning false once the row is past
    // the last one.
    for (int row = 0; table.FetchUpTo(row); ++row) names << table.RecordAt(row)[size_t(index)].toString();
    return names;
  }
};

TEST(ObjectListController, RowsShowTheObjectsAndANameEditedRenamesThem) {
  Notes n;
  EXPECT_EQ(n.Names(), QStringList({"one", "two", "three"}));
  EXPECT_TRUE(n.controller.FindColumn("Object")->Hidden);
  EXPECT_FALSE(n.controller.FindColumn("Name")->ReadOnly);
  EXPECT_EQ(n.controller.FindColumn("ContainerName"), nullptr);  // not a union

  int changed = 0;
  n.controller.OnObjectChanged = [&changed](TVGObjectListController*) { ++changed; };
  // Record numbers start at 1 and list items at 0, so record 2 is the object that GetItem(1)
  // returns below.
  n.table.SetRecNo(2);
  n.table.Edit();
  n.controller.GetNameField()->SetAsString("TWO-B");
  n.table.Post();
  EXPECT_EQ(n.list->GetItem(1)->GetName(), "two-b");
  EXPECT_EQ(n.controller.GetNameField()->GetAsString(), "two-b");  // reloaded as the object stores it
  EXPECT_EQ(changed, 1);
}

TEST(ObjectListController, RefreshKeepsTheRowByNameThenByObject) {
  Notes n;
  n.table.SetRecNo(3);
  TVGObject* three = n.controller.GetCurrentObject();
  // Renaming another object and filtering out "two" moves the current object from record 3 to
  // record 2, so a refresh that kept only the record number would not pass.
  n.list->GetItem(0)->SetObjectName("zero");
  n.controller.OnFilterObject = [](TVGObject* object, bool& accept) { accept = object->GetName() != "two"; };
  n.controller.Refresh();
  EXPECT_EQ(n.Names(), QStringList({"zero", "three"}));
  EXPECT_EQ(n.controller.GetCurrentObject(), three);

  three->SetObjectName("drei");  // the remembered name is gone: found by the object
  n.controller.Refresh();
  EXPECT_EQ(n.controller.GetCurrentObject(), three);
}

TEST(ObjectListController, AReadOnlyListMakesEveryColumnReadOnly) {
  Notes n(false);
  for (int i = 0; i < n.controller.GetColumnCount(); ++i) EXPECT_TRUE(n.controller.GetColumn(i)->ReadOnly);
  // Editing and posting still run on a read-only list; the typed text is dropped at the post and
  // the field shows the object's own name again.
  n.table.Edit();
  n.controller.GetNameField()->SetAsString("changed");
  n.table.Post();
  EXPECT_EQ(n.list->GetItem(0)->GetName(), "one");  // not written back
  EXPECT_EQ(n.controller.GetNameField()->GetAsString(), "one");
}

TEST(ObjectListController, AUnionIsGroupedByContainerAndADestroyedListUnbinds) {
  // Declared before the union, so this member list outlives it and the reset below destroys the
  // union alone.
  TNoteList first;
  first.AddNew()->SetObjectName("a");
  TOwned<TVGUnion> all(new TVGUnion());
  all->SetListClass(TNoteList::ClassRef());
  all->AddMember(&first);
  TDataSet table;
  TVGObjectListController controller;
  controller.Bind(&table, all.get());
  ASSERT_NE(controller.FindColumn("ContainerName"), nullptr);
  EXPECT_TRUE(controller.FindColumn("ContainerName")->Grouped);
  controller.OpenDataSet();
  controller.Refresh();
  // The single row is the note "a"; the member list that contains it gets no record of its own.
  EXPECT_EQ(table.RecordCount(), 1);
  // The union dies while the controller is still bound to it, so the controller has to let go of
  // both the list pointer and the rows.
  all.reset();
  EXPECT_EQ(controller.GetObjectList(), nullptr);
  EXPECT_FALSE(controller.HasRows());
}

}  // namespace
