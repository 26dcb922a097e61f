/*
 * Writes the T-SQL that creates, alters and drops a SQL Server database user, loads the user from
 * catalog rows, and holds helpers shared with logins and roles. Nearly every choice of syntax or
 * column goes through MsPrincipalMajorVersion, where 9 is SQL Server 2005. Setters store a value
 * and record a change detail through SetAndRecord, and GetAlterPropertyScript turns a detail into
 * a statement. Loading and Assign write the fields directly, so they record no change for them.
 * Permissions live in a child list whose classes depend on the server, and their script is
 * appended to the user's definition.
 */
#include "MsSQLUsers.h"

#include "Host.h"
#include "MetaGrantLoading.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLExtendedProperties.h"
#include "MsSQLLogins.h"
#include "MsSQLPermissions.h"
#include "MsSQLQueryManager.h"
#include "MsSQLRoles.h"
#include "uLocalizer.h"
#include "uVersion.h"

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------------
// What the principals share

TMetaObject::TPrivilegeSet MsPrivileges(std::initializer_list<int> kinds) {
  // Each kind is a bit position, so {0, 3} gives 1 | 8 = 9 and a repeated kind changes nothing.
  // The 1 is cast before the shift so that the shift is done in the set's type and not in int; a
  // kind must stay below that type's width.
  TMetaObject::TPrivilegeSet set = 0;
  for (int kind : kinds) set |= TMetaObject::TPrivilegeSet(1) << kind;
  return set;
}

// The principal's own database wins; one without a TMsDataBase of its own, such as a principal
// that hangs off the server, falls back to the server's database. The result is null when neither
// exists, so callers must check it.
TMsDataBase* MsPrincipalDatabase(TMetaObject* principal) {
  if (!principal) return nullptr;
  if (auto* own = dynamic_cast<TMsDataBase*>(principal->GetDatabase())) return own;
  TMetaObject* server = principal->GetServer();
  return server ? dynamic_cast<TMsDataBase*>(server->GetDatabase()) : nullptr;
}

// Returns 0 when no database can be found. Every "9 or later" test then fails, and the callers
// take their branch for servers before 2005.
int MsPrincipalMajorVersion(TMetaObject* principal) {
  TMsDataBase* database = MsPrincipalDatabase(principal);
  return database ? database->GetMajorVersion() : 0;
}

bool MsPrincipalIsAzure(TMetaObject* principal) {
  TMsDataBase* database = MsPrincipalDatabase(principal);
  return database && database->IsAzure();
}

// The real password enters a script only while its owner is being saved. At other times, and for a
// null owner, the literal holds the mask, so a script that is merely displayed does not reveal the
// password.
QString MsPasswordLiteral(TMetaObject* owner, const QString& password) {
  if (owner && owner->IsSaving()) return MsQuoteString(password);
  return MsQuoteString(TMetaPassword::Mask);
}

// With an empty password there is nothing to hide, and the script goes to ExecuteDDL in one piece.
// The owner is used without a null check, so it must be given.
void MsApplyWithPassword(TMetaObject* owner, const QString& script, const QString& password) {
  if (password.isEmpty()) {
    owner->ExecuteDDL(script);
    return;
  }
  // The statements run one by one as the script orders them, cut at GO by the dialect's own
  // parser, which leaves a GO inside a quoted password where it stands; a statement the password is
  // not in is traced as it is.
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  // Both spellings are passed because the quoted literal can differ from the plain text, for
  // instance when the password itself contains a quote.
  const QStringList secrets{MsQuoteString(password), password};
  for (int i = 0; i < parser.GetCount(); ++i) {
    // Trimming first means that a piece holding only white space between two GO lines is skipped
    // and not sent as an empty statement.
    const QString statement = parser.GetStatement(i)->GetText().trimmed();
    if (!statement.isEmpty()) SendPasswordChange(owner, statement, secrets);
  }
}

// Joins the definitions with a blank line between them. A null list, or a result of white space
// only, gives a null string, so callers can test isEmpty() before they add separators of their
// own.
QString MsJoinedDefinitions(TMetaObjectList* list) {
  QString text;
  if (list) list->GetJoinedDefinitions(QStringLiteral("\r\n\r\n"), false, text);
  return text.trimmed().isEmpty() ? QString() : text;
}

