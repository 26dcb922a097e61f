// The MS SQL engine over recorded answers: the module's own connection runs unchanged through
// unixODBC and the tests' recording driver registered as "FreeTDS"; the version probes read the
// banners of each server generation, and a procedure's return-status row becomes message lines.

#include "DBAMsSQLConnection.h"
#include "RecordedEngine.h"
#include "uMsSQLConnectionOptions.h"

#include <gtest/gtest.h>

namespace {

// Runs the module's connection against scripted answers and checks what it reports and what it
// sent. The fixture scripts the probes a session asks for; a test then adds the version answers
// with Banner, calls Connected, and scripts its own statements afterwards. Banner has to come
// before Connected, because Connected connects at once and the version is read from those answers.
// Server also keeps the statements and connection strings it received, which the tests compare
// with what the engine should have sent.
const QString kVersion = QStringLiteral("SELECT @@VERSION");
const QString kProductVersion = QStringLiteral("SELECT SERVERPROPERTY (N'productversion')");

class MsRecordedEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recording driver takes the module's default driver name, so a connection whose options
    // name no driver ends up here.
    Server = std::make_unique<TRecordedServer>(QStringList{sMsDefaultDriver});
    Server->On(QStringLiteral("SELECT @@SPID AS session_id")).Returns({"session_id smallint"}, {{57}});
    // The column has an empty name because the statement selects an expression without an alias.
    Server->On(QStringLiteral("SELECT CURRENT_USER"))
        .Returns({RecordedColumn(QString(), "nvarchar(128)")}, {{"dbo"}});
    // The engine's check of a session it is about to use.
    Server->On(QStringLiteral("SELECT 1")).Returns({RecordedColumn(QString(), "int")}, {{1}});
  }
  void TearDown() override {
    // The connection goes first: it is open over the driver that Server provides, so its own
    // teardown still needs Server.
    Connection.reset();
    Server.reset();
  }
  // @@VERSION answers the banner (nvarchar(300)); SERVERPROPERTY('productversion') the product
  // version, a sql_variant holding nvarchar(128), which the driver hands over as its text.
  void Banner(const QString& banner, const QString& productVersion) {
    Server->On(kVersion).Returns({RecordedColumn(QString(), "nvarchar(300)")}, {{banner}});
    Server->On(kProductVersion).Returns({RecordedColumn(QString(), "nvarchar(128)")}, {{productVersion}});
  }
  // A second call replaces the connection of the first, so a reference kept from an earlier call
  // is no longer valid. BannersOfEachGeneration relies on this to connect once per case.
  TMsConnection& Connected() {
    TMsConnectionOptions options;
    options.SetHost(QStringLiteral("db1"));
    options.SetDatabase(QStringLiteral("sales"));
    options.SetLogin(QStringLiteral("sa"));
    // The semicolon and the closing brace have a meaning of their own in an ODBC connection
    // string. The recorded string shows the password as ***.
    options.SetPassword(QStringLiteral("pw;}x"));
    Connection = MakeOwned<TMsConnection>();
    Connection->AssignOptions(&options);
    Connection->Connect();
    return *Connection;
  }

  std::unique_ptr<TRecordedServer> Server;
  TOwned<TMsConnection> Connection;
};

TEST_F(MsRecordedEngine, BannersOfEachGeneration) {
  struct TCase {
    QString Banner;
    QString ProductVersion;
    int Major, Minor;
    QString Text;
  };
  // The 7.0 case has no product version, so its 7 and 0 can come from the banner alone. In the
  // others the first two parts count: 10.50.4000.0 gives major 10 and minor 50.
  const std::vector<TCase> cases = {
      {"Microsoft SQL Server  7.00 - 7.00.623 (Intel X86) \n\tNov 27 1998 22:20:07 \n\tCopyright (c) "
       "1988-1998 "
       "Microsoft Corporation\n\tStandard Edition on Windows NT 4.0 (Build 1381: Service Pack 4)\n",
       QString(), 7, 0, QString()},
      {"Microsoft SQL Server  2000 - 8.00.2039 (Intel X86) \n\tMay  3 2005 23:18:38 \n\tCopyright (c) "
       "1988-2003 "
       "Microsoft Corporation\n\tStandard Edition on Windows NT 5.2 (Build 3790: Service Pack 2)\n",
       "8.00.2039", 8, 0, "8.00.2039"},
      {"Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64) \n\tJun 28 2012 08:36:30 \n\tCopyright (c) "
       "Microsoft Corporation\n\tEnterprise Edition (64-bit) on Windows NT 6.1 <X64> (Build 7601: Service "
       "Pack 1)\n",
       "10.50.4000.0", 10, 50, "10.50.4000.0"},
      {"Microsoft SQL Server 2022 (RTM) - 16.0.1000.6 (X64) \n\tOct  8 2022 05:58:25 \n\tCopyright (C) 2022 "
       "Microsoft Corporation\n\tDeveloper Edition (64-bit) on Linux (Ubuntu 20.04.5 LTS) <X64>",
       "16.0.1000.6", 16, 0, "16.0.1000.6"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Banner.toStdString());
    Banner(c.Banner, c.ProductVersion);
    // The server's statement list grows over the whole loop. Remembering its size lets the check
    // below look at this case's statements and not at those of earlier cases.
    const qsizetype before = Server->Statements().size();
    TMsConnection& connection = Connected();
    EXPECT_TRUE(connection.GetConnected());
    QString text;
    // Major, minor and release start at -1, a value no case expects, so an argument left unset
    // fails the comparison.
    int major = -1, minor = -1, release = -1, build = 0;
    connection.GetServerVersion(text, major, minor, release, build);
    EXPECT_EQ(major, c.Major);
    EXPECT_EQ(minor, c.Minor);
    EXPECT_EQ(release, 0);
    EXPECT_EQ(text, c.Major < 8 ? c.Banner : c.Text) << "the banner on 7.0, the product version after";
    EXPECT_TRUE(connection.IsServerVersionSupported());
    EXPECT_EQ(connection.CanCancelQuery(), c.Major >= 9);
    const QStringList sent = Server->Statements().mid(before);
    EXPECT_EQ(sent.contains(kProductVersion), c.Major >= 8) << "no SERVERPROPERTY to a 7.0 server";
    connection.Disconnect();
  }
  // The engine added the credentials; the module's string named driver, server and database.
  EXPECT_EQ(Server->Connects().first(), "DRIVER={FreeTDS};SERVER=db1;DATABASE=sales;UID=sa;PWD=***");
}

