/*
 * Scripts MySQL and MariaDB roles, loads the object privileges of a grantee from SHOW GRANTS, and
 * keeps the membership lists that link roles and users. A list refresh reads the mysql tables of
 * the server's flavour, marks the entries named there as members, adds default roles and stores
 * the result as the original state. Entries later compare their current flags with that stored
 * state to write GRANT, REVOKE and SET DEFAULT ROLE. The order of reset, load and store therefore
 * decides whether a flag counts as changed.
 */
#include "MyRoles.h"

#include "DBAMySQLHost.h"
#include "MetaGrantLoading.h"
#include "MetaGrants.h"
#include "MyDisplayProperties.h"
#include "MyDatabase.h"
#include "MyServerPrivileges.h"
#include "MyTables.h"
#include "MyViews.h"
#include "MyTextParsers.h"
#include "uMySQLCommon.h"
#include "uVersion.h"

namespace {

TMetaServer* ServerOf(TMetaObject* object) {
  return object ? dynamic_cast<TMetaServer*>(object->GetServer()) : nullptr;
}

QString TerminatorOf(TMetaObject* object) {
  QString terminator = QStringLiteral(";");
  if (TMyDatabase* database = MyDatabaseOf(object)) database->GetStatementTerminator(terminator);
  return terminator;
}

QString Literal(TMetaObject* object, const QString& text) {
  TMyDatabase* database = MyDatabaseOf(object);
  return database ? database->QuoteMySQLString(text) : MySQLQuoteString(text);
}

// An object without a MySQL host counts as able to read the user table; only a known host can say
// no.
bool CanReadUserTable(TMetaObject* object) {
  TMyHost* host = MyHostOf(object);
  return !host || host->GetCanReadUserTable();
}

bool OnMariaDBServer(TMetaObject* object) {
  TMyDatabase* database = MyDatabaseOf(object);
  return database && database->IsMariaDB();
}

// The terminated definitions of the list's entries, each after a blank line.
QString JoinedDefinitions(TMetaObjectList* list) {
  if (!list) return {};
  QString text;
  list->GetJoinedDefinitions(QStringLiteral("\r\n\r\n"), false, text);
  return text;
}

void AppendParagraph(QString& text, const QString& paragraph) {
  // Skipping empty paragraphs keeps blank lines from piling up, so callers can append optional
  // parts without checking them.
  if (paragraph.isEmpty()) return;
  text = text.isEmpty() ? paragraph : text + QStringLiteral("\r\n\r\n") + paragraph;
}

// The object of that name in the database's lists of those item classes; a list that does not
// hold it is read once from the server (an object made after the lists were read).
TMetaObject* FindInLists(TMetaDatabase* database, std::initializer_list<TVGObjectClass> classes, const QString& name) {
  // The first pass looks through the lists of all the classes as they stand. Only if none holds
  // the name does the second pass refresh them one by one, stopping at the first hit, so a table
  // found after its refresh spares the refresh of the views.
  for (const bool refresh : {false, true})
    for (const TVGObjectClass& itemClass : classes) {
      auto* list = dynamic_cast<TMetaObjectList*>(database->FindChildListByItemClass(itemClass, false));
      if (!list) continue;
      if (refresh) list->Refresh(rfRows, TMetadataFilter());
      if (auto* object = dynamic_cast<TMetaObject*>(list->FindObject(name))) return object;
    }
  return nullptr;
}

// A MySQL 8 role's members, users and roles alike (roles are accounts there).
QString MySQLRoleMembersQuery(const QString& roleLiteral) {
  // In role_edges the from columns name the granted role and the to columns the account that
  // received it, so a role's members are found by matching the from side. The argument must
  // already be a quoted literal, since it goes into the text as it is.
  return QStringLiteral(
             "SELECT CONCAT(to_user, '@', to_host) AS member_name, with_admin_option AS admin_option "
             "FROM mysql.role_edges WHERE CONCAT(from_user, '@', from_host) = %1")
      .arg(roleLiteral);
}

}  // namespace

