/*
 * Lets the user edit two lists of files for a connection, the databases to attach and the
 * extensions to load, on two tabs. Both lists share one base frame with its buttons, grid and
 * empty text; the derived frames supply the controller and the Add and ChangeFile steps. The rows
 * are working copies: loading fills them from the options, and the options change when the lists
 * are saved back. A derived constructor must call SetController, since the base constructor builds
 * no grid.
 */
#include "fruSlAttachedDatabases.h"

#include "DBACoreFormManager.h"
#include "SlConnectionOptions.h"
#include "dmImages.h"
#include "fruCoreGridPresentation.h"
#include "frucxGrid.h"
#include "uActionList.h"
#include "uDatasetUtils.h"
#include "uException.h"
#include "uVCLUtils.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A null field becomes an empty string, so the rows hold plain text whether a cell was cleared or
// not filled at all.
QString FieldText(const TField* field) {
  return field->IsNull() ? QString() : field->GetAsString();
}

// Stops with the given message when the object is null or of another class, so callers use the
// result without testing it.
template <class T>
T* RowOf(TCoreObject* object, const char* what) {
  auto* row = dynamic_cast<T*>(object);
  VG_ASSERT(row != nullptr, what);
  return row;
}

}  // namespace

// ---- controllers

TSQLiteAttachedDatabasesGUIController::TSQLiteAttachedDatabasesGUIController(IObjectCollection* rows,
                                                                             ILocalizerPtr localizer)
    : TCoreGuiController(rows, std::move(localizer), GetNullAccepter()) {}

// The names "alias" and "database_file" are matched again in LayOutColumns; renaming one here
// would cost its column the intended width.
void TSQLiteAttachedDatabasesGUIController::CreateFields() {
  TCoreGuiController::CreateFields();
  FAliasField = CreateWideStringField(GetTable(), QStringLiteral("alias"),
                                      Localize(QStringLiteral("langAlias"), QStringLiteral("Alias")), 255, true);
  FDatabaseField =
      CreateWideStringField(GetTable(), QStringLiteral("database_file"),
                            Localize(QStringLiteral("langDatabase"), QStringLiteral("Database")), 255, true);
  FPasswordField =
      CreateWideStringField(GetTable(), QStringLiteral("password"),
                            Localize(QStringLiteral("langPassword"), QStringLiteral("Password")), 255, true);
}

void TSQLiteAttachedDatabasesGUIController::CreateColumns() {
  TCoreGuiController::CreateColumns();
  AddEditableColumn(FAliasField, 110);
  // Added without in-place editing: the path is picked in a dialog through ChangeFile, which also
  // adjusts the alias.
  AddColumn(FDatabaseField, 240);
  // Typed into hidden; the grid draws the cells as bullets.
  AddEditableColumn(FPasswordField, 90)->PasswordEcho = true;
}

void TSQLiteAttachedDatabasesGUIController::LoadRecord(TCoreObject* object) {
  TCoreGuiController::LoadRecord(object);
  auto* row = RowOf<TSlAttachedDatabaseRow>(object, "fruSlAttachedDatabases: not an attached database");
  FAliasField->SetAsString(row->Alias);
  FDatabaseField->SetAsString(row->Database);
  FPasswordField->SetAsString(row->Password);
}

// Writes back the two typed columns. The path is left out because ChangeFile sets it on the row
// directly.
void TSQLiteAttachedDatabasesGUIController::SaveRecord(TCoreObject* object) {
  TCoreGuiController::SaveRecord(object);
  auto* row = RowOf<TSlAttachedDatabaseRow>(object, "fruSlAttachedDatabases: not an attached database");
  row->Alias = FieldText(FAliasField);
  row->Password = FieldText(FPasswordField);
}

TSQLiteExtensionsGUIController::TSQLiteExtensionsGUIController(IObjectCollection* rows, ILocalizerPtr localizer)
    : TCoreGuiController(rows, std::move(localizer), GetNullAccepter()) {}

void TSQLiteExtensionsGUIController::CreateFields() {
  TCoreGuiController::CreateFields();
  FNameField = CreateWideStringField(
      GetTable(), QStringLiteral("name"),
      Localize(QStringLiteral("langLibraryFileName"), QStringLiteral("Library file name")), 1024, true);
}

