// The PL/pgSQL debugger's state machine over a scripted debugger target: a database of this test's
// own where PL/pgSQL stand-ins of the pldbg_* functions play the server's part from one state row
// (the line the target is at, its breakpoints, its variable, what it was told to do). The target
// statement announces a break as the server does (NOTICE PLDBGBREAK:<port>) and then waits for the
// proxy's word; so every road of the debugger - breakpoints, steps, a stop while paused, an error
// of the target, a refused assignment - runs through the real threads and sessions, with outcomes
// the real extension cannot be made to give on demand.

#include "PgDebugger.h"
#include "PgDebuggerWait.h"
#include "RealConnections.h"
#include "TestDatabases.h"
#include "uPgSQLConnection.h"

#include <QDeadlineTimer>
#include <QThread>

#include <functional>

namespace {

const char* const kFakeTarget = R"(
DROP SCHEMA public CASCADE;
CREATE SCHEMA public;
CREATE TABLE pg10fake_state (line integer, command text, bps integer[] DEFAULT '{}', n integer, log text[] DEFAULT '{}');
INSERT INTO pg10fake_state VALUES (0, NULL, '{}', 5, '{}');
CREATE OR REPLACE FUNCTION pg10fake_note(entry text) RETURNS void LANGUAGE sql AS
  $$ UPDATE pg10fake_state SET log = log || entry $$;
CREATE OR REPLACE FUNCTION plpgsql_oid_debug(func oid) RETURNS integer LANGUAGE plpgsql AS $$
BEGIN
  UPDATE pg10fake_state SET line = 1, command = NULL, log = ARRAY['armed ' || func];
  RETURN 0;
END $$;
-- The debugged statement: breaks at line 1, then waits (at most 20 s) for the proxy's word.
CREATE OR REPLACE FUNCTION pg10fake_target() RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  word text;
  deadline timestamptz := clock_timestamp() + interval '20 seconds';
BEGIN
  RAISE NOTICE 'PLDBGBREAK:%', 4711;
  LOOP
    SELECT command INTO word FROM pg10fake_state;
    EXIT WHEN word IS NOT NULL;
    IF clock_timestamp() > deadline THEN RAISE EXCEPTION 'the fake target waited in vain'; END IF;
    PERFORM pg_sleep(0.02);
  END LOOP;
  IF word = 'abort' THEN RAISE EXCEPTION 'canceling statement due to user request'; END IF;
  IF word = 'fail' THEN RAISE EXCEPTION 'fake failure at line 3'; END IF;
  RETURN (SELECT n FROM pg10fake_state);
END $$;
CREATE OR REPLACE FUNCTION pldbg_attach_to_port(port integer) RETURNS integer LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg10fake_note('attach ' || port);
  RETURN 9;
END $$;
CREATE OR REPLACE FUNCTION pldbg_wait_for_breakpoint(s integer, OUT func oid, OUT linenumber integer,
  OUT targetname text) LANGUAGE sql AS $$ SELECT 4242::oid, line + 1, 'pg10fake()' FROM pg10fake_state $$;
CREATE OR REPLACE FUNCTION pldbg_get_stack(s integer) RETURNS TABLE (level integer, targetname text, args text,
  linenumber integer, func oid) LANGUAGE sql AS $$
  SELECT 0, 'pg10fake()', '', line, 4242::oid FROM pg10fake_state WHERE command IS NULL $$;
CREATE OR REPLACE FUNCTION pldbg_get_variables(s integer) RETURNS TABLE (name text, varclass char, value text,
  dtype oid, isconst boolean, linenumber integer) LANGUAGE sql AS $$
  SELECT '$1', 'A', '1', 23::oid, false, 0 UNION ALL
  SELECT 'n', 'L', n::text, 23::oid, false, 1 FROM pg10fake_state UNION ALL
  SELECT 'q', 'L', 'it''s %1', 25::oid, false, 2 UNION ALL
  SELECT 'z', 'L', 'NULL', 25::oid, false, 3 $$;
-- Line 3 fails: the target raises, and the step answers no position.
CREATE OR REPLACE FUNCTION pldbg_step_over(s integer) RETURNS TABLE (func oid, linenumber integer, targetname text)
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE pg10fake_state SET line = line + 1;
  IF (SELECT line FROM pg10fake_state) = 3 THEN
    UPDATE pg10fake_state SET command = 'fail';
    RETURN;
  END IF;
  RETURN QUERY SELECT 4242::oid, line + 1, 'pg10fake()'::text FROM pg10fake_state;
END $$;
CREATE OR REPLACE FUNCTION pldbg_step_into(s integer) RETURNS TABLE (func oid, linenumber integer, targetname text)
LANGUAGE sql AS $$ SELECT * FROM pldbg_step_over(s) $$;
CREATE OR REPLACE FUNCTION pldbg_continue(s integer) RETURNS TABLE (func oid, linenumber integer, targetname text)
LANGUAGE plpgsql AS $$
DECLARE
  next_line integer;
BEGIN
  SELECT min(b) INTO next_line FROM pg10fake_state, unnest(bps) b WHERE b > line;
  IF next_line IS NULL THEN
    UPDATE pg10fake_state SET command = 'end';
    RETURN;
  END IF;
  UPDATE pg10fake_state SET line = next_line;
  RETURN QUERY SELECT 4242::oid, next_line + 1, 'pg10fake()'::text;
END $$;
CREATE OR REPLACE FUNCTION pldbg_set_breakpoint(s integer, func oid, line integer) RETURNS boolean LANGUAGE sql AS
  $$ UPDATE pg10fake_state SET bps = bps || $3 RETURNING true $$;
CREATE OR REPLACE FUNCTION pldbg_drop_breakpoint(s integer, func oid, line integer) RETURNS boolean LANGUAGE sql AS
  $$ UPDATE pg10fake_state SET bps = array_remove(bps, $3) RETURNING true $$;
CREATE OR REPLACE FUNCTION pldbg_get_breakpoints(s integer) RETURNS TABLE (func oid, linenumber integer,
  targetname text) LANGUAGE sql AS $$ SELECT 4242::oid, b, 'pg10fake()' FROM pg10fake_state, unnest(bps) b $$;
-- As the server does: the value is evaluated as an expression, failing that taken as the text.
CREATE OR REPLACE FUNCTION pldbg_deposit_value(s integer, var text, line integer, value text) RETURNS boolean
LANGUAGE plpgsql AS $$
DECLARE
  evaluated text;
BEGIN
  PERFORM pg10fake_note('deposit ' || var || '=' || value);
  BEGIN
    EXECUTE 'SELECT (' || value || ')::text' INTO evaluated;
  EXCEPTION WHEN OTHERS THEN
    evaluated := value;
  END;
  IF var <> 'n' OR evaluated !~ '^[0-9]+$' THEN RETURN false; END IF;
  UPDATE pg10fake_state SET n = evaluated::integer;
  RETURN true;
END $$;
CREATE OR REPLACE FUNCTION pldbg_abort_target(s integer) RETURNS boolean LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg10fake_note('abort ' || s);
  UPDATE pg10fake_state SET command = 'abort';
  RETURN true;
END $$;
)";

class PgDebuggerFakeTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A database of its own: the stand-ins take the extension's names.
    Admin = ConnectOwnPostgreSQLDatabase(QStringLiteral("_pg10fake"));
    if (!Admin) GTEST_SKIP() << "no PostgreSQL test server";
    Options = std::make_unique<TPgConnectionOptions>();
    SetPostgreSQLTestOptions(Options.get());
    Options->SetDatabase(PgTestDatabase() + QStringLiteral("_pg10fake"));
    {
      TPGConnection script(Options.get());
      script.Connect();
      TPGQuery query(&script);
      query.SetSQL(QString::fromUtf8(kFakeTarget));
      query.ExecSQL();
    }
    Debugger = std::make_unique<TPLPGDebugger>();
    Debugger->SetConnectionOptions(Options.get());
    Debugger->OnAfterDebuggingBegin = [this](TCustomDebugger*) { ++Begun; };
    Debugger->OnAfterDebuggingEnd = [this](TCustomDebugger*) { ++Ended; };
  }
  void TearDown() override {
    if (Debugger) Debugger->Deactivate();
    Debugger.reset();
    if (!Admin) return;
    Admin->ExecSQL(QStringLiteral("DROP SCHEMA public CASCADE"));
    Admin->ExecSQL(QStringLiteral("CREATE SCHEMA public"));
    Admin->Disconnect();
  }
  QString State(const QString& expression) {
    const auto query = Admin->CreateQuery();
    query->SetSQL(QStringLiteral("SELECT %1 AS v FROM pg10fake_state").arg(expression));
    query->Open();
    return query->GetString(QStringLiteral("v"));
  }
  void StartPaused() {
    Debugger->Activate({QStringLiteral("FUNCTION"), QString(), QStringLiteral("pg10fake_target"), 4242},
                       QStringLiteral("SELECT pg10fake_target()"));
    ASSERT_TRUE(WaitUntil([&] { return Debugger->IsReady() && Debugger->GetLine() == 1 && Begun == 1; }));
  }
  QString Watch(const QString& expression) {
    QVariant value;
    Debugger->GetVariableValue(expression, value);
    return value.toString();
  }

  TOwned<TZeosConnection> Admin;
  std::unique_ptr<TPgConnectionOptions> Options;
  std::unique_ptr<TPLPGDebugger> Debugger;
  std::atomic<int> Begun = 0, Ended = 0;
};

