#include "uDatasetDataComparer.h"

#include "uDataRepository.h"
#include "uDifferencesStorage.h"
#include "uExtractSource.h"
#include "uPrefetchForWrite.h"
#include "uRecordTextArena.h"

#include <QStringBuilder>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <typeinfo>

struct TDatasetDataComparer::TColumn {
  TField* Source = nullptr;
  TField* Target = nullptr;
  TFieldType SourceType = ftUnknown;
  TFieldType TargetType = ftUnknown;
  // A source Boolean stored in an integer target column goes in as 0 or 1.
  bool BooleanAsInteger = false;
  bool SinglePrecision = false;
  bool SourceOnlySinglePrecision = false;
  // Source values as their wall-clock time, without their zone offset.
  bool SourceWallClock = false;
  QString TargetName;
  QString SourceStoredName;  // "VG_SOURCE_" + target name
  QString TargetStoredName;  // "VG_TARGET_" + target name
};

namespace {

enum { kSourceSide = 0, kTargetSide = 1 };

// The processor time the calling thread has used so far, in seconds.
double ThreadCpuSeconds() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

// Stores the processor time of the thread it lives on when it goes (a thread's way out).
class TThreadCpuNote {
 public:
  explicit TThreadCpuNote(double* seconds) : FSeconds(seconds) {}
  ~TThreadCpuNote() {
    if (FSeconds) *FSeconds = ThreadCpuSeconds();
  }
  TThreadCpuNote(const TThreadCpuNote&) = delete;
  TThreadCpuNote& operator=(const TThreadCpuNote&) = delete;

 private:
  double* FSeconds;
};

// Names the calling thread, as top -H, perf and a debugger show it (at most 15 characters).
void NameThread(const char* name) {
  pthread_setname_np(pthread_self(), name);
}

// The cores a comparison needs to read both sides ahead: one for each side's reader and one for
// the merge (the rows written behind cost little). With fewer, the source is read in place.
constexpr int kCoresToReadBothSidesAhead = 3;

// The value a variant holds in its own storage (texts, bytes and numbers live there), to write
// over in place; null for a NULL, another type or a value kept elsewhere. The readers go through
// the variant's storage directly: the library's accessors are calls, and a batch makes several for
// every value of every row.
template <typename T>
T* InlineValue(QVariant& slot, int typeId) {
  QVariant::Private& d = slot.data_ptr();
  if (d.is_null || d.is_shared || d.typeId() != typeId) return nullptr;
  return reinterpret_cast<T*>(&d.data.data);
}
template <typename T>
const T* InlineValue(const QVariant& value, int typeId) {
  return InlineValue<T>(const_cast<QVariant&>(value), typeId);
}

// A text or bytes copied into a slot of a batch without sharing its storage (see CopyValue); false
// for every other value.
template <typename T>
bool CopyStorage(QVariant& slot, const QVariant& value, int typeId) {
  const T* from = InlineValue<T>(value, typeId);
  // A null text (no storage to share) is assigned, so that it stays null.
  if (!from || from->isNull()) return false;
  const qsizetype size = from->size();
  // The slot's own storage, with room for the value but not much more (a long value earlier must
  // not pin its storage).
  if (T* to = InlineValue<T>(slot, typeId);
      to && !to->isNull() && to->isDetached() && to->capacity() >= size && to->capacity() <= 4 * size + 256) {
    // The last other owner (the rows' writer) may have let go of the storage on its own thread: its
    // reads of the characters come before the ones written here.
    std::atomic_thread_fence(std::memory_order_acquire);
    to->resize(size);
    if (size > 0) std::memcpy(to->data(), from->constData(), size_t(size) * sizeof(*from->constData()));
    return true;
  }
  slot = QVariant::fromValue(T(from->constData(), size));
  return true;
}

// A number copied over a slot that holds a number of the same type: the storage of both holds the
// value itself, and the NULL mark travels with it.
bool CopyNumber(QVariant& slot, const QVariant& value) {
  const QVariant::Private& from = value.data_ptr();
  QVariant::Private& to = slot.data_ptr();
  if (from.is_shared || to.is_shared || from.packedType != to.packedType) return false;
  switch (from.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
      to.data = from.data;
      to.is_null = from.is_null;
      return true;
    default:
      return false;
  }
}

// A value copied into a slot of a batch without sharing its storage: a number over the number
// there, a text or bytes over the slot's own storage where it has room (as the drivers write their
// row slots) or copied anew, every other value is assigned. Sharing a driver's text would leave its
// row slot shared, and the driver would then allocate a new text for every value of every row it
// reads next.
void CopyValue(QVariant& slot, const QVariant& value) {
  if (CopyNumber(slot, value) || CopyStorage<QString>(slot, value, QMetaType::QString) ||
      CopyStorage<QByteArray>(slot, value, QMetaType::QByteArray))
    return;
  slot = value;
}

// A value taken into a batch: a text as characters of the batch's arena that the slot refers to
// without owning them (valid until the reader fills the batch again; CopyValue copies it for
// longer), every other value as CopyValue copies it.
void TakeValue(QVariant& slot, const QVariant& value, TRecordTextArena& texts) {
  const QString* text = InlineValue<QString>(value, QMetaType::QString);
  // A null text stays null.
  if (!text || text->isNull()) {
    CopyValue(slot, value);
    return;
  }
  texts.TakeUTF16(slot, text->constData(), text->size());
}

// The most bytes of a text or bytes value whose storage a batch done with keeps for its next rows:
// batches on hand hold their last values meanwhile, and a few large values (whole documents,
// images) must not stay pinned, uncounted, for the rest of the comparison. Freeing a large value
// costs little beside having read or copied it.
constexpr qsizetype kKeptStorageBytes = 4096;

void ReleaseLargeStorage(QVariant& slot) {
  if (const QString* text = InlineValue<QString>(slot, QMetaType::QString)) {
    if (text->capacity() * qsizetype(sizeof(QChar)) > kKeptStorageBytes) slot = QVariant();
  } else if (const QByteArray* bytes = InlineValue<QByteArray>(slot, QMetaType::QByteArray)) {
    if (bytes->capacity() > kKeptStorageBytes) slot = QVariant();
  }
}

// The byte budgets of the comparison's batches and queues (see TReadAheadRows and TRowWriter). A
// reader's batch ends at kReaderBatchBytes, its queue holds up to kReaderQueuedBytes; the rows'
// writer's batch ends at kWriterBatchBytes (a classified row is copied there whole, both sides'
// values of a changed one), its queue and the batch it is writing hold up to kWriterQueuedBytes.
constexpr size_t kReaderBatchBytes = size_t(1) << 20;
constexpr size_t kReaderQueuedBytes = 16 * kReaderBatchBytes;
constexpr size_t kWriterBatchBytes = size_t(1) << 20;
constexpr size_t kWriterQueuedBytes = 2 * kWriterBatchBytes;

// Reads a dataset ahead on a thread of its own, into a bounded queue of row batches. The end of
// the rows and an error of the dataset travel through the queue behind the rows read before them,
// so the merge meets them exactly where a plain read would have. Freeing the reader stops the
// thread and waits for it (after the fetch running at that moment); the dataset is the thread's
// alone meanwhile. The thread's processor time goes into cpu (when given) as it ends.
//
// A unidirectional dataset (every comparison's) hands its rows over whole: the driver writes each
// row straight into a record of the batch (TDataSet::ReadRecordInto), over the storage that record
// held a few batches earlier, and the characters of its texts one after the other into the batch's
// arena (TRecordTextArena), so a value is decoded once and copied never, a row costs no allocation,
// and the merge reads a batch's texts as one stream. Any other dataset is walked with Next, and the values of
// the given fields are copied into the batch's own storage (TakeValue). Positions() tells where each given
// field's value lies in a row NextRow answers.
class TReadAheadRows {
 public:
  // The merge, once it found no batch and went to sleep, is woken when wakeMergeAt batches are
  // full (or the last one is in).
  TReadAheadRows(TDataSet* dataset, std::vector<TField*> fields, double* cpu, const char* threadName,
                 size_t wakeMergeAt)
      : FDataSet(dataset),
        FFields(std::move(fields)),
        FColumns(FFields.size()),
        FWholeRecords(dataset->GetUniDirectional()),
        FWakeMergeAt(std::clamp<size_t>(wakeMergeAt, 1, kQueuedBatches)) {
    FWidth = FWholeRecords ? size_t(dataset->FieldCount()) : FColumns;
    for (size_t i = 0; i < FColumns; ++i)
      FPositions.push_back(FWholeRecords ? size_t(dataset->IndexOfField(FFields[i])) : i);
    FThread = std::thread([this, cpu, threadName] {
      NameThread(threadName);
      TThreadCpuNote note(cpu);
      Run();
    });
  }
  ~TReadAheadRows() {
    {
      std::lock_guard lock(FLock);
      FStop = true;
    }
    FRoom.notify_all();
    FThread.join();
  }
  TReadAheadRows(const TReadAheadRows&) = delete;
  TReadAheadRows& operator=(const TReadAheadRows&) = delete;

