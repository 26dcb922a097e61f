// The object editors on the loopback PostgreSQL test server, offscreen: a table changed in its
// editor is saved with the change script the module builds, in one transaction, and reloads equal
// to the server; a refused change rolls back whole, names the statement and the server's message
// and keeps the user's changes for another try; a routine that does not compile gets the line the
// server names marked; closing with unsaved changes asks. Each editor is also saved as a picture
// under /tmp/a11comp for a look.

#include "DBACoreFormManager.h"
#include "DBADatabaseOptions.h"
#include "PgEditorSettings.h"
#include "FormManagerModule.h"
#include "PgSQLClassManager.h"
#include "PgFields.h"
#include "PgObjectPropertiesFactory.h"
#include "PgRoutines.h"
#include "PgScratchSchema.h"
#include "PgTables.h"
#include "PromptService.h"
#include "fruCustomEdit.h"
#include "fruEdit.h"
#include "fruSQL.h"
#include "fruDataItems.h"
#include "fruSelectMetaObject.h"
#include "fruSubItems.h"
#include "uFormStorer.h"
#include "fuDBObjectEditors.h"
#include "fruSQLResult.h"
#include "fuSetParamValues.h"
#include "vgDialogs.h"
#include "fruData.h"
#include "fruCustomObjectProperties.h"
#include "fruDualList.h"
#include "fruIndexProperties.h"
#include "fruOkCancel.h"
#include "fuMetaObjectProperties.h"
#include "MetaIndex.h"
#include "fruGeneralExportOptions.h"
#include "fruExportType.h"
#include "frucxGrid.h"
#include "fuDataExport.h"
#include "fuGetDump.h"
#include "DBAWindowRegistry.h"
#include "GUIApplication.h"
#include "fruGetDumpFrames.h"
#include "fuOperationProgress.h"
#include "fuSQLScript.h"
#include "fruEdit.h"
#include "fucxDataInputForm.h"
#include "fruSQLEditor.h"
#include "fuSQLEditor.h"
#include "fuTableEditor.h"
#include "uDataImportWindow.h"
#include "uDataSet.h"
#include "uExport4Engine.h"
#include "uObjectDataViews.h"
#include "uRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QProcess>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QPointer>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Sizes the window to 900 by 600 and lets pending events run first, so that layout and repainting
// are done when the picture is taken. The window keeps that size afterwards. A picture that cannot
// be saved is a non-fatal failure and the test goes on; two calls with one name write the same
// file.
void Picture(QWidget* window, const char* name) {
  window->resize(900, 600);
  QCoreApplication::processEvents();
  QDir().mkpath(QStringLiteral("/tmp/a11comp"));
  EXPECT_TRUE(window->grab().toImage().save(QStringLiteral("/tmp/a11comp/%1.png").arg(QString::fromLatin1(name))));
}

// Gives a test a schema with one table and one function, a form manager that opens the editors,
// and a scripted prompt service in place of dialogs. A test changes the metadata objects or the
// editor, runs a command, and then compares the objects and the window with what Value reads from
// the server by SQL.
class PgObjectEditorsOnServer : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from this SetUp only. A derived SetUp therefore has to ask IsSkipped
    // after calling it, and TearDown still runs, with Scope and Manager empty.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    RegisterPgFrames();
    RegisterSQLEditFrames();
    Open(QStringLiteral("a11_ed"),
         QStringLiteral("CREATE SCHEMA a11_ed;\n"
                        "CREATE TABLE a11_ed.t (id integer PRIMARY KEY, name text);\n"
                        "CREATE FUNCTION a11_ed.f() RETURNS integer LANGUAGE plpgsql AS $$\n"
                        "BEGIN\n"
                        "  RETURN 1;\n"
                        "END\n"
                        "$$;\n"));
    Database->SetLastSystemOID(16383);
    // The script has already created the schema on the server, so its object is marked as not new.
    // The child lists are made before the refresh that fills them. What a test creates later with
    // Exec is not in these lists until it refreshes them again.
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()),
                                                nullptr,
                                                [] { return std::make_unique<TDBAPgObjectPropertiesFactory>(); });
    // From here until Scope is reset, questions go to Prompts, which records them and gives the
    // queued replies. A test therefore pushes its reply before the call that asks.
    Scope = std::make_unique<TPromptServiceScope>(&Prompts);
  }
  void TearDown() override {
    // The windows go first, while the prompt service and the manager that opened them still exist;
    // the base class, which holds the schema and the database, cleans up last. A window that a
    // test has already deleted reads as null through its QPointer and is passed over.
    for (const QPointer<TfmDBObject>& window : Windows)
      if (window) {
        window->SetClosing(true);
        delete window.data();
      }
    Scope.reset();
    Manager.reset();
    PgScratchSchemaTest::TearDown();
  }
  template <class T>
  T* Edit(TMetaObject* object) {
    // The editor is looked up by its object after the manager has opened it. The result is null
    // when no editor opened or when it is of another class than T, so callers check it before use.
    // Only a window that matches T is noted for TearDown.
    Manager->EditObject(object, false);
    auto* editor = qobject_cast<T*>(Manager->FindObjectEditor(object));
    if (editor) Windows << editor;
    return editor;
  }
  TPgTable* Table() {
    // Finds the table in the schema's list as that was last read, then reads the table's own
    // children, so that its columns are there before an editor opens on it. The result is null
    // when the list holds no such table.
    auto* table = dynamic_cast<TPgTable*>(Schema->FindMetaChild(QStringLiteral("t"), TMetaTable::ClassRef()));
    if (table) table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    return table;
  }
  static TPgField* Column(TMetaTable* table, const QString& name) {
    // Looks the column up by the name it has in memory, which may differ from the server's while
    // edits are pending: a column just added as "note" is found before it exists in the table on
    // the server. The result is null when no column has the name.
    return dynamic_cast<TPgField*>(table->GetFields()->FindObject(name));
  }
  static QStringList Names(TMetaObjectList* list) {
    QStringList names;
    for (int i = 0; i < list->GetCount(); ++i) names << list->GetItem(i)->GetName();
    return names;
  }
  QString ServerColumns() {
    // Reads the catalog, past the metadata objects, so that it shows what was really saved.
    // Positive attnum leaves out the system columns and attisdropped the removed ones. The
    // untouched table gives "id:integer,name:text"; format_type spells types the server's way, so
    // varchar comes back as "character varying".
    return Value(QStringLiteral("SELECT string_agg(attname || ':' || format_type(atttypid, atttypmod), ',' "
                                "ORDER BY attnum) FROM pg_attribute WHERE attrelid = 'a11_ed.t'::regclass "
                                "AND attnum > 0 AND NOT attisdropped"));
  }
  // The user's two edits: a column added and one renamed.
  static void AddAndRename(TMetaTable* table, const QString& addedType) {
    // The new column goes to the end of the list, so the names become id, title, note, the same
    // order in which the server numbers them once the change is saved.
    auto* added = dynamic_cast<TPgField*>(table->GetFields()->AddNew());
    added->SetObjectName(QStringLiteral("note"));
    // The type decides the outcome: "varchar" is accepted, while "no_such_type" makes the server
    // refuse the script.
    added->SetDataTypeName(addedType);
    // The column is found by its old name, so this runs once on a freshly read table; after the
    // rename there is no "name" left to find.
    Column(table, QStringLiteral("name"))->SetObjectName(QStringLiteral("title"));
  }

  std::unique_ptr<TDBAFormManager> Manager;
  TScriptedPromptService Prompts;
  // Declared after Prompts, so that it is destroyed first even if TearDown did not reset it, and
  // never refers to a service that is already gone.
  std::unique_ptr<TPromptServiceScope> Scope;
  // Editors for TearDown to delete. Each QPointer turns null when its window dies, so an entry may
  // outlive its window, and one window may be entered twice without being deleted twice.
  QList<QPointer<TfmDBObject>> Windows;
};

}  // namespace

TEST(BodyLineOfStatementPosition, CountsLinesFromTheBodyWithinTheStatement) {
  const QString body = QStringLiteral("BEGIN\n  RETURN 1\n  x := ;\nEND");
  const QString statement = QStringLiteral("CREATE FUNCTION s.f() RETURNS integer AS $$\n") + body +
                            QStringLiteral("\n$$ LANGUAGE plpgsql;");
  const int inBody = statement.indexOf(QStringLiteral(":=")) + 1;
  const struct {
    QString Statement;
    int Position;
    QString Body;
    // The line expected, counted from 1 within Body; 0 says that the position names no line of it.
    // Two blank lines in front of the editor's text move the result from 3 to 5, although the
    // statement itself does not contain them, because the mark has to land on the line the user
    // sees.
    int Line;
  } cases[] = {
      {statement, inBody, body, 3},
      // Blank lines the editor holds before the body count too.
      {statement, inBody, QStringLiteral("\n\n") + body, 5},
      {statement, 1, body, 0},                       // in the statement's head
      {statement, 0, body, 0},                       // no position
      {statement, int(statement.size()) + 5, body, 0},  // beyond the statement
      {QStringLiteral("ALTER TABLE t ADD x y;"), 10, body, 0},  // the body is not there
      {body, int(body.indexOf(QStringLiteral("END"))) + 1, body, 4},  // the body is the statement
  };
  // The cases cover both ends: a position before the body, none at all, one past the end of the
  // statement, and a statement that does not contain the body. Each of these has to give 0 rather
  // than a line that would be marked wrongly.
  for (const auto& c : cases)
    EXPECT_EQ(BodyLineOfStatementPosition(c.Statement, c.Position, c.Body), c.Line)
        << c.Position << " in " << c.Statement.toStdString();
}

TEST_F(PgObjectEditorsOnServer, ATableChangedInItsEditorIsAppliedAndReloadsEqual) {
  TPgTable* table = Table();
  ASSERT_NE(table, nullptr);
  auto* editor = Edit<TfmTableEditor>(table);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetActivePage(), editor->tsProperties);
  EXPECT_EQ(editor->aCompile->text(), "Apply changes");
  ASSERT_NE(editor->GetSubItemsFrame(), nullptr);
  EXPECT_NE(editor->GetPropertiesFrame(), nullptr);
  EXPECT_EQ(editor->GetStatusText(0), "Database: " + Database->GetName());
  // The status is empty before the edits, so the "Modified" checked further down can only come
  // from them.
  EXPECT_EQ(editor->GetStatusText(1), "");
  EXPECT_FALSE(editor->nbgData->isVisible());
  Picture(editor, "table-editor");

  // The edits go straight to the table object, past the editor's controls. The editor does not
  // learn of them by itself here, so EditorsChanged has to follow before its status and its
  // closing question take them into account.
  AddAndRename(table, QStringLiteral("varchar"));
  editor->EditorsChanged(true);
  EXPECT_EQ(editor->GetStatusText(1), "Modified");
  EXPECT_FALSE(editor->IsBoundToObject());

  // The change is applied before trigger() returns, so the server can be asked on the next lines
  // without waiting.
  editor->aCompile->trigger();
  EXPECT_TRUE(editor->GetLastCompileError().IsEmpty()) << editor->GetLastCompileError().Message.toStdString();
  EXPECT_EQ(ServerColumns(), "id:integer,title:text,note:character varying");
  // These are the names after the reload. Together with IsModified being false they show that the
  // object in memory now holds the server's state and not merely the edits that were sent.
  EXPECT_EQ(Names(table->GetFields()), QStringList({"id", "title", "note"}));
  EXPECT_FALSE(table->IsModified());
  EXPECT_FALSE(editor->IsModified());
  EXPECT_EQ(editor->GetStatusText(1), "");
  // A change that succeeds asks and tells nothing; a failure would have been recorded here as a
  // prompt.
  EXPECT_TRUE(Prompts.Asked().isEmpty());
}

TEST_F(PgObjectEditorsOnServer, ARefusedChangeRollsBackWholeAndKeepsTheEditsForAnotherTry) {
  TPgTable* table = Table();
  ASSERT_NE(table, nullptr);
  auto* editor = Edit<TfmTableEditor>(table);
  ASSERT_NE(editor, nullptr);
  // One valid edit and one invalid edit go into the same script. Only so can the test tell a full
  // rollback from a script that stopped halfway: a rename kept by the server would show as "title"
  // in ServerColumns.
  AddAndRename(table, QStringLiteral("no_such_type"));
  editor->EditorsChanged(true);

  EXPECT_FALSE(editor->Compile());
  // Nothing of the change reached the server: the rename ran in the same transaction.
  EXPECT_EQ(ServerColumns(), "id:integer,name:text");
  // This is a reference into the editor, not a copy. It is read completely before the second
  // Compile below, which sets the error anew.
  const TCompileError& error = editor->GetLastCompileError();
  EXPECT_TRUE(error.Message.contains("no_such_type")) << error.Message.toStdString();
  EXPECT_TRUE(error.Statement.contains("no_such_type")) << error.Statement.toStdString();
  // ASSERT and not EXPECT, since the next line takes the first prompt and would read past the end
  // of an empty list.
  ASSERT_EQ(Prompts.Asked().size(), 1);
  const QString shown = Prompts.Asked()[0].Dialog.GetContent();
  EXPECT_TRUE(shown.contains(error.Message) && shown.contains(error.Statement)) << shown.toStdString();
  // The editor still holds the user's work.
  EXPECT_TRUE(table->IsModified());
  // The rename and the added column are both still in memory after the rollback, so the user does
  // not have to enter them again.
  EXPECT_EQ(Names(table->GetFields()), QStringList({"id", "title", "note"}));
  EXPECT_EQ(editor->GetStatusText(1), "Modified");
  EXPECT_TRUE(editor->isVisible());

  // Only the type is corrected; the rename is still pending from the first try. The second Compile
  // therefore has to send both changes, and the columns read back show "title" next to
  // "note:text".
  Column(table, QStringLiteral("note"))->SetDataTypeName(QStringLiteral("text"));
  EXPECT_TRUE(editor->Compile());
  EXPECT_EQ(ServerColumns(), "id:integer,title:text,note:text");
  EXPECT_FALSE(table->IsModified());
}

