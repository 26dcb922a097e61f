// The object-grammar parser over many statements with one grammar instance: statements per
// second, and the memory a long run holds. A reused grammar frees the symbols of each parse, so
// the resident size after 100,000 statements stays where it was after the first 10,000, and the
// number of symbols the grammar holds never exceeds that of one statement's tree.

#include "../tests/sqlparse/TestGrammars.h"
#include "uParser.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>

namespace {

// The small SELECT grammar of the parser's tests: columns with sums and parentheses, FROM,
// ORDER BY.
QString Statement(int i) {
  return QStringLiteral("SELECT id, name + %1, (a + (b + %1)), * FROM customers ORDER BY name DESC").arg(i);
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
  TGrammarParser* parser = GrammarParserCache()->GetParser(TGrammarClass::Of<TTestGrammar>());
  TTestGrammar grammar;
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

// One statement with n columns: time per column as the list grows.
void BM_ParseLongColumnList(benchmark::State& state) {
  TGrammarParser* parser = GrammarParserCache()->GetParser(TGrammarClass::Of<TTestGrammar>());
  TTestGrammar grammar;
  QString text = QStringLiteral("SELECT c0");
  for (int i = 1; i < state.range(0); ++i) text += QStringLiteral(", c%1 + %1").arg(i);
  text += QStringLiteral(" FROM t");
  int maxPosition = 0;
  for (auto _ : state) parser->Parse(&grammar, text, maxPosition);
  state.counters["columns_per_s"] =
      benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseLongColumnList)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
