#pragma once
// MaxDB principals: users, user groups with their member users, and roles with their memberships
// and grantees; the options of users and groups (mode, connect privilege, exclusive or multiple
// connections, timeout, cost warning and cost limit), passwords, and the DDL that creates and
// alters them. Also the public functions of a database (functions outside every schema).
//
//   TMaxUser* user = ...;                        // new, in the database's user list
//   user->SetPassword("Secret1");
//   TMaxPrincipalSettings options = user->GetOptions();   // the values of its TMaxUserOptions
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
#include "CustomObjectProperties.h"
#include "MetaEnum.h"
#include "MetaPermissions.h"
#include "MetaPseudoLists.h"
#include "MetaServer.h"
#include "uException.h"

#include <QDateTime>

// Change details of principals.
enum : int { mdMaxPassword = 21, mdMaxPrincipalOptions = 22, mdMaxMembership = 6 };

enum : int { mpmStandard = 1, mpmResource = 2, mpmDBA = 3 };
// "STANDARD", "RESOURCE", "DBA"; the mode of a text (STANDARD for any other).
QString MaxPrincipalModeText(int mode);
int MaxPrincipalModeOf(const QString& text);

// The option values of a user or group in one record, as the frames and lists edit them.
struct TMaxPrincipalSettings {
  int Mode = mpmStandard;
  bool ConnectEnabled = true;
  bool MultipleConnections = true;
  // -1: no limit (written as NULL once changed).
  int Timeout = -1;
  int CostWarning = -1;
  int CostLimit = -1;
  bool operator==(const TMaxPrincipalSettings&) const = default;
};

// The rules an edit obeys: a timeout above 0 and below 30 becomes 30; a cost limit below the cost
// warning becomes the cost warning.
void MaxNormalizeOptions(TMaxPrincipalSettings& options);

VG_DECLARE_EXCEPTION(EMaxPasswordError, Exception);

// The password as a MaxDB identifier; EMaxPasswordError for an empty one and for one holding a
// double quote.
QString MaxPasswordIdentifier(const QString& password);

// ---------------------------------------------------------------------------------------------------
// Property objects of principals. Each option records the options change on its owner; the loaded
// value of an option is its saved value once it was edited.

// The mode of a principal: STANDARD or RESOURCE.
class TMaxPrincipalMode : public TSimpleMetaEnum {
  VG_OBJECT(TMaxPrincipalMode, TSimpleMetaEnum)
 public:
  using TSimpleMetaEnum::TSimpleMetaEnum;
  void FillStates() override;
  int GetChangeDetail() override { return mdMaxPrincipalOptions; }
  // The state whose SQL text is the row's USERMODE, where the row has that column.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TMaxGroupMode : public TMaxPrincipalMode {
  VG_OBJECT(TMaxGroupMode, TMaxPrincipalMode)
 public:
  using TMaxPrincipalMode::TMaxPrincipalMode;
};

// A user's mode may also be DBA.
class TMaxUserMode : public TMaxPrincipalMode {
  VG_OBJECT(TMaxUserMode, TMaxPrincipalMode)
 public:
  using TMaxPrincipalMode::TMaxPrincipalMode;
  void FillStates() override;
};

// Whether the principal may connect (True unless the row says DISABLED); "ENABLE CONNECT" or
// "DISABLE CONNECT" from 7.6, nothing before (the server has no such switch).
class TMaxConnectPrivilege : public TBoolObjectProperty {
  VG_OBJECT(TMaxConnectPrivilege, TBoolObjectProperty)
 public:
  explicit TMaxConnectPrivilege(TVGObject* parent = nullptr);
  void Changed() override;
  void ResetValues() override { SetValue(true); }
  void GetSQLClause(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  // The default is set: edits are recorded from now on.
  bool FReady = false;
};

// Whether the principal may hold several connections (CONNECTMODE MULTIPLE): "NOT EXCLUSIVE", else
// "EXCLUSIVE".
class TMaxMultiConnectionOption : public TBoolObjectProperty {
  VG_OBJECT(TMaxMultiConnectionOption, TBoolObjectProperty)
 public:
  explicit TMaxMultiConnectionOption(TVGObject* parent = nullptr);
  void Changed() override;
  void ResetValues() override { SetValue(true); }
  void GetSQLClause(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  // The default is set: edits are recorded from now on.
  bool FReady = false;
};

// A limit of a principal, -1 for none: "KEYWORD value"; "KEYWORD NULL" once it went back to -1 from
// another value; nothing while it stays -1.
class TMaxCustomCostOption : public TSimpleIntegerProperty {
  VG_OBJECT(TMaxCustomCostOption, TSimpleIntegerProperty)
 public:
  using TSimpleIntegerProperty::TSimpleIntegerProperty;
  qint32 GetMinValue() const override { return -1; }
  bool UsesNullText() override { return true; }
  // The value as loaded: the saved value once edited, else the value.
  qint32 GetLoadedValue();
  void GetSQLClause(QString& text) override;
  // With details: the row's column, -1 when it is no number.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // Records the options change; the cost rule of the enclosing cost options.
  void Changed() override;

