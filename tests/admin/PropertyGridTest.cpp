// The grid property frame offscreen: the row conventions every property frame relies on (hidden
// rows, Boolean words, combo items with attached objects, filling rows from lists), editing each
// editor kind with the keyboard alone (the row's value changes only when the editor commits), the
// first-editor focus, read-only mode, the popup size and the measured height; and the profile
// property frame: its modes, case and colour rows, and its round trips through a connect item
// and a database.
#include "ClassManagerScope.h"
#include "DBAConnectInfo.h"
#include "DBACoreStorage.h"
#include "DBADatabaseOptions.h"
#include "MetaDatabase.h"
#include "PromptService.h"
#include "ScopedAdminSettings.h"
#include "VGObjects.h"
#include "fruGridObjectProperties.h"
#include "fruProfileProperties.h"
#include "uProfileSettings.h"
#include "uUnicode.h"
#include "ucxStyles.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TPart : public TVGObject {
  VG_OBJECT(TPart, TVGObject)
 public:
  using TVGObject::TVGObject;
};

class TParts : public TVGObjectList {
  VG_OBJECT(TParts, TVGObjectList)
 public:
  explicit TParts(TVGObject* parent = nullptr) : TVGObjectList(parent) { SetItemClass(TPart::ClassRef()); }
};

const void* Data(int value) {
  return reinterpret_cast<const void*>(quintptr(value));
}

void SaveGrab(QWidget* widget, const QString& name) {
  const QString folder = QStringLiteral(TEST_OUTPUT_DIR);
  QDir().mkpath(folder);
  widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr) << "nothing has the focus";
  QTest::keyClick(target, Qt::Key(key), modifiers);
  QApplication::processEvents();
}

// A frame shown offscreen with a row of every editor kind; counts the frame's modifications.
class PropertyGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new TfrmGridObjectProperties();
    frame->AfterConstruction();
    grid = frame->Grid();
    text = grid->AddEditorRow("Name", TcxEditorKind::Text);
    combo = grid->AddEditorRow("Kind", TcxEditorKind::Combo);
    combo->Properties()->AddItem("Alpha", Data(1));
    combo->Properties()->AddItem("Beta", Data(2));
    combo->Properties()->AddItem("Gamma", Data(3));
    combo->Properties()->DropDownListStyle = true;
    image = grid->AddEditorRow("Owner", TcxEditorKind::ImageCombo);
    image->Properties()->ImageItems = {{-1, "a", "a"}, {-1, "b", "b"}};
    check = grid->AddEditorRow("Enabled", TcxEditorKind::Check);
    memo = grid->AddEditorRow("Comment", TcxEditorKind::Memo);
    button = grid->AddEditorRow("File", TcxEditorKind::ButtonEdit);
    button->Properties()->OnButtonClick = [](TcxEditorRow*) {
      // What a file chooser does: the chosen name goes into the edit.
      if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) edit->setText("/tmp/chosen.key");
    };
    popup = grid->AddEditorRow("Type", TcxEditorKind::Popup);
    popup->Properties()->PopupControl = [](QWidget* parent, TcxPopupEdit* edit) {
      auto* list = new QListWidget(parent);
      list->setObjectName("PopupList");
      list->addItems({"INTEGER", "VARCHAR", "DATE"});
      list->setCurrentRow(0);
      QObject::connect(list, &QListWidget::itemActivated, edit,
                       [edit](QListWidgetItem* item) { edit->ClosePopup(true, item->text()); });
      return list;
    };
    date = grid->AddEditorRow("Created", TcxEditorKind::Date);
    spin = grid->AddEditorRow("Size", TcxEditorKind::Spin);
    spin->Properties()->MinValue = 0;
    spin->Properties()->MaxValue = 100;
    text->SetValue("old");
    combo->SetValue("Alpha");
    image->SetValue("a");
    check->SetValue(false);
    memo->SetValue("first");
    date->SetValue(QDate(2024, 1, 15));
    spin->SetValue(5);
    // Rows added after construction are bound by the subclass, as every frame does.
    frame->BindRowChanges();
    frame->SetModified(false);
    frame->OnModified = [this](TfrmCustomObjectProperties*) { ++modifications; };
    frame->resize(500, 400);
    frame->show();
    QApplication::setActiveWindow(frame);
    QApplication::processEvents();
  }
  void TearDown() override { delete frame; }

  // Focuses the row and opens its editor with F2.
  void Open(TcxEditorRow* row) {
    grid->setFocus();
    grid->SetFocusedRow(row);
    QApplication::processEvents();
    QTest::keyClick(grid, Qt::Key_F2);
    QApplication::processEvents();
  }

  TfrmGridObjectProperties* frame = nullptr;
  TcxVerticalGrid* grid = nullptr;
  TcxEditorRow *text, *combo, *image, *check, *memo, *button, *popup, *date, *spin;
  int modifications = 0;
};

