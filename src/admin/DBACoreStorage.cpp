/*
 * Keeps database connection profiles and moves their values between memory and two stores: a tree
 * of storage items, which it reads and writes, and an older registry layout, which it only reads.
 * A profile owns its database and spreads its values over that database, its connection and SSH
 * options, and a separate options record. The store owns the profiles, while profile lists and the
 * recents hold plain pointers. A list notes itself in a profile it takes in, so that a dying
 * profile can withdraw from it. Both loading paths set connection values first, then register the
 * database, then settle a unique alias. A connect event makes the store move that profile to the
 * front of the recents.
 */
#include "DBACoreStorage.h"

#include "DBAConnectInfo.h"
#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "MetaServer.h"
#include "ServerManager.h"
#include "StringProcs.h"
#include "uConnectionOptions.h"
#include "uException.h"
#include "uProfileSettings.h"
#include "uRegistry.h"
#include "uStorer.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Not owned. It stays null until SetProfileStorage is called, and the storage's destructor resets
// it if it still points to that storage.
TMetaStorage* CurrentStorage = nullptr;

TSSHConnectionOptions* SSH(const TDBAProfile* profile) {
  return profile->GetConnectionOptions()->GetSSHOptions();
}

// The values of the profile item, in the order they are written.
const char* const kFlagNames[] = {"auto_connect",        "show_system_objects", "retrieve_only_owned_objects",
                                  "use_upper_case",      "use_lower_case",      "keep_connection_alive",
                                  "use_partial_refresh", "login_prompt"};

}  // namespace

// Changes the text in place by XOR with a fixed key, so the same call both hides and restores:
// applying it twice gives the original text. Only the two password names are touched, other values
// pass unchanged, and the length stays the same.
void HideProfileText(TDBAProfile* profile, const QString& name, QString& text) {
  if (!profile) return;
  if (name != QLatin1String("Password") && name != QLatin1String("SSHPassword")) return;
  for (QChar& c : text) c = QChar(char16_t(c.unicode() ^ kProfileTextKey));
}

TMetaStorage* GetProfileStorage() {
  return CurrentStorage;
}

void SetProfileStorage(TMetaStorage* storage) {
  CurrentStorage = storage;
}

// ---------------------------------------------------------------------------------------------------
// Profile

TDBAProfile::TDBAProfile(TMetaStorage* storage)
    : FStorage(storage), FDatabase(GetClassManager()->ClassMethods()->CreateDatabase()) {}

// Loops over a copy because Remove ends in Leave, which erases the list from FLists and would
// invalidate the iteration. The database is released last, since Leave still has to unsubscribe
// from its notifiers.
TDBAProfile::~TDBAProfile() {
  const std::vector<TDBAProfileList*> lists = FLists;
  for (TDBAProfileList* list : lists) list->Remove(this);
  FDatabase.reset();
}

TConnectionOptions* TDBAProfile::GetConnectionOptions() const {
  return FDatabase->GetConnectionOptions();
}

QString TDBAProfile::GetAlias() const {
  return FDatabase->GetAlias();
}

// The comparison is exact, so changing only the case of an alias counts as a change and fires
// OnChange, although IndexOfAlias ignores case.
void TDBAProfile::SetAlias(const QString& value) {
  if (value == FDatabase->GetAlias()) return;
  FDatabase->SetAlias(value);
  if (OnChange) OnChange(this);
}

// Returns true when the alias had to differ from the one asked for, which the loaders use to note
// a rename. If "Sales" is requested and the manager answers "Sales_1", the profile gets "Sales_1"
// and the result is true. Without a server manager the alias is taken as given and the result is
// false.
bool TDBAProfile::SetUniqueAlias(const QString& alias) {
  QString unique = alias;
  if (TServerManager* manager = GetServerManager()) unique = manager->MakeUniqueAlias(FDatabase.get(), alias);
  SetAlias(unique);
  return unique != alias;
}

QString TDBAProfile::GetHostName() const {
  return GetConnectionOptions()->GetHost();
}

void TDBAProfile::SetHostName(const QString& value) {
  GetConnectionOptions()->SetHost(value);
}

