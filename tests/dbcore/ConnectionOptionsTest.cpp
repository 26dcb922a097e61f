#include "../core/StorageDump.h"
#include "StringProcs.h"
#include "uConnectTimeout.h"
#include "uConnectionOptions.h"
#include "uCoreExceptions.h"
#include "uException.h"
#include "uXMLStorage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// A server kind with defaults of its own and switchable answers, as server modules derive them.
class TTestServerOptions : public TConnectionOptions {
  Q_OBJECT
  VG_CLASS(TTestServerOptions, TConnectionOptions)
 public:
  Q_INVOKABLE explicit TTestServerOptions(QObject* parent = nullptr) : TConnectionOptions(parent) {
    SetDefaults();
  }
  QString GetDefaultLogin() const override { return QStringLiteral("sa"); }
  int GetDefaultPort() const override { return 5000; }
  bool HasDefaultClientEncoding() const override { return true; }
  QString GetDefaultClientEncoding() const override { return QStringLiteral("UTF8"); }
  bool HasPort() const override { return FHasPort; }
  bool SupportsWindowsAuth() const override { return FWindowsAuth; }

  bool FHasPort = true;
  bool FWindowsAuth = false;
};

namespace {

// Records the events of one option collection in order: "changing", "change".
class EventLog {
 public:
  explicit EventLog(TOptionCollection* options) : FOptions(options) {
    options->SetOnChanging(TNotifyEvent::Bind<&EventLog::OnChanging>(this));
    options->SetOnChange(TNotifyEvent::Bind<&EventLog::OnChange>(this));
  }
  QStringList Events;

 private:
  void OnChanging(TObject* sender) { Record(sender, "changing"); }
  void OnChange(TObject* sender) { Record(sender, "change"); }
  void Record(TObject* sender, const char* what) {
    EXPECT_EQ(sender, FOptions);
    Events << QString::fromLatin1(what);
  }
  TOptionCollection* FOptions;
};

const QStringList kOnePair{"changing", "change"};

// Options with a value in every field, tunnels included.
void Fill(TConnectionOptions& o) {
  o.SetHost("db.example.org");
  o.SetPort(5433);
  o.SetLogin("alice");
  o.SetPassword("s3cr&t");
  o.SetDatabase("sales");
  o.SetClientEncoding("LATIN1");
  TSSHConnectionOptions* ssh = o.GetSSHOptions();
  ssh->SetSecure(true);
  ssh->SetSSHHost("gate.example.org");
  ssh->SetSSHPort(2222);
  ssh->SetSSHLogin("tunnel");
  ssh->SetSSHPassword("sshpw");
  ssh->SetSSHPrivateKeyFileName("/home/alice/.ssh/id_ed25519");
  ssh->SetSSHPrivateKeyPassphrase("pp-9");
  ssh->SetRemoteHost("10.0.0.5");
  ssh->SetRemotePort(5432);
  ssh->SetAuthenticationType(sshAtKeyboardInteractive);
  THTTPTunnelOptions* http = o.GetHTTPTunnelOptions();
  http->SetTunneling(true);
  http->SetURL("https://web.example.org/tunnel.php");
  http->GetHTTPProxyServerOptions()->SetUseProxy(true);
  http->GetHTTPProxyServerOptions()->SetAddress("proxy");
  http->GetHTTPProxyServerOptions()->SetPort(3128);
  http->GetHTTPProxyServerOptions()->SetLogin("p");
  http->GetHTTPProxyServerOptions()->SetPassword("ppw");
  http->GetHTTPAuthOptions()->SetLogin("web");
  http->GetHTTPAuthOptions()->SetPassword("wpw");
}

// Every value of two options, as one comparable text (passwords included, for the tests only).
QString Describe(const TConnectionOptions& o) {
  const TSSHConnectionOptions* s = o.GetSSHOptions();
  const THTTPTunnelOptions* h = o.GetHTTPTunnelOptions();
  const THTTPProxyServerOptions* p = h->GetHTTPProxyServerOptions();
  const THTTPAuthOptions* a = h->GetHTTPAuthOptions();
  return QStringList{o.GetHost(),
                     QString::number(o.GetPort()),
                     o.GetLogin(),
                     o.GetPassword(),
                     o.GetDatabase(),
                     o.GetClientEncoding(),
                     QString::number(o.GetIsWindowsAuth()),
                     QString::number(s->GetSecure()),
                     s->GetSSHHost(),
                     QString::number(s->GetSSHPort()),
                     s->GetSSHLogin(),
                     s->GetSSHPassword(),
                     s->GetSSHPrivateKeyFileName(),
                     s->GetSSHPrivateKeyPassphrase(),
                     s->GetRemoteHost(),
                     QString::number(s->GetRemotePort()),
                     QString::number(s->GetAuthenticationType()),
                     QString::number(h->GetTunneling()),
                     h->GetURL(),
                     QString::number(p->GetUseProxy()),
                     p->GetAddress(),
                     QString::number(p->GetPort()),
                     p->GetLogin(),
                     p->GetPassword(),
                     a->GetLogin(),
                     a->GetPassword()}
      .join('|');
}

}  // namespace