  // Full batches the reader may hold before it waits for the merge. The merge can go no faster than
  // the side that is behind, and each side falls behind in turn whenever its thread loses its core
  // for a while (a preemption lasts milliseconds; a batch takes half of one to read): the side
  // ahead must be able to read on meanwhile, not stop with a full queue and fall behind in turn
  // once the other catches up. Eight batches made both readers wait for room a fifth to a third
  // of the merge's time, and the merge took 1.2 s where it now takes 0.85 (both at a load of 9 on
  // 8 cores); 32 batches of 1,024 rows cost about 9 MB a side, whatever the number of rows.
  static constexpr size_t kQueuedBatches = 32;
  // A batch ends at this many bytes of values (RowValueBytes) as well as at its rows, and a reader
  // waits while its full batches hold this many: rows of documents or LOBs must not make a side's
  // queue hold thousands of them (32 batches of 1,024 rows of 1 MB each would be 32 GB). Narrow
  // rows stay within the row count (a few hundred kilobytes a batch); a single row larger than
  // a batch's budget goes alone, and a queue that holds nothing takes it whatever its size.
  static constexpr size_t kBatchBytes = kReaderBatchBytes;
  static constexpr size_t kQueuedBytes = kReaderQueuedBytes;
  // The merge wakes a reader that waits for room once a quarter of the queue is free: a trip
  // through the scheduler for every few batches, not for each.
  static constexpr size_t kWakeReaderAt = kQueuedBatches - kQueuedBatches / 4;
  static constexpr size_t kWakeReaderAtBytes = kQueuedBytes - kQueuedBytes / 4;
  // With both sides read ahead, the merge that found a side's queue empty waits for this many
  // batches of it (see Merge), or for this many bytes of rows (a few wide rows fill the queue's
  // budget before that many batches are full).
  static constexpr size_t kWakeMergeAtBoth = 4;
  static constexpr size_t kWakeMergeAtBytes = 4 * kBatchBytes;

  // Where the value of each given field lies in a row of NextRow.
  const std::vector<size_t>& Positions() const { return FPositions; }

  // The values of the next row (see Positions); null after the last row. An error of the dataset
  // raises here, after the rows read before it.
  const QVariant* NextRow() {
    for (;;) {
      if (FBatch && FRow < FBatch->Rows) {
        const size_t row = size_t(FRow++);
        return FWholeRecords ? FBatch->Records[row].data() : &FBatch->Values[row * FColumns];
      }
      if (FBatch) {
        if (FBatch->Error) std::rethrow_exception(FBatch->Error);
        if (FBatch->End) return nullptr;
      }
      // A batch of wide rows gives its documents back before it waits for reuse (see
      // ReleaseLargeValues); batches of narrow rows never reach the budget and keep their storage.
      if (FBatch && FBatch->Bytes >= kBatchBytes) ReleaseLargeValues(*FBatch);
      bool wake;
      {
        std::unique_lock lock(FLock);
        if (FBatch) FEmpty.push_back(std::move(FBatch));
        if (FFull.empty()) {
          FMergeWaits = true;
          FRows.wait(lock, [this] { return MergeMayGoOn(); });
          FMergeWaits = false;
        }
        FBatch = std::move(FFull.front());
        FFull.pop_front();
        FQueuedBytes -= FBatch->Bytes;
        // A reader that waits for room is woken once a quarter of the queue is free, not for each
        // batch: every wake-up is a trip through the scheduler, which a busy machine makes long.
        wake = FReaderWaits && FFull.size() <= kWakeReaderAt && FQueuedBytes <= kWakeReaderAtBytes;
      }
      if (wake) FRoom.notify_one();
      FRow = 0;
    }
  }

 private:
  // Batches of a thousand rows: the reader takes the batch the merge returned last, whose records it
  // writes over while they are still in its core's cache (rows read whole cost a few hundred bytes
  // each, spread over the heap: larger batches made the reader wait for memory, most behind ODBC).
  // A hand-over costs a lock, not a wake-up, while the other thread is busy.
  static constexpr int kRowsPerBatch = 1024;
  // The value slots of the row this many rows ahead are asked for before a row is read into its
  // own (see uPrefetchForWrite.h): the merge's thread read them last, a few batches ago, and each
  // store of the reader would wait for its core to give the line up. Measured on two SQLite files
  // of a million rows: the readers' time fell from two thirds over the read alone to a tenth, with
  // the arena's texts asked for ahead likewise (TRecordTextArena).
  static constexpr int kRowsPrefetchedAhead = 4;

