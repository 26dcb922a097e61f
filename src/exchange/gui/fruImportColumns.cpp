/*
 * Puts the column mapping grid together with the commands around it: filling, clearing, building,
 * saving and loading the map, editing data formats, and looking at source or result rows.
 * SetSource stores the description of the source, which the later commands pass on and from which
 * UpdateActions derives what is enabled. Commands that change the map work on the shared target
 * columns through the grid's frame and then refresh the actions. Both row views fill a local table
 * and hand it to the same grid dialog.
 */
#include "fruImportColumns.h"

#include "PromptService.h"
#include "dmImages.h"
#include "fruImportColumnList.h"
#include "fruImportTXTColumnBuilder.h"
#include "fuCoreDialog.h"
#include "uDataSet.h"
#include "uImport3Common.h"
#include "uImport3Engine.h"
#include "uImport3GUIUtils.h"
#include "uImport3Utils.h"
#include "vgDialogs.h"

#include "uException.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The row limit of the preview and of the source view, and the number shown in both titles.
constexpr int kPreviewRows = 100;

QString Localized(const ILocalizerPtr& localizer, const char* key, const char* text) {
  return localizer->LocalizeString(QString::fromLatin1(key), QString::fromUtf8(text));
}

QAction* NewAction(QObject* parent, const char* name, const QString& text) {
  auto* action = new QAction(text, parent);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}
}  // namespace

