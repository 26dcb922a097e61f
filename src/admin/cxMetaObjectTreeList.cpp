/*
 * Builds tree nodes over framework objects and keeps the two in step. Rebuild fills the top rows
 * from the server manager in server mode, else from the root object's lists; rows marked
 * kPendingRole get their children when LoadChildren runs. Nodes hold bare pointers, so FNodes and
 * the listeners lead from an object to its nodes, and a destroyed object takes them along. A
 * changed list queues one Rebuild, which restores open branches and focus by caption. Work run
 * through Quietly raises FQuiet, so the tree doesn't answer its own loading. A user's choice
 * passes CanChooseNode before the callbacks hear of it.
 */
#include "cxMetaObjectTreeList.h"

#include "DBACoreEngine.h"
#include "DbaGuiUtils.h"
#include "MetaDatabase.h"
#include "MetaObject.h"
#include "MetaRoutines.h"
#include "MetaServer.h"
#include "ServerManager.h"
#include "VGMisc.h"
#include "dmImages.h"
#include "uCommonFormManager.h"
#include "uLocalizer.h"
#include "ucxGUIUtils.h"
#include "vgDialogs.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

QString Localized(const char* id, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(id), QString::fromLatin1(text));
}

// Runs work with a counter raised, lowering it also when the work raises.
template <typename F>
void Quietly(int& counter, F&& work) {
  ++counter;
  try {
    work();
  } catch (...) {
    // Left raised after a failure, FQuiet would make ListChanged ignore all later changes.
    --counter;
    throw;
  }
  --counter;
}

}  // namespace

// The tree's key in the objects' listener lists.
class TcxMetaObjectTreeList::TListener : public TObject {
  VG_CLASS(TListener, TObject)
 public:
  explicit TListener(TcxMetaObjectTreeList* tree) : FTree(tree) {}
  void Destroyed(TObject* sender) {
    if (auto* object = dynamic_cast<TVGObject*>(sender)) FTree->ObjectDestroyed(object);
  }
  // A changed list and a refreshed database end in the same queued rebuild, so neither handler
  // looks at what exactly changed.
  void Changed(TVGObjectList*, TVGObject*) { FTree->ListChanged(); }
  void Refreshed(TObject*, int) { FTree->ListChanged(); }

 private:
  TcxMetaObjectTreeList* FTree;
};

// Cells holding framework objects are drawn in the environment's colours with the count caption
// of list nodes; the others as usual.
class TcxMetaObjectTreeList::TDelegate : public QStyledItemDelegate {
 public:
  explicit TDelegate(TcxMetaObjectTreeList* tree) : QStyledItemDelegate(tree), FTree(tree) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QTreeWidgetItem* node = FTree->itemFromIndex(index);
    TVGObject* object = NodeObject(node);
    // A node without a stored object skips the framework drawing and gets the standard delegate's
    // look.
    if (object) {
      QStyleOptionViewItem cell = option;
      initStyleOption(&cell, index);
      bool done = false;
      const TNodeCountFunction count = [this](const QTreeWidget*, const QTreeWidgetItem* n) {
        return FTree->GetLeafCount(n);
      };
      DrawObjectTreeCell(object, painter, cell, count, FTree, node, QString(), done, FTree->GetEnvironmentInfo());
      // When the drawing routine leaves done false, the cell is still painted below with the
      // untouched option, not with the prepared copy.
      if (done) return;
    }
    QStyledItemDelegate::paint(painter, option, index);
  }

 private:
  TcxMetaObjectTreeList* FTree;
};

// There are two listeners because registrations are removed by key. FListener serves objects that
// have nodes, FRootListener the root object and the lists shown without a node. With one shared
// key, deleting an object's last node would also cut off the root's registration.
TcxMetaObjectTreeList::TcxMetaObjectTreeList(QWidget* owner)
    : QTreeWidget(owner),
      FNodeCache([](const QTreeWidgetItem* node) { return CountLeafNodes(node); }),
      FListener(std::make_unique<TListener>(this)),
      FRootListener(std::make_unique<TListener>(this)) {
  setVisible(false);
  setColumnCount(1);
  setHeaderHidden(true);
  header()->setStretchLastSection(true);
  setFrameShape(QFrame::NoFrame);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(false);
  // Every row is one line: the view then lays out ten thousand rows without measuring each.
  setUniformRowHeights(true);
  setMouseTracking(true);
  SetTreeListImages(this, &GetImagesModule()->ImageList);
  setItemDelegate(new TDelegate(this));
  connect(this, &QTreeWidget::itemExpanded, this, &TcxMetaObjectTreeList::NodeExpanded);
}

TcxMetaObjectTreeList::~TcxMetaObjectTreeList() {
  // The objects outlive the tree, so their registrations have to go while the listeners still
  // exist; both are members and are freed after this body.
  ClearNodes();
  // ClearNodes covers nodes and watched lists; the root's own registration is dropped separately.
  if (FRootObject) FRootObject->RemoveDestroyListener(FRootListener.get());
}

TVGObject* TcxMetaObjectTreeList::NodeObject(const QTreeWidgetItem* node) {
  // The pointer is kept as a number and doesn't keep the object alive. A node with nothing stored
  // yields 0 and so null, the same answer as for a null node.
  return node ? reinterpret_cast<TVGObject*>(node->data(0, kObjectRole).value<quintptr>()) : nullptr;
}

bool TcxMetaObjectTreeList::HasChildNodes(const QTreeWidgetItem* node) {
  // A pending node has no child items yet but may get some, so it counts as a parent here; Enter
  // and clicks rely on this to tell folders from leaves.
  return node && (node->childCount() > 0 || node->data(0, kPendingRole).toBool());
}

