/*
 * Scripts Firebird roles with their members and grants, and reads the privileges recorded in
 * RDB$USER_PRIVILEGES into grant lists. A role owns a member list whose candidates are the
 * server's users; each member compares its current membership and admin option with the loaded
 * state to pick GRANT, REVOKE or both. The grant class adapts the framework's statements to roles,
 * which take no ON clause and use ADMIN OPTION, and to views, which are scripted as tables. The
 * two fetch methods of the database run in a fixed order: read the rows, resolve names to objects,
 * which may load other lists, and only then refill the grant list. The type codes and privilege
 * kinds defined first tie the catalog's values to these steps.
 */
#include "IbFbRoles.h"

#include "DBAIbFbSQLUser.h"
#include "IbFbDatabase.h"
#include "IbFbDisplayProperties.h"
#include "IbFbTables.h"
#include "MetaField.h"
#include "MetaGrantLoading.h"

namespace {

// Empty text stays empty, so a member with nothing to script doesn't yield a lone terminator. Text
// that already ends with the terminator doesn't get a second one.
QString Terminated(TMetaObject* object, const QString& text) {
  if (text.isEmpty()) return text;
  const QString terminator = StatementTerminatorOf(object);
  return text.endsWith(terminator) ? text : text + terminator;
}

// Without a context or a database there are no quoting rules to apply, so the name comes back
// unquoted.
QString QuotedName(TMetaObject* context, const QString& name) {
  TMetaDatabase* database = context ? context->GetDatabase() : nullptr;
  return database ? database->QuoteIdentifier(name) : name;
}

}  // namespace

// Maps a catalog privilege letter to the framework's privilege kind. Trimming matters because the
// catalog column is padded CHAR: "M     " must still give the role membership kind. Anything
// unrecognised becomes 26, which both fetch methods skip when they fill a list.
int IbFbPrivilegeKind(const QString& letter) {
  const QString l = letter.trimmed().toUpper();
  if (l == u"S") return 1;
  if (l == u"I") return 2;
  if (l == u"U") return 3;
  if (l == u"D") return 4;
  if (l == u"R") return 20;
  if (l == u"X") return 23;
  if (l == u"M") return ibfbRoleMembership;
  return 26;
}

// Gives the catalog's type code of an object, used both for the object of a grant and for the
// grantee; -1 means it can be neither here. The order of the tests decides for an object matching
// several classes: one that is both a view and a table gets 1. ListTypeCode repeats these codes
// for lists, so the two must change together.
int IbFbGrantTypeCode(TMetaObject* object) {
  if (!object) return -1;
  if (dynamic_cast<TIbFbRole*>(object)) return 13;
  if (dynamic_cast<TMetaUser*>(object)) return 8;
  if (dynamic_cast<TMetaView*>(object)) return 1;
  if (dynamic_cast<TMetaTable*>(object)) return 0;
  if (dynamic_cast<TMetaTrigger*>(object)) return 2;
  if (dynamic_cast<TMetaProcedure*>(object)) return 5;
  return -1;
}

// ---------------------------------------------------------------------------------------------------
// TIbFbRole

TVGDisplayPropertiesClass TIbFbRole::TClassMethods::GetDisplayPropertiesClass() const {
  return TIbFbRoleDisplayProperties::ClassRef();
}

TIbFbRole::TIbFbRole(TVGObject* parent) : TMetaGroup(parent) {}

TIbFbRole::~TIbFbRole() = default;

void TIbFbRole::CreateChildLists() {
  TMetaGroup::CreateChildLists();
  SetupChildList(true, FMembers, -1, false, TIbFbRoleMembers::ClassRef(), TIbFbRoleMember::ClassRef());
}

// Puts each member's own statement after CREATE ROLE, separated by blank lines. Members whose
// script comes back empty, such as non-members of a new role, leave no gap. Without a member list
// only the CREATE statement remains.
void TIbFbRole::GetDefinition(QString& text) {
  text = QStringLiteral("CREATE ROLE %1;").arg(GetDisplayName(0));
  if (!FMembers) return;
  QStringList grants;
  for (int i = 0; i < FMembers->GetCount(); ++i) {
    auto* member = dynamic_cast<TIbFbRoleMember*>(FMembers->GetItem(i));
    if (!member) continue;
    QString statement;
    member->GetMembershipScript(statement);
    if (!statement.isEmpty()) grants << statement;
  }
  if (!grants.isEmpty()) text += QStringLiteral("\r\n\r\n") + grants.join(QStringLiteral("\r\n\r\n"));
}

