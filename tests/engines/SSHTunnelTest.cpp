// Connection managers whose connections go to the PostgreSQL test server through the SSH tunnel of
// the loopback sshd (scripts/services/sshd and scripts/services/postgresql).

#include "DBAConnectionManager.h"
#include "SecureBridgeSSHTunnel.h"
#include "ZeosConnection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// PostgreSQL over the driver layer, as a server module names it.
class TTestPgConnection : public TZeosConnection {
  VG_CLASS(TTestPgConnection, TZeosConnection)
 public:
  using TZeosConnection::TZeosConnection;
  QString GetProtocol(const TConnectionOptions*) const override { return QStringLiteral("postgresql-8"); }

 protected:
  TEngConnectionClass GetConnectionClass() const override {
    return TEngConnectionClass::Of<TTestPgConnection>();
  }
};

QString Env(const char* name) {
  return qEnvironmentVariable(name);
}

// The rows of the system's TCP tables, each split into its fields: local address "ADDR:PORT"
// (hex) in the second, the remote one in the third, the state in the fourth ("0A": listening),
// the inode in the tenth.
QList<QStringList> TcpTableRows() {
  QList<QStringList> rows;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    QFile file(QString::fromLatin1(table));
    if (!file.open(QIODevice::ReadOnly)) continue;
    file.readLine();  // the heading
    while (!file.atEnd()) {
      const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(u' ');
      if (fields.size() >= 10) rows << fields;
    }
  }
  return rows;
}

int PortOf(const QString& address) {
  bool ok = false;
  const int port = address.section(u':', -1).toInt(&ok, 16);
  return ok ? port : -1;
}

// The file descriptors of this process that are sockets with one of the inodes.
QList<int> OwnSockets(const QSet<QString>& inodes) {
  QList<int> sockets;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
    char buffer[64] = {};
    const ssize_t length =
        ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), buffer, sizeof buffer - 1);
    const QString target = length > 0 ? QString::fromLatin1(buffer, int(length)) : QString();
    if (target.startsWith(QLatin1String("socket:[")) && inodes.contains(target.mid(8).chopped(1)))
      sockets << fd.toInt();
  }
  return sockets;
}

// No socket of this process is bound to the loopback port any more. Whether another process may
// bind it is not asked: on a busy machine the freed port soon serves someone else's connection.
bool PortIsFree(int port) {
  QSet<QString> inodes;
  for (const QStringList& row : TcpTableRows())
    if (PortOf(row[1]) == port) inodes.insert(row[9]);
  return OwnSockets(inodes).isEmpty();
}

bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QThread::msleep(10);
  }
  return true;
}

QString SelectOne(TLogicalConnection* connection) {
  return connection->GetEngineConnection()->GetSingleValue(QStringLiteral("SELECT 1"));
}

// Runs the call and answers the message of the exception of class E it raises (empty: none).
template <typename E>
QString ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const E& e) {
    return e.Message().isEmpty() ? QStringLiteral("<empty message>") : e.Message();
  }
  return QString();
}

class SSHTunnelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env("DB2PCP_TEST_SSH_HOST_KEY").isEmpty() || Env("DB2PCP_TEST_PG_HOST").isEmpty()) {
      if (Env("CI") == u"true") FAIL() << "no sshd or PostgreSQL test server in the environment";
      GTEST_SKIP() << "no sshd or PostgreSQL test server in the environment";
    }
    // The key file with its pass phrase must do the work, not a key an agent holds.
    qunsetenv("SSH_AUTH_SOCK");
    Factory = std::make_unique<TConnectionFactory>(
        &TConnectionOptions::staticMetaObject, TEngConnectionClass::Of<TTestPgConnection>(),
        TEngBatchClass::Of<TPgSQLEngBatch>(), TEngDatasetClass::Of<TZeosDataset>(),
        TEngQueryClass::Of<TZeosQuery>(), TEngSQLMonitorClass::Of<TZeosSQLMonitor>());
    KnownHosts = Dir.filePath(QStringLiteral("known_hosts"));
    WriteKnownHosts(Env("DB2PCP_TEST_SSH_HOST_KEY"));
  }

  void WriteKnownHosts(const QString& key) {
    QFile file(KnownHosts);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    if (!key.isEmpty())
      file.write(QStringLiteral("[%1]:%2 %3\n")
                     .arg(Env("DB2PCP_TEST_SSH_HOST"), Env("DB2PCP_TEST_SSH_PORT"), key)
                     .toUtf8());
  }

  std::unique_ptr<TConnectionManager> MakeManager(TSSHAuthenticationType authentication = sshAtPassword) {
    auto manager = std::make_unique<TConnectionManager>(Factory.get());
    manager->GetTunnel()->SetKnownHostsFile(KnownHosts);
    TConnectionOptions* options = manager->GetOptions();
    options->BeginUpdate();
    options->SetHost(Env("DB2PCP_TEST_PG_HOST"));
    options->SetPort(Env("DB2PCP_TEST_PG_PORT").toInt());
    options->SetDatabase(Env("DB2PCP_TEST_PG_DATABASE"));
    options->SetLogin(Env("DB2PCP_TEST_PG_USER"));
    options->SetPassword(Env("DB2PCP_TEST_PG_PASSWORD"));
    TSSHConnectionOptions* ssh = options->GetSSHOptions();
    ssh->SetSecure(true);
    ssh->SetSSHHost(Env("DB2PCP_TEST_SSH_HOST"));
    ssh->SetSSHPort(Env("DB2PCP_TEST_SSH_PORT").toInt());
    ssh->SetSSHLogin(Env("DB2PCP_TEST_SSH_USER"));
    ssh->SetAuthenticationType(authentication);
    ssh->SetSSHPassword(Env("DB2PCP_TEST_SSH_PASSWORD"));
    ssh->SetSSHPrivateKeyFileName(Env("DB2PCP_TEST_SSH_KEY"));
    ssh->SetSSHPrivateKeyPassphrase(Env("DB2PCP_TEST_SSH_KEY_PASSPHRASE"));
    options->EndUpdate();
    return manager;
  }

  // The main connection is down, the tunnel stopped and its port given back.
  static void ExpectAllClosed(TConnectionManager* manager, int port) {
    EXPECT_FALSE(manager->GetMainConnection()->IsConnected());
    EXPECT_FALSE(manager->GetTunnel()->GetConnected());
    EXPECT_EQ(manager->GetTunnel()->GetLocalPort(), 0);
    if (port > 0) {
      EXPECT_TRUE(PortIsFree(port)) << port;
    }
  }

  QTemporaryDir Dir;
  QString KnownHosts;
  std::unique_ptr<TConnectionFactory> Factory;
};

