/*
 * Loads linked servers, login mappings, OLE DB providers and the remote catalog from query rows,
 * and turns edits of the first two into calls of SQL Server's linked server procedures. Setters
 * record a change detail, the script builders read those details, and ApplyChanges builds the
 * script and sends it. Loading writes the fields directly and so records no change. Both password
 * owners share one rule: a password is written as typed only while its owner, or the linked server
 * above it, is being saved, and it gives way to the placeholder once the statements have run. The
 * remote tables and views only produce SELECT statements over their four-part names.
 */
#include "MsSQLLinkedServers.h"

#include "MetaGrantLoading.h"
#include "MetaPermissions.h"
#include "MetaServer.h"
#include "MsSQLCommon.h"
#include "MsSQLCredentials.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLServer.h"
#include "uCatalogText.h"
#include "uException.h"
#include "uLocalizer.h"

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------------
// Display properties

#define MS_DISPLAY(Name, Base, TypeName, Key)                           \
  QString Name::TClassMethods::GetTypeName() const {                    \
    return QStringLiteral(TypeName);                                    \
  }                                                                     \
  QString Name::TClassMethods::GetLocalizedTypeName() const {           \
    return LocalizeText(QStringLiteral(Key), QStringLiteral(TypeName)); \
  }                                                                     \
  int Name::TClassMethods::GetImageIndex(int kind) const {              \
    return Base::TClassMethods::GetImageIndex(kind);                    \
  }

// Each use defines the three methods of one display class. The image comes from the base class, so
// a linked server is drawn like any remote server and a remote database like a database.
MS_DISPLAY(TMsLinkedServerDisplayProperties, TMetaRemoteServerDisplayProperties, "Linked server",
           "langLinkedServer")
MS_DISPLAY(TMsLinkedServersDisplayProperties, TMetaRemoteServersDisplayProperties, "Linked servers",
           "langLinkedServers")
MS_DISPLAY(TMsLoginMappingDisplayProperties, TMetaObjectDisplayProperties, "Login mapping",
           "langLoginMapping")
MS_DISPLAY(TMsLoginMappingsDisplayProperties, TMetaObjectListDisplayProperties, "Login mappings",
           "langLoginMappings")
MS_DISPLAY(TMsRemoteDatabaseDisplayProperties, TMetaDatabaseDisplayProperties, "Remote database",
           "langRemoteDatabase")
MS_DISPLAY(TMsRemoteDatabasesDisplayProperties, TMetaDatabasesDisplayProperties, "Remote databases",
           "langRemoteDatabases")
MS_DISPLAY(TMsOleDbProviderDisplayProperties, TMetaObjectDisplayProperties, "OLE DB provider",
           "langOleDbProvider")
MS_DISPLAY(TMsOleDbProvidersDisplayProperties, TMetaObjectListDisplayProperties, "OLE DB providers",
           "langOleDbProviders")
#undef MS_DISPLAY

