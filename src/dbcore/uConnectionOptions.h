#pragma once
// How to reach one database: host, port, login, password, database, client encoding,
// operating-system authentication, and the two optional tunnels (SSH, and HTTP with its proxy
// and basic authentication). Every server kind derives its own TConnectionOptions; the class
// manager names the class, the connection factory creates it through its class reference
// (CreateConnectionOptions) and the engine connection copies what it needs.
//
// Option objects announce changes (OnChanging before, OnChange after), store themselves into a
// storage tree (project files keep the source and target options that way), compare and give a
// caption. The small URL routines at the end serve the HTTP tunnel and the captions.
//
// Passwords and pass phrases live in memory in plain text and are written to a storage tree
// scrambled (ScrambleText). Scrambling is obfuscation, not protection: project files hold them
// in that form because the file format does, so such files deserve owner-only permissions.
// Captions never include a password.

#include "Persistent.h"
#include "uObject.h"
#include "uStorer.h"

#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <memory>

// ---------------------------------------------------------------------------------------------------
// Option collection: change events, update brackets, storing

class TOptionCollection : public TPersistent, public IStoreRestore {
  Q_OBJECT
  VG_CLASS(TOptionCollection, TPersistent)
 public:
  // Update count 0; the defaults of this class (see SetDefaults for subclasses).
  explicit TOptionCollection(QObject* parent = nullptr);
  ~TOptionCollection() override;

  // Fire OnChange / OnChanging with this collection as sender, unless inside an update bracket.
  void Changed();
  void Changing();
  // An update bracket fires one OnChanging when it opens and one OnChange when it closes; the
  // changes inside fire nothing. Brackets nest.
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }

  TNotifyEvent GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent value) { FOnChange = value; }
  TNotifyEvent GetOnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent value) { FOnChanging = value; }

  // From another option collection: the base copies nothing and each subclass copies what it
  // knows after calling the inherited Assign, so collections of different classes share what
  // their common ancestors know. Any other source raises EConvertError.
  void Assign(const TPersistent* source) override;

  // The storable interface; they hand the work to SaveToStorage and LoadFromStorage.
  void Store(TStorageItem* item) override { SaveToStorage(item); }
  void Restore(TStorageItem* item) override { LoadFromStorage(item); }

  // Puts the class's default values in place directly, without events. C++ does not dispatch a
  // virtual call made in a base's constructor to the subclass, so every class whose defaults
  // differ from its parent's calls SetDefaults at the end of its own constructor (the creation
  // routine CreateConnectionOptions calls it once more on the finished object).
  virtual void SetDefaults() {}
  // Each class calls the inherited operation first, then writes or reads its own keys. Reading
  // takes the current value as the default of every key, so an absent key changes nothing, and
  // applies each value through its setter.
  virtual void SaveToStorage(TStorageItem* item);
  virtual void LoadFromStorage(TStorageItem* item);

 protected:
  // The setter pattern of every option: an equal value (texts compared exactly) changes
  // nothing; otherwise Changing, store, Changed.
  template <typename T>
  void UpdateValue(T& field, const T& value) {
    if (field == value) return;
    Changing();
    field = value;
    Changed();
  }
  // Makes a change of an owned sub-collection a change of this one.
  void RouteChangeEvents(TOptionCollection* child);

 private:
  void ChildChanging(TObject*) { Changing(); }
  void ChildChanged(TObject*) { Changed(); }

  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
  int FUpdateCount = 0;
};

// ---------------------------------------------------------------------------------------------------
// SSH tunnel

class TSecureConnectionOptions : public TOptionCollection {
  Q_OBJECT
  VG_CLASS(TSecureConnectionOptions, TOptionCollection)
  Q_PROPERTY(bool Secure READ GetSecure WRITE SetSecure)
 public:
  explicit TSecureConnectionOptions(QObject* parent = nullptr);
  ~TSecureConnectionOptions() override;

  // Whether the connection runs through the tunnel.
  bool GetSecure() const { return FSecure; }
  void SetSecure(bool value) { UpdateValue(FSecure, value); }

  void Assign(const TPersistent* source) override;
  // "secure", always.
  void SaveToStorage(TStorageItem* item) override;
  void LoadFromStorage(TStorageItem* item) override;

 private:
  bool FSecure = false;
};

