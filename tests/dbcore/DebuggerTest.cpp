// The routine debugger base: module identifiers and their comparators, breakpoints and stack
// entries, the debugger's guards, events and connection options, and the factory, all driven
// through a debugger of our own over a small scripted "server" that runs routines line by line.

#include <gtest/gtest.h>

#include "DebugStartable.h"
#include "DebuggerFactory.h"
#include "MetaProcedures.h"
#include "MetaTable.h"
#include "TestServerKind.h"
#include "cCustomDebugger.h"
#include "uDataFields.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <map>
#include <thread>
#include <utility>

namespace {

// ---------------------------------------------------------------------------------------------------
// The scripted target
//
// A routine is a list of lines, numbered from 1:
//   "set <name> <value>"  assigns a variable
//   "call <routine>"      runs another routine of the script
//   "fail <message>"      the server's execution fails with the message
// anything else is a statement that does nothing. The debugged execution starts at line 1 of the
// target routine and ends when the target routine returns.

struct TScriptRoutine {
  // Lookups use the type, owner and name; the object id serves to match breakpoints to a frame, so
  // routines of one script need different ids.
  TModuleIdentifier Id;
  QStringList Lines;
};

// When a step ends on a line that also has an enabled breakpoint, the reason is brBreakpoint,
// because Execute tests for breakpoints first.
enum TBreakReason { brNone = 0, brStep = 1, brBreakpoint = 2 };

// Plays both the debugger and its server. The public commands check readiness and hand Execute a
// stop condition; Execute runs lines through ExecuteLine, changes the frame stack and then raises
// a source event or ends the session. The Internal methods are the hooks that the base class's
// public calls end up in, after its own guards. Everything runs on the calling thread, so a
// command returns when the target has stopped.
class TScriptedDebugger : public TCustomDebugger {
  VG_CLASS(TScriptedDebugger, TCustomDebugger)
 public:
  explicit TScriptedDebugger(QObject* owner = nullptr) : TCustomDebugger(owner) {}
  // The session has to end here, while the overrides still exist: in the base destructor a virtual
  // call would no longer reach this class's InternalDeactivate.
  ~TScriptedDebugger() override { Deactivate(); }

  // Call this with no session running. Frames hold pointers to the elements of FRoutines, and a
  // push_back may move those elements.
  void AddRoutine(const QString& name, qint64 oid, const QStringList& lines) {
    FRoutines.push_back(
        {TModuleIdentifier{QStringLiteral("FUNCTION"), QStringLiteral("public"), name, oid}, lines});
  }
  // The server refuses to start after it opened the session.
  bool FailAtStart = false;
  // Called while a line executes (the debugger is busy then).
  std::function<void()> OnExecuteLine;
  // The connection options the last session was started with.
  QString StartedOnHost;
  // What a debugger loop on a worker thread does when the target stops.
  void RaiseSourceEvent() { DoSourceEvent(); }

  // The line of a frame is the one that will run next, not the one that ran last; without a frame
  // the answer is -1.
  int GetLine() override { return FFrames.empty() ? -1 : FFrames.back().Line; }
  int GetBreakReason() override { return FBreakReason; }
  void GetCurrentModuleIdentifier(TModuleIdentifier& identifier) override {
    if (FFrames.empty())
      identifier.Clear();
    else
      identifier = FFrames.back().Routine->Id;
  }
  int GetPosition() override { return -1; }
  // An active session is not enough: while Execute runs lines FBusy is set, and commands checked
  // through this are refused.
  bool IsReady() override { return FActive && !FBusy; }
  QString GetErrorMessage() override { return FErrorMessage; }

  void StepInto() override {
    CheckReady(QStringLiteral("StepInto"));
    // The condition holds after any line, so execution stops at the next position, inside the
    // callee if the line was a call.
    Execute([&] { return true; });
  }
  // Runs the line; a call runs to its return unless a breakpoint stops inside it.
  void StepOver() override {
    CheckReady(QStringLiteral("StepOver"));
    // The depth is taken before the line runs. From main:2 it is 1; the call to sub raises it to 2
    // and leaf to 3, so the condition fails until sub returns and the stack is back at 1, at
    // main:3. Using <= also stops in the caller when the stepped line was the last of its routine.
    const size_t depth = FFrames.size();
    Execute([&] { return FFrames.size() <= depth; });
  }
  void Run() override {
    CheckReady(QStringLiteral("Run"));
    // The condition never holds, so only a breakpoint, a failing line or the end of the target
    // stops the loop.
    Execute([] { return false; });
  }
  void GetCallStack(TStackEntries& entries) override {
    CheckReady(QStringLiteral("GetCallStack"));
    // The caller's list is replaced, not extended.
    entries.Clear();
    // Calls are pushed at the back, so walking backwards puts the innermost frame at index 0.
    for (auto frame = FFrames.rbegin(); frame != FFrames.rend(); ++frame) {
      TStackEntry* entry = entries.Add();
      const TModuleIdentifier& id = frame->Routine->Id;
      entry->SetText(QStringLiteral("%1.%2 line %3").arg(id.Owner, id.Name).arg(frame->Line));
      entry->SetLine(frame->Line);
      entry->SetName(id.Name);
      entry->SetObjectType(id.ObjectType);
      entry->SetOwner(id.Owner);
      entry->SetObjectId(id.ObjectId);
    }
  }
  void GetVariableValue(const QString& name, QVariant& value) override {
    CheckReady(QStringLiteral("GetVariableValue"));
    auto found = FVariables.find(name);
    // An unknown name raises the watch error and touches neither the session nor the caller's
    // value, so debugging can go on.
    if (found == FVariables.end())
      throw E_DE_WatchGetError(QStringLiteral("Variable %1 not found").arg(name));
    value = found->second;
  }
  void SetVariableValue(const QString& name, const QVariant& value) override {
    CheckReady(QStringLiteral("SetVariableValue"));
    auto found = FVariables.find(name);
    // Assignment cannot create a variable: one exists once a "set" line has run in this session.
    if (found == FVariables.end())
      throw E_DE_WatchSetError(QStringLiteral("Variable %1 not found").arg(name));
    found->second = value;
  }

 protected:
  void SetTargetModule(const TModuleIdentifier& module) override { FTarget = module; }
  void InternalActivate() override {
    // The lookup comes before any event or state change, so an unknown routine fails with the
    // debugger still inactive and nothing logged.
    const TScriptRoutine* routine = FindRoutine(FTarget);
    if (!routine) throw EDebuggerError(QStringLiteral("Routine %1 not found").arg(FTarget.Name));
    StartedOnHost = GetConnectionOptions()->GetHost();
    DoBeforeDebuggingBegin();
    // Set before the possible failure below, because InternalDeactivate does nothing on an
    // inactive debugger. A refused start would otherwise leave a before-begin event without its
    // after-end.
    FActive = true;
    // The old error is cleared at the next start, not at the end of a session, so it stays
    // readable after a failed run.
    FErrorMessage.clear();
    FVariables.clear();
    if (FailAtStart) throw E_DE_DebuggerLoopError(QStringLiteral("target session refused"));
    // The target needs at least one line: its frame starts at 1, and ExecuteLine reads that line
    // before it checks for the end of the routine.
    FFrames.push_back({routine, 1});
    DoAfterDebuggingBegin();
    // The reason and the frame are set before the source event, since its handler may ask for the
    // position and the break reason.
    FBreakReason = brStep;
    DoSourceEvent();
  }
  void InternalDeactivate() override {
    // Makes ending a session repeatable. Execute, Reset, Deactivate and the destructor can all
    // lead here, yet after-end is raised once per session.
    if (!FActive) return;
    // State is torn down before the event, so the handler already sees an inactive debugger with
    // no position. Variables and breakpoints are left alone: the former go at the next start, the
    // latter stay for later sessions.
    FActive = false;
    FFrames.clear();
    FBreakReason = brNone;
    DoAfterDebuggingEnd();
  }
  bool InternalGetActive() const override { return FActive; }
  void InternalReset() override { InternalDeactivate(); }

