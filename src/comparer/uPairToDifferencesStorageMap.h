#pragma once
// The storages of a comparison run by pair: which differences storage holds the result of which
// comparison pair. The map owns neither side. It follows both through their destruction
// notifiers: a destroyed pair takes its entry with it, a destroyed storage every entry that holds
// it, so the map never answers a freed object. Destroying the map drops its subscriptions and
// frees nothing.
//
// Entries are kept in the map's key order (by pair identity); GetPair walks them in that order.
// A storage may stand for several pairs; the map subscribes to each pair and each storage once,
// however many entries refer to it.
//
// Threads: one thread at a time; pairs and storages are destroyed on that thread.
//
// Usage:
//   TPairToDifferencesStorageMap map;
//   map.SetStorage(pair, storage.get());   // the owner keeps the storage in its own list
//   if (TDifferencesStorage* s = map.GetStorage(pair)) s->HasDifferences();

#include "uObject.h"

#include <map>

class TDataComparisonPair;
class TDifferencesStorage;

class TPairToDifferencesStorageMap {
 public:
  TPairToDifferencesStorageMap() = default;
  ~TPairToDifferencesStorageMap();
  TPairToDifferencesStorageMap(const TPairToDifferencesStorageMap&) = delete;
  TPairToDifferencesStorageMap& operator=(const TPairToDifferencesStorageMap&) = delete;

  // Null when the pair is null or has no entry.
  TDifferencesStorage* GetStorage(TDataComparisonPair* pair) const;
  // Enters the storage for the pair (replacing its old one); a null storage removes the entry. A
  // null pair is ignored.
  void SetStorage(TDataComparisonPair* pair, TDifferencesStorage* storage);
  void RemovePair(TDataComparisonPair* pair);
  bool Contains(TDataComparisonPair* pair) const;
  int GetCount() const { return int(FItems.size()); }
  // The pair at the index in the map's order; EListError outside 0 .. GetCount() - 1.
  TDataComparisonPair* GetPair(int index) const;

 private:
  void PairDestroyed(TObject* sender);
  void StorageDestroyed(TObject* sender);
  // Removes the entry and the subscriptions no other entry needs.
  void Erase(std::map<TDataComparisonPair*, TDifferencesStorage*>::iterator item);
  bool HoldsStorage(const TDifferencesStorage* storage) const;
  void SubscribeStorage(TDifferencesStorage* storage);
  void UnsubscribeStorage(TDifferencesStorage* storage);

  std::map<TDataComparisonPair*, TDifferencesStorage*> FItems;
};
