#pragma once
// MySQL 8 and MariaDB roles, role membership and the grants a user or role holds on objects.
//
// A role is granted to users and to other roles, optionally WITH ADMIN OPTION, and may be a
// user's default role (active at login). Membership shows both ways: a user's or role's
// "Member of" list (the roles it belongs to) and a role's "User members" and "Role members".
// Each list offers every candidate (the server's roles or users, never the owner itself) with a
// member flag; the catalog marks the members:
//
//   MySQL 8    mysql.role_edges, mysql.default_roles; roles are accounts 'r'@'%'
//   MariaDB    mysql.roles_mapping, mysql.user.default_role; roles are plain names
//
//   auto* memberOf = static_cast<TMyMembersOf*>(user->GetMemberOf());
//   memberOf->Refresh(rfRows, {});
//   auto* entry = static_cast<TMyMemberOf*>(memberOf->FindObject("r"));
//   entry->SetAdminOption(true);     // also makes the user a member
//   entry->SetDefaultRole(true);
//   QString sql; user->GetApplyScript(sql);   // GRANT 'r' TO 'u'@'%' WITH ADMIN OPTION; SET DEFAULT ROLE ...
//
// Role and account names reach every statement as string literals of the session, and the
// catalog queries bind the owner's name the same way, so quotes in names stay inside them.
//
// Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"
#include "MetaPseudoLists.h"
#include "uLocalizer.h"

class TMyHost;
class TMyDatabase;

// The host of a user, role or membership entry (null when detached).
TMyHost* MyHostOf(TMetaObject* object);

// The grants a user or role holds on the objects of the database, read from SHOW GRANTS FOR the
// grantee: lines on another database, on the server or of role membership are skipped, and so are
// the lines of the roles a MariaDB role holds.
void LoadMyGranteeGrants(TMetaObject* grantee, TMetaDatabase* database, TMetaObjectList* list);

class TMyRole : public TMetaGroup {
 public:
  struct TClassMethods : TMetaGroup::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
    int GetFullRefreshFlags() const override { return 9; }
    QString GetTypeName() const override { return LocalizeText(QStringLiteral("langRole"), QStringLiteral("Role")); }
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMyRole, TMetaGroup)
 public:
  explicit TMyRole(TVGObject* parent = nullptr);
  ~TMyRole() override;
  // Its own, else the server's connected database.
  TMetaDatabase* GetDatabase() override;

  // Null where the host cannot read mysql.user.
  TMetaObjectList* GetMemberOf() const { return FMemberOf.get(); }
  TMetaObjectList* GetUserMembers() const { return FUserMembers.get(); }
  TMetaObjectList* GetRoleMembers() const { return FRoleMembers.get(); }

  void CreateChildLists() override;
  // MariaDB: the role's name as a literal; MySQL: the account form 'r'@'%'.
  QString GetDisplayName(int mode) override;
  // A new role on MySQL is named in the plain account form (r@%).
  void NameChanged() override;
  bool CanRename() override { return IsNew(); }
  bool CanChangeOwner() override { return false; }
  // Empty for a grant, else "ROLE".
  void GetTypeKeyword(int purpose, QString& text) override;
  // CREATE ROLE, then the memberships and server privileges a new role is made with.
  void GetDefinition(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  bool IsGrantee() override { return true; }
  bool SupportsGrantOption(TMetaObject*) override { return true; }
  bool HasPermissions() override { return true; }
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;
  void LoadGranteeGrants(TMetaDatabase* database, TMetaObjectList* list) override;

 private:
  bool FNormalizing = false;
  TOwned<TMetaObjectList> FMemberOf;
  TOwned<TMetaObjectList> FUserMembers;
  TOwned<TMetaObjectList> FRoleMembers;
};

class TMyRoles : public TMetaGroups {
 public:
  struct TClassMethods : TMetaGroups::TClassMethods {
    QString GetTypeName() const override { return LocalizeText(QStringLiteral("langRoles"), QStringLiteral("Roles")); }
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMyRoles, TMetaGroups)
 public:
  using TMetaGroups::TMetaGroups;
};

