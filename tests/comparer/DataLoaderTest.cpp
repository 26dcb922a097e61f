// The data loader on real databases: transactions by block, and statements the server rejects
// (reported with text and message, counted, never followed by a COMMIT that passes for done).

#include "DB2StandIn.h"
#include "ExtractImp.h"
#include "RealConnections.h"
#include "uDataExtractor.h"
#include "uDataLoader.h"
#include "uPgSQLConnection.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A real connection that notes, at each commit, how many statements it has run so far.
template <class Base>
class TCommitRecorder : public Base {
 public:
  // Counts an INSERT before handing it to the base, so a statement the server rejects is counted
  // as well. The match is on the exact upper-case start of the text; DDL and SELECT leave the
  // counter alone.
  std::unique_ptr<TEngCursor> ExecuteCursor(const QString& sql, const TParams* params) override {
    if (sql.startsWith(QStringLiteral("INSERT"))) ++Inserts;
    return Base::ExecuteCursor(sql, params);
  }
  // The count is noted before the base commits, so an attempted commit leaves an entry even if the
  // base call throws. An empty CommitsAfter therefore means that Commit was never called on this
  // object.
  void Commit() override {
    CommitsAfter.push_back(Inserts);
    Base::Commit();
  }
  // A running total that a commit does not reset: blocks of 1000 and 500 give the entries 1000 and
  // 1500, not 1000 and 500. Tests that seed a row first set it back to 0 where they compare
  // counts.
  int Inserts = 0;
  std::vector<int> CommitsAfter;
};

// Rows with the ids from..to (one text column), as the extract source of the dumps.
struct TIdRows {
  // Both ends are included, hence the row count to - from + 1: 1 to 5 gives five rows, and id 3
  // carries the text "row 3".
  TIdRows(int from, int to) {
    Table->AddField(std::make_unique<TIntegerField>(QStringLiteral("ID")));
    Table->AddField(std::make_unique<TWideStringField>(QStringLiteral("V")));
    Table->Open();
    for (int id = from; id <= to; ++id) {
      Table->Append();
      Table->FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
      Table->FieldByName(QStringLiteral("V"))->SetAsString(QStringLiteral("row %1").arg(id));
      Table->Post();
    }
    // Appending leaves the dataset on its last row, so it is moved back to the first before the
    // source is built on it.
    Table->First();
    Source = std::make_unique<TDatasetExtractSource>(Table.get(), to - from + 1);
    // The lower-case third argument is the name that turns up in the generated SQL, as in "INSERT
    // INTO t (id, v)"; the first names the dataset field.
    Source->AddColumn(QStringLiteral("ID"), ftInteger, QStringLiteral("id"), true);
    Source->AddColumn(QStringLiteral("V"), ftWideString, QStringLiteral("v"), false);
  }
  // Source works on a raw pointer to this table. Members are destroyed in reverse order, so Table
  // must stay declared before Source to outlive it.
  TOwned<TDataSet> Table{new TDataSet()};
  std::unique_ptr<TDatasetExtractSource> Source;
};

// Rows 1 to 5 inserted in blocks of 1000 through a script writer, executed by the loader.
struct TScriptedLoad {
  // The generator and the connection are only borrowed and must outlive this object. The other
  // parts point at one another, so their order of construction matters.
  TScriptedLoad(TExtractImp* generator, TEngConnection* connection)
      : Dumper(generator),
        Writer(&Dumper, OpenBuffer(), teUTF8, &Blocks),
        Loader(&Writer, &Blocks, connection) {}
  void Run(const QString& table) { Loader.Dump(Rows.Source.get(), table); }
  QString Script() const { return QString::fromUtf8(Buffer.data()); }
  // Called from the initializer list while the object is still being built. It works because
  // Buffer is declared, and so constructed, before Writer.
  QBuffer* OpenBuffer() {
    Buffer.open(QIODevice::WriteOnly);
    return &Buffer;
  }

  // The declaration order below is the construction order: Buffer, Dumper and Blocks have to exist
  // before Writer takes their addresses, and Writer before Loader. Reordering the members would
  // hand out pointers to objects not yet constructed.
  TIdRows Rows{1, 5};
  QBuffer Buffer;
  TInsertDataDumper Dumper;
  // The five rows never fill a block of 1000, so they all share one transaction and the only
  // regular commit would come at the end of the run.
  TBlockTransactionController Blocks{1000};
  TDMLDataExtractorEx Writer;
  TDataLoader Loader;
};

