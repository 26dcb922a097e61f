/*
 * Maps comparison pairs to the storages of their differences without owning either: entries are
 * bare pointers, and nothing here deletes them. To keep those pointers from outliving their
 * objects, the map subscribes once to each pair it holds and once to each distinct storage,
 * however many pairs share it. SetStorage adds or redirects an entry, and every removal of a
 * single entry goes through Erase, which also drops the subscriptions no longer needed.
 */
#include "uPairToDifferencesStorageMap.h"

#include "uDataComparisonPair.h"
#include "uDifferencesStorage.h"
#include "uException.h"

#include <iterator>
#include <set>

TPairToDifferencesStorageMap::~TPairToDifferencesStorageMap() {
  // One subscription per pair and per storage (see SetStorage), so one removal each.
  std::set<TDifferencesStorage*> storages;
  for (const auto& [pair, storage] : FItems) {
    pair->GetNotifier()->Unsubscribe(TNotifyEvent::Bind<&TPairToDifferencesStorageMap::PairDestroyed>(this));
    storages.insert(storage);
  }
  for (TDifferencesStorage* storage : storages) UnsubscribeStorage(storage);
}

TDifferencesStorage* TPairToDifferencesStorageMap::GetStorage(TDataComparisonPair* pair) const {
  if (!pair) return nullptr;
  const auto item = FItems.find(pair);
  return item == FItems.end() ? nullptr : item->second;
}

void TPairToDifferencesStorageMap::SetStorage(TDataComparisonPair* pair, TDifferencesStorage* storage) {
  if (!pair) return;
  // A null storage means removal, so no entry is left holding null and the destructor can
  // unsubscribe from every storage it collects.
  if (!storage) {
    RemovePair(pair);
    return;
  }
  auto item = FItems.find(pair);
  if (item == FItems.end()) {
    pair->GetNotifier()->Subscribe(TNotifyEvent::Bind<&TPairToDifferencesStorageMap::PairDestroyed>(this));
    item = FItems.emplace(pair, nullptr).first;
  }
  TDifferencesStorage* old = item->second;
  if (old == storage) return;
  // Asked before the assignment, since afterwards the new entry itself would count as a holder and
  // the storage would never be subscribed to. The old storage is checked after it for the same
  // reason: with A and B both on S, moving A to T keeps the subscription to S, and moving B as
  // well ends it.
  const bool known = HoldsStorage(storage);
  item->second = storage;
  if (old && !HoldsStorage(old)) UnsubscribeStorage(old);
  if (!known) SubscribeStorage(storage);
}

void TPairToDifferencesStorageMap::RemovePair(TDataComparisonPair* pair) {
  const auto item = FItems.find(pair);
  if (item != FItems.end()) Erase(item);
}

bool TPairToDifferencesStorageMap::Contains(TDataComparisonPair* pair) const {
  return FItems.find(pair) != FItems.end();
}

TDataComparisonPair* TPairToDifferencesStorageMap::GetPair(int index) const {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  // Walks from the start, so the cost grows with the index. The order is that of the pair
  // pointers, not of insertion, and adding or removing a pair can shift the indexes.
  return std::next(FItems.begin(), index)->first;
}

void TPairToDifferencesStorageMap::PairDestroyed(TObject* sender) {
  for (auto item = FItems.begin(); item != FItems.end(); ++item)
    if (static_cast<TObject*>(item->first) == sender) {
      Erase(item);
      return;
    }
}

void TPairToDifferencesStorageMap::StorageDestroyed(TObject* sender) {
  // Unsubscribed with the last entry that holds it.
  for (auto item = FItems.begin(); item != FItems.end();) {
    // Taken first because Erase invalidates the current iterator; the others in the map stay
    // valid.
    const auto next = std::next(item);
    if (static_cast<TObject*>(item->second) == sender) Erase(item);
    item = next;
  }
}

void TPairToDifferencesStorageMap::Erase(
    std::map<TDataComparisonPair*, TDifferencesStorage*>::iterator item) {
  TDataComparisonPair* pair = item->first;
  TDifferencesStorage* storage = item->second;
  // Erased before HoldsStorage is asked, so that only the remaining entries count; the pointers
  // were copied out because the iterator is dead from here.
  FItems.erase(item);
  pair->GetNotifier()->Unsubscribe(TNotifyEvent::Bind<&TPairToDifferencesStorageMap::PairDestroyed>(this));
  if (storage && !HoldsStorage(storage)) UnsubscribeStorage(storage);
}

bool TPairToDifferencesStorageMap::HoldsStorage(const TDifferencesStorage* storage) const {
  for (const auto& [pair, held] : FItems)
    if (held == storage) return true;
  return false;
}

void TPairToDifferencesStorageMap::SubscribeStorage(TDifferencesStorage* storage) {
  storage->GetNotifier()->Subscribe(
      TNotifyEvent::Bind<&TPairToDifferencesStorageMap::StorageDestroyed>(this));
}

void TPairToDifferencesStorageMap::UnsubscribeStorage(TDifferencesStorage* storage) {
  storage->GetNotifier()->Unsubscribe(
      TNotifyEvent::Bind<&TPairToDifferencesStorageMap::StorageDestroyed>(this));
}
