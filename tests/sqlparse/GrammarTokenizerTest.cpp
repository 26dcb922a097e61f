// The tokenizer of the object-grammar parser: token kinds, texts and offsets, the iterator, and
// the token visitor's forwarding.

#include "QStringPrinter.h"
#include "uTokenizer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// The configuration the parser factory and the SQL grammars give: three line-comment starts, C
// block comments, ' and " as string quotes, " also as identifier quote, a few operators and
// reserved words.
std::unique_ptr<TTokenizer> SqlTokenizer() {
  // Builds a new tokenizer on each call, so a test can change its settings without affecting
  // another.
  auto t = std::make_unique<TTokenizer>();
  t->AddLineComment("--");
  t->AddLineComment("#");
  t->AddLineComment("//");
  t->AddBlockComment("/*", "*/");
  AddQuote(t->StringQuotes(), "'");
  AddQuote(t->StringQuotes(), "\"");
  AddQuote(t->IdentifierQuotes(), "\"");
  // "<=>" is listed ahead of its own prefix "<="; the case "a<=>b" below expects one operator of
  // three characters, not "<=" followed by ">".
  for (const char* op : {"<=>", "<>", "!=", "::", ">=", "<=", "->", "=="}) t->CompositeOperators().Add(op);
  t->ReservedWords() = QStringList{"select", "FROM", "Where"};
  // The lookup needs the list in case-insensitive order: FROM, select, Where. A plain sort would
  // put Where before select.
  t->ReservedWords().sort(Qt::CaseInsensitive);
  return t;
}

// One expected or actual token, reduced to what the table compares. The kind is the token's class
// name without the leading T, so TTextToken becomes "TextToken".
struct Tok {
  QString kind;
  QString text;
  bool operator==(const Tok& other) const { return kind == other.kind && text == other.text; }
};

// GoogleTest finds this function through the namespace of Tok, so it must stay beside the type. A
// failed comparison then shows entries such as TextToken:"a".
void PrintTo(const Tok& tok, std::ostream* os) {
  *os << tok.kind.toStdString() << ":\"" << tok.text.toStdString() << "\"";
}

// Tokenizes with a fresh tokenizer and root, then flattens the root's children into comparable
// values. Comments are kept; white space is dropped by class, including classes derived from
// TWhiteSpace.
std::vector<Tok> Tokens(const QString& text) {
  auto tokenizer = SqlTokenizer();
  TCompositeToken root;
  tokenizer->Tokenize(&root, text);
  std::vector<Tok> result;
  for (int i = 0; i < root.Count(); ++i) {
    const TToken* token = root.Items(i);
    if (token->InheritsFrom(TWhiteSpace::StaticClass())) continue;
    result.push_back({token->ClassName().mid(1), token->GetText()});
  }
  return result;
}

Tok T(const char* kind, const char* text) {
  return {QString::fromUtf8(kind), QString::fromUtf8(text)};
}
// The end token has empty text but is still a token, so an expected list ends with it even for
// empty input.
const Tok kEOF{"EOFToken", ""};

struct Case {
  const char* text;
  std::vector<Tok> tokens;  // white space left out, EOF included
};

