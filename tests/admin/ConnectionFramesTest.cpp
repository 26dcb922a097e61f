// The connection options frame and its tunnel frames and dialogs, offscreen, with the class managers
// of real server kinds: which tunnel frame each kind and host page gets, every field through
// AssignOptions, an edit and SaveToOptions, validity, the recent hosts, the SSH and HTTP dialogs,
// the test link, the plain-http password warning; the database drop-down against the loopback
// PostgreSQL and MariaDB servers (a wrong or missing password gives an empty list and a message);
// and the profile connection page keeping the alias in step with the connection.
#include "ClassManagerScope.h"
#include "DBACommonServices.h"
#include "DBACoreClassManager.h"
#include "DBACoreHost.h"
#include "DBACoreStorage.h"
#include "PromptService.h"
#include "MetaDatabase.h"
#include "RealConnections.h"
#include "ScopedAdminSettings.h"
#include "ServerManager.h"
#include "TestDatabases.h"
#include "fruConnectionOptions.h"
#include "fruOkCancel.h"
#include "fruProfileConnectionOptionsPage.h"
#include "fruProfileProperties.h"
#include "fuHTTPTunnelingOptions.h"
#include "fuLoginDialog.h"
#include "fuSSHTunnelOptions.h"
#include "uConnectionOptions.h"
#include "ucxGUIUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

void SaveGrab(QWidget* widget, const QString& name) {
  const QString folder = QStringLiteral(TEST_OUTPUT_DIR);
  QDir().mkpath(folder);
  widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// Runs the action on the modal dialog of the class once it is shown.
template <class T>
void OnDialog(std::function<void(T*)> action) {
  QTimer::singleShot(0, [action = std::move(action)] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no dialog " << T::staticMetaObject.className();
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      return;
    }
    action(dialog);
  });
}

std::unique_ptr<TfrmConnectionOptions> MakeFrame(TConnectionTunnels tunnels) {
  return std::unique_ptr<TfrmConnectionOptions>(CreateConnectionOptionsFrame(nullptr, true, tunnels, false, true, 2));
}

// Every field of the options, tunnels included.
std::unique_ptr<TConnectionOptions> FullOptions() {
  auto options = GetClassManager()->CreateConnectionOptions();
  options->SetHost("db.example.org");
  options->SetPort(6543);
  options->SetLogin("dba");
  options->SetPassword("p%&w\xC3\xB6rd");
  options->SetDatabase("sales");
  TSSHConnectionOptions* ssh = options->GetSSHOptions();
  ssh->SetSecure(true);
  ssh->SetSSHHost("gate.example.org");
  ssh->SetSSHPort(2222);
  ssh->SetSSHLogin("tunnel");
  ssh->SetSSHPassword("ssh secret");
  ssh->SetAuthenticationType(sshAtPublicKey);
  ssh->SetSSHPrivateKeyFileName("/home/dba/.ssh/id_ed25519");
  ssh->SetSSHPrivateKeyPassphrase("phrase");
  THTTPTunnelOptions* http = options->GetHTTPTunnelOptions();
  http->SetURL("https://tunnel.example.org/db.php");
  http->GetHTTPProxyServerOptions()->SetUseProxy(true);
  http->GetHTTPProxyServerOptions()->SetAddress("proxy.local");
  http->GetHTTPProxyServerOptions()->SetPort(3128);
  http->GetHTTPProxyServerOptions()->SetLogin("pl");
  http->GetHTTPProxyServerOptions()->SetPassword("pp");
  http->GetHTTPAuthOptions()->SetLogin("al");
  http->GetHTTPAuthOptions()->SetPassword("ap");
  return options;
}

