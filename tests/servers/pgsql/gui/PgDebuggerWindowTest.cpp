// The PL/pgSQL debugger window, offscreen, on the loopback test server: the database "<test>_pldbg"
// holds the debugger's extension, the executable's own database does not. Pictures of the window
// go to /tmp/pg10/.

#include "DBACoreFormManager.h"
#include "DBAPgSQLHost.h"
#include "DBAWindowRegistry.h"
#include "DebugStartable.h"
#include "PgDebugger.h"
#include "PgMetaSupport.h"
#include "PgObjectPropertiesFactory.h"
#include "PgRoutines.h"
#include "PromptService.h"
#include "RealConnections.h"
#include "TestDatabases.h"
#include "fruEdit.h"
#include "fuDBCompileObject.h"
#include "fuPgDebugger.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void Picture(QWidget* window, const QString& name) {
  QCoreApplication::processEvents();
  QDir().mkpath(QStringLiteral("/tmp/pg10"));
  EXPECT_TRUE(window->grab().toImage().save(QStringLiteral("/tmp/pg10/%1.png").arg(name)));
}

class PgDebuggerWindowTest : public ::testing::Test {
 protected:
  // Connects to the database, makes the schema with a function anew and loads the function.
  TPgFunction* Open(const QString& database) {
    RegisterPgFrames();
    Database = MakeOwned<TPgDatabase>();
    SetPostgreSQLTestOptions(Database->GetHost()->GetConnectionOptions());
    Database->GetHost()->GetConnectionOptions()->SetDatabase(database);
    Database->AssignServerName(database);
    Database->Connect();
    Database->GetHost()->ExecBatchText(QStringLiteral(R"(
DROP SCHEMA IF EXISTS pg10gui CASCADE;
CREATE SCHEMA pg10gui;
CREATE FUNCTION pg10gui.calc(a integer) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  total integer := 0;
  i integer;
BEGIN
  FOR i IN 1..a LOOP
    total := total + i;
  END LOOP;
  RETURN total * 10;
END $$;)"),
                                       false);
    Database->GetNameSpaces()->Refresh(rfRows, TMetadataFilter());
    Schema = dynamic_cast<TPgNameSpace*>(Database->GetNameSpaces()->FindObject(QStringLiteral("pg10gui")));
    if (!Schema || !Schema->GetFunctions()) return nullptr;
    Schema->GetFunctions()->Refresh(rfRows | rfChildren, TMetadataFilter());
    return dynamic_cast<TPgFunction*>(Schema->GetFunctions()->FindObject(QStringLiteral("calc")));
  }
  // The window the form manager opens for the function, as the routine editor's Debug command
  // asks it to.
  TfmPgDebugger* OpenWindow(TPgFunction* function) {
    TDBAFormManager manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()), nullptr,
                            [] { return std::make_unique<TDBAPgObjectPropertiesFactory>(); });
    manager.StartDebugger(function);
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<TfmPgDebugger*>(widget)) Window = window;
    return Window;
  }
  // The window of the function in the database that holds the debugger's extension.
  TfmPgDebugger* OpenDebugWindow() {
    TPgFunction* function = Open(qEnvironmentVariable("DB2PCP_TEST_PG_DATABASE") + QStringLiteral("_pldbg"));
    return function ? OpenWindow(function) : nullptr;
  }
  void TearDown() override {
    delete Window.data();
    if (!Database) return;
    Database->GetHost()->ExecBatchText(QStringLiteral("DROP SCHEMA IF EXISTS pg10gui CASCADE;"), false);
    Database->Disconnect();
  }
  int CurrentLine() { return Window->GetDebugger()->IsReady() ? Window->GetDebugger()->GetLine() : -1; }
  QString VariableCell(const QString& name) {
    QTableWidget* grid = Window->GetVariablesGrid();
    for (int row = 0; row < grid->rowCount(); ++row)
      if (grid->item(row, 0) && grid->item(row, 0)->text() == name) return grid->item(row, 2)->text();
    return QString();
  }

  TPgKindScope Kind;
  TOwned<TPgDatabase> Database;
  TPgNameSpace* Schema = nullptr;
  QPointer<TfmPgDebugger> Window;
};