void TIbFbRole::GetDropScript(QString& text, bool) { text = QStringLiteral("DROP ROLE %1;").arg(GetDisplayName(0)); }

void TIbFbRole::GetTypeKeyword(int purpose, QString& text) {
  // A GRANT names the role without a keyword before it, while the other purposes need ROLE.
  text = purpose == kpGrant ? QString() : QStringLiteral("ROLE");
}

bool TIbFbRole::IsSystem() {
  // RDB$ADMIN is predefined by Firebird, so it counts as a system role whatever the framework's
  // own test says.
  return TMetaGroup::IsSystem() || GetName().compare(u"RDB$ADMIN", Qt::CaseInsensitive) == 0;
}

// Builds a bit set in which bit n stands for privilege kind n: kinds 1 to 4 alone give 2 + 4 + 8 +
// 16 = 30. The kinds are those IbFbPrivilegeKind can return, without the 26 for unknown letters.
void TIbFbRole::GetGranteePrivileges(TPrivilegeSet& privileges) {
  privileges = 0;
  for (int kind : {1, 2, 3, 4, 20, 23, int(ibfbRoleMembership)}) privileges |= TPrivilegeSet(1) << kind;
}

// ---------------------------------------------------------------------------------------------------
// TIbFbRoleMembers

TVGDisplayPropertiesClass TIbFbRoleMembers::TClassMethods::GetDisplayPropertiesClass() const {
  return TIbFbRoleMembersDisplayProperties::ClassRef();
}

TIbFbRoleMembers::TIbFbRoleMembers(TVGObject* parent) : TCustomMemberList(parent) { SetOptionBit4(true); }

// The candidates for membership are the users of the server, reached through the role's database.
// A break anywhere in that chain gives null instead of a list.
TMetaObjectList* TIbFbRoleMembers::GetSourceList() {
  auto* owner = dynamic_cast<TMetaObject*>(GetDirectParent());
  TMetaDatabase* database = owner ? owner->GetDatabase() : nullptr;
  TMetaServer* server = database ? database->GetMetaServer() : nullptr;
  return server ? server->GetUsers() : nullptr;
}

bool TIbFbRoleMembers::IsMemberVisible(TMetaObject* object) {
  // SYSDBA is left out of the candidates in any letter case, as are objects that aren't users of
  // this module.
  return dynamic_cast<TIbFbUser*>(object) && object->GetName().compare(u"SYSDBA", Qt::CaseInsensitive) != 0;
}

// The list of a role not yet created always asks for a refresh; that of an existing role doesn't
// while an update of the list is running.
bool TIbFbRoleMembers::NeedsRefresh() {
  auto* owner = dynamic_cast<TMetaObject*>(GetDirectParent());
  if (owner && owner->IsNew()) return true;
  return !IsUpdating();
}

// ---------------------------------------------------------------------------------------------------
// TIbFbRoleMember

TVGDisplayPropertiesClass TIbFbRoleMember::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaUserDisplayProperties::ClassRef();
}

// Setting the option makes the user a member too, since an admin option can't exist without
// membership; MembershipChanged keeps the other half of that rule. The early return keeps an
// unchanged value from being recorded as a modification. The 6 is the detail number
// GetAlterPropertyScript looks for.
void TIbFbRoleMember::SetAdminOption(bool value) {
  if (value == FAdminOption) return;
  PropertyChanged(6);
  FAdminOption = value;
  if (value) SetIsMember(true);
}

bool TIbFbRoleMember::IsAdminOptionChanged() { return IsModified() && FAdminOption != FLoadedAdminOption; }

void TIbFbRoleMember::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomMember::LoadFromQuery(query, flags);
  // For a role membership the catalog stores 2 for WITH ADMIN OPTION, so other values, an empty
  // one included, load as no option.
  FAdminOption = query->GetString(QStringLiteral("grantoption")).trimmed().toInt() == 2;
  FGrantor = query->GetString(QStringLiteral("grantor")).trimmed();
  // A row counts as a membership only when its privilege letter is M; otherwise the user is loaded
  // as a non-member.
  SetIsMember(query->GetString(QStringLiteral("ptype")).trimmed() == u"M");
}

