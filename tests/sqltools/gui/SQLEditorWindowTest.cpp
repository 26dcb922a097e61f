// The SQL editor window offscreen on a real SQLite file and a scratch schema of the PostgreSQL test
// server: the whole query or only the selection runs, with the result below and the row count in
// its messages; queries kept from one window to the next (long ones in files); the last query
// deleted leaves an empty one; closing asks about every tab's open transaction. On the MariaDB test
// database: the status bar names the database a USE in the editor chose.

#include "DBAConnectionManager.h"
#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "MyServerFixture.h"
#include "PgScratchSchema.h"
#include "PromptService.h"
#include "SQLEditorWindowOptions.h"
#include "SQLWindowSettings.h"
#include "SQLiteTestSupport.h"
#include "Screenshots.h"
#include "fruEdit.h"
#include "fruOutputMessages.h"
#include "fruSQLEditor.h"
#include "fruSQLResult.h"
#include "fuBase.h"
#include "fuNavChild.h"
#include "fuSQLBuilder.h"
#include "fuSQLEditor.h"
#include "uDataFields.h"
#include "uDataSet.h"
#include "uRegistry.h"

#include <QTimer>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The elapsed time of a status text as "#": it differs from run to run.
QString WithoutSeconds(QString text) {
  return text.replace(QRegularExpression(QStringLiteral("\\(\\d+\\.\\d\\d sec\\)")), QStringLiteral("(# sec)"));
}

QStringList Messages(TfrmSQLResult* result) {
  QStringList list;
  for (int i = 0; i < result->GetMessages()->MessageCount(); ++i)
    list << WithoutSeconds(result->GetMessages()->GetMessageItem(i)->text(0));
  return list;
}

// The settings and the store in folders of the test's own, questions answered from a queue.
class TWindowHarness {
 public:
  TWindowHarness()
      : FConfig(qgetenv("XDG_CONFIG_HOME")), FData(qgetenv("XDG_DATA_HOME")), Prompts(&Answers) {
    qputenv("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", Dir.filePath(QStringLiteral("data")).toUtf8());
    Settings = std::make_unique<TSQLWindowSettingsScope>();
  }
  ~TWindowHarness() {
    Settings.reset();
    qputenv("XDG_CONFIG_HOME", FConfig);
    qputenv("XDG_DATA_HOME", FData);
  }
  std::unique_ptr<TfmSQLEditor> NewWindow(TMetaDatabase* database) {
    auto window = std::make_unique<TfmSQLEditor>();
    window->resize(900, 640);
    window->SetDatabaseObject(database);
    return window;
  }
  QStringList Told() const {
    QStringList texts;
    for (const TAskedPrompt& asked : Answers.Asked()) texts << asked.Dialog.GetContent();
    return texts;
  }

  QTemporaryDir Dir;
  std::unique_ptr<TSQLWindowSettingsScope> Settings;
  TScriptedPromptService Answers;

 private:
  QByteArray FConfig;
  QByteArray FData;
  TPromptServiceScope Prompts;
};

class SQLEditorWindowSQLiteTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    Open(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);\n"
                        "INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three');"));
    Harness = std::make_unique<TWindowHarness>();
  }
  void TearDown() override { Harness.reset(); }
  std::unique_ptr<TWindowHarness> Harness;
};