void TcxMetaObjectTreeList::SetRootObject(TVGObject* object) {
  if (object == FRootObject) return;
  if (FRootObject) FRootObject->RemoveDestroyListener(FRootListener.get());
  FRootObject = object;
  if (object)
    object->AddDestroyListener(FRootListener.get(), TNotifyEvent::Bind<&TListener::Destroyed>(FRootListener.get()));
  // A null root, or a class list that is still empty, leaves the present nodes standing until the
  // next Rebuild.
  if (object && FObjectClasses.GetCount() > 0) Rebuild();
}

void TcxMetaObjectTreeList::SetSelectedObject(TVGObject* object) {
  if (object == FSelectedObject) return;
  // Looking for the node may load pending branches on the way. When none is found the object still
  // becomes the selected one, and a later Rebuild looks for it again.
  if (object)
    if (QTreeWidgetItem* node = EnsureObjectNode(object)) FocusTreeListNode(node, false);
  FSelectedObject = object;
  DoSelectedObjectChanged();
}

void TcxMetaObjectTreeList::SetGroupUnionsByParent(bool value) {
  if (value == FGroupUnionsByParent) return;
  FGroupUnionsByParent = value;
  if (FRootObject) Rebuild();
}

void TcxMetaObjectTreeList::SetHideInvisibleObjects(bool value) {
  if (value == FHideInvisibleObjects) return;
  FHideInvisibleObjects = value;
  if (FRootObject) Rebuild();
}

void TcxMetaObjectTreeList::SetShowServersOnly(bool value) {
  if (value == FShowServersOnly) return;
  FShowServersOnly = value;
  // This setter and the next three rebuild without asking for a root, since FillServers works from
  // the server manager.
  Rebuild();
}

void TcxMetaObjectTreeList::SetShowServersAndDatabases(bool value) {
  if (value == FShowServersAndDatabases) return;
  FShowServersAndDatabases = value;
  Rebuild();
}

void TcxMetaObjectTreeList::SetCurrentServerOnly(bool value) {
  if (value == FCurrentServerOnly) return;
  FCurrentServerOnly = value;
  Rebuild();
}

void TcxMetaObjectTreeList::SetShowSchemas(bool value) {
  if (value == FShowSchemas) return;
  FShowSchemas = value;
  Rebuild();
}

TVGEnvironmentInfo* TcxMetaObjectTreeList::GetEnvironmentInfo() {
  if (!FEnvironmentInfo && !FEnvironmentInfoLooked) {
    // A failed search is remembered as well. Painting asks for this value for each object cell,
    // and the search would otherwise be repeated every time.
    FEnvironmentInfoLooked = true;
    FEnvironmentInfo = FindEnvironmentInfo(this);
  }
  return FEnvironmentInfo;
}

void TcxMetaObjectTreeList::FocusSelectedObject() {
  if (!FSelectedObject) return;
  if (QTreeWidgetItem* node = EnsureObjectNode(FSelectedObject)) FocusTreeListNode(node, false);
}

TMetaDatabase* TcxMetaObjectTreeList::GetCurrentDatabase() {
  // A selected database is its own answer; this comes first so that it isn't asked for the
  // database it belongs to.
  if (auto* database = dynamic_cast<TMetaDatabase*>(FSelectedObject)) return database;
  auto* meta = dynamic_cast<TMetaObject*>(FSelectedObject);
  // Objects at server level belong to no single database, so they give null like an empty
  // selection.
  if (!meta || meta->IsServerLevel()) return nullptr;
  return meta->GetDatabase();
}

// --- Nodes

QString ObjectCaption(TVGObject* object, int mode, bool withParents) {
  // A database without an alias is shown by its name rather than as an empty text.
  const QString caption = object->GetFullName(mode, withParents);
  return caption.isEmpty() ? object->GetName() : caption;
}

QTreeWidgetItem* TcxMetaObjectTreeList::AddObjectNode(QTreeWidgetItem* parent, TVGObject* object, int mode,
                                                      bool withParents, TNodeKind kind, bool pending) {
  auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  node->setText(0, ObjectCaption(object, mode, withParents));
  node->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
  node->setData(0, kKindRole, int(kind));
  // The forced indicator draws an expand button on a node without children; expanding it is what
  // starts the loading.
  if (pending) {
    node->setData(0, kPendingRole, true);
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  }
  const int image = object->GetImageIndex();
  SetTreeListNodeImages(node, image, image);
  // One registration per object: the object's listener record is shared by all its nodes.
  if (!FNodes.contains(object)) {
    object->AddDestroyListener(FListener.get(), TNotifyEvent::Bind<&TListener::Destroyed>(FListener.get()));
    if (auto* list = dynamic_cast<TVGObjectList*>(object))
      list->AddChangeListener(FListener.get(), TVGListChangeEvent::Bind<&TListener::Changed>(FListener.get()));
    else if (auto* database = dynamic_cast<TMetaDatabase*>(object))
      database->AddRefreshListener(FListener.get(), TRefreshEvent::Bind<&TListener::Refreshed>(FListener.get()));
  }
  // Inserted after the test above: the map holds several nodes per object, and entering this one
  // first would make a new object look registered already.
  FNodes.insert(object, node);
  return node;
}

