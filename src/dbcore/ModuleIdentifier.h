#pragma once
// What a routine debugger shares with every server kind's debugger besides the debugger itself:
// the identifier that names a routine (TModuleIdentifier), the comparators that tell whether two
// identifiers name the same routine, and the debugger errors.
//
// A server kind picks the comparator through its debugger factory: the generic one compares
// object type, owner and name exactly (letter case counts, as the server stores the names);
// PostgreSQL names a function by its object id alone, so its comparator compares the ids.
//
//   TModuleIdentifier a{"FUNCTION", "public", "f", 16384};
//   TPGModuleIdentifierComparator().Compare(a, b) == 0   // same function, whatever the names say
//
// Threads: plain values and stateless comparators; any thread.

#include "uException.h"
#include "uObject.h"

#include <QString>

struct TModuleIdentifier {
  // The kind of routine as the server names it ("CURSOR" for an anonymous PL/SQL block).
  QString ObjectType;
  // The schema.
  QString Owner;
  QString Name;
  // The server's object id (PostgreSQL: the function's oid); -1 when unknown.
  qint64 ObjectId = -1;

  // Empty texts, object id -1.
  void Clear();
  bool IsCleared() const {
    return ObjectType.isEmpty() && Owner.isEmpty() && Name.isEmpty() && ObjectId == -1;
  }
};

// Orders identifiers by object type, then owner, then name, each compared exactly (ordinal,
// letter case counts); the first difference decides. Zero: the same routine.
class TModuleIdentifierComparator : public TObject {
  VG_CLASS(TModuleIdentifierComparator, TObject)
 public:
  TModuleIdentifierComparator() = default;
  virtual int Compare(const TModuleIdentifier& a, const TModuleIdentifier& b) const;
};

using TModuleIdentifierComparatorClass = TMetaClass<TModuleIdentifierComparator>;

// PostgreSQL: the object id alone names a function. Only its low 32 bits count (an oid is an
// unsigned 32-bit number), ordered as unsigned: -1, 0 or 1.
class TPGModuleIdentifierComparator : public TModuleIdentifierComparator {
  VG_CLASS(TPGModuleIdentifierComparator, TModuleIdentifierComparator)
 public:
  TPGModuleIdentifierComparator() = default;
  int Compare(const TModuleIdentifier& a, const TModuleIdentifier& b) const override;
};

// ---------------------------------------------------------------------------------------------------
// Errors

VG_DECLARE_EXCEPTION(EDebuggerError, Exception);
// An operation not allowed in the debugger's current state.
VG_DECLARE_EXCEPTION(E_DE_InvalidOperation, EDebuggerError);
// "Unable to complete requested operation "<operation>" because of debugger is active."
VG_DECLARE_EXCEPTION(E_DE_DebuggerIsActive, E_DE_InvalidOperation);
// "Unable to complete requested operation "<operation>" because of debugger is inactive."
VG_DECLARE_EXCEPTION(E_DE_DebuggerIsInactive, E_DE_InvalidOperation);
// The debugger loop of a server kind's debugger failed; the message is the server's.
VG_DECLARE_EXCEPTION(E_DE_DebuggerLoopError, EDebuggerError);
// "Unable to initiate operation <operation> because debugger is not ready."
VG_DECLARE_EXCEPTION(E_DE_DebuggerNotReady, EDebuggerError);
// "Unable to complete requested operation "<operation>" because of BreakPoint=NIL."
VG_DECLARE_EXCEPTION(E_DE_BreakpointIsEmpty, EDebuggerError);
VG_DECLARE_EXCEPTION(E_DE_WatchError, EDebuggerError);
// A watched value cannot be read.
VG_DECLARE_EXCEPTION(E_DE_WatchGetError, E_DE_WatchError);
// A variable cannot be assigned.
VG_DECLARE_EXCEPTION(E_DE_WatchSetError, E_DE_WatchError);

// The state errors with their messages, naming the operation.
[[noreturn]] void RaiseDebuggerIsActive(const QString& operation);
[[noreturn]] void RaiseDebuggerIsInactive(const QString& operation);
[[noreturn]] void RaiseDebuggerNotReady(const QString& operation);
[[noreturn]] void RaiseBreakpointIsEmpty(const QString& operation);
