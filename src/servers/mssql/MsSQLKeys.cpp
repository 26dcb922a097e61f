/*
 * Models certificates, asymmetric and symmetric keys and the encryptions of a symmetric key, and
 * writes the statements that create, alter and drop them. Loading turns catalog codes into small
 * numbers that also index the name lists, and an unknown code raises. Typed passwords sit in
 * property sets or fields until ApplyChanges builds the script and hands it with the list of
 * secrets to ApplyWithSecrets, which has them masked in what is shown. To change a stored
 * symmetric key's encryptions the key must be open, so TMsEncryption puts the key's GetOpeningPart
 * before its own statement.
 */
#include "MsSQLKeys.h"

#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "MetaGrantLoading.h"
#include "ModifyList.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLUsers.h"
#include "uDataFields.h"
#include "uLocalizer.h"

using namespace Qt::StringLiterals;

namespace {

// Stands in the scripts of GetOpeningPart and TMsEncryption::GetDropScript where the user has to
// type a password.
const QString kMask = TMetaPassword::Mask;

// The catalog codes of the private-key protections, by value.
const QStringList& PrivateKeyCodes() {
  // The position of a code is the value kept in FPrivateKeyEncryption, and it also indexes
  // PrivateKeyEncryptionNames: "PW" is at 2, and name 2 is "Password". The two lists must keep the
  // same order.
  static const QStringList codes{u"NA"_s, u"MK"_s, u"PW"_s, u"SK"_s};
  return codes;
}

int IndexOfCode(const QStringList& codes, const QString& code) {
  // Codes can arrive padded with blanks or in lower case; "pw " is found as "PW". The result is -1
  // for a code not in the list.
  return int(codes.indexOf(code.trimmed().toUpper()));
}

// Raises for a catalog code the program has no value for, naming the object and the column.
[[noreturn]] void UnknownCode(TMetaObject* object, const QString& column, const QString& code) {
  // The loaders raise this rather than take a default, since a wrong kind would end up in the
  // scripts written from the object. The AlgorithmOfCode and PrivateKeyEncryptionOfCode functions
  // fall back to a default instead.
  throw EDatabaseError(u"%1 %2 has the %3 \"%4\", which this program does not know"_s.arg(
      object->ClassMethods()->GetTypeName(), object->GetName(), column, code));
}

// A date as the server reads it whatever its language.
QString DateLiteral(const QDate& date) {
  // 5 March 2024 becomes the quoted text 20240305; without separators there is no order of day and
  // month to mistake.
  return MsQuoteString(date.toString(u"yyyyMMdd"_s));
}

QDate DateOfRow(TEngQuery* query, const QString& column) {
  const QString text = MsRowString(query, column);
  // A blank column gives an invalid date, which TMsCertificate::GetDefinition leaves out; text
  // that is there but cannot be read as a date raises.
  if (text.trimmed().isEmpty()) return {};
  const QDateTime time = MsDateTimeFromText(text);
  if (!time.isValid()) throw EDatabaseError(u"The %1 \"%2\" is no date"_s.arg(column, text));
  return time.date();
}

// Runs the object's apply script. With secrets each statement (cut at GO by the dialect's parser)
// goes to the server on its own, the monitor and any error message seeing the secrets masked.
void ApplyWithSecrets(TMetaObject* owner, const QString& script, QStringList secrets) {
  // An empty text equals QString(), so passwords that were not typed drop out here. Left in, they
  // would be something to mask in every statement.
  secrets.removeAll(QString());
  if (secrets.isEmpty()) {
    owner->ExecuteDDL(script);
    return;
  }
  // Each secret is listed twice, as the quoted literal and bare. The literal doubles inner quotes,
  // so a password such as a'b stands in the script as a''b, and the bare text alone would not be
  // found there.
  QStringList masked;
  for (const QString& secret : secrets) masked << MsQuoteString(secret);
  masked << secrets;
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  for (int i = 0; i < parser.GetCount(); ++i) {
    const QString statement = parser.GetStatement(i)->GetText().trimmed();
    if (!statement.isEmpty()) SendPasswordChange(owner, statement, masked);
  }
}

void PlainText(TMetaPassword* password, QString& text) {
  // Cleared first, so a missing password property gives an empty text and not what the caller's
  // string held before.
  text.clear();
  if (password) password->GetPlainText(text);
}

// The database's list of the class, or null.
TMetaObject* FindInDatabase(TMetaObject* from, TVGObjectClass itemClass, const QString& name) {
  // No database, no list of the class and no object of that name all end in null; requireObject in
  // GetOpeningPart turns this into an error.
  TMetaDatabase* database = from ? from->GetDatabase() : nullptr;
  TMetaObjectList* list = database ? database->FindChildMetaList(itemClass) : nullptr;
  return list ? list->FindObject(name) : nullptr;
}

QString Lowered(const QString& typeName) {
  return typeName.toLower();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Passwords and property bags

bool TMsPrivateKeyPassword::IsEditable() {
  // The password can be typed only while a key is being made that the server generates itself. A
  // stored key changes its passwords through the decryption and encryption fields of the container
  // instead.
  auto* container = dynamic_cast<TMsPrivateKeyContainer*>(GetOwnerObject());
  return container && container->IsNew() &&
         container->GetSourceKind() == TMsPrivateKeyContainer::skGenerate && TMetaPassword::IsEditable();
}

TMsPrivateKeyProperties::TMsPrivateKeyProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  // The bag creates and keeps the property; FPassword is a typed shortcut to it. The static cast
  // relies on the class passed to AddProperty being a TMetaPassword.
  FPassword = static_cast<TMetaPassword*>(AddProperty(TMsPrivateKeyPassword::ClassRef()));
}

bool TMsSymmetricKeyPassword::IsEditable() {
  // Of the symmetric keys only the master key has a password of its own, and it can be changed
  // later too, so this does not ask for a new object. Other keys are protected through their
  // encryptions.
  auto* key = dynamic_cast<TMsSymmetricKey*>(GetOwnerObject());
  return key && key->IsMasterKey() && TMetaPassword::IsEditable();
}

TMsSymmetricKeyProperties::TMsSymmetricKeyProperties(TVGObject* parent)
    : TCustomMetaObjectProperties(parent) {
  FPassword = static_cast<TMetaPassword*>(AddProperty(TMsSymmetricKeyPassword::ClassRef()));
}

bool TMsEncryptionPassword::IsEditable() {
  // An encryption's password matters only when it is added: a stored one can be dropped but not
  // edited, and the other kinds name a certificate or key instead.
  auto* encryption = dynamic_cast<TMsEncryption*>(GetOwnerObject());
  return encryption && encryption->IsNew() && encryption->GetKind() == TMsEncryption::ekPassword &&
         TMetaPassword::IsEditable();
}

TMsEncryptionProperties::TMsEncryptionProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  FPassword = static_cast<TMetaPassword*>(AddProperty(TMsEncryptionPassword::ClassRef()));
}