TMyHost* MyHostOf(TMetaObject* object) {
  TMyDatabase* database = MyDatabaseOf(object);
  return database ? dynamic_cast<TMyHost*>(database->GetHost()) : nullptr;
}

TVGObjectClass MyUserMembersOfClass(TMetaObject* user) {
  // The class decides how default roles work: several per user for MySQL, also assumed when no
  // host is known; a single one for MariaDB from 10.1; none for older MariaDB, which has no SET
  // DEFAULT ROLE.
  TMyHost* host = MyHostOf(user);
  if (!host || !host->IsMariaDB()) return TMySQLUserMembersOf::ClassRef();
  if (host->IsMariaDBVersion(10, 1, 0)) return TMariaDBUserMembersOf::ClassRef();
  return TMyMembersOf::ClassRef();
}

// ---------------------------------------------------------------------------------------------------
// Grants held on objects

void LoadMyGranteeGrants(TMetaObject* grantee, TMetaDatabase* database, TMetaObjectList* list) {
  // Works in three steps: collect the lines of SHOW GRANTS, turn those on this database into rows,
  // then refill the list. Collecting first means that the refreshes FindInLists may start run
  // after the result has been read. A new grantee is skipped because the server does not know it
  // yet.
  auto* myDatabase = dynamic_cast<TMyDatabase*>(database);
  TMyHost* host = MyHostOf(grantee);
  if (!grantee || !myDatabase || !list || !host || grantee->IsNew()) return;
  if (host->GetServerVersion() < PackVersionNumber(4, 0, 0, 0) && !host->GetCanReadUserTable()) return;
  QStringList lines;
  host->QueryForEach(QStringLiteral("SHOW GRANTS FOR %1").arg(grantee->GetDisplayName(0)), 0,
                     [&lines](TEngQuery* query, int) {
                       QString line;
                       query->GetFieldAsStringByIndex(0, line);
                       lines << line;
                     });
  const bool mariaDBRole = grantee->InheritsFrom(TMetaGroup::StaticClass()) && myDatabase->IsMariaDB();
  struct TRow {
    TMetaObject* Object = nullptr;
    QStringList Privileges;
    bool GrantOption = false;
  };
  std::vector<TRow> rows;
  for (const QString& line : lines) {
    // Role membership and proxy lines hold no object privileges.
    if (!IsPrivilegeGrantLine(line)) continue;
    TMyGrantParser parser;
    parser.Parse(line);
    const TGrantOptions& options = *parser.GetGrantOptions();
    if (options.ObjectName.isEmpty()) continue;  // ON *.*: server privileges
    // A MariaDB role's grants list those of the roles it holds too.
    if (mariaDBRole && options.GranteeUser.compare(grantee->GetName(), Qt::CaseInsensitive) != 0) continue;
    QString databaseName = options.ObjectName;
    // The server writes an underscore in a database name as \_ because a bare one is a wildcard in
    // GRANT. So my\_db becomes my_db before the comparison.
    databaseName.replace(QStringLiteral("\\_"), QStringLiteral("_"));
    if (databaseName.compare(myDatabase->GetCatalogName(), Qt::CaseInsensitive) != 0 &&
        databaseName.compare(myDatabase->GetName(), Qt::CaseInsensitive) != 0)
      continue;
    if (options.Privileges.isEmpty()) continue;
    TMetaObject* object = nullptr;
    // A database name without an object name is a grant on the database itself, as in ON shop.*.
    if (options.SubObjectName.isEmpty()) {
      object = myDatabase;
    } else if (options.ObjectType.isEmpty() || options.IsObjectKind(QStringLiteral("TABLE"))) {
      // SHOW GRANTS does not tell a view from a table, so both lists are searched.
      object = FindInLists(myDatabase, {TMyTable::ClassRef(), TMyView::ClassRef()}, options.SubObjectName);
    } else if (options.IsObjectKind(QStringLiteral("PROCEDURE"))) {
      object = FindInLists(myDatabase, {TMyProcedure::ClassRef()}, options.SubObjectName);
    } else if (options.IsObjectKind(QStringLiteral("FUNCTION"))) {
      object = FindInLists(myDatabase, {TMyFunction::ClassRef()}, options.SubObjectName);
    }
    // A grant can outlive its table, since MySQL keeps table privileges after a DROP TABLE; such a
    // line has no object to attach to.
    if (!object) continue;
    rows.push_back({object, options.Privileges, options.GrantOption});
  }
  WithinUpdateOf(*list, [&] {
    list->Clear();
    for (const TRow& row : rows) {
      TMetaGrant* grant = nullptr;
      // Keeps the result of the last call for the grant option below. It stays null when a row
      // adds nothing, for example when it holds only column privileges.
      const auto add = [&](int kind) { grant = AddLoadedPrivilege(list, row.Object, grantee, kind, false); };
      if (row.Privileges.size() == 1 && (row.Privileges[0].compare(u"ALL PRIVILEGES", Qt::CaseInsensitive) == 0 ||
                                         row.Privileges[0].compare(u"ALL", Qt::CaseInsensitive) == 0)) {
        // ALL is spread out into the kinds this object offers, one bit per kind: an offered set of
        // binary 1011 adds the kinds 0, 1 and 3.
        TMetaObject::TPrivilegeSet offered = 0;
        row.Object->GetObjectPrivileges(offered);
        for (int kind = 0; kind < 64; ++kind)
          if (offered & (TMetaObject::TPrivilegeSet(1) << kind)) add(kind);
      } else {
        for (const QString& privilege : row.Privileges) {
          // A column list makes a column grant, which is not a grant on the whole table.
          if (privilege.contains(u'(')) continue;
          const int kind = FindPrivilegeKind(myDatabase, privilege);
          // An unknown privilege name ends the load with an error, so that the list does not look
          // complete while a privilege is left out.
          if (kind < 0)
            throw EDatabaseError(QStringLiteral("Unknown privilege %1 of %2 on %3")
                                     .arg(privilege, grantee->GetDisplayName(0), row.Object->GetFullName(0, true)));
          add(kind);
        }
      }
      // WITH GRANT OPTION covers the whole line, so it is set once, after the line's privileges
      // have been added, for all that the grant then holds.
      if (grant && row.GrantOption) grant->SetGrantOptions(grant->GetPrivileges());
    }
  });
  FinishGrantsLoading(list);
}

