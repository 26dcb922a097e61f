/*
 * Models a SQL Server login: it reads one from a query row, holds its settings in fields and turns
 * them into T-SQL to create, change or drop it. Nearly every script method splits at major version
 * 9, with CREATE, ALTER and DROP LOGIN from there on and the sp_ procedures below it. A setter
 * reports a detail code such as mdMsEnabled, and GetAlterPropertyScript switches on the same codes
 * to write the statement for one change. The password is kept apart, in the properties object, and
 * ApplyChanges empties it after the script has run.
 */
#include "MsSQLLogins.h"

#include "Host.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLQueryManager.h"
#include "uLocalizer.h"

using namespace Qt::StringLiterals;

namespace {

// An equal value returns before PropertyChanged, so setting the same value twice records nothing.
// The field is written first, so whatever PropertyChanged triggers already sees the new value.
template <typename T>
void SetAndRecord(TMetaObject* object, T& field, const T& value, int detail) {
  if (field == value) return;
  field = value;
  object->PropertyChanged(detail);
}

QString OnOff(bool value) {
  return value ? u"ON"_s : u"OFF"_s;
}

// "ALTER LOGIN [name]\r\nWITH\r\n  <option>" with GO.
QString AlterLoginWith(const QString& name, const QString& option) {
  QString text;
  // Both values go into one arg call, which fills the markers in a single pass. With chained
  // calls, a "%2" inside a name or password would itself be taken for a marker and replaced.
  MsAppendStatement(text, u"ALTER LOGIN %1\r\nWITH\r\n%2"_s.arg(MsQuoteName(name), option));
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMsLogin

TVGObjectClass TMsLogin::TClassMethods::GetOwnerClass() const {
  return TMsLogins::ClassRef();
}

QString TMsLogins::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langLogins"_s, u"Logins"_s);
}

// The class-qualified call states that this class's version runs; virtual dispatch inside a
// constructor would not reach a further derived class anyway.
TMsLogin::TMsLogin(TVGObject* parent) : TMetaUser(parent) {
  TMsLogin::CreateChildLists();
}

TMsLogin::~TMsLogin() {
  // Both lists are dealt with in the destructor body, while the members and the TMsLogin part of
  // the object still exist; the base destructor runs only after they are gone.
  SetupChildList(false, FServerPermissions, -1, false, {}, {});
  SetupChildList(false, FServerRoleMemberships, -1, false, {}, {});
}

QString TMsLogin::GetSidText() {
  return FSid;
}

void TMsLogin::SetDefaultDatabase(const QString& value) {
  SetAndRecord(this, FDefaultDatabase, value, mdMsDefaultDatabase);
}

void TMsLogin::SetDefaultLanguage(const QString& value) {
  SetAndRecord(this, FDefaultLanguage, value, mdMsDefaultLanguage);
}

void TMsLogin::SetEnabled(bool value) {
  SetAndRecord(this, FEnabled, value, mdMsEnabled);
}

void TMsLogin::SetLoginDenied(bool value) {
  SetAndRecord(this, FLoginDenied, value, mdMsLoginDenied);
}

void TMsLogin::SetCheckExpiration(bool value) {
  SetAndRecord(this, FCheckExpiration, value, mdMsCheckExpiration);
}

void TMsLogin::SetCheckPolicy(bool value) {
  SetAndRecord(this, FCheckPolicy, value, mdMsCheckPolicy);
}

void TMsLogin::SetCredential(const QString& value) {
  SetAndRecord(this, FCredential, value, mdMsCredential);
}

QString TMsLogin::GetLoginKindCaption() const {
  return MsLoginAuthenticationCaptions2005.value(FLoginKind);
}

// Gives nullptr when the properties object is absent or of another type, so callers have to test
// the result. SetPassword then does nothing, and PlainPassword returns an empty string.
TMetaPassword* TMsLogin::GetPassword() {
  auto* properties = dynamic_cast<TMsLoginProperties*>(GetProperties());
  return properties ? properties->GetPassword() : nullptr;
}

void TMsLogin::SetPassword(const QString& value) {
  TMetaPassword* password = GetPassword();
  if (!password) return;
  QString plain;
  password->GetPlainText(plain);
  if (plain == value) return;
  // The change is reported before the new text is stored, the reverse of SetAndRecord, so during
  // this call GetPassword still holds the old password.
  PropertyChanged(mdMsPassword);
  password->SetPassword(value);
}

QString TMsLogin::PlainPassword() {
  QString plain;
  if (TMetaPassword* password = GetPassword()) password->GetPlainText(plain);
  return plain;
}

// Builds one entry of a WITH list, indented by two spaces like the other options. With both flags
// set it ends in " HASHED MUST_CHANGE". GetDefinition asks for HASHED to be included, while the
// ALTER LOGIN path passes false and leaves it out even when FHashed is set.
QString TMsLogin::PasswordOption(bool withHashed) {
  QString suffix;
  if (withHashed && FHashed) suffix += u" HASHED"_s;
  if (FMustChange) suffix += u" MUST_CHANGE"_s;
  // A hashed password is the server's hash as text: written as it was given.
  return u"  PASSWORD = %1%2"_s.arg(MsPasswordLiteral(this, PlainPassword()), suffix);
}

// The name is compared without regard to case, so "SA" is excluded just like "sa".
// HasServerPermissions builds on this test, so neither sa nor an Azure login gets server
// permissions.
bool TMsLogin::HasServerRoleMemberships() {
  return GetName().compare(u"sa"_s, Qt::CaseInsensitive) != 0 && !MsPrincipalIsAzure(this);
}

bool TMsLogin::HasServerPermissions() {
  return HasServerRoleMemberships() && MsPrincipalMajorVersion(this) >= 9;
}

bool TMsLogin::IsSystemLogin() const {
  static const QStringList names{u"sa"_s,
                                 u"##MS_AgentSigningCertificate##"_s,
                                 u"BUILTIN\\Administrators"_s,
                                 u"BUILTIN\\Users"_s,
                                 u"NT AUTHORITY\\NETWORK SERVICE"_s,
                                 u"NT AUTHORITY\\SYSTEM"_s};
  // These are matched anywhere in the name, because such account names carry machine-specific text
  // around the fixed part: "PC1\SQLServer2005MSSQLUser$PC1$X" counts as a system login. The names
  // in the first list must match exactly, including case.
  static const QStringList parts{u"SQLServer2005MSFTEUser$"_s, u"SQLServer2005MSSQLUser$"_s,
                                 u"SQLServer2005SQLAgentUser$"_s};
  const QString& name = GetName();
  if (names.contains(name)) return true;
  for (const QString& part : parts)
    if (name.contains(part)) return true;
  return false;
}

void TMsLogin::CreateChildLists() {
  TMetaUser::CreateChildLists();
  // The server role memberships are the membership lists' (they join with them); the permissions
  // at server scope exist from 2005.
  MsSetupPermissionList(this, HasServerPermissions(), FServerPermissions);
}

// The base class loads first, since the domain and system checks below read GetName(), which this
// method does not set. The identifier, enabled state and type are read on every load; the rest
// needs kMsDetailsFlag and otherwise keeps its earlier values.
void TMsLogin::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaUser::LoadFromQuery(query, flags);
  const int major = MsPrincipalMajorVersion(this);
  // A negative index means the query has no such column. The value is then a null variant, and
  // FSid ends up empty. As an example of the byte form, the two bytes 01 and AB become "01AB".
  const int sidIndex = query->FindFieldIndex(u"sid"_s);
  const QVariant sid = sidIndex >= 0 ? query->GetFieldValue(sidIndex) : QVariant();
  // 2000 hands the identifier over as bytes, 2005 and later as hexadecimal text (the query's
  // conversion); both become the same text, by which users find their login.
  if (sid.typeId() == QMetaType::QByteArray)
    FSid = QString::fromLatin1(sid.toByteArray().toHex().toUpper());
  else
    FSid = sid.isNull() ? QString() : sid.toString();
  FEnabled = MsRowBool(query, u"is_enabled"_s);
  // Only the first letter counts, after trimming and upper-casing, so a padded "u " is read as
  // "U". From version 9 on, a letter other than U, G, C or K, or an empty type, gives lkSqlServer.
  const QString type = MsRowString(query, u"type"_s).trimmed().left(1).toUpper();
  if (major >= 9) {
    if (type == u"U"_s || type == u"G"_s)
      FLoginKind = lkWindows;
    else if (type == u"C"_s)
      FLoginKind = lkCertificate;
    else if (type == u"K"_s)
      FLoginKind = lkAsymmetricKey;
    else
      FLoginKind = lkSqlServer;
  }
  if (flags & kMsDetailsFlag) {
    FDefaultDatabase = MsRowString(query, u"default_database_name"_s);
    FDefaultLanguage = MsRowString(query, u"language"_s);
    if (major >= 9) {
      FWindowsUser = type == u"U"_s;
      FWindowsGroup = type == u"G"_s;
      FCredential = MsRowString(query, u"credential"_s);
      FCheckExpiration = MsRowBool(query, u"is_expiration_checked"_s);
      FCheckPolicy = MsRowBool(query, u"is_policy_checked"_s);
      FAsymmetricKeyName = MsRowString(query, u"asymmetric_key_name"_s);
      FCertificateName = MsRowString(query, u"certificate_name"_s);
    } else {
      // Below version 9 the type letter is not used for the kind; it comes from isntname, and so
      // only from a detail load.
      FLoginKind = MsRowBool(query, u"isntname"_s) ? lkWindows : lkSqlServer;
      FWindowsUser = MsRowBool(query, u"isntuser"_s);
      FWindowsGroup = MsRowBool(query, u"isntgroup"_s);
      FLoginDenied = MsRowBool(query, u"denylogin"_s);
      FCheckExpiration = false;
      FCheckPolicy = false;
    }
    if (FLoginKind == lkWindows) {
      // For "CORP\anna" the backslash is at index 4 and the domain becomes "CORP". A name without
      // a backslash gives an empty domain.
      const int slash = GetName().indexOf(u'\\');
      FDomain = slash < 0 ? QString() : GetName().left(slash);
    }
  }
  SetSystem(IsSystemLogin());
}

