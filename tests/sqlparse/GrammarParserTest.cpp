// The grammar parser, the parser cache and the parser factory.

#include "QStringPrinter.h"
#include "TestGrammars.h"
#include "uParser.h"
#include "uParserFactory.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Checks how a cached parser turns text into a tree held by the caller's grammar, and what remains
// after a failure. Parsers are looked up by grammar class, while the root token and the matched
// symbols belong to the grammar passed to Parse, so one parser can serve many grammars. Parse
// reports the furthest token index through its last argument, even when it throws. ParseError
// turns an EGrammarError into its message, with an empty string for success, and lets other
// exceptions through. The closing tests cover the factory that creates symbols and tokenizers.
QString ParseError(TGrammar& grammar, const QString& text, int& maxPosition) {
  try {
    GrammarParserCache()->GetParser(TGrammarClass::Of<TTestGrammar>())->Parse(&grammar, text, maxPosition);
  } catch (const EGrammarError& e) {
    return e.Message();
  }
  return QString();
}

TEST(GrammarParser, ParsesOrRaisesGrammarFailedWithTheReachedPosition) {
  TTestGrammar grammar;
  // Starts at -1, which is no token index, so the 12 below can come only from the parse.
  int max = -1;
  EXPECT_EQ(ParseError(grammar, "select a, (b) from t", max), "");
  EXPECT_EQ(max, 12);  // the EOF token
  ASSERT_TRUE(grammar.FindSymbol<TTestFrom>());

  // Positions count white space tokens too. In "select a, b +" the tokens are select 0, blank 1, a
  // 2, comma 3, blank 4, b 5, blank 6, + 7 and EOF 8, hence 8.
  struct Case {
    const char* text;
    int maxPosition;
  };
  const Case failures[] = {
      {"", 0},
      {"   ", 1},            // only the EOF token after the blank
      {"select a b", 4},     // a trailing token where the end must be
      {"select a, b +", 8},  // the parser got as far as the EOF token after "+"
      {"select a from", 5},
      {"select a;", 3},
  };
  // The grammar still holds the tree of the successful parse when the loop starts, so the first
  // failure also shows that an old tree is dropped.
  for (const Case& c : failures) {
    EXPECT_EQ(ParseError(grammar, c.text, max), "Grammar failed") << c.text;
    EXPECT_EQ(max, c.maxPosition) << c.text;
    EXPECT_TRUE(grammar.Symbols().IsEmpty()) << c.text;
    EXPECT_EQ(grammar.OwnedSymbolCount(), 0) << c.text;
  }
}

// The match ends at "a", index 2, yet the reported position is 4: it tells how far tokens were
// looked at, not where the tree ends.
TEST(GrammarParser, AGrammarWithoutTheEndCheckAcceptsTrailingTokens) {
  TTestHeadGrammar head;
  int max = 0;
  GrammarParserCache()->GetParser(TGrammarClass::Of<TTestHeadGrammar>())->Parse(&head, "select a b;", max);
  EXPECT_EQ(head.FindSymbol<TIdentifierTerminal>()->Token()->GetText(), "a");
  EXPECT_EQ(max, 4);  // the memo attempts ran up to "b"
}

TEST(GrammarParser, TenThousandNestedParenthesesGiveAnError) {
  TTestGrammar grammar;
  TGrammarParser* parser = GrammarParserCache()->GetParser(TGrammarClass::Of<TTestGrammar>());
  const int depth = 10000;
  const QString text = "select " + QString("(").repeated(depth) + "a" + QString(")").repeated(depth);
  int max = 0;
  try {
    parser->Parse(&grammar, text, max);
    FAIL() << "no error";
  } catch (const EGrammarError& e) {
    EXPECT_EQ(e.Message(), "Grammar failed: the text nests too deeply");
  }
  // The position is written although Parse threw, so a caller can still point at the place where
  // nesting became too deep.
  EXPECT_GT(max, 100);
  EXPECT_EQ(grammar.OwnedSymbolCount(), 0);
  // Moderate nesting still parses, with the same grammar.
  const QString nested = "select " + QString("(").repeated(100) + "a" + QString(")").repeated(100);
  parser->Parse(&grammar, nested, max);
  // Index 0 is select, 1 the blank, 2 to 101 the opening parentheses, 102 the "a", 103 to 202 the
  // closing ones, which puts EOF at 203.
  EXPECT_EQ(max, 203);
}