TEST(ConnectionOptions, DefaultsOfTheBaseAndOfAServerClass) {
  TConnectionOptions base;
  EXPECT_EQ(Describe(base), "|0|||||0|0||22||||||0|0|0||0||8080||||");

  // Created through the class reference, a server class gets its own defaults.
  const auto server = CreateConnectionOptions(&TTestServerOptions::staticMetaObject);
  EXPECT_EQ(server->ClassName(), "TTestServerOptions");
  EXPECT_EQ(server->GetLogin(), "sa");
  EXPECT_EQ(server->GetPort(), 5000);
  EXPECT_EQ(server->GetClientEncoding(), "UTF8");

  EXPECT_THROW(CreateConnectionOptions(&TSSHConnectionOptions::staticMetaObject), EInvalidArgument);
  EXPECT_THROW(CreateConnectionOptions(nullptr), EInvalidArgument);
  EXPECT_THROW(base.GetADOConnectionString(), EOperationNotImplemented);
}

TEST(ConnectionOptions, SettersAnnounceRealChangesOnly) {
  TConnectionOptions o;
  EventLog log(&o);
  o.SetHost("h");
  EXPECT_EQ(log.Events, kOnePair);
  log.Events.clear();
  o.SetHost("h");
  o.SetPort(0);
  o.GetSSHOptions()->SetSSHPort(22);
  EXPECT_TRUE(log.Events.isEmpty());
  // Texts compare case-sensitively.
  o.SetHost("H");
  EXPECT_EQ(log.Events, kOnePair);
}

TEST(ConnectionOptions, TunnelChangesAreChangesOfTheConnectionOptions) {
  TConnectionOptions o;
  EventLog log(&o);
  o.GetSSHOptions()->SetSSHPort(2222);
  EXPECT_EQ(log.Events, kOnePair);
  log.Events.clear();
  // Two levels down: the proxy of the HTTP tunnel.
  o.GetHTTPTunnelOptions()->GetHTTPProxyServerOptions()->SetPort(1);
  EXPECT_EQ(log.Events, kOnePair);
  log.Events.clear();

  o.BeginUpdate();
  EXPECT_EQ(log.Events, QStringList{"changing"});
  o.GetSSHOptions()->SetSSHPort(2223);
  o.BeginUpdate();
  o.SetLogin("x");
  o.EndUpdate();
  EXPECT_EQ(log.Events, QStringList{"changing"});
  o.EndUpdate();
  EXPECT_EQ(log.Events, kOnePair);
  EXPECT_FALSE(o.IsUpdating());
}