void TIbFbRoleMember::StoreOriginalState() {
  TCustomMember::StoreOriginalState();
  // This snapshot is what later tells GetMembershipScript whether there is an admin option on the
  // server to take away.
  FLoadedAdminOption = FAdminOption;
}

void TIbFbRoleMember::ResetMembership() {
  TCustomMember::ResetMembership();
  // Only the current value is cleared. The loaded one stays, so the difference can still be
  // noticed and scripted.
  FAdminOption = false;
}

void TIbFbRoleMember::MembershipChanged() {
  if (!IsMember()) FAdminOption = false;
}

void TIbFbRoleMember::Assign(TObject* source) {
  TCustomMember::Assign(source);
  if (auto* other = dynamic_cast<TIbFbRoleMember*>(source)) {
    FAdminOption = other->FAdminOption;
    // The loaded value is copied along with the current one, so that the copy compares against the
    // same server state.
    FLoadedAdminOption = other->FLoadedAdminOption;
    FGrantor = other->FGrantor;
  }
}

// Turns the difference between loaded and current state into statements. For role R and user U of
// an existing role: a member with the option gives GRANT R TO U WITH ADMIN OPTION, a member who
// never had it gives a plain GRANT, one who lost it gives REVOKE then GRANT, and a non-member
// gives REVOKE. Without a parent role the text is empty.
void TIbFbRoleMember::GetMembershipScript(QString& text) {
  text.clear();
  auto* role = dynamic_cast<TMetaObject*>(GetParentObject());
  if (!role) return;
  const QString roleName = role->GetDisplayName(0);
  TMetaObject* user = GetWrappedObject();
  // A member without a user object behind it is still scripted, from its stored name quoted by the
  // role's database.
  const QString userName = user ? user->GetDisplayName(0) : QuotedName(role, GetName());
  // When the role is new, or the script isn't for saving an existing one, there is no server state
  // to undo: no REVOKE is written and the loaded option is ignored.
  const bool fresh = role->IsNew() || !role->IsSavingExisting();
  if (IsMember()) {
    if (FAdminOption || !FLoadedAdminOption || fresh) {
      text = FAdminOption ? QStringLiteral("GRANT %1 TO %2 WITH ADMIN OPTION").arg(roleName, userName)
                          : QStringLiteral("GRANT %1 TO %2").arg(roleName, userName);
    } else {
      // Firebird has no statement that only takes the admin option away from a member.
      text = Terminated(role, QStringLiteral("REVOKE %1 FROM %2").arg(roleName, userName)) +
             QStringLiteral("\r\n\r\n") + QStringLiteral("GRANT %1 TO %2").arg(roleName, userName);
    }
  } else if (!fresh) {
    text = QStringLiteral("REVOKE %1 FROM %2").arg(roleName, userName);
  }
  // Ends the last statement only; the REVOKE of the two-statement case above gets its terminator
  // separately. Empty text passes through unchanged.
  text = Terminated(role, text);
}

void TIbFbRoleMember::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  // An option switched on and back off again leaves no difference, so it produces no script unless
  // the membership itself changed.
  if (item && item->Detail == 6 && (IsMembershipChanged() || FAdminOption != FLoadedAdminOption))
    GetMembershipScript(text);
}

// ---------------------------------------------------------------------------------------------------
// TIbFbGrant

bool TIbFbGrant::IsRoleObject() { return dynamic_cast<TIbFbRole*>(GetGrantObject()) != nullptr; }

// Membership is granted as GRANT role TO user, so a role gets no ON. GetObjectClause relies on
// this for views as well, where the inherited keyword is used.
void TIbFbGrant::GetOnKeyword(QString& text) {
  if (IsRoleObject())
    text.clear();
  else
    TMetaGrant::GetOnKeyword(text);
}

void TIbFbGrant::GetObjectClause(QString& text) {
  TMetaObject* object = GetGrantObject();
  if (dynamic_cast<TMetaView*>(object)) {
    GetOnKeyword(text);
    QString name;
    if (TMetaDatabase* database = object->GetDatabase())
      database->GetObjectSQLName(object, true, name);
    else
      name = object->GetName();
    // Firebird's GRANT and REVOKE address a view with the keyword TABLE, or none, so the view's
    // name is put after TABLE here.
    text += QStringLiteral("TABLE ") + name + QStringLiteral("\r\n");
    return;
  }
  TMetaGrant::GetObjectClause(text);
}

