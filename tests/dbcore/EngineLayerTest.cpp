#include <gtest/gtest.h>

#include "FakeEngine.h"
#include "ZDbcWideFields.h"
#include "uDataEmptier.h"

#include <QDeadlineTimer>

#include <thread>

namespace {

using EngineConnection = FakeEngineTest;
using EngineQuery = FakeEngineTest;
using EngineBatch = FakeEngineTest;
using EngineDataset = FakeEngineTest;
using EngineMonitor = FakeEngineTest;
using EngineCancel = FakeEngineTest;

TEST_F(EngineConnection, ConnectsAndDisconnectsInOrderWithScripts) {
  TEngSQLMonitor monitor;
  auto connection = MakeOwned<TFakeConnection>(&monitor);
  connection->AfterConnectScript = "SET A;\nSET B;";
  connection->BeforeDisconnectScript = "BYE";
  connection->Connect();
  EXPECT_EQ(Server.Log, QStringList({"<connect>", "SET A", "SET B"}));
  EXPECT_EQ(monitor.GetConnectionCount(), 1);
  EXPECT_EQ(connection->GetVersion()->GetValue(), 12010300);
  EXPECT_EQ(connection->GetVersion()->GetText(), "Fake 12.1.3");
  EXPECT_EQ(connection->GetSessionIDCached(), 42);
  connection->Disconnect();
  EXPECT_EQ(Server.Log.mid(3), QStringList({"BYE", "<disconnect>"}));
  EXPECT_EQ(connection->GetSessionIDCached(), -1);
  EXPECT_EQ(monitor.GetConnectionCount(), 0);
  EXPECT_THROW(connection->CheckConnected(), EInvalidConnectionState);
  // Nothing runs on a closed connection, and no write passes for done there; a second
  // disconnect has no session to run its script on.
  EXPECT_THROW(connection->ExecSQL("DELETE"), EInvalidConnectionState);
  EXPECT_THROW(connection->RunScriptText("DELETE"), EInvalidConnectionState);
  connection->RunScriptText(QString());
  connection->Disconnect();
  EXPECT_EQ(Server.Log.size(), 5);

  Server.ConnectFailures = 1;
  EXPECT_THROW(connection->Connect(), EDatabaseError);
  EXPECT_EQ(monitor.GetConnectionCount(), 0);  // a failed connect leaves the monitor
}

TEST_F(EngineConnection, ChecksAtMostEveryTwentySecondsUnlessAlwaysAsked) {
  auto connection = Connected();
  connection->AlwaysCheckConnection = false;
  connection->LastCheckTime = 0;
  connection->ExecSQL("A");
  connection->ExecSQL("B");
  EXPECT_EQ(Server.PingCalls, 1);
  Server.Clock += 20001;
  connection->ExecSQL("C");
  EXPECT_EQ(Server.PingCalls, 2);
  connection->AlwaysCheckConnection = true;
  connection->ExecSQL("D");
  EXPECT_EQ(Server.PingCalls, 3);
}

TEST_F(EngineConnection, LostConnectionReconnectsABoundedNumberOfTimes) {
  auto connection = Connected();
  connection->BeforeDisconnectScript = "BYE";
  Server.Alive = false;
  int lost = 0;
  connection->OnConnectionLost = [&](TEngConnection*, bool& reconnect) {
    ++lost;
    EXPECT_FALSE(reconnect);
  };
  EXPECT_THROW(connection->ExecSQL("A"), ELostConnection);
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(connection->GetConnected());
  EXPECT_FALSE(Server.Log.contains("BYE"));  // no script on a dead session

  // Asked to reconnect, without an error handler: one try.
  const auto loseSession = [&](int connectFailures) {
    Server.ConnectFailures = 0;
    connection->Connect();
    Server.Alive = false;
    Server.ConnectCalls = 0;
    Server.ConnectFailures = connectFailures;
    Server.Log.clear();
  };
  loseSession(100);
  connection->OnConnectionLost = [](TEngConnection*, bool& reconnect) { reconnect = true; };
  EXPECT_THROW(connection->ExecSQL("A"), ELostConnection);
  EXPECT_EQ(Server.ConnectCalls, 1);

  // A handler that always asks again is stopped after MaxReconnectAttempts tries.
  QStringList messages;
  connection->OnConnectError = [&](TEngConnection*, const QString& message, bool& retry) {
    messages << message;
    retry = true;
  };
  connection->MaxReconnectAttempts = 4;
  loseSession(100);
  EXPECT_THROW(connection->ExecSQL("A"), ELostConnection);
  EXPECT_EQ(Server.ConnectCalls, 4);
  EXPECT_EQ(messages.size(), 4);
  EXPECT_EQ(messages.first(), "cannot reach the server");

  // The second try succeeds: the statement runs on the new session.
  loseSession(1);
  EXPECT_EQ(connection->ExecSQL("A"), 1);
  EXPECT_TRUE(connection->GetConnected());
  EXPECT_EQ(Server.Log, QStringList({"<disconnect>", "<connect>", "<connect>", "A"}));
}

TEST_F(EngineConnection, SingleValuesReportErrors) {
  auto connection = Connected();
  Server.Results["SELECT COUNT(*) FROM t"] = {{{"COUNT", ftString}}, {{QString("12")}}};
  Server.Results["SELECT COUNT(*) FROM bad"] = {{{"COUNT", ftString}}, {{QString("n/a")}}};
  Server.Results["SELECT none"] = {{{"X", ftInteger}}, {}};
  Server.Results["SELECT null"] = {{{"X", ftInteger}}, {{QVariant()}}};
  EXPECT_EQ(connection->GetRecordCount("t"), 12);
  EXPECT_THROW(connection->GetRecordCount("bad"), EConvertError);
  EXPECT_THROW(connection->GetSingleInt64("FAIL no such table"), EDatabaseError);
  EXPECT_EQ(connection->GetSingleInt64("SELECT none"), -1);
  EXPECT_EQ(connection->GetSingleInt64("SELECT null"), -1);
  EXPECT_EQ(connection->GetSingleValue("SELECT none"), "");

  QStringList values;
  std::vector<bool> nulls;
  EXPECT_EQ(connection->GetFirstRowValues("ROWS 1000", values, nulls), 1);
  EXPECT_EQ(values, QStringList({"1", "name 1"}));
  EXPECT_EQ(nulls, std::vector<bool>({false, false}));
  EXPECT_EQ(Server.RowsFetched, 1);  // the rest of the result is never read

  QStringList names;
  connection->GetValueList("ROWS 3", "NAME", names);
  EXPECT_EQ(names, QStringList({"name 1", "name 2", "name 3"}));
}

TEST_F(EngineConnection, VersionSupportAndAssignment) {
  struct TLimited : TFakeConnection {
    int Major = -1, Minor = -1;
    int GetMaxSupportedMajorVersion() const override { return Major; }
    int GetMaxSupportedMinorVersion() const override { return Minor; }
  };
  TOwned<TLimited> connection(new TLimited);
  const struct {
    int major, minor, serverMajor, serverMinor;
    bool supported;
    QString text;
  } cases[] = {
      {-1, -1, 99, 0, true, "-1"}, {12, 1, 12, 1, true, "12.1"}, {12, 1, 12, 2, false, "12.1"},
      {14, -1, 14, 9, true, "14"}, {14, -1, 15, 0, false, "14"},
  };
  for (const auto& c : cases) {
    connection->Major = c.major;
    connection->Minor = c.minor;
    connection->GetVersion()->SetVersion(c.serverMajor, c.serverMinor, 5, 0);
    EXPECT_EQ(connection->IsServerVersionSupported(), c.supported) << c.serverMajor << "." << c.serverMinor;
    QString text;
    connection->GetMaxSupportedVersionText(text);
    EXPECT_EQ(text, c.text);
  }

  auto source = Connected();
  source->SetHost("db.example");
  source->SetPort(5000);
  source->SetPassword("s3cret");
  auto target = Connected();
  target->Assign(source.get());
  EXPECT_FALSE(target->GetConnected());
  EXPECT_TRUE(source->GetConnected());
  QString text;
  target->GetHost(text);
  EXPECT_EQ(text, "db.example");
  EXPECT_EQ(target->GetPort(), 5000);
  EXPECT_EQ(target->GetVersion()->GetValue(), 12010300);
  TOwned<TEngConnection> clone = source->Clone();
  EXPECT_TRUE(clone->InheritsFrom(TFakeConnection::StaticClass()));
  EXPECT_FALSE(clone->GetConnected());
  clone->GetPassword(text);
  EXPECT_EQ(text, "s3cret");
  EXPECT_THROW(target->Assign(nullptr), EConvertError);

  TConnectionOptions options;
  options.SetHost("h");
  options.SetPort(7);
  options.SetLogin("u");
  options.SetPassword("p");
  options.SetDatabase("d");
  target->ApplyOptions(&options);
  target->GetUserName(text);
  EXPECT_EQ(text, "u");
  target->GetDatabase(text);
  EXPECT_EQ(text, "d");
  EXPECT_EQ(target->GetPort(), 7);
}

TEST_F(EngineQuery, StreamsOneRowAtATime) {
  auto connection = Connected();
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL("ROWS 20000");
  query->Open();
  EXPECT_EQ(query->GetFieldCount(), 2);
  EXPECT_EQ(query->GetFieldIndex("name"), 1);
  EXPECT_FALSE(query->FieldExists("missing"));
  qint64 sum = 0;
  for (; !query->GetEof(); query->Next()) {
    sum += query->GetInt64("ID");
    EXPECT_EQ(Server.RowsFetched, query->GetRecNo());  // never reads ahead
  }
  EXPECT_EQ(sum, Q_INT64_C(200010000));
  EXPECT_EQ(query->GetRecordCount(), 20000);
  EXPECT_THROW(query->Prior(), EDatabaseError);
  query->First();  // runs the statement again
  EXPECT_EQ(query->GetRecNo(), 1);
  EXPECT_EQ(Server.Log.count("ROWS 20000"), 2);

  Server.Results["SELECT typed"] = {
      {{"N", ftString}, {"FLAG", ftBoolean}, {"BIG", ftLargeint}, {"BIN", ftBlob}, {"EMPTY", ftString}},
      {{QString("x7"), true, Q_INT64_C(9007199254740993), QByteArray("\x01\xAB", 2), QVariant()}}};
  query->SetSQL("SELECT typed");
  query->Open();
  EXPECT_THROW(query->GetInteger("N"), EConvertError);
  EXPECT_EQ(query->GetIntegerDef("N", -5), -5);
  EXPECT_EQ(query->GetInt64("BIG"), Q_INT64_C(9007199254740993));
  EXPECT_TRUE(query->GetBoolean("FLAG"));
  EXPECT_FALSE(query->GetBoolean("N"));
  EXPECT_TRUE(query->GetBooleanDef("EMPTY", true));
  EXPECT_TRUE(query->FieldIsNullByName("EMPTY"));
  QString text;
  query->GetFieldAsHex("BIN", text);
  EXPECT_EQ(text, "01AB");
  query->GetFieldAsString("missing", text);
  EXPECT_EQ(text, "");

  // Disconnecting closes the cursor of every statement object of the connection.
  connection->Disconnect();
  EXPECT_FALSE(query->GetActive());
}

TEST_F(EngineBatch, ReportsStatementAndErrorIndexes) {
  auto connection = Connected();
  TOwned<TEngBatch> batch = connection->CreateBatch();
  QStringList events;
  batch->OnStatement = [&](TEngBatch*, int index, const QString& sql) {
    events << QString("%1 %2").arg(index).arg(sql);
  };
  batch->OnError = [&](TEngBatch*, int index, const QString&, const Exception& error) {
    events << QString("error %1: %2").arg(index).arg(error.Message());
  };
  batch->SetSQL("A;\n;\n  FAIL broken;\nC;");
  EXPECT_THROW(batch->Execute(), EDatabaseError);
  EXPECT_EQ(events, QStringList({"0 A", "1 FAIL broken", "error 1: broken"}));
  EXPECT_EQ(Server.Log, QStringList({"A", "FAIL broken"}));

  events.clear();
  Server.Log.clear();
  batch->AbortOnError = false;
  batch->Execute();
  EXPECT_EQ(events, QStringList({"0 A", "1 FAIL broken", "error 1: broken", "2 C"}));
  EXPECT_EQ(Server.Log, QStringList({"A", "FAIL broken", "C"}));
}

TEST_F(EngineDataset, OpenOrExecuteNeverRunsAStatementTwice) {
  auto connection = Connected();
  TOwned<TEngDataset> dataset(new TFakeDataset(connection.get()));
  const struct {
    const char* sql;
    int mode;
    int runs;
    const char* error;  // the stored error, empty for none
  } cases[] = {
      {"INSERT", emOpenOrExecute, 1, ""},                         // no result set: ran once, no error
      {"FAIL constraint", emOpenOrExecute, 1, "constraint"},      // may have run: kept, not run again
      {"REFUSE not a query", emOpenOrExecute, 2, "not a query"},  // did not run: executed instead
      {"FAIL syntax", emOpen, 1, "syntax"},
      {"FAIL syntax", emExecute, 1, "syntax"},
      {"UPDATE", emExecute, 1, ""},
  };
  for (const auto& c : cases) {
    Server.Log.clear();
    dataset->Close();
    dataset->SetSQL(c.sql);
    dataset->Execute(c.mode);
    EXPECT_EQ(Server.Log.size(), c.runs) << c.sql;
    EXPECT_EQ(dataset->GetLastErrorMessage(), c.error) << c.sql;
    EXPECT_EQ(dataset->HasError(), *c.error != 0) << c.sql;
  }
  dataset->SetSQL("INSERT");
  dataset->Execute(emOpenOrExecute);
  EXPECT_EQ(dataset->GetRowsAffectedEx(), 1);

  dataset->SetSQL("FAIL no such table");
  dataset->Open();
  try {
    dataset->CheckError();
    ADD_FAILURE();
  } catch (const EExecQueryError& error) {
    EXPECT_EQ(error.Message(), "no such table");
  }
  dataset->SetSQL("LOST");
  dataset->Open();
  EXPECT_THROW(dataset->CheckError(), ELostConnection);
}

TEST_F(EngineDataset, OriginsDecideReadOnlyColumnsAndSingleTables) {
  auto connection = Connected();
  TEngColumn id{"ID", ftInteger};
  id.Origin = {"T", "", "ID", 0, 1};
  TEngColumn name{"NAME", ftWideString, 30};
  name.Origin = {"T", "", "NAME", 0, 2};
  TEngColumn total{"TOTAL", ftFloat};
  TEngColumn other{"CODE", ftString, 5};
  other.Origin = {"U", "", "CODE", 0, 1};
  Server.Results["SELECT single"] = {{id, name, total}, {{1, QString("a"), 2.5}, {2, QString("b"), 3.5}}};
  Server.Results["SELECT join"] = {{id, other}, {{1, QString("x")}}};

  TOwned<TEngDataset> dataset = connection->CreateDataset();
  dataset->SetSQL("SELECT single");
  dataset->Open();
  ASSERT_FALSE(dataset->HasError());
  EXPECT_TRUE(dataset->IsSingleTableResult());
  EXPECT_FALSE(dataset->GetField(0)->ReadOnly());
  EXPECT_TRUE(dataset->GetField(2)->ReadOnly());  // computed: no origin
  EXPECT_TRUE(dataset->GetField(1)->InheritsFrom(TSimpleWideStringField::StaticClass()));
  QString table;
  dataset->GetFirstTableName(table);
  EXPECT_EQ(table, "T");
  EXPECT_EQ(dataset->GetRowsAffectedEx(), -1);
  TDataSet* rows = dataset->GetNativeDataset();
  rows->Next();
  EXPECT_EQ(rows->FieldByName("NAME")->GetAsString(), "b");

  // The same text with extra blank lines keeps the dataset open.
  dataset->SetSQL("\r\n  SELECT single\r\n\r\n");
  EXPECT_TRUE(dataset->IsActive());
  dataset->SetSQL("SELECT join");
  EXPECT_FALSE(dataset->IsActive());
  dataset->Open();
  EXPECT_FALSE(dataset->IsSingleTableResult());
  EXPECT_FALSE(dataset->IsEditable());
}

TEST_F(EngineDataset, ParametersFollowTheText) {
  const struct {
    QString sql;
    QStringList names;
  } cases[] = {
      {"SELECT * FROM t WHERE a = :a AND b = :B2 OR c = :a", {"a", "B2"}},
      {"SELECT ':x', \":y\", x::int, a := 1 -- :z\n/* :w */ FROM t WHERE c = :c", {"c"}},
      {"DO $$ BEGIN :inside; END $$; SELECT $1, :after", {"after"}},
  };
  for (const auto& c : cases) EXPECT_EQ(GetSQLParamNames(c.sql), c.names) << c.sql.toStdString();

  auto connection = Connected();
  TOwned<TEngDataset> dataset = connection->CreateDataset();
  dataset->SetSQL("SELECT :id");
  ASSERT_EQ(dataset->GetParamCount(), 1);
  dataset->GetParams()->ParamByName("ID")->SetValue(7);
  dataset->SetSQL("SELECT :id, :other");
  EXPECT_EQ(dataset->GetParamCount(), 2);
  EXPECT_EQ(dataset->GetParams()->ParamByName("id")->Value(), 7);
  dataset->Open();
  EXPECT_EQ(dataset->GetField(0)->GetAsInteger(), 7);
}

TEST_F(EngineMonitor, NeverSeesPasswordsOrKeys) {
  const struct {
    QString text, masked;
  } cases[] = {
      {"Driver=x;UID=sa;PWD=top secret;Server=h", "Driver=x;UID=sa;PWD=***;Server=h"},
      {"host=h password='a b' dbname=d", "host=h password=*** dbname=d"},
      {"CREATE USER bob PASSWORD 'pa''ss'", "CREATE USER bob PASSWORD ***"},
      {"OPTIONS (user 'u', password E'p''a\\\\ss')", "OPTIONS (user 'u', password ***)"},
      {"ALTER USER bob IDENTIFIED BY hunter2;", "ALTER USER bob IDENTIFIED BY ***;"},
      {"ATTACH DATABASE 'f.db' AS x KEY 'k3y'", "ATTACH DATABASE 'f.db' AS x KEY ***"},
      {"PRAGMA main.rekey = 'k3y'", "PRAGMA main.rekey = ***"},
      {"SET PASSWORD = PASSWORD('pw')", "SET PASSWORD = ***"},
      {"zdbc:sqlite-3:///db?UID=u;PWD=p", "zdbc:sqlite-3:///db?UID=u;PWD=***"},
      {"https://user:pw@tunnel.example/t.php", "https://user:***@tunnel.example/t.php"},
      {"ALTER TABLE t ADD PRIMARY KEY (id)", "ALTER TABLE t ADD PRIMARY KEY (id)"},
      {"CHANGE MASTER TO MASTER_HOST='h', MASTER_PASSWORD='s3'",
       "CHANGE MASTER TO MASTER_HOST='h', MASTER_PASSWORD=***"},
      {"CHANGE REPLICATION SOURCE TO SOURCE_PASSWORD = 's3'",
       "CHANGE REPLICATION SOURCE TO SOURCE_PASSWORD = ***"},
      {"CREATE USER u IDENTIFIED WITH caching_sha2_password BY 's3'",
       "CREATE USER u IDENTIFIED WITH caching_sha2_password BY ***"},
      {"ALTER USER u IDENTIFIED VIA mysql_native_password USING PASSWORD('s3')",
       "ALTER USER u IDENTIFIED VIA mysql_native_password USING PASSWORD(***)"},
      // PostgreSQL's dollar quotes (with and without a tag) and Unicode escape strings.
      {"CREATE ROLE r LOGIN PASSWORD $$it's$$ VALID UNTIL 'infinity'",
       "CREATE ROLE r LOGIN PASSWORD *** VALID UNTIL 'infinity'"},
      {"ALTER ROLE r ENCRYPTED PASSWORD $pw$a$$b'c$pw$;", "ALTER ROLE r ENCRYPTED PASSWORD ***;"},
      {"ALTER ROLE r PASSWORD U&'p\\0061ss' UESCAPE '!';", "ALTER ROLE r PASSWORD ***;"},
      {"ALTER ROLE r PASSWORD u&'p''ss';", "ALTER ROLE r PASSWORD ***;"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskSecrets(c.text).toStdString(), c.masked.toStdString());

  TEngSQLMonitor monitor;
  QStringList traced;
  monitor.OnTrace = [&](QString& statement, QString& result) { traced << statement + " -> " + result; };
  auto connection = MakeOwned<TFakeConnection>(&monitor);
  connection->SetPassword("Xyzzy42");
  connection->Connect();
  monitor.SetActive(true);
  connection->ExecSQL("SELECT 'Xyzzy42'");
  EXPECT_THROW(connection->ExecSQL("FAIL bad password Xyzzy42"), EDatabaseError);
  EXPECT_EQ(traced, QStringList({"SELECT '***' -> OK", "FAIL bad password *** -> bad password ***"}));
  monitor.SetActive(false);
  connection->ExecSQL("SELECT 1");
  EXPECT_EQ(traced.size(), 2);
}

TEST_F(EngineCancel, CancelsADatasetRunningOnAWorker) {
  auto connection = Connected();
  TOwned<TEngDataset> dataset = connection->CreateDataset();
  dataset->SetSQL("WAIT");
  dataset->Cancel();  // the engine cannot cancel: nothing happens
  EXPECT_FALSE(dataset->GetCancelled());

  connection->CanCancel = true;
  connection->KillerClass = TEngQueryKillerClass::Of<TNativeQueryKiller>();
  for (const int mode : {int(emOpen), int(emOpenOrExecute)}) {
    Server.WaitStarted = Server.Interrupted = false;
    std::unique_ptr<TExecThread> thread = dataset->ExecuteInThread(mode);
    {
      std::unique_lock<std::mutex> lock(Server.Lock);
      Server.Waiting.wait(lock, [&] { return Server.WaitStarted; });
    }
    dataset->Cancel();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(10000)));
    EXPECT_EQ(thread->GetFatalException(), nullptr);
    if (mode == emOpen) {
      EXPECT_EQ(dataset->GetLastErrorMessage(), sQueryExecutionCanceled);
    } else {
      EXPECT_FALSE(dataset->HasError());  // a cancelled statement leaves no error in this mode
    }
  }
}

