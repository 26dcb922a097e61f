// The object grammar: the three strategies, the memo, the end-of-text check, reserved words, the
// grammar text, visitors and iterators, and the release of the symbols a parse made.

#include "QStringPrinter.h"
#include "TestGrammars.h"
#include "uParserFactory.h"
#include "uSymbol.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A grammar whose rule and strategy a test sets.
class TRuleGrammar : public TGrammar {
  VG_CLASS(TRuleGrammar, TGrammar)
 public:
  using TProduction::Add;
  using TProduction::AddConstant;
  using TProduction::AddConstantWords;
  using TProduction::AddReserved;
  std::function<void(TRuleGrammar&, TSymbols&)> Rule;
  TStrategyClass Strategy = SequenceStrategy();
  bool RequiresEnd = true;

  bool RequiresEndOfText() const override { return RequiresEnd; }
  TStrategyClass GetStrategyClass() const override { return Strategy; }

 protected:
  void DefineRule(TSymbols& rule) override {
    if (Rule) Rule(*this, rule);
  }
};

// Tokenizes into the grammar's root token and matches, as the grammar parser does.
class Matcher {
 public:
  explicit Matcher(TGrammar& grammar) : FGrammar(grammar), FTokenizer(ParserFactory()->CreateTokenizer()) {
    grammar.Prepare(*FTokenizer);
  }
  bool Match(const QString& text) {
    FGrammar.ReleaseParseSymbols();
    FTokenizer->Tokenize(FGrammar.RootToken(), text);
    auto it = FTokenizer->CreateIterator(FGrammar.RootToken());
    const bool matched = FGrammar.TryMatch(*it);
    FGrammar.TrimParseSymbols();
    return matched;
  }
  TTokenizer& Tokenizer() { return *FTokenizer; }

 private:
  TGrammar& FGrammar;
  std::unique_ptr<TTokenizer> FTokenizer;
};

// The matched tree: productions as Name(children) without the "TTest" prefix, terminals as their
// token texts.
QString Tree(const TSymbol* symbol) {
  if (const auto* production = dynamic_cast<const TProduction*>(symbol)) {
    QStringList children;
    for (const TSymbol* child : production->Symbols()) children << Tree(child);
    QString name = production->GetText();
    if (name.startsWith("TTest")) name = name.mid(5);
    return name + "(" + children.join(' ') + ")";
  }
  return static_cast<const TTerminal*>(symbol)->Token()->GetText();
}

QString Statement(TGrammar& grammar) {
  return grammar.Symbols().IsEmpty() ? QString() : Tree(grammar.Symbols().First());
}

TEST(GrammarModel, MatchedTrees) {
  struct Case {
    const char* text;
    const char* tree;  // empty: no match
  };
  const Case cases[] = {
      {"select a", "Statement(select Columns(Column(Atom(a))))"},
      {"SELECT *", "Statement(SELECT Columns(Column(*)))"},
      {"select a, 1", "Statement(select Columns(Column(Atom(a)) , Columns(Column(Atom(1)))))"},
      {"select a + (b) from t",
       "Statement(select Columns(Column(Sum(Atom(a) + Column(Atom(Parens(( Column(Atom(b)) )))))))"
       " From(from t))"},
      {"select a from t ORDER  by x DESC",
       "Statement(select Columns(Column(Atom(a))) From(from t Order(ORDER BY(ORDER by) x Direction(DESC))))"},
      {"select \"from\"", "Statement(select Columns(Column(Atom(\"from\"))))"},
      // An item, a delimiter and no further item fail as a whole.
      {"select a,", ""},
      {"select a b", ""},   // end of text required
      {"select from", ""},  // a reserved word is no identifier
      {"select (a", ""},
      {"select", ""},
      {"", ""},
  };
  TTestGrammar grammar;
  Matcher m(grammar);
  for (const Case& c : cases) {
    const bool matched = m.Match(QString::fromUtf8(c.text));
    EXPECT_EQ(matched, *c.tree != 0) << c.text;
    if (matched) {
      EXPECT_EQ(Statement(grammar), QString::fromUtf8(c.tree)) << c.text;
    }
  }
}

TEST(GrammarModel, EndOfTextIsRequiredOnlyWhenTheGrammarSaysSo) {
  TTestHeadGrammar head;
  Matcher m(head);
  EXPECT_TRUE(m.Match("select a b c"));
  EXPECT_EQ(Statement(head), "Statement(select Columns(Column(Atom(a))))");
  EXPECT_FALSE(m.Match("select"));
}