 protected:
  virtual QString GetColumn() { return QString(); }
};

// TIMEOUT, -1 to 32400 seconds; a value above 0 and below 30 becomes 30.
class TMaxTimeOutOption : public TMaxCustomCostOption {
  VG_OBJECT(TMaxTimeOutOption, TMaxCustomCostOption)
 public:
  using TMaxCustomCostOption::TMaxCustomCostOption;
  qint32 GetMaxValue() const override { return 32400; }
  void GetKeyword(QString& text) override { text = QStringLiteral("TIMEOUT"); }
  void Changed() override;

 protected:
  QString GetColumn() override { return QStringLiteral("MAXTIMEOUT"); }
};

class TMaxCostWarningOption : public TMaxCustomCostOption {
  VG_OBJECT(TMaxCostWarningOption, TMaxCustomCostOption)
 public:
  using TMaxCustomCostOption::TMaxCustomCostOption;
  void GetKeyword(QString& text) override { text = QStringLiteral("COSTWARNING"); }

 protected:
  QString GetColumn() override { return QStringLiteral("COSTWARNING"); }
};

class TMaxCostLimitOption : public TMaxCustomCostOption {
  VG_OBJECT(TMaxCostLimitOption, TMaxCustomCostOption)
 public:
  using TMaxCustomCostOption::TMaxCustomCostOption;
  void GetKeyword(QString& text) override { text = QStringLiteral("COSTLIMIT"); }

 protected:
  QString GetColumn() override { return QStringLiteral("COSTLIMIT"); }
};

// The cost warning, then the cost limit; a cost limit below the warning is raised to it.
class TMaxCostOptions : public TComplexObjectProperty {
  VG_OBJECT(TMaxCostOptions, TComplexObjectProperty)
 public:
  explicit TMaxCostOptions(TVGObject* parent = nullptr);
  void GetSeparator(QString& text) override { text = QStringLiteral("\r\n"); }
  // Every clause, edited or not (MaxDB's ALTER USER restates the options).
  void GetSQLClause(QString& text) override;
  void Normalize();
  TMaxCostWarningOption* Warning = nullptr;
  TMaxCostLimitOption* Limit = nullptr;
};

// The options of a user or group: mode, connect privilege, multiple connections, timeout and the
// cost options, one clause a line.
class TMaxPrincipalOptions : public TComplexObjectProperty {
  VG_OBJECT(TMaxPrincipalOptions, TComplexObjectProperty)
 public:
  explicit TMaxPrincipalOptions(TVGObject* parent = nullptr)
      : TMaxPrincipalOptions(parent, TMaxPrincipalMode::ClassRef()) {}
  void GetSeparator(QString& text) override { text = QStringLiteral("\r\n"); }
  // Every clause, edited or not (MaxDB's ALTER USER restates the options).
  void GetSQLClause(QString& text) override;

  TMaxPrincipalSettings GetSettings();
  // The values as loaded (the saved value of every edited option).
  TMaxPrincipalSettings GetLoadedSettings();
  // Stores the values (after the rules of MaxNormalizeOptions) option by option.
  void SetSettings(const TMaxPrincipalSettings& value);

  TMaxPrincipalMode* Mode = nullptr;
  TMaxConnectPrivilege* ConnectPrivilege = nullptr;
  TMaxMultiConnectionOption* MultipleConnections = nullptr;
  TMaxTimeOutOption* Timeout = nullptr;
  TMaxCostOptions* Costs = nullptr;

