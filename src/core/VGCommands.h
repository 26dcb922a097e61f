#pragma once
// Commands on a selection of objects. A context (`TVGCommandContext`) collects the objects selected
// in whatever view asks; a registry (`TVGCommandRegistry`) holds the known commands and picks those
// that apply to a context; each command (`TVGCustomCommand`) decides whether it can run on a
// context, carries its options and, before it runs, lets the current class manager veto it.

#include "VGClassManager.h"
#include "VGObjects.h"
#include "uCoreObjectList.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The options of a command. The command calls SetDefaults on a new instance and before every run.
class TVGCommandOptions : public TVGObject {
  VG_OBJECT(TVGCommandOptions, TVGObject)
 public:
  explicit TVGCommandOptions(TVGObject* parent = nullptr) : TVGObject(parent) {}
  virtual void SetDefaults() {}
};

// A group of commands in a menu.
class TVGCommandGroup : public TObject {
  VG_CLASS(TVGCommandGroup, TObject)
 public:
  TVGCommandGroup(const QString& caption, bool showAsSubmenu, int order)
      : FCaption(caption), FShowAsSubmenu(showAsSubmenu), FOrder(order) {}
  const QString& GetCaption() const { return FCaption; }
  bool GetShowAsSubmenu() const { return FShowAsSubmenu; }
  int GetOrder() const { return FOrder; }

 private:
  QString FCaption;
  bool FShowAsSubmenu;
  int FOrder;
};

// The objects a command works on and what its source window offers.
class TVGCommandContext : public TObject {
  VG_CLASS(TVGCommandContext, TObject)
 public:
  // The virtual constructor: no objects.
  TVGCommandContext();
  ~TVGCommandContext() override;

  // Takes the selection of the source: SourceSupportsCommands tells whether the source is an
  // object editor window (IObjectEditorMarker); a source that is an ISelectedObjectsSource adds
  // its selected objects to Objects.
  virtual void SetSource(QObject* source);
  // Empties the objects of the context and, when source is assigned, takes its selection.
  static void ResetContext(TVGCommandContext* context, QObject* source);

  TVGLinkList* GetObjects() { return &FObjects; }
  bool GetSourceSupportsCommands() const { return FSourceSupportsCommands; }
  void SetSourceSupportsCommands(bool value) { FSourceSupportsCommands = value; }

 private:
  TVGLinkList FObjects;
  bool FSourceSupportsCommands = false;
};

// Called for each object of a command's context, with the data given to ForEachObject.
using TVGCommandObjectProc = std::function<void(void* data, TVGObject* object)>;

// A command. Descendants implement DoExecute; Execute runs it on the context of the last
// successful Bind once Prepare agrees.
class TVGCustomCommand : public TVGObject {
  VG_OBJECT(TVGCustomCommand, TVGObject)
 public:
  explicit TVGCustomCommand(TVGObject* parent = nullptr);
  ~TVGCustomCommand() override;

  // The class of the options, created on the first request.
  virtual TVGObjectClass GetOptionsClass();
  // The command's work.
  virtual void DoExecute() = 0;
  virtual bool CanExecute(TVGCommandContext* context);
  // text += part1 + part2.
  virtual void AppendText(QString& text, const QString& part1, const QString& part2);
  // proc(data, object) for every object of the bound context in order; nothing when proc is not
  // assigned or the command is not bound. An object that leaves the context while proc runs (it
  // was freed) does not make the walk skip the next one.
  virtual void ForEachObject(const TVGCommandObjectProc& proc, void* data);

  // True when the context is assigned and CanExecute agrees; the context is then remembered.
  bool Bind(TVGCommandContext* context);
  // False when the command is not bound. Otherwise the options get their defaults and the current
  // class manager's OnBeforeCommand, when there is one, may turn the answer to False.
  bool Prepare();
  // Prepare, then DoExecute when it agreed; answers what Prepare answered.
  bool Execute();

  // The options: an instance of GetOptionsClass made on the first request, owned.
  TVGCommandOptions* GetOptions();
  // The context of the last successful Bind (not owned), null before.
  TVGCommandContext* GetContext() const { return FContext; }

  // What a menu shows of the command: its group (null: the registry's default group), whether
  // it starts a new group of items and whether its caption ends with "...".
  TVGCommandGroup* GetGroup() const { return FGroup; }
  void SetGroup(TVGCommandGroup* group) { FGroup = group; }
  virtual bool GetBeginGroup() { return false; }
  virtual bool HasEllipsis() { return false; }

