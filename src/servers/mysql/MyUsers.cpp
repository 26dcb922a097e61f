/*
 * Models a MySQL or MariaDB account: it picks the account class by server version, loads the
 * account from a catalog row and a SHOW statement, and writes the scripts that create, alter,
 * rename and drop it. Edited values live beside copies of the loaded ones, and the clause methods
 * compare the two to decide what an in-place save must say. The script generators at the end
 * assemble those clauses into GRANT USAGE, CREATE USER or ALTER USER statements. A save that
 * carries a password splits its script and sends the statements one by one with the password
 * masked; other saves take the inherited path.
 */
#include "MyUsers.h"

#include "DBAMySQLHost.h"
#include "MetaField.h"
#include "MetaGrantLoading.h"
#include "MyDatabase.h"
#include "MyDisplayProperties.h"
#include "MyGrants.h"
#include "MyRoles.h"
#include "MyServerPrivileges.h"
#include "MyTextParsers.h"
#include "uMySQLCommon.h"
#include "uVersion.h"

namespace {

bool AtLeast(int version, int major, int minor, int release) {
  return version >= PackVersionNumber(major, minor, release, 0);
}

QString Terminated(const QString& text, const QString& terminator) {
  // Empty text stays empty, so no lone terminator is sent as a statement.
  return text.isEmpty() || text.endsWith(terminator) ? text : text + terminator;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Value types and properties

QString TMyUserPasswordExpiry::GetText() const {
  // State 4 with 90 days gives "PASSWORD EXPIRE INTERVAL 90 DAY". State 1 and any unknown state
  // fall to the default text.
  switch (State) {
    case 2: return QStringLiteral("PASSWORD EXPIRE");
    case 3: return QStringLiteral("PASSWORD EXPIRE NEVER");
    case 4: return QStringLiteral("PASSWORD EXPIRE INTERVAL %1 DAY").arg(Days);
    default: return QStringLiteral("PASSWORD EXPIRE DEFAULT");
  }
}

TMyUserProperties::TMyUserProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  FPassword = static_cast<TMetaPassword*>(AddProperty(TMetaPassword::ClassRef()));
}

TVGObjectClass MyUserClassForVersion(int serverVersion, bool mariaDB) {
  // Tested from newest to oldest, so the first match is the most capable class: 5.7.5 misses the
  // 5.7.6 test and gets the version 5 class. MariaDB takes the newest class whatever its own
  // version number is.
  if (mariaDB || AtLeast(serverVersion, 8, 0, 0)) return TMyUser_ForVersion_8::ClassRef();
  if (AtLeast(serverVersion, 5, 7, 6)) return TMyUser_ForVersion_5_7_6::ClassRef();
  if (AtLeast(serverVersion, 5, 0, 0)) return TMyUser_ForVersion_5::ClassRef();
  if (AtLeast(serverVersion, 4, 0, 0)) return TMyUser_ForVersion_4::ClassRef();
  return TMyUser::ClassRef();
}

TVGObjectClass TMyUsers::GetItemClass() {
  auto* server = dynamic_cast<TMetaServer*>(GetDirectParent());
  auto* host = server ? dynamic_cast<TMyHost*>(server->GetHost()) : nullptr;
  // Until the host is connected its version is not known, so the general class stands in.
  if (!host || !host->GetConnected()) return TMetaUsers::GetItemClass();
  return MyUserClassForVersion(host->GetServerVersion(), host->IsMariaDB());
}

// ---------------------------------------------------------------------------------------------------
// TMyUser

TMetaScriptGeneratorClass TMyUser::TClassMethods::GetScriptGeneratorClass() const {
  return TMetaScriptGeneratorClass::Of<TMyUserScriptGenerator>();
}
TMetaScriptGeneratorClass TMyUser_ForVersion_4::TClassMethods::GetScriptGeneratorClass() const {
  return TMetaScriptGeneratorClass::Of<TMyUserScriptGenerator_ForVersion_4>();
}
TMetaScriptGeneratorClass TMyUser_ForVersion_5::TClassMethods::GetScriptGeneratorClass() const {
  return TMetaScriptGeneratorClass::Of<TMyUserScriptGenerator_ForVersion_5>();
}
TMetaScriptGeneratorClass TMyUser_ForVersion_5_7_6::TClassMethods::GetScriptGeneratorClass() const {
  return TMetaScriptGeneratorClass::Of<TMyUserScriptGenerator_ForVersion_5_7_6>();
}

TVGDisplayPropertiesClass TMyUser::TClassMethods::GetDisplayPropertiesClass() const {
  return TMyUserDisplayProperties::ClassRef();
}

TMyDatabase* TMyUser::GetMyDatabase() { return dynamic_cast<TMyDatabase*>(GetDatabase()); }

TMetaDatabase* TMyUser::GetDatabase() {
  // The user's own database comes first; an account that has none borrows the one of its server.
  if (TMetaDatabase* database = TMetaUser::GetDatabase()) return database;
  auto* server = dynamic_cast<TMetaServer*>(GetServer());
  return server ? server->GetDatabase() : nullptr;
}

int TMyUser::GetServerVersion() {
  TMetaDatabase* database = GetDatabase();
  // 0 stands for an unknown version and fails the version tests. That is why several methods below
  // also accept the object's class as proof of the version.
  return database ? database->GetServerVersion() : 0;
}

QString TMyUser::Literal(const QString& text) {
  TMyDatabase* database = GetMyDatabase();
  // Without a database the quoting falls back to the default escape mode of MySQLQuoteString.
  return database ? database->QuoteMySQLString(text) : MySQLQuoteString(text);
}

// User and host are quoted separately with the @ between them, as in 'bob'@'%'. One pair of quotes
// around the whole would name a user with an @ in it.
QString TMyUser::GetQuotedAccount() { return Literal(FUserName) + u'@' + Literal(FHostName); }

bool TMyUser::MatchesAccount(const QString& account) {
  if (account == GetName()) return true;
  QString user, host;
  SplitAccountName(account, user, host, false);
  // The wildcard counts in the argument, not in this account: "bob@%" matches bob@localhost, but
  // on an account bob@% the argument "bob@localhost" does not match.
  return (user == FUserName || user == u"%") && (host == FHostName || host == u"%");
}

QString TMyUser::GetShowStatement() {
  // From 5.7.6 the account options are shown by SHOW CREATE USER; before that they are part of the
  // SHOW GRANTS text. LoadAccountProperties picks its parser by the statement chosen here.
  const bool createUser = InheritsFrom(TMyUser_ForVersion_5_7_6::StaticClass());
  return (createUser ? QStringLiteral("SHOW CREATE USER %1") : QStringLiteral("SHOW GRANTS FOR %1"))
      .arg(GetQuotedAccount());
}

void TMyUser::NameChanged() {
  TMetaUser::NameChanged();
  // SetObjectName below can lead back into this method; the flag stops that second pass from
  // splitting the name again.
  if (FNormalizing) return;
  SplitAccountName(GetName(), FUserName, FHostName, false);
  const QString plain = FormatPlain();
  if (plain == GetName()) return;
  FNormalizing = true;
  SetObjectName(plain);
  FNormalizing = false;
}

// The @ belongs to the test: root at any host is a system account, while a user called rooted is
// not.
bool TMyUser::IsSystem() { return TMetaUser::IsSystem() || GetName().startsWith(QStringLiteral("root@")); }

void TMyUser::GetGranteePrivileges(TPrivilegeSet& privileges) {
  privileges = 0;
  if (TMetaDatabase* database = GetDatabase()) database->GetObjectPrivileges(privileges);
}

void TMyUser::LoadGranteeGrants(TMetaDatabase* database, TMetaObjectList* list) {
  LoadMyGranteeGrants(this, database, list);
}

TMetaPassword* TMyUser::GetPassword() {
  auto* properties = dynamic_cast<TMyUserProperties*>(GetProperties());
  // Null when the properties are of another kind, so callers test the result.
  return properties ? properties->GetPassword() : nullptr;
}

void TMyUser::SetRequire(const TMyUserRequire& value) {
  // Like the other setters with this test, it records a change only for a different value; the
  // change details later select the clauses of an ALTER USER.
  if (value == FRequire) return;
  PropertyChanged(mudRequire);
  FRequire = value;
}

void TMyUser::SetLimits(const TMyUserLimits& value) {
  if (value == FLimits) return;
  PropertyChanged(mudLimits);
  FLimits = value;
}

void TMyUser::SetPasswordExpiry(const TMyUserPasswordExpiry& value) {
  if (value == FExpiry) return;
  PropertyChanged(mudPasswordExpiry);
  FExpiry = value;
}

void TMyUser::SetPassword(const QString& value) {
  TMetaPassword* password = GetPassword();
  if (!password) return;
  // Recorded without comparing values, even for an empty text: GetPasswordForScript needs this
  // mark to tell "set an empty password" from "password not touched".
  PropertyChanged(mudPassword);
  password->SetPassword(value);
}

void TMyUser::SetAccountLocked(bool value) {
  if (value == FLocked) return;
  PropertyChanged(mudAccountLock);
  FLocked = value;
}

void TMyUser::StoreOriginalState() {
  TMetaUser::StoreOriginalState();
  // These copies are what the clause methods compare with, so that a value taken away since
  // loading is written out as REQUIRE NONE or a limit of 0.
  FLoadedRequire = FRequire;
  FLoadedLimits = FLimits;
  FLoadedExpiry = FExpiry;
  FLoadedLocked = FLocked;
}

void TMyUser::Assign(TObject* source) {
  TMetaUser::Assign(source);
  if (auto* other = dynamic_cast<TMyUser*>(source); other && other != this) {
    // Copies the values past the setters, so no change details are recorded here. The loaded
    // copies of this object are left alone.
    FRequire = other->FRequire;
    FLimits = other->FLimits;
    FExpiry = other->FExpiry;
    FLocked = other->FLocked;
  }
}

void TMyUser::ApplyGrantOptions(const TGrantOptions& options) {
  const int version = GetServerVersion();
  TMyUserRequire require;
  // The parser and the user number the kinds differently: the parser's 1 (SSL) becomes 3, its 2
  // (X509) stays 2, and the rest becomes 1, no requirement.
  require.Kind = options.RequireKind == 1 ? 3 : options.RequireKind == 2 ? 2 : 1;
  require.Cipher = options.RequireCipher;
  require.Issuer = options.RequireIssuer;
  require.Subject = options.RequireSubject;
  // Written straight to the fields, since these values come from the server and must not count as
  // edits.
  FRequire = require;
  TMyUserLimits limits;
  limits.MaxQueriesPerHour = options.MaxQueriesPerHour;
  limits.MaxUpdatesPerHour = options.MaxUpdatesPerHour;
  limits.MaxConnectionsPerHour = options.MaxConnectionsPerHour;
  if (AtLeast(version, 5, 0, 0)) limits.MaxUserConnections = options.MaxUserConnections;
  FLimits = limits;
  // The class test admits MariaDB accounts, which have the version 8 class even where their
  // version number alone would not pass.
  if (AtLeast(version, 5, 7, 6) || InheritsFrom(TMyUser_ForVersion_8::StaticClass())) {
    FLocked = options.AccountLocked;
    FExpiry.State = options.PasswordExpiryKind;
    FExpiry.Days = options.PasswordExpiryInterval;
  }
}

void TMyUser::LoadAccountProperties() {
  if (!InheritsFrom(TMyUser_ForVersion_4::StaticClass())) return;
  TMyDatabase* database = GetMyDatabase();
  THost* host = database ? database->GetHost() : nullptr;
  if (!host) return;
  QStringList lines;
  // The lines are copied out first and parsed after the query has finished.
  host->QueryForEach(GetShowStatement(), 0, [&lines](TEngQuery* query, int) {
    QString line;
    query->GetFieldAsStringByIndex(0, line);
    lines << line;
  });
  const bool createUser = GetShowStatement().startsWith(QStringLiteral("SHOW CREATE"));
  for (const QString& line : lines) {
    // Role memberships and proxy grants carry no account options.
    if (!createUser && !IsPrivilegeGrantLine(line)) continue;
    std::unique_ptr<TMyGrantParser> parser = createUser ? std::make_unique<TMyUserPropertiesParser>()
                                                        : std::make_unique<TMyGrantParser>();
    // Malformed text raises EMyTextParseError, which is not caught here and so ends the load.
    parser->Parse(line);
    const TGrantOptions& options = *parser->GetGrantOptions();
    // Only statements on the user or on the server (*.*) carry the account's options.
    if (!createUser && !options.ObjectName.isEmpty() && options.ObjectName != u"*") continue;
    // Replaces the requirement and limits as a whole. A grant on a single database carries none of
    // them, so letting one through would reset values read from an earlier line to their defaults.
    ApplyGrantOptions(options);
  }
}

void TMyUser::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaUser::LoadFromQuery(query, flags);
  auto* host = dynamic_cast<TMyHost*>(GetMyDatabase() ? GetMyDatabase()->GetHost() : nullptr);
  // Separate columns give user and host exactly, even when a name holds an @ or a quote.
  if (host && host->GetCanReadUserTable() && query->FieldExists(QStringLiteral("user_name"))) {
    FUserName = query->GetString(QStringLiteral("user_name"));
    FHostName = query->GetString(QStringLiteral("host_name"));
  } else {
    // The shortest quoted account, two empty names as ''@'', has 5 characters, hence the size
    // test. Anything not in that shape is split as a plain account name.
    const QString name = query->GetString(QStringLiteral("name"));
    // information_schema names the account 'user'@'host' without escaping the quotes inside.
    if (name.size() > 4 && name.startsWith(u'\'') && name.endsWith(u'\'') && name.contains(QStringLiteral("'@'")))
      SplitInformationSchemaGrantee(name, FUserName, FHostName);
    else
      SplitAccountName(name, FUserName, FHostName, false);
  }
  // The two parts are already set, so NameChanged must not derive them again from the plain text.
  FNormalizing = true;
  SetObjectName(FormatPlain());
  FNormalizing = false;
  // The SHOW statement costs one more query per account, so a list load without children skips it
  // as long as the user table can be read.
  if ((flags & rfChildren) || !host || !host->GetCanReadUserTable()) LoadAccountProperties();
}

