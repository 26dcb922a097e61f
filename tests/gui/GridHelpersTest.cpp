// The helpers grids, property rows and editors share: editor rows of vertical grids and their combo
// boxes, edits with buttons, the BLOB field box, bar item links, data grid cells with the grid
// preferences, the stored column layout and the selection of tree views.
#include "GUIOptions.h"
#include "GUIStandards.h"
#include "duStyles.h"
#include "uDatasetUtils.h"
#include "uException.h"
#include "uRegistry.h"
#include "ucxGUIUtils.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Has no content, since the tests compare only the addresses of the objects that combo items
// carry.
class TNamedThing : public TObject {};

// A vertical grid: caption and value columns.
struct TVerticalGrid {
  TVerticalGrid() {
    tree.setColumnCount(2);
    // A Qt view does not take ownership of its delegate, so the tree is passed as parent to have
    // it deleted.
    tree.setItemDelegate(new TEditorRowDelegate(&tree));
  }
  // Constructing the item with the tree as parent appends it and gives it to the tree, so callers
  // must not delete it. Tree widget items are not editable by default, and without the flag the
  // tree would open no editor.
  QTreeWidgetItem* AddRow(const QString& caption) {
    auto* row = new QTreeWidgetItem(&tree, {caption});
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    return row;
  }
  QTreeWidget tree;
};

// Counts exact matches only: text pixels blended by antialiasing are left out, and transparency is
// ignored because rgb() is always opaque. Tests therefore ask for more than 0 or exactly 0 and not
// for a precise number.
int CountPixels(const QImage& image, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).rgb() == colour.rgb()) ++count;
  return count;
}

}  // namespace

TEST(EditorRows, ValuesTextsAndNumbers) {
  TVerticalGrid grid;
  QTreeWidgetItem* row = grid.AddRow("Port");
  SetEditorRowInt(row, 5432);
  EXPECT_EQ(GetEditorRowText(row), "5432");
  // The second argument is the fallback for a text that is not a number, as the next check shows.
  EXPECT_EQ(GetEditorRowInt(row, -1), 5432);
  SetEditorRowText(row, "not a number");
  EXPECT_EQ(GetEditorRowInt(row, -1), -1);
  EXPECT_FALSE(GetEditorRowBool(row));

  SetEditorRowBool(row, true);
  EXPECT_EQ(GetEditorRowText(row), "True");
  EXPECT_TRUE(GetEditorRowBool(row));
  SetEditorRowText(row, "yes");
  EXPECT_TRUE(GetEditorRowBool(row));

  // A hidden row neither takes a value nor shows its text.
  row->setHidden(true);
  SetEditorRowText(row, "changed while hidden");
  // The two getters differ on a hidden row: the value getter still returns what was stored, the
  // text getter an empty string.
  EXPECT_EQ(GetEditorRowValue(row).toString(), "yes");
  EXPECT_EQ(GetEditorRowText(row), "");

  EXPECT_FALSE(GetEditorRowValue(nullptr).isValid());
  EXPECT_EQ(GetEditorRowText(nullptr), "");
  // Reading from a missing row gives an empty result, but writing to one is treated as a
  // programming error.
  EXPECT_THROW(SetEditorRowText(nullptr, "x"), EAssertionFailed);
}