// Holds copies of what the error handler received, so the checks can run after Dump has returned.
struct TFailure {
  QString Statement;
  QString Message;
};

class DataLoaderTest : public ::testing::Test {
 protected:
  // Gives a connected recorder on a new database whose table t is empty. The primary key on id is
  // what makes a repeated id fail. The path is the same at each call, so a test that opens several
  // databases removes the file in between.
  TOwned<TCommitRecorder<TZeosConnection>> OpenSQLite() {
    const QString path = FDir.filePath(QStringLiteral("loader.db"));
    CreateSQLiteDatabase(path, QString(), QString());
    auto c = MakeOwned<TCommitRecorder<TZeosConnection>>();
    c->SetProtocol(QStringLiteral("sqlite-3"));
    c->SetDatabase(path);
    c->Connect();
    c->ExecSQL(QStringLiteral("CREATE TABLE t (id integer PRIMARY KEY, v text)"));
    return c;
  }

  TExtractImp FGenerator{nullptr, nullptr};
  QTemporaryDir FDir;
};

// Compares the running insert count at each commit with the expected list, then checks that no
// transaction stays open and that all the rows arrived.
TEST_F(DataLoaderTest, BlockControllerCommitsEveryThousandAndTheRestAtTheEnd) {
  struct TCase {
    int Statements;
    std::vector<int> CommitsAfter;
  };
  // 1500 rows commit at the full block and again for the remaining 500. Exactly 1000 must give one
  // commit, with no empty one after it, and 999 never fills a block, so its single commit comes
  // from the end of the run.
  for (const TCase& c : {TCase{1500, {1000, 1500}}, TCase{1000, {1000}}, TCase{999, {999}}}) {
    SCOPED_TRACE(c.Statements);
    auto connection = OpenSQLite();
    TIdRows rows(1, c.Statements);
    TInsertDataDumper dumper(&FGenerator);
    TBlockTransactionController blocks(1000);
    TDataLoader loader(&dumper, &blocks, connection.get());
    loader.Dump(rows.Source.get(), QStringLiteral("t"));
    EXPECT_EQ(connection->CommitsAfter, c.CommitsAfter);
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_EQ(connection->GetRecordCount(QStringLiteral("t")), c.Statements);
    EXPECT_EQ(loader.GetErrorCount(), 0);
    // The connection is closed before the file is deleted, because some platforms refuse to remove
    // an open file and the next case uses the same path.
    connection->Disconnect();
    QFile::remove(FDir.filePath(QStringLiteral("loader.db")));
  }
}

// The row seeded with id 3 makes the third insert break the primary key, so two rows of the block
// have succeeded when the handler is asked.
TEST_F(DataLoaderTest, AbortFromTheHandlerStopsBeforeTheNextRecord) {
  auto connection = OpenSQLite();
  connection->ExecSQL(QStringLiteral("INSERT INTO t VALUES (3, 'there before')"));
  // Leaves the seeding statement out of the count, so that the figures below cover the loader's
  // statements alone.
  connection->Inserts = 0;
  TIdRows rows(1, 5);
  TInsertDataDumper dumper(&FGenerator);
  TBlockTransactionController blocks(1000);
  TDataLoader loader(&dumper, &blocks, connection.get());
  std::vector<TFailure> failures;
  loader.SetOnError([&](TDataLoader*, const QString& statement, bool& abort, const QString& message) {
    failures.push_back({statement, message});
    abort = true;
  });
  loader.Dump(rows.Source.get(), QStringLiteral("t"));

  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].Statement, QStringLiteral("INSERT INTO t (id, v) VALUES (3, 'row 3')"));
  EXPECT_TRUE(failures[0].Message.contains(QStringLiteral("UNIQUE"))) << failures[0].Message.toStdString();
  EXPECT_TRUE(loader.GetAbort());
  EXPECT_EQ(loader.GetErrorCount(), 1);
  // The failed statement counts in its block; rows 4 and 5 were never tried.
  EXPECT_EQ(connection->Inserts, 3);
  // Aborting through the handler still commits the open block: the one commit comes after three
  // attempts and keeps rows 1 and 2. The 3 in the id list below is the seeded row.
  EXPECT_EQ(connection->CommitsAfter, std::vector<int>{3});
  EXPECT_EQ(connection->GetSingleValue(
                QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM t ORDER BY id)")),
            QStringLiteral("1,2,3"));
}

