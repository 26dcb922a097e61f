// SQL Anywhere triggers: catalog codes, the clauses read back out of the trigger definition, the
// CREATE and ALTER texts, view triggers and the server's foreign-key triggers. Rows are read from
// a real SQLite result named as the module's trigger query names its columns (SYS.SYSTRIGGER:
// trigger_time CHAR(1) NOT NULL, event CHAR(1) NOT NULL, trigger_order SMALLINT NULL, trigger_defn
// LONG VARCHAR NOT NULL, source LONG VARCHAR NULL), with the values the server keeps.

#include "ASAFixture.h"
#include "ASATriggers.h"
#include "QStringPrinter.h"
#include "RealConnections.h"
#include "uSACommonSQL.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ASATriggersTest : public ASAFixture {
 public:
  void SetUp() override {
    ASAFixture::SetUp();
    MakeDatabase();
    Database->CreateChildLists();
    Dba = dynamic_cast<TASANameSpace*>(Database->GetNameSpaces()->AddNew());
    Dba->SetObjectName("DBA");
    Dba->SetNew(false);
    Table = dynamic_cast<TASATable*>(Dba->FindChildMetaList(TASATable::ClassRef())->AddNew());
    Table->SetObjectName("T");
    Table->SetNew(false);
    Table->CreateChildLists();
  }
  TASATrigger* NewTrigger(TMetaFieldContainer* parent, const QString& name, bool onServer = true) {
    auto* trigger = dynamic_cast<TASATrigger*>(parent->GetTriggers()->AddNew());
    EXPECT_NE(trigger, nullptr);
    trigger->SetObjectName(name);
    if (onServer) trigger->SetNew(false);
    return trigger;
  }
  // A trigger loaded from one SYSTRIGGER row: timing code, event code, order (NULL below 0) and
  // the definition (also the body, as ISNULL(source, trigger_defn) gives it).
  TASATrigger* Loaded(TMetaFieldContainer* parent, const QString& name, const QString& time,
                      const QString& event, int order, const QString& defn) {
    TASATrigger* trigger = NewTrigger(parent, name);
    TOwned<TEngQuery> row =
        Row(QStringLiteral("%1 AS name, %2 AS body, %2 AS trigger_defn, %3 AS trigger_event, "
                           "%4 AS trigger_time, %5 AS trigger_order")
                .arg(Literal(name), Literal(defn), Literal(event), Literal(time),
                     order < 0 ? QStringLiteral("NULL") : QString::number(order)));
    trigger->LoadFromQuery(row.get(), 1);
    trigger->ClearChanges();
    return trigger;
  }
  static QString Literal(const QString& text) { return u'\'' + QString(text).replace(u'\'', "''") + u'\''; }
  // A one-row result of the SELECT list, from a real SQLite file.
  TOwned<TEngQuery> Row(const QString& selectList) { return Rows.Row(selectList); }
  TSQLiteRows Rows;
  static QString Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text;
  }
  TASANameSpace* Dba = nullptr;
  TASATable* Table = nullptr;
};

}  // namespace

TEST_F(ASATriggersTest, StatementTriggerOnAllEventsWithOrder) {
  TASATrigger* trigger = Loaded(Table, "AUDIT", "S", "M", 2,
                                "create trigger audit after insert, update, delete order 2 on DBA.T\n"
                                "for each statement\nbegin\n  insert into log values (1);\nend");
  EXPECT_TRUE(trigger->GetTriggerType()->StateIs(TAfterTriggerTypeState::ClassRef()));
  EXPECT_EQ(trigger->GetScope(), tsStatement);
  EXPECT_EQ(trigger->GetEventFlags(), aefInsert | aefUpdate | aefDelete);
  const QString text = Definition(trigger);
  EXPECT_EQ(text,
            "CREATE TRIGGER AUDIT\r\n  AFTER INSERT, UPDATE, DELETE\r\n  ORDER 2\r\n  ON DBA.T\r\n"
            "  FOR EACH STATEMENT\r\nbegin\n  insert into log values (1);\nend\r\nGO");
  EXPECT_EQ(Classified(text), QStringList{"CREATE " + QString::number(satTrigger) + " AUDIT"});
}

