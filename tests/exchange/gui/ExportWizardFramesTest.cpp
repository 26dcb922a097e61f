// The frames of the data export wizard's pages offscreen: the format choice, the destination, the
// options page's sections, the record range, the after-export actions and the dialogs the options
// page opens.
#include "../../gui/GuiTestSupport.h"
#include "fruExportConstraintOptions.h"
#include "fruExportFormatOptions.h"
#include "fruExportOptionsController.h"
#include "fruExportType.h"
#include "fruGeneralExportOptions.h"
#include "fruHeaderAndFooter.h"
#include "fruImportDataFormats.h"
#include "cxVerticalGrid.h"
#include "fruOfficeExportOptions.h"
#include "fruOptionTitle.h"
#include "fruTreeListObject.h"
#include "fuCoreDialog.h"
#include "uExport4Common.h"
#include "uExport4Engine.h"
#include "uExport4GUIUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

// Codes 0, 1, 6, 8, 9 and 13 have an item of their own; the remaining ones are reached through the
// "Other" item, whose list is enabled only while such a code is selected. Every code must read
// back unchanged, whichever way it is shown.
TEST(ExportTypeFrame, EveryCodeSelectsItsItemAndReadsBack) {
  TfrmExportType* frame = CreateFrame<TfrmExportType>(nullptr, GetNullLocalizer());
  // The frame is created without a parent, so no other widget would delete it; the pointer takes
  // over that duty.
  std::unique_ptr<TfrmExportType> owner(frame);
  frame->resize(520, 260);
  for (int code = 0; code < DataExportTypeCount; ++code) {
    frame->SetExportType(code);
    EXPECT_EQ(frame->GetExportType(), code);
    const bool other = !QList<int>{0, 1, 6, 8, 9, 13}.contains(code);
    EXPECT_EQ(frame->GetOtherBox()->isEnabled(), other) << code;
  }
  frame->SetExportType(7);
  EXPECT_EQ(frame->GetOtherBox()->currentText(), QStringLiteral("PDF"));
  SaveGrab(frame, QStringLiteral("export-type"));

  // User changes fire the event with the new code; choosing HTML after "Other" keeps the list's
  // item but disables it.
  QList<int> fired;
  frame->SetOnChange([&](QObject*, int code) { fired << code; });
  // Item positions are not export codes. The second entry of events shows it: clicking item 4
  // reports code 6, while picking from the list reports code 2.
  frame->PickOther(2);
  frame->ClickItem(4);
  EXPECT_EQ(fired, (QList<int>{2, 6}));
  EXPECT_FALSE(frame->GetOtherBox()->isEnabled());
  EXPECT_EQ(frame->GetOtherBox()->currentIndex(), 2);
  // Item 6 is "Other". Its list kept index 2 while it was disabled, so going back to it reports
  // code 2 again without a new pick.
  frame->ClickItem(6);
  EXPECT_EQ(fired.last(), 2);
  EXPECT_TRUE(frame->GetOtherBox()->isEnabled());
}

TEST(GeneralExportOptionsFrame, TheFileNameExpandsTimestampsAndKeepsItsEncoding) {
  std::unique_ptr<TfrmGeneralExportOptions> frame(
      CreateFrame<TfrmGeneralExportOptions>(nullptr, GetNullLocalizer()));
  EXPECT_FALSE(frame->HasFileName());
  EXPECT_EQ(frame->GetEncoding(), int(teAnsi));
  int changes = 0;
  frame->SetOnFileNameChange([&] { ++changes; });
  // The %ts:...% part is replaced by the current date in the given mask, where mm means the month;
  // Qt's own mask in the expected text needs MM, because mm would be minutes there. A placeholder
  // that is not known vanishes from the name.
  frame->SetFileName(QStringLiteral("/tmp/%ts:yyyy_mm_dd%_orders%unknown%.csv"));
  // Only the fact of a notification is checked, not how often the event fires for one new name.
  EXPECT_GT(changes, 0);
  EXPECT_EQ(frame->GetFileName(),
            QStringLiteral("/tmp/%1_orders.csv").arg(QDate::currentDate().toString(QStringLiteral("yyyy_MM_dd"))));
  EXPECT_TRUE(frame->HasFileName());
  // The text consists of an unknown placeholder alone and expands to nothing, so it counts as no
  // file name although the edit is not empty.
  frame->SetFileName(QStringLiteral("%nothing%"));
  EXPECT_FALSE(frame->HasFileName());
  frame->SetEncoding(int(teUTF8));
  // Disabling the encoding only stops the user from changing it; the chosen value is still
  // reported.
  frame->SetEncodingEnabled(false);
  EXPECT_EQ(frame->GetEncoding(), int(teUTF8));
  frame->resize(560, 420);
  frame->SetFileName(QStringLiteral("/tmp/orders.csv"));
  SaveGrab(frame.get(), QStringLiteral("general-export-options"));
}

