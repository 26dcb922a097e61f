// The MySQL host on the loopback MariaDB test server: the account and what it may read, the
// database list and the character sets with their collations.

#include <gtest/gtest.h>

#include "DBAMySQLHost.h"
#include "MySQLClassManager.h"
#include "RealConnections.h"
#include "uMySQLConnection.h"

namespace {

// Gives each test a current MySQL class manager and a way to open hosts on the test server. SetUp
// makes the manager current, ConnectHost then builds and connects as many hosts as a test needs,
// and TearDown clears the current manager.
class MyHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves Manager empty and the test body unrun, but TearDown still runs, so
    // TearDown must work without a manager.
    if (!HasMySQLTestServer()) GTEST_SKIP() << "no MariaDB test server";
    Manager = CreateClassManager(TMySQLClassManager::ClassRef());
    SetCurrentClassManager(Manager.get());
  }
  // The current manager is cleared while Manager still owns the object, which is destroyed later
  // with the fixture, so the global pointer never outlives it.
  void TearDown() override { SetCurrentClassManager(nullptr); }

  // With an empty login the test options stay as they are and the password argument is ignored. A
  // given login also clears the database, because an account without privileges could not open the
  // configured one and the connection would fail.
  TOwned<TMyHost> ConnectHost(const QString& login = QString(), const QString& password = QString()) {
    TOwned<TMyHost> host = MakeOwned<TMyHost>(nullptr);
    SetMySQLTestOptions(host->GetConnectionOptions());
    if (!login.isEmpty()) {
      host->GetConnectionOptions()->SetLogin(login);
      host->GetConnectionOptions()->SetPassword(password);
      host->GetConnectionOptions()->SetDatabase(QString());
    }
    host->Connect(true);
    return host;
  }

  std::unique_ptr<TDBACoreClassManager> Manager;
};

TEST_F(MyHostTest, ReadsTheAccountAndWhatItMayRead) {
  TOwned<TMyHost> host = ConnectHost();
  ASSERT_TRUE(host->GetConnected());
  // Both values go into one arg call, so a percent sign in the first is not taken for a marker. A
  // user root on localhost gives 'root'@'localhost'.
  EXPECT_EQ(host->GetCurrentUser(), QStringLiteral("'%1'@'%2'")
                                        .arg(qEnvironmentVariable("DB2PCP_TEST_MYSQL_USER"),
                                             qEnvironmentVariable("DB2PCP_TEST_MYSQL_HOST")));
  EXPECT_TRUE(host->GetCanReadUserTable());
  EXPECT_TRUE(host->GetCanReadFuncTable());
  EXPECT_TRUE(host->GetCanShowViews());
  // MariaDB reads as MySQL 5.7, past 5.1.15, and has mysql.servers.
  EXPECT_TRUE(host->GetCanReadServersTable());
  EXPECT_TRUE(host->CanReadGrants());
  EXPECT_TRUE(host->IsMariaDB());
  EXPECT_TRUE(host->IsMariaDBVersion(10, 2, 7));
  EXPECT_FALSE(host->IsMariaDBVersion(99, 0, 0));
  EXPECT_FALSE(host->TableExists(QStringLiteral("mysql"), QStringLiteral("no_such_table")));
  // The backtick would end a quoted identifier early if left as it is, and mysql.user does exist,
  // so the whole text has to be treated as one table name to get false.
  EXPECT_FALSE(host->TableExists(QStringLiteral("mysql"), QStringLiteral("user` WHERE 1=1 --")));

  QStringList names;
  host->GetDatabaseNames(names, true);
  EXPECT_TRUE(names.contains(qEnvironmentVariable("DB2PCP_TEST_MYSQL_DATABASE")));
  EXPECT_TRUE(names.contains(QStringLiteral("mysql")));
  host->Disconnect();
}

// The admin host stays connected throughout: it creates the limited account, and drops it after
// the second host has disconnected and left its block.
TEST_F(MyHostTest, AccountWithoutPrivilegesAndAQuoteInItsName) {
  TOwned<TMyHost> admin = ConnectHost();
  TMyConnection* connection = admin->GetMyConnection();
  const QString user = QStringLiteral("my1 o'q");
  // The same formatted text serves in the SQL statements and as the expected current user, so the
  // apostrophe has to be escaped the way this connection's escape mode asks.
  const QString account = FormatAccountName(user, qEnvironmentVariable("DB2PCP_TEST_MYSQL_HOST"), true,
                                            connection->GetEscapeMode());
  // Clears an account left by an interrupted run, which would make CREATE USER fail.
  connection->ExecSQL(QStringLiteral("DROP USER IF EXISTS %1").arg(account));
  connection->ExecSQL(QStringLiteral("CREATE USER %1 IDENTIFIED BY 'my1-Limited-9'").arg(account));
  {
    TOwned<TMyHost> host = ConnectHost(user, QStringLiteral("my1-Limited-9"));
    EXPECT_EQ(host->GetCurrentUser(), account);
    EXPECT_FALSE(host->GetCanReadUserTable());
    EXPECT_FALSE(host->GetCanReadServersTable());
    // The grant lines were read (a quoting fault would leave the flag as it starts, True): USAGE only.
    EXPECT_FALSE(host->GetCanShowViews());
    // Grants are still read from 4.0 on.
    EXPECT_TRUE(host->CanReadGrants());
    host->Disconnect();
  }
  connection->ExecSQL(QStringLiteral("DROP USER %1").arg(account));
  admin->Disconnect();
}

TEST_F(MyHostTest, CharacterSetsWithTheirCollations) {
  TOwned<TMyHost> host = ConnectHost();
  host->RefreshServerInfo();
  // More than one entry means the server's own sets follow the "default" entry at index 0;
  // stopping here also protects the reads through first.
  ASSERT_GT(host->GetCharsetCount(), 1);
  const TMyServerCharset* first = host->GetCharset(0);
  EXPECT_EQ(first->Name, QStringLiteral("default"));
  EXPECT_EQ(first->Collations, QStringList({"default"}));
  EXPECT_EQ(first->GetDisplayText(), QStringLiteral("default (Server default)"));
  // An index equal to the count is one past the end and gives null.
  EXPECT_EQ(host->GetCharset(host->GetCharsetCount()), nullptr);
  const TMyServerCharset* utf8mb4 = nullptr;
  for (int i = 0; i < host->GetCharsetCount(); ++i)
    if (host->GetCharset(i)->Name == u"utf8mb4") utf8mb4 = host->GetCharset(i);
  // Ends the test if the set is absent, since the next lines dereference the pointer.
  ASSERT_NE(utf8mb4, nullptr);
  EXPECT_EQ(utf8mb4->DefaultCollation, QStringLiteral("utf8mb4_general_ci"));
  EXPECT_TRUE(utf8mb4->Collations.contains(QStringLiteral("utf8mb4_bin")));
  EXPECT_TRUE(utf8mb4->Collations.contains(QStringLiteral("utf8mb4_general_ci")));
  QStringList names;
  host->GetCharsetNames(names);
  EXPECT_EQ(names.first(), QStringLiteral("default"));
  EXPECT_EQ(names.size(), host->GetCharsetCount());
  host->Disconnect();
}

}  // namespace