TEST_F(ASATriggersTest, CatalogCodes) {
  struct TCase {
    const char* Time;
    const char* Event;
    TVGObjectClass State;
    quint8 Scope;
    const char* Events;
  };
  const TCase cases[] = {
      {"A", "a", TAfterTriggerTypeState::ClassRef(), tsRow, "INSERT, DELETE"},
      {"B", "B", TBeforeTriggerTypeState::ClassRef(), tsRow, "INSERT, UPDATE"},
      {"R", "D", TResolveTriggerTypeState::ClassRef(), tsRow, "DELETE"},
      {"I", "e", TInsteadOfTriggerTypeState::ClassRef(), tsRow, "UPDATE, DELETE"},
      {"S", "I", TAfterTriggerTypeState::ClassRef(), tsStatement, "INSERT"},
      {"B", "U", TBeforeTriggerTypeState::ClassRef(), tsRow, "UPDATE"},
      {"B", "X", TBeforeTriggerTypeState::ClassRef(), tsRow, ""},
  };
  int n = 0;
  for (const TCase& c : cases) {
    TASATrigger* trigger = Loaded(Table, QStringLiteral("t%1").arg(++n), c.Time, c.Event, -1,
                                  "create trigger t before insert on DBA.T for each row begin end");
    EXPECT_TRUE(trigger->GetTriggerType()->StateIs(c.State)) << c.Time;
    EXPECT_EQ(trigger->GetScope(), c.Scope) << c.Time;
    QString events;
    trigger->GetEventsText(events);
    EXPECT_EQ(events, c.Events) << c.Event;
    EXPECT_EQ(trigger->GetOrder(), 0);
  }
  // Check-list items stand for the flag bits, both ways.
  EXPECT_EQ(TASACustomTrigger::GetEventFlagCaptions(),
            (QStringList{"Insert", "Update", "Delete", "Update Fields"}));
  EXPECT_EQ(TASACustomTrigger::EventFlagsToChecks(5), (QList<bool>{true, false, true, false}));
  EXPECT_EQ(TASACustomTrigger::ChecksToEventFlags({false, true, false, true}), 10);
}

TEST_F(ASATriggersTest, ReferencingWhenAndUpdateOfAreReadFromTheHeader) {
  TASATrigger* trigger =
      Loaded(Table, "UPD", "A", "C", 1,
             "CREATE TRIGGER upd AFTER UPDATE OF a, \"b\" ORDER 1 ON DBA.T\n"
             "REFERENCING NEW AS n OLD AS \"o\" REMOTE AS r\nFOR EACH ROW WHEN ( x > 1 )\n"
             "BEGIN\n  DECLARE c CURSOR FOR SELECT q FROM T WHERE 'WHEN' = 'x' FOR UPDATE OF q;\n"
             "  CASE WHEN n.a = 1 THEN BEGIN SET o.b = 2; END; END CASE;\nEND");
  EXPECT_EQ(trigger->GetNewName(), "n");
  EXPECT_EQ(trigger->GetOldName(), "\"o\"");
  EXPECT_EQ(trigger->GetRemoteName(), "r");
  EXPECT_EQ(trigger->GetCondition(), "x > 1");
  EXPECT_EQ(trigger->UpdateColumns(), (QStringList{"a", "b"}));
  // REMOTE AS is written only for a RESOLVE trigger.
  QString text = Definition(trigger);
  EXPECT_EQ(
      text.left(text.indexOf("\r\nBEGIN")),
      "CREATE TRIGGER UPD\r\n  AFTER UPDATE OF \"a\", \"b\"\r\n  ORDER 1\r\n  ON DBA.T\r\n  REFERENCING\r\n"
      "    NEW AS n\r\n    OLD AS \"o\"\r\n  FOR EACH ROW\r\n  WHEN (x > 1)");
  trigger->GetTriggerType()->SetStateClass(TResolveTriggerTypeState::ClassRef());
  EXPECT_TRUE(Definition(trigger).contains("    REMOTE AS r\r\n  FOR EACH ROW"));
  // The names are written as the database quotes them.
  trigger->UpdateColumns() = QStringList{"A", "two words"};
  QString events;
  trigger->GetEventsText(events);
  EXPECT_EQ(events, "UPDATE OF A, \"two words\"");
  // Without the clauses in the header nothing is taken from the body.
  TASATrigger* plain = Loaded(Table, "ins", "A", "I", -1,
                              "create trigger ins after insert on DBA.T for each row\n"
                              "begin\n  declare c cursor for select q from T for update of q;\n"
                              "  case when 1 = 1 then begin end; end case;\nend");
  EXPECT_TRUE(plain->GetCondition().isEmpty());
  EXPECT_TRUE(plain->UpdateColumns().isEmpty());
  EXPECT_TRUE(plain->GetNewName().isEmpty());
}

