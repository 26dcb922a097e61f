// The object list of the framework and its companions: comparer, unions, union sets, name lists,
// list collections and list buffers.

#include "VGObjects.h"

#include "VGQStrings.h"
#include "uSTParser.h"

#include <algorithm>

namespace {

const QString sListItemNotAssigned = QStringLiteral("dev.msg: ListItem no assigned !!!");

void CheckItemAssigned(TVGObject* item) {
  if (!item) throw Exception(sListItemNotAssigned);
}

bool MatchesAnyMask(const QString& name, const QStringList& masks) {
  return std::any_of(masks.begin(), masks.end(),
                     [&](const QString& mask) { return MatchWildcard(name, mask); });
}

struct TListCaptionTemplate {
  int Kind;
  const char* Key;
  const char* Template;
};

constexpr TListCaptionTemplate kListCaptions[] = {
    {0, "langReorderObjects", "Reorder %s..."},
    {akEdit, "langEditObjects", "Edit %s"},
    {akDrop, "langDropObjects", "Drop %s"},
    {akEmpty, "langEmptyObjects", "Empty %s"},
    {akEnable, "langEnableObjects", "Enable %s"},
    {akConfirmDrop, "langDoYouWantDropObjects", "Do you really want to drop selected %s?"},
    {akConfirmEmpty, "langDoYouWantEmptyObjects", "Do you really want to empty selected %s?"},
};

}  // namespace

// Tries candidates until exists answers false. A negative start tries the bare base first,
// otherwise the base with that number; after that the numbers run from 1, padded to two digits up
// to 99. With start -1 and T and T01 taken the result is T02; with start 5 the order is T05, T01,
// T02 and so on.
QString MakeUniqueNameWith(const QString& base, int start,
                           const std::function<bool(const QString&)>& exists) {
  auto numbered = [&](int n) {
    return base + (n <= 99 ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString::number(n));
  };
  QString candidate = start < 0 ? base : numbered(start);
  for (int n = 1; exists(candidate); ++n) candidate = numbered(n);
  return candidate;
}

// ---------------------------------------------------------------------------------------------------
// Class-level operations of lists

QString TVGObjectList::TClassMethods::GetClassActionCaption(int kind) const {
  // The table serves the kinds whose wording differs for a list, with the plural type name filled
  // in by FormatCaption; a kind that is not in it falls through to the object's own captions.
  for (const TListCaptionTemplate& caption : kListCaptions)
    if (caption.Kind == kind)
      return FormatCaption(Localize(QString::fromLatin1(caption.Key), QString::fromLatin1(caption.Template)),
                           GetLocalizedTypeName());
  return TVGObject::TClassMethods::GetClassActionCaption(kind);
}

TVGDisplayPropertiesClass TVGObjectList::TClassMethods::GetDisplayPropertiesClass() const {
  return TVGObjectListDisplayProperties::ClassRef();
}

TVGObjectComparerClass TVGObjectList::TClassMethods::GetComparerClass() const {
  return TVGObjectComparerClass::Of<TVGObjectComparer>();
}

// Null when the class is not a list class, so the result of a foreign class needs a check.
const TVGObjectList::TClassMethods* TVGObjectList::ListMethodsOf(TVGObjectClass cls) {
  return dynamic_cast<const TClassMethods*>(cls.Get());
}

const TVGObjectList::TClassMethods* TVGObjectList::ListMethods() const {
  return ListMethodsOf(GetObjectClass());
}

// ---------------------------------------------------------------------------------------------------
// TVGObjectList: life

TVGObjectList::TVGObjectList(TVGObject* parent)
    : TVGObject(parent), FItemClassListeners(this), FChangeListeners(this) {
  // Created once and kept for the life of the list, even while names are not indexed: IndexedUnder
  // and UnindexName use it without testing for null.
  FNameIndex = std::make_unique<TNameIndex>(TNameLess{this});
}

TVGObjectList::~TVGObjectList() {
  // Covers a list destroyed without BeforeDestruction having run. Inside a destructor virtual
  // calls stop at this class, so the Clear reached from here is TVGObjectList's and not a
  // descendant's.
  if (!FListDestroying) TVGObjectList::BeforeDestruction();
  // A descendant's Clear may have left entries: their items must not name this list any more.
  DropNameIndex();
}

void TVGObjectList::BeforeDestruction() {
  if (FListDestroying) return;
  // The base class goes first, while FListDestroying is still false and changes can still be
  // reported.
  TVGObject::BeforeDestruction();
  // No change goes out from here on; the owned items go while the list is still whole.
  FListDestroying = true;
  Clear();
}

// ---------------------------------------------------------------------------------------------------
// TVGObjectList: items

void TVGObjectList::CheckIndex(int index) const {
  if (index < 0 || index >= int(FItems.size())) RaiseListIndexError(index);
}

TVGObject* TVGObjectList::GetItem(int index) {
  CheckIndex(index);
  return FItems[index];
}

// Replaces the content, not the entry: the item at the index copies from the object through Assign
// and its pointer stays in the list. The object passed in is not taken over.
void TVGObjectList::SetItem(int index, TVGObject* object) {
  TVGObject* item = GetItem(index);
  if (object == item) return;
  VG_ASSERT(item != nullptr, "VGObjects: no item at the index to assign to");
  item->Assign(object);
  NotifyChange(item);
}

// Shrinks from the end, freeing the items of an owning list, or grows with null entries. From 5
// items, SetCount(3) drops the fifth and then the fourth; SetCount(7) adds two nulls. Because of
// these nulls, walks over the list have to test each entry.
void TVGObjectList::SetCount(int count) {
  if (count < 0) RaiseListIndexError(count);
  while (GetCount() > count) {
    TVGObject* item = FItems.back();
    if (item && item->FOwnerList == this) item->DetachFromOwnerList();
    if (item) ItemRemoved(item);
    FItems.pop_back();
    if (item && FOwnsItems) FreeItem(item);
  }
  FItems.resize(count, nullptr);
  Changed();
}

void TVGObjectList::SetItemClass(TVGObjectClass cls) {
  if (cls == FItemClass) return;
  FItemClass = cls;
  NotifyItemClassChanged();
}

void TVGObjectList::SetNameIndexed(bool flag) {
  FNameIndexed = flag;
  RebuildNameIndex();
}

// Starts from an empty index, so calling it twice leaves no double entries. When indexing is off
// the result is simply an empty index.
void TVGObjectList::RebuildNameIndex() {
  DropNameIndex();
  if (!IsNameIndexed()) return;
  for (TVGObject* item : FItems) IndexName(item);
}

