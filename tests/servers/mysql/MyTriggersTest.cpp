// MySQL triggers: the CREATE TRIGGER script of a new trigger and its order clause by server
// version, and on the loopback MariaDB server ordered triggers (names with quotes, blanks and mixed
// case, a body holding "|" and ";") that load with their timing, events, definer and order
// relations, are dropped, recreated from the scripts the model writes and load back equal and fire
// in the same order.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "MyMetaSupport.h"
#include "MyServerFixture.h"
#include "MyTextCompare.h"
#include "MyTriggers.h"

namespace {

TOwned<TMyTrigger> NewTrigger(TMyMetaTree& tree, const char* name) {
  TOwned<TMyTrigger> trigger = MakeNamed<TMyTrigger>(tree.Table.get(), name);
  trigger->SetOwner(QStringLiteral("app@%"));
  return trigger;
}

TEST(MyTriggerText, NewTriggerScript) {
  TMyKindScope kind;
  TMyMetaTree tree(PackVersionNumber(10, 11, 0, 0));
  TOwned<TMyTrigger> trigger = NewTrigger(tree, "tr");
  QString text;
  trigger->GetDefinition(text);
  EXPECT_EQ(S(text),
            S("DELIMITER |\r\n\r\nCREATE DEFINER = 'app'@'%' TRIGGER tr\r\n  BEFORE INSERT\r\n  ON t\r\n"
              "  FOR EACH ROW\r\nBEGIN\r\n  /* Trigger text */\r\nEND|\r\n\r\nDELIMITER ;"));
  // A body holding "|" is delimited by text it does not hold.
  trigger->SetBody(QStringLiteral("SET NEW.c = '|'"));
  trigger->GetDefinition(text);
  EXPECT_TRUE(text.startsWith("DELIMITER $$\r\n")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("SET NEW.c = '|'$$\r\n\r\nDELIMITER ;")) << text.toStdString();
}

TEST(MyTriggerText, OrderClauseByServerVersion) {
  TMyKindScope kind;
  struct Case {
    int Version;
    const char* Clause;
  };
  for (const Case& c : {Case{PackVersionNumber(5, 7, 2, 0), "  FOR EACH ROW PRECEDES `other one`\r\n"},
                        Case{PackVersionNumber(5, 7, 1, 0), "  FOR EACH ROW\r\n"}}) {
    TMyMetaTree tree(c.Version);
    TOwned<TMyTrigger> trigger = NewTrigger(tree, "tr");
    trigger->SetOrderKind(TMyTrigger::ParseOrderKind(QStringLiteral("precedes")));
    trigger->SetOtherTrigger(QStringLiteral("other one"));
    QString text, caption;
    trigger->GetDefinition(text);
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.Clause))) << text.toStdString();
    trigger->GetOrderKindCaption(caption);
    EXPECT_EQ(S(caption), S("Precedes"));
  }
  TMyMetaTree old(PackVersionNumber(5, 0, 31, 0));
  TOwned<TMyTrigger> trigger = NewTrigger(old, "tr");
  QString drop;
  trigger->GetDropIfExistsScript(drop, false);
  EXPECT_FALSE(drop.contains("IF EXISTS")) << drop.toStdString();
  TMyMetaTree current(PackVersionNumber(5, 0, 32, 0));
  TOwned<TMyTrigger> newer = NewTrigger(current, "tr");
  newer->GetDropIfExistsScript(drop, false);
  EXPECT_EQ(S(drop), S("DROP TRIGGER IF EXISTS tr;"));
}

