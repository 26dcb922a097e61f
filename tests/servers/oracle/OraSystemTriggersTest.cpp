// Oracle database and schema triggers of SCOTT read through the recorded engine from
// tests/fixtures/oracle/types.sql: their event flags from the catalog's events text, and their
// CREATE OR REPLACE TRIGGER scripts compared with the golden scripts and cut by the Oracle splitter.

#include "QStringPrinter.h"
// The printer before the test framework sees QString.
#include "OraSchemaObjectsScene.h"
#include "OraTriggers.h"
#include "OraTypesScene.h"

namespace {

class OraSystemTriggers : public OraTypesSceneTest {
 protected:
  TOraDatabaseTrigger* DatabaseTrigger(const char* name) {
    return Loaded<TOraDatabaseTrigger>(Scott->GetDatabaseTriggers(), name);
  }
  TOraSchemaTrigger* SchemaTrigger(const char* name) {
    return Loaded<TOraSchemaTrigger>(Scott->GetSystemTriggers(), name);
  }
  static QStringList Flagged(TOraSystemTrigger* trigger) {
    QStringList keywords;
    for (int i = 0; i < trigger->GetEventCount(); ++i)
      if (trigger->GetEventFlag(i)) keywords << trigger->GetEventKeyword(i);
    return keywords;
  }
};

}  // namespace

TEST_F(OraSystemTriggers, EventsFromTheCatalog) {
  TOraDatabaseTrigger* logon = DatabaseTrigger("AUDIT_LOGON");
  ASSERT_NE(logon, nullptr);
  EXPECT_EQ(logon->GetEventCount(), 6);
  EXPECT_EQ(Flagged(logon), QStringList{QStringLiteral("LOGON")});
  EXPECT_TRUE(logon->GetTriggerType()->StateIs(TAfterTriggerTypeState::ClassRef()));
  EXPECT_TRUE(logon->IsActive());
  // The catalog writes a server error as ERROR.
  TOraDatabaseTrigger* errors = DatabaseTrigger("ON_ERRORS");
  ASSERT_NE(errors, nullptr);
  EXPECT_EQ(Flagged(errors), (QStringList{QStringLiteral("SERVERERROR"), QStringLiteral("LOGON")}));
  EXPECT_EQ(errors->GetFlaggedEventsText(), QStringLiteral("SERVERERROR,LOGON"));
  EXPECT_FALSE(errors->IsActive());
  // Whole words and phrases only: NOAUDIT is no AUDIT, DISASSOCIATE STATISTICS no ASSOCIATE
  // STATISTICS.
  TOraSchemaTrigger* noaudit = SchemaTrigger("NO_AUDIT_DDL");
  ASSERT_NE(noaudit, nullptr);
  EXPECT_EQ(noaudit->GetEventCount(), 14);
  EXPECT_EQ(Flagged(noaudit), QStringList{QStringLiteral("NOAUDIT")});
  EXPECT_EQ(noaudit->GetSchemaOwner(), QStringLiteral("SCOTT"));
  EXPECT_TRUE(noaudit->GetTriggerType()->StateIs(TBeforeTriggerTypeState::ClassRef()));
  EXPECT_EQ(Flagged(SchemaTrigger("DISASSOC")), QStringList{QStringLiteral("DISASSOCIATE STATISTICS")});
  // The schema list holds only schema triggers, the database list only database triggers.
  EXPECT_EQ(Scott->GetSystemTriggers()->GetCount(), 2);
  EXPECT_EQ(Scott->GetDatabaseTriggers()->GetCount(), 2);
  for (TOraSystemTrigger* trigger :
       {static_cast<TOraSystemTrigger*>(logon), static_cast<TOraSystemTrigger*>(noaudit)})
    EXPECT_FALSE(trigger->IsModified());
}

