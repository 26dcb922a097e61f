/*
 * Builds and runs the MaxDB statements for users, user groups, roles and role memberships, and
 * holds the option and password properties behind them. Catalog rows fill the property objects; an
 * edit goes through a setter that checks the value, records a change detail on the owner and then
 * stores it. The definition and alter methods turn the recorded state into SQL, with options as
 * indented clause lines and role grants from the membership lists. Passwords appear masked unless
 * the object is being saved; a save with a password sends the script piece by piece and then
 * clears the stored text.
 */
#include "MaxUsers.h"

#include "Host.h"
#include "MaxDatabase.h"
#include "MetaField.h"
#include "MetaGrantLoading.h"
#include "uLocalizer.h"

namespace {

// Null for a null object as well as for an object outside a MaxDB database, so callers need a
// single check.
TMaxDatabase* MaxDatabaseOf(TMetaObject* object) {
  return object ? dynamic_cast<TMaxDatabase*>(object->GetDatabase()) : nullptr;
}

// Without a MaxDB database the name is quoted here, with inner quotes doubled: a"b becomes "a""b".
QString Quoted(TMetaObject* object, const QString& name) {
  TMaxDatabase* database = MaxDatabaseOf(object);
  return database ? database->QuoteIdentifier(name)
                  : u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The statement with the terminator appended when it lacks it.
QString Terminated(TMetaObject* object, const QString& statement) {
  // The check makes the call repeatable: text that already ends with the terminator comes back
  // unchanged.
  const QString terminator = StatementTerminatorOf(object);
  return statement.endsWith(terminator) ? statement : statement + terminator;
}

// The options clause on lines of its own, each indented by two blanks; empty without clauses.
QString OptionsText(const QString& clause) {
  // The result starts with its own line break, so callers put it directly after the name without a
  // blank. A clause of STANDARD and NOT EXCLUSIVE on two lines becomes a break, two blanks,
  // STANDARD, a break, two blanks, NOT EXCLUSIVE.
  if (clause.isEmpty()) return QString();
  return QStringLiteral("\r\n  ") + clause.split(QStringLiteral("\r\n")).join(QStringLiteral("\r\n  "));
}

// Appends a paragraph (a blank line between two).
void AddParagraph(QString& text, const QString& paragraph) {
  // Callers pass optional parts such as GrantLines without testing them; an empty one must not
  // leave a stray separator behind.
  if (paragraph.trimmed().isEmpty()) return;
  if (!text.trimmed().isEmpty()) text += QStringLiteral("\r\n\r\n");
  text += paragraph;
}

// Trimming removes the blanks that pad CHAR columns; without it, comparisons with words such as
// DISABLED or YES would fail.
QString Column(TEngQuery* query, const char* column) {
  return query->GetString(QLatin1String(column)).trimmed();
}

// The match is exact and respects case, so the name has to arrive in upper case and without
// padding.
bool IsMaxSystemName(const QString& name) {
  static const QStringList names = {"DBADMIN", "DBM", "DBSERVICE", "DOMAIN",  "OMS",
                                    "SYSINFO", "DBA", "SYS",       "SYSDBANA"};
  return names.contains(name);
}

// One set shared by users, groups and roles; a change here reaches all three kinds of grantee.
TMetaObject::TPrivilegeSet PrincipalPrivileges() {
  return MaxPrivileges(
      {mpkCreate, mpkSelect, mpkInsert, mpkUpdate, mpkDelete, mpkDrop, mpkIndex, mpkAlter, mpkReferences});
}

// Runs the object's apply script statement by statement, each statement that carries a password
// through the password path (masked in the monitor and in errors).
void ApplyWithPasswords(TMetaObject* object, const QStringList& passwords) {
  // Both the quoted and the plain form count as secrets. Empty passwords are left out for two
  // reasons: MaxPasswordIdentifier throws on them, and every statement contains the empty string,
  // so each would take the password path.
  QStringList secrets;
  for (const QString& password : passwords)
    if (!password.isEmpty()) secrets << MaxPasswordIdentifier(password) << password;
  // The script is generated while the object is saving, which is when PasswordForScript writes the
  // real password; the matching below depends on that.
  QString script;
  object->GetApplyScript(script);
  const QString terminator = StatementTerminatorOf(object).trimmed();
  // Blank lines are the separator that AddParagraph writes, so text added to a script through it
  // arrives here as a piece of its own.
  for (QString statement : script.split(QStringLiteral("\r\n\r\n"), Qt::SkipEmptyParts)) {
    statement = statement.trimmed();
    // The terminator belongs to the script, not to the SQL sent to the server. The second trim
    // removes the line break that stood between the statement and its terminator.
    if (statement.endsWith(terminator)) statement.chop(terminator.size());
    statement = statement.trimmed();
    if (statement.isEmpty()) continue;
    bool carries = false;
    for (const QString& secret : secrets) carries = carries || statement.contains(secret);
    if (carries)
      SendPasswordChange(object, statement, secrets);
    else if (THost* host = object->GetHost())
      host->ExecuteSQL(statement, false);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Options

QString MaxPrincipalModeText(int mode) {
  // Inverse of MaxPrincipalModeOf; a value outside the known modes reads as STANDARD.
  switch (mode) {
    case mpmResource:
      return QStringLiteral("RESOURCE");
    case mpmDBA:
      return QStringLiteral("DBA");
    default:
      return QStringLiteral("STANDARD");
  }
}

// Case and surrounding blanks do not matter, so " dba " gives mpmDBA. Empty or unknown text falls
// back to mpmStandard.
int MaxPrincipalModeOf(const QString& text) {
  const QString mode = text.trimmed().toUpper();
  if (mode == u"RESOURCE") return mpmResource;
  if (mode == u"DBA") return mpmDBA;
  return mpmStandard;
}

// Brings the settings into the form in which they are stored and compared. A timeout from 1 to 29
// becomes 30, while 0 and negative values stay. A cost limit below the warning is raised to it:
// warning 500 with limit 100 gives limit 500. A limit of -1 means no limit and is kept.
void MaxNormalizeOptions(TMaxPrincipalSettings& options) {
  if (options.Timeout > 0 && options.Timeout < 30) options.Timeout = 30;
  if (options.CostLimit != -1 && options.CostLimit < options.CostWarning)
    options.CostLimit = options.CostWarning;
}

// ---------------------------------------------------------------------------------------------------
// Option property objects

void TMaxPrincipalMode::FillStates() {
  // GetSettings reads a state's value, while SetSettings and GetLoadedSettings work with its
  // index, so the code relies on both being the same number. Keep that true when adding or
  // reordering states.
  AddState(mpmStandard, LocalizeText(QStringLiteral("langStandard"), QStringLiteral("Standard")),
           QStringLiteral("STANDARD"));
  AddState(mpmResource, LocalizeText(QStringLiteral("langResource"), QStringLiteral("Resource")),
           QStringLiteral("RESOURCE"));
}

// A query without the USERMODE column leaves the current state untouched.
void TMaxPrincipalMode::LoadFromQuery(TEngQuery* query, int) {
  if (query->FieldExists(QStringLiteral("USERMODE"))) SetStateBySQLText(Column(query, "USERMODE"));
}

// DBA is offered on top of the two inherited states, which must be added first so that they keep
// their positions.
void TMaxUserMode::FillStates() {
  TMaxPrincipalMode::FillStates();
  AddState(mpmDBA, LocalizeText(QStringLiteral("langDBA"), QStringLiteral("DBA")), QStringLiteral("DBA"));
}

namespace {

// The options change recorded on the owner of an edited option (nothing while it loads).
void RecordOptionsChange(TCustomObjectProperties* option) {
  if (option->IsModified()) option->RecordChange(mdMaxPrincipalOptions);
}

// False also when there is no MaxDB database, so a detached option acts as on a server before 7.6.
bool OptionFrom76(TCustomObjectProperties* option) {
  auto* database = dynamic_cast<TMaxDatabase*>(option->GetDatabase());
  return database && database->IsAtLeast(kMaxDB76);
}

}  // namespace

// SetValue runs while FReady is still unset, so setting the default does not reach the owner as a
// change. Clearing FModified makes true the unmodified starting value, and only then are changes
// let through.
TMaxConnectPrivilege::TMaxConnectPrivilege(TVGObject* parent) : TBoolObjectProperty(parent) {
  SetValue(true);
  FModified = false;
  FReady = true;
}

void TMaxConnectPrivilege::Changed() {
  if (FReady) RecordOptionsChange(this);
  TBoolObjectProperty::Changed();
}

// Before 7.6 the clause stays empty, and AllClauses then leaves the line out.
void TMaxConnectPrivilege::GetSQLClause(QString& text) {
  text.clear();
  if (OptionFrom76(this)) text = GetValue() ? QStringLiteral("ENABLE CONNECT") : QStringLiteral("DISABLE CONNECT");
}

// CONNECTMODE is read only from 7.6 on; an older server yields true. From 7.6 on, any text other
// than DISABLED, including an empty one, counts as enabled.
void TMaxConnectPrivilege::LoadFromQuery(TEngQuery* query, int) {
  SetValue(!OptionFrom76(this) || Column(query, "CONNECTMODE") != u"DISABLED");
}

// The same order as in TMaxConnectPrivilege: default first, then clear the modified flag, then let
// changes be recorded.
TMaxMultiConnectionOption::TMaxMultiConnectionOption(TVGObject* parent) : TBoolObjectProperty(parent) {
  SetValue(true);
  FModified = false;
  FReady = true;
}

void TMaxMultiConnectionOption::Changed() {
  if (FReady) RecordOptionsChange(this);
  TBoolObjectProperty::Changed();
}

void TMaxMultiConnectionOption::GetSQLClause(QString& text) {
  text = GetValue() ? QStringLiteral("NOT EXCLUSIVE") : QStringLiteral("EXCLUSIVE");
}

// Reads the same CONNECTMODE column as TMaxConnectPrivilege. A DISABLED row therefore loads as no
// connect privilege and, not being MULTIPLE, as exclusive.
void TMaxMultiConnectionOption::LoadFromQuery(TEngQuery* query, int) {
  SetValue(Column(query, "CONNECTMODE") == u"MULTIPLE");
}

// The value before the edit: once modified, it is the saved one; otherwise the current value is
// still the loaded one.
qint32 TMaxCustomCostOption::GetLoadedValue() {
  return IsModified() ? GetSavedValue() : GetValue();
}

// -1 stands for no value. It is written as NULL only where a value was loaded before: 100 changed
// to -1 gives the keyword with NULL, which clears it on the server, while an option that was -1
// all along gives no clause.
void TMaxCustomCostOption::GetSQLClause(QString& text) {
  text.clear();
  QString keyword;
  GetKeyword(keyword);
  if (GetValue() != -1)
    text = QStringLiteral("%1 %2").arg(keyword).arg(GetValue());
  else if (GetLoadedValue() != -1)
    text = keyword + QStringLiteral(" NULL");
}

// Loads only when the flags ask for rows; other load passes keep the value.
void TMaxCustomCostOption::LoadFromQuery(TEngQuery* query, int flags) {
  if ((flags & rfRows) == 0) return;
  SetValue(MaxNumber(query->GetString(GetColumn()), -1));
}

// The change is recorded before Normalize, which may alter the sibling limit as well. For the
// timeout, whose parent is not a TMaxCostOptions, the cast yields null and no cost rule runs.
void TMaxCustomCostOption::Changed() {
  RecordOptionsChange(this);
  if (auto* costs = dynamic_cast<TMaxCostOptions*>(GetParent())) costs->Normalize();
  TSimpleIntegerProperty::Changed();
}

// Raises the field directly instead of through SetValue, which avoids a nested change; the
// inherited step then records the corrected value. An input of 10 is kept as 30, and 0 stays 0.
void TMaxTimeOutOption::Changed() {
  if (FValue > 0 && FValue < 30) FValue = 30;
  TMaxCustomCostOption::Changed();
}

// The warning is added first, so its clause comes before the limit's in the SQL.
TMaxCostOptions::TMaxCostOptions(TVGObject* parent) : TComplexObjectProperty(parent) {
  Warning = static_cast<TMaxCostWarningOption*>(AddProperty(TMaxCostWarningOption::ClassRef()));
  Limit = static_cast<TMaxCostLimitOption*>(AddProperty(TMaxCostLimitOption::ClassRef()));
}

namespace {

// The clauses of every sub-property of the option, one a line.
QString AllClauses(TComplexObjectProperty* option) {
  // Lines follow the order in which the constructors added the properties. A nested option such as
  // the costs may return two lines joined by the same CR LF, so OptionsText indents these like the
  // rest.
  QStringList lines;
  for (int i = 0; i < option->GetPropertyCount(); ++i) {
    QString clause;
    option->GetProperty(i)->GetSQLClause(clause);
    if (!clause.isEmpty()) lines << clause;
  }
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace

void TMaxCostOptions::GetSQLClause(QString& text) {
  text = AllClauses(this);
}

// Applies the cost rule of MaxNormalizeOptions to live edits. The pointers are checked because a
// change can arrive while the constructor is still adding the two options. Raising the limit makes
// it equal to the warning, so a repeated call through Changed finds nothing left to do.
void TMaxCostOptions::Normalize() {
  if (!Warning || !Limit) return;
  if (Limit->GetValue() != -1 && Limit->GetValue() < Warning->GetValue()) Limit->SetValue(Warning->GetValue());
}

// The caller chooses the mode class, which decides whether DBA is among the states. The order of
// the calls sets the order of the clauses in the CREATE and ALTER statements.
TMaxPrincipalOptions::TMaxPrincipalOptions(TVGObject* parent, TVGObjectClass modeClass)
    : TComplexObjectProperty(parent) {
  Mode = static_cast<TMaxPrincipalMode*>(AddProperty(modeClass));
  ConnectPrivilege = static_cast<TMaxConnectPrivilege*>(AddProperty(TMaxConnectPrivilege::ClassRef()));
  MultipleConnections =
      static_cast<TMaxMultiConnectionOption*>(AddProperty(TMaxMultiConnectionOption::ClassRef()));
  Timeout = static_cast<TMaxTimeOutOption*>(AddProperty(TMaxTimeOutOption::ClassRef()));
  Costs = static_cast<TMaxCostOptions*>(AddProperty(TMaxCostOptions::ClassRef()));
}

void TMaxPrincipalOptions::GetSQLClause(QString& text) {
  text = AllClauses(this);
}

// A plain copy of the current values, detached from the property objects, which
// SetPrincipalSettings can compare as a whole.
TMaxPrincipalSettings TMaxPrincipalOptions::GetSettings() {
  TMaxPrincipalSettings settings;
  settings.Mode = Mode->GetValue();
  settings.ConnectEnabled = ConnectPrivilege->GetValue();
  settings.MultipleConnections = MultipleConnections->GetValue();
  settings.Timeout = Timeout->GetValue();
  settings.CostWarning = Costs->Warning->GetValue();
  settings.CostLimit = Costs->Limit->GetValue();
  return settings;
}

// Starts from the current values and puts the saved one back for each option that was modified,
// which gives the options as they were before editing.
TMaxPrincipalSettings TMaxPrincipalOptions::GetLoadedSettings() {
  TMaxPrincipalSettings settings = GetSettings();
  if (Mode->IsModified()) settings.Mode = Mode->GetSavedIndex();
  if (ConnectPrivilege->IsModified()) settings.ConnectEnabled = ConnectPrivilege->GetSavedValue();
  if (MultipleConnections->IsModified()) settings.MultipleConnections = MultipleConnections->GetSavedValue();
  settings.Timeout = Timeout->GetLoadedValue();
  settings.CostWarning = Costs->Warning->GetLoadedValue();
  settings.CostLimit = Costs->Limit->GetLoadedValue();
  return settings;
}

// Stores without recording on the owner first; SetPrincipalSettings does that and is the route for
// edits of a whole set.
void TMaxPrincipalOptions::SetSettings(const TMaxPrincipalSettings& value) {
  TMaxPrincipalSettings settings = value;
  MaxNormalizeOptions(settings);
  Mode->SetStateByIndex(settings.Mode);
  ConnectPrivilege->SetValue(settings.ConnectEnabled);
  MultipleConnections->SetValue(settings.MultipleConnections);
  Timeout->SetValue(settings.Timeout);
  // The warning first: the limit is then measured against the new warning.
  Costs->Warning->SetValue(settings.CostWarning);
  // With an old warning of 500 and new values of warning 50 and limit 100, storing the limit first
  // would have Normalize lift it to 500.
  Costs->Limit->SetValue(settings.CostLimit);
}

// The catalog keeps date and time in two columns, which are joined into one value here.
void TMaxChangePasswordDate::LoadFromQuery(TEngQuery* query, int) {
  SetValue(MaxRowDateTime(query, QStringLiteral("PWCREADATE"), QStringLiteral("PWCREATIME")));
}

// Goes through the owner's SetPassword so that the change is recorded there, and for a role so
// that an existing one refuses it. The owner stores the text with the property's plain
// SetPassword, so the call does not come back here.
void TMaxPassword::SecureSetPassword(const QString& text) {
  TMetaObject* owner = GetOwnerObject();
  if (auto* user = dynamic_cast<TMaxCustomUser*>(owner))
    user->SetPassword(text);
  else if (auto* role = dynamic_cast<TMaxRole*>(owner))
    role->SetPassword(text);
  else {
    // Called only for its check: it throws on a double quote before anything is stored.
    if (!text.isEmpty()) MaxPasswordIdentifier(text);
    SetPassword(text);
  }
}

// Only a TMaxUser has a password statement; for other owners the clause stays empty.
void TMaxPassword::GetSQLClause(QString& text) {
  text.clear();
  if (auto* user = dynamic_cast<TMaxUser*>(GetOwnerObject())) text = user->PasswordStatement();
}

// The second text holds the user's old password, which PasswordStatement needs when users change
// their own, so it is copied along.
void TMaxPassword::Assign(TObject* source) {
  TMetaPassword::Assign(source);
  if (auto* other = dynamic_cast<TMaxPassword*>(source)) SetSecondText(other->GetSecondText());
}

// A role's password is part of CREATE ROLE only, in line with TMaxRole::SetPassword, which ignores
// an existing role.
bool TMaxRolePassword::IsEditable() {
  return TMaxPassword::IsEditable() && IsOwnerNew();
}

// The static casts hold because each pointer type matches the class handed to AddProperty; change
// both together.
TMaxCustomUserProperties::TMaxCustomUserProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  Password = static_cast<TMaxPassword*>(AddProperty(TMaxPassword::ClassRef()));
  PasswordChanged = static_cast<TMaxChangePasswordDate*>(AddProperty(TMaxChangePasswordDate::ClassRef()));
}

TMaxUserProperties::TMaxUserProperties(TVGObject* parent) : TMaxCustomUserProperties(parent) {
  Options = static_cast<TMaxUserOptions*>(AddProperty(TMaxUserOptions::ClassRef()));
}

TMaxGroupProperties::TMaxGroupProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  Options = static_cast<TMaxGroupOptions*>(AddProperty(TMaxGroupOptions::ClassRef()));
}

TMaxRoleProperties::TMaxRoleProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  Password = static_cast<TMaxRolePassword*>(AddProperty(TMaxRolePassword::ClassRef()));
}

// Both quotes the password and validates it: setters call it just for the exception. A double
// quote is refused, not doubled as in an identifier, and an empty password throws, so callers that
// allow an empty one test for it first.
QString MaxPasswordIdentifier(const QString& password) {
  if (password.isEmpty()) throw EMaxPasswordError(QStringLiteral("A MaxDB password cannot be empty."));
  if (password.contains(u'"'))
    throw EMaxPasswordError(QStringLiteral("A MaxDB password cannot contain a double quote (\")."));
  return u'"' + password + u'"';
}

// ---------------------------------------------------------------------------------------------------
// TMaxCustomUser

TMaxCustomUserProperties* TMaxCustomUser::GetUserProperties() {
  // The cast is unchecked, so the property class of every user class has to derive from
  // TMaxCustomUserProperties.
  return static_cast<TMaxCustomUserProperties*>(GetProperties());
}

// An unchanged value records nothing. The check comes before PropertyChanged, so a refused
// password leaves neither a change detail nor a new value; an empty value is accepted and removes
// the pending password.
void TMaxCustomUser::SetPassword(const QString& value) {
  TMaxPassword* password = GetUserProperties()->Password;
  QString current;
  password->GetPlainText(current);
  if (value == current) return;
  if (!value.isEmpty()) MaxPasswordIdentifier(value);
  PropertyChanged(mdMaxPassword);
  password->SetPassword(value);
}

QString TMaxCustomUser::GetPassword() {
  QString text;
  GetUserProperties()->Password->GetPlainText(text);
  return text;
}

void TMaxCustomUser::SetOldPassword(const QString& value) {
  GetUserProperties()->Password->SetSecondText(value);
}

QString TMaxCustomUser::GetOldPassword() {
  return GetUserProperties()->Password->GetSecondText();
}

// Scripts for display carry the mask, and only a save gets the real text. While saving, an empty
// password throws here, so a new user without a password cannot be written.
QString TMaxCustomUser::PasswordForScript(const QString& password) {
  return IsSaving() ? MaxPasswordIdentifier(password) : TMetaPassword::Mask;
}

// Without a pending password the framework's normal apply is enough. Otherwise the script goes
// through ApplyWithPasswords, with the old password also treated as a secret because ALTER
// PASSWORD ... TO contains it.
void TMaxCustomUser::ApplyChanges() {
  const QString password = GetPassword();
  if (password.isEmpty()) {
    TMetaUser::ApplyChanges();
    return;
  }
  ApplyWithPasswords(this, {password, GetOldPassword()});
  TMaxPassword* property = GetUserProperties()->Password;
  // Reached only after a successful run; an exception keeps both texts for another try. The
  // property is cleared directly because TMaxCustomUser::SetPassword would record a new password
  // change.
  property->SetPassword(QString());
  property->SetSecondText(QString());
}

void TMaxCustomUser::GetGranteePrivileges(TPrivilegeSet& privileges) {
  privileges = PrincipalPrivileges();
}

// ---------------------------------------------------------------------------------------------------
// TMaxUser

TMaxUser::TMaxUser(TVGObject* parent) : TMaxCustomUser(parent) {
  TMaxUser::CreateChildLists();
}

TMaxUser::~TMaxUser() = default;

void TMaxUser::CreateChildLists() {
  TMaxCustomUser::CreateChildLists();
  SetupChildList(true, FRoleMembers, -1, false, TMaxRoleMembers::ClassRef(), TMaxRoleMember::ClassRef());
}

namespace {

// The options text of a principal's statements: CR LF and the clause lines indented by two blanks.
QString PrincipalOptionsText(TMaxPrincipalOptions* options) {
  QString clause;
  options->GetSQLClause(clause);
  return OptionsText(clause);
}

// Stores the values; when they differ, the options change is recorded on the owner first (so that
// the first change keeps the options as loaded).
void SetPrincipalSettings(TMetaObject* owner, TMaxPrincipalOptions* options, const TMaxPrincipalSettings& value) {
  // Normalizing before the comparison keeps a mere correction from counting as an edit: a timeout
  // of 10 against a stored 30 becomes 30 and records nothing.
  TMaxPrincipalSettings settings = value;
  MaxNormalizeOptions(settings);
  if (settings == options->GetSettings()) return;
  owner->PropertyChanged(mdMaxPrincipalOptions);
  options->SetSettings(settings);
}

}  // namespace

TMaxUserOptions* TMaxUser::GetUserOptions() {
  return static_cast<TMaxUserProperties*>(GetProperties())->Options;
}

void TMaxUser::SetOptions(const TMaxPrincipalSettings& value) {
  SetPrincipalSettings(this, GetUserOptions(), value);
}

// The options text brings its own line break, hence no blank before the third placeholder. Role
// grants follow the CREATE because they name the new user.
void TMaxUser::GetDefinition(QString& text) {
  text = Terminated(this, QStringLiteral("CREATE USER %1 PASSWORD %2%3")
                              .arg(Quoted(this, GetName()), PasswordForScript(GetPassword()),
                                   PrincipalOptionsText(GetUserOptions())));
  if (FRoleMembers) AddParagraph(text, FRoleMembers->GrantLines());
}

// A user changing the password of the login in use must give the old one: ALTER PASSWORD old TO
// new. For any other user the statement names the user instead. The login is compared exactly, and
// without a host the second form is used. While saving, the first form throws if no old password
// was set.
QString TMaxUser::PasswordStatement() {
  THost* host = GetHost();
  const bool own = host && host->GetLogin() == GetName();
  const QString statement =
      own ? QStringLiteral("ALTER PASSWORD %1 TO %2")
                .arg(PasswordForScript(GetOldPassword()), PasswordForScript(GetPassword()))
          : QStringLiteral("ALTER PASSWORD %1 %2").arg(Quoted(this, GetName()), PasswordForScript(GetPassword()));
  return Terminated(this, statement);
}

// The inherited script comes first, then the password, then the options, each as a paragraph of
// its own. A recorded password change whose text is empty by now writes nothing.
void TMaxUser::GetAlterScript(QString& text) {
  TMaxCustomUser::GetAlterScript(text);
  if (HasChangeDetail(mdMaxPassword) && !GetPassword().isEmpty()) {
    QString statement;
    GetUserProperties()->Password->GetSQLClause(statement);
    AddParagraph(text, statement);
  }
  // The statement repeats all current clauses, not only the edited ones, since AllClauses does not
  // look at what changed.
  if (HasChangeDetail(mdMaxPrincipalOptions)) {
    QString keyword;
    GetTypeKeyword(kpGeneral, keyword);
    const QString options = PrincipalOptionsText(GetUserOptions());
    if (!options.isEmpty())
      AddParagraph(
          text,
          Terminated(this, QStringLiteral("ALTER %1 %2%3").arg(keyword, Quoted(this, GetName()), options)));
  }
}

bool TMaxUser::IsSystem() {
  return IsMaxSystemName(GetName());
}

// PUBLIC is not a real account; TMaxUsers::ExecuteRefresh adds it to the list.
bool TMaxUser::IsPredefined() {
  return GetName() == u"PUBLIC";
}

// Privileges on a name space cannot be passed on; any other object, and also null, allows the
// grant option.
bool TMaxUser::SupportsGrantOption(TMetaObject* object) {
  return !(object && object->InheritsFrom(TMaxNameSpace::StaticClass()));
}

bool TMaxUser::CanBeGrantedTo(TMetaObject* object) {
  if (!TMaxCustomUser::CanBeGrantedTo(object)) return false;
  // The catalog pads the owner's name to its CHAR length.
  const QString owner = object ? MaxCatalogName(object->GetOwner()) : QString();
  // With no known owner there is nobody to exclude.
  if (owner.isEmpty()) return true;
  // The owner holds every privilege on its objects: it is never granted one.
  TMaxDatabase* database = MaxDatabaseOf(this);
  TMetaObjectList* users = database ? database->GetUsers() : nullptr;
  // The user list's own comparison decides where there is one, so names count as equal here under
  // the same rule as in the list; the exact comparison is only the fallback.
  return users ? users->CompareNames(GetName(), owner) != 0 : GetName() != owner;
}

// GRANT names a user without a keyword before the name, so that purpose yields empty text.
void TMaxUser::GetTypeKeyword(int purpose, QString& text) {
  text = purpose == kpGrant ? QString() : QStringLiteral("USER");
}

// ---------------------------------------------------------------------------------------------------
// TMaxGroupUser

void TMaxGroupUser::GetDefinition(QString& text) {
  // The group is the parent object. A member gets no options clause, only the name of its group.
  TMetaObject* group = GetParentObject();
  text = Terminated(this, QStringLiteral("CREATE USER %1\r\n  PASSWORD %2\r\n  USERGROUP %3")
                              .arg(Quoted(this, GetName()), PasswordForScript(GetPassword()),
                                   Quoted(this, group ? group->GetName() : QString())));
}

// ---------------------------------------------------------------------------------------------------
// TMaxUsers

void TMaxUsers::ExecuteRefresh(TQueryInfoList* list, int flags) {
  // Adds PUBLIC after the refresh when the catalog rows did not bring it, so that privileges and
  // roles can be granted to it. The lookup keeps it from being added twice.
  TMetaUsers::ExecuteRefresh(list, flags);
  if (FindObject(QStringLiteral("PUBLIC"))) return;
  auto* user = dynamic_cast<TMetaObject*>(AddNew());
  if (!user) return;
  user->SetObjectName(QStringLiteral("PUBLIC"));
  // Marked as existing and without changes; otherwise a save would try to create PUBLIC as a user.
  user->SetNew(false);
  user->ClearChanges();
}

// ---------------------------------------------------------------------------------------------------
// TMaxGroup

void TMaxGroup::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TMaxGroupUser::ClassRef());
}

TMaxGroup::TMaxGroup(TVGObject* parent) : TMetaGroup(parent) {
  TMaxGroup::CreateChildLists();
}

TMaxGroup::~TMaxGroup() = default;

// Members are users owned by the group, whereas the second list holds the group's role
// memberships.
void TMaxGroup::CreateChildLists() {
  TMetaGroup::CreateChildLists();
  SetupChildList(true, FMemberUsers, -1, false, TMetaUsers::ClassRef(), TMaxGroupUser::ClassRef());
  SetupChildList(true, FRoleMembers, -1, false, TMaxRoleMembers::ClassRef(), TMaxRoleMember::ClassRef());
}

TMaxGroupOptions* TMaxGroup::GetGroupOptions() {
  return static_cast<TMaxGroupProperties*>(GetProperties())->Options;
}

void TMaxGroup::SetOptions(const TMaxPrincipalSettings& value) {
  SetPrincipalSettings(this, GetGroupOptions(), value);
}

void TMaxGroup::GetDefinition(QString& text) {
  text = Terminated(this, QStringLiteral("CREATE USERGROUP %1%2")
                              .arg(Quoted(this, GetName()), PrincipalOptionsText(GetGroupOptions())));
  // Members come after the group's own statement because their CREATE USER refers to it in
  // USERGROUP.
  if (FMemberUsers) {
    QString members;
    for (int i = 0; i < FMemberUsers->GetCount(); ++i) {
      QString member;
      if (auto* user = dynamic_cast<TMetaObject*>(FMemberUsers->GetItem(i))) user->GetDefinition(member);
      members += member;
    }
    AddParagraph(text, members);
  }
  if (FRoleMembers) AddParagraph(text, FRoleMembers->GrantLines());
}

// Only the options add to the inherited script; a group has no password of its own.
void TMaxGroup::GetAlterScript(QString& text) {
  TMetaGroup::GetAlterScript(text);
  if (!HasChangeDetail(mdMaxPrincipalOptions)) return;
  const QString options = PrincipalOptionsText(GetGroupOptions());
  if (!options.isEmpty())
    AddParagraph(
        text, Terminated(this, QStringLiteral("ALTER USERGROUP %1%2").arg(Quoted(this, GetName()), options)));
}

void TMaxGroup::GetTypeKeyword(int purpose, QString& text) {
  text = purpose == kpGrant ? QString() : QStringLiteral("USERGROUP");
}

bool TMaxGroup::SupportsGrantOption(TMetaObject* object) {
  return !(object && object->InheritsFrom(TMaxNameSpace::StaticClass()));
}

void TMaxGroup::GetGranteePrivileges(TPrivilegeSet& privileges) {
  privileges = PrincipalPrivileges();
}

// ---------------------------------------------------------------------------------------------------
// TMaxRole

TVGObjectClass TMaxRole::TClassMethods::GetOwnerClass() const {
  return TMaxRoles::ClassRef();
}

TMaxRole::TMaxRole(TVGObject* parent) : TMetaGroup(parent) {
  TMaxRole::CreateChildLists();
}

TMaxRole::~TMaxRole() = default;

TMaxRolePassword* TMaxRole::GetRolePassword() {
  return static_cast<TMaxRoleProperties*>(GetProperties())->Password;
}

QString TMaxRole::GetPassword() {
  QString text;
  GetRolePassword()->GetPlainText(text);
  return text;
}

// Silently ignored for an existing role, whose password is fixed at creation. For a new one, the
// check precedes the recorded change, as for users.
void TMaxRole::SetPassword(const QString& value) {
  if (!IsNew() || value == GetPassword()) return;
  if (!value.isEmpty()) MaxPasswordIdentifier(value);
  PropertyChanged(mdMaxPassword);
  GetRolePassword()->SetPassword(value);
}

// The first list holds this role's memberships in other roles; the other three hold the users,
// groups and roles this role is granted to. Only the first contributes grants to GetDefinition.
void TMaxRole::CreateChildLists() {
  TMetaGroup::CreateChildLists();
  SetupChildList(true, FRoleMembers, -1, false, TMaxRoleMembers::ClassRef(), TMaxRoleMember::ClassRef());
  SetupChildList(true, FGrantedUsers, -1, false, TMaxGrantedUsers::ClassRef(), TMaxGrantedObject::ClassRef());
  SetupChildList(true, FGrantedGroups, -1, false, TMaxGrantedGroups::ClassRef(),
                 TMaxGrantedObject::ClassRef());
  SetupChildList(true, FGrantedRoles, -1, false, TMaxGrantedRoles::ClassRef(), TMaxGrantedObject::ClassRef());
}

void TMaxRole::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaGroup::LoadFromQuery(query, flags);
  // The catalog tells only whether a password exists, not its text, so an existing role's
  // definition has to rely on this flag.
  if (flags & rfRows) FHasPassword = Column(query, "HasPassword") == u"YES";
}

