// The Firebird engine connection against the loopback Firebird 3 test server and, for a database
// file of its own, the embedded engine: options reaching the attachment, the facts read at
// connect, cancelling from a second thread, creating and dropping databases.

#include "IbFbTestKind.h"
#include "ZDbcInterbase6.h"
#include "uCoreExceptions.h"
#include "uDataFields.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Returns a connection that has its settings but is still closed, so offline tests can inspect it
// and the others call Connect or CreateDatabase themselves. Later changes to the options are
// passed on by calling ApplyOptions again.
TOwned<TIbFbConnection> ConnectionFor(const TIbFbConnectionOptions& options) {
  auto c = MakeOwned<TIbFbConnection>();
  c->ApplyOptions(&options);
  return c;
}

TEST(IbFbEngine, OptionsBecomeTheDriverSettings) {
  TIbFbConnectionOptions options;
  options.SetHost("srv");
  options.SetClientEncoding("WIN1252");
  options.SetRoleName("AUDITOR");
  options.SetSkipDatabaseTriggers(true);
  options.SetClientLibName("libfbclient.so.2");
  options.WriteIsWindowsAuth(true);
  auto c = ConnectionFor(options);
  EXPECT_EQ(c->GetProtocolName(), "firebird-2.0");
  const TZProperties& p = c->GetProperties();
  EXPECT_EQ(p.Value("codepage"), "WIN1252");
  EXPECT_EQ(p.Value("rolename"), "AUDITOR");
  // The two switches are spelled differently as driver properties: this one is -1 or 0,
  // windows_auth is the word True. The exact texts are compared because the driver receives them
  // as strings.
  EXPECT_EQ(p.Value("skip_database_triggers"), "-1");
  EXPECT_EQ(p.Value("windows_auth"), "True");
  EXPECT_TRUE(c->GetIsWindowsAuth());
  EXPECT_EQ(c->GetClientLibName(), "libfbclient.so.2");
  EXPECT_FALSE(c->IsEmbedded());

  // Applying changed options to the same connection must overwrite the earlier values, including
  // switches turned off again, or a reused connection would keep skipping triggers.
  options.SetServerType(stEmbedded25);
  options.SetSkipDatabaseTriggers(false);
  options.WriteIsWindowsAuth(false);
  c->ApplyOptions(&options);
  EXPECT_EQ(c->GetProtocolName(), "firebirdd-2.0");
  EXPECT_EQ(c->GetProperties().Value("skip_database_triggers"), "0");
  EXPECT_TRUE(c->IsEmbedded());
  options.SetServerType(stEmbedded30);
  c->ApplyOptions(&options);
  // The newer embedded kind shares its protocol name with the networked server, so the name alone
  // does not tell whether a connection is embedded; IsEmbedded does, as the clone below confirms.
  EXPECT_EQ(c->GetProtocolName(), "firebird-2.0");

  // The operating-system authentication line read as a Boolean.
  const std::pair<const char*, bool> cases[] = {{"True", true}, {"false", false}, {"-1", true},
                                                {"0", false},   {"yes", false},   {"", false}};
  // Each text is written straight into the property, past the options, to test the reading alone.
  // Both spellings of true count, and whatever is not recognised, such as "yes" or an empty text,
  // reads as false.
  for (const auto& [text, expected] : cases) {
    c->SetProperty("windows_auth", text);
    EXPECT_EQ(c->GetIsWindowsAuth(), expected) << text;
  }

  // A clone carries what the killer's second connection needs.
  c->SetCharacterSet("UTF8");
  c->SetDialect(1);
  auto clone = c->Clone();
  auto* fbClone = dynamic_cast<TIbFbConnection*>(clone.get());
  ASSERT_NE(fbClone, nullptr);
  EXPECT_TRUE(fbClone->IsEmbedded());
  EXPECT_EQ(fbClone->GetCharacterSet(), "UTF8");
  EXPECT_EQ(fbClone->GetClientLibName(), "libfbclient.so.2");
  // The role was set on the options at the start and survived both later ApplyOptions calls, so
  // the clone has to have it too.
  EXPECT_EQ(fbClone->GetProperties().Value("rolename"), "AUDITOR");
  EXPECT_EQ(fbClone->GetProperties().Value("dialect"), "3") << "the other's current dialect (3 while closed)";
}