TEST_F(SQLEditorWindowSQLiteTest, RunsTheQueryOrOnlyTheSelectionWithTheRowCountBelow) {
  auto window = Harness->NewWindow(Database);
  ASSERT_EQ(window->QueryCount(), 1);
  EXPECT_EQ(window->windowTitle(), u"SQL Editor: Query &1");
  const QString script = QStringLiteral("select name from t order by id;\nselect count(*) from t where id > 1;");
  window->SetText(script, false);
  window->show();
  window->Execute();
  TfrmSQLEditor* frame = window->ActiveFrame();
  ASSERT_EQ(frame->ResultCount(), 2);
  EXPECT_EQ(Messages(frame->Results(0)), QStringList({"3 rows fetched (# sec)"}));
  EXPECT_EQ(frame->Results(1)->GetDataSet()->Fields(0)->GetAsString(), u"2");
  QApplication::processEvents();
  window->grab().save(ScreenshotPath("SQLEditorWindow.png"));

  // Only the selected second statement.
  const int start = int(script.indexOf(u"select count")) + 1;  // CR LF indexes: one line break before
  frame->GetEditFrame()->SetSelStart(start);
  frame->GetEditFrame()->SetSelEnd(start + int(QStringLiteral("select count(*) from t where id > 1").size()));
  window->ExecuteSelection();
  ASSERT_EQ(frame->ResultCount(), 1);
  EXPECT_EQ(frame->Results(0)->GetStatement()->GetText(), u"select count(*) from t where id > 1");
  EXPECT_EQ(Messages(frame->Results(0)), QStringList({"1 rows fetched (# sec)"}));
  EXPECT_TRUE(Harness->Told().isEmpty()) << Harness->Told().join(u'\n').toStdString();
}

TEST_F(SQLEditorWindowSQLiteTest, QueriesAreKeptLongOnesInFiles) {
  // 2048 UTF-8 bytes stay in the store; one more goes to a file.
  const QString fits = QStringLiteral("select '") + QString(2048 - 10 - 2, QLatin1Char('x')) + QStringLiteral("ü';");
  ASSERT_EQ(fits.toUtf8().size(), 2048);
  const QString over = QStringLiteral("select '") + QString(2048 - 10 - 1, QLatin1Char('y')) + QStringLiteral("ü';");
  ASSERT_EQ(over.toUtf8().size(), 2049);
  QString folder;
  {
    auto window = Harness->NewWindow(Database);
    window->SetText(fits, false);
    ASSERT_EQ(window->NewQuery(), 1);
    window->SetText(over, false);
    window->SetQueryName(QStringLiteral("Long one"));
    folder = window->QueryFolder();
    window->close();
  }
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("Query0.sql"))));
  {
    TRegistry registry;
    auto window = Harness->NewWindow(Database);
    ASSERT_TRUE(registry.OpenKey(window->WindowKey() + QStringLiteral("\\Queries"), false));
    EXPECT_EQ(registry.ReadString(QStringLiteral("Query &1")), fits);
    EXPECT_EQ(registry.ReadString(QStringLiteral("Long one")),
              QStringLiteral("$$$FILE$$$=") + QDir(folder).filePath(QStringLiteral("Query0.sql")));
    // The next window shows both in the order of the tabs, the last active one active.
    ASSERT_EQ(window->QueryCount(), 2);
    EXPECT_EQ(window->QueryName(0), u"Query &1");
    EXPECT_EQ(window->Frame(0)->GetText(), fits);
    EXPECT_EQ(window->QueryName(1), u"Long one");
    EXPECT_EQ(window->Frame(1)->GetText(), over);
    EXPECT_EQ(window->ActiveFrame(), window->Frame(1));

    // Deleting every query leaves one new empty query.
    window->DeleteQuery(false);
    window->DeleteQuery(false);
    ASSERT_EQ(window->QueryCount(), 1);
    EXPECT_EQ(window->QueryName(0), u"Query &1");
    EXPECT_TRUE(window->Frame(0)->GetText().isEmpty());
  }
}

