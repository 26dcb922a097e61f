/*
 * Models PostgreSQL principals, as roles from 8.1 and as separate users and groups before, and
 * turns edits of them into SQL. Each object holds its values twice, as loaded and as edited;
 * setters record a change detail, and the ALTER scripts are built from the difference between the
 * two copies. Memberships of a role are read on first use, and the two member lists are editable
 * views that write back into the role's own data. Passwords are encrypted on the client over the
 * live connection, so scripts carry the encrypted form, which is dropped once a save has gone
 * through.
 */
#include "PgRoles.h"

#include "DBAPgSQLHost.h"
#include "DBAPgSQLQueryManager.h"
#include "MetaGrantLoading.h"
#include "ModifyList.h"
#include "PgDatabase.h"
#include "PgObjects.h"
#include "PgSQLTextUtils.h"
#include "PgSettings.h"
#include "StringProcs.h"
#include "uPgSQLConnection.h"
#include "uLocalizer.h"

#include <libpq-fe.h>

#include <algorithm>
#include <functional>

namespace {

// Opens with the line break, so it serves both as the prefix of a single clause and as the
// separator when clauses are joined.
const QString kIndent = QStringLiteral("\r\n  ");

// Blank text and "infinity" in any letter case both mean that the password does not expire. The
// loaders turn both into an empty string, so the two spellings never show up as a difference.
bool IsNoExpiry(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() || trimmed.compare(QLatin1String("infinity"), Qt::CaseInsensitive) == 0;
}

// A name quoted, and the statement terminator, by the rules of the object's database (PostgreSQL's
// own without one).
QString QuotedName(TMetaObject* object, const QString& name) {
  TPgDatabase* database = DialectOf(object);
  return database ? database->QuoteIdentifier(name) : QuotePgIdentifier(name);
}

QString TerminatorOf(TMetaObject* object) {
  // The plain semicolon is the starting value and stays when the object has no database to ask.
  QString text = QStringLiteral(";");
  if (TPgDatabase* database = DialectOf(object)) database->GetStatementTerminator(text);
  return text;
}

}  // namespace

// Needs an open connection, because libpq asks the server which password algorithm to use. The
// role name takes part too: an MD5 password is salted with it, so the result is valid for this
// role name only. Throws when there is no connection or when libpq reports a failure, so callers
// do not get an empty result in place of an error.
QString EncryptPgPassword(TPgDatabase* database, const QString& role, const QString& password) {
  THost* host = database ? database->GetHost() : nullptr;
  auto* connection = host ? dynamic_cast<TPgConnection*>(host->GetConnection()) : nullptr;
  pg_conn* handle = connection ? connection->GetConnectionHandle() : nullptr;
  if (!handle)
    throw EDatabaseError(
        QStringLiteral("The password of role \"%1\" can be set only while the database is connected")
            .arg(role));
  const QByteArray secret = password.toUtf8();
  const QByteArray user = role.toUtf8();
  // A null algorithm asks the server for its password_encryption.
  char* encrypted = PQencryptPasswordConn(handle, secret.constData(), user.constData(), nullptr);
  if (!encrypted)
    throw EDatabaseError(QStringLiteral("Cannot encrypt the password of role \"%1\": %2")
                             .arg(role, QString::fromUtf8(PQerrorMessage(handle)).trimmed()));
  // The text is copied into a QString before the buffer is released. libpq allocated that buffer,
  // so it must go back through PQfreemem.
  const QString result = QString::fromUtf8(encrypted);
  PQfreemem(encrypted);
  return result;
}

// ---------------------------------------------------------------------------------------------------

QString TPgRole::Quoted(const QString& name) { return QuotedName(this, name); }

QString TPgRole::Terminator() { return TerminatorOf(this); }

void TPgRole::GetGranteePrivileges(TPrivilegeSet& privileges) {
  constexpr int kCreate = 0, kTemporary = 22, kExecute = 23, kUsage = 24, kConnect = 46;
  // The set is a bit mask in which a privilege's number is its bit position. An object without a
  // database is treated like a recent server: it gets the two privileges added for 8.4 and later,
  // and not the rule privilege, which servers before 8.2 have.
  privileges = 0;
  for (int kind : {kCreate, int(pgpSelect), int(pgpInsert), int(pgpUpdate), int(pgpDelete),
                   int(pgpReferences), int(pgpTrigger), kTemporary, kExecute, kUsage})
    privileges |= TPrivilegeSet(1) << kind;
  TPgDatabase* database = DialectOf(this);
  if (database && !database->AtLeast(8, 2)) privileges |= TPrivilegeSet(1) << pgpRule;
  if (!database || database->AtLeast(8, 4))
    privileges |= (TPrivilegeSet(1) << kConnect) | (TPrivilegeSet(1) << pgpTruncate);
}

void TPgCustomUser::SetAttributes(const TPgRoleAttributes& value) {
  if (value == FAttributes) return;
  // The change is recorded before the new value is assigned. StoreOriginalState copies the current
  // values over the loaded ones, so if it ran after the assignment both copies would be equal and
  // the ALTER script would find no difference. The other setters here keep the same order.
  PropertyChanged(pdRoleAttributes);
  FAttributes = value;
}

// Keeps only the encrypted form, not the password itself. An empty password leaves the verifier
// empty while FPasswordSet becomes true, which PasswordStatement writes as PASSWORD NULL.
// Encryption comes first, so when it throws, no change has been recorded and the role is as it
// was.
void TPgRole::SetPassword(const QString& password) {
  const QString verifier =
      password.isEmpty() ? QString() : EncryptPgPassword(DialectOf(this), GetName(), password);
  // Recorded first: the first change of a role stores its state as loaded, which has no password.
  PropertyChanged(pdRolePassword);
  FPasswordVerifier = verifier;
  FPasswordSet = true;
}

