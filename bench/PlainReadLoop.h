#pragma once
// The plain forward reads the comparison benchmarks measure against: every value of every row of an
// open dataset, as the comparison reads them.

#include "uDataSet.h"
#include "uRecordTextArena.h"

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
// (TDataSet::ReadRecordInto), in batches of 1024 records written over again and again as the
// readers' are, each batch's texts in an arena of its own that starts over with the batch; every
// value touched. The rows read. What the comparison's read path costs on one side alone.
inline qint64 ReadEveryRecordInto(TDataSet* data) {
  constexpr size_t kRowsPerBatch = 1024, kBatches = 2;
  std::vector<TDataRecord> records(kRowsPerBatch * kBatches);
  TRecordTextArena texts[kBatches];
  if (data->Eof()) return 0;
  records[0] = data->CurrentValues();
  qint64 rows = 1;
  for (size_t batch = 0, first = 1;; batch = (batch + 1) % kBatches, first = 0) {
    texts[batch].Clear();
    TRecordTextArena::TUse use(texts[batch]);
    for (size_t row = first; row < kRowsPerBatch; ++row) {
      TDataRecord& record = records[batch * kRowsPerBatch + row];
      if (!data->ReadRecordInto(record)) return rows;
      for (const QVariant& value : record) benchmark::DoNotOptimize(value);
      ++rows;
    }
  }
}
