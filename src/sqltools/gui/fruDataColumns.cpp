// The column side of the data frame: column descriptions from the catalog, foreign-key lookups,
// long-value editing and inline images.

#include "fruData.h"

#include "DBAConnectionManager.h"
#include "DBACoreFormManager.h"
#include "DBACoreHost.h"
#include "DBAWindowRegistry.h"
#include "DatasetMetadata.h"
#include "MetaDatabase.h"
#include "fruPopupGrid.h"
#include "fruSetupBlobPresentation.h"
#include "frucxGrid.h"
#include "fuCoreDialog.h"
#include "uColumnInfo.h"
#include "ucxGridCellEditors.h"
#include "uCommonFormManager.h"
#include "uDataFields.h"
#include "uDataSet.h"
#include "uDatasetUtils.h"
#include "uException.h"

#include <QApplication>
#include <QBuffer>
#include <QCache>
#include <QHeaderView>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>

#include <algorithm>

namespace {

// Marks a broken precondition, such as a field that belongs to none of the frame's datasets.
// Because it never returns, callers use the checked pointer right after the test.
[[noreturn]] void AssertionFailure() {
  throw EAssertionFailed(QStringLiteral("Assertion failure (fruData)"));
}

// Pictures larger than this are not decoded in a cell (the BLOB editor still shows them).
constexpr int kMaxInlineImageBytes = 16 * 1024 * 1024;
// Holds for each side, not for the area. A picture of 8192 by 8192 passes, but at 4 bytes a pixel
// it needs 256 MB, so the reader's allocation limit in Decode refuses it.
constexpr int kMaxInlineImagePixels = 8192;

}  // namespace

// Paints the BLOB of an image column as a picture, fitted as the column says. Pictures are
// decoded with size limits and kept in a small cache so that scrolling does not decode them again.
class TInlineImageDelegate : public QStyledItemDelegate {
 public:
  // The grid is not owned. It is asked for the column at paint time, so a changed fit mode needs
  // no more than a repaint.
  TInlineImageDelegate(TfrmcxGrid* grid, QObject* parent) : QStyledItemDelegate(parent), FGrid(grid) {}

