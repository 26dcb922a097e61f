// The MySQL connection against the loopback MariaDB test server: stored options and utf8mb4, the
// version and session facts, cancelling, server warnings, literals in both escape modes, dropping
// a database, result-column origins and catalog Booleans.

#include <gtest/gtest.h>

#include "RealConnections.h"
#include "ZDbcIntfs.h"
#include "uDataFields.h"
#include "uMySQLConnection.h"
#include "uStorer.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// These tests check the MySQL connection class against a live MariaDB server, so the expected
// values are the server's own answers. The fixture holds one set of options and one open
// connection made from them, and tests that need a second session open another connection. Most
// tests run a statement through the connection, then compare what its accessors report with what
// the server returns. The cancelling test also needs a second thread, because the thread that runs
// the statement is blocked until it ends. Tables and databases that outlive a session are dropped
// before they are created, so a broken run does not spoil the next one.
class MyConnectionTest : public ::testing::Test {
 protected:
  // A skip here also keeps the test body from running, so tests may use Connection without a null
  // check. Options must be filled before NewConnection, which reads them.
  void SetUp() override {
    if (!HasMySQLTestServer()) GTEST_SKIP() << "no MariaDB test server";
    Options = std::make_unique<TMyConnectionOptions>();
    SetMySQLTestOptions(Options.get());
    Connection = NewConnection();
  }

  // Every call opens a separate server session from the shared Options. Session state such as
  // sql_mode or a temporary table is therefore not shared between the results.
  TOwned<TMyConnection> NewConnection() {
    auto c = MakeOwned<TMyConnection>();
    c->ApplyOptions(Options.get());
    c->Connect();
    return c;
  }

  // Waits until the connection's session runs a SLEEP, then cancels the statement object; answers
  // the milliseconds of the clock when it cancelled.
  qint64 CancelWhenSleeping(TEngQueryObject* object, const QElapsedTimer& clock) {
    // The fixture's own session is busy with the sleep, so the process list has to be read through
    // another one.
    TOwned<TMyConnection> watcher = NewConnection();
    const QString running =
        QStringLiteral(
            "SELECT count(*) FROM information_schema.processlist WHERE id = %1 AND info LIKE "
            "'SELECT SLEEP%'")
            .arg(Connection->GetSessionIDCached());
    // The wait is bounded: 200 rounds of 25 ms make about 5 seconds plus query time. After that
    // the cancel goes out even if no sleep was seen, so the caller is not left waiting for this
    // loop.
    for (int i = 0; i < 200 && watcher->GetSingleInt64(running) == 0; ++i) QThread::msleep(25);
    // Read before the cancel, so the time Cancel itself takes counts towards the delay the test
    // measures.
    const qint64 at = clock.elapsed();
    object->Cancel();
    return at;
  }

  // Declared before Connection and so destroyed after it.
  std::unique_ptr<TMyConnectionOptions> Options;
  TOwned<TMyConnection> Connection;
};

TEST_F(MyConnectionTest, StoredOptionsConnectInUtf8mb4) {
  Options->SetClientEncoding(QStringLiteral("latin1"));
  TStorageItem item(QStringLiteral("options"));
  Options->SaveToStorage(&item);
  TMyConnectionOptions loaded;
  loaded.LoadFromStorage(&item);
  // The latin1 set above does not come back from storage: the loaded options say utf8, and the
  // session opened from them below must report utf8mb4.
  ASSERT_EQ(loaded.GetClientEncoding(), QStringLiteral("utf8"));
  auto c = MakeOwned<TMyConnection>();
  c->ApplyOptions(&loaded);
  c->Connect();
  QString charset;
  c->GetClientCharset(charset);
  EXPECT_EQ(charset, QStringLiteral("utf8mb4"));

  // Four-byte characters survive the way in and out.
  const QString text = QStringLiteral("Grüße 😀 𝄞");
  // A temporary table is visible only to the session that made it, so every statement on it goes
  // through c. The column names its character set so the database default cannot affect the
  // result.
  c->ExecSQL(QStringLiteral("CREATE TEMPORARY TABLE my1_text (t VARCHAR(20) CHARACTER SET utf8mb4)"));
  c->ExecSQL(QStringLiteral("INSERT INTO my1_text VALUES (%1)").arg(c->QuoteString(text)));
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("SELECT t FROM my1_text")), text);

  c->SetClientCharset(QStringLiteral("UTF8"));
  // The refused call must also leave the session's character set as it was, which the next check
  // reads back.
  EXPECT_THROW(c->SetClientCharset(QStringLiteral("latin1")), EDatabaseError);
  c->GetClientCharset(charset);
  EXPECT_EQ(charset, QStringLiteral("utf8mb4"));
  c->GetDatabaseCharset(charset);
  EXPECT_EQ(charset, QStringLiteral("utf8mb4"));
}

