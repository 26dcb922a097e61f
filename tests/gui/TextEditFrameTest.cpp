// The text edit frame over the real editor frame: actions and the focus, case conversion, find,
// replace and search again through their dialogs, go to line, saving with an encoding, snippets;
// the memo dialog as the form manager runs it.
#include "GuiTestSupport.h"
#include "PromptService.h"
#include "VGClassManager.h"
#include "fruCustomTextEdit.h"
#include "fruMemo.h"
#include "fruSynEditImp.h"
#include "fuCustomTextEditor.h"
#include "fuFindText.h"
#include "uActionList.h"
#include "uCommonFormManager.h"
#include "uCoreTypes.h"
#include "uSearchInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Puts a text edit frame and a plain edit box into one active window, so that tests can move the
// focus between the editor and something outside it. Find and replace settings live in Search,
// which the frame works on by pointer; tests read it to see what a dialog stored, or fill it to
// prepare a search. Dialogs block their caller, so the code that fills in and closes one is handed
// to WhenModal before the call that opens it. Plain prompts take queued replies from a
// TScriptedPromptService, which also records what was asked.
class TextEditFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&Window);
    Outside = new QLineEdit(&Window);
    layout->addWidget(Outside);
    Edit = CreateFrame<TfrmCustomTextEdit>(&Window, &Search, TTextEditorFrameClass::Of<TfrmSynEditImp>(),
                                           GetNullLocalizer());
    layout->addWidget(Edit);
    Window.resize(600, 400);
    Window.show();
    QApplication::setActiveWindow(&Window);
    // Focus needs an active window. The fatal assertion ends SetUp here if the window does not
    // become active, and the test body is then skipped.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    Editor = Edit->GetEditor();
  }
  // Puts the focus into the editor and then refreshes the actions, in that order, because their
  // enabled state depends on where the focus is. Tests call it again after a dialog has closed.
  void FocusEditor() {
    // A modal dialog that closed leaves the window inactive here.
    QApplication::setActiveWindow(&Window);
    Editor->GetEditorControl()->setFocus();
    Edit->UpdateActions();
  }

  // Before the window: the frame on it uses the parameters until it goes.
  TSearchInfo Search;
  QWidget Window;
  // Owned by Window, which deletes its child widgets; tests must not delete them.
  QLineEdit* Outside = nullptr;
  TfrmCustomTextEdit* Edit = nullptr;
  TfrmTextEditorImp* Editor = nullptr;
};

}  // namespace

// A letter after a space, hyphen, apostrophe, dot or comma goes to upper case and the rest to
// lower case, so "SELECT" gives "Select". The characters _, # and @ do not start a new word: "b_c"
// gives "B_c".
TEST(TextEditNameCase, WordsStartInUpperCase) {
  const TWordDelimiters delimiters = DefaultWordDelimiters();
  const std::pair<const char*, const char*> cases[] = {
      {"hello world-wide", "Hello World-Wide"},
      {"o'neil", "O'Neil"},
      {"SELECT a.b_c,d", "Select A.B_c,D"},
      {"line\tone\nline two", "Line\tone\nline Two"},  // tabs and line breaks continue a word
      {"x#y@z", "X#y@z"},
      {"ärger über", "Ärger Über"},
  };
  // The conversion from UTF-8 matters for the case with umlauts, whose first letters take more
  // than one byte.
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(ToNameCase(QString::fromUtf8(text), delimiters), QString::fromUtf8(expected)) << text;
}