// ---------------------------------------------------------------------------------------------------
// TMyRole

TVGDisplayPropertiesClass TMyRole::TClassMethods::GetDisplayPropertiesClass() const {
  return TMyRoleDisplayProperties::ClassRef();
}

TVGDisplayPropertiesClass TMyRoles::TClassMethods::GetDisplayPropertiesClass() const {
  return TMyRolesDisplayProperties::ClassRef();
}

// A virtual call made while the base constructor runs cannot reach this class, so the role's own
// lists are created here.
TMyRole::TMyRole(TVGObject* parent) : TMetaGroup(parent) { TMyRole::CreateChildLists(); }

TMyRole::~TMyRole() = default;

TMetaDatabase* TMyRole::GetDatabase() {
  // The inherited lookup comes first; a role without a database of its own uses the one of its
  // server, which quoting and terminators depend on.
  if (TMetaDatabase* database = TMetaGroup::GetDatabase()) return database;
  TMetaServer* server = ServerOf(this);
  return server ? server->GetDatabase() : nullptr;
}

void TMyRole::CreateChildLists() {
  TMetaGroup::CreateChildLists();
  // The membership lists rest on tables of the mysql schema, so they are wanted only when the
  // account may read those.
  const bool wanted = CanReadUserTable(this);
  SetupChildList(wanted, FMemberOf, -1, false, TMyMembersOf::ClassRef(), TMyMemberOf::ClassRef());
  SetupChildList(wanted, FUserMembers, -1, false, TMyUserMembers::ClassRef(), TMyUserMember::ClassRef());
  SetupChildList(wanted, FRoleMembers, -1, false, TMyRoleMembers::ClassRef(), TMyRoleMember::ClassRef());
}

