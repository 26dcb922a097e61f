// The PostgreSQL connection against the loopback test server: database defaults, version, the
// enumeration cache, notices, cancelling, dropping a database and the origins of result columns.

#include <gtest/gtest.h>

#include "RealConnections.h"
#include "ZDbcIntfs.h"
#include "uDataFields.h"
#include "uPgSQLConnection.h"
#include "uPgSQLProcess.h"
#include "uPropertySuite.h"
#include "uStorer.h"

#include <QThread>

#include <thread>

namespace {

// Each test talks to a live server and starts with a session that SetUp has already opened.
// Settings travel from the shared Options through ApplyOptions into a connection, and Connect
// comes after that, so a test that wants other settings changes them between the two calls. Where
// one session is busy or has to be watched from outside, the test opens a second one on the same
// Options. Temporary tables end with their session, while the enumeration type and the scratch
// database outlive it and are therefore dropped by name before they are created.
class PgConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so the bodies may use
    // Connection without a null check.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Options = std::make_unique<TPgConnectionOptions>();
    SetPostgreSQLTestOptions(Options.get());
    Connection = NewConnection();
  }

  // Each call opens a separate server session with the Options as they stand at that moment; the
  // caller owns it.
  TOwned<TPgConnection> NewConnection() {
    auto c = MakeOwned<TPgConnection>();
    c->ApplyOptions(Options.get());
    c->Connect();
    return c;
  }

  std::unique_ptr<TPgConnectionOptions> Options;
  TOwned<TPgConnection> Connection;
};

TEST_F(PgConnectionTest, EmptyDatabaseNameReachesTemplate1) {
  auto c = MakeOwned<TPgConnection>();
  c->ApplyOptions(Options.get());
  // The empty name is set after ApplyOptions, so it replaces the database the options brought. The
  // fallback name can be read before Connect, and the query below confirms that the server session
  // really is there.
  c->SetDatabase(QString());
  QString name;
  c->GetDatabase(name);
  EXPECT_EQ(name, QStringLiteral("template1"));
  c->Connect();
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("SELECT current_database()")), QStringLiteral("template1"));
}

// The session keeps the database's own time zone; a "time_zone" option, kept in the stored
// options, names another.
TEST_F(PgConnectionTest, TheTimeZoneOptionNamesTheSessionsZone) {
  // The fixture's session was opened without a zone option, so its zone is the expected value for
  // the last check.
  const QString own = Connection->GetSingleValue(QStringLiteral("SHOW TimeZone"));
  {
    // An unset zone is left out of the storage altogether, not stored as an empty value. The
    // braces keep this item apart from the one filled after the zone is set.
    TStorageItem item(QStringLiteral("options"));
    Options->SaveToStorage(&item);
    EXPECT_FALSE(item.GetProperties()->Exists(QStringLiteral("time_zone")));
  }
  Options->SetTimeZone(QStringLiteral("Asia/Kolkata"));
  TStorageItem item(QStringLiteral("options"));
  Options->SaveToStorage(&item);
  // The connection below gets these reloaded options, not the originals, so the zone has to
  // survive both saving and loading to reach the session.
  TPgConnectionOptions loaded;
  loaded.LoadFromStorage(&item);
  ASSERT_EQ(loaded.GetTimeZone(), QStringLiteral("Asia/Kolkata"));
  auto c = MakeOwned<TPgConnection>();
  c->ApplyOptions(&loaded);
  c->Connect();
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("SHOW TimeZone")), QStringLiteral("Asia/Kolkata"));
  // Options without a zone take the property away again.
  loaded.SetTimeZone(QString());
  // The same connection object is used again on purpose: a zone left over from its first Connect
  // would still show as Asia/Kolkata in the final check.
  c->Disconnect();
  c->ApplyOptions(&loaded);
  c->Connect();
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("SHOW TimeZone")), own);
}

