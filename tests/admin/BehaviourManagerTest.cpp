// The behaviour of the administration windows on a real SQLite file: every change the windows hand
// over goes to the server at once, and what must not reach the server does not.

#include "DBABehaviourManager.h"
#include "DBACoreFormManager.h"
#include "SQLiteTestSupport.h"
#include "uException.h"

namespace {

class BehaviourManagerTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    Open(
        QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);\n"
                       "CREATE TABLE u (id INTEGER PRIMARY KEY);"));
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    Behaviour = Manager->GetDBABehaviourManager();
  }
  TMetaObjectList* Tables() {
    return Database->GetCurrentNameSpace()->FindChildMetaList(TSlTable::ClassRef());
  }
  TMetaObject* NewTable(const QString& name) {
    auto* table = static_cast<TMetaObject*>(Tables()->AddNew());
    table->SetObjectName(name);
    return table;
  }
  std::string Names() {
    return Value(
        "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY "
        "name)");
  }

  std::unique_ptr<TDBAFormManager> Manager;
  TDBABehaviourManager* Behaviour = nullptr;
};

TEST_F(BehaviourManagerTest, TheFormManagersBehaviourAppliesChangesAtOnce) {
  ASSERT_NE(dynamic_cast<TImmediateBehaviourManager*>(Behaviour), nullptr);
  TSlTable* table = Table("t");
  ASSERT_NE(table, nullptr);
  table->SetObjectName("renamed");
  Behaviour->ObjectChanged(table);
  EXPECT_EQ(Names(), "renamed,u");
}

TEST_F(BehaviourManagerTest, ListScriptsRunInOneBatchWithoutNewDroppedItems) {
  TSlTable* table = Table("t");
  ASSERT_NE(table, nullptr);
  // New and dropped: never on the server, contributes nothing.
  TMetaObject* ghost = NewTable("ghost");
  ghost->MarkDeleted(0);
  Behaviour->ApplyListScripts(Tables());
  EXPECT_EQ(Names(), "t,u");

  table->SetObjectName("renamed");
  Behaviour->ApplyListScripts(Tables());
  EXPECT_EQ(Names(), "renamed,u");
}

TEST_F(BehaviourManagerTest, DropObjectDropsOnTheServerOnlyWhatIsThere) {
  // A new object is only freed.
  TMetaObject* fresh = NewTable("fresh");
  const int count = Tables()->GetCount();
  EXPECT_TRUE(Behaviour->DropObject(fresh, false));
  EXPECT_EQ(Tables()->GetCount(), count - 1);
  EXPECT_EQ(Names(), "t,u");

  TSlTable* table = Table("u");
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(Behaviour->DropObject(table, false));
  EXPECT_EQ(Names(), "t");
}

TEST_F(BehaviourManagerTest, ServerErrorsReachTheCallerAndNeutralAnswers) {
  EXPECT_THROW(Behaviour->ExecuteScript(Database->GetHost(), "CREATE TABLE t (x);", false), Exception);
  EXPECT_EQ(Names(), "t,u");

  // Nothing to paste onto, and nothing metadata above the target: nothing happens.
  EXPECT_FALSE(Behaviour->CanPaste(nullptr, nullptr));
  Behaviour->AfterPasteObjects(nullptr, nullptr);

  TDBABehaviourManager neutral;
  TSlTable* table = Table("t");
  table->SetObjectName("renamed");
  neutral.ObjectChanged(table);
  EXPECT_FALSE(neutral.DropObject(table, false));
  EXPECT_EQ(Names(), "t,u");
}

}  // namespace
