// The framework object, its class-level operations, display properties, class and link lists.
// The object list and its companions are in VGObjectLists.cpp.

#include "VGObjects.h"

#include "StringProcs.h"
#include "VGQStrings.h"
#include "uLocalizer.h"

#include <algorithm>
#include <utility>

// Implements the base object of the model tree, with its names, parents, owner list, captions,
// paths and child lists, plus class lists and links that follow an object's lifetime. Type names,
// captions and images are answered by the object's class through ClassMethods; an instance only
// adds its quoted name. Renames go through SetObjectName, which brings the name indexes up to date
// before it notifies listeners. Parents, child lists and link targets are plain pointers that are
// not owned here, so holders of child lists and linked objects register destroy listeners and let
// go when BeforeDestruction runs. Searches go down through FChildLists, and questions about
// ancestors go up through GetParent.
void RaiseAbstractClassCreate(const TClass* info) {
  throw EOperationNotSupported(QStringLiteral("Cannot create an instance of the abstract class %1")
                                   .arg(info ? info->ClassName() : QStringLiteral("nil")));
}

// Works in a single pass over the template, so a "%" inside the argument is never read as a
// placeholder. With "%s: 50%% of %s" and "Table" the result is "Table: 50% of %s": the first "%s"
// is used up, "%%" shrinks, and the second "%s" is copied as it stands.
QString FormatCaption(const QString& templ, const QString& argument) {
  QString result;
  result.reserve(templ.size() + argument.size());
  bool argumentUsed = false;
  for (qsizetype i = 0; i < templ.size(); ++i) {
    const QChar c = templ[i];
    // A "%" in the last position has no partner to look at and is copied as an ordinary character.
    if (c == u'%' && i + 1 < templ.size()) {
      const QChar next = templ[i + 1];
      if (next == u'%') {
        result += u'%';
        ++i;
        continue;
      }
      if (next == u's' && !argumentUsed) {
        result += argument;
        argumentUsed = true;
        ++i;
        continue;
      }
    }
    result += c;
  }
  return result;
}

// ---------------------------------------------------------------------------------------------------
// Display properties

int TVGDisplayPropertiesMeta::GetImageIndex(int kind) const {
  return kind == ikObject ? iiGenericObject : -1;
}

int TVGObjectListDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  if (kind == ikObject) return iiGenericObjectList;
  if (kind == ikListItem) return iiGenericObject;
  return -1;
}

// ---------------------------------------------------------------------------------------------------
// Class-level operations

namespace {

struct TCaptionTemplate {
  int Kind;
  const char* Key;
  const char* Template;
  // The template names the object too: only its first "%s" takes the type name here; the
  // second is left for the object's name.
  bool NamesObject;
};

// A kind without a row here gets an empty caption from GetClassActionCaption. A row with
// NamesObject set keeps its second "%s" after the type name is filled in, so its kind must also be
// listed in KindNamesObject, or an instance would show the raw "%s".
constexpr TCaptionTemplate kObjectCaptions[] = {
    {akInsert, "langInsertObject", "Insert %s", false},
    {akEdit, "langEditObject", "Edit %s %s", true},
    {akEditBlank, "langEditObjectBlank", "Edit %s", false},
    {akDrop, "langDropObject", "Drop %s %s", true},
    {akDropBlank, "langDropObjectBlank", "Drop %s", false},
    {akRename, "langRenameObject", "Rename %s %s", true},
    {akRenameBlank, "langRenameObjectBlank", "Rename %s", false},
    {akProperties, "langObjectProps", "%s Properties...", false},
    {akEmpty, "langEmptyObject", "Empty %s %s", true},
    {akEmptyBlank, "langEmptyObjectBlank", "Empty %s", false},
    {akDuplicate, "langDuplicateObject", "Duplicate %s %s...", true},
    {akDuplicateBlank, "langDuplicateObjectBlank", "Duplicate %s...", false},
    {akDescribe, "langDescribeObject", "Describe %s %s...", true},
    {akDescribeBlank, "langDescribeObjectBlank", "Describe %s...", false},
    {akEnable, "langEnableObject", "Enable %s %s", true},
    {akEnableBlank, "langEnableObjectBlank", "Enable %s", false},
    {akConfirmDrop, "langDoYouWantDropObject", "Do you really want to drop %s %s?", true},
    {akConfirmEmpty, "langDoYouWantEmptyObject", "Do you really want to empty %s %s?", true},
};

// The kinds whose caption an instance completes with its quoted name.
bool KindNamesObject(int kind) {
  switch (kind) {
    case akEdit:
    case akDrop:
    case akRename:
    case akEmpty:
    case akDuplicate:
    case akDescribe:
    case akEnable:
    case akConfirmDrop:
    case akConfirmEmpty:
    // kObjectCaptions has no row for 24, so this case matters only where a class supplies its own
    // caption for that kind.
    case 24:
      return true;
    default:
      return false;
  }
}

}  // namespace