TfrmImportColumns::TfrmImportColumns(QWidget* owner, int loadMapImageIndex, int saveMapImageIndex,
                                     const TImageList* images, ILocalizerPtr localizer,
                                     TDataFormats* dataFormats, TImportTargetColumns* targetColumns,
                                     TImportEngine* engine)
    : TfrmBase(owner),
      FLocalizer(std::move(localizer)),
      FDataFormats(dataFormats),
      FTargetColumns(targetColumns),
      FEngine(engine) {
  // The member is checked because the parameter has been moved from. A null localizer is refused
  // here, while the column list frame would replace it with the null localizer.
  VG_ASSERT(FLocalizer, "fruImportColumns: localizer must be assigned");
  VG_ASSERT(FDataFormats, "fruImportColumns: data formats must be assigned");
  VG_ASSERT(FEngine, "fruImportColumns: engine must be assigned");
  VG_ASSERT(FTargetColumns, "fruImportColumns: target columns must be assigned");
  setObjectName(QStringLiteral("frmImportColumns"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The grid works on the same target columns object as this frame, so the preview sees its edits
  // without any copying back.
  frmColumnList = CreateFrame<TfrmImportColumnList>(this, FTargetColumns, FLocalizer);
  layout->addWidget(frmColumnList, 1);

  aAutoFillByIndex =
      NewAction(this, "aAutoFillByIndex",
                Localized(FLocalizer, "langAutoFillByColumnIndex", "Auto fill by column index"));
  aAutoFillByName = NewAction(this, "aAutoFillByName",
                              Localized(FLocalizer, "langAutoFillByColumnName", "Auto fill by column name"));
  aBuildMap = NewAction(this, "aBuildMap", Localized(FLocalizer, "langBuildMap", "B&uild map..."));
  aDataFormats = NewAction(this, "aDataFormats",
                           Localized(FLocalizer, "langDefineDataFormats", "Define data formats..."));
  aSaveMap = NewAction(this, "aSaveMap", Localized(FLocalizer, "langSaveMap", "Save map..."));
  aLoadMap = NewAction(this, "aLoadMap", Localized(FLocalizer, "langLoadMap", "Load map..."));
  aViewSource = NewAction(this, "aViewSource",
                          Localized(FLocalizer, "langViewDataSourceCommand", "View data source..."));
  aPreview = NewAction(this, "aPreview", Localized(FLocalizer, "langPreviewResults", "Preview results..."));
  // The image list is optional; without one the two map actions just have no icon.
  if (images) {
    aLoadMap->setIcon(images->value(loadMapImageIndex));
    aSaveMap->setIcon(images->value(saveMapImageIndex));
  }
  connect(aAutoFillByIndex, &QAction::triggered, this, &TfrmImportColumns::AutoFillByIndex);
  connect(aAutoFillByName, &QAction::triggered, this, &TfrmImportColumns::AutoFillByName);
  connect(aBuildMap, &QAction::triggered, this, &TfrmImportColumns::BuildMap);
  connect(aDataFormats, &QAction::triggered, this, &TfrmImportColumns::DefineDataFormats);
  connect(aSaveMap, &QAction::triggered, this, &TfrmImportColumns::SaveMap);
  connect(aLoadMap, &QAction::triggered, this, &TfrmImportColumns::LoadMap);
  connect(aViewSource, &QAction::triggered, this, &TfrmImportColumns::ViewDataSource);
  connect(aPreview, &QAction::triggered, this, &TfrmImportColumns::PreviewResults);

  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(0, 6, 0, 0);
  buAutoFill = new QToolButton(this);
  buAutoFill->setObjectName(QStringLiteral("buAutoFill"));
  buAutoFill->setText(Localized(FLocalizer, "langAutoFill", "Auto &fill"));
  buAutoFill->setToolTip(aAutoFillByIndex->text());
  // A click on the button itself fills by index, as its tooltip says; the arrow opens the menu
  // with both ways.
  buAutoFill->setPopupMode(QToolButton::MenuButtonPopup);
  auto* autoFillMenu = new QMenu(buAutoFill);
  autoFillMenu->addAction(aAutoFillByIndex);
  autoFillMenu->addAction(aAutoFillByName);
  buAutoFill->setMenu(autoFillMenu);
  buAutoFill->setMinimumHeight(25);
  connect(buAutoFill, &QToolButton::clicked, this, &TfrmImportColumns::AutoFillByIndex);
  buttons->addWidget(buAutoFill);
  buClear = new QPushButton(Localized(FLocalizer, "langClear", "&Clear"), this);
  buClear->setObjectName(QStringLiteral("buClear"));
  connect(buClear, &QPushButton::clicked, this, &TfrmImportColumns::ClearMapAsked);
  buttons->addWidget(buClear);
  buBuildMap = new QPushButton(Localized(FLocalizer, "langDefineColumns", "Define columns..."), this);
  buBuildMap->setObjectName(QStringLiteral("buBuildMap"));
  // The button triggers the action instead of calling the method, so a disabled action does
  // nothing here either.
  connect(buBuildMap, &QPushButton::clicked, aBuildMap, &QAction::trigger);
  buttons->addWidget(buBuildMap);
  buDataFormats = new QPushButton(Localized(FLocalizer, "langDataFormatsButton", "Data formats..."), this);
  buDataFormats->setObjectName(QStringLiteral("buDataFormats"));
  connect(buDataFormats, &QPushButton::clicked, aDataFormats, &QAction::trigger);
  buttons->addWidget(buDataFormats);
  buttons->addStretch(1);
  buMore = new QToolButton(this);
  buMore->setObjectName(QStringLiteral("buMore"));
  buMore->setText(Localized(FLocalizer, "langMore", "&More..."));
  // The button has no command of its own; pressing it opens the menu at once.
  buMore->setPopupMode(QToolButton::InstantPopup);
  buMore->setMinimumHeight(25);
  pmMore = new QMenu(buMore);
  pmMore->setObjectName(QStringLiteral("pmMore"));
  pmMore->addAction(aSaveMap);
  pmMore->addAction(aLoadMap);
  pmMore->addSeparator();
  pmMore->addAction(aViewSource);
  pmMore->addAction(aPreview);
  buMore->setMenu(pmMore);
  buttons->addWidget(buMore);
  layout->addLayout(buttons);
  // The same menu serves the button and the grid's context menu, so the two offer the same
  // commands.
  frmColumnList->SetOnContextMenu([this](const QPoint& point) { pmMore->popup(point); });
  // A map changed in the grid (picked, dragged or typed) decides whether a preview makes sense.
  connect(frmColumnList->GetController(), &QAbstractItemModel::dataChanged, this,
          [this] { UpdateActions(); });
  UpdateActions();
}

TfrmImportColumns::~TfrmImportColumns() = default;

// Derives the enabled states from the stored source and the current map. It has to be called after
// each change to either, as the actions do not follow them by themselves.
void TfrmImportColumns::UpdateActions() {
  const bool fixedWidth = FImportType == itText;
  aAutoFillByName->setEnabled(HasColumnNames());
  aAutoFillByIndex->setEnabled(!fixedWidth);
  // The button calls its method directly and is not tied to the action, so it needs its own
  // enabling.
  buAutoFill->setEnabled(!fixedWidth);
  aDataFormats->setEnabled(FImportType == itCSV || FImportType == itText || FImportType == itXML);
  buDataFormats->setEnabled(aDataFormats->isEnabled());
  // Building a map and auto fill by index exclude each other: fixed-width text has only the
  // builder, and the other types have only the fill.
  aBuildMap->setEnabled(fixedWidth);
  buBuildMap->setEnabled(fixedWidth);
  aViewSource->setEnabled(!FSourceList.isEmpty());
  // Needs both the owner's permission through EnablePreview and at least one mapped column.
  aPreview->setEnabled(FPreviewEnabled && IsAnyColumnMapped(FTargetColumns));
}

// Replaces the whole description of the source. The map values of the target columns are kept, so
// a caller that wants a fresh map also calls ClearMap.
void TfrmImportColumns::SetSource(int importType, const QStringList& sourceList, int xmlDataLocation,
                                  const QString& password, const QString& dataSource, bool hasHeader,
                                  int encoding, const QString& fileName) {
  FImportType = importType;
  FSourceList = sourceList;
  FXMLDataLocation = xmlDataLocation;
  FPassword = password;
  FDataSource = dataSource;
  FHasHeader = hasHeader;
  FEncoding = encoding;
  FFileName = fileName;
  frmColumnList->SetSourceList(sourceList);
  frmColumnList->SetFixedWidth(importType == itText);
  // Comes last because it reads the type, the header flag and the source list set above.
  UpdateActions();
}

QStringList TfrmImportColumns::GetSourceList() const {
  return FSourceList;
}

// Clears without asking; the button goes through ClearMapAsked, which confirms first.
void TfrmImportColumns::ClearMap() {
  frmColumnList->ClearMap();
  UpdateActions();
}

// Meant for after the target columns were changed from outside, which neither the grid nor the
// actions notice.
void TfrmImportColumns::Refresh() {
  frmColumnList->Reload();
  UpdateActions();
}

void TfrmImportColumns::EnablePreview(bool enabled) {
  FPreviewEnabled = enabled;
  UpdateActions();
}

void TfrmImportColumns::AutoFillByIndex() {
  frmColumnList->AutoFillByIndex();
  // The grid is refreshed here by a model reset, which emits no dataChanged, so the connection
  // made in the constructor does not update the actions.
  UpdateActions();
}

// Used both to enable the fill by name and to guard it. A type that may have a header row needs
// FHasHeader to be set, and fixed-width text never qualifies.
bool TfrmImportColumns::HasColumnNames() const {
  // Sources that cannot have a header row (tables, DBF, XML) name their columns themselves.
  return FImportType != itText && (FHasHeader || !ImportTypeMayHaveHeader(FImportType));
}

void TfrmImportColumns::AutoFillByName() {
  // A direct call bypasses the disabled action, so the condition is tested again.
  if (!HasColumnNames()) return;
  frmColumnList->AutoFillByName();
  UpdateActions();
}

void TfrmImportColumns::ClearMapAsked() {
  // Any answer but yes leaves the map unchanged.
  if (!ConfirmYesNo(
          Localized(FLocalizer, "langDoYouWantToClearColumnMap", "Do you want to clear column map?")))
    return;
  ClearMap();
}

void TfrmImportColumns::SaveMapToFile(const QString& fileName) {
  frmColumnList->SaveMap(fileName);
}

void TfrmImportColumns::LoadMapFromFile(const QString& fileName) {
  frmColumnList->LoadMap(fileName);
  // A loaded map can map the first column or unmap the last one, which decides whether a preview
  // is offered.
  UpdateActions();
}

void TfrmImportColumns::SaveMap() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  request.Filter = sColumnMapFileFilter;
  request.DefaultExtension = QStringLiteral("cmf");
  request.OverwritePrompt = true;
  request.Parent = this;
  // Cancelling the dialog writes nothing.
  if (GetPromptService()->ExecuteFileDialog(request)) SaveMapToFile(request.FileName);
}

void TfrmImportColumns::LoadMap() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Open;
  request.Filter = sColumnMapFileFilter;
  request.DefaultExtension = QStringLiteral("cmf");
  request.Parent = this;
  // Cancelling the dialog keeps the present map.
  if (GetPromptService()->ExecuteFileDialog(request)) LoadMapFromFile(request.FileName);
}

