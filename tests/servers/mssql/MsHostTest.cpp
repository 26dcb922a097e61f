// The MS SQL host over recorded answers: what it reads when it connects (edition, engine edition,
// users, server roles, the Agent tables' permissions, collations), that a failing probe leaves its
// default and the connect goes on, and that a permission check in another database always returns
// to the connection's own (or drops the connection when it cannot).

#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLDatabase.h"
#include "MsSQLHost.h"
#include "RecordedEngine.h"
#include "uException.h"
#include "uMsSQLConnectionOptions.h"

#include <gtest/gtest.h>

namespace {

const char* const kBanner2008 = "Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)";

// Fixture for a host that talks to a scripted server instead of a real one. SetUp scripts the
// usual probe answers, each test adds its banner and any answers of its own, and only then calls
// Connect. A script registered later for the same statement replaces the earlier one, which is how
// tests turn a working probe into a failing one.
class MsHost : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Server = std::make_unique<TRecordedServer>(QStringList{sMsDefaultDriver});
    ScriptMsHostProbes(*Server);
    Owned = Manager->ClassMethods()->CreateDatabase();
    Host = dynamic_cast<TMsHost*>(Owned->GetHost());
    TConnectionOptions* options = Owned->GetHost()->GetConnectionOptions();
    options->SetHost(QStringLiteral("db1"));
    // The connection's own database: every switch back after a check elsewhere is expected as USE
    // [sales].
    options->SetDatabase(QStringLiteral("sales"));
    options->SetLogin(QStringLiteral("sa"));
    options->SetPassword(QStringLiteral("secret"));
  }
  // The database, and the host inside it, go first, while the recorded server and the class
  // manager still exist. Manager is a member and outlives TearDown, so the current-manager pointer
  // is cleared before it is destroyed.
  void TearDown() override {
    Owned.reset();
    Server.reset();
    SetCurrentClassManager(nullptr);
  }
  void Value(const QString& sql, const QVariant& value) { ScriptMsValue(*Server, sql, value); }
  void Banner(const char* banner, const char* product, const char* edition, const QVariant& engineEdition) {
    ScriptMsBanner(*Server, banner, product, edition, engineEdition);
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  std::unique_ptr<TRecordedServer> Server;
  TOwned<TMetaDatabase> Owned;
  // Not owned: it points into Owned's host and dangles once Owned is reset.
  TMsHost* Host = nullptr;
};

}  // namespace

TEST_F(MsHost, ReadsTheServerAtConnect) {
  ASSERT_NE(Host, nullptr);
  Banner(kBanner2008, "10.50.4000.0", "Enterprise Edition (64-bit)", 3);
  Host->Connect(true);
  EXPECT_EQ(Host->GetEngineEdition(), 3);
  // The edition is appended to the version text in parentheses of its own, hence the doubled
  // closing one after 64-bit.
  EXPECT_TRUE(Host->GetServerVersionText().endsWith(" (Enterprise Edition (64-bit))"))
      << Host->GetServerVersionText().toStdString();
  EXPECT_EQ(Host->GetCurrentUser(), "dbo");
  EXPECT_EQ(Host->GetSystemUser(), "sa");
  EXPECT_TRUE(Host->GetIsSecurityAdmin());
  EXPECT_FALSE(Host->GetIsSysAdmin());
  // True although sysadmin is false: membership of securityadmin is enough here.
  EXPECT_TRUE(Host->GetCanManageLogins());
  EXPECT_TRUE(Host->GetCanReadSysSchedules());
  EXPECT_TRUE(Host->GetCanReadSysJobs());
  EXPECT_FALSE(Host->GetCanReadSysJobSchedules()) << "2005 and later read sysschedules";
  EXPECT_TRUE(Host->GetCanReadSysJobSteps());
  EXPECT_EQ(Host->GetCollations(), (QStringList{"Latin1_General_BIN2", "SQL_Latin1_General_CP1_CI_AS"}));
  // Every probe in msdb returned to the connection's database.
  const QStringList sent = Server->Statements();
  // One switch for each Agent table readable above: schedules, jobs and job steps. The job
  // schedules table is not probed on this version, so a fourth pair would mean an extra probe.
  EXPECT_EQ(sent.count("USE [msdb]"), 3);
  EXPECT_EQ(sent.count("USE [sales]"), 3);
  Host->Disconnect();
}

// Engine edition 5 makes the host Azure. The two refused probes must leave false and an empty name
// behind.
TEST_F(MsHost, AzureHasNoAgentAndProbesMayFail) {
  Banner("Microsoft SQL Azure (RTM) - 12.0.2000.8", "12.0.2000.8", "SQL Azure", 5);
  Server->On(QStringLiteral("SELECT IS_SRVROLEMEMBER(N'securityadmin')"))
      .Fails("42000", 229, "permission denied");
  Server->On(QStringLiteral("SELECT SYSTEM_USER")).Fails("42000", 229, "permission denied");
  Host->Connect(true);
  EXPECT_TRUE(Host->GetConnected()) << "a failing probe does not stop the connect";
  EXPECT_TRUE(Host->IsAzure());
  EXPECT_FALSE(Host->GetIsSecurityAdmin());
  EXPECT_EQ(Host->GetSystemUser(), "");
  EXPECT_FALSE(Host->GetCanReadSysSchedules());
  EXPECT_FALSE(Host->GetCanReadSysJobs());
  EXPECT_FALSE(Host->GetCanReadSysJobSchedules());
  EXPECT_FALSE(Host->GetCanReadSysJobSteps());
  EXPECT_FALSE(Server->Sent("PERMISSIONS")) << "no msdb on Azure";
  Host->Disconnect();
}