TEST(EditorRows, ComboRowsCarryObjects) {
  TVerticalGrid grid;
  TNamedThing first, second, stranger;
  QTreeWidgetItem* row = grid.AddRow("Schema");
  QTreeWidgetItem* plain = grid.AddRow("Name");
  TcxComboBoxProperties* combo = SetEditorRowComboBox(row);
  // Asking twice returns the same properties, so a repeated setup keeps the items and objects
  // already added.
  EXPECT_EQ(SetEditorRowComboBox(row), combo) << "one combo box per row";
  combo->AddItem("public", &first);
  combo->AddItem("sales", &second);
  combo->AddItem("no object");

  // The row is set by object: the item carrying &second is found at index 1 and its text becomes
  // the row's value.
  SetEditorRowObject(row, &second);
  EXPECT_EQ(GetEditorRowText(row), "sales");
  EXPECT_EQ(GetEditorRowItemIndex(row), 1);
  EXPECT_EQ(GetEditorRowObject(row), &second);
  EXPECT_EQ(GetComboRowSelectedObject(row), &second);
  EXPECT_EQ(GetComboRowItemObject(row, 0), &first);
  // An item without an object and an index outside the items both give nullptr, so the result
  // alone cannot tell the two apart.
  EXPECT_EQ(GetComboRowItemObject(row, 2), nullptr);
  EXPECT_EQ(GetComboRowItemObject(row, -1), nullptr);
  EXPECT_EQ(IndexOfComboRowItem(row, "public"), 0);
  // The search for an item text is case-sensitive.
  EXPECT_EQ(IndexOfComboRowItem(row, "Public"), -1);

  SetEditorRowItemIndex(row, 0);
  EXPECT_EQ(GetEditorRowObject(row), &first);
  // The two ways of choosing by index differ outside the range: this one leaves the row as it was,
  // while SelectComboRowItem below clears it.
  SetEditorRowItemIndex(row, 7);  // outside the items: unchanged
  EXPECT_EQ(GetEditorRowText(row), "public");
  SelectComboRowItem(row, 2);
  EXPECT_EQ(GetComboRowItemIndex(row), 2);
  SelectComboRowItem(row, 9);  // outside the items: cleared
  EXPECT_EQ(GetEditorRowText(row), "");
  EXPECT_EQ(GetEditorRowObject(row), nullptr);
  SetEditorRowObject(row, &stranger);  // an object no item carries
  EXPECT_EQ(GetEditorRowText(row), "");

  // A row without combo box.
  SetEditorRowText(plain, "public");
  EXPECT_EQ(GetEditorRowItemIndex(plain), -1);
  EXPECT_EQ(IndexOfComboRowItem(plain, "public"), -1);
  EXPECT_EQ(GetEditorRowObject(plain), nullptr);
  // Without combo properties the call does nothing, so the typed text stays.
  SelectComboRowItem(plain, 0);
  EXPECT_EQ(GetEditorRowText(plain), "public");
  EXPECT_EQ(GetEditorRowComboProperties(plain), nullptr);
  // The lookups above answer -1 or nullptr for a plain row, but this function hands out the list
  // itself and has none to give.
  EXPECT_THROW(GetEditorRowItems(plain), EAssertionFailed);
  // The result is a reference to the list in the properties, so the addition shows up there: 3
  // items become 4.
  GetEditorRowItems(row) << "added";
  EXPECT_EQ(combo->Items.size(), 4);
}

TEST(EditorRows, TheGridEditsComboRowsInAComboBox) {
  TVerticalGrid grid;
  QTreeWidgetItem* row = grid.AddRow("Encoding");
  TcxComboBoxProperties* combo = SetEditorRowComboBox(row);
  combo->Items = {"UTF8", "LATIN1", "WIN1252"};
  combo->DropDownListOnly = true;
  SetEditorRowText(row, "LATIN1");
  // Only needed as a row to move to, because leaving the cell is what commits the editor.
  QTreeWidgetItem* text = grid.AddRow("Comment");
  grid.tree.show();

  grid.tree.setCurrentItem(row, kRowValueColumn);
  grid.tree.editItem(row, kRowValueColumn);
  // The delegate creates the editor somewhere below the tree, and findChild searches all levels.
  // The assertion guards the pointer used from here on.
  auto* editor = qobject_cast<QComboBox*>(grid.tree.findChild<QComboBox*>());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->count(), 3);
  EXPECT_FALSE(editor->isEditable());
  EXPECT_EQ(editor->currentText(), "LATIN1");
  editor->setCurrentIndex(2);
  grid.tree.setCurrentItem(text, kRowValueColumn);  // leaving the cell commits
  EXPECT_EQ(GetEditorRowText(row), "WIN1252");

  // Typing in front of what the box holds.
  QComboBox box;
  box.setEditable(true);
  box.setEditText("orders");
  AppendToComboRowText(row, &box, "sales.");
  // The prefix goes before the text in the box, not before the row's "WIN1252", which is replaced.
  // The cursor ends behind the last character: 6 for "sales." plus 6 for "orders" is 12.
  EXPECT_EQ(box.currentText(), "sales.orders");
  EXPECT_EQ(box.lineEdit()->cursorPosition(), 12);
  EXPECT_EQ(GetEditorRowText(row), "sales.orders");
}

