// Commands, command contexts and registries, and the common class manager: locks, the veto before a
// command, the process indicator and the current class manager.

#include "SelectedObjectsSource.h"
#include "VGClassManager.h"
#include "VGCommands.h"
#include "VGObjectsFixture.h"

#include <QObject>

#include <gtest/gtest.h>

#include <vector>

using namespace vgfixture;

namespace {

class TTestClassManager : public TCommonClassManager {
  VG_CLASS(TTestClassManager, TCommonClassManager)
 public:
  void GetServerKindId(QString& id) override { id = QStringLiteral("test"); }
};

// Makes the manager current for the life of the object.
class ScopedCurrentClassManager {
 public:
  // The previous manager is saved in the initializer list, before the body replaces it.
  explicit ScopedCurrentClassManager(TCommonClassManager* manager) : FSaved(GetCurrentClassManager()) {
    SetCurrentClassManager(manager);
  }
  // The guard has to be declared after the manager it installs. It is then destroyed first, and
  // the old manager is back before the new one goes away.
  ~ScopedCurrentClassManager() { SetCurrentClassManager(FSaved); }

 private:
  TCommonClassManager* FSaved;
};

// A database with schemas "s1" (tables "t1" with fields "a", "b"; "t2" with field "c") and "s2".
struct Model {
  // The initializers run in declaration order and build on one another: database, schemas, tables,
  // fields. Moving a member above the one it reads would use a pointer that is not set yet.
  TTestDatabase db;
  TTestSchema* s1 = AddSchema(db, "s1", {"t1", "t2"});
  TTestSchema* s2 = AddSchema(db, "s2", {});
  TTestTable* t1 = static_cast<TTestTable*>(s1->Tables->GetItem(0));
  TTestTable* t2 = static_cast<TTestTable*>(s1->Tables->GetItem(1));
  // Two fields share t1 and the third sits in t2, which gives the tests both siblings and objects
  // with different parents.
  TVGObject* a = AddField(t1, "a");
  TVGObject* b = AddField(t1, "b");
  TVGObject* c = AddField(t2, "c");

  static TVGObject* AddField(TTestTable* table, const QString& name) {
    TVGObject* field = table->Fields->AddNew();
    field->SetObjectName(name);
    return field;
  }
};

// A window that tells its selection, and optionally marks itself as an object editor.
class TTestView : public QObject, public ISelectedObjectsSource {
 public:
  std::vector<TVGObject*> Selected;
  // This only appends to the list it is given. Removing the objects of an earlier source is up to
  // the context.
  void GetSelectedObjects(TVGLinkList* objects) override {
    for (TVGObject* object : Selected) objects->Add(object);
  }
};

// Inheriting the marker is enough, with no method to implement. The context recognises an editor
// by the interface alone.
class TTestEditor : public TTestView, public IObjectEditorMarker {};

class TCountingOptions : public TVGCommandOptions {
  VG_OBJECT(TCountingOptions, TVGCommandOptions)
 public:
  using TVGCommandOptions::TVGCommandOptions;
  // Level starts at 0 and becomes 3 only here, so a test can tell that the defaults were applied,
  // and Defaults tells how often.
  void SetDefaults() override {
    ++Defaults;
    Level = 3;
  }
  int Defaults = 0;
  int Level = 0;
};

// An object command whose answers the test chooses; it records the objects it ran on.
class TTestCommand : public TVGObjectCommand {
  VG_OBJECT(TTestCommand, TVGObjectCommand)
 public:
  using TVGObjectCommand::TVGObjectCommand;
  TVGObjectClass GetOptionsClass() override { return TCountingOptions::ClassRef(); }
  bool AllowsMultipleObjects() override { return Multiple; }
  bool AllowsDifferentParents() override { return DifferentParents; }
  bool AcceptsObject(TVGObject* object) override { return object->GetName() != Refused; }
  void DoExecute() override {
    // The second argument of ForEachObject reaches the procedure unchanged as its data pointer.
    // The literal needs const_cast because that pointer is not const; the procedure casts it back
    // and only reads it.
    ForEachObject(
        [this](void* data, TVGObject* object) {
          Visited << static_cast<const char*>(data) + object->GetName();
        },
        const_cast<char*>("run:"));
  }
  // The cast relies on GetOptionsClass above naming TCountingOptions, so the two must change
  // together.
  TCountingOptions* Options() { return static_cast<TCountingOptions*>(GetOptions()); }