QString TDBAProfile::GetDatabaseName() const {
  return FDatabase->GetName();
}

// The name lives in two places: GetDatabaseName reads the database object, while the connection
// options keep their own copy. Both must be written together, or the two would disagree.
void TDBAProfile::SetDatabaseName(const QString& value) {
  FDatabase->AssignServerName(value);
  GetConnectionOptions()->SetDatabase(value);
}

int TDBAProfile::GetPort() const {
  return GetConnectionOptions()->GetPort();
}

void TDBAProfile::SetPort(int value) {
  GetConnectionOptions()->SetPort(value);
}

QString TDBAProfile::GetLogin() const {
  return GetConnectionOptions()->GetLogin();
}

void TDBAProfile::SetLogin(const QString& value) {
  GetConnectionOptions()->SetLogin(value);
}

QString TDBAProfile::GetPassword() const {
  return GetConnectionOptions()->GetPassword();
}

void TDBAProfile::SetPassword(const QString& value) {
  GetConnectionOptions()->SetPassword(value);
}

bool TDBAProfile::GetSSHSecure() const {
  return SSH(this)->GetSecure();
}

void TDBAProfile::SetSSHSecure(bool value) {
  SSH(this)->SetSecure(value);
}

QString TDBAProfile::GetSSHServerHost() const {
  return SSH(this)->GetSSHHost();
}

void TDBAProfile::SetSSHServerHost(const QString& value) {
  SSH(this)->SetSSHHost(value);
}

int TDBAProfile::GetSSHServerPort() const {
  return SSH(this)->GetSSHPort();
}

void TDBAProfile::SetSSHServerPort(int value) {
  SSH(this)->SetSSHPort(value);
}

QString TDBAProfile::GetSSHLogin() const {
  return SSH(this)->GetSSHLogin();
}

void TDBAProfile::SetSSHLogin(const QString& value) {
  SSH(this)->SetSSHLogin(value);
}

QString TDBAProfile::GetSSHPassword() const {
  return SSH(this)->GetSSHPassword();
}

void TDBAProfile::SetSSHPassword(const QString& value) {
  SSH(this)->SetSSHPassword(value);
}

QString TDBAProfile::GetSSHRemoteHost() const {
  return SSH(this)->GetRemoteHost();
}

void TDBAProfile::SetSSHRemoteHost(const QString& value) {
  SSH(this)->SetRemoteHost(value);
}

int TDBAProfile::GetSSHRemotePort() const {
  return SSH(this)->GetRemotePort();
}

void TDBAProfile::SetSSHRemotePort(int value) {
  SSH(this)->SetRemotePort(value);
}

// The record found for the database takes precedence over the profile's own one, which is created
// on first use. Values written to the own record are no longer seen once a record is found for the
// database, so callers should fetch the options anew instead of keeping the pointer.
TDatabaseProfileOptions* TDBAProfile::GetOptions() const {
  if (TDatabaseProfileOptions* options = FindProfileOptions(FDatabase.get())) return options;
  if (!FOwnOptions) FOwnOptions = std::make_unique<TDatabaseProfileOptions>();
  return FOwnOptions.get();
}

bool TDBAProfile::GetAutoConnect() const {
  return GetOptions()->AutoConnect;
}

void TDBAProfile::SetAutoConnect(bool value) {
  GetOptions()->AutoConnect = value;
}

TColor TDBAProfile::GetProfileColor() const {
  return GetOptions()->ProfileColor;
}

void TDBAProfile::SetProfileColor(TColor value) {
  GetOptions()->ProfileColor = value;
}

TColor TDBAProfile::GetProfileTabColor() const {
  return GetOptions()->ProfileTabColor;
}

void TDBAProfile::SetProfileTabColor(TColor value) {
  GetOptions()->ProfileTabColor = value;
}

bool TDBAProfile::GetShowSysObjects() const {
  return FDatabase->GetShowSysObjects();
}

// An unchanged value never reaches the database's setter.
void TDBAProfile::SetShowSysObjects(bool value) {
  if (value != FDatabase->GetShowSysObjects()) FDatabase->SetShowSysObjects(value);
}