QString TMyRole::GetDisplayName(int) {
  // A MariaDB role has no host part and is a single literal, such as 'app'. Elsewhere a role is an
  // account, so app@% is split and each part quoted: 'app'@'%'.
  if (OnMariaDBServer(this)) return Literal(this, GetName());
  QString user, host;
  SplitAccountName(GetName(), user, host, false);
  return Literal(this, user) + u'@' + Literal(this, host);
}

void TMyRole::NameChanged() {
  TMetaGroup::NameChanged();
  // FNormalizing stops the rename below from starting the same work again. Loaded names are left
  // as the server gave them, and MariaDB names have no host to add.
  if (FNormalizing || !IsNew() || OnMariaDBServer(this)) return;
  QString user, host;
  SplitAccountName(GetName(), user, host, false);
  // The stored form is unquoted user@host, which is what the membership queries compare with and
  // what FindObject looks up.
  const QString plain = user + u'@' + host;
  if (plain == GetName()) return;
  FNormalizing = true;
  SetObjectName(plain);
  FNormalizing = false;
}

void TMyRole::GetTypeKeyword(int purpose, QString& text) {
  // GRANT names a role as its grantee without a keyword, so that purpose gets empty text.
  text = purpose == kpGrant ? QString() : QStringLiteral("ROLE");
}

void TMyRole::GetDefinition(QString& text) {
  // CREATE ROLE must come first, since the grants after it name the role.
  text = QStringLiteral("CREATE ROLE ") + GetDisplayName(0) + TerminatorOf(this);
  if (CanReadUserTable(this)) {
    if (!IsSavingInPlace()) AppendParagraph(text, JoinedDefinitions(FMemberOf.get()));
    // The users and roles that hold this role are written only while it is new. For an existing
    // role the text covers the roles it holds, but not its holders.
    if (IsNew()) {
      AppendParagraph(text, JoinedDefinitions(FUserMembers.get()));
      AppendParagraph(text, JoinedDefinitions(FRoleMembers.get()));
    }
  }
  if (TMetaObjectList* permissions = GetPermissions()) {
    for (int i = 0; i < permissions->GetCount(); ++i) {
      QString grant;
      if (auto* permission = dynamic_cast<TMetaObject*>(permissions->GetItem(i))) permission->GetDefinition(grant);
      AppendParagraph(text, grant);
    }
  }
}

void TMyRole::GetDropScript(QString& text, bool) { text = QStringLiteral("DROP ROLE ") + GetDisplayName(0) + TerminatorOf(this); }

void TMyRole::GetGranteePrivileges(TPrivilegeSet& privileges) {
  // The set offered to a role is the one the database offers as an object; without a MySQL
  // database it is empty.
  privileges = 0;
  if (TMyDatabase* database = MyDatabaseOf(this)) database->GetObjectPrivileges(privileges);
}

void TMyRole::LoadGranteeGrants(TMetaDatabase* database, TMetaObjectList* list) {
  LoadMyGranteeGrants(this, database, list);
}

// ---------------------------------------------------------------------------------------------------
// Membership lists

bool TMyCustomMemberList::OnMariaDB() { return OnMariaDBServer(Owner()); }

QString TMyCustomMemberList::OwnerLiteral() {
  TMetaObject* owner = Owner();
  // One literal for the whole name, such as 'app@%', because the queries compare it with
  // CONCAT(user, '@', host). The account form of GetDisplayName, with two literals, would not fit
  // there.
  return owner ? Literal(owner, owner->GetName()) : QStringLiteral("''");
}

TMetaObjectList* TMyCustomMemberList::GetSourceList() {
  TMetaServer* server = ServerOf(Owner());
  return server ? server->GetGroups() : nullptr;
}

bool TMyCustomMemberList::IsMemberVisible(TMetaObject* object) {
  // The owner is left out because a role cannot be a member of itself.
  return object && object != Owner() && !object->IsPredefined();
}

bool TMyCustomMemberList::NeedsRefresh() {
  TMetaObject* owner = Owner();
  // With a new owner the answer is yes even during an update; otherwise only outside one.
  if (owner && owner->IsNew()) return true;
  return !IsUpdating();
}

