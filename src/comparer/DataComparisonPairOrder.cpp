// The order of a project's pairs by the foreign keys of their target tables: a table referenced by
// another target table's foreign key comes first, so that rows inserted into a parent table
// precede the rows of its children during a synchronization.

#include "MetaForeignKey.h"
#include "MetaTable.h"
#include "uDataComparisonPair.h"
#include "uTopologicalSort.h"

void TDataComparisonPairList::SortByDependencies() {
  TTopologicalSorter sorter;
  for (int i = 0; i < GetCount(); ++i) sorter.AddNode(GetItem(i));
  for (int i = 0; i < GetCount(); ++i) {
    TDataComparisonPair* pair = GetItem(i);
    auto* table = dynamic_cast<TMetaTable*>(pair->GetTargetTable());
    TMetaObjectList* keys = table ? table->GetForeignKeys() : nullptr;
    for (int k = 0; keys && k < keys->GetCount(); ++k) {
      auto* key = dynamic_cast<TMetaForeignKey*>(keys->GetMetaItem(k));
      auto* referenced = key ? dynamic_cast<TMetaFieldContainer*>(key->GetForeignTable()) : nullptr;
      // A table referencing itself depends on no other pair.
      if (!referenced || referenced == table) continue;
      if (TDataComparisonPair* parent = FindByTargetTable(referenced)) sorter.AddEdge(parent, pair);
    }
  }
  std::vector<TTopologicalSorter::TNode> order;
  sorter.Sort(order);
  for (int i = 0; i < static_cast<int>(order.size()); ++i) {
    auto* pair = static_cast<TDataComparisonPair*>(const_cast<void*>(order[static_cast<size_t>(i)]));
    const int from = IndexOf(pair);
    if (from != i) Move(from, i);
  }
}
