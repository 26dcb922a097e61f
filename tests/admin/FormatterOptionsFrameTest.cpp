// The SQL formatter options frame offscreen: values read from the wrapped options, written back on
// save, column lengths editable only with the limited-row layout; and the frame the form manager
// finds for the wrapper.

#include "DBACoreFormManager.h"
#include "DBASQLFormatter.h"
#include "SQLiteTestSupport.h"
#include "fruEdit.h"
#include "fruFormatterOptionsProperties.h"
#include "uSQLFormatterOptions.h"
#include "ucxStyles.h"

#include <QImage>

namespace {

// Binds a frame to a wrapper around one options record and checks the traffic in both directions.
// SetUp fills the record before SetObject, so the rows load from known values. The tests then edit
// rows, call SaveProperties and read the results straight from Options, which the wrapper refers
// to by pointer. The last test does without the fixture and obtains the frame through the form
// manager instead.
class FormatterOptionsFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Options.KeyWordCaseType = ctUpperCase;
    Options.IdentifierCaseType = ctInitCap;
    Options.FuncCallCaseType = ctUnchanged;
    Options.SelectFormatType = ctFormatAtColumm;
    Options.SelectColummLength = 100;
    Options.InsertFormatType = ctFormatAtList;
    Options.InsertColummLength = 60;
    Options.AndOperatorFormat = befBeforeKeyword;
    Options.OrOperatorFormat = befUnchanged;
    Options.ComparsionOperatorFormat = cofWhitespace;
    Wrapper.SetOptions(&Options);
    Frame.reset(CreateFrame<TfrmFormatterOptionsProperties>());
    Frame->resize(560, 330);
    Frame->SetObject(&Wrapper);
  }
  // Unbinds the frame while the wrapper and the options still exist; the members are destroyed
  // only after TearDown.
  void TearDown() override { Frame->SetObject(nullptr); }

  // The order matters: members are destroyed in reverse, so the frame goes before the wrapper, and
  // the wrapper before the options it points to.
  TSQLFormatterOptions Options{ctUnchanged, ctUnchanged, ctUnchanged};
  TDBAFormatterOptionsWrapper Wrapper;
  std::unique_ptr<TfrmFormatterOptionsProperties> Frame;
};

TEST_F(FormatterOptionsFrameTest, RowsShowTheOptionsAndSavingWritesTheEditsBack) {
  EXPECT_EQ(Frame->GetRowText(Frame->vrKeywordCase), "Upper case");
  EXPECT_EQ(Frame->GetRowText(Frame->vrIdentifierCase), "Init cap");
  EXPECT_EQ(Frame->GetRowText(Frame->vrFunctionCase), "Do not change case");
  EXPECT_EQ(Frame->GetRowText(Frame->vrSelectFormatType), "All columns in a row (limited row length)");
  EXPECT_EQ(Frame->GetRowText(Frame->vrSelectColumnLength), "100");
  EXPECT_EQ(Frame->GetRowText(Frame->vrInsertUpdateFormatType), "Stacked columns");
  EXPECT_EQ(Frame->GetRowText(Frame->vrAndOperatorFormat), "Break line before the keyword");
  EXPECT_TRUE(Frame->GetRowBool(Frame->vrComparsionOperatorFormat));

  // Choice rows are set by item data, not by caption: here 3 is saved as ctLowerCase, and 2 in the
  // OR row below as befAfterKeyword.
  Frame->SetRowItemData(Frame->vrKeywordCase, 3);
  Frame->SetRowText(Frame->vrSelectColumnLength, "72");
  Frame->SetRowItemData(Frame->vrOrOperatorFormat, 2);
  Frame->SetRowBool(Frame->vrComparsionOperatorFormat, false);
  Frame->SaveProperties();
  EXPECT_EQ(Options.KeyWordCaseType, ctLowerCase);
  EXPECT_EQ(Options.SelectColummLength, 72);
  EXPECT_EQ(Options.OrOperatorFormat, befAfterKeyword);
  EXPECT_EQ(Options.ComparsionOperatorFormat, cofUnchanged);
  // Rows that were not edited must come through the save with their SetUp values.
  EXPECT_EQ(Options.IdentifierCaseType, ctInitCap);
  EXPECT_EQ(Options.InsertColummLength, 60);

  QImage picture = Frame->grab().toImage();
  EXPECT_FALSE(picture.isNull());
  picture.save("/tmp/a5-formatter-options.png");
}

TEST_F(FormatterOptionsFrameTest, AColumnLengthIsEditableOnlyWithTheLimitedLayout) {
  EXPECT_TRUE(IsEditorRowEditable(Frame->vrSelectColumnLength));
  // The insert layout starts as ctFormatAtList, so its length is locked although it holds 60.
  EXPECT_FALSE(IsEditorRowEditable(Frame->vrInsertUpdateColumnLength));
  Frame->SetRowItemData(Frame->vrSelectFormatType, 3);
  // The test calls the change handler itself after setting the item data; 3 locks the length and
  // 1, the limited layout, unlocks it.
  Frame->vrSelectFormatTypeEditPropertiesEditValueChanged();
  EXPECT_FALSE(IsEditorRowEditable(Frame->vrSelectColumnLength));
  Frame->SetRowItemData(Frame->vrSelectFormatType, 1);
  Frame->vrSelectFormatTypeEditPropertiesEditValueChanged();
  EXPECT_TRUE(IsEditorRowEditable(Frame->vrSelectColumnLength));
}

TEST_F(FormatterOptionsFrameTest, AnOperatorFormatOutOfRangeShowsNoItemAndSavesAsUnchanged) {
  Options.AndOperatorFormat = TBooleanExpressionFormat(7);
  // SetUp has already loaded the rows, so the changed option shows only after a reload.
  Frame->Reload();
  EXPECT_TRUE(Frame->GetRowText(Frame->vrAndOperatorFormat).isEmpty());
  Frame->SaveProperties();
  EXPECT_EQ(Options.AndOperatorFormat, befUnchanged);
}

TEST(FormatterOptionsFrameFactoryTest, TheFormManagerFindsTheFrameForTheWrapper) {
  TCurrentSQLiteKind kind;
  TDBAFormManager manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  TSQLFormatterOptions options(ctUpperCase, ctUnchanged, ctUnchanged);
  TDBAFormatterOptionsWrapper wrapper;
  wrapper.SetOptions(&options);
  RegisterSQLEditFrames();
  {
    // No parent is passed, so the unique_ptr owns the frame, and the block destroys it before the
    // frames are unregistered.
    std::unique_ptr<QWidget> frame(manager.CreatePropertiesFrame(&wrapper, nullptr, nullptr));
    auto* shown = qobject_cast<TfrmFormatterOptionsProperties*>(frame.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetRowText(shown->vrKeywordCase), "Upper case");
    shown->SetObject(nullptr);
  }
  UnregisterSQLEditFrames();
  // The same manager now finds nothing, so the registration is looked up at each call, not when
  // the manager is built.
  EXPECT_EQ(manager.CreatePropertiesFrame(&wrapper, nullptr, nullptr), nullptr);
}

}  // namespace