TEST(GrammarParser, TheTreeStaysUntilTheNextParseAndTheSymbolCountStaysFlat) {
  TTestGrammar grammar;
  TGrammarParser* parser = GrammarParserCache()->GetParser(TGrammarClass::Of<TTestGrammar>());
  int max = 0;
  parser->Parse(&grammar, "select a + 1, (b) from t order by c", max);
  // The baseline is comparable because the loop changes just one digit: the same tree shape must
  // need the same number of symbols.
  const int held = grammar.OwnedSymbolCount();
  for (int i = 0; i < 1000; ++i) {
    parser->Parse(&grammar, QString("select a + %1, (b) from t order by c").arg(i % 10), max);
    ASSERT_EQ(grammar.OwnedSymbolCount(), held) << i;
  }
  // The tree is that of the last text, made of its tokens.
  auto* sum = grammar.FindSymbol<TTestSum>();
  ASSERT_TRUE(sum);
  // After i = 999 the text has "a + 9": select 0, blank 1, a 2, blank 3, + 4, blank 5, 9 at 6.
  // Comparing token pointers proves that the tree refers to the grammar's current tokens and not
  // to those of an earlier parse.
  EXPECT_EQ(ParserFactory()->LastToken(sum), grammar.RootToken()->Items(6));
  EXPECT_EQ(grammar.RootToken()->Items(6)->GetText(), "9");
}

TEST(GrammarParser, FirstAndLastToken) {
  TTestGrammar grammar;
  int max = 0;
  TGrammarParser* parser = GrammarParserCache()->GetParser(TGrammarClass::Of<TTestGrammar>());
  EXPECT_EQ(ParserFactory()->FirstToken(&grammar), nullptr);  // no tree yet
  parser->Parse(&grammar, "select (a), b from t order by x", max);
  EXPECT_EQ(ParserFactory()->FirstToken(&grammar)->GetText(), "select");
  EXPECT_EQ(ParserFactory()->LastToken(&grammar)->GetText(), "x");
  // The first child of the column list is a production: its first token.
  auto* columns = grammar.FindSymbol<TTestColumns>();
  EXPECT_EQ(ParserFactory()->FirstToken(columns)->GetText(), "(");
  // The column list nests to the right, so its last token is found by going down through the inner
  // TTestColumns to "b".
  EXPECT_EQ(ParserFactory()->LastToken(columns)->GetText(), "b");
  EXPECT_EQ(ParserFactory()->FirstToken(nullptr), nullptr);
}

// Fails while its tokenizer is being set up, which lets the cache test break GetParser halfway.
class TFailingSetupGrammar : public TTestGrammar {
  VG_CLASS(TFailingSetupGrammar, TTestGrammar)
 public:
  void SetupTokenizer(TTokenizer&) override { throw EInvalidArgument("no tokenizer for this grammar"); }
};

// Adds nothing to its base, so a separate parser for it can only be due to the class itself.
class TCacheSubGrammar : public TTestGrammar {
  VG_CLASS(TCacheSubGrammar, TTestGrammar)
};

TEST(GrammarParser, CacheKeepsOneParserPerGrammarClass) {
  TGrammarParserCache* cache = GrammarParserCache();
  TGrammarParser* parser = cache->GetParser(TGrammarClass::Of<TTestGrammar>());
  // Counts are compared with this value, not with fixed numbers, since other tests may have put
  // parsers into the cache before.
  const int count = cache->Count();
  EXPECT_EQ(cache->GetParser(TGrammarClass::Of<TTestGrammar>()), parser);
  EXPECT_EQ(cache->Count(), count);
  // A subclass is a class of its own.
  TGrammarParser* sub = cache->GetParser(TGrammarClass::Of<TCacheSubGrammar>());
  EXPECT_NE(sub, parser);
  EXPECT_EQ(cache->Count(), count + 1);
  // Configured once: the grammar's quotes and reserved words, the factory's comments.
  TTokenizer* tokenizer = parser->Tokenizer();
  EXPECT_TRUE(tokenizer->IsReservedWord("select"));
  EXPECT_TRUE(tokenizer->IsStringQuote("'"));
  TCompositeToken root;
  parser->Tokenize(&root, "# c\nx");
  EXPECT_EQ(root.First()->ClassType(), TLineComment::StaticClass());

  const int before = cache->Count();
  // A failed setup must leave no entry behind. The second call throws again, which it would not do
  // if a half-configured parser had been stored by the first.
  EXPECT_THROW(cache->GetParser(TGrammarClass::Of<TFailingSetupGrammar>()), EInvalidArgument);
  EXPECT_EQ(cache->Count(), before);
  EXPECT_THROW(cache->GetParser(TGrammarClass::Of<TFailingSetupGrammar>()), EInvalidArgument);
}

