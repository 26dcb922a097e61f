// The dual list frame over real framework object lists: filling both sides, moving items across
// and up and down, virtual rows, and writing the choice back.
#include "VGObjects.h"
#include "fruDualList.h"
#include "frucxGrid.h"
#include "frucxTreeList.h"

#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class TColumnItem : public TVGObject {
  VG_OBJECT(TColumnItem, TVGObject)
 public:
  using TVGObject::TVGObject;
};

class TColumnItems : public TVGObjectList {
  VG_OBJECT(TColumnItems, TVGObjectList)
 public:
  // AddNew() takes no type, so the item class set here decides that the list creates TColumnItem
  // objects.
  explicit TColumnItems(TVGObject* parent = nullptr) : TVGObjectList(parent) {
    SetItemClass(TColumnItem::ClassRef());
  }
};

// The available list holds ID, NAME, CITY, ZIP and the selected one CITY, ID, so every test starts
// with two rows and two nodes. The frame gets raw pointers to both lists; it is declared after
// them and therefore destroyed before them.
struct DualFixture {
  TOwned<TColumnItems> available{new TColumnItems()};
  TOwned<TColumnItems> selected{new TColumnItems()};
  std::unique_ptr<TfrmDualList> frame{CreateFrame<TfrmDualList>()};
  DualFixture() {
    for (const char* name : {"ID", "NAME", "CITY", "ZIP"}) available->AddNew()->SetObjectName(name);
    // These are new objects that share only their names with those in the available list, so a
    // chosen item is matched by name and not by identity.
    for (const char* name : {"CITY", "ID"}) selected->AddNew()->SetObjectName(name);
    frame->SetLists(available.get(), selected.get());
    frame->Fill();
  }
  // Reads the top-level nodes in tree order, so comparing the result checks the order as well as
  // the names.
  QStringList Nodes() const {
    QStringList names;
    QTreeWidget* tree = frame->GetAvailableTree()->TreeList();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) names << tree->topLevelItem(i)->text(0);
    return names;
  }
  // Clears the old selection first, so that just this row is selected even if the view's mode lets
  // selections add up.
  void SelectRow(int row) {
    frame->GetGrid()->GetView()->clearSelection();
    frame->GetGrid()->GetView()->selectRow(row);
  }
};

TEST(DualListFrame, FillShowsTheChosenObjectsAsRowsAndTheOthersAsNodes) {
  DualFixture f;
  // Rows follow the selected list (CITY, ID), not the available list, where ID comes first.
  EXPECT_EQ(f.frame->RowNames(), QStringList({"CITY", "ID"}));
  // Nodes keep the available list's order: ID, NAME, CITY, ZIP without ID and CITY leaves NAME,
  // ZIP.
  EXPECT_EQ(f.Nodes(), QStringList({"NAME", "ZIP"}));
  EXPECT_FALSE(f.frame->IsChanged());
  EXPECT_EQ(f.frame->GetCaptionsText(), "CITY, ID");
}

