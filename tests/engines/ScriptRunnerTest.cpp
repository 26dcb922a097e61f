// The script runner, the engine batches over it and the script processor, against real SQLite
// files.

#include "DBAScriptProcessor.h"
#include "StatementSplitter.h"
#include "VGBatchSQL.h"
#include "VGTokenizer.h"
#include "ZDbcSqLite.h"
#include "ZeosConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// An SQLite connection of a server kind with its own batch, and a server output channel that
// collects the statements it ran while enabled.
class TScriptSQLiteConnection : public TZeosConnection, public IServerOutput {
  // ExecuteCursor, SetEnabled and SetExplicitTransactions are the recording points. The tests read
  // EnabledLog and ExplicitRequests directly, and the collected output through the processor.
  VG_CLASS(TScriptSQLiteConnection, TZeosConnection)
 public:
  explicit TScriptSQLiteConnection(TEngSQLMonitor* monitor = nullptr) : TZeosConnection(monitor) {
    SetProtocol(QStringLiteral("sqlite-3"));
  }
  // CreateBatch goes by this class, which is why the engine batch tests can expect a
  // TSQLiteEngBatch from a plain connection object.
  TEngBatchClass GetBatchClass() const override { return TEngBatchClass::Of<TSQLiteEngBatch>(); }
  // The text is logged before it runs, so a statement that fails is in the output too, as "ran
  // insert into missing values (2)" is later. The TRANSACTION filter is case sensitive and matches
  // anywhere in the text; it keeps transaction control out of the list, while the lower-case test
  // scripts pass.
  std::unique_ptr<TEngCursor> ExecuteCursor(const QString& sql, const TParams* params) override {
    if (FOutputEnabled && !sql.contains(QLatin1String("TRANSACTION")))
      FOutput << QStringLiteral("ran ") + sql;
    return TZeosConnection::ExecuteCursor(sql, params);
  }

  bool GetEnabled() override { return FOutputEnabled; }
  // Each request is logged, even one that changes nothing, so a test can tell output that was
  // switched on and off again from output that was not switched on at all.
  void SetEnabled(bool value) override {
    FOutputEnabled = value;
    EnabledLog << value;
  }
  void GetOutputName(QString& name) override { name = QStringLiteral("Trace"); }
  void Clear() override { FOutput.clear(); }
  // Lines are appended and FOutput stays as it is, so two reads without a Clear between them
  // deliver the same lines twice.
  void GetLines(QStringList& lines) override { lines += FOutput; }
  bool HasLines() override { return !FOutput.isEmpty(); }

  // The request is only recorded and not passed to the base class, so asking for explicit
  // transactions changes nothing in how the connection behaves under test.
  void SetExplicitTransactions(bool value) override { ExplicitRequests << value; }

  QList<bool> EnabledLog;
  QList<bool> ExplicitRequests;

 protected:
  TEngConnectionClass GetConnectionClass() const override {
    return TEngConnectionClass::Of<TScriptSQLiteConnection>();
  }

 private:
  // Output starts off, so statements run while a test prepares its tables are not collected.
  bool FOutputEnabled = false;
  QStringList FOutput;
};

// The statement list of the script processor, cut as the SQLite batch cuts the script.
class TSQLiteScriptParser : public TDBAStatementParser {
  VG_CLASS(TSQLiteScriptParser, TDBAStatementParser)
 public:
  using TDBAStatementParser::TDBAStatementParser;
  // The lines are assigned first, and the splitter then works on the text GetScriptText gives
  // back. Pieces holding no statement are left out, so list indexes count real statements only: a
  // blank rest after the last semicolon takes no number.
  void ExtractStatements(const TWideStrings& lines) override {
    AssignLines(lines);
    TWideStringCharStream stream(GetScriptText());
    // The splitter reads through a pointer to the stream, so the stream is declared first and
    // outlives it.
    TSQLiteStatementParser splitter(&stream, spoDiscardDelimiterCommands);
    while (!splitter.Eof()) {
      IScriptStatementPtr statement;
      splitter.GetNextStatement(statement);
      if (!IsBlankScriptStatement(*statement)) AddStatement(statement->GetText().trimmed());
    }
  }
};

// The statement lists of the server kinds whose scripts change their terminator, as the script
// windows parse them.
class TMySQLDelimiterScriptParser : public TDBACommonStatementParser {
  VG_CLASS(TMySQLDelimiterScriptParser, TDBACommonStatementParser)
 public:
  using TDBACommonStatementParser::TDBACommonStatementParser;
  // Only the splitter class is replaced; cutting the script and filling the list are inherited. It
  // has to be the dialect of the batch the processor runs, or the two would count statements
  // differently.
  TStatementParserClass GetSplitterClass() const override {
    return TStatementParserClass::Of<TMySQLStatementParser>();
  }
};