// ---------------------------------------------------------------------------------------------------
// TMsPrivateKeyContainer

TMsPrivateKeyContainer::TMsPrivateKeyContainer(TVGObject* parent) : TMetaObject(parent) {}

QStringList TMsPrivateKeyContainer::PrivateKeyEncryptionNames() {
  return {u"No Private Key"_s, u"Database Master Key"_s, u"Password"_s, u"Service Master Key"_s};
}

QString TMsPrivateKeyContainer::GetPrivateKeyEncryptionText() const {
  // A value outside the list gives an empty text.
  return PrivateKeyEncryptionNames().value(FPrivateKeyEncryption);
}

quint8 TMsPrivateKeyContainer::PrivateKeyEncryptionOfCode(const QString& code) {
  const int index = IndexOfCode(PrivateKeyCodes(), code);
  return index < 0 ? quint8(pkNone) : quint8(index);
}

QStringList TMsPrivateKeyContainer::SourceKindNames() {
  return {u"Generate New"_s, u"File"_s, u"Executable File"_s, u"Assembly"_s};
}

void TMsPrivateKeyContainer::SetDecryptionPassword(const QString& value) {
  // The same text again is no change, so no ALTER is written for it. Both passwords report the
  // detail mdMsPrivateKey, as one WITH PRIVATE KEY clause carries them together.
  if (FDecryptionPassword == value) return;
  FDecryptionPassword = value;
  PropertyChanged(mdMsPrivateKey);
}

void TMsPrivateKeyContainer::SetEncryptionPassword(const QString& value) {
  if (FEncryptionPassword == value) return;
  FEncryptionPassword = value;
  PropertyChanged(mdMsPrivateKey);
}

TMetaPassword* TMsPrivateKeyContainer::GetPassword() {
  auto* properties = dynamic_cast<TMsPrivateKeyProperties*>(GetProperties());
  return properties ? properties->GetPassword() : nullptr;
}

void TMsPrivateKeyContainer::SetPassword(const QString& value) {
  if (TMetaPassword* password = GetPassword()) password->SetPassword(value);
}

QString TMsPrivateKeyContainer::PlainPassword() {
  QString text;
  PlainText(GetPassword(), text);
  return text;
}

QString TMsPrivateKeyContainer::PasswordLiteral(const QString& password) {
  // The object passed along decides what is written: the real password while it is being saved,
  // the mask in any other text.
  return MsPasswordLiteral(this, password);
}

// Must name every secret that a script of this object can hold: what is missing here is not masked
// when the script is sent.
QStringList TMsPrivateKeyContainer::Secrets() {
  return {PlainPassword(), FDecryptionPassword, FEncryptionPassword};
}

void TMsPrivateKeyContainer::ClearSecrets() {
  FDecryptionPassword.clear();
  FEncryptionPassword.clear();
  if (TMetaPassword* password = GetPassword()) password->SetPassword(QString());
}

// Gives the inside of WITH PRIVATE KEY (...). With just one password there is no comma; with both,
// DECRYPTION comes first and a comma separates them; with none the text is empty. TMsCertificate
// puts its FILE part in front.
QString TMsPrivateKeyContainer::GetPrivateKeyClause() {
  QString text;
  if (!FDecryptionPassword.isEmpty())
    text += u"\r\n    DECRYPTION BY PASSWORD = "_s + PasswordLiteral(FDecryptionPassword);
  if (!FEncryptionPassword.isEmpty()) {
    if (!text.isEmpty()) text += u","_s;
    text += u"\r\n    ENCRYPTION BY PASSWORD = "_s + PasswordLiteral(FEncryptionPassword);
  }
  return text;
}

void TMsPrivateKeyContainer::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  const QString code = MsRowString(query, u"pvt_key_encryption_type"_s);
  const int index = IndexOfCode(PrivateKeyCodes(), code);
  if (index < 0) UnknownCode(this, u"private key encryption"_s, code);
  FPrivateKeyEncryption = quint8(index);
  // The server never gives passwords back, and ones typed before a reload belong to a change that
  // is no longer pending.
  FDecryptionPassword.clear();
  FEncryptionPassword.clear();
}

void TMsPrivateKeyContainer::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  // Handles just the removal of the private key; a change with another detail gives an empty text,
  // unless a derived class has dealt with it before calling this.
  if (item->Detail != mdMsPrivateKeyRemoved) return;
  QString keyword;
  GetTypeKeyword(0, keyword);
  MsAppendStatement(text, u"ALTER %1 %2\r\n  REMOVE PRIVATE KEY"_s.arg(keyword, MsQuoteName(GetName())));
}

void TMsPrivateKeyContainer::ApplyChanges() {
  // The order counts: the script is written while the passwords are still there, Secrets() is read
  // before they are cleared, and the clearing waits until the server has taken the script. If
  // sending raises, the passwords stay for another try.
  QString script;
  GetApplyScript(script);
  ApplyWithSecrets(this, script, Secrets());
  ClearSecrets();
}

void TMsPrivateKeyContainer::LoadObjectGrants(TMetaObjectList* list) {
  // A new key has no grants on the server yet, so the list is left as it came.
  if (TMetaDatabase* database = GetDatabase(); database && !IsNew()) database->FetchObjectGrants(this, list);
}

void TMsPrivateKeyContainer::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = MsPrivileges(
      {cMsPrivAlter, cMsPrivReferences, cMsPrivViewDefinition, cMsPrivControl, cMsPrivTakeOwnership});
}

void TMsPrivateKeyContainer::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMsPrivateKeyContainer*>(source);
  if (!other || other == this) return;
  FPrivateKeyEncryption = other->FPrivateKeyEncryption;
  // The typed passwords are copied too, each object with its own text: clearing the secrets of one
  // after its save leaves the other's.
  FDecryptionPassword = other->FDecryptionPassword;
  FEncryptionPassword = other->FEncryptionPassword;
  FSourceKind = other->FSourceKind;
  FSource = other->FSource;
}