  struct TBatch {
    TBatch() { Texts.SetPrefetching(true); }
    // The rows read whole (a record per row, kept from one use of the batch to the next)...
    std::vector<TDataRecord> Records;
    // ... or the values of the given fields, row after row.
    std::vector<QVariant> Values;
    // The characters of the rows' texts, one after the other (see TakeValue, TRecordTextArena),
    // asked for ahead as the value slots are (kRowsPrefetchedAhead).
    TRecordTextArena Texts;
    int Rows = 0;
    // What the rows' values take (RowValueBytes).
    size_t Bytes = 0;
    bool End = false;
    std::exception_ptr Error;
  };

  // The batch's large values and its arena's blocks for long texts freed (the merge is done with
  // its rows; the reader writes over them next).
  void ReleaseLargeValues(TBatch& batch) {
    batch.Texts.Clear();
    if (FWholeRecords) {
      for (int row = 0; row < batch.Rows; ++row)
        for (QVariant& slot : batch.Records[size_t(row)]) ReleaseLargeStorage(slot);
    } else {
      for (size_t i = 0; i < size_t(batch.Rows) * FColumns; ++i) ReleaseLargeStorage(batch.Values[i]);
    }
  }

  // Whether the merge waiting for rows may go on: enough batches or bytes are queued for it, or
  // the last batch is in. Also true whenever the reader waits for room, so neither waits for the
  // other.
  bool MergeMayGoOn() const {
    return FFull.size() >= FWakeMergeAt || FQueuedBytes >= kWakeMergeAtBytes || FLastQueued;
  }

  void Run() {
    for (;;) {
      std::unique_ptr<TBatch> batch;
      {
        std::unique_lock lock(FLock);
        FReaderWaits = true;
        FRoom.wait(
            lock, [this] { return FStop || (FFull.size() < kQueuedBatches && FQueuedBytes < kQueuedBytes); });
        FReaderWaits = false;
        if (FStop) return;
        if (!FEmpty.empty()) {
          batch = std::move(FEmpty.back());
          FEmpty.pop_back();
        }
      }
      if (!batch) batch = std::make_unique<TBatch>();
      batch->Rows = 0;
      batch->Bytes = 0;
      try {
        if (FWholeRecords)
          FillWhole(*batch);
        else
          FillCopied(*batch);
      } catch (...) {
        batch->Error = std::current_exception();
      }
      const bool last = batch->End || batch->Error;
      bool wake;
      {
        std::lock_guard lock(FLock);
        FQueuedBytes += batch->Bytes;
        FFull.push_back(std::move(batch));
        FLastQueued = last;
        wake = FMergeWaits && MergeMayGoOn();
      }
      if (wake) FRows.notify_one();
      if (last) return;
    }
  }

  // The rows read straight into the batch's records. The dataset stands on its first row when the
  // reader starts: that row is copied, every later one read past the dataset's current record.
  void FillWhole(TBatch& batch) {
    // A batch that cannot get its room reports that as the error where it arose.
    if (batch.Records.size() < size_t(kRowsPerBatch)) batch.Records.resize(size_t(kRowsPerBatch));
    // The merge is done with this batch's rows: the drivers write the texts of the rows read now over
    // those of the rows read into it before.
    batch.Texts.Clear();
    TRecordTextArena::TUse texts(batch.Texts);
    if (!FStarted) {
      FStarted = true;
      if (FDataSet->Eof()) {
        batch.End = true;
        return;
      }
      TDataRecord& first = batch.Records[0];
      first.resize(FWidth);
      for (size_t i = 0; i < FWidth; ++i) CopyValue(first[i], FDataSet->Fields(int(i))->ValueRef());
      batch.Rows = 1;
      batch.Bytes = RowValueBytes(first.data(), first.size());
    }
    while (batch.Rows < kRowsPerBatch && batch.Bytes < kBatchBytes) {
      if (const size_t ahead = size_t(batch.Rows) + kRowsPrefetchedAhead; ahead < batch.Records.size()) {
        const TDataRecord& record = batch.Records[ahead];
        PrefetchRangeForWrite(record.data(), record.size() * sizeof(QVariant));
      }
      TDataRecord& record = batch.Records[size_t(batch.Rows)];
      if (!FDataSet->ReadRecordInto(record)) {
        batch.End = true;
        return;
      }
      batch.Bytes += RowValueBytes(record.data(), record.size());
      ++batch.Rows;
    }
  }

  // The values of the given fields copied from the dataset's current record, row after row.
  void FillCopied(TBatch& batch) {
    batch.Texts.Clear();
    // A batch that cannot get its room reports that as the error where it arose.
    batch.Values.resize(size_t(kRowsPerBatch) * FColumns);
    while (batch.Rows < kRowsPerBatch && batch.Bytes < kBatchBytes && !FDataSet->Eof()) {
      if (const int ahead = batch.Rows + kRowsPrefetchedAhead; ahead < kRowsPerBatch)
        PrefetchRangeForWrite(batch.Values.data() + size_t(ahead) * FColumns, FColumns * sizeof(QVariant));
      QVariant* row = &batch.Values[size_t(batch.Rows) * FColumns];
      for (size_t i = 0; i < FColumns; ++i) TakeValue(row[i], FFields[i]->ValueRef(), batch.Texts);
      batch.Bytes += RowValueBytes(row, FColumns);
      ++batch.Rows;
      FDataSet->Next();
    }
    batch.End = FDataSet->Eof();
  }

  TDataSet* FDataSet;
  std::vector<TField*> FFields;
  size_t FColumns;
  const bool FWholeRecords;
  const size_t FWakeMergeAt;
  // The values in a row of a batch, and where each given field's lies among them.
  size_t FWidth = 0;
  std::vector<size_t> FPositions;
  // Whether the reader took the dataset's current row (whole records).
  bool FStarted = false;
  std::mutex FLock;
  // The merge waits on FRows for a full batch, the reader on FRoom for room in the queue.
  std::condition_variable FRows, FRoom;
  bool FReaderWaits = false;
  bool FMergeWaits = false;
  bool FLastQueued = false;
  std::deque<std::unique_ptr<TBatch>> FFull;
  // What the full batches' rows take (their Bytes).
  size_t FQueuedBytes = 0;
  std::vector<std::unique_ptr<TBatch>> FEmpty;
  bool FStop = false;
  // The merge's batch and the position of its next row in it.
  std::unique_ptr<TBatch> FBatch;
  int FRow = 0;
  std::thread FThread;
};

}  // namespace

// Writes the classified rows into their sets on a thread of its own, in the order they were
// classified, while the merge goes on. The rows travel in a bounded queue of batches; their values
// are copies (implicitly shared, so a text costs no copy of its characters). The first error of a
// set stops the writing (later rows are dropped) and is raised to the merge at its next row or at
// Finish; Finish hands over the last rows and waits for them, so every row classified before an
// error of the merge is in its set when that error goes on.
class TDatasetDataComparer::TRowWriter {
 public:
  using TWrite = std::function<void(IDataRepository* rows, bool different, const QVariant* values)>;

