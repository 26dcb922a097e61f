// The PL/SQL debugger: the DBMS_DEBUG blocks it sends and how it reads the answers, and its three
// threads and two sessions run against a scripted debugger target.
//
// The target plays the server's part of DBMS_DEBUG over the recorded ODBC engine: the target
// session's block blocks inside the server until the debug session lets it finish or aborts it,
// and each Continue answers the next stop of the test's script. Everything above the driver
// manager is the program's own: the sessions' connects, the bind places, the output parameters,
// the threads and their hand-over.
//
// The answers stand for the documented DBMS_DEBUG interface: Initialize returns the session name
// (VARCHAR2); Synchronize and Continue return a BINARY_INTEGER result and fill a RUNTIME_INFO
// (Line# BINARY_INTEGER, Terminated BINARY_INTEGER, Breakpoint BINARY_INTEGER, StackDepth
// BINARY_INTEGER, InterpreterDepth BINARY_INTEGER, Reason BINARY_INTEGER, Program PROGRAM_INFO
// (Namespace BINARY_INTEGER, Name VARCHAR2(30), Owner VARCHAR2(30), Dblink VARCHAR2(30), Line#
// BINARY_INTEGER, LibunitType BINARY_INTEGER, EntrypointName VARCHAR2(30)), any of them NULL);
// Get_Value returns 0, 3 (no such variable) or 32 (value is null); Show_BreakPoints gives
// BREAKPOINT_INFO rows (Name, Owner, Dblink, Line#, LibunitType, Status: 0 unused, 1 active,
// 4 disabled, 8 remote, bits OR-ed).

#include "OraClassManager.h"
#include "OraDebugger.h"
#include "OraRecordedScene.h"
#include "OraSource.h"
#include "OraTestScene.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

using namespace std::chrono_literals;

// ---------------------------------------------------------------------------------------------------
// Blocks and codes

TEST(OraDebuggerLibrary, BlocksAreTheDocumentedCallsWithTheirBindPlaces) {
  TOracleQueryLibrary library;
  // The whole text is compared, carriage returns and the commented-out call included, because this
  // is what goes to the server. Its one bind place, xSessionID, delivers the identifier that the
  // Attach_Session block takes in again under the same name.
  EXPECT_EQ(
      library.GetInitializeSQL(),
      "begin\r\t/* extracting data from DBMS_OUTPUT currently not supported */\r\t-- "
      "DBMS_OUTPUT.Enable(1000000);\r\tDBMS_DEBUG.Set_TimeOut_Behaviour(0);\r\tDBMS_DEBUG.Self_Check;\r\t:"
      "xSessionID:=DBMS_DEBUG.Initialize(NULL);\r\tend;");
  EXPECT_EQ(library.GetEnableDebugSQL(), "ALTER SESSION SET PLSQL_DEBUG = true");
  EXPECT_EQ(library.GetDebugOnSQL(), "begin DBMS_DEBUG.Debug_On; end;");
  EXPECT_EQ(library.GetAttachSessionSQL(),
            "declare\r\tTimeOut PLS_Integer;\rbegin\r\tDBMS_DEBUG.Attach_Session(:xSessionID);\r -- "
            "TimeOut:=DBMS_DEBUG.Set_TimeOut(10);\rend;");
  EXPECT_EQ(library.GetDetachSessionSQL(), "begin\r\tDBMS_DEBUG.Detach_Session;\rend;");
  EXPECT_EQ(library.GetValueSQL(),
            "begin\r\t:xResult:=DBMS_DEBUG.Get_Value(:xVariableName, 0, :xVariableValue);\rend;");

  // Each block's places in order: the names the debugger binds.
  const std::pair<QString, QStringList> places[] = {
      {library.GetContinueSQL(),
       {"xContinueResult", "xBreakFlags", "xInfoRequested", "xLine", "xTerminated", "xBreakpoint",
        "xStackDepth", "xInterpreterDepth", "xReason", "xNamespace", "xName", "xOwner", "xProgramLine",
        "xLibunitType", "xEntrypointName"}},
      {library.GetSetBreakpointSQL(),
       {"Namespace", "Name", "Owner", "LibunitType", "xSetBreakpointResult", "Line#", "xBreakPointID"}},
      {library.GetDeleteBreakpointSQL(), {"xDeleteBreakpointResult", "xBreakPointID"}},
      {library.GetSetValueSQL(), {"xResult", "xAssignmentStatement"}},
      {library.GetShowBreakpointsSQL(), {"xResult"}},
      {library.GetBacktraceSQL(), {"xBackTrace", "xResult"}},
      {library.GetSourceTypeSQL(), {"xOwner", "xName", "xNamespace", "xResult"}},
  };
  // The order matters as much as the names, because values travel by position once the names have
  // become question marks. The scripted target below relies on it too: in the Continue block place
  // 0 is the result, place 1 the break flags and place 2 the information flags.
  for (const auto& [block, names] : places) {
    SCOPED_TRACE(block.toStdString());
    QStringList found;
    const QString sent = OraDebugBindPlaces(block, found);
    EXPECT_EQ(found, names);
    // A colon followed by a letter would be a place left unreplaced. The assignment sign :=
    // passes, since an equals sign follows its colon.
    EXPECT_FALSE(sent.contains(QRegularExpression(QStringLiteral(":[A-Za-z]")))) << sent.toStdString();
  }
  // The synchronize block waits ten seconds for the target and then allows thirty per call.
  const QString sync = library.GetSynchronizeSQL();
  // Comparing text positions proves the order of the steps: the short timeout is set before
  // Synchronize runs, and the longer one after EntrypointName, the last of the runtime fields, has
  // been handled.
  EXPECT_LT(sync.indexOf(QLatin1String("Set_TimeOut(10)")),
            sync.indexOf(QLatin1String("Synchronize(RunInfo)")));
  EXPECT_GT(sync.indexOf(QLatin1String("Set_TimeOut(30)")), sync.indexOf(QLatin1String("EntrypointName")));
}

TEST(OraDebuggerLibrary, BindPlacesSkipLiteralsCommentsAndAssignments) {
  // The block holds one decoy of each kind: a line comment ended by a carriage return, a string, a
  // quoted identifier, a block comment and a string with a doubled quote. Text after each decoy
  // must be read as code again, or :b and :Line# would be lost. The last name also shows that #
  // belongs to a name.
  QStringList names;
  const QString sent = OraDebugBindPlaces(
      QStringLiteral("begin x:=:a; -- :no\r y:=':no' || \":no\"; /* :no */ :b:=f(:Line#, 'it''s :no'); end;"),
      names);
  EXPECT_EQ(names, (QStringList{"a", "b", "Line#"}));
  // The decoys have to come through unchanged, with just the three real places turned into
  // question marks.
  EXPECT_EQ(sent,
            QStringLiteral("begin x:=?; -- :no\r y:=':no' || \":no\"; /* :no */ ?:=f(?, 'it''s :no'); end;"));
}