void TSQLiteExtensionsGUIController::CreateColumns() {
  TCoreGuiController::CreateColumns();
  // The name is not typed in the grid, which is why this controller has no SaveRecord; ChangeFile
  // replaces it on the row.
  AddColumn(FNameField, 400);
}

void TSQLiteExtensionsGUIController::LoadRecord(TCoreObject* object) {
  TCoreGuiController::LoadRecord(object);
  FNameField->SetAsString(RowOf<TSlExtensionRow>(object, "fruSlAttachedDatabases: not an extension")->Name);
}

// ---- the list frame

TfrmSlFileList::TfrmSlFileList(QWidget* owner, TCoreObjectClass rowClass, int addImage, int removeImage,
                               const char* itemsKey, const char* itemsText)
    : TfrmDBALocalized(owner), FRows(std::make_unique<TCoreObjectList>(true, rowClass)) {
  const auto localize = [this](const char* key, const char* text) {
    return GetLocalizer()->LocalizeString(QLatin1String(key), QLatin1String(text));
  };
  alFiles = new TActionList(this);
  alFiles->setObjectName(QStringLiteral("alFiles"));
  aAdd = AddListAction(alFiles, localize("langAdd", "Add..."));
  aAdd->setObjectName(QStringLiteral("aAdd"));
  aAdd->setIcon(GetImagesModule()->MenuImages.value(addImage));
  aRemove = AddListAction(alFiles, localize("langRemove", "Remove"), QKeySequence(Qt::Key_Delete));
  aRemove->setObjectName(QStringLiteral("aRemove"));
  aRemove->setIcon(GetImagesModule()->MenuImages.value(removeImage));
  // Delete works while the focus is inside this frame. With a window-wide shortcut, two such lists
  // in one window would claim the same key.
  aRemove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // A shortcut needs a widget its action belongs to, and the frame is that widget.
  addAction(aRemove);
  // CanAdd is asked again here, because the enabled state dates from the last update and may be
  // out of date.
  connect(aAdd, &QAction::triggered, this, [this] {
    if (CanAdd()) Add();
  });
  connect(aRemove, &QAction::triggered, this, [this] { aRemoveExecute(); });
  // The controller is tested because it is missing until SetController has run.
  alFiles->SetOnUpdate([this](QAction*) {
    aAdd->setEnabled(CanAdd());
    aRemove->setEnabled(!FReadOnly && FController && FController->GetCurrentObject() != nullptr);
  });

  pnlControls = new QWidget(this);
  pnlControls->setObjectName(QStringLiteral("pnlControls"));
  auto* buttons = new QHBoxLayout(pnlControls);
  buttons->setContentsMargins(0, 0, 0, 4);
  const auto makeButton = [this, buttons](const char* name, QAction* action) {
    auto* button = new QPushButton(pnlControls);
    button->setObjectName(QLatin1String(name));
    BindButtonToAction(button, action);
    button->setIcon(action->icon());
    // At least 90 pixels, more when a translated caption needs it. The icon is set first so that
    // the size hint includes it.
    button->setMinimumWidth(std::max(90, button->sizeHint().width()));
    buttons->addWidget(button);
    return button;
  };
  buAdd = makeButton("buAdd", aAdd);
  buRemove = makeButton("buRemove", aRemove);
  buttons->addStretch();

  laEmpty = new QLabel(this);
  laEmpty->setObjectName(QStringLiteral("laEmpty"));
  // The item name is put into the pattern in lower case: "Attached databases" gives "<No attached
  // databases>".
  laEmpty->setText(localize("langNoItems", "<No %s>")
                       .replace(QStringLiteral("%s"), localize(itemsKey, itemsText).toLower()));
  laEmpty->setAlignment(Qt::AlignCenter);
  laEmpty->setWordWrap(true);
  laEmpty->setForegroundRole(QPalette::PlaceholderText);
  // The label will lie over the grid's viewport; letting the mouse through keeps clicks and the
  // context menu with the grid.
  laEmpty->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  layout->addWidget(pnlControls);
}