// The Secure methods pass the password dialog's calls on to the password property. Without that
// property the texts come back empty, setting does nothing and the password cannot be edited.
void TMsPrivateKeyContainer::SecureGetPassword(QString& text) {
  text.clear();
  if (TMetaPassword* password = GetPassword()) password->SecureGetPassword(text);
}
void TMsPrivateKeyContainer::SecureSetPassword(const QString& text) {
  if (TMetaPassword* password = GetPassword()) password->SecureSetPassword(text);
}
void TMsPrivateKeyContainer::SecureGetSecondText(QString& text) {
  text.clear();
  if (TMetaPassword* password = GetPassword()) password->SecureGetSecondText(text);
}
void TMsPrivateKeyContainer::SecureSetSecondText(const QString& text) {
  if (TMetaPassword* password = GetPassword()) password->SecureSetSecondText(text);
}
bool TMsPrivateKeyContainer::SecureIsEditable() {
  TMetaPassword* password = GetPassword();
  return password && password->SecureIsEditable();
}
bool TMsPrivateKeyContainer::SecureAllowsEmptyPassword() {
  TMetaPassword* password = GetPassword();
  // Without a password property there is nothing to insist on, so an empty password is accepted.
  return !password || password->SecureAllowsEmptyPassword();
}
void TMsPrivateKeyContainer::SecureGetCaption(QString& text) {
  text.clear();
  if (TMetaPassword* password = GetPassword()) password->SecureGetCaption(text);
}
void TMsPrivateKeyContainer::SecureGetConfirmCaption(QString& text) {
  text.clear();
  if (TMetaPassword* password = GetPassword()) password->SecureGetConfirmCaption(text);
}

// ---------------------------------------------------------------------------------------------------
// TMsCertificate

QString TMsCertificate::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langCertificate"_s, u"Certificate"_s);
}

int TMsCertificate::TClassMethods::GetClassImageIndex(int kind) const {
  if (kind == 0) return 152;
  // The kinds 1 to 3 lie side by side in the image list: kind 2 gives 273. Kinds not known here
  // get the general image 149.
  if (kind >= 1 && kind <= 3) return 271 + kind;
  return 149;
}

TVGObjectClass TMsCertificate::TClassMethods::GetOwnerClass() const {
  return TMsCertificates::ClassRef();
}

QString TMsCertificates::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langCertificates"_s, u"Certificates"_s);
}

TMsCertificate::TMsCertificate(TVGObject* parent) : TMsPrivateKeyContainer(parent) {}

void TMsCertificate::SetPrivateKeyFile(const QString& value) {
  // The file shares the detail mdMsPrivateKey with the two passwords, because the same ALTER
  // statement writes all three.
  if (FPrivateKeyFile == value) return;
  FPrivateKeyFile = value;
  PropertyChanged(mdMsPrivateKey);
}

void TMsCertificate::SetActiveForBeginDialog(bool value) {
  if (FActiveForBeginDialog == value) return;
  FActiveForBeginDialog = value;
  PropertyChanged(mdMsActiveForBeginDialog);
}

QString TMsCertificate::GetValidityText() const {
  const QLocale locale;
  // Shown in the user's date format, so it is for display only; statements use DateLiteral. A date
  // that is not set leaves its side empty.
  return u"%1 - %2"_s.arg(locale.toString(FStartDate, QLocale::ShortFormat),
                          locale.toString(FExpiryDate, QLocale::ShortFormat));
}

QString TMsCertificate::GetPrivateKeyClause() {
  QString text;
  if (!FPrivateKeyFile.isEmpty()) text = u"\r\n    FILE = "_s + MsQuoteString(FPrivateKeyFile);
  // The comma is needed only between a file and a following password part; either one may be
  // missing.
  const QString inherited = TMsPrivateKeyContainer::GetPrivateKeyClause();
  if (!text.isEmpty() && !inherited.isEmpty()) text += u","_s;
  return text + inherited;
}

void TMsCertificate::LoadFromQuery(TEngQuery* query, int flags) {
  TMsPrivateKeyContainer::LoadFromQuery(query, flags);
  // The path is input for a statement and not something the catalog returns, so it is cleared on
  // every load, also when the row carries no details.
  FPrivateKeyFile.clear();
  if (!(flags & rfRows)) return;
  FSubject = MsRowString(query, u"subject"_s);
  FStartDate = DateOfRow(query, u"start_date"_s);
  FExpiryDate = DateOfRow(query, u"expiry_date"_s);
  FActiveForBeginDialog = MsRowBool(query, u"is_active_for_begin_dialog"_s);
  FIssuer = MsRowString(query, u"issuer_name"_s);
}

// The source decides the form. A file, an executable file or an assembly brings its own subject
// and dates; only a generated certificate writes SUBJECT, START_DATE and EXPIRY_DATE.
void TMsCertificate::GetDefinition(QString& text) {
  text.clear();
  QString source;
  switch (GetSourceKind()) {
    case skFile:
      source = u"\r\n  FROM FILE = "_s + MsQuoteString(GetSource());
      break;
    case skExecutableFile:
      source = u"\r\n  FROM EXECUTABLE FILE = "_s + MsQuoteString(GetSource());
      break;
    case skAssembly:
      source = u"\r\n  FROM ASSEMBLY "_s + MsQuoteName(GetSource());
      break;
    default: {
      // Without a password clause the server protects the new private key with the database master
      // key.
      if (GetPrivateKeyEncryption() == pkPassword)
        source = u"\r\n  ENCRYPTION BY PASSWORD = "_s + PasswordLiteral(PlainPassword());
      source += u"\r\n  WITH SUBJECT = "_s + MsQuoteString(FSubject);
      QStringList dates;
      // A date that was not given is left to the server. With an expiry date alone, the list is
      // just that one item after the subject, so the comma logic has no gap to handle.
      if (FStartDate.isValid()) dates << u"START_DATE = "_s + DateLiteral(FStartDate);
      if (FExpiryDate.isValid()) dates << u"EXPIRY_DATE = "_s + DateLiteral(FExpiryDate);
      if (!dates.isEmpty()) source += u",\r\n    "_s + dates.join(u",\r\n    "_s);
      break;
    }
  }
  // A separate private key file goes only with a certificate read from a file; an assembly or a
  // generated certificate has no place for one.
  if ((GetSourceKind() == skFile || GetSourceKind() == skExecutableFile) && !FPrivateKeyFile.isEmpty())
    source += u"\r\n  WITH PRIVATE KEY (%1)"_s.arg(GetPrivateKeyClause());
  // ON is the server's default, so the clause is written only to switch it off.
  const QString dialog = FActiveForBeginDialog ? QString() : u"\r\n  ACTIVE FOR BEGIN_DIALOG = OFF"_s;
  // The three texts are filled in by one call, so a percent sign in a subject or path is not taken
  // for another marker.
  MsAppendStatement(text, u"CREATE CERTIFICATE %1%2%3"_s.arg(MsQuoteName(GetName()), source, dialog));
}

void TMsCertificate::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  const QString name = MsQuoteName(GetName());
  // Each detail has a statement of its own: the private key with its file and passwords, the
  // dialog flag with ON or OFF. Anything else, such as removing the private key, goes to the
  // container's version.
  if (item->Detail == mdMsPrivateKey) {
    MsAppendStatement(text,
                      u"ALTER CERTIFICATE %1\r\n  WITH PRIVATE KEY (%2)"_s.arg(name, GetPrivateKeyClause()));
  } else if (item->Detail == mdMsActiveForBeginDialog) {
    MsAppendStatement(text, u"ALTER CERTIFICATE %1\r\n  WITH ACTIVE FOR BEGIN_DIALOG = %2"_s.arg(
                                name, FActiveForBeginDialog ? u"ON"_s : u"OFF"_s));
  } else {
    TMsPrivateKeyContainer::GetAlterPropertyScript(item, text);
  }
}

