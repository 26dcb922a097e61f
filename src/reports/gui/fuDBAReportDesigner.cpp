/*
 * Lets the user build a report over tables and views of the current database, adding sources by
 * dialog, by dropping objects or by loading a report file. Each source keeps a reference to its
 * database object and makes its select query on demand; dropping the query makes the next request
 * create a new one. The window lists its sources in FDataSources, hands the same objects to the
 * designer frame, and the preview draws the designer's report. After the set of sources or the
 * database changes, foreign keys are read again to make one source the master of another, and
 * detail rows are then filtered by comparing the key fields. Sources must be bound to their
 * database before they are linked, because linking compares object pointers.
 */
#include "fuDBAReportDesigner.h"

#include "DBACoreFormManager.h"
#include "DBACoreHost.h"
#include "GUIUtils.h"
#include "MetaDatabase.h"
#include "MetaDependencies.h"
#include "MetaFieldContainer.h"
#include "MetaForeignKey.h"
#include "MetaTable.h"
#include "ReportSettings.h"
#include "dmImages.h"
#include "fruComposite.h"
#include "fruOverlay.h"
#include "fruReportDesigner.h"
#include "fruReportPreview.h"
#include "uAccepter.h"
#include "uDataFields.h"
#include "uDataSet.h"
#include "uLocalizer.h"
#include "uRegistry.h"
#include "uVCLUtils.h"
#include "vgDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Tree image of a source whose reference currently finds no object.
constexpr int kUnresolvedImage = 317;

// Loads the object's columns and keys when they are not loaded yet.
void EnsureLoaded(TMetaObject* object) {
  // Null is accepted, and an object that is already fully refreshed costs nothing, so callers can
  // run this before each access to columns or keys.
  if (object && !object->IsFullyRefreshed())
    object->RefreshObject(rfRows | rfChildren | rfGrandChildren, TMetadataFilter());
}

// Compares a master key value with a detail key value. When the variants differ, their texts
// decide, so an integer 5 in one table matches the string "5" in the other.
bool SameValue(const QVariant& a, const QVariant& b) {
  if (!a.isValid() || !b.isValid() || a.isNull() || b.isNull()) return false;  // NULL matches nothing
  if (a == b) return true;
  return a.toString() == b.toString();
}

// Adapts a lambda to the accepter interface of the object selection dialog, so the caller can
// filter the offered objects by its own state.
class TFunctionAccepter : public IObjectAccepter {
 public:
  explicit TFunctionAccepter(std::function<bool(TObject*)> accept) : FAccept(std::move(accept)) {}
  bool Accept(TObject* object) override { return FAccept(object); }