// The order matters. The event filter and the subscription go first, so nothing calls back into a
// half-destroyed frame, and the cleared FViewport turns UpdateEmptyText into a no-op. The grid is
// deleted by hand because, as a child widget, it would otherwise live until the QWidget
// destructor, after the controller it uses.
TfrmSlFileList::~TfrmSlFileList() {
  if (FViewport) FViewport->removeEventFilter(this);
  FViewport = nullptr;
  if (FController)
    FController->GetChangeNotifier()->Unsubscribe(TNotifyEvent::Bind<&TfrmSlFileList::ControllerChanged>(this));
  // The grid lets go of the controller, the controller of the rows.
  delete FPresentation;
  FPresentation = nullptr;
  FController.reset();
  FRows.reset();
}

// Takes over the controller and builds the grid on it; meant to be called once, from the derived
// constructor. The presentation merely borrows the pointer, so FController has to outlive it.
void TfrmSlFileList::SetController(TOwned<TCoreGuiController> controller) {
  FController = std::move(controller);
  FPresentation = CreateFrame<TfrmCoreGridPresentation>(this, FController.get(), nullptr, false);
  FPresentation->setObjectName(QStringLiteral("frmPresentation"));
  FPresentation->SetReadOnly(false);
  FPresentation->SetImmediateEditor(true);
  // The rows stay in the order of the list, which is also the order SaveToList writes.
  FPresentation->DisableSortingAndFiltering();
  // The cast relies on the QVBoxLayout made in the constructor. The stretch of 1 gives the grid
  // the height that the button bar leaves.
  static_cast<QBoxLayout*>(layout())->addWidget(FPresentation, 1);

  TfrmcxGrid* grid = FPresentation->GetGrid();
  // Only a double click asks for another file: Enter ends the typing of an alias or a key.
  grid->OnRowDblClick = [this](TfrmcxGrid*) {
    if (TCoreObject* row = FController->GetCurrentObject(); row && !FReadOnly) ChangeFile(row);
  };
  // Secrets are drawn as bullets; typing into them is hidden by the column's password echo.
  grid->OnCustomDrawCell = [](TfrmcxGrid* sender, const QModelIndex& index, QString& text, QColor&) {
    const TColumnInfo* info = sender->GetColumn(index.column()).Info;
    // Works on the text handed over for drawing: a three-character password shows three bullets,
    // and an empty cell stays empty, so a missing password can be told from a set one.
    if (info && info->PasswordEcho && !text.isEmpty()) text = QString(text.size(), QChar(0x2022));
  };
  QTableView* view = grid->GetView();
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu has the frame as parent, but the unique_ptr deletes it once exec returns; otherwise
  // menus would pile up until the frame dies. For a scroll area such as a table view Qt gives the
  // position in viewport coordinates, hence the mapping through the viewport.
  connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
    std::unique_ptr<QMenu> menu(CreateContextMenu(this));
    menu->exec(view->viewport()->mapToGlobal(at));
  });
  FViewport = view->viewport();
  // From here on the label belongs to the viewport and is destroyed with the grid. Changing the
  // parent also hides it, and UpdateEmptyText below shows it again if the list is empty.
  laEmpty->setParent(FViewport);
  FViewport->installEventFilter(this);
  FController->GetChangeNotifier()->Subscribe(TNotifyEvent::Bind<&TfrmSlFileList::ControllerChanged>(this));
  // Sets the starting state by hand, since no notification has arrived yet.
  UpdateEmptyText();
  UpdateActions();
}

void TfrmSlFileList::SetReadOnly(bool value) {
  // The flag is kept even without a grid, because the actions read it too.
  FReadOnly = value;
  if (FPresentation) {
    // A cell still being typed into is dropped: the list may not change any more.
    if (value) FPresentation->GetGrid()->FinishEditing(false);
    FPresentation->SetReadOnly(value);
  }
  UpdateActions();
}

QString TfrmSlFileList::GetEmptyText() const {
  return laEmpty->text();
}

// The actions are refreshed first, so the menu opens with the state of the current row. It is
// owned by the parent given, unless the caller deletes it sooner.
QMenu* TfrmSlFileList::CreateContextMenu(QWidget* parent) {
  UpdateActions();
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("pmFiles"));
  menu->addAction(aAdd);
  menu->addAction(aRemove);
  return menu;
}

void TfrmSlFileList::UpdateActions() {
  alFiles->UpdateActions();
}

