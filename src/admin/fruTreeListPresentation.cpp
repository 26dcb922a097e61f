/*
 * Shows the rows of an object list as tree nodes and passes focus changes on to the controller. A
 * refill rebuilds the whole tree: FillTree makes the nodes through AddNode, FillNode gives each
 * its link, texts, icon and colour, and then the earlier expansion, focus and row position are put
 * back. FLinks, keyed by node pointer, is the way from a node to its object, so it must be emptied
 * and filled together with the tree.
 */
#include "fruTreeListPresentation.h"

#include "DBACoreEngine.h"
#include "GUIStandards.h"
#include "VGMisc.h"
#include "dmImages.h"
#include "fruCustomTreeList.h"
#include "uDataSet.h"
#include "uGUIController.h"

#include <QHeaderView>
#include <QSet>
#include <QTreeWidget>

TfrmTreeListPresentation::TfrmTreeListPresentation(QWidget* owner) : TfrmCustomTreeListPresentation(owner) {
  InitView();
}

TfrmTreeListPresentation::~TfrmTreeListPresentation() {
  // The tree goes with the view; the links go first.
  FLinks.clear();
}

TfrmCustomView* TfrmTreeListPresentation::CreateView() {
  return new TfrmTreeList(this);
}

TVGObject* TfrmTreeListPresentation::GetNodeObject(QTreeWidgetItem* node) {
  if (!node) return nullptr;
  const auto it = FLinks.find(node);
  return it == FLinks.end() ? nullptr : it->second->GetObject();
}

TVGObject* TfrmTreeListPresentation::GetSelectedObject() {
  return GetNodeObject(GetTree()->currentItem());
}

void TfrmTreeListPresentation::FocusedNodeChanged(QTreeWidgetItem* node) {
  // Clearing and refilling the tree can move the focus too; such moves must not make the
  // controller locate an object in the middle of a rebuild.
  if (FRebuilding) return;
  if (TVGObject* object = GetNodeObject(node); object && GetController()) GetController()->LocateObject(object);
}

void TfrmTreeListPresentation::NodeDeleted(QTreeWidgetItem* node) {
  FLinks.erase(node);
}

void TfrmTreeListPresentation::BeginViewUpdate() {
  TfrmCustomTreeListPresentation::BeginViewUpdate();
  GetTree()->setUpdatesEnabled(false);
}

void TfrmTreeListPresentation::EndViewUpdate() {
  TfrmCustomTreeListPresentation::EndViewUpdate();
  GetTree()->setUpdatesEnabled(true);
}

void TfrmTreeListPresentation::Refill() {
  TfrmCustomTreeListPresentation::Refill();
  RebuildTree();
}

// The tree and its links are emptied together: FindNode walks FLinks, so a link left behind would
// make it return a deleted node.
void TfrmTreeListPresentation::ClearNodes() {
  GetTree()->clear();
  FLinks.clear();
}

void TfrmTreeListPresentation::RebuildTree() {
  QTreeWidget* tree = GetTree();
  BeginUpdate();
  FRebuilding = true;
  try {
    // The expanded and focused nodes are kept by their objects.
    QSet<TVGObject*> expanded;
    // Read before ClearNodes, since afterwards neither the nodes nor their links exist. A node
    // without an object puts null in the set, which the restoring loop below skips.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->isExpanded()) expanded.insert(GetNodeObject(*it));
    TVGObject* focused = GetNodeObject(tree->currentItem());
    // Positions count from 1, so 0 means nothing to restore. With position 5 and only 3 records
    // after the refill, 5 <= 3 fails and no position is set.
    const int position = mtItems->Active() ? mtItems->RecNo() : 0;
    ClearNodes();
    FillTree(tree);
    // A flat list is not indented as a tree.
    bool nested = false;
    for (int i = 0; !nested && i < tree->topLevelItemCount(); ++i) nested = tree->topLevelItem(i)->childCount() > 0;
    tree->setRootIsDecorated(nested);
    // The order the user sorted by stays.
    if (const int section = tree->header()->sortIndicatorSection(); section >= 0 && section < tree->columnCount())
      tree->sortItems(section, tree->header()->sortIndicatorOrder());
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if (TVGObject* object = GetNodeObject(*it); object && expanded.contains(object)) (*it)->setExpanded(true);
    // FindNode only compares the old pointer with the linked objects, so an object that has lost
    // its node simply gets no focus back.
    if (QTreeWidgetItem* node = FindNode(focused)) tree->setCurrentItem(node);
    if (mtItems->Active() && position > 0 && position <= mtItems->RecordCount()) mtItems->SetRecNo(position);
  } catch (...) {
    // Reset on failure too, or FocusedNodeChanged would go on ignoring the user's focus changes.
    FRebuilding = false;
    EndUpdate();
    throw;
  }
  FRebuilding = false;
  EndUpdate();
}

