/*
 * Models SQL Anywhere users, group memberships, authorities and login mappings, and writes the
 * GRANT and REVOKE statements for them. A user's create script starts with GRANT CONNECT and
 * appends the comment, the memberships and the authorities as paragraphs, so the user exists
 * before anything is granted to it. The blank line between paragraphs is also where ApplyChanges
 * cuts the script into single statements when a password has to be sent. The setter, the scripts
 * and the save share one password object, which is emptied once the save loop is through. Login
 * mappings stand apart from this path.
 */
#include "ASAUsers.h"

#include "ASADatabase.h"
#include "ASAGrammar.h"
#include "ASAObjects.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaGrantLoading.h"
#include "MetaProcedures.h"
#include "ModifyList.h"
#include "StringProcs.h"

namespace {

// Text that already ends in the terminator is returned unchanged. Case is ignored because a
// terminator can be a word such as GO.
QString Terminated(TMetaObject* object, const QString& text) {
  const QString terminator = StatementTerminatorOf(object);
  return text.endsWith(terminator, Qt::CaseInsensitive) ? text : text + terminator;
}

// Accepts a null object. Without a database it quotes the name itself and doubles inner quotes, so
// a"b becomes "a""b".
QString Quoted(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object ? object->GetDatabase() : nullptr;
  return database ? database->QuoteIdentifier(name) : u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Paragraphs one blank line apart.
void AddParagraph(QString& text, const QString& paragraph) {
  // An empty part adds no separator, so a user without a comment leaves no gap in the script.
  if (paragraph.isEmpty()) return;
  if (!text.isEmpty()) text += QStringLiteral("\r\n\r\n");
  text += paragraph;
}

// A password as SQL Anywhere takes it in IDENTIFIED BY: a quoted identifier (no escapes inside
// one), its double quotes doubled.
QString PasswordIdentifier(const QString& password) {
  return u'"' + QString(password).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The index in both lists is the login mode, 0 for Kerberos and 1 for integrated login, so their
// order must stay the same.
const QStringList kLoginModeCaptions{QStringLiteral("Kerberos login"), QStringLiteral("Integrated login")};
const QStringList kLoginModeKeywords{QStringLiteral("KERBEROS LOGIN"), QStringLiteral("INTEGRATED LOGIN")};

// GRANT and REVOKE INTEGRATED LOGIN statements name the login-mapping class.
[[maybe_unused]] const bool kStatementClassRegistered = [] {
  // Runs during static initialization, before any mapping is created through normal program flow;
  // the bool exists just to give the call a place to run.
  RegisterASAStatementObjectClass(satASAIntegratedLogin, TASALoginMapping::ClassRef());
  return true;
}();

}  // namespace

namespace ASAAuthorities {
// The order is shared with both caption lists: the fill methods pair keyword and caption by index,
// so a new authority needs an entry at the same position in all three.
const QStringList& Keywords() {
  static const QStringList list{QStringLiteral("DBA"), QStringLiteral("RESOURCE"), QStringLiteral("VALIDATE"),
                                QStringLiteral("BACKUP"), QStringLiteral("GROUP")};
  return list;
}
const QStringList& UserCaptions() {
  static const QStringList list{QStringLiteral("Database Admin"), QStringLiteral("Create database objects"),
                                QStringLiteral("Perform validations"), QStringLiteral("Perform backups"),
                                QStringLiteral("Group authority")};
  return list;
}
const QStringList& OfferedCaptions() {
  static const QStringList list{QStringLiteral("Database admin"), QStringLiteral("Create database objects"),
                                QStringLiteral("Perform validations"), QStringLiteral("Perform backups"),
                                QStringLiteral("Group authority")};
  return list;
}
}  // namespace ASAAuthorities

// ---------------------------------------------------------------------------------------------------
// TASAUser

TASAUserProperties::TASAUserProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  // The static cast relies on AddProperty returning an object of the class it is given.
  FPassword = static_cast<TMetaPassword*>(AddProperty(TMetaPassword::ClassRef()));
}

TASAUser::TASAUser(TVGObject* parent) : TMetaUser(parent) {
  // During construction a virtual call cannot reach an override of a more derived class, and the
  // qualified name makes that visible.
  TASAUser::CreateChildLists();
}

TASAUser::~TASAUser() {
  // The counterpart of the call in CreateChildLists, with false and no classes; it runs while
  // FMemberOf is still a live member.
  SetupChildList(false, FMemberOf, -1, false, {}, {});
}

void TASAUser::CreateChildLists() {
  TMetaUser::CreateChildLists();
  SetupChildList(true, FMemberOf, -1, false, TASAMemberOfList::ClassRef(), TASAMemberOf::ClassRef());
}

TMetaPassword* TASAUser::GetPassword() {
  // Gives null when the properties are absent or of another class, so callers check the result
  // before using it.
  auto* properties = dynamic_cast<TASAUserProperties*>(GetProperties());
  return properties ? properties->GetPassword() : nullptr;
}

void TASAUser::SetPassword(const QString& value) {
  TMetaPassword* password = GetPassword();
  if (!password) return;
  QString plain;
  password->GetPlainText(plain);
  // Setting the password the object already holds does not mark the user as changed.
  if (plain == value) return;
  PropertyChanged(mdChanged);
  password->SetPassword(value);
}

QString TASAUser::PasswordForScript() {
  TMetaPassword* password = GetPassword();
  QString plain;
  if (password) password->GetPlainText(plain);
  // The mask is a placeholder, not a password. If it were written out as one, saving a script's
  // masked text would set six asterisks as the real password.
  if (plain.isEmpty() || plain == TMetaPassword::Mask) return QString();
  // For a"b, a save writes "a""b" with its outer quotes, while a script made for display gets the
  // mask.
  return IsSaving() ? PasswordIdentifier(plain) : TMetaPassword::Mask;
}

void TASAUser::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaUser::LoadFromQuery(query, flags);
  bool number = false;
  const int groups = query->GetString(QStringLiteral("is_group")).trimmed().toInt(&number);
  // Text that is not a number, an empty one included, leaves number false and the user is no
  // group. " 1 " counts as 1 because it is trimmed first.
  FIsGroup = number && groups == 1;
}

