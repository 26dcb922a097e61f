// The SQL editor frame offscreen on a real SQLite file, a scratch schema of the PostgreSQL test
// server and the MariaDB test database: which statements run (all, the selection, the one at the caret), one result tab each with
// the row count in its messages, tabs reused and freed, failures marked in the editor, parameters
// bound from the values the user typed.

#include "DBAConnectionManager.h"
#include "DBACoreFormManager.h"
#include "MyServerFixture.h"
#include "PgScratchSchema.h"
#include "PromptService.h"
#include "SQLWindowSettings.h"
#include "SQLiteTestSupport.h"
#include "Screenshots.h"
#include "fruDBASynEditContainer.h"
#include "fruEdit.h"
#include "fruOutputMessages.h"
#include "fruSQLEditor.h"
#include "fruSQLResult.h"
#include "frucxGrid.h"
#include "uDataFields.h"
#include "uDataSet.h"
#include "uSearchInfo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTabWidget>
#include <QTreeWidgetItem>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Types the values the test gives into the parameter dialog, or cancels it.
class TTypingFormManager : public TDBAFormManager {
 public:
  using TDBAFormManager::TDBAFormManager;
  QStringList Typed;
  bool Accept = true;
  int Asked = 0;

 protected:
  bool ExecuteInputParams(TParams* params) override {
    ++Asked;
    for (int i = 0; i < params->Count() && i < Typed.size(); ++i) params->Items(i)->SetValue(Typed[i]);
    return Accept;
  }
};

// The messages of a result frame, one text each.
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

// Every row of the result grid as the user copies it (tab between cells, one line a row).
QString CopiedRows(TfrmSQLResult* result) {
  result->GetGrid()->SelectAll();
  result->GetGrid()->CopyToClipboard();
  return QGuiApplication::clipboard()->text();
}

// An SQL editor frame over a database, with a form manager that types parameter values and a
// prompt service that records what the frame tells the user.
class TEditorHarness {
 public:
  // With useMainConnection, the frame runs on the database's own connection (the grids' shared
  // connection option).
  explicit TEditorHarness(TMetaDatabase* database, bool useMainConnection = false)
      : Manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager())), Prompts(&Answers) {
    Frame.reset(new TfrmSQLEditor(nullptr, &Search, TTextEditorFrameClass::Of<TfrmDBASynEditContainer>(),
                                  GetNullLocalizer(), true));
    Frame->AfterConstruction();
    Frame->SetFormManager(&Manager);
    Frame->resize(900, 600);
    Frame->show();
    Frame->BindDatabase(database, database->GetHost()->GetConnectionManager(), useMainConnection, nullptr,
                        database->GetHost()->GetConnectionManager()->GetFactory());
  }
  ~TEditorHarness() {
    Frame.reset();
  }
  // The caret (and an empty selection) at the character index of the text.
  void PlaceCaret(int index) {
    Frame->GetEditFrame()->SetSelStart(index);
    Frame->GetEditFrame()->SetSelEnd(index);
  }
  QStringList Told() const {
    QStringList texts;
    for (const TAskedPrompt& asked : Answers.Asked()) texts << asked.Dialog.GetContent();
    return texts;
  }
  // Image, first message and statement of every result tab.
  QString Results() const {
    QStringList list;
    for (int i = 0; i < Frame->ResultCount(); ++i) {
      TfrmSQLResult* r = Frame->Results(i);
      list << QStringLiteral("%1|%2|%3").arg(Frame->ResultImage(i)).arg(Messages(r).value(0), r->GetStatement()->GetText());
    }
    return list.join(u'\n');
  }

  TSQLWindowSettingsScope Settings;
  TSearchInfo Search;
  TTypingFormManager Manager;
  TScriptedPromptService Answers;
  TPromptServiceScope Prompts;
  std::unique_ptr<TfrmSQLEditor> Frame;
};

// A statement whose rows come first and whose error comes after them: the run is a failure with
// the server's error, never a success counting the rows read before it.
void ExpectFailsAfterRows(TEditorHarness& editor, const QString& sql, const char* error) {
  TfrmSQLEditor* frame = editor.Frame.get();
  frame->SetEditorText(sql + QStringLiteral(";\nselect 1"));
  frame->ExecuteAll();
  ASSERT_EQ(frame->ResultCount(), 2);
  TfrmSQLResult* failed = frame->Results(0);
  const QStringList messages = Messages(failed);
  EXPECT_TRUE(failed->HasError()) << messages.join(u'|').toStdString();
  EXPECT_EQ(failed->GetMessageTitle(), u"Error");
  EXPECT_TRUE(messages.join(u'|').contains(QLatin1String(error), Qt::CaseInsensitive))
      << messages.join(u'|').toStdString();
  EXPECT_FALSE(messages.join(u'|').contains(u"rows fetched")) << messages.join(u'|').toStdString();
  EXPECT_EQ(frame->ResultImage(0), 142);
  // The next statement still runs.
  EXPECT_EQ(Messages(frame->Results(1)), QStringList({"1 rows fetched (# sec)"}));
}

class SQLEditorFrameSQLiteTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    Open(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);\n"
                        "INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three');"));
    Editor = std::make_unique<TEditorHarness>(Database);
  }
  void TearDown() override { Editor.reset(); }
  TfrmSQLEditor* Frame() { return Editor->Frame.get(); }
  std::unique_ptr<TEditorHarness> Editor;
};

TEST_F(SQLEditorFrameSQLiteTest, RunsEveryStatementInATabOfItsOwnAndReusesTheTabs) {
  const QString script = QStringLiteral(
      "insert into t values (4, 'four');\n"
      "select * from t where id > 1;\n"
      "select * from t where id > 100;\n"
      "update t set name = upper(name) where id <= 2;\n"
      "select name from t order by id;\n"
      "/* only a comment */");
  Frame()->SetEditorText(script);
  Frame()->ExecuteAll();
  EXPECT_TRUE(Editor->Told().isEmpty()) << Editor->Told().join(u'\n').toStdString();
  // The comment is no statement; each other statement has its tab, its image and its row count.
  EXPECT_EQ(Editor->Results(),
            QStringList({"556|Query OK, 1 rows affected (# sec)|insert into t values (4, 'four')",
                         "558|3 rows fetched (# sec)|select * from t where id > 1",
                         "557|Empty set (# sec)|select * from t where id > 100",
                         "556|Query OK, 2 rows affected (# sec)|update t set name = upper(name) where id <= 2",
                         "558|4 rows fetched (# sec)|select name from t order by id"})
                .join(u'\n'));
  TfrmSQLResult* last = Frame()->Results(4);
  ASSERT_NE(last->GetDataSet(), nullptr);
  EXPECT_EQ(last->GetDataSet()->Fields(0)->GetAsString(), u"ONE");
  EXPECT_EQ(Frame()->pcResult->tabText(0), u"Result 1");
  EXPECT_EQ(Frame()->pcResult->tabText(4), u"Result 5");
  EXPECT_FALSE(Frame()->pcResult->isHidden());
  // The extra connection of the frame, not the database's own.
  EXPECT_FALSE(last->GetConnection()->GetIsMain());
  Frame()->grab().save(ScreenshotPath("SQLEditorFrame.png"));

  // Three statements after five: the first three tabs run again, the others go.
  TfrmSQLResult* first = Frame()->Results(0);
  Frame()->SetEditorText(QStringLiteral("select 1; select 2; select count(*) from t"));
  Frame()->ExecuteAll();
  ASSERT_EQ(Frame()->ResultCount(), 3);
  EXPECT_EQ(Frame()->Results(0), first);
  EXPECT_EQ(Messages(Frame()->Results(2)), QStringList({"1 rows fetched (# sec)"}));
  EXPECT_EQ(Frame()->Results(2)->GetDataSet()->Fields(0)->GetAsString(), u"4");

  // Text that holds no statement: nothing runs, the user is told.
  Frame()->SetEditorText(QStringLiteral("   \n  "));
  Frame()->ExecuteAll();
  EXPECT_EQ(Editor->Told(), QStringList({"Empty Query."}));
}

TEST_F(SQLEditorFrameSQLiteTest, ReopenRunsTheTextAgainOnAConnectionItOpensItself) {
  Frame()->SetEditorText(QStringLiteral("select count(*) from t"));
  Frame()->ExecuteAll();
  TfrmSQLResult* result = Frame()->Results(0);
  ASSERT_TRUE(result->HasResultSet());
  EXPECT_EQ(result->GetDataSet()->Fields(0)->GetAsString(), u"3");
  result->GetConnection()->Disconnect();
  int reopened = 0;
  result->OnBeforeReopen = [&](TfrmSQLResult*) { ++reopened; };
  result->Reopen(QStringLiteral("select count(*) + 1 from t"));
  EXPECT_EQ(reopened, 1);
  EXPECT_TRUE(result->GetConnection()->IsConnected());
  ASSERT_TRUE(result->HasResultSet());
  EXPECT_EQ(result->GetDataSet()->Fields(0)->GetAsString(), u"4");
  EXPECT_EQ(Messages(result), QStringList({"1 rows fetched (# sec)"}));
}