TEST(DualListFrame, ItemsMoveAcrossAndInOrderAndTheChoiceIsWrittenBack) {
  DualFixture f;
  int added = 0;
  f.frame->OnItemAdded = [&added](QObject*) { ++added; };
  QTreeWidget* tree = f.frame->GetAvailableTree()->TreeList();
  tree->topLevelItem(1)->setSelected(true);  // ZIP
  f.frame->bToRight->click();
  EXPECT_EQ(f.frame->RowNames(), QStringList({"CITY", "ID", "ZIP"}));
  EXPECT_EQ(f.Nodes(), QStringList({"NAME"}));
  // One node moved, so the handler ran once.
  EXPECT_EQ(added, 1);

  // Up on the first row and down on the last change nothing.
  f.SelectRow(0);
  f.frame->bFieldUp->click();
  f.SelectRow(2);
  f.frame->bFieldDown->click();
  EXPECT_EQ(f.frame->RowNames(), QStringList({"CITY", "ID", "ZIP"}));
  f.SelectRow(2);
  // Row 2 is ZIP; moving it up swaps it with ID in row 1.
  f.frame->bFieldUp->click();
  EXPECT_EQ(f.frame->RowNames(), QStringList({"CITY", "ZIP", "ID"}));
  EXPECT_EQ(f.frame->SelectedRowCount(), 1);

  // Removing a row gives the node back; a row that came from the selected list has no place in
  // the available list and sorts first.
  f.SelectRow(0);
  f.frame->bToLeft->click();
  EXPECT_EQ(f.Nodes(), QStringList({"CITY", "NAME"}));
  EXPECT_TRUE(f.frame->IsChanged());

  // The rows are now ZIP, ID. Applying them puts the same names in the same order into the
  // selected list and resets IsChanged().
  f.frame->ApplyToObjects();
  QStringList names;
  for (int i = 0; i < f.selected->GetCount(); ++i) names << f.selected->GetItem(i)->GetName();
  EXPECT_EQ(names, QStringList({"ZIP", "ID"}));
  EXPECT_FALSE(f.frame->IsChanged());

  f.frame->bAllToLeft->click();
  EXPECT_TRUE(f.frame->RowNames().isEmpty());
  f.frame->bAllToRight->click();
  // All four objects of the available list become rows, whether or not they were chosen at the
  // start.
  EXPECT_EQ(f.frame->RowNames().size(), 4);
}

TEST(DualListFrame, VirtualRowsAndRefusedAdditions) {
  DualFixture f;
  f.frame->AddVirtualItem("UPPER(NAME)");
  EXPECT_FALSE(f.frame->bToLeft->isEnabled());  // the current row is virtual
  f.frame->RemoveItem("UPPER(NAME)");           // not by name
  // Still CITY, ID and the virtual row.
  EXPECT_EQ(f.frame->RowNames().size(), 3);
  f.frame->RowDoubleClicked();  // a double click removes it
  EXPECT_EQ(f.frame->RowNames(), QStringList({"CITY", "ID"}));

  f.frame->SetAllowAdd(false);
  EXPECT_FALSE(f.frame->bAllToRight->isEnabled());
  EXPECT_FALSE(f.frame->bToRight->isEnabled());
  // Calls the operation directly, past the disabled buttons: the refusal has to hold in AddNode()
  // itself, so the count stays at 2.
  f.frame->AddNode(f.frame->GetAvailableTree()->TreeList()->topLevelItem(0));
  EXPECT_EQ(f.frame->RowNames().size(), 2);

  f.frame->SetAllowAdd(true);
  // The handler is asked about a node and answers through the allow reference. NAME and ZIP are
  // left in the tree; ZIP is refused, so adding all brings over NAME alone.
  f.frame->OnCanAdd = [](QObject*, QTreeWidgetItem* node, bool& allow) { allow = node->text(0) != "ZIP"; };
  f.frame->bAllToRightClick();
  EXPECT_EQ(f.frame->RowNames(), QStringList({"CITY", "ID", "NAME"}));
}

TEST(DualListFrame, WithoutASelectedListTheChosenObjectsAreMarked) {
  TOwned<TColumnItems> available(new TColumnItems());
  for (const char* name : {"A", "B"}) available->AddNew()->SetObjectName(name);
  // With no selected list, the objects' own selected flag holds the choice. It is set before
  // Fill(), which reads it to leave B out of the tree.
  available->GetItem(1)->SetSelected(true);
  std::unique_ptr<TfrmDualList> frame(CreateFrame<TfrmDualList>());
  frame->SetLists(available.get(), nullptr);
  frame->Fill();
  EXPECT_EQ(frame->GetAvailableTree()->TreeList()->topLevelItemCount(), 1);  // B counts as chosen
  frame->GetAvailableTree()->TreeList()->topLevelItem(0)->setSelected(true);
  frame->AddSelectedNodes();
  // Writes the choice back into the flags: A has just moved across, so its flag turns true.
  frame->ApplyToObjects();
  EXPECT_TRUE(available->GetItem(0)->GetSelected());
}

}  // namespace