TEST(ConnectionOptionsFrame, EachServerKindAndHostPageGetsItsTunnelFrame) {
  struct {
    const char* kind;
    TConnectionTunnels tunnels;
    const char* frame;
  } cases[] = {
      // The comparer's source page asks for both, its target page for SSH only.
      {"pgsql", ctSSH | ctHTTP, "TfrmConnectionType_SSH_HTTP"},
      {"pgsql", ctSSH, "TfrmConnectionType_SSH"},
      {"mysql", ctSSH | ctHTTP, "TfrmConnectionType_SSH_HTTP"},
      {"mysql", ctHTTP, "TfrmConnectionType_HTTP"},
      // SQLite tunnels only over HTTP: asked for SSH, it gets no tunnel frame.
      {"sqlite", ctSSH | ctHTTP, "TfrmConnectionType_HTTP"},
      {"sqlite", ctSSH, nullptr},
      // DB2 reaches its databases through the client's own directory: no tunnel at all.
      {"db2", ctSSH, nullptr},
      {"pgsql", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.tunnels));
    ScopedClassManager kind(c.kind);
    auto frame = MakeFrame(c.tunnels);
    TfrmConnectionType* tunnel = frame->GetConnectionTypeFrame();
    if (!c.frame) {
      EXPECT_EQ(tunnel, nullptr);
      EXPECT_FALSE(frame->bvTop->isVisibleTo(frame.get()));
      continue;
    }
    ASSERT_NE(tunnel, nullptr);
    EXPECT_STREQ(tunnel->metaObject()->className(), c.frame);
    EXPECT_TRUE(frame->bvTop->isVisibleTo(frame.get()));
  }

  // What the user sees: the comparer's two pages.
  ScopedClassManager kind("pgsql");
  auto source = MakeFrame(ctSSH | ctHTTP);
  source->resize(460, source->height());
  source->show();
  EXPECT_GE(source->height(), source->GetContentHeight());
  EXPECT_TRUE(source->GetConnectionTypeFrame()->laSSHOptions->isVisible());
  EXPECT_TRUE(source->GetConnectionTypeFrame()->edHTTPUrl->isVisible());
  SaveGrab(source.get(), "connection_source");
  auto target = MakeFrame(ctSSH);
  target->resize(460, target->height());
  target->show();
  EXPECT_TRUE(target->GetConnectionTypeFrame()->laSSHOptions->isVisible());
  EXPECT_FALSE(target->GetConnectionTypeFrame()->edHTTPUrl->isVisible());
  EXPECT_EQ(target->edPassword->echoMode(), QLineEdit::Password);
  SaveGrab(target.get(), "connection_target");
}

TEST(ConnectionOptionsFrame, ALanguageSwitchMakesTheServerTermCaptionsAgain) {
  ScopedClassManager kind("pgsql");
  auto frame = MakeFrame(ctSSH);
  QString host;
  GetClassManager()->GetDictionary()->GetHostTerm(host);
  ASSERT_FALSE(host.isEmpty());
  EXPECT_EQ(frame->laHostName->text(), host);
  // What the localizer's translation of the frame leaves behind, then its after-translation call.
  frame->laHostName->setText(QStringLiteral("Hôte"));
  auto* after = dynamic_cast<IAfterLocalization*>(frame.get());
  ASSERT_NE(after, nullptr);
  after->AfterLocalization();
  EXPECT_EQ(frame->laHostName->text(), host);
}

