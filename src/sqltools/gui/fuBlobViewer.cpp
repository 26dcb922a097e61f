/*
 * Follows the selected table, view or query with one read-only BLOB view and a grid of its other
 * columns. A new object runs through ObjectChanged: both views are detached, the dataset is
 * closed, FillFields lists the BLOB columns, and OpenData runs the object's select and binds grid
 * and BLOB frame to the same native dataset. Because they share it, moving the cursor from the
 * navigator moves both. FFilling keeps the field list from driving the frame while it is rebuilt.
 * Code that closes or replaces FDataSet must detach the views first, and UpdateActions must follow
 * a change of row, field or data.
 */
#include "fuBlobViewer.h"

#include "DBAWindowRegistry.h"
#include "DBACoreEngine.h"
#include "DBACoreStorage.h"
#include "DBADatabaseOptions.h"
#include "MetaDatabase.h"
#include "MetaTable.h"
#include "frucxGrid.h"
#include "fruBlob.h"
#include "fruHighlightMemo.h"
#include "fruMemo.h"
#include "fruOverlay.h"
#include "fruSelectMetaObject.h"
#include "fuBlobEdit.h"
#include "uLocalizer.h"
#include "uCommonFormManager.h"
#include "uFormStorer.h"
#include "uRowSourceWindows.h"
#include "uSQLStatements.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QString Text(const char* key, const char* value) {
  return LocalizeText(QString::fromLatin1(key), QString::fromUtf8(value));
}

// A cross-cast from the metadata object to its data interface. Null comes back for a null object
// and for one that has no such interface, so callers test the result.
IDataContainer* DataContainerOf(TMetaObject* object) {
  return dynamic_cast<IDataContainer*>(object);
}

// Indexed by the BLOB frame's page number, so the order must follow the frame's pages. A page
// outside the range gets the value of the last entry, see GetActiveHelpContext.
constexpr int kPageHelpContexts[TfrmBlob::kPageCount] = {50042, 50043, 50044, 50045, 50040};

}  // namespace