TVGObjectKeeperClass TVGObjectMeta::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TVGObjectKeeper>();
}

bool TVGObjectMeta::UseAddNewCaption() const {
  const TVGDisplayPropertiesClass properties = GetDisplayPropertiesClass();
  return properties && properties->UseAddNewCaption();
}

TVGObjectClass TVGObjectMeta::GetUnionClass() const {
  return TVGUnion::ClassRef();
}

QString TVGObjectMeta::Localize(const QString&, const QString& defaultText) const {
  return defaultText;
}

// Without a name from the display properties, a class such as TVGUnion is called "VGUnion"; a
// class name that does not start with "T" is used whole.
QString TVGObjectMeta::GetTypeName() const {
  const TVGDisplayPropertiesClass properties = GetDisplayPropertiesClass();
  if (properties) {
    const QString name = properties->GetTypeName();
    if (!name.isEmpty()) return name;
  }
  const QString className = Info()->ClassName();
  return className.startsWith(u'T') ? className.mid(1) : className;
}

// Falls back step by step: the localized name of the display properties, then whatever GetTypeName
// finds, so an untranslated kind still has a readable name.
QString TVGObjectMeta::GetLocalizedTypeName() const {
  const TVGDisplayPropertiesClass properties = GetDisplayPropertiesClass();
  if (properties) {
    const QString name = properties->GetLocalizedTypeName();
    if (!name.isEmpty()) return name;
  }
  return GetTypeName();
}

int TVGObjectMeta::GetClassImageIndex(int kind) const {
  const TVGDisplayPropertiesClass properties = GetDisplayPropertiesClass();
  return properties ? properties->GetImageIndex(kind) : -1;
}

TVGDisplayPropertiesClass TVGObjectMeta::GetDisplayPropertiesClass() const {
  return TVGDisplayProperties::ClassRef();
}

// Captions are built without an instance. Kinds that name an object therefore come back with one
// "%s" still open: a type name "Table" turns "Drop %s %s" into "Drop Table %s", and
// GetActionCaption fills in the rest.
QString TVGObjectMeta::GetClassActionCaption(int kind) const {
  const QString typeName = GetLocalizedTypeName();
  switch (kind) {
    case akLocalizedTypeName:
      return typeName;
    case akTypeName:
      return GetTypeName();
    case akCreateNew:
      return UseAddNewCaption()
                 ? FormatCaption(Localize("langAddNewObject", "Add New %s..."), typeName)
                 : FormatCaption(Localize("langCreateNewObject", "Create New %s..."), typeName);
    default:
      break;
  }
  for (const TCaptionTemplate& caption : kObjectCaptions) {
    if (caption.Kind != kind) continue;
    QString text = Localize(QString::fromLatin1(caption.Key), QString::fromLatin1(caption.Template));
    if (!caption.NamesObject) return FormatCaption(text, typeName);
    // FormatCaption is not used here because it would already turn "%%" into "%"; GetActionCaption
    // runs it over this text later, and reading the escapes twice would spoil them.
    ReplaceFirstOccurrence(text, QStringLiteral("%s"), typeName);
    return text;
  }
  return QString();
}

// ---------------------------------------------------------------------------------------------------
// TVGObject

TVGObject::TVGObject(TVGObject* parent) : FDestroyListeners(this), FParent(parent), FChangeNotifier(this) {}

// Cuts every tie to objects that may outlive this one: the owner list, foreign name indexes and
// child lists. Each of them would otherwise keep a pointer to freed memory.
TVGObject::~TVGObject() {
  // A plain delete skipped BeforeDestruction: announce the destruction while the object's own
  // fields are still there.
  if (!FDestroying) TVGObject::BeforeDestruction();
  if (TVGObjectList* owner = FOwnerList) {
    // Cleared before Extract, so that anything asking this object for its owner during the
    // extraction already finds none.
    FOwnerList = nullptr;
    owner->Extract(this);
  }
  // Lists that hold the object without owning it drop it from their indexes.
  const std::vector<TVGObjectList*> indexes = std::exchange(FNameIndexes, {});
  // The loop walks a local copy and the member is already empty, so UnindexName may change
  // FNameIndexes without disturbing the iteration.
  for (TVGObjectList* list : indexes) list->UnindexName(this);
  FUnions.reset();
  // Child lists are not owned and can live on; a listener left behind would call
  // ChildListDestroyed on a dead object. Lists destroyed earlier have already removed themselves
  // from FChildLists.
  for (TVGObjectList* list : FChildLists) list->RemoveDestroyListener(this);
  FChildLists.clear();
  FDisplayProperties.reset();
}

// Runs its work once. The flag is set before the listeners are called, so a listener that leads
// back here returns at once, and the destructor does not announce the same end again.
void TVGObject::BeforeDestruction() {
  if (FDestroying) return;
  FDestroying = true;
  FDestroyListeners.Notify();
  TCoreObject::BeforeDestruction();
}