TEST(ExportOptionsControllerFrame, SectionsFollowTheFormatAndTheirLinksCallTheHandlers) {
  std::unique_ptr<TfrmExportOptionsController> frame(
      CreateFrame<TfrmExportOptionsController>(nullptr, GetNullLocalizer()));
  frame->resize(520, 400);
  // The handlers add their names in the order they run, so the list shows both which links worked
  // and in what order.
  QStringList clicked;
  frame->SetOnHeaderFooterClick([&] { clicked << "header"; });
  frame->SetOnFieldsClick([&] { clicked << "fields"; });
  frame->SetOnDataFormatsClick([&] { clicked << "formats"; });
  frame->SetOnFormatOptionsClick([&] { clicked << "options"; });

  frame->SetHeaderFooterApplicable(false);
  // The last argument is the description for a format that has options. With false as the first
  // one it is ignored, and a fixed sentence is shown.
  frame->SetFormatOptions(false, QStringLiteral("DIF"), QStringLiteral("unused"));
  EXPECT_EQ(frame->GetHeaderAndFooterTitle()->GetDescription(),
            QStringLiteral("Header and footer are not applicable for the selected file format."));
  EXPECT_EQ(frame->GetFormatOptionsTitle()->GetDescription(),
            QStringLiteral("There are no advanced options applicable for the selected file format."));
  // The casts give the list a single element type, which the loop needs because the last two
  // getters return pointers of other types.
  for (TfrmOptionTitle* title : {frame->GetHeaderAndFooterTitle(), frame->GetFieldsTitle(),
                                 static_cast<TfrmOptionTitle*>(frame->GetDataFormatsTitle()),
                                 static_cast<TfrmOptionTitle*>(frame->GetFormatOptionsTitle())})
    title->laCustomizeClick();
  // All four links were clicked, but only the two sections that still apply ran their handlers. A
  // section that does not apply must ignore the click itself, since the method is called directly
  // and not through a visible link.
  EXPECT_EQ(clicked, (QStringList{"fields", "formats"}));

  frame->SetHeaderFooterApplicable(true);
  frame->SetFormatOptions(true, QStringLiteral("CSV"), QStringLiteral("Select additional options for the result file."));
  frame->GetHeaderAndFooterTitle()->laCustomizeClick();
  frame->GetFormatOptionsTitle()->laCustomizeClick();
  // The first two entries come from the clicks above, so only what was added after both sections
  // became applicable is compared.
  EXPECT_EQ(clicked.mid(2), (QStringList{"header", "options"}));
  EXPECT_TRUE(frame->GetHeaderAndFooterTitle()->GetDescription().startsWith("Set header and footer text"));
  EXPECT_EQ(frame->GetFormatOptionsTitle()->GetCaption().trimmed(), QStringLiteral("CSV"));
  // The four sections share the height.
  frame->show();
  // The frame is 400 high, which gives each of the four sections 100: the second one starts at
  // 100. The positions are read after showing the frame because the layout is applied then.
  EXPECT_EQ(frame->GetFieldsTitle()->geometry().top(), 100);
  EXPECT_EQ(frame->GetFormatOptionsTitle()->height(), 100);
  SaveGrab(frame.get(), QStringLiteral("export-options-controller"));
}

