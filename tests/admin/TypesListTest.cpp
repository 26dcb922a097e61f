// The object-kind list over a database of the loopback PostgreSQL test server: the kinds of its
// lists once each, the two switches bound together, and the choice kept as excluded classes.

#include "../gui/GuiTestSupport.h"
#include "PgScratchSchema.h"
#include "PgTables.h"
#include "fruSelectObjects.h"
#include "fruTypesList.h"
#include "vgDualList.h"

#include <QTreeWidget>
#include "frucxGrid.h"

namespace {

// Each test gets a scratch schema with one table, t, and a list frame built over that database. A
// kind's index in the frame also serves as its row in the grid, so the tests look a class up first
// and then use the index for both.
class TypesListTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP leaves SetUp at once and the test body does not run, but googletest still calls
    // TearDown, which then finds Kinds null.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open("a6_kinds", "CREATE SCHEMA a6_kinds;\nCREATE TABLE a6_kinds.t (id integer PRIMARY KEY);");
    // PostgreSQL numbers user-created objects from OID 16384 up, so 16383 is the highest a system
    // object can have.
    Database->SetLastSystemOID(16383);
    Schema->SetNew(false);
    // The lists have to exist before RefreshChildren can fill them, and the first test takes item
    // 0 of the table list, so t must be loaded here.
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    Kinds.reset(CreateFrame<TfrmTypesList>());
    Kinds->resize(420, 300);
    // The root is set last, when the table is loaded, because the tests expect the kind of the
    // first table's fields to be listed too.
    Kinds->SetRootObject(Database.get());
  }
  // The frame was given a plain pointer to the database, so it goes before the base class tears
  // its side down.
  void TearDown() override {
    Kinds.reset();
    PgScratchSchemaTest::TearDown();
  }
  // Compares for the same class, not for a derived one, and gives -1 when the kind is not listed.
  // Check the result before using it as an index.
  int IndexOfClass(TVGObjectClass cls) {
    for (int i = 0; i < Kinds->GetKindCount(); ++i)
      if (Kinds->GetKindClass(i) == cls) return i;
    return -1;
  }
  std::unique_ptr<TfrmTypesList> Kinds;
};

TEST_F(TypesListTest, KindsAreListedOnceWithTheRootFirst) {
  ASSERT_GT(Kinds->GetKindCount(), 2);
  EXPECT_EQ(Kinds->GetKindClass(0), Database->GetObjectClass());
  QList<TVGObjectClass> seen;
  for (int i = 0; i < Kinds->GetKindCount(); ++i) {
    SCOPED_TRACE(Kinds->GetKindCaption(i).toStdString());
    EXPECT_TRUE(Kinds->IsSelected(i));
    EXPECT_TRUE(Kinds->HasIndividualPage(i));
    EXPECT_FALSE(Kinds->GetKindCaption(i).isEmpty());
    const TVGObjectClass cls = Kinds->GetKindClass(i);
    // A kind may come without a class; it is passed over here so that two of them would not count
    // as a repeat.
    if (!cls) continue;
    EXPECT_FALSE(seen.contains(cls));
    seen << cls;
  }
  // The tables of every schema (a union) and the fields of the first table (its child list).
  EXPECT_GE(IndexOfClass(TPgTable::ClassRef()), 1);
  // The field class is read from the loaded table instead of being named: the schema's table list,
  // its first table, that table's first child list. The index must be at least 1, since 0 is the
  // root.
  EXPECT_GE(IndexOfClass(Schema->FindChildListByItemClass(TMetaTable::ClassRef(), false)
                             ->GetItem(0)
                             ->GetChildList(0)
                             ->GetItemClass()),
            1);
  Kinds->show();
  EXPECT_TRUE(SaveGrab(Kinds.get(), "TypesList"));

  // A filter leaves kinds out.
  Kinds->OnFilterClass = [](TVGObjectClass cls, bool& accept) {
    accept = !cls.InheritsFrom(TMetaTable::ClassRef());
  };
  // Setting the same root again after the filter is in place has the kinds gathered anew, now
  // without the tables.
  Kinds->SetRootObject(Database.get());
  EXPECT_EQ(IndexOfClass(TPgTable::ClassRef()), -1);
}

