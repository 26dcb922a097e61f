// The SQL script window against a real SQLite file and the PostgreSQL test server: a script of
// 5,000 statements, stop or go on after an error, the failing statement's line marked, only the
// selection run, a run that cannot even start counted as failed, and the script's files.

#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBAScriptProcessor.h"
#include "DBAStatementParser.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "PgSQLClassManager.h"
#include "PromptService.h"
#include "RealConnections.h"
#include "SQLiteClassManager.h"
#include "TestDatabases.h"
#include "VGClassManager.h"
#include "ZDbcSqLite.h"
#include "fruEdit.h"
#include "fruMessageList.h"
#include "fruOutputMessages.h"
#include "fuSQLEditor.h"
#include "MyServerFixture.h"
#include "fuSQLScript.h"
#include "uConnectionOptions.h"
#include "uEncodingUtils.h"
#include "QLocalSource.h"
#include "uLocalizer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolBox>
#include <QTreeWidget>

#include "Screenshots.h"
#include "SQLWindowSettings.h"
#include "fuNavChild.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

struct TScriptServer {
  const char* Name;
  bool SQLite;
};

// A window bound to a connected database of the server kind; the kind's class manager is current
// while the fixture lives.
class SQLScriptWindowTest : public ::testing::TestWithParam<TScriptServer> {
 protected:
  void SetUp() override {
    RegisterSQLEditFrames();
    const bool sqlite = GetParam().SQLite;
    if (!sqlite && !HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Manager = CreateClassManager(sqlite ? TSQLiteClassManager::ClassRef() : TPgClassManager::ClassRef());
    SetCurrentClassManager(Manager.get());
    Database = Manager->ClassMethods()->CreateDatabase();
    if (sqlite) {
      const QString path = Dir.filePath(QStringLiteral("script.db"));
      CreateSQLiteDatabase(path, QString(), QString());
      Database->GetConnectionOptions()->SetDatabase(path);
    } else {
      SetPostgreSQLTestOptions(Database->GetConnectionOptions());
    }
    ASSERT_TRUE(Database->GetHost()->Connect(true));
    Table = QStringLiteral("q2_script_%1").arg(QCoreApplication::applicationPid());
    Exec(QStringLiteral("drop table if exists %1").arg(Table));
    Exec(QStringLiteral("create table %1 (n integer)").arg(Table));
    Window = std::make_unique<TfmSQLScript>();
    Window->SetDatabaseObject(Database.get());
    Prompts = std::make_unique<TPromptServiceScope>(&Answers);
  }
  void TearDown() override {
    Prompts.reset();
    Window.reset();
    if (Database) {
      Exec(QStringLiteral("drop table if exists %1").arg(Table));
      Database->GetHost()->Disconnect();
    }
    Database.reset();
    SetCurrentClassManager(nullptr);
    Manager.reset();
  }

  TEngConnection* Connection() { return Database->GetHost()->GetConnection(); }
  void Exec(const QString& sql) { Connection()->ExecSQL(sql); }
  QString Insert(int n) const { return QStringLiteral("insert into %1 (n) values (%2);\n").arg(Table).arg(n); }
  QString Rows() {
    return Connection()->GetSingleValue(QStringLiteral("select count(*) from %1").arg(Table));
  }
  QString Values() {
    const QString aggregate = GetParam().SQLite ? QStringLiteral("group_concat(n, ',')")
                                                : QStringLiteral("string_agg(n::text, ',' order by n)");
    return Connection()->GetSingleValue(
        QStringLiteral("select coalesce(%1, '') from (select n from %2 order by n) s").arg(aggregate, Table));
  }
  // The message list's rows: "<image>:<statement number>:<text>".
  QStringList Messages() const {
    QStringList list;
    TfrmOutputMessages* m = Window->GetMessageList()->GetOutputMessages();
    for (int i = 0; i < m->MessageCount(); ++i)
      list << QStringLiteral("%1:%2:%3")
                  .arg(m->GetMessageItem(i)->data(0, Qt::UserRole + 1).toInt())
                  .arg(m->GetMessageItem(i)->data(0, Qt::UserRole).toInt())
                  .arg(m->GetMessageItem(i)->text(0));
    return list;
  }
  QString Status() const { return Window->GetStatusText(1); }

  QTemporaryDir Dir;
  std::unique_ptr<TDBACoreClassManager> Manager;
  TOwned<TMetaDatabase> Database;
  QString Table;
  std::unique_ptr<TfmSQLScript> Window;
  TScriptedPromptService Answers;
  std::unique_ptr<TPromptServiceScope> Prompts;
};

const QRegularExpression kElapsed(QStringLiteral("! \\(\\d\\d:\\d\\d\\.\\d+\\)$"));

// Runs the script and aborts it after a second (its sleeping statement runs by then), first
// calling the hook (a picture of the running window); answers the milliseconds the run took.
qint64 RunAndAbort(TfmSQLScript& window, const std::function<void()>& beforeAbort = {}) {
  QTimer::singleShot(1000, &window, [&window, beforeAbort] {
    EXPECT_TRUE(window.aAbort->isEnabled() && window.aAbort->isVisible());
    if (beforeAbort) beforeAbort();
    window.aAbort->trigger();
  });
  QElapsedTimer elapsed;
  elapsed.start();
  window.RunScript(false);
  return elapsed.elapsed();
}

// The message list's rows: "<statement number>:<text>".
QStringList MessageTexts(TfmSQLScript& window) {
  QStringList list;
  TfrmOutputMessages* m = window.GetMessageList()->GetOutputMessages();
  for (int i = 0; i < m->MessageCount(); ++i)
    list << QStringLiteral("%1:%2").arg(m->GetMessageItem(i)->data(0, Qt::UserRole).toInt()).arg(m->GetMessageItem(i)->text(0));
  return list;
}

// What an aborted run of "insert; sleep; insert" says, rolled back after the abort.
const QStringList kAbortedAtTheSleep = {
    QStringLiteral("0:The transaction was rolled back after the abort: the changes of the statements run in it were "
                   "not kept."),
    QStringLiteral("2:The run was aborted at statement 2 of 3; the 1 statement(s) after it were not run."),
    QStringLiteral("0:2 statement(s) executed, 0 failed.")};

TEST_P(SQLScriptWindowTest, RunsAScriptOfFiveThousandStatements) {
  QString script;
  for (int i = 1; i <= 5000; ++i) script += Insert(i);
  Window->SetText(script, false);
  QElapsedTimer clock;
  clock.start();
  Window->RunScript(false);
  EXPECT_LT(clock.elapsed(), 120000);
  EXPECT_EQ(Rows(), u"5000");
  EXPECT_TRUE(Status().startsWith(u"Done! (") && kElapsed.match(Status()).hasMatch()) << Status().toStdString();
  EXPECT_EQ(Window->GetLastStatementCount(), 5000);
  EXPECT_EQ(Window->GetLastErrorCount(), 0);
  EXPECT_EQ(Messages(), QStringList({QStringLiteral("143:0:5000 statement(s) executed, 0 failed.")}));
  // The editor is writable again and the file actions are back.
  EXPECT_FALSE(Window->GetEditFrame()->IsReadOnly());
  EXPECT_TRUE(Window->aSave->isVisible() && Window->aLoad->isEnabled());
}

// Statement 2 (line 2) and statement 4 (line 5) fail.
struct TErrorCase {
  bool StopOnError;
  bool RollbackOnError;
  bool StartTransaction;
  const char* SQLiteValues;
  // PostgreSQL refuses to commit a transaction in which a statement failed, and fails every
  // statement after the first error in it.
  const char* PgValues;
  int SQLiteErrors;
  int PgErrors;
  int Executed;
};

TEST_P(SQLScriptWindowTest, StopsOrGoesOnAfterAnErrorAndMarksTheFailingLine) {
  const TErrorCase cases[] = {
      {true, false, true, "1", "", 1, 1, 2},
      {true, true, true, "", "", 1, 1, 2},
      {false, false, false, "1,2,3", "1,2,3", 2, 2, 5},
      {false, true, true, "", "", 2, 4, 5},
  };
  const QString script = Insert(1) + QStringLiteral("insert into q2_no_such_table values (1);\n") + Insert(2) +
                         QStringLiteral("\ninsert into q2_other_missing_table values (1);\n") + Insert(3);
  const bool sqlite = GetParam().SQLite;
  for (const TErrorCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stop " << c.StopOnError << ", rollback " << c.RollbackOnError
                                      << ", transaction " << c.StartTransaction);
    Exec(QStringLiteral("delete from %1").arg(Table));
    Window->SetText(script, false);
    Window->SetStopOnError(c.StopOnError);
    Window->GetProcessor()->RollbackOnError = c.RollbackOnError;
    Window->GetProcessor()->StartTransactionBeforeExecute = c.StartTransaction;
    Window->RunScript(false);
    const int errors = sqlite ? c.SQLiteErrors : c.PgErrors;
    EXPECT_EQ(Values(), QLatin1String(sqlite ? c.SQLiteValues : c.PgValues));
    EXPECT_EQ(Window->GetLastErrorCount(), errors);
    EXPECT_EQ(Window->GetLastStatementCount(), c.Executed);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Done with %1 error(s)! (").arg(errors)) &&
                kElapsed.match(Status()).hasMatch())
        << Status().toStdString();
    const QStringList messages = Messages();
    ASSERT_GE(messages.size(), errors + 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].startsWith(u"142:2:") && messages[0].contains(u"q2_no_such_table"))
        << messages[0].toStdString();
    EXPECT_EQ(messages.last(), QStringLiteral("143:0:%1 statement(s) executed, %2 failed.").arg(c.Executed).arg(errors));
    // The statements counted as run were undone by the rollback, and the user is told so.
    EXPECT_EQ(messages.contains(QStringLiteral("143:0:The transaction was rolled back after the error(s): the changes "
                                               "of the statements run in it were not kept.")),
              c.RollbackOnError && c.StartTransaction)
        << messages.join('\n').toStdString();
    // The first error is selected, and its statement's line marked in the editor.
    EXPECT_EQ(Window->GetEditFrame()->GetErrorLine(), 2);
    if (!c.StartTransaction) {
      // Selecting the second error marks its line.
      EXPECT_TRUE(messages[1].startsWith(u"142:4:") && messages[1].contains(u"q2_other_missing_table"))
          << messages[1].toStdString();
      QTreeWidget* tree = Window->GetMessageList()->GetOutputMessages()->GetTree();
      tree->setCurrentItem(Window->GetMessageList()->GetOutputMessages()->GetMessageItem(1));
      EXPECT_EQ(Window->GetEditFrame()->GetErrorLine(), 5);
    }
  }
  if (!GetParam().SQLite) {
    Window->resize(900, 640);
    Window->show();
    QApplication::processEvents();
    Window->grab().save(ScreenshotPath("SQLScriptWindow.png"));
    Window->hide();
  }
}