TEST_F(PgObjectEditorsOnServer, ARoutineThatDoesNotCompileGetsTheServersLineMarked) {
  auto* function = dynamic_cast<TPgFunction*>(Schema->GetFunctions()->FindObject(QStringLiteral("f")));
  ASSERT_NE(function, nullptr);
  auto* editor = Edit<TfmDBCompileObject>(function);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->aCompile->text(), "Compile function");
  TfrmSQL* body = editor->GetBodyFrame();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->GetText().contains("RETURN 1;")) << body->GetText().toStdString();
  Picture(editor, "function-editor");

  body->SetText(QStringLiteral("BEGIN\n  RETURN 1;\n  x := ;\nEND"));
  EXPECT_TRUE(editor->IsModified());
  EXPECT_FALSE(editor->Compile());
  // The line is checked in two places: in the error the editor keeps, and as the mark in the text
  // the user sees. Both count from the first line of the body, not from the CREATE FUNCTION
  // statement around it.
  EXPECT_EQ(editor->GetLastCompileError().Line, 3) << editor->GetLastCompileError().Statement.toStdString();
  EXPECT_EQ(body->GetEditFrame()->GetErrorLine(), 3);
  EXPECT_TRUE(body->GetText().contains("x := ;"));
  EXPECT_TRUE(Value(QStringLiteral("SELECT prosrc FROM pg_proc WHERE oid = 'a11_ed.f'::regproc")).contains("RETURN 1;"));
  Picture(editor, "function-editor-error");

  body->SetText(QStringLiteral("BEGIN\n  RETURN 2;\nEND"));
  EXPECT_TRUE(editor->Compile());
  // Calling the function proves more than the return value of Compile: the result 2 can only come
  // from the new body stored on the server.
  EXPECT_EQ(Value(QStringLiteral("SELECT a11_ed.f()")), "2");
}

TEST_F(PgObjectEditorsOnServer, ClosingWithUnsavedChangesAsksFirst) {
  TPgTable* table = Table();
  ASSERT_NE(table, nullptr);
  auto* editor = Edit<TfmTableEditor>(table);
  ASSERT_NE(editor, nullptr);
  Column(table, QStringLiteral("name"))->SetObjectName(QStringLiteral("title"));
  editor->EditorsChanged(true);

  // The reply is queued before close(), because close() puts the question and waits for the answer
  // inside the call.
  Prompts.Push(TPromptReply::Press(QStringLiteral("Cancel")));
  editor->close();
  ASSERT_EQ(Prompts.Asked().size(), 1);
  EXPECT_EQ(Prompts.Asked()[0].Dialog.GetContent(),
            "Table 't' has been changed. Do you wish to compile it right now?");
  // Cancel has to leave everything as it was: the window open and the rename pending, so that the
  // second close below asks again.
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(table->IsModified());

  // No throws the change away: the window closes and the table shows the server's state again.
  Prompts.Push(TPromptReply::Press(QStringLiteral("No")));
  editor->close();
  // The window is still used after close() returned, so closing must not destroy it inside that
  // call.
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(ServerColumns(), "id:integer,name:text");
  EXPECT_FALSE(table->IsModified());
  // The old name is found again, which shows that the pending rename was undone in memory as well.
  // Without this a later editor on the same table object would start with an edit the user threw
  // away.
  EXPECT_NE(Column(table, QStringLiteral("name")), nullptr);
}

TEST_F(PgObjectEditorsOnServer, TheDatabaseEditorListsTheObjectKindsOfItsDatabase) {
  auto* editor = Edit<TfmDBEditor>(Database.get());
  ASSERT_NE(editor, nullptr);
  // Nothing was edited: the database named by its connection is not a pending rename.
  EXPECT_EQ(editor->GetStatusText(1), "");
  TfrmSubItems* kinds = editor->GetSubItemsFrame();
  ASSERT_NE(kinds, nullptr);
  QStringList tabs;
  // The captions are collected first, because the later step selects the tab by its position in
  // this list.
  for (int i = 0; i < kinds->GetTabControl()->count(); ++i) tabs << kinds->GetTabControl()->tabText(i);
  EXPECT_GT(kinds->GetListCount(), 0);
  EXPECT_TRUE(tabs.join(u',').contains("Schemas")) << tabs.join(u',').toStdString();
  Picture(editor, "database-editor");
  // An object of the list opens in a window of its own.
  kinds->GetTabControl()->setCurrentIndex(int(tabs.indexOf(u"Schemas")));
  TfrmDataItems* list = kinds->GetPresentation();
  ASSERT_NE(list, nullptr);
  // Focusing by name sets the selected object the edit command works on. The name is checked
  // before the command runs, so that a wrong row is not mistaken for an editor that failed to
  // open.
  list->SetFocusedName(QStringLiteral("a11_ed"));
  auto* shown = dynamic_cast<TMetaObject*>(list->GetSelectedObject());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetName(), u"a11_ed");
  list->acEditObject->trigger();
  TfmDBObject* window = Manager->FindObjectEditor(shown);
  ASSERT_NE(window, nullptr) << "the schema's window opens from the database's";
  // This window was opened by the list's command and not through Edit, so it has to be entered by
  // hand for TearDown to delete it.
  Windows << window;
  EXPECT_NE(window, editor);
}

// Without the program's data view a routine runs on the database and tells how it went.
TEST_F(PgObjectEditorsOnServer, WithoutAResultsViewARoutineRunsOnTheDatabaseAndReportsItsOutcome) {
  // The function compiles but raises an exception on each call, which gives a routine whose run
  // fails on the server while its editor opens normally.
  Exec(QStringLiteral("CREATE FUNCTION a11_ed.boom() RETURNS integer LANGUAGE plpgsql "
                      "AS $$ BEGIN RAISE EXCEPTION 'boom here'; END $$"));
  // The function was created after SetUp read the schema, so the list is read again before
  // FindObject can find "boom".
  Schema->GetFunctions()->Refresh(rfRows | rfChildren, TMetadataFilter());
  const struct {
    const char* name;
    const char* outcome;
  } cases[] = {{"f", "executed successfully."}, {"boom", "executed with errors!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* function = dynamic_cast<TPgFunction*>(Schema->GetFunctions()->FindObject(QString::fromLatin1(c.name)));
    ASSERT_NE(function, nullptr);
    auto* editor = Edit<TfmDBCompileObject>(function);
    ASSERT_NE(editor, nullptr);
    // This fixture registers no data view, so the editor has no Results page, and the outcome of a
    // run can only be told in a prompt.
    EXPECT_FALSE(editor->IsPageVisible(editor->tsResults));
    // The record is emptied for each case, so the indexes 0 and 1 below are the confirmation and
    // the outcome of this run.
    Prompts.ClearAsked();
    Prompts.Push(TPromptReply::Press(QStringLiteral("Yes")));
    editor->aExecute->trigger();
    // Two prompts: the question whether to run, answered with the queued Yes, and the message with
    // the outcome. The count depends on the execution confirmation being switched on.
    ASSERT_EQ(Prompts.Asked().size(), 2);
    EXPECT_EQ(Prompts.Asked()[0].Dialog.GetContent(),
              QStringLiteral("Function %1 will be executed. Do you want to process?").arg(c.name));
    const QString told = Prompts.Asked()[1].Dialog.GetContent();
    // Only the beginning is compared, because the server's own text may follow the fixed words, as
    // it does for "boom".
    EXPECT_TRUE(told.startsWith("Function " + function->GetQualifiedName() + " " + c.outcome)) << told.toStdString();
    if (QString::fromLatin1(c.name) == "boom") { EXPECT_TRUE(told.contains("boom here")) << told.toStdString(); }
  }
}

TEST_F(PgObjectEditorsOnServer, TheTableEditorPresentsItsColumnsAsSubItemsOnThePropertiesPage) {
  TPgTable* table = Table();
  ASSERT_NE(table, nullptr);
  auto* editor = Edit<TfmTableEditor>(table);
  ASSERT_NE(editor, nullptr);
  editor->show();
  // The copy checks below depend on keyboard focus, and a widget gets it only in the active
  // window. Offscreen no user activates the window, so the test does.
  QApplication::setActiveWindow(editor);
  TfrmItems* presentation = editor->GetSubItemsPresentation();
  ASSERT_NE(presentation, nullptr);
  EXPECT_EQ(presentation, editor->GetSubItemsFrame()->GetPresentation());
  ASSERT_NE(presentation->GetObjectList(), nullptr);
  EXPECT_EQ(editor->GetSubItemsList(), presentation->GetObjectList());

  // The sub-object group holds the presentation's commands under the list's caption.
  editor->UpdateObjectActions();
  EXPECT_EQ(editor->nbgSubObject->GetCaption(), presentation->GetObjectList()->GetCaption());
  QStringList items;
  for (QToolButton* item : editor->nbgSubObject->GetItems())
    if (!item->isHidden()) items << item->text();
  EXPECT_FALSE(items.isEmpty());
  EXPECT_FALSE(editor->nbgSubObject->isHidden()) << items.join(u',').toStdString();
  Picture(editor, "table-subitems");

  // Clipboard: the presentation answers whether a copy applies; copying takes the focused row.
  auto* grid = presentation->findChild<QAbstractItemView*>();
  ASSERT_NE(grid, nullptr);
  // The row is focused first and then the grid gets the keyboard focus; the events are run so that
  // the focus change has arrived before CanCopy is asked.
  presentation->SetFocusedObject(Column(table, QStringLiteral("name")));
  grid->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(editor->CanCopy(), presentation->CanCopy());
  ASSERT_TRUE(editor->CanCopy());
  // Emptied first, so that the text found afterwards was put there by this copy and not by
  // something earlier.
  QApplication::clipboard()->clear();
  editor->Copy();
  EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("name")))
      << QApplication::clipboard()->text().toStdString();

  // A column added on the server shows after the window's refresh.
  Exec(QStringLiteral("ALTER TABLE a11_ed.t ADD COLUMN added integer"));
  editor->aRefresh->trigger();
  // The presentation is fetched from the editor again, here and below, because a refresh may
  // replace the one obtained earlier.
  ASSERT_NE(editor->GetSubItemsPresentation(), nullptr);
  EXPECT_EQ(Names(table->GetFields()), QStringList({"id", "name", "added"}));
  EXPECT_EQ(editor->GetSubItemsPresentation()->GetItemCount(), 3);

  // Elsewhere the window presents no sub-items and its group goes.
  editor->SetActivePage(editor->tsSQL);
  // On the SQL page there is no list of sub-items, so the result is null. Callers of
  // GetSubItemsPresentation have to reckon with that on each page change.
  EXPECT_EQ(editor->GetSubItemsPresentation(), nullptr);
  editor->UpdateObjectActions();
  EXPECT_TRUE(editor->nbgSubObject->isHidden());
}

TEST_F(PgObjectEditorsOnServer, RefreshOfAnObjectDroppedOnTheServerSaysSoByName) {
  // The user's Refresh (delivered through the application as a click is) on a table and a function
  // that are no longer on the server: an error naming each, the window left on its object.
  TPgTable* table = Table();
  auto* function = dynamic_cast<TPgFunction*>(Schema->GetFunctions()->FindObject(QStringLiteral("f")));
  ASSERT_NE(table, nullptr);
  ASSERT_NE(function, nullptr);
  auto* tableEditor = Edit<TfmTableEditor>(table);
  auto* functionEditor = Edit<TfmDBObjectEditor>(function);
  ASSERT_NE(tableEditor, nullptr);
  ASSERT_NE(functionEditor, nullptr);
  // Has to be declared before the guard below: locals are destroyed in reverse order, so the
  // handler that writes to this list is gone before the list is.
  QStringList messages;
  const TExceptionEvent previous = GetApplicationExceptionHandler();
  // The handler takes the text of the library's own Exception where it gets one, and what() for
  // other exceptions, so that each error leaves exactly one entry.
  SetApplicationExceptionHandler([&messages](QObject*, const std::exception& e) {
    const auto* error = dynamic_cast<const Exception*>(&e);
    messages << (error ? error->Message() : QString::fromUtf8(e.what()));
  });
  // The guard puts the previous handler back on each way out, including the early return of a
  // failed ASSERT. Otherwise later tests would call a lambda whose list no longer exists.
  const auto restore = qScopeGuard([&] { SetApplicationExceptionHandler(previous); });
  Exec(QStringLiteral("DROP TABLE a11_ed.t; DROP FUNCTION a11_ed.f()"));
  // A braced list needs elements of one type, hence the cast of the table editor to the common
  // base; the function editor already has that type.
  for (TfmDBObjectEditor* editor : {static_cast<TfmDBObjectEditor*>(tableEditor), functionEditor}) {
    const QString name = editor->GetObject()->GetQualifiedName();
    SCOPED_TRACE(name.toStdString());
    messages.clear();
    editor->show();
    // Queued, so that the action runs from the event loop and its exception reaches the
    // application's handler, as after a real click. A direct trigger() would throw the exception
    // into the test itself.
    QMetaObject::invokeMethod(editor->aRefresh, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    // Exactly one message: no entry would mean that the failure was swallowed, two that the user
    // is told twice.
    ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages[0].contains(u'"' + name + u'"')) << messages[0].toStdString();
  }
  // The editors still point to the same objects, although these no longer exist on the server. The
  // refresh must not unbind or replace them.
  EXPECT_EQ(tableEditor->GetObject(), table);
  EXPECT_EQ(functionEditor->GetObject(), function);
}

