/*
 * Runs the life of a database object: it makes its host and base lists, connects and disconnects
 * through the host, and keeps its place under a server object. Connect calls DoConnect and then
 * AfterConnect, which shows the schemas or the implicit schema's lists and sets up the optional
 * lists. Disconnect calls BeforeDisconnect and DoDisconnect, which empties the lists again.
 * Connection properties and statements are forwarded to FHost. FCurrentNameSpace is a borrowed
 * pointer kept valid by a destroy listener, and HasNameSpaces decides between a visible schema
 * list and one hidden implicit schema.
 */
#include "MetaDatabase.h"

#include "DBACoreClassManager.h"
#include "Host.h"
#include "MetaDependencies.h"
#include "MetaServer.h"
#include "ServerManager.h"
#include "StringProcs.h"
#include "uConnectionOptions.h"
#include "uLocalizer.h"

#include <QRegularExpression>

#include <algorithm>

QString TMetaDatabaseDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langDatabase"), QStringLiteral("Database"));
}

// Indexes for the object itself and its create, edit and drop commands; other kinds fall through
// to the inherited table.
int TMetaDatabaseDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  switch (kind) {
    case ikObject:
      return 1;
    case ikCreateCommand:
      return 3;
    case ikEditCommand:
      return 77;
    case ikDropCommand:
      return 76;
    default:
      return TMetaObjectDisplayProperties::TClassMethods::GetImageIndex(kind);
  }
}

TVGDisplayPropertiesClass TMetaDatabase::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaDatabaseDisplayProperties::ClassRef();
}

// Without a current class manager the framework's own list class is answered, so the class query
// works outside a server environment too.
TVGObjectClass TMetaDatabase::TClassMethods::GetOwnerClass() const {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetDatabasesClass() : TMetaDatabases::ClassRef();
}

TMetaDatabase::TMetaDatabase(TVGObject* parent)
    : TMetaObject(parent), FConnectNotifier(this), FDisconnectNotifier(this) {
  // A database made outside any server environment has no host and no lists: it only answers the
  // dialect questions of the framework.
  TDBACoreClassManager* manager = GetClassManager();
  // A database object stands for a database that exists: its lists are read from its catalog.
  SetNew(false);
  if (!manager) return;
  const TDBACoreClassManagerMeta* kind = manager->ClassMethods();
  FHost = kind->CreateHost(this);
  // From here on a change of the host's options calls HostOptionsChanged, which may move this
  // database to another server object. The destructor unbinds it before anything is freed.
  FHost->OnOptionsChanged = TNotifyEvent::Bind<&TMetaDatabase::HostOptionsChanged>(this);
  FNameSpaces = kind->CreateNameSpaces(this);
  // The schema list goes in at position 0 and the queries are appended. AfterConnect and
  // CreateDatabaseLists restore this arrangement when lists are added later.
  InsertChildList(0, FNameSpaces.get());
  FQueries = kind->CreateMetaQueries(this);
  AddChildList(FQueries.get());
}

TMetaDatabase::~TMetaDatabase() {
  // A database freed while connected still tells its server, whose lists follow the connected
  // databases; errors of the disconnect cannot leave a destructor.
  if (GetConnected()) {
    // Virtual calls made from a destructor reach this class's versions, because the derived part
    // is already gone. A server kind whose own DoDisconnect or BeforeDisconnect must run has to
    // disconnect in its own destructor.
    try {
      Disconnect();
    } catch (const Exception&) {
    }
  }
  // Unbound first, so that nothing the host does during the teardown can call HostOptionsChanged
  // on a half-destroyed database.
  if (FHost) FHost->OnOptionsChanged = TNotifyEvent();
  // Takes the destroy listener off while the schema still exists; FNameSpaces, which owns the
  // schemas, is released a few lines below.
  SetCurrentNameSpace(nullptr);
  FProcesses.reset();
  FGroups.reset();
  FUsers.reset();
  FCasts.reset();
  FLanguages.reset();
  FUserProfiles.reset();
  FTableSpaces.reset();
  FNameSpaces.reset();
  FHost.reset();
  FIdentManager.reset();
  FQueries.reset();
  FAvailablePermissions.reset();
  FObjectCache.clear();
  // A database leaves its server, and a server left without databases goes.
  if (TServerManager* manager = GetServerManager(); manager && GetMetaServer())
    manager->UnregisterDatabase(this);
  else
    SetParent(nullptr);
}

TMetaObject* TMetaDatabase::GetServer() {
  return GetMetaServer();
}

// The parent is checked by class before the cast, so a database placed under some other kind of
// object answers null instead of a wrongly typed pointer.
TMetaServer* TMetaDatabase::GetMetaServer() {
  TVGObject* parent = GetParent();
  return parent && parent->InheritsFrom(TMetaServer::StaticClass()) ? static_cast<TMetaServer*>(parent)
                                                                    : nullptr;
}

