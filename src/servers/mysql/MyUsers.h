#pragma once
// MySQL and MariaDB accounts: a user is named user@host (the plain form, also the object name; the
// host is "%" when none is given) and written in every statement as 'user'@'host' with the
// session's literals. Its authentication and limits (password, REQUIRE, resource limits, password
// expiry, account lock) are read back from the server's SHOW CREATE USER (5.7.6 on, and every
// MariaDB) or SHOW GRANTS text, and written in the statement form of the server's version:
//
//   below 4.0   GRANT USAGE ON *.* TO 'u'@'h' IDENTIFIED BY '...'
//   4.0         the same with REQUIRE and WITH limits
//   5.0         CREATE USER 'u'@'h'; then the 4.0 statement; RENAME USER
//   5.7.6 on    CREATE USER / ALTER USER 'u'@'h' IDENTIFIED BY ... REQUIRE ... WITH ...
//               PASSWORD EXPIRE ... ACCOUNT LOCK|UNLOCK
//
// The users list makes users of the class for the server's version (TMyUser_ForVersion_4 and on).
//
// Threads: the metadata model's. Secrets: a password set on a user is written into a statement only
// while the user is saved, and the statements that carry it run one at a time through the
// password-change path, so the SQL monitor and an error show it masked; the password property
// shows it masked otherwise.

#include "DBACoreEngine.h"
#include "MetaPermissions.h"

class TMyDatabase;
struct TGrantOptions;

// Change details of an account (the password's is the framework's property change).
enum : int { mudRequire = 1301, mudLimits = 1302, mudPasswordExpiry = 1303, mudAccountLock = 1304, mudPassword = 1305 };

// REQUIRE: the authentication kind and the certificate conditions.
struct TMyUserRequire {
  // 1 "(none)", 2 X509, 3 SSL.
  int Kind = 1;
  QString Cipher;
  QString Issuer;
  QString Subject;
  bool IsEmpty() const { return Kind == 1 && Cipher.isEmpty() && Issuer.isEmpty() && Subject.isEmpty(); }
  bool operator==(const TMyUserRequire&) const = default;
};

// The resource limits; 0 is no limit.
struct TMyUserLimits {
  int MaxQueriesPerHour = 0;
  int MaxUpdatesPerHour = 0;
  int MaxConnectionsPerHour = 0;
  // From 5.0.
  int MaxUserConnections = 0;
  bool operator==(const TMyUserLimits&) const = default;
};

// The password expiry: 1 default, 2 expired, 3 never, 4 after an interval of days.
struct TMyUserPasswordExpiry {
  int State = 1;
  int Days = 0;
  bool operator==(const TMyUserPasswordExpiry&) const = default;
  // "PASSWORD EXPIRE DEFAULT", "PASSWORD EXPIRE", "PASSWORD EXPIRE NEVER",
  // "PASSWORD EXPIRE INTERVAL n DAY".
  QString GetText() const;
};

class TMyUserProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMyUserProperties, TCustomMetaObjectProperties)
 public:
  explicit TMyUserProperties(TVGObject* parent = nullptr);
  TMetaPassword* GetPassword() const { return FPassword; }
  // The sub-properties' clauses are written one per line.
  void GetSeparator(QString& text) override { text = QStringLiteral("\r\n"); }

 private:
  TMetaPassword* FPassword = nullptr;
};

