/*
 * Keeps the tree of catalog objects in step with the server: it climbs from an object to its
 * database, loads rows into objects, refreshes them and tells listeners, and copies, moves or
 * drops them. A refresh starts in RefreshObject, which opens a bracket, describes the query in
 * FillQueryInfo and hands it to the metadata loader in ExecuteRefresh before going down to the
 * child lists. RefreshFromSQL sets the present items of a list aside in FHoldingList, and
 * LoadRowIntoList takes the ones that still have a row back out, so an object keeps its identity
 * over a refresh. The bits of FState (new, deleted, refreshing) decide along the way whether a
 * changed value counts as an edit or as loaded state. BeginRefresh and EndRefresh must come in
 * pairs, because only the outermost end stamps the time and fires the events.
 */
#include "MetaObject.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "DBACoreHost.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaUnion.h"
#include "SQLMetadataLoader.h"
#include "StringProcs.h"
#include "uLocalizer.h"
#include "uPropertySuite.h"

#include <chrono>

namespace {

// A function-local static is built on first use, so the source can be set whatever the
// initialization order of other files. An empty function means that MetaTickCount reads the steady
// clock.
std::function<qint64()>& TickSource() {
  static std::function<qint64()> source;
  return source;
}

// The database at or above the object: up the parents, and through the owner list where an
// object was made without a parent.
TMetaDatabase* DatabaseAbove(TVGObject* object) {
  while (object) {
    if (object->InheritsFrom(TMetaDatabase::StaticClass())) return static_cast<TMetaDatabase*>(object);
    TVGObject* parent = object->GetParent();
    object = parent ? parent : object->GetOwnerList();
  }
  return nullptr;
}

// The class test comes before the static_cast and lets null through, so callers can pass the
// result of a search straight in and test only what comes out.
TMetaObject* AsMetaObject(TVGObject* object) {
  return object && object->InheritsFrom(TMetaObject::StaticClass()) ? static_cast<TMetaObject*>(object)
                                                                    : nullptr;
}

TMetaObjectList* AsMetaList(TVGObject* object) {
  return object && object->InheritsFrom(TMetaObjectList::StaticClass())
             ? static_cast<TMetaObjectList*>(object)
             : nullptr;
}

// Runs work inside the object's refresh bracket, ending it also when the work raises.
template <typename T, typename F>
void WithinRefreshOf(T& target, int flags, F&& work) {
  target.BeginRefresh();
  try {
    work();
  } catch (...) {
    target.EndRefresh(flags);
    throw;
  }
  // The closing call stands outside the try block, so an exception thrown by a listener during
  // EndRefresh does not close the bracket a second time.
  target.EndRefresh(flags);
}

}  // namespace

qint64 MetaTickCount() {
  qint64 tick;
  if (TickSource()) {
    tick = TickSource()();
  } else {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so stamps can be compared within
    // one run; they say nothing about the time of day.
    tick = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  // 0 means "never refreshed".
  return tick == 0 ? 1 : tick;
}

// An empty function brings the steady clock back.
void SetMetaTickCountSource(std::function<qint64()> source) {
  TickSource() = std::move(source);
}

// A cross-cast, since the provider interface is not a base of TObject; a null object and an object
// without the interface both give null.
TMetaDatabase* GetObjectDatabase(TObject* object) {
  if (auto* provider = dynamic_cast<IDatabaseProvider*>(object)) return provider->GetDatabase();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Display properties

QString TMetaObjectDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langObject"), QStringLiteral("Object"));
}

int TMetaObjectDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  switch (kind) {
    case ikObject:
      return 103;
    case ikCreateCommand:
      return 24;
    default:
      return -1;
  }
}

QString TMetaObjectListDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langObjects"), QStringLiteral("Objects"));
}

int TMetaObjectListDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  switch (kind) {
    case ikObject:
      return iiGenericObjectList;
    case ikListItem:
      return 103;
    default:
      return -1;
  }
}

// ---------------------------------------------------------------------------------------------------
// Script generators

void TMetaScriptGenerator::GetTerminator(QString& text) {
  TMetaDatabase* database = FObject ? FObject->GetDatabase() : nullptr;
  if (database)
    database->GetStatementTerminator(text);
  else
    text = QStringLiteral(";");
}

// ---------------------------------------------------------------------------------------------------
// Class-level operations

QString TMetaObject::TClassMethods::Localize(const QString& key, const QString& defaultText) const {
  return LocalizeText(key, defaultText);
}

// The display class registered for the kind comes first, and the general one stands in when there
// is none.
TVGDisplayPropertiesClass TMetaObject::TClassMethods::GetDisplayPropertiesClass() const {
  if (const TVGDisplayPropertiesClass kind = MetaKindDisplayProperties(Info())) return kind;
  return TMetaObjectDisplayProperties::ClassRef();
}

TVGObjectKeeperClass TMetaObject::TClassMethods::GetKeeperClass() const {
  // The class manager chooses by what the object is; a stand-in of the class answers for it, since
  // a class-level question has no instance at hand.
  struct TClassStandIn : TObject {
    const TClass* Class;
    explicit TClassStandIn(const TClass* cls) : Class(cls) {}
    const TClass* ClassType() const override { return Class; }
  } standIn(Info());
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetKeeperClass(&standIn)
                 : TVGObjectKeeperClass::Of<TMetaObjectKeeper>();
}

TVGObjectClass TMetaObject::TClassMethods::GetUnionClass() const {
  return TMetaUnion::ClassRef();
}

TVGObjectClass TMetaObject::TClassMethods::GetPropertiesClass() const {
  return TCustomMetaObjectProperties::ClassRef();
}

// Level 1 is the object itself and each further level one container up: level 2 gives "ContName",
// level 4 "ContContContName". A level outside 1 to 4 gives an empty name rather than reading past
// the table.
void TMetaObject::TClassMethods::GetNameParamName(TMetaObject*, int level, QString& name) const {
  static const char* const names[] = {"Name", "ContName", "ContContName", "ContContContName"};
  name = level >= 1 && level <= 4 ? QString::fromLatin1(names[level - 1]) : QString();
}