TDependenciesManager* TMetaDatabase::GetDependenciesManager() {
  if (!FDependenciesManager) FDependenciesManager = std::make_unique<TDependenciesManager>();
  return FDependenciesManager.get();
}

// Created on first use and kept for the life of the database, so a class manager that becomes
// current later does not change the quoting rules of this object.
TDBACoreIdentManager* TMetaDatabase::GetIdentManager() {
  if (!FIdentManager) {
    // A database made outside any server environment quotes as the framework does.
    TDBACoreClassManager* manager = GetClassManager();
    FIdentManager = manager ? manager->ClassMethods()->CreateIdentManager()
                            : TDBACoreIdentManager::New(TDBACoreIdentManagerClass());
  }
  return FIdentManager.get();
}

void TMetaDatabase::GetOpenQuote(QString& text) {
  text = GetIdentManager()->GetOpenQuote();
}

void TMetaDatabase::GetCloseQuote(QString& text) {
  text = GetIdentManager()->GetCloseQuote();
}

bool TMetaDatabase::IsSystemObject(TMetaObject*) {
  return false;
}

// ---------------------------------------------------------------------------------------------------
// Connection

bool TMetaDatabase::GetConnected() {
  return FHost && FHost->GetConnected();
}

// The result of Connect is dropped here: a caller that must know whether the connection came about
// asks GetConnected afterwards. Exceptions still pass through.
void TMetaDatabase::SetConnected(bool value) {
  if (value == GetConnected()) return;
  if (value)
    Connect(false);
  else
    Disconnect();
}

bool TMetaDatabase::Connect(bool keepRetrieved) {
  // Set before the connected check, so a call on a connected database also decides whether the
  // next refresh counts as a first retrieval. Connect(true) keeps what was retrieved and clears
  // the flag.
  FIsFirstRetrieval = !keepRetrieved;
  if (GetConnected()) return true;
  VG_ASSERT(FHost != nullptr, "DBACoreEngine: the database has no host");
  // Stays set until AfterConnect has finished, so listeners of the connect notifier still see
  // IsConnecting() as True. Each way out below clears it, also when an exception passes.
  FIsConnecting = true;
  bool result = false;
  try {
    result = DoConnect();
    if (result)
      if (TVGObjectList* owner = GetOwnerList()) owner->NotifyChange(this);
  } catch (...) {
    // The flag is cleared before ConnectFailed, so an override of it sees a database that is no
    // longer connecting. The exception is then passed on unchanged.
    FIsConnecting = false;
    ConnectFailed();
    throw;
  }
  // A second try block, because the host is connected by now when result is True: an exception
  // from AfterConnect resets the flag and propagates without a call of ConnectFailed. A False
  // result without an exception does reach ConnectFailed.
  try {
    if (result)
      AfterConnect();
    else
      ConnectFailed();
  } catch (...) {
    FIsConnecting = false;
    throw;
  }
  FIsConnecting = false;
  return result;
}

// The step a server kind overrides to connect in its own way. Connect has asserted the host before
// calling it, so FHost is not checked again.
bool TMetaDatabase::DoConnect() {
  if (FHost->GetConnected()) return true;
  return FHost->Connect(false);
}

void TMetaDatabase::AfterConnect() {
  // Listeners run before the child lists are rearranged and before the optional lists are set up,
  // so they must not count on either.
  FConnectNotifier.Notify();
  // Both branches first undo the other layout, so the answer of HasNameSpaces may differ from one
  // connect to the next. With schemas the schema list becomes a child list; without them it is
  // taken out and the implicit schema's lists stand directly under the database.
  if (HasNameSpaces()) {
    if (FNameSpaces && !HasChildList(FNameSpaces.get())) InsertChildList(0, FNameSpaces.get());
    // Has to come before SetCurrentNameSpace: the old current schema is the one whose lists are
    // shown, and its pointer is replaced on the next line.
    if (FCurrentNameSpace) HideNameSpaceLists(FCurrentNameSpace);
    SetCurrentNameSpace(GetCurrentNameSpace());
  } else {
    if (FNameSpaces && HasChildList(FNameSpaces.get())) RemoveChildList(FNameSpaces.get());
    // An implicit schema that survived the last disconnect is used again; its lists were hidden
    // then and are shown again by the next line.
    if (!FCurrentNameSpace) SetCurrentNameSpace(GetCurrentNameSpace());
    if (FCurrentNameSpace) ShowImplicitNameSpaceLists(FCurrentNameSpace);
  }
  CreateDatabaseLists();
  if (TEngConnection* connection = FHost->GetConnection()) {
    // The handlers capture this database by plain pointer, which is why BeforeDisconnect takes
    // them off. With no OnConnectionLost or OnConnectError assigned, the reconnect and retry flags
    // keep the value the connection passed in.
    connection->OnConnectionLost = [this](TEngConnection*, bool& reconnect) {
      if (OnConnectionLost) OnConnectionLost(this, reconnect);
    };
    connection->OnConnectError = [this](TEngConnection*, const QString& message, bool& retry) {
      if (OnConnectError) OnConnectError(this, message, retry);
    };
  }
}