void TcxMetaObjectTreeList::Unregister(QTreeWidgetItem* node) {
  // The whole subtree is taken out, since deleting an item also deletes its children and would
  // leave their pointers in FNodes.
  for (int i = 0; i < node->childCount(); ++i) Unregister(node->child(i));
  FNodeCache.Remove(node);
  if (node == FSelectedNode) FSelectedNode = nullptr;
  TVGObject* object = NodeObject(node);
  // A folder of a grouped union stands for two objects, the owner under kObjectRole and its member
  // list under kListRole. Each has its own entry in FNodes and its own registration.
  if (auto* list = node->data(0, kListRole).isValid()
                       ? reinterpret_cast<TVGObjectList*>(node->data(0, kListRole).value<quintptr>())
                       : nullptr) {
    FNodes.remove(list, node);
    if (!FNodes.contains(list)) {
      list->RemoveDestroyListener(FListener.get());
      list->RemoveChangeListener(FListener.get());
    }
  }
  if (!object) return;
  FNodes.remove(object, node);
  // Listeners go with the object's last node. With two nodes for one table, removing the first
  // changes the map alone. An object that is being destroyed is just taken out of the map, without
  // touching its listener lists.
  if (FNodes.contains(object) || object->IsDestroying()) return;
  object->RemoveDestroyListener(FListener.get());
  if (auto* list = dynamic_cast<TVGObjectList*>(object))
    list->RemoveChangeListener(FListener.get());
  else if (auto* database = dynamic_cast<TMetaDatabase*>(object))
    database->RemoveRefreshListener(FListener.get());
}

void TcxMetaObjectTreeList::DeleteNode(QTreeWidgetItem* node) {
  // Has to come before the delete, as it reads the item's data and children.
  Unregister(node);
  delete node;
}

void TcxMetaObjectTreeList::WatchList(TVGObjectList* list) {
  // FillRoot can meet the same list more than once; a second registration is avoided here.
  if (FWatchedLists.contains(list)) return;
  list->AddChangeListener(FRootListener.get(), TVGListChangeEvent::Bind<&TListener::Changed>(FRootListener.get()));
  list->AddDestroyListener(FRootListener.get(), TNotifyEvent::Bind<&TListener::Destroyed>(FRootListener.get()));
  FWatchedLists << list;
}

void TcxMetaObjectTreeList::ClearNodes() {
  for (TVGObjectList* list : std::as_const(FWatchedLists)) {
    // A list in the middle of its own destruction is passed over.
    if (list->IsDestroying()) continue;
    list->RemoveChangeListener(FRootListener.get());
    list->RemoveDestroyListener(FRootListener.get());
  }
  FWatchedLists.clear();
  // Runs before clear(), which frees the items that this still reads.
  for (int i = topLevelItemCount() - 1; i >= 0; --i) Unregister(topLevelItem(i));
  clear();
  FNodes.clear();
  FNodeCache.Clear();
  FSelectedNode = nullptr;
}

// --- Acceptance

void TcxMetaObjectTreeList::AcceptsObject(TVGObject* object, bool& accept) {
  accept = true;
  // Objects that aren't queries pass this test untouched; the database test below works the same
  // way.
  if (SelectQueriesOnly)
    if (auto* query = dynamic_cast<TMetaQuery*>(object)) accept = query->ReturnsData();
  if (ConnectedDatabasesOnly)
    if (auto* database = dynamic_cast<TMetaDatabase*>(object)) accept = accept && database->GetConnected();
  accept = accept && !FExcludedObjects.contains(object);
  if (TVGEnvironmentInfo* info = GetEnvironmentInfo()) accept = accept && info->IsObjectShown(object);
  // The callback is asked last and just about objects that passed the tests above, so it can turn
  // an object away but can't bring back a rejected one.
  if (accept && OnFilterObject) OnFilterObject(this, object, accept);
}

bool TcxMetaObjectTreeList::Accepts(TVGObject* object) {
  bool accept = true;
  AcceptsObject(object, accept);
  return accept;
}

bool TcxMetaObjectTreeList::IsShown(TVGObject* object) {
  if (!object || !Accepts(object)) return false;
  if (!FHideInvisibleObjects) return true;
  // One level up is looked at as well: a visible table in a hidden schema is left out, while a
  // hidden grandparent has no effect here.
  TVGObject* parent = object->GetParent();
  return object->IsVisible() && (!parent || parent->IsVisible());
}

bool TcxMetaObjectTreeList::IsLoaded(TVGObjectList* list) {
  auto* refreshable = dynamic_cast<IRefreshable*>(list);
  // A list counts as unread when it can be refreshed, was never fully refreshed and is empty. One
  // with items counts as loaded even without a full refresh, and one that can't be refreshed has
  // nothing to wait for.
  return !refreshable || refreshable->RefreshableIsFullyRefreshed() || list->GetCount() > 0;
}

bool TcxMetaObjectTreeList::HasShownItem(TVGObjectList* list) {
  const int count = list->GetCount();
  for (int i = 0; i < count; ++i)
    if (IsShown(list->GetItem(i))) return true;
  return false;
}

bool TcxMetaObjectTreeList::IsKindClass(TVGObjectClass cls) const {
  // Databases, name spaces and servers form the levels of the tree; the other classes get list
  // nodes below those levels.
  return !cls.InheritsFrom(TMetaDatabase::ClassRef()) && !cls.InheritsFrom(TMetaNameSpace::ClassRef()) &&
         !cls.InheritsFrom(TMetaServer::ClassRef());
}

bool TcxMetaObjectTreeList::HasKindClasses() const {
  for (int i = 0; i < FObjectClasses.GetCount(); ++i)
    if (IsKindClass(FObjectClasses.GetClass(i))) return true;
  // With no such class registered, schemas and databases without schemas have nothing to open and
  // are shown as leaves.
  return false;
}

// --- Filling

