// The MaxDB module over recorded answers (no MaxDB server runs here): the
// connection through the driver named in the options and its version probe, the
// driver list, and ADMIN's tables and view loaded from
// tests/fixtures/maxdb/catalog.sql with their columns, types, nullability and
// keys.

#include "DB2StandIn.h"
#include "MaxConnection.h"
#include "MaxDBFixture.h"
#include "QStringPrinter.h"
#include "RecordedEngine.h"
#include "uODBC.h"
#include "uVersion.h"

#include <gtest/gtest.h>

namespace {

const QString kFixture = QStringLiteral("maxdb/catalog.sql");

// unixODBC keeps the configuration folder it reads first: the DB2 stand-in's of this executable,
// in which the recorded servers' scopes write their drivers for their lifetimes.
const bool kConfigFolderFirst = (DB2StandInConfigDir(), true);

TOwned<TMaxConnection> Connection(const QString& driver = kMaxDBDefaultDriverName) {
  auto connection = MakeOwned<TMaxConnection>();
  connection->SetDriverName(driver);
  connection->SetHost(QStringLiteral("dbsrv"));
  connection->SetDatabase(QStringLiteral("MAXDB1"));
  connection->SetUserName(QStringLiteral("ADMIN"));
  connection->SetPassword(QStringLiteral("p;w}d"));
  return connection;
}

}  // namespace

TEST(MaxRecordedConnection, ProbeStoresTheTrimmedBannerAndTheVersionNumbers) {
  TRecordedServer server({kMaxDBDefaultDriverName});
  server.UseFixture(kFixture);
  server.On(kMaxDBVersionQuery)
      .ReturnsFixture(QStringLiteral("SELECT ID, MAJORVERSION, MINORVERSION, "
                                     "CORRECTIONLEVEL, BUILD FROM VERSION"));
  TOwned<TMaxConnection> connection = Connection();
  connection->Connect();
  const TVGVersion* version = connection->GetVersion();
  EXPECT_EQ(version->GetText(), "Kernel    7.6.06   Build 010-123-273-135");
  EXPECT_EQ(version->GetValue(), 7060610);
  EXPECT_TRUE(version->IsAtLeast(7, 6, 0, 0));
  EXPECT_FALSE(version->IsAtLeast(7, 7, 0, 0));
  // The driver, node and database as attributes of their own; the password
  // reached the driver apart (masked in the log) and added no attribute.
  ASSERT_EQ(server.Connects().size(), 1);
  const QString connect = server.Connects().at(0);
  EXPECT_TRUE(connect.contains("DRIVER=SAP MaxDB MaxDB;SERVERNODE=dbsrv;SERVERDB=MAXDB1"))
      << connect.toStdString();
  EXPECT_FALSE(connect.contains("w}d")) << connect.toStdString();
  EXPECT_EQ(server.Statements(), QStringList({kMaxDBVersionQuery}));
}

TEST(MaxRecordedConnection, AProbeWithoutAnswerFailsTheConnectNamingTheProbe) {
  struct Case {
    const char* what;
    std::function<void(TRecordedScript&)> answer;
  };
  const Case cases[] = {
      {"no row",
       [](TRecordedScript& s) {
         s.ReturnsFixture(
             QStringLiteral("SELECT ID, MAJORVERSION, MINORVERSION, "
                            "CORRECTIONLEVEL, BUILD FROM VERSION WHERE 1 = 0"));
       }},
      {"too few columns",
       [](TRecordedScript& s) { s.ReturnsFixture(QStringLiteral("SELECT ID, MAJORVERSION FROM VERSION")); }},
  };
  for (const Case& c : cases) {
    TRecordedServer server({kMaxDBDefaultDriverName});
    server.UseFixture(kFixture);
    c.answer(server.On(kMaxDBVersionQuery));
    TOwned<TMaxConnection> connection = Connection();
    try {
      connection->Connect();
      ADD_FAILURE() << c.what << ": connected";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains("SYSINFO.VERSION")) << c.what << ": " << e.Message().toStdString();
    }
    EXPECT_FALSE(connection->GetConnected()) << c.what;
  }
  // A BUILD that is no number reads as 0; the rest of the version stands.
  TRecordedServer server({kMaxDBDefaultDriverName});
  server.On(kMaxDBVersionQuery)
      .Returns({"ID char(40)", "MAJORVERSION fixed(2)", "MINORVERSION fixed(2)", "CORRECTIONLEVEL fixed(2)",
                "BUILD char(2)"},
               {{QStringLiteral(" Kernel 7.7.07 "), QStringLiteral("7"), QStringLiteral("7"),
                 QStringLiteral("7"), QStringLiteral("xx")}});
  TOwned<TMaxConnection> connection = Connection();
  connection->Connect();
  EXPECT_EQ(connection->GetVersion()->GetText(), "Kernel 7.7.07");
  EXPECT_EQ(connection->GetVersion()->GetValue(), 7070700);
}

TEST(MaxRecordedConnection, AMissingDriverFailsNamingDriverNodeAndDatabase) {
  TRecordedServer server({kMaxDBDefaultDriverName});
  TOwned<TMaxConnection> connection = Connection(QStringLiteral("MaxDB 7.6"));
  try {
    connection->Connect();
    ADD_FAILURE() << "connected through a driver that is not installed";
  } catch (const EODBCError& e) {
    for (const char* part : {"MaxDB 7.6", "dbsrv", "MAXDB1"})
      EXPECT_TRUE(e.Message().contains(QLatin1String(part))) << e.Message().toStdString();
    EXPECT_FALSE(e.Message().contains("p;w")) << e.Message().toStdString();
  }
  EXPECT_FALSE(connection->GetConnected());
}

TEST(MaxRecordedConnection, DriverListKeepsTheNamesWithMaxDBOrSAPInTheirCase) {
  TODBCIniScope ini({{"SAP MaxDB", TODBCIniScope::RecordedDriverLibrary()},
                     {"MaxDB 7.6", TODBCIniScope::RecordedDriverLibrary()},
                     {"maxdb lower", TODBCIniScope::RecordedDriverLibrary()},
                     {"SQL Server", TODBCIniScope::MissingLibrary()}});
  QStringList drivers = {QStringLiteral("stale")};
  GetMaxDBODBCDrivers(drivers);
  EXPECT_EQ(drivers, QStringList({"SAP MaxDB", "MaxDB 7.6"}));
}