TEST_F(MyConnectionTest, ReadsVersionSessionAndVariables) {
  ASSERT_TRUE(Connection->IsMariaDB());
  TVGVersion* version = Connection->GetVersion();
  TVGVersion* mariaDB = Connection->GetMariaDBVersion();
  EXPECT_TRUE(version->GetText().contains(QStringLiteral("MariaDB")));
  // The test server is MariaDB 10.2 or later, which every rule of the module reads as MySQL 5.7.
  ASSERT_EQ(mariaDB->GetMajor(), 10);
  EXPECT_GE(mariaDB->GetMinor(), 2);
  EXPECT_EQ(version->GetMajor(), 5);
  EXPECT_EQ(version->GetMinor(), 7);
  // Only the release number is carried over: a server 10.6.12 is expected to read as 5.7.12.
  EXPECT_EQ(version->GetRelease(), mariaDB->GetRelease());
  EXPECT_TRUE(Connection->IsUTF8());
  EXPECT_TRUE(Connection->SupportsCharsets());
  EXPECT_TRUE(Connection->CanCancelQueries());

  EXPECT_EQ(Connection->GetSessionIDCached(),
            Connection->GetSingleInt64(QStringLiteral("SELECT connection_id()")));
  EXPECT_EQ(Connection->GetVariable(QStringLiteral("version")), version->GetText());
  EXPECT_EQ(Connection->GetVariable(QStringLiteral("character_set_client")), QStringLiteral("utf8mb4"));
  // An unknown variable gives an empty string and no exception. Qt compares null and empty strings
  // as equal, so this does not tell the two apart.
  EXPECT_EQ(Connection->GetVariable(QStringLiteral("no_such_variable")), QString());
  // A pattern that matches several variables is no single answer.
  EXPECT_THROW(Connection->GetVariable(QStringLiteral("character_set_%")), EDatabaseError);
  EXPECT_THROW(Connection->GetVariable(QStringLiteral("x' OR '1")), EDatabaseError);

  // The value is passed as SQL text, so the caller quotes strings itself. The name may carry a
  // scope prefix.
  Connection->SetVariable(QStringLiteral("@@session.sql_mode"),
                          Connection->QuoteString(QStringLiteral("ANSI_QUOTES")));
  EXPECT_EQ(Connection->GetVariable(QStringLiteral("sql_mode")), QStringLiteral("ANSI_QUOTES"));
  // An empty value changes nothing, so the mode set above must still be there.
  Connection->SetVariable(QStringLiteral("sql_mode"), QString());
  EXPECT_EQ(Connection->GetVariable(QStringLiteral("sql_mode")), QStringLiteral("ANSI_QUOTES"));
  EXPECT_THROW(Connection->SetVariable(QStringLiteral("a = 1; DROP TABLE x; SET b"), QStringLiteral("1")),
               EDatabaseError);

  EXPECT_TRUE(Connection->Ping());
  Connection->StartTransaction();
  EXPECT_TRUE(Connection->InTransaction());
  Connection->Rollback();
  EXPECT_FALSE(Connection->InTransaction());
}

TEST_F(MyConnectionTest, LiteralsReadBackInBothEscapeModes) {
  // The text ends in a backslash on purpose. With backslash escapes on, it must be doubled or it
  // would swallow the closing quote; with them off, doubling it would read back as two.
  const QString value = QStringLiteral("it's a \\ back\\'slash \"q\" \\");
  for (const char* mode : {"", "NO_BACKSLASH_ESCAPES"}) {
    // The mode is changed by plain SQL and not through SetVariable, and GetEscapeMode must still
    // match it. The literal is built after the change, since its form depends on the mode.
    Connection->ExecSQL(QStringLiteral("SET SESSION sql_mode = '%1'").arg(QLatin1String(mode)));
    EXPECT_EQ(Connection->GetEscapeMode(),
              *mode ? TMySQLEscapeMode::NoBackslash : TMySQLEscapeMode::Backslash);
    EXPECT_EQ(Connection->GetSingleValue(QStringLiteral("SELECT %1").arg(Connection->QuoteString(value))),
              value)
        << mode;
  }
}

