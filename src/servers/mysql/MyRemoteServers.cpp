/*
 * Builds CREATE SERVER and ALTER SERVER statements from six option properties and fills those
 * properties from a row of the server list. Both statements share GetOptionList and take quoting
 * and the terminator from the database that ServerDatabase finds, with plain fallbacks when there
 * is none. Loading ends by making the read values the unmodified state, because GetAlterScript
 * writes its statement only for modified properties.
 */
#include "MyRemoteServers.h"

#include "MyDatabase.h"
#include "uMySQLCommon.h"

namespace {

// Prefers the database of the object's server and uses the object's own when it has no
// TMetaServer. The result is null when that database is not a TMyDatabase, so callers must check
// it.
TMyDatabase* ServerDatabase(TMetaObject* object) {
  auto* server = dynamic_cast<TMetaServer*>(object->GetServer());
  return dynamic_cast<TMyDatabase*>(server ? server->GetDatabase() : object->GetDatabase());
}

}  // namespace

QString TMyRemoteServerPassword::GetScriptValue() {
  // An empty password stays empty rather than masked, so the create form leaves the option out.
  if (IsOwnerSaving() || GetValue().isEmpty()) return GetValue();
  return Mask;
}

TMyRemoteServerProperties::TMyRemoteServerProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  Host = AddStringProperty();
  Database = AddStringProperty();
  User = AddStringProperty();
  Password = static_cast<TMyRemoteServerPassword*>(AddProperty(TMyRemoteServerPassword::ClassRef()));
  Socket = AddStringProperty();
  Port = AddIntegerProperty();
}

TVGDisplayPropertiesClass TMyRemoteServer::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaRemoteServerDisplayProperties::ClassRef();
}

TVGObjectClass TMyRemoteServer::TClassMethods::GetOwnerClass() const { return TMyRemoteServers::ClassRef(); }

TVGDisplayPropertiesClass TMyRemoteServers::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaRemoteServersDisplayProperties::ClassRef();
}

TMyRemoteServerProperties* TMyRemoteServer::Properties() {
  return static_cast<TMyRemoteServerProperties*>(GetProperties());
}

QString TMyRemoteServer::Literal(const QString& text) {
  TMyDatabase* database = ServerDatabase(this);
  return database ? database->QuoteMySQLString(text) : MySQLQuoteString(text, TMySQLEscapeMode::Backslash);
}

QString TMyRemoteServer::Terminator() {
  QString terminator = QStringLiteral(";");
  if (TMyDatabase* database = ServerDatabase(this)) database->GetStatementTerminator(terminator);
  return terminator;
}

QString TMyRemoteServer::GetOptionList(bool alterForm) {
  TMyRemoteServerProperties* p = Properties();
  QStringList options;
  const auto text = [&](const char* name, const QString& value) {
    // ALTER SERVER keeps the old value of an option it does not name, so a cleared text must be
    // written. With an empty socket the create form has no SOCKET entry, while the alter form has
    // SOCKET ''.
    if (alterForm || !value.isEmpty()) options << QLatin1String(name) + u' ' + Literal(value);
  };
  text("HOST", p->Host->GetValue());
  text("DATABASE", p->Database->GetValue());
  text("USER", p->User->GetValue());
  text("PASSWORD", p->Password->GetScriptValue());
  text("SOCKET", p->Socket->GetValue());
  if (alterForm || p->Port->GetValue() != 0) options << QStringLiteral("PORT %1").arg(p->Port->GetValue());
  return options.join(QStringLiteral(",\r\n    "));
}

void TMyRemoteServer::GetDefinition(QString& text) {
  TMyDatabase* database = ServerDatabase(this);
  const QString name = database ? database->QuoteIdentifier(GetName()) : GetName();
  text = QStringLiteral("CREATE SERVER %1\r\n  FOREIGN DATA WRAPPER mysql\r\n  OPTIONS (\r\n    %2\r\n  )")
             .arg(name, GetOptionList(false)) +
         Terminator();
}

void TMyRemoteServer::GetAlterScript(QString& text) {
  TMetaObject::GetAlterScript(text);
  // Without a changed option the inherited script stands alone; otherwise the ALTER SERVER follows
  // it after a blank line.
  if (!Properties()->IsModified()) return;
  TMyDatabase* database = ServerDatabase(this);
  const QString name = database ? database->QuoteIdentifier(GetName()) : GetName();
  const QString alter =
      QStringLiteral("ALTER SERVER %1\r\n  OPTIONS (\r\n    %2\r\n  )").arg(name, GetOptionList(true)) + Terminator();
  text = text.isEmpty() ? alter : text + QStringLiteral("\r\n\r\n") + alter;
}

void TMyRemoteServer::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  TMyRemoteServerProperties* p = Properties();
  const auto column = [query](const char* name) {
    // A column absent from the result reads as empty text; for Port, toInt then gives 0, the value
    // for not set.
    return query->FieldExists(QLatin1String(name)) ? query->GetString(QLatin1String(name)) : QString();
  };
  p->Host->SetValue(column("Host"));
  p->Database->SetValue(column("Db"));
  p->User->SetValue(column("Username"));
  p->Password->SetValue(column("Password"));
  p->Socket->SetValue(column("Socket"));
  p->Port->SetValue(column("Port").trimmed().toInt());
  // The values arrive as loaded, not as changes.
  p->SaveOriginalValues();
  p->ClearModified(false);
}
