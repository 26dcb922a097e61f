// The formatting core: the writer, the token texts, styles and rule merging, indentation counted
// from the rules of a symbol's owners, and whole runs over texts parsed with the small test
// grammar (TestGrammars.h).

#include "QStringPrinter.h"
#include "TestGrammars.h"
#include "uFormattingRoutines.h"
#include "uParser.h"

#include <gtest/gtest.h>

namespace {

// Exercises the formatting core from single writer calls up to complete runs. Tokens are either
// built by hand under a composite token or taken from a parsed statement. Operations from the
// shared style manager are attached to tokens as rules, each with a symbol whose owners decide the
// indentation, and the formatter then writes the root token through those rules into the writer's
// lines. Rules therefore have to be added before Format is called. The style manager is common to
// all tests, so they compare style counts with a count taken at the start.
TStyleManager& Manager() {
  return *StyleManager();
}

// Keeps the lines apart, so a line feed inside one line stays visible; in the joined text it would
// be harder to tell from a line end.
QStringList LinesOf(const TTextWriter& writer) {
  return writer.Lines().ToStringList();
}

TToken* AddToken(TCompositeToken& root, const TTokenClass& tokenClass, const QString& text) {
  TToken* token = root.AddToken(tokenClass);
  token->SetText(text);
  return token;
}

TToken* Word(TCompositeToken& root, const QString& text) {
  return AddToken(root, TTokenClass::Of<TTextToken>(), text);
}

TToken* Space(TCompositeToken& root, const QString& text = QStringLiteral(" ")) {
  return AddToken(root, TTokenClass::Of<TWhiteSpace>(), text);
}

// A text parsed with the test grammar; its tree lives as long as this object.
class TParsedText {
 public:
  // The parser is borrowed from the cache and not deleted here; Parse builds the tree in FGrammar,
  // which this object holds by value.
  explicit TParsedText(const QString& text)
      : FParser(GrammarParserCache()->GetParser(TGrammarClass::Of<TTestGrammar>())) {
    int reached = 0;
    FParser->Parse(&FGrammar, text, reached);
  }
  TTestGrammar& Grammar() { return FGrammar; }
  TTokenizer* Tokenizer() { return FParser->Tokenizer(); }
  template <class T>
  T* Find() {
    T* symbol = FGrammar.FindSymbol<T>();
    // The expectation does not stop the test: a missing symbol is reported by its class name and
    // null is returned.
    EXPECT_TRUE(symbol) << T::StaticClass()->RawName();
    return symbol;
  }
  // The first matched terminal whose text is the given one.
  TTerminal* Terminal(const QString& text) { return FindTerminal(&FGrammar, text); }

 private:
  // Searches depth first in text order and compares the text exactly, so "ORDER" does not match
  // "order". It gives null when nothing matches, and callers use the result at once, so the text
  // they ask for has to occur in the statement.
  static TTerminal* FindTerminal(TProduction* production, const QString& text) {
    for (TSymbol* child : production->Symbols()) {
      if (auto* terminal = dynamic_cast<TTerminal*>(child); terminal && terminal->Token()->GetText() == text)
        return terminal;
      if (auto* inner = dynamic_cast<TProduction*>(child))
        if (TTerminal* found = FindTerminal(inner, text)) return found;
    }
    return nullptr;
  }

