// The SQL result frame on the loopback PostgreSQL test server: a table's rows page by page with the
// total from the table's count query, all rows at once, the progress overlay of a long statement
// whose Cancel ends the run as an error (never as a success), a fetch stopped half-way, details below
// the rows, and what the frame passes through to its grid.

#include "DBAConnectionManager.h"
#include "DBACoreClassManager.h"
#include "DatasetMetadata.h"
#include "PgObjects.h"
#include "PgSQLClassManager.h"
#include "PgScratchSchema.h"
#include "Screenshots.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "FormManagerModule.h"
#include "fruAnimate.h"
#include "fruData.h"
#include "fruSQLEditor.h"
#include "fruLimitNavigator.h"
#include "fruLimitOptions.h"
#include "fruOutputMessages.h"
#include "fruSQLResult.h"
#include "frucxGrid.h"
#include "uDataLimitNavigator.h"
#include "uDataSet.h"
#include "uDatasetOpener.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

// A table's data container read page by page (the PostgreSQL module does not claim row limits for
// its tables, though it writes their LIMIT/OFFSET select), optionally with another count query.
class TPagedContainer : public IDataContainer {
 public:
  explicit TPagedContainer(IDataContainer* table) : FTable(table) { table->GetCountSQL(FCount); }
  TPagedContainer(IDataContainer* table, QString countSQL) : FTable(table), FCount(std::move(countSQL)) {}
  bool SupportsRowLimit() override { return true; }
  void GetSelectAllSQL(QString& text) override { FTable->GetSelectAllSQL(text); }
  void GetDataCaption(QString& text) override { FTable->GetDataCaption(text); }
  void GetEmptySelectSQL(QString& text) override { FTable->GetEmptySelectSQL(text); }
  void GetCountSQL(QString& text) override { text = FCount; }
  bool CanEditData() override { return true; }
  bool CanGenerateQuery() override { return true; }
  bool CanViewData() override { return true; }
  bool CanBulkInsert() override { return false; }
  bool CanEmpty() override { return false; }
  void GetSelectRowRangeSQL(int count, int offset, QString& text) override {
    FTable->GetSelectRowRangeSQL(count, offset, text);
  }
  void GetDeleteAllSQL(bool truncate, QString& text) override { FTable->GetDeleteAllSQL(truncate, text); }
  void GetColumnNames(QStringList& names) override { FTable->GetColumnNames(names); }
  void BuildSelectSQL(QString& text, const QStringList& columns, const QString& where,
                      const QStringList& order) override {
    FTable->BuildSelectSQL(text, columns, where, order);
  }

 private:
  IDataContainer* FTable;
  QString FCount;
};

QStringList MessagesOf(TfrmSQLResult* result) {
  QStringList list;
  for (int i = 0; i < result->GetMessages()->MessageCount(); ++i)
    list << result->GetMessages()->GetMessageItem(i)->text(0);
  return list;
}

class SQLResultFramePgTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(QStringLiteral("a10_result"),
         QStringLiteral("CREATE SCHEMA a10_result;"
                        "CREATE TABLE a10_result.t (id integer PRIMARY KEY, v text);"
                        "INSERT INTO a10_result.t SELECT g, 'row ' || g FROM generate_series(1, 10000) g;"
                        "CREATE TABLE a10_result.d (tid integer, x text);"
                        "INSERT INTO a10_result.d VALUES (1, 'one a'), (1, 'one b'), (2, 'two');"));
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->GetTables()->Refresh(rfRows, TMetadataFilter());
    Table = dynamic_cast<TMetaFieldContainer*>(Schema->GetTables()->FindObject("t"));
    ASSERT_NE(Table, nullptr);
    Connection = Database->GetHost()->GetConnectionManager()->AddConnection();
    Metadata = static_cast<TDBACoreClassManager*>(GetCurrentClassManager())->ClassMethods()->CreateDatasetMetadata(Database.get());
    Frame = std::make_unique<TfrmSQLResult>();
    Frame->AfterConstruction();
    Frame->Bind(Database.get(), Connection, Database->GetHost()->GetConnectionManager()->GetFactory(),
                Metadata.get());
    Frame->resize(800, 500);
    Frame->show();
    Frame->OnFinished = [this](TfrmSQLResult*, const QString&, const QString& text) { Finished << text; };
    Frame->OnFailed = [this](TfrmSQLResult*, const QString&, const QString& text) { Failed << text; };
  }
  void TearDown() override {
    Frame.reset();
    if (Database && Connection) Database->GetHost()->GetConnectionManager()->ReleaseConnection(Connection);
    PgScratchSchemaTest::TearDown();
  }
  // The table's rows as the frame's statement source, through the container given.
  ISQLStatementPtr Source(IDataContainer* container) {
    IDataContainerPtr shared(container, [](IDataContainer*) {});
    QString sql;
    container->GetSelectAllSQL(sql);
    return std::make_shared<TSQLStatementImp>(sql, false, shared);
  }
  QString FirstId() { return Frame->GetDataSet()->Fields(0)->GetAsString(); }
  // Clicks the overlay's Cancel once it shows the text (polled while the frame's run serves events).
  void CancelWhenShown(const QString& text, QString* seenAfterClick = nullptr) {
    auto* poll = new QTimer(Frame.get());
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll, text, seenAfterClick] {
      TfrmAnimate* animation = Frame->GetAnimation();
      if (animation->isHidden() || animation->GetProgressText() != text) return;
      if (!animation->GetCancelButton()->isEnabled()) return;
      poll->stop();
      OverlayShot = Frame->grab();
      // The overlay covers the frame (the message panel's title included).
      QWidget* top = Frame->childAt(QPoint(20, 12));
      OverlayOnTop = top == animation || animation->isAncestorOf(top);
      animation->GetCancelButton()->click();
      if (seenAfterClick) *seenAfterClick = animation->GetProgressText();
    });
    poll->start();
  }

  TMetaFieldContainer* Table = nullptr;
  TLogicalConnection* Connection = nullptr;
  std::unique_ptr<TEngDatasetMetadata> Metadata;
  std::unique_ptr<TfrmSQLResult> Frame;
  QStringList Finished;
  QStringList Failed;
  QPixmap OverlayShot;
  bool OverlayOnTop = false;
};

TEST_F(SQLResultFramePgTest, PagesThroughATableWithTheTotalOfItsCountQueryAndReadsAllRowsWhenAsked) {
  TPagedContainer paged(Table);
  Frame->Execute(Source(&paged), nullptr, emOpen, true, true, 1000, false, true);
  ASSERT_TRUE(Failed.isEmpty()) << Failed.join("\n").toStdString();
  TDataLimitNavigator* navigator = Frame->GetNavigator();
  ASSERT_NE(navigator, nullptr);
  EXPECT_EQ(navigator->GetRecordCount(), 10000);
  EXPECT_EQ(Frame->GetRecordCount(), 1000);
  EXPECT_EQ(FirstId(), u"1");
  ASSERT_NE(Frame->GetNavigatorFrame(), nullptr);
  EXPECT_TRUE(Frame->GetNavigatorFrame()->isVisible());

  // The navigator's buttons reload the page they lead to.
  TfrmLimitOptions* buttons = Frame->GetNavigatorFrame()->GetOptions();
  int reopened = 0;
  Frame->OnBeforeReopen = [&](TfrmSQLResult*) { ++reopened; };
  buttons->buNext->click();
  buttons->buNext->click();
  EXPECT_EQ(reopened, 2);
  EXPECT_EQ(navigator->GetOffset(), 2000);
  EXPECT_EQ(Frame->GetRecordCount(), 1000);
  EXPECT_EQ(FirstId(), u"2001");
  EXPECT_TRUE(MessagesOf(Frame.get()).value(0).startsWith(u"1000 rows fetched")) << MessagesOf(Frame.get()).join("|").toStdString();
  buttons->buLast->click();
  EXPECT_EQ(navigator->GetOffset(), 9000);
  EXPECT_EQ(FirstId(), u"9001");
  EXPECT_FALSE(buttons->buNext->isEnabled());
  Frame->grab().save(ScreenshotPath("SQLResultPaging.png"));

  // All rows: the page is the whole count.
  Frame->Execute(Source(&paged), nullptr, emOpen, true, true, 1000, true, true);
  EXPECT_EQ(Frame->GetNavigator()->GetLimit(), 10000);
  EXPECT_EQ(Frame->GetRecordCount(), 10000);
  // ... and "fetch all" of the navigator reads them too.
  Frame->Execute(Source(&paged), nullptr, emOpen, false, true, 500, false, true);
  EXPECT_EQ(Frame->GetRecordCount(), 500);
  buttons->buFetchAll->click();
  EXPECT_EQ(Frame->GetRecordCount(), 10000);
  EXPECT_TRUE(Failed.isEmpty()) << Failed.join("\n").toStdString();
}