TEST_F(SQLEditorFrameSQLiteTest, SelectionAndCaretRunOnlyTheirStatement) {
  const QString script = QStringLiteral("select 1 as a;\nselect name from t where id = 2;\nselect 3 as c;");
  Frame()->SetEditorText(script);
  // The selection: only the middle statement's text, whatever surrounds it.
  const int start = int(script.indexOf(u"select name"));
  Frame()->GetEditFrame()->SetSelStart(start + 1);  // CR LF indexes: one line break before
  Frame()->GetEditFrame()->SetSelEnd(start + 1 + int(QStringLiteral("select name from t where id = 2").size()));
  ASSERT_EQ(Frame()->GetEditFrame()->GetSelectedText(), u"select name from t where id = 2");
  Frame()->ExecuteSelection();
  ASSERT_EQ(Frame()->ResultCount(), 1);
  EXPECT_EQ(Frame()->Results(0)->GetDataSet()->Fields(0)->GetAsString(), u"two");
  // Its statement lies where the selection was: the second line.
  EXPECT_EQ(Frame()->Results(0)->GetStatement()->GetLine(), 1);

  // The caret inside the third statement runs that one alone.
  Editor->PlaceCaret(int(script.indexOf(u"select 3")) + 2 + 3);
  Frame()->ExecuteAtCursor();
  ASSERT_EQ(Frame()->ResultCount(), 1);
  EXPECT_EQ(Frame()->Results(0)->GetStatement()->GetText(), u"select 3 as c");
  EXPECT_EQ(Frame()->Results(0)->GetDataSet()->Fields(0)->GetAsString(), u"3");

  // Past the last statement's end there is none; an empty selection is refused.
  Frame()->SetEditorText(script + QStringLiteral("\n\n"));
  Editor->PlaceCaret(int(script.size()) + 4 + 2);
  Frame()->ExecuteAtCursor();
  Frame()->ExecuteSelection();
  EXPECT_EQ(Editor->Told(), QStringList({"There is no SQL statement at cursor.", "Empty Selection."}));
}

TEST_F(SQLEditorFrameSQLiteTest, AFailedStatementIsMarkedAndTheOthersStillRun) {
  Frame()->SetEditorText(QStringLiteral("select 1;\nselect * from no_such_table;\nselect 2;"));
  Frame()->ExecuteAll();
  ASSERT_EQ(Frame()->ResultCount(), 3);
  TfrmSQLResult* failed = Frame()->Results(1);
  EXPECT_TRUE(failed->IsFailed());
  EXPECT_EQ(Frame()->ResultImage(1), TfrmSQLEditor::kFailedImage);
  EXPECT_TRUE(Messages(failed).value(0).contains(u"no_such_table")) << Messages(failed).value(0).toStdString();
  EXPECT_EQ(failed->GetMessageTitle(), u"Error");
  EXPECT_TRUE(failed->HasError());
  EXPECT_EQ(Frame()->ResultImage(2), TfrmSQLEditor::kRowsImage);
  EXPECT_EQ(Frame()->Results(2)->GetMessageTitle(), u"Information");
  // With success texts suppressed a successful run shows no panel; an error still does.
  for (int i : {1, 2}) Frame()->Results(i)->SetSuppressInfoMessages(true);
  Frame()->ExecuteAll();
  EXPECT_FALSE(Frame()->Results(2)->IsMessageVisible());
  EXPECT_TRUE(Frame()->Results(2)->HasResultSet());
  EXPECT_TRUE(Frame()->Results(1)->IsMessageVisible());
  EXPECT_TRUE(Messages(Frame()->Results(1)).value(0).contains(u"no_such_table"));
  // The failed tab became active and its statement's line is marked.
  Frame()->pcResult->setCurrentIndex(1);
  EXPECT_EQ(Frame()->GetActiveResult(), failed);
  EXPECT_EQ(Frame()->GetEditFrame()->GetErrorLine(), 2);
  // Once the text changes, the mark stays off when the tabs change.
  Frame()->GetEditFrame()->ClearErrorMark();
  Frame()->GetEditFrame()->GetEditor()->InsertText(QStringLiteral(" "));
  Frame()->pcResult->setCurrentIndex(0);
  Frame()->pcResult->setCurrentIndex(1);
  EXPECT_LE(Frame()->GetEditFrame()->GetErrorLine(), 0);
}

TEST_F(SQLEditorFrameSQLiteTest, ParameterValuesAreBoundAndACancelSkipsOnlyThatStatement) {
  Editor->Manager.Typed = {QStringLiteral("x'); drop table t; --")};
  Frame()->SetEditorText(QStringLiteral("insert into t (id, name) values (10, :name);\nselect count(*) from t;"));
  Frame()->ExecuteAll();
  ASSERT_EQ(Frame()->ResultCount(), 2);
  EXPECT_EQ(Messages(Frame()->Results(0)), QStringList({"Query OK, 1 rows affected (# sec)"}));
  EXPECT_EQ(Value(QStringLiteral("select name from t where id = 10")), "x'); drop table t; --");
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t")), "4");

  // A cancelled dialog skips its statement; the next still runs.
  Editor->Manager.Accept = false;
  Frame()->SetEditorText(QStringLiteral("delete from t where id = :id;\nselect count(*) from t;"));
  Frame()->ExecuteAll();
  EXPECT_EQ(Value(QStringLiteral("select count(*) from t")), "4");
  ASSERT_EQ(Frame()->ResultCount(), 2);
  EXPECT_EQ(Frame()->Results(1)->GetStatement()->GetText(), u"select count(*) from t");
  EXPECT_EQ(Frame()->Results(1)->GetDataSet()->Fields(0)->GetAsString(), u"4");
  // The value typed before is offered again next time.
  ASSERT_NE(Frame()->GetParams()->FindParam(QStringLiteral("name")), nullptr);
  EXPECT_EQ(Frame()->GetParams()->FindParam(QStringLiteral("name"))->Value().toString(), u"x'); drop table t; --");
}

