// The small frames the export, import and comparer pages share, offscreen: the image radio group's
// row layout, the file name box with masks and extensions (real files in a temporary folder), the
// data formats editor's load and save, the format legend, the option title, the script tabs and
// the progress base. Pictures of the frames go to the test output folder.
#include "PromptService.h"
#include "../../gui/GuiTestSupport.h"
#include "cxVerticalGrid.h"
#include "dmImages.h"
#include "duCoreImages.h"
#include "fruDataFormatsHint.h"
#include "fruFileName.h"
#include "fruImageRadioGroup.h"
#include "fruImportDataFormats.h"
#include "fruModernProgress.h"
#include "fruOptionTitle.h"
#include "fruProgressBar.h"
#include "fruScriptSuite.h"
#include "fruTextEditorImp.h"
#include "fruTextFileEncoding.h"
#include "fruTitle.h"
#include "fruTitledTextFileName.h"
#include "uDataFormats.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Tests the small shared frames one by one, mostly by setting values through a frame's methods and
// reading back its controls, its stored values or the prompts it raised. Counters in the change
// handlers show which calls notify and which stay silent. File name tests use real empty files
// made by Touch in a temporary folder, and frames created without a parent are held by Owned so
// they are deleted when the test ends. Several tests also save a picture of the frame.
void Touch(const QString& fileName) {
  QFile file(fileName);
  // A fatal assertion returns only from this helper, which is why it returns void; the calling
  // test carries on after a failure here.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Lets the template deduce the frame's type from the pointer. Suited only to frames without a Qt
// parent, since a parent would delete the frame as well.
template <typename T>
std::unique_ptr<T> Owned(T* frame) {
  return std::unique_ptr<T>(frame);
}

}  // namespace

TEST(ImageRadioGroup, RowsAreAsHighAsTheLargerOfImageAndSpacingAndControlsAreCentred) {
  TImageList images({16, 16}, 3, {});
  auto group = std::make_unique<TfrmImageRadioGroup>(nullptr, 4, &images);
  group->resize(200, 100);
  // The row spacing of 25 is larger than the 16-pixel image, so it decides the height. With the
  // 32-pixel image at the end of the test the image decides.
  EXPECT_EQ(group->GetRowHeight(), 25);
  int changes = 0;
  group->SetOnChange([&](TfrmImageRadioGroup* sender) {
    EXPECT_EQ(sender, group.get());
    ++changes;
  });
  group->AddItem(QStringLiteral("Excel"), 0, QStringLiteral("Excel file"));
  group->AddItem(QStringLiteral("CSV"), 1);
  EXPECT_EQ(group->GetSelectedIndex(), -1);
  QRadioButton* second = group->GetButton(1);
  // The image width plus a margin of 4 puts the button at x = 20. Its width is 200 - 16 - 8 = 176,
  // so it ends at 196 and leaves the same margin on the right.
  EXPECT_EQ(second->x(), 16 + 4);
  EXPECT_EQ(second->width(), 200 - 16 - 8);
  EXPECT_EQ(second->y(), 25 + (25 - second->height()) / 2);
  // The second row starts at 25, and the image is centred in it: (25 - 16) / 2 is 4 in whole
  // numbers, so y is 29.
  EXPECT_EQ(group->GetImage(1)->y(), 25 + (25 - 16) / 2);
  EXPECT_EQ(group->GetButton(0)->toolTip(), QStringLiteral("Excel file"));
  group->Select(1);
  EXPECT_EQ(group->GetSelectedIndex(), 1);
  group->GetButton(0)->click();
  EXPECT_EQ(group->GetSelectedIndex(), 0);
  // Only the click is reported. Select changed the index before it without calling the handler.
  EXPECT_EQ(changes, 1);

  TImageList large({32, 32}, 1, {});
  EXPECT_EQ(TfrmImageRadioGroup(nullptr, 4, &large).GetRowHeight(), 32);
}