// Armed with the function's OID, attached to the notice's port; a breakpoint goes to the server
// and comes back in its list; a step and a run to the breakpoint reload the stack; watches see the
// variables with NULL as NULL and quotes and markers in values intact, never "$1"; a refused
// assignment is an error and an accepted one reaches the target; the last run ends the session.
TEST_F(PgDebuggerFakeTargetTest, BreakpointsStepsWatchesAndTheEnd) {
  StartPaused();
  EXPECT_EQ(State(QStringLiteral("log[1] || ',' || log[2]")), QStringLiteral("armed 4242,attach 4711"));

  TBreakPoint breakPoint;
  breakPoint.SetLine(2);
  EXPECT_THROW(Debugger->SetBreakPoint(nullptr), E_DE_BreakpointIsEmpty);
  Debugger->SetBreakPoint(&breakPoint);
  breakPoint.SetLine(6);
  Debugger->SetBreakPoint(&breakPoint);
  ASSERT_TRUE(WaitUntil([&] {
    TBreakPointList list;
    Debugger->ShowBreakPoints(list);
    return list.size() == 2 && list[0]->GetLine() == 2 && list[1]->GetLine() == 6;
  })) << Debugger->GetErrorMessage().toStdString()
      << " / " << State(QStringLiteral("bps::text")).toStdString();
  Debugger->DeleteBreakPoint(&breakPoint);
  ASSERT_TRUE(WaitUntil([&] {
    TBreakPointList list;
    Debugger->ShowBreakPoints(list);
    return list.size() == 1;
  }));

  EXPECT_EQ(Watch(QStringLiteral("z IS NULL")), sPgWatchCalculating);
  EXPECT_EQ(Watch(QStringLiteral("q || n")), sPgWatchCalculating);
  ASSERT_TRUE(WaitUntil([&] { return Watch(QStringLiteral("z IS NULL")) == QLatin1String("t"); }));
  ASSERT_TRUE(WaitUntil([&] { return Watch(QStringLiteral("q || n")) == QLatin1String("it's %15"); }));
  EXPECT_EQ(Watch(QStringLiteral("$1")), sPgWatchCalculating);
  ASSERT_TRUE(WaitUntil([&] { return Watch(QStringLiteral("$1")) == sPgWatchError; }));
  std::vector<QString> names;
  for (const TLocalVariable& variable : Debugger->GetLocalVariables()) names.push_back(variable.Name);
  EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("n"), QStringLiteral("q"), QStringLiteral("z")}));

  Debugger->Run();
  ASSERT_TRUE(WaitUntil([&] { return Debugger->GetLine() == 2; }));
  TModuleIdentifier top;
  Debugger->GetCurrentModuleIdentifier(top);
  EXPECT_EQ(top.ObjectId, 4242);

  Debugger->SetVariableValue(QStringLiteral("n"), QStringLiteral("x"));
  QString error;
  ASSERT_TRUE(WaitUntil([&] { return !(error = Debugger->GetErrorMessage()).isEmpty(); }));
  EXPECT_EQ(error, QStringLiteral("The value could not be assigned to the variable \"n\""));
  Debugger->SetVariableValue(QStringLiteral("n"), 41);
  ASSERT_TRUE(WaitUntil([&] { return Watch(QStringLiteral("q || n")) == QLatin1String("it's %141"); }));

  Debugger->Run();
  ASSERT_TRUE(WaitUntil([&] { return !Debugger->GetActive() && Ended == 1; }));
  EXPECT_TRUE(Debugger->GetErrorMessage().isEmpty());
  EXPECT_EQ(Debugger->GetLine(), -1);
  EXPECT_TRUE(Watch(QStringLiteral("q || n")).isEmpty());
  EXPECT_THROW(Debugger->Run(), E_DE_DebuggerIsInactive);
  EXPECT_EQ(State(QStringLiteral("n")), QStringLiteral("41"));
}