// Empty text makes ExecuteRefresh stop before it touches the memberships; derived lists supply the
// query for their direction.
QString TMyCustomMemberList::GetMembershipQuery() { return {}; }

// The inherited refresh runs first, since the rows read afterwards are matched by name with the
// entries of the list. For a new owner or without a connection it ends there, and no membership is
// read.
void TMyCustomMemberList::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TCustomMemberList::ExecuteRefresh(list, flags);
  TMetaObject* owner = Owner();
  TMyHost* host = MyHostOf(owner);
  if (!owner || owner->IsNew() || !host || !host->GetConnected()) return;
  const QString sql = GetMembershipQuery();
  if (sql.isEmpty()) return;
  struct TRow {
    QString Name;
    bool Admin = false;
  };
  std::vector<TRow> rows;
  host->QueryForEach(sql, 0, [&rows](TEngQuery* query, int) {
    rows.push_back({query->GetString(QStringLiteral("member_name")),
                    query->GetString(QStringLiteral("admin_option")) == u"Y"});
  });
  // Clearing all entries before marking the read ones lets a membership revoked on the server
  // disappear. It comes after the query, so a failing query leaves the flags untouched.
  for (int i = 0; i < GetCount(); ++i)
    if (auto* member = dynamic_cast<TMyCustomMember*>(GetItem(i))) member->ResetMembership();
  // A row whose name has no entry in this list is passed over, for example one that
  // IsMemberVisible hides.
  for (const TRow& row : rows)
    if (auto* member = dynamic_cast<TMyCustomMember*>(FindObject(row.Name))) member->LoadMembership(row.Admin);
  // Must run before the state is stored below, or a default role just read would count as a user's
  // change.
  LoadDefaultRoles();
  for (int i = 0; i < GetCount(); ++i)
    if (auto* member = dynamic_cast<TMetaObject*>(GetItem(i))) {
      // Makes the loaded flags the baseline for later comparisons and drops the changes that
      // setting them may have recorded.
      member->StoreOriginalState();
      member->ClearChanges();
    }
}

QString TMyMembersOf::GetMembershipQuery() {
  const QString owner = OwnerLiteral();
  // Here the owner is the receiving side, so the to columns are matched and the from columns give
  // the roles it holds.
  if (!OnMariaDB())
    return QStringLiteral(
               "SELECT CONCAT(from_user, '@', from_host) AS member_name, with_admin_option AS admin_option "
               "FROM mysql.role_edges WHERE CONCAT(to_user, '@', to_host) = %1")
        .arg(owner);
  // A role is a row with an empty host: a user of the role's name is another grantee.
  if (Owner() && Owner()->InheritsFrom(TMetaGroup::StaticClass()))
    return QStringLiteral(
               "SELECT Role AS member_name, Admin_option AS admin_option FROM mysql.roles_mapping "
               "WHERE User = %1 AND Host = ''")
        .arg(owner);
  return QStringLiteral(
             "SELECT Role AS member_name, Admin_option AS admin_option FROM mysql.roles_mapping "
             "WHERE CONCAT(User, '@', Host) = %1")
      .arg(owner);
}

void TMyMembersOf::GetListCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langMemberOf"), QStringLiteral("Member of"));
}

TMetaObjectList* TMyUserMembers::GetSourceList() {
  // The candidates are the server's users, in place of the groups that the base list offers.
  TMetaServer* server = ServerOf(Owner());
  return server ? server->GetUsers() : nullptr;
}

QString TMyUserMembers::GetMembershipQuery() {
  // On MySQL this query returns users and roles together, as it does for TMyRoleMembers. Each list
  // keeps its own part, because only names found among its entries are marked.
  if (!OnMariaDB())
    return MySQLRoleMembersQuery(OwnerLiteral());
  // In roles_mapping a role that holds another role has an empty host, so the condition on Host
  // leaves the users.
  return QStringLiteral(
             "SELECT CONCAT(User, '@', Host) AS member_name, Admin_option AS admin_option FROM mysql.roles_mapping "
             "WHERE Role = %1 AND Host <> ''")
      .arg(OwnerLiteral());
}