  // The style draws the cell without text first, so that selection and background stay visible
  // around and behind the picture. The fit mode comes from the grid column with the same index as
  // the model's column.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    base.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &base, painter);
    const TGridColumn& column = FGrid->GetColumn(index.column());
    const QByteArray bytes = index.data(Qt::EditRole).toByteArray();
    if (bytes.isEmpty()) return;
    const QImage* image = Decode(bytes);
    // Either the bytes could not be decoded within the limits (a null image), or the picture was
    // too large for the cache to keep (a null pointer). Both get the placeholder text.
    if (!image || image->isNull()) {
      painter->drawText(option.rect, Qt::AlignCenter, QStringLiteral("(BLOB)"));
      return;
    }
    const QRect cell = option.rect.adjusted(1, 1, -1, -1);
    QSize size = image->size();
    switch (column.Info ? column.Info->ImageKind : 0) {
      case 1:  // fit to the cell's width
        // A picture of 400 by 200 in a cell 98 wide becomes 98 by 49. The inner maximum keeps the
        // division away from zero, the outer one keeps a very flat picture at least one pixel
        // high.
        size =
            size.scaled(cell.width(), std::max(1, size.height() * cell.width() / std::max(1, size.width())),
                        Qt::IgnoreAspectRatio);
        break;
      case 2:  // fit to the cell's height
        // The same sum turned round: 400 by 200 in a cell 28 high becomes 56 by 28.
        size = QSize(std::max(1, size.width() * cell.height() / std::max(1, size.height())), cell.height());
        break;
      case 3:  // the whole picture visible
        // Takes the tighter of the two fits, and enlarges small pictures too. 400 by 200 in a cell
        // of 98 by 28 becomes 56 by 28.
        size.scale(cell.size(), Qt::KeepAspectRatio);
        break;
      default:
        break;
    }
    painter->save();
    // At original size, or when fitted to one side, the picture can be larger than the cell;
    // without the clip it would paint over its neighbours.
    painter->setClipRect(cell);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRect(cell.topLeft(), size), *image);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    return QSize(std::max(size.width(), 64), size.height());
  }

 private:
  // Returns a picture owned by the cache, or null when the cache did not keep it. A later insert
  // may evict it, so the pointer is for immediate use and must not be stored.
  const QImage* Decode(const QByteArray& bytes) const {
    // Up to 256 bytes the content is its own key. A longer BLOB is represented by its first and
    // last 128 bytes and its length, so 5000 bytes give a key of 260 bytes.
    const QByteArray key =
        bytes.size() > 256 ? bytes.left(128) + bytes.right(128) + QByteArray::number(bytes.size()) : bytes;
    if (const QImage* hit = FCache.object(key)) return hit;
    // Stays a null image when a limit or the reader refuses the bytes. It is cached all the same,
    // so that a BLOB that is no picture is not tried again at each repaint.
    auto* image = new QImage();
    if (bytes.size() <= kMaxInlineImageBytes) {
      QBuffer buffer;
      buffer.setData(bytes);
      QImageReader reader(&buffer);
      reader.setAllocationLimit(64);
      // Asks for the dimensions before the pixels are decoded. When the format does not tell them,
      // the size is invalid and the read goes ahead under the allocation limit alone.
      const QSize size = reader.size();
      if (!size.isValid() ||
          (size.width() <= kMaxInlineImagePixels && size.height() <= kMaxInlineImagePixels))
        *image = reader.read();
    }
    // The cost is counted in kilobytes, at least 1 so that null images count as well. A picture of
    // 3000 by 3000 at 4 bytes a pixel costs 35156, more than the cache's 32768.
    const qsizetype cost = std::max<qsizetype>(1, image->sizeInBytes() / 1024);
    // The cache takes ownership and deletes the image at once when its cost exceeds the whole
    // capacity. That is why the result is looked up again instead of returning the local pointer.
    FCache.insert(key, image, int(cost));
    return FCache.object(key);
  }

  TfrmcxGrid* FGrid;
  // Mutable because painting is const. The capacity is in the same kilobytes as the cost, which
  // makes 32 MB of decoded pixels.
  mutable QCache<QByteArray, QImage> FCache{32 * 1024};
};

// ---------------------------------------------------------------------------------------------------
// Owning datasets

TDataSet* TfrmData::OwningDataset(const TField* field) const {
  if (!field) return nullptr;
  TDataSet* driver = field->DataSet();
  if (!driver) return nullptr;
  if (FDataset) {
    if (driver == FDataset->GetNativeDataset()) return driver;
    for (int i = 0; i < FDataset->GetResultSetCount(); ++i)
      if (driver == FDataset->GetResultSet(i)) return driver;
  }
  for (TEngDataset* detail : FDetails)
    if (driver == detail->GetNativeDataset()) return driver;
  // A lookup has no dataset until its popup is first opened, so such lookups are passed over.
  for (TLookupInfo* lookup : FLookups)
    if (lookup->FDataset && driver == lookup->FDataset->GetNativeDataset()) return driver;
  return nullptr;
}