int TVGObjectList::Add(TVGObject* item) {
  CheckItemAssigned(item);
  // An owning list becomes the item's owner; any other list just holds the pointer and leaves the
  // owner alone.
  if (FOwnsItems) item->SetOwnerList(this);
  FItems.push_back(item);
  ItemAdded(item);
  NotifyChange(item);
  return GetCount() - 1;
}

void TVGObjectList::Insert(int index, TVGObject* item) {
  // Null is ignored here, whereas Add raises an exception for it.
  if (!item) return;
  // An index equal to the count is allowed and appends.
  if (index < 0 || index > GetCount()) RaiseListIndexError(index);
  FItems.insert(FItems.begin() + index, item);
  if (FOwnsItems) item->SetOwnerList(this);
  ItemAdded(item);
  NotifyChange(item);
}

// Takes out the first entry of the item and answers its former position, or -1 when it is absent.
// It neither frees, detaches nor notifies; that is the caller's part.
int TVGObjectList::TakeFromStore(TVGObject* item) {
  const auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it == FItems.end()) return -1;
  const int position = int(it - FItems.begin());
  FItems.erase(it);
  return position;
}

void TVGObjectList::FreeItem(TVGObject* item) {
  TCoreObject::Free(item);
}

// Answers the position the item had. An item that is not in the list gives -1 and is not freed,
// even when the list owns its items.
int TVGObjectList::Remove(TVGObject* item) {
  CheckItemAssigned(item);
  // Detached before it is freed, so that the dying item no longer names this list as its owner.
  if (FOwnsItems && item->FOwnerList == this) item->DetachFromOwnerList();
  ItemRemoved(item);
  const int position = TakeFromStore(item);
  if (position >= 0 && FOwnsItems) FreeItem(item);
  Changed();
  return position;
}

void TVGObjectList::Delete(int index) {
  CheckIndex(index);
  TVGObject* item = FItems[index];
  // Detached first, as Remove does: the item's destruction then has no list to report to.
  if (item && item->FOwnerList == this) item->DetachFromOwnerList();
  if (item) ItemRemoved(item);
  // The entry goes before the item is freed, so nothing that runs during its destruction finds a
  // dangling pointer in the list.
  FItems.erase(FItems.begin() + index);
  if (item && FOwnsItems) FreeItem(item);
  Changed();
}

// Removes the item without freeing it, also from an owning list. The item has no owner list
// afterwards, so the caller must free it or add it elsewhere.
TVGObject* TVGObjectList::Extract(TVGObject* item) {
  CheckItemAssigned(item);
  if (item->FOwnerList == this) item->DetachFromOwnerList();
  TakeFromStore(item);
  ItemRemoved(item);
  NotifyChange(item);
  return item;
}

void TVGObjectList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  std::swap(FItems[index1], FItems[index2]);
  Changed();
}

// The new index counts in the finished list, after the item has been lifted out. In A B C D,
// Move(0, 2) first leaves B C D and then inserts at 2, giving B C A D.
void TVGObjectList::Move(int currentIndex, int newIndex) {
  CheckIndex(currentIndex);
  CheckIndex(newIndex);
  TVGObject* item = FItems[currentIndex];
  FItems.erase(FItems.begin() + currentIndex);
  FItems.insert(FItems.begin() + newIndex, item);
  Changed();
}

void TVGObjectList::Clear() {
  // Dropping the whole index at once is cheaper than unindexing item by item: UnindexName returns
  // straight away when the index is empty.
  DropNameIndex();
  // An empty list stays silent; no change is reported.
  if (FItems.empty()) return;
  if (!FOwnsItems) {
    ClearWithoutFreeing();
    return;
  }
  WithinUpdateOf(*this, [&] {
    for (int i = GetCount() - 1; i >= 0; --i)
      if (FItems[i]) ItemRemoved(FItems[i]);
    // From the last to the first, each out of the store before it is freed.
    while (!FItems.empty()) {
      // The end is read afresh on each round instead of counting an index down, because freeing
      // one item may take others out of the list.
      TVGObject* item = FItems.back();
      FItems.pop_back();
      if (!item) continue;
      if (item->FOwnerList == this) item->DetachFromOwnerList();
      FreeItem(item);
    }
  });
}

// Empties the list and leaves its items alive. Clear uses it for lists that do not own their
// items; called on an owning list, it leaves the items without an owner and the caller has to keep
// track of them.
void TVGObjectList::ClearWithoutFreeing() {
  WithinUpdateOf(*this, [&] {
    for (TVGObject* item : FItems)
      if (item) ItemRemoved(item);
    // Items that named this list as their owner no longer have one.
    for (TVGObject* item : FItems)
      if (item && item->FOwnerList == this) item->DetachFromOwnerList();
    FItems.clear();
  });
}

// Answers null when the list has no item class; AddNew and InsertNew pass that null on.
TVGObject* TVGObjectList::CreateItem(TVGObject* parent) {
  const TVGObjectClass itemClass = GetItemClass();
  return itemClass ? itemClass->Create(parent) : nullptr;
}

TVGObject* TVGObjectList::AddNew() {
  // The new item gets the list's parent as its parent, not the list itself: the list is the item's
  // owner list, a separate relation.
  TOwned<TVGObject> item(CreateItem(GetParent()));
  if (!item) return nullptr;
  Add(item.get());
  return item.release();
}

TVGObject* TVGObjectList::InsertNew(int index) {
  TOwned<TVGObject> item(CreateItem(GetParent()));
  if (!item) return nullptr;
  // An index out of range raises before the item is stored, and the temporary owner then frees it.
  Insert(index, item.get());
  return item.release();
}

TVGObject* TVGObjectList::GetFirst() {
  return GetCount() > 0 ? GetItem(0) : nullptr;
}

TVGObject* TVGObjectList::GetFirstItem(bool visibleOnly) {
  for (int i = 0; i < GetCount(); ++i) {
    TVGObject* item = GetItem(i);
    if (item && (!visibleOnly || item->IsVisible())) return item;
  }
  return nullptr;
}