TEST_F(PgObjectEditorsOnServer, TheEditorsDesktopItemAndPlacementNameTheObjectAndItsPage) {
  TPgTable* table = Table();
  ASSERT_NE(table, nullptr);
  auto* editor = Edit<TfmTableEditor>(table);
  ASSERT_NE(editor, nullptr);
  TDBAProfileWindow item;
  editor->FillDesktopItem(item, 0);
  EXPECT_EQ(item.WindowType, "ObjectEditor");
  EXPECT_EQ(item.ObjectType, table->GetKindCaption());
  QString path;
  editor->GetObjectPathText(path);
  EXPECT_FALSE(path.isEmpty());
  EXPECT_EQ(item.Name, path);

  IFormStorer* storer = editor->GetPlacementStorer();
  ASSERT_NE(storer, nullptr);
  // The page and the collapsed group are changed away from how the window opened, so that the
  // values read back come from this call of StorePlacement.
  editor->SetActivePage(editor->tsSQL);
  editor->nbgData->SetExpanded(false);
  editor->StorePlacement();
  // Each read is given a default that differs from the value expected: empty against "tsSQL", true
  // against false, false against true. A key that was never written would return its default and
  // fail the check.
  EXPECT_EQ(storer->ReadString(QStringLiteral("Pages.ActivePage"), QString()), "tsSQL");
  EXPECT_FALSE(storer->ReadBoolean(QStringLiteral("nbgData.Expanded"), true));
  EXPECT_TRUE(storer->ReadBoolean(QStringLiteral("nbgDatabase.Expanded"), false));
}

namespace {

// The program's data view is registered, as at start-up, so that editors offer their Results page.
// Runs the action on the next modal window of the class from inside its own event loop; gives up
// (closing whatever is modal) after a few seconds so that a test never hangs.
template <class W>
void WhenModal(std::function<void(W*)> action) {
  auto* timer = new QTimer(qApp);
  auto tries = std::make_shared<int>(0);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, qApp, [timer, tries, action] {
    if (auto* window = qobject_cast<W*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      action(window);
    } else if (++*tries > 500) {
      timer->stop();
      timer->deleteLater();
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
    }
  });
  timer->start();
}

// Adds the data view, the parameter dialog and the editor settings, so that tables show rows on
// their Results page and routines can be run there. Results are read from the frame inside the
// view, and dialogs that block the test are answered by a timer set beforehand.
class PgEditorResultsOnServer : public PgObjectEditorsOnServer {
 protected:
  void SetUp() override {
    PgObjectEditorsOnServer::SetUp();
    // The skip in the base SetUp only ended that function, so without this check the registrations
    // would go on although the test does not run.
    if (IsSkipped()) return;
    // Registered before a test opens its first editor, because the editors offer their Results
    // page only when there is a data view to fill it.
    RegisterObjectDataView();
    RegisterSetParamValuesWindow();
    Settings = std::make_unique<TEditorSettingsScope>();
    // Set explicitly, since tests here switch the confirmation off. Each one starts with it on,
    // whatever an earlier test or the stored settings left.
    SetConfirmProcedureExecution(true);
  }
  void TearDown() override {
    // The base class deletes the windows first, while the data view and the parameter dialog they
    // use are still registered. TearDown also follows a skipped SetUp, so the steps after it have
    // to cope with nothing having been set up.
    PgObjectEditorsOnServer::TearDown();
    Settings.reset();
    UnregisterSetParamValuesWindow();
    UnregisterObjectDataView();
  }
  TPgFunction* Function(const QString& name) {
    // The tests create their functions with Exec, past the metadata, so the list is read again on
    // each call before the name is looked up.
    Schema->GetFunctions()->Refresh(rfRows | rfChildren, TMetadataFilter());
    return dynamic_cast<TPgFunction*>(Schema->GetFunctions()->FindObject(name));
  }
  // Runs the action once the application shows a modal window of the class (a dialog the code
  // under test opens and waits for).
  template <class W>
  static void WhenModal(std::function<void(W*)> action) {
    // Call this before the command that opens the dialog. That command blocks in the dialog's own
    // event loop, and the timer fires inside that loop. If another kind of modal window is in
    // front, the timer goes on polling each 10 ms until one of class W is active.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, action] {
      if (auto* window = qobject_cast<W*>(QApplication::activeModalWidget())) {
        // The timer is stopped before the action runs, since an action may open a further dialog
        // or wait, and a timer still running would then call it a second time. Being inside its
        // own signal, the timer is released with deleteLater and not deleted at once.
        timer->stop();
        timer->deleteLater();
        action(window);
      }
    });
    timer->start();
  }
  // The parameter dialog, answered with the values (OK) or cancelled.
  static void AnswerParameters(const QStringList& values, bool ok = true, int* rows = nullptr) {
    // Only sets the answer up; the values are entered when the dialog appears. They go into the
    // rows in order, and surplus values are ignored. The variable behind rows is written at that
    // later moment, so it has to live until the command that opens the dialog has returned.
    WhenModal<TfmSetParamValues>([values, ok, rows](TfmSetParamValues* dialog) {
      if (rows) *rows = dialog->ValueRowCount();
      for (int i = 0; i < values.size() && i < dialog->ValueRowCount(); ++i) dialog->SetValue(i, values[i], false);
      dialog->SetModalResult(ok ? mrOk : mrCancel);
    });
  }
  static QStringList Rows(TfrmSQLResult* result) {
    QStringList rows;
    TDataSet* data = result->GetDataSet();
    // Reads all rows through the dataset's own cursor, which stands at the end afterwards. A null
    // is written as "<null>", so it differs from an empty string; a row with 1 and "it's 1"
    // becomes "1|it's 1".
    for (data->First(); !data->Eof(); data->Next()) {
      QStringList values;
      for (int i = 0; i < data->FieldCount(); ++i)
        values << (data->Fields(i)->IsNull() ? QStringLiteral("<null>") : data->Fields(i)->GetAsString());
      rows << values.join(u'|');
    }
    return rows;
  }

  std::unique_ptr<TEditorSettingsScope> Settings;
  static TfrmSQLResult* Result(TfmDBCompileObject* editor) {
    // The view is made when rows are first read, so before that GetDataView is null, the cast
    // gives null and so does this function. Tests call it again after a refresh or another run
    // rather than keep the frame.
    auto* view = dynamic_cast<TObjectDataView*>(editor->GetDataView());
    return view ? view->GetResultFrame() : nullptr;
  }
  // The table's editor on its Results page with the rows read.
  template <class T = TfmTableEditor>
  T* EditRows(const QString& tableName) {
    // The schema is read again because the tables used here are often created by the test itself.
    // Then the table's own columns and keys are read, since the editor's data commands depend on
    // them.
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    auto* table = dynamic_cast<TPgTable*>(Schema->FindMetaChild(tableName, TMetaTable::ClassRef()));
    EXPECT_NE(table, nullptr) << tableName.toStdString();
    if (!table) return nullptr;
    table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    auto* editor = Edit<T>(table);
    EXPECT_NE(editor, nullptr);
    if (!editor) return nullptr;
    // Showing the page starts the read and returns when it has ended. A failed read is recorded as
    // a test failure, but the editor is still returned, so the caller's check for null covers just
    // a missing table or editor.
    editor->SetActivePage(editor->tsResults);
    EXPECT_TRUE(editor->GetLastDataError().isEmpty()) << editor->GetLastDataError().toStdString();
    EXPECT_TRUE(editor->IsDataReady());
    return editor;
  }
  // Moves the dataset to the row whose field holds the value.
  static bool MoveTo(TDataSet* data, const QString& field, int value) {
    // Compares as text, so the number has to be printed plainly by the field. On success the
    // dataset stays on the row found, which the callers use as the focused row; on failure it
    // stands at the end.
    for (data->First(); !data->Eof(); data->Next())
      if (data->FieldByName(field)->GetAsString() == QString::number(value)) return true;
    return false;
  }
  static bool Offered(TfmDBCompileObject* editor, QAction* action) {
    // The commands are brought up to date first, so a window registered or unregistered a moment
    // ago already counts. A command is offered when it is enabled and its item in the group is not
    // hidden; one without the other is not enough.
    editor->UpdateObjectActions();
    QToolButton* item = editor->nbgData->FindItem(action);
    return action->isEnabled() && item && !item->isHidden();
  }
};

// The data commands over the rows shown, with the program's windows for them registered.
class PgEditorDataCommandsOnServer : public PgEditorResultsOnServer {
 protected:
  void SetUp() override {
    PgEditorResultsOnServer::SetUp();
    if (IsSkipped()) return;
    // The module is built on the form manager made by the base SetUp and keeps to it, so it comes
    // after that and, in TearDown, goes before it. The class manager it is given is released from
    // its owner, which hands the ownership over.
    Module = std::make_unique<FormManagerModule>(
        Manager.get(), TCommonClassManagerClass(TPgClassManager::StaticClass(), []() -> TCommonClassManager* {
          return CreateClassManager(TPgClassManager::ClassRef()).release();
        }));
    RegisterDataExportWindow();
    RegisterClipboardImportWindow();
    RegisterDataInputFormWindow();
    RegisterSQLEditorFrames();
    RegisterSQLEditorWindow();
  }
  void TearDown() override {
    // Windows opened by the commands go first, then the module, then the base class with its
    // editors and the form manager. The registrations are taken back last, when no window that
    // might use them is left. Deleting a null pointer does nothing, so windows already closed need
    // no check.
    for (const QPointer<QWidget>& window : Others) delete window.data();
    Module.reset();
    PgEditorResultsOnServer::TearDown();
    UnregisterSQLEditorFrames();
    UnregisterDataInputFormWindow();
    UnregisterClipboardImportWindow();
    UnregisterDataExportWindow();
  }
  // Windows that a data command opened, such as a query or a script editor. They are not object
  // editors, so Windows cannot hold them and they need a list of their own.
  QList<QPointer<QWidget>> Others;
  std::unique_ptr<FormManagerModule> Module;
};

}  // namespace

TEST_F(PgEditorResultsOnServer, ATablesResultsPageShowsItsRowsExactly) {
  Exec(QStringLiteral("INSERT INTO a11_ed.t VALUES (1, 'one'), (2, 'two'), (3, NULL)"));
  TPgTable* table = Table();
  ASSERT_NE(table, nullptr);
  auto* editor = Edit<TfmTableEditor>(table);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->IsDataShown());
  EXPECT_TRUE(editor->IsPageVisible(editor->tsResults));
  EXPECT_EQ(editor->GetDataView(), nullptr) << "the rows are read when the page is shown, not before";

  editor->SetActivePage(editor->tsResults);
  // A table does not run: its rows show without the execution confirmation.
  EXPECT_TRUE(Prompts.Asked().isEmpty());
  ASSERT_NE(editor->GetDataView(), nullptr);
  EXPECT_TRUE(editor->GetLastDataError().isEmpty()) << editor->GetLastDataError().toStdString();
  TfrmSQLResult* result = Result(editor);
  ASSERT_NE(result, nullptr);
  ASSERT_TRUE(result->HasDataset());
  EXPECT_EQ(result->GetRecordCount(), 3);
  TDataSet* data = result->GetDataSet();
  QStringList rows;
  for (data->First(); !data->Eof(); data->Next())
    rows << data->FieldByName(QStringLiteral("id"))->GetAsString() + u':' +
                (data->FieldByName(QStringLiteral("name"))->IsNull()
                     ? QStringLiteral("<null>")
                     : data->FieldByName(QStringLiteral("name"))->GetAsString());
  // Sorted here because the order in which a table returns its rows is not fixed without an ORDER
  // BY.
  rows.sort();
  EXPECT_EQ(rows, QStringList({"1:one", "2:two", "3:<null>"}));
  EXPECT_FALSE(editor->IsExecuting());
  Picture(editor, "table-results");
  // Over the rows the group offers what the program brings (printing, the query at least).
  EXPECT_FALSE(editor->nbgData->isHidden());

  // Refresh on the page reads the rows again.
  Exec(QStringLiteral("INSERT INTO a11_ed.t VALUES (4, 'four')"));
  editor->aRefresh->trigger();
  // The frame is fetched from the editor again rather than taken from above, as a refresh may
  // build the result anew.
  ASSERT_NE(Result(editor), nullptr);
  EXPECT_EQ(Result(editor)->GetRecordCount(), 4);
}

TEST_F(PgEditorResultsOnServer, AFailedReadShowsTheServersMessageNotSuccess) {
  TPgTable* table = Table();
  ASSERT_NE(table, nullptr);
  auto* editor = Edit<TfmTableEditor>(table);
  ASSERT_NE(editor, nullptr);
  // The table goes on the server behind the editor's back.
  Exec(QStringLiteral("DROP TABLE a11_ed.t"));
  // The read fails on the server, so ShowData returns false, and the message has to appear in both
  // places: in the editor's last error and in the frame the user looks at. The dataset must be
  // missing too, as an empty grid would pass for an empty table.
  EXPECT_FALSE(editor->ShowData());
  EXPECT_TRUE(editor->GetLastDataError().contains(QStringLiteral("does not exist")))
      << editor->GetLastDataError().toStdString();
  TfrmSQLResult* result = Result(editor);
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->IsFailed());
  EXPECT_FALSE(result->HasDataset());
  EXPECT_TRUE(result->GetErrorText().contains(QStringLiteral("does not exist"))) << result->GetErrorText().toStdString();
}

