/*
 * Keeps a server's users, groups, variables and other server-level lists in step with its
 * connections. A server starts with its databases list alone; when a host reports a connect and
 * exactly one database counts as connected, DoServerConnect takes the list and item classes from
 * the class manager and sets the lists up. Catalog rows reach them through the Load methods, and
 * the Refresh methods read them again. When no database is connected any more, they are emptied
 * and unregistered. Questions about host, version, caption and image are answered by one of the
 * databases. A class manager must be current before a server is built or connected.
 */
#include "MetaServer.h"

#include "DBACoreClassManager.h"
#include "Host.h"
#include "uLocalizer.h"

namespace {

// For the server's constructor and connect, which cannot go on without a manager. The user and
// owner-class code calls GetClassManager itself and copes with null.
TDBACoreClassManager* RequireClassManager() {
  TDBACoreClassManager* manager = GetClassManager();
  VG_ASSERT(manager != nullptr, "MetaServer: no class manager is current");
  return manager;
}

// The flag tells a limit from a value: a null limit reads "Undefined" (localized), a null value
// reads as empty text.
QString VariantText(const QVariant& value, bool undefinedWhenNull) {
  if (value.isNull() || !value.isValid())
    return undefinedWhenNull ? LocalizeText(QStringLiteral("langUndefined"), QStringLiteral("Undefined")) : QString();
  return value.toString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Lists

TMetaServers::TMetaServers(TVGObject* parent) : TMetaObjectList(parent) {
  // A server's own name may be empty, its caption then coming from a database, so names are no key
  // to this list.
  SetNameIndexed(false);
}

TMetaDatabases::TMetaDatabases(TVGObject* parent) : TMetaObjectList(parent) {
  // An owning list would free databases that still belong to their profiles.
  SetOwnsItems(false);
}

TMetaDatabase* TMetaDatabases::GetDatabase(int index) {
  return static_cast<TMetaDatabase*>(GetItem(index));
}

TMetaObject* TMetaUsers::GetUser(int index) {
  return static_cast<TMetaObject*>(GetItem(index));
}

TMetaObject* TMetaGroups::GetGroup(int index) {
  return static_cast<TMetaObject*>(GetItem(index));
}

TMetaObject* TMetaTableSpaces::GetTableSpace(int index) {
  return static_cast<TMetaObject*>(GetItem(index));
}

TMetaObject* TMetaVariables::GetVariable(int index) {
  return static_cast<TMetaObject*>(GetItem(index));
}

// ---------------------------------------------------------------------------------------------------
// Users and groups

TMetaCommonUser::TMetaCommonUser(TVGObject* parent) : TMetaObject(parent) {
  // Virtual calls made during construction stop at the class being built, so HasPermissions
  // answers False here whatever a descendant says. A descendant with permissions has to run
  // CreateChildLists again once its own part exists, as TMetaUser does for its list.
  TMetaCommonUser::CreateChildLists();
}

TMetaCommonUser::~TMetaCommonUser() = default;

TVGObjectClass TMetaCommonUser::GetGrantClass() {
  return TMetaGrant::ClassRef();
}

TVGObjectClass TMetaCommonUser::GetGrantsClass() {
  return TMetaGrants::ClassRef();
}

bool TMetaCommonUser::CanOwn(TMetaObject* object) {
  if (IsPredefined() || !object) return false;
  return true;
}

void TMetaCommonUser::CreateChildLists() {
  TMetaObject::CreateChildLists();
  TDBACoreClassManager* manager = GetClassManager();
  // Without a manager the user is still usable, only without a permissions list.
  if (!manager) return;
  SetupChildList(HasPermissions(), FPermissions, -1, false, manager->ClassMethods()->GetPermissionsClass(),
                     manager->ClassMethods()->GetPermissionClass());
}

TMetaUser::TMetaUser(TVGObject* parent) : TMetaCommonUser(parent) {
  TMetaUser::CreateChildLists();
}

TMetaUser::~TMetaUser() = default;

void TMetaUser::GetTypeKeyword(int purpose, QString& text) {
  text = purpose == 1 ? QString() : QStringLiteral("USER");
}

TVGObjectClass TMetaUser::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetUsersClass() : TMetaUsers::ClassRef();
}

TVGObjectClass TMetaGroup::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetGroupsClass() : TMetaGroups::ClassRef();
}