TEST_F(MyConnectionTest, TableOptionsOfTheServersCreateText) {
  Connection->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS my1_options"));
  // The comment contains ENGINE=x as a decoy: a plain search for the option name could stop inside
  // the quoted text. The four backslashes in the source are two in the SQL and one in the stored
  // comment.
  Connection->ExecSQL(
      QStringLiteral("CREATE TABLE my1_options (a INT) ENGINE=InnoDB ROW_FORMAT=DYNAMIC COMMENT='it''s "
                     "ENGINE=x, a \\\\ b'"));
  QStringList values;
  std::vector<bool> nulls;
  ASSERT_EQ(Connection->GetFirstRowValues(QStringLiteral("SHOW CREATE TABLE my1_options"), values, nulls), 1);
  // The second column holds the CREATE text; the first is the table name.
  const QString create = values.value(1);
  EXPECT_EQ(ExtractTableOption(create, QStringLiteral("ENGINE")), QStringLiteral("InnoDB"));
  // The option name is matched without regard to case.
  EXPECT_EQ(ExtractTableOption(create, QStringLiteral("row_format")), QStringLiteral("DYNAMIC"));
  // The value comes back as written in the CREATE text, with its quotes and doubled characters,
  // not decoded.
  EXPECT_EQ(ExtractTableOption(create, QStringLiteral("COMMENT")),
            QStringLiteral("'it''s ENGINE=x, a \\\\ b'"))
      << create.toStdString();
  Connection->ExecSQL(QStringLiteral("DROP TABLE my1_options"));
}

TEST_F(MyConnectionTest, SleepCancelledFromAnotherThreadRaisesCancelSoon) {
  ASSERT_TRUE(Connection->CanCancelQueries());
  TOwned<TEngQuery> query = Connection->CreateQuery();
  query->SetSQL(QStringLiteral("SELECT SLEEP(30)"));
  std::atomic<qint64> cancelledAt{0};
  QElapsedTimer clock;
  clock.start();
  // Open below blocks this thread, so the cancel has to come from another. The thread must be
  // started first.
  std::thread canceller([&] { cancelledAt = CancelWhenSleeping(query.get(), clock); });
  try {
    query->Open();
    ADD_FAILURE() << "the statement was not cancelled";
  } catch (const EQueryCancel& e) {
    EXPECT_EQ(e.Message(), sQueryExecutionCanceled);
  }
  // Taken before the join, so waiting for the other thread does not count. The join must still
  // precede reading cancelledAt, which that thread writes. A limit of 2000 ms is far below the 30
  // seconds of an undisturbed sleep.
  const qint64 raisedAt = clock.elapsed();
  canceller.join();
  EXPECT_LT(raisedAt - cancelledAt, 2000);

  // The same through a dataset, which keeps the error.
  TOwned<TEngDataset> dataset = Connection->CreateDataset();
  dataset->SetSQL(QStringLiteral("SELECT SLEEP(30)"));
  std::thread second([&] { cancelledAt = CancelWhenSleeping(dataset.get(), clock); });
  // Open returns normally here instead of throwing, so the outcome has to be read from the
  // dataset. The clock runs on from the first part, and cancelledAt is overwritten by the second
  // thread.
  dataset->Open();
  const qint64 keptAt = clock.elapsed();
  second.join();
  // The dataset keeps the error, which says what happened.
  EXPECT_EQ(dataset->GetLastErrorMessage(), sQueryExecutionCanceled);
  EXPECT_LT(keptAt - cancelledAt, 2000);

  // The class alone does not decide, as the missing-table error shows, and a plain Exception that
  // merely contains the word "interrupted" does not count either.
  EXPECT_TRUE(Connection->IsQueryCancelError(
      EZSQLException(QStringLiteral("SQL Error: Query execution was interrupted"))));
  EXPECT_FALSE(
      Connection->IsQueryCancelError(EZSQLException(QStringLiteral("SQL Error: Table 'x' doesn't exist"))));
  EXPECT_FALSE(Connection->IsQueryCancelError(Exception(QStringLiteral("interrupted elsewhere"))));
  // The session goes on.
  EXPECT_EQ(Connection->GetSingleInt64(QStringLiteral("SELECT 1")), 1);
}

TEST_F(MyConnectionTest, WarningsReachServerOutputWhileEnabled) {
  IServerOutput* output = dynamic_cast<IServerOutput*>(Connection.get());
  ASSERT_NE(output, nullptr);
  QString name;
  output->GetOutputName(name);
  EXPECT_EQ(name, QStringLiteral("Warning"));
  Connection->ExecSQL(QStringLiteral("SELECT 1/0"));
  // While output is disabled, HasLines already reports the warning but GetLines hands nothing
  // over. Enabling it afterwards makes the same warning readable without running the statement
  // again.
  EXPECT_TRUE(output->HasLines());
  QStringList lines;
  output->GetLines(lines);
  EXPECT_TRUE(lines.isEmpty());
  output->SetEnabled(true);
  output->GetLines(lines);
  EXPECT_EQ(lines, QStringList({QStringLiteral("Division by 0")}));

  // A statement without a table keeps the server's old messages: they are not its warnings.
  Connection->ExecSQL(QStringLiteral("SELECT 1"));
  EXPECT_FALSE(output->HasLines());
  lines.clear();
  output->GetLines(lines);
  EXPECT_TRUE(lines.isEmpty());
}