// The window's layout comes back in the next window: folded navigation groups, the navigation
// bar's width, the result height; all under the GUI settings key, "SQLEditor".
TEST_F(SQLEditorWindowSQLiteTest, TheNextWindowHasTheLayoutOfTheLast) {
  {
    auto window = Harness->NewWindow(Database);
    window->show();
    window->GetNavBar()->FindGroup(QStringLiteral("nbgFile"))->SetExpanded(false);
    window->GetGeneralGroup()->SetExpanded(false);
    window->SetNavBarWidth(230);
    window->ActiveFrame()->OnResultHeightChanged(window->ActiveFrame(), 210);
    ASSERT_TRUE(window->close());
  }
  auto window = Harness->NewWindow(Database);
  window->show();
  EXPECT_FALSE(window->GetNavBar()->FindGroup(QStringLiteral("nbgFile"))->IsExpanded());
  EXPECT_FALSE(window->GetGeneralGroup()->IsExpanded());
  EXPECT_TRUE(window->GetNavBar()->FindGroup(QStringLiteral("nbgTransact"))->IsExpanded());
  EXPECT_EQ(window->GetNavBarWidth(), 230);
  EXPECT_EQ(window->GetResultHeight(), 210);
  EXPECT_EQ(window->GetGeneralGroup()->GetCaption(), u"Query management");
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKeyReadOnly(QStringLiteral("\\") + GetFormManagerOptions().SettingsKey +
                                       QStringLiteral("\\SQLEditor\\Values")));
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("ResultHeight")), 210);
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("SplitterClosed")), 0);
  // Its icon is the SQL editor's.
  EXPECT_EQ(window->GetImageIndex(), 31);
  window->hide();
}

// A desktop restore that brings the content itself keeps the stored queries out; showing the window
// reads them again on the next database change.
TEST_F(SQLEditorWindowSQLiteTest, ARestoreMessageDecidesWhetherStoredQueriesAreRead) {
  {
    auto window = Harness->NewWindow(Database);
    window->SetText(QStringLiteral("select 'kept';"), false);
    window->close();
  }
  auto window = std::make_unique<TfmSQLEditor>();
  TFormMessageEvent restoring(kRestoreWindowMessage, 1, 0);
  QApplication::sendEvent(window.get(), &restoring);
  EXPECT_FALSE(window->GetRestore());
  window->SetDatabaseObject(Database);
  ASSERT_EQ(window->QueryCount(), 1);
  EXPECT_TRUE(window->Frame(0)->GetText().isEmpty());
  TFormMessageEvent normal(kRestoreWindowMessage, 0, 0);
  QApplication::sendEvent(window.get(), &normal);
  EXPECT_TRUE(window->GetRestore());
  EXPECT_EQ(window->ReadStoredQuery(QStringLiteral("Query &1")), u"select 'kept';");
}

// Typing starts the folding timer (three seconds from the last change); when it fires it stops.
TEST_F(SQLEditorWindowSQLiteTest, EditingStartsTheRegionsTimer) {
  auto window = Harness->NewWindow(Database);
  EXPECT_FALSE(window->tmrUpdateRegions->isActive());
  EXPECT_EQ(window->tmrUpdateRegions->interval(), 3000);
  window->ActiveFrame()->SetEditorText(QStringLiteral("select 1;"));
  EXPECT_TRUE(window->tmrUpdateRegions->isActive());
  // A second tab's editor starts it as well.
  window->tmrUpdateRegions->stop();
  window->NewQuery();
  window->ActiveFrame()->SetEditorText(QStringLiteral("select 2;"));
  EXPECT_TRUE(window->tmrUpdateRegions->isActive());
  window->UpdateRegions();
  EXPECT_FALSE(window->tmrUpdateRegions->isActive());
}

