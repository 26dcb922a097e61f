#pragma once
// The form manager: the one object through which the GUI opens what belongs to the program as a
// whole: the options dialog, frame dialogs, object creation, renaming and reordering, the
// selection and password dialogs, the editing of a command's options before it runs, the splash
// window, the busy indicator over a control or in a floating window, and the registry of open
// child windows with the policies that find one again. The GUI data module makes the one manager
// of the program (GetFormManager). The
// program's own manager derives from it and answers the virtual operations (the application
// options frame, the options dialog class, whether settings can be exported).
//
// The modal text editor (ExecuteTextEditor, EditXMLText) edits one text in a memo dialog that shares
// the manager's search info. Dual-list frames and list controllers are made from the classes the
// properties factory names. The properties window is added by the layer that brings it; it hangs off
// this class as further virtual operations.
//
// Contract: required arguments (class manager, policy, operation, control) are checked by
// assertions. An exception of an operation run under the indicator reaches the caller after the
// indicator is hidden. GUI thread only.

#include "VGObjects.h"
#include "cCustomHighlighter.h"
#include "fruAnimate.h"
#include "fuAppBase.h"
#include "uCoreOperation.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <QStringList>

#include <functional>
#include <memory>

class TDataSet;
class QColor;
class QMetaObject;
class QWidget;
class TClipboardManager;
class TSearchInfo;
class TfmObjectProperties;
class TfrmCustomObjectProperties;
class TVGLinkList;
class IItemFontChooser;
class IObjectAction;
class TCommonClassManager;
class TVGCommandOptions;
class TVGCustomCommand;
class TVGObject;
class TVGObjectList;
class TVGObjectLink;
class TfmCommonOptions;
class TfrmSplittedComposite;
class TTextEditorFrameClass;
class TfrmTextEditorImp;
class TfmCustomTextEditor;
class TfrmDualList;
class TVGObjectListController;

// The busy indicator as the program's layers reach it.
class IProcessIndicator {
 public:
  virtual ~IProcessIndicator() = default;
  virtual void ShowProgress(QWidget* control, const QString& text) = 0;
  virtual void HideProgress() = 0;
  // Changes the text only while the indicator is active.
  virtual void SetProgressText(const QString& text) = 0;
  virtual void ShowProgressForm(const QString& text) = 0;
  virtual void HideProgressForm() = 0;
};

// Decides whether an open window is the one wanted.
class IAcceptFormPolicy {
 public:
  virtual ~IAcceptFormPolicy() = default;
  virtual bool Accepts(QWidget* form) = 0;
};

// Accepts the windows of the class (or a descendant) that AcceptsForm accepts.
class TAcceptFormPolicy : public IAcceptFormPolicy {
 public:
  // The class is required.
  explicit TAcceptFormPolicy(const QMetaObject* formClass);
  bool Accepts(QWidget* form) override;

 protected:
  // True in the base; descendants compare the window's database or object.
  virtual bool AcceptsForm(QWidget* form);

 private:
  const QMetaObject* FFormClass;
};

// Which frames serve which objects. The program's layers derive their own factory and hand its
// maker to the form manager.
class TObjectPropertiesFactory {
 public:
  using TFrameClass = std::function<QWidget*(QWidget* owner)>;
  virtual ~TObjectPropertiesFactory() = default;
  // The command-options frame for a command's options; none for anything else in the base (the
  // layers with concrete property frames name theirs).
  virtual TFrameClass GetPropertiesFrameClass(TVGObject* object);
  // None in the base; server layers name the frames of their commands' options.
  virtual TFrameClass GetCommandOptionsFrameClass(TVGCommandOptions* options);
  // The colour of the version and copyright texts on the splash window: white.
  virtual QColor GetSplashTextColor();
  // A new environment info for a form; the plain one in the base.
  virtual std::unique_ptr<TVGEnvironmentInfo> CreateEnvironmentInfo(QWidget* form);
  // The frame that picks items of the source list into the list: TfrmDualList in the base.
  using TDualListFrameClass = std::function<TfrmDualList*(QWidget* owner)>;
  virtual TDualListFrameClass GetDualListFrameClass(TVGObjectList* list, TVGObjectList* sourceList);
  // The controller that shows the list in a grid: TVGObjectListController in the base.
  using TListControllerClass = std::function<std::unique_ptr<TVGObjectListController>()>;
  virtual TListControllerClass GetListControllerClass(TVGObjectList* list);
};