// The same levels as for names. LoadOID asks for level 1, so it looks for "OID" first unless a
// class names another column.
void TMetaObject::TClassMethods::GetOIDParamName(TMetaObject*, int level, QString& name) const {
  static const char* const names[] = {"OID", "ContOID", "ContContOID", "ContContContOID"};
  name = level >= 1 && level <= 4 ? QString::fromLatin1(names[level - 1]) : QString();
}

void TMetaObject::TClassMethods::GetChildClasses(TVGClassList&, int) const {}

THost* TMetaObject::TClassMethods::GetRefreshHost(TMetaDatabase* database) const {
  VG_ASSERT(database != nullptr, "DBACoreEngine: a catalog refresh needs a database");
  return database->GetHost();
}

// Without a class manager the class counts as supporting comments; SupportsComments still needs
// the database's consent for the single object.
bool TMetaObject::TClassMethods::ClassSupportsComments() const {
  TDBACoreClassManager* manager = GetClassManager();
  return !manager || manager->ClassMethods()->CanHaveComment(Self());
}

// ---------------------------------------------------------------------------------------------------
// TMetaObjectVisitor

void TMetaObjectVisitor::VisitDatabase(TMetaDatabase* database) {
  // The special visits hand over to the more general one: a table or view goes to
  // VisitFieldContainer and from there to VisitObject. A visitor that handles only the general
  // visit therefore still receives these kinds.
  VisitObject(database);
}

void TMetaObjectVisitor::VisitNameSpace(TMetaNameSpace* nameSpace) {
  VisitObject(nameSpace);
}

void TMetaObjectVisitor::VisitView(TMetaView* view) {
  VisitFieldContainer(view);
}

void TMetaObjectVisitor::VisitTable(TMetaTable* table) {
  VisitFieldContainer(table);
}

void TMetaObjectVisitor::VisitFieldContainer(TMetaFieldContainer* container) {
  VisitObject(container);
}

// ---------------------------------------------------------------------------------------------------
// TMetaObject

TMetaObject::TMetaObject(TVGObject* parent) : TVGObject(parent) {}

TMetaObject::~TMetaObject() = default;

// Gives null for a class outside the TMetaObject branch, whose methods record could not be cast;
// GetChildClassTree relies on this to pass over such classes.
const TMetaObject::TClassMethods* TMetaObject::MetaMethodsOf(TVGObjectClass cls) {
  return cls.InheritsFrom(TMetaObject::StaticClass()) ? static_cast<const TClassMethods*>(cls.Get())
                                                      : nullptr;
}

// A child of a new object is new as well, even after its own bit was cleared with SetNew(false).
// The predefined test comes first, so a predefined object is not new even below a new parent.
bool TMetaObject::IsNew() {
  if (IsPredefined()) return false;
  if (FState & osNew) return true;
  TMetaObject* parent = GetParentObject();
  return parent && parent->IsNew();
}

TMetaObject* TMetaObject::SetNew(bool flag) {
  FState = flag ? quint8(FState | osNew) : quint8(FState & ~osNew);
  return this;
}

void TMetaObject::SetDeleted(bool flag) {
  FState = flag ? quint8(FState | osDeleted) : quint8(FState & ~osDeleted);
}

// Unlike SetDeleted, this also runs the AfterMarkDeleted hook.
void TMetaObject::MarkDeleted(int detail) {
  FState |= osDeleted;
  AfterMarkDeleted(detail);
}

// The question climbs the parents and the owner list, so while a database refreshes, the objects
// below it answer yes without carrying the bit themselves.
bool TMetaObject::IsRefreshing() {
  if (FState & osRefreshing) return true;
  if (TMetaObject* parent = GetParentObject(); parent && parent->IsRefreshing()) return true;
  TMetaObjectList* owner = GetOwnerMetaList();
  return owner && owner->IsRefreshing();
}

bool TMetaObject::IsFullyRefreshed() {
  if (!IsRefreshed()) return false;
  for (TVGObjectList* list : GetChildLists())
    if (TMetaObjectList* metaList = AsMetaList(list); metaList && !metaList->IsRefreshed()) return false;
  return true;
}

// Each call needs one EndRefresh, also when the work between them throws; WithinRefreshOf takes
// care of that.
void TMetaObject::BeginRefresh() {
  FState |= osRefreshing;
  ++FRefreshNesting;
}

// Only the call that brings the nesting to 0 has an effect, and its flags are the ones that count.
// After two BeginRefresh calls the count is 2: the first end lowers it to 1 and returns before the
// bit, the stamp and the events, and the second finishes with its own flags. The flags of the
// inner call are not remembered.
void TMetaObject::EndRefresh(int flags) {
  if (FRefreshNesting > 0) --FRefreshNesting;
  if (FRefreshNesting > 0) return;
  FState &= quint8(~osRefreshing);
  // A refresh of children alone leaves the stamp as it is, because the object's own values were
  // not read.
  if (flags & (rfRows | rfList)) FRefreshStamp = MetaTickCount();
  FObjectRefreshEvents.Fire(flags);
  if (!(flags & (rfChildren | rfGrandChildren))) return;
  // List listeners are told only by the topmost refreshing object. With a parent or owner list
  // still refreshing, this object stays silent, so a large refresh does not raise one such event
  // for each object beneath it.
  TMetaObject* parent = GetParentObject();
  TMetaObjectList* owner = GetOwnerMetaList();
  if ((!parent || !parent->IsRefreshing()) && (!owner || !owner->IsRefreshing()))
    FListRefreshEvents.Fire(flags);
}

bool TMetaObject::HasOID() {
  TMetaDatabase* database = GetDatabase();
  return database && database->ClassHasOID(GetObjectClass(), true);
}

void TMetaObject::GetOriginalName(QString& name) {
  // Bit 1 of FChangeSet marks a pending rename; while it is set, FLoadedName holds the name from
  // before the first change.
  name = (FChangeSet & (1u << 1)) ? FLoadedName : GetName();
}

