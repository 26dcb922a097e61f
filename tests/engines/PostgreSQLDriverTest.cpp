// The PostgreSQL driver against the loopback test server (scripts/services/postgresql), and its
// connection-string texts.

#include "EngineConformance.h"
#include "EngineTestSupport.h"
#include "ZDbcPostgreSql.h"
#include "uConnectTimeout.h"

#include <QBuffer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(PostgreSQLConnInfo, ValuesAreQuotedAndThePasswordMasked) {
  const std::pair<const char*, const char*> cases[] = {{"db2pcp_test", "db2pcp_test"},
                                                       {"127.0.0.1", "127.0.0.1"},
                                                       {"", "''"},
                                                       {"two words", "'two words'"},
                                                       {"it's", "'it\\'s'"},
                                                       {"back\\slash", "'back\\\\slash'"},
                                                       {"x' host='evil", "'x\\' host=\\'evil'"},
                                                       {"a=b", "'a=b'"}};
  for (const auto& [value, quoted] : cases)
    EXPECT_EQ(QuotePgConnInfoValue(QString::fromUtf8(value)), QString::fromUtf8(quoted)) << value;

  TZConnectionInfo info;
  info.HostName = QStringLiteral("127.0.0.1");
  info.Port = 5432;
  info.Database = QStringLiteral("my db");
  info.User = QStringLiteral("me");
  info.Password = QStringLiteral("pw' sslmode='disable");
  info.Properties.SetLines({"codepage=utf8", "application_name=my app", "PASSWORD=other", "sslmode=prefer"});
  EXPECT_EQ(
      PgConnInfo(info, true),
      QStringLiteral("host=127.0.0.1 port=5432 dbname='my db' user=me password=*** client_encoding=UTF8 "
                     "connect_timeout=30 application_name='my app' sslmode=prefer"));
  EXPECT_TRUE(PgConnInfo(info, false).contains(QStringLiteral("password='pw\\' sslmode=\\'disable'")));
}

class PostgreSQLDriverTest : public ::testing::Test {
 protected:
  TZConnectionInfo info;
  QStringList tables;

  void SetUp() override {
    info.Protocol = QStringLiteral("postgresql");
    info.HostName = EnvironmentValue("DB2PCP_TEST_PG_HOST");
    if (info.HostName.isEmpty()) {
      if (EnvironmentValue("CI") == u"true") FAIL() << "no PostgreSQL test server";
      GTEST_SKIP() << "DB2PCP_TEST_PG_HOST is not set";
    }
    info.Port = EnvironmentValue("DB2PCP_TEST_PG_PORT").toInt();
    info.Database = EnvironmentValue("DB2PCP_TEST_PG_DATABASE");
    info.User = EnvironmentValue("DB2PCP_TEST_PG_USER");
    info.Password = EnvironmentValue("DB2PCP_TEST_PG_PASSWORD");
  }

  void TearDown() override {
    if (tables.isEmpty()) return;
    auto c = Open();
    for (const QString& t : tables)
      c->ExecuteImmediate(QStringLiteral("drop table if exists %1 cascade").arg(t));
  }

  std::unique_ptr<TZPostgreSQLConnection> Open(const TZConnectionInfo& settings) {
    auto connection = DriverManager().GetConnection(settings);
    auto* pg = dynamic_cast<TZPostgreSQLConnection*>(connection.get());
    EXPECT_NE(pg, nullptr);
    connection.release();
    return std::unique_ptr<TZPostgreSQLConnection>(pg);
  }
  std::unique_ptr<TZPostgreSQLConnection> Open() { return Open(info); }

  QString Table() {
    static int counter = 0;
    tables << QStringLiteral("pgd_%1_%2").arg(getpid()).arg(++counter);
    return tables.last();
  }

  static QString Single(IZConnection& c, const QString& sql) {
    auto rs = c.ExecuteQuery(sql);
    return rs->Next() ? rs->GetString(0) : QStringLiteral("<no row>");
  }

  // The statement run must be refused with an error that names the setting.
  static void ExpectRefused(const std::function<void()>& run, const char* setting) {
    try {
      run();
      ADD_FAILURE() << "the statement changed " << setting;
    } catch (const EZSQLException& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(setting))) << e.Message().toStdString();
    }
  }
};

