#pragma once
// The tree of metadata objects in which a user picks one object: the objects of registered classes
// under a root object (a server, a database or a schema), or, in server mode, the registered
// servers with their databases, schemas and object kinds. Children are loaded when a node is first
// expanded: a kind node whose list was never read runs that list's catalog query then, so opening a
// database costs one query per node the user opens, never the whole catalog up front.
//
// Each node holds the framework object it shows; the tree listens to those objects: a destroyed
// object loses its node at once, and a change of a shown list rebuilds the tree once the event loop
// runs again (many changes, one rebuild). Every rebuild keeps the expanded nodes (by their caption
// path), the chosen object and the focused node.
//
// Contract: GUI thread only. Owners register classes and options, then set RootObject (or
// ServerMode) and show the tree; they listen to OnObjectChosen. Catalog errors of a lazy load reach
// the caller of the expand (the node stays unloaded, so the next expand tries again).
//
//   TcxMetaObjectTreeList tree;
//   tree.AddObjectClass(TMetaTable::ClassRef());
//   tree.AddObjectClass(TMetaView::ClassRef());
//   tree.OnObjectChosen = [](TcxMetaObjectTreeList*, TVGObject* object) { ... };
//   tree.SetRootObject(database);

#include "VGObjects.h"
#include "uCachedNodeIntegerMap.h"

#include <QTreeWidget>

#include <functional>
#include <memory>

class TMetaDatabase;
class TVGEnvironmentInfo;

// What a pop-up edit asks of the tree it drops down.
class IPopupTreeList {
 public:
  virtual ~IPopupTreeList() = default;
  virtual std::function<void()> GetOnCancel() const = 0;
  virtual void SetOnCancel(std::function<void()> handler) = 0;
  virtual bool IsChoosableNode(QTreeWidgetItem* node) = 0;
};

// The tree's focused node when the left button was released on its row (not on its expand
// button); null otherwise.
QTreeWidgetItem* ClickedFocusedNode(QTreeWidget* tree, QMouseEvent* event);

// The text an object is shown by in trees and choosers: its full name, or its name where the full
// name is empty (a database without an alias).
QString ObjectCaption(TVGObject* object, int mode, bool withParents);

class TcxMetaObjectTreeList : public QTreeWidget, public IPopupTreeList {
  Q_OBJECT
 public:
  // What a node stands for.
  enum TNodeKind { nkObject, nkList, nkFolder, nkServer, nkDatabase, nkContainer };
  static constexpr int kObjectRole = Qt::UserRole + 3001;
  static constexpr int kKindRole = Qt::UserRole + 3002;
  // The member list a folder node shows.
  static constexpr int kListRole = Qt::UserRole + 3003;
  // A node whose children are made on its first expand; False once they are.
  static constexpr int kPendingRole = Qt::UserRole + 3004;

  explicit TcxMetaObjectTreeList(QWidget* owner = nullptr);
  ~TcxMetaObjectTreeList() override;

  // Registered classes: the kinds of objects the tree offers, in registration order.
  void AddObjectClass(TVGObjectClass cls) { FObjectClasses.Add(cls); }
  void ClearObjectClasses() { FObjectClasses.Clear(); }
  const TVGClassList& GetObjectClasses() const { return FObjectClasses; }

  TVGObject* GetRootObject() const { return FRootObject; }
  // Rebuilds when a root is set and a class is registered; nothing when unchanged.
  void SetRootObject(TVGObject* object);
  TVGObject* GetSelectedObject() const { return FSelectedObject; }
  // Focuses the object's node (loading the nodes above it as needed) and keeps the object.
  void SetSelectedObject(TVGObject* object);
  QList<TVGObject*>& ExcludedObjects() { return FExcludedObjects; }

  bool GetAllowFolderSelection() const { return FAllowFolderSelection; }
  void SetAllowFolderSelection(bool value) { FAllowFolderSelection = value; }
  bool GetGroupUnionsByParent() const { return FGroupUnionsByParent; }
  void SetGroupUnionsByParent(bool value);
  bool GetHideInvisibleObjects() const { return FHideInvisibleObjects; }
  void SetHideInvisibleObjects(bool value);
  int GetFolderNameMode() const { return FFolderNameMode; }
  void SetFolderNameMode(int mode) { FFolderNameMode = mode; }
  bool GetServerMode() const { return FServerMode; }
  void SetServerMode(bool value) { FServerMode = value; }
  bool GetShowServersOnly() const { return FShowServersOnly; }
  void SetShowServersOnly(bool value);
  bool GetShowServersAndDatabases() const { return FShowServersAndDatabases; }
  void SetShowServersAndDatabases(bool value);
  bool GetCurrentServerOnly() const { return FCurrentServerOnly; }
  void SetCurrentServerOnly(bool value);
  bool GetShowSchemas() const { return FShowSchemas; }
  void SetShowSchemas(bool value);
  bool ConnectServerOnDemand = true;
  bool SelectQueriesOnly = false;
  bool ConfirmDatabaseConnect = false;
  bool ConnectedDatabasesOnly = false;
  bool AutoSelectFirst = true;

  // Found through the owners on first use unless set.
  TVGEnvironmentInfo* GetEnvironmentInfo();
  void SetEnvironmentInfo(TVGEnvironmentInfo* info) { FEnvironmentInfo = info; }