bool TMyUser::GetPasswordForScript(QString& literal) {
  literal.clear();
  TMetaPassword* password = GetPassword();
  if (!password) return false;
  QString plain;
  password->GetPlainText(plain);
  // An empty password is written when an in-place save has recorded a password change. In the
  // other cases the result is false and the script gets no IDENTIFIED BY.
  const bool changed = IsSavingInPlace() && HasChangeDetail(mudPassword);
  if (plain.isEmpty() && !changed) return false;
  // Outside a save the property shows the mask (a new user's typed password stays visible).
  QString shown;
  password->GetValue(shown);
  literal = Literal(IsSaving() ? plain : shown);
  return true;
}

QString TMyUser::GetRequireClause() {
  QStringList parts;
  if (FRequire.Kind == 2) parts << QStringLiteral("X509");
  if (FRequire.Kind == 3) parts << QStringLiteral("SSL");
  if (!FRequire.Cipher.isEmpty()) parts << QStringLiteral("CIPHER ") + Literal(FRequire.Cipher);
  if (!FRequire.Issuer.isEmpty()) parts << QStringLiteral("ISSUER ") + Literal(FRequire.Issuer);
  if (!FRequire.Subject.isEmpty()) parts << QStringLiteral("SUBJECT ") + Literal(FRequire.Subject);
  if (!parts.isEmpty()) return QStringLiteral("REQUIRE\r\n  ") + parts.join(QStringLiteral("\r\n  "));
  // Leaving the clause out would keep the old requirement on the server. An account loaded with
  // SSL and now without any requirement therefore gets REQUIRE NONE, while an unchanged one gets
  // no clause.
  return IsSavingInPlace() && !(FLoadedRequire == FRequire) ? QStringLiteral("REQUIRE NONE") : QString();
}