  void InternalSetBreakPoint(TBreakPoint* breakPoint) override {
    // The id is -1 because the breakpoint knows its routine by name at this point; FindRoutine
    // compares names and ignores the id.
    TModuleIdentifier id{breakPoint->GetObjectType(), breakPoint->GetOwner(), breakPoint->GetName(), -1};
    const TScriptRoutine* routine = FindRoutine(id);
    // Valid lines run from 1 to the number of lines in the routine. The check precedes every
    // change, so a refused breakpoint keeps its id of -1 and stays uninstalled.
    if (!routine || breakPoint->GetLine() < 1 || breakPoint->GetLine() > routine->Lines.size())
      throw EDebuggerError(QStringLiteral("No line %1 in %2").arg(breakPoint->GetLine()).arg(id.Name));
    auto installed = std::make_shared<TBreakPoint>();
    installed->Assign(breakPoint);
    // Numbers start at 1 and go up with each installation; a deleted breakpoint's number is not
    // given out again.
    installed->SetBreakpointId(++FLastBreakpointId);
    // The routine's real object id replaces the unknown one, because AtBreakpoint matches by
    // object id and line.
    installed->GetInfo()->SetObjectId(routine->Id.ObjectId);
    installed->SetEnabled(true);
    installed->SetInstalled(true);
    installed->SetText(QStringLiteral("%1 at line %2").arg(id.Name).arg(breakPoint->GetLine()));
    // The server keeps an object of its own, so later changes to the caller's breakpoint do not
    // alter what stops the target.
    FServerBreakpoints.push_back(installed);
    // Copies the result back, which is how the caller learns the new number, object id, text and
    // flags. Enable, disable and delete depend on that number.
    breakPoint->Assign(installed.get());
  }
  void InternalDeleteBreakPoint(TBreakPoint* breakPoint) override {
    // Raises when the number is unknown, before the list or the caller's breakpoint is changed.
    auto found = FindServerBreakpoint(breakPoint);
    FServerBreakpoints.erase(found);
    // The caller's object drops its number along with the flag, so it no longer refers to an entry
    // on the server.
    breakPoint->SetInstalled(false);
    breakPoint->SetBreakpointId(-1);
  }
  void InternalDisableBreakPoint(TBreakPoint* breakPoint) override {
    (*FindServerBreakpoint(breakPoint))->SetEnabled(false);
    // Two objects describe one breakpoint, so the caller's flag has to follow the server's;
    // AtBreakpoint reads the server's alone.
    breakPoint->SetEnabled(false);
  }
  void InternalEnableBreakPoint(TBreakPoint* breakPoint) override {
    (*FindServerBreakpoint(breakPoint))->SetEnabled(true);
    breakPoint->SetEnabled(true);
  }
  void InternalShowBreakPoints(TBreakPointList& list) override {
    for (const TBreakPointRef& breakPoint : FServerBreakpoints) {
      // Hands out copies, so a change to the shown list does not reach the server's state. This
      // method only appends; the list the caller passed is emptied before it gets here, as the
      // test with a stale entry shows.
      auto copy = std::make_shared<TBreakPoint>();
      copy->Assign(breakPoint.get());
      list.push_back(copy);
    }
  }

 private:
  // One active call. The pointer refers into FRoutines, and Line is the next line to run, which in
  // a calling frame is the line after the call.
  struct TFrame {
    const TScriptRoutine* Routine;
    int Line;
  };

  const TScriptRoutine* FindRoutine(const TModuleIdentifier& id) const {
    // The generic comparator looks at type, owner and name, which lets callers search with an
    // object id of -1.
    TModuleIdentifierComparator comparator;
    for (const TScriptRoutine& routine : FRoutines)
      if (comparator.Compare(routine.Id, id) == 0) return &routine;
    // No match is a normal answer here; the callers turn it into an error of their own wording.
    return nullptr;
  }
  TBreakPointList::iterator FindServerBreakpoint(const TBreakPoint* breakPoint) {
    // The number links the caller's object to the server's copy, as the two are different objects
    // and cannot be matched by address.
    auto found = std::find_if(
        FServerBreakpoints.begin(), FServerBreakpoints.end(),
        [&](const TBreakPointRef& b) { return b->GetBreakpointId() == breakPoint->GetBreakpointId(); });
    if (found == FServerBreakpoints.end())
      throw EDebuggerError(
          QStringLiteral("Breakpoint %1 is not installed").arg(breakPoint->GetBreakpointId()));
    return found;
  }
  // Needs at least one frame, which is why Execute tests for an empty stack first. A disabled
  // breakpoint stays in the list but does not match.
  bool AtBreakpoint() const {
    const TFrame& top = FFrames.back();
    for (const TBreakPointRef& b : FServerBreakpoints)
      if (b->GetEnabled() && b->GetObjectId() == top.Routine->Id.ObjectId && b->GetLine() == top.Line)
        return true;
    return false;
  }

  // Runs one line of the innermost routine: calls enter the callee, the end of a routine returns
  // to the line after the call. Raises when the line fails.
  void ExecuteLine() {
    // This reference is valid until the push_back below, which may move the frames; nothing reads
    // it after that.
    TFrame& top = FFrames.back();
    const QString line = top.Routine->Lines.at(top.Line - 1);
    const QString verb = line.section(QLatin1Char(' '), 0, 0);
    // Advanced before the line takes effect, so a caller already points past its call when the
    // callee is pushed. With sub entered from main:2, main's frame reads 3, and the return needs
    // no further step than dropping the callee's frame.
    ++top.Line;
    // Runs in the middle of a command with FBusy set, which gives a test the moment in which other
    // commands must be refused.
    if (OnExecuteLine) OnExecuteLine();
    if (verb == QLatin1String("set")) {
      // The name is the second word and the value is the rest, read as an integer: "set a 1"
      // stores 1 under a. There is one map for all routines, so a value set in a callee can be
      // read after it returned.
      FVariables[line.section(QLatin1Char(' '), 1, 1)] = line.section(QLatin1Char(' '), 2).toInt();
    } else if (verb == QLatin1String("fail")) {
      throw E_DE_DebuggerLoopError(line.section(QLatin1Char(' '), 1));
    } else if (verb == QLatin1String("call")) {
      // A call names the routine alone; type and owner are taken from the calling routine.
      TModuleIdentifier callee = top.Routine->Id;
      callee.Name = line.section(QLatin1Char(' '), 1);
      const TScriptRoutine* routine = FindRoutine(callee);
      if (!routine)
        throw E_DE_DebuggerLoopError(QStringLiteral("function %1 does not exist").arg(callee.Name));
      // The loop that follows pops each routine whose next line is past its end. It is a loop
      // because a return can finish the caller too, when the call was its last line. After leaf's
      // single line, leaf's frame reads 2 of 1 and is dropped, leaving sub:3.
      FFrames.push_back({routine, 1});
    }
    while (!FFrames.empty() && FFrames.back().Line > FFrames.back().Routine->Lines.size()) FFrames.pop_back();
  }

