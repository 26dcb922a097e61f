// The differences page and its viewer, offscreen: exact values in the four grids (decimals with
// every digit, large integers, date-times with their fraction digits, binary as hexadecimal, NULL
// apart from empty text), the banded grid of the different rows with its key band and its marked
// cells, and the page over a real comparison of SQLite tables into the on-disk storage: counts per
// set (bold where the set is synchronized and not empty), the include flags ticked one by one and
// in bulk reaching the storage's file and the synchronization script, hiding identical pairs.
#include "../../gui/GuiTestSupport.h"
#include "ComparerSides.h"
#include "DB2ExtractImp.h"
#include "PromptService.h"
#include "VGPanel.h"
#include "fruCoreGridPresentation.h"
#include "fruDataComparisonPairDifferences.h"
#include "fruDataDifferencesViewer.h"
#include "frucxGrid.h"
#include "uActionList.h"
#include "uCompareDataOperation.h"
#include "uDataComparerOptions.h"
#include "uDataComparisonPair.h"
#include "uDatasetDataComparer.h"
#include "uDifferencesStorage.h"
#include "uPairToDifferencesStorageMap.h"
#include "uTableMapping.h"
#include "uTransferDifferenceOperation.h"

#include <QBuffer>
#include <QCheckBox>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>

#include <memory>

#include <gtest/gtest.h>

namespace {

// The texts of a grid's visible column captions, with the band caption before each ("band/column").
QStringList VisibleColumns(TfrmcxGrid* grid) {
  QStringList result;
  for (int i = 0; i < grid->GetColumnCount(); ++i) {
    if (grid->GetView()->isColumnHidden(i)) continue;
    const TGridColumn& column = grid->GetColumn(i);
    result << grid->GetBand(column.BandIndex).Caption + u'/' + column.Info->Caption;
  }
  return result;
}

QString Text(TfrmDataDifferencesViewer* viewer, TDifferencesSetKind kind, int row, const QString& field) {
  return viewer->CellText(kind, row, viewer->GetGrid(kind)->FindColumnOfField(field));
}

QString TabText(TfrmDataDifferencesViewer* viewer, TDifferencesSetKind kind) {
  return viewer->GetPageControl()->tabText(viewer->GetPageControl()->indexOf(viewer->GetSheet(kind)));
}

bool TabVisible(TfrmDataDifferencesViewer* viewer, TDifferencesSetKind kind) {
  return viewer->GetPageControl()->isTabVisible(viewer->GetPageControl()->indexOf(viewer->GetSheet(kind)));
}

// The inclusion flags of a set in row order, each "1" or "0" (NULL "-").
QString Flags(TDifferencesStorage* storage, TDifferencesSetKind kind) {
  TDataSet* rows = storage->GetRows(kind)->GetDataSet();
  QString result;
  const int recNo = rows->RecNo();
  for (rows->First(); !rows->Eof(); rows->Next()) {
    const QVariant value = rows->FieldByName(sIncludedColumnName)->Value();
    result += value.isNull() ? u'-' : (value.toBool() ? u'1' : u'0');
  }
  if (recNo > 0) rows->SetRecNo(recNo);
  return result;
}

// A storage in memory with two key columns and one value of each kind whose text must arrive exactly.
class ViewerValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Columns.Add(QStringLiteral("K1"), ftInteger, QStringLiteral("K1"), true);
    Columns.Add(QStringLiteral("K2"), ftWideString, QStringLiteral("K2"), true, 10);
    Columns.Add(QStringLiteral("AMOUNT"), ftFMTBcd, QStringLiteral("AMOUNT"), false, 31);
    Columns.Add(QStringLiteral("BIG"), ftLargeint, QStringLiteral("BIG"), false);
    Columns.Add(QStringLiteral("STAMP"), ftDateTime, QStringLiteral("STAMP"), false);
    Columns.Add(QStringLiteral("DATA"), ftVarBytes, QStringLiteral("DATA"), false, 16);
    Columns.Add(QStringLiteral("NOTE"), ftWideString, QStringLiteral("NOTE"), false, 20);
    Columns.Add(QStringLiteral("QTY"), ftInteger, QStringLiteral("QTY"), false);
    Storage = MakeOwned<TMemTableBasedDifferencesStorage>(&Columns);
    for (int id : {1, 2}) Post(Storage->GetSourceOnlyRows(), Values(QString(), id));
    Post(Storage->GetIdenticalRows(), Values(QString(), 3));
    // Source: AMOUNT -0.0000000001, NOTE and QTY NULL; target: the usual AMOUNT, NOTE empty, QTY 5.
    TValues different =
        Values(sSourceColumnPrefix, 4, QStringLiteral("-0.0000000001"), QVariant(), QVariant());
    different += Values(sTargetColumnPrefix, 4, kAmount, QString(QLatin1String("")), 5);
    Post(Storage->GetDifferentRows(), different);
  }
  using TValues = QList<std::pair<QString, QVariant>>;
  static inline const QString kAmount = QStringLiteral("12345678901234567890.1234567890");
  static TValues Values(const QString& prefix, int k1, const QVariant& amount = kAmount,
                        const QVariant& note = QStringLiteral("x"), const QVariant& qty = 7) {
    return {{prefix + "K1", k1},
            {prefix + "K2", QStringLiteral("k%1").arg(k1)},
            {prefix + "AMOUNT", amount},
            {prefix + "BIG", Q_INT64_C(9007199254740993)},
            {prefix + "STAMP", QStringLiteral("2024-02-29 23:59:59.123456")},
            {prefix + "DATA", QByteArray::fromHex("00ff10")},
            {prefix + "NOTE", note},
            {prefix + "QTY", qty}};
  }
  static void Post(TDataRepository* rows, const TValues& values) {
    rows->Append();
    rows->SetValue(sIncludedColumnName, true);
    for (const auto& [name, value] : values) rows->SetValue(name, value);
    rows->Post();
  }

  TColumnDefs Columns;
  TOwned<TDifferencesStorage> Storage;
};