// Walks the same places in the same order as OwningDataset, but answers with the engine dataset.
// An additional result set has no engine dataset of its own here and maps to the main one. A new
// kind of dataset must be added to both walks, or ConfigureColumn and EditLongValue raise for its
// fields.
TEngDataset* TfrmData::OwningEngDataset(const TField* field) const {
  TDataSet* driver = OwningDataset(field);
  if (!driver) return nullptr;
  if (FDataset) {
    if (driver == FDataset->GetNativeDataset()) return FDataset;
    for (int i = 0; i < FDataset->GetResultSetCount(); ++i)
      if (driver == FDataset->GetResultSet(i)) return FDataset;
  }
  for (TEngDataset* detail : FDetails)
    if (driver == detail->GetNativeDataset()) return detail;
  for (TLookupInfo* lookup : FLookups)
    if (lookup->FDataset && driver == lookup->FDataset->GetNativeDataset()) return lookup->FDataset;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Column configuration

void TfrmData::ConfigureColumn(TfrmcxGrid* grid, TField* field, TColumnInfo* info, bool forLookupGrid) {
  Q_UNUSED(forLookupGrid);
  info->SetEditable(true);
  // The frame's own grid has the fixed and the default band; the others only a default one.
  info->BandIndex = grid == FGrid ? 1 : 0;
  TEngDataset* owner = OwningEngDataset(field);
  // The metadata questions below need the engine dataset, so a field from outside the frame is an
  // error of the caller.
  if (!owner) AssertionFailure();
  IDatasetMetadata* md = GetMetadata();
  info->IsPrimaryKey = md->IsPrimaryKey(owner, field);
  info->IsAutoIncrement = md->IsAutoIncrement(owner, field);
  info->IsComputed = md->IsComputed(owner, field);
  info->IsNotNull = md->IsNotNull(owner, field);
  // Takes back the editable flag set at the start; the editor kind is still chosen below.
  if (field->ReadOnly()) info->SetEditable(false);
  // Leaves a Boolean with the editor its description came with.
  if (field->DataType() == ftBoolean) return;
  // The first matching branch wins, so the order matters: an enum column that is also a foreign
  // key gets the pick list, not the lookup popup. FindLookup stands in the chain as a test but
  // also registers the lookup, which therefore happens just for fields that no earlier branch
  // took.
  if (md->IsEnum(owner, field)) {
    info->EditorKind = cekComboBox;
    info->ListOnly = true;
    // A description can be configured more than once; without clearing, the values would pile up.
    info->PickList.clear();
    md->GetEnumValues(owner, field, &info->PickList);
  } else if (md->IsSet(owner, field)) {
    info->EditorKind = cekCheckComboBox;
    info->Delimiter = QStringLiteral(",");
    info->PickList.clear();
    md->GetSetValues(owner, field, &info->PickList);
  } else if (md->IsXml(owner, field)) {
    info->EditorKind = cekBlob;
    info->BlobPaintStyle = 0;
    info->BlobEditKind = 2;
    info->HasButton = true;
  } else if (FDatabase && FDatabase->SupportsDataLookups() && !IsTextField(field) &&
             FindLookup(owner, field)) {
    // The lookup is registered by now, but its rows are not read until the popup opens.
    info->EditorKind = cekPopup;
    // Windows that show the column outside the grid take the popup of the field of that name in
    // the grid's current dataset, prepared as for the grid but without the cell highlight.
    QPointer<TfrmData> frame(this);
    info->PopupCreator = [frame](const QString& fieldName) -> QWidget* {
      // The description may outlive the frame; the guarded pointer then yields no popup instead of
      // a dangling call.
      if (!frame) return nullptr;
      TDataSet* dataset = frame->Grid()->GetDataSet();
      TField* target = dataset ? dataset->FindField(fieldName) : nullptr;
      return target ? frame->OpenLookupPopup(target, false) : nullptr;
    };
  } else if (md->IsCurrency(owner, field)) {
    info->EditorKind = cekCurrencyCalc;
  } else if (field->DataType() == ftString || field->DataType() == ftFixedChar) {
    // Text columns get their button once the frame has been initialised, and not when the metadata
    // calls them large objects. EditLongValue opens no text editor for those either.
    if (FInitialized && !md->IsLargeObject(owner, field)) info->HasButton = true;
  } else if (info->EditorKind == cekBlob) {
    // Reached when no metadata rule applied and the description already came with the BLOB editor.
    info->HasButton = true;
  }
}

void TfrmData::BuildInputFormColumns(TDataSet* dataset, TColumnInfoList& infos) {
  infos.Clear();
  // A null dataset leaves the list empty.
  if (!dataset) return;
  for (int i = 0; i < dataset->FieldCount(); ++i) {
    TField* field = dataset->Fields(i);
    TColumnInfo* info =
        infos.AddField(field->Description(), field->InheritsFrom(TWideMemoField::StaticClass()));
    // Typed as text, so that a 64-bit value keeps every digit.
    if (field->DataType() == ftAutoInc || field->DataType() == ftLargeint) info->EditorKind = cekText;
    // Runs after the default kind is set, so that an enum or a foreign key on an integer field
    // still replaces the text editor. The dataset must be one of the frame's own, or this raises.
    ConfigureColumn(FGrid, field, info, false);
  }
}

// Tells whether the field has a lookup and registers it on first need; no query runs here.
// Repeated calls add no second entry for a field already covered.
bool TfrmData::FindLookup(TEngDataset* owner, TField* field) {
  // The rows inside a lookup popup offer no lookups of their own, which keeps popups from nesting.
  if (IsLookupDataset(field->DataSet())) return false;
  TDatasetLookupInfos infos;
  GetMetadata()->GetLookupInfos(owner, infos);
  // A foreign key is dropped as a whole when even one of its fields is a text field.
  std::erase_if(infos, [](const TDatasetLookupInfo& info) {
    return std::any_of(info.Fields.begin(), info.Fields.end(),
                       [](const TField* f) { return IsTextField(f); });
  });
  if (infos.empty()) return false;
  // With a key of two columns, the first column registers the lookup and the second one finds it
  // here, so both share one dataset and one popup.
  if (LookupOfField(field)) return true;
  for (const TDatasetLookupInfo& info : infos) {
    if (std::find(info.Fields.begin(), info.Fields.end(), field) == info.Fields.end()) continue;
    std::vector<TField*> locals;
    // The metadata lists the fields as const, but the chosen key is written into them when the
    // popup closes.
    for (const TField* f : info.Fields) locals.push_back(const_cast<TField*>(f));
    auto* lookup = new TLookupInfo(info.SelectSQL, locals, info.ReferencedColumns);
    lookup->SetSettingsKey(FLookupSettingsKey);
    FLookups.push_back(lookup);
    return true;
  }
  return false;
}

// When two lookups contain the field, the one registered first answers.
TLookupInfo* TfrmData::LookupOfField(const TField* field) const {
  for (TLookupInfo* lookup : FLookups)
    if (lookup->ContainsField(field)) return lookup;
  return nullptr;
}

bool TfrmData::IsLookupDataset(const TDataSet* dataset) const {
  if (!dataset) return false;
  return std::any_of(FLookups.begin(), FLookups.end(), [dataset](TLookupInfo* lookup) {
    return lookup->FDataset && lookup->FDataset->GetNativeDataset() == dataset;
  });
}

void TfrmData::SetLookupSettingsKey(const QString& key) {
  FLookupSettingsKey = key;
  // Lookups registered later take the key from the member in FindLookup. Setting it here does not
  // load a popup's layout again.
  for (TLookupInfo* lookup : FLookups) lookup->SetSettingsKey(key);
}

// Takes the entry out of the list before deleting it, so that no walk over the list meets a freed
// lookup.
void TfrmData::DropLookup(TLookupInfo* lookup) {
  auto found = std::find(FLookups.begin(), FLookups.end(), lookup);
  if (found != FLookups.end()) FLookups.erase(found);
  delete lookup;
}

void TfrmData::DropLookupsOf(const TDataSet* driver) {
  if (!driver) return;
  // Runs backwards because DropLookup erases from the vector: removing entry 2 shifts just the
  // entries after it, which have been visited already.
  for (int i = int(FLookups.size()) - 1; i >= 0; --i) {
    TLookupInfo* lookup = FLookups[size_t(i)];
    bool hit = false;
    for (int k = 0; k < lookup->LocalFieldCount() && !hit; ++k)
      hit = lookup->LocalField(k) && lookup->LocalField(k)->DataSet() == driver;
    if (hit) DropLookup(lookup);
  }
}

void TfrmData::DropAllLookups() {
  // An open popup or cell editor may still show a lookup's rows, so both are ended before the
  // lookups go.
  if (FGrid) {
    FGrid->ClosePopup();
    FGrid->FinishEditing(true);
  }
  while (!FLookups.empty()) DropLookup(FLookups.back());
}

// ---------------------------------------------------------------------------------------------------
// Lookup popups

TfrmPopupGrid* TfrmData::OpenLookupPopup(TField* field, bool fromGrid) {
  // Three stages: the dataset is opened once and kept, the popup is made once and kept, and then
  // each opening positions the rows on the cell's current key. Errors while reading or positioning
  // reach the caller with the cursor restored.
  TLookupInfo* lookup = LookupOfField(field);
  if (!lookup) return nullptr;
  if (!lookup->FDataset) {
    if (!FDataset || !FDataset->GetConnection()) AssertionFailure();
    // Override cursors stack, so each one set needs its own restore, on the failure path as well.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
      TOwned<TEngDataset> dataset = FFactory ? FFactory->CreateDataset(FDataset->GetConnection())
                                             : FDataset->GetConnection()->CreateDataset();
      dataset->SetSQL(lookup->GetSQL());
      dataset->Open();
      // Kept only when it read: a dataset holding its error would be offered as an empty list
      // from then on, with the failure never said again.
      dataset->CheckError();
      // Ownership passes to the lookup here. If anything above throws, the local owner still holds
      // the dataset and the next opening tries afresh.
      lookup->FDataset = dataset.release();
    } catch (...) {
      QApplication::restoreOverrideCursor();
      throw;
    }
    QApplication::restoreOverrideCursor();
  }
  if (!lookup->FPopup) {
    auto* popup = new TfrmPopupGrid(this);
    popup->setObjectName(QString());
    popup->setVisible(false);
    popup->OnClose = [this](TfrmPopupGrid* sender, bool accepted) { LookupPopupClosed(sender, accepted); };
    // Popup columns go through the same rules as the frame's. This relies on the lookup's dataset
    // being set already, since ConfigureColumn finds the owner of each field through it.
    popup->SetColumnConfigurator(
        [this](TfrmcxGrid* grid, TField* f, TColumnInfo* info) { ConfigureColumn(grid, f, info, true); });
    popup->Grid()->OnEditButtonClick = [this](TfrmcxGrid*, TField* f, int) { EditLongValue(f); };
    lookup->FPopup = popup;
    ApplyDisplayFormats(lookup->FDataset->GetNativeDataset());
    popup->Bind(lookup->FDataset->GetNativeDataset(), FReadOnly);
    lookup->LoadPopupSettings();
  }
  // The dataset was opened when it was made; if it has been closed since, there is nothing to
  // position on.
  if (!lookup->FDataset->IsActive()) AssertionFailure();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TDataSet* data = lookup->FDataset->GetNativeDataset();
  // Keeps the bound grid from following each step of the search. The calls must balance, hence the
  // second enabling in the handler.
  data->DisableControls();
  try {
    lookup->Locate();
  } catch (...) {
    data->EnableControls();
    QApplication::restoreOverrideCursor();
    throw;
  }
  data->EnableControls();
  QApplication::restoreOverrideCursor();
  // Locating read the rows to the end: the popup's view shows them all, so that the row it
  // opens on and every other one can be chosen.
  lookup->FPopup->Grid()->GetModel()->Resync();
  // A negative row means that the view does not show the record; its position then stays as it is.
  if (const int row = lookup->FPopup->Grid()->GetModel()->RowOfRecord(data->CurrentIndex()); row >= 0)
    lookup->FPopup->Grid()->FollowDataSet(row);
  if (fromGrid) {
    // Marks the cells of the whole key, so that with several columns the user sees which values
    // the choice will replace.
    for (int i = 0; i < lookup->LocalFieldCount(); ++i)
      if (TField* local = lookup->LocalField(i)) FGrid->AddHighlightedField(local->FieldName());
    FGrid->GetView()->viewport()->update();
  }
  return lookup->FPopup;
}