TEST_F(PropertyGridTest, HiddenRowsReadEmptyAndIgnoreVisibleOnlyWrites) {
  text->SetVisible(false);
  EXPECT_EQ(frame->GetRowText(text), "");
  frame->SetRowText(text, "new");
  frame->SetRowValue(text, 7);
  frame->SetRowBool(text, true);
  EXPECT_EQ(text->GetValue(), "old");
  EXPECT_FALSE(frame->GetRowBool(text));
  // RowHasValue and SetRowObjectName see through the visibility.
  EXPECT_TRUE(frame->RowHasValue(text));
  TPart part;
  part.SetObjectName("bolt");
  frame->SetRowObjectName(&part, text, 0);
  EXPECT_EQ(text->GetValue(), "bolt");
  EXPECT_FALSE(frame->RowHasValue(nullptr));
  EXPECT_TRUE(frame->GetRowValue(nullptr).isNull());

  // Boolean rows: a Boolean, a Boolean word, or False for any other text.
  struct {
    QVariant value;
    bool expected;
  } cases[] = {{true, true}, {false, false}, {"True", true}, {"yes", true}, {"maybe", false}, {"", false}};
  for (const auto& c : cases) {
    check->SetValue(c.value);
    EXPECT_EQ(frame->GetRowBool(check), c.expected) << c.value.toString().toStdString();
  }
}

TEST_F(PropertyGridTest, ComboItemsCarryObjectsAndOutOfRangeWritesChangeNothing) {
  EXPECT_EQ(frame->GetRowItemIndex(combo), 0);
  frame->SetRowItemIndex(combo, -1);
  frame->SetRowItemIndex(combo, 3);
  EXPECT_EQ(combo->GetValue(), "Alpha");
  frame->SetRowItemIndex(combo, 2);
  EXPECT_EQ(combo->GetValue(), "Gamma");
  EXPECT_EQ(frame->GetRowItemData(combo), 3);
  // Matching ignores case; the attached object comes from the first such item.
  combo->SetValue("beta");
  EXPECT_EQ(frame->GetRowItemIndex(combo), 1);
  EXPECT_EQ(frame->GetRowItemObject(combo), Data(2));
  frame->SetRowItemData(combo, 1);
  EXPECT_EQ(combo->GetValue(), "Alpha");
  frame->SetRowItemObject(combo, Data(99));
  EXPECT_EQ(combo->GetValue(), "");
  frame->SetRowItemObject(combo, nullptr);
  EXPECT_EQ(combo->GetValue(), "");
  // Rows that are no combo boxes answer nothing and are not touched.
  EXPECT_EQ(frame->GetRowItemIndex(text), -1);
  EXPECT_EQ(frame->GetRowItemObject(text), nullptr);
  frame->SetRowItemIndex(text, 0);
  EXPECT_EQ(text->GetValue(), "old");
  SelectComboRowText(combo, "GAMMA");
  EXPECT_EQ(combo->GetValue(), "Gamma");
  SelectComboRowText(combo, "Delta");
  EXPECT_EQ(combo->GetValue(), "Delta");
  frame->FillComboRowFromArray({"x", "", "y"}, combo);
  EXPECT_EQ(combo->Properties()->Items, QStringList({"x", "y"}));
}