  bool Multiple = true;
  bool DifferentParents = true;
  QString Refused;
  QStringList Visited;
};

// Frees every object it runs on.
class TDropCommand : public TVGObjectCommand {
  VG_OBJECT(TDropCommand, TVGObjectCommand)
 public:
  using TVGObjectCommand::TVGObjectCommand;
  void DoExecute() override {
    ForEachObject(
        [this](void*, TVGObject* object) {
          // The name has to be taken before the next line, because the object no longer exists
          // after Free.
          Dropped << object->GetName();
          TCoreObject::Free(object);
        },
        nullptr);
  }
  QStringList Dropped;
};

struct Veto : TObject {
  bool Answer = true;
  QStringList Asked;
  // The handler answers through the reference. It overwrites the incoming value, after checking
  // that the command starts out allowed.
  void Before(TVGCustomCommand* command, bool& proceed) {
    Asked << command->GetName();
    EXPECT_TRUE(proceed) << "the answer starts as True";
    proceed = Answer;
  }
};

// Refills the given context and returns its address, so a test can select objects right inside a
// call to Bind. A command already bound to that context sees the new selection as well, since it
// keeps the pointer.
TVGCommandContext* Select(TVGCommandContext& context, std::initializer_list<TVGObject*> objects) {
  context.GetObjects()->Clear();
  for (TVGObject* object : objects) context.GetObjects()->Add(object);
  return &context;
}

}  // namespace

TEST(ClassManager, LockedParentsLockTheirChildren) {
  Model m;
  TTestClassManager manager;
  TCoreObjectList* locked = manager.GetLockedObjects();
  EXPECT_FALSE(manager.IsObjectLocked(nullptr));
  EXPECT_FALSE(manager.IsObjectLocked(m.a));

  manager.LockObject(m.t1);
  EXPECT_TRUE(manager.IsObjectLocked(m.t1));
  EXPECT_TRUE(manager.IsObjectLocked(m.a)) << "a field of a locked table is in use";
  EXPECT_FALSE(manager.IsObjectLocked(m.c));
  EXPECT_FALSE(manager.IsObjectLocked(m.s1)) << "locks do not spread upwards";

  // Locking a field under the locked table adds nothing; unlocking it does not unlock the table.
  manager.LockObject(m.a);
  // The count stays at 1 because a is already covered by the entry for t1 and gets none of its
  // own. That is also why unlocking a has nothing to remove.
  EXPECT_EQ(locked->GetCount(), 1);
  manager.UnlockObject(m.a);
  EXPECT_TRUE(manager.IsObjectLocked(m.a));
  EXPECT_EQ(locked->GetCount(), 1);

  // A field locked on its own stays locked after its table is released.
  manager.LockObject(m.c);
  // The field c belongs to t2, which was never locked, so its lock is an entry of its own and
  // outlasts t1. The field a had no entry and becomes free together with its table.
  manager.UnlockObject(m.t1);
  EXPECT_FALSE(manager.IsObjectLocked(m.a));
  EXPECT_TRUE(manager.IsObjectLocked(m.c));

  // A locked object that is freed leaves the list instead of dangling in it.
  m.t2->Fields->Remove(m.c);
  EXPECT_EQ(locked->GetCount(), 0);
  EXPECT_TRUE(manager.GetShowSubobjects());
}

