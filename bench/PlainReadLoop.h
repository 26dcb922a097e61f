#pragma once
// The plain forward reads the comparison benchmarks measure against: every value of every row of an
// open dataset, as the comparison reads them.

#include "uDataSet.h"

#include <benchmark/benchmark.h>

#include <vector>

// Reads the dataset to its end; the rows read.
inline qint64 ReadEveryValue(TDataSet* data) {
  qint64 rows = 0;
  const int columns = data->FieldCount();
  for (; !data->Eof(); data->Next()) {
    for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(data->Fields(i)->ValueRef());
    ++rows;
  }
  return rows;
}

// Reads a unidirectional dataset to its end the way the comparison's readers take its rows: the
// current (first) row copied, every later one read straight into records of the reader's own
// (TDataSet::ReadRecordInto), a batch of them written over again and again as the readers' are;
// every value touched. The rows read. What the comparison's read path costs on one side alone.
inline qint64 ReadEveryRecordInto(TDataSet* data) {
  constexpr size_t kRowsPerBatch = 2048;
  std::vector<TDataRecord> batch(kRowsPerBatch);
  if (data->Eof()) return 0;
  batch[0] = data->CurrentValues();
  qint64 rows = 1;
  for (size_t row = 1;; row = (row + 1) % kRowsPerBatch) {
    if (!data->ReadRecordInto(batch[row])) break;
    for (const QVariant& value : batch[row]) benchmark::DoNotOptimize(value);
    ++rows;
  }
  return rows;
}