 private:
  std::function<bool(TObject*)> FAccept;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Data source

TMetaFieldConatainerBasedReportDatasource::TMetaFieldConatainerBasedReportDatasource(
    TMetaDatabase* database, const QString& name, const std::vector<TVGObjectClass>& classes)
    : TDatasetBasedReportDataSource(name),
      FObjectReference(std::make_unique<TDatabaseObjectReference>(database, classes)) {
  // Both subscriptions are bound to this object, so BeforeDestruction must undo the same two. A
  // replaced object also drops the query; a mere change of the object only reports the change.
  FObjectReference->GetAfterChangeNotifier()->Subscribe(
      TNotifyEvent::Bind<&TMetaFieldConatainerBasedReportDatasource::ReferenceReplaced>(this));
  FObjectReference->GetChangeNotifier()->Subscribe(
      TNotifyEvent::Bind<&TMetaFieldConatainerBasedReportDatasource::ReferenceChanged>(this));
}

TMetaFieldConatainerBasedReportDatasource* TMetaFieldConatainerBasedReportDatasource::CreateForObject(
    TMetaDatabase* database, TMetaObject* object) {
  // The qualified name is read from the object just below, so a null object must stop here.
  VG_ASSERT(object != nullptr, "DBA\\Forms\\fuDBAReportDesigner: no table or view");
  auto* source = new TMetaFieldConatainerBasedReportDatasource(database, object->GetQualifiedName(),
                                                               {TMetaTable::ClassRef(), TMetaView::ClassRef()});
  // The object is set directly instead of being looked up by name, so the source refers to exactly
  // the object the caller chose.
  source->FObjectReference->SetObject(object);
  source->InitUserDataSet();
  return source;
}

TMetaFieldConatainerBasedReportDatasource* TMetaFieldConatainerBasedReportDatasource::CreateForName(
    TMetaDatabase* database, const QString& name) {
  // Any field container the name resolves to: a table first, then a view (a lookup by the common
  // base would search the first list of field containers only).
  auto* source = new TMetaFieldConatainerBasedReportDatasource(database, name,
                                                               {TMetaTable::ClassRef(), TMetaView::ClassRef()});
  // The name may find nothing, for example when a report is loaded without its table in this
  // database. The source still exists then: it shows the unresolved image, returns this name and
  // has no data set.
  source->FObjectReference->SetName(name);
  source->InitUserDataSet();
  return source;
}

TMetaFieldConatainerBasedReportDatasource::~TMetaFieldConatainerBasedReportDatasource() = default;

// Cuts the ties to other objects while the members are still alive: the notifiers must not call
// back into a source that is being destroyed, and the master may outlive this detail.
void TMetaFieldConatainerBasedReportDatasource::BeforeDestruction() {
  FObjectReference->GetAfterChangeNotifier()->Unsubscribe(
      TNotifyEvent::Bind<&TMetaFieldConatainerBasedReportDatasource::ReferenceReplaced>(this));
  FObjectReference->GetChangeNotifier()->Unsubscribe(
      TNotifyEvent::Bind<&TMetaFieldConatainerBasedReportDatasource::ReferenceChanged>(this));
  if (FMasterSource)
    FMasterSource->GetNotifier()->Unsubscribe(
        TNotifyEvent::Bind<&TMetaFieldConatainerBasedReportDatasource::MasterDestroyed>(this));
  FMasterSource = nullptr;
  FQuery.reset();
  TDatasetBasedReportDataSource::BeforeDestruction();
}

TMetaObject* TMetaFieldConatainerBasedReportDatasource::GetObject() {
  return FObjectReference->GetObject();
}

// Moves the source to another database under the same name. The name is read before the switch and
// set again after it, and the query goes first because it was made on the former database's
// connection.
void TMetaFieldConatainerBasedReportDatasource::SetDatabase(TMetaDatabase* database) {
  const QString name = FObjectReference->GetName();
  FQuery.reset();
  FObjectReference->SetDatabase(database);
  FObjectReference->SetName(name);
  Changed();
}

// The SQL text was made from the former object, so the query cannot be kept.
void TMetaFieldConatainerBasedReportDatasource::ReferenceReplaced(TObject*) {
  FQuery.reset();
  Changed();
}

void TMetaFieldConatainerBasedReportDatasource::ReferenceChanged(TObject*) {
  Changed();
}

// Without a master AcceptsCurrentRow lets every row pass, so the detail goes on as an independent
// source instead of following a dangling pointer.
void TMetaFieldConatainerBasedReportDatasource::MasterDestroyed(TObject*) {
  FMasterSource = nullptr;
}

int TMetaFieldConatainerBasedReportDatasource::GetImageIndex() {
  TMetaObject* object = GetObject();
  return object ? TVGObject::ClassImageIndexOf(object->GetObjectClass()) : kUnresolvedImage;
}

// Creates the query at the first request. Returns null while the object is unresolved or the
// database has no connection, so callers have to check.
TDataSet* TMetaFieldConatainerBasedReportDatasource::GetDataSet() {
  return EnsureQuery() ? FQuery->GetNativeDataset() : nullptr;
}

// The list is emptied first, so an unresolved source yields no names rather than the caller's old
// ones. Columns are loaded on demand before they are read.
void TMetaFieldConatainerBasedReportDatasource::FillFieldNames(QStringList& names) {
  names.clear();
  auto* container = dynamic_cast<TMetaFieldContainer*>(GetObject());
  if (!container) return;
  EnsureLoaded(container);
  if (TMetaObjectList* fields = container->GetFields())
    for (int i = 0; i < fields->GetCount(); ++i) names << fields->GetItem(i)->GetName();
}

// An unresolved source falls back to the name it was looked up by, so the reference is not lost
// while its table is absent.
void TMetaFieldConatainerBasedReportDatasource::GetSourceName(QString& name) {
  TMetaObject* object = GetObject();
  name = object ? object->GetQualifiedName() : FObjectReference->GetName();
}

// Makes the query if there is none and tells whether one can be used. It only sets the SQL text;
// it does not open the data set.
bool TMetaFieldConatainerBasedReportDatasource::EnsureQuery() {
  // The object is checked before the existing query, so a query left from earlier does not count
  // once the reference finds nothing.
  auto* container = dynamic_cast<TMetaFieldContainer*>(GetObject());
  if (!container) return false;
  if (FQuery) return true;
  TMetaDatabase* database = FObjectReference->GetDatabase();
  THost* host = database ? database->GetHost() : nullptr;
  TEngConnection* connection = host ? host->GetConnection() : nullptr;
  if (!connection) return false;
  QString sql;
  container->GetSelectAllSQL(sql);
  FQuery = connection->CreateDataset();
  FQuery->SetSQLText(sql);
  return true;
}

// Forces the data to be read anew: the next GetDataSet or SetMaster creates another query. The
// master and the field lists stay, so the link survives.
void TMetaFieldConatainerBasedReportDatasource::CloseQuery() {
  FQuery.reset();
}

void TMetaFieldConatainerBasedReportDatasource::SetMaster(TDatasetBasedReportDataSource* master,
                                                          const QStringList& masterFields,
                                                          const QStringList& detailFields) {
  // A source that cannot have a query keeps its previous link untouched.
  if (!EnsureQuery()) return;
  if (FMasterSource)
    FMasterSource->GetNotifier()->Unsubscribe(
        TNotifyEvent::Bind<&TMetaFieldConatainerBasedReportDatasource::MasterDestroyed>(this));
  // The old master was unsubscribed above and the new one is subscribed below, so setting the same
  // master again leaves one subscription, and a replaced master no longer clears this pointer when
  // it is destroyed.
  FMasterSource = master;
  if (FMasterSource)
    FMasterSource->GetNotifier()->Subscribe(
        TNotifyEvent::Bind<&TMetaFieldConatainerBasedReportDatasource::MasterDestroyed>(this));
  // The two lists are parallel: the master field at a position is compared with the detail field
  // at the same position.
  FMasterFields = masterFields;
  FDetailFields = detailFields;
}

// Decides whether the detail's current row belongs to the master's current row. With master field
// ID at 7 and detail field CUSTOMER_ID, a row holding 7 passes, while rows holding 8 or NULL are
// left out. A key of several columns needs all pairs to match.
bool TMetaFieldConatainerBasedReportDatasource::AcceptsCurrentRow() {
  if (!FMasterSource || FMasterFields.isEmpty()) return true;
  TDataSet* master = FMasterSource->GetLinkDataSource();
  TDataSet* detail = FQuery ? FQuery->GetNativeDataset() : nullptr;
  // A linked detail has no rows when its master is closed or past its end, since there is no
  // master row to belong to.
  if (!master || !detail || !master->Active() || master->Eof()) return false;
  for (int i = 0; i < FMasterFields.size() && i < FDetailFields.size(); ++i)
    if (!SameValue(master->FieldByName(FMasterFields[i])->Value(), detail->FieldByName(FDetailFields[i])->Value()))
      return false;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Window

TfmDBAReportDesigner::TfmDBAReportDesigner(QWidget* owner) : TfmDBNavChild(owner) {
  setObjectName(QStringLiteral("fmDBAReportDesigner"));
  setWindowTitle(QStringLiteral("Report designer"));
  // Without an application object no images are requested; the code below therefore checks for
  // null wherever it uses them.
  TdmImages* images = QCoreApplication::instance() ? GetImagesModule() : nullptr;

  auto* layout = new QVBoxLayout(GetClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* toolBar = new QToolBar(this);
  toolBar->setObjectName(QStringLiteral("tbReportDesigner"));
  layout->addWidget(toolBar);
  auto* splitter = new QSplitter(this);
  layout->addWidget(splitter, 1);

  // The "Datasources" and "Inspector" groups join the window's navigation bar, below its database
  // group.
  auto* navigation = new QWidget(this);
  navigation->setObjectName(QStringLiteral("nbReportDesigner"));
  auto* groups = new QVBoxLayout(navigation);
  groups->setContentsMargins(2, 2, 2, 2);
  // Builds one collapsible group: a checkable header above a body that is shown or hidden with it.
  // The body goes back through the reference parameter and already has a layout, which the overlay
  // is added to later.
  auto group = [&](const char* name, const QString& caption, QWidget*& body) {
    auto* header = new QToolButton(navigation);
    header->setObjectName(QString::fromLatin1(name));
    header->setText(caption);
    header->setCheckable(true);
    header->setChecked(true);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setArrowType(Qt::DownArrow);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    groups->addWidget(header);
    body = new QWidget(navigation);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    // Both bodies have stretch 1 and the headers a fixed height, so collapsing one group gives its
    // room to the other.
    groups->addWidget(body, 1);
    // Header and body are captured by value because the lambda's locals are gone when the signal
    // arrives.
    connect(header, &QToolButton::toggled, body, [header, body](bool on) {
      body->setVisible(on);
      header->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    });
    return header;
  };
  nbgReportDatasources = group("nbgReportDatasources", QStringLiteral("Datasources"), gcReportDatasources);
  gcReportDatasources->setObjectName(QStringLiteral("gcReportDatasources"));
  nbgReportInspector = group("nbgReportInspector", QStringLiteral("Inspector"), pnlReportInspector);
  pnlReportInspector->setObjectName(QStringLiteral("pnlReportInspector"));

  // The tabs: the designer and the preview.
  FTabs = CreateComposite<TfrmTabComposite>(this, splitter, images ? &images->MenuImages : nullptr);
  // The frame is created first and then gives its inspector and data tree to the navigation
  // groups, so these appear outside the designer's own tab.
  frmReportDesigner = CreateFrame<TfrmReportDesigner>(this);
  frmReportDesigner->DockInspector(pnlReportInspector);
  frmReportDesigner->PlaceDataTree(gcReportDatasources);
  if (images) frmReportDesigner->SetDataTreeImages(&images->ImageList);
  frmReportDesigner->SetDataTreeRootImage(1);
  frmReportDesigner->SetDataTreeFieldImage(7);
  // Qt delivers the drag events of a scroll area to its viewport, so the filter is needed there
  // too and the viewport must accept drops.
  frmReportDesigner->tvData->installEventFilter(this);
  frmReportDesigner->tvData->viewport()->installEventFilter(this);
  frmReportDesigner->tvData->viewport()->setAcceptDrops(true);
  frmReportDesigner->tvData->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(frmReportDesigner->tvData, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& point) { ShowDataSourcesMenu(frmReportDesigner->tvData->mapToGlobal(point)); });
  // Whether "Remove" is enabled depends on the selected source.
  connect(frmReportDesigner->tvData, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });

  FOverlay = CreateFrame<TfrmOverlay>(gcReportDatasources);
  FOverlay->setObjectName(QStringLiteral("frmOverlay"));
  gcReportDatasources->layout()->addWidget(FOverlay);
  FOverlay->SetText(LocalizeText(QStringLiteral("langDragTableOrViewToAddDatasource"),
                                 QStringLiteral("Drag table or view from\r\nthe explorer tree or\r\nclick <link>here</link> "
                                                "to add datasources.")));
  FOverlay->SetOnLinkClick([this](TfrmOverlay*, const QString&, int, int) { ShowAddDataSourcesDialog(); });
  // The tree's panel is hidden while there are no sources, so the overlay in its place has to take
  // the drops and offer the same menu.
  FOverlay->setAcceptDrops(true);
  FOverlay->installEventFilter(this);
  FOverlay->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FOverlay, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& point) { ShowDataSourcesMenu(FOverlay->mapToGlobal(point)); });

  FPreview = CreateFrame<TfrmReportPreview>(this);
  // Designer and preview share one report object; the destructor has to detach the preview before
  // that report is freed.
  FPreview->SetReport(frmReportDesigner->GetReport());
  FTabs->SetOnTabChanged([this](TfrmTabComposite*, int index) {
    // Index 1 is the preview because it is added second below; changing the order of the tabs
    // means changing this number.
    if (index == 1) ShowPreview();
  });
  FTabs->BeginUpdate();
  FTabs->AddTitledControl(frmReportDesigner, QStringLiteral("Design"), 553);
  FTabs->AddTitledControl(FPreview, QStringLiteral("Preview"), 554);
  FTabs->EndUpdate();
  AddNavigationPanel(navigation, 1);
  // The inspector's editors need the room.
  SetNavBarWidth(260);

  // Actions.
  auto action = [&](const char* name, const char* caption, const std::function<void()>& run) {
    auto* a = new QAction(QString::fromLatin1(caption), this);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, run);
    return a;
  };
  aAddDataSource = action("aAddDataSource", "Add datasource(s)", [this] { ShowAddDataSourcesDialog(); });
  aPrintReport = action("aPrintReport", "Print report", [this] {
    // Closing the queries first makes the printout show the current rows, not those read for an
    // earlier preview.
    for (int i = 0; i < GetDataSourceCount(); ++i) GetDataSource(i)->CloseQuery();
    frmReportDesigner->PrintReport();
  });
  const QList<TFileDialogFilterItem> filter = {MakeFileFilterItem(
      LocalizeText(QStringLiteral("langSQLVelmoraReports"), QStringLiteral("SQLVelmora report files")),
      QStringLiteral("vgr"))};
  // The filter is captured by copy because the action outlives this constructor's local variable.
  aSaveReport = action("aSaveReport", "Save report", [this, filter] {
    QString fileName;
    if (ExecuteFilteredFileDialog(dkSave, fileName, filter, QString(), QStringLiteral("vgr")))
      SaveReportToFile(fileName);
  });
  aLoadReport = action("aLoadReport", "Load report", [this, filter] {
    QString fileName;
    if (ExecuteFilteredFileDialog(dkOpen, fileName, filter, QString(), QStringLiteral("vgr")))
      LoadReportFromFile(fileName);
  });
  aConfigureReportDesigner = action("aConfigureReportDesigner", "Configure", [this] {
    // The options are applied only when the dialog reports success.
    if (TCommonFormManager* manager = GetFormManager())
      if (manager->ExecuteOptionsDialog(3120)) ApplyOptions();
  });
  aAddDatasourcesMenu = action("aAddDatasourcesMenu", "Add...", [this] { ShowAddDataSourcesDialog(); });
  // The remaining sources are linked again after the removal, since the removed one may have been
  // a master.
  aRemoveDatasource = action("aRemoveDatasource", "Remove", [this] {
    if (TReportDataSource* source = frmReportDesigner->GetSelectedDataSource()) {
      frmReportDesigner->RemoveDataSource(source);
      UpdateOverlay();
      LinkDataSources();
    }
  });
  aRemoveAllDataSources = action("aRemoveAllDataSources", "Remove all", [this] {
    if (!ConfirmYesNo(QStringLiteral("Do you want remove all datasources from report?"))) return;
    frmReportDesigner->RemoveAllDataSources();
    UpdateOverlay();
  });
  // The three actions left out here appear in the context menu of the data sources.
  for (QAction* a : {aAddDataSource, aSaveReport, aLoadReport, aPrintReport, aConfigureReportDesigner})
    toolBar->addAction(a);

  // These calls come last because they use the group headers, the designer frame and, through
  // UpdateOverlay, the actions created above.
  RestoreLayout();
  ApplyOptions();
  UpdateOverlay();
}

