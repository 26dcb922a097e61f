#pragma once
// The form manager of the administration layer: the one object through which windows, frames and
// dialogs ask for another window. It opens the editor of a metadata object (reusing the open one
// bound to that very object), and names the editor, dialog and frame classes through the server
// module's object-properties factory.
//
// Contract: GUI thread only. Exceptions of the windows it opens reach the caller; after opening an
// editor the window is activated also when binding it failed.

#include "uAccepter.h"
#include "uCommonFormManager.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QMetaObject;
class TDataSet;
class TDBABehaviourManager;
class TDBAQueryBuilder;
class TMetaDatabase;
class TMetaFieldContainer;
struct TUpdatableViewOptions;
class TMetaObjectList;
class TMetaPassword;
class TParams;
class TPropertySuite;
class THost;
class TDBACoreClassManager;
class TMetaObject;
class TfmDBObject;
class TfmDBNavChild;
class TVGObjectCreator;
class TMetaFieldCreator;
class TDBAFormManager;
class IRefresher;
class TColumnInfoList;

// What a data window tells the SQL dump wizard about the rows' source: the catalog fields of the
// table they come from, so that a CREATE TABLE in front of the dump gets the table's own types.
class ISQLDumpContext {
 public:
  virtual ~ISQLDumpContext() = default;
  // The metadata fields of the source table (not owned by the caller), in table order.
  virtual void GetSourceFields(std::vector<TMetaObject*>& fields) = 0;
};
using ISQLDumpContextPtr = std::shared_ptr<ISQLDumpContext>;

// The rows a dump is asked for and where they come from.
struct TSQLDumpSource {
  // The table name the script uses first; the object's name when a catalog object is dumped.
  QString TableName;
  TMetaDatabase* Database = nullptr;
  // May be null: the wizard then asks the dataset's own metadata.
  ISQLDumpContextPtr Context;
  int RecordCount = 0;
};

// Which window, frame or dialog class serves which object; each server module derives its own.
// Window classes are named by their meta-objects and made through their invokable constructors.
class TDBAObjectPropertiesFactory : public TObjectPropertiesFactory {
 public:
  // A TMetaEnvironmentInfo.
  std::unique_ptr<TVGEnvironmentInfo> CreateEnvironmentInfo(QWidget* form) override;
  virtual const QMetaObject* GetDatabaseEditorClass();
  virtual const QMetaObject* GetTableEditorClass();
  virtual const QMetaObject* GetUserEditorClass();
  virtual const QMetaObject* GetServerEditorClass();
  // Indexes, foreign keys, checks and variables are made and edited in the properties dialog.
  virtual bool IsCreatedByDialog(TVGObjectClass objectClass);
  // Every other kind is created in a wizard unless its server module has a creator for it.
  virtual bool CreatesInEditor(TVGObjectClass objectClass);
  virtual bool IsDataTypeNameEditable(TVGObject*) { return false; }
  // The creator of new objects of a class that is not created in an editor; none in the base (a
  // server module names its special creators here and answers False to CreatesInEditor for them).
  virtual std::unique_ptr<TVGObjectCreator> GetObjectCreator(TVGObjectClass objectClass);
  // The same for a form manager: a creator that works through its dialogs is bound to it. The
  // base answers GetObjectCreator(objectClass).
  virtual std::unique_ptr<TVGObjectCreator> GetObjectCreator(TVGObjectClass objectClass,
                                                             TDBAFormManager* formManager);
  // The creator of new fields (the add-field dialog); a server module derives its own to finish
  // what the server made along with a field.
  virtual std::unique_ptr<TMetaFieldCreator> GetFieldCreator(TDBAFormManager* formManager);