  // Runs lines until the stop condition holds at a new position, a breakpoint is reached or the
  // routine ends. A failing line ends the session and reaches the caller.
  template <typename StopWhen>
  void Execute(StopWhen stopWhen) {
    // From here until the loop ends IsReady answers false, so a command sent from inside a running
    // line is refused instead of changing the frames under it.
    FBusy = true;
    try {
      for (;;) {
        // A line runs before the first breakpoint test, so a command given while stopped on a
        // breakpoint leaves that line instead of stopping there again.
        ExecuteLine();
        if (FFrames.empty()) break;
        // Tested before the stop condition, so a breakpoint inside a call ends a step over
        // although the stack is deeper than where it began.
        if (AtBreakpoint()) {
          FBreakReason = brBreakpoint;
          break;
        }
        if (stopWhen()) {
          FBreakReason = brStep;
          break;
        }
      }
    } catch (const Exception& e) {
      // Cleared first, so the after-end handler does not find a busy debugger.
      FBusy = false;
      // Kept before the session ends, since the rethrown exception reaches the caller while the
      // message remains available through GetErrorMessage.
      FErrorMessage = e.Message();
      InternalDeactivate();
      throw;
    }
    // Must come before the event: a source handler that sends a command or asks for variables
    // would otherwise be refused as not ready.
    FBusy = false;
    // An empty stack means the target returned, which gives an after-end event and no source
    // event.
    if (FFrames.empty())
      InternalDeactivate();
    else
      DoSourceEvent();
  }

  std::vector<TScriptRoutine> FRoutines;
  TModuleIdentifier FTarget;
  std::vector<TFrame> FFrames;
  std::map<QString, QVariant> FVariables;
  // Not cleared when a session ends, so a breakpoint installed in one session still stops the
  // next.
  TBreakPointList FServerBreakpoints;
  int FLastBreakpointId = 0;
  int FBreakReason = brNone;
  bool FActive = false;
  bool FBusy = false;
  QString FErrorMessage;
};

// Ties the scripted debugger to the factory interface and declares functions and procedures as the
// classes it can debug; tables are left out, which the factory tests use as the refused case.
class TScriptedDebuggerFactory : public TDebuggerFactory {
  VG_CLASS(TScriptedDebuggerFactory, TDebuggerFactory)
 public:
  TCustomDebuggerClass GetDebuggerClass() const override {
    return TCustomDebuggerClass::Of<TScriptedDebugger>();
  }
  TMetaObject* FindModuleObject(const TModuleIdentifier&, TMetaDatabase*) const override { return nullptr; }
  void GetDebuggableClasses(TVGClassList& classes) const override {
    classes.Add(TMetaFunction::ClassRef());
    classes.Add(TMetaProcedure::ClassRef());
  }
};

// A server kind that differs from the generic one in naming a debugger factory. Comparing the two
// shows what depends on that single answer.
class TDebuggingKindClassManager : public TGenericKindClassManager {
 public:
  struct TClassMethods : TGenericKindClassManager::TClassMethods {
    TDebuggerFactoryClass GetDebuggerFactoryClass() const override {
      return TDebuggerFactoryClass::Of<TScriptedDebuggerFactory>();
    }
  };
  VG_CLASS_MANAGER(TDebuggingKindClassManager, TGenericKindClassManager)
};

// A metadata object that offers itself to a debugger.
template <class Base>
class TDebuggable : public Base, public IDebugStartable {
 public:
  using Base::Base;
  // Lets a test switch the object's own answer while its class and server kind stay the same.
  bool Debuggable = true;
  bool CanDebug() override { return Debuggable; }
  void GetDebugBody(QString& text) override { text.clear(); }
  void GetDebugTarget(TModuleIdentifier& target) override { target.Clear(); }
  TMetaObjectList* GetParameters() override { return nullptr; }
  bool HasInputParameters() override { return false; }
  void GetStartScript(QString& text) override { text.clear(); }
};

// The id stays -1, as a caller would not know it; the script is searched by name.
TModuleIdentifier Routine(const QString& name) {
  return TModuleIdentifier{QStringLiteral("FUNCTION"), QStringLiteral("public"), name, -1};
}

// Fills in the place and nothing else. The number, object id and flags come from the server when
// the breakpoint is installed.
std::shared_ptr<TBreakPoint> BreakAt(const QString& routine, int line) {
  auto b = std::make_shared<TBreakPoint>();
  b->SetObjectType(QStringLiteral("FUNCTION"));
  b->SetOwner(QStringLiteral("public"));
  b->SetName(routine);
  b->SetLine(line);
  return b;
}

// A debugger over a script of three routines, with every event written to a log:
//   main: 1 set a 1 / 2 call sub / 3 set a 3 / 4 done
//   sub:  1 set b 2 / 2 call leaf / 3 set b 4
//   leaf: 1 set c 5
class DebuggerTest : public ::testing::Test {
 protected:
  // The nesting main, sub, leaf gives three stack levels, and the calls sit in the middle of their
  // routines, so a return lands on a line that still has to run.
  DebuggerTest() {
    D.AddRoutine(QStringLiteral("main"), 100,
                 {QStringLiteral("set a 1"), QStringLiteral("call sub"), QStringLiteral("set a 3"),
                  QStringLiteral("done")});
    D.AddRoutine(QStringLiteral("sub"), 200,
                 {QStringLiteral("set b 2"), QStringLiteral("call leaf"), QStringLiteral("set b 4")});
    D.AddRoutine(QStringLiteral("leaf"), 300, {QStringLiteral("set c 5")});
    D.OnBeforeDebuggingBegin = [this](TCustomDebugger* s) { Log(s, QStringLiteral("before-begin")); };
    D.OnAfterDebuggingBegin = [this](TCustomDebugger* s) { Log(s, QStringLiteral("after-begin")); };
    D.OnAfterDebuggingEnd = [this](TCustomDebugger* s) { Log(s, QStringLiteral("after-end")); };
    D.OnSourceEvent = [this](TCustomDebugger* s) {
      // The position is read back from the sender inside the handler, which also checks that the
      // debugger's state is up to date when the event is raised.
      TModuleIdentifier id;
      s->GetCurrentModuleIdentifier(id);
      Log(s, QStringLiteral("source %1:%2").arg(id.Name).arg(s->GetLine()));
    };
  }
  void Log(TCustomDebugger* sender, const QString& text) {
    EXPECT_EQ(sender, &D);
    Events << text;
  }
  // The events since the last call.
  QStringList TakeEvents() { return std::exchange(Events, {}); }
  // Drops the begin events, so a test that calls this sees only what its own commands cause. The
  // session stands at main:1.
  void Start() {
    D.Activate(Routine(QStringLiteral("main")), QStringLiteral("select main()"));
    Events.clear();
  }
  QString Position() {
    TModuleIdentifier id;
    D.GetCurrentModuleIdentifier(id);
    return QStringLiteral("%1:%2").arg(id.Name).arg(D.GetLine());
  }

