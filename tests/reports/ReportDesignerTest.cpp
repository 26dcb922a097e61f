// The report designer over real SQLite files: report files written and read back unchanged (and
// refused when damaged), data sources over tables with their master-detail links from foreign keys,
// a master band over a table's rows previewed page by page, reports moved to another database, and
// the designer window's drag and drop and side panel.

#include "DBAWindowRegistry.h"
#include "GUIUtils.h"
#include "ReportTestSupport.h"
#include "ReportWindows.h"
#include "ReportWindowsTestSupport.h"
#include "SQLiteTestSupport.h"
#include "fruComposite.h"
#include "fruOverlay.h"
#include "fruReportDesigner.h"
#include "fruReportPreview.h"
#include "fuDBAReportDesigner.h"
#include "uPropertySuite.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Builds one script for the whole test database: customers take ids from 1 in list order, orders
// take ids 1 to the given count. The modulo below needs at least one customer whenever orders are
// asked for. Names go into the SQL between quotes as they are, so they must hold no apostrophe.
// The view over orders with ids above 2 is empty unless there are at least three orders.
QString Schema(const QStringList& customers, int orders) {
  QString sql = QStringLiteral(
      "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT);\n"
      "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers(id), item TEXT);\n"
      "CREATE VIEW late_orders AS SELECT id, item FROM orders WHERE id > 2;\n");
  for (int i = 0; i < customers.size(); ++i)
    sql += QStringLiteral("INSERT INTO customers VALUES (%1, '%2');\n").arg(i + 1).arg(customers[i]);
  // Order n belongs to customer (n mod count) + 1.
  for (int n = 1; n <= orders; ++n)
    sql += QStringLiteral("INSERT INTO orders VALUES (%1, %2, 'item %1');\n").arg(n).arg(n % customers.size() + 1);
  return sql;
}

// The texts of a prepared page, top to bottom.
QStringList Texts(const TDesignedReport& report, int page) {
  // Pages count from 0, and the report must already be prepared, so callers first assert the page
  // count. The texts keep the order of the page's items, which lets the tests pick out a header, a
  // row or a footer by its position.
  QStringList texts;
  for (const TPreparedText& item : report.PreparedPage(page).Items) texts << item.Text;
  return texts;
}

// Each test gets its own settings and output folder beside the database of the base fixture.
// Windows and second databases are locals of the test bodies, so they are gone before these
// members and the base fixture's database are torn down.
class ReportDesignerTest : public SlDatabaseFixture {
 protected:
  ScopedReportSettings Settings;
  QTemporaryDir Out;