TEST(ConnectionOptions, AssignCopiesEverythingInOneUpdate) {
  TConnectionOptions source;
  Fill(source);
  TConnectionOptions target;
  EventLog log(&target);
  target.Assign(&source);
  EXPECT_EQ(Describe(target), Describe(source));
  EXPECT_EQ(log.Events, kOnePair);

  // Also when nothing differs.
  log.Events.clear();
  target.Assign(&source);
  EXPECT_EQ(log.Events, kOnePair);

  // The owned tunnel options stay owned: assigning copies into them.
  TSSHConnectionOptions* ssh = target.GetSSHOptions();
  target.Assign(&source);
  EXPECT_EQ(target.GetSSHOptions(), ssh);
  EXPECT_NE(target.GetSSHOptions(), source.GetSSHOptions());

  TConnectionOptions other;
  log.Events.clear();
  target.WriteHTTPTunnelOptions(other.GetHTTPTunnelOptions());
  EXPECT_FALSE(target.GetHTTPTunnelOptions()->GetTunneling());
  EXPECT_EQ(target.GetHTTPTunnelOptions()->GetHTTPAuthOptions()->GetPassword(), "");
  EXPECT_EQ(log.Events, kOnePair);
  log.Events.clear();
  target.WriteHTTPTunnelOptions(target.GetHTTPTunnelOptions());
  EXPECT_TRUE(log.Events.isEmpty());
}

TEST(ConnectionOptions, AssignBetweenOptionClasses) {
  TConnectionOptions o;
  EXPECT_THROW(o.Assign(nullptr), EConvertError);
  TPersistent unrelated;
  EXPECT_THROW(o.Assign(&unrelated), EConvertError);

  // A different option collection: only what the common ancestors know.
  THTTPAuthOptions auth;
  auth.SetLogin("web");
  EXPECT_NO_THROW(o.Assign(&auth));
  EXPECT_EQ(Describe(o), Describe(TConnectionOptions()));

  TSecureConnectionOptions secure;
  secure.SetSecure(true);
  TSSHConnectionOptions ssh;
  ssh.SetSSHHost("gate");
  ssh.Assign(&secure);
  EXPECT_TRUE(ssh.GetSecure());
  EXPECT_EQ(ssh.GetSSHHost(), "gate");
}

TEST(ConnectionOptions, StoresItsKeysInOrderWithSecretsScrambled) {
  TConnectionOptions o;
  Fill(o);
  TStorageItem item("source");
  o.Store(&item);
  const QString expected =
      "source host=db.example.org port=5433 login=alice password=" + ScrambleText("s3cr&t") +
      " database=sales client_encoding=LATIN1"
      "[ssh_secure secure=true host=gate.example.org port=2222 login=tunnel password=" +
      ScrambleText("sshpw") +
      " remote_host=10.0.0.5 remote_port=5432 authentication_mode=2"
      " ssh_private_key_file_name=/home/alice/.ssh/id_ed25519 ssh_private_key_passphrase=" +
      ScrambleText("pp-9") +
      ",http_tunnel tunneling=true url=https://web.example.org/tunnel.php"
      "[http_proxy_server use_proxy=true address=proxy port=3128 login=p password=" +
      ScrambleText("ppw") + ",http_authentication login=web password=" + ScrambleText("wpw") + "]]";
  EXPECT_EQ(Dump(&item), expected);
  // No secret is written in the clear.
  for (const char* secret : {"s3cr&t", "sshpw", "pp-9", "ppw", "wpw"})
    EXPECT_FALSE(Dump(&item).contains(QLatin1String(secret))) << secret;

  // Defaults: the connection's own keys are always written, the tunnels' optional ones not.
  TStorageItem empty("target");
  TConnectionOptions().Store(&empty);
  EXPECT_EQ(Dump(&empty),
            "target host= port=0 login= password= database= client_encoding="
            "[ssh_secure secure=false port=22 authentication_mode=0,"
            "http_tunnel tunneling=false url=[http_proxy_server use_proxy=false port=8080,"
            "http_authentication]]");
}

