// The editor frame over the editor control: lines, selection and caret conventions, line marks and
// their colours, bracket matching, words and links, highlighters and dialect word lists, options,
// files and export.
#include "DBASynMemo.h"
#include "GuiTestSupport.h"
#include "cCustomHighlighter.h"
#include "cSynEditTextExport.h"
#include "fruSynEditImp.h"
#include "uSearchInfo.h"

#include <Qsci/qscilexersql.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test a new frame of 600 by 400 pixels. The fixture owns the frame; Memo is the editor
// control the frame hands out and is not deleted here.
class SynEditFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    Frame.reset(CreateFrame<TfrmSynEditImp>());
    Frame->resize(600, 400);
    Memo = Frame->Memo();
  }
  // The pixel point of (column, line) in the control's viewport, a little inside the character.
  QPoint PointOf(int column, int line) {
    // Scintilla addresses text by byte position, so the 1-based column and line are converted
    // first. The offsets of 2 pixels and half a line keep the point off the character's edges,
    // where a hit test could pick a neighbour.
    const long position = Memo->RowColToPosition(column, line);
    const int x =
        static_cast<int>(Memo->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position));
    const int y =
        static_cast<int>(Memo->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position));
    return {x + 2, y + Frame->GetLineHeight() / 2};
  }
  int StyleAt(int column, int line) {
    // Scintilla styles text lazily. Running the lexer from 0 to the end (-1) first makes sure the
    // style read next belongs to the present text, even when the editor was never painted.
    Memo->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    return static_cast<int>(
        Memo->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, Memo->RowColToPosition(column, line)));
  }

  std::unique_ptr<TfrmSynEditImp> Frame;
  TDBASynMemo* Memo = nullptr;
};

// Answers the link questions of the frame and records the link clicks.
struct TLinkRecorder {
  QStringList Links;
  QStringList Clicks;
  // Writes the answer in both cases, so a value left by the caller never survives. The comparison
  // is exact, including case and quotes.
  void IsLink(QObject*, const QString& word, bool& isLink) { isLink = Links.contains(word); }
  // Joins word and qualifier with a bar: "employees|hr", or "hr|" when there is no qualifier.
  void Clicked(QObject*, const QString& word, const QString& qualifier) { Clicks << word + u'|' + qualifier; }
};

}  // namespace

TEST_F(SynEditFrame, FindLineReplaceInLineAndLineAccess) {
  // Both start at 7 to show that FindLine writes them even when nothing is found. An empty editor
  // yields -1 and -1, while a miss in a filled one yields position 0 and line -1.
  int position = 7, line = 7;
  Frame->FindLine("x", position, line);
  EXPECT_EQ(position, -1);
  EXPECT_EQ(line, -1);
  EXPECT_TRUE(Frame->IsEmpty());

  Frame->SetText("select a\r\nfrom t\nwhere a = a");
  EXPECT_EQ(Frame->GetLineCount(), 3);
  EXPECT_EQ(Frame->GetLine(1), "from t");
  Frame->FindLine("a =", position, line);
  EXPECT_EQ(position, 7);
  EXPECT_EQ(line, 3);
  Frame->FindLine("missing", position, line);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(line, -1);
  // Case counts.
  Frame->FindLine("FROM", position, line);
  EXPECT_EQ(line, -1);

  // Only the first line containing the text changes: "select a" becomes "select b" and the third
  // line keeps its "a". The CR LF set above also reads back as a single line feed.
  Frame->ReplaceInLine("a", "b");
  EXPECT_EQ(Frame->GetText(), "select b\nfrom t\nwhere a = a");
  Frame->ReplaceInLine("nowhere", "b");
  // The appended text starts a line of its own, index 3, and its final break adds no further line,
  // so index 4 is already out of range.
  Frame->AppendText("order by 1\n");
  EXPECT_EQ(Frame->GetLine(3), "order by 1");
  EXPECT_THROW(Frame->GetLine(4), EListError);

  // Appending after a final line break starts no empty line; the list of lines ends with the text.
  Frame->SetText("a\n");
  Frame->AppendText("b\nc");
  EXPECT_EQ(Frame->GetText(), "a\nb\nc");
  QStringList lines;
  Frame->SetText("x\ny\n");
  Frame->GetLines(lines);
  EXPECT_EQ(lines, QStringList({"x", "y"}));
}

TEST_F(SynEditFrame, SelectionIndexesCountTwoCharacterLineBreaksAndBoundsFollowTheConvention) {
  Frame->SetText("abc\ndefgh\nij");
  // "d" is the fifth character of the CR LF text.
  EXPECT_EQ(Frame->CharIndexAt({1, 2}), 5);
  EXPECT_EQ(Frame->CharIndexToPos(5), (TBufferCoord{1, 2}));
  EXPECT_EQ(Frame->CharIndexToPos(12), (TBufferCoord{1, 3}));
  // The length counts a break after the last line too, although the text has none there.
  EXPECT_EQ(Memo->TextLength(), 3 + 2 + 5 + 2 + 2 + 2);
  // CharAtIndex counts from 1, unlike CharIndexAt: "d" is 5 there and 6 here. Mixing the two
  // shifts the result by one character.
  EXPECT_EQ(Memo->CharAtIndex(4), QChar('\r'));
  EXPECT_EQ(Memo->CharAtIndex(5), QChar('\n'));
  EXPECT_EQ(Memo->CharAtIndex(6), QChar('d'));

  // The end index is exclusive: 6, 7 and 8 are "e", "f" and "g", and 9 is the first character left
  // out.
  Frame->SetSelection(6, 9);
  EXPECT_EQ(Frame->GetSelText(), "efg");
  EXPECT_EQ(Frame->GetSelStart(), 6);
  EXPECT_EQ(Frame->GetSelEnd(), 9);
  EXPECT_EQ(Frame->GetSelLength(), 3);
  int startLine, startColumn, endColumn, endLine;
  Frame->GetSelectionBounds(startLine, startColumn, endColumn, endLine);
  EXPECT_EQ(startLine, 1);
  EXPECT_EQ(startColumn, 2);
  EXPECT_EQ(endColumn, 4);  // the column of "g", the last selected character
  EXPECT_EQ(endLine, 1);

  // Index 11 lies inside the line break: the selection stops at the line's end.
  Frame->SetSelLength(5);
  EXPECT_EQ(Frame->GetSelText(), "efgh");
  Frame->SetSelLength(6);
  EXPECT_EQ(Frame->GetSelText(), "efgh\n");

  // Nothing selected: the end column is one less than the start column.
  Frame->SetSelStart(1);
  EXPECT_TRUE(Frame->IsSelectionEmpty());
  Frame->GetSelectionBounds(startLine, startColumn, endColumn, endLine);
  EXPECT_EQ(startLine, 0);
  EXPECT_EQ(startColumn, 2);
  EXPECT_EQ(endColumn, 1);
  EXPECT_EQ(endLine, 0);
}