void TfrmData::LookupPopupClosed(TfrmPopupGrid* popup, bool accepted) {
  // Taken before the drop-down closes: the grid forgets its open editor then.
  QPointer<TcxVGPopupEdit> editor = FLookupEditor;
  TField* field = FLookupEditorField;
  FLookupEditor = nullptr;
  FLookupEditorField = nullptr;
  popup->ClosePopup();
  TLookupInfo* lookup = nullptr;
  for (TLookupInfo* l : FLookups)
    if (l->FPopup == popup) lookup = l;
  // A cancelled popup writes nothing. The editor members have been cleared by then, so the next
  // opening starts without a stale editor.
  if (!accepted || !lookup) return;
  TDataSet* target = FGrid->GetDataSet();
  // The key may belong to a detail level, so the dataset to edit is taken from the local field
  // itself; the grid's dataset is the fallback.
  if (lookup->LocalFieldCount() > 0 && lookup->LocalField(0)) target = lookup->LocalField(0)->DataSet();
  TDataSet* source = lookup->FDataset->GetNativeDataset();
  try {
    target->Edit();
    // Local fields and key names run in parallel: local field 1 receives the value of referenced
    // column 1. The record stays in edit mode, as nothing is posted here.
    for (int i = 0; i < lookup->LocalFieldCount(); ++i)
      SetFieldValue(lookup->LocalField(i), source->FieldByName(lookup->KeyName(i))->Value());
    for (int i = 0; i < lookup->LocalFieldCount(); ++i)
      if (TField* local = lookup->LocalField(i)) FGrid->RemoveHighlightedField(local->FieldName());
  } catch (...) {
    // Abandons the edit, so that a key of several columns is not left half written.
    target->Cancel();
    throw;
  }
  // The cell editor still holds the text it was opened with; it shows the chosen key now, which
  // is what it writes when it closes.
  if (editor && field && lookup->ContainsField(field))
    editor->GetEdit()->setText(field->IsNull() ? QString() : field->GetAsString());
  FGrid->GetModel()->Update();
}

