#pragma once
// The object editor window: the object window (database and object selectors in the navigation
// bar) with a page control whose pages every object kind can have: the objects it depends on and
// that depend on it ("&Dependencies"), the privileges granted on it ("P&ermissions"), the
// privileges it holds as a grantee ("&Grants") and its definition script ("&SQL"). The editors of
// the object kinds derive from it and add their pages to the same page control.
//
// The frames of the pages are made when their page is shown and freed when the user leaves it, so
// a page always shows what the server holds when the user comes back to it. The window's commands
// (refresh, duplicate, rename, drop, report, copy to the SQL script window) go through the form
// manager and its behaviour manager; the grant and dependency commands mirror those of the frame
// on the active page. The active page is kept per object with the window placement
// ("Pages_ActivePageIndex" under the section "<database alias>\<type name>\<object path>").
//
// GUI thread only.
//
//   auto* editor = static_cast<TfmDBObjectEditor*>(formManager->FindObjectEditor(table));
//   editor->SetActivePage(editor->tsGrants);   // the grant matrix of the table

#include "SelectedObjectsSource.h"
#include "fuDBObject.h"
#include "uTextSearchCommands.h"

#include <QPointer>

#include <memory>

class QAction;
class QMenu;
class QTabWidget;
class TActionList;
class TNavBarGroup;
class TVGCommandContext;
class TVGCommandList;
class TVGCommandRegistry;
class TVGObjectList;
class TfrmCustomGrants;
class TfrmItems;
class TfrmObjectDependencies;
class TfrmSQL;