  // The thread's processor time goes into cpu (when given) as it ends.
  TRowWriter(TWrite write, double* cpu) : FWrite(std::move(write)) {
    FThread = std::thread([this, cpu] {
      NameThread("compare writer");
      TThreadCpuNote note(cpu);
      Run();
    });
  }
  ~TRowWriter() { Wait(); }
  TRowWriter(const TRowWriter&) = delete;
  TRowWriter& operator=(const TRowWriter&) = delete;

  // Queues a row of count values for the set; fill(values) sets them. Raises the writer's error
  // when an earlier row failed.
  template <typename TFill>
  void Add(IDataRepository* rows, bool different, size_t count, TFill fill) {
    if (FFailed.load(std::memory_order_acquire)) RaiseError();
    if (!FBatch) FBatch = TakeEmptyBatch();
    const size_t offset = FBatch->Used;
    if (FBatch->Values.size() < offset + count) FBatch->Values.resize(offset + count);
    fill(&FBatch->Values[offset]);
    FBatch->Used = offset + count;
    FBatch->Bytes += RowValueBytes(&FBatch->Values[offset], count);
    FBatch->Rows.push_back({rows, different, offset});
    if (FBatch->Rows.size() >= kRowsPerBatch || FBatch->Bytes >= kBatchBytes) HandOver();
  }

  // Hands over the last rows, waits until all are written and raises the writer's error, if any.
  void Finish() {
    if (Wait()) std::rethrow_exception(FError);
  }
  // The same without raising: the writer's error, if any.
  std::exception_ptr FinishQuietly() { return Wait() ? FError : nullptr; }

 private:
  static constexpr size_t kRowsPerBatch = 256;
  static constexpr size_t kQueuedBatches = 4;
  // Bounded in bytes too (see kWriterBatchBytes).
  static constexpr size_t kBatchBytes = kWriterBatchBytes;
  static constexpr size_t kQueuedBytes = kWriterQueuedBytes;

  struct TRow {
    IDataRepository* Rows;
    bool Different;
    size_t Offset;
  };
  // A batch keeps its values' slots from one use to the next: the merge copies the next rows' texts
  // over the storage the slots hold (CopyValue) instead of allocating a text per value that the
  // writer's thread would free, a lock on the merge thread's heap each time.
  struct TBatch {
    std::vector<TRow> Rows;
    std::vector<QVariant> Values;
    size_t Used = 0;
    // What the rows' values take (RowValueBytes).
    size_t Bytes = 0;
  };

  std::unique_ptr<TBatch> TakeEmptyBatch() {
    std::lock_guard lock(FLock);
    if (FEmpty.empty()) return std::make_unique<TBatch>();
    auto batch = std::move(FEmpty.back());
    FEmpty.pop_back();
    return batch;
  }

  void HandOver() {
    {
      std::unique_lock lock(FLock);
      FRoom.wait(lock, [this] { return FFull.size() < kQueuedBatches && FQueuedBytes < kQueuedBytes; });
      FQueuedBytes += FBatch->Bytes;
      FFull.push_back(std::move(FBatch));
    }
    FWork.notify_one();
  }

  // Hands over the last rows and ends the thread after them; whether the writer failed.
  bool Wait() {
    if (FThread.joinable()) {
      if (FBatch && !FBatch->Rows.empty()) HandOver();
      {
        std::lock_guard lock(FLock);
        FDone = true;
      }
      FWork.notify_one();
      FThread.join();
    }
    return FFailed.load(std::memory_order_acquire);
  }

  [[noreturn]] void RaiseError() {
    Wait();
    std::rethrow_exception(FError);
  }

  void Run() {
    for (;;) {
      std::unique_ptr<TBatch> batch;
      {
        std::unique_lock lock(FLock);
        FWork.wait(lock, [this] { return FDone || !FFull.empty(); });
        if (FFull.empty()) return;
        batch = std::move(FFull.front());
        FFull.pop_front();
      }
      FRoom.notify_one();
      if (!FFailed.load(std::memory_order_relaxed)) {
        try {
          for (const TRow& row : batch->Rows) FWrite(row.Rows, row.Different, &batch->Values[row.Offset]);
        } catch (...) {
          FError = std::current_exception();
          FFailed.store(true, std::memory_order_release);
        }
      }
      batch->Rows.clear();
      for (size_t i = 0; i < batch->Used; ++i) ReleaseLargeStorage(batch->Values[i]);
      batch->Used = 0;
      {
        // The batch's bytes count until it is written and its large values are gone: the batch
        // being written holds them as the queued ones do.
        std::lock_guard lock(FLock);
        FQueuedBytes -= batch->Bytes;
        batch->Bytes = 0;
        FEmpty.push_back(std::move(batch));
      }
      FRoom.notify_one();
    }
  }

  TWrite FWrite;
  std::mutex FLock;
  // The writer waits on FWork for a batch (or the end), the merge on FRoom for room in the queue.
  std::condition_variable FWork, FRoom;
  std::deque<std::unique_ptr<TBatch>> FFull;
  // What the full batches' rows take and the batch being written's (their Bytes).
  size_t FQueuedBytes = 0;
  std::vector<std::unique_ptr<TBatch>> FEmpty;
  bool FDone = false;
  std::atomic<bool> FFailed{false};
  std::exception_ptr FError;
  // The batch the merge is filling.
  std::unique_ptr<TBatch> FBatch;
  std::thread FThread;
};

namespace {

// A date-time text with a zone offset as the wall-clock time it shows, without the offset; every
// other value as it is.
QVariant WithoutZone(const QVariant& value) {
  if (value.typeId() != QMetaType::QString || value.isNull()) return value;
  TExtractDateTime parts;
  if (!TExtractDateTime::TryParse(value.toString(), parts) || parts.Zone.isEmpty()) return value;
  parts.Zone.clear();
  return QVariant(parts.DateTimeText());
}

}  // namespace

// One side of the merge: the current row's values of the mapped columns, by column position,
// read in place from the dataset or from the rows read ahead; a column marked in wallClock as
// its value without the zone offset (WithoutZone).
class TDatasetDataComparer::TSide {
 public:
  // The side's name ("source", "target") goes into the message of a read that fails. The reader's
  // processor time goes into readerCpu when read ahead.
  // wakeMergeAt: see TReadAheadRows.
  TSide(const QString& name, TDataSet* dataset, std::vector<TField*> fields, bool readAhead,
        double* readerCpu, size_t wakeMergeAt, std::vector<char> wallClock = {})
      : FName(name),
        FDataSet(dataset),
        FFields(std::move(fields)),
        FCurrent(FFields.size(), nullptr),
        FWallClock(std::move(wallClock)) {
    FWallClock.resize(FFields.size());
    FLocal.resize(FFields.size());
    if (readAhead)
      FReader = std::make_unique<TReadAheadRows>(
          FDataSet, FFields, readerCpu, name == QLatin1String("source") ? "compare source" : "compare target",
          wakeMergeAt);
  }

