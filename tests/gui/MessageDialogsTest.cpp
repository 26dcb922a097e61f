// Message boxes, confirmations and questions answered from a script: the mapping of the classic
// button vocabulary onto task dialogs and back to modal results.
#include "PromptService.h"
#include "TaskDialogUtils.h"
#include "uException.h"
#include "vgDialogs.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class ScriptedDialogs : public ::testing::Test {
 protected:
  const TTaskDialog& Asked(qsizetype index = 0) const { return FScript.Asked().at(index).Dialog; }
  QStringList Captions(qsizetype index = 0) const {
    QStringList captions;
    for (const int id : Asked(index).ButtonIds()) captions << Asked(index).ButtonCaption(id);
    return captions;
  }

  TScriptedPromptService FScript;
  TPromptServiceScope FScope{&FScript};
};

}  // namespace

TEST_F(ScriptedDialogs, ResultTableOfTheMessageButtons) {
  struct TCase {
    const char* name;
    TMsgDlgButtons buttons;
    TPromptReply reply;
    int expected;
  };
  const TMsgDlgButtons all{mbYes, mbNo, mbYesToAll, mbNoToAll};
  const TCase cases[] = {
      {"Yes", mbYesNo, TPromptReply::Press(tdrYes), mrYes},
      {"No", mbYesNo, TPromptReply::Press("no"), mrNo},
      {"OK", mbOKCancel, TPromptReply::Press(tdrOk), mrOk},
      {"Cancel", mbYesNoCancel, TPromptReply::Press(tdrCancel), mrCancel},
      {"Retry", {mbRetry, mbCancel}, TPromptReply::Press(tdrRetry), mrRetry},
      {"Yes to all", all, TPromptReply::Press("Yes to All"), mrYesToAll},
      {"No to all", all, TPromptReply::Press("No to All"), mrNoToAll},
      {"Ignore", {mbAbort, mbRetry, mbIgnore}, TPromptReply::Press("Ignore"), mrIgnore},
      {"All", {mbOK, mbAll}, TPromptReply::Press("&All"), mrAll},
      {"Escape without a Cancel button", mbYesNo, TPromptReply::Escape(), mrCancel},
      {"Escape", mbOKCancel, TPromptReply::Escape(), mrCancel},
      // The Close button stands for Abort and answers Abort.
      {"Abort", {mbAbort, mbRetry, mbIgnore}, TPromptReply::Press(tdrClose), mrAbort},
  };
  for (const TCase& c : cases) {
    FScript.Push(c.reply);
    EXPECT_EQ(ShowMessageDlg("Question", mtConfirmation, c.buttons), c.expected) << c.name;
  }
  EXPECT_EQ(FScript.Pending(), 0);
}

TEST_F(ScriptedDialogs, CustomButtonsComeInTheirOrderBeforeTheCommonOnes) {
  FScript.Push(TPromptReply::Default());
  ShowMessageDlg("Replace?", mtConfirmation, {mbYes, mbNo, mbYesToAll, mbNoToAll, mbCancel});
  // NoToAll is the first custom button, YesToAll the second.
  EXPECT_EQ(Captions(), (QStringList{"N&o to All", "Yes to &All", "&Yes", "&No", "Cancel"}));
  EXPECT_EQ(Asked().ButtonIds().first(), kTaskDialogCustomBase);

  FScript.Push(TPromptReply::Press(kTaskDialogCustomBase));
  EXPECT_EQ(ShowMessageDlg("Replace?", mtConfirmation, {mbYes, mbNo, mbYesToAll, mbNoToAll}), mrNoToAll);
  FScript.Push(TPromptReply::Press(kTaskDialogCustomBase + 1));
  EXPECT_EQ(ShowMessageDlg("Replace?", mtConfirmation, {mbYes, mbNo, mbYesToAll, mbNoToAll}), mrYesToAll);
}

TEST_F(ScriptedDialogs, DefaultButtonIsYesWhenShownElseTheFirstButton) {
  ShowMessageDlg("Go on?", mtConfirmation, mbYesNo);
  EXPECT_EQ(Asked(0).EffectiveDefaultButton(), tdrYes);
  // Without a Yes button the dialog's own rule picks the first button.
  EXPECT_EQ(ShowMessageDlg("Go on?", mtWarning, mbOKCancel), mrOk);
  EXPECT_EQ(Asked(1).EffectiveDefaultButton(), tdrOk);
  EXPECT_EQ(ShowMessageDlg("Go on?", mtWarning, {mbCancel, mbIgnore}), mrIgnore);

  bool check = false;
  ShowMessageWithCheck("Retry?", mtWarning, {mbRetry, mbCancel}, {}, check, "Remember", mbCancel);
  EXPECT_EQ(Asked(3).EffectiveDefaultButton(), tdrCancel);
  ShowMessageWithCheck("Retry?", mtWarning, {mbRetry, mbCancel, mbIgnore}, {}, check, "Remember", mbIgnore);
  EXPECT_EQ(Asked(4).EffectiveDefaultButton(), kTaskDialogCustomBase);
}