  // Declared first: the debugger ends its session, and logs it, when it is destroyed.
  QStringList Events;
  // Members are destroyed in reverse order, so the debugger goes first and its last after-end
  // event still finds the list alive.
  TScriptedDebugger D;
};

// Catches the expected debugger error and answers its message.
template <typename E, typename F>
QString ErrorOf(F&& call) {
  // The expected type is caught first, so a base class given as E accepts its derived errors too.
  // Another library exception is reported with its class and text, and a call that raises nothing
  // also fails the test; both return an empty string.
  try {
    call();
  } catch (const E& e) {
    return e.Message();
  } catch (const Exception& e) {
    ADD_FAILURE() << "other error " << e.ClassName().toStdString() << ": " << e.Message().toStdString();
    return QString();
  }
  ADD_FAILURE() << "nothing raised";
  return QString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Identifiers, errors, breakpoints and stack entries

TEST(ModuleIdentifierTest, ClearedAndCompared) {
  TModuleIdentifier id{QStringLiteral("PACKAGE"), QStringLiteral("HR"), QStringLiteral("P"), 7};
  EXPECT_FALSE(id.IsCleared());
  id.Clear();
  EXPECT_TRUE(id.ObjectType.isEmpty() && id.Owner.isEmpty() && id.Name.isEmpty());
  EXPECT_EQ(id.ObjectId, -1);

  auto ident = [](const char* type, const char* owner, const char* name, qint64 oid) {
    return TModuleIdentifier{QString::fromLatin1(type), QString::fromLatin1(owner), QString::fromLatin1(name),
                             oid};
  };
  struct Case {
    TModuleIdentifier A, B;
    // Expected signs, not values: a comparator may return any positive or negative number.
    int GenericSign, PgSign;
  };
  // In the second row the generic comparator gives 1 because "f" sorts after "F" by code, while
  // the PostgreSQL one gives 0 for equal oids. An id of -1 is 0xFFFFFFFF when seen as an unsigned
  // oid, so in the last row it ranks above 0.
  const Case cases[] = {
      // The same names: equal for the generic comparator whatever the ids say.
      {ident("FUNCTION", "public", "f", 1), ident("FUNCTION", "public", "f", 2), 0, -1},
      // PostgreSQL knows a function by its oid alone; letter case counts for the names.
      {ident("FUNCTION", "public", "f", 42), ident("FUNCTION", "public", "F", 42), 1, 0},
      {ident("FUNCTION", "public", "f", 42), ident("PROCEDURE", "admin", "g", 42), -1, 0},
      // Type decides before owner, owner before name.
      {ident("B", "a", "a", 0), ident("A", "z", "z", 0), 1, 0},
      {ident("A", "b", "a", 0), ident("A", "a", "z", 0), 1, 0},
      // Only the low 32 bits of the id count.
      {ident("F", "o", "n", 0x100000005LL), ident("F", "o", "n", 5), 0, 0},
      // Oids are unsigned: the largest is above the smallest, and their difference does not fit
      // a 32-bit result.
      {ident("F", "o", "n", 1), ident("F", "o", "n", 0xFFFFFFFFLL), 0, -1},
      {ident("F", "o", "n", 0x7FFFFFFFLL), ident("F", "o", "n", 0x80000000LL), 0, -1},
      {ident("F", "o", "n", -1), ident("F", "o", "n", 0), 0, 1},
  };
  const TModuleIdentifierComparator generic;
  const TPGModuleIdentifierComparator pg;
  // Reduces a result to -1, 0 or 1.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.A.Name + u'/' + QString::number(c.A.ObjectId) + u' ' + c.B.Name + u'/' +
                  QString::number(c.B.ObjectId))
                     .toStdString());
    EXPECT_EQ(sign(generic.Compare(c.A, c.B)), c.GenericSign);
    // Swapping the operands must flip the sign; a comparator without this property could not be
    // used for ordering.
    EXPECT_EQ(sign(generic.Compare(c.B, c.A)), -c.GenericSign);
    EXPECT_EQ(sign(pg.Compare(c.A, c.B)), c.PgSign);
    EXPECT_EQ(sign(pg.Compare(c.B, c.A)), -c.PgSign);
  }
}

TEST(DebuggerErrorsTest, StateErrorsNameTheOperationAndShareTheirBases) {
  // The %1 inside the operation name must come out as it went in, which fails if the finished
  // message is run through argument substitution a second time.
  const QString active =
      ErrorOf<E_DE_InvalidOperation>([] { RaiseDebuggerIsActive(QStringLiteral("Op %1")); });
  EXPECT_EQ(active, "Unable to complete requested operation \"Op %1\" because of debugger is active.");
  EXPECT_EQ(ErrorOf<E_DE_InvalidOperation>([] { RaiseDebuggerIsInactive(QStringLiteral("Reset")); }),
            "Unable to complete requested operation \"Reset\" because of debugger is inactive.");
  EXPECT_EQ(ErrorOf<EDebuggerError>([] { RaiseDebuggerNotReady(QStringLiteral("Run")); }),
            "Unable to initiate operation Run because debugger is not ready.");
  EXPECT_EQ(ErrorOf<EDebuggerError>([] { RaiseBreakpointIsEmpty(QStringLiteral("X")); }),
            "Unable to complete requested operation \"X\" because of BreakPoint=NIL.");
  EXPECT_EQ(ErrorOf<E_DE_DebuggerIsActive>([] { RaiseDebuggerIsActive(QString()); }).isEmpty(), false);
  EXPECT_EQ(E_DE_WatchSetError(QStringLiteral("m")).ClassName(), "E_DE_WatchSetError");
  // Caught through the shared watch base, so one handler can serve both read and write errors.
  EXPECT_FALSE(ErrorOf<E_DE_WatchError>([] { throw E_DE_WatchGetError(QStringLiteral("g")); }).isEmpty());
  EXPECT_FALSE(ErrorOf<EDebuggerError>([] { throw E_DE_DebuggerLoopError(QStringLiteral("l")); }).isEmpty());
}

TEST(BreakpointTest, NewBreakpointAndAssignCopyEveryField) {
  TBreakPoint fresh;
  EXPECT_EQ(fresh.GetLine(), -1);
  EXPECT_EQ(fresh.GetBreakpointId(), -1);
  EXPECT_FALSE(fresh.GetEnabled());
  EXPECT_FALSE(fresh.GetInstalled());
  EXPECT_EQ(fresh.GetObjectId(), 0);
  EXPECT_TRUE(fresh.GetName().isEmpty() && fresh.GetOwner().isEmpty() && fresh.GetText().isEmpty() &&
              fresh.GetObjectType().isEmpty());

  TBreakPoint source;
  source.SetInstalled(true);
  source.SetEnabled(true);
  source.SetLine(12);
  // Wider than 32 bits, so a field or copy that cuts the id short would show up in the comparison
  // below.
  source.GetInfo()->SetObjectId(0x1234567890LL);
  source.SetBreakpointId(3);
  source.SetObjectType(QStringLiteral("PACKAGE BODY"));
  source.SetName(QStringLiteral("pkg"));
  source.SetText(QStringLiteral("Breakpoint 3 at pkg line 12"));
  source.SetOwner(QStringLiteral("HR"));

  // Through the info and through the breakpoint, seen through the read interface.
  TBreakpointInfo info;
  info.Assign(source.GetInfo());
  TBreakPoint copy;
  copy.GetInfo()->Assign(&info);
  TBreakPoint copy2;
  copy2.Assign(&copy);
  for (const IBreakPoint* b :
       {static_cast<const IBreakPoint*>(&copy), static_cast<const IBreakPoint*>(&copy2)}) {
    EXPECT_TRUE(b->GetInstalled());
    EXPECT_TRUE(b->GetEnabled());
    EXPECT_EQ(b->GetLine(), 12);
    EXPECT_EQ(b->GetObjectId(), 0x1234567890LL);
    EXPECT_EQ(b->GetBreakpointId(), 3);
    EXPECT_EQ(b->GetObjectType(), "PACKAGE BODY");
    EXPECT_EQ(b->GetName(), "pkg");
    EXPECT_EQ(b->GetText(), "Breakpoint 3 at pkg line 12");
    EXPECT_EQ(b->GetOwner(), "HR");
  }
  // Other sources are refused by the inherited Assign.
  TStackEntry entry;
  // A stack entry shares no breakpoint data, and a null source has none; both must raise instead
  // of leaving a half-filled target.
  EXPECT_THROW(copy.Assign(&entry), EConvertError);
  EXPECT_THROW(info.Assign(&entry), EConvertError);
  EXPECT_THROW(copy.Assign(nullptr), EConvertError);
  EXPECT_EQ(IBreakPoint::IID, QUuid(QStringLiteral("{A2399968-C513-4158-86E2-FBC15923D63F}")));
}