void TMyUserMembers::GetListCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langUserMembers"), QStringLiteral("User members"));
}

QString TMyRoleMembers::GetMembershipQuery() {
  if (!OnMariaDB())
    return MySQLRoleMembersQuery(OwnerLiteral());
  // The counterpart of the user query: an empty host picks the roles, whose names carry no host
  // part.
  return QStringLiteral(
             "SELECT User AS member_name, Admin_option AS admin_option FROM mysql.roles_mapping "
             "WHERE Role = %1 AND Host = ''")
      .arg(OwnerLiteral());
}

void TMyRoleMembers::GetListCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langRoleMembers"), QStringLiteral("Role members"));
}

void TMySQLUserMembersOf::LoadDefaultRoles() {
  TMyHost* host = MyHostOf(Owner());
  if (!host) return;
  // A MySQL user can have several default roles, so the flags are cleared once, before the loop
  // that sets those read.
  for (int i = 0; i < GetCount(); ++i)
    if (auto* member = dynamic_cast<TMyMemberOf*>(GetItem(i))) member->LoadDefaultRole(false);
  QStringList defaults;
  host->QueryForEach(QStringLiteral("SELECT CONCAT(default_role_user, '@', default_role_host) AS default_role "
                                    "FROM mysql.default_roles WHERE CONCAT(user, '@', host) = %1")
                         .arg(OwnerLiteral()),
                     0, [&defaults](TEngQuery* query, int) { defaults << query->GetString(QStringLiteral("default_role")); });
  for (const QString& name : defaults)
    if (auto* member = dynamic_cast<TMyMemberOf*>(FindObject(name))) member->LoadDefaultRole(true);
}

QString TMySQLUserMembersOf::GetSetDefaultRoleStatement() {
  // SET DEFAULT ROLE replaces the whole set, so the statement names all the current defaults, not
  // just the changed ones. Two of them give SET DEFAULT ROLE 'a'@'%', 'b'@'%' TO the user; an
  // empty set gives NONE.
  QStringList roles;
  for (int i = 0; i < GetCount(); ++i)
    if (auto* member = dynamic_cast<TMyMemberOf*>(GetItem(i)); member && member->GetDefaultRole())
      roles << member->GetRoleText();
  TMetaObject* owner = Owner();
  return QStringLiteral("SET DEFAULT ROLE %1 TO %2")
             .arg(roles.isEmpty() ? QStringLiteral("NONE") : roles.join(QStringLiteral(", ")),
                  owner ? owner->GetDisplayName(0) : QString()) +
         TerminatorOf(owner);
}

void TMySQLUserMembersOf::GetApplyScript(QString& text) {
  // The membership changes go first, because a role must be granted before it can be a default.
  // One changed entry is enough for the statement, which covers the whole list, so the loop ends
  // there.
  TMyMembersOf::GetApplyScript(text);
  for (int i = 0; i < GetCount(); ++i)
    if (auto* member = dynamic_cast<TMyMemberOf*>(GetItem(i)); member && member->IsDefaultRoleChanged()) {
      AppendParagraph(text, GetSetDefaultRoleStatement());
      return;
    }
}

void TMySQLUserMembersOf::GetJoinedDefinitions(const QString& separator, bool onlyVisible, QString& text) {
  TMyMembersOf::GetJoinedDefinitions(separator, onlyVisible, text);
  // Unlike the apply script, this asks for a current default rather than a change: a new user has
  // no default roles, so NONE need not be written.
  for (int i = 0; i < GetCount(); ++i)
    if (auto* member = dynamic_cast<TMyMemberOf*>(GetItem(i)); member && member->GetDefaultRole()) {
      AppendParagraph(text, GetSetDefaultRoleStatement());
      return;
    }
}