void TMsLogin::GetDefinition(QString& text) {
  text.clear();
  const QString name = GetName();
  if (MsPrincipalMajorVersion(this) >= 9) {
    QStringList options;
    QString clause;
    switch (FLoginKind) {
      case lkWindows:
        if (!FDefaultDatabase.isEmpty())
          options << u"  DEFAULT_DATABASE = "_s + MsQuoteName(FDefaultDatabase);
        if (!FDefaultLanguage.isEmpty())
          options << u"  DEFAULT_LANGUAGE = "_s + MsQuoteName(FDefaultLanguage);
        clause = u"\r\nFROM WINDOWS"_s;
        // WITH is written only when an option follows, since the keyword with nothing after it
        // would be a syntax error.
        if (!options.isEmpty()) clause += u"\r\nWITH\r\n"_s + options.join(u",\r\n"_s);
        break;
      case lkSqlServer:
        // The password entry is always added, so the list is never empty and WITH needs no check
        // here. On Azure it stays the only option.
        options << PasswordOption(true);
        if (!MsPrincipalIsAzure(this)) {
          if (!FDefaultDatabase.isEmpty())
            options << u"  DEFAULT_DATABASE = "_s + MsQuoteName(FDefaultDatabase);
          if (!FDefaultLanguage.isEmpty())
            options << u"  DEFAULT_LANGUAGE = "_s + MsQuoteName(FDefaultLanguage);
          options << u"  CHECK_EXPIRATION = "_s + OnOff(FCheckExpiration);
          options << u"  CHECK_POLICY = "_s + OnOff(FCheckPolicy);
          if (!FCredential.isEmpty()) options << u"  CREDENTIAL = "_s + MsQuoteName(FCredential);
        }
        clause = u"\r\nWITH\r\n"_s + options.join(u",\r\n"_s);
        break;
      case lkCertificate:
        clause = u"\r\nFROM CERTIFICATE "_s + MsQuoteName(FCertificateName);
        break;
      case lkAsymmetricKey:
        clause = u"\r\nFROM ASYMMETRIC KEY "_s + MsQuoteName(FAsymmetricKeyName);
        break;
    }
    MsAppendStatement(text, u"CREATE LOGIN %1%2"_s.arg(MsQuoteName(name), clause));
    // CREATE LOGIN leaves a login enabled, so the disabled state needs a second statement, which
    // must come after the login exists.
    if (!FEnabled) MsAppendStatement(text, u"ALTER LOGIN %1\r\n  DISABLE"_s.arg(MsQuoteName(name)));
  } else if (FLoginKind == lkSqlServer) {
    QString parameters;
    const QString plain = PlainPassword();
    // The password is written only for a login not yet on the server, so the definition of an
    // existing one does not show it. Each parameter brings its own leading comma, so any subset
    // can follow the name.
    if (IsNew() && !plain.isEmpty()) parameters += u", @passwd = "_s + MsPasswordLiteral(this, plain);
    if (!FDefaultDatabase.isEmpty()) parameters += u", @defdb = "_s + MsQuoteString(FDefaultDatabase);
    if (!FDefaultLanguage.isEmpty()) parameters += u", @deflanguage = "_s + MsQuoteString(FDefaultLanguage);
    MsAppendStatement(text, u"EXEC sp_addlogin "_s + MsQuoteString(name) + parameters);
  } else {
    // sp_grantlogin and sp_denylogin accept just the login name, so the default database and
    // language follow as calls of their own.
    MsAppendStatement(
        text, (FLoginDenied ? u"EXEC sp_denylogin "_s : u"EXEC sp_grantlogin "_s) + MsQuoteString(name));
    if (!FDefaultDatabase.isEmpty())
      MsAppendStatement(
          text, u"EXEC sp_defaultdb %1, %2"_s.arg(MsQuoteString(name), MsQuoteString(FDefaultDatabase)));
    if (!FDefaultLanguage.isEmpty())
      MsAppendStatement(text, u"EXEC sp_defaultlanguage %1, %2"_s.arg(MsQuoteString(name),
                                                                      MsQuoteString(FDefaultLanguage)));
  }
  // The server role memberships join here with their lists.
  if (HasServerPermissions()) {
    const QString permissions = MsPermissionsScript(this, FServerPermissions.get());
    if (!permissions.isEmpty()) text += u"\r\n\r\n"_s + permissions;
  }
}