TEST_F(PgEditorResultsOnServer, ExecutingAFunctionAsksOnceAndShowsItsRowsOnTheResultsPage) {
  // Returns n rows that each join the text with the row number, so the result shows whether both
  // parameters arrived: 3 and "it's " give three rows from "it's 1" to "it's 3".
  Exec(QStringLiteral("CREATE FUNCTION a11_ed.g(n integer, s text) RETURNS TABLE(i integer, t text) "
                      "LANGUAGE sql AS $$ SELECT x, s || x FROM generate_series(1, n) x $$"));
  TPgFunction* function = Function(QStringLiteral("g"));
  ASSERT_NE(function, nullptr);
  auto* editor = Edit<TfmDBCompileObject>(function);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->IsPageVisible(editor->tsResults));
  EXPECT_EQ(editor->GetActivePage(), editor->tsProperties);
  editor->UpdateObjectActions();
  ASSERT_TRUE(editor->aExecute->isEnabled());

  // Refused: the confirmation's No keeps the window on its page and runs nothing.
  Prompts.Push(TPromptReply::Press(QStringLiteral("No")));
  editor->aExecute->trigger();
  ASSERT_EQ(Prompts.Asked().size(), 1);
  EXPECT_EQ(Prompts.Asked()[0].Dialog.GetContent(), "Function g will be executed. Do you want to process?");
  // After No the window has neither changed its page nor made a data view, and the confirmation
  // stays on, since the box "Don't ask me again" was not ticked.
  EXPECT_EQ(editor->GetActivePage(), editor->tsProperties);
  EXPECT_EQ(editor->GetDataView(), nullptr);
  EXPECT_TRUE(GetConfirmProcedureExecution());

  // Cancelling the parameter values keeps the page as well.
  Prompts.Push(TPromptReply::Press(QStringLiteral("Yes")));
  // Only opening the Results page starts a routine as well: the confirmation comes first, then the
  // dialog with the values. Both answers are therefore set up before SetActivePage, and cancelling
  // the second one leads back to the Properties page.
  AnswerParameters({}, false);
  editor->SetActivePage(editor->tsResults);
  EXPECT_EQ(editor->GetActivePage(), editor->tsProperties);
  EXPECT_EQ(editor->GetDataView(), nullptr);

  // Yes with "Don't ask me again": the values typed arrive exactly, a quote among them, and the
  // rows show on the Results page.
  Prompts.ClearAsked();
  // The ticked box switches the confirmation off for good, which the check of
  // GetConfirmProcedureExecution below confirms.
  Prompts.Push(TPromptReply::Press(QStringLiteral("Yes")).Check(true));
  int rows = 0;
  AnswerParameters({QStringLiteral("3"), QStringLiteral("it's ")}, true, &rows);
  editor->aExecute->trigger();
  // One row for each of the two parameters. The number was written when the dialog opened, so it
  // also proves that the dialog was shown.
  EXPECT_EQ(rows, 2);
  ASSERT_EQ(Prompts.Asked().size(), 1);
  EXPECT_FALSE(GetConfirmProcedureExecution());
  EXPECT_EQ(editor->GetActivePage(), editor->tsResults);
  EXPECT_TRUE(editor->GetLastDataError().isEmpty()) << editor->GetLastDataError().toStdString();
  ASSERT_NE(Result(editor), nullptr);
  ASSERT_TRUE(Result(editor)->HasDataset());
  EXPECT_EQ(Rows(Result(editor)), QStringList({"1|it's 1", "2|it's 2", "3|it's 3"}));
  Picture(editor, "function-results");

  // Execute on the page runs again with the values given now, without the confirmation.
  Prompts.ClearAsked();
  // The value closes a quote and goes on with a statement of its own. It has to come back as plain
  // data with the row number 1 at its end, and the table named in it has to be there afterwards.
  AnswerParameters({QStringLiteral("1"), QStringLiteral("'); DROP TABLE a11_ed.t; --")});
  editor->aExecute->trigger();
  EXPECT_TRUE(Prompts.Asked().isEmpty());
  ASSERT_NE(Result(editor), nullptr);
  EXPECT_EQ(Rows(Result(editor)), QStringList({"1|'); DROP TABLE a11_ed.t; --1"}));
  // The cast to regclass raises an error when the table is missing, so the query answers 1 or
  // fails.
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM pg_class WHERE oid = 'a11_ed.t'::regclass")), "1");
}

// The routine's parameters may change on the server while its editor is open (here its unnamed
// parameters get names): each run asks for the parameters the routine has at that moment.
TEST_F(PgEditorResultsOnServer, EachRunAsksForTheParametersTheRoutineHasNow) {
  SetConfirmProcedureExecution(false);
  // The parameters have no names at first, so the body refers to them as $1 and $2. PostgreSQL
  // lets CREATE OR REPLACE give names to parameters that had none, which is what the second half
  // of the test relies on.
  Exec(
      QStringLiteral("CREATE FUNCTION a11_ed.h(integer, text) RETURNS TABLE(i integer, t text) "
                     "LANGUAGE sql AS $$ SELECT x, $2 || x FROM generate_series(1, $1) x $$"));
  TPgFunction* function = Function(QStringLiteral("h"));
  ASSERT_NE(function, nullptr);
  auto* editor = Edit<TfmDBCompileObject>(function);
  ASSERT_NE(editor, nullptr);
  // Collects the first cell of each row, where the dialog shows the parameter's label. A row
  // without an item gives an empty string, so the count still equals the number of rows.
  const auto labels = [](TfmSetParamValues* dialog) {
    QStringList texts;
    for (int row = 0; row < dialog->vgParams->rowCount(); ++row)
      texts << (dialog->vgParams->item(row, 0) ? dialog->vgParams->item(row, 0)->text() : QString());
    return texts;
  };
  QStringList asked;
  const auto answer = [&](const QStringList& values) {
    // The values are copied into the action because the argument is gone by the time the dialog
    // opens. The list of labels is taken by reference, since the test reads it after the run.
    WhenModal<TfmSetParamValues>([&asked, labels, values](TfmSetParamValues* dialog) {
      asked = labels(dialog);
      for (int i = 0; i < values.size() && i < dialog->ValueRowCount(); ++i)
        dialog->SetValue(i, values[i], false);
      dialog->SetModalResult(mrOk);
    });
  };
  answer({QStringLiteral("1"), QStringLiteral("a")});
  editor->aExecute->trigger();
  ASSERT_EQ(asked.size(), 2);
  EXPECT_FALSE(asked.join(u' ').contains(QStringLiteral("count"))) << asked.join(u'/').toStdString();
  ASSERT_NE(Result(editor), nullptr);
  EXPECT_EQ(Rows(Result(editor)), QStringList({"1|a1"}));

  Exec(QStringLiteral(
      "CREATE OR REPLACE FUNCTION a11_ed.h(count integer, prefix text) RETURNS TABLE(i integer, t text) "
      "LANGUAGE sql AS $$ SELECT x, prefix || x FROM generate_series(1, count) x $$"));
  // Emptied, so that labels left from the first run cannot satisfy the checks of the second one.
  asked.clear();
  answer({QStringLiteral("2"), QStringLiteral("b")});
  // Nothing is refreshed by the test between the two runs. The editor has to read the parameters
  // again by itself, or the dialog would still show them without names.
  editor->aExecute->trigger();
  ASSERT_EQ(asked.size(), 2);
  EXPECT_TRUE(asked[0].startsWith(QStringLiteral("count"))) << asked.join(u'/').toStdString();
  EXPECT_TRUE(asked[1].startsWith(QStringLiteral("prefix"))) << asked.join(u'/').toStdString();
  EXPECT_EQ(Rows(Result(editor)), QStringList({"1|b1", "2|b2"}));
}

TEST_F(PgEditorResultsOnServer, TheExecutionConfirmationAsTheUserSeesIt) {
  Exec(QStringLiteral("CREATE FUNCTION a11_ed.h() RETURNS integer LANGUAGE sql AS $$ SELECT 42 $$"));
  TPgFunction* function = Function(QStringLiteral("h"));
  ASSERT_NE(function, nullptr);
  auto* editor = Edit<TfmDBCompileObject>(function);
  ASSERT_NE(editor, nullptr);
  TWidgetPromptService widgets;
  // Puts the real message box in place of the scripted prompts until the test ends; the service is
  // declared before the scope, so it is destroyed after it.
  TPromptServiceScope scope(&widgets);
  QString text;
  QString check;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    check = box->checkBox() ? box->checkBox()->text() : QString();
    box->adjustSize();
    QDir().mkpath(QStringLiteral("/tmp/a11comp"));
    box->grab().save(QStringLiteral("/tmp/a11comp/execution-confirmation.png"));
    box->checkBox()->setChecked(true);
    for (QAbstractButton* button : box->buttons())
      if (box->buttonRole(button) == QMessageBox::YesRole || button->text().remove(u'&') == "Yes") {
        // A real click, so that the box closes the way it does for the user and the ticked box is
        // read with the answer. The loop is left at once, because the box is already closing.
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
  });
  editor->aExecute->trigger();
  EXPECT_EQ(text, "Function h will be executed. Do you want to process?");
  EXPECT_EQ(check, "Don't ask me again");
  EXPECT_FALSE(GetConfirmProcedureExecution());
  EXPECT_EQ(editor->GetActivePage(), editor->tsResults);
  ASSERT_NE(Result(editor), nullptr);
  EXPECT_EQ(Rows(Result(editor)), QStringList({"42"}));
}

TEST_F(PgEditorResultsOnServer, EscapeCancelsARunningReadAndThePageIsHeldUntilThen) {
  // The function would take 30 seconds on the server. The test demands an end within 20, so it can
  // pass only when the read was really cancelled.
  Exec(QStringLiteral("CREATE FUNCTION a11_ed.slow() RETURNS SETOF integer LANGUAGE sql "
                      "AS $$ SELECT 1 FROM pg_sleep(30) $$"));
  SetConfirmProcedureExecution(false);
  TPgFunction* function = Function(QStringLiteral("slow"));
  ASSERT_NE(function, nullptr);
  auto* editor = Edit<TfmDBCompileObject>(function);
  ASSERT_NE(editor, nullptr);
  editor->show();

  // While the function sleeps on the server, the user tries another page, presses Execute again
  // and then Escape.
  bool busy = false;
  QWidget* pageMeanwhile = nullptr;
  bool selectorsMeanwhile = true;
  auto* poll = new QTimer(editor);
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, editor, [&] {
    // The timer keeps polling until the editor is executing; then it stops itself, so the steps
    // below run once.
    if (!editor->IsExecuting()) return;
    poll->stop();
    busy = true;
    // Waits while events go on, so that the statement is under way on the server before the user's
    // actions come in.
    QTest::qWait(300);
    // Goes to the tab control directly, as a click on the tab does. The page asked for next is
    // still tsResults, so the editor has taken the change back.
    editor->Pages->setCurrentIndex(editor->Pages->indexOf(editor->tsProperties));
    pageMeanwhile = editor->GetActivePage();
    selectorsMeanwhile = editor->GetDatabaseSelector()->isEnabled();
    // A second Execute during a run must not start another one; it only produces the message that
    // an execution is in progress.
    editor->aExecute->trigger();
    QTest::keyClick(editor, Qt::Key_Escape);
  });
  poll->start();
  QElapsedTimer elapsed;
  elapsed.start();
  // This call returns only when the read has ended, but it handles events meanwhile. That is why
  // the timer above can act while the test stands still here.
  editor->aExecute->trigger();
  EXPECT_TRUE(busy);
  EXPECT_LT(elapsed.elapsed(), 20000);
  EXPECT_EQ(pageMeanwhile, editor->tsResults);
  EXPECT_FALSE(selectorsMeanwhile);
  QStringList told;
  for (const TAskedPrompt& prompt : Prompts.Asked()) told << prompt.Dialog.GetContent();
  // Two messages: one for the attempt to leave the page, one for the second Execute. Escape itself
  // asks nothing.
  EXPECT_EQ(told, QStringList({"The query execution is already in progress.",
                               "The query execution is already in progress."}));
  // The read ended cancelled: the editor and the frame say so, and no rows are offered.
  EXPECT_FALSE(editor->IsExecuting());
  EXPECT_TRUE(editor->GetLastDataError().contains(QStringLiteral("cancel"), Qt::CaseInsensitive))
      << editor->GetLastDataError().toStdString();
  TfrmSQLResult* result = Result(editor);
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->IsFailed());
  EXPECT_FALSE(result->HasDataset());
  EXPECT_TRUE(editor->GetDatabaseSelector()->isEnabled());
  Picture(editor, "function-cancelled");
  // The connection serves the next statement.
  EXPECT_EQ(Value(QStringLiteral("SELECT 7")), "7");
  // Leaving the page is allowed again.
  editor->SetActivePage(editor->tsProperties);
  EXPECT_EQ(editor->GetActivePage(), editor->tsProperties);
}

