// Table triggers on the loopback PostgreSQL test server: timing, events (with UPDATE OF columns),
// scope, WHEN condition, arguments and the switched-off state load from the catalog, and the scripts
// the model writes recreate equal triggers; an edited body is saved to the trigger function.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "PgRoutines.h"
#include "PgScratchSchema.h"
#include "PgTables.h"
#include "PgTriggers.h"

namespace {

const QString kFixture = QStringLiteral(
    "CREATE SCHEMA trig_fix;\n"
    "CREATE TABLE trig_fix.\"Trig Tab\" (id integer, \"Val X\" text, other numeric);\n"
    "CREATE FUNCTION trig_fix.\"Trg Fn\"() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NEW; END$$;\n"
    "CREATE TRIGGER \"tr Before\" BEFORE INSERT OR UPDATE ON trig_fix.\"Trig Tab\" FOR EACH ROW\n"
    "  EXECUTE FUNCTION trig_fix.\"Trg Fn\"('1', 'a b', 'it''s', '''q''', 'a,b');\n"
    "CREATE TRIGGER \"Tr \"\"After\"\"\" AFTER UPDATE OF \"Val X\", other OR DELETE ON trig_fix.\"Trig "
    "Tab\"\n"
    "  FOR EACH STATEMENT EXECUTE FUNCTION trig_fix.\"Trg Fn\"();\n"
    "CREATE TRIGGER tr_when BEFORE UPDATE ON trig_fix.\"Trig Tab\" FOR EACH ROW\n"
    "  WHEN (NEW.id > 0 AND OLD.\"Val X\" IS DISTINCT FROM NEW.\"Val X\") EXECUTE FUNCTION trig_fix.\"Trg "
    "Fn\"();\n"
    "CREATE TRIGGER tr_off BEFORE UPDATE ON trig_fix.\"Trig Tab\" FOR EACH ROW EXECUTE FUNCTION "
    "suppress_redundant_updates_trigger();\n"
    "ALTER TABLE trig_fix.\"Trig Tab\" DISABLE TRIGGER tr_off;\n"
    "CREATE CONSTRAINT TRIGGER \"Tr Deferred\" AFTER INSERT ON trig_fix.\"Trig Tab\" DEFERRABLE INITIALLY "
    "DEFERRED FOR EACH ROW EXECUTE FUNCTION trig_fix.\"Trg Fn\"();\n");

class PgTriggersOnServer : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(QStringLiteral("trig_fix"), kFixture);
    Database->SetLastSystemOID(16383);
  }
  TPgTable* Load() {
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    auto* table =
        dynamic_cast<TPgTable*>(Schema->FindMetaChild(QStringLiteral("Trig Tab"), TMetaTable::ClassRef()));
    if (table) table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    return table;
  }
  // The drop scripts and the definitions of the table's triggers, one script each.
  static void Scripts(TPgTable* table, QString& drops, QString& creates) {
    for (int i = 0; i < table->GetTriggers()->GetCount(); ++i) {
      QString text;
      table->GetTriggers()->GetMetaItem(i)->GetDropScript(text, false);
      drops += text + u'\n';
      table->GetTriggers()->GetMetaItem(i)->GetDefinition(text);
      creates += text + u'\n';
    }
  }
  static QStringList Snapshot(TPgTable* table) {
    QStringList rows;
    TMetaObjectList* triggers = table->GetTriggers();
    for (int i = 0; i < triggers->GetCount(); ++i) {
      auto* trigger = dynamic_cast<TPgTrigger*>(triggers->GetItem(i));
      EXPECT_NE(trigger, nullptr) << "a table's trigger is the PostgreSQL trigger";
      if (!trigger) continue;
      QString timing, events, body;
      trigger->GetTriggerType()->GetSQLClause(timing);
      trigger->GetEventsText(events);
      trigger->GetBody(body);
      rows << QStringLiteral("%1 %2 %3 of [%4] %5 when [%6] args [%7] fn %8 active %9 body [%10] deferrable %11/%12")
                  .arg(trigger->GetName(), timing, events, trigger->GetUpdateColumns().join(u','),
                       TMetaTrigger::GetScopeKeyword(trigger->GetScope()), trigger->GetWhenCondition(),
                       trigger->GetArguments().join(u'|'), trigger->GetFunctionName())
                  .arg(trigger->IsActive())
                  .arg(body)
                  .arg(trigger->IsDeferrable())
                  .arg(trigger->IsInitiallyDeferred());
    }
    rows.sort();
    return rows;
  }
};