bool TDBAProfile::GetRetrieveOnlyOwnedObjects() const {
  return FDatabase->GetRetrieveOnlyOwnedObjects();
}

void TDBAProfile::SetRetrieveOnlyOwnedObjects(bool value) {
  if (value != FDatabase->GetRetrieveOnlyOwnedObjects()) FDatabase->SetRetrieveOnlyOwnedObjects(value);
}

bool TDBAProfile::GetUseUpperCase() const {
  return FDatabase->UseUpperCase;
}

void TDBAProfile::SetUseUpperCase(bool value) {
  FDatabase->UseUpperCase = value;
}

bool TDBAProfile::GetUseLowerCase() const {
  return FDatabase->UseLowerCase;
}

void TDBAProfile::SetUseLowerCase(bool value) {
  FDatabase->UseLowerCase = value;
}

bool TDBAProfile::GetKeepConnectionAlive() const {
  return FDatabase->GetKeepConnectionAlive();
}

void TDBAProfile::SetKeepConnectionAlive(bool value) {
  FDatabase->SetKeepConnectionAlive(value);
}

bool TDBAProfile::GetUsePartialRefresh() const {
  return FDatabase->UsePartialRefresh;
}

void TDBAProfile::SetUsePartialRefresh(bool value) {
  FDatabase->UsePartialRefresh = value;
}

bool TDBAProfile::GetLoginPrompt() const {
  return FDatabase->GetLoginPrompt();
}

void TDBAProfile::SetLoginPrompt(bool value) {
  FDatabase->SetLoginPrompt(value);
}

TMetaObjectList* TDBAProfile::GetQueries() const {
  return FDatabase->GetQueries();
}

void TDBAProfile::AddQuery(const QString& name, const QString& sql) {
  TVGObject* created = GetQueries()->AddNew();
  // AddNew returns a general object, so its class is checked before the downcast. SaveToStorage
  // later casts the items of this same list without a check.
  VG_ASSERT(created && created->InheritsFrom(TMetaQuery::StaticClass()),
            "DBACoreStorage: the query class is not a query");
  auto* query = static_cast<TMetaQuery*>(created);
  query->SetObjectName(name);
  query->SetSQL(sql);
}

// Does nothing while the database already has a server, so it can be called repeatedly. The
// loaders call it after the host, port and database name are in place.
void TDBAProfile::RegisterDatabase() {
  if (!FDatabase->GetMetaServer()) FDatabase->HostOptionsChanged(nullptr);
}

// Without an item, its owner or the owner's connection options the profile is left untouched, as
// the check comes before the first assignment. The alias is not taken over and remains the
// caller's task.
void TDBAProfile::AssignFromConnectItem(const TConnectItem* item) {
  if (!item || !item->GetOwner() || !item->GetOwner()->GetConnectionOptions()) return;
  SetLoginPrompt(item->LoginPrompt);
  SetAutoConnect(item->AutoConnect);
  SetShowSysObjects(item->ShowSystemObjects);
  SetRetrieveOnlyOwnedObjects(item->RetrieveOnlyOwnedObjects);
  SetKeepConnectionAlive(item->KeepAlive);
  GetConnectionOptions()->Assign(item->GetOwner()->GetConnectionOptions());
  // After the options: their database would otherwise replace the item's.
  SetDatabaseName(item->DatabaseName);
  SetUseUpperCase(item->UpperCaseNewNames);
  SetUseLowerCase(item->LowerCaseNewNames);
  SetUsePartialRefresh(item->RefreshOnDemand);
  SetProfileColor(item->ProfileColor);
  SetProfileTabColor(item->SecondColor);
}

