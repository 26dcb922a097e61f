// Queues and queue tables loaded from the recorded catalog and their queue-administration blocks:
// each block ends with a "/" line, is cut whole by the Oracle splitter, and carries names and
// comments as literals with their quotes doubled.

#include "OraConnection.h"
#include "OraRecordedScene.h"
#include "OraTestScene.h"
#include "QStringPrinter.h"

#include <QFile>

namespace {

// Reads the statement text the module is expected to send, which the recorded server then matches.
// The trim drops the newline that ends the file, which is no part of the statement. A file that
// can't be opened is reported with EXPECT, since ASSERT can't return from a function with a
// result, and the text then comes back empty.
QString Golden(const QString& name) {
  QFile file(QStringLiteral(TEST_FIXTURES_DIR "/oracle/queries/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(file.readAll()).trimmed();
}

// Each test gets its own recorded server and a connected host with the schema HR built by hand.
// The queues and queue tables are loaded only by the tests that call LoadQueues or
// LoadQueueTables, so a test of a new queue starts without them.
class OraQueues : public OraSceneTest {
 protected:
  void SetUp() override {
    OraSceneTest::SetUp();
    // The fixture and the answers to the connect statements have to be registered before
    // ConnectHost, because connecting already sends those statements.
    Server.UseFixture(QStringLiteral("oracle/objects_b.sql"));
    ScriptOraConnect(Server, QStringLiteral("10.2.0.0.0"),
                     QStringLiteral("Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod"));
    ConnectHost();
    Db->SetNew(false);
    // The schema is made through its metaclass, which hands back a more general type, hence the
    // cast. It is marked as not new, like the database, so both stand for objects that already
    // exist on the server.
    Hr = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
    Hr->SetObjectName(QStringLiteral("HR"));
    Hr->SetNew(false);
    Db->GetNameSpaces()->Add(Hr);
  }
  // Ties the module's own statement, read from the golden file, to a plainer query that is run
  // over the fixture. The aliases must stay as they are, because the loaded values travel under
  // them: a QUEUE_MAX_RETRIES of 5 ends up as "max_retries => 5" in the block of ORDERS_Q.
  void LoadQueues() {
    // ALL_QUEUES joined with ALL_OBJECTS as the module's query reads them for HR.
    Server.On(Golden(QStringLiteral("queues.schema.v10.sql")))
        .ReturnsFixture(QStringLiteral(
            "SELECT QUEUE.OWNER AS owner, QUEUE.NAME AS name, QUEUE.OWNER AS contName, OBJ.OBJECT_ID AS oid, "
            "OBJ.CREATED AS CP_CREATED, OBJ.LAST_DDL_TIME AS CP_LAST_DDL_TIME, OBJ.STATUS AS CP_STATUS, "
            "OBJ.TEMPORARY AS CP_TEMPORARY, QUEUE.QUEUE_TABLE AS QUEUE_QUEUE_TABLE, QUEUE.QID AS QUEUE_QID, "
            "QUEUE.QUEUE_TYPE AS QUEUE_QUEUE_TYPE, QUEUE.MAX_RETRIES AS QUEUE_MAX_RETRIES, QUEUE.RETRY_DELAY "
            "AS "
            "QUEUE_RETRY_DELAY, QUEUE.ENQUEUE_ENABLED AS QUEUE_ENQUEUE_ENABLED, QUEUE.DEQUEUE_ENABLED AS "
            "QUEUE_DEQUEUE_ENABLED, QUEUE.RETENTION AS QUEUE_RETENTION, QUEUE.USER_COMMENT AS description, "
            "QUEUE.NETWORK_NAME AS NETWORK_NAME FROM ALL_QUEUES QUEUE INNER JOIN ALL_OBJECTS OBJ ON "
            "QUEUE.OWNER = OBJ.OWNER AND QUEUE.NAME = OBJ.OBJECT_NAME WHERE QUEUE.OWNER = 'HR' AND "
            "OBJ.OBJECT_TYPE = 'QUEUE' ORDER BY owner, name"));
    // Refresh sends the query, so it has to come after the answer is registered.
    Hr->GetQueues()->Refresh(rfRows | rfList, TMetadataFilter());
  }
  // Works as LoadQueues does, over three views. The joins are inner ones, so a queue table is
  // loaded only when the fixture has its row in ALL_OBJECTS, in ALL_QUEUE_TABLES and in
  // ALL_ALL_TABLES; the ST_ columns from the last are the source of the storage clause.
  void LoadQueueTables() {
    // ALL_QUEUE_TABLES with the storage of ALL_ALL_TABLES as the module's query reads them for HR.
    Server.On(Golden(QStringLiteral("queuetables.schema.v10.sql")))
        .ReturnsFixture(QStringLiteral(
            "SELECT OBJ.OWNER AS owner, OBJ.OBJECT_NAME AS name, OBJ.OBJECT_ID AS oid, OBJ.CREATED AS "
            "CP_CREATED, "
            "OBJ.LAST_DDL_TIME AS CP_LAST_DDL_TIME, OBJ.STATUS AS CP_STATUS, OBJ.TEMPORARY AS CP_TEMPORARY, "
            "OBJ.OWNER AS contName, QT.USER_COMMENT AS description, QT.TYPE AS QTAB_TYPE, QT.OBJECT_TYPE AS "
            "QTAB_OBJECT_TYPE, QT.SORT_ORDER AS QTAB_SORT_ORDER, QT.RECIPIENTS AS QTAB_RECIPIENTS, "
            "QT.MESSAGE_GROUPING AS QTAB_MESSAGE_GROUPING, QT.COMPATIBLE AS QTAB_COMPATIBLE, "
            "QT.PRIMARY_INSTANCE AS QTAB_PRIMARY_INSTANCE, QT.SECONDARY_INSTANCE AS QTAB_SECONDARY_INSTANCE, "
            "QT.OWNER_INSTANCE AS QTAB_OWNER_INSTANCE, QT.SECURE AS QTAB_SECURE, AT.TABLESPACE_NAME AS "
            "ST_TABLESPACE_NAME, AT.PCT_INCREASE AS ST_PCT_INCREASE, AT.INITIAL_EXTENT AS ST_INITIAL_EXTENT, "
            "AT.MIN_EXTENTS AS ST_MIN_EXTENTS, AT.MAX_EXTENTS AS ST_MAX_EXTENTS, AT.NEXT_EXTENT AS "
            "ST_NEXT_EXTENT, AT.FREELISTS AS ST_FREELISTS, AT.FREELIST_GROUPS AS ST_FREELIST_GROUPS, "
            "AT.BUFFER_POOL AS ST_BUFFER_POOL, AT.PCT_USED AS ST_PCT_USED, AT.PCT_FREE AS ST_PCT_FREE, "
            "AT.INI_TRANS AS ST_INI_TRANS, AT.MAX_TRANS AS ST_MAX_TRANS FROM ALL_OBJECTS OBJ INNER JOIN "
            "ALL_QUEUE_TABLES QT ON OBJ.OWNER = QT.OWNER AND OBJ.OBJECT_NAME = QT.QUEUE_TABLE INNER JOIN "
            "ALL_ALL_TABLES AT ON OBJ.OWNER = AT.OWNER AND OBJ.OBJECT_NAME = AT.TABLE_NAME WHERE "
            "OBJ.OBJECT_TYPE = 'TABLE' AND OBJ.OWNER = 'HR' ORDER BY owner, name"));
    Hr->GetQueueTables()->Refresh(rfRows | rfList, TMetadataFilter());
  }
  // Gives null both when the list returns no object and when the object is of another class, so
  // callers assert on the result before using it.
  template <typename T>
  T* Find(TMetaObjectList* list, const char* name) {
    return dynamic_cast<T*>(list->FindObject(QLatin1String(name)));
  }

  // Being a member, the server exists before SetUp connects and outlives TearDown.
  TRecordedServer Server{{kOraDriver}};
  // Set in SetUp and not deleted here; the fixture only keeps the pointer after adding the schema
  // to the database's list.
  TOraNameSpace* Hr = nullptr;
};

// Turns the output parameter into a result, so that a block can be compared or joined within one
// expression.
QString Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text;
}

// Gives the script of the pending changes, measured from the loaded values or from the last
// ClearModifications; it is empty when no value differs.
QString Apply(TMetaObject* object) {
  QString text;
  object->GetApplyScript(text);
  return text;
}

}  // namespace

TEST_F(OraQueues, QueuesFromTheCatalogAndTheirCreateBlocks) {
  LoadQueues();
  auto* orders = Find<TOraQueue>(Hr->GetQueues(), "ORDERS_Q");
  auto* exceptions = Find<TOraQueue>(Hr->GetQueues(), "AQ$_ORDERS_QT_E");
  ASSERT_TRUE(orders && exceptions);
  EXPECT_EQ(orders->GetQueueTableName(), "ORDERS_QT");
  // Retention is held as a number of seconds with -1 for infinite, which the create block below
  // writes as SYS.DBMS_AQADM.INFINITE.
  EXPECT_EQ(orders->GetRetentionTime(), -1);
  EXPECT_TRUE(orders->GetEnqueueEnabled());
  EXPECT_FALSE(exceptions->GetEnqueueEnabled());
  EXPECT_EQ(exceptions->GetQueueType(), oqtException);
  EXPECT_EQ(orders->GetQueueId(), 74022);
  // FOREVER is the package's INFINITE.
  EXPECT_EQ(
      Definition(orders).toStdString(),
      "BEGIN\r\n  SYS.DBMS_AQADM.CREATE_QUEUE (\r\n    queue_name => 'HR.ORDERS_Q',\r\n    "
      "queue_table => 'HR.ORDERS_QT',\r\n    max_retries => 5,\r\n    retry_delay => 60,\r\n    "
      "retention_time => SYS.DBMS_AQADM.INFINITE,\r\n    comment => 'Orders to ship'\r\n  );\r\nEND;\r\n/");
  // The name with the dollar sign is put in double quotes inside the literal, while ORDERS_Q goes
  // bare. This block names its queue type and leaves out the counters and the retention, so the
  // package's defaults apply to them.
  EXPECT_EQ(Definition(exceptions).toStdString(),
            "BEGIN\r\n  SYS.DBMS_AQADM.CREATE_QUEUE (\r\n    queue_name => 'HR.\"AQ$_ORDERS_QT_E\"',\r\n    "
            "queue_table => 'HR.ORDERS_QT',\r\n    queue_type => SYS.DBMS_AQADM.EXCEPTION_QUEUE,\r\n    "
            "comment => 'exception queue'\r\n  );\r\nEND;\r\n/");
  QString drop;
  orders->GetDropScript(drop, false);
  EXPECT_EQ(drop.toStdString(),
            "BEGIN\r\n  SYS.DBMS_AQADM.DROP_QUEUE (\r\n    queue_name => 'HR.ORDERS_Q');\r\nEND;\r\n/");
  // A block and what follows it are two statements: the block is cut whole at its "/" line.
  const QStringList statements = OracleStatements(Definition(orders) + QStringLiteral("\r\n") + drop);
  // The block has semicolons of its own after the call and after END, so cutting at semicolons
  // would give more than two pieces. The line break put between the scripts keeps the "/" alone on
  // its line.
  ASSERT_EQ(statements.size(), 2) << statements.join(u'|').toStdString();
  EXPECT_TRUE(statements[0].startsWith(QStringLiteral("BEGIN")) &&
              statements[0].contains(QStringLiteral("END;")));
}

TEST_F(OraQueues, NewQueueWithCountersAtZeroAndQuotedNames) {
  // AddNew hands back a general pointer, so the dynamic_cast checks that the list of queues really
  // makes a TOraQueue.
  auto* queue = dynamic_cast<TOraQueue*>(static_cast<TVGObject*>(Hr->GetQueues()->AddNew()));
  ASSERT_NE(queue, nullptr);
  queue->SetObjectName(QStringLiteral("Q1"));
  queue->SetQueueTableName(QStringLiteral("QT1"));
  // Only the two names are written: counters left at zero, an unset type and an empty comment add
  // no arguments.
  EXPECT_EQ(Definition(queue).toStdString(),
            "BEGIN\r\n  SYS.DBMS_AQADM.CREATE_QUEUE (\r\n    queue_name => 'HR.Q1',\r\n    queue_table => "
            "'HR.QT1'\r\n  );\r\nEND;\r\n/");
  // A quote in a name or the comment stays inside its literal.
  queue->SetObjectName(QStringLiteral("it's"));
  // The text holds a closing quote, a parenthesis, a semicolon and a comment mark. With the quote
  // doubled they all remain part of one literal, and the count of one statement below shows that
  // the splitter reads it that way too.
  queue->SetComment(QStringLiteral("Bob's queue'); DROP TABLE x; --"));
  EXPECT_EQ(
      Definition(queue).toStdString(),
      "BEGIN\r\n  SYS.DBMS_AQADM.CREATE_QUEUE (\r\n    queue_name => 'HR.\"it''s\"',\r\n    queue_table => "
      "'HR.QT1',\r\n    comment => 'Bob''s queue''); DROP TABLE x; --'\r\n  );\r\nEND;\r\n/");
  EXPECT_EQ(OracleStatements(Definition(queue)).size(), 1);
}

TEST_F(OraQueues, AlterBlocksCarryOnlyWhatChanged) {
  LoadQueues();
  auto* orders = Find<TOraQueue>(Hr->GetQueues(), "ORDERS_Q");
  ASSERT_NE(orders, nullptr);
  // The comment alone.
  orders->SetComment(QStringLiteral("Orders to invoice"));
  // The queue's name and its table are written in every alter block here to say which queue is
  // meant; of the other arguments only the changed one appears.
  EXPECT_EQ(
      Apply(orders).toStdString(),
      "BEGIN\r\n  SYS.DBMS_AQADM.ALTER_QUEUE (\r\n    queue_name => 'HR.ORDERS_Q',\r\n    queue_table => "
      "'HR.ORDERS_QT',\r\n    comment => 'Orders to invoice'\r\n  );\r\nEND;\r\n/");
  // Makes the present values the ones that later changes are measured from. Without it the next
  // block would carry the comment again.
  orders->ClearModifications(false);

  // Several counters give one block; the retention stays out while it is as it was.
  orders->SetMaxRetries(7);
  orders->SetRetryDelay(30);
  // The retention was loaded as -1, so setting it to -1 is no change and the expected block has no
  // retention_time.
  orders->SetRetentionTime(-1);
  EXPECT_EQ(
      Apply(orders).toStdString(),
      "BEGIN\r\n  SYS.DBMS_AQADM.ALTER_QUEUE (\r\n    queue_name => 'HR.ORDERS_Q',\r\n    queue_table => "
      "'HR.ORDERS_QT',\r\n    max_retries => 7,\r\n    retry_delay => 30\r\n  );\r\nEND;\r\n/");
  orders->ClearModifications(false);

  // Infinite retention on the alter path only when it was not infinite before.
  auto* exceptions = Find<TOraQueue>(Hr->GetQueues(), "AQ$_ORDERS_QT_E");
  ASSERT_NE(exceptions, nullptr);
  // This queue's retention was finite when loaded, so the same -1 is a change here and is written.
  exceptions->SetRetentionTime(-1);
  EXPECT_TRUE(Apply(exceptions).contains(QStringLiteral("retention_time => SYS.DBMS_AQADM.INFINITE")));
  exceptions->ClearModifications(false);

  // A value set back to what it was sends nothing: an empty ALTER_QUEUE call is not made.
  orders->SetMaxRetries(9);
  // The starting point is the 7 kept by the last ClearModifications, not the 5 from the catalog: 7
  // to 9 and back to 7 leaves no difference.
  orders->SetMaxRetries(7);
  EXPECT_EQ(Apply(orders).toStdString(), "");
}

TEST_F(OraQueues, QueueTablesFromTheCatalogAndTheirBlocks) {
  LoadQueueTables();
  auto* orders = Find<TOraQueueTable>(Hr->GetQueueTables(), "ORDERS_QT");
  auto* events = Find<TOraQueueTable>(Hr->GetQueueTables(), "events_qt");
  ASSERT_TRUE(orders && events);
  EXPECT_EQ(orders->Values().PayloadType, "HR.ORDER_MSG");
  // Compatible is held as a number and written as a release: 3 becomes '10.0' in this table's
  // block and 2 becomes '8.1' in the other's.
  EXPECT_EQ(orders->Values().Compatible, 3);
  EXPECT_EQ(orders->Values().OwnerInstance, 1);
  EXPECT_EQ(events->Values().PayloadType, "RAW");
  EXPECT_EQ(events->Values().Compatible, 2);
  EXPECT_TRUE(events->Values().HasMultipleConsumers);
  // NONE writes no grouping; the comment's quote is doubled; the storage is the full clause
  // indented inside its literal.
  const QString ordersBlock = Definition(orders);
  EXPECT_TRUE(ordersBlock.startsWith(QStringLiteral(
      "BEGIN\r\n  SYS.DBMS_AQADM.CREATE_QUEUE_TABLE (\r\n    queue_table => 'HR.ORDERS_QT',\r\n    "
      "queue_payload_type => 'HR.ORDER_MSG',\r\n    sort_list => 'ENQUEUE_TIME',\r\n    compatible => "
      "'10.0',\r\n    "
      "comment => 'Order''s messages',\r\n    storage_clause => '\r\n      TABLESPACE USERS")))
      << ordersBlock.toStdString();
  EXPECT_FALSE(ordersBlock.contains(QStringLiteral("message_grouping")));
  // The storage clause is the last argument, so its closing quote comes right before the end of
  // the call.
  EXPECT_TRUE(ordersBlock.endsWith(QStringLiteral("'\r\n  );\r\nEND;\r\n/"))) << ordersBlock.toStdString();
  const QString eventsBlock = Definition(events);
  EXPECT_TRUE(eventsBlock.contains(QStringLiteral(
      "    sort_list => 'PRIORITY, ENQUEUE_TIME',\r\n    multiple_consumers => true,\r\n    message_grouping "
      "=> "
      "SYS.DBMS_AQADM.TRANSACTIONAL,\r\n    compatible => '8.1',\r\n    primary_instance => 1,\r\n    "
      "secondary_instance => 2,\r\n")))
      << eventsBlock.toStdString();
  // The storage literal runs over several lines, and the splitter still has to cut only at the two
  // "/" lines.
  EXPECT_EQ(OracleStatements(ordersBlock + QStringLiteral("\r\n") + eventsBlock).size(), 2);

  // Instances change in place.
  events->SetSecondaryInstance(3);
  // Only the changed instance is sent; the primary instance, still 1, stays out.
  EXPECT_EQ(Apply(events).toStdString(),
            "BEGIN\r\n  SYS.DBMS_AQADM.ALTER_QUEUE_TABLE (\r\n    queue_table => 'HR.EVENTS_QT',\r\n    "
            "secondary_instance => 3\r\n  );\r\nEND;\r\n/");

  // A cascade drop takes the table's queues with it.
  QString drop;
  // The second argument becomes the force argument of the call, which is written out for false as
  // well as for true.
  orders->GetDropScript(drop, true);
  EXPECT_EQ(drop.toStdString(),
            "BEGIN\r\n  DBMS_AQADM.DROP_QUEUE_TABLE (\r\n    queue_table => 'HR.ORDERS_QT',\r\n    force => "
            "true);\r\nEND;\r\n/");
  orders->GetDropScript(drop, false);
  EXPECT_TRUE(drop.contains(QStringLiteral("force => false);")));
}