TEST(FileNameFrame, AMaskResolvesToTheFirstMatchAndShowFilesListsEveryMatch) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The files are created in reverse order, so getting a_orders.csv first does not depend on the
  // order of creation.
  Touch(folder.filePath(QStringLiteral("b_orders.csv")));
  Touch(folder.filePath(QStringLiteral("a_orders.csv")));
  Touch(folder.filePath(QStringLiteral("notes.txt")));
  auto frame = Owned(CreateFrame<TfrmFileName>(nullptr));
  int changes = 0;
  frame->SetOnChange([&] { ++changes; });
  frame->SetMaskMode(true);
  EXPECT_EQ(frame->GetLabel()->text(), QStringLiteral("File name or mask"));
  EXPECT_FALSE(frame->GetShowFilesButton()->isHidden());
  frame->SetFileName(folder.filePath(QStringLiteral("*_orders.csv")));
  // Switching on the mask mode is not reported; setting the name is, exactly once.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(frame->GetResolvedFileName(), folder.filePath(QStringLiteral("a_orders.csv")));

  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  frame->ShowFilesClick();
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_EQ(prompts.Asked().at(0).Dialog.GetInstruction(), QStringLiteral("List of matching files"));
  // The list gives bare file names without the folder, sorted, and leaves out notes.txt.
  EXPECT_EQ(prompts.Asked().at(0).Dialog.GetContent(), QStringLiteral("a_orders.csv\nb_orders.csv"));

  // Nothing matches: the text as typed.
  frame->SetFileName(folder.filePath(QStringLiteral("*.xml")));
  EXPECT_EQ(frame->GetResolvedFileName(), folder.filePath(QStringLiteral("*.xml")));

  frame->SetMaskMode(false);
  EXPECT_EQ(frame->GetLabel()->text(), QStringLiteral("File name"));
  EXPECT_TRUE(frame->GetShowFilesButton()->isHidden());
}

TEST(FileNameFrame, BrowseTakesTheChosenNameAndCancelKeepsTheText) {
  auto frame = Owned(CreateFrame<TfrmFileName>(nullptr));
  // Kind 1 makes the browse button open a save dialog, as the recorded request shows further down.
  frame->SetDialogKind(1);
  frame->SetFilter(QStringLiteral("SQL files (*.sql)|*.sql"));
  frame->SetDefaultExtension(QStringLiteral("sql"));
  frame->SetFileName(QStringLiteral("/tmp/old.sql"));
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  prompts.Push(TPromptReply::Escape());
  frame->BrowseClick();
  EXPECT_EQ(frame->GetFileName(), QStringLiteral("/tmp/old.sql"));
  prompts.Push(TPromptReply::ChooseFile(QStringLiteral("/tmp/new.sql")));
  frame->BrowseClick();
  EXPECT_EQ(frame->GetFileName(), QStringLiteral("/tmp/new.sql"));
  // The cancelled request is recorded too, so the accepted one is at index 1.
  ASSERT_EQ(prompts.Asked().size(), 2);
  EXPECT_EQ(prompts.Asked().at(1).File.Kind, TFileDialogKind::Save);
  EXPECT_EQ(prompts.Asked().at(1).File.Filter, QStringLiteral("SQL files (*.sql)|*.sql"));
}