// A user sets a breakpoint, starts, steps, changes a variable in the grid, watches an expression,
// continues to the breakpoint and to the end; the function's result shows the change.
TEST_F(PgDebuggerWindowTest, DebugsAFunctionFromTheWindow) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  TPgFunction* function = Open(qEnvironmentVariable("DB2PCP_TEST_PG_DATABASE") + QStringLiteral("_pldbg"));
  ASSERT_NE(function, nullptr);
  // The routine editor's Debug command is offered.
  EXPECT_TRUE(CanStartDebugger(function, GetClassManager()));
  ASSERT_NE(OpenWindow(function), nullptr);
  Window->resize(900, 640);
  EXPECT_TRUE(Window->GetStartAction()->isEnabled());
  EXPECT_FALSE(Window->GetStepOverAction()->isEnabled());
  EXPECT_TRUE(Window->GetStatementEdit()->text().contains(QLatin1String("calc(")));
  // Line 1 is the empty rest of the line that opens the body.
  ASSERT_EQ(Window->GetSourceList()->count(), 10);
  Window->GetStatementEdit()->setText(QStringLiteral("SELECT pg10gui.calc(3)"));
  Window->ToggleBreakpoint(9);
  EXPECT_TRUE(Window->GetSourceList()->item(8)->text().startsWith(QStringLiteral("\u25CF")));

  // The first stop is the first statement (the FOR loop).
  Window->GetStartAction()->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentLine() == 6; }, 15000));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return VariableCell(QStringLiteral("total")) == QLatin1String("0"); }, 15000));
  EXPECT_TRUE(Window->GetStepOverAction()->isEnabled());
  EXPECT_FALSE(Window->GetStartAction()->isEnabled());
  EXPECT_NE(Window->GetSourceList()->item(5)->background(), QBrush());
  Picture(Window, QStringLiteral("debugger-paused"));

  Window->GetStepOverAction()->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentLine() == 7; }, 15000));
  Window->GetStepOverAction()->trigger();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return VariableCell(QStringLiteral("total")) == QLatin1String("1"); }, 15000));

  // Typing a value into the grid assigns it; the declared i, hidden by the loop's, takes none.
  QTableWidget* grid = Window->GetVariablesGrid();
  std::vector<bool> editable;
  for (int row = 0; row < grid->rowCount(); ++row)
    if (grid->item(row, 0)->text() == QLatin1String("i"))
      editable.push_back(grid->item(row, 2)->flags().testFlag(Qt::ItemIsEditable));
  EXPECT_EQ(editable, (std::vector<bool>{false, true}));
  for (int row = 0; row < grid->rowCount(); ++row)
    if (grid->item(row, 0)->text() == QLatin1String("total"))
      grid->item(row, 2)->setText(QStringLiteral("100"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return VariableCell(QStringLiteral("total")) == QLatin1String("100"); }, 15000));

  Window->GetWatchEdit()->setText(QStringLiteral("total * 2"));
  QTest::keyClick(Window->GetWatchEdit(), Qt::Key_Return);
  // The loop's i hides the declared one (NULL), as in the function.
  Window->AddWatch(QStringLiteral("i"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QTableWidget* watches = Window->GetWatchesGrid();
        return watches->rowCount() == 2 && watches->item(0, 1)->text() == QLatin1String("200") &&
               watches->item(1, 1)->text() == QLatin1String("2");
      },
      15000));
  EXPECT_GE(Window->GetBreakpointsList()->count(), 1);
  Picture(Window, QStringLiteral("debugger-watch"));

  Window->GetContinueAction()->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentLine() == 9; }, 15000));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return VariableCell(QStringLiteral("total")) == QLatin1String("105"); }, 15000));
  Window->GetContinueAction()->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Window->GetDebugger()->GetActive(); }, 15000));
  // The end's notification arrives after the last stop's.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Window->GetStatusLabel()->text() == QLatin1String("The function has finished."); }, 5000))
      << Window->GetStatusLabel()->text().toStdString();
  EXPECT_TRUE(Window->GetStartAction()->isEnabled());
  EXPECT_EQ(Window->GetStackList()->count(), 0);
  EXPECT_EQ(Window->GetVariablesGrid()->rowCount(), 0);
  Picture(Window, QStringLiteral("debugger-ended"));
}