TEST_F(SynEditFrame, SettingTheCaretSetsTheLineBeforeTheColumn) {
  Frame->SetText("ab\nabcdef\nxy");
  // Puts the caret on the short line "ab" first. If the column were set before the line, column 5
  // would be cut to 3 there.
  Frame->SetCaretPos({1, 1});
  // Column 5 lies beyond the end of line 1 but inside line 2.
  Frame->SetCaretPos({5, 2});
  EXPECT_EQ(Frame->GetCaretPos(), (TBufferCoord{5, 2}));
  // A column beyond the target line's end stops at its end.
  Frame->SetCaretPos({9, 3});
  // "xy" has two characters, so the last caret column is 3, just after the "y".
  EXPECT_EQ(Frame->GetCaretPos(), (TBufferCoord{3, 3}));
  // Only a line is given here; the caret ends at column 3, which is also the end of "ab".
  Frame->GoToLine(1);
  EXPECT_EQ(Frame->GetCaretPos(), (TBufferCoord{3, 1}));
}

TEST_F(SynEditFrame, LineMarksTakeTheirColoursInOrderAndTheRedLineWins) {
  Frame->SetText("one\ntwo\nthree\nfour\nfive");
  Frame->SetErrorLine(2);
  Memo->SetRedLines({"2", "4"});
  Frame->SetHighlightedLine(3);

  struct TRow {
    int Line;
    bool Special;
    TColor Foreground;
    TColor Background;
  };
  // Looks up the colours for each row through the same call that gathers the marks, and compares
  // them with the expected ones. The trace adds the line number to a failure message.
  auto check = [this](const std::vector<TRow>& rows) {
    for (const TRow& row : rows) {
      SCOPED_TRACE(row.Line);
      bool special = false;
      TColor foreground, background;
      Memo->GetSpecialLineColors(row.Line, special, foreground, background);
      EXPECT_EQ(special, row.Special);
      // Without a mark the two colours carry no meaning, so they are not compared.
      if (!row.Special) continue;
      EXPECT_EQ(foreground, row.Foreground);
      EXPECT_EQ(background, row.Background);
    }
  };
  check({{1, false, {}, {}},
         {2, true, clWhite, clRed},  // error line and red line: white on red
         {3, true, clWhite, clHighlight},
         {4, true, clWhite, clRed},
         {5, false, {}, {}}});
  // What the control paints on screen.
  Memo->RefreshLineDecorations();
  // Reads the colours set on the control after the refresh, not the computed ones. A line without
  // a mark reports clNone.
  EXPECT_EQ(Memo->PaintedLineBackground(2), clRed);
  EXPECT_EQ(Memo->PaintedLineForeground(2), clWhite);
  EXPECT_EQ(Memo->PaintedLineBackground(1), clNone);

  // The frame's handler is the weakest voice; the error line overrides it.
  struct THandler {
    void Colours(int line, bool& special, TColor& foreground, TColor& background) {
      if (line != 1 && line != 2) return;
      special = true;
      foreground = clBlack;
      background = clYellow;
    }
  } handler;
  Frame->OnSpecialLineColors = TEditorSpecialLineColorsEvent::Bind<&THandler::Colours>(&handler);
  Memo->SetRedLines({});
  check({{1, true, clBlack, clYellow}, {2, true, clWhite, clMaroon}});

  // The active line overrides everything and moves the caret.
  Frame->SetActiveLine(2);
  EXPECT_EQ(Frame->GetCaretLine(), 2);
  check({{2, true, clWhite, clMaroon}, {3, true, clWhite, clHighlight}});
  EXPECT_EQ(Frame->GetActiveLine(), 2);
  // Moving the caret to another line ends the active line; -1 means there is none.
  Frame->SetCaretPos({1, 5});
  EXPECT_EQ(Frame->GetActiveLine(), -1);
}

TEST_F(SynEditFrame, TheErrorMarkMovesTheCaretAndGoesWhenTheCaretLeaves) {
  Frame->SetText("select\nfrom\nwhere");
  Frame->SetErrorPos({3, 2});
  EXPECT_EQ(Frame->GetErrorLine(), 2);
  EXPECT_EQ(Frame->GetErrorPos(), (TBufferCoord{3, 2}));
  EXPECT_EQ(Frame->GetCaretPos(), (TBufferCoord{3, 2}));
  Frame->SetCaretPos({1, 1});
  EXPECT_EQ(Frame->GetErrorLine(), -1);

  // Given a line only, the mark has column 0, which is no valid text column and so means that no
  // column is known.
  Frame->SetErrorLine(3);
  EXPECT_EQ(Frame->GetErrorPos(), (TBufferCoord{0, 3}));
  // Clear does more than empty the text: it also drops the error mark, the modified flag and the
  // undo history, so the clearing itself cannot be undone.
  Frame->Clear();
  EXPECT_EQ(Frame->GetErrorLine(), -1);
  EXPECT_TRUE(Frame->IsEmpty());
  EXPECT_FALSE(Frame->GetModified());
  EXPECT_FALSE(Frame->CanUndo());
}

