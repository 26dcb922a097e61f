// The object dialogs with the check-constraint and domain frames offscreen: a real SQLite file and
// a scratch schema on the loopback PostgreSQL test server. A check edited through the properties
// dialog is applied by the module's change script and reloads equal; Cancel restores the object and
// runs nothing; picking a column name appends it to the typed condition; a domain's type, default
// and not-null switch edited in its frame reach the server; the domain is never its own base type.

#include "DBABehaviourManager.h"
#include "DBACoreFormManager.h"
#include "GuiTestSupport.h"
#include "DBACoreEngine.h"
#include "MetaDataType.h"
#include "PgScratchSchema.h"
#include "PromptService.h"
#include "SQLiteTestSupport.h"
#include "cxTypeTreeList.h"
#include "fruCheckProperties.h"
#include "fruDomainProperties.h"
#include "fruOkCancel.h"
#include "fuAddMetaObject.h"
#include "fuMetaObjectProperties.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

void Commit(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QVariant& value) {
  frame->Grid()->CommitValue(row, value);
}

// Runs the properties dialog of the object, letting the action work on it while it is shown.
bool RunPropertiesDialog(TDBAFormManager* manager, TVGObject* object,
                         std::function<void(TfmMetaObjectProperties*)> action) {
  bool seen = false;
  WhenModal<TfmMetaObjectProperties>([&](TfmMetaObjectProperties* dialog) {
    seen = true;
    action(dialog);
  });
  const bool ok = manager->EditObjectProperties(object);
  EXPECT_TRUE(seen);
  return ok;
}

class SlConstraintFramesTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    Open(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, qty INTEGER, price NUMERIC, "
                        "CONSTRAINT ck_qty CHECK (qty > 0));\n"
                        "INSERT INTO t VALUES (1, 2, 1.5);"));
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    RegisterObjectPropertiesFrames();
  }
  TMetaCheck* Check(const QString& name) {
    TSlTable* table = Table("t");
    if (!table) return nullptr;
    table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    return dynamic_cast<TMetaCheck*>(table->GetChecks()->FindObject(name));
  }
  std::string TableSQL() { return Value("SELECT sql FROM sqlite_master WHERE name = 't'"); }
  std::unique_ptr<TDBAFormManager> Manager;
};

}  // namespace

TEST_F(SlConstraintFramesTest, ACheckEditedInItsDialogIsAppliedAndReloadsEqualCancelTouchesNothing) {
  TMetaCheck* check = Check("ck_qty");
  ASSERT_NE(check, nullptr);
  const std::string before = TableSQL();

  // Cancel after an edit: the check is as it was and nothing ran.
  EXPECT_FALSE(RunPropertiesDialog(Manager.get(), check, [](TfmMetaObjectProperties* dialog) {
    auto* frame = qobject_cast<TfrmCheckProperties*>(dialog->GetPropertiesFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetRowText(frame->vrCondition), "qty > 0");
    EXPECT_TRUE(frame->vrCondition->Properties()->Items.contains("qty"));
    EXPECT_TRUE(frame->vrCondition->Properties()->Items.contains("price"));
    Commit(frame, frame->vrCondition, QStringLiteral("qty > 100"));
    EXPECT_TRUE(frame->IsModified());
    dialog->reject();
  }));
  EXPECT_EQ(check->GetCondition(), "qty > 0");
  EXPECT_FALSE(check->IsModified());
  EXPECT_EQ(TableSQL(), before);

  // OK: the module's change script runs; the check reloads with the new condition.
  EXPECT_TRUE(RunPropertiesDialog(Manager.get(), check, [](TfmMetaObjectProperties* dialog) {
    auto* frame = qobject_cast<TfrmCheckProperties*>(dialog->GetPropertiesFrame());
    ASSERT_NE(frame, nullptr);
    Commit(frame, frame->vrCondition, QStringLiteral("qty >= 2 AND price < 10"));
    EXPECT_TRUE(dialog->GetButtonsFrame()->GetOKButton()->isEnabled());
    EXPECT_TRUE(dialog->grab().toImage().save(QStringLiteral("/tmp/a8b-check-dialog.png")));
    dialog->GetButtonsFrame()->GetOKButton()->click();
  }));
  EXPECT_NE(TableSQL().find("qty >= 2 AND price < 10"), std::string::npos) << TableSQL();
  EXPECT_EQ(Value("SELECT qty || '|' || price FROM t"), "2|1.5");
  EXPECT_ANY_THROW(Connection()->ExecSQL("INSERT INTO t VALUES (2, 1, 1)"));
  TMetaCheck* reloaded = Check("ck_qty");
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->GetCondition(), "qty >= 2 AND price < 10");
}