TEST_F(PostgreSQLDriverTest, SettingsCannotSmuggleInOtherSettings) {
  // Each would reach the test database if its text were read as connection settings.
  for (const QString& database : {QStringLiteral("nowhere' dbname='%1").arg(info.Database),
                                  QStringLiteral("dbname=%1 host=%2").arg(info.Database, info.HostName)}) {
    TZConnectionInfo bad = info;
    bad.Database = database;
    TLogCapture log;
    try {
      Open(bad);
      ADD_FAILURE() << "connected with database " << database.toStdString();
    } catch (const EZSQLException& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("does not exist"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(log.Contains(info.Password));
  }
  TZConnectionInfo wrong = info;
  wrong.Password = info.Password + QStringLiteral("' user='postgres");
  TLogCapture log;
  EXPECT_THROW(Open(wrong), EZSQLException);
  EXPECT_TRUE(log.Contains(QStringLiteral("password=***")));
  EXPECT_FALSE(log.Contains(wrong.Password));
  EXPECT_FALSE(log.Contains(info.Password));
}

// A password with the characters connection strings give meaning to, and non-ASCII ones, logs in
// as it is; one character less is refused, the role named and the password not shown.
TEST_F(PostgreSQLDriverTest, AnOddPasswordLogsInAsItIs) {
  const QString role = QStringLiteral("pgd_login_%1").arg(getpid());
  const QString password = QStringLiteral("a'b\"c;d=e{f}g\\h i host=evil é中");
  auto admin = Open();
  admin->ExecuteImmediate(QStringLiteral("drop role if exists %1").arg(role));
  admin->ExecuteImmediate(QStringLiteral("create role %1 login password '%2'")
                              .arg(role, QString(password).replace(u'\'', QLatin1String("''"))));
  TZConnectionInfo login = info;
  login.User = role;
  login.Password = password;
  {
    auto c = Open(login);
    EXPECT_EQ(Single(*c, QStringLiteral("select current_user")), role);
  }
  login.Password.chop(1);
  try {
    Open(login);
    ADD_FAILURE() << "a wrong password was accepted";
  } catch (const EZSQLException& e) {
    EXPECT_TRUE(
        e.Message().contains(QStringLiteral("password authentication failed for user \"%1\"").arg(role)))
        << e.Message().toStdString();
    EXPECT_FALSE(e.Message().contains(QStringLiteral("evil"))) << e.Message().toStdString();
  }
  admin->ExecuteImmediate(QStringLiteral("drop role %1").arg(role));
}

TEST_F(PostgreSQLDriverTest, ReadsTypedValuesAndColumnFacts) {
  auto c = Open();
  const QString t = Table();
  c->ExecuteImmediate(QStringLiteral("create table %1 (i integer, v varchar(20), n numeric(10,2), b boolean, "
                                     "d bytea, f double precision, ts timestamp)")
                          .arg(t));
  EXPECT_EQ(
      c->ExecuteUpdate(QStringLiteral("insert into %1 values (42, 'Grüße', 12.5, true, '\\x00ff', 'NaN', "
                                      "'2024-01-02 03:04:05'), (null, null, null, false, null, 1, null)")
                           .arg(t)),
      2);
  auto rs =
      c->ExecuteQuery(QStringLiteral("select i, v, n, b, d, f, ts, 1 + 1 as e from %1 order by i").arg(t));
  auto* pg = dynamic_cast<IZPostgreSQLResultSet*>(rs.get());
  ASSERT_NE(pg, nullptr);
  EXPECT_EQ(rs->GetColumnTypeName(1), QStringLiteral("varchar(20)"));
  EXPECT_EQ(rs->GetColumnTypeName(2), QStringLiteral("numeric(10,2)"));
  for (const char* type : {"numeric(5,-2)", "numeric(1000,300)", "numeric(3,5)"}) {
    auto typed = c->ExecuteQuery(QStringLiteral("select null::%1").arg(QLatin1String(type)));
    EXPECT_EQ(typed->GetColumnTypeName(0), QLatin1String(type));
  }
  EXPECT_EQ(rs->GetColumnType(0), TZSQLType::stInteger);
  EXPECT_EQ(rs->GetColumnType(3), TZSQLType::stBoolean);
  EXPECT_EQ(rs->GetColumnType(4), TZSQLType::stBytes);
  EXPECT_EQ(rs->GetColumnType(6), TZSQLType::stTimestamp);
  EXPECT_EQ(pg->GetColumnTypeOid(3), unsigned(PG_OID_BOOL));
  EXPECT_NE(pg->GetColumnTableOid(0), 0u);
  EXPECT_EQ(pg->GetColumnTableColumn(1), 2);
  EXPECT_EQ(pg->GetColumnTableOid(7), 0u);
  EXPECT_THROW(rs->GetString(0), EZSQLException) << "no row yet";
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetValue(0), QVariant(qint64(42)));
  EXPECT_EQ(rs->GetString(1), QStringLiteral("Grüße"));
  EXPECT_EQ(rs->GetValue(2).toDouble(), 12.5);
  EXPECT_EQ(rs->GetValue(3), QVariant(true));
  EXPECT_EQ(rs->GetBytes(4), QByteArray("\x00\xff", 2));
  EXPECT_TRUE(std::isnan(rs->GetDouble(5)));
  EXPECT_EQ(rs->GetString(6), QStringLiteral("2024-01-02 03:04:05"));
  EXPECT_EQ(rs->GetLong(7), 2);
  ASSERT_TRUE(rs->Next());
  EXPECT_TRUE(rs->IsNull(0));
  EXPECT_TRUE(rs->GetValue(1).isNull());
  EXPECT_FALSE(rs->GetBoolean(3));
  EXPECT_FALSE(rs->Next());
  EXPECT_TRUE(rs->IsAfterLast());
}

TEST_F(PostgreSQLDriverTest, NamedParametersAreBoundNotPasted) {
  auto c = Open();
  const QString t = Table();
  c->ExecuteImmediate(QStringLiteral("create table %1 (id integer, name text)").arg(t));
  TParams params;
  params.CreateParam(QStringLiteral("ID"), ptInput)->SetValue(7);
  params.CreateParam(QStringLiteral("name"), ptInput)
      ->SetValue(QStringLiteral("O'Brien'); drop table %1; --").arg(t));
  qint64 rows = -1;
  EXPECT_EQ(c->Execute(QStringLiteral("insert into %1 values (:id, :NAME)").arg(t), &params, rows), nullptr);
  EXPECT_EQ(rows, 1);
  // A name used twice, a cast and texts that only look like parameters.
  auto rs = c->Execute(
      QStringLiteral("select name, ':id', $$:id$$, :id::text || '/' || :id from %1 where id = :id").arg(t),
      &params, rows);
  ASSERT_NE(rs, nullptr);
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetString(0), params.Items(1)->Value().toString());
  EXPECT_EQ(rs->GetString(1), QStringLiteral(":id"));
  EXPECT_EQ(rs->GetString(2), QStringLiteral(":id"));
  EXPECT_EQ(rs->GetString(3), QStringLiteral("7/7"));
  rs.reset();
  // Positional values, bytes among them.
  auto bytes = c->ExecuteQuery(QStringLiteral("select $1::bytea, $2::int + 1, $3::text is null"),
                               {QByteArray("\x01\x00\x02", 3), 41, QVariant()});
  ASSERT_TRUE(bytes->Next());
  EXPECT_EQ(bytes->GetBytes(0), QByteArray("\x01\x00\x02", 3));
  EXPECT_EQ(bytes->GetLong(1), 42);
  EXPECT_TRUE(bytes->GetBoolean(2));
}

TEST_F(PostgreSQLDriverTest, StatementsThatCannotRunAsAskedAreRefused) {
  auto c = Open();
  const QString t = Table();
  c->ExecuteImmediate(
      QStringLiteral("create table %1 (a integer primary key); insert into %1 values (1)").arg(t));
  // Described before it runs: the insert never happens.
  try {
    c->ExecuteQuery(QStringLiteral("insert into %1 values (2)").arg(t));
    FAIL();
  } catch (const EZSQLException& e) {
    EXPECT_EQ(e.Message(), sCanNotOpenResultSet);
  }
  EXPECT_EQ(Single(*c, QStringLiteral("select count(*) from %1").arg(t)), QStringLiteral("1"));
  // One statement at a time outside a script.
  qint64 rows = 0;
  EXPECT_THROW(c->Execute(QStringLiteral("select 1; select 2"), nullptr, rows), EZSQLException);
  // The server's SQL state travels with the error.
  try {
    c->ExecuteUpdate(QStringLiteral("insert into %1 values (1)").arg(t));
    FAIL();
  } catch (const EZSQLException& e) {
    EXPECT_EQ(e.GetSQLState(), QStringLiteral("23505"));
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("SQL Error: duplicate key")))
        << e.Message().toStdString();
  }
  // COPY FROM STDIN without its data fails instead of waiting for data forever.
  EXPECT_THROW(c->Execute(QStringLiteral("copy %1 from stdin").arg(t), nullptr, rows), EZSQLException);
  EXPECT_EQ(Single(*c, QStringLiteral("select 5")), QStringLiteral("5"));
}