TEST_F(SQLResultFramePgTest, ACountQueryThatFailsOrAnswersNoNumberLeavesTheTotalUnknownAndPagesStillWork) {
  for (const QString& count : {QStringLiteral("SELECT count(*) FROM a10_result.missing"),
                               QStringLiteral("SELECT 'many'"), QString()}) {
    TPagedContainer container(Table, count);
    Frame->Execute(Source(&container), nullptr, emOpen, false, true, 300, true, true);
    EXPECT_EQ(Frame->GetNavigator()->GetRecordCount(), -1) << count.toStdString();
    // All rows cannot take an unknown count as its page size.
    EXPECT_EQ(Frame->GetRecordCount(), 300) << count.toStdString();
    EXPECT_FALSE(Frame->HasError()) << Frame->GetErrorText().toStdString();
  }
  // A plain text afterwards leaves the pages behind.
  Frame->Execute(QStringLiteral("select 1"), true, nullptr, emOpen, false);
  EXPECT_EQ(Frame->GetNavigator(), nullptr);
  EXPECT_TRUE(Frame->GetNavigatorFrame()->isHidden());
}

TEST_F(SQLResultFramePgTest, ALongStatementShowsTheOverlayAndItsCancelEndsTheRunAsAnError) {
  QString afterClick;
  CancelWhenShown(QStringLiteral("Retrieving data..."), &afterClick);
  QElapsedTimer timer;
  timer.start();
  Frame->Execute(QStringLiteral("select pg_sleep(60)"), true, nullptr, emOpen, true);
  EXPECT_LT(timer.elapsed(), 30000);
  EXPECT_EQ(afterClick, u"Canceling query...");
  EXPECT_TRUE(Frame->HasError());
  EXPECT_TRUE(Finished.isEmpty()) << Finished.join("\n").toStdString();
  // The run ends with the error the engine reports for a statement the server gave up.
  ASSERT_EQ(Failed.size(), 1);
  EXPECT_EQ(Failed[0], sQueryExecutionCanceled);
  EXPECT_EQ(Frame->GetMessageTitle(), u"Error");
  EXPECT_EQ(MessagesOf(Frame.get()), QStringList({sQueryExecutionCanceled}));
  EXPECT_TRUE(Frame->GetAnimation()->isHidden());
  EXPECT_FALSE(Frame->IsBusy());
  ASSERT_FALSE(OverlayShot.isNull());
  EXPECT_TRUE(OverlayOnTop);
  OverlayShot.save(ScreenshotPath("SQLResultOverlay.png"));

  // The connection serves the next run.
  Frame->Execute(QStringLiteral("select 2"), true, nullptr, emOpen, true);
  EXPECT_FALSE(Frame->HasError()) << Frame->GetErrorText().toStdString();
}

TEST_F(SQLResultFramePgTest, ASlowCountQueryRunsUnderTheOverlayAndItsCancelEndsTheRun) {
  // Rows of an earlier run, to see that none of them stay.
  Frame->Execute(QStringLiteral("select 1"), true, nullptr, emOpen, true);
  ASSERT_TRUE(Frame->HasDataset());
  TPagedContainer container(Table, QStringLiteral("SELECT count(*) FROM pg_sleep(60)"));
  CancelWhenShown(QStringLiteral("Counting rows..."));
  QElapsedTimer timer;
  timer.start();
  Frame->Execute(Source(&container), nullptr, emOpen, true, true, 300, false, true);
  EXPECT_LT(timer.elapsed(), 30000);
  EXPECT_TRUE(OverlayOnTop);
  EXPECT_TRUE(Frame->HasError());
  ASSERT_EQ(Failed.size(), 1);
  EXPECT_EQ(Failed[0], sQueryExecutionCanceled);
  EXPECT_FALSE(Frame->HasDataset());
  EXPECT_FALSE(Frame->IsBusy());
  EXPECT_TRUE(Frame->GetAnimation()->isHidden());

  // A count that answers reads the page on the worker as well, with the total.
  TPagedContainer counted(Table);
  Frame->Execute(Source(&counted), nullptr, emOpen, true, true, 300, false, true);
  EXPECT_FALSE(Frame->HasError()) << Frame->GetErrorText().toStdString();
  EXPECT_EQ(Frame->GetNavigator()->GetRecordCount(), 10000);
  EXPECT_EQ(Frame->GetRecordCount(), 300);
}