  // The classes of the frames, dialogs and list controllers of each kind of object, by class name;
  // the windows are registered by the modules that bring them (DBAWindowRegistry.h).
  virtual QString GetPropertiesFrameClassName(TVGObject* object);
  // The base's answer, else the frame registered under GetPropertiesFrameClassName (none while no
  // module registered it).
  TFrameClass GetPropertiesFrameClass(TVGObject* object) override;
  virtual QString GetDataTypeEditorClassName(TVGObject*) { return QStringLiteral("TfrmDataTypeEditor"); }
  virtual QString GetFieldPropertiesFrameClassName() { return QStringLiteral("TfrmFieldProperties"); }
  // The window maker (TObjectDialogMaker) of the server kind's routine debugger; none here.
  virtual QString GetDebuggerWindowClassName() { return QString(); }
  virtual QString GetIndexPropertiesFrameClassName(TVGObject*) {
    return QStringLiteral("TfrmIndexProperties");
  }
  virtual QString GetForeignKeyPropertiesFrameClassName() {
    return QStringLiteral("TfrmForeignKeyProperties");
  }
  virtual QString GetCheckPropertiesFrameClassName() { return QStringLiteral("TfrmCheckProperties"); }
  virtual QString GetDomainPropertiesFrameClassName() { return QStringLiteral("TfrmDomainProperties"); }
  virtual QString GetProcessPropertiesFrameClassName() {
    return QStringLiteral("TfrmProcessBasicProperties");
  }
  // Index, included-column and foreign-key column frames for column lists picked from a field
  // list; the plain dual list (empty) otherwise.
  virtual QString GetDualListFrameClassName(TVGObjectList* sourceList, TVGObjectList* itemList);
  // The frame registered under GetDualListFrameClassName; the plain dual list where the name is
  // empty or nothing is registered under it.
  TDualListFrameClass GetDualListFrameClass(TVGObjectList* list, TVGObjectList* sourceList) override;
  // The controller of a list of metadata objects by its item class; the first match wins.
  virtual QString GetMetaListControllerClassName(TVGObject* owner, TVGObjectClass itemClass);
  // For a metadata list the controller registered under GetMetaListControllerClassName (the
  // own-objects controller for a principal's own objects), TMetaObjectListController when nothing
  // is registered under that name; the base's answer for other lists.
  TListControllerClass GetListControllerClass(TVGObjectList* list) override;
  virtual QString GetAddFieldDialogClassName(TVGObject*) { return QStringLiteral("TfmAddField"); }
  virtual QString GetAddParameterDialogClassName(TVGObjectClass) { return QStringLiteral("TfmAddParameter"); }
  virtual QString GetConnectionOptionsFrameClassName() { return QStringLiteral("TfrmConnectionOptions"); }
  virtual QString GetProfileConnectionPageClassName() {
    return QStringLiteral("TfrmProfileConnectionOptionsPage");
  }
  virtual QString GetProfilePropertiesFrameClassName() { return QStringLiteral("TfrmProfileProperties"); }
  virtual QString GetQueryBuilderClassName(TMetaDatabase*) { return QStringLiteral("TSQLQueryBuilder"); }
  virtual QString GetSQLEditorFrameClassName() { return QStringLiteral("TfrmSQLEditor"); }
  // The result frame of statements on objects of the class (any class when null).
  virtual QString GetSQLResultFrameClassName(TVGObjectClass) { return QStringLiteral("TfrmSQLResult"); }
  virtual QString GetDataFrameClassName() { return QStringLiteral("TfrmData"); }
  virtual QString GetTypeTreeListClassName() { return QStringLiteral("TcxTypeTreeList"); }
  // Empty where the server has no frame for the columns of a foreign key.
  virtual QString GetForeignKeyColumnsFrameClassName(TVGObjectList*, TVGObjectList*) {
    return QStringLiteral("TfrmForeignKeyColumns");
  }
  virtual QString GetDatabaseReportClassName() { return QStringLiteral("TDatabaseReport"); }
};

// Whether ad-hoc SQL may hold parameters (the administration tools option); False without settings.
bool GetAllowParams();
// Whether closing an object editor with unsaved changes asks first (True without settings).
bool GetConfirmExitEditor();
// Whether running a routine from its editor asks first (True without settings); the editor's
// "Don't ask me again" clears it (nothing is kept without settings).
bool GetConfirmProcedureExecution();
void SetConfirmProcedureExecution(bool value);
// Whether cancelling a wizard asks first (the GUI confirmation option); False without settings. The
// wizard's "Don't ask me again" clears it.
bool GetConfirmExitWizard();
void SetConfirmExitWizard(bool value);
// The page table editors open on (the table options' InitTab); 0 without settings.
int GetTableEditorInitTab();
// Whether the grid option asks data grids to share their host's connection; False (the option's
// default) without settings.
bool GetGridsUseSharedConnection();

