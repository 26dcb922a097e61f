#pragma once
// Frames in which a user picks one metadata object from a drop-down tree: TfrmSelectMetaObject (the
// objects of registered classes under a root object, with a "Refresh" link in the pop-up) and
// TfrmSelectDatabase (the databases of the registered servers). The edit also takes a typed name:
// Enter chooses the object whose qualified name ("schema.table") or, when it is the only one of
// that name, plain name equals the text, case ignored. The chosen object is watched: its refreshes
// redisplay it and its destruction empties the frame. GUI thread only.

#include "cxMetaObjectTreeList.h"
#include "fruDBALocalized.h"

#include <functional>
#include <memory>

class QLabel;
class TcxImagePopupEdit;
class TMetaObject;

class TfrmSelectMetaObject : public TfrmDBALocalized {
  Q_OBJECT
 public:
  explicit TfrmSelectMetaObject(QWidget* owner = nullptr);
  ~TfrmSelectMetaObject() override;

  TcxImagePopupEdit* GetEdit() const { return peMetaObject; }
  TcxMetaObjectTreeList* GetTreeList() const { return FTree; }
  QWidget* GetAdditionalPanel() const { return pnlAdditional; }

  void AddObjectClass(TVGObjectClass cls) { FTree->AddObjectClass(cls); }
  void ClearObjectClasses() { FTree->ClearObjectClasses(); }
  int GetObjectClassCount() const { return FTree->GetObjectClasses().GetCount(); }
  TVGObjectClass GetObjectClass(int index) const { return FTree->GetObjectClasses().GetClass(index); }

  void SetRootObject(TVGObject* object);
  TVGObject* GetRootObject() const { return FTree->GetRootObject(); }
  // Chooses the object (OnSelect fires); nothing when it is the tree's selection already.
  void SetSelectedObject(TVGObject* object);
  TVGObject* GetSelectedObject() const { return FTree->GetSelectedObject(); }
  TMetaObject* GetSelectedMetaObject() const;
  // The object shown in the edit (null after it was destroyed).
  TMetaObject* GetShownObject() const { return FObject; }

  void SetObjectFilter(std::function<void(TcxMetaObjectTreeList*, TVGObject*, bool&)> filter) {
    FTree->OnFilterObject = std::move(filter);
  }
  void SetHideInvisibleObjects(bool value) { FTree->SetHideInvisibleObjects(value); }
  void SetSelectQueriesOnly(bool value) { FTree->SelectQueriesOnly = value; }
  void SetFolderNameMode(int mode);
  void SetEmptyText(const QString& text);
  void SetEmptyImageIndex(int index);
  QList<TVGObject*>& GetExcludedObjects() { return FTree->ExcludedObjects(); }

  void RefreshMetadata() { FTree->RefreshMetadata(); }
  void laRefreshClick() { RefreshMetadata(); }
  virtual void Rebuild() { FTree->Rebuild(); }
  // Chooses the object the text names (see the top of this file); False when none does.
  bool ChooseByName(const QString& text);

  std::function<void(TfrmSelectMetaObject* sender, TVGObject* object)> OnSelect;
  std::function<void(TfrmSelectMetaObject* sender, TVGObject* object)> OnObjectRefreshed;

 protected:
  virtual void DoSelect(TVGObject* object);
  virtual void DoObjectRefreshed(TVGObject* object);
  virtual void ObjectChosen(TVGObject* object);
  virtual void ObjectRefreshed(TVGObject* object);
  virtual void ObjectDestroyed(TVGObject* object);
  virtual bool CanShowRefreshPanel() { return true; }
  virtual void peMetaObjectPropertiesInitPopup();
  // The object the text names among the offered ones; null when none or several plain names match.
  virtual TVGObject* FindByName(const QString& text);
  void UpdateDisplay();
  void LayoutEdit();
  void resizeEvent(QResizeEvent* event) override;

  TcxImagePopupEdit* peMetaObject;
  QWidget* FPopupPanel;
  QWidget* pnlAdditional;
  QLabel* laRefresh;
  TcxMetaObjectTreeList* FTree;

 private:
  class TWatcher;
  void Watch(TMetaObject* object);
  void Unwatch();

  std::unique_ptr<TWatcher> FWatcher;
  TMetaObject* FObject = nullptr;
  QString FEmptyText;
  int FEmptyImageIndex = 0;
};

class TfrmSelectDatabase : public TfrmSelectMetaObject {
  Q_OBJECT
 public:
  explicit TfrmSelectDatabase(QWidget* owner = nullptr);

  void SetShowServersOnly(bool value) { FTree->SetShowServersOnly(value); }
  void SetShowSchemas(bool value) { FTree->SetShowSchemas(value); }
  void SetShowServersAndDatabases(bool value) { FTree->SetShowServersAndDatabases(value); }
  void SetCurrentServerOnly(bool value) { FTree->SetCurrentServerOnly(value); }
  void SetConnectServerOnDemand(bool value) { FTree->ConnectServerOnDemand = value; }
  void SetConfirmDatabaseConnect(bool value) { FTree->ConfirmDatabaseConnect = value; }
  void SetConnectedDatabasesOnly(bool value) { FTree->ConnectedDatabasesOnly = value; }

 protected:
  bool CanShowRefreshPanel() override { return false; }
  void peMetaObjectPropertiesInitPopup() override;
  // A database by its alias, else by its name.
  TVGObject* FindByName(const QString& text) override;
};