void TMetaObject::AssignServerName(const QString& name) {
  // Read before SetObjectName, which may itself set the rename mark through NameChanging. An
  // object the user had already renamed keeps its mark and its loaded name; otherwise the new name
  // becomes the loaded one and no rename is pending.
  const bool renamed = IsRenamed();
  SetObjectName(name);
  if (renamed) return;
  FChangeSet = quint8(FChangeSet & ~(1u << 1));
  FLoadedName = GetName();
}

TMetaDatabase* TMetaObject::GetDatabase() {
  return DatabaseAbove(this);
}

TMetaObject* TMetaObject::GetNameSpace() {
  if (InheritsFrom(TMetaNameSpace::StaticClass())) return this;
  TMetaObject* parent = GetParentObject();
  return parent ? parent->GetNameSpace() : nullptr;
}

// The direct parent is asked first, which serves objects that hang on the server itself, a
// database among them. Other objects reach the server through the parent of their database.
TMetaObject* TMetaObject::GetServer() {
  TVGObject* parent = GetParent();
  if (parent && parent->InheritsFrom(TMetaServer::StaticClass())) return static_cast<TMetaObject*>(parent);
  if (TMetaDatabase* database = GetDatabase(); database && database != this) {
    TVGObject* above = database->GetParent();
    if (above && above->InheritsFrom(TMetaServer::StaticClass())) return static_cast<TMetaObject*>(above);
  }
  return nullptr;
}

// Climbs the parents and ends in null at the top, so a class that holds a host has to answer for
// itself.
THost* TMetaObject::GetHost() {
  TMetaObject* parent = GetParentObject();
  return parent ? parent->GetHost() : nullptr;
}

TMetaObject* TMetaObject::GetParentObject() {
  return AsMetaObject(GetParent());
}

TMetaObjectList* TMetaObject::GetOwnerMetaList() {
  return AsMetaList(GetOwnerList());
}

TMetaObjectList* TMetaObject::GetChildMetaList(int index) const {
  return AsMetaList(GetChildList(index));
}

TMetaObjectList* TMetaObject::FindChildMetaList(TVGObjectClass itemClass) {
  return AsMetaList(FindChildListByItemClass(itemClass, false));
}

TMetaObject* TMetaObject::FindMetaChild(const QString& name, TVGObjectClass itemClass) {
  return AsMetaObject(FindChild(name, itemClass, false));
}

TMetaObject* TMetaObject::FindMetaChildEx(const QString& name, TVGObjectClass itemClass, bool searchUnions) {
  return AsMetaObject(FindChild(name, itemClass, searchUnions));
}

TMetaObject* TMetaObject::FindObjectByOID(TVGObjectClass itemClass, qint64 oid) {
  // A direct child list of the class settles the search, even when it does not hold the OID. Only
  // without such a list are the items of the child lists searched, depth first.
  if (TMetaObjectList* list = FindChildMetaList(itemClass)) return list->FindByOID(oid, false);
  for (TVGObjectList* list : GetChildLists()) {
    for (int i = 0; i < list->GetCount(); ++i) {
      TMetaObject* item = AsMetaObject(list->GetItem(i));
      if (!item) continue;
      if (TMetaObject* found = item->FindObjectByOID(itemClass, oid)) return found;
    }
  }
  return nullptr;
}

TMetaObject* TMetaObject::FindChildByOID(qint64 oid) {
  // Looks through the object's own child lists in their order and takes the first hit, so an OID
  // that occurs in two lists gives the item of the earlier one.
  for (TVGObjectList* list : GetChildLists())
    if (TMetaObjectList* metaList = AsMetaList(list))
      if (TMetaObject* found = metaList->FindByOID(oid, true)) return found;
  return nullptr;
}

void TMetaObject::GetSchemaName(QString& name) {
  name.clear();
  TMetaObject* nameSpace = GetNameSpace();
  TMetaDatabase* database = GetDatabase();
  if (nameSpace && database && database->HasNameSpaces()) name = nameSpace->GetName();
}

bool TMetaObject::IsServerLevel() {
  TVGObject* parent = GetParent();
  return parent && parent->InheritsFrom(TMetaServer::StaticClass());
}

TMetaObject* TMetaObject::GetActualInstance(bool refreshOwnerList) {
  // Fetched before the refresh, since no member may be read once this object could be gone. The
  // result is null when the list no longer has an object of that name, so callers must go on with
  // the result and not with the old pointer.
  TMetaObjectList* owner = GetOwnerMetaList();
  if (!owner) return this;
  const QString name = GetName();
  // The refresh may free this object: only the name is used afterwards.
  if (refreshOwnerList) owner->RefreshAll();
  return owner->FindObject(name);
}

void TMetaObject::GetChildClassTree(TVGClassList* classes, int serverVersion,
                                    const std::function<bool(TVGObjectClass)>& keep) {
  if (!classes) return;
  classes->Clear();
  MetaMethods()->GetChildClasses(*classes, serverVersion);
  // The count is read anew on each pass, so classes added at the end get their turn and the list
  // doubles as the work queue. The Contains test also ends cycles: starting from A, where A
  // contains B and B contains A, B is added, A is not added again, and the loop stops at 2.
  for (int i = 0; i < classes->GetCount(); ++i) {
    const TClassMethods* methods = MetaMethodsOf(classes->GetClass(i));
    if (!methods) continue;
    TVGClassList children;
    methods->GetChildClasses(children, serverVersion);
    for (int j = 0; j < children.GetCount(); ++j)
      if (!classes->Contains(children.GetClass(j))) classes->Add(children.GetClass(j));
  }
  // Filtering waits until the walk is over, so the children of a rejected class stay in if they
  // pass themselves. It runs backwards because a deletion moves the later entries down.
  if (!keep) return;
  for (int i = classes->GetCount() - 1; i >= 0; --i)
    if (!keep(classes->GetClass(i))) classes->Delete(i);
}

// The cheap flag of the object is tested first, then the database's own rule, then the parents:
// whatever lies inside a system object is a system object too.
bool TMetaObject::IsSystem() {
  if (FSystem) return true;
  if (TMetaDatabase* database = GetDatabase(); database && database->IsSystemObject(this)) return true;
  TMetaObject* parent = GetParentObject();
  return parent && parent->IsSystem();
}

