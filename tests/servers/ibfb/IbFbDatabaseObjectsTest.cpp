// Database triggers, DDL triggers, packages, processes and secondary files on databases of the
// Firebird test server: each kind loads from the catalog with its properties, the scripts the module
// writes recreate equal objects on an empty database, changes are written in the statements the
// server takes, a second connection's running statement shows in the process list and ends when
// its process is killed, and a secondary file is listed.

#include "IbFbScratchDatabase.h"
#include "QStringPrinter.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Checks how the module reads, scripts and alters the objects below on a live server, mostly by
// comparing generated text with the exact expected text. Tests built on the fixture suite work
// through its `database` and `scratch` members; the test that alters objects makes a database of
// its own from the same statements, so its changes stay there. Scripts run on the scratch
// database's admin connection and are committed, then objects are loaded through another
// connection to see what the server stored. The process tests add one more connection whose
// statements are to be observed, and one test uses no server at all.
const QStringList kFixture = {
    "CREATE TRIGGER \"On Connect\" ACTIVE ON CONNECT POSITION 0 AS\nBEGIN\nEND",
    "CREATE TRIGGER TR_COMMIT INACTIVE ON TRANSACTION COMMIT POSITION 5 AS\n"
    "DECLARE X VARCHAR(5) = '^';\nBEGIN\n  X = 'a';\nEND",
    "CREATE TRIGGER \"ddl Log\" AFTER CREATE TABLE OR DROP TABLE AS\nBEGIN\nEND",
    "CREATE TRIGGER DDL_ANY INACTIVE BEFORE ANY DDL STATEMENT POSITION 2 AS\nBEGIN\n  /* all */\nEND",
    "CREATE PACKAGE \"Pkg One\" AS\nBEGIN\n  FUNCTION F(X INTEGER) RETURNS INTEGER;\nEND",
    "CREATE PACKAGE BODY \"Pkg One\" AS\nBEGIN\n  FUNCTION F(X INTEGER) RETURNS INTEGER AS\n  BEGIN\n"
    "    RETURN X + 1; -- '^'\n  END\nEND",
    "COMMENT ON TRIGGER TR_COMMIT IS 'at commit'",
};

// Every user object of the package lists and the database and DDL trigger lists, fully loaded.
QList<TMetaObject*> LoadAll(TIbFbDatabase* database) {
  // Packages hang under the default namespace, while both trigger lists are asked of the database
  // itself. The replay test runs scripts in the order of the returned list, and the server creates
  // a package body only once its header exists, so headers stay ahead of bodies here.
  TMetaObject* schema = database->GetDefaultNameSpace();
  return LoadUserObjects({schema->FindChildMetaList(TIbFbPackage::ClassRef()),
                          schema->FindChildMetaList(TIbFbPackageBody::ClassRef()),
                          database->GetDatabaseTriggers(), database->GetDDLTriggers()});
}

// Joins the definitions in list order with a separator line, so a single string comparison catches
// a missing object, a changed order and a changed text.
QString Definitions(const QList<TMetaObject*>& objects) {
  QStringList blocks;
  for (TMetaObject* object : objects) {
    QString text;
    object->GetDefinition(text);
    blocks << text;
  }
  return blocks.join("\n----\n");
}

// The trace adds the script to a failure message. The commit makes the changes visible to the
// other connections the tests load through. A failed ASSERT leaves only this function, before the
// commit, and the calling test goes on.
void RunScript(TIbFbScratchDatabase& scratch, const QString& script) {
  SCOPED_TRACE(script.toStdString());
  ASSERT_NO_THROW(scratch.Admin()->RunScriptText(script));
  if (scratch.Admin()->InTransaction()) scratch.Admin()->Commit();
}

// Passes itself as the template argument, which lets the base reach the static Fixture() without
// an instance.
class IbFbDatabaseObjects : public TIbFbFixtureSuite<IbFbDatabaseObjects> {
 public:
  static QStringList Fixture() { return kFixture; }
};

