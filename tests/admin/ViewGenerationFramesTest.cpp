// The view generation frames offscreen, opened by the program's form manager: "Create view from
// SQL" turns a query into a view that runs (a real SQLite file, and a schema of the PostgreSQL
// test server chosen in the frame), and the updatable-view options the user sets reach the
// generated script (names, and which operations the view performs or forbids); a table without
// a primary key is offered a view that only inserts.

#include "AdminModuleTestSupport.h"
#include "ErrorText.h"
#include "TaskDialog.h"
#include "XSLTBuilders.h"
#include "cxVerticalGrid.h"
#include "fruGenerateViewFromSQL.h"
#include "fruMetaObjectComboBox.h"
#include "fruObjectProperties.h"
#include "fruOkCancel.h"
#include "fruUpdatableViewGenerationOptions.h"
#include "fuCoreOkDialog.h"
#include "fuOKDialog.h"

#include <QImage>
#include <QPushButton>

#include <functional>

namespace {

// The OK button of the dialog the frame is shown in (a frame dialog or an OK dialog); the picture
// of the dialog goes to /tmp first.
QPushButton* OkButtonOf(QWidget* frame) {
  // window() climbs to the top-level widget, so the frame may sit at any depth in its dialog.
  QWidget* dialog = frame->window();
  EXPECT_TRUE(dialog->grab().toImage().save(QStringLiteral("/tmp/a12fld-") + frame->objectName() + ".png"));
  if (auto* buttons = dialog->findChild<TfrmOkCancel*>()) return buttons->GetOKButton();
  if (auto* core = qobject_cast<TfmCoreOkDialog*>(dialog)) return core->GetOkButton();
  // Neither kind of dialog was found, so the caller gets null.
  return nullptr;
}

using ViewGenerationTest = AdminModuleTest;

// Covers the whole road on SQLite: the dialog is filled in and accepted, the generated script is
// confirmed, and the view is then queried to show that it works.
TEST_F(ViewGenerationTest, AQueryBecomesAViewThatRunsOnSQLite) {
  AdminModuleScope module("sqlite", MakeAdminFormManager);
  TMetaDatabase* database = OpenSQLite(module, "CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT);"
                                               "INSERT INTO people VALUES (1, 'ann'), (2, 'bob'), (3, 'cy');");
  // The answer is queued and the dialog's handler registered before the form manager is called,
  // because both are needed while that call is still running.
  FScript.Push(TPromptReply::Press(tdrYes));  // execute the generated script
  WhenShown<TfrmGenerateViewFromSQL>([](TfrmGenerateViewFromSQL* frame) {
    // Fetched before anything is changed, because this also saves the picture, which then shows
    // the dialog as it opened.
    QPushButton* ok = OkButtonOf(frame);
    EXPECT_EQ(frame->GetSchemaPanel()->isVisible(), frame->GetDatabase()->HasNameSpaces());
    auto* properties = qobject_cast<TfrmObjectProperties*>(frame->GetPropertiesFrame());
    ASSERT_NE(properties, nullptr);
    EXPECT_FALSE(properties->IsTitleVisible());
    // The space in the name means the script must quote it; the query at the end finds the view
    // only under exactly this name.
    properties->Grid()->CommitValue(properties->vrName, QStringLiteral("later people"));
    EXPECT_EQ(frame->GetCommand(), tcExecuteImmediately);
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
  });
  ASSERT_TRUE(CurrentDBAFormManager()->ExecuteCreateViewFromSQL(QStringLiteral("SELECT id, name FROM people WHERE id > 1"), database));
  // The condition id > 1 drops ann (1) and leaves bob (2) and cy (3).
  EXPECT_EQ(Value(database, QStringLiteral("SELECT group_concat(name, ',') FROM \"later people\"")), "bob,cy");
  EXPECT_EQ(FScript.Asked().size(), 1);
}

TEST_F(ViewGenerationTest, CancelCreatesNoView) {
  AdminModuleScope module("sqlite", MakeAdminFormManager);
  TMetaDatabase* database = OpenSQLite(module, "CREATE TABLE people (id INTEGER PRIMARY KEY);");
  // No answer is queued here: closing the window counts as a cancel, so no question about a script
  // may follow.
  WhenShown<TfrmGenerateViewFromSQL>([](TfrmGenerateViewFromSQL* frame) {
    frame->window()->close();
  });
  EXPECT_FALSE(CurrentDBAFormManager()->ExecuteCreateViewFromSQL(QStringLiteral("SELECT id FROM people"), database));
  // SQLite lists its views in sqlite_master, so a count of 0 shows that nothing was created.
  EXPECT_EQ(Value(database, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view'")), "0");
  EXPECT_TRUE(FScript.Asked().isEmpty());
}

TEST_F(ViewGenerationTest, TheChosenUpdatableViewOptionsReachTheScriptOnSQLite) {
  AdminModuleScope module("sqlite", MakeAdminFormManager);
  TMetaDatabase* database = OpenSQLite(module, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                                               "INSERT INTO t VALUES (1, 'a');");
  TMetaTable* table = FindLoadedTable(database->GetCurrentNameSpace(), "t");
  ASSERT_NE(table, nullptr);
  FScript.Push(TPromptReply::Press(tdrYes));
  WhenShown<TfrmUpdatableViewGenerationOptions>([](TfrmUpdatableViewGenerationOptions* frame) {
    QPushButton* ok = OkButtonOf(frame);
    // The defaults: every operation, the prefixes before the placeholder.
    const TUpdatableViewOptions shown = frame->GetOptions();
    EXPECT_TRUE(shown.Insert && shown.Update && shown.Delete);
    EXPECT_EQ(shown.ViewNameTemplate, "v_%TableName%");
    EXPECT_EQ(shown.DeleteTriggerNameTemplate, "tr_bd_%TableName%");
    // One operation is switched off and two name templates are changed, while the update trigger
    // keeps its default, so the script must mix the user's values with the defaults.
    frame->vgOptions->CommitValue(frame->erDelete, false);
    frame->vgOptions->CommitValue(frame->erViewName, QStringLiteral("edit %TableName%"));
    frame->vgOptions->CommitValue(frame->erInsertTriggerName, QStringLiteral("add_to_%TableName%"));
    ASSERT_NE(ok, nullptr);
    ok->click();
  });
  ASSERT_TRUE(CurrentDBAFormManager()->ExecuteCreateUpdatableView(table, TDBAFormManager::soExecute));
  ASSERT_EQ(FScript.Asked().size(), 1);
  // The script is the content of the one question asked, the one answered with Yes above.
  const QString script = FScript.Asked().first().Dialog.GetContent();
  // The placeholder gives way to the table's name: "edit %TableName%" for table t becomes "edit
  // t".
  EXPECT_TRUE(script.contains(QStringLiteral("CREATE VIEW \"edit t\""))) << script.toStdString();
  EXPECT_TRUE(script.contains(QStringLiteral("CREATE TRIGGER \"add_to_t\" INSTEAD OF INSERT"))) << script.toStdString();
  EXPECT_TRUE(script.contains(QStringLiteral("\"tr_bu_t\" INSTEAD OF UPDATE"))) << script.toStdString();
  // On SQLite an operation that is switched off simply gets no trigger.
  EXPECT_FALSE(script.contains(QStringLiteral("INSTEAD OF DELETE"))) << script.toStdString();

  // Run on the server: inserts and updates go through the view; a delete is not possible.
  TEngConnection* c = database->GetHost()->GetConnection();
  // SQLite views are read-only unless an INSTEAD OF trigger takes the statement over, so these two
  // pass through the generated triggers and the delete below fails for want of one.
  c->ExecSQL(QStringLiteral("INSERT INTO \"edit t\" (id, name) VALUES (2, 'b')"));
  c->ExecSQL(QStringLiteral("UPDATE \"edit t\" SET name = 'z' WHERE id = 1"));
  // Read from the table, not the view: row 1 was renamed from a to z and row 2 came in through the
  // view, which gives 1z and 2b.
  EXPECT_EQ(Value(database, QStringLiteral("SELECT group_concat(id || name, ',') FROM t")), "1z,2b");
  EXPECT_ANY_THROW(c->ExecSQL(QStringLiteral("DELETE FROM \"edit t\"")));
}

// Runs the dialog twice on the same table: first with the defaults accepted, then with deletes
// switched on against them.
TEST_F(ViewGenerationTest, ATableWithoutKeyOffersAViewThatOnlyInsertsOnSQLite) {
  AdminModuleScope module("sqlite", MakeAdminFormManager);
  TMetaDatabase* database = OpenSQLite(module, "CREATE TABLE log (at TEXT, what TEXT);");
  TMetaTable* table = FindLoadedTable(database->GetCurrentNameSpace(), "log");
  ASSERT_NE(table, nullptr);
  // Update and delete would be routed by a key the table has not: they start unchecked.
  FScript.Push(TPromptReply::Press(tdrYes));
  WhenShown<TfrmUpdatableViewGenerationOptions>([](TfrmUpdatableViewGenerationOptions* frame) {
    const TUpdatableViewOptions shown = frame->GetOptions();
    EXPECT_TRUE(shown.Insert);
    EXPECT_FALSE(shown.Update);
    EXPECT_FALSE(shown.Delete);
    OkButtonOf(frame)->click();
  });
  ASSERT_TRUE(CurrentDBAFormManager()->ExecuteCreateUpdatableView(table, TDBAFormManager::soExecute));
  TEngConnection* c = database->GetHost()->GetConnection();
  // The view has its default name here, v_ and the table name. With no columns named, the values
  // fill the view's columns in order: at, then what.
  c->ExecSQL(QStringLiteral("INSERT INTO v_log VALUES ('now', 'start')"));
  EXPECT_ANY_THROW(c->ExecSQL(QStringLiteral("DELETE FROM v_log")));
  EXPECT_EQ(Value(database, QStringLiteral("SELECT at || what FROM log")), "nowstart");

  // Checked by the user, it is refused before anything runs, naming the table.
  WhenShown<TfrmUpdatableViewGenerationOptions>([](TfrmUpdatableViewGenerationOptions* frame) {
    frame->vgOptions->CommitValue(frame->erDelete, true);
    // The first run already made v_log, so another name avoids a clash and lets the last check
    // tell whether this second run created anything.
    frame->vgOptions->CommitValue(frame->erViewName, QStringLiteral("w_%TableName%"));
    OkButtonOf(frame)->click();
  });
  EXPECT_TRUE(ErrorText<EInvalidArgument>([&] {
                CurrentDBAFormManager()->ExecuteCreateUpdatableView(table, TDBAFormManager::soExecute);
              }).startsWith(u"The table \"log\" has no primary key, so deletes through the view"));
  // Still the one question from the first run: the refusal comes before the user is asked to
  // execute a script.
  EXPECT_EQ(FScript.Asked().size(), 1);
  EXPECT_EQ(Value(database, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'w_log'")), "0");
}

TEST(UpdatableViewOptions, UpperCaseDefaultsKeepThePlaceholder) {
  TUpdatableViewOptions options;
  // Switched off beforehand to show that SetDefaults sets the operations again as well as the
  // names.
  options.Insert = false;
  // True asks for upper-case prefixes: V_ here, where the SQLite dialog above offered v_.
  options.SetDefaults(true);
  EXPECT_TRUE(options.Insert);
  EXPECT_EQ(options.ViewNameTemplate, "V_%TableName%");
  EXPECT_EQ(options.InsertTriggerNameTemplate, "TR_BI_%TableName%");
  EXPECT_EQ(options.UpdateTriggerNameTemplate, "TR_BU_%TableName%");
  EXPECT_EQ(TUpdatableViewOptions::ExpandName(options.DeleteTriggerNameTemplate, "T1"), "TR_BD_T1");
}

// --- PostgreSQL

class PgViewGenerationTest : public PgAdminModuleTest {
 protected:
  // The base class prepares the database first; each test then finds the schema with its two rows
  // loaded.
  void SetUp() override {
    PgAdminModuleTest::SetUp();
    OpenSchema("a12_views",
               "CREATE TABLE a12_views.t (id integer PRIMARY KEY, name text);\n"
               "INSERT INTO a12_views.t VALUES (1, 'a'), (2, 'b');");
  }
};

TEST_F(PgViewGenerationTest, AQueryBecomesAViewInTheChosenSchema) {
  FScript.Push(TPromptReply::Press(tdrYes));
  // A local copy, so that the handler captures the schema pointer itself and not the fixture.
  TMetaObject* schema = Schema;
  WhenShown<TfrmGenerateViewFromSQL>([schema](TfrmGenerateViewFromSQL* frame) {
    QPushButton* ok = OkButtonOf(frame);
    ASSERT_TRUE(frame->GetSchemaPanel()->isVisible());
    ASSERT_NE(frame->GetSchemaBox()->GetObject(), nullptr);
    EXPECT_EQ(frame->GetSchemaBox()->GetObject()->GetName(), "public");  // the default schema
    // Replaces the default, so the view must land in a12_views even though the dialog opened on
    // public.
    frame->GetSchemaBox()->SetObject(schema);
    auto* properties = qobject_cast<TfrmObjectProperties*>(frame->GetPropertiesFrame());
    ASSERT_NE(properties, nullptr);
    properties->Grid()->CommitValue(properties->vrName, QStringLiteral("Named V"));
    ok->click();
  });
  ASSERT_TRUE(CurrentDBAFormManager()->ExecuteCreateViewFromSQL(
      QStringLiteral("SELECT id, upper(name) AS big FROM a12_views.t ORDER BY id"), Database));
  // The query's upper() turns a and b into A and B, and the quoted name shows that both the
  // capitals and the space were kept.
  EXPECT_EQ(Value(QStringLiteral("SELECT string_agg(big, ',') FROM a12_views.\"Named V\"")), "A,B");
}

TEST_F(PgViewGenerationTest, AForbiddenOperationGetsItsRuleInTheGeneratedScript) {
  TMetaTable* table = FindLoadedTable(Schema, "t");
  ASSERT_NE(table, nullptr);
  // The frame is used without a dialog: its options go straight to the script generator, so no
  // question has to be answered.
  std::unique_ptr<TfrmUpdatableViewGenerationOptions> frame(CreateFrame<TfrmUpdatableViewGenerationOptions>());
  // The defaults come before the changes below, since they would overwrite them.
  frame->SetDefaults(false);
  frame->vgOptions->CommitValue(frame->erUpdate, false);
  frame->vgOptions->CommitValue(frame->erUpdateTriggerName, QStringLiteral("no_upd_%TableName%"));
  const QString script = CurrentDBAFormManager()->GenerateUpdatableViewScript(table, frame->GetOptions());
  EXPECT_TRUE(script.contains(QStringLiteral("CREATE VIEW \"a12_views\".\"v_t\""))) << script.toStdString();
  // On PostgreSQL the trigger name template names the rule that blocks the operation:
  // "no_upd_%TableName%" becomes "no_upd_t".
  EXPECT_TRUE(script.contains(QStringLiteral("RULE \"no_upd_t\" AS ON UPDATE"))) << script.toStdString();
  // PostgreSQL lets simple views like this one take inserts by itself, so an allowed operation
  // needs no rule.
  EXPECT_FALSE(script.contains(QStringLiteral("ON INSERT"))) << script.toStdString();
  Database->GetHost()->ExecBatchText(script, false);
  Exec(QStringLiteral("INSERT INTO a12_views.v_t VALUES (3, 'c');"));
  EXPECT_ANY_THROW(Exec(QStringLiteral("UPDATE a12_views.v_t SET name = 'x';")));
  // The insert reached the table as c, and the refused update left a and b as they were.
  EXPECT_EQ(Value(QStringLiteral("SELECT string_agg(name, ',' ORDER BY id) FROM a12_views.t")), "a,b,c");
}

}  // namespace