void TcxMetaObjectTreeList::AddObjects(QTreeWidgetItem* parent, TVGObjectList* list) {
  // An ungrouped union mixes items of several parents, and two schemas may each have an item of
  // the same name, so captions carry the parents. In grouped form the folder above already tells
  // them apart.
  const bool qualified = list->IsUnion() && !FGroupUnionsByParent;
  const int count = list->GetCount();
  QList<QTreeWidgetItem*> made;
  // Made detached and added at once: one layout pass for the whole list.
  auto* holder = new QTreeWidgetItem();
  for (int i = 0; i < count; ++i) {
    TVGObject* item = list->GetItem(i);
    if (!IsShown(item)) continue;
    // A schema opens in server mode, and then just when there are kinds to list below it.
    // Elsewhere it is a plain object.
    const bool container = FServerMode && HasKindClasses() && item->InheritsFrom(TMetaNameSpace::StaticClass());
    QTreeWidgetItem* node = AddObjectNode(holder, item, qualified ? 1 : 0, qualified,
                                          container ? nkContainer : nkObject, container);
    if (item == FSelectedObject) FSelectedNode = node;
  }
  // The nodes are taken out before the holder is deleted, because it would delete its children
  // with it.
  made = holder->takeChildren();
  delete holder;
  if (parent)
    parent->addChildren(made);
  else
    addTopLevelItems(made);
}

void TcxMetaObjectTreeList::AddListItems(QTreeWidgetItem* parent, TVGObjectList* list, int folderMode) {
  if (!list->IsUnion() || !FGroupUnionsByParent) {
    AddObjects(parent, list);
    return;
  }
  auto* unionList = static_cast<TVGUnion*>(list);
  for (int m = 0; m < unionList->GetMemberListCount(); ++m) {
    TVGObjectList* member = unionList->GetMemberList(m);
    TVGObject* owner = member ? member->GetParent() : nullptr;
    // The null test stands before GetCount, and a list without a parent has no object to name its
    // folder after.
    if (!member || member->GetCount() == 0 || !owner) continue;
    if (FHideInvisibleObjects && !owner->IsVisible()) continue;
    if (!Accepts(owner)) continue;
    QTreeWidgetItem* folder = AddObjectNode(parent, owner, folderMode, false, nkFolder, false);
    // Stored as a TVGObjectList pointer and read back as the same type in Unregister. A pointer to
    // the base class could have another address.
    folder->setData(0, kListRole, QVariant::fromValue(reinterpret_cast<quintptr>(member)));
    FNodes.insert(member, folder);
    member->AddDestroyListener(FListener.get(), TNotifyEvent::Bind<&TListener::Destroyed>(FListener.get()));
    member->AddChangeListener(FListener.get(), TVGListChangeEvent::Bind<&TListener::Changed>(FListener.get()));
    AddObjects(folder, member);
    // The count was tested before filtering. A member list of three items that are all hidden
    // gives a folder with no children, and that folder is removed again.
    if (folder->childCount() == 0) DeleteNode(folder);
  }
}

void TcxMetaObjectTreeList::AddListNode(QTreeWidgetItem* parent, TVGObjectList* list) {
  if (!list) return;
  // A list read already and showing nothing gets no node; one never read is loaded on expand.
  if (IsLoaded(list) && !HasShownItem(list)) return;
  // Pending even when the list is in memory already, so its item nodes aren't made until the
  // branch is opened.
  AddObjectNode(parent, list, 0, false, nkList, true);
}

void TcxMetaObjectTreeList::AddKindNodes(QTreeWidgetItem* parent, TVGObject* container) {
  for (int i = 0; i < FObjectClasses.GetCount(); ++i) {
    const TVGObjectClass cls = FObjectClasses.GetClass(i);
    if (!IsKindClass(cls)) continue;
    AddListNode(parent, container->FindChildListByItemClass(cls, true));
  }
}

void TcxMetaObjectTreeList::AddDatabaseNode(QTreeWidgetItem* parent, TMetaDatabase* database) {
  if (!Accepts(database)) return;
  // At most one of the two flags is set, and both need a connection. A connected database with
  // schemas while FShowSchemas is off gets neither and shows as a leaf, as an unconnected one
  // does.
  const bool schemas = database->GetConnected() && database->HasNameSpaces() && FShowSchemas;
  const bool kinds = database->GetConnected() && !database->HasNameSpaces() && HasKindClasses();
  QTreeWidgetItem* node = AddObjectNode(parent, database, 0, false, nkDatabase, schemas || kinds);
  if (database == FSelectedObject) FSelectedNode = node;
}

void TcxMetaObjectTreeList::FillServers() {
  TServerManager* manager = GetServerManager();
  if (!manager) return;
  // With no selection, or a selected object at server level, this is null and the databases of all
  // servers are listed. It has an effect in the flat list below, not when servers have rows.
  TMetaDatabase* current = FCurrentServerOnly ? GetCurrentDatabase() : nullptr;
  for (int s = 0; s < manager->GetServerCount(); ++s) {
    TMetaServer* server = manager->GetServer(s);
    TMetaDatabases* databases = server->GetDatabases();
    // This flag wins when FShowServersAndDatabases is set too.
    if (FShowServersOnly) {
      if (Accepts(server)) {
        QTreeWidgetItem* node = AddObjectNode(nullptr, server, 0, false, nkServer, false);
        if (server == FSelectedObject) FSelectedNode = node;
      }
    } else if (FShowServersAndDatabases) {
      if (!Accepts(server)) continue;
      QTreeWidgetItem* node = AddObjectNode(nullptr, server, 0, false, nkServer, false);
      if (server == FSelectedObject) FSelectedNode = node;
      for (int d = 0; d < databases->GetCount(); ++d)
        AddDatabaseNode(node, static_cast<TMetaDatabase*>(databases->GetItem(d)));
      // The filters may have turned away all databases, and such a server is removed. One that
      // stays is opened at once if it has a connection.
      if (node->childCount() == 0)
        DeleteNode(node);
      else if (server->HasConnectedDatabases())
        node->setExpanded(true);
    } else {
      for (int d = 0; d < databases->GetCount(); ++d) {
        auto* database = static_cast<TMetaDatabase*>(databases->GetItem(d));
        // Servers are compared, not databases, so the siblings of the current database stay in the
        // list.
        if (current && database->GetMetaServer() != current->GetMetaServer()) continue;
        AddDatabaseNode(nullptr, database);
      }
    }
  }
}

