#pragma once
// The statement and server permissions of MS SQL principals (database users and roles, logins,
// server roles), as shown in a principal's permission grid and scripted as GRANT, DENY and REVOKE.
//
// Two models:
// - 2000 and older: nine statement permissions (CREATE TABLE, BACKUP LOG ...; CREATE FUNCTION from
//   2000 on), each known by the action code of sysprotects; granted or denied.
// - 2005 and later: the permissions the server itself reports (sys.fn_builtin_permissions) at
//   database and at server scope; granted, granted WITH GRANT OPTION, or denied.
//
// An entry is never both granted and denied, and holds the grant option only while granted. What
// the entry scripts when its principal is saved follows its state at the last refresh or save and
// its state now:
//
//   before                  now                     statement
//   none                    grant (with option)     GRANT p TO g [WITH GRANT OPTION]
//   grant with option       grant                   REVOKE GRANT OPTION FOR p FROM g CASCADE
//   grant with option       deny                    DENY p TO g CASCADE
//   grant with option       none                    REVOKE p FROM g CASCADE
//   deny / grant            none                    REVOKE p FROM g
//
// A new principal scripts only its granted and denied entries. The server-scope statements run in
// master: their script is wrapped in USE master ... USE [database] (nothing when there is none).
//
// Each principal's list copies the entries of its database's (or its server's) list of available
// permissions, read once per connection; on an Azure SQL Database older than version 12 there are
// none. Refreshing a principal's list marks the entries its permission rows name; a row naming a
// permission the list does not hold raises, naming it and the principal.
//
// Threads: the metadata model's. Secrets: none.

#include "MetaPermissions.h"

class TMsDataBase;
class TMsServer;

// The permission entry of both models.
class TMsPermission : public TMetaPermission {
  VG_OBJECT(TMsPermission, TMetaPermission)
 public:
  using TMetaPermission::TMetaPermission;

  const QString& GetGrantor() const { return FGrantor; }
  bool IsDenied() const { return FDenied; }
  bool WasDenied() const { return FWasDenied; }
  // When different: change detail 6 recorded; setting it clears granted.
  void SetDenied(bool flag);
  // The row denies the permission.
  virtual bool IsDeniedRow(TEngQuery*) { return false; }

  // Marks the entry granted, with the row's grantor, denied when the row says so.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The grant or revoke statement for the principal (see the table above), ended by GO; the
  // principal's name bracketed where the server needs it.
  void GetGrantScript(QString& text) override;
  // Granted or denied: the entry has a state to script.
  bool IsGranted() override;
  void GrantedChanged() override;
  void ResetGranted() override;
  bool IsGrantChanged() override;
  // "DENY %1 TO %2" when denied, else "GRANT %1 TO %2".
  void GetGrantTemplate(QString& text) override;
  void StoreOriginalState() override;
  // Keyword, caption, codes and state of another entry of the same model.
  void Assign(TObject* source) override;

 protected:
  // The flags as they are, without recording a change (loading, copying).
  void SetStateQuietly(bool granted, bool denied);
  bool GrantedFlag() { return TMetaPermission::IsGranted(); }

 private:
  QString FGrantor;
  bool FDenied = false;
  bool FWasDenied = false;
};

// A statement permission of 2000 and older, known by its sysprotects action code (also its OID).
class TMsSQL2000Permission : public TMsPermission {
  VG_OBJECT(TMsSQL2000Permission, TMsPermission)
 public:
  using TMsPermission::TMsPermission;
  int GetActionCode() const { return FActionCode; }
  void SetActionCode(int code);
  // "granttype" is 206 (a missing or non-numeric column is no deny).
  bool IsDeniedRow(TEngQuery* query) override;
  void Assign(TObject* source) override;

 private:
  int FActionCode = 0;
};

// A permission of 2005 and later, with its type code (the "type" of the server's permission list).
class TMsSQL2005Permission : public TMsPermission {
  VG_OBJECT(TMsSQL2005Permission, TMsPermission)
 public:
  using TMsPermission::TMsPermission;
  const QString& GetPermissionType() const { return FPermissionType; }
  void SetPermissionType(const QString& type) { FPermissionType = type; }
  bool IsWithGrantOption() const { return FWithGrantOption; }
  bool WasWithGrantOption() const { return FWasWithGrantOption; }
  // When different: change detail 6 recorded; setting it makes the entry granted.
  void SetWithGrantOption(bool flag);

  // "state" is "D".
  bool IsDeniedRow(TEngQuery* query) override;
  // The inherited, and the grant option when "state" is "W".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GrantedChanged() override;
  void ResetGranted() override;
  bool IsGrantChanged() override;
  // GRANT or DENY with WITH GRANT OPTION or CASCADE as the table above says; REVOKE GRANT OPTION
  // FOR ... CASCADE when only the grant option was taken away.
  void GetGrantTemplate(QString& text) override;
  // "REVOKE %1 FROM %2", with CASCADE when the grant option was held.
  void GetRevokeTemplate(QString& text) override;
  void StoreOriginalState() override;
  void Assign(TObject* source) override;

 private:
  QString FPermissionType;
  bool FWithGrantOption = false;
  bool FWasWithGrantOption = false;
};

// The scope marks of 2005 entries.
class TMsSQL2005DatabasePermission : public TMsSQL2005Permission {
  VG_OBJECT(TMsSQL2005DatabasePermission, TMsSQL2005Permission)
 public:
  using TMsSQL2005Permission::TMsSQL2005Permission;
};

