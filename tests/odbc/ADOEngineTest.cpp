// The ODBC engine (TEngADOConnection and its kin) against psqlODBC, MariaDB Connector/ODBC and
// SQLite ODBC.

#include "../TestMemory.h"
#include "ADOConnection.h"
#include "ODBCTestSupport.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Runs the same engine tests against each ODBC driver, with the driver's name as the test
// parameter. SetUp turns that name into a target holding the connection string and the login,
// Connect opens a new session from it, and NewTable hands out table names that TearDown later
// drops over a connection of its own. The tests then follow statements through queries, which read
// forward, and datasets, which keep their errors and further result sets. Cancelling, tracing,
// memory use and server notices are covered as well. Where a driver lacks a feature, the test
// skips itself by parameter or by an empty target entry.
class ADOEngineTest : public ::testing::TestWithParam<std::string> {
 protected:
  QTemporaryDir scratch;
  TODBCTarget target;
  QStringList tables;

  void SetUp() override {
    target = ODBCTarget(GetParam(), scratch.path());
    ODBC_REQUIRE_TARGET(target);
  }

  // Runs after the test's own connection has gone out of scope, hence the new one, which is spared
  // when no table was named. A failed drop is swallowed, so one table that was never created does
  // not keep the others from being removed.
  void TearDown() override {
    if (tables.isEmpty()) return;
    auto c = Connect();
    for (const QString& table : tables) {
      try {
        c->ExecSQL(QStringLiteral("drop table %1").arg(table));
      } catch (const Exception&) {
      }
    }
  }

  // Login and monitor are in place before Connect, so the connect itself can be traced. Each call
  // gives a separate session, and a null monitor means no tracing.
  TOwned<TEngADOConnection> Connect(TEngSQLMonitor* monitor = nullptr) {
    auto c = MakeOwned<TEngADOConnection>(monitor);
    c->SetConnectionString(target.ConnectionString);
    c->SetUserName(target.User);
    c->SetPassword(target.Password);
    c->Connect();
    return c;
  }

  // Builds "ado_" plus 12 hex digits of a fresh UUID, 16 characters in all, so runs sharing a
  // server do not meet each other's tables. The name is listed before the table exists, so it is
  // also cleaned up when the test fails halfway.
  QString NewTable() {
    const QString name = QStringLiteral("ado_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    tables << name;
    return name;
  }
};

TEST_P(ADOEngineTest, QueriesBindNamedParametersAndReadForward) {
  auto c = Connect();
  ASSERT_TRUE(c->GetConnected());
  EXPECT_FALSE(c->GetAutoCommit());
  const QString t = NewTable();
  c->ExecSQL(
      QStringLiteral("create table %1 (id integer, big bigint, flag varchar(5), name varchar(20))").arg(t));
  auto q = c->CreateQuery();
  ASSERT_TRUE(q->InheritsFrom(TEngADOQuery::StaticClass()));
  // With parameter checking off, SetSQL does not create parameters from the text, so the test
  // creates each one by hand. Datasets differ: theirs is on.
  EXPECT_FALSE(q->GetParamCheck());
  q->SetSQL(QStringLiteral("insert into %1 (id, big, flag, name) values (:id, :big, :flag, :name)").arg(t));
  for (int i = 1; i <= 3; ++i) {
    // Without this, the second round would add another "id" behind the first. The first parameter
    // of a name is the one bound, so the old values would be inserted again.
    q->Params().Clear();
    q->Params().CreateParam(QStringLiteral("id"), ptInput)->SetValue(i);
    // Not zero, so that the false read back below comes from the column's type and not from its
    // value.
    q->Params().CreateParam(QStringLiteral("big"), ptInput)->SetValue(qint64(1));
    q->Params()
        .CreateParam(QStringLiteral("flag"), ptInput)
        ->SetValue(i == 2 ? QStringLiteral("True") : QStringLiteral("no"));
    // A colon, a quote and a comment mark inside a value have to survive binding; pasted into the
    // statement text they would break it.
    q->Params().CreateParam(QStringLiteral("name"), ptInput)->SetValue(QStringLiteral("n:%1 ';--").arg(i));
    EXPECT_EQ(q->Execute(), 1);
  }
  // A name used twice is bound twice.
  q->Params().Clear();
  // Created before SetSQL, which leaves it alone because checking is off. With x = 2 the range
  // covers the ids 2 and 3.
  q->Params().CreateParam(QStringLiteral("x"), ptInput)->SetValue(2);
  q->SetSQL(QStringLiteral("select id, big, flag, name from %1 where id >= :x and id <= :x + 1 order by id")
                .arg(t));
  q->Open();
  QStringList names;
  std::vector<bool> flags;
  while (!q->GetEof()) {
    // The column was created as "name", so this lookup also checks that case does not matter.
    names << q->GetString(QStringLiteral("NAME"));
    flags.push_back(q->GetBoolean(QStringLiteral("flag")));
    // A 64-bit integer column gives no Boolean; a 32-bit one does.
    EXPECT_FALSE(q->GetBoolean(QStringLiteral("big")));
    EXPECT_TRUE(q->GetBoolean(QStringLiteral("id")));
    q->Next();
  }
  EXPECT_EQ(names, (QStringList{"n:2 ';--", "n:3 ';--"}));
  // Row 2 holds "True" and row 3 holds "no".
  EXPECT_EQ(flags, (std::vector<bool>{true, false}));
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("select count(*) from %1").arg(t)), QStringLiteral("3"));
}