TEST(GrammarModel, OrderedChoiceTakesTheFirstAlternativeThatMatches) {
  for (bool shortFirst : {true, false}) {
    for (bool requiresEnd : {true, false}) {
      TRuleGrammar g;
      g.Strategy = TProduction::ChoiceStrategy();
      g.RequiresEnd = requiresEnd;
      g.Rule = [shortFirst](TRuleGrammar& self, TSymbols& rule) {
        if (shortFirst) self.Add<TIdentifierTerminal>(rule);
        self.AddConstantWords(rule, "a b");
        if (!shortFirst) self.Add<TIdentifierTerminal>(rule);
      };
      Matcher m(g);
      // The short alternative leaves "b" behind, which only a grammar without the end check
      // accepts; the long one is never tried once the short one matched.
      EXPECT_EQ(m.Match("a b"), !shortFirst || !requiresEnd) << shortFirst << requiresEnd;
      if (!g.Symbols().IsEmpty()) {
        EXPECT_EQ(Tree(&g), shortFirst ? "TRuleGrammar(a)" : "TRuleGrammar(a b(a b))");
      }
    }
  }
}

TEST(GrammarModel, SequenceOfOptionalSymbolsMatchesNothing) {
  TRuleGrammar g;
  g.RequiresEnd = false;
  g.Rule = [](TRuleGrammar& self, TSymbols& rule) {
    self.Add<TNumericTerminal>(rule, false);
    self.AddConstant(rule, "(", false);
  };
  Matcher m(g);
  EXPECT_TRUE(m.Match("x"));
  EXPECT_TRUE(g.Symbols().IsEmpty());
  EXPECT_EQ(g.EndPosition(), 0);
}

TEST(GrammarModel, AProductionMatchesOncePerTokenAndLaterInstancesCopyTheResult) {
  TTestGrammar grammar;
  Matcher m(grammar);
  // The column choice tries TTestSum, whose first child matches TTestAtom at "a", then fails on
  // the missing "+"; the TTestAtom alternative answers from the memo.
  TTestAtom::RealMatches = 0;
  ASSERT_TRUE(m.Match("select a"));
  EXPECT_EQ(TTestAtom::RealMatches, 1);
  auto* column = grammar.FindSymbol<TTestColumn>();
  ASSERT_TRUE(column);
  auto* atom = dynamic_cast<TTestAtom*>(column->Symbols().First());
  ASSERT_TRUE(atom);
  EXPECT_EQ(atom->EndPosition(), 3);  // select, space, a, EOF: the iterator jumped to the EOF token
  // The copy shares the children of the instance that really matched, whose owner is the failed
  // TTestSum; both stay alive with the tree.
  TSymbol* identifier = atom->Symbols().First();
  EXPECT_NE(identifier->Owner(), atom);
  EXPECT_EQ(identifier->IndexInParent(), 0);
  EXPECT_EQ(identifier->NextSibling(), nullptr);
  EXPECT_EQ(identifier->Owner()->Owner()->GetText(), "TTestSum");

  // A failure is remembered too: TTestSum's attempts of TTestAtom at "(" and at the end fail, and
  // the TTestAtom alternatives at those tokens do not try again.
  TTestAtom::RealMatches = 0;
  EXPECT_FALSE(m.Match("select ("));
  EXPECT_EQ(TTestAtom::RealMatches, 2);
}

TEST(GrammarModel, MemoListsAreKeyedByTextWithoutCase) {
  TRuleGrammar g;
  g.Rule = [](TRuleGrammar& self, TSymbols& rule) { self.AddConstant(rule, "x"); };
  TTokenizer tokenizer;
  tokenizer.Tokenize(g.RootToken(), "X");
  auto it = tokenizer.CreateIterator(g.RootToken());
  ASSERT_TRUE(g.TryMatch(*it));
  TTokenMemo& memo = g.RootToken()->First()->Memo();
  EXPECT_TRUE(memo.FindMatched("X"));
  EXPECT_EQ(memo.FindMatched("trulegrammar"), &g);
  EXPECT_TRUE(memo.FailedTerminals().isEmpty());
  TTokenMemo& eof = g.RootToken()->Last()->Memo();
  EXPECT_EQ(eof.MatchedCount(), 0);
  g.ReleaseParseSymbols();
  EXPECT_FALSE(g.RootToken()->First()->HasMemo());

  g.Rule = [](TRuleGrammar& self, TSymbols& rule) {
    self.AddConstant(rule, "x");
    self.AddConstant(rule, "y");
  };
  tokenizer.Tokenize(g.RootToken(), "x z");
  it = tokenizer.CreateIterator(g.RootToken());
  EXPECT_FALSE(g.TryMatch(*it));
  EXPECT_EQ(it->MaxIndex(), 2);
  const TTokenMemo& atZ = g.RootToken()->Items(2)->Memo();
  ASSERT_EQ(atZ.FailedTerminals().size(), 1);
  EXPECT_EQ(atZ.FailedTerminals().first()->GetText(), "y");
  EXPECT_TRUE(atZ.HasFailed("Y"));
}

