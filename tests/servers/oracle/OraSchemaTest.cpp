// The Oracle schema and server objects: the schema's lists in their order, the built-in schemas,
// what a schema loaded from the server allows; the database's session facts from its host.

#include "DBAOracleQueryManager.h"
#include "OraTestScene.h"

namespace {

using OraSchema = OraSceneTest;

// The item class names of the object's child lists, in order.
QStringList ChildListItems(TMetaObject* object) {
  QStringList names;
  for (int i = 0; i < object->GetChildListCount(); ++i)
    names.append(object->GetChildList(i)->GetItemClass().ClassName());
  return names;
}

}  // namespace

TEST_F(OraSchema, ListsInTheirOrderDatabaseTriggersAfterSchemaTriggers) {
  auto hr = MakeOra<TOraNameSpace>(Db, QStringLiteral("HR"));
  EXPECT_EQ(ChildListItems(hr.get()),
            QStringList({"TOraTable",        "TOraView",          "TOraMaterializedView",
                         "TOraProcedure",    "TOraFunction",      "TOraGenerator",
                         "TOraSynonym",      "TOraSchemaTrigger", "TOraDatabaseTrigger",
                         "TOraDatabaseLink", "TOraPackage",       "TOraPackageBody",
                         "TOraObjType",      "TOraObjTypeBody",   "TOraCollection",
                         "TOraJavaSource",   "TOraJob",           "TOraQueue",
                         "TOraQueueTable",   "TOraCluster",       "TOraLibrary"}));
  // Made again, the lists keep their places.
  hr->CreateChildLists();
  // Index 8 is the ninth place, directly after TOraSchemaTrigger at index 7.
  EXPECT_EQ(ChildListItems(hr.get()).indexOf(QStringLiteral("TOraDatabaseTrigger")), 8);
  // A second CreateChildLists that appended to the old lists instead of replacing them would give
  // 42 here.
  EXPECT_EQ(hr->GetChildListCount(), 21);
}

TEST_F(OraSchema, SystemSchemasAndWhatALoadedSchemaAllows) {
  auto system = MakeOra<TOraNameSpace>(Db, QStringLiteral("SYSTEM"));
  auto scott = MakeOra<TOraNameSpace>(Db, QStringLiteral("SCOTT"));
  EXPECT_TRUE(system->IsSystem());
  EXPECT_FALSE(scott->IsSystem());
  // Pins the size of the built-in list, so adding or removing a name there needs a new number
  // here.
  EXPECT_EQ(OracleSystemSchemas.size(), 25);

  // A filled string shows that GetDefinition empties what the caller passes in; an empty one would
  // pass even if the call did nothing.
  QString text = QStringLiteral("stale");
  scott->GetDefinition(text);
  EXPECT_EQ(text, "");
  for (int purpose : {0, 1, 2, 3}) {
    scott->GetTypeKeyword(purpose, text);
    EXPECT_EQ(text, "USER");
  }
  EXPECT_FALSE(scott->ConserveDefinition());
  EXPECT_FALSE(scott->CanCreate(0));
  EXPECT_FALSE(scott->SupportsAlter());
  // Loaded from the server: no new name; while new: any.
  scott->SetNew(false);
  Db->SetNew(false);
  EXPECT_FALSE(scott->CanRename());
  // The database stays not new, so the right to rename comes back through the schema's own flag.
  scott->SetNew(true);
  EXPECT_TRUE(scott->CanRename());

  auto server = MakeOra<TOraServer>(nullptr, QStringLiteral("oracle"));
  EXPECT_FALSE(server->HasUsers());
  EXPECT_FALSE(server->HasVariables());
}

TEST_F(OraSchema, DatabaseAnswersTheHostsSessionFacts) {
  // Until the host is given a current user the answer is "scott"; the name set on the host then
  // takes its place, letter case kept.
  EXPECT_EQ(Db->GetUserName(), "scott");
  Host()->SetCurrentUser(QStringLiteral("SCOTT_AS_REPORTED"));
  EXPECT_EQ(Db->GetUserName(), "SCOTT_AS_REPORTED");

  // The flags mean "this version or later": 11020000 sets all three, and 10000000, the lowest
  // number of version 10, already counts as 10.
  struct Case {
    int version;
    bool v9, v10, v11;
  } const cases[] = {{8050000, false, false, false},
                     {9020000, true, false, false},
                     {10000000, true, true, false},
                     {11020000, true, true, true}};
  for (const Case& c : cases) {
    Host()->SetServerVersion(c.version);
    EXPECT_EQ(Db->IsOracle9(), c.v9) << c.version;
    EXPECT_EQ(Db->IsOracle10(), c.v10) << c.version;
    EXPECT_EQ(Db->IsOracle11(), c.v11) << c.version;
    EXPECT_EQ(Db->HasUserProfiles(), c.v9) << c.version;
  }
  Host()->SetEdition(2);
  EXPECT_TRUE(Db->IsExpressEdition());
  Host()->SetHasDictionaryAccess(true);
  EXPECT_TRUE(Db->HasDictionaryAccess());

  // The builder of a database before Oracle 9 writes (+) joins.
  Host()->SetServerVersion(8170000);
  // The loop left the host at 11020000, so the old join style expected below rests on the 8170000
  // set just before. The cast pointer only borrows the object that builder holds.
  auto builder = GetOracleQueryManager()->CreateSelectBuilder(Db);
  auto* oracle = dynamic_cast<TOracleQueryBuilder*>(builder.get());
  ASSERT_NE(oracle, nullptr);
  EXPECT_TRUE(oracle->GetUseOldStyleJoins());
  oracle->SetFrom(QStringLiteral("A"));
  oracle->AddField(QStringLiteral("A.X"), QStringLiteral("X"));
  // The right outer join keeps the rows of B, so the (+) goes to the A side, where the missing
  // rows are. The true in the second pair marks K as a value, written 'K' in quotes, while B.Y
  // stays a bare column.
  oracle->AddJoinConditions(jkRightOuter, QStringLiteral("B"), QString(),
                            {MakeConditionPair(QStringLiteral("A.X"), QStringLiteral("B.Y"), false, coEqual),
                             MakeConditionPair(QStringLiteral("B.T"), QStringLiteral("K"), true, coEqual)});
  // A cross join only adds C to the FROM list: its condition A.X = C.Z is passed in but must not
  // show up in the WHERE clause.
  oracle->AddJoinConditions(
      jkCross, QStringLiteral("C"), QString(),
      {MakeConditionPair(QStringLiteral("A.X"), QStringLiteral("C.Z"), false, coEqual)});
  EXPECT_EQ(oracle->GetSQL(), "SELECT A.X AS X FROM A, B, C WHERE (A.X(+) = B.Y) AND (B.T = 'K')");
}

TEST_F(OraSchema, ConnectItemsUpperCaseNewNames) {
  TOraConnectItem item;
  item.Reset(0, 0);
  EXPECT_TRUE(item.UpperCaseNewNames);
}