void TVGObject::SaveToKeeper(TVGObjectKeeper* keeper) {
  VG_ASSERT(keeper != nullptr, "VGObjects: keeper is not assigned");
  keeper->SetName(FName);
}

// Restoring goes through SetObjectName, so a differing name updates the indexes and notifies
// listeners, while an equal one does nothing.
void TVGObject::LoadFromKeeper(TVGObjectKeeper* keeper) {
  VG_ASSERT(keeper != nullptr, "VGObjects: keeper is not assigned");
  SetObjectName(keeper->GetName());
}

// SaveToKeeper is virtual, so the keeper class named by the object's class must be the one its
// SaveToKeeper override expects to fill.
std::unique_ptr<TVGObjectKeeper> TVGObject::CreateKeeper() {
  std::unique_ptr<TVGObjectKeeper> keeper(ClassMethods()->GetKeeperClass().Create(nullptr));
  SaveToKeeper(keeper.get());
  return keeper;
}

void TVGObject::RestoreFromKeeper(TVGObjectKeeper* keeper) {
  if (keeper) LoadFromKeeper(keeper);
}

void TVGObject::SetObjectName(const QString& value) {
  // The test looks at the requested name, before NameChanging can adjust it. An override that
  // turns the new name back into the present one still goes through all the later steps and
  // notifications.
  if (IsSameName(value)) return;
  QString newName = value;
  NameChanging(newName);
  BeforeNameChange();
  const QString oldName = std::exchange(FName, newName);
  // Every index holding the object follows before anyone hears of the rename, so a listener
  // looking the object up finds it by its new name.
  const std::vector<TVGObjectList*> indexes = FNameIndexes;
  // RekeyName receives the old name because the index entry is still filed under it, while FName
  // already holds the new one. The loop uses a copy, so re-keying may change FNameIndexes.
  for (TVGObjectList* list : indexes) list->RekeyName(this, oldName);
  DoNameChanged();
  AfterNameChange();
}

void TVGObject::NameChanging(QString&) {}

void TVGObject::GetNameChoices(TWideStrings*) {}

// In a list that ignores case, renaming "Orders" to "ORDERS" through SetObjectName does nothing;
// here it takes effect, because FExactNameCheck makes IsSameName compare exactly.
void TVGObject::SetObjectNameAsSpelled(const QString& value) {
  // Through SetObjectName, so the overrides that adjust a name still see this one.
  const bool previous = std::exchange(FExactNameCheck, true);
  try {
    SetObjectName(value);
  } catch (...) {
    // The earlier value is put back rather than false, so nested calls work, and a rename that
    // raises does not leave later renames in exact mode.
    FExactNameCheck = previous;
    throw;
  }
  FExactNameCheck = previous;
}

bool TVGObject::IsSameName(const QString& value) {
  if (FExactNameCheck) return FName == value;
  return FOwnerList ? FOwnerList->CompareNames(FName, value) == 0 : FName == value;
}

bool TVGObject::HasNameText(const QString& text) const {
  return FName.compare(text, Qt::CaseInsensitive) == 0;
}

void TVGObject::DoNameChanged() {
  // The object's own hook runs before outside listeners, so they see whatever state a descendant
  // updates in NameChanged.
  NameChanged();
  FChangeNotifier.Notify();
}

QString TVGObject::TypeNameForNames() {
  // Uses the unlocalized type name, so generated names do not depend on the language of the
  // interface. "Foreign Key" becomes "Foreign_Key".
  return ClassMethods()->GetClassActionCaption(akTypeName).replace(u' ', u'_');
}

void TVGObject::AssignDefaultName() {
  if (HasNameChoices()) {
    TWideStringList choices;
    GetNameChoices(&choices);
    if (choices.GetCount() > 0) {
      // A name choice is taken as it is and is not made unique; only the generated name below is
      // checked against the owner list.
      SetObjectName(choices.Get(0));
      return;
    }
  }
  const QString base = TypeNameForNames();
  SetObjectName(FOwnerList ? FOwnerList->GenerateUniqueName(base, 1, false) : base);
}

// When no list is found to check against, the object keeps the default name it was given first.
void TVGObject::EnsureUniqueName(bool inGrandparent) {
  const QString remembered = FName;
  // Moves the object off its present name first. Otherwise the uniqueness check would find the
  // object itself under the remembered name and treat that name as taken.
  AssignDefaultName();
  TVGObject* parent = GetParent();
  if (inGrandparent && parent && parent->GetParent()) {
    if (TVGObjectList* list = parent->GetParent()->FindChildListByItemClass(GetObjectClass(), true))
      SetObjectName(list->GenerateUniqueName(remembered, -1, true));
  } else if (FOwnerList) {
    // The start of -1 asks for the remembered name without a number first, so an object whose name
    // is free gets exactly that name back.
    SetObjectName(FOwnerList->GenerateUniqueName(remembered, -1, false));
  }
}