// A statement of many rows refers to thousands of parameters: each reference is bound to the first
// parameter of its name, whatever the case, a name used twice twice, a quoted text left alone.
TEST_P(ADOEngineTest, StatementsOfManyParametersBindEachReferenceByName) {
  auto c = Connect();
  const QString t = NewTable();
  c->ExecSQL(QStringLiteral("create table %1 (id integer, name varchar(40))").arg(t));
  auto q = c->CreateQuery();
  QStringList rows;
  // Odd rows refer to :ID1 and :name1, even ones to :id0 and :NAME0, while the parameters are
  // called "id0" and "Name0". Only a match that ignores case finds them all.
  for (int i = 0; i < 30; ++i)
    rows << (i % 2 ? QStringLiteral("(:ID%1, :name%1)") : QStringLiteral("(:id%1, :NAME%1)")).arg(i);
  // Row 30 uses :name0 a second time, and in row 31 the :name3 stands inside quotes, where it is
  // plain text.
  rows << QStringLiteral("(:id30, :name0)") << QStringLiteral("(:id31, 'x:name3')");
  q->SetSQL(QStringLiteral("insert into %1 (id, name) values %2").arg(t, rows.join(QStringLiteral(", "))));
  for (int i = 0; i < 32; ++i) q->Params().CreateParam(QStringLiteral("id%1").arg(i), ptInput)->SetValue(i);
  for (int i = 0; i < 30; ++i)
    q->Params().CreateParam(QStringLiteral("Name%1").arg(i), ptInput)->SetValue(QStringLiteral("n%1").arg(i));
  // A second parameter of a name is not the one bound.
  q->Params().CreateParam(QStringLiteral("name1"), ptInput)->SetValue(QStringLiteral("second"));
  EXPECT_EQ(q->Execute(), 32);
  QStringList expected;
  // Row 1 has to read "1=n1"; "1=second" would mean that the later parameter of that name was
  // bound.
  for (int i = 0; i < 30; ++i) expected << QStringLiteral("%1=n%1").arg(i);
  expected << QStringLiteral("30=n0") << QStringLiteral("31=x:name3");
  auto read = c->CreateQuery();
  read->SetSQL(QStringLiteral("select id, name from %1 order by id").arg(t));
  read->Open();
  QStringList got;
  for (; !read->GetEof(); read->Next())
    got << read->GetString(QStringLiteral("id")) + u'=' + read->GetString(QStringLiteral("name"));
  EXPECT_EQ(got, expected);
  // A reference without its parameter is refused by name before anything runs.
  q->SetSQL(q->SQL() + QStringLiteral(", (:id0, :missing)"));
  // The statement now has 33 rows, the last one referring to a parameter that was never created.
  try {
    q->Execute();
    FAIL() << "a missing parameter ran";
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Parameter 'missing' not found"));
  }
  // Still the 32 rows of the first run; had the refused statement been carried out, there would be
  // 65.
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("select count(*) from %1").arg(t)), QStringLiteral("32"));
}