void TMariaDBUserMembersOf::LoadDefaultRoles() {
  TMyHost* host = MyHostOf(Owner());
  if (!host) return;
  QStringList defaults;
  host->QueryForEach(
      QStringLiteral("SELECT default_role FROM mysql.user WHERE CONCAT(User, '@', Host) = %1").arg(OwnerLiteral()), 0,
      [&defaults](TEngQuery* query, int) { defaults << query->GetString(QStringLiteral("default_role")); });
  // MariaDB keeps one default role in the user's row. The flags are cleared for each row read, so
  // one entry at most ends up marked; without a row they stay as ResetMembership left them.
  for (const QString& name : defaults) {
    for (int i = 0; i < GetCount(); ++i)
      if (auto* member = dynamic_cast<TMyMemberOf*>(GetItem(i))) member->LoadDefaultRole(false);
    if (auto* member = dynamic_cast<TMyMemberOf*>(FindObject(name))) member->LoadDefaultRole(true);
  }
}

// ---------------------------------------------------------------------------------------------------
// Membership entries

QString TMyCustomMember::Terminator() { return TerminatorOf(GetParentObject()); }

void TMyCustomMember::SetAdminOption(bool value) {
  if (value == FAdminOption) return;
  // The change is announced while the field still holds the old value. Granting the option also
  // makes the entry a member, whereas taking it away leaves the membership in place.
  PropertyChanged(mdFieldFlags);
  FAdminOption = value;
  if (value) SetIsMember(true);
}

void TMyCustomMember::LoadMembership(bool adminOption) {
  SetIsMember(true);
  // Set directly, without the PropertyChanged of SetAdminOption, because a loaded value is not an
  // edit.
  FAdminOption = adminOption;
}

void TMyCustomMember::StoreOriginalState() {
  TCustomMember::StoreOriginalState();
  FLoadedAdminOption = FAdminOption;
}

void TMyCustomMember::ResetMembership() {
  TCustomMember::ResetMembership();
  FAdminOption = false;
  FLoadedAdminOption = false;
}

void TMyCustomMember::MembershipChanged() {
  // The admin option cannot exist without the membership. The loaded value stays, so the change
  // can still be told from it.
  if (!IsMember()) FAdminOption = false;
}

void TMyCustomMember::Assign(TObject* source) {
  TCustomMember::Assign(source);
  if (auto* other = dynamic_cast<TMyCustomMember*>(source); other && other != this) {
    // Both the current and the loaded flag are copied, so the copy has the same pending change as
    // its source.
    FAdminOption = other->FAdminOption;
    FLoadedAdminOption = other->FLoadedAdminOption;
  }
}

void TMyCustomMember::GetMembershipScript(bool definition, QString& text) {
  text.clear();
  const QString role = GetRoleText();
  const QString grantee = GetGranteeText();
  const QString terminator = Terminator();
  const QString grant = QStringLiteral("GRANT %1 TO %2").arg(role, grantee);
  if (IsMember()) {
    // A plain GRANT is enough unless the option was loaded and is now off. From off to on the
    // grant is repeated WITH ADMIN OPTION, which adds it to an existing membership; from on to off
    // takes the branch below.
    if (definition || FAdminOption == FLoadedAdminOption || FAdminOption) {
      text = (FAdminOption ? grant + QStringLiteral(" WITH ADMIN OPTION") : grant) + terminator;
    } else {
      // The admin option alone cannot be taken back: the membership is granted again without it.
      text = QStringLiteral("REVOKE %1 FROM %2").arg(role, grantee) + terminator + QStringLiteral("\r\n\r\n") + grant +
             terminator;
    }
  } else if (!definition) {
    // Only a change script revokes; the definition of an entry that is not a member stays empty.
    text = QStringLiteral("REVOKE %1 FROM %2").arg(role, grantee) + terminator;
  }
}

void TMyCustomMember::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  // A changed default role alone writes nothing here. For MySQL the list adds one statement for
  // all its entries, and TMariaDBUserMemberOf overrides this method to write its own.
  if (item && item->Detail == mdFieldFlags && (IsMembershipChanged() || FAdminOption != FLoadedAdminOption))
    GetMembershipScript(false, text);
}

void TMyMemberOf::SetDefaultRole(bool value) {
  PropertyChanged(mdFieldFlags);
  // Called before the flag is set, so that a derived class can first clear the default of other
  // entries. A default role must also be held, hence the membership set at the end.
  DefaultRoleChanging(value);
  FDefaultRole = value;
  if (value) SetIsMember(true);
}