void TVGObject::FillNameChoices(TWideStrings* strings) {
  // Without choices the caller's strings keep their old content; they are cleared only when new
  // ones are about to be filled in.
  if (!strings || !HasNameChoices()) return;
  strings->Clear();
  GetNameChoices(strings);
}

// With FParentFromList set, the owner list's parent wins over the stored one. FParent still
// answers while the object is in no list.
TVGObject* TVGObject::GetParent() {
  if (FParentFromList && FOwnerList) return FOwnerList->GetParent();
  return FParent;
}

// Compares and changes only the stored parent. While the parent comes from the owner list,
// GetParent goes on answering with the list's parent, whatever is set here.
void TVGObject::SetParent(TVGObject* value) {
  if (value == FParent) return;
  ParentChanging(value);
  FParent = value;
  ParentChanged();
}

void TVGObject::ParentChanging(TVGObject*) {}

// Changes the back pointer only; it does not put the object into the new list's store. Leaving the
// old list comes first, so that list does not keep an item that points elsewhere.
void TVGObject::SetOwnerList(TVGObjectList* list) {
  if (list == FOwnerList) return;
  if (FOwnerList) FOwnerList->Extract(this);
  FOwnerList = list;
}

void TVGObject::SetParentFromList(bool flag) {
  FParentFromList = flag;
  // From here on GetParent answers with FParent, so an object without a stored parent takes over
  // the list's parent instead of suddenly having none.
  if (!flag && FOwnerList && !FParent) FParent = FOwnerList->GetParent();
}

bool TVGObject::ParentInheritsFrom(const TClass* cls) {
  TVGObject* parent = GetParent();
  return parent && parent->InheritsFrom(cls);
}

bool TVGObject::OwnerListInheritsFrom(const TClass* cls) {
  TVGObjectList* owner = GetOwnerList();
  return owner && owner->InheritsFrom(cls);
}

// An object is not its own descendant, unlike FindSelfOrAncestor, which starts with the object
// itself.
bool TVGObject::IsDescendantOf(TVGObject* object) {
  TVGObject* parent = GetParent();
  if (!parent || !object) return false;
  return parent == object || parent->IsDescendantOf(object);
}

TVGObject* TVGObject::FindSelfOrAncestor(const TClass* cls) {
  for (TVGObject* object = this; object; object = object->GetParent())
    if (object->InheritsFrom(cls)) return object;
  return nullptr;
}

TVGObject* TVGObject::GetContainer() {
  return GetOwnerList();
}

int TVGObject::GetIndexInOwnerList() {
  return FOwnerList ? FOwnerList->IndexOf(this) : -1;
}

void TVGObject::MoveToIndex(int index) {
  if (!FOwnerList) return;
  const int current = FOwnerList->IndexOf(this);
  // Skips Move when the object is already in place or the list does not find it, which IndexOf
  // reports as -1.
  if (current >= 0 && current != index) FOwnerList->Move(current, index);
}

void TVGObject::MoveUp() {
  if (!FOwnerList) return;
  const int current = FOwnerList->IndexOf(this);
  FOwnerList->Move(current, current - 1);
}

void TVGObject::MoveDown() {
  if (!FOwnerList) return;
  const int current = FOwnerList->IndexOf(this);
  FOwnerList->Move(current, current + 1);
}

// An update bracket on an ancestor counts for everything below it. It reads FUpdateCount only;
// TVGObjectList's own BeginUpdate counts in FListUpdateCount, which IsListUpdating reports.
bool TVGObject::IsUpdating() {
  if (FUpdateCount > 0) return true;
  TVGObject* parent = GetParent();
  return parent && parent->IsUpdating();
}

bool TVGObject::CheckRecommendations(QString&) {
  return true;
}

TVGDisplayProperties* TVGObject::GetDisplayProperties() {
  // Made on first use: the class's own display-properties class is known only once the object
  // is complete.
  if (!FDisplayPropertiesMade) {
    // Kept apart from the pointer so that a class without display properties is asked only once.
    // It is set before Create, so a request made during construction gets null instead of starting
    // a second instance.
    FDisplayPropertiesMade = true;
    if (const TVGDisplayPropertiesClass cls = ClassMethods()->GetDisplayPropertiesClass())
      FDisplayProperties.reset(cls->Create(this));
  }
  return FDisplayProperties.get();
}

QString TVGObject::GetPropertyText(const QString& propertyName, bool forDisplay) {
  if (propertyName.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0)
    return forDisplay ? GetDisplayName(0) : FName;
  return QString();
}

void TVGObject::GetInfoText(QString& text) {
  AppendInfoLine(text, LocalizeText(QStringLiteral("langName"), QStringLiteral("Name")),
                 GetFullName(1, false));
  AppendInfoLine(text, LocalizeText(QStringLiteral("langType"), QStringLiteral("Type")),
                 GetActionCaption(akLocalizedTypeName));
}

