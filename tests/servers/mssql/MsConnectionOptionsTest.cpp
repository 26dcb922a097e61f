// The MS SQL connection options and the connection strings the engine hands to the ODBC driver:
// which attributes each way of logging in sends, values that hold the characters of the string's
// syntax, the stored form (driver and command time-out keys) and a driver that is not installed.

#include "DBAMsSQLConnection.h"
#include "FaultProxy.h"
#include "ODBCIniScope.h"
#include "uConnectTimeout.h"
#include "uMsSQLConnectionOptions.h"
#include "uODBC.h"
#include "uPropertySuite.h"
#include "uStorer.h"
#include "uXMLStorage.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using TAttributes = std::map<QString, QString>;

struct TChangeCounter {
  void Changed(TObject*) { ++Count; }
  int Count = 0;
};

TAttributes Attributes(const QString& connectionString) {
  TAttributes map;
  for (const auto& [name, value] : ODBCParseConnectionString(connectionString)) map[name.toUpper()] = value;
  return map;
}

// Connects with the options, which must fail: the error's message, and the milliseconds it took.
QString FailedConnect(TMsConnection& connection, const TMsConnectionOptions& options, qint64& elapsed) {
  connection.AssignOptions(&options);
  QElapsedTimer timer;
  timer.start();
  QString message;
  try {
    connection.Connect();
    ADD_FAILURE() << "connected";
  } catch (const EODBCError& error) {
    message = error.Message();
  }
  elapsed = timer.elapsed();
  return message;
}

struct TLoginCase {
  const char* Name;
  QString Host;
  QString Database;
  QString Login;
  QString Password;
  bool WindowsAuth;
  // Expected: UID sent (value), PWD sent, Trusted_Connection sent.
  QString ExpectedUID;
  bool ExpectPWD;
  bool ExpectTrusted;
};

// Connects through a driver no driver manager knows: the connect fails at once, after the engine
// has put the string and the credentials in place exactly as it does for a real driver.
// The real FreeTDS under a name of its own: "FreeTDS" itself is the recorded engine's driver in this
// executable, and the driver manager may keep a driver name's library for a while.
const QString kRealFreeTDS = QStringLiteral("db2pcp FreeTDS");

TEST(MsConnection, AttributesEachLoginSendsAndNeverThePassword) {
  TODBCIniScope ini({{kRealFreeTDS, TODBCIniScope::FreeTDSLibrary()}});
  const QString secret = QStringLiteral("s3;cr}t'\"pw");
  const std::vector<TLoginCase> cases = {
      {"SQL login", "db1", "sales", "sa", secret, false, "sa", true, false},
      {"Windows authentication with a stored login", "db1", "sales", "sa", secret, true, "", false, true},
      {"empty user with a password", "db1", "sales", "", secret, false, "", false, false},
      {"values with ; } and quotes", "host;x}", "db'\"};DRIVER=evil", "us;er}", secret, false, "us;er}", true,
       false},
      {"named instance and a port", "srv\\inst", "a b", "u", "", false, "u", false, false},
  };
  for (const TLoginCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMsConnectionOptions options;
    options.SetProviderType(QStringLiteral("db2pcp no such driver"));
    options.SetHost(c.Host);
    options.SetDatabase(c.Database);
    options.SetLogin(c.Login);
    options.SetPassword(c.Password);
    options.WriteIsWindowsAuth(c.WindowsAuth);

    TMsConnection connection;
    qint64 elapsed = 0;
    const QString message = FailedConnect(connection, options, elapsed);
    EXPECT_TRUE(message.startsWith("The ODBC driver \"db2pcp no such driver\" is not installed"))
        << message.toStdString();
    if (!c.Password.isEmpty()) {
      EXPECT_FALSE(message.contains(c.Password));
    }
    EXPECT_LT(elapsed, 5000) << "a missing driver fails at once";
    const QString masked = connection.GetComponent()->GetMaskedConnectionString();
    if (!c.Password.isEmpty()) {
      EXPECT_FALSE(masked.contains(c.Password)) << masked.toStdString();
    }
    const TAttributes sent = Attributes(masked);
    EXPECT_EQ(sent.at("DRIVER"), "db2pcp no such driver");
    EXPECT_EQ(sent.at("SERVER"), c.Host) << "a value stays one value";
    EXPECT_EQ(sent.at("DATABASE"), c.Database);
    EXPECT_EQ(sent.count("UID") == 1, !c.ExpectedUID.isEmpty());
    if (!c.ExpectedUID.isEmpty()) {
      EXPECT_EQ(sent.at("UID"), c.ExpectedUID);
    }
    EXPECT_EQ(sent.count("PWD") == 1, c.ExpectPWD);
    EXPECT_EQ(sent.count("TRUSTED_CONNECTION") == 1, c.ExpectTrusted);
    if (c.ExpectTrusted) {
      EXPECT_EQ(sent.at("TRUSTED_CONNECTION"), "Yes");
    }
    // The module's own string never carries credentials.
    QString own;
    connection.GetConnectionString(own);
    EXPECT_FALSE(Attributes(own).count("UID") || Attributes(own).count("PWD"));
  }
}