TEST_F(TextEditFrame, ActionsWorkOnlyWithTheFocusInTheEditor) {
  Edit->SetText("select 1");
  FocusEditor();
  EXPECT_TRUE(Edit->aFind->isEnabled());
  EXPECT_TRUE(Edit->aSaveToFile->isEnabled());
  EXPECT_TRUE(Edit->aConvertToUpperCase->isEnabled());
  EXPECT_EQ(Edit->aRedo->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(Edit->aLoadFromFile->shortcuts().size(), 2);

  // An edit box of the same window outside the frame.
  Outside->setFocus();
  // The test refreshes the states itself after moving the focus, so it does not depend on when the
  // application would do so.
  Edit->UpdateActions();
  for (QAction* action : Edit->GetActionList()->actions())
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();

  // Read-only: no case conversion, no replace, no loading.
  Edit->SetReadOnly(true);
  // The focus is still in the outside box, where every action is disabled. It has to return to the
  // editor for the checks below to show the effect of read-only alone.
  FocusEditor();
  EXPECT_TRUE(Edit->aFind->isEnabled());
  EXPECT_FALSE(Edit->aReplace->isEnabled());
  EXPECT_FALSE(Edit->aConvertToNameCase->isEnabled());
  EXPECT_FALSE(Edit->aLoadFromFile->isEnabled());

  QMenu menu;
  // The frame is still read-only here, yet Replace and Load are listed: read-only disables these
  // actions but does not take them out of the menu.
  Edit->FillPopupMenu(&menu);
  QStringList captions;
  for (QAction* item : menu.actions()) captions << (item->isSeparator() ? "-" : item->text());
  EXPECT_EQ(captions.join('|'),
            "&Undo|Re&do|-|Cu&t|&Copy|&Paste|-|Go to line...|-|Case conversion|-|Select &All|-|&Find...|"
            "&Replace...|Search A&gain|-|&Load From File...|&Save To File...");
  // A missing menu is a caller's error and raises an assertion.
  EXPECT_THROW(Edit->FillPopupMenu(nullptr), EAssertionFailed);
}

TEST_F(TextEditFrame, CaseConversionSelectsTheConvertedText) {
  Edit->SetText("say hello world-wide now");
  // Offsets count from 0 and the end is exclusive: 4 is the "h" of "hello" and 20 the space after
  // "wide".
  Editor->SetSelection(4, 20);
  Edit->ConvertToNameCase();
  EXPECT_EQ(Edit->GetText(), "say Hello World-Wide now");
  EXPECT_EQ(Edit->GetSelText(), "Hello World-Wide");
  // No new selection is made for the next two conversions. They work on the text that the previous
  // one left selected.
  Edit->ConvertToUpperCase();
  EXPECT_EQ(Edit->GetText(), "say HELLO WORLD-WIDE now");
  Edit->ConvertToLowerCase();
  EXPECT_EQ(Edit->GetSelText(), "hello world-wide");

  // Over a line break the selection still covers the converted text.
  Edit->SetText("ab\ncd");
  Editor->SelectAll();
  Edit->ConvertToUpperCase();
  EXPECT_EQ(Edit->GetText(), "AB\nCD");
  EXPECT_EQ(Edit->GetSelText(), "AB\nCD");

  // No selection: nothing replaced, an empty selection at the caret.
  Edit->SetText("abc");
  Editor->SetCaretPos({2, 1});
  Edit->SetModified(false);
  Edit->ConvertToUpperCase();
  EXPECT_EQ(Edit->GetText(), "abc");
  EXPECT_TRUE(Editor->IsSelectionEmpty());
  // The column comes first in TBufferCoord, then the line, both counted from 1.
  EXPECT_EQ(Editor->GetCaretPos(), (TBufferCoord{2, 1}));
}

TEST_F(TextEditFrame, FindContinuesFromTheCursorAndSearchAgainIsSilent) {
  TScriptedPromptService script;
  TPromptServiceScope scope(&script);
  Edit->SetText("one two one two one");
  Editor->SetCaretPos({1, 1});
  FocusEditor();
  // Nothing has been searched yet, so there is nothing to repeat.
  EXPECT_FALSE(Edit->CanSearchAgain());
  // Find() does not return until the dialog closes, so the callback has to end it with OK or
  // reject(). Otherwise the test would hang.
  WhenModal<TfmFindText>([](TfmFindText* dialog) {
    EXPECT_EQ(dialog->FindCombo()->currentText(), "one");  // the word at the caret
    dialog->FindCombo()->setEditText("two");
    EXPECT_TRUE(dialog->Origin().Second->isChecked());  // entire scope, as the parameters start
    ExecuteAction(dialog->GetOkAction());
  });
  Edit->Find();
  // The first search covered the entire scope. Afterwards the origin is set to the cursor, because
  // a repeated search of the entire scope would find the same place again.
  EXPECT_EQ(Search.Origin, soriFromCursor);
  EXPECT_EQ(Search.LastSearch, slsFind);
  EXPECT_EQ(Search.FindHistory, QStringList({"two"}));
  // In "one two one two one" the word "two" starts at offsets 4 and 12. Find() selects the first
  // and SearchAgain() the second.
  EXPECT_EQ(Editor->GetSelStart(), 4);
  FocusEditor();
  EXPECT_TRUE(Edit->CanSearchAgain());
  Edit->SearchAgain();
  EXPECT_EQ(Editor->GetSelStart(), 12);
  // Nothing more: no message, the selection collapsed.
  Edit->SearchAgain();
  EXPECT_TRUE(script.Asked().isEmpty());

  // A failed find says so.
  WhenModal<TfmFindText>([](TfmFindText* dialog) {
    dialog->FindCombo()->setEditText("three");
    ExecuteAction(dialog->GetOkAction());
  });
  Edit->Find();
  // The count is 1 because the search that ran out above asked nothing. A search started from the
  // dialog reports a miss, a repeated one does not.
  ASSERT_EQ(script.Asked().size(), 1);
  EXPECT_EQ(script.Asked().at(0).Dialog.GetContent(), "Search string 'three' not found.");

  // Cancelled: nothing searched, the parameters as they were.
  WhenModal<TfmFindText>([](TfmFindText* dialog) {
    dialog->FindCombo()->setEditText("one");
    dialog->reject();
  });
  Edit->Find();
  // The "one" typed before cancelling is dropped, and the text of the last confirmed search stays.
  EXPECT_EQ(Search.FindText, "three");
}

// Drives both dialogs on one TSearchInfo without an editor, so what one dialog stores is what the
// next one starts from.
TEST(FindReplaceDialogs, RegularExpressionsDisableWholeWordsAndReplaceAllSetsItsFlag) {
  TSearchInfo search;
  search.Options = soPromptOnReplace | soWholeWordsOnly | soReplace;
  WhenModal<TfmFindText>([](TfmFindText* dialog) {
    EXPECT_TRUE(dialog->WholeWordsBox()->isEnabled());
    dialog->RegularExpressionsBox()->setChecked(true);
    EXPECT_FALSE(dialog->WholeWordsBox()->isEnabled());
    dialog->Direction().Second->setChecked(true);
    ExecuteAction(dialog->GetOkAction());
  });
  EXPECT_TRUE(ShowFindDialog(nullptr, GetNullLocalizer(), "abc", &search));
  EXPECT_EQ(search.FindText, "abc");
  // Whole words stays set although its box was disabled by regular expressions: disabling the box
  // does not clear the option. soReplace also passes through the find dialog unchanged.
  EXPECT_EQ(search.Options, soPromptOnReplace | soWholeWordsOnly | soRegularExpressions | soReplace);
  EXPECT_EQ(search.Direction, sdBackward);

  search.ReplaceText = "old";
  WhenModal<TfmReplaceText>([](TfmReplaceText* dialog) {
    EXPECT_EQ(dialog->FindCombo()->currentText(), "abc");  // a blank initial text gives the last one
    EXPECT_EQ(dialog->ReplaceCombo()->currentText(), "old");
    EXPECT_FALSE(dialog->WholeWordsBox()->isEnabled());
    dialog->ReplaceCombo()->setEditText("xyz");
    dialog->PromptOnReplaceBox()->setChecked(false);
    dialog->ReplaceAllButton()->click();
  });
  EXPECT_TRUE(ShowReplaceDialog(nullptr, GetNullLocalizer(), "  ", &search));
  // Replace All swaps soReplace for soReplaceAll, so the two are not set together. The prompt flag
  // is gone because its box was unchecked. The mask leaves out the other options.
  EXPECT_EQ(search.Options & (soReplace | soReplaceAll | soPromptOnReplace), soReplaceAll);
  EXPECT_EQ(search.DialogResult, mrAll);
  EXPECT_EQ(search.ReplaceHistory, QStringList({"xyz"}));

  WhenModal<TfmReplaceText>([](TfmReplaceText* dialog) { dialog->reject(); });
  EXPECT_FALSE(ShowReplaceDialog(nullptr, GetNullLocalizer(), "", &search));
  // Cancelling does not touch DialogResult, which still holds mrAll from the run before. Callers
  // have to go by the returned value.
  EXPECT_EQ(search.DialogResult, mrAll);
}

// Replaces with and without questions and counts the prompts, which shows whether an occurrence
// was skipped, asked about or replaced silently.
TEST_F(TextEditFrame, ReplaceSkipsOccurrencesThatAlreadyReadAsTheReplacement) {
  TScriptedPromptService script;
  TPromptServiceScope scope(&script);
  // Case-insensitive: "ABC" already is the replacement, the two others are asked about.
  Edit->SetText("abc ABC Abc");
  Editor->SetCaretPos({1, 1});
  FocusEditor();
  // Two replies serve three occurrences. Yes turns the first "abc" into "ABC", and No is meant for
  // the last one. A question about the middle occurrence would use up the No too early.
  script.Push(TPromptReply::Press(tdrYes));
  script.Push(TPromptReply::Press(tdrNo));
  WhenModal<TfmReplaceText>([](TfmReplaceText* dialog) {
    dialog->FindCombo()->setEditText("abc");
    dialog->ReplaceCombo()->setEditText("ABC");
    EXPECT_TRUE(dialog->PromptOnReplaceBox()->isChecked());
    ExecuteAction(dialog->GetOkAction());
  });
  Edit->Replace();
  EXPECT_EQ(Search.LastSearch, slsReplace);
  EXPECT_EQ(Edit->GetText(), "ABC ABC Abc");
  // Replace() stops after the first occurrence it asked about, so one question has been put so
  // far. SearchAgain() has to be called for the others.
  ASSERT_EQ(script.Asked().size(), 1);
  EXPECT_EQ(script.Asked().at(0).Dialog.GetContent(), "Replace this occurence of 'abc'?");
  // Search again goes on with the next occurrences: the equal one silently, the last one asked.
  Edit->SearchAgain();
  Edit->SearchAgain();
  EXPECT_EQ(script.Asked().size(), 2);
  EXPECT_EQ(Edit->GetText(), "ABC ABC Abc");

  // A search text equal to the replacement never asks.
  script.ClearAsked();
  Search.SetFindText("ABC");
  Search.SetReplaceText("ABC");
  Search.Options = soPromptOnReplace | soCaseSensitive | soReplace;
  Search.Origin = soriEntireScope;
  // The call still reports success although the occurrence already reads as wanted. No reply is
  // queued, because no question may come.
  EXPECT_TRUE(Editor->ReplaceNext(&Search));
  EXPECT_TRUE(script.Asked().isEmpty());

  // Replace All chosen in the dialog: search again replaces every occurrence without a question.
  Edit->SetText("a1 a2 a3");
  Search.SetFindText("a");
  Search.SetReplaceText("b");
  // soReplaceAll wins over soPromptOnReplace: with both set, one call changes the three
  // occurrences without asking.
  Search.Options = soPromptOnReplace | soCaseSensitive | soReplaceAll;
  Search.Origin = soriEntireScope;
  // Tells SearchAgain() to repeat a replacement and not a find; without a dialog the test has to
  // set it.
  Search.LastSearch = slsReplace;
  Edit->SearchAgain();
  EXPECT_EQ(Edit->GetText(), "b1 b2 b3");
  EXPECT_TRUE(script.Asked().isEmpty());
}

// Saves the same text twice in an encoding that cannot hold it, once cancelled and once switched
// to UTF-8, and then loads the file back.
TEST_F(TextEditFrame, SavingInAnEncodingThatLosesCharactersAsksFirst) {
  TScriptedPromptService script;
  TPromptServiceScope scope(&script);
  QTemporaryDir folder;
  const QString fileName = folder.filePath("query.sql");
  Edit->SetText(QString::fromUtf8("select '漢字'"));

  // The OEM code page cannot hold the text: the question comes, and Cancel writes nothing.
  script.Push(TPromptReply::ChooseFile(fileName).ChooseEncoding(teOEM));
  script.Push(TPromptReply::Press("Cancel"));
  Edit->SaveToFileWithDialog();
  ASSERT_EQ(script.Asked().size(), 2);
  EXPECT_EQ(script.Asked().at(1).Dialog.GetInstruction(), "Possible information lost");
  // The warning has to come before the file is opened for writing; otherwise Cancel would leave an
  // empty file behind.
  EXPECT_FALSE(QFile::exists(fileName));

  // "Save as UTF8" writes UTF-8 with a byte-order mark.
  script.Push(TPromptReply::ChooseFile(fileName).ChooseEncoding(teOEM));
  script.Push(TPromptReply::Press("Save as UTF8"));
  Edit->SaveToFileWithDialog();
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Compares raw bytes, because the byte-order mark could go unnoticed once the file is decoded as
  // text.
  EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("select '漢字'").toUtf8());
  file.close();

  // Loading it back in UTF-8.
  Edit->SetText(QString());
  script.Push(TPromptReply::ChooseFile(fileName).ChooseEncoding(teUTF8));
  Edit->LoadFromFileWithDialog();
  EXPECT_EQ(Edit->GetText(), QString::fromUtf8("select '漢字'"));
}