TfmBlobViewer::TfmBlobViewer(QWidget* owner) : TfmDBObject(owner) {
  setObjectName(QStringLiteral("fmBlobViewer"));
  setWindowTitle(Text("langBlobViewer", "BLOB Viewer"));
  frmSelectMetaObject->AddObjectClass(TMetaTable::ClassRef());
  frmSelectMetaObject->AddObjectClass(TMetaView::ClassRef());
  frmSelectMetaObject->AddObjectClass(TMetaQuery::ClassRef());
  frmSelectMetaObject->SetEmptyText(Text("langNoTableSelected", "(No table selected)"));

  // The field list under the object selector.
  cbField = new QComboBox(nbgDatabaseControl);
  cbField->setObjectName(QStringLiteral("cbField"));
  cbField->setPlaceholderText(Text("langBlobsNotAvailable", "(BLOBs are not available)"));
  nbgDatabaseControl->layout()->addWidget(cbField);
  // Only a choice made after filling reaches the frame. While FillFields clears and refills the
  // list the index changes several times, and the dataset for the new object is not open yet;
  // OpenData passes the final field on itself.
  connect(cbField, &QComboBox::currentIndexChanged, this, [this](int) {
    if (FFilling) return;
    frmBlob->SetFieldName(GetSelectedField());
    UpdateActions();
  });

  auto makeAction = [this](const char* name, const char* key, const char* caption, const char* hint = nullptr) {
    auto* action = new QAction(Text(key, caption), this);
    action->setObjectName(QString::fromLatin1(name));
    if (hint) action->setToolTip(Text(key, hint));
    return action;
  };
  aEditBlob = makeAction("aEditBlob", "langEditCurrentBlob", "Edit current BLOB", "Edit Current BLOB");
  aSaveToFile = makeAction("aSaveToFile", "langSaveBlobToFile", "Save to file", "Save To File");
  aExportToFiles = makeAction("aExportToFiles", "langSaveBlobsToFiles", "Save to files");
  GetGeneralGroup()->AddItem(aEditBlob);
  GetGeneralGroup()->AddItem(aSaveToFile);
  connect(aEditBlob, &QAction::triggered, this, [this] { aEditBlobExecute(); });
  connect(aSaveToFile, &QAction::triggered, this, [this] { aSaveToFileExecute(); });
  GetGeneralGroup()->AddItem(aExportToFiles);
  // The action stays quiet without an open dataset, a chosen field or a form manager.
  // UpdateActions hides it for the first two, and the test here repeats them at the moment of the
  // click.
  connect(aExportToFiles, &QAction::triggered, this, [this] {
    // Every row's value of the column, one file each, through the program's BLOB export, offered
    // into the export folder of the database's profile.
    if (!FDataSet || !FDataSet->IsActive() || GetSelectedField().isEmpty()) return;
    if (TCommonFormManager* manager = GetFormManager())
      manager->ExportBLOBsToFiles(FDataSet->GetNativeDataset(), GetSelectedField(), GetExportFolder());
  });

  QWidget* client = GetClientArea();
  auto* layout = qobject_cast<QVBoxLayout*>(client->layout());
  if (!layout) {
    layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  paNavigator = new QToolBar(client);
  paNavigator->setObjectName(QStringLiteral("paNavigator"));
  aFirst = paNavigator->addAction(Text("langFirst", "First"), this, [this] {
    if (FDataSet->IsActive()) FDataSet->GetNativeDataset()->First();
    UpdateActions();
  });
  aPrior = paNavigator->addAction(Text("langPrior", "Prior"), this, [this] {
    if (FDataSet->IsActive()) FDataSet->GetNativeDataset()->Prior();
    UpdateActions();
  });
  aNext = paNavigator->addAction(Text("langNext", "Next"), this, [this] {
    if (FDataSet->IsActive()) FDataSet->GetNativeDataset()->Next();
    UpdateActions();
  });
  aLast = paNavigator->addAction(Text("langLast", "Last"), this, [this] {
    if (FDataSet->IsActive()) FDataSet->GetNativeDataset()->Last();
    UpdateActions();
  });
  // Refresh takes the same path as choosing the object anew: the columns are read again, the first
  // BLOB field is selected and the bookmark is dropped.
  aRefresh = paNavigator->addAction(Text("langRefresh", "Refresh"), this, [this] { ObjectChanged(); });
  // The bookmark is a record number, not a key, so it holds only for the rows now open. Record
  // numbers start at 1, which leaves 0 free to mean that nothing is remembered.
  aSaveBookmark = paNavigator->addAction(Text("langSaveBookmark", "Save bookmark"), this, [this] {
    if (FDataSet && FDataSet->IsActive()) FBookmark = FDataSet->GetNativeDataset()->RecNo();
    UpdateActions();
  });
  aGotoBookmark = paNavigator->addAction(Text("langGotoBookmark", "Go to bookmark"), this, [this] {
    if (FDataSet && FDataSet->IsActive() && FBookmark > 0) FDataSet->GetNativeDataset()->SetRecNo(FBookmark);
    UpdateActions();
  });
  aSaveBookmark->setObjectName(QStringLiteral("nbSaveBookmark"));
  aGotoBookmark->setObjectName(QStringLiteral("nbGotoBookmark"));
  layout->addWidget(paNavigator);

  spData = new QSplitter(Qt::Vertical, client);
  spData->setObjectName(QStringLiteral("spData"));
  frmBlob = CreateFrame<TfrmBlob>(spData);
  // The frame here only displays. Changes go through the editor window that aEditBlobExecute opens
  // on the same dataset.
  frmBlob->SetReadOnly(true);
  frmBlob->ShowStatusBars(false);
  spData->addWidget(frmBlob);
  paGrid = new QWidget(spData);
  paGrid->setObjectName(QStringLiteral("paGrid"));
  auto* gridLayout = new QVBoxLayout(paGrid);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  laGridTitle = new QLabel(Text("langNonBlobData", "Non-BLOB data"), paGrid);
  laGridTitle->setObjectName(QStringLiteral("laGridTitle"));
  QFont bold = laGridTitle->font();
  bold.setBold(true);
  laGridTitle->setFont(bold);
  gridLayout->addWidget(laGridTitle);
  paEmptyGrid = new QLabel(Text("langNoBlobsInDataSet", "There are no BLOBs in selected data set"), paGrid);
  paEmptyGrid->setObjectName(QStringLiteral("paEmptyGrid"));
  paEmptyGrid->setAlignment(Qt::AlignCenter);
  gridLayout->addWidget(paEmptyGrid, 1);
  FGrid = CreateFrame<TfrmcxGrid>(paGrid);
  FGrid->SetReadOnly(true);
  FGrid->GetView()->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridLayout->addWidget(FGrid, 1);
  spData->addWidget(paGrid);
  // Extra height is shared 3 to 1 between the BLOB frame and the grid when the window grows.
  spData->setStretchFactor(0, 3);
  spData->setStretchFactor(1, 1);
  layout->addWidget(spData, 1);

  // The overlay is a child of the client area but not in its layout, so it can cover the other
  // widgets. Its geometry is therefore set by hand in UpdateOverlay and resizeEvent.
  frmOverlay = CreateFrame<TfrmOverlay>(client);
  frmOverlay->SetOnLinkClick([this](TfrmOverlay*, const QString&, int, int) { OverlayLinkClicked(); });

  // The initial page from the options; page 0 when the stored one is no page.
  const int page = GetBlobViewerInitialPage();
  frmBlob->SetActivePage(page >= 0 && page < TfrmBlob::kPageCount ? page : 0);
  ShowGrid(false);
  UpdateOverlay();
  UpdateActions();
}

// The dataset is a member and is destroyed before the child widgets, which go with the QObject
// base. The frame and the grid must let go of it here, or they would hold a dead dataset during
// their own destruction.
TfmBlobViewer::~TfmBlobViewer() {
  frmBlob->SetDataSet(nullptr);
  if (FGrid) FGrid->SetDataSet(nullptr);
  if (FDataSet) FDataSet->Close();
}

bool TfmBlobViewer::AcceptsObject(TMetaObject* object) {
  return IsRowSourceObject(object);
}

bool TfmBlobViewer::CanShowObject(TVGObject* object) {
  return CanShowInRowSourceWindow(object);
}

int TfmBlobViewer::GetActiveHelpContext() const {
  const int page = frmBlob->GetActivePage();
  return page >= 0 && page < TfrmBlob::kPageCount ? kPageHelpContexts[page] : 50040;
}

QString TfmBlobViewer::GetPerDatabaseKey() const {
  return DatabaseToolKey(GetDatabase(), GetStorageName());
}

// The field name sits in the item's second user role; the first holds the field index. The visible
// text is the display label and need not equal the name, so it can't be used to find the field.
QString TfmBlobViewer::GetSelectedField() const {
  return cbField->currentIndex() >= 0 ? cbField->currentData(Qt::UserRole + 1).toString() : QString();
}

// Names are compared without regard to case. An unknown name leaves the selection as it is, and a
// real change of index runs the combo box handler, which passes the field to the frame.
void TfmBlobViewer::SelectField(const QString& name) {
  for (int i = 0; i < cbField->count(); ++i)
    if (cbField->itemData(i, Qt::UserRole + 1).toString().compare(name, Qt::CaseInsensitive) == 0)
      cbField->setCurrentIndex(i);
}

void TfmBlobViewer::ShowGrid(bool value) {
  paEmptyGrid->setVisible(!value);
  FGrid->setVisible(value);
}

// The BLOB columns are found by opening a separate dataset for the object's columns, which lives
// only for this call. The main dataset is then opened only if there is something to show: an empty
// list makes OpenData return at once.
void TfmBlobViewer::FillFields() {
  FFilling = true;
  cbField->clear();
  TMetaObject* object = GetObject();
  if (TOwned<TEngDataset> probe = OpenColumnsOf(object ? DataContainerOf(object) : nullptr, GetDatabase())) {
    TDataSet* fields = probe->GetNativeDataset();
    for (int i = 0; i < fields->FieldCount(); ++i) {
      TField* field = fields->Fields(i);
      if (!field->IsBlob()) continue;
      cbField->addItem(field->DisplayLabel(), i);
      cbField->setItemData(cbField->count() - 1, field->FieldName(), Qt::UserRole + 1);
    }
    probe->Close();
  }
  // Selects the first BLOB field, or -1 when there is none. FFilling is still set, so the handler
  // stays silent and OpenData hands the field to the frame after the rows are open.
  cbField->setCurrentIndex(cbField->count() > 0 ? 0 : -1);
  FFilling = false;
}

QString TfmBlobViewer::GetExportFolder() const {
  return ProfileExportFolder(GetProfile());
}

void TfmBlobViewer::OpenData() {
  TMetaObject* object = GetObject();
  IDataContainer* container = object ? DataContainerOf(object) : nullptr;
  TMetaDatabase* database = GetDatabase();
  // An object without BLOB columns is never queried; UpdateOverlay then asks for another one.
  if (cbField->count() == 0 || !container || !container->CanViewData() || !database) return;
  TEngConnection* connection = database->GetHost()->GetConnection();
  // The dataset is kept from object to object and made anew only when the connection differs. The
  // views are detached before the assignment because it destroys the old dataset they could still
  // point to.
  if (!FDataSet || FDataSet->GetConnection() != connection) {
    frmBlob->SetDataSet(nullptr);
    FGrid->SetDataSet(nullptr);
    FDataSet = connection->CreateDataset();
  }
  QString sql;
  container->GetSelectAllSQL(sql);
  FDataSet->SetSQL(sql);
  FDataSet->Open();
  // An error raised here or by Open passes to ObjectChanged before either view is bound, so the
  // window falls back to the empty panel.
  FDataSet->CheckError();
  TDataSet* rows = FDataSet->GetNativeDataset();
  FGrid->SetDataSet(rows);
  TColumnInfoList* infos = FGrid->GetColumnInfos();
  FGrid->BuildColumnsFromFields(infos, rows);
  // BLOB columns are only marked as hidden in the column list. This must come between the two
  // build steps, as BuildViewColumns makes the visible columns from the list as it then stands.
  for (int i = 0; i < infos->GetCount(); ++i) {
    TField* field = rows->FindField(infos->GetItem(i)->FieldName);
    if (field && field->IsBlob()) infos->GetItem(i)->Hidden = true;
  }
  FGrid->BuildViewColumns(infos, rows);
  FGrid->BestFitColumns();
  // The dataset goes in before the field name, so the name is set against the rows it belongs to.
  // ShowGrid comes last, which means that a failure at an earlier step leaves the grid hidden.
  frmBlob->SetDataSet(rows);
  frmBlob->SetFieldName(GetSelectedField());
  ShowGrid(true);
}

// Everything tied to the old object is released before the new one is read: first the views, then
// the dataset. The steps after the try block run on success, on failure and when there is no
// object, so overlay and actions match the final state.
void TfmBlobViewer::ObjectChanged() {
  TfmDBObject::ObjectChanged();
  frmBlob->SetDataSet(nullptr);
  if (FGrid) {
    FGrid->SetDataSet(nullptr);
    FGrid->ClearColumns();
  }
  if (FDataSet) FDataSet->Close();
  // A row number from the old rows would point to an unrelated row in the new ones.
  FBookmark = 0;
  ShowGrid(false);
  try {
    FillFields();
    OpenData();
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    // The views are detached before the message box, whose own event loop could otherwise repaint
    // them from a dataset that is only half set up.
    ShowGrid(false);
    frmBlob->SetDataSet(nullptr);
    if (FGrid) FGrid->SetDataSet(nullptr);
    QMessageBox::critical(this, windowTitle(), e.Message());
  }
  UpdateOverlay();
  UpdateActions();
}

void TfmBlobViewer::NoObjectsInNode(bool& accept) {
  // Instead of telling the user, the first object the viewer can show is selected.
  accept = true;
  SelectFirstObject();
}

void TfmBlobViewer::SelectFirstObject() {
  if (TMetaObject* first = FirstTableOf(GetDatabase())) SetObject(first);
}

// The refresh may itself bring a selection back, so the first object is taken only if none is
// selected. The overlay is updated again for the case where there is still nothing to select.
void TfmBlobViewer::OverlayLinkClicked() {
  frmSelectMetaObject->RefreshMetadata();
  if (!frmSelectMetaObject->GetSelectedObject()) SelectFirstObject();
  UpdateOverlay();
}

// Two states cover the window: no object, with a link to refresh, and an object without BLOB
// columns, with plain advice. An empty text hides the overlay. The link tags of the localized text
// are turned into anchor tags after translation, so translators keep the same markers.
void TfmBlobViewer::UpdateOverlay() {
  QString text;
  if (!GetObject())
    text = Text("langBlobViewerNoObjects",
                "There are no applicable objects.\r\nClick <link>here</link> to refresh database objects.")
               .replace(QLatin1String("<link>"), QLatin1String("<a>"))
               .replace(QLatin1String("</link>"), QLatin1String("</a>"));
  else if (cbField->count() == 0)
    text = Text("langBlobViewerNoBlobColumns", "Select a table, view, or query that contains BLOB columns.");
  frmOverlay->SetText(text);
  frmOverlay->setGeometry(GetClientArea()->rect());
  frmOverlay->setVisible(!text.isEmpty());
  if (!text.isEmpty()) frmOverlay->raise();
}

void TfmBlobViewer::resizeEvent(QResizeEvent* event) {
  TfmDBObject::resizeEvent(event);
  frmOverlay->setGeometry(GetClientArea()->rect());
}

// Edit, save and export are hidden as well as disabled when they don't apply, and
// UpdateGroupVisibility runs last because it must see their final state. The navigator's buttons
// stay visible and are only disabled.
void TfmBlobViewer::UpdateActions() {
  const bool open = FDataSet && FDataSet->IsActive();
  TDataSet* rows = open ? FDataSet->GetNativeDataset() : nullptr;
  const bool editable = open && FDataSet->IsEditable();
  aEditBlob->setEnabled(editable);
  aEditBlob->setVisible(editable);
  const bool savable = open && !frmBlob->IsActiveViewEmpty();
  aSaveToFile->setEnabled(savable);
  aSaveToFile->setVisible(savable);
  const bool exportable = open && !GetSelectedField().isEmpty();
  aExportToFiles->setEnabled(exportable);
  aExportToFiles->setVisible(exportable);
  aFirst->setEnabled(rows && !rows->Bof());
  aPrior->setEnabled(rows && !rows->Bof());
  aNext->setEnabled(rows && !rows->Eof());
  aLast->setEnabled(rows && !rows->Eof());
  aRefresh->setEnabled(GetObject() != nullptr);
  aSaveBookmark->setEnabled(rows && !rows->IsEmpty());
  aGotoBookmark->setEnabled(rows && FBookmark > 0);
  UpdateGroupVisibility(GetGeneralGroup());
}

void TfmBlobViewer::aEditBlobExecute() {
  if (!FDataSet || !FDataSet->IsActive()) return;
  TDataSet* rows = FDataSet->GetNativeDataset();
  // The frame is detached while the modal editor works on the same dataset, so that only one BLOB
  // view follows the rows being edited.
  frmBlob->SetDataSet(nullptr);
  // The editor opens on the page shown here. It is read-only if the rows can't be modified, and
  // the last argument forbids closing it while the dataset is still editing or inserting.
  ExecuteBlobEditForm(this, rows, GetSelectedField(), frmBlob->GetActivePage(), !rows->CanModify(), false);
  // Binds the frame again and reloads it, since the value may have changed and the editor can also
  // have moved to another row.
  frmBlob->SetDataSet(rows);
  frmBlob->SetFieldName(GetSelectedField());
  frmBlob->Reload();
  UpdateActions();
}

// This and the search methods below work on the frame's text page whichever page is active.
bool TfmBlobViewer::CanFind() {
  return frmBlob->GetTextFrame()->GetMemo()->CanFind();
}

bool TfmBlobViewer::CanReplace() {
  return frmBlob->GetTextFrame()->GetMemo()->CanReplace();
}

bool TfmBlobViewer::CanSearchAgain() {
  return frmBlob->GetTextFrame()->GetMemo()->CanSearchAgain();
}

void TfmBlobViewer::Find() {
  frmBlob->GetTextFrame()->GetMemo()->Find();
}

void TfmBlobViewer::Replace() {
  frmBlob->GetTextFrame()->GetMemo()->Replace();
}

void TfmBlobViewer::SearchAgain() {
  frmBlob->GetTextFrame()->GetMemo()->SearchAgain();
}

// Uses the frame's own save action, so the file dialog and format rules stay in one place. A
// disabled action ignores trigger().
void TfmBlobViewer::aSaveToFileExecute() {
  frmBlob->aSave->trigger();
}

bool TfmBlobViewer::IsGridClosed() const {
  const QList<int> sizes = spData->sizes();
  return sizes.size() > 1 && sizes[1] == 0;
}

// A splitter 600 high with a grid of 180 gives 420 and 180 when open, 600 and 0 when closed. The
// lower limits cover a window not yet laid out: the BLOB part asks for at least 50 and the grid
// for at least 144. QSplitter scales the pair to the real height.
void TfmBlobViewer::SetGridClosed(bool value) {
  const int total = qMax(spData->height(), 200);
  const int grid = qMax(paGrid->height(), 144);
  spData->setSizes(value ? QList<int>{total, 0} : QList<int>{qMax(total - grid, 50), grid});
}

void TfmBlobViewer::DefinePlacementProperties(IFormStorer* storer) {
  TfmDBObject::DefinePlacementProperties(storer);
  storer->AddStoredValue(QStringLiteral("nbgDatabase.Expanded"), true);
  storer->AddStoredValue(QStringLiteral("paGrid.Height"), 144);
  storer->AddStoredValue(QStringLiteral("GridClosed"), false);
}

void TfmBlobViewer::RestorePlacement() {
  TfmDBObject::RestorePlacement();
  IFormStorer* storer = GetPlacementStorer();
  if (!storer) return;
  GetDatabaseGroup()->SetExpanded(storer->ReadBoolean(QStringLiteral("nbgDatabase.Expanded"), true));
  // The stored height is put on the grid first because SetGridClosed(false) reads it from there.
  // Without a stored GridClosed value the splitter keeps its default split.
  paGrid->resize(paGrid->width(), storer->ReadInteger(QStringLiteral("paGrid.Height"), 144));
  if (!storer->ValueExists(QStringLiteral("GridClosed"))) return;
  if (storer->ReadBoolean(QStringLiteral("GridClosed"), false)) {
    paGrid->resize(paGrid->width(), 144);
    SetGridClosed(true);
  } else {
    SetGridClosed(false);
  }
}

void TfmBlobViewer::StorePlacement() {
  if (IFormStorer* storer = GetPlacementStorer()) {
    storer->WriteBoolean(QStringLiteral("nbgDatabase.Expanded"), GetDatabaseGroup()->IsExpanded());
    // A collapsed grid has no useful height, so only an open one is written.
    if (!IsGridClosed()) storer->WriteInteger(QStringLiteral("paGrid.Height"), paGrid->height());
    storer->WriteBoolean(QStringLiteral("GridClosed"), IsGridClosed());
  }
  TfmDBObject::StorePlacement();
}

// The meta-object brings the class name, the default caption and the invokable constructor, which
// is why the constructor must stay Q_INVOKABLE.
void RegisterBlobViewerWindow() {
  RegisterWindowClass(&TfmBlobViewer::staticMetaObject);
}