TEST_P(SQLScriptWindowTest, ExecutingTheSelectionRunsOnlyTheSelectedStatements) {
  const QString script = Insert(1) + Insert(2) + QStringLiteral("insert into q2_no_such_table values (1);\n") +
                         Insert(4);
  Window->SetText(script, false);
  Window->SetStopOnError(false);
  Window->GetProcessor()->StartTransactionBeforeExecute = false;
  // From the start of line 2 to the end of line 3.
  const int start = Insert(1).size() + 1;  // each line break counts as CR LF
  const int end = start + Insert(2).size() + 1 + QStringLiteral("insert into q2_no_such_table values (1);").size();
  Window->GetEditFrame()->SetSelStart(start);
  Window->GetEditFrame()->SetSelEnd(end);
  ASSERT_TRUE(Window->GetEditFrame()->GetSelectedText().startsWith(QStringLiteral("insert into %1 (n) values (2)").arg(Table)));
  Window->RunScript(true);
  EXPECT_EQ(Values(), u"2");
  EXPECT_EQ(Window->GetLastStatementCount(), 2);
  const QStringList messages = Messages();
  ASSERT_EQ(messages.size(), 2) << messages.join('\n').toStdString();
  // The failing statement is the second of the selection, marked on its own line of the text.
  EXPECT_TRUE(messages[0].startsWith(u"142:2:")) << messages[0].toStdString();
  EXPECT_EQ(Window->GetEditFrame()->GetErrorLine(), 3);

  // An empty selection runs nothing and says so.
  Window->GetEditFrame()->SetSelStart(0);
  Window->GetEditFrame()->SetSelEnd(0);
  Window->RunScript(true);
  ASSERT_FALSE(Answers.Asked().isEmpty());
  EXPECT_EQ(Answers.Asked().last().Dialog.GetContent(), u"Empty Selection.");
  EXPECT_EQ(Values(), u"2");
}

