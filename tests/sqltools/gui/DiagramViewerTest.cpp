// The diagram viewer and its export wizard under the offscreen platform, on a real SQLite file and a
// scratch schema of the PostgreSQL test server: the numeric columns become series whose points are
// the exact values read, the labels name the points, the chart is written to PNG (read back) and
// PDF (rendered back with pdftoppm), the formats without a writer are refused by name, and the data
// frame's command charts the result it shows.

#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaTable.h"
#include "PgSQLClassManager.h"
#include "PgScratchSchema.h"
#include "PgServer.h"
#include "PromptService.h"
#include "SQLiteTestSupport.h"
#include "Screenshots.h"
#include "TestDatabases.h"
#include "WizardPageControl.h"
#include "fruData.h"
#include "fuDiagramViewer.h"
#include "fuDiagramWizard.h"
#include "uConnectionOptions.h"
#include "uDataSet.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

double Exact(const char* text) {
  return QLocale::c().toDouble(QString::fromLatin1(text));
}

// Pixels that are neither white nor grey: the chart's series colours.
int ColouredPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) {
      const QColor c = image.pixelColor(x, y);
      if (c.hsvSaturation() > 60 && c.value() > 40) ++count;
    }
  return count;
}

class DiagramViewerTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    SlDatabaseFixture::SetUp();
    ASSERT_TRUE(Dir.isValid());
    Open(QStringLiteral("create table sales (id integer primary key, region varchar(20), amount double precision, "
                        "big bigint, photo blob);\n"
                        "insert into sales values (1, 'North', 1234567.891234567, 9007199254740993, x'00'), "
                        "(2, 'South', 0.1, 5, null), (3, 'North', 2.5e-7, null, null);\n"
                        "create table notes (id text, body text);"));
  }
  void TearDown() override {
    Window.reset();
    if (Database) Database->GetHost()->Disconnect();
    SlDatabaseFixture::TearDown();
  }
  void OpenWindow() {
    Window = std::make_unique<TfmDiagramViewer>();
    Window->AfterConstruction();
    Window->SetDatabaseObject(Database);
    Window->resize(960, 620);
  }

  QTemporaryDir Dir;
  std::unique_ptr<TfmDiagramViewer> Window;
};

