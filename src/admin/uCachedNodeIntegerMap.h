#pragma once
// A per-node integer cache of a tree (the leaf count behind a node's count caption). The map never
// notices node changes by itself: the tree clears it when it rebuilds or refreshes. GUI thread only.

#include <QHash>

#include <functional>

class QTreeWidgetItem;

class TCachedNodeIntegerMap {
 public:
  using TComputeFunction = std::function<int(const QTreeWidgetItem* node)>;
  explicit TCachedNodeIntegerMap(TComputeFunction compute) : FCompute(std::move(compute)) {}

  // The cached value; otherwise the compute function's answer, kept and returned.
  int GetValue(const QTreeWidgetItem* node) {
    const auto found = FValues.constFind(node);
    if (found != FValues.constEnd()) return *found;
    const int value = FCompute(node);
    FValues.insert(node, value);
    return value;
  }
  // Forgets one node (it is being deleted) or every node.
  void Remove(const QTreeWidgetItem* node) { FValues.remove(node); }
  void Clear() { FValues.clear(); }
  int Count() const { return int(FValues.size()); }

 private:
  TComputeFunction FCompute;
  QHash<const QTreeWidgetItem*, int> FValues;
};