TEST_F(SQLResultFramePgTest, StoppingTheFetchKeepsTheRowsReadAndSaysTheFetchWasCanceled) {
  CancelWhenShown(QStringLiteral("Fetching data"));
  Frame->Execute(QStringLiteral("select g, repeat('x', 40) from generate_series(1, 3000000) g"), true, nullptr,
                 emOpen, true);
  EXPECT_FALSE(Frame->HasError()) << Frame->GetErrorText().toStdString();
  EXPECT_EQ(MessagesOf(Frame.get()), QStringList({"Data fetch canceled"}));
  EXPECT_EQ(Frame->GetMessageTitle(), u"Information");
  EXPECT_GT(Frame->GetRecordCount(), 0);
  EXPECT_LT(Frame->GetRecordCount(), 3000000);
  EXPECT_FALSE(Frame->GetGrid()->isHidden());
  EXPECT_TRUE(Frame->GetAnimation()->isHidden());
}

TEST_F(SQLResultFramePgTest, DetailsOpenBelowTheRowsInOrderAndAFailingOneIsFreedAndRaised) {
  Frame->Execute(QStringLiteral("select id, v from a10_result.t where id <= 3 order by id"), true, nullptr, emOpen,
                 false);
  TMasterDetailItems items;
  items.Add(QStringLiteral("Lines"), QStringLiteral("select tid, x from a10_result.d"), QStringLiteral("id"),
            QStringLiteral("x"), QStringLiteral("tid"));
  items.Add(QStringLiteral("Same"), QStringLiteral("select id as tid from a10_result.t where id <= 3"),
            QStringLiteral("id"), QStringLiteral("tid"), QStringLiteral("tid"));
  Frame->ShowDetails(&items);
  EXPECT_TRUE(Frame->HasDetails());
  ASSERT_EQ(Frame->GetGrid()->GetDetailLevelCount(), 2);
  EXPECT_TRUE(Frame->GetGrid()->GetDetailLevelCaption(0).contains(u"Lines"));
  EXPECT_TRUE(Frame->GetGrid()->GetDetailLevelCaption(1).contains(u"Same"));
  Frame->CloseDetails();
  EXPECT_FALSE(Frame->HasDetails());
  EXPECT_EQ(Frame->GetGrid()->GetDetailLevelCount(), 0);

  TMasterDetailItems broken;
  broken.Add(QStringLiteral("Lines"), QStringLiteral("select tid, x from a10_result.d"), QStringLiteral("id"),
             QStringLiteral("x"), QStringLiteral("tid"));
  broken.Add(QStringLiteral("Broken"), QStringLiteral("select nothing from a10_result.missing"), QStringLiteral("id"),
             QStringLiteral("x"), QStringLiteral("tid"));
  try {
    Frame->ShowDetails(&broken);
    ADD_FAILURE() << "a failing detail passed";
  } catch (const std::exception& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"missing")) << e.what();
  }
  // The detail opened before the failing one stays; the failing one is gone.
  EXPECT_EQ(Frame->GetGrid()->GetDetailLevelCount(), 1);
  EXPECT_TRUE(Frame->GetAnimation()->isHidden());
  // A new run closes the details when asked.
  Frame->Execute(Source(Table), nullptr, emOpen, false, true, 10, false, true);
  EXPECT_FALSE(Frame->HasDetails());
  EXPECT_EQ(Frame->GetGrid()->GetDetailLevelCount(), 0);
}

