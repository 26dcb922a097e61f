/*
 * Supplies a shared empty collection that refuses edits, and a linear search by pointer identity.
 */
#include "uObjectCollection.h"

#include "uCoreExceptions.h"

TCoreObject* TNullObjectCollection::AddNew() { RaiseOperationNotSupported(); }

void TNullObjectCollection::Remove(TCoreObject*) { RaiseOperationNotSupported(); }

IObjectCollection* GetNullObjectCollection() {
  static TNullObjectCollection instance;
  return &instance;
}

bool CollectionContains(IObjectCollection* collection, TObject* object) {
  // Read once, so the collection must not shrink during the scan.
  const int count = collection->GetCount();
  for (int i = 0; i < count; ++i)
    if (collection->GetItem(i) == object) return true;
  return false;
}
