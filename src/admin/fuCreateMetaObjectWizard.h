#pragma once
// The wizard that creates a new metadata object of any kind: the user picks where it goes (a
// database, a schema, a server, or a parent object such as a table), names it, fills its property
// frame, edits its sub-item lists (fields, indexes, foreign keys ...) and, in the body-object
// wizard, types its body; Ready applies the new object to the server through the form manager's
// behaviour manager. The form manager runs the wizard of the class its factory names
// (GetCreateWizardClassName) through the maker registered here.
//
// Contract:
// - The new object is made in the root's child list when the root is set and belongs to the wizard
//   until Ready succeeded; a cancelled wizard frees it, a created one leaves it in its list (no
//   longer new). A failing create shows the server's message and leaves the wizard open with the
//   object as it was, so the user may mend it and try again; the server is left as before (the
//   object's apply script runs in one transaction where the server allows DDL in transactions).
// - A wizard whose root is itself a new object (a sub-object of a table still being made) creates
//   nothing on the server: the object stays in the root's list and goes to the server with it.
// - Settings (placement and the "open editor" choice) are kept per object kind under the wizard key
//   of the program's settings, with "\MultiModal" appended for nested wizards.
// GUI thread only. Secrets: none.
//
//   auto wizard = CreateForm<TfmCreateMetaObjectWizard>();
//   wizard->SetFormManager(manager);
//   wizard->SetObjectClass(TMetaTable::ClassRef());
//   wizard->SetRoot(schema);               // makes the new table in the schema's table list
//   if (wizard->ShowModal() == mrOk) table = wizard->TakeNewObject();

#include "DBACoreFormManager.h"
#include "VGObjects.h"
#include "fuWizard.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class TcxMetaObjectTreeList;
class TfrmCustomObjectProperties;
class TfrmSQL;
class TfrmSubItems;
class TfrmTitle;
class TMetaDatabase;
class TMetaObject;
class TVGObjectList;
class TVGTreeListPopupEdit;
class TWizardObjectWatcher;

class TfmCreateMetaObjectWizard : public TfmWizard {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Create new object wizard")
 public:
  Q_INVOKABLE explicit TfmCreateMetaObjectWizard(QWidget* owner = nullptr);
  ~TfmCreateMetaObjectWizard() override;

  void FormCreate(QObject* sender) override;

  // The form manager whose behaviour manager creates the object and whose factory names the
  // property frame; the current one when none is set.
  void SetFormManager(TDBAFormManager* manager) { FFormManager = manager; }
  TDBAFormManager* GetDBAFormManager() const;

  void SetObjectClass(TVGObjectClass value) { FObjectClass = value; }
  TVGObjectClass GetObjectClass() const { return FObjectClass; }
  // The caller's entry point: the context the new object goes into (see the implementation).
  void SetRoot(TVGObject* root);
  TVGObject* GetRoot() const { return FRoot; }
  TMetaObject* GetSchemaContext() const { return FSchemaContext; }
  TMetaObject* GetNewObject() const { return FNewObject; }
  // The created object, handed to the caller: the wizard no longer frees it. Null before Ready.
  TMetaObject* TakeNewObject();
  // The database of the schema context, else of the root.
  TMetaDatabase* GetDatabase() const;
  bool IsRootNew() const { return FRootIsNew; }
  // The state of "&Open %s editor after creating".
  bool OpenEditorAfterCreate() const;

  // ---- the steps a specialised wizard may change ----
  virtual void UpdateCaptions();
  virtual void CreateNewObject();
  virtual void AttachNewObjectToRoot();
  virtual void SetNewObject(TMetaObject* object);
  virtual void UpdateForObject();
  // Hands what the page holds to the object before the page is left.
  virtual void ApplyPage(QWidget* page);
  // Clearing doContinue keeps the wizard open without creating anything.
  virtual void BeforeCreate(bool& doContinue) { Q_UNUSED(doContinue); }
  virtual void AfterCreate() {}
  virtual void RefreshPropertiesPage();
  virtual void UpdateSubItemsPage();
  virtual void SelectRootFromTree(TVGObject* object);
  virtual bool HasSubItemsPage();
  virtual bool AcceptSubItemList(TVGObjectList* list);

  // ---- the wizard base ----
  void UpdateWizardButtons() override;
  int GetNextPageIndex() override;
  void GetStorageName(QString& name) override;
  void LoadWizardState(TRegistry& registry) override;
  void SaveWizardState(TRegistry& registry) override;
  int GetHelpContextId() override;
  void FormCloseQuery(QObject* sender, bool& canClose) override;
  void FormClose(QObject* sender) override;
  void SetupEnvironmentInfo() override;
  // Whether Next is allowed on the active page.
  virtual bool CanLeaveActivePage();
  // Runs Ready (the Ready button's action).
  void Ready() { aReadyExecute(); }