void TMaxRole::GetDefinition(QString& text) {
  const QString given = GetPassword();
  // A new role takes the clause from the text typed in, an existing one from the loaded flag.
  const bool password = IsNew() ? !given.isEmpty() : FHasPassword;
  QString statement = QStringLiteral("CREATE ROLE ") + Quoted(this, GetName());
  if (password) {
    // The real password is written only while a new role is being saved. An existing role with a
    // password shows the mask in its place.
    const QString shown = IsSaving() && IsNew() ? MaxPasswordIdentifier(given) : TMetaPassword::Mask;
    statement += QStringLiteral(" IDENTIFIED BY ") + shown;
  }
  text = Terminated(this, statement);
  if (FRoleMembers) AddParagraph(text, FRoleMembers->GrantLines());
}

void TMaxRole::ApplyChanges() {
  const QString password = GetPassword();
  // Only the creation of a role with a password needs the password path.
  if (password.isEmpty() || !IsNew()) {
    TMetaGroup::ApplyChanges();
    return;
  }
  ApplyWithPasswords(this, {password});
  // The flag is set before the text is cleared, so the definition of the now existing role still
  // shows IDENTIFIED BY.
  FHasPassword = true;
  GetRolePassword()->SetPassword(QString());
}

void TMaxRole::GetTypeKeyword(int purpose, QString& text) {
  text = purpose == kpGrant ? QString() : QStringLiteral("ROLE");
}