int TASAUser::GetImageIndex() {
  return FIsGroup ? 66 : TMetaUser::GetImageIndex();
}

void TASAUser::GetGranteePrivileges(TPrivilegeSet& privileges) {
  // Replaces whatever set the caller passed in.
  privileges = ASAPrivilegeSet({ASAPrivilege::Select, ASAPrivilege::Insert, ASAPrivilege::Update,
                                ASAPrivilege::Delete, ASAPrivilege::Alter, ASAPrivilege::References,
                                ASAPrivilege::Execute});
}

bool TASAUser::SupportsGrantOption(TMetaObject* object) {
  if (dynamic_cast<TMetaCustomProcedure*>(object)) return false;
  return TMetaUser::SupportsGrantOption(object);
}

void TASAUser::GetCreateScript(QString& text) {
  const QString password = PasswordForScript();
  QString connect = QStringLiteral("GRANT CONNECT TO ") + Quoted(this, GetName());
  if (!password.isEmpty()) connect += QStringLiteral(" IDENTIFIED BY ") + password;
  text = Terminated(this, connect);
  QString comment;
  if (SupportsComments()) GetCommentScript(comment);
  // Outer blank lines are trimmed so that AddParagraph's separator is the whole gap between the
  // statements.
  AddParagraph(text, TrimBlankLines(comment));
  for (int i = 0; FMemberOf && i < FMemberOf->GetCount(); ++i) {
    auto* member = dynamic_cast<TASAMemberOf*>(FMemberOf->GetItem(i));
    // The list also offers groups the user is not in, so entries without membership are passed
    // over, as are those with no group object behind them.
    if (!member || !member->IsMember() || !member->GetWrappedObject()) continue;
    QString grant;
    member->GetDefinition(grant);
    AddParagraph(text, grant);
  }
  if (auto* authorities = dynamic_cast<TASAAuthorities*>(GetPermissions()))
    AddParagraph(text, authorities->GrantStatements());
}

void TASAUser::GetDropScript(QString& text, bool) {
  // Uses the loaded name, because after an unsaved rename the server still knows the user by the
  // old one.
  text = Terminated(this, QStringLiteral("REVOKE CONNECT FROM ") + Quoted(this, GetLoadedName()));
}

void TASAUser::GetAlterScript(QString& text) {
  TMetaUser::GetAlterScript(text);
  TMetaPassword* password = GetPassword();
  // Without a changed password the framework's statements are the whole result.
  if (!password || !password->IsModified()) return;
  QString create;
  // GRANT CONNECT with IDENTIFIED BY on an existing user sets its password, so the create script
  // serves for the change as well.
  GetCreateScript(create);
  text = TrimBlankLines(text);
  AddParagraph(text, create);
}