TEST(ClassManager, CurrentManagerContextsAndProcessIndicator) {
  // This holds only if the tests that ran earlier put the current manager back, which is what
  // ScopedCurrentClassManager is for.
  EXPECT_EQ(GetCurrentClassManager(), nullptr);
  {
    TTestClassManager manager;
    // The manager is set directly, without the guard, because the test wants to see the manager
    // withdraw itself when it is destroyed.
    SetCurrentClassManager(&manager);
    EXPECT_EQ(GetCurrentClassManager(), &manager);
    QString id;
    GetCurrentClassManager()->GetServerKindId(id);
    EXPECT_EQ(id, "test");
    std::unique_ptr<TVGCommandContext> context = manager.CreateCommandContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->ClassType(), TVGCommandContext::StaticClass());
    EXPECT_EQ(context->GetObjects()->GetCount(), 0);
  }
  EXPECT_EQ(GetCurrentClassManager(), nullptr) << "a freed manager is no longer current";

  struct Indicator {
    QStringList shown;
    // The hook is a plain function pointer, so it has to be static and gets its object back
    // through the untyped first argument.
    static void Hook(void* self, const QString& text, int imageIndex) {
      static_cast<Indicator*>(self)->shown << QStringLiteral("%1/%2").arg(text).arg(imageIndex);
    }
  } indicator;
  TCommonClassManager::ShowProcessState("before", 1);  // nobody listens: nothing happens
  TCommonClassManager::SetProcessIndicator(&Indicator::Hook, &indicator);
  // The getter returns the data pointer given with the hook, not the function.
  EXPECT_EQ(TCommonClassManager::GetProcessIndicator(), &indicator);
  TCommonClassManager::ShowProcessState("Refreshing tables...", 7);
  TCommonClassManager::ShowProcessState("", -1);
  // The registration is static while the indicator is a local variable. Left in place, the hook
  // would point to a dead object in later tests.
  TCommonClassManager::SetProcessIndicator(nullptr, nullptr);
  TCommonClassManager::ShowProcessState("after", 2);
  // Four calls were made, but only the two between setting and removing the hook are recorded.
  // Text and image index are joined by a slash, so index 7 ends the first entry as "/7".
  EXPECT_EQ(indicator.shown, QStringList({"Refreshing tables.../7", "/-1"}));
}

TEST(CommandContext, TakesTheSelectionAndTheEditorMarkOfItsSource) {
  Model m;
  TVGCommandContext context;
  TTestView view;
  view.Selected = {m.a, m.b};
  context.SetSource(&view);
  EXPECT_FALSE(context.GetSourceSupportsCommands());
  ASSERT_EQ(context.GetObjects()->GetCount(), 2);
  EXPECT_EQ(context.GetObjects()->GetObject(1), m.b);

  TTestEditor editor;
  editor.Selected = {m.t2};
  TVGCommandContext::ResetContext(&context, &editor);
  EXPECT_TRUE(context.GetSourceSupportsCommands());
  // The count is 1 and not 3, so changing the source replaces the two fields taken from the view.
  ASSERT_EQ(context.GetObjects()->GetCount(), 1);
  EXPECT_EQ(context.GetObjects()->GetObject(0), m.t2);

  QObject plain;  // neither a selection nor an editor
  TVGCommandContext::ResetContext(&context, &plain);
  // The editor before it had set the mark and left one object. A source with neither interface
  // must therefore clear both, not just leave them alone.
  EXPECT_FALSE(context.GetSourceSupportsCommands());
  EXPECT_EQ(context.GetObjects()->GetCount(), 0);
  TVGCommandContext::ResetContext(nullptr, &view);  // no context: nothing to do
}

TEST(ObjectCommand, CanExecuteChecksCountParentsAndAcceptance) {
  Model m;
  TVGCommandContext context;
  struct Case {
    const char* what;
    std::vector<TVGObject*> objects;
    bool multiple;
    bool differentParents;
    const char* refused;
    bool expected;
  };
  // The fields a and b share the parent t1, so they pass even when different parents are not
  // allowed, while a and c do not. In the last row a and c would be accepted, but the refusal of b
  // alone rejects the whole selection.
  const std::vector<Case> cases = {
      {"empty context", {}, true, true, "", false},
      {"one field", {m.a}, false, false, "", true},
      {"two fields of one table", {m.a, m.b}, true, false, "", true},
      {"two fields of different tables", {m.a, m.c}, true, false, "", false},
      {"different parents allowed", {m.a, m.c}, true, true, "", true},
      {"several objects refused", {m.a, m.b}, false, true, "", false},
      {"one object not accepted", {m.a, m.b, m.c}, true, true, "b", false},
  };
  for (const Case& test : cases) {
    // A new command is needed for each case. A failed Bind keeps the context of an earlier
    // success, so with a shared command GetContext would not be null in the rejected cases.
    TTestCommand command;
    command.Multiple = test.multiple;
    command.DifferentParents = test.differentParents;
    command.Refused = test.refused;
    context.GetObjects()->Clear();
    for (TVGObject* object : test.objects) context.GetObjects()->Add(object);
    EXPECT_EQ(command.CanExecute(&context), test.expected) << test.what;
    EXPECT_EQ(command.Bind(&context), test.expected) << test.what;
    EXPECT_EQ(command.GetContext(), test.expected ? &context : nullptr) << test.what;
  }
  TTestCommand command;
  EXPECT_FALSE(command.Bind(nullptr));
  EXPECT_EQ(command.GetFirstObject(), nullptr);
}