class TSSHConnectionOptions : public TSecureConnectionOptions {
  Q_OBJECT
  VG_CLASS(TSSHConnectionOptions, TSecureConnectionOptions)
  Q_PROPERTY(QString SSHHost READ GetSSHHost WRITE SetSSHHost)
  Q_PROPERTY(int SSHPort READ GetSSHPort WRITE SetSSHPort)
  Q_PROPERTY(QString SSHLogin READ GetSSHLogin WRITE SetSSHLogin)
  Q_PROPERTY(QString SSHPrivateKeyFileName READ GetSSHPrivateKeyFileName WRITE SetSSHPrivateKeyFileName)
  Q_PROPERTY(QString RemoteHost READ GetRemoteHost WRITE SetRemoteHost)
  Q_PROPERTY(int RemotePort READ GetRemotePort WRITE SetRemotePort)
  Q_PROPERTY(TSSHAuthenticationType AuthenticationType READ GetAuthenticationType WRITE SetAuthenticationType)
 public:
  // Stored as the ordinal 0, 1, 2.
  enum TSSHAuthenticationType { sshAtPassword, sshAtPublicKey, sshAtKeyboardInteractive };
  Q_ENUM(TSSHAuthenticationType)

  // Port 22, password authentication, everything else empty.
  explicit TSSHConnectionOptions(QObject* parent = nullptr);
  ~TSSHConnectionOptions() override;

  const QString& GetSSHHost() const { return FSSHHost; }
  void SetSSHHost(const QString& value) { UpdateValue(FSSHHost, value); }
  int GetSSHPort() const { return FSSHPort; }
  void SetSSHPort(int value) { UpdateValue(FSSHPort, value); }
  const QString& GetSSHLogin() const { return FSSHLogin; }
  void SetSSHLogin(const QString& value) { UpdateValue(FSSHLogin, value); }
  // The password and the key's pass phrase are not published properties: published properties
  // are what the settings storers write, and these must not reach a settings file in the clear.
  const QString& GetSSHPassword() const { return FSSHPassword; }
  void SetSSHPassword(const QString& value) { UpdateValue(FSSHPassword, value); }
  const QString& GetSSHPrivateKeyFileName() const { return FSSHPrivateKeyFileName; }
  void SetSSHPrivateKeyFileName(const QString& value) { UpdateValue(FSSHPrivateKeyFileName, value); }
  const QString& GetSSHPrivateKeyPassphrase() const { return FSSHPrivateKeyPassphrase; }
  void SetSSHPrivateKeyPassphrase(const QString& value) { UpdateValue(FSSHPrivateKeyPassphrase, value); }
  // The database server as the SSH server sees it.
  const QString& GetRemoteHost() const { return FRemoteHost; }
  void SetRemoteHost(const QString& value) { UpdateValue(FRemoteHost, value); }
  int GetRemotePort() const { return FRemotePort; }
  void SetRemotePort(int value) { UpdateValue(FRemotePort, value); }
  TSSHAuthenticationType GetAuthenticationType() const { return FAuthenticationType; }
  void SetAuthenticationType(TSSHAuthenticationType value) { UpdateValue(FAuthenticationType, value); }

  void Assign(const TPersistent* source) override;
  // "host", "port", "login", "password" (scrambled), "remote_host", "remote_port", each only
  // when not empty or 0; "authentication_mode" always; "ssh_private_key_file_name" and
  // "ssh_private_key_passphrase" (scrambled) when not empty. Reading also honours the older
  // "use_ssh_key_based_auth": "true" there means public-key authentication whatever
  // "authentication_mode" says.
  void SaveToStorage(TStorageItem* item) override;
  void LoadFromStorage(TStorageItem* item) override;

  // Both use the tunnel or both do not; when both do, the SSH hosts are equal ignoring case.
  bool IsSame(const TSSHConnectionOptions* other) const;

 private:
  QString FSSHHost;
  int FSSHPort = 22;
  QString FSSHLogin;
  QString FSSHPassword;
  QString FSSHPrivateKeyFileName;
  QString FSSHPrivateKeyPassphrase;
  QString FRemoteHost;
  int FRemotePort = 0;
  TSSHAuthenticationType FAuthenticationType = sshAtPassword;
};

using TSSHAuthenticationType = TSSHConnectionOptions::TSSHAuthenticationType;
inline constexpr TSSHAuthenticationType sshAtPassword = TSSHConnectionOptions::sshAtPassword;
inline constexpr TSSHAuthenticationType sshAtPublicKey = TSSHConnectionOptions::sshAtPublicKey;
inline constexpr TSSHAuthenticationType sshAtKeyboardInteractive =
    TSSHConnectionOptions::sshAtKeyboardInteractive;

// ---------------------------------------------------------------------------------------------------
// HTTP tunnel