// The statement has no terminator, unlike the scripts of this class, and the text stays empty when
// the role has no database. Each call encrypts anew, so with a salted algorithm two calls can give
// different statements for the same password.
void TPgRole::GetPasswordChangeScript(const QString& password, QString& text) {
  text.clear();
  TPgDatabase* database = DialectOf(this);
  if (!database) return;
  text = QStringLiteral("ALTER ROLE ") + Quoted(GetName()) + QStringLiteral(" PASSWORD ") +
         database->QuotePgLiteral(EncryptPgPassword(database, GetName(), password));
}

void TPgRole::ChangePassword(const QString& password) {
  QString statement;
  GetPasswordChangeScript(password, statement);
  // The stored form is masked as well: it is all an attacker needs to try passwords offline.
  const qsizetype start = statement.indexOf(QStringLiteral(" PASSWORD ")) + 10;
  // The added 10 is the length of " PASSWORD ", so start points at the opening quote of the
  // literal. When the marker is not found, indexOf gives -1, start becomes 9 and the literal stays
  // empty.
  const QString literal = start >= 10 ? statement.mid(start) : QString();
  SendPasswordChange(this, statement, {literal, password});
}

TPgRoleProperties::TPgRoleProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  FPassword = static_cast<TMetaPassword*>(AddProperty(TMetaPassword::ClassRef()));
}

// Null when the role's property object is of another type or absent; ApplyChanges then has no
// typed password to pick up or clear.
TMetaPassword* TPgRole::GetTypedPassword() {
  auto* properties = dynamic_cast<TPgRoleProperties*>(GetProperties());
  return properties ? properties->GetPassword() : nullptr;
}

void TPgRole::ApplyChanges() {
  TMetaPassword* typed = GetTypedPassword();
  QString plain;
  if (typed) typed->GetPlainText(plain);
  // An empty entry means that the user typed nothing, not that the password should go. Removing a
  // password is done through SetPassword with an empty string.
  if (!plain.isEmpty()) {
    // A save records no change: the stored form is kept for the scripts, which write it (CREATE
    // ROLE of a new role, GetAlterScript of an existing one). The typed text keeps the role
    // modified until the changes are sent.
    FPasswordVerifier = EncryptPgPassword(DialectOf(this), GetName(), plain);
    // Must be set before the inherited ApplyChanges, because the CREATE and ALTER scripts look at
    // this flag to decide whether to write the password.
    FPasswordSet = true;
  }
  TPgCustomUser::ApplyChanges();
  // Sent: the model keeps no form of it (a failed save keeps the typed text for the retry).
  if (typed) typed->SetPassword(QString());
  FPasswordVerifier.clear();
  FPasswordSet = false;
}

QString TPgRole::PasswordStatement() {
  TPgDatabase* database = DialectOf(this);
  // An empty verifier stands for a removed password. PASSWORD NULL clears it on the server,
  // whereas an empty literal would be taken as a password value.
  const QString value =
      FPasswordVerifier.isEmpty()
          ? QStringLiteral("NULL")
          : (database ? database->QuotePgLiteral(FPasswordVerifier) : QuoteSQLString(FPasswordVerifier));
  return QStringLiteral("ALTER ROLE %1 PASSWORD %2%3").arg(Quoted(GetName()), value, Terminator());
}

void TPgRole::GetAlterScript(QString& text) {
  TPgCustomUser::GetAlterScript(text);
  // A password set by SetPassword is a recorded change; one typed into the property bag becomes
  // the stored form only as the save starts, when no change is recorded any more.
  if (!FPasswordSet || HasChangeDetail(pdRolePassword)) return;
  // The password statement becomes the whole script when nothing else changed, which is the case
  // when only a password was typed. Otherwise it follows the other statements after a blank line.
  text = text.trimmed().isEmpty() ? PasswordStatement() : text + QStringLiteral("\r\n\r\n") + PasswordStatement();
}

void TPgRole::SetSettings(const QStringList& value) {
  if (value == FSettings) return;
  PropertyChanged(pdRoleSettings);
  FSettings = value;
}

// ---------------------------------------------------------------------------------------------------
// Memberships

void TPgRole::LoadMemberships() {
  // Reads both directions of membership once and keeps them until LoadFromQuery resets the flag.
  // New roles and roles without a host run no query and simply start with empty lists.
  if (FMembershipsLoaded) return;
  TPgRoleMemberships memberOf, members;
  TPgDatabase* database = DialectOf(this);
  if (!IsNew() && database && database->GetHost()) {
    // The same query builder serves both directions; the class passed to it selects whether the
    // members of this role or the roles it belongs to are listed. An empty statement means there
    // is nothing to read for that direction, and its list stays empty.
    for (bool ofMembers : {true, false}) {
      QString sql;
      TMetadataFilter filter;
      TPgQueryManager::ClassRef()->BuildObjectListQuery(
          ofMembers ? TPgRoleMember::ClassRef() : TPgRoleMemberOf::ClassRef(), this, database, {}, rfRows,
          filter, sql);
      if (sql.isEmpty()) continue;
      TPgRoleMemberships& list = ofMembers ? members : memberOf;
      database->GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
        list.push_back({query->GetString(QStringLiteral("name")),
                        query->GetBoolean(QStringLiteral("admin_option")),
                        query->GetString(QStringLiteral("grantor"))});
      });
    }
  }
  // Only a complete read counts: a failed one is tried again on the next use.
  FMemberOf = FLoadedMemberOf = memberOf;
  // The results are collected in local lists and copied only here, after both queries, so an
  // exception in the second one cannot leave one direction filled and the other not.
  FMembers = FLoadedMembers = members;
  FMembershipsLoaded = true;
}

const TPgRoleMemberships& TPgRole::GetMemberOf() {
  LoadMemberships();
  return FMemberOf;
}

const TPgRoleMemberships& TPgRole::GetMembers() {
  LoadMemberships();
  return FMembers;
}

void TPgRole::SetMemberOf(const TPgRoleMemberships& value) {
  // Loading first matters twice: the new list is compared with what the server really holds, and a
  // later first read cannot overwrite the edit. SetMembers does the same.
  LoadMemberships();
  if (value == FMemberOf) return;
  PropertyChanged(pdRoleMembership);
  FMemberOf = value;
}

