// PostgreSQL views and materialized views: their CREATE texts and keywords, and a round trip
// through the test server (load, drop, run the generated script, load again equal).

#include "DBAPgSQLQueryManager.h"
#include "PgObjects.h"
#include "PgRules.h"
#include "PgScratchSchema.h"
#include "PgTriggers.h"
#include "PgViews.h"
#include "RealConnections.h"

namespace {

std::string Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text.toStdString();
}

TEST(PgViews, KeywordsAndMaterializedClauses) {
  TPgKindScope kind;
  TPgMetaTree tree(15, 0);
  tree.Database->SetTableSpace(QStringLiteral("pg_default"));
  TOwned<TPgView> view = MakeOwned<TPgView>(tree.Schema);
  view->SetObjectName(QStringLiteral("Open"));
  QString keyword;
  for (const auto& [purpose, expected] :
       {std::pair{int(kpGrant), ""}, std::pair{2, "TABLE"}, std::pair{4, "TABLE"}, std::pair{6, "TABLE"},
        std::pair{int(kpDrop), "VIEW"}}) {
    view->GetTypeKeyword(purpose, keyword);
    EXPECT_EQ(keyword.toStdString(), expected) << purpose;
  }

  // Views carry OIDs; Rule is a privilege of a view only before 8.2; a view of a system schema is
  // a system view.
  EXPECT_TRUE(view->HasOID());
  TMetaObject::TPrivilegeSet privileges = 0;
  view->GetObjectPrivileges(privileges);
  const TMetaObject::TPrivilegeSet rule = TMetaObject::TPrivilegeSet(1) << pgpRule;
  EXPECT_EQ(privileges & rule, 0u);
  EXPECT_NE(privileges & (TMetaObject::TPrivilegeSet(1) << pgpTrigger), 0u);
  tree.SetVersion(8, 1);
  view->GetObjectPrivileges(privileges);
  EXPECT_NE(privileges & rule, 0u);
  tree.SetVersion(15, 0);
  EXPECT_FALSE(view->IsSystem());
  tree.Schema->SetOID(11);
  EXPECT_TRUE(view->IsSystem());
  tree.Schema->SetOID(16400);

  // The server's own _RETURN rule stays out of the script; other rules follow after a blank line.
  view->SetNew(true);
  view->SetQueryText(QStringLiteral("SELECT 1 AS one"));
  view->CreateChildLists();
  ASSERT_NE(view->GetRules(), nullptr);
  for (const char* name : {"_RETURN", "no_insert"}) {
    auto* rule = dynamic_cast<TPgRule*>(view->GetRules()->AddNew());
    ASSERT_NE(rule, nullptr);
    rule->SetObjectName(QString::fromUtf8(name));
    rule->SetEvent(reInsert);
    rule->SetInstead(true);
  }
  EXPECT_EQ(Definition(view.get()),
            "CREATE VIEW sales.\"Open\"\r\nAS\r\nSELECT 1 AS one;\r\n\r\nCREATE OR REPLACE RULE "
            "\"no_insert\" AS ON "
            "INSERT TO sales.\"Open\" \r\nDO INSTEAD NOTHING;");

  // A text the formatter cannot take is still kept whole, without the server's terminator.
  const QString broken =
      QStringLiteral("SELECT ((( a_rather_long_column_name_one, a_rather_long_column_name_two FROM");
  const QString laid = LayOutPgViewText(view.get(), broken + QStringLiteral(";\n"));
  EXPECT_TRUE(laid.contains(QStringLiteral("a_rather_long_column_name_two"))) << laid.toStdString();
  EXPECT_FALSE(laid.endsWith(u';')) << laid.toStdString();

  TOwned<TPgMaterializedView> mview = MakeOwned<TPgMaterializedView>(tree.Schema);
  mview->SetNew(true);
  mview->SetObjectName(QStringLiteral("Totals"));
  mview->SetQueryText(QStringLiteral("SELECT 1 AS one"));
  mview->SetTableSpace(QStringLiteral("pg_default"));
  mview->SetPopulated(false);
  EXPECT_EQ(Definition(mview.get()),
            "CREATE MATERIALIZED VIEW sales.\"Totals\"\r\nAS\r\nSELECT 1 AS one\r\nWITH NO DATA;");
  mview->SetTableSpace(QStringLiteral("Fast Disk"));
  EXPECT_EQ(
      Definition(mview.get()),
      "CREATE MATERIALIZED VIEW sales.\"Totals\"\r\nTABLESPACE \"Fast Disk\"\r\nAS\r\nSELECT 1 AS one\r\n"
      "WITH NO DATA;");
}

