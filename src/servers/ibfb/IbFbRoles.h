#pragma once
// Privileges in a Firebird database: roles with their members (the server's users, each with the
// admin option and the grantor as loaded from RDB$USER_PRIVILEGES), and the grant of one grantee on
// one object in Firebird's GRANT and REVOKE forms: a view is granted ON TABLE, a role is granted
// by its name alone (GRANT role TO user), and the option of a role is the admin option.
//
//   TIbFbRole* role = ...;                                  // loaded from the database's roles
//   auto* members = role->GetMembers(); members->Refresh(rfRows, {});
//   auto* member = static_cast<TIbFbRoleMember*>(members->GetItem(0));
//   member->SetAdminOption(true);                           // also makes the user a member
//   QString sql; role->GetApplyScript(sql);                 // GRANT role TO user WITH ADMIN OPTION;
//
// Every role, user and object name goes through the database's quoting.
//
// Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"
#include "MetaGrants.h"
#include "MetaPseudoLists.h"

// The Firebird privilege kinds of RDB$USER_PRIVILEGES.RDB$PRIVILEGE letters (-> 26 for a letter
// Firebird does not define), and the object and grantee type codes of RDB$OBJECT_TYPE and
// RDB$USER_TYPE (-1 for an object of any other kind).
int IbFbPrivilegeKind(const QString& letter);
int IbFbGrantTypeCode(TMetaObject* object);
enum : int { ibfbRoleMembership = 24 };

class TIbFbRoleMembers;

class TIbFbRole : public TMetaGroup {
 public:
  struct TClassMethods : TMetaGroup::TClassMethods {
    int GetRefreshFlags() const override { return 9; }
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TIbFbRole, TMetaGroup)
 public:
  explicit TIbFbRole(TVGObject* parent = nullptr);
  ~TIbFbRole() override;

  TIbFbRoleMembers* GetMembers() const { return FMembers.get(); }

  void CreateChildLists() override;
  // "CREATE ROLE name;", then after a blank line the members' GRANT statements.
  void GetDefinition(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  // Nothing for a grant (a role is granted by its name alone); "ROLE" otherwise.
  void GetTypeKeyword(int purpose, QString& text) override;
  bool IsSystem() override;
  bool CanRename() override { return IsNew(); }
  bool CanChangeOwner() override { return false; }
  bool IsGrantee() override { return true; }
  bool SupportsGrantOption(TMetaObject*) override { return true; }
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;

 private:
  TOwned<TIbFbRoleMembers> FMembers;
};

class TIbFbRoles : public TMetaGroups {
  VG_OBJECT(TIbFbRoles, TMetaGroups)
 public:
  using TMetaGroups::TMetaGroups;
};

class TIbFbRoleMembers : public TCustomMemberList {
 public:
  struct TClassMethods : TCustomMemberList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TIbFbRoleMembers, TCustomMemberList)
 public:
  explicit TIbFbRoleMembers(TVGObject* parent = nullptr);
  // The server's users.
  TMetaObjectList* GetSourceList() override;
  // Users, but not SYSDBA.
  bool IsMemberVisible(TMetaObject* object) override;
  bool NeedsRefresh() override;
  // Members are ticked, and their admin option set, in the list's grid.
  bool IsGridEditable() override { return true; }
};

class TIbFbRoleMember : public TCustomMember {
 public:
  struct TClassMethods : TCustomMember::TClassMethods {
    TVGObjectClass GetOwnerClass() const override { return TIbFbRoleMembers::ClassRef(); }
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TIbFbRoleMember, TCustomMember)
 public:
  using TCustomMember::TCustomMember;

  bool GetAdminOption() const { return FAdminOption; }
  bool GetLoadedAdminOption() const { return FLoadedAdminOption; }
  const QString& GetGrantor() const { return FGrantor; }
  // A change records detail 6; setting the option also makes the user a member.
  void SetAdminOption(bool value);
  bool IsAdminOptionChanged();
  // GRANT or REVOKE of the membership as it stands against the state loaded.
  void GetMembershipScript(QString& text);

  void LoadFromQuery(TEngQuery* query, int flags) override;
  void StoreOriginalState() override;
  void ResetMembership() override;
  void MembershipChanged() override;
  void GetDefinition(QString& text) override { GetMembershipScript(text); }
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void Assign(TObject* source) override;

 private:
  bool FAdminOption = false;
  bool FLoadedAdminOption = false;
  QString FGrantor;
};

class TIbFbGrant : public TMetaGrant {
  VG_OBJECT(TIbFbGrant, TMetaGrant)
 public:
  using TMetaGrant::TMetaGrant;

  bool IsRoleObject();
  void GetOnKeyword(QString& text) override;
  void GetObjectClause(QString& text) override;
  void GetPrivilegeKeyword(int kind, QString& text) override;
  void GetGrantWithOptionScript(TPrivilegeSet set, QString& text) override;
  void GetRevokeGrantOptionScript(TPrivilegeSet set, QString& text) override;
};