void TMsLogin::GetDropScript(QString& text, bool) {
  text.clear();
  QString name;
  // The original name is used because a rename may still be unsaved, and the server knows the
  // login by its old name.
  GetOriginalName(name);
  if (MsPrincipalMajorVersion(this) >= 9)
    MsAppendStatement(text, u"DROP LOGIN "_s + MsQuoteName(name));
  else
    MsAppendStatement(text, u"EXEC sp_droplogin "_s + MsQuoteString(name));
}

// Writes the statement for a single recorded change, using the current field value rather than
// anything stored in the item. A detail the server version's switch does not list leaves the text
// empty: mdMsLoginDenied from version 9 on, or mdMsCheckPolicy below it.
void TMsLogin::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  const QString name = GetName();
  if (MsPrincipalMajorVersion(this) >= 9) {
    switch (item->Detail) {
      case mdMsEnabled:
        MsAppendStatement(
            text, u"ALTER LOGIN %1\r\n  %2"_s.arg(MsQuoteName(name), FEnabled ? u"ENABLE"_s : u"DISABLE"_s));
        break;
      case mdMsPassword:
        text = AlterLoginWith(name, PasswordOption(false));
        break;
      case mdMsDefaultDatabase:
        text = AlterLoginWith(name, u"  DEFAULT_DATABASE = "_s + MsQuoteName(FDefaultDatabase));
        break;
      case mdMsDefaultLanguage:
        text = AlterLoginWith(name, u"  DEFAULT_LANGUAGE = "_s + MsQuoteName(FDefaultLanguage));
        break;
      case mdMsCheckExpiration:
        text = AlterLoginWith(name, u"  CHECK_EXPIRATION = "_s + OnOff(FCheckExpiration));
        break;
      case mdMsCheckPolicy:
        text = AlterLoginWith(name, u"  CHECK_POLICY = "_s + OnOff(FCheckPolicy));
        break;
      case mdMsCredential:
        // An empty credential means the link is to be removed, which has its own keyword;
        // CREDENTIAL would need a name.
        text = AlterLoginWith(name, FCredential.isEmpty() ? u"  NO CREDENTIAL"_s
                                                          : u"  CREDENTIAL = "_s + MsQuoteName(FCredential));
        break;
      default:
        break;
    }
    return;
  }
  switch (item->Detail) {
    case mdMsLoginDenied:
      MsAppendStatement(
          text, (FLoginDenied ? u"EXEC sp_denylogin "_s : u"EXEC sp_grantlogin "_s) + MsQuoteString(name));
      break;
    case mdMsDefaultDatabase:
      MsAppendStatement(
          text, u"EXEC sp_defaultdb %1, %2"_s.arg(MsQuoteString(name), MsQuoteString(FDefaultDatabase)));
      break;
    case mdMsDefaultLanguage:
      MsAppendStatement(text, u"EXEC sp_defaultlanguage %1, %2"_s.arg(MsQuoteString(name),
                                                                      MsQuoteString(FDefaultLanguage)));
      break;
    case mdMsPassword: {
      // An emptied password is no password (NULL); any other one is a literal, quotes doubled.
      const QString plain = PlainPassword();
      // The arguments are the old password, the new one and the login. The old one is passed as
      // NULL, since it is not known here.
      MsAppendStatement(
          text, u"EXEC sp_password NULL, %1, %2"_s.arg(
                    plain.isEmpty() ? u"NULL"_s : MsPasswordLiteral(this, plain), MsQuoteString(name)));
      break;
    }
    default:
      break;
  }
}