// What the form manager takes from the administration settings; these defaults without settings.
struct TFormManagerOptions {
  // New SQL editor, SQL script and query builder windows rather than the open one of the database.
  bool SQLEditorMultipleInstances = false;
  bool ScriptMultipleInstances = false;
  bool QueryBuilderMultipleInstances = false;
  // The settings key, and its key of the child windows (where wizards keep their settings).
  QString SettingsKey;
  QString ChildrenWindowsKey;
  // Whether the import wizard reads empty values as NULL.
  bool EmptyValuesAsNull = false;
};
TFormManagerOptions GetFormManagerOptions();
// What the SQL script window takes from the administration settings; the settings group's
// defaults without settings.
struct TSQLScriptOptions {
  bool StopOnError = true;
  bool RollbackError = true;
  bool StartTransactionBeforeExecute = true;
  bool ShowServerOutput = true;
  bool CanEditLargeScripts = false;
  // In bytes.
  uint EditableScriptMaxSize = 102400;
};
TSQLScriptOptions GetSQLScriptOptions();
// What the SQL editor window takes from the administration settings; these defaults without
// settings (where nothing is stored either).
struct TSQLEditorWindowOptions {
  bool AskQueryName = false;
  bool AutoCommit = true;
  // Top, bottom, left, right.
  int TabPosition = 0;
  // Confirm, commit, rollback.
  int FinalizeTransactionMode = 0;
  bool ConfirmCommit = true;
  bool ConfirmRollback = true;
  // The key of the child windows' settings; empty without settings.
  QString ChildrenWindowsKey;
  // The program's folder of the user's data.
  QString AppDataFolder;
};
TSQLEditorWindowOptions GetSQLEditorWindowOptions();
// The transaction questions' answers to remember; nothing without settings.
void SetSQLEditorConfirmations(int finalizeTransactionMode, bool confirmCommit, bool confirmRollback);
// The program's download page; empty without settings.
QString GetProgramDownloadAddress();

class TDBAFormManager : public TCommonFormManager {
  Q_OBJECT
 public:
  using TDBAFactoryClass = std::function<std::unique_ptr<TDBAObjectPropertiesFactory>()>;
  // Without a factory class the manager uses the administration layer's base factory.
  explicit TDBAFormManager(TDBACoreClassManager* classManager, QObject* owner = nullptr,
                           TDBAFactoryClass factoryClass = {});
  ~TDBAFormManager() override;

  TDBACoreClassManager* GetDBAClassManager() const;
  TDBAObjectPropertiesFactory* GetDBAPropertiesFactory() const;

  // Changes made in the windows go to the server at once.
  TBehaviourManagerClass GetBehaviourManagerClass() override;
  TDBABehaviourManager* GetDBABehaviourManager();

  // The table, user, database and server editors the factory names; the compile-object editor
  // for any other object.
  virtual const QMetaObject* GetEditorClass(TMetaObject* object);
  virtual bool IsCreatedByDialog(TVGObjectClass objectClass);
  // The open editor bound to exactly this object, else null.
  TfmDBObject* FindObjectEditor(TMetaObject* object);
  // Opens the editor, dialog or window of the object (see EditObject of the base).
  bool OpenObjectEditor(TVGObject* object, bool& handled, bool forceProperties) override;
  // Fields, parameters, queries and wrappers have their own ways of being edited; False and handled
  // untouched for every other object.
  virtual bool EditSpecialObject(TMetaObject* object, bool& handled);
  // Metadata objects get the metadata properties dialog (their lists read first, OK applied
  // through the behaviour manager); other objects the base dialog.
  std::unique_ptr<TfmObjectProperties> NewPropertiesDialog(TVGObject* object, bool restoreOnCancel,
                                                           TfrmCustomObjectProperties* frame) override;