TEST_F(TextEditFrame, GoToLineKeepsTheColumnAndIgnoresAnEntryThatIsNoNumber) {
  TScriptedPromptService script;
  TPromptServiceScope scope(&script);
  Edit->SetText("a1234\nb1234\nc1234");
  Editor->SetCaretPos({3, 1});
  script.Push(TPromptReply::Press(tdrOk).Type("3"));
  Edit->GoToLineWithDialog();
  EXPECT_EQ(Editor->GetCaretPos(), (TBufferCoord{3, 3}));
  EXPECT_EQ(script.Asked().at(0).Dialog.GetContent(), "Enter line number");
  script.Push(TPromptReply::Press(tdrOk).Type("two"));
  Edit->GoToLineWithDialog();
  // "two" is confirmed with OK but is no number, so the caret stays and no error is raised.
  EXPECT_EQ(Editor->GetCaretPos(), (TBufferCoord{3, 3}));
  // Both numbers are padded on the left, to five characters before the colon and to six after it.
  EXPECT_EQ(Edit->GetCaretText(), "    3:     3");
}

TEST_F(TextEditFrame, SnippetsAreOfferedOnlyWhileSwitchedOn) {
  // Added while snippets are still switched off. The group keeps the snippet, and it is offered
  // once Enabled is set.
  Edit->GetCodeSnippetAbility()->RootGroup()->AddSnippet("count", "SELECT COUNT(*) FROM t");
  Edit->InsertSnippet();  // off: no dialog
  EXPECT_TRUE(Edit->IsEmpty());
  Edit->GetCodeSnippetAbility()->Enabled = true;
  WhenModal<TfmSelectCodeSnippet>([](TfmSelectCodeSnippet* dialog) {
    QTreeWidget* tree = dialog->GetSnippetsFrame()->Tree();
    // The snippet was added to the root group, so it is the first top-level item. OK inserts the
    // current item, which is why one is selected first.
    tree->setCurrentItem(tree->topLevelItem(0));
    ExecuteAction(dialog->GetOkAction());
  });
  Edit->InsertSnippet();
  EXPECT_EQ(Edit->GetText(), "SELECT COUNT(*) FROM t");
}