// Tests the conditions again instead of trusting the enabled state of the action, which may lag
// behind the current row.
void TfrmSlFileList::aRemoveExecute() {
  TCoreObject* row = FController->GetCurrentObject();
  if (FReadOnly || !row) return;
  FRows->Remove(row);
}

void TfrmSlFileList::ControllerChanged(TObject*) {
  UpdateEmptyText();
  UpdateActions();
}

void TfrmSlFileList::UpdateEmptyText() {
  // There is no viewport before SetController and during destruction; the label must be left alone
  // then.
  if (!FViewport) return;
  // The label keeps 8 pixels from every edge: a viewport of 300 by 200 gives it 284 by 184.
  laEmpty->setGeometry(FViewport->rect().adjusted(8, 8, -8, -8));
  laEmpty->setVisible(FRows->Count() == 0);
}

// Watches the viewport for a new size, which the label has to follow because no layout manages it.
// The event is passed on, so the grid still handles its own resize.
bool TfrmSlFileList::eventFilter(QObject* watched, QEvent* event) {
  if (FViewport && watched == FViewport && event->type() == QEvent::Resize) UpdateEmptyText();
  return TfrmDBALocalized::eventFilter(watched, event);
}

// ---- attached databases

TfrmSlAttachedDatabases::TfrmSlAttachedDatabases(QWidget* owner)
    : TfrmSlFileList(owner, TCoreObjectClass::Of<TSlAttachedDatabaseRow>(), 46, 47, "langAttachedDatabases",
                     "Attached databases") {
  setObjectName(QStringLiteral("frmSlAttachedDatabases"));
  SetController(CreateGuiController<TSQLiteAttachedDatabasesGUIController>(GetRows(), GetLocalizer()));
  // The file takes the room the alias and the key leave; a rebuilt grid gets the same widths.
  TfrmcxGrid* grid = GetPresentation()->GetGrid();
  // The connection is remembered so that the destructor can cut it. LayOutColumns then runs again
  // after each model reset.
  FLayOut = connect(grid->GetModel(), &QAbstractItemModel::modelReset, this, [this] { LayOutColumns(); });
  // Needed once by hand, because the grid was built before the connection existed.
  LayOutColumns();
}

// Qt would drop the connection in the QObject destructor, which is too late: the base destructor
// deletes the grid earlier, and a reset at that point would call LayOutColumns on a part already
// destroyed.
TfrmSlAttachedDatabases::~TfrmSlAttachedDatabases() {
  // The base frame empties the grid after this part is gone.
  disconnect(FLayOut);
}

void TfrmSlAttachedDatabases::LayOutColumns() {
  TfrmcxGrid* grid = GetPresentation()->GetGrid();
  QHeaderView* header = grid->GetView()->horizontalHeader();
  // Grid and header may disagree on the number of columns; the smaller count keeps the index valid
  // for both.
  const int count = std::min(grid->GetColumnCount(), header->count());
  for (int i = 0; i < count; ++i) {
    const TColumnInfo* info = grid->GetColumn(i).Info;
    const QString field = info ? info->FieldName : QString();
    if (field == QLatin1String("database_file")) {
      header->setSectionResizeMode(i, QHeaderView::Stretch);
      continue;
    }
    // The mode is set before the width, since Qt does not let resizeSection size a stretched
    // section. In a view 500 pixels wide, 110 for the alias and 90 for the password leave 300 for
    // the file.
    header->setSectionResizeMode(i, QHeaderView::Interactive);
    header->resizeSection(i, field == QLatin1String("alias") ? 110 : 90);
  }
}

// Drops the folder and the last suffix alone: "/data/shop.v2.db" gives "shop.v2".
QString TfrmSlAttachedDatabases::DefaultAlias(const QString& fileName) {
  return QFileInfo(fileName).completeBaseName();
}

// Replaces the rows with copies of the entries, so editing them leaves the given list untouched
// until SaveToList.
void TfrmSlAttachedDatabases::LoadFromList(const TSlAttachedDatabaseInfos* list) {
  VG_ASSERT(list != nullptr, "fruSlAttachedDatabases: no list to load");
  // One change of the rows: the grid is rebuilt once.
  GetRows()->BeginUpdate();
  GetRows()->Clear();
  for (int i = 0; i < list->Count(); ++i) {
    auto* row = new TSlAttachedDatabaseRow();
    row->Database = list->Items(i)->GetDatabase();
    row->Alias = list->Items(i)->GetAlias();
    row->Password = list->Items(i)->GetPassword();
    GetRows()->Add(row);
  }
  GetRows()->EndUpdate();
}

