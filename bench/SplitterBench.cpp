// Splitting a script must take time in proportion to its length: a script of 10,000 statements
// no more than ten times as long as one of 1,000. The benchmark reports statements per second
// and fits the complexity over 1,000 to 100,000 statements for several dialects.

#include "WideCharStream.h"
#include "uStatementParser.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A script of count statements in the dialect's shape, with strings and comments that hold the
// delimiter, and every tenth statement a block with delimiters of its own.
QString MakeScript(int count, const QString& dialect) {
  QString script;
  script.reserve(count * 80);
  for (int i = 0; i < count; ++i) {
    const QString n = QString::number(i);
    if (dialect == QLatin1String("mysql") && i % 10 == 0) {
      script +=
          "DELIMITER $$\nCREATE PROCEDURE p" + n + "() BEGIN SELECT 1; SELECT ';'; END$$\nDELIMITER ;\n";
    } else if (dialect == QLatin1String("pgsql") && i % 10 == 0) {
      script += "CREATE FUNCTION f" + n + "() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql;\n";
    } else if (dialect == QLatin1String("oracle") && i % 10 == 0) {
      script += "BEGIN\n  UPDATE t SET a = " + n + ";\n  COMMIT;\nEND;\n/\n";
    } else {
      script += "INSERT INTO t (id, name) VALUES (" + n + ", 'it''s; " + n + "'); -- note; " + n + "\n";
      if (dialect == QLatin1String("mssql")) script += "GO\n";
    }
  }
  return script;
}

void BM_Split(benchmark::State& state, const TStatementParserClass& cls, const char* dialect) {
  const QString script = MakeScript(int(state.range(0)), QString::fromLatin1(dialect));
  qint64 statements = 0;
  for (auto _ : state) {
    TWideStringCharStream stream(script);
    std::unique_ptr<TStatementParser> parser(cls.Create(&stream, spoDiscardDelimiterCommands));
    while (!parser->Eof()) {
      IScriptStatementPtr statement;
      parser->GetNextStatement(statement);
      benchmark::DoNotOptimize(statement);
      ++statements;
    }
  }
  state.SetItemsProcessed(statements);
  state.SetComplexityN(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Split, mysql, TStatementParserClass::Of<TMySQLStatementParser>(), "mysql")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Split, pgsql, TStatementParserClass::Of<TPgSQLStatementParser>(), "pgsql")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Split, oracle, TStatementParserClass::Of<TOracleStatementParser>(), "oracle")
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Split, mssql, TStatementParserClass::Of<TMsSQLStatementParser>(), "mssql")->Apply(Sizes);

}  // namespace