TEST(EditButtons, GlyphAndTextButtonsCallTheirHandler) {
  QPixmap red(16, 16);
  red.fill(Qt::red);
  // The first icon is empty on purpose: only a lookup that really uses index 1 finds the red one.
  const QList<QIcon> images{QIcon(), QIcon(red)};
  int clicks = 0;
  TcxButtonEditProperties properties;
  // New properties come with one button already, and SetupEditButton configures that one.
  ASSERT_EQ(properties.Buttons.size(), 1);
  SetupEditButton(&properties, bkGlyph, &images, "ignored", 1, [&clicks] { ++clicks; });
  EXPECT_EQ(properties.Buttons[0].Kind, bkGlyph);
  EXPECT_EQ(properties.Buttons[0].Glyph.toImage().pixelColor(8, 8), QColor(Qt::red));

  TcxButtonEdit edit(properties);
  edit.show();
  ASSERT_EQ(edit.ButtonCount(), 1);
  QTest::mouseClick(edit.Button(0), Qt::LeftButton);
  EXPECT_EQ(clicks, 1);

  SetupEditButton(&properties, bkText, &images, "Browse", -1, [&clicks] { clicks += 10; });
  // A text button gets a space on either side of its caption.
  EXPECT_EQ(properties.Buttons[0].Caption, " Browse ");
  TcxButtonEdit text(properties);
  EXPECT_EQ(text.Button(0)->text(), " Browse ");
  text.show();
  QTest::mouseClick(text.Button(0), Qt::LeftButton);
  // The earlier click left 1 and the replaced handler adds 10. A result of 11 shows that the old
  // handler is not called as well.
  EXPECT_EQ(clicks, 11);
  // A bad image index leaves the glyph empty.
  TcxButtonEditProperties other;
  SetupEditButton(&other, bkGlyph, &images, "", 5, {});
  EXPECT_TRUE(other.Buttons[0].Glyph.isNull());
}

TEST(BlobFieldBox, ListsTheBlobFieldsQuietly) {
  // The dataset is never opened: the list is made from the fields alone. They stand at 0 to 3,
  // with the blobs at 1 and 3, and those positions become the item data.
  TDataSet data;
  CreateIntegerField(&data, "ID", "", true);
  CreateFieldOfType(&data, ftBlob, "PICTURE", "Picture", true);
  CreateStringField(&data, "NAME", "", 40, true);
  CreateFieldOfType(&data, ftMemo, "NOTES", "", true);
  QPixmap blue(16, 16);
  blue.fill(Qt::blue);
  const QList<QIcon> images{QIcon(blue)};

  QComboBox box;
  // A leftover entry, to show that filling the box empties it first.
  box.addItem("stale");
  int changes = 0;
  // Connected after addItem, because adding the first entry to an empty box changes the current
  // index and would be counted.
  QObject::connect(&box, &QComboBox::currentIndexChanged, [&changes] { ++changes; });
  FillBlobFieldsCombo(&box, &data, 0, "NOTES", &images);
  EXPECT_EQ(changes, 0);
  ASSERT_EQ(box.count(), 2);
  EXPECT_EQ(box.itemText(0), "Picture");
  EXPECT_EQ(box.itemData(0).toInt(), 1);
  // This field was created without a display label, so its name is shown, while PICTURE appears
  // under its label.
  EXPECT_EQ(box.itemText(1), "NOTES");
  EXPECT_EQ(box.itemData(1).toInt(), 3);
  EXPECT_EQ(box.itemData(1, kComboImageIndexRole).toInt(), 0);
  EXPECT_FALSE(box.itemIcon(1).isNull());
  EXPECT_EQ(box.currentIndex(), 1);
  // An unknown field name leaves nothing selected, rather than falling back to the first entry.
  FillBlobFieldsCombo(&box, &data, 0, "no such field");
  EXPECT_EQ(box.currentIndex(), -1);
}