TEST_F(SSHTunnelTest, MainAndExtraConnectionsShareOneTunnelUntilTheMainOneDisconnects) {
  auto manager = MakeManager(sshAtPassword);
  TEngSecureTunnel* tunnel = manager->GetTunnel();
  manager->ConnectMain();
  ASSERT_TRUE(tunnel->GetConnected());
  const int port = tunnel->GetLocalPort();
  EXPECT_GT(port, 0);
  EXPECT_NE(port, Env("DB2PCP_TEST_PG_PORT").toInt());
  EXPECT_FALSE(PortIsFree(port)) << "the running tunnel listens on its port";

  TEngConnection* main = manager->GetMainConnection()->GetEngineConnection();
  QString host;
  main->GetHost(host);
  EXPECT_EQ(host, QStringLiteral("localhost"));
  EXPECT_EQ(main->GetPort(), port);
  EXPECT_EQ(SelectOne(manager->GetMainConnection()), QStringLiteral("1"));

  TLogicalConnection* extra = manager->AddConnection();
  extra->Connect();
  extra->GetEngineConnection()->GetHost(host);
  EXPECT_EQ(host, QStringLiteral("localhost"));
  EXPECT_EQ(extra->GetEngineConnection()->GetPort(), port);
  // Both sessions are open at once, each on its own channel, and answer in turn.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(SelectOne(extra), QStringLiteral("1"));
    EXPECT_EQ(main->GetSingleValue(QStringLiteral("SELECT %1").arg(i + 2)), QString::number(i + 2));
  }
  EXPECT_NE(main->GetSingleValue(QStringLiteral("SELECT pg_backend_pid()")),
            extra->GetEngineConnection()->GetSingleValue(QStringLiteral("SELECT pg_backend_pid()")));
  auto* ssh = dynamic_cast<TSecureBridgeSSHTunnel*>(tunnel);
  ASSERT_NE(ssh, nullptr);
  EXPECT_TRUE(WaitFor([&] { return ssh->GetChannelCount() == 2; })) << ssh->GetChannelCount();

  // The tunnel keeps its settings while it runs; the option itself keeps the new value.
  EXPECT_EQ(ErrorOf<Exception>([&] { manager->GetOptions()->GetSSHOptions()->SetSSHPort(2222); }),
            QStringLiteral("Cannot change options while tunnel is connected"));
  EXPECT_EQ(ErrorOf<Exception>([&] { manager->GetOptions()->SetPort(1); }),
            QStringLiteral("Cannot change options while tunnel is connected"));
  EXPECT_TRUE(tunnel->GetConnected());
  EXPECT_EQ(SelectOne(manager->GetMainConnection()), QStringLiteral("1"));

  // An extra connection never stops the tunnel.
  manager->DisconnectConnection(extra);
  EXPECT_TRUE(tunnel->GetConnected());
  EXPECT_TRUE(WaitFor([&] { return ssh->GetChannelCount() == 1; })) << ssh->GetChannelCount();
  EXPECT_EQ(SelectOne(manager->GetMainConnection()), QStringLiteral("1"));
  manager->ReleaseConnection(extra);
  EXPECT_EQ(manager->GetConnectionCount(), 0);

  manager->GetMainConnection()->Disconnect();
  ExpectAllClosed(manager.get(), port);
  // Nothing answers at the old port any more.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(quint16(port));
  EXPECT_NE(::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(s);

  // The change refused while connected is not lost: the next connect goes to the new SSH port.
  const QString error = ErrorOf<ESSHError>([&] { manager->ConnectMain(); });
  EXPECT_TRUE(error.contains(u":2222")) << error.toStdString();
  ExpectAllClosed(manager.get(), 0);
}

TEST_F(SSHTunnelTest, LargeDataCrossesTheTunnelIntactOnSeveralConnectionsAtOnce) {
  auto manager = MakeManager();
  manager->ConnectMain();
  TLogicalConnection* extra = manager->AddConnection();
  extra->Connect();
  // Megabytes each way, more than one SSH window, while the other connection works too.
  const QString big(3 * 1024 * 1024, u'x');
  const QString rows =
      QStringLiteral("SELECT n, repeat(md5(n::text), 32) FROM generate_series(1, 4000) AS g(n)");
  auto readRows = [&](TEngConnection* connection, int& count, bool& intact) {
    auto query = connection->CreateQuery();
    query->SetSQL(rows);
    query->Open();
    while (!query->GetEof()) {
      ++count;
      QString n, text;
      query->GetFieldAsStringByIndex(0, n);
      query->GetFieldAsStringByIndex(1, text);
      const QString md5 =
          QString::fromLatin1(QCryptographicHash::hash(n.toLatin1(), QCryptographicHash::Md5).toHex());
      if (n.toInt() != count || text != md5.repeated(32)) intact = false;
      query->Next();
    }
  };
  int extraRows = 0;
  bool extraIntact = true;
  std::thread worker([&] { readRows(extra->GetEngineConnection(), extraRows, extraIntact); });
  TEngConnection* main = manager->GetMainConnection()->GetEngineConnection();
  const QString length = main->GetSingleValue(QStringLiteral("SELECT length('%1')").arg(big));
  int mainRows = 0;
  bool mainIntact = true;
  readRows(main, mainRows, mainIntact);
  worker.join();
  EXPECT_EQ(length, QString::number(big.size()));
  EXPECT_EQ(mainRows, 4000);
  EXPECT_TRUE(mainIntact);
  EXPECT_EQ(extraRows, 4000);
  EXPECT_TRUE(extraIntact);
}

