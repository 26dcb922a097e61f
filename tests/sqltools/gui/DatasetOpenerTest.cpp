// The dataset opener: direct and threaded runs, cancelling a long statement on each server, errors
// kept in the dataset; master-detail items and the link that re-opens a detail.

#include "ServerConnections.h"
#include "uDataSet.h"
#include "uDatasetOpener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

namespace {

class DatasetOpenerSQLiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Connection = ConnectSQLiteFile(Dir.filePath(QStringLiteral("opener.db")));
    Connection->ExecSQL(QStringLiteral("create table m (id integer primary key, name text)"));
    Connection->ExecSQL(QStringLiteral("create table d (id integer primary key, m_id integer, item text)"));
    Connection->ExecSQL(QStringLiteral("insert into m values (1, 'one'), (2, 'two'), (3, 'three')"));
    Connection->ExecSQL(QStringLiteral("insert into d values (1, 1, 'a'), (2, 1, 'b'), (3, 2, 'c')"));
  }
  QTemporaryDir Dir;
  TOwned<TZeosConnection> Connection;
};

TEST_F(DatasetOpenerSQLiteTest, DirectRunNotifiesAndThenRaises) {
  TDatasetOpener opener;
  int finished = 0;
  opener.OnFinished = [&](TDatasetOpener* sender) {
    EXPECT_EQ(sender, &opener);
    ++finished;
  };
  auto d = Connection->CreateDataset();
  d->SetSQL(QStringLiteral("select * from m"));
  opener.Execute(d.get(), emOpen, false);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(opener.Cancelled());
  EXPECT_EQ(d->GetFieldCount(), 2);
  // Without a threaded run there is nothing to cancel.
  EXPECT_THROW(opener.Cancel(), EAssertionFailed);
}

TEST_F(DatasetOpenerSQLiteTest, ThreadedRunKeepsTheErrorAndNotifiesWhileBusy) {
  TDatasetOpener opener;
  int finished = 0;
  bool runningDuringNotification = false;
  opener.OnFinished = [&](TDatasetOpener* sender) {
    ++finished;
    runningDuringNotification = sender->IsRunning();
  };
  auto d = Connection->CreateDataset();
  d->SetSQL(QStringLiteral("select * from no_such_table"));
  // A statement that fails at once still ends through the notification, never by raising.
  EXPECT_NO_THROW(opener.Execute(d.get(), emOpen, true));
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(runningDuringNotification);
  EXPECT_FALSE(opener.IsRunning());
  EXPECT_FALSE(opener.Cancelled());
  ASSERT_TRUE(d->HasError());
  EXPECT_TRUE(d->GetLastErrorMessage().contains(u"no_such_table")) << d->GetLastErrorMessage().toStdString();
  // The same opener runs the next statement at once.
  d->SetSQL(QStringLiteral("select count(*) from m"));
  opener.Execute(d.get(), emOpen, true);
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(d->HasError());
  EXPECT_EQ(d->GetNativeDataset()->Fields(0)->GetAsString(), u"3");
}

TEST(DatasetOpenerServerTest, CancelStopsALongStatementOnEachServer) {
  for (const TServerUnderTest& server : kLongStatementServers) {
    SCOPED_TRACE(server.Name);
    auto c = ConnectServer(server);
    if (!c) continue;
    auto d = c->CreateDataset();
    d->SetSQL(QString::fromLatin1(server.LongSQL));
    TDatasetOpener opener;
    bool cancelledInNotification = false;
    opener.OnFinished = [&](TDatasetOpener* sender) { cancelledInNotification = sender->Cancelled(); };
    // The Cancel button, pressed while the opener serves events; a cancel that comes before the
    // statement reached the server is lost, so it is pressed until the run has ended.
    QTimer cancelButton;
    cancelButton.setInterval(300);
    QObject::connect(&cancelButton, &QTimer::timeout, [&] {
      if (opener.IsRunning()) opener.Cancel();
    });
    cancelButton.start();
    QElapsedTimer elapsed;
    elapsed.start();
    opener.Execute(d.get(), emOpen, true);
    cancelButton.stop();
    EXPECT_LT(elapsed.elapsed(), 30000);
    EXPECT_TRUE(cancelledInNotification);
    EXPECT_TRUE(opener.Cancelled());
    ASSERT_TRUE(d->HasError());
    EXPECT_EQ(d->GetLastErrorMessage(), sQueryExecutionCanceled);
    // The session goes on, and the next run starts uncancelled.
    d->SetSQL(QString::fromLatin1(server.SelectOne));
    opener.Execute(d.get(), emOpen, true);
    EXPECT_FALSE(opener.Cancelled());
    EXPECT_FALSE(d->HasError()) << d->GetLastErrorMessage().toStdString();
  }
}

