// The SQL Anywhere engine and host over recorded answers (tests/support/RecordedEngine.h): the
// driver string and credentials the driver receives, the steps after connecting in their order,
// the version read and checked, the event types and database names read, and the native errors
// the datasets treat apart.

#include "ASAClassManager.h"
#include "ASAConnection.h"
#include "ASADatabase.h"
#include "ASARecorded.h"
#include "Host.h"
#include "QStringPrinter.h"
#include "RecordedEngine.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TOwned<TASAConnection> MakeConnection(const QString& login = QStringLiteral("O'Neil")) {
  auto connection = MakeOwned<TASAConnection>();
  connection->SetEngineName("sales_srv");
  connection->SetHost("db1");
  connection->SetPort(2638);
  connection->SetDatabase("sales");
  connection->SetUserName(login);
  connection->SetPassword("pw;}x");
  return connection;
}

}  // namespace

TEST(ASARecorded, AfterConnectStepsInOrder) {
  TRecordedServer server({kDriver});
  ScriptServer(server);
  TOwned<TASAConnection> connection = MakeConnection();
  connection->Connect();
  EXPECT_EQ(server.Statements(), (QStringList{kVersionQuery, kSessionQuery, kBlocking, kCharset, kDBAQuery}));
  // The login reaches the DBA check as a bound value, whatever it holds.
  ASSERT_EQ(server.Params().size(), 5u);
  EXPECT_EQ(server.Params().at(4), (std::vector<QVariant>{QStringLiteral("O'Neil")}));
  EXPECT_TRUE(connection->GetIsDBA());
  EXPECT_TRUE(connection->IsUTF8());
  EXPECT_EQ(connection->GetDatabaseCharset(), "UTF-8");
  EXPECT_EQ(connection->GetVersion()->GetText(), "SQL Anywhere 12.0.1.3152");
  EXPECT_EQ(connection->GetVersion()->GetValue(), 12000100);
  EXPECT_EQ(connection->GetSessionIDCached(), 7);

  // The driver received the module's parameters and the credentials apart from them.
  ASSERT_EQ(server.Connects().size(), 1);
  const QString received = server.Connects().at(0);
  for (const char* part : {"DRIVER=SQL Anywhere 16", "ENG=sales_srv", "DBN=sales",
                           "LINKS=tcpip(host=db1;port=2638)", "CharSet=UTF-8", "UID=O'Neil"})
    EXPECT_TRUE(received.contains(part)) << part << " in " << received.toStdString();
  EXPECT_FALSE(received.contains("pw;}x")) << received.toStdString();
  connection->Disconnect();
}

// Blocking and the character set may fail (older servers, missing rights) without failing the
// connect; the DBA check may not. A login without DBA authority is no DBA.
TEST(ASARecorded, WhichAfterConnectErrorsCount) {
  {
    TRecordedServer server({kDriver});
    ScriptServer(server, "SQL Anywhere 16.0.0.2043", "windows-1252", 0);
    server.On(kBlocking).Fails("42000", -200, "Invalid option 'blocking'");
    server.On(kCharset).Fails("42000", -121, "Permission denied");
    TOwned<TASAConnection> connection = MakeConnection("reader");
    connection->Connect();
    EXPECT_TRUE(connection->GetConnected());
    EXPECT_FALSE(connection->GetIsDBA());
    EXPECT_EQ(connection->GetDatabaseCharset(), "");
    EXPECT_FALSE(connection->IsUTF8());
  }
  {
    TRecordedServer server({kDriver});
    ScriptServer(server);
    server.On(kDBAQuery).Fails("42S02", -141, "Table 'sysuserauthority' not found");
    TOwned<TASAConnection> connection = MakeConnection();
    EXPECT_THROW(connection->Connect(), EDatabaseError);
  }
}