TEST_F(SynEditFrame, BracketMatchingPrefersTheBracketAfterTheCaret) {
  auto sql = NewHighlighter<TSQLHighlighter>();
  Frame->ApplyHighlighter(sql.get());
  // In "f(a)(b)" the brackets stand at columns 2, 4, 5 and 7. Caret column 5 lies between the
  // inner two, and column 8 is the end of the line with a bracket only before it. The third line
  // puts a bracket inside a string, which the applied SQL highlighter has to tell from a symbol.
  Frame->SetText("f(a)(b)\nx < y\n'(' ");
  int column, line, matchColumn, matchLine;

  // Between ")" and "(": the "(" after the caret is matched with its ")".
  Frame->SetCaretPos({5, 1});
  ASSERT_TRUE(Memo->FindBracketMatch(column, line, matchColumn, matchLine));
  EXPECT_EQ(column, 5);
  EXPECT_EQ(matchColumn, 7);
  EXPECT_EQ(matchLine, 1);

  // After the last ")": the bracket before the caret.
  Frame->SetCaretPos({8, 1});
  ASSERT_TRUE(Memo->FindBracketMatch(column, line, matchColumn, matchLine));
  EXPECT_EQ(column, 7);
  EXPECT_EQ(matchColumn, 5);

  // An angle bracket starts the check but is never shown; a bracket inside a string is no symbol.
  Frame->SetCaretPos({3, 2});
  EXPECT_FALSE(Memo->FindBracketMatch(column, line, matchColumn, matchLine));
  Frame->SetCaretPos({2, 3});
  EXPECT_FALSE(Memo->FindBracketMatch(column, line, matchColumn, matchLine));

  // Nothing is matched while text is selected.
  Frame->SetSelection(4, 6);
  // Indexes 4 to 6 select "(b", so a bracket that was matched above is next to the selection, and
  // still nothing is reported.
  EXPECT_FALSE(Memo->FindBracketMatch(column, line, matchColumn, matchLine));

  // The bracket colours are the frame's.
  Frame->SetBracketBackground(clYellow);
  EXPECT_EQ(Frame->GetBracketBackground(), clYellow);
}

TEST_F(SynEditFrame, WordAtTheCaretCarriesItsQualifierOnlyWhenTheQualifierIsALink) {
  auto sql = NewHighlighter<TSQLHighlighter>();
  Frame->ApplyHighlighter(sql.get());
  TLinkRecorder links;
  links.Links = {"hr"};
  Frame->OnIsLink = TEditorIsLinkEvent::Bind<&TLinkRecorder::IsLink>(&links);
  Frame->SetText("select * from hr.employees e\n\nselect x.y from t");

  Frame->SetCaretPos({20, 1});
  EXPECT_EQ(Frame->GetWordAtCaret(), "employees");
  QString qualifier;
  EXPECT_EQ(Memo->GetWordAtCaret(&qualifier), "employees");
  EXPECT_EQ(qualifier, "hr");

  // "x" is not a link, so "y" comes without it.
  EXPECT_EQ(Memo->WordAt(10, 3, &qualifier), "y");
  EXPECT_TRUE(qualifier.isEmpty());
  // Empty line, column 0, a blank: no word.
  EXPECT_TRUE(Memo->WordAt(1, 2).isEmpty());
  EXPECT_TRUE(Memo->WordAt(0, 1).isEmpty());
  EXPECT_TRUE(Memo->WordAt(7, 1).isEmpty());

  // Identifier quotes are stepped over when the qualifier is looked for.
  Frame->SetOpenQuote("[");
  Frame->SetCloseQuote("]");
  // Column 14 is the "s" of "[staff]". The quotes stay part of the word and of the qualifier, so
  // the link question is asked with "[hr]", and the list above has to hold it in that form.
  Frame->SetText("select [hr].[staff]");
  links.Links = {"[hr]"};
  EXPECT_EQ(Memo->WordAt(14, 1, &qualifier), "[staff]");
  EXPECT_EQ(qualifier, "[hr]");
}