// How pasting, renaming and change notifications are carried out; the administration layer
// saves changed objects at once in its own variant.
class TBehaviourManager {
 public:
  virtual ~TBehaviourManager() = default;
  virtual void AfterPasteObjects(TVGObject* /*target*/, TVGLinkList* /*links*/) {}
  virtual void ObjectChanged(TVGObject* /*object*/) {}
  // The target's PasteObjects, then AfterPasteObjects.
  virtual void PasteObjects(TVGObject* target, TVGLinkList* links);
  virtual bool CanPasteObjects(TVGObject* target, TVGLinkList* links);
  // The objects named by the paths of the text (one per line, separated by carriage returns; an
  // empty line ends the list), looked up from the class manager's root list, pasted into the
  // target; nothing when none resolves.
  virtual void PasteObjectPaths(TVGObject* target, const QString& text);
  virtual bool CanRenameObject(TVGObject* object);
  virtual bool CanAddItems(TVGObjectList* list);
  // The program's form manager edits the object.
  virtual bool EditObject(TVGObject* object, bool forceProperties);
};

// Holds what the text editor windows share about searching; nothing of its own yet.
class TFindTextManager {};

// The first manager made is the provider of the forms' environment infos until it goes.
class TCommonFormManager : public QObject, public IProcessIndicator, public IFormEnvironmentService {
  Q_OBJECT
 public:
  // The class manager is required.
  using TPropertiesFactoryClass = std::function<std::unique_ptr<TObjectPropertiesFactory>()>;
  // Without a factory class the manager uses the base factory.
  explicit TCommonFormManager(TCommonClassManager* classManager, QObject* owner = nullptr,
                              TPropertiesFactoryClass factoryClass = {});
  ~TCommonFormManager() override;

  TCommonClassManager* GetClassManager() const { return FClassManager; }
  TObjectPropertiesFactory* GetPropertiesFactory() const { return FPropertiesFactory.get(); }
  TClipboardManager* GetClipboardManager() const { return FClipboardManager.get(); }
  TFindTextManager* GetFindTextManager() const { return FFindTextManager.get(); }
  // Shared by every text editor window the manager opens, so that find and replace settings and
  // their history carry over from one editor to the next.
  TSearchInfo* GetSearchInfo() const { return FSearchInfo.get(); }

  // ---- environment infos of the forms ----
  // The factory's.
  std::unique_ptr<TVGEnvironmentInfo> CreateEnvironmentInfo(QWidget* form) override;
  // The defaults: only selected objects off, filtered-out and invisible objects hidden.
  void SetupEnvironmentInfo(QWidget* form, TVGEnvironmentInfo* info) override;
  // Whether the preferences page shows its "Toolbar and menu style" group; False in the base.
  virtual bool ShowsToolbarStyleOptions() { return false; }

  // ---- behaviour ----
  using TBehaviourManagerClass = std::function<std::unique_ptr<TBehaviourManager>()>;
  // The base behaviour; the administration layer saves changed objects at once.
  virtual TBehaviourManagerClass GetBehaviourManagerClass();
  // The behaviour for the object: the manager's own (made on first use from
  // GetBehaviourManagerClass); the administration layer answers per object.
  virtual TBehaviourManager* GetBehaviourManager(TVGObject* object);

  // ---- property frames ----
  // For command options the manager's command-options frame, otherwise the factory's answer.
  virtual TObjectPropertiesFactory::TFrameClass GetPropertiesFrameClass(TVGObject* object);
  // A frame of GetPropertiesFrameClass with the owner, on the parent, in the current visual
  // scheme and showing the object; null when the object has no frame.
  QWidget* CreatePropertiesFrame(TVGObject* object, QWidget* owner, QWidget* parent);

