// The view generation frames offscreen, opened by the program's form manager: "Create view from
// SQL" turns a query into a view that runs (a real SQLite file, and a schema of the PostgreSQL
// test server chosen in the frame), and the updatable-view options the user sets reach the
// generated script (names, and which operations the view performs or forbids).

#include "AdminModuleScope.h"
#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaTable.h"
#include "PromptService.h"
#include "RealConnections.h"
#include "SettingsTestSupport.h"
#include "TaskDialog.h"
#include "XSLTBuilders.h"
#include "ZDbcSqLite.h"
#include "cxVerticalGrid.h"
#include "fruGenerateViewFromSQL.h"
#include "fruMetaObjectComboBox.h"
#include "fruObjectProperties.h"
#include "fruOkCancel.h"
#include "fruUpdatableViewGenerationOptions.h"
#include "fuCoreOkDialog.h"
#include "fuOKDialog.h"
#include "uCommonFormManager.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

std::unique_ptr<QObject> MakeFormManager() {
  return std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
}

TDBAFormManager* Manager() {
  return static_cast<TDBAFormManager*>(GetFormManager());
}

// The frame of the class inside the modal dialog once it shows, handed to the user's part with
// the dialog's OK button.
template <class TFrame>
void WhenShown(std::function<void(TFrame*, QPushButton* ok)> user) {
  QTimer::singleShot(0, [user] {
    QWidget* dialog = QApplication::activeModalWidget();
    TFrame* frame = dialog ? dialog->findChild<TFrame*>() : nullptr;
    if (!frame) {
      ADD_FAILURE() << "the dialog did not show";
      if (dialog) dialog->close();
      return;
    }
    // The frame dialog's OK, or the OK dialog's.
    QPushButton* ok = nullptr;
    if (auto* core = qobject_cast<TfmCoreOkDialog*>(dialog)) ok = core->GetOkButton();
    if (auto* buttons = dialog->findChild<TfrmOkCancel*>()) ok = buttons->GetOKButton();
    EXPECT_TRUE(dialog->grab().toImage().save(QStringLiteral("/tmp/a12fld-") + frame->objectName() + ".png"));
    user(frame, ok);
    // A user's part that failed half-way leaves no dialog open.
    if (QApplication::activeModalWidget() == dialog) dialog->close();
  });
}

TMetaTable* FindTable(TMetaObject* container, const QString& name) {
  TMetaObjectList* tables = container->FindChildMetaList(TMetaTable::ClassRef());
  if (!tables) return nullptr;
  tables->Refresh(rfList, TMetadataFilter());
  auto* table = dynamic_cast<TMetaTable*>(tables->FindObject(name));
  if (table) table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  return table;
}

class ViewGenerationTest : public ConfigFolderTest {
 protected:
  TScriptedPromptService FScript;
  TPromptServiceScope FScope{&FScript};
  QTemporaryDir FFiles;

  TMetaDatabase* OpenSQLite(AdminModuleScope& module, const char* script) {
    const QString file = FFiles.filePath(QStringLiteral("main.db"));
    CreateSQLiteDatabase(file, QString(), QString());
    TMetaDatabase* database = module.AddProfileDatabase(QStringLiteral("Main"), file);
    EXPECT_TRUE(database->GetHost()->Connect(true));
    database->GetHost()->ExecBatchText(QString::fromLatin1(script), false);
    return database;
  }
  static QString Value(TMetaDatabase* database, const QString& sql) {
    return database->GetHost()->GetConnection()->GetSingleValue(sql);
  }
};

TEST_F(ViewGenerationTest, AQueryBecomesAViewThatRunsOnSQLite) {
  AdminModuleScope module("sqlite", MakeFormManager);
  TMetaDatabase* database = OpenSQLite(module, "CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT);"
                                               "INSERT INTO people VALUES (1, 'ann'), (2, 'bob'), (3, 'cy');");
  FScript.Push(TPromptReply::Press(tdrYes));  // execute the generated script
  WhenShown<TfrmGenerateViewFromSQL>([](TfrmGenerateViewFromSQL* frame, QPushButton* ok) {
    EXPECT_EQ(frame->GetSchemaPanel()->isVisible(), frame->GetDatabase()->HasNameSpaces());
    auto* properties = qobject_cast<TfrmObjectProperties*>(frame->GetPropertiesFrame());
    ASSERT_NE(properties, nullptr);
    EXPECT_FALSE(properties->IsTitleVisible());
    properties->Grid()->CommitValue(properties->vrName, QStringLiteral("later people"));
    EXPECT_EQ(frame->GetCommand(), tcExecuteImmediately);
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
  });
  ASSERT_TRUE(Manager()->ExecuteCreateViewFromSQL(QStringLiteral("SELECT id, name FROM people WHERE id > 1"), database));
  EXPECT_EQ(Value(database, QStringLiteral("SELECT group_concat(name, ',') FROM \"later people\"")), "bob,cy");
  EXPECT_EQ(FScript.Asked().size(), 1);
}

