/*
 * Pairs an editable grid of target columns with a text viewer, so that each column gets an offset
 * and width by typing or by clicking. The grid frame parses the map values into its field vector,
 * and that vector is the one state both sides work on. Grid edits go from the vector to the viewer
 * as borders and a selection; clicks and border moves in the viewer change the vector, and the
 * grid is then refilled from it. Two flags stop these refills from echoing back as edits. The
 * target columns stay untouched until ApplyTo copies the pairs into them.
 */
#include "fruImportTXTColumnBuilder.h"

#include "QImport3TXTViewer.h"
#include "duCoreImages.h"
#include "uImport3Common.h"

#include "uException.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString Localized(const ILocalizerPtr& localizer, const char* key, const char* text) {
  return localizer->LocalizeString(QString::fromLatin1(key), QString::fromUtf8(text));
}
}  // namespace

// --- The grid

TfrmTXTBuilderColumns::TfrmTXTBuilderColumns(QWidget* owner, const TImportTargetColumns* columns,
                                             ILocalizerPtr localizer)
    : TfrmBase(owner) {
  // This frame accepts a null localizer and swaps in the null one, since Localized calls through
  // the pointer unchecked.
  if (!localizer) localizer = GetNullLocalizer();
  setObjectName(QStringLiteral("frmTXTBuilderColumns"));
  // The position in FFields is at once the grid row and the index of the target column. ApplyTo
  // writes back by that index, so the vector must keep the order of the columns.
  for (int i = 0; i < columns->Count(); ++i) {
    TTxtColumnBuilderFieldInfo info;
    info.Name = columns->Item(i)->GetName();
    SplitOffsetWidth(columns->Item(i)->MapValue, info.Offset, info.Width);
    FFields.push_back(info);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  grColumns = new QTableWidget(0, 3, this);
  grColumns->setObjectName(QStringLiteral("grBuilderColumns"));
  grColumns->setHorizontalHeaderLabels({Localized(localizer, "langTargetField", "Target field"),
                                        Localized(localizer, "langOffset", "Offset"),
                                        Localized(localizer, "langWidth", "Width")});
  grColumns->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grColumns->verticalHeader()->hide();
  grColumns->setSelectionBehavior(QAbstractItemView::SelectRows);
  grColumns->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(grColumns);
  Reload();
  connect(grColumns, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Reload replaces the items, which also raises itemChanged; without the flag each refill would
    // be taken for typing.
    if (FLoading || item->column() == 0) return;
    bool ok = false;
    // Text that is not an integer, an emptied cell included, is stored as -1, the value Reload
    // shows as a blank cell.
    const int value = item->text().toInt(&ok);
    TTxtColumnBuilderFieldInfo& field = FFields.at(size_t(item->row()));
    (item->column() == 1 ? field.Offset : field.Width) = ok ? value : -1;
    if (OnFieldChanged) OnFieldChanged(item->row());
  });
  // Only the first argument of the signal, the new row, is taken. The signal also comes when the
  // current cell moves sideways, so the handler can run again for the same row.
  connect(grColumns, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (!FLoading && OnCurrentRowChanged) OnCurrentRowChanged(row);
  });
}

TfrmTXTBuilderColumns::~TfrmTXTBuilderColumns() = default;

// Rebuilds the items from FFields with FLoading set, so neither callback runs. Code that changes
// the fields directly must call this to make the change visible.
void TfrmTXTBuilderColumns::Reload() {
  FLoading = true;
  const int current = grColumns->currentRow();
  grColumns->setRowCount(int(FFields.size()));
  for (int row = 0; row < int(FFields.size()); ++row) {
    const TTxtColumnBuilderFieldInfo& field = FFields.at(size_t(row));
    auto* name = new QTableWidgetItem(GetCoreImages()->MenuImages.value(field.ImageIndex), field.Name);
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grColumns->setItem(row, 0, name);
    grColumns->setItem(row, 1,
                       new QTableWidgetItem(field.Offset >= 0 ? QString::number(field.Offset) : QString()));
    grColumns->setItem(row, 2,
                       new QTableWidgetItem(field.Width >= 0 ? QString::number(field.Width) : QString()));
  }
  // The current row survives a refill because RangeClicked needs it for the next click; the
  // current cell goes back to the name column.
  if (current >= 0 && current < grColumns->rowCount()) grColumns->setCurrentCell(current, 0);
  FLoading = false;
}