class TMyUser : public TMetaUser {
 public:
  struct TClassMethods : TMetaUser::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TMyUserProperties::ClassRef(); }
    TMetaScriptGeneratorClass GetScriptGeneratorClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
    int GetFullRefreshFlags() const override { return 9; }
  };
  VG_OBJECT(TMyUser, TMetaUser)
 public:
  // The server-privilege list is made at once, so a new account has it too.
  explicit TMyUser(TVGObject* parent = nullptr) : TMetaUser(parent) { CreateChildLists(); }

  const QString& GetUserName() const { return FUserName; }
  const QString& GetHostName() const { return FHostName; }
  // 'user'@'host' with the session's literals.
  QString GetQuotedAccount();
  // The text equals the name, or its user part equals the user name or is "%" and its host part
  // equals the host name or is "%".
  bool MatchesAccount(const QString& account);
  // "SHOW CREATE USER 'u'@'h'" where the version writes it, else "SHOW GRANTS FOR 'u'@'h'".
  QString GetShowStatement();
  // The version at which this class writes its statements (the owner's server version).
  int GetServerVersion();
  // The account's database: the server's connected one.
  TMyDatabase* GetMyDatabase();
  TMetaDatabase* GetDatabase() override;

  // --- Authentication and limits
  TMetaPassword* GetPassword();
  const TMyUserRequire& GetRequire() const { return FRequire; }
  const TMyUserLimits& GetLimits() const { return FLimits; }
  const TMyUserPasswordExpiry& GetPasswordExpiry() const { return FExpiry; }
  bool GetAccountLocked() const { return FLocked; }
  const TMyUserRequire& GetLoadedRequire() const { return FLoadedRequire; }
  const TMyUserLimits& GetLoadedLimits() const { return FLoadedLimits; }
  // Records the password change (also of a password cleared, which is written as '').
  void SetPassword(const QString& value);
  // Each records its change detail when the value differs.
  void SetRequire(const TMyUserRequire& value);
  void SetLimits(const TMyUserLimits& value);
  void SetPasswordExpiry(const TMyUserPasswordExpiry& value);
  void SetAccountLocked(bool value);
  // The options of a SHOW GRANTS or SHOW CREATE USER statement of user or server level.
  void ApplyGrantOptions(const TGrantOptions& options);
  // Runs the show statement and applies what its user-level rows say.
  void LoadAccountProperties();

  // --- Clauses (empty where nothing is to be written)
  // "REQUIRE\r\n  SSL\r\n  CIPHER '...'"; "REQUIRE NONE" for a saved user whose conditions were
  // all cleared.
  QString GetRequireClause();
  // "WITH\r\n  MAX_QUERIES_PER_HOUR 10\r\n  ..." with the limits set, and for a saved user those
  // changed back to 0.
  QString GetLimitsClause();
  QString GetPasswordExpiryClause();
  // The password literal while it is to be written: set and not empty, or changed on a saved user.
  bool GetPasswordForScript(QString& literal);

  // --- Metadata object
  void NameChanged() override;
  QString GetDisplayName(int) override { return GetQuotedAccount(); }
  QString GetFullName(int, bool) override { return FormatPlain(); }
  bool IsSystem() override;
  bool IsGrantee() override { return true; }
  bool SupportsGrantOption(TMetaObject*) override { return true; }
  // The server privileges it holds (TMyUserPermissions).
  bool HasPermissions() override { return true; }
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;
  // The grants on the database's objects, from SHOW GRANTS.
  void LoadGranteeGrants(TMetaDatabase* database, TMetaObjectList* list) override;
  void GetAlterScript(QString& text) override;
  void GetApplyScript(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void ApplyChanges() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void StoreOriginalState() override;
  void Assign(TObject* source) override;
  // Renaming a saved account is RENAME USER from 5.0 on.
  bool CanRename() override;
  bool RecreateOnRename() override { return false; }
  void GetRenameScript(QString& text) override;

  // --- Password changes of the administration windows
  // ALTER USER 'user'@'host' IDENTIFIED BY '...' with the session's literals.
  void GetPasswordChangeScript(const QString& password, QString& text);
  // Sends that statement; the password shows in no trace or error (SendPasswordChange).
  void ChangePassword(const QString& password);

 protected:
  QString FormatPlain() const { return FUserName + u'@' + FHostName; }
  QString Literal(const QString& text);

 private:
  QString FUserName;
  QString FHostName = QStringLiteral("%");
  TMyUserRequire FRequire;
  TMyUserRequire FLoadedRequire;
  TMyUserLimits FLimits;
  TMyUserLimits FLoadedLimits;
  TMyUserPasswordExpiry FExpiry;
  TMyUserPasswordExpiry FLoadedExpiry;
  bool FLocked = false;
  bool FLoadedLocked = false;
  bool FNormalizing = false;
};