class PgViewsOnServer : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    // Under its server, as in the program: grants name their roles.
    Server = MakeOwned<TPgServer>();
    Open(QStringLiteral("pg5_v"),
         QStringLiteral(
             "CREATE SCHEMA pg5_v;"
             "CREATE TABLE pg5_v.\"Order\" (id integer, \"Select\" text);"
             "CREATE VIEW pg5_v.\"Open Orders\" AS SELECT id, \"Select\" FROM pg5_v.\"Order\" WHERE id > 0;"
             "CREATE MATERIALIZED VIEW pg5_v.totals AS SELECT count(*) AS n FROM pg5_v.\"Order\" "
             "WITH NO DATA;"
             "CREATE UNIQUE INDEX totals_n ON pg5_v.totals (n);"
             "CREATE RULE \"No Insert\" AS ON INSERT TO pg5_v.\"Open Orders\" DO INSTEAD NOTHING;"
             "CREATE RULE upd AS ON UPDATE TO pg5_v.\"Open Orders\" WHERE new.id > 0 DO INSTEAD ("
             " UPDATE pg5_v.\"Order\" SET \"Select\" = new.\"Select\" WHERE id = old.id;"
             " INSERT INTO pg5_v.\"Order\" VALUES (new.id, 'a   b'));"
             "CREATE FUNCTION pg5_v.\"Del Fn\"() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN OLD; "
             "END$$;"
             "CREATE TRIGGER \"On Delete\" INSTEAD OF DELETE ON pg5_v.\"Open Orders\" FOR EACH ROW "
             "EXECUTE FUNCTION pg5_v.\"Del Fn\"('x', 'it''s');"));
    Schema->SetNew(false);
  }
  // The view as a list refresh of the schema reads it.
  template <class T>
  TOwned<T> Load(const char* name) {
    TOwned<T> view = MakeOwned<T>(Schema);
    view->SetObjectName(QString::fromUtf8(name));
    QString sql;
    TMetadataFilter filter;
    TPgQueryManager::ClassRef()->BuildObjectListQuery(T::ClassRef(), Schema, Database.get(), {}, rfRows,
                                                      filter, sql);
    Database->GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
      if (query->GetString(QStringLiteral("name")) == view->GetName()) view->LoadRow(query, rfRows);
    });
    return view;
  }
};