TEST(BarItemLinks, PlacedAtTheIndexAfterAGroupSeparator) {
  QMenu menu;
  // A negative index appends, and so does one beyond the end, such as the 99 below.
  QAction* open = AddBarItemLink(&menu, new QAction("Open", &menu), false, -1);
  QAction* close = AddBarItemLink(&menu, new QAction("Close", &menu), false, 99);
  // Index 1 with a new group puts the separator at 1 and the action behind it at 2, which pushes
  // Close from 1 to 3.
  QAction* save = AddBarItemLink(&menu, new QAction("Save", &menu), true, 1);
  const QList<QAction*> links = menu.actions();
  ASSERT_EQ(links.size(), 4);
  EXPECT_EQ(links[0], open);
  EXPECT_TRUE(links[1]->isSeparator());
  EXPECT_EQ(links[2], save);
  EXPECT_EQ(links[3], close);
  QToolBar bar;
  EXPECT_THROW(AddBarItemLink(&bar, nullptr, false, -1), EAssertionFailed);
}

TEST(DataGrids, CellsFollowTheGridPreferences) {
  TAppGrids grids;
  grids.GridColor = TColor::FromRgb(0xF0, 0xF0, 0xF0);
  grids.StripesColor = TColor::FromRgb(0xD0, 0xE0, 0xFF);
  grids.StripedGrid = true;
  grids.NullColor = TColor::FromRgb(0xC0, 0x00, 0x00);
  grids.NullText = "(null)";
  grids.UseCtrlInc = true;
  grids.SetBestFitMaxWidth(300);

  QStandardItemModel model(4, 2);
  // Column 0 gets no items: its numbers are drawn by the delegate because of the tag set on the
  // header below.
  for (int row = 0; row < 4; ++row) model.setItem(row, 1, new QStandardItem(QString::number(row)));
  // An invalid value is what the delegate draws as NULL. It replaces the "2" in row 2.
  model.setData(model.index(2, 1), QVariant(), Qt::EditRole);  // NULL
  model.setHeaderData(0, Qt::Horizontal, kRowNumberColumnTag, kColumnTagRole);
  model.setHeaderData(1, Qt::Horizontal, "AMOUNT", kColumnFieldNameRole);
  QTableView view;
  view.setModel(&model);
  auto* cells = new TGridCellDelegate(&view);
  cells->Settings().Null.Show = true;
  ApplyGridPreferences(cells->Settings(), &grids);
  EXPECT_TRUE(cells->Settings().UseCtrlIncrement);
  EXPECT_EQ(cells->Settings().BestFitMaxWidth, 300);
  EXPECT_EQ(cells->Settings().Null.Text, "(null)");
  view.setItemDelegate(cells);
  view.resize(400, 200);
  view.show();
  EXPECT_EQ(GetColumnFieldName(&model, 1), "AMOUNT");
  EXPECT_EQ(GetColumnFieldName(&model, 0), "");
  // A column that does not exist gives the same empty name as one without a field, so callers need
  // no range check first.
  EXPECT_EQ(GetColumnFieldName(&model, 5), "");

  const QImage picture = view.viewport()->grab().toImage();
  // Takes one pixel off each side to leave out grid lines and frames. The rectangle is in viewport
  // coordinates, which match the image because the viewport is what gets grabbed.
  const auto inside = [&view](int row, int column) {
    return view.visualRect(view.model()->index(row, column)).adjusted(1, 1, -1, -1);
  };
  const QColor background = ToQColor(grids.GridColor), stripes = ToQColor(grids.StripesColor);
  const QColor nullColour = ToQColor(grids.NullColor);
  // Even rows on the grid colour, odd ones on the stripes colour.
  EXPECT_EQ(picture.pixelColor(inside(0, 1).topRight()), background);
  // The corner is sampled because the one-digit text stands well away from it.
  EXPECT_EQ(picture.pixelColor(inside(1, 1).topRight()), stripes);
  // The NULL cell and the row numbers are written in the null colour; plain values are not.
  EXPECT_GT(CountPixels(picture.copy(inside(2, 1)), nullColour), 0);
  EXPECT_GT(CountPixels(picture.copy(inside(0, 0)), nullColour), 0);
  // The counterpart to the two checks above: row 3 holds an ordinary value, so the null colour
  // must not occur in it.
  EXPECT_EQ(CountPixels(picture.copy(inside(3, 1)), nullColour), 0);

  // Selected rows are drawn on the selection gradient.
  view.selectRow(3);
  EXPECT_TRUE(IsSelectedDataRecord(&view, 3));
  EXPECT_FALSE(IsSelectedDataRecord(&view, 2));
  EXPECT_FALSE(IsSelectedDataRecord(&view, 17));
  const QImage selected = view.viewport()->grab().toImage();
  const TSelectionColours gradient = GetSelectionColours(true, std::nullopt);
  // The frame runs along the outer edge of the row, so the pixel that inside() removes is added
  // back here.
  EXPECT_GT(CountPixels(selected.copy(inside(3, 1).adjusted(-1, -1, 1, 1)), ToQColor(gradient.Frame)), 0);
}

