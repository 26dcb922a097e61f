#pragma once
// The frame in which the user assembles a list of metadata objects of given classes from one
// database (the target tables of a comparison): a grid of the chosen objects, each with its
// container (schema) and kind, and "Add...", "Remove" and "Remove all". Add offers, through the form
// manager's "Select objects" dialog, only objects that are not listed yet, so an object is never
// listed twice.
//
//   TOwned<TVGObjectList> items(new TVGObjectList());   // the owner's list; as a rule not owning
//   items->SetOwnsItems(false);
//   auto controller = CreateGuiController<TVGObjectCollectionGUIController>(items.get(), localizer,
//                                                                           nullptr, true, hasSchemas);
//   auto* frame = CreateFrame<TfrmMetaObjectCollection>(page, items.get(), classes, database, localizer,
//                                                       controller.get());
//
// Contract: the items list, the database and the controller outlive the frame; the frame only adds
// members to the list and removes them. A listed object that is destroyed (a refresh of the
// metadata drops a table that is gone from the server) leaves the list at once, so the list never
// holds a freed object. GUI thread only.

#include "fruBase.h"
#include "uVGObjectListGUIController.h"

#include <QSet>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class TActionList;
class TDBAFormManager;
class TMetaDatabase;
class TMetaObject;
class TfrmCoreGridPresentation;

class TVGObjectCollectionGUIController : public TVGObjectListGUIController {
  VG_CLASS(TVGObjectCollectionGUIController, TVGObjectListGUIController)
 public:
  TVGObjectCollectionGUIController(TVGObjectList* items, ILocalizerPtr localizer, IObjectAccepterPtr accepter,
                                   bool showTypeColumn, bool showContainerColumn);

  bool GetShowTypeColumn() const { return FShowTypeColumn; }
  bool GetShowContainerColumn() const { return FShowContainerColumn; }

 protected:
  bool CanEditNames() override { return false; }
  void CreateFields() override;
  void CreateColumns() override;

 private:
  bool FShowTypeColumn;
  bool FShowContainerColumn;
};

class TfrmMetaObjectCollection : public TfrmBase {
  Q_OBJECT
 public:
  // All arguments are required but the database, without which Add offers nothing; the items list
  // must not own its objects (they stay in their database's lists).
  TfrmMetaObjectCollection(QWidget* owner, TVGObjectList* items,
                           const std::vector<TVGObjectClass>& allowedClasses, TMetaDatabase* database,
                           ILocalizerPtr localizer, TVGObjectListGUIController* controller);
  ~TfrmMetaObjectCollection() override;

  // The text the grid shows while the list is empty.
  void SetEmptyText(const QString& text);
  QString GetEmptyText() const;
  // The caption of the context menu's add action.
  void SetAddCaption(const QString& text);
  void SetDatabase(TMetaDatabase* database) { FDatabase = database; }
  // The form manager whose selection dialog Add shows; the current one while none is set (a
  // server environment may keep a form manager of its own).
  void SetFormManager(TDBAFormManager* manager) { FFormManager = manager; }

  TfrmCoreGridPresentation* GetPresentation() const { return FPresentation; }
  // The context menu, built anew each time: the context add action, Remove, Remove all.
  QMenu* CreateContextMenu(QWidget* parent);

  void aAddExecute();
  void aRemoveExecute();
  void aRemoveAllExecute();
  void alTablesUpdate(QAction* action);

  // (object, the cell's text and colour): the owner colours its cells.
  std::function<void(TMetaObject* object, const QModelIndex& index, QString& text, QColor& foreground)>
      OnCustomDrawCell;

  QWidget* pnlButtons;
  QPushButton* buAddTable;
  QPushButton* buRemove;
  QPushButton* buRemoveAll;
  TActionList* alTables;
  QAction* aAdd;
  QAction* aRemove;
  QAction* aRemoveAll;
  QAction* aAddInContextPopup;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ControllerChanged(TObject* sender);
  void UpdateEmptyText();
  // Follows the destruction of every listed object.
  void WatchItems();
  void ItemDestroyed(TObject* sender);

  ILocalizerPtr FLocalizer;
  TVGObjectList* FItems;
  std::vector<TVGObjectClass> FAllowedClasses;
  TMetaDatabase* FDatabase;
  TDBAFormManager* FFormManager = nullptr;
  TVGObjectListGUIController* FController;
  TfrmCoreGridPresentation* FPresentation;
  QLabel* laEmpty;
  QWidget* FViewport;
  QSet<TCoreObject*> FWatched;
};
