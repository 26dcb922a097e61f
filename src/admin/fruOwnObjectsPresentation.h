#pragma once
// The objects one principal owns, across databases: below a folder per database ("Objects from
// database [<database>]"), a folder per kind (the union list of the object's kind), then the
// objects. Its controller is a TOwnObjectsListController. GUI thread only.

#include "fruTreeListPresentation.h"

class TfrmOwnObjectsPresentation : public TfrmTreeListPresentation {
  Q_OBJECT
 public:
  explicit TfrmOwnObjectsPresentation(QWidget* owner = nullptr);
  bool UpdatesCaptionsOnPopup() override { return true; }

 protected:
  void FillTree(QTreeWidget* tree) override;
  void FillNode(QTreeWidgetItem* node, TVGObject* object) override;
};