TEST_F(ViewGenerationTest, CancelCreatesNoView) {
  AdminModuleScope module("sqlite", MakeFormManager);
  TMetaDatabase* database = OpenSQLite(module, "CREATE TABLE people (id INTEGER PRIMARY KEY);");
  WhenShown<TfrmGenerateViewFromSQL>([](TfrmGenerateViewFromSQL* frame, QPushButton*) {
    frame->window()->close();
  });
  EXPECT_FALSE(Manager()->ExecuteCreateViewFromSQL(QStringLiteral("SELECT id FROM people"), database));
  EXPECT_EQ(Value(database, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view'")), "0");
  EXPECT_TRUE(FScript.Asked().isEmpty());
}

TEST_F(ViewGenerationTest, TheChosenUpdatableViewOptionsReachTheScriptOnSQLite) {
  AdminModuleScope module("sqlite", MakeFormManager);
  TMetaDatabase* database = OpenSQLite(module, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                                               "INSERT INTO t VALUES (1, 'a');");
  TMetaTable* table = FindTable(database->GetCurrentNameSpace(), "t");
  ASSERT_NE(table, nullptr);
  FScript.Push(TPromptReply::Press(tdrYes));
  WhenShown<TfrmUpdatableViewGenerationOptions>([](TfrmUpdatableViewGenerationOptions* frame, QPushButton* ok) {
    // The defaults: every operation, the prefixes before the placeholder.
    const TUpdatableViewOptions shown = frame->GetOptions();
    EXPECT_TRUE(shown.Insert && shown.Update && shown.Delete);
    EXPECT_EQ(shown.ViewNameTemplate, "v_%TableName%");
    EXPECT_EQ(shown.DeleteTriggerNameTemplate, "tr_bd_%TableName%");
    frame->vgOptions->CommitValue(frame->erDelete, false);
    frame->vgOptions->CommitValue(frame->erViewName, QStringLiteral("edit %TableName%"));
    frame->vgOptions->CommitValue(frame->erInsertTriggerName, QStringLiteral("add_to_%TableName%"));
    ASSERT_NE(ok, nullptr);
    ok->click();
  });
  ASSERT_TRUE(Manager()->ExecuteCreateUpdatableView(table, TDBAFormManager::soExecute));
  ASSERT_EQ(FScript.Asked().size(), 1);
  const QString script = FScript.Asked().first().Dialog.GetContent();
  EXPECT_TRUE(script.contains(QStringLiteral("CREATE VIEW \"edit t\""))) << script.toStdString();
  EXPECT_TRUE(script.contains(QStringLiteral("CREATE TRIGGER \"add_to_t\" INSTEAD OF INSERT"))) << script.toStdString();
  EXPECT_TRUE(script.contains(QStringLiteral("\"tr_bu_t\" INSTEAD OF UPDATE"))) << script.toStdString();
  EXPECT_FALSE(script.contains(QStringLiteral("INSTEAD OF DELETE"))) << script.toStdString();

  // Run on the server: inserts and updates go through the view; a delete is not possible.
  TEngConnection* c = database->GetHost()->GetConnection();
  c->ExecSQL(QStringLiteral("INSERT INTO \"edit t\" (id, name) VALUES (2, 'b')"));
  c->ExecSQL(QStringLiteral("UPDATE \"edit t\" SET name = 'z' WHERE id = 1"));
  EXPECT_EQ(Value(database, QStringLiteral("SELECT group_concat(id || name, ',') FROM t")), "1z,2b");
  EXPECT_ANY_THROW(c->ExecSQL(QStringLiteral("DELETE FROM \"edit t\"")));
}

TEST(UpdatableViewOptions, UpperCaseDefaultsKeepThePlaceholder) {
  TUpdatableViewOptions options;
  options.Insert = false;
  options.SetDefaults(true);
  EXPECT_TRUE(options.Insert);
  EXPECT_EQ(options.ViewNameTemplate, "V_%TableName%");
  EXPECT_EQ(options.InsertTriggerNameTemplate, "TR_BI_%TableName%");
  EXPECT_EQ(options.UpdateTriggerNameTemplate, "TR_BU_%TableName%");
  EXPECT_EQ(TUpdatableViewOptions::ExpandName(options.DeleteTriggerNameTemplate, "T1"), "TR_BD_T1");
}

// --- PostgreSQL

class PgViewGenerationTest : public ViewGenerationTest {
 protected:
  void SetUp() override {
    ViewGenerationTest::SetUp();
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Module = std::make_unique<AdminModuleScope>("pgsql", MakeFormManager);
    Database = Module->AddProfileDatabase(QStringLiteral("Scratch"), PgTestDatabase(), &SetPostgreSQLTestOptions);
    ASSERT_TRUE(Database->GetHost()->Connect(true));
    Exec("DROP SCHEMA IF EXISTS a12_views CASCADE; CREATE SCHEMA a12_views;\n"
         "CREATE TABLE a12_views.t (id integer PRIMARY KEY, name text);\n"
         "INSERT INTO a12_views.t VALUES (1, 'a'), (2, 'b');");
    TMetaObjectList* schemas = Database->GetNameSpaces();
    schemas->Refresh(rfList, TMetadataFilter());
    Schema = dynamic_cast<TMetaObject*>(schemas->FindObject("a12_views"));
    ASSERT_NE(Schema, nullptr);
  }
  void TearDown() override {
    if (Database) Exec("DROP SCHEMA IF EXISTS a12_views CASCADE;");
    Module.reset();
    ViewGenerationTest::TearDown();
  }
  void Exec(const char* sql) { Database->GetHost()->ExecBatchText(QString::fromLatin1(sql), false); }

  std::unique_ptr<AdminModuleScope> Module;
  TMetaDatabase* Database = nullptr;
  TMetaObject* Schema = nullptr;
};

TEST_F(PgViewGenerationTest, AQueryBecomesAViewInTheChosenSchema) {
  FScript.Push(TPromptReply::Press(tdrYes));
  TMetaObject* schema = Schema;
  WhenShown<TfrmGenerateViewFromSQL>([schema](TfrmGenerateViewFromSQL* frame, QPushButton* ok) {
    ASSERT_TRUE(frame->GetSchemaPanel()->isVisible());
    ASSERT_NE(frame->GetSchemaBox()->GetObject(), nullptr);
    EXPECT_EQ(frame->GetSchemaBox()->GetObject()->GetName(), "public");  // the default schema
    frame->GetSchemaBox()->SetObject(schema);
    auto* properties = qobject_cast<TfrmObjectProperties*>(frame->GetPropertiesFrame());
    ASSERT_NE(properties, nullptr);
    properties->Grid()->CommitValue(properties->vrName, QStringLiteral("Named V"));
    ok->click();
  });
  ASSERT_TRUE(Manager()->ExecuteCreateViewFromSQL(
      QStringLiteral("SELECT id, upper(name) AS big FROM a12_views.t ORDER BY id"), Database));
  EXPECT_EQ(Value(Database, QStringLiteral("SELECT string_agg(big, ',') FROM a12_views.\"Named V\"")), "A,B");
}

TEST_F(PgViewGenerationTest, AForbiddenOperationGetsItsRuleInTheGeneratedScript) {
  TMetaTable* table = FindTable(Schema, "t");
  ASSERT_NE(table, nullptr);
  std::unique_ptr<TfrmUpdatableViewGenerationOptions> frame(CreateFrame<TfrmUpdatableViewGenerationOptions>());
  frame->SetDefaults(false);
  frame->vgOptions->CommitValue(frame->erUpdate, false);
  frame->vgOptions->CommitValue(frame->erUpdateTriggerName, QStringLiteral("no_upd_%TableName%"));
  const QString script = Manager()->GenerateUpdatableViewScript(table, frame->GetOptions());
  EXPECT_TRUE(script.contains(QStringLiteral("CREATE VIEW \"a12_views\".\"v_t\""))) << script.toStdString();
  EXPECT_TRUE(script.contains(QStringLiteral("RULE \"no_upd_t\" AS ON UPDATE"))) << script.toStdString();
  EXPECT_FALSE(script.contains(QStringLiteral("ON INSERT"))) << script.toStdString();
  Database->GetHost()->ExecBatchText(script, false);
  Exec("INSERT INTO a12_views.v_t VALUES (3, 'c');");
  EXPECT_ANY_THROW(Exec("UPDATE a12_views.v_t SET name = 'x';"));
  EXPECT_EQ(Value(Database, QStringLiteral("SELECT string_agg(name, ',' ORDER BY id) FROM a12_views.t")), "a,b,c");
}

}  // namespace