TEST_P(ADOEngineTest, TransactionsRollBackAndCommit) {
  auto c = Connect();
  const QString t = NewTable();
  // Created ahead of StartTransaction because MariaDB commits implicitly on create table, which
  // would end an open transaction.
  c->ExecSQL(QStringLiteral("create table %1 (id integer)").arg(t));
  c->StartTransaction();
  EXPECT_TRUE(c->InTransaction());
  c->ExecSQL(QStringLiteral("insert into %1 values (1)").arg(t));
  c->Rollback();
  EXPECT_FALSE(c->InTransaction());
  c->StartTransaction();
  c->ExecSQL(QStringLiteral("insert into %1 values (2)").arg(t));
  c->Commit();
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("select max(id) from %1").arg(t)), QStringLiteral("2"));
}

TEST_P(ADOEngineTest, DatasetCollectsFurtherResultSetsAndSkipsClosedOnes) {
  if (GetParam() == "SQLite") GTEST_SKIP() << "SQLite ODBC runs one statement per call";
  auto c = Connect();
  const QString t = NewTable();
  c->ExecSQL(QStringLiteral("create table %1 (id integer)").arg(t));
  auto d = c->CreateDataset();
  ASSERT_TRUE(d->InheritsFrom(TEngADODataset::StaticClass()));
  // Four statements in one text: a select of two rows, an insert without a result set, and two
  // more selects.
  d->SetSQL(
      QStringLiteral("select 1 as a union all select 11; insert into %1 values (5); select 2 as b, 'x' as c; "
                     "select 3 as d")
          .arg(t));
  d->Execute(emOpen);
  ASSERT_FALSE(d->HasError()) << d->GetLastErrorMessage().toStdString();
  // Execute opened the first select; this call walks on through the rest. Only results with
  // columns are kept, so index 0 is the select after the insert and the count is 2.
  d->OpenAdditionalResultSets();
  ASSERT_EQ(d->GetResultSetCount(), 2);
  TDataSet* second = d->GetResultSet(0);
  ASSERT_EQ(second->FieldCount(), 2);
  second->First();
  EXPECT_EQ(second->Fields(0)->GetAsString(), QStringLiteral("2"));
  EXPECT_EQ(second->Fields(1)->GetAsString(), QStringLiteral("x"));
  EXPECT_EQ(d->GetResultSet(1)->Fields(0)->GetAsString(), QStringLiteral("3"));
  // The first result set stays readable.
  TDataSet* first = d->GetNativeDataset();
  first->First();
  EXPECT_EQ(first->Fields(0)->GetAsString(), QStringLiteral("1"));
  first->Next();
  EXPECT_EQ(first->Fields(0)->GetAsString(), QStringLiteral("11"));
  // The insert gave no result set, but it did run: its row is there.
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("select count(*) from %1").arg(t)), QStringLiteral("1"));
  d->Close();
  EXPECT_EQ(d->GetResultSetCount(), 0);
}