// ---------------------------------------------------------------------------------------------------
// Long values

void TfrmData::EditLongValue(TField* field) {
  if (!field) return;
  TEngDataset* owner = OwningEngDataset(field);
  if (!owner) AssertionFailure();
  TDataSet* dataset = field->DataSet();
  IDatasetMetadata* md = GetMetadata();
  // Edits a copy of the text and writes it back when the user accepts and the frame is not
  // read-only. On a read-only frame the editor still opens, for viewing.
  auto editText = [&](int highlighter) {
    TCommonFormManager* manager = GetFormManager();
    if (!manager) return;
    QString text = field->GetAsString();
    const QString caption =
        GetLocalizer()->LocalizeString(QStringLiteral("langTextEditor"), QStringLiteral("Text editor"));
    if (manager->ExecuteTextEditor(text, FReadOnly, caption, highlighter, 0) && !FReadOnly) {
      // A record already being edited or inserted goes on in that state.
      if (dataset->State() != dsEdit && dataset->State() != dsInsert) dataset->Edit();
      SetFieldValue(field, text);
      FGrid->GetModel()->Update();
    }
  };
  // XML is tested first, so that it opens as text even when the field is also a BLOB. A field that
  // fits none of the three branches is left alone.
  if (md->IsXml(owner, field)) {
    editText(1);
  } else if (IsBlobObjectField(field)) {
    // The window comes from the BLOB editors' module; without it the user is told it is missing.
    dataset->SetReadOnly(FReadOnly);
    WindowMaker<TDBAFormManager::TBlobEditorMaker>(
        QStringLiteral("TfmBlobEdit"),
        GetLocalizer()->LocalizeString(QStringLiteral("langBlobEditor"), QStringLiteral("The BLOB editor")))(
        this, dataset, field->FieldName());
    FGrid->GetModel()->Update();
  } else if ((field->DataType() == ftString || field->DataType() == ftFixedChar) &&
             !md->IsLargeObject(owner, field)) {
    editText(10);
  }
}

