// PostgreSQL rewrite rules and view triggers without a server: reading the server's rule
// definitions back, the CREATE and DROP texts by server version, and the trigger's statements and
// arguments. Their round trip through the test server is in PgViewsTest.

#include "PgRules.h"
#include "PgScratchSchema.h"
#include "PgTriggers.h"
#include "PgViews.h"

namespace {

std::string Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text.toStdString();
}

struct TRuleTree : TPgMetaTree {
  TRuleTree() : TPgMetaTree(15, 0) {
    View = MakeOwned<TPgView>(Schema);
    View->SetObjectName(QStringLiteral("Open"));
    Rule = MakeOwned<TPgRule>(View.get());
    Rule->SetObjectName(QStringLiteral("R x"));
  }
  ~TRuleTree() {
    Rule.reset();
    View.reset();
  }
  TOwned<TPgView> View;
  TOwned<TPgRule> Rule;
};

TEST(PgRule, ServerDefinitionsReadBack) {
  TPgKindScope kind;
  TRuleTree tree;
  const struct {
    const char* Definition;
    const char* Condition;
    bool Instead;
    const char* Action;
  } cases[] = {
      {"CREATE RULE r AS\n    ON INSERT TO public.t DO INSTEAD NOTHING;", "", true, "NOTHING;"},
      // Quoted schema and table with blanks; blanks inside literals stay as they are.
      {"CREATE RULE \"R x\" AS\n    ON UPDATE TO \"My S\".\"T x\"\n   WHERE (new.a <> old.a) DO  ( INSERT "
       "INTO "
       "log VALUES ('a  b');\n UPDATE t SET a = 1;\n);",
       "(new.a <> old.a)", false, "INSERT INTO log VALUES ('a  b'); UPDATE t SET a = 1;"},
      {"CREATE RULE r AS ON DELETE TO \"T x\" DO INSTEAD DELETE FROM t WHERE id = old.id;", "", true,
       "DELETE FROM t WHERE id = old.id;"},
      {"CREATE RULE r AS ON DELETE TO s.\"T x\" DO INSTEAD NOTIFY \" DO \";", "", true, "NOTIFY \" DO \";"},
  };
  for (const auto& c : cases) {
    tree.Rule->ParseDefinition(QString::fromUtf8(c.Definition));
    EXPECT_EQ(tree.Rule->GetCondition().toStdString(), c.Condition) << c.Definition;
    EXPECT_EQ(tree.Rule->IsInstead(), c.Instead) << c.Definition;
    EXPECT_EQ(tree.Rule->GetAction().toStdString(), c.Action) << c.Definition;
  }
  for (const char* bad : {"CREATE RULE r AS ON INSERT TO t NOTHING;", "SELECT 1", ""}) {
    try {
      tree.Rule->ParseDefinition(QString::fromUtf8(bad));
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const ERuleDefinitionError& error) {
      EXPECT_EQ(error.Message().toStdString(), "Bad definition of rule 'R x' for table 'sales.\"Open\"'.");
    }
  }
}

TEST(PgRule, StatementsByServerVersion) {
  TPgKindScope kind;
  TRuleTree tree;
  TPgRule* rule = tree.Rule.get();
  rule->SetEvent(reUpdate);
  rule->SetCondition(QStringLiteral(" new.a > 0 "));
  // Two statements on two lines go in parentheses on lines of their own.
  rule->SetAction(QStringLiteral("[INSERT INTO a VALUES (1);\r\nINSERT INTO b VALUES (2)]"));
  EXPECT_EQ(
      Definition(rule),
      "CREATE OR REPLACE RULE \"R x\" AS ON UPDATE TO sales.\"Open\" \r\nWHERE new.a > 0\r\nDO (\r\nINSERT "
      "INTO a VALUES (1);\r\nINSERT INTO b VALUES (2)\r\n);");
  rule->SetCondition(QString());
  rule->SetInstead(true);
  for (const char* nothing : {"nothing ;", "(NOTHING)", "\r\n  Nothing\r\n"}) {
    rule->SetAction(QString::fromUtf8(nothing));
    EXPECT_EQ(Definition(rule),
              "CREATE OR REPLACE RULE \"R x\" AS ON UPDATE TO sales.\"Open\" \r\nDO INSTEAD NOTHING;")
        << nothing;
  }
  QString text;
  rule->GetDropScript(text, true);
  EXPECT_EQ(text.toStdString(), "DROP RULE \"R x\" ON sales.\"Open\" CASCADE;");
  EXPECT_FALSE(rule->IsSystem());

  // Before 7.3 there is no OR REPLACE: a rule cannot be altered, and it is dropped by name.
  tree.SetVersion(7, 2);
  EXPECT_TRUE(Definition(rule).starts_with("CREATE RULE \"R x\" AS ON UPDATE"));
  rule->GetDropScript(text, false);
  EXPECT_EQ(text.toStdString(), "DROP RULE \"R x\";");
  TModifyItem item(ckProperty, QString(), mdChanged);
  rule->GetAlterPropertyScript(&item, text);
  EXPECT_TRUE(text.isEmpty());
  rule->SetObjectName(QStringLiteral("_RET_old"));
  EXPECT_TRUE(rule->IsSystem());
}

TEST(PgTrigger, StatementsAndArguments) {
  TPgKindScope kind;
  TRuleTree tree;
  TOwned<TPgTrigger> trigger = MakeOwned<TPgTrigger>(tree.View.get());
  trigger->SetObjectName(QStringLiteral("Log It"));
  trigger->SetEvents(TTriggerEvents((1u << teDelete) | (1u << teUpdate)));
  trigger->SetScope(tsStatement);
  trigger->GetTriggerType()->SetStateClass(TAfterTriggerTypeState::ClassRef());
  trigger->SetFunctionName(QStringLiteral("pg_catalog.log_it"));
  trigger->SetArguments({QStringLiteral("1"), QStringLiteral("a b"), QStringLiteral("it's")});
  trigger->SetActive(false);
  // A function of pg_catalog is named alone; a switched-off trigger is switched off after it is made.
  EXPECT_EQ(
      Definition(trigger.get()),
      "CREATE TRIGGER \"Log It\"\r\n  AFTER UPDATE OR DELETE\r\n  ON sales.\"Open\"\r\n  FOR EACH "
      "STATEMENT\r\n  EXECUTE PROCEDURE log_it('1', 'a b', 'it''s');\r\n\r\nALTER TABLE sales.\"Open\"\r\n"
      "  DISABLE TRIGGER \"Log It\";");
  QString text;
  trigger->GetDropScript(text, false);
  EXPECT_EQ(text.toStdString(), "DROP TRIGGER \"Log It\"\r\n  ON sales.\"Open\";");
  // On a view only INSTEAD OF is offered.
  QStringList timings;
  trigger->GetTimingCaptions(timings);
  EXPECT_EQ(timings.size(), 1);
  // Before 8.1 a trigger cannot be switched off.
  tree.SetVersion(7, 4);
  EXPECT_EQ(Definition(trigger.get()).find("DISABLE"), std::string::npos);

  const QByteArray bytes("1\0'a b'\0x\0", 11);
  // The catalog holds the values themselves, quotes included.
  EXPECT_EQ(SplitPgTriggerArguments(bytes, 3), QStringList({"1", "'a b'", "x"}));
  EXPECT_EQ(SplitPgTriggerArguments(bytes, 0), QStringList());
}

}  // namespace
