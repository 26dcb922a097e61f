/*
 * Shows the result of an engine dataset in a grid, with tabs for further result sets, a row
 * navigator, status counters, a context menu, lookup popups and detail levels. SetDataset is the
 * centre: it releases the old dataset, picks simple or full mode, fills the tabs, settles the
 * read-only state and then has BindGrid build the columns, in that order, because the columns copy
 * the read-only marks of their fields. User commands are named actions or navigator buttons, whose
 * handlers turn exceptions into messages and let EAbort pass silently. Commands that edit or copy
 * a cell work on the focused field, which may belong to a detail level, while exports and charts
 * take the result set of the current tab. FShownResultSet ties tabs and grid together: -1 is the
 * main result, 0 and up an additional one, and -2 means that the grid must be bound anew.
 */
#include "fruData.h"

#include "DBAConnectionManager.h"
#include "DBACoreFormManager.h"
#include "DBACoreHost.h"
#include "DBAWindowRegistry.h"
#include "DatasetMetadata.h"
#include "MetaDatabase.h"
#include "MetaSQLText.h"
#include "fruLimitNavigator.h"
#include "fruModernInfoPanel.h"
#include "fruPopupGrid.h"
#include "frucxGrid.h"
#include "fuDiagramViewer.h"
#include "uCatalogText.h"
#include "uColumnInfo.h"
#include "uDataFields.h"
#include "uDataFrameOptions.h"
#include "uDataSet.h"
#include "uDatasetUtils.h"
#include "uEngRowWriter.h"
#include "uException.h"
#include "uRegistryUtils.h"
#include "uSQLStatements.h"
#include "ucxGridCellEditors.h"
#include "vgDialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kUnit = QStringLiteral("fruData");

[[noreturn]] void AssertionFailure() {
  throw EAssertionFailed(QStringLiteral("Assertion failure (%1)").arg(kUnit));
}

// Throws EAssertionFailed in every build, unlike the assert macro, so the callers may rely on the
// condition afterwards.
void Check(bool condition) {
  if (!condition) AssertionFailure();
}

// The order of the links is a contract with the OnLinkClick handler set in the constructor: link 0
// opens the options, 1 switches now, 2 switches for good and 3 hides the message. A link inserted
// in the middle would shift the numbers after it. The %d is replaced as plain text, not by a
// format function.
const QString kSimpleModeHint = QStringLiteral(
    "The grid has been switched to the simple mode because of the query returned more than %d rows (you can "
    "customize this number in the <link>Options</link> dialog). Filtering, sorting and grouping features are "
    "not enabled in this mode.<br><br>Other actions:<br><link>Switch to full mode now</link> | <link>Always "
    "use full mode</link> | <link>Dismiss this message</link>");
// Here too the position of a link is its number: 0 asks the host to create the key, 1 turns the
// warning off.
const QString kNoPrimaryKeyWarning = QStringLiteral(
    "This table does not have a primary key defined. To be able to edit its data, you need to create the "
    "appropriate constraint.<br><br><link>Create primary key constraint now</link> | <link>Do not show this "
    "message again</link>");

// The info panel marks its links "<a>...</a>" and breaks lines with line feeds.
QString PanelText(QString text) {
  // The replacement is literal and case-sensitive, so a tag written in capitals or with attributes
  // would reach the panel unchanged.
  text.replace(QStringLiteral("<link>"), QStringLiteral("<a>"));
  text.replace(QStringLiteral("</link>"), QStringLiteral("</a>"));
  text.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
  return text;
}