TEST_F(SynEditFrame, CtrlClickFollowsTheWordUnderTheMouseEvenWhenItIsNoLink) {
  auto sql = NewHighlighter<TSQLHighlighter>();
  Frame->ApplyHighlighter(sql.get());
  TLinkRecorder links;
  links.Links = {"hr"};
  Frame->OnIsLink = TEditorIsLinkEvent::Bind<&TLinkRecorder::IsLink>(&links);
  Memo->OnLink = TLinkEvent::Bind<&TLinkRecorder::Clicked>(&links);
  Frame->SetText("select * from hr.employees");
  // The frame is shown before pixel points are worked out, since the mouse position only means
  // something once the control has been laid out.
  Frame->show();
  ASSERT_TRUE(Frame->GetHyperlinks());

  const QPoint word = PointOf(20, 1);
  QTest::mouseMove(Memo->viewport(), word);
  // QTest::mouseMove takes no modifier keys, so the move with Ctrl held is passed to the control
  // directly.
  Memo->HandleMouseMove(word, Qt::ControlModifier);
  EXPECT_EQ(Memo->CurrentLinkWord(), "employees");
  // The hovered link is kept as line and first column of the word: 18, although the mouse is over
  // column 20.
  EXPECT_EQ(Memo->HoveredLink(), std::make_pair(1, 18));
  QTest::mouseClick(Memo->viewport(), Qt::LeftButton, Qt::ControlModifier, word);
  ASSERT_EQ(links.Clicks.size(), 1);
  // Only "hr" is in the list of links, yet "employees" is followed; the list decides whether the
  // qualifier goes along.
  EXPECT_EQ(links.Clicks.first(), "employees|hr");

  // Ctrl+Enter follows the word at the caret.
  Frame->SetCaretPos({16, 1});
  // The key is used up by the link. The text checked below is unchanged, so no line break was
  // inserted.
  QTest::keyClick(Memo, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(links.Clicks.last(), "hr|");
  EXPECT_EQ(Frame->GetText(), "select * from hr.employees");

  // With hyperlinks switched off nothing is followed.
  Frame->SetHyperlinks(false);
  EXPECT_FALSE(Frame->GetHyperlinks());
  Memo->HandleMouseMove(word, Qt::ControlModifier);
  EXPECT_TRUE(Memo->CurrentLinkWord().isEmpty());
}

TEST_F(SynEditFrame, DialectNamesSelectTheLexerDialectAndWordListsReachTheLexer) {
  struct TRow {
    const char* Dialect;
    int Index;
  };
  // Names are matched without regard to case, as both spellings of DB2 give 11. An unknown or
  // empty name falls back to index 0 and raises no error.
  for (const TRow& row : {TRow{"SQLDB2", 11}, TRow{"sqlDB2", 11}, TRow{"sqlPostgreSQL", 8},
                          TRow{"sqlMySQL", 3}, TRow{"NoSuchDialect", 0}, TRow{"", 0}}) {
    SCOPED_TRACE(row.Dialect);
    auto sql = NewHighlighter<TSQLHighlighter>();
    sql->SetWords(row.Dialect, "SELECT", "", "");
    Frame->ApplyHighlighterWords(sql.get());
    EXPECT_EQ(Frame->HighlighterImplementation()->SQLLexer()->GetSQLDialect(), row.Index);
  }

  auto sql = NewHighlighter<TSQLHighlighter>();
  // The lists are separated by commas, with or without blanks, and reach the lexer in lower case
  // with single blanks: "SELECT, FROM,FETCH" becomes "select from fetch". Scintilla compares words
  // in lower case, so upper-case lists would never match.
  sql->SetWords("sqlDB2", "SELECT, FROM,FETCH", "COALESCE,DAYS", "INTEGER,DECFLOAT");
  Frame->ApplyHighlighter(sql.get());
  Frame->ApplyHighlighterWords(sql.get());
  TDBASQLSyn* lexer = Memo->SQLLexer();
  ASSERT_NE(lexer, nullptr);
  EXPECT_EQ(lexer->GetKeywordSet(1), "select from fetch");
  EXPECT_EQ(lexer->GetKeywordSet(6), "integer decfloat");
  // Column 8 is "days", 17 is "x" and 27 lies in "fetch"; in the second line column 11 starts
  // "decfloat". Each probe therefore meets another word list, or none in the case of "x".
  Frame->SetText("select days(d), x from t fetch first 1 rows only -- decfloat\ncast(a as decfloat)");
  EXPECT_EQ(StyleAt(1, 1), QsciLexerSQL::Keyword);
  EXPECT_EQ(StyleAt(8, 1), QsciLexerSQL::KeywordSet5);
  EXPECT_EQ(StyleAt(27, 1), QsciLexerSQL::Keyword);
  EXPECT_EQ(StyleAt(11, 2), QsciLexerSQL::KeywordSet6);
  EXPECT_EQ(StyleAt(17, 1), QsciLexerSQL::Identifier);
}

TEST_F(SynEditFrame, HighlighterColoursAndThePlainTextDescriptor) {
  auto sql = NewHighlighter<TSQLHighlighter>();
  // The keyword is first told to stop using the Default foreground, then given its own blue.
  // Number gets no such call and shows the default colour below.
  sql->GetKeyword()->SetUseDefaultForeground(false);
  sql->GetKeyword()->SetForeground(clBlue);
  sql->GetComment()->SetForeground(clGreen);
  Frame->ApplyHighlighter(sql.get());
  QsciLexer* lexer = Memo->lexer();
  ASSERT_NE(lexer, nullptr);
  EXPECT_EQ(lexer->color(QsciLexerSQL::Keyword), QColor(Qt::blue));
  // Bold is not set in this test, so it comes with the descriptor; a new colour must leave the
  // font style alone.
  EXPECT_TRUE(lexer->font(QsciLexerSQL::Keyword).bold());
  EXPECT_EQ(lexer->color(QsciLexerSQL::Comment), QColor(0, 0x80, 0));
  EXPECT_TRUE(lexer->font(QsciLexerSQL::Comment).italic());
  // Number uses the Default foreground.
  EXPECT_EQ(lexer->color(QsciLexerSQL::Number), ToQColor(clWindowText));

  // Plain text: no lexer, but the Default and Selected colours still apply.
  auto plain = NewHighlighter<TPlainTextHighlighter>();
  plain->GetDefault()->SetForeground(clNavy);
  plain->GetDefault()->SetBackground(clSilver);
  plain->GetSelected()->SetBackground(clYellow);
  // The descriptor's link setting reaches the frame when it is applied, which is why GetHyperlinks
  // is false afterwards.
  plain->SetLinksEnabled(false);
  Frame->ApplyHighlighter(plain.get());
  EXPECT_EQ(Memo->lexer(), nullptr);
  EXPECT_EQ(Memo->color(), ToQColor(clNavy));
  EXPECT_EQ(Memo->paper(), ToQColor(clSilver));
  EXPECT_FALSE(Frame->GetHyperlinks());

  // Every other language gets a lexer of its own.
  for (int kind : {1, 2, 4, 6, 7, 8, 9, 11}) {
    SCOPED_TRACE(kind);
    auto descriptor = HighlighterClassByKind(kind).Create();
    Frame->ApplyHighlighter(descriptor.get());
    ASSERT_NE(Memo->lexer(), nullptr);
    // The other languages must not borrow the SQL lexer, which the frame keeps ready even while
    // another one is in use.
    EXPECT_NE(Memo->lexer(), Frame->HighlighterImplementation()->SQLLexer());
  }
}

TEST_F(SynEditFrame, GeneralAndDisplayOptions) {
  TEditorGeneralProperties general;
  general.SyntaxHighlighting = false;
  general.TabWidth = 3;
  general.InsertMode = false;
  general.ShowLineNumbers = true;
  // No highlighter yet: the highlighting switch is skipped, the rest applies.
  Frame->ApplyGeneralProperties(&general);
  EXPECT_TRUE(Frame->GetSyntaxHighlighting());
  EXPECT_EQ(Memo->tabWidth(), 3);
  EXPECT_TRUE(Memo->overwriteMode());
  EXPECT_TRUE(Frame->GetShowLineNumbers());
  const int narrow = Memo->marginWidth(0);
  EXPECT_GT(narrow, 0);
  QStringList many;
  // The number margin has to fit the largest line number. Going from one line to 123456 takes it
  // from one digit to six, so it must become wider than before.
  for (int i = 0; i < 123456; ++i) many << QString::number(i);
  Frame->SetLines(many);
  EXPECT_GT(Memo->marginWidth(0), narrow);

  auto sql = NewHighlighter<TSQLHighlighter>();
  Frame->ApplyHighlighter(sql.get());
  EXPECT_NE(Memo->lexer(), nullptr);
  // SyntaxHighlighting is still false in these properties, and this time there is a highlighter to
  // switch off. Only the control lets go of the lexer; the frame still remembers it, so switching
  // on again brings back the same one.
  Frame->ApplyGeneralProperties(&general);
  EXPECT_EQ(Memo->lexer(), nullptr);
  EXPECT_NE(Frame->CurrentHighlighter(), nullptr);
  general.SyntaxHighlighting = true;
  Frame->ApplyGeneralProperties(&general);
  EXPECT_EQ(Memo->lexer(), Frame->CurrentHighlighter());

  TEditorGeneralProperties copy;
  copy.Assign(&general);
  EXPECT_EQ(copy.TabWidth, 3);
  EXPECT_FALSE(copy.InsertMode);

  TEditorDisplayProperties display;
  display.ShowRightEdge = true;
  display.RightEdge = 72;
  display.GutterVisible = false;
  display.SetFont(QFont("Monospace", 13));
  Frame->ApplyDisplayProperties(&display);
  EXPECT_EQ(Memo->edgeColumn(), 72);
  EXPECT_FALSE(Frame->GetGutterVisible());
  EXPECT_EQ(Memo->marginWidth(1), 0);
  // The new font size must reach the lexer's styles as well, because a lexer brings its own fonts.
  // The keyword keeps its bold face, so only family and size are replaced.
  EXPECT_EQ(Memo->lexer()->font(QsciLexerSQL::Keyword).pointSize(), 13);
  EXPECT_TRUE(Memo->lexer()->font(QsciLexerSQL::Keyword).bold());
  TEditorDisplayProperties other;
  other.Assign(&display);
  EXPECT_EQ(other.GetFont()->pointSize(), 13);
  EXPECT_EQ(other.RightEdge, 72);
}

TEST_F(SynEditFrame, HTMLAndRTFExportsCarryTheStylesAndRestoreHyperlinks) {
  auto sql = NewHighlighter<TSQLHighlighter>();
  Frame->ApplyHighlighter(sql.get());
  Frame->SetText("select a < 1 from t -- note");
  ASSERT_TRUE(Frame->GetHyperlinks());

  QBuffer html;
  // The export writes to the device as it is given, so the buffer is opened for writing before the
  // call.
  html.open(QIODevice::WriteOnly);
  Frame->ExportTextToHTML(&html);
  const QString document = QString::fromUtf8(html.data());
  EXPECT_TRUE(document.startsWith("<!DOCTYPE html>"));
  // Keywords use the default colour here, which may vary, so the pattern accepts six hex digits
  // and pins down only the bold style and the text.
  EXPECT_TRUE(document.contains(
      QRegularExpression("<span style=\"color: #[0-9a-f]{6}; font-weight: bold;\">select</span>")))
      << document.toStdString();
  EXPECT_TRUE(document.contains("font-style: italic;\">-- note</span>")) << document.toStdString();
  EXPECT_TRUE(document.contains("&lt;"));
  // The switch was on before the export and must be on again after it; the failing export below is
  // held to the same rule.
  EXPECT_TRUE(Frame->GetHyperlinks());

  QBuffer rtf;
  rtf.open(QIODevice::WriteOnly);
  Frame->ExportTextToRTF(&rtf);
  EXPECT_TRUE(rtf.data().startsWith("{\\rtf1"));
  EXPECT_TRUE(rtf.data().contains("\\b select}"));

  QBuffer bad;
  bad.open(QIODevice::WriteOnly);
  try {
    // Type 2 is refused before a byte is written: the buffer stays empty and the exception leaves
    // the hyperlinks switched on.
    Frame->ExportText(&bad, "x", 2);
    FAIL() << "an unknown export type was accepted";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Unsupported export type 2");
  }
  EXPECT_TRUE(Frame->GetHyperlinks());
  EXPECT_TRUE(bad.data().isEmpty());
}

// Runs the exporter without an editor: font, highlighter and lines go in first, Export builds the
// result, and SaveTo writes it out. Unlike the frame's export, the result is a bare "pre" block
// without a surrounding document.
TEST(SynHTMLExporter, ExportsAFragmentWithTheDescriptorsColours) {
  TSynHTMLExporter exporter;
  EXPECT_EQ(exporter.GetFormatName(), "HTML");
  EXPECT_EQ(exporter.GetDefaultFilter(), "*.html");
  auto sql = NewHighlighter<TSQLHighlighter>();
  sql->GetKeyword()->SetUseDefaultForeground(false);
  sql->GetKeyword()->SetForeground(clRed);
  exporter.SetFont(QFont("Monospace", 9));
  exporter.SetHighlighter(sql.get());
  const QStringList lines = {"select 1", "from dual"};
  exporter.SetLines(&lines);
  exporter.Export();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  exporter.SaveTo(&buffer);
  const QString fragment = QString::fromUtf8(buffer.data());
  EXPECT_TRUE(fragment.startsWith("<pre")) << fragment.toStdString();
  EXPECT_FALSE(fragment.contains("<html>"));
  EXPECT_TRUE(fragment.contains("<span style=\"color: #ff0000; font-weight: bold;\">from</span>"))
      << fragment.toStdString();
  EXPECT_TRUE(fragment.contains("font-size: 9pt"));
}

TEST_F(SynEditFrame, CopyAndCutNeedTheFocusAndAWritableEditor) {
  Frame->SetText("select 1");
  Frame->SelectAll();
  EXPECT_FALSE(Frame->IsSelectionEmpty());
  // Not focused: nothing to copy, though text is selected.
  EXPECT_FALSE(Frame->CanCopy());
  Frame->show();
  Frame->activateWindow();
  Memo->setFocus();
  // The window system grants activation and focus some time after the request. Both waits keep the
  // event loop running until they arrive; checking at once could still see the unfocused state.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
  QTRY_VERIFY(Memo->hasFocus());
  EXPECT_TRUE(Frame->CanCopy());
  EXPECT_TRUE(Frame->CanCut());
  // Read-only takes away cutting and pasting but leaves copying and selecting, since these do not
  // change the text.
  Frame->SetReadOnly(true);
  EXPECT_TRUE(Frame->CanCopy());
  EXPECT_FALSE(Frame->CanCut());
  EXPECT_FALSE(Frame->CanPaste());
  EXPECT_TRUE(Frame->CanSelectAll());
  EXPECT_TRUE(Frame->IsAvailable());
}

TEST_F(SynEditFrame, EventRaisersWithoutHandlersLeaveTheStatedValues) {
  // Each value starts as the opposite of what is expected, so a raiser that left it alone would
  // fail. DoCompletionAccepted is the exception, as the inserted text must come back unchanged.
  bool handled = true;
  Frame->DoContextPopup(Frame.get(), {}, handled);
  EXPECT_FALSE(handled);
  bool allowed = true;
  Frame->DoCompletionExecute("x", allowed);
  EXPECT_FALSE(allowed);
  allowed = true;
  Frame->DoParamHintExecute("x", allowed);
  EXPECT_FALSE(allowed);
  bool isLink = true;
  Frame->DoIsLink(Memo, "x", isLink);
  EXPECT_FALSE(isLink);
  bool draw = true;
  TColor pen = clRed, brush = clRed;
  Frame->DoGutterMark(Frame.get(), 1, pen, brush, draw);
  EXPECT_FALSE(draw);
  QString inserted = "keep";
  Frame->DoCompletionAccepted(nullptr, inserted);
  EXPECT_EQ(inserted, "keep");

  // The change event names the control; lines coming and going are reported from 1.
  struct TRecorder {
    QObject* Sender = nullptr;
    QList<QPair<int, int>> Inserted, Deleted;
    void Changed(QObject* sender) { Sender = sender; }
    void LinesIn(int first, int count) { Inserted << qMakePair(first, count); }
    void LinesOut(int first, int count) { Deleted << qMakePair(first, count); }
  } recorder;
  Frame->OnChange = TEditorNotifyEvent::Bind<&TRecorder::Changed>(&recorder);
  Frame->OnLinesInserted = TEditorLinesEvent::Bind<&TRecorder::LinesIn>(&recorder);
  Frame->OnLinesDeleted = TEditorLinesEvent::Bind<&TRecorder::LinesOut>(&recorder);
  Frame->SetText("a\nb");
  EXPECT_EQ(recorder.Sender, Memo);
  Frame->SetCaretPos({2, 2});
  Frame->InsertText("\nc\nd");
  ASSERT_FALSE(recorder.Inserted.isEmpty());
  EXPECT_EQ(recorder.Inserted.last(), qMakePair(2, 2));
  // The break counts as two characters, so indexes 0 to 3 cover "a" and its line break. Deleting
  // them removes one line, reported as (1, 1).
  Frame->SetSelection(0, 3);
  Frame->SetSelText("");
  ASSERT_FALSE(recorder.Deleted.isEmpty());
  EXPECT_EQ(recorder.Deleted.last(), qMakePair(1, 1));
}

TEST_F(SynEditFrame, FilesRoundTripAndAMissingFileIsNamed) {
  QTemporaryDir folder;
  const QString path = folder.filePath("script.sql");
  // The umlaut needs more than one byte in UTF-8, so a save and a load that disagree on the
  // encoding would change the text.
  Frame->SetText("select 'ä'\nfrom t");
  Frame->SaveToFile(path);
  // Loading into a second frame rules out that the text checked below is only what the first
  // editor still held.
  std::unique_ptr<TfrmSynEditImp> other(CreateFrame<TfrmSynEditImp>());
  other->LoadFromFile(path);
  EXPECT_EQ(other->GetText(), "select 'ä'\nfrom t");
  EXPECT_FALSE(other->GetModified());
  QStringList lines;
  other->GetLines(lines);
  EXPECT_EQ(lines, QStringList({"select 'ä'", "from t"}));
  try {
    other->LoadFromFile(folder.filePath("missing.sql"));
    FAIL() << "a missing file loaded";
  } catch (const EFileError& e) {
    EXPECT_TRUE(e.Message().contains("missing.sql"));
  }
  // A failed load leaves the earlier text in place.
  EXPECT_EQ(other->GetText(), "select 'ä'\nfrom t");
}

TEST_F(SynEditFrame, FindAndReplaceNextFollowTheSearchParameters) {
  Frame->SetText("Select a\nselect b\nSELECT c");
  TSearchInfo search;
  search.FindText = "select";
  search.Options = soCaseSensitive;
  search.Origin = soriEntireScope;
  ASSERT_TRUE(Frame->FindNext(&search));
  EXPECT_EQ(Frame->GetCaretPos().Line, 2);
  search.Origin = soriFromCursor;
  EXPECT_FALSE(Frame->FindNext(&search));

  // Assigning the options drops case sensitivity, so the three spellings are now replaced alike.
  search.Options = soReplaceAll;
  search.Origin = soriEntireScope;
  search.ReplaceText = "pick";
  ASSERT_TRUE(Frame->ReplaceNext(&search));
  EXPECT_EQ(Frame->GetText(), "pick a\npick b\npick c");
}

TEST(TextEditorFrameClass, CreatesAReadyFrameThroughTheClassReference) {
  const TTextEditorFrameClass cls = TTextEditorFrameClass::Of<TfrmSynEditImp>();
  EXPECT_EQ(cls.ClassName(), "TfrmSynEditImp");
  // Created without a parent, so the test is the owner and deletes the frame through the base
  // class pointer.
  std::unique_ptr<TfrmTextEditorImp> frame(cls.Create(nullptr));
  ASSERT_NE(frame->GetEditorControl(), nullptr);
  EXPECT_EQ(frame->QueryExtension(), 0);
  frame->SetLines({"a", "b"});
  EXPECT_EQ(frame->GetLineCount(), 2);
}

TEST_F(SynEditFrame, LinkWordsAndTheHoveredWordAreShownAsLinks) {
  auto sql = NewHighlighter<TSQLHighlighter>();
  Frame->ApplyHighlighter(sql.get());
  TLinkRecorder links;
  links.Links = {"employees"};
  Frame->OnIsLink = TEditorIsLinkEvent::Bind<&TLinkRecorder::IsLink>(&links);
  // "hr" ends at column 16, the first "employees" spans 18 to 26, and the one in the comment
  // starts at 31. Column 34 is thus the same word in a place where links are not shown.
  Frame->SetText("select * from hr.employees -- employees");
  Frame->show();
  Memo->RefreshLinks();
  EXPECT_TRUE(Memo->IsLinkShownAt(20, 1));
  EXPECT_FALSE(Memo->IsLinkShownAt(16, 1));
  EXPECT_FALSE(Memo->IsLinkShownAt(34, 1));  // inside the comment

  // Ctrl over "hr" shows it as a link too, until the mouse leaves.
  Memo->HandleMouseMove(PointOf(16, 1), Qt::ControlModifier);
  EXPECT_TRUE(Memo->IsLinkShownAt(16, 1));
  // Sent by hand to the viewport, the widget that receives the mouse events, because no real
  // pointer leaves the window during a test. The hovered link then goes back to (-1, -1).
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(Memo->viewport(), &leave);
  EXPECT_FALSE(Memo->IsLinkShownAt(16, 1));
  EXPECT_EQ(Memo->HoveredLink(), std::make_pair(-1, -1));

  // A highlighter that forbids links shows none.
  sql->SetLinksEnabled(false);
  Frame->ApplyHighlighter(sql.get());
  EXPECT_FALSE(Memo->IsLinkShownAt(20, 1));

  // The lexer is attached to one context at a time.
  TDBASQLSyn* lexer = Frame->HighlighterImplementation()->SQLLexer();
  lexer->AttachContext(Memo);
  // A second attachment is refused even for the same editor, so each AttachContext needs a
  // DetachContext before the next one.
  EXPECT_THROW(lexer->AttachContext(Memo), EAssertionFailed);
  lexer->DetachContext();
}

namespace {

// Counts the calls and keeps their arguments. Constructing it with an editor registers it there,
// and destroying it takes it off the list again, so its scope decides how long it listens.
class TRecordingPlugin : public TSynEditExPlugin {
 public:
  using TSynEditExPlugin::TSynEditExPlugin;
  void AfterPaint(QPainter*, const QRect&, int firstLine, int lastLine) override {
    ++Paints;
    // Keeps only the latest range, so the test sees the lines of the last paint.
    Range = {firstLine, lastLine};
  }
  void AfterPaintRow(const QRect&, QPainter*, int) override { ++Rows; }
  void LinesInserted(int firstLine, int count) override { Inserted << qMakePair(firstLine, count); }
  int Paints = 0;
  int Rows = 0;
  QPair<int, int> Range;
  QList<QPair<int, int>> Inserted;
};

struct TLeaveCounter {
  int Count = 0;
  void Left(QObject*) { ++Count; }
};

}  // namespace

TEST_F(SynEditFrame, PluginsAreToldOfPaintsAndNewLinesAndMouseLeaveHandlersAreKeptOnce) {
  Frame->SetText("a\nb\nc");
  {
    TRecordingPlugin plugin(Memo);
    ASSERT_EQ(Memo->Plugins().size(), 2u);  // the frame's relay and this one
    Frame->show();
    // Grabbing renders the editor at once, without waiting for a paint event. Showing the window
    // may add paints of its own, so the counts are checked as minimums: at least one paint and
    // three rows.
    Memo->grab();
    EXPECT_GE(plugin.Paints, 1);
    EXPECT_GE(plugin.Rows, 3);
    EXPECT_EQ(plugin.Range.first, 1);
    EXPECT_EQ(plugin.Range.second, 3);
    Frame->SetCaretPos({2, 1});
    Frame->InsertText("\nx");
    ASSERT_EQ(plugin.Inserted.size(), 1);
    EXPECT_EQ(plugin.Inserted.first(), qMakePair(1, 1));
  }
  EXPECT_EQ(Memo->Plugins().size(), 1u);

  TLeaveCounter first, second;
  const auto firstHandler = TMouseLeaveEvent::Bind<&TLeaveCounter::Left>(&first);
  const auto secondHandler = TMouseLeaveEvent::Bind<&TLeaveCounter::Left>(&second);
  Memo->AddMouseLeaveHandler(firstHandler);
  // Handlers are compared by object and method. The same pair is kept once and so called once,
  // while the same method on another object counts as a separate handler.
  Memo->AddMouseLeaveHandler(firstHandler);
  Memo->AddMouseLeaveHandler(secondHandler);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(Memo->viewport(), &leave);
  EXPECT_EQ(first.Count, 1);
  EXPECT_EQ(second.Count, 1);
  // One removal is enough even after two additions. The second leave event then reaches only the
  // other handler, whose count rises to 2 while the first stays at 1.
  Memo->RemoveMouseLeaveHandler(firstHandler);
  EXPECT_EQ(Memo->MouseLeaveHandlerCount(), 1);
  QApplication::sendEvent(Memo->viewport(), &leave);
  EXPECT_EQ(first.Count, 1);
  EXPECT_EQ(second.Count, 2);
}

TEST_F(SynEditFrame, ReplaceAllMovesOnPastMatchesOfNoCharacters) {
  // A match of no characters does not move the search forward by itself, so it has to step on one
  // character or it would find the same place forever. In "axb" the pattern "x*" matches emptily
  // before "a", then "x", then emptily before "b" and at the end, giving "-a--b-". With "$" the
  // empty last line gets its semicolon too.
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"ab\ncd\n", "$", ";", "ab;\ncd;\n;"},
      {"axb", "x*", "-", "-a--b-"},
      {"select a\nfrom t", "^", "  ", "  select a\n  from t"},
      {"a1 b22 c", "([a-z])(\\d*)", "\\2\\1", "1a 22b c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.find);
    Frame->SetText(c.text);
    TSearchInfo search;
    search.FindText = c.find;
    search.ReplaceText = c.replacement;
    search.Options = soRegularExpressions | soReplaceAll;
    search.Origin = soriEntireScope;
    ASSERT_TRUE(Frame->ReplaceNext(&search));
    EXPECT_EQ(Frame->GetText(), c.expected);
    // One undo step puts the text back.
    Frame->Undo();
    EXPECT_EQ(Frame->GetText(), c.text);
  }
}