TfmDBAReportDesigner::~TfmDBAReportDesigner() {
  // The group headers are child widgets and still exist here; they are deleted only after this
  // body.
  SaveLayout();
  // The designer frees the sources; the preview lets go of the report first.
  FPreview->SetReport(nullptr);
}

TMetaFieldConatainerBasedReportDatasource* TfmDBAReportDesigner::GetDataSource(int index) {
  // The cast is unchecked, so FDataSources may hold only sources of this class. AddDataSource and
  // the loading callback both keep to that.
  return static_cast<TMetaFieldConatainerBasedReportDatasource*>(FDataSources.GetItem(index));
}

QString TfmDBAReportDesigner::GetSettingsKey() const {
  return ReportSettingsRoot() + QStringLiteral("\\Windows\\Tools");
}

void TfmDBAReportDesigner::SaveLayout() {
  TRegistry registry;
  // The key is created when absent; RestoreLayout opens it without creating, so a first start
  // leaves the registry alone.
  if (!registry.OpenKey(GetSettingsKey() + u'\\' + GetSettingsName(), true)) return;
  registry.WriteBool(QStringLiteral("nbgReportDatasources.Expanded"), nbgReportDatasources->isChecked());
  registry.WriteBool(QStringLiteral("nbgReportInspector.Expanded"), nbgReportInspector->isChecked());
}