// Numbers take one decimal point and no exponent: "1.2.3" splits into 1.2 and .3, and "1e5" into 1
// and e5. Hex digits count in upper case only, so "0x1f" stops before the f. A comment start
// inside a word does not end the word, as "a#b" shows. Quotes and block comments left open run to
// the end of the text.
TEST(GrammarTokenizer, TokenKindsAndTexts) {
  // A line comment's text ends in one LF whatever the input had: "# x" gains one at the end of the
  // text, and CR LF shrinks to it. In "-- x\n\ny" the second break is white space, which Tokens
  // leaves out.
  const Case cases[] = {
      {"", {kEOF}},
      {"''", {T("QuotedStringToken", "''"), kEOF}},
      {"'it''s' x", {T("QuotedStringToken", "'it''s'"), T("TextToken", "x"), kEOF}},
      // " is in both quote lists: quoted identifiers win.
      {"\"a\"\"b\"", {T("QuotedIdentifierToken", "\"a\"\"b\""), kEOF}},
      {"'open", {T("QuotedStringToken", "'open"), kEOF}},
      {"0x1F", {T("NumericToken", "0x1F"), kEOF}},
      {"0x1f", {T("NumericToken", "0x1"), T("TextToken", "f"), kEOF}},
      {"1.2.3", {T("NumericToken", "1.2"), T("NumericToken", ".3"), kEOF}},
      {".5 a.", {T("NumericToken", ".5"), T("TextToken", "a"), T("BreakToken", "."), kEOF}},
      {"1e5", {T("NumericToken", "1"), T("TextToken", "e5"), kEOF}},
      {"123abc abc123", {T("NumericToken", "123"), T("TextToken", "abc"), T("TextToken", "abc123"), kEOF}},
      {"-1", {T("BreakToken", "-"), T("NumericToken", "1"), kEOF}},
      {"a#b", {T("TextToken", "a#b"), kEOF}},
      {"a // b", {T("TextToken", "a"), T("LineComment", "// b\n"), kEOF}},
      {"# x", {T("LineComment", "# x\n"), kEOF}},
      {"-- x\r\ny", {T("LineComment", "-- x\n"), T("TextToken", "y"), kEOF}},
      {"-- x\n\ny", {T("LineComment", "-- x\n"), T("TextToken", "y"), kEOF}},
      {"/* a */b /* open",
       {T("BlockComment", "/* a */"), T("TextToken", "b"), T("BlockComment", "/* open"), kEOF}},
      {"a<=>b", {T("TextToken", "a"), T("CompositeOperationToken", "<=>"), T("TextToken", "b"), kEOF}},
      {"a<=", {T("TextToken", "a"), T("CompositeOperationToken", "<="), kEOF}},
      {"a<b", {T("TextToken", "a"), T("BreakToken", "<"), T("TextToken", "b"), kEOF}},
      {"SELECT x from Tab where",
       {T("ReservedWordToken", "SELECT"), T("TextToken", "x"), T("ReservedWordToken", "from"),
        T("TextToken", "Tab"), T("ReservedWordToken", "where"), kEOF}},
      {"a%b|c@d$e", {T("TextToken", "a%b|c@d$e"), kEOF}},
      {"f(x,y);",
       {T("TextToken", "f"), T("BreakToken", "("), T("TextToken", "x"), T("BreakToken", ","),
        T("TextToken", "y"), T("BreakToken", ")"), T("BreakToken", ";"), kEOF}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(QString::fromUtf8(c.text)), c.tokens) << c.text;
}

// Offsets count bytes of UTF-16 text, two for each QChar: "select" spans 0 to 12 and the blank
// after it 12 to 14. The sample has no line comment, because a rewritten line break would make the
// joined text differ from the input.
TEST(GrammarTokenizer, OffsetsAreBytesAndTextsRebuildTheInput) {
  auto tokenizer = SqlTokenizer();
  TCompositeToken root;
  const QString text = "select 'a', \"b\" /*c*/ from\tt where x <> 0x1F";
  tokenizer->Tokenize(&root, text);
  QString joined;
  for (int i = 0; i < root.Count(); ++i) {
    const TToken* token = root.Items(i);
    // The start is checked before the token's text is appended and the end after it, so a gap or
    // an overlap between neighbours fails at the token where it begins.
    EXPECT_EQ(token->GetStartOffset(), 2 * joined.size()) << i;
    joined += token->GetText();
    EXPECT_EQ(token->GetEndOffset(), 2 * joined.size()) << i;
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(root.Last()->ClassType(), TEOFToken::StaticClass());
  EXPECT_EQ(root.Last()->GetStartOffset(), 2 * text.size());
  EXPECT_EQ(root.GetStartOffset(), 0);
  EXPECT_EQ(root.GetEndOffset(), 2 * text.size());
  EXPECT_EQ(root.GetDisplayText(), "(select - EOF)");
  EXPECT_EQ(root.Items(1)->GetDisplayText(), "Space");

  // Only where a line comment ends does the text change: its line break becomes one LF.
  tokenizer->Tokenize(&root, "a -- b\r\n\r\nc");
  // The comment swallows the first CR LF and ends in LF; the second CR LF is ordinary white space
  // and keeps both characters.
  EXPECT_EQ(root.GetText(), "a -- b\n\r\nc");

  // A second tokenizing replaces the children; SetText leaves one text token.
  root.SetText("xyz");
  ASSERT_EQ(root.Count(), 1);
  EXPECT_EQ(root.First()->ClassType(), TTextToken::StaticClass());
  // Depth 1 shows that the new token hangs directly below the root.
  EXPECT_EQ(root.First()->Depth(), 1);
}

TEST(GrammarTokenizer, ReservedWordsNeedASortedListAndIgnoreCase) {
  TTokenizer tokenizer;
  // Given out of order on purpose. Sorted without case the list is alpha, MID, Zeta, and the
  // queries below use another case than the entries.
  tokenizer.ReservedWords() = QStringList{"Zeta", "alpha", "MID"};
  tokenizer.ReservedWords().sort(Qt::CaseInsensitive);
  for (const char* word : {"ALPHA", "mid", "zeta"}) EXPECT_TRUE(tokenizer.IsReservedWord(word)) << word;
  EXPECT_FALSE(tokenizer.IsReservedWord("beta"));
}

TEST(GrammarTokenizer, QuotePairs) {
  TQuotePairs pairs;
  AddQuotePair(pairs, "[", "]");
  AddQuote(pairs, "`");
  // A pair is found by its closing quote as well as by its opening one. Comparing addresses shows
  // that the result points at the stored entry and is no copy.
  EXPECT_EQ(FindQuotePair(pairs, "]"), &pairs[0]);
  EXPECT_EQ(FindQuotePair(pairs, "'"), nullptr);
  EXPECT_EQ(GetQuoteCounterpart(pairs, "["), "]");
  EXPECT_EQ(GetQuoteCounterpart(pairs, "]"), "[");
  // AddQuote makes a pair whose two ends are equal, so the counterpart of the backtick is the
  // backtick itself. An unknown quote gives an empty string.
  EXPECT_EQ(GetQuoteCounterpart(pairs, "`"), "`");
  EXPECT_EQ(GetQuoteCounterpart(pairs, "'"), "");

  TTokenizer tokenizer;
  AddQuotePair(tokenizer.IdentifierQuotes(), "[", "]");
  AddQuote(tokenizer.StringQuotes(), "'");
  EXPECT_TRUE(tokenizer.IsIdentifierQuote("]"));
  EXPECT_FALSE(tokenizer.IsStringQuote("["));
  EXPECT_EQ(tokenizer.GetClosingQuote("["), "]");
  EXPECT_TRUE(tokenizer.StartsWithIdentifierQuote("[a b]"));
  TCompositeToken root;
  // The doubled "]]" stands for a bracket inside the identifier and does not close it. The four
  // tokens are "[a ]] b]", the blank, 'c' and EOF, and the quotes stay in the token texts.
  tokenizer.Tokenize(&root, "[a ]] b] 'c'");
  ASSERT_EQ(root.Count(), 4);
  EXPECT_EQ(root.Items(0)->ClassType(), TQuotedIdentifierToken::StaticClass());
  EXPECT_EQ(root.Items(0)->GetText(), "[a ]] b]");
  EXPECT_EQ(root.Items(2)->ClassType(), TQuotedStringToken::StaticClass());
}

TEST(GrammarTokenizer, OperatorEntriesMayNameTheirTokenClass) {
  TTokenizer tokenizer;
  tokenizer.CompositeOperators().Add("<=");
  // Inserting at 0 moves "<=" to index 1 and keeps the longer operator first. The entry names its
  // own token class; "<=" names none and yields a TCompositeOperationToken.
  tokenizer.CompositeOperators().Insert(0, "<=>", TTokenClass::Of<TBreakToken>());
  EXPECT_EQ(tokenizer.CompositeOperators().Texts(), QStringList({"<=>", "<="}));
  EXPECT_EQ(tokenizer.CompositeOperators().IndexOf("<="), 1);
  TCompositeToken root;
  tokenizer.Tokenize(&root, "<=><=");
  ASSERT_EQ(root.Count(), 3);
  EXPECT_EQ(root.Items(0)->ClassType(), TBreakToken::StaticClass());
  EXPECT_EQ(root.Items(1)->ClassType(), TCompositeOperationToken::StaticClass());
  // The list has two entries, so index 5 is out of range and raises an error.
  EXPECT_THROW(tokenizer.CompositeOperators().Items(5), EListError);
}

TEST(GrammarTokenizer, IteratorSkipsWhiteSpaceAndCommentsAndTracksTheFurthestPosition) {
  auto tokenizer = SqlTokenizer();
  TCompositeToken root;
  tokenizer->Tokenize(&root, " a /* c */ b -- d\n");
  // Space a Space Comment Space b Space LineComment EOF
  auto it = tokenizer->CreateIterator(&root);
  // A new iterator already stands on the first token that is not skipped: the leading blank at
  // index 0 is passed over.
  EXPECT_EQ(it->Current()->GetText(), "a");
  EXPECT_EQ(it->GetPosition(), 1);
  it->Next();
  EXPECT_EQ(it->Current()->GetText(), "b");
  it->Next();
  EXPECT_EQ(it->Current()->ClassType(), TEOFToken::StaticClass());
  EXPECT_EQ(it->MaxIndex(), 8);
  // Going back must not lower the maximum, because a parser that backtracks reports the furthest
  // token it reached, not the one it returned to.
  it->SetPosition(1);
  EXPECT_EQ(it->MaxIndex(), 8);
  it->Next();
  EXPECT_FALSE(it->Eof());
  // Index 9 is one past the EOF token at 8. Standing on the EOF token does not yet count as Eof;
  // there Current still works, while here it raises an assertion.
  it->SetPosition(9);
  EXPECT_TRUE(it->Eof());
  EXPECT_EQ(it->MaxIndex(), 9);
  EXPECT_THROW(it->Current(), EAssertionFailed);

  it->SetSkipComments(false);
  it->First();
  // First also restarts the furthest position, which drops from 9 to 1.
  EXPECT_EQ(it->MaxIndex(), 1);
  it->Next();
  EXPECT_EQ(it->Current()->ClassType(), TBlockComment::StaticClass());
  // The two skip settings are independent. With comments let through, the step from index 1 passed
  // the blank at 2 and stopped at the comment at 3; with white space let through as well, the next
  // step stops at the blank at 4.
  it->SetSkipWhiteSpace(false);
  it->Next();
  EXPECT_EQ(it->Current()->ClassType(), TWhiteSpace::StaticClass());
}

TEST(GrammarTokenizer, TokenizingWithoutARootIsAnAssertion) {
  TTokenizer tokenizer;
  EXPECT_THROW(tokenizer.Tokenize(nullptr, "x"), EAssertionFailed);
}

TEST(GrammarTokenizer, VisitorForwardsToTheMoreGeneralOperation) {
  // The overrides log their name and then call the base version, which passes the token on to the
  // more general operation. Without that call the chain would stop there. VisitToken is the end of
  // the chain and forwards nothing.
  struct Recorder : TTokenVisitor {
    QStringList calls;
    void VisitToken(TToken* t) override { calls << "Token:" + t->GetText(); }
    void VisitCustomText(TCustomTextToken* t) override {
      calls << "Custom";
      TTokenVisitor::VisitCustomText(t);
    }
    void VisitText(TTextToken* t) override {
      calls << "Text";
      TTokenVisitor::VisitText(t);
    }
  };
  auto tokenizer = SqlTokenizer();
  TCompositeToken root;
  tokenizer->Tokenize(&root, "\"q\" w 'v' -- c");
  Recorder r;
  // Visits the children one by one, so the log holds no entry for the root.
  for (int i = 0; i < root.Count(); ++i) root.Items(i)->Accept(r);
  EXPECT_EQ(r.calls, QStringList({"Custom", "Token:\"q\"",                               // quoted identifier
                                  "Text",   "Custom",      "Token: ",                    // white space
                                  "Text",   "Custom",      "Token:w",                    // word
                                  "Text",   "Custom",      "Token: ",                    //
                                  "Custom", "Token:'v'",                                 // quoted string
                                  "Text",   "Custom",      "Token: ",                    //
                                  "Text",   "Custom",      "Token:-- c\n", "Token:"}));  // comment, EOF
}

TEST(GrammarTokenizer, SourceFeeder) {
  TSourceFeeder f;
  f.SetText("ab\r\ncd");
  EXPECT_EQ(f.PreviousChar(), QChar());
  // With false as second argument Read only peeks: the position stays 0, and ReadLine returns the
  // same "ab" again before stepping over CR LF to position 4.
  EXPECT_EQ(f.Read(2, false), "ab");
  EXPECT_EQ(f.ReadLine(), "ab");
  EXPECT_EQ(f.Position(), 4);
  EXPECT_EQ(f.PreviousChar(), u'\n');
  f.PushPosition();
  // "x" does not occur, so the rest of the text is returned. At the end ReadChar gives a null
  // character instead of failing, and PopPosition then restores the saved 4.
  EXPECT_EQ(f.ReadUntil("x", true), "cd");
  EXPECT_TRUE(f.Eof());
  EXPECT_EQ(f.ReadChar(), QChar());
  f.PopPosition();
  f.PopPosition();  // nothing saved: no effect
  EXPECT_EQ(f.ReadUntil("d", false), "c");
  // Back stops at the start of the text, and the Read after it returns the six characters there
  // are, not 100.
  f.Back(10);
  EXPECT_EQ(f.Position(), 0);
  EXPECT_EQ(f.Read(100), "ab\r\ncd");
}

}  // namespace