// The host refuses servers before version 10, disconnecting again; a newer one connects and reads
// the event types and lists the databases.
TEST(ASARecorded, HostChecksTheVersionAndReadsEventTypesAndDatabases) {
  std::unique_ptr<TDBACoreClassManager> manager = CreateClassManager(TASAClassManager::ClassRef());
  SetCurrentClassManager(manager.get());
  {
    TRecordedServer server({kDriver});
    ScriptServer(server, "Adaptive Server Anywhere 9.0.0.1108");
    TOwned<THost> host = manager->ClassMethods()->CreateHost(nullptr);
    host->GetConnectionOptions()->SetPassword("pw");
    try {
      host->Connect(true);
      ADD_FAILURE() << "connected to version 9";
    } catch (const EDatabaseError& error) {
      EXPECT_EQ(error.Message(), "Version 9.0.0 not supported yet.");
    }
    EXPECT_FALSE(host->GetConnected());
    EXPECT_FALSE(server.Sent("SYSEVENTTYPE"));
  }
  {
    TRecordedServer server({kDriver});
    ScriptServer(server);
    server.On(kDatabases).ReturnsFixture("SELECT Alias AS name FROM SA_DB_INFO ORDER BY Number");
    TOwned<THost> host = manager->ClassMethods()->CreateHost(nullptr);
    host->GetConnectionOptions()->SetPassword("pw");
    host->Connect(true);
    auto* asa = dynamic_cast<TASAHost*>(host.get());
    ASSERT_NE(asa, nullptr);
    EXPECT_EQ(asa->GetEventTypes(),
              (QStringList{"BackupEnd=Fires when a backup is completed",
                           "DatabaseStart=Fires when the database is started",
                           "DBDiskSpace=Checks the free disk space of the database file", "ServerIdle="}));
    QStringList names;
    host->GetDatabaseNames(names, false);
    EXPECT_EQ(names, (QStringList{"sales", "Sales Archive", "utf8"}));

    // An error while reading them is reported with what was read.
    server.On(kDatabases).Fails("08S01", -308, "Connection was terminated");
    names = QStringList{"stale"};
    try {
      host->GetDatabaseNames(names, false);
      ADD_FAILURE() << "the error was swallowed";
    } catch (const EDatabaseError& error) {
      EXPECT_TRUE(error.Message().contains("Connection was terminated")) << error.Message().toStdString();
      EXPECT_TRUE(error.Message().contains("incomplete")) << error.Message().toStdString();
    }
    EXPECT_TRUE(names.isEmpty());
    host->Disconnect();
  }
  SetCurrentClassManager(nullptr);
}

// A row another connection locks (-210) raises at once from a dataset; other errors are kept as
// its last error. A statement whose cursor cannot be opened (-180) is run again as an execute.
TEST(ASARecorded, NativeErrorsOfDatasets) {
  TRecordedServer server({kDriver});
  ScriptServer(server);
  TOwned<TASAConnection> connection = MakeConnection();
  connection->Connect();
  const QString locked = "SELECT * FROM dba.orders WHERE id = 1";
  server.On(locked).Fails("40001", -210, "User 'other' has the row in 'orders' locked");
  const QString missing = "SELECT * FROM dba.nowhere";
  server.On(missing).Fails("42S02", -141, "Table 'nowhere' not found");

  TOwned<TEngDataset> dataset = connection->CreateDataset();
  dataset->SetSQLText(locked);
  for (int mode : {emOpen, emOpenOrExecute}) {
    try {
      dataset->Execute(mode);
      ADD_FAILURE() << "a locked row was kept as an error, mode " << mode;
    } catch (const EODBCError& error) {
      EXPECT_EQ(error.GetNativeError(), -210);
    }
  }
  dataset->SetSQLText(missing);
  EXPECT_NO_THROW(dataset->Execute(emOpen));
  EXPECT_TRUE(dataset->HasError());

  const QString call = "CALL dba.refresh_totals()";
  server.On(call).AffectsRows(0).NotASelect();
  server.On(call).Fails("24501", -180, "Cursor not open").Times(1).NotASelect();
  dataset->SetSQLText(call);
  dataset->Execute(emOpenOrExecute);
  EXPECT_FALSE(dataset->HasError()) << dataset->GetLastErrorMessage().toStdString();
  EXPECT_EQ(server.Statements().filter(call).size(), 2);
  connection->Disconnect();
}

// A user's cancel stops the running statement on its own session: no second connection is opened.
TEST(ASARecorded, CancelRunsOnTheStatementsOwnSession) {
  TRecordedServer server({kDriver});
  ScriptServer(server);
  TOwned<TASAConnection> connection = MakeConnection();
  connection->Connect();
  const QString slow = "SELECT COUNT(*) AS n FROM dba.big_table";
  server.On(slow).WaitsForCancel();
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQLText(slow);
  std::thread user([&] {
    {
      std::unique_lock<std::mutex> lock(server.Lock);
      server.Waiting.wait(lock, [&] { return server.WaitStarted; });
    }
    query->Cancel();
  });
  EXPECT_THROW(query->Open(), EQueryCancel);
  user.join();
  EXPECT_TRUE(query->GetCancelled());
  EXPECT_EQ(server.Log.mid(server.Log.size() - 2), (QStringList{slow, "<cancel>"}));
  EXPECT_EQ(server.Connects().size(), 1);
  connection->Disconnect();
}
