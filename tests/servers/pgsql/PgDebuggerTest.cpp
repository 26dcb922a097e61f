// The PL/pgSQL debugger on the loopback test server: the database "<test>_pldbg" holds the
// debugger's extension (the server preloads plugin_debugger), the shared test database does not.
// Every wait has a deadline, and each test ends its sessions (Deactivate) also when it fails.

#include "PgDebugger.h"
#include "PgDebuggerWait.h"
#include "RealConnections.h"
#include "TestDatabases.h"
#include "ZConnection.h"
#include "uPgSQLConnection.h"

#include <QDeadlineTimer>
#include <QThread>

#include <functional>

#include <libpq-fe.h>

namespace {

// The database that holds the extension (made by scripts/services/postgresql).
QString DebugDatabase() {
  return qEnvironmentVariable("DB2PCP_TEST_PG_DATABASE") + QStringLiteral("_pldbg");
}

void SetOptions(TConnectionOptions* options, const QString& database) {
  SetPostgreSQLTestOptions(options);
  options->SetDatabase(database);
}

class PgDebuggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Options = std::make_unique<TPgConnectionOptions>();
    SetOptions(Options.get(), DebugDatabase());
    Admin = std::make_unique<TPGConnection>(Options.get());
    Admin->Connect();
    Exec(QStringLiteral(R"(
DROP TABLE IF EXISTS pg10dbg_log;
CREATE TABLE pg10dbg_log (result text);
CREATE OR REPLACE FUNCTION pg10dbg_inner(n integer) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  r integer := n * 2;
BEGIN
  r := r + 1;
  RETURN r;
END $$;
CREATE OR REPLACE FUNCTION pg10dbg_outer(a integer) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  x integer := a;
  t text := 'it''s';
BEGIN
  x := x + 1;
  x := pg10dbg_inner(x);
  t := t || x::text;
  INSERT INTO pg10dbg_log VALUES (t);
  RETURN t;
END $$;
CREATE OR REPLACE FUNCTION pg10dbg_fail(a integer) RETURNS integer LANGUAGE plpgsql AS $$
BEGIN
  a := a / 0;
  RETURN a;
END $$;)"));
    Debugger = std::make_unique<TPLPGDebugger>();
    // No application object here: the notifications arrive in the command thread.
    Debugger->SetConnectionOptions(Options.get());
  }

  void TearDown() override {
    if (Debugger) Debugger->Deactivate();
    Debugger.reset();
    if (!Admin) return;
    // No target may be left behind, waiting for a proxy.
    EXPECT_TRUE(WaitUntil(
        [&] {
          return Value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE query "
                                      "LIKE 'SELECT pg10dbg%' AND state = 'active'")) == QLatin1String("0");
        },
        5000));
    Exec(QStringLiteral(
        "DROP FUNCTION IF EXISTS pg10dbg_outer(integer), pg10dbg_inner(integer), "
        "pg10dbg_fail(integer), pg10dbg_values(), pg10dbg_scope(); DROP TABLE IF EXISTS pg10dbg_log, "
        "pg10dbg_values;"));
    Admin.reset();
  }

  void Exec(const QString& sql) {
    TPGQuery query(Admin.get());
    query.SetSQL(sql);
    query.ExecSQL();
  }
  QString Value(const QString& sql) {
    TPGQuery query(Admin.get());
    query.SetSQL(sql);
    query.Open();
    QString text;
    query.GetFieldText(0, text);
    return text;
  }
  TModuleIdentifier Function(const QString& name) {
    return {QStringLiteral("FUNCTION"), QStringLiteral("public"), name,
            Value(QStringLiteral("SELECT '%1'::regproc::oid").arg(name)).toLongLong()};
  }
  // The value of the variable the name means at the stop (the last of that name).
  QString Variable(const QString& name) {
    QString value = QStringLiteral("<none>");
    for (const TLocalVariable& variable : Debugger->GetLocalVariables())
      if (variable.Name == name) value = variable.Value;
    return value;
  }
  QString TopName() {
    TStackEntries stack;
    Debugger->GetCallStack(stack);
    return stack.Count() > 0 ? stack.Items(0)->GetName() : QString();
  }
  bool StoppedAt(const QString& function, int line) {
    return WaitUntil([&] { return TopName() == function && Debugger->GetLine() == line; });
  }

  std::unique_ptr<TPgConnectionOptions> Options;
  std::unique_ptr<TPGConnection> Admin;
  std::unique_ptr<TPLPGDebugger> Debugger;
};