namespace {

// The common body of the setters. Assigning the value a field already holds records nothing, so it
// neither adds a statement to the alter script nor makes a save refuse the change. The detail
// decides which part of GetAlterScript reacts.
template <typename T>
void SetAndRecord(TMetaObject* object, T& field, const T& value, int detail) {
  if (field == value) return;
  field = value;
  object->PropertyChanged(detail);
}

// Runs the script; with passwords each statement (cut at GO by the dialect's parser) goes to the
// server on its own, the monitor and any error message seeing the passwords masked.
void ApplyWithPasswords(TMetaObject* owner, const QString& script, QStringList passwords) {
  // Only passwords really typed need masking. Empty ones and the placeholder are dropped first,
  // and if nothing remains the script takes the ordinary ExecuteDDL path in one piece.
  passwords.removeAll(QString());
  passwords.removeAll(sMsRemotePasswordPlaceholder);
  if (passwords.isEmpty()) {
    owner->ExecuteDDL(script);
    return;
  }
  // The quoted forms come before the bare ones. A password such as ab'c stands in the script with
  // its apostrophe doubled, where the bare text alone would not be found.
  QStringList masked;
  for (const QString& password : passwords) masked << MsQuoteString(password);
  masked << passwords;
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  // The statements go out in script order, so the linked server exists before its mappings are
  // added. An exception ends the loop: later statements are not sent, and the caller does not
  // reach the step that forgets the typed passwords.
  for (int i = 0; i < parser.GetCount(); ++i) {
    const QString statement = parser.GetStatement(i)->GetText().trimmed();
    if (!statement.isEmpty()) SendPasswordChange(owner, statement, masked);
  }
}

// The server object the object hangs below.
TMsServer* OwningServer(TVGObject* object) {
  // The walk starts at the parent, so the object itself is not considered. A null object, or one
  // that is not attached below a server, gives null.
  for (TVGObject* above = object ? object->GetParent() : nullptr; above; above = above->GetParent())
    if (auto* server = dynamic_cast<TMsServer*>(above)) return server;
  return nullptr;
}

// Passes the null of OwningServer on, so callers have to expect no database for an object that is
// not yet attached to a server.
TMetaDatabase* ServerDatabase(TVGObject* object) {
  TMsServer* server = OwningServer(object);
  return server ? server->GetDatabase() : nullptr;
}

// The mask is quoted like a real value, so a script that is shown keeps the form of the one that
// is sent.
QString MaskedLiteral() {
  return u"N"_s + MsQuoteString(TMetaPassword::Mask);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// OLE DB providers

TVGObjectClass TMsOleDbProvider::TClassMethods::GetOwnerClass() const {
  return TMsOleDbProviders::ClassRef();
}

TVGDisplayPropertiesClass TMsOleDbProvider::TClassMethods::GetDisplayPropertiesClass() const {
  return TMsOleDbProviderDisplayProperties::ClassRef();
}

QString TMsOleDbProviders::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langOleDbProviders"_s, u"OLE DB Providers"_s);
}

TVGDisplayPropertiesClass TMsOleDbProviders::TClassMethods::GetDisplayPropertiesClass() const {
  return TMsOleDbProvidersDisplayProperties::ClassRef();
}

QString TMsOleDbProvider::GetFullName(int mode, bool includeParents) {
  const QString name = TSimpleMetaObject::GetFullName(mode, includeParents);
  return FDescription.isEmpty() ? name : u"%1 (%2)"_s.arg(name, FDescription);
}

void TMsOleDbProvider::LoadFromQuery(TEngQuery* query, int flags) {
  TSimpleMetaObject::LoadFromQuery(query, flags);
  FDescription = MsRowString(query, u"description"_s);
}

// ---------------------------------------------------------------------------------------------------
// Linked servers

TVGObjectClass TMsLinkedServer::TClassMethods::GetOwnerClass() const {
  return TMsRemoteServers::ClassRef();
}

TVGDisplayPropertiesClass TMsLinkedServer::TClassMethods::GetDisplayPropertiesClass() const {
  return TMsLinkedServerDisplayProperties::ClassRef();
}

QString TMsRemoteServers::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langLinkedServers"_s, u"Linked Servers"_s);
}

TVGDisplayPropertiesClass TMsRemoteServers::TClassMethods::GetDisplayPropertiesClass() const {
  return TMsLinkedServersDisplayProperties::ClassRef();
}

// The provider is kept by name and looked up in the server's provider list through this callback.
// The name therefore stays usable in scripts even when the list has no such provider. The callback
// captures this, which is sound because the linked server owns the reference.
TMsLinkedServer::TMsLinkedServer(TVGObject* parent) : TMetaObject(parent) {
  FProvider =
      std::make_unique<TMetaObjectReference>([this](TMetaObjectReference* reference, TMetaObject*& found) {
        // Cleared first, so each early return and a search without a match report no provider.
        found = nullptr;
        TMetaDatabase* database = GetDatabase();
        auto* server = database ? dynamic_cast<TMsServer*>(database->GetServer()) : nullptr;
        TMetaObjectList* providers = server ? server->GetServerList(mslOleDbProviders) : nullptr;
        if (!providers) return;
        // Provider names are compared without regard to case, and the first match wins.
        for (int i = 0; i < providers->GetCount(); ++i)
          if (providers->GetItem(i)->GetName().compare(reference->GetName(), Qt::CaseInsensitive) == 0) {
            found = dynamic_cast<TMetaObject*>(providers->GetItem(i));
            return;
          }
      });
  // A virtual call from the base constructor would not reach this class's override, so the child
  // lists are created here, once this class's own members exist.
  TMsLinkedServer::CreateChildLists();
}

// Takes the lists down in the reverse order of CreateChildLists. A list added there needs its
// counterpart here.
TMsLinkedServer::~TMsLinkedServer() {
  SetupChildList(false, FRemoteDatabases, -1, false, {}, {});
  SetupChildList(false, FLoginMappings, -1, false, {}, {});
}

void TMsLinkedServer::CreateChildLists() {
  TMetaObject::CreateChildLists();
  SetupChildList(true, FLoginMappings, -1, false, TMsLoginMappings::ClassRef(), TMsLoginMapping::ClassRef());
  SetupChildList(true, FRemoteDatabases, -1, false, TMsRemoteDatabases::ClassRef(),
                 TMsRemoteDatabase::ClassRef());
}