TEST_F(PropertyGridTest, FillingRowsFromListsPutsTheExtraItemWhereTheKindWantsIt) {
  int calls = 0;
  frame->FillComboRow(
      text, true, [&](TWideStrings*) { ++calls; }, "", "none", false);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(text->GetValue(), "old");

  // With the first item added it is selected, even without a text to select.
  auto fill = [](TWideStrings* items) {
    items->Clear();
    items->Add("one");
    items->Add("two");
  };
  frame->FillComboRow(combo, true, fill, "", "(none)", false);
  EXPECT_EQ(combo->Properties()->Items, QStringList({"(none)", "one", "two"}));
  EXPECT_EQ(combo->GetValue(), "(none)");
  EXPECT_TRUE(combo->Properties()->DropDownListStyle);
  frame->FillComboRow(combo, false, fill, "TWO", "", true);
  EXPECT_EQ(combo->GetValue(), "TWO");
  frame->FillComboRow(combo, false, fill, "three", "", true);
  EXPECT_EQ(combo->GetValue(), "one");

  TParts parts;
  for (const char* name : {"bolt", "nut", "gear"}) parts.AddNew()->SetObjectName(name);
  TcxEditorRow* plain = grid->AddEditorRow("Part", TcxEditorKind::Combo);
  frame->FillObjectListRow(plain, &parts, false, true, "", "<none>", false, false);
  EXPECT_EQ(plain->Properties()->Items, QStringList({"<none>", "bolt", "nut", "gear"}));
  TcxEditorRow* pictured = grid->AddEditorRow("Part", TcxEditorKind::Combo);
  frame->FillObjectListRow(pictured, &parts, true, true, "nut", "<none>", false, false,
                           [](TVGObject* object, bool& accept) { accept = object->GetName() != "gear"; });
  ASSERT_EQ(pictured->GetEditorKind(), TcxEditorKind::ImageCombo);
  QStringList descriptions;
  for (const TcxImageComboItem& item : pictured->Properties()->ImageItems) descriptions << item.Description;
  EXPECT_EQ(descriptions, QStringList({"bolt", "nut", "<none>"}));
  EXPECT_EQ(pictured->GetValue(), "nut");
  frame->SelectImageComboItem(pictured, "gear");
  EXPECT_EQ(pictured->GetValue(), "nut");

  // One check row per member under the category, tagged with its object.
  TcxCategoryRow* members = grid->AddCategory("Members");
  int created = 0;
  frame->FillCategoryFromList(
      grid, members, TcxEditorKind::Check, &parts, [&](TcxEditorRow*, TVGObject*) { ++created; }, {}, {});
  ASSERT_EQ(members->childCount(), 3);
  EXPECT_EQ(created, 3);
  EXPECT_EQ(static_cast<TcxEditorRow*>(members->child(1))->GetCaption(), "nut");
  EXPECT_EQ(static_cast<TcxEditorRow*>(members->child(1))->TagObject, parts.GetItem(1));
  frame->FillCategoryFromList(grid, members, TcxEditorKind::Check, &parts, {},
                              [](TVGObject* object, bool& accept) { accept = object->GetName() == "bolt"; }, {});
  EXPECT_EQ(members->childCount(), 1);
  static_cast<TcxEditorRow*>(members->child(0))->SetValue("x");
  frame->ClearCategoryValues(members);
  EXPECT_EQ(static_cast<TcxEditorRow*>(members->child(0))->GetValue(), "");
}