TEST_F(SSHTunnelTest, PublicKeyLoginReadsTheKeyWithItsPassPhrase) {
  auto manager = MakeManager(sshAtPublicKey);
  // The password is not what lets the key's owner in.
  manager->GetOptions()->GetSSHOptions()->SetSSHPassword(QStringLiteral("wrong"));
  manager->ConnectMain();
  EXPECT_EQ(SelectOne(manager->GetMainConnection()), QStringLiteral("1"));
  TLogicalConnection* extra = manager->AddConnection();
  extra->Connect();
  EXPECT_EQ(SelectOne(extra), QStringLiteral("1"));
  manager->DisconnectAll();
  ExpectAllClosed(manager.get(), 0);
  EXPECT_FALSE(extra->IsConnected());

  // Once more: a second login with the same key works the same.
  manager->ConnectMain();
  EXPECT_EQ(SelectOne(manager->GetMainConnection()), QStringLiteral("1"));
  const int port = manager->GetTunnel()->GetLocalPort();
  manager->DisconnectAll();
  ExpectAllClosed(manager.get(), port);

  manager->GetOptions()->GetSSHOptions()->SetSSHPrivateKeyPassphrase(QStringLiteral("not the pass phrase"));
  EXPECT_TRUE(ErrorOf<ESSHError>([&] { manager->ConnectMain(); }).contains(u"pass phrase is wrong"));
  ExpectAllClosed(manager.get(), 0);

  manager->GetOptions()->GetSSHOptions()->SetSSHPrivateKeyFileName(Dir.filePath(QStringLiteral("missing")));
  EXPECT_TRUE(ErrorOf<ESSHError>([&] { manager->ConnectMain(); }).contains(u"does not exist"));
  ExpectAllClosed(manager.get(), 0);
}

TEST_F(SSHTunnelTest, PublicKeyLoginUsesAnAgentWhenOneRuns) {
  // An agent of this test holding the key, unlocked once with its pass phrase.
  const QString socket = Dir.filePath(QStringLiteral("agent.sock"));
  QProcess agent;
  agent.start(QStringLiteral("ssh-agent"), {QStringLiteral("-D"), QStringLiteral("-a"), socket});
  ASSERT_TRUE(agent.waitForStarted());
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(socket); }));
  const QString askPass = Dir.filePath(QStringLiteral("askpass"));
  QFile script(askPass);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\necho \"$DB2PCP_TEST_SSH_KEY_PASSPHRASE\"\n");
  script.close();
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcess add;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("SSH_AUTH_SOCK"), socket);
  environment.insert(QStringLiteral("SSH_ASKPASS"), askPass);
  environment.insert(QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force"));
  add.setProcessEnvironment(environment);
  add.start(QStringLiteral("ssh-add"), {Env("DB2PCP_TEST_SSH_KEY")});
  ASSERT_TRUE(add.waitForFinished());
  ASSERT_EQ(add.exitCode(), 0) << add.readAllStandardError().toStdString();

  qputenv("SSH_AUTH_SOCK", socket.toUtf8());
  auto manager = MakeManager(sshAtPublicKey);
  // No key file and no pass phrase: only the agent can log in.
  manager->GetOptions()->GetSSHOptions()->SetSSHPrivateKeyFileName(Dir.filePath(QStringLiteral("missing")));
  manager->GetOptions()->GetSSHOptions()->SetSSHPrivateKeyPassphrase(QString());
  QString error = ErrorOf<Exception>([&] { manager->ConnectMain(); });
  qunsetenv("SSH_AUTH_SOCK");
  agent.kill();
  agent.waitForFinished();
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_EQ(SelectOne(manager->GetMainConnection()), QStringLiteral("1"));
}

