// The widget prompt service: task dialogs as real message boxes, input dialogs and file dialogs,
// driven with QTest under the offscreen platform.
#include "GuiTestSupport.h"
#include "PromptService.h"
#include "TaskDialogUtils.h"
#include "uVCLUtils.h"
#include "vgDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QPushButton* TaskButton(QMessageBox* box, int id) {
  return box->findChild<QPushButton*>(QStringLiteral("taskButton%1").arg(id));
}

class WidgetDialogs : public ::testing::Test {
 protected:
  TWidgetPromptService FWidgets;
  TPromptServiceScope FScope{&FWidgets};
};

}  // namespace

TEST_F(WidgetDialogs, MessageBoxShowsTheButtonsAndAnswersThePressedOne) {
  QStringList captions;
  QString title;
  bool yesIsDefault = false;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    for (QAbstractButton* button : box->buttons()) captions << button->text();
    yesIsDefault = box->defaultButton() == TaskButton(box, tdrYes);
    SaveGrab(box, "message_yes_no_to_all");
    QTest::mouseClick(TaskButton(box, kTaskDialogCustomBase + 1), Qt::LeftButton);
  });
  EXPECT_EQ(
      ShowMessageDlg("Replace the existing rows?", mtConfirmation, {mbYes, mbNo, mbNoToAll, mbYesToAll}),
      mrYesToAll);
  EXPECT_EQ(title, "Confirm");
  EXPECT_TRUE(captions.contains("N&o to All"));
  EXPECT_TRUE(captions.contains("Yes to &All"));
  EXPECT_EQ(captions.size(), 4);
  EXPECT_TRUE(yesIsDefault);

  WhenModal<QMessageBox>(
      [&](QMessageBox* box) { QTest::mouseClick(TaskButton(box, tdrNo), Qt::LeftButton); });
  EXPECT_EQ(ShowMessageDlg("Replace?", mtConfirmation, mbYesNo), mrNo);
}

TEST_F(WidgetDialogs, EscapeClosesOnlyWhereTheDialogAllowsIt) {
  // Allowed: Escape answers Cancel even without a Cancel button.
  WhenModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
  EXPECT_EQ(ShowMessageDlg("Go on?", mtConfirmation, mbYesNo), mrCancel);

  // A message with a verification box ignores Escape; the box still reports its state.
  bool stillOpen = false;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    QTest::keyClick(box, Qt::Key_Escape);
    QTest::qWait(20);
    stillOpen = box->isVisible();
    box->checkBox()->setChecked(true);
    QTest::mouseClick(TaskButton(box, tdrNo), Qt::LeftButton);
  });
  bool check = false;
  EXPECT_FALSE(ConfirmWithCheck("Drop the table?", check, "Don't show this message again"));
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(check);
}

TEST_F(WidgetDialogs, HelpButtonClosesTheBoxAndShowsTheHelp) {
  int helpShown = 0;
  SetHelpContextHandler([&](int context) { helpShown = context; });
  WhenModal<QMessageBox>(
      [](QMessageBox* box) { QTest::mouseClick(TaskButton(box, kTaskDialogCustomBase), Qt::LeftButton); });
  EXPECT_EQ(ShowMessageDlg("Read the help", mtInformation, {mbOK, mbHelp}, {}, 50070), mrNone);
  EXPECT_EQ(helpShown, 50070);
  SetHelpContextHandler(nullptr);
}

TEST_F(WidgetDialogs, LinksInTheTextCallTheHandlerAndNothingElse) {
  QString clicked, shownText;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    shownText = label->text();
    EXPECT_FALSE(label->openExternalLinks());
    emit label->linkActivated("https://www.db2pcp.example/help");
    box->accept();
  });
  ShowInformation("See <a href=\"https://www.db2pcp.example/help\">the help</a> & more <b>",
                  [&](const QString& link) { clicked = link; });
  EXPECT_EQ(clicked, "https://www.db2pcp.example/help");
  // Only the link is markup; the rest of the text is shown as written.
  EXPECT_TRUE(shownText.contains("<a href=\"https://www.db2pcp.example/help\">the help</a>"));
  EXPECT_TRUE(shownText.contains("&amp; more &lt;b&gt;"));
}

