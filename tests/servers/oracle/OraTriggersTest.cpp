// Oracle table and view triggers: SCOTT.EMP's triggers loaded through the framework's loader with
// the module's catalog queries (answered from tests/fixtures/oracle/catalog.sql), and their
// CREATE OR REPLACE TRIGGER and ALTER TRIGGER scripts compared with the golden scripts under
// tests/fixtures/oracle/scripts and cut by the Oracle splitter (each PL/SQL block whole, with its
// "/" line).

#include "OraSchemaObjectsScene.h"
#include "OraTriggers.h"
#include "QStringPrinter.h"
#include "uException.h"

namespace {

// A view whose triggers are listed, as the Oracle view class will list them.
class TTestOraView : public TOraView {
  VG_OBJECT(TTestOraView, TOraView)
 public:
  using TOraView::TOraView;
  bool SupportsTriggers() override { return true; }
};

class OraTriggers : public OraSchemaObjectsTest {
 protected:
  // EMP with its triggers and their columns loaded.
  TTestOraTable* LoadedEmp() {
    TTestOraTable* table = Table(QStringLiteral("EMP"));
    table->GetTriggers()->Refresh(rfRows | rfList, TMetadataFilter());
    for (int i = 0; i < table->GetTriggers()->GetCount(); ++i)
      static_cast<TOraTrigger*>(table->GetTriggers()->GetItem(i))
          ->RefreshChildren(rfRows | rfList, TOraTriggerColumn::ClassRef(), {}, TMetadataFilter());
    return table;
  }
  static TOraTrigger* Trigger(TMetaFieldContainer* table, const char* name) {
    return dynamic_cast<TOraTrigger*>(table->GetTriggers()->FindObject(QLatin1String(name)));
  }
};

}  // namespace