TEST_F(IbFbDatabaseObjects, KindsLoadWithTheirProperties) {
  const QList<TMetaObject*> objects = LoadAll(database.get());
  auto* connect = Find<TIbFbDatabaseTrigger>(objects, "On Connect");
  ASSERT_NE(connect, nullptr);
  EXPECT_TRUE(connect->IsActive());
  EXPECT_EQ(connect->GetEventText(), "CONNECT");
  EXPECT_EQ(connect->GetPosition(), 0);
  QString text;
  // The body begins after AS and its line break, so the text holds neither. For TR_COMMIT below it
  // therefore starts at DECLARE, because local declarations belong to the body.
  connect->GetBody(text);
  EXPECT_EQ(text, "BEGIN\nEND");

  auto* commit = Find<TIbFbDatabaseTrigger>(objects, "TR_COMMIT");
  ASSERT_NE(commit, nullptr);
  EXPECT_FALSE(commit->IsActive());
  EXPECT_EQ(commit->GetEventText(), "TRANSACTION COMMIT");
  EXPECT_EQ(commit->GetPosition(), 5);
  EXPECT_EQ(commit->GetComment(), "at commit");
  commit->GetBody(text);
  EXPECT_EQ(text, "DECLARE X VARCHAR(5) = '^';\nBEGIN\n  X = 'a';\nEND");

  auto* log = Find<TIbFbDDLTrigger>(objects, "ddl Log");
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->GetTimingText(), "AFTER");
  log->GetEventsText(text);
  EXPECT_EQ(text, "CREATE TABLE OR DROP TABLE");
  auto* any = Find<TIbFbDDLTrigger>(objects, "DDL_ANY");
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(any->GetTimingText(), "BEFORE");
  EXPECT_FALSE(any->IsActive());
  EXPECT_EQ(any->GetPosition(), 2);
  any->GetEventsText(text);
  EXPECT_EQ(text, "ANY DDL STATEMENT");

  auto* header = Find<TIbFbPackage>(objects, "Pkg One");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetBody(), "BEGIN\n  FUNCTION F(X INTEGER) RETURNS INTEGER;\nEND");
  // Header and body share the name "Pkg One"; the type given to Find is what tells them apart.
  auto* body = Find<TIbFbPackageBody>(objects, "Pkg One");
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->GetBody().contains("RETURN X + 1; -- '^'")) << body->GetBody().toStdString();
  // Loading records no change.
  for (TMetaObject* object : objects) EXPECT_FALSE(object->IsModified()) << object->GetName().toStdString();
}

TEST_F(IbFbDatabaseObjects, ScriptsRunOnAnEmptyDatabaseRecreateEqualObjects) {
  const QList<TMetaObject*> objects = LoadAll(database.get());
  const QString loaded = Definitions(objects);
  TIbFbScratchDatabase empty(3, {});
  for (TMetaObject* object : objects) {
    QString script;
    // TR_COMMIT and the package body both contain '^', so their scripts run only if the statement
    // terminator chosen for them does not occur in the text.
    object->GetCreateScript(script);
    RunScript(empty, script);
  }
  TOwned<TIbFbDatabase> copy = empty.Open();
  const QList<TMetaObject*> recreated = LoadAll(copy.get());
  EXPECT_EQ(Definitions(recreated).toStdString(), loaded.toStdString());
  EXPECT_EQ(Find<TIbFbDatabaseTrigger>(recreated, "TR_COMMIT")->GetComment(), "at commit");
  // The recreated package runs.
  QString value;
  // F adds 1, so 41 gives 42. RDB$DATABASE holds exactly one row, which makes the select return a
  // single value.
  copy->ExecuteScalar("SELECT \"Pkg One\".F(41) AS V FROM RDB$DATABASE", "V", value);
  EXPECT_EQ(value, "42");
}