TEST_F(SQLEditorFrameSQLiteTest, AParameterNobodyGaveAValueFailsTheStatementInsteadOfWritingNull) {
  // SQLite takes "?", "?1", "@name" and "$name" as parameters too; none of them is asked for, so
  // none has a value: the statement fails and the row keeps its value.
  for (const char* sql :
       {"update t set name = ? where id = 1", "update t set name = ?1 where id = 1",
        "update t set name = @name where id = 1", "update t set name = $name where id = 1"}) {
    SCOPED_TRACE(sql);
    Frame()->SetEditorText(QString::fromLatin1(sql));
    Frame()->ExecuteAll();
    ASSERT_EQ(Frame()->ResultCount(), 1);
    TfrmSQLResult* result = Frame()->Results(0);
    EXPECT_TRUE(result->HasError()) << Messages(result).join(u'|').toStdString();
    EXPECT_TRUE(Messages(result).value(0).contains(u"has no value"))
        << Messages(result).join(u'|').toStdString();
    EXPECT_EQ(Value(QStringLiteral("select coalesce(name, 'NULL') from t where id = 1")), "one");
  }
}

TEST_F(SQLEditorFrameSQLiteTest, ColumnsOfOneNameShowTheirOwnValues) {
  Frame()->SetEditorText(
      QStringLiteral("select id, name, id * 10 as id, upper(name) as name from t where id = 2"));
  Frame()->ExecuteAll();
  ASSERT_EQ(Frame()->ResultCount(), 1);
  TfrmSQLResult* result = Frame()->Results(0);
  ASSERT_FALSE(result->HasError()) << Messages(result).join(u'|').toStdString();
  EXPECT_EQ(CopiedRows(result).split(u'\t'), QStringList({"2", "two", "20", "TWO"}));
}

TEST_F(SQLEditorFrameSQLiteTest, AnErrorAfterSomeRowsFailsTheRun) {
  ExpectFailsAfterRows(
      *Editor,
      QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c where x < 3000) "
                     "select x, case when x = 2000 then abs(-9223372036854775807 - 1) else x end from c"),
      "integer overflow");
}

TEST_F(SQLEditorFrameSQLiteTest, CopiedRowsKeepEveryDigitAndNull) {
  Frame()->SetEditorText(
      QStringLiteral("select 9223372036854775807 as big, -9223372036854775808 as least, "
                     "'12345678901234567890.123456789' as dec, "
                     "'2024-02-29 23:59:59.123456' as ts, null as n, x'00ff' as b"));
  Frame()->ExecuteAll();
  ASSERT_EQ(Frame()->ResultCount(), 1);
  ASSERT_FALSE(Frame()->Results(0)->HasError()) << Messages(Frame()->Results(0)).join(u'|').toStdString();
  const QStringList cells = CopiedRows(Frame()->Results(0)).split(u'\t');
  ASSERT_GE(cells.size(), 4) << cells.join(u'|').toStdString();
  EXPECT_EQ(cells.mid(0, 4), QStringList({"9223372036854775807", "-9223372036854775808",
                                          "12345678901234567890.123456789", "2024-02-29 23:59:59.123456"}));
}

class SQLEditorFramePgTest : public PgScratchSchemaTest {};

TEST_F(SQLEditorFramePgTest, RunsOnAWorkerAndShowsTheRowCount) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  Open(QStringLiteral("q2a_editor"),
       QStringLiteral("CREATE SCHEMA q2a_editor; CREATE TABLE q2a_editor.n (v numeric(30,10));"
                      "INSERT INTO q2a_editor.n SELECT g + 0.0000000001 FROM generate_series(1, 5000) g;"));
  TEditorHarness editor(Database.get());
  TfrmSQLEditor* frame = editor.Frame.get();
  frame->SetEditorText(QStringLiteral("select v from q2a_editor.n order by v;\n"
                                      "update q2a_editor.n set v = v + 1 where v < 11;\n"
                                      "select max(v)::text from q2a_editor.n"));
  frame->ExecuteAll();
  EXPECT_TRUE(editor.Told().isEmpty()) << editor.Told().join(u'\n').toStdString();
  EXPECT_EQ(editor.Results(),
            QStringList({"558|5000 rows fetched (# sec)|select v from q2a_editor.n order by v",
                         "556|Query OK, 10 rows affected (# sec)|update q2a_editor.n set v = v + 1 where v < 11",
                         "558|1 rows fetched (# sec)|select max(v)::text from q2a_editor.n"})
                .join(u'\n'));
  EXPECT_EQ(frame->Results(2)->GetDataSet()->Fields(0)->GetAsString(), u"5000.0000000001");
  // Auto-commit: the update is visible to the database's own connection.
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM q2a_editor.n WHERE v >= 11")), u"4991");
  EXPECT_FALSE(frame->InTransaction());
  frame->grab().save(ScreenshotPath("SQLEditorFramePg.png"));
}