TEST_F(WidgetDialogs, InputDialogHandsBackTheTextWhateverTheButton) {
  WhenModal<QInputDialog>([](QInputDialog* input) {
    auto* edit = input->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, "renamed");
    SaveGrab(input, "input_query");
    QTest::keyClick(input, Qt::Key_Escape);
  });
  QString value = "original";
  EXPECT_FALSE(InputQuery("Rename", "Enter new name for original:", value));
  EXPECT_EQ(value, "renamed");

  WhenModal<QInputDialog>([](QInputDialog* input) { input->accept(); });
  EXPECT_TRUE(InputQuery("Rename", "Enter new name:", value));
  EXPECT_EQ(value, "renamed");
}

TEST_F(WidgetDialogs, AWorkersQuestionIsShownOnTheGuiThread) {
  QThread* shownOn = nullptr;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    shownOn = box->thread();
    QTest::mouseClick(TaskButton(box, tdrYes), Qt::LeftButton);
  });
  int answer = 0;
  QThread* worker = QThread::create([&] { answer = ShowMessageDlg("Commit?", mtConfirmation, mbYesNo); });
  worker->start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, 10000));
  worker->wait();
  delete worker;
  EXPECT_EQ(answer, mrYes);
  EXPECT_EQ(shownOn, qApp->thread());
}

TEST_F(WidgetDialogs, FormHookSeesEveryMessageWindow) {
  QStringList seen;
  SetMessageFormHook([&](QWidget* form) { seen << form->metaObject()->className(); });
  WhenModal<QMessageBox>([](QMessageBox* box) { box->accept(); });
  ShowErrorMessage("Failed");
  SetMessageFormHook(nullptr);
  ASSERT_EQ(seen.size(), 1);
}

TEST_F(WidgetDialogs, TextFileDialogOffersTheEncodingsBelowTheFileTypes) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QStringList offered;
  bool belowTheTypes = false;
  WhenModal<QFileDialog>([&](QFileDialog* dialog) {
    auto* encodings = dialog->findChild<QComboBox*>("encodingCombo");
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_TRUE(encodings && types);
    for (int i = 0; i < encodings->count(); ++i) offered << encodings->itemText(i);
    EXPECT_EQ(encodings->currentIndex(), 1);
    dialog->resize(640, 420);
    QTest::qWait(20);
    belowTheTypes = encodings->geometry().top() > types->geometry().top() &&
                    encodings->geometry().left() == types->geometry().left();
    SaveGrab(dialog, "text_file_dialog");
    encodings->setCurrentIndex(3);
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText("export.txt");
    QMetaObject::invokeMethod(dialog, "accept");
  });
  QString fileName;
  int encoding = 1;
  EXPECT_TRUE(ExecuteTextFileDialog(dkSave, fileName, encoding, folder.path(), "txt",
                                    "Text Files (*.txt)|*.txt|All Files (*.*)|*.*"));
  EXPECT_EQ(offered, (QStringList{"ANSI", "UTF8", "UTF16", "UTF32", "OEM", "Mac"}));
  EXPECT_TRUE(belowTheTypes);
  EXPECT_EQ(encoding, 3);
  EXPECT_EQ(fileName, folder.path() + "/export.txt");
}

TEST(WidgetPromptFilters, PairsBecomeNameFilters) {
  EXPECT_EQ(
      TWidgetPromptService::NameFilters("SQL Files (*.sql)|*.sql|Text Files|*.txt;*.log|All Files (*.*)|*.*"),
      (QStringList{"SQL Files (*.sql)", "Text Files (*.txt *.log)", "All Files (*.*)"}));
  EXPECT_TRUE(TWidgetPromptService::NameFilters(QString()).isEmpty());
}