void TMsLinkedServer::SetDataSource(const QString& value) {
  SetAndRecord(this, FDataSource, value, mdMsLinkedServerOption);
}

void TMsLinkedServer::SetProviderString(const QString& value) {
  SetAndRecord(this, FProviderString, value, mdMsLinkedServerOption);
}

void TMsLinkedServer::SetLocation(const QString& value) {
  SetAndRecord(this, FLocation, value, mdMsLinkedServerOption);
}

void TMsLinkedServer::SetCatalog(const QString& value) {
  SetAndRecord(this, FCatalog, value, mdMsLinkedServerOption);
}

void TMsLinkedServer::SetProductName(const QString& value) {
  SetAndRecord(this, FProductName, value, mdMsLinkedServerOption);
}

// The value is unsigned, so only the upper bound needs a check. Refusing 4 and above here is what
// lets DefaultMappingStatement treat its default branch as sbRemoteLogin.
void TMsLinkedServer::SetSecurityBehavior(quint8 value) {
  if (value > sbRemoteLogin)
    throw EDatabaseError(u"%1 is no security behaviour of a linked server (0 to 3)"_s.arg(value));
  SetAndRecord(this, FSecurityBehavior, value, mdMsLinkedServerBehavior);
}

void TMsLinkedServer::SetRemoteLogin(const QString& value) {
  SetAndRecord(this, FRemoteLogin, value, mdMsLinkedServerRemoteLogin);
}

void TMsLinkedServer::SetRemotePassword(const QString& value) {
  SetAndRecord(this, FRemotePassword, value, mdMsLinkedServerRemotePassword);
}

TMsOleDbProvider* TMsLinkedServer::GetProvider() {
  return dynamic_cast<TMsOleDbProvider*>(FProvider->GetObject());
}

QString TMsLinkedServer::GetProviderName() {
  return FProvider->GetName();
}

// Compares the names before and after instead of the objects, because only the name reaches the
// script. Setting a provider of the same name records no change.
void TMsLinkedServer::SetProvider(TMsOleDbProvider* provider) {
  const QString before = FProvider->GetName();
  FProvider->SetObject(provider);
  if (FProvider->GetName() != before) PropertyChanged(mdMsLinkedServerOption);
}

void TMsLinkedServer::SetProviderName(const QString& name) {
  if (FProvider->GetName() == name) return;
  FProvider->SetName(name);
  PropertyChanged(mdMsLinkedServerOption);
}

// Assigns the fields directly instead of through the setters, so a freshly loaded linked server
// has no recorded changes. Without bit 1 in flags only the inherited part is loaded and the fields
// here keep their values.
void TMsLinkedServer::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  FProductName = MsRowString(query, u"product_name"_s);
  FProvider->SetName(MsRowString(query, u"provider_name"_s));
  FProviderString = MsRowString(query, u"provider_string"_s);
  FLocation = MsRowString(query, u"server_location"_s);
  FDataSource = MsRowString(query, u"server_data_source"_s);
  FCatalog = MsRowString(query, u"init_catalog"_s);
  // The behaviour arrives as text and must be a whole number from 0 to 3. The range is checked on
  // the int before the cast to quint8: a reported 256 would otherwise become 0 and pass for
  // sbNotMade. Empty or non-numeric text raises as well.
  const QString behavior = MsRowString(query, u"security_behavior_for_not_mapped_user"_s).trimmed();
  bool ok = false;
  const int value = behavior.toInt(&ok);
  if (!ok || value < sbNotMade || value > sbRemoteLogin)
    throw EDatabaseError(
        u"Linked server %1 reports the security behaviour \"%2\", which this program does not "
        u"know"_s.arg(MsQuoteName(GetName()), behavior));
  FSecurityBehavior = quint8(value);
  // Cleared first so that a reload does not keep a login or typed password from before. Only
  // sbRemoteLogin has them; the placeholder then marks a password that exists but is not known
  // here.
  FRemoteLogin.clear();
  FRemotePassword.clear();
  if (FSecurityBehavior == sbRemoteLogin) {
    FRemoteLogin = MsRowString(query, u"remote_user_name_for_not_mapped_user"_s);
    FRemotePassword = sMsRemotePasswordPlaceholder;
  }
}