bool TMetaObject::IsValid() {
  TCustomObjectProperties* bag = GetServerProperties();
  // No bag comes back without a class manager, and the object then counts as not valid.
  if (!bag) return false;
  // A server kind may give a bag that keeps no status; such a bag has nothing against the object.
  auto* status = dynamic_cast<TMetaObjectProperties*>(bag);
  return !status || status->IsValid();
}

bool TMetaObject::SupportsSynonyms() {
  TVGObject* parent = GetParent();
  return parent && parent->InheritsFrom(TMetaNameSpace::StaticClass()) &&
         static_cast<TMetaNameSpace*>(parent)->SupportsSynonyms() && CanHaveSynonyms();
}

// Runs after each loaded row and so must bear repetition: an existing synonym list is kept, a
// missing one is made, and one that is no longer supported is removed. Position -1 puts the list
// at the end, and nothing is refreshed here.
void TMetaObject::CreateChildLists() {
  TDBACoreClassManager* manager = GetClassManager();
  SetupChildList(SupportsSynonyms(), FSynonyms, -1, false, TMetaObjectSynonyms::ClassRef(),
                 manager ? manager->ClassMethods()->GetSynonymClass() : TMetaSynonym::ClassRef());
}

bool TMetaObject::CanEnable() {
  auto* allowable = dynamic_cast<IAllowable*>(this);
  return allowable && allowable->AllowableSupportsEnabling();
}

void TMetaObject::Accept(TMetaObjectVisitor& visitor) {
  visitor.VisitObject(this);
}

bool TMetaObject::SupportsComments() {
  TMetaDatabase* database = GetDatabase();
  return MetaMethods()->ClassSupportsComments() && database && database->AllowsComments(this);
}

// Made on first use and owned by this object. Unlike the two bags below, it does not depend on the
// class manager and so does not come back null for want of one.
TCustomMetaObjectProperties* TMetaObject::GetProperties() {
  if (!FProperties) {
    const TVGObjectClass propertiesClass = MetaMethods()->GetPropertiesClass();
    VG_ASSERT(propertiesClass.InheritsFrom(TCustomMetaObjectProperties::StaticClass()),
              "MetaObject: the properties class must be a property bag");
    FProperties.reset(static_cast<TCustomMetaObjectProperties*>(propertiesClass->Create(this)));
  }
  return FProperties.get();
}

// Null as long as there is no class manager. Nothing is remembered about the failed attempt, so a
// later call tries again.
TCustomObjectProperties* TMetaObject::GetServerProperties() {
  if (!FServerProperties) {
    TDBACoreClassManager* manager = GetClassManager();
    if (manager) FServerProperties = manager->ClassMethods()->CreateObjectProperties(this);
  }
  return FServerProperties.get();
}

TCustomObjectProperties* TMetaObject::GetCustomProperties() {
  if (!FCustomProperties) {
    TDBACoreClassManager* manager = GetClassManager();
    if (manager) FCustomProperties = manager->CreateCustomObjectProperties(this);
  }
  return FCustomProperties.get();
}

TMetaScriptGenerator* TMetaObject::GetScriptGenerator() {
  if (!FScriptGenerator) FScriptGenerator = CreateScriptGenerator();
  return FScriptGenerator.get();
}

std::unique_ptr<TMetaScriptGenerator> TMetaObject::CreateScriptGenerator() {
  // Asked once, when the generator is made; GetScriptGenerator keeps the result, so a later change
  // of the answer does not swap the generator.
  const TMetaScriptGeneratorClass cls = UsesOwnScriptGenerator()
                                            ? MetaMethods()->GetScriptGeneratorClass()
                                            : TMetaScriptGeneratorClass::Of<TSilentScriptGenerator>();
  return std::unique_ptr<TMetaScriptGenerator>(cls.Create(this));
}

TPropertySuite* TMetaObject::GetPropertySuite() {
  if (!FPropertySuite) FPropertySuite = std::make_unique<TPropertySuite>();
  return FPropertySuite.get();
}

// --- Loading

void TMetaObject::LoadRow(TEngQuery* query, int flags) {
  // An object inside an update bracket keeps its present values instead of taking the row.
  if (IsUpdating()) return;
  SetNew(false);
  LoadFromQuery(query, flags);
  // Stands after the load, so that marks left by setting the values do not survive as pending
  // edits.
  ClearModifications(false);
  // Once set, the flag stays: a later load without rfRows does not turn a fully loaded object back
  // into a partly loaded one.
  FFullyLoaded = FFullyLoaded || (flags & rfRows) != 0;
  AfterLoadFromQuery(query, flags);
}

void TMetaObject::LoadFromQuery(TEngQuery* query, int flags) {
  // Values read from the server are the loaded state, not edits: the object counts as refreshing
  // meanwhile (without a refresh of its own, so nobody hears of it).
  const quint8 wasRefreshing = FState & osRefreshing;
  // The bit also makes FState nonzero, which keeps NameChanging from recording the name just read
  // as a rename.
  FState |= osRefreshing;
  try {
    LoadNameAndOID(query);
    LoadComment(query);
    LoadOwner(query);
    if (TCustomObjectProperties* server = GetServerProperties()) server->Load(query, flags);
    GetProperties()->Load(query, flags);
    FLoadedOwner.clear();
  } catch (...) {
    // Puts the earlier bit back instead of just clearing it. A row loaded inside a bracket, as
    // LoadRowIntoList does, must still count as refreshing until EndRefresh.
    FState = quint8((FState & ~osRefreshing) | wasRefreshing);
    throw;
  }
  FState = quint8((FState & ~osRefreshing) | wasRefreshing);
}

void TMetaObject::AfterLoadFromQuery(TEngQuery*, int) {
  CreateChildLists();
}

void TMetaObject::ReadNameFromQuery(TEngQuery* query, QString& name) {
  name.clear();
  TMetaObject* parent = GetParentObject();
  // The column name is asked on behalf of the parent, so an object without one reads no name and
  // LoadName leaves the present name alone.
  if (!parent) return;
  QString column;
  MetaMethods()->GetNameParamName(parent, 1, column);
  query->GetFieldAsString(column, name);
}

