/*
 * Keeps the permissions of a principal as a list of entries and turns edits into GRANT, DENY and
 * REVOKE statements. LoadGrants drives the reading: it fills the list once, resets the entries,
 * lays the principal's rows over them and then stores that state as the original. The statement
 * templates and IsGrantChanged compare the current flags with this original, so it must be stored
 * after loading and before editing. Before 2005 the entries come from a fixed table, later from a
 * list the server or database reports and shares among its principals. Scripts for server
 * permissions are wrapped in a switch to master.
 */
#include "MsSQLPermissions.h"

#include "DBACoreEngine.h"
#include "MetaServer.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLQueryManager.h"
#include "MsSQLServer.h"
#include "MsSQLUsers.h"
#include "StringProcs.h"
#include "uException.h"
#include "uLocalizer.h"

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The database whose dialect a principal's statements follow: its own, or for a login or server
// role (whose parent is the server) the database the server is reached through.
TMsDataBase* MsDatabaseOf(TMetaObject* principal) {
  if (!principal) return nullptr;
  if (auto* database = dynamic_cast<TMsDataBase*>(principal->GetDatabase())) return database;
  // A principal without an MS SQL database of its own goes through its server; if that has none
  // either, the result is null and callers have to cope with it.
  auto* server = dynamic_cast<TMetaServer*>(principal->GetServer());
  return server ? dynamic_cast<TMsDataBase*>(server->GetDatabase()) : nullptr;
}