// The whole road: the first stop, a breakpoint, step over and into, variables read and changed, a
// watch over them, a refused assignment, and runs to the breakpoint and to the end. The changed
// variable reaches the function's result.
TEST_F(PgDebuggerTest, StepsReadsAndChangesVariablesAndRunsToTheEnd) {
  int sourceEvents = 0, ended = 0;
  Debugger->OnSourceEvent = [&](TCustomDebugger*) { ++sourceEvents; };
  Debugger->OnAfterDebuggingEnd = [&](TCustomDebugger*) { ++ended; };
  Debugger->Activate(Function(QStringLiteral("pg10dbg_outer")), QStringLiteral("SELECT pg10dbg_outer(5)"));
  ASSERT_TRUE(Debugger->GetActive());

  ASSERT_TRUE(WaitUntil([&] { return Debugger->IsReady(); }));
  ASSERT_TRUE(StoppedAt(QStringLiteral("pg10dbg_outer(integer)"), 6));
  ASSERT_TRUE(WaitUntil([&] { return Variable(QStringLiteral("t")) == QLatin1String("it's"); }));
  EXPECT_EQ(Variable(QStringLiteral("x")), QStringLiteral("5"));
  EXPECT_GT(sourceEvents, 0);

  TBreakPoint breakPoint;
  breakPoint.SetLine(8);
  Debugger->SetBreakPoint(&breakPoint);
  ASSERT_TRUE(WaitUntil([&] {
    TBreakPointList list;
    Debugger->ShowBreakPoints(list);
    for (const auto& b : list)
      if (b->GetLine() == 8 && b->GetObjectId() == Debugger->GetFunctionOid()) return true;
    return false;
  })) << Debugger->GetErrorMessage().toStdString();

  Debugger->StepOver();
  ASSERT_TRUE(StoppedAt(QStringLiteral("pg10dbg_outer(integer)"), 7));
  ASSERT_TRUE(WaitUntil([&] { return Variable(QStringLiteral("x")) == QLatin1String("6"); }));

  Debugger->StepInto();
  ASSERT_TRUE(StoppedAt(QStringLiteral("pg10dbg_inner(integer)"), 5));
  TStackEntries stack;
  Debugger->GetCallStack(stack);
  ASSERT_EQ(stack.Count(), 2);
  EXPECT_EQ(stack.Items(1)->GetName(), QStringLiteral("pg10dbg_outer(integer)"));
  EXPECT_EQ(stack.Items(1)->GetObjectId(), Debugger->GetFunctionOid());
  ASSERT_TRUE(WaitUntil([&] { return Variable(QStringLiteral("r")) == QLatin1String("12"); }));
  EXPECT_EQ(Variable(QStringLiteral("n")), QStringLiteral("6"));

  Debugger->SetVariableValue(QStringLiteral("r"), 100);
  ASSERT_TRUE(WaitUntil([&] { return Variable(QStringLiteral("r")) == QLatin1String("100"); }));

  // A watch reads "Calculating..." until its first answer, over the current values.
  QVariant value;
  Debugger->GetVariableValue(QStringLiteral("r + n"), value);
  EXPECT_EQ(value.toString(), sPgWatchCalculating);
  ASSERT_TRUE(WaitUntil([&] {
    Debugger->GetVariableValue(QStringLiteral("r + n"), value);
    return value.toString() == QLatin1String("106");
  }));
  Debugger->GetVariableValue(QStringLiteral("no_such_name"), value);
  ASSERT_TRUE(WaitUntil([&] {
    Debugger->GetVariableValue(QStringLiteral("no_such_name"), value);
    return value.toString() == sPgWatchError;
  }));
  EXPECT_EQ(Debugger->GetWatches().size(), 2u);

  // The server refuses a value the type does not take by answering false: that is an error too.
  Debugger->SetVariableValue(QStringLiteral("r"), QStringLiteral("abc'"));
  QString error;
  ASSERT_TRUE(WaitUntil([&] { return !(error = Debugger->GetErrorMessage()).isEmpty(); }));
  EXPECT_TRUE(error.contains(QLatin1String("\"r\""))) << error.toStdString();
  EXPECT_TRUE(Debugger->GetErrorMessage().isEmpty()) << "read once";
  EXPECT_EQ(Variable(QStringLiteral("r")), QStringLiteral("100"));

  Debugger->Run();
  ASSERT_TRUE(StoppedAt(QStringLiteral("pg10dbg_outer(integer)"), 8));
  ASSERT_TRUE(WaitUntil([&] { return Variable(QStringLiteral("x")) == QLatin1String("101"); }));

  Debugger->Run();
  ASSERT_TRUE(WaitUntil([&] { return !Debugger->GetActive(); }));
  ASSERT_TRUE(WaitUntil([&] { return ended == 1; }));
  EXPECT_FALSE(Debugger->IsReady());
  EXPECT_EQ(Debugger->GetLine(), -1);
  Debugger->GetCallStack(stack);
  EXPECT_EQ(stack.Count(), 0);
  for (const TWatchExpression& watch : Debugger->GetWatches()) EXPECT_TRUE(watch.Value.isEmpty());
  EXPECT_EQ(Debugger->GetErrorMessage(), QString());
  EXPECT_EQ(Value(QStringLiteral("SELECT string_agg(result, ',') FROM pg10dbg_log")),
            QStringLiteral("it's101"));
  Debugger->Deactivate();
  EXPECT_EQ(ended, 1);
}