TVGObjectClass TMetaTableSpace::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetTableSpacesClass() : TMetaTableSpaces::ClassRef();
}

TVGObjectClass TMetaVariable::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetVariablesClass() : TMetaVariables::ClassRef();
}

bool TMetaUser::IsCurrentUser() {
  TMetaDatabase* database = GetDatabase();
  TVGObjectList* owner = GetOwnerList();
  if (!database || !owner) return false;
  // The owner list's comparison is used instead of ==, so the login matches under the same rules
  // by which the list tells names apart.
  return owner->CompareNames(GetName(), database->GetUserName()) == 0;
}

void TMetaUser::CreateChildLists() {
  TMetaCommonUser::CreateChildLists();
  TDBACoreClassManager* manager = GetClassManager();
  // The FOwnObjects test makes repeated calls harmless to a list already made: a second one would
  // otherwise replace it and lose its contents.
  if (!manager || IsPredefined() || FOwnObjects) return;
  FOwnObjects = manager->ClassMethods()->CreateOwnObjectList(this);
  if (FOwnObjects) FOwnObjects->SetVisible(false);
}

TVGObjectList* TMetaUser::FindChildListByItemClass(TVGObjectClass itemClass, bool searchUnions) {
  // Only the generic class itself matches, not its descendants: a search for a specific class goes
  // to the inherited lookup, as does every search on a user without this list.
  if (itemClass == TMetaObject::ClassRef() && FOwnObjects) return FOwnObjects.get();
  return TMetaCommonUser::FindChildListByItemClass(itemClass, searchUnions);
}

void TMetaTableSpace::SetLocation(const QString& value) {
  if (value == FLocation) return;
  FLocation = value;
  MarkModified(2);
}

// ---------------------------------------------------------------------------------------------------
// Variables

void TMetaVariable::SetLimits(const QVariant& minValue, const QVariant& maxValue, const QVariant& defaultValue) {
  // Nothing is marked modified here, unlike in AssignValue: limits and default describe the
  // variable and are not edits, so LoadFromQuery can call this.
  FMinValue = minValue;
  FMaxValue = maxValue;
  FDefaultValue = defaultValue;
}

void TMetaVariable::AssignValue(const QVariant& value) {
  // QVariant equality can hold between a null text and an empty one, so nullness is compared too;
  // going from null to "" counts as a change.
  if (value == FValue && value.isNull() == FValue.isNull()) return;
  FValue = value;
  MarkModified(2);
}

bool TMetaVariable::HasValue() const {
  // Zero is a value, empty text is not: "0" gives True, "" and null give False.
  return FValue.isValid() && !FValue.isNull() && !FValue.toString().isEmpty();
}

void TMetaVariable::GetValueText(QString& text) const {
  text = VariantText(FValue, false);
}

void TMetaVariable::GetMinValueText(QString& text) const {
  text = VariantText(FMinValue, true);
}

void TMetaVariable::GetMaxValueText(QString& text) const {
  text = VariantText(FMaxValue, true);
}

void TMetaVariable::GetDefaultValueText(QString& text) const {
  text = VariantText(FDefaultValue, true);
}

bool TMetaVariable::IsServerVariable() {
  TVGObject* parent = GetParent();
  return parent && parent->InheritsFrom(TMetaServer::StaticClass());
}

QString TMetaVariable::GetFullCaption(int, bool) {
  QString value;
  GetValueText(value);
  // Both arguments go into one arg call, so a "%2" inside the name is not replaced by the value. A
  // null value gives "name ()".
  return QStringLiteral("%1 (%2)").arg(GetName(), value);
}

void TMetaVariable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // Loaded values are the server's state, not edits.
  const auto read = [query](const char* column) -> QVariant {
    // A column missing from the row and a column holding NULL both give an invalid QVariant, which
    // the limit texts show as "Undefined". Anything else is kept as text, so a limit of 10 is
    // stored as "10".
    const int index = query->GetFieldIndex(QString::fromLatin1(column));
    if (index < 0 || query->FieldIsNullByIndex(index)) return QVariant();
    QString text;
    query->GetFieldAsStringByIndex(index, text);
    return text;
  };
  // Written straight to the field, because AssignValue would mark the variable modified.
  FValue = read("Value");
  SetLimits(read("MinValue"), read("MaxValue"), read("DefaultValue"));
}

// ---------------------------------------------------------------------------------------------------
// The server