void TMetaObject::LoadName(TEngQuery* query) {
  QString name;
  ReadNameFromQuery(query, name);
  // A row without the name column leaves the name as it is.
  if (name.isEmpty()) return;
  // The server's spelling: an object renamed in letter case alone, on a server that ignores
  // case, shows the name it has now.
  SetObjectNameAsSpelled(name);
  FLoadedName = name;
}

void TMetaObject::LoadOID(TEngQuery* query) {
  if (!HasOID()) return;
  QString column;
  MetaMethods()->GetOIDParamName(GetParentObject(), 1, column);
  // The class's own column comes first and "ID" second; a row with neither leaves the OID as it
  // was.
  if (!query->FieldExists(column)) column = QStringLiteral("ID");
  if (!query->FieldExists(column)) return;
  QString text;
  query->GetFieldAsString(column, text);
  bool ok = false;
  const qint64 value = text.trimmed().toLongLong(&ok);
  // Text that is no whole number gives 0: " 42 " becomes 42, while an empty field becomes 0. The
  // 64-bit parse holds unsigned 32-bit ids such as 4294967295.
  FOID = ok ? value : 0;
}

void TMetaObject::LoadComment(TEngQuery* query) {
  if (!SupportsComments()) return;
  // The first column that exists wins even when it is empty, so an empty "description" clears the
  // comment without a look at "comment". With neither column the old comment stays.
  for (const char* column : {"description", "comment"}) {
    const QString name = QString::fromLatin1(column);
    if (!query->FieldExists(name)) continue;
    query->GetFieldAsString(name, FComment);
    break;
  }
  FHasComment = !FComment.isEmpty();
}

// The first existing column decides here too, and a row without either keeps the present owner.
void TMetaObject::LoadOwner(TEngQuery* query) {
  if (!HasOwner()) return;
  for (const char* column : {"owner", "ownuser"}) {
    const QString name = QString::fromLatin1(column);
    if (!query->FieldExists(name)) continue;
    query->GetFieldAsString(name, FOwner);
    return;
  }
}

void TMetaObject::LoadNameAndOID(TEngQuery* query) {
  LoadName(query);
  LoadOID(query);
}

// Puts one row into the list, reusing the object from FHoldingList that stands for the same thing.
// It must be called on the object whose RefreshFromSQL is running, since the holding list belongs
// to that object.
void TMetaObject::LoadRowIntoList(TMetaObjectList* list, TEngQuery* query, int flags) {
  if (!query || !list) return;
  TMetaObject* object = nullptr;
  if (FHoldingList) {
    // A throwaway item reads the row's identity so the held objects can be compared with it. It
    // needs this object as its parent, because the name column and the question whether there is
    // an OID are settled through the parents.
    TOwned<TVGObject> probe(list->GetItemClass()->Create(this));
    TMetaObject* temporary = AsMetaObject(probe.get());
    if (!temporary || !temporary->AcceptQueryRow(query)) return;
    if (FHoldingList->GetCount() > 0) {
      temporary->LoadNameAndOID(query);
      // With OIDs an object is recognized after a rename on the server: a held item 42 named "A"
      // matches the row 42 with name "B" and takes the new name in LoadRow. Without OIDs the name
      // decides, and a renamed object comes back as a new one.
      TMetaObject* match = temporary->HasOID() ? FHoldingList->FindByOID(temporary->GetOID(), false)
                                               : FHoldingList->FindObject(temporary->GetName());
      if (match) {
        // Taking the item out of the holding list saves it from being freed at the end of the
        // refresh. It also means that a second row with the same key finds no match and gets an
        // object of its own.
        FHoldingList->Extract(match);
        list->Add(match);
        object = match;
      }
    }
  }
  if (!object) {
    object = AsMetaObject(list->AddNew());
    if (!object) return;
    object->LoadNameAndOID(query);
  }
  TMetaObject* loaded = object;
  WithinRefreshOf(*loaded, flags, [&] {
    loaded->LoadRow(query, flags);
    // EndRefresh stamps only for rfRows or rfList; setting the stamp here marks the item as
    // refreshed whatever the flags are.
    loaded->FRefreshStamp = MetaTickCount();
  });
}

// Refills a list from a query, calling the callback once for each row, which is where
// LoadRowIntoList comes in. Blank SQL, a missing list or a missing connection leaves the list
// untouched.
void TMetaObject::RefreshFromSQL(TMetaObjectList* list, const QString& sql, const TMetadataFilter& filter,
                                 int flags, const TRowCallback& callback, void* data) {
  const QString text = sql.trimmed();
  if (text.isEmpty() || !list) return;
  TMetaDatabase* database = GetDatabase();
  TEngConnection* connection = database ? database->GetCatalogConnection() : nullptr;
  if (!connection) return;
  WithinUpdateOf(*list, [&] {
    // Kept so that a further RefreshFromSQL on this same object, started from a callback, can use
    // its own holding list and then give this one back.
    TMetaObjectList* savedHolding = FHoldingList;
    TOwned<TMetaObjectList> holding;
    // An empty list has nothing to match, so no holding list is made and each row becomes a new
    // item.
    if (list->GetCount() > 0) {
      holding = MakeOwned<TMetaObjectList>();
      holding->SetNameIndexed(false);
      holding->SetItemClass(list->GetItemClass());
      list->MoveItemsTo(holding.get(), 0, -1);
    }
    FHoldingList = holding.get();
    // What the SQL no longer lists is freed, except predefined objects; the holding list is put
    // back also when the query fails.
    const auto settle = [&](bool succeeded) {
      if (holding) {
        // Runs backwards because Extract shortens the list. Say A, B and C were held, the rows
        // give A and D, and B is predefined: the list ends as A, D, B, and C is freed with the
        // holding list. If the query fails after A, then C and B both return behind it.
        for (int i = holding->GetCount() - 1; i >= 0; --i) {
          TMetaObject* item = holding->GetMetaItem(i);
          if (!succeeded || (item && item->IsPredefined())) {
            holding->Extract(item);
            list->Add(item);
          }
        }
      }
      FHoldingList = savedHolding;
    };
    try {
      TOwned<TEngQuery> query = connection->CreateQuery();
      query->SetSQL(text);
      query->Open();
      while (!query->GetEof()) {
        if (callback) callback(query.get(), data);
        query->Next();
      }
    } catch (...) {
      settle(false);
      throw;
    }
    settle(true);
    // Only now is it settled which items remain, so no children are loaded for objects about to be
    // freed. The row query has gone out of scope by then, so it is no longer open while the
    // children run theirs.
    if (flags & (rfChildren | rfGrandChildren)) {
      for (int i = 0; i < list->GetCount(); ++i) {
        TMetaObject* item = list->GetMetaItem(i);
        if (!item) continue;
        WithinRefreshOf(*item, flags, [&] { item->RefreshChildren(flags, {}, {}, filter); });
        item->CollectUnions();
      }
    }
  });
}

