/*
 * Turns a selection of objects into commands that can run on it. A registry, once
 * AfterConstruction has made its groups and commands, offers a context to each command through
 * Bind; a command that accepts remembers the context without owning it, so the context must live
 * until the command has run. Execute then resets the options, lets the current class manager
 * object and calls DoExecute if the answer is still true. ForEachObject walks the live list of the
 * context, which may shrink while a command frees objects.
 */
#include "VGCommands.h"

#include "SelectedObjectsSource.h"
#include "uLocalizer.h"

// ---------------------------------------------------------------------------------------------------
// TVGCommandContext

TVGCommandContext::TVGCommandContext() = default;

TVGCommandContext::~TVGCommandContext() = default;

void TVGCommandContext::SetSource(QObject* source) {
  FSourceSupportsCommands = dynamic_cast<IObjectEditorMarker*>(source) != nullptr;
  // The selection is added to what FObjects holds; ResetContext clears it first so that an earlier
  // selection does not mix in.
  if (auto* selection = dynamic_cast<ISelectedObjectsSource*>(source))
    selection->GetSelectedObjects(&FObjects);
}

void TVGCommandContext::ResetContext(TVGCommandContext* context, QObject* source) {
  if (!context) return;
  context->FObjects.Clear();
  if (source) context->SetSource(source);
}

// ---------------------------------------------------------------------------------------------------
// TVGCustomCommand

TVGCustomCommand::TVGCustomCommand(TVGObject* parent) : TVGObject(parent) {}

TVGCustomCommand::~TVGCustomCommand() = default;

TVGObjectClass TVGCustomCommand::GetOptionsClass() {
  return TVGCommandOptions::ClassRef();
}

bool TVGCustomCommand::CanExecute(TVGCommandContext*) {
  return true;
}

void TVGCustomCommand::AppendText(QString& text, const QString& part1, const QString& part2) {
  text += part1 + part2;
}

void TVGCustomCommand::ForEachObject(const TVGCommandObjectProc& proc, void* data) {
  if (!proc || !FContext) return;
  TVGLinkList* objects = FContext->GetObjects();
  for (int i = 0; i < objects->GetCount();) {
    TVGObject* object = objects->GetObject(i);
    proc(data, object);
    // A freed object has left the list: the next one now stands at the same place.
    if (i < objects->GetCount() && objects->GetObject(i) == object) ++i;
  }
}

bool TVGCustomCommand::Bind(TVGCommandContext* context) {
  if (!context || !CanExecute(context)) return false;
  // Reached only after acceptance, so a refused Bind leaves the earlier context in place.
  FContext = context;
  return true;
}

bool TVGCustomCommand::Prepare() {
  if (!FContext) return false;
  // Defaults come before the event: a handler's changes to the options last into DoExecute, while
  // settings made before Execute are overwritten by whatever SetDefaults covers.
  GetOptions()->SetDefaults();
  bool result = true;
  // Without a current manager or a handler the answer stays true. The event is copied, so the
  // handler may replace the manager's event while it runs.
  if (TCommonClassManager* manager = GetCurrentClassManager())
    if (const TBeforeCommandEvent event = manager->GetOnBeforeCommand()) event(this, result);
  return result;
}

bool TVGCustomCommand::Execute() {
  const bool prepared = Prepare();
  if (prepared) DoExecute();
  return prepared;
}

TVGCommandOptions* TVGCustomCommand::GetOptions() {
  if (!FOptions) {
    // Held by a temporary owner until its class has been checked, then handed to FOptions.
    TOwned<TVGObject> options(GetOptionsClass()->Create(this));
    auto* typed = dynamic_cast<TVGCommandOptions*>(options.get());
    VG_ASSERT(typed != nullptr, "VGCommands: the options class is no TVGCommandOptions");
    options.release();
    FOptions.reset(typed);
    // The options' own defaults: a constructor cannot reach a descendant's SetDefaults.
    typed->SetDefaults();
  }
  return FOptions.get();
}