TEST_F(EngineCancel, AWorkerTurnsALostConnectionIntoAnError) {
  auto connection = Connected();
  int asked = 0;
  connection->OnConnectionLost = [&](TEngConnection*, bool& reconnect) {
    ++asked;
    reconnect = true;
  };
  TOwned<TEngDataset> dataset = connection->CreateDataset();
  dataset->SetSQL("SELECT 1");
  Server.Alive = false;
  dataset->ExecuteInThread(emOpen)->wait();
  EXPECT_EQ(asked, 0);
  EXPECT_THROW(dataset->CheckError(), ELostConnection);
  EXPECT_FALSE(connection->GetConnected());
}

TEST_F(EngineCancel, SQLKillerRunsItsStatementOnAClone) {
  struct TKiller : TSQLQueryKiller {
    void GetKillStatement(TEngQueryObject* object, QString& statement) override {
      if (object->SQL() != "quiet")
        statement = QString("KILL %1").arg(object->GetConnection()->GetSessionIDCached());
    }
  };
  auto connection = Connected();
  TOwned<TEngQuery> query = connection->CreateQuery();
  TKiller killer;
  query->SetSQL("quiet");
  killer.KillQuery(query.get());
  EXPECT_TRUE(Server.Log.isEmpty());
  query->SetSQL("ROWS 5");
  killer.KillQuery(query.get());
  EXPECT_TRUE(query->GetCancelled());
  EXPECT_EQ(Server.Log, QStringList({"<connect>", "KILL 42", "<disconnect>"}));
  EXPECT_TRUE(connection->GetConnected());
}

