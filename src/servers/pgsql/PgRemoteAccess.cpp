/*
 * Scripts and loads PostgreSQL foreign servers, user mappings and foreign tables, which share one
 * way of handling their OPTIONS lists. An option list keeps "name=value" entries twice: the
 * current ones and those the server holds. Loading sets both, an edit replaces only the current
 * list, and the ALTER scripts write the difference between the two. Edits go through SetOptionsOf,
 * which records the change on the owning object before the list changes. A foreign server also
 * owns its user mappings and appends their definitions to its own create script.
 */
#include "PgRemoteAccess.h"

#include "ModifyList.h"
#include "PgDatabase.h"
#include "PgDisplayProperties.h"
#include "PgObjects.h"
#include "PgSQLTextUtils.h"
#include "StringProcs.h"
#include "uPgSQLConnection.h"

#include <QRegularExpression>

namespace {

// Splits at the first equals sign only, as ValueOf does, so a value may hold more of them:
// "options=-c a=b" has the name "options" and the value "-c a=b". An entry without the sign is all
// name, with an empty value.
QString NameOf(const QString& entry) {
  const qsizetype equals = entry.indexOf(u'=');
  return equals < 0 ? entry : entry.left(equals);
}

QString ValueOf(const QString& entry) {
  const qsizetype equals = entry.indexOf(u'=');
  return equals < 0 ? QString() : entry.mid(equals + 1);
}

// The database may be null, here as in Literal and Terminator; the general quoting functions then
// take over.
QString Identifier(TPgDatabase* database, const QString& name) {
  return database ? database->QuoteIdentifier(name) : QuotePgIdentifier(name);
}

// An option name may be any word, keywords included: only a name that a bare word cannot spell is
// quoted (so "password 'x'" stays the form the SQL monitor masks).
QString OptionName(const QString& name) {
  // Upper-case letters fail the match on purpose: PostgreSQL folds bare words to lower case, so a
  // name such as "Host" keeps its spelling only when quoted.
  static const QRegularExpression bare(QStringLiteral("^[a-z_][a-z0-9_$]*$"));
  return bare.match(name).hasMatch() ? name : QuotePgIdentifier(name);
}

QString Literal(TPgDatabase* database, const QString& value) {
  return database ? database->QuotePgLiteral(value) : QuoteSQLString(value);
}

// The semicolon is the default, which the database may replace.
QString Terminator(TPgDatabase* database) {
  QString text = QStringLiteral(";");
  if (database) database->GetStatementTerminator(text);
  return text;
}

// The change is recorded before the list changes: the first change of an object stores its
// state as loaded.
void SetOptionsOf(TMetaObject* object, TPgRemoteAccessOptions& options, const QStringList& value) {
  // Whole lists are compared, so the same entries in another order count as a change, though
  // GetDifferences then finds nothing to write.
  if (value == options.GetOptions()) return;
  object->PropertyChanged(pdRemoteOptions);
  options.SetOptions(value);
}

// No items give no clause at all, since PostgreSQL does not accept empty parentheses here. The
// ALTER scripts rely on this empty result to skip the statement.
QString OptionsClause(const QString& items) {
  return items.isEmpty() ? QString() : QStringLiteral("\r\n    OPTIONS (") + items + u')';
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Options

bool IsPgSecretOption(const QString& name) {
  // The pattern is not anchored, so it also finds the word inside a longer name such as
  // "sslpassword".
  static const QRegularExpression pattern(QStringLiteral("pass(word|wd)|pwd|secret|token"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern.match(name).hasMatch() && name.compare(QLatin1String("passfile"), Qt::CaseInsensitive) != 0;
}

// Both lists start equal, so GetDifferences is empty until an edit.
void TPgRemoteAccessOptions::LoadFromArray(const QString& text) {
  FCurrent = ParseArrayText(text);
  FPrevious = FCurrent;
}

bool TPgRemoteAccessOptions::SetOptions(const QStringList& options) {
  if (options == FCurrent) return false;
  // The previous list stays what the server holds: two edits before a save still give the
  // differences against the server.
  FCurrent = options;
  return true;
}

QString TPgRemoteAccessOptions::GetSQLClause(TPgDatabase* database) const {
  return OptionsClause(GetOptionItems(database));
}

// The entries "host=db1" and "port=5432" become: host 'db1', port '5432'. Values are written as
// literals, numbers included, as the OPTIONS syntax requires.
QString TPgRemoteAccessOptions::GetOptionItems(TPgDatabase* database) const {
  QStringList items;
  for (const QString& entry : FCurrent)
    items << OptionName(NameOf(entry)) + u' ' + Literal(database, ValueOf(entry));
  return items.join(QStringLiteral(", "));
}

// Compares by option name. With host=a and port=5432 on the server and host=b and dbname=x now,
// the result is: SET host 'b', dbname 'x', DROP port. An item without a keyword adds an option,
// because ADD is PostgreSQL's default action.
QString TPgRemoteAccessOptions::GetDifferences(TPgDatabase* database) const {
  QStringList items;
  QStringList previousNames;
  for (const QString& entry : FPrevious) previousNames << NameOf(entry);
  QStringList currentNames;
  for (const QString& entry : FCurrent) {
    const QString name = NameOf(entry);
    currentNames << name;
    // previousNames is filled in step with FPrevious, so an index found in one is good for the
    // other.
    const qsizetype index = previousNames.indexOf(name);
    const QString item = OptionName(name) + u' ' + Literal(database, ValueOf(entry));
    if (index < 0)
      items << item;
    else if (ValueOf(FPrevious[index]) != ValueOf(entry))
      items << QStringLiteral("SET ") + item;
  }
  for (const QString& name : previousNames)
    if (!currentNames.contains(name)) items << QStringLiteral("DROP ") + OptionName(name);
  return items.join(QStringLiteral(", "));
}

QString TPgRemoteAccessOptions::GetAlterClause(TPgDatabase* database) const {
  return OptionsClause(GetDifferences(database));
}

// For display only: secret values are masked, so "user=bob" stays whole while "password=x" shows
// as "password=******". The result must not be parsed back into options.
QString TPgRemoteAccessOptions::GetDisplayText() const {
  QStringList items;
  for (const QString& entry : FCurrent)
    items << (IsPgSecretOption(NameOf(entry)) ? NameOf(entry) + QStringLiteral("=******") : entry);
  return items.join(u',');
}

// ---------------------------------------------------------------------------------------------------
// Foreign servers

TVGDisplayPropertiesClass TPgForeignServer::TClassMethods::GetDisplayPropertiesClass() const {
  return TPgForeignServerDisplayProperties::ClassRef();
}

void TPgForeignServer::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TPgUserMapping::ClassRef());
}

// Undoes the set-up made in CreateChildLists for the same list field.
TPgForeignServer::~TPgForeignServer() {
  SetupChildList(false, FUserMappings, -1, false, {}, {});
}

void TPgForeignServer::CreateChildLists() {
  TMetaObject::CreateChildLists();
  SetupChildList(true, FUserMappings, -1, false, TPgUserMappings::ClassRef(), TPgUserMapping::ClassRef());
}

void TPgForeignServer::SetServerVersion(const QString& value) {
  if (value == FServerVersion) return;
  PropertyChanged(pdForeignServerVersion);
  FServerVersion = value;
}

void TPgForeignServer::SetRemoteOptions(const QStringList& options) {
  SetOptionsOf(this, FOptions, options);
}

// TYPE and VERSION are optional and each takes its own line when present; they must stand before
// FOREIGN DATA WRAPPER.
void TPgForeignServer::GetDefinition(QString& text) {
  TPgDatabase* database = DialectOf(this);
  QStringList typeAndVersion;
  if (!FServerType.isEmpty()) typeAndVersion << QStringLiteral("TYPE ") + Literal(database, FServerType);
  if (!FServerVersion.isEmpty())
    typeAndVersion << QStringLiteral("VERSION ") + Literal(database, FServerVersion);
  // One arg call fills all five places at once, so a percent sign followed by a digit inside a
  // name or option value is not taken for a place marker. Chained calls would lose that.
  text = QStringLiteral("CREATE SERVER %1%2\r\n  FOREIGN DATA WRAPPER %3%4%5")
             .arg(GetDisplayName(0),
                  typeAndVersion.isEmpty()
                      ? QString()
                      : QStringLiteral("\r\n  ") + typeAndVersion.join(QStringLiteral("\r\n  ")),
                  Identifier(database, FWrapperName), FOptions.GetSQLClause(database), Terminator(database));
}

// The server's own statement must come first, since a mapping can only be created on an existing
// server. Mappings marked as deleted are left out, and the list itself may be null.
void TPgForeignServer::GetCreateScript(QString& text) {
  TMetaObject::GetCreateScript(text);
  if (!FUserMappings) return;
  for (int i = 0; i < FUserMappings->GetCount(); ++i) {
    auto* mapping = dynamic_cast<TMetaObject*>(FUserMappings->GetItem(i));
    if (!mapping || mapping->IsDeleted()) continue;
    QString part;
    mapping->GetDefinition(part);
    if (!part.isEmpty()) text += QStringLiteral("\r\n\r\n") + part;
  }
}

// Statements address the server by its original name, the one it was loaded under, so they do not
// depend on a new name still waiting to be saved. Options and version each get a statement of
// their own; other details go to the base class.
void TPgForeignServer::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  TPgDatabase* database = DialectOf(this);
  QString original;
  GetOriginalName(original);
  switch (item->Detail) {
    case pdRemoteOptions: {
      const QString clause = FOptions.GetAlterClause(database);
      if (!clause.isEmpty())
        text =
            QStringLiteral("ALTER SERVER ") + Identifier(database, original) + clause + Terminator(database);
      // Marked even when no statement was written, as happens when an option was edited and then
      // set back to its old value.
      GetModifyList()->MarkDetailHandled(pdRemoteOptions);
      return;
    }
    case pdForeignServerVersion:
      // An emptied version is removed (VERSION NULL).
      text = QStringLiteral("ALTER SERVER %1\r\n  VERSION %2%3")
                 .arg(Identifier(database, original),
                      FServerVersion.isEmpty() ? QStringLiteral("NULL") : Literal(database, FServerVersion),
                      Terminator(database));
      GetModifyList()->MarkDetailHandled(pdForeignServerVersion);
      return;
    default:
      TMetaObject::GetAlterPropertyScript(item, text);
  }
}

// Drops by the original name, for the same reason as the ALTER statements.
void TPgForeignServer::GetDropScript(QString& text, bool cascade) {
  QString original;
  GetOriginalName(original);
  TPgDatabase* database = DialectOf(this);
  text = QStringLiteral("DROP SERVER ") + Identifier(database, original) +
         (cascade ? QStringLiteral(" CASCADE") : QString()) + Terminator(database);
}

void TPgForeignServer::GetDropIfExistsScript(QString& text, bool cascade) {
  QString original;
  GetOriginalName(original);
  TPgDatabase* database = DialectOf(this);
  text = QStringLiteral("DROP SERVER IF EXISTS ") + Identifier(database, original) +
         (cascade ? QStringLiteral(" CASCADE") : QString()) + Terminator(database);
}

// The columns are read only when the flags ask for rows; otherwise the fields keep their values.
// They are set directly, so loading records no change.
void TPgForeignServer::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  FWrapperName = query->GetString(QStringLiteral("foreign_data_wrapper_name"));
  FServerType = query->GetString(QStringLiteral("foreign_server_type"));
  FServerVersion = query->GetString(QStringLiteral("foreign_server_version"));
  FOptions.LoadFromArray(query->GetString(QStringLiteral("remote_object_options")));
}

