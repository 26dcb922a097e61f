/*
 * Shows the four row sets of a comparison result in tabs, each in a grid bound directly to a
 * dataset of the storage. SetStorage exchanges the result: it detaches the grids, builds their
 * columns from the storage's column definitions and puts the row counts into the captions; without
 * a storage an information panel takes the place of the tabs. The grid of different rows holds
 * each compared column twice, as a source and a target field, and its delegate asks
 * IsDifferentCell which cells to mark. The storage is not owned, so its end is watched and the
 * grids let go of it.
 */
#include "fruDataDifferencesViewer.h"

#include "VGPanel.h"
#include "dmImages.h"
#include "frucxGrid.h"
#include "uColumnInfo.h"
#include "uException.h"
#include "uFieldTypeKinds.h"

#include <QLinearGradient>

#include <QPainter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace {

constexpr int kIncludeWidth = 40;

const QColor kGradientTop(208, 208, 255);
const QColor kGradientBottom(160, 160, 255);

QIcon TabImage(const char* name) {
  return LoadThemeIcon(QLatin1String(name), QSize(16, 16));
}

// The column name of a field of the different set: the field name without its first "VG_SOURCE_"
// and then its first "VG_TARGET_".
QString DifferentColumnName(QString fieldName) {
  // "VG_SOURCE_Price" and "VG_TARGET_Price" both give "Price", so either cell of a pair leads to
  // the same column. A name without a prefix comes back unchanged.
  int at = fieldName.indexOf(sSourceColumnPrefix);
  if (at >= 0) fieldName.remove(at, sSourceColumnPrefix.size());
  at = fieldName.indexOf(sTargetColumnPrefix);
  if (at >= 0) fieldName.remove(at, sTargetColumnPrefix.size());
  return fieldName;
}

// Paints the cells of the different grid whose source and target values differ with the gradient,
// their text left-aligned over it; every other cell as the grid paints it.
class TDifferentCellDelegate : public TcxGridEditorDelegate {
 public:
  TDifferentCellDelegate(TfrmcxGrid* grid, const TfrmDataDifferencesViewer* viewer)
      : TcxGridEditorDelegate(grid), FGrid(grid), FViewer(viewer) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!FViewer->IsDifferentCell(index.row(), index.column())) {
      TcxGridEditorDelegate::paint(painter, option, index);
      return;
    }
    const QRect rect = option.rect;
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, kGradientTop);
    gradient.setColorAt(1, kGradientBottom);
    // The painter is shared with the cells drawn after this one, so the pen changed below is put
    // back by the restore at the end.
    painter->save();
    painter->fillRect(rect, gradient);
    // Null is decided by the stored value and not by the text, so an empty but non-null text is
    // not drawn as NULL.
    const bool isNull = FGrid->GetModel()->CellValue(index.row(), index.column()).isNull();
    painter->setPen(isNull ? FGrid->GetNullColor() : option.palette.color(QPalette::Text));
    const QString text = isNull ? FGrid->GetNullText() : index.data(Qt::DisplayRole).toString();
    // The text is inset by 3 pixels on each side and shortened to match: a cell 100 wide leaves 94
    // for it.
    painter->drawText(rect.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(text, Qt::ElideRight, rect.width() - 6));
    // The base painter is not called for a marked cell, so the focus frame is drawn here. The
    // rectangle is one pixel smaller because drawRect with a one pixel pen reaches one pixel past
    // the right and bottom edges.
    if (option.state & QStyle::State_HasFocus) {
      painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
      painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
  }

 private:
  TfrmcxGrid* FGrid;
  const TfrmDataDifferencesViewer* FViewer;
};

}  // namespace

// The bytes 0A FF give "0x0AFF", and an empty array gives "0x". Only the digits are put in upper
// case, not the "x".
QString BinaryDisplayText(const QByteArray& bytes) {
  return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex().toUpper());
}