TEST_P(SQLScriptWindowTest, TheFormManagerOpensTheWindowsWithAText) {
  RegisterSQLScriptWindow();
  RegisterSQLEditorWindow();
  TDBAFormManager manager(Manager.get());
  std::unique_ptr<TfmDBNavChild> script(manager.OpenSQLScriptWithText(Database.get(), QStringLiteral("select 1;"), true));
  auto* window = dynamic_cast<TfmSQLScript*>(script.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetEditFrame()->GetEditorText(), u"select 1;");
  // A generated script is unsaved work.
  EXPECT_TRUE(window->IsModified());
  EXPECT_EQ(manager.OpenSQLScript(Database.get(), false), script.get());
  window->SetModified(false);

  std::unique_ptr<TfmDBNavChild> editor(manager.OpenSQLEditor(Database.get(), QStringLiteral("select 2")));
  auto* sqlEditor = dynamic_cast<TfmSQLEditor*>(editor.get());
  ASSERT_NE(sqlEditor, nullptr);
  QString text;
  sqlEditor->GetSQLText(text);
  EXPECT_EQ(text, u"select 2;");
  // A second text goes on a new query page.
  manager.OpenSQLEditor(Database.get(), QStringLiteral("select 3;"));
  ASSERT_EQ(sqlEditor->QueryCount(), 2);
  sqlEditor->GetSQLText(text);
  EXPECT_EQ(text, u"select 3;");
}