TEST(ConnectionOptionsFrame, AssignEditAndSaveRoundTripEveryField) {
  ScopedClassManager kind("pgsql");
  auto frame = MakeFrame(ctSSH | ctHTTP);
  int changes = 0;
  frame->SetChangeHandler([&](QObject*) { ++changes; });
  auto options = FullOptions();
  frame->AssignOptions(options.get());
  auto back = GetClassManager()->CreateConnectionOptions();
  frame->SaveToOptions(back.get());
  EXPECT_EQ(back->GetHost(), "db.example.org");
  EXPECT_EQ(back->GetPort(), 6543);
  EXPECT_EQ(back->GetLogin(), "dba");
  EXPECT_EQ(back->GetPassword(), options->GetPassword());
  EXPECT_EQ(back->GetDatabase(), "sales");
  const TSSHConnectionOptions* ssh = back->GetSSHOptions();
  EXPECT_TRUE(ssh->GetSecure());
  EXPECT_EQ(ssh->GetSSHHost(), "gate.example.org");
  EXPECT_EQ(ssh->GetSSHPort(), 2222);
  EXPECT_EQ(ssh->GetSSHLogin(), "tunnel");
  EXPECT_EQ(ssh->GetSSHPassword(), "ssh secret");
  EXPECT_EQ(ssh->GetAuthenticationType(), sshAtPublicKey);
  EXPECT_EQ(ssh->GetSSHPrivateKeyFileName(), "/home/dba/.ssh/id_ed25519");
  EXPECT_EQ(ssh->GetSSHPrivateKeyPassphrase(), "phrase");
  const THTTPTunnelOptions* http = back->GetHTTPTunnelOptions();
  EXPECT_FALSE(http->GetTunneling());
  EXPECT_EQ(http->GetURL(), "https://tunnel.example.org/db.php");
  EXPECT_TRUE(http->GetHTTPProxyServerOptions()->IsSame(options->GetHTTPTunnelOptions()->GetHTTPProxyServerOptions()));
  EXPECT_EQ(http->GetHTTPProxyServerOptions()->GetPassword(), "pp");
  EXPECT_TRUE(http->GetHTTPAuthOptions()->IsSame(options->GetHTTPTunnelOptions()->GetHTTPAuthOptions()));

  // An edit of each kind of control: every one fires the change handler; texts are kept as typed.
  changes = 0;
  frame->cbHost->setEditText(" other ");
  frame->edPort->setValue(5433);
  frame->edUserName->setText("app");
  frame->edPassword->setText("new");
  frame->GetDatabaseFrame()->SetDatabaseName("crm");
  EXPECT_EQ(changes, 5);
  // HTTP chosen: SSH is saved as off, while the working copy keeps it for a switch back.
  auto* types = qobject_cast<TfrmConnectionType_SSH_HTTP*>(frame->GetConnectionTypeFrame());
  ASSERT_NE(types, nullptr);
  types->rbHTTPConnect->click();
  EXPECT_EQ(changes, 6);
  frame->SaveToOptions(back.get());
  EXPECT_EQ(back->GetHost(), " other ");
  EXPECT_EQ(back->GetPort(), 5433);
  EXPECT_EQ(back->GetLogin(), "app");
  EXPECT_EQ(back->GetPassword(), "new");
  EXPECT_EQ(back->GetDatabase(), "crm");
  EXPECT_TRUE(back->GetHTTPTunnelOptions()->GetTunneling());
  EXPECT_FALSE(back->GetSSHOptions()->GetSecure());
  EXPECT_EQ(back->GetSSHOptions()->GetSSHHost(), "gate.example.org");
  types->rbDirectConnection->click();
  frame->SaveToOptions(back.get());
  EXPECT_TRUE(back->GetSSHOptions()->GetSecure());
  EXPECT_FALSE(back->GetHTTPTunnelOptions()->GetTunneling());

  // The other side takes the options over as the comparer copies them.
  auto other = MakeFrame(ctSSH);
  other->AssignOptions(back.get());
  auto copied = GetClassManager()->CreateConnectionOptions();
  other->SaveToOptions(copied.get());
  EXPECT_TRUE(copied->IsSameConnection(back.get(), true));
  EXPECT_TRUE(copied->GetSSHOptions()->GetSecure());

  // Disabled, nothing takes input.
  frame->SetControlsEnabled(false);
  EXPECT_FALSE(frame->cbHost->isEnabled());
  EXPECT_FALSE(frame->edPassword->isEnabled());
  EXPECT_FALSE(types->rbHTTPConnect->isEnabled());
  EXPECT_FALSE(types->laSSHOptions->isEnabled());
}

