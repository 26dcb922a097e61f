#pragma once
// MS SQL credentials (TMsCredential): a server-level record of an identity and its secret with
// which a login reaches resources outside the server. Written as CREATE CREDENTIAL / ALTER
// CREDENTIAL / DROP CREDENTIAL.
//
//   TMsCredential* credential = ...;          // new, under the server of a 2008 database
//   credential->SetIdentity("CORP\\svc");
//   credential->SetSecret("s3cr'et");
//   credential->GetDefinition(text);
//   // CREATE CREDENTIAL [backup]\r\n  WITH IDENTITY = 'CORP\svc',\r\n  SECRET = '******'\r\nGO
//
// ALTER CREDENTIAL always states the identity: the server resets both values on every ALTER. An
// existing credential's ALTER therefore writes the identity, and the secret only when a new one was
// typed. Because the server would also drop the stored secret when only the identity changes, such
// a save is refused until the secret is entered again.
//
// Quoting: the name between brackets with "]" doubled, identity and secret as literals with "'"
// doubled.
//
// Secrets: the secret is never read from the server. Every script that is shown or saved writes
// '******' in its place; only the statement sent while the credential is saved carries it, and the
// SQL monitor and error messages see it masked. After a successful save the secret is forgotten.
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"
#include "MetaPermissions.h"

// Change detail of the identity and of the secret.
enum : int { mdMsCredentialIdentity = 120, mdMsCredentialSecret = 121 };

// The identity: "IDENTITY = 'text'"; loaded from "credential_identity".
class TMsCredentialIdentity : public TStringObjectProperty {
  VG_OBJECT(TMsCredentialIdentity, TStringObjectProperty)
 public:
  using TStringObjectProperty::TStringObjectProperty;
  void GetSQLClause(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// The secret: "SECRET = '******'" except while the owner is saved. Optional for an existing
// credential (it keeps its secret), to be given for a new one.
class TMsCredentialSecret : public TMetaPassword {
  VG_OBJECT(TMsCredentialSecret, TMetaPassword)
 public:
  using TMetaPassword::TMetaPassword;
  void GetCaption(QString& text) override;
  bool AllowsEmptyPassword() override { return !IsOwnerNew(); }
  bool IsScripted() override { return true; }
  void GetSQLClause(QString& text) override;
};

class TMsCredentialProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMsCredentialProperties, TCustomMetaObjectProperties)
 public:
  explicit TMsCredentialProperties(TVGObject* parent = nullptr);
  void GetSeparator(QString& text) override { text = QStringLiteral(",\r\n  "); }
  // A new credential: the identity and a given secret. An existing one: the identity (the server
  // needs it in every ALTER) and the secret when a new one was typed.
  void GetSQLClause(QString& text) override;

  TMsCredentialIdentity* Identity = nullptr;
  TMsCredentialSecret* Secret = nullptr;
};

class TMsCredential : public TMetaObject, public ISecureObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TMsCredentialProperties::ClassRef(); }
    TVGObjectClass GetOwnerClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMsCredential, TMetaObject)
 public:
  using TMetaObject::TMetaObject;

  TMsCredentialProperties* Properties();
  QString GetIdentity();
  void SetIdentity(const QString& value);
  // The secret as typed (empty when none was typed since the last save).
  QString GetPlainSecret();
  void SetSecret(const QString& value);

  bool IsServerLevel() override { return true; }
  bool CanRename() override { return IsNew(); }
  bool SupportsDependencies() override { return false; }
  bool IsModified() override;
  // "CREATE CREDENTIAL [name]\r\n  WITH <clauses>" (ALTER while an existing one is saved).
  void GetDefinition(QString& text) override;
  // The ALTER statement when the identity or the secret changed.
  void GetAlterScript(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  // "CREDENTIAL", with " ::" for a GRANT.
  void GetTypeKeyword(int purpose, QString& text) override;
  bool UseTransaction() override { return false; }
  // Runs the statements with the secret masked in the monitor; the secret is forgotten afterwards.
  // A changed identity without a new secret is refused (the server would drop the secret).
  void ApplyChanges() override;

  // --- ISecureObject: the secret's.
  void SecureGetPassword(QString& text) override;
  void SecureSetPassword(const QString& text) override { SetSecret(text); }
  void SecureGetSecondText(QString& text) override { text.clear(); }
  void SecureSetSecondText(const QString&) override {}
  bool SecureIsEditable() override { return true; }
  bool SecureAllowsEmptyPassword() override;
  void SecureGetCaption(QString& text) override;
  void SecureGetConfirmCaption(QString& text) override;
  void SecureReserved() override {}

 private:
  QString Statement(bool alter);
};

class TMsCredentials : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Credentials"); }
    QString GetLocalizedTypeName() const override;
  };
  VG_OBJECT(TMsCredentials, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};