// Stopping while the function is paused ends the debugged statement (the target would wait for a
// proxy for ever) and returns; the statement did not complete.
TEST_F(PgDebuggerTest, StopWhilePausedAbortsTheStatement) {
  Debugger->Activate(Function(QStringLiteral("pg10dbg_outer")), QStringLiteral("SELECT pg10dbg_outer(1)"));
  ASSERT_TRUE(WaitUntil([&] { return Debugger->IsReady() && Debugger->GetLine() == 6; }));
  QDeadlineTimer bound(TCommandExecutionThread::StopTimeoutMs);
  Debugger->Deactivate();
  EXPECT_FALSE(bound.hasExpired());
  EXPECT_FALSE(Debugger->GetActive());
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM pg10dbg_log")), QStringLiteral("0"));
  // Reset aborts as well, keeping the debugger to hear the end.
  Debugger->Activate(Function(QStringLiteral("pg10dbg_outer")), QStringLiteral("SELECT pg10dbg_outer(1)"));
  ASSERT_TRUE(WaitUntil([&] { return Debugger->IsReady(); }));
  Debugger->Reset();
  ASSERT_TRUE(WaitUntil([&] { return !Debugger->GetActive(); }));
  EXPECT_TRUE(Debugger->GetErrorMessage().contains(QLatin1String("canceling statement")));
}

// An error of the debugged function ends the session; its message is the debugger's error.
TEST_F(PgDebuggerTest, AnErrorInTheFunctionEndsTheSessionWithItsMessage) {
  Debugger->Activate(Function(QStringLiteral("pg10dbg_fail")), QStringLiteral("SELECT pg10dbg_fail(1)"));
  ASSERT_TRUE(WaitUntil([&] { return Debugger->IsReady() && Debugger->GetLine() == 3; }));
  Debugger->StepOver();
  ASSERT_TRUE(WaitUntil([&] { return !Debugger->GetActive(); }));
  QString error;
  ASSERT_TRUE(WaitUntil([&] {
    return (error = Debugger->GetStatementError()).contains(QLatin1String("division by zero"));
  })) << error.toStdString();
  EXPECT_THROW(Debugger->StepOver(), E_DE_DebuggerIsInactive);
  Debugger->Deactivate();
  EXPECT_TRUE(Debugger->GetErrorMessage().contains(QLatin1String("division by zero")));
}