// Fills the profile's five folders from the templates, using the alias, database name and login as
// they are now; later changes to those do not update the folders. The values are made file-name
// safe, but the template itself is not, so its path separators survive.
void TDBAProfile::AssignDirectories(const TDBAProfileDirectories* templateDirs) {
  VG_ASSERT(templateDirs != nullptr, "DBACoreStorage: no template directories");
  // Static, so the pattern is built once, on the first call. Other names between percent signs do
  // not match and stay in the folder as plain text.
  static const QRegularExpression placeholder(QStringLiteral("%(database_alias|database_name|user_name)%"),
                                              QRegularExpression::CaseInsensitiveOption);
  const QString alias = MakeFileNameSafe(GetAlias());
  const QString database = MakeFileNameSafe(GetDatabaseName());
  const QString login = MakeFileNameSafe(GetLogin());
  // Copies the text between matches and puts a value in place of each match. For
  // "D:\%USER_NAME%\x" with login "bob", the match runs from 3 to 14, so the result is "D:\" +
  // "bob" + "\x". Inserted values are not scanned again, so a placeholder inside an alias is not
  // expanded.
  auto expand = [&](const QString& folder) {
    QString result;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(folder); it.hasNext();) {
      const QRegularExpressionMatch match = it.next();
      result += folder.mid(last, match.capturedStart() - last);
      // The pattern ignores case, so the captured name is lowered before it is compared. The last
      // branch needs no test, because user_name is the only name left.
      const QString name = match.captured(1).toLower();
      result += name == QLatin1String("database_alias")  ? alias
                : name == QLatin1String("database_name") ? database
                                                         : login;
      last = match.capturedEnd();
    }
    return result + folder.mid(last);
  };
  TDBAProfileDirectories& dirs = GetOptions()->Directories;
  dirs.ExtractDir = expand(templateDirs->ExtractDir);
  dirs.ExportDir = expand(templateDirs->ExportDir);
  dirs.ImportDir = expand(templateDirs->ImportDir);
  dirs.DumpDir = expand(templateDirs->DumpDir);
  dirs.ScriptDir = expand(templateDirs->ScriptDir);
}

// Writes the layout that LoadFromStorage reads; names and nesting must be kept the same in both.
void TDBAProfile::SaveToStorage(TStorageItem* item) {
  VG_ASSERT(item != nullptr, "DBACoreStorage: no storage item");
  GetConnectionOptions()->SaveToStorage(item->AddChild(QStringLiteral("connection_options")));
  TPropertySuite* values = item->GetProperties();
  values->Add(QStringLiteral("alias"), GetAlias());
  // The order must match kFlagNames, since the two arrays are joined by index here and again in
  // LoadFromStorage. A new flag has to be added at the same position in the names, in this list
  // and among the setters of the loader.
  const bool flags[] = {GetAutoConnect(),       GetShowSysObjects(), GetRetrieveOnlyOwnedObjects(),
                        GetUseUpperCase(),      GetUseLowerCase(),   GetKeepConnectionAlive(),
                        GetUsePartialRefresh(), GetLoginPrompt()};
  for (size_t i = 0; i < std::size(flags); ++i) values->AddBool(QLatin1String(kFlagNames[i]), flags[i]);
  TStorageItem* queries = item->AddChild(QStringLiteral("queries"));
  TMetaObjectList* list = GetQueries();
  for (int i = 0; i < list->GetCount(); ++i) {
    auto* query = static_cast<TMetaQuery*>(list->GetItem(i));
    // Children are numbered from 1. The child's name is not used for reading back; the query's
    // real name is stored as a property of its own.
    TStorageItem* child =
        queries->AddChild(StorageChildName(QStringLiteral("query"), i + 1, query->GetObjectName()));
    child->GetProperties()->Add(QStringLiteral("name"), query->GetObjectName());
    // Content, not a value: it keeps line breaks exactly.
    child->AddChild(QStringLiteral("sql"), query->GetSQL());
  }
  // The options write into the profile's own item, not into a child, so their names share it with
  // the alias, the flags, "connection_options" and "queries".
  if (HasOptions()) GetOptions()->SaveToStorage(item);
}