TEST_F(SynEditFrame, ReplaceAllInTheSelectedTextChangesTheSelectionOnly) {
  Frame->SetText("ä a\na a\na ä a\na a");
  // Line 2 and the start of line 3 selected.
  Memo->setSelection(1, 0, 2, 2);
  TSearchInfo search;
  search.FindText = "a";
  search.ReplaceText = "bb";
  search.Options = soReplaceAll | soCaseSensitive;
  search.Scope = sscSelectedText;
  search.Origin = soriFromCursor;
  ASSERT_TRUE(Frame->ReplaceNext(&search));
  EXPECT_EQ(Frame->GetText(), "ä a\nbb bb\nbb ä a\na a");
  // The selection covers the changed text.
  EXPECT_EQ(Frame->GetSelText(), "bb bb\nbb ");

  // Nothing in the selection: nothing changes.
  Memo->setSelection(3, 1, 3, 2);
  // The selection is only the blank between the two letters of the last line. The matches on
  // either side of it must not count.
  EXPECT_FALSE(Frame->ReplaceNext(&search));
  EXPECT_EQ(Frame->GetText(), "ä a\nbb bb\nbb ä a\na a");
}

TEST_F(SynEditFrame, FindAndReplaceFollowTheScopeDirectionAndWholeWords) {
  Frame->SetText("alpha beta\nbeta alphabet\nbeta");
  TSearchInfo search;
  search.FindText = "beta";
  search.Options = soWholeWordsOnly;
  search.Origin = soriEntireScope;
  search.Direction = sdBackward;
  ASSERT_TRUE(Frame->FindNext(&search));
  // Searching backward through the entire scope begins at the end of the text. The caret is left
  // at the start of the match, so the next search continues before it and does not find it again.
  EXPECT_EQ(Frame->GetCaretPos(), (TBufferCoord{1, 3}));
  search.Origin = soriFromCursor;
  ASSERT_TRUE(Frame->FindNext(&search));
  EXPECT_EQ(Frame->GetCaretPos(), (TBufferCoord{1, 2}));
  ASSERT_TRUE(Frame->FindNext(&search));
  EXPECT_EQ(Frame->GetCaretPos(), (TBufferCoord{7, 1}));
  EXPECT_FALSE(Frame->FindNext(&search));
  // "alphabet" is no whole word "alpha".
  search.FindText = "alpha";
  search.Direction = sdForward;
  search.Origin = soriEntireScope;
  search.ReplaceText = "gamma";
  search.Options = soWholeWordsOnly | soReplaceAll;
  ASSERT_TRUE(Frame->ReplaceNext(&search));
  EXPECT_EQ(Frame->GetText(), "gamma beta\nbeta alphabet\nbeta");
  // An expression that does not compile says so.
  search.FindText = "(a";
  search.Options = soRegularExpressions;
  // A faulty pattern raises an exception, so the caller can tell it from a search that found
  // nothing.
  EXPECT_THROW(Frame->FindNext(&search), ETextSearch);
}

