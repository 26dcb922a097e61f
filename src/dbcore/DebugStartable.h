#pragma once
// The faces through which a metadata object offers itself to a routine debugger: its debug body
// (the source the debugger shows), whether it can be debugged now, and what the debugger needs
// to start it (the routine's identifier, its parameters and the statement that runs it).
//
// A routine of a server kind with a debugger implements IDebugStartable (usually through a
// small helper object it delegates to). The interfaces inherit virtually so that an object may
// also answer IDebugBody on its own.
//
// Threads: as every metadata object, one thread at a time.

#include "ModuleIdentifier.h"

#include <QString>

class TDBACoreClassManager;
class TMetaObject;
class TMetaObjectList;

class IDebugBody {
 public:
  virtual ~IDebugBody() = default;
  // The source text the debugger shows and whose lines it numbers.
  virtual void GetDebugBody(QString& text) = 0;
};

class IDebuggable : public virtual IDebugBody {
 public:
  // The object can be debugged now (its database offers a debugger, its language is debuggable).
  virtual bool CanDebug() = 0;
};

class IDebugStartable : public virtual IDebuggable {
 public:
  // The routine to debug, cleared first (empty texts, object id -1) and then filled.
  virtual void GetDebugTarget(TModuleIdentifier& target) = 0;
  // The routine's parameter list (owned by the routine); null when it has none.
  virtual TMetaObjectList* GetParameters() = 0;
  virtual bool HasInputParameters() = 0;
  // The statement or block that runs the routine in the debugged session.
  virtual void GetStartScript(QString& text) = 0;
};

// Whether the object can be handed to a debugger now: it offers itself (IDebugStartable) and
// answers CanDebug, and the class manager has a debugger factory that debugs its class. A server
// that reports a debugging interface is not enough while the program has no debugger for it.
bool CanStartDebugger(TMetaObject* object, TDBACoreClassManager* manager);
