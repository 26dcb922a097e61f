/*
 * Copies single stack frames and keeps a growing list of them, which hands out plain pointers
 * while retaining ownership.
 */
#include "cStackEntry.h"

#include "uException.h"

TStackEntry::TStackEntry(QObject* parent) : TPersistent(parent) {}

TStackEntry::~TStackEntry() = default;

void TStackEntry::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<TStackEntry>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  FText = other->FText;
  FLine = other->FLine;
  FName = other->FName;
  FObjectType = other->FObjectType;
  FOwner = other->FOwner;
  FObjectId = other->FObjectId;
  FEntryPointName = other->FEntryPointName;
  FBackTraceLine = other->FBackTraceLine;
}

TStackEntries::TStackEntries() = default;

TStackEntries::~TStackEntries() = default;

TStackEntry* TStackEntries::Add() {
  // Each entry is allocated separately, so pointers returned earlier survive the vector's growth;
  // they end with Clear or the list.
  FItems.push_back(std::make_unique<TStackEntry>());
  return FItems.back().get();
}

TStackEntry* TStackEntries::Items(int index) const {
  // With two entries, 0 and 1 pass while -1 and 2 raise.
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[size_t(index)].get();
}