TEST(StackEntryTest, AssignCopiesEveryFieldAndTheListChecksItsIndex) {
  TStackEntries entries;
  TStackEntry* e = entries.Add();
  e->SetText(QStringLiteral("raw"));
  e->SetLine(4);
  e->SetName(QStringLiteral("f"));
  e->SetObjectType(QStringLiteral("FUNCTION"));
  e->SetOwner(QStringLiteral("s"));
  e->SetObjectId(0x1FFFFFFFFLL);
  e->SetEntryPointName(QStringLiteral("ep"));
  e->SetBackTraceLine(QStringLiteral("bt"));
  // The first entry's pointer is used after this second Add, so entries must stay where they are
  // while the list grows.
  TStackEntry* c = entries.Add();
  c->Assign(e);
  EXPECT_EQ(entries.Count(), 2);
  EXPECT_EQ(entries.Items(1), c);
  EXPECT_EQ(c->GetText(), "raw");
  EXPECT_EQ(c->GetLine(), 4);
  EXPECT_EQ(c->GetName(), "f");
  EXPECT_EQ(c->GetObjectType(), "FUNCTION");
  EXPECT_EQ(c->GetOwner(), "s");
  EXPECT_EQ(c->GetObjectId(), 0x1FFFFFFFFLL);
  EXPECT_EQ(c->GetEntryPointName(), "ep");
  EXPECT_EQ(c->GetBackTraceLine(), "bt");
  TBreakPoint b;
  EXPECT_THROW(c->Assign(&b), EConvertError);
  // Two entries make 0 and 1 the valid indexes; the checks take the first value beyond each end.
  EXPECT_THROW(entries.Items(2), EListError);
  EXPECT_THROW(entries.Items(-1), EListError);
}

// ---------------------------------------------------------------------------------------------------
// The debugger

TEST_F(DebuggerTest, AFreshDebuggerIsInactiveWithItsDefaults) {
  EXPECT_FALSE(D.GetActive());
  EXPECT_TRUE(D.GetSynchronizeWithGUI());
  EXPECT_EQ(D.GetParams()->Count(), 0);
  EXPECT_EQ(D.GetConnectionOptions()->ClassName(), "TConnectionOptions");
  // Filled beforehand, as is the text below, so the checks prove that the calls clear their output
  // instead of leaving it alone.
  TModuleIdentifier id{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), 5};
  D.GetAnonymousModuleIdentifier(id);
  EXPECT_TRUE(id.IsCleared());
  QString text = QStringLiteral("x");
  D.GetAnonymousBlockTemplate(text);
  EXPECT_TRUE(text.isEmpty());
  QStringList output;
  D.GetServerOutput(output);
  EXPECT_TRUE(output.isEmpty());
}

TEST_F(DebuggerTest, CommandsOnAnInactiveDebuggerAreRefusedByName) {
  TBreakPoint b;
  TBreakPointList list;
  // The names are part of the contract: the message quotes them. DisableBreakPoint reports itself
  // with the class name in front, the others do not, and the step commands pass their names
  // through CheckReady.
  const std::pair<QString, std::function<void()>> operations[] = {
      {QStringLiteral("Reset"), [&] { D.Reset(); }},
      {QStringLiteral("SetBreakPoint"), [&] { D.SetBreakPoint(&b); }},
      {QStringLiteral("DeleteBreakPoint"), [&] { D.DeleteBreakPoint(&b); }},
      {QStringLiteral("EnableBreakPoint"), [&] { D.EnableBreakPoint(&b); }},
      {QStringLiteral("TScriptedDebugger.DisableBreakPoint"), [&] { D.DisableBreakPoint(&b); }},
      {QStringLiteral("SetBreakpointEnabledState"), [&] { D.SetBreakpointEnabledState(&b, true); }},
      {QStringLiteral("ShowBreakPoints"), [&] { D.ShowBreakPoints(list); }},
      {QStringLiteral("StepInto"), [&] { D.StepInto(); }},
      {QStringLiteral("StepOver"), [&] { D.StepOver(); }},
      {QStringLiteral("Run"), [&] { D.Run(); }},
  };
  for (const auto& [name, call] : operations) {
    SCOPED_TRACE(name.toStdString());
    // The breakpoint handed in is blank, yet the error is about the inactive debugger, so the
    // state is checked before the argument is used.
    EXPECT_EQ(ErrorOf<E_DE_DebuggerIsInactive>(call),
              QStringLiteral("Unable to complete requested operation \"%1\" because of debugger is inactive.")
                  .arg(name));
  }
  EXPECT_FALSE(D.GetActive());
  EXPECT_TRUE(Events.isEmpty());
  EXPECT_FALSE(b.GetInstalled());
  // Deactivating an inactive debugger does nothing.
  D.Deactivate();
  EXPECT_TRUE(Events.isEmpty());
}

TEST_F(DebuggerTest, ActivationRaisesTheBeginEventsAndStopsAtTheFirstLine) {
  D.Activate(Routine(QStringLiteral("main")), QStringLiteral("select main()"));
  EXPECT_EQ(TakeEvents(), QStringList({"before-begin", "after-begin", "source main:1"}));
  EXPECT_TRUE(D.GetActive());
  EXPECT_TRUE(D.IsReady());
  EXPECT_EQ(D.GetStatementText(), "select main()");
  EXPECT_EQ(D.GetBreakReason(), brStep);

  // A second start while the session runs is refused and leaves the session where it was.
  EXPECT_EQ(ErrorOf<E_DE_DebuggerIsActive>(
                [&] { D.Activate(Routine(QStringLiteral("sub")), QStringLiteral("other")); }),
            "Unable to complete requested operation \"Activate\" because of debugger is active.");
  // The refused call must not store its statement before it checks the state.
  EXPECT_EQ(D.GetStatementText(), "select main()");
  EXPECT_EQ(Position(), "main:1");
  EXPECT_TRUE(TakeEvents().isEmpty());

  D.Deactivate();
  EXPECT_EQ(TakeEvents(), QStringList({"after-end"}));
  EXPECT_FALSE(D.GetActive());
  D.Deactivate();
  EXPECT_TRUE(TakeEvents().isEmpty());
}