QString TMyUser::GetLimitsClause() {
  const bool inPlace = IsSavingInPlace();
  QStringList parts;
  const auto limit = [&](const char* name, int value, int loaded) {
    // 0 means no limit, so a new account does not mention it. In a save, a limit loaded as 100 and
    // now 0 is written as "MAX_QUERIES_PER_HOUR 0", since silence would leave 100 in force.
    if (value != 0 || (inPlace && value != loaded)) parts << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(value);
  };
  limit("MAX_QUERIES_PER_HOUR", FLimits.MaxQueriesPerHour, FLoadedLimits.MaxQueriesPerHour);
  limit("MAX_UPDATES_PER_HOUR", FLimits.MaxUpdatesPerHour, FLoadedLimits.MaxUpdatesPerHour);
  limit("MAX_CONNECTIONS_PER_HOUR", FLimits.MaxConnectionsPerHour, FLoadedLimits.MaxConnectionsPerHour);
  if (AtLeast(GetServerVersion(), 5, 0, 0) || InheritsFrom(TMyUser_ForVersion_5::StaticClass()))
    limit("MAX_USER_CONNECTIONS", FLimits.MaxUserConnections, FLoadedLimits.MaxUserConnections);
  return parts.isEmpty() ? QString() : QStringLiteral("WITH\r\n  ") + parts.join(QStringLiteral("\r\n  "));
}