  // Clears and fills the tree again, keeping the expanded nodes, the chosen object and the focus.
  virtual void Rebuild();
  // Reads the registered lists of the root and every list the open nodes show from the catalog
  // again ("Refreshing Metadata..." meanwhile), then rebuilds.
  void RefreshMetadata();
  void FocusSelectedObject();
  // The chosen database, or the database of the chosen object; null for server-level objects.
  TMetaDatabase* GetCurrentDatabase();

  // The object of the node; null for none.
  static TVGObject* NodeObject(const QTreeWidgetItem* node);
  // The first node from the start onward (whole tree, made nodes only) that shows the object.
  QTreeWidgetItem* FindObjectNode(TVGObject* object, QTreeWidgetItem* start = nullptr);
  // The object's node, loading the pending nodes above it until it is found; null when the tree
  // does not show it.
  QTreeWidgetItem* EnsureObjectNode(TVGObject* object);
  // Makes a pending node's children (catalog errors propagate; the node stays pending).
  void LoadChildren(QTreeWidgetItem* node);
  // Has children or will have them on expand.
  static bool HasChildNodes(const QTreeWidgetItem* node);
  // The nodes without children below the node, cached until the next rebuild.
  int GetLeafCount(const QTreeWidgetItem* node) { return FNodeCache.GetValue(node); }

  // Takes the node (or the focused one) as the user's choice when CanChooseNode allows.
  void ChooseNode(QTreeWidgetItem* node);

  // IPopupTreeList: every node may be chosen.
  std::function<void()> GetOnCancel() const override { return OnCancel; }
  void SetOnCancel(std::function<void()> handler) override { OnCancel = std::move(handler); }
  bool IsChoosableNode(QTreeWidgetItem*) override { return true; }

  std::function<void(TcxMetaObjectTreeList* sender, TVGObject* object, bool& accept)> OnFilterObject;
  std::function<void(TcxMetaObjectTreeList* sender, TVGObject* object)> OnObjectChosen;
  std::function<void(TcxMetaObjectTreeList* sender)> OnSelectedObjectChanged;
  std::function<void()> OnCancel;

 protected:
  virtual void DoObjectChosen(TVGObject* object);
  virtual void BeforeRebuild() {}
  virtual void AfterRebuild() {}
  virtual void AcceptsObject(TVGObject* object, bool& accept);
  // Connects on demand; may find the node again after a connect and hand back the new one.
  virtual bool CanChooseNode(QTreeWidgetItem*& node);
  virtual void ObjectDestroyed(TVGObject* object);
  // A shown list or object changed: one rebuild when the event loop runs again.
  virtual void ListChanged();
  virtual void DoCancel();

  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  class TListener;
  friend class TListener;
  class TDelegate;

  void DoSelectedObjectChanged();
  void ClearNodes();
  // Rebuilds on the list's changes although it has no node.
  void WatchList(TVGObjectList* list);
  // Deletes the node and the nodes below it, leaving the objects' listeners.
  void DeleteNode(QTreeWidgetItem* node);
  void Unregister(QTreeWidgetItem* node);
  QTreeWidgetItem* AddObjectNode(QTreeWidgetItem* parent, TVGObject* object, int mode, bool withParents,
                                 TNodeKind kind, bool pending);
  void AddDatabaseNode(QTreeWidgetItem* parent, TMetaDatabase* database);
  void AddObjects(QTreeWidgetItem* parent, TVGObjectList* list);
  void AddListItems(QTreeWidgetItem* parent, TVGObjectList* list, int folderMode);
  void AddListNode(QTreeWidgetItem* parent, TVGObjectList* list);
  void AddKindNodes(QTreeWidgetItem* parent, TVGObject* container);
  void FillRoot();
  void FillServers();
  bool IsShown(TVGObject* object);
  bool Accepts(TVGObject* object);
  // A list that was read (or cannot be read); its shown items can be counted. The list stamp, not
  // the rows stamp: reading the objects of a list (rfList) does not load every column of each.
  static bool IsLoaded(TVGObjectList* list);
  bool HasShownItem(TVGObjectList* list);
  // Registered classes other than databases and schemas: the kinds below a container.
  bool IsKindClass(TVGObjectClass cls) const;
  bool HasKindClasses() const;
  void SelectFirstAcceptableNode();
  QStringList NodePath(const QTreeWidgetItem* node) const;
  QTreeWidgetItem* NodeByPath(const QStringList& path);
  void NodeExpanded(QTreeWidgetItem* node);

  TVGClassList FObjectClasses;
  TVGObject* FRootObject = nullptr;
  TVGObject* FSelectedObject = nullptr;
  QList<TVGObject*> FExcludedObjects;
  bool FAllowFolderSelection = false;
  bool FGroupUnionsByParent = true;
  bool FHideInvisibleObjects = true;
  int FFolderNameMode = 0;
  bool FServerMode = false;
  bool FShowServersOnly = false;
  bool FShowServersAndDatabases = false;
  bool FCurrentServerOnly = false;
  bool FShowSchemas = true;
  TVGEnvironmentInfo* FEnvironmentInfo = nullptr;
  bool FEnvironmentInfoLooked = false;
  TCachedNodeIntegerMap FNodeCache;
  std::unique_ptr<TListener> FListener;
  // Watches the root, and the lists whose objects stand at root level, apart from the nodes: they
  // have no node of their own.
  std::unique_ptr<TListener> FRootListener;
  QList<TVGObjectList*> FWatchedLists;
  QMultiHash<TVGObject*, QTreeWidgetItem*> FNodes;
  // Our own loads and rebuilds change lists; those changes schedule nothing.
  int FQuiet = 0;
  bool FRebuildPending = false;
  QTreeWidgetItem* FSelectedNode = nullptr;
};