TEST_F(IbFbDatabaseObjects, ChangesAreWrittenInTheStatementsTheServerTakes) {
  TIbFbScratchDatabase own(3, kFixture);
  TOwned<TIbFbDatabase> changed = own.Open();
  const QList<TMetaObject*> objects = LoadAll(changed.get());
  QString text;

  // The active flag alone.
  auto* connect = Find<TIbFbDatabaseTrigger>(objects, "On Connect");
  connect->SetActive(false);
  // With only the flag changed the script is one statement ended by a semicolon: no body, hence no
  // SET TERM around it.
  connect->GetAlterScript(text);
  EXPECT_EQ(text, "ALTER TRIGGER \"On Connect\" INACTIVE;");
  RunScript(own, text);

  // A body change restates the active word and the position; the server takes no event clause in
  // ALTER TRIGGER.
  auto* commit = Find<TIbFbDatabaseTrigger>(objects, "TR_COMMIT");
  commit->SetBody("BEGIN\n  /* changed ^ */\nEND");
  EXPECT_FALSE(commit->NeedsRecreate());
  commit->GetAlterScript(text);
  // The new body contains '^', so the terminator becomes "!!"; the DDL trigger further down has no
  // '^' and keeps the usual one. INACTIVE and POSITION 5 come from the fixture. Clauses are parted
  // by CRLF, while the body keeps the bare line feeds it was given.
  EXPECT_EQ(text.toStdString(),
            "SET TERM !! ;\r\n\r\nALTER TRIGGER TR_COMMIT\r\nINACTIVE\r\nPOSITION 5\r\nAS\r\nBEGIN\n  /* "
            "changed ^ */\nEND!!\r\n\r\nSET TERM ; !!");
  RunScript(own, text);
  // A new event cannot be altered in: the trigger is recreated.
  commit->GetEvent()->SetValue(TIbFbDatabaseTriggerEvents::TransactionRollback);
  EXPECT_TRUE(commit->IsModified());
  // This was false after the body change, so it is the event that turns it. No script is made from
  // the new event, so it stays in memory and the server keeps TRANSACTION COMMIT.
  EXPECT_TRUE(commit->NeedsRecreate());

  // A DDL trigger is changed by RECREATE.
  auto* log = Find<TIbFbDDLTrigger>(objects, "ddl Log");
  log->SetBody("BEGIN\n  /* logged */\nEND");
  log->GetAlterScript(text);
  // RECREATE replaces the whole trigger, so the script spells out ACTIVE and POSITION 0 even
  // though the fixture statement named neither.
  EXPECT_EQ(text.toStdString(),
            "SET TERM ^ ;\r\n\r\nRECREATE TRIGGER \"ddl Log\"\r\nACTIVE\r\nAFTER\r\n  CREATE TABLE OR\r\n  DROP "
            "TABLE\r\nPOSITION 0\r\nAS\r\nBEGIN\n  /* logged */\nEND^\r\n\r\nSET TERM ; ^");
  RunScript(own, text);

  // The header is altered, the body recreated.
  auto* header = Find<TIbFbPackage>(objects, "Pkg One");
  // The header goes first: it declares G, and the body recreated next must implement every
  // function the header declares.
  header->SetBody("BEGIN\n  FUNCTION F(X INTEGER) RETURNS INTEGER;\n  FUNCTION G RETURNS INTEGER;\nEND");
  header->GetAlterScript(text);
  EXPECT_TRUE(text.contains("\r\nALTER PACKAGE \"Pkg One\"\r\nAS\r\nBEGIN")) << text.toStdString();
  RunScript(own, text);
  auto* body = Find<TIbFbPackageBody>(objects, "Pkg One");
  body->SetBody(
      "BEGIN\n  FUNCTION F(X INTEGER) RETURNS INTEGER AS\n  BEGIN\n    RETURN X + 2;\n  END\n"
      "  FUNCTION G RETURNS INTEGER AS\n  BEGIN\n    RETURN 7;\n  END\nEND");
  body->GetAlterScript(text);
  EXPECT_TRUE(text.contains("\r\nRECREATE PACKAGE BODY \"Pkg One\"\r\nAS\r\nBEGIN")) << text.toStdString();
  RunScript(own, text);

  // What the statements changed loads back, and the package runs its new body.
  const QList<TMetaObject*> again = LoadAll(changed.get());
  EXPECT_FALSE(Find<TIbFbDatabaseTrigger>(again, "On Connect")->IsActive());
  Find<TIbFbDatabaseTrigger>(again, "TR_COMMIT")->GetBody(text);
  EXPECT_EQ(text, "BEGIN\n  /* changed ^ */\nEND");
  Find<TIbFbDDLTrigger>(again, "ddl Log")->GetBody(text);
  EXPECT_EQ(text, "BEGIN\n  /* logged */\nEND");
  QString value;
  // F(1) is now 1 + 2 = 3 and G() is 7, giving 10; the old F would have made it 9.
  changed->ExecuteScalar("SELECT \"Pkg One\".F(1) + \"Pkg One\".G() AS V FROM RDB$DATABASE", "V", value);
  EXPECT_EQ(value, "10");
}