INSTANTIATE_TEST_SUITE_P(Servers, SQLScriptWindowTest,
                         ::testing::Values(TScriptServer{"SQLite", true}, TScriptServer{"PostgreSQL", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- without a server ----

class SQLScriptFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSQLEditFrames();
    Manager = CreateClassManager(TSQLiteClassManager::ClassRef());
    SetCurrentClassManager(Manager.get());
    Window = std::make_unique<TfmSQLScript>();
    Prompts = std::make_unique<TPromptServiceScope>(&Answers);
  }
  void TearDown() override {
    Prompts.reset();
    Window.reset();
    SetCurrentClassManager(nullptr);
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = Dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir Dir;
  std::unique_ptr<TDBACoreClassManager> Manager;
  std::unique_ptr<TfmSQLScript> Window;
  TScriptedPromptService Answers;
  std::unique_ptr<TPromptServiceScope> Prompts;
};

TEST_F(SQLScriptFilesTest, ARunThatCannotStartIsCountedAsFailed) {
  Window->SetText(QStringLiteral("select 1;"), false);
  Window->RunScript(false);
  EXPECT_EQ(Window->GetLastErrorCount(), 1);
  EXPECT_TRUE(Window->GetStatusText(1).startsWith(u"Done with 1 error(s)! (")) << Window->GetStatusText(1).toStdString();
  const TfrmOutputMessages* m = Window->GetMessageList()->GetOutputMessages();
  ASSERT_EQ(m->MessageCount(), 2);
  EXPECT_EQ(m->GetMessageItem(0)->data(0, Qt::UserRole + 1).toInt(), kErrorMessageImage);
}

TEST_F(SQLScriptFilesTest, LoadsAndSavesInTheFileEncoding) {
  const QString text = QStringLiteral("create table t (x text);\ninsert into t values ('Grüße');\n");
  const QString path = Write("script.sql", "\xEF\xBB\xBF" + text.toUtf8());
  Window->LoadScript(path, 0);
  EXPECT_EQ(Window->GetEditFrame()->GetEditorText().trimmed(), text.trimmed());
  EXPECT_EQ(Window->GetFileCodePage(), 65001);
  EXPECT_FALSE(Window->IsModified());
  EXPECT_EQ(Window->windowTitle(), QStringLiteral("SQL Script Editor - [%1]").arg(path));
  EXPECT_EQ(Window->GetStatusText(2).right(10), path.right(10));

  // A change marks the script modified; saving writes it back.
  Window->GetEditFrame()->AppendText(QStringLiteral("select 1;"));
  EXPECT_TRUE(Window->IsModified());
  EXPECT_TRUE(Window->GetStatusText(2).startsWith(u'*'));
  ASSERT_TRUE(Window->Save());
  EXPECT_FALSE(Window->IsModified());
  // The byte-order mark the file had is kept.
  EXPECT_TRUE(Read(path).startsWith("\xEF\xBB\xBF" "create table t"));
  EXPECT_TRUE(Read(path).contains("Gr\xC3\xBC\xC3\x9F" "e"));

  // "Save as" in a legacy ANSI code page that lacks a letter of the script: a refusal keeps the
  // script modified and writes nothing.
  Window->GetEditFrame()->AppendText(QStringLiteral("\nselect '\u4E2D';"));
  const QString other = Dir.filePath(QStringLiteral("other.sql"));
  Answers.Push(TPromptReply::ChooseFile(other).ChooseEncoding(0));
  Answers.Push(TPromptReply::Press(tdrNo));
  SetAnsiCodePage(1252);
  const bool saved = Window->SaveAs();
  SetAnsiCodePage(0);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(Window->IsModified());
  EXPECT_FALSE(QFile::exists(other));
  // In UTF-16 it is written with its byte-order mark.
  Answers.Push(TPromptReply::ChooseFile(other).ChooseEncoding(1));
  ASSERT_TRUE(Window->SaveAs());
  EXPECT_TRUE(Read(other).startsWith("\xFF\xFE"));
  EXPECT_EQ(Window->GetFileName(), other);
  EXPECT_FALSE(Window->IsModified());
}

TEST_F(SQLScriptFilesTest, AFileAboveTheEditableSizeIsNotLoaded) {
  const QByteArray line = "select 1;\n";
  QByteArray bytes;
  while (bytes.size() < 102400) bytes += line;
  bytes.truncate(102400);
  const QString fits = Write("fits.sql", bytes);
  const QString above = Write("above.sql", bytes + "x");
  EXPECT_FALSE(Window->TooLargeForEditor(fits));
  Answers.Push(TPromptReply::Press(tdrNo));
  Window->LoadScript(above, 65001);
  ASSERT_EQ(Answers.Asked().size(), 1);
  EXPECT_TRUE(Answers.Asked()[0].Dialog.GetContent().startsWith(u"The script file is larger than 100 Kb."));
  EXPECT_TRUE(Window->GetFileName().isEmpty());
  EXPECT_TRUE(Window->GetEditFrame()->GetEditorText().isEmpty());
}

// The search commands work on the script's editor: nothing to find in an empty script, no replacing
// while it runs (read-only), no "find next" before a search.
TEST_F(SQLScriptFilesTest, SearchFollowsTheEditor) {
  EXPECT_FALSE(Window->CanFind());
  EXPECT_FALSE(Window->CanReplace());
  Window->SetText(QStringLiteral("select 1;"), false);
  EXPECT_TRUE(Window->CanFind());
  EXPECT_TRUE(Window->CanReplace());
  EXPECT_FALSE(Window->CanFindNext());
  Window->GetEditFrame()->SetReadOnly(true);
  EXPECT_FALSE(Window->CanReplace());
  EXPECT_TRUE(Window->CanFind());
}

// The navigation bar's folded groups, width and closed splitter come back in the next window.
TEST_F(SQLScriptFilesTest, TheNextWindowHasTheNavigationBarOfTheLast) {
  // The settings in a folder of the test's own.
  const QByteArray formerConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("config")).toUtf8());
  struct TRestore {
    QByteArray Former;
    ~TRestore() { qputenv("XDG_CONFIG_HOME", Former); }
  } restore{formerConfig};
  TSQLWindowSettingsScope settings;
  const auto open = [this] {
    Window = std::make_unique<TfmSQLScript>();
    Window->AfterConstruction();
    Window->show();
  };
  open();
  EXPECT_EQ(Window->GetImageIndex(), 29);
  EXPECT_EQ(Window->GetGeneralGroup()->GetCaption(), u"Script management");
  Window->nbgExplorer->SetExpanded(false);
  Window->SetNavBarWidth(240);
  ASSERT_TRUE(Window->close());
  open();
  EXPECT_FALSE(Window->nbgExplorer->IsExpanded());
  EXPECT_EQ(Window->GetNavBarWidth(), 240);
  EXPECT_FALSE(Window->IsSplitterClosed());
  // The other way round, with the bar put away.
  Window->nbgExplorer->SetExpanded(true);
  Window->SetSplitterClosed(true);
  ASSERT_TRUE(Window->close());
  open();
  EXPECT_TRUE(Window->nbgExplorer->IsExpanded());
  EXPECT_TRUE(Window->IsSplitterClosed());
  Window->hide();
}

TEST_F(SQLScriptFilesTest, DiscardingChangesAsksToSave) {
  Window->SetText(QStringLiteral("select 1;"), true);
  // Cancel keeps everything; No drops the changes.
  Answers.Push(TPromptReply::Press(tdrCancel));
  EXPECT_FALSE(Window->CanDiscardChanges());
  Answers.Push(TPromptReply::Press(tdrNo));
  Window->NewScript();
  EXPECT_TRUE(Window->GetEditFrame()->GetEditorText().isEmpty());
  EXPECT_FALSE(Window->IsModified());
  EXPECT_EQ(Window->GetStatusText(2), u"New script");
  EXPECT_EQ(Window->windowTitle(), u"SQL Script Editor");
}

}  // namespace

namespace {
QString TreeText(QTreeWidgetItem* item, int depth = 0) {
  QString text = QString(depth * 2, QLatin1Char(' ')) + item->text(0);
  const QVariant position = item->data(0, Qt::UserRole + 10);
  if (position.isValid()) text += QStringLiteral(" @%1").arg(position.toInt());
  text += QLatin1Char('\n');
  for (int i = 0; i < item->childCount(); ++i) text += TreeText(item->child(i), depth + 1);
  return text;
}
}  // namespace

