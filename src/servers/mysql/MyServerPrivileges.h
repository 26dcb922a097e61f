#pragma once
// The global privileges of MySQL accounts and roles: the list the server offers (SHOW PRIVILEGES
// from 4.1, fixed lists before), and for each account or role the granted state of every one of
// them, read from SHOW GRANTS and written as GRANT ... ON *.* and REVOKE ... ON *.*.
//
//   TMetaObjectList* permissions = user->GetPermissions();   // filled from the server's list
//   permissions->Refresh(rfRows, {});                        // marks what SHOW GRANTS grants
//   static_cast<TMetaPermission*>(permissions->FindObject("PROCESS"))->SetGranted(true);
//   QString sql; user->GetAlterScript(sql);                  // GRANT PROCESS ON *.* TO 'u'@'h';
//
// Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"
#include "MetaPermissions.h"

// The privileges the server offers: below 4.0.2 the object privileges and RELOAD, SHUTDOWN,
// PROCESS, FILE; to 4.1 also SHOW DATABASES, SUPER, LOCK TABLES, REPLICATION SLAVE and CLIENT,
// CREATE TEMPORARY TABLES; from 4.1 the rows of SHOW PRIVILEGES (USAGE left out).
class TMyServerAvailablePermissions : public TMetaAvailablePermissions {
  VG_OBJECT(TMyServerAvailablePermissions, TMetaAvailablePermissions)
 public:
  using TMetaAvailablePermissions::TMetaAvailablePermissions;
  void FillAvailable() override;
  // The fixed list of a server before 4.1, in the framework's kind order.
  void FillKinds(int serverVersion);
};

class TMySQLPermission : public TMetaPermission {
  VG_OBJECT(TMySQLPermission, TMetaPermission)
 public:
  using TMetaPermission::TMetaPermission;
  void GetGrantTemplate(QString& text) override { text = QStringLiteral("GRANT %1 ON *.* TO %2"); }
  void GetRevokeTemplate(QString& text) override { text = QStringLiteral("REVOKE %1 ON *.* FROM %2"); }
};

class TMyUserPermissions : public TMetaPermissionsWithAutoFill {
  VG_OBJECT(TMyUserPermissions, TMetaPermissionsWithAutoFill)
 public:
  explicit TMyUserPermissions(TVGObject* parent = nullptr);
  TMetaAvailablePermissions* GetAvailablePermissions() override;
  // A new account's list is filled too (with nothing granted).
  bool NeedsRefresh() override;
  // The entries of the offered privileges, then the global grants of SHOW GRANTS marked.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
  // Marks the privileges of one SHOW GRANTS line; lines on objects, of role membership or of
  // PROXY give nothing.
  void ApplyGrantLine(const QString& line);
};

// Whether a SHOW GRANTS line grants privileges (ON ...), not a role or a proxy.
bool IsPrivilegeGrantLine(const QString& line);
