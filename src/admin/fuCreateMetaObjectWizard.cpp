/*
 * Creates a metadata object inside its future owner's list at the start, lets the wizard pages
 * edit that live object, and sends it to the server on Ready. SetRoot settles the context and
 * creates or moves the object; UpdateForObject then fills the name, captions and pages. Leaving a
 * page runs ApplyPage, so each later page works on an object that already carries the earlier
 * input. Ownership hangs on the modal result, FHandedOver and FLocked: a cancelled object is
 * unlocked and deleted, an accepted one stays for TakeNewObject. The second wizard adds a page for
 * the definition text, and the functions at the end register both wizards by name.
 */
#include "fuCreateMetaObjectWizard.h"

#include "DBABehaviourManager.h"
#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "DbaGuiUtils.h"
#include "GUIStandards.h"
#include "MetaDatabase.h"
#include "MetaEnvironmentInfo.h"
#include "MetaObject.h"
#include "MetaProcedures.h"
#include "MetaRoutines.h"
#include "MetaServer.h"
#include "MetaTable.h"
#include "VGTreeListPopupEdit.h"
#include "WizardInfoPanel.h"
#include "WizardPageControl.h"
#include "cxMetaObjectTreeList.h"
#include "fruCustomEdit.h"
#include "fruCustomObjectProperties.h"
#include "fruCustomTextEdit.h"
#include "fruEdit.h"
#include "fruObjectProperties.h"
#include "fruSQL.h"
#include "fruSubItems.h"
#include "fruTitle.h"
#include "uCommonFormManager.h"
#include "uLocalizer.h"
#include "uConnectionOptions.h"
#include "uEditorPlugins.h"
#include "uRegistry.h"
#include "vgDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// "%s" replaced one after another by the arguments; a text with fewer "%s" keeps the rest unused.
QString FormatTexts(QString text, const QStringList& arguments) {
  // The search resumes behind each inserted argument, so a "%s" inside an argument is not replaced
  // in turn. Example: "%s and %s" with "a%s" and "b" continues from position 3 and gives "a%s and
  // b".
  int from = 0;
  for (const QString& argument : arguments) {
    const int at = text.indexOf(QStringLiteral("%s"), from);
    if (at < 0) break;
    text.replace(at, 2, argument);
    from = at + argument.size();
  }
  return text;
}

// The root with its parents; a database known by no alias is named by what it connects to.
QString RootCaption(TVGObject* root) {
  if (!root) return QString();
  QString caption = ObjectCaption(root, 0, true);
  if (caption.isEmpty())
    if (auto* database = dynamic_cast<TMetaDatabase*>(root))
      if (TConnectionOptions* options = database->GetConnectionOptions()) caption = options->GetDatabase();
  return caption;
}

int CountNodes(QTreeWidgetItem* node) {
  // Counts the descendants on all levels but not the node itself, so the caller adds 1 for it.
  int count = 0;
  for (int i = 0; i < node->childCount(); ++i) count += 1 + CountNodes(node->child(i));
  return count;
}

}  // namespace

// Tells the wizard when its root or its new object goes.
class TWizardObjectWatcher : public TObject {
  VG_CLASS(TWizardObjectWatcher, TObject)
 public:
  explicit TWizardObjectWatcher(std::function<void()> onDestroyed) : FOnDestroyed(std::move(onDestroyed)) {}
  void Watch(TVGObject* object) {
    // Watching the same object twice would register the listener twice. Otherwise the old object
    // is let go before the new one is taken, so at most one is watched; null just stops watching.
    if (object == FObject) return;
    if (FObject) FObject->RemoveDestroyListener(this);
    FObject = object;
    if (FObject) FObject->AddDestroyListener(this, TNotifyEvent::Bind<&TWizardObjectWatcher::Destroyed>(this));
  }
  // Without this, an object that outlives the watcher would still notify it.
  ~TWizardObjectWatcher() override { Watch(nullptr); }