void TfrmSlAttachedDatabases::SaveToList(TSlAttachedDatabaseInfos* list) {
  VG_ASSERT(list != nullptr, "fruSlAttachedDatabases: no list to save to");
  // A value still being typed belongs to the list.
  GetPresentation()->GetGrid()->FinishEditing(true);
  list->BeginUpdate();
  // Add may throw halfway; the handler ends the update before passing the exception on, so the
  // list does not stay locked in its update state.
  try {
    list->Clear();
    for (TCoreObject* object : *GetRows()) {
      // The static cast holds because the constructor created the row list for this one row class.
      auto* row = static_cast<TSlAttachedDatabaseRow*>(object);
      list->Add(row->Database, row->Alias, row->Password);
    }
  } catch (...) {
    list->EndUpdate();
    throw;
  }
  list->EndUpdate();
}

// The limit concerns adding by hand; LoadFromList takes over as many entries as the list has.
bool TfrmSlAttachedDatabases::CanAdd() {
  return TfrmSlFileList::CanAdd() && GetRows()->Count() <= kAddLimit;
}

namespace {

// File dialogs come from the administration framework's form manager, so the installed manager
// must be of that class; the assertion stops the call otherwise.
TDBAFormManager* FileDialogs() {
  auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager());
  VG_ASSERT(manager != nullptr, "fruSlAttachedDatabases: no form manager to choose a database file with");
  return manager;
}

}  // namespace

void TfrmSlAttachedDatabases::Add() {
  const QString fileName = FileDialogs()->ChooseDatabaseFileName(QString());
  // An empty name means that no file was chosen, and the list stays as it was.
  if (fileName.isEmpty()) return;
  auto* row = new TSlAttachedDatabaseRow();
  // The row is filled before it joins the list, so the grid does not meet it half empty; then it
  // becomes the current row.
  row->Database = fileName;
  row->Alias = DefaultAlias(fileName);
  GetRows()->Add(row);
  GetController()->LocateObject(row);
  UpdateActions();
}

void TfrmSlAttachedDatabases::ChangeFile(TCoreObject* object) {
  auto* row = RowOf<TSlAttachedDatabaseRow>(object, "fruSlAttachedDatabases: not an attached database");
  // The alias being typed is the row's before the file changes.
  GetPresentation()->GetGrid()->FinishEditing(true);
  const QString fileName = FileDialogs()->ChooseDatabaseFileName(row->Database);
  if (fileName.isEmpty()) return;
  // The alias follows the file as long as it is empty or still the default of the old one. Going
  // from "/a/shop.db" to "/a/stock.db" turns "shop" into "stock", while a typed "s1" stays. This
  // has to happen before Database is overwritten, because the comparison needs the old path.
  if (row->Alias.isEmpty() || row->Alias == DefaultAlias(row->Database)) row->Alias = DefaultAlias(fileName);
  row->Database = fileName;
  // The row was changed behind the controller's back, so its record must be read again for the
  // grid to show the new values.
  GetController()->RefreshObject(row);
}

// ---- extensions

TfrmSQLiteExtensions::TfrmSQLiteExtensions(QWidget* owner)
    : TfrmSlFileList(owner, TCoreObjectClass::Of<TSlExtensionRow>(), 543, 544, "langExtensions", "Extensions") {
  setObjectName(QStringLiteral("frmSQLiteExtensions"));
  SetController(CreateGuiController<TSQLiteExtensionsGUIController>(GetRows(), GetLocalizer()));
}

void TfrmSQLiteExtensions::LoadFromList(const QStringList* list) {
  VG_ASSERT(list != nullptr, "fruSlAttachedDatabases: no extension list to load");
  // Grouped as one update, like the attached databases, so the grid need not follow every single
  // row.
  GetRows()->BeginUpdate();
  GetRows()->Clear();
  for (const QString& name : *list) {
    auto* row = new TSlExtensionRow();
    row->Name = name;
    GetRows()->Add(row);
  }
  GetRows()->EndUpdate();
}

