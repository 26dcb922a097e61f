// The engine adapter over the driver layer, against real SQLite files.

#include "SQLiteTunnelKind.h"
#include "WideCharStream.h"
#include "ZDbcSqLite.h"
#include "ZeosConnection.h"
#include "uStatementParser.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Exercises connections, queries, datasets and batches of the engine adapter against a real SQLite
// file in a temporary folder. SetUp creates that file anew for each test, and Connect returns an
// open connection to it that the caller owns. The other objects are then obtained from the
// connection, given their SQL, and opened or executed. Queries, batches and ExecSQL report a
// failing statement by throwing, while datasets store the error until it is asked for. Tests that
// need settings in place before connecting build their connection by hand.
class ZeosEngineTest : public ::testing::Test {
 protected:
  // Removed with its contents when the fixture goes, which is after the connections the test
  // bodies hold as locals have closed.
  QTemporaryDir dir;
  QString path;

  void SetUp() override {
    path = dir.filePath(QStringLiteral("engine.db"));
    // Connecting to a file that does not exist fails, so the database has to be there before a
    // test calls Connect.
    CreateSQLiteDatabase(path, QString(), QString());
  }

  // The monitor is passed as a plain pointer, so a test declares it before the connection and it
  // outlives it.
  TOwned<TZeosConnection> Connect(TEngSQLMonitor* monitor = nullptr, const QString& password = QString()) {
    auto c = MakeOwned<TZeosConnection>(monitor);
    c->SetProtocol(QStringLiteral("sqlite-3"));
    c->SetDatabase(path);
    c->SetUserName(QStringLiteral("tester"));
    c->SetPassword(password);
    c->Connect();
    return c;
  }
};

TEST_F(ZeosEngineTest, ConnectsRunsQueriesAndReadsRowsForward) {
  auto c = Connect();
  ASSERT_TRUE(c->GetConnected());
  // The result is the number of rows affected: 0 for a statement that creates a table, 3 for the
  // insert of three rows.
  EXPECT_EQ(c->ExecSQL("create table t (id integer primary key, name varchar(20), note text)"), 0);
  EXPECT_EQ(c->ExecSQL("insert into t (name, note) values ('a', null), ('b', 'x'), ('c', 'y')"), 3);
  EXPECT_EQ(c->GetSingleValue("select name from t where id = 2"), QStringLiteral("b"));
  EXPECT_EQ(c->GetRecordCount("t"), 3);

  auto q = c->CreateQuery();
  ASSERT_TRUE(q->InheritsFrom(TZeosQuery::StaticClass()));
  // With parameter checking off, the test adds the parameter "first" itself before opening.
  EXPECT_FALSE(q->GetParamCheck());
  q->SetSQL("select id, name, note from t where id >= :first order by id");
  q->Params().CreateParam(QStringLiteral("first"), ptInput)->SetValue(2);
  q->Open();
  QStringList names;
  while (!q->GetEof()) {
    QString name;
    // The column is selected as "name" and asked for as "NAME": field lookup ignores case.
    q->GetFieldAsString(QStringLiteral("NAME"), name);
    names << name;
    // The count grows with reading instead of giving the total up front: it is 1 on the row of "b"
    // and 2 on the row of "c".
    EXPECT_EQ(q->GetRecordCount(), q->GetRecNo());
    q->Next();
  }
  EXPECT_EQ(names, (QStringList{"b", "c"}));
  q->Close();

  auto d = c->CreateDataset();
  ASSERT_TRUE(d->InheritsFrom(TZeosDataset::StaticClass()));
  d->SetSQL("select id, name, note from t order by id");
  // Execute keeps a failure inside the dataset, so HasError must be checked before fields are
  // read.
  d->Execute(emOpen);
  ASSERT_FALSE(d->HasError()) << d->GetLastErrorMessage().toStdString();
  ASSERT_EQ(d->GetFieldCount(), 3);
  EXPECT_TRUE(d->GetNativeDataset()->InheritsFrom(TZQuery::StaticClass()));
  // The declared length of varchar(20) reaches the field. Indexes start at 0, so field 1 is name
  // and field 2 is note, which is null in the row with id 1.
  EXPECT_EQ(d->GetField(1)->Size(), 20);
  EXPECT_TRUE(d->GetField(2)->IsNull());
  EXPECT_TRUE(d->IsSingleTableResult());
  QString table;
  d->GetFirstTableName(table);
  EXPECT_EQ(table, QStringLiteral("t"));
  c->Disconnect();
  EXPECT_FALSE(c->GetConnected());
}