QString TVGObject::GetFullName(int mode, bool includeParents) {
  TVGObject* parent = GetParent();
  // The parent is asked with includeParents off, so only mode 1 climbs the whole chain. For C
  // under B under A, all using this method, mode 1 gives A, B and C, mode 0 with parents gives B
  // and C, and mode 0 without gives C.
  if (parent && (includeParents || mode == 1)) return QualifyName(parent->GetFullName(mode, false), FName);
  return FName;
}

QString TVGObject::GetFullCaption(int mode, bool includeParents) {
  return GetFullName(mode, includeParents);
}

QString TVGObject::GetActionCaption(int kind) {
  const QString caption = ClassMethods()->GetClassActionCaption(kind);
  // The object's name goes in last, so a "%" in it is not read as a placeholder. A caption that no
  // longer has a "%s" is returned as it is.
  if (KindNamesObject(kind) && caption.contains(QLatin1String("%s")))
    return FormatCaption(caption, QuoteSQLString(FName));
  return caption;
}

int TVGObject::GetImageIndex() {
  return ClassMethods()->GetClassImageIndex(ikObject);
}

int TVGObject::GetOwnerListImageIndex() {
  TVGObjectList* owner = GetOwnerList();
  return owner ? owner->ClassMethods()->GetClassImageIndex(ikObject) : -1;
}

int TVGObject::ClassImageIndexOf(TVGObjectClass cls, int kind) {
  return cls ? cls->GetClassImageIndex(kind) : -1;
}

ITreeNode* TVGObject::GetChildNode(int index) {
  return GetChildList(index);
}

void TVGObject::Assign(TObject* source) {
  auto* object = dynamic_cast<TVGObject*>(source);
  // A null source fails the cast as well. RaiseAssignError has to raise, since the lines below use
  // the cast pointer.
  if (!object) RaiseAssignError(source, this);
  SetObjectName(object->GetName());
  // Only fills a missing parent. Clone relies on this: the parent it passes to the new object is
  // not replaced by the parent of the source.
  if (!GetParent()) SetParent(object->GetParent());
  SetVisible(object->IsVisible());
}

TVGObject* TVGObject::Clone(TVGObject* parent) {
  // Held as owned until Assign has succeeded, so a failing copy frees the half-filled clone. The
  // caller then takes over the released object.
  TOwned<TVGObject> clone(ClassMethods()->Create(parent));
  clone->Assign(this);
  return clone.release();
}

// One acceptable class is enough. The answer rests on the classes of the link list, which stay
// there even after its objects are gone.
bool TVGObject::CanAcceptAnyOf(TVGLinkList* linkList) {
  if (!linkList) return false;
  const TVGClassList& classes = linkList->GetClasses();
  for (int i = 0; i < classes.GetCount(); ++i) {
    TVGObjectList* list = FindChildListByItemClass(classes.GetClass(i), false);
    if (list && list->CanAcceptItems()) return true;
  }
  return false;
}

// Dropping an object onto one of exactly the same class means placing it beside that one, so the
// request goes up to the parent. Other objects go to the first child list that can hold their
// class. Null is returned without touching the object when there is no parent or fitting list.
TVGObject* TVGObject::PlaceObject(TVGObject* object, bool rename, int index) {
  if (!object) return nullptr;
  if (object->GetObjectClass() == GetObjectClass()) {
    TVGObject* parent = GetParent();
    return parent ? parent->PlaceObject(object, rename, index) : nullptr;
  }
  for (TVGObjectList* list : FChildLists) {
    const TVGObjectClass itemClass = list->GetItemClass();
    // The object's class must be the list's item class or a descendant of it.
    // FindChildListByItemClass tests the opposite direction, so it cannot stand in here.
    if (itemClass && object->GetObjectClass().InheritsFrom(itemClass))
      return list->PlaceObject(object, rename, index);
  }
  return nullptr;
}

// Mirrors PlaceObject by class name: the object's own class is a question for the parent, another
// class is a question for the child lists.
bool TVGObject::CanPaste(const QString& className) {
  if (className != ClassName()) {
    for (TVGObjectList* list : FChildLists)
      if (list->CanPaste(className)) return true;
    return false;
  }
  TVGObject* parent = GetParent();
  return parent && parent->CanPaste(className);
}

// Builds the path from the top down: each level is class and name joined by cPathNameSeparator,
// and levels are joined by cPathLevelSeparator. The selection and visibility conditions apply to
// this object alone; the parents are asked without them, so a hidden parent does not cut the path.
QString TVGObject::GetObjectPath(bool onlySelected, bool onlyVisible) {
  if ((onlySelected && !FSelected) || (onlyVisible && !IsVisible())) return QString();
  const QString level = GetPathClassName() + cPathNameSeparator + GetPathName();
  TVGObject* parent = GetParent();
  if (!parent) return level;
  const QString parentPath = parent->GetObjectPath(false, false);
  return parentPath.isEmpty() ? level : parentPath + cPathLevelSeparator + level;
}