class TfmDBObjectEditor : public TfmDBObject,
                          public ITextSearchCommands,
                          public ISelectedObjectsSource,
                          public IObjectEditorMarker {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Object Editor")
 public:
  // The class manager is the current one for the first form.
  Q_INVOKABLE explicit TfmDBObjectEditor(QWidget* owner = nullptr);
  TfmDBObjectEditor(QWidget* owner, TDBACoreClassManager* manager);
  ~TfmDBObjectEditor() override;

  // ---- pages ----
  // A page of the page control (subclasses add theirs); the page is the widget to fill. Index -1
  // appends it.
  QWidget* AddPage(const QString& name, const QString& caption, int index = -1);
  bool IsPageVisible(QWidget* page) const;
  // Shows or hides the page's tab; nothing when it already is so.
  void SetPageVisible(QWidget* page, bool visible);
  QWidget* GetActivePage() const;
  // Makes the page active (loading it as the user's choice does); a hidden page is not chosen.
  void SetActivePage(QWidget* page);
  // Activates the first visible page when the active one is hidden or there is none.
  void EnsureVisiblePageActive();
  // The caption of the page that was active last (without ampersands; empty without one).
  const QString& GetLastActivePageCaption() const { return FLastPageCaption; }

  // The frames of the pages; null while their page is not shown.
  TfrmSQL* GetSQLFrame() const { return FSQLFrame; }
  TfrmObjectDependencies* GetDependenciesFrame() const { return FDependenciesFrame; }
  TfrmCustomGrants* GetPermissionsFrame() const { return FPermissionsFrame; }
  TfrmCustomGrants* GetGrantsFrame() const { return FGrantsFrame; }
  QMenu* GetDependenciesPopupMenu() const { return FDependenciesPopup; }

  bool IsRefreshing() const { return FRefreshing; }
  bool IsPageChanging() const { return FPageChanging; }
  bool IsSQLPageLoading() const { return FSQLLoading; }

  // ---- what subclasses answer ----
  // Whether the window holds the object in the update state while it shows its properties.
  virtual bool KeepsObjectInUpdate() { return false; }
  // Whether switching to the page shows the "Refreshing %s..." progress; every page but SQL.
  virtual bool IsRefreshablePage(QWidget* page);
  virtual bool RestoresActivePage() { return true; }
  // The presentation that shows the object's sub-items, or null.
  virtual TfrmItems* GetSubItemsPresentation() { return nullptr; }
  // The list shown by that presentation, or null.
  virtual TVGObjectList* GetSubItemsList();
  // The object type code of the item class of that list; -1 without list or item class.
  virtual int GetSubItemsObjectType();
  virtual void GetNoObjectsCloseMessage(QString& text);
  virtual void GetNoObjectsBackMessage(QString& text);
  virtual bool IsServerLevelObject();
  // No editor prints its structure: the action is hidden.
  virtual void PrintStructure() {}
  // The database chosen has no objects of the edited kind; without keep the window closes.
  virtual void NoObjectsLeft(bool keep);

  // ---- search (the SQL page's editor while it is active) ----
  virtual bool CanFind();
  virtual bool CanReplace();
  virtual bool CanFindNext();
  virtual void Find();
  virtual void Replace();
  virtual void FindNext();
  bool CanSearchAgain() override { return CanFindNext(); }
  void SearchAgain() override { FindNext(); }

  // The twelve grant actions follow the frame of the Permissions (Grants) page; all disabled
  // without it. The frames call these whenever their own action states change.
  virtual void UpdatePermissionActions(QObject* sender);
  virtual void UpdateGrantActions(QObject* sender);
  virtual void ReportStructure();
  // Fills the sub-object group from the sub-items presentation's actions.
  virtual void BuildSubItemActions();
  // Once after each placement restore: the page stored for the object.
  virtual void RestoreActivePage();

  // ---- commands ----
  void Duplicate();
  void RenameObject();
  void DropObject();
  void CopyToSQLScript();
  void Refresh();

  // ---- the window ----
  void GetFormCaption(QString& caption) override;
  void GetPlacementSection(QString& text) override;
  void StorePlacement() override;
  void RestorePlacement() override;
  bool CanRestorePlacement() override;
  void UpdateImage() override;
  void UpdateObjectActions() override;
  int GetImageIndex() override;
  QWidget* GetDefaultFocusControl() override;
  int GetHelpContextId() override;
  void ShowSQLHelp() override;
  void FillWindowMenu(QMenu* menu) override;
  void GetDesktopText(QString& text, int index) override;
  // The window kind, the object's kind caption and its path.
  void FillDesktopItem(TDBAProfileWindow& item, int index) override;
  bool IsBoundToObject() override { return true; }
  void FormCreate(QObject* sender) override;
  // The object being edited (the dependencies frame answers for its own selection).
  void GetSelectedObjects(TVGLinkList* objects) override;
  // The sub-items presentation, when there is one, answers whether the clipboard commands apply.
  // The commands themselves are the window's: they act on the focused control (the
  // presentation's own commands hand their work back to the window).
  bool CanCopy() override;
  bool CanCut() override;
  bool CanPaste() override;

  TVGCommandList* GetCommandList() const { return FCommandList.get(); }
  TVGCommandContext* GetCommandContext() const { return FCommandContext.get(); }
  TVGCommandRegistry* GetCommandRegistry() const { return FCommandRegistry.get(); }

  QTabWidget* Pages;
  QWidget* tsDepends;
  QWidget* pnlDependenciesTop;
  QWidget* tsGrants;
  QWidget* tsActiveGrants;
  QWidget* tsSQL;

  TNavBarGroup* nbgDepends;
  TNavBarGroup* nbgGrants;
  TNavBarGroup* nbgSQL;
  TNavBarGroup* nbgSubObject;

  TActionList* SubitemActions;
  QAction* aDuplicate;
  QAction* aRefresh;
  QAction* aPrint;
  QAction* acEditDependObj;
  QAction* acRenameDependObj;
  QAction* acDropDependObj;
  QAction* acGrant;
  QAction* acGrantWGO;
  QAction* acRevoke;
  QAction* acDeny;
  QAction* acGrantAll;
  QAction* acGrantAllWGO;
  QAction* acRevokeAll;
  QAction* acDenyAll;
  QAction* acGrantOnAll;
  QAction* acGrantOnAllWGO;
  QAction* acRevokeOnAll;
  QAction* acDenyOnAll;
  QAction* aReport;
  QAction* aRenameObject;
  QAction* aDropObject;
  QAction* aAddSubItem;
  QAction* aEditSubItem;
  QAction* aDropSubItem;
  QAction* aRenameSubItem;
  QAction* aCopySubItem;
  QAction* aPasteSubItem;
  QAction* aSQLScript;

  // The twelve grant actions in their order (tags 1 to 12).
  QList<QAction*> GetGrantActions() const;
  // The six sub-item placeholders in their order (tags 1 to 6).
  QList<QAction*> GetSubItemActions() const;

 protected:
  // Runs after the object is bound: help contexts, captions, page visibility, the active page.
  void ObjectChanged() override;
  void ObjectRefreshed() override;
  // The sub-object group is cleared before the window closes.
  void ObjectDestroyed() override;
  void Unsubscribe() override;
  // The page's content, made or refreshed: SQL, dependencies, grants or a subclass's page.
  virtual void LoadActivePage();
  // Whether the page has content to load that it does not show yet.
  virtual bool IsPageContentPending(QWidget* page);
  void PagesChange(int index);
  // Asked before the user's choice of another page takes effect (the page control shows the page
  // that was active meanwhile); False keeps that page. Also asked for a page change the window
  // makes itself while the page-change flag is set (IsPageChanging), where subclasses usually
  // allow it.
  virtual bool PagesPageChanging(QWidget* newPage);
  void LoadSQLPage();
  void FreeInactivePageFrames();

 private:
  void Init();
  void CreatePages();
  void CreateEditorActions();
  void LoadDependenciesPage();
  void LoadPermissionsPage();
  void LoadActiveGrantsPage();
  void UpdateDependencyActions();
  void CopyGrantActions(TfrmCustomGrants* frame);
  void SubItemsActionsChanged();
  void ClearSubObjectGroup();

  std::unique_ptr<TVGCommandList> FCommandList;
  std::unique_ptr<TVGCommandContext> FCommandContext;
  std::unique_ptr<TVGCommandRegistry> FCommandRegistry;
  TfrmSQL* FSQLFrame = nullptr;
  TfrmObjectDependencies* FDependenciesFrame = nullptr;
  QMenu* FDependenciesPopup = nullptr;
  TfrmCustomGrants* FPermissionsFrame = nullptr;
  TfrmCustomGrants* FGrantsFrame = nullptr;
  bool FSQLLoading = false;
  bool FRefreshing = false;
  bool FPageChanging = false;
  bool FActivePageRestored = false;
  // The page the window last accepted as active, and the guard of putting it back.
  QPointer<QWidget> FShownPage;
  bool FRevertingPage = false;
  QString FLastPageCaption;
  // The object whose update state the window has already lowered (once per binding).
  TMetaObject* FReleasedObject = nullptr;
};
