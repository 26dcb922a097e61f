// The SQL editor frame: its four editor features, the texts and copies with folding on, the
// completion lines and the parameter hint.
#include "DBASynMemo.h"
#include "fruDBASynEditContainer.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Lets the completion list show.
struct TAllowCompletion {
  void Handle(const QString&, bool& allowed) { allowed = true; }
};

// Asks for a red circle beside line 2.
struct TMarkLineTwo {
  void Handle(QObject*, int line, TColor& pen, TColor& brush, bool& draw) {
    draw = line == 2;
    pen = clRed;
    brush = clRed;
  }
};

std::unique_ptr<TfrmDBASynEditContainer> MakeEditor() {
  return std::unique_ptr<TfrmDBASynEditContainer>(CreateFrame<TfrmDBASynEditContainer>());
}

}  // namespace

TEST(SQLEditorContainer, FeaturesGutterAndMarkers) {
  auto editor = MakeEditor();
  TEditorFeatureAbilities features;
  ObtainEditorFeatures(editor.get(), features);
  EXPECT_TRUE(features.CodeCompletion->Supported());
  EXPECT_TRUE(features.CodeHint->Supported());
  EXPECT_TRUE(features.CodeFolding->Supported());
  EXPECT_TRUE(features.ChangeMarkers->Supported());
  EXPECT_FALSE(features.CodeFolding->GetActive());
  EXPECT_FALSE(features.ChangeMarkers->Feature()->GetEnabled());

  features.CodeFolding->SetActive(true);
  features.ChangeMarkers->SetEnabled(true);
  EXPECT_TRUE(editor->Memo()->FoldingBarShown);
  EXPECT_GE(editor->GutterWidth(), editor->GetLineHeight() + 26);
  // A narrow gutter is widened to what folding and markers need.
  TEditorDisplayProperties display;
  display.GutterWidth = 0;
  editor->ApplyDisplayProperties(&display);
  EXPECT_EQ(editor->GutterWidth(), editor->GetLineHeight() + 26);

  // New text resets every marker.
  editor->SetText("select 1;\nselect 2;");
  editor->Memo()->insertAt("x", 1, 0);
  EXPECT_EQ(editor->ChangeMarkers()->Plugin()->LineColor(1), editor->GetMarkerColor2());
  editor->SetText("select 3;\nselect 4;");
  EXPECT_EQ(editor->ChangeMarkers()->Plugin()->LineColor(1), clNone);

  // Line marks asked of the frame's owner are drawn as circles in the gutter.
  TMarkLineTwo mark;
  editor->OnGutterMark = TEditorGutterMarkEvent::Bind<&TMarkLineTwo::Handle>(&mark);
  editor->resize(400, 300);
  const int height = editor->GetLineHeight();
  const QImage picture = editor->Memo()->viewport()->grab().toImage();
  const int left = int(editor->Memo()->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0L)) + 2;
  EXPECT_EQ(picture.pixelColor(left + height / 2, height + height / 2), QColor(Qt::red));
  EXPECT_NE(picture.pixelColor(left + height / 2, height / 2), QColor(Qt::red));

  // Links follow the general options.
  TEditorGeneralProperties general;
  general.HighlightLinks = true;
  editor->ApplyGeneralProperties(&general);
  EXPECT_TRUE(editor->Memo()->HyperlinksAllowed);
}