// Counts pure dates and pure times as well as full timestamps. It decides whether Set To Now is
// offered, and that command hands over a complete date and time whatever the type.
bool IsDateTimeType(TFieldType type) {
  return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

// Wide strings are left out on purpose of this pair; CanDigestField adds them itself.
bool IsPlainStringType(TFieldType type) {
  return type == ftString || type == ftFixedChar;
}

// The digest commands replace only a string cell that holds a value: a BLOB would lose its bytes to
// the hex text, a number or date cannot hold it.
bool CanDigestField(const TField* field) {
  return field && (IsPlainStringType(field->DataType()) || field->DataType() == ftWideString) &&
         !field->IsNull();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TLookupInfo

TLookupInfo::TLookupInfo(const QString& sql, const std::vector<TField*>& localFields,
                         const QStringList& keyNames)
    : FSQL(sql), FKeyNames(keyNames), FLocalFields(localFields) {}

// The popup goes before the dataset, so that no popup is left that could still use its rows.
// Deleting a null popup does nothing.
TLookupInfo::~TLookupInfo() {
  delete FPopup.data();
  if (FDataset) TCoreObject::Free(FDataset);
}

// Compares pointers, not names: a field of the same name in another dataset does not match, nor
// does the new field that takes its place after a reopen. Null is in no lookup.
bool TLookupInfo::ContainsField(const TField* field) const {
  return field && std::find(FLocalFields.begin(), FLocalFields.end(), field) != FLocalFields.end();
}

QString TLookupInfo::KeyNamesJoined(const QString& separator) const {
  return FKeyNames.join(separator);
}

// A null field adds an empty name, so the positions stay aligned: A, null and C joined by "_" give
// "A__C".
QString TLookupInfo::LocalFieldNamesJoined(const QString& separator) const {
  QStringList names;
  for (TField* field : FLocalFields) names << (field ? field->FieldName() : QString());
  return names.join(separator);
}

QVariant TLookupInfo::CurrentValues() const {
  return FieldValuesToVariant(FLocalFields);
}

// The part of the settings path that belongs to this lookup: local fields ORDER_ID and LINE_NO
// give "Lookup\ORDER_ID_LINE_NO". One missing field makes it empty, which LoadPopupSettings and
// SavePopupSettings take as "nothing is stored for this lookup".
QString TLookupInfo::KeyPart() const {
  for (TField* field : FLocalFields)
    if (!field) return QString();
  return QStringLiteral("Lookup\\") + LocalFieldNamesJoined(QStringLiteral("_"));
}

// Moves the lookup dataset to the first record whose key fields equal the current values of the
// local fields, by a scan over all its records. Key names and local fields pair up by index, so
// each key name needs a local field that is not null. When the dataset is closed or nothing
// matches it returns false without setting a record number.
bool TLookupInfo::Locate() {
  if (!FDataset || !FDataset->IsActive()) return false;
  TDataSet* data = FDataset->GetNativeDataset();
  std::vector<TField*> keys;
  for (const QString& name : FKeyNames) keys.push_back(data->FieldByName(name));
  std::vector<QVariant> wanted;
  // The wanted values are read once before the scan, so they are the same for each record
  // compared.
  for (TField* field : FLocalFields) wanted.push_back(field->Value());
  // Exact and case-sensitive: the values compare as they are, strings by their characters.
  data->FetchAll();
  for (int record = 0; record < data->RecordCount(); ++record) {
    const TDataRecord& values = data->RecordAt(record);
    bool equal = true;
    for (size_t i = 0; i < keys.size() && equal; ++i) {
      // A record is indexed by the field's own position in the dataset, which need not be its
      // position in the key list.
      const QVariant& have = values[size_t(keys[i]->Index())];
      const QVariant& want = wanted[i];
      // Null is settled before any text comparison, because a null variant converts to an empty
      // string and would otherwise match an empty text. For types other than strings, equal text
      // is accepted as a second chance when the variants themselves do not compare equal.
      if (have.isNull() || want.isNull())
        equal = have.isNull() && want.isNull();
      else if (have.typeId() == QMetaType::QString || want.typeId() == QMetaType::QString)
        equal = have.toString() == want.toString();
      else
        equal = have == want || have.toString() == want.toString();
    }
    if (equal) {
      // Records are indexed from 0 but record numbers start at 1, so the record at index 0 becomes
      // record number 1.
      data->SetRecNo(record + 1);
      return true;
    }
  }
  return false;
}

// Gives the popup its stored size and grid layout, or 250 by 200 when there is no settings key or
// the lookup has no key part. The same two numbers are the defaults for values not found in the
// registry.
void TLookupInfo::LoadPopupSettings() {
  if (!FPopup) return;
  const QString part = KeyPart();
  if (FSettingsKey.isEmpty() || part.isEmpty()) {
    FPopup->resize(250, 200);
    return;
  }
  const QString key = FSettingsKey + u'\\' + part + u'\\';
  FPopup->resize(ReadRegistryInteger(key, QStringLiteral("PopupWidth"), 250),
                 ReadRegistryInteger(key, QStringLiteral("PopupHeight"), 200));
  FPopup->Grid()->RestoreLayout(key);
}

// Builds the path just as LoadPopupSettings does, so the two must change together. The key comes
// in as an argument here, while loading uses the one kept in FSettingsKey. A lookup whose popup
// was never made has nothing to save, and its stored settings stay as they are.
void TLookupInfo::SavePopupSettings(const QString& key) {
  const QString part = KeyPart();
  if (part.isEmpty() || !FPopup || key.isEmpty()) return;
  const QString full = key + u'\\' + part + u'\\';
  WriteRegistryInteger(full, QStringLiteral("PopupWidth"), FPopup->width());
  WriteRegistryInteger(full, QStringLiteral("PopupHeight"), FPopup->height());
  FPopup->Grid()->SaveLayout(full);
}

// ---------------------------------------------------------------------------------------------------
// TInlineImageInfoList

void TInlineImageInfoList::Add(const QString& fieldName, int fitMode, int rowHeight) {
  // Duplicates are not checked: with two entries for one field FitModeOf answers from the first,
  // while RemoveField drops both.
  FItems.push_back({fieldName, fitMode, rowHeight});
}

bool TInlineImageInfoList::HasField(const QString& fieldName) const {
  return std::any_of(FItems.begin(), FItems.end(), [&](const TInlineImageInfo& info) {
    return info.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0;
  });
}

// Returns 0 for a field that is not listed, which looks the same as a stored mode of 0. Ask
// HasField when the difference matters.
int TInlineImageInfoList::FitModeOf(const QString& fieldName) const {
  for (const TInlineImageInfo& info : FItems)
    if (info.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return info.FitMode;
  return 0;
}

void TInlineImageInfoList::RemoveField(const QString& fieldName) {
  std::erase_if(FItems, [&](const TInlineImageInfo& info) {
    return info.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0;
  });
}

// Rows share one height, so the largest wish wins: heights 40, 120 and 80 give 120. An empty list
// gives 0.
int TInlineImageInfoList::LargestRowHeight() const {
  int largest = 0;
  for (const TInlineImageInfo& info : FItems) largest = std::max(largest, info.RowHeight);
  return largest;
}

// Writes one child per field. The child name and the three property names are the stored format
// and must stay the same as those read in Restore.
void TInlineImageInfoList::Store(TStorageItem* item) {
  for (const TInlineImageInfo& info : FItems) {
    TStorageItem* child = item->AddChild(QStringLiteral("InlineImageField"));
    child->GetProperties()->AddInt(QStringLiteral("FitMode"), info.FitMode);
    child->GetProperties()->Add(QStringLiteral("FieldName"), info.FieldName);
    child->GetProperties()->AddInt(QStringLiteral("RowHeight"), info.RowHeight);
  }
}

// Replaces the list instead of adding to it, and clears it before looking at the item, so a null
// item leaves an empty list. Children with other names are skipped, and a missing number is read
// as 0.
void TInlineImageInfoList::Restore(TStorageItem* item) {
  FItems.clear();
  if (!item) return;
  for (int i = 0; i < item->GetChildCount(); ++i) {
    TStorageItem* child = item->GetChild(i);
    if (child->GetName().compare(QStringLiteral("InlineImageField"), Qt::CaseInsensitive) != 0) continue;
    TPropertySuite* p = child->GetProperties();
    Add(p->GetValue(QStringLiteral("FieldName"), QString()), p->GetInt(QStringLiteral("FitMode"), 0),
        p->GetInt(QStringLiteral("RowHeight"), 0));
  }
}

// ---------------------------------------------------------------------------------------------------
// TfrmData: construction

TfrmData::TfrmData(QWidget* owner) : TfrmDBALocalized(owner) {
  // The order in which widgets are added to the layout is their order on the screen, from the tabs
  // at the top to the status bar at the bottom. The grid alone has a stretch factor, so it takes
  // the height the others leave.
  setObjectName(QStringLiteral("frmData"));
  resize(640, 400);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  tcRecordsets = new QTabBar(this);
  tcRecordsets->setObjectName(QStringLiteral("tcRecordsets"));
  tcRecordsets->setDocumentMode(true);
  // Stays hidden until FillResultSetTabs finds more than the main result.
  tcRecordsets->setVisible(false);
  layout->addWidget(tcRecordsets);

  pnlSimpleGridModeHint = new QWidget(this);
  pnlSimpleGridModeHint->setObjectName(QStringLiteral("pnlSimpleGridModeHint"));
  auto* hintLayout = new QVBoxLayout(pnlSimpleGridModeHint);
  hintLayout->setContentsMargins(0, 0, 0, 0);
  FSimpleModeHint = new TfrmModernInfoPanel(pnlSimpleGridModeHint);
  FSimpleModeHint->setObjectName(QStringLiteral("pnlSimpleGridModeHintContent"));
  hintLayout->addWidget(FSimpleModeHint);
  pnlSimpleGridModeHint->setVisible(false);
  layout->addWidget(pnlSimpleGridModeHint);

  paBar = new QToolBar(this);
  paBar->setObjectName(QStringLiteral("paBar"));
  paBar->setIconSize(QSize(16, 16));
  cbViewStyle = new QComboBox(paBar);
  cbViewStyle->setObjectName(QStringLiteral("cbViewStyle"));
  cbViewStyle->addItems({QStringLiteral("Table"), QStringLiteral("Card")});
  paBar->addWidget(cbViewStyle);
  paLimit = new QWidget(paBar);
  paLimit->setObjectName(QStringLiteral("paLimit"));
  auto* limitLayout = new QHBoxLayout(paLimit);
  limitLayout->setContentsMargins(0, 0, 0, 0);
  paLimit->setVisible(false);
  paBar->addWidget(paLimit);
  DBNavigator = new QToolBar(paBar);
  DBNavigator->setObjectName(QStringLiteral("DBNavigator"));
  paBar->addWidget(DBNavigator);
  layout->addWidget(paBar);

  pnlNoPrimaryKeysWarning = new QWidget(this);
  pnlNoPrimaryKeysWarning->setObjectName(QStringLiteral("pnlNoPrimaryKeysWarning"));
  auto* warningLayout = new QVBoxLayout(pnlNoPrimaryKeysWarning);
  warningLayout->setContentsMargins(0, 0, 0, 0);
  FNoPrimaryKeyWarning = new TfrmModernInfoPanel(pnlNoPrimaryKeysWarning);
  FNoPrimaryKeyWarning->setObjectName(QStringLiteral("pnlNoPrimaryKeysWarningContent"));
  warningLayout->addWidget(FNoPrimaryKeyWarning);
  pnlNoPrimaryKeysWarning->setVisible(false);
  layout->addWidget(pnlNoPrimaryKeysWarning);

  FGrid = new TfrmcxGrid(this);
  FGrid->setObjectName(QStringLiteral("frmcxGrid"));
  layout->addWidget(FGrid, 1);

  stData = new QStatusBar(this);
  stData->setObjectName(QStringLiteral("stData"));
  stData->setSizeGripEnabled(false);
  // Panel 0 holds the row counter, panel 1 the reason for a read-only state and panel 3 the limit
  // and offset. Panel 1 stretches because its text is a whole sentence.
  for (int i = 0; i < 4; ++i) {
    FStatusPanels[i] = new QLabel(stData);
    FStatusPanels[i]->setObjectName(QStringLiteral("stDataPanel%1").arg(i));
    stData->addWidget(FStatusPanels[i], i == 1 ? 1 : 0);
  }
  layout->addWidget(stData);

  pmData = new QMenu(this);
  pmData->setObjectName(QStringLiteral("pmData"));
  // The menu is filled at each opening, so its entries follow the cell that has the focus at that
  // moment.
  connect(pmData, &QMenu::aboutToShow, this, [this] { BuildDataMenu(); });

  FNullMetadata = std::make_unique<TNullDatasetMetadata>();
  // The actions must exist before the event filter is installed and before SetDataset or
  // ApplyReadOnly run, because these use the result of FindAction directly.
  CreateActions();

  // The column side: descriptions from the catalog, long values, lookups.
  WireColumnCallbacks(FGrid);
  FGrid->OnRowDblClick = [this](TfrmcxGrid*) { EditLongValue(FocusedField()); };
  FGrid->OnEnterKey = [this](TfrmcxGrid*) { EditLongValue(FocusedField()); };
  // EAbort means that the edit was called off on purpose, so it ends the edit without a message.
  FGrid->OnEditError = [this](TfrmcxGrid*, const Exception& error) {
    if (!dynamic_cast<const EAbort*>(&error)) ShowError(error.Message());
  };
  FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  FGrid->GetView()->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area Qt reports this position in viewport coordinates, so the viewport and not
  // the view maps it to the screen. Mapping through the view would shift the menu by the size of
  // the headers.
  connect(FGrid->GetView(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { pmData->popup(FGrid->GetView()->viewport()->mapToGlobal(pos)); });
  FGrid->GetView()->installEventFilter(this);

  // The 5000 is a first text only; ApplyGridOptions puts the configured limit in its place.
  FSimpleModeHint->SetInfoText(
      PanelText(QString(kSimpleModeHint).replace(QStringLiteral("%d"), QString::number(5000))));
  FSimpleModeHint->OnLinkClick = [this](TfrmModernInfoPanel*, int link, const QString&) {
    switch (link) {
      case 0:
        FindAction(QStringLiteral("aConfigure"))->trigger();
        break;
      case 1:
        SwitchToFullMode();
        break;
      case 2:
        // Differs from the link before it by storing the option, which ChooseSimpleMode reads for
        // each dataset bound later.
        SetAllwaysUseFullMode(true);
        SwitchToFullMode();
        break;
      case 3:
        SetDisplaySimpleModeNotification(false);
        UpdateSimpleModeHint();
        break;
      default:
        break;
    }
  };
  FNoPrimaryKeyWarning->SetInfoText(PanelText(kNoPrimaryKeyWarning));
  FNoPrimaryKeyWarning->OnLinkClick = [this](TfrmModernInfoPanel*, int link, const QString&) {
    if (link == 0) {
      if (OnCreatePrimaryKeyRequested) OnCreatePrimaryKeyRequested(this);
    } else if (link == 1) {
      SetDisplayNoPrimaryKeyNotification(false);
      UpdateNoPrimaryKeyWarning();
    }
  };

  // The counters follow the rows the view reads as it scrolls.
  connect(FGrid->GetModel(), &QAbstractItemModel::rowsInserted, this, [this] { UpdateCounters(); });
  connect(FGrid->GetModel(), &QAbstractItemModel::modelReset, this, [this] { UpdateCounters(); });
  // A tab change made by the user arrives here. Code that fills, empties or moves the tabs blocks
  // the signal, since it would otherwise bind the grid in the middle of the change.
  connect(tcRecordsets, &QTabBar::currentChanged, this, [this](int index) { ShowResultSet(index); });
  // The activated signal comes from the user's choice and not from setCurrentIndex, so
  // SetViewStyle can set the box without being called again.
  connect(cbViewStyle, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { SetViewStyle(index); });
  // Read by the BeforeClose handler, which clears the grid's columns only on a frame that is fully
  // built.
  FConstructed = true;
}

// Lets go through the same path as any change of dataset: the lookups are dropped, the grid is
// detached, and the event handler and row writer are taken off the dataset. This step is
// essential, as the handler captures this frame and the dataset may live longer. The dataset
// itself is not freed here.
TfrmData::~TfrmData() {
  FStopFetching = true;
  DropAllLookups();
  SetDataset(nullptr, nullptr, 1, 1, true, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Registers the action in FActions, which serves both FindAction and the context menu; the order
// of the calls is the order of the menu entries. The handler runs inside a try block because Qt
// does not support exceptions that leave a slot: an Exception becomes a message, an EAbort ends
// the command quietly.
QAction* TfrmData::AddAction(const QString& name, const QString& caption, const QString& hint,
                             std::function<void()> handler) {
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  if (!hint.isEmpty()) action->setToolTip(hint);
  connect(action, &QAction::triggered, this, [this, handler = std::move(handler)] {
    try {
      handler();
    } catch (const Exception& error) {
      if (!dynamic_cast<const EAbort*>(&error)) ShowError(error.Message());
    }
  });
  FActions.push_back(action);
  return action;
}

// The object names are keys used as strings in UpdateDataActions, ApplyReadOnly, SetDataset and
// eventFilter. A renamed action must be renamed there too.
void TfrmData::CreateActions() {
  AddAction(QStringLiteral("aDataInput"), QStringLiteral("Data Input Form..."),
            QStringLiteral("View As Form"), [this] {
              TField* field = FocusedField();
              if (!field) return;
              // The dataset is taken from the field and not from the frame, so with the focus in a
              // detail level the form opens on the detail's rows.
              TDataSet* dataset = field->DataSet();
              TColumnInfoList infos;
              BuildInputFormColumns(dataset, infos);
              WindowMaker<TDBAFormManager::TDataInputFormMaker>(
                  QStringLiteral("TfmcxDataInputForm"),
                  GetLocalizer()->LocalizeString(QStringLiteral("langDataInputForm"),
                                                 QStringLiteral("The data input form")))(this, dataset,
                                                                                         QStringList(), &infos);
              // The form works on the same dataset as the grid, so the rows are shown afresh once
              // it returns.
              FGrid->GetModel()->Update();
            });
  AddAction(QStringLiteral("aExportData"), QStringLiteral("Export Data..."), QString(),
            [this] { ExportData(); });
  AddAction(QStringLiteral("aGetSQLDump"), QStringLiteral("Get SQL Dump..."), QString(),
            [this] { GetSQLDump(); });
  AddAction(QStringLiteral("aShowDiagram"), QStringLiteral("Show Diagram..."),
            QStringLiteral("Chart the numeric columns of the result"), [this] { ShowDiagram(); });
  AddAction(QStringLiteral("aImportData"), QStringLiteral("Import Data..."), QString(), [this] {
    if (OnImportRequested) OnImportRequested(this);
  });
  AddAction(QStringLiteral("aPrintData"), QStringLiteral("Print Data..."), QStringLiteral("Print Data"),
            [this] { PrintData(); });
  AddAction(QStringLiteral("aSetFilter"), QStringLiteral("Set Filter..."), QStringLiteral("Set Filter"),
            [this] { FGrid->ShowFilterDialog(); });
  AddAction(QStringLiteral("aUseAsFilter"), QStringLiteral("Use As Filter"), QStringLiteral("Use As Filter"),
            [this] { FGrid->FilterByFocusedValue(); });
  AddAction(QStringLiteral("aCopyCurrentFilterAsSQL"),
            QStringLiteral("Copy current filter as SQL condition to clipboard"), QString(), [this] {
              QApplication::clipboard()->setText(CopyFilterAsSQL());
              if (TCommonFormManager* manager = GetFormManager()) manager->ShowCopiedToClipboardMessage();
            });
  AddAction(QStringLiteral("aSetToNull"), QStringLiteral("Set To NULL"), QString(),
            [this] { SetFocusedCellValue(QVariant()); });
  AddAction(QStringLiteral("aSetToNow"), QStringLiteral("Set To Now"), QString(),
            [this] { SetFocusedCellValue(QDateTime::currentDateTime()); });
  AddAction(QStringLiteral("aCloneCurrentRecord"), QStringLiteral("Clone current record"), QString(),
            [this] { FGrid->CloneCurrentRecord(); });
  // Has no work of its own: BuildDataMenu shows it as a submenu with one entry per algorithm, and
  // the action only carries the caption and the enabled state.
  AddAction(QStringLiteral("aEncryptBy"), QStringLiteral("Encrypt by algorithm"), QString(), [] {});
  AddAction(QStringLiteral("aEditBlob"), QStringLiteral("&Edit BLOB..."), QString(),
            [this] { EditLongValue(FocusedField()); });
  AddAction(QStringLiteral("aExportBLOBsToFiles"), QStringLiteral("Export BLOBs to files..."), QString(),
            [this] { ExportBlobs(false); });
  AddAction(QStringLiteral("aImportBLOBsFromFiles"), QStringLiteral("Import BLOBs from files..."), QString(),
            [this] { ExportBlobs(true); });
  AddAction(QStringLiteral("aSetupBlobPresentation"), QStringLiteral("Enable inline images..."), QString(),
            [this] { SetupBlobPresentation(); });
  AddAction(QStringLiteral("aConfigure"), QStringLiteral("Configure Data Grid..."),
            QStringLiteral("Configure Data Grid"), [] {
              if (TCommonFormManager* manager = GetFormManager()) manager->ExecuteOptionsDialog(5000);
            });
  AddAction(QStringLiteral("aCopyToClipboard"), QStringLiteral("Copy record(s) to clipboard"), QString(),
            [this] { FGrid->CopyToClipboard(); });
  AddAction(QStringLiteral("aImportFromClipboard"), QStringLiteral("Import record(s) from clipboard"),
            QString(), [this] {
              if (OnImportFromClipboardRequested) OnImportFromClipboardRequested(this);
            });
  AddAction(QStringLiteral("aCopyCellValue"), QStringLiteral("Copy cell value"), QString(), [this] {
    TField* field = FocusedField();
    if (!field) return;
    const QVariant value = field->GetAsVariant();
    // Binary values take a path of their own, because clipboard text cannot carry raw bytes;
    // CopiedBytesText decides how they are written.
    QApplication::clipboard()->setText(value.typeId() == QMetaType::QByteArray
                                           ? CopiedBytesText(field, value.toByteArray())
                                           : field->GetAsString());
  });
  AddAction(QStringLiteral("aSelectAll"), QStringLiteral("Select all"), QString(),
            [this] { FGrid->SelectAll(); });
  AddAction(QStringLiteral("aSwitchToFullMode"), QStringLiteral("Switch to full mode"), QString(),
            [this] { SwitchToFullMode(); });

  // The navigator: moves through the rows and edits them.
  struct TButton {
    const char* Hint;
    std::function<void()> Run;
    // Marks a button that changes data. Such buttons are gathered in FNavigatorEditButtons, and
    // ApplyReadOnly hides them while the data is read-only.
    bool Edit;
  };
  // Asks the grid at each click instead of keeping a pointer, since the dataset changes during the
  // life of the frame and may be null.
  auto data = [this] { return FGrid->GetDataSet(); };
  // The position in this table picks the picture: the first six entries take the icons below, and
  // the nine after them take the signs in turn. An entry added or moved needs the same change in
  // those arrays.
  const TButton buttons[] = {
      {"First",
       [this, data] {
         if (data()) FGrid->FocusCell(0, -1);
       },
       false},
      {"Prior page",
       [this, data] {
         // A page is 20 rows, held at the top: from row 10 the target is -10 and becomes 0.
         if (data()) FGrid->FocusCell(std::max(0, FGrid->GetView()->currentIndex().row() - 20), -1);
       },
       false},
      {"Prior",
       [this, data] {
         if (data()) FGrid->FocusCell(std::max(0, FGrid->GetView()->currentIndex().row() - 1), -1);
       },
       false},
      {"Next",
       [this, data] {
         // Without a current cell the row is -1, so the step leads to row 0.
         if (data()) FGrid->FocusCell(FGrid->GetView()->currentIndex().row() + 1, -1);
       },
       false},
      {"Next page",
       [this, data] {
         if (data()) FGrid->FocusCell(FGrid->GetView()->currentIndex().row() + 20, -1);
       },
       false},
      {"Last",
       [this, data] {
         if (TDataSet* d = data()) {
           // The last row is known only when everything has been read. Then the model must take in
           // the new rows, because KnownRows counts those it knows; without these two steps the
           // focus would land on the last row fetched so far.
           d->FetchAll();
           FGrid->GetModel()->Update();
           FGrid->FocusCell(FGrid->GetModel()->KnownRows() - 1, -1);
         }
       },
       false},
      {"Insert",
       [data] {
         if (TDataSet* d = data()) d->Insert();
       },
       true},
      {"Delete", [this] { DeleteSelectedRecords(); }, true},
      {"Edit",
       [data] {
         if (TDataSet* d = data()) d->Edit();
       },
       true},
      {"Post",
       [data] {
         if (TDataSet* d = data()) d->Post();
       },
       true},
      {"Cancel",
       [data] {
         if (TDataSet* d = data()) d->Cancel();
       },
       true},
      {"Refresh",
       [this] {
         if (FDataset && FDataset->IsActive()) {
           // The grid and the bookmark let go before the dataset closes, since both refer to
           // fields or records that the reopening replaces.
           FGrid->SetDataSet(nullptr);
           ClearBookmark();
           FDataset->Close();
           FDataset->Open();
           // The value -2 equals no tab, so BindGrid sees a change and builds the columns again
           // for the new fields.
           FShownResultSet = -2;
           // The fields are new: their read-only marks and the row writer are made again.
           UpdateReadOnly(FOwnerReadOnly);
           BindGrid();
           UpdateCounters();
         }
       },
       false},
      {"Save bookmark", [this] { SaveBookmark(); }, false},
      {"Go to bookmark", [this] { GotoBookmark(); }, false},
      {"Set filter", [this] { FGrid->ShowFilterDialog(); }, false},
  };
  // Pictures from the style where it has them, short signs for the rest; the hint names the move.
  const QStyle* style = this->style();
  const QIcon icons[] = {
      style->standardIcon(QStyle::SP_MediaSkipBackward), style->standardIcon(QStyle::SP_MediaSeekBackward),
      style->standardIcon(QStyle::SP_ArrowLeft),         style->standardIcon(QStyle::SP_ArrowRight),
      style->standardIcon(QStyle::SP_MediaSeekForward),  style->standardIcon(QStyle::SP_MediaSkipForward)};
  const char* const signs[] = {"+",      "\u2212", "\u270E", "\u2713", "\u2717",
                               "\u27F3", "\u2606", "\u2605", "\u2261"};
  DBNavigator->setToolButtonStyle(Qt::ToolButtonIconOnly);
  int index = 0;
  for (const TButton& b : buttons) {
    QAction* action = DBNavigator->addAction(QString::fromLatin1(b.Hint));
    // Index 5 is the last with an icon; index 6 takes sign 0, index 14 sign 8.
    if (index < 6)
      action->setIcon(icons[index]);
    else
      action->setText(QString::fromUtf8(signs[index - 6]));
    ++index;
    action->setToolTip(QString::fromLatin1(b.Hint));
    // Spaces are removed from the hint to make the name, so "Prior page" becomes "nbPriorpage".
    action->setObjectName(QStringLiteral("nb") + QString::fromLatin1(b.Hint).remove(u' '));
    // The function is copied into the connection because the table is a local of this method and
    // is gone when the button is clicked.
    connect(action, &QAction::triggered, this, [this, run = b.Run] {
      try {
        run();
      } catch (const Exception& error) {
        if (!dynamic_cast<const EAbort*>(&error)) ShowError(error.Message());
      }
    });
    if (b.Edit) FNavigatorEditButtons.push_back(action);
  }
}

// Keeps the values of the current record beside its index, so that GotoBookmark can recognise the
// record after others were inserted or deleted around it. With no current record the old bookmark
// stays.
void TfrmData::SaveBookmark() {
  TDataSet* data = FGrid->GetDataSet();
  if (!data || !data->Active() || data->IsEmpty() || data->CurrentIndex() < 0) return;
  FBookmarkDataSet = data;
  FBookmarkIndex = data->CurrentIndex();
  FBookmarkValues = data->RecordAt(FBookmarkIndex);
}

void TfrmData::ClearBookmark() {
  FBookmarkDataSet = nullptr;
  FBookmarkIndex = -1;
  FBookmarkValues.clear();
}

// Example: the bookmark is at index 5 and a row is inserted above it. The record now at 5 has
// other values, so the scan from the start finds the saved ones at 6, and 6 becomes the new index.
// Records are told apart by their values alone: among identical ones the first is taken, and a
// record edited since counts as gone. If the grid shows another dataset the call does nothing.
void TfrmData::GotoBookmark() {
  TDataSet* data = FGrid->GetDataSet();
  if (!data || data != FBookmarkDataSet || FBookmarkIndex < 0) return;
  // Rows inserted or deleted since move the records: the bookmark is the record with the saved
  // values, at its old place when it is still there, else wherever it went.
  int record = -1;
  if (FBookmarkIndex < data->RecordCount() && data->RecordAt(FBookmarkIndex) == FBookmarkValues)
    record = FBookmarkIndex;
  for (int i = 0; record < 0 && i < data->RecordCount(); ++i)
    if (data->RecordAt(i) == FBookmarkValues) record = i;
  // A record index is not a grid row once the grid is sorted or filtered. A row of -1 for a record
  // that exists means that it is hidden, which gets a message of its own.
  const int row = record < 0 ? -1 : FGrid->GetModel()->RowOfRecord(record);
  if (record < 0) throw Exception(QStringLiteral("The bookmarked record is no longer in the data set"));
  if (row < 0) throw Exception(QStringLiteral("The bookmarked record is not shown (it is filtered out)"));
  // Stored so that the next jump finds the record at its place without a scan.
  FBookmarkIndex = record;
  FGrid->FocusCell(row, -1);
}

// The name must match exactly, including case. An unknown name gives null.
QAction* TfrmData::FindAction(const QString& name) const {
  for (QAction* action : FActions)
    if (action->objectName() == name) return action;
  return nullptr;
}

// Runs once, from the first showEvent. FInitialized is set last, so an initialization that raised
// is tried again at the next show.
void TfrmData::InitializeFrame() {
  TfrmDBALocalized::InitializeFrame();
  ApplyGridOptions();
  UpdateSimpleModeHint();
  UpdateNoPrimaryKeyWarning();
  FInitialized = true;
}

// Reads the options afresh and passes them to the grid together with the current mode, so it must
// run after each change of FSimpleMode. Simple mode switches sorting and filtering off and grid
// mode on, and the group box appears in the table view only.
void TfrmData::ApplyGridOptions() {
  const TDataFrameGridOptions o = GetDataFrameGridOptions();
  FGrid->SetGroupByBox(o.ShowGroupBox && FViewStyle == 0);
  FGrid->SetColumnSorting(!FSimpleMode);
  FGrid->SetColumnFiltering(!FSimpleMode);
  FGrid->SetGridMode(FSimpleMode);
  FGrid->SetImmediatePopup(false);
  FGrid->SetShowNull(true);
  FGrid->SetNullText(o.NullText);
  FGrid->SetNullColor(o.NullColor);
  FGrid->SetHeaderMenuAdditions(true);
  FGrid->SetImmediateEditor(o.ImmediateEditor);
  FGrid->SetMultiSelect(o.MultiSelect);
  FGrid->SetFilterCaseInsensitive(o.FilterCaseInsensitive);
  FGrid->SetRowNumbers(o.RowNumbers, o.RowNumberDigits, o.RowNumberZeros);
  FGrid->SetStriped(o.StripedGrid);
  // Starts from the template each time, because a text already filled in no longer has a %d to
  // replace.
  QString hint = kSimpleModeHint;
  hint.replace(QStringLiteral("%d"), QString::number(o.MaxRowCountForFullMode));
  FSimpleModeHint->SetInfoText(PanelText(hint));
}

// The patterns are set on the fields, so they change how values are shown and not the values.
// Types not listed keep their own text, and with the default formats chosen no field is touched.
void TfrmData::ApplyDisplayFormats(TDataSet* dataset) {
  const TDataFrameGridOptions o = GetDataFrameGridOptions();
  if (!dataset || o.UseDefaultFormats) return;
  for (int i = 0; i < dataset->FieldCount(); ++i) {
    TField* field = dataset->Fields(i);
    switch (field->DataType()) {
      case ftSmallint:
      case ftInteger:
      case ftWord:
      case ftLargeint:
      case ftAutoInc:
        field->SetDisplayFormat(o.IntFormat);
        break;
      // Decimal fields keep their own text: a float pattern would round their digits.
      case ftFloat:
      case ftCurrency:
        field->SetDisplayFormat(o.FloatFormat);
        break;
      case ftDate:
        field->SetDisplayFormat(o.DateFormat);
        break;
      case ftTime:
        field->SetDisplayFormat(o.TimeFormat);
        break;
      case ftDateTime:
      case ftTimeStamp:
        field->SetDisplayFormat(o.DateTimeFormat);
        break;
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Binding

IDatasetMetadata* TfrmData::GetMetadata() const {
  // Falls back to a null object, so callers can ask about keys and columns without testing for
  // null.
  return FMetadata ? FMetadata : FNullMetadata.get();
}

// Binds the frame to an open dataset, or releases it when dataset is null. Called again with the
// dataset already shown, it takes over the two availabilities and the read-only wish and leaves
// the database, navigator, metadata and the other arguments as they were. The frame does not take
// ownership of the dataset.
void TfrmData::SetDataset(TEngDataset* dataset, TMetaDatabase* database, int exportAvailability,
                          int importAvailability, bool readOnly, const ILimitNavigatorPtr& navigator,
                          IDatasetMetadata* metadata, const ISQLDumpContextPtr& dumpContext,
                          IDataContainer* container, const TConnectionFactory* factory) {
  // Zero means available; any other value makes UpdateDataActions hide the commands.
  FExportAvailability = exportAvailability;
  FImportAvailability = importAvailability;
  auto withDots = [](QString text) {
    if (!text.endsWith(QStringLiteral("..."))) text += QStringLiteral("...");
    return text;
  };
  FindAction(QStringLiteral("aImportData"))->setText(withDots(QStringLiteral("Import data")));
  FindAction(QStringLiteral("aExportData"))->setText(withDots(QStringLiteral("Export data")));

  if (dataset == FDataset && dataset) {
    UpdateReadOnly(readOnly);
    return;
  }
  // Removing tabs emits currentChanged, which would call ShowResultSet on the dataset that is
  // about to be replaced.
  const QSignalBlocker blockTabs(tcRecordsets);
  while (tcRecordsets->count() > 0) tcRecordsets->removeTab(0);
  tcRecordsets->setVisible(false);
  // The record count, the result sets and the fields are read below, so the dataset must be open
  // by now.
  if (dataset) Check(dataset->IsActive());
  FDatabase = database;
  FFactory = factory;
  FContainer = container;
  FDumpContext = dumpContext;
  FMetadata = metadata;
  FNavigator = navigator;
  // The limit frame is made when the first navigator arrives and is then kept, so a later null
  // navigator has to reach it as well. It is shown only when the container supports a row limit.
  if (navigator || FLimitFrame) {
    if (!FLimitFrame) {
      FLimitFrame = CreateFrame<TfrmLimitNavigator>(paLimit, navigator);
      paLimit->layout()->addWidget(FLimitFrame);
    } else {
      FLimitFrame->SetNavigator(navigator);
    }
    FLimitFrame->UpdateView();
    paLimit->setVisible(navigator && container && container->SupportsRowLimit());
  }

  // Everything that refers to the old dataset lets go while the dataset is still known: the
  // lookups on its fields, for the main and the additional result sets, then the grid and its
  // columns, then the event handler.
  if (FDataset) {
    DropLookupsOf(FDataset->GetNativeDataset());
    for (int i = 0; i < FDataset->GetResultSetCount(); ++i) DropLookupsOf(FDataset->GetResultSet(i));
    FGrid->SetDataSet(nullptr);
    FGrid->ClearColumns();
    DetachDatasetEvents();
    if (TDataSet* data = FDataset->GetNativeDataset()) data->SetReadOnly(false);
    // Rows are written back only while a frame that checked the result shows them.
    if (auto* native = dynamic_cast<TEngNativeDataset*>(FDataset->GetNativeDataset()))
      native->SetRowWriter(nullptr);
  }
  FDataset = dataset;
  // Forces BindGrid to build the columns even if the same tab index is shown again.
  FShownResultSet = -2;
  FReadOnlyReason.clear();
  if (FDataset) {
    // The mode depends on the number of rows of the new dataset and is passed to the grid before
    // BindGrid fills it.
    ChooseSimpleMode();
    AttachDatasetEvents();
    FillResultSetTabs();
    ApplyDisplayFormats(FDataset->GetNativeDataset());
    // Before the columns are built: they take the read-only marks of their fields.
    UpdateReadOnly(readOnly);
    BindGrid();
    UpdateCounters();
  } else {
    // Without a dataset there is no mode to hint at, and the counters would otherwise keep the
    // numbers of the old one.
    FSimpleMode = false;
    FStatusPanels[0]->clear();
    FStatusPanels[3]->clear();
  }
  UpdateSimpleModeHint();
  UpdateNoPrimaryKeyWarning();
}

// The columns refer to fields that a reopening replaces, so they are cleared before the dataset
// closes. The handler captures this frame and must be taken off by DetachDatasetEvents before the
// frame goes.
void TfrmData::AttachDatasetEvents() {
  TDataSet* data = FDataset->GetNativeDataset();
  data->BeforeClose = [this](TDataSet*) {
    if (FConstructed) FGrid->ClearColumns();
  };
}

void TfrmData::DetachDatasetEvents() {
  if (TDataSet* data = FDataset ? FDataset->GetNativeDataset() : nullptr) data->BeforeClose = nullptr;
}

void TfrmData::FillResultSetTabs() {
  // Remembered so that an error the dataset already had is not reported a second time; only one
  // that appears while the further results are read is shown.
  const bool failedBefore = FDataset->HasError();
  FDataset->RefreshAdditionalResultSets();
  // A statement of the batch that failed after the first result: the sets before it are shown,
  // and the user is told that the rest is missing.
  if (!failedBefore && FDataset->HasError()) ShowError(FDataset->GetLastErrorMessage());
  const int count = FDataset->GetResultSetCount();
  if (count < 1) return;
  // The first tab added to an empty bar becomes current and would emit currentChanged, binding the
  // grid before SetDataset is ready for it.
  const QSignalBlocker block(tcRecordsets);
  // The count covers the additional sets alone, so one tab more is needed for the main result: a
  // count of 2 gives "Recordset 1" to "Recordset 3".
  for (int i = 0; i <= count; ++i) tcRecordsets->addTab(QStringLiteral("Recordset %1").arg(i + 1));
  tcRecordsets->setCurrentIndex(0);
  tcRecordsets->setVisible(true);
}

// Tab 0 is the main result and tab n the additional set n - 1, so tab 2 gives set 1. Without tabs,
// or with an index beyond the sets, the main result is returned.
TDataSet* TfrmData::GetCurrentResultSet() const {
  if (!FDataset) return nullptr;
  const int tab = tcRecordsets->count() > 0 ? tcRecordsets->currentIndex() : 0;
  if (tab <= 0 || tab - 1 >= FDataset->GetResultSetCount()) return FDataset->GetNativeDataset();
  return FDataset->GetResultSet(tab - 1);
}

// Rebuilds bands and columns only when another result set or another dataset is to be shown;
// otherwise the grid keeps its columns and the bookmark stays. The hooks before and after binding
// are called in both cases.
void TfrmData::BindGrid() {
  FStopFetching = false;
  if (OnBeforeBinding) OnBeforeBinding(this);
  const int tab = tcRecordsets->count() > 0 ? tcRecordsets->currentIndex() : 0;
  const int shown = tab <= 0 ? -1 : tab - 1;
  TDataSet* target = GetCurrentResultSet();
  if (shown != FShownResultSet || FGrid->GetDataSet() != target) {
    FGrid->ClearColumns();
    FGrid->ClearBands();
    FGrid->AddBand(QStringLiteral("fixed"), true);
    FGrid->AddBand(QStringLiteral("default"));
    FGrid->SetFixedBands(0, 1);
    FGrid->SetDataSet(target);
    FShownResultSet = shown;
    ClearBookmark();
    if (target) {
      // Building the columns calls ConfigureColumn for their fields, so the lookup columns are
      // known afterwards. The fit comes before WidenPopupColumns, which raises the widths that
      // turned out too small.
      FGrid->BuildColumns();
      FGrid->BestFitColumns();
      WidenPopupColumns(FGrid);
    }
    UpdateImageColumns();
  }
  if (OnAfterBinding) OnAfterBinding(this);
}

void TfrmData::ShowResultSet(int tabIndex) {
  if (!FDataset) return;
  // When called from code the tab follows the shown set, with signals blocked so that this method
  // is not entered again. When called by the tab bar the index is already right.
  if (tabIndex >= 0 && tabIndex < tcRecordsets->count() && tcRecordsets->currentIndex() != tabIndex) {
    const QSignalBlocker block(tcRecordsets);
    tcRecordsets->setCurrentIndex(tabIndex);
  }
  // SetDataset formats the main result only, so an additional set gets its formats here, before
  // BindGrid fits the columns.
  ApplyDisplayFormats(GetCurrentResultSet());
  BindGrid();
  UpdateCounters();
  UpdateDataActions();
}

// Example: 200 rows read of 1500 known to the navigator, with a limit of 200, give "Records
// fetched: 200/1500" in panel 0 and "LIMIT 200 OFFSET 0" in panel 3. The total is left out while
// the navigator has no count above 0.
void TfrmData::UpdateCounters() {
  if (!FDataset) return;
  if (FShownResultSet >= 0) {
    // Another result set is counted as without a navigator.
    TDataSet* data = GetCurrentResultSet();
    FStatusPanels[0]->setText(QStringLiteral("Records fetched: %1").arg(data ? data->RecordCount() : 0));
    FStatusPanels[3]->clear();
    return;
  }
  QString text = QStringLiteral("Records fetched: %1").arg(FDataset->GetRecordCount());
  if (FNavigator) {
    if (FNavigator->IsLimited())
      FStatusPanels[3]->setText(
          QStringLiteral("LIMIT %1 OFFSET %2").arg(FNavigator->GetLimit()).arg(FNavigator->GetOffset()));
    if (FNavigator->GetRecordCount() > 0) text += QStringLiteral("/%1").arg(FNavigator->GetRecordCount());
  } else {
    FStatusPanels[3]->clear();
  }
  FStatusPanels[0]->setText(text);
}

QString TfrmData::GetStatusText(int panel) const {
  return panel >= 0 && panel < 4 ? FStatusPanels[panel]->text() : QString();
}

void TfrmData::StopFetching() {
  // The flag holds until the next BindGrid clears it.
  FStopFetching = true;
}

int TfrmData::RecordCount() const {
  return FDataset ? FDataset->GetRecordCount() : 0;
}

// ---------------------------------------------------------------------------------------------------
// Read-only state

void TfrmData::UpdateReadOnly(bool ownerReadOnly) {
  // Data is editable when the owner allows it, the statement has a FROM and a row writer can be
  // made for its table; each failed condition leaves its own reason for the user. The owner's wish
  // is kept apart from the result, so that Refresh can decide again from the same starting point.
  FOwnerReadOnly = ownerReadOnly;
  bool readOnly = ownerReadOnly;
  FReadOnlyReason.clear();
  TDataSet* data = FDataset ? FDataset->GetNativeDataset() : nullptr;
  auto* native = dynamic_cast<TEngNativeDataset*>(data);
  // The old writer goes first, so none of the read-only branches below can leave one behind.
  if (native) native->SetRowWriter(nullptr);
  if (ownerReadOnly) {
    FReadOnlyReason = QStringLiteral("The data is shown read-only.");
  } else if (!FDataset ||
             FindSQLKeyword(FDataset->SQL().toUpper(), QStringLiteral("FROM"), FDatabase, true) <= 0) {
    readOnly = true;
    FReadOnlyReason = QStringLiteral("The statement reads from no table, so its rows cannot be edited.");
  } else {
    // Rows go back to their table by its key, never by a guess.
    QString reason;
    std::shared_ptr<IEngRowWriter> writer;
    if (auto* metadata = dynamic_cast<TEngDatasetMetadata*>(FMetadata))
      writer = CreateTableRowWriter(FDataset, metadata, reason);
    else
      reason = QStringLiteral(
          "The columns of the result are not known in the catalog, so its rows cannot be "
          "written back.");
    // The guarded pointer drops a notice that comes after the frame is gone, since the writer is
    // shared and may live longer.
    if (auto* table = dynamic_cast<TEngTableRowWriter*>(writer.get())) {
      // Shown once the post is over: the dataset is still posting when the writer tells it.
      table->SetOnNotice([frame = QPointer<TfrmData>(this)](const QString& message) {
        if (frame) QTimer::singleShot(0, frame, [frame, message] { frame->ShowError(message); });
      });
    }
    // Both are needed: a writer without a native dataset to carry it would leave edits with no way
    // back to the table.
    if (writer && native) {
      native->SetRowWriter(writer);
    } else {
      readOnly = true;
      FReadOnlyReason = reason;
    }
  }
  ApplyReadOnly(readOnly);
  // The user sees why the cells do not take edits.
  FStatusPanels[1]->setText(
      readOnly && !FReadOnlyReason.isEmpty() ? QStringLiteral("Read-only: ") + FReadOnlyReason : QString());
  FStatusPanels[1]->setToolTip(FReadOnlyReason);
  UpdateNoPrimaryKeyWarning();
}

void TfrmData::ApplyReadOnly(bool value) {
  // The grid is asked as well as the member, because its own state may differ from FReadOnly even
  // when the frame's value has not changed.
  if (value != FReadOnly || FGrid->GetReadOnly() != value) {
    FReadOnly = value;
    FGrid->SetReadOnly(value);
    FindAction(QStringLiteral("aEditBlob"))
        ->setText(value ? QStringLiteral("&View BLOB...") : QStringLiteral("&Edit BLOB..."));
  }
  // Done on each call, even when the value is the same, because the dataset may be a new one.
  if (FDataset) FDataset->SetEditable(!value);
  for (QAction* action : FNavigatorEditButtons) action->setVisible(!value);
}

// ---------------------------------------------------------------------------------------------------
// Simple mode, view style and the two panels

void TfrmData::ChooseSimpleMode() {
  const TDataFrameGridOptions o = GetDataFrameGridOptions();
  // The limit itself still counts as full mode: with a limit of 5000, 5000 rows open in full mode
  // and 5001 in simple mode. The grid options are applied at once, as they depend on the mode.
  FSimpleMode = !o.AllwaysUseFullMode && FDataset && FDataset->GetRecordCount() > o.MaxRowCountForFullMode;
  ApplyGridOptions();
}

void TfrmData::SwitchToFullMode() {
  if (!FSimpleMode) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    FSimpleMode = false;
    ApplyGridOptions();
    UpdateSimpleModeHint();
  } catch (...) {
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore, also when
    // an exception passes through.
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
}

bool TfrmData::IsSimpleModeHintVisible() const {
  // Tests the panel's own flag. Its isVisible would be false as long as the frame itself is not on
  // the screen.
  return !pnlSimpleGridModeHint->isHidden();
}

bool TfrmData::IsNoPrimaryKeyWarningVisible() const {
  return !pnlNoPrimaryKeysWarning->isHidden();
}

void TfrmData::UpdateSimpleModeHint() {
  pnlSimpleGridModeHint->setVisible(GetDataFrameGridOptions().DisplaySimpleModeNotification &&
                                    FViewStyle == 0 && FSimpleMode);
}

// One column that belongs to the primary key is enough. The null metadata lets this run when no
// catalog is known.
bool TfrmData::HasKeyColumn() const {
  if (!FDataset) return false;
  TDataSet* data = FDataset->GetNativeDataset();
  for (int i = 0; i < data->FieldCount(); ++i)
    if (GetMetadata()->IsPrimaryKey(FDataset, data->Fields(i))) return true;
  return false;
}

void TfrmData::UpdateNoPrimaryKeyWarning() {
  // The warning is meant for a table opened as such: without FIsTable the missing key of a free
  // query's result is not mentioned.
  const bool visible =
      GetDataFrameGridOptions().DisplayNoPrimaryKeyNotification && FIsTable && FDataset && !HasKeyColumn();
  pnlNoPrimaryKeysWarning->setVisible(visible);
}

void TfrmData::SetIsTable(bool value) {
  FIsTable = value;
  UpdateNoPrimaryKeyWarning();
}

// Index 0 is the table and 1 the card view, as in the combo box. The hook after the change is
// called on failure too, so a host that prepared something in the hook before it gets its
// counterpart.
void TfrmData::SetViewStyle(int index) {
  if (index != 0 && index != 1) throw EAssertionFailed(QStringLiteral("Unknown view style"));
  if (index == FViewStyle) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (OnBeforeViewStyleChange) OnBeforeViewStyleChange(this);
  try {
    FGrid->SetViewKind(index);
    // Set after the grid has taken the new kind, so a failed switch leaves the old style on
    // record.
    FViewStyle = index;
    {
      const QSignalBlocker block(cbViewStyle);
      cbViewStyle->setCurrentIndex(index);
    }
    FGrid->BestFitColumns();
  } catch (...) {
    if (OnAfterViewStyleChange) OnAfterViewStyleChange(this);
    QApplication::restoreOverrideCursor();
    UpdateSimpleModeHint();
    throw;
  }
  if (OnAfterViewStyleChange) OnAfterViewStyleChange(this);
  QApplication::restoreOverrideCursor();
  UpdateSimpleModeHint();
}

// ---------------------------------------------------------------------------------------------------
// Actions

bool TfrmData::IsMain() const {
  // True when the grid shows the main result and the focus is in the top level. On another tab or
  // inside a detail the commands that work on the whole main result are withheld.
  return FDataset && FGrid->GetDataSet() == FDataset->GetNativeDataset() && FGrid->GetFocusedLevel() == FGrid;
}

// Follows the focus into a detail level, so the field may belong to a dataset other than the
// frame's. Null when no cell has the focus.
TField* TfrmData::FocusedField() const {
  TfrmcxGrid* level = const_cast<TfrmcxGrid*>(FGrid)->GetFocusedLevel();
  return level ? level->GetFocusedField() : nullptr;
}

bool TfrmData::IsDateTimeField(const TField* field) const {
  return field && IsDateTimeType(field->DataType());
}

void TfrmData::UpdateDataActions() {
  // Disabled and hidden differ in the menu: BuildDataMenu leaves hidden actions out and shows
  // disabled ones greyed. Commands that do not apply in principle are hidden, those that lack a
  // fitting cell are disabled.
  auto set = [this](const char* name, bool enabled, bool visible = true) {
    QAction* action = FindAction(QString::fromLatin1(name));
    action->setEnabled(enabled);
    action->setVisible(visible);
  };
  const bool main = IsMain();
  TField* field = FocusedField();
  TDataSet* current = GetCurrentResultSet();
  if (FExportAvailability != 0)
    set("aExportData", false, false);
  else
    set("aExportData", main, main);
  if (FImportAvailability != 0) {
    set("aImportData", false, false);
    set("aImportFromClipboard", false, false);
  } else {
    set("aImportData", main && !FReadOnly, main && !FReadOnly);
    set("aImportFromClipboard", main && !FReadOnly, main && !FReadOnly);
  }
  set("aGetSQLDump", main, main);
  const auto hasNumericField = [](const TDataSet* data) {
    for (int i = 0; i < data->FieldCount(); ++i)
      if (TDiagramData::IsNumericField(data->Fields(i))) return true;
    return false;
  };
  set("aShowDiagram", current && current->Active() && hasNumericField(current));
  set("aPrintData", main, main);
  set("aSetToNull", !FReadOnly && field && !field->IsNull());
  set("aSetToNow", !FReadOnly && IsDateTimeField(field));
  set("aCopyCellValue", field != nullptr);
  set("aEditBlob", field && IsBlobObjectField(field));
  set("aExportBLOBsToFiles", current && HasBlobField(current));
  set("aImportBLOBsFromFiles", current && HasBlobField(current) && !FReadOnly);
  set("aUseAsFilter", !FSimpleMode && field && CanFilterByField(field));
  set("aSetFilter", !FSimpleMode);
  set("aSwitchToFullMode", FSimpleMode, FSimpleMode);
  set("aCopyCurrentFilterAsSQL", FGrid->IsFiltered() && !FSimpleMode);
  set("aCloneCurrentRecord", !FReadOnly);
  TColumnInfo* column = FGrid->GetFocusedColumnInfo();
  set("aSetupBlobPresentation",
      column && ((FDataset && main && column->EditorKind == cekBlob && column->BlobEditKind == 2) ||
                 column->EditorKind == cekImage));
  set("aEncryptBy", !FReadOnly && CanDigestField(field));
  set("aCopyToClipboard", FGrid->HasRecords());
  set("aSelectAll", FGrid->HasRecords());
}

void TfrmData::BuildDataMenu() {
  // Comes first, because the loop below reads the visible and enabled states it sets.
  UpdateDataActions();
  // The actions in FActions belong to the frame, so clearing takes them off the menu without
  // deleting them.
  pmData->clear();
  // Submenus are not the menu's actions: they go with it only when freed here.
  for (QMenu* sub : pmData->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) delete sub;
  for (QAction* action : FActions) {
    if (!action->isVisible()) continue;
    if (action->objectName() == u"aEncryptBy") {
      QMenu* sub = pmData->addMenu(action->text());
      sub->setObjectName(QStringLiteral("miEncryptBy"));
      sub->setEnabled(action->isEnabled());
      // A disabled submenu cannot be opened, so its entries are not made.
      if (!action->isEnabled()) continue;
      // First and Count cut the algorithm numbers into ranges that follow each other without a
      // gap: 0 to 2, 3 to 6, 7 to 11, 12 to 15 and 16 to 18. The numbers go to DigestAlgorithmName
      // and DigestHex as they are, so a new algorithm must keep the ranges joined.
      const struct {
        const char* Caption;
        int First, Count;
      } groups[] = {{"Message-Digest (MD)", 0, 3},
                    {"Secure Hash (SHA)", 3, 4},
                    {"Haval", 7, 5},
                    {"RipeMD", 12, 4},
                    {"Others", 16, 3}};
      for (const auto& g : groups) {
        QMenu* group = sub->addMenu(QString::fromLatin1(g.Caption));
        for (int i = g.First; i < g.First + g.Count; ++i) {
          QAction* entry = group->addAction(DigestAlgorithmName(i));
          entry->setData(i);
          // The number is captured by value, since the loop variable is gone when the entry is
          // clicked.
          connect(entry, &QAction::triggered, this, [this, i] {
            try {
              EncryptFocusedCell(i);
            } catch (const Exception& error) {
              ShowError(error.Message());
            }
          });
        }
      }
      continue;
    }
    pmData->addAction(action);
  }
}

void TfrmData::SetFocusedCellValue(const QVariant& value) {
  // Writes to the focused cell, in a detail level as well. If the row was not being edited, the
  // change is posted at once. If the user was already editing or inserting it, the value joins the
  // pending ones and waits for the user's own post.
  if (FReadOnly || FGrid->GetReadOnly()) return;
  TField* field = FocusedField();
  if (!field) return;
  TDataSet* dataset = field->DataSet();
  // Only an edit begun here is cancelled on failure: the values typed before in the row's other
  // cells stay pending.
  const bool post = dataset->State() != dsEdit && dataset->State() != dsInsert;
  try {
    dataset->Edit();
    SetFieldValue(field, value);
  } catch (...) {
    if (post) dataset->Cancel();
    throw;
  }
  // A row the server refuses raises with its message and stays as edited, shown as such.
  try {
    if (post) dataset->Post();
  } catch (...) {
    FGrid->GetModel()->Update();
    throw;
  }
  FGrid->GetModel()->Update();
}

// The digest takes the place of the text in the cell. As it cannot be turned back, the old text is
// lost once the row is posted.
void TfrmData::EncryptFocusedCell(int algorithm) {
  TField* field = FocusedField();
  if (FReadOnly || !CanDigestField(field)) return;
  // The text's UTF-8 bytes: the same digest as the database's own functions and other tools give,
  // and no character lost to a narrower encoding.
  SetFocusedCellValue(DigestHex(algorithm, field->GetAsString().toUtf8()));
}

void TfrmData::DeleteSelectedRecords() {
  const QString question = QStringLiteral("Delete record?");
  // A host that sets OnConfirm answers in place of the dialog.
  const bool yes = OnConfirm ? OnConfirm(question) : ConfirmYesNo(question);
  if (!yes) return;
  FGrid->DeleteSelection();
  // Events still queued by the deletion run first, so that the count is taken after the grid has
  // settled.
  QApplication::processEvents();
  UpdateCounters();
}

// Bundles the two quoting rules of the database: names are quoted whole by QuoteIdentifier, while
// QuoteStringLiteral gives the inner text and the outer quotes are added here. Without a database
// the functions stay empty. They hold the bare pointer, so the result must not be kept longer than
// the database.
TSQLQuoting DialectQuoting(TMetaDatabase* database) {
  if (!database) return {};
  return {[database](const QString& name) { return database->QuoteIdentifier(name); },
          [database](const QString& text) { return u'\'' + database->QuoteStringLiteral(text) + u'\''; }};
}

QString TfrmData::CopyFilterAsSQL() {
  // A name or a text written as another server reads it filters another column or other rows.
  QString text = FormatCheckCondition(FGrid->GetFilterText(DialectQuoting(FDatabase)));
  // Without this test an unfiltered grid would give a WHERE with no condition after it.
  if (!text.trimmed().isEmpty()) text = QStringLiteral("WHERE\r\n") + text;
  return text;
}

// Tries the container's caption, then the first table of the statement, then the word "data", so
// the name is never empty. The caption describes the main result and is skipped while another tab
// is shown.
QString TfrmData::GetExportName() const {
  if (FContainer && FShownResultSet < 0) {
    QString caption;
    FContainer->GetDataCaption(caption);
    if (!caption.isEmpty()) return caption;
  }
  if (FDataset) {
    QString name;
    FDataset->GetFirstTableName(name);
    if (!name.isEmpty()) return name;
  }
  return QStringLiteral("data");
}

void TfrmData::ExportData() {
  TDataSet* data = GetCurrentResultSet();
  if (!data) return;
  // The export starts from the first row and moves the dataset's cursor, so the user's position is
  // kept and set again afterwards. A record number of 0 or less means that there was no row to
  // return to.
  const int recNo = data->RecNo();
  data->First();
  QStringList columns;
  data->GetFieldNames(columns);
  if (TDBAFormManager* manager = FormManager())
    manager->ExecuteDataExport(data, columns);
  if (recNo > 0) data->SetRecNo(recNo);
}

void TfrmData::ShowDiagram() {
  TDataSet* data = GetCurrentResultSet();
  if (!data || !data->Active()) return;
  TDBAFormManager* manager = FormManager();
  if (!manager) return;
  // A new viewer each time: the rows it charts are a copy of this result as it stands now, so the
  // statement is not run again (it may change data or give other rows).
  const QMetaObject* viewerClass =
      WindowClass(QStringLiteral("TfmDiagramViewer"),
                  GetLocalizer()->LocalizeString(QStringLiteral("langDiagramViewerTitle"), QStringLiteral("Diagram Viewer")));
  TfmDBNavChild* window = manager->OpenDatabaseWindow(FDatabase, viewerClass, false, true);
  if (auto* viewer = qobject_cast<TfmDiagramViewer*>(window)) viewer->ShowData(data, GetExportName());
}

// A manager given to this frame goes before the global one. The result is null when the global
// manager is of another class, which the callers test.
TDBAFormManager* TfrmData::FormManager() const {
  if (FFormManager) return FFormManager;
  return dynamic_cast<TDBAFormManager*>(GetFormManager());
}

// Dumps the main result whichever tab is shown; the menu offers the command only while the main
// result has the focus. An empty table name is replaced by GetExportName, and a null context by
// the one given to SetDataset.
void TfrmData::GetSQLDump(const QString& tableName, ISQLDumpContextPtr context) {
  TDataSet* data = FDataset ? FDataset->GetNativeDataset() : nullptr;
  if (!data) return;
  TDBAFormManager* manager = FormManager();
  if (!manager) return;
  TSQLDumpSource source;
  source.TableName = tableName.isEmpty() ? GetExportName() : tableName;
  source.Database = FDatabase;
  source.Context = context ? std::move(context) : FDumpContext;
  source.RecordCount = data->RecordCount();
  const int recNo = data->RecNo();
  // Keeps the grid from following the cursor while the wizard walks through the rows. The calls
  // must pair up, so the controls are enabled again on failure as well.
  data->DisableControls();
  try {
    data->First();
    manager->ExecuteDumpWizard(source, data);
  } catch (...) {
    data->EnableControls();
    throw;
  }
  data->EnableControls();
  // Set after the controls are enabled, so that the grid follows the cursor back to the user's
  // row.
  if (recNo > 0) data->SetRecNo(recNo);
}

void TfrmData::PrintData() {
  FGrid->SetPaper(9);
  FGrid->Preview();
}

void TfrmData::ExportBlobs(bool import) {
  TDataSet* data = GetCurrentResultSet();
  if (!data) return;
  TField* field = FocusedField();
  // A focused cell of another type does not stop the command: the first BLOB field of the current
  // result set is used instead. With a focused BLOB in a detail level, the detail's own dataset is
  // processed.
  if (!field || !IsBlobObjectField(field)) field = FindFirstBlobField(data);
  if (!field) return;
  TCommonFormManager* manager = GetFormManager();
  if (!manager) return;
  if (import)
    manager->ImportBLOBsFromFiles(field->DataSet(), field->FieldName(), QString());
  else
    manager->ExportBLOBsToFiles(field->DataSet(), field->FieldName(), QString());
}

void TfrmData::ShowError(const QString& message) {
  if (OnShowError)
    OnShowError(message);
  else
    ShowErrorMessage(message);
}

bool TfrmData::CanCopy() {
  return FGrid->HasRecords();
}

bool TfrmData::CanSelectAll() {
  return FGrid->HasRecords();
}

void TfrmData::CopyToClipboard() {
  FGrid->CopyToClipboard();
}

void TfrmData::SelectAll() {
  FGrid->SelectAll();
}

// ---------------------------------------------------------------------------------------------------
// Details

void TfrmData::AddDetail(TEngDataset* detail, const QString& caption, const QString& masterKeyFields,
                         const QString& keyFields, const QString& detailKeyFields) {
  // A detail hangs on the rows of the main result, so that must be bound and open first. The
  // pointer is noted in FDetails without taking ownership.
  Check(FDataset && FDataset->IsActive());
  FDetails.push_back(detail);
  ApplyDisplayFormats(detail->GetNativeDataset());
  FGrid->AddDetailLevel(detail->GetNativeDataset(), caption, masterKeyFields, keyFields, detailKeyFields);
  if (TfrmcxGrid* level = FGrid->GetDetailGrid(detail->GetNativeDataset())) {
    WireColumnCallbacks(level);
    // The level made its columns before it could ask the frame: they are described again, so
    // that the detail's catalog flags, lookups and edit buttons apply there as well.
    level->BuildColumns();
    level->BestFitColumns();
    WidenPopupColumns(level);
  }
}

void TfrmData::WidenPopupColumns(TfrmcxGrid* grid) {
  // A lookup cell's editor holds the key and the drop-down button: a column fitted to one-digit
  // keys would squeeze both.
  QTableView* view = grid->GetView();
  // Room for eight digits, the button and a margin. With digits 7 pixels wide and a scroll bar of
  // 16 this is 56 + 16 + 8 = 80: a lookup column of 50 grows to 80, one of 120 stays. It must run
  // after BestFitColumns, which would set the width back.
  const int minimum = view->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) +
                      view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
  for (int i = 0; i < grid->GetColumnCount(); ++i) {
    const TGridColumn& column = grid->GetColumn(i);
    if (column.Info && column.Info->EditorKind == cekPopup && view->columnWidth(i) < minimum)
      view->setColumnWidth(i, minimum);
  }
}

void TfrmData::WireColumnCallbacks(TfrmcxGrid* grid) {
  // Used for the main grid and for each detail level, so lookups and edit buttons work alike in
  // both. It must be called before the columns are built, because this callback is what describes
  // them to the grid.
  grid->OnColumnInfoCreated = [this](TfrmcxGrid* owner, TField* field, TColumnInfo* info) {
    ConfigureColumn(owner, field, info, false);
  };
  grid->OnEditButtonClick = [this](TfrmcxGrid*, TField* field, int) { EditLongValue(field); };
  grid->OnGetPopupControl = [this](TfrmcxGrid* owner, TField* field, QWidget*& control) {
    // The editor and its field are remembered while the drop-down is open, so that a choice made
    // in the popup finds the cell it belongs to. If no popup can be opened, control keeps the
    // value it came with.
    FLookupEditor = owner->GetCurrentPopupEditor();
    FLookupEditorField = field;
    if (TfrmPopupGrid* popup = OpenLookupPopup(field, true)) control = popup;
  };
  grid->OnPopupClosed = [this](TfrmcxGrid*) {
    // Closed without a choice (a choice takes the editor before the drop-down closes).
    FLookupEditor = nullptr;
    FLookupEditorField = nullptr;
    // Nothing records which popup set the highlights, so those of all lookups are removed, and the
    // repaint below takes them off the screen.
    for (TLookupInfo* lookup : FLookups)
      for (int i = 0; i < lookup->LocalFieldCount(); ++i)
        if (TField* field = lookup->LocalField(i)) FGrid->RemoveHighlightedField(field->FieldName());
    FGrid->GetView()->viewport()->update();
  };
}

// The dataset must have been added by AddDetail, else an assertion is raised. Its grid level goes
// before the lookups on its fields are dropped. The dataset is not freed; it stays with the
// caller.
void TfrmData::RemoveDetail(TEngDataset* detail) {
  auto found = std::find(FDetails.begin(), FDetails.end(), detail);
  Check(found != FDetails.end());
  if (FGrid->HasDetailLevel(detail->GetNativeDataset())) FGrid->RemoveDetailLevel(detail->GetNativeDataset());
  DropLookupsOf(detail->GetNativeDataset());
  FDetails.erase(found);
}

// ---------------------------------------------------------------------------------------------------
// Settings

void TfrmData::LoadSettings(const QString& key) {
  // The options come first and the saved layout after them, so what the user arranged wins over
  // the general defaults. The inline images are applied last, once their list has been read.
  ApplyGridOptions();
  FGrid->RestoreLayout(key);
  SetLookupSettingsKey(key);
  RestoreDataFrameObject(&FInlineImages, key + QStringLiteral("InlineImages"));
  ApplyInlineImages();
}

void TfrmData::SaveSettings(const QString& key) {
  // The same key must be given to LoadSettings later, since it is the start of every path written
  // here.
  for (TLookupInfo* lookup : FLookups) lookup->SavePopupSettings(key);
  FGrid->SaveLayout(key);
  StoreDataFrameObject(&FInlineImages, key + QStringLiteral("InlineImages"));
}

void TfrmData::showEvent(QShowEvent* event) {
  TfrmDBALocalized::showEvent(event);
  // Initialization waits for the first show, and the flag set in InitializeFrame keeps later shows
  // from repeating it.
  if (!FInitialized) InitializeFrame();
}

bool TfrmData::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FGrid->GetView()) {
    // The shortcut exists only while the grid's view has the focus. Two enabled actions with the
    // same keys in one window are ambiguous to Qt and neither would run, which happens as soon as
    // a window holds two such frames. The event is not consumed, so the view still handles its
    // focus change.
    if (event->type() == QEvent::FocusIn)
      FindAction(QStringLiteral("aCopyCellValue"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    else if (event->type() == QEvent::FocusOut)
      FindAction(QStringLiteral("aCopyCellValue"))->setShortcut(QKeySequence());
  }
  return TfrmDBALocalized::eventFilter(watched, event);
}
