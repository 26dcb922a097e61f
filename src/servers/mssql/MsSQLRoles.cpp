/*
 * Turns catalog rows into role objects and role objects back into T-SQL, for the roles inside a
 * database and the roles of the server. A load settles the fixed flag and then rebuilds the child
 * lists, because that flag helps to decide whether a role has a permission list. The database role
 * scripts branch on two questions, application or standard role and 2005 or earlier. An
 * application role's password is kept in the properties object, reaches scripts through
 * MsPasswordLiteral and is emptied once the changes have been applied.
 */
#include "MsSQLRoles.h"

#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLExtendedProperties.h"
#include "MsSQLQueryManager.h"
#include "uLocalizer.h"
#include "uVersion.h"

using namespace Qt::StringLiterals;

namespace {

// The fixed roles of 2000, and public, by name without regard to case.
bool IsFixedRoleName2000(const QString& name) {
  // The name public is tested on its own before the list, so the answer for it does not depend on
  // what MsFixedDatabaseRoles holds.
  if (name.compare(u"public"_s, Qt::CaseInsensitive) == 0) return true;
  for (const QString& fixed : MsFixedDatabaseRoles)
    if (name.compare(fixed, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Joins script parts with one blank line between them. A part of nothing but white space is
// dropped, so a section that comes back empty leaves no gap, and the first part goes in without a
// separator.
void AppendParagraph(QString& text, const QString& part) {
  if (part.trimmed().isEmpty()) return;
  text += text.isEmpty() ? part : u"\r\n\r\n"_s + part;
}

// Starts a new line unless the text is empty or already ends in a line feed, so that the label
// does not run into the last line the base class wrote.
void AppendDescription(QString& text, const QString& description) {
  if (description.isEmpty()) return;
  if (!text.isEmpty() && !text.endsWith(u'\n')) text += u"\r\n"_s;
  text += LocalizeText(u"langDescription"_s, u"Description"_s) + u": "_s + description;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMsRole

void TMsRole::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaGroup::TClassMethods::GetChildClasses(classes, serverVersion);
  if (serverVersion >= PackServerVersion(8, 0, 0, 0)) classes.Add(TMsExtendedProperty::ClassRef());
}

// The type object reports a change of role type through OnChange. The lambda holds the bare this
// pointer, which is why the destructor has to clear it.
TMsRole::TMsRole(TVGObject* parent)
    : TMetaGroup(parent),
      FExtendedProperties(
          std::make_unique<TExtendedPropertiesContainer>(this, TMsSQLObjectLevel1Information::Make)) {
  // The lists follow the type: an application role has no members.
  if (TMsRoleType* type = GetRoleType())
    type->OnChange = [this](TSimpleObjectProperty*) { CreateChildLists(); };
  TMsRole::CreateChildLists();
}

// Clears the callback first: it captures this, and the type object, reached through the
// properties, may still exist when this body has run. The permission list is then taken down while
// the object is still a TMsRole.
TMsRole::~TMsRole() {
  if (TMsRoleType* type = GetRoleType()) type->OnChange = nullptr;
  SetupChildList(false, FPermissionList, -1, false, {}, {});
}

// Null when the properties are not TMsRoleProperties or give no type. IsApplicationRole then
// answers false, so such a role is handled as a standard one.
TMsRoleType* TMsRole::GetRoleType() {
  auto* properties = dynamic_cast<TMsRoleProperties*>(GetProperties());
  return properties ? properties->GetRoleType() : nullptr;
}

bool TMsRole::IsApplicationRole() {
  TMsRoleType* type = GetRoleType();
  return type && type->IsApplicationRole();
}

// The kind of role has no field in TMsRole: it is the state class of the type object, and
// IsApplicationRole asks that object again on each call.
void TMsRole::SetApplicationRole(bool value) {
  if (TMsRoleType* type = GetRoleType())
    type->SetStateClass(value ? TMsApplicationRoleTypeState::ClassRef()
                              : TMsStandardRoleTypeState::ClassRef());
}

void TMsRole::GetPassword(QString& text) {
  text.clear();
  if (auto* properties = dynamic_cast<TMsRoleProperties*>(GetProperties()))
    properties->GetPassword()->GetPlainText(text);
}

// Compares in plain text, so that entering the same password again records no change and leads to
// no ALTER. The detail recorded here is the one GetAlterPropertyScript looks for.
void TMsRole::SetPassword(const QString& value) {
  auto* properties = dynamic_cast<TMsRoleProperties*>(GetProperties());
  if (!properties) return;
  QString plain;
  properties->GetPassword()->GetPlainText(plain);
  if (plain == value) return;
  PropertyChanged(mdMsPassword);
  properties->GetPassword()->SetPassword(value);
}

void TMsRole::SetDefaultSchemaName(const QString& value) {
  if (FDefaultSchemaName == value) return;
  FDefaultSchemaName = value;
  PropertyChanged(mdMsDefaultSchema);
}

// Membership in public is implicit on SQL Server and cannot be edited, so that role gets no member
// lists either.
bool TMsRole::HasMemberLists() {
  return !IsApplicationRole() && GetName().compare(u"public"_s, Qt::CaseInsensitive) != 0;
}

// public is let through although it is fixed, because SQL Server allows grants to it; db_owner,
// fixed as well, gets no list.
bool TMsRole::HasPermissionList() {
  return !FFixed || GetName().compare(u"public"_s, Qt::CaseInsensitive) == 0;
}

bool TMsRole::HasExtendedProperties() {
  return IsVersion2005OrLater() && !FFixed;
}

// Runs from the constructor, after a load and on a change of type, so FPermissionList may or may
// not exist already when it is passed on together with the condition.
void TMsRole::CreateChildLists() {
  TMetaGroup::CreateChildLists();
  // The members and memberships are the membership lists' (they join with them).
  MsSetupPermissionList(this, HasPermissionList(), FPermissionList);
}

// The order matters. The base loader comes before the fixed test, which reads GetName(), and
// FFixed has to be settled before SetEnabled and CreateChildLists, since both follow from it.
void TMsRole::LoadFromQuery(TEngQuery* query, int flags) {
  if (TMsRoleType* type = GetRoleType()) type->Load(query, flags);
  FDescription = MsRowString(query, u"role_description"_s);
  TMetaGroup::LoadFromQuery(query, flags);
  if (IsVersion2005OrLater()) {
    FFixed = MsRowBool(query, u"is_fixed_role"_s) || GetName() == u"public"_s;
    // Read when the details flag is set; a load without the flag leaves the schema name as it was.
    if (flags & kMsDetailsFlag) FDefaultSchemaName = MsRowString(query, u"default_schema_name"_s);
  } else {
    FFixed = IsFixedRoleName2000(GetName());
  }
  FExtendedProperties->SetEnabled(HasExtendedProperties());
  CreateChildLists();
}

void TMsRole::GetDefinition(QString& text) {
  text.clear();
  const bool is2005 = IsVersion2005OrLater();
  const QString name = GetName();
  if (IsApplicationRole()) {
    QString password;
    GetPassword(password);
    if (is2005) {
      // dbo is what the server takes when the clause is absent, so it is left out like an empty
      // name: "sales" adds a DEFAULT_SCHEMA clause, "dbo" adds nothing.
      const QString schema = FDefaultSchemaName.isEmpty() || FDefaultSchemaName == u"dbo"_s
                                 ? QString()
                                 : u", DEFAULT_SCHEMA = "_s + MsQuoteName(FDefaultSchemaName);
      // The three texts go in with one arg call. Filled one after another, a percent sign and
      // digit inside the name or password would be taken for a place marker.
      MsAppendStatement(text, u"CREATE APPLICATION ROLE %1\r\n  WITH PASSWORD = %2%3"_s.arg(
                                  MsQuoteName(name), MsPasswordLiteral(this, password), schema));
    } else {
      MsAppendStatement(
          text, u"EXEC sp_addapprole %1, %2"_s.arg(MsQuoteString(name), MsPasswordLiteral(this, password)));
    }
  } else if (is2005) {
    MsAppendStatement(text, u"CREATE ROLE "_s + MsQuoteName(name));
  } else {
    MsAppendStatement(text, u"EXEC sp_addrole "_s + MsQuoteString(name));
  }
  // The members and memberships join here with their lists.
  if (HasPermissionList()) AppendParagraph(text, MsPermissionsScript(this, FPermissionList.get()));
  if (FExtendedProperties->GetEnabled()) AppendParagraph(text, FExtendedProperties->GetDefinitionScript());
}

// Uses the original name, the one the server still knows: after a rename that has not been
// applied, GetName() would point to a role that does not exist there.
void TMsRole::GetDropScript(QString& text, bool) {
  text.clear();
  QString name;
  GetOriginalName(name);
  if (IsVersion2005OrLater()) {
    QString keyword;
    GetTypeKeyword(kpDrop, keyword);
    MsAppendStatement(text, u"DROP %1 %2"_s.arg(keyword, MsQuoteName(name)));
  } else {
    MsAppendStatement(text, (IsApplicationRole() ? u"EXEC sp_dropapprole "_s : u"EXEC sp_droprole "_s) +
                                MsQuoteString(name));
  }
}

// A standard role has neither a password nor a default schema, so its script stays empty, as it
// does for an item with any other detail. The base class is not asked.
void TMsRole::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!IsApplicationRole()) return;
  const QString name = GetName();
  if (item->Detail == mdMsPassword) {
    QString password;
    GetPassword(password);
    if (IsVersion2005OrLater())
      MsAppendStatement(text, u"ALTER APPLICATION ROLE %1\r\nWITH\r\n  PASSWORD = %2"_s.arg(
                                  MsQuoteName(name), MsPasswordLiteral(this, password)));
    else
      MsAppendStatement(text, u"EXEC sp_approlepassword %1, %2"_s.arg(MsQuoteString(name),
                                                                      MsPasswordLiteral(this, password)));
  } else if (item->Detail == mdMsDefaultSchema) {
    MsAppendStatement(text, u"ALTER APPLICATION ROLE %1\r\nWITH\r\n  DEFAULT_SCHEMA = %2"_s.arg(
                                MsQuoteName(name), MsQuoteName(FDefaultSchemaName)));
  }
}

// Comments are stored as extended properties, and SQL Server addresses database roles there under
// the level type USER, so both kinds of role answer USER for that purpose.
void TMsRole::GetTypeKeyword(int purpose, QString& text) {
  text.clear();
  if (purpose == kpGrant || purpose == 4 || purpose == kpDrop) {
    text = IsApplicationRole() ? u"APPLICATION ROLE"_s : u"ROLE"_s;
    MsAppendGrantClassSeparator(text, purpose);
  } else if (purpose == kpComment) {
    text = u"USER"_s;
  }
}

// The script is built while the password is still held. Afterwards the password is emptied
// directly in the properties and not through SetPassword, which would record a new change.
void TMsRole::ApplyChanges() {
  QString script;
  GetApplyScript(script);
  QString password;
  GetPassword(password);
  MsApplyWithPassword(this, script, password);
  if (!password.isEmpty())
    if (auto* properties = dynamic_cast<TMsRoleProperties*>(GetProperties()))
      properties->GetPassword()->SetPassword(QString());
}

void TMsRole::LoadObjectGrants(TMetaObjectList* list) {
  if (TMetaDatabase* database = GetDatabase(); database && !IsNew()) database->FetchObjectGrants(this, list);
}

// A null database stands for the role's own. A role that is still new has no grants on the server,
// so nothing is fetched for it.
void TMsRole::LoadGranteeGrants(TMetaDatabase* database, TMetaObjectList* list) {
  if (!database) database = GetDatabase();
  if (database && !IsNew()) database->FetchGranteeGrants(this, list);
}

// Before 2005 the set stays empty. TAKE OWNERSHIP is added for standard roles alone, in line with
// HasOwner: an application role has no owner to replace.
void TMsRole::GetObjectPrivileges(TPrivilegeSet& privileges) {
  privileges = 0;
  if (!IsVersion2005OrLater()) return;
  privileges = MsPrivileges({cMsPrivAlter, cMsPrivViewDefinition, cMsPrivControl});
  if (!IsApplicationRole()) privileges |= MsPrivileges({cMsPrivTakeOwnership});
}

void TMsRole::GetGranteePrivileges(TPrivilegeSet& privileges) {
  if (IsVersion2005OrLater())
    privileges = MsPrivileges({cMsPrivSelect, cMsPrivInsert, cMsPrivUpdate, cMsPrivDelete, cMsPrivAlter,
                               cMsPrivReferences, cMsPrivExecute, cMsPrivImpersonate, cMsPrivReceive,
                               cMsPrivViewDefinition, cMsPrivControl, cMsPrivTakeOwnership});
  else
    privileges = MsPrivileges(
        {cMsPrivSelect, cMsPrivInsert, cMsPrivUpdate, cMsPrivDelete, cMsPrivReferences, cMsPrivExecute});
}

bool TMsRole::IsGrantee() {
  return !FFixed || GetName() == u"public"_s;
}

// A new role can take another name on any version, because the name simply goes into its CREATE.
// An existing one needs 2005, where ALTER ROLE can change the name.
bool TMsRole::CanRename() {
  return !FFixed && (IsNew() || IsVersion2005OrLater());
}

bool TMsRole::CanDrop() {
  return TMetaGroup::CanDrop() && !FFixed;
}

bool TMsRole::HasOwner() {
  return IsVersion2005OrLater() && !IsApplicationRole() && !FFixed;
}

bool TMsRole::UseTransaction() {
  // The membership lists write their statements apart: with none of them there is nothing that
  // must run outside a transaction from 2005 on; before, only an existing standard role runs in one.
  if (IsVersion2005OrLater()) return TMetaGroup::UseTransaction();
  // sp_addrole and sp_addapprole refuse to run inside a user transaction, so a new role of those
  // versions answers false.
  return !IsNew() && !IsApplicationRole() && TMetaGroup::UseTransaction();
}

int TMsRole::GetImageIndex() {
  return IsApplicationRole() ? 99 : TMetaGroup::GetImageIndex();
}

void TMsRole::GetInfoText(QString& text) {
  TMetaGroup::GetInfoText(text);
  AppendDescription(text, FDescription);
  AppendExtendedPropertiesInfo(text, FExtendedProperties.get());
}

void TMsRole::Assign(TObject* source) {
  TMetaGroup::Assign(source);
  if (auto* other = dynamic_cast<TMsRole*>(source)) {
    FFixed = other->FFixed;
    FDefaultSchemaName = other->FDefaultSchemaName;
    FDescription = other->FDescription;
    FExtendedProperties->Assign(*other->FExtendedProperties);
  }
}

// ---------------------------------------------------------------------------------------------------
// TMsServerRole

TVGObjectClass TMsServerRole::TClassMethods::GetOwnerClass() const {
  return TMsServerRoles::ClassRef();
}

QString TMsServerRoles::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langServerRoles"_s, u"Server Roles"_s);
}

// Version 11 is SQL Server 2012, the first with CREATE SERVER ROLE. A list whose parent is no
// metadata object accepts nothing.
bool TMsServerRoles::CanAcceptItems() {
  auto* server = dynamic_cast<TMetaObject*>(GetDirectParent());
  return server && MsPrincipalMajorVersion(server) >= 11;
}

TMsServerRole::TMsServerRole(TVGObject* parent) : TMetaGroup(parent) {
  TMsServerRole::CreateChildLists();
}

TMsServerRole::~TMsServerRole() {
  SetupChildList(false, FPermissionList, -1, false, {}, {});
}

bool TMsServerRole::HasPermissionList() {
  return MsPrincipalMajorVersion(this) >= 11 && !FFixed;
}

void TMsServerRole::CreateChildLists() {
  TMetaGroup::CreateChildLists();
  // The members (logins) and, from 2012, the role members are the membership lists'.
  MsSetupPermissionList(this, HasPermissionList(), FPermissionList);
}

// CreateChildLists comes last because HasPermissionList reads FFixed, which is known just above
// it.
void TMsServerRole::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaGroup::LoadFromQuery(query, flags);
  FDescription = MsRowString(query, u"description"_s);
  // Before 2012 every server role is one of the server's own.
  FFixed = MsPrincipalMajorVersion(this) >= 11 ? MsRowBool(query, u"is_fixed_role"_s) : true;
  CreateChildLists();
}

void TMsServerRole::GetDefinition(QString& text) {
  text.clear();
  QString keyword;
  GetTypeKeyword(kpGeneral, keyword);
  MsAppendStatement(text, u"CREATE %1 %2"_s.arg(keyword, MsQuoteName(GetName())));
  if (HasPermissionList()) AppendParagraph(text, MsPermissionsScript(this, FPermissionList.get()));
}

// As with database roles, the original name is used, so that a pending new name does not reach the
// DROP.
void TMsServerRole::GetDropScript(QString& text, bool) {
  text.clear();
  QString name;
  GetOriginalName(name);
  MsAppendStatement(text, u"DROP SERVER ROLE "_s + MsQuoteName(name));
}

void TMsServerRole::GetInfoText(QString& text) {
  TMetaGroup::GetInfoText(text);
  AppendDescription(text, FDescription);
}
