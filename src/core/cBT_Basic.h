#pragma once
// The ordered name index of the object lists: items kept in the order a comparison callback
// gives, looked up by a key item that compares equal. An ordered std::set does the work; the
// items are not owned.

#include "uObject.h"

#include <functional>
#include <set>

enum TBTreeCompareResult : int { btLess = 0, btEqual = 1, btGreater = 2 };

class TBTree : public TObject {
  VG_CLASS(TBTree, TObject)
 public:
  // Where a lies relative to b. Must order consistently: less one way means greater the other.
  using TCompare = std::function<TBTreeCompareResult(TObject* a, TObject* b)>;

  explicit TBTree(TCompare compare);
  ~TBTree() override;

  // Stores the item unless an item with an equal key is already stored (then nothing changes).
  // A missing item is ignored.
  void Append(TObject* item);
  // The stored item whose key equals the key item's, or none.
  TObject* Find(TObject* key) const;
  // Removes the stored item whose key equals the key item's (not necessarily the key item).
  void Remove(TObject* key);
  void Clear() { FItems.clear(); }

  int Count() const { return int(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  // The class name, "_" and the tree's sequence number; used in error messages.
  QString Name() const;

  // The items in key order.
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  struct TLess {
    const TCompare* Compare;
    bool operator()(TObject* a, TObject* b) const { return (*Compare)(a, b) == btLess; }
  };

  TCompare FCompare;
  std::set<TObject*, TLess> FItems;
  int FNumber;
};
