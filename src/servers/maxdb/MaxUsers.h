#pragma once
// MaxDB principals: users, user groups with their member users, and roles with their memberships
// and grantees; the options of users and groups (mode, connect privilege, exclusive or multiple
// connections, timeout, cost warning and cost limit), passwords, and the DDL that creates and
// alters them. Also the public functions of a database (functions outside every schema).
//
//   TMaxUser* user = ...;                        // new, in the database's user list
//   user->SetPassword("Secret1");
//   TMaxPrincipalOptions options = user->GetOptions();
//   options.Mode = mpmResource; options.Timeout = 600;
//   user->SetOptions(options);
//   QString sql; user->GetDefinition(sql);
//   // CREATE USER "U" PASSWORD ******\r\n  RESOURCE\r\n  ENABLE CONNECT\r\n  NOT EXCLUSIVE\r\n  TIMEOUT
//   600\r\n//
//
// Passwords: a MaxDB password is an identifier, so a statement writes it as a quoted identifier
// and a password holding a double quote is refused (it could not be written safely). Scripts shown
// or saved carry "******" in place of every password; only a save writes the password itself, and
// it runs each statement that carries one alone, with the password masked in the SQL monitor and in
// any error.
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"
#include "MaxDatabase.h"
#include "MaxDisplayProperties.h"
#include "MetaPseudoLists.h"
#include "MetaServer.h"
#include "uException.h"

#include <QDateTime>

// Change details of principals.
enum : int { mdMaxPassword = 21, mdMaxPrincipalOptions = 22, mdMaxMembership = 6 };

enum TMaxPrincipalMode : int { mpmStandard = 1, mpmResource = 2, mpmDBA = 3 };
// "STANDARD", "RESOURCE", "DBA"; the mode of a text (STANDARD for any other).
QString MaxPrincipalModeText(int mode);
int MaxPrincipalModeOf(const QString& text);

// The options of a user or group, as the catalog's USERS row gives them.
struct TMaxPrincipalOptions {
  int Mode = mpmStandard;
  bool ConnectEnabled = true;
  bool MultipleConnections = true;
  // -1: no limit (written as NULL once changed).
  int Timeout = -1;
  int CostWarning = -1;
  int CostLimit = -1;
  bool operator==(const TMaxPrincipalOptions&) const = default;
};

// The options from a row of the users or groups query; the limits only with details.
void MaxReadPrincipalOptions(TEngQuery* query, bool details, bool from76, TMaxPrincipalOptions& options);
// The option clauses, one a line (CR LF between): the mode, ENABLE/DISABLE CONNECT (from 7.6),
// NOT EXCLUSIVE / EXCLUSIVE, then TIMEOUT, COSTWARNING, COSTLIMIT with their value, or NULL for a
// limit that went back to -1 from the loaded value.
QString MaxOptionsClause(const TMaxPrincipalOptions& options, const TMaxPrincipalOptions& loaded,
                         bool from76);
// The rules an edit obeys: a timeout above 0 and below 30 becomes 30; a cost limit below the cost
// warning becomes the cost warning.
void MaxNormalizeOptions(TMaxPrincipalOptions& options);

VG_DECLARE_EXCEPTION(EMaxPasswordError, Exception);
// The options of a user or group as they stand and as loaded, kept by both kinds alike.
struct TMaxPrincipalState {
  TMaxPrincipalOptions Options;
  TMaxPrincipalOptions Loaded;
  // Stores the options after the rules of MaxNormalizeOptions; a difference records an options
  // change on the owner first (so that the first change keeps the options as loaded).
  void Set(TMetaObject* owner, const TMaxPrincipalOptions& value);
  // The options of the row (limits only with details), also as loaded.
  void Load(TMetaObject* owner, TEngQuery* query, int flags);
  // The options text of the owner's statements: CR LF and the clause lines indented by two blanks.
  QString Text(TMetaObject* owner) const;
};

// The password as a MaxDB identifier; EMaxPasswordError for an empty one and for one holding a
// double quote.
QString MaxPasswordIdentifier(const QString& password);

class TMaxRoleMembers;

// The base of users and group members: the password of a new or changed principal.
class TMaxCustomUser : public TMetaUser {
 public:
  struct TClassMethods : TMetaUser::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    int GetRefreshFlags() const override { return 9; }
    void GetOIDParamName(TMetaObject*, int, QString& name) const override {
      name = QStringLiteral("USER_ID");
    }
  };
  VG_OBJECT(TMaxCustomUser, TMetaUser)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  using TMetaUser::TMetaUser;
  // A different password records a password change.
  void SetPassword(const QString& value);
  const QString& GetPassword() const { return FPassword; }
  // The connected user's current password, asked for its own password change.
  void SetOldPassword(const QString& value) { FOldPassword = value; }
  // The password as the script writes it: the identifier while saving, "******" otherwise.
  QString PasswordForScript(const QString& password);
  // The statements that carry a password run alone, the password masked in the monitor.
  void ApplyChanges() override;
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;
  void Assign(TObject* source) override;

 protected:
  QString FPassword;
  QString FOldPassword;
};