TEST_F(SSHTunnelTest, KeyboardInteractiveLoginAnswersTheServersQuestions) {
  auto manager = MakeManager(sshAtKeyboardInteractive);
  QList<TSSHPrompt> asked;
  manager->GetTunnel()->OnKeyboardInteractive =
      [&](const QString&, const QString&, const QList<TSSHPrompt>& prompts, QStringList& responses) {
        asked += prompts;
        for (const TSSHPrompt& prompt : prompts)
          responses << (prompt.Text.contains(u"assword") ? Env("DB2PCP_TEST_SSH_PASSWORD") : QString());
      };
  manager->ConnectMain();
  EXPECT_EQ(SelectOne(manager->GetMainConnection()), QStringLiteral("1"));
  ASSERT_FALSE(asked.isEmpty());
  EXPECT_TRUE(asked.first().Text.contains(u"assword"));
  // A password question is a secret: no echo.
  EXPECT_FALSE(asked.first().Echo);
  manager->DisconnectAll();

  // Without anyone to answer, the questions get empty answers and the login fails.
  manager->GetTunnel()->OnKeyboardInteractive = nullptr;
  EXPECT_TRUE(ErrorOf<ESSHError>([&] { manager->ConnectMain(); }).contains(u"keyboard-interactive failed"));
  ExpectAllClosed(manager.get(), 0);
}

TEST_F(SSHTunnelTest, ExtraConnectionsAreRefusedWhileTheTunnelIsDown) {
  auto manager = MakeManager();
  TLogicalConnection* early = manager->AddConnection();
  // Not through a tunnel that is not there, and not to the default port of this machine either.
  const auto expectRefused = [&](TLogicalConnection* extra) {
    EXPECT_EQ(ErrorOf<ESSHError>([&] { extra->Connect(); }), sSSHTunnelNotConnected);
    EXPECT_FALSE(extra->IsConnected());
    EXPECT_FALSE(manager->GetTunnel()->GetConnected());
    EXPECT_NE(extra->GetEngineConnection()->GetPort(), 0);
  };
  expectRefused(early);

  manager->ConnectMain();
  const int port = manager->GetTunnel()->GetLocalPort();
  early->Connect();
  EXPECT_EQ(early->GetEngineConnection()->GetPort(), port);
  EXPECT_EQ(SelectOne(early), QStringLiteral("1"));

  // The main connection took the tunnel down: neither the old extra connection nor a new one
  // reconnects.
  manager->DisconnectAll();
  ExpectAllClosed(manager.get(), port);
  expectRefused(early);
  expectRefused(manager->AddConnection());

  // Up again, on a port of its own: both follow it.
  manager->ConnectMain();
  early->Connect();
  EXPECT_EQ(early->GetEngineConnection()->GetPort(), manager->GetTunnel()->GetLocalPort());
  EXPECT_EQ(SelectOne(early), QStringLiteral("1"));
}

namespace {

// The sockets of this process connected to the remote TCP port.
QList<int> SocketsConnectedTo(int remotePort) {
  QSet<QString> inodes;
  for (const QStringList& row : TcpTableRows())
    if (PortOf(row[2]) == remotePort) inodes.insert(row[9]);
  return OwnSockets(inodes);
}

// The local addresses ("0100007F" is 127.0.0.1) the sockets listening on the port are bound to.
QStringList ListeningAddresses(int port) {
  QStringList addresses;
  for (const QStringList& row : TcpTableRows())
    if (row[3] == u"0A" && PortOf(row[1]) == port) addresses << row[1].section(u':', 0, 0);
  return addresses;
}

}  // namespace

// The tunnel listens on the loopback address alone. The SSH connection breaks while a statement
// waits for its answer: the statement fails, it does not end as if it had no rows, and the tunnel
// is known to be down.
TEST_F(SSHTunnelTest, ATunnelThatDropsMidQueryFailsTheQuery) {
  auto manager = MakeManager();
  const QList<int> before = SocketsConnectedTo(Env("DB2PCP_TEST_SSH_PORT").toInt());
  manager->ConnectMain();
  QList<int> session = SocketsConnectedTo(Env("DB2PCP_TEST_SSH_PORT").toInt());
  for (int fd : before) session.removeAll(fd);
  ASSERT_EQ(session.size(), 1);
  // Only this machine reaches the tunnel's end.
  EXPECT_EQ(ListeningAddresses(manager->GetTunnel()->GetLocalPort()),
            QStringList{QStringLiteral("0100007F")});
  std::thread cut([fd = session.first()] {
    QThread::msleep(700);
    ::shutdown(fd, SHUT_RDWR);
  });
  const QString error = ErrorOf<Exception>([&] {
    manager->GetMainConnection()->GetEngineConnection()->GetSingleValue(
        QStringLiteral("SELECT count(*) FROM (SELECT pg_sleep(3)) s"));
  });
  cut.join();
  EXPECT_FALSE(error.isEmpty()) << "the statement ended without an error";
  EXPECT_TRUE(WaitFor([&] { return !manager->GetTunnel()->GetConnected(); }));
  EXPECT_FALSE(ErrorOf<Exception>([&] { SelectOne(manager->GetMainConnection()); }).isEmpty());
}