void TPgForeignServer::StoreOriginalState() {
  TMetaObject::StoreOriginalState();
  FOptions.MarkSaved();
}

// ---------------------------------------------------------------------------------------------------
// User mappings

TVGDisplayPropertiesClass TPgUserMapping::TClassMethods::GetDisplayPropertiesClass() const {
  return TPgUserMappingDisplayProperties::ClassRef();
}

void TPgUserMapping::SetRemoteOptions(const QStringList& options) {
  SetOptionsOf(this, FOptions, options);
}

// Adds the server's roles after the base class's choices. Without a server object or a user list
// only the base choices remain.
void TPgUserMapping::GetNameChoices(TWideStrings* strings) {
  TMetaObject::GetNameChoices(strings);
  auto* server = dynamic_cast<TMetaServer*>(GetServer());
  TMetaObjectList* roles = server ? server->GetUsers() : nullptr;
  if (!roles) return;
  for (int i = 0; i < roles->GetCount(); ++i)
    if (TVGObject* role = roles->GetItem(i)) strings->Add(role->GetName());
}

// The part shared by the CREATE, ALTER and DROP statements. A mapping has no name of its own in
// SQL: the user and the foreign server identify it together. The text begins with a line break, so
// callers append it straight to their keywords.
QString TPgUserMapping::Target() {
  TPgDatabase* database = DialectOf(this);
  QString user;
  GetOriginalName(user);
  TMetaObject* server = GetParentObject();
  // The catalog names a mapping for PUBLIC "public"; no role can be named so (a role "PUBLIC" can).
  const QString userText =
      user == QLatin1String("public") ? QStringLiteral("PUBLIC") : Identifier(database, user);
  QString serverName;
  if (server) server->GetOriginalName(serverName);
  return QStringLiteral("\r\n  FOR %1\r\n  SERVER %2").arg(userText, Identifier(database, serverName));
}

