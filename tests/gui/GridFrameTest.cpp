// The data grid frame over real datasets under the offscreen platform: NULL drawing, bands,
// rows fetched as the view scrolls, edits through the dataset, layout in the settings, printing
// to a PDF file, and the cell editors.
#include "frucxGrid.h"
#include "uDatasetUtils.h"
#include "uDateTimeUtils.h"
#include "uException.h"
#include "ucxGridCellEditors.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Holds three records with ids 1 to 3, of which the second has no name. PHOTO is never assigned,
// so it is NULL in every record. The field pointers are kept so that tests can change or read a
// field directly.
struct PeopleTable {
  TDataSet data;
  TField* id;
  TField* name;
  TField* photo;
  PeopleTable() {
    id = CreateFieldOfType(&data, ftLargeint, "ID", "Id", true);
    name = CreateWideStringField(&data, "NAME", "Name", 40, true);
    photo = CreateFieldOfType(&data, ftBlob, "PHOTO", "Photo", true);
    data.Open();
    Add(1, "Ann");
    Add(2, QVariant());
    Add(3, "Cy");
  }
  // A null nameValue leaves NAME untouched, so the record holds NULL and not an empty string. Each
  // call ends in a Post and therefore also runs the AfterPost handlers.
  void Add(qint64 idValue, const QVariant& nameValue) {
    data.Append();
    id->SetAsLargeInt(idValue);
    if (!nameValue.isNull()) name->SetAsString(nameValue.toString());
    data.Post();
  }
};

// Rows 1..count read one at a time, counting the reads.
class TGeneratedRows : public TDataSet {
 public:
  explicit TGeneratedRows(int count) : FCount(count) {}
  // Serves both as the read position and as the count that the tests check.
  int Fetched = 0;

 protected:
  void InternalOpen() override {
    // Starting again at zero makes a reopened dataset deliver its rows from the first one.
    Fetched = 0;
    FieldDefs() = {{"N", ftLargeint}, {"LABEL", ftWideString, 20}};
  }
  // The counter rises before the values are written, so rows are numbered from 1: the first call
  // finds Fetched at 0 and gives N = 1 with "row 1". After FCount rows it returns false and leaves
  // the record alone.
  bool FetchRecord(TDataRecord& record) override {
    if (Fetched == FCount) return false;
    ++Fetched;
    record[0] = qint64(Fetched);
    record[1] = QStringLiteral("row %1").arg(Fetched);
    return true;
  }

 private:
  int FCount;
};

struct GridFixture {
  // Declared before the grid, so the grid is destroyed first, while the dataset it is attached to
  // still exists.
  PeopleTable table;
  std::unique_ptr<TfrmcxGrid> grid{CreateFrame<TfrmcxGrid>()};
  GridFixture() {
    grid->resize(400, 300);
    grid->SetDataSet(&table.data);
    grid->BuildColumns();
  }
  // Reads the display text, so NULL drawing is included. The column is looked up by field name on
  // each call, which keeps the helper right after columns are rebuilt or moved.
  QString Text(int row, const char* field) const {
    return grid->GetModel()
        ->data(grid->GetModel()->index(row, grid->FindColumnOfField(field)), Qt::DisplayRole)
        .toString();
  }
};

