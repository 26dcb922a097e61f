/*
 * Keeps the settings for reaching a database server (login, SSH, HTTP tunnel with its proxy and
 * authentication, time-outs), copies and compares them, and saves them to a tree of storage items.
 * Loading passes the object's current value as the default for nearly every key, so what a file
 * leaves out stays as it was. A nested group is owned by its parent, stored in a child item of its
 * own, and reports its changes to the parent. Passwords go to storage through ScrambleText and
 * come back through UnscrambleText. Time-outs are dynamic properties reached through free
 * functions, and the URL routines at the end keep passwords out of stored and displayed addresses.
 */
#include "uConnectionOptions.h"
#include "uConnectTimeout.h"

#include "StringProcs.h"
#include "uCoreExceptions.h"
#include "uException.h"
#include "uRegularExpression.h"

#include <QVariant>

#include <algorithm>
#include <utility>

namespace {

// These keys are shared by several option groups. They do not collide, because each group writes
// to its own storage item: the server's "host" lies in the connection's item, the SSH host in its
// "ssh_secure" child. Renaming one would orphan the values in existing files.
const QString kHost = QStringLiteral("host");
const QString kPort = QStringLiteral("port");
const QString kLogin = QStringLiteral("login");
const QString kPassword = QStringLiteral("password");

// Writes a text when it is not empty.
void AddIfNotEmpty(TPropertySuite* properties, const QString& name, const QString& value) {
  if (!value.isEmpty()) properties->Add(name, value);
}

// Zero stands for "not set" here, so the key is left out, and a reader then keeps the value it
// already has.
void AddIfNotZero(TPropertySuite* properties, const QString& name, int value) {
  if (value != 0) properties->AddInt(name, value);
}

// A stored secret read back: the default is the current value in its stored (scrambled) form,
// so an absent key keeps the secret.
QString ReadSecret(const TPropertySuite* properties, const QString& name, const QString& current) {
  return UnscrambleText(properties->GetValue(name, ScrambleText(current)));
}

// When the pattern matches and its group 3 is not empty, the text of the given group; else the
// whole input. A scheme is a scheme in any letter case.
QString ExtractURLPart(const QString& url, const QString& pattern, int group) {
  const auto expression = CreateRegularExpression(pattern);
  expression->IncludeOption(roIgnoreCase);
  if (expression->Execute(url) && !expression->GetMatch(3).isEmpty()) return expression->GetMatch(group);
  return url;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TOptionCollection

TOptionCollection::TOptionCollection(QObject* parent) : TPersistent(parent) {}

TOptionCollection::~TOptionCollection() = default;

// Silent while an update is open; the EndUpdate that brings the count back to 0 raises the event
// instead. Having no handler is fine.
void TOptionCollection::Changed() {
  if (FUpdateCount == 0 && FOnChange) FOnChange(this);
}

void TOptionCollection::Changing() {
  if (FUpdateCount == 0 && FOnChanging) FOnChanging(this);
}

// Calls nest, and the outermost pair raises the events: two BeginUpdate and two EndUpdate calls
// give one Changing and one Changed. Changing has to come before the count goes up, since it is
// silent once the count is above 0.
void TOptionCollection::BeginUpdate() {
  if (FUpdateCount == 0) Changing();
  ++FUpdateCount;
}

// The count goes down first, because Changed stays silent above 0. The event is raised even when
// nothing was altered in between. Each BeginUpdate needs its EndUpdate on the exception path too,
// or the object would stay silent from then on.
void TOptionCollection::EndUpdate() {
  VG_ASSERT(FUpdateCount > 0, "EndUpdate without BeginUpdate");
  --FUpdateCount;
  if (FUpdateCount == 0) Changed();
}

// Any option collection is accepted as a source, with nothing to copy at this level; null or a
// foreign class is left to TPersistent::Assign. Most overrides call this first and then use source
// without a null check, so they depend on that call not returning for null.
void TOptionCollection::Assign(const TPersistent* source) {
  if (!source || !source->InheritsFrom(TOptionCollection::StaticClass())) TPersistent::Assign(source);
}

// Empty, like LoadFromStorage, so that each override can call its base class first without asking
// whether there is anything to do.
void TOptionCollection::SaveToStorage(TStorageItem*) {}

void TOptionCollection::LoadFromStorage(TStorageItem*) {}

// Binds the child's two events to this object, which must therefore live as long as the child; the
// callers here pass objects they own through a unique_ptr.
void TOptionCollection::RouteChangeEvents(TOptionCollection* child) {
  child->SetOnChanging(TNotifyEvent::Bind<&TOptionCollection::ChildChanging>(this));
  child->SetOnChange(TNotifyEvent::Bind<&TOptionCollection::ChildChanged>(this));
}

// ---------------------------------------------------------------------------------------------------
// TSecureConnectionOptions

TSecureConnectionOptions::TSecureConnectionOptions(QObject* parent) : TOptionCollection(parent) {}

TSecureConnectionOptions::~TSecureConnectionOptions() = default;

// The class is checked again after the base call, because the base accepts any option collection,
// including one that has no secure flag to copy.
void TSecureConnectionOptions::Assign(const TPersistent* source) {
  TOptionCollection::Assign(source);
  if (source->InheritsFrom(TSecureConnectionOptions::StaticClass()))
    SetSecure(static_cast<const TSecureConnectionOptions*>(source)->FSecure);
}

void TSecureConnectionOptions::SaveToStorage(TStorageItem* item) {
  TOptionCollection::SaveToStorage(item);
  item->GetProperties()->AddBool(QStringLiteral("secure"), FSecure);
}

void TSecureConnectionOptions::LoadFromStorage(TStorageItem* item) {
  TOptionCollection::LoadFromStorage(item);
  SetSecure(item->GetProperties()->GetBool(QStringLiteral("secure"), FSecure));
}

// ---------------------------------------------------------------------------------------------------
// TSSHConnectionOptions

TSSHConnectionOptions::TSSHConnectionOptions(QObject* parent) : TSecureConnectionOptions(parent) {}

TSSHConnectionOptions::~TSSHConnectionOptions() = default;

// A source that is merely a TSecureConnectionOptions hands over its secure flag through the base
// call and leaves the SSH fields as they are.
void TSSHConnectionOptions::Assign(const TPersistent* source) {
  TSecureConnectionOptions::Assign(source);
  if (!source->InheritsFrom(TSSHConnectionOptions::StaticClass())) return;
  const auto* other = static_cast<const TSSHConnectionOptions*>(source);
  SetSSHHost(other->FSSHHost);
  SetSSHPort(other->FSSHPort);
  SetSSHLogin(other->FSSHLogin);
  SetSSHPassword(other->FSSHPassword);
  SetSSHPrivateKeyFileName(other->FSSHPrivateKeyFileName);
  SetSSHPrivateKeyPassphrase(other->FSSHPrivateKeyPassphrase);
  SetRemoteHost(other->FRemoteHost);
  SetRemotePort(other->FRemotePort);
  SetAuthenticationType(other->FAuthenticationType);
}

// Empty texts and zero ports are left out. The authentication mode is written in every case, so a
// saved file states it even when it is the default.
void TSSHConnectionOptions::SaveToStorage(TStorageItem* item) {
  TSecureConnectionOptions::SaveToStorage(item);
  TPropertySuite* properties = item->GetProperties();
  AddIfNotEmpty(properties, kHost, FSSHHost);
  AddIfNotZero(properties, kPort, FSSHPort);
  AddIfNotEmpty(properties, kLogin, FSSHLogin);
  if (!FSSHPassword.isEmpty()) properties->Add(kPassword, ScrambleText(FSSHPassword));
  AddIfNotEmpty(properties, QStringLiteral("remote_host"), FRemoteHost);
  AddIfNotZero(properties, QStringLiteral("remote_port"), FRemotePort);
  // Stored as the enumerator's ordinal. Reordering TSSHAuthenticationType, or inserting a value in
  // the middle, would change the meaning of existing files.
  properties->AddInt(QStringLiteral("authentication_mode"), FAuthenticationType);
  AddIfNotEmpty(properties, QStringLiteral("ssh_private_key_file_name"), FSSHPrivateKeyFileName);
  if (!FSSHPrivateKeyPassphrase.isEmpty())
    properties->Add(QStringLiteral("ssh_private_key_passphrase"), ScrambleText(FSSHPrivateKeyPassphrase));
}

void TSSHConnectionOptions::LoadFromStorage(TStorageItem* item) {
  TSecureConnectionOptions::LoadFromStorage(item);
  const TPropertySuite* properties = item->GetProperties();
  SetSSHHost(properties->GetValue(kHost, FSSHHost));
  SetSSHPort(properties->GetInt(kPort, FSSHPort));
  SetSSHLogin(properties->GetValue(kLogin, FSSHLogin));
  SetSSHPassword(ReadSecret(properties, kPassword, FSSHPassword));
  SetRemoteHost(properties->GetValue(QStringLiteral("remote_host"), FRemoteHost));
  SetRemotePort(properties->GetInt(QStringLiteral("remote_port"), FRemotePort));
  // Files of older versions only say whether a key is used.
  const QString keyBasedAuth = QStringLiteral("use_ssh_key_based_auth");
  // The old key decides when it is present and true. When it is false or absent,
  // authentication_mode is read instead, and a file without that key either leaves the current
  // type alone.
  if (properties->Exists(keyBasedAuth) && properties->GetBool(keyBasedAuth, false)) {
    SetAuthenticationType(sshAtPublicKey);
  } else {
    // An ordinal outside the type keeps the current value, like any value that does not read.
    const int mode = properties->GetInt(QStringLiteral("authentication_mode"), FAuthenticationType);
    // The check takes sshAtPassword as the lowest ordinal and sshAtKeyboardInteractive as the
    // highest. A type added after the latter is refused on loading until this bound moves with it.
    if (mode >= sshAtPassword && mode <= sshAtKeyboardInteractive)
      SetAuthenticationType(static_cast<TSSHAuthenticationType>(mode));
  }
  SetSSHPrivateKeyFileName(
      properties->GetValue(QStringLiteral("ssh_private_key_file_name"), FSSHPrivateKeyFileName));
  SetSSHPrivateKeyPassphrase(
      ReadSecret(properties, QStringLiteral("ssh_private_key_passphrase"), FSSHPrivateKeyPassphrase));
}

// Two connections without SSH are the same whatever else their SSH fields hold. With SSH on both
// sides the host decides, in any letter case; port, login and authentication are not compared.
bool TSSHConnectionOptions::IsSame(const TSSHConnectionOptions* other) const {
  if (GetSecure() != other->GetSecure()) return false;
  return !GetSecure() || FSSHHost.compare(other->FSSHHost, Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------------------------------
// THTTPProxyServerOptions

THTTPProxyServerOptions::THTTPProxyServerOptions(QObject* parent) : TOptionCollection(parent) {
  SetDefaults();
}

THTTPProxyServerOptions::~THTTPProxyServerOptions() = default;

// The scrambled form is computed on each call from the plain password the object holds;
// SetEncodedPassword does the reverse, so no second copy has to be kept in step.
QString THTTPProxyServerOptions::GetEncodedPassword() const {
  return ScrambleText(FPassword);
}

void THTTPProxyServerOptions::SetEncodedPassword(const QString& value) {
  SetPassword(UnscrambleText(value));
}

// Writes the fields directly, so no change event is raised from here, also when it is called after
// construction.
void THTTPProxyServerOptions::SetDefaults() {
  FUseProxy = false;
  FAddress.clear();
  FPort = 8080;
  FLogin.clear();
  FPassword.clear();
}

void THTTPProxyServerOptions::Assign(const TPersistent* source) {
  TOptionCollection::Assign(source);
  if (!source->InheritsFrom(THTTPProxyServerOptions::StaticClass())) return;
  const auto* other = static_cast<const THTTPProxyServerOptions*>(source);
  SetUseProxy(other->FUseProxy);
  SetAddress(other->FAddress);
  SetPort(other->FPort);
  SetLogin(other->FLogin);
  SetPassword(other->FPassword);
}

void THTTPProxyServerOptions::SaveToStorage(TStorageItem* item) {
  TOptionCollection::SaveToStorage(item);
  TPropertySuite* properties = item->GetProperties();
  properties->AddBool(QStringLiteral("use_proxy"), FUseProxy);
  AddIfNotEmpty(properties, QStringLiteral("address"), FAddress);
  AddIfNotZero(properties, kPort, FPort);
  AddIfNotEmpty(properties, kLogin, FLogin);
  if (!FPassword.isEmpty()) properties->Add(kPassword, ScrambleText(FPassword));
}

void THTTPProxyServerOptions::LoadFromStorage(TStorageItem* item) {
  TOptionCollection::LoadFromStorage(item);
  const TPropertySuite* properties = item->GetProperties();
  SetUseProxy(properties->GetBool(QStringLiteral("use_proxy"), FUseProxy));
  SetAddress(properties->GetValue(QStringLiteral("address"), FAddress));
  SetPort(properties->GetInt(kPort, FPort));
  SetLogin(properties->GetValue(kLogin, FLogin));
  SetPassword(ReadSecret(properties, kPassword, FPassword));
}

// Proxy settings count when both sides use the proxy; with it off on both, a differing address
// does not matter. Address and login compare in any letter case, and the password is left out of
// the comparison.
bool THTTPProxyServerOptions::IsSame(const THTTPProxyServerOptions* other) const {
  if (FUseProxy != other->FUseProxy) return false;
  return !FUseProxy || (FAddress.compare(other->FAddress, Qt::CaseInsensitive) == 0 &&
                        FPort == other->FPort && FLogin.compare(other->FLogin, Qt::CaseInsensitive) == 0);
}

// ---------------------------------------------------------------------------------------------------
// THTTPAuthOptions

THTTPAuthOptions::THTTPAuthOptions(QObject* parent) : TOptionCollection(parent) {
  SetDefaults();
}

THTTPAuthOptions::~THTTPAuthOptions() = default;

QString THTTPAuthOptions::GetEncodedPassword() const {
  return ScrambleText(FPassword);
}

void THTTPAuthOptions::SetEncodedPassword(const QString& value) {
  SetPassword(UnscrambleText(value));
}

void THTTPAuthOptions::SetDefaults() {
  FLogin.clear();
  FPassword.clear();
}

void THTTPAuthOptions::Assign(const TPersistent* source) {
  TOptionCollection::Assign(source);
  if (!source->InheritsFrom(THTTPAuthOptions::StaticClass())) return;
  const auto* other = static_cast<const THTTPAuthOptions*>(source);
  SetLogin(other->FLogin);
  SetPassword(other->FPassword);
}

void THTTPAuthOptions::SaveToStorage(TStorageItem* item) {
  TOptionCollection::SaveToStorage(item);
  TPropertySuite* properties = item->GetProperties();
  AddIfNotEmpty(properties, kLogin, FLogin);
  if (!FPassword.isEmpty()) properties->Add(kPassword, ScrambleText(FPassword));
}

void THTTPAuthOptions::LoadFromStorage(TStorageItem* item) {
  TOptionCollection::LoadFromStorage(item);
  const TPropertySuite* properties = item->GetProperties();
  SetLogin(properties->GetValue(kLogin, FLogin));
  SetPassword(ReadSecret(properties, kPassword, FPassword));
}

// Stricter than the proxy's comparison: the login must match in letter case, and the password
// counts as well.
bool THTTPAuthOptions::IsSame(const THTTPAuthOptions* other) const {
  VG_ASSERT(other, "HTTP authentication options to compare with must be assigned");
  return FLogin == other->FLogin && FPassword == other->FPassword;
}

// ---------------------------------------------------------------------------------------------------
// THTTPTunnelOptions

THTTPTunnelOptions::THTTPTunnelOptions(QObject* parent)
    : TOptionCollection(parent),
      FHTTPProxyServerOptions(std::make_unique<THTTPProxyServerOptions>()),
      FHTTPAuthOptions(std::make_unique<THTTPAuthOptions>()) {
  // The nested groups have set their own defaults in their constructors. Their events are routed
  // last, once this object is fully set up.
  SetDefaults();
  RouteChangeEvents(FHTTPProxyServerOptions.get());
  RouteChangeEvents(FHTTPAuthOptions.get());
}

THTTPTunnelOptions::~THTTPTunnelOptions() = default;

// Copies the values into the object owned here and takes no ownership of the argument. Passing the
// owned object itself does nothing.
void THTTPTunnelOptions::SetHTTPProxyServerOptions(THTTPProxyServerOptions* value) {
  if (value != FHTTPProxyServerOptions.get()) FHTTPProxyServerOptions->Assign(value);
}

void THTTPTunnelOptions::SetHTTPAuthOptions(THTTPAuthOptions* value) {
  if (value != FHTTPAuthOptions.get()) FHTTPAuthOptions->Assign(value);
}

// Resets the tunnel's own three fields; the proxy and authentication groups keep their values.
void THTTPTunnelOptions::SetDefaults() {
  FTunneling = false;
  FURL.clear();
  FVerifyCertificate = true;
}

void THTTPTunnelOptions::Assign(const TPersistent* source) {
  TOptionCollection::Assign(source);
  if (!source->InheritsFrom(THTTPTunnelOptions::StaticClass())) return;
  const auto* other = static_cast<const THTTPTunnelOptions*>(source);
  SetTunneling(other->FTunneling);
  SetURL(other->FURL);
  SetVerifyCertificate(other->FVerifyCertificate);
  SetHTTPProxyServerOptions(other->GetHTTPProxyServerOptions());
  SetHTTPAuthOptions(other->GetHTTPAuthOptions());
}

void THTTPTunnelOptions::SaveToStorage(TStorageItem* item) {
  TOptionCollection::SaveToStorage(item);
  TPropertySuite* properties = item->GetProperties();
  properties->AddBool(QStringLiteral("tunneling"), FTunneling);
  // A password typed into the address is kept scrambled beside it, as every other secret is.
  QString urlPassword;
  properties->Add(QStringLiteral("url"), URLWithoutPassword(FURL, &urlPassword));
  if (!urlPassword.isEmpty()) properties->Add(QStringLiteral("url_password"), ScrambleText(urlPassword));
  // Written when checking is turned off, and left out otherwise; LoadFromStorage reads a missing
  // key as true to match.
  if (!FVerifyCertificate) properties->AddBool(QStringLiteral("verify_certificate"), false);
  FHTTPProxyServerOptions->SaveToStorage(item->AddChild(QStringLiteral("http_proxy_server")));
  FHTTPAuthOptions->SaveToStorage(item->AddChild(QStringLiteral("http_authentication")));
}

void THTTPTunnelOptions::LoadFromStorage(TStorageItem* item) {
  TOptionCollection::LoadFromStorage(item);
  const TPropertySuite* properties = item->GetProperties();
  SetTunneling(properties->GetBool(QStringLiteral("tunneling"), FTunneling));
  QString urlPassword;
  // A password inside the stored address becomes the default for url_password. So an address saved
  // with its password inline loads as it is, while one saved in two parts is joined again below.
  const QString url = URLWithoutPassword(properties->GetValue(QStringLiteral("url"), FURL), &urlPassword);
  SetURL(URLWithPassword(url, ReadSecret(properties, QStringLiteral("url_password"), urlPassword)));
  // The default is true and not the current value, unlike the other keys. Saving omits the key
  // when checking is on, so keeping a current false here would turn a saved "on" into "off".
  SetVerifyCertificate(properties->GetBool(QStringLiteral("verify_certificate"), true));
  // A file without the child item leaves the whole group at its current values; the same goes for
  // the authentication group below.
  if (TStorageItem* child = item->FindChild(QStringLiteral("http_proxy_server")))
    FHTTPProxyServerOptions->LoadFromStorage(child);
  if (TStorageItem* child = item->FindChild(QStringLiteral("http_authentication")))
    FHTTPAuthOptions->LoadFromStorage(child);
}

bool THTTPTunnelOptions::IsSame(const THTTPTunnelOptions* other) const {
  if (FTunneling != other->FTunneling) return false;
  if (!FTunneling) return true;
  return NormalizeURL(FURL).compare(NormalizeURL(other->FURL), Qt::CaseInsensitive) == 0 &&
         FVerifyCertificate == other->FVerifyCertificate &&
         FHTTPProxyServerOptions->IsSame(other->GetHTTPProxyServerOptions()) &&
         FHTTPAuthOptions->IsSame(other->GetHTTPAuthOptions());
}

// ---------------------------------------------------------------------------------------------------
// TConnectionOptions

TConnectionOptions::TConnectionOptions(QObject* parent)
    : TOptionCollection(parent),
      FSSHOptions(std::make_unique<TSSHConnectionOptions>()),
      FHTTPTunnelOptions(std::make_unique<THTTPTunnelOptions>()) {
  // Runs while the object is still under construction, so an override in a derived class is not
  // reached from here. CreateConnectionOptions calls SetDefaults again for that reason.
  SetDefaults();
  RouteChangeEvents(FSSHOptions.get());
  RouteChangeEvents(FHTTPTunnelOptions.get());
}

TConnectionOptions::~TConnectionOptions() = default;

// Copies into the owned tunnel options as one update of this object. The catch block closes the
// update before rethrowing; otherwise the count would stay above 0 and later changes would go
// unreported.
void TConnectionOptions::WriteHTTPTunnelOptions(THTTPTunnelOptions* value) {
  if (value == FHTTPTunnelOptions.get()) return;
  BeginUpdate();
  try {
    FHTTPTunnelOptions->Assign(value);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// A null or foreign source is passed to the base before any update is opened, so a refused source
// raises no change event. A valid one is copied inside a single update.
void TConnectionOptions::Assign(const TPersistent* source) {
  if (!source || !source->InheritsFrom(TConnectionOptions::StaticClass())) {
    TOptionCollection::Assign(source);
    return;
  }
  BeginUpdate();
  try {
    AssignConnectionOptions(static_cast<const TConnectionOptions*>(source));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Copies field by field, and its caller opens the update. A new setting has to be added here and
// also in SaveToStorage and LoadFromStorage, or it is lost on copying or saving.
void TConnectionOptions::AssignConnectionOptions(const TConnectionOptions* source) {
  SetPort(source->FPort);
  SetLogin(source->FLogin);
  SetPassword(source->FPassword);
  SetHost(source->FHost);
  SetDatabase(source->FDatabase);
  SetClientEncoding(source->FClientEncoding);
  FSSHOptions->Assign(source->GetSSHOptions());
  FHTTPTunnelOptions->Assign(source->GetHTTPTunnelOptions());
  WriteIsWindowsAuth(source->FIsWindowsAuth);
  // The time-outs are dynamic properties, so they are copied through their accessors. A source
  // that never had one set hands over the default: a target at 5 seconds goes to 30 for the
  // connect time-out.
  SetConnectTimeout(this, GetConnectTimeout(source));
  SetStallTimeout(this, GetStallTimeout(source));
  SetCommandTimeoutOption(this, GetCommandTimeoutOption(source));
}

// Gives "db1/5432:bob@shop" for a kind with a port and "db1:bob@shop" for one without. The
// password is left out, and the tunnel's address is shown without its login.
QString TConnectionOptions::GetDisplayText() const {
  // One arg call with all the texts fills the places in a single pass, so a "%1" inside a login or
  // database name is not replaced in turn.
  QString text = HasPort()
                     ? QStringLiteral("%1/%2:%3@%4").arg(FHost, QString::number(FPort), FLogin, FDatabase)
                     : QStringLiteral("%1:%2@%3").arg(FHost, FLogin, FDatabase);
  if (FHTTPTunnelOptions->GetTunneling())
    text += QStringLiteral(" via ") + URLWithoutLogin(FHTTPTunnelOptions->GetURL());
  return text;
}

// The base class has no such string to give. There is no return statement, so the call must not
// come back.
QString TConnectionOptions::GetADOConnectionString() const {
  RaiseOperationNotImplemented();
}

// Tells whether two options lead to the same server by the same route. The database and the
// connection's own password are not compared; login and Windows authentication count when
// compareCredentials is set, and the port counts for kinds that have one.
bool TConnectionOptions::IsSameConnection(const TConnectionOptions* other, bool compareCredentials) const {
  bool same = FHost.compare(other->FHost, Qt::CaseInsensitive) == 0;
  if (compareCredentials) {
    same = same && FLogin.compare(other->FLogin, Qt::CaseInsensitive) == 0;
    if (SupportsWindowsAuth()) same = same && FIsWindowsAuth == other->FIsWindowsAuth;
  }
  if (HasPort()) same = same && FPort == other->FPort;
  return same && FSSHOptions->IsSame(other->GetSSHOptions()) &&
         FHTTPTunnelOptions->IsSame(other->GetHTTPTunnelOptions());
}

// Host, database, the SSH and tunnel groups and the time-outs are not touched. The client encoding
// is reset when the kind has a default for it, and otherwise keeps its value.
void TConnectionOptions::SetDefaults() {
  FLogin = GetDefaultLogin();
  FPassword = GetDefaultPassword();
  FPort = GetDefaultPort();
  if (HasDefaultClientEncoding()) FClientEncoding = GetDefaultClientEncoding();
  FIsWindowsAuth = false;
}

// Unlike the nested groups, the main fields are written even when empty or 0, so loading the file
// also clears a value the target held before.
void TConnectionOptions::SaveToStorage(TStorageItem* item) {
  TOptionCollection::SaveToStorage(item);
  TPropertySuite* properties = item->GetProperties();
  properties->Add(kHost, FHost);
  properties->AddInt(kPort, FPort);
  properties->Add(kLogin, FLogin);
  properties->Add(kPassword, ScrambleText(FPassword));
  properties->Add(QStringLiteral("database"), FDatabase);
  properties->Add(QStringLiteral("client_encoding"), FClientEncoding);
  FSSHOptions->SaveToStorage(item->AddChild(QStringLiteral("ssh_secure")));
  FHTTPTunnelOptions->SaveToStorage(item->AddChild(QStringLiteral("http_tunnel")));
  if (SupportsWindowsAuth()) properties->AddBool(QStringLiteral("is_windows_auth"), FIsWindowsAuth);
  // Time-outs are written when they differ from their defaults: 30 for connecting, 0 for the other
  // two. A connect time-out of 0 is therefore stored, as it means no limit and not "unset".
  if (const int timeout = GetConnectTimeout(this); timeout != cDefaultConnectTimeout)
    properties->AddInt(sConnectTimeout, timeout);
  if (const int stall = GetStallTimeout(this); stall > 0) properties->AddInt(sStallTimeout, stall);
  if (const int command = GetCommandTimeoutOption(this); command > 0)
    properties->SetInt(sCommandTimeout, command);
}

// Absent keys and child items keep the current values, so the result depends on what the object
// held before; start from fresh options to get the defaults for whatever a file omits.
void TConnectionOptions::LoadFromStorage(TStorageItem* item) {
  TOptionCollection::LoadFromStorage(item);
  const TPropertySuite* properties = item->GetProperties();
  SetHost(properties->GetValue(kHost, FHost));
  SetPort(properties->GetInt(kPort, FPort));
  SetLogin(properties->GetValue(kLogin, FLogin));
  SetPassword(ReadSecret(properties, kPassword, FPassword));
  SetDatabase(properties->GetValue(QStringLiteral("database"), FDatabase));
  SetClientEncoding(properties->GetValue(QStringLiteral("client_encoding"), FClientEncoding));
  if (TStorageItem* child = item->FindChild(QStringLiteral("ssh_secure")))
    FSSHOptions->LoadFromStorage(child);
  if (TStorageItem* child = item->FindChild(QStringLiteral("http_tunnel")))
    FHTTPTunnelOptions->LoadFromStorage(child);
  if (SupportsWindowsAuth())
    WriteIsWindowsAuth(properties->GetBool(QStringLiteral("is_windows_auth"), FIsWindowsAuth));
  // The setters raise a negative number from the file to 0, so a stored -5 loads as no limit.
  SetConnectTimeout(this, properties->GetInt(sConnectTimeout, GetConnectTimeout(this)));
  SetStallTimeout(this, properties->GetInt(sStallTimeout, GetStallTimeout(this)));
  SetCommandTimeoutOption(this, properties->GetInt(sCommandTimeout, GetCommandTimeoutOption(this)));
}

// ---------------------------------------------------------------------------------------------------
// Connect, stall and command time-outs: dynamic properties of the options object, so every server
// kind's options carry them without fields of each.

namespace {

// Names of the dynamic properties on the QObject, which are not declared in the class. The storage
// keys are the separate constants in uConnectTimeout.h, so the two sets can change independently.
const char* const kConnectTimeoutProperty = "connect_timeout";
const char* const kStallTimeoutProperty = "stall_timeout";
const char* const kCommandTimeoutProperty = "command_timeout";

// An unset property and null options both give an invalid QVariant, and so the default. A stored 0
// is valid and is returned as 0, which keeps "no limit" apart from "never set".
int SecondsProperty(const TConnectionOptions* options, const char* name, int defaultSeconds) {
  const QVariant value = options ? options->property(name) : QVariant();
  return value.isValid() ? value.toInt() : defaultSeconds;
}

// A negative value counts as 0; an unchanged one changes nothing.
void SetSecondsProperty(TConnectionOptions* options, const char* name, int defaultSeconds, int seconds) {
  // Null options are ignored here, as SecondsProperty answers them with the default.
  if (!options) return;
  const int value = std::max(seconds, 0);
  // Compares with the effective value, so setting 30 on options that never had a connect time-out
  // leaves the property unset and raises no event.
  if (SecondsProperty(options, name, defaultSeconds) == value) return;
  // setProperty knows nothing of the option events, so they are raised by hand around it. Inside
  // an open update both calls are silent, and the update's own pair covers the change.
  options->Changing();
  options->setProperty(name, value);
  options->Changed();
}

}  // namespace

int GetConnectTimeout(const TConnectionOptions* options) {
  return SecondsProperty(options, kConnectTimeoutProperty, cDefaultConnectTimeout);
}

void SetConnectTimeout(TConnectionOptions* options, int seconds) {
  SetSecondsProperty(options, kConnectTimeoutProperty, cDefaultConnectTimeout, seconds);
}

int GetCommandTimeoutOption(const TConnectionOptions* options) {
  return SecondsProperty(options, kCommandTimeoutProperty, 0);
}

void SetCommandTimeoutOption(TConnectionOptions* options, int seconds) {
  SetSecondsProperty(options, kCommandTimeoutProperty, 0, seconds);
}

// Blanks around the number are allowed, but the rest must be a number: " 15 " gives 15, "-1" gives
// 0, while "15s", an empty text and one too large for an int give the default of 30.
int ConnectTimeoutFromText(const QString& text) {
  bool ok = false;
  const int seconds = text.trimmed().toInt(&ok);
  if (!ok) return cDefaultConnectTimeout;
  return std::max(seconds, 0);
}

int GetStallTimeout(const TConnectionOptions* options) {
  return SecondsProperty(options, kStallTimeoutProperty, 0);
}

void SetStallTimeout(TConnectionOptions* options, int seconds) {
  SetSecondsProperty(options, kStallTimeoutProperty, 0, seconds);
}

// Differs from ConnectTimeoutFromText in the fallback: text that does not read as a number turns
// the limit off instead of giving 30 seconds.
int StallTimeoutFromText(const QString& text) {
  bool ok = false;
  const int seconds = text.trimmed().toInt(&ok);
  return ok ? std::max(seconds, 0) : 0;
}

// The library's text goes in last, so a percent sign followed by a digit inside it is not taken
// for a place to fill.
QString StallMessage(int seconds, const QString& libraryMessage) {
  return QStringLiteral("No data received from the server for %1 seconds; the connection was closed (%2)")
      .arg(seconds)
      .arg(libraryMessage);
}

// Builds options of a class known at run time. The caller owns the result; a null class, one not
// derived from TConnectionOptions, or one that cannot be created raises EInvalidArgument.
std::unique_ptr<TConnectionOptions> CreateConnectionOptions(TConnectionOptionsClass optionsClass) {
  // This check is what makes the static_cast below valid, since newInstance returns a plain
  // QObject.
  if (!optionsClass || !optionsClass->inherits(&TConnectionOptions::staticMetaObject))
    throw EInvalidArgument(
        QStringLiteral("%1 is not a class of connection options")
            .arg(optionsClass ? QString::fromLatin1(optionsClass->className()) : QStringLiteral("nil")));
  // Qt needs a constructor marked Q_INVOKABLE that takes a QObject parent, and gives null when the
  // class has none. The parent is null, so the unique_ptr is the sole owner.
  QObject* instance = optionsClass->newInstance(Q_ARG(QObject*, nullptr));
  if (!instance)
    throw EInvalidArgument(QStringLiteral("Cannot create connection options of class %1")
                               .arg(QString::fromLatin1(optionsClass->className())));
  std::unique_ptr<TConnectionOptions> options(static_cast<TConnectionOptions*>(instance));
  // Repeated on the finished object: overrides of the derived class take effect now, which they
  // could not do in the base constructor.
  options->SetDefaults();
  return options;
}

// ---------------------------------------------------------------------------------------------------
// URL routines

QString NormalizeURL(const QString& text) {
  QString url = text.trimmed();
  if (url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
      url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
    return url;
  if (!url.startsWith(QLatin1String("//"))) url.prepend(QLatin1String("//"));
  return QStringLiteral("http:") + url;
}

QString ExtractURLHost(const QString& url) {
  return ExtractURLPart(url, QStringLiteral(R"((http:|https:){0,1}(//){0,1}(.*?)(/|\\).*)"), 3);
}

QString ExtractURLLocation(const QString& url) {
  return ExtractURLPart(url, QStringLiteral(R"((http:|https:){0,1}(//){0,1}(.*?)\?.*)"), 3);
}

QString ExtractURLScheme(const QString& url) {
  return ExtractURLPart(url, QStringLiteral(R"((http:|https:){0,1}(//){0,1}(.*?)\?)"), 1);
}

// An address without a scheme gives false, in line with NormalizeURL, which makes it an http one.
bool IsHTTPSURL(const QString& url) {
  return url.trimmed().startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
}

namespace {

// Where the login of an address lies: from the start of its authority (after the scheme's "//",
// or at the start of an address without one) to its last "@" before the path; false when there
// is none.
bool FindURLLogin(const QString& url, qsizetype& start, qsizetype& at) {
  // Index of the first character from the given position that ends an authority, or -1 when it
  // runs to the end of the text.
  const auto pathFrom = [&url](qsizetype from) {
    for (qsizetype i = from; i < url.size(); ++i)
      if (const QChar c = url.at(i); c == u'/' || c == u'?' || c == u'#' || c == u'\\') return i;
    return qsizetype(-1);
  };
  const qsizetype slashes = url.indexOf(QLatin1String("//"));
  start = slashes >= 0 && pathFrom(0) == slashes ? slashes + 2 : 0;
  const qsizetype end = pathFrom(start);
  // An empty authority has no login. Without this test "/a@b" would have end 0 and search from -1,
  // which Qt takes as the last character, and the "@" of the path would pass for a login's.
  if (end == start) return false;
  at = url.lastIndexOf(u'@', end < 0 ? -1 : end - 1);
  return at >= start;
}

}  // namespace

QString URLWithoutPassword(const QString& url, QString* password) {
  if (password) password->clear();
  qsizetype start = 0, at = 0;
  if (!FindURLLogin(url, start, at)) return url;
  const qsizetype colon = url.indexOf(u':', start);
  // A first colon behind the "@" introduces the port, as in "bob@h:80", so there is no password.
  // Taking the first colon also lets a password contain further ones.
  if (colon < 0 || colon > at) return url;
  if (password) *password = url.mid(colon + 1, at - colon - 1);
  return url.left(colon) + url.mid(at);
}

QString URLWithoutLogin(const QString& url) {
  qsizetype start = 0, at = 0;
  if (!FindURLLogin(url, start, at)) return url;
  return url.left(start) + url.mid(at + 1);
}

// Reverses URLWithoutPassword by putting the password back before the "@". An address without a
// login has no place for it and is returned unchanged, and a password already in the address is
// kept.
QString URLWithPassword(const QString& url, const QString& password) {
  qsizetype start = 0, at = 0;
  if (password.isEmpty() || !FindURLLogin(url, start, at)) return url;
  const qsizetype colon = url.indexOf(u':', start);
  if (colon >= 0 && colon < at) return url;
  return url.left(at) + u':' + password + url.mid(at);
}

// A value with a semicolon, brace, equals sign or white space would break up an ODBC connection
// string, so it is put in braces with each closing brace doubled: "a;b}c" becomes "{a;b}}c}".
// Other values pass unchanged.
QString QuoteOdbcValue(const QString& value) {
  static const QRegularExpression special(QStringLiteral("[;{}=\\s]"));
  if (!value.contains(special)) return value;
  QString escaped = value;
  escaped.replace(u'}', QStringLiteral("}}"));
  return u'{' + escaped + u'}';
}

QString EncodeURLParam(const QString& text) {
  // "%" first, so that no escape made here is escaped again; the blank last, as "+".
  static const std::pair<QChar, const char*> kReplacements[] = {
      {u'%', "%25"}, {u'!', "%21"}, {u'*', "%2A"}, {u'\'', "%27"}, {u'(', "%28"},
      {u')', "%29"}, {u';', "%3B"}, {u':', "%3A"}, {u'@', "%40"},  {u'&', "%26"},
      {u'=', "%3D"}, {u'+', "%2B"}, {u'$', "%24"}, {u',', "%2C"},  {u'/', "%2F"},
      {u'?', "%3F"}, {u'#', "%23"}, {u'[', "%5B"}, {u']', "%5D"},  {u' ', "+"},
  };
  QString result = text;
  // Each pass works on the result of the one before, so the table's order matters: "a b+c" becomes
  // "a b%2Bc" and then "a+b%2Bc". With the blank replaced before "+", its own "+" would turn into
  // "%2B".
  for (const auto& [c, replacement] : kReplacements) result.replace(c, QLatin1String(replacement));
  return result;
}
