// Folding a large SQL script in the editor: the regions of a 10.5 MB script of multi-line
// statements with a marker region found by the statement parser of a server kind that cuts at
// ";", and the regions then collapsed and expanded; and the SQL editor's folder switched on over
// it, with the longest pause of the GUI thread meanwhile. The time of each is reported with the
// count of regions, so the figures show the whole script was folded.

#include "../tests/gui/FoldingTestKind.h"
#include "DBASynEditCodeFolder.h"
#include "DBASynMemo.h"
#include "cCF_CustomCodeFolding.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QApplication* Application() {
  static int argc = 1;
  static char name[] = "CodeFoldingBench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return &app;
}

// Statements of three lines (about 70 bytes each) up to the size, with one marker region.
QString MakeScript(qsizetype bytes) {
  QString script;
  script.reserve(bytes + 200);
  script +=
      QStringLiteral("/* REGION setup */\ncreate table t (id int, name varchar(40));\n/* ENDREGION */\n");
  for (int i = 0; script.size() < bytes; ++i)
    script += QStringLiteral("insert into t (id, name)\n  values (%1,\n  'row %1');\n").arg(i);
  return script;
}

struct TFolding {
  TFolding(qsizetype bytes) {
    Application();
    Memo = std::make_unique<TDBASynMemo>();
    Memo->resize(900, 700);
    Memo->setText(MakeScript(bytes));
    Folding = std::make_unique<TMultiParserCodeFolding>();
    Folding->SetOwnsParserWrappers(true);
    Folding->AddParserWrapper(new THardRegionParserWrapper);
    Folding->AddParserWrapper(new TDBAScriptParserWrapper);
    Folding->SetIsAutomaticUpdateEnabled(false);
  }
  TFoldingTestKind Kind;
  std::unique_ptr<TDBASynMemo> Memo;
  std::unique_ptr<TMultiParserCodeFolding> Folding;
};

constexpr qsizetype kScriptBytes = 10'500'000;

void BM_FindRegions(benchmark::State& state) {
  TFolding folding(kScriptBytes);
  folding.Folding->SetEditor(folding.Memo.get());
  folding.Folding->Plugin()->SetEnabled(true);
  for (auto _ : state) folding.Folding->UpdateRegions();
  state.counters["MB"] = double(folding.Memo->length()) / 1e6;
  state.counters["lines"] = double(folding.Memo->LineCount());
  state.counters["regions"] = double(folding.Folding->Plugin()->Regions()->Count());
}

void BM_CollapseAndExpandAll(benchmark::State& state) {
  TFolding folding(kScriptBytes);
  folding.Folding->SetEditor(folding.Memo.get());
  folding.Folding->Plugin()->SetEnabled(true);
  folding.Folding->UpdateRegions();
  for (auto _ : state) {
    folding.Folding->CollapseAll();
    folding.Folding->ExpandAll();
  }
  state.counters["regions"] = double(folding.Folding->Plugin()->Regions()->Count());
}

// The SQL editor's folder switched on over the script: the statements are found on a worker
// thread, so the GUI thread's longest pause (a timer ticking every 10 ms) is reported beside the
// whole time.
void BM_FolderActivation(benchmark::State& state) {
  TFolding folding(kScriptBytes);
  double longestPauseMs = 0;
  int regions = 0;
  for (auto _ : state) {
    TSynEditCodeFolder folder(folding.Memo.get());
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      longestPauseMs = std::max(longestPauseMs, double(sinceTick.nsecsElapsed()) / 1e6);
      sinceTick.restart();
    });
    ticker.start(10);
    folder.SetActive(true);
    longestPauseMs = std::max(longestPauseMs, double(sinceTick.nsecsElapsed()) / 1e6);
    regions = folder.Folding()->Plugin()->Regions()->Count();
  }
  state.counters["regions"] = regions;
  state.counters["gui_pause_ms"] = longestPauseMs;
}

}  // namespace

BENCHMARK(BM_FolderActivation)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FindRegions)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CollapseAndExpandAll)->Unit(benchmark::kMillisecond)->Iterations(1);
