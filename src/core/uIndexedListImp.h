#pragma once
// The name index of an indexed item list.

#include "uObject.h"

#include <QString>

class TVGItem;

class TVGIndexedListImp : public TObject {
  VG_CLASS(TVGIndexedListImp, TObject)
 public:
  // Indexes the item under its name; False (and nothing indexed) when the name is present.
  virtual bool Add(TVGItem* item) = 0;
  // Takes the item out of the index; an item that is not indexed leaves the index as it is.
  virtual void Remove(TVGItem* item) = 0;
  // True when the item itself is indexed under its name.
  virtual bool Contains(TVGItem* item) = 0;
  // The item indexed under the name (compared exactly); null when none.
  virtual TVGItem* FindByName(const QString& name) = 0;
};