TEST_F(PostgreSQLDriverTest, ANewStatementLeavesTheOpenResultSetEveryRowAndItsError) {
  auto c = Open();
  auto rs = c->ExecuteQuery(QStringLiteral("select n from generate_series(1, 10000) n"));
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetLong(0), 1);
  EXPECT_EQ(Single(*c, QStringLiteral("select 'next'")), QStringLiteral("next"));
  qint64 expected = 2;
  while (rs->Next()) EXPECT_EQ(rs->GetLong(0), expected++);
  EXPECT_EQ(expected, 10001);
  EXPECT_TRUE(rs->IsAfterLast());

  // An error that ends the rows kept for the other statement still reaches the reader.
  auto failing = c->ExecuteQuery(QStringLiteral("select 10 / (3 - n) from generate_series(1, 5) n"));
  ASSERT_TRUE(failing->Next());
  EXPECT_EQ(Single(*c, QStringLiteral("select 'next'")), QStringLiteral("next"));
  EXPECT_TRUE(failing->Next());
  EXPECT_THROW(failing->Next(), EZSQLException);
  EXPECT_FALSE(failing->Next());
  EXPECT_EQ(Single(*c, QStringLiteral("select 'after'")), QStringLiteral("after"));
  // Closing the connection under an open result set leaves the result set closed, not dangling,
  // and its reader told that its rows were cut short, not that they ended.
  auto open = c->ExecuteQuery(QStringLiteral("select n from generate_series(1, 10) n"));
  ASSERT_TRUE(open->Next());
  c->Close();
  EXPECT_THROW(open->Next(), EZSQLException);
  EXPECT_FALSE(open->Next());
}

TEST_F(PostgreSQLDriverTest, CommitOfAFailedTransactionIsNoSuccess) {
  auto c = Open();
  const QString t = Table();
  c->ExecuteImmediate(QStringLiteral("create table %1 (a integer primary key)").arg(t));
  c->StartTransaction();
  EXPECT_EQ(c->GetTransactionStatus(), 2);
  c->ExecuteUpdate(QStringLiteral("insert into %1 values (1)").arg(t));
  EXPECT_THROW(c->ExecuteUpdate(QStringLiteral("insert into %1 values (1)").arg(t)), EZSQLException);
  EXPECT_TRUE(c->InTransaction());
  EXPECT_EQ(c->GetTransactionStatus(), 3);
  try {
    c->Commit();
    FAIL() << "the rolled-back transaction was reported committed";
  } catch (const EZSQLException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("rolled back"))) << e.Message().toStdString();
  }
  EXPECT_FALSE(c->InTransaction());
  EXPECT_EQ(Single(*c, QStringLiteral("select count(*) from %1").arg(t)), QStringLiteral("0"));

  // Without auto-commit a transaction is always open, also after a commit.
  c->SetAutoCommit(false);
  EXPECT_TRUE(c->InTransaction());
  c->ExecuteUpdate(QStringLiteral("insert into %1 values (2)").arg(t));
  c->Commit();
  EXPECT_TRUE(c->InTransaction());
  c->SetAutoCommit(true);
  EXPECT_FALSE(c->InTransaction());
  EXPECT_EQ(Single(*c, QStringLiteral("select sum(a) from %1").arg(t)), QStringLiteral("2"));

  // A result set still reading its rows leaves the transaction open: turning auto-commit on
  // commits it, and the reader still gets every row.
  c->SetAutoCommit(false);
  c->ExecuteUpdate(QStringLiteral("insert into %1 values (3)").arg(t));
  auto rs = c->ExecuteQuery(QStringLiteral("select n from generate_series(1, 100000) n"));
  ASSERT_TRUE(rs->Next());
  EXPECT_TRUE(c->InTransaction());
  c->SetAutoCommit(true);
  EXPECT_FALSE(c->InTransaction());
  qint64 read = 1;
  while (rs->Next()) ++read;
  EXPECT_EQ(read, 100000);
  auto other = Open();
  EXPECT_EQ(Single(*other, QStringLiteral("select sum(a) from %1").arg(t)), QStringLiteral("5"));
  auto outside = c->ExecuteQuery(QStringLiteral("select n from generate_series(1, 100000) n"));
  ASSERT_TRUE(outside->Next());
  EXPECT_FALSE(c->InTransaction());
}

TEST_F(PostgreSQLDriverTest, CopyDataGoesThroughTheCopyProtocol) {
  auto c = Open();
  const QString t = Table();
  c->ExecuteImmediate(QStringLiteral("create table %1 (id integer primary key, name text)").arg(t));
  // More than one piece of data, so the pieces are sent one after another.
  QByteArray data;
  for (int i = 1; i <= 5000; ++i) data += QByteArray::number(i) + "\tname " + QByteArray::number(i) + "\n";
  data += "5001\t\\N\n";
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  TLogCapture log;
  EXPECT_EQ(c->CopyFromStream(QStringLiteral("copy %1 (id, name) from stdin").arg(t), &buffer, 1000), 5001);
  EXPECT_TRUE(log.Contains(QStringLiteral("End copy data: %1 bytes, 5001 rows").arg(data.size())));
  EXPECT_EQ(Single(*c, QStringLiteral("select count(*) from %1 where name is null").arg(t)),
            QStringLiteral("1"));

  // Bad data fails the whole copy; nothing of it stays.
  QByteArray bad = "6000\tok\nnot a number\tx\n";
  QBuffer badBuffer(&bad);
  badBuffer.open(QIODevice::ReadOnly);
  try {
    c->CopyFromStream(QStringLiteral("copy %1 (id, name) from stdin").arg(t), &badBuffer, 0);
    FAIL();
  } catch (const EZSQLException& e) {
    EXPECT_EQ(e.GetSQLState(), QStringLiteral("22P02")) << e.Message().toStdString();
  }
  EXPECT_EQ(Single(*c, QStringLiteral("select count(*) from %1").arg(t)), QStringLiteral("5001"));

  // Data for a statement that reads none is an error, not a silent loss.
  QBuffer none;
  none.open(QIODevice::ReadOnly);
  EXPECT_THROW(c->CopyFromStream(QStringLiteral("select 1"), &none, 0), EZSQLException);
  EXPECT_EQ(Single(*c, QStringLiteral("select 6")), QStringLiteral("6"));
}