  // Takes the first row. Apart from the constructor, so that both sides' readers are under way
  // before the merge waits for the first rows of either.
  void Start() {
    Reading([&] {
      if (FReader) {
        Take(FReader->NextRow());
      } else {
        FEof = FDataSet->Eof();
        if (!FEof) TakeFields();
      }
    });
  }

  bool Eof() const { return FEof; }
  const QVariant& Value(size_t column) const { return *FCurrent[column]; }

  // The current row's key columns read as integers once per row, for the order check and the key
  // comparison to share (under the canonical order only; see ReadKeys).
  std::vector<qint64> KeyIntegers;
  std::vector<char> KeyIsInteger;
  void ReadKeys(size_t keys, bool canonical) {
    KeyIntegers.resize(keys);
    KeyIsInteger.resize(keys);
    for (size_t i = 0; i < keys; ++i)
      KeyIsInteger[i] = canonical && CanonicalInteger(Value(i), KeyIntegers[i]);
  }
  void Next() {
    Reading([&] {
      if (FReader) {
        Take(FReader->NextRow());
        return;
      }
      FDataSet->Next();
      FEof = FDataSet->Eof();
      if (!FEof) TakeFields();
    });
  }

 private:
  // Runs a read step; a failure of the side's server or connection says which side it was (an
  // interruption stays as it is).
  template <typename Step>
  void Reading(Step&& step) {
    try {
      step();
    } catch (const EAbort&) {
      throw;
    } catch (Exception& e) {
      e.SetMessage(QStringLiteral("Reading the %1 failed: %2").arg(FName, e.Message()));
      throw;
    }
  }

  void TakeFields() {
    for (size_t i = 0; i < FFields.size(); ++i) FCurrent[i] = &FFields[i]->ValueRef();
    TakeWallClock();
  }
  void Take(const QVariant* row) {
    FEof = row == nullptr;
    if (!row) return;
    const std::vector<size_t>& positions = FReader->Positions();
    for (size_t i = 0; i < FCurrent.size(); ++i) FCurrent[i] = row + positions[i];
    TakeWallClock();
  }
  void TakeWallClock() {
    for (size_t i = 0; i < FCurrent.size(); ++i)
      if (FWallClock[i]) {
        FLocal[i] = WithoutZone(*FCurrent[i]);
        FCurrent[i] = &FLocal[i];
      }
  }

  QString FName;
  TDataSet* FDataSet;
  std::vector<TField*> FFields;
  std::vector<const QVariant*> FCurrent;
  std::vector<char> FWallClock;
  std::vector<QVariant> FLocal;
  bool FEof = true;
  std::unique_ptr<TReadAheadRows> FReader;
};

namespace {

void CheckField(TDataSet* dataset, const QString& name) {
  if (!dataset || !dataset->FindField(name))
    throw EFieldsDoesNotExistInDatasetError(QStringLiteral("Cannot find field ") + name +
                                            QStringLiteral(" in dataset"));
}

// A PostgreSQL or Firebird table may hold columns whose names differ only in letter case ("Name"
// and "name"): a column is found by its exact name first, and by its name ignoring case only when
// no column is spelt so (a driver that reports names in another case).
TField* FieldNamed(TDataSet* dataset, const QString& name) {
  for (int i = 0; i < dataset->FieldCount(); ++i)
    if (dataset->Fields(i)->FieldName() == name) return dataset->Fields(i);
  return dataset->FieldByName(name);
}

void SetType(std::vector<std::pair<QString, TFieldType>>& list, const QString& name, TFieldType type) {
  if (type == ftUnknown) return;
  for (auto& entry : list)
    if (entry.first == name) {
      entry.second = type;
      return;
    }
  list.emplace_back(name, type);
}

TFieldType TypeOf(const std::vector<std::pair<QString, TFieldType>>& list, const QString& name,
                  const TField* field) {
  for (const auto& entry : list)
    if (entry.first == name) return entry.second;
  for (const auto& entry : list)
    if (entry.first.compare(name, Qt::CaseInsensitive) == 0) return entry.second;
  return field->DataType();
}

bool IsIntegerType(TFieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftLargeint || type == ftAutoInc;
}

// The integer a decimal text is when its fraction is all zeros ("-2.00", "7."); false for any other
// text, and for a whole number beyond 64 bits.
bool WholeDecimal(QStringView text, qint64& whole) {
  text = text.trimmed();
  const qsizetype point = text.indexOf(u'.');
  if (point < 0) return false;
  for (QChar c : text.mid(point + 1))
    if (c != u'0') return false;
  const QStringView integer = text.left(point);
  const qsizetype firstDigit = !integer.isEmpty() && (integer[0] == u'-' || integer[0] == u'+') ? 1 : 0;
  if (integer.size() == firstDigit) return false;
  for (QChar c : integer.mid(firstDigit))
    if (c < u'0' || c > u'9') return false;
  bool ok = false;
  whole = integer.toLongLong(&ok);
  return ok;
}

// The kind a key column orders by on its server: text by its characters, numbers by value,
// date-times by instant; empty for every other kind (binary, Boolean, unknown).
QString KeyKindName(TFieldType type) {
  if (IsTextFieldType(type)) return QStringLiteral("text");
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      return QStringLiteral("a number");
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      return QStringLiteral("a date-time");
    default:
      return QString();
  }
}

}  // namespace

TDatasetDataComparer::TDatasetDataComparer(TDataSet* source, TFieldValuesComparerClass keyComparerClass,
                                           const QStringList& targetKeyColumns,
                                           const QStringList& sourceKeyColumns, TDataSet* target)
    : TDatasetDataComparer(source, target, keyComparerClass) {
  if (targetKeyColumns.size() != sourceKeyColumns.size())
    throw EPrimaryKeyFieldsError(QStringLiteral("Primary key field count must be equal"));
  for (qsizetype i = 0; i < sourceKeyColumns.size(); ++i)
    AddMapping(sourceKeyColumns[i], targetKeyColumns[i], true);
}

TDatasetDataComparer::TDatasetDataComparer(TDataSet* source, TDataSet* target,
                                           TFieldValuesComparerClass keyComparerClass)
    : FSource(source),
      FTarget(target),
      FKeyComparer(keyComparerClass ? keyComparerClass.Create() : new TFieldValuesComparer()) {}

TDatasetDataComparer::~TDatasetDataComparer() = default;