TEST(TitledTextFileName, ANewDefaultExtensionReplacesTheTypedOneAndChangesAreReported) {
  auto frame = Owned(CreateFrame<TfrmTitledTextFileName>(nullptr));
  int changes = 0;
  frame->SetOnChange([&] { ++changes; });
  // The folder name contains a dot on purpose. Only the part after the last slash may be searched
  // for an extension; otherwise "orders" without one, used below, would be cut at ".v2".
  frame->SetFileName(QStringLiteral("/data/export.v2/orders.csv"));
  // Setting the filter with a new extension rewrites the name at once, from orders.csv to
  // orders.txt.
  frame->SetFilter(QStringLiteral("Text files (*.txt)|*.txt"), QStringLiteral("txt"));
  EXPECT_EQ(frame->GetFileName(), QStringLiteral("/data/export.v2/orders.txt"));
  // The extension is accepted with a leading dot here and without one below; neither form may
  // produce a double dot or none.
  frame->GetFileNameFrame()->ChangeExtension(QStringLiteral(".csv"));
  EXPECT_EQ(frame->GetFileName(), QStringLiteral("/data/export.v2/orders.csv"));
  // A name without an extension gets one; an empty name stays empty.
  frame->SetFileName(QStringLiteral("/data/export.v2/orders"));
  frame->GetFileNameFrame()->ChangeExtension(QStringLiteral("txt"));
  EXPECT_EQ(frame->GetFileName(), QStringLiteral("/data/export.v2/orders.txt"));
  frame->SetFileName(QString());
  frame->GetFileNameFrame()->ChangeExtension(QStringLiteral("txt"));
  EXPECT_TRUE(frame->GetFileName().isEmpty());
  // Remembered because the name and extension changes above were counted as well; only the one
  // event of the encoding change matters here.
  const int before = changes;
  frame->SetEncodingIndex(2);
  EXPECT_EQ(changes, before + 1);
  EXPECT_EQ(frame->GetEncodingIndex(), 2);
  EXPECT_EQ(frame->GetEncodingFrame()->GetComboBox()->itemText(2), QStringLiteral("UTF16"));
  EXPECT_EQ(frame->GetEncodingFrame()->GetComboBox()->count(), 6);
  frame->GetTitle()->SetCaption(QStringLiteral("Log file"));
  frame->GetTitle()->SetDescription(QStringLiteral("Where the import writes its log."));
  frame->resize(420, frame->sizeHint().height());
  SaveGrab(frame.get(), QStringLiteral("titled-text-file-name"));
}

TEST(OptionTitle, CaptionGetsTwoBlanksAndTheCustomizeLinkIsHiddenUntilShown) {
  auto title = Owned(CreateFrame<TfrmOptionTitle>(nullptr));
  title->SetCaption(QStringLiteral("Scripts"));
  // The caption is read back with its two added blanks, so it does not equal the text that was
  // passed in.
  EXPECT_EQ(title->GetCaption(), QStringLiteral("Scripts  "));
  EXPECT_FALSE(title->IsCustomizeVisible());
  int clicks = 0;
  title->SetOnCustomizeClick([&] { ++clicks; });
  title->ShowCustomize(true);
  EXPECT_TRUE(title->IsCustomizeVisible());
  title->laCustomizeClick();
  // Once the link is disabled the handler is no longer called, even if the click method runs
  // directly, so the count stays at 1.
  title->EnableCustomizeLink(false);
  title->laCustomizeClick();
  EXPECT_EQ(clicks, 1);
  TImageList images({16, 16}, 1, {});
  title->SetImage(&images, 0);
  EXPECT_FALSE(title->GetImageControl()->pixmap().isNull());
  // The list has a single image. An index outside it must clear the picture set before, not keep
  // it.
  title->SetImage(&images, 5);
  EXPECT_TRUE(title->GetImageControl()->pixmap().isNull());
}