void TcxMetaObjectTreeList::FillRoot() {
  const int classCount = FObjectClasses.GetCount();
  // When databases are the one kind asked for, the root has to be a server; under any other root
  // the tree stays empty.
  if (classCount == 1 && FObjectClasses.GetClass(0).InheritsFrom(TMetaDatabase::ClassRef())) {
    if (auto* server = dynamic_cast<TMetaServer*>(FRootObject))
      for (int d = 0; d < server->GetDatabases()->GetCount(); ++d)
        AddDatabaseNode(nullptr, static_cast<TMetaDatabase*>(server->GetDatabases()->GetItem(d)));
    return;
  }
  for (int i = 0; i < classCount; ++i) {
    const TVGObjectClass cls = FObjectClasses.GetClass(i);
    TVGUnion* unionList = FRootObject->GetUnionList()->FindByItemClass(cls);
    if (!unionList) {
      // The unions gather the lists of the root's children; made from what is in memory.
      FRootObject->CollectUnions();
      // Looked up again because collecting may have created the union. It can still be null, which
      // both branches below allow for.
      unionList = FRootObject->GetUnionList()->FindByItemClass(cls);
    }
    TVGObjectList* own = FRootObject->FindChildListByItemClass(cls, false);
    if (classCount == 1) {
      // One kind: its objects at root level, read now when they never were.
      bool any = false;
      for (TVGObjectList* list : {static_cast<TVGObjectList*>(unionList), own}) {
        if (!list) continue;
        // Rebuild already runs quietly when it gets here, which is why FQuiet is a counter: it
        // goes from 1 to 2 and back to 1, and the tree stays deaf until Rebuild is done. A plain
        // flag would be cleared too early.
        if (!IsLoaded(list))
          if (auto* refreshable = dynamic_cast<IRefreshable*>(list))
            Quietly(FQuiet, [&] { refreshable->RefreshableRefresh(rfList, TMetadataFilter()); });
        // Watched before the test for emptiness, so that the first item added to an empty list
        // brings a rebuild. These lists have no node that could listen for them.
        WatchList(list);
        if (list->GetCount() == 0) continue;
        // Set by the item count, not by what is shown. Five items that are all filtered out still
        // prevent the search through the schemas below.
        any = true;
        AddListItems(nullptr, list, 0);
      }
      if (any) continue;
      // Neither the union nor the root's own list had items, so a database is searched schema by
      // schema, with a folder for each schema that has something to show.
      if (auto* database = dynamic_cast<TMetaDatabase*>(FRootObject); database && database->GetNameSpaces()) {
        TMetaObjectList* schemas = database->GetNameSpaces();
        for (int s = 0; s < schemas->GetCount(); ++s) {
          TVGObject* schema = schemas->GetItem(s);
          if (FHideInvisibleObjects && !schema->IsVisible()) continue;
          TVGObjectList* list = schema->FindChildListByItemClass(cls, true);
          if (!list) continue;
          WatchList(list);
          if (list->GetCount() == 0) continue;
          QTreeWidgetItem* node = AddObjectNode(nullptr, schema, 0, false, nkFolder, false);
          AddListItems(node, list, 0);
          if (node->childCount() == 0)
            DeleteNode(node);
          else
            node->setExpanded(true);
        }
      }
      continue;
    }
    // With several kinds, each list gets a node of its own that is filled when opened; AddListNode
    // passes over null.
    AddListNode(nullptr, unionList);
    AddListNode(nullptr, own);
  }
}

void TcxMetaObjectTreeList::LoadChildren(QTreeWidgetItem* node) {
  // Lets callers ask for children freely: a node already loaded isn't filled a second time.
  if (!node || !node->data(0, kPendingRole).toBool()) return;
  TVGObject* object = NodeObject(node);
  const auto kind = TNodeKind(node->data(0, kKindRole).toInt());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    Quietly(FQuiet, [&] {
      if (kind == nkList) {
        auto* list = static_cast<TVGObjectList*>(object);
        if (!IsLoaded(list))
          if (auto* refreshable = dynamic_cast<IRefreshable*>(list))
            refreshable->RefreshableRefresh(rfList, TMetadataFilter());
        AddListItems(node, list, FGroupUnionsByParent ? 0 : FFolderNameMode);
      } else if (kind == nkDatabase) {
        auto* database = static_cast<TMetaDatabase*>(object);
        if (database->HasNameSpaces()) {
          TMetaObjectList* schemas = database->GetNameSpaces();
          // A schema list that holds items is used as it stands, so opening a database doesn't
          // always go to the server.
          if (!IsLoaded(schemas)) schemas->Refresh(rfList, TMetadataFilter());
          AddObjects(node, schemas);
        } else {
          // Without schemas the kinds hang directly below the database and take their lists from
          // its current name space.
          AddKindNodes(node, database->GetCurrentNameSpace());
        }
      } else if (kind == nkContainer) {
        AddKindNodes(node, object);
      }
    });
  } catch (...) {
    // Override cursors are stacked, so both ways out have to take this one off. On failure the
    // pending mark stays, and the next attempt to open the node loads again.
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  node->setData(0, kPendingRole, false);
  // If nothing came back the expand button disappears, because the forced indicator is withdrawn.
  node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  // The new children change the leaf counts of the ancestors too, so the whole cache goes.
  FNodeCache.Clear();
}

