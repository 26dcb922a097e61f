#pragma once
// MS SQL database users (TMsUser) and what every MS SQL principal shares: the property bags with
// the passwords of logins and application roles, the role type (standard or application role),
// the way a principal finds its database and server generation, and the way a script that carries
// a password is shown and run.
//
// A user belongs to one database and is mapped to a login, to a certificate or to an asymmetric
// key, or (2005 and later) exists without a login. It is written as CREATE / ALTER / DROP USER from
// 2005 on and with sp_grantdbaccess, sp_change_users_login and sp_revokedbaccess before. The fixed
// users dbo, guest, sys and INFORMATION_SCHEMA are never dropped.
//
// Quoting: names between brackets have "]" doubled and texts between quotes "'" doubled, so a
// principal named O'Brien or a]b stays one name in every statement built here.
//
// Secrets: a password typed for a login or an application role is scripted as '******' wherever a
// script is shown or saved. Only while the principal is saved does its statement carry the
// password (as a literal with its quotes doubled), and then the statement goes to the server on
// its own with the SQL monitor and any error message seeing the mask (MsApplyWithPassword). After
// a save the password is not kept.
//
//   TMsUser* user = ...;              // a new user of a 2005 database
//   user->SetLogin("shop");           // CREATE USER [clerk]\r\n  FOR LOGIN [shop]\r\nGO
//   user->SetDefaultSchemaName("dbo");// no WITH DEFAULT_SCHEMA: dbo is every user's default
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"
#include "MetaEnum.h"
#include "MetaPermissions.h"
#include "MetaServer.h"

#include <memory>

class TMsDataBase;
class TExtendedPropertiesContainer;

// ---------------------------------------------------------------------------------------------------
// What the principals share

// Change details of the principals.
enum : int {
  mdMsLoginChanged = 1,
  mdMsDefaultSchema = 5,
  mdMsEnabled = 12,
  mdMsPassword = 103,
  mdMsDefaultDatabase = 104,
  mdMsDefaultLanguage = 105,
  mdMsCheckExpiration = 106,
  mdMsCheckPolicy = 107,
  mdMsCredential = 109,
  mdMsLoginDenied = 111,
};

// The framework's privilege numbers the principals grant or hold.
enum : int {
  cMsPrivSelect = 1,
  cMsPrivInsert = 2,
  cMsPrivUpdate = 3,
  cMsPrivDelete = 4,
  cMsPrivAlter = 12,
  cMsPrivReferences = 20,
  cMsPrivExecute = 23,
  cMsPrivImpersonate = 27,
  cMsPrivReceive = 28,
  cMsPrivViewDefinition = 30,
  cMsPrivControl = 31,
  cMsPrivTakeOwnership = 32,
};
TMetaObject::TPrivilegeSet MsPrivileges(std::initializer_list<int> kinds);

// The MS SQL database of a principal: its own database (users, roles), else the database through
// which its server was reached (logins, server roles); null without one.
TMsDataBase* MsPrincipalDatabase(TMetaObject* principal);
// That database's major version (0 without one) and whether it is an Azure SQL database.
int MsPrincipalMajorVersion(TMetaObject* principal);
bool MsPrincipalIsAzure(TMetaObject* principal);

// The literal a script writes for a password: while the owner is saved the password itself
// between quotes (quotes doubled), otherwise '******'.
QString MsPasswordLiteral(TMetaObject* owner, const QString& password);
// Runs the owner's apply script. Without a password it is the framework's DDL run; with one each
// statement of the script (cut at GO) goes to the server on its own, the monitor and any error
// message seeing the password and its literal masked.
void MsApplyWithPassword(TMetaObject* owner, const QString& script, const QString& password);

// The joined definitions of a child list (one paragraph each); empty without a list.
QString MsJoinedDefinitions(TMetaObjectList* list);
// Makes, or drops, a principal's permissions list, of the classes its scope and server version
// take (MsPermissionListClasses). A new list is filled with the offered entries.
void MsSetupPermissionList(TMetaObject* owner, bool wanted, TOwned<TMetaObjectList>& list);
// The permission list's statements, but those of a principal saved in place only when the list
// changed (its own apply script then carries them).
QString MsPermissionsScript(TMetaObject* owner, TMetaObjectList* list);

// ---------------------------------------------------------------------------------------------------
// Passwords and the role type

// The password of a login: a change records detail 103; it applies to SQL Server logins only.
class TMsLoginPassword : public TMetaPassword {
  VG_OBJECT(TMsLoginPassword, TMetaPassword)
 public:
  using TMetaPassword::TMetaPassword;
  // Only a login of the SQL Server authentication kind has a password.
  bool IsEditable() override;
};

// The password of an application role: a change records detail 103.
class TMsRolePassword : public TMetaPassword {
  VG_OBJECT(TMsRolePassword, TMetaPassword)
 public:
  using TMetaPassword::TMetaPassword;
  // Only an application role has a password.
  bool IsEditable() override;
};