  // The window gets its database before it is shown, and a fixed size that the saved pictures
  // share. The caller owns it, so a test can end the window's life early by closing a block and
  // then open another on the same database.
  std::unique_ptr<TfmDBAReportDesigner> Window(TMetaDatabase* database) {
    auto window = std::make_unique<TfmDBAReportDesigner>();
    window->SetDatabaseObject(database);
    window->resize(1000, 700);
    window->show();
    return window;
  }
  // Looks a source up by the identity of its metadata object instead of by index, so a test need
  // not know where the window puts a source. Gives null when the object has no source in the
  // window.
  TMetaFieldConatainerBasedReportDatasource* SourceOf(TfmDBAReportDesigner* window, TMetaObject* object) {
    for (int i = 0; i < window->GetDataSourceCount(); ++i)
      if (window->GetDataSource(i)->GetObject() == object) return window->GetDataSource(i);
    return nullptr;
  }
  // A second database object over a new file after the script ran on it.
  TOwned<TMetaDatabase> OtherDatabase(const QString& file, const QString& script) {
    const QString path = NewDatabaseWithScript(file, script);
    // The class reference creates a plain object pointer that the owner takes over, so the second
    // database lives as long as the caller keeps the returned value. Callers declare it before the
    // window that uses it, and the window is therefore destroyed first.
    TOwned<TMetaDatabase> other(static_cast<TMetaDatabase*>(TSlDatabase::ClassRef()->Create(nullptr)));
    auto* options = dynamic_cast<TSlConnectionOptions*>(other->GetConnectionOptions());
    options->SetDatabase(path);
    // A failed connection is recorded but does not end the helper, because the fatal assertions of
    // GoogleTest cannot be used in a function that returns a value.
    EXPECT_TRUE(other->GetHost()->Connect(true));
    return other;
  }
  // The list of tables is refreshed before the search, so a database object that was only just
  // connected finds its tables too. A name that is not there gives null, as the cast passes null
  // through.
  static TSlTable* TableOf(TMetaDatabase* database, const QString& name) {
    TMetaObject* schema = database->GetCurrentNameSpace();
    TMetaObjectList* tables = schema->FindChildMetaList(TSlTable::ClassRef());
    tables->Refresh(rfList, TMetadataFilter());
    return dynamic_cast<TSlTable*>(tables->FindObject(name));
  }
  // A report of one master band over the data set: page header, the band with the row's id and
  // item, page footer with the page number.
  static void DesignList(TfrmReportDesigner* designer, const QString& dataSet) {
    TDesignedReport* report = designer->GetReport();
    // Memos address their band by its position in the report, so the order of the calls matters:
    // the page header is band 0, the master band 1 and the page footer 2. Adding a band in between
    // would send the footer memo and the footer height to the wrong band.
    designer->AddBand(TReportBandKind::PageHeader);
    designer->AddMemo(0, QStringLiteral("Orders"), QRectF(0, 1, 60, 6));
    // Header and footer are fixed at 10 mm each because the page counts expected by the tests are
    // worked out from them.
    report->Bands[0].Height = 10;
    designer->AddBand(TReportBandKind::MasterData, dataSet);
    // Field memos are placed by data set name and not by band number, so the band bound to this
    // data set has to exist first. They follow each other in each row: the id, then the item.
    designer->AddFieldMemo(dataSet, QStringLiteral("id"));
    designer->AddFieldMemo(dataSet, QStringLiteral("item"));
    designer->AddBand(TReportBandKind::PageFooter);
    designer->AddMemo(2, QStringLiteral("Page [Page#]"), QRectF(0, 1, 40, 6));
    report->Bands[2].Height = 10;
  }
};

// Saves a report with values that are easily lost, loads the bytes into an empty report and
// compares twice: first the parts one by one, so that a failure tells what was lost, then the
// bytes of a second save.
TEST_F(ReportDesignerTest, AReportFileReadsBackToTheSameLayout) {
  TDesignedReport report;
  report.PaperWidth = 215.9;
  report.LeftMargin = 12.5;
  // Texts as typed: mark-up characters, Windows line breaks, tabs, blanks at either end.
  const QString typed = QStringLiteral("  first line\r\n\tsecond\rthird\n  ");
  TReportBand* title = report.AddBand(TReportBandKind::ReportTitle, 12.25);
  title->Memos.push_back({QStringLiteral("Memo1"), QRectF(1.5, 2, 80, 7), QStringLiteral("Café <&> \"Ω\""),
                          QStringLiteral("Courier New"), 14, true, true});
  title->Memos.push_back({QStringLiteral("Memo3"), QRectF(0, 8, 80, 7), typed});
  TReportBand* master = report.AddBand(TReportBandKind::MasterData, 8, QStringLiteral("main.orders"));
  master->Memos.push_back({QStringLiteral("Memo2"), QRectF(0, 0, 30, 6), QStringLiteral("[main.orders.\"id\"]")});
  report.AddBand(TReportBandKind::DetailData, 6, QStringLiteral("main.lines"));
  report.ScriptText = typed;
  report.Properties.push_back(std::make_unique<TCustomReportProperty>(QStringLiteral("Author"), typed));
  // Only the names matter here: the data sets are bound without an object behind them, and the
  // file must still bring both back in the same order.
  report.BindDataSet(QStringLiteral("main.orders"), nullptr);
  report.BindDataSet(QStringLiteral("main.lines"), nullptr);

  const QByteArray saved = report.SaveToBytes();
  TDesignedReport loaded;
  QBuffer buffer;
  buffer.setData(saved);
  buffer.open(QIODevice::ReadOnly);
  loaded.LoadFromStream(&buffer);
  EXPECT_EQ(loaded.Bands, report.Bands);
  EXPECT_EQ(loaded.PaperWidth, 215.9);
  EXPECT_EQ(loaded.LeftMargin, 12.5);
  ASSERT_EQ(loaded.DataSets().size(), 2u);
  EXPECT_EQ(loaded.DataSets()[1].Name, QStringLiteral("main.lines"));
  ASSERT_EQ(loaded.Properties.size(), 1u);
  EXPECT_EQ(loaded.Properties[0]->Value.toStdString(), typed.toStdString());
  EXPECT_EQ(loaded.ScriptText.toStdString(), typed.toStdString());
  // The second save covers what is not compared above, such as the remaining page values and the
  // first data set's name, as far as the file holds them.
  EXPECT_EQ(loaded.SaveToBytes(), saved);
}