  // ---- generated scripts ----
  enum TScriptOutput { soClipboard = 0, soFile = 1, soSQLEditor = 2, soSQLScript = 3, soExecute = 4 };
  // Hands a generated script on as the output mode asks: to the clipboard; to a file chosen by the
  // user, in the encoding chosen; or, after the user confirmed it, executed on the database's host
  // (inside a DDL transaction where the server allows one; the run stops at the first failing
  // statement, whose error reaches the caller); or into the database's SQL editor or SQL script
  // window. False when the user cancelled.
  bool ExecuteGeneratedScript(const QString& script, int outputMode, TMetaDatabase* database);
  // Writes the script in the code page, with the code page's byte-order mark. Raises EFileError
  // naming the file when the code page cannot hold every character of the script (nothing is
  // written then) and when the file cannot be written (an earlier file stays as it was).
  static void SaveScriptFile(const QString& fileName, const QString& script, int codePage);

  // ---- parameters of ad-hoc SQL ----
  // Empties params; while parameters are allowed (GetAllowParams), fills it with the parameters the
  // SQL names (":name", outside comments, string literals, quoted names and "::" casts), each with
  // the value of the known parameter of that name, asks for the values, and copies them into the
  // known parameters (adding the missing ones). False only when the user cancelled; an error of
  // this step leaves the answer as it was.
  bool CheckParams(const QString& sql, TParams* params, TParams* knownParams);
  // The names of the parameters of the SQL in their order, each once.
  static QStringList ParseParamNames(const QString& sql);

  // ---- behaviour ----
  // The behaviour manager for a metadata object; the base's answer for anything else. Every
  // client below gets the same object: the form manager's behaviour manager.
  TBehaviourManager* GetBehaviourManager(TVGObject* object) override;
  virtual TDBABehaviourManager* GetObjectBehaviourManager() { return GetDBABehaviourManager(); }
  virtual TDBABehaviourManager* GetObjectWindowBehaviourManager() { return GetDBABehaviourManager(); }
  virtual TDBABehaviourManager* GetPropertiesFrameBehaviourManager() { return GetDBABehaviourManager(); }
  virtual TDBABehaviourManager* GetCreateWizardBehaviourManager() { return GetDBABehaviourManager(); }
  virtual TDBABehaviourManager* GetAddObjectBehaviourManager() { return GetDBABehaviourManager(); }
  virtual TDBABehaviourManager* GetPropertiesDialogBehaviourManager() { return GetDBABehaviourManager(); }
  virtual TDBABehaviourManager* GetObjectEditorBehaviourManager() { return GetDBABehaviourManager(); }
  virtual TDBABehaviourManager* GetCompileObjectBehaviourManager() { return GetDBABehaviourManager(); }
  virtual TDBABehaviourManager* GetIndexColumnsBehaviourManager() { return GetDBABehaviourManager(); }
  virtual TDBABehaviourManager* GetForeignKeyColumnsBehaviourManager() { return GetDBABehaviourManager(); }
  virtual TDBABehaviourManager* GetSQLEditorBehaviourManager() { return GetDBABehaviourManager(); }
  virtual TDBABehaviourManager* GetItemsBehaviourManager() { return GetDBABehaviourManager(); }
  virtual TDBABehaviourManager* GetPresentationBehaviourManager() { return GetDBABehaviourManager(); }
  virtual TDBABehaviourManager* GetSQLFrameBehaviourManager() { return GetDBABehaviourManager(); }
  virtual TDBABehaviourManager* GetSQLResultBehaviourManager() { return GetDBABehaviourManager(); }

  // ---- options dialog ----
  // The administration options dialog (application, editor and appearance options).
  TOptionsDialogClass GetOptionsDialogClass() override;
  // The GUI application options frame (preferences and confirmations); programs name their own.
  TFrameClass GetAppOptionsFrameClass() override;
  // "A&ppearance" follows "&Editor && Viewers": 2.
  int GetAppearanceOptionsPageIndex() const override { return 2; }

  // ---- creating objects ----
  // A new object of the class under the parent: a query, through the creation wizard for kinds
  // created in an editor, else through the object creator and its dialog (null when cancelled).
  // The action receives the new object.
  TVGObject* CreateObject(TVGObject* parent, TVGObjectClass itemClass, IObjectAction* action,
                          bool& openEditor) override;
  // The creator of new objects of the class: fields and parameters have their own, kinds made by
  // dialog the properties dialog, any other the factory's. The caller owns it; null when the
  // factory has none.
  std::unique_ptr<TVGObjectCreator> GetObjectCreator(TVGObjectClass objectClass);
  // The class name of the creation wizard of the class: the view wizard for views, the body-object
  // wizard for kinds with a source body, the metadata-object wizard for any other.
  virtual QString GetCreateWizardClassName(TVGObjectClass objectClass);

