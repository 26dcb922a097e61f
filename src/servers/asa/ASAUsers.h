#pragma once
// SQL Anywhere security objects: users (a user is a group when it holds the GROUP authority), the
// groups a user belongs to, the database authorities DBA, RESOURCE, VALIDATE, BACKUP and GROUP,
// object grants, and login mappings that let an operating-system or Kerberos login connect as a
// database user.
//
// SQL Anywhere makes a user with GRANT CONNECT, a membership with GRANT MEMBERSHIP IN GROUP and an
// authority with GRANT <authority> TO <user>:
//
//   TASAUser* user = ...;                 // new, in the database's user list
//   user->SetPassword("s3cret");
//   QString sql; user->GetDefinition(sql);
//   // GRANT CONNECT TO "ann" IDENTIFIED BY ******\r\nGO
//
// Every user, group and login name is a quoted identifier. The password is written as a quoted
// identifier with its double quotes doubled, and only while the user is saved; a shown or saved
// script carries "******" in its place. A save runs each statement that carries the password alone
// (SendPasswordChange), so the SQL monitor and an error show it masked.
//
// Threads: the metadata model's (one thread at a time). Secrets: a new or changed password, in
// memory until the save has run.

#include "ASADisplayProperties.h"
#include "DBACoreEngine.h"
#include "MetaGrants.h"
#include "MetaPermissions.h"
#include "MetaPseudoLists.h"
#include "MetaServer.h"

// The five authorities in their order: keyword, caption of a user's list, caption of the offered
// list.
namespace ASAAuthorities {
const QStringList& Keywords();
const QStringList& UserCaptions();
const QStringList& OfferedCaptions();
}  // namespace ASAAuthorities

// The password of a user.
class TASAUserProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TASAUserProperties, TCustomMetaObjectProperties)
 public:
  explicit TASAUserProperties(TVGObject* parent = nullptr);
  TMetaPassword* GetPassword() const { return FPassword; }

 private:
  TMetaPassword* FPassword = nullptr;
};

class TASAMemberOfList;

class TASAUser : public TMetaUser {
 public:
  struct TClassMethods : TMetaUser::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TASAUserProperties::ClassRef(); }
  };
  VG_OBJECT(TASAUser, TMetaUser)
 public:
  explicit TASAUser(TVGObject* parent = nullptr);
  ~TASAUser() override;

  bool IsGroup() const { return FIsGroup; }
  void SetIsGroup(bool value) { FIsGroup = value; }
  TASAMemberOfList* GetMemberOf() const { return FMemberOf.get(); }
  TMetaPassword* GetPassword();
  // A new password: a password change of an existing user.
  void SetPassword(const QString& value);

  bool HasPermissions() override { return true; }
  // The framework lists, the authorities and the groups the user can belong to.
  void CreateChildLists() override;
  // Also "is_group": a user holding the GROUP authority is a group.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // 66 for a group.
  int GetImageIndex() override;
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;
  // Never on procedures and functions.
  bool SupportsGrantOption(TMetaObject* object) override;
  // GRANT CONNECT (with IDENTIFIED BY when a password is set), the comment, the memberships and the
  // authorities held, one blank line apart, each statement terminated.
  void GetCreateScript(QString& text) override;
  void GetDefinition(QString& text) override { GetCreateScript(text); }
  // "REVOKE CONNECT FROM <user>" alone: the server drops the user's memberships with it.
  void GetDropScript(QString& text, bool cascade) override;
  // The framework's alter statements; with a changed password the whole create script follows.
  void GetAlterScript(QString& text) override;
  // A statement carrying the password runs alone, masked in the monitor and in errors.
  void ApplyChanges() override;
  void Assign(TObject* source) override;

  // The password as a script writes it: the literal while saving, "******" otherwise; empty when
  // none is set.
  QString PasswordForScript();

 private:
  bool FIsGroup = false;
  TOwned<TASAMemberOfList> FMemberOf;
};

// The group class of the class manager.
class TASAGroup : public TMetaGroup {
  VG_OBJECT(TASAGroup, TMetaGroup)
 public:
  using TMetaGroup::TMetaGroup;
};

