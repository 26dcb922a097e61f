#pragma once
// What the PL/SQL debugger says to the server package DBMS_DEBUG and how it reads the answers:
// the codes of the package's flags, suspension reasons, namespaces and library-unit types, the
// records a stop is read into (TRuntimeInfo with its TProgramInfo), the result check with the
// package's error texts (EDBMSDebugError), and the PL/SQL blocks of every call
// (TOracleQueryLibrary).
//
// Every block names its bind variables as ":name" places; values and identifiers are always
// bound, never written into the text. ODBC drivers cannot bind PL/SQL index-by tables, so the two
// blocks that list the server's breakpoints and the call stack pack every entry into one text
// (entries separated by CHR(30), each entry "Key=value" pairs separated by ";"), which
// SplitDebugEntries and ParseDebugPairs take apart again.
//
//   TOracleQueryLibrary library;
//   TParams binds;
//   DeclareDebugVariable(binds, "xResult", ftInteger, ptOutput);
//   ...
//   session->Execute(library.GetValueSQL(), binds);
//   CheckDBMSDebugResult(DebugVariableInt(binds, "xResult", -1), {32});
//
// Threads: plain values and texts; any thread.

#include "ModuleIdentifier.h"
#include "uDataFields.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

// A DBMS_DEBUG result other than success; the message is the package's error text.
VG_DECLARE_EXCEPTION(EDBMSDebugError, EDebuggerError);

// ---------------------------------------------------------------------------------------------------
// Codes

// Break flags: bit values, sent as their sum.
enum TBreakFlag : int {
  bfNextLine = 32,
  bfAnyCall = 12,
  bfAnyReturn = 512,
  bfReturn = 16,
  bfException = 2,
  bfExceptionHandler = 2048,
  bfAbortExecution = 8192
};
// Information flags: bit values, sent as their sum.
enum TInformationFlag : int { ifStackDepth = 2, ifBreakpoint = 4, ifLineInfo = 8, ifOERInfo = 32 };

enum class TSuspensionReason : int {
  srNone = 0,
  srInterpreterStarting = 2,
  srBreakpoint = 3,
  srEnter = 6,
  srReturn = 7,
  srFinish = 8,
  srLine = 9,
  srInterrupt = 10,
  srException = 11,
  srInterpreterExit = 15,
  srExceptionHandler = 16,
  srTimeOut = 17,
  srInstantiate = 20,
  srAbort = 21,
  srKernelExit = 25
};

enum class TDBMSDebugNamespace : int {
  nsCursor = 0,
  nsTopLevel = 1,
  nsPackageBody = 2,
  nsTrigger = 3,
  nsNone = 127
};

enum class TLibunitType : int {
  ltCursor = 0,
  ltProcedure = 7,
  ltFunction = 8,
  ltPackage = 9,
  ltPackageBody = 11,
  ltTrigger = 12,
  ltUnknown = -1
};

// The sum of the flags' codes.
int BreakFlagsCode(std::initializer_list<TBreakFlag> flags);
int InformationFlagsCode(std::initializer_list<TInformationFlag> flags);
// All four information flags (46).
int AllInformationFlags();

// A code read back as its member; a code that is no member raises EConvertError "Unable to
// convert integer value %d to <type> value.".
TSuspensionReason IntToSuspensionReason(int code);
TDBMSDebugNamespace IntToNamespace(int code);
TLibunitType IntToLibunitType(int code);
// The declared name ("srLine", "ltPackageBody"); the number for a code that is none.
QString SuspensionReasonName(TSuspensionReason value);
QString NamespaceName(TDBMSDebugNamespace value);
QString LibunitTypeName(TLibunitType value);
// "CURSOR", "PROCEDURE", "FUNCTION", "PACKAGE", "PACKAGE BODY", "TRIGGER"; empty for ltUnknown.
QString LibunitTypeCaption(TLibunitType value);

// An object's type text (case ignored) as the namespace and library-unit type DBMS_DEBUG needs;
// any other text raises EConvertError "Unable to decode source type "%s" to namespace &
// libunittype values.".
void DecodeSourceType(const QString& sourceType, TDBMSDebugNamespace& nameSpace, TLibunitType& libunitType);

// ---------------------------------------------------------------------------------------------------
// Result check