void TASAUser::ApplyChanges() {
  TMetaPassword* password = GetPassword();
  QString plain;
  if (password) password->GetPlainText(plain);
  // With no password to send, the framework's own save does the work.
  if (plain.isEmpty() || plain == TMetaPassword::Mask) {
    TMetaUser::ApplyChanges();
    return;
  }
  // Each statement runs alone; the one that carries the password goes through the password path.
  QString script;
  GetApplyScript(script);
  const QString literal = PasswordIdentifier(plain);
  // Both the quoted and the plain form are handed on as secrets, since either could turn up in a
  // text that is to be masked.
  const QStringList secrets{literal, plain};
  // Trimmed because the terminator can carry a line break, as in "\r\nGO", while the statements
  // below are trimmed too.
  const QString terminator = StatementTerminatorOf(this).trimmed();
  for (QString statement : script.split(QStringLiteral("\r\n\r\n"), Qt::SkipEmptyParts)) {
    statement = statement.trimmed();
    // Statements are sent one at a time, so the terminator that separates them in a script is
    // taken off: a text ending in "\r\nGO" loses GO here and the line break in the next trim.
    if (statement.endsWith(terminator, Qt::CaseInsensitive)) statement.chop(terminator.size());
    statement = statement.trimmed();
    if (statement.isEmpty()) continue;
    // The quoted form is what PasswordForScript writes while saving, so finding it marks the
    // statement that must take the password path.
    if (statement.contains(literal))
      SendPasswordChange(this, statement, secrets);
    else if (THost* host = GetHost())
      host->ExecuteSQL(statement, false);
  }
  // Comes after the loop, when the statements have been sent; from then on PasswordForScript finds
  // no password to write.
  password->SetPassword(QString());
}

void TASAUser::Assign(TObject* source) {
  TMetaUser::Assign(source);
  if (auto* other = dynamic_cast<TASAUser*>(source); other && other != this) FIsGroup = other->FIsGroup;
}

// ---------------------------------------------------------------------------------------------------
// Memberships

TVGObjectClass TASAMemberOf::TClassMethods::GetOwnerClass() const {
  return TASAMemberOfList::ClassRef();
}

void TASAMemberOf::GetDefinition(QString& text) {
  TMetaObject* group = GetWrappedObject();
  TMetaObject* user = GetUser();
  text.clear();
  // An entry without its group or user gives empty text, which AddParagraph skips.
  if (!group || !user) return;
  text = Terminated(this, QStringLiteral("GRANT MEMBERSHIP IN GROUP %1 TO %2")
                              .arg(Quoted(this, group->GetName()), Quoted(this, user->GetName())));
}

void TASAMemberOf::GetAlterScript(QString& text) {
  // Cleared first, so an unchanged membership or a missing group or user returns empty text and
  // not the caller's old content.
  text.clear();
  if (!IsMembershipChanged()) return;
  if (IsMember()) {
    GetDefinition(text);
    return;
  }
  TMetaObject* group = GetWrappedObject();
  TMetaObject* user = GetUser();
  if (!group || !user) return;
  text = Terminated(this, QStringLiteral("REVOKE MEMBERSHIP IN GROUP %1 FROM %2")
                              .arg(Quoted(this, group->GetName()), Quoted(this, user->GetName())));
}

TMetaObjectList* TASAMemberOfList::GetSourceList() {
  // The list hangs directly under its user, and the path to the candidates goes from that user to
  // its database. Null means there are no candidates to offer.
  auto* owner = dynamic_cast<TMetaObject*>(GetDirectParent());
  TMetaDatabase* database = owner ? owner->GetDatabase() : nullptr;
  return database ? database->GetUsers() : nullptr;
}

bool TASAMemberOfList::IsMemberVisible(TMetaObject* object) {
  auto* user = dynamic_cast<TASAUser*>(object);
  if (!user || !user->IsGroup()) return false;
  // A group is itself a user in the source list, so it would otherwise be offered as a member of
  // itself.
  if (user == dynamic_cast<TMetaObject*>(GetDirectParent())) return false;
  return TCustomMemberList::IsMemberVisible(object);
}

// ---------------------------------------------------------------------------------------------------
// Authorities

TASAAuthorities::TASAAuthorities(TVGObject* parent) : TMetaPermissions(parent) {
  // Must come before the fill, so that the entries are created as TASAAuthority, whose templates
  // GrantStatements uses.
  SetItemClass(TASAAuthority::ClassRef());
  // The count check keeps the five entries from being added twice to a list that already has
  // items.
  if (GetCount() == 0) FillPermissions();
}

void TASAAuthorities::FillPermissions() {
  const QStringList& keywords = ASAAuthorities::Keywords();
  const QStringList& captions = ASAAuthorities::UserCaptions();
  for (int i = 0; i < keywords.size(); ++i) AddPermission(captions.at(i), keywords.at(i));
}