// ---------------------------------------------------------------------------------------------------
// Membership lists

class TMyCustomMemberList : public TCustomMemberList {
  VG_OBJECT(TMyCustomMemberList, TCustomMemberList)
 public:
  using TCustomMemberList::TCustomMemberList;
  // The server's roles; the user-member list takes the users.
  TMetaObjectList* GetSourceList() override;
  // Never the owner itself, never a predefined object.
  bool IsMemberVisible(TMetaObject* object) override;
  // The membership is read by the list itself (GetMembershipQuery).
  bool CanLoadMembership() override { return false; }
  bool NeedsRefresh() override;
  // Memberships and their options are checked and cleared in the list's grid.
  bool IsGridEditable() override { return true; }
  // The candidates, then on a saved owner the members marked from the catalog.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
  // The catalog query with the owner's name bound; empty for none.
  virtual QString GetMembershipQuery();

 protected:
  TMetaObject* Owner() { return dynamic_cast<TMetaObject*>(GetDirectParent()); }
  bool OnMariaDB();
  // The owner's object name as a literal of the session.
  QString OwnerLiteral();
  virtual void LoadDefaultRoles() {}
};

// The roles the owner (a user or role) belongs to.
class TMyMembersOf : public TMyCustomMemberList {
  VG_OBJECT(TMyMembersOf, TMyCustomMemberList)
 public:
  using TMyCustomMemberList::TMyCustomMemberList;
  QString GetMembershipQuery() override;
  void GetListCaption(QString& text) override;
};

// A MySQL 8 user's roles, with SET DEFAULT ROLE for the default ones.
class TMySQLUserMembersOf : public TMyMembersOf {
  VG_OBJECT(TMySQLUserMembersOf, TMyMembersOf)
 public:
  using TMyMembersOf::TMyMembersOf;
  // The changes, then SET DEFAULT ROLE when a default flag changed.
  void GetApplyScript(QString& text) override;
  // The memberships, then SET DEFAULT ROLE when there is a default role.
  void GetJoinedDefinitions(const QString& separator, bool onlyVisible, QString& text) override;
  // "SET DEFAULT ROLE r1, r2 TO 'u'@'h';" (NONE when no role is the default).
  QString GetSetDefaultRoleStatement();

 protected:
  void LoadDefaultRoles() override;
};

// A MariaDB 10.1 user's roles: one of them may be the default.
class TMariaDBUserMembersOf : public TMyMembersOf {
  VG_OBJECT(TMariaDBUserMembersOf, TMyMembersOf)
 public:
  using TMyMembersOf::TMyMembersOf;

 protected:
  void LoadDefaultRoles() override;
};

// The users that belong to the owning role.
class TMyUserMembers : public TMyCustomMemberList {
  VG_OBJECT(TMyUserMembers, TMyCustomMemberList)
 public:
  using TMyCustomMemberList::TMyCustomMemberList;
  TMetaObjectList* GetSourceList() override;
  QString GetMembershipQuery() override;
  void GetListCaption(QString& text) override;
};

// The roles that belong to the owning role.
class TMyRoleMembers : public TMyCustomMemberList {
  VG_OBJECT(TMyRoleMembers, TMyCustomMemberList)
 public:
  using TMyCustomMemberList::TMyCustomMemberList;
  QString GetMembershipQuery() override;
  void GetListCaption(QString& text) override;
};

// ---------------------------------------------------------------------------------------------------
// Membership entries

class TMyCustomMember : public TCustomMember {
  VG_OBJECT(TMyCustomMember, TCustomMember)
 public:
  using TCustomMember::TCustomMember;

  bool GetAdminOption() const { return FAdminOption; }
  bool GetLoadedAdminOption() const { return FLoadedAdminOption; }
  // Records a membership change; True also makes the candidate a member.
  void SetAdminOption(bool value);
  // What a catalog row says (no change recorded).
  void LoadMembership(bool adminOption);