TEST_F(ASATriggersTest, ViewTriggersNewTriggersAndAlter) {
  auto* view = dynamic_cast<TASAView*>(Dba->FindChildMetaList(TASAView::ClassRef())->AddNew());
  view->SetObjectName("V");
  view->SetNew(false);
  view->CreateChildLists();
  TASATrigger* onView =
      Loaded(view, "vt", "I", "I", 3, "create trigger vt instead of insert on DBA.V for each row begin end");
  EXPECT_FALSE(Definition(onView).contains("ORDER")) << Definition(onView).toStdString();
  // A new trigger: INSTEAD OF by default on a view, the framework's default on a table.
  TASATrigger* fresh = NewTrigger(view, "nv", false);
  EXPECT_TRUE(fresh->GetTriggerType()->StateIs(TInsteadOfTriggerTypeState::ClassRef()));
  TASATrigger* created = NewTrigger(Table, "nt", false);
  EXPECT_FALSE(created->GetTriggerType()->StateIs(TInsteadOfTriggerTypeState::ClassRef()));
  created->SetEventFlags(aefInsert);
  EXPECT_TRUE(Definition(created).endsWith("  FOR EACH ROW\r\nBEGIN\r\n\r\nEND\r\nGO"))
      << Definition(created).toStdString();
  // Alter: nothing unchanged; a changed condition writes ALTER TRIGGER with the whole text.
  TASATrigger* loaded =
      Loaded(Table, "AL", "B", "U", -1, "create trigger al before update on DBA.T for each row begin end");
  QString alter;
  loaded->GetAlterScript(alter);
  EXPECT_TRUE(alter.isEmpty());
  loaded->SetCondition("x > 0");
  loaded->GetAlterScript(alter);
  EXPECT_EQ(alter,
            "ALTER TRIGGER AL\r\n  BEFORE UPDATE\r\n  ON DBA.T\r\n  FOR EACH ROW\r\n  WHEN (x > 0)\r\n"
            "begin end\r\nGO");
  // The statement classification has no rule for ALTER TRIGGER: one statement, unclassified.
  EXPECT_EQ(Classified(alter).size(), 1);
  EXPECT_TRUE(loaded->RecreateOnRename());
  EXPECT_FALSE(loaded->NeedsRecreate());
}

TEST_F(ASATriggersTest, ForeignKeyTriggersAreNotEdited) {
  auto* trigger = dynamic_cast<TASAForeignKeyTrigger*>(TASAForeignKeyTrigger::ClassRef()->Create(nullptr));
  TOwned<TASAForeignKeyTrigger> owned(trigger);
  EXPECT_FALSE(trigger->IsEditable());
  EXPECT_FALSE(trigger->CanRename());
  EXPECT_FALSE(trigger->UsesOwnScriptGenerator());
  EXPECT_FALSE(trigger->MetaMethods()->ClassSupportsComments());
  EXPECT_EQ(Manager->ClassMethods()->GetTriggerClass(), TASATrigger::ClassRef());
}