TEST_F(MyConnectionTest, DropDatabaseRestoresNameAndQuotesIt) {
  const QString name = QStringLiteral("my1 `scratch`");
  const QString quoted = QuoteMySQLIdentifier(name);
  // Each inner backtick is doubled, so the name's last one and the closing quote make three in a
  // row.
  EXPECT_EQ(quoted, QStringLiteral("`my1 ``scratch```"));
  Connection->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted));
  Connection->ExecSQL(QStringLiteral("CREATE DATABASE %1").arg(quoted));

  auto c = MakeOwned<TMyConnection>();
  c->ApplyOptions(Options.get());
  // The plain name goes in here, not the quoted form, so DropDatabase has to do the quoting.
  c->SetDatabase(name);
  c->Connect();
  c->DropDatabase();
  QString current;
  c->GetDatabase(current);
  EXPECT_EQ(current, name);
  EXPECT_FALSE(c->GetConnected());
  // Asked through the fixture's connection, because c is disconnected after the drop.
  EXPECT_EQ(
      Connection->GetSingleInt64(QStringLiteral("SELECT count(*) FROM information_schema.schemata WHERE "
                                                "schema_name = %1")
                                     .arg(Connection->QuoteString(name))),
      0);
  // A database that is gone fails the drop; the name is set back all the same.
  EXPECT_THROW(c->DropDatabase(), Exception);
  c->GetDatabase(current);
  EXPECT_EQ(current, name);
  EXPECT_FALSE(c->GetConnected());
}

TEST_F(MyConnectionTest, ResultColumnOriginsAndCatalogBooleans) {
  Connection->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS my1_origin"));
  Connection->ExecSQL(QStringLiteral("CREATE TABLE my1_origin (a INT, b VARCHAR(5))"));
  TOwned<TEngDataset> ds = Connection->CreateDataset();
  ds->SetSQL(
      QStringLiteral("SELECT o.a AS x, o.a + 1 AS e, d.b FROM my1_origin o, (SELECT b FROM my1_origin) d"));
  ds->Open();
  // A dataset keeps its error instead of throwing it from Open, so a failed SELECT has to be
  // raised here, before the fields are used.
  ds->CheckError();
  TVGFieldInfo origin;
  // For a plain column the origin gives the real names, my1_origin and a, with the alias o kept
  // apart; the result name x is not used.
  ds->GetFieldOriginInfo(ds->GetField(0), origin);
  EXPECT_EQ(origin.TableName, QStringLiteral("my1_origin"));
  EXPECT_EQ(origin.AltTableName, QStringLiteral("o"));
  EXPECT_EQ(origin.ColumnName, QStringLiteral("a"));
  // Cleared so that no names from the first column remain when the second is read.
  origin.Clear();
  ds->GetFieldOriginInfo(ds->GetField(1), origin);
  EXPECT_TRUE(origin.TableName.isEmpty());
  // An expression has no source table, and its column name is the result name e.
  EXPECT_EQ(origin.ColumnName, QStringLiteral("e"));
  ds->Close();
  Connection->ExecSQL(QStringLiteral("DROP TABLE my1_origin"));

  TOwned<TEngQuery> query = Connection->CreateQuery();
  // The values cover text in either case, the empty string and numbers: 'yes' and 1 are true;
  // 'NO', '' and 0 are false.
  query->SetSQL(QStringLiteral("SELECT 'yes' AS y, 'NO' AS n, '' AS e, 1 AS one, 0 AS zero"));
  query->Open();
  EXPECT_TRUE(query->GetBoolean(QStringLiteral("y")));
  EXPECT_FALSE(query->GetBoolean(QStringLiteral("n")));
  EXPECT_FALSE(query->GetBoolean(QStringLiteral("e")));
  EXPECT_TRUE(query->GetBoolean(QStringLiteral("one")));
  EXPECT_FALSE(query->GetBoolean(QStringLiteral("zero")));

  // A statement without rows opened in mode 0 runs as an execution.
  TOwned<TEngDataset> exec = Connection->CreateDataset();
  exec->SetSQL(QStringLiteral("DO 1"));
  exec->Execute(emOpenOrExecute);
  exec->CheckError();
  EXPECT_TRUE(exec->IsNoResultSetError(EZSQLException(sCanNotOpenResultSet)));
  // One added character is enough to make it a different error, so containing the message is not
  // sufficient.
  EXPECT_FALSE(exec->IsNoResultSetError(EZSQLException(sCanNotOpenResultSet + u'!')));
}

}  // namespace