TEST(OraDebuggerLibrary, CodesAndResults) {
  // Each flag is one bit, so a set is the sum of its members: 2082 is 2048 + 32 + 2. In the same
  // way 46 is 32 + 8 + 4 + 2.
  EXPECT_EQ(BreakFlagsCode({bfNextLine, bfException, bfExceptionHandler}), 2082);
  EXPECT_EQ(AllInformationFlags(), 46);
  EXPECT_EQ(IntToSuspensionReason(9), TSuspensionReason::srLine);
  EXPECT_EQ(SuspensionReasonName(TSuspensionReason::srLine), "srLine");
  // ADD_FAILURE is reached just when the call does not throw, and the handler then checks the
  // message, which EXPECT_THROW would not do. The tests below use the same pattern wherever the
  // wording counts.
  try {
    IntToSuspensionReason(5);
    ADD_FAILURE() << "code 5 is no suspension reason";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), "Unable to convert integer value 5 to TSuspensionReason value.");
  }
  EXPECT_THROW(IntToLibunitType(10), EConvertError);
  EXPECT_EQ(LibunitTypeCaption(TLibunitType::ltPackageBody), "PACKAGE BODY");

  TDBMSDebugNamespace nameSpace;
  TLibunitType type;
  // One source type fills both output values, and lower case is accepted. A type with no
  // counterpart in the two enumerations raises, as TYPE BODY does next, and the message quotes the
  // type as it was given.
  DecodeSourceType(QStringLiteral("package body"), nameSpace, type);
  EXPECT_EQ(nameSpace, TDBMSDebugNamespace::nsPackageBody);
  EXPECT_EQ(type, TLibunitType::ltPackageBody);
  try {
    DecodeSourceType(QStringLiteral("TYPE BODY"), nameSpace, type);
    ADD_FAILURE() << "TYPE BODY decoded";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(),
              "Unable to decode source type \"TYPE BODY\" to namespace & libunittype values.");
  }

  // The second argument lists codes the caller accepts besides success. Code 32 therefore passes
  // here but raises in the last row below, where nothing is listed. A code without a known text,
  // such as 99, is reported by its number alone.
  EXPECT_NO_THROW(CheckDBMSDebugResult(32, {32}));
  const std::pair<int, const char*> failures[] = {{13, "DBMS_DEBUG error: 13 - no such breakpoint."},
                                                  {99, "DBMS_DEBUG error: 99."},
                                                  {32, "DBMS_DEBUG error: 32 - value is null."}};
  for (const auto& [code, text] : failures) {
    try {
      CheckDBMSDebugResult(code);
      ADD_FAILURE() << code << " passed";
    } catch (const EDBMSDebugError& error) {
      EXPECT_EQ(error.Message(), QString::fromLatin1(text));
    }
  }
}

TEST(OraDebuggerLibrary, RecordsReadNullsAsTheirDefaults) {
  TParams binds;
  // The variables must be declared before values can be set by name. Those given no value stay
  // NULL and show the defaults: 0 for Terminated, -1 for Reason and for the program's line, nsNone
  // for the namespace.
  TRuntimeInfo::DeclareVariables(binds);
  binds.ParamByName(QStringLiteral("xLine"))->SetValue(12);
  binds.ParamByName(QStringLiteral("xName"))->SetValue(QStringLiteral("P"));
  // The number arrives as text here and must still be read as 7, which is ltProcedure.
  binds.ParamByName(QStringLiteral("xLibunitType"))->SetValue(QStringLiteral("7"));
  TRuntimeInfo info;
  info.ReadVariables(binds);
  EXPECT_EQ(info.Line, 12);
  EXPECT_EQ(info.Terminated, 0);
  EXPECT_EQ(info.Reason, -1);
  EXPECT_EQ(info.Program.Namespace, TDBMSDebugNamespace::nsNone);
  EXPECT_EQ(info.Program.LibunitType, TLibunitType::ltProcedure);
  EXPECT_EQ(info.Program.Owner, QString());
  // The stop's line and the program's line are separate variables. xLine was set to 12, but
  // xProgramLine was not, so the description says Line=-1.
  EXPECT_EQ(info.Program.Describe(),
            "Namespace=nsNone, Name=P, Owner=, DBLink=, Line=-1, LibunitType=ltProcedure, EntrypointName=");
}

// A status the driver hands over as text reads as its number; one that is no whole number is a
// broken answer that raises, never the default (which could pass for "not terminated").
TEST(OraDebuggerLibrary, IntegerVariablesReadExactlyOrRaise) {
  TParams binds;
  // The returned pointer refers to the variable held in binds, so each value set through it is
  // what the next read by name finds.
  TParam* status = DeclareDebugVariable(binds, QStringLiteral("xResult"), ftInteger, ptOutput);
  for (const auto& [text, expected] :
       std::vector<std::pair<const char*, int>>{{"12", 12}, {" 12.0 ", 12}, {"-1", -1}}) {
    status->SetValue(QString::fromLatin1(text));
    EXPECT_EQ(DebugVariableInt(binds, QStringLiteral("xResult"), 0), expected) << text;
  }
  // An empty text is not the same as NULL: it raises, as do words, a fraction and 99999999999,
  // which is beyond the 2147483647 a 32-bit integer can hold.
  for (const char* text : {"", "twelve", "12.5", "99999999999"}) {
    status->SetValue(QString::fromLatin1(text));
    EXPECT_THROW(DebugVariableInt(binds, QStringLiteral("xResult"), 0), EDBMSDebugError) << text;
  }
  // NULL alone takes the default. It is 7 here, unlike the 0 used above, so the result can be told
  // from a plain zero.
  status->SetValue(QVariant());
  EXPECT_EQ(DebugVariableInt(binds, QStringLiteral("xResult"), 7), 7);
}