void TfmDBAReportDesigner::RestoreLayout() {
  TRegistry registry;
  if (!registry.OpenKey(GetSettingsKey() + u'\\' + GetSettingsName(), false)) return;
  for (QToolButton* group : {nbgReportDatasources, nbgReportInspector}) {
    const QString name = group->objectName() + QStringLiteral(".Expanded");
    // A missing value leaves the group expanded, as the constructor made it. Setting the check
    // also fires the toggled signal, which hides the body and turns the arrow.
    if (registry.ValueExists(name)) group->setChecked(registry.ReadBool(name));
  }
}

void TfmDBAReportDesigner::ApplyOptions() {
  TReportDesignerSettings designer;
  // When no settings can be loaded, the designer keeps the values it has.
  if (!LoadReportDesignerSettings(designer)) return;
  frmReportDesigner->SetShowGrid(designer.ShowGrid);
  frmReportDesigner->SetShowRulers(designer.ShowRulers);
  frmReportDesigner->SetSnapToGrid(designer.SnapToGrid);
  frmReportDesigner->SetGridSize(designer.GridSize);
}

void TfmDBAReportDesigner::showEvent(QShowEvent* event) {
  TfmDBNavChild::showEvent(event);
  // The width is fitted at the first show only, so hiding and showing the window later does not
  // override a zoom chosen in between.
  if (!FShownOnce) {
    FShownOnce = true;
    frmReportDesigner->FitPageWidth();
  }
}