class MyTriggers : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP TABLE IF EXISTS `My5 \"Trg\" Tab`;"
        "CREATE TABLE `My5 \"Trg\" Tab` (id int PRIMARY KEY, n int, s varchar(40));"
        "CREATE TRIGGER `tr 1` BEFORE INSERT ON `My5 \"Trg\" Tab` FOR EACH ROW SET NEW.n = NEW.n + 1;"
        "CREATE TRIGGER `Tr'2` BEFORE INSERT ON `My5 \"Trg\" Tab` FOR EACH ROW FOLLOWS `tr 1`"
        " SET NEW.n = NEW.n * 2;"
        "CREATE TRIGGER Tr3 BEFORE INSERT ON `My5 \"Trg\" Tab` FOR EACH ROW FOLLOWS `Tr'2`"
        " SET NEW.s = CONCAT(NEW.s, '|;');\n"
        "DELIMITER //\n"
        "CREATE TRIGGER `tr upd` AFTER UPDATE ON `My5 \"Trg\" Tab` FOR EACH ROW\nBEGIN\n"
        "  DECLARE x varchar(10) DEFAULT '$$|;';\n  SET @my5_seen = CONCAT(x, OLD.id);\nEND//\n"
        "DELIMITER ;\n");
  }
  QString TearDownSQL() override { return QStringLiteral("DROP TABLE IF EXISTS `My5 \"Trg\" Tab`;"); }
  TMyTable* Table() {
    TMetaObjectList* tables = static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace())->GetTables();
    tables->Refresh(rfRows, TMetadataFilter());
    auto* table = dynamic_cast<TMyTable*>(tables->FindObject(QStringLiteral("My5 \"Trg\" Tab")));
    EXPECT_NE(table, nullptr);
    if (table) table->RefreshFully();
    return table;
  }
  QStringList Snapshot(TMyTable* table) {
    QStringList rows;
    TMetaObjectList* triggers = table->GetTriggers();
    for (int i = 0; triggers && i < triggers->GetCount(); ++i) {
      auto* trigger = dynamic_cast<TMyTrigger*>(triggers->GetItem(i));
      if (!trigger) return {QStringLiteral("not a MySQL trigger")};
      QString timing, events, body, caption;
      trigger->GetTriggerType()->GetSQLClause(timing);
      trigger->GetEventsText(events);
      trigger->GetBody(body);
      trigger->GetOrderKindCaption(caption);
      rows << QStringLiteral("%1 %2 %3 order %4 follows [%5] %6 owner %7 [%8]")
                  .arg(trigger->GetName(), timing, events)
                  .arg(trigger->GetActionOrder())
                  .arg(trigger->GetOtherTrigger(), caption, trigger->GetOwner().isEmpty() ? "-" : "set",
                       body);
    }
    rows.sort();
    return rows;
  }
  QString Value(const QString& sql) {
    QString value;
    Database->GetHost()->GetSingleValue(sql, value);
    return value;
  }
};

TEST_F(MyTriggers, OrderedTriggersLoadAndRecreateFromTheirScripts) {
  TMyTable* table = Table();
  ASSERT_NE(table, nullptr);
  const QStringList loaded = Snapshot(table);
  EXPECT_EQ(S(loaded.join("\n")),
            S("Tr'2 BEFORE INSERT order 2 follows [tr 1] Follows owner set [SET NEW.n = NEW.n * 2]\n"
              "Tr3 BEFORE INSERT order 3 follows [Tr'2] Follows owner set [SET NEW.s = CONCAT(NEW.s, '|;')]\n"
              "tr 1 BEFORE INSERT order 1 follows [] Default owner set [SET NEW.n = NEW.n + 1]\n"
              "tr upd AFTER UPDATE order 1 follows [] Default owner set [BEGIN\n"
              "  DECLARE x varchar(10) DEFAULT '$$|;';\n  SET @my5_seen = CONCAT(x, OLD.id);\nEND]"));
  // A trigger refreshed alone keeps its relation.
  auto* third = dynamic_cast<TMyTrigger*>(table->GetTriggers()->FindObject(QStringLiteral("Tr3")));
  ASSERT_NE(third, nullptr);
  third->Refresh();
  EXPECT_EQ(S(third->GetOtherTrigger()), S("Tr'2"));

  // The scripts, in the list's order, run on the table without triggers make the same triggers.
  QString script, drops, text;
  TMetaObjectList* triggers = table->GetTriggers();
  for (int i = 0; i < triggers->GetCount(); ++i) {
    triggers->GetMetaItem(i)->GetDefinition(text);
    script += text + QStringLiteral("\n");
    triggers->GetMetaItem(i)->GetDropIfExistsScript(text, false);
    drops += text + QStringLiteral("\n");
  }
  Exec(drops);
  table = Table();
  EXPECT_EQ(S(Snapshot(table).join("\n")), S(""));
  Exec(script);
  table = Table();
  EXPECT_EQ(S(Snapshot(table).join("\n")), S(loaded.join("\n")));
  // They fire in the order they were made with: (1 + 1) * 2.
  Exec(QStringLiteral(
      "INSERT INTO `My5 \"Trg\" Tab` VALUES (1, 1, 'a'); UPDATE `My5 \"Trg\" Tab` SET s = 'b'"));
  EXPECT_EQ(S(Value(QStringLiteral("SELECT CONCAT(n, s) FROM `My5 \"Trg\" Tab`"))), S("4b"));
  EXPECT_EQ(S(Value(QStringLiteral("SELECT @my5_seen"))), S("$$|;1"));
}