TEST_F(OraSystemTriggers, EventFlagsFromText) {
  const struct {
    const char* text;
    const char* flagged;
  } cases[] = {
      {"ERROR OR LOGON ", "SERVERERROR,LOGON"},
      {"SERVERERROR", "SERVERERROR"},
      {"logoff or startup", "LOGOFF,STARTUP"},
      {"SHUTDOWN OR SUSPEND", "SHUTDOWN,SUSPEND"},
      {"", ""},
  };
  auto* trigger = static_cast<TOraDatabaseTrigger*>(TOraDatabaseTrigger::ClassRef()->Create(Scott));
  for (const auto& c : cases) {
    trigger->SetEventsFromText(QLatin1String(c.text));
    EXPECT_EQ(trigger->GetFlaggedEventsText(), QLatin1String(c.flagged)) << c.text;
  }
  auto* schema = static_cast<TOraSchemaTrigger*>(TOraSchemaTrigger::ClassRef()->Create(Scott));
  const struct {
    const char* text;
    const char* flagged;
  } schemaCases[] = {
      {"NOAUDIT", "NOAUDIT"},
      {"AUDIT OR NOAUDIT", "AUDIT,NOAUDIT"},
      {"ASSOCIATE  STATISTICS", "ASSOCIATE STATISTICS"},
      {"DISASSOCIATE STATISTICS", "DISASSOCIATE STATISTICS"},
      {"CREATE OR ALTER OR DROP", "ALTER,CREATE,DROP"},
      {"DDL", "DDL"},
  };
  for (const auto& c : schemaCases) {
    schema->SetEventsFromText(QLatin1String(c.text));
    EXPECT_EQ(schema->GetFlaggedEventsText(), QLatin1String(c.flagged)) << c.text;
  }
  delete trigger;
  delete schema;
}

TEST_F(OraSystemTriggers, Scripts) {
  QString text;
  DatabaseTrigger("AUDIT_LOGON")->GetDefinition(text);
  ExpectGoldenScript(text, "systemtrigger.logon", {"CREATE OR REPLACE TRIGGER SCOTT.AUDIT_LOGON"});
  EXPECT_TRUE(text.contains(QStringLiteral("\r\n  AFTER\r\n    LOGON\r\n  ON DATABASE\r\nBEGIN")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n/")));
  // A disabled trigger ends disabled; its events are joined by OR.
  DatabaseTrigger("ON_ERRORS")->GetDefinition(text);
  ExpectGoldenScript(text, "systemtrigger.disabled",
                     {"CREATE OR REPLACE TRIGGER SCOTT.ON_ERRORS", "ALTER TRIGGER SCOTT.ON_ERRORS DISABLE"});
  // A schema trigger names the schema it watches.
  TOraSchemaTrigger* noaudit = SchemaTrigger("NO_AUDIT_DDL");
  noaudit->GetDefinition(text);
  ExpectGoldenScript(text, "systemtrigger.schema", {"CREATE OR REPLACE TRIGGER SCOTT.NO_AUDIT_DDL"});
  EXPECT_TRUE(text.contains(QStringLiteral("\r\n  ON SCOTT.SCHEMA\r\n")));

  // A new event replaces the trigger; the active flag alone is ALTER TRIGGER alone.
  noaudit->SetEventFlag(3, true);
  noaudit->GetApplyScript(text);
  EXPECT_TRUE(text.contains(QStringLiteral("    AUDIT\r\n    OR NOAUDIT\r\n"))) << text.toStdString();
  noaudit->ClearChanges();
  noaudit->SetActive(false);
  noaudit->GetApplyScript(text);
  EXPECT_EQ(text, QStringLiteral("ALTER TRIGGER SCOTT.NO_AUDIT_DDL DISABLE;"));
  noaudit->ClearChanges();
  // A watched schema whose name needs quotes is quoted.
  noaudit->SetSchemaOwner(QStringLiteral("Odd Owner"));
  noaudit->GetDefinition(text);
  EXPECT_TRUE(text.contains(QStringLiteral("ON \"Odd Owner\".SCHEMA"))) << text.toStdString();
  // Renamed: the old name, then the new one quoted.
  noaudit->ClearChanges();
  noaudit->GetRenameScript(text);
  EXPECT_EQ(text, QStringLiteral("ALTER TRIGGER SCOTT.NO_AUDIT_DDL RENAME TO NO_AUDIT_DDL;"));
}

TEST_F(OraSystemTriggers, NewTrigger) {
  auto* trigger = static_cast<TOraSchemaTrigger*>(TOraSchemaTrigger::ClassRef()->Create(Scott));
  trigger->SetObjectName(QStringLiteral("ON_DDL"));
  Scott->GetSystemTriggers()->Add(trigger);
  trigger->SetEventFlag(13, true);
  QString text;
  trigger->GetDefinition(text);
  // No schema named: the schema of its list, never a bare SCHEMA (whoever runs the script).
  EXPECT_EQ(text, QStringLiteral("CREATE OR REPLACE TRIGGER SCOTT.ON_DDL\r\n"
                                 "  BEFORE\r\n"
                                 "    DDL\r\n"
                                 "  ON SCOTT.SCHEMA\r\n"
                                 "BEGIN\r\n  /* Type trigger body here. */\r\n  RETURN;\r\nEND;\r\n/"));
}
