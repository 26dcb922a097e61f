#pragma once
// PostgreSQL roles (8.1 and later): the login and group principals of a server, with their
// attributes (login, inherit, create-database, superuser, create-role, replication, bypass of
// row-level security, connection limit, expiry), their settings and their memberships in other
// roles. A role is read from its row of the roles query and, on first use of its memberships,
// from pg_auth_members; it is written as CREATE ROLE with one attribute clause per line, changed
// with ALTER ROLE (only the changed attributes), GRANT / REVOKE role TO / FROM member for its
// memberships and ALTER ROLE ... SET / RESET for its settings.
//
// Secrets: a password never stays in the model in clear. Setting one turns it at once into the
// form the server stores (its SCRAM-SHA-256 verifier, or MD5 where the server's
// password_encryption asks for that), computed by libpq on the role's connection; the scripts
// carry only that form, and the server accepts it as the password without ever seeing the clear
// text. Loading a role reads no password (the catalog hides it).
//
// The expiry is kept as the server's own timestamp text, so it goes back exactly as it came
// (no local date format is involved).
//
// A role's memberships are also shown as two lists of every other role (members, member of), whose
// checked entries write the role's memberships. Servers before 8.1 have users and groups instead
// of roles (TPgUser, TPgGroup): CREATE USER / CREATE GROUP, and ALTER GROUP ... ADD / DROP USER for
// who belongs to which group.
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"
#include "MetaPermissions.h"
#include "MetaPseudoLists.h"

#include <QStringList>

#include <vector>

class TPgDatabase;
class TPgMemberList;
class TPgMemberOfList;

// Change details of a role: an attribute, the password, a setting, a membership (the kernel's
// membership detail).
enum : int { pdRoleAttributes = 1101, pdRolePassword = 1102, pdRoleSettings = 1103, pdRoleMembership = 6 };

// The attributes a role carries besides its name, as the catalog and CREATE ROLE name them.
struct TPgRoleAttributes {
  bool Login = false;
  bool Inherit = true;
  bool CreateDatabase = false;
  bool SuperUser = false;
  bool CreateRole = false;
  bool Replication = false;
  bool BypassRLS = false;
  // -1: no limit.
  int ConnectionLimit = -1;
  // The server's timestamp text; empty: no expiry ("infinity").
  QString ValidUntil;
  bool operator==(const TPgRoleAttributes&) const = default;
};

// One edge of role membership seen from a role: the other role, whether the member may grant the
// membership on (admin option), and who granted it (as loaded; not scripted).
struct TPgRoleMembership {
  QString Role;
  bool AdminOption = false;
  QString Grantor;
  bool operator==(const TPgRoleMembership& other) const {
    return Role == other.Role && AdminOption == other.AdminOption;
  }
};
using TPgRoleMemberships = std::vector<TPgRoleMembership>;

// Users and roles: the attributes both carry.
class TPgCustomUser : public TMetaUser {
  VG_OBJECT(TPgCustomUser, TMetaUser)
 public:
  using TMetaUser::TMetaUser;
  const TPgRoleAttributes& GetAttributes() const { return FAttributes; }
  const TPgRoleAttributes& GetLoadedAttributes() const { return FLoadedAttributes; }
  // Records pdRoleAttributes when they differ.
  void SetAttributes(const TPgRoleAttributes& value);

 protected:
  TPgRoleAttributes FAttributes;
  TPgRoleAttributes FLoadedAttributes;
};