TEST_F(MsHost, EngineEditionUnreadableMeansExpress) {
  Banner(kBanner2008, "10.50.4000.0", "Express Edition", 0);
  Server->On(QStringLiteral("SELECT SERVERPROPERTY (N'EngineEdition')")).Fails("42000", 0, "no");
  Host->Connect(true);
  // The 4 is the host's own fallback: the banner scripted 0 and the query itself then fails, so
  // neither can supply it.
  EXPECT_EQ(Host->GetEngineEdition(), 4);
  EXPECT_TRUE(Host->IsExpress());
  Host->Disconnect();
}

// Both names carry a character that needs doubling: a]b becomes [a]]b] as an identifier, and o't
// becomes N'o''t' as a literal.
TEST_F(MsHost, PermissionCheckReturnsToItsDatabase) {
  Banner(kBanner2008, "10.50.4000.0", "Standard Edition", 2);
  Host->Connect(true);
  // The probe fails in the other database: no permission, and the connection is back in its own.
  Server->On(QStringLiteral("USE [a]]b]")).NoResultSet();
  Server->On(QStringLiteral("SELECT PERMISSIONS(OBJECT_ID(N'o''t'))"))
      .Fails("42000", 208, "Invalid object name");
  // Connect has already sent its own USE statements, so only what follows this position is
  // compared.
  const qsizetype before = Server->Statements().size();
  EXPECT_EQ(Host->GetPermissions(QStringLiteral("o't"), QStringLiteral("a]b")), 0);
  QStringList sent = Server->Statements().mid(before);
  sent.removeAll(QStringLiteral("SELECT 1"));  // the engine's check of the session before each use
  EXPECT_EQ(sent, (QStringList{"USE [a]]b]", "SELECT PERMISSIONS(OBJECT_ID(N'o''t'))", "USE [sales]"}));
  // The switch back fails: the connection is given up rather than left in the other database.
  Server->On(QStringLiteral("USE [sales]")).Fails("08S01", 0, "Communication link failure");
  try {
    // Only the return to sales fails here. Without an exception the caller would go on sending
    // statements that run in msdb.
    Host->HasSelectPermission(QStringLiteral("sysjobs"), QStringLiteral("msdb"));
    ADD_FAILURE() << "a failed return must raise";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains("Cannot return to the database \"sales\"")) << e.Message().toStdString();
  }
  EXPECT_FALSE(Host->GetConnection()->GetConnected());
}

TEST_F(MsHost, FileBrowserQuotesPaths) {
  Banner(kBanner2008, "10.50.4000.0", "Standard Edition", 2);
  Host->Connect(true);
  // The last argument of xp_dirtree asks for files as well as folders. The file column then
  // decides the kind: 0 for data gives Kind 1, 1 for a.mdf gives Kind 2.
  Server->On(QStringLiteral("EXEC master..xp_dirtree N'C:\\it''s', 1, 1"))
      .Returns({"subdirectory nvarchar(512)", "depth int", "file int"}, {{"data", 1, 0}, {"a.mdf", 1, 1}})
      .NotASelect();
  std::vector<TFileSystemObject> items;
  Host->GetDirTree(items, QStringLiteral("C:\\it's"), true);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Name, "data");
  EXPECT_EQ(items[0].Kind, 1);
  EXPECT_EQ(items[1].Kind, 2);
  EXPECT_EQ(items[1].ImageIndex, 327);
  Server->On(QStringLiteral("EXEC master..xp_fileexist N'C:\\it''s\\a.mdf'"))
      .Returns({RecordedColumn("File Exists", "int"), RecordedColumn("File is a Directory", "int"),
                RecordedColumn("Parent Directory Exists", "int")},
               {{1, 0, 1}})
      .NotASelect();
  EXPECT_TRUE(Host->FileExists(QStringLiteral("C:\\it's\\a.mdf")));
  Host->Disconnect();
}

// A profile's default object as the profile code hands one.
struct TDefaults : TConnectInfoDefaultsMeta {
  TObject* Create() const override { return new TObject; }
  bool GetRefreshOnDemand(int, int) const override { return false; }
};

TEST_F(MsHost, ConnectItems) {
  // Static, so that it outlives info, which is created with its address.
  static const TDefaults defaults;
  std::unique_ptr<TConnectInfo> info(Manager->ClassMethods()->GetConnectInfoClass().Create(&defaults));
  auto* item = dynamic_cast<TMsConnectItem*>(info->AddItem());
  ASSERT_NE(item, nullptr);
  item->ConnectTimeout = 5;
  item->ProviderName = QStringLiteral("ODBC Driver 18 for SQL Server");
  item->Reset(0, 0);
  EXPECT_EQ(item->ConnectTimeout, 60);
  EXPECT_EQ(item->ProviderName, sMsDefaultDriver);
  auto* copy = dynamic_cast<TMsConnectItem*>(info->AddItem());
  // Changed after the Reset, so the copy can only get "x" through Assign and not from a default.
  item->ProviderName = QStringLiteral("x");
  copy->Assign(item);
  EXPECT_EQ(copy->ProviderName, "x");
}