TEST_F(SQLEditorFramePgTest, ShowsWhatTheServerPrintsWithTheStatusAndTheServersErrorAsAnError) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  Open(QStringLiteral("a10_result"), QStringLiteral("CREATE SCHEMA a10_result; CREATE TABLE a10_result.t (v int);"));
  TEditorHarness editor(Database.get());
  TfrmSQLEditor* frame = editor.Frame.get();
  frame->SetEditorText(QStringLiteral(
      "do $$ begin raise notice 'a10 first'; raise notice 'a10 second'; end $$;\n"
      "select v from a10_result.t;\n"
      "insert into a10_result.t values ('x');\n"
      "select 1"));
  frame->ExecuteAll();
  ASSERT_EQ(frame->ResultCount(), 4);
  // The notices in the order printed, then the status.
  const QStringList printed = Messages(frame->Results(0));
  ASSERT_EQ(printed.size(), 3) << printed.join(u'|').toStdString();
  EXPECT_TRUE(printed[0].contains(u"a10 first")) << printed[0].toStdString();
  EXPECT_TRUE(printed[1].contains(u"a10 second")) << printed[1].toStdString();
  EXPECT_EQ(printed[2], u"Query OK, 0 rows affected (# sec)");
  EXPECT_EQ(Messages(frame->Results(1)), QStringList({"Empty set (# sec)"}));
  TfrmSQLResult* failed = frame->Results(2);
  EXPECT_TRUE(failed->HasError());
  EXPECT_EQ(failed->GetMessageTitle(), u"Error");
  EXPECT_TRUE(Messages(failed).value(0).contains(u"invalid input syntax")) << Messages(failed).join(u'|').toStdString();
  EXPECT_EQ(Messages(frame->Results(3)), QStringList({"1 rows fetched (# sec)"}));
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM a10_result.t")), u"0");
  frame->resize(700, 450);
  frame->pcResult->setCurrentIndex(0);
  frame->grab().save(ScreenshotPath("SQLResultServerOutput.png"));
  frame->pcResult->setCurrentIndex(2);
  frame->grab().save(ScreenshotPath("SQLResultError.png"));
}

TEST_F(SQLEditorFramePgTest, AnErrorAfterSomeRowsFailsTheRun) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  Open(QStringLiteral("r41_rows"), QStringLiteral("CREATE SCHEMA r41_rows;"));
  TEditorHarness editor(Database.get());
  ExpectFailsAfterRows(editor, QStringLiteral("select g, 1 / (2000 - g) from generate_series(1, 3000) g"),
                       "division by zero");
}

TEST_F(SQLEditorFramePgTest, CopiedRowsKeepEveryDigitTheTimeZoneAndTheMicroseconds) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  Open(QStringLiteral("r41_copy"), QStringLiteral("CREATE SCHEMA r41_copy;"));
  TEditorHarness editor(Database.get());
  TfrmSQLEditor* frame = editor.Frame.get();
  frame->SetEditorText(
      QStringLiteral("select 9223372036854775807::bigint, 12345678901234567890.123456789::numeric(30,9), "
                     "timestamp '2024-02-29 23:59:59.123456', time '23:59:59.654321', date '2024-02-29', "
                     "0.1::float8, true"));
  frame->ExecuteAll();
  ASSERT_EQ(frame->ResultCount(), 1);
  ASSERT_FALSE(frame->Results(0)->HasError()) << Messages(frame->Results(0)).join(u'|').toStdString();
  EXPECT_EQ(CopiedRows(frame->Results(0)).split(u'\t'),
            QStringList({"9223372036854775807", "12345678901234567890.123456789",
                         "2024-02-29 23:59:59.123456", "23:59:59.654321", "2024-02-29", "0.1", "True"}));
}

TEST_F(SQLEditorFramePgTest, NoticesRaisedWhileTheRowsAreReadShowWithTheResult) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  Open(QStringLiteral("r41_notice"),
       QStringLiteral("CREATE SCHEMA r41_notice;"
                      "CREATE FUNCTION r41_notice.f(i int) RETURNS int LANGUAGE plpgsql AS "
                      "$$ begin if i = 3000 then raise notice 'r41 last row'; end if; return i; end $$;"));
  TEditorHarness editor(Database.get());
  TfrmSQLEditor* frame = editor.Frame.get();
  frame->SetEditorText(QStringLiteral("select r41_notice.f(g) from generate_series(1, 3000) g"));
  frame->ExecuteAll();
  ASSERT_EQ(frame->ResultCount(), 1);
  const QStringList messages = Messages(frame->Results(0));
  EXPECT_TRUE(messages.join(u'|').contains(u"r41 last row")) << messages.join(u'|').toStdString();
  EXPECT_EQ(messages.value(messages.size() - 1), u"3000 rows fetched (# sec)");
}