// The threads share just the parser. Grammar, position and failure counter are separate for each
// thread, and the counters are read after both joins, so the test itself needs no lock.
TEST(GrammarParser, ThreadsShareACachedParserWithTheirOwnGrammars) {
  TGrammarParser* parser = GrammarParserCache()->GetParser(TGrammarClass::Of<TTestGrammar>());
  auto work = [parser](int seed, int* failures) {
    TTestGrammar grammar;
    int max = 0;
    for (int i = 0; i < 300; ++i) {
      // Seed 1 gives c1000 to c1299 and seed 2 gives c2000 to c2299. The ranges do not overlap, so
      // a name leaking from the other thread shows up as a mismatch.
      const QString column = QString("c%1").arg(seed * 1000 + i);
      parser->Parse(&grammar, "select " + column + " + 1 from t", max);
      if (grammar.FindSymbol<TIdentifierTerminal>()->Token()->GetText() != column) ++*failures;
    }
  };
  int failures[2] = {0, 0};
  std::thread a(work, 1, &failures[0]);
  std::thread b(work, 2, &failures[1]);
  a.join();
  b.join();
  EXPECT_EQ(failures[0] + failures[1], 0);
}

// Records that the factory calls Initialize on a symbol it creates; the flag has no other writer.
class TInitializedSymbol : public TIdentifierTerminal {
  VG_SYMBOL(TInitializedSymbol, TIdentifierTerminal)
 public:
  void Initialize() override { Initialized = true; }
  bool Initialized = false;
};

TEST(ParserFactory, CreatesSymbolsThatJoinTheGrammar) {
  TTestGrammar grammar;
  TParserFactory* factory = ParserFactory();
  auto* symbol = static_cast<TInitializedSymbol*>(
      factory->CreateSymbolEx(TSymbolClass::Of<TInitializedSymbol>(), &grammar, false));
  EXPECT_TRUE(symbol->Initialized);
  EXPECT_FALSE(symbol->Required());
  EXPECT_EQ(symbol->Owner(), &grammar);
  EXPECT_EQ(symbol->GetGrammar(), &grammar);
  EXPECT_TRUE(factory->CreateSymbol(TSymbolClass::Of<TTestAtom>(), &grammar)->Required());
  // The two blanks in the text do not survive: it is split into words, and GetText joins them with
  // a single space.
  auto* words = factory->CreateConstantProduction(&grammar, "KEY  UPDATE", true);
  EXPECT_EQ(words->Words(), QStringList({"KEY", "UPDATE"}));
  EXPECT_EQ(words->GetText(), "KEY UPDATE");
  EXPECT_EQ(factory->CreateReserved(&grammar, "ASC", true)->ClassType(), TReservedTerminal::StaticClass());
  // One symbol for each of the four factory calls above. The two words of the constant production
  // add none of their own here.
  EXPECT_EQ(grammar.OwnedSymbolCount(), 4);

  auto tokenizer = factory->CreateTokenizer();
  EXPECT_EQ(tokenizer->ClassType(), TTokenizer::StaticClass());
  TCompositeToken root;
  // The line comments take their line breaks with them, so no white space token appears between
  // the four comments.
  tokenizer->Tokenize(&root, "-- a\n# b\n// c\n/* d */'e'");
  QStringList kinds;
  for (int i = 0; i < root.Count(); ++i) kinds << root.Items(i)->ClassName();
  // No quotes yet: the apostrophes are break characters.
  EXPECT_EQ(kinds, QStringList({"TLineComment", "TLineComment", "TLineComment", "TBlockComment",
                                "TBreakToken", "TTextToken", "TBreakToken", "TEOFToken"}));
}

}  // namespace
