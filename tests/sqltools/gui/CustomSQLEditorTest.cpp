// The custom SQL editor window's base and the highlight memo, offscreen on a real SQLite file: the
// question before a long script, the actions that follow the result, the status bar and the SQL
// log.

#include "DBAConnectionManager.h"
#include "DBACoreFormManager.h"
#include "PromptService.h"
#include "SQLWindowSettings.h"
#include "SQLiteTestSupport.h"
#include "Screenshots.h"
#include "cCustomHighlighter.h"
#include "fruDBASynEditContainer.h"
#include "fruEdit.h"
#include "fruHighlightMemo.h"
#include "fruMemo.h"
#include "fruSQLEditor.h"
#include "fruSQLResult.h"
#include "fuCustomSQLEditor.h"
#include "uSearchInfo.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QGroupBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The smallest window over the base: one SQL editor frame in the client area.
class TTestSQLWindow : public TfmCustomSQLEditor {
 public:
  // The layout reparents the frame to the client area, so Qt deletes it together with the window
  // and the raw pointer needs no delete. The base is handed the same inner edit frame that
  // GetEditFrame answers later, so both must keep coming from this one frame.
  explicit TTestSQLWindow(TSearchInfo* search) {
    Frame = new TfrmSQLEditor(GetClientArea(), search, TTextEditorFrameClass::Of<TfrmDBASynEditContainer>(),
                              GetNullLocalizer(), true);
    Frame->AfterConstruction();
    auto* layout = new QVBoxLayout(GetClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Frame);
    AttachEditFrame(Frame->GetEditFrame());
  }
  // Counts the call before running anything, so a test can tell that triggering aExecute got as
  // far as this override, whatever becomes of the statements.
  void Execute() override {
    ++Executed;
    Frame->ExecuteAll();
  }
  TfrmEdit* GetEditFrame() override { return Frame->GetEditFrame(); }
  TfrmSQLResult* GetActiveResult() override { return Frame->GetActiveResult(); }
  bool IsExecuting() override { return Frame->IsExecuting(); }

  // Owned through Qt's parent chain; valid as long as the window lives.
  TfrmSQLEditor* Frame;
  int Executed = 0;
};

// Holds the window together with what it leans on: the search info it is given by address and the
// prompt service that answers its questions from a script instead of a dialog.
class CustomSQLEditorTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    Open(QStringLiteral("CREATE TABLE t (id INTEGER); INSERT INTO t VALUES (1), (2);"));
    Window = std::make_unique<TTestSQLWindow>(&Search);
    Window->resize(900, 560);
  }
  // Destroys the window while the fixture's other members and its base part still exist; they go
  // only when the fixture object itself is destroyed.
  void TearDown() override { Window.reset(); }
  // The statements run on a worker, and the window's timer keeps Execute off meanwhile: the
  // next run waits until the last one is done, as a user would.
  void WaitUntilIdle() {
    // Processes events in slices of at most 50 ms, so the end of the run is noticed soon and a
    // hung statement fails the test after 30 s instead of blocking it.
    QDeadlineTimer deadline(30000);
    while (Window->IsExecuting() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // A fatal assertion leaves only this helper: the calling test goes on, and the action update
    // below is skipped.
    ASSERT_FALSE(Window->IsExecuting()) << "the statements still run after 30 s";
    Window->UpdateActions();
  }

  TSQLWindowSettingsScope Settings;
  TSearchInfo Search;
  // Declared before Prompts, which keeps its address, and so destroyed after it; Window comes last
  // and is destroyed first.
  TScriptedPromptService Answers;
  TPromptServiceScope Prompts{&Answers};
  std::unique_ptr<TTestSQLWindow> Window;
};

TEST_F(CustomSQLEditorTest, ALongScriptIsOfferedToTheScriptWindowAndActionsFollowTheResult) {
  EXPECT_EQ(Window->GetStatusText(0), u"Database: (none)");
  Window->SetDatabaseObject(Database);
  EXPECT_EQ(Window->GetStatusText(0), QStringLiteral("Database: ") + Path(QStringLiteral("main.db")));
  Window->Frame->BindDatabase(Database, Database->GetHost()->GetConnectionManager(), false,
                              Window->GetDatasetMetadata(), Database->GetHost()->GetConnectionManager()->GetFactory());
  Window->show();

  Window->UpdateActions();
  // With an empty editor and no result there is nothing to save or export, and the data group is
  // hidden. isHidden asks for the widget's own state, regardless of whether its parents are on
  // screen.
  EXPECT_FALSE(Window->aSave->isEnabled());
  EXPECT_FALSE(Window->aExportData->isEnabled());
  EXPECT_TRUE(Window->nbgData->isHidden());

  // Six statements run in the editor without a question.
  QStringList six;
  // Joined by ";\n" with no terminator after the last one, which still counts: six statements, six
  // results.
  for (int i = 1; i <= 6; ++i) six << QStringLiteral("select %1").arg(i);
  Window->Frame->SetEditorText(six.join(QStringLiteral(";\n")));
  Window->aExecute->trigger();
  EXPECT_EQ(Window->Executed, 1);
  EXPECT_TRUE(Answers.Asked().isEmpty());
  // Checked before waiting: the result count is already complete when the trigger returns, even if
  // the worker is still busy.
  EXPECT_EQ(Window->Frame->ResultCount(), 6);
  WaitUntilIdle();

  // Seven: the user is asked; No keeps them in the editor.
  Window->Frame->SetEditorText(six.join(QStringLiteral(";\n")) + QStringLiteral(";\nselect count(*) from t"));
  // The reply must be queued before the trigger, because the question is asked and answered inside
  // that call.
  Answers.Push(TPromptReply::Press(tdrNo));
  Window->aExecute->trigger();
  // Fatal, since the next check indexes the first recorded question.
  ASSERT_EQ(Answers.Asked().size(), 1);
  EXPECT_EQ(Answers.Asked()[0].Dialog.GetContent(),
            u"The SQL script contains 7 statements. Do you want to open SQL Script Editor to execute the script?");
  // Answering No still leads to Execute: the counter goes from 1 to 2 and all seven results appear
  // in the editor.
  EXPECT_EQ(Window->Executed, 2);
  ASSERT_EQ(Window->Frame->ResultCount(), 7);
  WaitUntilIdle();

  // The last result holds rows: the data actions come on, import stays off.
  Window->Frame->pcResult->setCurrentIndex(6);
  Window->UpdateActions();
  EXPECT_TRUE(Window->aExportData->isEnabled());
  EXPECT_TRUE(Window->aGetDump->isEnabled());
  EXPECT_TRUE(Window->aPrintData->isEnabled());
  EXPECT_FALSE(Window->aImportData->isEnabled());
  EXPECT_FALSE(Window->aDataInput->isEnabled());
  EXPECT_FALSE(Window->nbgData->isHidden());
  EXPECT_TRUE(Window->aSave->isEnabled());
  EXPECT_FALSE(Window->GetStatusText(1).isEmpty());
  Window->grab().save(ScreenshotPath("CustomSQLEditor.png"));

  QString text;
  // The text comes back through the reference argument, so one variable serves both calls.
  Window->GetCommitText(text);
  EXPECT_EQ(text, u"COMMIT;");
  Window->GetRollbackText(text);
  EXPECT_EQ(text, u"ROLLBACK;");
}