// A database user has no password of its own here.
class TMsUserPassword : public TMetaPassword {
  VG_OBJECT(TMsUserPassword, TMetaPassword)
 public:
  using TMetaPassword::TMetaPassword;
  bool IsEditable() override { return false; }
};

VG_OBJECT_STATE(TMsStandardRoleTypeState, TCustomObjectState, "", "langStandardRole", "Standard", 0);
VG_OBJECT_STATE(TMsApplicationRoleTypeState, TCustomObjectState, "APPLICATION", "langApplicationRole",
                "Application", 1);

// Standard role or application role; read from "type" = "A" from 2005 on, from a non-zero
// "isapprole" before.
class TMsRoleType : public TMetaEnum {
  VG_OBJECT(TMsRoleType, TMetaEnum)
 public:
  using TMetaEnum::TMetaEnum;
  void FillStateClasses(TVGClassList& classes) override;
  bool IsApplicationRole() { return StateIs(TMsApplicationRoleTypeState::ClassRef()); }
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TMsCustomUserProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMsCustomUserProperties, TCustomMetaObjectProperties)
 public:
  using TCustomMetaObjectProperties::TCustomMetaObjectProperties;
  TMetaPassword* GetPassword() const { return FPassword; }

 protected:
  TMetaPassword* FPassword = nullptr;
};

class TMsUserProperties : public TMsCustomUserProperties {
  VG_OBJECT(TMsUserProperties, TMsCustomUserProperties)
 public:
  explicit TMsUserProperties(TVGObject* parent = nullptr);
};

class TMsLoginProperties : public TMsCustomUserProperties {
  VG_OBJECT(TMsLoginProperties, TMsCustomUserProperties)
 public:
  explicit TMsLoginProperties(TVGObject* parent = nullptr);
};

class TMsRoleProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMsRoleProperties, TCustomMetaObjectProperties)
 public:
  explicit TMsRoleProperties(TVGObject* parent = nullptr);
  TMetaPassword* GetPassword() const { return FPassword; }
  TMsRoleType* GetRoleType() const { return FRoleType; }

 private:
  TMetaPassword* FPassword = nullptr;
  TMsRoleType* FRoleType = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// Database users

class TMsUser : public TMetaUser {
 public:
  struct TClassMethods : TMetaUser::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TMsUserProperties::ClassRef(); }
    int GetRefreshFlags() const override { return 9; }
    bool HasSystemAttribute(int) const override { return false; }
    // TMsExtendedProperty from 2000.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMsUser, TMetaUser)
 public:
  // The user types and their captions ("For Login", "For Certificate", "For Asymmetric Key").
  enum TForUserType { utLogin = 0, utCertificate = 1, utAsymmetricKey = 2 };

  explicit TMsUser(TVGObject* parent = nullptr);
  ~TMsUser() override;

  const QString& GetLogin() const { return FLogin; }
  // A different login records detail 1.
  void SetLogin(const QString& value);
  int GetForUserType() const { return FForUserType; }
  void SetForUserType(int value);
  QString GetForUserTypeCaption() const;
  // The type whose caption it is (without regard to case); the login type for any other text.
  void SetForUserTypeCaption(const QString& caption);
  static QStringList GetForUserTypeCaptions();
  const QString& GetCertificateName() const { return FCertificateName; }
  void SetCertificateName(const QString& value);
  const QString& GetAsymmetricKeyName() const { return FAsymmetricKeyName; }
  void SetAsymmetricKeyName(const QString& value);
  const QString& GetDefaultSchemaName() const { return FDefaultSchemaName; }
  // A different schema records detail 5.
  void SetDefaultSchemaName(const QString& value);
  const QString& GetSid() const { return FSid; }

  // dbo, guest, sys and INFORMATION_SCHEMA (exact case).
  bool IsFixed() const;
  bool IsGuest() const { return GetName() == QLatin1String("guest"); }
  TMetaObjectList* GetPermissionList() const { return FPermissionList.get(); }
  TExtendedPropertiesContainer* GetExtendedPropertiesContainer() const { return FExtendedProperties.get(); }

  // --- Metadata object
  void CreateChildLists() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  bool IsSystem() override;
  bool IsGrantee() override;
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool CanRename() override;
  bool CanDrop() override { return !IsFixed(); }
  bool UsesOwnScriptGenerator() override { return !IsFixed(); }
  bool CanOwn(TMetaObject* object) override;
  bool UseTransaction() override;
  bool HasOwner() override { return false; }
  void LoadObjectGrants(TMetaObjectList* list) override;
  void LoadGranteeGrants(TMetaDatabase* database, TMetaObjectList* list) override;
  void Assign(TObject* source) override;

 private:
  QString FLogin;
  int FForUserType = utLogin;
  QString FCertificateName;
  QString FAsymmetricKeyName;
  QString FDefaultSchemaName;
  QString FSid;
  TOwned<TMetaObjectList> FPermissionList;
  std::unique_ptr<TExtendedPropertiesContainer> FExtendedProperties;
};

// Registers the principal classes among the module's classes (MsObjectClass).
void MsRegisterPrincipalClasses();