  // Opens the database pop-up's tree: refreshed, the root selected, sized by its node count.
  void PreparePopup();
  // The pop-up height for a tree of that many nodes.
  static int PopupHeightFor(int nodeCount);
  // The type name as it stands inside sentences: lower case, but an acronym ("UDF") keeps its case.
  static QString LowerTypeName(const QString& typeName);

  QWidget* tsOptions;
  QWidget* tsSubitems;
  QLabel* lbDatabase;
  TVGTreeListPopupEdit* peDatabases;
  QLabel* laObjectName;
  QComboBox* edObjectName;
  QLabel* laDBSelected;
  QLabel* laDatabaseName;
  QLabel* laCreateObject;
  QLabel* laCreateObjectName;
  QCheckBox* chOpen;

  TfrmCustomObjectProperties* GetPropertiesFrame() const { return FPropertiesFrame; }
  TfrmSubItems* GetSubItemsFrame() const { return FSubItemsFrame; }
  TcxMetaObjectTreeList* GetContextTree() const { return FContextTree; }

 protected:
  void aReadyExecute() override;
  void pcWizardChange() override;
  void showEvent(QShowEvent* event) override;
  // Before the page changes: applies the page left and prepares the page entered.
  virtual void PageChanging(QWidget* newPage, bool& allow);
  // The page comments of the info panel, one per page in page order, "%s" still in them.
  virtual QStringList GetPageComments();
  // The comments as the info panel shows them for the type name's lower form.
  void ApplyPageComments(const QString& lowerTypeName);
  // The object's list holder: the schema context for a database root, else the root.
  TVGObject* GetContainer() const;
  // Reads the settings again (the key depends on the object kind and on RootIsNew).
  void RestoreSettings();
  void SaveSettings();
  // The localized type name of the object (of the class before there is one).
  QString GetTypeName() const;

  QString FWillText;
  QString FWelcomeText;
  QString FReadyText;
  QString FOpenText;
  QString FCreateObjectText;
  QString FObjectNameText;
  QString FDBSelectedText;
  QString FCaptionText;
  QString FTitleText;

 private:
  void NameEdited();
  void ReleaseNewObject();
  void ObjectDestroying();
  void RootDestroying();

  std::unique_ptr<TWizardObjectWatcher> FRootWatcher;
  std::unique_ptr<TWizardObjectWatcher> FObjectWatcher;
  QPointer<TDBAFormManager> FFormManager;
  TVGObjectClass FObjectClass;
  TVGObject* FRoot = nullptr;
  TMetaObject* FSchemaContext = nullptr;
  TMetaObject* FNewObject = nullptr;
  bool FLocked = false;
  bool FHandedOver = false;
  TfrmCustomObjectProperties* FPropertiesFrame = nullptr;
  TfrmSubItems* FSubItemsFrame = nullptr;
  TcxMetaObjectTreeList* FContextTree = nullptr;
  bool FRootChanging = false;
  bool FRootIsNew = false;
  bool FTreeRestricted = false;
  bool FPositionAdjusted = false;
  bool FUpdatingName = false;
};

// The wizard of objects with a source body (views, routines, triggers): a page for the body
// between the sub-items and the finish page.
class TfmCreateBodyObjectWizard : public TfmCreateMetaObjectWizard {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmCreateBodyObjectWizard(QWidget* owner = nullptr);
  ~TfmCreateBodyObjectWizard() override;

  void UpdateSubItemsPage() override;
  void ApplyPage(QWidget* page) override;
  bool CanLeaveActivePage() override;
  // "Design in query builder": the body goes through the form manager's query builder.
  void laShowQueryBuilderClick();

  QWidget* tsBody;
  QWidget* pnlBodyAdditional;
  QLabel* laShowQueryBuilder;
  TfrmTitle* frmTitleBody;
  TfrmSQL* GetBodyFrame() const { return frmBody; }

 protected:
  void PageChanging(QWidget* newPage, bool& allow) override;
  void pcWizardChange() override;
  QStringList GetPageComments() override;
  void EnsureBodyFrame();
  // Shows the object's body; a "|" marks where the caret goes and is removed.
  void ShowBody();

  TfrmSQL* frmBody = nullptr;
};

// Runs the wizard of the class modally for the object class under the owner: the created object
// (null when cancelled) and whether its editor is to open. What the registered makers do.
template <class TWizard>
TMetaObject* RunCreateWizard(TDBAFormManager* manager, TVGObjectClass objectClass, TVGObject* owner,
                             bool& openEditor) {
  auto wizard = CreateForm<TWizard>();
  wizard->SetFormManager(manager);
  wizard->SetObjectClass(objectClass);
  wizard->SetRoot(owner);
  if (wizard->ShowModal() != mrOk) return nullptr;
  openEditor = wizard->OpenEditorAfterCreate();
  return wizard->TakeNewObject();
}

// Registers "TfmCreateMetaObjectWizard" and "TfmCreateBodyObjectWizard" with the form manager.
void RegisterCreateObjectWizards();
void UnregisterCreateObjectWizards();