TEST(GridFrame, ShowsNullOnlyWithShowNullOnAndNeverInBlobIconColumns) {
  GridFixture f;
  ASSERT_EQ(f.grid->GetModel()->rowCount(), 3);
  EXPECT_EQ(f.Text(0, "NAME"), "Ann");
  // With the option off, NULL cannot be told from an empty text.
  EXPECT_EQ(f.Text(1, "NAME"), "");
  f.grid->SetShowNull(true);
  EXPECT_EQ(f.Text(1, "NAME"), "NULL");
  const QModelIndex nullCell = f.grid->GetModel()->index(1, f.grid->FindColumnOfField("NAME"));
  EXPECT_EQ(nullCell.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
  // PHOTO is NULL in this record too, so the empty text shows that the blob column is exempt
  // although ShowNull is on.
  EXPECT_EQ(f.Text(0, "PHOTO"), "");  // BLOB painted as an icon
  // The new text shows at once, without building the columns again.
  f.grid->SetNullText("<null>");
  EXPECT_EQ(f.Text(1, "NAME"), "<null>");
}

TEST(GridFrame, ColumnsFollowTheirDescriptionsAndBands) {
  GridFixture f;
  // Plays no part in the columns built from the list, which has no PHOTO entry; it matters for the
  // BuildColumns call at the end.
  f.table.photo->SetVisible(false);
  TColumnInfoList list;
  list.AddColumn("ID", "Id", ftLargeint, false, 0, -1, 0, 0);
  // A grouped column becomes the first grouping level, GroupIndex 0, and is no longer visible as
  // an ordinary column.
  list.AddColumn("NAME", "Name", ftWideString, false, 40, -1, 0, 0)->Grouped = true;
  // With no bands left, the build has to make the band that both descriptions refer to as index 0.
  f.grid->ClearBands();
  f.grid->BuildViewColumns(&list, &f.table.data);
  EXPECT_EQ(f.grid->GetBandCount(), 1);  // band 0 made as the default band
  EXPECT_EQ(f.grid->GetColumn(1).GroupIndex, 0);
  EXPECT_FALSE(f.grid->GetColumn(1).Visible);

  // Only band 0 exists by now, so index 2 cannot be resolved and the second build has to raise.
  list.GetItem(1)->BandIndex = 2;
  try {
    f.grid->BuildViewColumns(&list, &f.table.data);
    FAIL() << "no error for a missing band";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Band 2 not found.");
  }
  EXPECT_EQ(f.grid->GetColumnCount(), 0);  // the failed build leaves the view empty

  // A field made invisible gives a hidden column.
  f.grid->BuildColumns();
  EXPECT_TRUE(f.grid->GetView()->isColumnHidden(f.grid->FindColumnOfField("PHOTO")));
}

TEST(GridFrame, FetchesRowsOnlyAsTheViewScrolls) {
  TGeneratedRows rows(100000);
  rows.Open();
  std::unique_ptr<TfrmcxGrid> grid(CreateFrame<TfrmcxGrid>());
  // Kept small so that filling the viewport needs only a few of the 100000 rows.
  grid->resize(300, 200);
  grid->SetDataSet(&rows);
  grid->BuildColumns();
  grid->show();
  // The shown view does its layout and asks for rows while events are processed, so the count
  // means something only after this call.
  QCoreApplication::processEvents();
  EXPECT_LT(rows.Fetched, 1000);
  // This scrolls to the end of the rows known so far, not to row 100000. It makes the model fetch
  // further, which is why the count lands above one fetch step but still below the total.
  grid->GetView()->scrollToBottom();
  QCoreApplication::processEvents();
  EXPECT_GT(rows.Fetched, TDataSetGridModel::kFetchStep);
  EXPECT_LT(rows.Fetched, 100000);
  // The model reports just the rows it has read, so the row count and the read counter must agree.
  EXPECT_EQ(grid->GetModel()->rowCount(), rows.Fetched);
  // Rows are indexed from 0 and numbered from 1, so index Fetched - 1 carries the label with the
  // number Fetched. Column 1 is LABEL.
  EXPECT_EQ(grid->GetModel()->data(grid->GetModel()->index(rows.Fetched - 1, 1), Qt::DisplayRole).toString(),
            QStringLiteral("row %1").arg(rows.Fetched));
}

TEST(GridFrame, EditsGoThroughTheDatasetAndEnterPostsWithoutMoving) {
  GridFixture f;
  std::vector<QString> errors;
  f.grid->OnEditError = [&errors](TfrmcxGrid*, const Exception& e) { errors.push_back(e.Message()); };
  int enters = 0;
  f.grid->OnEnterKey = [&enters](TfrmcxGrid*) { ++enters; };
  TDataSetGridModel* model = f.grid->GetModel();
  const int nameColumn = f.grid->FindColumnOfField("NAME");
  EXPECT_FALSE(model->flags(model->index(2, nameColumn)) &
               Qt::ItemIsEditable);  // descriptions start read-only
  // The handler runs while columns are being built, so the existing ones stay read-only until
  // BuildColumns is called again.
  f.grid->OnColumnInfoCreated = [](TfrmcxGrid*, TField*, TColumnInfo* info) { info->SetEditable(true); };
  f.grid->BuildColumns();
  ASSERT_TRUE(model->setData(model->index(2, nameColumn), "Cyd", Qt::EditRole));
  // Writing through the model moves the dataset to the edited row and starts an edit there, but
  // does not post. Row index 2 is record number 3, because RecNo counts from 1, and the grid
  // already shows the pending text.
  EXPECT_EQ(f.table.data.State(), dsEdit);
  EXPECT_EQ(f.table.data.RecNo(), 3);
  EXPECT_EQ(f.Text(2, "NAME"), "Cyd");
  EXPECT_TRUE(f.grid->HandleViewKey(Qt::Key_Return));  // posts, consumed
  EXPECT_EQ(f.table.data.State(), dsBrowse);
  EXPECT_EQ(f.table.data.RecNo(), 3);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(f.table.name->GetAsString(), "Cyd");

  // A value the field refuses cancels the edit and is reported.
  f.grid->FocusCell(0, f.grid->FindColumnOfField("ID"));
  // "twelve" does not convert to the integer ID field. The exception reaches the caller, and the
  // checks after it make sure that no half-finished edit stays open.
  EXPECT_THROW(f.grid->SetFocusedFieldValue("twelve", true), EConvertError);
  EXPECT_EQ(f.table.data.State(), dsBrowse);
  EXPECT_EQ(f.Text(0, "ID"), "1");

  // Read-only on the grid overrides the editable descriptions at once; no column has to be
  // rebuilt, and switching it off brings editing back.
  f.grid->SetReadOnly(true);
  EXPECT_FALSE(model->flags(model->index(0, nameColumn)) & Qt::ItemIsEditable);
  f.grid->SetReadOnly(false);
  f.grid->FocusCell(0, nameColumn);
  // Focusing a cell is enough to give this call a record to delete, and both the dataset and the
  // model go from 3 rows to 2.
  f.grid->DeleteSelection();
  EXPECT_EQ(f.table.data.RecordCount(), 2);
  EXPECT_EQ(model->rowCount(), 2);
}

TEST(GridFrame, SortsBySeveralColumnsAndGridModeClearsTheOrder) {
  PeopleTable table;
  // A second "Ann" creates a tie on NAME that only the ID column can settle.
  table.Add(0, "Ann");
  std::unique_ptr<TfrmcxGrid> grid(CreateFrame<TfrmcxGrid>());
  grid->SetDataSet(&table.data);
  grid->BuildColumns();
  // The order of these calls sets the precedence: NAME decides first and ID breaks ties. Direction
  // 1 is ascending and 2 descending, hence id 1 before id 0 among the two Anns.
  grid->AddSortColumn(grid->FindColumnOfField("NAME"), 1);
  grid->AddSortColumn(grid->FindColumnOfField("ID"), 2);
  QStringList order;
  for (int row = 0; row < grid->GetModel()->rowCount(); ++row)
    order << grid->GetModel()->CellText(row, grid->FindColumnOfField("ID"));
  EXPECT_EQ(order, QStringList({"2", "1", "0", "3"}));  // NULL name first, then Ann by descending id
  // Entering grid mode drops the existing sort columns and also turns sorting and filtering off.
  grid->SetGridMode(true);
  EXPECT_TRUE(grid->GetSortedColumns().empty());
  EXPECT_FALSE(grid->GetColumnSorting());
  EXPECT_FALSE(grid->GetColumnFiltering());
}

TEST(GridFrame, LayoutIsSavedAndRestoredThroughTheSettings) {
  // The process id keeps test runs going on at the same time from reading each other's layout.
  const QString key = QStringLiteral("\\Software\\Tests\\People%1").arg(QCoreApplication::applicationPid());
  {
    // The block destroys the first grid before the second one restores, so the layout can only
    // come from the settings.
    GridFixture f;
    // moveSection takes visual positions while resizeSection takes a logical index. Column 0 ends
    // up at visual position 2, and the width of 177 belongs to logical column 1 wherever it
    // stands.
    f.grid->GetView()->horizontalHeader()->moveSection(0, 2);
    f.grid->GetView()->horizontalHeader()->resizeSection(1, 177);
    f.grid->AddSortColumn(f.grid->FindColumnOfField("NAME"), 2);
    f.grid->SaveLayout(key);
  }
  GridFixture g;
  g.grid->RestoreLayout(key);
  QHeaderView* header = g.grid->GetView()->horizontalHeader();
  EXPECT_EQ(header->visualIndex(0), 2);
  EXPECT_EQ(header->sectionSize(1), 177);
  ASSERT_EQ(g.grid->GetSortedColumns().size(), 1u);
  EXPECT_EQ(g.grid->GetColumn(g.grid->FindColumnOfField("NAME")).SortOrder, 2);

  GridFixture other;
  other.grid->RestoreLayout(QStringLiteral("\\Software\\Tests\\Nothing"));  // nothing saved: defaults
  EXPECT_EQ(other.grid->GetView()->horizontalHeader()->visualIndex(0), 0);
}

TEST(GridFrame, PrintsEveryRowToAPdfFile) {
  QTemporaryDir folder;
  // The grid is never shown, so no scrolling asks for rows and printing has to fetch the remainder
  // itself.
  TGeneratedRows rows(600);
  rows.Open();
  std::unique_ptr<TfrmcxGrid> grid(CreateFrame<TfrmcxGrid>());
  grid->SetDataSet(&rows);
  grid->BuildColumns();
  const QString file = folder.filePath("grid.pdf");
  grid->PrintToPdf(file);
  QFile pdf(file);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_GT(pdf.size(), 1000);
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  EXPECT_EQ(rows.Fetched, 600);  // rows the view had not reached are printed too

  // The folders in this path do not exist, and printing reports that as a file error instead of
  // creating them.
  EXPECT_THROW(grid->PrintToPdf(folder.filePath("missing/dir/grid.pdf")), EFileError);
}

TEST(GridFrame, HeaderMenuOffersAdvancedSortAndTheFixedBand) {
  GridFixture f;
  QMenu menu;
  EXPECT_FALSE(f.grid->BuildHeaderMenu(&menu, 0));  // additions off: no menu
  f.grid->SetHeaderMenuAdditions(true);
  f.grid->AddBand("Fixed", true);  // band 1; the columns stand in band 0
  f.grid->SetFixedBands(1, 0);
  const int name = f.grid->FindColumnOfField("NAME");
  ASSERT_TRUE(f.grid->BuildHeaderMenu(&menu, name));
  const QList<QAction*> actions = menu.actions();
  // Stops the test before the fixed indexes up to 4 below could run past the list.
  ASSERT_GE(actions.size(), 5);
  EXPECT_TRUE(actions[2]->isSeparator());
  EXPECT_EQ(actions[3]->text(), "Advanced sort...");
  EXPECT_TRUE(actions[4]->isSeparator());
  QAction* fixed = actions.back();
  EXPECT_EQ(fixed->text(), "Fixed");
  EXPECT_FALSE(fixed->isChecked());
  // Triggering the entry moves the column into the fixed band, so the index in name is out of date
  // from here on and the column has to be looked up again.
  fixed->trigger();
  EXPECT_TRUE(f.grid->IsColumnFixed(f.grid->FindColumnOfField("NAME")));
  EXPECT_EQ(f.grid->FindColumnOfField("NAME"), 0);  // at the end of the fixed band, before the others

  f.grid->SetGridMode(true);  // no sorting in grid mode
  // A fresh menu, since the first one still holds its entries and would spoil the count. Column 0
  // is now NAME, after the move above.
  QMenu gridMode;
  ASSERT_TRUE(f.grid->BuildHeaderMenu(&gridMode, 0));
  EXPECT_EQ(gridMode.actions().back()->text(), "Fixed");
  EXPECT_EQ(gridMode.actions().size(), 2);
}

TEST(GridCellEditors, CheckComboReadsDelimitedTextsAndCheckStates) {
  // The second item contains the delimiter itself, so it can be named only in quotes.
  const QStringList items = {"Red", "Green, light", "Blue"};
  // A numeric text is read as bits, one for each item: 5 = 1 + 4 checks items 0 and 2, and 0
  // checks none. Other texts are split at the delimiter and compared without regard to case, so
  // "red" finds "Red", while an unquoted "Green, light" falls into two parts that match nothing.
  struct {
    QVariant value;
    std::vector<bool> states;
  } const cases[] = {
      {"red,blue", {true, false, true}},
      {"0", {false, false, false}},
      {"", {false, false, false}},
      {"5", {true, false, true}},               // a check-state value is read as such
      {"Green, light", {false, false, false}},  // the delimiter splits an unquoted text
      {"\"Green, light\",Blue", {false, true, true}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TcxVGCheckComboBox::CalculateCheckStates(items, ",", c.value), c.states)
        << c.value.toString().toStdString();

  TcxVGCheckComboBox box;
  box.SetItems(items);
  box.SetEditValue("\"Green, light\",Red");
  // The value is rebuilt in item order, not in the order it was set, and the item containing the
  // delimiter gets its quotes back.
  EXPECT_EQ(box.GetEditValue(), "Red,\"Green, light\"");
}

TEST(GridCellEditors, UnixDateEditorTellsUnixTimesFromOtherValues) {
  EXPECT_TRUE(TcxUnixDateEdit::IsUnixValue(QVariant(qint64(0))));
  // The type matters as well as the number: an integer 0 is a Unix time, the text "0" is not,
  // though a long run of digits is.
  EXPECT_FALSE(TcxUnixDateEdit::IsUnixValue(QVariant(QStringLiteral("0"))));
  EXPECT_TRUE(TcxUnixDateEdit::IsUnixValue(QVariant(QStringLiteral("1700000000"))));
  EXPECT_FALSE(TcxUnixDateEdit::IsUnixValue(QVariant(QStringLiteral("yesterday"))));
  // The expected text is computed through UnixTimeToLocal, so the check holds in any time zone.
  EXPECT_EQ(TcxUnixDateEdit::DisplayText(QVariant(qint64(0))),
            UnixTimeToLocal(0).toString("yyyy-MM-dd hh:mm:ss"));
  EXPECT_EQ(TcxUnixDateEdit::DisplayText(QVariant(QStringLiteral("1700000000"))),
            UnixTimeToLocal(1700000000).toString("yyyy-MM-dd hh:mm:ss"));
  EXPECT_EQ(TcxUnixDateEdit::TextToValue("1700000000"), QVariant(qint64(1700000000)));

  TcxUnixDateEdit editor;
  const QDateTime when = UnixTimeToLocal(1700000000);
  editor.SetDate(when);
  EXPECT_EQ(editor.GetEditValue(), QVariant(qint64(1700000000)));
  EXPECT_EQ(editor.GetDate(), when);
  // An invalid date means no date, and the editor then gives a null value rather than 0, which
  // would be a real Unix time.
  editor.SetDate(QDateTime());
  EXPECT_TRUE(editor.GetEditValue().isNull());
}

TEST(GridCellEditors, PopupControlReturnsHomeKeepingItsNewSize) {
  QWidget home;
  // A Qt parent deletes its children, so the control belongs to home now and to the popup while
  // that is open. It has to go back before the popup is destroyed.
  auto* control = new QWidget(&home);
  control->setGeometry(10, 20, 100, 50);
  TcxVGPopupEdit edit;
  edit.show();
  int closed = 0;
  edit.OnGetPopupControl = [control](TcxVGPopupEdit*, QWidget*& c) { c = control; };
  edit.OnCloseUp = [&closed](TcxVGPopupEdit*) { ++closed; };
  edit.Popup();
  ASSERT_TRUE(edit.IsPopupVisible());
  EXPECT_EQ(control->parentWidget(), edit.GetPopupWindow());
  // Stands in for the user stretching the open popup. On closing, the position 10, 20 comes from
  // before and the size 160 by 90 from here.
  control->resize(160, 90);
  edit.ClosePopup();
  EXPECT_EQ(control->parentWidget(), &home);
  EXPECT_EQ(control->geometry(), QRect(10, 20, 160, 90));
  EXPECT_EQ(closed, 1);
}

}  // namespace

TEST(GridFrame, GridsSharingADatasetLetGoInAnyOrder) {
  // Both orders are run because a grid must be able to detach whether it was attached before or
  // after the other one.
  for (const bool creationOrder : {true, false}) {
    SCOPED_TRACE(creationOrder ? "closed in creation order" : "closed in reverse order");
    PeopleTable table;
    int ownerPosts = 0;
    // Set after the table has posted its own three records, so counting starts at zero, and before
    // the grids attach to the dataset.
    table.data.AfterPost = [&ownerPosts](TDataSet*) { ++ownerPosts; };
    auto first = std::unique_ptr<TfrmcxGrid>(CreateFrame<TfrmcxGrid>());
    auto second = std::unique_ptr<TfrmcxGrid>(CreateFrame<TfrmcxGrid>());
    for (TfrmcxGrid* grid : {first.get(), second.get()}) {
      grid->SetDataSet(&table.data);
      grid->BuildColumns();
    }
    (creationOrder ? first : second).reset();
    TfrmcxGrid* left = (creationOrder ? second : first).get();
    // The grid left follows the dataset, and the owner's handler still runs.
    table.Add(4, "Dee");
    // Exactly one call: the remaining grid and the departed one must neither swallow the owner's
    // handler nor run it twice.
    EXPECT_EQ(ownerPosts, 1);
    EXPECT_EQ(left->GetModel()->rowCount(), 4);
    (creationOrder ? second : first).reset();
    // No grid is attached any more, so this post must reach the owner's handler without touching
    // either destroyed grid.
    table.Add(5, "Eve");
    EXPECT_EQ(ownerPosts, 2);
  }
}

TEST(GridFrame, AnEditInASortedGridMovesThatRowAlone) {
  PeopleTable table;
  // The numbers are padded to two digits so that text order equals number order: "name 04" sorts
  // before "name 10".
  for (int i = 4; i <= 20; ++i) table.Add(i, QStringLiteral("name %1").arg(i, 2, 10, QLatin1Char('0')));
  std::unique_ptr<TfrmcxGrid> grid(CreateFrame<TfrmcxGrid>());
  grid->SetDataSet(&table.data);
  grid->OnColumnInfoCreated = [](TfrmcxGrid*, TField*, TColumnInfo* info) { info->SetEditable(true); };
  grid->BuildColumns();
  grid->AddSortColumn(grid->FindColumnOfField("NAME"), 1);
  TDataSetGridModel* model = grid->GetModel();
  const int nameColumn = grid->FindColumnOfField("NAME");
  const int idColumn = grid->FindColumnOfField("ID");
  const auto order = [&] {
    QStringList ids;
    for (int row = 0; row < model->rowCount(); ++row) ids << model->CellText(row, idColumn);
    return ids.join(u' ');
  };
  EXPECT_EQ(order(), "2 1 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20");
  // Connected after the first sort, so building and sorting the grid do not count.
  int resets = 0, moves = 0;
  QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, [&resets] { ++resets; });
  QObject::connect(model, &QAbstractItemModel::rowsMoved, [&moves] { ++moves; });
  // "Ann" becomes "name 15b": from the second row to after "name 15".
  ASSERT_TRUE(model->setData(model->index(1, nameColumn), "name 15b", Qt::EditRole));
  table.data.Post();
  // "name 15b" sorts after "name 15" and before "name 16", so id 1 lands between 15 and 16, at row
  // 14. That row is edited next.
  EXPECT_EQ(order(), "2 3 4 5 6 7 8 9 10 11 12 13 14 15 1 16 17 18 19 20");
  // A value that keeps its place; then one that moves to the top.
  ASSERT_TRUE(model->setData(model->index(14, nameColumn), "name 15c", Qt::EditRole));
  table.data.Post();
  // Row 5 holds id 7 in the order above. "A" sorts after the NULL name and before "Cy", which
  // gives row 1.
  ASSERT_TRUE(model->setData(model->index(5, nameColumn), "A", Qt::EditRole));
  table.data.Post();
  EXPECT_EQ(order(), "2 7 3 4 5 6 8 9 10 11 12 13 14 15 1 16 17 18 19 20");
  // A reset would make attached views drop their selection and current cell. Three edits give two
  // moves, because "name 15c" stays where "name 15b" was.
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(moves, 2);
  // The current record is the edited one, on its new row.
  EXPECT_EQ(table.id->GetAsLargeInt(), 7);
  // Sorting leaves the dataset's own order alone, so a grid row has to be mapped to its record
  // before it is compared with the current index.
  EXPECT_EQ(model->RecordOfRow(1), table.data.CurrentIndex());
}