void TMaxRole::GetGranteePrivileges(TPrivilegeSet& privileges) {
  privileges = PrincipalPrivileges();
}

// ---------------------------------------------------------------------------------------------------
// Memberships

void TMaxCustomRoleMember::GetMembershipScript(QString& text) {
  // The text stays empty when role or grantee is missing, or when there is nothing to state. A
  // current membership gives GRANT whether or not it is new, which is what full definitions need.
  // A membership that was taken away gives REVOKE, but only while an existing owner is being
  // saved.
  text.clear();
  TMetaObject* role = GetRole();
  TMetaObject* grantee = GetGrantee();
  if (!role || !grantee) return;
  TMetaObject* owner = GetParentObject();
  // PUBLIC is the keyword for every user, never a quoted name.
  const QString to = grantee->GetName() == u"PUBLIC" ? grantee->GetName() : Quoted(this, grantee->GetName());
  const QString name = Quoted(this, role->GetName());
  if (IsMember())
    text = Terminated(this, QStringLiteral("GRANT %1 TO %2").arg(name, to));
  else if (WasMember() && owner && owner->IsSavingExisting())
    text = Terminated(this, QStringLiteral("REVOKE %1 FROM %2").arg(name, to));
}

// Handles the membership detail alone; for other details the text is left empty.
void TMaxCustomRoleMember::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (item && item->Detail == mdMaxMembership) GetMembershipScript(text);
}