TEST_F(ViewerValuesTest, EveryValueArrivesExactlyAndDifferingCellsAreMarked) {
  std::unique_ptr<TfrmDataDifferencesViewer> viewer(
      CreateFrame<TfrmDataDifferencesViewer>(nullptr, nullptr, GetNullLocalizer()));
  EXPECT_FALSE(viewer->GetInfoPanel()->isHidden());
  EXPECT_TRUE(viewer->GetPageControl()->isHidden());
  EXPECT_EQ(TabText(viewer.get(), dskDifferent), QStringLiteral("Rows to be updated"));

  viewer->SetStorage(Storage.get());
  EXPECT_TRUE(viewer->GetInfoPanel()->isHidden());
  EXPECT_EQ(TabText(viewer.get(), dskDifferent), QStringLiteral("Rows to be updated (1)"));
  EXPECT_EQ(TabText(viewer.get(), dskSourceOnly), QStringLiteral("Rows to be inserted (2)"));
  EXPECT_EQ(TabText(viewer.get(), dskTargetOnly), QStringLiteral("Rows to be deleted (0)"));
  EXPECT_EQ(TabText(viewer.get(), dskIdentical), QStringLiteral("Identical rows (1)"));

  // One-sided sets: Include first (not for identical rows), then every column under its own name.
  TfrmcxGrid* inserted = viewer->GetGrid(dskSourceOnly);
  EXPECT_EQ(VisibleColumns(inserted),
            (QStringList{"/Include", "/K1", "/K2", "/AMOUNT", "/BIG", "/STAMP", "/DATA", "/NOTE", "/QTY"}));
  EXPECT_EQ(VisibleColumns(viewer->GetGrid(dskIdentical)).first(), QStringLiteral("/K1"));
  const std::pair<const char*, const char*> exact[] = {{"AMOUNT", "12345678901234567890.1234567890"},
                                                       {"BIG", "9007199254740993"},
                                                       {"STAMP", "2024-02-29 23:59:59.123456"},
                                                       {"DATA", "0x00FF10"},
                                                       {"NOTE", "x"}};
  for (const auto& [field, text] : exact)
    EXPECT_EQ(Text(viewer.get(), dskSourceOnly, 1, QLatin1String(field)), QLatin1String(text)) << field;

  // The different set: Include, the key band with each key once (the target's value), then a band
  // per column with its source and target value.
  TfrmcxGrid* updated = viewer->GetGrid(dskDifferent);
  EXPECT_EQ(VisibleColumns(updated),
            (QStringList{"/Include", "Key/K1", "Key/K2", "AMOUNT/source", "AMOUNT/target", "BIG/source",
                         "BIG/target", "STAMP/source", "STAMP/target", "DATA/source", "DATA/target",
                         "NOTE/source", "NOTE/target", "QTY/source", "QTY/target"}));
  EXPECT_EQ(updated->GetColumn(updated->FindColumnOfField(QStringLiteral("VG_TARGET_K1"))).BandIndex, 1);
  EXPECT_TRUE(updated->GetView()->isColumnHidden(updated->FindColumnOfField(QStringLiteral("VG_SOURCE_K1"))));
  const auto marked = [&](const char* field) {
    return viewer->IsDifferentCell(0, updated->FindColumnOfField(QLatin1String(field)));
  };
  EXPECT_TRUE(marked("VG_SOURCE_AMOUNT"));
  EXPECT_TRUE(marked("VG_TARGET_AMOUNT"));
  EXPECT_FALSE(marked("VG_SOURCE_BIG"));
  EXPECT_FALSE(marked("VG_TARGET_K1"));
  EXPECT_FALSE(marked("Include") || marked("SQL_VELMORA_INCLUDED"));
  // NULL against empty text differs, and so does NULL against 5; NULL reads "NULL", empty text "".
  EXPECT_TRUE(marked("VG_SOURCE_NOTE"));
  EXPECT_TRUE(marked("VG_SOURCE_QTY"));
  EXPECT_EQ(Text(viewer.get(), dskDifferent, 0, QStringLiteral("VG_SOURCE_NOTE")), QStringLiteral("NULL"));
  EXPECT_EQ(Text(viewer.get(), dskDifferent, 0, QStringLiteral("VG_TARGET_NOTE")), QString());
  EXPECT_EQ(Text(viewer.get(), dskDifferent, 0, QStringLiteral("VG_SOURCE_QTY")), QStringLiteral("NULL"));
  EXPECT_EQ(Text(viewer.get(), dskDifferent, 0, QStringLiteral("VG_SOURCE_AMOUNT")),
            QStringLiteral("-0.0000000001"));

  // The gradient is painted where the values differ.
  viewer->resize(900, 260);
  viewer->show();
  QApplication::processEvents();
  const QImage picture = viewer->grab().toImage();
  SaveGrab(viewer.get(), QStringLiteral("differences-viewer-different"));
  QTableView* view = updated->GetView();
  const QRect cell = view->visualRect(
      view->model()->index(0, updated->FindColumnOfField(QStringLiteral("VG_TARGET_AMOUNT"))));
  const QPoint at = view->viewport()->mapTo(viewer.get(), QPoint(cell.right() - 2, cell.top() + 2));
  const QColor painted = picture.pixelColor(at * picture.devicePixelRatio());
  EXPECT_GT(painted.blue(), painted.red() + 30) << painted.name().toStdString();

  viewer->SetVisibleSets(drsSourceOnly | drsTargetOnly | drsDifferent);
  EXPECT_FALSE(TabVisible(viewer.get(), dskIdentical));
  EXPECT_TRUE(TabVisible(viewer.get(), dskDifferent));
  viewer->GetPageControl()->setCurrentWidget(viewer->GetSheet(dskSourceOnly));
  SaveGrab(viewer.get(), QStringLiteral("differences-viewer-inserted"));

  // A storage that goes away leaves the viewer without one.
  Storage.reset();
  EXPECT_EQ(viewer->GetStorage(), nullptr);
  EXPECT_FALSE(viewer->GetInfoPanel()->isHidden());
  EXPECT_EQ(updated->GetDataSet(), nullptr);
  EXPECT_EQ(TabText(viewer.get(), dskDifferent), QStringLiteral("Rows to be updated"));
}