TEST(DataGrids, StripesOnlyWhenBothTheCallerAndThePreferencesAskForThem) {
  TAppGrids grids;
  grids.StripesColor = TColor::FromRgb(0x10, 0x20, 0x30);
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  // One combination of the grid preference, the caller's wish and the record index, with the
  // expected outcome.
  struct Case {
    bool Preference, Caller;
    int Row;
    bool Striped;
  };
  // Only the first case is striped. The next two each lack one of the two switches, and the last
  // has both but an even record index.
  for (const Case c : {Case{true, true, 1, true}, Case{true, false, 1, false}, Case{false, true, 1, false},
                       Case{true, true, 2, false}}) {
    grids.StripedGrid = c.Preference;
    TGridCell cell;
    cell.Rect = image.rect();
    cell.RecordIndex = c.Row;
    cell.BrushColor = Qt::white;
    DrawStripedGridCell(&painter, cell, c.Caller, false, true, &grids);
    EXPECT_EQ(image.pixelColor(5, 5), c.Striped ? ToQColor(grids.StripesColor) : QColor(Qt::white))
        << c.Preference << c.Caller << c.Row;
  }
  // Highlighted text turns into window text; a selected record takes the light selection colour
  // when asked, but not while it is being edited.
  TGridCell cell;
  cell.TextColor = ToQColor(clHighlightText);
  cell.Selected = true;
  // The cell is changed in place, so the chosen colours can be read back from it after the call.
  DrawStripedCell(&painter, cell, Qt::black, true, false, false);
  EXPECT_EQ(cell.TextColor, ToQColor(clWindowText));
  EXPECT_EQ(cell.BrushColor, ToQColor(GetLightSelectionColor()));
  // Put back to white so that the colour left by the previous call cannot pass for a result of the
  // next one.
  cell.BrushColor = Qt::white;
  cell.Editing = true;
  DrawStripedCell(&painter, cell, Qt::black, true, false, false);
  EXPECT_EQ(cell.BrushColor, QColor(Qt::white));
}