TEST_F(PgEditorDataCommandsOnServer, TheCommandsAreOfferedOnlyOverTheRowsShown) {
  TPgTable* table = Table();
  ASSERT_NE(table, nullptr);
  auto* editor = Edit<TfmTableEditor>(table);
  ASSERT_NE(editor, nullptr);
  // On the Properties page nothing of the group is offered.
  for (QAction* action : editor->GetDataActions()) EXPECT_FALSE(Offered(editor, action)) << action->text().toStdString();
  EXPECT_TRUE(editor->nbgData->isHidden());

  editor->SetActivePage(editor->tsResults);
  ASSERT_TRUE(editor->IsDataReady());
  for (QAction* action : {editor->aDataInput, editor->aExportData, editor->aPrintData, editor->aGenerateQuery})
    EXPECT_TRUE(Offered(editor, action)) << action->text().toStdString();
  // The program brings no XML dump and no loader: those commands stay away.
  for (QAction* action : {editor->aGetXMLDump, editor->aLoadData})
    EXPECT_FALSE(Offered(editor, action)) << action->text().toStdString();
  // The SQL dump is offered once its wizard is registered, as the program does at start-up.
  EXPECT_FALSE(Offered(editor, editor->aGetDump));
  // Registered after the editor was opened, and still the command appears, because Offered brings
  // the commands up to date on each call. The wizard is unregistered straight away so that other
  // tests start without it.
  RegisterGetDumpWindow();
  EXPECT_TRUE(Offered(editor, editor->aGetDump));
  UnregisterGetDumpWindow();
  EXPECT_FALSE(editor->nbgData->isHidden());
  Picture(editor, "table-data-commands");

  // Without the import wizard registered Import is not offered; with it, only over editable rows.
  EXPECT_FALSE(Offered(editor, editor->aImportData));
  RegisterDataImportWindow();
  EXPECT_TRUE(Offered(editor, editor->aImportData));
  UnregisterDataImportWindow();

  editor->SetActivePage(editor->tsProperties);
  EXPECT_FALSE(Offered(editor, editor->aExportData));
  EXPECT_TRUE(editor->nbgData->isHidden());
}

TEST_F(PgEditorDataCommandsOnServer, ExportWritesTheRowsShownExactly) {
  // The first amount has 26 digits before the point and 12 after it, 38 in all, far more than a
  // double can hold. If the export went through a floating-point number, the digits would differ.
  Exec(QStringLiteral("ALTER TABLE a11_ed.t ADD amount numeric(38,12)"));
  Exec(QStringLiteral("INSERT INTO a11_ed.t VALUES (1, 'plain', 12345678901234567890123456.123456789012), "
                      "(2, 'comma, and \"quote\"', -0.000000000001), (3, NULL, NULL)"));
  auto* editor = EditRows("t");
  ASSERT_NE(editor, nullptr);
  // The export walks through all rows of this dataset. Standing on row 2 beforehand makes it
  // visible at the end whether the position was put back.
  Result(editor)->GetDataSet()->SetRecNo(2);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("rows.csv"));
  bool shown = false;
  WhenModal<TfmDataExport>([&](TfmDataExport* wizard) {
    shown = true;
    // The formats are set by hand, so that the file does not depend on the locale of the machine:
    // a point for decimals, no thousands separator and a visible word for null.
    TDataFormats* formats = wizard->GetEngine()->DataFormats();
    formats->SetFloatFormat(QStringLiteral("0"));
    formats->SetCurrencyFormat(QStringLiteral("0"));
    formats->SetDecimalSeparator(u'.');
    formats->SetThousandSeparator(QChar());
    formats->SetNullString(QStringLiteral("<null>"));
    // The frame clicks by position, so the code of the format is first turned into its place in
    // the list of codes.
    wizard->GetGeneralOptions()->GetTypeFrame()->ClickItem(int(TfrmExportType::RadioCodes().indexOf(9)));
    wizard->GetGeneralOptions()->SetFileName(file);
    wizard->GetExportAction()->trigger();
  });
  editor->aExportData->trigger();
  ASSERT_TRUE(shown);
  QFile read(file);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly)) << file.toStdString();
  // Accepts both kinds of line break and drops the empty piece after the last one, leaving one
  // entry for the header and one for each row.
  QStringList lines = QString::fromUtf8(read.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")),
                                                                 Qt::SkipEmptyParts);
  // Text is quoted and a quote inside it is doubled, numbers stay bare, and null is written
  // without quotes, so it cannot be confused with a text of the same letters.
  EXPECT_EQ(lines, QStringList({QStringLiteral("\"id\",\"name\",\"amount\""),
                                QStringLiteral("1,\"plain\",12345678901234567890123456.123456789012"),
                                QStringLiteral("2,\"comma, and \"\"quote\"\"\",-0.000000000001"),
                                QStringLiteral("3,<null>,<null>")}))
      << lines.join(u'|').toStdString();
  EXPECT_EQ(Result(editor)->GetDataSet()->RecNo(), 2) << "the grid keeps its row";
}

TEST_F(PgEditorDataCommandsOnServer, TheInputFormEditsTheFocusedRowOnTheServer) {
  Exec(QStringLiteral("INSERT INTO a11_ed.t VALUES (1, 'one'), (2, 'two')"));
  auto* editor = EditRows("t");
  ASSERT_NE(editor, nullptr);
  TDataSet* data = Result(editor)->GetDataSet();
  // The form edits the row the dataset stands on, so the row with id 2 is focused before the
  // command. Row 1 is checked at the end to be untouched.
  ASSERT_TRUE(MoveTo(data, QStringLiteral("id"), 2));
  bool shown = false;
  WhenModal<TfmcxDataInputForm>([&](TfmcxDataInputForm* form) {
    shown = true;
    auto* name = qobject_cast<QLineEdit*>(form->FindEditor(QStringLiteral("name")));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("two"));
    name->setText(QStringLiteral("zwei, 'quoted'"));
    // setText clears the line edit's modified mark and does not emit editingFinished. Both are
    // supplied by hand, so that the form takes the text for something the user typed.
    name->setModified(true);
    emit name->editingFinished();
    // The row is posted before the form is closed, so that the change is on the server when the
    // command returns.
    form->aPostExecute();
    form->buClose->click();
  });
  editor->aDataInput->trigger();
  ASSERT_TRUE(shown);
  EXPECT_EQ(Value(QStringLiteral("SELECT name FROM a11_ed.t WHERE id = 2")), QStringLiteral("zwei, 'quoted'"));
  EXPECT_EQ(Value(QStringLiteral("SELECT name FROM a11_ed.t WHERE id = 1")), QStringLiteral("one"));
}

TEST_F(PgEditorDataCommandsOnServer, GenerateQueryOpensTheSelectWithTheGridsFilter) {
  Exec(QStringLiteral("INSERT INTO a11_ed.t VALUES (1, 'one'), (2, 'two')"));
  auto* editor = EditRows("t");
  ASSERT_NE(editor, nullptr);
  TfrmcxGrid* grid = Result(editor)->GetGrid();
  // The filter takes the value of the current cell, so the cell in the first row and the name
  // column is made current first.
  grid->GetView()->setCurrentIndex(grid->GetModel()->index(0, grid->FindColumnOfField(QStringLiteral("name"))));
  grid->FilterByFocusedValue();
  const QString filter = editor->GetDataView()->GetFilterText();
  ASSERT_FALSE(filter.isEmpty());

  editor->aGenerateQuery->trigger();
  auto* window = dynamic_cast<TfmSQLEditor*>(editor->GetGeneratedQueryWindow());
  ASSERT_NE(window, nullptr);
  Others << window;
  QString text;
  window->GetSQLText(text);
  // Runs of blanks and line breaks become single spaces, so the checks do not depend on how the
  // generated text is laid out.
  const QString compact = text.simplified();
  EXPECT_TRUE(compact.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive)) << text.toStdString();
  EXPECT_TRUE(compact.contains(QStringLiteral("a11_ed.t"))) << text.toStdString();
  EXPECT_TRUE(compact.contains(QStringLiteral("WHERE"), Qt::CaseInsensitive)) << text.toStdString();
  // The text runs on the server and reads the rows the grid's filter left.
  window->Execute();
  TfrmSQLResult* result = window->ActiveFrame()->GetActiveResult();
  ASSERT_NE(result, nullptr);
  // The query runs on while this loop handles events. It waits at most 200 times 25 ms, that is 5
  // seconds, and stops as soon as the result is no longer busy.
  for (int i = 0; i < 200 && result->IsBusy(); ++i) QTest::qWait(25);
  EXPECT_FALSE(result->IsFailed()) << result->GetErrorText().toStdString();
  EXPECT_EQ(result->GetRecordCount(), grid->GetModel()->rowCount());
}

// The generated query filters the column the grid filtered: a mixed-case "Name" beside its
// lower-case namesake.
TEST_F(PgEditorDataCommandsOnServer, GenerateQueryFiltersTheMixedCaseColumnTheGridFiltered) {
  // The two columns hold crossed values: "Name" is A in one row, name is A in two. A query that
  // filtered the wrong column would therefore return two rows instead of one, not the same number
  // by chance.
  Exec(
      QStringLiteral("CREATE TABLE a11_ed.\"Mixed\" (id integer PRIMARY KEY, \"Name\" text, name text);"
                     "INSERT INTO a11_ed.\"Mixed\" VALUES (1, 'A', 'B'), (2, 'B', 'A'), (3, 'B', 'A')"));
  auto* editor = EditRows("Mixed");
  ASSERT_NE(editor, nullptr);
  TfrmcxGrid* grid = Result(editor)->GetGrid();
  TDataSet* data = Result(editor)->GetDataSet();
  ASSERT_TRUE(MoveTo(data, QStringLiteral("id"), 1));
  grid->GetView()->setCurrentIndex(
      grid->GetModel()->index(data->RecNo() - 1, grid->FindColumnOfField(QStringLiteral("Name"))));
  grid->FilterByFocusedValue();
  ASSERT_EQ(grid->GetModel()->rowCount(), 1);

  editor->aGenerateQuery->trigger();
  auto* window = dynamic_cast<TfmSQLEditor*>(editor->GetGeneratedQueryWindow());
  ASSERT_NE(window, nullptr);
  Others << window;
  QString text;
  window->GetSQLText(text);
  window->Execute();
  TfrmSQLResult* result = window->ActiveFrame()->GetActiveResult();
  ASSERT_NE(result, nullptr);
  for (int i = 0; i < 200 && result->IsBusy(); ++i) QTest::qWait(25);
  EXPECT_FALSE(result->IsFailed()) << result->GetErrorText().toStdString();
  EXPECT_EQ(result->GetRecordCount(), 1) << text.toStdString();
}

TEST_F(PgEditorDataCommandsOnServer, TheGridLayoutComesBackWhenTheTableIsOpenedAgain) {
  Exec(QStringLiteral("INSERT INTO a11_ed.t VALUES (1, 'one')"));
  auto* editor = EditRows("t");
  ASSERT_NE(editor, nullptr);
  // The layout stays in the registry: the other tests get the default one again.
  const QString key = editor->GetDataLayoutKey();
  const auto forget = qScopeGuard([key] { TRegistry().DeleteKey(key); });
  QHeaderView* header = Result(editor)->GetGridControl()->horizontalHeader();
  const int name = Result(editor)->GetGrid()->FindColumnOfField(QStringLiteral("name"));
  ASSERT_GE(name, 0);
  header->resizeSection(name, 333);
  // Moving a section changes its visual place but not its logical index, so the column number
  // found above stays valid for the header.
  header->moveSection(header->visualIndex(name), 0);
  // Closing the window keeps the layout; the table opened again shows it.
  Windows.clear();
  // Closes the window as TearDown does. A new editor has to be created below, because one that
  // stayed open would show the layout without it ever having been stored.
  editor->SetClosing(true);
  delete editor;
  auto* again = EditRows("t");
  ASSERT_NE(again, nullptr);
  QHeaderView* restored = Result(again)->GetGridControl()->horizontalHeader();
  // Looked up again in the new grid; width and place are then asked by this logical index, so 333
  // and 0 belong to the same column that was changed.
  const int column = Result(again)->GetGrid()->FindColumnOfField(QStringLiteral("name"));
  EXPECT_EQ(restored->sectionSize(column), 333);
  EXPECT_EQ(restored->visualIndex(column), 0);
}