TMetaServer::TMetaServer(TVGObject* parent) : TMetaObject(parent) {
  // A server object stands for a server that exists: its lists are read, never created.
  SetNew(false);
  // This list exists from construction on, since databases are placed under the server before any
  // of them connects. The other lists wait for DoServerConnect.
  FDatabases = RequireClassManager()->ClassMethods()->CreateDatabases(this);
  InsertChildList(0, FDatabases.get());
}

// The loop runs backward because a database that loses its parent leaves the list, and the lower
// indexes stay valid: with three databases, i is 2, 1, 0.
TMetaServer::~TMetaServer() {
  // The databases belong to their profiles: they only leave the server.
  if (FDatabases)
    for (int i = FDatabases->GetCount() - 1; i >= 0; --i)
      if (TVGObject* database = FDatabases->GetItem(i)) database->SetParent(nullptr);
  FUsers.reset();
  FGroups.reset();
  FProcesses.reset();
  FTableSpaces.reset();
  FVariables.reset();
  FDatabases.reset();
  FAvailablePermissions.reset();
}

TMetaDatabases* TMetaServer::GetDatabases() const {
  // The cast relies on the class manager's CreateDatabases returning a TMetaDatabases or a
  // descendant.
  return static_cast<TMetaDatabases*>(FDatabases.get());
}

THost* TMetaServer::GetHost() {
  TMetaObjectList* databases = FDatabases.get();
  if (!databases || databases->GetCount() == 0) return nullptr;
  // With databases A and B and only B connected, B's host is returned; with neither connected,
  // A's, so callers still get a host while offline.
  for (TVGObject* item : *databases) {
    auto* database = static_cast<TMetaDatabase*>(item);
    if (database->GetConnected()) return database->GetHost();
  }
  return static_cast<TMetaDatabase*>(databases->GetItem(0))->GetHost();
}

TMetaDatabase* TMetaServer::GetDatabase() {
  THost* host = GetHost();
  return host ? host->GetDatabase() : nullptr;
}

int TMetaServer::GetChildKindCount() {
  // The leading 1 is the databases list. Capabilities are counted, not existing lists, so the
  // result is the same while disconnected: with the defaults, users and variables make it 3.
  return 1 + int(HasUsers()) + int(HasGroups()) + int(HasTableSpaces()) + int(HasVariables()) +
         int(HasProcesses()) + int(HasAvailablePermissions());
}

int TMetaServer::ConnectedDatabaseCount() {
  int count = 0;
  if (FDatabases)
    for (TVGObject* item : *FDatabases)
      if (static_cast<TMetaDatabase*>(item)->GetConnected()) ++count;
  return count;
}

void TMetaServer::DatabaseConnected() {
  // The count already includes the database that just connected, so the host must call this after
  // the connect. A second database makes it 2 and the lists stay as they are.
  if (ConnectedDatabaseCount() == 1) DoServerConnect();
}

void TMetaServer::DatabaseDisconnected() {
  // With two connected, the first to leave brings the count to 1 and changes nothing; the next
  // brings it to 0 and clears the lists.
  if (ConnectedDatabaseCount() == 0) DoServerDisconnect();
}

QString TMetaServer::GetObjectName() {
  if (!GetName().isEmpty() || !FDatabases || FDatabases->GetCount() == 0) return GetName();
  // The first database is asked, not the first connected one as in GetHost, so the caption does
  // not change as connections come and go.
  THost* host = static_cast<TMetaDatabase*>(FDatabases->GetItem(0))->GetHost();
  return host ? host->GetFullName(0, false) : GetName();
}

QString TMetaServer::GetFullName(int, bool) {
  return GetObjectName();
}

int TMetaServer::GetServerVersion() {
  THost* host = GetHost();
  return host ? host->GetServerVersion() : 0;
}

bool TMetaServer::AcceptsDatabase(TMetaDatabase* database) {
  if (!database) return false;
  if (!FDatabases || FDatabases->GetCount() == 0) return true;
  // One comparison speaks for the whole list as long as each database in it passed this test; the
  // first one placed sets what later ones must match.
  return static_cast<TMetaDatabase*>(FDatabases->GetItem(0))->IsSameServer(database);
}