TEST_F(PostgreSQLDriverTest, CancelStopsRowsInFlightAndALostSessionShows) {
  auto c = Open();
  // In the select list the series streams; in FROM the server would build it whole first.
  auto rs = c->ExecuteQuery(QStringLiteral("select generate_series(1, 2000000000) as n"));
  ASSERT_TRUE(rs->Next());
  c->Interrupt();
  try {
    while (rs->Next()) {
    }
    FAIL() << "all rows read";
  } catch (const EZSQLException& e) {
    EXPECT_EQ(e.GetSQLState(), sPgQueryCanceledState) << e.Message().toStdString();
  }
  EXPECT_EQ(Single(*c, QStringLiteral("select 'after'")), QStringLiteral("after"));
  // Nothing runs now: an interrupt is not kept for the next statement.
  c->Interrupt();
  EXPECT_EQ(Single(*c, QStringLiteral("select 'still'")), QStringLiteral("still"));
  // Nor is a cancel the reader asked for and closed on a failure to report later.
  auto cancelled = c->ExecuteQuery(QStringLiteral("select generate_series(1, 2000000000) as n"));
  ASSERT_TRUE(cancelled->Next());
  c->Interrupt();
  cancelled.reset();
  EXPECT_EQ(Single(*c, QStringLiteral("select 'closed'")), QStringLiteral("closed"));

  auto other = Open();
  EXPECT_TRUE(c->Ping());
  other->ExecuteUpdate(QStringLiteral("select pg_terminate_backend($1)"), {c->GetBackendPID()});
  EXPECT_THROW(Single(*c, QStringLiteral("select 1")), EZSQLException);
  EXPECT_FALSE(c->Ping());
}

// A query that waits for a lock before it runs can be cancelled while it waits.
TEST_F(PostgreSQLDriverTest, CancelReachesAQueryWaitingForALock) {
  auto c = Open();
  auto holder = Open();
  const QString t = Table();
  holder->ExecuteImmediate(QStringLiteral("create table %1 (a int)").arg(t));
  holder->StartTransaction();
  holder->ExecuteImmediate(QStringLiteral("lock table %1 in access exclusive mode").arg(t));
  // Should the cancel not reach it, the wait ends by itself.
  c->ExecuteImmediate(QStringLiteral("set lock_timeout = '5s'"));
  std::atomic<bool> done = false;
  std::thread canceller([&] {
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!done) c->Interrupt();
    }
  });
  try {
    c->ExecuteQuery(QStringLiteral("select * from %1").arg(t));
    ADD_FAILURE() << "the query ran";
  } catch (const EZSQLException& e) {
    EXPECT_EQ(e.GetSQLState(), sPgQueryCanceledState) << e.Message().toStdString();
  }
  done = true;
  canceller.join();
  holder->Rollback();
  EXPECT_EQ(Single(*c, QStringLiteral("select count(*) from %1").arg(t)), QStringLiteral("0"));
}

// A commit that keeps the server silent for longer than the stall time-out fails instead of
// holding the caller.
TEST_F(PostgreSQLDriverTest, TheStallTimeOutBoundsACommit) {
  TZConnectionInfo settings = info;
  settings.Properties.SetValue(sStallTimeout, QStringLiteral("1"));
  auto c = Open(settings);
  const QString t = Table();
  const QString slow = t + QStringLiteral("_slow");
  c->ExecuteImmediate(
      QStringLiteral("create table %1 (a int); create function %2() returns trigger language plpgsql as "
                     "$$ begin perform pg_sleep(4); return null; end $$; create constraint trigger %2 after "
                     "insert on %1 deferrable initially deferred for each row execute function %2()")
          .arg(t, slow));
  c->StartTransaction();
  c->ExecuteUpdate(QStringLiteral("insert into %1 values (1)").arg(t));
  const int pid = c->GetBackendPID();
  const auto start = std::chrono::steady_clock::now();
  try {
    c->Commit();
    ADD_FAILURE() << "the commit waited for the server";
  } catch (const EZSQLException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("No data received from the server for 1 seconds")))
        << e.Message().toStdString();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_FALSE(c->Ping());
  // The server's session would sleep on and hold the table.
  auto admin = Open();
  admin->ExecuteUpdate(QStringLiteral("select pg_terminate_backend($1)"), {pid});
  admin->ExecuteImmediate(QStringLiteral("drop function %1 cascade").arg(slow));
}

TEST_F(PostgreSQLDriverTest, NoticesReachTheHandler) {
  auto c = Open();
  QStringList notices;
  c->SetNoticeHandler([&](const QString& text) { notices << text; });
  c->ExecuteImmediate(QStringLiteral("do $$ begin raise notice 'hello %', 42; end $$"));
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].contains(QStringLiteral("hello 42"))) << notices[0].toStdString();
  EXPECT_EQ(c->GetClientEncoding(), QStringLiteral("UTF8"));
  EXPECT_GT(c->GetBackendPID(), 0);
  EXPECT_TRUE(c->Ping());
  EXPECT_FALSE(c->GetServerVersion().isEmpty());
}

}  // namespace

TEST_F(PostgreSQLDriverTest, SessionSettingsArePinnedWhateverTheServerSaysButTheTimeZone) {
  // Settings the server would otherwise start the session with (as a role's or the server's
  // defaults would): German dates, a zone with daylight saving time, short floats. The zone is how
  // the database shows its zoned values, so it stays.
  TZConnectionInfo settings = info;
  settings.Properties.SetValue(QStringLiteral("options"),
                               QStringLiteral("-c DateStyle=German -c TimeZone=Europe/Berlin "
                                              "-c extra_float_digits=-2"));
  auto c = Open(settings);
  EXPECT_EQ(Single(*c, QStringLiteral("show DateStyle")), QStringLiteral("ISO, DMY"));
  EXPECT_EQ(Single(*c, QStringLiteral("show TimeZone")), QStringLiteral("Europe/Berlin"));
  EXPECT_EQ(Single(*c, QStringLiteral("select date '2024-02-29'::text")), QStringLiteral("2024-02-29"));
  EXPECT_EQ(Single(*c, QStringLiteral("select timestamptz '2024-07-01 12:00:00.123456+02'::text")),
            QStringLiteral("2024-07-01 12:00:00.123456+02"));
  EXPECT_EQ(Single(*c, QStringLiteral("select float8 '0.1' + float8 '0.2'")),
            QString::number(0.1 + 0.2, 'g', 17));
  // A statement that changes them back to the session's defaults or to another form is refused,
  // and they are set back.
  for (const char* sql : {"reset all", "set DateStyle = SQL, DMY"}) {
    SCOPED_TRACE(sql);
    ExpectRefused([&] { c->ExecuteImmediate(QLatin1String(sql)); }, "DateStyle");
    EXPECT_EQ(Single(*c, QStringLiteral("select date '2024-02-29'")), QStringLiteral("2024-02-29"));
  }
}

