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
// - Sides: the framework builds a side's SELECT (its quoting, its key order term) from the current
//   class manager, and a table keeps the data-container implementation it first made. Both sides
//   of a pair are read at once, so OnActivateSide makes the source's environment current before
//   the source's SELECT is built and opened, and the target's before the target's; the target's
//   stays current afterwards, also after an error. Without the handler one environment current
//   for both sides must fit both.
// - Values compare by the columns' declared types (CHAR, DATE, TIME, exact decimals), read from
//   the pair's metadata: drivers deliver those as plain text fields. The storage's column
//   definitions take the target field's type and size, but a DATE, TIME or TIMESTAMP target column
//   is stored as that declared type, so the transfer writes date-time literals (a zoned source
//   value as its UTC instant) rather than a driver's text. A source column whose server shows its
//   values in the session's time zone (PostgreSQL's timestamptz, the session in the database's
//   own zone or the one its connection options name) compares and is stored as the wall-clock
//   time it shows, when the target column keeps no zone.
// - A REAL or float4 column on either side compares at single precision; a wider target column
//   against a single-precision source equals only the values the source's is written as.
//
// Threads: Execute may run on a worker thread; OnProgress is raised on the GUI thread (waiting for
// it), OnPairCompared, OnError and OnActivateSide on the thread of Execute. Cancel only sets a
// flag polled after every row.
//
// Usage:
//   TCompareDataOperation op(pairs, TFieldValuesComparerClass(), 7, &options, &factory);
//   op.SetOnPairCompared([&](auto*, TDataComparisonPair* pair, TOwned<TDifferencesStorage> storage) {
//     map.SetStorage(pair, storage.get()); kept.push_back(std::move(storage)); });
//   op.SetOnError([&](auto*, TDataComparisonPair*, const QString& message) { ... });
//   op.SetOnActivateSide([&](bool source) { source ? envs.ActivateSource() : envs.ActivateTarget(); });
//   op.Execute();

#include "uCoreObject.h"
#include "uCoreOperation.h"
#include "uFieldValuesComparer.h"

#include <QElapsedTimer>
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
// Makes the environment of a side current (source true, target false).
using TActivateSideEvent = std::function<void(bool source)>;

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
  void SetOnActivateSide(TActivateSideEvent event) { FOnActivateSide = std::move(event); }

  bool IsStopped() const { return FStopped.load(); }
  TDataComparisonPair* GetCurrentPair() const { return FCurrentPair; }
  TPropertySuite* GetProgressValues() const { return FProgressValues.get(); }

 private:
  void ComparePair(TDataComparisonPair* pair);
  void RowClassified(int rowKind, bool& stop);
  void ReportProgress(bool force);
  void ActivateSide(bool source);

  std::vector<TDataComparisonPair*> FPairs;
  TFieldValuesComparerClass FKeyComparerClass;
  int FRowSets;
  bool FTrimValues = false;
  bool FIgnoreCase = false;
  TDifferencesStorageFactory* FFactory;
  TPairComparedEvent FOnPairCompared;
  TPairErrorEvent FOnError;
  TActivateSideEvent FOnActivateSide;
  TOperationProgressEvent FOnProgress;
  std::unique_ptr<TPropertySuite> FProgressValues;
  std::atomic<bool> FStopped{false};
  TDataComparisonPair* FCurrentPair = nullptr;
  qint64 FSourceRows = 0;
  qint64 FTargetRows = 0;
  // Since the last report (monotonic: a clock set back never silences the reports).
  QElapsedTimer FLastReport;
};