TEST_F(ZeosEngineTest, GetBooleanFollowsTheColumnKind) {
  auto c = Connect();
  c->ExecSQL("create table k (b boolean, i integer, z integer, t text, r real, n boolean)");
  c->ExecSQL("insert into k values (1, 2, 0, '1', 2.0, null)");
  auto q = c->CreateQuery();
  // The last two columns are expressions without a declared type, so their kind can come only from
  // the value: 2 is an integer, 'yes' a text.
  q->SetSQL("select b, i, z, t, r, n, 2 as e, 'yes' as s from k");
  q->Open();
  // Booleans and integers are true when not zero. Text and real columns give false even for '1'
  // and 2.0, and so do null and a column that does not exist, without an exception.
  const std::pair<const char*, bool> cases[] = {{"b", true},  {"i", true},  {"z", false},
                                                {"t", false}, {"r", false}, {"n", false},
                                                {"e", true},  {"s", false}, {"missing", false}};
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(q->GetBoolean(QString::fromLatin1(name)), expected) << name;
}

TEST_F(ZeosEngineTest, BatchReportsTheIndexOfAFailingStatement) {
  auto c = Connect();
  // Four statements with indexes from 0; the one at index 2 names a table that does not exist.
  const QString script =
      "create table x (a);\ninsert into x values (1);\ninsert into nope values (2);\n"
      "insert into x values (3);";
  for (const bool abort : {true, false}) {
    // The first pass leaves x behind. Without the drop, the second pass would already fail at
    // index 0, on the create.
    c->ExecSQL("drop table if exists x");
    auto batch = c->CreateBatch();
    batch->SetSQL(script);
    batch->AbortOnError = abort;
    QList<int> started;
    int failedAt = -1;
    QString failure;
    // Index 2 is expected in this list although that statement fails, so a statement is announced
    // whether or not it succeeds.
    batch->OnStatement = [&](TEngBatch*, int index, const QString&) { started << index; };
    // The handler runs in both modes. When aborting, it is called before the exception leaves
    // Execute, so the index is known by then.
    batch->OnError = [&](TEngBatch*, int index, const QString&, const Exception& e) {
      failedAt = index;
      failure = e.Message();
    };
    if (abort) {
      EXPECT_THROW(batch->Execute(), EZSQLException);
    } else {
      batch->Execute();
    }
    EXPECT_EQ(failedAt, 2);
    EXPECT_EQ(failure, QStringLiteral("SQL Error: no such table: nope"));
    EXPECT_EQ(started, abort ? (QList<int>{0, 1, 2}) : (QList<int>{0, 1, 2, 3}));
    // Work done before the failure stays. Aborting leaves the row 1; going on past the error adds
    // the row 3, which makes two.
    EXPECT_EQ(c->GetSingleInt64("select count(*) from x"), abort ? 1 : 2);
  }
}