TEST(DataGrids, ColumnLayoutIsStoredAndRestored) {
  QStandardItemModel model(2, 3);
  QTableView stored;
  stored.setModel(&model);
  stored.horizontalHeader()->resizeSection(0, 41);
  stored.horizontalHeader()->resizeSection(2, 77);
  // Takes visual positions, which still equal the logical ones here. Column 2 goes to the front
  // and takes its width of 77 along.
  stored.horizontalHeader()->moveSection(2, 0);
  stored.setColumnHidden(1, true);
  StoreGridViewLayout(&stored, "Software\\GridTest\\Orders", "UnicodeGridView");

  QTableView restored;
  restored.setModel(&model);
  EXPECT_TRUE(RestoreGridViewLayout(&restored, "Software\\GridTest\\Orders", "UnicodeGridView"));
  EXPECT_EQ(restored.horizontalHeader()->sectionSize(0), 41);
  EXPECT_EQ(restored.horizontalHeader()->sectionSize(2), 77);
  EXPECT_EQ(restored.horizontalHeader()->logicalIndex(0), 2);
  EXPECT_TRUE(restored.isColumnHidden(1));

  // Nothing stored, or stored for other columns: the grid keeps its layout.
  QTableView fresh;
  fresh.setModel(&model);
  // An unusual width that serves as a marker: any layout applied by mistake would change it.
  fresh.horizontalHeader()->resizeSection(0, 55);
  EXPECT_FALSE(RestoreGridViewLayout(&fresh, "Software\\GridTest\\Nothing", "UnicodeGridView"));
  QStandardItemModel narrow(2, 2);
  QTableView other;
  other.setModel(&narrow);
  other.horizontalHeader()->resizeSection(0, 55);
  // The stored layout has three columns and this view two, so it is refused as a whole. A partial
  // restore would show up as width 41 in column 0 or as a hidden column 1.
  EXPECT_FALSE(RestoreGridViewLayout(&other, "Software\\GridTest\\Orders", "UnicodeGridView"));
  EXPECT_EQ(other.horizontalHeader()->sectionSize(0), 55);
  EXPECT_EQ(other.horizontalHeader()->count(), 2);
  EXPECT_FALSE(other.isColumnHidden(1));
  // A damaged layout is ignored as well.
  {
    TRegistry registry;
    // The key joins the path and the view name that the restore call below receives.
    ASSERT_TRUE(registry.OpenKey("Software\\GridTest\\Damaged\\UnicodeGridView", true));
    registry.WriteBinaryData("ColumnLayout", QByteArray::fromHex("000000ff") + "garbage");
  }
  EXPECT_FALSE(RestoreGridViewLayout(&fresh, "Software\\GridTest\\Damaged", "UnicodeGridView"));
  EXPECT_EQ(fresh.horizontalHeader()->sectionSize(0), 55);
  // Stored settings outlive the test, so the whole branch is removed for the next run.
  TRegistry().DeleteKey("Software\\GridTest");
}

