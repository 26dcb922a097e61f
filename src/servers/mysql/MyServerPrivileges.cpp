/*
 * Builds the list of privileges a server offers and marks those that a user or role holds
 * globally. The offered list comes from SHOW PRIVILEGES, or from a fixed set of kinds before 4.1,
 * and is loaded when a user's permissions first ask for it. A refresh of those permissions clears
 * every grant, runs SHOW GRANTS and passes each line to ApplyGrantLine, which only ever adds
 * grants. Clearing must therefore come first.
 */
#include "MyServerPrivileges.h"

#include "DBAMySQLHost.h"
#include "MyDatabase.h"
#include "MyTextParsers.h"
#include "uVersion.h"

#include <QRegularExpression>

bool IsPrivilegeGrantLine(const QString& line) {
  static const QRegularExpression proxy(QStringLiteral("^\\s*GRANT\\s+PROXY\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression on(QStringLiteral("\\sON\\s"), QRegularExpression::CaseInsensitiveOption);
  // A privilege grant needs a separate word ON, which a role grant such as GRANT r TO u lacks.
  // GRANT PROXY does have ON, but names an account after it, so it is ruled out separately.
  return !proxy.match(line).hasMatch() && on.match(line).hasMatch();
}

// ---------------------------------------------------------------------------------------------------
// TMyServerAvailablePermissions

void TMyServerAvailablePermissions::FillKinds(int serverVersion) {
  auto* server = dynamic_cast<TMetaServer*>(GetDirectParent());
  TMetaDatabase* database = server ? server->GetDatabase() : nullptr;
  TMetaObject::TPrivilegeSet kinds = 0;
  // The set starts with the privileges the database reports for its objects and then gains the
  // server-wide ones; without a database only the latter are listed.
  if (database) database->GetObjectPrivileges(kinds);
  const auto bit = [](int kind) { return TMetaObject::TPrivilegeSet(1) << kind; };
  kinds |= bit(mpReload) | bit(mpShutdown) | bit(mpProcess) | bit(mpFile);
  if (serverVersion >= PackVersionNumber(4, 0, 2, 0))
    kinds |= bit(mpShowDatabases) | bit(mpSuper) | bit(mpLockTables) | bit(mpReplicationSlave) |
             bit(mpReplicationClient) | bit(mpCreateTemporaryTables);
  // Kinds are bit positions in the set, so the permissions are added in ascending order of kind. A
  // kind numbered 48 or higher would be skipped unless this limit is raised.
  for (int kind = 0; kind < 48; ++kind) {
    if (!(kinds & bit(kind))) continue;
    QString caption, keyword;
    if (database) {
      database->GetPrivilegeCaption(kind, caption);
      database->GetPrivilegeKeyword(kind, keyword);
    } else {
      TMetaDatabase::GetDefaultPrivilegeCaption(kind, caption);
      TMetaDatabase::GetDefaultPrivilegeKeyword(kind, keyword);
    }
    AddPermissionInfo(caption, keyword);
  }
}

void TMyServerAvailablePermissions::FillAvailable() {
  auto* server = dynamic_cast<TMetaServer*>(GetDirectParent());
  THost* host = server ? server->GetHost() : nullptr;
  if (!host) return;
  const int version = host->GetServerVersion();
  if (version < PackVersionNumber(4, 1, 0, 0)) {
    FillKinds(version);
    return;
  }
  QStringList privileges;
  host->QueryForEach(QStringLiteral("SHOW PRIVILEGES"), 0, [&privileges](TEngQuery* query, int) {
    privileges << query->GetString(QStringLiteral("Privilege")).trimmed();
  });
  // USAGE stands for no privileges at all, so it is not offered. The server's spelling serves as
  // the caption and its capitals as the keyword: "Create view" gives CREATE VIEW.
  for (const QString& privilege : privileges)
    if (!privilege.isEmpty() && privilege.compare(u"USAGE", Qt::CaseInsensitive) != 0)
      AddPermissionInfo(privilege, privilege.toUpper());
}

// ---------------------------------------------------------------------------------------------------
// TMyUserPermissions

TMyUserPermissions::TMyUserPermissions(TVGObject* parent) : TMetaPermissionsWithAutoFill(parent) {
  SetItemClass(TMySQLPermission::ClassRef());
}

TMetaAvailablePermissions* TMyUserPermissions::GetAvailablePermissions() {
  auto* owner = dynamic_cast<TMetaObject*>(GetDirectParent());
  auto* server = owner ? dynamic_cast<TMetaServer*>(owner->GetServer()) : nullptr;
  if (!server) return nullptr;
  auto* available = dynamic_cast<TMetaAvailablePermissions*>(server->GetAvailablePermissions());
  // The server's list is shared by its users and is loaded here on first use; later calls find its
  // rows already refreshed.
  if (available && !available->IsRowsRefreshed()) available->Refresh(rfRows, TMetadataFilter());
  return available;
}

bool TMyUserPermissions::NeedsRefresh() {
  auto* owner = dynamic_cast<TMetaObject*>(GetDirectParent());
  // A new user or role always reports that it needs a refresh; ExecuteRefresh then runs the
  // inherited part and stops before asking for grants.
  return (owner && owner->IsNew()) || TMetaPermissionsWithAutoFill::NeedsRefresh();
}

void TMyUserPermissions::ApplyGrantLine(const QString& line) {
  if (!IsPrivilegeGrantLine(line)) return;
  TMyGrantParser parser;
  parser.Parse(line);
  const TGrantOptions& options = *parser.GetGrantOptions();
  // Only the global statement (ON *.*) carries server privileges.
  if (!options.ObjectName.isEmpty() || !options.SubObjectName.isEmpty()) return;
  auto* owner = dynamic_cast<TMetaObject*>(GetDirectParent());
  auto* database = owner ? dynamic_cast<TMyDatabase*>(owner->GetServer() ? static_cast<TMetaServer*>(owner->GetServer())->GetDatabase() : nullptr) : nullptr;
  // A MariaDB role's SHOW GRANTS lists the grants of the roles it holds too.
  if (owner && owner->InheritsFrom(TMetaGroup::StaticClass()) && database && database->IsMariaDB() &&
      options.GranteeUser.compare(owner->GetName(), Qt::CaseInsensitive) != 0)
    return;
  for (const QString& privilege : options.Privileges) {
    // ALL matches every permission in the list, whereas SELECT marks only the entry of that name,
    // in any case.
    const bool all = privilege.compare(u"ALL PRIVILEGES", Qt::CaseInsensitive) == 0 ||
                     privilege.compare(u"ALL", Qt::CaseInsensitive) == 0;
    for (int i = 0; i < GetCount(); ++i) {
      TMetaPermission* permission = GetPermission(i);
      if (!permission) continue;
      const QString name = permission->GetOptions()->PrivilegeName;
      if (all || name.compare(privilege.trimmed(), Qt::CaseInsensitive) == 0) {
        permission->SetGranted(true);
        // The grant becomes part of the original state, so a privilege read from the server does
        // not look like an edit to be saved.
        permission->StoreOriginalState();
      }
    }
  }
}

void TMyUserPermissions::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TMetaPermissionsWithAutoFill::ExecuteRefresh(list, flags);
  auto* owner = dynamic_cast<TMetaObject*>(GetDirectParent());
  // An account not yet created has no grants to show, so the query is not sent for it.
  if (!owner || owner->IsNew()) return;
  auto* server = dynamic_cast<TMetaServer*>(owner->GetServer());
  auto* host = server ? dynamic_cast<TMyHost*>(server->GetHost()) : nullptr;
  if (!host) return;
  if (host->GetServerVersion() < PackVersionNumber(4, 0, 0, 0) && !host->GetCanReadUserTable()) return;
  for (int i = 0; i < GetCount(); ++i)
    if (TMetaPermission* permission = GetPermission(i)) {
      // Without this reset, a privilege revoked on the server since the last refresh would still
      // show as granted.
      permission->ResetGranted();
      permission->StoreOriginalState();
    }
  QStringList lines;
  host->QueryForEach(QStringLiteral("SHOW GRANTS FOR %1").arg(owner->GetDisplayName(0)), 0,
                     [&lines](TEngQuery* query, int) {
                       QString line;
                       // Read by position because the column's title contains the account name and
                       // so differs from user to user.
                       query->GetFieldAsStringByIndex(0, line);
                       lines << line;
                     });
  for (const QString& line : lines) ApplyGrantLine(line);
}