TEST_F(DebuggerTest, StepIntoFollowsCallsAndReturnsToTheCaller) {
  Start();
  // Seven steps run main:1, main:2, sub:1, sub:2, leaf:1, sub:3 and main:3, and stop at main:4
  // with one line left.
  for (int i = 0; i < 7; ++i) D.StepInto();
  EXPECT_EQ(TakeEvents(), QStringList({"source main:2", "source sub:1", "source sub:2", "source leaf:1",
                                       "source sub:3", "source main:3", "source main:4"}));
  QVariant value;
  // Read in main although leaf set it: the script's variables outlive the routine that assigned
  // them.
  D.GetVariableValue(QStringLiteral("c"), value);
  EXPECT_EQ(value.toInt(), 5);
  // Stepping past the routine's last line ends the session.
  D.StepInto();
  EXPECT_EQ(TakeEvents(), QStringList({"after-end"}));
  EXPECT_FALSE(D.GetActive());
  EXPECT_EQ(D.GetLine(), -1);
}

TEST_F(DebuggerTest, StepOverRunsCallsToTheirReturn) {
  Start();
  D.StepOver();
  D.StepOver();
  EXPECT_EQ(TakeEvents(), QStringList({"source main:2", "source main:3"}));
  QVariant value;
  // The value 4 comes from sub's last line, so the call ran to its end and was not skipped.
  D.GetVariableValue(QStringLiteral("b"), value);
  EXPECT_EQ(value.toInt(), 4);

  // Stepping over the callee's last line returns to the caller's next line.
  D.Deactivate();
  Start();
  D.StepOver();
  // Enters sub from main:2 at depth 2. The third step over then runs sub:3, the stack shrinks to
  // 1, and the condition of at most 2 holds at main:3.
  D.StepInto();
  D.StepOver();
  D.StepOver();
  D.StepOver();
  EXPECT_EQ(TakeEvents(),
            QStringList({"source main:2", "source sub:1", "source sub:2", "source sub:3", "source main:3"}));
}

TEST_F(DebuggerTest, CallStackListsTheInnermostFrameFirst) {
  Start();
  // Four steps run main:1, main:2, sub:1 and sub:2, which ends in the innermost routine with both
  // callers waiting.
  for (int i = 0; i < 4; ++i) D.StepInto();
  ASSERT_EQ(Position(), "leaf:1");
  TStackEntries stack;
  stack.Add();  // filling replaces what was there
  D.GetCallStack(stack);
  ASSERT_EQ(stack.Count(), 3);
  const std::tuple<QString, int, qint64> expected[] = {{"leaf", 1, 300}, {"sub", 3, 200}, {"main", 3, 100}};
  for (int i = 0; i < 3; ++i) {
    const auto& [name, line, oid] = expected[i];
    EXPECT_EQ(stack.Items(i)->GetName(), name);
    EXPECT_EQ(stack.Items(i)->GetLine(), line);
    EXPECT_EQ(stack.Items(i)->GetObjectId(), oid);
    EXPECT_EQ(stack.Items(i)->GetOwner(), "public");
    EXPECT_EQ(stack.Items(i)->GetObjectType(), "FUNCTION");
  }
  EXPECT_EQ(stack.Items(0)->GetText(), "public.leaf line 1");
}

TEST_F(DebuggerTest, BreakpointsStopRunAndCanBeDisabledEnabledAndDeleted) {
  Start();
  auto inLeaf = BreakAt(QStringLiteral("leaf"), 1);
  auto inMain = BreakAt(QStringLiteral("main"), 4);
  D.SetBreakPoint(inLeaf.get());
  D.SetBreakPoint(inMain.get());
  EXPECT_TRUE(inLeaf->GetInstalled());
  EXPECT_TRUE(inLeaf->GetEnabled());
  // The object id was not known to the test's breakpoint; it was filled in by the copy back from
  // the server.
  EXPECT_EQ(inLeaf->GetObjectId(), 300);
  EXPECT_EQ(inLeaf->GetBreakpointId(), 1);
  EXPECT_EQ(inMain->GetBreakpointId(), 2);
  EXPECT_EQ(inLeaf->GetText(), "leaf at line 1");

  // A line the routine does not have: the server's error, and the breakpoint stays as it was.
  auto nowhere = BreakAt(QStringLiteral("leaf"), 9);
  EXPECT_EQ(ErrorOf<EDebuggerError>([&] { D.SetBreakPoint(nowhere.get()); }), "No line 9 in leaf");
  EXPECT_FALSE(nowhere->GetInstalled());
  EXPECT_EQ(nowhere->GetBreakpointId(), -1);

  // Run stops inside the nested call, and step over stops at a breakpoint inside a call too.
  D.Run();
  EXPECT_EQ(TakeEvents(), QStringList({"source leaf:1"}));
  EXPECT_EQ(D.GetBreakReason(), brBreakpoint);
  // Running on from leaf:1 does not stop there again, since that line executes before breakpoints
  // are tested.
  D.Run();
  EXPECT_EQ(TakeEvents(), QStringList({"source main:4"}));

  D.Deactivate();
  Start();
  // No breakpoint is set again in this session: the one in leaf is still on the server and ends
  // the second step over early.
  D.StepOver();
  D.StepOver();
  EXPECT_EQ(TakeEvents(), QStringList({"source main:2", "source leaf:1"}));
  D.Deactivate();

  // Disabled breakpoints are passed by; the server's list shows their state.
  Start();
  D.SetBreakpointEnabledState(inLeaf.get(), false);
  EXPECT_FALSE(inLeaf->GetEnabled());
  // Starts with an entry the server does not know. Two entries afterwards, not three, show that
  // the list is replaced.
  TBreakPointList shown = {BreakAt(QStringLiteral("stale"), 1)};
  D.ShowBreakPoints(shown);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(shown[0]->GetEnabled());
  EXPECT_EQ(shown[0]->GetName(), "leaf");
  EXPECT_TRUE(shown[1]->GetEnabled());
  D.Run();
  EXPECT_EQ(TakeEvents(), QStringList({"source main:4"}));
  D.Deactivate();

  Start();
  // The breakpoint was disabled in the session before and stayed so, which is why it has to be
  // enabled again.
  D.SetBreakpointEnabledState(inLeaf.get(), true);
  D.DeleteBreakPoint(inMain.get());
  EXPECT_FALSE(inMain->GetInstalled());
  D.ShowBreakPoints(shown);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->GetBreakpointId(), inLeaf->GetBreakpointId());
  D.Run();
  // With the breakpoint at main:4 deleted, nothing stops the target after leaf and the second run
  // ends the session.
  D.Run();
  EXPECT_EQ(TakeEvents(), QStringList({"source leaf:1", "after-end"}));
}

