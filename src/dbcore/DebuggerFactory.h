#pragma once
// The factory of a server kind's routine debugger. Server kinds with a debugger name their class
// in the class manager (GetDebuggerFactoryClass), which then keeps one instance; the windows ask
// it for the debugger class, the comparator that tells whether two module identifiers name the
// same routine, the metadata object a module identifier names, and the metadata classes that can
// be debugged at all.
//
//   if (CanStartDebugger(object, classManager)) {                     // DebugStartable.h
//     TDebuggerFactory* factory = classManager->GetDebuggerFactory();   // null: no debugger
//     std::unique_ptr<TCustomDebugger> debugger = factory->CreateDebugger(nullptr);
//     ...
//   }
//
// Threads: stateless; any thread.

#include "ModuleIdentifier.h"
#include "VGObjects.h"
#include "cCustomDebugger.h"
#include "uObject.h"

#include <memory>

class TMetaDatabase;
class TMetaObject;

class TDebuggerFactory : public TObject {
  VG_CLASS(TDebuggerFactory, TObject)
 public:
  TDebuggerFactory() = default;

  virtual TCustomDebuggerClass GetDebuggerClass() const = 0;
  // The generic comparator (object type, owner, name) here.
  virtual TModuleIdentifierComparatorClass GetModuleIdentifierComparatorClass() const;
  // The routine of the database the identifier names; null when there is none.
  virtual TMetaObject* FindModuleObject(const TModuleIdentifier& identifier,
                                        TMetaDatabase* database) const = 0;
  // Adds the metadata classes whose objects can be debugged.
  virtual void GetDebuggableClasses(TVGClassList& classes) const = 0;

  // A new debugger of GetDebuggerClass, owned by the caller (the owner is its Qt parent only
  // for lookup; the caller frees it).
  std::unique_ptr<TCustomDebugger> CreateDebugger(QObject* owner = nullptr) const;
  std::unique_ptr<TModuleIdentifierComparator> CreateModuleIdentifierComparator() const;
  // Whether objects of the class (or of a descendant of a listed class) can be debugged.
  bool IsDebuggableClass(TVGObjectClass cls) const;
};

using TDebuggerFactoryClass = TMetaClass<TDebuggerFactory>;