void TDatasetDataComparer::AddMapping(const QString& sourceColumn, const QString& targetColumn, bool isKey,
                                      TFieldType sourceType, TFieldType targetType) {
  CheckField(FSource, sourceColumn);
  CheckField(FTarget, targetColumn);
  SetType(FSourceTypes, sourceColumn, sourceType);
  SetType(FTargetTypes, targetColumn, targetType);
  // A target column takes one value: mapped twice, one of its sources would be left out while the
  // column is still written. A source column may feed several target columns.
  const auto refuseMappedTarget = [&targetColumn](const std::vector<TNamePair>& list) {
    for (const auto& entry : list)
      if (entry.second.compare(targetColumn, Qt::CaseInsensitive) == 0)
        throw EFieldMappingError(QStringLiteral("Mapping on target column ") + targetColumn +
                                 QStringLiteral(" already exists"));
  };
  if (isKey) {
    refuseMappedTarget(FKeyMapping);
    refuseMappedTarget(FValueMapping);
    FSourceKeyColumns.append(sourceColumn);
    FTargetKeyColumns.append(targetColumn);
    FKeyMapping.emplace_back(sourceColumn, targetColumn);
    return;
  }
  if (FTargetKeyColumns.contains(targetColumn, Qt::CaseInsensitive))
    throw EPrimaryKeyFieldsError(
        QStringLiteral("Primary key field mapping must be initialized in constructor"));
  refuseMappedTarget(FValueMapping);
  FValueMapping.emplace_back(sourceColumn, targetColumn);
}

void TDatasetDataComparer::ResolveColumns() {
  FColumns.clear();
  FColumns.reserve(FKeyMapping.size() + FValueMapping.size());
  for (const auto* list : {&FKeyMapping, &FValueMapping})
    for (const auto& [source, target] : *list) {
      TColumn column;
      column.Source = FieldNamed(FSource, source);
      column.Target = FieldNamed(FTarget, target);
      column.SourceType = TypeOf(FSourceTypes, source, column.Source);
      column.TargetType = TypeOf(FTargetTypes, target, column.Target);
      column.BooleanAsInteger = column.SourceType == ftBoolean && IsIntegerType(column.TargetType);
      column.SinglePrecision = FSinglePrecisionColumns.contains(target, Qt::CaseInsensitive);
      column.SourceOnlySinglePrecision =
          FSourceOnlySinglePrecisionColumns.contains(target, Qt::CaseInsensitive);
      column.SourceWallClock = FWallClockColumns.contains(target, Qt::CaseInsensitive);
      column.TargetName = target;
      column.SourceStoredName = sSourceColumnPrefix + target;
      column.TargetStoredName = sTargetColumnPrefix + target;
      FColumns.push_back(std::move(column));
    }
  // Text keys against numbers or date-times: each server sorts by its own kind ('10' before '9',
  // 9 before 10), and no ORDER BY of both can be made to agree, so the merge would take equal rows
  // for missing ones. Refused before any row is read.
  for (size_t i = 0; i < FKeyMapping.size(); ++i) {
    const TColumn& column = FColumns[i];
    const QString sourceKind = KeyKindName(column.SourceType), targetKind = KeyKindName(column.TargetType);
    const QString text = QStringLiteral("text");
    if (sourceKind.isEmpty() || targetKind.isEmpty() || sourceKind == targetKind) continue;
    if (sourceKind != text && targetKind != text) continue;
    throw EKeyKindError(QStringLiteral("Pair %1: the key column %2 is %3 in the source (%4) and %5 in the "
                                       "target: the two sides would not be read in one key order")
                            .arg(FPairName, column.TargetName, sourceKind, FKeyMapping[i].first, targetKind));
  }
}

int TDatasetDataComparer::CompareKeys(const TSide& source, const TSide& target) {
  for (size_t i = 0; i < FKeyMapping.size(); ++i) {
    const TColumn& column = FColumns[i];
    int result = 0;
    // A single-precision key orders and matches as its values compare: 0.1 meets the 0.10000000149
    // a REAL holds. Rounding keeps each side's own order, so the merge stays right.
    if (column.SinglePrecision && CompareSinglePrecision(source.Value(i), target.Value(i), result)) {
      if (result != 0) return result;
      continue;
    }
    if (source.KeyIsInteger[i] && target.KeyIsInteger[i]) {
      const qint64 x = source.KeyIntegers[i], y = target.KeyIntegers[i];
      result = x < y ? -1 : (x > y ? 1 : 0);
    } else {
      result =
          FKeyComparer->CompareValues(column.SourceType, source.Value(i), column.TargetType, target.Value(i));
    }
    if (result != 0) return result < 0 ? -1 : 1;
  }
  return 0;
}

bool TDatasetDataComparer::ValuesEqual(const TSide& source, const TSide& target) const {
  TValueCompareOptions single = FOptions, sourceSingle = FOptions;
  single.SinglePrecision = sourceSingle.SinglePrecision = true;
  sourceSingle.SourceOnlySinglePrecision = true;
  for (size_t i = FKeyMapping.size(); i < FColumns.size(); ++i) {
    const TColumn& column = FColumns[i];
    const TValueCompareOptions& options =
        !column.SinglePrecision ? FOptions : (column.SourceOnlySinglePrecision ? sourceSingle : single);
    if (!FieldValuesEqual(column.SourceType, source.Value(i), column.TargetType, target.Value(i), options))
      return false;
  }
  return true;
}

// The key of a side's previous row: under the canonical order an integer is kept as its number (no
// copy of a value per row), every other value as a copy.
struct TDatasetDataComparer::TPreviousKey {
  bool Has = false;
  std::vector<QVariant> Values;
  std::vector<qint64> Integers;
  std::vector<char> IsInteger;

  QVariant Value(size_t i) const { return IsInteger[i] ? QVariant(Integers[i]) : Values[i]; }
};