TEST(OraDebuggerLibrary, ParametersOfTheDebuggedBlock) {
  // Each supported type maps to a fixed number. A type without one raises and names itself, rather
  // than being passed on under some substitute number.
  EXPECT_EQ(ParamTypeToPLSType(ftBlob), 113);
  EXPECT_EQ(ParamTypeToPLSType(ftOraClob), 112);
  EXPECT_EQ(ParamTypeToPLSType(ftTimeStamp), 187);
  try {
    ParamTypeToPLSType(ftADT);
    ADD_FAILURE() << "an ADT parameter passed";
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.Message(), "Unsupported param type ftADT in call to ParamTypeToPLSType.");
  }
}

// ---------------------------------------------------------------------------------------------------
// The scripted target

namespace {

// The tests start the debugger with this text and the target recognises the block by it, so both
// must use the same constant. No PL/SQL is run: the target simply answers 42, the value the block
// would compute.
const QString kBlock = QStringLiteral("begin :n := 41 + 1; end;");

// One scripted answer to a Continue: the reason code and the line reported with it. A negative
// line is sent as NULL.
struct TStop {
  int Reason;
  int Line;
};

// DBMS_DEBUG as the two sessions meet it. Continues answer the scripted stops in turn, then
// srFinish; an abort (break flag 8192) ends the target block with the server's error.
class TFakeDebugTarget {
 public:
  // Sets up an answer for each statement the two sessions send. The answers capture this object,
  // so it must stay in place as long as a session can still run. The tests declare server, target
  // and debugger in that order, which destroys the debugger first.
  explicit TFakeDebugTarget(TRecordedServer& server) : FServer(server) {
    ScriptOraConnect(server, QStringLiteral("11.2.0.0.0"),
                     QStringLiteral("Oracle Database 11g Enterprise Edition Release 11.2.0.1.0"));
    server.On(QStringLiteral("ALTER SESSION SET PLSQL_DEBUG = true")).NoResultSet().NotASelect();
    // The identifier is arbitrary; what counts is that the same text comes back through
    // Attach_Session, where it is kept for comparison.
    server.OnMatch(QStringLiteral(".*DBMS_DEBUG\\.Initialize.*"))
        .Outputs({QStringLiteral("00A3000B0001")})
        .NotASelect();
    server.OnMatch(QStringLiteral(".*DBMS_DEBUG\\.Debug_On.*")).NoResultSet().NotASelect();
    Answer(QStringLiteral(".*Attach_Session.*"), [this](const std::vector<QVariant>& p) {
      AttachedTo = p.at(0).toString();
      return TRecordedAnswer();
    });
    // Synchronizing takes nothing from the script, so the first scripted stop answers the first
    // Continue.
    Answer(QStringLiteral(".*Synchronize\\(RunInfo\\).*"), [this](const std::vector<QVariant>&) {
      return Runtime(2, 0);  // the interpreter is starting
    });
    Answer(QStringLiteral(".*DBMS_DEBUG\\.Continue.*"), [this](const std::vector<QVariant>& p) {
      // Continues arrive on the debug session while the target's block waits on another thread, so
      // the flags, the script and the end marks change under one lock.
      std::lock_guard lock(Lock);
      const int flags = p.at(1).toInt();
      BreakFlags.push_back(flags);
      InformationFlags.push_back(p.at(2).toInt());
      // The abort bit is tested before the script is looked at, so an abort wins even when stops
      // are left. Setting both marks and waking the waiters lets the blocked call return with its
      // error.
      if (flags & 8192) {
        Ended = Aborted = true;
        Changed.notify_all();
        return Runtime(21, -1);
      }
      // With the script used up, the block is let go first and the debugger is then told that the
      // program finished. An empty script therefore finishes on the first Continue.
      if (Stops.empty()) {
        Ended = true;
        Changed.notify_all();
        return Runtime(8, -1);
      }
      const TStop stop = Stops.front();
      Stops.pop_front();
      // The interpreter has left the block: the target's call returns.
      if (stop.Reason == 15) {
        // The block is released although more stops could follow, since the reason says the
        // interpreter has already left it.
        Ended = true;
        Changed.notify_all();
      }
      return Runtime(stop.Reason, stop.Line);
    });
    // Stands for the lookup of a program's source type, which is how a stop in SCOTT.P gets the
    // object type PROCEDURE. OutputValues lists the output places alone: this block has three
    // inputs before its single output, and one value is given.
    Answer(QStringLiteral(".*ALL_OBJECTS.*"), [](const std::vector<QVariant>&) {
      TRecordedAnswer answer;
      answer.OutputValues = {QStringLiteral("PROCEDURE")};
      return answer;
    });
    Answer(QStringLiteral(".*Detach_Session.*"), [this](const std::vector<QVariant>&) {
      ++Detaches;
      return TRecordedAnswer();
    });
    Answer(QStringLiteral(".*Get_Value.*"), [this](const std::vector<QVariant>& p) {
      TRecordedAnswer answer;
      // The name is at place 1, behind the result. An unknown name gives code 3 with no value, a
      // known but null one gives 32, and any other gives 0 with its value. N, X and a name not in
      // the map cover the three cases.
      const auto found = Variables.find(p.at(1).toString());
      if (found == Variables.end())
        answer.OutputValues = {qint64(3), QVariant()};
      else
        answer.OutputValues = {qint64(found->second.isNull() ? 32 : 0), found->second};
      return answer;
    });
    // Records the assignment as the debugger wrote it, so a test can check the PL/SQL text that
    // would be run.
    Answer(QStringLiteral(".*Set_Value.*"), [this](const std::vector<QVariant>& p) {
      Assignments << p.at(1).toString();
      TRecordedAnswer answer;
      answer.OutputValues = {qint64(0)};
      return answer;
    });
    Answer(QStringLiteral(".*Show_BreakPoints.*"), [this](const std::vector<QVariant>&) {
      TRecordedAnswer answer;
      answer.OutputValues = {PackedBreakpoints};
      return answer;
    });
    Answer(QStringLiteral(".*Print_Backtrace.*"), [this](const std::vector<QVariant>&) {
      TRecordedAnswer answer;
      // Here xResult is no status code: the first value is the readable listing and the second the
      // packed frames, in the order of the block's places.
      answer.OutputValues = {Listing, PackedFrames};
      return answer;
    });
    Answer(QStringLiteral(".*Set_BreakPoint.*"), [this](const std::vector<QVariant>& p) {
      // All places are kept, outputs included, so the indexes in the test match the order of the
      // names in the block.
      SetBreakpointParams = p;
      TRecordedAnswer answer;
      // Success and the new breakpoint's number, 5, which the debugger must remember and use when
      // it enables the breakpoint.
      answer.OutputValues = {qint64(0), qint64(5)};
      return answer;
    });
    // One pattern serves both calls, so the list records which breakpoint was switched and not in
    // which direction.
    Answer(QStringLiteral(".*(Enable|Disable)_BreakPoint.*"), [this](const std::vector<QVariant>& p) {
      EnabledIds << p.at(1).toInt();
      TRecordedAnswer answer;
      answer.OutputValues = {qint64(0)};
      return answer;
    });
    // The debugged block: it stays in the server until the debug session ends it.
    QStringList names;
    // The pattern is built from the block as it is sent, with ? in place of :n. It has to be
    // escaped because ? and + would otherwise be read as regular-expression operators.
    Answer(QRegularExpression::escape(OraDebugBindPlaces(kBlock, names)), [this](
                                                                              const std::vector<QVariant>&) {
      std::unique_lock lock(Lock);
      // The wait gives up the lock, so a Continue on the other thread can set Ended. Checking the
      // condition itself means an end signalled before the wait began is not missed. The limit
      // turns a debugger that forgets the block into a failed test instead of a hang.
      if (!Changed.wait_for(lock, 20s, [this] { return Ended; }))
        ADD_FAILURE() << "the debugged block was never let go";
      TRecordedAnswer answer;
      // An aborted block returns an error and no outputs, which is why the caller's n stays null
      // after a stop.
      if (Aborted)
        answer.Errors.push_back({QStringLiteral("HY000"), 1013,
                                 QStringLiteral("ORA-01013: user requested cancel of current operation")});
      else
        answer.OutputValues = {qint64(42)};
      return answer;
    });
  }

