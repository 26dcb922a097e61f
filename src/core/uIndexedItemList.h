#pragma once
// An item list with a name index: names are unique within the list and found in logarithmic
// time.

#include "uIndexedListImp.h"
#include "uItems.h"

#include <memory>

class TIndexedItemList : public TVGItemList {
  VG_CLASS(TIndexedItemList, TVGItemList)
 public:
  explicit TIndexedItemList(bool ownsItems);
  ~TIndexedItemList() override;

  // Raises "Failed to insert to RBTree" when an item of that name is present; the list is then
  // unchanged. The list takes over the item's name events to keep the index in step.
  void Add(TVGItem* item) override;
  using TVGItemList::Remove;
  void Remove(TVGItem* item) override;
  void Extract(TVGItem* item) override;
  bool Contains(TObject* object) override;
  TVGItem* FindByName(const QString& name) override;

  TVGIndexedListImp* GetIndex() { return FIndex.get(); }

 private:
  // Out of the index, name events and destruction watch released; only for items of this list.
  void Unindex(TVGItem* item);
  void ItemNameChanging(TObject* sender);
  void ItemNameChanged(TObject* sender);
  void ItemDestroyed(TObject* sender);

  std::unique_ptr<TVGIndexedListImp> FIndex;
};