void TMsCertificate::GetTypeKeyword(int purpose, QString& text) {
  text = u"CERTIFICATE"_s;
  // The bare word serves the statements above; a grant gets the class separator behind it,
  // depending on purpose.
  MsAppendGrantClassSeparator(text, purpose);
}

void TMsCertificate::Assign(TObject* source) {
  TMsPrivateKeyContainer::Assign(source);
  auto* other = dynamic_cast<TMsCertificate*>(source);
  if (!other || other == this) return;
  FStartDate = other->FStartDate;
  FExpiryDate = other->FExpiryDate;
  FSubject = other->FSubject;
  FPrivateKeyFile = other->FPrivateKeyFile;
  FActiveForBeginDialog = other->FActiveForBeginDialog;
  FIssuer = other->FIssuer;
}

// ---------------------------------------------------------------------------------------------------
// TMsAsymmetricKey

namespace {

const QStringList& AsymmetricCodes() {
  // The position is the value kept in FAlgorithm, so the order must match AlgorithmNames and the
  // list in GetAlgorithmSQLName: "2R" is at 1, shown as "RSA 1024" and written as RSA_1024.
  static const QStringList codes{u"1R"_s, u"2R"_s, u"3R"_s};
  return codes;
}

}  // namespace

QString TMsAsymmetricKey::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langAsymmKey"_s, u"Asymmetric Key"_s);
}

TVGObjectClass TMsAsymmetricKey::TClassMethods::GetOwnerClass() const {
  return TMsAsymmetricKeys::ClassRef();
}

QString TMsAsymmetricKeys::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langAsymmKeys"_s, u"Asymmetric Keys"_s);
}

TMsAsymmetricKey::TMsAsymmetricKey(TVGObject* parent) : TMsPrivateKeyContainer(parent) {}

QStringList TMsAsymmetricKey::AlgorithmNames() {
  return {u"RSA 512"_s, u"RSA 1024"_s, u"RSA 2048"_s};
}

QString TMsAsymmetricKey::GetAlgorithmText() const {
  // The display form has a blank and the SQL form an underscore; the two are not interchangeable
  // in a statement. A value outside the list gives an empty text in both.
  return AlgorithmNames().value(FAlgorithm);
}

QString TMsAsymmetricKey::GetAlgorithmSQLName() const {
  return QStringList{u"RSA_512"_s, u"RSA_1024"_s, u"RSA_2048"_s}.value(FAlgorithm);
}

quint8 TMsAsymmetricKey::AlgorithmOfCode(const QString& code) {
  const int index = IndexOfCode(AsymmetricCodes(), code);
  // An unknown code becomes RSA 512 here, while LoadFromQuery raises for it.
  return index < 0 ? quint8(kaRsa512) : quint8(index);
}

void TMsAsymmetricKey::LoadFromQuery(TEngQuery* query, int flags) {
  TMsPrivateKeyContainer::LoadFromQuery(query, flags);
  // Without rfRows the row does not bring the key's details, so algorithm and length keep their
  // values.
  if (!(flags & rfRows)) return;
  const QString code = MsRowString(query, u"algorithm"_s);
  const int index = IndexOfCode(AsymmetricCodes(), code);
  if (index < 0) UnknownCode(this, u"algorithm"_s, code);
  FAlgorithm = quint8(index);
  FKeyLength = MsRowInt(query, u"key_length"_s, 0);
}

void TMsAsymmetricKey::GetDefinition(QString& text) {
  text.clear();
  QString source;
  switch (GetSourceKind()) {
    case skFile:
      source = u"FROM FILE = "_s + MsQuoteString(GetSource());
      break;
    case skExecutableFile:
      source = u"FROM EXECUTABLE FILE = "_s + MsQuoteString(GetSource());
      break;
    case skAssembly:
      source = u"FROM ASSEMBLY "_s + MsQuoteName(GetSource());
      break;
    // A generated key is described by its algorithm alone; in the other cases the key comes from
    // the source, and no algorithm is written.
    default:
      source = u"WITH ALGORITHM = "_s + GetAlgorithmSQLName();
      break;
  }
  // Follows the source whatever its kind, in contrast to a certificate, where only the generated
  // form has this clause.
  const QString password = GetPrivateKeyEncryption() == pkPassword
                               ? u"\r\n  ENCRYPTION BY PASSWORD = "_s + PasswordLiteral(PlainPassword())
                               : QString();
  MsAppendStatement(text,
                    u"CREATE ASYMMETRIC KEY %1\r\n  %2%3"_s.arg(MsQuoteName(GetName()), source, password));
}

void TMsAsymmetricKey::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  // One statement holds the whole private-key change; the clause is empty of whatever password was
  // not typed.
  if (item->Detail == mdMsPrivateKey) {
    MsAppendStatement(text, u"ALTER ASYMMETRIC KEY %1\r\n  WITH PRIVATE KEY (%2)"_s.arg(
                                MsQuoteName(GetName()), GetPrivateKeyClause()));
    // Both passwords are in this one statement: the other changes of them are covered.
    if (TModifyList* changes = GetModifyList()) changes->MarkDetailHandled(mdMsPrivateKey);
    return;
  }
  TMsPrivateKeyContainer::GetAlterPropertyScript(item, text);
}

void TMsAsymmetricKey::GetTypeKeyword(int purpose, QString& text) {
  text = u"ASYMMETRIC KEY"_s;
  MsAppendGrantClassSeparator(text, purpose);
}

void TMsAsymmetricKey::Assign(TObject* source) {
  TMsPrivateKeyContainer::Assign(source);
  auto* other = dynamic_cast<TMsAsymmetricKey*>(source);
  if (!other || other == this) return;
  FAlgorithm = other->FAlgorithm;
  FKeyLength = other->FKeyLength;
}

// ---------------------------------------------------------------------------------------------------
// TMsSymmetricKey