TEST_F(PgConnectionTest, ReadsVersionSessionAndEncoding) {
  // The expected numbers are fixed, so a test server of another major version fails here.
  EXPECT_EQ(Connection->GetVersion()->GetMajor(), 15);
  EXPECT_EQ(Connection->GetVersion()->GetRelease(), 0);
  EXPECT_FALSE(Connection->IsEnterpriseDB());
  EXPECT_TRUE(Connection->IsUTF8());
  // The cached session ID is the server's backend pid. The cancel and process tests rely on that
  // when they look the session up in pg_stat_activity.
  EXPECT_EQ(Connection->GetSessionIDCached(),
            Connection->GetSingleInt64(QStringLiteral("SELECT pg_backend_pid()")));
  QString charset;
  Connection->GetClientCharset(charset);
  EXPECT_EQ(charset, QStringLiteral("UTF8"));
  EXPECT_TRUE(Connection->Ping());
}

TEST_F(PgConnectionTest, ClientEncodingStaysUTF8) {
  // PostgreSQL knows "unicode" as an alias of UTF8, so the request is accepted and reads back
  // under the standard name.
  Connection->SetClientCharset(QStringLiteral("unicode"));
  QString charset;
  Connection->GetClientCharset(charset);
  EXPECT_EQ(charset, QStringLiteral("UTF8"));
  // A refused encoding must also leave the old one in force, hence the second read after the
  // exception.
  EXPECT_THROW(Connection->SetClientCharset(QStringLiteral("LATIN1")), EDatabaseError);
  Connection->GetClientCharset(charset);
  EXPECT_EQ(charset, QStringLiteral("UTF8"));
}

TEST_F(PgConnectionTest, MonitorNeverSeesThePassword) {
  // Locals are destroyed in reverse order, so the monitor outlives the connection that is given
  // its address.
  TPgSQLMonitor monitor;
  QStringList traced;
  monitor.OnTrace = [&traced](QString& statement, QString& result) { traced << statement + u' ' + result; };
  monitor.SetActive(true);
  auto c = MakeOwned<TPgConnection>(&monitor);
  c->ApplyOptions(Options.get());
  c->Connect();
  c->ExecSQL(QStringLiteral("SELECT 1"));
  monitor.SetActive(false);
  ASSERT_FALSE(traced.isEmpty());
  // Finding the connect entry shows that the login step was traced; without it, the missing
  // password below would prove nothing.
  EXPECT_TRUE(traced.join(u'\n').contains(QStringLiteral("CONNECT TO")));
  EXPECT_FALSE(traced.join(u'\n').contains(Options->GetPassword()));
}

TEST_F(PgConnectionTest, TransactionsByStatementsAndFailedCommitRaises) {
  Connection->ExecSQL(QStringLiteral("CREATE TEMP TABLE tx (a int)"));
  EXPECT_TRUE(Connection->GetAutoCommit());
  // Auto-commit reads as off just while the explicit transaction is open.
  Connection->StartTransaction();
  EXPECT_TRUE(Connection->InTransaction());
  EXPECT_FALSE(Connection->GetAutoCommit());
  Connection->ExecSQL(QStringLiteral("INSERT INTO tx VALUES (1)"));
  Connection->Commit();
  EXPECT_FALSE(Connection->InTransaction());
  EXPECT_EQ(Connection->GetSingleInt64(QStringLiteral("SELECT count(*) FROM tx")), 1);

  Connection->StartTransaction();
  Connection->ExecSQL(QStringLiteral("INSERT INTO tx VALUES (2)"));
  // 'x' is no integer, so the server aborts the block. The block still counts as open until it is
  // ended, which is why InTransaction stays true.
  EXPECT_THROW(Connection->ExecSQL(QStringLiteral("INSERT INTO tx VALUES ('x')")), Exception);
  EXPECT_TRUE(Connection->InTransaction());
  // The server rolls a failed block back on COMMIT: that must not pass for a commit.
  EXPECT_THROW(Connection->Commit(), Exception);
  // The count stays 1 because row 2 was rolled back. That the query runs at all shows the failed
  // Commit has ended the block, since the server refuses statements inside an aborted one.
  EXPECT_EQ(Connection->GetSingleInt64(QStringLiteral("SELECT count(*) FROM tx")), 1);
}