// Meant for a fresh profile: queries are appended to those already present, and a missing
// "connection_options" child leaves the current connection values as they are.
void TDBAProfile::LoadFromStorage(const TStorageItem* item) {
  VG_ASSERT(item != nullptr, "DBACoreStorage: no storage item");
  if (const TStorageItem* options = item->FindChild(QStringLiteral("connection_options")))
    GetConnectionOptions()->LoadFromStorage(const_cast<TStorageItem*>(options));
  // The options were loaded directly, past SetDatabaseName, so the name still has to be passed to
  // the database object. An empty name leaves the database's present one alone.
  const QString database = GetConnectionOptions()->GetDatabase();
  if (!database.isEmpty()) FDatabase->AssignServerName(database);
  RegisterDatabase();
  const TPropertySuite* values = item->GetProperties();
  const QString alias = values->GetValue(QStringLiteral("alias"));
  // The old alias is the stored one and the new alias is read back after the change. A profile
  // made without a storage is renamed without a note.
  if (SetUniqueAlias(alias) && FStorage) FStorage->NoteRenamedProfile(alias, GetAlias());
  // A missing flag reads as false. The indexes below follow kFlagNames, so flags[0] is
  // "auto_connect" and flags[7] is "login_prompt".
  bool flags[std::size(kFlagNames)];
  for (size_t i = 0; i < std::size(kFlagNames); ++i)
    flags[i] = values->GetBool(QLatin1String(kFlagNames[i]), false);
  SetAutoConnect(flags[0]);
  SetShowSysObjects(flags[1]);
  SetRetrieveOnlyOwnedObjects(flags[2]);
  SetUseUpperCase(flags[3]);
  SetUseLowerCase(flags[4]);
  SetKeepConnectionAlive(flags[5]);
  SetUsePartialRefresh(flags[6]);
  SetLoginPrompt(flags[7]);
  if (const TStorageItem* queries = item->FindChild(QStringLiteral("queries")))
    for (int i = 0; i < queries->GetChildCount(); ++i) {
      const TStorageItem* query = queries->GetChild(i);
      // A query without an "sql" child is still added, with empty text.
      const TStorageItem* sql = query->FindChild(QStringLiteral("sql"));
      AddQuery(query->GetProperties()->GetValue(QStringLiteral("name")), sql ? sql->GetValue() : QString());
    }
  if (HasOptions()) GetOptions()->LoadFromStorage(item);
}

// ---------------------------------------------------------------------------------------------------
// Profile collections

TDBAProfile* TDBAProfiles::FindByAlias(const QString& alias) const {
  const int index = IndexOfAlias(alias);
  return index < 0 ? nullptr : GetItem(index);
}