// The proxy between the program and the tunnel script.
class THTTPProxyServerOptions : public TOptionCollection {
  Q_OBJECT
  VG_CLASS(THTTPProxyServerOptions, TOptionCollection)
  Q_PROPERTY(bool UseProxy READ GetUseProxy WRITE SetUseProxy)
  Q_PROPERTY(QString Address READ GetAddress WRITE SetAddress)
  Q_PROPERTY(int Port READ GetPort WRITE SetPort)
  Q_PROPERTY(QString Login READ GetLogin WRITE SetLogin)
  Q_PROPERTY(QString EncodedPassword READ GetEncodedPassword WRITE SetEncodedPassword)
 public:
  // No proxy, port 8080, everything else empty.
  explicit THTTPProxyServerOptions(QObject* parent = nullptr);
  ~THTTPProxyServerOptions() override;

  bool GetUseProxy() const { return FUseProxy; }
  void SetUseProxy(bool value) { UpdateValue(FUseProxy, value); }
  const QString& GetAddress() const { return FAddress; }
  void SetAddress(const QString& value) { UpdateValue(FAddress, value); }
  int GetPort() const { return FPort; }
  void SetPort(int value) { UpdateValue(FPort, value); }
  const QString& GetLogin() const { return FLogin; }
  void SetLogin(const QString& value) { UpdateValue(FLogin, value); }
  const QString& GetPassword() const { return FPassword; }
  void SetPassword(const QString& value) { UpdateValue(FPassword, value); }
  // The password in its scrambled form, the only form in which it is published.
  QString GetEncodedPassword() const;
  void SetEncodedPassword(const QString& value);

  void SetDefaults() override;
  void Assign(const TPersistent* source) override;
  // "use_proxy" always; "address", "port", "login" and "password" (scrambled) when not empty
  // or 0.
  void SaveToStorage(TStorageItem* item) override;
  void LoadFromStorage(TStorageItem* item) override;

  // UseProxy equal and, when used, the addresses and logins equal ignoring case and the ports
  // equal.
  bool IsSame(const THTTPProxyServerOptions* other) const;

 private:
  bool FUseProxy = false;
  QString FAddress;
  int FPort = 0;
  QString FLogin;
  QString FPassword;
};

// HTTP basic authentication at the tunnel script.
class THTTPAuthOptions : public TOptionCollection {
  Q_OBJECT
  VG_CLASS(THTTPAuthOptions, TOptionCollection)
  Q_PROPERTY(QString Login READ GetLogin WRITE SetLogin)
  Q_PROPERTY(QString EncodedPassword READ GetEncodedPassword WRITE SetEncodedPassword)
 public:
  explicit THTTPAuthOptions(QObject* parent = nullptr);
  ~THTTPAuthOptions() override;

  const QString& GetLogin() const { return FLogin; }
  void SetLogin(const QString& value) { UpdateValue(FLogin, value); }
  const QString& GetPassword() const { return FPassword; }
  void SetPassword(const QString& value) { UpdateValue(FPassword, value); }
  QString GetEncodedPassword() const;
  void SetEncodedPassword(const QString& value);

  void SetDefaults() override;
  void Assign(const TPersistent* source) override;
  // "login" and "password" (scrambled) when not empty.
  void SaveToStorage(TStorageItem* item) override;
  void LoadFromStorage(TStorageItem* item) override;

  // Login and password equal exactly. other must be assigned (an assertion checks it).
  bool IsSame(const THTTPAuthOptions* other) const;

 private:
  QString FLogin;
  QString FPassword;
};

class THTTPTunnelOptions : public TOptionCollection {
  Q_OBJECT
  VG_CLASS(THTTPTunnelOptions, TOptionCollection)
  Q_PROPERTY(bool Tunneling READ GetTunneling WRITE SetTunneling)
  Q_PROPERTY(QString URL READ GetURL WRITE SetURL)
  Q_PROPERTY(THTTPProxyServerOptions* HTTPProxyServerOptions READ GetHTTPProxyServerOptions WRITE
                 SetHTTPProxyServerOptions)
  Q_PROPERTY(THTTPAuthOptions* HTTPAuthOptions READ GetHTTPAuthOptions WRITE SetHTTPAuthOptions)
  Q_PROPERTY(bool VerifyCertificate READ GetVerifyCertificate WRITE SetVerifyCertificate)
 public:
  // No tunnel, no URL, certificates checked; the proxy and authentication options with their defaults, owned, their
  // changes announced as changes of the tunnel options.
  explicit THTTPTunnelOptions(QObject* parent = nullptr);
  ~THTTPTunnelOptions() override;