TEST_F(PgConnectionTest, EnumCacheHoldsLabelsInOrder) {
  Connection->ExecSQL(QStringLiteral("DROP TYPE IF EXISTS pg1_mood CASCADE"));
  Connection->ExecSQL(QStringLiteral("CREATE TYPE pg1_mood AS ENUM ('sad', 'ok')"));
  // A label added before another later keeps the catalog's sort order, not the OID order.
  Connection->ExecSQL(QStringLiteral("ALTER TYPE pg1_mood ADD VALUE 'meh' BEFORE 'ok'"));
  // The labels are read through a connection opened after the type got its last label, so nothing
  // the fixture's connection cached earlier plays a part.
  TOwned<TPgConnection> c = NewConnection();
  const int oid = int(c->GetSingleInt64(QStringLiteral("SELECT 'pg1_mood'::regtype::oid")));
  EXPECT_TRUE(c->IsEnumType(oid));
  QStringList labels;
  c->GetEnumLabels(oid, labels);
  EXPECT_EQ(labels, QStringList({"sad", "meh", "ok"}));

  TOwned<TEngDataset> ds = c->CreateDataset();
  ds->SetSQL(QStringLiteral("SELECT 'ok'::pg1_mood AS m, 1 AS n"));
  ds->Open();
  ds->CheckError();
  // The enumeration calls belong to the PostgreSQL dataset class; the assertion stops the test
  // before a failed cast is dereferenced.
  auto* pg = dynamic_cast<TPgDataset*>(ds.get());
  ASSERT_NE(pg, nullptr);
  EXPECT_TRUE(pg->IsEnumField(ds->GetField(0)));
  EXPECT_FALSE(pg->IsEnumField(ds->GetField(1)));
  QStringList values;
  pg->GetEnumValues(ds->GetField(0), values);
  EXPECT_EQ(values, labels);
  EXPECT_EQ(GetPgFieldTypeOid(ds->GetField(0)), oid);
  Connection->ExecSQL(QStringLiteral("DROP TYPE pg1_mood"));
}

TEST_F(PgConnectionTest, NoticesReachServerOutputOnlyWhileEnabled) {
  IServerOutput* output = dynamic_cast<IServerOutput*>(Connection.get());
  ASSERT_NE(output, nullptr);
  // arg replaces just %1. The lone % is the placeholder of RAISE itself, so the first call raises
  // the message "before".
  const QString raise = QStringLiteral("DO $$ BEGIN RAISE NOTICE '%', '%1'; END $$");
  Connection->ExecSQL(raise.arg(QStringLiteral("before")));
  // The last notice is kept even while the server output is off; the output's own lines are
  // gathered only when it is on.
  EXPECT_EQ(Connection->GetLastNotice(), QStringLiteral("NOTICE:  before"));
  output->SetEnabled(true);
  Connection->ExecSQL(raise.arg(QStringLiteral("während")));
  output->SetEnabled(false);
  Connection->ExecSQL(raise.arg(QStringLiteral("after")));
  QStringList lines;
  output->GetLines(lines);
  // Disabling the output stops the gathering but keeps the line it already holds. The umlaut
  // checks that notices are decoded as UTF-8.
  EXPECT_EQ(lines, QStringList({QStringLiteral("NOTICE:  während")}));
  output->Clear();
  lines.clear();
  output->GetLines(lines);
  EXPECT_TRUE(lines.isEmpty());
}