// A server that takes the connection and never answers: FreeTDS gives up after the profile's
// connect time-out, and the error names the server, the port and the driver.
TEST(MsConnection, StalledServerFailsAfterTheConnectTimeout) {
  ASSERT_FALSE(TODBCIniScope::FreeTDSLibrary().isEmpty()) << "FreeTDS (tdsodbc) is not installed";
  TODBCIniScope ini({{kRealFreeTDS, TODBCIniScope::FreeTDSLibrary()}});
  // A loopback listener that accepts into its backlog and never speaks stands in for the server.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 8), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  TFaultProxy proxy(QStringLiteral("127.0.0.1"), ntohs(address.sin_port));
  ASSERT_TRUE(proxy.Start());
  proxy.StallAfter(0);

  TMsConnectionOptions options;
  options.SetProviderType(kRealFreeTDS);
  options.SetHost(QStringLiteral("127.0.0.1,%1").arg(proxy.Port()));
  options.SetDatabase(QStringLiteral("sales"));
  options.SetPassword(QStringLiteral("secret pw"));
  SetConnectTimeout(&options, 3);
  TMsConnection connection;
  qint64 elapsed = 0;
  const QString message = FailedConnect(connection, options, elapsed);
  EXPECT_TRUE(message.startsWith(
      QStringLiteral("Cannot connect to the MS SQL Server 127.0.0.1, port %1, through "
                     "the ODBC driver \"db2pcp FreeTDS\": the server did not answer within "
                     "the connect time-out of 3 seconds")
          .arg(proxy.Port())))
      << message.toStdString();
  EXPECT_FALSE(message.contains("secret pw"));
  EXPECT_GE(elapsed, 2500) << "the connect time-out is the profile's";
  EXPECT_LT(elapsed, 10000);
  EXPECT_GE(proxy.Connections(), 1) << "the driver reached the server's port";
  proxy.Stop();
  close(listener);
}