TEST(GrammarModel, FindSymbolReturnsTheFirstInPreOrder) {
  TTestGrammar grammar;
  Matcher m(grammar);
  ASSERT_TRUE(m.Match("select (a) from t"));
  // "a" lies deeper than "t" but comes first.
  EXPECT_EQ(grammar.FindSymbol<TIdentifierTerminal>()->GetText(), "a");
  EXPECT_EQ(grammar.FindSymbol<TTerminal>()->Token()->GetText(), "select");
  EXPECT_EQ(grammar.FindSymbol<TTestDirection>(), nullptr);
  auto* from = grammar.FindSymbol<TTestFrom>();
  ASSERT_TRUE(from);
  EXPECT_EQ(from->FindSymbol<TIdentifierTerminal>()->GetText(), "t");
  EXPECT_EQ(grammar.FindSymbol<TConstantTerminal>()->GetText(), "SELECT");
}

TEST(GrammarModel, GrammarText) {
  TTestGrammar grammar;
  const int held = grammar.OwnedSymbolCount();
  auto text = [&](const TSymbolClass& cls) {
    return static_cast<TProduction*>(ParserFactory()->CreateSymbol(cls, &grammar))->GetGrammarText();
  };
  EXPECT_EQ(text(TSymbolClass::Of<TTestColumns>()),
            "TTestColumns ::= TTestColumn ',' TTestColumns | TTestColumn");
  EXPECT_EQ(text(TSymbolClass::Of<TTestColumn>()), "TTestColumn ::= TTestSum | TTestAtom | '*'");
  EXPECT_EQ(text(TSymbolClass::Of<TTestFrom>()), "TTestFrom ::= FROM TIdentifierTerminal [TTestOrder]");
  EXPECT_EQ(text(TSymbolClass::Of<TTestOrder>()),
            "TTestOrder ::= ORDER BY TIdentifierTerminal [TTestDirection]");
  EXPECT_EQ(text(TSymbolClass::Of<TTestDirection>()), "TTestDirection ::= ASC | DESC");
  EXPECT_EQ(grammar.GetGrammarText(), "TTestGrammar ::= TTestStatement");
  EXPECT_EQ(ParserFactory()->CreateReservedProduction(&grammar, "ORDER BY", true)->GetGrammarText(), "");
  // The rule symbols made for the text are gone again; the productions made here remain.
  EXPECT_EQ(grammar.OwnedSymbolCount(), held + 6);
}

TEST(GrammarModel, ReservedWords) {
  TTestGrammar grammar;
  QStringList words{"stale"};
  grammar.FillReservedWords(words);
  EXPECT_EQ(words, QStringList({"ASC", "BY", "DESC", "FROM", "ORDER", "SELECT"}));

  TRuleGrammar g;
  g.Rule = [](TRuleGrammar& self, TSymbols& rule) {
    self.AddConstant(rule, "KEY");  // reached first: KEY stays a plain word
    self.AddReserved(rule, "KEY");
    self.AddReserved(rule, "value");
    self.AddReserved(rule, "VALUE");  // another text, but already in the list
    self.AddReserved(rule, "Alpha");
    self.AddReserved(rule, "(");   // break characters are no words
    self.AddReserved(rule, "<>");  // nor a run of them in their listed order
    self.AddReserved(rule, "<=");
  };
  ParserFactory()->GetReservedWords(&g, words);
  EXPECT_EQ(words, QStringList({"value", "Alpha", "<="}));
  g.FillReservedWords(words);
  EXPECT_EQ(words, QStringList({"<=", "Alpha", "value"}));
  ParserFactory()->GetReservedWords(nullptr, words);
  EXPECT_TRUE(words.isEmpty());
  EXPECT_EQ(g.OwnedSymbolCount(), 0);

  // Prepare hands the words to the tokenizer.
  Matcher m(grammar);
  EXPECT_TRUE(m.Tokenizer().IsReservedWord("order"));
  EXPECT_FALSE(m.Tokenizer().IsReservedWord("t"));
  EXPECT_EQ(m.Tokenizer().StringQuotes().size(), 1u);
}

TEST(GrammarModel, CollectSymbolsSkipsRepeatedTexts) {
  TTestGrammar grammar;
  TSymbols list(true);
  ParserFactory()->CollectSymbols(&list, &grammar);
  QStringList texts;
  for (const TSymbol* s : list) texts << s->GetText();
  EXPECT_EQ(texts, QStringList({"TTestStatement",
                                "SELECT",
                                "TTestColumns",
                                "TTestColumn",
                                "TTestSum",
                                "TTestAtom",
                                "TTestParens",
                                "(",
                                ")",
                                "TIdentifierTerminal",
                                "TNumericTerminal",
                                "+",
                                "*",
                                ",",
                                "TTestFrom",
                                "FROM",
                                "TTestOrder",
                                "ORDER BY",
                                "ORDER",
                                "BY",
                                "TTestDirection",
                                "ASC",
                                "DESC"}));
  EXPECT_THROW(ParserFactory()->CollectSymbols(nullptr, &grammar), EAssertionFailed);
  EXPECT_THROW(ParserFactory()->CollectSymbols(&list, nullptr), EAssertionFailed);
}

