#pragma once
// A presentation whose view is a tree: nodes stand for objects; headers and grid lines show only
// with more than one column; the focused node follows into OnFocusedObjectChanged. Subclasses hear
// of nodes through hooks: a node leaving the tree (deleted, the tree cleared, or an ancestor
// deleted: NodeDeleted once for each node of the removed branch, deepest first, while the node
// still stands in the tree), a node expanded or collapsed (Qt reports these after the fact, so the
// "-ing" hook runs just before its "-ed" hook). GUI thread only.

#include "fruColumnPresentation.h"

class QTreeWidget;
class QTreeWidgetItem;
class TfrmCustomTreeList;

class TfrmCustomTreeListPresentation : public TfrmColumnPresentation {
  Q_OBJECT
 public:
  explicit TfrmCustomTreeListPresentation(QWidget* owner = nullptr);
  ~TfrmCustomTreeListPresentation() override;

  TfrmCustomTreeList* GetTreeView() const;
  QTreeWidget* GetTree() const;
  // The selected nodes' objects in node order (when the tree has the name column).
  void GetSelectedObjects(std::vector<TVGObject*>& objects) override;
  TVGObject* ObjectAt(int x, int y) override;
  virtual TVGObject* GetNodeObject(QTreeWidgetItem* node) = 0;

 protected:
  void BindView() override;
  void AfterListAssigned() override;
  virtual void FocusedNodeChanged(QTreeWidgetItem*) {}
  virtual void NodeCollapsing(QTreeWidgetItem*) {}
  virtual void NodeCollapsed(QTreeWidgetItem*) {}
  virtual void NodeExpanding(QTreeWidgetItem*) {}
  virtual void NodeExpanded(QTreeWidgetItem*) {}
  virtual void NodeDeleted(QTreeWidgetItem*) {}

 private:
  // NodeDeleted for the node and everything below it, children first.
  void NotifyNodeDeleted(QTreeWidgetItem* node);
};