TEST_F(DiagramViewerTest, ChartsTheCheckedNumericColumnsWithTheirExactValues) {
  OpenWindow();
  Window->SetObject(Table(QStringLiteral("sales")));
  // The numeric columns are offered, the first checked; every column but the BLOB labels.
  ASSERT_EQ(Window->GetFieldItems(), (QStringList{"id", "amount", "big"}));
  EXPECT_EQ(Window->GetCheckedFields(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Window->GetLabelsList(), (QStringList{"(none)", "id", "region", "amount", "big"}));
  ASSERT_TRUE(Window->GetDataSet()->IsActive());
  ASSERT_EQ(Window->GetSeriesCount(), 1);
  EXPECT_EQ(Window->GetSeriesInfo(0).YValuesSource, u"id");
  EXPECT_TRUE(Window->GetSeriesInfo(0).XLabelsSource.isEmpty());
  EXPECT_TRUE(Window->GetSeriesLabels(0).isEmpty());
  EXPECT_TRUE(Window->aExportDiagram->isEnabled());
  EXPECT_TRUE(Window->aExportData->isEnabled());

  Window->SetFieldChecked(0, false);
  Window->SetFieldChecked(1, true);
  Window->SetFieldChecked(2, true);
  Window->SetLabelsSource(2);
  ASSERT_EQ(Window->GetSeriesCount(), 2);
  EXPECT_EQ(Window->GetSeriesInfo(0).XLabelsSource, u"region");
  EXPECT_EQ(Window->GetSeriesLabels(0), (QStringList{"North", "South", "North"}));
  // Bars: one per row; the big integer as the nearest double, the NULL as an empty bar.
  EXPECT_EQ(Window->GetSeriesPoints(0), (QList<QPointF>{{0, Exact("1234567.891234567")}, {1, 0.1}, {2, 2.5e-7}}));
  EXPECT_EQ(Window->GetSeriesPoints(1), (QList<QPointF>{{0, 9007199254740992.0}, {1, 5}, {2, 0}}));
  // Equal labels keep a category each.
  auto* axis = qobject_cast<QBarCategoryAxis*>(Window->GetChart()->axes(Qt::Horizontal).value(0));
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(axis->count(), 3);

  // The other kinds: XY series skip NULLs; a pie has a slice per value.
  Window->SetSeriesType(dstLine);
  EXPECT_EQ(Window->GetSeriesPoints(1), (QList<QPointF>{{0, 9007199254740992.0}, {1, 5}}));
  for (int type : {int(dstArea), int(dstPoint), int(dstFastLine), int(dstPie)}) {
    Window->SetSeriesType(type);
    ASSERT_EQ(Window->GetChart()->series().size(), 2) << type;
    EXPECT_EQ(Window->GetSeriesPoints(0).value(0).y(), Exact("1234567.891234567")) << type;
  }
  EXPECT_EQ(Window->GetData().Value(0, 1).Text, u"1234567.891234567");

  // The settings reach the chart.
  Window->SetSeriesType(dstBar);
  Window->SetHeader(QStringLiteral("Sales by region"));
  Window->SetXTitle(QStringLiteral("Region"));
  Window->SetLegendVisible(false);
  EXPECT_EQ(Window->GetChart()->title(), u"Sales by region");
  EXPECT_FALSE(Window->GetChart()->legend()->isVisible());
  EXPECT_TRUE(Window->GetChart()->axes(Qt::Horizontal).value(0)->isTitleVisible());
  EXPECT_FALSE(Window->GetChart()->axes(Qt::Vertical).value(0)->isTitleVisible());
  Window->SetShowAxis(false);
  EXPECT_FALSE(Window->GetChart()->axes(Qt::Vertical).value(0)->isVisible());
  Window->SetShowAxis(true);
  Window->SetLegendVisible(true);
  // "(none)" again: no labels.
  Window->SetLabelsSource(0);
  EXPECT_TRUE(Window->GetSeriesInfo(0).XLabelsSource.isEmpty());
  Window->SetLabelsSource(2);

  Window->show();
  QApplication::processEvents();
  Window->grab().save(ScreenshotPath("diagram-viewer.png"));
  EXPECT_EQ(Window->GetPerDatabaseKey(), Database->GetAlias() + QStringLiteral("\\Tools\\DiagramViewer"));

  // A table without numeric columns: nothing to chart, nothing to export as an image.
  Window->SetObject(Table(QStringLiteral("notes")));
  EXPECT_TRUE(Window->GetFieldItems().isEmpty());
  EXPECT_EQ(Window->GetSeriesCount(), 0);
  EXPECT_FALSE(Window->aExportDiagram->isEnabled());
}

TEST_F(DiagramViewerTest, ExportsTheChartAsPngAndPdf) {
  OpenWindow();
  Window->SetObject(Table(QStringLiteral("sales")));
  Window->SetFieldChecked(0, true);
  Window->SetLabelsSource(2);
  Window->show();
  QApplication::processEvents();
  QChart* chart = Window->GetChart();
  const QSize shown = chart->size().toSize();

  const QString png = Dir.filePath(QStringLiteral("chart.png"));
  ExportDiagramImage(chart, defPNG, png, 800, 500);
  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(800, 500));
  EXPECT_GT(ColouredPixels(image), 500);
  // The chart in the window keeps its size.
  EXPECT_EQ(chart->size().toSize(), shown);

  for (int format : {int(defBitmap), int(defJPEG)}) {
    const QString name = Dir.filePath(QStringLiteral("chart.") + QLatin1String(DiagramFormatInfo(format).Extension));
    ExportDiagramImage(chart, format, name, 300, 200);
    EXPECT_EQ(QImage(name).size(), QSize(300, 200)) << format;
  }

  const QString pdf = Dir.filePath(QStringLiteral("chart.pdf"));
  ExportDiagramImage(chart, defPDF, pdf, 600, 400);
  QProcess render;
  render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                            QStringLiteral("-singlefile"), pdf, Dir.filePath(QStringLiteral("back"))});
  ASSERT_TRUE(render.waitForFinished(30000));
  ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
  const QImage page(Dir.filePath(QStringLiteral("back.png")));
  ASSERT_FALSE(page.isNull());
  EXPECT_NEAR(page.width(), 600, 2);
  EXPECT_NEAR(page.height(), 400, 2);
  EXPECT_GT(ColouredPixels(page), 300);
  page.save(ScreenshotPath("diagram-export-pdf-page.png"));

  // No writer for the format: refused by name, and the file is not made.
  const QString gif = Dir.filePath(QStringLiteral("chart.gif"));
  try {
    ExportDiagramImage(chart, defGIF, gif, 300, 200);
    FAIL() << "GIF was written";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(u"GIF")) << e.Message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(gif));
  // A failed write keeps the file that was there.
  EXPECT_THROW(ExportDiagramImage(chart, defPNG, png, 0, 10), Exception);
  EXPECT_EQ(QImage(png).size(), QSize(800, 500));
  EXPECT_THROW(ExportDiagramImage(chart, defPNG, Dir.filePath(QStringLiteral("missing/chart.png")), 10, 10), Exception);
}