// Safe to call again on an existing list: one of the right class is kept, one of a different class
// is released first. When the server generation offers no permission classes, the old list is
// dropped and no new one is made.
void MsSetupPermissionList(TMetaObject* owner, bool wanted, TOwned<TMetaObjectList>& list) {
  TVGObjectClass listType;
  TVGObjectClass itemType;
  MsPermissionListClasses(owner, listType, itemType);
  // A list of another kind (the server generation changed) is made anew.
  if (list && (!listType || list->GetObjectClass() != listType))
    owner->SetupChildList(false, list, -1, false, {}, {});
  if (!listType || !itemType) return;
  owner->SetupChildList(wanted, list, -1, false, listType, itemType);
  // The offered entries are read once per connection and scope (every login may read them).
  if (auto* permissions = dynamic_cast<TMetaPermissions*>(list.get());
      permissions && permissions->GetCount() == 0)
    permissions->FillPermissions();
}

QString MsPermissionsScript(TMetaObject* owner, TMetaObjectList* list) {
  if (!list) return {};
  // A saved principal's changed entries come with the child lists' part of its apply script.
  if (owner->IsSavingInPlace()) return {};
  return MsJoinedDefinitions(list);
}

// ---------------------------------------------------------------------------------------------------
// Passwords and the role type

bool TMsLoginPassword::IsEditable() {
  // Only a login of the SQL Server kind keeps its password on the server, so other kinds, and an
  // owner that is no login, are never editable. The base class can still refuse.
  auto* login = dynamic_cast<TMsLogin*>(GetOwnerObject());
  return login && login->GetLoginKind() == TMsLogin::lkSqlServer && TMetaPassword::IsEditable();
}

// Of the two role kinds only an application role has a password; for a standard role the field
// stays locked.
bool TMsRolePassword::IsEditable() {
  auto* role = dynamic_cast<TMsRole*>(GetOwnerObject());
  return role && role->IsApplicationRole() && TMetaPassword::IsEditable();
}

void TMsStandardRoleTypeState::TClassMethods::GetCaption(QString& text) const {
  text = LocalizeText(u"langStandardRole"_s, u"Standard"_s);
}

void TMsApplicationRoleTypeState::TClassMethods::GetCaption(QString& text) const {
  text = LocalizeText(u"langApplicationRole"_s, u"Application"_s);
}

void TMsRoleType::FillStateClasses(TVGClassList& classes) {
  classes.Add(TMsStandardRoleTypeState::ClassRef());
  classes.Add(TMsApplicationRoleTypeState::ClassRef());
}

// From 2005 the row gives a type code, where "A" marks an application role; before that it gives
// the isapprole flag. The code is trimmed and compared without case, so "a " also counts. Anything
// else, a missing flag included, becomes a standard role.
void TMsRoleType::LoadFromQuery(TEngQuery* query, int) {
  bool application;
  if (MsPrincipalMajorVersion(GetOwnerObject()) >= 9)
    application =
        MsRowString(query, QStringLiteral("type")).trimmed().compare(u"A"_s, Qt::CaseInsensitive) == 0;
  else
    application = MsRowInt(query, QStringLiteral("isapprole"), 0) != 0;
  SetStateClass(application ? TMsApplicationRoleTypeState::ClassRef() : TMsStandardRoleTypeState::ClassRef());
}

TMsUserProperties::TMsUserProperties(TVGObject* parent) : TMsCustomUserProperties(parent) {
  FPassword = static_cast<TMetaPassword*>(AddProperty(TMsUserPassword::ClassRef()));
}

TMsLoginProperties::TMsLoginProperties(TVGObject* parent) : TMsCustomUserProperties(parent) {
  FPassword = static_cast<TMetaPassword*>(AddProperty(TMsLoginPassword::ClassRef()));
}

// The casts rely on AddProperty returning an object of the class it is given, so a class reference
// and its cast must be changed together.
TMsRoleProperties::TMsRoleProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  FPassword = static_cast<TMetaPassword*>(AddProperty(TMsRolePassword::ClassRef()));
  FRoleType = static_cast<TMsRoleType*>(AddProperty(TMsRoleType::ClassRef()));
}

// ---------------------------------------------------------------------------------------------------
// TMsUser

namespace {

// Users that exist in every database. IsFixed compares names with case, so the spelling here
// matters.
const QStringList& FixedUserNames() {
  static const QStringList names{u"dbo"_s, u"guest"_s, u"sys"_s, u"INFORMATION_SCHEMA"_s};
  return names;
}

// Does nothing when the value is equal, so setting the same value twice leaves no pending change.
// The field is written before PropertyChanged, so code reached from there already sees the new
// value.
template <typename T>
void SetAndRecord(TMetaObject* object, T& field, const T& value, int detail) {
  if (field == value) return;
  field = value;
  object->PropertyChanged(detail);
}

}  // namespace