  // ---- database windows ----
  // The open window of the class bound to the database (unless a new instance is asked for), else
  // a new one; bound to the database and shown. "Opening %s..." is shown meanwhile when asked to.
  TfmDBNavChild* OpenDatabaseWindow(TMetaDatabase* database, const QMetaObject* windowClass,
                                    bool showProgress, bool newInstance);
  // The SQL editor of the database (a new one when the settings ask for multiple instances); a
  // text goes on a new page when the current one holds text, ended by the statement terminator.
  TfmDBNavChild* OpenSQLEditor(TMetaDatabase* database, const QString& text);
  TfmDBNavChild* OpenSQLScript(TMetaDatabase* database, bool newInstance);
  TfmDBNavChild* OpenSQLScriptWithText(TMetaDatabase* database, const QString& text, bool flag);
  // The stream decoded from the code page (with its byte-order mark, when it has one).
  TfmDBNavChild* OpenSQLScriptFromStream(TMetaDatabase* database, QIODevice* stream, bool flag, int codePage);
  TfmDBNavChild* OpenQueryBuilder(TMetaDatabase* database);
  // True when the database's server is of a version this program was tested with; otherwise the
  // user is told so (with a link to the download page) and asked whether to go on. A run without
  // windows gets the question's default answer (go on), and the text goes to its log.
  bool CheckServerVersion(TMetaDatabase* database);
  // The database file the user picks in an open-file dialog, offering the server's own file types
  // and all files; empty when cancelled.
  QString ChooseDatabaseFileName(const QString& initialFileName);
  // The query builder's group of the administration options; null without settings. The query
  // builder module reads it when it makes its builder.
  TDBAQueryBuilder* GetSQLBuilderOptions();
  // Whether the grids of the host's databases share its connection: they do unless the grid option
  // asks for a connection of their own and the host can execute in a secondary connection.
  bool UseSharedConnection(THost* host);
  // The application page of the options dialog may offer explicit transactions only where the
  // server supports them (the boolean "AllowExplicitTransactions" of the suite).
  virtual void PrepareAppOptionsPage(TPropertySuite* suite);
  // Handed to the SQL windows when they open.
  virtual bool AreSnippetsEnabled() { return true; }
  virtual bool IsCodeFoldingAllowed() { return true; }
  // Opens the debugger on a routine; the "Debug" command of a routine's editor calls it for an
  // object that CanStartDebugger accepts. The window the factory names (GetDebuggerWindowClassName),
  // else the one registered under the class name of the kind's debugger factory; where none is
  // registered, or the window takes no such object, the user is told the debugger is not available.
  virtual void StartDebugger(TMetaObject* object);

