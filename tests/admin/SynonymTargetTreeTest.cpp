// The pop-up tree of a synonym's target offers what the synonym's server lets an alias name, under
// the synonym's database, with the current target chosen (DB2 aliases, built in memory).

#include "ClassManagerScope.h"
#include "DB2ClassManager.h"
#include "DB2Database.h"
#include "DB2Schemas.h"
#include "DB2Sequences.h"
#include "DB2Tables.h"
#include "fruMetaObjectTreeList.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(SynonymTargetTree, OffersTheServersTargetKindsUnderTheDatabaseWithTheTargetChosen) {
  ScopedClassManager manager("db2");
  TOwned<TMetaDatabase> owned = manager.Get()->ClassMethods()->CreateDatabase();
  auto* db = dynamic_cast<TDB2Database*>(owned.get());
  ASSERT_NE(db, nullptr);
  auto* north = dynamic_cast<TMetaObject*>(static_cast<TVGObject*>(db->GetNameSpaces()->AddNew()));
  ASSERT_NE(north, nullptr);
  north->SetObjectName("NORTH");
  TMetaObjectList* tables = north->FindChildMetaList(TMetaTable::ClassRef());
  TMetaObjectList* aliases = north->FindChildMetaList(TDB2Synonym::ClassRef());
  ASSERT_NE(tables, nullptr);
  ASSERT_NE(aliases, nullptr);
  auto* staff = static_cast<TMetaObject*>(static_cast<TVGObject*>(tables->AddNew()));
  staff->SetObjectName("STAFF");
  auto* alias = dynamic_cast<TDB2Synonym*>(static_cast<TVGObject*>(aliases->AddNew()));
  ASSERT_NE(alias, nullptr);
  alias->SetObjectName("STAFF_ALIAS");
  alias->SetTarget("NORTH", "STAFF");
  ASSERT_EQ(alias->GetSynonymTarget(), staff);

  TfrmMetaObjectTreeList frame(nullptr, true);
  frame.AddObjectClass(TMetaProcedure::ClassRef());  // what an earlier use left is cleared
  SetupSynonymTargetTree(alias, &frame);

  const TVGClassList& classes = frame.GetTreeList()->GetObjectClasses();
  ASSERT_EQ(classes.GetCount(), 4);
  EXPECT_EQ(classes.GetClass(0), TMetaTable::ClassRef());
  EXPECT_EQ(classes.GetClass(1), TMetaView::ClassRef());
  EXPECT_EQ(classes.GetClass(2), TDB2MQTable::ClassRef());
  EXPECT_EQ(classes.GetClass(3), TMetaSynonym::ClassRef());
  EXPECT_FALSE(classes.Contains(TMetaProcedure::ClassRef()));
  EXPECT_EQ(frame.GetTreeList()->GetRootObject(), db);
  EXPECT_EQ(frame.GetSelectedObject(), staff);
  QTreeWidgetItem* current = frame.GetTreeList()->currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->text(0), "STAFF");

  // An alias whose target is not loaded chooses nothing.
  alias->SetTarget("NORTH", "GONE");
  SetupSynonymTargetTree(alias, &frame);
  EXPECT_EQ(frame.GetSelectedObject(), nullptr);
  EXPECT_EQ(frame.GetTreeList()->GetObjectClasses().GetCount(), 4);
}
