#include "uRecordTextArena.h"

#include <algorithm>

namespace {
thread_local TRecordTextArena* tCurrentArena = nullptr;
}  // namespace

char16_t* TRecordTextArena::Add(qsizetype size) {
  const size_t units = size_t(std::max<qsizetype>(size, 0));
  while (FBlock < FBlocks.size() && FBlocks[FBlock].Size - FUsed < units) {
    ++FBlock;
    FUsed = 0;
  }
  if (FBlock == FBlocks.size()) {
    const size_t blockUnits = std::max(kBlock, units);
    FBlocks.push_back({std::make_unique_for_overwrite<char16_t[]>(blockUnits), blockUnits});
  }
  char16_t* room = FBlocks[FBlock].Data.get() + FUsed;
  FUsed += units;
  return room;
}

void TRecordTextArena::Clear() {
  std::erase_if(FBlocks, [](const TBlock& block) { return block.Size > kBlock; });
  FBlock = 0;
  FUsed = 0;
}

TRecordTextArena* TRecordTextArena::Current() {
  return tCurrentArena;
}

TRecordTextArena::TUse::TUse(TRecordTextArena& arena) : FPrevious(tCurrentArena) {
  tCurrentArena = &arena;
}

TRecordTextArena::TUse::~TUse() {
  tCurrentArena = FPrevious;
}