// Extended properties are offered as children from version 8 (SQL Server 2000) on.
void TMsUser::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaUser::TClassMethods::GetChildClasses(classes, serverVersion);
  if (serverVersion >= PackServerVersion(8, 0, 0, 0)) classes.Add(TMsExtendedProperty::ClassRef());
}

TMsUser::TMsUser(TVGObject* parent)
    : TMetaUser(parent),
      FExtendedProperties(
          std::make_unique<TExtendedPropertiesContainer>(this, TMsSQLObjectLevel1Information::Make)) {
  // The qualified call names this class's version outright; a virtual call from a constructor
  // would not reach an override in a derived class either.
  TMsUser::CreateChildLists();
}

TMsUser::~TMsUser() {
  // The list is released through SetupChildList while the user is still whole, before the members
  // are destroyed.
  SetupChildList(false, FPermissionList, -1, false, {}, {});
}

void TMsUser::SetLogin(const QString& value) {
  SetAndRecord(this, FLogin, value, mdMsLoginChanged);
}

// A value outside the range falls back to utLogin. The check relies on utLogin being the lowest
// constant and utAsymmetricKey the highest.
void TMsUser::SetForUserType(int value) {
  if (value < utLogin || value > utAsymmetricKey) value = utLogin;
  SetAndRecord(this, FForUserType, value, mdMsLoginChanged);
}

// The position of a caption is the numeric value of its type, and both caption methods index by
// it. A new type needs its caption at the matching place.
QStringList TMsUser::GetForUserTypeCaptions() {
  return {LocalizeText(u"langForLogin"_s, u"For Login"_s),
          LocalizeText(u"langForCertificate"_s, u"For Certificate"_s),
          LocalizeText(u"langForAsymmetricKey"_s, u"For Asymmetric Key"_s)};
}

QString TMsUser::GetForUserTypeCaption() const {
  return GetForUserTypeCaptions().value(FForUserType);
}

// Reverses GetForUserTypeCaption. The text is matched without case against the captions of the
// current language; an unknown caption selects utLogin.
void TMsUser::SetForUserTypeCaption(const QString& caption) {
  const QStringList captions = GetForUserTypeCaptions();
  int type = utLogin;
  for (int i = 0; i < captions.size(); ++i)
    if (captions[i].compare(caption, Qt::CaseInsensitive) == 0) type = i;
  SetForUserType(type);
}

void TMsUser::SetCertificateName(const QString& value) {
  SetAndRecord(this, FCertificateName, value, mdMsLoginChanged);
}

void TMsUser::SetAsymmetricKeyName(const QString& value) {
  SetAndRecord(this, FAsymmetricKeyName, value, mdMsLoginChanged);
}

void TMsUser::SetDefaultSchemaName(const QString& value) {
  SetAndRecord(this, FDefaultSchemaName, value, mdMsDefaultSchema);
}

bool TMsUser::IsFixed() const {
  return FixedUserNames().contains(GetName());
}

void TMsUser::CreateChildLists() {
  TMetaUser::CreateChildLists();
  // The role memberships of a user are the membership lists' (they join with them); the
  // permissions follow the server generation.
  MsSetupPermissionList(this, IsGrantee(), FPermissionList);
}

// The type is reset before the row is read, so a reload does not keep an earlier certificate or
// key type. The schema, key and certificate names are read only with the details flag from 2005
// on; a load without it leaves their old values.
void TMsUser::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaUser::LoadFromQuery(query, flags);
  FLogin = MsRowString(query, u"loginname"_s);
  FForUserType = utLogin;
  const bool is2005 = MsPrincipalMajorVersion(this) >= 9;
  if (is2005) {
    // Only the first letter decides: "C" is a certificate and "K" an asymmetric key. Every other
    // type keeps utLogin.
    const QString type = MsRowString(query, u"type"_s).trimmed().left(1).toUpper();
    if (type == u"C"_s) FForUserType = utCertificate;
    if (type == u"K"_s) FForUserType = utAsymmetricKey;
    FSid = MsRowString(query, u"sid"_s);
    if (flags & kMsDetailsFlag) {
      FDefaultSchemaName = MsRowString(query, u"default_schema_name"_s);
      FAsymmetricKeyName = MsRowString(query, u"asymmetric_key_name"_s);
      FCertificateName = MsRowString(query, u"certificate_name"_s);
    }
  }
  // An Azure database cannot reach the server's logins by a join: the user's login is the server
  // login of the same security identifier.
  if (FLogin.isEmpty() && !FSid.isEmpty() && MsPrincipalIsAzure(this))
    if (TMetaObject* server = GetDatabase() ? GetDatabase()->GetServer() : nullptr)
      if (auto* metaServer = dynamic_cast<TMetaServer*>(server); metaServer && metaServer->GetUsers())
        for (TVGObject* item : *metaServer->GetUsers())
          if (auto* login = dynamic_cast<TMsLogin*>(item); login && login->GetSidText() == FSid) {
            FLogin = login->GetName();
            break;
          }
  // Of the fixed users only these two are marked as system here; dbo and guest are not.
  SetSystem(GetName() == u"INFORMATION_SCHEMA"_s || GetName() == u"sys"_s);
}