TEST_P(SQLScriptWindowTest, TheOutlineGroupsTheStatementsByObjectAndSelectsThem) {
  Window->SetText(QStringLiteral("create table q2_b (x int);\ncreate table q2_a (x int);\ninsert into q2_a values (1);\n"
                                 "create view q2_v as select * from q2_a;\nselect 1;\ncommit;\n"),
                  false);
  Window->ParseOutline();
  EXPECT_TRUE(Window->IsParsed());
  QString shown;
  QTreeWidgetItem* createA = nullptr;
  for (int i = 0; i < Window->tlExplorer->topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = Window->tlExplorer->topLevelItem(i);
    if (top->isHidden()) continue;
    shown += TreeText(top);
    for (int j = 0; j < top->childCount(); ++j)
      for (int k = 0; k < top->child(j)->childCount(); ++k)
        if (top->child(j)->child(k)->text(0) == u"Create q2_a") createA = top->child(j)->child(k);
  }
  if (GetParam().SQLite) {
    // The SQLite parser leaves statements unclassified: each is listed by its text.
    EXPECT_TRUE(shown.startsWith(u"Unknown statements (6)\n  commit @6\n  create table q2_a (x int) @2\n"))
        << shown.toStdString();
    return;
  }
  EXPECT_EQ(shown,
            u"Table (2)\n  q2_a\n    Create q2_a @2\n    Insert into q2_a @3\n  q2_b\n    Create q2_b @1\n"
            "View (1)\n  q2_v\n    Create q2_v @4\n"
            "Miscellaneous statements (2)\n  commit\n    Commit @6\n  select 1\n    Select @5\n");
  EXPECT_EQ(Window->SuggestedFileName(), u"q2_a");
  // Focusing a node selects its statement in the editor.
  ASSERT_NE(createA, nullptr);
  Window->tlExplorer->setCurrentItem(createA);
  EXPECT_EQ(Window->GetEditFrame()->GetSelectedText(), u"create table q2_a (x int)");
  Window->nbgExplorer->SetExpanded(true);
  Window->tlExplorer->expandAll();
  Window->show();
  QApplication::processEvents();
  Window->grab().save(ScreenshotPath("SQLScriptOutline.png"));
  Window->hide();
}

// A language switch while the window is open: the outline's groups and the caption follow.
TEST_P(SQLScriptWindowTest, ALanguageChangeRebuildsTheOutlineAndTheCaption) {
  Window->SetText(QStringLiteral("select 1;\nfrobnicate q2;\n"), false);
  Window->ParseOutline();
  const auto groups = [this] {
    QStringList shown;
    for (int i = 0; i < Window->tlExplorer->topLevelItemCount(); ++i)
      if (!Window->tlExplorer->topLevelItem(i)->isHidden()) shown << Window->tlExplorer->topLevelItem(i)->text(0);
    return shown.join(u'|');
  };
  const QString before = groups();
  ASSERT_TRUE(before.contains(u"statements (")) << before.toStdString();
  const QString fileName = Dir.filePath(QStringLiteral("german.txt"));
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[hardcoded strings]\nlangMiscStatements=Sonstige Anweisungen\nlangUnknownStatements=Unbekannte Anweisungen\n"
             "langScriptEditor=Skripteditor\nlangNewScript=Neues Skript\n");
  file.close();
  auto source = MakeOwned<TQLanguageSource>();
  source->SetLanguageFile(QStringLiteral("German"), fileName);
  SetCurrentLanguageSource(source.get());
  source->SetActiveLanguage(0);
  Window->AfterLocalization();
  const QString after = groups();
  SetCurrentLanguageSource(nullptr);
  EXPECT_TRUE(after.contains(u"Anweisungen (") && !after.contains(u"statements")) << after.toStdString();
  EXPECT_EQ(Window->windowTitle(), u"Skripteditor");
  EXPECT_EQ(Window->GetStatusText(2), u"Neues Skript");
}

// How the script is cut into statements: each statement runs once, whole, in the order written, and
// a failing one is reported at its own line.
TEST_P(SQLScriptWindowTest, EveryStatementRunsOnceWhole) {
  const bool sqlite = GetParam().SQLite;
  Window->SetStopOnError(false);
  Window->GetProcessor()->StartTransactionBeforeExecute = false;
  const QString body =
      sqlite ? QStringLiteral("create trigger q2_trg_%1 after insert on %1 when new.n = 7 begin\n"
                              "  insert into %1 (n) values (case when new.n = 7 then 70 else 0 end);\n"
                              "  insert into %1 (n) values (71);\nend;\n"
                              "create table \"q2;quoted_%1\" (x text);\n"
                              "insert into \"q2;quoted_%1\" values ('it''s; here');\n"
                              "drop table \"q2;quoted_%1\";\n")
                   .arg(Table)
             : QStringLiteral("create or replace function q2_fn_%1() returns integer as $body$\n"
                              "begin\n  insert into %1 (n) values (70); -- a $$ in a comment\n  return 1;\n"
                              "end;\n$body$ language plpgsql;\n"
                              "select q2_fn_%1();\n"
                              "select E'it\\'s; here', $$a;b$$, 'x''y;';\n")
                   .arg(Table);
  const QString script = body +
                         QStringLiteral("insert into %1 (n) values (7); -- a comment; with a semicolon\n"
                                        "/* a block; comment */ insert into %1 (n) values (length('a;b'));\n"
                                        "/* nothing but a comment */;\n"
                                        "insert into q2_missing_table values (';');\n"
                                        "insert into %1 (n) values (8)")
                             .arg(Table);
  Window->SetText(script, false);
  Window->RunScript(false);
  EXPECT_EQ(Values(), sqlite ? u"3,7,8,70,71" : u"3,7,8,70");
  EXPECT_EQ(Window->GetLastErrorCount(), 1);
  const QStringList messages = Messages();
  ASSERT_EQ(messages.size(), 2) << messages.join('\n').toStdString();
  const int errorLine = int(script.left(script.indexOf(u"q2_missing_table")).count(u'\n')) + 1;
  EXPECT_EQ(Window->GetEditFrame()->GetErrorLine(), errorLine) << messages.join('\n').toStdString();
  if (!sqlite) Exec(QStringLiteral("drop function if exists q2_fn_%1()").arg(Table));
}

