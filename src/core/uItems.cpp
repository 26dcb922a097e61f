/*
 * Implements renaming of items, the lists that hold them, and collections that create and name
 * their own. A collection leaves storage to an inner list, plain or indexed, and passes that
 * list's add and remove events on as its own. Removal by any route announces the item first and
 * drops it afterwards. Assigning to a list or collection empties the target and refills it inside
 * one update, a list from clones, a collection from newly created items that copy their sources.
 */
#include "uItems.h"

#include "VGObjects.h"
#include "VGReordering.h"
#include "uCoreExceptions.h"
#include "uIndexedItemList.h"

namespace {

const QString sCannotAssignCollection = QStringLiteral("Cannot assign collection with different item class.");

}  // namespace

// TVGItem

TVGItem::TVGItem(const QString& name) : FName(name), FChangeNotifier(this) {}

// Announce the destruction while the name is still there, also when the item is deleted
// without Free: the name indexes find the item by its name.
TVGItem::~TVGItem() {
  BeforeDestruction();
}

void TVGItem::SetName(const QString& value) {
  if (value == FName) return;
  // Copied because value may refer to a string that changes on the way, such as this item's own
  // FNewName, which is cleared before FName is set.
  const QString newName = value;
  FNewName = newName;
  try {
    if (FOnNameChanging) FOnNameChanging(this);
  } catch (...) {
    FNewName.clear();
    throw;
  }
  FNewName.clear();
  FName = newName;
  try {
    FChangeNotifier.Notify();
  } catch (...) {
    // The owner's index took the item out under the old name; let it take the item back in.
    if (FOnNameChanged) FOnNameChanged(this);
    // The rename stands although the caller sees the exception: FName already holds the new name,
    // and the index takes the item back under it.
    throw;
  }
  if (FOnNameChanged) FOnNameChanged(this);
}

void TVGItem::Assign(TObject* source) {
  auto* item = dynamic_cast<TVGItem*>(source);
  // A null source fails the cast as well. RaiseAssignError must not return, since item is used
  // next.
  if (!item) RaiseAssignError(source, this);
  // Going through SetName fires the rename events, so an indexed list can refuse the copied name.
  SetName(item->GetName());
}

TVGItem* TVGItem::Clone() {
  RaiseOperationNotImplemented();
}

// TVGItemEnumerator

void TVGItemEnumerator::Remove(TCoreObject*) {
  RaiseOperationNotSupported();
}

TVGItem* TVGItemEnumerator::AddNew() {
  RaiseOperationNotSupported();
}

bool TVGItemEnumerator::Contains(TObject* object) {
  const int count = GetCount();
  for (int i = 0; i < count; ++i)
    if (GetItem(i) == object) return true;
  return false;
}

IItemIteratorPtr TVGItemEnumerator::CreateIterator() {
  return std::make_shared<TVGItemIterator>(this);
}

IItemIteratorPtr TVGItemEnumerator::CreateReverseIterator() {
  return std::make_shared<TReverseVGItemIterator>(this);
}

void TVGItemEnumerator::Assign(TObject* source) {
  RaiseAssignError(source, this);
}

// TVGItemList

TVGItemList::TVGItemList(bool ownsItems) : FItems(ownsItems) {}

// Clear is not called here, so items still held raise no OnItemRemoved; TIndexedItemList does
// clear in its own destructor.
TVGItemList::~TVGItemList() = default;

TVGItem* TVGItemList::GetItem(int index) {
  return static_cast<TVGItem*>(FItems.GetItem(index));
}

TVGItem* TVGItemList::FindByName(const QString& name) {
  for (TCoreObject* object : FItems) {
    auto* item = static_cast<TVGItem*>(object);
    if (item->GetName() == name) return item;
  }
  return nullptr;
}

void TVGItemList::Add(TVGItem* item) {
  FItems.Add(item);
  if (FOnItemAdded) FOnItemAdded(this, item);
}

void TVGItemList::DoItemRemoved(TVGItem* item) {
  if (FOnItemRemoved) FOnItemRemoved(this, item);
}

void TVGItemList::Remove(TVGItem* item) {
  // An item of another list is no business of this one: no event, nothing freed.
  if (!FItems.Contains(item)) return;
  // Announced before FItems.Remove, which may free the item, so handlers get a live item that is
  // still in the list, though an indexed list has already dropped it from its index.
  DoItemRemoved(item);
  FItems.Remove(item);
}

void TVGItemList::Extract(TVGItem* item) {
  if (!FItems.Contains(item)) return;
  DoItemRemoved(item);
  FItems.Extract(item);
}

void TVGItemList::Clear() {
  WithinUpdateOf(*this, [this] {
    // A removal handler may remove further items, so the position is tested again. With 5 items,
    // if removing position 4 also takes two others, 2 remain: positions 3 and 2 are skipped and 1
    // is next.
    for (int i = GetCount() - 1; i >= 0; --i)
      if (i < GetCount()) Remove(GetItem(i));
  });
}

void TVGItemList::AddCreated(TVGItem* item) {
  try {
    Add(item);
  } catch (...) {
    // An OnItemAdded handler that raises does so when the list already holds the item; it then
    // stays there, and freeing it would be wrong. Only an item that never got in is freed.
    if (!FItems.Contains(item)) TCoreObject::Free(item);
    throw;
  }
}