TEST(ImportDataFormats, LoadAndSaveKeepEveryValueAndAnEmptyThousandSeparatorIsCodeZero) {
  auto frame = Owned(CreateFrame<TfrmImportDataFormats>(nullptr, true, true, GetNullLocalizer()));
  TDataFormats formats;
  formats.SetDateFormat(QStringLiteral("YYYY-MM-DD"));
  formats.SetTimeFormat(QStringLiteral("HH:NN:SS"));
  formats.SetDateTimeFormat(QStringLiteral("YYYY-MM-DD HH:NN:SS"));
  formats.SetDecimalSeparator(u',');
  // Code zero stands for no thousand separator, and the row shows it as empty text.
  formats.SetThousandSeparator(QChar(0));
  formats.SetBooleanTrue(QStringLiteral("Y;yes"));
  formats.SetBooleanFalse(QStringLiteral("N;no"));
  formats.SetNullString(QStringLiteral(";NULL"));
  formats.SetFloatFormat(QStringLiteral("#,##0.00"));
  formats.SetIntegerFormat(QStringLiteral("#,##0"));
  frame->LoadFormats(&formats);
  EXPECT_TRUE(frame->rowThousand->GetValue().toString().isEmpty());
  EXPECT_EQ(frame->rowDecimal->GetValue().toString(), QStringLiteral(","));
  EXPECT_TRUE(frame->rowDate->Properties()->Items.contains(QStringLiteral("DD.MM.YYYY")));

  TDataFormats saved;
  // A different separator is set beforehand, so a zero afterwards proves that SaveFormats wrote it
  // and did not just skip the empty row.
  saved.SetThousandSeparator(u'x');
  frame->SaveFormats(&saved);
  EXPECT_EQ(saved.GetThousandSeparator().unicode(), 0);
  EXPECT_EQ(saved.GetDecimalSeparator(), QChar(u','));
  EXPECT_EQ(saved.GetDateTimeFormat(), QStringLiteral("YYYY-MM-DD HH:NN:SS"));
  EXPECT_EQ(saved.GetBooleanTrue(), QStringLiteral("Y;yes"));
  EXPECT_EQ(saved.GetNullString(), QStringLiteral(";NULL"));
  EXPECT_EQ(saved.GetFloatFormat(), QStringLiteral("#,##0.00"));
  EXPECT_EQ(saved.GetIntegerFormat(), QStringLiteral("#,##0"));

  // A typed separator counts by its first character.
  frame->rowThousand->SetValue(QStringLiteral(". "));
  // The trailing blank is dropped because a separator holds one character: ". " is saved as a dot.
  frame->SaveFormats(&saved);
  EXPECT_EQ(saved.GetThousandSeparator(), QChar(u'.'));
  frame->resize(600, 420);
  SaveGrab(frame.get(), QStringLiteral("import-data-formats"));
}

TEST(ImportDataFormats, TheColumnPageVariantHasNoNumberRowsAndLeavesNumberFormatsAlone) {
  // The third argument switches the number rows on or off, the second the legend, as the last
  // frame of this test shows.
  auto plain = Owned(CreateFrame<TfrmImportDataFormats>(nullptr, true, false, GetNullLocalizer()));
  auto numeric = Owned(CreateFrame<TfrmImportDataFormats>(nullptr, true, true, GetNullLocalizer()));
  EXPECT_FALSE(plain->rowFloatFormat->IsVisible());
  EXPECT_FALSE(plain->rowIntegerFormat->IsVisible());
  EXPECT_TRUE(numeric->rowFloatFormat->IsVisible());
  EXPECT_EQ(numeric->height(), plain->height() + 75);
  EXPECT_EQ(plain->GetLegend()->GetPageTitle()->GetTitle(), QStringLiteral("Date time formats"));
  EXPECT_EQ(numeric->GetLegend()->GetPageTitle()->GetTitle(), QStringLiteral("Formats"));
  TDataFormats formats;
  // A value is put in first to see whether it survives: the variant without number rows must not
  // overwrite it on saving.
  formats.SetFloatFormat(QStringLiteral("0.000"));
  plain->SaveFormats(&formats);
  EXPECT_EQ(formats.GetFloatFormat(), QStringLiteral("0.000"));
  auto withoutLegend = Owned(CreateFrame<TfrmImportDataFormats>(nullptr, false, false, GetNullLocalizer()));
  EXPECT_TRUE(withoutLegend->GetLegend()->parentWidget()->isHidden());
}