TEST(ObjectCommand, ExecuteRunsOnTheBoundContextUnlessVetoed) {
  Model m;
  TTestCommand command;
  command.SetObjectName("cmd");
  EXPECT_FALSE(command.Execute()) << "an unbound command does nothing";
  EXPECT_TRUE(command.Visited.isEmpty());
  EXPECT_EQ(command.Options()->Defaults, 1) << "a new options object gets its defaults";

  TVGCommandContext context;
  ASSERT_TRUE(command.Bind(Select(context, {m.a, m.b})));
  EXPECT_EQ(command.GetFirstObject(), m.a);
  // A later Bind that fails keeps the context of the last successful one.
  TVGCommandContext empty;
  EXPECT_FALSE(command.Bind(&empty));
  EXPECT_EQ(command.GetContext(), &context);

  TTestClassManager manager;
  ScopedCurrentClassManager current(&manager);
  Veto veto;
  veto.Answer = false;
  manager.SetOnBeforeCommand(TBeforeCommandEvent::Bind<&Veto::Before>(&veto));
  // 9 differs from the default 3, so reading 3 after the vetoed run shows that Execute resets the
  // options before it asks the handler. Values a caller sets before Execute are overwritten.
  command.Options()->Level = 9;
  EXPECT_FALSE(command.Execute());
  EXPECT_TRUE(command.Visited.isEmpty()) << "a vetoed command never reaches DoExecute";
  EXPECT_EQ(veto.Asked, QStringList({"cmd"}));
  EXPECT_EQ(command.Options()->Level, 3) << "the options get their defaults before the veto";

  veto.Answer = true;
  EXPECT_TRUE(command.Execute());
  // The objects are visited in the order of the context, and the prefix is the data pointer passed
  // to ForEachObject.
  EXPECT_EQ(command.Visited, QStringList({"run:a", "run:b"}));

  // An empty event takes the handler away, while the manager itself stays current.
  manager.SetOnBeforeCommand({});
  command.Visited.clear();
  EXPECT_TRUE(command.Execute()) << "without a handler nothing stops the command";
  EXPECT_EQ(command.Visited.size(), 2);
}

TEST(ObjectCommand, ForEachObjectSurvivesObjectsFreedOnTheWayAndRefreshesTheListOnce) {
  Model m;
  TVGObject* d = Model::AddField(m.t1, "d");
  ChangeLog log;
  log.Watch(*m.t1->Fields);
  TVGCommandContext context;
  TDropCommand drop;
  ASSERT_TRUE(drop.Bind(Select(context, {m.a, m.b, d})));
  ASSERT_TRUE(drop.Execute());
  // Freeing an object also takes it out of the context's list during the loop. Walking that live
  // list by index would skip one: with a gone, b moves to index 0 and index 1 is already d.
  EXPECT_EQ(drop.Dropped, QStringList({"a", "b", "d"}));
  EXPECT_EQ(m.t1->Fields->GetCount(), 0);
  EXPECT_EQ(context.GetObjects()->GetCount(), 0);
  // The log must not be empty before its tail is taken, since size() - 2 would wrap around and
  // substr would throw.
  ASSERT_FALSE(log.log.empty());
  EXPECT_EQ(log.log.substr(log.log.size() - 2), "*;") << "one general change after the command: " << log.log;

  TTestCommand command;
  // This call and the one after Bind cover the two cases separately: no context, and a context but
  // no procedure.
  command.ForEachObject(nullptr, nullptr);  // unbound and without a procedure: nothing
  ASSERT_TRUE(command.Bind(Select(context, {m.c})));
  command.ForEachObject(nullptr, nullptr);
}