// A query without the GRANTOR column keeps the current value.
void TMaxMemberGrantor::LoadFromQuery(TEngQuery* query, int) {
  if (query->FieldExists(QStringLiteral("GRANTOR")))
    SetValue(MaxCatalogName(query->GetString(QStringLiteral("GRANTOR"))));
}

void TMaxMemberGrantTime::LoadFromQuery(TEngQuery* query, int) {
  SetValue(MaxRowDateTime(query, QStringLiteral("CREATEDATE"), QStringLiteral("CREATETIME")));
}

TMaxMemberOptions::TMaxMemberOptions(TVGObject* parent) : TComplexObjectProperty(parent) {
  Grantor = static_cast<TMaxMemberGrantor*>(AddProperty(TMaxMemberGrantor::ClassRef()));
  GrantTime = static_cast<TMaxMemberGrantTime*>(AddProperty(TMaxMemberGrantTime::ClassRef()));
}

TMaxCustomRoleMember::TMaxCustomRoleMember(TVGObject* parent)
    : TCustomMember(parent), FMemberOptions(new TMaxMemberOptions(this)) {}

TMaxCustomRoleMember::~TMaxCustomRoleMember() = default;

void TMaxCustomRoleMember::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomMember::LoadFromQuery(query, flags);
  FMemberOptions->Load(query, flags);
}

