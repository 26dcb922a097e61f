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

#include <libpq-fe.h>

namespace {

const QString kIndent = QStringLiteral("\r\n  ");

bool IsNoExpiry(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() || trimmed.compare(QLatin1String("infinity"), Qt::CaseInsensitive) == 0;
}

}  // namespace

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
  const QString result = QString::fromUtf8(encrypted);
  PQfreemem(encrypted);
  return result;
}

// ---------------------------------------------------------------------------------------------------

QString TPgRole::Quoted(const QString& name) {
  TPgDatabase* database = DialectOf(this);
  return database ? database->QuoteIdentifier(name) : QuotePgIdentifier(name);
}

QString TPgRole::Terminator() {
  QString text = QStringLiteral(";");
  if (TPgDatabase* database = DialectOf(this)) database->GetStatementTerminator(text);
  return text;
}

void TPgRole::GetGranteePrivileges(TPrivilegeSet& privileges) {
  constexpr int kCreate = 0, kTemporary = 22, kExecute = 23, kUsage = 24, kConnect = 46;
  privileges = 0;
  for (int kind : {kCreate, int(pgpSelect), int(pgpInsert), int(pgpUpdate), int(pgpDelete),
                   int(pgpReferences), int(pgpTrigger), kTemporary, kExecute, kUsage})
    privileges |= TPrivilegeSet(1) << kind;
  TPgDatabase* database = DialectOf(this);
  if (database && !database->AtLeast(8, 2)) privileges |= TPrivilegeSet(1) << pgpRule;
  if (!database || database->AtLeast(8, 4))
    privileges |= (TPrivilegeSet(1) << kConnect) | (TPrivilegeSet(1) << pgpTruncate);
}

void TPgRole::SetAttributes(const TPgRoleAttributes& value) {
  if (value == FAttributes) return;
  PropertyChanged(pdRoleAttributes);
  FAttributes = value;
}

void TPgRole::SetPassword(const QString& password) {
  const QString verifier =
      password.isEmpty() ? QString() : EncryptPgPassword(DialectOf(this), GetName(), password);
  // Recorded first: the first change of a role stores its state as loaded, which has no password.
  PropertyChanged(pdRolePassword);
  FPasswordVerifier = verifier;
  FPasswordSet = true;
}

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
  const QString literal = start >= 10 ? statement.mid(start) : QString();
  SendPasswordChange(this, statement, {literal, password});
}

void TPgRole::SetSettings(const QStringList& value) {
  if (value == FSettings) return;
  PropertyChanged(pdRoleSettings);
  FSettings = value;
}

// ---------------------------------------------------------------------------------------------------
// Memberships