// "DBMS_DEBUG error: %d - %s." for a known code, "DBMS_DEBUG error: %d." otherwise.
QString DBMSDebugErrorText(int code);
// Passes 0 and the allowed codes; any other raises EDBMSDebugError with its text.
void CheckDBMSDebugResult(int code, std::initializer_list<int> allowed = {});

// ---------------------------------------------------------------------------------------------------
// Bind variables and packed answers

// Adds (or replaces) a bind variable of the block.
TParam* DeclareDebugVariable(TParams& binds, const QString& name, TFieldType type, TParamType kind,
                             const QVariant& value = QVariant());
// The variable's value: an integer (the default when null; a value that is no whole number raises
// EDBMSDebugError naming the variable), a text (empty when null).
int DebugVariableInt(const TParams& binds, const QString& name, int nullValue);
QString DebugVariableText(const TParams& binds, const QString& name);

// The entries of a packed answer (CHR(30) between them); none for an empty text.
QStringList SplitDebugEntries(const QString& packed);
// "Key=value" pairs separated by ";", in their order; a piece without "=" is a key with an
// empty value.
std::vector<std::pair<QString, QString>> ParseDebugPairs(const QString& entry);
// The value of the first pair of that key (case ignored); empty when there is none.
QString DebugPairValue(const std::vector<std::pair<QString, QString>>& pairs, const QString& key);
// The text as an integer; the default when it is none.
int DebugTextToInt(const QString& text, int defaultValue);

// ---------------------------------------------------------------------------------------------------
// Records

class TProgramInfo {
 public:
  TDBMSDebugNamespace Namespace = TDBMSDebugNamespace::nsNone;
  QString Name;
  QString Owner;
  QString DBLink;
  int Line = -1;
  TLibunitType LibunitType = TLibunitType::ltUnknown;
  QString EntrypointName;
  // Filled by the debugger thread from the source-type block, not read from the record.
  QString SourceType;

  void Clear() { *this = TProgramInfo(); }
  // Output variables xNamespace, xName, xOwner, xProgramLine, xLibunitType, xEntrypointName.
  static void DeclareVariables(TParams& binds);
  // Null integers -1, a null namespace nsNone, a null library-unit type ltUnknown, null texts
  // empty; a code that is no member raises the conversion error.
  void ReadVariables(const TParams& binds);
  // "Namespace=%s, Name=%s, Owner=%s, DBLink=%s, Line=%d, LibunitType=%s, EntrypointName=%s".
  QString Describe() const;
};

class TRuntimeInfo {
 public:
  int Line = -1;
  int Terminated = 0;
  int Breakpoint = -1;
  int StackDepth = -1;
  int InterpreterDepth = -1;
  int Reason = -1;
  TProgramInfo Program;

  void Clear() { *this = TRuntimeInfo(); }
  // Output variables xLine, xTerminated, xBreakpoint, xStackDepth, xInterpreterDepth, xReason
  // and the program's.
  static void DeclareVariables(TParams& binds);
  // Null integers -1 ("xTerminated" 0).
  void ReadVariables(const TParams& binds);
  // "Line=%d, Terminated=%s, Breakpoint=%d, StackDepth=%d, InterpreterDepth=%d, Reason=%d,
  // ProgramInfo=(%s)".
  QString Describe() const;
};

// ---------------------------------------------------------------------------------------------------
// Blocks

class TOracleQueryLibrary {
 public:
  // Lines are separated by a carriage return alone.
  QString GetInitializeSQL() const;
  QString GetEnableDebugSQL() const;
  QString GetDebugOnSQL() const;
  QString GetAttachSessionSQL() const;
  QString GetSynchronizeSQL() const;
  QString GetContinueSQL() const;
  QString GetSetBreakpointSQL() const;
  QString GetDeleteBreakpointSQL() const;
  QString GetDisableBreakpointSQL() const;
  QString GetEnableBreakpointSQL() const;
  QString GetValueSQL() const;
  QString GetSetValueSQL() const;
  // The server's breakpoints packed into "xResult" (see the unit comment).
  QString GetShowBreakpointsSQL() const;
  // The stack frames packed into "xResult", the printed listing into "xBackTrace".
  QString GetBacktraceSQL() const;
  QString GetSourceTypeSQL() const;
  QString GetDetachSessionSQL() const;
};