  // The continue's or synchronize's answer: the result 0 and the runtime record.
  static TRecordedAnswer Runtime(int reason, int line) {
    TRecordedAnswer answer;
    // There are thirteen values, one for each output of the Continue block: its fifteen places
    // less the two flag inputs. The line is given twice, for the stop and for the program, and the
    // program is the procedure SCOTT.P with library-unit type 7.
    answer.OutputValues = {qint64(0),
                           line < 0 ? QVariant() : QVariant(qint64(line)),
                           qint64(0),
                           QVariant(),
                           qint64(1),
                           qint64(1),
                           qint64(reason),
                           qint64(1),
                           QStringLiteral("P"),
                           QStringLiteral("SCOTT"),
                           line < 0 ? QVariant() : QVariant(qint64(line)),
                           qint64(7),
                           QVariant()};
    return answer;
  }

  // Registers an answer that depends on the bound values and drops the statement's text, which
  // these answers do not need. The function is moved into the stored callback, so callers can pass
  // temporary lambdas.
  void Answer(const QString& pattern, std::function<TRecordedAnswer(const std::vector<QVariant>&)> function) {
    FServer.OnMatch(pattern)
        .Answers([function = std::move(function)](const QString&, const std::vector<QVariant>& p) {
          return function(p);
        })
        .NotASelect();
  }

  // Returns a copy made under the lock, because Continues may still be adding flags on a debugger
  // thread.
  std::vector<int> Flags() {
    std::lock_guard lock(Lock);
    return BreakFlags;
  }

  std::mutex Lock;
  // Signalled when Ended becomes true, which is the condition the debugged block waits for.
  std::condition_variable Changed;
  std::deque<TStop> Stops;
  std::vector<int> BreakFlags;
  std::vector<int> InformationFlags;
  bool Ended = false;
  bool Aborted = false;
  // Atomic because the detach answer counts without taking the lock, while the test reads from its
  // own thread.
  std::atomic<int> Detaches = 0;
  QString AttachedTo;
  std::map<QString, QVariant> Variables{{QStringLiteral("N"), QVariant()},
                                        {QStringLiteral("X"), QStringLiteral("7")}};
  QStringList Assignments;
  QString PackedBreakpoints;
  QString Listing;
  QString PackedFrames;
  std::vector<QVariant> SetBreakpointParams;
  QList<int> EnabledIds;

 private:
  TRecordedServer& FServer;
};

// Counts the debugger's notifications, which arrive on its threads.
struct TDebuggerEvents {
  std::mutex Lock;
  std::condition_variable Changed;
  int Begins = 0;
  int Pauses = 0;
  int Ends = 0;