TEST_F(PgViewsOnServer, ViewBodiesLoadAndRecreateEqual) {
  auto view = Load<TPgView>("Open Orders");
  const QString created = QString::fromStdString(Definition(view.get()));
  EXPECT_TRUE(created.startsWith("CREATE VIEW pg5_v.\"Open Orders\"\r\n")) << created.toStdString();
  EXPECT_TRUE(created.contains("\"Select\"")) << created.toStdString();
  EXPECT_TRUE(created.endsWith(";")) << created.toStdString();
  EXPECT_FALSE(created.contains(";;")) << created.toStdString();
  Exec(QStringLiteral("DROP VIEW pg5_v.\"Open Orders\";"));
  Exec(created);
  EXPECT_EQ(Definition(Load<TPgView>("Open Orders").get()), created.toStdString());

  auto mview = Load<TPgMaterializedView>("totals");
  EXPECT_FALSE(mview->IsPopulated());
  mview->SetOID(Value(QStringLiteral("SELECT 'pg5_v.totals'::regclass::oid")).toLongLong());
  EXPECT_GT(mview->GetReturnRuleOid(), 0);
  const QString mcreated = QString::fromStdString(Definition(mview.get()));
  EXPECT_TRUE(mcreated.startsWith("CREATE MATERIALIZED VIEW pg5_v.totals\r\nAS\r\n"))
      << mcreated.toStdString();
  EXPECT_TRUE(mcreated.contains("WITH NO DATA;")) << mcreated.toStdString();
  Exec(QStringLiteral("DROP MATERIALIZED VIEW pg5_v.totals;"));
  Exec(mcreated);
  EXPECT_EQ(Definition(Load<TPgMaterializedView>("totals").get()), mcreated.toStdString());
}

// The view with its rules and triggers as a refresh of its child lists reads them.
TOwned<TPgView> LoadWithChildren(TOwned<TPgView> view) {
  view->CreateChildLists();
  view->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  return view;
}

TEST_F(PgViewsOnServer, RulesAndTriggersLoadAndRecreateWithTheView) {
  auto view = LoadWithChildren(Load<TPgView>("Open Orders"));
  ASSERT_NE(view->GetRules(), nullptr);
  ASSERT_NE(view->GetTriggers(), nullptr);
  auto* system = dynamic_cast<TPgRule*>(view->GetRules()->FindByName(QStringLiteral("_RETURN")));
  ASSERT_NE(system, nullptr);
  EXPECT_TRUE(system->IsSystem());
  EXPECT_FALSE(system->CanDrop());
  auto* noInsert = dynamic_cast<TPgRule*>(view->GetRules()->FindByName(QStringLiteral("No Insert")));
  ASSERT_NE(noInsert, nullptr);
  EXPECT_EQ(
      Definition(noInsert),
      "CREATE OR REPLACE RULE \"No Insert\" AS ON INSERT TO pg5_v.\"Open Orders\" \r\nDO INSTEAD NOTHING;");
  auto* upd = dynamic_cast<TPgRule*>(view->GetRules()->FindByName(QStringLiteral("upd")));
  ASSERT_NE(upd, nullptr);
  EXPECT_EQ(upd->GetEvent(), reUpdate);
  EXPECT_EQ(upd->GetCondition().toStdString(), "(new.id > 0)");
  // The blanks inside the literal are the server's.
  EXPECT_TRUE(upd->GetAction().contains(QStringLiteral("'a   b'"))) << upd->GetAction().toStdString();
  QString drop;
  upd->GetDropScript(drop, false);
  EXPECT_EQ(drop.toStdString(), "DROP RULE upd ON pg5_v.\"Open Orders\";");

  ASSERT_EQ(view->GetTriggers()->GetCount(), 1);
  auto* trigger = dynamic_cast<TPgTrigger*>(view->GetTriggers()->GetMetaItem(0));
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(Definition(trigger),
            "CREATE TRIGGER \"On Delete\"\r\n  INSTEAD OF DELETE\r\n  ON pg5_v.\"Open Orders\"\r\n  FOR EACH "
            "ROW\r\n"
            "  EXECUTE PROCEDURE pg5_v.\"Del Fn\"('x', 'it''s');");
  QString body;
  trigger->GetBody(body);
  EXPECT_TRUE(body.contains(QStringLiteral("RETURN OLD"))) << body.toStdString();

  // The view's script holds its rules but the server's own; with the trigger's it re-creates all.
  const std::string created = Definition(view.get());
  EXPECT_EQ(created.find("_RETURN"), std::string::npos) << created;
  const std::string triggerCreated = Definition(trigger);
  const std::string updCreated = Definition(upd);
  trigger->GetDropScript(drop, false);
  Exec(drop);
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = 'On Delete'")), "0");
  Exec(QStringLiteral("DROP VIEW pg5_v.\"Open Orders\";"));
  Exec(QString::fromStdString(created));
  Exec(QString::fromStdString(triggerCreated));
  auto reloaded = LoadWithChildren(Load<TPgView>("Open Orders"));
  EXPECT_EQ(Definition(reloaded.get()), created);
  ASSERT_EQ(reloaded->GetTriggers()->GetCount(), 1);
  EXPECT_EQ(Definition(reloaded->GetTriggers()->GetMetaItem(0)), triggerCreated);
  EXPECT_EQ(Definition(static_cast<TMetaObject*>(reloaded->GetRules()->FindByName(QStringLiteral("upd")))),
            updCreated);

  // A new query text re-creates the view with its rules and its trigger.
  reloaded->SetQueryText(QStringLiteral("SELECT id, \"Select\" FROM pg5_v.\"Order\" WHERE id > 1"));
  QString recreate;
  reloaded->GetAlterScript(recreate);
  EXPECT_TRUE(recreate.startsWith(QStringLiteral("DROP VIEW"))) << recreate.toStdString();
  Exec(recreate);
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = 'On Delete'")), "1");
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM pg_rewrite WHERE rulename IN ('upd', 'No Insert')")),
            "2");

  // A changed condition replaces the rule in place.
  auto* reloadedUpd = static_cast<TPgRule*>(reloaded->GetRules()->FindByName(QStringLiteral("upd")));
  reloadedUpd->SetCondition(QStringLiteral("new.id > 5"));
  QString alter;
  reloadedUpd->GetAlterScript(alter);
  EXPECT_TRUE(alter.startsWith(QStringLiteral("CREATE OR REPLACE RULE \"upd\""))) << alter.toStdString();
  Exec(alter);
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM pg_rewrite WHERE rulename = 'upd' AND "
                                 "pg_get_ruledef(oid) LIKE '%new.id > 5%'")),
            "1");
}

