// The data frame over an engine dataset of 1,000,000 rows read from SQLite, on the offscreen
// platform: how many frames per second the grid paints while the user scrolls. The first run
// pages down from the top, reading rows as the view reaches them; the second drags the scroll bar
// across all the rows once they are read. Each frame is a scroll step followed by a synchronous
// repaint of the grid's viewport.

#include "DBASQLiteConnection.h"
#include "GridBenchSupport.h"
#include "ZDbcSqLite.h"
#include "fruData.h"
#include "frucxGrid.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 1000000;

const QString kSelect = QStringLiteral(
                            "WITH RECURSIVE c(id) AS (SELECT 1 UNION ALL SELECT id + 1 FROM c WHERE id < %1)"
                            " SELECT id, 'name ' || id AS name, id * 0.25 AS amount, date('2024-01-01', '+' "
                            "|| (id % 365) || ' days') AS day"
                            " FROM c")
                            .arg(kRows);

struct TFixture {
  QTemporaryDir Dir;
  TOwned<TSlConnection> Connection;
  TOwned<TEngDataset> Dataset;
  TfrmData* Frame = nullptr;

  TFixture() {
    const QString path = Dir.filePath(QStringLiteral("bench.db"));
    CreateSQLiteDatabase(path, QString(), QString());
    Connection = MakeOwned<TSlConnection>();
    Connection->SetDatabase(path);
    Connection->Connect();
    Dataset = Connection->CreateDataset();
    Dataset->SetSQL(kSelect);
    Dataset->Open();
    Dataset->CheckError();
    Frame = CreateFrame<TfrmData>(nullptr);
    Frame->resize(1000, 700);
    Frame->SetDataset(Dataset.get(), nullptr, 1, 1, true, nullptr, nullptr, nullptr, nullptr, nullptr);
    Frame->show();
    QCoreApplication::processEvents();
  }
  ~TFixture() {
    delete Frame;
    Dataset.reset();
  }
  QTableView* View() const { return Frame->Grid()->GetView(); }
  // One frame: the view painted now, not when the event loop gets to it.
  void Paint() const {
    QCoreApplication::processEvents();
    View()->viewport()->repaint();
  }
};

void BM_DataFramePageDown(benchmark::State& state) {
  EnsureGridApplication("DataFrameScrollBench");
  for (auto _ : state) {
    TFixture f;
    QScrollBar* bar = f.View()->verticalScrollBar();
    constexpr int kFrames = 2000;
    QElapsedTimer timer;
    timer.start();
    for (int frame = 0; frame < kFrames; ++frame) {
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      f.Paint();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    state.counters["frames_per_second"] = kFrames / seconds;
    state.counters["rows_read"] = f.Dataset->GetRecordCount();
  }
}

void BM_DataFrameDragAcrossAllRows(benchmark::State& state) {
  EnsureGridApplication("DataFrameScrollBench");
  for (auto _ : state) {
    TFixture f;
    f.Dataset->GetNativeDataset()->FetchAll();
    f.Frame->Grid()->GetModel()->Resync();
    QCoreApplication::processEvents();
    QScrollBar* bar = f.View()->verticalScrollBar();
    constexpr int kFrames = 2000;
    QElapsedTimer timer;
    timer.start();
    for (int frame = 0; frame < kFrames; ++frame) {
      bar->setValue(int(qint64(bar->maximum()) * frame / (kFrames - 1)));
      f.Paint();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    state.counters["frames_per_second"] = kFrames / seconds;
    state.counters["rows"] = f.Dataset->GetRecordCount();
    state.counters["simple_mode"] = f.Frame->IsSimpleMode() ? 1 : 0;
  }
}

}  // namespace

BENCHMARK(BM_DataFramePageDown)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataFrameDragAcrossAllRows)->Iterations(1)->Unit(benchmark::kMillisecond);