TEST_F(SQLEditorFramePgTest, ParametersAreBoundBesideEscapeStringsAndAMarkWithoutAValueFails) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  Open(QStringLiteral("r41_param"), QStringLiteral("CREATE SCHEMA r41_param;"
                                                   "CREATE TABLE r41_param.t (id int PRIMARY KEY, v text);"
                                                   "INSERT INTO r41_param.t VALUES (1, 'one');"));
  TEditorHarness editor(Database.get());
  TfrmSQLEditor* frame = editor.Frame.get();
  // A quote escaped with a backslash in an escape string neither ends it nor hides the parameter
  // after it; the mark inside the string stays text.
  editor.Manager.Typed = {QStringLiteral("12345678901234567890.123456789")};
  frame->SetEditorText(
      QStringLiteral("select E'it\\'s :p' as a, :p::numeric(30,9)::text as b, ':p' /* :p */ as c"));
  frame->ExecuteAll();
  ASSERT_EQ(frame->ResultCount(), 1);
  TfrmSQLResult* result = frame->Results(0);
  ASSERT_FALSE(result->HasError()) << Messages(result).join(u'|').toStdString();
  EXPECT_EQ(CopiedRows(result).split(u'\t'),
            QStringList({"it's :p", "12345678901234567890.123456789", ":p"}));
  // Marks nobody gives a value fail the statement; nothing is written.
  for (const char* sql :
       {"update r41_param.t set v = $1 where id = 1", "update r41_param.t set v = ? where id = 1"}) {
    SCOPED_TRACE(sql);
    frame->SetEditorText(QString::fromLatin1(sql));
    frame->ExecuteAll();
    ASSERT_EQ(frame->ResultCount(), 1);
    EXPECT_TRUE(frame->Results(0)->HasError()) << Messages(frame->Results(0)).join(u'|').toStdString();
  }
  EXPECT_EQ(Value(QStringLiteral("SELECT v FROM r41_param.t WHERE id = 1")), u"one");
}

class SQLEditorFrameMyTest : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return TearDownSQL() +
           QStringLiteral("CREATE TABLE a10_my_t (id INT NOT NULL PRIMARY KEY, name VARCHAR(10)) ENGINE=InnoDB;"
                          "INSERT INTO a10_my_t VALUES (1, 'one'), (2, 'two'), (3, 'three');");
  }
  QString TearDownSQL() override {
    return QStringLiteral(
        "DROP TABLE IF EXISTS a10_my_t;DROP TABLE IF EXISTS a10_my_n;DROP PROCEDURE IF EXISTS a10_my_p;"
        "DROP DATABASE IF EXISTS a10_my_other;");
  }
};

TEST_F(SQLEditorFrameMyTest, ShowsEveryResultOfAScriptInOrderWithItsMessagesAndTheServersErrorAsAnError) {
  TEditorHarness editor(Database.get());
  TfrmSQLEditor* frame = editor.Frame.get();
  frame->SetEditorText(QStringLiteral("select id, name from a10_my_t order by id;\n"
                                      "update a10_my_t set name = upper(name) where id <= 2;\n"
                                      "select name from a10_my_t where id > 100;\n"
                                      "insert into a10_my_t values (1, 'again');\n"
                                      "select group_concat(name order by id) from a10_my_t"));
  frame->ExecuteAll();
  ASSERT_EQ(frame->ResultCount(), 5);
  EXPECT_EQ(Messages(frame->Results(0)), QStringList({"3 rows fetched (# sec)"}));
  EXPECT_EQ(frame->Results(0)->GetDataSet()->Fields(1)->GetAsString(), u"one");
  EXPECT_EQ(Messages(frame->Results(1)), QStringList({"Query OK, 2 rows affected (# sec)"}));
  EXPECT_EQ(Messages(frame->Results(2)), QStringList({"Empty set (# sec)"}));
  TfrmSQLResult* failed = frame->Results(3);
  EXPECT_TRUE(failed->HasError());
  EXPECT_EQ(failed->GetMessageTitle(), u"Error");
  EXPECT_TRUE(Messages(failed).value(0).contains(u"Duplicate entry")) << Messages(failed).join(u'|').toStdString();
  // The statements after the failed one still ran, on the state the earlier ones left.
  EXPECT_EQ(Messages(frame->Results(4)), QStringList({"1 rows fetched (# sec)"}));
  EXPECT_EQ(frame->Results(4)->GetDataSet()->Fields(0)->GetAsString(), u"ONE,TWO,three");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(frame->pcResult->tabText(i), QStringLiteral("Result %1").arg(i + 1));
  frame->pcResult->setCurrentIndex(3);
  frame->grab().save(ScreenshotPath("SQLResultErrorMariaDB.png"));
}