  // ---- dialogs and wizards that other modules bring (DBAWindowRegistry.h) ----
  // Each raises EWindowNotAvailable when no module registered its window.
  using TQueryBuilderMaker = bool(QString& sql, TMetaDatabase* database);
  // Offers the candidates the accepter lets through (all of them for a null accepter).
  using TSelectObjectsMaker = bool(TVGObjectList* candidates, bool hasSchemas, int flags,
                                   bool multipleClasses, TVGObjectList* target, IObjectAccepterPtr accepter);
  using TSetParamValuesMaker = bool(QWidget* owner, TParams* params, const QString& text);
  // With column descriptions the form shows them as they stand (the data frame hands its own,
  // lookups included); without, it describes the named columns (all when none) from the fields.
  using TDataInputFormMaker = bool(QWidget* owner, TDataSet* dataset, const QStringList& columns,
                                   TColumnInfoList* columnInfos);
  using TBlobEditorMaker = bool(QWidget* owner, TDataSet* dataset, const QString& fieldName);
  // The dialog in which the user types the values of a statement's input parameters ("TfmInputParams").
  using TInputParamsMaker = bool(QWidget* owner, TParams* params);
  // The wizards restore their settings from the key before they show and store them after.
  using TDataExportMaker = bool(TDataSet* dataset, const QStringList& columns, const QString& settingsKey);
  using TImportWizardMaker = bool(QWidget* owner, TMetaDatabase* database, const QString& tableName,
                                  const QString& objectName, TMetaObject* target, bool emptyValuesAsNull,
                                  const QString& settingsKey);
  using TDumpWizardMaker = bool(TMetaObject* object, TDataSet* dataset, const TSQLDumpSource& source,
                                const QString& folder, const QString& settingsKey);
  using TRunScriptFromFileMaker = bool(QWidget* scriptWindow, const QString& fileName, const QString& text,
                                       int codePage);
  using TObjectDialogMaker = bool(TMetaObject* object);
  // The add-field and add-parameter dialogs: mode 0 makes the item, mode 1 edits it.
  using TAddItemDialogMaker = bool(TMetaObject* item, int mode);
  using TExportSettingsMaker = bool();
  // Shows the frame that names the new view and the output of its script; True on OK.
  using TViewFromSQLMaker = bool(TMetaObject* view, int& outputMode);
  // The creation wizard of the class under the owner, run modally: the created object (null when
  // cancelled) and whether its editor is to open.
  using TCreateWizardMaker = TMetaObject*(TDBAFormManager* manager, TVGObjectClass objectClass, TVGObject* owner,
                                          bool& openEditor);

  // Frames: made with their owner, then given an empty name and put on the parent.
  using TFrameMaker = QWidget*(QWidget* owner);
  QWidget* CreateRegisteredFrame(const QString& className, const QString& caption, QWidget* owner,
                                 QWidget* parent);
  // The factory's connection-options and profile-properties frame classes; the profile frame is
  // titled "Profile".
  QString GetConnectionOptionsFrameClassName() {
    return GetDBAPropertiesFactory()->GetConnectionOptionsFrameClassName();
  }
  QString GetProfilePropertiesFrameClassName() {
    return GetDBAPropertiesFactory()->GetProfilePropertiesFrameClassName();
  }
  // The class of the connection page of a profile (CreateProfileConnectionOptionsPage makes it).
  QString GetProfileConnectionPageClassName() {
    return GetDBAPropertiesFactory()->GetProfileConnectionPageClassName();
  }
  QWidget* CreateConnectionOptionsFrame(QWidget* owner, QWidget* parent);
  QWidget* CreateProfilePropertiesFrame(QWidget* owner, QWidget* parent);
  // The frames of the SQL tools, the data and result grids, the type tree, object lists and grants.
  // Each is made as CreateRegisteredFrame makes frames; binding it to its database, object or list
  // is left to the caller until the frame modules bring their interfaces.
  virtual QString GetGrantsFrameClassName() { return QStringLiteral("TfrmGrants"); }
  virtual QString GetActiveGrantsFrameClassName() { return QStringLiteral("TfrmActiveGrants"); }
  QWidget* CreateSQLEditorFrame(QWidget* owner, QWidget* parent);
  QWidget* CreateSQLResultFrame(QWidget* owner, QWidget* parent, TVGObjectClass objectClass);
  QWidget* CreateObjectSQLResultFrame(QWidget* owner, QWidget* parent);
  QWidget* CreateDataFrame(QWidget* owner, QWidget* parent);
  // The SQL text editor frame; the caller puts it where it belongs.
  QWidget* CreateSQLEditFrame(QWidget* owner);
  // The SQL frame of an editor window, on its tab page.
  QWidget* CreateSQLFrame(QWidget* editor, QWidget* tabSheet);
  QWidget* CreateTypeTreeList(QWidget* owner, QWidget* propertiesFrame);
  // Null when the factory has no frame for the lists.
  QWidget* CreateForeignKeyColumnsFrame(TVGObjectList* sourceList, TVGObjectList* itemList, QWidget* parent,
                                        QWidget* ownerFrame);
  // An object list frame of the class and the grid presentation; either is bound to the list when
  // one is given.
  QWidget* CreateItemsFrame(QWidget* owner, QWidget* parent, const QString& frameClassName,
                            TVGObjectList* list = nullptr);
  QWidget* CreateGridPresentation(QWidget* owner, QWidget* parent, TVGObjectList* list = nullptr);

