/*
 * Checks the settings that describe a column and the list that builds and orders such columns. A
 * single TColumnInfo is tested for its defaults, its buttons and the header image worked out from
 * its marks and editor kind. TColumnInfoList is tested for turning a data type and size into an
 * editor, a width and an alignment, for giving out positions, for a stable sort and for its
 * lifetime. The two mapping tests run tables of cases with a fresh object per row, so a new rule
 * usually needs just a new row. The list hands out pointers to the columns it holds, and the
 * sorting tests compare those pointers to follow a column to its new place.
 */
#include "uColumnInfo.h"
#include "uException.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Used both after construction and after Reset, so the two must produce the same state. A setting
// checked here is covered for both paths.
void ExpectDefaults(const TColumnInfo& info) {
  EXPECT_EQ(info.Width, 20);
  EXPECT_TRUE(info.Caption.isEmpty());
  EXPECT_TRUE(info.FieldName.isEmpty());
  EXPECT_TRUE(info.BoundFieldName.isEmpty());
  EXPECT_FALSE(info.Hidden);
  EXPECT_EQ(info.Position, 0);
  EXPECT_EQ(info.VisibleLevel, 0);
  EXPECT_TRUE(info.ReadOnly);
  EXPECT_EQ(info.EditorKind, cekText);
  EXPECT_TRUE(info.ListOnly);
  EXPECT_TRUE(info.ImmediateDropDown);
  EXPECT_TRUE(info.PickList.isEmpty());
  EXPECT_EQ(info.Delimiter, ",");
  EXPECT_EQ(info.GetButtonCount(), 0);
  EXPECT_EQ(info.ButtonImages, nullptr);
  EXPECT_EQ(info.BlobEditKind, 2);
  EXPECT_EQ(info.BlobPaintStyle, 0);
  EXPECT_EQ(info.Alignment, 0);
  EXPECT_FALSE(info.IsPrimaryKey || info.IsAutoIncrement || info.IsComputed || info.IsNotNull);
  // No marks together with the plain text editor give no header image, which is reported as -1
  // because 0 is a real image index.
  EXPECT_EQ(info.GetHeaderImageIndex(), -1);
}

}  // namespace

TEST(ColumnInfo, CreatedAndResetWithTheDefaults) {
  TColumnInfo info;
  ExpectDefaults(info);

  QObject images;
  // The values set here differ from the defaults, so one that Reset forgot to restore would make
  // the second ExpectDefaults fail.
  info.Width = 99;
  info.Caption = "Name";
  info.FieldName = "NAME";
  info.Hidden = true;
  info.EditorKind = cekComboBox;
  info.PickList << "a"
                << "b";
  info.Delimiter = ";";
  info.ButtonImages = &images;
  info.BlobEditKind = 1;
  info.IsPrimaryKey = true;
  TColumnButtonInfo button;
  MakeButtonInfo("...", false, -1, button);
  info.AddButton(button);
  // SetEditable stores the opposite of its argument in ReadOnly and returns the object itself,
  // which is what allows the chained calls at the end of this test.
  EXPECT_EQ(info.SetEditable(true), &info);
  EXPECT_FALSE(info.ReadOnly);

  info.Reset();
  ExpectDefaults(info);
  EXPECT_TRUE(info.SetEditable(true)->SetEditable(false)->ReadOnly);
}

TEST(ColumnInfo, ButtonsByIndex) {
  TColumnInfo info;
  TColumnButtonInfo button;
  MakeButtonInfo("Open", true, 4, button);
  EXPECT_EQ(button.Caption, "Open");
  EXPECT_TRUE(button.Glyph);
  EXPECT_EQ(button.ImageIndex, 4);
  info.AddButton(button);
  // The same record is filled again for the second button. The first one must still read "Open"
  // below, so AddButton has to keep a copy and not refer to the caller's record.
  MakeButtonInfo("Clear", false, -1, button);
  info.AddButton(button);
  ASSERT_EQ(info.GetButtonCount(), 2);

  TColumnButtonInfo read;
  info.GetButton(0, read);
  EXPECT_EQ(read.Caption, "Open");
  EXPECT_EQ(read.ImageIndex, 4);
  info.GetButton(1, read);
  EXPECT_EQ(read.Caption, "Clear");
  EXPECT_FALSE(read.Glyph);

  // With two buttons the valid indexes are 0 and 1, so these are the nearest misses on either
  // side. A try block is used instead of EXPECT_THROW because the message is checked too.
  for (int bad : {-1, 2}) {
    try {
      info.GetButton(bad, read);
      FAIL() << "index " << bad;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), "Button index out of bounds");
    }
  }
}