 protected:
  TMaxPrincipalOptions(TVGObject* parent, TVGObjectClass modeClass);
};

class TMaxUserOptions : public TMaxPrincipalOptions {
  VG_OBJECT(TMaxUserOptions, TMaxPrincipalOptions)
 public:
  explicit TMaxUserOptions(TVGObject* parent = nullptr)
      : TMaxPrincipalOptions(parent, TMaxUserMode::ClassRef()) {}
};

class TMaxGroupOptions : public TMaxPrincipalOptions {
  VG_OBJECT(TMaxGroupOptions, TMaxPrincipalOptions)
 public:
  explicit TMaxGroupOptions(TVGObject* parent = nullptr)
      : TMaxPrincipalOptions(parent, TMaxGroupMode::ClassRef()) {}
};

// The date and time of the last password change (PWCREADATE, PWCREATIME).
class TMaxChangePasswordDate : public TDateTimeObjectProperty {
  VG_OBJECT(TMaxChangePasswordDate, TDateTimeObjectProperty)
 public:
  using TDateTimeObjectProperty::TDateTimeObjectProperty;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// A user's password. What the password editor sets goes through the owner (a double quote is
// refused, the change recorded).
class TMaxPassword : public TMetaPassword {
  VG_OBJECT(TMaxPassword, TMetaPassword)
 public:
  using TMetaPassword::TMetaPassword;
  void SecureSetPassword(const QString& text) override;
  // The owner user's password statement (see TMaxUser::PasswordStatement); nothing without one.
  void GetSQLClause(QString& text) override;
  // The value and the old password.
  void Assign(TObject* source) override;
};

// A role's password, given only while the role is new.
class TMaxRolePassword : public TMaxPassword {
  VG_OBJECT(TMaxRolePassword, TMaxPassword)
 public:
  using TMaxPassword::TMaxPassword;
  bool IsEditable() override;
  void GetSQLClause(QString& text) override { text.clear(); }
};

class TMaxCustomUserProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMaxCustomUserProperties, TCustomMetaObjectProperties)
 public:
  explicit TMaxCustomUserProperties(TVGObject* parent = nullptr);
  TMaxPassword* Password = nullptr;
  TMaxChangePasswordDate* PasswordChanged = nullptr;
};

class TMaxUserProperties : public TMaxCustomUserProperties {
  VG_OBJECT(TMaxUserProperties, TMaxCustomUserProperties)
 public:
  explicit TMaxUserProperties(TVGObject* parent = nullptr);
  TMaxUserOptions* Options = nullptr;
};

class TMaxGroupProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMaxGroupProperties, TCustomMetaObjectProperties)
 public:
  explicit TMaxGroupProperties(TVGObject* parent = nullptr);
  TMaxGroupOptions* Options = nullptr;
};

class TMaxRoleProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMaxRoleProperties, TCustomMetaObjectProperties)
 public:
  explicit TMaxRoleProperties(TVGObject* parent = nullptr);
  TMaxRolePassword* Password = nullptr;
};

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
    TVGObjectClass GetPropertiesClass() const override { return TMaxCustomUserProperties::ClassRef(); }
  };
  VG_OBJECT(TMaxCustomUser, TMetaUser)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  using TMetaUser::TMetaUser;
  // A different password records a password change; one holding a double quote is refused.
  void SetPassword(const QString& value);
  QString GetPassword();
  // The connected user's current password, asked for its own password change (the password
  // property's second text).
  void SetOldPassword(const QString& value);
  QString GetOldPassword();
  TMaxCustomUserProperties* GetUserProperties();
  // The password as the script writes it: the identifier while saving, "******" otherwise.
  QString PasswordForScript(const QString& password);
  // The statements that carry a password run alone, the password masked in the monitor.
  void ApplyChanges() override;
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;
};