// The wizard's file name, format and size rules, its pages as the user sees them, and Ready.
TEST_F(DiagramViewerTest, TheExportWizardProposesNamesKeepsTheRatioAndWritesTheFile) {
  OpenWindow();
  Window->SetObject(Table(QStringLiteral("sales")));
  Window->show();
  QApplication::processEvents();
  Window->GetChart()->resize(400, 300);

  TfmDiagramWizard wizard;
  wizard.AfterConstruction();
  wizard.SetChart(Window->GetChart());
  wizard.SetBaseName(QStringLiteral("sales"));
  wizard.SetFolder(Dir.path());
  EXPECT_EQ(wizard.GetFileName(), Dir.path() + QStringLiteral("/sales.bmp"));
  EXPECT_EQ(wizard.GetDialogDefaultExtension(), u"bmp");
  EXPECT_EQ(wizard.GetDialogFilter(), u"Bitmaps (*.bmp)|*.bmp|All files (*.*)|*.*");
  // The proposed name follows the format...
  wizard.SetFormat(defPNG);
  EXPECT_EQ(wizard.GetFileName(), Dir.path() + QStringLiteral("/sales.png"));
  EXPECT_EQ(wizard.GetDialogFilter(), u"PNG images (*.png)|*.png|All files (*.*)|*.*");
  // ... a name the user typed keeps its extension.
  wizard.SetFileName(Dir.filePath(QStringLiteral("mine.dat")));
  wizard.SetFormat(defPDF);
  EXPECT_EQ(wizard.GetFileName(), Dir.filePath(QStringLiteral("mine.dat")));
  wizard.SetFileName(QString());
  EXPECT_FALSE(wizard.GetNextAction()->isEnabled());
  wizard.SetFileName(Dir.filePath(QStringLiteral("sales.png")));
  wizard.SetFormat(defPNG);
  EXPECT_TRUE(wizard.GetNextAction()->isEnabled());

  // Keep ratio: 400 x 300 at a width of 800 is 600 high; halves round to even.
  EXPECT_EQ(wizard.edWidth->value(), 400);
  EXPECT_EQ(wizard.edHeight->value(), 300);
  wizard.edWidth->setValue(800);
  wizard.edWidthExit();
  EXPECT_EQ(wizard.edHeight->value(), 600);
  EXPECT_EQ(DiagramHeightForWidth(401, QSize(2, 1)), 201);   // 199.5 -> 200
  EXPECT_EQ(DiagramHeightForWidth(403, QSize(2, 1)), 201);   // 200.5 -> 200
  EXPECT_EQ(DiagramWidthForHeight(150, QSize(400, 300)), 200);

  wizard.resize(640, 440);
  wizard.show();
  QApplication::processEvents();
  wizard.grab().save(ScreenshotPath("diagram-wizard-first-page.png"));
  wizard.GoNext();
  QApplication::processEvents();
  wizard.grab().save(ScreenshotPath("diagram-wizard-last-page.png"));
  ASSERT_TRUE(wizard.GetReadyAction()->isEnabled());

  // Ready on a format without a writer: the error names it, the wizard stays open.
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  wizard.SetFormat(defPostscript);
  wizard.GetReadyAction()->trigger();
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_TRUE(prompts.Asked()[0].Dialog.GetContent().contains(u"Postscript"));
  EXPECT_TRUE(wizard.isVisible());
  wizard.SetFormat(defPNG);
  wizard.SetFileName(Dir.filePath(QStringLiteral("ready.png")));
  wizard.GetReadyAction()->trigger();
  EXPECT_EQ(QImage(Dir.filePath(QStringLiteral("ready.png"))).size(), QSize(800, 600));
  EXPECT_EQ(wizard.GetModalResult(), int(mrOk));
}