TEST(ColumnInfo, HeaderImageFromMarksAndEditorKind) {
  struct Case {
    bool primaryKey, autoIncrement, computed, notNull;
    quint8 editorKind;
    int image;
  };
  // Several marks are set at once so that their precedence shows. With the popup editor the
  // primary key row gives 3 and the other row 2. With the other editors, a primary key gives 1 if
  // it is also auto-increment and 4 if not, and auto-increment without a key gives 0. Not null
  // gives 6 even when the column is computed, and computed alone gives 5.
  const Case cases[] = {
      {true, true, true, true, cekPopup, 3},   {false, true, false, true, cekPopup, 2},
      {true, true, true, true, cekText, 1},    {true, false, true, true, cekText, 4},
      {false, true, true, true, cekSpin, 0},   {false, false, true, true, cekText, 6},
      {false, false, true, false, cekText, 5}, {false, false, false, false, cekText, -1},
  };
  for (const Case& c : cases) {
    TColumnInfo info;
    info.IsPrimaryKey = c.primaryKey;
    info.IsAutoIncrement = c.autoIncrement;
    info.IsComputed = c.computed;
    info.IsNotNull = c.notNull;
    info.EditorKind = c.editorKind;
    EXPECT_EQ(info.GetHeaderImageIndex(), c.image)
        << c.primaryKey << c.autoIncrement << c.computed << c.notNull << " kind " << int(c.editorKind);
  }
}

TEST(ColumnInfoList, ColumnSettingsFollowTheDataType) {
  struct Case {
    TFieldType type;
    bool wideMemo;
    int size;
    quint8 editor;
    int width;
    quint8 alignment;
    quint8 paintStyle, editKind;
    bool wide;
  };
  // Size matters for ftBCD: at 4 the editor is cekSpin, at 5 it becomes cekText. The wide memo
  // flag gives both string types the paint style and edit kind of a memo, but only ftWideString
  // changes its editor to cekBlob. WideStringValues follows the type and not that flag.
  const Case cases[] = {
      {ftBoolean, false, 0, cekCheckBox, 10, 0, 0, 2, false},
      {ftCurrency, false, 0, cekCurrencyCalc, 30, 2, 0, 2, false},
      {ftInteger, false, 0, cekSpin, 30, 2, 0, 2, false},
      {ftLargeint, false, 0, cekSpin, 30, 2, 0, 2, false},
      {ftAutoInc, false, 0, cekSpin, 30, 2, 0, 2, false},
      {ftFloat, false, 0, cekCalc, 30, 2, 0, 2, false},
      {ftBCD, false, 4, cekSpin, 30, 2, 0, 2, false},
      {ftBCD, false, 5, cekText, 30, 2, 0, 2, false},
      {ftFMTBcd, false, 10, cekText, 50, 0, 0, 2, false},
      {ftDate, false, 0, cekDate, 30, 0, 0, 2, false},
      {ftTime, false, 0, cekTime, 30, 0, 0, 2, false},
      {ftDateTime, false, 0, cekDateTime, 30, 0, 0, 2, false},
      {ftTimeStamp, false, 0, cekDateTime, 50, 0, 0, 2, false},
      {ftString, false, 40, cekText, 50, 0, 0, 2, false},
      {ftWideString, false, 40, cekWideText, 50, 0, 0, 2, true},
      {ftWideString, true, 40, cekBlob, 50, 0, 1, 0, true},
      {ftString, true, 40, cekText, 50, 0, 1, 0, false},
      {ftMemo, false, 0, cekBlob, 50, 0, 1, 0, false},
      {ftFmtMemo, false, 0, cekBlob, 50, 0, 1, 0, false},
      {ftOraClob, false, 0, cekBlob, 50, 0, 1, 0, false},
      {ftBlob, false, 0, cekBlob, 50, 0, 0, 2, false},
      {ftGraphic, false, 0, cekBlob, 50, 0, 0, 2, false},
      {ftOraBlob, false, 0, cekBlob, 50, 0, 0, 2, false},
      {ftGuid, false, 38, cekText, 50, 0, 0, 2, false},
  };
  for (const Case& c : cases) {
    TColumnInfoList list;
    // The width is passed as -1 so that the type decides it, and the final 1 is the band that is
    // read back as BandIndex.
    TColumnInfo* info = list.AddColumn("F", "Field", c.type, c.wideMemo, c.size, -1, 0, 1);
    // Some types appear in two rows, so the flag is added to the text that identifies a failing
    // row.
    const std::string what = "type " + std::to_string(c.type) + (c.wideMemo ? " wide memo" : "");
    EXPECT_EQ(info->EditorKind, c.editor) << what;
    EXPECT_EQ(info->Width, c.width) << what;
    EXPECT_EQ(info->Alignment, c.alignment) << what;
    EXPECT_EQ(info->BlobPaintStyle, c.paintStyle) << what;
    EXPECT_EQ(info->BlobEditKind, c.editKind) << what;
    EXPECT_EQ(info->WideStringValues, c.wide) << what;
    EXPECT_EQ(info->FieldName, "F");
    EXPECT_EQ(info->Caption, "Field");
    EXPECT_EQ(info->BandIndex, 1);
  }
}

