// The ODBC script runner and the ODBC engine batch, against psqlODBC on the test PostgreSQL
// server (and the dialect rules that need no server).

#include "QStringPrinter.h"
#include "ADOEngBatch.h"
#include "ODBCTestSupport.h"
#include "ZADOBatchSql.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

class ZADOBatchSqlTest : public ::testing::Test {
 protected:
  QTemporaryDir scratch;
  TODBCTarget target;
  std::unique_ptr<TODBCConnection> connection;
  // Unique per test; dropped at the end.
  QString name;

  void SetUp() override {
    target = ODBCTarget("PostgreSQL", scratch.path());
    ODBC_REQUIRE_TARGET(target);
    connection = std::make_unique<TODBCConnection>();
    connection->SetConnectionString(target.ConnectionString);
    connection->SetCredentials(target.User, target.Password);
    name = QStringLiteral("zbatch_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
  }

  void TearDown() override {
    if (!connection) return;
    try {
      connection->Open();
      connection->Execute(QStringLiteral("drop table if exists %1_t").arg(name));
      connection->Execute(QStringLiteral("drop function if exists %1_f()").arg(name));
    } catch (const Exception&) {
    }
  }

  QString Single(const QString& sql) {
    auto statement = connection->CreateStatement();
    statement->Execute(sql);
    TDataRecord row;
    EXPECT_TRUE(statement->Fetch(row));
    return row.empty() ? QString() : row[0].toString();
  }

  // A function whose body holds semicolons, a statement that fails, a call of the function, and
  // empty statements and comments around them.
  QString Script() const {
    return QStringLiteral(
               "create table %1_t (a integer);;\n"
               "-- the body keeps its semicolons\n"
               "CREATE OR REPLACE FUNCTION %1_f() RETURNS integer AS $$\n"
               "BEGIN\n"
               "  INSERT INTO %1_t VALUES (1);\n"
               "  RETURN (SELECT count(*) FROM %1_t);\n"
               "END;\n"
               "$$ LANGUAGE plpgsql;\n"
               "insert into %1_missing values (1);\n"
               "select %1_f();\n"
               "/* only a comment */")
        .arg(name);
  }
};

TEST_F(ZADOBatchSqlTest, PostgreSQLScriptRunsOnWithAHandlerThatClearsTheRaiseFlag) {
  TZADOBatchSql runner;
  runner.Connection = connection.get();
  runner.Dialect = sdPostgreSQL;
  runner.Script.SetTextStr(Script());
  QStringList events;
  runner.BeforeExecute = [&](TZADOBatchSql*) { events << "before execute"; };
  runner.AfterExecute = [&](TZADOBatchSql*) { events << "after execute"; };
  runner.BeforeStatement = [&](TZADOBatchSql*, const QString& sql) { events << sql.section(u' ', 0, 1); };
  runner.OnError = [&](TZADOBatchSql* sender, int statementNo, bool& raise, const Exception& error) {
    EXPECT_EQ(sender, &runner);
    EXPECT_TRUE(raise);
    EXPECT_TRUE(error.Message().contains(name + "_missing")) << error.Message().toStdString();
    events << QStringLiteral("error %1").arg(statementNo);
    raise = false;
  };
  runner.ExecuteScript();
  EXPECT_EQ(runner.GetExecuted(), 4);
  EXPECT_EQ(events, QStringList({"before execute", "create table", "-- the", "insert into", "error 2",
                                 "select " + name + "_f()", "after execute"}));
  // The function came whole to the server, and the call after the failure ran it.
  EXPECT_EQ(Single(QStringLiteral("select count(*) from %1_t").arg(name)), "1");
  EXPECT_EQ(Single(QStringLiteral("select %1_f()").arg(name)), "2");
}

TEST_F(ZADOBatchSqlTest, WithoutAHandlerTheFirstErrorEndsTheRun) {
  TZADOBatchSql runner;
  runner.Connection = connection.get();
  runner.Dialect = sdPostgreSQL;
  runner.Script.SetTextStr(Script());
  bool after = false;
  runner.AfterExecute = [&](TZADOBatchSql*) { after = true; };
  EXPECT_THROW(runner.ExecuteScript(), EODBCError);
  EXPECT_EQ(runner.GetExecuted(), 3);
  EXPECT_FALSE(after);
  EXPECT_EQ(Single(QStringLiteral("select count(*) from %1_t").arg(name)), "0");
}

// MySQL dialect on MariaDB Connector/ODBC (which runs several statements in one call): a
// DELIMITER block sends a procedure and a two-statement batch whole, and the error of the batch's
// second statement, which arrives only when stepping to its result, is the batch's error.
TEST(ZADOBatchSql, MySQLDelimiterBlocksAndErrorsOfLaterResults) {
  QTemporaryDir scratch;
  const TODBCTarget target = ODBCTarget("MariaDB", scratch.path());
  ODBC_REQUIRE_TARGET(target);
  TODBCConnection connection;
  connection.SetConnectionString(target.ConnectionString);
  connection.SetCredentials(target.User, target.Password);
  const QString name = QStringLiteral("zbatch_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
  TZADOBatchSql runner;
  runner.Connection = &connection;
  runner.Script.SetTextStr(QStringLiteral("DELIMITER $$\n"
                                          "CREATE PROCEDURE %1_p() BEGIN SELECT 1; SELECT 2; END$$\n"
                                          "SELECT 1; SELECT * FROM %1_missing$$\n"
                                          "DELIMITER ;\n"
                                          "CALL %1_p();\n"
                                          "# done\n"
                                          "DROP PROCEDURE %1_p;\n")
                               .arg(name));
  QStringList ran;
  runner.AfterStatement = [&](TZADOBatchSql*, const QString& sql, bool&) {
    ran << sql.simplified().section(u' ', 0, 1);
  };
  QList<int> errors;
  runner.OnError = [&](TZADOBatchSql*, int statementNo, bool& raise, const Exception& error) {
    EXPECT_TRUE(error.Message().contains(name + "_missing")) << error.Message().toStdString();
    errors << statementNo;
    raise = false;
  };
  runner.ExecuteScript();
  EXPECT_EQ(runner.GetExecuted(), 4);
  EXPECT_EQ(errors, QList<int>({1}));
  EXPECT_EQ(ran, QStringList({"CREATE PROCEDURE", "CALL " + name + "_p()", "# done"}));
}

// "GO 3" sends the batch before it three times, as the client tools do; "GO 0" asks for no valid
// number of runs: the run stops there, naming the GO's line, before that batch is sent.
TEST(ZADOBatchSql, RepeatsABatchAsOftenAsItsGoLineSays) {
  QTemporaryDir scratch;
  const TODBCTarget target = ODBCTarget("SQLite", scratch.path());
  ODBC_REQUIRE_TARGET(target);
  TODBCConnection connection;
  connection.SetConnectionString(target.ConnectionString);
  TZADOBatchSql runner;
  runner.Connection = &connection;
  runner.Dialect = sdMsSQL;
  runner.Script.SetTextStr(
      "create table t (a integer)\r\nGO\r\ninsert into t values (1)\r\nGO 3\r\n"
      "insert into t values (10)\r\ngo\t2 \r\ninsert into t values (100)");
  QStringList sent;
  runner.BeforeStatement = [&](TZADOBatchSql*, const QString& sql) { sent << sql; };
  runner.ExecuteScript();
  EXPECT_EQ(runner.GetExecuted(), 7);
  EXPECT_EQ(sent.count("insert into t values (1)"), 3);
  EXPECT_EQ(sent.count("insert into t values (10)"), 2);
  auto sum = [&] {
    auto statement = connection.CreateStatement();
    statement->Execute("select sum(a) from t");
    TDataRecord row;
    EXPECT_TRUE(statement->Fetch(row));
    return row.empty() ? -1 : row[0].toInt();
  };
  EXPECT_EQ(sum(), 123);

  runner.Script.SetTextStr(
      "insert into t values (1000)\r\nGO 2\r\ninsert into t values (5000)\r\n  GO 0\r\n"
      "insert into t values (9000)");
  try {
    runner.ExecuteScript();
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.Message(), sInvalidRepeatCount + " (line 4)");
  }
  EXPECT_EQ(sum(), 2123);
}

TEST(ZADOBatchSql, RunsNothingWithoutAConnection) {
  TZADOBatchSql runner;
  runner.Script.SetTextStr("select 1");
  bool before = false;
  runner.BeforeExecute = [&](TZADOBatchSql*) { before = true; };
  try {
    runner.ExecuteScript();
    FAIL() << "no error";
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.Message(), "Connection component not defined.");
  }
  EXPECT_FALSE(before);
}