TEST(GrammarModel, VisitorsAndIterators) {
  TTestGrammar grammar;
  Matcher m(grammar);
  ASSERT_TRUE(m.Match("select a, 1 from t"));

  struct Recorder : TSymbolVisitor {
    QStringList calls;
    void VisitSymbol(TSymbol* s) override { calls << s->GetText(); }
    void VisitProduction(TProduction* p) override {
      calls << "<" + p->GetText().mid(5);
      TSymbolVisitor::VisitProduction(p);
    }
    void VisitConstant(TConstantTerminal* t) override {
      calls << "'" + t->Token()->GetText();
      TSymbolVisitor::VisitConstant(t);
    }
  } r;
  grammar.Accept(r);
  EXPECT_EQ(r.calls.join(' '),
            "<Grammar <Statement 'select SELECT <Columns <Column <Atom a ', , <Columns <Column <Atom 1 "
            "<From 'from FROM t");

  auto* columns = grammar.FindSymbol<TTestColumns>();
  QStringList siblings;
  for (TProductionSymbolsIterator it(columns->Symbols().First()); !it.Eof(); it.Advance())
    siblings << it.Current()->GetText();
  EXPECT_EQ(siblings, QStringList({"TTestColumn", ",", "TTestColumns"}));
  QStringList edge;
  TSymbolLeftChildIterator left(columns);
  for (; !left.Eof(); left.Advance()) edge << left.Current()->GetText();
  EXPECT_EQ(edge, QStringList({"TTestColumns", "TTestColumn", "TTestAtom", "a"}));
  EXPECT_THROW(left.Next(), EAssertionFailed);
  left.First();
  EXPECT_EQ(left.Current(), columns);
  EXPECT_EQ(grammar.Symbols().First()->NextSibling(), nullptr);
  EXPECT_EQ(grammar.IndexInParent(), -1);
}

TEST(GrammarModel, AssignTakesOnlySymbols) {
  TTestGrammar grammar;
  TSymbol* a = ParserFactory()->CreateConstant(&grammar, "x", false);
  TSymbol* b = ParserFactory()->CreateConstant(&grammar, "y", true);
  b->Assign(a);
  EXPECT_FALSE(b->Required());
  EXPECT_EQ(b->GetText(), "x");
  TObject other;
  EXPECT_THROW(b->Assign(&other), EConvertError);
  EXPECT_THROW(b->Assign(nullptr), EConvertError);
}

TEST(GrammarModel, ParsesKeepOnlyTheLastTreeAndReleaseTheRest) {
  TTestGrammar grammar;
  Matcher m(grammar);
  const QString text = "select a + (b + (c + 1)), d, (e) from t order by x asc";
  ASSERT_TRUE(m.Match(text));
  const QString tree = Statement(grammar);
  const int kept = grammar.OwnedSymbolCount();
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(m.Match(text));
    EXPECT_FALSE(m.Match("select a,"));
    EXPECT_EQ(grammar.OwnedSymbolCount(), 0);  // a failed match keeps nothing
  }
  ASSERT_TRUE(m.Match(text));
  EXPECT_EQ(grammar.OwnedSymbolCount(), kept);
  // Every kept symbol is intact (AddressSanitizer watches the walk).
  std::function<void(const TSymbol*)> walk = [&](const TSymbol* s) {
    EXPECT_GE(s->IndexInParent(), 0);
    s->NextSibling();
    if (const auto* p = dynamic_cast<const TProduction*>(s))
      for (const TSymbol* c : p->Symbols()) walk(c);
  };
  for (const TSymbol* s : grammar.Symbols()) walk(s);
  EXPECT_EQ(Statement(grammar), tree);
  grammar.ReleaseParseSymbols();
  EXPECT_EQ(grammar.OwnedSymbolCount(), 0);
  EXPECT_TRUE(grammar.Symbols().IsEmpty());
}

TEST(GrammarModel, DeepNestingFailsInsteadOfOverflowingTheStack) {
  TTestGrammar grammar;
  Matcher m(grammar);
  const int depth = 10000;
  const QString text = "select " + QString("(").repeated(depth) + "a" + QString(")").repeated(depth);
  try {
    m.Match(text);
    FAIL() << "no error";
  } catch (const EGrammarError& e) {
    EXPECT_TRUE(e.Message().startsWith("Grammar failed")) << e.Message().toStdString();
  }
  // The grammar is usable again.
  EXPECT_TRUE(m.Match("select ((a))"));
}

}  // namespace