// With no handler set, the rejection leaves Dump as an EDataLoaderError that carries both the
// server's message and the statement.
TEST_F(DataLoaderTest, WithoutHandlerARejectedStatementRaisesAndItsBlockIsNotCommitted) {
  auto connection = OpenSQLite();
  connection->ExecSQL(QStringLiteral("INSERT INTO t VALUES (3, 'there before')"));
  TScriptedLoad load(&FGenerator, connection.get());
  TDataLoader& loader = load.Loader;
  try {
    load.Run(QStringLiteral("t"));
    FAIL() << "a rejected statement passed";
  } catch (const EDataLoaderError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("UNIQUE"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("INSERT INTO t (id, v) VALUES (3, 'row 3')")));
  }
  EXPECT_EQ(loader.GetErrorCount(), 1);
  EXPECT_TRUE(connection->CommitsAfter.empty());
  EXPECT_FALSE(connection->InTransaction());
  // Only the seeded row remains. Rows 1 and 2 had been accepted, but they went with the
  // uncommitted block.
  EXPECT_EQ(connection->GetRecordCount(QStringLiteral("t")), 1);
  // The script holds the two statements that ran, then the error note: no COMMIT.
  const QString text = load.Script();
  EXPECT_TRUE(text.contains(QStringLiteral("(2, 'row 2');")));
  EXPECT_FALSE(text.contains(QStringLiteral("(3, 'row 3');")));
  EXPECT_FALSE(text.contains(QStringLiteral("COMMIT;")));
  EXPECT_TRUE(text.contains(QStringLiteral("-- ERROR")));
}

class DataLoaderPgTest : public DataLoaderTest {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, yet TearDown is still called, which is why
    // it checks for a null FConnection.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    FConnection = MakeOwned<TCommitRecorder<TPgConnection>>();
    auto options = std::make_unique<TPgConnectionOptions>();
    SetPostgreSQLTestOptions(options.get());
    FConnection->ApplyOptions(options.get());
    FConnection->Connect();
    // The table lives on a server that outlasts the test, so one left by an interrupted run is
    // dropped first.
    FConnection->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS cmp_loader_t"));
    FConnection->ExecSQL(QStringLiteral("CREATE TABLE cmp_loader_t (id integer PRIMARY KEY, v text)"));
    FConnection->ExecSQL(QStringLiteral("INSERT INTO cmp_loader_t VALUES (3, 'there before')"));
    FConnection->Inserts = 0;
  }
  void TearDown() override {
    if (!FConnection) return;
    FConnection->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS cmp_loader_t"));
    FConnection->Disconnect();
  }
  QStringList Ids() {
    QStringList ids;
    FConnection->GetValueList(QStringLiteral("SELECT id FROM cmp_loader_t ORDER BY id"), QString(), ids);
    return ids;
  }

  TOwned<TCommitRecorder<TPgConnection>> FConnection;
};

// PostgreSQL aborts the whole block at a failed statement; the COMMIT that would end it rolls it
// back, and the loader says so instead of going on as if the block were stored.
TEST_F(DataLoaderPgTest, AFailedStatementInABlockFailsTheRunAndNothingOfTheBlockPassesForCommitted) {
  TScriptedLoad load(&FGenerator, FConnection.get());
  TDataLoader& loader = load.Loader;
  int handled = 0;
  // The handler leaves the abort flag alone and only counts its calls, so the zero expected below
  // shows that it was not consulted at all.
  loader.SetOnError([&](TDataLoader*, const QString&, bool&, const QString&) { ++handled; });
  try {
    load.Run(QStringLiteral("cmp_loader_t"));
    FAIL() << "the failed block passed";
  } catch (const EDataLoaderError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("duplicate key"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("rolled back"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("VALUES (3, 'row 3')")));
  }
  EXPECT_EQ(loader.GetErrorCount(), 1);
  EXPECT_EQ(handled, 0);
  EXPECT_FALSE(FConnection->InTransaction());
  // The 3 is the seeded row: 1 and 2 were rolled back with the block, and 4 and 5 were not stored
  // either.
  EXPECT_EQ(Ids(), QStringList{QStringLiteral("3")});
  EXPECT_FALSE(load.Script().contains(QStringLiteral("COMMIT;")));
}

