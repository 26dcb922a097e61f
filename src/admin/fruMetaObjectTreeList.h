#pragma once
// A small frame holding a metadata object tree with an optional "Refresh" link above it: the
// pop-up of the rows and edits in which a user picks an object, and the routines that make it the
// pop-up of an edit. GUI thread only.

#include "MetaSynonymTargets.h"
#include "cxMetaObjectTreeList.h"

#include <QWidget>

class QLabel;
class TcxImagePopupEdit;

class TfrmMetaObjectTreeList : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmMetaObjectTreeList(QWidget* owner = nullptr, bool showRefreshPanel = true);

  TcxMetaObjectTreeList* GetTreeList() const { return FTreeList; }
  QWidget* GetAdditionalPanel() const { return pnlAdditional; }
  QLabel* GetRefreshLabel() const { return laRefresh; }

  void AddObjectClass(TVGObjectClass cls) { FTreeList->AddObjectClass(cls); }
  void AddObjectClasses(const TVGClassList& classes);
  void ClearObjectClasses() { FTreeList->ClearObjectClasses(); }
  void SetRootObject(TVGObject* object) { FTreeList->SetRootObject(object); }
  TVGObject* GetSelectedObject() const { return FTreeList->GetSelectedObject(); }
  void SetSelectedObject(TVGObject* object) { FTreeList->SetSelectedObject(object); }
  void SetEnvironmentInfo(TVGEnvironmentInfo* info) { FTreeList->SetEnvironmentInfo(info); }
  void SetHideInvisibleObjects(bool value) { FTreeList->SetHideInvisibleObjects(value); }
  void SetOnObjectChosen(std::function<void(TcxMetaObjectTreeList*, TVGObject*)> handler) {
    FTreeList->OnObjectChosen = std::move(handler);
  }
  void SetOnCancel(std::function<void()> handler) { FTreeList->OnCancel = std::move(handler); }
  void SetOnFilterObject(std::function<void(TcxMetaObjectTreeList*, TVGObject*, bool&)> handler) {
    FTreeList->OnFilterObject = std::move(handler);
  }

  // The "Refresh" link: the tree reads its lists from the catalog again.
  void laRefreshClick();

 private:
  void CreateTreeList();

  QWidget* pnlAdditional;
  QLabel* laRefresh;
  QWidget* pnlTreeList;
  TcxMetaObjectTreeList* FTreeList = nullptr;
};

// The panel above an object tree: window colour, 22 pixels high, with the link "Refresh" at its
// right; a click runs the handler (its errors are shown). The link goes to label when given.
QWidget* CreateRefreshPanel(QWidget* parent, std::function<void()> onRefresh, QLabel** label = nullptr);

// A tree frame with the refresh panel, made the pop-up of the edit, with its cancel and chosen
// handlers.
TfrmMetaObjectTreeList* CreateObjectTreePopup(QWidget* owner, TcxImagePopupEdit* edit, std::function<void()> onCancel,
                                              std::function<void(TcxMetaObjectTreeList*, TVGObject*)> onChosen);
// The same, offering the classes (in order) under the root object.
TfrmMetaObjectTreeList* CreateObjectTreePopupForClasses(
    QWidget* owner, TcxImagePopupEdit* edit, const TVGClassList& classes, TVGObject* rootObject,
    std::function<void()> onCancel, std::function<void(TcxMetaObjectTreeList*, TVGObject*)> onChosen);
// The frame offers what the synonym may point to on its server (ISynonymTargets), under the
// synonym's database, with its current target chosen.
void SetupSynonymTargetTree(TMetaObject* synonym, TfrmMetaObjectTreeList* frame);