QString TASAAuthorities::GrantStatements() {
  QString text;
  for (int i = 0; i < GetCount(); ++i) {
    TMetaPermission* permission = GetPermission(i);
    auto* user = permission ? permission->GetParentObject() : nullptr;
    if (!permission || !user || !permission->IsGranted()) continue;
    QString pattern;
    permission->GetGrantTemplate(pattern);
    // The privilege name from the options wins; the entry's own name serves when that is empty.
    const QString keyword = permission->GetOptions()->PrivilegeName.isEmpty()
                                ? permission->GetName()
                                : permission->GetOptions()->PrivilegeName;
    // Only the five known keywords are written; a name read from elsewhere never reaches SQL.
    if (!ASAAuthorities::Keywords().contains(keyword.toUpper())) continue;
    // Keyword and name are filled in by one arg call, so a % sequence in a user name stays as it
    // is. DBA for ann gives GRANT DBA TO "ann".
    AddParagraph(text, Terminated(user, pattern.arg(keyword.toUpper(), Quoted(user, user->GetName()))));
  }
  return text;
}

TASAAvailableAuthoruties::TASAAvailableAuthoruties(TVGObject* parent) : TMetaAvailablePermissions(parent) {
  if (GetCount() == 0) FillAvailable();
}

void TASAAvailableAuthoruties::FillAvailable() {
  const QStringList& keywords = ASAAuthorities::Keywords();
  const QStringList& captions = ASAAuthorities::OfferedCaptions();
  for (int i = 0; i < keywords.size(); ++i) AddPermissionInfo(captions.at(i), keywords.at(i));
}

// ---------------------------------------------------------------------------------------------------
// TASALoginMapping

TVGObjectClass TASALoginMapping::TClassMethods::GetOwnerClass() const {
  return TASALoginMappings::ClassRef();
}

void TASALoginMapping::SetDatabaseUser(const QString& value) {
  if (value == FDatabaseUser) return;
  Changed();
  FDatabaseUser = value;
}

QString TASALoginMapping::GetLoginModeCaption() const {
  // value() returns an empty string for a mode outside the list and does not fail.
  return kLoginModeCaptions.value(FLoginMode);
}

void TASALoginMapping::SetLoginModeByCaption(const QString& caption) {
  // Stays 1 when no caption matches: "KERBEROS login" gives 0, an unknown text gives 1.
  int mode = 1;
  for (int i = 0; i < kLoginModeCaptions.size(); ++i)
    if (kLoginModeCaptions.at(i).compare(caption, Qt::CaseInsensitive) == 0) mode = i;
  if (mode == FLoginMode) return;
  Changed();
  FLoginMode = mode;
}

void TASALoginMapping::GetLoginModeCaptions(QStringList& captions) {
  captions = kLoginModeCaptions;
}

void TASALoginMapping::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  FDatabaseUser = query->GetString(QStringLiteral("user_name"));
  // A missing value defaults to 0 and so loads as Kerberos, although a new mapping starts with
  // mode 1.
  FLoginMode = query->GetInt64Def(QStringLiteral("login_mode"), 0) == 1 ? 1 : 0;
}

void TASALoginMapping::GetTypeKeyword(int, QString& text) {
  // A mode outside the list falls back to the integrated keyword, so the statements never lack
  // one.
  text = kLoginModeKeywords.value(FLoginMode, kLoginModeKeywords.at(1));
}

void TASALoginMapping::GetDefinition(QString& text) {
  QString keyword;
  GetTypeKeyword(0, keyword);
  // With mode 1, login dev and user ann this gives GRANT INTEGRATED LOGIN TO "dev", then AS USER
  // "ann" on an indented second line.
  text = Terminated(this, QStringLiteral("GRANT %1 TO %2\r\n  AS USER %3")
                              .arg(keyword, Quoted(this, GetName()), Quoted(this, FDatabaseUser)));
}

void TASALoginMapping::GetDropScript(QString& text, bool) {
  QString keyword;
  GetTypeKeyword(0, keyword);
  // The login is the loaded name, so a renamed mapping is revoked under the name the server has.
  // The keyword follows the current mode, which CanEditLoginMode offers for change just on a new
  // mapping.
  text = Terminated(this, QStringLiteral("REVOKE %1 FROM %2").arg(keyword, Quoted(this, GetLoadedName())));
}

void TASALoginMapping::Assign(TObject* source) {
  TMetaObject::Assign(source);
  // Copies the fields directly, without the setters' call to Changed().
  if (auto* other = dynamic_cast<TASALoginMapping*>(source); other && other != this) {
    FDatabaseUser = other->FDatabaseUser;
    FLoginMode = other->FLoginMode;
  }
}
