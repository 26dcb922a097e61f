// Reading XML must take time in proportion to its length, also when a tag repeats one attribute
// name many times (the writer stores a node's repeated property names that way). The benchmark
// reads tags of 1,000 to 64,000 attributes, all of one name or all of different names, reports
// attributes per second and fits the complexity; the two shapes should take about as long.

#include "uXMLStorage.h"

#include <benchmark/benchmark.h>

namespace {

QString MakeTag(int count, bool repeated) {
  QString text = QStringLiteral("<root><node");
  for (int i = 0; i < count; ++i)
    text +=
        (repeated ? QStringLiteral(" x=\"") : QStringLiteral(" x%1=\"").arg(i)) + QString::number(i) + u'"';
  return text + QStringLiteral("/><after>kept</after></root>");
}

void BM_ReadAttributes(benchmark::State& state, bool repeated) {
  const QString text = MakeTag(int(state.range(0)), repeated);
  for (auto _ : state) {
    TXMLRestorer restorer;
    restorer.LoadFromText(text);
    if (!restorer.Root() || restorer.Root()->GetChildCount() != 2)
      state.SkipWithError("the document was not read whole");
    benchmark::DoNotOptimize(restorer.Root());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(4)->Range(1000, 64000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_ReadAttributes, repeated_name, true)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_ReadAttributes, distinct_names, false)->Apply(Sizes);

}  // namespace
