#pragma once
// The root of the per-server class managers: the abstract factory that each server module derives
// its own from. At this level it keeps the objects that are in use (locked: editors and creation
// wizards lock what they edit, and a list refresh keeps locked objects instead of freeing them),
// the explorer's show-sub-objects switch, the veto consulted before any command runs and the
// factory of command contexts.
//
// Two program-wide registrations live here too: the current class manager (the one of the active
// server environment) and the process indicator through which long operations report their state.

#include "VGObjects.h"
#include "uCoreObjectList.h"

#include <QString>

#include <memory>

class TVGCustomCommand;
class TVGCommandContext;

using TVGCommandContextClass = TMetaClass<TVGCommandContext>;

// Asked before a command runs: the command and the answer so far (True); setting it to False
// stops the command.
using TBeforeCommandEvent = TMethod<TVGCustomCommand*, bool&>;

// The state hook of a process indicator: the indicator it belongs to, the state text (empty
// hides the text) and the image index (negative hides the image).
using TProcessStateHook = void (*)(void* indicator, const QString& text, int imageIndex);

class TCommonClassManager : public TObject {
  VG_CLASS(TCommonClassManager, TObject)
 public:
  // The virtual constructor: no locked objects, sub-objects shown.
  TCommonClassManager();
  // Stops being the current class manager when it is.
  ~TCommonClassManager() override;

  // The root object list of the environment; none here (server environments answer their
  // server list).
  virtual TVGObjectList* GetRootObjects() { return nullptr; }
  // The short identifier of the server kind, for instance "db2".
  virtual void GetServerKindId(QString& id) = 0;
  virtual TVGCommandContextClass GetCommandContextClass();

  // A new, empty context of GetCommandContextClass.
  std::unique_ptr<TVGCommandContext> CreateCommandContext();

  // Locks
  // True when the object or one of its parents is locked; False for null.
  bool IsObjectLocked(TVGObject* object);
  // Adds the object unless it (or a parent of it) is locked already.
  void LockObject(TVGObject* object);
  // Releases that very object; a locked parent stays locked.
  void UnlockObject(TVGObject* object);
  // The locked objects, not owned; an object that is freed leaves the list by itself.
  TCoreObjectList* GetLockedObjects() { return &FLockedObjects; }

  bool GetShowSubobjects() const { return FShowSubobjects; }
  void SetShowSubobjects(bool value) { FShowSubobjects = value; }

  const TBeforeCommandEvent& GetOnBeforeCommand() const { return FOnBeforeCommand; }
  void SetOnBeforeCommand(const TBeforeCommandEvent& event) { FOnBeforeCommand = event; }

  // The process indicator: SetProcessIndicator(hook, indicator) registers it (the indicator frame
  // does so when created) and SetProcessIndicator(nullptr, nullptr) unregisters it (when
  // destroyed). ShowProcessState calls the registered hook with the indicator; without one it
  // does nothing.
  static void SetProcessIndicator(TProcessStateHook hook, void* indicator);
  static void ShowProcessState(const QString& text, int imageIndex);
  static void* GetProcessIndicator();

 private:
  TBeforeCommandEvent FOnBeforeCommand;
  TCoreObjectList FLockedObjects{false};
  bool FShowSubobjects = true;
};

using TCommonClassManagerClass = TMetaClass<TCommonClassManager>;

// The class manager of the active server environment (not owned); null until one is set. Setting
// it is the environment switch's business; a class manager that is freed while current leaves
// null behind.
TCommonClassManager* GetCurrentClassManager();
void SetCurrentClassManager(TCommonClassManager* manager);