TEST_F(TextEditFrame, NotifiersAndHighlighter) {
  int changed = 0, highlighter = 0;
  struct TCounter {
    int* Count;
    void Bump(TObject*) { ++*Count; }
  } changedCounter{&changed}, highlighterCounter{&highlighter};
  Edit->GetChangedNotifier()->Subscribe(TNotifyEvent::Bind<&TCounter::Bump>(&changedCounter));
  Edit->GetHighlighterChangedNotifier()->Subscribe(TNotifyEvent::Bind<&TCounter::Bump>(&highlighterCounter));
  Edit->SetText("x");
  // At least one notification is required and not an exact number, since setting a text may report
  // more than one change.
  EXPECT_GE(changed, 1);
  Edit->SetHighlighterKind(hkSQL);
  Edit->SetHighlighterKind(hkSQL);
  // The second call sets the kind that is already in use and must not notify again.
  EXPECT_EQ(highlighter, 1);
  EXPECT_EQ(Edit->GetHighlighter()->GetKind(), hkSQL);
}

namespace {

// Gives the form manager a class manager that names a server kind, which is enough to run the text
// editor dialog without a connection.
class TTestClassManager : public TCommonClassManager {
  VG_CLASS(TTestClassManager, TCommonClassManager)
 public:
  void GetServerKindId(QString& id) override { id = QStringLiteral("db2"); }
};

}  // namespace