TEST_F(PgConnectionTest, SleepCancelledFromAnotherThreadRaisesCancel) {
  ASSERT_TRUE(Connection->CanCancelQueries());
  TOwned<TEngQuery> query = Connection->CreateQuery();
  query->SetSQL(QStringLiteral("SELECT pg_sleep(30)"));
  // The main thread blocks in Open on the fixture's session, so the state has to be polled through
  // a separate one.
  std::thread canceller([&] {
    // Wait until the statement runs on the server, then cancel it from here.
    TOwned<TPgConnection> watcher = NewConnection();
    const QString running =
        QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND state = 'active'")
            .arg(Connection->GetSessionIDCached());
    // At most 200 polls of 25 ms, about 5 seconds, well inside the 30-second sleep. A cancel sent
    // before the statement is active would find nothing to stop.
    for (int i = 0; i < 200 && watcher->GetSingleInt64(running) == 0; ++i) QThread::msleep(25);
    query->Cancel();
  });
  try {
    query->Open();
    // ADD_FAILURE records the failure and goes on to the join; a returning FAIL would destroy a
    // joinable thread, which terminates the program.
    ADD_FAILURE() << "the statement was not cancelled";
  } catch (const EQueryCancel& e) {
    EXPECT_EQ(e.Message(), sQueryExecutionCanceled);
  }
  canceller.join();
  // The driver's own error of a cancelled statement is recognised as a cancel.
  EXPECT_TRUE(
      Connection->IsQueryCancelError(EZSQLException(QStringLiteral("canceled"), 0, QStringLiteral("57014"))));
  // 57014 is the SQLSTATE query_canceled; 42P01 (undefined table) is an ordinary error and must
  // not pass for a cancel.
  EXPECT_FALSE(
      Connection->IsQueryCancelError(EZSQLException(QStringLiteral("other"), 0, QStringLiteral("42P01"))));
  // The session goes on.
  EXPECT_EQ(Connection->GetSingleInt64(QStringLiteral("SELECT 1")), 1);
}

// A query cancelled while its rows stream, then closed unread, ended as the user asked: the
// connection's next statement runs, with no failure of the cancelled one to report.
TEST_F(PgConnectionTest, AStreamingQueryCancelledAndClosedLeavesNoFailureBehind) {
  TOwned<TEngQuery> query = Connection->CreateQuery();
  // Two billion rows keep the server sending while the cancel arrives, and the last value still
  // fits a 32-bit integer.
  query->SetSQL(QStringLiteral("SELECT generate_series(1, 2000000000) AS n"));
  query->Open();
  ASSERT_FALSE(query->GetEof());
  query->Cancel();
  // The server has taken the cancel when the session no longer runs the statement.
  TOwned<TPgConnection> watcher = NewConnection();
  const QString running =
      QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND state = 'active'")
          .arg(Connection->GetSessionIDCached());
  // The reverse of the wait in the test above: it polls until the session is no longer active,
  // again for about 5 seconds at most.
  for (int i = 0; i < 200 && watcher->GetSingleInt64(running) != 0; ++i) QThread::msleep(25);
  query->Close();
  EXPECT_EQ(Connection->GetSingleInt64(QStringLiteral("SELECT 7")), 7);
}

TEST_F(PgConnectionTest, DropDatabaseRestoresNameAndQuotesIt) {
  // The space and the quotes make the name unusable unless it is quoted, with each inner quote
  // doubled: "pg1 ""scratch""".
  const QString name = QStringLiteral("pg1 \"scratch\"");
  const QString quoted = QuotePgIdentifier(name);
  Connection->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted));
  Connection->ExecSQL(QStringLiteral("CREATE DATABASE %1").arg(quoted));

  auto c = MakeOwned<TPgConnection>();
  c->ApplyOptions(Options.get());
  c->SetDatabase(name);
  c->Connect();
  // A second session on the database makes the drop fail.
  TOwned<TPgConnection> holder = MakeOwned<TPgConnection>();
  // Assign takes over the settings, database name included, so the holder connects to the scratch
  // database too.
  holder->Assign(c.get());
  holder->Connect();
  EXPECT_THROW(c->DropDatabase(), Exception);
  // A session cannot drop the database it is connected to, so DropDatabase has to leave it.
  // Whether the drop fails or succeeds, the connection ends closed and carries its original
  // database name again.
  QString current;
  c->GetDatabase(current);
  EXPECT_EQ(current, name);
  EXPECT_FALSE(c->GetConnected());

  holder->Disconnect();
  c->DropDatabase();
  c->GetDatabase(current);
  EXPECT_EQ(current, name);
  EXPECT_FALSE(c->GetConnected());
  EXPECT_EQ(Connection->GetSingleInt64(
                QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = 'pg1 \"scratch\"'")),
            0);
}