// Runs ahead of the host's disconnect, so events the connection raises while closing no longer
// reach the database's handlers. An override should call this version as well.
void TMetaDatabase::BeforeDisconnect() {
  if (TEngConnection* connection = FHost ? FHost->GetConnection() : nullptr) {
    connection->OnConnectionLost = nullptr;
    connection->OnConnectError = nullptr;
  }
}

bool TMetaDatabase::Disconnect() {
  if (!GetConnected()) return true;
  // A nested call made while the host is still connected gets False instead of starting a second
  // disconnect.
  if (FIsDisconnecting) return false;
  FIsDisconnecting = true;
  bool result = false;
  try {
    BeforeDisconnect();
    result = DoDisconnect();
    // The owner list is told after DoDisconnect, so whoever reacts to the change finds the lists
    // already emptied.
    if (result)
      if (TVGObjectList* owner = GetOwnerList()) owner->NotifyChange(this);
  } catch (...) {
    FIsDisconnecting = false;
    // The cache is emptied on failure as well as on success; types are then looked up again
    // instead of being answered from the old session.
    FObjectCache.clear();
    throw;
  }
  FIsDisconnecting = false;
  FObjectCache.clear();
  return result;
}

bool TMetaDatabase::DoDisconnect() {
  // Pending edits belong to the session that ends.
  ClearModifications(false);
  FHost->Disconnect();
  // If the host stays connected, the lists keep their content, the notifier does not fire and
  // Disconnect answers False.
  if (FHost->GetConnected()) return false;
  // The loop walks a copy of the child lists, so a change to the set of child lists during
  // clearing cannot invalidate the iteration. Without schemas the implicit schema's lists are
  // among them, so they must be emptied here, before HideNameSpaceLists takes them out.
  for (TVGObjectList* list : std::vector<TVGObjectList*>(GetChildLists())) {
    if (list == FQueries.get()) continue;
    list->Clear();
    if (list->InheritsFrom(TMetaObjectList::StaticClass()))
      static_cast<TMetaObjectList*>(list)->ResetRefreshTime(false);
  }
  if (HasNameSpaces()) {
    // Cleared by name as well, since the loop above reaches the schema list just when it is a
    // child list at that moment.
    if (FNameSpaces) FNameSpaces->Clear();
    SetCurrentNameSpace(nullptr);
  } else if (FCurrentNameSpace) {
    // The implicit schema itself is kept as the current one; its lists merely leave the database
    // until the next AfterConnect.
    HideNameSpaceLists(FCurrentNameSpace);
  }
  SetRefreshStamp(0);
  // Fired last, when the host is disconnected and the lists are empty, so listeners see the final
  // state.
  FDisconnectNotifier.Notify();
  return true;
}

void TMetaDatabase::GetServerAddress(QString& text) {
  text.clear();
  if (FHost) FHost->GetServerAddress(text);
}

int TMetaDatabase::GetPort() {
  return FHost ? FHost->GetPort() : 0;
}

void TMetaDatabase::SetPort(int value) {
  // An equal value is not passed on, so setting the same port again cannot start the move between
  // servers in HostOptionsChanged. User name and password follow the same rule.
  if (FHost && FHost->GetPort() != value) FHost->SetPort(value);
}

QString TMetaDatabase::GetUserName() {
  return FHost ? FHost->GetLogin() : QString();
}

void TMetaDatabase::SetUserName(const QString& value) {
  if (FHost && FHost->GetLogin() != value) FHost->SetLogin(value);
}

QString TMetaDatabase::GetPassword() {
  return FHost ? FHost->GetPassword() : QString();
}

void TMetaDatabase::SetPassword(const QString& value) {
  if (FHost && FHost->GetPassword() != value) FHost->SetPassword(value);
}

bool TMetaDatabase::GetLoginPrompt() {
  return FHost && FHost->GetLoginPrompt();
}

void TMetaDatabase::SetLoginPrompt(bool value) {
  if (FHost) FHost->SetLoginPrompt(value);
}

bool TMetaDatabase::GetKeepConnectionAlive() {
  return FHost && FHost->GetKeepConnectionAlive();
}