TEST_F(ScriptedDialogs, HelpButtonClosesShowsTheHelpAndAnswersNone) {
  QList<int> helpShown;
  SetHelpContextHandler([&](int context) { helpShown << context; });

  FScript.Push(TPromptReply::Press("Help"));
  EXPECT_EQ(ShowMessageDlg("Stuck?", mtInformation, {mbOK, mbHelp}, {}, 1234), mrNone);
  EXPECT_EQ(helpShown, QList<int>{1234});
  // Without a help context nothing is shown.
  FScript.Push(TPromptReply::Press("&Help"));
  EXPECT_EQ(ShowMessageDlg("Stuck?", mtInformation, {mbOK, mbHelp}), mrNone);
  EXPECT_EQ(helpShown, QList<int>{1234});
  SetHelpContextHandler(nullptr);
}

TEST_F(ScriptedDialogs, DialogTypeGivesIconAndTitle) {
  QCoreApplication::setApplicationName("Comparer Test");
  QGuiApplication::setApplicationDisplayName("Comparer Test");  // other tests may have set one
  ShowMessageDlg("Careful", mtWarning, mbOKOnly);
  EXPECT_EQ(Asked(0).ShownTitle(), "Warning");
  EXPECT_EQ(Asked(0).GetIcon(), TTaskDialogIcon::Warning);
  ShowErrorMessage("Broken");
  EXPECT_EQ(Asked(1).ShownTitle(), "Comparer Test");
  EXPECT_EQ(Asked(1).GetIcon(), TTaskDialogIcon::Error);
  ConfirmYesNo("Sure?");
  EXPECT_EQ(Asked(2).ShownTitle(), "Confirm");
  EXPECT_EQ(Asked(2).GetIcon(), TTaskDialogIcon::Question);
  ShowInformation("Done");
  EXPECT_EQ(Asked(3).ShownTitle(), "Information");
  // The custom type keeps the title it had: none, so the application's shows.
  ShowMessageDlg("Plain", mtCustom, mbOKOnly);
  EXPECT_EQ(Asked(4).ShownTitle(), "Comparer Test");
  EXPECT_EQ(Asked(4).GetIcon(), TTaskDialogIcon::None);
  ShowInstructionMessage("Heading", "Body");
  EXPECT_EQ(Asked(5).GetInstruction(), "Heading");
  EXPECT_EQ(Asked(5).GetIcon(), TTaskDialogIcon::Information);
}

TEST_F(ScriptedDialogs, ConfirmWithCheckHandsBackTheBoxAlsoOnNo) {
  bool check = false;
  FScript.Push(TPromptReply::Press(tdrNo).Check(true));
  EXPECT_FALSE(ConfirmWithCheck("Delete?", check, "Don't ask again"));
  EXPECT_TRUE(check);
  EXPECT_EQ(Asked().GetVerificationText(), "Don't ask again");
  // The box starts as it was handed in.
  FScript.Push(TPromptReply::Press(tdrYes));
  EXPECT_TRUE(ConfirmWithCheck("Delete?", check, "Don't ask again"));
  EXPECT_TRUE(Asked(1).GetVerificationChecked());
  EXPECT_TRUE(check);
  // Escape does not close a message with a check box.
  FScript.Push(TPromptReply::Escape());
  EXPECT_THROW(ConfirmWithCheck("Delete?", check, "Don't ask again"), EInvalidArgument);
}