void TPgRole::LoadMemberships() {
  if (FMembershipsLoaded) return;
  TPgRoleMemberships memberOf, members;
  TPgDatabase* database = DialectOf(this);
  if (!IsNew() && database && database->GetHost()) {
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

void TPgRole::AddGrants(QStringList& lines, const TPgRoleMemberships& list, bool members) {
  for (const TPgRoleMembership& entry : list) {
    const QString granted = members ? Quoted(GetName()) : Quoted(entry.Role);
    const QString member = members ? Quoted(entry.Role) : Quoted(GetName());
    lines << QStringLiteral("GRANT %1 TO %2%3%4")
                 .arg(granted, member, entry.AdminOption ? QStringLiteral(" WITH ADMIN OPTION") : QString(),
                      Terminator());
  }
}

void TPgRole::AddMembershipChanges(QStringList& lines, const TPgRoleMemberships& loaded,
                                   const TPgRoleMemberships& current, bool members) {
  const auto find = [](const TPgRoleMemberships& list, const QString& role) -> const TPgRoleMembership* {
    for (const TPgRoleMembership& entry : list)
      if (entry.Role == role) return &entry;
    return nullptr;
  };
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
  const TPgRoleAttributes& a = FAttributes;
  const TPgRoleAttributes& o = FLoadedAttributes;
  TPgDatabase* database = DialectOf(this);
  QStringList clauses;
  const auto flag = [&](bool value, bool loaded, const char* on, const char* off, bool always) {
    if (changedOnly ? value != loaded : (always || value)) clauses << QLatin1String(value ? on : off);
  };
  flag(a.Login, o.Login, "LOGIN", "NOLOGIN", true);
  flag(a.Inherit, o.Inherit, "INHERIT", "NOINHERIT", true);
  if (changedOnly ? a.ValidUntil != o.ValidUntil : !IsNoExpiry(a.ValidUntil)) {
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
  LoadMemberships();
  QStringList lines;
  AddGrants(lines, FMemberOf, false);
  AddGrants(lines, FMembers, true);
  text = lines.join(QStringLiteral("\r\n"));
}

void TPgRole::GetDefinition(QString& text) {
  GetCreateStatement(text);
  QStringList settings;
  TPgDatabase* database = DialectOf(this);
  for (const QString& element : FSettings) {
    const qsizetype equals = element.indexOf(u'=');
    if (equals <= 0) continue;
    settings << QStringLiteral("ALTER ROLE %1 SET %2 TO %3%4")
                    .arg(Quoted(GetName()), element.left(equals),
                         PgSettingLiteral(database, element.left(equals), element.mid(equals + 1)),
                         Terminator());
  }
  if (!settings.isEmpty()) text += QStringLiteral("\r\n\r\n") + settings.join(QStringLiteral("\r\n"));
  QString memberships;
  GetMembershipScript(memberships);
  if (!memberships.isEmpty()) text += QStringLiteral("\r\n\r\n") + memberships;
}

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
      TPgDatabase* database = DialectOf(this);
      const QString value =
          FPasswordVerifier.isEmpty()
              ? QStringLiteral("NULL")
              : (database ? database->QuotePgLiteral(FPasswordVerifier) : QuoteSQLString(FPasswordVerifier));
      text = QStringLiteral("ALTER ROLE %1 PASSWORD %2%3").arg(name, value, Terminator());
      GetModifyList()->MarkDetailHandled(pdRolePassword);
      return;
    }
    case pdRoleSettings: {
      const auto nameOf = [](const QString& element) { return element.section(u'=', 0, 0); };
      QStringList lines;
      QStringList now;
      for (const QString& element : FSettings) now << nameOf(element);
      for (const QString& element : FLoadedSettings)
        if (!now.contains(nameOf(element)))
          lines << QStringLiteral("ALTER ROLE %1 RESET %2%3").arg(name, nameOf(element), Terminator());
      TPgDatabase* database = DialectOf(this);
      for (const QString& element : FSettings) {
        if (FLoadedSettings.contains(element)) continue;
        const QString setting = nameOf(element);
        lines << QStringLiteral("ALTER ROLE %1 SET %2 TO %3%4")
                     .arg(name, setting, PgSettingLiteral(database, setting, element.mid(setting.size() + 1)),
                          Terminator());
      }
      text = lines.join(QStringLiteral("\r\n"));
      GetModifyList()->MarkDetailHandled(pdRoleSettings);
      return;
    }
    case pdRoleMembership: {
      QStringList lines;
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
  if (GetComment().isEmpty()) return;
  QString comment;
  GetCommentStatement(comment);
  text += QStringLiteral("\r\n\r\n") + comment;
}

void TPgRole::GetAlterCommentScript(QString& text) {
  GetCommentStatement(text);
}

void TPgRole::GetCommentStatement(QString& text) {
  TPgDatabase* database = DialectOf(this);
  const QString comment = GetComment();
  text =
      QStringLiteral("COMMENT ON ROLE %1 IS %2%3")
          .arg(Quoted(GetName()),
               comment.isEmpty() ? QStringLiteral("NULL")
                                 : (database ? database->QuotePgLiteral(comment) : QuoteSQLString(comment)),
               Terminator());
}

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
  if (!isNumber) a.ConnectionLimit = -1;
  const QString validUntil = query->GetString(QStringLiteral("valid_until"));
  a.ValidUntil = IsNoExpiry(validUntil) ? QString() : validUntil.trimmed();
  FAttributes = FLoadedAttributes = a;
  FSettings = FLoadedSettings = ParseArrayText(query->GetString(QStringLiteral("configuration")));
  FPasswordVerifier.clear();
  FPasswordSet = false;
  // Memberships are read again on their next use.
  FMembershipsLoaded = false;
}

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
  if (other->FMembershipsLoaded || other->IsNew()) {
    FMembershipsLoaded = true;
    SetMemberOf(other->FMemberOf);
    SetMembers(other->FMembers);
  }
}
