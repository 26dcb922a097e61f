#pragma once
// The presentation of one dependency list of the dependencies frame: the objects as a tree, each
// under the list that holds it and that list under its owner, so that the objects of a schema
// gather under the schema (when the server has schemas) and their kind. Databases and servers get
// no node: what lies under them is top-level. The rows come from the dependencies controller.
//
// Threads: GUI thread only.

#include "fruDataItems.h"

class QTreeWidget;
class QTreeWidgetItem;
class TfrmTreeList;

class TfrmObjectDependenciesPresentation : public TfrmDataItems {
  Q_OBJECT
 public:
  explicit TfrmObjectDependenciesPresentation(QWidget* owner = nullptr);
  ~TfrmObjectDependenciesPresentation() override;

  TfrmTreeList* GetView() const { return FView; }
  QTreeWidget* GetTree() const;
  // Tree lines are always shown.
  bool ShowsTreeLines() const { return true; }

  // The object of the node; null for none.
  TVGObject* GetNodeObject(QTreeWidgetItem* node) const;
  // The node of the object anywhere in the tree; null for none.
  QTreeWidgetItem* FindNode(TVGObject* object) const;

  int GetSelectedCount() override;
  TVGObject* GetSelectedObject() override;
  void GetSelectedObjects(std::vector<TVGObject*>& objects) override;
  void SetFocusedObject(TVGObject* object) override;
  void SetFocusedIndex(int index) override;
  // The rows again, then the tree again (its expanded and focused nodes kept by object).
  void Refill() override;

 protected:
  std::unique_ptr<TVGObjectListController> CreateController() override;
  // One node per row's object, its parents placed first, then every node expanded.
  virtual void FillTree();
  // The node of the object, made (with its parents) when missing; null where the object gets none.
  QTreeWidgetItem* PlaceObject(TVGObject* object);

 private:
  QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, TVGObject* object);

  TfrmTreeList* FView;
};