TEST_F(DebuggerTest, AMissingBreakpointIsRefusedOnAReadyDebugger) {
  Start();
  // A state change reports the missing breakpoint under the name of the enable or disable call it
  // passes on to, not under its own name.
  const std::pair<QString, std::function<void()>> operations[] = {
      {QStringLiteral("TScriptedDebugger.DisableBreakPoint"), [&] { D.DisableBreakPoint(nullptr); }},
      {QStringLiteral("EnableBreakPoint"), [&] { D.EnableBreakPoint(nullptr); }},
      {QStringLiteral("TScriptedDebugger.DisableBreakPoint"),
       [&] { D.SetBreakpointEnabledState(nullptr, false); }},
      {QStringLiteral("EnableBreakPoint"), [&] { D.SetBreakpointEnabledState(nullptr, true); }},
      {QStringLiteral("SetBreakPoint"), [&] { D.SetBreakPoint(nullptr); }},
      {QStringLiteral("DeleteBreakPoint"), [&] { D.DeleteBreakPoint(nullptr); }},
  };
  for (const auto& [name, call] : operations) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(
        ErrorOf<E_DE_BreakpointIsEmpty>(call),
        QStringLiteral("Unable to complete requested operation \"%1\" because of BreakPoint=NIL.").arg(name));
  }
  EXPECT_TRUE(D.IsReady());
  EXPECT_EQ(Position(), "main:1");
}

TEST_F(DebuggerTest, CommandsWhileTheTargetRunsAreRefusedAsNotReady) {
  Start();
  QStringList refused;
  // The hook is called from within the step below, when the debugger is active but busy.
  D.OnExecuteLine = [&] {
    for (const auto& [name, call] : std::initializer_list<std::pair<QString, std::function<void()>>>{
             {QStringLiteral("Reset"), [&] { D.Reset(); }},
             {QStringLiteral("StepInto"), [&] { D.StepInto(); }},
             {QStringLiteral("SetBreakpointEnabledState"),
              [&] { D.SetBreakpointEnabledState(nullptr, true); }}})
      refused << ErrorOf<E_DE_DebuggerNotReady>(call);
  };
  D.StepInto();
  EXPECT_EQ(
      refused,
      QStringList({"Unable to initiate operation Reset because debugger is not ready.",
                   "Unable to initiate operation StepInto because debugger is not ready.",
                   "Unable to initiate operation SetBreakpointEnabledState because debugger is not ready."}));
  // The step those commands interrupted went on undisturbed.
  EXPECT_EQ(TakeEvents(), QStringList({"source main:2"}));
  EXPECT_TRUE(D.IsReady());
}

TEST_F(DebuggerTest, ResetAbortsTheExecutionAndEndsTheSession) {
  Start();
  D.StepInto();
  D.Reset();
  EXPECT_EQ(TakeEvents(), QStringList({"source main:2", "after-end"}));
  EXPECT_FALSE(D.GetActive());
  EXPECT_EQ(ErrorOf<E_DE_DebuggerIsInactive>([&] { D.Reset(); }),
            "Unable to complete requested operation \"Reset\" because of debugger is inactive.");
}

TEST_F(DebuggerTest, ATargetFailingMidRunReportsItsErrorAndEndsTheSession) {
  D.AddRoutine(QStringLiteral("broken"), 400,
               {QStringLiteral("set x 1"), QStringLiteral("call leaf"),
                QStringLiteral("fail division by zero"), QStringLiteral("set x 2")});
  D.Activate(Routine(QStringLiteral("broken")), QStringLiteral("select broken()"));
  D.StepInto();
  // Throws away the begin events and the stop at broken:2, so the next check sees the failure
  // alone.
  TakeEvents();
  EXPECT_EQ(ErrorOf<E_DE_DebuggerLoopError>([&] { D.Run(); }), "division by zero");
  // One end event, a sane inactive state, the error kept for the window.
  EXPECT_EQ(TakeEvents(), QStringList({"after-end"}));
  EXPECT_FALSE(D.GetActive());
  EXPECT_FALSE(D.IsReady());
  EXPECT_EQ(D.GetErrorMessage(), "division by zero");
  // The frames are gone, so no stale position from the failed routine is left.
  EXPECT_EQ(D.GetLine(), -1);
  EXPECT_THROW(D.StepInto(), E_DE_DebuggerIsInactive);
  // A call of a routine that does not exist fails the same way.
  D.AddRoutine(QStringLiteral("dangling"), 500, {QStringLiteral("call missing")});
  D.Activate(Routine(QStringLiteral("dangling")), QString());
  EXPECT_EQ(ErrorOf<E_DE_DebuggerLoopError>([&] { D.StepOver(); }), "function missing does not exist");
  EXPECT_FALSE(D.GetActive());

  // The debugger can start again afterwards.
  Start();
  EXPECT_TRUE(D.IsReady());
  EXPECT_TRUE(D.GetErrorMessage().isEmpty());
}

TEST_F(DebuggerTest, AFailedStartLeavesTheDebuggerInactive) {
  // The server refuses a routine it does not have before any session exists.
  EXPECT_EQ(ErrorOf<EDebuggerError>([&] { D.Activate(Routine(QStringLiteral("nothere")), QString()); }),
            "Routine nothere not found");
  // The routine is looked up before the before-begin event, so neither a begin nor an end event
  // may appear.
  EXPECT_FALSE(D.GetActive());
  EXPECT_TRUE(TakeEvents().isEmpty());

  // A start that fails after the session opened: the session is ended before the error reaches
  // the caller.
  D.FailAtStart = true;
  EXPECT_EQ(ErrorOf<E_DE_DebuggerLoopError>([&] { D.Activate(Routine(QStringLiteral("main")), QString()); }),
            "target session refused");
  EXPECT_FALSE(D.GetActive());
  // No after-begin and no source event, because the target never got a frame; the end event still
  // pairs with the begin.
  EXPECT_EQ(TakeEvents(), QStringList({"before-begin", "after-end"}));
  D.FailAtStart = false;
  Start();
  EXPECT_TRUE(D.IsReady());
}

TEST_F(DebuggerTest, VariablesAreReadAndAssignedWhileStopped) {
  Start();
  // Runs "set a 1"; before this step the variable does not exist and reading it would raise.
  D.StepInto();
  QVariant value;
  D.GetVariableValue(QStringLiteral("a"), value);
  EXPECT_EQ(value.toInt(), 1);
  D.SetVariableValue(QStringLiteral("a"), 9);
  D.GetVariableValue(QStringLiteral("a"), value);
  EXPECT_EQ(value.toInt(), 9);
  EXPECT_EQ(ErrorOf<E_DE_WatchGetError>([&] { D.GetVariableValue(QStringLiteral("zz"), value); }),
            "Variable zz not found");
  EXPECT_EQ(ErrorOf<E_DE_WatchSetError>([&] { D.SetVariableValue(QStringLiteral("zz"), 1); }),
            "Variable zz not found");
  // A failed read or write of a variable is not a failure of the target, so the session must still
  // accept commands.
  EXPECT_TRUE(D.IsReady());
}