// Brings one optional child list to the wanted state and can be called again at will. The classes
// count only when the list is made; an existing list keeps its item class.
void TMetaObject::SetupChildListImpl(bool wanted, TOwned<TMetaObjectList>& list, int position,
                                     bool refreshNow, TVGObjectClass listClass, TVGObjectClass itemClass) {
  if (!wanted) {
    if (list) {
      // Detached before it is freed, otherwise the object's child lists would keep a pointer to a
      // deleted list.
      RemoveChildList(list.get());
      list.reset();
    }
    return;
  }
  if (!list) {
    TVGObject* made = listClass->Create(this);
    VG_ASSERT(made && made->InheritsFrom(TMetaObjectList::StaticClass()),
              "MetaObject: a child list class must be a metadata list");
    list.reset(static_cast<TMetaObjectList*>(made));
    list->SetItemClass(itemClass);
  }
  // The list can exist without being attached, so attaching is checked apart from creating. A
  // negative position appends.
  if (!HasChildList(list.get())) {
    if (position < 0)
      AddChildList(list.get());
    else
      InsertChildList(position, list.get());
  }
  // Applies on each call that asks for it, not only when the list has just been made.
  if (refreshNow) list->Refresh(rfList | rfChildren, TMetadataFilter());
}

// --- Refresh

void TMetaObject::RefreshObject(int flags, const TMetadataFilter&) {
  // A new object has no row on the server to read, and an object inside an update bracket must not
  // have its values replaced.
  if (IsNew() || IsUpdating()) return;
  TDBACoreClassManager* manager = GetClassManager();
  TQueryInfoList list(manager ? manager->GetMetadataLoader() : nullptr);
  list.Flags = flags;
  WithinRefreshOf(*this, flags, [&] {
    // Above 1, a refresh of this object is already under way and does the work; the inner call
    // only opens and closes its bracket.
    if (FRefreshNesting != 1) return;
    if (flags & (rfChildren | rfGrandChildren))
      ResetRefreshTime(false);
    else
      FRefreshStamp = 0;
    FillQueryInfo(&list);
    ExecuteRefresh(&list);
  });
  // Tests for exactly the full set of flags, so a refresh with fewer or additional flags does not
  // conserve the definition.
  if (flags == MetaMethods()->GetFullRefreshFlags()) ConserveDefinitionNow();
}

// Spreads a refresh over the levels below, each depth flag standing for one level. itemClass
// narrows it to the first list of that class, and secondItemClass limits which direct lists are
// gone through to reach grandchildren.
void TMetaObject::RefreshChildren(int flags, TVGObjectClass itemClass, TVGObjectClass secondItemClass,
                                  const TMetadataFilter& filter) {
  const bool own = flags & rfChildren;
  const bool children = flags & rfGrandChildren;
  const bool grandChildren = flags & rfGreatGrandChildren;
  // What is to be loaded, without how deep. With rfRows, rfChildren and rfGrandChildren this
  // leaves rfRows: each direct list refreshes with rfRows, and its items then get rfRows with
  // rfChildren, so the depth shrinks by one level.
  const int rest = flags & ~(rfChildren | rfGrandChildren | rfGreatGrandChildren);
  // The lists may change while they refresh (a list setting up its children): walk a copy.
  const std::vector<TVGObjectList*> lists = GetChildLists();
  for (TVGObjectList* child : lists) {
    TMetaObjectList* list = AsMetaList(child);
    if (!list || !HasChildList(list)) continue;
    const bool matches = itemClass && list->GetItemClass().InheritsFrom(itemClass);
    // A list of the wanted class is refreshed even without rfChildren, and the walk ends there.
    if (own || matches) {
      list->Refresh(rest, filter);
      if (matches) break;
    }
    if (children && (!secondItemClass || list->GetItemClass().InheritsFrom(secondItemClass))) {
      list->RefreshItemsChildren(rest | rfChildren, itemClass, {}, filter);
      if (itemClass) break;
    }
    if (grandChildren) {
      // Both depth flags are handed on, so going deeper is not used up after one level as it is
      // for rfGrandChildren alone.
      list->RefreshItemsChildren(rest | rfGrandChildren | rfGreatGrandChildren, itemClass, secondItemClass,
                                 filter);
      if (itemClass) break;
    }
  }
  // The unions over the lists just refreshed count as refreshed by the same load.
  if (children) {
    CollectUnions();
    StampMetaUnions(this, rest);
  }
  if (grandChildren)
    for (TVGObjectList* child : GetChildLists())
      for (int i = 0; i < child->GetCount(); ++i) StampMetaUnions(child->GetItem(i), rest);
}

void TMetaObject::RefreshChildListsOfClasses(const TVGClassList& classes, int flags) {
  // A list whose item class descends from two of the given classes is refreshed once for each. The
  // inner loop walks a copy because a refresh may change the child lists.
  for (int i = 0; i < classes.GetCount(); ++i)
    for (TVGObjectList* child : std::vector<TVGObjectList*>(GetChildLists()))
      if (TMetaObjectList* list = AsMetaList(child);
          list && HasChildList(list) && list->GetItemClass().InheritsFrom(classes.GetClass(i)))
        list->Refresh(flags, TMetadataFilter());
}