TEST_F(PropertyGridTest, EveryEditorKindEditsWithTheKeyboardAndWritesOnlyOnCommit) {
  // Text: typing leaves the row alone; Enter writes it, once.
  Open(text);
  ASSERT_TRUE(grid->IsEditing());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), "Sales");
  EXPECT_EQ(text->GetValue(), "old");
  EXPECT_EQ(modifications, 0);
  Key(Qt::Key_Return);
  EXPECT_EQ(text->GetValue(), "Sales");
  EXPECT_EQ(modifications, 1);
  EXPECT_TRUE(frame->IsModified());

  // Esc drops what was typed.
  Open(text);
  QTest::keyClicks(QApplication::focusWidget(), "xyz");
  Key(Qt::Key_Escape);
  EXPECT_EQ(text->GetValue(), "Sales");
  EXPECT_EQ(modifications, 1);

  // Fixed-list combo and image combo: Down picks the next item.
  Open(combo);
  ASSERT_NE(qobject_cast<QComboBox*>(QApplication::focusWidget()), nullptr);
  Key(Qt::Key_Down);
  EXPECT_EQ(combo->GetValue(), "Alpha");
  Key(Qt::Key_Return);
  EXPECT_EQ(combo->GetValue(), "Beta");
  Open(image);
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_EQ(image->GetValue(), "b");

  // Check: Space toggles and commits.
  grid->setFocus();
  grid->SetFocusedRow(check);
  QTest::keyClick(grid, Qt::Key_Space);
  EXPECT_EQ(check->GetValue(), true);
  QTest::keyClick(grid, Qt::Key_Space);
  EXPECT_EQ(check->GetValue(), false);

  // Memo: Enter is a new line; Tab commits and opens the next editable row's editor.
  Open(memo);
  ASSERT_NE(qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Return);
  QTest::keyClicks(QApplication::focusWidget(), "second");
  EXPECT_EQ(memo->GetValue(), "first");
  Key(Qt::Key_Tab);
  EXPECT_EQ(memo->GetValue().toString(), "first\nsecond");
  EXPECT_EQ(grid->GetFocusedRow(), button);
  ASSERT_TRUE(grid->IsEditing());

  // Button edit: Ctrl+Enter runs the button, Enter commits what it chose.
  Key(Qt::Key_Return, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(button->GetValue(), "/tmp/chosen.key");

  // Popup edit: F4 opens the popup, the choice closes it, Enter commits.
  Open(popup);
  Key(Qt::Key_F4);
  auto* list = QApplication::focusWidget();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->objectName(), "PopupList");
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_TRUE(popup->GetValue().isNull());
  Key(Qt::Key_Return);
  EXPECT_EQ(popup->GetValue(), "VARCHAR");

  // Date and spin: Up steps the value.
  Open(date);
  ASSERT_NE(qobject_cast<QDateEdit*>(QApplication::focusWidget()), nullptr);
  Key(Qt::Key_Up);
  EXPECT_EQ(date->GetValue().toDate(), QDate(2024, 1, 15));
  Key(Qt::Key_Return);
  EXPECT_GT(date->GetValue().toDate(), QDate(2024, 1, 15));
  Open(spin);
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  Key(Qt::Key_Return);
  EXPECT_EQ(spin->GetValue(), 7);
  SaveGrab(frame, "property_grid");
}

TEST_F(PropertyGridTest, ReadOnlyFrameOpensNoEditorAndTogglesNothing) {
  frame->SetReadOnly(true);
  EXPECT_TRUE(frame->GetReadOnly());
  Open(text);
  EXPECT_FALSE(grid->IsEditing());
  grid->SetFocusedRow(check);
  QTest::keyClick(grid, Qt::Key_Space);
  EXPECT_EQ(check->GetValue(), false);
  frame->SetReadOnly(false);
  // A read-only row keeps its own switch when the frame is editable again.
  SetEditorRowEditable(text, false);
  Open(text);
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(GetEditorRowTag(text), -1);
}

TEST_F(PropertyGridTest, EnteringTheGridEditsTheFirstEditableRow) {
  SetEditorRowEditable(text, false);
  EXPECT_EQ(frame->GetFirstEditableRow(), combo);
  auto* outside = new QLineEdit(frame);
  outside->move(0, 0);
  outside->show();
  outside->setFocus();
  QApplication::processEvents();
  grid->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(grid->GetFocusedRow(), combo);
  EXPECT_TRUE(grid->IsEditing());

  // Update brackets accept the open editor's value and clear the focused row.
  Open(spin);
  Key(Qt::Key_Up);
  frame->BeginUpdate();
  EXPECT_EQ(spin->GetValue(), 6);
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(grid->GetFocusedRow(), nullptr);
  frame->EndUpdate();

  // No editable row: the focus stays on the grid with no focused row.
  for (TcxEditorRow* row : grid->EditorRows()) SetEditorRowEditable(row, false);
  outside->setFocus();
  QApplication::processEvents();
  grid->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), grid);
  EXPECT_EQ(grid->GetFocusedRow(), nullptr);
}

TEST_F(PropertyGridTest, PopupTakesTheValueColumnsWidthAndThreeHundredPixels) {
  grid->setFixedWidth(435);
  grid->SetRowHeaderWidth(122);
  QApplication::processEvents();
  Open(popup);
  Key(Qt::Key_F4);
  auto* edit = qobject_cast<TcxPopupEdit*>(grid->GetInplaceEditor());
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->IsPopupOpen());
  EXPECT_EQ(edit->GetPopup()->size(), QSize(313, 300));
  Key(Qt::Key_Escape);
}