// A view's check option and its other options come from the server, stay in its script and
// survive a change of its query, which drops and creates the view again: rows the view would
// not show are still refused through it.
TEST_F(PgViewsOnServer, TheCheckOptionSurvivesAQueryChange) {
  Exec(QStringLiteral(
      "CREATE VIEW pg5_v.\"Checked\" WITH (security_barrier = true) AS SELECT id, \"Select\" FROM "
      "pg5_v.\"Order\" WHERE id > 0 WITH CASCADED CHECK OPTION;"
      "CREATE VIEW pg5_v.\"Local\" AS SELECT id FROM pg5_v.\"Checked\" WHERE id < 100 WITH LOCAL CHECK "
      "OPTION;"));
  const QString options = QStringLiteral(
      "SELECT array_to_string(ARRAY(SELECT unnest(reloptions) ORDER BY 1), ',') FROM pg_class WHERE oid = "
      "'pg5_v.\"Checked\"'::regclass");
  EXPECT_EQ(Value(options), "check_option=cascaded,security_barrier=true");
  const std::string created = Definition(Load<TPgView>("Checked").get());
  EXPECT_NE(created.find("WITH CASCADED CHECK OPTION"), std::string::npos) << created;
  EXPECT_NE(Definition(Load<TPgView>("Local").get()).find("WITH LOCAL CHECK OPTION"), std::string::npos);

  auto view = LoadWithChildren(Load<TPgView>("Checked"));
  view->SetQueryText(QStringLiteral("SELECT id, \"Select\" FROM pg5_v.\"Order\" WHERE id > 10"));
  QString recreate;
  view->GetAlterScript(recreate);
  // The dependent view goes with the drop; the user's script for it is the server's concern.
  Exec(QStringLiteral("DROP VIEW pg5_v.\"Local\";"));
  Exec(recreate);
  EXPECT_EQ(Value(options), "check_option=cascaded,security_barrier=true") << recreate.toStdString();
  EXPECT_ANY_THROW(Exec(QStringLiteral("INSERT INTO pg5_v.\"Checked\" (id) VALUES (5);")));
  Exec(QStringLiteral("INSERT INTO pg5_v.\"Checked\" (id) VALUES (11);"));
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM pg5_v.\"Order\"")), "1");
}