// The data frame's command charts the rows it shows, without running the statement again.
TEST_F(DiagramViewerTest, TheDataFramesCommandChartsItsResult) {
  RegisterDiagramViewerWindow();
  TOwned<TEngDataset> dataset = Connection()->CreateDataset();
  dataset->SetSQL(QStringLiteral("select region, amount from sales order by id"));
  dataset->Open();
  dataset->CheckError();
  std::unique_ptr<TfrmData> frame(CreateFrame<TfrmData>(nullptr));
  frame->SetDataset(dataset.get(), Database, 0, 0, true, nullptr, nullptr, nullptr, nullptr, nullptr);
  TDBAFormManager manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  frame->SetFormManager(&manager);
  dataset->GetNativeDataset()->FetchAll();
  dataset->GetNativeDataset()->SetRecNo(2);
  // The rows were read: what the viewer charts cannot change under it any more.
  Connection()->ExecSQL(QStringLiteral("update sales set amount = 99"));
  frame->UpdateDataActions();
  QAction* show = frame->FindAction(QStringLiteral("aShowDiagram"));
  ASSERT_NE(show, nullptr);
  ASSERT_TRUE(show->isEnabled());
  show->trigger();
  TfmDiagramViewer* viewer = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<TfmDiagramViewer*>(widget)) viewer = found;
  ASSERT_NE(viewer, nullptr);
  const std::unique_ptr<TfmDiagramViewer> owned(viewer);
  EXPECT_EQ(viewer->GetDataName(), u"sales");
  ASSERT_EQ(viewer->GetSeriesCount(), 1);
  EXPECT_EQ(viewer->GetSeriesPoints(0),
            (QList<QPointF>{{0, Exact("1234567.891234567")}, {1, 0.1}, {2, 2.5e-7}}));
  EXPECT_TRUE(viewer->aExportDiagram->isEnabled());
  EXPECT_FALSE(viewer->aExportData->isEnabled());
  // Back on the row the user was on.
  EXPECT_EQ(dataset->GetNativeDataset()->RecNo(), 2);
  frame->SetDataset(nullptr, nullptr, 1, 1, true, nullptr, nullptr, nullptr, nullptr, nullptr);
  UnregisterWindow(QStringLiteral("TfmDiagramViewer"));
}

// PostgreSQL numerics with more digits than a double holds: the value plotted is the double nearest
// to the exact text the server sent, which the data keeps.
class DiagramViewerPgTest : public PgScratchSchemaTest {
 protected:
  void TearDown() override {
    Window.reset();
    PgScratchSchemaTest::TearDown();
    SetCurrentClassManager(nullptr);
  }
  std::unique_ptr<TDBACoreClassManager> Manager;
  std::unique_ptr<TfmDiagramViewer> Window;
};

TEST_F(DiagramViewerPgTest, PlotsNumericValuesAsTheNearestDoubleOfTheirExactText) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  Manager = CreateClassManager(TPgClassManager::ClassRef());
  SetCurrentClassManager(Manager.get());
  Open(QStringLiteral("q4diagram"),
       QStringLiteral("CREATE SCHEMA q4diagram; CREATE TABLE q4diagram.m (id int PRIMARY KEY, name text, "
                      "v numeric(40,20), r real, b bigint); INSERT INTO q4diagram.m VALUES "
                      "(1, 'a', 12345678901234567.12345678901234567890, 0.1, 9223372036854775807), "
                      "(2, 'b', -0.00000000000000000001, 3.25, -9007199254740993);"));
  Schema->SetNew(false);
  Schema->CreateChildLists();
  Schema->GetTables()->Refresh(rfRows, TMetadataFilter());
  TMetaObject* table = Schema->GetTables()->FindObject("m");
  ASSERT_NE(table, nullptr);
  Window = std::make_unique<TfmDiagramViewer>();
  Window->AfterConstruction();
  Window->SetObject(table);
  ASSERT_EQ(Window->GetFieldItems(), (QStringList{"id", "v", "r", "b"}));
  Window->SetFieldChecked(0, false);
  for (int i = 1; i < 4; ++i) Window->SetFieldChecked(i, true);
  Window->SetLabelsSource(2);
  Window->SetSeriesType(dstPoint);
  ASSERT_EQ(Window->GetSeriesCount(), 3);
  EXPECT_EQ(Window->GetData().Value(0, 1).Text, u"12345678901234567.12345678901234567890");
  EXPECT_EQ(Window->GetSeriesPoints(0), (QList<QPointF>{{0, Exact("12345678901234567.12345678901234567890")},
                                                       {1, Exact("-0.00000000000000000001")}}));
  // A real arrives as the shortest text that reads back to it.
  EXPECT_EQ(Window->GetSeriesPoints(1), (QList<QPointF>{{0, 0.1}, {1, 3.25}}));
  EXPECT_EQ(Window->GetSeriesPoints(2),
            (QList<QPointF>{{0, 9223372036854775807.0}, {1, double(-9007199254740993LL)}}));
  EXPECT_EQ(Window->GetSeriesLabels(0), (QStringList{"a", "b"}));
  Window->resize(900, 600);
  Window->show();
  QApplication::processEvents();
  Window->grab().save(ScreenshotPath("diagram-viewer-pg.png"));
}

}  // namespace