void TMetaDatabase::SetKeepConnectionAlive(bool value) {
  if (FHost) FHost->SetKeepConnectionAlive(value);
}

bool TMetaDatabase::InTransaction() {
  return FHost && FHost->InTransaction();
}

void TMetaDatabase::Commit() {
  // Does nothing without a host, like the other transaction calls, whereas the methods that
  // execute SQL assert that a host exists.
  if (FHost) FHost->CommitIfConnected();
}

void TMetaDatabase::Rollback() {
  if (FHost) FHost->RollbackIfConnected();
}

void TMetaDatabase::StartTransaction() {
  if (FHost) FHost->BeginTransaction();
}

void TMetaDatabase::ExecuteSQL(const QString& sql, bool useTransaction) {
  VG_ASSERT(FHost != nullptr, "DBACoreEngine: the database has no host");
  FHost->ExecuteSQL(sql, useTransaction);
}

void TMetaDatabase::ExecScript(const QString& text, bool useTransaction) {
  VG_ASSERT(FHost != nullptr, "DBACoreEngine: the database has no host");
  // The two-character break must stand first in the pattern: "a\r\nb" gives "a" and "b", while
  // trying \r first would put an empty line between them.
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  FHost->ExecBatch(&lines, useTransaction);
}

void TMetaDatabase::ExecDDL(const QString& text) {
  VG_ASSERT(FHost != nullptr, "DBACoreEngine: the database has no host");
  // The text goes to the host in one piece, unlike ExecScript, and the host decides whether DDL
  // runs in a transaction.
  FHost->ExecBatchText(text, FHost->CanUseDDLTransaction());
}

TOwned<TEngQuery> TMetaDatabase::CreateQuery() {
  return FHost ? FHost->CreateQuery() : TOwned<TEngQuery>();
}

TEngConnection* TMetaDatabase::GetCatalogConnection() {
  return FHost ? FHost->GetConnection() : nullptr;
}

int TMetaDatabase::GetServerVersion() {
  return FHost ? FHost->GetServerVersion() : 0;
}

QString TMetaDatabase::GetServerVersionText() {
  return FHost ? FHost->GetServerVersionText() : QString();
}

bool TMetaDatabase::IsServerVersion(int major, int minor, int release, int build) {
  return FHost && FHost->IsServerVersion(major, minor, release, build, false);
}

int TMetaDatabase::GetFirstRowValues(const QString& sql, QStringList& values, std::vector<bool>& nulls) {
  VG_ASSERT(FHost != nullptr, "DBACoreEngine: the database has no host");
  return FHost->GetFirstRowValues(sql, values, nulls);
}

TConnectionOptions* TMetaDatabase::GetConnectionOptions() {
  return FHost ? FHost->GetConnectionOptions() : nullptr;
}

bool TMetaDatabase::CanBulkInsert() {
  TDBACoreClassManager* manager = GetClassManager();
  return manager && manager->ClassMethods()->SupportsBulkInsert() && FHost && !FHost->IsHTTPTunneling();
}

// ---------------------------------------------------------------------------------------------------
// Server and alias

bool TMetaDatabase::IsSameServer(TMetaDatabase* other) {
  // Both databases need a host, because the comparison works on the connection options that the
  // hosts hold.
  if (!other || !FHost || !other->FHost) return false;
  TMetaServer* server = GetMetaServer();
  // The login counts when this database's server has at least two kinds of children; with one
  // kind, or with no server, two logins to the same address are the same server.
  const bool compareLogin = server && server->GetChildKindCount() > 1;
  return other->GetConnectionOptions()->IsSameConnection(GetConnectionOptions(), compareLogin);
}

void TMetaDatabase::HostOptionsChanged(TObject*) {
  TServerManager* manager = GetServerManager();
  if (!manager) return;
  // A link instead of a pointer: RemoveEmptyServers may free the old server, and the link then
  // answers null. A new server that happens to get the same address is therefore not taken for the
  // old one.
  TVGObjectLink oldServer(GetMetaServer());
  const int oldIndex = GetMetaServer() ? GetIndexInOwnerList() : -1;
  // Leaving the parent runs ParentChanging and so takes the database off the old server's list. If
  // it was the last one there, the next line can remove that server before a matching one is
  // looked up or created.
  SetParent(nullptr);
  manager->RemoveEmptyServers();
  TMetaServer* server = manager->FindOrCreateServer(this);
  SetParent(server);
  manager->RemoveEmptyServers();
  // Leaving and rejoining the same server can change the position. For example, the database at
  // index 1 of three leaves two behind; if it comes back at index 2, Move(2, 1) restores its
  // place. A different server keeps the position that joining gave.
  if (server && oldServer.GetObject() == server && oldIndex >= 0) {
    const int newIndex = GetIndexInOwnerList();
    if (newIndex >= 0 && newIndex != oldIndex && oldIndex < server->GetDatabases()->GetCount())
      server->GetDatabases()->Move(newIndex, oldIndex);
  }
}