// Each protocol hands out the batch of its server kind, whose statement parser cuts scripts in
// that dialect; the statements are those the batch would send to the server.
TEST(ZeosEngineBatch, EachProtocolGetsTheBatchOfItsServerKind) {
  struct Case {
    const char* protocol;
    // Compared for equality with the batch's own class, so a batch of a derived class would not
    // pass.
    const TClass* batchClass;
    TStatementParserClass parserClass;
    QString script;
    QStringList statements;
  };
  // While $$ is the delimiter, the semicolons in the procedure body do not cut it. The DELIMITER
  // lines are missing from the expected statements because the parser is told to discard them.
  const QString mysql =
      "DELIMITER $$\nCREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END$$\nDELIMITER ;\nCALL p();";
  const QStringList mysqlStatements{"CREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END", "CALL p()"};
  // Two places where a semicolon must not cut: inside the body quoted with $b$, and in the COPY
  // row "1;2". The rows up to "\." are data of the COPY statement, not statements.
  const QString pg =
      "CREATE FUNCTION f() RETURNS int AS $b$ BEGIN RETURN 1; END; $b$ LANGUAGE plpgsql;\n"
      "COPY t (a) FROM STDIN;\n1;2\n\\.\nSELECT f();";
  const QStringList pgStatements{
      "CREATE FUNCTION f() RETURNS int AS $b$ BEGIN RETURN 1; END; $b$ LANGUAGE plpgsql",
      "COPY t (a) FROM STDIN", "SELECT f()"};
  // SET TERM makes ^ the terminator and then restores the semicolon; neither command is expected
  // among the statements.
  const QString firebird =
      "SET TERM ^ ;\nCREATE PROCEDURE p AS BEGIN SUSPEND; END^\nSET TERM ; ^\nSELECT 1 FROM rdb$database;";
  const QStringList firebirdStatements{"CREATE PROCEDURE p AS BEGIN SUSPEND; END",
                                       "SELECT 1 FROM rdb$database"};
  // No delimiter command here: the parser itself has to see that the semicolons between BEGIN and
  // END belong to the trigger.
  const QString sqlite =
      "CREATE TRIGGER g AFTER INSERT ON t BEGIN DELETE FROM u; UPDATE v SET a = 1; END;\nSELECT 1;";
  const QStringList sqliteStatements{
      "CREATE TRIGGER g AFTER INSERT ON t BEGIN DELETE FROM u; UPDATE v SET a = 1; END", "SELECT 1"};
  // Versioned names, other spellings and tunnel protocols lead to the same batch as their server.
  // A name that fits no server gets the common batch, whose generic parser still keeps a quoted
  // semicolon whole.
  const Case cases[] = {
      {"mysql", TMySQLEngBatch::StaticClass(), TStatementParserClass::Of<TMySQLStatementParser>(), mysql,
       mysqlStatements},
      {"mysql-5", TMySQLEngBatch::StaticClass(), TStatementParserClass::Of<TMySQLStatementParser>(), mysql,
       mysqlStatements},
      {"MariaDB", TMySQLEngBatch::StaticClass(), TStatementParserClass::Of<TMySQLStatementParser>(), mysql,
       mysqlStatements},
      {"mysql-http-tunnel", TMySQLEngBatch::StaticClass(), TStatementParserClass::Of<TMySQLStatementParser>(),
       mysql, mysqlStatements},
      {"postgresql-9", TPgSQLEngBatch::StaticClass(), TStatementParserClass::Of<TPgSQLStatementParser>(), pg,
       pgStatements},
      {"pg-http-tunnel", TPgSQLEngBatch::StaticClass(), TStatementParserClass::Of<TPgSQLStatementParser>(),
       pg, pgStatements},
      {"firebird-3.0", TFirebirdEngBatch::StaticClass(),
       TStatementParserClass::Of<TFirebirdStatementParser>(), firebird, firebirdStatements},
      {"firebirdd-3.0", TFirebirdEngBatch::StaticClass(),
       TStatementParserClass::Of<TFirebirdStatementParser>(), firebird, firebirdStatements},
      {"sqlite-3", TSQLiteEngBatch::StaticClass(), TStatementParserClass::Of<TSQLiteStatementParser>(),
       sqlite, sqliteStatements},
      {"other",
       TCommonEngBatch::StaticClass(),
       TStatementParserClass::Of<TGenericSQLStatementParser>(),
       "SELECT 1;\nSELECT ';';",
       {"SELECT 1", "SELECT ';'"}},
  };
  for (const Case& c : cases) {
    // Not connected at any point: the protocol name alone decides which batch is created.
    auto connection = MakeOwned<TZeosConnection>();
    connection->SetProtocol(QString::fromLatin1(c.protocol));
    TOwned<TEngBatch> batch = connection->CreateBatch();
    ASSERT_EQ(batch->ClassType(), c.batchClass) << c.protocol;
    const auto* common = dynamic_cast<const TCommonEngBatch*>(batch.get());
    ASSERT_NE(common, nullptr) << c.protocol;
    ASSERT_EQ(common->GetStatementParserClass(), c.parserClass) << c.protocol;

    // The parser reads from this stream through a pointer, so the stream is declared first and
    // destroyed last.
    TWideStringCharStream stream(c.script);
    std::unique_ptr<TStatementParser> parser(c.parserClass.Create(&stream, spoDiscardDelimiterCommands));
    QStringList statements;
    bool copyData = false;
    while (!parser->Eof()) {
      IScriptStatementPtr statement;
      parser->GetNextStatement(statement);
      // Pieces without a statement are skipped, so the list compares with the statements that have
      // text.
      if (statement->IsEmpty()) continue;
      statements << statement->GetText().trimmed();
      if (statement->HasData()) copyData = statement->GetData() == u"1;2";
    }
    EXPECT_EQ(statements, c.statements) << c.protocol;
    // Of these scripts, the PostgreSQL one alone carries COPY data, so the flag must stay false
    // for the other parsers.
    EXPECT_EQ(copyData, c.parserClass == TStatementParserClass::Of<TPgSQLStatementParser>()) << c.protocol;
  }
}