void TPgRole::SetMembers(const TPgRoleMemberships& value) {
  LoadMemberships();
  if (value == FMembers) return;
  PropertyChanged(pdRoleMembership);
  FMembers = value;
}

// The flag gives the direction. For role app and an entry ann, members true writes GRANT app TO
// ann, and false writes GRANT ann TO app.
void TPgRole::AddGrants(QStringList& lines, const TPgRoleMemberships& list, bool members) {
  for (const TPgRoleMembership& entry : list) {
    const QString granted = members ? Quoted(GetName()) : Quoted(entry.Role);
    const QString member = members ? Quoted(entry.Role) : Quoted(GetName());
    lines << QStringLiteral("GRANT %1 TO %2%3%4")
                 .arg(granted, member, entry.AdminOption ? QStringLiteral(" WITH ADMIN OPTION") : QString(),
                      Terminator());
  }
}

// Compares by role name and writes only what differs; a different grantor alone produces nothing.
// With a (admin) and b loaded, and a (no admin) and c (admin) current, the result is REVOKE ADMIN
// OPTION FOR a, then REVOKE b, then GRANT c WITH ADMIN OPTION.
void TPgRole::AddMembershipChanges(QStringList& lines, const TPgRoleMemberships& loaded,
                                   const TPgRoleMemberships& current, bool members) {
  const auto find = [](const TPgRoleMemberships& list, const QString& role) -> const TPgRoleMembership* {
    for (const TPgRoleMembership& entry : list)
      if (entry.Role == role) return &entry;
    return nullptr;
  };
  // Gives the granted role first and the member second, whichever side this role is on, so the
  // statements below need no case distinction.
  const auto pair = [&](const QString& role) {
    return members ? std::pair{Quoted(GetName()), Quoted(role)} : std::pair{Quoted(role), Quoted(GetName())};
  };
  for (const TPgRoleMembership& was : loaded) {
    const TPgRoleMembership* now = find(current, was.Role);
    const auto [granted, member] = pair(was.Role);
    if (!now)
      lines << QStringLiteral("REVOKE %1 FROM %2%3").arg(granted, member, Terminator());
    else if (was.AdminOption && !now->AdminOption)
      lines << QStringLiteral("REVOKE ADMIN OPTION FOR %1 FROM %2%3").arg(granted, member, Terminator());
  }
  for (const TPgRoleMembership& now : current) {
    const TPgRoleMembership* was = find(loaded, now.Role);
    // Skips memberships that need no grant: those that already had the admin option, and those
    // that neither had it nor have it now. What is left is a new membership or one that gains the
    // option, and repeating the GRANT with the option upgrades the existing membership.
    if (was && (was->AdminOption || !now.AdminOption)) continue;
    const auto [granted, member] = pair(now.Role);
    lines << QStringLiteral("GRANT %1 TO %2%3%4")
                 .arg(granted, member, now.AdminOption ? QStringLiteral(" WITH ADMIN OPTION") : QString(),
                      Terminator());
  }
}

// ---------------------------------------------------------------------------------------------------
// Scripts

QStringList TPgRole::AttributeClauses(bool changedOnly) {
  // For ALTER only the attributes that differ from the loaded ones are written; for CREATE the
  // main ones are spelled out even when off, so the script does not depend on server defaults.
  const TPgRoleAttributes& a = FAttributes;
  const TPgRoleAttributes& o = FLoadedAttributes;
  TPgDatabase* database = DialectOf(this);
  QStringList clauses;
  // The last argument matters only for CREATE: true writes the attribute in either state, false
  // writes it only when it is on. REPLICATION and BYPASSRLS use false, since older servers do not
  // know these words and would reject even the negative form.
  const auto flag = [&](bool value, bool loaded, const char* on, const char* off, bool always) {
    if (changedOnly ? value != loaded : (always || value)) clauses << QLatin1String(value ? on : off);
  };
  flag(a.Login, o.Login, "LOGIN", "NOLOGIN", true);
  flag(a.Inherit, o.Inherit, "INHERIT", "NOINHERIT", true);
  if (changedOnly ? a.ValidUntil != o.ValidUntil : !IsNoExpiry(a.ValidUntil)) {
    // A removed expiry has to be written as 'infinity', because ALTER ROLE has no clause that
    // takes VALID UNTIL away. In CREATE this case does not arise, as no expiry leaves the clause
    // out.
    const QString value = IsNoExpiry(a.ValidUntil) ? QStringLiteral("infinity") : a.ValidUntil;
    clauses << QStringLiteral("VALID UNTIL ") +
                   (database ? database->QuotePgLiteral(value) : QuoteSQLString(value));
  }
  flag(a.CreateDatabase, o.CreateDatabase, "CREATEDB", "NOCREATEDB", true);
  flag(a.SuperUser, o.SuperUser, "SUPERUSER", "NOSUPERUSER", true);
  flag(a.CreateRole, o.CreateRole, "CREATEROLE", "NOCREATEROLE", true);
  flag(a.Replication, o.Replication, "REPLICATION", "NOREPLICATION", false);
  flag(a.BypassRLS, o.BypassRLS, "BYPASSRLS", "NOBYPASSRLS", false);
  if (changedOnly ? a.ConnectionLimit != o.ConnectionLimit : a.ConnectionLimit != -1)
    clauses << QStringLiteral("CONNECTION LIMIT %1").arg(a.ConnectionLimit);
  return clauses;
}

void TPgRole::GetCreateStatement(QString& text) {
  QStringList clauses = AttributeClauses(false);
  // A password that was set to nothing is left out here, since a newly created role has none
  // anyway.
  if (FPasswordSet && !FPasswordVerifier.isEmpty()) {
    TPgDatabase* database = DialectOf(this);
    clauses << QStringLiteral("PASSWORD ") + (database ? database->QuotePgLiteral(FPasswordVerifier)
                                                       : QuoteSQLString(FPasswordVerifier));
  }
  text = QStringLiteral("CREATE ROLE ") + Quoted(GetName());
  for (const QString& clause : clauses) text += kIndent + clause;
  text += Terminator();
}