// Writing 6, 7 and 13 for the separator characters, "A 6 x 7 B 6 y 13 ..." gives class part "A",
// name part "x" and rest "B 6 y". Everything from the 13 on is dropped.
TVGPathLevel SplitObjectPath(const QString& path) {
  // When there is no path separator, indexOf gives -1, and QString::left with a negative length
  // returns the whole string.
  const QString line = path.left(path.indexOf(cPathSeparator));
  const qsizetype levelEnd = line.indexOf(cPathLevelSeparator);
  const QString level = levelEnd < 0 ? line : line.left(levelEnd);
  TVGPathLevel result;
  if (levelEnd >= 0) result.Rest = line.mid(levelEnd + 1);
  const qsizetype nameStart = level.indexOf(cPathNameSeparator);
  if (nameStart >= 0) {
    result.ClassPart = level.left(nameStart);
    result.NamePart = level.mid(nameStart + 1);
  }
  return result;
}

TVGObject* TVGObject::FindByPath(const QString& path) {
  const TVGPathLevel level = SplitObjectPath(path);
  // A level may name an object without a name (the local server of a file database has none).
  if (level.ClassPart.isEmpty()) return nullptr;
  for (TVGObjectList* list : FChildLists) {
    const TVGObjectClass itemClass = list->GetItemClass();
    // The class name must match exactly; a list of a descendant class does not count. The first
    // matching list decides, even when it finds nothing.
    if (itemClass && itemClass.ClassName() == level.ClassPart) return list->FindPathLevel(level);
  }
  return nullptr;
}

TVGObjectList* TVGObject::GetChildList(int index) const {
  return index >= 0 && index < GetChildListCount() ? FChildLists[index] : nullptr;
}

void TVGObject::AddChildList(TVGObjectList* list) {
  InsertChildList(GetChildListCount(), list);
}

// A null list or a position out of range is ignored rather than raised, while a position equal to
// the count appends.
void TVGObject::InsertChildList(int index, TVGObjectList* list) {
  if (!list || index < 0 || index > GetChildListCount()) return;
  FChildLists.insert(FChildLists.begin() + index, list);
  // The same list may be inserted twice. The listener list keeps one record per listener, so there
  // is still a single registration for this object.
  list->AddDestroyListener(this, TNotifyEvent::Bind<&TVGObject::ChildListDestroyed>(this));
}

void TVGObject::RemoveChildList(TVGObjectList* list) {
  RemoveChildListAt(IndexOfChildList(list));
}

void TVGObject::RemoveChildListAt(int index) {
  TVGObjectList* list = GetChildList(index);
  if (!list) return;
  FChildLists.erase(FChildLists.begin() + index);
  // The registration is shared by all places the list holds here, so it goes only when the last of
  // them is gone.
  if (!HasChildList(list)) list->RemoveDestroyListener(this);
}

int TVGObject::IndexOfChildList(TVGObjectList* list) const {
  const auto it = std::find(FChildLists.begin(), FChildLists.end(), list);
  return it == FChildLists.end() ? -1 : int(it - FChildLists.begin());
}

// The new index is the position after the list was taken out: moving 0 to 2 in A, B, C gives B, C,
// A. Both indexes are checked first, so a bad one leaves the order untouched.
void TVGObject::MoveChildList(int currentIndex, int newIndex) {
  if (currentIndex < 0 || currentIndex >= GetChildListCount()) RaiseListIndexError(currentIndex);
  if (newIndex < 0 || newIndex >= GetChildListCount()) RaiseListIndexError(newIndex);
  TVGObjectList* list = FChildLists[currentIndex];
  FChildLists.erase(FChildLists.begin() + currentIndex);
  FChildLists.insert(FChildLists.begin() + newIndex, list);
}

void TVGObject::MoveChildListToEnd(TVGObjectList* list) {
  const int index = IndexOfChildList(list);
  if (index >= 0) MoveChildList(index, GetChildListCount() - 1);
}

void TVGObject::ChildListDestroyed(TObject* sender) {
  // The sender is already being destroyed, so its pointer is only compared, not used. Every place
  // the list had is removed, and its listener record needs no removal because it dies with the
  // list.
  std::erase(FChildLists, static_cast<TVGObjectList*>(static_cast<TVGObject*>(sender)));
}

bool TVGObject::AreChildListsEmpty() {
  return std::all_of(FChildLists.begin(), FChildLists.end(),
                     [](TVGObjectList* list) { return list->GetCount() == 0; });
}

TVGObjectList* TVGObject::FindChildListByItemClass(TVGObjectClass itemClass, bool searchUnions) {
  for (TVGObjectList* list : FChildLists) {
    const TVGObjectClass cls = list->GetItemClass();
    if (cls && cls.InheritsFrom(itemClass)) return list;
  }
  // Real child lists come first. Unions are searched only if GetUnionList has made the set before;
  // nothing is created or refreshed by a search.
  if (searchUnions && FUnions) return FUnions->FindByItemClass(itemClass);
  return nullptr;
}

