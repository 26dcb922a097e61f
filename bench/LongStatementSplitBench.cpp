// One very long statement must not slow down the statements after it: 100,000 short INSERTs that
// follow a 1,000,000-character INSERT must split in about the time of the 100,000 alone. The
// benchmark prints both times, the short statements alone and after the long one.

#include "WideCharStream.h"
#include "uStatementParser.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kShortStatements = 100000;
constexpr int kLongStatementLength = 1000000;

QString ShortStatements() {
  QString script;
  script.reserve(kShortStatements * 48);
  for (int i = 0; i < kShortStatements; ++i)
    script += QStringLiteral("INSERT INTO t (id, name) VALUES (%1, 'n');\n").arg(i);
  return script;
}

// An INSERT of many rows, kLongStatementLength characters long.
QString LongStatement() {
  QString statement = QStringLiteral("INSERT INTO t (id, name) VALUES (0, 'n')");
  statement.reserve(kLongStatementLength + 32);
  for (int i = 1; statement.size() < kLongStatementLength; ++i)
    statement += QStringLiteral(", (%1, 'n')").arg(i);
  return statement + QStringLiteral(";\n");
}

void Split(benchmark::State& state, const QString& script) {
  qint64 statements = 0;
  for (auto _ : state) {
    TWideStringCharStream stream(script);
    TGenericSQLStatementParser parser(&stream, spoDiscardDelimiterCommands);
    while (!parser.Eof()) {
      IScriptStatementPtr statement;
      parser.GetNextStatement(statement);
      benchmark::DoNotOptimize(statement);
      ++statements;
    }
  }
  state.SetItemsProcessed(statements);
}

void BM_ShortStatementsAlone(benchmark::State& state) {
  Split(state, ShortStatements());
}

// The long statement costs its own length once; the short ones must cost what they cost alone.
void BM_ShortStatementsAfterALongOne(benchmark::State& state) {
  Split(state, LongStatement() + ShortStatements());
}

BENCHMARK(BM_ShortStatementsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortStatementsAfterALongOne)->Unit(benchmark::kMillisecond);

}  // namespace