TEST_F(SQLEditorWindowSQLiteTest, ClosingAsksAboutEveryOpenTransactionAndCancelKeepsTheWindow) {
  SetSQLEditorWindowTestOptions(false, 0);
  auto window = Harness->NewWindow(Database);
  // Each query's own connection holds an open transaction.
  const auto openTransaction = [&]() {
    window->SetText(QStringLiteral("select 1"), false);
    window->Execute();
    TEngConnection* engine = window->ActiveFrame()->Results(0)->GetConnection()->GetEngineConnection();
    engine->StartTransaction();
    return engine;
  };
  TEngConnection* first = openTransaction();
  first->ExecSQL(QStringLiteral("insert into t values (10, 'x')"));
  ASSERT_EQ(window->NewQuery(), 1);
  TEngConnection* second = openTransaction();
  // The second one reads: SQLite then refuses the first one's commit.
  second->ExecSQL(QStringLiteral("select count(*) from t"));
  ASSERT_TRUE(window->Frame(0)->UpdateTransactionState());
  ASSERT_TRUE(window->Frame(1)->UpdateTransactionState());
  window->show();

  // A commit that fails is told and keeps the window open with the transaction.
  Harness->Answers.Push(TPromptReply::Press(QStringLiteral("Commit")));
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(Harness->Told().size(), 2);
  EXPECT_TRUE(Harness->Told()[1].contains(u"locked")) << Harness->Told()[1].toStdString();
  EXPECT_TRUE(window->Frame(0)->UpdateTransactionState());
  Harness->Answers.ClearAsked();
  second->Rollback();
  second->StartTransaction();

  // Commit for the first query, Cancel for the second: the window stays, the first decision holds.
  Harness->Answers.Push(TPromptReply::Press(QStringLiteral("Commit")));
  Harness->Answers.Push(TPromptReply::Press(QStringLiteral("Cancel")));
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(Harness->Told().size(), 2);
  EXPECT_EQ(Harness->Told()[0], u"Query &1: Commit transaction?");
  EXPECT_EQ(Harness->Told()[1], u"Query &2: Commit transaction?");
  EXPECT_FALSE(window->Frame(0)->UpdateTransactionState());
  EXPECT_TRUE(window->Frame(1)->UpdateTransactionState());
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t where id = 10")), "1");
  // Roll the second back to close.
  Harness->Answers.Push(TPromptReply::Press(QStringLiteral("Rollback")));
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->Frame(1)->UpdateTransactionState());
}

TEST_F(SQLEditorWindowSQLiteTest, TheQueryBuilderTakesTheFirstStatementWhenItIsASelect) {
  RegisterSQLBuilderWindows();
  TDBAFormManager manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  auto window = Harness->NewWindow(Database);
  window->SetFormManager(&manager);
  window->SetText(QStringLiteral("select id, name from t;\nselect 2;"), false);
  window->OpenQueryBuilder();
  auto* builder = dynamic_cast<TfmCustomSQLEditor*>(manager.OpenQueryBuilder(Database));
  ASSERT_NE(builder, nullptr);
  std::unique_ptr<TfmCustomSQLEditor> owned(builder);
  QString sql;
  builder->GetSQLText(sql);
  EXPECT_TRUE(sql.contains(u"name", Qt::CaseInsensitive) && !sql.contains(u"select 2")) << sql.toStdString();
  // Anything else than a SELECT is not handed over.
  builder->SetSQLText(QString());
  window->SetText(QStringLiteral("delete from t;"), false);
  window->OpenQueryBuilder();
  builder->GetSQLText(sql);
  EXPECT_FALSE(sql.contains(u"delete", Qt::CaseInsensitive)) << sql.toStdString();
}

class SQLEditorWindowPgTest : public PgScratchSchemaTest {};

TEST_F(SQLEditorWindowPgTest, RunsTheQueryOrOnlyTheSelectionWithTheRowCountBelow) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  Open(QStringLiteral("q2b_editor"),
       QStringLiteral("CREATE SCHEMA q2b_editor; CREATE TABLE q2b_editor.n (v numeric(30,10));"
                      "INSERT INTO q2b_editor.n SELECT g + 0.0000000001 FROM generate_series(1, 300) g;"));
  TWindowHarness harness;
  auto window = harness.NewWindow(Database.get());
  const QString script = QStringLiteral("select v from q2b_editor.n order by v;\n"
                                        "select max(v)::text from q2b_editor.n;");
  window->SetText(script, false);
  window->show();
  window->Execute();
  TfrmSQLEditor* frame = window->ActiveFrame();
  ASSERT_EQ(frame->ResultCount(), 2);
  EXPECT_EQ(Messages(frame->Results(0)), QStringList({"300 rows fetched (# sec)"}));
  EXPECT_EQ(frame->Results(1)->GetDataSet()->Fields(0)->GetAsString(), u"300.0000000001");
  QApplication::processEvents();
  window->grab().save(ScreenshotPath("SQLEditorWindowPg.png"));

  window->SetText(QStringLiteral("select 1;\nselect count(*) from q2b_editor.n where v > 100;"), false);
  const int start = QStringLiteral("select 1;\r\n").size();
  frame->GetEditFrame()->SetSelStart(start);
  frame->GetEditFrame()->SetSelEnd(start + int(QStringLiteral("select count(*) from q2b_editor.n where v > 100").size()));
  window->ExecuteSelection();
  ASSERT_EQ(frame->ResultCount(), 1);
  EXPECT_EQ(Messages(frame->Results(0)), QStringList({"1 rows fetched (# sec)"}));
  EXPECT_EQ(frame->Results(0)->GetDataSet()->Fields(0)->GetAsString(), u"201");
}

