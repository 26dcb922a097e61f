/*
 * Keeps an owning list of objects made from one class and lets a GUI controller work on it through
 * an adapter. Calls from the controller reach the adapter, which forwards them to the collection,
 * where items are created and freed. The adapter is built in a base class that precedes the
 * controller base, so its pointer is valid when that base is constructed.
 */
#include "uCollectionGUIController.h"

#include "uException.h"

#include <algorithm>

TItemCollection::TItemCollection(TItemClass itemClass) : FItemClass(itemClass) {
  VG_ASSERT(bool(itemClass), "uCollectionGUIController: no item class");
}

TItemCollection::~TItemCollection() {
  Clear();
}

// The item is held by a smart pointer until the list has taken it, so a failed push_back does not
// leak it. The returned pointer stays owned by the collection.
TCoreObject* TItemCollection::Add() {
  std::unique_ptr<TCoreObject> item(FItemClass.Create());
  FItems.push_back(item.get());
  return item.release();
}

TCoreObject* TItemCollection::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  return FItems[size_t(index)];
}

int TItemCollection::IndexOf(const TCoreObject* item) const {
  const auto found = std::find(FItems.begin(), FItems.end(), item);
  return found == FItems.end() ? -1 : int(found - FItems.begin());
}

// The item leaves the list before it is freed, so the list never holds a dangling pointer while
// the item's destructor runs.
void TItemCollection::Delete(TCoreObject* item) {
  const int index = IndexOf(item);
  VG_ASSERT(index >= 0, "uCollectionGUIController: the item is not in the collection");
  FItems.erase(FItems.begin() + index);
  TCoreObject::Free(item);
}

// Frees from the last item to the first and shortens the list before each one, so code run by a
// destructor sees only live items.
void TItemCollection::Clear() {
  while (!FItems.empty()) {
    TCoreObject* item = FItems.back();
    FItems.pop_back();
    TCoreObject::Free(item);
  }
}

TCollectionToObjectCollectionAdapter::TCollectionToObjectCollectionAdapter(TItemCollection* collection)
    : FCollection(collection), FNotifier(this) {}

collection_gui_controller_detail::TAdapterHolder::TAdapterHolder(TItemCollection* collection) {
  VG_ASSERT(collection != nullptr, "uCollectionGUIController: no collection");
  Adapter = std::make_unique<TCollectionToObjectCollectionAdapter>(collection);
}

TCollectionGUIController::TCollectionGUIController(TItemCollection* collection, ILocalizerPtr localizer,
                                                   IObjectAccepterPtr accepter)
    : TAdapterHolder(collection),
      TCoreGuiController(Adapter.get(), std::move(localizer), std::move(accepter)) {}

TCollectionGUIController::~TCollectionGUIController() = default;