  // --- Grid actions. A frame that embeds a grid presentation hands it to the form manager; while
  // the focus is inside a handed grid, the main window reaches that grid's actions (its Expand all
  // and Collapse all, the object actions of its list) here, so that its menus and shortcuts act on
  // the grid the user works in. A grid leaves when it is destroyed or taken back; handing a grid
  // twice keeps it once.
  void AddGridActionHandler(QWidget* grid);
  void RemoveGridActionHandler(QWidget* grid);
  // The handed grid that holds the application's focus widget; null when none does.
  QWidget* GetFocusedGrid() const;
  // The action lists of the focused grid; empty when no handed grid has the focus.
  QList<QActionGroup*> GetFocusedGridActions() const;
  // The focused grid's enabled action of the object name ("acExpandAll"); false when there is none.
  bool ExecuteGridAction(const QString& actionName);
  QWidget* CreateGrantsFrame(QWidget* editor, QWidget* tabSheet);
  QWidget* CreateActiveGrantsFrame(QWidget* editor, QWidget* tabSheet);
  // The grants page of an editor: the frame owned by the editor, filling the tab sheet and showing
  // the grants on the object (or, for a grantee, those it holds in the database).
  QWidget* CreateGrantsFrame(TMetaObject* object, QWidget* editor, QWidget* tabSheet);
  QWidget* CreateActiveGrantsFrame(TMetaObject* grantee, TMetaDatabase* database, QWidget* tabSheet,
                                   QWidget* editor);

  // On OK the built SQL replaces the SQL.
  bool ExecuteQueryBuilder(QString& sql, TMetaDatabase* database);
  // A new view of the database's default schema with the SQL as its definition, named and given
  // its script's output in the frame; the script goes out as ExecuteGeneratedScript does, and the
  // view list is refreshed. The temporary view is freed in any case.
  bool ExecuteCreateViewFromSQL(const QString& sql, TMetaDatabase* database);
  // The frame of an updatable view's options, handed to the generator.
  virtual QString GetUpdatableViewOptionsFrameClassName() {
    return QStringLiteral("TfrmUpdatableViewGenerationOptions");
  }
  // The script of an updatable view over the table (a view plus the objects that perform or
  // forbid insert, update and delete) from the class manager's templates and the options, with
  // the database's quote characters.
  QString GenerateUpdatableViewScript(TMetaFieldContainer* table, const TUpdatableViewOptions& options);
  // The options frame in the "Create updatable view" dialog, with the defaults in the name case of
  // the database's new names; on OK the script goes out as ExecuteGeneratedScript does (the output
  // mode given). False when cancelled.
  bool ExecuteCreateUpdatableView(TMetaFieldContainer* table, int outputMode);
  // The database's lists of the classes are refreshed by the refresher and offered; on OK the
  // selection is added to the target list. The last class index is the last of the classes used.
  // Only objects the accepter lets through are offered (all of them for a null accepter).
  bool SelectObjects(TMetaDatabase* database, const std::vector<TVGObjectClass>& classes,
                     IRefresher* refresher, TVGObjectList* target, int flags, int lastClassIndex,
                     IObjectAccepterPtr accepter = nullptr);
  bool SelectSchemaObjects(TMetaDatabase* database, const std::vector<TVGObjectClass>& classes,
                           TVGObjectList* target, int flags, int lastClassIndex,
                           IObjectAccepterPtr accepter = nullptr);
  bool ExecuteSetParamValues(QWidget* owner, TParams* params, const QString& text);
  bool ExecuteDataInputForm(QWidget* owner, TDataSet* dataset, const QStringList& columns,
                            TColumnInfoList* columnInfos = nullptr);
  bool ExecuteBlobEditor(QWidget* owner, TDataSet* dataset, const QString& fieldName);
  bool ExecuteDataExport(TDataSet* dataset, const QStringList& columns);
  bool ExecuteImportWizard(QWidget* owner, TMetaDatabase* database, const QString& tableName,
                           const QString& objectName, TMetaObject* target);
  // The object's rows (its name and database are the source's), or a dataset's rows.
  bool ExecuteDumpWizard(TMetaObject* object, TDataSet* dataset);
  bool ExecuteDumpWizard(const TSQLDumpSource& source, TDataSet* dataset);
  bool ExecuteRunScriptFromFile(QWidget* scriptWindow, const QString& fileName, const QString& text,
                                int codePage);
  // False for no object, without a dialog.
  bool ExecuteDuplicate(TMetaObject* object);
  bool ExecuteReportWizard(TMetaObject* object);
  bool ExecuteExportSettings();
  // Where the import wizard keeps its settings for the object of the database: the child windows'
  // key, then the database's alias, "ImportWizard" and the object name, each a key of its own.
  static QString ImportWizardSettingsKey(TMetaDatabase* database, const QString& objectName);