TEST_F(ZeosEngineTest, DatasetsKeepTheirErrorsAndRunAStatementOnce) {
  auto c = Connect();
  c->ExecSQL("create table t (a integer)");
  auto d = c->CreateDataset();
  d->SetSQL("insert into t values (1)");
  // An insert has no result set to open. The count of 1 shows that the statement was not run a
  // second time after an attempt to open it.
  d->Execute(emOpenOrExecute);
  EXPECT_FALSE(d->HasError()) << d->GetLastErrorMessage().toStdString();
  EXPECT_EQ(c->GetSingleInt64("select count(*) from t"), 1);

  d->SetSQL("select * from nowhere");
  d->Execute(emOpen);
  ASSERT_TRUE(d->HasError());
  try {
    // Raises the stored error as an exception, with the driver's message unchanged.
    d->CheckError();
    FAIL();
  } catch (const EExecQueryError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("SQL Error: no such table: nowhere"));
  }
  // The driver's "no result set" text counts only through the tunnel.
  auto* zeos = dynamic_cast<TZeosDataset*>(d.get());
  ASSERT_NE(zeos, nullptr);
  EXPECT_FALSE(zeos->IsNoResultSetError(EZSQLException(sCanNotOpenResultSet)));

  // The same text with extra line breaks leaves an open dataset open.
  d->SetSQL("select a from t");
  d->Execute(emOpen);
  ASSERT_TRUE(d->IsActive());
  d->SetSQL("select a from t\r\n\r\n");
  EXPECT_TRUE(d->IsActive());
  EXPECT_TRUE(zeos->GetEditable());
  zeos->SetEditable(false);
  EXPECT_FALSE(zeos->GetEditable());
}

TEST_F(ZeosEngineTest, ReadOnlyConnectionRefusesWrites) {
  {
    // A writable connection creates the table, and its scope closes it before the read-only one
    // opens the same file.
    auto c = Connect();
    c->ExecSQL("create table t (a)");
  }
  auto c = MakeOwned<TZeosConnection>();
  c->SetProtocol(QStringLiteral("sqlite-3"));
  c->SetDatabase(path);
  // Set before Connect, which is why the fixture's helper, which connects at once, is not used
  // here.
  c->SetProperty(QStringLiteral("READ_ONLY"), QStringLiteral("Y"));
  c->Connect();
  // Reading still works; the refusal concerns writes.
  EXPECT_EQ(c->GetSingleInt64("select count(*) from t"), 0);
  try {
    c->ExecSQL("insert into t values (1)");
    FAIL();
  } catch (const EZSQLException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("SQL Error: attempt to write a readonly database"));
  }
}

