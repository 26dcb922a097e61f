// The SQLite XSLT templates applied to a table loaded from a real SQLite file (odd names, an
// autoincrement key, a generated column): the view and its three INSTEAD OF triggers run as one
// script through the SQLite splitter, and inserts, updates and deletes on the view reach the table.
// A table without a primary key gets the view with its insert trigger only.

#include "SQLiteTestSupport.h"
#include "XSLTBuilders.h"

#include "DBACoreHost.h"

namespace {

class SlXSLTTemplatesTest : public SlDatabaseFixture {};

TEST_F(SlXSLTTemplatesTest, TheViewAndItsTriggersWriteThroughToTheTable) {
  Open(
      "CREATE TABLE \"my \"\"t\" (id INTEGER PRIMARY KEY AUTOINCREMENT, \"a b\" TEXT, c INT,"
      " g INT GENERATED ALWAYS AS (c * 2));");
  TSlTable* table = Table(QStringLiteral("my \"t"));
  ASSERT_NE(table, nullptr);
  const TXSLTTableInfo info = DescribeTableForXSLT(table);
  ASSERT_EQ(info.Fields.size(), 4u);
  EXPECT_TRUE(info.Fields[3].Computed);

  std::unique_ptr<TDBACoreClassManager> manager = CreateClassManager(TSQLiteClassManager::ClassRef());
  EXPECT_EQ(manager->ClassMethods()->CreateDMLProcedureXSLTBuilder(), nullptr);
  auto builder = manager->ClassMethods()->CreateUpdatableViewXSLTBuilder();
  ASSERT_NE(builder, nullptr);
  const QString view = QStringLiteral("v \"1");
  QString script =
      ApplyXSLTTemplate(builder->GetViewTemplate(), QStringLiteral("vg_crud.view"), {view}, info);
  EXPECT_EQ(script,
            u"CREATE VIEW \"v \"\"1\" AS SELECT \"id\", \"a b\", \"c\", \"g\"\r\n  FROM \"my \"\"t\";\r\n");
  TViewDataManipulationAbility* abilities[] = {builder->GetInsertAbility(), builder->GetUpdateAbility(),
                                               builder->GetDeleteAbility()};
  for (TViewDataManipulationAbility* ability : abilities) {
    EXPECT_TRUE(ability->GetDisableTriggerTemplate().isEmpty());
    script += ApplyXSLTTemplate(ability->GetTriggerTemplate(), ability->GetTriggerTemplateName(),
                                {view, QStringLiteral("tr ") + ability->GetOperation()}, info);
  }
  EXPECT_TRUE(script.contains(
      u"CREATE TRIGGER \"tr update\" INSTEAD OF UPDATE ON \"v \"\"1\"\r\nFOR EACH ROW BEGIN\r\n"
      u"  UPDATE \"my \"\"t\" SET \"id\" = NEW.\"id\", \"a b\" = NEW.\"a b\", \"c\" = NEW.\"c\"\r\n"
      u"  WHERE (\"id\" = OLD.\"id\");\r\nEND;\r\n"))
      << qPrintable(script);
  Database->GetHost()->ExecBatchText(script, false);

  TEngConnection* c = Connection();
  c->ExecSQL(QStringLiteral("INSERT INTO \"v \"\"1\" (\"a b\", c) VALUES ('x''y', 2)"));
  c->ExecSQL(QStringLiteral("INSERT INTO \"v \"\"1\" (id, \"a b\", c) VALUES (5, 'gone', 1)"));
  c->ExecSQL(QStringLiteral("UPDATE \"v \"\"1\" SET c = 10 WHERE id = 1"));
  c->ExecSQL(QStringLiteral("DELETE FROM \"v \"\"1\" WHERE id = 5"));
  EXPECT_EQ(Value(QStringLiteral(
                "SELECT group_concat(id || ':' || \"a b\" || ':' || c || ':' || g, ' ') FROM \"my \"\"t\"")),
            "1:x'y:10:20");
}

TEST_F(SlXSLTTemplatesTest, ATableWithoutKeyTakesInsertsOnlyThroughTheView) {
  Open("CREATE TABLE \"no key\" (a INT, \"b c\" TEXT, s INT GENERATED ALWAYS AS (a * 3) STORED);");
  TSlTable* table = Table(QStringLiteral("no key"));
  ASSERT_NE(table, nullptr);
  const TXSLTTableInfo info = DescribeTableForXSLT(table);
  auto builder = CreateSQLiteUpdatableViewXSLTBuilder();
  TUpdatableViewOptions options;
  for (bool* routed : {&options.Update, &options.Delete}) {
    options.Update = options.Delete = false;
    *routed = true;
    EXPECT_THROW(GenerateUpdatableViewScript(*builder, options, info), EInvalidArgument);
  }
  options.Update = options.Delete = false;
  const QString script = GenerateUpdatableViewScript(*builder, options, info);
  // The stored generated column is read through the view but takes no value.
  EXPECT_TRUE(
      script.contains(u"INSERT INTO \"no key\" (\"a\", \"b c\")\r\n  VALUES (NEW.\"a\", NEW.\"b c\")"))
      << qPrintable(script);
  Database->GetHost()->ExecBatchText(script, false);
  TEngConnection* c = Connection();
  c->ExecSQL(QStringLiteral("INSERT INTO \"v_no key\" (a, \"b c\") VALUES (2, 'x')"));
  EXPECT_ANY_THROW(c->ExecSQL(QStringLiteral("UPDATE \"v_no key\" SET a = 5")));
  EXPECT_ANY_THROW(c->ExecSQL(QStringLiteral("DELETE FROM \"v_no key\"")));
  EXPECT_EQ(Value(QStringLiteral("SELECT a || \"b c\" || s FROM \"v_no key\"")), "2x6");
}

}  // namespace