  bool GetTunneling() const { return FTunneling; }
  void SetTunneling(bool value) { UpdateValue(FTunneling, value); }
  // The address of the tunnel script, as entered.
  const QString& GetURL() const { return FURL; }
  void SetURL(const QString& value) { UpdateValue(FURL, value); }
  // Owned; the setters copy the given object into the owned one.
  THTTPProxyServerOptions* GetHTTPProxyServerOptions() const { return FHTTPProxyServerOptions.get(); }
  void SetHTTPProxyServerOptions(THTTPProxyServerOptions* value);
  THTTPAuthOptions* GetHTTPAuthOptions() const { return FHTTPAuthOptions.get(); }
  void SetHTTPAuthOptions(THTTPAuthOptions* value);
  // Check the certificate and host name of an https tunnel address; only an explicit setting
  // turns it off.
  bool GetVerifyCertificate() const { return FVerifyCertificate; }
  void SetVerifyCertificate(bool value) { UpdateValue(FVerifyCertificate, value); }

  void SetDefaults() override;
  void Assign(const TPersistent* source) override;
  // "tunneling" and "url" always, "verify_certificate" only when false (files of older versions
  // keep their form, and a missing one reads as true), then the children "http_proxy_server" and
  // "http_authentication" always; a child is read only when present.
  void SaveToStorage(TStorageItem* item) override;
  void LoadFromStorage(TStorageItem* item) override;

  // Tunneling equal and, when tunneling, the normalized URLs equal ignoring case, the certificate
  // check the same and the proxy and authentication options the same.
  bool IsSame(const THTTPTunnelOptions* other) const;

 private:
  bool FTunneling = false;
  QString FURL;
  bool FVerifyCertificate = true;
  std::unique_ptr<THTTPProxyServerOptions> FHTTPProxyServerOptions;
  std::unique_ptr<THTTPAuthOptions> FHTTPAuthOptions;
};

// ---------------------------------------------------------------------------------------------------
// Connection options

class TConnectionOptions : public TOptionCollection {
  Q_OBJECT
  VG_CLASS(TConnectionOptions, TOptionCollection)
 public:
  // The virtual constructor (through CreateConnectionOptions): the class's defaults, then the
  // SSH and HTTP tunnel options with theirs, owned, their changes announced as changes of the
  // connection options.
  Q_INVOKABLE explicit TConnectionOptions(QObject* parent = nullptr);
  ~TConnectionOptions() override;

  int GetPort() const { return FPort; }
  void SetPort(int value) { UpdateValue(FPort, value); }
  const QString& GetLogin() const { return FLogin; }
  void SetLogin(const QString& value) { UpdateValue(FLogin, value); }
  // Plain text in memory only; never put it in a caption, a message or a log.
  const QString& GetPassword() const { return FPassword; }
  void SetPassword(const QString& value) { UpdateValue(FPassword, value); }
  const QString& GetHost() const { return FHost; }
  void SetHost(const QString& value) { UpdateValue(FHost, value); }
  // A database name, file name or client-side alias, by server kind.
  const QString& GetDatabase() const { return FDatabase; }
  void SetDatabase(const QString& value) { UpdateValue(FDatabase, value); }
  const QString& GetClientEncoding() const { return FClientEncoding; }
  void SetClientEncoding(const QString& value) { UpdateValue(FClientEncoding, value); }
  // Owned.
  TSSHConnectionOptions* GetSSHOptions() const { return FSSHOptions.get(); }
  THTTPTunnelOptions* GetHTTPTunnelOptions() const { return FHTTPTunnelOptions.get(); }
  // Copies the given tunnel options into the owned ones inside one update bracket; nothing when
  // given the owned object itself.
  void WriteHTTPTunnelOptions(THTTPTunnelOptions* value);
  // Operating-system authentication instead of login and password.
  bool GetIsWindowsAuth() const { return FIsWindowsAuth; }
  void WriteIsWindowsAuth(bool value) { UpdateValue(FIsWindowsAuth, value); }

  // From other connection options: AssignConnectionOptions inside one update bracket (closed
  // also when it raises). Other option collections go to the inherited Assign.
  void Assign(const TPersistent* source) override;
  // Port, login, password, host, database, client encoding (each through its setter), the SSH
  // and HTTP tunnel options, then IsWindowsAuth. Server classes copy their own values too.
  virtual void AssignConnectionOptions(const TConnectionOptions* source);