// Details: the rows of the tables whose foreign keys reference the table, under its focused row.
TEST_F(PgEditorDataCommandsOnServer, DetailsShowTheReferencingRowsOfTheFocusedRow) {
  // The names contain blanks, capitals and quotes, in the tables as well as in the key columns.
  // The query for the details has to quote each of them properly, or the server would refuse it.
  // Parent 3 has no children, so an empty detail is covered too.
  Exec(QStringLiteral(
      "CREATE TABLE a11_ed.\"Parent Rows\" (\"Key\" integer PRIMARY KEY, name text);\n"
      "CREATE TABLE a11_ed.\"child \"\"x\"\" rows\" (id integer PRIMARY KEY, \"Parent \"\"Key\"\"\" integer "
      "REFERENCES a11_ed.\"Parent Rows\" (\"Key\"), note text);\n"
      "INSERT INTO a11_ed.\"Parent Rows\" VALUES (1, 'first'), (2, 'second'), (3, 'none');\n"
      "INSERT INTO a11_ed.\"child \"\"x\"\" rows\" VALUES (10, 1, 'a'), (11, 1, 'b'), (20, 2, 'c');"));
  // A table no key references offers no details.
  auto* plain = EditRows("t");
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->CanShowDetails());
  EXPECT_FALSE(plain->aShowDetails->isVisible());

  auto* editor = EditRows("Parent Rows");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->CanShowDetails());
  editor->UpdateObjectActions();
  EXPECT_TRUE(editor->aShowDetails->isVisible());
  Prompts.ClearAsked();
  editor->aShowDetails->trigger();
  // The message after the failure sign is evaluated only when the check fails, so reading the
  // first prompt is valid although the list is normally empty.
  EXPECT_TRUE(Prompts.Asked().isEmpty()) << Prompts.Asked()[0].Dialog.GetContent().toStdString();
  ASSERT_TRUE(editor->GetDataView()->HasDetails());
  TfrmData* frame = Result(editor)->GetDataFrame();
  ASSERT_EQ(frame->DetailCount(), 1);
  // The detail's grid is found through the native dataset it shows, which ties it to the one
  // foreign key that references this table.
  TfrmcxGrid* detail = frame->Grid()->GetDetailGrid(frame->Details(0)->GetNativeDataset());
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(frame->Grid()->GetDetailLevelCaption(0).contains(QStringLiteral("child"))) <<
      frame->Grid()->GetDetailLevelCaption(0).toStdString();
  // The detail follows the master's focused row.
  TDataSet* master = Result(editor)->GetDataSet();
  // Focuses the parent row with this key, lets events run so that the detail follows, and then
  // reads the notes off the detail's grid. The list is sorted, as the order of the child rows is
  // not fixed.
  const auto notes = [&](int key) {
    EXPECT_TRUE(MoveTo(master, QStringLiteral("Key"), key));
    QCoreApplication::processEvents();
    QStringList list;
    const int column = detail->FindColumnOfField(QStringLiteral("note"));
    for (int row = 0; row < detail->GetModel()->rowCount(); ++row)
      list << detail->GetModel()->index(row, column).data().toString();
    list.sort();
    return list;
  };
  // The keys are taken in the order 2, 3, 1, so each step changes the focused row. The empty list
  // for 3 shows that the rows of the parent before are removed and not left standing.
  EXPECT_EQ(notes(2), QStringList({"c"}));
  EXPECT_EQ(notes(3), QStringList());
  EXPECT_EQ(notes(1), QStringList({"a", "b"}));
  Picture(editor, "table-details");

  // The same command switches the details off again.
  editor->aShowDetails->trigger();
  EXPECT_FALSE(editor->GetDataView()->HasDetails());

  // With the tables' option set, a table's Results page opens with its details shown; a table no
  // key references opens without, and says nothing.
  Settings->SetTableShowDetailsByDefault(true);
  // The setting is applied when a Results page is opened, so the editors still open are closed
  // first. Otherwise EditRows would find their old windows, whose pages were opened before the
  // change.
  for (const QPointer<TfmDBObject>& window : Windows)
    if (window) {
      window->SetClosing(true);
      delete window.data();
    }
  Windows.clear();
  Prompts.ClearAsked();
  auto* shown = EditRows("Parent Rows");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->GetDataView()->HasDetails());
  ASSERT_EQ(Result(shown)->GetDataFrame()->DetailCount(), 1);
  auto* none = EditRows("t");
  ASSERT_NE(none, nullptr);
  EXPECT_FALSE(none->GetDataView()->HasDetails());
  EXPECT_TRUE(Prompts.Asked().isEmpty()) << Prompts.Asked()[0].Dialog.GetContent().toStdString();
}

TEST_F(PgEditorDataCommandsOnServer, ClipboardRowsGoIntoTheTableAndTheRowsAreReadAgain) {
  Exec(QStringLiteral("INSERT INTO a11_ed.t VALUES (1, 'old')"));
  auto* editor = EditRows("t");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Result(editor)->GetRecordCount(), 1);
  // The grid offers it; the key 1 is updated, 2 inserted, a value with a quote arrives as it is.
  QApplication::clipboard()->setText(QStringLiteral("id\tname\n1\tnew\n2\tit's \"two\"\n"));
  QAction* fromClipboard = Result(editor)->GetDataFrame()->FindAction(QStringLiteral("aImportFromClipboard"));
  ASSERT_NE(fromClipboard, nullptr);
  // The command is brought up to date after the clipboard was filled, since before that there was
  // nothing to import.
  Result(editor)->GetDataFrame()->UpdateDataActions();
  ASSERT_TRUE(fromClipboard->isEnabled());
  fromClipboard->trigger();
  EXPECT_EQ(Value(QStringLiteral("SELECT string_agg(id || ':' || name, '|' ORDER BY id) FROM a11_ed.t")),
            QStringLiteral("1:new|2:it's \"two\""));
  ASSERT_NE(Result(editor), nullptr);
  EXPECT_EQ(Result(editor)->GetRecordCount(), 2) << "the rows are read again";

  // A row the server refuses is reported, and answering No stops with a failure.
  QApplication::clipboard()->setText(QStringLiteral("id\tname\nnot a number\tx\n"));
  Prompts.ClearAsked();
  Prompts.Push(TPromptReply::Press(QStringLiteral("No")));
  EXPECT_FALSE(editor->ImportFromClipboard());
  ASSERT_FALSE(Prompts.Asked().isEmpty());
  // Still the two rows of the first import: the refused row left nothing behind.
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM a11_ed.t")), QStringLiteral("2"));
}

TEST_F(PgEditorDataCommandsOnServer, AKeylessTablesRowsAskForAPrimaryKeyMadeInItsDialog) {
  Exec(QStringLiteral("CREATE TABLE a11_ed.nokey (id integer NOT NULL, name text);\n"
                      "INSERT INTO a11_ed.nokey VALUES (1, 'one')"));
  auto* editor = EditRows("nokey");
  ASSERT_NE(editor, nullptr);
  auto* table = dynamic_cast<TMetaTable*>(editor->GetObject());
  // The number of indexes before the dialog opens. After Cancel it has to be the same, which shows
  // that the key made for the dialog was taken out of the list again.
  const int indexes = table->GetIndexes()->GetCount();
  // Counts primary keys in the catalog, 0 or 1 for a table, independently of the table object the
  // dialog works on.
  const QString keys = QStringLiteral("SELECT count(*) FROM pg_constraint WHERE conrelid = 'a11_ed.nokey'::regclass "
                                      "AND contype = 'p'");
  EXPECT_TRUE(Result(editor)->GetDataFrame()->IsReadOnly());

  // Cancel: nothing on the server, the new key is gone from the table's list.
  // While the key's dialog is open the table is locked, so nothing refreshes it under the dialog.
  bool lockedWhileOpen = false;
  WhenModal<TfmMetaObjectProperties>([&lockedWhileOpen, table](TfmMetaObjectProperties* dialog) {
    lockedWhileOpen = GetClassManager()->IsObjectLocked(table);
    // The dialog is dismissed from its own event loop after the action has returned, not from
    // within the action.
    QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
  });
  EXPECT_FALSE(editor->CreatePrimaryKey());
  EXPECT_TRUE(lockedWhileOpen);
  EXPECT_FALSE(GetClassManager()->IsObjectLocked(table));
  EXPECT_EQ(table->GetIndexes()->GetCount(), indexes);
  EXPECT_EQ(Value(keys), QStringLiteral("0"));

  // OK: the key of the id column is created, and the rows are read again, now editable.
  bool primary = false;
  WhenModal<TfmMetaObjectProperties>([&primary](TfmMetaObjectProperties* dialog) {
    auto* index = dynamic_cast<TMetaIndex*>(dialog->GetMetaObject());
    ASSERT_NE(index, nullptr);
    primary = index->IsPrimary();
    auto* frame = qobject_cast<TfrmIndexProperties*>(dialog->GetPropertiesFrame());
    ASSERT_NE(frame, nullptr);
    // The user picks the id column.
    frame->GetKeyColumnsFrame()->bAllToRightClick();
    frame->GetKeyColumnsFrame()->RemoveItem(QStringLiteral("name"));
    // The frame's handler is called by hand, because the two calls above do not come from the
    // control that would otherwise report that the choice is finished.
    frame->vrColumnsEditPropertiesCloseUp(nullptr);
    QTimer::singleShot(0, dialog, [dialog] { dialog->GetButtonsFrame()->GetOKButton()->click(); });
    // A refused OK fails the test instead of leaving it hanging.
    QTimer::singleShot(3000, dialog, [dialog] {
      ADD_FAILURE() << "the key's dialog did not close on OK";
      // Calls QDialog's own done and not the dialog's version, so a check in the dialog that
      // refuses to close cannot hold it open. The timer belongs to the dialog and dies with it, so
      // a dialog closed in time reports nothing.
      dialog->QDialog::done(0);
    });
  });
  Prompts.ClearAsked();
  EXPECT_TRUE(editor->CreatePrimaryKey()) << (Prompts.Asked().isEmpty() ? std::string()
                                                 : Prompts.Asked().last().Dialog.GetContent().toStdString());
  EXPECT_TRUE(primary);
  EXPECT_EQ(Value(keys), QStringLiteral("1"));
  // Lists the columns of the primary index by name, so the check fails if "name" had stayed in the
  // key.
  EXPECT_EQ(Value(QStringLiteral("SELECT string_agg(a.attname, ',') FROM pg_index i JOIN pg_attribute a ON "
                                 "a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) WHERE i.indrelid = "
                                 "'a11_ed.nokey'::regclass AND i.indisprimary")),
            QStringLiteral("id"));
  EXPECT_FALSE(GetClassManager()->IsObjectLocked(table));
  ASSERT_TRUE(editor->IsDataReady());
  EXPECT_FALSE(Result(editor)->GetDataFrame()->IsReadOnly())
      << Result(editor)->GetDataFrame()->GetReadOnlyReason().toStdString();
}

// ---------------------------------------------------------------------------------------------------
// The SQL dump wizard over the rows of a table editor and over a forward-only dataset: the script
// it writes is run by psql into an empty database and the rows read back compared with the
// source's, value by value, as the server prints them.

namespace {

// psql on the test server, on the database given; its output, or a failure naming its errors.
QString Psql(const QString& database, const QStringList& arguments, QString* error = nullptr) {
  QProcess psql;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // psql reads the password from this variable, so it neither asks for it nor needs it among its
  // arguments.
  environment.insert(QStringLiteral("PGPASSWORD"), qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"));
  psql.setProcessEnvironment(environment);
  psql.start(QStringLiteral("psql"),
             QStringList{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                         QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                         QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                             .arg(qEnvironmentVariable("DB2PCP_TEST_PG_HOST"), qEnvironmentVariable("DB2PCP_TEST_PG_PORT"),
                                  database, qEnvironmentVariable("DB2PCP_TEST_PG_USER"))} +
                 arguments);
  psql.waitForFinished(120000);
  const QString errors = QString::fromUtf8(psql.readAllStandardError());
  // Success is judged by the exit code, not by the error output, since notices are written there
  // too. On success the caller's text is emptied, so one variable can serve several calls.
  if (error) *error = psql.exitCode() == 0 ? QString() : errors + QStringLiteral(" (exit %1)").arg(psql.exitCode());
  return QString::fromUtf8(psql.readAllStandardOutput());
}

// A database of its own, created empty and dropped at the end.
struct TEmptyDatabase {
  QString Name = PgTestDatabase() + QStringLiteral("_q4empty");
  TEmptyDatabase() {
    // Removes what an interrupted run may have left. The statements go through the test database,
    // as a database cannot be dropped or created from a connection to itself. The outcome is not
    // asked for here; a real problem shows in the CREATE that follows.
    Psql(PgTestDatabase(), {QStringLiteral("-c"), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Name)});
    QString error;
    Psql(PgTestDatabase(), {QStringLiteral("-c"), QStringLiteral("CREATE DATABASE %1").arg(Name)}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  }
  // Each Psql call is a process that has ended by now, so none of them still holds a connection
  // that would make the server refuse the drop.
  ~TEmptyDatabase() { Psql(PgTestDatabase(), {QStringLiteral("-c"), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Name)}); }
  // Runs the script file; empty when it ran without an error.
  QString Run(const QString& file) const {
    QString error;
    Psql(Name, {QStringLiteral("-f"), file}, &error);
    return error;
  }
};

// The table's columns with their types, and its rows in key order as COPY writes them.
QString ColumnsOf(const QString& database, const QString& table) {
  // The name is placed inside a quoted literal and cast to regclass, so a name that needs quotes
  // has to be passed with them. Types are printed with their length and scale, so varchar(40) and
  // varchar count as different.
  return Psql(database, {QStringLiteral("-c"),
                         QStringLiteral("SELECT string_agg(attname || ' ' || format_type(atttypid, atttypmod), ', ' "
                                        "ORDER BY attnum) FROM pg_attribute WHERE attrelid = '%1'::regclass "
                                        "AND attnum > 0 AND NOT attisdropped")
                             .arg(table)});
}
QString RowsOf(const QString& database, const QString& table) {
  // COPY writes null as \N and escapes line breaks and tabs, so null differs from an empty string
  // and each row takes exactly one line. Ordering by the first column makes two databases
  // comparable, as the tests keep their key there.
  return Psql(database, {QStringLiteral("-c"), QStringLiteral("COPY (SELECT * FROM %1 ORDER BY 1) TO STDOUT").arg(table)});
}

// Saves the wizard as it is on screen.
void DumpPicture(QWidget* window, const char* name) {
  QCoreApplication::processEvents();
  QDir().mkpath(QStringLiteral("/tmp/q4dump"));
  EXPECT_TRUE(window->grab().toImage().save(QStringLiteral("/tmp/q4dump/%1.png").arg(QString::fromLatin1(name))));
}

// The progress form of a file dump stays open with its Close button: closed here once the run
// has ended.
void CloseProgressWhenDone(TfmOperationProgress* progress, const char* picture = nullptr) {
  // The timer is a child of the form, so it disappears with it if the form is closed some other
  // way.
  auto* timer = new QTimer(progress);
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, progress, [progress, timer, picture] {
    // Waits for either end, finished or aborted. Clicking the button earlier would cancel the run,
    // because it is the same button that closes the form afterwards.
    if (!progress->IsFinished() && !progress->IsAborted()) return;
    timer->stop();
    if (picture) DumpPicture(progress, picture);
    progress->GetCancelButton()->click();
  });
  timer->start();
}