class TMsSQL2005ServerPermission : public TMsSQL2005Permission {
  VG_OBJECT(TMsSQL2005ServerPermission, TMsSQL2005Permission)
 public:
  using TMsSQL2005Permission::TMsSQL2005Permission;
};

// "ALTER ANY LOGIN" -> "Alter Any Login".
QString MsPermissionCaption(const QString& keyword);

// The permissions a 2005 or later server knows at one scope; its owner is a TMsDataBase (database
// scope) or a TMsServer (server scope). Filled from the server, never from the catalog loader.
class TMsSQL2005AvailablePermissions : public TMetaPermissions {
  VG_OBJECT(TMsSQL2005AvailablePermissions, TMetaPermissions)
 public:
  explicit TMsSQL2005AvailablePermissions(TVGObject* parent = nullptr);
  // One entry per row of the scope's built-in permission query, run on the owner's host; none
  // on an Azure SQL Database before version 12. A failing query propagates; the list stays empty.
  void FillPermissions() override;
  void FillIfEmpty();
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;

 protected:
  virtual QString GetQuery() const { return QString(); }
};

class TMsSQL2005AvailableDatabasePermissions : public TMsSQL2005AvailablePermissions {
  VG_OBJECT(TMsSQL2005AvailableDatabasePermissions, TMsSQL2005AvailablePermissions)
 public:
  using TMsSQL2005AvailablePermissions::TMsSQL2005AvailablePermissions;

 protected:
  QString GetQuery() const override;
};

class TMsSQL2005AvailableServerPermissions : public TMsSQL2005AvailablePermissions {
  VG_OBJECT(TMsSQL2005AvailableServerPermissions, TMsSQL2005AvailablePermissions)
 public:
  using TMsSQL2005AvailablePermissions::TMsSQL2005AvailablePermissions;

 protected:
  QString GetQuery() const override;
};

// The permission list of one principal (the owner). Refreshing it (re)fills the entries when the
// list is empty, clears every entry's state and marks the entries the principal's permission rows
// name; afterwards nothing counts as changed.
class TMsPrincipalPermissions : public TMetaPermissions {
  VG_OBJECT(TMsPrincipalPermissions, TMetaPermissions)
 public:
  using TMetaPermissions::TMetaPermissions;
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
  // The refresh above, on the owner's host (nothing for a new principal or without a connection).
  void LoadGrants();
  TMsPermission* GetMsPermission(int index);

 protected:
  // The principal's permission query.
  virtual QString GetQuery(TMetaObject*) const { return QString(); }
  // The entry a row names; null when the list holds none.
  virtual TMsPermission* FindEntry(TEngQuery*) { return nullptr; }
  TMsDataBase* GetMsDatabase();
};

// The nine statement permissions of 2000 (eight before 2000: no CREATE FUNCTION).
class TMsSQL2000DatabasePermissions : public TMsPrincipalPermissions {
  VG_OBJECT(TMsSQL2000DatabasePermissions, TMsPrincipalPermissions)
 public:
  explicit TMsSQL2000DatabasePermissions(TVGObject* parent = nullptr);
  void FillPermissions() override;

 protected:
  QString GetQuery(TMetaObject* principal) const override;
  TMsPermission* FindEntry(TEngQuery* query) override;
};

// The copies of the available list of a scope.
class TMsSQL2005Permissions : public TMsPrincipalPermissions {
  VG_OBJECT(TMsSQL2005Permissions, TMsPrincipalPermissions)
 public:
  using TMsPrincipalPermissions::TMsPrincipalPermissions;
  // One new entry per available entry (keyword, caption, type code), not new.
  void FillPermissions() override;

 protected:
  virtual TMsSQL2005AvailablePermissions* GetAvailable() { return nullptr; }
  TMsPermission* FindEntry(TEngQuery* query) override;
};

class TMsSQL2005DatabasePermissions : public TMsSQL2005Permissions {
  VG_OBJECT(TMsSQL2005DatabasePermissions, TMsSQL2005Permissions)
 public:
  explicit TMsSQL2005DatabasePermissions(TVGObject* parent = nullptr);

 protected:
  TMsSQL2005AvailablePermissions* GetAvailable() override;
  QString GetQuery(TMetaObject* principal) const override;
};

class TMsSQL2005ServerPermissions : public TMsSQL2005Permissions {
  VG_OBJECT(TMsSQL2005ServerPermissions, TMsSQL2005Permissions)
 public:
  explicit TMsSQL2005ServerPermissions(TVGObject* parent = nullptr);
  // The statements run in master: the inherited text between USE master and USE [database],
  // after a comment line saying so; empty when there is nothing to run.
  void GetApplyScript(QString& text) override;
  void GetJoinedDefinitions(const QString& separator, bool onlyVisible, QString& text) override;

 protected:
  TMsSQL2005AvailablePermissions* GetAvailable() override;
  QString GetQuery(TMetaObject* principal) const override;

 private:
  QString WrapForMaster(const QString& text);
};

// The permission list of a principal and the class of its entries, as the principal's list slot
// makes it (SetupChildList): database users and roles get the statement permissions before 2005
// and the database-scope permissions from 2005; logins and server roles (principals whose parent is
// the server) the server-scope permissions from 2005 and none before. Null classes: no list.
void MsPermissionListClasses(TMetaObject* principal, TVGObjectClass& listClass, TVGObjectClass& itemClass);