TEST_F(PropertyGridTest, ContentHeightCountsTheRowsLaidOut) {
  auto expected = [&] {
    int height = 2;
    for (TcxCustomRow* row : grid->LaidOutRows()) height += grid->RowHeight(row) + 1;
    return height + 1;
  };
  const int all = frame->GetContentHeight();
  EXPECT_EQ(all, expected());
  EXPECT_EQ(frame->ContentHeight(), all + 1);
  EXPECT_GT(grid->RowHeight(text), 10);
  memo->SetVisible(false);
  EXPECT_EQ(frame->GetContentHeight(), all - grid->RowHeight(text) - 1);
  // Rows of a collapsed category are not laid out.
  TcxCategoryRow* category = grid->AddCategory("More");
  grid->AddEditorRow("a", TcxEditorKind::Text, category);
  const int open = frame->GetContentHeight();
  category->setExpanded(false);
  EXPECT_EQ(frame->GetContentHeight(), open - grid->RowHeight(text) - 1);
}

TEST_F(PropertyGridTest, CategoryCaptionsSpanTheGridSoLongOnesShowWhole) {
  grid->setFixedWidth(435);
  grid->SetRowHeaderWidth(90);
  TcxCategoryRow* top = grid->AddCategory("Remote server connection options");
  TcxCategoryRow* nested = grid->AddCategory("Nested category with a long caption", top);
  grid->AddEditorRow("Host", TcxEditorKind::Text, nested);
  QApplication::processEvents();
  for (TcxCategoryRow* row : {top, nested}) {
    SCOPED_TRACE(row->text(0).toStdString());
    // The name column alone is too narrow for the caption.
    ASSERT_LT(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(row->text(0)));
    EXPECT_TRUE(row->isFirstColumnSpanned());
  }
  // Editor rows keep the name and value columns apart.
  EXPECT_FALSE(text->isFirstColumnSpanned());
  SaveGrab(frame, "PropertyGridLongCategory");
}

// ---------------------------------------------------------------------------------------------------
// Profile properties

