/*
 * Creates and runs the dialogs, frames, editors and progress displays shared by the application's
 * forms, and keeps a process-wide list of open child windows. Frame and controller classes are
 * asked from a properties factory or from overridable methods that return creation functions; an
 * empty function means that nothing is available, and callers then return null or false. Object
 * editing runs from a frame class to a frame, then to a dialog that hosts it, and links watch
 * whether the object survives. Commands enter through a hook set in the constructor, which edits
 * their options before they run.
 */
#include "uCommonFormManager.h"

#include "GUIOptions.h"
#include "GUIUtils.h"
#include "StringProcs.h"
#include "VGCommands.h"
#include "VGMisc.h"
#include "VGObjects.h"
#include "cSynEditTextExport.h"
#include "dmImages.h"
#include "duGUICommon.h"
#include "fruCustomObjectProperties.h"
#include "fruDualList.h"
#include "fruSplittedComposite.h"
#include "fruSynEditImp.h"
#include "fuCommonOptions.h"
#include "fuCustomTextEditor.h"
#include "fuEnterPasswordDialog.h"
#include "fuOKDialog.h"
#include "fuObjectProperties.h"
#include "fuReorderItems.h"
#include "fuSelectItems.h"
#include "fuSplash.h"
#include "uClipboardManager.h"
#include "uException.h"
#include "uGUIController.h"
#include "uGUIServices.h"
#include "uSearchInfo.h"
#include "uTransferBLOBController.h"
#include "uVCLUtils.h"
#include "uVisualSchemeApplier.h"
#include "vgDialogs.h"

#include <QApplication>
#include <QColor>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The open child windows of the process, in order of registration (not owned).
QList<QPointer<QWidget>>& ChildWindows() {
  // The list is static, so every form manager in the process sees the same windows. The guarded
  // pointers turn null when a window is destroyed without being unregistered.
  static QList<QPointer<QWidget>> children;
  return children;
}

void DropClosedChildren() {
  ChildWindows().removeIf([](const QPointer<QWidget>& child) { return child.isNull(); });
}
}  // namespace

// ---- TAcceptFormPolicy ----

TAcceptFormPolicy::TAcceptFormPolicy(const QMetaObject* formClass) : FFormClass(formClass) {
  VG_ASSERT(FFormClass != nullptr, "TAcceptFormPolicy: the form class is not assigned");
}

// The null and class checks come first, so an override of AcceptsForm receives only existing forms
// of the requested class or of one derived from it.
bool TAcceptFormPolicy::Accepts(QWidget* form) {
  return form != nullptr && form->metaObject()->inherits(FFormClass) && AcceptsForm(form);
}

bool TAcceptFormPolicy::AcceptsForm(QWidget*) {
  return true;
}

// ---- TObjectPropertiesFactory ----

TObjectPropertiesFactory::TFrameClass TObjectPropertiesFactory::GetPropertiesFrameClass(TVGObject* object) {
  // Command options are sent to their own method, so a derived factory can supply frames for them
  // without handling them here as well.
  if (auto* options = dynamic_cast<TVGCommandOptions*>(object)) return GetCommandOptionsFrameClass(options);
  // The custom object properties frame is only the base of the property frames; the layers that
  // bring concrete frames answer here.
  return {};
}

TObjectPropertiesFactory::TFrameClass TObjectPropertiesFactory::GetCommandOptionsFrameClass(
    TVGCommandOptions*) {
  // With no frame class, EditCommandOptions shows nothing and leaves the command's handled flag as
  // it was.
  return {};
}

QColor TObjectPropertiesFactory::GetSplashTextColor() {
  return QColor(Qt::white);
}

std::unique_ptr<TVGEnvironmentInfo> TObjectPropertiesFactory::CreateEnvironmentInfo(QWidget*) {
  return CreateDefaultEnvironmentInfo();
}

// ---- TBehaviourManager ----

void TBehaviourManager::PasteObjects(TVGObject* target, TVGLinkList* links) {
  target->PasteObjects(links);
  AfterPasteObjects(target, links);
}

bool TBehaviourManager::CanPasteObjects(TVGObject* target, TVGLinkList* links) {
  return target->CanAcceptAnyOf(links);
}

// Turns paths separated by carriage returns into links and pastes them together. Reading stops at
// the first empty part, so a trailing separator is harmless, and in "A\rB\r\rC" only A and B are
// used.
void TBehaviourManager::PasteObjectPaths(TVGObject* target, const QString& text) {
  if (text.isEmpty()) return;
  TCommonClassManager* classManager = GetCurrentClassManager();
  TVGObjectList* root = classManager ? classManager->GetRootObjects() : nullptr;
  // Without a class manager or root list no path can be resolved, and the paste ends silently.
  if (!root) return;
  TVGLinkList links;
  for (const QString& path : text.split(QLatin1Char('\r'))) {
    if (path.isEmpty()) break;
    links.Add(root->FindByPath(path));
  }
  if (links.GetCount() > 0) PasteObjects(target, &links);
}

