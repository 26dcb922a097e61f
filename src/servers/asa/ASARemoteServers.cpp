/*
 * Models three linked kinds of SQL Anywhere object: remote servers, the external logins that
 * belong to them, and proxy tables. A catalog row fills an object through LoadFromQuery, the
 * setters compare and record edits, and the script methods turn the current state into CREATE,
 * ALTER or DROP text. Servers and logins can hold passwords, so their text carries the real value
 * only while IsSaving() is true and the mask otherwise. Their ApplyChanges leaves the work to the
 * base class when there is no password, and otherwise splits the script and sends each statement
 * that contains one by a masked path. A login finds its server by walking up its parents.
 */
#include "ASARemoteServers.h"

#include "ASACommon.h"
#include "ASAGrammar.h"
#include "DBACoreHost.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaGrantLoading.h"
#include "MetaSQLText.h"
#include "ModifyList.h"

#include <QRegularExpression>

namespace {

QString Terminated(TMetaObject* object, const QString& text) {
  // The ending is compared without regard to case, so text that already ends with the terminator
  // does not get a second one.
  const QString terminator = StatementTerminatorOf(object);
  return text.endsWith(terminator, Qt::CaseInsensitive) ? text : text + terminator;
}

QString Quoted(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object ? object->GetDatabase() : nullptr;
  // Without a database to ask, the name is put in double quotes with inner ones doubled: a"b
  // becomes "a""b".
  return database ? database->QuoteIdentifier(name) : u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A SQL Anywhere string literal: quotes doubled, and backslashes too (a backslash starts an escape).
QString StringLiteral(const QString& text) {
  return u'\'' + EscapeBackslashes(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The password attributes of a connection text ("PWD=x", "Password=x"); the value is the second
// group.
const QRegularExpression& ConnectionPasswordPattern() {
  // The braced form is tried first, so a semicolon inside braces stays in the value:
  // PWD={a;b};HOST=h gives {a;b}, while PWD=a;HOST=h gives a. Group 1 keeps the keyword, the
  // equals sign and the blanks around it, so a replacement can put them back unchanged. The
  // expression is built once, on the first call.
  static const QRegularExpression pattern(
      QStringLiteral(R"((\b(?:pwd|password|passwd|encryptedpassword|enp)\s*=\s*)(\{[^}]*\}|[^;]*))"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

// The connection text with its password values replaced by the mask.
QString MaskConnectionPasswords(const QString& text) {
  QString masked = text;
  // Only group 2 is lost: in UID=u;PWD=x;HOST=h just the x turns into the mask. An empty value
  // matches too, so PWD= also shows a mask.
  masked.replace(ConnectionPasswordPattern(), QStringLiteral("\\1") + TMetaPassword::Mask);
  return masked;
}

// Each password value of the connection text as it stands in a statement's literal and as typed.
QStringList ConnectionSecrets(const QString& text) {
  QStringList secrets;
  for (auto it = ConnectionPasswordPattern().globalMatch(text); it.hasNext();) {
    const QString value = it.next().captured(2);
    // An empty secret must not get into the list: every string contains the empty string, so
    // ApplyWithSecrets would treat each statement as carrying one.
    if (value.trimmed().isEmpty()) continue;
    // Both forms are needed because a statement holds the escaped one: a value a'b stands in the
    // literal as a''b, and a search for a'b alone would miss it.
    secrets << EscapeBackslashes(value).replace(u'\'', QStringLiteral("''")) << value;
  }
  return secrets;
}

// Runs the object's apply script statement by statement; one that carries a secret goes through the
// password path, so the SQL monitor and an error show it masked.
void ApplyWithSecrets(TMetaObject* object, const QStringList& secrets) {
  QString script;
  object->GetApplyScript(script);
  const QString terminator = StatementTerminatorOf(object).trimmed();
  // Statements are told apart by the blank line between them, so the script must separate them
  // with exactly two CR LF pairs.
  for (QString statement : script.split(QStringLiteral("\r\n\r\n"), Qt::SkipEmptyParts)) {
    statement = statement.trimmed();
    // The terminator is removed before sending. It was trimmed above because the statement is
    // trimmed too and could not end with a line break; the second trim drops the break left in
    // front of it.
    if (statement.endsWith(terminator, Qt::CaseInsensitive)) statement.chop(terminator.size());
    statement = statement.trimmed();
    if (statement.isEmpty()) continue;
    bool carries = false;
    // The search is case-sensitive and one hit is enough. In a script that drops and creates
    // again, the DROP usually holds no secret and takes the ordinary path.
    for (const QString& secret : secrets) carries = carries || statement.contains(secret);
    if (carries)
      SendPasswordChange(object, statement, secrets);
    else if (THost* host = object->GetHost())
      host->ExecuteSQL(statement, false);
  }
}

// The position here, counted from 1, is the state index: SAJDBC is 1 and ODBC is 8. The
// constructor selects 8 as the default, so inserting or reordering names changes the default
// unless that number follows.
const char* const kServerClasses[] = {"SAJDBC", "ASEJDBC", "SAODBC", "ASEODBC",
                                      "DB2ODBC", "MSSODBC", "ORAODBC", "ODBC"};

// CREATE and DROP SERVER statements name the remote-server class.
[[maybe_unused]] const bool kStatementClassRegistered = [] {
  // Runs during static initialization, for its side effect; the constant itself is not read.
  RegisterASAStatementObjectClass(satASAServer, TASARemoteServer::ClassRef());
  return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TASARemoteServer

void TASARemoteServerType::FillStates() {
  int index = 1;
  for (const char* name : kServerClasses) {
    AddState(index, QLatin1String(name), QLatin1String(name));
    ++index;
  }
}

TVGObjectClass TASARemoteServer::TClassMethods::GetOwnerClass() const {
  return TASARemoteServers::ClassRef();
}

void TASARemoteServer::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaObject::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TASARemoteLogin::ClassRef());
}

TASARemoteServer::TASARemoteServer(TVGObject* parent)
    : TMetaObject(parent),
      FServerType(MakeOwned<TASARemoteServerType>(this)) {
  FServerType->SetStateByIndex(8);
  // Virtual calls made while the base constructor runs do not reach this class, so the login list
  // has to be set up here.
  TASARemoteServer::CreateChildLists();
}

TASARemoteServer::~TASARemoteServer() {
  SetupChildList(false, FLogins, -1, false, {}, {});
}

void TASARemoteServer::CreateChildLists() {
  TMetaObject::CreateChildLists();
  SetupChildList(true, FLogins, -1, false, TASARemoteLogins::ClassRef(), TASARemoteLogin::ClassRef());
}

QString TASARemoteServer::GetServerClassText() const {
  // ODBC also serves as the fallback when no state is selected, so the CLASS clause is never empty
  // for lack of one.
  const TSimpleObjectState* state = FServerType->GetState();
  return state ? state->SQLText : QStringLiteral("ODBC");
}

void TASARemoteServer::SetConnectionInfo(const QString& value) {
  if (value == FConnectionInfo) return;
  // The detail recorded here is what GetAlterScript later looks for to write the USING clause; an
  // equal value returns earlier and records nothing.
  PropertyChanged(mdASAConnectionInfo);
  FConnectionInfo = value;
}

void TASARemoteServer::SetReadOnly(bool value) {
  if (value == FReadOnly) return;
  PropertyChanged(mdASAReadOnly);
  FReadOnly = value;
}

void TASARemoteServer::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // Without bit 1 the detail columns are not read and the fields keep their earlier values.
  if ((flags & 1) == 0) return;
  FConnectionInfo = query->GetString(QStringLiteral("srvinfo"));
  const QString serverClass = query->GetString(QStringLiteral("srvclass")).trimmed();
  // Matching ignores case and outer blanks, so "saodbc " selects state 3. A class that is not in
  // the list leaves the current state as it was.
  for (const TSimpleObjectState& state : FServerType->GetStates())
    if (state.SQLText.compare(serverClass, Qt::CaseInsensitive) == 0) FServerType->SetStateByIndex(state.Index);
  FReadOnly = query->GetString(QStringLiteral("srvreadonly")).trimmed().compare(QLatin1String("Y"),
                                                                                  Qt::CaseInsensitive) == 0;
}

QString TASARemoteServer::ConnectionLiteral() {
  return StringLiteral(IsSaving() ? FConnectionInfo : MaskConnectionPasswords(FConnectionInfo));
}

void TASARemoteServer::GetDefinition(QString& text) {
  // The three values go in with one arg() call, which substitutes in a single pass. With chained
  // calls, a %1 or %2 inside the connection text would itself be replaced.
  text = QStringLiteral("CREATE SERVER %1\r\n  CLASS %2\r\n  USING %3")
             .arg(Quoted(this, GetName()), StringLiteral(GetServerClassText()), ConnectionLiteral());
  if (FReadOnly) text += QStringLiteral("\r\n  READ ONLY");
  text = Terminated(this, text);
}

void TASARemoteServer::GetAlterScript(QString& text) {
  if (NeedsRecreate()) {
    GetRecreateScript(text);
    return;
  }
  text = QStringLiteral("ALTER SERVER ") + Quoted(this, GetName());
  // Only clauses whose detail was changed are written, so altering the class alone does not send
  // the connection text and its password again.
  if (HasChangeDetail(mdASAServerClass))
    text += QStringLiteral("\r\n  CLASS ") + StringLiteral(GetServerClassText());
  if (HasChangeDetail(mdASAConnectionInfo)) text += QStringLiteral("\r\n  USING ") + ConnectionLiteral();
  text = Terminated(this, text);
}

void TASARemoteServer::GetDropScript(QString& text, bool) {
  // Uses the name the object was loaded with, since a renamed object still has its old name in the
  // database.
  text = Terminated(this, QStringLiteral("DROP SERVER ") + Quoted(this, GetLoadedName()));
}

void TASARemoteServer::ApplyChanges() {
  // DSN=x yields no secrets and takes the base path; DSN=x;PWD=y yields two entries and goes
  // through ApplyWithSecrets.
  const QStringList secrets = ConnectionSecrets(FConnectionInfo);
  if (secrets.isEmpty()) {
    TMetaObject::ApplyChanges();
    return;
  }
  ApplyWithSecrets(this, secrets);
}

void TASARemoteServer::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TASARemoteServer*>(source);
  // A source of another class, or the object itself, gets no further than the base part. The
  // fields are then written directly, without recording property changes.
  if (!other || other == this) return;
  FServerType->SetStateByIndex(other->GetServerClass());
  FConnectionInfo = other->FConnectionInfo;
  FReadOnly = other->FReadOnly;
}

// ---------------------------------------------------------------------------------------------------
// TASARemoteLogin

TASARemoteLoginProperties::TASARemoteLoginProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  RemoteLogin = AddStringProperty();
  // The cast is unchecked and holds only as long as the class reference passed is that of
  // TMetaPassword.
  Password = static_cast<TMetaPassword*>(AddProperty(TMetaPassword::ClassRef()));
}

TVGObjectClass TASARemoteLogin::TClassMethods::GetOwnerClass() const {
  return TASARemoteLogins::ClassRef();
}

TASARemoteLoginProperties* TASARemoteLogin::Properties() {
  return static_cast<TASARemoteLoginProperties*>(GetProperties());
}

QString TASARemoteLogin::GetRemoteLoginName() {
  return Properties()->RemoteLogin->GetValue();
}

void TASARemoteLogin::SetRemoteLoginName(const QString& value) {
  if (value == GetRemoteLoginName()) return;
  Changed();
  Properties()->RemoteLogin->SetValue(value);
}

QString TASARemoteLogin::PlainPassword() {
  QString plain;
  Properties()->Password->GetPlainText(plain);
  // A value equal to the mask counts as no password, so the placeholder is not sent to the server
  // as if it were one.
  return plain == TMetaPassword::Mask ? QString() : plain;
}

void TASARemoteLogin::SetPassword(const QString& value) {
  // Compared with the plain text, so clearing a password that is empty or only the mask records no
  // change.
  if (value == PlainPassword()) return;
  Changed();
  Properties()->Password->SetPassword(value);
}

TASARemoteServer* TASARemoteLogin::GetRemoteServer() const {
  // The login list's owner.
  for (TVGObject* parent = const_cast<TASARemoteLogin*>(this)->GetDirectParent(); parent;
       parent = parent->GetDirectParent())
    if (auto* server = dynamic_cast<TASARemoteServer*>(parent)) return server;
  // Null for a login that is not below a server; callers have to check.
  return nullptr;
}

void TASARemoteLogin::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // Read whatever the flags are, so every query that loads logins must supply this column. No
  // password is read.
  Properties()->RemoteLogin->SetValue(query->GetString(QStringLiteral("remote_login_name")));
  // Saving the originals after the value is set makes the loaded login name the baseline for later
  // changes.
  Properties()->SaveOriginalValues();
  Properties()->ClearModified(false);
}

void TASARemoteLogin::GetDefinition(QString& text) {
  TASARemoteServer* server = GetRemoteServer();
  text = QStringLiteral("CREATE EXTERNLOGIN %1\r\n  TO %2\r\n  REMOTE LOGIN %3")
             .arg(Quoted(this, GetName()), Quoted(this, server ? server->GetName() : QString()),
                  Quoted(this, GetRemoteLoginName()));
  const QString password = PlainPassword();
  // With no password the clause is left out. Outside saving the mask stands there without quotes,
  // so that text is for display and not for running.
  if (!password.isEmpty())
    text += QStringLiteral("\r\n  IDENTIFIED BY ") + (IsSaving() ? StringLiteral(password) : TMetaPassword::Mask);
  text = Terminated(this, text);
}

void TASARemoteLogin::GetDropScript(QString& text, bool) {
  TASARemoteServer* server = GetRemoteServer();
  text = Terminated(this, QStringLiteral("DROP EXTERNLOGIN %1 TO %2")
                              .arg(Quoted(this, GetLoadedName()),
                                   Quoted(this, server ? server->GetName() : QString())));
}

void TASARemoteLogin::ApplyChanges() {
  const QString password = PlainPassword();
  if (password.isEmpty()) {
    TMetaObject::ApplyChanges();
    return;
  }
  ApplyWithSecrets(this, {StringLiteral(password), password});
  // Reached only if the script was sent without an exception, so a failed apply keeps the password
  // for another try. It is cleared on the property itself, which avoids marking the login as
  // changed.
  Properties()->Password->SetPassword(QString());
}

// ---------------------------------------------------------------------------------------------------
// TASARemoteTable

TVGObjectClass TASARemoteTable::TClassMethods::GetOwnerClass() const {
  return TASARemoteTables::ClassRef();
}

void TASARemoteTable::SetLocation(const QString& value) {
  if (value == FLocation) return;
  Changed();
  FLocation = value;
}

void TASARemoteTable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if ((flags & 1) != 0) FLocation = query->GetString(QStringLiteral("remote_location"));
}

void TASARemoteTable::GetDefinition(QString& text) {
  text = QStringLiteral("CREATE EXISTING TABLE %1\r\n  AT %2").arg(GetDisplayName(1), StringLiteral(FLocation));
}

void TASARemoteTable::GetTypeKeyword(int purpose, QString& text) {
  // COMMENT ON and DROP take the plain TABLE keyword; EXISTING belongs to the CREATE statement.
  text = purpose == kpComment || purpose == kpDrop ? QStringLiteral("TABLE") : QStringLiteral("EXISTING TABLE");
}

bool TASARemoteTable::NeedsRecreate() {
  TModifyList* changes = GetModifyList();
  if (!changes) return false;
  for (int i = 0; i < changes->Count(); ++i) {
    TModifyItem* item = changes->GetModifyItem(i);
    // Any property change except the comment forces a drop and create; other kinds of change in
    // the list do not count.
    if (item->Kind == ckProperty && item->Detail != mdComment) return true;
  }
  return false;
}

void TASARemoteTable::Assign(TObject* source) {
  TMetaObject::Assign(source);
  if (auto* other = dynamic_cast<TASARemoteTable*>(source); other && other != this) FLocation = other->FLocation;
}

void TASARemoteTable::GetSelectAllSQL(QString& text) {
  text = QStringLiteral("SELECT * FROM ") + GetDisplayName(1);
}

void TASARemoteTable::GetDataCaption(QString& text) {
  LocalizeMetaText(QStringLiteral("langData"), QStringLiteral("Data"), text);
}

void TASARemoteTable::GetEmptySelectSQL(QString& text) {
  // The condition is never true, so the result has the table's columns but no rows.
  text = QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(GetDisplayName(1));
}

void TASARemoteTable::GetCountSQL(QString& text) {
  text = QStringLiteral("SELECT COUNT(*) FROM ") + GetDisplayName(1);
}

void TASARemoteTable::GetDeleteAllSQL(bool, QString& text) {
  // There is no WHERE clause, and because this is a proxy table the rows are deleted in the remote
  // table behind it.
  text = QStringLiteral("DELETE FROM ") + GetDisplayName(1);
}
