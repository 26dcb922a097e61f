#pragma once
// MS SQL roles: the database and application roles of a database (TMsRole) and the server roles
// (TMsServerRole). Database roles are written as CREATE ROLE / CREATE APPLICATION ROLE from 2005
// on and with sp_addrole / sp_addapprole before; an application role's password and default schema
// change with ALTER APPLICATION ROLE (sp_approlepassword before). Server roles are fixed up to
// 2008; from 2012 the server also has roles of its own (CREATE SERVER ROLE), which may hold
// permissions.
//
// Fixed roles: on 2000 the nine db_ roles and public by name, without regard to case (so DB_OWNER
// is fixed too); from 2005 what the catalog's is_fixed_role says, and the role named exactly
// "public". A fixed role is never created, renamed or dropped; public still holds permissions.
//
// Quoting and secrets: as every MS SQL principal (MsSQLUsers.h): names between brackets with "]"
// doubled, literals with "'" doubled, an application role's password '******' in any script shown
// or saved.
//
// Threads: the metadata model's (one thread at a time).

#include "MsSQLUsers.h"

class TMsRole : public TMetaGroup {
 public:
  struct TClassMethods : TMetaGroup::TClassMethods {
    int GetRefreshFlags() const override { return 9; }
    TVGObjectClass GetPropertiesClass() const override { return TMsRoleProperties::ClassRef(); }
    bool HasSystemAttribute(int) const override { return false; }
    // TMsExtendedProperty from 2000.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMsRole, TMetaGroup)
 public:
  explicit TMsRole(TVGObject* parent = nullptr);
  ~TMsRole() override;

  bool IsFixed() const { return FFixed; }
  const QString& GetDescription() const { return FDescription; }
  const QString& GetDefaultSchemaName() const { return FDefaultSchemaName; }
  // A different schema records detail 5.
  void SetDefaultSchemaName(const QString& value);
  TMsRoleType* GetRoleType();
  bool IsApplicationRole();
  // Standard or application role (records the type's change; the child lists follow the type).
  void SetApplicationRole(bool value);
  void GetPassword(QString& text);
  // The password as typed (records detail 103 when it differs).
  void SetPassword(const QString& value);
  bool IsVersion2005OrLater() { return MsPrincipalMajorVersion(this) >= 9; }

  // A standard role other than public has members; a role that is not fixed is a member of roles;
  // public and the roles that are not fixed hold permissions; from 2005 a role that is not fixed
  // has extended properties.
  bool HasMemberLists();
  bool HasMemberOfList() const { return !FFixed; }
  bool HasPermissionList();
  bool HasExtendedProperties();
  TMetaObjectList* GetPermissionList() const { return FPermissionList.get(); }
  TExtendedPropertiesContainer* GetExtendedPropertiesContainer() const { return FExtendedProperties.get(); }

  // --- Metadata object
  void CreateChildLists() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  // With a password: each statement runs on its own with the password masked in the monitor.
  void ApplyChanges() override;
  void LoadObjectGrants(TMetaObjectList* list) override;
  void LoadGranteeGrants(TMetaDatabase* database, TMetaObjectList* list) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;
  bool IsGrantee() override;
  bool UsesOwnScriptGenerator() override { return !FFixed; }
  bool CanDuplicate() override { return !FFixed; }
  bool CanRename() override;
  bool CanDrop() override;
  bool HasOwner() override;
  bool CanChangeOwner() override { return IsVersion2005OrLater(); }
  bool UseTransaction() override;
  int GetImageIndex() override;
  void GetInfoText(QString& text) override;
  void Assign(TObject* source) override;

 private:
  bool FFixed = false;
  QString FDefaultSchemaName;
  QString FDescription;
  TOwned<TMetaObjectList> FPermissionList;
  std::unique_ptr<TExtendedPropertiesContainer> FExtendedProperties;
};

// The roles of a database.
class TMsRoles : public TMetaGroups {
  VG_OBJECT(TMsRoles, TMetaGroups)
 public:
  using TMetaGroups::TMetaGroups;
};

class TMsServerRole : public TMetaGroup {
 public:
  struct TClassMethods : TMetaGroup::TClassMethods {
    int GetObjectType() const override { return 32; }
    int GetHelpTopicKind() const override { return 130; }
    TVGObjectClass GetOwnerClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMsServerRole, TMetaGroup)
 public:
  explicit TMsServerRole(TVGObject* parent = nullptr);
  ~TMsServerRole() override;

  bool IsFixed() const { return FFixed; }
  const QString& GetDescription() const { return FDescription; }
  // A role of the server's own from 2012 on (fixed ones hold none).
  bool HasPermissionList();
  TMetaObjectList* GetPermissionList() const { return FPermissionList.get(); }

  void CreateChildLists() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SERVER ROLE"); }
  bool CanDrop() override { return !FFixed; }
  bool UsesOwnScriptGenerator() override { return !FFixed; }
  bool CanRename() override { return IsNew(); }
  bool CanDuplicate() override { return false; }
  bool IsGrantee() override { return false; }
  bool UseTransaction() override { return false; }
  bool IsServerLevel() override { return true; }
  void GetInfoText(QString& text) override;

 private:
  QString FDescription;
  bool FFixed = false;
  TOwned<TMetaObjectList> FPermissionList;
};

// The roles of a server: new ones only from 2012.
class TMsServerRoles : public TMetaGroups {
 public:
  struct TClassMethods : TMetaGroups::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Server Roles"); }
    QString GetLocalizedTypeName() const override;
  };
  VG_OBJECT(TMsServerRoles, TMetaGroups)
 public:
  using TMetaGroups::TMetaGroups;
  bool CanAcceptItems() override;
};
