/*
 * Translates between DBMS_DEBUG's integers and texts and the program's enumerations and records,
 * and builds the PL/SQL blocks that make the calls. A caller takes a block from
 * TOracleQueryLibrary, declares a bind variable for each ":name" in it, runs it on a session,
 * checks the returned status with CheckDBMSDebugResult and then reads the variables back. Block
 * texts and C++ code are tied together only by those variable names, so a name changed on one side
 * must be changed on the other. Lists come back as one packed text, which SplitDebugEntries and
 * ParseDebugPairs take apart. The code keeps no state between calls.
 */
#include "OraDebuggerLibrary.h"

#include <QStringBuilder>

#include <array>
#include <cmath>
#include <limits>

namespace {

// Name points to a string literal, so a row found by FindCode stays valid for the whole run of the
// program.
struct TCodeName {
  int Code;
  const char* Name;
};

// This table also decides which numbers IntToSuspensionReason accepts: 3 converts, while 4 has no
// row and raises. A new TSuspensionReason value therefore needs a row here as well.
constexpr std::array kReasons{TCodeName{0, "srNone"},
                              TCodeName{2, "srInterpreterStarting"},
                              TCodeName{3, "srBreakpoint"},
                              TCodeName{6, "srEnter"},
                              TCodeName{7, "srReturn"},
                              TCodeName{8, "srFinish"},
                              TCodeName{9, "srLine"},
                              TCodeName{10, "srInterrupt"},
                              TCodeName{11, "srException"},
                              TCodeName{15, "srInterpreterExit"},
                              TCodeName{16, "srExceptionHandler"},
                              TCodeName{17, "srTimeOut"},
                              TCodeName{20, "srInstantiate"},
                              TCodeName{21, "srAbort"},
                              TCodeName{25, "srKernelExit"}};

// The row for 127 must stay, because TProgramInfo::ReadVariables turns a null namespace into
// nsNone and converts that number through this table.
constexpr std::array kNamespaces{TCodeName{0, "nsCursor"}, TCodeName{1, "nsTopLevel"},
                                 TCodeName{2, "nsPackageBody"}, TCodeName{3, "nsTrigger"},
                                 TCodeName{127, "nsNone"}};

// The row for -1 plays the same part for a null library unit type: without it, reading a program
// record that has no type would raise.
constexpr std::array kLibunitTypes{TCodeName{0, "ltCursor"},       TCodeName{7, "ltProcedure"},
                                   TCodeName{8, "ltFunction"},     TCodeName{9, "ltPackage"},
                                   TCodeName{11, "ltPackageBody"}, TCodeName{12, "ltTrigger"},
                                   TCodeName{-1, "ltUnknown"}};

// Returns a pointer into the table itself, or null when no row has the code. The search is linear
// and the first match wins, so the rows may stand in any order.
template <size_t N>
const TCodeName* FindCode(const std::array<TCodeName, N>& table, int code) {
  for (const TCodeName& item : table)
    if (item.Code == code) return &item;
  return nullptr;
}

// Falls back to the digits for a code without a row, so composing a trace line never fails on an
// unexpected number.
template <size_t N>
QString CodeName(const std::array<TCodeName, N>& table, int code) {
  const TCodeName* found = FindCode(table, code);
  return found ? QString::fromLatin1(found->Name) : QString::number(code);
}

// Code 4 as a suspension reason gives "Unable to convert integer value 4 to TSuspensionReason
// value."
[[noreturn]] void RaiseConversion(int code, const char* typeName) {
  throw EConvertError(QStringLiteral("Unable to convert integer value %1 to %2 value.")
                          .arg(code)
                          .arg(QString::fromLatin1(typeName)));
}

// Ties an Oracle object type text to the pair of values DBMS_DEBUG needs to find the unit.
struct TSourceTypeRec {
  const char* Type;
  TDBMSDebugNamespace Namespace;
  TLibunitType LibunitType;
};

// A package and its body share owner and name, so only the namespace and unit type of these rows
// tell them apart. The texts are compared whole, which keeps "PACKAGE" from matching "PACKAGE
// BODY" whatever the order of the rows.
constexpr std::array kSourceTypes{
    TSourceTypeRec{"CURSOR", TDBMSDebugNamespace::nsCursor, TLibunitType::ltCursor},
    TSourceTypeRec{"PROCEDURE", TDBMSDebugNamespace::nsTopLevel, TLibunitType::ltProcedure},
    TSourceTypeRec{"FUNCTION", TDBMSDebugNamespace::nsTopLevel, TLibunitType::ltFunction},
    TSourceTypeRec{"PACKAGE", TDBMSDebugNamespace::nsTopLevel, TLibunitType::ltPackage},
    TSourceTypeRec{"PACKAGE BODY", TDBMSDebugNamespace::nsPackageBody, TLibunitType::ltPackageBody},
    TSourceTypeRec{"TRIGGER", TDBMSDebugNamespace::nsTrigger, TLibunitType::ltTrigger},
    TSourceTypeRec{"UNKNOWN", TDBMSDebugNamespace::nsNone, TLibunitType::ltUnknown}};

// Codes 5 and 6 share one text; the message still tells them apart because DBMSDebugErrorText puts
// the number in front.
constexpr std::array kDebugErrors{TCodeName{1, "no such frame"},
                                  TCodeName{2, "debuginfo missing"},
                                  TCodeName{3, "no such var/parm"},
                                  TCodeName{4, "debuginfo garbled"},
                                  TCodeName{18, "Can't get/set an entire collection at once"},
                                  TCodeName{19, "illegal collection index (V8)"},
                                  TCodeName{40, "collection is atomically null (V8)"},
                                  TCodeName{32, "value is null"},
                                  TCodeName{5, "constraint violation"},
                                  TCodeName{6, "constraint violation"},
                                  TCodeName{7, "bad value"},
                                  TCodeName{8, "unknown error"},
                                  TCodeName{11, "not a scalar lvalue"},
                                  TCodeName{12, "no such line"},
                                  TCodeName{13, "no such breakpoint"},
                                  TCodeName{14, "unused breakpoint"},
                                  TCodeName{15, "pu changed under bpt"},
                                  TCodeName{16, "can't set bpt there"},
                                  TCodeName{17, "NYI functionality"},
                                  TCodeName{27, "request was deferred (currently unused)"},
                                  TCodeName{28, "exception inside Probe"},
                                  TCodeName{29, "generic pipe error"},
                                  TCodeName{31, "timeout"},
                                  TCodeName{9, "error_pbrun_mismatch"},
                                  TCodeName{10, "error_no_rph"},
                                  TCodeName{20, "error_probe_invalid"},
                                  TCodeName{21, "error_upierr"},
                                  TCodeName{22, "error_noasync"},
                                  TCodeName{23, "error_nologon"},
                                  TCodeName{24, "error_reinit"},
                                  TCodeName{25, "error_unrecognized"},
                                  TCodeName{26, "error_synch"},
                                  TCodeName{30, "error_incompatible"}};

// The separator of the entries of a packed answer: no identifier or number holds it.
const QChar kEntrySeparator(0x1E);

// Joins with a carriage return between the lines and none after the last.
QString Lines(std::initializer_list<QString> lines) {
  QStringList list(lines);
  return list.join(QLatin1Char('\r'));
}

// The runtime record's assignments, one line each, indented by a tab.
QStringList RuntimeAssignments() {
  // The surrounding block must declare RunInfo and fill it before these lines. The twelve bind
  // names are the ones TRuntimeInfo::DeclareVariables declares, six for the stop and six for the
  // program unit; a place without a declared variable makes the session's Execute raise.
  return {QStringLiteral("\t:xLine:=RunInfo.Line#;"),
          QStringLiteral("\t:xTerminated:=RunInfo.Terminated;"),
          QStringLiteral("\t:xBreakpoint:=RunInfo.BreakPoint;"),
          QStringLiteral("\t:xStackDepth:=RunInfo.StackDepth;"),
          QStringLiteral("\t:xInterpreterDepth:=RunInfo.InterpreterDepth;"),
          QStringLiteral("\t:xReason:=RunInfo.Reason;"),
          QStringLiteral("\t:xNamespace:=RunInfo.Program.Namespace;"),
          QStringLiteral("\t:xName:=RunInfo.Program.Name;"),
          QStringLiteral("\t:xOwner:=RunInfo.Program.Owner;"),
          QStringLiteral("\t:xProgramLine:=RunInfo.Program.Line#;"),
          QStringLiteral("\t:xLibunitType:=RunInfo.Program.LibunitType;"),
          QStringLiteral("\t:xEntrypointName:=RunInfo.Program.EntrypointName;")};
}

// For calls that need no local variables. The caller supplies the closing semicolon of the call.
QString SimpleCall(const QString& call) {
  return Lines({QStringLiteral("begin"), QStringLiteral("\t") + call, QStringLiteral("end;")});
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Codes

int BreakFlagsCode(std::initializer_list<TBreakFlag> flags) {
  // The values are added, not combined bit by bit, so each flag may be listed only once: a flag
  // worth 8 given twice would add 16 and stand for something else. An empty list gives 0.
  int sum = 0;
  for (TBreakFlag flag : flags) sum += int(flag);
  return sum;
}

// Adds up like BreakFlagsCode, with the same rule against listing a flag twice. The result is the
// number bound to :xInfoRequested.
int InformationFlagsCode(std::initializer_list<TInformationFlag> flags) {
  int sum = 0;
  for (TInformationFlag flag : flags) sum += int(flag);
  return sum;
}

// A flag added to TInformationFlag is not part of this sum until it is listed here.
int AllInformationFlags() {
  return InformationFlagsCode({ifStackDepth, ifBreakpoint, ifLineInfo, ifOERInfo});
}

// The check has to come before the cast, since C++ would turn an unlisted number into the
// enumeration without complaint and the switches on it would then match no case.
TSuspensionReason IntToSuspensionReason(int code) {
  if (!FindCode(kReasons, code)) RaiseConversion(code, "TSuspensionReason");
  return TSuspensionReason(code);
}

// Accepts 0 to 3 and 127; any other number raises EConvertError.
TDBMSDebugNamespace IntToNamespace(int code) {
  if (!FindCode(kNamespaces, code)) RaiseConversion(code, "TDBMSDebugNamespace");
  return TDBMSDebugNamespace(code);
}

// The accepted numbers have gaps: 9 is a package and 11 a package body, but 10 raises.
TLibunitType IntToLibunitType(int code) {
  if (!FindCode(kLibunitTypes, code)) RaiseConversion(code, "TLibunitType");
  return TLibunitType(code);
}

// Unlike IntToSuspensionReason this does not raise: a value cast from an unlisted number is shown
// as its digits.
QString SuspensionReasonName(TSuspensionReason value) {
  return CodeName(kReasons, int(value));
}

QString NamespaceName(TDBMSDebugNamespace value) {
  return CodeName(kNamespaces, int(value));
}

QString LibunitTypeName(TLibunitType value) {
  return CodeName(kLibunitTypes, int(value));
}

// Gives the same texts as kSourceTypes, so DecodeSourceType can turn a caption back into its type.
// The exception is ltUnknown, whose caption is empty and cannot be decoded. The switch has no
// default, which lets a compiler warn when a new enumerator is left out.
QString LibunitTypeCaption(TLibunitType value) {
  switch (value) {
    case TLibunitType::ltCursor:
      return QStringLiteral("CURSOR");
    case TLibunitType::ltProcedure:
      return QStringLiteral("PROCEDURE");
    case TLibunitType::ltFunction:
      return QStringLiteral("FUNCTION");
    case TLibunitType::ltPackage:
      return QStringLiteral("PACKAGE");
    case TLibunitType::ltPackageBody:
      return QStringLiteral("PACKAGE BODY");
    case TLibunitType::ltTrigger:
      return QStringLiteral("TRIGGER");
    case TLibunitType::ltUnknown:
      break;
  }
  return QString();
}

// Both outputs are written only on a match, so they keep their old values when the text is
// refused. Case does not matter, but the text is not trimmed: "package body" gives nsPackageBody
// and ltPackageBody, while an empty text raises.
void DecodeSourceType(const QString& sourceType, TDBMSDebugNamespace& nameSpace, TLibunitType& libunitType) {
  for (const TSourceTypeRec& item : kSourceTypes) {
    if (sourceType.compare(QLatin1String(item.Type), Qt::CaseInsensitive) == 0) {
      nameSpace = item.Namespace;
      libunitType = item.LibunitType;
      return;
    }
  }
  throw EConvertError(QStringLiteral("Unable to decode source type \"%1\" to namespace & libunittype values.")
                          .arg(sourceType));
}

// ---------------------------------------------------------------------------------------------------
// Result check

QString DBMSDebugErrorText(int code) {
  // Code 12 gives "DBMS_DEBUG error: 12 - no such line."; a number without a row, say 99, gives
  // "DBMS_DEBUG error: 99."
  if (const TCodeName* found = FindCode(kDebugErrors, code))
    return QStringLiteral("DBMS_DEBUG error: %1 - %2.").arg(code).arg(QString::fromLatin1(found->Name));
  return QStringLiteral("DBMS_DEBUG error: %1.").arg(code);
}

// Zero always passes. With {31} allowed, a time-out returns normally while 12 raises. Nothing is
// returned, so a caller that allows a code must look at the code itself to tell it from success.
void CheckDBMSDebugResult(int code, std::initializer_list<int> allowed) {
  if (code == 0) return;
  for (int item : allowed)
    if (item == code) return;
  throw EDBMSDebugError(DBMSDebugErrorText(code));
}

// ---------------------------------------------------------------------------------------------------
// Bind variables and packed answers

TParam* DeclareDebugVariable(TParams& binds, const QString& name, TFieldType type, TParamType kind,
                             const QVariant& value) {
  // An existing variable is reused, so the same TParams can be prepared for one run after another
  // without gaining duplicates. Its kind, type and value are all overwritten, which keeps an
  // earlier answer from being taken for a new one.
  TParam* param = binds.FindParam(name);
  if (!param) param = binds.CreateParam(name, kind);
  param->SetParamType(kind);
  param->SetDataType(type);
  param->SetValue(value);
  return param;
}

// The variable must have been declared in binds. Null gives nullValue, so each caller chooses a
// number it can tell from a real answer.
int DebugVariableInt(const TParams& binds, const QString& name, int nullValue) {
  const QVariant value = binds.ParamByName(name)->Value();
  if (value.isNull()) return nullValue;
  bool ok = false;
  qlonglong number = value.toLongLong(&ok);
  if (!ok) {
    // A number the driver handed over as text ("12", "12.0").
    const double real = value.toString().trimmed().toDouble(&ok);
    // The bound is tested before the cast because converting a double that does not fit the
    // integer type is undefined. The text "12.0" becomes 12, while "12.5", "1e30" and "nan" leave
    // ok false and end in the exception below.
    ok = ok && real == std::trunc(real) && std::abs(real) <= double(std::numeric_limits<int>::max());
    number = ok ? qlonglong(real) : 0;
  }
  // A status, line or depth that is no whole number is a broken answer, not a default: read as one
  // it could pass for success or "not terminated".
  if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
    throw EDBMSDebugError(QStringLiteral("The debugger's variable %1 holds \"%2\", which is no whole number.")
                              .arg(name, value.toString()));
  // The range check above makes this narrowing lossless.
  return int(number);
}

// Null and empty text look the same to the caller, which suits Oracle, where an empty VARCHAR2 is
// null.
QString DebugVariableText(const TParams& binds, const QString& name) {
  const QVariant value = binds.ParamByName(name)->Value();
  return value.isNull() ? QString() : value.toString();
}

// Splitting an empty text would give one empty entry, so no breakpoints or no frames would look
// like one nameless item; the early return gives an empty list instead. The separator is character
// 0x1E, decimal 30, which the list blocks write as CHR(30).
QStringList SplitDebugEntries(const QString& packed) {
  if (packed.isEmpty()) return {};
  return packed.split(kEntrySeparator);
}

// "Name=EMP;Owner=HR;Dblink=;Line#=12" gives four pairs, the third with an empty value. The order
// of the pieces is kept.
std::vector<std::pair<QString, QString>> ParseDebugPairs(const QString& entry) {
  std::vector<std::pair<QString, QString>> pairs;
  for (const QString& piece : entry.split(QLatin1Char(';'))) {
    if (piece.isEmpty()) continue;
    // Only the first equals sign divides, so "A=B=C" gives the name "A" and the value "B=C". A
    // semicolon inside a value would end it, as the pieces are cut before this point.
    const qsizetype equals = piece.indexOf(QLatin1Char('='));
    if (equals < 0)
      pairs.emplace_back(piece, QString());
    else
      pairs.emplace_back(piece.left(equals), piece.mid(equals + 1));
  }
  return pairs;
}

// The first pair with the key wins. A missing key and an empty value both give an empty text. Case
// is ignored, so "DBLink" finds the "Dblink" the blocks write.
QString DebugPairValue(const std::vector<std::pair<QString, QString>>& pairs, const QString& key) {
  for (const auto& [name, value] : pairs)
    if (name.compare(key, Qt::CaseInsensitive) == 0) return value;
  return QString();
}

// Meant for pieces of a packed entry, where a null number arrives as empty text. Empty,
// overflowing or non-numeric text gives the default instead of raising, and so does "12.0", which
// DebugVariableInt would accept.
int DebugTextToInt(const QString& text, int defaultValue) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : defaultValue;
}

// ---------------------------------------------------------------------------------------------------
// Records

void TProgramInfo::DeclareVariables(TParams& binds) {
  // Bind names form one flat list, so the program's line is xProgramLine to keep it apart from the
  // xLine of the runtime record.
  DeclareDebugVariable(binds, QStringLiteral("xNamespace"), ftInteger, ptOutput);
  DeclareDebugVariable(binds, QStringLiteral("xName"), ftString, ptOutput);
  DeclareDebugVariable(binds, QStringLiteral("xOwner"), ftString, ptOutput);
  DeclareDebugVariable(binds, QStringLiteral("xProgramLine"), ftInteger, ptOutput);
  DeclareDebugVariable(binds, QStringLiteral("xLibunitType"), ftInteger, ptOutput);
  DeclareDebugVariable(binds, QStringLiteral("xEntrypointName"), ftString, ptOutput);
}

// A null namespace or unit type becomes nsNone or ltUnknown and a null line becomes -1. An
// unlisted code raises part way through, leaving the fields after it with their old values. DBLink
// is not among the variables and is left as it was.
void TProgramInfo::ReadVariables(const TParams& binds) {
  Namespace =
      IntToNamespace(DebugVariableInt(binds, QStringLiteral("xNamespace"), int(TDBMSDebugNamespace::nsNone)));
  Name = DebugVariableText(binds, QStringLiteral("xName"));
  Owner = DebugVariableText(binds, QStringLiteral("xOwner"));
  Line = DebugVariableInt(binds, QStringLiteral("xProgramLine"), -1);
  LibunitType =
      IntToLibunitType(DebugVariableInt(binds, QStringLiteral("xLibunitType"), int(TLibunitType::ltUnknown)));
  EntrypointName = DebugVariableText(binds, QStringLiteral("xEntrypointName"));
}

QString TProgramInfo::Describe() const {
  // Each arg call fills the lowest markers still open, so the calls must follow the numbering:
  // four texts for %1 to %4, the line for %5, then two texts for %6 and %7.
  return QStringLiteral(
             "Namespace=%1, Name=%2, Owner=%3, DBLink=%4, Line=%5, LibunitType=%6, EntrypointName=%7")
      .arg(NamespaceName(Namespace), Name, Owner, DBLink)
      .arg(Line)
      .arg(LibunitTypeName(LibunitType), EntrypointName);
}

// Covers every variable RuntimeAssignments writes to. The result and flag variables of the
// synchronize and continue blocks are not included and must be declared by the caller.
void TRuntimeInfo::DeclareVariables(TParams& binds) {
  for (const char* name :
       {"xLine", "xTerminated", "xBreakpoint", "xStackDepth", "xInterpreterDepth", "xReason"})
    DeclareDebugVariable(binds, QString::fromLatin1(name), ftInteger, ptOutput);
  TProgramInfo::DeclareVariables(binds);
}

// Null becomes -1 except for Terminated, where it becomes 0, that is, still running. Reason stays
// a plain number, so an unlisted reason does not raise here but only when IntToSuspensionReason
// converts it. The program part comes last because it can raise; the runtime fields are already
// set by then.
void TRuntimeInfo::ReadVariables(const TParams& binds) {
  Line = DebugVariableInt(binds, QStringLiteral("xLine"), -1);
  Terminated = DebugVariableInt(binds, QStringLiteral("xTerminated"), 0);
  Breakpoint = DebugVariableInt(binds, QStringLiteral("xBreakpoint"), -1);
  StackDepth = DebugVariableInt(binds, QStringLiteral("xStackDepth"), -1);
  InterpreterDepth = DebugVariableInt(binds, QStringLiteral("xInterpreterDepth"), -1);
  Reason = DebugVariableInt(binds, QStringLiteral("xReason"), -1);
  Program.ReadVariables(binds);
}

QString TRuntimeInfo::Describe() const {
  // The program's description is inserted last, so percent signs in its names cannot be taken for
  // markers by a later arg call.
  return QStringLiteral(
             "Line=%1, Terminated=%2, Breakpoint=%3, StackDepth=%4, InterpreterDepth=%5, Reason=%6, "
             "ProgramInfo=(%7)")
      .arg(Line)
      .arg(Terminated)
      .arg(Breakpoint)
      .arg(StackDepth)
      .arg(InterpreterDepth)
      .arg(Reason)
      .arg(Program.Describe());
}

// ---------------------------------------------------------------------------------------------------
// Blocks

QString TOracleQueryLibrary::GetInitializeSQL() const {
  // Self_Check stands before Initialize so that a failing check ends the block before an
  // identifier is handed out. The NULL argument lets the server choose the identifier, which comes
  // back in xSessionID for the debug session to attach to.
  return Lines({QStringLiteral("begin"),
                QStringLiteral("\t/* extracting data from DBMS_OUTPUT currently not supported */"),
                QStringLiteral("\t-- DBMS_OUTPUT.Enable(1000000);"),
                QStringLiteral("\tDBMS_DEBUG.Set_TimeOut_Behaviour(0);"),
                QStringLiteral("\tDBMS_DEBUG.Self_Check;"),
                QStringLiteral("\t:xSessionID:=DBMS_DEBUG.Initialize(NULL);"), QStringLiteral("\tend;")});
}

// A plain SQL statement without binds. It has to run before the tested block is compiled, because
// debug information is produced at compile time.
QString TOracleQueryLibrary::GetEnableDebugSQL() const {
  return QStringLiteral("ALTER SESSION SET PLSQL_DEBUG = true");
}

// Belongs in the target session, after Initialize and before the tested block, since it is what
// makes the interpreter stop for the debugger.
QString TOracleQueryLibrary::GetDebugOnSQL() const {
  return QStringLiteral("begin DBMS_DEBUG.Debug_On; end;");
}

// Runs in the debug session, before Synchronize. The variable xSessionID is an input here, while
// in the initialize block the same name is an output.
QString TOracleQueryLibrary::GetAttachSessionSQL() const {
  return Lines({QStringLiteral("declare"), QStringLiteral("\tTimeOut PLS_Integer;"), QStringLiteral("begin"),
                QStringLiteral("\tDBMS_DEBUG.Attach_Session(:xSessionID);"),
                QStringLiteral(" -- TimeOut:=DBMS_DEBUG.Set_TimeOut(10);"), QStringLiteral("end;")});
}

// Synchronize reports trouble through its result and not by raising, so the assignments after it
// run in any case, possibly on empty fields. The result should therefore be checked before the
// runtime values are used. TimeOut exists only because PL/SQL does not let a function be called as
// a statement.
QString TOracleQueryLibrary::GetSynchronizeSQL() const {
  QStringList lines{QStringLiteral("declare"),
                    QStringLiteral("\tRunInfo DBMS_DEBUG.RunTime_Info;"),
                    QStringLiteral("\tTimeOut PLS_Integer;"),
                    QStringLiteral("begin"),
                    QStringLiteral("\t/* DBMS_Output.Put_Line('Synchronizing...'); */"),
                    QStringLiteral("\tTimeOut:=DBMS_DEBUG.Set_TimeOut(10);"),
                    QStringLiteral("\t:xSynchronizeResult:=DBMS_DEBUG.Synchronize(RunInfo);")};
  lines << RuntimeAssignments();
  // The time-out is kept by the session, in seconds: 10 applies while synchronizing, and the 30
  // set here applies to the calls that follow, such as Continue.
  lines << QStringLiteral("\tTimeOut:=DBMS_DEBUG.Set_TimeOut(30);") << QStringLiteral("end;");
  return lines.join(QLatin1Char('\r'));
}

// The call returns when the target stops again, ends or the time-out passes. The two inputs are
// the sums made by BreakFlagsCode and InformationFlagsCode. The record is copied out field by
// field because it cannot be bound as a plain variable.
QString TOracleQueryLibrary::GetContinueSQL() const {
  QStringList lines{
      QStringLiteral("declare"), QStringLiteral("\tRunInfo DBMS_DEBUG.RunTime_Info;"),
      QStringLiteral("begin"),
      QStringLiteral("\t:xContinueResult:=DBMS_DEBUG.Continue(RunInfo, :xBreakFlags, :xInfoRequested);")};
  lines << RuntimeAssignments() << QStringLiteral("end;");
  return lines.join(QLatin1Char('\r'));
}

// The inputs carry no "x" prefix here, and the "#" is part of the name Line#. On success
// xBreakPointID receives the number that the delete, disable and enable blocks take as input.
QString TOracleQueryLibrary::GetSetBreakpointSQL() const {
  return Lines(
      {QStringLiteral("declare"), QStringLiteral("\tProgramInfo DBMS_DEBUG.Program_Info;"),
       QStringLiteral("begin"), QStringLiteral("\tProgramInfo.Namespace:=:Namespace;"),
       QStringLiteral("\tProgramInfo.Name:=:Name;"), QStringLiteral("\tProgramInfo.Owner:=:Owner;"),
       QStringLiteral("\tProgramInfo.LibunitType:=:LibunitType;"),
       QStringLiteral(
           "\t:xSetBreakpointResult:=DBMS_DEBUG.Set_BreakPoint(ProgramInfo, :Line#, :xBreakPointID);"),
       QStringLiteral("end;")});
}

// The status comes back in xDeleteBreakpointResult, not in xResult as with the disable and enable
// blocks.
QString TOracleQueryLibrary::GetDeleteBreakpointSQL() const {
  return SimpleCall(
      QStringLiteral(":xDeleteBreakpointResult:=DBMS_DEBUG.Delete_BreakPoint(:xBreakPointID);"));
}

// A disabled breakpoint keeps its number, so the enable block can switch it on again with the same
// xBreakPointID; a deleted one has to be set anew.
QString TOracleQueryLibrary::GetDisableBreakpointSQL() const {
  return SimpleCall(QStringLiteral(":xResult:=DBMS_DEBUG.Disable_BreakPoint(:xBreakPointID);"));
}

QString TOracleQueryLibrary::GetEnableBreakpointSQL() const {
  return SimpleCall(QStringLiteral(":xResult:=DBMS_DEBUG.Enable_BreakPoint(:xBreakPointID);"));
}

// The 0 is the stack frame. A variable that holds null is reported by status 32, so a caller that
// wants to show nulls has to allow that code in CheckDBMSDebugResult.
QString TOracleQueryLibrary::GetValueSQL() const {
  return SimpleCall(QStringLiteral(":xResult:=DBMS_DEBUG.Get_Value(:xVariableName, 0, :xVariableValue);"));
}

// The frame comes first here, whereas Get_Value takes it second. The variable holds a whole PL/SQL
// assignment with its semicolon, such as "N := 3;".
QString TOracleQueryLibrary::GetSetValueSQL() const {
  return SimpleCall(QStringLiteral(":xResult:=DBMS_DEBUG.Set_Value(0, :xAssignmentStatement);"));
}

// The breakpoint table is indexed by breakpoint number and has gaps where breakpoints were
// deleted: only the entries that exist are read.
QString TOracleQueryLibrary::GetShowBreakpointsSQL() const {
  return Lines(
      {QStringLiteral("declare"), QStringLiteral("\tBreakPoints DBMS_DEBUG.BREAKPOINT_TABLE;"),
       QStringLiteral("\tBI DBMS_DEBUG.BREAKPOINT_INFO;"), QStringLiteral("\tS Varchar2(32767);"),
       QStringLiteral("\tI BINARY_INTEGER;"), QStringLiteral("begin"),
       QStringLiteral("\tDBMS_DEBUG.Show_BreakPoints(BreakPoints);"),
       QStringLiteral("\tI:=BreakPoints.First;"), QStringLiteral("\twhile I is not null loop"),
       QStringLiteral("\t\tBI:=BreakPoints(I);"),
       QStringLiteral("\t\tif S is not null then S:=S||CHR(30); end if;"),
       QStringLiteral("\t\tS:=S||'Name='||BI.Name||';Owner='||BI.Owner||';Dblink='||BI.DBLink||';Line#='||"
                      "to_char(BI.Line#)||';LibunitType='||to_char(BI.LibunitType)||';Status='||"
                      "to_char(BI.Status);"),
       QStringLiteral("\t\tI:=BreakPoints.Next(I);"), QStringLiteral("\tend loop;"),
       QStringLiteral("\t:xResult:=S;"), QStringLiteral("end;")});
}

// Print_Backtrace is overloaded, and the type of its argument selects the form: Listing receives
// readable text for xBackTrace, BackTrace receives a table that is packed into xResult like the
// breakpoints. The entries follow ascending table index.
QString TOracleQueryLibrary::GetBacktraceSQL() const {
  return Lines(
      {QStringLiteral("declare"), QStringLiteral("\tBackTrace DBMS_DEBUG.backtrace_table;"),
       QStringLiteral("\tBT DBMS_DEBUG.program_info;"), QStringLiteral("\tS Varchar2(32767);"),
       QStringLiteral("\tListing Varchar2(32767);"), QStringLiteral("\tI BINARY_INTEGER;"),
       QStringLiteral("begin"), QStringLiteral("\tDBMS_DEBUG.Print_Backtrace(Listing);"),
       QStringLiteral("\t:xBackTrace:=Listing;"), QStringLiteral("\tDBMS_DEBUG.Print_Backtrace(BackTrace);"),
       QStringLiteral("\tI:=BackTrace.First;"), QStringLiteral("\twhile I is not null loop"),
       QStringLiteral("\t\tBT:=BackTrace(I);"),
       QStringLiteral("\t\tif S is not null then S:=S||CHR(30); end if;"),
       QStringLiteral("\t\tS:=S||'Name='||BT.Name||';Owner='||BT.Owner||';Dblink='||BT.DBLink||';Line#='||"
                      "to_char(BT.Line#)||';LibunitType='||to_char(BT.LibunitType)||';EntrypointName='||"
                      "to_char(BT.EntrypointName);"),
       QStringLiteral("\t\tI:=BackTrace.Next(I);"), QStringLiteral("\tend loop;"),
       QStringLiteral("\t:xResult:=S;"), QStringLiteral("end;")});
}

// Names are read into variables wide enough for the long identifiers of newer servers; a unit
// whose type cannot be found gives NULL.
QString TOracleQueryLibrary::GetSourceTypeSQL() const {
  // The local variables must not be called Owner or Object_Name: inside SQL a column hides a
  // PL/SQL variable of the same name, and the condition would then compare the column with itself
  // and hold for every row.
  const QString select = QStringLiteral(
      "select Object_Type into SourceType from ALL_OBJECTS where Owner=OwnerName and Object_Name=ObjectName "
      "and "
      "Object_Type in (%1);");
  // The inputs are copied to local variables because the select texts use them in three branches,
  // while each bind place then occurs once. The inner block catches a select that finds no row, so
  // the assignment to xResult is still reached. A namespace matching no branch also leaves
  // SourceType null.
  return Lines(
      {QStringLiteral("declare"),
       QStringLiteral("\tOwnerName varchar2(128);"),
       QStringLiteral("\tObjectName varchar2(128);"),
       QStringLiteral("\tNamespaceID binary_integer;"),
       QStringLiteral("\tSourceType varchar2(31);"),
       QStringLiteral("begin"),
       QStringLiteral("\tOwnerName:=:xOwner;"),
       QStringLiteral("\tObjectName:=:xName;"),
       QStringLiteral("\tNamespaceID:=:xNamespace;"),
       QStringLiteral("\tbegin"),
       QStringLiteral("\t\tif NamespaceID=DBMS_DEBUG.namespace_cursor then"),
       QStringLiteral("\t\t\tSourceType:='CURSOR';"),
       QStringLiteral("\t\telsif NamespaceID=DBMS_DEBUG.namespace_pkgspec_or_toplevel then"),
       QStringLiteral("\t\t\t") + select.arg(QStringLiteral("'FUNCTION', 'PACKAGE', 'PROCEDURE', 'TYPE'")),
       QStringLiteral("\t\telsif NamespaceID=DBMS_DEBUG.namespace_pkg_body then"),
       QStringLiteral("\t\t\t") + select.arg(QStringLiteral("'PACKAGE BODY', 'TYPE BODY'")),
       QStringLiteral("\t\telsif NamespaceID=DBMS_DEBUG.namespace_trigger then"),
       QStringLiteral("\t\t\t") + select.arg(QStringLiteral("'TRIGGER'")),
       QStringLiteral("\t\tend if;"),
       QStringLiteral("\texception"),
       QStringLiteral("\t\twhen others then SourceType:=NULL;"),
       QStringLiteral("\tend;"),
       QStringLiteral("\t:xResult:=SourceType;"),
       QStringLiteral("end;")});
}

// Has to run in the session that attached, once no further debugger calls are to be made there.
QString TOracleQueryLibrary::GetDetachSessionSQL() const {
  return Lines(
      {QStringLiteral("begin"), QStringLiteral("\tDBMS_DEBUG.Detach_Session;"), QStringLiteral("end;")});
}