// From 2005, user ann with login web and schema sales gives CREATE USER [ann], FOR LOGIN [web] and
// WITH DEFAULT_SCHEMA = [sales], each on its own line. Permissions and extended properties follow,
// each after a blank line and only when there are any.
void TMsUser::GetDefinition(QString& text) {
  text.clear();
  if (MsPrincipalMajorVersion(this) >= 9) {
    QString forClause;
    switch (FForUserType) {
      case utCertificate:
        forClause = u"CERTIFICATE "_s + MsQuoteName(FCertificateName);
        break;
      case utAsymmetricKey:
        forClause = u"ASYMMETRIC KEY "_s + MsQuoteName(FAsymmetricKeyName);
        break;
      default:
        forClause = u"LOGIN "_s + MsQuoteName(FLogin);
    }
    // dbo is what the server assumes when no default schema is named, so both an empty name and
    // dbo leave the clause out.
    const QString schema = FDefaultSchemaName.isEmpty() || FDefaultSchemaName == u"dbo"_s
                               ? QString()
                               : u"\r\n  WITH DEFAULT_SCHEMA = "_s + MsQuoteName(FDefaultSchemaName);
    // A user of the login type with no login name is written as WITHOUT LOGIN. The texts are
    // passed to one arg() call, which fills all places at once, so a name that contains "%2" is
    // not expanded again.
    if (FForUserType != utLogin || !FLogin.isEmpty())
      MsAppendStatement(text,
                        u"CREATE USER %1\r\n  FOR %2%3"_s.arg(MsQuoteName(GetName()), forClause, schema));
    else
      MsAppendStatement(text, u"CREATE USER %1\r\n  WITHOUT LOGIN%2"_s.arg(MsQuoteName(GetName()), schema));
  } else {
    // Before 2005 there is no CREATE USER; the procedure takes the login first and the name inside
    // the database second.
    MsAppendStatement(text,
                      u"EXEC sp_grantdbaccess %1, %2"_s.arg(MsQuoteString(FLogin), MsQuoteString(GetName())));
  }
  if (IsGrantee()) {
    const QString permissions = MsPermissionsScript(this, FPermissionList.get());
    if (!permissions.isEmpty()) text += u"\r\n\r\n"_s + permissions;
  }
  const QString properties = FExtendedProperties->GetDefinitionScript();
  if (!properties.trimmed().isEmpty()) text += u"\r\n\r\n"_s + properties;
}

void TMsUser::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  switch (item->Detail) {
    case mdMsLoginChanged:
      // Update_One links an existing database user, the first argument, to the login in the
      // second. The order is the reverse of sp_grantdbaccess above.
      MsAppendStatement(text, u"EXEC sp_change_users_login 'Update_One', %1, %2"_s.arg(
                                  MsQuoteString(GetName()), MsQuoteString(FLogin)));
      break;
    case mdMsDefaultSchema:
      MsAppendStatement(text, u"ALTER USER %1\r\nWITH\r\n  DEFAULT_SCHEMA = %2"_s.arg(
                                  MsQuoteName(GetName()), MsQuoteName(FDefaultSchemaName)));
      break;
    default:
      TMetaUser::GetAlterPropertyScript(item, text);
  }
}

// The name comes from GetOriginalName, since the current one may hold a rename that the server has
// not yet received. The cascade flag is ignored.
void TMsUser::GetDropScript(QString& text, bool) {
  text.clear();
  QString name;
  GetOriginalName(name);
  if (MsPrincipalMajorVersion(this) >= 9)
    MsAppendStatement(text, u"DROP USER "_s + MsQuoteName(name));
  else
    MsAppendStatement(text, u"EXEC sp_revokedbaccess "_s + MsQuoteString(name));
}

void TMsUser::GetTypeKeyword(int purpose, QString& text) {
  if (purpose == kpGrant || purpose == 4 || purpose == kpDrop) {
    text = u"USER"_s;
    MsAppendGrantClassSeparator(text, purpose);
    return;
  }
  TMetaUser::GetTypeKeyword(purpose, text);
}