TEST_F(PgTriggersOnServer, TableTriggersLoadAndTheirScriptsRecreateThem) {
  TPgTable* table = Load();
  ASSERT_NE(table, nullptr);
  const QStringList loaded = Snapshot(table);
  const QStringList want = {
      "Tr \"After\" AFTER UPDATE OR DELETE of [Val X,other] STATEMENT when [] args [] fn trig_fix.Trg Fn "
      "active 1 "
      "body [BEGIN RETURN NEW; END] deferrable 0/0",
      "Tr Deferred AFTER INSERT of [] ROW when [] args [] fn trig_fix.Trg Fn active 1 body [BEGIN RETURN "
      "NEW; END] "
      "deferrable 1/1",
      "tr Before BEFORE INSERT OR UPDATE of [] ROW when [] args [1|a b|it's|'q'|a,b] fn trig_fix.Trg Fn "
      "active 1 body "
      "[BEGIN RETURN NEW; END] deferrable 0/0",
      "tr_off BEFORE UPDATE of [] ROW when [] args [] fn pg_catalog.suppress_redundant_updates_trigger "
      "active 0 "
      "body [suppress_redundant_updates_trigger] deferrable 0/0",
      "tr_when BEFORE UPDATE of [] ROW when [(new.id > 0) AND (old.\"Val X\" IS DISTINCT FROM new.\"Val "
      "X\")] args "
      "[] fn trig_fix.Trg Fn active 1 body [BEGIN RETURN NEW; END] deferrable 0/0",
  };
  EXPECT_EQ(loaded.join('\n').toStdString(), want.join('\n').toStdString());

  const auto definition = [table](const QString& name) {
    QString text;
    table->GetTriggers()->FindObject(name)->GetDefinition(text);
    return text.toStdString();
  };
  EXPECT_EQ(definition(QStringLiteral("Tr \"After\"")),
            "CREATE TRIGGER \"Tr \"\"After\"\"\"\r\n  AFTER UPDATE OF \"Val X\", other OR DELETE\r\n  ON "
            "trig_fix.\"Trig Tab\"\r\n  FOR EACH STATEMENT\r\n  EXECUTE PROCEDURE trig_fix.\"Trg Fn\"();");
  EXPECT_EQ(definition(QStringLiteral("tr_off")),
            "CREATE TRIGGER tr_off\r\n  BEFORE UPDATE\r\n  ON trig_fix.\"Trig Tab\"\r\n  FOR EACH ROW\r\n  EXECUTE "
            "PROCEDURE suppress_redundant_updates_trigger();\r\n\r\nALTER TABLE trig_fix.\"Trig Tab\"\r\n  DISABLE "
            "TRIGGER tr_off;");

  // Dropped by their scripts and made again from their definitions, they load the same.
  QString drops, creates;
  Scripts(table, drops, creates);
  Exec(drops);
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgrelid = 'trig_fix.\"Trig Tab\"'::regclass")),
            "0");
  Exec(creates);
  table = Load();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Snapshot(table).join('\n').toStdString(), loaded.join('\n').toStdString());
}

TEST_F(PgTriggersOnServer, SwitchingAndBodyEditsAreSaved) {
  TPgTable* table = Load();
  ASSERT_NE(table, nullptr);
  auto* trigger = dynamic_cast<TPgTrigger*>(table->GetTriggers()->FindObject(QStringLiteral("tr_off")));
  ASSERT_NE(trigger, nullptr);
  trigger->SetActive(true);
  QString text;
  trigger->GetAlterScript(text);
  EXPECT_EQ(text.toStdString(), "ALTER TABLE trig_fix.\"Trig Tab\"\r\n  ENABLE TRIGGER tr_off;");
  trigger->SaveChanges(false);
  EXPECT_EQ(Value(QStringLiteral("SELECT tgenabled FROM pg_trigger WHERE tgname = 'tr_off'")), "O");

  // The body is the function's: an edit is saved to the function.
  auto* before = dynamic_cast<TPgTrigger*>(table->GetTriggers()->FindObject(QStringLiteral("tr Before")));
  ASSERT_NE(before, nullptr);
  ASSERT_NE(before->GetFunction(), nullptr);
  before->SetBody(QStringLiteral("BEGIN NEW.\"Val X\" := 'set $$'; RETURN NEW; END"));
  before->SaveChanges(false);
  Exec(QStringLiteral("INSERT INTO trig_fix.\"Trig Tab\" (id) VALUES (1);"));
  EXPECT_EQ(Value(QStringLiteral("SELECT \"Val X\" FROM trig_fix.\"Trig Tab\"")), "set $$");

  // A body whose function is not there to take it is refused, not dropped.
  auto* lost = dynamic_cast<TPgTrigger*>(table->GetTriggers()->FindObject(QStringLiteral("tr_when")));
  ASSERT_NE(lost, nullptr);
  lost->SetFunctionName(QStringLiteral("trig_fix.no such function"));
  lost->ClearChanges();
  lost->SetBody(QStringLiteral("BEGIN RETURN NULL; END"));
  try {
    lost->SaveChanges(false);
    ADD_FAILURE() << "the body was saved nowhere";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("no such function"))) << error.Message().toStdString();
  }
}