  TGrammarParser* FParser;
  TTestGrammar FGrammar;
};

TFormattingRule* AddRule(TFormatter& formatter, TProduction* production,
                         const TFormattingOperations& operations, bool lastToken = false) {
  // The rule hangs on one token, the first or last of the production, but carries the production
  // as its symbol, and indentation is counted from that symbol.
  TToken* token =
      lastToken ? ParserFactory()->LastToken(production) : ParserFactory()->FirstToken(production);
  return formatter.Rules().AddRuleWithOperations(token, operations, production);
}

QString FormatText(TParsedText& parsed, TFormatter& formatter) {
  // Formatting starts at the root token, not at the symbols, so blanks and comments between the
  // terminals are written as well.
  formatter.Format(parsed.Grammar().RootToken());
  return formatter.Writer().Lines().GetTextStr();
}

// --- Writer -------------------------------------------------------------------------------------

TEST(TextWriterTest, WhiteSpaceSeparatesOnceAndNeverOpensALine) {
  TCompositeToken root;
  TTokenTextVisitor visitor;
  TTextWriter writer;
  const auto write = [&](TToken* token, int level = 0) { writer.WriteToken(token, visitor, level); };

  write(Space(root, "  \r\n\t "));  // at the start of the text
  write(Word(root, "a"));
  // A whole run of feeds and blanks shrinks to one blank, and the next white space adds nothing
  // because the line already ends in one.
  write(Space(root, "\r\n\r\n   "));
  write(Space(root, " "));  // after a blank
  write(Word(root, "b"));
  // Level 2 gives four spaces, two per level. The blank that follows is dropped, so "c" stands at
  // column four and not five.
  writer.NewLineIndented(2);
  write(Space(root));  // on a line holding only indentation
  write(Word(root, "c"));
  EXPECT_EQ(LinesOf(writer), QStringList({"a b", "    c"}));
}

TEST(TextWriterTest, NewLineAlwaysAddsALineAndIndentsByLevel) {
  TTextWriter writer;
  EXPECT_EQ(writer.Lines().GetCount(), 0);
  // Asking for the last line of an empty writer creates it. With the four calls below that makes
  // five lines, and level -1 indents like level 0.
  EXPECT_EQ(writer.GetLastLine(), "");  // makes the first line
  writer.NewLine();
  writer.NewLineIndented(2);
  writer.NewLineIndented(0);
  writer.NewLineIndented(-1);
  EXPECT_EQ(LinesOf(writer), QStringList({"", "", "    ", "", ""}));
  EXPECT_TRUE(writer.IsLastLineBlank());
  writer.Append("\t x ");
  EXPECT_TRUE(writer.EndsWithBlank());
  EXPECT_FALSE(writer.IsLastLineBlank());
  // Adds nothing, as the line already ends in a blank; after "y" the same call does add one.
  writer.WriteSpace();
  EXPECT_EQ(writer.GetLastLine(), "\t x ");
  writer.SetLastLine("y");
  writer.WriteSpace();
  EXPECT_EQ(writer.GetLastLine(), "y ");
}

TEST(TextWriterTest, WrapsBeforeATokenThatWouldPassTheWidth) {
  TCompositeToken root;
  TTokenTextVisitor visitor;
  struct Case {
    int width;
    QString line;
    QString text;
    QStringList expected;
  };
  const Case cases[] = {
      // 18 + 5 > 20: a new line two units deeper than level 1.
      {20, QString(18, u'x'), "abcde", {QString(18, u'x'), "      abcde"}},
      {20, QString(15, u'x'), "abcde", {QString(15, u'x') + "abcde"}},  // exactly the width
      {20, QString(18, u'x'), QString(20, u'y'), {QString(18, u'x') + QString(20, u'y')}},  // too long anyway
      {0, QString(200, u'x'), "abcde", {QString(200, u'x') + "abcde"}},                     // no wrapping
  };
  for (const Case& c : cases) {
    TTextWriter writer;
    writer.SetLineWidth(c.width);
    writer.Append(c.line);
    // At level 1 a wrapped token is indented by 1 + 2 units, which is six spaces. A line of
    // exactly 20 characters still fits, since 15 + 5 does not exceed the width.
    writer.WriteToken(Word(root, c.text), visitor, 1);
    EXPECT_EQ(LinesOf(writer), c.expected) << c.width << " " << c.text.toStdString();
  }

  // White space that wraps leaves the new line ending in a blank.
  TTextWriter writer;
  writer.SetLineWidth(4);
  writer.Append("abcd");
  // 4 + 1 exceeds 4, so the blank wraps: two units at level 0 give four spaces, and the blank
  // itself makes five.
  writer.WriteToken(Space(root), visitor, 0);
  EXPECT_EQ(LinesOf(writer), QStringList({"abcd", "     "}));
}

TEST(TextWriterTest, LineCommentKeepsItsFeedInsideTheLine) {
  TCompositeToken root;
  TTokenTextVisitor visitor;
  TTextWriter writer;
  writer.WriteToken(Word(root, "a"), visitor, 0);
  writer.WriteToken(Space(root), visitor, 0);
  writer.WriteToken(AddToken(root, TTokenClass::Of<TLineComment>(), "-- note\n"), visitor, 0);
  writer.WriteToken(Word(root, "b"), visitor, 0);
  // The list has a single entry: the comment brings its own feed, and the writer starts no new
  // line for "b".
  EXPECT_EQ(LinesOf(writer), QStringList({"a -- note\nb"}));
}

// --- Token texts --------------------------------------------------------------------------------

TEST(TokenTextVisitorTest, CaseModesSpareQuotedIdentifiers) {
  TCompositeToken root;
  TToken* word = Word(root, "oRDER");
  // Capitalising has no first letter to work on here; the result must simply stay empty.
  TToken* empty = Word(root, "");
  TToken* identifier = AddToken(root, TTokenClass::Of<TQuotedIdentifierToken>(), "\"MiXed\"");
  TToken* string = AddToken(root, TTokenClass::Of<TQuotedStringToken>(), "'MiXed'");
  TToken* space = Space(root, "\r\n  ");
  TTokenTextVisitor visitor;
  // The mode has to be set before Accept, which leaves its result in the visitor's Text. The
  // visitor is reused, so the text is copied out on each call.
  const auto text = [&](TToken* token, int mode) {
    visitor.CaseMode = mode;
    token->Accept(visitor);
    return visitor.Text;
  };
  EXPECT_EQ(text(word, 0), "oRDER");
  EXPECT_EQ(text(word, 1), "ORDER");
  EXPECT_EQ(text(word, 2), "order");
  EXPECT_EQ(text(word, 3), "Order");
  // A mode outside 0 to 3 leaves the text as it is, like mode 0.
  EXPECT_EQ(text(word, 7), "oRDER");
  EXPECT_EQ(text(empty, 3), "");
  for (int mode = 0; mode <= 3; ++mode) {
    EXPECT_EQ(text(identifier, mode), "\"MiXed\"") << mode;
    EXPECT_EQ(text(space, mode), " ") << mode;
  }
  // Unlike quoted identifiers, quoted strings do follow the case mode.
  EXPECT_EQ(text(string, 1), "'MIXED'");
}

// --- Styles and rules ---------------------------------------------------------------------------

TEST(FormattingStyleTest, ManagerMakesStylesOfTheSharedOperations) {
  TStyleManager& manager = Manager();
  EXPECT_EQ(manager.DefaultStyle()->Name(), "Default");
  // An assertion that stops the test, because the next line reads item 0.
  ASSERT_EQ(manager.DefaultStyle()->Count(), 1);
  EXPECT_EQ(manager.DefaultStyle()->Items(0), manager.Default());
  // An empty list makes no new style but hands back the shared default one.
  EXPECT_EQ(manager.CreateStyle({}), manager.DefaultStyle());

  const int before = manager.StyleCount();
  TFormattingStyle* style = manager.CreateStyle({manager.Indent(), manager.UpperCase()});
  EXPECT_EQ(style->Name(), "");
  // Only one of these two additions counts, which takes the style from two operations to three.
  style->Add(nullptr);
  style->Add(manager.Indent());
  EXPECT_EQ(style->Count(), 3);
  EXPECT_TRUE(style->Contains(manager.UpperCase()));
  EXPECT_FALSE(style->Contains(manager.LowerCase()));
  EXPECT_EQ(manager.StyleCount(), before + 1);
  manager.ReleaseStyle(style);
  EXPECT_EQ(manager.StyleCount(), before);
}

TEST(FormattingRulesTest, RequestsForOneTokenMergeIntoOneRule) {
  TStyleManager& m = Manager();
  TCompositeToken root;
  TToken* a = Word(root, "a");
  TToken* b = Word(root, "b");
  TTestAtom symbolA(nullptr, true), symbolB(nullptr, true);
  // Lists the operations in their stored order, so the comparisons below check the order as well
  // as the content.
  const auto operations = [](const TFormattingStyle* style) {
    TFormattingOperations list;
    for (int i = 0; i < style->Count(); ++i) list.push_back(style->Items(i));
    return list;
  };

  TFormattingRules rules;
  TFormattingRule* ruleA = rules.AddRuleWithOperations(a, {m.BreakBefore()}, &symbolA);
  // A second request for the same token returns the existing rule and merges the operations into
  // its style.
  EXPECT_EQ(rules.AddRuleWithOperations(a, {m.UpperCase()}, &symbolB), ruleA);
  EXPECT_EQ(ruleA->Style->Name(), "ComplexStyle");
  EXPECT_EQ(operations(ruleA->Style), TFormattingOperations({m.BreakBefore(), m.UpperCase()}));
  EXPECT_EQ(ruleA->Symbol, &symbolA);  // the first request's symbol stays

  TFormattingRule* ruleB = rules.AddRuleWithOperations(b, {m.UpperCase()}, &symbolB);
  rules.AddRuleWithOperations(b, {m.Indent()}, &symbolB);
  // The case operation comes last although it was requested first; layout operations are placed
  // ahead of it.
  EXPECT_EQ(operations(ruleB->Style), TFormattingOperations({m.Indent(), m.UpperCase()}));
  // A later case operation replaces the earlier one; a repeated layout operation is not doubled.
  rules.AddRuleWithOperations(b, {m.Indent(), m.LowerCase()}, &symbolB);
  EXPECT_EQ(operations(ruleB->Style), TFormattingOperations({m.Indent(), m.LowerCase()}));
  // Five requests for two tokens have left two rules.
  EXPECT_EQ(rules.Count(), 2);

  EXPECT_EQ(rules.FindRule(a, false), ruleA);
  // symbolB was also passed in a request for token "a", but that rule kept symbolA, so the lookup
  // finds the rule of "b".
  EXPECT_EQ(rules.FindRuleBySymbol(&symbolB), ruleB);
  TToken* c = Word(root, "c");
  EXPECT_EQ(rules.FindRule(c, false), nullptr);
  TFormattingRule* fallback = rules.FindRule(c, true);
  EXPECT_EQ(fallback, rules.DefaultRule());
  // The fallback is one shared rule that takes on the token just asked for, so its Token should
  // not be relied on after another such lookup.
  EXPECT_EQ(fallback->Token, c);
  EXPECT_EQ(fallback->Style, m.DefaultStyle());
  EXPECT_EQ(fallback->GetIndentLevel(), 0);
  // An empty list gives the default style.
  EXPECT_EQ(rules.AddRuleWithOperations(c, {}, nullptr)->Style, m.DefaultStyle());
}

TEST(FormattingRulesTest, StylesOfARunAreReleasedWithItsRules) {
  const int before = Manager().StyleCount();
  {
    TCompositeToken root;
    TToken* a = Word(root, "a");
    TFormattingRules rules;
    rules.AddRuleWithOperations(a, {Manager().Indent()}, nullptr);
    rules.AddRuleWithOperations(a, {Manager().UpperCase()}, nullptr);
    // Two requests for one token share a rule but leave two more styles in the manager. Both must
    // go when the rules are destroyed at the end of the block.
    EXPECT_EQ(Manager().StyleCount(), before + 2);
  }
  EXPECT_EQ(Manager().StyleCount(), before);
}

TEST(FormattingRulesTest, ContractViolationsAreAssertions) {
  TFormattingRule orphan;
  // A rule without a symbol has no owners to count from, so asking for its level is an assertion
  // failure.
  EXPECT_THROW(orphan.GetIndentLevel(), EAssertionFailed);
  TFormattingRules rules;
  // A missing writer is an assertion failure, whereas a missing rule is accepted and writes
  // nothing.
  EXPECT_THROW(Manager().Default()->Write(nullptr, rules.DefaultRule()), EAssertionFailed);
  TTextWriter writer;
  Manager().Default()->Write(&writer, nullptr);  // no rule: nothing
  EXPECT_EQ(writer.Lines().GetCount(), 0);
  // With an empty rule class there is nothing to create rules from. The token and style passed
  // below are valid, so the failure can only come from the class.
  rules.SetRuleClass({});
  TCompositeToken root;
  EXPECT_THROW(rules.AddRule(Word(root, "a"), Manager().DefaultStyle(), nullptr), EAssertionFailed);
}

// --- Indentation and whole runs -----------------------------------------------------------------

TEST(FormattingRulesTest, IndentLevelCountsIndentRulesOfTheOwners) {
  TParsedText parsed("select a from t order by c asc");
  TStyleManager& m = Manager();
  TFormatter formatter(parsed.Tokenizer());
  auto* from = parsed.Find<TTestFrom>();
  auto* order = parsed.Find<TTestOrder>();
  auto* direction = parsed.Find<TTestDirection>();

  TFormattingRule* fromRule = AddRule(formatter, from, {m.Indent()});
  EXPECT_EQ(fromRule->GetIndentLevel(), 1);  // its own Indent counts
  TFormattingRule* orderRule = AddRule(formatter, order, {m.BreakBefore(), m.IndentAfter()});
  EXPECT_EQ(orderRule->GetIndentLevel(), 1);  // not its own IndentAfter
  TFormattingRule* directionRule = AddRule(formatter, direction, {m.BreakBefore()});
  // One level comes from the Indent of the from rule and one from the IndentAfter of the order
  // rule, both of them owners of the direction.
  EXPECT_EQ(directionRule->GetIndentLevel(), 2);
  // Only the first rule made for a symbol is found for it: a second one counts the first's
  // IndentAfter.
  TFormattingRule* second =
      formatter.Rules().AddRuleWithOperations(parsed.Terminal("c")->Token(), {m.Default()}, order);
  EXPECT_EQ(second->GetIndentLevel(), 2);
  EXPECT_EQ(formatter.Rules().FindRuleBySymbol(order), orderRule);

  // The blank after "a" is written before the rule breaks the line, so it stays at the line's end.
  // After "order" the new line has already begun, so the blank there meets only indentation and is
  // dropped.
  EXPECT_EQ(FormatText(parsed, formatter),
            "select a \r\n"
            "  from t \r\n"
            "  order\r\n"
            "    by c \r\n"
            "    asc\r\n");
}

TEST(FormatterTest, WritesEveryTokenThroughItsRule) {
  TParsedText parsed("SELECT a,b , \"Mixed\"+1 -- the columns\n   FROM t /* x */ ORDER BY c");
  TStyleManager& m = Manager();
  TFormatter formatter(parsed.Tokenizer());
  // This rule sits on the first token: "SELECT" is lowered, then a new line starts at level 1.
  // Being an owner of the later symbols, the statement also gives "From" its two spaces.
  AddRule(formatter, parsed.Find<TTestStatement>(), {m.LowerCase(), m.IndentAfter()});
  AddRule(formatter, parsed.Find<TTestFrom>(), {m.BreakBefore(), m.Capitalise()});
  // The last token of this production is "c", since the ORDER BY part lies inside it. Its level is
  // 1 from the statement, and IndentAfter adds one, hence the four spaces on the final line.
  AddRule(formatter, parsed.Find<TTestFrom>(), {m.Default(), m.IndentAfter()}, true);
  TTerminal* mixed = parsed.Terminal("\"Mixed\"");
  // Upper case leaves the quoted identifier alone, and the blank asked for before it is not
  // doubled, as the text already has one there.
  formatter.Rules().AddRuleWithOperations(mixed->Token(), {m.UpperCase(), m.WhiteSpaceBefore()}, mixed);
  TTerminal* plus = parsed.Terminal("+");
  // The source has no blanks around the plus sign, so both of them in the expected text come from
  // this rule.
  formatter.Rules().AddRuleWithOperations(plus->Token(), {m.WhiteSpaceBefore(), m.WhiteSpaceAfter()}, plus);
  // The owners give one level, from the statement, and UnIndent takes it away, so "ORDER" starts
  // at column zero.
  formatter.Rules().AddRuleWithOperations(parsed.Terminal("ORDER")->Token(), {m.UnIndent(), m.UpperCase()},
                                          parsed.Find<TTestOrder>());
  EXPECT_EQ(FormatText(parsed, formatter),
            "select\r\n"
            "  a,b , \"Mixed\" + 1 -- the columns\n \r\n"  // the blank after the comment's feed
            "  From t /* x */ \r\n"
            "ORDER BY c\r\n"
            "    \r\n");  // IndentAfter of the last token
}

TEST(FormatterTest, TextWithoutRulesKeepsItsTokensWithSingleBlanks) {
  TParsedText parsed("  select\ta ,\r\n\r\n b  from   t  ");
  TFormatter formatter(parsed.Tokenizer());
  // Blanks at the start vanish, each inner run becomes one blank, and the run at the end leaves
  // one before the line end. Line feeds in the source do not break lines.
  EXPECT_EQ(FormatText(parsed, formatter), "select a , b from t \r\n");

  // The end of the text alone still gives one line.
  TFormatter empty(parsed.Tokenizer());
  TCompositeToken root;
  // Tokenizing an empty text leaves just the end of the text under the root, and the run still has
  // to produce one empty line.
  parsed.Tokenizer()->Tokenize(&root, QString());
  empty.Format(&root);
  EXPECT_EQ(empty.Writer().Lines().GetTextStr(), "\r\n");
}

}  // namespace
