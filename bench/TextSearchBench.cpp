// Searching editor text with slow regular expressions: "a*a*a*a*c" on a 200-character line (of
// "a" alone, and with a "c" far away, which makes the engine try every split of the a's), and a
// plain and a regular-expression search through a 10 MB script that finds nothing. Then the time a
// search of such a pattern through many lines takes to stop once cancelled, the figure the GUI's
// Cancel button depends on.

#include "uSearchInfo.h"
#include "uTextSearch.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <thread>

namespace {

void Search(benchmark::State& state, const QString& text, const QString& pattern, quint8 options) {
  const TTextSearch search(pattern, options);
  const std::atomic_bool cancelled{false};
  size_t found = 0;
  for (auto _ : state) found = search.FindAll(text, 0, text.size(), cancelled).size();
  state.counters["KB"] = double(text.size()) / 1024.0;
  state.counters["matches"] = double(found);
}

QString Script(qsizetype bytes) {
  QString script;
  script.reserve(bytes + 100);
  for (int i = 0; script.size() < bytes; ++i)
    script += QStringLiteral("insert into t (id, name) values (%1, 'row %1');\n").arg(i);
  return script;
}

void BM_SlowPatternLineOfA(benchmark::State& state) {
  Search(state, QString(200, u'a'), QStringLiteral("a*a*a*a*c"), soRegularExpressions);
}

void BM_SlowPatternLineWithAFarC(benchmark::State& state) {
  Search(state, QString(200, u'a') + QStringLiteral("b c"), QStringLiteral("a*a*a*a*c"),
         soRegularExpressions);
}

void BM_PlainSearch10MB(benchmark::State& state) {
  Search(state, Script(10'000'000), QStringLiteral("no such text"), 0);
}

void BM_RegexSearch10MB(benchmark::State& state) {
  Search(state, Script(10'000'000), QStringLiteral("values \\(\\d+, 'x"), soRegularExpressions);
}

// Many lines of the slow pattern, cancelled after 100 ms: the time from the cancel to the end.
void BM_CancelSlowSearch(benchmark::State& state) {
  QString text;
  const QString line = QString(200, u'a') + QStringLiteral("b c\n");
  for (int i = 0; i < 20000; ++i) text += line;
  const TTextSearch search(QStringLiteral("a*a*a*a*c"), soRegularExpressions);
  double stopMs = 0;
  for (auto _ : state) {
    std::atomic_bool cancelled{false};
    QElapsedTimer sinceCancel;
    std::thread worker([&] { benchmark::DoNotOptimize(search.FindAll(text, 0, text.size(), cancelled)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sinceCancel.start();
    cancelled = true;
    worker.join();
    stopMs = double(sinceCancel.nsecsElapsed()) / 1e6;
  }
  state.counters["stop_ms"] = stopMs;
}

}  // namespace

BENCHMARK(BM_SlowPatternLineOfA)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlowPatternLineWithAFarC)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainSearch10MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegexSearch10MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CancelSlowSearch)->Unit(benchmark::kMillisecond)->Iterations(3);
