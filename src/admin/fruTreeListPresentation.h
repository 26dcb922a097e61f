#pragma once
// The tree presentation of an object list: one node per object (its full name, qualified when the
// controller shows qualified names, its image, and its comment and owner in their columns), rebuilt
// on every refill with the expanded and focused nodes kept by object. FillTree places the nodes;
// here every row of the controller becomes a root node. GUI thread only.

#include "fruCustomTreeListPresentation.h"

#include <map>
#include <memory>

class TVGObjectLink;

class TfrmTreeListPresentation : public TfrmCustomTreeListPresentation {
  Q_OBJECT
 public:
  explicit TfrmTreeListPresentation(QWidget* owner = nullptr);
  ~TfrmTreeListPresentation() override;

  // The linked object; none without node or link (an object freed since leaves its node empty).
  TVGObject* GetNodeObject(QTreeWidgetItem* node) override;
  TVGObject* GetSelectedObject() override;
  void Refill() override;
  // The node of the object anywhere in the tree; null when none.
  QTreeWidgetItem* FindNode(TVGObject* object);
  QTreeWidgetItem* AddNode(QTreeWidget* tree, QTreeWidgetItem* parent, TVGObject* object);
  QTreeWidgetItem* FindOrAddNode(QTreeWidget* tree, QTreeWidgetItem* parent, TVGObject* object);

  std::function<void(QTreeWidgetItem* parent, TVGObject* object)> OnNodeAdded;

 protected:
  TfrmCustomView* CreateView() override;
  void FocusedNodeChanged(QTreeWidgetItem* node) override;
  // The node's link goes with it.
  void NodeDeleted(QTreeWidgetItem* node) override;
  void BeginViewUpdate() override;
  void EndViewUpdate() override;
  virtual void AddChildListNodes(QTreeWidget* tree, QTreeWidgetItem* node, TVGObject* object);
  virtual QString GetNodeCaption(TVGObject* object, bool qualified);
  virtual void FillNode(QTreeWidgetItem* node, TVGObject* object);
  virtual void FillNodeColumns(QTreeWidgetItem* node, TVGObject* object);
  virtual void FillTree(QTreeWidget* tree);
  void FillNodeAndNotify(QTreeWidgetItem* node, TVGObject* object);
  // The column of the controller's field; -1 when the tree has none.
  int TreeColumnOf(const QString& fieldName);
  void RebuildTree();

 private:
  void ClearNodes();
  std::map<QTreeWidgetItem*, std::unique_ptr<TVGObjectLink>> FLinks;
  bool FRebuilding = false;
};