class TFirebirdTermScriptParser : public TDBACommonStatementParser {
  VG_CLASS(TFirebirdTermScriptParser, TDBACommonStatementParser)
 public:
  using TDBACommonStatementParser::TDBACommonStatementParser;
  // The Firebird splitter knows SET TERM, so a script may switch to another terminator and back
  // without the switch counting as a statement.
  TStatementParserClass GetSplitterClass() const override {
    return TStatementParserClass::Of<TFirebirdStatementParser>();
  }
};

// Googletest builds a new fixture for each test, so each one gets its own temporary directory and
// database file, and the directory is removed with the fixture. Loops inside one test share the
// file and have to clean up between rounds.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path;

  void SetUp() override {
    path = dir.filePath(QStringLiteral("script.db"));
    CreateSQLiteDatabase(path, QString(), QString());
  }

  // With connect set to false the connection knows its file but stays closed, which is what the
  // tests hand over when the processor is to work on a private connection.
  TOwned<TScriptSQLiteConnection> Connection(bool connect = true) {
    auto c = MakeOwned<TScriptSQLiteConnection>();
    c->SetDatabase(path);
    if (connect) c->Connect();
    return c;
  }

  // Read through a connection of its own, after the connection under test is done.
  qint64 Count(const QString& sql) {
    // A separate SQLite connection sees only committed data, so a count taken here shows that the
    // run ended its transaction by a commit and not merely that the rows were written.
    auto c = Connection();
    return c->GetSingleInt64(sql);
  }
};

// --- The runner ----------------------------------------------------------------------------------

TEST_F(ScriptRunnerTest, RunnerReportsEveryStatementAndGoesOnOrStopsAfterAFailure) {
  // The semicolon inside the comment line does not end a statement, so that comment stays attached
  // to the first insert. The comment after the last semicolon forms no statement and raises no
  // event.
  const QString script = QStringLiteral(
      "create table t (a integer);\n"
      "-- only a comment;\n"
      "insert into t values (1);\n"
      "  insert into missing values (2);\n"
      "insert into t values (3); /* the end */");
  for (const bool stopOnError : {false, true}) {
    auto c = Connection();
    // Both rounds use the same file, so the table left by the first one has to go before the
    // script creates it again.
    c->ExecSQL("drop table if exists t");
    TVGBatchSQL runner(c.get(), TStatementParserClass::Of<TSQLiteStatementParser>());
    runner.StopOnError = stopOnError;
    QStringList events;
    runner.OnStatement = [&](TVGBatchSQL*, const IScriptStatement& statement, bool&) {
      events << statement.GetText().trimmed();
    };
    // The statement is used without a null check because a failure while running SQL comes with
    // its statement. A failure to read the script does not, as the broken script test shows.
    runner.OnError = [&](TVGBatchSQL*, const IScriptStatement* statement, const Exception& error) {
      events << QStringLiteral("error %1: %2").arg(statement->GetText().trimmed(), error.Message());
    };
    if (stopOnError) {
      // When stopping, the exception still reaches the caller after OnError has reported it. When
      // going on, OnError is the only place where it appears.
      EXPECT_THROW(runner.ExecuteText(script), EZSQLException);
    } else {
      runner.ExecuteText(script);
    }
    QStringList expected{"create table t (a integer)", "-- only a comment;\ninsert into t values (1)",
                         "insert into missing values (2)",
                         "error insert into missing values (2): SQL Error: no such table: missing"};
    if (!stopOnError) expected << "insert into t values (3)";
    EXPECT_EQ(events, expected) << stopOnError;
    // Stopping at the failure leaves only row 1, so the count is 1; going on adds row 3 and makes
    // it 2.
    EXPECT_EQ(c->GetSingleInt64("select count(*) from t"), stopOnError ? 1 : 2);
  }
}

TEST_F(ScriptRunnerTest, RunnerSkipsCommentsAndStopsWhenAHandlerAsks) {
  auto c = Connection();
  TVGBatchSQL runner(c.get(), TStatementParserClass::Of<TSQLiteStatementParser>());
  QStringList ran;
  // The sql is compared as it arrives: the second statement is written with two leading spaces and
  // still expected as "select 2", so the runner hands over trimmed text, unlike GetText, which the
  // other handlers trim themselves.
  runner.OnExecuteStatement = [&](TVGBatchSQL*, const QString& sql, bool raw) {
    EXPECT_FALSE(raw);
    ran << sql;
  };
  int notifications = 0;
  runner.OnStatement = [&](TVGBatchSQL*, const IScriptStatement&, bool& stop) {
    ++notifications;
    // Stop is set on the second notification. The second statement is still among those run, and
    // only "select 3" is held back.
    stop = notifications == 2;
  };
  // A comment, a bare terminator and a trailing comment are all empty pieces, so neither handler
  // may be called.
  runner.ExecuteText(QStringLiteral("-- nothing here\n\n/* nor; here */\n;\n-- the end"));
  EXPECT_TRUE(ran.isEmpty());
  EXPECT_EQ(notifications, 0);

  runner.ExecuteText(QStringLiteral("select 1;\n  select 2;\nselect 3;"));
  EXPECT_EQ(ran, (QStringList{"select 1", "select 2"}));
}

