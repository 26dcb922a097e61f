#pragma once
// The presentation of one dependency list of the dependencies frame: the objects as a tree, each
// under the list that holds it and that list under its owner, so that the objects of a schema
// gather under the schema (when the server has schemas) and their kind. Databases and servers get
// no node: what lies under them is top-level. The rows come from the dependencies controller.
//
// Threads: GUI thread only.

#include "fruTreeListPresentation.h"

class TfrmObjectDependenciesPresentation : public TfrmTreeListPresentation {
  Q_OBJECT
 public:
  explicit TfrmObjectDependenciesPresentation(QWidget* owner = nullptr);
  ~TfrmObjectDependenciesPresentation() override;

  // Tree lines are always shown.
  bool ShowsTreeLines() const { return true; }

 protected:
  std::unique_ptr<TVGObjectListController> CreateController() override;
  // One node per row's object, its parents placed first; then every node is expanded.
  void FillTree(QTreeWidget* tree) override;
  // The node of the object, made (with its parents) when missing; null where the object gets none.
  QTreeWidgetItem* PlaceObject(QTreeWidget* tree, TVGObject* object);
  QString GetNodeCaption(TVGObject* object, bool qualified) override;
};