// Stop on error: a statement whose rows fail to be read after the first ones fails and stops the
// run; the messages say which statements did not run and, where the server dropped the transaction
// at the commit, that nothing before the error was kept either.
TEST_P(SQLScriptWindowTest, AStopSaysWhatDidNotRunAndWhatWasNotKept) {
  const bool sqlite = GetParam().SQLite;
  Window->SetStopOnError(true);
  Window->GetProcessor()->RollbackOnError = false;
  const QString failing =
      sqlite ? QStringLiteral("with t(n) as (values (1), (2), (3)) select case when n < 3 then n else "
                              "abs(-9223372036854775807 - 1) end from t;\n")
             : QStringLiteral("select case when n < 3 then n else 1 / (n - 3) end from generate_series(1, 3) n;\n");
  Window->SetText(Insert(1) + failing + Insert(2) + Insert(3), false);
  Window->RunScript(false);
  EXPECT_EQ(Window->GetLastErrorCount(), 1);
  EXPECT_EQ(Window->GetEditFrame()->GetErrorLine(), 2);
  EXPECT_TRUE(Status().startsWith(u"Done with 1 error(s)! (")) << Status().toStdString();
  QStringList messages = Messages();
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages.takeFirst().startsWith(u"142:2:SQL Error: ")) << Messages().join('\n').toStdString();
  if (sqlite) {
    EXPECT_EQ(Values(), u"1");
  } else {
    // The server rolls back a transaction in which a statement failed, at the commit.
    EXPECT_EQ(Values(), u"");
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.takeFirst().startsWith(u"142:0:SQL Error: the transaction was rolled back, not committed"))
        << Messages().join('\n').toStdString();
  }
  EXPECT_EQ(messages, QStringList({QStringLiteral("143:2:The run stopped at statement 2 of 4; the 2 statement(s) after it "
                                                  "were not run."),
                                   QStringLiteral("143:0:2 statement(s) executed, 1 failed.")}));
  if (!sqlite) {
    Window->resize(900, 640);
    Window->show();
    QApplication::processEvents();
    Window->grab().save(ScreenshotPath("SQLScriptStopped.png"));
    Window->hide();
  }
}

// A constraint checked at commit time refuses the commit: the run failed and nothing was kept.
TEST_P(SQLScriptWindowTest, ACommitTheServerRefusesIsAFailure) {
  const bool sqlite = GetParam().SQLite;
  const QString parent = Table + QStringLiteral("_p");
  Exec(QStringLiteral("drop table if exists %1").arg(Table));
  Exec(QStringLiteral("create table %1_p (n integer primary key)").arg(Table));
  Exec(QStringLiteral("create table %1 (n integer references %1_p (n) deferrable initially deferred)").arg(Table));
  if (sqlite) Exec(QStringLiteral("pragma foreign_keys = on"));
  for (const bool explicitCommit : {false, true}) {
    SCOPED_TRACE(explicitCommit ? "commit in the script" : "commit after the run");
    Window->SetStopOnError(false);
    Window->GetProcessor()->StartTransactionBeforeExecute = !explicitCommit;
    Window->SetText((explicitCommit ? QStringLiteral("begin;\n") : QString()) + Insert(5) +
                        (explicitCommit ? QStringLiteral("commit;\n") : QString()),
                    false);
    Window->RunScript(false);
    EXPECT_EQ(Rows(), u"0");
    EXPECT_GE(Window->GetLastErrorCount(), 1) << Messages().join('\n').toStdString();
    EXPECT_TRUE(Status().startsWith(u"Done with ")) << Status().toStdString();
    EXPECT_FALSE(Connection()->InTransaction());
  }
  Exec(QStringLiteral("drop table if exists %1").arg(Table));
  Exec(QStringLiteral("drop table if exists %1").arg(parent));
  Exec(QStringLiteral("create table %1 (n integer)").arg(Table));
}

// The server ends the session half-way, the session itself or another one terminating it while a
// statement runs: whether or not errors are passed over, the run stops at that statement, and the
// messages say that the connection was lost there and that the open transaction went with it.
TEST_P(SQLScriptWindowTest, ALostConnectionStopsTheRunAndSaysTheTransactionWasNotKept) {
  if (GetParam().SQLite) GTEST_SKIP() << "a file has no session to lose";
  const QString marker = QStringLiteral("q2_victim_") + Table;
  const struct {
    const char* Name;
    QString Statement;
    bool FromOutside;
  } losses[] = {
      {"the session terminates itself", QStringLiteral("select pg_terminate_backend(pg_backend_pid());\n"), false},
      {"another session terminates it", QStringLiteral("select '%1', pg_sleep(20);\n").arg(marker), true},
  };
  TOwned<TEngConnection> killer = Connection()->Clone();
  killer->Connect();
  for (const auto& loss : losses) {
    for (const bool stop : {false, true}) {
      SCOPED_TRACE(std::string(loss.Name) + (stop ? ", stop on error" : ", go on after errors"));
      Exec(QStringLiteral("delete from %1").arg(Table));
      Window->SetStopOnError(stop);
      Window->GetProcessor()->RollbackOnError = false;
      Window->SetText(Insert(1) + loss.Statement + Insert(2) + Insert(3), false);
      std::atomic<bool> killed{false};
      std::thread terminator;
      if (loss.FromOutside)
        terminator = std::thread([&] {
          QElapsedTimer waited;
          waited.start();
          while (!killed && waited.elapsed() < 15000) {
            killed = killer->GetSingleValue(QStringLiteral("select count(pg_terminate_backend(pid)) from "
                                                           "pg_stat_activity where query like '%%1%' and "
                                                           "pid <> pg_backend_pid()")
                                                .arg(marker)) != u"0";
            if (!killed) QThread::msleep(50);
          }
        });
      QElapsedTimer elapsed;
      elapsed.start();
      Window->RunScript(false);
      if (terminator.joinable()) terminator.join();
      EXPECT_LT(elapsed.elapsed(), 15000);
      EXPECT_EQ(Values(), u"");
      const QStringList messages = Messages();
      EXPECT_EQ(Window->GetLastErrorCount(), 1) << messages.join('\n').toStdString();
      EXPECT_TRUE(Status().startsWith(u"Done with 1 error(s)! (")) << Status().toStdString();
      ASSERT_EQ(messages.size(), 4) << messages.join('\n').toStdString();
      EXPECT_TRUE(messages[0].startsWith(u"142:2:")) << messages.join('\n').toStdString();
      EXPECT_EQ(messages.mid(1),
                QStringList({QStringLiteral("142:2:The connection to the server was lost at statement 2: the server "
                                            "rolled back the open transaction, so the statements run since the last "
                                            "commit were not committed."),
                             QStringLiteral("143:2:The run stopped at statement 2 of 4; the 2 statement(s) after it "
                                            "were not run."),
                             QStringLiteral("143:0:2 statement(s) executed, 1 failed.")}));
    }
  }
  killer->Disconnect();
}