void TMetaObject::ResetRefreshTime(bool keep) {
  if (keep) return;
  // 0 stands for never refreshed, a value MetaTickCount does not return; the child lists are reset
  // along with the object.
  FRefreshStamp = 0;
  for (TVGObjectList* child : GetChildLists())
    if (TMetaObjectList* list = AsMetaList(child)) list->ResetRefreshTime(false);
}

// Adds one query entry with this object as its container. RefreshedClass comes from the parent and
// stays unset for an object without one.
void TMetaObject::FillQueryInfo(TQueryInfoList* list) {
  TQueryInfo& info = list->Add();
  info.Container = this;
  info.ItemClass = GetRefreshClass();
  if (TMetaObject* parent = GetParentObject()) list->RefreshedClass = parent->GetObjectClass();
}

void TMetaObject::ExecuteRefresh(TQueryInfoList* list) {
  TSQLMetadataLoader* loader = list->GetLoader();
  TMetaDatabase* database = GetDatabase();
  // The object's own rows are loaded before its children are refreshed. Without a loader or
  // database this step drops out, but the children are still asked.
  if (loader && database) loader->Load(list, database);
  if (list->Flags & (rfChildren | rfGrandChildren)) RefreshChildren(list->Flags, {}, {}, list->Filter);
}

void TMetaObject::RefreshUnions() {
  TUnionList* unions = GetUnionList();
  for (int i = 0; i < unions->GetCount(); ++i) {
    TVGUnion* candidate = unions->GetUnion(i);
    if (!candidate || !candidate->InheritsFrom(TMetaUnion::StaticClass())) continue;
    auto* metaUnion = static_cast<TMetaUnion*>(candidate);
    // Unions already stamped, for instance by RefreshChildren, are not loaded a second time.
    if (!metaUnion->IsRefreshed()) metaUnion->Refresh(rfList, TMetadataFilter());
  }
}

// --- Listeners

void TMetaObject::AddRefreshListener(TObject* listener, const TRefreshEvent& event) {
  FObjectRefreshEvents.Subscribe(listener, event);
}

void TMetaObject::RemoveRefreshListener(TObject* listener) {
  FObjectRefreshEvents.Unsubscribe(listener);
}

// These listeners hear of refreshes that include children or grandchildren, and only from the
// topmost refreshing object; AddRefreshListener serves the ones that follow each finished refresh
// of this object.
void TMetaObject::AddListRefreshListener(TObject* listener, const TRefreshEvent& event) {
  FListRefreshEvents.Subscribe(listener, event);
}

void TMetaObject::RemoveListRefreshListener(TObject* listener) {
  FListRefreshEvents.Unsubscribe(listener);
}

// --- Overrides

void TMetaObject::NameChanging(QString& value) {
  TVGObject::NameChanging(value);
  // The first rename since the load keeps the server's name for the rename statement.
  if (!(FChangeSet & (1u << 1)) && FState == 0) {
    // FState is 0 only when the object is not new, deleted or refreshing, so names set during a
    // load are not taken for renames. GetName must still give the old name here. Renaming "A" to
    // "B" and then to "C" stores "A" the first time, and the mark keeps the second change from
    // replacing it.
    FLoadedName = GetName();
    MarkModified(1);
  }
}

void TMetaObject::Assign(TObject* source) {
  TVGObject::Assign(source);
  auto* other = dynamic_cast<TMetaObject*>(source);
  if (!other) return;
  QString comment;
  other->GetCommentText(comment);
  // The comment and owner go straight into the fields, not through the setters that LoadFromKeeper
  // uses.
  FComment = comment;
  FOwner = other->FOwner;
  AssignGrants(FObjectGrants, other->FObjectGrants.get());
  AssignGrants(FGranteeGrants, other->FGranteeGrants.get());
  // The property bag is created here only if the source has one, so copying a plain object does
  // not build an empty bag.
  if (other->FProperties) GetProperties()->Assign(other->FProperties.get());
}

void TMetaObject::AssignGrants(TOwned<TMetaObjectList>& list, TMetaObjectList* source) {
  if (!source) {
    // The copy holds no grants the source does not hold.
    if (list) list->Clear();
    return;
  }
  // The list is made for this object and takes only its item class and contents from the source;
  // the two objects do not share a list.
  if (!list) {
    list = MakeOwned<TMetaGrants>(this);
    list->SetItemClass(source->GetItemClass());
  }
  list->Assign(source);
}

void TMetaObject::SaveToKeeper(TVGObjectKeeper* keeper) {
  TVGObject::SaveToKeeper(keeper);
  if (auto* metaKeeper = dynamic_cast<TMetaObjectKeeper*>(keeper)) {
    metaKeeper->Comment = FComment;
    metaKeeper->Owner = FOwner;
  }
}

void TMetaObject::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TVGObject::LoadFromKeeper(keeper);
  if (auto* metaKeeper = dynamic_cast<TMetaObjectKeeper*>(keeper)) {
    SetComment(metaKeeper->Comment);
    SetOwner(metaKeeper->Owner);
  }
}

void TMetaObject::RestoreFromKeeper(TVGObjectKeeper* keeper) {
  TVGObject::RestoreFromKeeper(keeper);
  // What was restored counts as the unchanged state, so marks set on the way are dropped.
  ClearModifications(false);
}

TVGObject* TMetaObject::GetDirectParent() {
  TVGObject* parent = TVGObject::GetDirectParent();
  // Where the database has no schemas, the namespace between it and the object is passed over and
  // the database answers. GetParent still gives the namespace.
  if (parent && parent->InheritsFrom(TMetaNameSpace::StaticClass())) {
    TMetaDatabase* database = GetDatabase();
    if (database && !database->HasNameSpaces()) return database;
  }
  return parent;
}

QString TMetaObject::GetQualifiedName() {
  TMetaDatabase* database = GetDatabase();
  if (!database) return GetName();
  QString name;
  database->GetDisplayQualifiedName(this, name);
  return name;
}

QString TMetaObject::GetDisplayName(int mode) {
  TMetaDatabase* database = GetDatabase();
  if (!database) return TVGObject::GetDisplayName(mode);
  QString name;
  database->GetObjectSQLName(this, mode != 0, name);
  return name;
}