// A user of a server before 8.1 (from 8.1 the server has roles): the attributes of the users
// query (create-database, superuser, expiry), its system id and the groups it belongs to.
// CREATE USER / ALTER USER with one clause per line; its groups change with ALTER GROUP.
class TPgUser : public TPgCustomUser {
 public:
  struct TClassMethods : TPgCustomUser::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TPgUser, TPgCustomUser)
 public:
  using TPgCustomUser::TPgCustomUser;
  // "USER" in every statement but a grant's, which names the user alone.
  void GetTypeKeyword(int purpose, QString& text) override;
  // While new, or from 7.4.
  bool CanRename() override;

  qint64 GetSystemID() const { return FSystemID; }
  // Only while the user is new.
  void SetSystemID(qint64 value);
  const QStringList& GetGroupNames() const { return FGroupNames; }
  const QStringList& GetLoadedGroupNames() const { return FLoadedGroupNames; }
  // Records pdRoleMembership when they differ.
  void SetGroupNames(const QStringList& value);
  // The groups of the server (their members read again first) that list this user; as loaded.
  void ReloadGroups();

  // "CREATE USER name" and the clauses, one per line; then ALTER GROUP ... ADD USER for each group.
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetRenameScript(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  // The base reading, then the system id and the attributes of the users query's row.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void StoreOriginalState() override;

 private:
  QString Quoted(const QString& name);
  QString Terminator();
  // Expiry, create-database and superuser (CREATEUSER before 8.1); only changed ones when asked.
  QStringList AttributeClauses(bool changedOnly);

  qint64 FSystemID = 0;
  QStringList FGroupNames;
  QStringList FLoadedGroupNames;
};

// The property bag of a role: the password typed in the role's properties (a new role) or in the
// change-password dialog. It stays in clear only until the role is saved, which turns it into the
// server's stored form (TPgRole::SetPassword) and clears it.
class TPgRoleProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TPgRoleProperties, TCustomMetaObjectProperties)
 public:
  explicit TPgRoleProperties(TVGObject* parent = nullptr);
  TMetaPassword* GetPassword() const { return FPassword; }

 private:
  TMetaPassword* FPassword = nullptr;
};

class TPgRole : public TPgCustomUser {
 public:
  struct TClassMethods : TPgCustomUser::TClassMethods {
    bool ClassSupportsComments() const override { return true; }
    bool ClassHasOwner() const override { return false; }
    TVGObjectClass GetPropertiesClass() const override { return TPgRoleProperties::ClassRef(); }
  };
  VG_OBJECT(TPgRole, TPgCustomUser)
 public:
  using TPgCustomUser::TPgCustomUser;
  // "ROLE" in every statement but a grant's, which names the role alone.
  void GetTypeKeyword(int purpose, QString& text) override {
    text = purpose == kpGrant ? QString() : QStringLiteral("ROLE");
  }
  // A role may pass on what it was granted.
  bool SupportsGrantOption(TMetaObject*) override { return true; }
  bool HasOID() override { return true; }
  bool CanRename() override { return true; }
  // What a role can hold: CREATE, SELECT, INSERT, UPDATE, DELETE, REFERENCES, TRIGGER, TEMPORARY,
  // EXECUTE, USAGE, and CONNECT and TRUNCATE (8.4 on); RULE before 8.2.
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;

  // --- Password
  // The stored form of the password (verifier or MD5 hash) computed on the role's connection;
  // an empty text clears the password (PASSWORD NULL). Raises EDatabaseError without a connection.
  void SetPassword(const QString& password);
  // The stored form set last; empty when none was set since loading.
  const QString& GetPasswordVerifier() const { return FPasswordVerifier; }
  bool IsPasswordSet() const { return FPasswordSet; }
  // ALTER ROLE name PASSWORD with the stored form of the password.
  void GetPasswordChangeScript(const QString& password, QString& text);
  // Sends that statement; neither the password nor its stored form shows in a trace or an error.
  void ChangePassword(const QString& password);
  // The password typed for the role, waiting for the next save; null without a property bag.
  TMetaPassword* GetTypedPassword();
  // A typed password becomes the stored form (SetPassword) and leaves the property bag, then the
  // changes are sent.
  void ApplyChanges() override;

  // --- Settings: "name=value" as the server's configuration array holds them.
  const QStringList& GetSettings() const { return FSettings; }
  void SetSettings(const QStringList& value);

  // --- Memberships: the roles this role is a member of, and the roles that are its members.
  // Read from the server on first use (not for a new role).
  const TPgRoleMemberships& GetMemberOf();
  const TPgRoleMemberships& GetMembers();
  // Record pdRoleMembership when they differ (admin options included).
  void SetMemberOf(const TPgRoleMemberships& value);
  void SetMembers(const TPgRoleMemberships& value);