// Abort while a statement sleeps on the server: the server cancels it at once, nothing after it
// runs, the transaction is rolled back, and the run reads as aborted, not as failed.
TEST_P(SQLScriptWindowTest, AbortCancelsTheRunningStatementAndStopsTheRun) {
  if (GetParam().SQLite) GTEST_SKIP() << "the sleeping statement is the server's";
  Window->SetStopOnError(false);
  Window->GetProcessor()->RollbackOnError = true;
  Window->SetText(Insert(1) + QStringLiteral("select pg_sleep(30);\n") + Insert(2), false);
  Window->resize(900, 640);
  Window->show();
  const qint64 took = RunAndAbort(*Window, [this] {
    EXPECT_TRUE(Window->IsRunning());
    // The status names the statement that runs, not the one before it.
    EXPECT_TRUE(Status().startsWith(u"Executing statement 2 of 3: (select pg_sleep(30)")) << Status().toStdString();
    Window->grab().save(ScreenshotPath("SQLScriptRunning.png"));
  });
  EXPECT_LT(took, 10000);
  EXPECT_TRUE(Status().startsWith(u"Aborted! (")) << Status().toStdString();
  EXPECT_EQ(Window->GetLastErrorCount(), 0);
  EXPECT_EQ(MessageTexts(*Window), kAbortedAtTheSleep) << MessageTexts(*Window).join('\n').toStdString();
  EXPECT_EQ(Rows(), u"0");
  EXPECT_FALSE(Window->aAbort->isEnabled());
  EXPECT_FALSE(Window->aAbort->isVisible());
  QApplication::processEvents();
  Window->grab().save(ScreenshotPath("SQLScriptAborted.png"));
  Window->hide();
  // The next run is not aborted by the last one's request.
  Window->SetText(Insert(3), false);
  Window->RunScript(false);
  EXPECT_EQ(Values(), u"3");
  EXPECT_TRUE(Status().startsWith(u"Done! (")) << Status().toStdString();
}

namespace {

// Loading a file and saving it back without an edit writes the very bytes that were read: the line
// breaks, the encoding and its byte-order mark.
TEST_F(SQLScriptFilesTest, SavingAnUneditedFileKeepsItsBytes) {
  const QString text = QStringLiteral("select 'Grüße';\r\nselect 2;\r\n\r\nselect 3;");
  const struct {
    const char* Name;
    QByteArray Bytes;
    int CodePage;
  } files[] = {
      {"crlf-utf8.sql", text.toUtf8(), 65001},
      {"bom-utf8.sql", "\xEF\xBB\xBF" + text.toUtf8(), 65001},
      {"bom-utf16.sql", QByteArray("\xFF\xFE", 2) + EncodeWithCodePage(text, CP_UTF16LE), 65001},
      {"latin1.sql", EncodeWithCodePage(text, 28591), 28591},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.Name);
    const QString path = Write(QString::fromLatin1(file.Name), file.Bytes);
    Window->LoadScript(path, file.CodePage);
    EXPECT_TRUE(Window->GetEditFrame()->GetEditorText().contains(u"Grüße"));
    ASSERT_TRUE(Window->Save());
    EXPECT_EQ(Read(path), file.Bytes);
  }
}

// A file that cannot be written fails the save loudly; the old file stays whole and the script
// stays modified.
TEST_F(SQLScriptFilesTest, ASaveThatCannotBeWrittenKeepsTheOldFile) {
  const QString path = Write("kept.sql", "select 1;\n");
  Window->LoadScript(path, 65001);
  Window->GetEditFrame()->AppendText(QStringLiteral("select 2;"));
  // The file's folder turned into something that is not a folder.
  const QString blocked = Dir.filePath(QStringLiteral("blocked"));
  Write("blocked", "a file, not a folder");
  Answers.Push(TPromptReply::ChooseFile(blocked + QStringLiteral("/new.sql")).ChooseEncoding(3));
  EXPECT_ANY_THROW(Window->SaveAs());
  EXPECT_TRUE(Window->IsModified());
  EXPECT_EQ(Window->GetFileName(), path);
  EXPECT_EQ(Read(path), "select 1;\n");
}

}  // namespace

namespace {

class SQLScriptWindowMyTest : public TMyServerFixture {
 protected:
  QString SetUpSQL() override { return TearDownSQL() + QStringLiteral("CREATE TABLE r70_t (n int);"); }
  QString TearDownSQL() override {
    return QStringLiteral("DROP PROCEDURE IF EXISTS r70_p; DROP TABLE IF EXISTS r70_t;");
  }
};

// A DELIMITER command changes the terminator for a routine body and back: the routine is made
// whole, each statement runs once, and the failing one is marked on its own line.
TEST_F(SQLScriptWindowMyTest, DelimiterCommandsCutTheScriptWhereTheUserMeantIt) {
  RegisterSQLEditFrames();
  TfmSQLScript window;
  window.SetDatabaseObject(Database.get());
  window.SetStopOnError(false);
  window.GetProcessor()->StartTransactionBeforeExecute = false;
  window.SetText(QStringLiteral("DELIMITER //\n"
                                "create procedure r70_p() begin\n  insert into r70_t values (70);\n"
                                "  insert into r70_t values (71);\nend //\n"
                                "DELIMITER ;\n"
                                "call r70_p();\n"
                                "insert into r70_t values (length('a;b')); -- a comment; with a semicolon\n"
                                "insert into r70_missing values (1);\n"
                                "insert into r70_t values (8)"),
                 false);
  window.RunScript(false);
  EXPECT_EQ(Value(QStringLiteral("select group_concat(n order by n separator ',') from r70_t")), u"3,8,70,71");
  EXPECT_EQ(window.GetLastErrorCount(), 1);
  EXPECT_EQ(window.GetEditFrame()->GetErrorLine(), 9);
}

}  // namespace