int TfrmTXTBuilderColumns::GetCurrentRow() const {
  return grColumns->currentRow();
}

// Goes through the normal signal, so a real change of cell calls OnCurrentRowChanged, unlike the
// restore in Reload.
void TfrmTXTBuilderColumns::SetCurrentRow(int row) {
  grColumns->setCurrentCell(row, 0);
}

// --- The builder

TfrmImportTXTColumnBuilder::TfrmImportTXTColumnBuilder(QWidget* owner, ILocalizerPtr localizer,
                                                       TImportTargetColumns* columns, int encodingIndex,
                                                       const QString& fileName)
    : TfrmBase(owner), FColumns(columns) {
  // The checks stand before the first use: the grid frame reads the columns in its own constructor
  // without testing the pointer.
  VG_ASSERT(localizer, "fruImportTXTColumnBuilder: localizer must be assigned");
  VG_ASSERT(!fileName.isEmpty(), "fruImportTXTColumnBuilder: file name must be assigned");
  VG_ASSERT(columns, "fruImportTXTColumnBuilder: target columns must be assigned");
  setObjectName(QStringLiteral("frmImportTXTColumnBuilder"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  laInfo = new QLabel(this);
  laInfo->setObjectName(QStringLiteral("laInfo"));
  laInfo->setWordWrap(true);
  laInfo->setTextFormat(Qt::RichText);
  // Each sentence is escaped before joining, because the label renders rich text: a less-than sign
  // or ampersand in a translation then shows as itself, and only the joining line breaks act as
  // markup.
  laInfo->setText(QStringList{
      Localized(localizer, "langColumnBuilderInfoPanelText0",
                "Select the target field from the editor on the left and associate it with a column from "
                "the right area.")
          .toHtmlEscaped(),
      Localized(localizer, "langColumnBuilderInfoPanelText1",
                "You can either input offset and width values into the editor on the left, corresponding "
                "a layout of wanted column from the right area ")
          .toHtmlEscaped(),
      Localized(localizer, "langColumnBuilderInfoPanelText2",
                "or double-click on the right area to set borders of wanted column, and click on the "
                "bordered column.")
          .toHtmlEscaped()}
                      .join(QStringLiteral("<br>")));
  laInfo->setMargin(6);
  laInfo->setAutoFillBackground(true);
  laInfo->setBackgroundRole(QPalette::ToolTipBase);
  layout->addWidget(laInfo);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(splitter, 1);
  frmColumns = CreateFrame<TfrmTXTBuilderColumns>(splitter, columns, localizer);
  FViewer = new TQImport3TXTViewer(splitter);
  splitter->addWidget(frmColumns);
  splitter->addWidget(FViewer);
  splitter->setSizes({240, 460});
  FViewer->LoadFromFile(fileName, encodingIndex);
  // Shows the pairs already mapped: offset 10 with width 5 asks for borders at 10 and 15. Fields
  // without a valid pair add none.
  for (const TTxtColumnBuilderFieldInfo& field : frmColumns->Fields())
    if (IsValidOffsetWidth(field.Offset, field.Width)) {
      FViewer->AddBorder(field.Offset);
      FViewer->AddBorder(field.Offset + field.Width);
    }
  // The callbacks are assigned after loading and seeding, so nothing raised during those steps can
  // alter the fields.
  frmColumns->OnFieldChanged = [this](int row) { FieldChanged(row); };
  frmColumns->OnCurrentRowChanged = [this](int row) { RowChanged(row); };
  FViewer->OnRangeClicked = [this](int offset, int width) { RangeClicked(offset, width); };
  FViewer->OnBorderMoved = [this](int from, int to) { BorderMoved(from, to); };
  setMinimumSize(720, 420);
}

TfrmImportTXTColumnBuilder::~TfrmImportTXTColumnBuilder() = default;

void TfrmImportTXTColumnBuilder::RowChanged(int row) {
  // The flag is set while a click in the viewer is being stored, so that the click is not answered
  // with a new selection. A row of -1 means the grid has no current cell.
  if (FInViewerSelection || row < 0 || row >= int(frmColumns->Fields().size())) return;
  const TTxtColumnBuilderFieldInfo& field = frmColumns->Fields().at(size_t(row));
  // An incomplete pair is passed with width 0, so a stored width of -1 does not reach the viewer.
  FViewer->SelectRange(field.Offset, IsValidOffsetWidth(field.Offset, field.Width) ? field.Width : 0);
}

void TfrmImportTXTColumnBuilder::FieldChanged(int row) {
  const TTxtColumnBuilderFieldInfo& field = frmColumns->Fields().at(size_t(row));
  // A pair is typed one cell at a time, so the first edit often leaves it incomplete. With offset
  // 10 entered and no width nothing happens yet; once width 5 follows, borders go to 10 and 15 and
  // that range is selected.
  if (!IsValidOffsetWidth(field.Offset, field.Width)) return;
  FViewer->AddBorder(field.Offset);
  FViewer->AddBorder(field.Offset + field.Width);
  FViewer->SelectRange(field.Offset, field.Width);
}

// Gives the clicked range to the current grid row; without a current row the click has no effect.
// The fields are written directly and Reload is silent, so FieldChanged does not run for this
// change.
void TfrmImportTXTColumnBuilder::RangeClicked(int offset, int width) {
  const int row = frmColumns->GetCurrentRow();
  if (row < 0 || !IsValidOffsetWidth(offset, width)) return;
  TTxtColumnBuilderFieldInfo& field = frmColumns->Fields().at(size_t(row));
  field.Offset = offset;
  field.Width = width;
  FInViewerSelection = true;
  frmColumns->Reload();
  FInViewerSelection = false;
}

void TfrmImportTXTColumnBuilder::BorderMoved(int from, int to) {
  for (TTxtColumnBuilderFieldInfo& field : frmColumns->Fields()) {
    // Unset fields must be skipped, since their -1 could match by accident: offset 10 with width
    // -1 would seem to end at 9.
    if (!IsValidOffsetWidth(field.Offset, field.Width)) continue;
    // A column that starts at the border keeps its end, and one that ends there keeps its start.
    // Moving 10 to 12 turns offset 0, width 10 into width 12, and its neighbour with offset 10,
    // width 5 into offset 12, width 3, which still ends at 15.
    if (field.Offset == from) {
      field.Offset = to;
      field.Width += from - to;
    } else if (field.Offset + field.Width == from) {
      field.Width = to - field.Offset;
    }
  }
  frmColumns->Reload();
}

void TfrmImportTXTColumnBuilder::ApplyTo(QStringList& sourceList) {
  sourceList.clear();
  const auto& fields = frmColumns->Fields();
  // The loop stops at the shorter of the two lists, so a changed column count cannot index past
  // either.
  for (int i = 0; i < FColumns->Count() && i < int(fields.size()); ++i) {
    const TTxtColumnBuilderFieldInfo& field = fields.at(size_t(i));
    if (IsValidOffsetWidth(field.Offset, field.Width)) {
      const QString value = FormatOffsetWidth(field.Offset, field.Width);
      FColumns->Item(i)->MapValue = value;
      // Columns may share a range, but the source list names it once, in order of first use: two
      // columns on "0;10" both get that map value and add one entry.
      if (!sourceList.contains(value)) sourceList << value;
    } else {
      FColumns->Item(i)->MapValue.clear();
    }
  }
}
