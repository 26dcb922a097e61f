#include "fruObjectDependenciesPresentation.h"

#include "DbaGUIController.h"
#include "MetaDatabase.h"
#include "MetaObject.h"
#include "MetaRoutines.h"
#include "MetaServer.h"
#include "dmImages.h"
#include "fruCustomTreeList.h"
#include "uDataSet.h"
#include "uGUIController.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <set>

namespace {

constexpr int kObjectRole = Qt::UserRole + 1;

}  // namespace

TfrmObjectDependenciesPresentation::TfrmObjectDependenciesPresentation(QWidget* owner) : TfrmDataItems(owner) {
  setObjectName(QStringLiteral("frmObjectDependenciesPresentation"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FView = new TfrmTreeList(this);
  layout->addWidget(FView);
  QTreeWidget* tree = GetTree();
  tree->setRootIsDecorated(ShowsTreeLines());
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
    if (TVGObject* object = GetNodeObject(node)) TfrmDataItems::SetFocusedObject(object);
    if (OnFocusedObjectChanged) OnFocusedObjectChanged(this);
  });
  connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node, int) {
    if (GetNodeObject(node)) EditObject();
  });
}

TfrmObjectDependenciesPresentation::~TfrmObjectDependenciesPresentation() {
  SaveLayoutBeforeDestruction();
}

QTreeWidget* TfrmObjectDependenciesPresentation::GetTree() const {
  return FView->GetTreeList();
}

std::unique_ptr<TVGObjectListController> TfrmObjectDependenciesPresentation::CreateController() {
  return std::make_unique<TDependenciesController>();
}

TVGObject* TfrmObjectDependenciesPresentation::GetNodeObject(QTreeWidgetItem* node) const {
  if (!node) return nullptr;
  const QVariant value = node->data(0, kObjectRole);
  return value.isValid() ? reinterpret_cast<TVGObject*>(value.value<quintptr>()) : nullptr;
}

QTreeWidgetItem* TfrmObjectDependenciesPresentation::FindNode(TVGObject* object) const {
  if (!object) return nullptr;
  for (QTreeWidgetItemIterator it(GetTree()); *it; ++it)
    if (GetNodeObject(*it) == object) return *it;
  return nullptr;
}

QTreeWidgetItem* TfrmObjectDependenciesPresentation::AddNode(QTreeWidgetItem* parent, TVGObject* object) {
  auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(GetTree());
  const bool isList = object->InheritsFrom(TVGObjectList::StaticClass());
  node->setText(0, isList ? object->GetActionCaption(akLocalizedTypeName) : object->GetFullName(0, false));
  node->setData(0, kObjectRole, QVariant::fromValue(quintptr(object)));
  const int image = object->GetImageIndex();
  if (TdmImages* images = GetImagesModule(); images && image >= 0 && image < images->ImageList.size())
    node->setIcon(0, images->ImageList.at(image));
  if (!isList) {
    QString info;
    object->GetInfoText(info);
    node->setToolTip(0, info);
  }
  return node;
}

QTreeWidgetItem* TfrmObjectDependenciesPresentation::PlaceObject(TVGObject* object) {
  if (!object) return nullptr;
  if (QTreeWidgetItem* node = FindNode(object)) return node;
  if (object->InheritsFrom(TMetaDatabase::StaticClass()) || object->InheritsFrom(TMetaServer::StaticClass()))
    return nullptr;
  if (object->InheritsFrom(TMetaNameSpace::StaticClass())) {
    TMetaDatabase* database = static_cast<TMetaObject*>(object)->GetDatabase();
    return database && database->HasNameSpaces() ? AddNode(nullptr, object) : nullptr;
  }
  if (object->InheritsFrom(TVGObjectList::StaticClass())) return AddNode(PlaceObject(object->GetParent()), object);
  return AddNode(PlaceObject(object->GetOwnerList()), object);
}

void TfrmObjectDependenciesPresentation::FillTree() {
  TDataSet* rows = GetItemsTable();
  const TField* field = rows->Active() ? rows->FindField(QStringLiteral("Object")) : nullptr;
  if (field) {
    const int column = rows->IndexOfField(field);
    for (int row = 0; rows->FetchUpTo(row); ++row) {
      PlaceObject(TVGObjectListController::ObjectOfValue(rows->RecordAt(row)[size_t(column)]));
    }
  }
  GetTree()->expandAll();
}

void TfrmObjectDependenciesPresentation::Refill() {
  TfrmDataItems::Refill();
  QTreeWidget* tree = GetTree();
  TVGObject* focused = GetNodeObject(tree->currentItem());
  // Nodes stay closed where the user closed them: remembered by object across the rebuild.
  std::set<TVGObject*> collapsed;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->childCount() > 0 && !(*it)->isExpanded()) collapsed.insert(GetNodeObject(*it));
  const QSignalBlocker blocker(tree);
  tree->clear();
  FillTree();
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if (collapsed.count(GetNodeObject(*it))) (*it)->setExpanded(false);
  if (QTreeWidgetItem* node = FindNode(focused)) tree->setCurrentItem(node);
}

int TfrmObjectDependenciesPresentation::GetSelectedCount() {
  std::vector<TVGObject*> objects;
  GetSelectedObjects(objects);
  return int(objects.size());
}

TVGObject* TfrmObjectDependenciesPresentation::GetSelectedObject() {
  return GetNodeObject(GetTree()->currentItem());
}

void TfrmObjectDependenciesPresentation::GetSelectedObjects(std::vector<TVGObject*>& objects) {
  objects.clear();
  const QList<QTreeWidgetItem*> selected = GetTree()->selectedItems();
  if (selected.size() <= 1) {
    if (TVGObject* object = GetSelectedObject()) objects.push_back(object);
    return;
  }
  for (QTreeWidgetItemIterator it(GetTree(), QTreeWidgetItemIterator::Selected); *it; ++it)
    if (TVGObject* object = GetNodeObject(*it); object && object->InheritsFrom(TMetaObject::StaticClass()))
      objects.push_back(object);
}

void TfrmObjectDependenciesPresentation::SetFocusedObject(TVGObject* object) {
  TfrmDataItems::SetFocusedObject(object);
  if (QTreeWidgetItem* node = FindNode(object)) GetTree()->setCurrentItem(node);
}

void TfrmObjectDependenciesPresentation::SetFocusedIndex(int index) {
  TfrmDataItems::SetFocusedIndex(index);
  if (QTreeWidgetItem* node = FindNode(TfrmDataItems::GetSelectedObject())) GetTree()->setCurrentItem(node);
}
