#include "VGReordering.h"

#include "uException.h"

namespace {

// The position of the wanted name among the present ones not yet settled (from `from` on):
// the exact name first, so that names differing only in case find their own item, then the
// name regardless of case. A missing name is a list index error.
int FindPresentName(const QStringList& present, const QString& name, int from) {
  int position = present.indexOf(name, from);
  if (position < 0) {
    for (int i = from; i < present.size(); ++i)
      if (present[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    RaiseListIndexError(position);
  }
  return position;
}

}  // namespace

void TBaseReorderStrategy::Apply(const QStringList& newOrder) {
  QStringList current;
  const int count = FOrderable->GetCount();
  for (int i = 0; i < count; ++i) {
    QString name;
    FOrderable->GetItemName(i, name);
    current.append(name);
  }
  for (int i = 0; i < current.size(); ++i) {
    if (i >= newOrder.size()) RaiseListIndexError(i);
    if (current[i] == newOrder[i]) continue;
    const int from = FindPresentName(current, newOrder[i], i);
    MoveNamedItem(current[from], newOrder, i);
    current.move(from, i);
    ItemMoved(from, i);
  }
}

void TBaseReorderStrategy::MoveNamedItem(const QString&, const QStringList&, int) {}

void TBaseReorderStrategy::ItemMoved(int, int) {}

void TVGBaseReorderStrategy::MoveNamedItem(const QString& name, const QStringList& newOrder, int index) {
  MoveItem(FOrderable->FindByName(name), newOrder, index);
}

void TVGBaseReorderStrategy::ItemMoved(int from, int to) {
  ObjectMoved(FOrderable->GetItem(from), to);
}

void TVGBaseReorderStrategy::MoveItem(TCoreObject*, const QStringList&, int) {}

void TVGBaseReorderStrategy::ObjectMoved(TCoreObject*, int) {}

void TVGSimpleReorderStrategy::MoveItem(TCoreObject* object, const QStringList&, int index) {
  // The object's position in the list it belongs to, which is the orderable list.
  int position = -1;
  const int count = FOrderable->GetCount();
  for (int i = 0; i < count && position < 0; ++i)
    if (FOrderable->GetItem(i) == object) position = i;
  if (position < 0) RaiseListIndexError(position);
  FOrderable->Move(position, index);
}