TEST(ConnectionOptionsFrame, ValidityFollowsTheRequiredValues) {
  ScopedClassManager kind("pgsql");
  auto frame = MakeFrame(ctSSH | ctHTTP);
  auto options = FullOptions();
  frame->AssignOptions(options.get());
  EXPECT_TRUE(frame->IsValid());
  struct {
    const char* what;
    std::function<void()> change;
    bool valid;
  } cases[] = {
      {"blank database", [&] { frame->GetDatabaseFrame()->SetDatabaseName("   "); }, false},
      {"one-letter database", [&] { frame->GetDatabaseFrame()->SetDatabaseName("x"); }, true},
      {"blank host", [&] { frame->cbHost->setEditText(" "); }, false},
      {"blank user", [&] { frame->edUserName->setText(""); }, false},
      {"empty password", [&] { frame->edPassword->setText(""); }, true},
  };
  for (const auto& c : cases) {
    frame->AssignOptions(options.get());
    c.change();
    EXPECT_EQ(frame->IsValid(), c.valid) << c.what;
  }
  // HTTP tunnelling with an address of blanks: invalid, and nothing to test.
  frame->AssignOptions(options.get());
  auto* types = qobject_cast<TfrmConnectionType_SSH_HTTP*>(frame->GetConnectionTypeFrame());
  types->rbHTTPConnect->click();
  types->edHTTPUrl->setEditText("   ");
  EXPECT_FALSE(frame->IsValid());
  EXPECT_FALSE(types->laTestHTTPScript->isEnabled());
  types->edHTTPUrl->setEditText("tunnel.example.org/db.php");
  EXPECT_TRUE(frame->IsValid());
  EXPECT_TRUE(types->laTestHTTPScript->isEnabled());

  // A kind without host and port (DB2): neither is asked for, and both are still written.
  ScopedClassManager db2("db2");
  auto db2Frame = MakeFrame(ctSSH);
  EXPECT_FALSE(db2Frame->pnlServerOptions->isVisibleTo(db2Frame.get()));
  EXPECT_FALSE(db2Frame->edPort->isVisibleTo(db2Frame.get()));
  db2Frame->edUserName->setText("db2inst1");
  db2Frame->GetDatabaseFrame()->SetDatabaseName("SAMPLE");
  EXPECT_TRUE(db2Frame->IsValid());
  auto db2Options = GetClassManager()->CreateConnectionOptions();
  db2Options->SetHost("stale");
  db2Frame->SaveToOptions(db2Options.get());
  EXPECT_EQ(db2Options->GetHost(), "");
}

// Records the addresses handed to the desktop.
class TUrlSink : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> Urls;
 public slots:
  void Open(const QUrl& url) { Urls << url; }
};

TEST(ConnectionOptionsFrame, TestLinkOpensOnlyWebAddressesAndPlainHttpWarnsOfThePassword) {
  ScopedClassManager kind("mysql");
  TUrlSink sink;
  QDesktopServices::setUrlHandler("http", &sink, "Open");
  QDesktopServices::setUrlHandler("https", &sink, "Open");
  auto frame = MakeFrame(ctSSH | ctHTTP);
  auto* types = qobject_cast<TfrmConnectionType_SSH_HTTP*>(frame->GetConnectionTypeFrame());
  types->rbHTTPConnect->click();
  for (const char* typed : {"tunnel.example.org/t.php", "//tunnel.example.org/t.php", "https://tunnel.example.org/t.php"}) {
    types->edHTTPUrl->setEditText(typed);
    types->laTestHTTPScript->setFocus();
    QTest::keyClick(types->laTestHTTPScript, Qt::Key_Space);
  }
  QDesktopServices::unsetUrlHandler("http");
  QDesktopServices::unsetUrlHandler("https");
  ASSERT_EQ(sink.Urls.size(), 3);
  EXPECT_EQ(sink.Urls[0].toString(), "http://tunnel.example.org/t.php");
  EXPECT_EQ(sink.Urls[1].toString(), "http://tunnel.example.org/t.php");
  EXPECT_EQ(sink.Urls[2].toString(), "https://tunnel.example.org/t.php");

  // A password over plain http is announced in the frame; https, no password or no HTTP tunnel is
  // quiet.
  frame->show();
  types->edHTTPUrl->setEditText("http://tunnel.example.org/t.php");
  EXPECT_EQ(types->GetPasswordWarning(), "");
  frame->edPassword->setText("secret");
  EXPECT_TRUE(types->GetPasswordWarning().contains("not https")) << types->GetPasswordWarning().toStdString();
  EXPECT_TRUE(types->laHTTPWarning->isVisible());
  SaveGrab(frame.get(), "connection_http_warning");
  types->edHTTPUrl->setEditText("https://tunnel.example.org/t.php");
  EXPECT_EQ(types->GetPasswordWarning(), "");
  types->edHTTPUrl->setEditText("tunnel.example.org/t.php");
  EXPECT_NE(types->GetPasswordWarning(), "");
  types->rbDirectConnection->click();
  EXPECT_EQ(types->GetPasswordWarning(), "");
}