void TfrmImportColumns::DefineDataFormats() {
  // The formats are edited through the shared pointer, so the next preview uses them without
  // another step.
  EditImportDataFormats(this, FLocalizer, FDataFormats);
}

void TfrmImportColumns::PreviewResults() {
  // Stops a direct call that did not go through the action, which is disabled without a mapped
  // column.
  if (!IsAnyColumnMapped(FTargetColumns))
    throw Exception(Localized(FLocalizer, "langYouShouldDefineColumnMap", "You should define column map"));
  // Declared outside the inner block because the rows are shown after the block has put the cursor
  // and the error handler back.
  TDataSet table;
  {
    // The preview stops at the first row that fails; its error is what the user sees.
    auto previousHandler = FEngine->OnImportError;
    // Takes the place of the owner's handler for this run only.
    FEngine->OnImportError = [engine = FEngine](TQImport3*) { engine->Cancel(); };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor and the handler when the block ends, also when
    // PreviewImport throws. Without it the wait cursor would stay and later imports would stop at
    // their first error.
    struct TRestore {
      TImportEngine* Engine;
      TImportEngine::TImporterEvent Handler;
      ~TRestore() {
        QApplication::restoreOverrideCursor();
        Engine->OnImportError = std::move(Handler);
      }
    } restore{FEngine, std::move(previousHandler)};
    PreviewImport(FTargetColumns, FEngine, FImportType, FDataFormats, kPreviewRows, &table, FXMLDataLocation,
                  FEncoding, FPassword, FDataSource, FFileName);
  }
  // By now the guard has run, so the grid opens with the normal cursor. The title reads "Import
  // preview (100 first rows)"; a translation without %d is shown as it is.
  ShowDatasetInGrid(this, FLocalizer, &table,
                    Localized(FLocalizer, "langImportPreview", "Import preview (%d first rows)")
                        .replace(QStringLiteral("%d"), QString::number(kPreviewRows)));
}