void GoToLastPage(TfmGetDump* wizard) {
  while (!wizard->IsFinishPageActive() && wizard->GetNextAction()->isEnabled()) wizard->GoNext();
  ASSERT_TRUE(wizard->IsFinishPageActive());
}

}  // namespace

TEST_F(PgEditorDataCommandsOnServer, GetSQLDumpRebuildsTheTableAndItsAwkwardRowsInAnEmptyDatabase) {
  // Seven columns join id and name, which makes the 9 fields the wizard is checked for. Between
  // them they cover numbers beyond a double's precision, binary data, microseconds, a length limit
  // and floating point.
  Exec(QStringLiteral("ALTER TABLE a11_ed.t ADD amount numeric(38,12), ADD exact numeric, ADD data bytea, "
                      "ADD at timestamp(6), ADD ok boolean, ADD note varchar(40), ADD ratio double precision"));
  // Row 1 holds quotes, a backslash, a tab, a line break and a zero byte. Row 2 has an empty text
  // and empty binary data, and a backslash followed by n that must stay two characters. Row 3 is
  // null except for its key, so empty and null have to remain apart.
  Exec(QStringLiteral(
      "INSERT INTO a11_ed.t VALUES "
      "(1, 'it''s a \"quote\", a back\\slash and a tab' || chr(9) || '!', 12345678901234567890123456.123456789012, "
      "3.14159265358979323846264338327950288419716939937510582097494459, '\\x00275c0aff'::bytea, "
      "'2024-02-29 23:59:59.123456', true, 'line one' || chr(13) || chr(10) || 'line two', 0.1), "
      "(2, '', -0.000000000001, -12345678901234567890.000000000000000000001, '\\x'::bytea, '1999-12-31 00:00:00', "
      "false, E'\\\\n is no line break', -1.7976931348623157e308), "
      "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
  RegisterGetDumpWindow();
  // The guard takes the registration back on each way out, also when an ASSERT ends the test
  // early.
  auto unregister = qScopeGuard([] { UnregisterGetDumpWindow(); });
  auto* editor = EditRows("t");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(Offered(editor, editor->aGetDump));
  Result(editor)->GetDataSet()->SetRecNo(2);
  QTemporaryDir dir;
  // The folder "out" does not exist in the fresh temporary directory, so the dump has to create
  // it.
  const QString file = dir.filePath(QStringLiteral("out/t.sql"));
  bool shown = false;
  QStringList imps;
  WhenModal<TfmGetDump>([&](TfmGetDump* wizard) {
    shown = true;
    DumpPicture(wizard, "dump-1-welcome");
    wizard->GoNext();
    EXPECT_EQ(wizard->GetTableName(), QStringLiteral("t"));
    EXPECT_EQ(wizard->GetFieldDefCount(), 9);
    DumpPicture(wizard, "dump-2-fields");
    wizard->GoNext();
    ASSERT_TRUE(wizard->IsFinishPageActive());
    for (int i = 0; i < wizard->GetExtractImpsFrame()->cbExtractImps->count(); ++i)
      imps << wizard->GetExtractImpsFrame()->cbExtractImps->itemText(i);
    // Two rows per statement: the three rows make two multi-row statements.
    wizard->GetOptionsFrame()->SetRecordsPerStatement(2);
    wizard->GetCreateTableCheck()->setChecked(true);
    wizard->GetOutputFrame()->SetSaveToFile(true);
    wizard->GetOutputFrame()->SetFileName(file);
    wizard->GetOutputFrame()->SetEncodingIndex(int(teUTF8));
    DumpPicture(wizard, "dump-3-options");
    // Set before the command starts, because the progress form is created while it runs and waits
    // for its Close button; the command would not return otherwise.
    wizard->OnProgressFormCreated = [](TfmOperationProgress* progress) {
      CloseProgressWhenDone(progress, "dump-4-progress");
    };
    wizard->GetReadyAction()->trigger();
  });
  editor->aGetDump->trigger();
  ASSERT_TRUE(shown);
  EXPECT_EQ(imps, QStringList({"Native (PostgreSQL)", "MySQL", "SQL Server", "Oracle", "Firebird", "SQLite"}));
  EXPECT_EQ(Result(editor)->GetDataSet()->RecNo(), 2) << "the grid keeps its row";
  QFile read(file);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly)) << file.toStdString();
  const QString script = QString::fromUtf8(read.readAll());
  EXPECT_TRUE(script.startsWith(QStringLiteral("CREATE TABLE"))) << script.left(200).toStdString();
  EXPECT_EQ(script.count(QStringLiteral("INSERT INTO t (")), 2) << script.toStdString();

  TEmptyDatabase empty;
  const QString error = empty.Run(file);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << script.toStdString();
  // The CREATE TABLE in the script has to give the same columns, order and types as the source,
  // not merely types that can hold the values.
  EXPECT_EQ(ColumnsOf(empty.Name, QStringLiteral("t")), ColumnsOf(PgTestDatabase(), QStringLiteral("a11_ed.t")));
  const QString rows = RowsOf(PgTestDatabase(), QStringLiteral("a11_ed.t"));
  // Checks the source first: three lines for three rows. Otherwise two failed reads would both be
  // empty and count as equal.
  EXPECT_EQ(rows.count(u'\n'), 3);
  EXPECT_EQ(RowsOf(empty.Name, QStringLiteral("t")), rows);
}

// A table whose name holds a dot and capitals is dumped under that one name, with the native
// dialect and with another server's: the script runs back into an empty database.
TEST_F(PgEditorDataCommandsOnServer, GetSQLDumpOfATableNamedWithADotNamesThatTable) {
  // The dot is part of the name and must not be read as a separator between schema and table. The
  // column "order" is a reserved word, so it needs quotes as well.
  Exec(
      QStringLiteral("CREATE TABLE a11_ed.\"Order.x\" (id integer PRIMARY KEY, \"order\" text);"
                     "INSERT INTO a11_ed.\"Order.x\" VALUES (1, 'one'), (2, 'it''s')"));
  RegisterGetDumpWindow();
  auto unregister = qScopeGuard([] { UnregisterGetDumpWindow(); });
  auto* editor = EditRows("Order.x");
  ASSERT_NE(editor, nullptr);
  QTemporaryDir dir;
  for (const char* dialect : {"Native (PostgreSQL)", "SQLite"}) {
    SCOPED_TRACE(dialect);
    // The first six letters are enough for two different file names, "Native.sql" and
    // "SQLite.sql", and keep the brackets and blanks of the caption out of them.
    const QString file = dir.filePath(QStringLiteral("%1.sql").arg(QLatin1String(dialect).left(6)));
    bool shown = false;
    WhenModal<TfmGetDump>([&](TfmGetDump* wizard) {
      shown = true;
      GoToLastPage(wizard);
      QComboBox* imps = wizard->GetExtractImpsFrame()->cbExtractImps;
      imps->setCurrentIndex(imps->findText(QLatin1String(dialect)));
      ASSERT_EQ(imps->currentText(), QLatin1String(dialect));
      // Without multi-row statements each row has an INSERT of its own, so the two rows are
      // counted as two statements below.
      wizard->GetOptionsFrame()->SetUseMultiInsert(false);
      wizard->GetCreateTableCheck()->setChecked(true);
      wizard->GetOutputFrame()->SetSaveToFile(true);
      wizard->GetOutputFrame()->SetFileName(file);
      wizard->GetOutputFrame()->SetEncodingIndex(int(teUTF8));
      wizard->OnProgressFormCreated = [](TfmOperationProgress* progress) {
        CloseProgressWhenDone(progress, nullptr);
      };
      wizard->GetReadyAction()->trigger();
    });
    editor->aGetDump->trigger();
    ASSERT_TRUE(shown);
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly)) << file.toStdString();
    const QString script = QString::fromUtf8(read.readAll());
    EXPECT_EQ(script.count(QStringLiteral("INSERT INTO \"Order.x\" (")), 2) << script.toStdString();
    if (QLatin1String(dialect).startsWith(u"Native")) {
      // Created anew and dropped at the end of this block. Only the native script can be run by
      // psql; for the other dialect the check of the table's name in the text stands alone.
      TEmptyDatabase empty;
      const QString error = empty.Run(file);
      ASSERT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << script.toStdString();
      EXPECT_EQ(RowsOf(empty.Name, QStringLiteral("\"Order.x\"")),
                RowsOf(PgTestDatabase(), QStringLiteral("a11_ed.\"Order.x\"")));
    }
  }
}

TEST_F(PgEditorDataCommandsOnServer, GetSQLDumpToTheScriptEditorOpensTheScriptModified) {
  Exec(QStringLiteral("INSERT INTO a11_ed.t VALUES (1, 'one'), (2, 'it''s')"));
  RegisterGetDumpWindow();
  RegisterSQLScriptWindow();
  auto unregister = qScopeGuard([] {
    UnregisterWindow(QStringLiteral("TfmSQLScript"));
    UnregisterGetDumpWindow();
  });
  auto* editor = EditRows("t");
  ASSERT_NE(editor, nullptr);
  bool shown = false;
  WhenModal<TfmGetDump>([&](TfmGetDump* wizard) {
    shown = true;
    GoToLastPage(wizard);
    // Single-row statements with the native dialect; the script editor is the default output.
    wizard->GetOptionsFrame()->SetUseMultiInsert(false);
    EXPECT_FALSE(wizard->GetOutputFrame()->SaveToFile());
    wizard->GetReadyAction()->trigger();
  });
  editor->aGetDump->trigger();
  ASSERT_TRUE(shown);
  TfmSQLScript* window = nullptr;
  // The command does not hand the new window back, so it is searched for among all widgets of the
  // application.
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* script = qobject_cast<TfmSQLScript*>(widget)) window = script;
  ASSERT_NE(window, nullptr);
  Others << window;
  EXPECT_TRUE(window->IsModified());
  QStringList lines =
      window->GetEditFrame()->GetEditorText().split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
  // The script first sets the session's money format, so amounts reload as they were written.
  ASSERT_FALSE(lines.isEmpty());
  // Takes the line out of the list while checking it, so that the rest can be compared as a whole.
  // Its value depends on the server and is left open.
  EXPECT_TRUE(lines.takeFirst().startsWith(QLatin1String("SET lc_monetary = '")));
  EXPECT_EQ(lines, QStringList({"BEGIN TRANSACTION;", "INSERT INTO t (id, \"name\") VALUES (1, 'one');",
                                "INSERT INTO t (id, \"name\") VALUES (2, 'it''s');", "COMMIT;"}));
}

namespace {
// The wizard over a forward-only dataset of the query, as the form manager makes it.
std::unique_ptr<TfmGetDump> DumpWizard(TPgDatabase* database, TOwned<TEngDataset>& rows, const QString& sql,
                                       const QString& tableName, ISQLDumpContextPtr context = nullptr) {
  rows = database->GetHost()->GetConnection()->CreateDataset();
  rows->SetSQL(sql);
  // Set before Open, because the way of reading is decided there. Such a dataset can be read once
  // from front to back, so the wizard has to manage without going back or counting first.
  rows->SetUniDirectional(true);
  rows->Open();
  rows->CheckError();
  // The wizard works on the native dataset that rows still owns. The caller therefore declares
  // rows before the wizard, so that the wizard is destroyed first.
  return CreateForm<TfmGetDump>(nullptr, 0, QString(), 500, 500, std::move(context), rows->GetNativeDataset(),
                                database, tableName, nullptr);
}

// The columns of a catalog table, as a data window hands them to the wizard.
class TTableDumpContext : public ISQLDumpContext {
 public:
  explicit TTableDumpContext(TMetaTable* table) : FTable(table) {}
  void GetSourceFields(std::vector<TMetaObject*>& fields) override {
    for (int i = 0; i < FTable->GetFields()->GetCount(); ++i)
      fields.push_back(dynamic_cast<TMetaObject*>(FTable->GetFields()->GetItem(i)));
  }

 private:
  TMetaTable* FTable;
};
}  // namespace