// The "timezone" property names the zone the session shows zoned values in; one the server does
// not know fails the connection with its error.
TEST_F(PostgreSQLDriverTest, TheTimeZonePropertyNamesTheSessionsZone) {
  TZConnectionInfo settings = info;
  settings.Properties.SetValue(QStringLiteral("options"), QStringLiteral("-c TimeZone=Europe/Berlin"));
  settings.Properties.SetValue(QStringLiteral("timezone"), QStringLiteral("Asia/Kolkata"));
  auto c = Open(settings);
  EXPECT_EQ(Single(*c, QStringLiteral("show TimeZone")), QStringLiteral("Asia/Kolkata"));
  EXPECT_EQ(Single(*c, QStringLiteral("select timestamptz '2024-07-01 12:00:00+02'::text")),
            QStringLiteral("2024-07-01 15:30:00+05:30"));
  settings.Properties.SetValue(QStringLiteral("timezone"), QStringLiteral("Nowhere/It's"));
  try {
    auto bad = Open(settings);
    Single(*bad, QStringLiteral("show TimeZone"));
    ADD_FAILURE() << "an unknown zone connected";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Nowhere/It's"))) << e.Message().toStdString();
  }
}

// Every value arrives as the server shows it, and the typed forms keep what a double can hold:
// numbers beyond its range are infinite, never 0, and the decimal text keeps every digit.
TEST_F(PostgreSQLDriverTest, ValuesArriveExactlyInEveryForm) {
  auto c = Open();
  const QString thousandNines(1000, u'9');
  const QString scale300 = QStringLiteral("0.") + QString(299, u'0') + u'1';
  struct Case {
    QString Sql;
    QString Text;
    double Float;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {thousandNines + QStringLiteral("::numeric"), thousandNines, inf},
      {u'-' + thousandNines + QStringLiteral("::numeric"), u'-' + thousandNines, -inf},
      {scale300 + QStringLiteral("::numeric(301,300)"), scale300, 1e-300},
      {QStringLiteral("'Infinity'::numeric"), QStringLiteral("Infinity"), inf},
      {QStringLiteral("'-Infinity'::numeric"), QStringLiteral("-Infinity"), -inf},
      {QStringLiteral("'1.7976931348623157e308'::float8"), QStringLiteral("1.7976931348623157e+308"),
       1.7976931348623157e308},
      {QStringLiteral("'5e-324'::float8"), QStringLiteral("5e-324"), 5e-324},
      {QStringLiteral("'-0'::float8"), QStringLiteral("-0"), -0.0},
      {QStringLiteral("0.1::float8 + 0.2::float8"), QStringLiteral("0.30000000000000004"), 0.1 + 0.2},
      {QStringLiteral("'-Infinity'::float8"), QStringLiteral("-Infinity"), -inf},
      // A float4 reads as the double of its shortest text.
      {QStringLiteral("'3.4028235e38'::float4"), QStringLiteral("3.4028235e+38"), 3.4028235e38},
      {QStringLiteral("'-9223372036854775808'::int8"), QStringLiteral("-9223372036854775808"),
       -9223372036854775808.0},
      {QStringLiteral("4294967295::oid"), QStringLiteral("4294967295"), 4294967295.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Sql.left(60).toStdString());
    auto rs = c->ExecuteQuery(QStringLiteral("select ") + k.Sql);
    ASSERT_TRUE(rs->Next());
    EXPECT_EQ(rs->GetString(0), k.Text);
    const double value = rs->GetDouble(0);
    EXPECT_EQ(value, k.Float);
    EXPECT_EQ(std::signbit(value), std::signbit(k.Float));
    QVariant slot;
    rs->ReadValue(0, TZValueForm::vfFloat, slot);
    EXPECT_EQ(slot.toDouble(), k.Float);
    rs->ReadValue(0, TZValueForm::vfDecimal, slot);
    EXPECT_EQ(slot.toString(), k.Text);
    rs->ReadValue(0, TZValueForm::vfBoolean, slot);
    EXPECT_EQ(slot.toBool(), k.Float != 0);
  }
  // A numeric NaN is no number; the decimal text says so.
  auto nan = c->ExecuteQuery(QStringLiteral("select 'NaN'::numeric"));
  ASSERT_TRUE(nan->Next());
  EXPECT_TRUE(std::isnan(nan->GetDouble(0)));
  QVariant slot;
  nan->ReadValue(0, TZValueForm::vfDecimal, slot);
  EXPECT_EQ(slot.toString(), QStringLiteral("NaN"));

  // Integers: the extremes exactly; a number no 64-bit integer holds is an error, never a guess.
  auto ints = c->ExecuteQuery(QStringLiteral(
      "select 9223372036854775807::int8, (-9223372036854775808)::int8, 4294967295::oid, "
      "9223372036854775808::numeric, 'NaN'::numeric, 12.7::numeric, 9007199254740993.5::numeric, "
      "-9223372036854775808.9::numeric, 9223372036854775807.99::numeric, "
      "9223372036854775808.0::numeric, -0.5::numeric"));
  ASSERT_TRUE(ints->Next());
  EXPECT_EQ(ints->GetValue(0), QVariant(std::numeric_limits<qint64>::max()));
  EXPECT_EQ(ints->GetLong(1), std::numeric_limits<qint64>::min());
  EXPECT_EQ(ints->GetValue(2), QVariant(qint64(4294967295)));
  EXPECT_THROW(ints->GetLong(3), EZSQLException);
  EXPECT_THROW(ints->GetLong(4), EZSQLException);
  EXPECT_EQ(ints->GetLong(5), 12);
  // A decimal's whole part arrives with every digit, also beyond a double's 53 bits.
  EXPECT_EQ(ints->GetLong(6), 9007199254740993);
  EXPECT_EQ(ints->GetLong(7), std::numeric_limits<qint64>::min());
  EXPECT_EQ(ints->GetLong(8), std::numeric_limits<qint64>::max());
  EXPECT_THROW(ints->GetLong(9), EZSQLException);
  EXPECT_EQ(ints->GetLong(10), 0);

  // Texts keep their form: the server's own text of each is what arrives.
  const QStringList texts = {
      QStringLiteral("'0044-03-15 12:00:00.123456 BC'::timestamp"),
      QStringLiteral("'12345-06-07 08:09:10.000001'::timestamp"),
      QStringLiteral("'infinity'::timestamptz"),
      QStringLiteral("'-infinity'::date"),
      QStringLiteral("'0001-01-01 BC'::date"),
      QStringLiteral("'23:59:59.999999-14:59'::timetz"),
      QStringLiteral("'-1 year -2 mons +3 days -04:05:06.789012'::interval"),
      QStringLiteral("'x😀y'::text"),
      QStringLiteral("B'1010'::bit(4)"),
      QStringLiteral("B'101'::varbit"),
      QStringLiteral("'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'::uuid"),
      QStringLiteral("'{\"a\": [1, 2.50, null], \"b\": \"\\u00e9\"}'::jsonb"),
      QStringLiteral("'{\"a\":  1}'::json"),
      QStringLiteral("array[['a\"b', null], ['c,d', 'NULL']]"),
      QStringLiteral("12.34::money"),
      QStringLiteral("'18446744073709551615'::xid8"),
  };
  for (const QString& expression : texts) {
    auto rs = c->ExecuteQuery(QStringLiteral("select %1, (%1)::text").arg(expression));
    ASSERT_TRUE(rs->Next());
    EXPECT_EQ(rs->GetString(0), rs->GetString(1)) << expression.toStdString();
    QVariant text;
    rs->ReadValue(0, TZValueForm::vfText, text);
    EXPECT_EQ(text.toString(), rs->GetString(1)) << expression.toStdString();
  }
  EXPECT_EQ(Single(*c, QStringLiteral("select 'ab'::char(5)")), QStringLiteral("ab   "));

  // A domain's values read as its base type's.
  c->ExecuteImmediate(
      QStringLiteral("create domain pg_temp.blob as bytea; create domain pg_temp.amount as "
                     "numeric(30,10) check (value > 0)"));
  auto domains = c->ExecuteQuery(
      QStringLiteral("select '\\x00ff'::pg_temp.blob, 12345678901234567890.0123456789::pg_temp.amount"));
  ASSERT_TRUE(domains->Next());
  EXPECT_EQ(domains->GetBytes(0), QByteArray("\x00\xff", 2));
  EXPECT_EQ(domains->GetColumnType(1), TZSQLType::stBigDecimal);
  QVariant amount;
  domains->ReadValue(1, TZValueForm::vfDecimal, amount);
  EXPECT_EQ(amount.toString(), QStringLiteral("12345678901234567890.0123456789"));
}