bool TBehaviourManager::CanRenameObject(TVGObject* object) {
  return object->CanRename();
}

bool TBehaviourManager::CanAddItems(TVGObjectList* list) {
  return list->CanAcceptItems();
}

// Answers false when no form manager is available, the same answer as for an edit that did not
// succeed.
bool TBehaviourManager::EditObject(TVGObject* object, bool forceProperties) {
  TCommonFormManager* manager = GetFormManager();
  return manager && manager->EditObject(object, forceProperties);
}

// ---- TCommonFormManager ----

TCommonFormManager::TCommonFormManager(TCommonClassManager* classManager, QObject* owner,
                                       TPropertiesFactoryClass factoryClass)
    : QObject(owner), FClassManager(classManager) {
  VG_ASSERT(FClassManager != nullptr, "TCommonFormManager: the class manager is not assigned");
  // An empty factory class selects the default factory; a class that is given but makes nothing
  // stops at the assertion.
  FPropertiesFactory = factoryClass ? factoryClass() : std::make_unique<TObjectPropertiesFactory>();
  VG_ASSERT(FPropertiesFactory != nullptr, "TCommonFormManager: the properties factory made nothing");
  FClipboardManager = std::make_unique<TClipboardManager>();
  FFindTextManager = std::make_unique<TFindTextManager>();
  FSearchInfo = std::make_unique<TSearchInfo>();
  // The first manager to register stays the provider of the service. A later one leaves it alone,
  // and the destructor withdraws the service only if it is this object.
  if (!GetGUIService<IFormEnvironmentService>()) RegisterGUIService<IFormEnvironmentService>(this);
  FProcessIndicator = std::make_unique<TProcessIndicatorManager>();
  // The framework asks the GUI to edit a command's options before the command runs.
  FClassManager->SetOnBeforeCommand(TBeforeCommandEvent::Bind<&TCommonFormManager::EditCommandOptions>(this));
}

TCommonFormManager::~TCommonFormManager() {
  if (GetGUIService<IFormEnvironmentService>() == this) RegisterGUIService<IFormEnvironmentService>(nullptr);
  // The class manager can outlive this object, so the hook is removed before it could call into a
  // destroyed manager.
  FClassManager->SetOnBeforeCommand({});
  // Both forms are held by guarded pointers: one that is already closed and destroyed reads as
  // null, and deleting null does nothing.
  delete FProgressForm.data();
  delete FSplashForm.data();
}

TCommonFormManager::TOptionsDialogClass TCommonFormManager::GetOptionsDialogClass() {
  return [](QWidget* owner, bool showExport) { return new TfmCommonOptions(owner, showExport); };
}

TCommonFormManager::TFrameClass TCommonFormManager::GetAppOptionsFrameClass() {
  return {};
}

// Returns null when the application has no options frame. The dialog is told in that case too,
// while registration happens only for a real frame.
QWidget* TCommonFormManager::CreateAppOptionsFrame(TfmCommonOptions* dialog) {
  const TFrameClass frameClass = GetAppOptionsFrameClass();
  QWidget* frame = frameClass ? frameClass(dialog) : nullptr;
  if (frame) RegisterAppOptions(frame);
  dialog->SetApplicationFrame(frame);
  return frame;
}