// ---------------------------------------------------------------------------------------------------
// Inline images

void TfrmData::SetupBlobPresentation() {
  TColumnInfo* column = FGrid->GetFocusedColumnInfo();
  if (!column) return;
  // The column's editor kind is the record of whether pictures are on. Fit mode and row height are
  // read back just in that case; otherwise they start at 0.
  bool enabled = column->EditorKind == cekImage;
  int fitMode = enabled ? column->ImageKind : 0;
  int rowHeight = enabled ? FGrid->GetView()->verticalHeader()->defaultSectionSize() : 0;
  const QString caption = GetLocalizer()->LocalizeString(QStringLiteral("langSetupBlobPresentation"),
                                                         QStringLiteral("Enable inline images"));
  // A program may bring a window of its own; otherwise the setup frame in a frame dialog.
  if (IsWindowRegistered(QStringLiteral("TfrmSetupBlobPresentation"))) {
    if (!WindowMaker<TSetupBlobPresentationMaker>(QStringLiteral("TfrmSetupBlobPresentation"), caption)(
            this, column->FieldName, enabled, fitMode, rowHeight))
      return;
  } else {
    TfrmSetupBlobPresentation setup(nullptr, column->FieldName, GetLocalizer());
    setup.SetInlineImage(enabled);
    // With pictures off, the setup frame keeps its own starting values instead of being given
    // zeros.
    if (enabled) {
      setup.SetFitMode(fitMode);
      setup.SetRowHeight(rowHeight);
    }
    // Cancelling leaves before the column, the list or the row height has been touched.
    if (!ExecuteFrameDialog(this, caption, &setup, GetLocalizer(), false, QString(), nullptr, 0)) return;
    enabled = setup.IsInlineImage();
    fitMode = setup.GetFitMode();
    rowHeight = setup.GetRowHeight();
  }
  if (enabled) {
    FInlineImages.Add(column->FieldName, fitMode, rowHeight);
    column->EditorKind = cekImage;
    column->ImageKind = quint8(fitMode);
    FGrid->GetView()->verticalHeader()->setDefaultSectionSize(rowHeight);
  } else {
    FInlineImages.RemoveField(column->FieldName);
    column->EditorKind = cekBlob;
    // The row height is shared by the grid's rows, so the remaining image columns decide it. With
    // heights 80 and 120, switching off the second leaves 80; 0 means that no image column is
    // left.
    const int height = FInlineImages.LargestRowHeight();
    QHeaderView* header = FGrid->GetView()->verticalHeader();
    header->setDefaultSectionSize(height > 0 ? height : header->minimumSectionSize() + 6);
    if (height <= 0) header->resetDefaultSectionSize();
  }
  // Has to follow the change of the editor kind, from which it tells the image columns.
  UpdateImageColumns();
}