int TMetaServer::GetImageIndex() {
  if (FDatabases && FDatabases->GetCount() > 0)
    if (THost* host = static_cast<TMetaDatabase*>(FDatabases->GetItem(0))->GetHost()) {
      // HTTP tunneling is tested first, so a host that uses both it and SSH shows image 322.
      if (host->IsHTTPTunneling()) return 322;
      if (host->GetConnectionOptions()->GetSSHOptions()->GetSecure()) return 323;
    }
  return TMetaObject::GetImageIndex();
}

int TMetaServer::ApplyNameFilter(const QStringList* includeMasks, const QStringList* excludeMasks,
                                 TVGClassList* classes) {
  const int result = TMetaObject::ApplyNameFilter(includeMasks, excludeMasks, classes);
  if (FDatabases) FDatabases->ApplyNameFilter(includeMasks, excludeMasks, classes);
  return result;
}

void TMetaServer::ClearNameFilter() {
  TMetaObject::ClearNameFilter();
  // Has to reach the same lists as ApplyNameFilter, or the databases would stay filtered after the
  // server's filter is gone.
  if (FDatabases) FDatabases->ClearNameFilter();
}

void TMetaServer::LoadUsers(TEngQuery* query, int flags) {
  LoadRowIntoList(FUsers.get(), query, flags);
}

void TMetaServer::LoadGroups(TEngQuery* query, int flags) {
  LoadRowIntoList(FGroups.get(), query, flags);
}

void TMetaServer::LoadTableSpaces(TEngQuery* query, int flags) {
  LoadRowIntoList(FTableSpaces.get(), query, flags);
}

void TMetaServer::LoadVariables(TEngQuery* query, int flags) {
  LoadRowIntoList(FVariables.get(), query, flags);
}

void TMetaServer::RefreshUsers(int flags) {
  // The pointer is null until the first connect sets the list up, and a refresh before that does
  // nothing.
  if (FUsers && HasUsers()) FUsers->Refresh(flags, TMetadataFilter());
}

void TMetaServer::RefreshGroups(int flags) {
  if (FGroups && HasGroups()) FGroups->Refresh(flags, TMetadataFilter());
}

void TMetaServer::RefreshTableSpaces(int flags) {
  if (FTableSpaces && HasTableSpaces()) FTableSpaces->Refresh(flags, TMetadataFilter());
}

void TMetaServer::RefreshVariables(int flags) {
  if (FVariables && HasVariables()) FVariables->Refresh(flags, TMetadataFilter());
}

void TMetaServer::DoServerConnect() {
  const TDBACoreClassManagerMeta* kind = RequireClassManager()->ClassMethods();
  // The server's own class goes to the manager, which can choose list and item classes by it.
  const TVGObjectClass own = GetObjectClass();
  SetupChildList(HasVariables(), FVariables, -1, true, kind->GetVariablesClass(own),
                     kind->GetVariableClass(own));
  SetupChildList(HasUsers(), FUsers, -1, true, kind->GetUsersClass(this), kind->GetUserClass(own));
  SetupChildList(HasGroups(), FGroups, -1, true, kind->GetGroupsClass(own), kind->GetGroupClass(own));
  SetupChildList(HasTableSpaces(), FTableSpaces, -1, true, kind->GetTableSpacesClass(),
                     kind->GetTableSpaceClass());
  SetupChildList(HasProcesses(), FProcesses, -1, true, kind->GetProcessesClass(), kind->GetProcessClass());
  SetupChildList(HasAvailablePermissions(), FAvailablePermissions, -1, true,
                     kind->GetAvailablePermissionsClass(), kind->GetPermissionInfoClass());
  // Variables were set up first, so without this move they would stand ahead of the users and the
  // other lists.
  if (HasVariables() && FVariables) MoveChildListToEnd(FVariables.get());
}

void TMetaServer::DoServerDisconnect() {
  ClearServerLists();
}

void TMetaServer::ClearServerLists() {
  // Backward, because removing a list shifts those after it. With databases, users and variables
  // at 0, 1 and 2, variables go first, then users, and databases are passed over.
  for (int i = GetChildListCount() - 1; i >= 0; --i) {
    TVGObjectList* list = GetChildList(i);
    // The databases stay listed while disconnected, since a later connect starts from one of them.
    if (list == FDatabases.get()) continue;
    list->Clear();
    // Only the registration ends here. The owning field still holds the emptied list, so GetUsers
    // and its like return an empty list after a disconnect, not null.
    RemoveChildListAt(i);
  }
}