// Bytes arrive whole in either output form of the server; an empty value is no NULL.
TEST_F(PostgreSQLDriverTest, BytesArriveWholeInHexAndEscapeForm) {
  auto c = Open();
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(char(i));
  for (const char* form : {"hex", "escape"}) {
    SCOPED_TRACE(form);
    c->ExecuteImmediate(QStringLiteral("set bytea_output = %1").arg(QLatin1String(form)));
    auto rs = c->ExecuteQuery(QStringLiteral("select $1::bytea, ''::bytea, null::bytea"), {all});
    ASSERT_TRUE(rs->Next());
    EXPECT_EQ(rs->GetBytes(0), all);
    QVariant slot;
    rs->ReadValue(0, TZValueForm::vfBytes, slot);
    EXPECT_EQ(slot.toByteArray(), all);
    rs->ReadValue(1, TZValueForm::vfBytes, slot);
    EXPECT_FALSE(slot.isNull());
    EXPECT_TRUE(slot.toByteArray().isEmpty());
    rs->ReadValue(2, TZValueForm::vfBytes, slot);
    EXPECT_TRUE(slot.isNull());
  }
}

// Values travel apart from the text and arrive as they were; one the protocol cannot carry (a
// text with a NUL character) is refused, never cut short.
TEST_F(PostgreSQLDriverTest, BoundValuesArriveExactly) {
  auto c = Open();
  const QString t = Table();
  c->ExecuteImmediate(QStringLiteral("create table %1 (id int, s text, n numeric, f float8, d date, "
                                     "ts timestamp, b bytea)")
                          .arg(t));
  c->ExecuteImmediate(QStringLiteral("set standard_conforming_strings = off"));
  const QString tricky = QStringLiteral("it's \\' a \\\\ back'slash''; --😀");
  const QString digits = QStringLiteral("12345678901234567890.000000000000000000001");
  c->ExecuteUpdate(QStringLiteral("insert into %1 values (1, $1, $2, $3, $4, $5, $6)").arg(t),
                   {tricky, digits, -0.0, QDate(-44, 3, 15),
                    QDateTime(QDate(12345, 6, 7), QTime(8, 9, 10, 11)), QByteArray("\0\\'x", 4)});
  auto rs = c->ExecuteQuery(
      QStringLiteral("select s, n::text, f::text, d::text, ts::text, b from %1 where id = 1").arg(t));
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetString(0), tricky);
  EXPECT_EQ(rs->GetString(1), digits);
  EXPECT_EQ(rs->GetString(2), QStringLiteral("-0"));
  EXPECT_EQ(rs->GetString(3), QStringLiteral("0044-03-15 BC"));
  EXPECT_EQ(rs->GetString(4), QStringLiteral("12345-06-07 08:09:10.011"));
  EXPECT_EQ(rs->GetBytes(5), QByteArray("\0\\'x", 4));
  rs.reset();
  // Named parameters are found where the server reads them: with backslashes escaping in texts,
  // 'it\'s :id' is one text and no parameter.
  TParams named;
  named.CreateParam(QStringLiteral("id"), ptInput)->SetValue(1);
  qint64 count = 0;
  auto found = c->Execute(
      QStringLiteral("select :id, 'it\\'s :id', ':id' || s from %1 where id = :id").arg(t), &named, count);
  ASSERT_TRUE(found->Next());
  EXPECT_EQ(found->GetString(0), QStringLiteral("1"));
  EXPECT_EQ(found->GetString(1), QStringLiteral("it's :id"));
  EXPECT_EQ(found->GetString(2), QStringLiteral(":id") + tricky);
  found.reset();

  TParams params;
  params.CreateParam(QStringLiteral("s"), ptInput)
      ->SetValue(QStringLiteral("before") + QChar(0) + QStringLiteral("after"));
  qint64 rows = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      if (attempt == 0)
        c->ExecuteUpdate(QStringLiteral("insert into %1 (id, s) values (2, $1)").arg(t),
                         {QStringLiteral("before") + QChar(0) + QStringLiteral("after")});
      else
        c->Execute(QStringLiteral("insert into %1 (id, s) values (2, :s)").arg(t), &params, rows);
      ADD_FAILURE() << "a text with a NUL character was sent";
    } catch (const EZSQLException& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("NUL"))) << e.Message().toStdString();
    }
  }
  EXPECT_EQ(Single(*c, QStringLiteral("select count(*) from %1 where id = 2").arg(t)), QStringLiteral("0"));
  // Nor does a statement run cut short at a NUL character in its text, whichever way it is run.
  const QString cut =
      QStringLiteral("delete from %1 where id = 1").arg(t) + QChar(0) + QStringLiteral(" and false");
  EXPECT_THROW(c->ExecuteImmediate(cut), EZSQLException);
  EXPECT_THROW(c->ExecuteUpdate(cut), EZSQLException);
  EXPECT_THROW(c->Execute(cut, nullptr, rows), EZSQLException);
  EXPECT_THROW(c->ExecuteQuery(cut + QStringLiteral(" returning id")), EZSQLException);
  EXPECT_EQ(Single(*c, QStringLiteral("select count(*) from %1 where id = 1").arg(t)), QStringLiteral("1"));
}

