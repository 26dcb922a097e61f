// The Firebird host on the loopback test server (connect facts, the refusal of servers that are
// not Firebird), its offline answers, the connect info item, and the alias and caption builders.

#include "IbFbTestKind.h"
#include "QLocalSource.h"
#include "uDataFields.h"
#include "uLocalizer.h"
#include "uVersion.h"

namespace {

// Exercises a Firebird host in two states, connected to a live test server and purely offline,
// then checks the connect item and the caption text built from connection options. Hosts are made
// through the class manager of the test kind, so the tests cover the object the factory really
// returns. The two connecting tests are skipped without a configured server and fill the options
// before calling Connect. The remaining tests set values on unconnected objects and read them
// back, which needs no server.
class IbFbHost : public ::testing::Test {
 protected:
  // Moves ownership from the base-class holder to one of the concrete type: the cast is taken
  // first, then the old holder releases the same object, so it is not destroyed in between. The
  // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  TOwned<TIbFbHost> NewHost() {
    TOwned<THost> host = kind.Manager()->ClassMethods()->CreateHost(nullptr);
    auto* fb = dynamic_cast<TIbFbHost*>(host.get());
    EXPECT_NE(fb, nullptr);
    host.release();
    return TOwned<TIbFbHost>(fb);
  }
  TIbFbTestKind kind;
};

TEST_F(IbFbHost, ConnectsToTheTestServerAndGivesTheConnectionFacts) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  auto host = NewHost();
  EXPECT_EQ(host->GetServerVersionText(), "FIREBIRD") << "before any connection";
  EXPECT_TRUE(host->GetConnectionDatabase().isEmpty());
  SetFirebirdTestOptions(host->GetConnectionOptions());
  host->GetConnectionOptions()->SetClientEncoding("UTF8");
  ASSERT_TRUE(host->Connect(true));
  EXPECT_TRUE(host->IsFirebird());
  // The comparison is case-sensitive, so the offline answer "FIREBIRD" checked above would not
  // satisfy it; the text has to come from the connected server.
  EXPECT_TRUE(host->GetServerVersionText().contains("Firebird"))
      << host->GetServerVersionText().toStdString();
  EXPECT_TRUE(host->IsServerVersion(3, 0, 0, 0, false));
  EXPECT_EQ(host->GetConnectionDatabase(), qEnvironmentVariable("DB2PCP_TEST_FB_DATABASE"));
  EXPECT_EQ(host->GetHostName(), qEnvironmentVariable("DB2PCP_TEST_FB_HOST"));
  QString address;
  host->GetServerAddress(address);
  EXPECT_EQ(address, host->GetHostName());
  EXPECT_EQ(host->GetDBCharSet(), "UTF8");
  EXPECT_EQ(host->GetDatabaseDialect(), 3);
  EXPECT_EQ(host->GetConnectionDialect(), 3);
  ASSERT_NE(host->GetODSVersion(), nullptr);
  EXPECT_GE(host->GetODSVersion()->GetMajor(), 12);
  // An at-least test: a major version of 12 or more also answers true for 11.1.
  EXPECT_TRUE(host->IsODSVersion(11, 1));
  EXPECT_GE(host->GetDBPageSize(), 4096);
  // The page size can only be chosen while offline; the same setter accepts 16384 in the offline
  // test.
  EXPECT_THROW(host->SetDBPageSize(1024), EDatabaseError);
  EXPECT_TRUE(host->SupportsSecondaryConnections());
  EXPECT_NE(host->GetIbFbConnection(), nullptr);
  EXPECT_EQ(host->GetProtocol(), npTCP);
  // The seeded entry proves that the call neither adds names nor clears the list.
  QStringList names{"kept"};
  host->GetDatabaseNames(names, false);
  EXPECT_EQ(names, QStringList{"kept"}) << "a Firebird server does not list its databases";
  host->Disconnect();
  EXPECT_EQ(host->GetDatabaseDialect(), 0);
}

TEST_F(IbFbHost, AServerThatIsNotFirebirdIsRefused) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  // Set before Connect, because the engine is judged while connecting and the refusal quotes this
  // text.
  TTestIbFbConnection::FakeVersionText = QStringLiteral("WI-V7.5.0.129 InterBase");
  auto host = NewHost();
  SetFirebirdTestOptions(host->GetConnectionOptions());
  try {
    host->Connect(true);
    FAIL() << "connected to a server that is not Firebird";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Unknown server engine: WI-V7.5.0.129 InterBase.");
  }
  // A refusal must leave both levels closed, the host and the driver connection beneath it.
  EXPECT_FALSE(host->GetConnected());
  EXPECT_FALSE(host->GetConnection()->GetConnected());
}