TEST_F(ScriptRunnerTest, RunnerReadsFilesNamedInQuotes) {
  const QString file = dir.filePath(QStringLiteral("script one.sql"));
  {
    // The inner scope closes the file, and so flushes it, before the runner opens it. It is
    // written without text mode so that the bytes on disk are exactly those given.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The UTF-8 byte order mark stands in a literal of its own because a hex escape takes in every
    // hex digit after it: joined to "create", the last escape would swallow the "c". The mark must
    // not reach the first statement, and the umlaut shows that the rest is decoded as UTF-8.
    out.write(
        "\xEF\xBB\xBF"
        "create table t (name text);\r\ninsert into t values ('Grüße');\r\n");
  }
  auto c = Connection();
  TVGBatchSQL runner(c.get(), TStatementParserClass::Of<TSQLiteStatementParser>());
  // The path contains a space and is passed inside double quotes, which have to be taken off
  // before the file is opened.
  runner.ExecuteFile(QLatin1Char('"') + file + QLatin1Char('"'), 0);
  EXPECT_EQ(c->GetSingleValue("select name from t"), QStringLiteral("Grüße"));

  // A plain try block is used instead of EXPECT_THROW because the message is checked as well: it
  // has to name the file.
  try {
    runner.ExecuteFile(dir.filePath(QStringLiteral("missing.sql")), 0);
    FAIL() << "a missing file must raise";
  } catch (const EFileError& error) {
    EXPECT_TRUE(error.Message().contains(QLatin1String("missing.sql"))) << error.Message().toStdString();
  }
}

TEST_F(ScriptRunnerTest, RunnerEndsABrokenScriptAndFailsOnAClosedConnection) {
  auto c = Connection();
  TVGBatchSQL runner(c.get(), TStatementParserClass::Of<TMySQLStatementParser>());
  int errors = 0;
  runner.OnError = [&](TVGBatchSQL*, const IScriptStatement* statement, const Exception&) {
    // No statement could be read at the point of failure, so the handler gets a null pointer.
    // Handlers that use the statement have to allow for this.
    EXPECT_EQ(statement, nullptr);
    ++errors;
  };
  // A DELIMITER command without a delimiter cannot be read past, whatever StopOnError says.
  EXPECT_THROW(
      runner.ExecuteText(QStringLiteral("create table b (x);\nDELIMITER \ninsert into b values (1);")),
      EVGTokenizerException);
  EXPECT_EQ(errors, 1);
  // The query itself proves that the first statement ran, since it would fail without table b. The
  // count of 0 shows that nothing after the broken command was executed.
  EXPECT_EQ(c->GetSingleInt64("select count(*) from b"), 0);

  // Statements on a closed connection fail one by one instead of passing for done.
  c->Disconnect();
  QStringList messages;
  runner.OnError = [&](TVGBatchSQL*, const IScriptStatement*, const Exception& error) {
    messages << error.Message();
  };
  // StopOnError is left at its default, so the first failure does not end the run and each of the
  // two statements reports its own error.
  runner.ExecuteText(QStringLiteral("insert into b values (1);\ninsert into b values (2);"));
  EXPECT_EQ(messages, QStringList(2, sConnectionNotEstablished));
}