class TMaxUser : public TMaxCustomUser {
  VG_OBJECT(TMaxUser, TMaxCustomUser)
 public:
  explicit TMaxUser(TVGObject* parent = nullptr);
  ~TMaxUser() override;

  TMaxRoleMembers* GetRoleMembers() const { return FRoleMembers.get(); }
  const TMaxPrincipalOptions& GetOptions() const { return FPrincipal.Options; }
  void SetOptions(const TMaxPrincipalOptions& value) { FPrincipal.Set(this, value); }

  // "CREATE USER name PASSWORD pw" with the options on lines of their own, "//"; then the GRANT
  // statements of its roles.
  void GetDefinition(QString& text) override;
  // The password statement when the password changed; "ALTER USER name" with the options when
  // they changed.
  void GetAlterScript(QString& text) override;
  void CreateChildLists() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void StoreOriginalState() override;
  void Assign(TObject* source) override;
  // One of the system schema names.
  bool IsSystem() override;
  // PUBLIC.
  bool IsPredefined() override;
  bool CanRename() override { return !IsPredefined(); }
  bool HasOID() override { return true; }
  bool IsGrantee() override { return !IsSystem(); }
  // Not on schemas.
  bool SupportsGrantOption(TMetaObject* object) override;
  // Not to the object's own owner.
  bool CanBeGrantedTo(TMetaObject* grantee) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  // "ALTER PASSWORD old TO new" for the connected user, else "ALTER PASSWORD name new"; the
  // passwords masked outside a save.
  QString PasswordStatement();

 private:
  TMaxPrincipalState FPrincipal;
  TOwned<TMaxRoleMembers> FRoleMembers;
};

// A user listed under its group.
class TMaxGroupUser : public TMaxCustomUser {
 public:
  struct TClassMethods : TMaxCustomUser::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMaxGroupUserDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TMaxGroupUser, TMaxCustomUser)
 public:
  using TMaxCustomUser::TMaxCustomUser;
  // "CREATE USER name\r\n  PASSWORD pw\r\n  USERGROUP group\r\n//".
  void GetDefinition(QString& text) override;
  QString GetDisplayName(int) override { return GetName(); }
  bool IsGrantee() override { return false; }
};

// The database's users; PUBLIC is always among them.
class TMaxUsers : public TMetaUsers {
  VG_OBJECT(TMaxUsers, TMetaUsers)
 public:
  using TMetaUsers::TMetaUsers;
  // After the refresh, a loaded PUBLIC when the catalog named none.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

class TMaxGroup : public TMetaGroup {
 public:
  struct TClassMethods : TMetaGroup::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    int GetRefreshFlags() const override { return 9; }
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMaxGroup, TMetaGroup)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  explicit TMaxGroup(TVGObject* parent = nullptr);
  ~TMaxGroup() override;

  TMetaObjectList* GetMemberUsers() const { return FMemberUsers.get(); }
  const TMaxPrincipalOptions& GetOptions() const { return FPrincipal.Options; }
  void SetOptions(const TMaxPrincipalOptions& value) { FPrincipal.Set(this, value); }
  TMaxRoleMembers* GetRoleMembers() const { return FRoleMembers.get(); }

  // "CREATE USERGROUP name" with the options, "//"; then the member users' definitions and the
  // GRANT statements of its roles.
  void GetDefinition(QString& text) override;
  void GetAlterScript(QString& text) override;
  void CreateChildLists() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void StoreOriginalState() override;
  void Assign(TObject* source) override;
  // "USERGROUP"; empty in a GRANT.
  void GetTypeKeyword(int purpose, QString& text) override;
  bool HasChildComments() override { return true; }
  bool SupportsGrantOption(TMetaObject* object) override;
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;

 private:
  TMaxPrincipalState FPrincipal;
  TOwned<TMetaObjectList> FMemberUsers;
  TOwned<TMaxRoleMembers> FRoleMembers;
};

class TMaxGrantedObjects;

class TMaxRole : public TMetaGroup {
 public:
  struct TClassMethods : TMetaGroup::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    int GetRefreshFlags() const override { return 9; }
    int GetHelpTopicKind() const override { return 29; }
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMaxRole, TMetaGroup)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  explicit TMaxRole(TVGObject* parent = nullptr);
  ~TMaxRole() override;

  bool HasPassword() const { return FHasPassword; }
  const QString& GetPassword() const { return FPassword; }
  // Only while the role is new.
  void SetPassword(const QString& value);
  TMaxRoleMembers* GetRoleMembers() const { return FRoleMembers.get(); }
  TMaxGrantedObjects* GetGrantedUsers() const { return FGrantedUsers.get(); }
  TMaxGrantedObjects* GetGrantedGroups() const { return FGrantedGroups.get(); }
  TMaxGrantedObjects* GetGrantedRoles() const { return FGrantedRoles.get(); }

  // "CREATE ROLE name IDENTIFIED BY pw\r\n//" (pw "******" outside a save) or "CREATE ROLE
  // name\r\n//"; then the GRANT statements of its memberships.
  void GetDefinition(QString& text) override;
  void ApplyChanges() override;
  // With details: has a password when "HasPassword" is YES.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void CreateChildLists() override;
  void GetTypeKeyword(int purpose, QString& text) override;
  bool CanRename() override { return IsNew(); }
  bool IsGrantee() override { return true; }
  bool SupportsGrantOption(TMetaObject*) override { return false; }
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;

 private:
  bool FHasPassword = false;
  QString FPassword;
  TOwned<TMaxRoleMembers> FRoleMembers;
  TOwned<TMaxGrantedObjects> FGrantedUsers;
  TOwned<TMaxGrantedObjects> FGrantedGroups;
  TOwned<TMaxGrantedObjects> FGrantedRoles;
};