void TPgRole::GetMembershipScript(QString& text) {
  // Both lists may not have been read yet. Without this the script of an existing role would
  // silently lack its memberships.
  LoadMemberships();
  QStringList lines;
  AddGrants(lines, FMemberOf, false);
  AddGrants(lines, FMembers, true);
  text = lines.join(QStringLiteral("\r\n"));
}

// Builds the full script in the order the server needs: the role first, then its settings, then
// the memberships, as the later statements refer to a role that must exist by then.
void TPgRole::GetDefinition(QString& text) {
  GetCreateStatement(text);
  QStringList settings;
  TPgDatabase* database = DialectOf(this);
  for (const QString& element : FSettings) {
    // Settings are stored as "name=value" and split at the first equals sign, so a value may
    // contain further ones: "a.b=x=y" gives the name a.b and the value x=y.
    const qsizetype equals = element.indexOf(u'=');
    settings << QStringLiteral("ALTER ROLE %1 SET %2 TO %3%4")
                    .arg(Quoted(GetName()), PgSettingName(database, element.left(qMax<qsizetype>(equals, 0))),
                         PgSettingLiteral(database, element.left(equals), element.mid(equals + 1)),
                         Terminator());
  }
  if (!settings.isEmpty()) text += QStringLiteral("\r\n\r\n") + settings.join(QStringLiteral("\r\n"));
  QString memberships;
  GetMembershipScript(memberships);
  if (!memberships.isEmpty()) text += QStringLiteral("\r\n\r\n") + memberships;
}

// Writes one statement group for a change detail and marks that detail as handled. Details this
// class does not know go to the base class.
void TPgRole::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  const QString name = Quoted(GetName());
  switch (item->Detail) {
    case pdRoleAttributes: {
      const QStringList clauses = AttributeClauses(true);
      if (clauses.isEmpty()) return;
      text = QStringLiteral("ALTER ROLE ") + name + kIndent + clauses.join(kIndent) + Terminator();
      GetModifyList()->MarkDetailHandled(pdRoleAttributes);
      return;
    }
    case pdRolePassword: {
      text = PasswordStatement();
      GetModifyList()->MarkDetailHandled(pdRolePassword);
      return;
    }
    case pdRoleSettings: {
      const auto nameOf = [](const QString& element) { return element.section(u'=', 0, 0); };
      QStringList lines;
      QStringList now;
      for (const QString& element : FSettings) now << nameOf(element);
      TPgDatabase* database = DialectOf(this);
      // A setting whose name is gone is reset, and one whose whole element is new or different is
      // set. With work_mem=4MB and search_path=a loaded and only work_mem=8MB left, this gives
      // RESET search_path and then SET work_mem TO the new value; an unchanged element gives
      // nothing.
      for (const QString& element : FLoadedSettings)
        if (!now.contains(nameOf(element)))
          lines << QStringLiteral("ALTER ROLE %1 RESET %2%3")
                       .arg(name, PgSettingName(database, nameOf(element)), Terminator());
      for (const QString& element : FSettings) {
        if (FLoadedSettings.contains(element)) continue;
        const QString setting = nameOf(element);
        lines << QStringLiteral("ALTER ROLE %1 SET %2 TO %3%4")
                     .arg(name, PgSettingName(database, setting),
                          PgSettingLiteral(database, setting, element.mid(setting.size() + 1)), Terminator());
      }
      text = lines.join(QStringLiteral("\r\n"));
      GetModifyList()->MarkDetailHandled(pdRoleSettings);
      return;
    }
    case pdRoleMembership: {
      QStringList lines;
      // Both directions share one change detail, so a single call has to write the differences of
      // both before the detail is marked as handled.
      AddMembershipChanges(lines, FLoadedMemberOf, FMemberOf, false);
      AddMembershipChanges(lines, FLoadedMembers, FMembers, true);
      text = lines.join(QStringLiteral("\r\n"));
      GetModifyList()->MarkDetailHandled(pdRoleMembership);
      return;
    }
    default:
      TPgCustomUser::GetAlterPropertyScript(item, text);
  }
}

void TPgRole::GetRenameScript(QString& text) {
  QString original;
  GetOriginalName(original);
  text =
      QStringLiteral("ALTER ROLE %1 RENAME TO %2%3").arg(Quoted(original), Quoted(GetName()), Terminator());
}

void TPgRole::GetCreateScript(QString& text) {
  TPgCustomUser::GetCreateScript(text);
  // Comments on roles are appended here because CREATE ROLE has no clause for them. An empty
  // comment adds nothing to a new role.
  if (GetComment().isEmpty()) return;
  QString comment;
  GetCommentStatement(comment);
  text += QStringLiteral("\r\n\r\n") + comment;
}

void TPgRole::GetAlterCommentScript(QString& text) {
  GetCommentStatement(text);
}

void TPgRole::GetCommentStatement(QString& text) {
  // An empty comment is written as NULL, which removes the comment on the server. That is how the
  // ALTER path deletes one, while GetCreateScript returns before it gets here.
  TPgDatabase* database = DialectOf(this);
  const QString comment = GetComment();
  text =
      QStringLiteral("COMMENT ON ROLE %1 IS %2%3")
          .arg(Quoted(GetName()),
               comment.isEmpty() ? QStringLiteral("NULL")
                                 : (database ? database->QuotePgLiteral(comment) : QuoteSQLString(comment)),
               Terminator());
}

// Uses the original name, since a rename that is not saved yet is unknown to the server. The
// cascade flag is ignored because DROP ROLE has no CASCADE.
void TPgRole::GetDropScript(QString& text, bool) {
  QString original;
  GetOriginalName(original);
  text = QStringLiteral("DROP ROLE ") + Quoted(original) + Terminator();
}