// "GO 3" runs the batch before it three times, as the client tools do, through both splitter
// families; "GO 0" asks for no valid number of runs and ends the run before the batch runs.
TEST_F(ScriptRunnerTest, RunnerRepeatsABatchAsOftenAsItsGoLineSays) {
  for (const TStatementParserClass parser : {TStatementParserClass::Of<TMsSQLStatementParser>(),
                                             TStatementParserClass::Of<TMsSQLStatementSplitterAdapter>()}) {
    auto c = Connection();
    c->ExecSQL("drop table if exists t");
    TVGBatchSQL runner(c.get(), parser);
    QStringList events;
    runner.OnStatement = [&](TVGBatchSQL*, const IScriptStatement& statement, bool&) {
      events << statement.GetText().trimmed();
    };
    runner.OnError = [&](TVGBatchSQL*, const IScriptStatement* statement, const Exception& error) {
      events << QStringLiteral("error %1: %2")
                    .arg(statement ? statement->GetText().trimmed() : "-", error.Message());
    };
    // The separators differ on purpose: a bare GO, one with a count, and a lower-case one with a
    // tab and a trailing space. The last batch has no GO after it and still runs once.
    runner.ExecuteText(
        QStringLiteral("create table t (a integer)\r\nGO\r\ninsert into t values (1)\r\nGO 3\r\n"
                       "insert into t values (10)\r\ngo\t2 \r\ninsert into t values (100)"));
    EXPECT_EQ(events, (QStringList{"create table t (a integer)", "insert into t values (1)",
                                   "insert into t values (1)", "insert into t values (1)",
                                   "insert into t values (10)", "insert into t values (10)",
                                   "insert into t values (100)"}));
    // The values are powers of ten, so each digit of the sum is a run count: three times 1, twice
    // 10 and once 100 give 123.
    EXPECT_EQ(c->GetSingleInt64("select sum(a) from t"), 123);

    events.clear();
    EXPECT_THROW(runner.ExecuteText(QStringLiteral(
                     "insert into t values (1000)\r\nGO 0\r\ninsert into t values (2000)\r\nGO")),
                 EVGTokenizerException);
    EXPECT_EQ(events, (QStringList{"insert into t values (1000)",
                                   "error insert into t values (1000): " + sInvalidRepeatCount}));
    // The batch before GO 0 is announced and reported as failed, but the unchanged sum shows that
    // its insert did not run. The batch after it was not reached either.
    EXPECT_EQ(c->GetSingleInt64("select sum(a) from t"), 123);
  }
}

TEST_F(ScriptRunnerTest, InlineDataIsNeverDroppedByAStatementHandler) {
  auto c = Connection();
  TVGBatchSQL runner(c.get(), TStatementParserClass::Of<TPgSQLStatementParser>());
  QStringList handled;
  runner.OnExecuteStatement = [&](TVGBatchSQL*, const QString& sql, bool) { handled << sql; };
  QStringList errors;
  runner.OnError = [&](TVGBatchSQL*, const IScriptStatement*, const Exception& error) {
    errors << error.Message();
  };
  // The handler could only run the COPY without its rows: the connection's copy gets them, and
  // SQLite, which has none, refuses.
  runner.ExecuteText(QStringLiteral("select 1;\ncopy t (a) from stdin;\n1\n2\n\\.\nselect 2;"));
  EXPECT_EQ(handled, (QStringList{"select 1", "select 2"}));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(u"Inline statement data is not supported")) << errors[0].toStdString();
}

// --- Engine batches ------------------------------------------------------------------------------

TEST_F(ScriptRunnerTest, EngineBatchNumbersStatementsAndReportsTheFailingOne) {
  const QString script = QStringLiteral(
      "create table t (a integer);\n"
      "insert into missing values (1);\n"
      "insert into t values (2);");
  // Abort keeps AbortOnError on, GoOn turns it off before the run, and ListenerGoesOn starts with
  // it on and clears it from inside the error event.
  enum { Abort, GoOn, ListenerGoesOn };
  for (const int mode : {Abort, GoOn, ListenerGoesOn}) {
    auto c = Connection();
    c->ExecSQL("drop table if exists t");
    TOwned<TEngBatch> batch = c->CreateBatch();
    ASSERT_TRUE(batch->InheritsFrom(TSQLiteEngBatch::StaticClass()));
    batch->AbortOnError = mode != GoOn;
    QStringList events;
    batch->OnStatement = [&](TEngBatch*, int index, const QString& sql) {
      events << QStringLiteral("%1 %2").arg(index).arg(sql);
    };
    batch->OnError = [&](TEngBatch* sender, int index, const QString&, const Exception&) {
      events << QStringLiteral("error %1").arg(index);
      // This works only if the batch looks at AbortOnError after the event returns. A value read
      // before the call would abort the run all the same.
      if (mode == ListenerGoesOn) sender->AbortOnError = false;
    };
    batch->SetSQL(script);
    if (mode == Abort) {
      EXPECT_THROW(batch->Execute(), EZSQLException);
    } else {
      batch->Execute();
    }
    QStringList expected{"0 create table t (a integer)", "1 insert into missing values (1)", "error 1"};
    // The failing statement keeps its number 1, so the next one is 2 whether or not anything
    // before it succeeded.
    if (mode != Abort) expected << "2 insert into t values (2)";
    EXPECT_EQ(events, expected) << mode;
    // The one insert that can succeed comes after the failure, so an aborted run leaves the table
    // empty.
    EXPECT_EQ(c->GetSingleInt64("select count(*) from t"), mode == Abort ? 0 : 1);
  }
}