// No cell editor has to be finished first, because the names are not typed into the grid.
void TfrmSQLiteExtensions::SaveToList(QStringList* list) {
  VG_ASSERT(list != nullptr, "fruSlAttachedDatabases: no extension list to save to");
  list->clear();
  for (TCoreObject* object : *GetRows()) list->append(static_cast<TSlExtensionRow*>(object)->Name);
}

QString TfrmSQLiteExtensions::ChooseLibrary(const QString& fileName) {
  // The dialog starts from this name and writes the choice back into it. A cancelled dialog gives
  // an empty string, which both callers take as no change.
  QString chosen = fileName;
  // Extensions are shared libraries on this platform.
  if (!ExecuteFileDialog(dkOpen, chosen, QStringLiteral("Application extension (*.so)|*.so|All files (*.*)|*.*"),
                         QString(), QStringLiteral("so")))
    return QString();
  return chosen;
}

void TfrmSQLiteExtensions::Add() {
  const QString fileName = ChooseLibrary(QString());
  if (fileName.isEmpty()) return;
  auto* row = new TSlExtensionRow();
  row->Name = fileName;
  GetRows()->Add(row);
  GetController()->LocateObject(row);
  UpdateActions();
}

void TfrmSQLiteExtensions::ChangeFile(TCoreObject* object) {
  auto* row = RowOf<TSlExtensionRow>(object, "fruSlAttachedDatabases: not an extension");
  const QString fileName = ChooseLibrary(row->Name);
  if (fileName.isEmpty()) return;
  row->Name = fileName;
  GetController()->RefreshObject(row);
}

// ---- the tabs

TfrmSQLiteAdditionalProfileConnectionOptions::TfrmSQLiteAdditionalProfileConnectionOptions(QWidget* owner)
    : TfrmDBALocalized(owner) {
  setObjectName(QStringLiteral("frmSQLiteAdditionalProfileConnectionOptions"));
  const auto localize = [this](const char* key, const char* text) {
    return GetLocalizer()->LocalizeString(QLatin1String(key), QLatin1String(text));
  };
  pcOptions = new QTabWidget(this);
  pcOptions->setObjectName(QStringLiteral("pcOptions"));
  // Wraps a frame in its own sheet; adding it to the sheet's layout moves it from this frame to
  // the sheet as its parent.
  const auto tab = [this](const char* name, QWidget* frame, const QIcon& icon, const QString& caption) {
    auto* sheet = new QWidget(pcOptions);
    sheet->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    pcOptions->addTab(sheet, icon, caption);
    return sheet;
  };
  frmAttachedDatabases = CreateFrame<TfrmSlAttachedDatabases>(this);
  frmExtensions = CreateFrame<TfrmSQLiteExtensions>(this);
  const TImageList& images = GetImagesModule()->MenuImages;
  tsAttachedDatabases = tab("tsAttachedDatabases", frmAttachedDatabases, images.value(127),
                            localize("langAttachedDatabases", "Attached databases"));
  tsExtensions =
      tab("tsExtensions", frmExtensions, images.value(37), localize("langExtensionsSQLite3", "Extensions (SQLite 3)"));
  pcOptions->setCurrentWidget(tsAttachedDatabases);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pcOptions);
}

void TfrmSQLiteAdditionalProfileConnectionOptions::SetReadOnly(bool value) {
  frmAttachedDatabases->SetReadOnly(value);
  frmExtensions->SetReadOnly(value);
}

void TfrmSQLiteAdditionalProfileConnectionOptions::LoadFromOptions(const TSlConnectionOptions* options) {
  VG_ASSERT(options != nullptr, "fruSlAttachedDatabases: no options to load");
  frmAttachedDatabases->LoadFromList(options->GetAutoAttachedDatabases());
  frmExtensions->LoadFromList(&options->GetExtensions());
}

// The attached databases are rewritten in the options' own list, whereas the extensions are
// collected in a local list and handed over in one call to the setter.
void TfrmSQLiteAdditionalProfileConnectionOptions::SaveToOptions(TSlConnectionOptions* options) {
  VG_ASSERT(options != nullptr, "fruSlAttachedDatabases: no options to save to");
  frmAttachedDatabases->SaveToList(options->GetAutoAttachedDatabases());
  QStringList extensions;
  frmExtensions->SaveToList(&extensions);
  options->SetExtensions(extensions);
}