TEST_F(ScriptedDialogs, DontShowAgainRemembersTheAnswerGiven) {
  // A ticked box stops the question and keeps the answer given: Yes stays Yes, No stays No.
  struct Case {
    int Pressed;
    bool Answer;
  };
  for (const Case c : {Case{tdrYes, true}, Case{tdrNo, false}}) {
    bool askAgain = true;
    bool remembered = !c.Answer;
    const qsizetype asked = FScript.Asked().size();
    FScript.Push(TPromptReply::Press(c.Pressed).Check(true));
    EXPECT_EQ(ConfirmWithDontShowAgain("Exit the wizard?", askAgain, remembered), c.Answer);
    EXPECT_FALSE(askAgain);
    EXPECT_EQ(remembered, c.Answer);
    EXPECT_EQ(Asked(asked).GetVerificationText(), "Don't show this message again");
    EXPECT_FALSE(Asked(asked).GetVerificationChecked());
    EXPECT_EQ(ConfirmWithDontShowAgain("Exit the wizard?", askAgain, remembered), c.Answer);
    EXPECT_EQ(ConfirmWithDontShowAgain("Exit the wizard?", askAgain, remembered), c.Answer);
    EXPECT_EQ(FScript.Asked().size(), asked + 1) << "asked once only";
  }

  // An unticked box keeps asking and remembers nothing.
  bool askAgain = true;
  bool remembered = true;
  FScript.Push(TPromptReply::Press(tdrNo));
  EXPECT_FALSE(ConfirmWithDontShowAgain("Exit the wizard?", askAgain, remembered));
  EXPECT_TRUE(askAgain);
  EXPECT_TRUE(remembered);
  FScript.Push(TPromptReply::Press(tdrYes));
  EXPECT_TRUE(ConfirmWithDontShowAgain("Exit the wizard?", askAgain, remembered));
  EXPECT_EQ(FScript.Asked().size(), 4);
}

TEST_F(ScriptedDialogs, CustomButtonDialogsAnswerThePosition) {
  const QStringList choices{"Ignore", "Skip current table", "Abort"};
  FScript.Push(TPromptReply::Press("Skip current table"));
  EXPECT_EQ(ShowCustomButtonsDlg("Transfer failed", "Details", mtError, kTaskDialogCustomBase + 2, choices),
            1);
  EXPECT_EQ(Asked().GetInstruction(), "Transfer failed");
  EXPECT_EQ(Asked().EffectiveDefaultButton(), kTaskDialogCustomBase + 2);
  // The application title replaces the type's title.
  EXPECT_EQ(Asked().ShownTitle(), GetApplicationTitle());
  EXPECT_EQ(Asked().GetIcon(), TTaskDialogIcon::Error);
  EXPECT_EQ(Asked().GetCommonButtons(), 0u);

  bool check = false;
  FScript.Push(TPromptReply::Press("abort").Check(true));
  EXPECT_EQ(ShowCustomButtonsDlgWithCheck("Transfer failed", mtError, choices, check, "Always", 0), 2);
  EXPECT_TRUE(check);
  // Closing otherwise answers a negative position.
  TTaskDialog dialog;
  SetCustomButtons(&dialog, choices, 0);
  dialog.SetAllowCancel(true);
  FScript.Push(TPromptReply::Escape());
  EXPECT_LT(ExecuteCustomButtonDialog(dialog), 0);
}

TEST_F(ScriptedDialogs, InputQueryHandsBackTheEditedTextAlsoWhenCancelled) {
  QString value = "old_name";
  FScript.Push(TPromptReply::Press(tdrOk).Type("new_name"));
  EXPECT_TRUE(InputQuery("Rename", "Enter new name for old_name:", value));
  EXPECT_EQ(value, "new_name");
  EXPECT_EQ(Asked().GetInputText(), "old_name");
  EXPECT_EQ(Asked().GetContent(), "Enter new name for old_name:");
  EXPECT_EQ(Asked().GetIcon(), TTaskDialogIcon::None);

  FScript.Push(TPromptReply::Escape().Type("edited"));
  EXPECT_FALSE(InputQuery("Rename", "Enter new name:", value));
  EXPECT_EQ(value, "edited");
}

TEST_F(ScriptedDialogs, ShowTaskMessageAnswersTheBoxOnlyWithAVerificationText) {
  FScript.Push(TPromptReply::Default().Check(true));
  EXPECT_TRUE(ShowTaskMessage("T", "I", "C", TTaskDialogIcon::Information, "Remember"));
  FScript.Push(TPromptReply::Default());
  EXPECT_FALSE(ShowTaskMessage("T", "I", "C", TTaskDialogIcon::Information, QString()));
  // A dialog without buttons shows OK.
  EXPECT_EQ(Captions(1), QStringList{"OK"});
  // A reply that no user could give is refused.
  FScript.Push(TPromptReply::Default().Check(true));
  EXPECT_THROW(ShowTaskMessage("T", "I", "C", TTaskDialogIcon::None, QString()), EInvalidArgument);
  FScript.Push(TPromptReply::Press("Yes"));
  EXPECT_THROW(ShowInformation("Done"), EInvalidArgument);
}