TEST_F(ZeosEngineTest, MissingDatabaseFailsTheConnectAndCreatesNothing) {
  TZeosSQLMonitor monitor;
  auto c = MakeOwned<TZeosConnection>(&monitor);
  c->SetProtocol(QStringLiteral("sqlite-3"));
  const QString missing = dir.filePath(QStringLiteral("typo.db"));
  c->SetDatabase(missing);
  try {
    c->Connect();
    FAIL();
  } catch (const EZSQLException& e) {
    EXPECT_TRUE(e.Message().contains(missing));
  }
  EXPECT_FALSE(c->GetConnected());
  // A failed connect leaves nothing counted in the monitor, even though the connection object
  // still exists.
  EXPECT_EQ(monitor.GetConnectionCount(), 0);
  // SQLite by default creates a missing file when opening it, so a mistyped path could leave an
  // empty database behind.
  EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(ZeosEngineTest, TransactionsThroughTheEngine) {
  auto c = Connect();
  c->ExecSQL("create table t (a)");
  EXPECT_FALSE(c->InTransaction());
  c->StartTransaction();
  EXPECT_TRUE(c->InTransaction());
  c->ExecSQL("insert into t values (1)");
  c->Rollback();
  EXPECT_FALSE(c->InTransaction());
  c->StartTransaction();
  c->ExecSQL("insert into t values (2)");
  c->Commit();
  // The insert of 1 was rolled back and that of 2 committed. Had the rollback kept its row, both
  // values would be listed.
  EXPECT_EQ(c->GetSingleValue("select group_concat(a) from t"), QStringLiteral("2"));
}

// The recursion has no end condition and count(*) needs all its rows, so the query gives no result
// until it is interrupted.
const char* const kEndless =
    "with recursive n(i) as (select 1 union all select i + 1 from n) select count(*) from n";

TEST_F(ZeosEngineTest, ALongQueryIsCancelledFromAnotherThread) {
  auto c = Connect();
  ASSERT_TRUE(c->CanCancelQueries());
  auto q = c->CreateQuery();
  q->SetSQL(kEndless);
  // A cancel that comes before the statement runs is lost, so it is repeated until it lands.
  std::atomic<bool> done = false;
  // The thread uses q and done by reference, so it must be joined before either goes out of scope.
  std::thread canceller([&] {
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      q->Cancel();
    }
  });
  try {
    q->Open();
    // FAIL would return from the test here with the thread still joinable, and destroying such a
    // std::thread terminates the program.
    ADD_FAILURE() << "not cancelled";
  } catch (const EQueryCancel& e) {
    EXPECT_EQ(e.Message(), sQueryExecutionCanceled);
    EXPECT_TRUE(c->IsQueryCancelError(e));
  }
  // Must come before the join: the loop ends on this flag alone, and join would wait for good
  // without it.
  done = true;
  canceller.join();
  // The cancel ends the statement, not the connection, which still answers the next query.
  EXPECT_EQ(c->GetSingleValue("select 7"), QStringLiteral("7"));

  // A dataset opened on a worker thread, cancelled from this one.
  auto d = c->CreateDataset();
  d->SetSQL(kEndless);
  // wait(50) returns false while the thread still runs, so the cancel is repeated about every 50
  // milliseconds. The error is read once the thread has ended.
  auto thread = d->ExecuteInThread(emOpen);
  while (!thread->wait(50)) d->Cancel();
  // Cancelling a dataset shows as its stored error, where the query above threw EQueryCancel.
  EXPECT_TRUE(d->HasError());
  EXPECT_EQ(d->GetLastErrorMessage(), sQueryExecutionCanceled);
}

TEST_F(ZeosEngineTest, MonitorTracesStatementsWithoutSecrets) {
  TZeosSQLMonitor monitor;
  QStringList trace;
  monitor.OnTrace = [&](QString& statement, QString& result) { trace << statement + " -> " + result; };
  monitor.SetActive(true);
  const QString password = QStringLiteral("pw-Secret-42");
  {
    auto c = Connect(&monitor, password);
    c->ExecSQL("create table t (a)");
    // Puts the password into the text of a statement, so hiding it in the connect line alone would
    // not be enough.
    c->GetSingleValue(QStringLiteral("select '%1'").arg(password));
    EXPECT_THROW(c->ExecSQL("select * from nowhere"), EZSQLException);
    auto* dbc = dynamic_cast<IZSQLiteConnection*>(c->GetDbcConnection());
    ASSERT_NE(dbc, nullptr);
    const QString other = dir.filePath(QStringLiteral("other.db"));
    CreateSQLiteDatabase(other, QString(), QString());
    // Attaches through the driver's connection, past the engine's own methods, and the trace is
    // still expected to show it.
    dbc->AttachDatabase(other, QStringLiteral("o"), QString());
  }
  const QString all = trace.join(u'\n');
  EXPECT_TRUE(all.contains(QStringLiteral("CONNECT TO \"%1\" AS USER \"tester\" -> OK").arg(path)))
      << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("create table t (a) -> OK")));
  EXPECT_TRUE(all.contains(QStringLiteral("select * from nowhere -> SQL Error: no such table: nowhere")));
  // Traced when the connection was destroyed at the end of the block above, so the trace is joined
  // after that block.
  EXPECT_TRUE(all.contains(QStringLiteral("DISCONNECT FROM")));
  EXPECT_TRUE(all.contains(QStringLiteral("ATTACH DATABASE")));
  EXPECT_FALSE(all.contains(password)) << all.toStdString();
  // Each statement is traced once, by the driver layer.
  EXPECT_EQ(trace.filter(QStringLiteral("create table t (a)")).size(), 1);
  monitor.SetActive(false);
  trace.clear();
  Connect()->ExecSQL("select 1");
  EXPECT_TRUE(trace.isEmpty());
}