TEST(ConnectionOptions, TheTunnelChecksCertificatesUnlessAnExplicitSettingTurnsItOff) {
  THTTPTunnelOptions tunnel;
  EXPECT_TRUE(tunnel.GetVerifyCertificate());
  TStorageItem checked("http_tunnel");
  tunnel.SaveToStorage(&checked);
  EXPECT_FALSE(checked.GetProperties()->Exists("verify_certificate"));

  tunnel.SetTunneling(true);
  tunnel.SetVerifyCertificate(false);
  TStorageItem unchecked("http_tunnel");
  tunnel.SaveToStorage(&unchecked);
  EXPECT_EQ(unchecked.GetProperties()->GetValue("verify_certificate"), "false");
  THTTPTunnelOptions loaded;
  loaded.LoadFromStorage(&unchecked);
  EXPECT_FALSE(loaded.GetVerifyCertificate());
  // A file without the key (an older one) checks certificates.
  loaded.LoadFromStorage(&checked);
  EXPECT_TRUE(loaded.GetVerifyCertificate());

  THTTPTunnelOptions copy;
  copy.Assign(&tunnel);
  EXPECT_FALSE(copy.GetVerifyCertificate());
  EXPECT_TRUE(copy.IsSame(&tunnel));
  copy.SetVerifyCertificate(true);
  EXPECT_FALSE(copy.IsSame(&tunnel));
}

TEST(ConnectionOptions, LoadsWhatItStoredThroughAnXMLFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fileName = dir.filePath("project.xml");
  TConnectionOptions source;
  Fill(source);
  StoreToXMLFile(&source, fileName, "connection");

  TConnectionOptions loaded;
  RestoreFromXMLFile(&loaded, fileName);
  EXPECT_EQ(Describe(loaded), Describe(source));
  EXPECT_TRUE(loaded.IsSameConnection(&source, true));
  EXPECT_FALSE(QString::fromUtf8(LoadTextFile(fileName)).contains("s3cr"));
}

// Values with blanks at their ends, line breaks, markup characters, characters outside the basic
// plane and empty values where the class has defaults come back from the file exactly; the file is
// the owner's alone and holds no secret in the clear.
TEST(ConnectionOptions, AwkwardAndEmptyValuesSurviveTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fileName = dir.filePath("awkward.xml");
  TTestServerOptions source;
  Fill(source);
  source.SetHost(" db host\t");
  source.SetLogin(QString::fromUtf8("\xc3\x9cser <&> \"q\" 'a' \xf0\x9f\x98\x80 "));
  source.SetPassword(QString::fromUtf8("  p\x01w\r\n]]>\xf0\x9f\x94\x91  "));
  source.SetDatabase("line1\nline2\r\n");
  source.SetClientEncoding("");
  source.GetSSHOptions()->SetSSHPrivateKeyFileName("C:\\keys\\id rsa ");
  source.GetSSHOptions()->SetSSHPassword("\t");
  source.GetHTTPTunnelOptions()->SetURL("https://w%40b:p%3Aw&x@web.example.org/t.php?a=1&b=<2>");
  StoreToXMLFile(&source, fileName, "connection");

  TTestServerOptions loaded;
  RestoreFromXMLFile(&loaded, fileName);
  EXPECT_EQ(Describe(loaded), Describe(source));
  // An empty login is no default login.
  source.SetLogin("");
  StoreToXMLFile(&source, fileName, "connection");
  TTestServerOptions emptyLogin;
  RestoreFromXMLFile(&emptyLogin, fileName);
  EXPECT_EQ(emptyLogin.GetLogin(), "");
  EXPECT_EQ(emptyLogin.GetClientEncoding(), "");

  const QString text = QString::fromUtf8(LoadTextFile(fileName));
  for (const char* secret : {"p\x01w", "sshpw", "pp-9", "ppw", "wpw", "p%3Aw"})
    EXPECT_FALSE(text.contains(QString::fromUtf8(secret))) << secret;
  EXPECT_EQ(QFile::permissions(fileName) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::Permissions());
}

TEST(ConnectionOptions, LoadingKeepsWhatTheItemDoesNotSay) {
  TConnectionOptions o;
  Fill(o);
  const QString before = Describe(o);
  EventLog log(&o);
  TStorageItem empty("x");
  o.Restore(&empty);
  EXPECT_EQ(Describe(o), before);
  EXPECT_TRUE(log.Events.isEmpty());

  // Unreadable numbers and an authentication mode outside the type keep the current values.
  TStorageItem item("x");
  item.GetProperties()->Add("port", "many");
  TStorageItem* ssh = item.AddChild("ssh_secure");
  ssh->GetProperties()->Add("authentication_mode", "7");
  o.Restore(&item);
  EXPECT_EQ(Describe(o), before);
}