TEST_F(SQLResultFramePgTest, TheGridStaysReadOnlyWithoutAnEditableResultAndWarnsOfAResultWithoutAPrimaryKey) {
  TVGObject context;
  Frame->SetObjectContext(&context);
  EXPECT_EQ(Frame->GetObjectContext(), &context);
  Frame->SetPrimaryKeyWarning(true);
  // The dataset metadata finds the key among the table's fields.
  Table->RefreshFully();
  Frame->Execute(Source(Table), nullptr, emOpen, false, true, 10, false, true);
  EXPECT_TRUE(Frame->GetReadOnlyResult());
  EXPECT_FALSE(Frame->CanEditData());
  EXPECT_TRUE(Frame->GetGrid()->GetReadOnly());
  // The table's key column is in the result.
  EXPECT_FALSE(Frame->IsPrimaryKeyWarningShown());

  // Asked for an editable grid, the result still decides: the engine's rows are not editable.
  Frame->Execute(Source(Table), nullptr, emOpen, false, false, 10, false, true);
  EXPECT_FALSE(Frame->GetReadOnlyResult());
  EXPECT_EQ(Frame->CanEditData(), Frame->GetDataSet()->CanModify());
  EXPECT_EQ(Frame->GetGrid()->GetReadOnly(), !Frame->GetDataSet()->CanModify());

  // The detail table has no key: its rows cannot be told apart.
  auto source = std::make_shared<TSQLStatementImp>(QStringLiteral("select tid, x from a10_result.d"), false,
                                                   IDataContainerPtr());
  Frame->Execute(source, nullptr, emOpen, false, false, 10, false, true);
  EXPECT_TRUE(Frame->IsPrimaryKeyWarningShown());
  Frame->grab().save(ScreenshotPath("SQLResultPrimaryKeyWarning.png"));
  Frame->SetPrimaryKeyWarning(false);
  EXPECT_FALSE(Frame->IsPrimaryKeyWarningShown());

  // A text run of the SQL windows is read-only whatever ran before.
  Frame->Execute(QStringLiteral("select id from a10_result.t where id = 1"), true, nullptr, emOpen, false);
  EXPECT_TRUE(Frame->GetReadOnlyResult());
  EXPECT_FALSE(Frame->CanEditData());
}

TEST_F(SQLResultFramePgTest, GridPassThroughsAnswerForTheResultAndNothingWithoutOne) {
  EXPECT_EQ(Frame->GetGridControl(), nullptr);
  EXPECT_TRUE(Frame->GetFilterText().isEmpty());
  Frame->Execute(QStringLiteral("select id, v from a10_result.t where id <= 5 order by id"), true, nullptr, emOpen,
                 false);
  ASSERT_NE(Frame->GetGridControl(), nullptr);
  EXPECT_EQ(Frame->GetGridControl(), Frame->GetGrid()->GetView());
  Frame->GetGrid()->FocusCell(1, 0);
  Frame->GetGrid()->FilterByFocusedValue();
  EXPECT_FALSE(Frame->GetFilterText().isEmpty());
  EXPECT_TRUE(Frame->GetFilterText().contains(u"2")) << Frame->GetFilterText().toStdString();

  // The user switches the view on the data frame; the owner hears it once on each side.
  QStringList views;
  Frame->OnBeforeViewChange = [&](TfrmSQLResult* sender) { views << "before " + sender->GetGrid()->GetViewKindName(); };
  Frame->OnAfterViewChange = [&](TfrmSQLResult* sender) { views << "after " + sender->GetGrid()->GetViewKindName(); };
  Frame->GetDataFrame()->SetViewStyle(1);
  EXPECT_EQ(views, QStringList({"before Grid", "after Card"}));
  Frame->GetDataFrame()->SetViewStyle(0);

  // Attached, the frame's hooks run after the grid's own, which still let go of the rows of a
  // dataset its owner closes; detached, the grid's own hooks are back.
  TDataSet* data = Frame->GetDataSet();
  QAbstractItemModel* rows = Frame->GetGridControl()->model();
  ASSERT_GT(rows->rowCount(), 0);
  Frame->AttachDatasetEvents();
  Frame->AttachDatasetEvents();
  Frame->DetachDatasetEvents();
  ASSERT_TRUE(static_cast<bool>(data->BeforeClose));
  Frame->AttachDatasetEvents();
  data->Close();
  EXPECT_EQ(rows->rowCount(), 0);
  Frame->DetachDatasetEvents();
  EXPECT_TRUE(static_cast<bool>(data->BeforeClose));
}

