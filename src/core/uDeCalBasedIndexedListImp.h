#pragma once
// The name index over an ordered map (a red-black tree) keyed by the exact item name.

#include "uIndexedListImp.h"

#include <map>

class TDMapBasedIndexedListImp : public TVGIndexedListImp {
  VG_CLASS(TDMapBasedIndexedListImp, TVGIndexedListImp)
 public:
  bool Add(TVGItem* item) override;
  void Remove(TVGItem* item) override;
  bool Contains(TVGItem* item) override;
  TVGItem* FindByName(const QString& name) override;
  int Count() const { return static_cast<int>(FMap.size()); }

 private:
  // QString orders by UTF-16 code units: ordinal and case-sensitive.
  std::map<QString, TVGItem*> FMap;
};