TEST(ConnectionOptionsFrame, RecentHostsKeepTenNewestFirst) {
  ScopedClassManager kind("pgsql");
  ScopedAdminSettings settings;
  {
    // The settings outlive the test: start from an empty list.
    auto frame = MakeFrame(ctSSH);
    frame->SaveRecentLists();
  }
  {
    auto frame = MakeFrame(ctSSH);
    frame->LoadRecentLists();
    ASSERT_EQ(frame->cbHost->count(), 1);
    EXPECT_EQ(frame->cbHost->itemText(0), "localhost");
  }
  for (int i = 1; i <= 12; ++i) {
    auto frame = MakeFrame(ctSSH);
    frame->LoadRecentLists();
    frame->cbHost->setEditText(QStringLiteral("host%1").arg(i));
    frame->SaveRecentLists();
  }
  // Using an older entry again moves it to the top.
  {
    auto frame = MakeFrame(ctSSH);
    frame->LoadRecentLists();
    frame->cbHost->setEditText("HOST5");
    frame->SaveRecentLists();
  }
  auto frame = MakeFrame(ctSSH);
  frame->LoadRecentLists();
  QStringList hosts;
  for (int i = 0; i < frame->cbHost->count(); ++i) hosts << frame->cbHost->itemText(i);
  // The list keeps the spelling it first had.
  EXPECT_EQ(hosts, QStringList({"host5", "host12", "host11", "host10", "host9", "host8", "host7", "host6", "host4",
                                "host3"}));
}

TEST(ConnectionOptionsFrame, RecentTunnelAddressesNeverKeepATypedPassword) {
  ScopedClassManager kind("pgsql");
  ScopedAdminSettings settings;
  const QString typed = "https://web:Tunnel-Pw@tunnel.example.org/db.php";
  {
    auto frame = MakeFrame(ctSSH | ctHTTP);
    frame->LoadRecentLists();
    auto* types = qobject_cast<TfrmConnectionType_SSH_HTTP*>(frame->GetConnectionTypeFrame());
    ASSERT_NE(types, nullptr);
    // An entry a former version kept with its password.
    types->edHTTPUrl->addItem("http://old:Old-Pw@former.example.org/t.php");
    types->edHTTPUrl->setEditText(typed);
    frame->SaveRecentLists();
    // What the user typed stays in the box: the connection still needs it.
    EXPECT_EQ(types->edHTTPUrl->currentText(), typed);
  }
  QStringList stored;
  auto frame = MakeFrame(ctSSH | ctHTTP);
  frame->LoadRecentLists();
  auto* types = qobject_cast<TfrmConnectionType_SSH_HTTP*>(frame->GetConnectionTypeFrame());
  for (int i = 0; i < types->edHTTPUrl->count(); ++i) stored << types->edHTTPUrl->itemText(i);
  ASSERT_GE(stored.size(), 2);
  EXPECT_EQ(stored.at(0), "https://web@tunnel.example.org/db.php");
  EXPECT_TRUE(stored.contains("http://old@former.example.org/t.php")) << stored.join(' ').toStdString();
  EXPECT_FALSE(stored.join(' ').contains("Pw")) << stored.join(' ').toStdString();
}