// Ignores case, so "SALES" finds "Sales". The first match wins, and -1 means that there is none.
int TDBAProfiles::IndexOfAlias(const QString& alias) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetAlias().compare(alias, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Takes ownership. The returned pointer stays valid when the vector grows, because the profile
// itself does not move; it ends with Delete or Clear.
TDBAProfile* TDBAProfiles::Add(std::unique_ptr<TDBAProfile> profile) {
  FItems.push_back(std::move(profile));
  return FItems.back().get();
}

// An index out of range, negative ones included, throws from at() before anything has changed. The
// profile is destroyed when the local pointer goes out of scope, after the erase.
void TDBAProfiles::Delete(int index) {
  // Out of the list first: the profile's destruction may look at the list.
  std::unique_ptr<TDBAProfile> profile = std::move(FItems.at(index));
  FItems.erase(FItems.begin() + index);
}

// Goes through Delete one profile at a time, so the list is consistent during each destruction.
void TDBAProfiles::Clear() {
  while (!FItems.empty()) Delete(GetCount() - 1);
}

// Only withdraws from the profiles, which are owned elsewhere and must still be alive here. No
// change notice is sent.
TDBAProfileList::~TDBAProfileList() {
  for (TDBAProfile* profile : FItems) Leave(profile);
}

int TDBAProfileList::IndexOf(const TDBAProfile* profile) const {
  const auto it = std::find(FItems.begin(), FItems.end(), profile);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TDBAProfileList::Follow(TDBAProfile* profile) {
  // Once per profile however often it is listed: Leave runs only when its last entry goes.
  if (std::find(profile->FLists.begin(), profile->FLists.end(), this) != profile->FLists.end()) return;
  // This entry is what lets the profile's destructor find the list. It must be added and removed
  // together with the two subscriptions.
  profile->FLists.push_back(this);
  TMetaDatabase* database = profile->GetDatabase();
  database->GetConnectNotifier()->Subscribe(TNotifyEvent::Bind<&TDBAProfileList::DatabaseEvent>(this));
  database->GetDisconnectNotifier()->Subscribe(TNotifyEvent::Bind<&TDBAProfileList::DatabaseEvent>(this));
}

// Undoes Follow and needs the profile's database to be alive. It leaves FItems alone, so the loops
// over FItems may call it.
void TDBAProfileList::Leave(TDBAProfile* profile) {
  std::erase(profile->FLists, this);
  TMetaDatabase* database = profile->GetDatabase();
  database->GetConnectNotifier()->Unsubscribe(TNotifyEvent::Bind<&TDBAProfileList::DatabaseEvent>(this));
  database->GetDisconnectNotifier()->Unsubscribe(TNotifyEvent::Bind<&TDBAProfileList::DatabaseEvent>(this));
}

// Connecting and disconnecting both count as a change of the list, though its entries stay the
// same.
void TDBAProfileList::DatabaseEvent(TObject*) {
  Changed();
}

void TDBAProfileList::Changed() {
  if (OnChange) OnChange();
}

void TDBAProfileList::Add(TDBAProfile* profile) {
  Insert(GetCount(), profile);
}

// The index may run from 0 to GetCount(), where the latter appends, and it is not checked. The
// same profile may be listed more than once.
void TDBAProfileList::Insert(int index, TDBAProfile* profile) {
  FItems.insert(FItems.begin() + index, profile);
  Follow(profile);
  Changed();
}

// Drops each entry of the profile at once, so Leave is right without a further check. A profile
// that is not listed causes no notice.
void TDBAProfileList::Remove(TDBAProfile* profile) {
  if (std::erase(FItems, profile) == 0) return;
  Leave(profile);
  Changed();
}

// Removes a single entry. With the entries A, B, A, deleting index 0 leaves B, A, and the list
// goes on following A until its last entry is gone.
void TDBAProfileList::Delete(int index) {
  TDBAProfile* profile = FItems.at(index);
  FItems.erase(FItems.begin() + index);
  if (IndexOf(profile) < 0) Leave(profile);
  Changed();
}

void TDBAProfileList::Clear() {
  for (TDBAProfile* profile : FItems) Leave(profile);
  FItems.clear();
  Changed();
}

// Moves the profile to the front, or inserts it there, and then trims from the end. With A, B, C,
// using C gives C, A, B. A profile already in front returns early, so no change notice is sent. A
// full list holds one entry too many for a moment before the last one is dropped.
void TDBARecentProfiles::Use(TDBAProfile* profile) {
  if (!profile) return;
  const int index = FList.IndexOf(profile);
  if (index == 0) return;
  if (index > 0) FList.Delete(index);
  FList.Insert(0, profile);
  while (FList.GetCount() > kCapacity) FList.Delete(FList.GetCount() - 1);
}

// Stores aliases, not pointers, numbered from Item_0 for the most recent one.
void TDBARecentProfiles::SaveTo(TStorageItem* item) const {
  for (int i = 0; i < FList.GetCount(); ++i)
    item->GetProperties()->Add(QStringLiteral("Item_%1").arg(i), FList.GetItem(i)->GetAlias());
}

// Aliases are looked up among the loaded profiles, so those must be loaded first. An alias without
// a profile is dropped.
void TDBARecentProfiles::LoadFrom(const TStorageItem* item) {
  FList.Clear();
  const TPropertySuite* values = item->GetProperties();
  // The number of properties bounds the search: with three of them, Item_0 to Item_2 are tried,
  // and a missing one is skipped instead of ending the loop.
  for (int i = 0; i < values->GetCount(); ++i) {
    const TStorageItemProperty* value = values->Find(QStringLiteral("Item_%1").arg(i));
    if (!value) continue;
    TDBAProfile* profile = FProfiles->FindByAlias(value->GetValue());
    // Add appends and so keeps the stored order, whereas Use would reverse it by putting each one
    // in front. Duplicates and entries past the capacity are ignored.
    if (profile && FList.IndexOf(profile) < 0 && FList.GetCount() < kCapacity) FList.Add(profile);
  }
}

// ---------------------------------------------------------------------------------------------------
// The store

TMetaStorage::TMetaStorage(QObject* parent) : TPersistent(parent) {}

// The recents are emptied while their profiles still exist, which sends one change notice instead
// of one for each dying profile.
TMetaStorage::~TMetaStorage() {
  FRecentProfiles.GetList().Clear();
  FProfiles.Clear();
  if (CurrentStorage == this) CurrentStorage = nullptr;
}

// The caller owns the result. It knows this storage, but it is not in the profile collection and
// its connects do not reach the recents; AddProfile adds both.
std::unique_ptr<TDBAProfile> TMetaStorage::CreateProfile() {
  return std::make_unique<TDBAProfile>(this);
}

TDBAProfile* TMetaStorage::AddProfile() {
  TDBAProfile* profile = FProfiles.Add(CreateProfile());
  profile->GetDatabase()->SetNew(false);
  // The database goes with its profile, and the subscription with it.
  profile->GetDatabase()->GetConnectNotifier()->Subscribe(
      TNotifyEvent::Bind<&TMetaStorage::DatabaseConnected>(this));
  return profile;
}

// Finds the profile by comparing database pointers, as the event carries only its sender.
void TMetaStorage::DatabaseConnected(TObject* sender) {
  for (int i = 0; i < FProfiles.GetCount(); ++i)
    if (FProfiles.GetItem(i)->GetDatabase() == sender) FRecentProfiles.Use(FProfiles.GetItem(i));
}

TDBAProfile* TMetaStorage::FindProfileByDatabase(const TMetaDatabase* database) const {
  for (int i = 0; i < FProfiles.GetCount(); ++i)
    if (FProfiles.GetItem(i)->GetDatabase() == database) return FProfiles.GetItem(i);
  return nullptr;
}

// Collects lines such as "Sales -> Sales_1". Both values go into one arg call, so a "%1" or "%2"
// inside an alias is not replaced.
void TMetaStorage::NoteRenamedProfile(const QString& oldAlias, const QString& newAlias) {
  FRenamedProfiles << QStringLiteral("%1 -> %2").arg(oldAlias, newAlias);
}

namespace {

// A value of the older layout as text, whatever its registry type; empty when missing.
QString ReadText(const TRegistry& registry, const QString& name) {
  switch (registry.GetDataType(name)) {
    case TRegDataType::rdString:
      return registry.ReadString(name);
    case TRegDataType::rdInteger:
      return QString::number(registry.ReadInteger(name));
    case TRegDataType::rdInt64:
      return QString::number(registry.ReadInt64(name));
    default:
      return QString();
  }
}

// The numbered sub-keys "0", "1" ... of a collection key, in their numeric order.
QStringList NumberedKeys(const TRegistry& registry) {
  // Names that are not integers are left out.
  QStringList names;
  for (const QString& name : registry.GetKeyNames()) {
    bool ok = false;
    name.toInt(&ok);
    if (ok) names << name;
  }
  // Sorted as numbers: plain text order would put "10" before "2".
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
  return names;
}

}  // namespace

// Replaces the profiles in memory with those in the registry. The server recents are replaced only
// if their key opens, but the profiles are cleared in either case, so a missing "Profiles" key
// leaves an empty collection.
void TMetaStorage::Load() {
  TRegistry registry(FRootKey);
  const QString path = FStoragePath;
  if (registry.OpenKeyReadOnly(path + QStringLiteral("\\ServerRecents"))) {
    FServerRecents.Clear();
    for (const QString& key : NumberedKeys(registry)) {
      TRegistry item(FRootKey);
      if (!item.OpenKeyReadOnly(path + QStringLiteral("\\ServerRecents\\") + key)) continue;
      FServerRecents.Add({ReadText(item, QStringLiteral("ObjectName")),
                          ReadText(item, QStringLiteral("RootObjectName")),
                          ReadText(item, QStringLiteral("ObjectKey"))});
    }
  }
  FRecentProfiles.GetList().Clear();
  FProfiles.Clear();
  if (!registry.OpenKeyReadOnly(path + QStringLiteral("\\Profiles"))) return;
  for (const QString& key : NumberedKeys(registry)) {
    const QString profilePath = path + QStringLiteral("\\Profiles\\") + key;
    TRegistry item(FRootKey);
    if (!item.OpenKeyReadOnly(profilePath)) continue;
    // The profile joins the collection before it is filled, so it is already listed while its
    // values are set.
    TDBAProfile* profile = AddProfile();
    // Every string value passes the read hook, which turns the hidden passwords back.
    auto text = [&](const char* name) {
      QString value = ReadText(item, QLatin1String(name));
      // A number converted to text by ReadText skips the hook, because only real strings are
      // passed to it.
      if (FOnReadString && item.GetDataType(QLatin1String(name)) == TRegDataType::rdString)
        FOnReadString(profile, QLatin1String(name), value);
      return value;
    };
    // Any nonzero number means true. A missing value or text that is not a number gives 0, which
    // means false.
    auto flag = [&](const char* name) { return text(name).toInt() != 0; };
    // The default replaces a missing or unreadable number, but not a stored zero: without
    // "SSHServerPort" the port is 22, while a stored "0" gives 0.
    auto number = [&](const char* name, int defaultValue) {
      bool ok = false;
      const int value = text(name).toInt(&ok);
      return ok ? value : defaultValue;
    };
    profile->SetHostName(text("HostName"));
    profile->SetDatabaseName(text("DatabaseName"));
    // The default is the port the new profile already has, so a missing value changes nothing.
    profile->SetPort(number("Port", profile->GetPort()));
    profile->SetLogin(text("Login"));
    profile->SetPassword(text("Password"));
    profile->SetSSHSecure(flag("SSHSecure"));
    profile->SetSSHServerHost(text("SSHServerHost"));
    profile->SetSSHServerPort(number("SSHServerPort", 22));
    profile->SetSSHLogin(text("SSHLogin"));
    profile->SetSSHPassword(text("SSHPassword"));
    profile->SetSSHRemoteHost(text("SSHRemoteHost"));
    profile->SetSSHRemotePort(number("SSHRemotePort", profile->GetSSHRemotePort()));
    profile->RegisterDatabase();
    const QString alias = text("Alias");
    if (profile->SetUniqueAlias(alias)) NoteRenamedProfile(alias, profile->GetAlias());
    profile->SetAutoConnect(flag("AutoConnect"));
    // Colors pass through a signed number and are cast back with the same bits, so a stored -1
    // becomes 4294967295.
    profile->SetProfileColor(TColor::FromValue(quint32(number("ProfileColor", qint32(clNone.Value())))));
    profile->SetProfileTabColor(
        TColor::FromValue(quint32(number("ProfileTabColor", qint32(clProfileTabDefault.Value())))));
    profile->SetShowSysObjects(flag("ShowSysObjects"));
    profile->SetRetrieveOnlyOwnedObjects(flag("RetrieveOnlyOwnedObjects"));
    profile->SetUseUpperCase(flag("UseUpperCase"));
    profile->SetUseLowerCase(flag("UseLowerCase"));
    profile->SetKeepConnectionAlive(flag("KeepConnectionAlive"));
    profile->SetUsePartialRefresh(flag("UsePartialRefresh"));
    // Queries are read with ReadText directly, so their names and SQL do not pass the read hook. A
    // profile without this sub-key gets none.
    TRegistry queries(FRootKey);
    if (queries.OpenKeyReadOnly(profilePath + QStringLiteral("\\Queries")))
      for (const QString& queryKey : NumberedKeys(queries)) {
        TRegistry query(FRootKey);
        if (query.OpenKeyReadOnly(profilePath + QStringLiteral("\\Queries\\") + queryKey))
          profile->AddQuery(ReadText(query, QStringLiteral("Name")), ReadText(query, QStringLiteral("SQL")));
      }
  }
}