TEST_F(ZADOBatchSqlTest, EngineBatchRunsOnServerSideCursorsAndReportsEachStatement) {
  auto engine = MakeOwned<TEngADOConnection>();
  engine->SetConnectionString(target.ConnectionString);
  engine->SetUserName(target.User);
  engine->SetPassword(target.Password);
  engine->Connect();
  engine->SetServerSideCursor(false);
  auto batch = MakeOwned<TADOEngBatch>(engine.get());
  batch->SetSQL(QStringLiteral("create table %1_t (a integer);\n"
                               "insert into %1_t values (1);\n"
                               "insert into %1_missing values (2);\n"
                               "insert into %1_t values (3);")
                    .arg(name));
  QStringList events;
  batch->OnStatement = [&](TEngBatch*, int index, const QString& sql) {
    events << QStringLiteral("%1 %2").arg(index).arg(sql.left(11));
  };
  batch->OnError = [&](TEngBatch* sender, int index, const QString&, const Exception&) {
    events << QStringLiteral("error %1").arg(index);
    sender->AbortOnError = false;
  };
  batch->AbortOnError = false;
  batch->Execute();
  EXPECT_EQ(events,
            QStringList({"0 create tabl", "1 insert into", "2 insert into", "error 2", "3 insert into"}));
  EXPECT_FALSE(engine->GetServerSideCursor());
  connection->Open();
  EXPECT_EQ(Single(QStringLiteral("select sum(a) from %1_t").arg(name)), "4");

  // An error that ends the run leaves the cursor setting as it was too.
  batch->SetSQL(QStringLiteral("insert into %1_missing values (1);").arg(name));
  batch->AbortOnError = true;
  batch->OnError = nullptr;
  EXPECT_THROW(batch->Execute(), EODBCError);
  EXPECT_FALSE(engine->GetServerSideCursor());
}