TEST_F(ScriptRunnerTest, EngineBatchesSplitWithTheirDialect) {
  auto c = Connection();
  // SQLite: semicolons inside a trigger body do not end the statement.
  TOwned<TEngBatch> batch = c->CreateBatch();
  batch->SetSQL(
      QStringLiteral("create table t (a integer);\ncreate table log (a integer);\n"
                     "create trigger tr after insert on t begin\n  insert into log values (new.a);\n"
                     "  insert into log values (-new.a);\nend;\ninsert into t values (5);\n-- done"));
  int statements = 0;
  batch->OnStatement = [&](TEngBatch*, int, const QString&) { ++statements; };
  batch->Execute();
  // Two tables, one trigger and one insert make four. A split inside the trigger body would give
  // more, and the closing comment adds none.
  EXPECT_EQ(statements, 4);
  // Inserting 5 makes the trigger log 5 and -5: the sum is 0 and the count 2, so the result of 2
  // needs both body statements to have run.
  EXPECT_EQ(c->GetSingleInt64("select sum(a) + count(*) from log"), 2);

  // MySQL: DELIMITER commands change the delimiter and are not sent to the server.
  TMySQLEngBatch mysql(c.get());
  // Table t still holds the 5 from the first script. The insert ended by the changed delimiter
  // adds 1 and the delete removes 5, leaving the single row checked below.
  mysql.SetSQL(
      QStringLiteral("DELIMITER $$\ninsert into t values (1)$$\nDELIMITER ;\ndelete from t where a = 5;"));
  QStringList texts;
  mysql.OnStatement = [&](TEngBatch*, int, const QString& sql) { texts << sql; };
  mysql.Execute();
  EXPECT_EQ(texts, (QStringList{"insert into t values (1)", "delete from t where a = 5"}));
  EXPECT_EQ(c->GetSingleInt64("select count(*) from t where a = 1"), 1);
  EXPECT_EQ(c->GetSingleInt64("select count(*) from t"), 1);
}

// --- The script processor ------------------------------------------------------------------------

struct TProcessorRun {
  QStringList events;
  // Starts at a value no count can have, so it cannot be taken for a run without errors.
  int errorCount = -1;
  bool raised = false;
};

// The failure of the processor's script as reported when the parser's list does not hold it.
const QString kUnlistedFailure =
    QStringLiteral("error -: SQL Error: no such table: missing\nStatement 2: insert into missing values (2)");

class ScriptProcessorTest : public ScriptRunnerTest {
 protected:
  // The failure sits between two good inserts, so the rows tell the outcomes apart: none after a
  // rollback, row 1 alone after an abort that commits, rows 1 and 3 after a run that goes on.
  const QString script = QStringLiteral(
      "insert into t values (1);\n"
      "insert into missing values (2);\n"
      "insert into t values (3);");

  void SetUp() override {
    ScriptRunnerTest::SetUp();
    // The temporary connection is gone at the end of this line, so the table is there for every
    // later connection and no lock is left on the file.
    Connection()->ExecSQL("create table t (a integer)");
  }

  // Parser and batch both cut by SQLite rules. The processor reports a failure against the
  // parser's list, so the two have to agree on what counts as a statement.
  std::unique_ptr<TDBAScriptProcessor> Processor(bool showServerOutput = false) {
    auto processor = std::make_unique<TDBAScriptProcessor>(
        showServerOutput, TDBAStatementParserClass::Of<TSQLiteScriptParser>(),
        TEngBatchClass::Of<TSQLiteEngBatch>());
    return processor;
  }

  // Runs the fixture's script and records what was reported. The handlers it installs refer to the
  // local result and stay set on the processor afterwards, so a later direct ExecuteText has to
  // replace or clear them first. With parse off the list is emptied, also of what an earlier run
  // left there.
  TProcessorRun Run(TDBAScriptProcessor& processor, bool parse = true) {
    TProcessorRun run;
    processor.OnStatement = [&](TDBAStatementParser*, TMetaStatement* statement) {
      run.events << QStringLiteral("%1 %2").arg(statement->GetIndex()).arg(statement->GetText());
    };
    processor.OnError = [&](TDBAStatementParser*, TMetaStatement* statement, const QString& message) {
      run.events << QStringLiteral("error %1: %2")
                        .arg(statement ? QString::number(statement->GetIndex()) : QStringLiteral("-"))
                        .arg(message);
    };
    if (parse)
      processor.Parse(script);
    else
      processor.Clear();
    // The exception becomes a flag so that the events and the error count of a run that broke off
    // can still be checked.
    try {
      processor.ExecuteText(script);
    } catch (const Exception&) {
      run.raised = true;
    }
    run.errorCount = processor.GetErrorCount();
    return run;
  }
};

