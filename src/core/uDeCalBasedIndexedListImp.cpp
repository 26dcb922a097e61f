#include "uDeCalBasedIndexedListImp.h"

#include "uItems.h"

#include <algorithm>

bool TDMapBasedIndexedListImp::Add(TVGItem* item) {
  return FMap.try_emplace(item->GetName(), item).second;
}

void TDMapBasedIndexedListImp::Remove(TVGItem* item) {
  auto it = FMap.find(item->GetName());
  if (it != FMap.end() && it->second == item) {
    FMap.erase(it);
    return;
  }
  // Not under its present name (or another item holds that name): remove it wherever it is,
  // never the other item.
  it = std::find_if(FMap.begin(), FMap.end(), [item](const auto& entry) { return entry.second == item; });
  if (it != FMap.end()) FMap.erase(it);
}

bool TDMapBasedIndexedListImp::Contains(TVGItem* item) {
  auto it = FMap.find(item->GetName());
  return it != FMap.end() && it->second == item;
}

TVGItem* TDMapBasedIndexedListImp::FindByName(const QString& name) {
  auto it = FMap.find(name);
  return it == FMap.end() ? nullptr : it->second;
}