// ---------------------------------------------------------------------------------------------------
// TVGObjectCommand

bool TVGObjectCommand::CanExecute(TVGCommandContext* context) {
  if (!TVGCustomCommand::CanExecute(context)) return false;
  TVGLinkList* objects = context->GetObjects();
  const int count = objects->GetCount();
  if (count == 0 || (count > 1 && !AllowsMultipleObjects())) return false;
  TVGObject* first = objects->GetObject(0);
  // The first object's parent is the yardstick: objects with the parents P, P and Q fail at the
  // third one unless AllowsDifferentParents agrees.
  TVGObject* parent = first ? first->GetParent() : nullptr;
  for (int i = 0; i < count; ++i) {
    TVGObject* object = objects->GetObject(i);
    if (!object || !AcceptsObject(object)) return false;
    if (!AllowsDifferentParents() && object->GetParent() != parent) return false;
  }
  return true;
}

void TVGObjectCommand::ForEachObject(const TVGCommandObjectProc& proc, void* data) {
  // The list is taken before the walk: the command may free the first object (a drop), and the
  // link follows the list should it go too.
  TVGObject* first = GetFirstObject();
  TVGObjectLink ownerList(first ? first->GetOwnerList() : nullptr);
  TVGCustomCommand::ForEachObject(proc, data);
  // The link is null when there was no owner list or the walk has freed it; then there is nobody
  // to tell.
  if (auto* list = static_cast<TVGObjectList*>(ownerList.GetObject())) list->Changed();
}

TVGObject* TVGObjectCommand::GetFirstObject() {
  TVGCommandContext* context = GetContext();
  if (!context || context->GetObjects()->GetCount() == 0) return nullptr;
  return context->GetObjects()->GetObject(0);
}

// ---------------------------------------------------------------------------------------------------
// TVGCommandList

TVGCommandList::TVGCommandList(bool ownsCommands) : FCommands(ownsCommands) {}

TVGCommandList::~TVGCommandList() = default;

void TVGCommandList::Add(TVGCustomCommand* command) {
  FCommands.Add(command);
}

void TVGCommandList::Clear() {
  FCommands.Clear();
}

TVGCustomCommand* TVGCommandList::GetCommand(int index) {
  return static_cast<TVGCustomCommand*>(FCommands.GetItem(index));
}

// ---------------------------------------------------------------------------------------------------
// TVGCommandRegistry

TVGCommandRegistry::TVGCommandRegistry(const QString& caption)
    : FDefaultGroupCaption(caption.isEmpty()
                               ? LocalizeText(QStringLiteral("langGeneral"), QStringLiteral("General"))
                               : caption) {}

TVGCommandRegistry::~TVGCommandRegistry() {
  // Commands go first because they keep bare pointers to the groups.
  FCommands.Clear();
  TVGCommandRegistry::DestroyGroups();
}

void TVGCommandRegistry::AfterConstruction() {
  if (FConstructed) return;
  // Set before the virtual calls, so that a nested call does not create or register twice.
  FConstructed = true;
  // Groups must exist before RegisterCommands can assign them to its commands.
  CreateGroups();
  RegisterCommands();
}

void TVGCommandRegistry::DestroyGroups() {
  FDefaultGroup.reset();
}

void TVGCommandRegistry::CreateGroups() {
  FDefaultGroup = std::make_unique<TVGCommandGroup>(FDefaultGroupCaption, false, 0);
}

void TVGCommandRegistry::GetApplicableCommands(TVGCommandContext* context, TVGCommandList* list) {
  if (!list) return;
  // An owning list would free the registry's commands at its next Clear.
  VG_ASSERT(!list->OwnsCommands(), "VGCommands: the list of applicable commands must not own them");
  list->Clear();
  for (int i = 0; i < FCommands.GetCount(); ++i) {
    TVGCustomCommand* command = FCommands.GetCommand(i);
    // Bind has a lasting effect: a listed command is now bound to this context and can be executed
    // directly.
    if (command->Bind(context)) list->Add(command);
  }
}