TEST_F(ScriptProcessorTest, OneFailureIsCountedAndRolledBackWhenAskedOtherwiseCommitted) {
  const QStringList events{"0 insert into t values (1)", "1 insert into missing values (2)",
                           "error 1: SQL Error: no such table: missing", "2 insert into t values (3)"};
  for (const bool shared : {true, false}) {
    for (const bool rollback : {true, false}) {
      SCOPED_TRACE(QStringLiteral("shared %1, rollback %2").arg(shared).arg(rollback).toStdString());
      Connection()->ExecSQL("delete from t");
      auto processor = Processor();
      // A shared connection is handed over open. For the private case the object is only a pattern
      // and stays closed, while the processor works on another one.
      auto c = Connection(shared);
      processor->RollbackOnError = rollback;
      processor->SetConnection(c.get(), shared);
      EXPECT_EQ(processor->GetConnection() == c.get(), shared);
      const TProcessorRun run = Run(*processor);
      EXPECT_FALSE(run.raised);
      EXPECT_EQ(run.errorCount, 1);
      EXPECT_EQ(run.events, events);
      if (shared) {
        EXPECT_TRUE(c->ExplicitRequests.isEmpty());
      }
      // A shared connection stays open, out of the transaction; a private one is closed.
      EXPECT_EQ(processor->GetConnection()->GetConnected(), shared);
      EXPECT_FALSE(c->InTransaction());
      c.reset();
      processor.reset();
      // Both connections are gone by now, so this reads what was really committed: nothing after a
      // rollback, otherwise rows 1 and 3.
      EXPECT_EQ(Count("select count(*) from t"), rollback ? 0 : 2);
      // The sum over an empty table is null in SQL, hence the coalesce to 0. Committed rows give 1
      // + 3 = 4.
      EXPECT_EQ(Count("select coalesce(sum(a), 0) from t"), rollback ? 0 : 4);
    }
  }
}

TEST_F(ScriptProcessorTest, AbortOnErrorStopsAtTheFailureAndEndsTheTransaction) {
  for (const bool rollback : {true, false}) {
    Connection()->ExecSQL("delete from t");
    auto processor = Processor();
    auto c = Connection();
    processor->SetAbortOnError(true);
    // The setter passes the flag on to the batch at once, before any connection is set.
    EXPECT_TRUE(processor->GetBatch()->AbortOnError);
    processor->RollbackOnError = rollback;
    processor->SetConnection(c.get(), true);
    const TProcessorRun run = Run(*processor);
    EXPECT_TRUE(run.raised);
    EXPECT_EQ(run.errorCount, 1);
    EXPECT_EQ(run.events.size(), 3);  // the third statement never ran
    // Explicit transactions are asked for only when both settings are on.
    EXPECT_EQ(c->ExplicitRequests, rollback ? QList<bool>{true} : QList<bool>{});
    EXPECT_FALSE(c->InTransaction());
    // Aborting does not by itself undo anything: with rollback off, the first insert is committed
    // and counts as 1.
    EXPECT_EQ(Count("select count(*) from t"), rollback ? 0 : 1);

    // The same on a script that was not parsed: the failure is still counted and reported, and
    // the run that broke off is still rolled back when asked.
    Connection()->ExecSQL("delete from t");
    const TProcessorRun unparsed = Run(*processor, false);
    EXPECT_TRUE(unparsed.raised);
    EXPECT_EQ(unparsed.errorCount, 1);
    // No statement event fires because the list is empty. The message counts statements from 1, so
    // "Statement 2" is the one a parsed run reports with index 1.
    EXPECT_EQ(unparsed.events, QStringList{kUnlistedFailure});
    EXPECT_EQ(Count("select count(*) from t"), rollback ? 0 : 1);
  }
}

TEST_F(ScriptProcessorTest, FailuresOutsideTheParsersListAreCountedAndRolledBack) {
  for (const bool rollback : {true, false}) {
    SCOPED_TRACE(rollback);
    Connection()->ExecSQL("delete from t");
    auto processor = Processor();
    auto c = Connection();
    processor->RollbackOnError = rollback;
    processor->SetConnection(c.get(), true);
    // Not parsed: every statement runs and no statement event fires, but the failure is counted
    // and reported with the statement it names, and a run to be rolled back on error is.
    const TProcessorRun unparsed = Run(*processor, false);
    EXPECT_FALSE(unparsed.raised);
    EXPECT_EQ(unparsed.events, QStringList{kUnlistedFailure});
    EXPECT_EQ(unparsed.errorCount, 1);
    EXPECT_FALSE(c->InTransaction());
    EXPECT_EQ(Count("select count(*) from t"), rollback ? 0 : 2);

    // A list shorter than the script: the statements it holds are reported as such, the failure
    // beyond it still counts.
    Connection()->ExecSQL("delete from t");
    processor->Parse(QStringLiteral("insert into t values (1);"));
    // The handlers set by Run refer to its local result, which no longer exists, so they are
    // cleared before the script is executed directly.
    processor->OnStatement = nullptr;
    processor->OnError = nullptr;
    processor->ExecuteText(
        QStringLiteral("insert into t values (1);\ninsert into t values (2);\n"
                       "insert into missing values (3);\ninsert into missing values (4);"));
    // Both failures lie beyond the one-entry list and each is counted. The first two inserts
    // succeed, so 2 rows remain unless the run is rolled back.
    EXPECT_EQ(processor->GetErrorCount(), 2);
    EXPECT_EQ(Count("select count(*) from t"), rollback ? 0 : 2);
  }
}