// A dot inside the function's schema or name is part of the name: the trigger finds and scripts
// its own function, not one whose name reads the same up to a dot.
TEST_F(PgTriggersOnServer, AFunctionNameWithDotsStaysWhole) {
  const QString dotted = QStringLiteral("DROP SCHEMA IF EXISTS \"trig_fix.d\" CASCADE;");
  Exec(dotted);
  Exec(
      QStringLiteral("CREATE SCHEMA \"trig_fix.d\";\n"
                     "CREATE FUNCTION \"trig_fix.d\".\"fn.x\"() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                     "RETURN NEW; END$$;\n"
                     "CREATE FUNCTION trig_fix.\"d.fn.x\"() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                     "RETURN NULL; END$$;\n"
                     "CREATE TRIGGER tr_dot BEFORE INSERT ON trig_fix.\"Trig Tab\" FOR EACH ROW\n"
                     "  EXECUTE FUNCTION \"trig_fix.d\".\"fn.x\"();\n"));
  auto* other = static_cast<TPgNameSpace*>(Database->GetNameSpaces()->AddNew());
  other->SetObjectName(QStringLiteral("trig_fix.d"));
  other->SetOID(
      Value(QStringLiteral("SELECT oid FROM pg_namespace WHERE nspname = 'trig_fix.d'")).toLongLong());
  other->SetNew(false);
  other->CreateChildLists();
  TPgTable* table = Load();
  ASSERT_NE(table, nullptr);
  auto* trigger = dynamic_cast<TPgTrigger*>(table->GetTriggers()->FindObject(QStringLiteral("tr_dot")));
  ASSERT_NE(trigger, nullptr);
  TMetaFunction* function = trigger->GetFunction();
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function->GetNameSpace(), other) << function->GetNameSpace()->GetName().toStdString();
  QString text;
  trigger->GetDefinition(text);
  EXPECT_TRUE(text.contains(QStringLiteral("EXECUTE PROCEDURE \"trig_fix.d\".\"fn.x\"();")))
      << text.toStdString();
  // The script recreates the trigger on its own function.
  QString drop;
  trigger->GetDropScript(drop, false);
  Exec(drop + u'\n' + text);
  EXPECT_EQ(
      Value(QStringLiteral("SELECT p.pronamespace::regnamespace::text || ' ' || p.proname FROM pg_trigger t "
                           "JOIN pg_proc p ON p.oid = t.tgfoid WHERE t.tgname = 'tr_dot'"))
          .toStdString(),
      "\"trig_fix.d\" fn.x");
  Exec(dotted);
}