class TMaxRoles : public TMetaGroups {
  VG_OBJECT(TMaxRoles, TMetaGroups)
 public:
  using TMetaGroups::TMetaGroups;
};

// One membership of a role: GRANT role TO grantee while the member flag is set, REVOKE when it was
// cleared on an existing principal; the grantor and the grant time as the catalog gives them.
class TMaxCustomRoleMember : public TCustomMember {
  VG_OBJECT(TMaxCustomRoleMember, TCustomMember)
 public:
  using TCustomMember::TCustomMember;
  const QString& GetGrantor() const { return FGrantor; }
  const QDateTime& GetGrantTime() const { return FGrantTime; }
  // The owning principal is the role (its grantees are listed) rather than the grantee (its roles
  // are listed).
  virtual bool IsOwnedByRole() const = 0;
  // The role and the grantee of the membership.
  TMetaObject* GetRole() { return IsOwnedByRole() ? GetParentObject() : GetWrappedObject(); }
  TMetaObject* GetGrantee() { return IsOwnedByRole() ? GetWrappedObject() : GetParentObject(); }
  void GetMembershipScript(QString& text);
  void GetDefinition(QString& text) override { GetMembershipScript(text); }
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void ResetMembership() override;
  // The role or grantee as the catalog names it, without the padding of its CHAR column.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }

 private:
  QString FGrantor;
  QDateTime FGrantTime;
};

// A role the owning principal is a member of.
class TMaxRoleMember : public TMaxCustomRoleMember {
  VG_OBJECT(TMaxRoleMember, TMaxCustomRoleMember)
 public:
  using TMaxCustomRoleMember::TMaxCustomRoleMember;
  bool IsOwnedByRole() const override { return false; }
};

// A principal the owning role is granted to.
class TMaxGrantedObject : public TMaxCustomRoleMember {
  VG_OBJECT(TMaxGrantedObject, TMaxCustomRoleMember)
 public:
  using TMaxCustomRoleMember::TMaxCustomRoleMember;
  bool IsOwnedByRole() const override { return true; }
};

// The candidates of a membership list, without the owning principal.
class TMaxCustomRoleMembers : public TCustomMemberList {
  VG_OBJECT(TMaxCustomRoleMembers, TCustomMemberList)
 public:
  explicit TMaxCustomRoleMembers(TVGObject* parent = nullptr);
  bool IsMemberVisible(TMetaObject* object) override;
  bool IsGridEditable() override { return true; }
  // The GRANT statements of the members, one a line.
  QString GrantLines();
};

// The roles, as memberships of a user, group or role.
class TMaxRoleMembers : public TMaxCustomRoleMembers {
 public:
  struct TClassMethods : TMaxCustomRoleMembers::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMaxRoleMembersDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TMaxRoleMembers, TMaxCustomRoleMembers)
 public:
  using TMaxCustomRoleMembers::TMaxCustomRoleMembers;
  TMetaObjectList* GetSourceList() override;
};

// The users, groups or roles a role is granted to (each list its own candidates).
class TMaxGrantedObjects : public TMaxCustomRoleMembers {
  VG_OBJECT(TMaxGrantedObjects, TMaxCustomRoleMembers)
 public:
  using TMaxCustomRoleMembers::TMaxCustomRoleMembers;
  // The users for TMaxGrantedUsers, the groups for TMaxGrantedGroups, the roles otherwise.
  TMetaObjectList* GetSourceList() override;
};
class TMaxGrantedUsers : public TMaxGrantedObjects {
 public:
  struct TClassMethods : TMaxGrantedObjects::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMaxGrantedUsersDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TMaxGrantedUsers, TMaxGrantedObjects)
 public:
  using TMaxGrantedObjects::TMaxGrantedObjects;
};
class TMaxGrantedGroups : public TMaxGrantedObjects {
 public:
  struct TClassMethods : TMaxGrantedObjects::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMaxGrantedGroupsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TMaxGrantedGroups, TMaxGrantedObjects)
 public:
  using TMaxGrantedObjects::TMaxGrantedObjects;
};
class TMaxGrantedRoles : public TMaxGrantedObjects {
 public:
  struct TClassMethods : TMaxGrantedObjects::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMaxGrantedRolesDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TMaxGrantedRoles, TMaxGrantedObjects)
 public:
  using TMaxGrantedObjects::TMaxGrantedObjects;
};