  // The same two sides as lists of every other role, the members checked (child lists "Members"
  // and "Member of"); checking an entry or its admin option changes the role's memberships above.
  void CreateChildLists() override;
  TPgMemberList* GetMemberList() const { return FMemberList.get(); }
  TPgMemberOfList* GetMemberOfList() const { return FMemberOfList.get(); }

  // --- Scripts
  // "CREATE ROLE name" and the attribute clauses, one per line.
  void GetCreateStatement(QString& text);
  // The GRANT statements of both membership lists, one per line.
  void GetMembershipScript(QString& text);
  // The create statement, then the settings, then the memberships, each as a paragraph.
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // The recorded changes; then the password when it was set but not recorded (typed, see
  // ApplyChanges).
  void GetAlterScript(QString& text) override;
  void GetRenameScript(QString& text) override;
  // "COMMENT ON ROLE name IS '...';" (IS NULL for no comment). A role belongs to no database, so
  // the comment is read and written here rather than by the kernel.
  void GetCommentStatement(QString& text) override;
  void GetAlterCommentScript(QString& text) override;
  // The kernel's create script, then the comment.
  void GetCreateScript(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetDropIfExistsScript(QString& text, bool cascade) override;

  // --- Loading
  // The base reading, then the attributes and the settings of the roles query's row.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void StoreOriginalState() override;
  void Assign(TObject* source) override;

 private:
  QString Quoted(const QString& name);
  QString Terminator();
  // The clauses of the attributes; only those that differ from the loaded ones when asked.
  QStringList AttributeClauses(bool changedOnly);
  // "ALTER ROLE name PASSWORD" with the stored form set last (NULL for none).
  QString PasswordStatement();
  void LoadMemberships();
  // "GRANT granted TO member[ WITH ADMIN OPTION];" for each edge of the list.
  void AddGrants(QStringList& lines, const TPgRoleMemberships& list, bool members);
  // The statements that turn the loaded list into the current one.
  void AddMembershipChanges(QStringList& lines, const TPgRoleMemberships& loaded,
                            const TPgRoleMemberships& current, bool members);

  QString FPasswordVerifier;
  bool FPasswordSet = false;
  QStringList FSettings;
  QStringList FLoadedSettings;
  bool FMembershipsLoaded = false;
  TPgRoleMemberships FMemberOf;
  TPgRoleMemberships FMembers;
  TPgRoleMemberships FLoadedMemberOf;
  TPgRoleMemberships FLoadedMembers;
  TOwned<TPgMemberList> FMemberList;
  TOwned<TPgMemberOfList> FMemberOfList;
};

// ---------------------------------------------------------------------------------------------------
// Role membership lists: every other role of the server as an entry, checked when it is a member
// (of the owning role, or the owning role of it). The entries mirror the owning role's
// memberships: the role scripts the GRANT and REVOKE statements, so an entry has none of its own.

class TPgCustomRoleMember : public TCustomMember {
  VG_OBJECT(TPgCustomRoleMember, TCustomMember)
 public:
  using TCustomMember::TCustomMember;
  const QString& GetGrantor() const { return FGrantor; }
  bool GetAdminOption() const { return FAdminOption; }
  bool GetLoadedAdminOption() const { return FLoadedAdminOption; }
  // Records a membership change; setting it also makes the entry a member.
  void SetAdminOption(bool value);
  // As the owning role holds it (no change recorded).
  void LoadMembership(bool member, bool adminOption, const QString& grantor);
  // The role granted and the role that holds it.
  virtual QString GetGrantedRole() = 0;
  virtual QString GetMemberRole() = 0;
  // The admin option goes with the membership.
  void MembershipChanged() override;
  void ResetMembership() override;
  void StoreOriginalState() override;
  // A row of the membership query: a member, with its admin option and grantor.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetAlterPropertyScript(TModifyItem*, QString& text) override { text.clear(); }

 protected:
  TPgRole* OwnerRole();