// The page over a real comparison: source and target tables in a SQLite file, the rows compared by
// the comparer into storages in a SQLite file of their own.
class DifferencesPageTest : public ComparerSidesTest {
 protected:
  void SetUp() override {
    // A against AT: ids 1..10 against 3..14, id 5 changed: 2 source only, 4 target only, 1 different,
    // 7 identical. B against BT: identical. C against CT: never compared.
    QString script = QStringLiteral(
        "CREATE TABLE A (ID INTEGER PRIMARY KEY, NAME TEXT);"
        "CREATE TABLE AT (ID INTEGER PRIMARY KEY, NAME TEXT);"
        "CREATE TABLE B (ID INTEGER PRIMARY KEY, NAME TEXT);"
        "CREATE TABLE BT (ID INTEGER PRIMARY KEY, NAME TEXT);"
        "CREATE TABLE C (ID INTEGER PRIMARY KEY, NAME TEXT);"
        "CREATE TABLE CT (ID INTEGER PRIMARY KEY, NAME TEXT);"
        "INSERT INTO B VALUES (1, 'x');INSERT INTO BT VALUES (1, 'x');");
    for (int id = 1; id <= 10; ++id) script += QStringLiteral("INSERT INTO A VALUES (%1, 'n%1');").arg(id);
    for (int id = 3; id <= 14; ++id)
      script += QStringLiteral("INSERT INTO AT VALUES (%1, '%2');")
                    .arg(id)
                    .arg(id == 5 ? QStringLiteral("changed") : QStringLiteral("n%1").arg(id));
    ASSERT_NE(OpenSQLiteSource(script, QStringLiteral("A")), nullptr);
    A = AddPair(QStringLiteral("A"), QStringLiteral("AT"));
    B = AddPair(QStringLiteral("B"), QStringLiteral("BT"));
    C = AddPair(QStringLiteral("C"), QStringLiteral("CT"));
  }
  void TearDown() override {
    Page.reset();
    Kept.clear();
    Factory.reset();
    Pairs.Clear();
    ComparerSidesTest::TearDown();
  }
  TDataComparisonPair* AddPair(const QString& source, const QString& target) {
    TCurrentKind kind(SQLiteKind.get());
    TMetaFieldContainer* s = SQLiteObject(source);
    TMetaFieldContainer* t = SQLiteTargetObject(target);
    EXPECT_TRUE(s && t);
    auto* pair = new TDataComparisonPair(s, t, ResolverOver({s}), ResolverOver({t}));
    Pairs.Add(pair);
    TComparisonFieldMappings* mappings = pair->GetMappings();
    for (int i = 0; i < mappings->GetCount(); ++i) {
      QString name;
      mappings->GetItem(i)->GetTargetColumnName(name);
      mappings->GetItem(i)->SetSourceColumn(ColumnOf(s, name));
    }
    return pair;
  }
  // Compares the pairs into storages in one SQLite file.
  void Compare(const std::vector<TDataComparisonPair*>& pairs) {
    Factory = std::make_unique<TSQLiteTableBasedDifferencesStorageFactory>(TDifferencesStorageFile::Create());
    TCompareDataOperation op(pairs, TFieldValuesComparerClass(), kDefaultDataRowSets | drsIdentical, &Options,
                             Factory.get());
    op.SetOnPairCompared([this](auto*, TDataComparisonPair* pair, TOwned<TDifferencesStorage> storage) {
      Map.SetStorage(pair, storage.get());
      Kept.push_back(std::move(storage));
    });
    QString error;
    op.SetOnError([&](auto*, TDataComparisonPair*, const QString& message) { error = message; });
    TCurrentKind kind(SQLiteKind.get());
    op.Execute();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  }
  // The count cells of the pair's row, "different/source only/target only/identical", with a "*"
  // after each one drawn bold.
  QString Counts(TDataComparisonPair* pair) {
    TDataComparisonPairsWithDifferenceCountController* controller = Page->GetPairsController();
    if (!controller->LocateObject(pair)) return QStringLiteral("<not shown>");
    TfrmcxGrid* grid = Page->GetPairsFrame()->GetPresentation()->GetGrid();
    const int row = grid->GetModel()->RowOfRecord(controller->GetTable()->RecNo() - 1);
    QStringList cells;
    for (TField* field : {controller->GetDifferentCountField(), controller->GetSourceOnlyCountField(),
                          controller->GetTargetOnlyCountField(), controller->GetIdenticalCountField()}) {
      const QModelIndex index = grid->GetModel()->index(row, grid->FindColumnOfField(field->FieldName()));
      const bool bold = Page->GetPairsFrame()->CellFont(index, QFont()).bold();
      cells << field->Value().toString() + (bold ? QStringLiteral("*") : QString());
    }
    return cells.join(u'/');
  }
  bool Enabled(QAction* action) {
    Page->GetActionList()->UpdateActions();
    return action->isEnabled();
  }