// A mapping also counts as being saved while its linked server is. Creating a server builds the
// scripts of its mappings inside the server's own save, when the mappings themselves are not
// saving; without this step those passwords would be sent as the mask.
bool TMsLinkedServer::IsSavingWithin(TMetaObject* object) {
  if (!object) return false;
  if (object->IsSaving()) return true;
  auto* mapping = dynamic_cast<TMsLoginMapping*>(object);
  TMsLinkedServer* server = mapping ? mapping->GetLinkedServer() : nullptr;
  return server && server->IsSaving();
}

// The order of the checks matters. An empty password is written as an empty literal in both cases,
// since there is nothing to hide. Outside a save the mask is returned before the placeholder is
// looked at, so a loaded object can show its script without an error; only a save raises for the
// placeholder.
QString TMsLinkedServer::PasswordLiteral(TMetaObject* owner, const QString& password) {
  if (password.isEmpty()) return MsUnicodeLiteral(QString());
  if (!IsSavingWithin(owner)) return MaskedLiteral();
  // The placeholder stands for a password the server never hands out: sending it would replace
  // the real one.
  if (password == sMsRemotePasswordPlaceholder)
    throw EDatabaseError(u"The remote password of %1 is not known: enter it again before saving"_s.arg(
        MsQuoteName(owner->GetName())));
  return MsUnicodeLiteral(password);
}

QString TMsLinkedServer::ParameterList(TMetaObject* owner, const QList<TMsProcedureParameter>& parameters) {
  QStringList items;
  for (const TMsProcedureParameter& p : parameters) {
    if (p.Value.isEmpty() && !p.Always) continue;
    // Both texts are inserted by a single arg call, which replaces the markers in one pass. A
    // value that itself contains "%1" is therefore left as it is.
    items << u"@%1 = %2"_s.arg(p.Name,
                               p.Secret ? PasswordLiteral(owner, p.Value) : MsUnicodeLiteral(p.Value));
  }
  return items.join(u",\r\n  "_s);
}

// Only the server name is written in any case; options left empty are omitted from the call. The
// statement for logins without a mapping follows, because it names the server that the first
// statement adds.
void TMsLinkedServer::GetDefinition(QString& text) {
  text.clear();
  const QString name = GetName();
  MsAppendStatement(text, u"EXEC master.dbo.sp_addlinkedserver\r\n  "_s +
                              ParameterList(this, {{u"server"_s, name, true},
                                                   {u"srvproduct"_s, FProductName},
                                                   {u"provider"_s, GetProviderName()},
                                                   {u"datasrc"_s, FDataSource},
                                                   {u"location"_s, FLocation},
                                                   {u"provstr"_s, FProviderString},
                                                   {u"catalog"_s, FCatalog}}));
  MsAppendStatement(text, DefaultMappingStatement());
}

// Builds the one statement that brings the mapping for all other logins (@locallogin = NULL) to
// the chosen behaviour. Both the create script and the alter script use it, so it has to work on a
// new server as well as on an existing one.
QString TMsLinkedServer::DefaultMappingStatement() {
  const QString server = MsUnicodeLiteral(GetName());
  QString login;
  switch (FSecurityBehavior) {
    // sp_addlinkedserver sets up a default mapping by itself, so this state is reached by dropping
    // that mapping, not by leaving the statement out.
    case sbNotMade:
      login = u"EXEC master.dbo.sp_droplinkedsrvlogin\r\n  @rmtsrvname = %1,\r\n  @locallogin = NULL"_s.arg(
          server);
      break;
    // These two differ only in @useself. With TRUE a login connects with its own credentials; with
    // FALSE and an empty remote user it gets no security context.
    case sbNoSecurityContext:
    case sbOwnContext:
      login =
          u"EXEC master.dbo.sp_addlinkedsrvlogin\r\n  @rmtsrvname = %1,\r\n  @locallogin = NULL,\r\n  "
          u"@useself = N'%2',\r\n  @rmtuser = N''"_s.arg(
              server, FSecurityBehavior == sbOwnContext ? u"TRUE"_s : u"FALSE"_s);
      break;
    // Only sbRemoteLogin arrives here, as the setter and the load refuse anything higher. On a
    // loaded server the password is still the placeholder, so changing just the remote login and
    // saving raises in PasswordLiteral until the password is entered again.
    default:
      login =
          u"EXEC master.dbo.sp_addlinkedsrvlogin\r\n  @rmtsrvname = %1,\r\n  @locallogin = NULL,\r\n  "
          u"@useself = N'FALSE',\r\n  @rmtuser = %2,\r\n  @rmtpassword = %3"_s.arg(
              server, MsUnicodeLiteral(FRemoteLogin), PasswordLiteral(this, FRemotePassword));
      break;
  }
  return login;
}