void TPgRole::GetDropIfExistsScript(QString& text, bool) {
  QString original;
  GetOriginalName(original);
  text = QStringLiteral("DROP ROLE IF EXISTS ") + Quoted(original) + Terminator();
}

// ---------------------------------------------------------------------------------------------------
// Loading

void TPgRole::LoadFromQuery(TEngQuery* query, int flags) {
  TPgCustomUser::LoadFromQuery(query, flags);
  // The kernel reads comments of objects within a database only.
  if (query->FieldExists(QStringLiteral("comment")))
    SetCommentValue(query->GetString(QStringLiteral("comment")));
  TPgRoleAttributes a;
  a.Login = query->GetBoolean(QStringLiteral("can_login"));
  a.Inherit = query->GetBoolean(QStringLiteral("inherits_rights"));
  a.CreateDatabase = query->GetBoolean(QStringLiteral("can_create_database"));
  a.SuperUser = query->GetBoolean(QStringLiteral("is_super"));
  a.CreateRole = query->GetBoolean(QStringLiteral("can_create_role"));
  a.Replication = query->GetBooleanDef(QStringLiteral("can_replicate"), false);
  a.BypassRLS = query->GetBooleanDef(QStringLiteral("bypasses_rls"), false);
  bool isNumber = false;
  a.ConnectionLimit = query->GetString(QStringLiteral("connection_limit")).toInt(&isNumber);
  // Text that is not a number, empty text included, counts as -1, the value PostgreSQL uses for no
  // limit. AttributeClauses leaves that value out of CREATE.
  if (!isNumber) a.ConnectionLimit = -1;
  const QString validUntil = query->GetString(QStringLiteral("valid_until"));
  a.ValidUntil = IsNoExpiry(validUntil) ? QString() : validUntil.trimmed();
  FAttributes = FLoadedAttributes = a;
  FSettings = FLoadedSettings = ParseArrayText(query->GetString(QStringLiteral("configuration")));
  // A reload drops a password that was set but not saved; the query result is not asked for one,
  // so there is nothing to put in its place.
  FPasswordVerifier.clear();
  FPasswordSet = false;
  // Memberships are read again on their next use.
  FMembershipsLoaded = false;
}

// Makes the current values the base for the next comparison. Copying membership lists that were
// not read yet does no harm, as the first read fills both copies again.
void TPgRole::StoreOriginalState() {
  TPgCustomUser::StoreOriginalState();
  FLoadedAttributes = FAttributes;
  FLoadedSettings = FSettings;
  FLoadedMemberOf = FMemberOf;
  FLoadedMembers = FMembers;
  FPasswordSet = false;
  FPasswordVerifier.clear();
}

void TPgRole::Assign(TObject* source) {
  TPgCustomUser::Assign(source);
  auto* other = dynamic_cast<TPgRole*>(source);
  if (!other || other == this) return;
  SetAttributes(other->FAttributes);
  SetSettings(other->FSettings);
  // Memberships are copied only when the source knows them; a new role has no server state to
  // read, so its lists count as known. The flag is set before the setters are called because they
  // would otherwise query the server for this role first.
  if (other->FMembershipsLoaded || other->IsNew()) {
    FMembershipsLoaded = true;
    SetMemberOf(other->FMemberOf);
    SetMembers(other->FMembers);
  }
}

// ---------------------------------------------------------------------------------------------------
// Membership lists

void TPgRole::CreateChildLists() {
  TPgCustomUser::CreateChildLists();
  // Both lists show entries for other roles, not objects owned by this one. The role's membership
  // lists remain the real data, and the entries are brought in line with them on refresh.
  SetupChildList(true, FMemberList, -1, false, TPgMemberList::ClassRef(), TPgRoleMember::ClassRef());
  SetupChildList(true, FMemberOfList, -1, false, TPgMemberOfList::ClassRef(), TPgRoleMemberOf::ClassRef());
}

// Entries reach their role through the list that holds them. An entry outside such a list gets
// null, and the names built on it become empty.
TPgRole* TPgCustomRoleMember::OwnerRole() {
  auto* list = dynamic_cast<TPgCustomMemberList*>(GetOwnerMetaList());
  return list ? list->OwnerRole() : nullptr;
}

QString TPgRoleMember::GetGrantedRole() {
  TPgRole* role = OwnerRole();
  return role ? role->GetName() : QString();
}

QString TPgRoleMemberOf::GetMemberRole() {
  TPgRole* role = OwnerRole();
  return role ? role->GetName() : QString();
}

void TPgCustomRoleMember::SetAdminOption(bool value) {
  // Only a member can hold the admin option, so turning it on for a role that is not a member
  // makes it one. The option is assigned before SetIsMember, so that the write-back this causes
  // already sees it.
  if (value == FAdminOption) return;
  PropertyChanged(pdRoleMembership);
  FAdminOption = value;
  if (value && !IsMember()) {
    // Becoming a member writes the memberships back.
    SetIsMember(true);
    return;
  }
  if (auto* list = dynamic_cast<TPgCustomMemberList*>(GetOwnerMetaList())) list->WriteBack();
}

void TPgCustomRoleMember::LoadMembership(bool member, bool adminOption, const QString& grantor) {
  LoadIsMember(member);
  // The option is kept only together with a membership, so an entry for a role that is not a
  // member cannot show it.
  FAdminOption = FLoadedAdminOption = member && adminOption;
  FGrantor = member ? grantor : QString();
}

void TPgCustomRoleMember::MembershipChanged() {
  TCustomMember::MembershipChanged();
  // Leaving the role takes the admin option along; joining again later starts without it. This
  // must precede the write-back, which reads the entry's state.
  if (!IsMember()) FAdminOption = false;
  if (auto* list = dynamic_cast<TPgCustomMemberList*>(GetOwnerMetaList())) list->WriteBack();
}