TEST(CommandRegistry, DefaultGroupAndApplicableCommandsInRegistrationOrder) {
  struct TTestRegistry : TVGCommandRegistry {
    VG_CLASS(TTestRegistry, TVGCommandRegistry)
   public:
    using TVGCommandRegistry::TVGCommandRegistry;
    void RegisterCommands() override {
      // The three commands differ in what they turn down: "single" takes one object at a time,
      // "multi" refuses the object named "c", and "any" accepts both kinds of selection used
      // below.
      for (const char* name : {"single", "any", "multi"}) {
        auto* command = new TTestCommand;
        command->SetObjectName(name);
        command->Multiple = QString(name) != "single";
        command->Refused = QString(name) == "multi" ? "c" : "";
        // The registry's list owns the command from here on, so nothing else may delete it while
        // the registry still lists it.
        GetCommands()->Add(command);
      }
    }
  };

  EXPECT_EQ(CreateCommandRegistry(QString())->GetDefaultGroup()->GetCaption(), "General");
  std::unique_ptr<TVGCommandRegistry> named = CreateCommandRegistry("Tools");
  EXPECT_EQ(named->GetDefaultGroupCaption(), "Tools");
  EXPECT_EQ(named->GetDefaultGroup()->GetCaption(), "Tools");
  EXPECT_FALSE(named->GetDefaultGroup()->GetShowAsSubmenu());
  EXPECT_EQ(named->GetDefaultGroup()->GetOrder(), 0);
  EXPECT_EQ(named->GetCommands()->GetCount(), 0);

  const TVGCommandRegistryClass registryClass = CommandRegistryClassOf<TTestRegistry>();
  std::unique_ptr<TVGCommandRegistry> registry(registryClass.Create(QString()));
  ASSERT_EQ(registry->GetCommands()->GetCount(), 3) << "the virtual constructor registers the commands";
  // Registration has already run inside Create. A second run would bring the count to 6, so the
  // repeated call must leave the commands alone.
  registry->AfterConstruction();
  EXPECT_EQ(registry->GetCommands()->GetCount(), 3) << "once";

  Model m;
  TVGCommandContext context;
  // The list is created as non-owning because it only borrows commands that belong to the
  // registry.
  TVGCommandList applicable(false);
  auto names = [&applicable] {
    QStringList result;
    for (int i = 0; i < applicable.GetCount(); ++i) result << applicable.GetCommand(i)->GetName();
    return result;
  };
  registry->GetApplicableCommands(Select(context, {m.a}), &applicable);
  EXPECT_EQ(names(), QStringList({"single", "any", "multi"}));
  // Two objects rule out "single", and c rules out "multi", which leaves "any". The result also
  // shows that the call replaces the earlier contents of the list.
  registry->GetApplicableCommands(Select(context, {m.a, m.c}), &applicable);
  EXPECT_EQ(names(), QStringList({"any"}));
  // The commands come back already bound to the context they were tested with, so a caller can
  // execute them without another Bind.
  EXPECT_EQ(applicable.GetCommand(0)->GetContext(), &context);
  // Without a context the list is still emptied, so no commands from the previous selection remain
  // in it.
  registry->GetApplicableCommands(nullptr, &applicable);
  EXPECT_EQ(applicable.GetCount(), 0);
  registry->GetApplicableCommands(&context, nullptr);

  TVGCommandList owning(true);
  EXPECT_THROW(registry->GetApplicableCommands(&context, &owning), EAssertionFailed)
      << "an owning list would free the registry's commands";

  // A command freed elsewhere leaves a list that does not own it.
  registry->GetApplicableCommands(Select(context, {m.a}), &applicable);
  // Destroying the registry frees its commands while the list still holds three of them. They must
  // drop out of it, or it would be left with dangling pointers.
  registry.reset();
  EXPECT_EQ(applicable.GetCount(), 0);
}