void TcxMetaObjectTreeList::NodeExpanded(QTreeWidgetItem* node) {
  if (!node->data(0, kPendingRole).toBool()) return;
  // Qt's signals carry no exceptions: a failed load is reported here and the node closes again.
  try {
    setUpdatesEnabled(false);
    LoadChildren(node);
    setUpdatesEnabled(true);
  } catch (const std::exception& error) {
    setUpdatesEnabled(true);
    node->setExpanded(false);
    ShowExceptionMessage(&error);
  }
}

// --- Rebuild

QStringList TcxMetaObjectTreeList::NodePath(const QTreeWidgetItem* node) const {
  QStringList path;
  // Captions run from the root down, as in "srv1", "db1", "Tables". A null node gives an empty
  // path.
  for (; node; node = node->parent()) path.prepend(node->text(0));
  return path;
}

QTreeWidgetItem* TcxMetaObjectTreeList::NodeByPath(const QStringList& path) {
  QTreeWidgetItem* found = nullptr;
  for (const QString& caption : path) {
    const int count = found ? found->childCount() : topLevelItemCount();
    QTreeWidgetItem* next = nullptr;
    // Children are loaded on the way down, so a branch that was open before a rebuild can be found
    // again. The loop therefore reads childCount afresh instead of using the count taken above.
    if (found) LoadChildren(found);
    for (int i = 0; i < (found ? found->childCount() : count) && !next; ++i) {
      QTreeWidgetItem* candidate = found ? found->child(i) : topLevelItem(i);
      // Among siblings with equal captions the first one wins.
      if (candidate->text(0) == caption) next = candidate;
    }
    // One missing step ends the search; a partly matching path isn't used.
    if (!next) return nullptr;
    found = next;
  }
  return found;
}

void TcxMetaObjectTreeList::Rebuild() {
  // Also settles a queued rebuild: its timer finds the flag cleared and does nothing.
  FRebuildPending = false;
  // What the user had open and where the focus was, by caption path (objects may be new ones after
  // a refresh).
  QList<QStringList> expanded;
  // The iterator goes from parent to child, so outer branches are reopened before the inner ones.
  // Paths are taken now because ClearNodes frees the items.
  for (QTreeWidgetItemIterator it(this); *it; ++it)
    if ((*it)->isExpanded() && !(*it)->data(0, kPendingRole).toBool()) expanded << NodePath(*it);
  const QStringList focusedPath = NodePath(currentItem());
  const int scroll = verticalScrollBar()->value();

  bool firstChosen = false;
  setUpdatesEnabled(false);
  try {
    Quietly(FQuiet, [&] {
      ClearNodes();
      BeforeRebuild();
      if (FServerMode)
        FillServers();
      else if (FRootObject)
        FillRoot();
      for (const QStringList& path : expanded)
        if (QTreeWidgetItem* node = NodeByPath(path)) {
          // Loaded before it is expanded, so that NodeExpanded finds nothing pending. A failed
          // load then reaches the caller of Rebuild instead of a message box.
          LoadChildren(node);
          node->setExpanded(true);
        }
      // The selected object goes first, as its caption may have changed. Without a node for it the
      // old focus is looked up by caption, and outside server mode the first suitable node is the
      // last resort.
      QTreeWidgetItem* focus = FSelectedObject ? EnsureObjectNode(FSelectedObject) : nullptr;
      if (focus) {
        setCurrentItem(focus);
        focus->setSelected(true);
      } else if (QTreeWidgetItem* node = focusedPath.isEmpty() ? nullptr : NodeByPath(focusedPath)) {
        setCurrentItem(node);
      } else if (!FServerMode) {
        SelectFirstAcceptableNode();
        firstChosen = currentItem() != nullptr;
      }
      AfterRebuild();
    });
  } catch (...) {
    setUpdatesEnabled(true);
    throw;
  }
  // Reported after each successful rebuild, even when the selected object is the same as before.
  DoSelectedObjectChanged();
  bool rootsWithChildren = false;
  for (int i = 0; i < topLevelItemCount() && !rootsWithChildren; ++i)
    rootsWithChildren = HasChildNodes(topLevelItem(i));
  // With leaves alone at the top, the space for expand buttons is dropped.
  setRootIsDecorated(rootsWithChildren);
  setUpdatesEnabled(true);
  // The old position comes first; scrollToItem then moves the view just as far as needed to show
  // the current row.
  verticalScrollBar()->setValue(scroll);
  if (QTreeWidgetItem* node = currentItem()) {
    if (firstChosen) node->setSelected(true);
    scrollToItem(node);
  }
  viewport()->update();
}

void TcxMetaObjectTreeList::SelectFirstAcceptableNode() {
  if (topLevelItemCount() == 0) {
    // An empty tree drops the selection without calling OnObjectChosen, unlike the case further
    // down where nodes exist but none fits.
    FSelectedObject = nullptr;
    return;
  }
  QTreeWidgetItem* found = nullptr;
  // Looks through the nodes that exist and loads nothing. Folders are passed over because they
  // show the owner of objects, not a choice.
  for (QTreeWidgetItemIterator it(this); *it && !found; ++it) {
    TVGObject* object = NodeObject(*it);
    if (object && FObjectClasses.ContainsClassOrAncestor(object->GetObjectClass()) &&
        TNodeKind((*it)->data(0, kKindRole).toInt()) != nkFolder)
      found = *it;
  }
  // With this option off, neither focus nor selection is changed here.
  if (!AutoSelectFirst) return;
  if (found) {
    FocusTreeListNode(found, false);
    ChooseNode(found);
  } else {
    FSelectedObject = nullptr;
    DoSelectedObjectChanged();
    DoObjectChosen(nullptr);
  }
}

