#pragma once
// The plain forward read the comparison benchmarks measure against: every value of every row of an
// open dataset, as the comparison reads them.

#include "uDataSet.h"

#include <benchmark/benchmark.h>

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