QString TMyUser::GetPasswordExpiryClause() {
  // A new account has the default expiry anyway. For a saved one the default must be spelled out
  // to undo an earlier NEVER or INTERVAL.
  if (FExpiry.State == 1 && !IsSavingInPlace()) return QString();
  return FExpiry.GetText();
}

void TMyUser::GetAlterScript(QString& text) {
  TMetaUser::GetAlterScript(text);
  // A typed password shows either as a change detail of the user or as a modified password
  // property, so both are asked.
  const bool changed = HasAnyChangeOf({mudRequire, mudLimits, mudPasswordExpiry, mudAccountLock, mudPassword}) ||
                       (GetPassword() && GetPassword()->IsModified());
  if (!changed) return;
  QString definition;
  GetDefinition(definition);
  if (definition.isEmpty()) return;
  // The inherited script goes first. The empty line between the two is also the mark by which
  // ApplyChanges splits statements.
  text = text.isEmpty() ? definition : text + QStringLiteral("\r\n\r\n") + definition;
}

void TMyUser::GetApplyScript(QString& text) {
  TMetaUser::GetApplyScript(text);
  // Added to a save of an existing account that has something to run; a new account or a script
  // merely shown goes without it.
  if (text.isEmpty() || IsNew() || !IsSavingInPlace()) return;
  const QString terminator = StatementTerminatorOf(this);
  text += QStringLiteral("\r\n\r\nFLUSH PRIVILEGES") + terminator;
}