void TfrmTreeListPresentation::FillTree(QTreeWidget* tree) {
  // The controller's rows, in their order: what the controller and the filters accepted.
  TVGObjectListController* controller = GetController();
  if (!controller || !controller->HasRows()) return;
  const int objectField = mtItems->IndexOfField(controller->GetObjectField());
  for (int row = 0; mtItems->FetchUpTo(row); ++row)
    AddNode(tree, nullptr, TVGObjectListController::ObjectOfValue(mtItems->RecordAt(row)[size_t(objectField)]));
}

QTreeWidgetItem* TfrmTreeListPresentation::FindNode(TVGObject* object) {
  if (!object) return nullptr;
  // A linear search in the order of node addresses, not of the tree, so when several nodes show
  // one object their place does not decide which is found.
  for (const auto& [node, link] : FLinks)
    if (link->GetObject() == object) return node;
  return nullptr;
}

QTreeWidgetItem* TfrmTreeListPresentation::AddNode(QTreeWidget* tree, QTreeWidgetItem* parent, TVGObject* object) {
  if (!object) return nullptr;
  QTreeWidgetItem* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
  FillNodeAndNotify(node, object);
  return node;
}

QTreeWidgetItem* TfrmTreeListPresentation::FindOrAddNode(QTreeWidget* tree, QTreeWidgetItem* parent,
                                                         TVGObject* object) {
  // An existing node is returned where it stands, even under another parent and without asking
  // IsObjectVisible; visibility counts only for a new node.
  if (QTreeWidgetItem* node = FindNode(object)) return node;
  return object && IsObjectVisible(object) ? AddNode(tree, parent, object) : nullptr;
}

void TfrmTreeListPresentation::FillNodeAndNotify(QTreeWidgetItem* node, TVGObject* object) {
  FillNode(node, object);
  // The link is already set here, so a handler can find the node by its object. The parent is null
  // for a root node.
  if (OnNodeAdded) OnNodeAdded(node->parent(), object);
}

QString TfrmTreeListPresentation::GetNodeCaption(TVGObject* object, bool qualified) {
  const QString caption = object->GetFullName(qualified ? 1 : 0, false);
  // A database without alias still has its name.
  return caption.isEmpty() ? object->GetName() : caption;
}

void TfrmTreeListPresentation::FillNode(QTreeWidgetItem* node, TVGObject* object) {
  FLinks[node] = std::make_unique<TVGObjectLink>(object);
  TVGObjectListController* controller = GetController();
  node->setText(0, GetNodeCaption(object, controller && controller->GetQualifiedNames()));
  const TImageList& images = GetImagesModule()->ImageList;
  const int image = object->GetImageIndex();
  if (image >= 0 && image < images.size()) node->setIcon(0, images.at(image));
  if (TVGEnvironmentInfo* info = GetEnvironmentInfo()) {
    const QColor colour = ToQColor(info->GetObjectFontColor(object));
    if (colour.isValid()) node->setForeground(0, colour);
  }
  FillNodeColumns(node, object);
}

int TfrmTreeListPresentation::TreeColumnOf(const QString& fieldName) {
  return GetTreeView()->ColumnIndexByFieldName(fieldName);
}

void TfrmTreeListPresentation::FillNodeColumns(QTreeWidgetItem* node, TVGObject* object) {
  auto* meta = dynamic_cast<TMetaObject*>(object);
  if (!meta || !GetController()) return;
  if (meta->SupportsComments()) {
    // Column 0 holds the caption and -1 means no such column, so only columns above 0 are written.
    if (const int column = TreeColumnOf(QStringLiteral("Comment")); column > 0) {
      QString comment;
      meta->GetCommentText(comment);
      node->setText(column, comment);
    }
  }
  if (meta->HasOwner())
    if (const int column = TreeColumnOf(QStringLiteral("Owner")); column > 0) node->setText(column, meta->GetOwner());
}

// Goes one level deep: it adds the child lists themselves, not what they contain.
void TfrmTreeListPresentation::AddChildListNodes(QTreeWidget* tree, QTreeWidgetItem* node, TVGObject* object) {
  for (int i = 0; i < object->GetChildListCount(); ++i) {
    TVGObjectList* list = object->GetChildList(i);
    if (list && IsObjectVisible(list)) AddNode(tree, node, list);
  }
}