class SQLEditorWindowMyTest : public TMyServerFixture {
 protected:
  QString SetUpSQL() override { return TearDownSQL() + QStringLiteral("CREATE DATABASE r46_my_other;"); }
  QString TearDownSQL() override { return QStringLiteral("DROP DATABASE IF EXISTS r46_my_other;"); }

  // An editor on the tree's connection (shared) or on one of its own runs a USE, then a USE back:
  // the status bar names the database each chose; the picture is taken after the first.
  void StatusBarFollowsTheEditorsUse(bool shared, const char* picture) {
    TWindowHarness harness;
    harness.Settings->SetGridsUseSharedConnection(shared);
    TDBAFormManager manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    auto window = std::make_unique<TfmSQLEditor>();
    window->resize(900, 640);
    window->SetFormManager(&manager);
    window->SetDatabaseObject(Database.get());
    window->show();
    ASSERT_EQ(window->ActiveFrame()->GetConnection() ==
                  Database->GetHost()->GetConnectionManager()->GetMainConnection(),
              shared)
        << "the editor shares the tree's connection, or has one of its own";
    const QString opened = window->GetStatusText(0);
    ASSERT_EQ(opened, QStringLiteral("Database: ") + MySQLTestDatabase());

    window->SetText(QStringLiteral("USE r46_my_other"), false);
    window->Execute();
    TfrmSQLEditor* frame = window->ActiveFrame();
    ASSERT_EQ(frame->ResultCount(), 1);
    ASSERT_FALSE(frame->Results(0)->HasError()) << Messages(frame->Results(0)).join(u'|').toStdString();
    EXPECT_EQ(window->GetStatusText(0), u"Database: r46_my_other");
    // An editor's own connection leaves the tree's where it was.
    if (!shared) { EXPECT_EQ(Database->GetHost()->GetSessionDatabase(), MySQLTestDatabase()); }
    QApplication::processEvents();
    window->grab().save(ScreenshotPath(picture));

    window->SetText(QStringLiteral("USE `%1`").arg(MySQLTestDatabase()), false);
    window->Execute();
    EXPECT_EQ(window->GetStatusText(0), opened);
    EXPECT_TRUE(harness.Told().isEmpty()) << harness.Told().join(u'\n').toStdString();
  }
};

// On the shared connection a USE run in the editor decides where its next statements run: the
// status bar names that database instead of the one the window was opened for, and names that one
// again once the editor switches back.
TEST_F(SQLEditorWindowMyTest, TheStatusBarNamesTheDatabaseTheEditorsUseChose) {
  StatusBarFollowsTheEditorsUse(true, "SQLEditorWindowSessionDatabaseMariaDB.png");
}

// The same on a connection of the editor's own: the database is read on that connection.
TEST_F(SQLEditorWindowMyTest, OnItsOwnConnectionTheStatusBarNamesTheDatabaseTheEditorsUseChose) {
  StatusBarFollowsTheEditorsUse(false, "SQLEditorWindowOwnConnectionSessionDatabaseMariaDB.png");
}

}  // namespace
