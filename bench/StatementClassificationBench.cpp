// Classifying the statements of a script, as the SQL windows do on every parse: statements per
// second for a mix of short statements and views with long bodies, whose object type word
// several statement forms look for.

#include "DBAStatementParser.h"

#include <benchmark/benchmark.h>

namespace {

QStringList Statements() {
  QString columns;
  for (int i = 0; i < 100; ++i) columns += QStringLiteral("c%1 + 1 AS a%1, ").arg(i);
  return {
      QStringLiteral("INSERT INTO s.customers (id, name) VALUES (1, 'a')"),
      QStringLiteral("UPDATE customers SET name = 'b' WHERE id = 1"),
      QStringLiteral("SELECT * FROM customers WHERE id > 10 ORDER BY name"),
      QStringLiteral("CREATE TABLE \"orders\" (id int PRIMARY KEY, customer int)"),
      QStringLiteral("CREATE OR REPLACE VIEW v AS SELECT ") + columns + QStringLiteral("1 FROM t"),
      QStringLiteral("CREATE UNIQUE INDEX ix_orders ON orders (customer)"),
      QStringLiteral("COMMIT"),
      QStringLiteral("EXPLAIN SELECT 1"),  // not classified
  };
}

void BM_ClassifyStatements(benchmark::State& state) {
  TDBAStatementParser parser;
  const QStringList texts = Statements();
  std::vector<TMetaStatement*> statements;
  for (const QString& text : texts) statements.push_back(parser.AddStatement(text));
  int64_t classified = 0;
  for (auto _ : state) {
    for (TMetaStatement* statement : statements) parser.ClassifyStatement(statement);
    classified += int64_t(statements.size());
  }
  state.counters["statements_per_s"] = benchmark::Counter(double(classified), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClassifyStatements);

}  // namespace
