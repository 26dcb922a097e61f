// Reading XML must not take time out of proportion to its length, also when a tag repeats one
// attribute name many times (the writer stores a node's repeated property names that way). The
// first two benchmarks read tags of 1,024 up to MaxXMLAttributes attributes, all of one name or
// all of different names, report attributes per second and fit the complexity; the two shapes
// should take about as long. A tag with more attributes is refused before the XML reader, whose
// time grows with the square of a tag's attributes, sees it: the last benchmark refuses tags
// holding 1 MB and 4 MB of attributes, and should take milliseconds.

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
  b->RangeMultiplier(2)->Range(1024, MaxXMLAttributes)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_ReadAttributes, repeated_name, true)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_ReadAttributes, distinct_names, false)->Apply(Sizes);

// A tag of range(0) MB of distinct attributes, far beyond the limit: refused, with the file's line
// and column, in a time that grows with the text's length only.
void BM_RefuseTooManyAttributes(benchmark::State& state) {
  QString text = QStringLiteral("<root>\r\n  <node");
  for (int i = 0; text.size() < state.range(0) * 1024 * 1024; ++i) text += QStringLiteral(" x%1=\"%1\"").arg(i);
  text += QStringLiteral("/>\r\n</root>\r\n");
  for (auto _ : state) {
    TXMLRestorer restorer;
    try {
      restorer.LoadFromText(text);
      state.SkipWithError("the tag was not refused");
    } catch (const EInvalidXML& e) {
      benchmark::DoNotOptimize(e.Message());
    }
  }
  state.SetBytesProcessed(state.iterations() * text.size());
  state.counters["attributes"] = double(text.count(u'='));
}
BENCHMARK(BM_RefuseTooManyAttributes)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