  // "host/port:login@database", or "host:login@database" for server kinds without a port,
  // followed by " via " and the tunnel URL (as entered) when the HTTP tunnel is on.
  virtual QString GetDisplayText() const;
  virtual QString GetDriverConnectionString() const { return QString(); }
  // Every server class supplies its OLE DB connection string ("Provider=..."); the base raises
  // EOperationNotImplemented.
  virtual QString GetADOConnectionString() const;
  virtual QString GetDefaultLogin() const { return QString(); }
  virtual QString GetDefaultPassword() const { return QString(); }
  virtual int GetDefaultPort() const { return 0; }
  virtual bool HasPort() const { return true; }
  virtual QString GetDefaultClientEncoding() const { return QString(); }
  virtual bool HasHost() const { return true; }
  virtual bool SupportsSSHTunnel() const { return false; }
  virtual bool SupportsHTTPTunnel() const { return false; }
  virtual bool HasDefaultClientEncoding() const { return false; }
  virtual bool SupportsWindowsAuth() const { return false; }
  virtual bool SupportsExplicitTransactions() const { return true; }
  virtual bool UsesDatabaseAlias() const { return false; }
  virtual void GetClientEncodings(QStringList& /*list*/) const {}
  virtual QString GetDefaultDatabase() const { return QString(); }
  virtual QString GetDatabaseFileExtension() const { return QString(); }
  virtual QString GetDatabaseFileFilter() const { return QString(); }
  // Whether both options reach the same server: hosts equal ignoring case; with credentials
  // also the logins (ignoring case) and, where the server kind has it, the operating-system
  // authentication; the ports where the server kind has them; and the same tunnels.
  virtual bool IsSameConnection(const TConnectionOptions* other, bool compareCredentials) const;

  // The default login, password and port, the default client encoding where the server kind
  // has one, and no operating-system authentication; stored directly, without events.
  void SetDefaults() override;
  // "host", "port", "login", "password" (scrambled), "database", "client_encoding" always and
  // in this order, the children "ssh_secure" and "http_tunnel", then "is_windows_auth" where
  // the server kind supports it.
  void SaveToStorage(TStorageItem* item) override;
  void LoadFromStorage(TStorageItem* item) override;

 private:
  int FPort = 0;
  QString FLogin;
  QString FPassword;
  QString FHost;
  QString FDatabase;
  QString FClientEncoding;
  // Declared in this order so that the HTTP tunnel options are freed first.
  std::unique_ptr<TSSHConnectionOptions> FSSHOptions;
  std::unique_ptr<THTTPTunnelOptions> FHTTPTunnelOptions;
  bool FIsWindowsAuth = false;
};

// A class reference of connection options: the meta-object of TConnectionOptions or of a
// descendant with a Q_INVOKABLE (QObject* parent) constructor.
using TConnectionOptionsClass = const QMetaObject*;

// The virtual constructor: an instance of the class with its defaults in place, owned by the
// caller (no Qt parent). A class that is not a TConnectionOptions descendant, or cannot be
// created, raises EInvalidArgument naming it.
std::unique_ptr<TConnectionOptions> CreateConnectionOptions(TConnectionOptionsClass optionsClass);

// ---------------------------------------------------------------------------------------------------
// URL routines

// The trimmed text with "http://" in front when it has no scheme: a text beginning with
// "http://" or "https://" (in any letter case) is kept, one beginning with "//" gets "http:".
QString NormalizeURL(const QString& text);
// The Extract routines recognise the scheme ("http:" or "https:") in any letter case.
// The text between the scheme's slashes and the next slash or backslash (host and port); the
// whole input when it has no slash or backslash.
QString ExtractURLHost(const QString& url);
// Host and path without scheme and query; the whole input when there is no query.
QString ExtractURLLocation(const QString& url);
// "http:", "https:" or empty for a URL with a query; the whole input when there is no query.
QString ExtractURLScheme(const QString& url);
// Whether the URL's scheme is https (in any letter case).
bool IsHTTPSURL(const QString& url);
// A login written into the address ("user:password@host") is a secret wherever the address is
// stored or shown. The address without the login's password (the user name is kept); `password`,
// when given, receives the password taken out.
QString URLWithoutPassword(const QString& url, QString* password = nullptr);
// The address without any login, for captions and titles.
QString URLWithoutLogin(const QString& url);
// The password put back after the user name of an address whose login has none; the address
// unchanged when it has no login or already holds a password, or when `password` is empty.
QString URLWithPassword(const QString& url, const QString& password);
// The text as a URL query parameter: reserved characters percent-escaped, blanks as "+".
QString EncodeURLParam(const QString& text);
// A value of an ODBC connection string: in braces, closing braces doubled, where it holds a
// character that would end or split it (";", "{", "}", "=" or white space); else as it is.
QString QuoteOdbcValue(const QString& value);
