// The object-grammar parser over many statements with one grammar instance: statements per
// second, and the memory a long run holds. A reused grammar frees the symbols of each parse, so
// the resident size after 100,000 statements stays where it was after the first 10,000, and the
// number of symbols the grammar holds never exceeds that of one statement's tree.

#include "uParser.h"
#include "uSymbol.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>

namespace {

// A small SELECT grammar:
//   statement ::= SELECT columns FROM identifier [WHERE condition]
//   columns   ::= column ',' columns | column
//   column    ::= identifier | number | '*'
//   condition ::= term OR condition | term
//   term      ::= factor AND term | factor
//   factor    ::= '(' condition ')' | comparison
//   comparison::= operand '=' operand
//   operand   ::= identifier | number | string

class TBenchCondition;

class TBenchOperand : public TProduction {
  VG_SYMBOL(TBenchOperand, TProduction)
 public:
  TStrategyClass GetStrategyClass() const override { return ChoiceStrategy(); }

 protected:
  void DefineRule(TSymbols& rule) override {
    Add<TNumericTerminal>(rule);
    Add<TIdentifierTerminal>(rule);
    Add<TTextTerminal>(rule);
  }
};

class TBenchComparison : public TProduction {
  VG_SYMBOL(TBenchComparison, TProduction)
 protected:
  void DefineRule(TSymbols& rule) override {
    Add<TBenchOperand>(rule);
    AddConstant(rule, "=");
    Add<TBenchOperand>(rule);
  }
};

class TBenchParens : public TProduction {
  VG_SYMBOL(TBenchParens, TProduction)
 protected:
  void DefineRule(TSymbols& rule) override;
};

class TBenchFactor : public TProduction {
  VG_SYMBOL(TBenchFactor, TProduction)
 public:
  TStrategyClass GetStrategyClass() const override { return ChoiceStrategy(); }

 protected:
  void DefineRule(TSymbols& rule) override {
    Add<TBenchParens>(rule);
    Add<TBenchComparison>(rule);
  }
};

class TBenchAnd : public TProduction {
  VG_SYMBOL(TBenchAnd, TProduction)
 public:
  TStrategyClass GetStrategyClass() const override { return DelimitedListStrategy(); }

 protected:
  void DefineRule(TSymbols& rule) override {
    Add<TBenchFactor>(rule);
    AddReserved(rule, "AND");
    Add<TBenchAnd>(rule);
  }
};

class TBenchCondition : public TProduction {
  VG_SYMBOL(TBenchCondition, TProduction)
 public:
  TStrategyClass GetStrategyClass() const override { return DelimitedListStrategy(); }

 protected:
  void DefineRule(TSymbols& rule) override {
    Add<TBenchAnd>(rule);
    AddReserved(rule, "OR");
    Add<TBenchCondition>(rule);
  }
};

void TBenchParens::DefineRule(TSymbols& rule) {
  AddConstant(rule, "(");
  Add<TBenchCondition>(rule);
  AddConstant(rule, ")");
}

class TBenchColumn : public TProduction {
  VG_SYMBOL(TBenchColumn, TProduction)
 public:
  TStrategyClass GetStrategyClass() const override { return ChoiceStrategy(); }

 protected:
  void DefineRule(TSymbols& rule) override {
    Add<TIdentifierTerminal>(rule);
    Add<TNumericTerminal>(rule);
    AddConstant(rule, "*");
  }
};

class TBenchColumns : public TProduction {
  VG_SYMBOL(TBenchColumns, TProduction)
 public:
  TStrategyClass GetStrategyClass() const override { return DelimitedListStrategy(); }

 protected:
  void DefineRule(TSymbols& rule) override {
    Add<TBenchColumn>(rule);
    AddConstant(rule, ",");
    Add<TBenchColumns>(rule);
  }
};

class TBenchWhere : public TProduction {
  VG_SYMBOL(TBenchWhere, TProduction)
 protected:
  void DefineRule(TSymbols& rule) override {
    AddReserved(rule, "WHERE");
    Add<TBenchCondition>(rule);
  }
};

class TBenchStatement : public TProduction {
  VG_SYMBOL(TBenchStatement, TProduction)
 protected:
  void DefineRule(TSymbols& rule) override {
    AddReserved(rule, "SELECT");
    Add<TBenchColumns>(rule);
    AddReserved(rule, "FROM");
    Add<TIdentifierTerminal>(rule);
    Add<TBenchWhere>(rule, false);
  }
};

class TBenchGrammar : public TGrammar {
  VG_CLASS(TBenchGrammar, TGrammar)
 public:
  void SetupTokenizer(TTokenizer& tokenizer) override {
    tokenizer.StringQuotes().clear();
    AddQuote(tokenizer.StringQuotes(), "'");
    AddQuote(tokenizer.IdentifierQuotes(), "\"");
  }

 protected:
  void DefineRule(TSymbols& rule) override { Add<TBenchStatement>(rule); }
};

QString Statement(int i) {
  return QStringLiteral(
             "SELECT id, name, %1, * FROM customers WHERE (id = %1 OR name = 'n%1') AND region = 7 "
             "AND (a = b OR (c = 3 AND d = 'x'))")
      .arg(i);
}

double ResidentKiB() {
  long pages = 0;
  long resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Parses 100,000 statements with one grammar instance and reports the resident size after the
// first 10,000 and at the end, and the most symbols the grammar held after a parse.
void BM_ParseManyStatements(benchmark::State& state) {
  const int total = 100000;
  TGrammarParser* parser = GrammarParserCache()->GetParser(TGrammarClass::Of<TBenchGrammar>());
  TBenchGrammar grammar;
  int maxPosition = 0;
  double residentAt10k = 0;
  double residentAtEnd = 0;
  int symbolsHeldMax = 0;
  int symbolsHeldFirst = 0;
  for (auto _ : state) {
    for (int i = 0; i < total; ++i) {
      parser->Parse(&grammar, Statement(i), maxPosition);
      symbolsHeldMax = std::max(symbolsHeldMax, grammar.OwnedSymbolCount());
      if (i == 0) symbolsHeldFirst = grammar.OwnedSymbolCount();
      if (i == 10000 - 1) residentAt10k = ResidentKiB();
    }
    residentAtEnd = ResidentKiB();
  }
  state.counters["statements_per_s"] =
      benchmark::Counter(double(total) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["rss_kib_at_10k"] = residentAt10k;
  state.counters["rss_kib_at_100k"] = residentAtEnd;
  state.counters["rss_growth_kib"] = residentAtEnd - residentAt10k;
  state.counters["symbols_held_first"] = symbolsHeldFirst;
  state.counters["symbols_held_max"] = symbolsHeldMax;
}
BENCHMARK(BM_ParseManyStatements)->Iterations(1)->Unit(benchmark::kMillisecond);

// One statement with n AND-ed comparisons: time per statement as statements grow.
void BM_ParseLongCondition(benchmark::State& state) {
  TGrammarParser* parser = GrammarParserCache()->GetParser(TGrammarClass::Of<TBenchGrammar>());
  TBenchGrammar grammar;
  QString text = QStringLiteral("SELECT a FROM t WHERE a = 0");
  for (int i = 1; i < state.range(0); ++i) text += QStringLiteral(" AND c%1 = %1").arg(i);
  int maxPosition = 0;
  for (auto _ : state) parser->Parse(&grammar, text, maxPosition);
  state.counters["comparisons_per_s"] =
      benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseLongCondition)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