// New objects and the DDL trigger types, without a server.
TEST(IbFbDatabaseObjectScripts, NewObjectsAndTriggerTypes) {
  TIbFbTestKind kind;
  TOwned<TIbFbDatabaseTrigger> trigger(
      static_cast<TIbFbDatabaseTrigger*>(TIbFbDatabaseTrigger::ClassRef()->Create(nullptr)));
  trigger->SetObjectName("NEW_T");
  QString text;
  // Only the name was set, so the CONNECT event and the placeholder body in the expected text are
  // the defaults of a new trigger.
  trigger->GetDefinition(text);
  // Active and at position 0: neither word is written.
  EXPECT_EQ(text.toStdString(),
            "\r\nSET TERM ^ ;\r\n\r\nCREATE TRIGGER NEW_T\r\nON CONNECT\r\nAS\r\nBEGIN\r\n\t/* Trigger text "
            "*/\r\nEND^\r\n\r\nSET TERM ; ^");

  // Copies keep events of their own.
  TOwned<TIbFbDatabaseTrigger> copy(
      static_cast<TIbFbDatabaseTrigger*>(TIbFbDatabaseTrigger::ClassRef()->Create(nullptr)));
  // Set before Assign and different from the default CONNECT, so the copy can show DISCONNECT only
  // if Assign carried the event over.
  trigger->GetEvent()->SetValue(TIbFbDatabaseTriggerEvents::Disconnect);
  copy->Assign(trigger.get());
  EXPECT_EQ(copy->GetEventText(), "DISCONNECT");
  EXPECT_NE(copy->GetEvent(), trigger->GetEvent());

  TOwned<TIbFbPackage> package(static_cast<TIbFbPackage*>(TIbFbPackage::ClassRef()->Create(nullptr)));
  package->SetObjectName("P");
  package->GetDefinition(text);
  EXPECT_EQ(text.toStdString(),
            "\r\nSET TERM ^ ;\r\n\r\nCREATE PACKAGE P\r\nAS\r\nBEGIN\r\nEND^\r\n\r\nSET TERM ; ^");
  EXPECT_TRUE(package->CanRename()) << "a new package";

  // A type code is a bit mask. Bit 3 yields DROP TABLE and bit 47 DROP MAPPING, so the shifts are
  // done on qint64: an int has no bit 47. In the first case 16384 + 1 + 2 yields just one event,
  // so not every set bit stands for one.
  const struct {
    qint64 Type;
    const char* Events;
  } cases[] = {
      {16384 + 1 + 2, "CREATE TABLE"},
      {16384 + (qint64(1) << 3) + (qint64(1) << 47), "DROP TABLE OR DROP MAPPING"},
      // Every event bit but 13 set: any statement.
      {0x7FFFFFFFFFFFDFFELL, "ANY DDL STATEMENT"},
  };
  for (const auto& c : cases) {
    QStringList events;
    const TIbFbDDLTrigger::TEvents set = TIbFbDDLTrigger::EventsOfType(c.Type);
    // Position i in the set and in EventTexts() means the same event, and walking upwards fixes
    // the order of the joined text: DROP TABLE comes before DROP MAPPING.
    for (int i = 0; i < TIbFbDDLTrigger::EventCount; ++i)
      if (set.test(i)) events << TIbFbDDLTrigger::EventTexts()[i];
    EXPECT_EQ(events.join(" OR ").toStdString(), c.Events) << c.Type;
  }
}