void TIbFbGrant::GetPrivilegeKeyword(int kind, QString& text) {
  // The role's own name stands where a privilege keyword would be, so a keyword for membership
  // would make the statement invalid.
  if (kind == ibfbRoleMembership && IsRoleObject()) {
    text.clear();
    return;
  }
  TMetaGrant::GetPrivilegeKeyword(kind, text);
}

void TIbFbGrant::GetGrantWithOptionScript(TPrivilegeSet set, QString& text) {
  // Ordinary objects and an empty privilege set go to the framework's form, which deals with the
  // grant option.
  if (!IsRoleObject() || !set) {
    TMetaGrant::GetGrantWithOptionScript(set, text);
    return;
  }
  QString objectClause, grantee;
  GetObjectClause(objectClause);
  GetGranteeClause(grantee);
  text = QStringLiteral("GRANT ") + PrivilegeList(set) + objectClause + QStringLiteral("  TO ") + grantee +
         QStringLiteral(" WITH ADMIN OPTION") + Terminator();
}

void TIbFbGrant::GetRevokeGrantOptionScript(TPrivilegeSet set, QString& text) {
  if (!IsRoleObject() || !set) {
    TMetaGrant::GetRevokeGrantOptionScript(set, text);
    return;
  }
  auto* database = dynamic_cast<TIbFbDatabase*>(GetDatabase());
  QString objectClause, grantee, cascade;
  GetObjectClause(objectClause);
  GetGranteeClause(grantee);
  GetCascadeClause(cascade);
  const QString revoke = QStringLiteral("REVOKE ADMIN OPTION FOR ") + PrivilegeList(set) + QStringLiteral("\r\n") +
                         objectClause + QStringLiteral("FROM ") + grantee + cascade + Terminator();
  // A database that isn't of this module's class is scripted with the newer single statement.
  if (!database || database->IsFirebirdVersion20()) {
    text = revoke;
    return;
  }
  // Before 2.0 the option goes with the privilege, which is then granted again without it.
  QString plainRevoke, grant;
  // The order matters: revoking after the grant would take the whole membership away instead of
  // just its option.
  GetRevokeStatement(set, plainRevoke);
  GetGrantStatement(set, grant);
  text = plainRevoke + QStringLiteral("\r\n\r\n") + grant;
}

// ---------------------------------------------------------------------------------------------------
// The database's grant reads

namespace {

// The code a list's items carry in RDB$USER_TYPE; -1 for none of the grantee kinds.
int ListTypeCode(TMetaObjectList* list) {
  // Judges by the class of the items, so it works on a list that is still empty or was never read.
  const TVGObjectClass cls = list->GetItemClass();
  if (!cls) return -1;
  if (cls.InheritsFrom(TIbFbRole::StaticClass())) return 13;
  if (cls.InheritsFrom(TMetaUser::StaticClass())) return 8;
  if (cls.InheritsFrom(TMetaView::StaticClass())) return 1;
  if (cls.InheritsFrom(TMetaTable::StaticClass())) return 0;
  if (cls.InheritsFrom(TMetaTrigger::StaticClass())) return 2;
  if (cls.InheritsFrom(TMetaProcedure::StaticClass())) return 5;
  return -1;
}

// The object of exactly that name in the list, which is read first when it never was.
TMetaObject* FindLoaded(TMetaObjectList* list, const QString& name) {
  if (!list) return nullptr;
  // Reading on demand means a lookup can change the list it searches, which is why callers resolve
  // names before they start updating their own list.
  if (!list->IsRowsRefreshed()) list->Refresh(rfRows, TMetadataFilter());
  for (int i = 0; i < list->GetCount(); ++i)
    if (TMetaObject* object = list->GetMetaItem(i); object && object->GetName() == name) return object;
  return nullptr;
}

// A grant-option column: NULL and 0 are no option; any other value (a number or not) is one.
bool IsGrantOption(const QString& value) {
  const QString text = value.trimmed();
  if (text.isEmpty()) return false;
  bool number = false;
  const int option = text.toInt(&number);
  return !number || option != 0;
}

TMetaNameSpace* DefaultSchema(TMetaDatabase* database) {
  return dynamic_cast<TMetaNameSpace*>(database->GetDefaultNameSpace());
}

}  // namespace