TEST(TunnelDialogs, SSHDialogValidatesOnlyWhatTheTunnelNeedsAndWritesOnOK) {
  TSSHConnectionOptions options;
  options.SetSSHHost("old");
  // Tunnel off: OK with nothing filled in; the frame's values are kept even so.
  OnDialog<TfmSSHTunnelOptions>([](TfmSSHTunnelOptions* dialog) {
    TfrmSSHTunnelOptions* frame = dialog->frmSSHTunnelOptions;
    EXPECT_EQ(dialog->windowTitle(), "SSH Options");
    EXPECT_FALSE(dialog->chSSHTunnel->isChecked());
    EXPECT_FALSE(frame->cbSSHHost->isEnabled());
    frame->cbSSHHost->setEditText("");
    EXPECT_TRUE(dialog->GetButtonsFrame()->GetOKButton()->isEnabled());
    frame->edSSHLogin->setText("gate");
    dialog->GetButtonsFrame()->GetOKButton()->click();
  });
  TfmSSHTunnelOptions first(nullptr, &options);
  first.AfterConstruction();
  EXPECT_TRUE(first.Execute());
  EXPECT_FALSE(options.GetSecure());
  EXPECT_EQ(options.GetSSHHost(), "");
  EXPECT_EQ(options.GetSSHLogin(), "gate");

  // Tunnel on: host, port and user, and the secret of the login kind, are needed; Cancel keeps
  // the options as they were.
  OnDialog<TfmSSHTunnelOptions>([](TfmSSHTunnelOptions* dialog) {
    TfrmSSHTunnelOptions* frame = dialog->frmSSHTunnelOptions;
    QPushButton* ok = dialog->GetButtonsFrame()->GetOKButton();
    dialog->chSSHTunnel->setChecked(true);
    EXPECT_FALSE(ok->isEnabled());
    frame->cbSSHHost->setEditText("gate.example.org");
    frame->edSSHPassword->setText("pw");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(frame->edSSHPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frame->edSSHPrivateKeyPassphrase->echoMode(), QLineEdit::Password);
    frame->rbByCertificate->setChecked(true);
    EXPECT_FALSE(frame->edSSHPassword->isEnabled());
    EXPECT_TRUE(frame->edSSHPrivateKey->isEnabled());
    EXPECT_FALSE(ok->isEnabled());
    frame->edSSHPrivateKey->Edit()->setText("/keys/id");
    EXPECT_TRUE(ok->isEnabled());
    dialog->resize(dialog->sizeHint());
    SaveGrab(dialog, "ssh_options");
    EXPECT_GE(frame->edSSHPrivateKey->width(), 150);
    dialog->GetButtonsFrame()->GetCancelButton()->click();
  });
  TfmSSHTunnelOptions second(nullptr, &options);
  second.AfterConstruction();
  EXPECT_FALSE(second.Execute());
  EXPECT_FALSE(options.GetSecure());
  EXPECT_EQ(options.GetSSHPrivateKeyFileName(), "");
}

TEST(TunnelDialogs, HTTPDialogNeedsAProxyAddressOnlyWhenAProxyIsUsed) {
  THTTPProxyServerOptions proxy;
  THTTPAuthOptions auth;
  OnDialog<TfmHTTPTunnelingOptions>([](TfmHTTPTunnelingOptions* dialog) {
    QPushButton* ok = dialog->GetButtonsFrame()->GetOKButton();
    EXPECT_EQ(dialog->windowTitle(), "HTTP tunneling options");
    EXPECT_TRUE(ok->isEnabled());
    dialog->frmProxy->chUseProxy->setChecked(true);
    EXPECT_FALSE(ok->isEnabled());
    dialog->frmProxy->cbAddress->setEditText("proxy.local");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(dialog->frmAuth->edPassword->echoMode(), QLineEdit::Password);
    dialog->frmAuth->edLogin->setText("web");
    dialog->frmAuth->edPassword->setText("pw");
    SaveGrab(dialog, "http_options");
    ok->click();
  });
  TfmHTTPTunnelingOptions dialog(nullptr, &proxy, &auth);
  dialog.AfterConstruction();
  EXPECT_TRUE(dialog.Execute());
  EXPECT_TRUE(proxy.GetUseProxy());
  EXPECT_EQ(proxy.GetAddress(), "proxy.local");
  EXPECT_EQ(auth.GetLogin(), "web");
  EXPECT_EQ(auth.GetPassword(), "pw");
}