TEST(ExportRangeAndActionFrames, LoadAndSaveTheCommonOptions) {
  std::unique_ptr<TfrmExportConstraintOptions> range(CreateFrame<TfrmExportConstraintOptions>(nullptr));
  EXPECT_TRUE(range->GetExportAllButton()->isChecked());
  EXPECT_FALSE(range->GetRecCountEdit()->isEnabled());
  TExportOptions options;
  options.ExportMode = exmNumber;
  // Zero is a count like any other: it has to come back as 0 and not be raised to 1 or turned into
  // "all records".
  options.ExportRecCount = 0;
  range->LoadFrom(options);
  EXPECT_TRUE(range->GetRecCountEdit()->isEnabled());
  EXPECT_TRUE(range->GetRecordsLabel()->isEnabled());
  TExportOptions saved;
  range->SaveTo(&saved);
  EXPECT_EQ(saved.ExportMode, exmNumber);
  EXPECT_EQ(saved.ExportRecCount, 0);
  // This is the largest 32-bit signed number. An edit with a lower maximum would cut it down, and
  // the saved count below would differ.
  range->GetRecCountEdit()->setValue(2147483647);
  range->GetExportAllButton()->setChecked(true);
  range->SaveTo(&saved);
  EXPECT_EQ(saved.ExportMode, exmAll);
  EXPECT_EQ(saved.ExportRecCount, 2147483647);  // kept also when all records are chosen
  EXPECT_FALSE(range->GetRecCountEdit()->isEnabled());

  // The second argument chooses the wording for one result file or for several: "Open file" with
  // false, "Print files" with true.
  std::unique_ptr<TfrmAfterExportOptions> single(CreateFrame<TfrmAfterExportOptions>(nullptr, false, GetNullLocalizer()));
  std::unique_ptr<TfrmAfterExportOptions> multiple(CreateFrame<TfrmAfterExportOptions>(nullptr, true, GetNullLocalizer()));
  EXPECT_EQ(single->GetShowFileBox()->text(), QStringLiteral("Open file"));
  EXPECT_EQ(multiple->GetPrintFileBox()->text(), QStringLiteral("Print files"));
  options.ShowFile = true;
  options.PrintFile = false;
  single->LoadFrom(options);
  // The box is changed after loading, so the saved PrintFile must come from the box and not from
  // the loaded options, which said false.
  single->GetPrintFileBox()->setChecked(true);
  single->SaveTo(&saved);
  EXPECT_TRUE(saved.ShowFile);
  EXPECT_TRUE(saved.PrintFile);
}

namespace {
// Answers the next frame dialog with OK or Cancel after the action ran on its content.
template <typename F>
void AnswerFrameDialog(bool ok, std::function<void(F*)> action) {
  // The answer has to be arranged before the dialog is opened, because the call that opens it
  // returns only once it is closed. Both arguments are captured by value, since the callback runs
  // after this function has returned.
  WhenModal<TfmCoreDialog>([ok, action](TfmCoreDialog* dialog) {
    // With content of another type the action is skipped, but the dialog is still answered. The
    // modal call then ends, and the checks that follow it report the failure.
    if (auto* frame = qobject_cast<F*>(dialog->GetContent())) action(frame);
    if (ok)
      dialog->GetOkButton()->click();
    else
      dialog->GetCancelButton()->click();
  });
}
}  // namespace