// A trigger runs under the SQL mode it was made with: made again from its script, or recreated by a
// save, it keeps that mode, and the session's own mode is as it was.
TEST_F(MyTriggers, ATriggerMadeAgainKeepsTheSQLModeItWasMadeUnder) {
  Exec(QStringLiteral(
      "SET @my5_mode = @@sql_mode; SET sql_mode = CONCAT(@@sql_mode, ',PIPES_AS_CONCAT');"
      "CREATE TRIGGER my5_mode BEFORE UPDATE ON `My5 \"Trg\" Tab` FOR EACH ROW SET NEW.s = NEW.s || '!';"
      "SET sql_mode = @my5_mode; INSERT INTO `My5 \"Trg\" Tab` VALUES (1, 1, 'a');"));
  const QString session = Value(QStringLiteral("SELECT @@sql_mode"));
  TMyTable* table = Table();
  ASSERT_NE(table, nullptr);
  TMetaObject* trigger = table->GetTriggers()->FindObject(QStringLiteral("my5_mode"));
  ASSERT_NE(trigger, nullptr);
  QString script;
  trigger->GetDefinition(script);
  SCOPED_TRACE(script.toStdString());
  Exec(QStringLiteral("DROP TRIGGER my5_mode"));
  Exec(script);
  Exec(QStringLiteral("UPDATE `My5 \"Trg\" Tab` SET s = 'b'"));
  EXPECT_EQ(S(Value(QStringLiteral("SELECT s FROM `My5 \"Trg\" Tab`"))), S("b!"));
  EXPECT_EQ(S(Value(QStringLiteral("SELECT @@sql_mode"))), S(session));

  // A new body is saved by a drop and a create under the trigger's mode.
  table = Table();
  ASSERT_NE(table, nullptr);
  auto* loaded = dynamic_cast<TMyTrigger*>(table->GetTriggers()->FindObject(QStringLiteral("my5_mode")));
  ASSERT_NE(loaded, nullptr);
  // As the editor has it: fully loaded, its definition kept for a failed recreate.
  loaded->RefreshFully();
  loaded->SetBody(QStringLiteral("SET NEW.s = NEW.s || '?'"));
  ASSERT_TRUE(loaded->SaveChanges(false));
  Exec(QStringLiteral("UPDATE `My5 \"Trg\" Tab` SET s = 'c'"));
  EXPECT_EQ(S(Value(QStringLiteral("SELECT s FROM `My5 \"Trg\" Tab`"))), S("c?"));
  EXPECT_EQ(S(Value(QStringLiteral("SELECT @@sql_mode"))), S(session));
}

}  // namespace