void TMyUser::GetDropScript(QString& text, bool) {
  text.clear();
  const QString terminator = StatementTerminatorOf(this);
  const int version = GetServerVersion();
  // The account the server holds: a new name typed in the window is not saved yet and may be
  // another account's.
  QString user = FUserName, host = FHostName;
  if (!IsNew() && !GetLoadedName().isEmpty()) SplitAccountName(GetLoadedName(), user, host, false);
  if (AtLeast(version, 5, 0, 0) || InheritsFrom(TMyUser_ForVersion_5::StaticClass())) {
    text = QStringLiteral("DROP USER ") + Literal(user) + u'@' + Literal(host) + terminator;
    return;
  }
  // Before version 5 the account is removed by deleting its rows from the grant tables, with the
  // row in mysql.user last.
  const bool cast = AtLeast(version, 4, 0, 0) || InheritsFrom(TMyUser_ForVersion_4::StaticClass());
  QStringList statements;
  for (const char* table : {"mysql.columns_priv", "mysql.tables_priv", "mysql.db", "mysql.user"})
    statements << (cast ? QStringLiteral(
                              "DELETE FROM %1 WHERE CAST(User AS CHAR) = %2 AND CAST(Host AS CHAR) = %3")
                        : QStringLiteral("DELETE FROM %1 WHERE User = %2 AND Host = %3"))
                          .arg(QLatin1String(table), Literal(user), Literal(host)) +
                      terminator;
  text = statements.join(QStringLiteral("\r\n\r\n"));
}

bool TMyUser::CanRename() {
  if (IsNew()) return true;
  // A saved account can be renamed from the version 5 class on, the same test by which
  // GetRenameScript writes RENAME USER.
  return InheritsFrom(TMyUser_ForVersion_5::StaticClass());
}

void TMyUser::GetRenameScript(QString& text) {
  text.clear();
  if (!InheritsFrom(TMyUser_ForVersion_5::StaticClass())) {
    TMetaUser::GetRenameScript(text);
    return;
  }
  QString oldUser, oldHost;
  // The old name comes from the loaded state, because the user and host fields already hold the
  // new one.
  SplitAccountName(GetLoadedName(), oldUser, oldHost, false);
  const QString terminator = StatementTerminatorOf(this);
  text = QStringLiteral("RENAME USER %1 TO %2").arg(Literal(oldUser) + u'@' + Literal(oldHost), GetQuotedAccount()) +
         terminator;
}