namespace {

// One algorithm under its three names: what the user sees, what a statement needs and what the
// catalog returns.
struct TSymmetricAlgorithm {
  const char* Display;
  const char* Sql;
  const char* Code;
};

// FAlgorithm is a position in this table, so its order is bound to the enumerators that begin with
// kaRC2. The code "A3" is found at 7, which shows "AES 256" and writes AES_256. Inserting a row in
// the middle would shift the meaning of the values behind it.
constexpr TSymmetricAlgorithm kSymmetricAlgorithms[] = {
    {"RC2", "RC2", "R2"},         {"RC4", "RC4", "R4"},
    {"DES", "DES", "D"},          {"Triple DES", "TRIPLE_DES", "D3"},
    {"DESX", "DESX", "DX"},       {"AES 128", "AES_128", "A1"},
    {"AES 192", "AES_192", "A2"}, {"AES 256", "AES_256", "A3"},
};

int SymmetricAlgorithmOfCode(const QString& code) {
  // The trimming matters because the codes differ in length: "D" for DES may arrive as "D " and
  // must not be missed.
  const QString wanted = code.trimmed().toUpper();
  for (int i = 0; i < int(std::size(kSymmetricAlgorithms)); ++i)
    if (wanted == QLatin1String(kSymmetricAlgorithms[i].Code)) return i;
  return -1;
}

}  // namespace

QString TMsSymmetricKey::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langSymmKey"_s, u"Symmetric Key"_s);
}

TVGObjectClass TMsSymmetricKey::TClassMethods::GetOwnerClass() const {
  return TMsSymmetricKeys::ClassRef();
}

void TMsSymmetricKey::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaObject::TClassMethods::GetChildClasses(classes, serverVersion);
  // The encryptions belong to the key's definition, so they are a child class of it: CREATE
  // SYMMETRIC KEY cannot be written without them.
  classes.Add(TMsEncryption::ClassRef());
}

QString TMsSymmetricKeys::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langSymmKeys"_s, u"Symmetric Keys"_s);
}

TMsSymmetricKey::TMsSymmetricKey(TVGObject* parent) : TMetaObject(parent) {
  // Called with the class name: in a constructor the version of this class runs in any case, even
  // when a derived class overrides it.
  TMsSymmetricKey::CreateChildLists();
}

TMsSymmetricKey::~TMsSymmetricKey() {
  // Gives the encryption list up while the key they belong to still exists, as the counterpart of
  // CreateChildLists.
  SetupChildList(false, FEncryptions, -1, false, {}, {});
}

QStringList TMsSymmetricKey::AlgorithmNames() {
  QStringList names;
  for (const auto& algorithm : kSymmetricAlgorithms) names << QLatin1String(algorithm.Display);
  return names;
}

QString TMsSymmetricKey::GetAlgorithmText() const {
  // The table is indexed directly, so FAlgorithm must be one of its positions, 0 to 7. The loader
  // and SetAlgorithmText store nothing else.
  return QLatin1String(kSymmetricAlgorithms[FAlgorithm].Display);
}

void TMsSymmetricKey::SetAlgorithmText(const QString& name) {
  // The fallback is set before the search: a name that is not in the table ends as RC2 and raises
  // nothing. Upper and lower case do not matter, so "triple des" selects position 3.
  FAlgorithm = kaRC2;
  for (int i = 0; i < int(std::size(kSymmetricAlgorithms)); ++i)
    if (name.compare(QLatin1String(kSymmetricAlgorithms[i].Display), Qt::CaseInsensitive) == 0)
      FAlgorithm = quint8(i);
}

QString TMsSymmetricKey::GetAlgorithmSQLName() const {
  return QLatin1String(kSymmetricAlgorithms[FAlgorithm].Sql);
}

quint8 TMsSymmetricKey::AlgorithmOfCode(const QString& code) {
  const int index = SymmetricAlgorithmOfCode(code);
  // Falls back to RC2 for an unknown code, in contrast to LoadFromQuery, which raises.
  return index < 0 ? quint8(kaRC2) : quint8(index);
}

void TMsSymmetricKey::SetMasterKey(bool value) {
  FMasterKey = value;
  // The flag and the fixed name belong together, because LoadFromQuery recognises a master key by
  // its name. Setting the flag to false leaves the name alone.
  if (value) SetObjectName(MasterKeyName);
}

TMsEncryptions* TMsSymmetricKey::GetEncryptions() const {
  return dynamic_cast<TMsEncryptions*>(FEncryptions.get());
}

TMetaPassword* TMsSymmetricKey::GetPassword() {
  auto* properties = dynamic_cast<TMsSymmetricKeyProperties*>(GetProperties());
  return properties ? properties->GetPassword() : nullptr;
}

void TMsSymmetricKey::SetPassword(const QString& value) {
  TMetaPassword* password = GetPassword();
  if (!password) return;
  QString plain;
  password->GetPlainText(plain);
  // An unchanged password records no change; otherwise the detail mdMsPrivateKey makes
  // GetAlterPropertyScript regenerate the master key.
  if (plain == value) return;
  PropertyChanged(mdMsPrivateKey);
  password->SetPassword(value);
}

void TMsSymmetricKey::CreateChildLists() {
  TMetaObject::CreateChildLists();
  SetupChildList(true, FEncryptions, -1, false, TMsEncryptions::ClassRef(), TMsEncryption::ClassRef());
}

void TMsSymmetricKey::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // Decided from the name before the rfRows test, so the flag is right also when the row carries
  // no details.
  FMasterKey = GetName() == MasterKeyName;
  if (!(flags & rfRows)) return;
  const QString code = MsRowString(query, u"key_algorithm"_s);
  const int index = SymmetricAlgorithmOfCode(code);
  if (index < 0) UnknownCode(this, u"algorithm"_s, code);
  FAlgorithm = quint8(index);
  FKeyLength = MsRowInt(query, u"key_length"_s, 0);
}

void TMsSymmetricKey::GetDefinition(QString& text) {
  text.clear();
  // The master key has its own short statement: it has a fixed name, takes no algorithm and is
  // protected by the password alone.
  if (FMasterKey) {
    QString plain;
    PlainText(GetPassword(), plain);
    MsAppendStatement(text,
                      u"CREATE MASTER KEY\r\n  ENCRYPTION BY PASSWORD = "_s + MsPasswordLiteral(this, plain));
    return;
  }
  QStringList with;
  // The key source regenerates the key's material wherever it is used: a secret like a password.
  if (!FKeySource.isEmpty()) with << u"KEY_SOURCE = "_s + MsPasswordLiteral(this, FKeySource);
  if (!FIdentityValue.isEmpty()) with << u"IDENTITY_VALUE = "_s + MsQuoteString(FIdentityValue);
  // Always written, so the list after WITH is never empty; key source and identity value come
  // before it when they are set.
  with << u"ALGORITHM = "_s + GetAlgorithmSQLName();
  // Each encryption in the list supplies one item, for example a certificate and a password
  // separated by a comma. This is why a new encryption writes no statement of its own while its
  // key is new.
  QStringList by;
  if (TMetaObjectList* list = FEncryptions.get())
    for (int i = 0; i < list->GetCount(); ++i)
      if (auto* encryption = dynamic_cast<TMsEncryption*>(list->GetItem(i)))
        by << encryption->GetEncryptingClause();
  MsAppendStatement(text, u"CREATE SYMMETRIC KEY %1\r\n  WITH %2\r\n  ENCRYPTION BY %3"_s.arg(
                              MsQuoteName(GetName()), with.join(u",\r\n"_s), by.join(u",\r\n    "_s)));
}