// What the catalog holds beyond timing, events and scope: the TRUNCATE event, transition tables,
// a constraint trigger that is not deferrable, and firing only on a replica or always. A script
// that left any of them out made a trigger that looks alike but fires otherwise (or, for a
// transition table the function reads, fails every statement on the table).
TEST_F(PgTriggersOnServer, TriggerFactsBeyondTheEventsStayThroughTheirScripts) {
  Exec(QStringLiteral(
      "DROP TRIGGER \"Tr Deferred\" ON trig_fix.\"Trig Tab\";\n"
      "CREATE FUNCTION trig_fix.count_new() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN\n"
      "  PERFORM count(*) FROM \"New Rows\"; RETURN NULL; END$$;\n"
      "CREATE TRIGGER tr_trunc AFTER INSERT OR TRUNCATE ON trig_fix.\"Trig Tab\"\n"
      "  FOR EACH STATEMENT EXECUTE FUNCTION trig_fix.\"Trg Fn\"();\n"
      "CREATE TRIGGER tr_trunc_only BEFORE TRUNCATE ON trig_fix.\"Trig Tab\"\n"
      "  FOR EACH STATEMENT EXECUTE FUNCTION trig_fix.\"Trg Fn\"();\n"
      "CREATE TRIGGER tr_new AFTER INSERT ON trig_fix.\"Trig Tab\" REFERENCING NEW TABLE AS \"New Rows\"\n"
      "  FOR EACH STATEMENT EXECUTE FUNCTION trig_fix.count_new();\n"
      "CREATE TRIGGER tr_both AFTER UPDATE ON trig_fix.\"Trig Tab\" REFERENCING OLD TABLE AS o NEW TABLE AS "
      "n\n"
      "  FOR EACH ROW EXECUTE FUNCTION trig_fix.\"Trg Fn\"();\n"
      "CREATE CONSTRAINT TRIGGER tr_cons AFTER DELETE ON trig_fix.\"Trig Tab\"\n"
      "  FOR EACH ROW EXECUTE FUNCTION trig_fix.\"Trg Fn\"();\n"
      "ALTER TABLE trig_fix.\"Trig Tab\" ENABLE ALWAYS TRIGGER tr_when;\n"
      "ALTER TABLE trig_fix.\"Trig Tab\" ENABLE REPLICA TRIGGER \"tr Before\";\n"));
  const QString catalog = QStringLiteral(
      "SELECT tgname || ' ' || tgenabled::text || ' ' || pg_get_triggerdef(oid) AS d FROM pg_trigger "
      "WHERE tgrelid = 'trig_fix.\"Trig Tab\"'::regclass ORDER BY tgname");
  const QStringList before = Rows(catalog, {QStringLiteral("d")});
  TPgTable* table = Load();
  ASSERT_NE(table, nullptr);
  QString drops, creates;
  Scripts(table, drops, creates);
  Exec(drops);
  Exec(creates);
  EXPECT_EQ(Rows(catalog, {QStringLiteral("d")}).join('\n').toStdString(), before.join('\n').toStdString());
  // The transition table is there for the function to read.
  Exec(QStringLiteral("INSERT INTO trig_fix.\"Trig Tab\" (id) VALUES (5);"));

  // An edit that recreates the trigger keeps them too.
  table = Load();
  ASSERT_NE(table, nullptr);
  auto* trunc = dynamic_cast<TPgTrigger*>(table->GetTriggers()->FindObject(QStringLiteral("tr_trunc")));
  ASSERT_NE(trunc, nullptr);
  trunc->SetArguments({QStringLiteral("x")});
  trunc->SaveChanges(false);
  EXPECT_EQ(Value(QStringLiteral("SELECT pg_get_triggerdef(oid) FROM pg_trigger WHERE tgname = 'tr_trunc'"))
                .toStdString(),
            "CREATE TRIGGER tr_trunc AFTER INSERT OR TRUNCATE ON trig_fix.\"Trig Tab\" FOR EACH STATEMENT "
            "EXECUTE FUNCTION trig_fix.\"Trg Fn\"('x')");
}

// The frame shows the arguments as literals and reads typed text back into values: a quoted item is
// its text with doubled quotes read as one, so commas and quotes inside a value stay in it.
TEST(PgTriggerArguments, TheArgumentTextReadsIntoValuesAndBack) {
  const struct {
    const char* Text;
    QStringList Values;
  } cases[] = {
      {"(1, 'a b', x)", {"1", "a b", "x"}},
      {"1,2", {"1", "2"}},
      {"\"q, r\" , s", {"q, r", "s"}},
      {"'a,b', 'it''s', '''q'''", {"a,b", "it's", "'q'"}},
      {"'', ' '", {"", " "}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TPgTrigger::ParseArgumentsText(QString::fromUtf8(c.Text)), c.Values) << c.Text;
  for (const char* bad : {"'open", "'a' b", "a,,b", "a,", "it's"})
    EXPECT_THROW(TPgTrigger::ParseArgumentsText(QString::fromUtf8(bad)), Exception) << bad;

  TOwned<TPgTrigger> trigger = MakeOwned<TPgTrigger>();
  const QStringList values = {"'q'", "a,b", "it's", "", "\\n"};
  trigger->SetArguments(values);
  EXPECT_EQ(trigger->GetArgumentsText().toStdString(), "'''q''', 'a,b', 'it''s', '', '\\n'");
  EXPECT_EQ(TPgTrigger::ParseArgumentsText(trigger->GetArgumentsText()), values);
}

}  // namespace