// A database without the extension: the debugger says so, names the database, and ends.
TEST_F(PgDebuggerTest, ADatabaseWithoutTheExtensionIsNamed) {
  auto options = std::make_unique<TPgConnectionOptions>();
  SetOptions(options.get(), PgTestDatabase());
  Debugger->SetConnectionOptions(options.get());
  Debugger->Activate({QStringLiteral("FUNCTION"), QString(), QStringLiteral("f"), 1},
                     QStringLiteral("SELECT 1"));
  ASSERT_TRUE(WaitUntil([&] { return !Debugger->GetActive(); }));
  EXPECT_EQ(Debugger->GetErrorMessage(), sPgDebuggerNotInstalled.arg(PgTestDatabase()));
}

// A wrong password ends the session at once with the server's message, never leaving it active.
TEST_F(PgDebuggerTest, AFailedLoginEndsTheSession) {
  auto options = std::make_unique<TPgConnectionOptions>();
  SetOptions(options.get(), DebugDatabase());
  options->SetPassword(QStringLiteral("wrong"));
  Debugger->SetConnectionOptions(options.get());
  Debugger->Activate(Function(QStringLiteral("pg10dbg_outer")), QStringLiteral("SELECT pg10dbg_outer(1)"));
  ASSERT_TRUE(WaitUntil([&] { return !Debugger->GetActive(); }));
  const QString error = Debugger->GetErrorMessage();
  EXPECT_TRUE(error.contains(QLatin1String("password"))) << error.toStdString();
  EXPECT_FALSE(error.contains(QLatin1String("wrong")));
}

// A session of the debugger lost while the function is paused (a network cut, a DBA ending it):
// the function waits for a debugger session for ever, deaf to cancel and terminate requests,
// holding its transaction and keeping the server from a normal shutdown. Stopping ends it,
// bounded, and nothing of it is committed: whether the debugger's own session was lost, the
// connection that runs the function, or the function's backend itself.
TEST_F(PgDebuggerTest, StopEndsTheFunctionWhenASessionWasDropped) {
  enum TLost { Proxy, TargetConnection, TargetBackend };
  for (const TLost lost : {Proxy, TargetConnection, TargetBackend}) {
    SCOPED_TRACE(lost == Proxy              ? "the debugger's session lost"
                 : lost == TargetConnection ? "the function's connection lost"
                                            : "the function's backend ended");
    TPGConnection proxy(Options.get()), target(Options.get());
    TPostgreQueryLibrary library;
    auto thread = std::make_unique<TCommandExecutionThread>(&proxy, &target);
    thread->Start(Function(QStringLiteral("pg10dbg_outer")).ObjectId,
                  QStringLiteral("SELECT pg10dbg_outer(1)"), &library);
    ASSERT_TRUE(WaitUntil([&] { return thread->GetRunning(); })) << thread->GetErrorMessage().toStdString();
    const QString targetPid = QString::number(PQbackendPID(target.GetConnectionHandle()));
    const QString proxyPid = QString::number(PQbackendPID(proxy.GetConnectionHandle()));
    const QString alive = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1");
    if (lost == Proxy) {
      ASSERT_EQ(Value(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(proxyPid)), QStringLiteral("t"));
      ASSERT_TRUE(WaitUntil([&] { return Value(alive.arg(proxyPid)) == QLatin1String("0"); }));
    } else if (lost == TargetConnection) {
      target.Abandon();
      ASSERT_TRUE(WaitUntil([&] { return thread->WaitForStatementEnd(0); }));
    } else {
      // Paused, the backend acts on the request only when its debugger speaks to it.
      ASSERT_EQ(Value(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(targetPid)), QStringLiteral("t"));
    }
    // The target notices the loss and waits for a new debugger session.
    QThread::msleep(300);

    QDeadlineTimer bound(TCommandExecutionThread::StopTimeoutMs);
    thread->StopAndWait();
    EXPECT_FALSE(bound.hasExpired());
    EXPECT_TRUE(WaitUntil([&] { return Value(alive.arg(targetPid)) == QLatin1String("0"); }, 5000))
        << "the debugged function's backend is left behind";
    EXPECT_FALSE(thread->GetErrorMessage().isEmpty());
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM pg10dbg_log")), QStringLiteral("0"));
  }
}