// The driver reads and sends texts as UTF-8: a session told to use another encoding is refused and
// set back, so no text is read or written in the wrong one.
TEST_F(PostgreSQLDriverTest, AnotherClientEncodingIsRefusedAndSetBack) {
  auto c = Open();
  try {
    c->ExecuteImmediate(QStringLiteral("set client_encoding = 'LATIN1'"));
    ADD_FAILURE() << "the session now reads LATIN1";
  } catch (const EZSQLException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("LATIN1"))) << e.Message().toStdString();
  }
  EXPECT_EQ(c->GetClientEncoding(), QStringLiteral("UTF8"));
  EXPECT_EQ(Single(*c, QStringLiteral("select U&'\\00E9\\+01F600'")), QStringLiteral("é😀"));
  qint64 rows = 0;
  EXPECT_THROW(c->Execute(QStringLiteral("set client_encoding to 'WIN1252'"), nullptr, rows), EZSQLException);
  EXPECT_EQ(c->GetClientEncoding(), QStringLiteral("UTF8"));
  // A statement that returns rows sets it too: the next statement finds it.
  auto rs = c->ExecuteQuery(QStringLiteral("select set_config('client_encoding', 'LATIN1', false)"));
  ASSERT_TRUE(rs->Next());
  rs.reset();
  EXPECT_THROW(Single(*c, QStringLiteral("select 1")), EZSQLException);
  EXPECT_EQ(Single(*c, QStringLiteral("select U&'\\00E9'")), QStringLiteral("é"));
  // A failed transaction keeps it until its end, which takes it back.
  c->ExecuteImmediate(QStringLiteral("begin"));
  EXPECT_THROW(c->ExecuteImmediate(QStringLiteral("set client_encoding = 'LATIN1'; select 1 / 0")),
               EZSQLException);
  c->Rollback();
  EXPECT_EQ(Single(*c, QStringLiteral("select U&'\\00E9'")), QStringLiteral("é"));
  // Nor can the connection's options start the session in another.
  TZConnectionInfo settings = info;
  settings.Properties.SetValue(QStringLiteral("options"), QStringLiteral("-c client_encoding=LATIN1"));
  auto other = Open(settings);
  EXPECT_EQ(other->GetClientEncoding(), QStringLiteral("UTF8"));
  EXPECT_EQ(Single(*other, QStringLiteral("select U&'\\00E9'")), QStringLiteral("é"));
}

// A read that ends in an error raises it, wherever the error comes from; COPY TO STDOUT is
// refused instead of running with its rows thrown away.
TEST_F(PostgreSQLDriverTest, AReadCutShortRaises) {
  auto c = Open();
  auto rs = c->ExecuteQuery(QStringLiteral("select 1 / (5000 - n) from generate_series(1, 10000) n"));
  qint64 rows = 0;
  try {
    while (rs->Next()) ++rows;
    ADD_FAILURE() << "the read ended as if complete";
  } catch (const EZSQLException& e) {
    EXPECT_EQ(e.GetSQLState(), QStringLiteral("22012"));
  }
  EXPECT_EQ(rows, 4999);

  auto other = Open();
  // The server sends rows in pieces of some kilobytes: the first ones arrive while it still works.
  auto lost = c->ExecuteQuery(
      QStringLiteral("select n, repeat('x', 1000), pg_sleep(case when n = 100 then 2 else 0 end) "
                     "from generate_series(1, 1000) n"));
  ASSERT_TRUE(lost->Next());
  other->ExecuteUpdate(QStringLiteral("select pg_terminate_backend($1)"), {c->GetBackendPID()});
  rows = 1;
  try {
    while (lost->Next()) ++rows;
    ADD_FAILURE() << "the read ended as if complete after " << rows << " rows";
  } catch (const EZSQLException&) {
  }
  EXPECT_LT(rows, 1000);

  auto d = Open();
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    const QString sql = QStringLiteral("copy (select n from generate_series(1, 3) n) to stdout");
    try {
      if (way == 0) d->ExecuteImmediate(sql);
      if (way == 1) d->ExecuteUpdate(sql);
      if (way == 2) d->Execute(sql, nullptr, rows);
      ADD_FAILURE() << "the copied rows were thrown away";
    } catch (const EZSQLException& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("STDOUT"))) << e.Message().toStdString();
    }
    EXPECT_EQ(Single(*d, QStringLiteral("select 'after'")), QStringLiteral("after"));
  }
}

// A data change that returns rows still answers the rows it changed; a query changes none.
TEST_F(PostgreSQLDriverTest, AChangeWithReturningCountsItsRows) {
  auto c = Open();
  const QString t = Table();
  c->ExecuteImmediate(QStringLiteral("create table %1 (id int)").arg(t));
  EXPECT_EQ(
      c->ExecuteUpdate(QStringLiteral("insert into %1 select generate_series(1, 3) returning id").arg(t)), 3);
  EXPECT_EQ(c->ExecuteUpdate(QStringLiteral("update %1 set id = id + 1 where id > 1 returning *").arg(t)), 2);
  EXPECT_EQ(c->ExecuteUpdate(QStringLiteral("delete from %1 returning id").arg(t)), 3);
  EXPECT_EQ(c->ExecuteUpdate(QStringLiteral("select generate_series(1, 4)")), 0);
}