TEST_F(ScriptProcessorTest, AutocommitRunsEndNoTransaction) {
  auto processor = Processor();
  auto c = Connection();
  processor->RollbackOnError = true;
  processor->SetConnection(c.get(), true);
  // Without a transaction of its own, each statement stays as autocommit left it.
  processor->StartTransactionBeforeExecute = false;
  const TProcessorRun autocommit = Run(*processor);
  EXPECT_EQ(autocommit.errorCount, 1);
  // RollbackOnError is on and one statement failed, yet rows 1 and 3 remain, because there was no
  // surrounding transaction to undo.
  EXPECT_EQ(Count("select count(*) from t"), 2);
}

TEST_F(ScriptProcessorTest, PrivateConnectionsOpenForEachRunAndFailToConnectCleanly) {
  auto processor = Processor();
  auto original = Connection(false);
  processor->SetConnection(original.get(), false);
  TEngConnection* own = processor->GetConnection();
  EXPECT_NE(own, original.get());
  EXPECT_TRUE(own->GetConnected());  // connected by SetConnection
  // The first run uses the connection opened by SetConnection and closes it at the end, so the
  // second one works only if the processor opens it again.
  for (int i = 0; i < 2; ++i) {
    Run(*processor);
    EXPECT_FALSE(own->GetConnected());
  }
  EXPECT_FALSE(original->GetConnected());
  // Two runs commit two rows each; the failing insert in the middle does not undo them, since
  // RollbackOnError was not turned on.
  EXPECT_EQ(Count("select count(*) from t"), 4);

  // A file that does not exist is not created: the connect error comes out of SetConnection and
  // the batch is left without a connection.
  auto missing = MakeOwned<TScriptSQLiteConnection>();
  missing->SetDatabase(dir.filePath(QStringLiteral("nowhere/none.db")));
  EXPECT_THROW(processor->SetConnection(missing.get(), false), Exception);
  EXPECT_EQ(processor->GetBatch()->GetConnection(), nullptr);
  // The failed SetConnection also took away the earlier private connection, so a run cannot
  // quietly go on with the old database.
  EXPECT_TRUE(Run(*processor).raised);

  TDBAScriptProcessor unconnected(false, TDBAStatementParserClass::Of<TSQLiteScriptParser>(),
                                  TEngBatchClass::Of<TSQLiteEngBatch>());
  EXPECT_THROW(unconnected.ExecuteText(script), EInvalidConnectionState);
}

TEST_F(ScriptProcessorTest, ServerOutputIsOnForTheRunWhenShown) {
  for (const bool show : {true, false}) {
    auto processor = Processor(show);
    auto c = Connection();
    processor->SetConnection(c.get(), true);
    QStringList seen;
    processor->Parse(script);
    processor->OnStatement = [&](TDBAStatementParser*, TMetaStatement*) {
      // Reading at each statement event appends to the same list. Every line is expected once, so
      // the lines already delivered must not come back with the next statement.
      processor->GetServerOutputLines(seen);
    };
    processor->ExecuteText(script);
    QString name;
    processor->GetServerOutputName(name);
    EXPECT_EQ(name, QStringLiteral("Trace"));
    EXPECT_FALSE(c->GetEnabled());
    if (show) {
      EXPECT_EQ(seen, (QStringList{"ran insert into t values (1)", "ran insert into missing values (2)",
                                   "ran insert into t values (3)"}));
      EXPECT_EQ(c->EnabledLog.last(), false);
    } else {
      EXPECT_TRUE(seen.isEmpty());
      // Requests to switch output off are allowed here; only a request to switch it on would be
      // wrong.
      EXPECT_FALSE(c->EnabledLog.contains(true));
    }
  }

  // A connection without server output runs all the same.
  auto plain = MakeOwned<TZeosConnection>();
  plain->SetProtocol(QStringLiteral("sqlite-3"));
  plain->SetDatabase(path);
  plain->Connect();
  auto processor = Processor(true);
  processor->SetConnection(plain.get(), true);
  processor->ExecuteText(script);
  // Both variables are filled beforehand to show the difference: the name is emptied when there is
  // no server output, while the list keeps what it held.
  QString name = QStringLiteral("x");
  QStringList lines{"kept"};
  processor->GetServerOutputName(name);
  processor->GetServerOutputLines(lines);
  EXPECT_TRUE(name.isEmpty());
  EXPECT_EQ(lines, QStringList{"kept"});
}