TEST_F(ReportDesignerTest, DamagedReportFilesAreRefusedAndTheReportStaysAsItWas) {
  // Each text has one defect, from a wrong root element to a single bad attribute. In the last
  // case a valid script comes before the unknown element, so a reader that applied the elements as
  // it met them would already have changed the report when it fails.
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"not a report", "<html/>"},
      {"not XML", "<VGReport><Bands>"},
      {"unknown kind", "<VGReport><Bands><Band Name=\"B\" Kind=\"Chart\" Height=\"5\"/></Bands></VGReport>"},
      {"no height", "<VGReport><Bands><Band Name=\"B\" Kind=\"MasterData\"/></Bands></VGReport>"},
      {"negative size", "<VGReport><Page Width=\"-1\" Height=\"297\" LeftMargin=\"0\" TopMargin=\"0\" "
                        "RightMargin=\"0\" BottomMargin=\"0\"/></VGReport>"},
      {"bad flag", "<VGReport><Bands><Band Name=\"B\" Kind=\"PageHeader\" Height=\"5\"><Memo Name=\"M\" Left=\"0\" "
                   "Top=\"0\" Width=\"1\" Height=\"1\" FontName=\"A\" FontSize=\"9\" Bold=\"yes\" Frame=\"0\"/>"
                   "</Band></Bands></VGReport>"},
      {"unknown element", "<VGReport><Script>x</Script><Macro/></VGReport>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TDesignedReport report;
    // The report is not empty before the load: with a band of height 7 in it, a reader that
    // cleared the report before checking the file would be caught by the byte comparison below.
    report.AddBand(TReportBandKind::PageHeader, 7);
    const QByteArray before = report.SaveToBytes();
    QBuffer buffer;
    buffer.setData(QByteArray(c.text));
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(report.LoadFromStream(&buffer), EReportFileError);
    EXPECT_EQ(report.SaveToBytes(), before);
  }
}