// A statement whose reader closes its result set before the last row still runs to its end on
// the server; when it fails there (a deferred check at its commit, a row that fails after the
// first ones were sent), the server undoes it, and the caller hears of it at the connection's next
// statement or commit, never a success.
TEST_F(PostgreSQLDriverTest, AStatementClosedBeforeItsLastRowStillReportsItsFailure) {
  auto c = Open();
  const QString t = Table();
  c->ExecuteImmediate(
      QStringLiteral("create table %1 (id int primary key, v int unique deferrable initially deferred); "
                     "insert into %1 select n, n from generate_series(1, 5000) n; "
                     "create function pg_temp.bump(n int) returns int language sql as "
                     "'update %1 set v = v + 5000 where id = n returning 10 / (4000 - n)'")
          .arg(t));
  const QString sum = QStringLiteral("select sum(v) from %1").arg(t);
  const QString unchanged = Single(*c, sum);
  struct Failing {
    QString Sql;
    const char* State;
  };
  const Failing failing[] = {
      // The rows all go out; the implicit commit's deferred check fails after them.
      {QStringLiteral("update %1 set v = 7 returning id").arg(t), "23505"},
      // Rows go out while the later ones still change data, until one fails.
      {QStringLiteral("select pg_temp.bump(n) from generate_series(1, 5000) n"), "22012"},
  };
  for (const Failing& f : failing) {
    for (int way = 0; way < 4; ++way) {
      SCOPED_TRACE(f.Sql.toStdString() + " way " + std::to_string(way));
      // In a transaction the commit is where it shows.
      if (way == 3) c->StartTransaction();
      qint64 rows = 0;
      std::unique_ptr<IZResultSet> rs = way == 0 ? c->ExecuteQuery(f.Sql) : c->Execute(f.Sql, nullptr, rows);
      ASSERT_TRUE(rs->Next());
      // Another statement first takes the rest of the rows, the error with them, into the result set.
      if (way == 2) {
        EXPECT_EQ(Single(*c, QStringLiteral("select 'between'")), QStringLiteral("between"));
      }
      if (way == 1) {
        rs->Close();
      } else {
        rs.reset();
      }
      try {
        if (way == 3)
          c->Commit();
        else
          Single(*c, QStringLiteral("select 1"));
        ADD_FAILURE() << "the failure went unreported";
      } catch (const EZSQLException& e) {
        EXPECT_EQ(e.GetSQLState(), QLatin1String(f.State)) << e.Message().toStdString();
      }
      EXPECT_FALSE(c->InTransaction());
      // Reported once: the connection goes on, and nothing of the change stands.
      EXPECT_EQ(Single(*c, sum), unchanged);
    }
  }
  // A rollback asks for nothing to stand, which is what happened.
  c->StartTransaction();
  auto rs = c->ExecuteQuery(failing[1].Sql);
  ASSERT_TRUE(rs->Next());
  rs.reset();
  c->Rollback();
  EXPECT_EQ(Single(*c, sum), unchanged);
  // A change that succeeds reports nothing when closed early, and stands.
  rs = c->ExecuteQuery(QStringLiteral("update %1 set v = v + 1 returning id").arg(t));
  ASSERT_TRUE(rs->Next());
  rs.reset();
  EXPECT_EQ(Single(*c, sum), QString::number(unchanged.toLongLong() + 5000));
}

// Floats arrive with every digit: a statement that makes the server round them (fewer float
// digits, or a reset to a role's default that does) is refused and the setting put back.
TEST_F(PostgreSQLDriverTest, FewerFloatDigitsAreRefusedAndSetBack) {
  TZConnectionInfo settings = info;
  // The default a reset goes back to, as a role's default would be.
  settings.Properties.SetValue(QStringLiteral("options"), QStringLiteral("-c extra_float_digits=0"));
  auto c = Open(settings);
  const QString sum = QStringLiteral("select float8 '0.1' + float8 '0.2', float4 '0.1'");
  const auto expectExact = [&] {
    auto rs = c->ExecuteQuery(sum);
    ASSERT_TRUE(rs->Next());
    EXPECT_EQ(rs->GetString(0), QStringLiteral("0.30000000000000004"));
    EXPECT_EQ(rs->GetString(1), QStringLiteral("0.1"));
  };
  expectExact();
  qint64 rows = 0;
  const std::function<void(const QString&)> ways[] = {
      [&](const QString& sql) { c->ExecuteImmediate(sql); },
      [&](const QString& sql) { c->ExecuteUpdate(sql); },
      [&](const QString& sql) { c->Execute(sql, nullptr, rows); },
  };
  const QString statements[] = {QStringLiteral("set extra_float_digits = 0"),
                                QStringLiteral("SET Extra_Float_Digits TO -15"), QStringLiteral("reset all"),
                                QStringLiteral("begin; set local extra_float_digits = -3")};
  for (const QString& sql : statements) {
    for (const auto& run : ways) {
      SCOPED_TRACE(sql.toStdString());
      if (sql.startsWith(u"begin") && &run != &ways[0]) continue;
      ExpectRefused([&] { run(sql); }, "extra_float_digits");
      expectExact();
      if (c->InTransaction()) c->Rollback();
    }
  }
  // A query that sets it: the next statement finds it.
  auto rs = c->ExecuteQuery(QStringLiteral("select set_config('extra_float_digits', '-1', false)"));
  ASSERT_TRUE(rs->Next());
  rs.reset();
  EXPECT_THROW(Single(*c, QStringLiteral("select 1")), EZSQLException);
  expectExact();
  // More digits than the session's are no loss.
  c->ExecuteImmediate(QStringLiteral("set extra_float_digits = 2"));
  expectExact();
}

// Intervals arrive in one form whatever the session, the role or the database says.
TEST_F(PostgreSQLDriverTest, TheIntervalStyleIsPinned) {
  const QString interval = QStringLiteral("select '-1 year -2 mons +3 days -04:05:06.789012'::interval");
  const QString expected = QStringLiteral("-1 years -2 mons +3 days -04:05:06.789012");
  auto admin = Open();
  // The role's and the database's defaults, taken back whatever happens.
  struct Restore {
    TZPostgreSQLConnection* Admin;
    ~Restore() {
      Admin->ExecuteImmediate(
          QStringLiteral("alter role current_user reset IntervalStyle; alter database %1 reset IntervalStyle")
              .arg(Admin->GetInfo().Database));
    }
  } restore{admin.get()};
  EXPECT_EQ(Single(*admin, interval), expected);
  admin->ExecuteImmediate(QStringLiteral("alter role current_user set IntervalStyle = 'sql_standard'"));
  EXPECT_EQ(Single(*Open(), interval), expected);
  admin->ExecuteImmediate(QStringLiteral("alter role current_user reset IntervalStyle; alter database %1 set "
                                         "IntervalStyle = 'postgres_verbose'")
                              .arg(info.Database));
  auto c = Open();
  EXPECT_EQ(Single(*c, interval), expected);
  // A statement that changes it is refused, and it is set back.
  for (const char* sql : {"set IntervalStyle = iso_8601", "reset all"}) {
    SCOPED_TRACE(sql);
    ExpectRefused([&] { c->ExecuteImmediate(QLatin1String(sql)); }, "IntervalStyle");
    EXPECT_EQ(Single(*c, interval), expected);
  }
}
