#pragma once
// The dependencies frame of an object editor window: side by side, the objects the edited object
// depends on ("Depends on", left) and the objects that reference it ("Referenced by", right), each
// list in its own titled presentation. The window loads the object's dependency set (through the
// database's dependencies manager: LoadDependencies does it for callers without one of their own);
// the frame only sorts the relations of that set into its two lists.
//
// The object and the listed objects are not owned. When the object is destroyed the frame lets go
// of it and empties its lists; objects that are destroyed leave the lists by themselves.
//
// Usage:
//   auto* frame = new TfrmObjectDependencies(editor, popupMenu, classManager);
//   frame->SetObject(view);
//   frame->LoadDependencies();   // "Depends on": the view's table; "Referenced by": what reads the view
//
// Threads: GUI thread only.

#include "SelectedObjectsSource.h"
#include "fruAppBase.h"

#include <memory>

class QMenu;
class QSplitter;
class TDBACoreClassManager;
class TfrmObjectDependenciesPresentation;
class TfrmTitled;
class TMetaObject;
class TObject;
class TSilentPseudoObjectList;
class TVGCommandContext;
class TVGObject;

class TfrmObjectDependencies : public TfrmAppBase, public ISelectedObjectsSource {
  Q_OBJECT
 public:
  // The class manager is required; the popup menu (not owned) is the presentations'.
  TfrmObjectDependencies(QWidget* owner, QMenu* popupMenu, TDBACoreClassManager* classManager);
  ~TfrmObjectDependencies() override;

  // Binds the object (watching its destruction) and, with an object, sorts its dependency set into
  // the two lists.
  void SetObject(TMetaObject* object);
  TMetaObject* GetObject() const { return FObject; }
  // Loads the object's dependencies of both directions from its database, then the lists. Catalog
  // errors reach the caller; the lists are then empty.
  void LoadDependencies();
  // The lists again from the object's dependency set.
  void ReloadLists();

  // The focused object of the active presentation when it is a metadata object; else null.
  TVGObject* GetSelectedObject();
  void EditSelected();
  void RenameSelected();
  void DropSelected();
  // The presentation that holds the focus, else the one that held it last.
  TfrmObjectDependenciesPresentation* GetActivePresentation();
  QWidget* GetFocusControl();

  TSilentPseudoObjectList* GetReferencedByList() const { return FReferencedBy.get(); }
  TSilentPseudoObjectList* GetDependsOnList() const { return FDependsOn.get(); }
  TfrmObjectDependenciesPresentation* GetReferencedByPresentation() const { return FReferencedByPresentation; }
  TfrmObjectDependenciesPresentation* GetDependsOnPresentation() const { return FDependsOnPresentation; }
  QWidget* GetDependsOnPanel() const { return pnlDependsOnObjects; }
  TVGCommandContext* GetCommandContext() const { return FCommandContext.get(); }

  // ISelectedObjectsSource: the selected object.
  void GetSelectedObjects(TVGLinkList* objects) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class TListener;
  friend class TListener;
  TfrmObjectDependenciesPresentation* CreatePresentation(QWidget* panel, const QString& title, int image,
                                                         TSilentPseudoObjectList* list, QMenu* popupMenu);
  void ObjectDestroyed(TObject* sender);

  std::unique_ptr<TListener> FListener;
  std::unique_ptr<TVGCommandContext> FCommandContext;
  std::unique_ptr<TSilentPseudoObjectList> FReferencedBy;
  std::unique_ptr<TSilentPseudoObjectList> FDependsOn;
  TMetaObject* FObject = nullptr;
  QWidget* pnlDependsOnObjects;
  QWidget* pnlDependentObjects;
  QSplitter* spDependentObjects;
  TfrmObjectDependenciesPresentation* FReferencedByPresentation = nullptr;
  TfrmObjectDependenciesPresentation* FDependsOnPresentation = nullptr;
  TfrmObjectDependenciesPresentation* FLastActive = nullptr;
  QMetaObject::Connection FFocusConnection;
};