int TVGObjectList::IndexOf(TVGObject* item) {
  const auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

std::pair<TVGObjectList::TNameIndex::iterator, TVGObjectList::TNameIndex::iterator>
TVGObjectList::IndexedUnder(const QString& name) {
  return FNameIndex->equal_range(name);
}

int TVGObjectList::IndexOfName(const QString& name) {
  // The index knows names and items but no positions, so each match is looked up with IndexOf and
  // the smallest position wins. Matches at 7 and 3 give 3.
  if (IsNameIndexed()) {
    // Several items may share a name: the first of them in list order.
    int first = -1;
    const auto [from, to] = IndexedUnder(name);
    for (auto it = from; it != to; ++it) {
      const int position = IndexOf(it->second);
      if (position >= 0 && (first < 0 || position < first)) first = position;
    }
    return first;
  }
  for (int i = 0; i < GetCount(); ++i) {
    TVGObject* item = GetItem(i);
    if (item && CompareNames(item->GetName(), name) == 0) return i;
  }
  return -1;
}

TVGObject* TVGObjectList::FindByName(const QString& name) {
  if (GetCount() == 0) return nullptr;
  if (IsNameIndexed()) {
    const auto [from, to] = IndexedUnder(name);
    // A single match is returned without a linear search. With several items of that name the code
    // falls through to IndexOfName, which picks the first in list order.
    if (from != to && std::next(from) == to) return from->second;
  }
  const int index = IndexOfName(name);
  return index < 0 ? nullptr : GetItem(index);
}

int TVGObjectList::CountByName(const QString& name) {
  if (IsNameIndexed()) {
    const auto [from, to] = IndexedUnder(name);
    return int(std::distance(from, to));
  }
  return int(std::count_if(FItems.begin(), FItems.end(), [&](TVGObject* item) {
    return item && CompareNames(item->GetName(), name) == 0;
  }));
}

TVGObject* TVGObjectList::FindByPathName(const QString& text) {
  for (int i = 0; i < GetCount(); ++i) {
    TVGObject* item = GetItem(i);
    if (item && ItemHasPathName(item, text)) return item;
  }
  return nullptr;
}

TVGObject* TVGObjectList::FindByQualifiedName(const QString& name) {
  for (int i = 0; i < GetCount(); ++i) {
    TVGObject* item = GetItem(i);
    if (item && CompareNames(item->GetQualifiedName(), name) == 0) return item;
  }
  return nullptr;
}

// Resolves one level of a path. The item matching NamePart is the answer when nothing follows;
// otherwise it searches on with the rest, so a long path is walked one level per call.
TVGObject* TVGObjectList::FindPathLevel(const TVGPathLevel& level) {
  TVGObject* found = FindByPathName(level.NamePart);
  if (found && !level.Rest.isEmpty()) return found->FindByPath(level.Rest);
  return found;
}

// Unlike the other walks this one passes null entries on, so the predicate must cope with them.
bool TVGObjectList::AnyItem(const TVGObjectFilter& predicate) {
  for (int i = 0; i < GetCount(); ++i)
    if (predicate(GetItem(i))) return true;
  return false;
}

// The item itself is skipped, so the test works both for an item already in the list and for one
// about to be added. An empty name counts as unique only where the item allows it.
bool TVGObjectList::IsNameUnique(TVGObject* item) {
  if (item->GetName().isEmpty() && item->AllowsEmptyName()) return true;
  for (int i = 0; i < GetCount(); ++i) {
    TVGObject* other = GetItem(i);
    if (other && other != item && CompareNames(other->GetName(), item->GetName()) == 0) return false;
  }
  return true;
}

bool TVGObjectList::ItemHasPathName(TVGObject* item, const QString& text) {
  return CompareNames(item->GetPathName(), text) == 0;
}

// ---------------------------------------------------------------------------------------------------
// TVGObjectList: names

int TVGObjectList::CompareNames(const QString& a, const QString& b) {
  // Upper and lower case differ here: Emp and EMP are two names to IndexOfName and IsNameUnique.
  return QString::compare(a, b, Qt::CaseSensitive);
}

namespace {

void EraseOne(std::vector<TVGObjectList*>& lists, TVGObjectList* list) {
  const auto it = std::find(lists.begin(), lists.end(), list);
  if (it != lists.end()) lists.erase(it);
}

}  // namespace

// Indexing is recorded on both sides: an entry here and this list in the item's FNameIndexes. The
// two must change together, which is why UnindexName and DropNameIndex undo both.
void TVGObjectList::IndexName(TVGObject* item) {
  if (!item || !IsNameIndexed()) return;
  FNameIndex->emplace(item->GetName(), item);
  item->FNameIndexes.push_back(this);
}

// Finds the entry of this very item, not just of its name, since items may share one. The name is
// tried first; if the item was renamed after it was indexed, the full scan still finds it.
TVGObjectList::TNameIndex::iterator TVGObjectList::IndexEntryOf(TVGObject* item, const QString& name) {
  const auto [from, to] = IndexedUnder(name);
  for (auto it = from; it != to; ++it)
    if (it->second == item) return it;
  // Not under that name: wherever it is.
  for (auto it = FNameIndex->begin(); it != FNameIndex->end(); ++it)
    if (it->second == item) return it;
  return FNameIndex->end();
}

void TVGObjectList::UnindexName(TVGObject* item) {
  if (!item || FNameIndex->empty()) return;
  const auto it = IndexEntryOf(item, item->GetName());
  if (it == FNameIndex->end()) return;
  FNameIndex->erase(it);
  EraseOne(item->FNameIndexes, this);
}

// To be called once the item carries its new name, with the old one passed in. The entry is taken
// out, given the new key and put back; the item's FNameIndexes stays as it is because the item
// remains in the same index.
void TVGObjectList::RekeyName(TVGObject* item, const QString& oldName) {
  const auto it = IndexEntryOf(item, oldName);
  if (it == FNameIndex->end()) return;
  auto entry = FNameIndex->extract(it);
  entry.key() = item->GetName();
  FNameIndex->insert(std::move(entry));
}

void TVGObjectList::DropNameIndex() {
  if (!FNameIndex) return;
  // Goes by the item pointers in the index, so a changed name does not matter, but the items must
  // still be alive.
  for (const auto& [name, item] : *FNameIndex) EraseOne(item->FNameIndexes, this);
  FNameIndex->clear();
}

// An empty base is replaced by the localized type name of the item class with spaces turned into
// underscores, so a class called Foreign Key yields Foreign_Key, then Foreign_Key01.
QString TVGObjectList::MakeUniqueName(const QString& base, int start) {
  QString name = base;
  const TVGObjectClass itemClass = GetItemClass();
  if (name.isEmpty() && itemClass)
    name = itemClass->GetClassActionCaption(akLocalizedTypeName).replace(u' ', u'_');
  return MakeUniqueNameWith(name, start,
                            [this](const QString& candidate) { return FindByName(candidate) != nullptr; });
}

// With generation kind 1 the parent's name is put in front unless asIs is set: parent orders and
// base id give orders_id. MakeUniqueName then numbers the result if it is taken.
QString TVGObjectList::GenerateUniqueName(const QString& base, int start, bool asIs) {
  if (GetNameGenerationKind() == 1 && !asIs) {
    TVGObject* parent = GetParent();
    return MakeUniqueName((parent ? parent->GetName() : QString()) + u'_' + base, start);
  }
  return MakeUniqueName(base, start);
}

QString TVGObjectList::GetNamesText() {
  QStringList names;
  for (int i = 0; i < GetCount(); ++i)
    if (TVGObject* item = GetItem(i)) names << item->GetName();
  return names.join(QStringLiteral(", "));
}

// Measures the items of the whole list, hidden ones included, in UTF-16 units as QString counts
// them.
int TVGObjectList::GetMaxNameLength(bool displayNames) {
  qsizetype longest = 0;
  for (int i = 0; i < GetCount(); ++i) {
    TVGObject* item = GetItem(i);
    if (item) longest = std::max(longest, (displayNames ? item->GetDisplayName(0) : item->GetName()).size());
  }
  return int(longest);
}

void TVGObjectList::GetNames(TWideStrings* strings) {
  FillStrings(strings, true, false, 0, {}, true, false);
}

void TVGObjectList::GetDisplayNames(TWideStrings* strings) {
  FillStrings(strings, true, true, 0, {}, true, false);
}

// Names come in three forms: displayNames hands the mode to GetDisplayName, otherwise a mode other
// than 0 gives the qualified name and 0 the plain name. An empty filter admits each item. With
// clearFirst false the texts are appended to those already there.
void TVGObjectList::FillStrings(TWideStrings* strings, bool withObjects, bool displayNames, int mode,
                                const TVGObjectFilter& filter, bool clearFirst, bool visibleOnly) {
  if (!strings) return;
  WithinUpdateOf(*strings, [&] {
    if (clearFirst) strings->Clear();
    for (int i = 0; i < GetCount(); ++i) {
      TVGObject* item = GetItem(i);
      if (!item || (filter && !filter(item)) || (visibleOnly && !item->IsVisible())) continue;
      const QString text = displayNames ? item->GetDisplayName(mode)
                           : mode != 0  ? item->GetQualifiedName()
                                        : item->GetName();
      if (withObjects)
        strings->AddObject(text, item);
      else
        strings->Add(text);
    }
  });
}

QString TVGObjectList::BuildNameList(bool displayNames, const QString& prefix, int minWidth, bool pad,
                                     const QString& separator, const QString& middle,
                                     const TVGObjectTextFilter& filter) {
  QString result;
  // The filter is required here because it also supplies the extra text; without one the result is
  // empty.
  if (!filter) return result;
  int width = GetMaxNameLength(displayNames);
  // A negative minWidth sets no minimum. With a longest name of 8, a minWidth of 12 widens the
  // column to 12, while 5 leaves it at 8. The longest name counts even if its item is filtered
  // out.
  if (minWidth >= 0 && minWidth > width) width = minWidth;
  for (int i = 0; i < GetCount(); ++i) {
    TVGObject* item = GetItem(i);
    // Declared inside the loop so that one item's extra text cannot show up behind the next name.
    QString extra;
    if (!item || !filter(item, extra)) continue;
    QString name = displayNames ? item->GetDisplayName(0) : item->GetName();
    if (pad) name = name.leftJustified(width, u' ');
    result += prefix + name + middle + extra + separator;
  }
  // Each piece ends with the separator, so the last one is cut off again.
  if (!result.isEmpty()) result.chop(separator.size());
  return result;
}

// One line per accepted item, names padded to a common width and lines joined by a comma and a
// line break. Items id and name with the extra texts INT and TEXT have width 4, so id gets two
// padding blanks and both types start in the same column.
QString TVGObjectList::GetColumnListText(const TVGObjectTextFilter& filter) {
  return BuildNameList(true, QStringLiteral("  "), -1, true, QStringLiteral(",\r\n"), QStringLiteral("  "),
                       filter);
}

void TVGObjectList::CountVisibleAndFiltered(int& visible, int& filteredOut) {
  visible = 0;
  filteredOut = 0;
  for (int i = 0; i < GetCount(); ++i) {
    TVGObject* item = GetItem(i);
    if (!item) continue;
    // The two counts are independent, so they need not add up to the number of items.
    if (item->IsVisible()) ++visible;
    if (!item->GetPassesNameFilter()) ++filteredOut;
  }
}

int TVGObjectList::CountSelected() {
  int selected = 0;
  for (int i = 0; i < GetCount(); ++i) {
    TVGObject* item = GetItem(i);
    if (item && item->GetSelected()) ++selected;
  }
  return selected;
}

// ---------------------------------------------------------------------------------------------------
// TVGObjectList: change notification

void TVGObjectList::EndUpdate() {
  // Calls nest: with two open updates the first EndUpdate brings the count to 1 and stays silent,
  // the second brings it to 0 and reports one general change. The count does not go below zero.
  if (FListUpdateCount > 0) --FListUpdateCount;
  if (FListUpdateCount == 0) NotifyChange(nullptr);
}

void TVGObjectList::Changed() {
  if (!IsListUpdating()) NotifyChange(nullptr);
}

// The common gate for change reports: nothing passes during an update or once destruction has
// begun. A null item means the list as a whole has changed. The list's own ListChanged runs before
// the outside listeners.
void TVGObjectList::NotifyChange(TVGObject* item) {
  if (IsListUpdating() || FListDestroying) return;
  ListChanged(item);
  FChangeListeners.Notify(item);
}

void TVGObjectList::AddChangeListener(TObject* listener, const TVGListChangeEvent& event) {
  FChangeListeners.Add(listener, event);
}

void TVGObjectList::RemoveChangeListener(TObject* listener) {
  FChangeListeners.Remove(listener);
}

void TVGObjectList::AddItemClassListener(TObject* listener, const TNotifyEvent& event) {
  FItemClassListeners.Add(listener, event);
}

void TVGObjectList::RemoveItemClassListener(TObject* listener) {
  FItemClassListeners.Remove(listener);
}

// ---------------------------------------------------------------------------------------------------
// TVGObjectList: order

void TVGObjectList::QuickSort(TVGObjectList* list, TVGObjectComparer* comparer, int left, int right) {
  // Null entries sort to the front and count as equal to each other, so the comparer is spared
  // them.
  auto compare = [comparer](TVGObject* a, TVGObject* b) {
    if (!a) return b ? -1 : 0;
    if (!b) return 1;
    return comparer->Compare(a, b);
  };
  int i;
  do {
    i = left;
    int j = right;
    // The pivot is kept as an index and read through the list each time. For C A B the pivot is 1
    // (A): C and A change places, the pivot follows A to 0, and the second round sorts C B, giving
    // A B C.
    int pivot = (left + right) >> 1;
    do {
      while (compare(list->GetItem(i), list->GetItem(pivot)) < 0) ++i;
      while (compare(list->GetItem(j), list->GetItem(pivot)) > 0) --j;
      if (i <= j) {
        if (i != j) list->Exchange(i, j);
        // The exchange may have moved the pivot item; the index has to follow it, or the rest of
        // the pass would compare against another item.
        if (pivot == i)
          pivot = j;
        else if (pivot == j)
          pivot = i;
        ++i;
        --j;
      }
    } while (i <= j);
    // The left part is sorted by recursion and the right part by the outer loop, which continues
    // from i. Items that compare equal may change their relative order.
    if (left < j) QuickSort(list, comparer, left, j);
    left = i;
  } while (i < right);
}

void TVGObjectList::Sort(TVGObjectComparer* comparer) {
  if (!comparer || GetCount() < 2) return;
  // Each exchange reports a change, so without the update the views would refresh many times
  // during one sort.
  WithinUpdateOf(*this, [&] { QuickSort(this, comparer, 0, GetCount() - 1); });
}

void TVGObjectList::SortWith(TVGObjectComparerClass comparerClass) {
  if (!comparerClass) return;
  // The comparer is built on this list and can therefore use its name rules; it lives only for
  // this sort.
  std::unique_ptr<TVGObjectComparer> comparer(comparerClass.Create(this));
  Sort(comparer.get());
}

void TVGObjectList::SortByName() {
  SortWith(ListMethods()->GetComparerClass());
}

void TVGObjectList::MoveItemsTo(TVGObjectList* target, int start, int count) {
  if (!target || target == this) return;
  WithinUpdateOf(*this, [&] {
    WithinUpdateOf(*target, [&] {
      const int total = GetCount();
      // A negative count means up to the end: from 5 items, start 2 and count -1 give a length of
      // 3. A range that is empty or does not fit moves nothing and raises no error.
      const int length = count < 0 ? total - start : count;
      if (start < 0 || length <= 0 || start + length > total) return;
      const int at = target->GetCount();
      // A copy is needed because inserting into an owning target removes the items from FItems
      // while the loop runs.
      const std::vector<TVGObject*> range(FItems.begin() + start, FItems.begin() + start + length);
      // From the last to the first, each at the same place: they keep their order. An owning
      // target takes each over, which takes it out of this list.
      for (auto it = range.rbegin(); it != range.rend(); ++it) target->Insert(at, *it);
    });
  });
}

std::unique_ptr<TVGReorderStrategy> TVGObjectList::CreateReorderStrategy() {
  if (CanReorder()) return std::make_unique<TVGSimpleReorderStrategy>(this);
  return std::make_unique<TVGNullReorderStrategy>(this);
}

// ---------------------------------------------------------------------------------------------------
// TVGObjectList: images, captions, templates

int TVGObjectList::GetItemImageIndex1() {
  return ClassImageIndexOf(GetItemClass(), ikCreateCommand);
}

int TVGObjectList::GetItemImageIndex2() {
  return ClassImageIndexOf(GetItemClass(), ikEditCommand);
}

int TVGObjectList::GetItemImageIndex3() {
  return ClassImageIndexOf(GetItemClass(), ikDropCommand);
}

QString TVGObjectList::GetItemActionCaption(int kind) {
  const TVGObjectClass itemClass = GetItemClass();
  // Without an item class the general captions of TVGObject are used.
  return (itemClass ? itemClass : TVGObject::ClassRef())->GetClassActionCaption(kind);
}

QString TVGObjectList::GetNameTemplate(int) {
  return QStringLiteral("{name}");
}

IPropertyTextSource* TVGObjectList::GetItemInterface(int index) {
  return GetItem(index);
}

QString TVGObjectList::ProcessTemplate(const QString& separator, bool forDisplay, int templateKind) {
  TSTParser parser;
  QString result;
  parser.Process(this, separator, result, {}, {}, forDisplay, templateKind);
  return result;
}

void TVGObjectList::GetItemName(int index, QString& name) {
  TVGObject* item = GetItem(index);
  name = item ? item->GetName() : QString();
}

int TVGObjectList::GetItemImageIndex(int index) {
  TVGObject* item = GetItem(index);
  return item ? item->GetImageIndex() : -1;
}

// ---------------------------------------------------------------------------------------------------
// TVGObjectList: overrides of the object

QString TVGObjectList::GetObjectPath(bool onlySelected, bool onlyVisible) {
  QStringList paths;
  for (int i = 0; i < GetCount(); ++i) {
    TVGObject* item = GetItem(i);
    if (!item) continue;
    const QString path = item->GetObjectPath(onlySelected, onlyVisible);
    // Items without a path are left out, so that no empty parts appear between separators.
    if (!path.isEmpty()) paths << path;
  }
  return paths.join(cPathSeparator);
}

TVGObject* TVGObjectList::FindByPath(const QString& path) {
  // The class part of the first level must equal the name of the item class exactly; a path for
  // another class ends here with null.
  const TVGPathLevel level = SplitObjectPath(path);
  const TVGObjectClass itemClass = GetItemClass();
  // A level may name an object without a name (the local server of a file database has none).
  if (level.ClassPart.isEmpty() || !itemClass || itemClass.ClassName() != level.ClassPart) return nullptr;
  return FindPathLevel(level);
}

// Adds the object at the index, or at the end when the index is negative or not below the count,
// and answers the list rather than the object.
TVGObject* TVGObjectList::PlaceObject(TVGObject* object, bool rename, int index) {
  if (!object) return nullptr;
  // Renamed while still outside the list, so that the object does not collide with itself. The -1
  // lets it keep its name if that is free.
  if (rename) object->SetObjectName(GenerateUniqueName(object->GetName(), -1, false));
  if (index < 0 || index >= GetCount())
    Add(object);
  else
    Insert(index, object);
  return this;
}

// Takes exactly the item class by name, while CanAcceptAnyOf tests the classes in the link list by
// inheritance.
bool TVGObjectList::CanPaste(const QString& className) {
  const TVGObjectClass itemClass = GetItemClass();
  return itemClass && itemClass.ClassName() == className && CanAcceptItems();
}

bool TVGObjectList::CanAcceptAnyOf(TVGLinkList* linkList) {
  const TVGObjectClass itemClass = GetItemClass();
  return linkList && itemClass && CanAcceptItems() &&
         linkList->GetClasses().ContainsClassOrAncestor(itemClass);
}

void TVGObjectList::PasteObjects(TVGLinkList* links) {
  // The direct parent does the pasting; a list without one ignores the request.
  if (TVGObject* parent = GetDirectParent()) parent->PasteObjects(links);
}

QString TVGObjectList::GetFullName(int, bool) {
  return GetActionCaption(akLocalizedTypeName);
}

QString TVGObjectList::GetActionCaption(int kind) {
  return ClassMethods()->GetClassActionCaption(kind);
}

ITreeNode* TVGObjectList::GetChildNode(int index) {
  // Tree code gets null for an index out of range, where GetItem would raise an exception.
  return index >= 0 && index < GetCount() ? GetItem(index) : nullptr;
}

void TVGObjectList::GetInfoText(QString&) {}

void TVGObjectList::SaveToKeeper(TVGObjectKeeper* keeper) {
  TVGObject::SaveToKeeper(keeper);
  auto* listKeeper = dynamic_cast<TVGObjectListKeeper*>(keeper);
  if (!listKeeper) return;
  // Null entries get no keeper, so a list with gaps is restored without them.
  for (int i = 0; i < GetCount(); ++i)
    if (TVGObject* item = GetItem(i)) listKeeper->ItemKeepers().push_back(item->CreateKeeper());
}

// Replaces the present items by new ones, one for each item keeper. A keeper that is not a list
// keeper leaves the list untouched, and keepers are passed over when the list cannot create items.
void TVGObjectList::LoadFromKeeper(TVGObjectKeeper* keeper) {
  auto* listKeeper = dynamic_cast<TVGObjectListKeeper*>(keeper);
  if (!listKeeper) return;
  WithinUpdateOf(*this, [&] {
    Clear();
    for (const auto& itemKeeper : listKeeper->ItemKeepers()) {
      TVGObject* item = AddNew();
      if (!item) continue;
      try {
        item->RestoreFromKeeper(itemKeeper.get());
      } catch (...) {
        // The half-restored item is taken out and freed before the exception goes on; the items
        // restored before it stay in the list.
        Extract(item);
        FreeItem(item);
        throw;
      }
    }
  });
}

// Sets each item's filter mark and answers how many items are visible afterwards. With neither
// mask list given it answers 0 and leaves the marks alone.
int TVGObjectList::ApplyNameFilter(const QStringList* includeMasks, const QStringList* excludeMasks,
                                   TVGClassList* classes) {
  if (!includeMasks && !excludeMasks) return 0;
  const TVGObjectClass itemClass = GetItemClass();
  // No class list means that the filter is meant for each class; the display properties of the
  // item class may still refuse it below.
  bool applies = itemClass && (!classes || classes->ContainsClassOrAncestor(itemClass));
  if (applies) {
    const TVGDisplayPropertiesClass properties = itemClass->GetDisplayPropertiesClass();
    applies = properties && properties->AllowsNameFilter();
  }
  int visible = 0;
  WithinUpdateOf(*this, [&] {
    for (int i = 0; i < GetCount(); ++i) {
      TVGObject* item = GetItem(i);
      if (!item) continue;
      // Reset first, so that an earlier filter leaves no trace on items this one does not apply
      // to.
      item->SetPassesNameFilter(true);
      if (applies && item->IsVisible()) {
        bool passes = true;
        // Include masks decide first and exclude masks have the last word: with emp* included and
        // *_old excluded, emp passes while emp_old is hidden. An empty mask list does not restrict
        // anything.
        if (includeMasks && !includeMasks->isEmpty()) passes = MatchesAnyMask(item->GetName(), *includeMasks);
        if (excludeMasks && !excludeMasks->isEmpty() && MatchesAnyMask(item->GetName(), *excludeMasks))
          passes = false;
        item->SetPassesNameFilter(passes);
      }
      // Goes down into visible items even when the filter skips this list's class, because lists
      // further below may hold a class it does apply to.
      if (item->IsVisible()) {
        ++visible;
        item->ApplyNameFilter(includeMasks, excludeMasks, classes);
      }
    }
  });
  return visible;
}

void TVGObjectList::ClearNameFilter() {
  WithinUpdateOf(*this, [&] {
    for (int i = 0; i < GetCount(); ++i)
      if (TVGObject* item = GetItem(i)) item->ClearNameFilter();
  });
}

void TVGObjectList::Assign(TObject* source) {
  TVGObject::Assign(source);
  auto* list = dynamic_cast<TVGObjectList*>(source);
  if (!list || list == this) return;
  // Taken over before the items are copied. The item class is not: AddNew below makes items of
  // this list's own class.
  FJoinsUnions = list->FJoinsUnions;
  WithinUpdateOf(*this, [&] {
    Clear();
    for (int i = 0; i < list->GetCount(); ++i) {
      TVGObject* sourceItem = list->GetItem(i);
      // A null entry in the source still gets a new blank item, which keeps the positions of both
      // lists in step.
      TVGObject* item = AddNew();
      if (item && sourceItem) item->Assign(sourceItem);
    }
  });
}

// ---------------------------------------------------------------------------------------------------
// TVGObjectComparer

int TVGObjectComparer::Compare(TVGObject* a, TVGObject* b) {
  // Within a list its own name rules decide, so sorting agrees with searching. Without a list the
  // case is ignored, and Emp and EMP compare as equal.
  if (FList) return FList->CompareNames(a->GetName(), b->GetName());
  return QString::compare(a->GetName(), b->GetName(), Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------------------------------
// TVGUnion

TVGUnion::TVGUnion(TVGObject* parent) : TVGObjectList(parent) {
  // The store of a union holds member lists that belong to others, seen from outside as one long
  // list of items. It must not free them, and a name index over the store would hold lists instead
  // of items.
  TVGObjectList::SetOwnsItems(false);
  SetNameIndexed(false);
}

TVGUnion::~TVGUnion() {
  // Withdraws the listeners, so that members which outlive the union do not call into it.
  TVGUnion::Clear();
}

TVGObjectClass TVGUnion::GetListClass() {
  // Without a list class set, the union's own class is the yardstick for what AddMember accepts.
  return FListClass ? FListClass : GetObjectClass();
}

int TVGUnion::GetCount() {
  int count = 0;
  for (TVGObject* member : Store()) count += static_cast<TVGObjectList*>(member)->GetCount();
  return count;
}

// Walks the members and subtracts their counts until the index falls into one. With members of 3
// and 2 items, index 4 becomes 1 in the second. Beyond the end it answers null, where a plain list
// raises an exception.
TVGObject* TVGUnion::GetItem(int index) {
  if (index < 0) return nullptr;
  for (TVGObject* member : Store()) {
    auto* list = static_cast<TVGObjectList*>(member);
    const int count = list->GetCount();
    if (index < count) return list->GetItem(index);
    index -= count;
  }
  return nullptr;
}

// The reverse of GetItem: the position within the member plus the counts of the members before it.
int TVGUnion::IndexOf(TVGObject* item) {
  int offset = 0;
  for (TVGObject* member : Store()) {
    auto* list = static_cast<TVGObjectList*>(member);
    const int index = list->IndexOf(item);
    if (index >= 0) return offset + index;
    offset += list->GetCount();
  }
  return -1;
}

void TVGUnion::SetItem(int index, TVGObject* object) {
  TVGObject* item = GetItem(index);
  if (!item || item == object) return;
  item->Assign(object);
  NotifyChange(item);
}

// The first member speaks for the whole union, here and for images, captions and accepting items;
// an empty union has no item class.
TVGObjectClass TVGUnion::GetItemClass() {
  TVGObjectList* first = GetFirstMember();
  return first ? first->GetItemClass() : TVGObjectClass();
}

int TVGUnion::GetImageIndex() {
  TVGObjectList* first = GetFirstMember();
  return first ? first->GetImageIndex() : TVGObjectList::GetImageIndex();
}

QString TVGUnion::GetActionCaption(int kind) {
  TVGObjectList* first = GetFirstMember();
  return first ? first->GetActionCaption(kind) : TVGObjectList::GetActionCaption(kind);
}

int TVGUnion::GetItemImageIndex1() {
  TVGObjectList* first = GetFirstMember();
  return first ? first->GetItemImageIndex1() : TVGObjectList::GetItemImageIndex1();
}

int TVGUnion::GetItemImageIndex2() {
  TVGObjectList* first = GetFirstMember();
  return first ? first->GetItemImageIndex2() : TVGObjectList::GetItemImageIndex2();
}

int TVGUnion::GetItemImageIndex3() {
  TVGObjectList* first = GetFirstMember();
  return first ? first->GetItemImageIndex3() : TVGObjectList::GetItemImageIndex3();
}

bool TVGUnion::CanAcceptItems() {
  TVGObjectList* first = GetFirstMember();
  return first && first->CanAcceptItems();
}

QString TVGUnion::GetFullName(int mode, bool includeParents) {
  TVGObjectList* first = GetFirstMember();
  return first ? first->GetFullName(mode, includeParents) : TVGObjectList::GetFullName(mode, includeParents);
}

// Lets go of the members without touching them: the lists and their items live on.
void TVGUnion::Clear() {
  if (Store().empty()) return;
  for (TVGObject* member : Store()) Unwatch(static_cast<TVGObjectList*>(member));
  Store().clear();
  Changed();
}

void TVGUnion::Assign(TObject* source) {
  auto* other = dynamic_cast<TVGUnion*>(source);
  if (!other) {
    // Goes straight to TVGObject, past the list's own Assign, which would copy items; a union has
    // members instead.
    TVGObject::Assign(source);
    return;
  }
  if (other == this) return;
  WithinUpdateOf(*this, [&] {
    Clear();
    // Must be set before the members are added, because AddMember checks each list against it. The
    // members are shared with the other union, not copied.
    FListClass = other->FListClass;
    for (int i = 0; i < other->GetMemberListCount(); ++i) AddMember(other->GetMemberList(i));
  });
}

void TVGUnion::AddMember(TVGObjectList* list) {
  // A list of an unsuitable class, or one that is already a member, is ignored without an error.
  if (!list || !list->GetObjectClass().InheritsFrom(GetListClass())) return;
  if (std::find(Store().begin(), Store().end(), list) != Store().end()) return;
  Store().push_back(list);
  // The union does not own its members, so it has to hear when one dies; the second listener
  // passes their changes on to the union's own listeners.
  list->AddDestroyListener(this, TNotifyEvent::Bind<&TVGUnion::MemberDestroyed>(this));
  list->AddChangeListener(this, TVGListChangeEvent::Bind<&TVGUnion::MemberChanged>(this));
  NotifyChange(list);
}

void TVGUnion::RemoveMemberAt(int index) {
  // Raises for a bad index before anything has been changed.
  TVGObjectList* list = GetMemberList(index);
  Unwatch(list);
  Store().erase(Store().begin() + index);
  Changed();
}

TVGObjectList* TVGUnion::GetMemberList(int index) {
  if (index < 0 || index >= GetMemberListCount()) RaiseListIndexError(index);
  return static_cast<TVGObjectList*>(Store()[index]);
}

int TVGUnion::GetMemberListCount() const {
  return int(Store().size());
}

TVGObjectList* TVGUnion::GetFirstMember() {
  return Store().empty() ? nullptr : static_cast<TVGObjectList*>(Store().front());
}

void TVGUnion::Unwatch(TVGObjectList* list) {
  list->RemoveDestroyListener(this);
  list->RemoveChangeListener(this);
}

void TVGUnion::MemberDestroyed(TObject* sender) {
  // The casts need no check: AddMember registers this listener on lists only.
  auto* list = static_cast<TVGObjectList*>(static_cast<TVGObject*>(sender));
  const auto it = std::find(Store().begin(), Store().end(), list);
  if (it != Store().end())
    RemoveMemberAt(int(it - Store().begin()));
  else
    list->RemoveDestroyListener(this);
}

void TVGUnion::MemberChanged(TVGObjectList*, TVGObject* item) {
  if (!IsListUpdating()) NotifyChange(item);
}

// ---------------------------------------------------------------------------------------------------
// TUnionList

TUnionList::TUnionList(TVGObject* parent) : FParent(parent) {}

TUnionList::~TUnionList() = default;

// Puts the list into the union that suits its item class, creating one if none does. A list
// without an item class is matched by its list class instead, which must be the same. Lists that
// do not join unions are skipped.
void TUnionList::AddList(TVGObjectList* list) {
  if (!list || !list->GetJoinsUnions()) return;
  TVGUnion* target = nullptr;
  const TVGObjectClass itemClass = list->GetItemClass();
  if (itemClass) {
    target = FindByItemClass(itemClass);
  } else {
    for (const auto& candidate : FUnions)
      if (candidate->GetListClass() == list->GetListClass()) {
        target = candidate.get();
        break;
      }
  }
  if (!target) {
    const TVGObjectClass unionClass = FUnionClass ? FUnionClass : TVGUnion::ClassRef();
    TOwned<TVGObject> created(unionClass->Create(FParent));
    target = dynamic_cast<TVGUnion*>(created.get());
    // Checked while the temporary owner still holds the object; only a real union enters FUnions.
    VG_ASSERT(target != nullptr, "VGObjects: the union class does not make unions");
    created.release();
    FUnions.emplace_back(target);
    // Needed before AddMember, which would otherwise measure the list against the class of the
    // union itself and could refuse it.
    target->SetListClass(list->GetListClass());
  }
  target->AddMember(list);
}

void TUnionList::RemoveEmptyUnions() {
  // Erasing the entry frees the union, so pointers to an empty union must not be kept across this
  // call.
  std::erase_if(FUnions, [](const TOwned<TVGUnion>& u) { return u->GetMemberListCount() == 0; });
}

TVGUnion* TUnionList::FindByListClass(TVGObjectClass cls) {
  for (const auto& u : FUnions)
    if (u->GetListClass().InheritsFrom(cls)) return u.get();
  return nullptr;
}

TVGUnion* TUnionList::FindByItemClass(TVGObjectClass cls) {
  for (const auto& u : FUnions)
    if (u->GetItemClass().InheritsFrom(cls)) return u.get();
  return nullptr;
}

TVGUnion* TUnionList::GetUnion(int index) const {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  return FUnions[index].get();
}

// ---------------------------------------------------------------------------------------------------
// TNameList

QString TNameList::GenerateUniqueName(const QString& base, int start) {
  // An empty base becomes Name; if that is taken and start is negative, the next candidate is
  // Name01.
  return MakeUniqueNameWith(base.isEmpty() ? QStringLiteral("Name") : base, start,
                            [this](const QString& candidate) { return IndexOf(candidate) >= 0; });
}

// Adds the name, changed if necessary, and answers true when it was already taken. The caller's
// variable receives the name really used: adding A to a list that has A turns it into A01.
bool TNameList::AddUnique(QString& name) {
  const bool taken = IndexOf(name) >= 0;
  if (taken) name = GenerateUniqueName(name, -1);
  Add(name);
  return taken;
}

// ---------------------------------------------------------------------------------------------------
// TVGListCollection

TVGListCollection::~TVGListCollection() {
  Clear();
}

// The same list may stand here more than once; nothing checks for duplicates. Lists are not owned,
// hence the destroy listener.
void TVGListCollection::Insert(int index, TVGObjectList* list) {
  if (!list) return;
  if (index < 0 || index > GetCount()) RaiseListIndexError(index);
  FLists.insert(FLists.begin() + index, list);
  list->AddDestroyListener(this, TNotifyEvent::Bind<&TVGListCollection::ListDestroyed>(this));
}

void TVGListCollection::Remove(TVGObjectList* list) {
  const int index = IndexOf(list);
  if (index < 0) return;
  FLists.erase(FLists.begin() + index);
  // The listener goes with the last entry; while the list still stands elsewhere in the collection
  // its destruction must be heard.
  if (IndexOf(list) < 0) list->RemoveDestroyListener(this);
}

void TVGListCollection::Clear() {
  for (TVGObjectList* list : FLists) list->RemoveDestroyListener(this);
  FLists.clear();
}

TVGObjectList* TVGListCollection::GetList(int index) const {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  return FLists[index];
}

int TVGListCollection::IndexOf(TVGObjectList* list) const {
  const auto it = std::find(FLists.begin(), FLists.end(), list);
  return it == FLists.end() ? -1 : int(it - FLists.begin());
}

void TVGListCollection::ListDestroyed(TObject* sender) {
  // Takes out each entry of the dying list, since it may have been inserted more than once.
  std::erase(FLists, static_cast<TVGObjectList*>(static_cast<TVGObject*>(sender)));
}

// ---------------------------------------------------------------------------------------------------
// TVGListBuffer

TVGListBuffer::TVGListBuffer(TVGObjectList* list) : FList(list) {}

TVGListBuffer::~TVGListBuffer() = default;

TVGObjectList* TVGListBuffer::GetBuffer() {
  if (!FBuffer) {
    // Created on first use with the same parent as the working list, so that stashed objects move
    // between lists under one parent.
    TOwned<TVGObject> created(GetBufferListClass()->Create(FList ? FList->GetParent() : nullptr));
    auto* buffer = dynamic_cast<TVGObjectList*>(created.get());
    VG_ASSERT(buffer != nullptr, "VGObjects: the buffer list class does not make lists");
    created.release();
    FBuffer.reset(buffer);
    // Owning its items, the buffer takes over what is stashed and frees what has not been taken
    // back when it goes.
    FBuffer->SetOwnsItems(true);
  }
  return FBuffer.get();
}

// First step of a refill: the old objects move to the buffer, and TakeObject then fetches back
// those that are still wanted, one for each name.
void TVGListBuffer::StashAll() {
  FList->MoveItemsTo(GetBuffer(), 0, FList->GetCount());
}

// Expects FName to be set to the wanted name. An object of that name in the buffer is reused, so
// pointers to it stay valid; otherwise a new one is made, or null is returned if the list cannot
// create items.
TVGObject* TVGListBuffer::TakeObject() {
  TVGObject* object = FindRecyclable();
  if (object) {
    // Extract ends the buffer's ownership before the working list takes the object over.
    GetBuffer()->Extract(object);
    FList->Add(object);
    return object;
  }
  object = FList->AddNew();
  // Only a new object needs its name; a recycled one was found by it.
  if (object) PrepareObject(object);
  return object;
}

TVGObject* TVGListBuffer::FindRecyclable() {
  return GetBuffer()->FindByName(FName);
}

void TVGListBuffer::PrepareObject(TVGObject* object) {
  object->SetObjectName(FName);
}
