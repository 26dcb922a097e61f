#pragma once
// The object editor in which an object is changed and saved: the Properties page stacks the body
// editor (views, routines), the module's property frame and the object's editable child lists
// (columns, indexes, ...); the Results page shows the object's data or the rows of running it; a
// status bar tells the database and whether anything is unsaved. "Compile" (or "Apply changes"
// for an object without a body) writes the editors into the object and hands it to the form
// manager's behaviour manager, which runs the change script the server module builds for it.
//
// A failed save leaves the user's work in place: when the server ran the change in one
// transaction (and so rolled it back whole), the object keeps its pending changes and the editors
// keep their text, so the user mends the fault and compiles again. The error shows the server's
// message with the statement that failed, and the body editor marks the line the server named.
//
// Before the window loses unsaved changes (closing with the ExitEditor confirmation set,
// switching to another object, refreshing) it asks "... has been changed. Do you wish to compile
// it right now?": Yes saves, No discards (the editors reload the server's state), Cancel stays.
//
// GUI thread only.
//
//   auto* editor = qobject_cast<TfmDBCompileObject*>(formManager->FindObjectEditor(function));
//   editor->GetBodyFrame()->SetText(source);
//   if (!editor->Compile()) qDebug() << editor->GetLastCompileError().Line;

#include "fuDBObjectEditor.h"

#include <QHash>
#include <QVariant>
#include <QPointer>

class QLabel;
class QStatusBar;
class IBodyContainer;
class IDataContainer;
class IExecutableObject;
class IDebugStartable;
class IObjectDataView;
class IParameterContainer;
class TfrmCustomObjectProperties;
class TfrmSplittedComposite;
class TfrmSubItems;

// Where a failed save went wrong: the server's message, the statement it refused and the 1-based
// line of the body editor the server's position falls on (0 when it names none there).
struct TCompileError {
  QString Message;
  QString Statement;
  int Line = 0;
  bool IsEmpty() const { return Message.isEmpty(); }
};

// The 1-based line of the body text that the server's 1-based character position in the failing
// statement falls on; 0 when the statement does not hold the body or the position lies outside
// it. A body that is the whole statement counts from the statement's first line.
int BodyLineOfStatementPosition(const QString& statement, int position, const QString& body);

// The grid option that keeps the user's columns (SaveColumns); its default, True, without settings.
bool GetGridsSaveColumns();

class TfmDBCompileObject : public TfmDBObjectEditor {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Object Editor")
 public:
  Q_INVOKABLE explicit TfmDBCompileObject(QWidget* owner = nullptr);
  TfmDBCompileObject(QWidget* owner, TDBACoreClassManager* manager);
  ~TfmDBCompileObject() override;

  // ---- what subclasses answer ----
  // Takes the object's capabilities (each null when the object lacks it).
  virtual void BindObjectInterfaces();
  // Shows the sub-items part when the object has a child list the editor edits, else drops it.
  virtual void UpdateSubItems();
  // The property frame reports changes, the body text was changed, or the object is modified.
  virtual bool IsModified();
  // Not from an editor: the frames' modified marks are cleared. Always: the indicator renewed.
  virtual void EditorsChanged(bool fromEditor);
  // The Results page reads or runs (its data view is busy).
  virtual bool IsExecuting();
  // Saves the object (see the class comment); whether it was saved. A failure is shown to the
  // user, kept in GetLastCompileError and answered with False.
  virtual bool Compile();
  virtual void GetCompileQuestion(QString& text);
  // False with a message (and the control to focus, or null) when the input cannot be saved.
  virtual bool ValidateInput(QString& message, QWidget*& control);
  virtual void SaveEditorsToObject();
  virtual void AfterCompile() {}
  // Runs when applying the object raised, before the error is shown.
  virtual void CompileFailed() {}
  virtual void LoadEditorsFromObject();
  virtual void ConfigureEditor();
  virtual bool HasEditorOptions() { return false; }
  virtual int GetPropertiesFrameHeight();
  virtual void GetExecuteSQL(QString& text);
  virtual bool PrepareExecuteParameters();
  virtual bool ShowsResultsPage() { return false; }