TEST(EngineErrors, CloneKeepsClassAndMessage) {
  EXPECT_EQ(CloneException(nullptr), nullptr);
  const ELostConnection lost(sConnectionLost);
  std::unique_ptr<Exception> copy = CloneException(&lost);
  EXPECT_NE(dynamic_cast<ELostConnection*>(copy.get()), nullptr);
  EXPECT_EQ(copy->Message(), sConnectionLost);
  EXPECT_EQ(copy->ClassName(), "ELostConnection");
}

}  // namespace

namespace {

using DataContainers = FakeEngineTest;

TEST_F(DataContainers, WorkTableTextsAndEmptiers) {
  auto table = std::make_shared<TCoreDataContainerImp>("odd \"name\"");
  QString text;
  table->GetSelectAllSQL(text);
  EXPECT_EQ(text, "select * from \"odd \"\"name\"\"\"");
  table->GetEmptySelectSQL(text);
  EXPECT_EQ(text, "select * from \"odd \"\"name\"\"\" where 1 = 0");
  TCoreDataContainerImp backticked("t", u'`', u'`');
  backticked.GetCountSQL(text);
  EXPECT_EQ(text, "select count(*) from `t`");
  backticked.GetDeleteAllSQL(true, text);
  EXPECT_EQ(text, "delete from `t`");
  backticked.GetDataCaption(text);
  EXPECT_EQ(text, "Data");

  ISQLStatementPtr statement = CreateSQLStatement("select 1", false, table);
  IDataContainerPtr container;
  statement->GetDataContainer(container);
  EXPECT_EQ(container, table);
  EXPECT_FALSE(statement->IsDataModification());

  auto connection = Connected();
  TDataContainerEmptier emptier(connection.get(), std::make_shared<TCoreDataContainerImp>("T"));
  emptier.Empty(true);
  EXPECT_EQ(Server.Log, QStringList({"delete from \"T\""}));
  EXPECT_THROW(TDataContainerEmptier(nullptr, table), EAssertionFailed);

  EXPECT_EQ(GetNullDataEmptier(), GetNullDataEmptier());
  IDataEmptinessAbilityPtr ability = CreateDataEmptinessAbility(false, GetNullDataEmptier());
  IDataEmptierPtr handed;
  ability->GetEmptier(handed);
  EXPECT_EQ(handed, GetNullDataEmptier());
  EXPECT_FALSE(ability->CanEmpty());
  EXPECT_THROW(CreateDataEmptinessAbility(true, nullptr), EAssertionFailed);
}

}  // namespace