TEST_P(ADOEngineTest, DatasetOriginsStatementsWithoutRowsAndParameters) {
  auto c = Connect();
  const QString t = NewTable();
  c->ExecSQL(QStringLiteral("create table %1 (id integer, name varchar(10))").arg(t));
  auto d = c->CreateDataset();
  // Checking is on for datasets, so SetSQL finds :id and :name in the text and creates the two
  // parameters itself.
  EXPECT_TRUE(d->GetParamCheck());
  d->SetSQL(QStringLiteral("insert into %1 values (:id, :name)").arg(t));
  ASSERT_EQ(d->GetParamCount(), 2);
  d->GetParams()->ParamByName(QStringLiteral("id"))->SetValue(7);
  d->GetParams()->ParamByName(QStringLiteral("name"))->SetValue(QStringLiteral("seven"));
  // The same text with extra line breaks keeps the parameters.
  d->SetSQL(QStringLiteral("\r\n") + d->SQL() + QStringLiteral("\r\n\r\n"));
  EXPECT_EQ(d->GetParams()->ParamByName(QStringLiteral("id"))->Value().toInt(), 7);
  // The insert returns no rows, so this mode has to run it without opening a result.
  d->Execute(emOpenOrExecute);
  EXPECT_FALSE(d->HasError()) << d->GetLastErrorMessage().toStdString();
  EXPECT_EQ(d->GetRowsAffectedEx(), 1);

  // The table has an alias, the first column a label, and the second is computed, so the names in
  // the result differ from those in the database.
  d->SetSQL(QStringLiteral("select x.name as shown, x.id + 1 as next_id from %1 x").arg(t));
  d->Execute(emOpen);
  ASSERT_FALSE(d->HasError()) << d->GetLastErrorMessage().toStdString();
  EXPECT_TRUE(d->IsSingleTableResult());
  TVGFieldInfo origin;
  d->GetFieldOriginInfo(d->GetField(0), origin);
  // A driver may put a schema or database name in front of the table, so a name ending in a dot
  // and the table is accepted too.
  EXPECT_TRUE(origin.TableName == t || origin.TableName.endsWith(u'.' + t)) << origin.TableName.toStdString();
  // SQLite ODBC names the column by its label.
  EXPECT_EQ(origin.ColumnName, GetParam() == "SQLite" ? QStringLiteral("shown") : QStringLiteral("name"));
  // A computed column has no source column; drivers either leave the name empty or give the label.
  d->GetFieldOriginInfo(d->GetField(1), origin);
  EXPECT_TRUE(origin.ColumnName.isEmpty() || origin.ColumnName == u"next_id")
      << origin.ColumnName.toStdString();
  EXPECT_EQ(d->GetField(0)->GetAsString(), QStringLiteral("seven"));

  // A driver error is kept with its SQLSTATE.
  d->SetSQL(QStringLiteral("select * from ado_no_such_table"));
  // Unlike ExecSQL, which throws, Execute on a dataset keeps the error, so it has to be asked for
  // through HasError.
  d->Execute(emOpen);
  ASSERT_TRUE(d->HasError());
  EXPECT_TRUE(d->GetLastErrorMessage().contains(QStringLiteral("SQLSTATE")))
      << d->GetLastErrorMessage().toStdString();
}

TEST_P(ADOEngineTest, UnidirectionalDatasetsUseServerSideCursors) {
  auto c = Connect();
  auto d = c->CreateDataset();
  EXPECT_FALSE(d->GetUniDirectional());
  // Switched while the dataset is closed, both here and on the way back. The setting is passed on
  // to the native dataset, which does the reading.
  d->SetUniDirectional(true);
  EXPECT_TRUE(d->GetUniDirectional());
  EXPECT_TRUE(d->GetNativeDataset()->GetUniDirectional());
  d->SetSQL(target.SeriesSQL(5));
  d->Execute(emOpen);
  ASSERT_FALSE(d->HasError()) << d->GetLastErrorMessage().toStdString();
  int rows = 0;
  // Counts with Next alone and never calls First, since a forward-only cursor cannot go back.
  for (TDataSet* native = d->GetNativeDataset(); !native->Eof(); native->Next()) ++rows;
  EXPECT_EQ(rows, 5);
  d->Close();
  d->SetUniDirectional(false);
  EXPECT_FALSE(d->GetNativeDataset()->GetUniDirectional());
  // The connection's own cursor kind is back.
  EXPECT_TRUE(static_cast<TEngADOConnection*>(c.get())->GetServerSideCursor());
}