// Follows one report through its whole life: designed, previewed, printed, saved, and loaded in a
// new window. The 100 rows at 32 a page make three full pages and a fourth with 4 rows.
TEST_F(ReportDesignerTest, AMasterBandOverATablePreviewsItsRowsPageByPageAndReloadsUnchanged) {
  Open(Schema({"Ann", "Bob", "Cy"}, 100));
  TSlTable* orders = Table(QStringLiteral("orders"));
  ASSERT_NE(orders, nullptr);
  const QString file = Out.filePath(QStringLiteral("orders.vgr"));
  QByteArray layout;
  {
    auto window = Window(Database);
    // The overlay covers the designer only while the window has no data source; the first table
    // added takes it away.
    EXPECT_TRUE(window->GetOverlay()->isVisible());
    window->AddDataSourceFor(orders);
    EXPECT_FALSE(window->GetOverlay()->isVisible());
    const QString dataSet = window->GetDataSource(0)->GetReportDataSet()->UserName;
    // The data set carries the table's qualified name. Field memos refer to it, and it is by this
    // name that a saved report finds its table again.
    EXPECT_EQ(dataSet, orders->GetQualifiedName());
    DesignList(window->GetDesigner(), dataSet);
    SavePicture(window.get(), QStringLiteral("report-designer"));

    // 297 mm less the margins (2 x 10), header and footer (2 x 10) hold 32 bands of 8 mm.
    window->GetTabs()->GetPageControl()->setCurrentIndex(1);
    EXPECT_EQ(window->GetPreview()->GetPageCount(), 4);
    const TDesignedReport& report = *window->GetDesigner()->GetReport();
    // Stops the test when the count is wrong, as the page with index 3 is read below.
    ASSERT_EQ(report.PreparedPageCount(), 4);
    const QStringList first = Texts(report, 0);
    EXPECT_EQ(first.first(), QStringLiteral("Orders"));
    EXPECT_EQ(first[1], QStringLiteral("1"));
    EXPECT_EQ(first[2], QStringLiteral("item 1"));
    // A page ends with the last row's id, the same row's item and the footer, so the third text
    // from the end is the id of the last row on the page.
    EXPECT_EQ(first[first.size() - 3], QStringLiteral("32"));
    EXPECT_EQ(first.last(), QStringLiteral("Page 1"));
    const QStringList last = Texts(report, 3);
    // Three full pages hold 3 x 32 = 96 rows, so the fourth starts with row 97.
    EXPECT_EQ(last[1], QStringLiteral("97"));
    EXPECT_EQ(last[last.size() - 3], QStringLiteral("100"));
    EXPECT_EQ(last.last(), QStringLiteral("Page 4"));
    SavePicture(window.get(), QStringLiteral("report-preview"));

    // Printed: the same pages.
    const QString pdf = Out.filePath(QStringLiteral("orders.pdf"));
    {
      // The writer lives in its own block so that the PDF is finished and closed before its pages
      // are read back.
      QPdfWriter writer(pdf);
      window->GetDesigner()->PrintReport(&writer);
    }
    const QStringList printed = PdfPages(pdf);
    ASSERT_EQ(printed.size(), 4);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("item 32")));
    EXPECT_TRUE(printed[3].contains(QStringLiteral("Page 4")));

    window->SaveReportToFile(file);
    // The layout is taken after the preview and the printing, so the comparison with the reloaded
    // report also shows that prepared pages do not get into the file.
    layout = window->GetDesigner()->GetReport()->SaveToBytes();
  }
  auto window = Window(Database);
  window->LoadReportFromFile(file);
  ASSERT_EQ(window->GetDataSourceCount(), 1);
  // The source is resolved to the very same table object, not to a second one of the same name,
  // because both windows work on one database object.
  EXPECT_EQ(window->GetDataSource(0)->GetObject(), orders);
  EXPECT_EQ(window->GetDesigner()->GetReport()->SaveToBytes(), layout);
  window->ShowPreview();
  EXPECT_EQ(window->GetPreview()->GetPageCount(), 4);
}

TEST_F(ReportDesignerTest, ValuesPrintAsTheDatabaseHoldsThem) {
  // Every digit of a 64-bit integer and of a number (SQLite keeps DECIMAL values as REAL), a
  // time's fraction, and an empty text that is no NULL.
  Open(
      "CREATE TABLE vals (id INTEGER PRIMARY KEY, big BIGINT, num DECIMAL(38,10), ts TIMESTAMP, txt TEXT);\n"
      "INSERT INTO vals VALUES (1, 9223372036854775807, '1234567.12345678', "
      "'2024-01-02 03:04:05.123456', NULL);\n"
      "INSERT INTO vals VALUES (2, -9223372036854775808, '-0.1000000001', '2024-01-02 03:04:05', '');\n");
  TSlTable* vals = Table(QStringLiteral("vals"));
  ASSERT_NE(vals, nullptr);
  auto window = Window(Database);
  window->AddDataSourceFor(vals);
  const QString dataSet = window->GetDataSource(0)->GetReportDataSet()->UserName;
  TfrmReportDesigner* designer = window->GetDesigner();
  designer->AddBand(TReportBandKind::MasterData, dataSet);
  // The memo is made for one field and then given a text with four of them, so each row prints as
  // a single text. All four places take the data set name, since one call of arg replaces every
  // %1.
  TReportMemo* memo = designer->AddFieldMemo(dataSet, QStringLiteral("big"));
  memo->Text = QStringLiteral("[%1.\"big\"]|[%1.\"num\"]|[%1.\"ts\"]|<[%1.\"txt\"]>").arg(dataSet);
  window->ShowPreview();
  const TDesignedReport& report = *designer->GetReport();
  ASSERT_EQ(report.PreparedPageCount(), 1);
  // The angle brackets make an empty value visible: NULL in the first row and the empty text in
  // the second both print as nothing between them.
  EXPECT_EQ(Texts(report, 0).join("\n").toStdString(),
            "9223372036854775807|1234567.12345678|2024-01-02 03:04:05.123456|<>\n"
            "-9223372036854775808|-0.1000000001|2024-01-02 03:04:05|<>");
}

