// Editing cells of a data grid sorted over 1,000,000 rows: each edit posts one record, whose row
// moves to its sorted place while the other rows stay put. The time per edit is reported; the
// counters give the rows and the model resets the edits caused (none is expected).

#include "GridBenchSupport.h"
#include "frucxGrid.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 1000000;

// Names out of the rows' order, so the sort moves rows.
TGeneratedRows MakeRows() {
  return TGeneratedRows(
      kRows, {{"ID", ftLargeint}, {"NAME", ftWideString, 30}},
      [](TDataRecord& record, int number) {
        record[0] = qint64(number);
        record[1] = QStringLiteral("name %1").arg((qint64(number) * 7919) % kRows, 7, 10, QLatin1Char('0'));
      },
      true);
}

void BM_SortedGridEdit(benchmark::State& state) {
  EnsureGridApplication("GridSortedEditBench");
  TGeneratedRows rows = MakeRows();
  rows.Open();
  std::unique_ptr<TfrmcxGrid> grid(CreateFrame<TfrmcxGrid>());
  grid->resize(800, 600);
  grid->SetDataSet(&rows);
  grid->OnColumnInfoCreated = [](TfrmcxGrid*, TField*, TColumnInfo* info) { info->SetEditable(true); };
  grid->BuildColumns();
  grid->AddSortColumn(grid->FindColumnOfField("NAME"), 1);
  grid->show();
  QCoreApplication::processEvents();
  TDataSetGridModel* model = grid->GetModel();
  const int nameColumn = grid->FindColumnOfField("NAME");
  int resets = 0;
  QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, [&resets] { ++resets; });
  qint64 edits = 0;
  for (auto _ : state) {
    // A row far down the order gets a name that sorts near the top, and the other way round.
    const int row = int((edits * 104729) % kRows);
    const QString name = QStringLiteral("name %1x").arg((edits * 15485863) % kRows, 7, 10, QLatin1Char('0'));
    if (!model->setData(model->index(row, nameColumn), name, Qt::EditRole))
      state.SkipWithError("edit refused");
    rows.Post();
    ++edits;
  }
  state.counters["rows"] = model->rowCount();
  state.counters["resets"] = resets;
}

}  // namespace

BENCHMARK(BM_SortedGridEdit)->Iterations(20)->Unit(benchmark::kMillisecond);