TEST(MsConnection, ServerWithAPortAndDriverAttribute) {
  struct TCase {
    QString Driver, Server;
    QString Expected;
  };
  const std::vector<TCase> cases = {
      {"FreeTDS", "db1,14330", "DRIVER={FreeTDS};SERVER=db1;PORT=14330;DATABASE=d"},
      {"FreeTDS", "db1\\SQLEXPRESS", "DRIVER={FreeTDS};SERVER=db1\\SQLEXPRESS;DATABASE=d"},
      {"ODBC Driver 18 for SQL Server", "db1,14330",
       "DRIVER={ODBC Driver 18 for SQL Server};SERVER=db1,14330;DATABASE=d"},
      {"odd}driver", "db1", "DRIVER={odd}}driver};SERVER=db1;DATABASE=d"},
      {"", "db1", "DRIVER={FreeTDS};SERVER=db1;DATABASE=d"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(MsODBCConnectionString(c.Driver, c.Server, QStringLiteral("d"), false), c.Expected);
  EXPECT_EQ(MsODBCConnectionString("FreeTDS", "h", QString(), true),
            "DRIVER={FreeTDS};SERVER=h;Trusted_Connection=Yes");
}

TEST(MsConnectionOptions, DefaultsStoredKeysAndOlderProviders) {
  TMsConnectionOptions options;
  EXPECT_EQ(options.GetProviderType(), "FreeTDS");
  EXPECT_EQ(options.GetCommandTimeout(), 60);
  EXPECT_EQ(options.GetLogin(), "sa");
  EXPECT_FALSE(options.HasPort());
  EXPECT_TRUE(options.SupportsWindowsAuth());
  EXPECT_EQ(options.GetDefaultDatabase(), "master");

  TChangeCounter changes;
  options.SetOnChange(TNotifyEvent::Bind<&TChangeCounter::Changed>(&changes));
  options.SetCommandTimeout(60);
  options.SetProviderType(QStringLiteral("FreeTDS"));
  EXPECT_EQ(changes.Count, 0) << "an unchanged value fires nothing";
  options.SetCommandTimeout(90);
  options.SetProviderType(QStringLiteral("ODBC Driver 18 for SQL Server"));
  EXPECT_EQ(changes.Count, 2);

  options.SetHost(QStringLiteral("db1"));
  options.SetDatabase(QStringLiteral("sales"));
  options.SetPassword(QStringLiteral("pw"));
  TStorageItem item(QStringLiteral("x"));
  options.SaveToStorage(&item);
  const TPropertySuite* stored = item.GetProperties();
  EXPECT_EQ(stored->GetValue("provider_type"), "ODBC Driver 18 for SQL Server");
  EXPECT_EQ(stored->GetInt("command_timeout", -1), 90) << "the command time-out is no login time-out";
  EXPECT_FALSE(stored->Exists("connect_timeout")) << "the login time-out keeps its default";
  EXPECT_EQ(options.GetDisplayText(), "Provider: ODBC Driver 18 for SQL Server (db1:sa@sales)");

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fileName = dir.filePath("options.xml");
  StoreToXMLFile(&options, fileName, "source_connection_options");
  TMsConnectionOptions loaded;
  RestoreFromXMLFile(&loaded, fileName);
  EXPECT_EQ(loaded.GetProviderType(), "ODBC Driver 18 for SQL Server");
  EXPECT_EQ(loaded.GetCommandTimeout(), 90);
  EXPECT_EQ(loaded.GetPassword(), "pw");
  TMsConnectionOptions copy;
  copy.Assign(&loaded);
  EXPECT_EQ(copy.GetProviderType(), loaded.GetProviderType());
  EXPECT_EQ(copy.GetCommandTimeout(), 90);

  // Files of older versions name an OLE DB provider; they read as the default driver.
  for (const char* provider : {"SQLOLEDB", "SQLNCLI11", "", "FreeTDS"}) {
    TStorageItem old(QStringLiteral("x"));
    old.GetProperties()->Add("provider_type", provider);
    TMsConnectionOptions read;
    read.SetProviderType(QStringLiteral("something else"));
    read.LoadFromStorage(&old);
    EXPECT_EQ(read.GetProviderType(), "FreeTDS") << provider;
  }
  TStorageItem absent(QStringLiteral("x"));
  TMsConnectionOptions read;
  read.LoadFromStorage(&absent);
  EXPECT_EQ(read.GetProviderType(), "FreeTDS");
  EXPECT_EQ(read.GetCommandTimeout(), 60);
}

TEST(MsConnectionOptions, ProviderListIsTheSqlServerDriversInstalled) {
  TODBCIniScope ini({{"PostgreSQL Unicode", TODBCIniScope::MissingLibrary()},
                     {"FreeTDS", TODBCIniScope::FreeTDSLibrary()},
                     {"ODBC Driver 18 for SQL Server", TODBCIniScope::MissingLibrary()}});
  QStringList names{"stale"};
  GetMsProviderNames(names);
  EXPECT_EQ(names, QStringList({"FreeTDS", "ODBC Driver 18 for SQL Server"}));
}

TEST(MsConnectionOptions, DriverListKeepsSqlServerDrivers) {
  EXPECT_EQ(MsFilterDriverNames({"PostgreSQL Unicode", "FreeTDS", "ODBC Driver 18 for SQL Server", "SQLite3",
                                 "sql server native client", "MariaDB"}),
            QStringList({"FreeTDS", "ODBC Driver 18 for SQL Server", "sql server native client"}));
}

}  // namespace
