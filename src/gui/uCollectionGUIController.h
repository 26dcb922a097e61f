#pragma once
// A GUI controller over a plain item collection: a list that owns its items and makes new ones of
// one item class (the lists of settings records the option frames edit, such as text
// replacements). The controller sees the collection through an adapter with the object
// collection interface; the collection tells nobody of its changes, so after changing it directly
// the owner calls Refresh.
//
//   TItemCollection replacements(TItemClass::Of<TReplacement>());
//   auto controller = CreateGuiController<TReplacementsController>(&replacements, localizer, nullptr);
//
// Contract: as TCoreGuiController; the collection outlives the controller. GUI thread only.

#include "uCoreGUIController.h"

#include <memory>
#include <vector>

using TItemClass = TMetaClass<TCoreObject>;

// A list owning its items, all of one class.
class TItemCollection : public TObject {
  VG_CLASS(TItemCollection, TObject)
 public:
  explicit TItemCollection(TItemClass itemClass);
  ~TItemCollection() override;
  TItemCollection(const TItemCollection&) = delete;
  TItemCollection& operator=(const TItemCollection&) = delete;

  // A new item of the item class at the end.
  TCoreObject* Add();
  TCoreObject* GetItem(int index) const;
  int GetCount() const { return int(FItems.size()); }
  int IndexOf(const TCoreObject* item) const;
  // Frees the item; an item of another list is an internal error.
  void Delete(TCoreObject* item);
  void Clear();
  TItemClass GetItemClass() const { return FItemClass; }

 private:
  TItemClass FItemClass;
  std::vector<TCoreObject*> FItems;
};

// The object collection interface over an item collection. Its change notifier is its own: the
// collection does not fire it.
class TCollectionToObjectCollectionAdapter : public TObject, public IObjectCollection {
  VG_CLASS(TCollectionToObjectCollectionAdapter, TObject)
 public:
  explicit TCollectionToObjectCollectionAdapter(TItemCollection* collection);
  TCoreObject* GetItem(int index) override { return FCollection->GetItem(index); }
  TMultiNotifier* GetNotifier() override { return &FNotifier; }
  int GetCount() override { return FCollection->GetCount(); }
  TCoreObject* AddNew() override { return FCollection->Add(); }
  void Remove(TCoreObject* object) override { FCollection->Delete(object); }
  TItemCollection* GetCollection() const { return FCollection; }

 private:
  TItemCollection* FCollection;
  TMultiNotifier FNotifier;
};

namespace collection_gui_controller_detail {
// Made before the controller's base, which keeps a pointer to it.
struct TAdapterHolder {
  explicit TAdapterHolder(TItemCollection* collection);
  std::unique_ptr<TCollectionToObjectCollectionAdapter> Adapter;
};
}  // namespace collection_gui_controller_detail

class TCollectionGUIController : private collection_gui_controller_detail::TAdapterHolder,
                                 public TCoreGuiController {
  VG_CLASS(TCollectionGUIController, TCoreGuiController)
 public:
  // The collection is required.
  TCollectionGUIController(TItemCollection* collection, ILocalizerPtr localizer, IObjectAccepterPtr accepter);
  ~TCollectionGUIController() override;
  TItemCollection* GetItemCollection() const { return Adapter->GetCollection(); }
};