 private:
  TOwned<TVGCommandOptions> FOptions;
  TVGCommandContext* FContext = nullptr;
  TVGCommandGroup* FGroup = nullptr;
};

// A command on framework objects: refuses empty contexts and, as its descendants say, several
// objects, objects of different parents and objects it does not accept.
class TVGObjectCommand : public TVGCustomCommand {
  VG_OBJECT(TVGObjectCommand, TVGCustomCommand)
 public:
  using TVGCustomCommand::TVGCustomCommand;

  virtual bool AllowsMultipleObjects() { return true; }
  virtual bool AllowsDifferentParents() { return true; }
  virtual bool AcceptsObject(TVGObject* /*object*/) { return true; }

  bool CanExecute(TVGCommandContext* context) override;
  // The walk, then one general change of the first object's owner list so that views refresh
  // once after the command.
  void ForEachObject(const TVGCommandObjectProc& proc, void* data) override;
  // The first object of the bound context; null when there is none.
  TVGObject* GetFirstObject();
};

// An ordered list of commands, owning them or not as given at creation. A command that is freed
// elsewhere leaves the list.
class TVGCommandList : public TObject {
  VG_CLASS(TVGCommandList, TObject)
 public:
  explicit TVGCommandList(bool ownsCommands);
  ~TVGCommandList() override;

  void Add(TVGCustomCommand* command);
  void Clear();
  TVGCustomCommand* GetCommand(int index);
  int GetCount() { return FCommands.GetCount(); }
  bool OwnsCommands() const { return FCommands.OwnsObjects(); }

 private:
  TCoreObjectList FCommands;
};

class TVGCommandRegistry;
// A class of command registries: its virtual constructor takes the default group's caption and
// returns a registry with its groups created and its commands registered.
using TVGCommandRegistryClass = TMetaClass<TVGCommandRegistry, const QString&>;

// The known commands (owned) and their groups. Descendants register their commands in
// RegisterCommands; create registries through CreateCommandRegistry or a TVGCommandRegistryClass,
// which run CreateGroups and RegisterCommands on the finished object.
class TVGCommandRegistry : public TObject {
  VG_CLASS(TVGCommandRegistry, TObject)
 public:
  // The default group's caption is the caption, or "General" when it is empty.
  explicit TVGCommandRegistry(const QString& caption);
  // Frees the commands, then the groups. A descendant that overrides DestroyGroups calls its own
  // from its destructor.
  ~TVGCommandRegistry() override;

  // CreateGroups, then RegisterCommands; once.
  void AfterConstruction();

  // Frees the default group.
  virtual void DestroyGroups();
  // Creates the default group with the default group caption, not as a submenu, order 0.
  virtual void CreateGroups();
  // Adds the registry's commands to GetCommands; nothing here.
  virtual void RegisterCommands() {}

  // Clears the list and fills it, in registration order, with every command whose Bind(context)
  // agrees. Nothing when the list is null; the list must not own its commands.
  void GetApplicableCommands(TVGCommandContext* context, TVGCommandList* list);

  TVGCommandList* GetCommands() { return &FCommands; }
  TVGCommandGroup* GetDefaultGroup() const { return FDefaultGroup.get(); }
  const QString& GetDefaultGroupCaption() const { return FDefaultGroupCaption; }

 private:
  TVGCommandList FCommands{true};
  std::unique_ptr<TVGCommandGroup> FDefaultGroup;
  QString FDefaultGroupCaption;
  bool FConstructed = false;
};

// A new registry of the class T, ready for use.
template <typename T = TVGCommandRegistry>
std::unique_ptr<T> CreateCommandRegistry(const QString& caption) {
  static_assert(std::is_base_of_v<TVGCommandRegistry, T>);
  auto registry = std::make_unique<T>(caption);
  registry->AfterConstruction();
  return registry;
}

// The class reference of T, whose virtual constructor is CreateCommandRegistry<T>.
template <typename T = TVGCommandRegistry>
TVGCommandRegistryClass CommandRegistryClassOf() {
  return TVGCommandRegistryClass(T::StaticClass(), [](const QString& caption) -> TVGCommandRegistry* {
    return CreateCommandRegistry<T>(caption).release();
  });
}