TEST_F(SSHTunnelTest, TwoManagersGetPortsOfTheirOwn) {
  auto first = MakeManager();
  auto second = MakeManager();
  first->ConnectMain();
  second->ConnectMain();
  const int firstPort = first->GetTunnel()->GetLocalPort();
  const int secondPort = second->GetTunnel()->GetLocalPort();
  EXPECT_NE(firstPort, secondPort);
  EXPECT_EQ(SelectOne(first->GetMainConnection()), QStringLiteral("1"));
  EXPECT_EQ(SelectOne(second->GetMainConnection()), QStringLiteral("1"));
  first->DisconnectAll();
  ExpectAllClosed(first.get(), firstPort);
  // The other tunnel goes on.
  EXPECT_EQ(SelectOne(second->GetMainConnection()), QStringLiteral("1"));
  // Freeing a connected manager closes everything.
  second.reset();
  EXPECT_TRUE(PortIsFree(secondPort));
}

TEST_F(SSHTunnelTest, UnknownHostKeysNeedConsentAndChangedOnesAreRefused) {
  const QString serverKey = Env("DB2PCP_TEST_SSH_HOST_KEY");
  auto manager = MakeManager();
  TEngSecureTunnel* tunnel = manager->GetTunnel();

  // Unknown, nobody to ask (the console road): refused.
  WriteKnownHosts(QString());
  QString error = ErrorOf<ESSHHostKeyError>([&] { manager->ConnectMain(); });
  EXPECT_TRUE(error.contains(u"is not known")) << error.toStdString();
  EXPECT_TRUE(error.contains(u"SHA256:")) << error.toStdString();
  ExpectAllClosed(manager.get(), 0);

  // Unknown, the user declines: refused; the handler saw the key.
  QList<TSSHHostKeyInfo> shown;
  bool accept = false;
  tunnel->OnConfirmHostKey = [&](const TSSHHostKeyInfo& key) {
    shown << key;
    return accept;
  };
  EXPECT_FALSE(ErrorOf<ESSHHostKeyError>([&] { manager->ConnectMain(); }).isEmpty());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].Host, Env("DB2PCP_TEST_SSH_HOST"));
  EXPECT_EQ(shown[0].Port, Env("DB2PCP_TEST_SSH_PORT").toInt());
  EXPECT_EQ(shown[0].KeyType, QStringLiteral("ssh-ed25519"));
  EXPECT_TRUE(shown[0].Fingerprint.startsWith(u"SHA256:"));
  EXPECT_EQ(shown[0].KnownHostsFile, KnownHosts);
  ExpectAllClosed(manager.get(), 0);
  QFile file(KnownHosts);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains(serverKey.section(u' ', 1).toUtf8()));
  file.close();

  // Unknown, the user accepts: connected, and the key is recorded for the next time.
  accept = true;
  manager->ConnectMain();
  EXPECT_EQ(SelectOne(manager->GetMainConnection()), QStringLiteral("1"));
  manager->DisconnectAll();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains(serverKey.section(u' ', 1).toUtf8()));
  file.close();
  tunnel->OnConfirmHostKey = nullptr;
  manager->ConnectMain();
  EXPECT_EQ(SelectOne(manager->GetMainConnection()), QStringLiteral("1"));
  manager->DisconnectAll();

  // Changed: refused even when the handler would accept anything, and it is not asked.
  WriteKnownHosts(
      QStringLiteral("ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIBn+kDx8E81KQnwb1N1QH5iACWNjhFuQ/m8ukBtIpdTK"));
  shown.clear();
  tunnel->OnConfirmHostKey = [&](const TSSHHostKeyInfo& key) {
    shown << key;
    return true;
  };
  error = ErrorOf<ESSHHostKeyError>([&] { manager->ConnectMain(); });
  EXPECT_TRUE(error.contains(u"differs from the one recorded")) << error.toStdString();
  EXPECT_TRUE(shown.isEmpty());
  ExpectAllClosed(manager.get(), 0);

  // A process-wide handler serves tunnels without one of their own.
  tunnel->OnConfirmHostKey = nullptr;
  const QString missing = QDir(Dir.path()).filePath(QStringLiteral("none/known_hosts"));
  tunnel->SetKnownHostsFile(missing);
  int asked = 0;
  TEngSecureTunnel::SetDefaultHostKeyConfirmation([&](const TSSHHostKeyInfo&) { return ++asked, false; });
  EXPECT_FALSE(ErrorOf<ESSHHostKeyError>([&] { manager->ConnectMain(); }).isEmpty());
  TEngSecureTunnel::SetDefaultHostKeyConfirmation(nullptr);
  EXPECT_EQ(asked, 1);
  ExpectAllClosed(manager.get(), 0);
}