// Inserts through a view take the view's own column defaults: a query change re-creates the view,
// and the re-created view keeps them, with the comments of the view and its columns; without them
// the rows got NULL where the default stood.
TEST_F(PgViewsOnServer, ColumnDefaultsAndCommentsSurviveAQueryChange) {
  Exec(
      QStringLiteral("CREATE VIEW pg5_v.\"Defaulted\" AS SELECT id, \"Select\" FROM pg5_v.\"Order\";"
                     "ALTER VIEW pg5_v.\"Defaulted\" ALTER COLUMN \"Select\" SET DEFAULT 'by ''view''';"
                     "COMMENT ON VIEW pg5_v.\"Defaulted\" IS 'the view';"
                     "COMMENT ON COLUMN pg5_v.\"Defaulted\".\"Select\" IS 'it''s\na column';"));
  const QString facts = QStringLiteral(
      "SELECT coalesce(obj_description('pg5_v.\"Defaulted\"'::regclass, 'pg_class'), '-') || '|' || "
      "string_agg(a.attname || '=' || coalesce(pg_get_expr(d.adbin, d.adrelid), '-') || '/' || "
      "coalesce(col_description(a.attrelid, a.attnum), '-'), ',' ORDER BY a.attnum) FROM pg_attribute a "
      "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
      "WHERE a.attrelid = 'pg5_v.\"Defaulted\"'::regclass AND a.attnum > 0");
  const QString want = Value(facts);
  ASSERT_EQ(want.toStdString(), "the view|id=-/-,Select='by ''view'''::text/it's\na column");
  auto view = LoadWithChildren(Load<TPgView>("Defaulted"));
  view->SetQueryText(QStringLiteral("SELECT id, \"Select\" FROM pg5_v.\"Order\" WHERE id > 10"));
  QString recreate;
  view->GetAlterScript(recreate);
  Exec(recreate);
  EXPECT_EQ(Value(facts).toStdString(), want.toStdString()) << recreate.toStdString();
  Exec(QStringLiteral("INSERT INTO pg5_v.\"Defaulted\" (id) VALUES (11);"));
  EXPECT_EQ(Value(QStringLiteral("SELECT \"Select\" FROM pg5_v.\"Order\" WHERE id = 11")).toStdString(),
            "by 'view'");
}

// A materialized view re-created for a new query keeps who may read it and its storage parameters:
// the re-created view came without its grants, and every role but the owner lost SELECT without a
// word.
TEST_F(PgViewsOnServer, AMaterializedViewKeepsItsGrantsThroughAQueryChange) {
  Exec(QStringLiteral(
      "GRANT SELECT ON pg5_v.totals TO PUBLIC;"
      "ALTER MATERIALIZED VIEW pg5_v.totals SET (fillfactor = 50, autovacuum_enabled = false);"));
  const QString acl = QStringLiteral(
      "SELECT relacl::text || ' ' || reloptions::text FROM pg_class WHERE oid = 'pg5_v.totals'::regclass");
  const QString want = Value(acl);
  ASSERT_TRUE(want.contains(QStringLiteral(",=r/"))) << want.toStdString();
  auto view = Load<TPgMaterializedView>("totals");
  view->CreateChildLists();
  view->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  view->SetQueryText(QStringLiteral("SELECT count(*) + 1 AS n FROM pg5_v.\"Order\""));
  QString recreate;
  view->GetAlterScript(recreate);
  Exec(recreate);
  EXPECT_EQ(Value(acl).toStdString(), want.toStdString()) << recreate.toStdString();
}

}  // namespace