namespace {

// The session is killed between two statements, and the host would connect again at once: the
// run stops there rather than go on in a new session outside its transaction, and the host is
// asked to reconnect only after the run.
TEST_F(SQLScriptWindowMyTest, ALostSessionStopsTheRunBeforeTheHostReconnects) {
  RegisterSQLEditFrames();
  TfmSQLScript window;
  window.SetDatabaseObject(Database.get());
  // As for a host whose scripts run on its own connection (one without secondary connections).
  window.GetProcessor()->SetConnection(Database->GetHost()->GetConnection(), true);
  window.SetStopOnError(false);
  window.GetProcessor()->StartTransactionBeforeExecute = true;
  int asked = 0;
  Database->OnConnectionLost = [&](TMetaDatabase*, bool& reconnect) {
    ++asked;
    reconnect = true;
  };
  Scratch = Connect(MySQLTestDatabase());
  TDBAScriptProcessor* processor = window.GetProcessor();
  const auto shown = processor->OnStatement;
  int askedDuringRun = 0;
  processor->OnStatement = [&](TDBAStatementParser* parser, TMetaStatement* statement) {
    shown(parser, statement);
    askedDuringRun = asked;
    if (parser->IndexOf(statement) != 0) return;
    const qint64 id = processor->GetConnection()->GetSessionIDCached();
    Scratch->GetHost()->ExecBatchText(QStringLiteral("KILL %1").arg(id), false);
  };
  window.SetText(QStringLiteral("insert into r70_t values (1);\ninsert into r70_t values (2);\n"
                                "insert into r70_t values (3);\n"),
                 false);
  window.RunScript(false);
  EXPECT_EQ(askedDuringRun, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Database->GetHost()->GetConnection()->GetConnected());
  EXPECT_EQ(Value(QStringLiteral("select count(*) from r70_t")), u"0");
  EXPECT_EQ(window.GetLastErrorCount(), 1);
  const QStringList messages = MessageTexts(window);
  EXPECT_EQ(messages.mid(1),
            QStringList({QStringLiteral("2:The connection to the server was lost at statement 2: the server rolled "
                                        "back the open transaction, so the statements run since the last commit "
                                        "were not committed."),
                         QStringLiteral("2:The run stopped at statement 2 of 3; the 1 statement(s) after it were not "
                                        "run."),
                         QStringLiteral("0:2 statement(s) executed, 1 failed.")}))
      << messages.join('\n').toStdString();
}

// Abort while SLEEP runs: the server's KILL QUERY ends it, nothing after it runs and the
// transaction is rolled back.
TEST_F(SQLScriptWindowMyTest, AbortStopsASleepingStatement) {
  RegisterSQLEditFrames();
  TfmSQLScript window;
  window.SetDatabaseObject(Database.get());
  window.SetStopOnError(true);
  window.GetProcessor()->RollbackOnError = true;
  window.GetProcessor()->StartTransactionBeforeExecute = true;
  window.SetText(QStringLiteral("insert into r70_t values (1);\nselect sleep(30);\ninsert into r70_t values (2);\n"),
                 false);
  EXPECT_LT(RunAndAbort(window), 10000);
  EXPECT_TRUE(window.GetStatusText(1).startsWith(u"Aborted! (")) << window.GetStatusText(1).toStdString();
  EXPECT_EQ(MessageTexts(window), kAbortedAtTheSleep) << MessageTexts(window).join('\n').toStdString();
  EXPECT_EQ(Value(QStringLiteral("select count(*) from r70_t")), u"0");
}

// A script that cannot be read (a DELIMITER command without a delimiter) is not run at all, even
// when errors are to be passed over: the reason is listed as the run's failure, never raised at the
// user, and no statement before it ran to leave the script half done.
TEST_F(SQLScriptWindowMyTest, AnUnreadableScriptRunsNothingAndSaysWhy) {
  RegisterSQLEditFrames();
  TfmSQLScript window;
  window.SetDatabaseObject(Database.get());
  window.SetStopOnError(false);
  window.SetText(QStringLiteral("insert into r70_t values (1);\nDELIMITER \ninsert into r70_t values (2);\n"), false);
  ASSERT_NO_THROW(window.RunScript(false));
  EXPECT_EQ(Value(QStringLiteral("select count(*) from r70_t")), u"0");
  EXPECT_EQ(window.GetLastErrorCount(), 1);
  EXPECT_EQ(window.GetLastStatementCount(), 0);
  EXPECT_TRUE(window.GetStatusText(1).startsWith(u"Done with 1 error(s)! (")) << window.GetStatusText(1).toStdString();
  TfrmOutputMessages* m = window.GetMessageList()->GetOutputMessages();
  ASSERT_EQ(m->MessageCount(), 2);
  EXPECT_EQ(m->GetMessageItem(0)->data(0, Qt::UserRole + 1).toInt(), kErrorMessageImage);
  EXPECT_EQ(m->GetMessageItem(0)->text(0), u"The DELIMITER command at character 32 of the script names no delimiter");
  EXPECT_EQ(m->GetMessageItem(1)->text(0), u"0 statement(s) executed, 1 failed.");
  EXPECT_FALSE(window.GetEditFrame()->IsReadOnly());
}

}  // namespace