TEST_F(DebuggerTest, ConnectionOptionsChangeOnlyWhileInactive) {
  TConnectionOptions given;
  given.SetHost(QStringLiteral("db1"));
  given.SetLogin(QStringLiteral("dba"));
  D.SetConnectionOptions(&given);
  // The debugger copies the values into an object of its own, so the caller may let its options go
  // out of scope.
  EXPECT_NE(D.GetConnectionOptions(), &given);
  EXPECT_EQ(D.GetConnectionOptions()->GetHost(), "db1");
  EXPECT_EQ(D.GetConnectionOptions()->GetLogin(), "dba");

  Start();
  // The session was opened with the copied options, read at the start.
  EXPECT_EQ(D.StartedOnHost, "db1");
  const QString refused = QStringLiteral(
      "Unable to complete requested operation \"Can`t change connection options, debugger is running\" "
      "because of "
      "debugger is active.");
  TConnectionOptions other;
  other.SetHost(QStringLiteral("db2"));
  EXPECT_EQ(ErrorOf<E_DE_DebuggerIsActive>([&] { D.SetConnectionOptions(&other); }), refused);
  // Nor through the owned object's own setters, nor through its tunnel options.
  EXPECT_EQ(ErrorOf<E_DE_DebuggerIsActive>([&] { D.GetConnectionOptions()->SetPort(1); }), refused);
  EXPECT_EQ(ErrorOf<E_DE_DebuggerIsActive>(
                [&] { D.GetConnectionOptions()->GetSSHOptions()->SetSSHHost(QStringLiteral("h")); }),
            refused);
  EXPECT_EQ(D.GetConnectionOptions()->GetHost(), "db1");
  // A refusal that comes after the value was stored would leave a port of 1 here, so the check has
  // to come first.
  EXPECT_EQ(D.GetConnectionOptions()->GetPort(), 0);
  EXPECT_TRUE(D.GetConnectionOptions()->GetSSHOptions()->GetSSHHost().isEmpty());
  // The refused setters must not leave a change open, or later changes would be held in a started
  // update.
  EXPECT_FALSE(D.GetConnectionOptions()->IsUpdating());
  // The owned object itself changes nothing, so it is no change.
  D.SetConnectionOptions(D.GetConnectionOptions());
  EXPECT_TRUE(D.IsReady());

  D.Deactivate();
  D.SetConnectionOptions(&other);
  EXPECT_EQ(D.GetConnectionOptions()->GetHost(), "db2");
  // A missing object is a programming error and is asserted, even while changes are allowed.
  EXPECT_THROW(D.SetConnectionOptions(nullptr), EAssertionFailed);
}

// ---------------------------------------------------------------------------------------------------
// The factory

TEST(DebuggerFactoryTest, TheClassManagerKeepsTheFactoryThatMakesTheDebugger) {
  TCurrentServerKind kind(TDebuggingKindClassManager::ClassRef());
  TDBACoreClassManager* manager = kind.Manager();
  ASSERT_TRUE(manager->ClassMethods()->HasDebugger());
  // The manager hands out the pointer and keeps the factory; a created debugger, in contrast,
  // belongs to the caller.
  TDebuggerFactory* factory = manager->GetDebuggerFactory();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->ClassName(), "TScriptedDebuggerFactory");

  std::unique_ptr<TCustomDebugger> debugger = factory->CreateDebugger();
  EXPECT_EQ(debugger->ClassName(), "TScriptedDebugger");
  EXPECT_FALSE(debugger->GetActive());

  // The base factory's comparator is the generic one.
  std::unique_ptr<TModuleIdentifierComparator> comparator = factory->CreateModuleIdentifierComparator();
  EXPECT_EQ(comparator->ClassName(), "TModuleIdentifierComparator");

  EXPECT_TRUE(factory->IsDebuggableClass(TMetaFunction::ClassRef()));
  EXPECT_TRUE(factory->IsDebuggableClass(TMetaProcedure::ClassRef()));
  EXPECT_FALSE(factory->IsDebuggableClass(TMetaTable::ClassRef()));
  // An empty class reference is answered with false instead of raising.
  EXPECT_FALSE(factory->IsDebuggableClass(TVGObjectClass()));

  // A server kind without a debugger has no factory.
  TCurrentServerKind plain(TGenericKindClassManager::ClassRef());
  EXPECT_FALSE(plain.Manager()->ClassMethods()->HasDebugger());
  // Null is the normal answer for a kind without a debugger, so callers have to test for it.
  EXPECT_EQ(plain.Manager()->GetDebuggerFactory(), nullptr);
}

TEST(DebuggerFactoryTest, ADebuggerStartsOnlyForADebuggableObjectOfAKindWithADebugger) {
  TCurrentServerKind debugging(TDebuggingKindClassManager::ClassRef());
  std::unique_ptr<TDBACoreClassManager> plain = CreateClassManager(TGenericKindClassManager::ClassRef());
  TDebuggable<TMetaFunction> function;
  TDebuggable<TMetaTable> table;
  // Its class is one the factory debugs, but it lacks the IDebugStartable interface, so the
  // refusal below comes from that alone.
  TMetaFunction silent;
  EXPECT_TRUE(CanStartDebugger(&function, debugging.Manager()));
  // A kind without a debugger, an object of a class its factory does not debug, an object that
  // does not offer itself, or says it cannot be debugged now.
  EXPECT_FALSE(CanStartDebugger(&function, plain.get()));
  EXPECT_FALSE(CanStartDebugger(&table, debugging.Manager()));
  EXPECT_FALSE(CanStartDebugger(&silent, debugging.Manager()));
  EXPECT_FALSE(CanStartDebugger(nullptr, debugging.Manager()));
  EXPECT_FALSE(CanStartDebugger(&function, nullptr));
  // The same object and manager were accepted at the top; the changed answer of CanDebug is the
  // single difference.
  function.Debuggable = false;
  EXPECT_FALSE(CanStartDebugger(&function, debugging.Manager()));
}

TEST_F(DebuggerTest, EventsOfAWorkerThreadReachTheHandlersOnTheGUIThreadWhenSynchronized) {
  // The count and the array must outlive the application object, which keeps referring to them, so
  // they are locals declared before it.
  int argc = 1;
  char name[] = "dbcore_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  QThread* handlerThread = nullptr;
  D.OnSourceEvent = [&](TCustomDebugger*) { handlerThread = QThread::currentThread(); };
  // The worker raises the event and waits; the GUI thread serves it while it waits for the worker.
  auto raiseOnWorker = [&] {
    // Atomic because the worker sets it while this thread polls it.
    std::atomic<bool> done{false};
    std::exception_ptr error;
    std::thread worker([&] {
      try {
        // On the worker a synchronized event blocks until the GUI thread has run the handler.
        // Joining at once would therefore wait forever; the loop below keeps serving events until
        // the flag is set.
        D.RaiseSourceEvent();
      } catch (...) {
        // An exception that leaves a std::thread function ends the process, so it is carried over
        // and raised again on the test's thread.
        error = std::current_exception();
      }
      // Set last and on both paths, so the loop ends after a handler's error as well.
      done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joined before the error is read, which makes the worker's write to it visible here.
    worker.join();
    if (error) std::rethrow_exception(error);
  };

  ASSERT_TRUE(D.GetSynchronizeWithGUI());
  raiseOnWorker();
  // The event was raised on the worker, so equality with the application's thread proves that the
  // handler was moved.
  EXPECT_EQ(handlerThread, application.thread());

  // A handler's error reaches the worker that raised the event.
  D.OnSourceEvent = [](TCustomDebugger*) { throw EDebuggerError(QStringLiteral("handler failed")); };
  EXPECT_EQ(ErrorOf<EDebuggerError>(raiseOnWorker), "handler failed");

  // Unsynchronized, the handler runs on the worker itself.
  D.OnSourceEvent = [&](TCustomDebugger*) { handlerThread = QThread::currentThread(); };
  D.SetSynchronizeWithGUI(false);
  raiseOnWorker();
  EXPECT_NE(handlerThread, application.thread());
  // The handler refers to a local of this test, while the debugger belongs to the fixture and
  // lives longer, so it is removed before the local goes.
  D.OnSourceEvent = nullptr;
}
