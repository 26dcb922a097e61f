/*
 * Stores pending changes in the order they were added, without identical duplicates, and owns the
 * items. Script building can flag items as handled by their detail code and clear the flags again.
 */
#include "ModifyList.h"

#include "uException.h"

TModifyList::~TModifyList() = default;

bool TModifyList::ShouldRecord(int kind, const QString& text, int detail) {
  return kind != 0 && kind != 7 && !Find(kind, text, detail);
}

// Recording detail 8 twice under the same name gives -1 the second time; under another name it
// makes a new item.
int TModifyList::Add(int kind, const QString& text, int detail) {
  if (!ShouldRecord(kind, text, detail)) return -1;
  FItems.push_back(std::make_unique<TModifyItem>(kind, text, detail));
  return Count() - 1;
}

TModifyItem* TModifyList::Find(int kind, const QString& text, int detail) const {
  for (const auto& item : FItems)
    if (item->Kind == kind && item->Detail == detail && item->Text == text) return item.get();
  return nullptr;
}

bool TModifyList::HasDetail(int detail) const {
  for (const auto& item : FItems)
    if (item->Detail == detail) return true;
  return false;
}

TModifyItem* TModifyList::GetModifyItem(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[size_t(index)].get();
}

// Destroys the item, so pointers to it from Find or GetModifyItem become invalid, and later items
// move down one index.
void TModifyList::Delete(int index) {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  FItems.erase(FItems.begin() + index);
}

// Goes through the whole list, as one detail may occur under several names or kinds.
void TModifyList::MarkDetailHandled(int detail) {
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if ((*it)->Detail == detail) (*it)->Handled = true;
}

void TModifyList::MarkDetailsHandled(std::initializer_list<int> details) {
  for (int detail : details) MarkDetailHandled(detail);
}

void TModifyList::ClearHandled() {
  for (const auto& item : FItems) item->Handled = false;
}