TEST_F(PgEditorDataCommandsOnServer, GetSQLDumpStreamsEveryRowWithACommitEveryThousand) {
  constexpr int kRows = 25000;
  // n * 0.01 is an exact number with two decimals, so the last row reads 250.00 and not a rounded
  // approximation.
  Exec(QStringLiteral("CREATE TABLE a11_ed.big AS SELECT n AS id, 'row ' || n AS name, n * 0.01 AS amount "
                      "FROM generate_series(1, %1) AS g(n)")
           .arg(kRows));
  TOwned<TEngDataset> rows;
  auto wizard = DumpWizard(Database.get(), rows, QStringLiteral("SELECT * FROM a11_ed.big ORDER BY id"),
                           QStringLiteral("big"));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("big.sql"));
  GoToLastPage(wizard.get());
  // One row per statement makes statements and rows the same number, so the commits can be counted
  // from the rows.
  wizard->GetOptionsFrame()->SetUseMultiInsert(false);
  // A commit interval of 0 commits every 1000 statements.
  wizard->GetOptionsFrame()->SetCommitAfter(0);
  wizard->GetOutputFrame()->SetSaveToFile(true);
  wizard->GetOutputFrame()->SetFileName(file);
  wizard->OnProgressFormCreated = [](TfmOperationProgress* progress) { CloseProgressWhenDone(progress); };
  TfmGetDump* raw = wizard.get();
  raw->GetReadyAction()->trigger();
  EXPECT_TRUE(raw->WasFinished());
  EXPECT_FALSE(raw->WasAborted());
  // No total was announced: the count stands alone.
  EXPECT_EQ(raw->GetProgressFrame()->GetRecordsLabel()->text(), QString::number(kRows));
  QFile read(file);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  const QString script = QString::fromUtf8(read.readAll());
  EXPECT_EQ(script.count(QStringLiteral("INSERT INTO big (")), kRows);
  // 25000 rows with a commit every 1000 give 25 commits. The last of them falls on the last row,
  // so it is also the closing COMMIT of the script.
  EXPECT_EQ(script.count(QStringLiteral("\r\nCOMMIT;\r\n")), kRows / 1000);
  EXPECT_TRUE(script.endsWith(QStringLiteral("VALUES (25000, 'row 25000', 250.00);\r\nCOMMIT;\r\n")))
      << script.right(200).toStdString();

  TEmptyDatabase empty;
  // The script holds only rows here, so the table is made by hand before it runs.
  Psql(empty.Name, {QStringLiteral("-c"), QStringLiteral("CREATE TABLE big (id integer, name text, amount numeric)")});
  const QString error = empty.Run(file);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_EQ(RowsOf(empty.Name, QStringLiteral("big")), RowsOf(PgTestDatabase(), QStringLiteral("a11_ed.big")));
}

TEST_F(PgEditorDataCommandsOnServer, AStoppedOrFailedGetSQLDumpLeavesNoFileAndKeepsAnOldOne) {
  Exec(QStringLiteral("CREATE TABLE a11_ed.big AS SELECT n AS id FROM generate_series(1, 3000) AS g(n)"));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("big.sql"));
  {
    // Stopped after 100 rows: no file appears.
    TOwned<TEngDataset> rows;
    auto wizard = DumpWizard(Database.get(), rows, QStringLiteral("SELECT * FROM a11_ed.big ORDER BY id"),
                             QStringLiteral("big"));
    wizard->GetOutputFrame()->SetSaveToFile(true);
    wizard->GetOutputFrame()->SetFileName(file);
    TfmGetDump* raw = wizard.get();
    // Cancels from within the run, at row 100 of 3000, so the stop surely comes while rows are
    // still being written.
    raw->SetOnProgress([raw](QObject*, int position, TPropertySuite*) {
      if (position == 100) raw->Cancel();
    });
    // Execute is called directly and not through the Ready command, so no progress form has to be
    // closed.
    raw->Execute();
    EXPECT_TRUE(raw->WasAborted());
    EXPECT_EQ(raw->GetProgressFrame()->GetProgressCaption(), QStringLiteral("Aborted"));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "nothing is left beside it either";
  }
  {
    // A dump that fails while the rows stream (the server's error at row 2000) leaves the earlier
    // file as it was.
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("-- the earlier dump\r\n");
    old.close();
    TOwned<TEngDataset> rows;
    auto wizard = DumpWizard(Database.get(), rows,
                             QStringLiteral("SELECT n AS id, 10 / (2000 - n) AS q FROM generate_series(1, 3000) AS g(n)"),
                             QStringLiteral("x"));
    wizard->GetOutputFrame()->SetSaveToFile(true);
    wizard->GetOutputFrame()->SetFileName(file);
    wizard->SelectAllFields();
    int written = 0;
    wizard->SetOnProgress([&written](QObject*, int position, TPropertySuite*) { written = position; });
    // The error leaves Execute as an exception, so the caller learns of it. The old file being
    // unchanged afterwards means that the new rows cannot have gone straight into it.
    EXPECT_THROW(wizard->Execute(), Exception);
    EXPECT_GT(written, 0) << "the error came while the rows were written";
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("-- the earlier dump\r\n"));
  }
}

// A generated column takes no value: the dump leaves it out unless the user picks it, so that the
// script reloads into the table it came from (or one made by that table's script).
TEST_F(PgEditorDataCommandsOnServer, GetSQLDumpLeavesGeneratedColumnsOutAndReloads) {
  // "doubled" is computed by the server, which refuses an INSERT that gives it a value. The second
  // row has a null amount, so its computed value is null too.
  Exec(
      QStringLiteral("CREATE TABLE a11_ed.gen (id integer PRIMARY KEY, amount numeric(6,2), "
                     "doubled numeric GENERATED ALWAYS AS (amount * 2) STORED, note text);"
                     "INSERT INTO a11_ed.gen (id, amount, note) VALUES (1, 1.25, 'a;b'), (2, NULL, NULL);"));
  Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  auto* table = dynamic_cast<TPgTable*>(Schema->FindMetaChild(QStringLiteral("gen"), TMetaTable::ClassRef()));
  ASSERT_NE(table, nullptr);
  table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  TOwned<TEngDataset> rows;
  auto wizard = DumpWizard(Database.get(), rows, QStringLiteral("SELECT * FROM a11_ed.gen ORDER BY id"),
                           QStringLiteral("gen"), std::make_shared<TTableDumpContext>(table));
  TfmGetDump* raw = wizard.get();
  // All four columns are listed; the generated one is just not selected, so the user can still
  // pick it.
  ASSERT_EQ(raw->GetFieldDefCount(), 4);
  EXPECT_TRUE(raw->IsFieldDefSelected(raw->FindFieldDef(QStringLiteral("amount"))));
  EXPECT_FALSE(raw->IsFieldDefSelected(raw->FindFieldDef(QStringLiteral("doubled"))));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("gen.sql"));
  GoToLastPage(raw);
  raw->GetCreateTableCheck()->setChecked(false);
  raw->GetOutputFrame()->SetSaveToFile(true);
  raw->GetOutputFrame()->SetFileName(file);
  raw->OnProgressFormCreated = [](TfmOperationProgress* progress) { CloseProgressWhenDone(progress); };
  raw->GetReadyAction()->trigger();
  ASSERT_TRUE(raw->WasFinished());
  QFile read(file);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  const QString script = QString::fromUtf8(read.readAll());
  // The computed column is included, so the server has to arrive at the same values after the
  // reload. concat_ws leaves nulls out, which makes the text "1|1.25|2.50|a;b,2".
  const QString before =
      Value(QStringLiteral("SELECT string_agg(concat_ws('|', id, amount, doubled, note), ',' "
                           "ORDER BY id) FROM a11_ed.gen"));
  Exec(QStringLiteral("DELETE FROM a11_ed.gen;"));
  // The script names the table without a schema, so the search path has to lead to a11_ed first.
  // Resetting it afterwards keeps the setting from affecting later statements of the session.
  ASSERT_NO_THROW(Exec(QStringLiteral("SET search_path TO a11_ed, public;\n") + script))
      << script.toStdString();
  Exec(QStringLiteral("RESET search_path;"));
  EXPECT_EQ(
      Value(QStringLiteral("SELECT string_agg(concat_ws('|', id, amount, doubled, note), ',' ORDER BY id) "
                           "FROM a11_ed.gen")),
      before);
}

TEST_F(PgEditorDataCommandsOnServer, GetSQLDumpPagesFollowTheirRules) {
  Exec(QStringLiteral("CREATE TABLE a11_ed.src (id integer, \"Name\" text, \"odd \"\"col\" numeric(4,1))"));
  Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  auto* table = dynamic_cast<TPgTable*>(Schema->FindMetaChild(QStringLiteral("src"), TMetaTable::ClassRef()));
  ASSERT_NE(table, nullptr);
  table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  TOwned<TEngDataset> rows;
  // The table name is left blank on purpose, so that Next starts out disabled on the page with the
  // fields.
  auto wizard = DumpWizard(Database.get(), rows, QStringLiteral("SELECT * FROM a11_ed.src"), QString(),
                           std::make_shared<TTableDumpContext>(table));
  TfmGetDump* raw = wizard.get();
  raw->GoNext();
  ASSERT_EQ(raw->GetFieldDefCount(), 3);
  EXPECT_EQ(raw->GetFieldDef(0)->GetImageIndex(), table->GetFields()->GetItem(0)->GetImageIndex());
  // A blank table name, or no column, keeps Next disabled.
  EXPECT_FALSE(raw->GetNextAction()->isEnabled());
  raw->GetTableNameEdit()->setText(QStringLiteral("Copy"));
  EXPECT_TRUE(raw->GetNextAction()->isEnabled());
  raw->ClearFieldSelection();
  EXPECT_FALSE(raw->GetNextAction()->isEnabled());
  raw->SelectAllFields();
  raw->GetTableNameEdit()->setText(QStringLiteral("  "));
  EXPECT_FALSE(raw->GetNextAction()->isEnabled());
  raw->GetTableNameEdit()->setText(QStringLiteral("Copy"));
  // Two of the three columns remain, which is enough for Next. The column switched off here is
  // missing from the CREATE TABLE checked below.
  raw->SetFieldDefSelected(raw->GetFieldDef(0), false);
  EXPECT_TRUE(raw->GetNextAction()->isEnabled());
  // The target names and the order are the user's.
  raw->GetFieldDef(1)->SetTargetName(QStringLiteral("label"));
  // The command moves the focused definition, so the third one is located first. It then stands
  // between id and the column renamed to "label".
  raw->GetController()->LocateObject(raw->GetFieldDef(2));
  raw->GetMoveUpAction()->trigger();
  EXPECT_EQ(raw->GetFieldDef(0)->GetSourceName(), QStringLiteral("id"));
  EXPECT_EQ(raw->GetFieldDef(1)->GetSourceName(), QStringLiteral("odd \"col"));
  // The selection belongs to the definition and not to its position: the moved column is still
  // selected and id is still not.
  EXPECT_TRUE(raw->IsFieldDefSelected(raw->GetFieldDef(1)));
  EXPECT_FALSE(raw->IsFieldDefSelected(raw->GetFieldDef(0)));
  raw->GoNext();
  ASSERT_TRUE(raw->IsFinishPageActive());
  EXPECT_TRUE(raw->GetReadyAction()->isEnabled());
  raw->GetOutputFrame()->SetSaveToFile(true);
  raw->GetOutputFrame()->SetFileName(QString());
  EXPECT_FALSE(raw->GetReadyAction()->isEnabled()) << "a file dump needs a file name";
  raw->GetOutputFrame()->SetSaveToFile(false);
  EXPECT_TRUE(raw->GetCreateTableCheck()->isEnabled());
  EXPECT_EQ(raw->QuoteTableName(QStringLiteral("Copy")), QStringLiteral("\"Copy\""));
  // Follows from the steps above: id was deselected, the moved column comes first with its inner
  // quote doubled, and the renamed one appears as label, without quotes because it is plain lower
  // case.
  EXPECT_EQ(raw->GetCreateTableText().simplified(),
            QStringLiteral("CREATE TABLE \"Copy\" ( \"odd \"\"col\" numeric(4,1), label text );"))
      << raw->GetCreateTableText().toStdString();
  // Another dialect: no CREATE TABLE, its own quotes.
  raw->GetExtractImpsFrame()->Select(1);
  EXPECT_FALSE(raw->GetCreateTableCheck()->isEnabled());
  EXPECT_EQ(raw->QuoteTableName(QStringLiteral("Copy")), QStringLiteral("`Copy`"));
  EXPECT_EQ(raw->QuoteColumnName(QStringLiteral("a.b`c")), QStringLiteral("`a.b``c`"));

  // A server without multi-row INSERTs gets the single-row options only.
  std::unique_ptr<TfrmDataExtractOptions> single(CreateFrame<TfrmDataExtractOptions>(nullptr, false));
  // The frame was created without support for several rows per statement, so this request has to
  // be ignored rather than stored.
  single->SetUseMultiInsert(true);
  EXPECT_FALSE(single->IsMultiInsert());
  EXPECT_TRUE(single->rbUseMultiInsert->isHidden());
  EXPECT_TRUE(single->seCommitAfter->isEnabled());
  EXPECT_FALSE(single->seRecordCountPerStatement->isEnabled());

  // The file starts as the dump folder joined with the table name; an absolute name is kept, and a
  // name typed later changes no file name.
  for (const auto& [name, expected] : {std::pair<QString, QString>{"sales", "/srv/dumps/sales.sql"},
                                       {"/data/x", "/data/x.sql"}}) {
    auto named = CreateForm<TfmGetDump>(nullptr, 0, QStringLiteral("/srv/dumps"), 500, 500, nullptr,
                                        rows->GetNativeDataset(), Database.get(), name, nullptr);
    EXPECT_EQ(named->GetOutputFrame()->GetFileName(), expected);
    named->GetTableNameEdit()->setText(QStringLiteral("other"));
    EXPECT_EQ(named->GetOutputFrame()->GetFileName(), expected);
  }
}