// The function replaced on the server after the window opened: the start shows the source the
// server runs, so the marked line is the statement the function stands at.
TEST_F(PgDebuggerWindowTest, StartShowsTheSourceTheServerRuns) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  ASSERT_NE(OpenDebugWindow(), nullptr);
  ASSERT_EQ(Window->GetSourceList()->count(), 10);
  Database->GetHost()->ExecBatchText(QStringLiteral(R"(
CREATE OR REPLACE FUNCTION pg10gui.calc(a integer) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  note text := 'edited';
BEGIN
  note := note || '!';
  RETURN a;
END $$;)"),
                                     false);
  Window->GetStatementEdit()->setText(QStringLiteral("SELECT pg10gui.calc(3)"));
  Window->Start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentLine() == 5; }, 15000));
  EXPECT_EQ(Window->GetSourceList()->count(), 7);
  EXPECT_TRUE(Window->GetSourceList()->item(4)->text().endsWith(QLatin1String("note := note || '!';")))
      << Window->GetSourceList()->item(4)->text().toStdString();
  Window->GetDebugger()->Deactivate();
}

// A statement that never calls the debugged function (another overload, a typing slip) runs to
// its end without a stop: the window says the function was not reached, not that it finished.
TEST_F(PgDebuggerWindowTest, SaysWhenTheStatementNeverReachedTheFunction) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  ASSERT_NE(OpenDebugWindow(), nullptr);
  Window->GetStatementEdit()->setText(QStringLiteral("SELECT 1"));
  Window->Start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Window->GetDebugger()->GetActive(); }, 15000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window->GetStartAction()->isEnabled(); }, 5000));
  QCoreApplication::processEvents();
  EXPECT_EQ(Window->GetStatusLabel()->text(),
            QStringLiteral("The statement ended without calling the function: nothing was debugged."));
}

// A long text value edited in the variables grid is assigned whole: the cell's editor takes the
// value as it is, line breaks and all, not cut at a line edit's default length.
TEST_F(PgDebuggerWindowTest, EditingALongValueKeepsItWhole) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  ASSERT_NE(OpenDebugWindow(), nullptr);
  Database->GetHost()->ExecBatchText(QStringLiteral(R"(
CREATE OR REPLACE FUNCTION pg10gui.calc(a integer) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  t text := repeat('x', 40000) || E'\nend';
BEGIN
  RETURN length(t);
END $$;)"),
                                     false);
  Window->resize(900, 640);
  Window->show();
  Window->GetStatementEdit()->setText(QStringLiteral("SELECT pg10gui.calc(1)"));
  Window->Start();
  const QString value = QString(40000, QLatin1Char('x')) + QStringLiteral("\nend");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return CurrentLine() == 5 && VariableCell(QStringLiteral("t")) == value; }, 15000));
  QTableWidget* grid = Window->GetVariablesGrid();
  QTableWidgetItem* cell = nullptr;
  for (int row = 0; row < grid->rowCount(); ++row)
    if (grid->item(row, 0)->text() == QLatin1String("t")) cell = grid->item(row, 2);
  ASSERT_NE(cell, nullptr);
  grid->setFocus();
  grid->editItem(cell);
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text().size(), value.size());
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClicks(editor, QStringLiteral("!"));
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const TLocalVariable& variable : Window->GetDebugger()->GetLocalVariables())
          if (variable.Name == QLatin1String("t")) return variable.Value != value;
        return false;
      },
      15000));
  for (const TLocalVariable& variable : Window->GetDebugger()->GetLocalVariables())
    if (variable.Name == QLatin1String("t")) {
      EXPECT_EQ(variable.Value, value + QLatin1Char('!'));
    }
  Window->GetDebugger()->Deactivate();
}