TfrmDataDifferencesViewer::TfrmDataDifferencesViewer(QWidget* owner, TDifferencesStorage* storage,
                                                     ILocalizerPtr localizer)
    : TfrmBase(owner), FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()) {
  setObjectName(QStringLiteral("frmDataDifferencesViewer"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pcDifferences = new QTabWidget(this);
  pcDifferences->setObjectName(QStringLiteral("pcDifferences"));
  layout->addWidget(pcDifferences);
  const auto addSheet = [this](const char* name, const QString& caption) {
    auto* sheet = new QWidget(pcDifferences);
    sheet->setObjectName(QLatin1String(name));
    auto* sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    pcDifferences->addTab(sheet, caption);
    return sheet;
  };
  // The order of these calls is the order of the tabs. The captions are provisional:
  // UpdateTabCaptions replaces them before the constructor ends.
  tsDifferent = addSheet("tsDifferent", QStringLiteral("Different rows"));
  tsSourceOnly = addSheet("tsSourceOnly", QStringLiteral("Source only rows"));
  tsTargetOnly = addSheet("tsTargetOnly", QStringLiteral("Target only rows"));
  tsIdentical = addSheet("tsIdentical", QStringLiteral("Identical rows"));
  // Grids and column lists share the kind as their index. All four pairs must exist before
  // SetStorage is called, because the binding code uses them without a test.
  for (TDifferencesSetKind kind : {dskSourceOnly, dskTargetOnly, dskDifferent, dskIdentical}) {
    FGrids[kind] = CreateGrid(GetSheet(kind));
    FGrids[kind]->setObjectName(QStringLiteral("frmGrid%1").arg(int(kind)));
    FColumnInfos[kind] = std::make_unique<TColumnInfoList>();
  }
  // This delegate belongs on this grid alone, since IsDifferentCell looks up its row and column in
  // the grid of different rows.
  FGrids[dskDifferent]->GetView()->setItemDelegate(new TDifferentCellDelegate(FGrids[dskDifferent], this));
  FInfoPanel = new TInfoPanel(
      this, Localize("langNoComparisonResults", "There are no comparison results for the current pair."));
  FInfoPanel->setObjectName(QStringLiteral("pnlInformation"));
  layout->addWidget(FInfoPanel);
  // SetStorage returns at once when it is given what is already held, so the state without a
  // result is set up here first: tabs hidden and captions without counts.
  pcDifferences->setVisible(false);
  UpdateTabCaptions();
  SetStorage(storage);
}

TfrmDataDifferencesViewer::~TfrmDataDifferencesViewer() {
  if (FStorage)
    FStorage->GetNotifier()->Unsubscribe(
        TNotifyEvent::Bind<&TfrmDataDifferencesViewer::StorageDestroyed>(this));
  // The child grids are deleted by the QWidget base, after the members of this class are gone.
  // They are detached here, while the column lists their columns refer to still exist.
  DetachGrids();
}

QString TfrmDataDifferencesViewer::Localize(const char* key, const char* text) const {
  return FLocalizer->LocalizeString(QLatin1String(key), QLatin1String(text));
}

TfrmcxGrid* TfrmDataDifferencesViewer::CreateGrid(QWidget* sheet) {
  auto* grid = CreateFrame<TfrmcxGrid>(sheet);
  // Only the "Include" column accepts edits (the others are read-only descriptions).
  grid->SetReadOnly(false);
  grid->SetAllowDeleting(false);
  grid->SetAllowInserting(false);
  grid->SetImmediateEditor(true);
  grid->SetGroupByBox(false);
  grid->SetShowNull(true);
  grid->SetNullText(QStringLiteral("NULL"));
  // Puts hexadecimal text in place of binary values. A null is left alone so that the grid's NULL
  // text remains, and a column without a field, with an index below 0, is turned away before the
  // dataset is asked for that field.
  grid->OnCustomDrawCell = [](TfrmcxGrid* frame, const QModelIndex& index, QString& text, QColor&) {
    const TGridColumn& column = frame->GetColumn(index.column());
    TDataSet* dataset = frame->GetDataSet();
    if (!dataset || column.FieldIndex < 0 ||
        !IsBinaryFieldType(dataset->Fields(column.FieldIndex)->DataType()))
      return;
    const QVariant value = frame->GetModel()->CellValue(index.row(), index.column());
    if (!value.isNull()) text = BinaryDisplayText(value.toByteArray());
  };
  // A ticked or cleared box goes into the storage at once: the synchronization reads the flag
  // from there, whatever the grid does next.
  grid->OnEditValueChanged = [](TfrmcxGrid* frame, const QModelIndex&) {
    TDataSet* dataset = frame->GetDataSet();
    // Only a record being edited has something to post; in any other state the call would have no
    // pending change to store.
    if (!dataset || dataset->State() != dsEdit) return;
    try {
      dataset->Post();
    } catch (const Exception& error) {
      // The refused edit is dropped first and the model is then brought back in step with the
      // dataset, so the box no longer shows the refused value when the error is reported.
      dataset->Cancel();
      frame->GetModel()->Resync();
      frame->ReportEditError(error);
    }
  };
  sheet->layout()->addWidget(grid);
  return grid;
}

QWidget* TfrmDataDifferencesViewer::GetSheet(TDifferencesSetKind kind) const {
  switch (kind) {
    case dskSourceOnly:
      return tsSourceOnly;
    case dskTargetOnly:
      return tsTargetOnly;
    case dskDifferent:
      return tsDifferent;
    case dskIdentical:
      return tsIdentical;
  }
  // Reached only with a value outside the four kinds.
  return nullptr;
}

TfrmcxGrid* TfrmDataDifferencesViewer::GetGrid(TDifferencesSetKind kind) const {
  return FGrids[kind];
}

void TfrmDataDifferencesViewer::SetStorage(TDifferencesStorage* storage) {
  // Setting the same storage again does nothing; rows that changed inside it are shown through
  // RefreshRows.
  if (storage == FStorage) return;
  if (FStorage)
    FStorage->GetNotifier()->Unsubscribe(
        TNotifyEvent::Bind<&TfrmDataDifferencesViewer::StorageDestroyed>(this));
  FStorage = storage;
  FInfoPanel->setVisible(!FStorage);
  pcDifferences->setVisible(FStorage != nullptr);
  // This has to come before BindGrids, which only adds bands and column descriptions: leftovers of
  // the previous storage would stay in front of the new ones and shift the band numbers.
  DetachGrids();
  if (FStorage) BindGrids();
  UpdateTabCaptions();
  if (FStorage)
    FStorage->GetNotifier()->Subscribe(
        TNotifyEvent::Bind<&TfrmDataDifferencesViewer::StorageDestroyed>(this));
}

void TfrmDataDifferencesViewer::StorageDestroyed(TObject*) {
  // The storage's sets (and the datasets the grids show) are gone already.
  FStorage->GetNotifier()->Unsubscribe(
      TNotifyEvent::Bind<&TfrmDataDifferencesViewer::StorageDestroyed>(this));
  // The pointer is cleared before UpdateTabCaptions runs, which would otherwise ask the storage
  // that is going away for its row counts.
  FStorage = nullptr;
  DetachGrids();
  FInfoPanel->setVisible(true);
  pcDifferences->setVisible(false);
  UpdateTabCaptions();
}

void TfrmDataDifferencesViewer::DetachGrids() {
  for (int kind = 0; kind < 4; ++kind) {
    TfrmcxGrid* grid = FGrids[kind];
    if (!grid) continue;
    // The grid gives up its dataset and columns before the list is cleared, because those columns
    // point to the descriptions in the list.
    grid->SetDataSet(nullptr);
    grid->ClearColumns();
    grid->ClearBands();
    FColumnInfos[kind]->Clear();
  }
}

void TfrmDataDifferencesViewer::BindGrids() {
  BuildDifferentRowsGrid(FGrids[dskDifferent], FStorage->GetDifferentRows()->GetDataSet());
  BuildRowSetGrid(FGrids[dskTargetOnly], FStorage->GetTargetOnlyRows()->GetDataSet(), true);
  BuildRowSetGrid(FGrids[dskSourceOnly], FStorage->GetSourceOnlyRows()->GetDataSet(), true);
  // Identical rows leave nothing to synchronize, so their grid gets no "Include" column.
  BuildRowSetGrid(FGrids[dskIdentical], FStorage->GetIdenticalRows()->GetDataSet(), false);
}

namespace {

TColumnInfo* AddIncludeColumn(TColumnInfoList* list, const QString& caption, int band) {
  TColumnInfo* info = list->AddColumn(sIncludedColumnName, caption, ftBoolean, false, 0, -1, 0, band);
  info->EditorKind = cekCheckBox;
  info->ReadOnly = false;
  info->Alignment = 3;
  return info;
}

TColumnInfo* AddValueColumn(TColumnInfoList* list, TDataSet* dataset, const QString& fieldName,
                            const QString& caption, int band) {
  // A column whose field is not in the dataset still gets a description, as wide text of size 0.
  TField* field = dataset->FindField(fieldName);
  const TFieldType type = field ? field->DataType() : ftWideString;
  TColumnInfo* info =
      list->AddColumn(fieldName, caption, type, type == ftWideMemo, field ? field->Size() : 0, -1, 0, band);
  info->ReadOnly = true;
  // Binary values are shown as their hexadecimal text, not as a BLOB icon.
  info->BlobPaintStyle = 1;
  return info;
}

void FitColumns(TfrmcxGrid* grid) {
  // The fitting comes first because it sets the widths anew; then the check box column is raised
  // to at least 40, so a fitted 25 becomes 40 while 60 stays. The grid without that column finds a
  // negative index and is only fitted.
  grid->BestFitColumns();
  if (const int include = grid->FindColumnOfField(sIncludedColumnName); include >= 0)
    grid->GetView()->setColumnWidth(include, qMax(grid->GetView()->columnWidth(include), kIncludeWidth));
}

}  // namespace

void TfrmDataDifferencesViewer::BuildRowSetGrid(TfrmcxGrid* grid, TDataSet* dataset, bool withInclude) {
  // The kind is worked out from the grid's position in the array, so the grid must be one of the
  // four: an unknown one would give an index just past the end.
  const int kind = int(std::find(std::begin(FGrids), std::end(FGrids), grid) - std::begin(FGrids));
  TColumnInfoList* list = FColumnInfos[kind].get();
  grid->SetDataSet(dataset);
  if (withInclude) AddIncludeColumn(list, Localize("langInclude", "Include"), 0);
  const TColumnDefs* columns = FStorage->GetColumnDefs();
  for (int i = 0; i < columns->Count(); ++i) {
    // These datasets hold each column once under its plain name, which therefore serves as both
    // field name and caption.
    const QString name = columns->GetItem(i)->Name;
    AddValueColumn(list, dataset, name, name, 0);
  }
  grid->BuildViewColumns(list, dataset);
  FitColumns(grid);
}

void TfrmDataDifferencesViewer::BuildDifferentRowsGrid(TfrmcxGrid* grid, TDataSet* dataset) {
  TColumnInfoList* list = FColumnInfos[dskDifferent].get();
  grid->SetDataSet(dataset);
  // Bands are numbered in the order they are added: 0 has no caption and holds the check box, 1
  // holds the keys, and each other column gets its own from 2 on. With a key Id and the columns
  // Name and Price, Id goes to band 1, Name to 2 and Price to 3.
  grid->AddBand(QString());
  grid->AddBand(Localize("langKey", "Key"));
  AddIncludeColumn(list, Localize("langInclude", "Include"), 0);
  const TColumnDefs* columns = FStorage->GetColumnDefs();
  int band = 2;
  for (int i = 0; i < columns->Count(); ++i) {
    const TExtractColumnDef* def = columns->GetItem(i);
    if (def->IsKey) {
      // Key values are equal on both sides: the target's is shown.
      AddValueColumn(list, dataset, sTargetColumnPrefix + def->Name, def->Name, 1);
      AddValueColumn(list, dataset, sSourceColumnPrefix + def->Name, def->Name, 1)->Hidden = true;
    } else {
      grid->AddBand(def->Name);
      AddValueColumn(list, dataset, sSourceColumnPrefix + def->Name, QStringLiteral("source"), band);
      AddValueColumn(list, dataset, sTargetColumnPrefix + def->Name, QStringLiteral("target"), band);
      // The counter moves only together with AddBand; a key column adds no band and must not
      // advance it, or later columns would land under the wrong caption.
      ++band;
    }
  }
  grid->SetBandHeaders(true);
  grid->BuildViewColumns(list, dataset);
  FitColumns(grid);
}

// Tells whether the cell belongs to a source and target pair whose values differ. It is asked
// while cells are painted, so it answers false, without failing, when there is no storage or
// dataset, the column is out of range or has no description.
bool TfrmDataDifferencesViewer::IsDifferentCell(int row, int column) const {
  TfrmcxGrid* grid = FGrids[dskDifferent];
  TDataSet* dataset = grid->GetDataSet();
  if (!FStorage || !dataset || column < 0 || column >= grid->GetColumnCount()) return false;
  const TGridColumn& c = grid->GetColumn(column);
  if (!c.Info) return false;
  const QString name = DifferentColumnName(c.Info->FieldName);
  // Both fields are searched by name, so the source cell and the target cell of a row get the same
  // answer. A field without both twins is not a compared column and is not marked.
  const int source = grid->FindColumnOfField(sSourceColumnPrefix + name);
  const int target = grid->FindColumnOfField(sTargetColumnPrefix + name);
  if (source < 0 || target < 0) return false;
  const QVariant sourceValue = grid->GetModel()->CellValue(row, source);
  const QVariant targetValue = grid->GetModel()->CellValue(row, target);
  // Two nulls count as equal, and a null against any value, even 0 or an empty text, counts as
  // different. The storage's rule is therefore asked only about two real values.
  if (sourceValue.isNull() || targetValue.isNull()) return sourceValue.isNull() != targetValue.isNull();
  // The comparer's own rule for the column (its declared kinds, trim and case options), so that a
  // cell is marked exactly when the synchronization would write it.
  return FStorage->StoredValuesDiffer(name, sourceValue, targetValue);
}

QString TfrmDataDifferencesViewer::CellText(TDifferencesSetKind kind, int row, int column) const {
  TfrmcxGrid* grid = FGrids[kind];
  // The text is read through the model's display role, as a view reads it, and not as the raw
  // value that CellValue returns.
  return grid->GetModel()->data(grid->GetModel()->index(row, column), Qt::DisplayRole).toString();
}

void TfrmDataDifferencesViewer::UpdateTabCaptions() {
  struct TTab {
    TDifferencesSetKind Kind;
    const char* Key;
    const char* Text;
  };
  static const TTab tabs[] = {{dskDifferent, "langDifferentRows", "Rows to be updated"},
                              {dskSourceOnly, "langSourceOnlyRows", "Rows to be inserted"},
                              {dskTargetOnly, "langTargetOnlyRows", "Rows to be deleted"},
                              {dskIdentical, "langIdenticalRows", "Identical rows"}};
  for (const TTab& tab : tabs) {
    // The tab is found through its sheet, so the order of the table above need not follow the
    // order of the tabs.
    const int index = pcDifferences->indexOf(GetSheet(tab.Kind));
    QString caption = Localize(tab.Key, tab.Text);
    int count = 0;
    // With a storage the count is appended, as in "Rows to be updated (12)"; without one the
    // caption stays bare and the count of 0 selects the "ok" picture below.
    if (FStorage) {
      count = FStorage->GetRows(tab.Kind)->GetRecordCount();
      caption += QStringLiteral(" (%1)").arg(count);
    }
    pcDifferences->setTabText(index, caption);
    // Identical rows call for no action, so their picture does not depend on the count.
    if (tab.Kind == dskIdentical)
      pcDifferences->setTabIcon(index, TabImage("edit-copy"));
    else
      pcDifferences->setTabIcon(index, TabImage(count > 0 ? "dialog-warning" : "dialog-ok"));
  }
}

void TfrmDataDifferencesViewer::RefreshRows() {
  // Grids without a dataset are passed over. The captions are renewed afterwards because the
  // counts may have changed along with the rows.
  for (TfrmcxGrid* grid : FGrids)
    if (grid->GetDataSet()) grid->GetModel()->Resync();
  UpdateTabCaptions();
}

void TfrmDataDifferencesViewer::SetVisibleSets(int flags) {
  // The flags are a bit mask: 1 source only, 2 target only, 4 different, 8 identical. A value of 5
  // shows the source only and different rows, and 15 shows all four. A hidden tab keeps its index,
  // so UpdateTabCaptions still reaches it.
  FVisibleSets = flags;
  pcDifferences->setTabVisible(pcDifferences->indexOf(tsSourceOnly), (flags & 1) != 0);
  pcDifferences->setTabVisible(pcDifferences->indexOf(tsTargetOnly), (flags & 2) != 0);
  pcDifferences->setTabVisible(pcDifferences->indexOf(tsDifferent), (flags & 4) != 0);
  pcDifferences->setTabVisible(pcDifferences->indexOf(tsIdentical), (flags & 8) != 0);
}