void TfrmImportColumns::ViewDataSource() {
  // Needs source columns but no map, as the rows are shown as the source has them, before any
  // mapping.
  if (FSourceList.isEmpty())
    throw Exception(Localized(FLocalizer, "langDefineSourceColumns", "You should define source columns"));
  TDataSet table;
  ViewSourceData(FSourceList, FEngine, FImportType, kPreviewRows, &table, FXMLDataLocation, FEncoding,
                 FPassword, FDataSource, FFileName);
  ShowDatasetInGrid(this, FLocalizer, &table,
                    Localized(FLocalizer, "langViewDataSource", "View data source (%d first rows)")
                        .replace(QStringLiteral("%d"), QString::number(kPreviewRows)));
}

void TfrmImportColumns::BuildMap() {
  if (FImportType != itText) return;
  // Created without an owner and held by the unique_ptr, because its result is read after the
  // dialog has ended; it is deleted on every way out of this method.
  auto builder = std::unique_ptr<TfrmImportTXTColumnBuilder>(
      CreateFrame<TfrmImportTXTColumnBuilder>(nullptr, FLocalizer, FTargetColumns, FEncoding, FFileName));
  if (!ExecuteFrameDialog(this, Localized(FLocalizer, "langMapBuilder", "Map builder"), builder.get(),
                          FLocalizer, true, QString(), nullptr, 4))
    return;
  // Reached only when the dialog was accepted. The column list gets FSourceList after this call,
  // so it shows the entries as ApplyTo leaves them.
  builder->ApplyTo(FSourceList);
  frmColumnList->SetSourceList(FSourceList);
  // The optional handler runs before Reload, so changes it makes to the target columns are shown
  // as well.
  if (FOnMapBuilt) FOnMapBuilt();
  frmColumnList->Reload();
  // A built map can make both the source view and the preview available.
  UpdateActions();
}
