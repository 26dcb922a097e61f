// The PostgreSQL class manager and host: the classes the framework gets, help pages, and the host
// on the loopback test server (version check, debugger probe, name lists, encodings).

#include <gtest/gtest.h>

#include "DBAPgDictionary.h"
#include "DBAPgSQLHost.h"
#include "PgSQLClassManager.h"
#include "RealConnections.h"
#include "uPgSQLConnection.h"
#include "uPgSQLProcess.h"
#include "uVersion.h"

namespace {

// Pins what the PostgreSQL module answers on its own and what its host reads from a live server.
// The first three tests need no server: they ask the class methods, the manager or a host that
// never connects, so fixed values can be expected. The last one connects, looks for names known to
// exist on the server, and is skipped where no test server is set up. Every test runs against a
// class manager made for it in SetUp and kept as the current one until TearDown.
class PgHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Manager = CreateClassManager(TPgClassManager::ClassRef());
    SetCurrentClassManager(Manager.get());
  }
  // The current manager is set as a plain pointer to what the fixture owns. It is cleared here
  // because Manager is destroyed only later, with the fixture itself, and the pointer would
  // otherwise outlive it.
  void TearDown() override { SetCurrentClassManager(nullptr); }
  const TDBACoreClassManagerMeta* Methods() const { return Manager->ClassMethods(); }

  std::unique_ptr<TDBACoreClassManager> Manager;
};

TEST_F(PgHostTest, ClassManagerHandsOutTheModuleClasses) {
  QString id;
  Methods()->GetServerKindId(id);
  EXPECT_EQ(id, QStringLiteral("postgresql"));
  EXPECT_TRUE(Methods()->GetHostClass() == TPgHost::ClassRef());
  EXPECT_TRUE(Methods()->GetProcessClass() == TPgProcess::ClassRef());
  EXPECT_EQ(Methods()->GetDefaultDatabase(), QStringLiteral("template1"));
  EXPECT_EQ(Methods()->GetDefaultPort(), 5432);
  TOwned<TEngConnection> connection = Manager->CreateEngineConnection();
  EXPECT_NE(dynamic_cast<TPgConnection*>(connection.get()), nullptr);
  EXPECT_NE(dynamic_cast<TDBAPgDictionary*>(Manager->GetDictionary()), nullptr);
  std::unique_ptr<TDBAStatementParser> parser = Methods()->CreateStatementParser(nullptr);
  EXPECT_NE(dynamic_cast<TDBAPgSQLStatementParser*>(parser.get()), nullptr);
  EXPECT_TRUE(Manager->IsReservedWord(QStringLiteral("returning")));
  EXPECT_TRUE(Manager->IsFunctionName(QStringLiteral("pg_sleep")));
  // Exact sizes pin both lists, so adding or dropping a single word fails here until the number is
  // changed too.
  EXPECT_EQ(Manager->GetReservedWordList().size(), 413);
  EXPECT_EQ(Manager->GetDataTypeNameList().size(), 117);
}

TEST_F(PgHostTest, HelpPagesAndLocationByVersion) {
  const struct {
    int topic;
    const char* page;
  } topics[] = {{1, "sql-createtable.html"},
                {24, "sql-createtype.html"},
                {29, "sql-createrole.html"},
                {10, "left"},
                {12, "left"},
                {26, "left"}};
  for (const auto& t : topics) {
    // The starting value is a marker: topics 10, 12 and 26 expect it back, which shows that
    // GetHelpTopic leaves the argument alone for them.
    QString page = QStringLiteral("left");
    Methods()->GetHelpTopic(t.topic, 0, page);
    EXPECT_EQ(page, QString::fromLatin1(t.page)) << t.topic;
  }
  // The expected folder is major.minor without the release, 9.5.2 giving 9.5, but only within a
  // range: 8.3.5 falls back to current and 11.0.0 to 9.6.
  const struct {
    int major, minor, release;
    const char* path;
  } versions[] = {
      {8, 3, 5, "current"}, {8, 4, 0, "8.4"}, {9, 0, 0, "9.0"}, {9, 5, 2, "9.5"}, {11, 0, 0, "9.6"}};
  for (const auto& v : versions) {
    QString location;
    Methods()->GetHelpLocation(PackVersionNumber(v.major, v.minor, v.release, 0), location);
    EXPECT_EQ(location,
              sPgDocumentationSite + QStringLiteral("/docs/%1/static").arg(QString::fromLatin1(v.path)));
  }
}

TEST_F(PgHostTest, WithoutConnectionListsFallBack) {
  TOwned<TPgHost> host = MakeOwned<TPgHost>(nullptr);
  QStringList names;
  host->GetDatabaseNames(names, true);
  EXPECT_EQ(names, QStringList({"template1"}));
  // The same list is passed again, and expecting exactly two names shows that the call replaces
  // its contents instead of appending. With true, template0 is left out.
  host->GetDatabaseNames(names, false);
  EXPECT_EQ(names, QStringList({"template1", "template0"}));
  host->GetCharsetNames(names);
  EXPECT_EQ(names, QStringList({"SQL_ASCII", "UNICODE", "LATIN1"}));
  QStringList versions;
  host->GetSupportedVersions(versions);
  EXPECT_EQ(versions.first(), QStringLiteral("PostgreSQL 7.3"));
  EXPECT_TRUE(versions.contains(QStringLiteral("PostgreSQL 7.5")));
  EXPECT_EQ(versions.last(), QStringLiteral("PostgreSQL 9.5"));
  EXPECT_EQ(host->GetLatestKnownVersion(), PackVersionNumber(9, 4, 0, 0));
}

TEST_F(PgHostTest, ConnectsAndReadsServerLists) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  TOwned<TPgHost> host = MakeOwned<TPgHost>(nullptr);
  SetPostgreSQLTestOptions(host->GetConnectionOptions());
  host->Connect(true);
  EXPECT_TRUE(host->GetConnected());
  // The test server has no debugger extension.
  EXPECT_FALSE(host->GetDebuggerAvailable());
  EXPECT_TRUE(host->SupportsEnumTypes());
  EXPECT_TRUE(host->SupportsTableSpaces());
  host->RefreshServerInfo();
  QStringList names;
  host->GetTemplateNames(names);
  EXPECT_TRUE(names.contains(qEnvironmentVariable("DB2PCP_TEST_PG_DATABASE")));
  EXPECT_TRUE(names.contains(QStringLiteral("template0")));
  host->GetDatabaseNames(names, true);
  EXPECT_FALSE(names.contains(QStringLiteral("template0")));
  host->GetUserNames(names);
  EXPECT_TRUE(names.contains(qEnvironmentVariable("DB2PCP_TEST_PG_USER")));
  host->GetTableSpaceNames(names);
  EXPECT_TRUE(names.contains(QStringLiteral("pg_default")));
  host->GetCharsetNames(names);
  EXPECT_EQ(names.first(), QStringLiteral("SQL_ASCII"));
  EXPECT_TRUE(names.contains(QStringLiteral("UTF8")));
  QString name;
  // PostgreSQL gives template1 the fixed OID 1, so this name can be expected whatever else the
  // server holds.
  host->GetDatabaseNameByOid(1, name);
  EXPECT_EQ(name, QStringLiteral("template1"));
  host->Disconnect();
}

}  // namespace