  // The save question: True without changes; Yes saves (its result), No discards (True), Cancel
  // answers False.
  bool AskToSave();
  // The execution confirmation: while the ProcedureExecution confirmation is set, "... will be
  // executed. Do you want to process?" with "Don't ask me again" (ticked, the option is cleared);
  // True for Yes. Not asked for an object that cannot run, nor again while Execute moves to the
  // Results page.
  bool ConfirmExecution();

  TfrmCustomObjectProperties* GetPropertiesFrame() const { return FPropertiesFrame; }
  TfrmSQL* GetBodyFrame() const { return FBodyFrame; }
  TfrmSubItems* GetSubItemsFrame() const { return FSubItemsFrame; }
  TfrmSplittedComposite* GetComposite() const { return FComposite; }
  const TCompileError& GetLastCompileError() const { return FLastCompileError; }
  // The text of a status panel (0 database, 1 "Modified").
  QString GetStatusText(int panel) const;
  bool IsSaving() const { return FSaving; }
  // Whether the Results page can show the object's rows: the program brings a data view
  // (uObjectDataView.h).
  bool IsDataShown() const;
  // The Results page's view; null until the page was shown.
  IObjectDataView* GetDataView() const { return FDataView; }
  // The server's message when the last read of the object's rows failed; empty after a success.
  QString GetLastDataError() const { return FLastDataError; }
  // Reads the object's rows into the Results page again; whether the read succeeded.
  bool ShowData();
  // The data actions in the order of the Data Management group.
  QList<QAction*> GetDataActions() const;
  // The object's rows are on screen: it offers data, the Results page is active and its view
  // holds an open result. The data commands act only then.
  bool IsDataReady();
  // Where the Results grid keeps its layout: the window's placement key and section, with a
  // trailing delimiter.
  QString GetDataLayoutKey();

  // ---- the data commands over the rows of the Results page ----
  void DataInput();
  void ExportData();
  void GetDump();
  void PrintData();
  // The import wizard into the object; the rows are read again after an import.
  void ImportData();
  // The clipboard's rows into the object (uClipboardImport.h); the rows are read again afterwards,
  // since a stopped import may have written some. Whether every row arrived.
  bool ImportFromClipboard();
  // The grid found no key in the rows of a table: a new primary key of the table in its dialog; on
  // OK it is created on the server, the table's indexes and columns are read again and so are the
  // rows; on Cancel the new key is dropped unsaved. Whether the key was created.
  bool CreatePrimaryKey();
  // The SELECT of the object with the grid's filter, formatted, in a new SQL editor.
  void GenerateQuery();
  // The SQL editor window the last Generate query opened (null before).
  QWidget* GetGeneratedQueryWindow() const { return FGeneratedQueryWindow; }

  IExecutableObject* GetExecutableObject() const { return FExecutable; }
  IDataContainer* GetDataContainer() const { return FDataContainer; }
  IParameterContainer* GetParameterContainer() const { return FParameterContainer; }
  IBodyContainer* GetBodyContainer() const { return FBodyContainer; }
  IDebugStartable* GetDebugStartable() const { return FDebugStartable; }

  // ---- the window ----
  void UpdateImage() override;
  void UpdateObjectActions() override;
  void RefreshContents() override;
  bool CanCloseWindow(bool force) override;
  bool AcceptsObject(TMetaObject* object) override;
  bool IsBoundToObject() override { return !IsModified(); }
  bool IsRefreshablePage(QWidget* page) override;
  bool KeepsObjectInUpdate() override;
  TfrmItems* GetSubItemsPresentation() override;
  void StorePlacement() override;
  void RestorePlacement() override;
  void DefinePlacementProperties(IFormStorer* storer) override;
  void FillWindowMenu(QMenu* menu) override;
  QWidget* GetDefaultFocusControl() override;
  void FormCreate(QObject* sender) override;
  void keyPressEvent(QKeyEvent* event) override;