QTreeWidgetItem* TcxMetaObjectTreeList::FindObjectNode(TVGObject* object, QTreeWidgetItem* start) {
  if (!object) return nullptr;
  // A start node sets where the search begins, not its limit: it runs on past that subtree to the
  // end of the tree.
  QTreeWidgetItemIterator it = start ? QTreeWidgetItemIterator(start) : QTreeWidgetItemIterator(this);
  for (; *it; ++it)
    if (NodeObject(*it) == object && TNodeKind((*it)->data(0, kKindRole).toInt()) != nkFolder) return *it;
  return nullptr;
}

QTreeWidgetItem* TcxMetaObjectTreeList::EnsureObjectNode(TVGObject* object) {
  if (!object) return nullptr;
  // Each round loads one pending node and searches again. For a table in a schema of a closed
  // database, the rounds load the database, the schema and the table list, and the fourth search
  // finds the table. It ends because a loaded node is no longer pending.
  for (;;) {
    if (QTreeWidgetItem* node = FindObjectNode(object)) return node;
    // The pending node that leads to the object: one showing an ancestor of it, or a list that
    // holds it (or holds an ancestor).
    QTreeWidgetItem* lead = nullptr;
    for (QTreeWidgetItemIterator it(this); *it && !lead; ++it) {
      if (!(*it)->data(0, kPendingRole).toBool()) continue;
      TVGObject* shown = NodeObject(*it);
      if (object->IsDescendantOf(shown)) {
        lead = *it;
      } else if (auto* list = dynamic_cast<TVGObjectList*>(shown)) {
        // The object's ancestors are tried as well, since a schema list can hold the schema of a
        // table that isn't in the list itself.
        for (TVGObject* o = object; o && !lead; o = o->GetParent())
          if (list->IndexOf(o) >= 0) lead = *it;
      }
    }
    // No closed branch leads there, for instance because a filter keeps the object out.
    if (!lead) return nullptr;
    LoadChildren(lead);
  }
}

// --- Choosing

void TcxMetaObjectTreeList::DoSelectedObjectChanged() {
  if (OnSelectedObjectChanged) OnSelectedObjectChanged(this);
}

void TcxMetaObjectTreeList::DoObjectChosen(TVGObject* object) {
  if (OnObjectChosen) OnObjectChosen(this, object);
}

void TcxMetaObjectTreeList::DoCancel() {
  if (OnCancel) OnCancel();
}

// The node is passed by reference because connecting rebuilds the tree and frees the old item; the
// caller goes on with the new one.
bool TcxMetaObjectTreeList::CanChooseNode(QTreeWidgetItem*& node) {
  TVGObject* object = NodeObject(node);
  if (!object) return false;
  if (auto* database = dynamic_cast<TMetaDatabase*>(object)) {
    // With confirmation turned off, an unconnected database is accepted as it is and no connection
    // is made here.
    if (database->GetConnected() || !ConfirmDatabaseConnect) return true;
    const QString question = Localized("langDoYouWantToConnect",
                                       "Connection to database '%s' is not established yet.\r\nDo you want to "
                                       "connect to it?")
                                 .replace(QStringLiteral("%s"), database->GetName());
    if (!ConfirmYesNo(question)) return false;
    // Connected here and now (the main window is not asked to), then its node is found again.
    database->Connect();
    Rebuild();
    node = FindObjectNode(database);
    // After the rebuild the filters may leave the database out.
    if (!node) return false;
    const int image = database->GetImageIndex();
    SetTreeListNodeImages(node, image, image);
    bool result = database->GetConnected();
    // Keeps itemExpanded from reaching NodeExpanded, so LoadChildren is called directly below and
    // its exceptions go to the caller.
    const QSignalBlocker blocker(this);
    if (result && database->HasNameSpaces() && FShowSchemas) {
      // Once its schemas are shown the database is a folder. With folder selection off, the first
      // Enter connects and opens it but returns false, so nothing is chosen yet.
      result = FAllowFolderSelection;
      node->setExpanded(true);
      LoadChildren(node);
    }
    FocusTreeListNode(node, false);
    return result;
  }
  // Outside server mode any node with an object may be chosen; the rules below concern schemas,
  // lists and servers.
  if (!FServerMode) return true;
  if (object->InheritsFrom(TMetaNameSpace::StaticClass())) return true;
  auto* server = dynamic_cast<TMetaServer*>(object);
  // The objects below a schema that the tree offers here are chosen as anywhere else.
  if (!server) return !object->InheritsFrom(TVGObjectList::StaticClass());
  if (!ConnectServerOnDemand) return false;
  // An existing connection is enough, and the user isn't asked.
  if (server->HasConnectedDatabases()) return true;
  TMetaDatabases* databases = server->GetDatabases();
  if (databases->GetCount() == 0) return false;
  if (!ConfirmYesNo(Localized("langNoConnection", "No available connection to server"))) return false;
  // The first database in the server's list is the one connected, whether or not the tree shows
  // it.
  auto* database = static_cast<TMetaDatabase*>(databases->GetItem(0));
  const bool connected = database->Connect();
  if (connected) {
    Rebuild();
    node = FindObjectNode(server);
    if (node) FocusTreeListNode(node, false);
  }
  return connected;
}

void TcxMetaObjectTreeList::ChooseNode(QTreeWidgetItem* node) {
  if (!node) node = currentItem();
  if (!node || !CanChooseNode(node)) return;
  // OnCancel fires on a successful choice too, ahead of the others. The selected object is set
  // before the remaining callbacks, so a handler that reads it gets the new one.
  DoCancel();
  FSelectedObject = NodeObject(node);
  DoSelectedObjectChanged();
  DoObjectChosen(FSelectedObject);
}