void TVGItemList::Assign(TObject* source) {
  // Clearing first would destroy the very items that are to be cloned.
  if (source == this) return;
  auto* list = dynamic_cast<TVGItemList*>(source);
  if (!list) RaiseAssignError(source, this);
  WithinUpdateOf(*this, [this, list] {
    Clear();
    const int count = list->GetCount();
    // The old items are gone by now, so when Clone or AddCreated raises, the list keeps just the
    // clones added so far.
    for (int i = 0; i < count; ++i) AddCreated(list->GetItem(i)->Clone());
  });
}

// TCustomPrefixNameGenerationStrategy

void TCustomPrefixNameGenerationStrategy::GenerateName(TVGItemEnumerator* enumerator, QString& name) {
  // The count restarts at 1 on each call, so gaps are filled: with prefix Item and Item01 and
  // Item03 present, the result is Item02.
  for (int n = 1;; ++n) {
    // The arg call applies to the "%1" literal alone, so a percent sign in the prefix is left as
    // it is.
    const QString candidate = n <= 99 ? FPrefix + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'))
                                      : FPrefix + QString::number(n);
    if (!enumerator->FindByName(candidate)) {
      name = candidate;
      return;
    }
  }
}

// TVGCollection

TVGCollection::TVGCollection(TVGItemClass itemClass, bool indexed,
                             IVGCollectionNameGenerationStrategyPtr nameGenerator)
    : FItemClass(itemClass), FNameGenerator(std::move(nameGenerator)) {
  VG_ASSERT(bool(itemClass), "uItems: item class is not assigned");
  if (indexed)
    FItemList = std::make_unique<TIndexedItemList>(true);
  else
    FItemList = std::make_unique<TVGItemList>(true);
  FItemList->SetOnItemAdded(TVGItemEvent::Bind<&TVGCollection::ListItemAdded>(this));
  FItemList->SetOnItemRemoved(TVGItemEvent::Bind<&TVGCollection::ListItemRemoved>(this));
  if (!FNameGenerator)
    FNameGenerator = std::make_shared<TCustomPrefixNameGenerationStrategy>(QStringLiteral("Item"));
}

// The item list goes first: its removals are forwarded to this collection's events.
TVGCollection::~TVGCollection() {
  // FOnItemRemoved is declared after FItemList, so the default member order would destroy it while
  // the list could still report removals.
  FItemList.reset();
}

TVGItem* TVGCollection::Add(const QString& name) {
  QString itemName = name;
  if (itemName.isEmpty()) FNameGenerator->GenerateName(this, itemName);
  TVGItem* item = FItemClass.Create(itemName);
  // When an indexed list refuses a duplicate name, the new item is freed and the exception leaves
  // Add.
  FItemList->AddCreated(item);
  return item;
}

void TVGCollection::Remove(TVGItem* item) {
  FItemList->Remove(item);
}

void TVGCollection::Remove(TCoreObject* object) {
  auto* item = dynamic_cast<TVGItem*>(object);
  // A null object ends here too, unlike an item that is merely not in the list, which is ignored.
  if (!item) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  // The static type of item selects the TVGItem overload, not this one again.
  Remove(item);
}

int TVGCollection::IndexOfName(const QString& name) {
  TVGItem* item = FindByName(name);
  return item ? FItemList->GetItems()->IndexOf(item) : -1;
}

void TVGCollection::Assign(TObject* source) {
  if (source == this) return;
  auto* other = dynamic_cast<TVGCollection*>(source);
  if (!other) RaiseAssignError(source, this);
  // Tested before Clear, so a mismatch leaves the present items alone.
  if (!(other->GetItemClass() == FItemClass)) throw Exception(sCannotAssignCollection);
  WithinUpdateOf(*this, [this, other] {
    Clear();
    const int count = other->GetCount();
    for (int i = 0; i < count; ++i) {
      TVGItem* sourceItem = other->GetItem(i);
      // Created under its final name, the item meets an index check once, and the base Assign then
      // finds nothing to rename. An empty source name gets a generated one first, which the base
      // Assign replaces.
      Add(sourceItem->GetName())->Assign(sourceItem);
    }
  });
}

void TVGCollection::ListItemAdded(TObject*, TVGItem* item) {
  // Handlers receive the collection as sender, not the inner list.
  if (FOnItemAdded) FOnItemAdded(this, item);
}

void TVGCollection::ListItemRemoved(TObject*, TVGItem* item) {
  if (FOnItemRemoved) FOnItemRemoved(this, item);
}

// Iterators

bool TVGItemIterator::Next(TVGItem*& item) {
  if (FPosition >= FEnumerator->GetCount()) {
    item = nullptr;
    return false;
  }
  item = FEnumerator->GetItem(FPosition++);
  return true;
}

TReverseVGItemIterator::TReverseVGItemIterator(TVGItemEnumerator* enumerator)
    : TAbstractVGItemIterator(enumerator), FPosition(enumerator->GetCount() - 1) {}

bool TReverseVGItemIterator::Next(TVGItem*& item) {
  // An empty enumerator starts at -1, so the first call already ends the walk.
  if (FPosition < 0) {
    item = nullptr;
    return false;
  }
  // Removing the item just returned shifts only positions already passed: of 3 items, taking out
  // position 2 leaves 1 and 0 in place.
  item = FEnumerator->GetItem(FPosition--);
  return true;
}

// Reordering

void ExecuteReorder(TVGReorderStrategy* strategy, const QStringList& newOrder) {
  // Outside the try: when BeginReorder itself raises, EndReorder is not called.
  strategy->BeginReorder();
  try {
    strategy->Apply(newOrder);
  } catch (...) {
    strategy->EndReorder();
    throw;
  }
  strategy->EndReorder();
}