TEST_F(SQLEditorFrameMyTest, DelimiterCommandsSteerTheSplittingAndNeverReachTheServer) {
  TEditorHarness editor(Database.get());
  TfrmSQLEditor* frame = editor.Frame.get();
  frame->SetEditorText(QStringLiteral(
      "DELIMITER $$\n"
      "CREATE PROCEDURE a10_my_p() BEGIN UPDATE a10_my_t SET name = 'x;y' WHERE id = 1; END$$\n"
      "DELIMITER ;\n"
      "CALL a10_my_p();\n"
      "select name from a10_my_t where id = 1"));
  frame->ExecuteAll();
  ASSERT_EQ(frame->ResultCount(), 3);
  for (int i = 0; i < frame->ResultCount(); ++i)
    EXPECT_FALSE(frame->Results(i)->HasError())
        << i << ": " << Messages(frame->Results(i)).join(u'|').toStdString();
  ASSERT_NE(frame->Results(2)->GetDataSet(), nullptr);
  EXPECT_EQ(frame->Results(2)->GetDataSet()->Fields(0)->GetAsString(), u"x;y");
}

// On the database's own connection (the grids' shared connection on), a USE run in the editor
// stays the editor's database: an action from the tree, whose statements put the connection back
// on the tree's database, no longer moves the editor's next statements there unseen.
TEST_F(SQLEditorFrameMyTest, AUseRunInTheEditorOnTheSharedConnectionOutlastsAnActionFromTheTree) {
  Exec(
      QStringLiteral("CREATE DATABASE a10_my_other;"
                     "CREATE TABLE a10_my_other.a10_my_t (id INT NOT NULL PRIMARY KEY, name VARCHAR(10));"));
  TEditorHarness editor(Database.get(), true);
  TfrmSQLEditor* frame = editor.Frame.get();
  frame->SetEditorText(QStringLiteral("USE a10_my_other"));
  frame->ExecuteAll();
  // What emptying a table from the tree runs, through the database's host.
  Exec(QStringLiteral("DELETE FROM a10_my_t WHERE id = 3"));
  frame->SetEditorText(QStringLiteral("insert into a10_my_t values (7, 'editor')"));
  frame->ExecuteAll();
  ASSERT_EQ(frame->ResultCount(), 1);
  EXPECT_FALSE(frame->Results(0)->HasError()) << Messages(frame->Results(0)).join(u'|').toStdString();
  EXPECT_EQ(Value(QStringLiteral("SELECT GROUP_CONCAT(id) FROM a10_my_other.a10_my_t")), u"7");
  EXPECT_EQ(
      Value(
          QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM `%1`.a10_my_t").arg(MySQLTestDatabase())),
      u"1,2");
  EXPECT_TRUE(editor.Told().isEmpty()) << editor.Told().join(u'\n').toStdString();
}

TEST_F(SQLEditorFrameMyTest, AnErrorAfterSomeRowsFailsTheRun) {
  Exec(
      QStringLiteral("CREATE TABLE a10_my_n (g INT NOT NULL PRIMARY KEY, k INT) ENGINE=InnoDB;"
                     "INSERT INTO a10_my_n SELECT seq, seq FROM seq_1_to_3000;"
                     "INSERT INTO a10_my_n VALUES (3001, 2000);"));
  TEditorHarness editor(Database.get());
  // Rows stream out before the subquery meets its second row for g = 2000.
  ExpectFailsAfterRows(
      editor,
      QStringLiteral("select g, repeat('x', 100), (select s.g from a10_my_n s where s.k = n.g) "
                     "from a10_my_n n order by g"),
      "more than 1 row");
}

TEST_F(SQLEditorFrameMyTest, CopiedRowsKeepEveryDigitAndTheMicroseconds) {
  TEditorHarness editor(Database.get());
  TfrmSQLEditor* frame = editor.Frame.get();
  frame->SetEditorText(
      QStringLiteral("select cast(18446744073709551615 as unsigned), cast(-9223372036854775808 as signed), "
                     "cast('12345678901234567890.123456789' as decimal(30,9)), cast('2024-02-29 "
                     "23:59:59.123456' as datetime(6)), "
                     "cast('23:59:59.654321' as time(6))"));
  frame->ExecuteAll();
  ASSERT_EQ(frame->ResultCount(), 1);
  ASSERT_FALSE(frame->Results(0)->HasError()) << Messages(frame->Results(0)).join(u'|').toStdString();
  EXPECT_EQ(CopiedRows(frame->Results(0)).split(u'\t'),
            QStringList({"18446744073709551615", "-9223372036854775808", "12345678901234567890.123456789",
                         "2024-02-29 23:59:59.123456", "23:59:59.654321"}));
}

TEST_F(SQLEditorFrameMyTest, TheServersWarningsShowWithTheResult) {
  TEditorHarness editor(Database.get());
  TfrmSQLEditor* frame = editor.Frame.get();
  frame->SetEditorText(QStringLiteral("select id, id / 0 from a10_my_t order by id"));
  frame->ExecuteAll();
  ASSERT_EQ(frame->ResultCount(), 1);
  const QStringList messages = Messages(frame->Results(0));
  EXPECT_TRUE(messages.join(u'|').contains(u"Division by 0")) << messages.join(u'|').toStdString();
  EXPECT_TRUE(messages.join(u'|').contains(u"3 rows fetched")) << messages.join(u'|').toStdString();
  frame->resize(700, 450);
  frame->grab().save(ScreenshotPath("SQLResultWarningsMariaDB.png"));
}

TEST_F(SQLEditorFrameMyTest, AMarkWithoutAValueFailsTheStatement) {
  TEditorHarness editor(Database.get());
  TfrmSQLEditor* frame = editor.Frame.get();
  frame->SetEditorText(QStringLiteral("update a10_my_t set name = ? where id = 1"));
  frame->ExecuteAll();
  ASSERT_EQ(frame->ResultCount(), 1);
  EXPECT_TRUE(frame->Results(0)->HasError()) << Messages(frame->Results(0)).join(u'|').toStdString();
  EXPECT_EQ(Value(QStringLiteral("select name from a10_my_t where id = 1")), u"one");
}

// Refreshing one result tab (what the result's page navigator does) runs its statement in the
// database the editor's USE chose, also after an action from the tree moved the shared connection.
// A quote escaped with a backslash ends no text: the mark inside a text stays text, and the mark
// after the text is the one asked for and bound, with every digit.
TEST_F(SQLEditorFrameMyTest, AParameterAfterATextWithABackslashEscapedQuoteIsAskedForAndBound) {
  TEditorHarness editor(Database.get());
  TfrmSQLEditor* frame = editor.Frame.get();
  editor.Manager.Typed = {QStringLiteral("12345678901234567890.123456789")};
  frame->SetEditorText(QStringLiteral(
      "select 'it\\'s :p' as a, cast(:q as decimal(30,9)) as b, \"say \\\":p\" as c, ':p' /* :p */ as d"));
  frame->ExecuteAll();
  ASSERT_EQ(frame->ResultCount(), 1);
  TfrmSQLResult* result = frame->Results(0);
  ASSERT_FALSE(result->HasError()) << Messages(result).join(u'|').toStdString();
  EXPECT_EQ(editor.Manager.Asked, 1);
  EXPECT_EQ(CopiedRows(result).split(u'\t'),
            QStringList({"it's :p", "12345678901234567890.123456789", "say \":p", ":p"}));
}

TEST_F(SQLEditorFrameMyTest, ARefreshedResultOnTheSharedConnectionReadsTheEditorsDatabase) {
  Exec(
      QStringLiteral("CREATE DATABASE a10_my_other;"
                     "CREATE TABLE a10_my_other.a10_my_t (id INT NOT NULL PRIMARY KEY, name VARCHAR(10));"
                     "INSERT INTO a10_my_other.a10_my_t VALUES (5, 'other');"));
  TEditorHarness editor(Database.get(), true);
  TfrmSQLEditor* frame = editor.Frame.get();
  frame->SetEditorText(QStringLiteral("USE a10_my_other"));
  frame->ExecuteAll();
  const QString sql = QStringLiteral("select group_concat(id order by id) from a10_my_t");
  frame->SetEditorText(sql);
  frame->ExecuteAll();
  ASSERT_EQ(frame->ResultCount(), 1);
  TfrmSQLResult* result = frame->Results(0);
  ASSERT_TRUE(result->HasResultSet()) << Messages(result).join(u'|').toStdString();
  EXPECT_EQ(result->GetDataSet()->Fields(0)->GetAsString(), u"5");
  // What emptying a table from the tree runs, through the database's host.
  Exec(QStringLiteral("DELETE FROM a10_my_t WHERE id = 3"));
  result->Reopen(sql);
  EXPECT_FALSE(result->HasError()) << Messages(result).join(u'|').toStdString();
  ASSERT_TRUE(result->HasResultSet());
  EXPECT_EQ(result->GetDataSet()->Fields(0)->GetAsString(), u"5");

  // The editor's database gone, the refresh runs nothing and says why.
  Exec(QStringLiteral("DROP DATABASE a10_my_other"));
  Exec(QStringLiteral("DELETE FROM a10_my_t WHERE id = 2"));
  result->Reopen(sql);
  EXPECT_TRUE(result->HasError());
  EXPECT_TRUE(result->GetErrorText().contains(u"a10_my_other")) << result->GetErrorText().toStdString();
  EXPECT_TRUE(editor.Told().isEmpty()) << editor.Told().join(u'\n').toStdString();
}

}  // namespace