void TMsLogin::ApplyChanges() {
  QString script;
  GetApplyScript(script);
  // The plain text is read before the run because it is both handed over with the script and
  // tested afterwards. If the run raises, the clearing step is not reached and the password stays
  // available for another try. Clearing goes straight to the password object, as this class's
  // SetPassword would report mdMsPassword as a new change.
  const QString plain = PlainPassword();
  MsApplyWithPassword(this, script, plain);
  // The password is not kept once the server has it.
  if (TMetaPassword* password = GetPassword(); password && !plain.isEmpty()) password->SetPassword(QString());
}

bool TMsLogin::SaveChanges(bool refreshAfter) {
  // Changed server permissions switch to master; a failure in between leaves the connection there.
  // Whether they are part of the save is asked before it: a failed save has undone the entries'
  // changes by the time it raises. Switching back is tried; when that fails too, the error says
  // where the connection may be, so nobody runs the next statements in master unawares.
  const bool usesMaster = FServerPermissions && FServerPermissions->IsModified();
  // Returns an empty string when there was nothing to switch or the switch worked, and the warning
  // text only when the USE statement failed.
  const auto switchBack = [this, usesMaster]() -> QString {
    TMsDataBase* database = usesMaster ? MsPrincipalDatabase(this) : nullptr;
    if (!database || !database->GetHost()) return QString();
    try {
      database->GetHost()->ExecBatchText(u"USE "_s + MsQuoteName(database->GetName()), false);
      return QString();
    } catch (const Exception& error) {
      return u"The connection could not switch back to database %1 and may still use master: %2"_s.arg(
          MsQuoteName(database->GetName()), error.Message());
    }
  };
  try {
    return TMetaUser::SaveChanges(refreshAfter);
  } catch (Exception& error) {
    // The exception is caught by reference and rethrown with a bare throw, so the added line
    // travels on with the original error and its type is kept.
    if (const QString stays = switchBack(); !stays.isEmpty())
      error.SetMessage(error.Message() + u'\n' + stays);
    throw;
  } catch (...) {
    // An exception of another type has no message to extend here, so the result of the switch is
    // dropped.
    switchBack();
    throw;
  }
}