TEST_F(MsRecordedEngine, ReturnStatusRowBecomesMessages) {
  Banner("Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)", "10.50.4000.0");
  TMsConnection& connection = Connected();
  const QString call = QStringLiteral("EXEC dbo.total_orders");
  // The answers stand in the order the call yields them: two id rows, then one row with status 0
  // and the output values 5 and NULL. That second row has to end as three message lines.
  Server->On(call)
      .Returns({"id int"}, {{1}, {2}})
      .Returns({"Velmora_Internal_Return_Status int", "@count int", "@note nvarchar(20)"},
               {{0, 5, QVariant()}})
      .NotASelect();
  TOwned<TEngDataset> dataset = connection.CreateDataset();
  dataset->SetSQL(call);
  dataset->Execute(emOpen);
  ASSERT_FALSE(dataset->HasError()) << dataset->GetLastErrorMessage().toStdString();
  // The status row is the second result here, so the checks on grids and messages come after this
  // call.
  dataset->OpenAdditionalResultSets();
  EXPECT_TRUE(dataset->HasResultSet()) << "the procedure's rows are a grid";
  EXPECT_EQ(dataset->GetResultSetCount(), 0) << "the return-status row is no grid";
  QString messages;
  dataset->GetServerMessages(messages);
  EXPECT_TRUE(messages.endsWith("Return status = 0\r\n@count = 5\r\n@note = NULL")) << messages.toStdString();

  // A call whose only result is the status row shows messages and no grid.
  const QString status = QStringLiteral("EXEC dbo.touch");
  // Here the status row is the first result, and Execute alone is enough to turn it into a
  // message.
  Server->On(status).Returns({"Velmora_Internal_Return_Status int"}, {{-4}}).NotASelect();
  TOwned<TEngDataset> only = connection.CreateDataset();
  only->SetSQL(status);
  only->Execute(emOpen);
  ASSERT_FALSE(only->HasError()) << only->GetLastErrorMessage().toStdString();
  EXPECT_FALSE(only->HasResultSet());
  // The string still holds the first call's messages, so the exact comparison also requires that
  // it is replaced and not appended to.
  only->GetServerMessages(messages);
  EXPECT_EQ(messages, "Return status = -4");
}

TEST_F(MsRecordedEngine, TransactionsAreTheServers) {
  Banner("Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)", "10.50.4000.0");
  TMsConnection& connection = Connected();
  Server->On("BEGIN TRAN").NoResultSet();
  Server->On("COMMIT").NoResultSet();
  // The recorded server keeps no transaction state, so the count is scripted by hand: 1 while the
  // transaction is open and 0 after the commit. The second script for the same statement has to
  // take the place of this one.
  Server->On("SELECT @@TRANCOUNT").Returns({RecordedColumn(QString(), "int")}, {{1}});
  connection.StartTransaction();
  EXPECT_TRUE(connection.InTransaction());
  connection.Commit();
  Server->On("SELECT @@TRANCOUNT").Returns({RecordedColumn(QString(), "int")}, {{0}});
  EXPECT_FALSE(connection.InTransaction());
  EXPECT_TRUE(Server->Sent("^BEGIN TRAN$"));
}

// PRINT output reaches the SQL windows; the context changes every session reports do not.
TEST_F(MsRecordedEngine, PrintOutputWithoutContextChanges) {
  Banner("Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)", "10.50.4000.0");
  TMsConnection& connection = Connected();
  TADOOutputDelegate* output = connection.GetOutputDelegate();
  ASSERT_NE(output, nullptr);
  QString name;
  output->GetOutputName(name);
  EXPECT_EQ(name, "PRINT");
  output->SetActive(true);
  // Both statements return information under the same SQLSTATE, 01000. Only the native number, 0
  // against 5701, and the text tell the printed line from the context change.
  Server->On("PRINT 'done'").NoResultSet().WithInfo("01000", 0, "done");
  Server->On("USE [sales]").NoResultSet().WithInfo("01000", 5701, "Changed database context to 'sales'.");
  connection.ExecSQL("PRINT 'done'");
  connection.ExecSQL("USE [sales]");
  QStringList lines;
  output->GetMessages(lines);
  ASSERT_EQ(lines.size(), 1) << lines.join(u'|').toStdString();
  EXPECT_TRUE(lines.first().contains("done"));
}

}  // namespace