void TMsSymmetricKey::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  // Only a new password of the master key leads to a statement here; encryptions of other keys are
  // altered by TMsEncryption itself.
  if (item->Detail != mdMsPrivateKey || !FMasterKey) return;
  QString plain;
  PlainText(GetPassword(), plain);
  MsAppendStatement(
      text,
      u"ALTER MASTER KEY\r\n  REGENERATE WITH ENCRYPTION BY PASSWORD = "_s + MsPasswordLiteral(this, plain),
      true);
}

void TMsSymmetricKey::GetDropScript(QString& text, bool) {
  text.clear();
  if (FMasterKey) {
    MsAppendStatement(text, u"DROP MASTER KEY"_s);
    return;
  }
  // After a rename that has not been saved, the server still knows the key by its old name, so
  // that one is dropped. The current name serves when there is no original.
  QString name;
  GetOriginalName(name);
  MsAppendStatement(text, u"DROP SYMMETRIC KEY "_s + MsQuoteName(name.isEmpty() ? GetName() : name));
}

void TMsSymmetricKey::GetTypeKeyword(int purpose, QString& text) {
  text = u"SYMMETRIC KEY"_s;
  MsAppendGrantClassSeparator(text, purpose);
}

void TMsSymmetricKey::ApplyChanges() {
  QString script;
  GetApplyScript(script);
  QString plain;
  PlainText(GetPassword(), plain);
  // The CREATE statement of a new key also contains the key source and the passwords of its
  // encryptions, so all of these must be listed for masking, not just the key's own password.
  QStringList secrets{plain, FKeySource};
  if (TMetaObjectList* list = FEncryptions.get())
    for (int i = 0; i < list->GetCount(); ++i)
      if (auto* encryption = dynamic_cast<TMsEncryption*>(list->GetItem(i));
          encryption && encryption->GetPassword()) {
        QString secret;
        encryption->GetPassword()->GetPlainText(secret);
        secrets << secret;
      }
  ApplyWithSecrets(this, script, secrets);
  // Reached only when the script went through; an error leaves the password in place.
  if (TMetaPassword* password = GetPassword()) password->SetPassword(QString());
}

void TMsSymmetricKey::LoadObjectGrants(TMetaObjectList* list) {
  // A key that is still new has nothing granted on the server, so no query is made.
  if (TMetaDatabase* database = GetDatabase(); database && !IsNew()) database->FetchObjectGrants(this, list);
}

void TMsSymmetricKey::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = MsPrivileges(
      {cMsPrivAlter, cMsPrivReferences, cMsPrivViewDefinition, cMsPrivControl, cMsPrivTakeOwnership});
}

bool TMsSymmetricKey::IsDefinitionComplete() {
  // CREATE SYMMETRIC KEY needs at least one item after ENCRYPTION BY; without an encryption that
  // clause would end in nothing.
  return FEncryptions && FEncryptions->GetCount() > 0;
}

void TMsSymmetricKey::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMsSymmetricKey*>(source);
  if (!other || other == this) return;
  FIdentityValue = other->FIdentityValue;
  FAlgorithm = other->FAlgorithm;
  FKeyLength = other->FKeyLength;
  FMasterKey = other->FMasterKey;
  FKeySource = other->FKeySource;
  // The encryptions are copied into this key's own list, and only when both keys have one.
  if (FEncryptions && other->FEncryptions) FEncryptions->Assign(other->FEncryptions.get());
}

// Returns the statement that opens this key, to be put before a change of its encryptions, which
// the server allows only on an open key. The encryption in except is the one being added or
// dropped and cannot serve to open it. When a password is needed, the result is a comment block
// with a hint and the mask in place of the password.
QString TMsSymmetricKey::GetOpeningPart(TMsEncryption* except) {
  // The master key is opened by its password alone, so no encryption is looked up for it.
  if (FMasterKey)
    return u"OPEN MASTER KEY DECRYPTION BY PASSWORD = "_s + MsQuoteString(kMask) + sMsStatementTerminator;
  // Takes the first encryption that the server already has: a new one is not stored there yet and
  // could not decrypt anything.
  TMsEncryption* opener = nullptr;
  if (TMetaObjectList* list = FEncryptions.get())
    for (int i = 0; i < list->GetCount() && !opener; ++i)
      if (auto* encryption = dynamic_cast<TMsEncryption*>(list->GetItem(i));
          encryption && encryption != except && !encryption->IsNew())
        opener = encryption;
  // Dropping the last encryption would leave the key impossible to open, so this stops the script
  // and tells the user which step comes first.
  if (!opener)
    throw EDatabaseError(
        u"Symmetric key %1 has no other encryption to open it with: add the new encryption first, then drop "
        u"this one"_s.arg(GetName()));
  const QString keyType = Lowered(ClassMethods()->GetTypeName());
  QString message;
  QString decryption;
  // The opener's name is the name of the certificate or key behind it, which LoadFromQuery gave
  // it. That object is needed to know how its private key is protected, so a missing one raises
  // rather than yielding a statement that is half right.
  const auto requireObject = [&](TVGObjectClass cls) {
    TMetaObject* object = FindInDatabase(this, cls, opener->GetName());
    if (!object)
      throw EDatabaseError(u"Symmetric key %1 is encrypted by %2 %3, which the database does not list"_s.arg(
          GetName(), Lowered(TMsEncryption::KindNames().value(opener->GetKind())), opener->GetName()));
    return object;
  };
  // Plain replacing by marker is used because a translation may hold any of the four markers, in
  // any order. QString::arg would fill the lowest one first and so put the type into the wrong
  // place when %1 is present.
  const auto encryptedBy = [&](const QString& typeName, const QString& name) {
    return LocalizeText(u"langSymKeyIsEncr"_s,
                        u"The symmetric key that is being changed is encrypted by %3 \"%4\"."_s)
        .replace(u"%3"_s, typeName)
        .replace(u"%4"_s, name)
        .replace(u"%1"_s, keyType)
        .replace(u"%2"_s, GetName());
  };
  switch (opener->GetKind()) {
    case TMsEncryption::ekCertificate: {
      auto* certificate = dynamic_cast<TMsCertificate*>(requireObject(TMsCertificate::ClassRef()));
      // When a password protects the certificate's private key, the statement needs it and the
      // user is asked to fill it in. Otherwise the certificate's name is enough.
      if (certificate && certificate->GetPrivateKeyEncryption() == TMsPrivateKeyContainer::pkPassword) {
        message = encryptedBy(u"certificate"_s, certificate->GetName()) + u' ' +
                  LocalizeText(u"langEnterCertPrivKey"_s,
                               u"Enter the certificate`s private key password for open this key."_s);
        decryption = u"CERTIFICATE %1\r\n    WITH PASSWORD = %2"_s.arg(MsQuoteName(certificate->GetName()),
                                                                       MsQuoteString(kMask));
      } else {
        decryption = u"CERTIFICATE "_s + MsQuoteName(opener->GetName());
      }
      break;
    }
    // The password of a stored encryption cannot be read back, so this kind always asks for it.
    case TMsEncryption::ekPassword:
      message = LocalizeText(u"langEnterPwdForOpenSymKey2"_s,
                             u"The symmetric key that is being changed is encrypted by password. Enter this "
                             u"password for open key."_s);
      decryption = u"PASSWORD = "_s + MsQuoteString(kMask);
      break;
    case TMsEncryption::ekAsymmetricKey: {
      auto* key = dynamic_cast<TMsAsymmetricKey*>(requireObject(TMsAsymmetricKey::ClassRef()));
      // The same choice as for a certificate: the password part and the hint appear only when the
      // asymmetric key is protected by a password.
      if (key && key->GetPrivateKeyEncryption() == TMsPrivateKeyContainer::pkPassword) {
        message = encryptedBy(u"asymmetric key"_s, key->GetName()) + u' ' +
                  LocalizeText(u"langEnterPwdForOpenSymKey"_s, u"Enter the %3 password for open this key."_s)
                      .replace(u"%3"_s, u"asymmetric key"_s);
        decryption = u"ASYMMETRIC KEY %1\r\n    WITH PASSWORD = %2"_s.arg(MsQuoteName(key->GetName()),
                                                                          MsQuoteString(kMask));
      } else {
        decryption = u"ASYMMETRIC KEY "_s + MsQuoteName(opener->GetName());
      }
      break;
    }
    default: {
      // Another symmetric key, the master key or the service master key: the key named so.
      TMetaObject* key = requireObject(TMsSymmetricKey::ClassRef());
      decryption = u"SYMMETRIC KEY "_s + MsQuoteName(key->GetName());
      break;
    }
  }
  const QString open =
      u"OPEN SYMMETRIC KEY %1\r\n  DECRYPTION BY %2"_s.arg(MsQuoteName(GetName()), decryption) +
      sMsStatementTerminator;
  // An empty message means that nothing has to be typed and the statement can run as it is. With a
  // message, the statement stands inside the comment: it does not run until the user has put the
  // password in place of the mask and taken it out of the comment.
  if (message.isEmpty()) return open;
  return u"/* %1\r\n%2\r\n*/"_s.arg(message, open);
}