// Needs a list in the target of the same class as the list that holds this object, and gives null
// otherwise. That is checked before cloning, so no clone is left without an owner.
TVGObject* TMetaObject::CopyTo(TVGObject* target, bool save) {
  if (!target || !GetOwnerList()) return nullptr;
  TVGObjectList* list = target->FindChildListByClass(GetOwnerList()->GetObjectClass(), false);
  if (!list) return nullptr;
  TVGObject* clone = Clone(target);
  // The free name is chosen before the clone joins the list; afterwards the clone's own name would
  // count as taken.
  clone->SetObjectName(list->GenerateUniqueName(GetName(), -1, false));
  list->Add(clone);
  if (TMetaObject* meta = AsMetaObject(clone)) {
    meta->AfterCopy();
    if (save) meta->SaveChanges(true);
  }
  return clone;
}

void TMetaObject::AfterCopy() {
  for (TVGObjectList* list : GetChildLists()) {
    list->SetParent(this);
    // Kind 0 keeps the copied names; items of other lists get fresh default names.
    if (list->GetNameGenerationKind() == 0) continue;
    for (int i = 0; i < list->GetCount(); ++i)
      if (TVGObject* item = list->GetItem(i)) item->AssignDefaultName();
  }
}

void TMetaObject::MoveToContainer(TMetaObject* container) {
  // Each refusal comes before the first change, so a failed move leaves the object where it was.
  if (!container) throw EInvalidContainerError(QStringLiteral("Container does is not assigned"));
  if (container == GetParent()) return;
  TVGObjectList* list = container->FindChildListByItemClass(GetObjectClass(), false);
  if (!list)
    throw EInvalidContainerError(QStringLiteral("Container does not contain specified subitem list"));
  // Looked up before the object joins the list, where it would find itself. The new name is
  // assigned only after the move, when the object already stands among its new neighbours.
  const bool namesake = list->FindByName(GetName()) != nullptr;
  // The object now belongs to the container: its parent chain (database, refresh state) too.
  SetParent(container);
  list->Add(this);
  if (namesake) AssignDefaultName();
}

bool TMetaObject::DropAndFree(bool cascade) {
  bool done = true;
  // A new object has nothing on the server to drop and is simply freed.
  if (!IsNew()) {
    FState |= osDeleted;
    try {
      Drop(cascade, done);
    } catch (...) {
      // The deleted bit holds only while Drop runs, so an object whose drop fails or is declined
      // is usable again.
      FState &= quint8(~osDeleted);
      throw;
    }
    FState &= quint8(~osDeleted);
  }
  if (!done) return false;
  // After this the object is gone: on a true result the caller must not touch it again. An owning
  // list removes its item itself, so that it keeps no pointer to a freed object.
  if (TVGObjectList* owner = GetOwnerList(); owner && owner->GetOwnsItems())
    owner->Remove(this);
  else
    TCoreObject::Free(this);
  return true;
}

// --- Capabilities and names

bool TMetaObject::SupportsDependencies() {
  TMetaDatabase* database = GetDatabase();
  return database && database->SupportsObjectDependencies(this);
}

bool TMetaObject::IsServerVersion(int major, int minor, int release, int build) {
  // Without a host the answer is false for each version, so code that depends on a version takes
  // its path for older servers.
  THost* host = GetHost();
  return host && host->IsServerVersion(major, minor, release, build, false);
}

void TMetaObject::GetChildNames(TWideStrings* strings, TVGObjectClass itemClass) {
  if (TMetaObjectList* list = FindChildMetaList(itemClass))
    list->FillNames(strings, false, false, false, false);
}

void TMetaObject::GetChildNamesEx(TWideStrings* strings, bool qualified, bool onlyVisible, bool searchNested,
                                  bool useUnion, TVGObjectClass itemClass) {
  if (!strings) return;
  // Cleared before the search, so a class without a list gives an empty result and not the names
  // of an earlier call.
  strings->Clear();
  TVGObjectList* list = FindChildListByItemClass(itemClass, searchNested);
  if (!list) return;
  if (TMetaObjectList* metaList = AsMetaList(list)) {
    if (useUnion)
      metaList->FillQualifiedNames(strings, false, false, false, onlyVisible);
    else
      metaList->FillNames(strings, false, false, false, onlyVisible);
    return;
  }
  if (list->IsUnion()) {
    // The items of a union can come from different containers, so they are listed by qualified
    // name, which takes a database. New items are left out, and each name carries its object.
    if (!useUnion || !GetDatabase()) return;
    for (int i = 0; i < list->GetCount(); ++i) {
      TMetaObject* item = AsMetaObject(list->GetItem(i));
      if (!item || item->IsNew() || (onlyVisible && !item->IsVisible())) continue;
      strings->AddObject(item->GetQualifiedName(), item);
    }
    return;
  }
  (void)qualified;
  list->FillStrings(strings, true, false, 0, {}, false, onlyVisible);
}

void TMetaObject::PasteObjects(TVGLinkList* links) {
  if (!links) return;
  for (int i = 0; i < links->GetCount(); ++i) {
    TVGObject* object = links->GetObject(i);
    if (!object) continue;
    // The source is loaded completely first, so the copy does not miss parts that had not been
    // read yet.
    if (TMetaObject* meta = AsMetaObject(object)) meta->RefreshFully();
    // The refresh may have freed the object: the link list forgets it then.
    if (TVGObject* still = links->GetObject(i); still == object) object->CopyTo(this, false);
  }
}

void TMetaObject::GetInfoText(QString& text) {
  TVGObject::GetInfoText(text);
  // Each line appears only when there is a value to show, so the text has no labels without
  // content.
  if (HasKnownOID())
    AppendInfoLine(text, LocalizeText(QStringLiteral("langOID"), QStringLiteral("OID")),
                   QString::number(FOID));
  if (HasOwner() && !FOwner.isEmpty())
    AppendInfoLine(text, LocalizeText(QStringLiteral("langOwner"), QStringLiteral("Owner")), FOwner);
  if (SupportsComments() && !FComment.isEmpty())
    AppendInfoLine(text, LocalizeText(QStringLiteral("langComment"), QStringLiteral("Comment")), FComment);
}