// Grantor and grant time describe a grant that no longer applies, so they are reset together with
// the membership.
void TMaxCustomRoleMember::ResetMembership() {
  TCustomMember::ResetMembership();
  FMemberOptions->ResetValues();
}

TMaxCustomRoleMembers::TMaxCustomRoleMembers(TVGObject* parent) : TCustomMemberList(parent) {
  SetOptionBit4(true);
}

// An owner cannot be a member of itself. The name is compared besides the pointer, which also
// hides a different object that carries the owner's name.
bool TMaxCustomRoleMembers::IsMemberVisible(TMetaObject* object) {
  auto* owner = dynamic_cast<TMetaObject*>(GetDirectParent());
  if (!object || object == owner) return false;
  if (owner && object->GetName() == owner->GetName()) return false;
  return TCustomMemberList::IsMemberVisible(object);
}

// Candidates that are not members are in the list too and are skipped; without members the result
// is empty and AddParagraph drops it.
QString TMaxCustomRoleMembers::GrantLines() {
  QStringList lines;
  for (int i = 0; i < GetCount(); ++i) {
    auto* member = dynamic_cast<TMaxCustomRoleMember*>(GetItem(i));
    if (!member || !member->IsMember()) continue;
    QString line;
    member->GetMembershipScript(line);
    if (!line.isEmpty()) lines << line;
  }
  return lines.join(QStringLiteral("\r\n"));
}

// The candidates are all roles of the owner's database; without a MaxDB database there is no
// source list.
TMetaObjectList* TMaxRoleMembers::GetSourceList() {
  auto* owner = dynamic_cast<TMetaObject*>(GetDirectParent());
  auto* database = owner ? dynamic_cast<TMaxDatabase*>(owner->GetDatabase()) : nullptr;
  return database ? database->GetRoles() : nullptr;
}

TMetaObjectList* TMaxGrantedObjects::GetSourceList() {
  auto* owner = dynamic_cast<TMetaObject*>(GetDirectParent());
  auto* database = owner ? dynamic_cast<TMaxDatabase*>(owner->GetDatabase()) : nullptr;
  if (!database) return nullptr;
  // One method serves the three list classes and picks the source by class. Roles are the
  // fallback, so a further list class needs its own test above that line.
  if (InheritsFrom(TMaxGrantedUsers::StaticClass())) return database->GetUsers();
  if (InheritsFrom(TMaxGrantedGroups::StaticClass())) return database->GetGroups();
  return database->GetRoles();
}