// The classes by server version: their statements follow the version (the generators below).
class TMyUser_ForVersion_4 : public TMyUser {
 public:
  struct TClassMethods : TMyUser::TClassMethods {
    TMetaScriptGeneratorClass GetScriptGeneratorClass() const override;
  };
  VG_OBJECT(TMyUser_ForVersion_4, TMyUser)
 public:
  using TMyUser::TMyUser;
};
class TMyUser_ForVersion_5 : public TMyUser_ForVersion_4 {
 public:
  struct TClassMethods : TMyUser_ForVersion_4::TClassMethods {
    TMetaScriptGeneratorClass GetScriptGeneratorClass() const override;
  };
  VG_OBJECT(TMyUser_ForVersion_5, TMyUser_ForVersion_4)
 public:
  using TMyUser_ForVersion_4::TMyUser_ForVersion_4;
};
class TMyUser_ForVersion_5_7_6 : public TMyUser_ForVersion_5 {
 public:
  struct TClassMethods : TMyUser_ForVersion_5::TClassMethods {
    TMetaScriptGeneratorClass GetScriptGeneratorClass() const override;
  };
  VG_OBJECT(TMyUser_ForVersion_5_7_6, TMyUser_ForVersion_5)
 public:
  using TMyUser_ForVersion_5::TMyUser_ForVersion_5;
};
// Users of servers with roles: the roles the user belongs to (null where the host cannot read
// mysql.user); a new user's definition grants them.
class TMyUser_ForVersion_8 : public TMyUser_ForVersion_5_7_6 {
  VG_OBJECT(TMyUser_ForVersion_8, TMyUser_ForVersion_5_7_6)
 public:
  explicit TMyUser_ForVersion_8(TVGObject* parent = nullptr);
  ~TMyUser_ForVersion_8() override;
  TMetaObjectList* GetMemberOf() const { return FMemberOf.get(); }
  void CreateChildLists() override;
  void GetDefinition(QString& text) override;

 private:
  TOwned<TMetaObjectList> FMemberOf;
};

// The user class of a server version: below 4.0 TMyUser, then the version classes; every MariaDB
// server takes the 8.0 class.
TVGObjectClass MyUserClassForVersion(int serverVersion, bool mariaDB);

// The server's accounts, made of the class for the server's version.
class TMyUsers : public TMetaUsers {
  VG_OBJECT(TMyUsers, TMetaUsers)
 public:
  using TMetaUsers::TMetaUsers;
  TVGObjectClass GetItemClass() override;
};

// GRANT USAGE ON *.* TO 'u'@'h' IDENTIFIED BY '...'; then (unless saved in place) the server
// privileges.
class TMyUserScriptGenerator : public TMetaScriptGenerator {
  VG_CLASS(TMyUserScriptGenerator, TMetaScriptGenerator)
 public:
  using TMetaScriptGenerator::TMetaScriptGenerator;
  void GetText(QString& text) override;

 protected:
  TMyUser* User() const { return static_cast<TMyUser*>(GetObject()); }
  // The statement without its terminator.
  virtual QString GetStatement();
  QString GetGrantUsageStatement(bool withProperties);
};
class TMyUserScriptGenerator_ForVersion_4 : public TMyUserScriptGenerator {
  VG_CLASS(TMyUserScriptGenerator_ForVersion_4, TMyUserScriptGenerator)
 public:
  using TMyUserScriptGenerator::TMyUserScriptGenerator;

 protected:
  QString GetStatement() override { return GetGrantUsageStatement(true); }
};
class TMyUserScriptGenerator_ForVersion_5 : public TMyUserScriptGenerator_ForVersion_4 {
  VG_CLASS(TMyUserScriptGenerator_ForVersion_5, TMyUserScriptGenerator_ForVersion_4)
 public:
  using TMyUserScriptGenerator_ForVersion_4::TMyUserScriptGenerator_ForVersion_4;

 protected:
  QString GetStatement() override;
};
class TMyUserScriptGenerator_ForVersion_5_7_6 : public TMyUserScriptGenerator_ForVersion_5 {
  VG_CLASS(TMyUserScriptGenerator_ForVersion_5_7_6, TMyUserScriptGenerator_ForVersion_5)
 public:
  using TMyUserScriptGenerator_ForVersion_5::TMyUserScriptGenerator_ForVersion_5;

 protected:
  QString GetStatement() override;
};