TEST_F(ZeosEngineTest, OptionsChooseTheProtocolOrTheTunnel) {
  auto c = MakeOwned<TTestSQLiteConnection>();
  TTunnelOptions options;
  options.SetDatabase(path);
  options.SetLogin(QStringLiteral("me"));
  c->AssignOptions(&options);
  EXPECT_EQ(c->GetProtocolName(), QStringLiteral("sqlite-3"));
  EXPECT_FALSE(c->IsHTTPTunneling());
  c->Connect();
  c->Disconnect();

  THTTPTunnelOptions* tunnel = options.GetHTTPTunnelOptions();
  tunnel->SetTunneling(true);
  // The top-level domain "invalid" is reserved and does not resolve, so the connect below fails
  // without reaching a server.
  tunnel->SetURL(QStringLiteral("https://example.invalid/tunnel.php"));
  tunnel->GetHTTPProxyServerOptions()->SetPassword(QStringLiteral("proxy-pw"));
  tunnel->GetHTTPAuthOptions()->SetPassword(QStringLiteral("auth-pw"));
  c->AssignOptions(&options);
  // Assigned a second time on purpose: the property count must still equal the ten names, so lines
  // are replaced rather than added again.
  c->AssignOptions(&options);
  EXPECT_TRUE(c->IsHTTPTunneling());
  const QStringList names = {"url",       "useproxy", "proxyaddr", "proxyport",  "proxyuser",
                             "proxypass", "authuser", "authpass",  "verifycert", "connect_timeout"};
  EXPECT_EQ(c->GetProperties().Lines().size(), names.size());
  for (const QString& name : names) EXPECT_TRUE(c->GetProperties().Has(name)) << name.toStdString();
  EXPECT_EQ(c->GetProperties().Value(QStringLiteral("url")),
            QStringLiteral("https://example.invalid/tunnel.php"));
  // Boolean options are stored as the words "True" and "False".
  EXPECT_EQ(c->GetProperties().Value(QStringLiteral("useproxy")), QStringLiteral("False"));
  // Certificates are checked unless the options turn it off.
  EXPECT_EQ(c->GetProperties().Value(QStringLiteral("verifycert")), QStringLiteral("True"));
  // A script that cannot be reached: a clear error naming it, and no connection.
  try {
    c->Connect();
    FAIL();
  } catch (const EZSQLException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("example.invalid/tunnel.php")))
        << e.Message().toStdString();
  }
  EXPECT_FALSE(c->GetConnected());
  // A clone copies the protocol and the lines.
  auto clone = c->Clone();
  auto* zclone = dynamic_cast<TZeosConnection*>(clone.get());
  ASSERT_NE(zclone, nullptr);
  EXPECT_EQ(zclone->GetProtocolName(), QStringLiteral("sqlite-http-tunnel"));
  // The clone is taken after the failed connect, so it needs no open connection to copy from.
  EXPECT_EQ(zclone->GetProperties(), c->GetProperties());

  // Back to the direct protocol: the tunnel lines stay, its passwords go.
  tunnel->SetTunneling(false);
  c->AssignOptions(&options);
  EXPECT_EQ(c->GetProtocolName(), QStringLiteral("sqlite-3"));
  EXPECT_TRUE(c->GetProperties().Has(QStringLiteral("url")));
  EXPECT_FALSE(c->GetProperties().Has(QStringLiteral("proxypass")));
  EXPECT_FALSE(c->GetProperties().Has(QStringLiteral("authpass")));
  // The tunnel lines left among the properties do not keep the direct protocol from opening the
  // file.
  c->Connect();
  EXPECT_TRUE(c->GetConnected());
}

}  // namespace