TVGObjectList* TVGObject::FindChildListByClass(TVGObjectClass listClass, bool searchUnions) {
  for (TVGObjectList* list : FChildLists)
    if (list->GetObjectClass().InheritsFrom(listClass)) return list;
  if (searchUnions && FUnions) return FUnions->FindByListClass(listClass);
  return nullptr;
}

TVGObject* TVGObject::FindFirstChildItem(TVGObjectClass itemClass, bool visibleOnly, bool searchUnions) {
  TVGObjectList* list = FindChildListByItemClass(itemClass, searchUnions);
  return list ? list->GetFirstItem(visibleOnly) : nullptr;
}

TVGObject* TVGObject::FindChild(const QString& name, TVGObjectClass itemClass, bool searchUnions) {
  TVGObjectList* list = FindChildListByItemClass(itemClass, searchUnions);
  return list ? list->FindByName(name) : nullptr;
}

TVGObject* TVGObject::FindGrandChild(const QString& name1, TVGObjectClass itemClass1, const QString& name2,
                                     TVGObjectClass itemClass2) {
  TVGObject* child = FindChild(name1, itemClass1, false);
  return child ? child->FindChild(name2, itemClass2, false) : nullptr;
}

TVGObject* TVGObject::FindChildByQualifiedName(const QString& name, TVGObjectClass itemClass) {
  TVGObjectList* list = FindChildListByItemClass(itemClass, true);
  return list ? list->FindByQualifiedName(name) : nullptr;
}

TUnionList* TVGObject::GetUnionList() {
  if (!FUnions) FUnions = std::make_unique<TUnionList>(this);
  FUnions->SetUnionClass(ClassMethods()->GetUnionClass());
  return FUnions.get();
}

// Goes two levels down: the items of every child list, then the child lists of each item. Two
// schemas that each hold a table list and a view list give two unions, one of both table lists and
// one of both view lists.
void TVGObject::CollectUnions() {
  TUnionList* unions = GetUnionList();
  for (TVGObjectList* list : FChildLists) {
    for (int i = 0; i < list->GetCount(); ++i) {
      TVGObject* item = list->GetItem(i);
      // A list can hold null places after SetCount has enlarged it.
      if (!item) continue;
      for (TVGObjectList* grandchildList : item->GetChildLists()) unions->AddList(grandchildList);
    }
  }
  unions->RemoveEmptyUnions();
}

// Without any masks the marks of an earlier filter stay; ClearNameFilter is the way to remove
// them. The result is 0 whatever the lists report.
int TVGObject::ApplyNameFilter(const QStringList* includeMasks, const QStringList* excludeMasks,
                               TVGClassList* classes) {
  if (!includeMasks && !excludeMasks) return 0;
  for (TVGObjectList* list : FChildLists) list->ApplyNameFilter(includeMasks, excludeMasks, classes);
  return 0;
}

void TVGObject::ClearNameFilter() {
  FPassesNameFilter = true;
  for (TVGObjectList* list : FChildLists) {
    const TVGObjectClass itemClass = list->GetItemClass();
    // The class reference asserts when it is used while null, so lists without an item class are
    // passed over.
    if (!itemClass) continue;
    const TVGDisplayPropertiesClass properties = itemClass->GetDisplayPropertiesClass();
    if (properties && properties->AllowsNameFilter()) list->ClearNameFilter();
  }
}

void TVGObject::AddDestroyListener(TObject* listener, const TNotifyEvent& event) {
  FDestroyListeners.Add(listener, event);
}

void TVGObject::RemoveDestroyListener(TObject* listener) {
  FDestroyListeners.Remove(listener);
}

// ---------------------------------------------------------------------------------------------------
// TVGClassList

TVGClassList::TVGClassList(std::initializer_list<TVGObjectClass> classes) : FClasses(classes) {}

int TVGClassList::Add(TVGObjectClass cls) {
  FClasses.push_back(cls);
  return GetCount() - 1;
}

void TVGClassList::Insert(int index, TVGObjectClass cls) {
  // An index equal to the count is valid here and appends, whereas Delete rejects it.
  if (index < 0 || index > GetCount()) RaiseListIndexError(index);
  FClasses.insert(FClasses.begin() + index, cls);
}

void TVGClassList::Delete(int index) {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  FClasses.erase(FClasses.begin() + index);
}