// Closing the window while the function is paused aborts it: no session is left waiting.
TEST_F(PgDebuggerWindowTest, ClosingWhilePausedEndsTheSession) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  ASSERT_NE(OpenDebugWindow(), nullptr);
  Window->GetStatementEdit()->setText(QStringLiteral("SELECT pg10gui.calc(3)"));
  Window->Start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentLine() == 6; }, 15000));
  Window->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window.isNull(); }, 15000));
  QString running;
  Database->GetHost()->GetSingleValue(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE query = "
                                                     "'SELECT pg10gui.calc(3)' AND state = 'active'"),
                                      running);
  EXPECT_EQ(running, QStringLiteral("0"));
}

// A database without the debugger's extension: the window explains what to install and offers no
// Start.
TEST_F(PgDebuggerWindowTest, SaysTheExtensionIsMissing) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  TPgFunction* function = Open(PgTestDatabase());
  ASSERT_NE(function, nullptr);
  EXPECT_FALSE(CanStartDebugger(function, GetClassManager()));
  ASSERT_NE(OpenWindow(function), nullptr);
  Window->resize(900, 640);
  Window->show();
  QLabel* message = nullptr;
  for (QLabel* label : Window->findChildren<QLabel*>())
    if (label->text().contains(QLatin1String("pldbgapi"))) message = label;
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->isVisible());
  EXPECT_FALSE(Window->GetStartAction()->isEnabled());
  Window->Start();
  EXPECT_FALSE(Window->GetDebugger()->GetActive());
  Picture(Window, QStringLiteral("debugger-missing"));
}

// The routine editor's Debug under a form manager with the framework's own properties factory, as
// the program makes it: the PostgreSQL debugger's factory names the window, which opens on the
// function. An object the registered window does not serve, or a window nobody registered, is told.
TEST_F(PgDebuggerWindowTest, TheRoutineEditorsDebugOpensTheWindow) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  TPgFunction* function = Open(qEnvironmentVariable("DB2PCP_TEST_PG_DATABASE") + QStringLiteral("_pldbg"));
  ASSERT_NE(function, nullptr);
  RegisterSQLEditFrames();
  TDBAFormManager manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  manager.EditObject(function, false);
  QPointer<TfmDBObject> editor = manager.FindObjectEditor(function);
  auto* routine = qobject_cast<TfmDBCompileObject*>(editor.data());
  ASSERT_NE(routine, nullptr);
  const auto closeEditor = qScopeGuard([&] {
    if (!editor) return;
    editor->SetClosing(true);
    delete editor.data();
  });
  routine->UpdateObjectActions();
  ASSERT_TRUE(routine->aDebug->isEnabled());
  routine->aDebug->trigger();
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<TfmPgDebugger*>(widget)) Window = window;
  ASSERT_NE(Window, nullptr);
  EXPECT_EQ(Window->GetSourceList()->count(), 10);
  Window->resize(900, 640);
  Picture(Window, QStringLiteral("debugger-from-editor"));

  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  manager.StartDebugger(Schema);
  UnregisterWindow(QStringLiteral("TPgDebuggerFactory"));
  manager.StartDebugger(function);
  RegisterPgDebuggerWindow();
  ASSERT_EQ(prompts.Asked().size(), 2);
  for (const TAskedPrompt& asked : prompts.Asked())
    EXPECT_EQ(asked.Dialog.GetContent(), "Debugger is not available.");
}

}  // namespace
