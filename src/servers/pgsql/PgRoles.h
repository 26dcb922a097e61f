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
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"

#include <QStringList>

#include <vector>

class TPgDatabase;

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

class TPgCustomUser : public TMetaUser {
  VG_OBJECT(TPgCustomUser, TMetaUser)
 public:
  using TMetaUser::TMetaUser;
};

class TPgRole : public TPgCustomUser {
 public:
  struct TClassMethods : TPgCustomUser::TClassMethods {
    bool ClassSupportsComments() const override { return true; }
    bool ClassHasOwner() const override { return false; }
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

  // --- Attributes
  const TPgRoleAttributes& GetAttributes() const { return FAttributes; }
  const TPgRoleAttributes& GetLoadedAttributes() const { return FLoadedAttributes; }
  // Records pdRoleAttributes when they differ.
  void SetAttributes(const TPgRoleAttributes& value);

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

  // --- Scripts
  // "CREATE ROLE name" and the attribute clauses, one per line.
  void GetCreateStatement(QString& text);
  // The GRANT statements of both membership lists, one per line.
  void GetMembershipScript(QString& text);
  // The create statement, then the settings, then the memberships, each as a paragraph.
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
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
  void LoadMemberships();
  // "GRANT granted TO member[ WITH ADMIN OPTION];" for each edge of the list.
  void AddGrants(QStringList& lines, const TPgRoleMemberships& list, bool members);
  // The statements that turn the loaded list into the current one.
  void AddMembershipChanges(QStringList& lines, const TPgRoleMemberships& loaded,
                            const TPgRoleMemberships& current, bool members);

  TPgRoleAttributes FAttributes;
  TPgRoleAttributes FLoadedAttributes;
  QString FPasswordVerifier;
  bool FPasswordSet = false;
  QStringList FSettings;
  QStringList FLoadedSettings;
  bool FMembershipsLoaded = false;
  TPgRoleMemberships FMemberOf;
  TPgRoleMemberships FMembers;
  TPgRoleMemberships FLoadedMemberOf;
  TPgRoleMemberships FLoadedMembers;
};

// The stored form of a password for a role, computed by libpq on the database's connection with
// the server's password_encryption. Raises EDatabaseError when not connected or when libpq fails.
QString EncryptPgPassword(TPgDatabase* database, const QString& role, const QString& password);