// A new login does not exist on the server and so has no grants to fetch; the list is then left as
// it was passed in.
void TMsLogin::LoadObjectGrants(TMetaObjectList* list) {
  if (TMetaDatabase* database = MsPrincipalDatabase(this); database && !IsNew())
    database->FetchObjectGrants(this, list);
}

void TMsLogin::LoadGranteeGrants(TMetaDatabase* database, TMetaObjectList* list) {
  // A null database means the login's own one, as returned by MsPrincipalDatabase.
  if (!database) database = MsPrincipalDatabase(this);
  if (database && !IsNew()) database->FetchGranteeGrants(this, list);
}

void TMsLogin::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = MsPrincipalMajorVersion(this) >= 9 && !MsPrincipalIsAzure(this)
                   ? MsPrivileges({cMsPrivAlter, cMsPrivImpersonate, cMsPrivViewDefinition, cMsPrivControl})
                   : 0;
}

void TMsLogin::GetGranteePrivileges(TPrivilegeSet& privileges) {
  privileges = MsPrincipalMajorVersion(this) >= 9 ? MsPrivileges({cMsPrivReceive}) : 0;
}

// The text stays empty for any purpose other than the three tested.
void TMsLogin::GetTypeKeyword(int purpose, QString& text) {
  text.clear();
  if (purpose == kpGrant || purpose == 4 || purpose == kpDrop) {
    text = u"LOGIN"_s;
    MsAppendGrantClassSeparator(text, purpose);
  }
}