// Each part arranges the answer, notes or sets the engine's value, opens the dialog and then
// compares. The dialog functions return true for OK, and false both for Cancel and for a format
// that has nothing to show.
TEST(ExportOptionDialogs, OkSavesAndCancelLeavesTheEnginesOptionsForEveryFormat) {
  TExportEngine engine;
  // CSV: Cancel keeps, OK stores.
  AnswerFrameDialog<TfrmCSVExportOptions>(false, [](TfrmCSVExportOptions* frame) {
    frame->findChild<QComboBox*>(QStringLiteral("cbComma"))->setCurrentText(QStringLiteral("#124"));
  });
  const QChar before = engine.CSVOptions()->GetDelimiter();
  EXPECT_FALSE(ShowFormatOptionsDialog(nullptr, &engine, 9, GetNullLocalizer(), 0, 0, nullptr));
  EXPECT_EQ(engine.CSVOptions()->GetDelimiter(), before);
  AnswerFrameDialog<TfrmCSVExportOptions>(true, [](TfrmCSVExportOptions* frame) {
    frame->findChild<QComboBox*>(QStringLiteral("cbComma"))->setCurrentText(QStringLiteral("#124"));
  });
  // The same edit is made as in the cancelled round, so the button is the only difference between
  // the two outcomes.
  EXPECT_TRUE(ShowFormatOptionsDialog(nullptr, &engine, 9, GetNullLocalizer(), 0, 0, nullptr));
  EXPECT_EQ(engine.CSVOptions()->GetDelimiter(), u'|');

  // The office frame edits the engine's options in place; Cancel still puts them back.
  AnswerFrameDialog<TfrmOfficeExportOptions>(false, [](TfrmOfficeExportOptions* frame) {
    frame->GetBaseList()->SelectFirst();
    frame->CurrentStyle()->FontSize = 31;
  });
  // The size is read after the answer was arranged but before the dialog opens, so it is still the
  // engine's own. The action writes 31 while the dialog is open, and Cancel has to undo that.
  const int size = engine.XlsxOptions()->GetHeaderStyle()->FontSize;
  EXPECT_FALSE(ShowFormatOptionsDialog(nullptr, &engine, 1, GetNullLocalizer(), 0, 0, nullptr));
  EXPECT_EQ(engine.XlsxOptions()->GetHeaderStyle()->FontSize, size);

  // Formats without options show nothing.
  for (int code : {10, 11, 12, 14, 17}) {
    EXPECT_FALSE(HasFormatOptionsDialog(code));
    // No answer is arranged for these codes, so the call must return by itself without opening a
    // dialog.
    EXPECT_FALSE(ShowFormatOptionsDialog(nullptr, &engine, code, GetNullLocalizer(), 0, 0, nullptr));
  }
  EXPECT_FALSE(HasFormatOptionsDialog(2));

  // Header and footer lines.
  AnswerFrameDialog<TfrmHeaderAndFooter>(true, [](TfrmHeaderAndFooter* frame) {
    // This check runs while the dialog is open, so it sees the header that is assigned further
    // down, just before the dialog is shown.
    EXPECT_EQ(frame->HeaderLines(), QStringList{QStringLiteral("old")});
    frame->SetHeaderLines({QStringLiteral("Orders"), QStringLiteral("Zürich")});
    frame->GetFooterEdit()->setPlainText(QStringLiteral("end"));
  });
  engine.HeaderFooterOptions()->Header = QStringList{QStringLiteral("old")};
  EXPECT_TRUE(ShowHeaderFooterDialog(nullptr, engine.HeaderFooterOptions(), GetNullLocalizer()));
  EXPECT_EQ(engine.HeaderFooterOptions()->Header, (QStringList{QStringLiteral("Orders"), QStringLiteral("Zürich")}));
  EXPECT_EQ(engine.HeaderFooterOptions()->Footer, QStringList{QStringLiteral("end")});
}

TEST(ExportOptionDialogs, DataFormatsAreSavedOnlyOnOK) {
  TExportEngine engine;
  const QString before = engine.DataFormats()->GetDateFormat();
  // Cancel has to come first: once the OK round has stored the new date format, a comparison with
  // the earlier one would fail.
  for (bool ok : {false, true}) {
    WhenModal<TfmCoreDialog>([ok](TfmCoreDialog* dialog) {
      auto* frame = qobject_cast<TfrmImportDataFormats*>(dialog->GetContent());
      ASSERT_NE(frame, nullptr);
      frame->rowDate->SetValue(QStringLiteral("dd.MM.yyyy"));
      (ok ? dialog->GetOkButton() : dialog->GetCancelButton())->click();
    });
    // The return value tells the caller which button was used, so it equals the scripted answer in
    // both rounds.
    EXPECT_EQ(ShowDataFormatsDialog(nullptr, engine.DataFormats(), GetNullLocalizer()), ok);
    EXPECT_EQ(engine.DataFormats()->GetDateFormat(), ok ? QStringLiteral("dd.MM.yyyy") : before);
  }
}

TEST(ExportOptionDialogs, TheAccessFrameSaysTheFormatIsNotAvailableHere) {
  std::unique_ptr<TfrmMDBExportOptions> frame(CreateFrame<TfrmMDBExportOptions>(nullptr));
  // The remaining checks make sense only where the format is unavailable, so the test stops here
  // otherwise.
  ASSERT_FALSE(frame->IsAvailable());
  auto* notice = frame->findChild<QLabel*>(QStringLiteral("laNotice"));
  ASSERT_NE(notice, nullptr);
  // The frame has not been shown, and a child of a hidden window never counts as visible. isHidden
  // asks only whether the label itself was hidden, which is what matters here.
  EXPECT_FALSE(notice->isHidden());
  EXPECT_TRUE(notice->text().contains(QStringLiteral("not available here")));
  EXPECT_FALSE(frame->findChild<QLineEdit*>(QStringLiteral("edTableName"))->isEnabled());
  frame->resize(420, 160);
  SaveGrab(frame.get(), QStringLiteral("mdb-export-options-notice"));
}