class TMaxUser : public TMaxCustomUser {
 public:
  struct TClassMethods : TMaxCustomUser::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TMaxUserProperties::ClassRef(); }
  };
  VG_OBJECT(TMaxUser, TMaxCustomUser)
 public:
  explicit TMaxUser(TVGObject* parent = nullptr);
  ~TMaxUser() override;

  TMaxRoleMembers* GetRoleMembers() const { return FRoleMembers.get(); }
  TMaxUserOptions* GetUserOptions();
  TMaxPrincipalSettings GetOptions() { return GetUserOptions()->GetSettings(); }
  // Values that differ record an options change first (so that the first change keeps the options
  // as loaded).
  void SetOptions(const TMaxPrincipalSettings& value);

  // "CREATE USER name PASSWORD pw" with the options on lines of their own, "//"; then the GRANT
  // statements of its roles.
  void GetDefinition(QString& text) override;
  // The password statement when the password changed; "ALTER USER name" with the options when
  // they changed.
  void GetAlterScript(QString& text) override;
  void CreateChildLists() override;
  // One of the system schema names.
  bool IsSystem() override;
  // PUBLIC.
  bool IsPredefined() override;
  bool CanRename() override { return !IsPredefined(); }
  bool HasOID() override { return true; }
  bool IsGrantee() override { return !IsSystem(); }
  // Not on schemas.
  bool SupportsGrantOption(TMetaObject* object) override;
  // Privileges on the object may be granted to the user: not when it owns the object.
  bool CanBeGrantedTo(TMetaObject* object) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  // "ALTER PASSWORD old TO new" for the connected user, else "ALTER PASSWORD name new"; the
  // passwords masked outside a save.
  QString PasswordStatement();

 private:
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
    TVGObjectClass GetPropertiesClass() const override { return TMaxGroupProperties::ClassRef(); }
  };
  VG_OBJECT(TMaxGroup, TMetaGroup)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  explicit TMaxGroup(TVGObject* parent = nullptr);
  ~TMaxGroup() override;

  TMetaObjectList* GetMemberUsers() const { return FMemberUsers.get(); }
  TMaxGroupOptions* GetGroupOptions();
  TMaxPrincipalSettings GetOptions() { return GetGroupOptions()->GetSettings(); }
  // As a user's options.
  void SetOptions(const TMaxPrincipalSettings& value);
  TMaxRoleMembers* GetRoleMembers() const { return FRoleMembers.get(); }

  // "CREATE USERGROUP name" with the options, "//"; then the member users' definitions and the
  // GRANT statements of its roles.
  void GetDefinition(QString& text) override;
  void GetAlterScript(QString& text) override;
  void CreateChildLists() override;
  // "USERGROUP"; empty in a GRANT.
  void GetTypeKeyword(int purpose, QString& text) override;
  bool HasChildComments() override { return true; }
  bool SupportsGrantOption(TMetaObject* object) override;
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;

 private:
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
    TVGObjectClass GetPropertiesClass() const override { return TMaxRoleProperties::ClassRef(); }
  };
  VG_OBJECT(TMaxRole, TMetaGroup)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  explicit TMaxRole(TVGObject* parent = nullptr);
  ~TMaxRole() override;

  bool HasPassword() const { return FHasPassword; }
  QString GetPassword();
  // Only while the role is new; one holding a double quote is refused.
  void SetPassword(const QString& value);
  TMaxRolePassword* GetRolePassword();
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

// Who granted a membership (GRANTOR, without the padding of its CHAR column).
class TMaxMemberGrantor : public TStringObjectProperty {
  VG_OBJECT(TMaxMemberGrantor, TStringObjectProperty)
 public:
  using TStringObjectProperty::TStringObjectProperty;
  bool IsScripted() override { return false; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// When a membership was granted (CREATEDATE, CREATETIME).
class TMaxMemberGrantTime : public TDateTimeObjectProperty {
  VG_OBJECT(TMaxMemberGrantTime, TDateTimeObjectProperty)
 public:
  using TDateTimeObjectProperty::TDateTimeObjectProperty;
  bool IsScripted() override { return false; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// The grantor and the grant time of a membership, as the catalog gives them.
class TMaxMemberOptions : public TComplexObjectProperty {
  VG_OBJECT(TMaxMemberOptions, TComplexObjectProperty)
 public:
  explicit TMaxMemberOptions(TVGObject* parent = nullptr);
  bool IsScripted() override { return false; }
  TMaxMemberGrantor* Grantor = nullptr;
  TMaxMemberGrantTime* GrantTime = nullptr;
};

// One membership of a role: GRANT role TO grantee while the member flag is set, REVOKE when it was
// cleared on an existing principal; the grantor and the grant time as the catalog gives them.
class TMaxCustomRoleMember : public TCustomMember {
  VG_OBJECT(TMaxCustomRoleMember, TCustomMember)
 public:
  explicit TMaxCustomRoleMember(TVGObject* parent = nullptr);
  ~TMaxCustomRoleMember() override;
  TMaxMemberOptions* GetMemberOptions() const { return FMemberOptions.get(); }
  const QString& GetGrantor() const { return FMemberOptions->Grantor->GetValue(); }
  const QDateTime& GetGrantTime() const { return FMemberOptions->GrantTime->GetValue(); }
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
  // The base reset, and the member options with it.
  void ResetMembership() override;
  // The role or grantee as the catalog names it, without the padding of its CHAR column.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }

 private:
  TOwned<TMaxMemberOptions> FMemberOptions;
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
