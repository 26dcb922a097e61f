/*
 * Keeps a name index in step with the ordered item list beneath it. An item enters the index
 * before it joins the list and leaves it before the list lets go, so a duplicate name is refused
 * while nothing else has changed. A rename passes through two handlers, one taking the item out
 * under its old name, the other putting it back under the new one.
 */
#include "uIndexedItemList.h"

#include "uDeCalBasedIndexedListImp.h"
#include "uException.h"

namespace {
const QString sFailedToInsert = QStringLiteral("Failed to insert to RBTree");
}

TIndexedItemList::TIndexedItemList(bool ownsItems)
    : TVGItemList(ownsItems), FIndex(std::make_unique<TDMapBasedIndexedListImp>()) {}

TIndexedItemList::~TIndexedItemList() {
  // Emptied here, while Remove still dispatches to this class and FIndex exists; by the time the
  // base destructor runs both are gone.
  Clear();
}

void TIndexedItemList::Add(TVGItem* item) {
  VG_ASSERT(item != nullptr, "uIndexedItemList: item is not assigned");
  if (!FIndex->Add(item)) throw Exception(sFailedToInsert);
  item->SetOnNameChanging(TNotifyEvent::Bind<&TIndexedItemList::ItemNameChanging>(this));
  item->SetOnNameChanged(TNotifyEvent::Bind<&TIndexedItemList::ItemNameChanged>(this));
  // The core list drops an item freed elsewhere; the index must drop it as well.
  item->GetNotifier()->Subscribe(TNotifyEvent::Bind<&TIndexedItemList::ItemDestroyed>(this));
  TVGItemList::Add(item);
}

void TIndexedItemList::Unindex(TVGItem* item) {
  // An item of another list can carry a name that is indexed here; it must keep the handlers its
  // own list has set.
  if (!FIndex->Contains(item)) return;
  FIndex->Remove(item);
  item->SetOnNameChanging({});
  item->SetOnNameChanged({});
  item->GetNotifier()->Unsubscribe(TNotifyEvent::Bind<&TIndexedItemList::ItemDestroyed>(this));
}

void TIndexedItemList::Remove(TVGItem* item) {
  VG_ASSERT(item != nullptr, "uIndexedItemList: item is not assigned");
  Unindex(item);
  TVGItemList::Remove(item);
}

void TIndexedItemList::Extract(TVGItem* item) {
  VG_ASSERT(item != nullptr, "uIndexedItemList: item is not assigned");
  Unindex(item);
  TVGItemList::Extract(item);
}

bool TIndexedItemList::Contains(TObject* object) {
  auto* item = dynamic_cast<TVGItem*>(object);
  return item && FIndex->Contains(item);
}

TVGItem* TIndexedItemList::FindByName(const QString& name) {
  return FIndex->FindByName(name);
}

void TIndexedItemList::ItemNameChanging(TObject* sender) {
  auto* item = static_cast<TVGItem*>(sender);
  // Two items under one name would corrupt the index: refuse the rename before anything moves.
  TVGItem* holder = FIndex->FindByName(item->GetNewName());
  if (holder && holder != item)
    throw Exception(QStringLiteral("Cannot rename item \"%1\" to \"%2\": the list already holds an item "
                                   "named \"%2\".")
                        .arg(item->GetName(), item->GetNewName()));
  // GetName still gives the old name here, the key the item is indexed under. Until
  // ItemNameChanged adds it again, FindByName does not find it.
  FIndex->Remove(item);
}

void TIndexedItemList::ItemNameChanged(TObject* sender) {
  if (!FIndex->Add(static_cast<TVGItem*>(sender))) throw Exception(sFailedToInsert);
}

void TIndexedItemList::ItemDestroyed(TObject* sender) {
  Unindex(static_cast<TVGItem*>(sender));
}