void TfmDBAReportDesigner::SetDatabaseObject(TMetaDatabase* database) {
  TfmDBNavChild::SetDatabaseObject(database);
  setWindowTitle(database ? QStringLiteral("Report designer - %1").arg(database->GetFullName(0, false))
                          : QStringLiteral("Report designer"));
  // All sources move to the new database before any linking, because a key's table and a source's
  // object are matched by pointer and must come from the same database.
  for (int i = 0; i < GetDataSourceCount(); ++i) GetDataSource(i)->SetDatabase(database);
  LinkDataSources();
  frmReportDesigner->SetSettingsKey(GetSettingsKey() + u'\\' + GetSettingsName() + QStringLiteral("\\FastReport"));
}

void TfmDBAReportDesigner::AddDataSourceFor(TMetaObject* object) {
  AddDataSource(TMetaFieldConatainerBasedReportDatasource::CreateForObject(GetDatabase(), object));
}

void TfmDBAReportDesigner::AddDataSource(TMetaFieldConatainerBasedReportDatasource* source) {
  // The source enters the list first: UpdateOverlay counts the list and LinkDataSources walks it.
  // All sources are linked again, since the new one can be a detail of an existing source or the
  // master of one.
  FDataSources.Add(source);
  frmReportDesigner->AddDataSource(source);
  UpdateOverlay();
  LinkDataSources();
}