TEST(TunnelDialogs, UnknownHostKeysAreShownWithTheirFingerprintAndRefusedByDefault) {
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  TSSHHostKeyInfo key{"gate.example.org", 2222, "ssh-ed25519", "SHA256:abcDEF", "/tmp/known_hosts"};
  EXPECT_FALSE(ConfirmSSHHostKey(key));
  ASSERT_EQ(prompts.Asked().size(), 1);
  const TTaskDialog& asked = prompts.Asked()[0].Dialog;
  EXPECT_TRUE(asked.GetInstruction().contains("gate.example.org:2222"));
  EXPECT_TRUE(asked.GetContent().contains("SHA256:abcDEF"));
  EXPECT_TRUE(asked.GetContent().contains("ssh-ed25519"));
  prompts.Push(TPromptReply::Press(tdrYes));
  EXPECT_TRUE(ConfirmSSHHostKey(key));
}

// ---------------------------------------------------------------------------------------------------
// The database drop-down against the loopback servers

struct LiveServer {
  const char* kind;
  bool (*available)();
  void (*setOptions)(TConnectionOptions*);
  QString (*database)();
};

class DatabaseListTest : public ::testing::TestWithParam<LiveServer> {};

TEST_P(DatabaseListTest, ListsTheServersDatabasesAndReportsAWrongPasswordQuietly) {
  const LiveServer server = GetParam();
  if (!server.available()) GTEST_SKIP() << "no " << server.kind << " test server";
  ScopedClassManager kind(server.kind);
  auto frame = MakeFrame(ctSSH | ctHTTP);
  auto options = GetClassManager()->CreateConnectionOptions();
  server.setOptions(options.get());
  frame->AssignOptions(options.get());
  TfrmConnectionDatabase* database = frame->GetDatabaseFrame();
  ASSERT_EQ(database->ButtonCount(), 1);
  database->FillList();
  QStringList names;
  for (int i = 0; i < database->cbDBName->count(); ++i) names << database->cbDBName->itemText(i);
  EXPECT_TRUE(names.contains(server.database())) << names.join(", ").toStdString();
  EXPECT_EQ(database->GetListMessage(), "");
  EXPECT_EQ(database->GetDatabaseName(), server.database());

  // A wrong password: an empty list and a message under the box, no exception.
  frame->edPassword->setText("wrong password");
  database->FillList();
  EXPECT_EQ(database->cbDBName->count(), 0);
  EXPECT_TRUE(database->GetListMessage().startsWith("The databases cannot be listed")) <<
      database->GetListMessage().toStdString();
  EXPECT_EQ(database->GetDatabaseName(), server.database());
  frame->show();
  SaveGrab(frame.get(), QStringLiteral("database_list_error_%1").arg(server.kind));
  // Asked directly, the host layer's error reaches the caller.
  QStringList list{"stale"};
  EXPECT_ANY_THROW(frame->FetchDatabaseNames(list, false));
  EXPECT_TRUE(list.isEmpty());

  // No password: the login is asked for first; Cancel connects nothing.
  frame->edPassword->clear();
  OnDialog<TfmLoginDialog>([](TfmLoginDialog* dialog) {
    EXPECT_FALSE(dialog->UserNameEdit()->isEnabled());
    dialog->GetButtonsFrame()->GetCancelButton()->click();
  });
  database->FillList();
  EXPECT_EQ(database->cbDBName->count(), 0);
  EXPECT_TRUE(database->GetListMessage().contains("cancelled"));
  // Given in the dialog, the password serves the listing only.
  OnDialog<TfmLoginDialog>([&](TfmLoginDialog* dialog) {
    dialog->PasswordEdit()->setText(options->GetPassword());
    dialog->GetButtonsFrame()->GetOKButton()->click();
  });
  database->FillList();
  EXPECT_GT(database->cbDBName->count(), 0);
  EXPECT_EQ(frame->edPassword->text(), "");
}

INSTANTIATE_TEST_SUITE_P(LiveServers, DatabaseListTest,
                         ::testing::Values(LiveServer{"pgsql", &HasPostgreSQLTestServer, &SetPostgreSQLTestOptions,
                                                      &PgTestDatabase},
                                           LiveServer{"mysql", &HasMySQLTestServer, &SetMySQLTestOptions,
                                                      &MySQLTestDatabase}),
                         [](const auto& info) { return std::string(info.param.kind); });