TEST(ProfilePropertiesFrame, CaseColourAndModeRows) {
  TfrmProfileProperties frame;
  frame.AfterConstruction();
  EXPECT_EQ(frame.GetMode(), 2);
  EXPECT_FALSE(frame.IsTitleVisible());
  EXPECT_EQ(frame.Grid()->GetRowHeaderWidth(), 200);
  EXPECT_EQ(frame.vrNewObjectsNames->Properties()->Items,
            QStringList({"Don't change case", "Convert to upper case", "Convert to lower case"}));
  EXPECT_FALSE(frame.GetUseLowerCase());
  EXPECT_FALSE(frame.GetUseUpperCase());
  frame.SetUseLowerCase(true);
  EXPECT_EQ(frame.GetRowItemData(frame.vrNewObjectsNames), 3);
  frame.SetUseUpperCase(true);
  EXPECT_TRUE(frame.GetUseUpperCase());
  EXPECT_FALSE(frame.GetUseLowerCase());
  frame.SetUseUpperCase(false);
  EXPECT_EQ(frame.vrNewObjectsNames->GetValue(), "Don't change case");

  // Colours: no value reads as no colour, and the tab colour's "Default" picked with the keyboard
  // reads as the default tab colour.
  EXPECT_EQ(frame.GetProfileColor(), clNone);
  EXPECT_EQ(frame.GetProfileTabColor(), clProfileTabDefault);
  frame.SetProfileTabColor(TColor::FromRgb(0xFF, 0xC0, 0xCB));
  EXPECT_EQ(frame.vrProfileTabColor->DisplayText(), "Pink");
  frame.resize(420, 320);
  frame.show();
  QApplication::setActiveWindow(&frame);
  frame.Grid()->setFocus();
  frame.Grid()->SetFocusedRow(frame.vrProfileTabColor);
  QTest::keyClick(frame.Grid(), Qt::Key_F2);
  Key(Qt::Key_Home);
  Key(Qt::Key_Return);
  EXPECT_EQ(frame.GetProfileTabColor(), clProfileTabDefault);
  EXPECT_EQ(frame.vrProfileTabColor->DisplayText(), "Default");
  EXPECT_TRUE(frame.IsModified());
  // Any other colour through the colour dialog, the last entry of the list.
  {
    TScriptedPromptService prompts;
    TPromptServiceScope scope(&prompts);
    prompts.Push(TPromptReply::ChooseColour(QColor(0x12, 0x34, 0x56)));
    frame.Grid()->SetFocusedRow(frame.vrProfileColor);
    QTest::keyClick(frame.Grid(), Qt::Key_F2);
    Key(Qt::Key_End);
    EXPECT_EQ(frame.GetProfileColor(), TColor::FromRgb(0x12, 0x34, 0x56));
    Key(Qt::Key_Return);
    EXPECT_EQ(frame.GetProfileColor(), TColor::FromRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(frame.vrProfileColor->DisplayText(), "#123456");
  }
  SaveGrab(&frame, "profile_properties");

  // Modes: 0 edits the alias alone and needs one; 1 hides the alias and needs none.
  frame.SetAlias("sales");
  frame.SetMode(0);
  EXPECT_TRUE(frame.pnlAlias->isVisibleTo(&frame));
  EXPECT_FALSE(frame.Grid()->isVisibleTo(&frame));
  EXPECT_EQ(frame.GetAlias(), "");
  EXPECT_FALSE(frame.CanApply());
  QTest::keyClicks(frame.edAlias, "crm");
  EXPECT_EQ(frame.GetAlias(), "crm");
  EXPECT_TRUE(frame.CanApply());
  frame.SetMode(1);
  EXPECT_FALSE(frame.vrAlias->IsVisible());
  frame.edAlias->clear();
  EXPECT_TRUE(frame.CanApply());
  frame.SetMode(7);
  EXPECT_EQ(frame.GetMode(), 7);
  EXPECT_FALSE(frame.vrAlias->IsVisible());
}

TEST(ProfilePropertiesFrame, ConnectItemAndDatabaseRoundTrip) {
  TfrmProfileProperties frame;
  frame.AfterConstruction();
  TConnectItem item;
  item.LoginPrompt = true;
  item.KeepAlive = true;
  item.AutoConnect = true;
  item.ShowSystemObjects = true;
  item.UpperCaseNewNames = true;
  item.RefreshOnDemand = true;
  item.ProfileColor = clRed;
  item.SecondColor = TColor::FromRgb(0xFF, 0xFF, 0x99);
  frame.LoadFromConnectItem(&item);
  EXPECT_TRUE(frame.GetUseUpperCase());
  EXPECT_FALSE(frame.GetRefreshWholeDatabase());
  EXPECT_EQ(frame.vrProfileColor->DisplayText(), "Red");
  TConnectItem back;
  frame.SaveToConnectItem(&back);
  EXPECT_EQ(back.LoginPrompt, true);
  EXPECT_EQ(back.KeepAlive, true);
  EXPECT_EQ(back.AutoConnect, true);
  EXPECT_EQ(back.ShowSystemObjects, true);
  EXPECT_EQ(back.UpperCaseNewNames, true);
  EXPECT_EQ(back.LowerCaseNewNames, false);
  EXPECT_EQ(back.RefreshOnDemand, true);
  EXPECT_EQ(back.ProfileColor, clRed);
  EXPECT_EQ(back.SecondColor, TColor::FromRgb(0xFF, 0xFF, 0x99));

  // A database of a real profile: the frame reads it, and writes back what was changed.
  ScopedClassManager kind("sqlite");
  ScopedAdminSettings settings;
  TDBAProfile profile;
  TMetaDatabase* database = profile.GetDatabase();
  profile.SetUseLowerCase(true);
  profile.SetAutoConnect(true);
  profile.SetProfileColor(clGreen);
  frame.LoadFromDatabase(database);
  EXPECT_TRUE(frame.GetUseLowerCase());
  EXPECT_EQ(frame.GetAutoConnect(), FindProfileOptions(database) != nullptr);
  frame.SetUseLowerCase(false);
  frame.SetKeepAlive(true);
  frame.SetLoginPrompt(true);
  frame.SetPartialRefresh(true);
  frame.SetProfileColor(clPurple);
  frame.SaveToDatabase(database);
  EXPECT_FALSE(profile.GetUseLowerCase());
  EXPECT_TRUE(profile.GetLoginPrompt());
  EXPECT_TRUE(profile.GetUsePartialRefresh());
  if (FindProfileOptions(database)) {
    EXPECT_EQ(profile.GetProfileColor(), clPurple);
  }
}

}  // namespace