TEST_F(ZADOBatchSqlTest, TheConnectionsBatchRunsThroughTheScriptRunnerAndBridgesItsErrors) {
  auto engine = MakeOwned<TEngADOConnection>();
  engine->SetConnectionString(target.ConnectionString);
  engine->SetUserName(target.User);
  engine->SetPassword(target.Password);
  engine->Connect();
  auto batch = engine->CreateBatch();
  auto* ado = dynamic_cast<TEngADOBatch*>(batch.get());
  ASSERT_NE(ado, nullptr);
  ado->GetRunner()->Dialect = sdPostgreSQL;
  const QString script = QStringLiteral(
                             "create table %1_t (a integer);\n"
                             "insert into %1_t values (1);\n"
                             "insert into %1_missing values (2);\n"
                             "insert into %1_t values (3);")
                             .arg(name);
  batch->SetSQL(script);
  EXPECT_EQ(batch->SQL(), ado->GetRunner()->Script.GetTextStr());
  QStringList events;
  batch->OnStatement = [&](TEngBatch*, int index, const QString& sql) {
    events << QStringLiteral("%1 %2").arg(index).arg(sql.left(11));
  };
  batch->OnError = [&](TEngBatch* sender, int index, const QString& sql, const Exception& error) {
    events << QStringLiteral("error %1 [%2] %3").arg(index).arg(sql).arg(error.ClassName());
    sender->AbortOnError = false;
  };
  batch->Execute();
  EXPECT_EQ(events, QStringList({"0 create tabl", "1 insert into", "2 insert into", "error 2 [] EODBCError",
                                 "3 insert into"}));
  connection->Open();
  EXPECT_EQ(Single(QStringLiteral("select sum(a) from %1_t").arg(name)), "4");

  // With the stop flag left set, the failing statement ends the run with its error.
  events.clear();
  batch->OnError = [&](TEngBatch*, int index, const QString&, const Exception&) {
    events << QStringLiteral("error %1").arg(index);
  };
  batch->AbortOnError = true;
  batch->SetSQL(QStringLiteral("insert into %1_missing values (1);\ninsert into %1_t values (5);").arg(name));
  EXPECT_THROW(batch->Execute(), EODBCError);
  EXPECT_EQ(events, QStringList({"0 insert into", "error 0"}));
  EXPECT_EQ(Single(QStringLiteral("select sum(a) from %1_t").arg(name)), "4");

  engine->Disconnect();
  EXPECT_THROW(batch->Execute(), EInvalidConnectionState);
}

}  // namespace

namespace {

// A statement of a script whose rows come through a server cursor (psqlODBC's UseDeclareFetch)
// runs whole: a routine called for every row of a query is called for all of them, not only for
// the first block the driver fetched at once, and an error on a row past that block fails the run
// instead of passing unseen.
TEST_F(ZADOBatchSqlTest, AStatementWithRowsRunsForEveryRowAndItsLateErrorRaises) {
  connection->Open();
  connection->Execute(QStringLiteral("create table %1_t (a integer)").arg(name));
  connection->Execute(QStringLiteral("create function %1_f(n integer) returns integer as $$ begin "
                                     "if n = 0 then raise exception 'the last row failed'; end if; "
                                     "insert into %1_t values (n); return n; end $$ language plpgsql")
                          .arg(name));
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failing" : "passing");
    connection->Execute(QStringLiteral("delete from %1_t").arg(name));
    // 3000 rows, three blocks of the driver's 1000; the last row fails where asked.
    const QString select =
        QStringLiteral(
            "select %1_f(case when n = 3000 and %2 then 0 else n end) from generate_series(1, 3000) "
            "as g(n)")
            .arg(name, fails ? QStringLiteral("true") : QStringLiteral("false"));
    TZADOBatchSql runner;
    runner.Connection = connection.get();
    runner.Dialect = sdPostgreSQL;
    runner.Script.SetTextStr(select + u';');
    if (fails) {
      EXPECT_THROW(runner.ExecuteScript(), EODBCError);
      EXPECT_THROW(connection->Execute(select), EODBCError);
      EXPECT_EQ(Single(QStringLiteral("select count(*) from %1_t").arg(name)), "0");
    } else {
      runner.ExecuteScript();
      EXPECT_EQ(Single(QStringLiteral("select count(*) from %1_t").arg(name)), "3000");
      connection->Execute(select);
      EXPECT_EQ(Single(QStringLiteral("select count(*) from %1_t").arg(name)), "6000");
    }
  }
}

}  // namespace
