#pragma once
// A presentation whose view is a tree: nodes stand for objects; headers and grid lines show only
// with more than one column; the focused node follows into OnFocusedObjectChanged. GUI thread only.

#include "fruColumnPresentation.h"

class QTreeWidget;
class QTreeWidgetItem;
class TfrmCustomTreeList;

class TfrmCustomTreeListPresentation : public TfrmColumnPresentation {
  Q_OBJECT
 public:
  explicit TfrmCustomTreeListPresentation(QWidget* owner = nullptr);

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
  virtual void NodeCollapsed(QTreeWidgetItem*) {}
  virtual void NodeExpanded(QTreeWidgetItem*) {}
};