void TMsSymmetricKey::SecureGetPassword(QString& text) {
  text.clear();
  if (TMetaPassword* password = GetPassword()) password->SecureGetPassword(text);
}
void TMsSymmetricKey::SecureSetPassword(const QString& text) {
  // Goes through the key's own SetPassword, not straight to the property, so that the change is
  // recorded and leads to an ALTER statement.
  SetPassword(text);
}
void TMsSymmetricKey::SecureGetSecondText(QString& text) {
  text.clear();
  if (TMetaPassword* password = GetPassword()) password->SecureGetSecondText(text);
}
void TMsSymmetricKey::SecureSetSecondText(const QString& text) {
  if (TMetaPassword* password = GetPassword()) password->SecureSetSecondText(text);
}
bool TMsSymmetricKey::SecureIsEditable() {
  TMetaPassword* password = GetPassword();
  return password && password->SecureIsEditable();
}
bool TMsSymmetricKey::SecureAllowsEmptyPassword() {
  // As with the private-key container, a key without a password property accepts an empty
  // password.
  TMetaPassword* password = GetPassword();
  return !password || password->SecureAllowsEmptyPassword();
}
void TMsSymmetricKey::SecureGetCaption(QString& text) {
  text.clear();
  if (TMetaPassword* password = GetPassword()) password->SecureGetCaption(text);
}
void TMsSymmetricKey::SecureGetConfirmCaption(QString& text) {
  text.clear();
  if (TMetaPassword* password = GetPassword()) password->SecureGetConfirmCaption(text);
}

// ---------------------------------------------------------------------------------------------------
// TMsEncryption

namespace {

const QStringList& EncryptionCodes() {
  // The position is the kind: "ESKP" is at 1, which KindNames calls "Password". There are five
  // codes for six names; the last kind, the service master key, has no code, so CodeOfKind gives
  // an empty text for it and no loaded row becomes one.
  static const QStringList codes{u"EPUC"_s, u"ESKP"_s, u"ESKS"_s, u"EPUA"_s, u"ESKM"_s};
  return codes;
}

}  // namespace

QString TMsEncryption::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langEncryption"_s, u"Encryption"_s);
}

int TMsEncryption::TClassMethods::GetClassImageIndex(int kind) const {
  if (kind == 0) return 156;
  // Kinds 1 to 3 follow each other in the image list: kind 1 gives 278 and kind 3 gives 280;
  // unknown kinds get 149.
  if (kind >= 1 && kind <= 3) return 277 + kind;
  return 149;
}

TVGObjectClass TMsEncryption::TClassMethods::GetOwnerClass() const {
  return TMsEncryptions::ClassRef();
}

QString TMsEncryptions::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langEncryptions"_s, u"Encryptions"_s);
}

TMsEncryption::TMsEncryption(TVGObject* parent) : TMetaObject(parent) {}

QStringList TMsEncryption::KindNames() {
  return {u"Certificate"_s,    u"Password"_s,   u"Symmetric Key"_s,
          u"Asymmetric Key"_s, u"Master Key"_s, u"Service Master Key"_s};
}

QString TMsEncryption::CodeOfKind(quint8 kind) {
  return EncryptionCodes().value(kind);
}

bool TMsEncryption::KindOfCode(const QString& code, quint8& kind) {
  const int index = IndexOfCode(EncryptionCodes(), code);
  // On an unknown code kind is left untouched, so the caller has to look at the result first.
  if (index < 0) return false;
  kind = quint8(index);
  return true;
}

TMsSymmetricKey* TMsEncryption::GetKey() {
  // Null when the encryption does not hang under a symmetric key; the two script methods then
  // return an empty text.
  return dynamic_cast<TMsSymmetricKey*>(GetParentObject());
}

TMetaPassword* TMsEncryption::GetPassword() {
  auto* properties = dynamic_cast<TMsEncryptionProperties*>(GetProperties());
  return properties ? properties->GetPassword() : nullptr;
}

void TMsEncryption::SetPassword(const QString& value) {
  if (TMetaPassword* password = GetPassword()) password->SetPassword(value);
}