TEST(SQLEditorContainer, TextAndCopiesKeepCollapsedLines) {
  auto editor = MakeEditor();
  const QString script = "select 1;\n/* REGION r */\nselect 2;\nselect 3;\n/* ENDREGION */\nselect 4;";
  editor->SetText(script);
  editor->Memo()->setSelection(0, 0, 2, 3);
  QApplication::clipboard()->clear();
  editor->CopyToClipboard();  // folding off: the control's own copy
  EXPECT_EQ(QApplication::clipboard()->text(), "select 1;\n/* REGION r */\nsel");

  editor->SetActive(true);
  editor->Rescan();
  editor->CodeFolder()->Folding()->CollapseAt(1);
  EXPECT_EQ(editor->Memo()->LineCount(), 6);
  EXPECT_EQ(editor->GetText(), script);

  // Selected from line 0 into the line after the collapsed region.
  editor->Memo()->setSelection(0, 7, 5, 6);
  editor->CopyToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text(),
            "1;\n/* REGION r */\nselect 2;\nselect 3;\n/* ENDREGION */\nselect");
  editor->CutToClipboard();
  EXPECT_EQ(editor->GetText(), "select  4;");
  editor->Undo();
  EXPECT_EQ(editor->GetText(), script);

  // Folding a selection puts region markers around its lines and collapses the new region.
  editor->ExpandAll();
  editor->Memo()->setSelection(5, 0, 5, 4);
  editor->FoldSelection("Tail");
  QString folded = script;
  folded.replace("select 4;", "/* REGION Tail */\nselect 4;\n/* ENDREGION */");
  EXPECT_EQ(editor->GetText().toStdString(), folded.toStdString());
  EXPECT_EQ(editor->Memo()->LineText(5), "/* REGION Tail */");
  EXPECT_FALSE(editor->Memo()->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 6L));
  EXPECT_FALSE(editor->Memo()->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 7L));
}