void TPgCustomRoleMember::ResetMembership() {
  TCustomMember::ResetMembership();
  FGrantor.clear();
  FAdminOption = FLoadedAdminOption = false;
}

void TPgCustomRoleMember::StoreOriginalState() {
  TCustomMember::StoreOriginalState();
  FLoadedAdminOption = FAdminOption;
}

void TPgCustomRoleMember::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomMember::LoadFromQuery(query, flags);
  FAdminOption = FLoadedAdminOption = query->GetBoolean(QStringLiteral("admin_option"));
  FGrantor = query->GetString(QStringLiteral("grantor"));
}

TMetaObjectList* TPgCustomMemberList::GetSourceList() {
  TPgRole* role = OwnerRole();
  auto* server = role ? dynamic_cast<TMetaServer*>(role->GetServer()) : nullptr;
  return server ? server->GetUsers() : nullptr;
}

bool TPgCustomMemberList::IsMemberVisible(TMetaObject* object) {
  // The role itself is hidden because PostgreSQL refuses to make a role a member of itself.
  // Predefined principals are left out as well; WriteBack therefore has to keep memberships that
  // have no visible entry.
  return TCustomMemberList::IsMemberVisible(object) && object != OwnerRole() && !object->IsPredefined();
}

// After the inherited refresh, each entry is matched by name with the role's memberships and
// marked as member or not. The role's current lists are used rather than the loaded ones, so
// unsaved edits survive a refresh of the list.
void TPgCustomMemberList::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TCustomMemberList::ExecuteRefresh(list, flags);
  TPgRole* role = OwnerRole();
  if (!role) return;
  const TPgRoleMemberships& memberships = OfMembers() ? role->GetMembers() : role->GetMemberOf();
  for (int i = 0; i < GetCount(); ++i) {
    auto* entry = dynamic_cast<TPgCustomRoleMember*>(GetItem(i));
    if (!entry) continue;
    const auto found = std::find_if(memberships.begin(), memberships.end(),
                                    [&](const TPgRoleMembership& m) { return m.Role == entry->GetName(); });
    if (found == memberships.end())
      entry->LoadMembership(false, false, QString());
    else
      entry->LoadMembership(true, found->AdminOption, found->Grantor);
    // Filling in the state is not an edit by the user, so whatever changes the entry recorded are
    // cleared.
    entry->ClearChanges();
  }
}

// Rebuilds the role's membership list from the entries and hands it to the setter, which records a
// change only when the result differs. Nothing is written while the list is being updated, as its
// entries may then be incomplete.
void TPgCustomMemberList::WriteBack() {
  TPgRole* role = OwnerRole();
  if (!role || IsUpdating()) return;
  const TPgRoleMemberships current = OfMembers() ? role->GetMembers() : role->GetMemberOf();
  TPgRoleMemberships next;
  const auto entryOf = [this](const QString& name) {
    return dynamic_cast<TPgCustomRoleMember*>(FindObject(name));
  };
  for (const TPgRoleMembership& m : current) {
    TPgCustomRoleMember* entry = entryOf(m.Role);
    // A role this list does not show keeps its membership.
    if (!entry) {
      next.push_back(m);
      continue;
    }
    // Existing memberships keep their place and their grantor, so an unchanged list compares equal
    // to the role's. With a, x and b current, x hidden, a unticked and c newly ticked, the result
    // is x, b, c.
    if (entry->IsMember()) next.push_back({m.Role, entry->GetAdminOption(), m.Grantor});
  }
  for (int i = 0; i < GetCount(); ++i) {
    auto* entry = dynamic_cast<TPgCustomRoleMember*>(GetItem(i));
    if (!entry || !entry->IsMember()) continue;
    const bool had = std::any_of(next.begin(), next.end(),
                                 [&](const TPgRoleMembership& m) { return m.Role == entry->GetName(); });
    // A new membership has no grantor yet; the server assigns one when the GRANT runs.
    if (!had) next.push_back({entry->GetName(), entry->GetAdminOption(), QString()});
  }
  if (OfMembers())
    role->SetMembers(next);
  else
    role->SetMemberOf(next);
}

void TPgMemberList::GetListCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langMembers"), QStringLiteral("Members"));
}

void TPgMemberOfList::GetListCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langMemberOf"), QStringLiteral("Member of"));
}

// ---------------------------------------------------------------------------------------------------
// Users (before 8.1)

namespace {

// False without a database, so an object that has none is handled as if the server were recent.
bool BeforeVersion(TMetaObject* object, int major, int minor) {
  TPgDatabase* database = DialectOf(object);
  return database && !database->AtLeast(major, minor);
}

TMetaServer* ServerOfPrincipal(TMetaObject* object) {
  return object ? dynamic_cast<TMetaServer*>(object->GetServer()) : nullptr;
}

// "ALTER GROUP g ADD USER u;" for each name of now not in was, DROP USER for each of was not in now.
QStringList GroupMembershipChanges(TMetaObject* object, const QStringList& was, const QStringList& now,
                                   const std::function<std::pair<QString, QString>(const QString&)>& pair) {
  // The callback turns a name into the pair of group and user, which lets one function serve both
  // sides: a user passes group names and a group passes user names. With a and b before and b and
  // c now, c is added first and then a is dropped.
  QStringList lines;
  const QString terminator = TerminatorOf(object);
  for (const QString& name : now)
    if (!was.contains(name)) {
      const auto [group, user] = pair(name);
      lines << QStringLiteral("ALTER GROUP %1 ADD USER %2%3").arg(group, user, terminator);
    }
  for (const QString& name : was)
    if (!now.contains(name)) {
      const auto [group, user] = pair(name);
      lines << QStringLiteral("ALTER GROUP %1 DROP USER %2%3").arg(group, user, terminator);
    }
  return lines;
}

}  // namespace

QString TPgUser::Quoted(const QString& name) { return QuotedName(this, name); }

QString TPgUser::Terminator() { return TerminatorOf(this); }