// ---------------------------------------------------------------------------------------------------
// The profile connection page

TEST(ProfileConnectionPage, TheAliasFollowsTheConnectionUntilTheUserTypesOne) {
  ScopedClassManager kind("pgsql");
  ScopedAdminSettings settings;
  TDBAProfile profile;
  TfrmProfileConnectionOptionsPage page(nullptr, profile.GetDatabase(), 1, 0, false);
  page.AfterConstruction();
  page.resize(480, 420);
  page.show();
  TfrmConnectionOptions* frame = page.GetConnectionFrame();
  TfrmProfileProperties* alias = page.GetProfileFrame();
  EXPECT_EQ(alias->GetMode(), 0);
  EXPECT_TRUE(alias->edAlias->isVisible());
  EXPECT_FALSE(alias->Grid()->isVisible());
  auto options = FullOptions();
  page.LoadFromOptions(options.get());

  // An empty alias is not generated: the page is not valid without one.
  page.cbHostEnter(frame->cbHost);
  EXPECT_TRUE(page.IsFollowingConnection());
  page.cbHostExit(frame->cbHost);
  EXPECT_EQ(alias->GetAlias(), "");
  EXPECT_FALSE(page.IsValid());

  // The generated alias in other letter case still follows a change of host.
  const QString generated = page.GeneratedAlias();
  ASSERT_FALSE(generated.isEmpty());
  alias->SetAlias(generated.toUpper());
  page.cbHostEnter(frame->cbHost);
  EXPECT_TRUE(page.IsFollowingConnection());
  frame->cbHost->setEditText("db2.example.org");
  page.cbHostExit(frame->cbHost);
  EXPECT_EQ(alias->GetAlias(), page.GeneratedAlias());
  EXPECT_NE(alias->GetAlias(), generated);

  // Typed by the user: never overwritten.
  alias->SetAlias("My sales");
  page.cbHostEnter(frame->cbHost);
  EXPECT_FALSE(page.IsFollowingConnection());
  frame->cbHost->setEditText("db3.example.org");
  page.cbHostExit(frame->cbHost);
  EXPECT_EQ(alias->GetAlias(), "My sales");
  SaveGrab(&page, "profile_connection_page");

  // Through the page the options go to the frame and back.
  auto back = GetClassManager()->CreateConnectionOptions();
  page.SaveToOptions(back.get());
  EXPECT_EQ(back->GetHost(), "db3.example.org");
  EXPECT_EQ(back->GetDatabase(), "sales");
}

TEST(ProfileConnectionPage, AGeneratedAliasIsMadeUniqueAmongTheOtherDatabases) {
  ScopedClassManager kind("pgsql");
  ScopedAdminSettings settings;
  TDBAProcessServices services;
  auto storage = std::make_unique<TMetaStorage>();
  TDBAProfile profile;
  TfrmProfileConnectionOptionsPage page(nullptr, profile.GetDatabase(), 1, 0, false);
  page.AfterConstruction();
  auto options = FullOptions();
  page.LoadFromOptions(options.get());
  const QString generated = page.GeneratedAlias();
  // Two other profiles already carry the alias and its first numbered form.
  for (const QString& alias : {generated, generated + QStringLiteral("(1)")}) {
    TDBAProfile* other = storage->AddProfile();
    other->SetHostName(QStringLiteral("elsewhere"));
    other->SetDatabaseName(QStringLiteral("sales"));
    other->RegisterDatabase();
    other->SetAlias(alias);
  }
  page.GetProfileFrame()->SetAlias(generated);
  page.cbHostEnter(page.GetConnectionFrame()->cbHost);
  page.cbHostExit(page.GetConnectionFrame()->cbHost);
  EXPECT_EQ(page.GetProfileFrame()->GetAlias(), generated + QStringLiteral("(2)"));
  storage.reset();
}

}  // namespace

#include "ConnectionFramesTest.moc"