// Values typed into the debugger reach the function exactly as typed: the server would otherwise
// evaluate them as SQL in the function's session ("1+1" became 2, a quote was refused). The word
// NULL, as the variables show a null, sets the null; an empty text stays empty.
TEST_F(PgDebuggerTest, AssignedValuesReachTheFunctionExactly) {
  Exec(QStringLiteral(R"(
CREATE TABLE pg10dbg_values (k serial, v text);
CREATE OR REPLACE FUNCTION pg10dbg_values() RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  t text := 'a';
  s text := 'b';
  e text := 'c';
  z text := 'd';
  n numeric(38,10) := 0;
  b bigint := 0;
  ts timestamptz := now();
  arr integer[] := '{}';
BEGIN
  INSERT INTO pg10dbg_values (v) VALUES (t), (s), (e), (z), (n::text), (b::text),
    (to_char(ts AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS.US')), (arr::text);
END $$;)"));
  Debugger->Activate(Function(QStringLiteral("pg10dbg_values")), QStringLiteral("SELECT pg10dbg_values()"));
  ASSERT_TRUE(WaitUntil([&] { return Debugger->IsReady() && Debugger->GetLine() == 12; }));
  const struct {
    const char* Name;
    const char* Typed;
    const char* Stored;
  } cases[] = {
      {"t", "it's\n\"\xC3\xBCn\xC3\xAF\" \\ %1", "it's\n\"\xC3\xBCn\xC3\xAF\" \\ %1"},
      {"s", "1+1", "1+1"},
      {"e", "", ""},
      {"z", "null", nullptr},
      {"n", "12345678901234567890.1234567890", "12345678901234567890.1234567890"},
      {"b", "9223372036854775807", "9223372036854775807"},
      {"ts", "2001-02-03 04:05:06.654321+00", "2001-02-03 04:05:06.654321"},
      {"arr", "{1,NULL,3}", "{1,NULL,3}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Debugger->SetVariableValue(QString::fromLatin1(c.Name), QString::fromUtf8(c.Typed));
    const QString shown = c.Stored ? QString::fromUtf8(c.Typed) : QStringLiteral("NULL");
    EXPECT_TRUE(WaitUntil([&] { return Variable(QString::fromLatin1(c.Name)) == shown; }, 5000))
        << Variable(QString::fromLatin1(c.Name)).toStdString();
    EXPECT_EQ(Debugger->GetErrorMessage(), QString());
  }
  // Watches read the same values, exactly, in the debugger's own session.
  const struct {
    const char* Expression;
    const char* Value;
  } watches[] = {{"t", "it's\n\"\xC3\xBCn\xC3\xAF\" \\ %1"},
                 {"n + 0.0000000001", "12345678901234567890.1234567891"},
                 {"b - 1", "9223372036854775806"},
                 {"ts AT TIME ZONE 'UTC'", "2001-02-03 04:05:06.654321"},
                 {"z IS NULL AND e = ''", "t"},
                 {"arr[3]", "3"}};
  for (const auto& w : watches) {
    QVariant value;
    Debugger->GetVariableValue(QString::fromUtf8(w.Expression), value);
  }
  for (const auto& w : watches) {
    QVariant value;
    EXPECT_TRUE(WaitUntil(
        [&] {
          Debugger->GetVariableValue(QString::fromUtf8(w.Expression), value);
          return value.toString() == QString::fromUtf8(w.Value);
        },
        5000))
        << w.Expression << ": " << value.toString().toStdString();
  }
  Debugger->Run();
  ASSERT_TRUE(WaitUntil([&] { return !Debugger->GetActive(); }));
  EXPECT_EQ(Debugger->GetErrorMessage(), QString());
  TPGQuery stored(Admin.get());
  stored.SetSQL(QStringLiteral("SELECT v FROM pg10dbg_values ORDER BY k"));
  stored.Open();
  for (const auto& c : cases) {
    ASSERT_FALSE(stored.Eof()) << c.Name;
    QString text;
    stored.GetFieldText(0, text);
    EXPECT_EQ(stored.IsFieldNull(0), c.Stored == nullptr) << c.Name;
    if (c.Stored) {
      EXPECT_EQ(text, QString::fromUtf8(c.Stored)) << c.Name;
    }
    stored.Next();
  }
}

// A name declared again in an inner block (a FOR loop's variable) hides the outer one, in the
// function as in the watches: a value assigned to the name reaches the variable the name means
// at the stop, not the hidden one.
TEST_F(PgDebuggerTest, AnAssignmentReachesTheVariableInScope) {
  Exec(QStringLiteral(R"(
CREATE OR REPLACE FUNCTION pg10dbg_scope() RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  i integer := 7;
BEGIN
  FOR i IN 1..2 LOOP
    INSERT INTO pg10dbg_log VALUES ('in ' || i);
  END LOOP;
  INSERT INTO pg10dbg_log VALUES ('after ' || i);
END $$;)"));
  Debugger->Activate(Function(QStringLiteral("pg10dbg_scope")), QStringLiteral("SELECT pg10dbg_scope()"));
  ASSERT_TRUE(WaitUntil([&] { return Debugger->IsReady() && Debugger->GetLine() == 5; }));
  Debugger->StepOver();
  ASSERT_TRUE(WaitUntil([&] { return Debugger->GetLine() == 6 && Variable(QStringLiteral("i")) == "1"; }));
  Debugger->SetVariableValue(QStringLiteral("i"), QStringLiteral("50"));
  ASSERT_TRUE(WaitUntil([&] { return Variable(QStringLiteral("i")) != "1"; }, 5000));
  QStringList values;
  for (const TLocalVariable& variable : Debugger->GetLocalVariables())
    if (variable.Name == QLatin1String("i")) values << variable.Value;
  EXPECT_EQ(values, (QStringList{QStringLiteral("7"), QStringLiteral("50")}));
  Debugger->Run();
  ASSERT_TRUE(WaitUntil([&] { return !Debugger->GetActive(); }));
  EXPECT_EQ(Value(QStringLiteral("SELECT string_agg(result, ',') FROM pg10dbg_log")),
            QStringLiteral("in 50,in 2,after 7"));
}

}  // namespace

// The break notice's port: read from "PLDBGBREAK:<digits>", -1 without digits; other notices
// leave the thread waiting.
TEST(PgDebuggerNoticeTest, BreakNoticesGiveThePort) {
  struct TCase {
    const char* Notice;
    bool Breaks;
    int Port;
  } cases[] = {{"PLDBGBREAK:54321", true, 54321},
               {"NOTICE:  PLDBGBREAK:7\n", true, 7},
               {"PLDBGBREAK:", true, -1},
               {"a plain notice", false, -1}};
  for (const TCase& c : cases) {
    TPGConnection proxy(nullptr), target(nullptr);
    TCommandExecutionThread thread(&proxy, &target);
    thread.HandleNotice(QString::fromLatin1(c.Notice));
    EXPECT_EQ(thread.GetBreakPort(), c.Port) << c.Notice;
  }
}

// The texts that carry the user's input keep it inside literals; a watch fills only the template's
// own marker.
TEST(PgDebuggerNoticeTest, UserTextStaysInsideLiterals) {
  TPostgreQueryLibrary library;
  EXPECT_EQ(library.GetDepositValueSQL(3, QStringLiteral("v"), QStringLiteral("a'); DROP TABLE t; --")),
            QStringLiteral("SELECT * FROM pldbg_deposit_value(3,E'v',-1,E'E''a''''); DROP TABLE t; --''')"));
  EXPECT_EQ(library.FormatWatchSQL(
                QStringLiteral("SELECT (%1) as exprValue FROM (SELECT E'%1'::text as \"v\") localVars"),
                QStringLiteral("v || 'x'")),
            QStringLiteral("SELECT (v || 'x') as exprValue FROM (SELECT E'%1'::text as \"v\") localVars"));
}