TEST_F(PgConnectionTest, ResultColumnOriginIsTableOidAndColumnNumber) {
  Connection->ExecSQL(QStringLiteral("CREATE TEMP TABLE origin_t (a int, b text, c timestamptz, d json)"));
  const int tableOid = int(Connection->GetSingleInt64(QStringLiteral("SELECT 'origin_t'::regclass::oid")));
  TOwned<TEngDataset> ds = Connection->CreateDataset();
  // The select order differs from the table order, so a result position cannot pass for a column
  // number: b is field 0 here but column 2 of the table.
  ds->SetSQL(QStringLiteral("SELECT b, a + 1 AS e, c, d FROM origin_t"));
  ds->Open();
  ds->CheckError();
  auto* pg = dynamic_cast<TPgDataset*>(ds.get());
  ASSERT_NE(pg, nullptr);
  TVGFieldInfo origin;
  ds->GetFieldOriginInfo(ds->GetField(0), origin);
  EXPECT_EQ(origin.TableOID, tableOid);
  EXPECT_EQ(origin.ColumnNo, 2);
  EXPECT_TRUE(origin.TableName.isEmpty());
  // The same struct is filled again, so the 0 for the computed column must overwrite the table OID
  // left from field 0.
  ds->GetFieldOriginInfo(ds->GetField(1), origin);
  EXPECT_EQ(origin.TableOID, 0);
  EXPECT_FALSE(pg->IsTimeZoneField(ds->GetField(0)));
  EXPECT_TRUE(pg->IsTimeZoneField(ds->GetField(2)));
  EXPECT_TRUE(pg->IsXmlOrJsonField(ds->GetField(3)));
  EXPECT_FALSE(pg->IsXmlOrJsonField(nullptr));
  // Indexes just outside the range, -1 and the field count, give 0 instead of failing. Field 1 is
  // a + 1, an int4, whose type OID is 23.
  EXPECT_EQ(pg->GetFieldTypeOid(-1), 0);
  EXPECT_EQ(pg->GetFieldTypeOid(ds->GetFieldCount()), 0);
  EXPECT_EQ(pg->GetFieldTypeOid(1), 23);
}

TEST_F(PgConnectionTest, ProcessReadsItsRowAndTerminatesByProcessId) {
  Connection->SetApplicationName(QStringLiteral("pg1 test"));
  // The new session starts with the application name and has a new backend pid, so the session ID
  // is read after this point.
  Connection->Disconnect();
  Connection->Connect();
  TOwned<TEngQuery> query = Connection->CreateQuery();
  query->SetSQL(QStringLiteral(
      "SELECT pid AS P_PROCESSID, usename AS P_USERNAME, datname AS P_DATABASE_NAME, "
      "client_addr::text AS P_CLIENTHOST, backend_start::text AS P_CONNECTTIME, query AS P_SQLTEXT, "
      "application_name FROM pg_stat_activity WHERE pid = pg_backend_pid()"));
  query->Open();
  ASSERT_FALSE(query->GetEof());
  TOwned<TPgProcess> process = MakeOwned<TPgProcess>(nullptr);
  process->GetProperties()->LoadFromQuery(query.get(), 0);
  QString text;
  process->GetApplicationName(text);
  EXPECT_EQ(text, QStringLiteral("pg1 test"));
  EXPECT_EQ(process->GetProcessID(), Connection->GetSessionIDCached());
  // The statement is compared as text and not run, as it would end the very session the test uses.
  process->GetKillStatement(text);
  EXPECT_EQ(text, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(Connection->GetSessionIDCached()));
}

}  // namespace