void TPgUserMapping::GetDefinition(QString& text) {
  TPgDatabase* database = DialectOf(this);
  text = QStringLiteral("CREATE USER MAPPING") + Target() + FOptions.GetSQLClause(database) +
         Terminator(database);
}

// Only the options can be altered. Target begins with a line break and two spaces, four characters
// in all, and these are replaced by one space to keep FOR on the first line. Changing how Target
// begins means changing that count.
void TPgUserMapping::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (item->Detail != pdRemoteOptions) {
    TMetaObject::GetAlterPropertyScript(item, text);
    return;
  }
  TPgDatabase* database = DialectOf(this);
  const QString clause = FOptions.GetAlterClause(database);
  // "ALTER USER MAPPING FOR user\r\n  SERVER server".
  if (!clause.isEmpty())
    text = QStringLiteral("ALTER USER MAPPING") + Target().replace(0, 4, QStringLiteral(" ")) + clause +
           Terminator(database);
  GetModifyList()->MarkDetailHandled(pdRemoteOptions);
}

// The cascade flag is ignored, because DROP USER MAPPING has no CASCADE form.
void TPgUserMapping::GetDropScript(QString& text, bool) {
  text = QStringLiteral("DROP USER MAPPING") + Target() + Terminator(DialectOf(this));
}

