// The data grid over a dataset of 1,000,000 generated rows: scrolling page by page reads only the
// rows the view reaches, and the model copies none of them. The counters give the rows read from
// the source and the resident memory growth; scrolling to the end reads every row once, into the
// dataset alone.

#include "BenchMemory.h"
#include "GridBenchSupport.h"
#include "frucxGrid.h"

#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 1000000;

TGeneratedRows MakeRows() {
  return TGeneratedRows(kRows, {{"ID", ftLargeint}, {"NAME", ftWideString, 30}, {"AMOUNT", ftFloat}},
                        [](TDataRecord& record, int number) {
                          record[0] = qint64(number);
                          record[1] = QStringLiteral("name %1").arg(number);
                          record[2] = number * 0.25;
                        });
}

void Scroll(benchmark::State& state, bool toTheEnd) {
  EnsureGridApplication("GridScrollBench");
  for (auto _ : state) {
    ResetPeak();
    const double before = StatusKB("VmRSS");
    TGeneratedRows rows = MakeRows();
    rows.Open();
    TfrmcxGrid* grid = CreateFrame<TfrmcxGrid>();
    grid->resize(800, 600);
    grid->SetDataSet(&rows);
    grid->BuildColumns();
    grid->show();
    QCoreApplication::processEvents();
    QScrollBar* bar = grid->GetView()->verticalScrollBar();
    if (toTheEnd) {
      while (grid->GetModel()->canFetchMore(QModelIndex())) {
        grid->GetView()->scrollToBottom();
        QCoreApplication::processEvents();
      }
    } else {
      for (int page = 0; page < 200; ++page) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCoreApplication::processEvents();
      }
    }
    state.counters["rows_read"] = rows.Fetched;
    state.counters["view_rows"] = grid->GetModel()->rowCount();
    state.counters["rss_growth_MB"] = (StatusKB("VmHWM") - before) / 1024.0;
    delete grid;
  }
}

void BM_GridScrollPages(benchmark::State& state) {
  Scroll(state, false);
}
void BM_GridScrollToTheEnd(benchmark::State& state) {
  Scroll(state, true);
}

}  // namespace

BENCHMARK(BM_GridScrollPages)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridScrollToTheEnd)->Iterations(1)->Unit(benchmark::kMillisecond);
