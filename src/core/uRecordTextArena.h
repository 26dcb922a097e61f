#pragma once

#include <QVariant>
#include <QtGlobal>

#include <memory>
#include <vector>

// The characters of the texts read into a batch of records, each text right after the one before,
// in blocks kept from one batch to the next. A reader that hands its records to another thread
// lets the drivers put the texts there (TRecordTextArena::TUse) instead of in storage of each
// value's own: the rows of a batch then lie in a few contiguous blocks that the other thread reads
// as a stream, where texts of their own would lie all over the heap, each a cache line or two that
// the reader writes and the other core must fetch. A slot refers to the characters without owning
// them: they stay valid until the arena is cleared, and whoever keeps a value longer copies it.
class TRecordTextArena {
 public:
  TRecordTextArena() = default;
  TRecordTextArena(const TRecordTextArena&) = delete;
  TRecordTextArena& operator=(const TRecordTextArena&) = delete;

  // Room for size characters, valid until Clear (never null, also for no characters).
  char16_t* Add(qsizetype size);
  // ASCII text (8-bit characters all below 128) widened into the arena, the slot made to refer to
  // it; false, and the slot left as it is, for any other text.
  bool TakeASCII(QVariant& slot, const char* data, qsizetype size);
  // UTF-16 text copied into the arena, the slot made to refer to it.
  void TakeUTF16(QVariant& slot, const void* data, qsizetype size);
  // Whether Add asks for the lines after each text ahead of the next texts (see
  // uPrefetchForWrite.h): for an arena whose texts another thread reads before they are written
  // over, not for one the writing thread alone reads (the hint would only cost it time).
  void SetPrefetching(bool on) { FPrefetching = on; }
  // Starts over at the first block; a block larger than usual (a long text) goes, so that it is not
  // kept for the batches after it.
  void Clear();

  // The arena the drivers' reads on the calling thread put their texts into; null when none is in
  // use (every text then has storage of its own).
  static TRecordTextArena* Current() { return FCurrent; }

  // While it lives, the calling thread's reads put their texts into the arena (scopes nest).
  class TUse {
   public:
    explicit TUse(TRecordTextArena& arena);
    ~TUse();
    TUse(const TUse&) = delete;
    TUse& operator=(const TUse&) = delete;

   private:
    TRecordTextArena* FPrevious;
  };

 private:
  // The slot made to hold a text that refers to size characters at chars.
  static void Refer(QVariant& slot, const char16_t* chars, qsizetype size);

  // Asked for each text a driver reads: inline, so that the question costs no call.
  static inline thread_local TRecordTextArena* FCurrent = nullptr;

  static constexpr size_t kBlock = 64 * 1024;
  struct TBlock {
    std::unique_ptr<char16_t[]> Data;
    size_t Size;
  };
  std::vector<TBlock> FBlocks;
  size_t FBlock = 0;
  size_t FUsed = 0;
  // With prefetching on, the characters of the block are asked for ahead of the texts written
  // into them; FPrefetched is how far into the block that was done.
  static constexpr size_t kPrefetchedAhead = 256;
  bool FPrefetching = false;
  size_t FPrefetched = 0;
};