// Modified server role memberships rule out a transaction for the whole save, while a list that
// does not exist counts as unmodified.
bool TMsLogin::UseTransaction() {
  if (MsPrincipalMajorVersion(this) < 9 || MsPrincipalIsAzure(this)) return false;
  return !FServerRoleMemberships || !FServerRoleMemberships->IsModified();
}

// Below version 9 only a new login can be renamed, since its name is not yet on the server.
bool TMsLogin::CanRename() {
  return MsPrincipalMajorVersion(this) >= 9 || IsNew();
}

bool TMsLogin::CanDrop() {
  return GetName() != u"sa"_s;
}

int TMsLogin::GetImageIndex() {
  return FEnabled ? TMetaUser::GetImageIndex() : 128;
}

// The fields are copied directly rather than through the setters, so these copies report no
// property changes. A source of another type gets only the base class's treatment. The permission
// and membership lists are not copied in this method, and neither is the password.
void TMsLogin::Assign(TObject* source) {
  TMetaUser::Assign(source);
  if (auto* other = dynamic_cast<TMsLogin*>(source)) {
    FSid = other->FSid;
    FDefaultDatabase = other->FDefaultDatabase;
    FWindowsUser = other->FWindowsUser;
    FWindowsGroup = other->FWindowsGroup;
    FDefaultLanguage = other->FDefaultLanguage;
    FEnabled = other->FEnabled;
    FLoginDenied = other->FLoginDenied;
    FDomain = other->FDomain;
    FMustChange = other->FMustChange;
    FHashed = other->FHashed;
    FCheckExpiration = other->FCheckExpiration;
    FCheckPolicy = other->FCheckPolicy;
    FLoginKind = other->FLoginKind;
    FAsymmetricKeyName = other->FAsymmetricKeyName;
    FCertificateName = other->FCertificateName;
    FCredential = other->FCredential;
  }
}