// The counters are global because the hook is a plain function pointer and cannot carry state of
// its own.
int gBusyCalls = 0;
int gIdleCalls = 0;

void CountCursor(bool busy) {
  ++(busy ? gBusyCalls : gIdleCalls);
}

TEST_F(ScriptProcessorTest, WaitCursorIsShownOnTheMainThreadOnly) {
  int argc = 1;
  char name[] = "engines_tests";
  char* argv[] = {name, nullptr};
  // The application object ties Qt's main thread to this one. It keeps referring to argc and argv,
  // so they are declared before it and outlive it.
  QCoreApplication app(argc, argv);
  SetSQLWaitCursorHook(&CountCursor);
  auto processor = Processor();
  // The connection passed in is destroyed at the end of this line. That works only because the
  // processor is told to use a private one.
  processor->SetConnection(Connection(false).get(), false);
  processor->ExecuteText(script);
  // One busy and one idle call cover the whole script of three statements, including the one that
  // fails.
  EXPECT_EQ(gBusyCalls, 1);
  EXPECT_EQ(gIdleCalls, 1);
  std::thread worker([&] { processor->ExecuteText(script); });
  // The join comes before the counters and the table are read, so the worker is finished with
  // both.
  worker.join();
  EXPECT_EQ(gBusyCalls, 1);
  // Two rows from each run make 4, which shows that the worker did execute the script and only the
  // cursor call was left out.
  EXPECT_EQ(Count("select count(*) from t"), 4);
  // The hook is global and would otherwise stay in force for the tests that run later in the same
  // process.
  SetSQLWaitCursorHook(nullptr);
}

}  // namespace

namespace {

TEST_F(ScriptProcessorTest, AFailureIsPinnedOnItsOwnStatementPastTerminatorChangesAndCommentLines) {
  // Each case pairs a parser with the batch of the same dialect; the script is split once by each,
  // and the results have to line up.
  struct TTerminatorCase {
    const char* name;
    TDBAStatementParserClass parser;
    TEngBatchClass batch;
    QString script;
  };
  // All three scripts hold the same three real statements and place the failing one on the fourth
  // line, so a single list of expected events serves every case.
  const TTerminatorCase cases[] = {
      {"DELIMITER", TDBAStatementParserClass::Of<TMySQLDelimiterScriptParser>(),
       TEngBatchClass::Of<TMySQLEngBatch>(),
       "DELIMITER $$\ninsert into t values (1)$$\nDELIMITER ;\ninsert into missing values (2);\n"
       "insert into t values (3);"},
      // A MySQL comment line of its own between two terminators is no statement to the batch.
      {"# comment", TDBAStatementParserClass::Of<TMySQLDelimiterScriptParser>(),
       TEngBatchClass::Of<TMySQLEngBatch>(),
       "insert into t values (1);\n# part two\n;\ninsert into missing values (2);\n"
       "insert into t values (3);"},
      {"SET TERM", TDBAStatementParserClass::Of<TFirebirdTermScriptParser>(),
       TEngBatchClass::Of<TFirebirdEngBatch>(),
       "SET TERM ^ ;\ninsert into t values (1)^\nSET TERM ; ^\ninsert into missing values (2);\n"
       "insert into t values (3);"},
  };
  for (const TTerminatorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Connection()->ExecSQL("delete from t");
    auto connection = Connection();
    TDBAScriptProcessor processor(false, c.parser, c.batch);
    processor.SetConnection(connection.get(), true);
    QStringList events;
    processor.OnStatement = [&](TDBAStatementParser*, TMetaStatement* statement) {
      events << QStringLiteral("%1 %2").arg(statement->GetIndex()).arg(statement->GetText());
    };
    processor.OnError = [&](TDBAStatementParser*, TMetaStatement* statement, const QString&) {
      events << QStringLiteral("error %1 line %2: %3")
                    .arg(statement->GetIndex())
                    .arg(statement->GetLine())
                    .arg(statement->GetText());
    };
    processor.Parse(c.script);
    processor.ExecuteText(c.script);
    // Terminator commands and the lone comment line are not counted. If they were, the failure
    // would be reported against a neighbouring statement.
    EXPECT_EQ(processor.GetStatementCount(), 3);
    EXPECT_EQ(processor.GetErrorCount(), 1);
    EXPECT_EQ(events,
              (QStringList{"0 insert into t values (1)", "1 insert into missing values (2)",
                           "error 1 line 3: insert into missing values (2)", "2 insert into t values (3)"}));
    EXPECT_EQ(Count("select count(*) from t"), 2);
  }
}

}  // namespace