TEST(ConnectionOptions, TheConnectTimeOutIsThirtySecondsUnlessStoredOtherwise) {
  TConnectionOptions o;
  EXPECT_EQ(GetConnectTimeout(&o), cDefaultConnectTimeout);
  EXPECT_EQ(cDefaultConnectTimeout, 30);
  TStorageItem plain("x");
  o.Store(&plain);
  // The default is not written, so files written before keep their form.
  EXPECT_FALSE(plain.GetProperties()->Exists(sConnectTimeout));

  EventLog log(&o);
  SetConnectTimeout(&o, 5);
  EXPECT_FALSE(log.Events.isEmpty());
  TStorageItem stored("x");
  o.Store(&stored);
  EXPECT_EQ(stored.GetProperties()->GetValue(sConnectTimeout), QStringLiteral("5"));
  TConnectionOptions loaded;
  loaded.Restore(&stored);
  EXPECT_EQ(GetConnectTimeout(&loaded), 5);
  TConnectionOptions copy;
  copy.Assign(&loaded);
  EXPECT_EQ(GetConnectTimeout(&copy), 5);

  // 0 is no limit; a negative value counts as 0; an unreadable one keeps the current value.
  for (const auto& [text, expected] :
       {std::pair{"0", 0}, std::pair{"-3", 0}, std::pair{"9", 9}, std::pair{"soon", 9}}) {
    TStorageItem item("x");
    item.GetProperties()->Add(sConnectTimeout, QLatin1String(text));
    loaded.Restore(&item);
    EXPECT_EQ(GetConnectTimeout(&loaded), expected) << text;
  }
  EXPECT_EQ(ConnectTimeoutFromText(QString()), cDefaultConnectTimeout);
  EXPECT_EQ(ConnectTimeoutFromText(QStringLiteral(" 7 ")), 7);
  EXPECT_EQ(ConnectTimeoutFromText(QStringLiteral("0")), 0);
}

TEST(ConnectionOptions, TheStallTimeOutIsOffUnlessStored) {
  TConnectionOptions o;
  EXPECT_EQ(GetStallTimeout(&o), 0);
  TStorageItem plain("x");
  o.Store(&plain);
  EXPECT_FALSE(plain.GetProperties()->Exists(sStallTimeout));

  SetStallTimeout(&o, 5);
  TStorageItem stored("x");
  o.Store(&stored);
  EXPECT_EQ(stored.GetProperties()->GetValue(sStallTimeout), QStringLiteral("5"));
  TConnectionOptions loaded;
  loaded.Restore(&stored);
  EXPECT_EQ(GetStallTimeout(&loaded), 5);
  TConnectionOptions copy;
  copy.Assign(&loaded);
  EXPECT_EQ(GetStallTimeout(&copy), 5);
  SetStallTimeout(&copy, -2);
  EXPECT_EQ(GetStallTimeout(&copy), 0);
  for (const auto& [text, expected] :
       {std::pair{"", 0}, std::pair{"soon", 0}, std::pair{"-1", 0}, std::pair{" 7 ", 7}})
    EXPECT_EQ(StallTimeoutFromText(QLatin1String(text)), expected) << text;
}

TEST(ConnectionOptions, OlderKeyBasedAuthFlagWins) {
  struct {
    const char* flag;  // nullptr: absent
    const char* mode;
    TSSHAuthenticationType expected;
  } cases[] = {
      {"true", "0", sshAtPublicKey},
      {"false", "2", sshAtKeyboardInteractive},
      {nullptr, "1", sshAtPublicKey},
      {nullptr, "0", sshAtPassword},
  };
  for (const auto& c : cases) {
    TSSHConnectionOptions ssh;
    ssh.SetAuthenticationType(sshAtKeyboardInteractive);
    TStorageItem item("ssh_secure");
    if (c.flag) item.GetProperties()->Add("use_ssh_key_based_auth", c.flag);
    item.GetProperties()->Add("authentication_mode", c.mode);
    ssh.Restore(&item);
    EXPECT_EQ(ssh.GetAuthenticationType(), c.expected) << c.flag << " " << c.mode;
  }
}