TEST_F(CustomSQLEditorTest, TheSQLLogGetsEntriesAndAnUnwritableLogCostsOnlyTheEntry) {
  Window->SetDatabaseObject(Database);
  const QString log = Path(QStringLiteral("sql.log"));
  Window->SetSQLLogFileName(log);
  Window->LogText(QStringLiteral("select 1;"));
  Window->LogResult(QStringLiteral("select 2"), QStringLiteral("1 row(s) fetched."));
  Window->LogComment(QStringLiteral("done"));
  // The log is read while the window is still open, so each entry must have reached the file by
  // the time its call returns.
  const QString written = QString::fromUtf8(ReadFile(log));
  EXPECT_TRUE(written.startsWith(u"select 1;\r\nOccured: ")) << written.toStdString();
  EXPECT_TRUE(written.contains(u"\r\nOperation: select 2\r\nResult: 1 row(s) fetched.\r\n"));
  EXPECT_TRUE(written.contains(u"done")) << written.toStdString();
  EXPECT_FALSE(written.endsWith(u"\r\ndone")) << "the comment is commented out";

  // A statement that sets a password reaches the log file with the secret masked.
  Window->LogResult(
      QStringLiteral("CREATE SERVER s FOREIGN DATA WRAPPER mysql OPTIONS (USER 'u', PASSWORD 'Zq9pw')"),
      QStringLiteral("Done."));
  Window->LogText(QStringLiteral("ALTER USER 'u'@'%' IDENTIFIED BY 'Zq9pw';"));
  // Reads the whole log again, so the search for the password covers both entries: the one written
  // by LogResult and the one by LogText.
  const QString secrets = QString::fromUtf8(ReadFile(log));
  EXPECT_FALSE(secrets.contains(u"Zq9pw")) << secrets.toStdString();
  // Only the secret is replaced; the user name and the rest of the statement stay readable.
  EXPECT_TRUE(secrets.contains(u"OPTIONS (USER 'u', PASSWORD ***)")) << secrets.toStdString();

  // The folders do not exist, so the file cannot be opened; logging must swallow that, or a bad
  // log path would break running statements.
  Window->SetSQLLogFileName(Path(QStringLiteral("no/such/folder/sql.log")));
  EXPECT_NO_THROW(Window->LogText(QStringLiteral("select 1;")));
  Window->SetSQLLogFileName(QString());
  EXPECT_NO_THROW(Window->LogText(QStringLiteral("select 1;")));
}

TEST(HighlightMemoTest, TheComboSwitchesTheHighlighterAndStartsOnPlainText) {
  TSearchInfo search;
  std::unique_ptr<TfrmHighlightMemo> memo(CreateFrame<TfrmHighlightMemo>(
      nullptr, &search, TTextEditorFrameClass::Of<TfrmDBASynEditContainer>()));
  // The positions matter as well as the names: the checks below use the highlighter constants
  // directly as combo indexes, so reordering the list would select the wrong highlighter.
  ASSERT_EQ(memo->cbHighlighters->count(), 12);
  EXPECT_EQ(memo->cbHighlighters->itemText(0), u"SQL");
  EXPECT_EQ(memo->cbHighlighters->itemText(8), u"UnixShell Script");
  EXPECT_EQ(memo->cbHighlighters->itemText(11), u"HTML");
  EXPECT_EQ(memo->GetHighlighter(), hkPlainText);
  // Both directions are covered: setting the highlighter moves the combo, and moving the combo
  // changes the highlighter.
  memo->SetHighlighter(hkSQL);
  EXPECT_EQ(memo->cbHighlighters->currentIndex(), hkSQL);
  memo->cbHighlighters->setCurrentIndex(hkXML);
  EXPECT_EQ(memo->GetHighlighter(), hkXML);
  // Sample markup for the screenshot, drawn with the XML highlighter chosen just above; nothing is
  // asserted about it.
  memo->GetMemo()->SetText(QStringLiteral("<a href=\"x\">text</a>"));
  memo->resize(500, 200);
  memo->grab().save(ScreenshotPath("HighlightMemo.png"));
}

}  // namespace