void TPgUser::GetTypeKeyword(int purpose, QString& text) {
  // In GRANT a plain user name takes no keyword, while a group needs GROUP in front of it.
  text = purpose == kpGrant ? QString() : QStringLiteral("USER");
}

bool TPgUser::CanRename() {
  return IsNew() || !BeforeVersion(this, 7, 4);
}

void TPgUser::SetSystemID(qint64 value) {
  // The id can be chosen only while the user is new, as it is written by CREATE USER alone. A
  // later call is ignored without an error.
  if (!IsNew() || value == FSystemID) return;
  FSystemID = value;
}

void TPgUser::SetGroupNames(const QStringList& value) {
  if (value == FGroupNames) return;
  PropertyChanged(pdRoleMembership);
  FGroupNames = value;
}

// The server stores membership with the group only, so the user's groups are found by asking each
// group for its members, which costs one query per group while connected. Both copies are
// replaced, so unsaved edits of the user's groups are lost, and the groups' own member names are
// reloaded too.
void TPgUser::ReloadGroups() {
  QStringList groups;
  TMetaServer* server = ServerOfPrincipal(this);
  TMetaObjectList* list = server ? server->GetGroups() : nullptr;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    auto* group = dynamic_cast<TPgGroup*>(list->GetItem(i));
    if (!group) continue;
    group->ReloadMembers(true);
    if (group->GetMemberNames().contains(GetName())) groups << group->GetName();
  }
  FGroupNames = FLoadedGroupNames = groups;
}

QStringList TPgUser::AttributeClauses(bool changedOnly) {
  const TPgRoleAttributes& a = FAttributes;
  const TPgRoleAttributes& o = FLoadedAttributes;
  TPgDatabase* database = DialectOf(this);
  QStringList clauses;
  // SYSID belongs to creation only, and a value of 0 or less leaves the choice of id to the
  // server.
  if (!changedOnly && IsNew() && FSystemID > 0) clauses << QStringLiteral("SYSID %1").arg(FSystemID);
  if (changedOnly ? a.ValidUntil != o.ValidUntil : !IsNoExpiry(a.ValidUntil)) {
    const QString value = IsNoExpiry(a.ValidUntil) ? QStringLiteral("infinity") : a.ValidUntil;
    clauses << QStringLiteral("VALID UNTIL ") + (database ? database->QuotePgLiteral(value) : QuoteSQLString(value));
  }
  if (!changedOnly || a.CreateDatabase != o.CreateDatabase)
    clauses << QLatin1String(a.CreateDatabase ? "CREATEDB" : "NOCREATEDB");
  if (!changedOnly || a.SuperUser != o.SuperUser) {
    // A superuser was a user who could create users until 8.1.
    const bool old = BeforeVersion(this, 8, 1);
    clauses << QLatin1String(a.SuperUser ? (old ? "CREATEUSER" : "SUPERUSER") : (old ? "NOCREATEUSER" : "NOSUPERUSER"));
  }
  return clauses;
}

void TPgUser::GetDefinition(QString& text) {
  text = QStringLiteral("CREATE USER ") + Quoted(GetName());
  for (const QString& clause : AttributeClauses(false)) text += kIndent + clause;
  text += Terminator();
  // Passing an empty list as the earlier state turns each group of the user into an ADD USER
  // statement, placed after CREATE USER because the user must exist first.
  const QStringList groups =
      GroupMembershipChanges(this, {}, FGroupNames, [this](const QString& group) {
        return std::pair{Quoted(group), Quoted(GetName())};
      });
  if (!groups.isEmpty()) text += QStringLiteral("\r\n\r\n") + groups.join(QStringLiteral("\r\n"));
}

void TPgUser::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  switch (item->Detail) {
    case pdRoleAttributes: {
      const QStringList clauses = AttributeClauses(true);
      if (!clauses.isEmpty())
        text = QStringLiteral("ALTER USER ") + Quoted(GetName()) + kIndent + clauses.join(kIndent) + Terminator();
      // Marked even when the edit was taken back and no clause is left; the text is then empty.
      GetModifyList()->MarkDetailHandled(pdRoleAttributes);
      return;
    }
    case pdRoleMembership: {
      text = GroupMembershipChanges(this, FLoadedGroupNames, FGroupNames, [this](const QString& group) {
               return std::pair{Quoted(group), Quoted(GetName())};
             }).join(QStringLiteral("\r\n"));
      GetModifyList()->MarkDetailHandled(pdRoleMembership);
      return;
    }
    default:
      TPgCustomUser::GetAlterPropertyScript(item, text);
  }
}

void TPgUser::GetRenameScript(QString& text) {
  QString original;
  GetOriginalName(original);
  text = QStringLiteral("ALTER USER %1 RENAME TO %2%3").arg(Quoted(original), Quoted(GetName()), Terminator());
}

void TPgUser::GetDropScript(QString& text, bool) {
  QString original;
  GetOriginalName(original);
  text = QStringLiteral("DROP USER ") + Quoted(original) + Terminator();
}

void TPgUser::LoadFromQuery(TEngQuery* query, int flags) {
  TPgCustomUser::LoadFromQuery(query, flags);
  FSystemID = query->GetString(QStringLiteral("system_id")).toLongLong();
  TPgRoleAttributes a;
  // Before 8.1 a user could always log in and there was no attribute for it, so the value is fixed
  // here rather than read.
  a.Login = true;
  a.CreateDatabase = query->GetBoolean(QStringLiteral("can_create_database"));
  a.SuperUser = query->GetBoolean(QStringLiteral("is_super"));
  const QString validUntil = query->GetString(QStringLiteral("valid_until"));
  a.ValidUntil = IsNoExpiry(validUntil) ? QString() : validUntil.trimmed();
  FAttributes = FLoadedAttributes = a;
}

void TPgUser::StoreOriginalState() {
  TPgCustomUser::StoreOriginalState();
  FLoadedAttributes = FAttributes;
  FLoadedGroupNames = FGroupNames;
}

// ---------------------------------------------------------------------------------------------------
// Groups (before 8.1)