void TMyUser::ApplyChanges() {
  TMetaPassword* password = GetPassword();
  QString plain;
  if (password) password->GetPlainText(plain);
  // An empty text with a recorded change still takes the masked path below, as it sets an empty
  // password.
  if (plain.isEmpty() && !HasChangeDetail(mudPassword)) {
    TMetaUser::ApplyChanges();
    return;
  }
  // A statement that carries a password runs alone, with the password masked in the SQL monitor
  // and in an error: the script is the module's own, one statement per paragraph.
  QString script;
  GetApplyScript(script);
  const QString terminator = StatementTerminatorOf(this);
  // Both spellings are masked, because a password with a quote or backslash looks different inside
  // its literal. An empty password gives no secrets, as there would be nothing to search for.
  const QStringList secrets = plain.isEmpty() ? QStringList() : QStringList{Literal(plain), plain};
  // Works because clauses inside a statement are joined by a single line break and statements by
  // an empty line. The terminator is cut off since each statement is sent alone.
  for (QString statement : script.split(QStringLiteral("\r\n\r\n"), Qt::SkipEmptyParts)) {
    statement = statement.trimmed();
    if (statement.endsWith(terminator)) statement.chop(terminator.size());
    if (!statement.isEmpty()) SendPasswordChange(this, statement, secrets);
  }
  // Forgets the typed password so that the next save does not send it again. An exception from a
  // statement skips this line and leaves the password in place.
  if (password) password->SetPassword(QString());
}

void TMyUser::GetPasswordChangeScript(const QString& password, QString& text) {
  text.clear();
  if (!GetMyDatabase()) return;
  // Written without a terminator, as ChangePassword hands it over as a single statement.
  text = QStringLiteral("ALTER USER ") + GetQuotedAccount() + QStringLiteral(" IDENTIFIED BY ") + Literal(password);
}

void TMyUser::ChangePassword(const QString& password) {
  QString statement;
  GetPasswordChangeScript(password, statement);
  SendPasswordChange(this, statement, {Literal(password), password});
}

// ---------------------------------------------------------------------------------------------------
// TMyUser_ForVersion_8

TMyUser_ForVersion_8::TMyUser_ForVersion_8(TVGObject* parent) : TMyUser_ForVersion_5_7_6(parent) {
  // Virtual calls in a constructor do not reach derived classes; the qualified name makes plain
  // that this class's own version runs.
  TMyUser_ForVersion_8::CreateChildLists();
}

TMyUser_ForVersion_8::~TMyUser_ForVersion_8() = default;

void TMyUser_ForVersion_8::CreateChildLists() {
  TMyUser_ForVersion_5_7_6::CreateChildLists();
  auto* host = dynamic_cast<TMyHost*>(GetMyDatabase() ? GetMyDatabase()->GetHost() : nullptr);
  // With no host known yet the list is created; with one, it depends on whether the user table can
  // be read.
  const bool wanted = !host || host->GetCanReadUserTable();
  const TVGObjectClass listClass = MyUserMembersOfClass(this);
  // The list's kind follows the server: a list of another kind (a user made before connecting)
  // is made anew.
  if (FMemberOf && FMemberOf->GetObjectClass() != listClass) SetupChildList(false, FMemberOf, -1, false, listClass, {});
  // The item class must match the list class chosen above; the general one stays where the list is
  // neither the MySQL nor the MariaDB kind.
  TVGObjectClass itemClass = TMyMemberOf::ClassRef();
  if (listClass == TMySQLUserMembersOf::ClassRef()) itemClass = TMySQLUserMemberOf::ClassRef();
  if (listClass == TMariaDBUserMembersOf::ClassRef()) itemClass = TMariaDBUserMemberOf::ClassRef();
  SetupChildList(wanted, FMemberOf, -1, false, listClass, itemClass);
}

void TMyUser_ForVersion_8::GetDefinition(QString& text) {
  TMyUser_ForVersion_5_7_6::GetDefinition(text);
  // Role memberships belong to the full text of an account. The ALTER USER of an in-place save
  // goes without them.
  if (!FMemberOf || IsSavingInPlace()) return;
  auto* host = dynamic_cast<TMyHost*>(GetMyDatabase() ? GetMyDatabase()->GetHost() : nullptr);
  if (host && !host->GetCanReadUserTable()) return;
  QString members;
  FMemberOf->GetJoinedDefinitions(QStringLiteral("\r\n\r\n"), false, members);
  if (!members.isEmpty()) text += QStringLiteral("\r\n\r\n") + members;
}

