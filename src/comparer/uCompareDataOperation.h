#pragma once
// The comparison run: compares the pairs of a list one after the other. For each pair it opens the
// source and the target SELECT (forward-only, read-only) on their connections, asks the storage
// factory for the pair's differences storage, runs the sorted-merge comparer into it inside one
// storage batch, and hands the filled storage to its owner.
//
// Contract:
// - A pair's storage goes to OnPairCompared only when the pair was compared completely; the
//   handler takes it over (without a handler it is freed). A storage of a pair that failed or was
//   cancelled is freed here, so a SQLite storage lets its file go.
// - The first error ends the run: OnError gets the pair and the message, no further pair is
//   compared, and the exception does not leave Execute. Pairs compared before keep their storages.
//   Only the ordinary exception class is caught. Without an OnError handler the error goes on to
//   the caller (nothing fails in silence).
// - Cancel stops the comparer after the row in progress; that pair's storage is freed, no
//   OnPairCompared for it, and the run ends.
// - Progress: the property suite holds "sourceTableName", "targetTableName",
//   "sourceRecordsCount" and "targetRecordsCount" (rows read so far on each side), reported once
//   at the start and the end of each pair and at most every 100 ms between.
//
// Threads: Execute may run on a worker thread; OnProgress is raised on the GUI thread (waiting for
// it), OnPairCompared and OnError on the thread of Execute. The caller makes each side's
// environment current as the pairs need it. Cancel only sets a flag polled after every row.
//
// Usage:
//   TCompareDataOperation op(pairs, TFieldValuesComparerClass(), 7, &options, &factory);
//   op.SetOnPairCompared([&](auto*, TDataComparisonPair* pair, TOwned<TDifferencesStorage> storage) {
//     map.SetStorage(pair, storage.get()); kept.push_back(std::move(storage)); });
//   op.SetOnError([&](auto*, TDataComparisonPair*, const QString& message) { ... });
//   op.Execute();

#include "uCoreObject.h"
#include "uCoreOperation.h"
#include "uFieldValuesComparer.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TDataComparisonOptions;
class TDataComparisonPair;
class TDifferencesStorage;
class TDifferencesStorageFactory;
class TPropertySuite;
class TCompareDataOperation;

// (sender, pair, the filled storage, which the handler takes over)
using TPairComparedEvent = std::function<void(TCompareDataOperation* sender, TDataComparisonPair* pair,
                                              TOwned<TDifferencesStorage> storage)>;
// (sender, pair, error message)
using TPairErrorEvent =
    std::function<void(TCompareDataOperation* sender, TDataComparisonPair* pair, const QString& message)>;

class TCompareDataOperation : public ICancellableOperation {
 public:
  // The pairs, the options and the factory are not owned. A null key comparer class means the
  // default one; the row sets are the comparer's flags (source-only 1, target-only 2, different 4,
  // identical 8); null options mean the defaults.
  TCompareDataOperation(const std::vector<TDataComparisonPair*>& pairs,
                        TFieldValuesComparerClass keyComparerClass, int rowSets,
                        const TDataComparisonOptions* options, TDifferencesStorageFactory* factory);
  ~TCompareDataOperation() override;
  TCompareDataOperation(const TCompareDataOperation&) = delete;
  TCompareDataOperation& operator=(const TCompareDataOperation&) = delete;

  void Execute() override;
  void Cancel() override { FStopped.store(true); }
  TOperationProgressEvent GetOnProgress() const override { return FOnProgress; }
  void SetOnProgress(TOperationProgressEvent event) override { FOnProgress = std::move(event); }

  void SetOnPairCompared(TPairComparedEvent event) { FOnPairCompared = std::move(event); }
  void SetOnError(TPairErrorEvent event) { FOnError = std::move(event); }

  bool IsStopped() const { return FStopped.load(); }
  TDataComparisonPair* GetCurrentPair() const { return FCurrentPair; }
  TPropertySuite* GetProgressValues() const { return FProgressValues.get(); }

 private:
  void ComparePair(TDataComparisonPair* pair);
  void RowClassified(int rowKind, bool& stop);
  void ReportProgress(bool force);

  std::vector<TDataComparisonPair*> FPairs;
  TFieldValuesComparerClass FKeyComparerClass;
  int FRowSets;
  bool FTrimValues = false;
  bool FIgnoreCase = false;
  TDifferencesStorageFactory* FFactory;
  TPairComparedEvent FOnPairCompared;
  TPairErrorEvent FOnError;
  TOperationProgressEvent FOnProgress;
  std::unique_ptr<TPropertySuite> FProgressValues;
  std::atomic<bool> FStopped{false};
  TDataComparisonPair* FCurrentPair = nullptr;
  qint64 FSourceRows = 0;
  qint64 FTargetRows = 0;
  QDateTime FLastReport;
};