// The mappings come after the server's own script because sp_addlinkedsrvlogin needs an existing
// linked server. ApplyChanges collects the passwords of the mappings for the same reason: their
// statements can be part of the server's script.
void TMsLinkedServer::GetCreateScript(QString& text) {
  TMetaObject::GetCreateScript(text);
  if (!FLoginMappings) return;
  for (int i = 0; i < FLoginMappings->GetCount(); ++i) {
    auto* mapping = dynamic_cast<TMsLoginMapping*>(FLoginMappings->GetItem(i));
    if (!mapping) continue;
    QString part;
    mapping->GetCreateScript(part);
    if (!part.isEmpty()) text += u"\r\n\r\n"_s + part;
  }
}

// Uses the original name, the one the server knows. The droplogins argument removes the login
// mappings together with the server; without it sp_dropserver refuses a server that still has
// some.
void TMsLinkedServer::GetDropScript(QString& text, bool) {
  text.clear();
  QString name;
  GetOriginalName(name);
  MsAppendStatement(text,
                    u"EXEC master.dbo.sp_dropserver\r\n  @server = %1,\r\n  @droplogins = 'droplogins'"_s.arg(
                        MsUnicodeLiteral(name)));
}

// The entry with server_id 0 is the local server itself and is left out of the test. IF governs
// only the one statement after it, so this relies on GetDropScript producing a single EXEC.
void TMsLinkedServer::GetDropIfExistsScript(QString& text, bool cascade) {
  QString drop;
  GetDropScript(drop, cascade);
  QString name;
  GetOriginalName(name);
  text = u"IF EXISTS (SELECT s.name FROM sys.servers s WHERE s.server_id != 0 AND s.name = %1)\r\n  "_s.arg(
             MsUnicodeLiteral(name)) +
         drop;
}

// A new object has nothing to alter and gives an empty script. The options yield only an
// explanatory comment here, while ApplyChanges refuses the same change with an error.
void TMsLinkedServer::GetAlterScript(QString& text) {
  text.clear();
  if (IsNew()) return;
  if (HasAnyChangeOf({mdMsLinkedServerOption}))
    text =
        u"-- The provider, product, data source, location, provider string and catalog of an existing "
        u"linked server cannot be changed in place: drop it and add it again."_s;
  // The three details share one statement, since sp_addlinkedsrvlogin takes the behaviour, login
  // and password together. Changing two of them still writes it once.
  if (HasAnyChangeOf({mdMsLinkedServerBehavior, mdMsLinkedServerRemoteLogin, mdMsLinkedServerRemotePassword}))
    MsAppendStatement(text, DefaultMappingStatement());
}

// The refusal comes before the script is built, so nothing has been sent when it raises. New and
// deleted objects are exempt because they are added or dropped as a whole. The script has to be
// built while IsSaving holds, otherwise PasswordLiteral puts the mask into it.
void TMsLinkedServer::ApplyChanges() {
  if (!IsNew() && !IsDeleted() && HasAnyChangeOf({mdMsLinkedServerOption}))
    throw EDatabaseError(
        u"The provider, product, data source, location, provider string and catalog of linked "
        u"server %1 cannot be changed in place: drop it and add it again"_s.arg(MsQuoteName(GetName())));
  QString script;
  GetApplyScript(script);
  // The list must hold every password the script can contain, the server's own and those of its
  // mappings. One missing here would appear unmasked in the monitor.
  QStringList passwords{FRemotePassword};
  for (int i = 0; FLoginMappings && i < FLoginMappings->GetCount(); ++i)
    if (auto* mapping = dynamic_cast<TMsLoginMapping*>(FLoginMappings->GetItem(i)))
      passwords << mapping->GetRemotePassword();
  ApplyWithPasswords(this, script, passwords);
  // A typed password is not kept once the server has it.
  if (!FRemotePassword.isEmpty()) FRemotePassword = sMsRemotePasswordPlaceholder;
  // The passwords of the mappings may have gone out with the server's script, so they are replaced
  // too. Empty ones stay empty: the placeholder would claim a password that was never set.
  for (int i = 0; FLoginMappings && i < FLoginMappings->GetCount(); ++i)
    if (auto* mapping = dynamic_cast<TMsLoginMapping*>(FLoginMappings->GetItem(i));
        mapping && !mapping->GetRemotePassword().isEmpty())
      mapping->SetRemotePassword(sMsRemotePasswordPlaceholder);
}

// ---------------------------------------------------------------------------------------------------
// Login mappings

TVGObjectClass TMsLoginMapping::TClassMethods::GetOwnerClass() const {
  return TMsLoginMappings::ClassRef();
}