// ExecuteTextEditor() answers true, and writes to the caller's text, when the text is editable,
// was changed and is confirmed with OK. The runs below break one condition at a time before the
// one that meets all three.
TEST(TextEditorDialog, ReadOnlyOrUnchangedTextsAnswerFalse) {
  TTestClassManager classManager;
  TCommonFormManager manager(&classManager);
  QString text = "original";
  // Read-only: even with OK the text stays and the answer is False.
  WhenModal<TfmCustomTextEditor>([](TfmCustomTextEditor* dialog) {
    // An empty title gives the default "Text editor"; a title passed in, such as "Notes" below, is
    // shown as it is.
    EXPECT_EQ(dialog->windowTitle(), "Text editor");
    EXPECT_TRUE(dialog->GetReadOnly());
    dialog->SetText("edited");
    ExecuteAction(dialog->GetOkAction());
  });
  EXPECT_FALSE(manager.ExecuteTextEditor(text, true, QString(), hkPlainText, 0));
  EXPECT_EQ(text, "original");

  WhenModal<TfmCustomTextEditor>([](TfmCustomTextEditor* dialog) { ExecuteAction(dialog->GetOkAction()); });
  EXPECT_FALSE(manager.ExecuteTextEditor(text, false, "Notes", hkPlainText, 0));

  WhenModal<TfmCustomTextEditor>([](TfmCustomTextEditor* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Notes");
    dialog->SetText("edited");
    dialog->reject();
  });
  EXPECT_FALSE(manager.ExecuteTextEditor(text, false, "Notes", hkPlainText, 0));

  WhenModal<TfmCustomTextEditor>([](TfmCustomTextEditor* dialog) {
    // Without any click the focus already sits in the default control, so the user can type at
    // once.
    EXPECT_EQ(dialog->focusWidget(), dialog->GetDefaultFocusControl());
    dialog->SetText("edited");
    ExecuteAction(dialog->GetOkAction());
  });
  EXPECT_TRUE(manager.ExecuteTextEditor(text, false, "Notes", hkPlainText, 0));
  EXPECT_EQ(text, "edited");

  // XML: formatted for editing, joined again when asked.
  QString xml = "<a><b>1</b></a>";
  WhenModal<TfmCustomTextEditor>([](TfmCustomTextEditor* dialog) {
    // The source has no line break, so one found here comes from the formatting.
    EXPECT_TRUE(dialog->GetText().contains('\n'));
    dialog->SetText(dialog->GetText().replace("1", "2"));
    ExecuteAction(dialog->GetOkAction());
  });
  EXPECT_TRUE(manager.EditXMLText(xml, true, false, QString(), 0, true));
  // The result is joined into one line again, while the edit from 1 to 2 survives.
  EXPECT_FALSE(xml.contains('\n'));
  EXPECT_TRUE(xml.contains("<b>2</b>"));
}