void TcxMetaObjectTreeList::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A node with children falls through to the standard key handling unless folders may be
      // chosen.
      if (QTreeWidgetItem* node = currentItem(); node && (!HasChildNodes(node) || FAllowFolderSelection)) {
        event->accept();
        ChooseNode(node);
        return;
      }
      break;
    case Qt::Key_Escape:
      // Escape ends here; the base class would leave it unused and it would travel on to the
      // parent widget.
      event->accept();
      DoCancel();
      QCoreApplication::processEvents();
      return;
    default:
      break;
  }
  QTreeWidget::keyPressEvent(event);
}

// Gives null for other buttons, for empty space and for a row that isn't current. If the row's
// rectangle begins at x 40, a click at 25 falls on the indentation or expand button and gives
// null, one at 52 gives the node.
QTreeWidgetItem* ClickedFocusedNode(QTreeWidget* tree, QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return nullptr;
  const QPoint point = event->position().toPoint();
  QTreeWidgetItem* node = tree->itemAt(point);
  // A click on the expand button opens the node; only a click on the row chooses it.
  if (!node || node != tree->currentItem() || point.x() < tree->visualItemRect(node).left()) return nullptr;
  return node;
}

void TcxMetaObjectTreeList::mouseReleaseEvent(QMouseEvent* event) {
  QTreeWidget::mouseReleaseEvent(event);
  QTreeWidgetItem* node = ClickedFocusedNode(this, event);
  // Choosing comes last because it may rebuild the tree, after which the node no longer exists.
  if (node && (!HasChildNodes(node) || FAllowFolderSelection)) ChooseNode(node);
}

// --- Listening

void TcxMetaObjectTreeList::ObjectDestroyed(TVGObject* object) {
  // A copy, since DeleteNode changes FNodes while the loop runs.
  const QList<QTreeWidgetItem*> nodes = FNodes.values(object);
  for (QTreeWidgetItem* node : nodes) {
    // A node may already have gone with an ancestor's.
    if (!FNodes.contains(object, node)) continue;
    DeleteNode(node);
  }
  FNodes.remove(object);
  FWatchedLists.removeIf([object](TVGObjectList* list) { return static_cast<TVGObject*>(list) == object; });
  // The pointer is dropped without calling OnSelectedObjectChanged; no rebuild is asked for here
  // either.
  if (object == FSelectedObject) FSelectedObject = nullptr;
  if (object == FRootObject) FRootObject = nullptr;
  FNodeCache.Clear();
}

void TcxMetaObjectTreeList::ListChanged() {
  if (FQuiet > 0 || FRebuildPending) return;
  FRebuildPending = true;
  // A hundred changes in a row lead to one rebuild, made when control is back in the event loop.
  // With the tree as context, the timer doesn't fire after the tree is gone.
  QTimer::singleShot(0, this, [this] {
    if (!FRebuildPending) return;
    // Nothing above the event loop would catch an exception, so it is shown here.
    try {
      Rebuild();
    } catch (const std::exception& error) {
      ShowExceptionMessage(&error);
    }
  });
}

// --- Refresh

void TcxMetaObjectTreeList::RefreshMetadata() {
  if (!FRootObject && !FServerMode) return;
  TCommonFormManager* forms = GetFormManager();
  if (forms) forms->ShowProgress(isVisible() ? this : nullptr, Localized("langRefreshingMetadata", "Refreshing Metadata..."));
  bool refreshing = false;
  try {
    // Reading lists sends change notices; they are muted here, and the Rebuild below stands in for
    // them.
    Quietly(FQuiet, [&] {
      // The root's registered lists, then every list an open node shows.
      QList<IRefreshable*> lists;
      if (FRootObject) {
        FRootObject->CollectUnions();
        for (int i = 0; i < FObjectClasses.GetCount(); ++i)
          if (auto* r = dynamic_cast<IRefreshable*>(
                  FRootObject->FindChildListByItemClass(FObjectClasses.GetClass(i), true)))
            lists << r;
      }
      // Deepest first (reversed pre-order): reading a list may replace the lists below its
      // objects, never those above.
      QList<QTreeWidgetItem*> nodes;
      for (QTreeWidgetItemIterator it(this); *it; ++it) nodes.prepend(*it);
      QList<IRefreshable*> shown;
      for (QTreeWidgetItem* node : nodes) {
        QTreeWidgetItem* const* it = &node;
        // A branch that was never opened is left alone; it is read or shown when the user opens
        // it.
        if ((*it)->data(0, kPendingRole).toBool()) continue;
        TVGObject* object = NodeObject(*it);
        const auto kind = TNodeKind((*it)->data(0, kKindRole).toInt());
        IRefreshable* r = nullptr;
        if (kind == nkList)
          r = dynamic_cast<IRefreshable*>(object);
        else if (kind == nkDatabase)
          if (auto* database = static_cast<TMetaDatabase*>(object); database->HasNameSpaces())
            r = dynamic_cast<IRefreshable*>(database->GetNameSpaces());
        // Two nodes may show the same list, which is read once, at its deepest place.
        if (r && !shown.contains(r)) shown << r;
      }
      // The root's lists follow the ones shown by nodes, leaving out those already queued.
      for (IRefreshable* r : lists)
        if (!shown.contains(r)) shown << r;
      lists = shown;
      // From here on lists may have changed, so a failure has to rebuild the nodes as well. An
      // earlier failure leaves the tree as it was.
      refreshing = true;
      for (IRefreshable* r : lists) r->RefreshableRefresh(rfList, TMetadataFilter());
    });
    Rebuild();
  } catch (...) {
    if (refreshing) {
      try {
        // A second failure is swallowed so that the caller gets the first one, which the final
        // throw passes on.
        Rebuild();
      } catch (...) {
      }
    }
    if (forms) forms->HideProgress();
    FNodeCache.Clear();
    throw;
  }
  if (forms) forms->HideProgress();
  FNodeCache.Clear();
}