QString TPgGroup::Quoted(const QString& name) { return QuotedName(this, name); }

QString TPgGroup::Terminator() { return TerminatorOf(this); }

bool TPgGroup::IsPredefined() {
  // PUBLIC is not a real group but the keyword for everyone, hence it cannot be renamed, has no
  // member list to reload, and takes no GROUP keyword in GRANT. The comparison is case-sensitive,
  // so a group named public is an ordinary one.
  return GetName() == QLatin1String("PUBLIC");
}

QString TPgGroup::GetDisplayName(int mode) {
  return IsPredefined() ? GetName() : TMetaGroup::GetDisplayName(mode);
}

void TPgGroup::GetTypeKeyword(int purpose, QString& text) {
  text = purpose == kpGrant && IsPredefined() ? QString() : QStringLiteral("GROUP");
}

bool TPgGroup::CanRename() {
  return !IsPredefined() && (IsNew() || !BeforeVersion(this, 7, 4));
}

void TPgGroup::SetSystemID(qint64 value) {
  if (!IsNew() || value == FSystemID) return;
  FSystemID = value;
}

void TPgGroup::SetMemberNames(const QStringList& value) {
  if (value == FMemberNames) return;
  PropertyChanged(pdRoleMembership);
  FMemberNames = value;
}

// Translates the server's array of user ids into names. With "{100,101}" and users ann (100) and
// bob (101) the result is ann, bob. Ids that are not numbers or match no known user are skipped,
// so the users must be loaded before the names can be complete.
QStringList TPgGroup::NamesOfMemberList(const QString& list) {
  QString text = list.trimmed();
  if (text.startsWith(u'{') && text.endsWith(u'}')) text = text.mid(1, text.size() - 2);
  QStringList names;
  TMetaServer* server = ServerOfPrincipal(this);
  TMetaObjectList* users = server ? server->GetUsers() : nullptr;
  for (const QString& item : text.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    // Read as 64 bits because an OID is unsigned and can exceed the range of a signed 32-bit
    // number.
    const qint64 id = item.trimmed().toLongLong(&ok);
    if (!ok || !users) continue;
    for (int i = 0; i < users->GetCount(); ++i) {
      auto* meta = dynamic_cast<TMetaObject*>(users->GetItem(i));
      // A user carries its system id; from 8.1 a role's id is its OID.
      auto* user = dynamic_cast<TPgUser*>(meta);
      if (meta && (user ? user->GetSystemID() : qint64(meta->GetOID())) == id) {
        names << meta->GetName();
        break;
      }
    }
  }
  return names;
}

// With fromServer the id list is fetched again; otherwise, or when the group is new, updating or
// not connected, the ids already held are only translated once more, which picks up users loaded
// in the meantime. Either way both name lists are replaced and unsaved member edits are gone.
void TPgGroup::ReloadMembers(bool fromServer) {
  if (IsPredefined()) return;
  if (fromServer && !IsNew() && !IsUpdating()) {
    TPgDatabase* database = DialectOf(this);
    THost* host = database ? database->GetHost() : nullptr;
    if (host && host->GetConnected()) {
      const QString sql = QStringLiteral("SELECT grolist FROM pg_group WHERE (groname = %1)")
                              .arg(database->QuotePgLiteral(GetName()));
      // Stays empty when the query returns no row, so a group that no longer exists on the server
      // ends up without members.
      QString list;
      host->QueryForEach(sql, 0, [&list](TEngQuery* query, int) { list = query->GetString(QStringLiteral("grolist")); });
      FMemberList = list;
    }
  }
  FMemberNames = FLoadedMemberNames = NamesOfMemberList(FMemberList);
}

void TPgGroup::GetDefinition(QString& text) {
  text = QStringLiteral("CREATE GROUP ") + Quoted(GetName());
  // Unlike for a user, the id is written for an existing group as well, so its script creates the
  // group with the same id.
  if (FSystemID > 0) text += kIndent + QStringLiteral("WITH SYSID %1").arg(FSystemID);
  if (GetDatabase() && !FMemberNames.isEmpty()) {
    QStringList users;
    for (const QString& name : FMemberNames) users << Quoted(name);
    text += kIndent + QStringLiteral("USER ") + users.join(QStringLiteral(", "));
  }
  text += Terminator();
}

void TPgGroup::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (item->Detail != pdRoleMembership) {
    TMetaGroup::GetAlterPropertyScript(item, text);
    return;
  }
  // Here the names are users and the group is fixed, the reverse of the pair TPgUser builds; the
  // statements come out the same from either side.
  text = GroupMembershipChanges(this, FLoadedMemberNames, FMemberNames, [this](const QString& user) {
           return std::pair{Quoted(GetName()), Quoted(user)};
         }).join(QStringLiteral("\r\n"));
  GetModifyList()->MarkDetailHandled(pdRoleMembership);
}

void TPgGroup::GetRenameScript(QString& text) {
  QString original;
  GetOriginalName(original);
  text = QStringLiteral("ALTER GROUP %1 RENAME TO %2%3").arg(Quoted(original), Quoted(GetName()), Terminator());
}

void TPgGroup::GetDropScript(QString& text, bool) {
  QString original;
  GetOriginalName(original);
  text = QStringLiteral("DROP GROUP ") + Quoted(original) + Terminator();
}

void TPgGroup::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaGroup::LoadFromQuery(query, flags);
  FSystemID = query->GetString(QStringLiteral("grosysid")).toLongLong();
  // The raw id list is kept beside the names, so that ReloadMembers can translate it again without
  // a query.
  FMemberList = query->GetString(QStringLiteral("grolist"));
  FMemberNames = FLoadedMemberNames = NamesOfMemberList(FMemberList);
}

void TPgGroup::StoreOriginalState() {
  TMetaGroup::StoreOriginalState();
  // The saved members become the base for the next comparison, so the next ALTER writes only later
  // edits.
  FLoadedMemberNames = FMemberNames;
}