// Uses texts with \r\n line breaks, where any conversion inside the editor would show as a
// difference. Opening such a text and pressing OK must not count as a change.
TEST(TextEditorDialog, OkWithoutAnEditChangesNothingAndAnEditKeepsTheLineBreaks) {
  TTestClassManager classManager;
  TCommonFormManager manager(&classManager);
  const QString original = "select 1\r\nfrom t\r\n";
  QString text = original;
  WhenModal<TfmCustomTextEditor>([](TfmCustomTextEditor* dialog) { ExecuteAction(dialog->GetOkAction()); });
  EXPECT_FALSE(manager.ExecuteTextEditor(text, false, "Notes", hkSQL, 0));
  EXPECT_EQ(text, original);

  WhenModal<TfmCustomTextEditor>([](TfmCustomTextEditor* dialog) {
    dialog->SetText(dialog->GetText() + "where a = 1");
    ExecuteAction(dialog->GetOkAction());
  });
  EXPECT_TRUE(manager.ExecuteTextEditor(text, false, "Notes", hkSQL, 0));
  // The result has \r\n between the lines again, whichever line break GetText() gave the dialog
  // code, and no break is added after the last line.
  EXPECT_EQ(text, "select 1\r\nfrom t\r\nwhere a = 1");

  // XML shown as it is: OK alone leaves it, line breaks and all.
  const QString xmlOriginal = "<a>\r\n  <b>1</b>\r\n</a>";
  QString xml = xmlOriginal;
  WhenModal<TfmCustomTextEditor>([](TfmCustomTextEditor* dialog) { ExecuteAction(dialog->GetOkAction()); });
  EXPECT_FALSE(manager.EditXMLText(xml, false, false, QString(), 0, false));
  EXPECT_EQ(xml, xmlOriginal);
}