TEST_F(SynEditFrame, ASlowSearchKeepsTheGUIResponsiveAndCanBeCancelled) {
  // Many lines that each take the expression engine long to give up on.
  QString text;
  // The pattern below can split 28 letters into ones and twos in 514229 ways, and "!" never
  // satisfies its last part. The engine has to try them before giving up at a single start
  // position.
  const QString line = QString(28, u'a') + u'!';
  text.reserve(2000 * 30);
  for (int i = 0; i < 2000; ++i) text += line + u'\n';
  Frame->SetText(text);
  Frame->show();
  TSearchInfo search;
  search.FindText = "(a|aa)*[b-z]";
  search.Options = soRegularExpressions;
  search.Origin = soriEntireScope;
  int ticks = 0;
  bool cancelled = false;
  QTimer ticker;
  // FindNext blocks until it is done, so this runs only if the search lets events through
  // meanwhile. The ticks counted here are the proof of that.
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    ++ticks;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<QProgressDialog*>(window);
          progress && progress->isVisible() && !cancelled) {
        // Set before the grab and the click, since either may process events and let the timer
        // call this again while the dialog is still visible.
        cancelled = true;
        SaveGrab(progress, "SearchInProgress");
        QPushButton* cancel = progress->findChild<QPushButton*>();
        // Inside the lambda a failed ASSERT leaves only the lambda, not the test; the search would
        // then go on without being cancelled.
        ASSERT_NE(cancel, nullptr);
        cancel->click();
      }
  });
  ticker.start(50);
  QElapsedTimer took;
  took.start();
  // A cancelled search reports the same false as one without a match, so the flag checked next is
  // what shows that the cancel button was pressed.
  EXPECT_FALSE(Frame->FindNext(&search));
  EXPECT_TRUE(cancelled);
  EXPECT_GE(ticks, 3);
  // The limit is in milliseconds. It is generous for slow machines and only has to show that
  // cancelling ended the search early.
  EXPECT_LT(took.elapsed(), 20000);
}