TEST_F(IbFbHost, OfflineAnswers) {
  auto host = NewHost();
  EXPECT_EQ(host->GetHostName(), "localhost");
  // A name of blanks counts as no name, so the default host is still given.
  host->SetHostName("  ");
  EXPECT_EQ(host->GetHostName(), "localhost");
  host->SetHostName("db.example.org");
  EXPECT_EQ(host->GetHostName(), "db.example.org");

  TIbFbConnectionOptions* options = host->GetIbFbOptions();
  ASSERT_NE(options, nullptr);
  options->SetClientLibName(QString());
  EXPECT_EQ(host->GetClientLibName(), "fbclient.dll");
  // Setters on the host write through to its options object, so either side reads the same value.
  host->SetClientLibName("libfbclient.so.2");
  EXPECT_EQ(options->GetClientLibName(), "libfbclient.so.2");
  host->SetRoleName("AUDITOR");
  EXPECT_EQ(options->GetRoleName(), "AUDITOR");
  EXPECT_EQ(host->GetRoleName(), "AUDITOR");
  host->SetConnectionDialect(1);
  EXPECT_EQ(host->GetConnectionDialect(), 3) << "without a driver connection";
  host->SetDBPageSize(16384);
  EXPECT_EQ(host->GetDBPageSize(), 16384);
  host->SetDBCharSet("WIN1251");
  EXPECT_EQ(host->GetDBCharSet(), "WIN1251");
  EXPECT_TRUE(host->GetDBFileName().isEmpty());
  EXPECT_EQ(host->GetDBDatabaseSize(), 0);

  // The embedded engine of a server before 2.5 takes no second connection.
  struct Case {
    TFirebirdServerType type;
    int major, minor;
    bool expected;
  };
  // Only embedded types depend on the version: type stEmbedded30 with version 2.1 is refused,
  // while stStandard is accepted even at 1.0.
  for (const Case& c :
       {Case{stEmbedded25, 2, 1, false}, Case{stEmbedded30, 2, 1, false}, Case{stEmbedded25, 2, 5, true},
        Case{stStandard, 1, 0, true}, Case{stStandard, 3, 0, true}}) {
    options->SetServerType(c.type);
    host->SetServerVersion(PackVersionNumber(c.major, c.minor, 0, 0));
    EXPECT_EQ(host->SupportsSecondaryConnections(), c.expected) << c.type << " " << c.major << "." << c.minor;
    EXPECT_EQ(host->IsEmbeddedServer(), c.type != stStandard);
  }

  EXPECT_EQ(host->GetLatestKnownVersion(), PackVersionNumber(2, 5, 0, 0));
  QStringList versions{"stale"};
  host->GetSupportedVersions(versions);
  EXPECT_EQ(versions, QStringList({"Firebird 1.0", "Firebird 1.5", "Firebird 2.0", "Firebird 2.1",
                                   "Firebird 2.5", "Firebird 3.0"}));
  // Versions are packed as major times 1,000,000 plus minor times 10,000: 3.0 gives 3000000 and
  // 1.5 gives 1000000 + 50000 = 1050000. The entries follow the order of the names above, so index
  // 1 is Firebird 1.5.
  EXPECT_EQ(TIbFbHost::SupportedVersions().back().second, 3000000);
  EXPECT_EQ(TIbFbHost::SupportedVersions().at(1).second, 1050000);
}

struct TNoDefaults : TConnectInfoDefaultsMeta {
  TObject* Create() const override { return new TObject(); }
  bool GetRefreshOnDemand(int, int) const override { return false; }
};

TEST_F(IbFbHost, ConnectItemsUpperCaseNewNames) {
  // Static, so it outlives the connect info that is created with its address.
  static const TNoDefaults defaults;
  std::unique_ptr<TConnectInfo> info(kind.Manager()->ClassMethods()->GetConnectInfoClass().Create(&defaults));
  TConnectItem* item = info->AddItem();
  ASSERT_NE(dynamic_cast<TIbFbConnectItem*>(item), nullptr);
  // A newly added item starts with the flag off; it is Reset that turns upper-casing on.
  EXPECT_FALSE(item->UpperCaseNewNames);
  item->Reset(0, 0);
  EXPECT_TRUE(item->UpperCaseNewNames);
  EXPECT_FALSE(item->LowerCaseNewNames);
}

TEST_F(IbFbHost, AliasesAndServerCaptions) {
  const TDBACoreClassManagerMeta* methods = kind.Manager()->ClassMethods();
  TIbFbConnectionOptions o;
  o.SetHost("srv");
  o.SetDatabase("/data/sales.fdb");
  o.SetLogin("ALICE");
  o.SetPort(3051);
  QString text;
  methods->BuildDatabaseAlias(&o, text);
  EXPECT_EQ(text, "/data/sales.fdb at srv:3051");
  methods->BuildServerCaption(&o, true, true, text);
  EXPECT_EQ(text, "ALICE@srv:3051");

  o.WriteIsWindowsAuth(true);
  methods->BuildServerCaption(&o, true, false, text);
  EXPECT_EQ(text, "srv(Windows authentication)") << "no login with operating-system authentication";

  // The options keep the host, port and login set earlier, yet an embedded type leaves them all
  // out: the alias shrinks to the path and the caption depends on the server type alone.
  o.SetServerType(stEmbedded30);
  methods->BuildDatabaseAlias(&o, text);
  EXPECT_EQ(text, "/data/sales.fdb") << "the database alone, no host and no port";
  methods->BuildServerCaption(&o, true, true, text);
  EXPECT_EQ(text, "Embedded server 3.0+");
  o.SetServerType(stEmbedded25);
  methods->BuildServerCaption(&o, true, true, text);
  EXPECT_EQ(text, "Embedded server 2.5-");
}

}  // namespace