void TMetaDatabase::RegisterInServer() {
  TVGObject* parent = GetParent();
  if (!parent) return;
  TVGObjectList* list = parent->FindChildListByItemClass(GetObjectClass(), false);
  if (!list) return;
  // The check keeps the database from being listed twice when it is already in the list; the owner
  // list is set in either case.
  if (list->IndexOf(this) < 0) list->Add(this);
  SetOwnerList(list);
}

void TMetaDatabase::UnregisterFromServer() {
  TVGObjectList* list = GetOwnerList();
  if (list) {
    list->Extract(this);
    // Without an owner list the parent's database list is searched instead, so a database that was
    // listed without being registered is taken out too.
    SetOwnerList(nullptr);
  } else if (TVGObject* parent = GetParent()) {
    if (TVGObjectList* databases = parent->FindChildListByItemClass(GetObjectClass(), false))
      if (databases->IndexOf(this) >= 0) databases->Extract(this);
  }
}

void TMetaDatabase::ParentChanging(TVGObject* newParent) {
  TMetaObject::ParentChanging(newParent);
  // Runs while GetParent still answers the old parent, and ParentChanged runs when it answers the
  // new one. Together they turn SetParent into leaving one list and joining the other.
  if (GetParent()) UnregisterFromServer();
}

void TMetaDatabase::ParentChanged() {
  TMetaObject::ParentChanged();
  if (GetParent()) RegisterInServer();
}

void TMetaDatabase::SetAlias(const QString& name) {
  if (TServerManager* manager = GetServerManager()) {
    TMetaDatabase* other = manager->FindDatabaseByAlias(name);
    // Finding this very database is no conflict, so an alias can be set again or changed in letter
    // case alone. Without a server manager no check takes place.
    if (other && other != this)
      throw Exception(QStringLiteral("Database with alias '%1' already exists").arg(name));
  }
  FAlias = name;
}

QString TMetaDatabase::GetFullName(int, bool) {
  return FAlias;
}

QString TMetaDatabase::GetPathName() {
  return GetName();
}

TVGObject* TMetaDatabase::FindByPath(const QString& path) {
  if (TVGObject* found = TMetaObject::FindByPath(path)) return found;
  if (HasNameSpaces()) return nullptr;
  // Asking for the current schema creates the implicit one if it does not exist yet, so even a
  // look-up can add it.
  TMetaObject* implicit = GetCurrentNameSpace();
  return implicit ? implicit->FindByPath(path) : nullptr;
}

void TMetaDatabase::GetInfoText(QString& text) {
  text.clear();
  TConnectionOptions* options = GetConnectionOptions();
  const auto line = [&text](const char* key, const char* caption, const QString& value) {
    AppendInfoLine(text, LocalizeText(QString::fromLatin1(key), QString::fromLatin1(caption)), value);
  };
  line("langAlias", "Alias", FAlias);
  // Without a host there are no options, and the text ends after the alias line.
  if (!options) return;
  line("langDatabaseName", "Database name", options->GetDatabase());
  if (TSSHConnectionOptions* ssh = options->GetSSHOptions(); ssh && ssh->GetSecure()) {
    line("langSSHServer", "SSH server", ssh->GetSSHHost());
    line("langSSHPortNumber", "SSH port number", QString::number(ssh->GetSSHPort()));
    line("langSSHUserName", "SSH user name", ssh->GetSSHLogin());
  }
  line("langHost", "Host", options->GetHost());
  TDBACoreClassManager* manager = GetClassManager();
  if (manager && manager->ClassMethods()->HasPort())
    line("langPortNumber", "Port number", QString::number(options->GetPort()));
  if (options->SupportsWindowsAuth())
    line("langAuthorization", "Authorization",
         options->GetIsWindowsAuth() ? LocalizeText(QStringLiteral("langWindows"), QStringLiteral("Windows"))
                                     : LocalizeText(QStringLiteral("langServer"), QStringLiteral("Server")));
  // With Windows authorization the stored login is left out. Options that do not offer that choice
  // get no authorization line above.
  if (!options->GetIsWindowsAuth()) line("langUserName", "User name", options->GetLogin());
  if (GetConnected()) {
    line("langServer", "Server", GetServerVersionText());
    // FHost needs no check here, because GetConnected answers True just when a host exists.
    if (TEngConnection* connection = FHost->GetConnection()) {
      const qint64 session = connection->GetSessionIDCached();
      if (session != -1) line("langSessionID", "Session ID", QString::number(session));
    }
  }
}