bool TfmDBAReportDesigner::HasDataSourceFor(TMetaObject* object) {
  for (int i = 0; i < GetDataSourceCount(); ++i)
    if (GetDataSource(i)->GetObject() == object) return true;
  return false;
}

void TfmDBAReportDesigner::ShowAddDataSourcesDialog() {
  auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager());
  TMetaDatabase* database = GetDatabase();
  if (!manager || !database) return;
  TOwned<TVGObjectList> chosen(new TVGObjectList());
  // The list only borrows the chosen objects, which belong to the metadata; freeing the list must
  // not free them.
  chosen->SetOwnsItems(false);
  // Hides tables and views that already have a source, so the dialog cannot add one twice.
  auto accepter = std::make_shared<TFunctionAccepter>(
      [this](TObject* object) { return !HasDataSourceFor(dynamic_cast<TMetaObject*>(object)); });
  if (!manager->SelectSchemaObjects(database, {TMetaTable::ClassRef(), TMetaView::ClassRef()}, chosen.get(), 0, 0,
                                    accepter))
    return;
  for (int i = 0; i < chosen->GetCount(); ++i)
    if (auto* object = dynamic_cast<TMetaObject*>(chosen->GetItem(i))) AddDataSourceFor(object);
}

void TfmDBAReportDesigner::LinkDataSources() {
  for (int i = 0; i < GetDataSourceCount(); ++i) {
    TMetaFieldConatainerBasedReportDatasource* child = GetDataSource(i);
    auto* table = dynamic_cast<TMetaTable*>(child->GetObject());
    if (!table) continue;
    EnsureLoaded(table);
    TMetaObjectList* keys = table->GetForeignKeys();
    if (!keys) continue;
    // A source holds one master at a time, so when several keys lead to sources of the report, the
    // last such key decides.
    for (int k = 0; k < keys->GetCount(); ++k) {
      auto* key = dynamic_cast<TMetaForeignKey*>(keys->GetItem(k));
      TMetaObject* referenced = key ? key->GetForeignTable() : nullptr;
      if (!referenced) continue;
      TMetaFieldConatainerBasedReportDatasource* parent = nullptr;
      for (int p = 0; p < GetDataSourceCount(); ++p)
        if (GetDataSource(p)->GetObject() == referenced) parent = GetDataSource(p);
      // A key to a table outside the report gives no link, and neither does one from a table to
      // itself: a source cannot be filtered by its own current row.
      if (!parent || parent == child) continue;
      QStringList masterFields;
      QStringList detailFields;
      TMetaForeignKeyParts* parts = key->GetColumns();
      // Each column adds one entry to both lists, which keeps them parallel for AcceptsCurrentRow.
      for (int c = 0; parts && c < parts->GetCount(); ++c) {
        TMetaForeignKeyPart* part = parts->GetPart(c);
        masterFields << part->GetReferencedFieldName();
        detailFields << part->GetName();
      }
      child->SetMaster(parent, masterFields, detailFields);
    }
  }
}