// Outside a block each statement stands alone: the handler skips the failed one and the rest go in.
TEST_F(DataLoaderPgTest, WithoutBlocksTheHandlerSkipsTheFailedStatement) {
  TIdRows rows(1, 5);
  TInsertDataDumper dumper(&FGenerator);
  // A null controller means no blocks: the recorder sees no Commit call, and each accepted insert
  // is kept on its own.
  TDataLoader loader(&dumper, nullptr, FConnection.get());
  std::vector<TFailure> failures;
  // The abort flag is not touched, so the loader goes on with rows 4 and 5 after the failure.
  loader.SetOnError([&](TDataLoader*, const QString& statement, bool&, const QString& message) {
    failures.push_back({statement, message});
  });
  loader.Dump(rows.Source.get(), QStringLiteral("cmp_loader_t"));
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].Message.contains(QStringLiteral("duplicate key")));
  EXPECT_EQ(loader.GetErrorCount(), 1);
  EXPECT_TRUE(FConnection->CommitsAfter.empty());
  EXPECT_EQ(Ids(), (QStringList{"1", "2", "3", "4", "5"}));
  // The id list alone cannot tell the seeded row 3 from the loader's, so its text is checked:
  // "there before" and not "row 3".
  EXPECT_EQ(FConnection->GetSingleValue(QStringLiteral("SELECT v FROM cmp_loader_t WHERE id = 3")),
            QStringLiteral("there before"));
}

// On DB2 a deadlock or a lock timeout (SQLSTATE class 40) rolls back the whole unit of work: the
// block's earlier rows are gone, so no answer may skip the statement and go on as if they were stored.
TEST_F(DataLoaderTest, ATransactionTheServerRolledBackFailsTheRunWhateverTheAnswer) {
  auto connection = ConnectDB2StandIn();
  if (!connection) GTEST_SKIP() << "no DB2 stand-in";
  connection->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS \"LOST_BLOCK\""));
  connection->ExecSQL(QStringLiteral("CREATE TABLE \"LOST_BLOCK\" (id INTEGER PRIMARY KEY, v VARCHAR(20))"));
  // The stand-in raises the class-40 state a DB2 deadlock gives for the third row.
  connection->ExecSQL(QStringLiteral(
      "CREATE FUNCTION lost_block_deadlock() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "IF NEW.id = 3 THEN RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40001'; END IF; "
      "RETURN NEW; END $$"));
  connection->ExecSQL(
      QStringLiteral("CREATE TRIGGER lost_block_deadlock BEFORE INSERT ON \"LOST_BLOCK\" "
                     "FOR EACH ROW EXECUTE FUNCTION lost_block_deadlock()"));
  TIdRows rows(1, 5);
  TInsertDataDumper dumper(&FGenerator);
  TBlockTransactionController blocks(1000);
  TDataLoader loader(&dumper, &blocks, connection.get());
  int handled = 0;
  loader.SetOnError([&](TDataLoader*, const QString&, bool&, const QString&) { ++handled; });
  try {
    loader.Dump(rows.Source.get(), QStringLiteral("\"LOST_BLOCK\""));
    // ADD_FAILURE records the failure and carries on, whereas FAIL would return at once and leave
    // the table and the function on the server.
    ADD_FAILURE() << "the lost block passed";
  } catch (const EDataLoaderError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("40001"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("rolled back the transaction")))
        << e.Message().toStdString();
  }
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(loader.GetErrorCount(), 1);
  // Rows 1 and 2 were accepted before the error, so a count of 0 shows that they were undone and
  // that nothing was inserted afterwards.
  EXPECT_EQ(connection->GetSingleValue(QStringLiteral("SELECT COUNT(*) FROM \"LOST_BLOCK\"")),
            QStringLiteral("0"));
  // The table goes first and takes its trigger with it; while the trigger exists, the server
  // refuses to drop the function it depends on.
  connection->ExecSQL(QStringLiteral("DROP TABLE \"LOST_BLOCK\""));
  connection->ExecSQL(QStringLiteral("DROP FUNCTION lost_block_deadlock()"));
}

}  // namespace
