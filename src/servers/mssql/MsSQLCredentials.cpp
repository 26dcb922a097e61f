/*
 * Models a server credential as an identity and a secret and turns edits of them into CREATE,
 * ALTER and DROP CREDENTIAL statements. The setters change the property objects, whose modified
 * state later decides whether an ALTER is written and whether it carries a SECRET clause. Saving
 * takes the plain secret first, refuses an identity change without one, runs the script and then
 * empties the secret held here. The Secure methods hand the password handling of the secret
 * through to its property.
 */
#include "MsSQLCredentials.h"

#include "MetaServer.h"
#include "MsSQLCommon.h"
#include "MsSQLUsers.h"
#include "uException.h"
#include "uLocalizer.h"

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------------
// Properties

void TMsCredentialIdentity::GetSQLClause(QString& text) {
  // Quotes in the identity are doubled: O'Neil becomes IDENTITY = 'O''Neil'.
  text = u"IDENTITY = "_s + MsQuoteString(GetValue());
}

void TMsCredentialIdentity::LoadFromQuery(TEngQuery* query, int) {
  SetValue(MsRowString(query, u"credential_identity"_s));
}

void TMsCredentialSecret::GetCaption(QString& text) {
  text = LocalizeText(u"langSecret"_s, u"Secret"_s);
}

void TMsCredentialSecret::GetSQLClause(QString& text) {
  QString plain;
  GetPlainText(plain);
  text = u"SECRET = "_s + MsPasswordLiteral(GetOwnerObject(), plain);
}

TMsCredentialProperties::TMsCredentialProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  // The casts are unchecked and rely on AddProperty returning an object of the class passed to it.
  Identity = static_cast<TMsCredentialIdentity*>(AddProperty(TMsCredentialIdentity::ClassRef()));
  Secret = static_cast<TMsCredentialSecret*>(AddProperty(TMsCredentialSecret::ClassRef()));
}

void TMsCredentialProperties::GetSQLClause(QString& text) {
  QString separator;
  GetSeparator(separator);
  // The identity clause comes first because it assigns the text instead of appending to it. The
  // secret clause does the same, which is why it is built in a string of its own below.
  Identity->GetSQLClause(text);
  QString plain;
  Secret->GetPlainText(plain);
  // A new credential without a secret has none; an existing one keeps its own unless a new one was
  // typed.
  if (!plain.isEmpty() && (IsOwnerNew() || Secret->IsModified())) {
    QString secret;
    Secret->GetSQLClause(secret);
    text += separator + secret;
  }
}

// ---------------------------------------------------------------------------------------------------
// TMsCredential

TVGObjectClass TMsCredential::TClassMethods::GetOwnerClass() const {
  return TMsCredentials::ClassRef();
}

QString TMsCredentials::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langCredentials"_s, u"Credentials"_s);
}

// Gives null when the properties are absent or of another class; callers test for that.
TMsCredentialProperties* TMsCredential::Properties() {
  return dynamic_cast<TMsCredentialProperties*>(GetProperties());
}

QString TMsCredential::GetIdentity() {
  TMsCredentialProperties* p = Properties();
  return p ? p->Identity->GetValue() : QString();
}

void TMsCredential::SetIdentity(const QString& value) {
  TMsCredentialProperties* p = Properties();
  if (!p || p->Identity->GetValue() == value) return;
  p->Identity->SetValue(value);
  PropertyChanged(mdMsCredentialIdentity);
}

QString TMsCredential::GetPlainSecret() {
  QString plain;
  if (TMsCredentialProperties* p = Properties()) p->Secret->GetPlainText(plain);
  return plain;
}

void TMsCredential::SetSecret(const QString& value) {
  TMsCredentialProperties* p = Properties();
  // The comparison is with the secret held now. After a save has emptied it, entering the same
  // secret again counts as a change.
  if (!p || GetPlainSecret() == value) return;
  p->Secret->SetPassword(value);
  PropertyChanged(mdMsCredentialSecret);
}

bool TMsCredential::IsModified() {
  if (TMetaObject::IsModified()) return true;
  TMsCredentialProperties* p = Properties();
  // An edit may be known only to the properties, so they are asked as well.
  return p && p->IsModified();
}

QString TMsCredential::Statement(bool alter) {
  QString clauses;
  if (TMsCredentialProperties* p = Properties()) p->GetSQLClause(clauses);
  QString text;
  // The three arguments are filled in at one pass, so a "%1" inside a name or an identity stays as
  // typed. A credential named a]b gives CREATE CREDENTIAL [a]]b].
  MsAppendStatement(text, u"%1 CREDENTIAL %2\r\n  WITH %3"_s.arg(alter ? u"ALTER"_s : u"CREATE"_s,
                                                                 MsQuoteName(GetName()), clauses));
  return text;
}

void TMsCredential::GetDefinition(QString& text) {
  // ALTER appears only while an existing credential is being saved; at other times the definition
  // reads as a CREATE.
  text = Statement(!IsNew() && IsSaving());
}

void TMsCredential::GetAlterScript(QString& text) {
  text.clear();
  if (IsNew() || !IsModified()) return;
  TMsCredentialProperties* p = Properties();
  // The object can count as modified for reasons outside its properties. The statement carries
  // only identity and secret, so without a change there the script stays empty.
  if (!p || !p->IsModified()) return;
  text = Statement(true);
}

void TMsCredential::GetDropScript(QString& text, bool) {
  text.clear();
  QString name;
  // The original name is used because a name edited but not yet saved is unknown to the server.
  GetOriginalName(name);
  MsAppendStatement(text, u"DROP CREDENTIAL "_s + MsQuoteName(name));
}

void TMsCredential::GetTypeKeyword(int purpose, QString& text) {
  text = u"CREDENTIAL"_s;
  MsAppendGrantClassSeparator(text, purpose);
}

void TMsCredential::ApplyChanges() {
  // Read once up front: the same value serves the check, the call that applies the script and the
  // decision to empty the property.
  const QString secret = GetPlainSecret();
  TMsCredentialProperties* p = Properties();
  // ALTER CREDENTIAL resets the stored secret to NULL when no SECRET is given: a changed identity
  // alone would silently lose it.
  if (p && !IsNew() && p->Identity->IsModified() && secret.isEmpty())
    throw EDatabaseError(
        u"Changing the identity of credential %1 clears its secret on the server: enter the secret again "
        u"before saving."_s.arg(MsQuoteName(GetName())));
  // The check above throws before this point, so a refused change builds no script and leaves the
  // edits in place.
  QString script;
  GetApplyScript(script);
  MsApplyWithPassword(this, script, secret);
  // The secret is not kept once the server has it.
  if (p && !secret.isEmpty()) p->Secret->SetPassword(QString());
}

void TMsCredential::SecureGetPassword(QString& text) {
  text.clear();
  if (TMsCredentialProperties* p = Properties()) p->Secret->GetValue(text);
}

bool TMsCredential::SecureAllowsEmptyPassword() {
  TMsCredentialProperties* p = Properties();
  // Without properties there is no secret to demand, so an empty one is accepted.
  return p ? p->Secret->AllowsEmptyPassword() : true;
}

void TMsCredential::SecureGetCaption(QString& text) {
  text.clear();
  if (TMsCredentialProperties* p = Properties()) p->Secret->GetCaption(text);
}

void TMsCredential::SecureGetConfirmCaption(QString& text) {
  text.clear();
  if (TMsCredentialProperties* p = Properties()) p->Secret->GetConfirmCaption(text);
}