TVGDisplayPropertiesClass TMsLoginMapping::TClassMethods::GetDisplayPropertiesClass() const {
  return TMsLoginMappingDisplayProperties::ClassRef();
}

QString TMsLoginMappings::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langLoginMappings"_s, u"Login Mappings"_s);
}

TVGDisplayPropertiesClass TMsLoginMappings::TClassMethods::GetDisplayPropertiesClass() const {
  return TMsLoginMappingsDisplayProperties::ClassRef();
}

TMsLinkedServer* TMsLoginMapping::GetLinkedServer() {
  return dynamic_cast<TMsLinkedServer*>(GetParentObject());
}

void TMsLoginMapping::SetUsesOwnCredentials(bool value) {
  SetAndRecord(this, FUsesOwnCredentials, value, mdMsLinkedServerBehavior);
}

void TMsLoginMapping::SetRemoteLogin(const QString& value) {
  SetAndRecord(this, FRemoteLogin, value, mdMsLinkedServerRemoteLogin);
}

void TMsLoginMapping::SetRemotePassword(const QString& value) {
  SetAndRecord(this, FRemotePassword, value, mdMsLinkedServerRemotePassword);
}

// Adds the server's logins to the inherited choices, skipping names already in the list. Without a
// server or a login list the inherited choices stand alone.
void TMsLoginMapping::GetNameChoices(TWideStrings* strings) {
  TMetaObject::GetNameChoices(strings);
  TMetaObject* server = GetServer();
  auto* metaServer = dynamic_cast<TMetaServer*>(server);
  TMetaObjectList* logins = metaServer ? metaServer->GetUsers() : nullptr;
  for (int i = 0; logins && i < logins->GetCount(); ++i)
    if (strings->IndexOf(logins->GetItem(i)->GetName()) < 0) strings->Add(logins->GetItem(i)->GetName());
}

void TMsLoginMapping::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  FRemoteLogin = MsRowString(query, u"remote_user_name"_s);
  FUsesOwnCredentials = MsRowBool(query, u"uses_self_credential"_s);
  // A mapping that uses the login's own credentials has no remote password, so the field is empty.
  // Any other gets the placeholder, which makes a later save ask for the password instead of
  // overwriting it.
  FRemotePassword = FUsesOwnCredentials ? QString() : sMsRemotePasswordPlaceholder;
}

// Serves both creating and altering a mapping. With own credentials the remote user and password
// are left out altogether; otherwise both are written even when empty, so an empty password goes
// out as an explicit empty literal.
void TMsLoginMapping::GetDefinition(QString& text) {
  text.clear();
  TMsLinkedServer* server = GetLinkedServer();
  QList<TMsProcedureParameter> parameters{{u"rmtsrvname"_s, server ? server->GetName() : QString(), true},
                                          {u"locallogin"_s, GetName(), true},
                                          {u"useself"_s, FUsesOwnCredentials ? u"TRUE"_s : u"FALSE"_s, true}};
  if (!FUsesOwnCredentials) {
    parameters << TMsProcedureParameter{u"rmtuser"_s, FRemoteLogin, true};
    parameters << TMsProcedureParameter{u"rmtpassword"_s, FRemotePassword, true, true};
  }
  MsAppendStatement(text, u"EXEC master.dbo.sp_addlinkedsrvlogin\r\n  "_s +
                              TMsLinkedServer::ParameterList(this, parameters));
}

// The mapping is addressed by the linked server's current name and by its own original name, since
// the mapping's name is the local login the server has stored.
void TMsLoginMapping::GetDropScript(QString& text, bool) {
  text.clear();
  TMsLinkedServer* server = GetLinkedServer();
  QString name;
  GetOriginalName(name);
  MsAppendStatement(
      text, u"EXEC master.dbo.sp_droplinkedsrvlogin\r\n  @rmtsrvname = %1,\r\n  @locallogin = %2"_s.arg(
                MsUnicodeLiteral(server ? server->GetName() : QString()), MsUnicodeLiteral(name)));
}

// Saves one mapping on its own, with the same order as the linked server: build the script, send
// it masked, then forget the typed password. If sending raises, the typed password stays for
// another attempt.
void TMsLoginMapping::ApplyChanges() {
  QString script;
  GetApplyScript(script);
  ApplyWithPasswords(this, script, {FRemotePassword});
  if (!FRemotePassword.isEmpty()) FRemotePassword = sMsRemotePasswordPlaceholder;
}

// ---------------------------------------------------------------------------------------------------
// The remote catalog