TEST_F(ReportDesignerTest, OrdersBecomeTheDetailOfCustomersByTheForeignKey) {
  Open(Schema({"Ann", "Bob"}, 5));
  TSlTable* customers = Table(QStringLiteral("customers"));
  TSlTable* orders = Table(QStringLiteral("orders"));
  auto window = Window(Database);
  // The detail table is added before its master, so the link cannot depend on the customers being
  // there first: it has to be made when the second source arrives.
  window->AddDataSourceFor(orders);
  window->AddDataSourceFor(customers);
  TMetaFieldConatainerBasedReportDatasource* detail = SourceOf(window.get(), orders);
  TMetaFieldConatainerBasedReportDatasource* master = SourceOf(window.get(), customers);
  ASSERT_TRUE(detail && master);
  EXPECT_EQ(detail->GetMasterSource(), master);
  // The foreign key orders.customer_id to customers.id is split into two lists, in which fields at
  // the same position belong together. The master itself stays without a master.
  EXPECT_EQ(detail->GetMasterFields(), QStringList({"id"}));
  EXPECT_EQ(detail->GetDetailFields(), QStringList({"customer_id"}));
  EXPECT_EQ(master->GetMasterSource(), nullptr);

  TfrmReportDesigner* designer = window->GetDesigner();
  const QString customersSet = master->GetReportDataSet()->UserName;
  const QString ordersSet = detail->GetReportDataSet()->UserName;
  designer->AddBand(TReportBandKind::MasterData, customersSet);
  designer->AddFieldMemo(customersSet, QStringLiteral("name"));
  // The detail band follows the master band and is bound to the linked source, so for each
  // customer it prints only the orders whose customer_id equals that customer's id.
  designer->AddBand(TReportBandKind::DetailData, ordersSet);
  designer->AddFieldMemo(ordersSet, QStringLiteral("item"));
  window->ShowPreview();
  const TDesignedReport& report = *designer->GetReport();
  ASSERT_EQ(report.PreparedPageCount(), 1);
  // Order n belongs to customer n mod 2 + 1: Ann has 2 and 4, Bob 1, 3 and 5.
  EXPECT_EQ(Texts(report, 0), QStringList({"Ann", "item 2", "item 4", "Bob", "item 1", "item 3", "item 5"}));
}