// Adds the lists in which grantees are looked up: roles, users, views and procedures. Without a
// default schema there are no views or procedures to offer, and only the users are added. Lists
// that don't exist are skipped, so the result holds no null from here.
void TIbFbDatabase::GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) {
  TMetaDatabase::GetGranteeLists(kind, lists);
  TMetaServer* server = GetMetaServer();
  TMetaNameSpace* schema = DefaultSchema(this);
  if (!schema) {
    if (server && server->GetUsers()) lists.push_back(server->GetUsers());
    return;
  }
  for (TMetaObjectList* list : {GetGroups(), server ? server->GetUsers() : nullptr, schema->GetViews(),
                                schema->GetProcedures()})
    if (list) lists.push_back(list);
}

void TIbFbDatabase::GetGrantableClasses(int kind, TVGClassList& classes) {
  TMetaDatabase::GetGrantableClasses(kind, classes);
  classes.Add(TIbFbTable::ClassRef());
  classes.Add(TIbFbProcedure::ClassRef());
  classes.Add(TIbFbView::ClassRef());
}

// Loads who holds privileges on one object. Where the object can't carry grants or there is no
// connection, it returns after the framework's part and leaves the list otherwise untouched.
void TIbFbDatabase::FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) {
  TMetaDatabase::FetchObjectGrants(object, list);
  if (!object || !list || !GetConnected()) return;
  int type = IbFbGrantTypeCode(object);
  // Users receive privileges but have none granted on them, so code 8 stops here although it is a
  // valid grantee code.
  if (type < 0 || type == 8) return;
  // Firebird keeps the privileges on a view under the table code.
  if (type == 1) type = 0;
  const bool currentName = type == 0 && !dynamic_cast<TMetaView*>(object);
  // Tables and roles are looked up by their current name. Views, triggers and procedures use the
  // name they were loaded under, so a procedure loaded as P1 and renamed to P2 in the editor still
  // finds the rows stored for P1; the current name serves when no loaded name exists.
  const QString name = currentName || type == 13 || object->GetLoadedName().isEmpty() ? object->GetName()
                                                                                      : object->GetLoadedName();
  struct TRow {
    int Kind;
    bool Option;
    QString Grantee;
    int GranteeType;
  };
  std::vector<TRow> rows;
  // Rows with a field name are column-level privileges and are excluded; only those on the whole
  // object are read. The name and type travel as parameters, so the name needs no quoting.
  ReadRows(QStringLiteral("SELECT RDB$PRIVILEGE as PRIVILEGE, \r\n  RDB$GRANT_OPTION as grantoption, \r\n"
                          "  RDB$USER as username, \r\n  RDB$USER_TYPE as usertype \r\n"
                          "FROM RDB$USER_PRIVILEGES \r\nWHERE (RDB$RELATION_NAME = :OBJNAME) \r\n"
                          "  and (RDB$OBJECT_TYPE = :OBJTYPE) \r\n  and (RDB$FIELD_NAME is NULL) \r\n"
                          "ORDER BY RDB$USER_TYPE, RDB$USER "),
           {{QStringLiteral("OBJNAME"), name}, {QStringLiteral("OBJTYPE"), QString::number(type)}},
           [&rows](TEngQuery* query) {
             rows.push_back({IbFbPrivilegeKind(query->GetString(QStringLiteral("PRIVILEGE"))),
                             IsGrantOption(query->GetString(QStringLiteral("grantoption"))),
                             IbFbRowName(query, QStringLiteral("username")),
                             query->GetString(QStringLiteral("usertype")).trimmed().toInt()});
           });
  // The grantees of every row before the list changes: finding one may read a list.
  std::vector<TMetaObjectList*> lists;
  GetGranteeLists(-1, lists);
  std::vector<TMetaObject*> grantees;
  for (const TRow& row : rows) {
    TMetaObject* found = nullptr;
    // Codes other than these five are looked up among the users. The first list that has the name
    // wins, and later ones aren't read.
    const int wanted = row.GranteeType == 0 || row.GranteeType == 1 || row.GranteeType == 2 ||
                               row.GranteeType == 5 || row.GranteeType == 13
                           ? row.GranteeType
                           : 8;
    for (TMetaObjectList* candidate : lists)
      if (!found && ListTypeCode(candidate) == wanted) found = FindLoaded(candidate, row.Grantee);
    // A grantee that wasn't found is stored as null to keep this vector in step with the rows,
    // which are paired by index below.
    grantees.push_back(found);
  }
  WithinUpdateOf(*list, [&] {
    list->Clear();
    for (size_t i = 0; i < rows.size(); ++i) {
      // Besides unresolved grantees, those that may not receive privileges on this object are
      // dropped.
      TMetaObject* grantee = grantees[i];
      // Unknown privilege letters make no statement Firebird would take back.
      if (!grantee || !grantee->CanBeGrantedTo(object) || rows[i].Kind == 26) continue;
      AddLoadedPrivilege(list, object, grantee, rows[i].Kind, rows[i].Option);
    }
  });
  FinishGrantsLoading(list);
}