// Combines this list with the source. From {A, B} and the source {B, C}, laAnd leaves {B}, laOr
// gives {A, B, C}, laXor {A, C}, laSrcUnique {C} and laDestUnique {A}. Kept classes stay in order,
// and added ones follow in source order.
void TVGClassList::Assign(const TVGClassList& source, TListAssignOp operation) {
  // Handled apart because erasing below would ask the source for its content while that same
  // vector is being changed. A list has nothing that it lacks itself, so the three difference
  // operations empty it and the others leave it alone.
  if (&source == this) {
    if (operation == laXor || operation == laSrcUnique || operation == laDestUnique) FClasses.clear();
    return;
  }
  // Collected before anything is changed. For laXor the shared classes are erased first, and a
  // later test would then take them for missing and add them again.
  std::vector<TVGObjectClass> onlyInSource;
  for (const TVGObjectClass& cls : source.FClasses)
    if (!Contains(cls)) onlyInSource.push_back(cls);
  switch (operation) {
    case laCopy:
      FClasses = source.FClasses;
      break;
    case laAnd:
      std::erase_if(FClasses, [&](const TVGObjectClass& cls) { return !source.Contains(cls); });
      break;
    case laOr:
      FClasses.insert(FClasses.end(), onlyInSource.begin(), onlyInSource.end());
      break;
    case laXor:
      std::erase_if(FClasses, [&](const TVGObjectClass& cls) { return source.Contains(cls); });
      FClasses.insert(FClasses.end(), onlyInSource.begin(), onlyInSource.end());
      break;
    case laSrcUnique:
      FClasses = onlyInSource;
      break;
    case laDestUnique:
      std::erase_if(FClasses, [&](const TVGObjectClass& cls) { return source.Contains(cls); });
      break;
  }
}

TVGObjectClass TVGClassList::GetClass(int index) const {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  return FClasses[index];
}

int TVGClassList::IndexOf(TVGObjectClass cls) const {
  // References compare by the class they name, so a null reference finds only another null
  // reference.
  const auto it = std::find(FClasses.begin(), FClasses.end(), cls);
  return it == FClasses.end() ? -1 : int(it - FClasses.begin());
}

bool TVGClassList::ContainsClassOrAncestor(TVGObjectClass cls) const {
  return std::any_of(FClasses.begin(), FClasses.end(),
                     [&](const TVGObjectClass& listed) { return cls.InheritsFrom(listed); });
}

bool TVGClassList::ContainsDescendantOf(TVGObjectClass cls) const {
  return std::any_of(FClasses.begin(), FClasses.end(),
                     [&](const TVGObjectClass& listed) { return listed.InheritsFrom(cls); });
}

TVGObjectClass TVGClassList::FindByTypeName(const QString& name) const {
  for (const TVGObjectClass& cls : FClasses)
    if (cls && cls->GetClassActionCaption(akTypeName).compare(name, Qt::CaseInsensitive) == 0) return cls;
  return {};
}

// ---------------------------------------------------------------------------------------------------
// TVGObjectLink

TVGObjectLink::TVGObjectLink(TVGObject* target) {
  // During construction the virtual Link called from here is the one of this class; a descendant's
  // override does not run for the target passed to the constructor.
  SetObject(target);
}

TVGObjectLink::~TVGObjectLink() {
  if (FTarget) FTarget->RemoveDestroyListener(this);
}

// The order matters: Unlink has to see the old target to leave its listeners, and Link has to see
// the new one to join.
void TVGObjectLink::SetObject(TVGObject* object) {
  if (object == FTarget) return;
  Unlink();
  FTarget = object;
  Link();
}

void TVGObjectLink::Link() {
  if (FTarget) FTarget->AddDestroyListener(this, TNotifyEvent::Bind<&TVGObjectLink::TargetDestroyed>(this));
}

void TVGObjectLink::Unlink() {
  if (FTarget) FTarget->RemoveDestroyListener(this);
}

void TVGObjectLink::TargetDestroyed(TObject*) {
  // Leaves the target's listener list while that list is still calling its handlers. This works
  // because a record removed during a pass is only marked then and erased afterwards.
  SetObject(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// TVGLinkList

TVGLinkList::~TVGLinkList() {
  // Leaves the listener lists of all objects still held, so none of them later calls a link list
  // that no longer exists.
  Clear();
}

void TVGLinkList::Add(TVGObject* object) {
  if (!object || std::find(FObjects.begin(), FObjects.end(), object) != FObjects.end()) return;
  FObjects.push_back(object);
  object->AddDestroyListener(this, TNotifyEvent::Bind<&TVGLinkList::ObjectDestroyed>(this));
  // Classes are compared exactly, so a class and its descendant are listed separately.
  if (!FClasses.Contains(object->GetObjectClass())) FClasses.Add(object->GetObjectClass());
}

void TVGLinkList::Clear() {
  for (TVGObject* object : FObjects) object->RemoveDestroyListener(this);
  FObjects.clear();
}

TVGObject* TVGLinkList::GetObject(int index) const {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  return FObjects[index];
}

void TVGLinkList::ObjectDestroyed(TObject* sender) {
  // Only the pointer is dropped; the listener record disappears with the object that is being
  // destroyed.
  std::erase(FObjects, static_cast<TVGObject*>(sender));
}