 private:
  QString FGrantor;
  bool FAdminOption = false;
  bool FLoadedAdminOption = false;
};

// A role that is a member of the owning role.
class TPgRoleMember : public TPgCustomRoleMember {
  VG_OBJECT(TPgRoleMember, TPgCustomRoleMember)
 public:
  using TPgCustomRoleMember::TPgCustomRoleMember;
  QString GetGrantedRole() override;
  QString GetMemberRole() override { return GetName(); }
};

// A role the owning role is a member of.
class TPgRoleMemberOf : public TPgCustomRoleMember {
  VG_OBJECT(TPgRoleMemberOf, TPgCustomRoleMember)
 public:
  using TPgCustomRoleMember::TPgCustomRoleMember;
  QString GetGrantedRole() override { return GetName(); }
  QString GetMemberRole() override;
};

class TPgCustomMemberList : public TCustomMemberList {
  VG_OBJECT(TPgCustomMemberList, TCustomMemberList)
 public:
  using TCustomMemberList::TCustomMemberList;
  // The server's roles.
  TMetaObjectList* GetSourceList() override;
  // Never the owning role itself, never a predefined one (PUBLIC).
  bool IsMemberVisible(TMetaObject* object) override;
  // The owning role's memberships mark the entries, not a query of the list.
  bool CanLoadMembership() override { return false; }
  bool IsGridEditable() override { return true; }
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
  // The checked entries, with their admin options, become the owning role's memberships of this
  // side (those it had keep their place and grantor).
  void WriteBack();
  TPgRole* OwnerRole() { return dynamic_cast<TPgRole*>(GetDirectParent()); }

 protected:
  // Members of the owning role (true) or the roles it is a member of.
  virtual bool OfMembers() const = 0;
};

class TPgMemberList : public TPgCustomMemberList {
  VG_OBJECT(TPgMemberList, TPgCustomMemberList)
 public:
  using TPgCustomMemberList::TPgCustomMemberList;
  void GetListCaption(QString& text) override;

 protected:
  bool OfMembers() const override { return true; }
};

class TPgMemberOfList : public TPgCustomMemberList {
  VG_OBJECT(TPgMemberOfList, TPgCustomMemberList)
 public:
  using TPgCustomMemberList::TPgCustomMemberList;
  void GetListCaption(QString& text) override;

 protected:
  bool OfMembers() const override { return false; }
};

// The stored form of a password for a role, computed by libpq on the database's connection with
// the server's password_encryption. Raises EDatabaseError when not connected or when libpq fails.
QString EncryptPgPassword(TPgDatabase* database, const QString& role, const QString& password);

// A group of users of a server before 8.1: its system id and the names of its members (the
// pg_group row lists their system ids). CREATE GROUP, and ALTER GROUP ... ADD / DROP USER for
// changes of its members.
class TPgGroup : public TMetaGroup {
 public:
  struct TClassMethods : TMetaGroup::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TPgGroup, TMetaGroup)
 public:
  using TMetaGroup::TMetaGroup;
  // The pseudo-group PUBLIC.
  bool IsPredefined() override;
  QString GetDisplayName(int mode) override;
  // Empty in a grant to PUBLIC, else "GROUP".
  void GetTypeKeyword(int purpose, QString& text) override;
  // While new, or from 7.4.
  bool CanRename() override;

  qint64 GetSystemID() const { return FSystemID; }
  // Only while the group is new.
  void SetSystemID(qint64 value);
  const QStringList& GetMemberNames() const { return FMemberNames; }
  const QStringList& GetLoadedMemberNames() const { return FLoadedMemberNames; }
  // Records pdRoleMembership when they differ.
  void SetMemberNames(const QStringList& value);
  // Unless predefined: the members named anew from the member list; with fromServer, for a group
  // that is neither new nor being refreshed, that list is first read again from pg_group.
  void ReloadMembers(bool fromServer);

  // "CREATE GROUP name", its system id and its users.
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetRenameScript(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  // "grosysid" and "grolist" after the base reading; the members named from the list.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void StoreOriginalState() override;

 private:
  QString Quoted(const QString& name);
  QString Terminator();
  // The server's users whose system ids the list text ("{1,2}") holds; ids of no user are left out.
  QStringList NamesOfMemberList(const QString& list);

  qint64 FSystemID = 0;
  QString FMemberList;
  QStringList FMemberNames;
  QStringList FLoadedMemberNames;
};