// Returns an empty string on cancel, so callers test for that instead of a separate result.
QString TCommonFormManager::ExecuteOpenFileDialog(const QString& title, const QString& filter,
                                                  const QString& fileName, const QString& defaultExtension) {
  QFileDialog dialog(nullptr, title, QString(), filter);
  dialog.setObjectName(QStringLiteral("OpenFileDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(defaultExtension);
  if (!fileName.isEmpty()) dialog.selectFile(fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

std::unique_ptr<TVGEnvironmentInfo> TCommonFormManager::CreateEnvironmentInfo(QWidget* form) {
  return FPropertiesFactory->CreateEnvironmentInfo(form);
}

void TCommonFormManager::SetupEnvironmentInfo(QWidget*, TVGEnvironmentInfo* info) {
  SetupDefaultEnvironmentInfo(info);
}

QColor TCommonFormManager::GetSplashTextColor() const {
  return FPropertiesFactory->GetSplashTextColor();
}

// The application's frame is added before the page is selected, so the selection is made on the
// complete dialog. The class comes from GetOptionsDialogClass, so a derived manager's dialog goes
// through the same steps.
bool TCommonFormManager::ExecuteOptionsDialogAt(int pageIndex, int category) {
  std::unique_ptr<TfmCommonOptions> dialog(GetOptionsDialogClass()(nullptr, CanExportSettings()));
  dialog->AfterConstruction();
  CreateAppOptionsFrame(dialog.get());
  dialog->SelectPage(pageIndex, category);
  bool accepted = false;
  try {
    accepted = dialog->Execute();
  } catch (...) {
    // The closing step runs after an exception as well as after a normal end, and the dialog
    // object still exists at both points.
    OptionsDialogClosed();
    throw;
  }
  OptionsDialogClosed();
  return accepted;
}

// Borrows the caller's frame for one modal run: the frame is moved into the dialog, shown, and
// handed back to its former parent whatever the outcome. The return value tells whether the dialog
// was accepted.
bool TCommonFormManager::ExecuteFrameDialog(QWidget* frame, const QString& caption, int margin, bool sizeable,
                                            bool showButtonsBevel, bool maximized, int helpContext,
                                            std::function<void(bool& canClose, int modalResult)> closeQuery) {
  auto dialog = CreateForm<TfmOKDialog>();
  dialog->ShowButtonsBevel(showButtonsBevel);
  // Without a close query the dialog keeps its own closing behaviour. With one, the wrapper drops
  // the dialog argument and passes the rest on.
  if (closeQuery)
    dialog->OnDialogCloseQuery = [closeQuery](TfmOKDialog*, bool& canClose, int modalResult) {
      closeQuery(canClose, modalResult);
    };
  dialog->setWindowTitle(caption);
  dialog->SetSizeable(sizeable);
  SetHelpContext(dialog.get(), helpContext);
  // Help context 0 means that there is no topic, so the button would lead nowhere.
  if (helpContext == 0) dialog->HideHelpButton();
  // Has to be read before addWidget, which makes the dialog's client area the frame's parent.
  QWidget* formerParent = frame->parentWidget();
  auto* layout = new QVBoxLayout(dialog->GetClientArea());
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->addWidget(frame);
  frame->show();
  // The size is taken after the frame is shown, because a layout leaves hidden widgets out of its
  // size hint.
  if (!sizeable) {
    dialog->adjustSize();
    dialog->setFixedSize(dialog->sizeHint());
  }
  if (maximized) dialog->setWindowState(Qt::WindowMaximized);
  bool accepted = false;
  try {
    accepted = dialog->Execute();
  } catch (...) {
    // The frame must leave the dialog before the exception unwinds it. As a child it would be
    // deleted with the dialog, and a caller that owns the frame would delete it a second time.
    frame->hide();
    frame->setParent(formerParent);
    throw;
  }
  // The frame is the caller's and survives the dialog.
  frame->hide();
  frame->setParent(formerParent);
  return accepted;
}

namespace {
QString Localized(const char* id, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(id), QString::fromLatin1(text));
}
}  // namespace

// The composite is put into the sheet's layout, which is created if needed, with no margins so
// that it fills the sheet. Without a sheet, placing it is left to CreateComposite and the caller.
TfrmSplittedComposite* TCommonFormManager::CreateSplitComposite(QWidget* host, QWidget* sheet,
                                                                const QList<QIcon>* images) {
  auto* composite = CreateComposite<TfrmSplittedComposite>(host, sheet, images);
  if (sheet) {
    if (!sheet->layout()) new QVBoxLayout(sheet);
    sheet->layout()->setContentsMargins(0, 0, 0, 0);
    sheet->layout()->addWidget(composite);
  }
  return composite;
}

QWidget* TCommonFormManager::CreateFrameOfClass(QWidget* owner, QWidget* parent,
                                                const TFrameClass& frameClass) {
  VG_ASSERT(frameClass != nullptr, "TCommonFormManager: the frame class is not assigned");
  QWidget* frame = frameClass(owner);
  // The parent replaces the owner as the Qt parent and so becomes the one that deletes the frame.
  // Changing the parent also hides a widget, so it has to be shown afterwards.
  if (parent) frame->setParent(parent);
  return frame;
}

// Reports an edit through ObjectEdited only if the editor both succeeded and set handled. That
// method gets the link and not the pointer, since the object may no longer exist.
bool TCommonFormManager::EditObject(TVGObject* object, bool forceProperties) {
  bool handled = false;
  // The link notices when the editor destroys the object.
  TVGObjectLink link(object);
  const bool result = OpenObjectEditor(object, handled, forceProperties);
  if (result && handled) ObjectEdited(&link);
  return result;
}

bool TCommonFormManager::OpenObjectEditor(TVGObject*, bool&, bool) {
  return false;
}

// The name variable starts as the current name, is offered in the input box and comes back
// changed. For an object named Sales the prompt reads "Enter new name for Sales:"; on cancel the
// object is untouched.
bool TCommonFormManager::RenameObject(TVGObject* object) {
  QString name = object->GetName();
  const QString caption = object->GetActionCaption(akRename);
  const QString prompt =
      Localized("langEnterNewName", "Enter new name for %s:").replace(QStringLiteral("%s"), name);
  if (!InputQuery(caption, prompt, name)) return false;
  // An object in a list is renamed within an update of that list; one without an owner list is
  // renamed directly.
  TVGObjectList* owner = object->GetOwnerList();
  if (owner)
    WithinUpdateOf(*owner, [&] { object->SetObjectName(name); });
  else
    object->SetObjectName(name);
  return true;
}

// The default creation uses neither the action nor the editor flag; an override may use the action
// and ask for the editor by setting the flag.
TVGObject* TCommonFormManager::CreateObject(TVGObject* parent, TVGObjectClass itemClass, IObjectAction*,
                                            bool&) {
  return itemClass->Create(parent);
}

// Creates an object, lets AfterObjectCreated complete it and opens its editor if that was
// requested. The result is read from the link, so it is null when creation failed or when the
// object was destroyed along the way.
TVGObject* TCommonFormManager::AddObject(TVGObject* parent, TVGObjectClass itemClass,
                                         std::shared_ptr<IObjectAction> action) {
  // Callers may pass no action; a null object stands in, so CreateObject receives a usable
  // pointer.
  if (!action) CreateNullObjectAction(action);
  TVGObjectLink link;
  // With no parent, or no child list for this class, the list is null and creation runs without an
  // update around it.
  TVGObjectList* list = parent ? parent->FindChildListByItemClass(itemClass, false) : nullptr;
  auto create = [&] {
    bool openEditor = false;
    link.SetObject(CreateObject(parent, itemClass, action.get(), openEditor));
    if (!link.GetObject()) return;
    // The name is taken now because the error message below needs it after the object itself has
    // gone.
    const QString name = link.GetObject()->GetQualifiedName();
    AfterObjectCreated(&link, list, openEditor);
    if (!openEditor) return;
    if (link.GetObject())
      EditObject(link.GetObject(), false);
    else
      ShowErrorMessage(
          Localized("langObjectNotFound", "Object %s not found!").replace(QStringLiteral("%s"), name));
  };
  // The whole sequence runs inside the list's update, including the editor when one is opened.
  if (list)
    WithinUpdateOf(*list, create);
  else
    create();
  return link.GetObject();
}

// Works only for an object that is both a list and orderable; anything else returns false before a
// dialog is made.
bool TCommonFormManager::ReorderItems(TVGObject* object, IItemFontChooser* itemPainter) {
  auto* list = dynamic_cast<TVGObjectList*>(object);
  auto* orderable = dynamic_cast<IOrderable*>(object);
  if (!list || !orderable) return false;
  // The strategy is declared before the dialog, which holds a plain pointer to it, so it is
  // destroyed after the dialog.
  std::unique_ptr<TVGReorderStrategy> strategy = list->CreateReorderStrategy();
  QString title = list->GetActionCaption(akNone);
  if (title.contains(QStringLiteral("..."))) title = RemoveEllipsis(title);
  const ILocalizerPtr localizer = GetCurrentLocalizer();
  const QString caption =
      localizer->LocalizeString(QStringLiteral("langReordering"), QStringLiteral("Reordering"));
  auto dialog =
      CreateForm<TfmReorderItems>(nullptr, false, itemPainter, title, caption, &GetImagesModule()->ImageList,
                                  strategy.get(), orderable, localizer);
  return dialog->Execute();
}

// The selection goes in as the initial choice and is filled with the dialog's result only after it
// was accepted.
bool TCommonFormManager::ExecuteSelectItems(bool allowEmpty, const QString& caption,
                                            const QString& selectedCaption, const QString& nameCaption,
                                            int imageIndex, const QList<QIcon>* images,
                                            const QStringList& items, QStringList& selection) {
  auto dialog = CreateForm<TfmSelectItems>(nullptr, allowEmpty, selectedCaption, nameCaption, imageIndex,
                                           images, items, selection, caption);
  if (!dialog->Execute()) return false;
  dialog->GetSelectedItems(selection);
  return true;
}

// Export and import differ only in the controller they create; the shared transfer dialog is run
// by ExecuteTransfer.
bool TCommonFormManager::ExportBLOBsToFiles(TDataSet* dataset, const QString& fieldName,
                                            const QString& folder) {
  auto controller = TExportBLOBController::Create(dataset, fieldName, GetCurrentLocalizer(), folder);
  return ExecuteTransfer(controller.get());
}

bool TCommonFormManager::ImportBLOBsFromFiles(TDataSet* dataset, const QString& fieldName,
                                              const QString& folder) {
  auto controller = TImportBLOBController::Create(dataset, fieldName, GetCurrentLocalizer(), folder);
  return ExecuteTransfer(controller.get());
}

// Both dialog classes are used through the base type, so the old and new passwords are read the
// same way. The output strings are written only after acceptance, and a cancel leaves the caller's
// values alone.
bool TCommonFormManager::ExecutePasswordDialog(bool allowEmpty, bool change, QString& oldPassword,
                                               QString& newPassword) {
  std::unique_ptr<TfmEnterPasswordDialog> dialog;
  if (change)
    dialog = CreateForm<TfmChangePasswordDialog>(allowEmpty);
  else
    dialog = CreateForm<TfmEnterPasswordDialog>(allowEmpty);
  if (!dialog->Execute()) return false;
  dialog->GetOldPassword(oldPassword);
  dialog->GetPassword(newPassword);
  return true;
}

// The message appears only while the setting is on. Ticking the check box makes dontShow true, so
// the setting is stored as false and later calls return at once.
void TCommonFormManager::ShowCopiedToClipboardMessage() {
  TGUIAppSettings* settings = GetGUIAppSettings();
  if (!settings || !settings->GetCopingGeneratedCodeToClipboard()) return;
  bool dontShow = false;
  ShowMessageWithCheck(
      Localized("langCopyingToClipboardSuccessful", "Data has been copied to clipboard successfully."),
      mtInformation, mbOKOnly, {}, dontShow,
      Localized("langDontShowThisMessageAgain", "Don't show this message again"), mbOK);
  settings->SetCopingGeneratedCodeToClipboard(!dontShow);
}

// A window registered twice is listed once, but ChildRegistered is called each time.
void TCommonFormManager::RegisterChild(QWidget* child) {
  DropClosedChildren();
  if (!ChildWindows().contains(child)) ChildWindows().append(child);
  ChildRegistered(child);
}

// The window is taken out before ChildUnregistered is called, so a count made there no longer
// includes it.
void TCommonFormManager::UnregisterChild(QWidget* child) {
  ChildWindows().removeAll(child);
  DropClosedChildren();
  ChildUnregistered(child);
}

int TCommonFormManager::GetChildCount() {
  DropClosedChildren();
  return static_cast<int>(ChildWindows().size());
}

// Closed windows are dropped first, so an index can refer to a different window, or be out of
// range, if a window was destroyed since the last call.
QWidget* TCommonFormManager::GetChild(int index) {
  DropClosedChildren();
  if (index < 0 || index >= ChildWindows().size()) RaiseListIndexError(index);
  return ChildWindows().at(index);
}

// Returns the earliest registered window that the policy accepts, or null; later matches are not
// looked at.
QWidget* TCommonFormManager::FindChildForm(IAcceptFormPolicy* policy) {
  VG_ASSERT(policy != nullptr, "TCommonFormManager: the form policy is not assigned");
  DropClosedChildren();
  for (const QPointer<QWidget>& child : ChildWindows())
    if (policy->Accepts(child)) return child;
  return nullptr;
}

void TCommonFormManager::ShowChildForm(QWidget* form) {
  form->show();
  // Only the minimized bit is cleared, so a window that was maximized before it was minimized
  // returns maximized.
  if (form->isMinimized()) form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
  form->raise();
  form->activateWindow();
}

TCommonFormManager::TFrameClass TCommonFormManager::GetCommandOptionsFrameClass(TVGCommandOptions* options) {
  return FPropertiesFactory->GetCommandOptionsFrameClass(options);
}

TCommonFormManager::TBehaviourManagerClass TCommonFormManager::GetBehaviourManagerClass() {
  return [] { return std::make_unique<TBehaviourManager>(); };
}

// One behaviour manager is made and kept for every object; the argument matters only to an
// override that chooses by object.
TBehaviourManager* TCommonFormManager::GetBehaviourManager(TVGObject*) {
  // Made on first use: the class comes from a virtual operation, which a constructor cannot ask.
  if (!FBehaviourManager) {
    FBehaviourManager = GetBehaviourManagerClass()();
    VG_ASSERT(FBehaviourManager != nullptr, "TCommonFormManager: the behaviour manager class made nothing");
  }
  return FBehaviourManager.get();
}

TObjectPropertiesFactory::TFrameClass TCommonFormManager::GetPropertiesFrameClass(TVGObject* object) {
  // Options are answered by this manager's own method, so the frame created here matches what
  // EditCommandOptions found when it checked for one.
  if (auto* options = dynamic_cast<TVGCommandOptions*>(object)) return GetCommandOptionsFrameClass(options);
  return FPropertiesFactory->GetPropertiesFrameClass(object);
}

TObjectPropertiesFactory::TDualListFrameClass TObjectPropertiesFactory::GetDualListFrameClass(
    TVGObjectList*, TVGObjectList*) {
  return [](QWidget* owner) { return new TfrmDualList(owner); };
}

TObjectPropertiesFactory::TListControllerClass TObjectPropertiesFactory::GetListControllerClass(
    TVGObjectList*) {
  return [] { return std::make_unique<TVGObjectListController>(); };
}

TObjectPropertiesFactory::TListControllerClass TCommonFormManager::GetListControllerClass(
    TVGObjectList* list) {
  return FPropertiesFactory->GetListControllerClass(list);
}

// Returns null if the factory has no frame class or the class makes no frame. The visual scheme is
// applied before the lists are set, and SetLists takes the source first, the reverse of the order
// used here.
TfrmDualList* TCommonFormManager::CreateDualListFrame(TVGObjectList* list, TVGObjectList* sourceList,
                                                      QWidget* parent, QWidget* owner) {
  const TObjectPropertiesFactory::TDualListFrameClass frameClass =
      FPropertiesFactory->GetDualListFrameClass(list, sourceList);
  if (!frameClass) return nullptr;
  TfrmDualList* frame = frameClass(owner);
  if (!frame) return nullptr;
  frame->setObjectName(QString());
  if (parent) frame->setParent(parent);
  ApplyVisualScheme(frame);
  frame->SetLists(sourceList, list);
  return frame;
}

// An empty controller class gives null, so the caller must check the result.
std::unique_ptr<TVGObjectListController> TCommonFormManager::CreateListController(TVGObjectList* list) {
  const TObjectPropertiesFactory::TListControllerClass controllerClass = GetListControllerClass(list);
  return controllerClass ? controllerClass() : nullptr;
}

// Object and frame are joined last, after parent and visual scheme are set. A frame of another
// class is returned without SetObject being called, which suits the plain frames used for command
// options.
QWidget* TCommonFormManager::CreatePropertiesFrame(TVGObject* object, QWidget* owner, QWidget* parent) {
  const TFrameClass frameClass = GetPropertiesFrameClass(object);
  if (!frameClass) return nullptr;
  QWidget* frame = frameClass(owner);
  if (!frame) return nullptr;
  if (parent) frame->setParent(parent);
  ApplyVisualScheme(frame);
  if (auto* properties = qobject_cast<TfrmCustomObjectProperties*>(frame)) properties->SetObject(object);
  return frame;
}

// Called before a command runs. If its options have a frame, handled becomes the dialog's result,
// false on cancel; otherwise handled keeps the value it came with.
void TCommonFormManager::EditCommandOptions(TVGCustomCommand* command, bool& handled) {
  TVGCommandOptions* options = command->GetOptions();
  if (options && GetCommandOptionsFrameClass(options)) handled = EditObjectProperties(options);
}

bool TCommonFormManager::EditObjectProperties(TVGObject* object) {
  // A command's options frame is a plain frame: it is hosted in an OK dialog of its own.
  if (dynamic_cast<TVGCommandOptions*>(object)) {
    // The frame remains owned here. ExecuteFrameDialog returns it to its former parent, which is
    // none, so this pointer alone deletes it.
    std::unique_ptr<QWidget> frame(CreatePropertiesFrame(object, nullptr, nullptr));
    if (!frame) return false;
    return ExecuteFrameDialog(frame.get(), object->GetActionCaption(akProperties), 8, true, true, false, 0);
  }
  return ExecuteObjectProperties(object, true);
}

// Returns null when there is no frame or when it is not an object properties frame; the smart
// pointer then deletes the unsuitable frame.
std::unique_ptr<TfmObjectProperties> TCommonFormManager::CreateObjectPropertiesForm(TVGObject* object,
                                                                                    bool restoreOnCancel) {
  std::unique_ptr<QWidget> frame(CreatePropertiesFrame(object, nullptr, nullptr));
  auto* properties = qobject_cast<TfrmCustomObjectProperties*>(frame.get());
  if (!properties) return nullptr;
  // From here on the dialog is responsible for the frame, so ownership is given up just before the
  // pointer is passed on.
  frame.release();
  std::unique_ptr<TfmObjectProperties> form = NewPropertiesDialog(object, restoreOnCancel, properties);
  // The form manager is set before Construct, so it is available while the form is being built.
  form->SetDialogFormManager(this);
  form->Construct();
  ApplyVisualScheme(form.get());
  return form;
}

std::unique_ptr<TfmObjectProperties> TCommonFormManager::NewPropertiesDialog(TVGObject* object, bool restoreOnCancel,
                                                                             TfrmCustomObjectProperties* frame) {
  return std::make_unique<TfmObjectProperties>(nullptr, restoreOnCancel, object, frame);
}

bool TCommonFormManager::ExecuteObjectProperties(TVGObject* object, bool restoreOnCancel) {
  VG_ASSERT(object != nullptr, "CommonFormManager: no object");
  // The object may go while the dialog runs (a refresh elsewhere): the link tells.
  TVGObjectLink link(object);
  std::unique_ptr<TfmObjectProperties> form = CreateObjectPropertiesForm(object, restoreOnCancel);
  if (!form) return false;
  // An accepted dialog still counts as false if the object vanished meanwhile, so a caller may use
  // the object after true.
  return form->Execute() && link.GetObject() != nullptr;
}

// A second call while the splash is open only brings it to the front; its closeOnClick value is
// then ignored.
void TCommonFormManager::ShowSplash(bool closeOnClick) {
  if (FSplashForm) {
    FSplashForm->raise();
    return;
  }
  FSplashForm = CreateSplashForm();
  ShowSplashForm(FSplashForm, closeOnClick);
}

void TCommonFormManager::CloseSplash() {
  // A splash that closed itself is already gone: the pointer is null then.
  delete FSplashForm.data();
}

QWidget* TCommonFormManager::CreateSplashForm() {
  return new TfmSplash(GetSplashResourceName());
}

// Click handling and text colour apply to the standard splash only; a form of another class from
// an overridden CreateSplashForm is just shown.
void TCommonFormManager::ShowSplashForm(QWidget* form, bool closeOnClick) {
  if (auto* splash = qobject_cast<TfmSplash*>(form)) {
    splash->SetCloseOnClick(closeOnClick);
    splash->SetTextColor(GetSplashTextColor());
  }
  form->show();
  // During start-up the event loop may not be running yet, so pending events are handled here to
  // let the splash paint.
  QApplication::processEvents();
}

void TCommonFormManager::ShowProgress(QWidget* control, const QString& text) {
  FProcessIndicator->StartIndicator(control, text);
}

void TCommonFormManager::HideProgress() {
  FProcessIndicator->StopIndicator();
}

void TCommonFormManager::SetProgressText(const QString& text) {
  FProcessIndicator->SetTextIfActive(text);
}

bool TCommonFormManager::IsProgressActive() {
  return FProcessIndicator->IsIndicatorVisible();
}

// Creates the form on first use and reuses it while it exists, changing only the text shown by the
// indicator.
void TCommonFormManager::ShowProgressForm(const QString& text) {
  if (!FProgressForm) {
    auto* form = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    form->setObjectName(QStringLiteral("fmProgress"));
    const QRect screen =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    // A quarter of the screen in each direction, with a lower limit: 1920 x 1080 gives 480 x 270,
    // while 640 x 480 gives 200 x 150 instead of 160 x 120. With no screen the limits apply too.
    form->resize(std::max(screen.width() / 4, 200), std::max(screen.height() / 4, 150));
    QWidget* main = QApplication::activeWindow();
    // Centres on the active window, or on the screen when the application has none. A form of 480
    // x 270 starts 240 pixels left of and 135 above the centre.
    const QPoint centre = main ? main->geometry().center() : screen.center();
    form->move(centre - QPoint(form->width() / 2, form->height() / 2));
    form->show();
    FProgressForm = form;
  }
  ShowProgress(FProgressForm, text);
}

// The indicator is stopped while the form it was started on still exists; deleting the form first
// would take that control away from under it.
void TCommonFormManager::HideProgressForm() {
  HideProgress();
  delete FProgressForm.data();
}

// Runs the operation with the indicator on the control and removes it on success and on an
// exception, which is then passed on. With showIndicator false the operation just runs.
void TCommonFormManager::RunWithProgress(IOperation* operation, QWidget* control, bool showIndicator,
                                         const QString& text) {
  VG_ASSERT(control != nullptr, "TCommonFormManager: the control is not assigned");
  VG_ASSERT(operation != nullptr, "TCommonFormManager: the operation is not assigned");
  if (!showIndicator || IsProgressActive()) {
    // A nested run keeps the outer indicator.
    operation->Execute();
    return;
  }
  ShowProgress(control, text);
  try {
    operation->Execute();
  } catch (...) {
    HideProgress();
    throw;
  }
  HideProgress();
}

// As RunWithProgress, but with a window of its own in place of a caller's control. The window is
// removed before an exception leaves this method.
void TCommonFormManager::RunWithProgressForm(IOperation* operation, const QString& text) {
  VG_ASSERT(operation != nullptr, "TCommonFormManager: the operation is not assigned");
  ShowProgressForm(text);
  try {
    operation->Execute();
  } catch (...) {
    HideProgressForm();
    throw;
  }
  HideProgressForm();
}

// The indicator is separate from the one used by ShowProgress and belongs to the caller, who
// decides how long to keep it.
std::unique_ptr<TProgressManager> TCommonFormManager::CreateIndicator(
    const TProgressManagerClass& managerClass, QWidget* control, const QString& text) {
  std::unique_ptr<TProgressManager> manager = managerClass();
  manager->StartIndicator(control, text);
  return manager;
}

// Null when the common GUI module does not exist or when its form manager is of another class, so
// callers such as TBehaviourManager::EditObject test the result.
TCommonFormManager* GetFormManager() {
  TdmGUICommon* module = GetGUICommon();
  return module ? qobject_cast<TCommonFormManager*>(module->GetFormManager()) : nullptr;
}

TTextEditorFrameClass TCommonFormManager::GetEditorFrameClass() {
  return TTextEditorFrameClass::Of<TfrmSynEditImp>();
}

// The class comes from GetEditorFrameClass, as it does for the text editor form, so one override
// changes the editor in both places.
TfrmTextEditorImp* TCommonFormManager::CreateEditorFrame(QWidget* parent) {
  return GetEditorFrameClass().Create(parent);
}

TCommonFormManager::TTextEditorFormClass TCommonFormManager::GetTextEditorFormClass() {
  return [](QWidget* owner, TSearchInfo* searchInfo, TTextEditorFrameClass editorFrameClass,
            ILocalizerPtr localizer) {
    return new TfmCustomTextEditor(owner, searchInfo, editorFrameClass, std::move(localizer));
  };
}

// Each editor form receives the same search information object, so it is shared between them. The
// manager owns it, and a form must therefore not outlive the manager.
std::unique_ptr<TfmCustomTextEditor> TCommonFormManager::CreateTextEditorForm() {
  return std::unique_ptr<TfmCustomTextEditor>(
      GetTextEditorFormClass()(nullptr, FSearchInfo.get(), GetEditorFrameClass(), GetCurrentLocalizer()));
}

// Returns true only if the text really changed, and writes to it only then. Cancel, a read-only
// form, an unmodified text and edits that end in the original text all return false.
bool TCommonFormManager::ExecuteTextEditor(QString& text, bool readOnly, const QString& caption,
                                           int highlighterKind, int helpContext) {
  std::unique_ptr<TfmCustomTextEditor> form = CreateTextEditorForm();
  form->setWindowTitle(caption.isEmpty() ? Localized("langTextEditor", "Text editor") : caption);
  form->SetHighlighterKind(highlighterKind);
  form->SetText(text);
  // Loading the text must not count as an edit, so the flag is cleared after SetText.
  form->SetModified(false);
  form->SetReadOnly(readOnly);
  SetHelpContextSafe(form.get(), helpContext);
  const bool accepted = form->Execute();
  // The editor shows line feeds only: a text it was not asked to change is left as it came,
  // CR LF line breaks included.
  if (!accepted || form->GetReadOnly() || !form->GetModified()) return false;
  QString edited = form->GetText();
  // One CR LF in the old text is enough to convert every line feed: "a\r\nb" edited to "a\nc" is
  // returned as "a\r\nc". It is done before the comparison, or line breaks alone would look like a
  // change.
  if (text.contains(QStringLiteral("\r\n"))) edited.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  if (edited == text) return false;
  text = edited;
  return true;
}

// Formatting and editing are done on a copy, so a cancel leaves the caller's text unformatted.
// Formatting alone is not written back either, because the editor compares its result with the
// formatted copy and returns false when they are equal.
bool TCommonFormManager::EditXMLText(QString& text, bool formatFirst, bool readOnly, const QString& caption,
                                     int helpContext, bool joinLines) {
  QString edited = text;
  if (formatFirst) {
    FormatXmlText(text, 2, false, edited);
    edited = TrimBlankLines(edited);
  }
  if (!ExecuteTextEditor(edited, readOnly, caption, hkXML, helpContext)) return false;
  // Joining writes the text without its line breaks, so a value that was laid out for reading can
  // be stored compactly again.
  if (joinLines)
    RemoveLineBreaks(edited, text);
  else
    text = edited;
  return true;
}

THTMLExporterClass TCommonFormManager::GetHTMLExporterClass() {
  return &TSynHTMLExporter::Create;
}