  // ---- comments and passwords ----
  // Edits the comment of the object (a wrapper's object) in the text editor; a changed comment is
  // applied at once unless the object is new or updating. False when nothing changed, the object
  // has no comments, or applying failed (the error is shown).
  bool EditComment(TVGObject* object);
  // Asks for the new password (and the old one where the server needs it) and keeps it in the
  // property. True on OK.
  bool ChangePassword(TMetaPassword* password);
  // Whether changing a password needs the old one; False here.
  virtual bool RequiresOldPassword(TMetaPassword*) { return false; }

  // Help context numbers of the windows and their pages; 0 where none is assigned.
  static int GetPropertiesHelpContext(TVGObject* object);
  static int GetDataHelpContext(TVGObject* object);
  static int GetSubItemsHelpContext(TVGObject* object);
  static int GetOwnObjectsHelpContext(TVGObject* object);
  static int GetCreateWizardHelpContext(TVGObject* object);
  static int GetEditorHelpContext(TVGObject* object);
  // By the page's object name: properties, sub-items, own objects, data and results pages.
  static int GetTabSheetHelpContext(TVGObject* object, const QString& tabSheetName);

 private:
  QList<QPointer<QWidget>> FGridActionHandlers;

 protected:
  // Fields, parameters and wrappers: the add-field dialog (mode 1 = edit) runs between these.
  virtual void BeforeEditField(TMetaObject*) {}
  virtual void AfterEditField(TMetaObject*) {}
  // The text editor of EditComment; True when the text changed.
  virtual bool EditCommentText(QString& text, const QString& caption);
  // The password dialog of ChangePassword; True on OK.
  virtual bool AskPassword(bool allowEmpty, bool change, QString& oldPassword, QString& newPassword);

  // The save dialog of scripts: the file and the code page to write it in. False when cancelled.
  virtual bool ChooseScriptFile(TMetaDatabase* database, QString& fileName, int& codePage);
  // Asks through the prompt service whether the script is to run on the database, No being the
  // default answer; True to run it.
  virtual bool ConfirmScriptExecution(const QString& script, TMetaDatabase* database);
  // The dialog in which the user types the parameters' values; True on OK.
  virtual bool ExecuteInputParams(TParams* params);
};

// Makes new objects through a dialog: the creator prepares for the target list, the form manager
// adds the new item, the dialog edits it, and the creator finishes what a successful dialog made.
// This one edits the new object in the properties dialog.
class TVGObjectCreator {
 public:
  // The form manager is required.
  explicit TVGObjectCreator(TDBAFormManager* formManager);
  virtual ~TVGObjectCreator();

  // Runs the dialog on the object; True on OK.
  virtual bool Execute(TMetaObject* object);
  virtual void Prepare(TVGObjectList*) {}
  virtual void AfterCreate(TMetaObject*) {}
  TDBAFormManager* GetFormManager() const { return FFormManager; }
  TDBAObjectPropertiesFactory* GetPropertiesFactory() const {
    return FFormManager->GetDBAPropertiesFactory();
  }

 private:
  TDBAFormManager* FFormManager;
};

// New fields in the add-field dialog, inserted at the position (-1: appended).
class TMetaFieldCreator : public TVGObjectCreator {
 public:
  using TVGObjectCreator::TVGObjectCreator;
  bool Execute(TMetaObject* object) override;
  int InsertPosition = -1;
};

// New parameters in the add-parameter dialog.
class TMetaParameterCreator : public TVGObjectCreator {
 public:
  using TVGObjectCreator::TVGObjectCreator;
  bool Execute(TMetaObject* object) override;
};