  // ---- dual lists and list controllers ----
  // The factory's answers.
  virtual TObjectPropertiesFactory::TListControllerClass GetListControllerClass(TVGObjectList* list);
  // A frame of the factory's dual-list class with the owner and an empty name, on the parent, in
  // the current visual scheme, picking items of the source list into the list; null when the
  // factory names no class.
  TfrmDualList* CreateDualListFrame(TVGObjectList* list, TVGObjectList* sourceList, QWidget* parent,
                                    QWidget* owner);
  // A new controller of GetListControllerClass (not yet bound to a table).
  std::unique_ptr<TVGObjectListController> CreateListController(TVGObjectList* list);

  // ---- options dialog ----
  using TOptionsDialogClass = std::function<TfmCommonOptions*(QWidget* owner, bool showExport)>;
  using TFrameClass = std::function<QWidget*(QWidget* owner)>;
  virtual TOptionsDialogClass GetOptionsDialogClass();
  // The application options frame; none in the base.
  virtual TFrameClass GetAppOptionsFrameClass();
  virtual bool CanExportSettings() { return true; }
  // Called after every run of the options dialog, whatever its result.
  virtual void OptionsDialogClosed() {}
  // The frame of GetAppOptionsFrameClass owned by the dialog, on its application sheet, after
  // RegisterAppOptions had its say.
  QWidget* CreateAppOptionsFrame(TfmCommonOptions* dialog);
  // Lets the administration layer add its options to the application options frame; nothing in
  // the base.
  virtual void RegisterAppOptions(QWidget* /*frame*/) {}

  // ---- text editors ----
  // The editor frame class of text editors: TfrmSynEditImp.
  virtual TTextEditorFrameClass GetEditorFrameClass();
  // A ready frame of GetEditorFrameClass on the parent (which owns it).
  TfrmTextEditorImp* CreateEditorFrame(QWidget* parent);
  // The HTML text exporter class of reports: TSynHTMLExporter.
  virtual THTMLExporterClass GetHTMLExporterClass();
  // The dialog class of the modal text editor: TfmCustomTextEditor.
  using TTextEditorFormClass =
      std::function<TfmCustomTextEditor*(QWidget* owner, TSearchInfo* searchInfo,
                                         TTextEditorFrameClass editorFrameClass, ILocalizerPtr localizer)>;
  virtual TTextEditorFormClass GetTextEditorFormClass();
  // A text editor dialog without owner, with the manager's search info, the editor frame class and
  // the program's localizer; the caller frees it.
  std::unique_ptr<TfmCustomTextEditor> CreateTextEditorForm();
  // Edits the text in the modal text editor (caption "Text editor" when none is given). True when
  // it closed with OK, is not read-only and the text changed; only then does the text change.
  bool ExecuteTextEditor(QString& text, bool readOnly, const QString& caption, int highlighterKind,
                         int helpContext);
  // ExecuteTextEditor with the XML highlighter on the text, pretty-printed first when asked (its
  // blank edge lines trimmed); with joinLines the edited text loses every line break.
  bool EditXMLText(QString& text, bool formatFirst, bool readOnly, const QString& caption, int helpContext,
                   bool joinLines);
  // The file chosen in an open-file dialog with these settings; empty when cancelled.
  QString ExecuteOpenFileDialog(const QString& title, const QString& filter, const QString& fileName,
                                const QString& defaultExtension);
  // Runs the options dialog at the page (outside the pages: the first) and the category; True on
  // OK.
  bool ExecuteOptionsDialogAt(int pageIndex, int category);
  bool ExecuteOptionsDialog(int category) { return ExecuteOptionsDialogAt(0, category); }
  bool ExecuteAppearanceOptionsDialog() { return ExecuteOptionsDialogAt(GetAppearanceOptionsPageIndex(), 0); }
  // The tab of the appearance options in the options dialog: 1 (after "&Application").
  virtual int GetAppearanceOptionsPageIndex() const { return 1; }

  // An OK dialog around the frame (kept by the caller: it survives the dialog); True on OK.
  bool ExecuteFrameDialog(QWidget* frame, const QString& caption, int margin, bool sizeable,
                          bool showButtonsBevel, bool maximized, int helpContext,
                          std::function<void(bool& canClose, int modalResult)> closeQuery = {});