TEST_F(IbFbDatabaseObjects, ARunningStatementShowsAsAProcessAndEndsWhenKilled) {
  TMetaObjectList* processes = database->GetProcesses();
  ASSERT_NE(processes, nullptr);
  ASSERT_TRUE(processes->IsVisible());

  TIbFbConnectionOptions options;
  SetFirebirdTestOptions(&options);
  // Set after the general test options so that the connection opens the scratch file, the database
  // whose process list is read.
  options.SetDatabase(scratch->File());
  auto other = MakeOwned<TIbFbConnection>();
  other->ApplyOptions(&options);
  other->Connect();
  auto query = other->CreateQuery();
  // The only row comes after the loop, so Open() blocks while the server counts. BIGINT is needed
  // because 4000000000 exceeds the INTEGER limit of 2147483647.
  query->SetSQL(
      "EXECUTE BLOCK RETURNS (n BIGINT) AS BEGIN n = 0; WHILE (n < 4000000000) DO n = n + 1; SUSPEND; END");
  // Atomic because the polling loop reads it while the worker may write it. The plain `error`
  // pointer is read only after join().
  std::atomic<bool> done{false};
  std::unique_ptr<Exception> error;
  const auto started = std::chrono::steady_clock::now();
  std::thread worker([&] {
    try {
      query->Open();
    } catch (const Exception& e) {
      // Cloned because the caught exception ends with the handler, while the test looks at the
      // error after the thread has finished.
      error.reset(e.Clone());
    }
    done = true;
  });

  // The statement shows in the list once the server runs it.
  TIbFbProcess* running = nullptr;
  // Up to 100 rounds of 100 ms, about ten seconds plus the refreshes. It stops early when the
  // statement is found or has already ended.
  for (int attempt = 0; attempt < 100 && !running && !done; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    processes->Refresh(rfRows, TMetadataFilter());
    for (int i = 0; i < processes->GetCount(); ++i) {
      auto* process = dynamic_cast<TIbFbProcess*>(processes->GetMetaItem(i));
      ASSERT_NE(process, nullptr);
      QString sql;
      process->GetSQLText(sql);
      if (sql.contains("WHILE (n < 4000000000)")) running = process;
    }
  }
  ASSERT_NE(running, nullptr) << "the running statement never showed";
  EXPECT_GT(running->GetAttachmentID(), 0);
  EXPECT_FALSE(running->IsSystem());
  EXPECT_FALSE(running->GetAuthMethod().isEmpty()) << "a Firebird 3 text";
  auto* properties = dynamic_cast<TIbFbProcessObjectProperties*>(running->GetProperties());
  ASSERT_NE(properties, nullptr);
  EXPECT_FALSE(properties->IsolationMode->GetValue().isEmpty());

  QString kill;
  running->GetKillStatement(kill);
  EXPECT_EQ(kill.toStdString(),
            QStringLiteral("DELETE FROM MON$ATTACHMENTS\r\nWHERE\r\n  MON$ATTACHMENT_ID = %1")
                .arg(running->GetAttachmentID())
                .toStdString());
  // Copied by value because the list is refreshed again after the kill, and `running` points to an
  // item of that list.
  const qint64 killed = running->GetAttachmentID();
  TIbFbConnection* admin = scratch->Admin();
  if (!admin->GetConnected()) admin->Connect();
  // Deleting an attachment's row from MON$ATTACHMENTS makes the server end that connection, which
  // should make the worker's Open() throw.
  admin->ExecSQL(kill);
  if (admin->InTransaction()) admin->Commit();
  worker.join();
  EXPECT_NE(error, nullptr) << "the killed statement reported success";
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
  // The killed attachment's transactions are gone from the list.
  processes->Refresh(rfRows, TMetadataFilter());
  for (int i = 0; i < processes->GetCount(); ++i)
    EXPECT_NE(dynamic_cast<TIbFbProcess*>(processes->GetMetaItem(i))->GetAttachmentID(), killed);
}