TEST(SQLEditorContainer, CompletionLinesByKind) {
  auto editor = MakeEditor();
  struct Case {
    quint8 kind;
    const char* line;
  };
  const Case cases[] = {
      {0, "\\color{clBlue}table\\color{clNone}\\column{}\\style{+B} customers\\style{-B}"},
      {1, "table\\column{}\\style{+B} customers\\style{-B} \\color{clMaroon}(id int)\\color{clNone}"},
      {2, "table\\column{}\\style{+B} customers\\style{-B}"},
      {3, "\\color{clBlue}table\\color{clNone}\\column{}\\style{+B} customers\\style{-B}"},
      {4, "\\color{clBlue}table\\color{clNone}\\column{}\\style{+B} customers\\style{-B}"},
  };
  for (const Case& c : cases) {
    editor->ClearItems();
    TCodeCompletionItem* item = editor->AddItem(c.kind, "customers", "ins", "(id int)");
    item->Category = "table";
    editor->PublishItems();
    ASSERT_EQ(editor->CompletionProposal()->ItemList.size(), 1) << int(c.kind);
    EXPECT_EQ(editor->CompletionProposal()->ItemList[0], c.line) << int(c.kind);
    EXPECT_EQ(editor->CompletionProposal()->InsertList, QStringList{"ins"});
  }
  editor->ClearItems();
  editor->AddItem(5, "skipped", "skipped", "");
  editor->AddItem(2, "orders", "orders", "");
  editor->PublishItems();
  EXPECT_EQ(editor->GetItemCount(), 2);
  EXPECT_EQ(editor->CompletionProposal()->InsertList, QStringList{"orders"});
  EXPECT_EQ(editor->CompletionProposal()->AssignedList.size(), 1);

  // The proposal shows the lines without markup and inserts the chosen text over the word.
  TAllowCompletion allow;
  editor->OnCompletionExecute = TEditorAllowEvent::Bind<&TAllowCompletion::Handle>(&allow);
  editor->SetText("select * from ord");
  editor->Memo()->setCursorPosition(0, 17);
  ASSERT_TRUE(editor->CompletionProposal()->Execute());
  EXPECT_EQ(editor->CompletionProposal()->ShownLines(), QStringList{" orders"});
  editor->CompletionProposal()->Accept(0);
  EXPECT_EQ(editor->GetText(), "select * from orders");
  // Typing the trigger character opens the list once the timer runs out; Escape closes it.
  editor->SetText("select * from ");
  editor->Memo()->setCursorPosition(0, 14);
  editor->SetTimerInterval(0);
  QTest::keyClicks(editor->Memo(), "s.");
  EXPECT_FALSE(editor->CompletionProposal()->IsActive());
  QTest::qWait(20);
  EXPECT_TRUE(editor->CompletionProposal()->IsActive());
  QTest::keyClick(editor->Memo(), Qt::Key_Escape);
  EXPECT_FALSE(editor->CompletionProposal()->IsActive());
  // The shortcut opens it at once; Enter takes the entry.
  QTest::keyClick(editor->Memo(), Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(editor->CompletionProposal()->IsActive());
  QTest::keyClick(editor->Memo(), Qt::Key_Return);
  EXPECT_EQ(editor->GetText(), "select * from s.orders");

  // Nothing starts with what was typed: no list.
  editor->SetText("select * from cu");
  editor->Memo()->setCursorPosition(0, 16);
  EXPECT_FALSE(editor->CompletionProposal()->Execute());
  EXPECT_FALSE(editor->CompletionProposal()->IsActive());
}

TEST(SQLEditorContainer, ParameterHintLines) {
  auto editor = MakeEditor();
  // Ten parameters of about 25 characters make three lines of at most about 120.
  for (int i = 0; i < 10; ++i)
    editor->AddHint(QStringLiteral("parameter_%1").arg(i), "varchar(200)", "IN", "");
  editor->SetHintPrefix("integer");
  editor->SetHintIndex(4);
  QStringList lines;
  editor->BuildParamLines(lines);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(editor->ParamLineStarts(), (std::vector<int>{0, 4, 8, 10}));
  EXPECT_TRUE(lines[0].startsWith("(\"IN parameter_0: varchar(200)\",\"IN parameter_1"));
  EXPECT_TRUE(lines[2].endsWith("\"IN parameter_9: varchar(200)\"): integer"));
  // The current parameter (4) opens the second line, in bold.
  EXPECT_TRUE(editor->ParamLineMarkup(1).startsWith(
      "\\style{~B}\\color{$00888888}IN\\color{clBlack} parameter_4: \\color{$00888888}varchar(200)"
      "\\color{clBlack}\\style{~B}, \\color{$00888888}IN"));
  EXPECT_TRUE(editor->ParamLineMarkup(1).endsWith("varchar(200)\\color{clBlack},"));
  EXPECT_TRUE(editor->ParamLineMarkup(2).endsWith("\\color{clBlack}): integer"));
  EXPECT_TRUE(editor->ParamLineMarkup(0).startsWith("(\\color{$00888888}IN"));
  EXPECT_EQ(editor->ParamLineMarkup(3), "");

  // No parameters but a result type: no parameter line.
  editor->ClearHints();
  lines.clear();
  editor->BuildParamLines(lines);
  EXPECT_TRUE(lines.isEmpty());

  // The description: quoted, indented, quotes doubled, an empty line kept.
  lines.clear();
  TfrmDBASynEditContainer::BuildDescriptionLines("Returns the \"count\".\r\n\r\nSee also", lines);
  EXPECT_EQ(lines, (QStringList{"\"    Returns the \"\"count\"\".\"", "\"    \"", "\"    See also\""}));
  lines.clear();
  TfrmDBASynEditContainer::BuildDescriptionLines(QString(130, 'w') + " end", lines);
  EXPECT_EQ(lines, (QStringList{"\"    " + QString(130, 'w') + "\"", "\"    end\""}));

  // The whole hint, filled through the frame's event.
  editor->AddHint("a", "int", "IN", "");
  editor->SetHintSuffix("Adds.");
  bool allowed = true;
  editor->ParamHintExecute(allowed);
  EXPECT_TRUE(allowed);
  EXPECT_EQ(editor->ParamProposal()->ItemList, (QStringList{"(\"IN a: int\"): integer", "\"    Adds.\""}));
  EXPECT_EQ(editor->ParamProposal()->ItemIndex, -1);

  // Shown through the frame's event: the parameter line drawn by the frame, the current
  // parameter bold.
  struct TAllow {
    void Handle(const QString&, bool& allowed) { allowed = true; }
  } allow;
  editor->OnParamHintExecute = TEditorAllowEvent::Bind<&TAllow::Handle>(&allow);
  editor->SetHintIndex(0);
  ASSERT_TRUE(editor->ParamProposal()->Execute());
  EXPECT_EQ(editor->ParamProposal()->ShownLines(), (QStringList{"(IN a: int): integer", "\"    Adds.\""}));
  EXPECT_EQ(editor->ParamProposal()->ShownRichText()[0],
            "(<span style=\"color:#888888;font-weight:bold\">IN</span>"
            "<span style=\"color:#000000;font-weight:bold\"> a: </span>"
            "<span style=\"color:#888888;font-weight:bold\">int</span>"
            "<span style=\"color:#000000\">): integer</span>");
  editor->ParamProposal()->Close();
}