  // ---- frames ----
  // The split composite on the sheet (filling it), with the image list.
  TfrmSplittedComposite* CreateSplitComposite(QWidget* host, QWidget* sheet, const QList<QIcon>* images);
  // A frame of the class with the owner, on the parent; the class is required.
  QWidget* CreateFrameOfClass(QWidget* owner, QWidget* parent, const TFrameClass& frameClass);

  // ---- objects ----
  // Opens the object's editor (OpenObjectEditor); when that handled it, ObjectEdited. True when
  // an editor was opened.
  bool EditObject(TVGObject* object, bool forceProperties);
  // False, handled untouched; the administration layer opens the object's editor.
  virtual bool OpenObjectEditor(TVGObject* object, bool& handled, bool forceProperties);
  virtual void ObjectEdited(TVGObjectLink*) {}
  // Asks for a new name ("Enter new name for %s:") and renames the object inside an update of
  // its owner list (closed also when renaming raises). False when cancelled.
  bool RenameObject(TVGObject* object);
  // Creates an object of the item class under the parent (CreateObject) inside an update of the
  // parent's list for that class (closed also when something raises), lets AfterObjectCreated see
  // it and, when asked to, opens its editor. The object, or null when it vanished meanwhile (then
  // "Object %s not found!" is shown). Without an action a do-nothing one is used.
  TVGObject* AddObject(TVGObject* parent, TVGObjectClass itemClass,
                       std::shared_ptr<IObjectAction> action = {});
  // An instance of the item class made by its virtual constructor with the parent; openEditor is
  // left as it is. The administration layer creates through its dialogs and wizards.
  virtual TVGObject* CreateObject(TVGObject* parent, TVGObjectClass itemClass, IObjectAction* action,
                                  bool& openEditor);
  virtual void AfterObjectCreated(TVGObjectLink*, TVGObjectList*, bool&) {}
  // Lets the user put the items of the list in order ("Reordering"); False without showing
  // anything when the object is not an orderable list. True when the dialog closed with OK.
  bool ReorderItems(TVGObject* list, IItemFontChooser* itemPainter);
  // The selection dialog over the items; on OK the ticked names replace the selection. True on OK.
  bool ExecuteSelectItems(bool allowEmpty, const QString& caption, const QString& selectedCaption,
                          const QString& nameCaption, int imageIndex, const QList<QIcon>* images,
                          const QStringList& items, QStringList& selection);
  // Asks for a new password typed twice, or, with change, for the old one too. On OK the passwords
  // come back (the old one empty without change); on Cancel both stay as they are.
  bool ExecutePasswordDialog(bool allowEmpty, bool change, QString& oldPassword, QString& newPassword);
  // The BLOBs of the dataset's field written to one file per record in the folder (read back from
  // them), asked for and run with the application localizer. False when the user cancelled.
  bool ExportBLOBsToFiles(TDataSet* dataset, const QString& fieldName, const QString& folder);
  bool ImportBLOBsFromFiles(TDataSet* dataset, const QString& fieldName, const QString& folder);
  // While the preference asks for it: "Data has been copied to clipboard successfully." with the
  // box "Don't show this message again" (a ticked box turns the preference off).
  void ShowCopiedToClipboardMessage();

  // ---- child windows (a list of the whole process, in order of registration) ----
  void RegisterChild(QWidget* child);
  void UnregisterChild(QWidget* child);
  static int GetChildCount();
  static QWidget* GetChild(int index);
  // The first registered window the policy accepts, or null; the policy is required.
  static QWidget* FindChildForm(IAcceptFormPolicy* policy);
  // Shows it, restores it when minimized, and brings it to the front.
  void ShowChildForm(QWidget* form);
  // Child windows are top-level windows of their own: placing one leaves it as it is.
  QWidget* PlaceChildForm(QWidget* form) { return form; }
  // No tabbed child-window area: False, and no page control.
  bool IsTabbedMDI() const { return false; }
  QWidget* GetMDIPageControl() const { return nullptr; }
  virtual void ChildRegistered(QWidget*) {}
  virtual void ChildUnregistered(QWidget*) {}