TEST(ConnectionOptions, WindowsAuthIsStoredOnlyWhereSupported) {
  TTestServerOptions o;
  o.WriteIsWindowsAuth(true);
  TStorageItem without("x");
  o.Store(&without);
  EXPECT_FALSE(without.GetProperties()->Exists("is_windows_auth"));

  o.FWindowsAuth = true;
  TStorageItem with("x");
  o.Store(&with);
  EXPECT_EQ(with.GetProperties()->GetProperty(with.GetProperties()->GetCount() - 1)->GetName(),
            "is_windows_auth");
  TTestServerOptions loaded;
  loaded.FWindowsAuth = true;
  loaded.Restore(&with);
  EXPECT_TRUE(loaded.GetIsWindowsAuth());
}

TEST(ConnectionOptions, DisplayText) {
  TTestServerOptions o;
  o.SetHost("h%2");
  o.SetLogin("u");
  o.SetPassword("secret");
  o.SetDatabase("d");
  EXPECT_EQ(o.GetDisplayText(), "h%2/5000:u@d");
  o.FHasPort = false;
  EXPECT_EQ(o.GetDisplayText(), "h%2:u@d");
  o.GetHTTPTunnelOptions()->SetURL("Web.Example/t.php");
  EXPECT_EQ(o.GetDisplayText(), "h%2:u@d");
  o.GetHTTPTunnelOptions()->SetTunneling(true);
  EXPECT_EQ(o.GetDisplayText(), "h%2:u@d via Web.Example/t.php");
}