 private:
  void Destroyed(TObject*) {
    // Cleared before the callback, so that a Watch called from there or later does not try to
    // remove the listener from an object that is going away.
    FObject = nullptr;
    FOnDestroyed();
  }
  std::function<void()> FOnDestroyed;
  TVGObject* FObject = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// TfmCreateMetaObjectWizard

TfmCreateMetaObjectWizard::TfmCreateMetaObjectWizard(QWidget* owner)
    : TfmWizard(owner),
      FRootWatcher(std::make_unique<TWizardObjectWatcher>([this] { RootDestroying(); })),
      FObjectWatcher(std::make_unique<TWizardObjectWatcher>([this] { ObjectDestroying(); })) {
  setObjectName(QStringLiteral("fmCreateMetaObjectWizard"));
  resize(620, 440);

  // These texts are kept with their "%s" in place. UpdateCaptions fills them in again whenever the
  // object or its root changes, which would not work from texts already filled in.
  FWelcomeText = Localized("langCreateObjectWelcome",
                           "Welcome to the Create %s Wizard!\r\nThis wizard allows you to set up all the %s "
                           "properties, and create the new %s according to these settings.");
  FWillText = Localized("langCreateObjectWill",
                        "This wizard will guide you through the process of building the initial %s structure "
                        "and setting its properties.");
  FReadyText = Localized("langCreateObjectReady", "Click \"Ready\" to create a new %s.");
  FOpenText = Localized("langOpenEditorAfterCreating", "&Open %s editor after creating");
  FCreateObjectText = Localized("langObjectWillBeCreated", "The following %s will be created:");
  FObjectNameText = Localized("langObjectNameLabel", "%s n&ame");
  FDBSelectedText = Localized("langObjectIsSelected", "The following %s is selected:");
  FCaptionText = Localized("langCreateObjectWizard", "Create %s wizard");
  FTitleText = Localized("langCreateNewObject", "Create New %s");

  // The begin page: the context and the name under the welcome texts.
  auto* beginLayout = static_cast<QVBoxLayout*>(tsBegin->layout());
  auto* context = new QWidget(tsBegin);
  context->setObjectName(QStringLiteral("pnlContext"));
  auto* form = new QFormLayout(context);
  form->setContentsMargins(0, 12, 0, 0);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  lbDatabase = new QLabel(Localized("langDatabaseLabel", "&Database"), context);
  lbDatabase->setObjectName(QStringLiteral("lbDatabase"));
  peDatabases = new TVGTreeListPopupEdit(context);
  peDatabases->setObjectName(QStringLiteral("peDatabases"));
  // The context is chosen in the tree and not typed; SetRoot writes the text.
  peDatabases->SetReadOnly(true);
  lbDatabase->setBuddy(peDatabases->Edit());
  laObjectName = new QLabel(FObjectNameText, context);
  laObjectName->setObjectName(QStringLiteral("laObjectName"));
  edObjectName = new QComboBox(context);
  edObjectName->setObjectName(QStringLiteral("edObjectName"));
  edObjectName->setEditable(true);
  edObjectName->setInsertPolicy(QComboBox::NoInsert);
  laObjectName->setBuddy(edObjectName);
  form->addRow(lbDatabase, peDatabases);
  form->addRow(laObjectName, edObjectName);
  beginLayout->insertWidget(2, context);

  // The object's property frame and its sub-item lists, each on a page of its own.
  tsOptions = new QWidget;
  tsOptions->setObjectName(QStringLiteral("tsOptions"));
  auto* options = new QVBoxLayout(tsOptions);
  options->setContentsMargins(0, 0, 0, 0);
  InsertPage(tsOptions, QStringLiteral("Options"));
  tsSubitems = new QWidget;
  tsSubitems->setObjectName(QStringLiteral("tsSubitems"));
  auto* subitems = new QVBoxLayout(tsSubitems);
  subitems->setContentsMargins(0, 0, 0, 0);
  InsertPage(tsSubitems, QStringLiteral("Subitems"));

  // The finish page: what is selected and what will be created.
  auto* finishLayout = static_cast<QVBoxLayout*>(tsFinish->layout());
  auto* summary = new QWidget(tsFinish);
  summary->setObjectName(QStringLiteral("pnlSummary"));
  auto* lines = new QVBoxLayout(summary);
  lines->setContentsMargins(0, 0, 0, 0);
  QFont bold = font();
  bold.setBold(true);
  laDBSelected = new QLabel(FDBSelectedText, summary);
  laDBSelected->setObjectName(QStringLiteral("laDBSelected"));
  laDatabaseName = new QLabel(summary);
  laDatabaseName->setObjectName(QStringLiteral("laDatabaseName"));
  laCreateObject = new QLabel(FCreateObjectText, summary);
  laCreateObject->setObjectName(QStringLiteral("laCreateObject"));
  laCreateObjectName = new QLabel(summary);
  laCreateObjectName->setObjectName(QStringLiteral("laCreateObjectName"));
  for (QLabel* name : {laDatabaseName, laCreateObjectName}) {
    name->setFont(bold);
    name->setContentsMargins(14, 0, 0, 8);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  chOpen = new QCheckBox(FOpenText, summary);
  chOpen->setObjectName(QStringLiteral("chOpen"));
  chOpen->setChecked(true);
  for (QWidget* line : std::initializer_list<QWidget*>{laDBSelected, laDatabaseName, laCreateObject,
                                                        laCreateObjectName, chOpen})
    lines->addWidget(line);
  finishLayout->insertWidget(0, summary);

  // The database pop-up: a tree of databases, schemas or the kind's objects.
  auto* tree = new TcxMetaObjectTreeList;
  tree->setObjectName(QStringLiteral("ContextTree"));
  tree->setHeaderHidden(true);
  FContextTree = tree;
  peDatabases->SetPopupControl(tree);
  peDatabases->OnInitPopup = [this](TcxImagePopupEdit*) { PreparePopup(); };
  tree->OnObjectChosen = [this](TcxMetaObjectTreeList*, TVGObject* object) {
    peDatabases->ClosePopup();
    // SetRoot selects a node in this tree itself; a choice reported during that time must not
    // start another change of root.
    if (FRootChanging || !object) return;
    SelectRootFromTree(object);
    // Lets pending events, such as those of the closing pop-up, run before the wizard is brought
    // back to the front.
    QCoreApplication::processEvents();
    raise();
    activateWindow();
  };
  tree->OnFilterObject = [this](TcxMetaObjectTreeList*, TVGObject* object, bool& accept) {
    TVGEnvironmentInfo* info = GetEnvironmentInfo();
    // Without environment info there is nothing to filter by, and each object is accepted.
    accept = !info || info->IsObjectShown(object);
  };

  connect(edObjectName, &QComboBox::editTextChanged, this, [this] { NameEdited(); });
  pcWizard->SetOnPageChanging([this](QWidget* newPage, bool& allow) { PageChanging(newPage, allow); });
}

TfmCreateMetaObjectWizard::~TfmCreateMetaObjectWizard() {
  // The frames let go of the object before it goes.
  delete FPropertiesFrame;
  FPropertiesFrame = nullptr;
  delete FSubItemsFrame;
  FSubItemsFrame = nullptr;
  // Deletes the object only if it was neither accepted nor handed over. After an ordinary close
  // FormClose has settled this already; here it covers a wizard destroyed without one.
  ReleaseNewObject();
  FRootWatcher->Watch(nullptr);
}

void TfmCreateMetaObjectWizard::FormCreate(QObject* sender) {
  TfmWizard::FormCreate(sender);
  UpdateCaptions();
}

TDBAFormManager* TfmCreateMetaObjectWizard::GetDBAFormManager() const {
  // A form manager set on the wizard goes before the general one. The result is null when neither
  // is of the needed class, so callers check it.
  if (FFormManager) return FFormManager;
  return qobject_cast<TDBAFormManager*>(GetFormManager());
}

void TfmCreateMetaObjectWizard::SetupEnvironmentInfo() {
  TfmWizard::SetupEnvironmentInfo();
  // New objects (a table still being made) may be the context of another new object.
  if (auto* info = dynamic_cast<TMetaEnvironmentInfo*>(GetEnvironmentInfo())) {
    info->ShowNewObjects = true;
    info->MarkNewObjects = false;
  }
}

TMetaObject* TfmCreateMetaObjectWizard::TakeNewObject() {
  // The object is given out only after OK or once it was handed over; a cancelled wizard returns
  // null and keeps the object for ReleaseNewObject to delete.
  if (GetModalResult() != mrOk && !FHandedOver) return nullptr;
  TMetaObject* object = FNewObject;
  if (object) {
    // From here on the caller holds the object: the wizard no longer listens for its end, gives
    // its lock back and forgets the pointer. A second call therefore returns null.
    FObjectWatcher->Watch(nullptr);
    if (FLocked) {
      if (TCommonClassManager* manager = GetCurrentClassManager()) manager->UnlockObject(object);
      FLocked = false;
    }
  }
  FNewObject = nullptr;
  FHandedOver = true;
  return object;
}

TMetaDatabase* TfmCreateMetaObjectWizard::GetDatabase() const {
  // A known schema answers first, then a root that is a database, then the database of another
  // root object. Without any root the result is null.
  if (FSchemaContext) return FSchemaContext->GetDatabase();
  if (auto* database = dynamic_cast<TMetaDatabase*>(FRoot)) return database;
  if (auto* meta = dynamic_cast<TMetaObject*>(FRoot)) return meta->GetDatabase();
  return nullptr;
}

bool TfmCreateMetaObjectWizard::OpenEditorAfterCreate() const {
  // A disabled box counts as not checked, whatever mark it shows.
  return chOpen->isEnabled() && chOpen->isChecked();
}

TVGObject* TfmCreateMetaObjectWizard::GetContainer() const {
  // SetRoot replaces a database by its current schema only when the database has name spaces. If
  // the database stayed the root but a current schema is known, the new object still goes into
  // that schema.
  if (FSchemaContext && dynamic_cast<TMetaDatabase*>(FRoot)) return FSchemaContext;
  return FRoot;
}

QString TfmCreateMetaObjectWizard::GetTypeName() const {
  // The object's own class goes first; before the object exists the requested class names it, and
  // without either a general word stands in.
  if (FNewObject) return FNewObject->ClassMethods()->GetLocalizedTypeName();
  if (FObjectClass) return FObjectClass->GetLocalizedTypeName();
  return Localized("langObject", "Object");
}

QString TfmCreateMetaObjectWizard::LowerTypeName(const QString& typeName) {
  // Acronyms ("SQL", "UDF") keep their case inside sentences.
  return typeName == typeName.toUpper() ? typeName : typeName.toLower();
}

// ---- the root ----

void TfmCreateMetaObjectWizard::RootDestroying() {
  FRoot = nullptr;
  // The schema context was derived from the root, so it is dropped along with it and not left
  // pointing at something that may go too.
  FSchemaContext = nullptr;
}

void TfmCreateMetaObjectWizard::ObjectDestroying() {
  // The object is already going: clearing both fields keeps ReleaseNewObject and FormClose from
  // unlocking or deleting it again.
  FNewObject = nullptr;
  FLocked = false;
}

void TfmCreateMetaObjectWizard::SetRoot(TVGObject* root) {
  // The work below can come back here through the tree's selection, and the flag ends such a
  // nested call. The scope guard resets it on every way out, exceptions included.
  if (FRootChanging || root == FRoot) return;
  FRootChanging = true;
  const auto done = qScopeGuard([this] { FRootChanging = false; });
  FRoot = root;
  FRootWatcher->Watch(FRoot);

  // The special classes are tested before the general TMetaObject, so that the last branch handles
  // just what the earlier ones leave over, such as a table that is to get an index.
  if (auto* schema = dynamic_cast<TMetaNameSpace*>(root)) {
    FSchemaContext = schema;
    FContextTree->SetServerMode(true);
    FContextTree->SetShowServersAndDatabases(true);
    FContextTree->SetShowSchemas(true);
  } else if (auto* database = dynamic_cast<TMetaDatabase*>(root)) {
    FSchemaContext = database->GetCurrentNameSpace();
    FContextTree->SetServerMode(true);
    FContextTree->SetShowServersAndDatabases(true);
    // A database with schemas takes the new object into its default schema: that is the root then.
    if (FSchemaContext && FSchemaContext != root && database->HasNameSpaces()) {
      // Example: choosing a database whose current schema is "public" makes that schema the root,
      // so both the watcher and the caption below follow the schema and not the database.
      FRoot = FSchemaContext;
      FRootWatcher->Watch(FRoot);
      FContextTree->SetShowSchemas(true);
    }
  } else if (dynamic_cast<TMetaServer*>(root)) {
    FSchemaContext = nullptr;
    FContextTree->SetServerMode(true);
    FContextTree->SetShowServersOnly(true);
  } else if (auto* meta = dynamic_cast<TMetaObject*>(root)) {
    FSchemaContext = nullptr;
    if (!FTreeRestricted) {
      // The tree is confined only once, for the first root of this kind. Later picks come from
      // that same tree, and its root and classes stay as they are.
      FTreeRestricted = true;
      // Classes set on the tree beforehand are kept; otherwise only objects of the root's own
      // class are offered.
      if (FContextTree->GetObjectClasses().GetCount() == 0) FContextTree->AddObjectClass(meta->GetObjectClass());
      // An object on server level is listed under its parent, since it has no place inside a
      // database; others are offered from their whole database.
      TVGObject* treeRoot = meta->IsServerLevel() ? meta->GetParent() : static_cast<TVGObject*>(meta->GetDatabase());
      FContextTree->SetRootObject(treeRoot);
      FContextTree->SetSelectedObject(meta);
    }
  }
  // Uses FRoot and not the argument, as the root may have become the schema above.
  peDatabases->SetText(RootCaption(FRoot));

  AttachNewObjectToRoot();

  auto* rootObject = dynamic_cast<TMetaObject*>(FRoot);
  // A root that is itself still unsaved makes this a nested wizard: its context cannot be changed,
  // Ready sends nothing to the server and the settings are kept apart. The flag is set before
  // RestoreSettings because GetStorageName depends on it.
  FRootIsNew = rootObject && !dynamic_cast<TMetaDatabase*>(FRoot) && rootObject->IsNew();
  peDatabases->setEnabled(!FRootIsNew);
  RestoreSettings();
  UpdateWizardButtons();
}

void TfmCreateMetaObjectWizard::SelectRootFromTree(TVGObject* object) {
  SetRoot(object);
}

void TfmCreateMetaObjectWizard::PreparePopup() {
  peDatabases->PopupMinWidth = peDatabases->width() - 6;
  // Rebuilt at each opening, so that objects added or removed since the last time are shown
  // correctly.
  FContextTree->Rebuild();
  if (FRoot) FContextTree->SetSelectedObject(FRoot);
  // Nodes of all levels count, whether expanded or not. Two databases with three schemas each make
  // 2 + 6 = 8 nodes and a pop-up height of 200.
  int nodes = 0;
  for (int i = 0; i < FContextTree->topLevelItemCount(); ++i)
    nodes += 1 + CountNodes(FContextTree->topLevelItem(i));
  peDatabases->PopupHeight = PopupHeightFor(nodes);
}

int TfmCreateMetaObjectWizard::PopupHeightFor(int nodeCount) {
  // The height grows in steps and then stays: 4 nodes give 100, 5 give 200, 11 give 250, and 15 or
  // more give 300. The largest limit has to be tested first, as each test also holds for bigger
  // counts.
  if (nodeCount >= 15) return 300;
  if (nodeCount >= 11) return 250;
  if (nodeCount >= 5) return 200;
  return 100;
}

// ---- the new object ----

void TfmCreateMetaObjectWizard::CreateNewObject() {
  // Both a class and a root are required: the class selects the child list and the root supplies
  // it.
  VG_ASSERT(bool(FObjectClass), "fuCreateMetaObjectWizard: Not assigned class object!");
  VG_ASSERT(FRoot != nullptr, "fuCreateMetaObjectWizard: Not assigned root object!");
  TVGObject* container = GetContainer();
  TVGObjectList* list = container ? container->FindChildListByItemClass(FObjectClass, true) : nullptr;
  // A container without a list for this class gets no object. FNewObject then stays null, which
  // keeps Ready disabled.
  if (!list) return;
  auto* object = dynamic_cast<TMetaObject*>(list->AddNew());
  if (!object) return;
  // A new object has no catalog row to make its lists on loading: the sub-items need them now.
  object->CreateChildLists();
  if (TCommonClassManager* manager = GetCurrentClassManager()) {
    // FLocked records that a lock was really taken, so that the places that let go of the object
    // undo it once and only then.
    manager->LockObject(object);
    FLocked = true;
  }
  // Named before SetNewObject, which copies the name into the edit and the captions.
  object->AssignDefaultName();
  SetNewObject(object);
}

void TfmCreateMetaObjectWizard::AttachNewObjectToRoot() {
  // The first root creates the object. Each later root moves the existing one, so that the input
  // made so far survives a change of context.
  if (!FNewObject) {
    CreateNewObject();
    if (!FNewObject) return;
  }
  TVGObject* container = GetContainer();
  // The move is needed only when the object sits under another parent; right after creation it
  // normally does not.
  if (container && FNewObject->GetParent() != container) {
    TVGObjectList* list = container->FindChildListByItemClass(FNewObject->GetObjectClass(), true);
    TVGObjectList* current = FNewObject->GetOwnerList();
    if (list && list != current) {
      const QString typed = edObjectName->currentText().trimmed();
      // The text in the edit may not have been applied yet, as that happens on leaving the page.
      // It is stored now because UpdateForObject below refills the edit from the object's name and
      // would lose it.
      if (!typed.isEmpty() && typed != FNewObject->GetName()) FNewObject->SetObjectName(typed);
      const bool clash = list->FindByName(FNewObject->GetName()) != nullptr;
      // A name the target list holds already is set aside before the move, then replaced by a
      // fresh default name there.
      if (clash) FNewObject->SetObjectName(list->GenerateUniqueName(FNewObject->GetName(), 1, false));
      // Taken out of the old list before it joins the new one, so that two lists do not hold the
      // object at the same time.
      if (current) current->Extract(FNewObject);
      FNewObject->SetParent(list->GetParent());
      list->Add(FNewObject);
      if (clash) {
        FNewObject->AssignDefaultName();
        // Setting the text would call NameEdited and refresh the buttons in the middle of the
        // move; the flag holds that back.
        FUpdatingName = true;
        edObjectName->setEditText(FNewObject->GetName());
        FUpdatingName = false;
      }
    }
  }
  UpdateForObject();
}

void TfmCreateMetaObjectWizard::SetNewObject(TMetaObject* object) {
  if (FNewObject == object) return;
  FNewObject = object;
  FObjectWatcher->Watch(FNewObject);
  // The pages are filled before the settings are read, because the settings are kept by the type
  // of the object set here.
  UpdateForObject();
  RestoreSettings();
}

void TfmCreateMetaObjectWizard::ReleaseNewObject() {
  TMetaObject* object = FNewObject;
  if (!object) return;
  // Listening ends and the field is cleared before the object is deleted, so that its end does not
  // call back into ObjectDestroying. The lock is also returned while the object still exists.
  FObjectWatcher->Watch(nullptr);
  FNewObject = nullptr;
  if (FLocked) {
    if (TCommonClassManager* manager = GetCurrentClassManager()) manager->UnlockObject(object);
    FLocked = false;
  }
  // An object the server has by now stays in its list, whoever takes it.
  if (!FHandedOver && GetModalResult() != mrOk) delete object;
}

void TfmCreateMetaObjectWizard::UpdateForObject() {
  if (!FNewObject) return;
  // Clearing and filling the combo emits text changes. The flag keeps NameEdited from judging the
  // buttons by a half-filled edit, and the guard resets it on leaving.
  FUpdatingName = true;
  const auto done = qScopeGuard([this] { FUpdatingName = false; });
  edObjectName->setEnabled(FNewObject->CanRename());
  edObjectName->clear();
  if (FNewObject->HasNameChoices()) {
    // A fixed list of the names the object may take.
    TWideStringList choices;
    FNewObject->GetNameChoices(&choices);
    // A combo that is not editable has no line edit, which is why the letter case is applied only
    // in the other branch.
    edObjectName->setEditable(false);
    edObjectName->setStyleSheet(QString());
    for (int i = 0; i < choices.GetCount(); ++i) edObjectName->addItem(choices.Get(i));
    // In a fixed list this selects the entry equal to the object's name; if there is none, the
    // selection stays where it was.
    edObjectName->setCurrentText(FNewObject->GetName());
  } else {
    // A free name: a plain edit, without the drop-down button.
    edObjectName->setEditable(true);
    edObjectName->setStyleSheet(QStringLiteral("QComboBox::drop-down { width: 0px; border: none; } QComboBox::down-arrow { image: none; width: 0px; }"));
    ApplyIdentifierCharCase(FNewObject, edObjectName->lineEdit());
    edObjectName->setEditText(FNewObject->GetName());
  }
  // Runs after the name is set. The captions depend on the object's class, and the property page
  // may change which pages are shown.
  UpdateCaptions();
  RefreshPropertiesPage();
  const int help = TDBAFormManager::GetCreateWizardHelpContext(FNewObject);
  // Every page gets the same help context, since the topic depends on the object and not on the
  // page.
  for (int i = 0; i < pcWizard->GetPageCount(); ++i) pcWizard->GetPage(i)->setProperty("helpContext", help);
}

void TfmCreateMetaObjectWizard::NameEdited() {
  // Changes made by the wizard itself are skipped; only the user's typing can turn Next on or off
  // here.
  if (!FUpdatingName) UpdateWizardButtons();
}

// ---- captions ----

QStringList TfmCreateMetaObjectWizard::GetPageComments() {
  // The order matters: begin, options, sub-items, finish, matching the pages. A wizard that adds a
  // page must insert its comment at the same position, or the later comments shift to the wrong
  // pages.
  return {Localized("langSpecifyNameForNewObject", "Specify the name for a new %s"),
          Localized("langEditObjectOptions", "Edit %s options"), Localized("langEditObjectSubitems", "Edit %s subitems"),
          Localized("langNewObjectIsReady", "New %s is ready to be created")};
}

void TfmCreateMetaObjectWizard::ApplyPageComments(const QString& lowerTypeName) {
  QStringList comments = GetPageComments();
  for (QString& comment : comments) comment = FormatTexts(comment, {lowerTypeName});
  wipWizard->SetComments(comments);
}

void TfmCreateMetaObjectWizard::UpdateCaptions() {
  const QString typeName = GetTypeName();
  const QString lower = LowerTypeName(typeName);
  QString rootType;
  if (FRoot) rootType = FRoot->ClassMethods()->GetLocalizedTypeName();
  // The "&" gives the first letter as shortcut, which leads to the context edit as the label's
  // buddy. Without a root type the label keeps its first text.
  if (!rootType.isEmpty()) lbDatabase->setText(u'&' + rootType);
  laDBSelected->setText(FormatTexts(FDBSelectedText, {LowerTypeName(rootType.isEmpty() ? Localized("langDatabase", "Database") : rootType)}));
  SetFormCaption(FormatTexts(FCaptionText, {lower}));
  wipWizard->SetCaption(FormatTexts(FTitleText, {typeName}));
  ApplyPageComments(lower);
  // The arguments follow the order of the "%s" in the text: for a type "Table" the title gets
  // "Table" and the two places inside the sentence get "table".
  laWelcome->setText(FormatTexts(FWelcomeText, {typeName, lower, lower}));
  laWill->setText(FormatTexts(FWillText, {lower}));
  laCreateObject->setText(FormatTexts(FCreateObjectText, {lower}));
  laReady->setText(FormatTexts(FReadyText, {lower}));
  chOpen->setText(FormatTexts(FOpenText, {lower}));
  laObjectName->setText(FormatTexts(FObjectNameText, {typeName}));
}

// ---- pages ----

void TfmCreateMetaObjectWizard::RefreshPropertiesPage() {
  // Makes the property frame on the first call and reuses it later, then decides whether the page
  // is worth showing.
  if (!FNewObject) return;
  if (FPropertiesFrame) {
    // The same object only needs its rows read again, while another object has to be set on the
    // frame.
    if (FPropertiesFrame->GetObject() == FNewObject)
      FPropertiesFrame->RefreshProperties();
    else
      FPropertiesFrame->SetObject(FNewObject);
  } else if (TDBAFormManager* manager = GetDBAFormManager()) {
    QWidget* frame = manager->CreatePropertiesFrame(FNewObject, this, tsOptions);
    FPropertiesFrame = qobject_cast<TfrmCustomObjectProperties*>(frame);
    // The manager may return a frame of another kind or none. It is then deleted, and the options
    // page stays hidden.
    if (!FPropertiesFrame) {
      delete frame;
    } else {
      FPropertiesFrame->setObjectName(QStringLiteral("frmProperties"));
      tsOptions->layout()->addWidget(FPropertiesFrame);
      FPropertiesFrame->OnModified = [this](TfrmCustomObjectProperties*) { UpdateWizardButtons(); };
    }
  }
  // A frame that offers nothing but the name (typed on the first page) is not worth a page.
  bool empty = !FPropertiesFrame;
  // Only this kind of frame can tell that it holds just the name; any other frame gets its page.
  if (auto* properties = qobject_cast<TfrmObjectProperties*>(FPropertiesFrame)) empty = properties->HasOnlyNameRow();
  pcWizard->SetTabVisible(pcWizard->indexOf(tsOptions), !empty);
  // The sub-items page depends on the same object, so it is brought up to date along with the
  // options.
  UpdateSubItemsPage();
}

bool TfmCreateMetaObjectWizard::AcceptSubItemList(TVGObjectList* list) {
  // A list that is no metadata list is refused, and so is one whose options lack the bit 4.
  auto* meta = dynamic_cast<TMetaObjectList*>(list);
  return meta && (meta->GetOptions() & 4) != 0;
}

bool TfmCreateMetaObjectWizard::HasSubItemsPage() {
  if (!FNewObject || !FNewObject->SupportsWizardStep(2)) return false;
  // Uses the same test as the frame in UpdateSubItemsPage, so that the page and the lists on it
  // follow one rule.
  return HasSubItemLists(FNewObject, [this](TfrmSubItems*, TVGObjectList* list, bool& accept) {
    accept = AcceptSubItemList(list);
  });
}

void TfmCreateMetaObjectWizard::UpdateSubItemsPage() {
  // Can be called at any time: the frame is made when the first list turns up and removed when
  // none is left, for instance after an option was changed. The tab's visibility follows the
  // frame.
  if (HasSubItemsPage()) {
    if (!FSubItemsFrame) {
      FSubItemsFrame = CreateFrame<TfrmSubItems>(tsSubitems);
      FSubItemsFrame->setObjectName(QStringLiteral("frmSubItems"));
      FSubItemsFrame->SetFormManager(GetDBAFormManager());
      FSubItemsFrame->OnAcceptList = [this](TfrmSubItems*, TVGObjectList* list, bool& accept) {
        accept = AcceptSubItemList(list);
      };
      FSubItemsFrame->OnAcceptObject = [this](TVGObject* item, bool& accept) {
        TVGEnvironmentInfo* info = GetEnvironmentInfo();
        accept = !info || info->IsObjectShown(item);
      };
      FSubItemsFrame->OnListChanged = [this](TfrmSubItems*) { UpdateWizardButtons(); };
      tsSubitems->layout()->addWidget(FSubItemsFrame);
    }
    // Set again on each call, so that the lists are chosen anew after the options have changed.
    FSubItemsFrame->SetObject(FNewObject);
  } else if (FSubItemsFrame) {
    delete FSubItemsFrame;
    FSubItemsFrame = nullptr;
  }
  pcWizard->SetTabVisible(pcWizard->indexOf(tsSubitems), FSubItemsFrame != nullptr);
}

void TfmCreateMetaObjectWizard::ApplyPage(QWidget* page) {
  if (!FNewObject) return;
  // The frame is made before the page is applied, as saving the options below needs it.
  if (!FPropertiesFrame) RefreshPropertiesPage();
  // Asks whether the edit would show within the wizard, not whether it is on the screen now. An
  // edit that was hidden or disabled does not decide the name.
  if (page == tsBegin && edObjectName->isVisibleTo(this) && edObjectName->isEnabled()) {
    const QString name = edObjectName->currentText().trimmed();
    // An empty text does not replace the name, and an unchanged one causes no refresh.
    if (!name.isEmpty() && name != FNewObject->GetName()) {
      FNewObject->SetObjectName(name);
      // The property frame can show the name as well, so it is read again.
      RefreshPropertiesPage();
    }
  } else if (page == tsOptions && FPropertiesFrame) {
    // Saved before the sub-items page is updated, because the options decide which lists exist.
    FPropertiesFrame->SaveProperties();
    UpdateSubItemsPage();
  }
}

void TfmCreateMetaObjectWizard::PageChanging(QWidget* newPage, bool& allow) {
  // Runs before the switch, so the active page is still the one being left and its input can be
  // applied.
  QWidget* current = pcWizard->GetActivePage();
  // On the way to the begin page nothing is applied while there is no property frame yet;
  // ApplyPage would otherwise build one that early.
  if (newPage != tsBegin || FPropertiesFrame) ApplyPage(current);
  if (newPage == tsBegin && FNewObject) {
    FUpdatingName = true;
    // The name may have been changed on the options page, so the edit takes it over again without
    // NameEdited reacting.
    edObjectName->setEditText(FNewObject->GetName());
    FUpdatingName = false;
  }
  if (newPage == tsFinish) {
    laDatabaseName->setText(peDatabases->GetText());
    laCreateObjectName->setText(FNewObject ? FNewObject->GetName() : QStringLiteral("?"));
    // An object under an unsaved root is not on the server after Ready, so no editor can be opened
    // for it. The box is disabled as well as unchecked, which makes SaveWizardState skip it and
    // keeps the user's stored choice.
    const bool canOpen = !FRootIsNew && FNewObject && FNewObject->CanEdit();
    chOpen->setEnabled(canOpen);
    if (!canOpen) chOpen->setChecked(false);
    QString recommendation;
    // Recommendations only warn: the user may go on regardless, and answering No keeps the wizard
    // on the current page.
    if (FNewObject && !FNewObject->CheckRecommendations(recommendation) && !recommendation.isEmpty())
      allow = ConfirmYesNo(recommendation);
  }
  // Coming back from the finish page, the options are left as they stand and not read again.
  if (newPage == tsOptions && current != tsFinish) RefreshPropertiesPage();
}

void TfmCreateMetaObjectWizard::pcWizardChange() {
  TfmWizard::pcWizardChange();
  QWidget* page = pcWizard->GetActivePage();
  // Focus is moved only in a visible window; during setup there is nothing to focus yet.
  if (page == tsOptions && FPropertiesFrame && isVisible()) FPropertiesFrame->FocusFirstEditor();
  if (page == tsSubitems && FSubItemsFrame && isVisible()) FSubItemsFrame->FocusGrid();
}

int TfmCreateMetaObjectWizard::GetNextPageIndex() {
  // The options decide which lists the sub-items page offers: they are applied first.
  if (pcWizard->GetActivePage() == tsOptions) ApplyPage(tsOptions);
  return TfmWizard::GetNextPageIndex();
}

bool TfmCreateMetaObjectWizard::CanLeaveActivePage() {
  // Decides whether Next is allowed. The begin page needs a context and, if the name edit is
  // shown, a name that is not blank. The options need valid input if there is a frame, and the
  // sub-items need an object whose definition is complete.
  QWidget* page = pcWizard->GetActivePage();
  if (page == tsBegin)
    return !peDatabases->GetText().trimmed().isEmpty() &&
           (!edObjectName->isVisibleTo(this) || !edObjectName->currentText().trimmed().isEmpty());
  if (page == tsOptions) return !FPropertiesFrame || FPropertiesFrame->IsInputValid();
  if (page == tsSubitems) return FNewObject && FNewObject->IsDefinitionComplete();
  return true;
}

void TfmCreateMetaObjectWizard::UpdateWizardButtons() {
  TfmWizard::UpdateWizardButtons();
  // Set after the base, whose result it replaces: Next also depends on the input of the current
  // page.
  aNext->setEnabled(pcWizard->GetActivePage() != tsFinish && CanLeaveActivePage());
  // Without an object there is nothing to create, even when the pages could be finished.
  aReady->setEnabled(CanFinish() && FNewObject != nullptr);
}

// ---- Ready and closing ----

void TfmCreateMetaObjectWizard::aReadyExecute() {
  if (!FNewObject) return;
  // Ready does not change the page, so the input of the active one has to be applied here.
  ApplyPage(pcWizard->GetActivePage());
  bool doContinue = true;
  // A derived wizard can stop the creation by clearing the flag; the wizard then stays open and
  // nothing has been sent.
  BeforeCreate(doContinue);
  if (!doContinue) return;
  // Below an unsaved root nothing is sent: the new object just stays in the list of its owner.
  if (!FRootIsNew) {
    TDBAFormManager* manager = GetDBAFormManager();
    TDBABehaviourManager* behaviour = manager ? manager->GetCreateWizardBehaviourManager() : nullptr;
    try {
      // The behaviour manager for this wizard does the saving if there is one; otherwise the
      // object saves itself. An exception from either leaves the modal result unset, so the wizard
      // stays open with the object and all input in place.
      if (behaviour)
        behaviour->ObjectChanged(FNewObject);
      else
        FNewObject->SaveChanges(false);
    } catch (const std::exception& error) {
      // The server's message; the wizard stays for another try.
      ShowExceptionMessage(&error);
      return;
    }
  }
  // Reached only when saving succeeded or was not needed, so a derived wizard may build on an
  // existing object here, except under an unsaved root.
  AfterCreate();
  SetModalResult(mrOk);
}

void TfmCreateMetaObjectWizard::FormCloseQuery(QObject* sender, bool& canClose) {
  TfmWizard::FormCloseQuery(sender, canClose);
  // Asks only when the wizard is being cancelled. After OK, or when the base has refused to close,
  // there is no question to put.
  if (!canClose || GetModalResult() == mrOk) return;
  if (!GetConfirmExitWizard()) return;
  bool dontAsk = false;
  const int answer =
      ShowMessageWithCheck(Localized("langDoYouWantExitWizard", "Do you really want to cancel the wizard?"),
                           mtConfirmation, mbOKCancel, {}, dontAsk,
                           Localized("langDontAskText", "Don't ask me again"), mbOK);
  canClose = answer == mrOk;
  // The check mark counts only together with OK. A user who ticks it but then stays in the wizard
  // will be asked again next time.
  if (canClose && dontAsk) SetConfirmExitWizard(false);
}

void TfmCreateMetaObjectWizard::FormClose(QObject* sender) {
  // Done first, while the object is still there, because GetStorageName takes the type name from
  // it and a cancelled object is released below.
  SaveSettings();
  if (GetModalResult() == mrOk && FNewObject) {
    // The accepted object is no longer treated as changed. It stays in FNewObject, so that
    // TakeNewObject can still return it, and FHandedOver keeps the destructor from deleting it.
    FNewObject->ResetChangeState();
    FHandedOver = true;
    if (FLocked) {
      if (TCommonClassManager* manager = GetCurrentClassManager()) manager->UnlockObject(FNewObject);
      FLocked = false;
    }
  } else {
    // The frames still refer to the object, so they go first.
    delete FPropertiesFrame;
    FPropertiesFrame = nullptr;
    delete FSubItemsFrame;
    FSubItemsFrame = nullptr;
    ReleaseNewObject();
  }
  TfmWizard::FormClose(sender);
}

int TfmCreateMetaObjectWizard::GetHelpContextId() {
  return TfmWizard::GetHelpContextId();
}

// ---- settings ----

void TfmCreateMetaObjectWizard::GetStorageName(QString& name) {
  name.clear();
  if (FNewObject)
    name = FNewObject->ClassMethods()->GetTypeName();
  else if (FObjectClass)
    name = FObjectClass->GetTypeName();
  if (name.isEmpty()) return;
  // Nested wizards keep their settings under a key of their own: a type named "Table" gives
  // "Table", or "Table\MultiModal" below an unsaved root.
  if (FRootIsNew) name += QStringLiteral("\\MultiModal");
}

void TfmCreateMetaObjectWizard::LoadWizardState(TRegistry& registry) {
  // A disabled box is left alone, so that a stored mark does not bring back a choice PageChanging
  // has ruled out.
  if (chOpen->isEnabled() && registry.ValueExists(QStringLiteral("OpenEditor")))
    chOpen->setChecked(registry.ReadBool(QStringLiteral("OpenEditor")));
}

void TfmCreateMetaObjectWizard::SaveWizardState(TRegistry& registry) {
  if (chOpen->isEnabled()) registry.WriteBool(QStringLiteral("OpenEditor"), chOpen->isChecked());
}

void TfmCreateMetaObjectWizard::RestoreSettings() {
  const QString key = GetFormManagerOptions().SettingsKey;
  if (key.isEmpty()) return;
  // A stored placement puts the window where the user left it: no offset then.
  const QString state = GetStateKey(key);
  // A temporary registry object is enough for this one look at the key; the state itself is read
  // by RestoreState.
  if (!state.isEmpty() && TRegistry().KeyExists(state)) FPositionAdjusted = true;
  RestoreState(key);
}

void TfmCreateMetaObjectWizard::SaveSettings() {
  const QString key = GetFormManagerOptions().SettingsKey;
  if (!key.isEmpty()) SaveState(key);
}

void TfmCreateMetaObjectWizard::showEvent(QShowEvent* event) {
  TfmWizard::showEvent(event);
  // A nested wizard steps aside once so that it does not cover the wizard that opened it.
  if (FRootIsNew && !FPositionAdjusted) {
    FPositionAdjusted = true;
    move(pos() + QPoint(20, 20));
  }
}

// ---------------------------------------------------------------------------------------------------
// TfmCreateBodyObjectWizard

TfmCreateBodyObjectWizard::TfmCreateBodyObjectWizard(QWidget* owner) : TfmCreateMetaObjectWizard(owner) {
  setObjectName(QStringLiteral("fmCreateBodyObjectWizard"));
  tsBody = new QWidget;
  tsBody->setObjectName(QStringLiteral("tsBody"));
  auto* layout = new QVBoxLayout(tsBody);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  frmTitleBody = new TfrmTitle(tsBody);
  frmTitleBody->setObjectName(QStringLiteral("frmTitleBody"));
  frmTitleBody->SetTitle(Localized("langDefinition", "Definition"));
  layout->addWidget(frmTitleBody);
  pnlBodyAdditional = new QWidget(tsBody);
  pnlBodyAdditional->setObjectName(QStringLiteral("pnlBodyAdditional"));
  auto* additional = new QHBoxLayout(pnlBodyAdditional);
  additional->setContentsMargins(4, 2, 4, 2);
  additional->addStretch();
  laShowQueryBuilder =
      new QLabel(QStringLiteral("<a href=\"#\">") + Localized("langDesignInQueryBuilder", "Design in query builder") +
                     QStringLiteral("</a>"),
                 pnlBodyAdditional);
  laShowQueryBuilder->setObjectName(QStringLiteral("laShowQueryBuilder"));
  connect(laShowQueryBuilder, &QLabel::linkActivated, this, [this] { laShowQueryBuilderClick(); });
  additional->addWidget(laShowQueryBuilder);
  layout->addWidget(pnlBodyAdditional);
  InsertPage(tsBody, QStringLiteral("Body"));
  // Hidden until UpdateSubItemsPage finds an object whose definition can be written here.
  pcWizard->SetTabVisible(pcWizard->indexOf(tsBody), false);
}

TfmCreateBodyObjectWizard::~TfmCreateBodyObjectWizard() {
  if (!frmBody) return;
  // Switching folding off analyses the text with the event loop running: done while the wizard is
  // whole, not from inside the editor's destructor.
  if (TfrmEdit* edit = frmBody->GetEditFrame()) {
    if (edit->GetTextEdit() && edit->GetTextEdit()->GetFeatures().CodeFolding)
      edit->GetTextEdit()->GetFeatures().CodeFolding->SetActive(false);
  }
  // Delivers what is still queued while the frame exists, so that the frame is not deleted with
  // such events waiting.
  QCoreApplication::sendPostedEvents();
  delete frmBody;
  frmBody = nullptr;
}

QStringList TfmCreateBodyObjectWizard::GetPageComments() {
  QStringList comments = TfmCreateMetaObjectWizard::GetPageComments();
  // Goes before the last entry, the finish page: with four comments it lands at index 3, just
  // where the body page sits.
  comments.insert(comments.size() - 1,
                  Localized("langSpecifyObjectDefinition",
                            "Specify %s definition (you can also do it later using non-modal editor)"));
  return comments;
}

void TfmCreateBodyObjectWizard::EnsureBodyFrame() {
  // Made once, when the body page is first needed. Without a manager, or with a frame of another
  // kind, frmBody stays null, and the methods using it check for that.
  if (frmBody) return;
  TDBAFormManager* manager = GetDBAFormManager();
  QWidget* frame = manager ? manager->CreateSQLFrame(this, tsBody) : nullptr;
  frmBody = qobject_cast<TfrmSQL*>(frame);
  if (!frmBody) {
    delete frame;
    return;
  }
  frmBody->setObjectName(QStringLiteral("frmBody"));
  frmBody->SetReadOnly(false);
  frmBody->SetUseServerDefinition(true);
  frmBody->SetObjectLinksEnabled(false);
  // Index 1 puts the editor between the title and the query builder strip; the stretch gives it
  // all the free height.
  static_cast<QVBoxLayout*>(tsBody->layout())->insertWidget(1, frmBody, 1);
}

void TfmCreateBodyObjectWizard::UpdateSubItemsPage() {
  // The base calls this method whenever the object or its options change, so the body page is kept
  // up to date from here too.
  TfmCreateMetaObjectWizard::UpdateSubItemsPage();
  TMetaObject* object = GetNewObject();
  auto* body = dynamic_cast<IBodyContainer*>(object);
  // Three things are needed: the object has a body, it supports this step, and a definition is
  // available in its present state. Without an object the cast gives null and the page is hidden.
  const bool shown = body && object->SupportsWizardStep(3) && body->IsDefinitionAvailable();
  pcWizard->SetTabVisible(pcWizard->indexOf(tsBody), shown);
  if (!shown) return;
  EnsureBodyFrame();
  if (frmBody) {
    auto* procedure = dynamic_cast<TMetaCustomProcedure*>(object);
    // Only procedures name a highlighter of their own; other objects with a body use kind 0.
    frmBody->GetEditFrame()->SetHighlighterKind(procedure ? procedure->GetBodyHighlighterKind() : 0);
    frmBody->GetEditFrame()->SetDatabase(object->GetDatabase());
  }
  // Routines are written, not designed: only views offer the query builder.
  pnlBodyAdditional->setVisible(dynamic_cast<TMetaView*>(object) != nullptr);
  QString caption;
  body->GetQueryTextCaption(caption);
  frmTitleBody->SetTitle(caption.isEmpty() ? Localized("langDefinition", "Definition") : caption);
}

void TfmCreateBodyObjectWizard::ShowBody() {
  TMetaObject* object = GetNewObject();
  auto* body = dynamic_cast<IBodyContainer*>(object);
  if (!body || !frmBody) return;
  QString text;
  body->GetQueryText(text);
  if (text.trimmed().isEmpty()) {
    // A new routine starts from the server's template.
    body->ResetQueryText();
    body->GetQueryText(text);
  }
  const int bar = text.indexOf(u'|');
  if (bar >= 0) text.remove(bar, 1);
  frmBody->SetText(text);
  TfrmEdit* edit = frmBody->GetEditFrame();
  if (bar >= 0) {
    edit->SetSelStart(bar);
    edit->SetSelEnd(bar);
  }
  if (isVisible()) edit->setFocus();
}

void TfmCreateBodyObjectWizard::ApplyPage(QWidget* page) {
  // Name and options are stored first, then the definition text.
  TfmCreateMetaObjectWizard::ApplyPage(page);
  // The finish page counts too, so that Ready there stores the text once more. A hidden body page
  // is skipped, because its editor may hold text from before the options ruled a body out.
  if ((page == tsBody || page == tsFinish) && frmBody && pcWizard->IsTabVisible(pcWizard->indexOf(tsBody)))
    if (auto* body = dynamic_cast<IBodyContainer*>(GetNewObject())) body->SetQueryText(TrimBlankLinesOf(frmBody->GetText()));
}

void TfmCreateBodyObjectWizard::PageChanging(QWidget* newPage, bool& allow) {
  TfmCreateMetaObjectWizard::PageChanging(newPage, allow);
  // Shown only after the base has applied the page being left, so that a template is made from the
  // current name and options. A refused change leaves the editor untouched.
  if (allow && newPage == tsBody) ShowBody();
}

void TfmCreateBodyObjectWizard::pcWizardChange() {
  TfmCreateMetaObjectWizard::pcWizardChange();
}

bool TfmCreateBodyObjectWizard::CanLeaveActivePage() {
  // An empty definition does not block the way, since it can also be written later in the object's
  // editor.
  if (pcWizard->GetActivePage() == tsBody) return true;
  return TfmCreateMetaObjectWizard::CanLeaveActivePage();
}

void TfmCreateBodyObjectWizard::laShowQueryBuilderClick() {
  TDBAFormManager* manager = GetDBAFormManager();
  if (!manager || !frmBody) return;
  QString sql = frmBody->GetText();
  // The editor's text is replaced only when the query builder reports success; otherwise it stays
  // as it was.
  if (manager->ExecuteQueryBuilder(sql, GetDatabase())) frmBody->SetText(sql);
}

// ---------------------------------------------------------------------------------------------------
// Running the wizards

void RegisterCreateObjectWizards() {
  // The names are the keys under which the wizards are found and removed, so they must match those
  // in UnregisterCreateObjectWizards. Each one is tied to a function that runs its wizard class.
  RegisterWindowMaker<TDBAFormManager::TCreateWizardMaker>(QStringLiteral("TfmCreateMetaObjectWizard"),
                                          &RunCreateWizard<TfmCreateMetaObjectWizard>);
  RegisterWindowMaker<TDBAFormManager::TCreateWizardMaker>(QStringLiteral("TfmCreateBodyObjectWizard"),
                                          &RunCreateWizard<TfmCreateBodyObjectWizard>);
}

void UnregisterCreateObjectWizards() {
  UnregisterWindow(QStringLiteral("TfmCreateMetaObjectWizard"));
  UnregisterWindow(QStringLiteral("TfmCreateBodyObjectWizard"));
}