TEST_F(ScriptedDialogs, ExceptionMessagesSkipTheSilentException) {
  ShowExceptionMessage(nullptr);
  const EAbort silent("stop");
  ShowExceptionMessage(&silent);
  EXPECT_TRUE(FScript.Asked().isEmpty());
  const EFileError error("Cannot open file \"a.sql\"");
  ShowExceptionMessage(&error);
  const std::runtime_error foreign("bad thing");
  ShowExceptionMessage(&foreign);
  ASSERT_EQ(FScript.Asked().size(), 2);
  EXPECT_EQ(Asked(0).GetContent(), "Cannot open file \"a.sql\"");
  EXPECT_EQ(Asked(1).GetContent(), "bad thing");
}

TEST(TaskDialogRoutines, MisuseIsAnAssertionFailure) {
  TCustomButtonResults results;
  EXPECT_THROW(SetDialogType(nullptr, mtError), EAssertionFailed);
  EXPECT_THROW(SetDialogButtons(nullptr, mbYesNo, mbYes, results), EAssertionFailed);
  EXPECT_THROW(SetCustomButtons(nullptr, {"A"}, 0), EAssertionFailed);
  TTaskDialog dialog;
  EXPECT_THROW(SetDialogButtons(&dialog, {mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp}, mbYes, results),
               EAssertionFailed);
  SetDialogButtons(&dialog, {mbIgnore, mbAll, mbNoToAll, mbHelp}, mbYes, results);
  EXPECT_EQ(results, (TCustomButtonResults{mrIgnore, mrAll, mrNoToAll, mrNone}));
}

TEST(ConsolePrompts, QuestionsGetTheirDefaultAnswerAndGoToStandardErrorAndTheLog) {
  QBuffer output;
  output.open(QIODevice::WriteOnly);
  TConsolePromptService console(&output);
  TPromptServiceScope scope(&console);
  QStringList log;
  SetPromptLog([&](const QString& line) { log << line; });

  EXPECT_TRUE(ConfirmYesNo("Overwrite the script?"));
  EXPECT_EQ(ShowMessageDlg("Go on?", mtWarning, mbOKCancel), mrOk);
  EXPECT_EQ(
      ShowCustomButtonsDlg("Failed", "Details", mtError, kTaskDialogCustomBase + 1, {"Ignore", "Abort"}), 1);
  ShowErrorMessage("Cannot connect");
  QString password = "s3cret-value";
  EXPECT_TRUE(InputQuery("Login", "Password:", password));
  EXPECT_EQ(password, "s3cret-value");
  QString fileName = "a.sql";
  TFileDialogRequest request;
  request.Title = "Open script";
  EXPECT_FALSE(console.ExecuteFileDialog(request));
  SetPromptLog(nullptr);

  const QString written = QString::fromUtf8(output.data());
  EXPECT_TRUE(written.contains("Confirm: Overwrite the script?\n(no interactive session: answered \"Yes\")"))
      << written.toStdString();
  EXPECT_TRUE(written.contains("Warning: Go on?\n(no interactive session: answered \"OK\")"));
  EXPECT_TRUE(written.contains("answered \"Abort\""));
  EXPECT_TRUE(written.contains(": Cannot connect\n"));
  EXPECT_TRUE(written.contains("Open script: (no interactive session: no file chosen)"));
  EXPECT_FALSE(written.contains("s3cret-value"));
  EXPECT_EQ(log.join(u'\n') + u'\n', written);
}

TEST(ConsolePrompts, WithoutAnApplicationObjectTheDefaultServiceIsTheConsole) {
  // Inside the tests a QApplication runs, so the default is the widget service.
  EXPECT_TRUE(IsInteractiveSession());
  EXPECT_NE(dynamic_cast<TWidgetPromptService*>(GetPromptService()), nullptr);
  TScriptedPromptService script;
  {
    TPromptServiceScope scope(&script);
    EXPECT_EQ(GetPromptService(), &script);
  }
  EXPECT_NE(GetPromptService(), &script);
}

TEST(ConsolePrompts, AConsoleRunAnswersWithoutAWindow) {
  QProcess run;
  run.start(QCoreApplication::applicationFilePath(), {"--console-question"});
  ASSERT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()).trimmed(), "answer=6");
  EXPECT_TRUE(QString::fromUtf8(run.readAllStandardError())
                  .contains("Confirm: Synchronize the target?\n(no interactive session: answered \"Yes\")"));
}