// One file is loaded three ways: into another database that has the same names, with names that do
// not exist, and in a damaged form that must leave the loaded report alone.
TEST_F(ReportDesignerTest, AReportMovesToAnotherDatabaseByTableNames) {
  Open(Schema({"Ann"}, 3));
  const QString file = Out.filePath(QStringLiteral("moved.vgr"));
  {
    auto window = Window(Database);
    window->AddDataSourceFor(Table(QStringLiteral("orders")));
    window->AddDataSourceFor(View(QStringLiteral("late_orders")));
    DesignList(window->GetDesigner(), window->GetDataSource(0)->GetReportDataSet()->UserName);
    window->SaveReportToFile(file);
  }
  // The second database has the same tables but 40 orders instead of 3, so the page count tells
  // where the rows come from: 3 rows would fill one page, 40 need two.
  TOwned<TMetaDatabase> other = OtherDatabase(QStringLiteral("other.db"), Schema({"Zed"}, 40));
  TSlTable* otherOrders = TableOf(other.get(), QStringLiteral("orders"));
  ASSERT_NE(otherOrders, nullptr);
  TMetaObject* schema = other->GetCurrentNameSpace();
  schema->FindChildMetaList(TSlView::ClassRef())->Refresh(rfList, TMetadataFilter());
  auto window = Window(other.get());
  window->LoadReportFromFile(file);
  ASSERT_EQ(window->GetDataSourceCount(), 2);
  EXPECT_EQ(window->GetDataSource(0)->GetObject(), otherOrders);
  ASSERT_NE(window->GetDataSource(1)->GetObject(), nullptr);
  EXPECT_EQ(window->GetDataSource(1)->GetObject()->GetName(), QStringLiteral("late_orders"));
  // The fields are those of the view itself, id and item, without the customer_id of the table
  // below it.
  EXPECT_EQ(window->GetDataSource(1)->GetReportDataSet()->Fields, QStringList({"id", "item"}));
  window->ShowPreview();
  EXPECT_EQ(window->GetDesigner()->GetReport()->PreparedPageCount(), 2);  // 40 rows, 32 a page

  // A name no table has: the source stays unresolved, keeps its name and shows no data.
  QByteArray text = ReadFile(file);
  // The replacement also hits the view's name, which becomes late_no_such_table, so neither source
  // can be resolved. The header text "Orders" stays, because the search is case-sensitive.
  text.replace("orders", "no_such_table");
  const QString unknown = WriteFile(QStringLiteral("unknown.vgr"), text);
  window->LoadReportFromFile(unknown);
  // Loading replaces the sources instead of adding to them: two and not four. The window's list,
  // the designer's list and the data tree are checked separately, as each could keep the old ones.
  ASSERT_EQ(window->GetDataSourceCount(), 2);
  // The former report's sources left the designer with it.
  EXPECT_EQ(window->GetDesigner()->GetDataSourceCount(), 2);
  EXPECT_EQ(window->GetDesigner()->tvData->topLevelItem(0)->childCount(), 2);
  TMetaFieldConatainerBasedReportDatasource* source = window->GetDataSource(0);
  EXPECT_EQ(source->GetObject(), nullptr);
  EXPECT_EQ(source->GetImageIndex(), 317);
  EXPECT_TRUE(source->GetReportDataSet()->Fields.isEmpty());
  EXPECT_TRUE(source->GetReportDataSet()->UserName.contains(QStringLiteral("no_such_table")));
  window->ShowPreview();
  // Without rows the preview still gives one page instead of none.
  EXPECT_EQ(window->GetDesigner()->GetReport()->PreparedPageCount(), 1);

  // A damaged file: the error names it, and the report stays as it was.
  const QByteArray before = window->GetDesigner()->GetReport()->SaveToBytes();
  const QString damaged = WriteFile(QStringLiteral("damaged.vgr"), "<VGReport><Bands><Band/></Bands></VGReport>");
  try {
    window->LoadReportFromFile(damaged);
    // Reached only if no error was thrown. The failure is recorded and the test goes on to check
    // that the report did not change.
    ADD_FAILURE() << "a damaged file was read";
  } catch (const EReportFileError& error) {
    EXPECT_TRUE(error.Message().contains(damaged)) << error.Message().toStdString();
  }
  EXPECT_EQ(window->GetDesigner()->GetReport()->SaveToBytes(), before);
  EXPECT_EQ(window->GetDataSourceCount(), 2);
}

// Three drags show the rule: an object that is already a source and an object of another database
// are each refused alone, while a mixed drag is accepted as soon as one object in it is new.
TEST_F(ReportDesignerTest, DragAndDropAddsOnlyNewTablesOfTheWindowsDatabase) {
  Open(Schema({"Ann"}, 1));
  TSlTable* customers = Table(QStringLiteral("customers"));
  TSlTable* orders = Table(QStringLiteral("orders"));
  TOwned<TMetaDatabase> other = OtherDatabase(QStringLiteral("other.db"), Schema({"Zed"}, 1));
  TSlTable* foreign = TableOf(other.get(), QStringLiteral("orders"));
  auto window = Window(Database);
  window->AddDataSourceFor(customers);

  TDragVGObject known;
  known.GetObjects()->Add(customers);
  EXPECT_FALSE(window->AcceptsDrag(&known));
  TDragVGObject fromOther;
  fromOther.GetObjects()->Add(foreign);
  EXPECT_FALSE(window->AcceptsDrag(&fromOther));
  TDragVGObject mixed;
  mixed.GetObjects()->Add(customers);
  mixed.GetObjects()->Add(foreign);
  mixed.GetObjects()->Add(orders);
  ASSERT_TRUE(window->AcceptsDrag(&mixed));
  // The drop must filter once more, since accepting the drag says nothing about the single
  // objects: of the three only orders is added, which makes 1 + 1 = 2 sources.
  window->DropObjects(&mixed);
  ASSERT_EQ(window->GetDataSourceCount(), 2);
  EXPECT_EQ(window->GetDataSource(1)->GetObject(), orders);
}