  // The role and the grantee of the membership, as written in statements.
  virtual QString GetRoleText() { return {}; }
  virtual QString GetGranteeText() { return {}; }
  // GRANT / REVOKE in definition form (for a new owner) or change form.
  virtual void GetMembershipScript(bool definition, QString& text);

  void GetDefinition(QString& text) override { GetMembershipScript(true, text); }
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void StoreOriginalState() override;
  void ResetMembership() override;
  void MembershipChanged() override;
  void Assign(TObject* source) override;

 protected:
  QString Terminator();

 private:
  bool FAdminOption = false;
  bool FLoadedAdminOption = false;
};

// A role the owner belongs to.
class TMyMemberOf : public TMyCustomMember {
 public:
  struct TClassMethods : TMyCustomMember::TClassMethods {
    TVGObjectClass GetOwnerClass() const override { return TMyMembersOf::ClassRef(); }
  };
  VG_OBJECT(TMyMemberOf, TMyCustomMember)
 public:
  using TMyCustomMember::TMyCustomMember;

  bool GetDefaultRole() const { return FDefaultRole; }
  bool GetLoadedDefaultRole() const { return FLoadedDefaultRole; }
  bool IsDefaultRoleChanged() const { return FDefaultRole != FLoadedDefaultRole; }
  // Records a membership change; True also makes the owner a member.
  void SetDefaultRole(bool value);
  void LoadDefaultRole(bool value) { FDefaultRole = value; }

  QString GetRoleText() override;
  QString GetGranteeText() override;
  void StoreOriginalState() override;
  void ResetMembership() override;
  void MembershipChanged() override;
  void Assign(TObject* source) override;

 protected:
  virtual void DefaultRoleChanging(bool) {}

 private:
  bool FDefaultRole = false;
  bool FLoadedDefaultRole = false;
};

class TMySQLUserMemberOf : public TMyMemberOf {
 public:
  struct TClassMethods : TMyMemberOf::TClassMethods {
    TVGObjectClass GetOwnerClass() const override { return TMySQLUserMembersOf::ClassRef(); }
  };
  VG_OBJECT(TMySQLUserMemberOf, TMyMemberOf)
 public:
  using TMyMemberOf::TMyMemberOf;
};

// MariaDB has one default role per user: choosing one clears the others, and the membership
// statements carry SET DEFAULT ROLE ... FOR the user.
class TMariaDBUserMemberOf : public TMyMemberOf {
 public:
  struct TClassMethods : TMyMemberOf::TClassMethods {
    TVGObjectClass GetOwnerClass() const override { return TMariaDBUserMembersOf::ClassRef(); }
  };
  VG_OBJECT(TMariaDBUserMemberOf, TMyMemberOf)
 public:
  using TMyMemberOf::TMyMemberOf;
  void GetMembershipScript(bool definition, QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;

 protected:
  void DefaultRoleChanging(bool value) override;
};

// A member of the owning role.
class TMyMember : public TMyCustomMember {
  VG_OBJECT(TMyMember, TMyCustomMember)
 public:
  using TMyCustomMember::TMyCustomMember;
  QString GetRoleText() override;
  QString GetGranteeText() override;
};

class TMyUserMember : public TMyMember {
 public:
  struct TClassMethods : TMyMember::TClassMethods {
    TVGObjectClass GetOwnerClass() const override { return TMyUserMembers::ClassRef(); }
  };
  VG_OBJECT(TMyUserMember, TMyMember)
 public:
  using TMyMember::TMyMember;
};

class TMyRoleMember : public TMyMember {
 public:
  struct TClassMethods : TMyMember::TClassMethods {
    TVGObjectClass GetOwnerClass() const override { return TMyRoleMembers::ClassRef(); }
  };
  VG_OBJECT(TMyRoleMember, TMyMember)
 public:
  using TMyMember::TMyMember;
};

// The member-of list class of a user on the host: MySQL, MariaDB from 10.1, older MariaDB.
TVGObjectClass MyUserMembersOfClass(TMetaObject* user);