TEST(MemoFrame, ContextMenuOffersTheEditingActions) {
  // Declared before the memo, which works on it by pointer, so it is destroyed after the memo.
  TSearchInfo search;
  std::unique_ptr<TfrmMemo> memo(CreateFrame<TfrmMemo>(
      nullptr, &search, TTextEditorFrameClass::Of<TfrmSynEditImp>(), GetNullLocalizer()));
  memo->SetHighlighterKind(hkSQL);
  EXPECT_EQ(memo->GetTextEdit()->GetHighlighter()->GetKind(), hkSQL);
  memo->SetText("select 1");
  EXPECT_EQ(memo->GetText(), "select 1");

  QStringList captions;
  // The menu blocks DoContextPopup() until it closes, so the test cannot look at it after the
  // call. This timer fires while the menu is open, reads its captions and closes it.
  QTimer closer;
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [&closer, &captions] {
    // No popup is open until the menu appears. The timer then simply tries again 10 ms later.
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* item : menu->actions())
        if (!item->isSeparator()) captions << item->text();
      // Stopped before the menu closes, so the captions are collected once. Closing the menu lets
      // DoContextPopup() return.
      closer.stop();
      menu->close();
    }
  });
  closer.start();
  // Passed by reference and set to true by the handler that showed the menu. It starts as false so
  // that the check below proves the request was taken.
  bool handled = false;
  QWidget* control = memo->GetTextEdit()->GetEditor()->GetEditorControl();
  // The editor control hands its context-menu request to the text edit frame, which passes it on.
  memo->GetTextEdit()->GetEditor()->DoContextPopup(control, QPoint(5, 5), handled);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(captions.contains("&Find..."));
  EXPECT_TRUE(captions.contains("Case conversion"));
}