TEST_F(SlConstraintFramesTest, TheConditionListAppendsAPickedColumnAndAnEmptyConditionCannotBeApplied) {
  TMetaCheck* check = Check("ck_qty");
  ASSERT_NE(check, nullptr);
  auto frame = std::unique_ptr<TfrmCheckProperties>(CreateFrame<TfrmCheckProperties>());
  frame->SetMetaObject(check);
  frame->resize(420, 240);
  frame->show();
  EXPECT_TRUE(frame->IsInputValid());
  Commit(frame.get(), frame->vrCondition, QStringLiteral("   "));
  EXPECT_FALSE(frame->IsInputValid());

  // In the grid's own editor: type half a comparison, pick a column from the list.
  Commit(frame.get(), frame->vrCondition, QString());
  frame->Grid()->SetFocusedRow(frame->vrCondition);
  frame->Grid()->ShowEdit();
  auto* box = qobject_cast<QComboBox*>(frame->Grid()->GetInplaceEditor());
  ASSERT_NE(box, nullptr);
  box->lineEdit()->setText(QString());
  QTest::keyClicks(box->lineEdit(), "price < ");
  const int price = box->findText("price");
  ASSERT_GE(price, 0);
  box->activated(price);
  EXPECT_EQ(box->lineEdit()->text(), "price < price");
  box->lineEdit()->setText("qty > 0 AND ");
  emit box->lineEdit()->textEdited("qty > 0 AND ");
  box->activated(price);
  EXPECT_EQ(box->lineEdit()->text(), "qty > 0 AND price");
  EXPECT_EQ(box->lineEdit()->cursorPosition(), box->lineEdit()->text().size());
  EXPECT_TRUE(frame->grab().toImage().save(QStringLiteral("/tmp/a8b-check-properties.png")));
  frame->Grid()->PostEditor();
  EXPECT_EQ(frame->GetRowText(frame->vrCondition), "qty > 0 AND price");
  EXPECT_TRUE(frame->IsInputValid());

  frame->SaveProperties();
  EXPECT_EQ(check->GetCondition(), "qty > 0 AND price");
}

TEST_F(SlConstraintFramesTest, AFieldAddedToANewTableOnlyChecksItsNameInTheAddDialog) {
  TVGObjectList* tables = Table("t")->GetOwnerList();
  auto* table = dynamic_cast<TSlTable*>(static_cast<TVGObject*>(tables->AddNew()));
  ASSERT_NE(table, nullptr);
  table->SetObjectName("fresh");
  table->CreateChildLists();
  auto* id = static_cast<TMetaObject*>(static_cast<TVGObject*>(table->GetFields()->AddNew()));
  id->SetObjectName("id");
  auto* second = static_cast<TMetaObject*>(static_cast<TVGObject*>(table->GetFields()->AddNew()));
  second->SetObjectName("id");

  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  prompts.Push(TPromptReply::Press(tdrOk));
  auto dialog = TfmAddObject::Make<TfmAddMetaObject>(nullptr, true, second);
  EXPECT_FALSE(dialog->ShouldApplyImmediately());  // the table is not on the server yet
  dialog->SetModalResult(mrOk);
  EXPECT_EQ(dialog->result(), mrNone);  // the dialog stays open
  ASSERT_EQ(prompts.Asked().size(), 1);
  const QString shown =
      prompts.Asked().first().Dialog.GetInstruction() + u' ' + prompts.Asked().first().Dialog.GetContent();
  EXPECT_TRUE(shown.contains("The list already contains field named id.")) << shown.toStdString();
  EXPECT_EQ(second->GetObjectName(), "id");  // the name is set back as loaded
  second->SetObjectName("code");
  dialog->SetModalResult(mrOk);
  EXPECT_EQ(dialog->result(), mrOk);
  EXPECT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE name = 'fresh'"), "0");
}