TEST_P(ADOEngineTest, CancelFromASecondThreadIsReportedAsACancel) {
  if (target.LongSQL.isEmpty()) GTEST_SKIP() << "no long statement for this driver";
  auto c = Connect();
  ASSERT_TRUE(c->CanCancelQueries());
  auto d = c->CreateDataset();
  d->SetSQL(target.LongSQL);
  const auto start = std::chrono::steady_clock::now();
  // Declared outside the block so that the time since Cancel can be taken after the thread object
  // is gone, which includes whatever its destructor waits for.
  auto cancelledAt = start;
  {
    std::unique_ptr<TExecThread> thread = d->ExecuteInThread(emOpen);
    // Until the statement runs there is nothing to cancel.
    while (!d->CanCancel() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Gives the statement time to get going on the server, so that Cancel hits a running query and
    // not one just being started.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(d->CanBeCancelled());
    cancelledAt = std::chrono::steady_clock::now();
    d->Cancel();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, std::chrono::seconds(2));
  ASSERT_TRUE(d->HasError());
  // The caller sees one fixed message, whatever wording the driver used for the cancel.
  EXPECT_EQ(d->GetLastErrorMessage(), sQueryExecutionCanceled);
  // A cancel is recognised in three ways: by the exception's type, by SQLSTATE HY008, or by the
  // word "cancelled" in the text in whatever case. The syntax error, 42601, matches none of them.
  EXPECT_TRUE(c->IsQueryCancelError(EQueryCancel(sQueryExecutionCanceled)));
  EXPECT_TRUE(c->IsQueryCancelError(EODBCError(QStringLiteral("x"), QStringLiteral("HY008"))));
  EXPECT_TRUE(c->IsQueryCancelError(EODBCError(QStringLiteral("Operation CANCELLED by user"))));
  EXPECT_FALSE(c->IsQueryCancelError(EODBCError(QStringLiteral("syntax error"), QStringLiteral("42601"))));
  // The connection goes on.
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("select 1")), QStringLiteral("1"));
}

TEST_P(ADOEngineTest, MonitorTracesStatementsAndConnectsWithoutThePassword) {
  // Created before the connection, which holds only a raw pointer to it, and so still there when
  // the connection goes.
  TOwned<TADOSQLMonitor> monitor = MakeOwned<TADOSQLMonitor>();
  QStringList traces;
  monitor->OnTrace = [&](QString& statement, QString& result) {
    traces << statement + QStringLiteral(" => ") + result;
  };
  monitor->SetActive(true);
  {
    auto c = Connect(monitor.get());
    c->ExecSQL(QStringLiteral("select 1"));
    EXPECT_THROW(c->ExecSQL(QStringLiteral("select * from ado_missing_table")), EDatabaseError);
    // Disconnects explicitly, so that the last trace is written while the connection is still
    // whole.
    c->Disconnect();
  }
  // At least four: the connect, the two statements and the disconnect.
  ASSERT_GE(traces.size(), 4) << traces.join(u'\n').toStdString();
  EXPECT_TRUE(traces.first().startsWith(QStringLiteral("Connect "))) << traces.first().toStdString();
  EXPECT_TRUE(traces.contains(QStringLiteral("select 1 => OK"))) << traces.join(u'\n').toStdString();
  bool missingTraced = false;
  for (const QString& trace : traces) {
    // The failed statement has to be traced as well, with something other than "OK" as its result.
    if (trace.startsWith(QStringLiteral("select * from ado_missing_table => ")) && !trace.endsWith(u"OK"))
      missingTraced = true;
    // Each string contains the empty one, so without this condition a target without a password
    // would fail on its first trace.
    if (!target.Password.isEmpty()) {
      EXPECT_FALSE(trace.contains(target.Password)) << trace.toStdString();
    }
  }
  EXPECT_TRUE(missingTraced);
  EXPECT_TRUE(traces.last().startsWith(QStringLiteral("Disconnect "))) << traces.last().toStdString();
}