TEST_F(TypesListTest, APageImpliesTheSelectionAndExclusionsRoundTrip) {
  const int tables = IndexOfClass(TPgTable::ClassRef());
  ASSERT_GE(tables, 0);
  // After the index come the selection and then the individual page.
  Kinds->SetSwitch(tables, false, false);
  EXPECT_FALSE(Kinds->IsSelected(tables));
  EXPECT_FALSE(Kinds->HasIndividualPage(tables));
  Kinds->SetSwitch(tables, true, true);
  EXPECT_TRUE(Kinds->IsSelected(tables));
  EXPECT_TRUE(Kinds->HasIndividualPage(tables));
  // Switching the page off leaves the selection.
  Kinds->SetSwitch(tables, true, false);
  EXPECT_TRUE(Kinds->IsSelected(tables));

  // The check box in the grid goes the same way.
  TfrmcxGrid* grid = Kinds->GetGrid();
  TDataSetGridModel* model = grid->GetModel();
  ASSERT_TRUE(model->setData(model->index(tables, grid->FindColumnOfField("Selected")), false, Qt::EditRole));
  EXPECT_FALSE(Kinds->IsSelected(tables));
  // Both switches are off by now, so the selection checked next can only have come from switching
  // the page on.
  ASSERT_TRUE(model->setData(model->index(tables, grid->FindColumnOfField("IndivPage")), true, Qt::EditRole));
  EXPECT_TRUE(Kinds->IsSelected(tables));

  TVGClassList pages, selection;
  Kinds->ClearAll();
  Kinds->GetExclusions(pages, selection);
  EXPECT_EQ(pages.GetCount(), Kinds->GetKindCount());
  EXPECT_EQ(selection.GetCount(), Kinds->GetKindCount());
  Kinds->SelectAll();
  // The same two lists are passed again and must come back empty, so the call replaces what they
  // held.
  Kinds->GetExclusions(pages, selection);
  EXPECT_EQ(pages.GetCount(), 0);
  EXPECT_EQ(selection.GetCount(), 0);

  // A base class excludes every kind derived from it.
  Kinds->ApplyExclusions(TVGClassList{TMetaTable::ClassRef()}, TVGClassList{});
  Kinds->GetExclusions(pages, selection);
  EXPECT_EQ(selection.GetCount(), 0);
  ASSERT_GE(pages.GetCount(), 1);
  for (int i = 0; i < pages.GetCount(); ++i)
    EXPECT_TRUE(pages.GetClass(i).InheritsFrom(TMetaTable::ClassRef()));
  EXPECT_TRUE(pages.Contains(TPgTable::ClassRef()));
  EXPECT_FALSE(Kinds->HasIndividualPage(tables));
  EXPECT_TRUE(Kinds->IsSelected(tables));
}

}  // namespace

namespace {

TEST_F(TypesListTest, NamePicksOfEveryKindAreKeptAndADatabaseConnectedForTheListIsLetGo) {
  Exec("CREATE VIEW a6_kinds.v AS SELECT id FROM a6_kinds.t;\nCREATE TABLE a6_kinds.w (id integer);");
  // The view and the second table were made after SetUp had loaded the schema, so it is read
  // again.
  Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  TfrmSelectObjects frame;
  frame.SetDatabase(Database.get());
  TExtraDualList* list = frame.GetDualList();
  frame.ShowClass(TMetaTable::ClassRef());
  QStringList tables;
  for (int i = 0; i < list->GetAvailableCount(); ++i) tables << list->GetAvailableText(i);
  ASSERT_TRUE(tables.contains("a6_kinds.t") && tables.contains("a6_kinds.w"))
      << tables.join(", ").toStdString();
  // Moves the items with exactly this text; the false limits the move to the marked ones, so the
  // old marks are cleared first.
  const auto pick = [&](const QString& name) {
    QTreeWidget* left = list->GetLeftList();
    left->clearSelection();
    for (int i = 0; i < left->topLevelItemCount(); ++i)
      if (left->topLevelItem(i)->text(0) == name) left->topLevelItem(i)->setSelected(true);
    list->MoveToSelected(false);
  };
  // Picked in the order w, t, so that the names read back later show the order of picking.
  pick("a6_kinds.w");
  pick("a6_kinds.t");

  frame.ShowClass(TMetaView::ClassRef());
  EXPECT_EQ(list->GetSelectedCount(), 0);
  pick("a6_kinds.v");
  QStringList names;
  frame.GetSelectedNames(names, TMetaTable::ClassRef());
  EXPECT_EQ(names, QStringList({"a6_kinds.w", "a6_kinds.t"}));

  // Back to the tables: the picks are on the right again; taking one back forgets it.
  frame.ShowClass(TMetaTable::ClassRef());
  ASSERT_EQ(list->GetSelectedCount(), 2);
  QTreeWidget* right = list->GetRightList();
  right->clearSelection();
  for (int i = 0; i < right->topLevelItemCount(); ++i)
    if (right->topLevelItem(i)->text(0) == "a6_kinds.w") right->topLevelItem(i)->setSelected(true);
  list->MoveToAvailable(false);
  frame.GetSelectedNames(names, TMetaTable::ClassRef());
  EXPECT_EQ(names, QStringList({"a6_kinds.t"}));
  frame.GetSelectedNames(names, TMetaView::ClassRef());
  EXPECT_EQ(names, QStringList({"a6_kinds.v"}));

  // A database that was not connected is connected for the list and disconnected after it.
  Database->Disconnect();
  ASSERT_FALSE(Database->GetConnected());
  frame.ShowClass(TMetaView::ClassRef());
  EXPECT_FALSE(Database->GetConnected());
  // TearDown still has to run with this database, so the connection is put back as SetUp left it.
  Database->Connect(true);
}

}  // namespace