  QWidget* tsProperties;
  QWidget* tsResults;
  QWidget* tsSynonyms;
  QWidget* pnlBody;
  QStatusBar* StatusBar;
  TNavBarGroup* nbgData;

  QAction* aDataInput;
  QAction* aExportData;
  QAction* aImportData;
  QAction* aLoadData;
  QAction* aGetDump;
  QAction* aGetXMLDump;
  QAction* aPrintData;
  QAction* aGenerateQuery;
  QAction* aConfigure;
  QAction* aCompile;
  QAction* aExecute;
  QAction* aStop;
  QAction* aDebug;
  QAction* aDesignBody;

 protected:
  void ObjectChanged() override;
  void ObjectRefreshed() override;
  void BeforeObjectChange() override;
  void Unsubscribe() override;
  // Another page while the Results page reads is refused (the user is told why); moving to the
  // Results page of a routine asks the execution confirmation, the save question and the values
  // of its parameters.
  bool PagesPageChanging(QWidget* newPage) override;
  // The Refresh action: on the Properties page the save question first, then a reload as after a
  // save; elsewhere the plain refresh.
  virtual void RefreshProperties();
  // Runs the object: one that shows rows runs into the Results page, any other on the database
  // with its outcome in a message.
  void Execute();
  // The form manager's debugger for the object, when the object and the server kind allow it.
  void StartDebugger();
  // Whether the object offers data to show on the Results page.
  bool OffersData();
  // After the Results page read the object's rows successfully (a table editor adds the rows of
  // the referencing tables here).
  virtual void DataShown() {}
  // The text of the localization key, else the English text.
  QString Localized(const char* id, const char* text) const;

 private:
  void Init();
  void CreateCompileActions();
  void CreatePropertiesParts();
  void EnsureBodyFrame();
  void BodyTextChanged(TObject* sender);
  void FreeBodyFrame();
  void EnsurePropertiesFrame();
  void HoldObjectInUpdate();
  void ReleaseObjectFromUpdate(bool onlyUnmodified);
  void UpdateModifiedIndicator();
  void UpdateDatabaseStatus();
  void ReloadAfterSave();
  void ReportCompileError(const QString& message, int position);
  bool IsPropertiesPageActive() const;
  // Frees the data view's result (it reads the object, which may go); its grid layout is saved
  // first.
  void CloseData();
  void ExecuteIntoResults();
  void StorePlacementValues();
  void EnableSelectors(bool enabled);
  void ShowAlreadyExecuting();
  void ConnectDataActions();
  void CreateDataView();
  void UpdateDataActions();
  void SaveDataLayout();
  // The rows are read again after a command changed them (an import); failures show in the view.
  void ReopenData();

  bool FSaving = false;
  bool FReloadRequested = false;
  bool FExecuteRequested = false;
  bool FHoldingObject = false;
  bool FLoadingEditors = false;
  bool FLoadingObject = false;
  IExecutableObject* FExecutable = nullptr;
  IDataContainer* FDataContainer = nullptr;
  IParameterContainer* FParameterContainer = nullptr;
  IBodyContainer* FBodyContainer = nullptr;
  IDebugStartable* FDebugStartable = nullptr;
  TfrmSplittedComposite* FComposite = nullptr;
  TfrmSQL* FBodyFrame = nullptr;
  TfrmCustomObjectProperties* FPropertiesFrame = nullptr;
  TfrmSubItems* FSubItemsFrame = nullptr;
  QLabel* FStatusPanels[3] = {nullptr, nullptr, nullptr};
  TCompileError FLastCompileError;
  IObjectDataView* FDataView = nullptr;
  // The object whose rows the data view shows (null when it shows none).
  TMetaObject* FDataObject = nullptr;
  QString FLastDataError;
  // The values the user typed for the routine's input parameters, by parameter name.
  QHash<QString, QVariant> FParameterInputs;
  QPointer<QWidget> FGeneratedQueryWindow;
};