// A group the owning user may belong to.
class TASAMemberOf : public TCustomMember {
 public:
  struct TClassMethods : TCustomMember::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TASAMemberOf, TCustomMember)
 public:
  using TCustomMember::TCustomMember;
  // "GRANT MEMBERSHIP IN GROUP <group> TO <user>" and the terminator.
  void GetDefinition(QString& text) override;
  // The GRANT form for a new member, "REVOKE MEMBERSHIP IN GROUP <group> FROM <user>" for a former
  // one; nothing when the membership did not change.
  void GetAlterScript(QString& text) override;
  TMetaObject* GetUser() { return GetParentObject(); }
  // Matched by the group's name: group names are unique, and the entries made from the user list
  // and the rows of the catalog meet on it.
  bool HasOID() override { return false; }
};

// The candidates are the database's users that are groups, the owning user left out.
class TASAMemberOfList : public TCustomMemberList {
 public:
  struct TClassMethods : TCustomMemberList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMemberOfListDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TASAMemberOfList, TCustomMemberList)
 public:
  using TCustomMemberList::TCustomMemberList;
  TMetaObjectList* GetSourceList() override;
  bool IsMemberVisible(TMetaObject* object) override;
  bool IsGridEditable() override { return true; }
};

class TASAAuthority : public TMetaPermission {
 public:
  struct TClassMethods : TMetaPermission::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TASAAuthorityOptionDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TASAAuthority, TMetaPermission)
 public:
  using TMetaPermission::TMetaPermission;
  void GetGrantTemplate(QString& text) override { text = QStringLiteral("GRANT %1 TO %2"); }
  void GetRevokeTemplate(QString& text) override { text = QStringLiteral("REVOKE %1 FROM %2"); }
};

// A user's authorities: the five, each marked when the catalog lists it.
class TASAAuthorities : public TMetaPermissions {
  VG_OBJECT(TASAAuthorities, TMetaPermissions)
 public:
  explicit TASAAuthorities(TVGObject* parent = nullptr);
  void FillPermissions() override;
  // The GRANT statements of the authorities held, one blank line apart, each terminated.
  QString GrantStatements();
};

class TASAAvailableAuthoruties : public TMetaAvailablePermissions {
  VG_OBJECT(TASAAvailableAuthoruties, TMetaAvailablePermissions)
 public:
  explicit TASAAvailableAuthoruties(TVGObject* parent = nullptr);
  void FillAvailable() override;
};

// SQL Anywhere cannot take back only the grant option: the framework revokes and grants again.
class TASAGrant : public TMetaGrant {
  VG_OBJECT(TASAGrant, TMetaGrant)
 public:
  using TMetaGrant::TMetaGrant;
  bool SupportsRevokeGrantOption() override { return false; }
};

// A login (the object's name) mapped to a database user, by Kerberos (mode 0) or integrated login
// (mode 1).
class TASALoginMapping : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TASALoginMappingDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TASALoginMapping, TMetaObject)
 public:
  using TMetaObject::TMetaObject;

  const QString& GetDatabaseUser() const { return FDatabaseUser; }
  void SetDatabaseUser(const QString& value);
  int GetLoginMode() const { return FLoginMode; }
  QString GetLoginModeCaption() const;
  // The mode whose caption equals the text (any case); integrated login when none does.
  void SetLoginModeByCaption(const QString& caption);
  bool CanEditLoginMode() { return IsNew(); }
  bool CanEditDatabaseUser() { return true; }
  // "Kerberos login", "Integrated login".
  static void GetLoginModeCaptions(QStringList& captions);

  // "user_name" and "login_mode": 1 is integrated login, any other value Kerberos.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "KERBEROS LOGIN" or "INTEGRATED LOGIN".
  void GetTypeKeyword(int, QString& text) override;
  // "GRANT <mode> TO <login>\r\n  AS USER <user>" and the terminator.
  void GetDefinition(QString& text) override;
  // "REVOKE <mode> FROM <loaded login>" and the terminator.
  void GetDropScript(QString& text, bool cascade) override;
  bool NeedsRecreate() override { return true; }
  bool RecreateOnRename() override { return true; }
  bool CanCopy() override { return false; }
  bool SupportsDependencies() override { return false; }
  bool HasOwner() override { return false; }
  void Assign(TObject* source) override;

 private:
  QString FDatabaseUser;
  int FLoginMode = 1;
};

class TASALoginMappings : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TASALoginMappingsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TASALoginMappings, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};
