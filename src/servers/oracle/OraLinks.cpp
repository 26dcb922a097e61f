/*
 * Builds the CREATE and DROP statements of database links and the CREATE OR REPLACE of directories
 * from their fields. A link's setters call Changed() when a value differs, while a directory
 * records detail 1, which its alter script answers with the full definition. Link passwords live
 * in property objects apart from the plain fields; GetDefinition writes them out for real only
 * during a save, and SaveChanges empties them once that save has succeeded.
 */
#include "OraLinks.h"

#include "MetaDatabase.h"
#include "MetaField.h"
#include "ModifyList.h"
#include "uException.h"

namespace {

// Used for the connect string and the directory path; doubling the quotes keeps a value such as
// /data/o'x inside its literal.
QString Literal(QString value) {
  return u'\'' + value.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A column the query lacks reads as an empty string, so callers need no check of their own.
QString RowValue(TEngQuery* query, const char* column) {
  const QString name = QLatin1String(column);
  return query->FieldExists(name) ? query->GetString(name) : QString();
}

// A stored mask counts as no password, as does a missing property. The callers can therefore test
// for an empty text alone, and the mask is never quoted as if it were a password.
QString Plain(TMetaPassword* password) {
  QString text;
  if (password) password->GetPlainText(text);
  return text == TMetaPassword::Mask ? QString() : text;
}

// A user name as SQL writes it; a name that needs quotes gets them.
QString QuotedUser(TMetaObject* object, const QString& name) {
  // Without a database there are no quoting rules to apply, and the name is written as it stands.
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

// The IDENTIFIED BY value: the real password only while the link is saved, double-quoted so that
// any character stays inside it (a double quote cannot be part of an Oracle password at all).
QString PasswordText(TOraDatabaseLink* link, const QString& password) {
  // This test comes first, so a script made only for display shows the mask and never raises over
  // a double quote. During a save, tiger is written as "tiger".
  if (!link->IsSaving()) return TMetaPassword::Mask;
  if (password.contains(u'"'))
    throw EDatabaseError(QStringLiteral("The password of the database link %1 cannot contain a double quote")
                             .arg(link->GetName()));
  return u'"' + password + u'"';
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Database links

TOraDatabaseLinkProperties::TOraDatabaseLinkProperties(TVGObject* parent)
    : TCustomMetaObjectProperties(parent) {
  // The unchecked casts rely on the class passed to AddProperty deriving from TMetaPassword.
  Password = static_cast<TMetaPassword*>(AddProperty(TOraDatabaseLinkPasswordProperty::ClassRef()));
  AuthenticationUser = AddStringProperty();
  AuthenticationPassword =
      static_cast<TMetaPassword*>(AddProperty(TOraDatabaseLinkPasswordProperty::ClassRef()));
}

TVGObjectClass TOraDatabaseLink::TClassMethods::GetOwnerClass() const {
  return TOraDatabaseLinks::ClassRef();
}

TVGObjectClass TOraPublicDatabaseLink::TClassMethods::GetOwnerClass() const {
  return TOraPublicDatabaseLinks::ClassRef();
}

TOraDatabaseLink::TOraDatabaseLink(TVGObject* parent) : TMetaObject(parent) {
  // A link made under the database itself (not under a schema) belongs to everyone.
  for (TVGObject* up = parent; up; up = up->GetDirectParent()) {
    // The nearest ancestor of either kind decides. A schema met first ends the walk with the link
    // still private; a link without a parent stays private too.
    if (up->InheritsFrom(TMetaNameSpace::StaticClass())) break;
    if (up->InheritsFrom(TMetaDatabase::StaticClass())) {
      FIsPublic = true;
      break;
    }
  }
}

TOraPublicDatabaseLink::TOraPublicDatabaseLink(TVGObject* parent) : TOraDatabaseLink(parent) {
  // Set regardless of what the base constructor found, so the link is public even with no parent.
  FIsPublic = true;
}

// The cast depends on GetPropertiesClass() of the class naming TOraDatabaseLinkProperties; a
// subclass that names another class must derive it from that one.
TOraDatabaseLinkProperties* TOraDatabaseLink::Properties() {
  return static_cast<TOraDatabaseLinkProperties*>(GetProperties());
}

void TOraDatabaseLink::SetUserName(const QString& value) {
  if (FUserName == value) return;
  // As in the link's other setters, Changed() runs before the assignment, while the field still
  // holds the old value.
  Changed();
  FUserName = value;
}

void TOraDatabaseLink::SetConnectString(const QString& value) {
  if (FConnectString == value) return;
  Changed();
  FConnectString = value;
}

void TOraDatabaseLink::SetIsPublic(bool value) {
  if (FIsPublic == value) return;
  Changed();
  FIsPublic = value;
}

void TOraDatabaseLink::SetIsShared(bool value) {
  if (FIsShared == value) return;
  Changed();
  FIsShared = value;
}

void TOraDatabaseLink::SetPassword(const QString& value) {
  // The comparison is with the plain text, where a mask reads as empty, so setting an empty
  // password over a mask records no change.
  if (value == GetPlainPassword()) return;
  Changed();
  Properties()->Password->SetPassword(value);
}

void TOraDatabaseLink::SetAuthenticationUser(const QString& value) {
  if (value == Properties()->AuthenticationUser->GetValue()) return;
  Changed();
  Properties()->AuthenticationUser->SetValue(value);
}

void TOraDatabaseLink::SetAuthenticationPassword(const QString& value) {
  if (value == GetPlainAuthenticationPassword()) return;
  Changed();
  Properties()->AuthenticationPassword->SetPassword(value);
}

QString TOraDatabaseLink::GetPlainPassword() {
  return Plain(Properties()->Password);
}

QString TOraDatabaseLink::GetPlainAuthenticationPassword() {
  return Plain(Properties()->AuthenticationPassword);
}

void TOraDatabaseLink::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // Loading can only switch the flag on: a link that is public by its place under the database
  // stays so whatever owner the row gives.
  FIsPublic = FIsPublic || GetOwner().compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0;
  FUserName = RowValue(query, "DB_LINK_USERNAME").trimmed();
  FConnectString = RowValue(query, "DB_LINK_HOST");
  const QString created = QStringLiteral("DB_LINK_CREATED");
  FCreated = query->FieldExists(created) ? query->GetFieldValue(query->GetFieldIndex(created)).toDateTime()
                                         : QDateTime();
}

void TOraDatabaseLink::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TOraDatabaseLink*>(source);
  // A source of another class, or the link itself, leaves these fields alone. They are copied
  // directly, not through the setters, so the copying here records no change.
  if (!other || other == this) return;
  FUserName = other->FUserName;
  FConnectString = other->FConnectString;
  FIsPublic = other->FIsPublic;
  FIsShared = other->FIsShared;
}

// Quoting the whole name would turn its dots into part of a single identifier. Each part is quoted
// separately instead, so REMOTE.WORLD is handled as REMOTE and WORLD and joined again with the
// dot. The mode is ignored because the name never takes a schema.
QString TOraDatabaseLink::GetDisplayName(int) {
  TMetaDatabase* database = GetDatabase();
  if (!database) return GetName();
  QStringList parts = GetName().split(u'.');
  for (QString& part : parts) part = database->QuoteIdentifier(part);
  return parts.join(u'.');
}

void TOraDatabaseLink::GetDefinition(QString& text) {
  text = QStringLiteral("CREATE");
  if (FIsShared) text += QStringLiteral(" SHARED");
  if (FIsPublic) text += QStringLiteral(" PUBLIC");
  text += QStringLiteral(" DATABASE LINK ") + GetDisplayName(0);
  QString connect;
  if (!FUserName.isEmpty()) connect = QStringLiteral("CONNECT TO ") + QuotedUser(this, FUserName);
  // The plain getter gives an empty text for a mask, so the IDENTIFIED BY clause appears only when
  // a password was entered. PasswordText then chooses between the mask and the real text, and may
  // raise during a save.
  const QString password = GetPlainPassword();
  if (!password.isEmpty()) {
    if (!connect.isEmpty()) connect += u' ';
    connect += QStringLiteral("IDENTIFIED BY ") + PasswordText(this, password);
  }
  if (!connect.isEmpty()) text += QStringLiteral("\r\n  ") + connect;
  QString authentication;
  const QString authenticationUser = Properties()->AuthenticationUser->GetValue();
  if (!authenticationUser.isEmpty())
    authentication = QStringLiteral("AUTHENTICATED BY ") + QuotedUser(this, authenticationUser);
  const QString authenticationPassword = GetPlainAuthenticationPassword();
  if (!authenticationPassword.isEmpty()) {
    if (!authentication.isEmpty()) authentication += u' ';
    authentication += QStringLiteral("IDENTIFIED BY ") + PasswordText(this, authenticationPassword);
  }
  if (!authentication.isEmpty()) text += QStringLiteral("\r\n  ") + authentication;
  if (!FConnectString.isEmpty()) text += QStringLiteral("\r\n  USING ") + Literal(FConnectString);
  text += StatementTerminatorOf(this);
}

void TOraDatabaseLink::GetDropScript(QString& text, bool) {
  QString keyword;
  GetTypeKeyword(kpDrop, keyword);
  QString loaded;
  // The DROP must name the link as the server knows it. A rename is carried out by dropping and
  // creating, so the current name may not exist there yet. The parts are quoted as in
  // GetDisplayName, which works on the current name.
  GetOriginalName(loaded);
  TMetaDatabase* database = GetDatabase();
  QStringList parts = loaded.split(u'.');
  if (database)
    for (QString& part : parts) part = database->QuoteIdentifier(part);
  text = QStringLiteral("DROP %1 %2").arg(keyword, parts.join(u'.')) + StatementTerminatorOf(this);
}

// The passwords must outlast the inherited save, since the CREATE statement reads them. They are
// cleared on the properties directly, as SetPassword of the link would record a new change. After
// a failed save they are kept, so it can be tried again without typing them anew.
bool TOraDatabaseLink::SaveChanges(bool refreshAfter) {
  const bool saved = TMetaObject::SaveChanges(refreshAfter);
  if (saved) {
    Properties()->Password->SetPassword(QString());
    Properties()->AuthenticationPassword->SetPassword(QString());
  }
  return saved;
}

// ---------------------------------------------------------------------------------------------------
// Directories

TVGObjectClass TOraDirectory::TClassMethods::GetOwnerClass() const {
  return TOraDirectories::ClassRef();
}

void TOraDirectory::SetDirectoryPath(const QString& value) {
  if (FDirectoryPath == value) return;
  PropertyChanged(1);
  FDirectoryPath = value;
}

void TOraDirectory::LoadFromQuery(TEngQuery* query, int flags) {
  // The path is read at every load, whatever the flags; a row without the column leaves it empty.
  TMetaObject::LoadFromQuery(query, flags);
  // A path may end in blanks the server keeps: it is not trimmed.
  FDirectoryPath = RowValue(query, "DIR_DIRECTORY_PATH");
}

void TOraDirectory::Assign(TObject* source) {
  TMetaObject::Assign(source);
  if (auto* other = dynamic_cast<TOraDirectory*>(source); other && other != this)
    FDirectoryPath = other->FDirectoryPath;
}

void TOraDirectory::GetDefinition(QString& text) {
  // One arg() call fills both places, so a percent sequence in the path is not expanded.
  text = QStringLiteral("CREATE OR REPLACE DIRECTORY %1\r\n  AS %2")
             .arg(GetDisplayName(0), Literal(FDirectoryPath)) +
         StatementTerminatorOf(this);
}

void TOraDirectory::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item || item->Detail != 1) return;
  GetDefinition(text);
  // The single statement carries the whole directory, so detail 1 is marked as dealt with once it
  // is written. An object without a modify list has nothing to mark.
  if (TModifyList* changes = GetModifyList()) changes->MarkDetailHandled(1);
}