TEST_F(SQLResultFramePgTest, TheRowsShowInTheDataFrameOfTheFormManagerWithItsImportAndTheOwnersHook) {
  // The program's frames, with the data frame counted where the form manager makes it.
  TDBAFormManager manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  FormManagerModule module(&manager, TCommonClassManagerClass(TPgClassManager::StaticClass(), []() -> TCommonClassManager* {
                             return CreateClassManager(TPgClassManager::ClassRef()).release();
                           }));
  RegisterSQLEditorFrames();
  int made = 0;
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(QStringLiteral("TfrmData"), [&made](QWidget* owner) -> QWidget* {
    ++made;
    return CreateFrame<TfrmData>(owner);
  });
  auto result = std::make_unique<TfrmSQLResult>();
  result->AfterConstruction();
  EXPECT_EQ(made, 1);
  result->Bind(Database.get(), Connection, Database->GetHost()->GetConnectionManager()->GetFactory(), Metadata.get());
  result->resize(800, 500);
  result->show();
  TfrmData* data = result->GetDataFrame();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(result->GetGrid(), data->Grid());
  EXPECT_TRUE(result->isAncestorOf(data));

  QList<TfrmData*> handed;
  result->OnGridExecuted = [&](TfrmSQLResult* sender, TfrmData* grid) {
    EXPECT_EQ(sender, result.get());
    handed << grid;
  };
  QStringList imports;
  result->OnImportData = [&](TfrmSQLResult*) { imports << "file"; };
  result->OnImportFromClipboard = [&](TfrmSQLResult*) { imports << "clipboard"; };

  // An editable page of the keyed table: the data frame shows it, its counter follows the rows,
  // and its two import commands reach the owner.
  Table->RefreshFully();
  TPagedContainer paged(Table);
  result->Execute(Source(&paged), nullptr, emOpen, false, false, 10, false, true);
  ASSERT_TRUE(result->HasDataset());
  EXPECT_EQ(handed, QList<TfrmData*>({data}));
  EXPECT_EQ(data->GetDataset()->GetNativeDataset(), result->GetDataSet());
  EXPECT_EQ(data->RecordCount(), 10);
  EXPECT_FALSE(data->IsReadOnly()) << data->GetReadOnlyReason().toStdString();
  EXPECT_TRUE(result->CanEditData());
  data->UpdateDataActions();
  data->FindAction(QStringLiteral("aImportData"))->trigger();
  data->FindAction(QStringLiteral("aImportFromClipboard"))->trigger();
  EXPECT_EQ(imports, QStringList({"file", "clipboard"}));
  result->grab().save(ScreenshotPath("SQLResultDataFrame.png"));

  // A read-only text run: the data frame says so and offers no import; a failing run raises no
  // hook of its own but still hands the frame over.
  result->Execute(QStringLiteral("select id, v from a10_result.t where id <= 3"), true, nullptr, emOpen, false);
  EXPECT_TRUE(data->IsReadOnly());
  data->UpdateDataActions();
  EXPECT_FALSE(data->FindAction(QStringLiteral("aImportData"))->isEnabled());
  EXPECT_EQ(data->RecordCount(), 3);
  result->Execute(QStringLiteral("select nothing from a10_result.missing"), true, nullptr, emOpen, false);
  EXPECT_TRUE(result->IsFailed());
  EXPECT_EQ(handed.size(), 3);
  EXPECT_EQ(data->GetDataset(), nullptr);

  // Details go to the data frame.
  result->Execute(QStringLiteral("select id, v from a10_result.t where id <= 3 order by id"), true, nullptr, emOpen,
                  false);
  TMasterDetailItems items;
  items.Add(QStringLiteral("Lines"), QStringLiteral("select tid, x from a10_result.d"), QStringLiteral("id"),
            QStringLiteral("x"), QStringLiteral("tid"));
  result->ShowDetails(&items);
  EXPECT_EQ(data->DetailCount(), 1);
  result->CloseDetails();
  EXPECT_EQ(data->DetailCount(), 0);

  result.reset();
  UnregisterSQLEditorFrames();
}

}  // namespace