// The properties pass through the frame's two callbacks: one fills the suite while saving, the
// other reads it after loading. The report itself holds none of them after either step.
TEST_F(ReportDesignerTest, TheFrameCarriesPropertiesInTheFileOnlyAndEmptiesOnRemoveAll) {
  Open(Schema({"Ann"}, 1));
  auto window = Window(Database);
  window->AddDataSourceFor(Table(QStringLiteral("customers")));
  window->AddDataSourceFor(Table(QStringLiteral("orders")));
  TfrmReportDesigner* designer = window->GetDesigner();
  designer->PropertiesSaving = [](TfrmReportDesigner*, TPropertySuite* suite) {
    suite->Add(QStringLiteral("Author"), QStringLiteral("Ann & Bob"));
  };
  QBuffer saved;
  saved.open(QIODevice::WriteOnly);
  designer->SaveToStream(&saved);
  // The ampersand is escaped in the file, and the load below must give it back as a single
  // character.
  EXPECT_TRUE(saved.data().contains("Name=\"Author\" Value=\"Ann &amp; Bob\""));
  EXPECT_TRUE(designer->GetReport()->Properties.empty());

  QString author;
  // The callback writes into a local variable by reference, so the load has to happen while that
  // variable is alive, as it does here.
  designer->PropertiesLoaded = [&](TfrmReportDesigner*, TPropertySuite* suite) {
    author = suite->GetValue(QStringLiteral("Author"));
  };
  QBuffer reading;
  reading.setData(saved.data());
  reading.open(QIODevice::ReadOnly);
  designer->LoadFromStream(&reading);
  EXPECT_EQ(author, QStringLiteral("Ann & Bob"));
  EXPECT_TRUE(designer->GetReport()->Properties.empty());

  designer->RemoveAllDataSources();
  EXPECT_EQ(designer->GetDataSourceCount(), 0);
  EXPECT_TRUE(designer->GetReport()->DataSets().empty());
  // The root item of the data tree stays when all sources are gone; only its children are removed.
  ASSERT_EQ(designer->tvData->topLevelItemCount(), 1);
  EXPECT_EQ(designer->tvData->topLevelItem(0)->childCount(), 0);
  EXPECT_EQ(window->GetDataSourceCount(), 0);  // the window's list lost them as they were freed
}

TEST_F(ReportDesignerTest, TheFormManagerOpensTheRegisteredDesignerWindowOfADatabase) {
  Open(Schema({"Ann"}, 1));
  // The windows have to be registered before the checks and before the class lookup by name below.
  RegisterReportWindows();
  for (const char* name : {"TfmDatabaseReportWiz", "TfmReportStyleEditor", "TfmDBAReportDesigner"})
    EXPECT_TRUE(IsWindowRegistered(QLatin1String(name))) << name;
  TDBAFormManager manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  const QMetaObject* windowClass = WindowClass(QStringLiteral("TfmDBAReportDesigner"), QStringLiteral("Report designer"));
  // The test takes ownership of the opened window. As it is declared after the manager, it is
  // destroyed before the manager.
  std::unique_ptr<TfmDBNavChild> window(manager.OpenDatabaseWindow(Database, windowClass, false, false));
  auto* designer = qobject_cast<TfmDBAReportDesigner*>(window.get());
  ASSERT_NE(designer, nullptr);
  EXPECT_EQ(designer->GetDatabase(), Database);
  // Only the end of the settings key is compared, as the part before it depends on the test's
  // settings.
  EXPECT_TRUE(designer->GetDesigner()->GetSettingsKey().endsWith(QStringLiteral("\\ReportDesigner\\FastReport")));
}

}  // namespace