TEST_F(SSHTunnelTest, FailedLoginsAndFailedEngineConnectsLeaveNothingOpen) {
  auto manager = MakeManager();
  manager->GetOptions()->GetSSHOptions()->SetSSHPassword(QStringLiteral("wrong"));
  QString error = ErrorOf<ESSHError>([&] { manager->ConnectMain(); });
  EXPECT_TRUE(error.contains(u"by password failed")) << error.toStdString();
  EXPECT_FALSE(error.contains(u"wrong"));
  ExpectAllClosed(manager.get(), 0);

  // The tunnel is up when the database refuses the login: it is stopped again.
  manager->GetOptions()->GetSSHOptions()->SetSSHPassword(Env("DB2PCP_TEST_SSH_PASSWORD"));
  manager->GetOptions()->SetPassword(QStringLiteral("not the database password"));
  EXPECT_FALSE(ErrorOf<Exception>([&] { manager->ConnectMain(); }).isEmpty());
  ExpectAllClosed(manager.get(), 0);

  // Unreachable SSH server.
  manager->GetOptions()->SetPassword(Env("DB2PCP_TEST_PG_PASSWORD"));
  manager->GetOptions()->GetSSHOptions()->SetSSHPort(1);
  error = ErrorOf<ESSHError>([&] { manager->ConnectMain(); });
  EXPECT_TRUE(error.startsWith(u"Cannot connect to the SSH server")) << error.toStdString();
  ExpectAllClosed(manager.get(), 0);

  // Everything right again: the same manager connects.
  manager->GetOptions()->GetSSHOptions()->SetSSHPort(Env("DB2PCP_TEST_SSH_PORT").toInt());
  manager->ConnectMain();
  EXPECT_EQ(SelectOne(manager->GetMainConnection()), QStringLiteral("1"));
}

TEST_F(SSHTunnelTest, SwitchingTheTunnelOffWhileDisconnectedConnectsDirectly) {
  auto manager = MakeManager();
  manager->ConnectMain();
  manager->DisconnectAll();
  manager->GetOptions()->GetSSHOptions()->SetSecure(false);
  manager->ConnectMain();
  EXPECT_FALSE(manager->GetTunnel()->GetConnected());
  TEngConnection* main = manager->GetMainConnection()->GetEngineConnection();
  QString host;
  main->GetHost(host);
  EXPECT_EQ(host, Env("DB2PCP_TEST_PG_HOST"));
  EXPECT_EQ(main->GetPort(), Env("DB2PCP_TEST_PG_PORT").toInt());
  EXPECT_EQ(SelectOne(manager->GetMainConnection()), QStringLiteral("1"));
  // Switching it on while connected directly is allowed (no tunnel runs); it applies at the
  // next connect.
  manager->GetOptions()->GetSSHOptions()->SetSecure(true);
  manager->DisconnectAll();
  manager->ConnectMain();
  EXPECT_TRUE(manager->GetTunnel()->GetConnected());
  EXPECT_EQ(SelectOne(manager->GetMainConnection()), QStringLiteral("1"));
}

}  // namespace