  // ---- command options ----
  // The frame that edits the options of a command: the factory's answer (none in the base
  // factory; a server's layer names its frames).
  virtual TFrameClass GetCommandOptionsFrameClass(TVGCommandOptions* options);
  // Asked by the class manager before a command runs: with a frame for the command's options,
  // the user edits them, and handled becomes whether the dialog closed with OK (Cancel stops the
  // command); without one, handled stays as it is.
  virtual void EditCommandOptions(TVGCustomCommand* command, bool& handled);
  // The properties of the object in a dialog; True on OK. The base hosts the object's options
  // frame in an OK dialog; the administration layer opens its properties window.
  virtual bool EditObjectProperties(TVGObject* object);
  // The properties dialog of the object with its property frame (TfmObjectProperties); null when
  // the object has no property frame of the object-properties kind.
  virtual std::unique_ptr<TfmObjectProperties> CreateObjectPropertiesForm(TVGObject* object,
                                                                          bool restoreOnCancel);
  // The dialog class for the object (GetPropertiesDialogClass), made over the frame but not yet
  // constructed: TfmObjectProperties here.
  virtual std::unique_ptr<TfmObjectProperties> NewPropertiesDialog(TVGObject* object, bool restoreOnCancel,
                                                                   TfrmCustomObjectProperties* frame);
  // Runs that dialog modally; True when it closed with OK, False also when the object has no
  // property frame. The object must be given.
  bool ExecuteObjectProperties(TVGObject* object, bool restoreOnCancel);

  // ---- splash ----
  // Shows the splash window; one already open only comes to the front. With closeOnClick (the
  // About command) the window closes and frees itself on a click, on Enter or Escape, or when it
  // loses the activation; at start-up it stays until CloseSplash.
  void ShowSplash(bool closeOnClick);
  // Frees the splash window unless it already closed itself.
  void CloseSplash();
  QWidget* GetSplashForm() const { return FSplashForm; }
  // The factory's colour of the splash window's texts.
  QColor GetSplashTextColor() const;
  // The picture the splash window shows: a resource of the program's pictures.
  virtual QString GetSplashResourceName() { return QStringLiteral("R_SPLASH"); }
  // A new splash window owned by the application: the base makes TfmSplash with the picture of
  // GetSplashResourceName.
  virtual QWidget* CreateSplashForm();
  // Sets up closing on click and the text colour, shows the window and lets it paint before
  // start-up goes on.
  virtual void ShowSplashForm(QWidget* form, bool closeOnClick);

  // ---- busy indicator ----
  void ShowProgress(QWidget* control, const QString& text) override;
  void HideProgress() override;
  void SetProgressText(const QString& text) override;
  void ShowProgressForm(const QString& text) override;
  void HideProgressForm() override;
  bool IsProgressActive();
  TProcessIndicatorManager* GetProcessIndicator() const { return FProcessIndicator.get(); }
  QWidget* GetProgressForm() const { return FProgressForm; }
  // Runs the operation under the indicator over the control; when the indicator is already up (a
  // nested run) it is left as it is. Operation and control are required.
  void RunWithProgress(IOperation* operation, QWidget* control, bool showIndicator, const QString& text);
  // Runs the operation under the floating progress window.
  void RunWithProgressForm(IOperation* operation, const QString& text);
  // A separate indicator of the manager class over the control; the caller frees it.
  using TProgressManagerClass = std::function<std::unique_ptr<TProgressManager>()>;
  std::unique_ptr<TProgressManager> CreateIndicator(const TProgressManagerClass& managerClass,
                                                    QWidget* control, const QString& text);

 private:
  TCommonClassManager* FClassManager;
  std::unique_ptr<TObjectPropertiesFactory> FPropertiesFactory;
  std::unique_ptr<TClipboardManager> FClipboardManager;
  std::unique_ptr<TFindTextManager> FFindTextManager;
  std::unique_ptr<TBehaviourManager> FBehaviourManager;
  std::unique_ptr<TSearchInfo> FSearchInfo;
  std::unique_ptr<TProcessIndicatorManager> FProcessIndicator;
  QPointer<QWidget> FProgressForm;
  QPointer<QWidget> FSplashForm;
};

// The program's form manager: the one the GUI data module made; null without a GUI module or
// when its manager is not a form manager.
TCommonFormManager* GetFormManager();