TEST(DataFormatsHint, TheLegendListsEveryTokenAndTheNumericVariantAddsItsHeadings) {
  const QString dates = DataFormatsLegend(false);
  const QStringList lines = dates.split(QStringLiteral("<br>"));
  // The date legend has one entry per line. The numeric variant puts a heading before these 14
  // lines and adds a blank line, a second heading and a note after them: 1 + 14 + 1 + 1 + 1 = 18.
  // That places the blank line at index 15 and the second heading at 16.
  ASSERT_EQ(lines.size(), 14);
  EXPECT_EQ(lines.first(), QStringLiteral("<b>dd</b> the day as a number with a leading zero or space (01-31)."));
  EXPECT_EQ(lines.last(), QStringLiteral("<b>ap</b> Specifies a or p flag hours (0..12)"));
  const QStringList numeric = DataFormatsLegend(true).split(QStringLiteral("<br>"));
  ASSERT_EQ(numeric.size(), 18);
  EXPECT_EQ(numeric.first(), QStringLiteral("<b>Date/Time formats</b>"));
  EXPECT_EQ(numeric.at(15), QString());
  EXPECT_EQ(numeric.at(16), QStringLiteral("<b>Numeric formats</b>"));
  EXPECT_TRUE(numeric.last().startsWith(QStringLiteral("Use \",\" and \".\" symbols")));
  auto hint = Owned(CreateFrame<TfrmDataFormatsHint>(nullptr, GetNullLocalizer(), true));
  EXPECT_EQ(hint->GetLegend(), DataFormatsLegend(true));
  SaveGrab(hint.get(), QStringLiteral("data-formats-hint"));
}

TEST(ScriptSuite, EachScriptGetsATabWithItsTextAndAnInformationPanelWhenGiven) {
  auto suite = Owned(CreateFrame<TfrmScriptSuite>(nullptr, GetNullLocalizer(), TSQLEditorFactory()));
  suite->resize(630, 450);
  // Scripts are added between the two update calls, and the tabs are examined only after
  // EndTabsUpdate.
  suite->BeginTabsUpdate();
  suite->AddScript(QStringLiteral("Before"), QString(), QStringLiteral("select 1"));
  TfrmTextEditorImp* second = suite->AddScript(QStringLiteral("Each table"),
                                               QStringLiteral("Use <b>%target_table%</b>."), QString());
  suite->EndTabsUpdate();
  EXPECT_EQ(suite->GetScriptCount(), 2);
  EXPECT_EQ(suite->GetEditor(1), second);
  EXPECT_EQ(suite->GetScriptText(0), QStringLiteral("select 1"));
  // Written through the suite and read through the editor returned by AddScript, which shows that
  // both reach the same text.
  suite->SetScriptText(1, QStringLiteral("delete from %target_table%"));
  EXPECT_EQ(second->GetText(), QStringLiteral("delete from %target_table%"));
  QTabWidget* tabs = suite->GetPageControl();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("Each table"));
  // The first script came with an empty information text, so its page has no label at all; the
  // second page has the panel.
  EXPECT_EQ(tabs->widget(0)->findChildren<QLabel*>().size(), 0);
  EXPECT_FALSE(tabs->widget(1)->findChildren<QLabel*>().isEmpty());
  tabs->setCurrentIndex(1);
  SaveGrab(suite.get(), QStringLiteral("script-suite"));
}

TEST(ModernProgress, TitleIconAndTheInheritedBarAreLaidOut) {
  const TImageList& images = GetImagesModule()->ilLargeImages;
  TfrmModernProgress frame(nullptr, 3, &images, QStringLiteral("Exporting..."));
  EXPECT_EQ(frame.GetTitle(), QStringLiteral("Exporting..."));
  ASSERT_NE(frame.GetProgressCaptionLabel(), nullptr);
  frame.SetTitle(QStringLiteral("Importing..."));
  EXPECT_EQ(frame.GetTitle(), QStringLiteral("Importing..."));
  frame.SetProgressCaption(QStringLiteral("Row 10"));
  // The frame is shown before positions are compared, since Qt may put off laying out the children
  // until then.
  frame.show();
  // The bar inherited from the base frame has to start below the icon and, by the next check,
  // still fit inside the frame's height.
  EXPECT_GT(frame.GetProgressBar()->y(), frame.GetTitleIcon()->y() + frame.GetTitleIcon()->height());
  EXPECT_LE(frame.GetProgressBar()->geometry().bottom(), frame.height());
  SaveGrab(&frame, QStringLiteral("modern-progress"));
  EXPECT_EQ(GetCoreImages()->FileTypes.size(), 18);
}