TEST(IbFbEngine, VersionNumbersFromTheServersVersionString) {
  struct Case {
    const char* text;
    bool matches;
    int major, minor, release;
  };
  const Case cases[] = {
      {"WI-V2.5.9.27139 Firebird 2.5", true, 2, 5, 9},
      {"LI-V3.0.11.33703 Firebird 3.0", true, 3, 0, 11},
      {"LI-T4.0.0.1963 Firebird 4.0 Release Candidate 1", true, 4, 0, 0},
      {"Firebird", false, 7, 7, 7},
      {"WI-V2.5.9 Firebird", false, 7, 7, 7},
      {"2.5.9.27139", false, 7, 7, 7},
      {"", false, 7, 7, 7},
  };
  for (const Case& c : cases) {
    // The sevens are markers no matching case yields: a text that does not match must leave the
    // caller's three variables untouched, so they still read 7 afterwards.
    int major = 7, minor = 7, release = 7;
    EXPECT_EQ(TIbFbConnection::ParseServerVersionText(c.text, major, minor, release), c.matches) << c.text;
    EXPECT_EQ(major, c.major) << c.text;
    EXPECT_EQ(minor, c.minor) << c.text;
    EXPECT_EQ(release, c.release) << c.text;
  }
}

// Everything here runs on a connection that was never opened, so the values are defaults: dialect
// 3 for the client, 0 for a database not yet known, and a page size that can be set freely until a
// database is open.
TEST(IbFbEngine, OfflineFactsAndPageSize) {
  auto c = MakeOwned<TIbFbConnection>();
  EXPECT_EQ(c->GetProtocolName(), "firebird-2.0");
  EXPECT_EQ(c->GetDialect(), 3);
  EXPECT_EQ(c->GetPageSize(), 4096);
  c->SetPageSize(16384);
  EXPECT_EQ(c->GetPageSize(), 16384);
  EXPECT_EQ(c->GetDatabaseDialect(), 0);
  EXPECT_FALSE(c->CanCancelQuery());
  EXPECT_FALSE(c->IsTransactionModeFixed());
  EXPECT_EQ(c->GetMaxSupportedMajorVersion(), 4);
  EXPECT_EQ(c->GetMaxSupportedMinorVersion(), 0);
  EXPECT_THROW(c->DropDatabase(), EInvalidConnectionState) << "nothing dropped is no success";
  EXPECT_TRUE(c->IsQueryCancelError(EZIBQueryCanceled(sQueryExecutionCanceled)));
  EXPECT_FALSE(c->IsQueryCancelError(EZIBSQLException("SQL Error: deadlock")));
  // Killing names the busy attachment.
  TIbFbQueryKiller killer;
  auto query = c->CreateQuery();
  QString statement;
  // The query belongs to the closed connection, which has no attachment number yet, hence the -1
  // in the statement.
  killer.GetKillStatement(query.get(), statement);
  EXPECT_EQ(statement, "DELETE FROM MON$STATEMENTS WHERE (MON$ATTACHMENT_ID = -1)");

  auto dataset = c->CreateDataset();
  ASSERT_NE(dynamic_cast<TIbFbDataset*>(dataset.get()), nullptr);
  EXPECT_TRUE(dataset->IsNoResultSetError(EZSQLException("cannot retrieve resultset data")));
  EXPECT_FALSE(dataset->IsNoResultSetError(EZSQLException(sCanNotOpenResultSet)))
      << "that statement did not run at all";
  EXPECT_NE(dynamic_cast<TIbFbQuery*>(query.get()), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// On the test server

class IbFbServerTest : public ::testing::Test {
 protected:
  // Skipping here keeps the test body from running, but TearDown is still called; drops is then
  // empty, so the null admin is not touched.
  void SetUp() override {
    if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
    SetFirebirdTestOptions(&options);
    options.SetClientEncoding("UTF8");
    admin = ConnectionFor(options);
    admin->Connect();
  }
  void TearDown() override {
    // Statements run in reverse order of their registration, so an object goes before whatever it
    // was built on. A failed one is reported without ending the loop, and the remaining drops
    // still run.
    for (auto it = drops.rbegin(); it != drops.rend(); ++it) {
      try {
        admin->ExecSQL(*it);
      } catch (const Exception& e) {
        ADD_FAILURE() << "clean-up failed: " << e.Message().toStdString();
      }
    }
  }

  // Each test has its own copy and may change it, as admin is already connected by then and later
  // connections are made from the changed values.
  TIbFbConnectionOptions options;
  TOwned<TIbFbConnection> admin;
  // Clean-up statements for TearDown. Add one right after its object is created, so that a failing
  // assertion further down does not leave the object on the server.
  std::vector<QString> drops;
};

TEST_F(IbFbServerTest, ConnectsWithDialectRoleAndCharacterSetAndReadsTheAttachmentsFacts) {
  // Firebird folds unquoted names to upper case, so the name is raised beforehand to compare equal
  // with CURRENT_ROLE.
  const QString role = UniqueFbName("R").toUpper();
  admin->ExecSQL(QStringLiteral("CREATE ROLE %1").arg(role));
  drops.push_back(QStringLiteral("DROP ROLE %1").arg(role));
  // The login has to hold the role, or the attachment would not run under it and CURRENT_ROLE
  // would differ.
  admin->ExecSQL(QStringLiteral("GRANT %1 TO USER %2").arg(role, options.GetLogin()));

  options.SetRoleName(role);
  auto c = ConnectionFor(options);
  c->SetDialect(3);
  c->Connect();
  EXPECT_EQ(c->GetSingleValue("SELECT CURRENT_ROLE FROM RDB$DATABASE").trimmed(), role);
  EXPECT_EQ(c->GetDialect(), 3);
  EXPECT_EQ(c->GetDatabaseDialect(), 3);
  EXPECT_EQ(c->GetCharacterSet(), "UTF8") << "the test database's default character set";
  EXPECT_TRUE(c->IsUTF8());
  // The server's version string and the on-disk structure of the database.
  EXPECT_TRUE(c->GetVersion()->GetText().contains("Firebird")) << c->GetVersion()->GetText().toStdString();
  EXPECT_EQ(c->GetVersion()->GetMajor(), 3);
  EXPECT_GE(c->GetODSVersion()->GetMajor(), 12);
  EXPECT_EQ(c->GetODSVersion()->GetText(),
            QStringLiteral("%1.%2").arg(c->GetODSVersion()->GetMajor()).arg(c->GetODSVersion()->GetMinor()));
  // The test is "at least", not "equal": the structure is 12 or later as checked above, and 11.1
  // still answers true.
  EXPECT_TRUE(c->IsODSVersion(11, 1));
  EXPECT_FALSE(c->IsODSVersion(99, 0));
  EXPECT_TRUE(c->CanCancelQuery());
  EXPECT_EQ(c->GetSessionIDCached(), c->GetSingleInt64("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
  const int pageSize = c->GetPageSize();
  EXPECT_GE(pageSize, 4096);
  // Written out instead of EXPECT_THROW because the message is compared too. The refused call must
  // also leave the page size as it was.
  try {
    c->SetPageSize(1024);
    ADD_FAILURE() << "changed the page size of an open database";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), sCouldNotChangePageSize);
  }
  EXPECT_EQ(c->GetPageSize(), pageSize);

  // Explicit transactions switch auto-commit off and on again.
  c->SetExplicitTransactions(true);
  EXPECT_FALSE(c->GetAutoCommit());
  c->SetExplicitTransactions(false);
  EXPECT_TRUE(c->GetAutoCommit());

  // Facts read from the database fall back to their closed values, while the client's own dialect
  // stays. Code that needs the database's facts must read them before disconnecting.
  c->Disconnect();
  EXPECT_EQ(c->GetDatabaseDialect(), 0);
  EXPECT_EQ(c->GetODSVersion()->GetMajor(), 0);
  EXPECT_EQ(c->GetDialect(), 3);
  EXPECT_EQ(c->GetPageSize(), 4096) << "the page size kept for new databases";

  // A client of dialect 1 on the dialect-3 database.
  c->SetDialect(1);
  c->Connect();
  // The client's dialect and the database's are kept apart: the requested 1 holds for this
  // attachment, and the database still reports 3.
  EXPECT_EQ(c->GetDialect(), 1);
  EXPECT_EQ(c->GetDatabaseDialect(), 3);
}

TEST_F(IbFbServerTest, ALongStatementCancelledFromASecondThreadRaisesTheCancelError) {
  auto c = ConnectionFor(options);
  c->Connect();
  ASSERT_TRUE(c->CanCancelQueries());
  auto query = c->CreateQuery();
  // Counting to two thousand million keeps the server busy without any table, long enough for the
  // cancel to arrive while Open is waiting in the worker.
  query->SetSQL(
      "EXECUTE BLOCK RETURNS (n BIGINT) AS BEGIN n = 0; WHILE (n < 2000000000) DO n = n + 1; SUSPEND; END");
  // Atomic because both threads use it. The plain variables error and ranToTheEnd are written by
  // the worker alone and read here only after join, which makes those writes visible.
  std::atomic<bool> done{false};
  std::unique_ptr<Exception> error;
  bool ranToTheEnd = false;
  const auto started = std::chrono::steady_clock::now();
  std::thread worker([&] {
    try {
      query->Open();
      ranToTheEnd = true;
    } catch (const Exception& e) {
      // The caught exception ends with its handler, so a copy is kept; it must keep its dynamic
      // type for the cast to EQueryCancel below.
      error.reset(e.Clone());
    }
    // Set after success and after an error alike, otherwise the loop below would go on cancelling
    // for ever.
    done = true;
  });
  // The statement may not have reached the server yet: ask until it stops.
  std::vector<std::string> cancelErrors;
  while (!done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Checked again after the pause, since the statement may have stopped meanwhile and a further
    // cancel would have nothing to act on.
    if (done) break;
    try {
      query->Cancel();
    } catch (const Exception& e) {
      cancelErrors.push_back(e.Message().toStdString());
    }
  }
  worker.join();
  // The message operand is evaluated only if the expectation fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(cancelErrors.empty()) << cancelErrors.front();
  EXPECT_FALSE(ranToTheEnd);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(dynamic_cast<EQueryCancel*>(error.get()), nullptr) << error->Message().toStdString();
  EXPECT_EQ(error->Message(), sQueryExecutionCanceled);
  EXPECT_TRUE(c->IsQueryCancelError(*error));
  // An upper bound that tells a real cancel from a statement that merely ran on for a long time.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::minutes(1));
  // The connection goes on working.
  query->Close();
  EXPECT_EQ(c->GetSingleValue("SELECT 2 FROM RDB$DATABASE"), "2");
}

TEST_F(IbFbServerTest, CreatesADatabaseOnTheServerAndDropsIt) {
  // The path is the server's. Checking it with QFile further down works because the test server
  // runs on this machine.
  const QString file = QStringLiteral("/tmp/%1.fdb").arg(UniqueFbName("ibfb_create"));
  TIbFbConnectionOptions target;
  target.Assign(&options);
  target.SetDatabase(file);
  // What the SQL monitor shows of the statement.
  TIbFbSQLMonitor monitor;
  QStringList traced;
  monitor.OnTrace = [&traced](QString& statement, QString&) { traced.append(statement); };
  monitor.SetActive(true);
  auto c = MakeOwned<TIbFbConnection>(&monitor);
  c->ApplyOptions(&target);
  // Both values go into the CREATE DATABASE statement and therefore have to be set while the
  // connection is closed.
  c->SetPageSize(8192);
  c->SetCharacterSet("WIN1252");
  c->CreateDatabase();
  // Tracing covers the creation only, so the texts searched below come from CreateDatabase and not
  // from the later connect.
  monitor.SetActive(false);
  EXPECT_FALSE(c->GetConnected()) << "left disconnected";
  EXPECT_FALSE(c->GetProperties().Has("createNewDatabase")) << "the statement names the password";
  const QString shown = traced.join(u'\n');
  EXPECT_TRUE(shown.contains(
      QStringLiteral("CREATE DATABASE '%1/%2:%3'").arg(target.GetHost()).arg(target.GetPort()).arg(file)))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains("PAGE_SIZE = 8192")) << shown.toStdString();
  EXPECT_FALSE(shown.contains(target.GetPassword())) << "the password never reaches the monitor";
  c->Connect();
  // Read from the open database now, which proves that the settings reached the file and were not
  // just remembered by the object.
  EXPECT_EQ(c->GetPageSize(), 8192);
  EXPECT_EQ(c->GetCharacterSet(), "WIN1252");
  c->DropDatabase();
  EXPECT_FALSE(c->GetConnected());
  EXPECT_FALSE(QFile::exists(file));

  // A database that cannot be made: the error comes through, nothing stays behind.
  target.SetDatabase("/no/such/folder/x.fdb");
  auto failing = ConnectionFor(target);
  EXPECT_THROW(failing->CreateDatabase(), Exception);
  EXPECT_FALSE(failing->GetConnected());
  EXPECT_FALSE(failing->GetProperties().Has("createNewDatabase"));
  // A character set name cannot smuggle SQL into the statement.
  failing->SetCharacterSet("UTF8 DEFAULT");
  // The narrower exception type is expected here, unlike the failing path above, where any
  // Exception will do.
  EXPECT_THROW(failing->CreateDatabase(), EDatabaseError);
  EXPECT_FALSE(failing->GetProperties().Has("createNewDatabase"));
}

// ---------------------------------------------------------------------------------------------------
// The embedded engine on a database file

// Both embedded kinds run on the embedded engine of the client library installed here.
TEST(IbFbEmbedded, CreatesConnectsAndDropsADatabaseFileWithoutTheServer) {
  for (TFirebirdServerType type : {stEmbedded30, stEmbedded25}) {
    SCOPED_TRACE(int(type));
    // A new folder for each kind, so the second run does not meet a file left by the first; it is
    // removed when the pass ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A quote in the path must reach the engine as part of the name.
    const QString file = dir.filePath("it's embedded.fdb");
    TIbFbConnectionOptions options;
    options.SetServerType(type);
    options.SetDatabase(file);
    // Host, login and password are filled in on purpose: the embedded kinds must disregard all
    // three, giving an empty host and password and the user SYSDBA.
    options.SetHost("ignored.example.org");
    options.SetLogin("SOMEONE");
    options.SetPassword("not-sent");
    auto c = ConnectionFor(options);
    c->SetCharacterSet("UTF8");
    try {
      c->CreateDatabase();
    } catch (const Exception& e) {
      // On the CI machine a missing engine counts as a failure; elsewhere the test is skipped.
      // Either way the function returns here, so the remaining kind is not tried.
      if (qEnvironmentVariable("CI") == u"true") FAIL() << e.Message().toStdString();
      GTEST_SKIP() << "the embedded engine is not available: " << e.Message().toStdString();
    }
    ASSERT_TRUE(QFile::exists(file));
    c->Connect();
    QString host, user, password;
    c->GetHost(host);
    c->GetUserName(user);
    c->GetPassword(password);
    EXPECT_TRUE(host.isEmpty());
    EXPECT_EQ(user, "SYSDBA");
    EXPECT_TRUE(password.isEmpty()) << "the embedded engine gets no password";
    EXPECT_EQ(c->GetSingleValue("SELECT CURRENT_USER FROM RDB$DATABASE").trimmed(), "SYSDBA");
    // The column is null for an attachment without a network protocol, and GetSingleValue gives
    // that as an empty text.
    EXPECT_EQ(c->GetSingleValue("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE "
                                "MON$ATTACHMENT_ID = CURRENT_CONNECTION"),
              "")
        << "no network protocol: the engine runs in this process";
    EXPECT_EQ(c->GetCharacterSet(), "UTF8");
    EXPECT_EQ(c->GetDatabaseDialect(), 3);
    EXPECT_GE(c->GetODSVersion()->GetMajor(), 12);
    // A small write and read back show that the new file is usable, beyond merely accepting a
    // connection.
    c->ExecSQL("CREATE TABLE t (v VARCHAR(10))");
    c->ExecSQL("INSERT INTO t VALUES ('ok')");
    EXPECT_EQ(c->GetSingleValue("SELECT v FROM t"), "ok");
    // Dropping needs the open connection and deletes the file itself, which is checked before the
    // temporary folder goes and would take it along.
    c->DropDatabase();
    EXPECT_FALSE(QFile::exists(file));
  }
}

}  // namespace