// ---------------------------------------------------------------------------------------------------
// Script generators

void TMyUserScriptGenerator::GetText(QString& text) {
  const QString terminator = StatementTerminatorOf(User());
  text = Terminated(GetStatement(), terminator);
  TMyUser* user = User();
  // A saved account's privilege changes are statements of their own; a new one's go here.
  if (user->IsSavingInPlace() || !user->GetPermissions()) return;
  TMetaObjectList* permissions = user->GetPermissions();
  for (int i = 0; i < permissions->GetCount(); ++i) {
    // An item that is not a permission leaves the grant empty and adds nothing, not even an empty
    // line.
    auto* permission = dynamic_cast<TMetaPermission*>(permissions->GetItem(i));
    QString grant;
    if (permission) permission->GetDefinition(grant);
    if (!grant.isEmpty()) text += QStringLiteral("\r\n\r\n") + grant;
  }
}

QString TMyUserScriptGenerator::GetGrantUsageStatement(bool withProperties) {
  TMyUser* user = User();
  // USAGE gives no privilege: the statement serves to carry the password and, if asked for, the
  // REQUIRE and WITH clauses.
  QString text = QStringLiteral("GRANT USAGE ON *.*\r\n  TO ") + user->GetQuotedAccount();
  QString password;
  if (user->GetPasswordForScript(password)) text += QStringLiteral("\r\n  IDENTIFIED BY ") + password;
  if (withProperties) {
    QStringList clauses;
    for (const QString& clause : {user->GetRequireClause(), user->GetLimitsClause()})
      if (!clause.isEmpty()) clauses << clause;
    if (!clauses.isEmpty()) text += QStringLiteral("\r\n") + clauses.join(QStringLiteral("\r\n"));
  }
  return text;
}

// The base class writes the password alone, without requirements or limits.
QString TMyUserScriptGenerator::GetStatement() { return GetGrantUsageStatement(false); }

QString TMyUserScriptGenerator_ForVersion_5::GetStatement() {
  TMyUser* user = User();
  const QString grant = GetGrantUsageStatement(true);
  // An existing account needs no CREATE USER. For a new one it goes first, and the GRANT then adds
  // the password and options to the account just made.
  if (user->IsSavingInPlace()) return grant;
  const QString terminator = StatementTerminatorOf(User());
  return QStringLiteral("CREATE USER ") + user->GetQuotedAccount() + terminator + QStringLiteral("\r\n\r\n") + grant;
}

QString TMyUserScriptGenerator_ForVersion_5_7_6::GetStatement() {
  TMyUser* user = User();
  const bool inPlace = user->IsSavingInPlace();
  QString text = (inPlace ? QStringLiteral("ALTER USER ") : QStringLiteral("CREATE USER ")) + user->GetQuotedAccount();
  QString password;
  if (user->GetPasswordForScript(password)) text += QStringLiteral("\r\n  IDENTIFIED BY ") + password;
  // A new account offers all its clauses and the empty ones are dropped below; a saved one offers
  // just those whose detail changed. Clearing a limit of 100 for bob@% thus gives ALTER USER
  // 'bob'@'%' followed by WITH and MAX_QUERIES_PER_HOUR 0.
  const auto changed = [&](int detail) { return !inPlace || user->HasChangeDetail(detail); };
  QStringList clauses;
  // The clauses are collected in the order the server's grammar asks for: REQUIRE, WITH, then the
  // password and account options.
  if (changed(mudRequire)) clauses << user->GetRequireClause();
  if (changed(mudLimits)) clauses << user->GetLimitsClause();
  if (changed(mudPasswordExpiry)) clauses << user->GetPasswordExpiryClause();
  // Accounts are created unlocked, so a new one mentions the lock only if it is set. A saved one
  // states either direction, but only after a change.
  if (inPlace ? user->HasChangeDetail(mudAccountLock) : user->GetAccountLocked())
    clauses << (user->GetAccountLocked() ? QStringLiteral("ACCOUNT LOCK") : QStringLiteral("ACCOUNT UNLOCK"));
  // Clause methods return an empty text when they have nothing to say; left in, it would join as
  // an empty line, where ApplyChanges would cut the statement in two.
  clauses.removeAll(QString());
  if (!clauses.isEmpty()) text += QStringLiteral("\r\n") + clauses.join(QStringLiteral("\r\n"));
  return text;
}