int TMetaDatabase::GetImageIndex() {
  return GetConnected() ? 1 : 2;
}

bool TMetaDatabase::IsDescendantOf(TVGObject* object) {
  // Compares with the host's server itself and does not climb the parents, so an object above that
  // server answers False.
  return object && FHost && object == static_cast<TVGObject*>(FHost->GetServer());
}

void TMetaDatabase::Accept(TMetaObjectVisitor& visitor) {
  visitor.VisitDatabase(this);
}

void TMetaDatabase::Assign(TObject* source) {
  // Disconnects first, because the host is about to take over the options of another database.
  SetConnected(false);
  TMetaObject::Assign(source);
  if (!source || !source->InheritsFrom(TMetaDatabase::StaticClass())) return;
  auto* other = static_cast<TMetaDatabase*>(source);
  if (FHost && other->FHost) FHost->Assign(other->FHost.get());
  // A list is copied when this server kind has the capability and both databases have made the
  // list; a missing one is skipped, not created.
  const auto assignList = [](bool wanted, TMetaObjectList* list, TMetaObjectList* from) {
    if (wanted && list && from) list->Assign(from);
  };
  assignList(HasLanguages(), FLanguages.get(), other->FLanguages.get());
  assignList(HasCasts(), FCasts.get(), other->FCasts.get());
  assignList(HasUsers(), FUsers.get(), other->FUsers.get());
  assignList(HasGroups(), FGroups.get(), other->FGroups.get());
  assignList(HasTableSpaces(), FTableSpaces.get(), other->FTableSpaces.get());
  assignList(HasProcesses(), FProcesses.get(), other->FProcesses.get());
  if (!HasNameSpaces()) SetCurrentNameSpace(FindNameSpace(QStringLiteral("public")));
}

// ---------------------------------------------------------------------------------------------------
// Schemas