TEST(DatasetOpenerServerTest, DestroyingARunningOpenerCancelsAndWaits) {
  auto c = ConnectServer(kLongStatementServers[0]);
  if (!c) GTEST_SKIP() << "no PostgreSQL test server";
  auto d = c->CreateDataset();
  d->SetSQL(QStringLiteral("select pg_sleep(60)"));
  QElapsedTimer elapsed;
  elapsed.start();
  {
    auto opener = std::make_unique<TDatasetOpener>();
    // The owner goes away from inside the run (a window closed while its query runs).
    QTimer::singleShot(500, [&] { opener.reset(); });
    opener->Execute(d.get(), emOpen, true);
  }
  EXPECT_LT(elapsed.elapsed(), 30000);
  EXPECT_EQ(d->GetLastErrorMessage(), sQueryExecutionCanceled);
}

TEST(MasterDetailItemsTest, KeepsItemsInOrder) {
  TMasterDetailItems items;
  EXPECT_EQ(items.Count(), 0);
  items.Add(QStringLiteral("Orders"), QStringLiteral("select * from orders where customer_id = :customer_id"),
            QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("customer_id"));
  items.Add(QStringLiteral("Notes"), QStringLiteral("select * from notes where a = :a and b = :b"),
            QStringLiteral("x;y"), QStringLiteral("id"), QStringLiteral("a;b"));
  ASSERT_EQ(items.Count(), 2);
  EXPECT_EQ(items.Items(0)->Caption, u"Orders");
  EXPECT_EQ(items.Items(1)->MasterKeyFields, u"x;y");
  EXPECT_EQ(items.Items(1)->DetailKeyFields, u"a;b");
  EXPECT_THROW(items.Items(2), EListError);
}

TEST_F(DatasetOpenerSQLiteTest, DetailFollowsTheMasterRow) {
  TMasterDetailItems items;
  items.Add(QStringLiteral("Items"), QStringLiteral("select item from d where m_id = :m_id order by id"),
            QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("m_id"));
  auto master = Connection->CreateDataset();
  master->SetSQL(QStringLiteral("select id, name from m order by id"));
  auto detail = Connection->CreateDataset();
  TMasterDetailLink link(master->GetNativeDataset(), detail.get(), *items.Items(0));
  auto detailItems = [&] {
    QStringList values;
    TDataSet* rows = detail->GetNativeDataset();
    for (rows->First(); !rows->Eof(); rows->Next()) values << rows->Fields(0)->GetAsString();
    return values;
  };
  master->Open();
  EXPECT_EQ(detailItems(), QStringList({"a", "b"}));
  master->GetNativeDataset()->Next();
  EXPECT_EQ(detailItems(), QStringList({"c"}));
  master->GetNativeDataset()->Next();
  EXPECT_TRUE(detailItems().isEmpty());
  EXPECT_EQ(link.GetRefreshCount(), 3);
  master->GetNativeDataset()->First();
  EXPECT_EQ(detailItems(), QStringList({"a", "b"}));
  // A key list that does not match is refused when the link is made.
  TMasterDetailItem bad = *items.Items(0);
  bad.DetailKeyFields = QStringLiteral("m_id;other");
  auto other = Connection->CreateDataset();
  EXPECT_THROW(TMasterDetailLink(master->GetNativeDataset(), other.get(), bad), EMasterDetailError);
}

}  // namespace