void TfmDBAReportDesigner::SaveReportToFile(const QString& fileName) {
  // Written to a temporary file that replaces the file only when complete.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EFileError(QStringLiteral("The report file \"%1\" cannot be written: %2").arg(fileName, file.errorString()));
  // If this throws, the file object is destroyed without a commit and an existing report file
  // keeps its old content.
  frmReportDesigner->SaveToStream(&file);
  if (!file.commit())
    throw EFileError(QStringLiteral("The report file \"%1\" cannot be written: %2").arg(fileName, file.errorString()));
}

void TfmDBAReportDesigner::LoadReportFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("The report file \"%1\" cannot be read: %2").arg(fileName, file.errorString()));
  // Cleared only after the file was opened, so an unreadable file leaves the current sources in
  // place.
  FDataSources.Clear();
  // The designer calls this for a source name it needs while loading. Linking runs after each new
  // source, so the order in the file does not matter: a detail created before its master is linked
  // once the master arrives.
  frmReportDesigner->DataSourceNeeded = [this](TfrmReportDesigner*, const QString& name, TReportDataSource*& source) {
    auto* created = TMetaFieldConatainerBasedReportDatasource::CreateForName(GetDatabase(), name);
    source = created;
    FDataSources.Add(created);
    UpdateOverlay();
    LinkDataSources();
  };
  try {
    frmReportDesigner->LoadFromStream(&file);
  } catch (const EReportFileError& error) {
    // The report stayed as it was: so do the window's sources.
    FDataSources.Clear();
    // The list is rebuilt from the designer, which still holds the former sources, and this also
    // drops entries the callback added during the failed load.
    for (int i = 0; i < frmReportDesigner->GetDataSourceCount(); ++i)
      FDataSources.Add(frmReportDesigner->GetDataSource(i));
    UpdateOverlay();
    throw EReportFileError(QStringLiteral("%1 (%2)").arg(error.Message(), fileName));
  }
  UpdateOverlay();
}