TEST(ColumnInfoList, PositionsWidthsAndFields) {
  TColumnInfoList list;
  // A position of 0 asks the list to choose one: ten times the number of columns including the new
  // one, hence 10 and then 20. The third column brings its own position, 15.
  TColumnInfo* first = list.AddColumn("ID", "Id", ftInteger, false, 4, -1, 0, 0);
  TColumnInfo* second = list.AddColumn("NAME", "Name", ftString, false, 20, 120, 0, 0);
  TColumnInfo* third = list.AddColumn("FLAG", "Flag", ftBoolean, false, 0, 0, 15, 0);
  EXPECT_EQ(first->Position, 10);
  EXPECT_EQ(second->Position, 20);
  EXPECT_EQ(second->Width, 120);
  EXPECT_EQ(third->Position, 15);
  EXPECT_EQ(third->Width, 0);  // only -1 asks for a width by type

  TFieldDescription field;
  field.FieldName = "NOTE";
  field.DataType = ftMemo;
  field.Visible = false;
  TColumnInfo* note = list.AddField(field, false);
  EXPECT_EQ(note->Caption, "NOTE");  // no display label: the field name
  EXPECT_TRUE(note->Hidden);
  // The column with the explicit position still counts, so the fourth column gets 4 * 10 = 40 and
  // not a value derived from the last position, 15.
  EXPECT_EQ(note->Position, 40);
  EXPECT_EQ(note->EditorKind, cekBlob);
  field.DisplayLabel = "Remarks";
  field.Visible = true;
  TColumnInfo* remarks = list.AddField(field, false);
  EXPECT_EQ(remarks->Caption, "Remarks");
  EXPECT_FALSE(remarks->Hidden);

  list.SortByPosition();
  // The positions 10, 15, 20 and 40 put the third column between the first two, and the column
  // added last stays at the end.
  const TColumnInfo* expected[] = {first, third, second, note, remarks};
  ASSERT_EQ(list.GetCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.GetItem(i), expected[i]) << i;

  EXPECT_TRUE(list.Contains(note));
  TColumnInfo stranger;
  EXPECT_FALSE(list.Contains(&stranger));
  EXPECT_THROW(list.GetItem(5), EListError);
  EXPECT_THROW(list.GetItem(-1), EListError);

  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  // The list stays usable after Clear, and a column made by Add starts with the default width.
  EXPECT_EQ(list.Add()->Width, 20);
}

TEST(ColumnInfoList, SortKeepsTheOrderOfEqualPositions) {
  TColumnInfoList list;
  for (int position : {30, 10, 30, 10, 20}) list.Add()->Position = position;
  // The pointers are saved before sorting because columns with equal positions could not be told
  // apart by their positions afterwards.
  std::vector<TColumnInfo*> before;
  for (int i = 0; i < list.GetCount(); ++i) before.push_back(list.GetItem(i));
  list.SortByPosition();
  // Position 10 sits at indexes 1 and 3, 20 at 4, and 30 at 0 and 2. An unstable sort could swap
  // the members of a pair and still leave the positions ascending.
  const TColumnInfo* expected[] = {before[1], before[3], before[4], before[0], before[2]};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.GetItem(i), expected[i]) << i;
}

TEST(ColumnInfoList, FreedByItsOwner) {
  // QPointer becomes null by itself when its QObject is destroyed, so a null after the inner block
  // shows that the owner deleted the list. Nothing else here deletes it.
  QPointer<TColumnInfoList> list;
  {
    QObject owner;
    list = new TColumnInfoList(&owner);
    list->AddColumn("A", "A", ftString, false, 10, -1, 0, 0);
    EXPECT_FALSE(list.isNull());
  }
  EXPECT_TRUE(list.isNull());
}