void TPgUserMapping::GetDropIfExistsScript(QString& text, bool) {
  text = QStringLiteral("DROP USER MAPPING IF EXISTS") + Target() + Terminator(DialectOf(this));
}

void TPgUserMapping::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (flags & rfRows) FOptions.LoadFromArray(query->GetString(QStringLiteral("remote_object_options")));
}

void TPgUserMapping::StoreOriginalState() {
  TMetaObject::StoreOriginalState();
  FOptions.MarkSaved();
}

// ---------------------------------------------------------------------------------------------------
// Foreign tables

void TPgForeignTable::SetRemoteOptions(const QStringList& options) {
  SetOptionsOf(this, FOptions, options);
}

// Each column line joins the field's name with its own definition, and fields marked as deleted
// are skipped. Without any fields the parentheses stay empty, which PostgreSQL accepts. SERVER
// must come before OPTIONS.
void TPgForeignTable::GetDefinition(QString& text) {
  TPgDatabase* database = DialectOf(this);
  QStringList columns;
  if (TMetaObjectList* fields = GetFields())
    for (int i = 0; i < fields->GetCount(); ++i) {
      auto* field = dynamic_cast<TMetaField*>(fields->GetItem(i));
      if (!field || field->IsDeleted()) continue;
      QString definition;
      field->GetColumnDefinition(definition);
      columns << QStringLiteral("  ") + field->GetDisplayName(0) + u' ' + definition;
    }
  text = QStringLiteral("CREATE FOREIGN TABLE %1 (\r\n%2\r\n)\r\nSERVER %3%4%5")
             .arg(GetDisplayName(1), columns.join(QStringLiteral(",\r\n")), Identifier(database, FServerName),
                  FOptions.GetSQLClause(database), Terminator(database));
}

// Only option changes are written here; column changes and other details go to the field
// container's script.
void TPgForeignTable::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (item->Detail != pdRemoteOptions) {
    TMetaFieldContainer::GetAlterPropertyScript(item, text);
    return;
  }
  TPgDatabase* database = DialectOf(this);
  const QString clause = FOptions.GetAlterClause(database);
  if (!clause.isEmpty())
    text = QStringLiteral("ALTER FOREIGN TABLE ") + GetDisplayName(1) + clause + Terminator(database);
  GetModifyList()->MarkDetailHandled(pdRemoteOptions);
}

void TPgForeignTable::GetDropScript(QString& text, bool cascade) {
  text = QStringLiteral("DROP FOREIGN TABLE ") + GetDisplayName(1) +
         (cascade ? QStringLiteral(" CASCADE") : QString()) + Terminator(DialectOf(this));
}

void TPgForeignTable::GetDropIfExistsScript(QString& text, bool cascade) {
  text = QStringLiteral("DROP FOREIGN TABLE IF EXISTS ") + GetDisplayName(1) +
         (cascade ? QStringLiteral(" CASCADE") : QString()) + Terminator(DialectOf(this));
}

// The server name and options are read only with the rows flag, and the options become both the
// current and the compared list.
void TPgForeignTable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaFieldContainer::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  FServerName = query->GetString(QStringLiteral("foreign_server_name"));
  FOptions.LoadFromArray(query->GetString(QStringLiteral("remote_object_options")));
}

void TPgForeignTable::StoreOriginalState() {
  TMetaFieldContainer::StoreOriginalState();
  FOptions.MarkSaved();
}