// Carries the list of image fields over to the grid's column descriptions, then sets the row
// height and the painters.
void TfrmData::ApplyInlineImages() {
  if (FDataset) {
    TDataSet* data = FDataset->GetNativeDataset();
    for (int i = 0; i < FGrid->GetColumnCount(); ++i) {
      TGridColumn& column = FGrid->GetColumn(i);
      // Skips columns without a description or without a matching field in the dataset.
      if (!column.Info || column.FieldIndex < 0 || column.FieldIndex >= data->FieldCount()) continue;
      const QString name = data->Fields(column.FieldIndex)->FieldName();
      if (!FInlineImages.HasField(name)) continue;
      column.Info->EditorKind = cekImage;
      column.Info->ImageKind = quint8(FInlineImages.FitModeOf(name));
    }
  }
  QHeaderView* header = FGrid->GetView()->verticalHeader();
  const int height = FInlineImages.LargestRowHeight();
  if (height > 0)
    header->setDefaultSectionSize(height);
  else
    header->resetDefaultSectionSize();
  UpdateImageColumns();
}

void TfrmData::UpdateImageColumns() {
  QTableView* view = FGrid->GetView();
  // One painter, owned by the frame, serves all image columns, since it reads the fit mode per
  // column while painting. The view does not take ownership of it.
  if (!FImageDelegate) FImageDelegate = new TInlineImageDelegate(FGrid, this);
  for (int i = 0; i < FGrid->GetColumnCount(); ++i) {
    const TGridColumn& column = FGrid->GetColumn(i);
    const bool image = column.Info && column.Info->EditorKind == cekImage;
    // A null delegate hands the column back to the view's general one, which also undoes an
    // earlier picture setting.
    view->setItemDelegateForColumn(i, image ? FImageDelegate : nullptr);
  }
  // Rows can be resized by hand while at least one image column is listed; otherwise their height
  // is fixed.
  view->verticalHeader()->setSectionResizeMode(FInlineImages.HasAny() ? QHeaderView::Interactive
                                                                      : QHeaderView::Fixed);
  view->viewport()->update();
}