  // The three handlers do nothing but count, so they do not hold up the thread that calls them. A
  // test that needs more replaces a handler after Prepare.
  void Attach(TPLSQLDebugger& debugger) {
    debugger.OnAfterDebuggingBegin = [this](TCustomDebugger*) { Count(Begins); };
    debugger.OnSourceEvent = [this](TCustomDebugger*) { Count(Pauses); };
    debugger.OnAfterDebuggingEnd = [this](TCustomDebugger*) { Count(Ends); };
  }
  // The counter is passed by reference and must be one of this object's own, since the lock
  // protects just those. Waking all waiters lets each check its own condition.
  void Count(int& counter) {
    std::lock_guard lock(Lock);
    ++counter;
    Changed.notify_all();
  }
  // Waits until the counter reaches the value.
  bool WaitFor(int& counter, int value, std::chrono::milliseconds timeout = 10s) {
    std::unique_lock lock(Lock);
    // The test is for at least the value, so a further notification arriving before the waiter
    // wakes does not make it miss its turn. The result is false when the time runs out.
    return Changed.wait_for(lock, timeout, [&] { return counter >= value; });
  }
  int Get(int& counter) {
    std::lock_guard lock(Lock);
    return counter;
  }
};

// The debugger of the test: its options log on as SCOTT to ORCL; notifications come on its threads.
void Prepare(TPLSQLDebugger& debugger, TDebuggerEvents& events) {
  TOraConnectionOptions options;
  options.SetLogin(QStringLiteral("scott"));
  // An unusual text on purpose: the tests search the trace, the driver's log and the error
  // messages for it.
  options.SetPassword(QStringLiteral("tiger-secret"));
  options.SetDatabase(QStringLiteral("ORCL"));
  debugger.SetConnectionOptions(&options);
  // These tests run no event loop, so notifications must be delivered directly on the debugger's
  // threads. The test of the GUI thread turns this on again.
  debugger.SetSynchronizeWithGUI(false);
  // The name matches :n in the block. Being an output parameter, it has no value until the block
  // has returned normally.
  TParam* n = debugger.GetParams()->CreateParam(QStringLiteral("n"), ptOutput);
  n->SetDataType(ftInteger);
  events.Attach(debugger);
}

// Waits until the debugger waits for a command after the given number of pauses.
void WaitReady(TPLSQLDebugger& debugger, TDebuggerEvents& events, int pauses) {
  // Pauses are counted from the start of the session, so the second stop is awaited with 2. The
  // notification can arrive shortly before the debugger accepts a command, hence the polling of
  // IsReady afterwards; a step sent in between could come too early.
  ASSERT_TRUE(events.WaitFor(events.Pauses, pauses)) << "pause " << pauses << " never came";
  QElapsedTimer timer;
  timer.start();
  while (!debugger.IsReady() && timer.elapsed() < 10000) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(debugger.IsReady());
}

// The three threads are gone within the time.
bool ThreadsGone(TPLSQLDebugger& debugger) {
  // The end is announced from one of the debugger's own threads, so the threads may still be
  // finishing when a test has seen it. Polling gives them up to five seconds.
  QElapsedTimer timer;
  timer.start();
  while (debugger.HasThreads() && timer.elapsed() < 5000) std::this_thread::sleep_for(5ms);
  return !debugger.HasThreads();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Sessions and threads

TEST(OraDebugger, StepsRunTheBlockToItsEndAndReturnItsOutput) {
  TRecordedServer server({kOraDriver});
  TFakeDebugTarget target(server);
  target.Stops = {{6, 0}, {9, 12}};
  QStringList trace;
  std::mutex traceLock;
  // Several threads write trace lines, so the handler takes a lock.
  SetOraDebugTraceHandler([&](const QString& line) {
    std::lock_guard lock(traceLock);
    trace << line;
  });
  // The handler refers to local variables, so it must be removed however the test ends, including
  // an early return from a failed assertion. Being declared before the debugger, this object is
  // destroyed after it and still covers lines traced during its shutdown.
  struct TTraceOff {
    ~TTraceOff() { SetOraDebugTraceHandler(nullptr); }
  } traceOff;
  TPLSQLDebugger debugger;
  TDebuggerEvents events;
  Prepare(debugger, events);

  debugger.Activate(
      TModuleIdentifier{QStringLiteral("PROCEDURE"), QStringLiteral("SCOTT"), QStringLiteral("P")}, kBlock);
  WaitReady(debugger, events, 1);
  EXPECT_EQ(events.Get(events.Begins), 1);
  EXPECT_EQ(target.AttachedTo, "00A3000B0001");
  EXPECT_EQ(debugger.GetLine(), 0);
  // Reason 6 is shown to the user as a step, not as a breakpoint.
  EXPECT_EQ(debugger.GetState(), TPLSQLDebugger::dsStepped);
  TModuleIdentifier current;
  debugger.GetCurrentModuleIdentifier(current);
  EXPECT_EQ(current.ObjectType, "PROCEDURE");
  EXPECT_EQ(current.Owner, "SCOTT");
  EXPECT_EQ(current.Name, "P");

  debugger.StepOver();  // at line 0: the block is entered as well
  WaitReady(debugger, events, 2);
  EXPECT_EQ(debugger.GetLine(), 12);
  debugger.StepOver();  // at line 12: over the next line
  // The flags and the output are read after the end has been announced, when no further Continue
  // is to come.
  ASSERT_TRUE(events.WaitFor(events.Ends, 1));

  // The first continue enters the first call with stack, breakpoint and line information.
  EXPECT_EQ(target.Flags(), (std::vector<int>{12, 2094, 2082}));
  EXPECT_EQ(target.InformationFlags.front(), 14);
  EXPECT_EQ(debugger.GetParams()->ParamByName(QStringLiteral("n"))->Value().toInt(), 42);
  EXPECT_EQ(debugger.GetState(), TPLSQLDebugger::dsFinished);
  EXPECT_EQ(debugger.GetErrorMessage(), QString());
  EXPECT_EQ(target.Detaches.load(), 1);
  EXPECT_FALSE(debugger.GetActive());
  EXPECT_TRUE(ThreadsGone(debugger));
  // Leaves time for a second end notification to show up before the count is checked again.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(events.Get(events.Ends), 1);

  // The trace is read without its lock from here on, so the handler has to be gone first.
  SetOraDebugTraceHandler(nullptr);
  // Both sessions logged on; neither the trace nor the driver's log shows the password.
  EXPECT_EQ(server.Connects().size(), 2);
  // The two logs are joined so that one loop searches both for the password. The check after it
  // proves that the logon was traced at all, with the password masked.
  for (const QString& line : trace + server.Connects())
    EXPECT_FALSE(line.contains(QLatin1String("tiger-secret"))) << line.toStdString();
  EXPECT_TRUE(trace.join(u'\n').contains(QLatin1String("scott/***@ORCL"))) << trace.join(u'\n').toStdString();
}

TEST(OraDebugger, ValuesBreakpointsAndTheStackWhilePaused) {
  TRecordedServer server({kOraDriver});
  TFakeDebugTarget target(server);
  target.Stops = {{3, 4}};
  // Rows are separated by the character 0x1E. Status 5 is 4 + 1, active but disabled, so it reads
  // as installed and not enabled; 1 is installed and enabled; 0 is an unused entry. The third
  // row's empty line number must read as -1.
  target.PackedBreakpoints = QStringLiteral(
                                 "Name=P;Owner=SCOTT;Dblink=;Line#=3;LibunitType=7;Status=5%1"
                                 "Name=P;Owner=SCOTT;Dblink=;Line#=9;LibunitType=7;Status=1%1"
                                 "Name=Q;Owner=SCOTT;Dblink=;Line#=;LibunitType=8;Status=0")
                                 .arg(QChar(0x1E));
  target.Listing = QStringLiteral("SCOTT.P line 4\nanonymous block line 1\n");
  // The packed frames and the listing's lines belong together by position: frame 0 gets the first
  // line, frame 1 the second. The nameless frame with type 0 is the anonymous block, reported as
  // CURSOR.
  target.PackedFrames = QStringLiteral(
                            "Name=P;Owner=SCOTT;Dblink=;Line#=4;LibunitType=7;EntrypointName=%1"
                            "Name=;Owner=;Dblink=;Line#=1;LibunitType=0;EntrypointName=")
                            .arg(QChar(0x1E));
  TPLSQLDebugger debugger;
  TDebuggerEvents events;
  Prepare(debugger, events);
  debugger.Activate(TModuleIdentifier{}, kBlock);
  WaitReady(debugger, events, 1);
  EXPECT_EQ(debugger.GetState(), TPLSQLDebugger::dsBreakpoint);

  QVariant value;
  // A null variable is an ordinary answer and is shown as a marker text, although the server
  // reports it with code 32. An unknown variable is an error and raises.
  debugger.GetVariableValue(QStringLiteral("N"), value);
  EXPECT_EQ(value.toString(), "<NULL>");
  debugger.GetVariableValue(QStringLiteral("X"), value);
  EXPECT_EQ(value.toString(), "7");
  try {
    debugger.GetVariableValue(QStringLiteral("NOSUCH"), value);
    ADD_FAILURE() << "an unknown variable was read";
  } catch (const EDBMSDebugError& error) {
    EXPECT_EQ(error.Message(), "DBMS_DEBUG error: 3 - no such var/parm.");
  }
  debugger.SetVariableValue(QStringLiteral("x"), QStringLiteral("10"));
  // The value is put into the statement as it was typed, without quotes, so it is read as a PL/SQL
  // expression.
  EXPECT_EQ(target.Assignments, QStringList{"x:=10;"});

  TBreakPointList list;
  debugger.ShowBreakPoints(list);
  // The size must be certain before the entries are indexed.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(list[0]->GetInstalled());
  EXPECT_FALSE(list[0]->GetEnabled());
  EXPECT_TRUE(list[1]->GetInstalled());
  EXPECT_TRUE(list[1]->GetEnabled());
  EXPECT_FALSE(list[2]->GetInstalled());
  // Breakpoints carry the library unit's enumeration name, whereas the stack entries below carry
  // the source type, PROCEDURE.
  EXPECT_EQ(list[0]->GetObjectType(), "ltProcedure");
  EXPECT_EQ(list[1]->GetLine(), 9);
  EXPECT_EQ(list[2]->GetLine(), -1);

  TBreakPoint breakPoint;
  // The mixed-case type is decoded into the two numbers checked below, namespace 1 and
  // library-unit type 7.
  breakPoint.SetObjectType(QStringLiteral("Procedure"));
  breakPoint.SetOwner(QStringLiteral("SCOTT"));
  breakPoint.SetName(QStringLiteral("P"));
  breakPoint.SetLine(3);
  breakPoint.SetEnabled(true);
  debugger.SetBreakPoint(&breakPoint);
  // Namespace, name, owner and library-unit type are bound, then the line.
  ASSERT_EQ(target.SetBreakpointParams.size(), 7u);
  // Places 4 and 6 are outputs, the result and the new number, so they are left out of these
  // checks. The line stands between them at place 5.
  EXPECT_EQ(target.SetBreakpointParams[0].toInt(), 1);
  EXPECT_EQ(target.SetBreakpointParams[1].toString(), "P");
  EXPECT_EQ(target.SetBreakpointParams[2].toString(), "SCOTT");
  EXPECT_EQ(target.SetBreakpointParams[3].toInt(), 7);
  EXPECT_EQ(target.SetBreakpointParams[5].toInt(), 3);
  EXPECT_TRUE(breakPoint.GetInstalled());
  // The number the server gave is stored in the breakpoint and then used in the separate call that
  // enables it. Setting an enabled breakpoint thus takes two calls.
  EXPECT_EQ(breakPoint.GetBreakpointId(), 5);
  EXPECT_EQ(target.EnabledIds, QList<int>{5});
  breakPoint.SetObjectType(QStringLiteral("TYPE BODY"));
  // A type that cannot be decoded raises to the caller, as it does when DecodeSourceType is called
  // directly.
  EXPECT_THROW(debugger.SetBreakPoint(&breakPoint), EConvertError);

  TStackEntries stack;
  debugger.GetCallStack(stack);
  ASSERT_EQ(stack.Count(), 2);
  EXPECT_EQ(stack.Items(0)->GetObjectType(), "PROCEDURE");
  EXPECT_EQ(stack.Items(0)->GetLine(), 4);
  EXPECT_EQ(stack.Items(0)->GetBackTraceLine(), "SCOTT.P line 4");
  EXPECT_EQ(stack.Items(1)->GetObjectType(), "CURSOR");
  EXPECT_EQ(stack.Items(1)->GetBackTraceLine(), "anonymous block line 1");

  debugger.Run();
  ASSERT_TRUE(events.WaitFor(events.Ends, 1));
  // 2050 is 2048 + 2, a step's flags without the 32 for the next line: running on still stops for
  // exceptions.
  EXPECT_EQ(target.Flags().back(), 2050);
}

TEST(OraDebugger, StopWhileWaitingAbortsTheBlockAndEndsAllThreadsOnce) {
  TRecordedServer server({kOraDriver});
  TFakeDebugTarget target(server);
  target.Stops = {{3, 4}};
  TPLSQLDebugger debugger;
  TDebuggerEvents events;
  Prepare(debugger, events);
  debugger.Activate(TModuleIdentifier{}, kBlock);
  // The stop is to be tested while the debugger waits for a command and the block is held in the
  // server, so both must be certain first.
  WaitReady(debugger, events, 1);
  ASSERT_TRUE(debugger.HasThreads());

  QElapsedTimer timer;
  timer.start();
  // Deactivate returns after the end was announced and the threads are gone, so the checks that
  // follow do not wait for anything.
  debugger.Deactivate();
  EXPECT_LT(timer.elapsed(), 30000);
  EXPECT_EQ(events.Get(events.Ends), 1);
  EXPECT_FALSE(debugger.HasThreads());
  EXPECT_FALSE(debugger.GetActive());
  // The abort bit is sent alone, without the exception or line flags of a step.
  EXPECT_EQ(target.Flags().back(), 8192);
  EXPECT_EQ(target.Detaches.load(), 1);
  // The aborted block's error is kept for the user.
  EXPECT_TRUE(debugger.GetErrorMessage().contains(QLatin1String("ORA-01013")))
      << debugger.GetErrorMessage().toStdString();
  // A second stop has nothing left to end, and the end was told once.
  debugger.Deactivate();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(events.Get(events.Ends), 1);
  // The output parameter of an aborted block received nothing.
  EXPECT_TRUE(debugger.GetParams()->ParamByName(QStringLiteral("n"))->Value().isNull());
}

// As the debugger window runs it: notifications reach the GUI thread through its event loop, and
// the GUI thread stops the debugger while the threads wait for it.
TEST(OraDebugger, StopFromTheGUIThreadWhileNotificationsAreQueued) {
  // Declared first so that it outlives the debugger, and created only when the process has no
  // application object yet, because Qt allows just one.
  std::unique_ptr<QCoreApplication> application;
  // Qt keeps references to argc and argv for as long as the application exists, hence the static
  // variables.
  static int argc = 1;
  static char name[] = "oracle_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) application = std::make_unique<QCoreApplication>(argc, argv);
  TRecordedServer server({kOraDriver});
  TFakeDebugTarget target(server);
  target.Stops = {{3, 4}};
  TPLSQLDebugger debugger;
  TDebuggerEvents events;
  Prepare(debugger, events);
  // Overrides the setting made by Prepare, and has to come before Activate, when the first
  // notifications are sent.
  debugger.SetSynchronizeWithGUI(true);
  std::thread::id sourceThread;
  // Replaces the handler that Prepare attached, so it must count the pause itself, or the loop
  // below would run into its time limit.
  debugger.OnSourceEvent = [&](TCustomDebugger* sender) {
    sourceThread = std::this_thread::get_id();
    // A handler may ask the debugger anything: it runs on the GUI thread.
    EXPECT_EQ(sender->GetLine(), 4);
    events.Count(events.Pauses);
  };
  debugger.Activate(TModuleIdentifier{}, kBlock);
  QElapsedTimer timer;
  timer.start();
  // WaitFor would block this thread, and the queued notification could then not be delivered. The
  // loop processes events between short sleeps instead.
  while (events.Get(events.Pauses) < 1 && timer.elapsed() < 10000) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(events.Get(events.Pauses), 1);
  EXPECT_EQ(sourceThread, std::this_thread::get_id());
  EXPECT_EQ(events.Get(events.Begins), 1);
  // The debugger's threads may be waiting for this very thread, so the stop has to deal with their
  // notifications itself. The end is counted when the call returns, without another round of the
  // event loop.
  debugger.Deactivate();
  EXPECT_EQ(events.Get(events.Ends), 1);
  EXPECT_FALSE(debugger.HasThreads());
  // Runs the event loop for a while so that any notification left in the queue is delivered. The
  // end must not be counted a second time.
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(events.Get(events.Ends), 1);
  EXPECT_EQ(target.Flags().back(), 8192);
}

TEST(OraDebugger, AFirstContinueThatLeavesTheInterpreterEndsWithoutPausing) {
  TRecordedServer server({kOraDriver});
  TFakeDebugTarget target(server);
  // Reason 15 says the interpreter has left the block, so the target's call returns on the very
  // first Continue and there is nothing to pause at.
  target.Stops = {{15, -1}};
  TPLSQLDebugger debugger;
  TDebuggerEvents events;
  Prepare(debugger, events);
  debugger.Activate(TModuleIdentifier{}, kBlock);
  ASSERT_TRUE(events.WaitFor(events.Ends, 1));
  EXPECT_TRUE(ThreadsGone(debugger));
  // No debugging began from the user's point of view, yet the end is announced, the session is
  // detached and the block's output is delivered.
  EXPECT_EQ(events.Get(events.Begins), 0);
  EXPECT_EQ(events.Get(events.Pauses), 0);
  EXPECT_EQ(target.Flags(), std::vector<int>{12});
  EXPECT_EQ(target.Detaches.load(), 1);
  EXPECT_EQ(debugger.GetParams()->ParamByName(QStringLiteral("n"))->Value().toInt(), 42);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(events.Get(events.Ends), 1);
}

TEST(OraDebugger, NoSessionIdentifierInTimeIsAnErrorTheUserSees) {
  TRecordedServer server({kOraDriver});
  TFakeDebugTarget target(server);
  // Takes the place of the answer set up by the target: the call now hangs until it is cancelled,
  // so no identifier arrives.
  server.OnMatch(QStringLiteral(".*DBMS_DEBUG\\.Initialize.*")).WaitsForCancel().NotASelect();
  TPLSQLDebugger debugger;
  TDebuggerEvents events;
  Prepare(debugger, events);
  // Must be set before Activate, which does the waiting. The 300 milliseconds appear in the
  // message as 0.3 seconds.
  debugger.SetSessionIDTimeout(300ms);
  try {
    debugger.Activate(TModuleIdentifier{}, kBlock);
    ADD_FAILURE() << "the debugger started without a session identifier";
  } catch (const E_DE_TargetSessionStartFailed& error) {
    EXPECT_EQ(error.Message(),
              "The PL/SQL debugger's target session gave no debug session identifier within 0.3 seconds.");
  }
  // By the time the exception reaches the caller everything has been taken down again.
  // Attach_Session was not sent, since it needs the missing identifier.
  EXPECT_FALSE(debugger.GetActive());
  EXPECT_FALSE(debugger.HasThreads());
  EXPECT_FALSE(server.Sent(QStringLiteral("Attach_Session")));
}

TEST(OraDebugger, ATargetThatCannotLogOnSaysWhy) {
  TRecordedServer server({kOraDriver});
  TFakeDebugTarget target(server);
  // Logging on fails before any block can be sent, so the reason has to travel from the target's
  // thread to the caller of Activate.
  server.OnConnect().Fails(QStringLiteral("28000"), 1017,
                           QStringLiteral("ORA-01017: invalid username/password; logon denied"));
  TPLSQLDebugger debugger;
  TDebuggerEvents events;
  Prepare(debugger, events);
  QElapsedTimer timer;
  timer.start();
  try {
    debugger.Activate(TModuleIdentifier{}, kBlock);
    ADD_FAILURE() << "the debugger started without a target session";
  } catch (const E_DE_TargetSessionStartFailed& error) {
    EXPECT_TRUE(error.Message().contains(QLatin1String("ORA-01017"))) << error.Message().toStdString();
    EXPECT_FALSE(error.Message().contains(QLatin1String("tiger-secret")));
  }
  // The failed logon must end the wait for the identifier by itself, so the error comes promptly.
  EXPECT_LT(timer.elapsed(), 10000);
  EXPECT_FALSE(debugger.HasThreads());
}

TEST(OraDebugger, CommandsOfAnInactiveDebuggerAndTheFactory) {
  TPLSQLDebugger debugger;
  debugger.StepOver();  // no debugger thread: nothing
  // Commands are ignored without a session, but questions raise, because there is no line or list
  // that could be returned.
  EXPECT_THROW(debugger.GetLine(), E_DE_DebuggerIsInactive);
  TBreakPointList list;
  EXPECT_THROW(debugger.ShowBreakPoints(list), E_DE_DebuggerIsInactive);
  TModuleIdentifier anonymous;
  debugger.GetAnonymousModuleIdentifier(anonymous);
  // An anonymous block has no owner and goes by the type CURSOR, the same name that its stack
  // entry carries.
  EXPECT_EQ(anonymous.ObjectType, "CURSOR");
  EXPECT_TRUE(anonymous.Owner.isEmpty());
  QString text;
  debugger.GetAnonymousBlockTemplate(text);
  EXPECT_EQ(
      text,
      "declare\r\n\t/* Declare your local variables here. */\r\nbegin\r\n\t/* Enter your PL/SQL code here. "
      "*/\r\n return;\r\nend;");

  std::unique_ptr<TDBACoreClassManager> manager = CreateClassManager(TOracleClassManager::ClassRef());
  EXPECT_NE(dynamic_cast<TOraDebuggerFactory*>(manager->GetDebuggerFactory()), nullptr);
  TOraDebuggerFactory factory;
  // The temporary owner of the new debugger lives until the end of this statement, long enough for
  // the type check.
  EXPECT_NE(dynamic_cast<TPLSQLDebugger*>(factory.CreateDebugger().get()), nullptr);
  EXPECT_TRUE(factory.IsDebuggableClass(TOracleClassManager::ClassRef()->GetProcedureClass()));
  EXPECT_TRUE(factory.IsDebuggableClass(TOracleClassManager::ClassRef()->GetFunctionClass()));
  EXPECT_FALSE(factory.IsDebuggableClass(TOraPackage::ClassRef()));
  // The anonymous block stands for no object of the catalog, so null comes back even though no
  // database is given.
  EXPECT_EQ(factory.FindModuleObject(anonymous, nullptr), nullptr);
}

// The routine a stop names, found in the database's catalog (tests/fixtures/oracle/catalog.sql:
// ALL_OBJECTS and ALL_PROBE_OBJECTS rows of SCOTT's package PAY); the schema's list is loaded
// when it was not.
class OraDebuggerFactoryTest : public OraSceneTest {};

TEST_F(OraDebuggerFactoryTest, FindsTheModuleObjectLoadingItsList) {
  TRecordedServer server({kOraDriver});
  // The catalog's rows come from the fixture, while the answer below translates the program's own
  // query into one the fixture can run.
  server.UseFixture(QStringLiteral("oracle/catalog.sql"));
  ScriptOraConnect(server, QStringLiteral("10.2.0.0.0"),
                   QStringLiteral("Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod"));
  server
      .OnMatch(QStringLiteral(
          "SELECT OBJ\\.OWNER AS owner, OBJ\\.OBJECT_NAME AS name, .* FROM ALL_OBJECTS OBJ "
          "WHERE \\(OBJ\\.OBJECT_TYPE = '([A-Z ]+)'\\) AND \\(OBJ\\.OWNER = '(\\w+)'\\) ORDER BY "
          "owner, name"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // The statement is matched a second time because the answer receives its text and not the
        // groups found by the outer pattern. Group 1 is the object type, group 2 the owner.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("OBJECT_TYPE = '([A-Z ]+)'\\) AND \\(OBJ\\.OWNER = '(\\w+)'"))
                .match(sql);
        // The query may or may not ask for the debug information, and the answer must have the
        // same columns, so the extra one is added on demand. The left join keeps objects that have
        // no such row.
        const bool debugInfo = sql.contains(QStringLiteral(" AS DEBUGINFO "));
        TRecordedAnswer answer;
        answer.Results.push_back(
            TRecordedFixture::Get(QStringLiteral("oracle/catalog.sql"))
                .Select(QStringLiteral("SELECT OBJ.OWNER AS owner, OBJ.OBJECT_NAME AS name, "
                                       "OBJ.OBJECT_ID AS oid, OBJ.CREATED AS CP_CREATED, "
                                       "OBJ.LAST_DDL_TIME AS CP_LAST_DDL_TIME, OBJ.STATUS AS "
                                       "CP_STATUS, OBJ.TEMPORARY AS CP_TEMPORARY, OBJ.OWNER AS "
                                       "contName%1 FROM ALL_OBJECTS OBJ LEFT JOIN "
                                       "ALL_PROBE_OBJECTS PO ON PO.OBJECT_ID = OBJ.OBJECT_ID "
                                       "WHERE OBJ.OBJECT_TYPE = '%2' AND OBJ.OWNER = '%3' ORDER "
                                       "BY owner, name")
                            .arg(debugInfo ? QStringLiteral(", PO.DEBUGINFO AS DEBUGINFO") : QString(),
                                 match.captured(1), match.captured(2))));
        return answer;
      });
  ConnectHost();
  // The schema is put into the database's list by hand, so the factory finds SCOTT without a query
  // for schemas. Its package lists are still unread, which is what the test needs.
  auto* scott = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
  scott->SetObjectName(QStringLiteral("SCOTT"));
  Db->SetNew(false);
  scott->SetNew(false);
  Db->GetNameSpaces()->Add(scott);

  TOraDebuggerFactory factory;
  TMetaObject* found = factory.FindModuleObject(
      TModuleIdentifier{QStringLiteral("PACKAGE"), QStringLiteral("SCOTT"), QStringLiteral("PAY")}, Db);
  // The object's name is read through this pointer next, so a null result has to end the test
  // here.
  ASSERT_NE(dynamic_cast<TOraPackage*>(found), nullptr);
  EXPECT_EQ(found->GetObjectName(), "PAY");
  EXPECT_NE(
      dynamic_cast<TOraPackageBody*>(factory.FindModuleObject(
          TModuleIdentifier{QStringLiteral("package body"), QStringLiteral("SCOTT"), QStringLiteral("PAY")},
          Db)),
      nullptr);
  // Loaded once: a second look reads the list as it is.
  const int statements = int(server.Statements().size());
  EXPECT_EQ(
      factory.FindModuleObject(
          TModuleIdentifier{QStringLiteral("PACKAGE"), QStringLiteral("SCOTT"), QStringLiteral("PAY")}, Db),
      found);
  EXPECT_EQ(int(server.Statements().size()), statements);
  // An owner that is not among the schemas gives null and no error, and so does an anonymous
  // block, even with a database at hand.
  EXPECT_EQ(
      factory.FindModuleObject(
          TModuleIdentifier{QStringLiteral("PACKAGE"), QStringLiteral("NOBODY"), QStringLiteral("PAY")}, Db),
      nullptr);
  EXPECT_EQ(factory.FindModuleObject(TModuleIdentifier{QStringLiteral("CURSOR"), QString(), QString()}, Db),
            nullptr);
}