// The reverse of FetchObjectGrants: loads what one grantee holds. The grantee's type is part of
// the condition, because a user and a role may share a name.
void TIbFbDatabase::FetchGranteeGrants(TMetaObject* grantee, TMetaObjectList* list) {
  TMetaDatabase::FetchGranteeGrants(grantee, list);
  if (!grantee || !list || !GetConnected()) return;
  const int type = IbFbGrantTypeCode(grantee);
  if (type < 0) return;
  struct TRow {
    int Kind;
    bool Option;
    QString Object;
    int ObjectType;
  };
  std::vector<TRow> rows;
  ReadRows(QStringLiteral("SELECT RDB$PRIVILEGE as PRIVILEGE, \r\n  RDB$GRANT_OPTION as GRANTOPTION, \r\n"
                          "  RDB$RELATION_NAME as objname, \r\n  RDB$OBJECT_TYPE as objtype \r\n"
                          "FROM RDB$USER_PRIVILEGES \r\nWHERE (RDB$USER = :GRANTEE) \r\n"
                          "  and (RDB$USER_TYPE = :GRANTEETYPE) \r\n  and (RDB$FIELD_NAME is NULL) \r\n"
                          "ORDER BY RDB$OBJECT_TYPE, RDB$RELATION_NAME "),
           {{QStringLiteral("GRANTEE"), grantee->GetName()},
            {QStringLiteral("GRANTEETYPE"), QString::number(type)}},
           [&rows](TEngQuery* query) {
             rows.push_back({IbFbPrivilegeKind(query->GetString(QStringLiteral("PRIVILEGE"))),
                             IsGrantOption(query->GetString(QStringLiteral("GRANTOPTION"))),
                             IbFbRowName(query, QStringLiteral("objname")),
                             query->GetString(QStringLiteral("objtype")).trimmed().toInt()});
           });
  TMetaNameSpace* schema = DefaultSchema(this);
  std::vector<TMetaObject*> objects;
  for (const TRow& row : rows) {
    TMetaObject* found = nullptr;
    // Privileges on views are stored under the table code too, so a name missing among the tables
    // is tried among the views.
    if (schema && row.ObjectType == 0) {
      found = FindLoaded(schema->GetTables(), row.Object);
      if (!found) found = FindLoaded(schema->GetViews(), row.Object);
    } else if (schema && row.ObjectType == 1) {
      found = FindLoaded(schema->GetViews(), row.Object);
    } else if (schema && row.ObjectType == 5) {
      found = FindLoaded(schema->GetProcedures(), row.Object);
    } else if (row.ObjectType == 13) {
      // Roles belong to the database rather than to the schema, so they resolve even when there is
      // no default schema.
      found = FindLoaded(GetGroups(), row.Object);
    }
    // Rows whose object wasn't found keep their place with a null, which the filling loop skips.
    objects.push_back(found);
  }
  WithinUpdateOf(*list, [&] {
    list->Clear();
    for (size_t i = 0; i < rows.size(); ++i) {
      // A grant without its object would script "ON" with nothing after it.
      if (!objects[i] || rows[i].Kind == 26) continue;
      AddLoadedPrivilege(list, objects[i], grantee, rows[i].Kind, rows[i].Option);
    }
  });
  FinishGrantsLoading(list);
}