// Gives the item that stands after ENCRYPTION BY, used alike in the key's CREATE and in the
// encryption's own ADD and DROP. The kinds with an object behind them name it through GetName().
QString TMsEncryption::GetEncryptingClause() {
  switch (FKind) {
    case ekCertificate:
      return u"CERTIFICATE "_s + MsQuoteName(GetName());
    case ekPassword: {
      QString plain;
      PlainText(GetPassword(), plain);
      // The key's save carries the password; any other text shows the mask.
      TMetaObject* saving = GetKey() && GetKey()->IsSaving() ? static_cast<TMetaObject*>(GetKey()) : this;
      return u"PASSWORD = "_s + MsPasswordLiteral(saving, plain);
    }
    case ekSymmetricKey:
      return u"SYMMETRIC KEY "_s + MsQuoteName(GetName());
    case ekAsymmetricKey:
      return u"ASYMMETRIC KEY "_s + MsQuoteName(GetName());
    case ekServiceMasterKey:
      return u"SERVICE MASTER KEY"_s;
    // Of the kinds in KindNames only the master key gets here; it has no clause.
    default:
      return {};
  }
}

void TMsEncryption::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  const QString code = MsRowString(query, u"crypt_type"_s);
  quint8 kind = 0;
  // Raised before FKind is set, so an unknown code leaves the kind as it was.
  if (!KindOfCode(code, kind)) {
    TMsSymmetricKey* key = GetKey();
    throw EDatabaseError(
        u"An encryption of symmetric key %1 has the type \"%2\", which this program does not know"_s.arg(
            key ? key->GetName() : QString(), code));
  }
  FKind = kind;
  QString name;
  // The encryption takes the name of the certificate or key it refers to, from the column that
  // fits its kind; GetOpeningPart finds the object by this name. A password or a master key has no
  // such object and gets the name of its kind: code "ESKP" leads to the name "Password".
  switch (FKind) {
    case ekCertificate:
      name = MsRowString(query, u"certificate"_s);
      break;
    case ekSymmetricKey:
      name = MsRowString(query, u"symmetric_key"_s);
      break;
    case ekAsymmetricKey:
      name = MsRowString(query, u"asymmetric_key"_s);
      break;
    default:
      name = KindNames().value(FKind);
      break;
  }
  SetObjectName(name);
}

void TMsEncryption::GetDefinition(QString& text) {
  text.clear();
  TMsSymmetricKey* key = GetKey();
  // A new key's encryptions are clauses of its CREATE statement.
  if (!key || key->IsNew()) return;
  // The opening part comes first, because the key must be open when the ALTER runs. It may raise
  // when no other stored encryption can open the key.
  text = key->GetOpeningPart(this);
  const QString add = u"ADD ENCRYPTION BY "_s + GetEncryptingClause();
  // The master key has no name in its statement; the added clause is the same for both forms.
  MsAppendStatement(text, key->IsMasterKey()
                              ? u"ALTER MASTER KEY\r\n  "_s + add
                              : u"ALTER SYMMETRIC KEY %1\r\n  %2"_s.arg(MsQuoteName(key->GetName()), add));
}

void TMsEncryption::GetDropScript(QString& text, bool) {
  text.clear();
  TMsSymmetricKey* key = GetKey();
  // A new key's encryptions are clauses of its CREATE statement.
  if (!key || key->IsNew()) return;
  // Passing this encryption excludes it as the opener, so the last stored one of a key cannot be
  // dropped through here.
  text = key->GetOpeningPart(this);
  // A dropped password is never known here: the mask stands where the user types it.
  const QString drop =
      FKind == ekPassword
          ? u"/* %1 */\r\nDROP ENCRYPTION BY PASSWORD = %2"_s.arg(
                LocalizeText(u"langEnterPwdToRemove"_s, u"Enter the password that you want to remove."_s),
                MsQuoteString(kMask))
          : u"DROP ENCRYPTION BY "_s + GetEncryptingClause();
  MsAppendStatement(text, key->IsMasterKey()
                              ? u"ALTER MASTER KEY\r\n  "_s + drop
                              : u"ALTER SYMMETRIC KEY %1\r\n  %2"_s.arg(MsQuoteName(key->GetName()), drop));
}

void TMsEncryption::ApplyChanges() {
  QString script;
  // Same order as for the keys: write the script, send it with the password listed for masking,
  // and clear the password only after success. One password is the only secret a script of an
  // encryption can hold.
  GetApplyScript(script);
  QString plain;
  PlainText(GetPassword(), plain);
  ApplyWithSecrets(this, script, {plain});
  if (TMetaPassword* password = GetPassword()) password->SetPassword(QString());
}

void TMsEncryption::Assign(TObject* source) {
  TMetaObject::Assign(source);
  // The kind is the one field this class adds to the copy; the name comes with the base.
  if (auto* other = dynamic_cast<TMsEncryption*>(source); other && other != this) FKind = other->FKind;
}

// These methods serve the password dialog as those of the keys do: without a password property the
// texts are empty and editing is refused.
void TMsEncryption::SecureGetPassword(QString& text) {
  text.clear();
  if (TMetaPassword* password = GetPassword()) password->SecureGetPassword(text);
}
void TMsEncryption::SecureSetPassword(const QString& text) {
  SetPassword(text);
}
void TMsEncryption::SecureGetSecondText(QString& text) {
  text.clear();
  if (TMetaPassword* password = GetPassword()) password->SecureGetSecondText(text);
}
void TMsEncryption::SecureSetSecondText(const QString& text) {
  if (TMetaPassword* password = GetPassword()) password->SecureSetSecondText(text);
}
bool TMsEncryption::SecureIsEditable() {
  TMetaPassword* password = GetPassword();
  return password && password->SecureIsEditable();
}
bool TMsEncryption::SecureAllowsEmptyPassword() {
  TMetaPassword* password = GetPassword();
  // No password property, as for no password to check, means that an empty one is accepted.
  return !password || password->SecureAllowsEmptyPassword();
}
void TMsEncryption::SecureGetCaption(QString& text) {
  text.clear();
  if (TMetaPassword* password = GetPassword()) password->SecureGetCaption(text);
}
void TMsEncryption::SecureGetConfirmCaption(QString& text) {
  text.clear();
  if (TMetaPassword* password = GetPassword()) password->SecureGetConfirmCaption(text);
}

// ---------------------------------------------------------------------------------------------------

void MsRegisterKeyClasses() {
  // Item and list classes are registered in pairs; a further key class needs both of its entries
  // here.
  for (TVGObjectClass cls :
       {TMsCertificate::ClassRef(), TMsCertificates::ClassRef(), TMsAsymmetricKey::ClassRef(),
        TMsAsymmetricKeys::ClassRef(), TMsSymmetricKey::ClassRef(), TMsSymmetricKeys::ClassRef(),
        TMsEncryption::ClassRef(), TMsEncryptions::ClassRef()})
    MsRegisterObjectClass(cls);
}