// A missing column gives empty text, which matches neither "D" nor "W", so such a row is read as a
// plain grant.
QString StateOf(TEngQuery* query) {
  return query->FieldExists(QStringLiteral("state")) ? query->GetString(QStringLiteral("state")).trimmed()
                                                     : QString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMsPermission

void TMsPermission::SetDenied(bool flag) {
  // Granted and denied exclude each other: denying clears the granted flag here, and
  // GrantedChanged clears the denial once the permission is granted. Taking a denial away does not
  // grant anything.
  if (flag == FDenied) return;
  PropertyChanged(mdFieldFlags);
  FDenied = flag;
  if (flag) SetGranted(false);
}

void TMsPermission::SetStateQuietly(bool granted, bool denied) {
  // A refreshing object records no change.
  const bool wasRefreshing = (GetState() & osRefreshing) != 0;
  // The state is set around both assignments and removed only if this call added it, so an outer
  // refresh stays in force. FDenied is assigned after SetGranted, so the denial passed in has the
  // last word.
  IncludeState(osRefreshing);
  SetGranted(granted);
  FDenied = denied;
  if (!wasRefreshing) ExcludeState(osRefreshing);
}

void TMsPermission::LoadFromQuery(TEngQuery* query, int) {
  // The row names the entry the list found for it; only its state and grantor are read.
  FGrantor =
      query->FieldExists(QStringLiteral("grantor")) ? query->GetString(QStringLiteral("grantor")) : QString();
  // A row is either a denial or a grant; whatever IsDeniedRow does not recognise counts as
  // granted.
  const bool denied = IsDeniedRow(query);
  SetStateQuietly(!denied, denied);
}

void TMsPermission::GetGrantScript(QString& text) {
  text.clear();
  TMetaObject* grantee = GetParentObject();
  if (!grantee) return;
  QString pattern;
  // An existing principal may hold the permission on the server, so an entry that is neither
  // granted nor denied is written as REVOKE. For any other principal there is nothing to take back
  // and such an entry gives no text. The current state is written without checking for a change;
  // IsGrantChanged answers that.
  if (grantee->IsSavingExisting()) {
    if (IsGranted())
      GetGrantTemplate(pattern);
    else
      GetRevokeTemplate(pattern);
  } else if (IsGranted()) {
    GetGrantTemplate(pattern);
  }
  if (pattern.isEmpty()) return;
  const QString privilege = GetOptions()->PrivilegeName.isEmpty() ? GetName() : GetOptions()->PrivilegeName;
  // A login's entries have no database of their own: the name is still bracketed as the server
  // reads it, never left bare.
  TMsDataBase* database = MsDatabaseOf(grantee);
  const QString name = grantee->GetName();
  // Both places are filled in one pass, so a "%2" in a name is not replaced again. A denied CREATE
  // TABLE for the user "shop user" gives DENY CREATE TABLE TO [shop user].
  text = pattern.arg(privilege, !database || database->NeedsQuoting(name) ? MsQuoteName(name) : name);
  AppendIfMissing(text, QStringLiteral("\r\nGO"));
}

// A denial counts as granted here, because it is written through the grant template; otherwise
// GetGrantScript would revoke it. GrantedFlag tells the two apart.
bool TMsPermission::IsGranted() {
  return GrantedFlag() || FDenied;
}

void TMsPermission::GrantedChanged() {
  if (GrantedFlag()) FDenied = false;
}

void TMsPermission::ResetGranted() {
  TMetaPermission::ResetGranted();
  FGrantor.clear();
  FDenied = false;
}

// Going from GRANT to DENY leaves IsGranted true on both sides, so the denial is also compared
// with the stored one.
bool TMsPermission::IsGrantChanged() {
  return TMetaPermission::IsGrantChanged() || (IsModified() && FDenied != FWasDenied);
}

void TMsPermission::GetGrantTemplate(QString& text) {
  if (FDenied)
    text = QStringLiteral("DENY %1 TO %2");
  else
    TMetaPermission::GetGrantTemplate(text);
}

void TMsPermission::StoreOriginalState() {
  TMetaPermission::StoreOriginalState();
  // This is the baseline for IsGrantChanged. LoadGrants stores it once the rows are read, so what
  // came from the server does not look like an edit.
  FWasDenied = FDenied;
}

void TMsPermission::Assign(TObject* source) {
  auto* other = dynamic_cast<TMsPermission*>(source);
  if (!other || other == this) {
    TMetaPermission::Assign(source);
    return;
  }
  TMetaPermission::Assign(source);
  SetOptions(*other->GetOptions());
  FGrantor = other->FGrantor;
  // Copies both flags without recording a change. The stored original state is not copied here;
  // FillPermissions calls StoreOriginalState after Assign for that reason.
  SetStateQuietly(other->GrantedFlag(), other->FDenied);
}

// ---------------------------------------------------------------------------------------------------
// TMsSQL2000Permission

void TMsSQL2000Permission::SetActionCode(int code) {
  FActionCode = code;
  // The rows of the permission query find their entry by this id.
  SetOID(code);
}

bool TMsSQL2000Permission::IsDeniedRow(TEngQuery* query) {
  // Type 206 marks a denial. A missing column, text that is not a number or another number means
  // not denied, and the row is taken as a grant.
  if (!query->FieldExists(QStringLiteral("granttype"))) return false;
  bool ok = false;
  const int type = query->GetString(QStringLiteral("granttype")).trimmed().toInt(&ok);
  return ok && type == 206;
}

void TMsSQL2000Permission::Assign(TObject* source) {
  TMsPermission::Assign(source);
  // The action code has to travel with the copy, because FindEntry matches the rows by it.
  if (auto* other = dynamic_cast<TMsSQL2000Permission*>(source); other && other != this)
    SetActionCode(other->FActionCode);
}

// ---------------------------------------------------------------------------------------------------
// TMsSQL2005Permission

void TMsSQL2005Permission::SetWithGrantOption(bool flag) {
  // The grant option implies the permission, so switching it on grants it as well. Switching it
  // off leaves the permission granted, which GetGrantTemplate writes as REVOKE GRANT OPTION FOR.
  if (flag == FWithGrantOption) return;
  PropertyChanged(mdFieldFlags);
  FWithGrantOption = flag;
  if (flag) SetGranted(true);
}

bool TMsSQL2005Permission::IsDeniedRow(TEngQuery* query) {
  return StateOf(query).compare(u"D", Qt::CaseInsensitive) == 0;
}

void TMsSQL2005Permission::LoadFromQuery(TEngQuery* query, int flags) {
  // The base call comes first because it sets the granted flag, and a change of that flag can
  // clear the option. State "W" then means granted with the option, "D" denied, and "G" a plain
  // grant.
  TMsPermission::LoadFromQuery(query, flags);
  FWithGrantOption = StateOf(query).compare(u"W", Qt::CaseInsensitive) == 0;
}

void TMsSQL2005Permission::GrantedChanged() {
  TMsPermission::GrantedChanged();
  // The option cannot outlive the grant, so a permission that is revoked or denied loses it.
  if (!GrantedFlag()) FWithGrantOption = false;
}

void TMsSQL2005Permission::ResetGranted() {
  TMsPermission::ResetGranted();
  FWithGrantOption = false;
}

bool TMsSQL2005Permission::IsGrantChanged() {
  // Gaining or losing the option leaves the granted flag as it was, so it needs a comparison of
  // its own.
  return TMsPermission::IsGrantChanged() || (IsModified() && FWithGrantOption != FWasWithGrantOption);
}

void TMsSQL2005Permission::GetGrantTemplate(QString& text) {
  const bool granted = GrantedFlag();
  // The remaining case is a permission still granted whose option was there and is now off. A
  // plain grant gives GRANT, a grant with the option adds WITH GRANT OPTION, and a denial of a
  // permission once held with the option gives DENY with CASCADE.
  if (IsDenied() || (granted && (FWithGrantOption == FWasWithGrantOption || FWithGrantOption))) {
    TMsPermission::GetGrantTemplate(text);
    if (FWithGrantOption) text += QStringLiteral(" WITH GRANT OPTION");
    // Those the principal passed the permission on to lose it too.
    if (IsDenied() && FWasWithGrantOption) text += QStringLiteral(" CASCADE");
    return;
  }
  // Still granted, only the grant option taken away.
  text = QStringLiteral("REVOKE GRANT OPTION FOR %1 FROM %2 CASCADE");
}

void TMsSQL2005Permission::GetRevokeTemplate(QString& text) {
  text = QStringLiteral("REVOKE %1 FROM %2");
  // SQL Server refuses to revoke a permission held with the grant option unless CASCADE is given.
  // The stored state decides, since the current option is already cleared by the time of a revoke.
  if (FWasWithGrantOption) text += QStringLiteral(" CASCADE");
}

void TMsSQL2005Permission::StoreOriginalState() {
  TMsPermission::StoreOriginalState();
  // Both templates use this to choose CASCADE, so it has to reflect what the server holds and not
  // an edit.
  FWasWithGrantOption = FWithGrantOption;
}

void TMsSQL2005Permission::Assign(TObject* source) {
  TMsPermission::Assign(source);
  if (auto* other = dynamic_cast<TMsSQL2005Permission*>(source); other && other != this) {
    FPermissionType = other->FPermissionType;
    // Set after the base Assign, which goes through the granted flag and could clear the option.
    FWithGrantOption = other->FWithGrantOption;
  }
}

// Upper-cases the letter after each space: "VIEW SERVER STATE" becomes "View Server State". The
// keyword itself is kept separately for the statements.
QString MsPermissionCaption(const QString& keyword) {
  QString caption = keyword.toLower();
  bool start = true;
  for (QChar& c : caption) {
    if (start && !c.isSpace()) c = c.toUpper();
    start = c == u' ';
  }
  return caption;
}

// ---------------------------------------------------------------------------------------------------
// Available permissions

TMsSQL2005AvailablePermissions::TMsSQL2005AvailablePermissions(TVGObject* parent) : TMetaPermissions(parent) {
  SetItemClass(TMsSQL2005Permission::ClassRef());
  SetVisible(false);
}

void TMsSQL2005AvailablePermissions::FillPermissions() {
  // The list hangs directly under a server or a database, and that parent supplies the connection
  // and version. With another parent the host stays null and the list stays empty.
  TVGObject* owner = GetDirectParent();
  THost* host = nullptr;
  int major = 0;
  bool azure = false;
  if (auto* server = dynamic_cast<TMsServer*>(owner)) {
    host = server->GetHost();
    major = server->GetMajorVersion();
    azure = server->IsAzure();
  } else if (auto* database = dynamic_cast<TMsDataBase*>(owner)) {
    host = database->GetHost();
    major = database->GetMajorVersion();
    azure = database->IsAzure();
  }
  // Azure SQL Database reports its permissions from version 12 on.
  if (!host || !host->GetConnected() || major < 9 || (azure && major < 12)) return;
  // The rows are collected first and the entries built after the query has ended, so no entry is
  // created while rows are still being read.
  std::vector<std::pair<QString, QString>> rows;
  host->QueryForEach(GetQuery(), 0, [&rows](TEngQuery* query, int) {
    rows.emplace_back(query->GetString(QStringLiteral("name")).trimmed(),
                      query->GetString(QStringLiteral("type")).trimmed());
  });
  for (const auto& [name, type] : rows) {
    // The entry is shown under its caption but keeps the keyword as its second argument, which
    // FindEntry and the statements rely on.
    auto* entry = dynamic_cast<TMsSQL2005Permission*>(AddPermission(MsPermissionCaption(name), name));
    if (entry) entry->SetPermissionType(type);
  }
}

void TMsSQL2005AvailablePermissions::FillIfEmpty() {
  // Once filled, the list is reused without another query. An attempt without a connection leaves
  // it empty, so the next call tries again.
  if (GetCount() != 0) return;
  WithinUpdateOf(*this, [&] { FillPermissions(); });
}

// A refresh of a filled list keeps its entries, since the copies made for principals start from
// them.
void TMsSQL2005AvailablePermissions::ExecuteRefresh(TQueryInfoList*, int) {
  FillIfEmpty();
}

QString TMsSQL2005AvailableDatabasePermissions::GetQuery() const {
  return GetMsQueryManager()->GetAvailableDatabasePermissionsQuery();
}

QString TMsSQL2005AvailableServerPermissions::GetQuery() const {
  return GetMsQueryManager()->GetAvailableServerPermissionsQuery();
}

// ---------------------------------------------------------------------------------------------------
// TMsPrincipalPermissions

TMsPermission* TMsPrincipalPermissions::GetMsPermission(int index) {
  return dynamic_cast<TMsPermission*>(GetPermission(index));
}

TMsDataBase* TMsPrincipalPermissions::GetMsDatabase() {
  return MsDatabaseOf(dynamic_cast<TMetaObject*>(GetDirectParent()));
}

void TMsPrincipalPermissions::ExecuteRefresh(TQueryInfoList*, int) {
  LoadGrants();
}

void TMsPrincipalPermissions::LoadGrants() {
  WithinUpdateOf(*this, [&] {
    // The entries are created once; later loads reuse them and reset their state, so a permission
    // without a row ends up neither granted nor denied.
    if (GetCount() == 0) FillPermissions();
    for (int i = 0; i < GetCount(); ++i)
      if (TMsPermission* entry = GetMsPermission(i)) {
        entry->ClearChanges();
        entry->ResetGranted();
      }
    auto* principal = dynamic_cast<TMetaObject*>(GetDirectParent());
    THost* host = principal ? principal->GetHost() : nullptr;
    // A new principal has no rows on the server, and without a connection none can be read; the
    // entries then stay reset.
    if (principal && !principal->IsNew() && host && host->GetConnected()) {
      const QString sql = GetQuery(principal);
      QString unknown;
      if (!sql.isEmpty())
        host->QueryForEach(sql, 0, [&](TEngQuery* query, int flags) {
          TMsPermission* entry = FindEntry(query);
          if (!entry) {
            // The first unmatched row is remembered and reported after the query has ended, so the
            // remaining rows are still read. Rows without a "name" column are reported by their
            // "oid".
            if (unknown.isEmpty())
              unknown = query->FieldExists(QStringLiteral("name")) ? query->GetString(QStringLiteral("name"))
                                                                   : query->GetString(QStringLiteral("oid"));
            return;
          }
          entry->LoadFromQuery(query, flags);
        });
      if (!unknown.isEmpty())
        throw Exception(QStringLiteral("The permission \"%1\" of \"%2\" is not one this server lists.")
                            .arg(unknown.trimmed(), principal->GetName()));
    }
    // Has to come after the rows: stored earlier, each loaded grant would count as a change, and a
    // revoke would miss its CASCADE.
    for (int i = 0; i < GetCount(); ++i)
      if (TMsPermission* entry = GetMsPermission(i)) entry->StoreOriginalState();
  });
}

// ---------------------------------------------------------------------------------------------------
// TMsSQL2000DatabasePermissions

TMsSQL2000DatabasePermissions::TMsSQL2000DatabasePermissions(TVGObject* parent)
    : TMsPrincipalPermissions(parent) {
  SetItemClass(TMsSQL2000Permission::ClassRef());
}

void TMsSQL2000DatabasePermissions::FillPermissions() {
  struct TStatement {
    const char* Caption;
    const char* Key;
    const char* Keyword;
    int Action;
  };
  // Each line pairs the keyword written into the statement with the action code that the
  // principal's rows carry.
  static const TStatement statements[] = {
      {"Create Database", "langPermissionCreateDatabase", "CREATE DATABASE", 203},
      {"Create Default", "langPermissionCreateDefault", "CREATE DEFAULT", 233},
      {"Create Function", "langPermissionCreateFunction", "CREATE FUNCTION", 178},
      {"Create Procedure", "langPermissionCreateProcedure", "CREATE PROCEDURE", 222},
      {"Create Rule", "langPermissionCreateRule", "CREATE RULE", 236},
      {"Create Table", "langPermissionCreateTable", "CREATE TABLE", 198},
      {"Create View", "langPermissionCreateView", "CREATE VIEW", 207},
      {"Backup Database", "langPermissionBackupDatabase", "BACKUP DATABASE", 228},
      {"Backup Log", "langPermissionBackupLog", "BACKUP LOG", 235},
  };
  TMsDataBase* database = GetMsDatabase();
  // User-defined functions came with 2000.
  const bool functions = !database || database->GetMajorVersion() >= 8;
  for (const TStatement& s : statements) {
    // The version is checked only when a database is found; without one the entry is kept.
    if (s.Action == 178 && !functions) continue;
    auto* entry = dynamic_cast<TMsSQL2000Permission*>(AddPermission(
        LocalizeText(QLatin1String(s.Key), QLatin1String(s.Caption)), QLatin1String(s.Keyword)));
    if (!entry) continue;
    entry->SetActionCode(s.Action);
    // The entry starts with an ungranted original state, so it is unchanged until edited or
    // loaded.
    entry->StoreOriginalState();
  }
}

QString TMsSQL2000DatabasePermissions::GetQuery(TMetaObject* principal) const {
  QString text;
  GetMsQueryManager()->GetSQL2000PermissionsQuery(principal, MsPrincipalDatabase(principal), text);
  return text;
}

TMsPermission* TMsSQL2000DatabasePermissions::FindEntry(TEngQuery* query) {
  bool ok = false;
  // The "oid" column holds the action code as text: "198" finds the Create Table entry. Text that
  // is not a number finds nothing, and LoadGrants reports the row as unknown.
  const int action = query->GetString(QStringLiteral("oid")).trimmed().toInt(&ok);
  if (!ok) return nullptr;
  for (int i = 0; i < GetCount(); ++i)
    if (auto* entry = dynamic_cast<TMsSQL2000Permission*>(GetPermission(i));
        entry && entry->GetActionCode() == action)
      return entry;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TMsSQL2005Permissions

void TMsSQL2005Permissions::FillPermissions() {
  TMsSQL2005AvailablePermissions* available = GetAvailable();
  if (!available) return;
  // The shared list is filled on first use. Its entries are copied and not used directly, because
  // each principal needs its own granted, denied and grant option flags.
  available->FillIfEmpty();
  for (int i = 0; i < available->GetCount(); ++i) {
    auto* source = dynamic_cast<TMsSQL2005Permission*>(available->GetPermission(i));
    auto* entry = dynamic_cast<TMsSQL2005Permission*>(static_cast<TVGObject*>(AddNew()));
    if (!source || !entry) continue;
    entry->Assign(source);
    // The copy stands for a permission the server already knows, so it is not new. Storing the
    // original state next is needed because Assign leaves it out.
    entry->SetNew(false);
    entry->StoreOriginalState();
  }
}

TMsPermission* TMsSQL2005Permissions::FindEntry(TEngQuery* query) {
  const QString name = query->GetString(QStringLiteral("name")).trimmed();
  for (int i = 0; i < GetCount(); ++i) {
    TMsPermission* entry = GetMsPermission(i);
    // Matches the keyword and not the caption, ignoring case. Assign copied the keyword from the
    // shared list together with the other options.
    if (entry && entry->GetOptions()->PrivilegeName.compare(name, Qt::CaseInsensitive) == 0) return entry;
  }
  return nullptr;
}

TMsSQL2005DatabasePermissions::TMsSQL2005DatabasePermissions(TVGObject* parent)
    : TMsSQL2005Permissions(parent) {
  SetItemClass(TMsSQL2005DatabasePermission::ClassRef());
}

TMsSQL2005AvailablePermissions* TMsSQL2005DatabasePermissions::GetAvailable() {
  TMsDataBase* database = GetMsDatabase();
  // Without a database there is no list to copy from, and FillPermissions then adds nothing.
  return database ? database->GetAvailableDatabasePermissions() : nullptr;
}

QString TMsSQL2005DatabasePermissions::GetQuery(TMetaObject* principal) const {
  QString text;
  GetMsQueryManager()->GetDatabasePermissionsQuery(principal, MsPrincipalDatabase(principal), text);
  return text;
}

TMsSQL2005ServerPermissions::TMsSQL2005ServerPermissions(TVGObject* parent) : TMsSQL2005Permissions(parent) {
  SetItemClass(TMsSQL2005ServerPermission::ClassRef());
}

TMsSQL2005AvailablePermissions* TMsSQL2005ServerPermissions::GetAvailable() {
  auto* principal = dynamic_cast<TMetaObject*>(GetDirectParent());
  auto* server = principal ? dynamic_cast<TMsServer*>(principal->GetServer()) : nullptr;
  if (!server) return nullptr;
  // The server fills its list before handing it out, as the caller copies the entries straight
  // away.
  server->FillAvailableServerPermissions();
  return server->GetAvailableServerPermissions();
}

QString TMsSQL2005ServerPermissions::GetQuery(TMetaObject* principal) const {
  QString text;
  GetMsQueryManager()->GetServerPermissionsQuery(principal, MsPrincipalDatabase(principal), text);
  return text;
}

QString TMsSQL2005ServerPermissions::WrapForMaster(const QString& text) {
  // Blank text gives an empty result, so unchanged permissions do not leave a script that just
  // switches databases.
  if (text.trimmed().isEmpty()) return QString();
  TMsDataBase* database = GetMsDatabase();
  const QString header = QStringLiteral("/* Permissions at the server scope require master database */\r\n");
  // SQL Server accepts server permission statements only while master is the current database. The
  // name is passed on so that the script can return to the principal's database afterwards.
  if (database && !database->GetName().isEmpty()) return header + WrapInMaster(text, database->GetName());
  // No database to return to.
  QString script;
  GetUseMasterStatement(script);
  return header + script + QStringLiteral("\r\n\r\n") + text;
}

void TMsSQL2005ServerPermissions::GetApplyScript(QString& text) {
  QString inner;
  // The statements are joined first and wrapped once, so one switch to master covers the whole
  // set.
  TMsSQL2005Permissions::GetApplyScript(inner);
  text = WrapForMaster(inner);
}

void TMsSQL2005ServerPermissions::GetJoinedDefinitions(const QString& separator, bool onlyVisible,
                                                       QString& text) {
  // The definitions get the same single wrapper as the apply script.
  QString inner;
  TMsSQL2005Permissions::GetJoinedDefinitions(separator, onlyVisible, inner);
  text = WrapForMaster(inner);
}

void MsPermissionListClasses(TMetaObject* principal, TVGObjectClass& listClass, TVGObjectClass& itemClass) {
  // Both results are cleared first, so empty classes tell the caller that there is no permission
  // list.
  listClass = {};
  itemClass = {};
  if (!principal) return;
  // A login's version is its server's: it has no database above it.
  TMsDataBase* database = MsPrincipalDatabase(principal);
  const int major = database ? database->GetMajorVersion() : 0;
  // The parent decides between server and database scope, the version between the old and the new
  // model. A user on version 8 gets the 2000 classes and on 10 the 2005 ones; a login on version 8
  // gets none. An unknown version counts as 0 and so as before 2005.
  if (dynamic_cast<TMetaServer*>(principal->GetParentObject())) {
    if (major < 9) return;
    listClass = TMsSQL2005ServerPermissions::ClassRef();
    itemClass = TMsSQL2005ServerPermission::ClassRef();
  } else if (major >= 9) {
    listClass = TMsSQL2005DatabasePermissions::ClassRef();
    itemClass = TMsSQL2005DatabasePermission::ClassRef();
  } else {
    listClass = TMsSQL2000DatabasePermissions::ClassRef();
    itemClass = TMsSQL2000Permission::ClassRef();
  }
}