TEST(ConnectionOptions, ALoginTypedIntoTheTunnelAddressIsASecret) {
  struct Case {
    const char* url;
    const char* withoutPassword;
    const char* password;
    const char* withoutLogin;
  };
  const Case cases[] = {
      {"https://web:pw@tunnel.example.org/t.php", "https://web@tunnel.example.org/t.php", "pw",
       "https://tunnel.example.org/t.php"},
      {"web:p:w@x@tunnel.example.org:8080/t.php?a=b@c", "web@tunnel.example.org:8080/t.php?a=b@c", "p:w@x",
       "tunnel.example.org:8080/t.php?a=b@c"},
      {"//web@tunnel/t.php", "//web@tunnel/t.php", "", "//tunnel/t.php"},
      {"http://tunnel/t.php?mail=a:b@c", "http://tunnel/t.php?mail=a:b@c", "",
       "http://tunnel/t.php?mail=a:b@c"},
      {"tunnel.example.org/a//b@c", "tunnel.example.org/a//b@c", "", "tunnel.example.org/a//b@c"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    QString password = "stale";
    EXPECT_EQ(URLWithoutPassword(c.url, &password), c.withoutPassword) << c.url;
    EXPECT_EQ(password, c.password) << c.url;
    EXPECT_EQ(URLWithoutLogin(c.url), c.withoutLogin) << c.url;
    EXPECT_EQ(URLWithPassword(c.withoutPassword, c.password), c.url) << c.url;
  }

  // Stored: the address without the password, the password scrambled beside it; read back whole.
  TTestServerOptions o;
  o.SetHost("db");
  o.SetLogin("u");
  o.GetHTTPTunnelOptions()->SetTunneling(true);
  o.GetHTTPTunnelOptions()->SetURL("https://web:Tunnel&Pw@tunnel.example.org/t.php");
  TStorageItem item("source");
  o.Store(&item);
  EXPECT_FALSE(Dump(&item).contains("Tunnel&Pw")) << Dump(&item).toStdString();
  EXPECT_TRUE(Dump(&item).contains("url=https://web@tunnel.example.org/t.php url_password=" +
                                   ScrambleText("Tunnel&Pw")))
      << Dump(&item).toStdString();
  TTestServerOptions loaded;
  loaded.Restore(&item);
  EXPECT_EQ(loaded.GetHTTPTunnelOptions()->GetURL(), "https://web:Tunnel&Pw@tunnel.example.org/t.php");
  EXPECT_EQ(o.GetDisplayText(), "db/5000:u@ via https://tunnel.example.org/t.php");

  // A file written before keeps the password in the address: it is read as it stands.
  TStorageItem older("source");
  older.AddChild("http_tunnel")->GetProperties()->Add("url", "http://w:old@t/t.php");
  THTTPTunnelOptions tunnel;
  tunnel.LoadFromStorage(older.FindChild("http_tunnel"));
  EXPECT_EQ(tunnel.GetURL(), "http://w:old@t/t.php");
}

TEST(ConnectionOptions, IsSameConnection) {
  using Change = void (*)(TTestServerOptions&);
  struct {
    const char* what;
    Change change;
    bool withCredentials;
    bool withoutCredentials;
  } cases[] = {
      {"host case", [](TTestServerOptions& o) { o.SetHost("DB"); }, true, true},
      {"other host", [](TTestServerOptions& o) { o.SetHost("db2"); }, false, false},
      {"login case", [](TTestServerOptions& o) { o.SetLogin("ALICE"); }, true, true},
      {"other login", [](TTestServerOptions& o) { o.SetLogin("bob"); }, false, true},
      {"password", [](TTestServerOptions& o) { o.SetPassword("other"); }, true, true},
      {"port", [](TTestServerOptions& o) { o.SetPort(1); }, false, false},
      {"port without ports",
       [](TTestServerOptions& o) {
         o.SetPort(1);
         o.FHasPort = false;
       },
       true, true},
      {"windows auth unsupported", [](TTestServerOptions& o) { o.WriteIsWindowsAuth(true); }, true, true},
      {"windows auth",
       [](TTestServerOptions& o) {
         o.WriteIsWindowsAuth(true);
         o.FWindowsAuth = true;
       },
       false, true},
      {"ssh port", [](TTestServerOptions& o) { o.GetSSHOptions()->SetSSHPort(2222); }, true, true},
      {"ssh host case", [](TTestServerOptions& o) { o.GetSSHOptions()->SetSSHHost("GATE"); }, true, true},
      {"ssh host", [](TTestServerOptions& o) { o.GetSSHOptions()->SetSSHHost("other"); }, false, false},
      {"ssh off", [](TTestServerOptions& o) { o.GetSSHOptions()->SetSecure(false); }, false, false},
      {"tunnel url normalized",
       [](TTestServerOptions& o) { o.GetHTTPTunnelOptions()->SetURL("http://WEB/t.php"); }, true, true},
      {"tunnel url", [](TTestServerOptions& o) { o.GetHTTPTunnelOptions()->SetURL("web/u.php"); }, false,
       false},
      {"proxy port",
       [](TTestServerOptions& o) { o.GetHTTPTunnelOptions()->GetHTTPProxyServerOptions()->SetPort(1); },
       false, false},
      {"proxy login case",
       [](TTestServerOptions& o) { o.GetHTTPTunnelOptions()->GetHTTPProxyServerOptions()->SetLogin("P"); },
       true, true},
      {"auth login case",
       [](TTestServerOptions& o) { o.GetHTTPTunnelOptions()->GetHTTPAuthOptions()->SetLogin("WEB"); }, false,
       false},
      {"auth password",
       [](TTestServerOptions& o) { o.GetHTTPTunnelOptions()->GetHTTPAuthOptions()->SetPassword("x"); }, false,
       false},
  };
  auto make = [](TTestServerOptions& o) {
    o.SetHost("db");
    o.SetLogin("alice");
    o.GetSSHOptions()->SetSecure(true);
    o.GetSSHOptions()->SetSSHHost("gate");
    THTTPTunnelOptions* http = o.GetHTTPTunnelOptions();
    http->SetTunneling(true);
    http->SetURL("web/t.php");
    http->GetHTTPProxyServerOptions()->SetUseProxy(true);
    http->GetHTTPProxyServerOptions()->SetLogin("p");
    http->GetHTTPAuthOptions()->SetLogin("web");
  };
  for (const auto& c : cases) {
    TTestServerOptions a, b;
    make(a);
    make(b);
    c.change(b);
    // The server kind's answers are those of the options asked.
    a.FWindowsAuth = b.FWindowsAuth;
    a.FHasPort = b.FHasPort;
    EXPECT_EQ(a.IsSameConnection(&b, true), c.withCredentials) << c.what;
    EXPECT_EQ(a.IsSameConnection(&b, false), c.withoutCredentials) << c.what;
  }

  // Without tunnels the tunnel settings do not matter.
  TConnectionOptions a, b;
  b.GetHTTPTunnelOptions()->SetURL("elsewhere");
  b.GetHTTPTunnelOptions()->GetHTTPAuthOptions()->SetPassword("x");
  EXPECT_TRUE(a.IsSameConnection(&b, true));

  THTTPAuthOptions auth;
  EXPECT_THROW(auth.IsSame(nullptr), EAssertionFailed);
}

TEST(ConnectionOptions, PublishedPasswordsAreScrambled) {
  THTTPProxyServerOptions proxy;
  proxy.SetPassword("pw");
  EXPECT_EQ(proxy.property("EncodedPassword").toString(), ScrambleText("pw"));
  proxy.setProperty("EncodedPassword", ScrambleText("new"));
  EXPECT_EQ(proxy.GetPassword(), "new");
  THTTPAuthOptions auth;
  auth.SetEncodedPassword(ScrambleText("a"));
  EXPECT_EQ(auth.GetPassword(), "a");
  EXPECT_EQ(auth.GetEncodedPassword(), ScrambleText("a"));
  // The SSH secrets are not published at all.
  TSSHConnectionOptions ssh;
  EXPECT_LT(ssh.metaObject()->indexOfProperty("SSHPassword"), 0);
  EXPECT_LT(ssh.metaObject()->indexOfProperty("SSHPrivateKeyPassphrase"), 0);
  EXPECT_GE(ssh.metaObject()->indexOfProperty("SSHLogin"), 0);
}

TEST(URLRoutines, NormalizeAndExtract) {
  struct {
    const char* url;
    const char* normalized;
    const char* host;
    const char* location;
    const char* scheme;
    bool https;
  } cases[] = {
      {"http://web.example:8080/dir/t.php?a=1", "http://web.example:8080/dir/t.php?a=1", "web.example:8080",
       "web.example:8080/dir/t.php", "http:", false},
      {"https://web/t.php?x", "https://web/t.php?x", "web", "web/t.php", "https:", true},
      {" web/t.php ", "http://web/t.php", " web", " web/t.php ", " web/t.php ", false},
      {"//web/t.php", "http://web/t.php", "web", "//web/t.php", "//web/t.php", false},
      {"web", "http://web", "web", "web", "web", false},
      {"web\\t.php", "http://web\\t.php", "web", "web\\t.php", "web\\t.php", false},
      // A scheme in capitals is still a scheme.
      {"HTTPS://Web/t.php", "HTTPS://Web/t.php", "Web", "HTTPS://Web/t.php", "HTTPS://Web/t.php", true},
      {"Http://Web/t.php?a", "Http://Web/t.php?a", "Web", "Web/t.php", "Http:", false},
      // "https" elsewhere in the address does not make it secure.
      {"http://web/https/t.php", "http://web/https/t.php", "web", "http://web/https/t.php",
       "http://web/https/t.php", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormalizeURL(c.url), c.normalized) << c.url;
    EXPECT_EQ(ExtractURLHost(c.url), c.host) << c.url;
    EXPECT_EQ(ExtractURLLocation(c.url), c.location) << c.url;
    EXPECT_EQ(ExtractURLScheme(c.url), c.scheme) << c.url;
    EXPECT_EQ(IsHTTPSURL(c.url), c.https) << c.url;
  }
}

TEST(URLRoutines, EncodeURLParam) {
  EXPECT_EQ(EncodeURLParam("a b&c=100%"), "a+b%26c%3D100%25");
  EXPECT_EQ(EncodeURLParam("!*'();:@&=+$,/?#[] %"),
            "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%23%5B%5D+%25");
  EXPECT_EQ(EncodeURLParam(QString::fromUtf8("käse-1_2.3~")), QString::fromUtf8("käse-1_2.3~"));
}

#include "ConnectionOptionsTest.moc"