TEST(TreeViews, SelectedNodesOnTheSelectionGradient) {
  QStandardItemModel model;
  model.appendRow(new QStandardItem("customers"));
  model.appendRow(new QStandardItem("orders"));
  QTreeView tree;
  tree.setModel(&model);
  // With this mode the focused colours are used whether or not the tree really has the focus, so
  // the test does not depend on window activation.
  tree.setItemDelegate(new TTreeViewItemDelegate(&tree, fkAlwaysFocused));
  tree.resize(200, 100);
  tree.show();
  const QColor frame = ToQColor(GetSelectionColours(true, std::nullopt).Frame);
  const auto row = [&tree, &model](int index) { return tree.visualRect(model.index(index, 0)); };
  QImage picture = tree.viewport()->grab().toImage();
  // Nothing is selected yet. Finding no frame colour here gives the later counts their meaning.
  EXPECT_EQ(CountPixels(picture, frame), 0);

  tree.selectionModel()->select(model.index(1, 0), QItemSelectionModel::Select);
  picture = tree.viewport()->grab().toImage();
  EXPECT_GT(CountPixels(picture.copy(row(1)), frame), 0);
  EXPECT_EQ(CountPixels(picture.copy(row(0)), frame), 0);
  // The text is written in black over the gradient.
  const QImage text = picture.copy(row(1));
  int dark = 0;
  // Counts dark pixels below a grey level of 100 out of 255 instead of pure black, since
  // antialiased strokes may contain no fully black pixel.
  for (int y = 0; y < text.height(); ++y)
    for (int x = 0; x < text.width(); ++x)
      if (qGray(text.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 0);

  // Without the focus the gradient is grey.
  tree.setItemDelegate(new TTreeViewItemDelegate(&tree, fkActiveControl));
  // This mode follows the real focus, so the tree has to lose it before the grey gradient can be
  // expected.
  tree.clearFocus();
  picture = tree.viewport()->grab().toImage();
  EXPECT_GT(CountPixels(picture.copy(row(1)), ToQColor(GetSelectionColours(false, std::nullopt).Frame)), 0);
}

TEST(TreeListCells, ColoursBackgroundAndText) {
  QImage image(60, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Filled by hand the way a view would do it. HasDisplay is the flag that tells a style there is
  // text to draw.
  QStyleOptionViewItem cell;
  cell.rect = image.rect();
  cell.state = QStyle::State_Enabled;
  cell.features = QStyleOptionViewItem::HasDisplay;
  cell.text = "x";
  cell.font = QApplication::font();

  SetTreeListCellColours(cell, fkAlwaysFocused, false);
  EXPECT_EQ(cell.backgroundBrush.color(), ToQColor(clWindow));
  EXPECT_EQ(cell.palette.color(QPalette::Text), ToQColor(clGrayText));
  bool done = false;
  DrawTreeListCell(&painter, cell, done, fkAlwaysFocused, true);
  // The flag is an output that reports the cell as painted.
  EXPECT_TRUE(done);
  // This point lies far to the right of the single letter, so it shows pure background.
  EXPECT_EQ(image.pixelColor(50, 10), ToQColor(clWindow));

  // Selected: the gradient of the focus, or of the base colour.
  cell.state |= QStyle::State_Selected;
  DrawTreeListCell(&painter, cell, done, fkAlwaysFocused, true);
  EXPECT_EQ(image.pixelColor(0, 10), ToQColor(GetSelectionColours(true, std::nullopt).Frame));
  // The frame occupies the outermost pixels, so 1, 1 is the first point inside it, where the
  // gradient starts with its top colour.
  EXPECT_EQ(image.pixelColor(1, 1), ToQColor(GetSelectionColours(true, std::nullopt).Top));
  const TColor base = TColor::FromRgb(0x40, 0x80, 0xC0);
  DrawTreeListCellBackground(&painter, cell, fkAlwaysFocused, base);
  // Given a base colour, the gradient is derived from it, so the same edge pixel now has a
  // different expected frame colour.
  EXPECT_EQ(image.pixelColor(0, 10), ToQColor(GetSelectionColours(true, base).Frame));
  SetTreeListCellColours(cell, fkAlwaysFocused, true);
  // With the last argument true, a selected cell gets the flat light selection colour as its
  // background.
  EXPECT_EQ(cell.backgroundBrush.color(), ToQColor(GetLightSelectionColor()));
}

TEST(DataGrids, RecordNumbersCountWithinTheGroup) {
  QStandardItemModel model;
  auto* group = new QStandardItem("2024");
  group->appendRow(new QStandardItem("a"));
  group->appendRow(new QStandardItem("b"));
  model.appendRow(group);
  model.appendRow(new QStandardItem("plain"));
  // A row with children is a group heading and has no record number, and an invalid index gives -1
  // as well.
  EXPECT_EQ(GetRecordNumber(model.index(0, 0)), -1);
  EXPECT_EQ(GetRecordNumber(model.index(1, 0, model.index(0, 0))), 1);
  // The number is the position under the row's own parent, counted from 0. At the top level the
  // group heading takes position 0, so the plain row is 1, just like "b" inside the group.
  EXPECT_EQ(GetRecordNumber(model.index(1, 0)), 1);
  EXPECT_EQ(GetRecordNumber(QModelIndex()), -1);
}
