// The comparer's pages of the application options, offscreen, over a settings object of their
// own: each page loads its options into its rows and writes them back, the mask row follows its
// switch and its values editor, and the options frame and form manager offer the three pages.
#include "../../gui/GuiTestSupport.h"
#include "cxVerticalGrid.h"
#include "fruAutoMappingOptionsPage.h"
#include "fruDataComparerAppOptions.h"
#include "fruDataComparerConfirmationsOptionsPage.h"
#include "fruDataComparisonOptionsPage.h"
#include "fruValues.h"
#include "fuValuesEdit.h"
#include "uDataComparerAppSettings.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

#include <gtest/gtest.h>

// The page edits the options object inside settings through a pointer, so settings is declared
// first and outlives it. Values reach the rows with LoadOptions and return with SaveOptions.
TEST(ComparerOptionsPages, AutoMappingRowsFollowTheOptionsAndTheMaskSwitch) {
  TDataComparerAppSettings settings;
  TAutoMappingOptions* options = settings.GetAutoMappingOptions();
  options->IgnoreBlobColumns = true;
  options->IgnoreColumnsByMask = true;
  options->IgnoringMask = {QStringLiteral("ID*"), QStringLiteral("a b"), QStringLiteral("*_TS")};
  std::unique_ptr<TfrmAutoMappingOptionsPage> page(
      CreateFrame<TfrmAutoMappingOptionsPage>(nullptr, 12010, 12010, options));
  page->LoadOptions();
  EXPECT_TRUE(page->vrIgnoreBlobColumns->GetValue().toBool());
  // This row and the GUID row below were not set by the test: they show the defaults, on for
  // computed columns and off for GUID columns.
  EXPECT_TRUE(page->vrIgnoreComputedColumns->GetValue().toBool());
  EXPECT_FALSE(page->vrIgnoreGUIDColumns->GetValue().toBool());
  // The row holds the list as one comma-separated text. Only the mask with a blank is quoted, so
  // that it reads back as one item.
  EXPECT_EQ(page->vrMask->GetValue().toString(), QStringLiteral("ID*,\"a b\",*_TS"));
  EXPECT_TRUE(page->vrMask->GetEditing());
  page->resize(460, 320);
  page->show();
  SaveGrab(page.get(), QStringLiteral("options-auto-mapping"));

  // Cancelling the masks editor leaves the row; OK puts the edited list into it.
  WhenModal<TfmValuesEditor>([](TfmValuesEditor* dialog) {
    // The editor got its list from the row's text: three items, with "a b" still in one piece.
    EXPECT_EQ(dialog->GetValuesFrame()->GetList()->topLevelItemCount(), 3);
    dialog->GetCancelButton()->click();
  });
  // The handler is registered before this call, since the dialog is open only while the call runs.
  page->vrMaskButtonClick();
  EXPECT_EQ(page->vrMask->GetValue().toString(), QStringLiteral("ID*,\"a b\",*_TS"));
  WhenModal<TfmValuesEditor>([](TfmValuesEditor* dialog) {
    TfrmValues* values = dialog->GetValuesFrame();
    // Index 2 is "*_TS". Removing it and adding "TMP_*" at the end gives ID*, "a b", TMP_*.
    values->GetList()->setCurrentItem(values->GetList()->topLevelItem(2));
    values->buRemove->click();
    values->SetEditorText(QStringLiteral("TMP_*"));
    values->buAdd->click();
    dialog->GetOkButton()->click();
  });
  page->vrMaskButtonClick();
  EXPECT_EQ(page->vrMask->GetValue().toString(), QStringLiteral("ID*,\"a b\",TMP_*"));

  // Unticking the switch makes the row read-only and keeps its text.
  page->vrIgnoreColumnsByMask->SetValue(false);
  // The test calls the change handler itself after setting the value from code; the handler is
  // what updates the mask row's editing state.
  page->vrIgnoreColumnsByMask->Properties()->OnChange();
  EXPECT_FALSE(page->vrMask->GetEditing());
  EXPECT_EQ(page->vrMask->GetValue().toString(), QStringLiteral("ID*,\"a b\",TMP_*"));
  page->vrIgnoreGUIDColumns->SetValue(true);
  page->SaveOptions();
  EXPECT_FALSE(options->IgnoreColumnsByMask);
  EXPECT_TRUE(options->IgnoreGUIDColumns);
  // The masks are saved even with the switch off, so turning it on again finds the edited list.
  EXPECT_EQ(options->IgnoringMask, (QStringList{"ID*", "a b", "TMP_*"}));
}

TEST(ComparerOptionsPages, DelimitedMaskTextReadsBackItsItems) {
  // Each item tries one hazard of the format: a blank, the delimiter, the quote character and an
  // empty string. The empty last item must come back as a fifth item and not be dropped.
  const QStringList items{"plain", "with space", "with,comma", "quote\"d", ""};
  EXPECT_EQ(ParseDelimitedText(DelimitedText(items)), items);
  // Outside quotes a blank separates items just as a comma does, and blanks around a comma add no
  // empty items. This is why DelimitedText has to quote "with space".
  EXPECT_EQ(ParseDelimitedText(QStringLiteral(" a , b c")), (QStringList{"a", "b", "c"}));
  // Empty text means no items, not a single empty one.
  EXPECT_TRUE(ParseDelimitedText(QString()).isEmpty());
}