TMetaObject* TMetaDatabase::FindNameSpace(const QString& name) {
  if (!FNameSpaces || name.isEmpty()) return nullptr;
  // The whole text is tried first, so a schema whose own name contains a comma is found before the
  // text is read as a search path.
  if (TVGObject* found = FNameSpaces->FindByName(name)) return static_cast<TMetaObject*>(found);
  // A server kind may answer its current schema as a search path ("a, public"): the first schema
  // of the path that exists.
  if (!name.contains(QLatin1Char(','))) return nullptr;
  // Each part is trimmed and unquoted before the look-up. For "a, public" with no schema a, the
  // first part finds nothing and the second returns public.
  for (const QString& item : name.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (TVGObject* found = FNameSpaces->FindByName(UnquoteIdentifier(item.trimmed())))
      return static_cast<TMetaObject*>(found);
  return nullptr;
}

void TMetaDatabase::CurrentNameSpaceDestroyed(TObject*) {
  // Called by the schema while it is being destroyed, so the pointer is just dropped. Without
  // this, the next SetCurrentNameSpace would touch a freed object.
  FCurrentNameSpace = nullptr;
}

// The one place that attaches and detaches the destroy listener; apart from the destroy callback,
// code that changes FCurrentNameSpace has to go through it.
void TMetaDatabase::SetCurrentNameSpace(TMetaObject* nameSpace) {
  if (nameSpace == FCurrentNameSpace) return;
  if (FCurrentNameSpace) FCurrentNameSpace->RemoveDestroyListener(this);
  FCurrentNameSpace = nameSpace;
  if (FCurrentNameSpace)
    FCurrentNameSpace->AddDestroyListener(
        this, TNotifyEvent::Bind<&TMetaDatabase::CurrentNameSpaceDestroyed>(this));
}

void TMetaDatabase::GetCurrentNameSpaceName(QString& name) {
  if (!HasNameSpaces()) {
    name = QStringLiteral("public");
    return;
  }
  // For the login alice a schema alice wins; if there is none, the default name is tried, which is
  // public here. The name given back is the schema's own, which may differ from the login in
  // letter case.
  TMetaObject* found = FindNameSpace(GetUserName());
  if (!found) {
    QString defaultName;
    GetDefaultNameSpaceName(defaultName);
    found = FindNameSpace(defaultName);
  }
  name = found ? found->GetName() : QString();
}

TMetaObject* TMetaDatabase::EnsureImplicitNameSpace() {
  if (!FNameSpaces) return nullptr;
  if (FNameSpaces->GetCount() == 0) {
    auto* nameSpace = static_cast<TMetaObject*>(FNameSpaces->AddNew());
    if (!nameSpace) return nullptr;
    nameSpace->SetObjectName(QStringLiteral("public"));
    // Naming the schema counts as an edit. Clearing it and the new flag makes the schema look like
    // an existing object without pending changes.
    nameSpace->ClearModifications(false);
    nameSpace->SetNew(false);
  }
  // The schema list must not show as a level of its own, so it leaves the child lists on each
  // call, also when the schema existed before.
  if (HasChildList(FNameSpaces.get())) RemoveChildList(FNameSpaces.get());
  return static_cast<TMetaObject*>(FNameSpaces->GetItem(0));
}

TMetaObject* TMetaDatabase::GetCurrentNameSpace() {
  if (!HasNameSpaces()) return EnsureImplicitNameSpace();
  QString name;
  GetCurrentNameSpaceName(name);
  return FindNameSpace(name);
}

// Unlike GetCurrentNameSpace, this neither creates the implicit schema nor leaves the choice to
// the name alone: the current schema comes first, then the one found by name, then the first
// loaded schema. The result is not stored as the current one.
TMetaObject* TMetaDatabase::GetDefaultNameSpace() {
  if (FCurrentNameSpace) return FCurrentNameSpace;
  QString name;
  GetCurrentNameSpaceName(name);
  if (TMetaObject* found = FindNameSpace(name)) return found;
  if (HasNameSpaces() && FNameSpaces && FNameSpaces->GetCount() > 0)
    return static_cast<TMetaObject*>(FNameSpaces->GetItem(0));
  return nullptr;
}

void TMetaDatabase::SetCurrentNameSpaceByName(const QString& name) {
  // Called even for a name that is not in the loaded list, so an override can pass it on; the
  // current schema pointer changes just when the schema is found.
  SetCurrentNameSpaceName(name);
  if (TMetaObject* found = FindNameSpace(name)) SetCurrentNameSpace(found);
}

void TMetaDatabase::ShowImplicitNameSpaceLists(TMetaObject* nameSpace) {
  const std::vector<TVGObjectList*> lists = nameSpace->GetChildLists();
  // Each list takes the index it has in the schema, capped at the present number of child lists.
  // With the queries alone in the database and three schema lists, the inserts go to 0, 1 and 2
  // and the queries move to 3. Lists already shown are skipped.
  for (int i = 0; i < int(lists.size()); ++i)
    if (!HasChildList(lists[size_t(i)])) InsertChildList(std::min(i, GetChildListCount()), lists[size_t(i)]);
}

void TMetaDatabase::HideNameSpaceLists(TMetaObject* nameSpace) {
  for (TVGObjectList* list : nameSpace->GetChildLists())
    if (HasChildList(list)) RemoveChildList(list);
}

void TMetaDatabase::RefreshNameSpaces(int flags) {
  if (HasNameSpaces()) {
    if (FNameSpaces) FNameSpaces->Refresh(flags, TMetadataFilter());
    return;
  }
  if (TMetaObject* nameSpace = GetDefaultNameSpace())
    for (TVGObjectList* list : nameSpace->GetChildLists())
      if (list->InheritsFrom(TMetaObjectList::StaticClass()))
        static_cast<TMetaObjectList*>(list)->Refresh(flags, TMetadataFilter());
}

// ---------------------------------------------------------------------------------------------------
// Lists

void TMetaDatabase::CreateDatabaseLists() {
  // Runs from AfterConnect while the host is connected, so a capability such as HasCasts can
  // depend on the server version. An override that adds lists should keep the queries last, as the
  // end of this method does.
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return;
  const TDBACoreClassManagerMeta* kind = manager->ClassMethods();
  const TVGObjectClass own = GetObjectClass();
  SetupChildList(HasLanguages(), FLanguages, -1, false, kind->GetLanguagesClass(), kind->GetLanguageClass());
  SetupChildList(HasCasts(), FCasts, -1, false, kind->GetCastsClass(), kind->GetCastClass());
  SetupChildList(HasUsers(), FUsers, -1, false, kind->GetUsersClass(this), kind->GetUserClass());
  SetupChildList(HasGroups(), FGroups, -1, false, kind->GetGroupsClass(own), kind->GetGroupClass(own));
  SetupChildList(HasUserProfiles(), FUserProfiles, -1, false, kind->GetUserProfilesClass(),
                 kind->GetUserProfileClass());
  SetupChildList(HasTableSpaces(), FTableSpaces, -1, false, kind->GetTableSpacesClass(),
                 kind->GetTableSpaceClass());
  SetupChildList(HasProcesses(), FProcesses, -1, false, kind->GetProcessesClass(), kind->GetProcessClass());
  // The stored queries stay the last child list.
  if (FQueries && HasChildList(FQueries.get())) MoveChildListToEnd(FQueries.get());
}

void TMetaDatabase::RefreshLanguages(int flags) {
  if (FLanguages && HasLanguages()) FLanguages->Refresh(flags, TMetadataFilter());
}

void TMetaDatabase::RefreshCasts(int flags) {
  if (FCasts && HasCasts()) FCasts->Refresh(flags, TMetadataFilter());
}

void TMetaDatabase::RefreshClasses(const std::vector<TVGObjectClass>& classes, const TMetadataFilter& filter,
                                   int flags) {
  std::vector<TMetaObject*> containers;
  if (HasNameSpaces() && FNameSpaces) {
    // The schemas are loaded first if they never were; otherwise the loop would find no containers
    // and refresh nothing.
    if (!FNameSpaces->IsRefreshed()) FNameSpaces->Refresh(rfList, TMetadataFilter());
    for (TVGObject* nameSpace : *FNameSpaces) containers.push_back(static_cast<TMetaObject*>(nameSpace));
  } else {
    containers.push_back(this);
  }
  CollectUnions();
  // The classes form the outer loop, so one class is finished in all schemas before the next
  // starts: classes A, B and schemas s, t are refreshed as s.A, t.A, s.B, t.B. A class that relies
  // on another belongs after it in the vector.
  for (const TVGObjectClass& cls : classes)
    for (TMetaObject* container : containers)
      if (TVGObjectList* list = container->FindChildListByItemClass(cls, false);
          list && list->InheritsFrom(TMetaObjectList::StaticClass()))
        static_cast<TMetaObjectList*>(list)->Refresh(flags, filter);
  CollectUnions();
}

TMetaObjectList* TMetaDatabase::GetTables(bool refresh) {
  TMetaObject* nameSpace = GetDefaultNameSpace();
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return nullptr;
  const TVGObjectClass tableClass = manager->ClassMethods()->GetTableClass();
  TVGObjectList* found = nameSpace ? nameSpace->FindChildListByItemClass(tableClass, false) : nullptr;
  // A server kind may keep its tables at the database itself.
  if (!found) found = FindChildListByItemClass(tableClass, false);
  if (!found || !found->InheritsFrom(TMetaObjectList::StaticClass())) return nullptr;
  auto* tables = static_cast<TMetaObjectList*>(found);
  if (refresh) tables->Refresh(rfList, TMetadataFilter());
  return tables;
}

void TMetaDatabase::GetUserTypeClasses(TVGClassList& classes) {
  // The first schema stands for all of them, so at least one has to be loaded beforehand; with an
  // empty list no class is added.
  if (!FNameSpaces || FNameSpaces->GetCount() == 0) return;
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return;
  const TVGObjectClass domainClass = manager->ClassMethods()->GetDomainClass();
  if (FNameSpaces->GetItem(0)->FindChildListByItemClass(domainClass, false)) classes.Add(domainClass);
}

void TMetaDatabase::GetUserTypeClassList(TVGClassList* classes) {
  VG_ASSERT(classes != nullptr, "DBACoreEngine: the class list is not assigned");
  classes->Clear();
  GetUserTypeClasses(*classes);
}

void TMetaDatabase::RefreshUserTypeLists(int flags, const TMetadataFilter& filter) {
  TVGClassList classes;
  GetUserTypeClassList(&classes);
  // The filter is handed to each refreshed type list, while the schema list, if it still has to be
  // loaded, is read unfiltered.
  RefreshClasses(classes.ToArray(), filter, flags);
}

bool TMetaDatabase::SupportsDebugging() {
  TDBACoreClassManager* manager = GetClassManager();
  return manager && manager->ClassMethods()->HasDebugger();
}

void TMetaDatabase::SetShowSysObjects(bool value) {
  if (value == FShowSysObjects) return;
  FShowSysObjects = value;
  // Nothing is reloaded here. The flag stays set until RetrievalDone, so the refresh code can see
  // that the lists were read under other options.
  FOptionsChanged = true;
}

void TMetaDatabase::SetRetrieveOnlyOwnedObjects(bool value) {
  if (value == FRetrieveOnlyOwnedObjects) return;
  FRetrieveOnlyOwnedObjects = value;
  FOptionsChanged = true;
}

void TMetaDatabase::ExecuteRefresh(TQueryInfoList* list) {
  // The inherited refresh runs while IsFirstRetrieval and GetOptionsChanged still give their old
  // answers. If it throws, RetrievalDone is skipped and the next refresh counts as the first
  // again.
  TMetaObject::ExecuteRefresh(list);
  RetrievalDone();
}

void TMetaDatabase::RefreshUnions() {
  TMetaObject::RefreshUnions();
  if (HasNameSpaces() && FNameSpaces)
    for (TVGObject* nameSpace : *FNameSpaces) static_cast<TMetaObject*>(nameSpace)->RefreshUnions();
}

void TMetaDatabase::RetrievalDone() {
  FIsFirstRetrieval = false;
  FOptionsChanged = false;
}