TEST_P(ADOEngineTest, AForwardOnlyReadOf200000RowsKeepsMemoryFlat) {
  if (GetParam() == "MariaDB")
    GTEST_SKIP() << "MariaDB Connector/ODBC 3.1 keeps a whole result in the client, forward-only or not";
  auto c = Connect();
  auto q = c->CreateQuery();
  q->SetSQL(target.SeriesSQL(200000));
  // Taken before Open, so that a driver loading the whole result at that point would show up as
  // growth.
  const qint64 before = MemoryInUse();
  qint64 peak = before;
  q->Open();
  qint64 rows = 0;
  while (!q->GetEof()) {
    ++rows;
    // Twenty samples over the whole read keep the measuring cheap. Comparing N with the row count
    // also shows that no row was lost or repeated on the way.
    if (rows % 10000 == 0) {
      peak = std::max(peak, MemoryInUse());
      ASSERT_EQ(q->GetInt64(QStringLiteral("N")), rows);
    }
    q->Next();
  }
  q->Close();
  EXPECT_EQ(rows, 200000);
  // 200,000 rows of 200 characters are some 80 MB as UTF-16; a streaming read holds a block.
  EXPECT_LT(peak - before, 16 * 1024 * 1024) << "grew by " << (peak - before) / 1024 << " kB";
}

// Needs RAISE NOTICE, which is PostgreSQL's own, so it stands outside the suite that runs per
// driver and connects by itself.
TEST(ADOEngineOutput, NoticesReachTheOutputDelegate) {
  QTemporaryDir scratch;
  TODBCTarget target = ODBCTarget("PostgreSQL", scratch.path());
  ODBC_REQUIRE_TARGET(target);
  auto c = MakeOwned<TEngADOConnection>();
  c->SetConnectionString(target.ConnectionString);
  c->SetUserName(target.User);
  c->SetPassword(target.Password);
  c->Connect();
  TADOOutputDelegate* output = c->GetOutputDelegate();
  ASSERT_TRUE(output);
  // Raised while the delegate is inactive, so it must not turn up among the messages collected
  // later.
  c->ExecSQL(QStringLiteral("DO $$BEGIN RAISE NOTICE 'not collected'; END$$"));
  output->SetActive(true);
  c->ExecSQL(QStringLiteral("DO $$BEGIN RAISE NOTICE 'first line'; RAISE NOTICE 'second line'; END$$"));
  QStringList lines;
  output->GetMessages(lines);
  // One line per diagnostic record; psqlODBC puts the notices of one statement into one record.
  const QString text = lines.join(u'\n');
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_FALSE(text.contains(QStringLiteral("not collected")));
  EXPECT_LT(text.indexOf(QStringLiteral("first line")), text.indexOf(QStringLiteral("second line")));
  // Needed beside the order check: a missing first line would give -1, which is also less than the
  // position of the second.
  EXPECT_GE(text.indexOf(QStringLiteral("first line")), 0);
  lines.clear();
  // The first GetMessages took the lines away, so a second call on the emptied list has nothing to
  // add.
  output->GetMessages(lines);
  EXPECT_TRUE(lines.isEmpty());
  EXPECT_FALSE(output->HasLines());
  output->SetActive(false);
  c->ExecSQL(QStringLiteral("DO $$BEGIN RAISE NOTICE 'after'; END$$"));
  EXPECT_FALSE(output->HasLines());
}

// These names serve three purposes: they choose the target, form the end of each test's name, and
// are compared in the skip conditions above. Changing one without the others changes which tests
// are skipped. GoogleTest accepts only letters, digits and underscores in them.
INSTANTIATE_TEST_SUITE_P(Drivers, ADOEngineTest, ::testing::Values("PostgreSQL", "MariaDB", "SQLite"),
                         [](const auto& info) { return info.param; });

}  // namespace