// The page spreads its rows over three objects: the comparison options, the performance options
// and the settings themselves. The checks after saving therefore look in more than one place.
TEST(ComparerOptionsPages, DataComparisonRowsAndTheTransferErrorChoice) {
  TDataComparerAppSettings settings;
  settings.GetDataComparisonOptions()->IgnoreCase = true;
  settings.GetPerformanceOptions()->StoreComparisonResultOnDisk = true;
  settings.SetProcessTargetOnlyRecords(false);
  settings.SetProcessIdenticalRecords(true);
  settings.SetBehaviourOnTransferError(TBehaviourOnTransferError::boteSkipTable);
  std::unique_ptr<TfrmDataComparisonOptionsPage> page(
      CreateFrame<TfrmDataComparisonOptionsPage>(nullptr, 12020, 12020, settings.GetDataComparisonOptions(),
                                                 settings.GetPerformanceOptions(), &settings));
  page->LoadOptions();
  EXPECT_TRUE(page->vrIgnoreCase->GetValue().toBool());
  EXPECT_FALSE(page->vrIgnoreTrallingSpaces->GetValue().toBool());
  EXPECT_TRUE(page->vrStoreComparisonResultsOnTheDisk->GetValue().toBool());
  EXPECT_FALSE(page->vrProcessTargetOnlyRecords->GetValue().toBool());
  EXPECT_TRUE(page->vrProcessIdenticalRecords->GetValue().toBool());
  // The order of these texts matters, as the choice stands for a behaviour: "Ignore" is
  // boteSkipRow, "Skip current table" is boteSkipTable and "Abort" is boteAbort.
  EXPECT_EQ(page->vrOnTransferError->Properties()->Items,
            (QStringList{"Ignore", "Skip current table", "Abort"}));
  EXPECT_EQ(page->vrOnTransferError->GetValue().toString(), QStringLiteral("Skip current table"));
  page->resize(460, 360);
  page->show();
  SaveGrab(page.get(), QStringLiteral("options-data-comparison"));

  page->vrIgnoreTrallingSpaces->SetValue(true);
  page->vrProcessDifferentRecords->SetValue(false);
  page->vrOnTransferError->SetValue(QStringLiteral("Abort"));
  page->SaveOptions();
  EXPECT_TRUE(settings.GetDataComparisonOptions()->IgnoreTrallingSpaces);
  EXPECT_FALSE(settings.GetProcessDifferentRecords());
  // This row was not touched after loading, so saving must write back the value it was loaded
  // with.
  EXPECT_TRUE(settings.GetProcessIdenticalRecords());
  EXPECT_EQ(settings.GetBehaviourOnTransferError(), TBehaviourOnTransferError::boteAbort);
  // Nothing chosen: the first item's behaviour.
  page->vrOnTransferError->SetValue(QString());
  page->SaveOptions();
  // The previous save left boteAbort here, so this result shows that an empty choice is written as
  // boteSkipRow and does not keep the old value.
  EXPECT_EQ(settings.GetBehaviourOnTransferError(), TBehaviourOnTransferError::boteSkipRow);
}

TEST(ComparerOptionsPages, ConfirmationsAndTheOptionsFrameOfTheFormManager) {
  TDataComparerAppSettings settings;
  TDataComparerConfirmations* confirmations = settings.GetConfirmations();
  // One flag is turned off and the other keeps its default of on. Both are swapped before saving,
  // so boxes wired to the wrong flag would show up.
  confirmations->ConfirmRemovePairs = false;
  std::unique_ptr<TfrmDataComparerConfirmationsOptionsPage> page(
      CreateFrame<TfrmDataComparerConfirmationsOptionsPage>(nullptr, 12030, 2000, confirmations));
  page->LoadOptions();
  EXPECT_FALSE(page->chConfirmRemovePairs->isChecked());
  EXPECT_TRUE(page->chConfirmOnTransferError->isChecked());
  page->chConfirmOnTransferError->setChecked(false);
  page->chConfirmRemovePairs->setChecked(true);
  page->SaveOptions();
  EXPECT_FALSE(confirmations->ConfirmOnTransferError);
  EXPECT_TRUE(confirmations->ConfirmRemovePairs);

  // The frame's own pages come after the framework's, in this order, with their help contexts.
  std::unique_ptr<TfrmDataComparerAppOptions> frame(
      CreateFrame<TfrmDataComparerAppOptions>(nullptr, &settings));
  // The frame has no pages of its own to count until this call.
  frame->CreatePages();
  // An assertion that stops the test, because with fewer than three pages the first index below
  // would be negative.
  ASSERT_GE(frame->GetPageCount(), 3);
  // The framework's page count is left open: with five pages in all, for example, the comparer's
  // would be 2, 3 and 4.
  const int first = frame->GetPageCount() - 3;
  QStringList classes;
  QList<int> helps;
  for (int i = first; i < frame->GetPageCount(); ++i) {
    // The class name comes from the page's meta-object, so it names the actual page class although
    // GetPage returns a more general type.
    classes << QString::fromLatin1(frame->GetPage(i)->metaObject()->className());
    helps << frame->GetPage(i)->GetHelpContext();
  }
  EXPECT_EQ(classes, (QStringList{"TfrmAutoMappingOptionsPage", "TfrmDataComparisonOptionsPage",
                                  "TfrmDataComparerConfirmationsOptionsPage"}));
  // The last page's help context is 2000, the second number given to the confirmations page above;
  // the other two pages get the same number twice.
  EXPECT_EQ(helps, (QList<int>{12010, 12020, 2000}));
  for (int i = first; i < frame->GetPageCount(); ++i) frame->GetPage(i)->LoadOptions();
  frame->resize(720, 420);
  frame->show();
  frame->SelectCategory(TfrmDataComparerAppOptions::kDataComparisonPageId);
  SaveGrab(frame.get(), QStringLiteral("options-frame"));
}