void TfmDBAReportDesigner::ShowPreview() {
  // Each switch to the preview reads the data again, so changes made to the tables in the meantime
  // are shown.
  for (int i = 0; i < GetDataSourceCount(); ++i) GetDataSource(i)->CloseQuery();
  // Closed queries are made anew: the links go to the new ones.
  LinkDataSources();
  FPreview->PrepareReport();
  FPreview->FitWidth();
}

// Shows either the hint or the data tree, never both. It has to run after each change of
// FDataSources, because it also updates the remove actions.
void TfmDBAReportDesigner::UpdateOverlay() {
  const bool empty = FDataSources.Count() == 0;
  FOverlay->setVisible(empty);
  frmReportDesigner->pnlDataTree->setVisible(!empty);
  UpdateActions();
}

void TfmDBAReportDesigner::UpdateActions() {
  aAddDatasourcesMenu->setEnabled(true);
  aRemoveDatasource->setEnabled(frmReportDesigner->GetSelectedDataSource() != nullptr);
  aRemoveAllDataSources->setEnabled(FDataSources.Count() > 0);
}

void TfmDBAReportDesigner::ShowDataSourcesMenu(const QPoint& globalPosition) {
  // Refreshed right before the menu opens, so the entries match the current selection.
  UpdateActions();
  QMenu menu(this);
  menu.addAction(aAddDatasourcesMenu);
  menu.addAction(aRemoveDatasource);
  menu.addSeparator();
  menu.addAction(aRemoveAllDataSources);
  menu.exec(globalPosition);
}

bool TfmDBAReportDesigner::AcceptsDrag(const QMimeData* data) {
  // The cast succeeds only for drags of database objects started inside this application; files or
  // text from elsewhere give null and are refused.
  const auto* drag = qobject_cast<const TDragVGObject*>(data);
  if (!drag || !GetDatabase()) return false;
  TVGLinkList* objects = const_cast<TDragVGObject*>(drag)->GetObjects();
  bool ownKind = false;
  bool newOne = false;
  for (int i = 0; i < objects->GetCount(); ++i) {
    auto* object = dynamic_cast<TMetaObject*>(objects->GetObject(i));
    if (!object || GetObjectDatabase(object) != GetDatabase()) continue;
    if (dynamic_cast<TMetaTable*>(object) || dynamic_cast<TMetaView*>(object)) {
      ownKind = true;
      newOne = newOne || !HasDataSourceFor(object);
    }
  }
  // One new table or view of this database is enough. Of three dragged tables with two already in
  // the report, the drag is accepted and the drop adds just the third.
  return ownKind && newOne;
}

void TfmDBAReportDesigner::DropObjects(const QMimeData* data) {
  if (!AcceptsDrag(data)) return;
  TVGLinkList* objects = const_cast<TDragVGObject*>(qobject_cast<const TDragVGObject*>(data))->GetObjects();
  for (int i = 0; i < objects->GetCount(); ++i) {
    auto* object = dynamic_cast<TMetaObject*>(objects->GetObject(i));
    // A drag may mix objects of several databases and kinds, so each one is tested again here.
    if (!object || GetObjectDatabase(object) != GetDatabase()) continue;
    // The check runs per object after the previous one was added, so an object that occurs twice
    // in the drag still gets one source.
    if ((dynamic_cast<TMetaTable*>(object) || dynamic_cast<TMetaView*>(object)) && !HasDataSourceFor(object))
      AddDataSourceFor(object);
  }
}

// Handles the drags over the data tree, its viewport and the overlay, where the constructor
// installed this filter.
bool TfmDBAReportDesigner::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // The cast also holds for DragEnter, since QDragEnterEvent derives from QDragMoveEvent.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (AcceptsDrag(drag->mimeData()))
        drag->acceptProposedAction();
      else
        drag->ignore();
      // Returning true ends the event here, so the tree's own drag handling cannot change the
      // answer.
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      DropObjects(drop->mimeData());
      drop->acceptProposedAction();
      return true;
    }
    default:
      return TfmDBNavChild::eventFilter(watched, event);
  }
}