TVGObjectClass TMsRemoteDatabase::TClassMethods::GetOwnerClass() const {
  return TMsRemoteDatabases::ClassRef();
}

TVGDisplayPropertiesClass TMsRemoteDatabase::TClassMethods::GetDisplayPropertiesClass() const {
  return TMsRemoteDatabaseDisplayProperties::ClassRef();
}

QString TMsRemoteDatabases::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langRemoteDatabases"_s, u"Remote Databases"_s);
}

TVGDisplayPropertiesClass TMsRemoteDatabases::TClassMethods::GetDisplayPropertiesClass() const {
  return TMsRemoteDatabasesDisplayProperties::ClassRef();
}

TMsRemoteDatabase::TMsRemoteDatabase(TVGObject* parent) : TSimpleMetaObject(parent) {
  TMsRemoteDatabase::CreateChildLists();
}

TMsRemoteDatabase::~TMsRemoteDatabase() {
  SetupChildList(false, FViews, -1, false, {}, {});
  SetupChildList(false, FTables, -1, false, {}, {});
}

void TMsRemoteDatabase::CreateChildLists() {
  TSimpleMetaObject::CreateChildLists();
  SetupChildList(true, FTables, -1, false, TMsRemoteTables::ClassRef(), TMsRemoteTable::ClassRef());
  SetupChildList(true, FViews, -1, false, TMsRemoteViews::ClassRef(), TMsRemoteView::ClassRef());
}

TMsLinkedServer* TMsRemoteDatabase::GetLinkedServer() {
  return dynamic_cast<TMsLinkedServer*>(GetParentObject());
}

// For the default catalog the text ends in a dot, which leaves the catalog part empty.
// GetFourPartName relies on that dot.
QString TMsRemoteDatabase::GetDisplayName(int mode) {
  if (mode == 0) return GetName();
  TMsLinkedServer* server = GetLinkedServer();
  const QString serverName = MsQuoteName(server ? server->GetName() : QString());
  if (FDefaultCatalog) return serverName + u'.';
  return serverName + u'.' + MsQuoteName(GetName());
}

void TMsRemoteDatabase::LoadFromQuery(TEngQuery* query, int flags) {
  TSimpleMetaObject::LoadFromQuery(query, flags);
  FDefaultCatalog = MsRowBool(query, u"is_default_catalog"_s);
}

// Leaves the column list alone: during this constructor HasColumns would answer with the version
// of this class, which is false. TMsRemoteTable creates the list in its own constructor instead.
TMsRemoteObject::TMsRemoteObject(TVGObject* parent) : TSimpleMetaObject(parent) {}

TMsRemoteObject::~TMsRemoteObject() {
  SetupChildList(false, FFields, -1, false, {}, {});
}

// HasColumns decides whether the column list is created, so a view ends up without one and users
// of FFields have to allow for null.
void TMsRemoteObject::CreateChildLists() {
  TSimpleMetaObject::CreateChildLists();
  SetupChildList(HasColumns(), FFields, -1, false, TMsRemoteFields::ClassRef(), TMsRemoteField::ClassRef());
}

TMsRemoteDatabase* TMsRemoteObject::GetRemoteDatabase() {
  return dynamic_cast<TMsRemoteDatabase*>(GetParentObject());
}

// Keeps the number of dots right when parts are missing. With catalog and schema the name is
// [SRV].[Sales].[dbo].[Orders]; without a schema it is [SRV].[Sales]..[Orders]; in the default
// catalog it is [SRV]..[dbo].[Orders], and with neither [SRV]...[Orders].
QString TMsRemoteObject::GetFourPartName() {
  TMsRemoteDatabase* database = GetRemoteDatabase();
  QString text = database ? database->GetDisplayName(1) : QString();
  const QString name = GetName();
  if (ExtractSchemaName(name).isEmpty()) text += u'.';
  text += u'.';
  const QString schema = ExtractSchemaName(name);
  text += schema.isEmpty() ? MsQuoteName(name)
                           : MsQuoteName(schema) + u'.' + MsQuoteName(ExtractObjectName(name));
  return text;
}

QString TMsRemoteObject::GetDisplayName(int mode) {
  return mode == 0 ? GetName() : GetFourPartName();
}

void TMsRemoteObject::GetSelectAllSQL(QString& text) {
  text = u"SELECT * FROM "_s + GetFourPartName();
}

// The condition is never true, so the result describes the columns without bringing any rows.
void TMsRemoteObject::GetEmptySelectSQL(QString& text) {
  text = u"SELECT * FROM %1 WHERE 1 = 0"_s.arg(GetFourPartName());
}