  TDataComparisonPairList Pairs{true};
  TDataComparisonPair* A = nullptr;
  TDataComparisonPair* B = nullptr;
  TDataComparisonPair* C = nullptr;
  TDataComparisonOptions Options;
  std::unique_ptr<TSQLiteTableBasedDifferencesStorageFactory> Factory;
  std::vector<TOwned<TDifferencesStorage>> Kept;
  TPairToDifferencesStorageMap Map;
  std::unique_ptr<TfrmDataComparisonPairDifferences> Page;
};

TEST_F(DifferencesPageTest, CountsFlagsAndTheScriptFollowWhatTheUserTicks) {
  Page.reset(CreateFrame<TfrmDataComparisonPairDifferences>(nullptr, &Map, &Pairs, GetNullLocalizer()));
  Page->resize(900, 640);
  Page->show();
  // Before any comparison: zero counts, no storage, nothing to tick.
  EXPECT_EQ(Counts(A), QStringLiteral("0/0/0/0"));
  Page->LocatePair(A);
  EXPECT_EQ(Page->GetShownStorage(), nullptr);
  EXPECT_FALSE(Page->GetViewer()->GetInfoPanel()->isHidden());
  for (QAction* action : {Page->aIncludeAll, Page->aExcludeAll, Page->aIncludeAllSourceOnlyRows,
                          Page->aExcludeAllTargetOnlyRows, Page->aExcludeAllDifferentRows})
    EXPECT_FALSE(Enabled(action)) << action->text().toStdString();
  EXPECT_TRUE(Enabled(Page->aUpdate));
  EXPECT_TRUE(Enabled(Page->aUpdateAll));
  EXPECT_FALSE(Enabled(Page->aExport));
  QStringList requests;
  Page->OnUpdatePair = [&](QObject*, TDataComparisonPair* pair) { requests << pair->GetTargetName(); };
  Page->OnUpdateAllPairs = [&](QObject*) { requests << QStringLiteral("all"); };
  Page->OnUpdatePairsWithDifferences = [&](QObject*) { requests << QStringLiteral("with differences"); };
  ExecuteAction(Page->aUpdate);
  ExecuteAction(Page->aUpdateAll);
  ExecuteAction(Page->aUpdateAllWithDifferences);
  EXPECT_EQ(requests, (QStringList{A->GetTargetName(), "all", "with differences"}));

  Compare({A, B});
  Page->RefreshAllPairs();
  EXPECT_EQ(Counts(A), QStringLiteral("1*/2*/4*/7"));
  EXPECT_EQ(Counts(B), QStringLiteral("0/0/0/1"));
  EXPECT_EQ(Counts(C), QStringLiteral("0/0/0/0"));
  Page->LocatePair(A);
  TDifferencesStorage* storage = Page->GetShownStorage();
  ASSERT_EQ(storage, Map.GetStorage(A));
  EXPECT_EQ(TabText(Page->GetViewer(), dskDifferent), QStringLiteral("Rows to be updated (1)"));
  EXPECT_TRUE(Enabled(Page->aExcludeAllTargetOnlyRows));
  EXPECT_TRUE(Enabled(Page->aIncludeAll));
  EXPECT_EQ(Text(Page->GetViewer(), dskDifferent, 0, QStringLiteral("VG_TARGET_NAME")),
            QStringLiteral("changed"));
  SaveGrab(Page.get(), QStringLiteral("differences-page"));

  // The other pair's sets read on the way (their cursors stay open) do not lock A's rows.
  Page->LocatePair(B);
  ASSERT_EQ(Page->GetShownStorage(), Map.GetStorage(B));
  EXPECT_EQ(Text(Page->GetViewer(), dskIdentical, 0, QStringLiteral("NAME")), QStringLiteral("x"));
  Page->LocatePair(A);

  // One box unticked in the grid reaches the storage's row.
  TfrmcxGrid* deleted = Page->GetViewer()->GetGrid(dskTargetOnly);
  // The grid reads its rows as its view scrolls to them.
  while (deleted->GetModel()->canFetchMore({})) deleted->GetModel()->fetchMore({});
  const QModelIndex box = deleted->GetModel()->index(1, deleted->FindColumnOfField(sIncludedColumnName));
  ASSERT_TRUE(deleted->GetModel()->flags(box) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(deleted->GetModel()->flags(deleted->GetModel()->index(1, box.column() + 1)) &
               Qt::ItemIsEditable);
  ASSERT_TRUE(deleted->GetModel()->setData(box, Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(Flags(storage, dskTargetOnly), QStringLiteral("1011"));

  // In bulk, per set and over the three synchronized sets; identical rows keep their flags and
  // every set its current row.
  TDataSet* sourceOnly = storage->GetSourceOnlyRows()->GetDataSet();
  sourceOnly->Last();
  ExecuteAction(Page->aExcludeAllSourceOnlyRows);
  EXPECT_EQ(Flags(storage, dskSourceOnly), QStringLiteral("00"));
  EXPECT_EQ(Flags(storage, dskTargetOnly), QStringLiteral("1011"));
  EXPECT_EQ(sourceOnly->RecNo(), 2);
  ExecuteAction(Page->aExcludeAll);
  EXPECT_EQ(Flags(storage, dskTargetOnly), QStringLiteral("0000"));
  EXPECT_EQ(Flags(storage, dskDifferent), QStringLiteral("0"));
  EXPECT_EQ(Flags(storage, dskIdentical), QStringLiteral("1111111"));
  EXPECT_EQ(sourceOnly->RecNo(), 2);
  EXPECT_EQ(deleted->GetModel()->data(box, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  ExecuteAction(Page->aIncludeAll);
  EXPECT_EQ(Flags(storage, dskSourceOnly) + Flags(storage, dskTargetOnly) + Flags(storage, dskDifferent),
            QStringLiteral("1111111"));
  EXPECT_EQ(deleted->GetModel()->data(box, Qt::CheckStateRole).toInt(), int(Qt::Checked));
  ExecuteAction(Page->aExcludeAllSourceOnlyRows);
  ASSERT_TRUE(deleted->GetModel()->setData(box, Qt::Unchecked, Qt::CheckStateRole));

  // The flags live in the storage's file: a connection of its own reads them.
  auto* onDisk = dynamic_cast<TSQLiteTableBasedDifferencesStorage*>(storage);
  ASSERT_NE(onDisk, nullptr);
  {
    TOwned<TZeosConnection> other = ConnectSQLiteFile(onDisk->GetFileName());
    EXPECT_EQ(ConnectionRows(other.get(), QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2 = 0")
                                              .arg(onDisk->GetTableName(dskSourceOnly), sIncludedColumnName)),
              QStringList{QStringLiteral("2")});
    other->Disconnect();
  }

  // The synchronization script holds exactly the ticked rows: no INSERT, three DELETEs, one UPDATE.
  QTemporaryDir folder;
  const QString scriptName = folder.filePath(QStringLiteral("sync.sql"));
  QBuffer log;
  log.open(QIODevice::WriteOnly);
  {
    TCurrentKind kind(SQLiteKind.get());
    TTransferDifferenceOperation transfer({A}, QStringLiteral("Product 1.0"), &log, nullptr, scriptName,
                                          false, true, TExtractImpClass::Of<TDB2ExtractImp>(), &Map);
    transfer.Execute();
    EXPECT_TRUE(transfer.Succeeded());
  }
  QFile scriptFile(scriptName);
  ASSERT_TRUE(scriptFile.open(QIODevice::ReadOnly));
  const QString script = QString::fromUtf8(scriptFile.readAll());
  EXPECT_EQ(script.count(QStringLiteral("INSERT INTO")), 0) << script.toStdString();
  EXPECT_EQ(script.count(QStringLiteral("DELETE FROM")), 3) << script.toStdString();
  EXPECT_FALSE(script.contains(QStringLiteral("= 4@"))) << script.toStdString();
  EXPECT_EQ(script.count(QStringLiteral("UPDATE ")), 1) << script.toStdString();

  // Hiding identical pairs: B goes, C (not compared) stays.
  Page->GetHideIdenticalCheckBox()->click();
  EXPECT_EQ(Counts(B), QStringLiteral("<not shown>"));
  EXPECT_EQ(Counts(C), QStringLiteral("0/0/0/0"));
  EXPECT_EQ(Counts(A), QStringLiteral("1*/2*/4*/7"));
  Page->GetHideIdenticalCheckBox()->click();
  EXPECT_EQ(Counts(B), QStringLiteral("0/0/0/1"));

  // Identical rows not processed: their tab and count column go.
  Page->SetVisibleSets(drsSourceOnly | drsTargetOnly | drsDifferent);
  EXPECT_FALSE(TabVisible(Page->GetViewer(), dskIdentical));
  TfrmcxGrid* pairsGrid = Page->GetPairsFrame()->GetPresentation()->GetGrid();
  EXPECT_TRUE(pairsGrid->GetView()->isColumnHidden(
      pairsGrid->FindColumnOfField(QStringLiteral("identical_row_count"))));
  EXPECT_FALSE(pairsGrid->GetView()->isColumnHidden(
      pairsGrid->FindColumnOfField(QStringLiteral("different_row_count"))));
  EXPECT_EQ(VisibleColumns(pairsGrid),
            (QStringList{"Tables/Source table", "Tables/Target table", "Row count/Different",
                         "Row count/Source only", "Row count/Target only"}));

  // The drop-down menus and the context menu.
  QMenu menu;
  Page->buIncludeAllDropDownMenuPopup(&menu);
  QStringList items;
  for (QAction* item : menu.actions()) items << (item->isSeparator() ? QStringLiteral("-") : item->text());
  EXPECT_EQ(items, (QStringList{"Include all rows", "-", "Include all different rows",
                                "Include all source only rows", "Include all target only rows"}));
  EXPECT_TRUE(menu.actions().first()->font().bold());
  Page->FillPairsContextMenu(&menu);
  items.clear();
  for (QAction* item : menu.actions()) items << (item->isSeparator() ? QStringLiteral("-") : item->text());
  EXPECT_EQ(items, (QStringList{"Update", "Update all pairs", "-", "Include all rows", "Exclude all rows"}));

  // A flag the storage refuses is reported and leaves the rows as the storage holds them; the
  // single box ticked in the grid reports its failure the same way.
  {
    TOwned<TZeosConnection> other = ConnectSQLiteFile(onDisk->GetFileName());
    other->ExecSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"%1\" BEGIN SELECT RAISE(ABORT, "
                                  "'flag refused'); END")
                       .arg(onDisk->GetTableName(dskDifferent)));
    other->Disconnect();
  }
  Page->LocatePair(A);
  ASSERT_EQ(Page->GetShownStorage(), storage);
  TScriptedPromptService prompts;
  TfrmcxGrid* updated = Page->GetViewer()->GetGrid(dskDifferent);
  const QModelIndex updatedBox =
      updated->GetModel()->index(0, updated->FindColumnOfField(sIncludedColumnName));
  {
    TPromptServiceScope scope(&prompts);
    ExecuteAction(Page->aExcludeAllDifferentRows);
    updated->GetModel()->setData(updatedBox, Qt::Unchecked, Qt::CheckStateRole);
  }
  EXPECT_EQ(updated->GetDataSet()->State(), dsBrowse);
  EXPECT_EQ(updated->GetModel()->data(updatedBox, Qt::CheckStateRole).toInt(), int(Qt::Checked));
  ASSERT_EQ(prompts.Asked().size(), 2);
  EXPECT_TRUE(prompts.Asked().last().Dialog.GetContent().contains(QStringLiteral("flag refused")));
  EXPECT_TRUE(prompts.Asked().first().Dialog.GetContent().contains(QStringLiteral("flag refused")))
      << prompts.Asked().first().Dialog.GetContent().toStdString();
  EXPECT_EQ(Flags(storage, dskDifferent), QStringLiteral("1"));

  // A re-compared pair's old storage goes: the viewer lets go of it.
  Page->LocatePair(A);
  Kept.clear();
  EXPECT_EQ(Page->GetShownStorage(), nullptr);
  Page->RefreshAllPairs();
  EXPECT_EQ(Counts(A), QStringLiteral("0/0/0/0"));
}

}  // namespace