// A stop while paused tells the target to abort (it would wait for ever otherwise), and ends.
TEST_F(PgDebuggerFakeTargetTest, StopWhilePausedAbortsTheTarget) {
  StartPaused();
  Debugger->Deactivate();
  EXPECT_FALSE(Debugger->GetActive());
  EXPECT_EQ(State(QStringLiteral("command")), QStringLiteral("abort"));
  EXPECT_EQ(State(QStringLiteral("log[3]")), QStringLiteral("abort 9"));
  // The end arrives once, also for a stop.
  EXPECT_EQ(Ended.load(), 1);
}

// An error of the target ends the session; a failed step keeps its message for one reading, the
// target's message stays.
TEST_F(PgDebuggerFakeTargetTest, AnErrorInTheTargetEndsTheSession) {
  StartPaused();
  Debugger->StepOver();
  ASSERT_TRUE(WaitUntil([&] { return Debugger->GetLine() == 2; }));
  Debugger->StepOver();
  ASSERT_TRUE(WaitUntil([&] { return !Debugger->GetActive() && Ended == 1; }));
  EXPECT_TRUE(Debugger->GetStatementError().contains(QLatin1String("fake failure at line 3")))
      << Debugger->GetStatementError().toStdString();
  EXPECT_FALSE(Debugger->IsReady());
  TStackEntries stack;
  Debugger->GetCallStack(stack);
  EXPECT_EQ(stack.Count(), 0);
}

// Commands that are refused before the first stop change nothing; a stop before any break notice
// cancels the running statement.
TEST_F(PgDebuggerFakeTargetTest, NotReadyBeforeTheFirstStop) {
  EXPECT_THROW(Debugger->StepOver(), E_DE_DebuggerIsInactive);
  Admin->ExecSQL(QStringLiteral(
      "CREATE OR REPLACE FUNCTION pg10fake_slow() RETURNS void LANGUAGE sql AS $$ SELECT pg_sleep(30) $$"));
  Debugger->Activate({QStringLiteral("FUNCTION"), QString(), QStringLiteral("pg10fake_slow"), 1},
                     QStringLiteral("SELECT pg10fake_slow()"));
  EXPECT_THROW(Debugger->StepOver(), E_DE_DebuggerNotReady);
  QThread::msleep(300);
  QDeadlineTimer bound(5000);
  Debugger->Deactivate();
  EXPECT_FALSE(bound.hasExpired());
  EXPECT_FALSE(Debugger->GetActive());
}

}  // namespace