// A transaction shows the statement running in it: cursors its attachment keeps open and does not
// fetch from run nowhere, so no transaction of the attachment shows their text.
TEST_F(IbFbDatabaseObjects, ATransactionShowsOnlyTheStatementRunningInIt) {
  TMetaObjectList* processes = database->GetProcesses();
  ASSERT_NE(processes, nullptr);
  TIbFbConnectionOptions options;
  SetFirebirdTestOptions(&options);
  options.SetDatabase(scratch->File());
  auto other = MakeOwned<TIbFbConnection>();
  other->ApplyOptions(&options);
  other->Connect();
  auto first = other->CreateQuery();
  first->SetSQL("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS");
  first->Open();
  auto second = other->CreateQuery();
  second->SetSQL("SELECT RDB$FIELD_NAME FROM RDB$FIELDS");
  second->Open();
  // The session number of the connection is matched against each process's attachment number,
  // which picks this connection's rows out of those of all the others.
  const qint64 attachment = other->GetSessionIDCached();
  ASSERT_GT(attachment, 0);

  processes->Refresh(rfRows, TMetadataFilter());
  // Counts the rows checked, so the test cannot pass merely because the attachment was missing
  // from the list.
  int rows = 0;
  for (int i = 0; i < processes->GetCount(); ++i) {
    auto* process = dynamic_cast<TIbFbProcess*>(processes->GetMetaItem(i));
    if (!process || process->GetAttachmentID() != attachment) continue;
    ++rows;
    QString sql;
    process->GetSQLText(sql);
    EXPECT_TRUE(sql.trimmed().isEmpty()) << "transaction " << process->GetName().toStdString() << ": "
                                         << sql.toStdString();
  }
  EXPECT_GT(rows, 0);
  // The queries belong to the connection, so they are released before it disconnects. Until here
  // they had to stay open, since open but idle cursors are the case under test.
  first.reset();
  second.reset();
  other->Disconnect();
}

TEST(IbFbSecondaryFiles, ADatabaseMadeWithOneListsItAndNamesTheNext) {
  // This test stands outside the fixture suite, so it checks for a server itself before creating
  // anything.
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  TIbFbTestKind kind;
  const QString second = QStringLiteral("/tmp/%1_part2.fdb").arg(UniqueFbName("ibfb_files"));
  TIbFbScratchDatabase scratch(3, {QStringLiteral("ALTER DATABASE ADD FILE '%1' STARTING AT PAGE 3000").arg(second)});
  TOwned<TIbFbDatabase> database = scratch.Open();
  TMetaObjectList* files = database->GetDBFiles();
  ASSERT_NE(files, nullptr);
  files->Refresh(rfRows, TMetadataFilter());
  // One entry, although the database now has two files: the primary file is not listed.
  ASSERT_EQ(files->GetCount(), 1);
  auto* file = dynamic_cast<TIbFbDBFile*>(files->GetMetaItem(0));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetName(), second);
  EXPECT_EQ(file->GetStartPage(), 3000);
  EXPECT_FALSE(file->CanDrop());
  QString text;
  file->GetDropScript(text, false);
  EXPECT_TRUE(text.isEmpty());
  file->GetDefinition(text);
  EXPECT_EQ(text.toStdString(),
            QStringLiteral("ALTER DATABASE\r\n  ADD FILE '%1'\r\n  STARTING AT PAGE 3000").arg(second).toStdString());
  // The next file follows the database's own name, in its case on a POSIX server.
  QString stem = scratch.File();
  // Cuts the four characters of ".fdb". A database file /x/abc.fdb would give /x/abc01.fdb: the
  // number 1 is written with two digits, and the name of the existing second file plays no part.
  stem.chop(4);
  EXPECT_EQ(files->GenerateUniqueName(QString(), 1, false), stem + "01.fdb");
}

}  // namespace