void TMsRemoteObject::GetCountSQL(QString& text) {
  text = u"SELECT COUNT(*) FROM "_s + GetFourPartName();
}

// TOP cannot skip rows, so the query asks for the skipped ones too: count 100 and offset 200 give
// TOP 300, with the first 200 still in the result. The sum is made in 64 bits because two large
// int values could overflow. The name is inserted last, so a percent sign in it is not taken for a
// marker.
void TMsRemoteObject::GetSelectRowRangeSQL(int count, int offset, QString& text) {
  text = u"SELECT TOP %1 * FROM %2"_s.arg(qint64(count) + qint64(offset)).arg(GetFourPartName());
}

// Gives an empty list for a view, which has no column list, and for a table whose columns are not
// in the list.
void TMsRemoteObject::GetColumnNames(QStringList& names) {
  names.clear();
  for (int i = 0; FFields && i < FFields->GetCount(); ++i) names << FFields->GetItem(i)->GetName();
}

TMsRemoteTable::TMsRemoteTable(TVGObject* parent) : TMsRemoteObject(parent) {
  // Here HasColumns already answers true, so this call creates the column list that the base
  // constructor could not.
  TMsRemoteTable::CreateChildLists();
}

TVGObjectClass TMsRemoteTable::TClassMethods::GetOwnerClass() const {
  return TMsRemoteTables::ClassRef();
}

TVGDisplayPropertiesClass TMsRemoteTable::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaTableDisplayProperties::ClassRef();
}

TVGObjectClass TMsRemoteView::TClassMethods::GetOwnerClass() const {
  return TMsRemoteViews::ClassRef();
}

TVGDisplayPropertiesClass TMsRemoteView::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaViewDisplayProperties::ClassRef();
}

TVGDisplayPropertiesClass TMsRemoteTables::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaTablesDisplayProperties::ClassRef();
}

TVGDisplayPropertiesClass TMsRemoteViews::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaViewsDisplayProperties::ClassRef();
}

TVGObjectClass TMsRemoteField::TClassMethods::GetOwnerClass() const {
  return TMsRemoteFields::ClassRef();
}

TVGDisplayPropertiesClass TMsRemoteField::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaFieldDisplayProperties::ClassRef();
}

TVGDisplayPropertiesClass TMsRemoteFields::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaFieldsDisplayProperties::ClassRef();
}

void TMsRemoteField::LoadFromQuery(TEngQuery* query, int flags) {
  TSimpleMetaObject::LoadFromQuery(query, flags);
  FTypeName = MsRowString(query, u"typename"_s);
}

// ---------------------------------------------------------------------------------------------------
// Below the server

TMetaDatabase* TMsLinkedServer::GetDatabase() {
  // This and the overrides below find the server by walking up the parents on each call. Nothing
  // is cached, so the answer follows the object when its parent changes, and it is null while the
  // object is detached.
  return ServerDatabase(this);
}

TMetaObject* TMsLinkedServer::GetServer() {
  return OwningServer(this);
}

TMetaDatabase* TMsLoginMapping::GetDatabase() {
  return ServerDatabase(this);
}

TMetaObject* TMsLoginMapping::GetServer() {
  return OwningServer(this);
}

TMetaDatabase* TMsRemoteDatabase::GetDatabase() {
  return ServerDatabase(this);
}

TMetaObject* TMsRemoteDatabase::GetServer() {
  return OwningServer(this);
}

TMetaDatabase* TMsRemoteObject::GetDatabase() {
  return ServerDatabase(this);
}

TMetaObject* TMsRemoteObject::GetServer() {
  return OwningServer(this);
}

TMetaDatabase* TMsRemoteField::GetDatabase() {
  return ServerDatabase(this);
}

TMetaObject* TMsRemoteField::GetServer() {
  return OwningServer(this);
}

// ---------------------------------------------------------------------------------------------------

void MsRegisterLinkedServerLists() {
  // Classes registered already (another module's, or a test's) stay.
  const auto add = [](TMsServerListKind kind, TVGObjectClass list, TVGObjectClass item) {
    // A kind counts as registered once it has an item class. The first registration wins, so
    // calling this function again changes nothing.
    if (!MsServerListItemClass(kind)) MsRegisterServerListClasses(kind, list, item);
  };
  add(mslCredentials, TMsCredentials::ClassRef(), TMsCredential::ClassRef());
  add(mslLinkedServers, TMsRemoteServers::ClassRef(), TMsLinkedServer::ClassRef());
  add(mslOleDbProviders, TMsOleDbProviders::ClassRef(), TMsOleDbProvider::ClassRef());
}