QString TMyMemberOf::GetRoleText() {
  TMetaObject* role = GetWrappedObject();
  // Without a wrapped role object the entry's name is quoted as one literal.
  return role ? role->GetDisplayName(0) : Literal(GetParentObject(), GetName());
}

QString TMyMemberOf::GetGranteeText() {
  TMetaObject* owner = GetParentObject();
  return owner ? owner->GetDisplayName(0) : QString();
}

void TMyMemberOf::StoreOriginalState() {
  TMyCustomMember::StoreOriginalState();
  FLoadedDefaultRole = FDefaultRole;
}

void TMyMemberOf::ResetMembership() {
  TMyCustomMember::ResetMembership();
  FDefaultRole = false;
  FLoadedDefaultRole = false;
}

void TMyMemberOf::MembershipChanged() {
  TMyCustomMember::MembershipChanged();
  // A role that is no longer held cannot stay a default.
  if (!IsMember()) FDefaultRole = false;
}

void TMyMemberOf::Assign(TObject* source) {
  TMyCustomMember::Assign(source);
  if (auto* other = dynamic_cast<TMyMemberOf*>(source); other && other != this) {
    FDefaultRole = other->FDefaultRole;
    FLoadedDefaultRole = other->FLoadedDefaultRole;
  }
}

void TMariaDBUserMemberOf::DefaultRoleChanging(bool value) {
  // MariaDB allows one default role, so setting this one clears the others. The clearing calls
  // come back here with false and return at once, which ends the recursion.
  if (!value) return;
  auto* list = GetOwnerMetaList();
  for (int i = 0; list && i < list->GetCount(); ++i)
    if (auto* other = dynamic_cast<TMariaDBUserMemberOf*>(list->GetItem(i)); other && other != this && other->GetDefaultRole())
      other->SetDefaultRole(false);
}

void TMariaDBUserMemberOf::GetMembershipScript(bool definition, QString& text) {
  TMyMemberOf::GetMembershipScript(definition, text);
  // Follows the GRANT, since the role must be held first. MariaDB writes FOR before the user where
  // MySQL writes TO.
  if (definition && IsMember() && GetDefaultRole())
    AppendParagraph(text, QStringLiteral("SET DEFAULT ROLE %1 FOR %2").arg(GetRoleText(), GetGranteeText()) + Terminator());
}

void TMariaDBUserMemberOf::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item || item->Detail != mdFieldFlags) return;
  // The membership part is written first and only if it changed, so a changed default alone gives
  // just SET DEFAULT ROLE.
  if (IsMembershipChanged() || GetAdminOption() != GetLoadedAdminOption()) GetMembershipScript(false, text);
  if (!IsDefaultRoleChanged()) return;
  if (GetDefaultRole()) {
    AppendParagraph(text, QStringLiteral("SET DEFAULT ROLE %1 FOR %2").arg(GetRoleText(), GetGranteeText()) + Terminator());
    return;
  }
  // Only when no other role became the default: that one's statement replaces it.
  auto* list = GetOwnerMetaList();
  // When the default moves from role a to role b, the entry of a finds b here and writes nothing,
  // while b writes its own SET DEFAULT ROLE. Only when no entry is the default does a write NONE.
  for (int i = 0; list && i < list->GetCount(); ++i)
    if (auto* other = dynamic_cast<TMyMemberOf*>(list->GetItem(i)); other && other->GetDefaultRole()) return;
  AppendParagraph(text, QStringLiteral("SET DEFAULT ROLE NONE FOR %1").arg(GetGranteeText()) + Terminator());
}

QString TMyMember::GetRoleText() {
  // The reverse of TMyMemberOf: the list's owner is the role being granted, and the entry is the
  // user or role that receives it.
  TMetaObject* owner = GetParentObject();
  return owner ? owner->GetDisplayName(0) : QString();
}

QString TMyMember::GetGranteeText() {
  TMetaObject* member = GetWrappedObject();
  return member ? member->GetDisplayName(0) : Literal(GetParentObject(), GetName());
}