// The names are tested here as well as in LoadFromQuery, so the answer is right for a user that
// was never loaded from a row.
bool TMsUser::IsSystem() {
  return GetName() == u"INFORMATION_SCHEMA"_s || GetName() == u"sys"_s || TMetaUser::IsSystem();
}

// dbo, sys and INFORMATION_SCHEMA take no grants, so they get no permission list and no
// permissions in their script. guest is a fixed user but still a grantee.
bool TMsUser::IsGrantee() {
  const QString& name = GetName();
  return name != u"dbo"_s && name != u"sys"_s && name != u"INFORMATION_SCHEMA"_s;
}

// The privileges this user can receive on other objects; GetObjectPrivileges gives those that
// others can receive on the user itself.
void TMsUser::GetGranteePrivileges(TPrivilegeSet& privileges) {
  if (MsPrincipalMajorVersion(this) >= 9)
    privileges = MsPrivileges({cMsPrivSelect, cMsPrivInsert, cMsPrivUpdate, cMsPrivDelete, cMsPrivAlter,
                               cMsPrivReferences, cMsPrivExecute, cMsPrivImpersonate, cMsPrivReceive,
                               cMsPrivViewDefinition, cMsPrivControl, cMsPrivTakeOwnership});
  else
    privileges = MsPrivileges(
        {cMsPrivSelect, cMsPrivInsert, cMsPrivUpdate, cMsPrivDelete, cMsPrivReferences, cMsPrivExecute});
}

// Before 2005 a user is not something permissions can be granted on, hence the empty set.
void TMsUser::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = MsPrincipalMajorVersion(this) >= 9
                   ? MsPrivileges({cMsPrivAlter, cMsPrivImpersonate, cMsPrivViewDefinition, cMsPrivControl})
                   : 0;
}

// A new user can take any name, since nothing exists on the server yet. A stored one needs 2005 or
// later and must not be one of the fixed names.
bool TMsUser::CanRename() {
  return IsNew() || (MsPrincipalMajorVersion(this) >= 9 && !IsFixed());
}

bool TMsUser::CanOwn(TMetaObject* object) {
  return !IsGuest() && TMetaUser::CanOwn(object);
}

bool TMsUser::UseTransaction() {
  // The role memberships are written by their own lists, which a user has only with them: without
  // such a list the statements run one by one, as a new user before 2005 must.
  if (IsNew() && MsPrincipalMajorVersion(this) < 9) return false;
  // The membership class is looked up by name. When the lookup fails, or the user has no such
  // list, the result is false, as it is when the list has pending changes.
  const TVGObjectClass membershipClass = MsObjectClass(u"TMsMemberOf"_s);
  TMetaObjectList* memberships = membershipClass ? FindChildMetaList(membershipClass) : nullptr;
  if (!memberships || memberships->IsModified()) return false;
  return TMetaUser::UseTransaction();
}

// A new user has no grants on the server to fetch, so the list stays as it is. The same holds in
// LoadGranteeGrants, which also falls back to the user's own database when none is passed.
void TMsUser::LoadObjectGrants(TMetaObjectList* list) {
  if (TMetaDatabase* database = GetDatabase(); database && !IsNew()) database->FetchObjectGrants(this, list);
}

void TMsUser::LoadGranteeGrants(TMetaDatabase* database, TMetaObjectList* list) {
  if (!database) database = GetDatabase();
  if (database && !IsNew()) database->FetchGranteeGrants(this, list);
}

// A source of another class gives only what the base class can take. The extended properties are
// copied by content into this user's own container; the permission list is not copied here.
void TMsUser::Assign(TObject* source) {
  TMetaUser::Assign(source);
  if (auto* other = dynamic_cast<TMsUser*>(source)) {
    FLogin = other->FLogin;
    FForUserType = other->FForUserType;
    FCertificateName = other->FCertificateName;
    FAsymmetricKeyName = other->FAsymmetricKeyName;
    FDefaultSchemaName = other->FDefaultSchemaName;
    FSid = other->FSid;
    FExtendedProperties->Assign(*other->FExtendedProperties);
  }
}

// Logins, roles and server roles are registered together with their list classes, users by their
// item class alone. A new principal class has to be added to this list by hand.
void MsRegisterPrincipalClasses() {
  for (TVGObjectClass cls :
       {TMsUser::ClassRef(), TMsLogin::ClassRef(), TMsLogins::ClassRef(), TMsRole::ClassRef(),
        TMsRoles::ClassRef(), TMsServerRole::ClassRef(), TMsServerRoles::ClassRef()})
    MsRegisterObjectClass(cls);
}