TEST(OraTriggerAliases, FromTheReferencingText) {
  const struct {
    const char* text;
    const char* keyword;
    const char* alias;
  } cases[] = {
      {"REFERENCING NEW AS N OLD AS OLD", "NEW", "N"},
      {"REFERENCING NEW AS N OLD AS OLD", "OLD", ""},
      {"referencing new as new old as o", "OLD", "o"},
      {"REFERENCING NEW AS NEW OLD AS OLD PARENT AS P", "PARENT", "P"},
      {"REFERENCING NEW AS NEWROW", "NEW", "NEWROW"},
      {"", "NEW", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TOraTrigger::ExtractAlias(QLatin1String(c.text), QLatin1String(c.keyword)),
              QLatin1String(c.alias))
        << c.text << " " << c.keyword;
}

TEST_F(OraTriggers, LoadedFromTheCatalog) {
  TTestOraTable* emp = LoadedEmp();
  ASSERT_EQ(emp->GetTriggers()->GetCount(), 4);
  TOraTrigger* biu = Trigger(emp, "EMP_BIU");
  ASSERT_NE(biu, nullptr);
  EXPECT_TRUE(biu->GetTriggerType()->StateIs(TBeforeTriggerTypeState::ClassRef()));
  EXPECT_TRUE(biu->HasEvent(teInsert));
  EXPECT_TRUE(biu->HasEvent(teUpdate));
  EXPECT_FALSE(biu->HasEvent(teDelete));
  EXPECT_TRUE(biu->GetForEachRow());
  EXPECT_EQ(biu->GetNewAlias(), "N");
  EXPECT_EQ(biu->GetOldAlias(), "");
  EXPECT_EQ(biu->GetUpdateColumnsText(), "SAL, COMM");
  EXPECT_TRUE(biu->IsActive());
  TOraTrigger* aud = Trigger(emp, "EMP_AUD");
  EXPECT_TRUE(aud->GetTriggerType()->StateIs(TAfterTriggerTypeState::ClassRef()));
  EXPECT_FALSE(aud->GetForEachRow());
  EXPECT_FALSE(aud->IsActive());
  EXPECT_FALSE(Trigger(emp, "EMP_BAD")->GetTriggerProperties()->IsValid());
  for (TOraTrigger* trigger : {biu, aud}) EXPECT_FALSE(trigger->IsModified());
}

TEST_F(OraTriggers, Scripts) {
  TTestOraTable* emp = LoadedEmp();
  QString text;
  Trigger(emp, "EMP_BIU")->GetDefinition(text);
  ExpectGoldenScript(text, "trigger.before.row", {"CREATE OR REPLACE TRIGGER SCOTT.EMP_BIU"});
  // Default referencing names give no clause; a disabled trigger ends disabled.
  Trigger(emp, "EMP_AUD")->GetDefinition(text);
  ExpectGoldenScript(text, "trigger.disabled", {"CREATE OR REPLACE TRIGGER SCOTT.EMP_AUD", "ALTER TRIGGER"});
  // An invalid trigger is written as the server describes it.
  Trigger(emp, "EMP_BAD")->GetDefinition(text);
  ExpectGoldenScript(text, "trigger.invalid", {"CREATE OR REPLACE TRIGGER emp_bad"});
  // So is a compound trigger: its timing sections are in its body.
  Trigger(emp, "EMP_CMP")->GetDefinition(text);
  ExpectGoldenScript(text, "trigger.compound", {"CREATE OR REPLACE TRIGGER emp_cmp\r\nFOR UPDATE ON emp"});

  // The active flag alone: only ALTER TRIGGER.
  TOraTrigger* biu = Trigger(emp, "EMP_BIU");
  biu->SetActive(false);
  biu->GetApplyScript(text);
  EXPECT_EQ(text, "ALTER TRIGGER SCOTT.EMP_BIU DISABLE;");
  biu->ClearChanges();
  // Any other change replaces the trigger; a renamed one is renamed, its name quoted.
  TOraTrigger* aud = Trigger(emp, "EMP_AUD");
  aud->SetDeleteEvent(false);
  aud->SetInsertEvent(true);
  aud->SetUpdateColumnsText(QStringLiteral(" SAL ,  \"Comm\" "));
  aud->SetUpdateEvent(true);
  aud->SetNewAlias(QStringLiteral("N"));
  aud->SetForEachRow(true);
  aud->SetWhenClause(QStringLiteral("N.SAL > 0"));
  aud->SetObjectName(QStringLiteral("Emp Aud"));
  aud->GetApplyScript(text);
  ExpectGoldenScript(
      text, "trigger.changed",
      {"ALTER TRIGGER SCOTT.EMP_AUD RENAME TO \"Emp Aud\"", "CREATE OR REPLACE TRIGGER", "ALTER TRIGGER"});
  // A correlation name that is no identifier is never written.
  aud->SetNewAlias(QStringLiteral("N FOR EACH ROW BEGIN NULL; END; --"));
  EXPECT_THROW(aud->GetDefinition(text), Exception);
}

TEST_F(OraTriggers, TimingChoicesOfTableAndViewTriggers) {
  auto table = MakeOra<TOraTrigger>(nullptr, QStringLiteral("T"));
  auto view = MakeOra<TOraViewTrigger>(nullptr, QStringLiteral("V"));
  EXPECT_EQ(table->GetTriggerType()->GetStateClasses().GetCount(), 3);
  const TVGClassList& viewTimings = view->GetTriggerType()->GetStateClasses();
  ASSERT_EQ(viewTimings.GetCount(), 1);
  EXPECT_EQ(viewTimings.GetClass(0), TInsteadOfTriggerTypeState::ClassRef());
  EXPECT_EQ(TOraViewTrigger::ClassRef()->GetOwnerClass(), TOraViewTriggers::ClassRef());
  QString caption;
  TOraViewTriggers list;
  list.GetListCaption(caption);
  EXPECT_EQ(caption, "View triggers");
  EXPECT_EQ(table->GetCompileDebugScript(), "ALTER TRIGGER T COMPILE DEBUG;");
}

TEST_F(OraTriggers, InsteadOfTriggerOfAView) {
  auto* view = static_cast<TTestOraView*>(TTestOraView::ClassRef()->Create(Scott));
  view->SetObjectName(QStringLiteral("V_EMP"));
  view->SetNew(false);
  view->CreateChildLists();
  Scott->FindChildMetaList(TOraView::ClassRef())->Add(view);
  ASSERT_NE(view->GetTriggers(), nullptr);
  view->GetTriggers()->Refresh(rfRows | rfList, TMetadataFilter());
  ASSERT_EQ(view->GetTriggers()->GetCount(), 1);
  auto* trigger = dynamic_cast<TOraViewTrigger*>(view->GetTriggers()->GetItem(0));
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->GetTriggerType()->StateIs(TInsteadOfTriggerTypeState::ClassRef()));
  QString text;
  trigger->GetDefinition(text);
  ExpectGoldenScript(text, "trigger.view.insteadof", {"CREATE OR REPLACE TRIGGER SCOTT.V_EMP_IOI"});
}
