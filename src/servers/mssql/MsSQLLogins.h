#pragma once
// MS SQL logins (TMsLogin): the server-level principals, the users of an MS SQL server in the
// framework's terms. A login is a Windows user or group, an SQL Server login with a password, or a
// login mapped to a certificate or an asymmetric key. It is written as CREATE LOGIN / ALTER LOGIN
// from 2005 on, and with the system procedures sp_addlogin, sp_grantlogin, sp_denylogin,
// sp_defaultdb, sp_defaultlanguage, sp_password and sp_droplogin before. On an Azure SQL database
// a new SQL Server login takes its password and nothing else. "sa" is never dropped.
//
// Quoting: the login, its default database, credential, certificate and key are names between
// brackets with "]" doubled; every procedure argument is a literal with "'" doubled (the default
// language too, which ALTER LOGIN also takes as a name).
//
// Secrets: as every MS SQL principal (MsSQLUsers.h): the password shows as '******' in any script
// that is shown or saved; only the statement sent while the login is saved carries it, and the
// SQL monitor and errors see it masked.
//
//   TMsLogin* login = ...;                     // new, under the server of a 2008 database
//   login->SetLoginKind(TMsLogin::lkSqlServer);
//   login->SetPassword("s3cr'et");
//   login->GetDefinition(text);                // CREATE LOGIN [shop]\r\nWITH\r\n  PASSWORD = '******', ...
//
// Threads: the metadata model's (one thread at a time).

#include "MsSQLUsers.h"

class TMsLogin : public TMetaUser, public IAllowable {
 public:
  struct TClassMethods : TMetaUser::TClassMethods {
    int GetObjectType() const override { return 31; }
    int GetHelpTopicKind() const override { return 120; }
    int GetRefreshFlags() const override { return 9; }
    TVGObjectClass GetPropertiesClass() const override { return TMsLoginProperties::ClassRef(); }
    TVGObjectClass GetOwnerClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMsLogin, TMetaUser)
 public:
  enum TLoginKind : quint8 { lkWindows = 0, lkSqlServer = 1, lkCertificate = 2, lkAsymmetricKey = 3 };

  explicit TMsLogin(TVGObject* parent = nullptr);
  ~TMsLogin() override;

  // --- Properties (each setter records its change detail when the value differs)
  const QString& GetSid() const { return FSid; }
  // From 2005 the identifier as loaded; before, its bytes as hexadecimal text. Users of a database
  // are matched to their login by it.
  QString GetSidText();
  const QString& GetDefaultDatabase() const { return FDefaultDatabase; }
  void SetDefaultDatabase(const QString& value);
  const QString& GetDefaultLanguage() const { return FDefaultLanguage; }
  void SetDefaultLanguage(const QString& value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool GetLoginDenied() const { return FLoginDenied; }
  void SetLoginDenied(bool value);
  bool GetCheckExpiration() const { return FCheckExpiration; }
  void SetCheckExpiration(bool value);
  bool GetCheckPolicy() const { return FCheckPolicy; }
  void SetCheckPolicy(bool value);
  const QString& GetCredential() const { return FCredential; }
  void SetCredential(const QString& value);
  // Options of a new SQL Server login, set by the editor.
  bool GetMustChangePassword() const { return FMustChange; }
  void SetMustChangePassword(bool value) { FMustChange = value; }
  bool GetPasswordHashed() const { return FHashed; }
  void SetPasswordHashed(bool value) { FHashed = value; }
  quint8 GetLoginKind() const { return FLoginKind; }
  void SetLoginKind(quint8 value) { FLoginKind = value <= lkAsymmetricKey ? value : quint8(lkWindows); }
  QString GetLoginKindCaption() const;
  const QString& GetCertificateName() const { return FCertificateName; }
  void SetCertificateName(const QString& value) { FCertificateName = value; }
  const QString& GetAsymmetricKeyName() const { return FAsymmetricKeyName; }
  void SetAsymmetricKeyName(const QString& value) { FAsymmetricKeyName = value; }
  bool IsWindowsUser() const { return FWindowsUser; }
  bool IsWindowsGroup() const { return FWindowsGroup; }
  const QString& GetDomain() const { return FDomain; }
  // The password as typed (records detail 103 when it differs); never read from the server.
  TMetaPassword* GetPassword();
  void SetPassword(const QString& value);

  // Not "sa" (any case) and not on an Azure SQL database; from 2005 for the permissions.
  bool HasServerRoleMemberships();
  bool HasServerPermissions();
  // sa, the built-in Windows principals and the service accounts of 2005.
  bool IsSystemLogin() const;
  TMetaObjectList* GetServerPermissions() const { return FServerPermissions.get(); }

  // --- IAllowable (the flag can be switched from 2005 on)
  bool AllowableIsEnabled() override { return FEnabled; }
  void AllowableSetEnabled(bool value) override { SetEnabled(value); }
  bool AllowableSupportsEnabling() override { return MsPrincipalMajorVersion(this) >= 9; }

  // --- Metadata object
  void CreateChildLists() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // With a password: each statement runs on its own with the password masked in the monitor.
  void ApplyChanges() override;
  // A failed save whose permissions switched to master switches back to the login's database.
  bool SaveChanges(bool refreshAfter) override;
  void LoadObjectGrants(TMetaObjectList* list) override;
  void LoadGranteeGrants(TMetaDatabase* database, TMetaObjectList* list) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  bool UseTransaction() override;
  bool CanRename() override;
  bool CanDrop() override;
  bool UsesOwnScriptGenerator() override { return CanDrop(); }
  bool IsGrantee() override { return false; }
  bool IsServerLevel() override { return true; }
  int GetImageIndex() override;
  void Assign(TObject* source) override;

 private:
  QString FSid;
  QString FDefaultDatabase = QStringLiteral("master");
  bool FWindowsUser = false;
  bool FWindowsGroup = false;
  QString FDefaultLanguage = QStringLiteral("English");
  bool FEnabled = true;
  bool FLoginDenied = false;
  QString FDomain;
  bool FMustChange = false;
  bool FHashed = false;
  bool FCheckExpiration = false;
  bool FCheckPolicy = true;
  quint8 FLoginKind = lkWindows;
  QString FAsymmetricKeyName;
  QString FCertificateName;
  QString FCredential;
  TOwned<TMetaObjectList> FServerRoleMemberships;
  TOwned<TMetaObjectList> FServerPermissions;

  // The password as typed, and the PASSWORD option that carries it.
  QString PlainPassword();
  QString PasswordOption(bool withHashed);
};

// The logins of a server.
class TMsLogins : public TMetaUsers {
 public:
  struct TClassMethods : TMetaUsers::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Logins"); }
    QString GetLocalizedTypeName() const override;
  };
  VG_OBJECT(TMsLogins, TMetaUsers)
 public:
  using TMetaUsers::TMetaUsers;
  bool IsFolderList() override { return true; }
};