void TDatasetDataComparer::CheckOrder(int side, TSide& rows, TPreviousKey& previous) {
  const size_t keys = FKeyMapping.size();
  rows.ReadKeys(keys, FCanonicalKeys);
  int order = 0;
  for (size_t i = 0; previous.Has && order == 0 && i < keys; ++i) {
    const TColumn& column = FColumns[i];
    const TFieldType type = side == kSourceSide ? column.SourceType : column.TargetType;
    if (previous.IsInteger[i] && rows.KeyIsInteger[i]) {
      const qint64 before = previous.Integers[i], current = rows.KeyIntegers[i];
      order = before < current ? -1 : (before > current ? 1 : 0);
    } else {
      order = FKeyComparer->CompareValues(type, previous.Value(i), type, rows.Value(i));
    }
  }
  // A key equal to the previous one is a duplicate (a view, a table keyed by hand): a DELETE or
  // UPDATE by that key would touch every row that holds it, so the pair cannot be classified.
  if (previous.Has && order >= 0) {
    auto keyText = [&](auto valueOf) {
      QStringList parts;
      for (size_t i = 0; i < keys; ++i) {
        const QVariant value = valueOf(i);
        parts.append(value.isNull() ? QStringLiteral("NULL") : VariantToFieldText(value));
      }
      return QStringLiteral("(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
    };
    const QString current = keyText([&](size_t i) { return rows.Value(i); });
    const QString before = keyText([&](size_t i) { return previous.Value(i); });
    const QString sideName = side == kSourceSide ? QStringLiteral("source") : QStringLiteral("target");
    if (order == 0)
      throw EKeyOrderError(QStringLiteral("Pair ") + FPairName + QStringLiteral(": the ") + sideName +
                           QStringLiteral(" rows hold key ") + current +
                           QStringLiteral(" more than once: the key must single out one row"));
    throw EKeyOrderError(QStringLiteral("Pair ") + FPairName + QStringLiteral(": the ") + sideName +
                         QStringLiteral(" rows are not in key order: key ") + current +
                         QStringLiteral(" follows key ") + before);
  }
  if (!previous.Has) {
    previous.Values.resize(keys);
    previous.Integers.resize(keys);
    previous.IsInteger.resize(keys);
    previous.Has = true;
  }
  for (size_t i = 0; i < keys; ++i) {
    previous.IsInteger[i] = rows.KeyIsInteger[i];
    if (rows.KeyIsInteger[i])
      previous.Integers[i] = rows.KeyIntegers[i];
    else
      CopyValue(previous.Values[i], rows.Value(i));
  }
}

QVariant TDatasetDataComparer::StoredSourceValue(const TColumn& column, const QVariant& value) {
  // A value of no Boolean reading ('maybe' in an SQLite BOOLEAN column) is no 0 or 1: it stays as
  // it is, and the integer column refuses it loudly.
  bool flag = false;
  if (column.BooleanAsInteger && !value.isNull() && TryVariantToBoolean(value, flag))
    return QVariant(flag ? 1 : 0);
  // An exact decimal that is whole (-2.00 of a NUMERIC(12,2)) is the integer an integer column
  // holds; one with a fraction, or beyond 64 bits, stays as it is and the column refuses it.
  qint64 whole = 0;
  if (IsIntegerType(column.TargetType) && value.typeId() == QMetaType::QString && !value.isNull() &&
      WholeDecimal(value.toString(), whole))
    return QVariant(whole);
  return value;
}

namespace {

// A value the differences would keep as another number than the comparison saw: a floating value
// no 64-bit integer is for an integer column (an SQLite INTEGER column keeps 2.5 or 6e20 as a REAL),
// which the set's integer column would keep rounded or cut; an integer or a number text for a
// floating column of more digits than a double holds (9007199254740993, 0.10000000000000001),
// which it would keep rounded. The synchronization would write that number, and the target would
// never equal the source.
void CheckStoredNumber(TFieldType columnType, const QVariant& value) {
  const int type = value.typeId();
  const bool floating = type == QMetaType::Double || type == QMetaType::Float;
  if (IsIntegerType(columnType) && floating) {
    if (FloatFitsInt64(value)) return;
    const double number = value.toDouble();
    throw EConvertError(
        QStringLiteral("%1 is no integer %2: the integer column cannot hold it")
            .arg(VariantToFieldText(value), std::isfinite(number) && number == std::trunc(number)
                                                ? QStringLiteral("of 64 bits")
                                                : QStringLiteral("value")));
  }
  if ((columnType == ftFloat || columnType == ftCurrency) && !floating && !value.isNull() &&
      type != QMetaType::Bool) {
    bool ok = false;
    const double number = type == QMetaType::QString ? QStringView(value.toString()).trimmed().toDouble(&ok)
                                                     : value.toDouble(&ok);
    if (!ok || FieldValuesEqual(ftUnknown, value, ftFloat, QVariant(number), TValueCompareOptions())) return;
    throw EConvertError(QStringLiteral("%1 has more digits than a floating column holds: it would become %2")
                            .arg(VariantToFieldText(value), VariantToFieldText(QVariant(number))));
  }
}

}  // namespace

// A row of a one-side or identical set: a value per column; of the different set: the source and
// the target value of each column in turn.
void TDatasetDataComparer::WriteRow(IDataRepository* rows, bool different, const QVariant* values) const {
  rows->Append();
  rows->SetValue(sIncludedColumnName, true);
  size_t i = 0;
  try {
    for (; i < FColumns.size(); ++i) {
      const TColumn& column = FColumns[i];
      CheckStoredNumber(column.TargetType, values[different ? 2 * i : i]);
      if (different) {
        rows->SetValue(column.SourceStoredName, values[2 * i]);
        rows->SetValue(column.TargetStoredName, values[2 * i + 1]);
      } else {
        rows->SetValue(column.TargetName, values[i]);
      }
    }
  } catch (EConvertError& e) {
    // A value its column cannot keep (an SQLite column keeps any kind of value): the pair, the
    // row's key and the column say where it is.
    QStringList key;
    for (const TNamePair& names : FKeyMapping)
      for (size_t k = 0; k < FColumns.size(); ++k)
        if (FColumns[k].TargetName == names.second)
          key << names.second + QStringLiteral(" = ") + VariantToFieldText(values[different ? 2 * k : k]);
    e.SetMessage(QStringLiteral("Pair %1: the row with key (%2) cannot be kept: column %3: %4")
                     .arg(FPairName, key.join(QStringLiteral(", ")), FColumns[i].TargetName, e.Message()));
    throw;
  }
  rows->Post();
}

void TDatasetDataComparer::AppendSide(IDataRepository* rows, const TSide& side, bool isSource) {
  auto fill = [&](QVariant* values) {
    for (size_t i = 0; i < FColumns.size(); ++i)
      CopyValue(values[i], isSource ? StoredSourceValue(FColumns[i], side.Value(i)) : side.Value(i));
  };
  if (FWriter) {
    FWriter->Add(rows, false, FColumns.size(), fill);
    return;
  }
  FRowValues.resize(FColumns.size());
  fill(FRowValues.data());
  WriteRow(rows, false, FRowValues.data());
}

void TDatasetDataComparer::AppendDifferent(IDataRepository* rows, const TSide& source, const TSide& target) {
  auto fill = [&](QVariant* values) {
    for (size_t i = 0; i < FColumns.size(); ++i) {
      CopyValue(values[2 * i], StoredSourceValue(FColumns[i], source.Value(i)));
      CopyValue(values[2 * i + 1], target.Value(i));
    }
  };
  if (FWriter) {
    FWriter->Add(rows, true, 2 * FColumns.size(), fill);
    return;
  }
  FRowValues.resize(2 * FColumns.size());
  fill(FRowValues.data());
  WriteRow(rows, true, FRowValues.data());
}

void TDatasetDataComparer::Compare(IDataRepository* sourceOnly, IDataRepository* targetOnly,
                                   IDataRepository* different, IDataRepository* identical) {
  if ((FRowSets & (drsSourceOnly | drsTargetOnly | drsDifferent | drsIdentical)) == 0)
    throw ENotProcessingDifferencesError(QString());
  ResolveColumns();
  std::vector<TField*> sourceFields, targetFields;
  for (const TColumn& column : FColumns) {
    sourceFields.push_back(column.Source);
    targetFields.push_back(column.Target);
  }
  // The rows are written into their sets on a thread of their own (when asked). An error of the
  // merge goes on after the rows classified before it were written, unless writing an earlier row
  // failed: that error is the pair's, as it would have been when written in place.
  FThreadCpu.clear();
  const double callerCpu = ThreadCpuSeconds();
  // The processor time of the threads: the caller's, the target's and the source's reader and the
  // writer (those that ran).
  double cpu[4] = {-1, -1, -1, -1};
  std::optional<TRowWriter> writer;
  if (FWriteBehind)
    writer.emplace([this](IDataRepository* rows, bool different,
                          const QVariant* values) { WriteRow(rows, different, values); },
                   &cpu[3]);
  FWriter = writer ? &*writer : nullptr;
  FThreadsUsed = 1 + (writer ? 1 : 0);
  try {
    Merge(sourceOnly, targetOnly, different, identical, std::move(sourceFields), std::move(targetFields),
          &cpu[1]);
  } catch (...) {
    FWriter = nullptr;
    if (writer)
      if (std::exception_ptr error = writer->FinishQuietly()) std::rethrow_exception(error);
    throw;
  }
  FWriter = nullptr;
  if (writer) writer->Finish();
  cpu[0] = ThreadCpuSeconds() - callerCpu;
  for (const double seconds : cpu)
    if (seconds >= 0) FThreadCpu.push_back(seconds);
}

void TDatasetDataComparer::Merge(IDataRepository* sourceOnly, IDataRepository* targetOnly,
                                 IDataRepository* different, IDataRepository* identical,
                                 std::vector<TField*> sourceFields, std::vector<TField*> targetFields,
                                 double* readerCpu) {
  // The sides are read ahead on threads of their own (when asked), so that the comparison waits
  // for the slower read, not for both: the target always, the source too where the cores allow a
  // thread for each side beside the merge's (else it is read in place, on this thread). The merge
  // itself stays on this thread. Freeing the sides stops the readers on every way out (the end, a
  // stop, an error).
  const bool sourceAhead = FReadAhead && UsableCores() >= kCoresToReadBothSidesAhead;
  // With both sides read ahead, a reader wakes the merge once a few batches are full, not for each
  // batch: each wake-up let the scheduler put the merge on the reader's core and take that core from
  // the reader for a while (counted: half the context switches and preemptions of the readers).
  // With the source read in place on the merge's thread (two cores), the target's reader wakes it
  // for each batch: waking it by fours made that reader dearer there.
  const size_t wakeMergeAt = sourceAhead ? TReadAheadRows::kWakeMergeAtBoth : 1;
  TSide target(QStringLiteral("target"), FTarget, std::move(targetFields), FReadAhead, &readerCpu[0],
               wakeMergeAt);
  std::vector<char> wallClock;
  for (const TColumn& column : FColumns) wallClock.push_back(column.SourceWallClock);
  TSide source(QStringLiteral("source"), FSource, std::move(sourceFields), sourceAhead, &readerCpu[1],
               wakeMergeAt, std::move(wallClock));
  FThreadsUsed += (FReadAhead ? 1 : 0) + (sourceAhead ? 1 : 0);
  target.Start();
  source.Start();
  // A key comparer of a subclass may order differently: integers then take its way too.
  const auto& keyComparer = *FKeyComparer;
  FCanonicalKeys = typeid(keyComparer) == typeid(TFieldValuesComparer);
  TPreviousKey previousSource, previousTarget;
  // Each side's order is checked when its row becomes current.
  if (!source.Eof()) CheckOrder(kSourceSide, source, previousSource);
  if (!target.Eof()) CheckOrder(kTargetSide, target, previousTarget);
  bool stop = false;
  auto nextSource = [&] {
    source.Next();
    if (!source.Eof()) CheckOrder(kSourceSide, source, previousSource);
  };
  auto nextTarget = [&] {
    target.Next();
    if (!target.Eof()) CheckOrder(kTargetSide, target, previousTarget);
  };
  while (!stop) {
    const bool sourceEnd = source.Eof(), targetEnd = target.Eof();
    if (sourceEnd && targetEnd) break;
    const int order = sourceEnd ? 1 : (targetEnd ? -1 : CompareKeys(source, target));
    int kind;
    if (order < 0) {
      kind = drkSourceOnly;
      if (FRowSets & drsSourceOnly) AppendSide(sourceOnly, source, true);
      nextSource();
    } else if (order > 0) {
      kind = drkTargetOnly;
      if (FRowSets & drsTargetOnly) AppendSide(targetOnly, target, false);
      nextTarget();
    } else {
      if (ValuesEqual(source, target)) {
        kind = drkIdentical;
        if (FRowSets & drsIdentical) AppendSide(identical, target, false);
      } else {
        kind = drkDifferent;
        if (FRowSets & drsDifferent) AppendDifferent(different, source, target);
      }
      nextSource();
      nextTarget();
    }
    if (OnProgress) OnProgress(this, kind, stop);
  }
}

size_t TDatasetDataComparer::ReadAheadBytesBound() {
  return kReaderBatchBytes * TReadAheadRows::kQueuedBatches * 2 + kWriterQueuedBytes;
}

int TDatasetDataComparer::UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof(cores), &cores) != 0) return 1;
  return std::max(1, CPU_COUNT(&cores));
}

void TDatasetDataComparer::CompareInto(TDifferencesStorage* storage) {
  // The storage's definitions are the target columns' declared types; a type given to AddMapping wins.
  const TColumnDefs* defs = storage->GetColumnDefs();
  for (int i = 0; i < defs->Count(); ++i) {
    const TExtractColumnDef* def = defs->GetItem(i);
    bool given = false;
    for (const auto& entry : FTargetTypes)
      given = given || entry.first.compare(def->Name, Qt::CaseInsensitive) == 0;
    if (!given) SetType(FTargetTypes, def->Name, def->DataType);
  }
  IDataRepository* sourceOnly = storage->GetSourceOnlyRows();
  IDataRepository* targetOnly = storage->GetTargetOnlyRows();
  IDataRepository* different = storage->GetDifferentRows();
  IDataRepository* identical = storage->GetIdenticalRows();
  Compare(sourceOnly, targetOnly, different, identical);
  // The transfer tells the changed columns of a different row apart by the same rule.
  for (const TColumn& column : FColumns)
    storage->SetValueRule(column.TargetName, column.SourceType, column.TargetType);
  storage->SetValueOptions(FOptions);
}
