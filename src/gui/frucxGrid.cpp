/*
 * Shows a dataset in a table view and writes edits back to it. The model maps view rows to dataset
 * records, directly or through a list when rows are sorted, filtered or grouped, and hears the
 * dataset through handlers shared by all its grids. Focus runs both ways: a row chosen in the view
 * moves the dataset, and a moved dataset moves the view, with FFocusing keeping the second from
 * causing the first. Edits pass from the delegate through setData to SetCellValue. Detail levels
 * are further grids filtered by the master's current record.
 */
#include "frucxGrid.h"

#include "BandInfoList.h"

#include "fruCoreGridPresentation.h"
#include "uDatasetUtils.h"
#include "uException.h"
#include "uFieldTypeKinds.h"
#include "uLocalizer.h"
#include "uPackStrings.h"
#include "uRegistry.h"
#include "ucxGridCellEditors.h"
#include "vgDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace {

// This is added to the caller's key as it is, with no separator between. SaveLayout and
// RestoreLayout must use the same suffix, and a changed one no longer finds layouts saved before.
const QString kLayoutSuffix = QStringLiteral("UnicodeGridView");

// Orders two values of one column; NULL first.
int CompareValues(const QVariant& a, const QVariant& b) {
  // Two NULLs are equal. With only a NULL the difference is -1 and a goes first; with only b NULL
  // it is 1 and b goes first.
  if (a.isNull() || b.isNull()) return int(b.isNull()) - int(a.isNull()) == 0 ? 0 : (a.isNull() ? -1 : 1);
  const QPartialOrdering order = QVariant::compare(a, b);
  if (order == QPartialOrdering::Less) return -1;
  if (order == QPartialOrdering::Greater) return 1;
  if (order == QPartialOrdering::Equivalent) return 0;
  // Values whose types have no common order are compared by the text the grid shows for them, so
  // sorting still gets an answer.
  return QString::compare(GridValueText(a), GridValueText(b));
}

// The view's column header; with band headers on (and a band with a caption to show) it has a
// second row above the column captions, where each band spans the visible columns it holds that
// stand side by side.
class TBandedHeaderView : public QHeaderView {
 public:
  // A header made by hand does not react to clicks or highlight sections, unlike the one a table
  // view makes for itself, so both are turned on here.
  explicit TBandedHeaderView(TfrmcxGrid* frame) : QHeaderView(Qt::Horizontal, frame), FFrame(frame) {
    setSectionsClickable(true);
    setHighlightSections(true);
  }

  // One visible band with a caption is enough for the second row. Bands without captions, such as
  // the default band, take no room.
  bool ShowsBands() const {
    if (!FFrame->GetBandHeaders()) return false;
    for (int i = 0; i < FFrame->GetBandCount(); ++i)
      if (FFrame->GetBand(i).Visible && !FFrame->GetBand(i).Caption.isEmpty()) return true;
    return false;
  }
  // The base class's sizeHint is named on purpose: the override below calls this method, and
  // calling it from here would never end. The band row is as high as a plain header, so a header
  // of 24 pixels becomes 48.
  int BandRowHeight() const { return ShowsBands() ? QHeaderView::sizeHint().height() : 0; }

  QSize sizeHint() const override {
    QSize size = QHeaderView::sizeHint();
    size.rheight() += BandRowHeight();
    return size;
  }
  QSize minimumSizeHint() const override {
    QSize size = QHeaderView::minimumSizeHint();
    size.rheight() += BandRowHeight();
    return size;
  }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    const int bandRow = BandRowHeight();
    // The column caption is painted below the band row; with no bands the offset is 0 and the
    // section is painted as usual.
    QHeaderView::paintSection(painter, rect.adjusted(0, bandRow, 0, 0), logicalIndex);
  }

  void paintEvent(QPaintEvent* event) override {
    QHeaderView::paintEvent(event);
    const int bandRow = BandRowHeight();
    if (bandRow == 0) return;
    QPainter painter(viewport());
    // Runs of neighbouring visible sections of one band, in visual order.
    int runBand = -1;
    // A run collects neighbouring sections of one band until the band or the position breaks it.
    // Two columns of band 0, 50 and 70 wide, followed by one of band 1, 60 wide, give the runs 0
    // to 120 and 120 to 180.
    int runLeft = 0;
    int runRight = 0;
    const auto paintRun = [&] {
      // Nothing is painted before the first run begins, for columns with a negative band index, or
      // for a run without width.
      if (runBand < 0 || runRight <= runLeft) return;
      QStyleOptionHeader option;
      initStyleOption(&option);
      option.rect = QRect(runLeft, 0, runRight - runLeft, bandRow);
      option.section = 0;
      option.text = runBand < FFrame->GetBandCount() ? FFrame->GetBand(runBand).Caption : QString();
      option.textAlignment = Qt::AlignCenter;
      option.position = QStyleOptionHeader::Middle;
      style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    };
    for (int visual = 0; visual < count(); ++visual) {
      const int logical = logicalIndex(visual);
      // A hidden section is skipped without ending the run: it takes no width, so the next visible
      // column still begins where the run ends.
      if (logical < 0 || isSectionHidden(logical) || logical >= FFrame->GetColumnCount()) continue;
      const int band = FFrame->GetColumn(logical).BandIndex;
      const int left = sectionViewportPosition(logical);
      const int right = left + sectionSize(logical);
      if (band != runBand || left != runRight) {
        paintRun();
        runBand = band;
        runLeft = left;
      }
      runRight = right;
    }
    // The loop paints a run only when the next one begins, so the last one is still open here.
    paintRun();
  }

 private:
  TfrmcxGrid* FFrame;
};

}  // namespace

// --- Model

namespace {

// The grids bound to each dataset. A dataset has one handler per event: the first grid bound
// puts a fan-out there, keeping the owner's handlers to run first, and the last grid to let go
// puts the owner's handlers back. Grids may so bind and let go in any order.
struct TDataSetViews {
  struct TLinks {
    TDataSetGridModel::TSavedEvents Saved;
    std::vector<TDataSetGridModel*> Models;
  };
  static std::unordered_map<TDataSet*, TLinks>& Links() {
    static std::unordered_map<TDataSet*, TLinks> links;
    return links;
  }
  // The models bound to the dataset now (a handler may bind or let go of models).
  static std::vector<TDataSetGridModel*> ModelsOf(TDataSet* dataset) {
    // The list is returned as a copy, since a handler called while walking it may add or remove
    // models.
    const auto found = Links().find(dataset);
    return found == Links().end() ? std::vector<TDataSetGridModel*>() : found->second.Models;
  }
  static const TDataSetGridModel::TSavedEvents* SavedOf(TDataSet* dataset) {
    const auto found = Links().find(dataset);
    return found == Links().end() ? nullptr : &found->second.Saved;
  }
  using TSavedSlot = TDataSet::TDataSetNotifyEvent TDataSetGridModel::TSavedEvents::*;
  template <typename Each>
  static TDataSet::TDataSetNotifyEvent FanOut(TSavedSlot slot, Each each) {
    // The saved handler is looked up at each call, by member pointer, and copied before it runs,
    // because it may itself unbind the last grid and so remove the entry it was stored in. The
    // models are fetched after it has run, and one that has let go of the dataset meanwhile is
    // skipped.
    return [slot, each](TDataSet* dataset) {
      if (const TDataSetGridModel::TSavedEvents* saved = SavedOf(dataset))
        if (const TDataSet::TDataSetNotifyEvent handler = saved->*slot) handler(dataset);
      for (TDataSetGridModel* model : ModelsOf(dataset))
        if (model->GetDataSet() == dataset) each(model, dataset);
    };
  }

  static void Add(TDataSet* dataset, TDataSetGridModel* model) {
    // Only the first model puts in the fan-out. A second model that saved the handlers again would
    // save the fan-out itself, which would then call itself without end.
    auto [links, first] = Links().try_emplace(dataset);
    links->second.Models.push_back(model);
    if (!first) return;
    // The values are matched by position, so their order must follow the fields of TSavedEvents.
    // The owner's handlers are read only here: one set on the dataset after the first grid is
    // bound replaces the fan-out for that event.
    links->second.Saved = {dataset->BeforePost,  dataset->AfterPost,   dataset->AfterDelete,
                           dataset->AfterScroll, dataset->AfterInsert, dataset->AfterCancel,
                           dataset->AfterOpen,   dataset->BeforeClose};
    using S = TDataSetGridModel::TSavedEvents;
    dataset->BeforePost =
        FanOut(&S::BeforePost, [](TDataSetGridModel* m, TDataSet* d) { m->DataSetBeforePost(d); });
    dataset->AfterPost = FanOut(&S::AfterPost, [](TDataSetGridModel* m, TDataSet*) { m->DataSetPosted(); });
    // After a delete, an insert or a cancel the records may have other indexes, so these events
    // share one full refresh instead of following a single record.
    const auto changed = [](TDataSetGridModel* m, TDataSet*) { m->DataSetChanged(); };
    dataset->AfterDelete = FanOut(&S::AfterDelete, changed);
    dataset->AfterInsert = FanOut(&S::AfterInsert, changed);
    dataset->AfterCancel = FanOut(&S::AfterCancel, changed);
    dataset->AfterOpen = FanOut(&S::AfterOpen, changed);
    dataset->AfterScroll =
        FanOut(&S::AfterScroll, [](TDataSetGridModel* m, TDataSet* d) { m->DataSetScrolled(d); });
    dataset->BeforeClose =
        FanOut(&S::BeforeClose, [](TDataSetGridModel* m, TDataSet*) { m->DataSetClosing(); });
  }

  // With restore off the dataset is going: nothing of it is touched.
  static void Remove(TDataSet* dataset, TDataSetGridModel* model, bool restore) {
    // The entry stays while any model is left. Only the last one to go gives the owner's handlers
    // back, so the order in which grids let go does not matter.
    const auto links = Links().find(dataset);
    if (links == Links().end()) return;
    std::vector<TDataSetGridModel*>& models = links->second.Models;
    models.erase(std::remove(models.begin(), models.end(), model), models.end());
    if (!models.empty()) return;
    if (restore) {
      const TDataSetGridModel::TSavedEvents& saved = links->second.Saved;
      dataset->BeforePost = saved.BeforePost;
      dataset->AfterPost = saved.AfterPost;
      dataset->AfterDelete = saved.AfterDelete;
      dataset->AfterScroll = saved.AfterScroll;
      dataset->AfterInsert = saved.AfterInsert;
      dataset->AfterCancel = saved.AfterCancel;
      dataset->AfterOpen = saved.AfterOpen;
      dataset->BeforeClose = saved.BeforeClose;
    }
    Links().erase(links);
  }
};

}  // namespace

TDataSetGridModel::TDataSetGridModel(TfrmcxGrid* frame) : QAbstractTableModel(frame), FFrame(frame) {}

TDataSetGridModel::~TDataSetGridModel() {
  Unlink();
}

// The old dataset gets its handlers back before the new one is linked, and Resync runs last, when
// the model has its final dataset. Null leaves the model unlinked and empty.
void TDataSetGridModel::SetDataSet(TDataSet* dataset) {
  if (dataset == FDataSet) return;
  Unlink();
  Link(dataset);
  Resync();
}

void TDataSetGridModel::Link(TDataSet* dataset) {
  FDataSet = dataset;
  if (!FDataSet) return;
  // The dataset's owner may have handlers of its own: they run first, then the views follow.
  TDataSetViews::Add(FDataSet, this);
  // The model does not own the dataset. This notice lets it drop the pointer when the dataset is
  // destroyed first.
  FDataSet->GetNotifier()->Subscribe(TNotifyEvent::Bind<&TDataSetGridModel::DataSetDestroyed>(this));
}

void TDataSetGridModel::Unlink() {
  if (!FDataSet) return;
  TDataSetViews::Remove(FDataSet, this, true);
  FDataSet->GetNotifier()->Unsubscribe(TNotifyEvent::Bind<&TDataSetGridModel::DataSetDestroyed>(this));
  FDataSet = nullptr;
  // The remembered record is an index into the old dataset and would mean another record in the
  // next one.
  FPostedRecord = -1;
}

// While controls are disabled the owner is moving about for its own work, so the view does not
// follow. A record outside the rows, such as one the filter leaves out, moves no focus, but the
// detail levels still follow it.
void TDataSetGridModel::DataSetScrolled(TDataSet* dataset) {
  if (dataset->ControlsDisabled()) return;
  const int row = RowOfRecord(dataset->CurrentIndex());
  if (row >= 0 && row < FRowCount) FFrame->FollowDataSet(row);
  FFrame->UpdateDetailLinks();
}

void TDataSetGridModel::DataSetClosing() {
  // The view lets go of the rows before they are gone.
  beginResetModel();
  // Only the rows are dropped, between begin and end of a reset. FDataSet and the handlers stay,
  // so that opening the dataset again fills the view through AfterOpen.
  FRowCount = 0;
  FRowRecords.clear();
  FMapped = false;
  FScanned = 0;
  ClearGroups();
  endResetModel();
}

void TDataSetGridModel::DataSetDestroyed(TObject*) {
  // With restore off only the shared list is changed; the dying dataset's events are not written.
  // The pointer is then cleared inside the reset, so the view does not reach the dataset when it
  // asks again.
  TDataSetViews::Remove(FDataSet, this, false);
  beginResetModel();
  FDataSet = nullptr;
  FPostedRecord = -1;
  FRowCount = 0;
  FRowRecords.clear();
  FMapped = false;
  FScanned = 0;
  ClearGroups();
  endResetModel();
}

void TDataSetGridModel::DataSetBeforePost(TDataSet* dataset) {
  // An edited record keeps its index, so the rows can follow that one record; an inserted one
  // moves the records after it.
  FPostedRecord = dataset->State() == dsEdit ? dataset->EditIndex() : -1;
}

void TDataSetGridModel::DataSetPosted() {
  // The record noted before the post is used once and cleared, so a later post cannot take it
  // over. Inserts (-1), disabled controls, a closed dataset or an index past the end lead to the
  // full refresh.
  const int record = FPostedRecord;
  FPostedRecord = -1;
  if (record < 0 || FDataSet->ControlsDisabled() || !FDataSet->Active() ||
      record >= FDataSet->RecordCount()) {
    DataSetChanged();
    return;
  }
  RecordChanged(record);
}

void TDataSetGridModel::DataSetChanged() {
  if (!FDataSet->ControlsDisabled()) {
    Resync();
    return;
  }
  // The owner changes many rows at once: the view follows once, when the events are handled.
  if (FResyncQueued) return;
  FResyncQueued = true;
  // The call is queued with the model as its context, so it is dropped if the model is destroyed
  // first. FResyncQueued keeps a thousand changed rows to one refresh. The state is checked again
  // when the call runs, as the dataset may have gone or be disabled still.
  QMetaObject::invokeMethod(
      this,
      [this] {
        FResyncQueued = false;
        if (FDataSet && !FDataSet->ControlsDisabled()) Resync();
      },
      Qt::QueuedConnection);
}

void TDataSetGridModel::Update() {
  // RecordCount does not count a record being inserted, so one row is added for it. If the number
  // differs, or the rows go through a list, everything is built again; otherwise it is enough to
  // repaint the cells.
  const int rows =
      FDataSet && FDataSet->Active() ? FDataSet->RecordCount() + (FDataSet->State() == dsInsert ? 1 : 0) : 0;
  if (rows != FRowCount || FMapped) {
    Resync();
    return;
  }
  if (FRowCount > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(FRowCount - 1, columnCount() - 1));
  if (FDataSet && FDataSet->Active() && !FDataSet->IsEmpty()) {
    const int row =
        RowOfRecord(FDataSet->State() == dsInsert ? FDataSet->EditIndex() : FDataSet->CurrentIndex());
    if (row >= 0) FFrame->FollowDataSet(row);
  }
}

// Builds the rows from nothing: drop the old mapping, prepare the filters, then group, sort or
// filter as the columns ask, and focus the dataset's current record again. With no group, sorting
// or filter FMapped stays false and a row number is simply the record number. The mapping changes
// only between begin and end of the reset, so the view does not see it half done.
void TDataSetGridModel::Resync() {
  // A reset forgets the view's current cell: its column is kept.
  FFrame->RememberCurrentColumn();
  beginResetModel();
  FRowRecords.clear();
  FMapped = false;
  FScanned = 0;
  FRowCount = 0;
  ClearGroups();
  if (FDataSet && FDataSet->Active()) {
    const bool inserting = FDataSet->State() == dsInsert;
    for (TGridFilter* filter : {&FFrame->GetFilter(), &FFrame->GetLinkFilter()}) {
      if (!filter->IsFiltering()) continue;
      try {
        // Preparing ties the conditions to this dataset's fields, so it must come before
        // ScanRecords asks the filters to match records.
        filter->Prepare(FDataSet);
      } catch (const Exception&) {
        // The dataset no longer has what the filter names (another dataset or other fields).
        filter->Clear();
      }
    }
    const bool filtering = FFrame->GetFilter().IsFiltering() || FFrame->GetLinkFilter().IsFiltering();
    std::vector<int> sorted = FFrame->GetSortedColumns();
    for (int c = 0; c < FFrame->GetColumnCount(); ++c) {
      // The first column that is grouped and has a field becomes the group column; there is one
      // level of groups, and later grouped columns are passed over.
      const TGridColumn& column = FFrame->GetColumn(c);
      if (column.GroupIndex >= 0 && column.FieldIndex >= 0 && column.FieldIndex < FDataSet->FieldCount()) {
        FGroupColumn = c;
        break;
      }
    }
    if (FGroupColumn >= 0) {
      // Groups need every row, ordered by the group value first (ascending unless the column is
      // sorted itself).
      FDataSet->FetchUpTo(std::numeric_limits<int>::max() - 1);
      FMapped = true;
      ScanRecords(FRowRecords);
      // The group column goes to the front, whatever its place in the sort order, so that equal
      // group values stand together: sorted columns 2, 0 with group column 0 become 0, 2.
      // BuildGroups relies on it, as it only compares neighbours.
      std::erase(sorted, FGroupColumn);
      sorted.insert(sorted.begin(), FGroupColumn);
      std::stable_sort(FRowRecords.begin(), FRowRecords.end(),
                       [&](int a, int b) { return RecordBefore(a, b, sorted); });
      BuildGroups();
    } else if (!sorted.empty()) {
      // Sorting needs every row.
      FDataSet->FetchUpTo(std::numeric_limits<int>::max() - 1);
      // The rows are fetched before the scan, as ScanRecords sees only records that have been
      // read; otherwise later ones would be missing from the order.
      FMapped = true;
      ScanRecords(FRowRecords);
      std::sort(FRowRecords.begin(), FRowRecords.end(),
                [&](int a, int b) { return RecordBefore(a, b, sorted); });
    } else if (filtering) {
      // The records read so far; the view asks for more as it scrolls.
      FMapped = true;
      ScanRecords(FRowRecords);
    }
    // A record being inserted stands after the mapped rows.
    const int mapped = IsGrouped() ? int(FDisplay.size()) : int(FRowRecords.size());
    // With ten records of which three pass the filter there are three rows, or four while a record
    // is being inserted. Without a mapping there would be ten or eleven.
    FRowCount = (FMapped ? mapped : FDataSet->RecordCount()) + (inserting ? 1 : 0);
  }
  endResetModel();
  if (FDataSet && FDataSet->Active() && !FDataSet->IsEmpty()) {
    // The focus is set after the reset has ended, as the view has no rows to focus before that.
    // While inserting it goes to the new record, which EditIndex names.
    const int row =
        RowOfRecord(FDataSet->State() == dsInsert ? FDataSet->EditIndex() : FDataSet->CurrentIndex());
    if (row >= 0) FFrame->FollowDataSet(row);
  }
  // The master's rows changed: so may the keys its details follow.
  FFrame->UpdateDetailLinks();
}

bool TDataSetGridModel::RecordBefore(int a, int b, const std::vector<int>& sorted) const {
  // The columns are compared in the order given, and the first difference decides. Only order 2
  // turns it round; order 1 and the 0 of an unsorted group column both mean ascending. Columns
  // without a field cannot order anything and are skipped.
  for (int column : sorted) {
    const TGridColumn& c = FFrame->GetColumn(column);
    if (c.FieldIndex < 0) continue;
    const int order = CompareValues(FDataSet->RecordAt(a)[size_t(c.FieldIndex)],
                                    FDataSet->RecordAt(b)[size_t(c.FieldIndex)]);
    if (order != 0) return c.SortOrder == 2 ? order > 0 : order < 0;
  }
  // Equal records keep the dataset's order.
  return a < b;
}

// Updates the view after one record was edited without resetting it, so the other rows keep their
// place. The record is looked up in the mapping, its new place is found by binary search, and
// exactly one of remove, insert, move or repaint follows. A record that was not shown and still
// does not pass changes nothing.
void TDataSetGridModel::RecordChanged(int record) {
  if (IsGrouped()) {
    // The record may have moved to another group.
    Resync();
    return;
  }
  if (!FMapped) {
    // Without a mapping the record number is the row number, and an edit cannot move it.
    if (record < FRowCount && columnCount() > 0)
      emit dataChanged(index(record, 0), index(record, columnCount() - 1));
  } else if (record < FScanned) {
    // Only this record may have moved, left the filter or come into it: the other rows stay put.
    const std::vector<int> sorted = FFrame->GetSortedColumns();
    // These are the values after the post, so the filters and the comparisons below judge the
    // record as it is now.
    const TDataRecord& values = FDataSet->RecordAt(record);
    const bool passes = FFrame->GetLinkFilter().Matches(values) && FFrame->GetFilter().Matches(values);
    const auto found = std::find(FRowRecords.begin(), FRowRecords.end(), record);
    const int oldRow = found == FRowRecords.end() ? -1 : int(found - FRowRecords.begin());
    // Where the record belongs among the other rows.
    const auto before = [&](int other, int value) {
      // Without sorting the mapping keeps the records in dataset order, so their indexes are
      // compared.
      return sorted.empty() ? other < value : RecordBefore(other, value, sorted);
    };
    int newRow = 0;
    if (oldRow < 0) {
      newRow =
          int(std::lower_bound(FRowRecords.begin(), FRowRecords.end(), record, before) - FRowRecords.begin());
    } else {
      // The record's own entry may be out of order now, so the rows before it and after it are
      // searched separately. With values 10, 20, 30, 40 where 20 became 35, the first search ends
      // at row 1, the old row. The second finds 40 at row 3, and less the record's own place that
      // is row 2: 10, 30, 35, 40.
      newRow = int(std::lower_bound(FRowRecords.begin(), found, record, before) - FRowRecords.begin());
      if (newRow == oldRow)
        newRow =
            int(std::lower_bound(found + 1, FRowRecords.end(), record, before) - FRowRecords.begin()) - 1;
    }
    if (oldRow >= 0 && !passes) {
      beginRemoveRows(QModelIndex(), oldRow, oldRow);
      FRowRecords.erase(found);
      --FRowCount;
      endRemoveRows();
    } else if (oldRow < 0 && passes) {
      beginInsertRows(QModelIndex(), newRow, newRow);
      FRowRecords.insert(FRowRecords.begin() + newRow, record);
      ++FRowCount;
      endInsertRows();
    } else if (oldRow >= 0 && newRow != oldRow) {
      // Qt wants the target as the row before which the moved one goes, counted before the move.
      // Moving down from 1 to 2 is therefore given as 3, while moving up gives the new row itself.
      beginMoveRows(QModelIndex(), oldRow, oldRow, QModelIndex(), newRow > oldRow ? newRow + 1 : newRow);
      // The rotation shifts the rows between the old and the new place by one and keeps their
      // order. It must give exactly the move announced above, or the view's indexes would point at
      // the wrong records.
      if (newRow > oldRow)
        std::rotate(found, found + 1, FRowRecords.begin() + newRow + 1);
      else
        std::rotate(FRowRecords.begin() + newRow, found, found + 1);
      endMoveRows();
    } else if (oldRow >= 0 && columnCount() > 0) {
      emit dataChanged(index(oldRow, 0), index(oldRow, columnCount() - 1));
    }
  }
  // The edited record may have moved or left the rows, so the focus is set again from the dataset,
  // and the details are checked since their key values may have changed.
  const int row = RowOfRecord(FDataSet->CurrentIndex());
  if (row >= 0) FFrame->FollowDataSet(row);
  FFrame->UpdateDetailLinks();
}

void TDataSetGridModel::ScanRecords(std::vector<int>& rows) {
  const TGridFilter& filter = FFrame->GetFilter();
  const TGridFilter& link = FFrame->GetLinkFilter();
  const int count = FDataSet->RecordCount();
  // The scan goes on from where the last one stopped and adds only the records that pass, so
  // fetchMore can call it for each new block. A caller that wants all records looked at again sets
  // FScanned to 0 first, as Resync does.
  for (; FScanned < count; ++FScanned) {
    const TDataRecord& record = FDataSet->RecordAt(FScanned);
    if (link.Matches(record) && filter.Matches(record)) rows.push_back(FScanned);
  }
}

void TDataSetGridModel::ClearGroups() {
  // FCollapsed is left alone here, so groups the user closed stay closed when the rows are built
  // again.
  FGroupColumn = -1;
  FGroups.clear();
  FDisplay.clear();
}

void TDataSetGridModel::BuildGroups() {
  // Turns the ordered records into groups and then into display rows. An entry of FDisplay is a
  // record index from 0 up, or -1 - g for the heading of group g. Groups with the records 5, 2 and
  // 7 give -1, 5, 2, -2, 7; with the first one collapsed that is -1, -2, 7.
  const int field = FFrame->GetColumn(FGroupColumn).FieldIndex;
  for (int i = 0; i < int(FRowRecords.size()); ++i) {
    const QVariant& value = FDataSet->RecordAt(FRowRecords[size_t(i)])[size_t(field)];
    const QString text = value.isNull() ? QString() : GridValueText(value);
    // Groups are told apart by the shown text, not the value: neighbouring values that read the
    // same share a group, and NULL reads as an empty text.
    if (FGroups.empty() || FGroups.back().Text != text) FGroups.push_back(TGroup{text, i, 0});
    ++FGroups.back().Count;
  }
  for (int g = 0; g < int(FGroups.size()); ++g) {
    FDisplay.push_back(-1 - g);
    if (FCollapsed.contains(FGroups[size_t(g)].Text)) continue;
    for (int i = 0; i < FGroups[size_t(g)].Count; ++i)
      FDisplay.push_back(FRowRecords[size_t(FGroups[size_t(g)].First + i)]);
  }
}

int TDataSetGridModel::GroupOfRow(int row) const {
  if (!IsGrouped() || row < 0 || row >= int(FDisplay.size())) return -1;
  const int entry = FDisplay[size_t(row)];
  // The heading entries are decoded with the same formula that made them: -2 gives group 1.
  // Records, rows outside the list and ungrouped models give -1.
  return entry < 0 ? -1 - entry : -1;
}

void TDataSetGridModel::SetGroupExpanded(int group, bool expanded) {
  // A group out of range or already in the wanted state is ignored, which also spares the full
  // rebuild below.
  if (group < 0 || group >= GetGroupCount() || IsGroupExpanded(group) == expanded) return;
  // The state is kept by the group's text and not by its number, as numbers change when rows are
  // built again.
  if (expanded)
    FCollapsed.remove(FGroups[size_t(group)].Text);
  else
    FCollapsed.insert(FGroups[size_t(group)].Text);
  Resync();
}

void TDataSetGridModel::SetAllGroupsExpanded(bool expanded) {
  if (expanded) {
    if (FCollapsed.isEmpty()) return;
    FCollapsed.clear();
  } else {
    // Only the groups that exist now are closed; one that appears later with another text starts
    // open. Expanding clears the whole set, with texts that have no group at the moment.
    for (const TGroup& group : FGroups) FCollapsed.insert(group.Text);
  }
  Resync();
}

void TDataSetGridModel::ColumnsChanged() {
  // A grouped column comes or goes: the rows are ordered and grouped again.
  if (IsGrouped() || FFrame->IsGrouped()) {
    Resync();
    return;
  }
  // Only the columns differ here, so the rows stay mapped as they were and the reset makes the
  // view ask for the column count and captions again.
  beginResetModel();
  endResetModel();
}

void TDataSetGridModel::SortChanged() {
  Resync();
}

int TDataSetGridModel::RecordOfRow(int row) const {
  if (row < 0 || row >= FRowCount) return -1;
  // A heading entry is -1 or lower; max makes each of them -1, so that callers meet a single value
  // for "no record".
  if (IsGrouped()) return row < int(FDisplay.size()) ? std::max(FDisplay[size_t(row)], -1) : -1;
  if (FMapped) return row < int(FRowRecords.size()) ? FRowRecords[size_t(row)] : -1;
  // Without a mapping the new record stands in the middle of the others. With an insert at 2, row
  // 1 is record 1, row 2 has no record and row 3 is record 2.
  if (FDataSet->State() == dsInsert) {
    const int insertAt = FDataSet->EditIndex();
    if (row == insertAt) return -1;  // the record being inserted
    return row > insertAt ? row - 1 : row;
  }
  return row;
}

int TDataSetGridModel::RowOfRecord(int record) const {
  // The reverse of RecordOfRow: -1 means that the record has no row, because it is filtered out,
  // not scanned yet or inside a collapsed group. Without a mapping the record number comes back
  // unchecked, so a caller that needs an existing row tests it against the row count.
  if (!FDataSet || record < 0) return -1;
  if (IsGrouped()) {
    // A record being inserted is in neither list; its row is the one after the last entry, where
    // Resync counted it.
    if (FDataSet->State() == dsInsert && record == FDataSet->EditIndex()) return int(FDisplay.size());
    const auto it = std::find(FDisplay.begin(), FDisplay.end(), record);
    return it == FDisplay.end() ? -1 : int(it - FDisplay.begin());
  }
  if (FMapped) {
    if (FDataSet->State() == dsInsert && record == FDataSet->EditIndex()) return int(FRowRecords.size());
    const auto it = std::find(FRowRecords.begin(), FRowRecords.end(), record);
    return it == FRowRecords.end() ? -1 : int(it - FRowRecords.begin());
  }
  return record;
}

int TDataSetGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : FRowCount;
}

int TDataSetGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : FFrame->GetColumnCount();
}

bool TDataSetGridModel::canFetchMore(const QModelIndex& parent) const {
  // Nothing more is read during an insert: FRowCount then counts the new record too, and fetchMore
  // takes it for the number of records already shown.
  if (parent.isValid() || !FDataSet || !FDataSet->Active() || FDataSet->State() == dsInsert) return false;
  if (IsGrouped()) return false;  // grouping read every row
  // With a mapping the number of records looked at counts, not the rows shown: a filter may have
  // looked at 500 records and shown 3.
  const int known = FMapped ? FScanned : FRowCount;
  return !FDataSet->AllFetched() || known < FDataSet->RecordCount();
}

void TDataSetGridModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  if (!FMapped) {
    // The last wanted index is passed, hence the -1: with 100 rows and a step of 50 it would be
    // 149. The row count is then taken from the dataset, as fewer may have come.
    FDataSet->FetchUpTo(FRowCount + kFetchStep - 1);
    const int after = FDataSet->RecordCount();
    if (after <= FRowCount) return;
    beginInsertRows(QModelIndex(), FRowCount, after - 1);
    FRowCount = after;
    endInsertRows();
    return;
  }
  // Filtered: read on until a step of rows passes or the source ends, so the view that asked
  // gets rows to show (a view asks again only when rows arrive).
  std::vector<int> rows;
  while (int(rows.size()) < kFetchStep) {
    FDataSet->FetchUpTo(FScanned + kFetchStep - 1);
    const int before = FScanned;
    ScanRecords(rows);
    // A scan that did not move on means the source has no more records; without this test a filter
    // that nothing passes would loop for ever.
    if (FScanned == before) break;
  }
  if (rows.empty()) return;
  // New matches go to the end, which is right because this mapping is filtered only: sorted and
  // grouped rows were read in full by Resync.
  beginInsertRows(QModelIndex(), FRowCount, FRowCount + int(rows.size()) - 1);
  FRowRecords.insert(FRowRecords.end(), rows.begin(), rows.end());
  FRowCount += int(rows.size());
  endInsertRows();
}

QVariant TDataSetGridModel::CellValue(int row, int column) const {
  if (!FDataSet || !FDataSet->Active() || column < 0 || column >= FFrame->GetColumnCount()) return QVariant();
  const TGridColumn& c = FFrame->GetColumn(column);
  if (c.FieldIndex < 0 || c.FieldIndex >= FDataSet->FieldCount()) return QVariant();
  // Headings are turned away before the record is looked up. They have no record either, and
  // during an insert they would be taken for the row of the new record.
  if (IsGroupRow(row)) return QVariant();
  const int record = RecordOfRow(row);
  // The row being edited or inserted is read from the dataset's edit values and not from the
  // stored record, so the cells show what was typed before it is posted.
  const bool editRow = FDataSet->State() == dsInsert
                           ? record == -1 && row >= 0 && row < FRowCount
                           : FDataSet->State() == dsEdit && record == FDataSet->EditIndex();
  if (editRow) return FDataSet->FieldValueRef(FDataSet->Fields(c.FieldIndex));
  if (record < 0 || record >= FDataSet->RecordCount()) return QVariant();
  const TDataRecord& values = FDataSet->RecordAt(record);
  // A stored record may have fewer values than the dataset has fields; the cell is then empty.
  return size_t(c.FieldIndex) < values.size() ? values[size_t(c.FieldIndex)] : QVariant();
}

QString TDataSetGridModel::CellText(int row, int column) const {
  // A value that is not NULL proves that the dataset is open and that the column has a valid
  // field, so the lines after the NULL branch may use FieldIndex without testing it. The column
  // itself must exist, as it is looked up untested.
  const QVariant value = CellValue(row, column);
  const TGridColumn& c = FFrame->GetColumn(column);
  if (value.isNull()) {
    // BLOB columns painted as icons never show the NULL text.
    const bool blobIcon = c.Info && c.Info->EditorKind == cekBlob && c.Info->BlobPaintStyle == 0;
    return FFrame->GetShowNull() && !blobIcon ? FFrame->GetNullText() : QString();
  }
  TField* field = FDataSet->Fields(c.FieldIndex);
  if (IsBinaryFieldType(field->DataType()) && c.Info && c.Info->BlobPaintStyle == 0)
    return QStringLiteral("(BLOB)");
  if (c.Info && c.Info->EditorKind == cekUnixDateTime) return TcxUnixDateEdit::DisplayText(value);
  return GridValueText(value);
}

QVariant TDataSetGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !FDataSet) return QVariant();
  const int row = index.row();
  const int column = index.column();
  const TGridColumn& c = FFrame->GetColumn(column);
  const bool checkBox = c.Info && c.Info->EditorKind == cekCheckBox;
  // Heading rows are answered first and completely, so none of the cell rules below run for them.
  if (const int group = GroupOfRow(row); group >= 0) {
    // A group row: its text spans the row (the view spans the first column).
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole: {
        // The edit value too: the cell painter draws a cell without value as NULL.
        if (column != FFrame->FirstShownColumn()) return QVariant();
        const TGridColumn& grouped = FFrame->GetColumn(FGroupColumn);
        const QString caption = grouped.Info ? grouped.Info->Caption : QString();
        // After the arrow that shows whether the group is open come the caption, the group's text
        // and its number of records, such as "Country: France (12)".
        return QStringLiteral("%1 %2: %3 (%4)")
            .arg(IsGroupExpanded(group) ? QChar(0x25BE) : QChar(0x25B8))
            .arg(caption, GroupText(group))
            .arg(GroupRecordCount(group));
      }
      case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
      }
      case Qt::BackgroundRole:
        return QColor(235, 235, 235);
      default:
        return QVariant();
    }
  }
  switch (role) {
    case Qt::DisplayRole: {
      if (checkBox) return QVariant();
      QString text = CellText(row, column);
      // The handler may change the text here and the colour in the foreground role below. Each
      // role calls it anew with the unchanged cell text, so it has to decide from the cell and not
      // from an earlier call.
      if (FFrame->OnCustomDrawCell) {
        QColor foreground;
        FFrame->OnCustomDrawCell(FFrame, index, text, foreground);
      }
      return text;
    }
    case Qt::EditRole:
      return CellValue(row, column);
    case Qt::DecorationRole:
      if (FFrame->OnCellImage) {
        const QIcon icon = FFrame->OnCellImage(FFrame, index);
        if (!icon.isNull()) return icon;
      }
      return QVariant();
    case Qt::CheckStateRole: {
      if (!checkBox) return QVariant();
      const QVariant value = CellValue(row, column);
      if (value.isNull())
        return c.Info->AllowGrayed ? QVariant(Qt::PartiallyChecked) : QVariant(Qt::Unchecked);
      // A Boolean column may hold what is no Boolean (SQLite keeps 2 or 'yes' in one): a value of
      // no Boolean reading is shown undecided, never as one of the two.
      bool checked = false;
      if (!TryVariantToBoolean(value, checked)) return Qt::PartiallyChecked;
      return checked ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::ForegroundRole: {
      QColor foreground;
      // The NULL colour is used only where a NULL text is really drawn, so not for BLOB icons or
      // an empty NULL text. A custom handler runs after it and may choose another colour.
      if (FFrame->GetShowNull() && CellValue(row, column).isNull() && !CellText(row, column).isEmpty())
        foreground = FFrame->GetNullColor();
      if (FFrame->OnCustomDrawCell) {
        QString text = CellText(row, column);
        FFrame->OnCustomDrawCell(FFrame, index, text, foreground);
      }
      return foreground.isValid() ? QVariant(foreground) : QVariant();
    }
    case Qt::BackgroundRole: {
      // A highlighted field wins over the stripes, which colour the rows 1, 3, 5 and so on,
      // counted from 0.
      if (c.Info && FFrame->IsHighlighted(c.Info->FieldName)) return QColor(255, 255, 200);
      if (FFrame->GetStriped() && row % 2 == 1) return QColor(255, 255, 225);
      return QVariant();
    }
    case Qt::TextAlignmentRole:
      if (!c.Info) return QVariant();
      switch (c.Info->Alignment) {
        case 1:
          return int(Qt::AlignLeft | Qt::AlignVCenter);
        case 2:
          return int(Qt::AlignRight | Qt::AlignVCenter);
        case 3:
          return int(Qt::AlignCenter);
        default:
          return QVariant();
      }
    default:
      return QVariant();
  }
}

QVariant TDataSetGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= FFrame->GetColumnCount()) return QVariant();
    const TGridColumn& c = FFrame->GetColumn(section);
    return c.Info ? c.Info->Caption : QVariant();
  }
  // In a grouped view row 4 may show record 2, and its number is then 3. In other views, sorted
  // ones too, the number is the place in the view.
  if (IsGrouped()) {
    // Records are numbered as the dataset holds them; group rows are not numbered.
    const int record = RecordOfRow(section);
    return record < 0 ? QVariant(QString()) : QVariant(FFrame->RowNumberText(record + 1));
  }
  return FFrame->RowNumberText(section + 1);
}

Qt::ItemFlags TDataSetGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags result = QAbstractTableModel::flags(index);
  if (!index.isValid() || !FDataSet) return result;
  // Group rows are neither selected nor edited.
  if (IsGroupRow(index.row())) return Qt::ItemIsEnabled;
  const TGridColumn& c = FFrame->GetColumn(index.column());
  // A cell can be edited only if the grid, the column, the dataset and the field all allow it. The
  // field is asked last, after its index has been tested.
  const bool editable = !FFrame->GetReadOnly() && c.Info && !c.Info->ReadOnly && FDataSet->CanModify() &&
                        c.FieldIndex >= 0 && !FDataSet->Fields(c.FieldIndex)->ReadOnly();
  if (editable) {
    // A check box is toggled in the cell itself, so it does not get the editable flag and no
    // editor opens on top of it.
    if (c.Info->EditorKind == cekCheckBox)
      result |= Qt::ItemIsUserCheckable;
    else
      result |= Qt::ItemIsEditable;
  }
  return result;
}

bool TDataSetGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || !FDataSet || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
    return false;
  QVariant newValue = value;
  // Only a full check gives true; the undecided state is written as false.
  if (role == Qt::CheckStateRole)
    newValue = value.toInt() == Qt::Checked;
  else if (role != Qt::EditRole)
    return false;
  try {
    // Focusing comes first: it moves the dataset to this row, which posts the row left. The value
    // is then set without posting, so further cells of the row can be filled before the record is
    // saved.
    FFrame->FocusCell(index.row(), index.column());
    FFrame->SetCellValue(index.row(), index.column(), newValue, false);
  } catch (const Exception& error) {
    FFrame->ReportEditError(error);
    return false;
  }
  // The whole row is repainted, as setting one field may change what other columns of the record
  // show.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  if (FFrame->OnEditValueChanged) FFrame->OnEditValueChanged(FFrame, index);
  return true;
}

namespace {

// The grid's table: a result with columns and no row says so in the empty rows.
class TGridTableView : public QTableView {
 public:
  using QTableView::QTableView;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QTableView::paintEvent(event);
    // While more rows can still be read the table is not known to be empty, so the text waits.
    if (!model() || model()->rowCount() > 0 || model()->columnCount() == 0 || model()->canFetchMore({}))
      return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QRect area = viewport()->rect().adjusted(4, 4, -4, -4);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     PackText("scxGridNoDataInfoText"));
  }
};

}  // namespace

// --- Frame

TfrmcxGrid::TfrmcxGrid(QWidget* owner) : TfrmBase(owner), FColumnInfos(std::make_unique<TColumnInfoList>()) {
  setObjectName(QStringLiteral("frmcxGrid"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FView = new TGridTableView(this);
  FView->setObjectName(QStringLiteral("dgData"));
  FModel = new TDataSetGridModel(this);
  FDelegate = new TcxGridEditorDelegate(this);
  FView->setHorizontalHeader(new TBandedHeaderView(this));
  FView->setModel(FModel);
  FView->setItemDelegate(FDelegate);
  // This is the single-cell mode; SetMultiSelect replaces both settings by whole rows.
  FView->setSelectionBehavior(QAbstractItemView::SelectItems);
  FView->setSelectionMode(QAbstractItemView::SingleSelection);
  FView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  FView->verticalHeader()->setVisible(false);
  FView->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FView->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    if (BuildHeaderMenu(&menu, FView->horizontalHeader()->logicalIndexAt(at)))
      menu.exec(FView->horizontalHeader()->mapToGlobal(at));
  });
  // The view gets the key presses and the viewport the resizes, so both are watched by the one
  // eventFilter.
  FView->installEventFilter(this);
  FView->viewport()->installEventFilter(this);
  // The view above the detail levels' tabs (hidden until a level is added).
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(FView);
  FDetailTabs = new QTabWidget(splitter);
  FDetailTabs->setObjectName(QStringLiteral("tcDetails"));
  FDetailTabs->setVisible(false);
  splitter->addWidget(FDetailTabs);
  layout->addWidget(splitter);
  connect(FView, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { HandleDoubleClick(index); });
  FEmptyLabel = new QLabel(FView->viewport());
  FEmptyLabel->setObjectName(QStringLiteral("lbEmpty"));
  FEmptyLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // The label lies over the viewport, and clicks must still reach the view beneath it.
  FEmptyLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  FEmptyLabel->setStyleSheet(QStringLiteral("color: gray; padding-top: 6px;"));
  FEmptyLabel->hide();
  // Resync ends in a reset, which may put group rows elsewhere, so the spans are set again each
  // time.
  connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
    UpdateGroupSpans();
    UpdateEmptyText();
  });
  connect(FModel, &QAbstractItemModel::rowsInserted, this, [this] { UpdateEmptyText(); });
  connect(FModel, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateEmptyText(); });
  // This is connected after setModel, because setting a model gives the view a new selection model
  // and a connection to the old one would be lost.
  connect(FView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // The user moved to another row: the dataset follows (posting the row left).
            TDataSet* dataset = GetDataSet();
            // FFocusing is set while the view follows the dataset; without the test that move
            // would be sent back to the dataset as if the user had made it.
            if (FFocusing || !current.isValid() || !dataset || !dataset->Active()) return;
            const int record = FModel->RecordOfRow(current.row());
            // Group rows and the row of a new record have no record to go to, and a row that is
            // current already needs no move.
            if (record < 0 || record == dataset->CurrentIndex()) return;
            try {
              // SetRecNo counts from 1 and the record indexes from 0.
              dataset->SetRecNo(record + 1);
            } catch (const Exception& error) {
              // The row left is still being edited (the server refused it): the focus goes back
              // to it, so what works on the focused cell works on that row.
              FollowDataSet(FModel->RowOfRecord(dataset->CurrentIndex()));
              ReportEditError(error);
            }
          });
}

bool TfrmcxGrid::BuildHeaderMenu(QMenu* menu, int column) {
  // The false returned here, as for an empty menu at the end, tells the caller to show nothing. A
  // click beside the columns gives column -1 and ends here.
  if (!FHeaderMenuAdditions || column < 0 || column >= GetColumnCount()) return false;
  const auto text = [](const char* key, const char* value) {
    return GetCurrentLocalizer()->LocalizeString(QLatin1String(key), QLatin1String(value));
  };
  if (FColumnSorting) {
    menu->addAction(text("langSortAscending", "Sort Ascending"), this, [this, column] {
      // The old sorting is cleared first, so this column becomes the only one; AddSortColumn alone
      // would put it after the others.
      ClearSorting();
      AddSortColumn(column, 1);
    });
    menu->addAction(text("langSortDescending", "Sort Descending"), this, [this, column] {
      ClearSorting();
      AddSortColumn(column, 2);
    });
    menu->addSeparator();
    menu->addAction(text("langAdvancedSort", "Advanced sort..."), this, [this] { ExecuteAdvancedSort(); });
    menu->addSeparator();
    menu->addAction(text("langClearSorting", "Clear Sorting"), this, [this] { ClearSorting(); });
  }
  if (FFixedBandsEnabled) {
    menu->addSeparator();
    QAction* fixed = menu->addAction(text("langFixed", "Fixed"));
    fixed->setCheckable(true);
    fixed->setChecked(IsColumnFixed(column));
    connect(fixed, &QAction::triggered, this,
            [this, column](bool checked) { SetColumnFixed(column, checked); });
  }
  return !menu->actions().isEmpty();
}

bool TfrmcxGrid::ExecuteAdvancedSort() {
  // The sorter is made at the first use and kept, so it goes on with the localizer that was
  // current then.
  if (!FSorter) FSorter = std::make_unique<TcxGridColumnSorter>(GetCurrentLocalizer(), nullptr);
  return FSorter->Execute(this);
}

TfrmcxGrid::~TfrmcxGrid() {
  // The dataset gets its handlers back while the frame is still whole, as the Resync behind this
  // call asks the frame for its columns and filters. The detail grids go next, and the view goes
  // before the members it is drawn from.
  FModel->SetDataSet(nullptr);
  for (TDetailLevel& level : FDetails) delete level.Grid;
  FDetails.clear();
  // The view asks the model (and the model this frame) while it is torn down.
  delete FView;
}

void TfrmcxGrid::SetDataSet(TDataSet* dataset) {
  // A filter names the fields of the dataset it was made for.
  if (dataset != GetDataSet()) FFilter.Clear();
  // The columns are not built here: they still refer to field numbers of the old dataset until the
  // caller builds them for the new one, as AddDetailLevel does.
  FModel->SetDataSet(dataset);
}

void TfrmcxGrid::SetViewKind(int kind) {
  if (kind == FViewKind) return;
  // The first handler still sees the old kind and columns, the second the new ones. Building the
  // columns anew drops their sorting.
  if (OnBeforeViewChange) OnBeforeViewChange(this);
  FViewKind = kind;
  BuildColumns();
  if (OnAfterViewChange) OnAfterViewChange(this);
}

void TfrmcxGrid::BuildColumns() {
  if (GetDataSet()) BuildColumnsFromFields(nullptr, GetDataSet());
}

void TfrmcxGrid::BuildColumnsFromFields(TColumnInfoList* list, TDataSet* dataset) {
  VG_ASSERT(dataset, "BuildColumnsFromFields: no dataset");
  // Without a list the frame's own one is used. Its descriptions must outlive the columns, which
  // keep pointers to them; the same goes for a list the caller passes.
  if (!list) list = FColumnInfos.get();
  list->Clear();
  for (int i = 0; i < dataset->FieldCount(); ++i) {
    TField* field = dataset->Fields(i);
    TFieldDescription description;
    description.FieldName = field->FieldName();
    description.DisplayLabel = field->DisplayLabel();
    description.DataType = field->DataType();
    description.DataSize = field->Size();
    description.Visible = field->Visible();
    TColumnInfo* info = list->AddField(description, field->DataType() == ftWideMemo);
    // The handler runs before the view columns are made, so changes it makes to the description,
    // such as a caption or a hidden flag, take effect at once.
    if (OnColumnInfoCreated) OnColumnInfoCreated(this, field, info);
  }
  BuildViewColumns(list, dataset);
}

void TfrmcxGrid::BuildViewColumns(TColumnInfoList* list, TDataSet* dataset) {
  VG_ASSERT(list, "BuildViewColumns: no list");
  VG_ASSERT(dataset, "BuildViewColumns: no dataset");
  FColumns.clear();
  // The model is told as soon as the columns are gone, so the view does not ask for old columns
  // while new ones are made. If one fails, all are dropped again and the error goes on: the grid
  // has all its columns or none.
  FModel->ColumnsChanged();
  try {
    for (int i = 0; i < list->GetCount(); ++i) CreateViewColumn(list->GetItem(i), dataset);
    HideEmptyBands();
  } catch (...) {
    FColumns.clear();
    FModel->ColumnsChanged();
    throw;
  }
  FModel->ColumnsChanged();
  // Hiding and widths are set on the header's sections, so this waits until the model has
  // announced the new columns.
  UpdateColumnVisibility();
  UpdateHeaderHeight();
}

void TfrmcxGrid::AddColumn(TColumnInfo* info) {
  VG_ASSERT(GetDataSet(), "AddColumn: no dataset");
  CreateViewColumn(info, GetDataSet());
  FModel->ColumnsChanged();
  UpdateColumnVisibility();
}

void TfrmcxGrid::CreateViewColumn(TColumnInfo* info, TDataSet* dataset) {
  VG_ASSERT(info, "CreateViewColumn: no description");
  TGridColumn column;
  column.Info = info;
  // A result may hold several columns of one name ("select id, id * 10 as id"): the n-th column
  // of a name shows the n-th field of that name, never the first one's values again.
  int earlier = 0;
  for (const TGridColumn& other : FColumns)
    if (other.Info && other.Info->FieldName.compare(info->FieldName, Qt::CaseInsensitive) == 0) ++earlier;
  TField* field = nullptr;
  for (int i = 0; i < dataset->FieldCount() && !field; ++i)
    if (dataset->Fields(i)->FieldName().compare(info->FieldName, Qt::CaseInsensitive) == 0 && earlier-- == 0)
      field = dataset->Fields(i);
  // If there are more columns of a name than fields, the lookup by name decides. Still no field
  // gives index -1, and the cells stay empty.
  if (!field) field = dataset->FindField(info->FieldName);
  column.FieldIndex = field ? dataset->IndexOfField(field) : -1;
  ApplyColumnInfo(column);
  // A field that is not visible hides its column even if the description would show it; the
  // reverse does not hold.
  if (field && !field->Visible()) column.Visible = false;
  FColumns.push_back(column);
}

void TfrmcxGrid::ApplyColumnInfo(TGridColumn& column) {
  const TColumnInfo* info = column.Info;
  const int band = info->BandIndex;
  // A column may ask for band 0 when there are no bands at all, and the default band is then made
  // for it. Any other missing band is an error, which BuildViewColumns answers by dropping all
  // columns.
  if (band >= GetBandCount()) {
    if (band == 0 && FBands.empty())
      CreateDefaultBand();
    else
      throw Exception(QStringLiteral("Band %1 not found.").arg(band));
  }
  column.BandIndex = band;
  // A grouped column is not shown as a column, since its value already stands in the group rows.
  column.GroupIndex = info->Grouped ? 0 : -1;
  column.Visible = !info->Hidden && !info->Grouped && info->VisibleLevel >= 0;
}

void TfrmcxGrid::HideEmptyBands() {
  for (size_t b = 0; b < FBands.size(); ++b) {
    bool visible = false;
    for (const TGridColumn& column : FColumns)
      if (column.BandIndex == int(b) && column.Visible) visible = true;
    // Bands are only ever hidden here; a band that was hidden stays so even if it has visible
    // columns.
    if (!visible) FBands[b].Visible = false;
  }
}

void TfrmcxGrid::UpdateColumnVisibility() {
  for (int i = 0; i < GetColumnCount(); ++i) {
    const TGridColumn& column = FColumns[size_t(i)];
    // A column shows only if it and its band are both visible. A band index past the end counts as
    // visible, so columns stay on show after ClearBands.
    const bool bandVisible =
        column.BandIndex < GetBandCount() ? FBands[size_t(column.BandIndex)].Visible : true;
    FView->setColumnHidden(i, !column.Visible || !bandVisible);
    // A unit of the description's width becomes three pixels, so 20 gives 60. A width of 0 leaves
    // the column as wide as it is.
    if (column.Info && column.Info->Width > 0) FView->setColumnWidth(i, column.Info->Width * 3);
  }
}

void TfrmcxGrid::ClearColumns() {
  // The columns go first, as they point to the descriptions that are cleared next.
  FColumns.clear();
  FColumnInfos->Clear();
  FModel->ColumnsChanged();
}

TColumnInfo* TfrmcxGrid::FindColumnInfo(const TField* field) const {
  if (!field) return nullptr;
  const int column = FindColumnOfField(field->FieldName());
  return column < 0 ? nullptr : FColumns[size_t(column)].Info;
}

int TfrmcxGrid::FindColumnOfField(const QString& fieldName) const {
  // Names are compared without case, and of several columns with one name the first is found.
  for (int i = 0; i < GetColumnCount(); ++i) {
    const TColumnInfo* info = FColumns[size_t(i)].Info;
    if (info && info->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

TColumnInfo* TfrmcxGrid::GetFocusedColumnInfo() const {
  const QModelIndex current = FView->currentIndex();
  return current.isValid() ? FColumns[size_t(current.column())].Info : nullptr;
}

TField* TfrmcxGrid::GetFocusedField() const {
  const QModelIndex current = FView->currentIndex();
  TDataSet* dataset = GetDataSet();
  if (!current.isValid() || !dataset) return nullptr;
  const int index = FColumns[size_t(current.column())].FieldIndex;
  return index < 0 ? nullptr : dataset->Fields(index);
}

// --- Bands

void TfrmcxGrid::AddBand(const QString& caption, bool fixedLeft, bool visible) {
  FBands.push_back({caption, fixedLeft, visible});
}

void TfrmcxGrid::CreateDefaultBand() {
  // A second default band is refused while the first one's index is remembered; ClearBands forgets
  // it, after which a new one may be made.
  if (FDefaultBand >= 0) throw Exception(QStringLiteral("Default band already exists."));
  FDefaultBand = GetBandCount();
  AddBand(QString());
}

void TfrmcxGrid::SetBandHeaders(bool visible) {
  FBandHeaders = visible;
  UpdateHeaderHeight();
}

void TfrmcxGrid::UpdateHeaderHeight() {
  FView->horizontalHeader()->updateGeometry();
  // The view takes its header's height when it lays out its geometries (a protected slot).
  QMetaObject::invokeMethod(FView, "updateGeometries");
  FView->horizontalHeader()->viewport()->update();
}

void TfrmcxGrid::ClearBands() {
  FBands.clear();
  FDefaultBand = -1;
}

// --- Detail levels

TfrmcxGrid* TfrmcxGrid::AddDetailLevel(TDataSet* dataset, const QString& caption,
                                       const QString& masterKeyFieldNames, const QString& keyFieldNames,
                                       const QString& detailKeyFieldNames, TColumnInfoList* columns,
                                       TBandInfoList* bands) {
  VG_ASSERT(dataset, "AddDetailLevel: no dataset");
  VG_ASSERT(!HasDetailLevel(dataset), "AddDetailLevel: the dataset has a level already");
  // Field names are separated by semicolons and trimmed, and empty ones are left out: "Id; Year;"
  // gives Id and Year.
  const auto names = [](const QString& text) {
    QStringList list = text.split(u';', Qt::SkipEmptyParts);
    for (QString& name : list) name = name.trimmed();
    return list;
  };
  TDetailLevel level;
  level.DataSet = dataset;
  level.MasterKeys = names(masterKeyFieldNames);
  level.DetailKeys = names(detailKeyFieldNames);
  level.Keys = names(keyFieldNames);
  // The keys are used in pairs by position, so the n-th master field is compared with the n-th
  // detail field.
  VG_ASSERT(level.MasterKeys.size() == level.DetailKeys.size(),
            "AddDetailLevel: master and detail key fields differ in number");
  // The number is one more than the levels so far and makes an access key for the tab: the first
  // level might read "&1 Orders (CustomerId)".
  level.Caption =
      QStringLiteral("&%1 %2 (%3)").arg(GetDetailLevelCount() + 1).arg(caption, detailKeyFieldNames);

  auto* grid = new TfrmcxGrid(FDetailTabs);
  grid->setObjectName(QString());
  // The level's view behaves as this frame's view does.
  grid->SetReadOnly(FReadOnly);
  grid->SetAllowDeleting(FAllowDeleting);
  grid->SetAllowInserting(FAllowInserting);
  grid->SetShowNull(FShowNull);
  grid->SetNullText(FNullText);
  grid->SetNullColor(FNullColor);
  grid->SetStriped(FStriped);
  grid->SetRowNumbers(FRowNumbers, FRowNumberDigits, FZeroPadding);
  grid->SetColumnSorting(FColumnSorting);
  grid->SetColumnFiltering(FColumnFiltering);
  grid->SetFilterCaseInsensitive(FFilter.IsCaseInsensitive());
  grid->GetView()->setSelectionMode(FView->selectionMode());
  grid->GetView()->setSelectionBehavior(FView->selectionBehavior());
  grid->GetView()->setEditTriggers(FView->editTriggers());
  // A level's events are passed on with this frame as the sender. The handlers are looked up when
  // the event comes, so they may be set after the level was added.
  grid->OnEnterKey = [this](TfrmcxGrid*) {
    if (OnEnterKey) OnEnterKey(this);
  };
  grid->OnEscapeKey = [this](TfrmcxGrid*) {
    if (OnEscapeKey) OnEscapeKey(this);
  };
  grid->OnRowDblClick = [this](TfrmcxGrid*) {
    if (OnRowDblClick) OnRowDblClick(this);
  };
  grid->OnCustomDrawCell = [this](TfrmcxGrid*, const QModelIndex& index, QString& text, QColor& foreground) {
    if (OnCustomDrawCell) OnCustomDrawCell(this, index, text, foreground);
  };
  grid->OnEditError = [this](TfrmcxGrid*, const Exception& error) { ReportEditError(error); };
  try {
    if (bands)
      for (int i = 0; i < bands->GetCount(); ++i) {
        TBandInfo* band = bands->GetItem(i);
        grid->AddBand(band->GetCaption(), band->GetFixedLeft(), band->GetVisible());
      }
    level.Grid = grid;
    // The link first, so the level never shows rows of another master record.
    UpdateDetailLink(level);
    grid->SetDataSet(dataset);
    if (columns)
      grid->BuildViewColumns(columns, dataset);
    else
      grid->BuildColumnsFromFields(nullptr, dataset);
    grid->BestFitColumns();
  } catch (...) {
    // The grid is not yet in FDetails or on a tab, so on failure it can be deleted without leaving
    // anything that points to it. Deleting it also unbinds its dataset.
    delete grid;
    throw;
  }
  FDetails.push_back(level);
  FDetailTabs->addTab(grid, level.Caption);
  UpdateDetailTabs();
  return grid;
}

bool TfrmcxGrid::HasDetailLevel(const TDataSet* dataset) const {
  return GetDetailGrid(dataset) != nullptr;
}

TfrmcxGrid* TfrmcxGrid::GetDetailGrid(const TDataSet* dataset) const {
  for (const TDetailLevel& level : FDetails)
    if (level.DataSet == dataset) return level.Grid;
  return nullptr;
}

QString TfrmcxGrid::GetDetailLevelCaption(int index) const {
  return FDetails.at(size_t(index)).Caption;
}

void TfrmcxGrid::RemoveDetailLevel(TDataSet* dataset) {
  const auto it = std::find_if(FDetails.begin(), FDetails.end(),
                               [dataset](const TDetailLevel& level) { return level.DataSet == dataset; });
  if (it == FDetails.end()) throw Exception(QStringLiteral("There is no level."));
  TfrmcxGrid* grid = it->Grid;
  // The level leaves the list before its grid is deleted, so that nothing walking FDetails
  // meanwhile finds a dead grid. The tab widget drops the page when the grid goes.
  FDetails.erase(it);
  delete grid;
  UpdateDetailTabs();
}

void TfrmcxGrid::SetAlwaysShowDetailTabs(bool value) {
  FAlwaysShowDetailTabs = value;
  UpdateDetailTabs();
}

bool TfrmcxGrid::GetDetailTabsVisible() const {
  // A single level needs no tab to choose it by, so its tab bar shows only on request; from two
  // levels on it is shown.
  return !FDetails.empty() && (FDetails.size() > 1 || FAlwaysShowDetailTabs);
}

void TfrmcxGrid::UpdateDetailTabs() {
  FDetailTabs->setVisible(!FDetails.empty());
  FDetailTabs->tabBar()->setVisible(GetDetailTabsVisible());
}

TfrmcxGrid* TfrmcxGrid::GetFocusedLevel() {
  QWidget* focused = QApplication::focusWidget();
  // The search goes down through nested levels and gives the innermost grid that holds the focus.
  // If no level holds it, the answer is this grid, even when the focus is elsewhere in the
  // program.
  for (const TDetailLevel& level : FDetails)
    if (focused && level.Grid->isAncestorOf(focused)) return level.Grid->GetFocusedLevel();
  return this;
}

void TfrmcxGrid::UpdateDetailLinks() {
  for (const TDetailLevel& level : FDetails) UpdateDetailLink(level);
}

void TfrmcxGrid::UpdateDetailLink(const TDetailLevel& level) {
  TDataSet* master = GetDataSet();
  // A record being inserted does not count as current: its details do not exist yet, so the level
  // shows none.
  const bool current = master && master->Active() && !master->IsEmpty() && master->State() != dsInsert;
  TGridFilter link;
  for (int i = 0; i < level.MasterKeys.size(); ++i) {
    TGridFilterCondition condition;
    condition.FieldName = level.DetailKeys[i];
    // Without a current master record nothing matches: a comparison with NULL is never true.
    if (current) condition.Value = master->GetFieldValue(master->FieldByName(level.MasterKeys[i]));
    link.Add(condition);
  }
  TGridFilter& target = level.Grid->GetLinkFilter();
  // The new link is compared with the old one, as this runs at each scroll of the master. Without
  // the test every move would rebuild the level's rows, even if the keys were the same.
  const bool same = target.GetConditions().size() == link.GetConditions().size() &&
                    std::equal(link.GetConditions().begin(), link.GetConditions().end(),
                               target.GetConditions().begin(), [](const auto& a, const auto& b) {
                                 return a.FieldName == b.FieldName && a.Value == b.Value;
                               });
  if (same) return;
  target = std::move(link);
  // When a level is being added its grid has no dataset yet; the SetDataSet that follows builds
  // the rows with this link in place.
  if (level.Grid->GetDataSet()) level.Grid->GetModel()->Resync();
}

void TfrmcxGrid::SetFixedBands(int fixedBandIndex, int normalBandIndex) {
  FFixedBandIndex = fixedBandIndex;
  FNormalBandIndex = normalBandIndex;
  // A negative index for either band turns the feature off, and with it the menu item and
  // SetColumnFixed.
  FFixedBandsEnabled = fixedBandIndex >= 0 && normalBandIndex >= 0;
}

bool TfrmcxGrid::IsColumnFixed(int column) const {
  return FFixedBandsEnabled && GetColumn(column).BandIndex == FFixedBandIndex;
}

void TfrmcxGrid::SetColumnFixed(int column, bool fixed) {
  if (!FFixedBandsEnabled) return;
  // The column is copied before it is erased, and it keeps its sorting in the new place. Its index
  // changes, as do those of the columns between, so indexes held from before are no longer valid.
  TGridColumn moved = GetColumn(column);
  moved.BandIndex = fixed ? FFixedBandIndex : FNormalBandIndex;
  FColumns.erase(FColumns.begin() + column);
  // Fixed columns go to the end of the fixed band, released ones to the front of the normal band.
  auto at = FColumns.begin();
  // The place is after the last column of the fixed band, or the very front if it has none.
  if (fixed) {
    for (auto it = FColumns.begin(); it != FColumns.end(); ++it)
      if (it->BandIndex == FFixedBandIndex) at = it + 1;
  } else {
    at = std::find_if(FColumns.begin(), FColumns.end(),
                      [this](const TGridColumn& c) { return c.BandIndex == FNormalBandIndex; });
  }
  FColumns.insert(at, moved);
  // The fixed band is shown only while it holds a visible column, so it appears with the first
  // fixed one and goes with the last.
  bool fixedVisible = false;
  for (const TGridColumn& c : FColumns)
    if (c.BandIndex == FFixedBandIndex && c.Visible) fixedVisible = true;
  if (FFixedBandIndex < GetBandCount()) FBands[size_t(FFixedBandIndex)].Visible = fixedVisible;
  FModel->ColumnsChanged();
  UpdateColumnVisibility();
}

// --- Settings

void TfrmcxGrid::SetReadOnly(bool value) {
  FReadOnly = value;
}

void TfrmcxGrid::SetShowNull(bool value) {
  FShowNull = value;
  // The painting delegate has its own copy of this setting, so both must be set together; the NULL
  // text and the stripes below work the same way.
  FDelegate->Settings().Null.Show = value;
  FView->viewport()->update();
}

void TfrmcxGrid::SetNullText(const QString& value) {
  FNullText = value;
  FDelegate->Settings().Null.Text = value;
  FView->viewport()->update();
}

void TfrmcxGrid::SetStriped(bool value) {
  FStriped = value;
  FDelegate->Settings().Striped = value;
  FView->viewport()->update();
}

void TfrmcxGrid::SetRowNumbers(bool show, int digits, bool zeroPadding) {
  FRowNumbers = show;
  FRowNumberDigits = digits;
  FZeroPadding = zeroPadding;
  // The numbers stand in the vertical header, which stays hidden in grid mode even when they are
  // asked for.
  FView->verticalHeader()->setVisible(FRowNumbers && !FGridMode);
}

QString TfrmcxGrid::RowNumberText(int recNo) const {
  if (!FRowNumbers) return QString();
  // With four digits and padding, record 7 reads 0007; a longer number is not cut.
  return FZeroPadding ? QStringLiteral("%1").arg(recNo, FRowNumberDigits, 10, QLatin1Char('0'))
                      : QString::number(recNo);
}

void TfrmcxGrid::SetMultiSelect(bool value) {
  // DeleteSelection reads this mode to tell whether several rows may be meant, so mode and
  // behaviour are changed together.
  FView->setSelectionMode(value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  FView->setSelectionBehavior(value ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TfrmcxGrid::SetColumnAutoWidth(bool value) {
  FView->horizontalHeader()->setSectionResizeMode(value ? QHeaderView::Stretch : QHeaderView::Interactive);
}

void TfrmcxGrid::SetImmediateEditor(bool value) {
  FView->setEditTriggers(value ? QAbstractItemView::AllEditTriggers
                               : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
}

void TfrmcxGrid::SetGridMode(bool value) {
  if (value == FGridMode) return;
  FGridMode = value;
  // Grid mode turns the group box off, and leaving the mode does not bring it back. Sorting and
  // filtering are switched on again on leaving, whatever they were before.
  FGroupByBox = FGroupByBox && !value;
  FColumnSorting = !value;
  FColumnFiltering = !value;
  if (value) ClearSorting();
  // The same values are passed again only to have the header's visibility worked out for the new
  // mode.
  SetRowNumbers(FRowNumbers, FRowNumberDigits, FZeroPadding);
}

// --- Sorting

void TfrmcxGrid::ClearSorting() {
  for (TGridColumn& column : FColumns) {
    column.SortOrder = 0;
    column.SortIndex = -1;
  }
  FModel->SortChanged();
}

void TfrmcxGrid::AddSortColumn(int column, int order) {
  // The new column ranks after all the others: with ranks 0 and 1 in use it gets 2. A column that
  // is sorted already moves to the last rank, as its own old rank counts too.
  int next = 0;
  for (const TGridColumn& c : FColumns)
    if (c.SortOrder != 0) next = std::max(next, c.SortIndex + 1);
  TGridColumn& target = GetColumn(column);
  target.SortOrder = order;
  target.SortIndex = next;
  FModel->SortChanged();
}

std::vector<int> TfrmcxGrid::GetSortedColumns() const {
  std::vector<int> sorted;
  for (int i = 0; i < GetColumnCount(); ++i)
    if (FColumns[size_t(i)].SortOrder != 0) sorted.push_back(i);
  // The columns were collected by position and are put in order of rank here, so the first entry
  // is the main sort column.
  std::stable_sort(sorted.begin(), sorted.end(), [this](int a, int b) {
    return FColumns[size_t(a)].SortIndex < FColumns[size_t(b)].SortIndex;
  });
  return sorted;
}

// --- Filtering

void TfrmcxGrid::SetFilter(const TGridFilter& filter) {
  // The work is done on a copy: if Prepare fails, for instance on a field that does not exist, the
  // filter in use stays as it was. The copy also lets SetFilterCaseInsensitive pass FFilter
  // itself.
  TGridFilter prepared = filter;
  // The case rule belongs to the grid and replaces the one in the filter passed in.
  prepared.SetCaseInsensitive(FFilter.IsCaseInsensitive());
  // Without a dataset the filter is only stored; Resync prepares it once there is one.
  if (GetDataSet()) prepared.Prepare(GetDataSet());
  FFilter = std::move(prepared);
  FModel->Resync();
}

void TfrmcxGrid::ClearFilter() {
  if (FFilter.IsEmpty()) return;
  FFilter.Clear();
  FModel->Resync();
}

void TfrmcxGrid::SetFilterCaseInsensitive(bool value) {
  if (value == FFilter.IsCaseInsensitive()) return;
  // The flag is changed first, since SetFilter takes the case rule from FFilter.
  FFilter.SetCaseInsensitive(value);
  // The patterns are made again with the new case rule.
  if (FFilter.IsFiltering()) SetFilter(FFilter);
}

void TfrmcxGrid::FilterByFocusedValue() {
  // The command goes to the level that has the focus, which acts on its own rows and filter.
  if (TfrmcxGrid* level = GetFocusedLevel(); level != this) return level->FilterByFocusedValue();
  const QModelIndex current = FView->currentIndex();
  TField* field = GetFocusedField();
  if (!current.isValid() || !field) return;
  const QVariant value = FModel->CellValue(current.row(), current.column());
  TGridFilterCondition condition;
  condition.FieldName = field->FieldName();
  condition.FieldIndex = GetDataSet()->IndexOfField(field);
  // A NULL needs the operator of its own, as a comparison with NULL matches no row.
  condition.Operator = value.isNull() ? gfoIsNull : gfoEqual;
  condition.Value = value;
  condition.DisplayText = GridValueText(value);
  TGridFilter filter;
  filter.Add(condition);
  filter.SetActive(true);
  SetFilter(filter);
}

bool TfrmcxGrid::ShowFilterDialog() {
  if (TfrmcxGrid* level = GetFocusedLevel(); level != this) return level->ShowFilterDialog();
  TDataSet* dataset = GetDataSet();
  if (!dataset) return false;
  // The dialog changes a copy, so cancelling it leaves the filter in use untouched.
  TGridFilter edited = FFilter;
  TfmGridFilterBuilder dialog(&edited, dataset, this);
  if (OnFilterDialogShown) OnFilterDialogShown(this, &dialog);
  if (!dialog.Execute()) return false;
  SetFilter(edited);
  return true;
}

// --- Data operations

int TfrmcxGrid::CurrentRow() const {
  return FView->currentIndex().isValid() ? FView->currentIndex().row() : -1;
}

void TfrmcxGrid::RememberCurrentColumn() {
  if (FView->currentIndex().isValid()) FCurrentColumn = FView->currentIndex().column();
}

void TfrmcxGrid::FocusCell(int row, int column) {
  if (row < 0 || row >= FModel->rowCount()) return;
  // A column of -1 means the present one, or after a reset the one that RememberCurrentColumn
  // kept. If it no longer exists the first column is taken, and without columns nothing is
  // focused.
  if (column < 0) column = FView->currentIndex().isValid() ? FView->currentIndex().column() : FCurrentColumn;
  if (column >= FModel->columnCount()) column = 0;
  if (column >= FModel->columnCount()) return;
  FView->setCurrentIndex(FModel->index(row, column));
}

void TfrmcxGrid::FollowDataSet(int row) {
  if (FView->currentIndex().isValid() && FView->currentIndex().row() == row) return;
  // The flag tells the currentRowChanged handler that the dataset moved first, so that it does not
  // move the dataset again.
  FFocusing = true;
  FocusCell(row, -1);
  FFocusing = false;
}

void TfrmcxGrid::SetFocusedFieldValue(const QVariant& value, bool post) {
  const QModelIndex current = FView->currentIndex();
  if (current.isValid()) SetCellValue(current.row(), current.column(), value, post);
}

void TfrmcxGrid::SetCellValue(int row, int column, const QVariant& value, bool post) {
  TDataSet* dataset = GetDataSet();
  // A read-only grid, a missing dataset or a bad position makes this a silent no-op, as does a
  // column without a field.
  if (FReadOnly || !dataset || row < 0 || column < 0 || column >= GetColumnCount()) return;
  const int fieldIndex = FColumns[size_t(column)].FieldIndex;
  if (fieldIndex < 0) return;
  TField* field = dataset->Fields(fieldIndex);
  int record = FModel->RecordOfRow(row);
  // The pending edit of another row (one the server refused when the user left it) is posted
  // before this row is touched: the value must never land in that row's record. A refusal raises
  // with the server's message and keeps that row's edit for the user to put right.
  if (dataset->State() == dsEdit && record != dataset->CurrentIndex()) {
    dataset->Post();
    // The post may have sorted the rows anew or taken some out of the filter, so the row's record
    // is looked up again.
    record = FModel->RecordOfRow(row);
  }
  // A row the view has not read has no record: editing it must not land on the current one.
  if (dataset->State() == dsBrowse && record < 0)
    throw EDatabaseError(QStringLiteral("Row %1 has not been read yet").arg(row + 1));
  // Only an edit begun here is cancelled on failure: the values typed before in the row's other
  // cells stay pending.
  const bool begun = dataset->State() == dsBrowse;
  try {
    if (begun) {
      // The dataset is moved only when it stands elsewhere. Setting the position before Edit
      // matters, as Edit works on the current record.
      if (record != dataset->CurrentIndex()) dataset->SetRecNo(record + 1);
      dataset->Edit();
    }
    ::SetFieldValue(field, value);
  } catch (...) {
    // The state is tested again because Edit itself may have failed, and then there is nothing to
    // cancel.
    if (begun && (dataset->State() == dsEdit || dataset->State() == dsInsert)) dataset->Cancel();
    throw;
  }
  // A row the server refuses raises with its message and stays as edited, for the user to put
  // right or cancel.
  if (post) dataset->Post();
}

void TfrmcxGrid::CloneCurrentRecord() {
  TDataSet* dataset = GetDataSet();
  if (FReadOnly || !dataset || dataset->IsEmpty()) return;
  dataset->Last();
  DuplicateCurrentRecord(dataset);
  FView->setFocus();
}

bool TfrmcxGrid::HasRecords() const {
  return FModel->rowCount() > 0;
}

void TfrmcxGrid::DeleteSelection() {
  TDataSet* dataset = GetDataSet();
  if (FReadOnly || !FAllowDeleting || !dataset || !dataset->Active()) return;
  std::vector<int> records;
  // Selected rows count only in multi-select mode. Without any, the focused row is deleted.
  if (FView->selectionMode() == QAbstractItemView::ExtendedSelection) {
    for (const QModelIndex& index : FView->selectionModel()->selectedRows())
      records.push_back(FModel->RecordOfRow(index.row()));
  }
  if (records.empty() && CurrentRow() >= 0) records.push_back(FModel->RecordOfRow(CurrentRow()));
  // From the last to the first, so the earlier indexes stay valid.
  std::sort(records.rbegin(), records.rend());
  // The shared handlers hold back while controls are disabled, so the view is not rebuilt after
  // each row. Each way out of here has to enable them again and then call Resync.
  dataset->DisableControls();
  size_t deleted = 0;
  try {
    for (int record : records) {
      // Group rows, a new record and rows not read yet have no record and are skipped.
      if (record < 0) continue;
      dataset->SetRecNo(record + 1);
      dataset->Delete();
      ++deleted;
    }
  } catch (Exception& error) {
    dataset->EnableControls();
    FModel->Resync();
    // The rows deleted before the failure are gone for good: the user is told how many, so a
    // partial delete is not taken for none.
    if (records.size() > 1)
      error.SetMessage(
          QStringLiteral("%1 of the %2 selected rows %3 deleted; the others were kept, as "
                         "deleting the next one failed: %4")
              .arg(deleted)
              .arg(records.size())
              .arg(deleted == 1 ? QStringLiteral("was") : QStringLiteral("were"), error.Message()));
    // The exception was caught by reference, so it goes on as the same object with the longer
    // message. If the third of five rows fails, it says that 2 of the 5 were deleted.
    throw;
  } catch (...) {
    dataset->EnableControls();
    FModel->Resync();
    throw;
  }
  dataset->EnableControls();
  FModel->Resync();
}

void TfrmcxGrid::SelectAll() {
  // The grid stays in multi-select mode afterwards, since selecting all rows needs it.
  SetMultiSelect(true);
  FView->selectAll();
}

void TfrmcxGrid::CopyToClipboard() {
  QStringList lines;
  QList<int> rows;
  for (const QModelIndex& index : FView->selectionModel()->selectedRows()) rows << index.row();
  if (rows.isEmpty() && CurrentRow() >= 0) rows << CurrentRow();
  // The selection lists rows in the order they were picked; the copy follows the order on screen.
  std::sort(rows.begin(), rows.end());
  for (int row : rows) {
    QStringList cells;
    for (int c = 0; c < GetColumnCount(); ++c) {
      if (FView->isColumnHidden(c)) continue;
      const QVariant value = FModel->CellValue(row, c);
      // Byte values are copied through CopiedBytesText, because the cell text may be only a
      // placeholder for them. Cells are parted by tabs and rows by line breaks, and hidden columns
      // are left out.
      cells << (value.typeId() == QMetaType::QByteArray
                    ? CopiedBytesText(GetDataSet()->Fields(GetColumn(c).FieldIndex), value.toByteArray())
                    : FModel->CellText(row, c));
    }
    lines << cells.join(u'\t');
  }
  QGuiApplication::clipboard()->setText(lines.join(u'\n'));
}

int TfrmcxGrid::GetPreferredHeight() const {
  const int rows = FModel->rowCount();
  if (rows == 0) return 50;
  const int n = std::min(rows, 10);
  // Room for at most ten rows. With the view at its top and three rows of 20 pixels, the last row
  // begins at 40, so the result is 3 + 40 + 20 + 10 = 73. The header is not counted.
  return n + FView->rowViewportPosition(n - 1) + FView->rowHeight(n - 1) + 10;
}

void TfrmcxGrid::BestFitColumns() {
  FView->resizeColumnsToContents();
}

void TfrmcxGrid::FinishEditing(bool accept) {
  // The open cell editor is the focused widget inside the view.
  QWidget* editor = QApplication::focusWidget();
  // Focus outside the view, on the view itself or on its viewport means that no cell editor is
  // open.
  if (!editor || !FView->isAncestorOf(editor) || editor == FView || editor == FView->viewport()) return;
  if (accept) FDelegate->setModelData(editor, FModel, FView->currentIndex());
  FView->setFocus();
}

// --- Keys and clicks

bool TfrmcxGrid::HandleViewKey(int key) {
  TDataSet* dataset = GetDataSet();
  if (!dataset || !dataset->Active()) return false;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    bool consumed = false;
    if (dataset->State() == dsEdit || dataset->State() == dsInsert) {
      try {
        dataset->Post();
      } catch (const Exception& error) {
        ReportEditError(error);
      }
      // The key counts as used even when the post failed, so the view does not also react to it.
      consumed = true;
    }
    // The state is read again: after a refused post the row is still being edited, and the handler
    // is not called. After a good post it is called with the same key press.
    if (dataset->State() == dsBrowse && OnEnterKey) OnEnterKey(this);
    return consumed;
  }
  // Escape is reported but not used up, so the view still gets it. During an edit it is not
  // reported at all.
  if (key == Qt::Key_Escape && dataset->State() == dsBrowse && OnEscapeKey) OnEscapeKey(this);
  return false;
}

void TfrmcxGrid::HandleDoubleClick(const QModelIndex& index) {
  if (!index.isValid()) return;
  if (const int group = FModel->GroupOfRow(index.row()); group >= 0) {
    // A double click on a heading only opens or closes the group and is not passed on as a row
    // click.
    FModel->SetGroupExpanded(group, !FModel->IsGroupExpanded(group));
    return;
  }
  if (OnRowDblClick) OnRowDblClick(this);
}

// --- Grouping

bool TfrmcxGrid::IsGrouped() const {
  for (const TGridColumn& column : FColumns)
    if (column.GroupIndex >= 0) return true;
  return false;
}

int TfrmcxGrid::GetGroupRowCount() const {
  return FModel->GetGroupCount();
}

bool TfrmcxGrid::IsGroupRow(int row) const {
  return FModel->IsGroupRow(row);
}

void TfrmcxGrid::FullExpand() {
  FModel->SetAllGroupsExpanded(true);
}

void TfrmcxGrid::FullCollapse() {
  FModel->SetAllGroupsExpanded(false);
}

void TfrmcxGrid::SetGroupRowExpanded(int row, bool expanded) {
  FModel->SetGroupExpanded(FModel->GroupOfRow(row), expanded);
}

int TfrmcxGrid::FirstShownColumn() const {
  for (int c = 0; c < GetColumnCount(); ++c)
    if (!FView->isColumnHidden(c)) return c;
  return 0;
}

void TfrmcxGrid::UpdateGroupSpans() {
  FView->clearSpans();
  const int first = FirstShownColumn();
  // The heading text is given in the first shown column and spans from there to the last column,
  // hidden ones included. With fewer than two columns there is nothing to join.
  const int span = GetColumnCount() - first;
  if (span < 2) return;
  for (int row = 0; row < FModel->rowCount(); ++row)
    if (FModel->IsGroupRow(row)) FView->setSpan(row, first, 1, span);
}

// --- Empty text

void TfrmcxGrid::SetEmptyText(const QString& text) {
  FEmptyText = text;
  FEmptyLabel->setText(text);
  UpdateEmptyText();
}

bool TfrmcxGrid::IsEmptyTextShown() const {
  // The frame's text stands for any view without rows, including one whose filter lets nothing
  // through.
  return !FEmptyText.isEmpty() && FModel->rowCount() == 0;
}

void TfrmcxGrid::UpdateEmptyText() {
  FEmptyLabel->setGeometry(FView->viewport()->rect());
  FEmptyLabel->setVisible(IsEmptyTextShown());
}

// --- Values by position

QVariant TfrmcxGrid::GetRowFieldValue(int row, const QString& fieldName) const {
  TDataSet* dataset = GetDataSet();
  if (!dataset || !dataset->Active()) return QVariant();
  TField* field = dataset->FieldByName(fieldName);
  const int record = FModel->RecordOfRow(row);
  if (record < 0 || record >= dataset->RecordCount()) return QVariant();
  // The stored record is read here, not the values being typed, so an edit shows only after its
  // post. CellValue differs in that.
  const TDataRecord& values = dataset->RecordAt(record);
  const int index = dataset->IndexOfField(field);
  return index >= 0 && size_t(index) < values.size() ? values[size_t(index)] : QVariant();
}

int TfrmcxGrid::DataRowAt(const QPoint& point) const {
  // The point is in the view's coordinates, which include the headers. It is moved to the
  // viewport's, and points on a header fall outside and give -1.
  const QPoint inViewport = FView->viewport()->mapFrom(FView, point);
  if (!FView->viewport()->rect().contains(inViewport)) return -1;
  const QModelIndex index = FView->indexAt(inViewport);
  if (!index.isValid() || FModel->IsGroupRow(index.row()) || FModel->RecordOfRow(index.row()) < 0) return -1;
  return index.row();
}

QVariant TfrmcxGrid::GetValueAt(const QPoint& point, const QString& fieldName) const {
  const int row = DataRowAt(point);
  return row < 0 ? QVariant() : GetRowFieldValue(row, fieldName);
}

void TfrmcxGrid::ReportEditError(const Exception& error) {
  // A handler takes the place of the message box, so with one set the user sees only what the
  // handler shows.
  if (OnEditError)
    OnEditError(this, error);
  else
    ShowExceptionMessage(&error);
}

bool TfrmcxGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FView && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // On a group row the arrow and sign keys close and open the group.
    if (const int group = FModel->GroupOfRow(FView->currentIndex().row()); group >= 0) {
      if (key == Qt::Key_Left || key == Qt::Key_Minus) {
        FModel->SetGroupExpanded(group, false);
        return true;
      }
      if (key == Qt::Key_Right || key == Qt::Key_Plus) {
        FModel->SetGroupExpanded(group, true);
        return true;
      }
    }
    if (HandleViewKey(key)) return true;
  }
  // The label's parent is the viewport (and the view may be going away: it is not asked).
  if (event->type() == QEvent::Resize && FEmptyLabel && watched == FEmptyLabel->parent()) UpdateEmptyText();
  return TfrmBase::eventFilter(watched, event);
}

// --- Layout

void TfrmcxGrid::SaveLayout(const QString& key) {
  if (key.isEmpty()) return;
  TRegistry registry;
  if (!registry.OpenKey(key + kLayoutSuffix, true)) return;
  registry.WriteString(QStringLiteral("ViewName"), GetViewKindName());
  // The header's state holds widths, order and hidden sections by column number, so it suits only
  // a grid with the same columns.
  registry.WriteBinaryData(QStringLiteral("Header"), FView->horizontalHeader()->saveState());
  QStringList sort;
  // Each entry is column and direction, in order of rank: "2:1,0:2" sorts by column 2 ascending,
  // then by column 0 descending.
  for (int column : GetSortedColumns())
    sort << QStringLiteral("%1:%2").arg(column).arg(GetColumn(column).SortOrder);
  registry.WriteString(QStringLiteral("Sorting"), sort.join(u','));
  registry.Flush();
}

void TfrmcxGrid::RestoreLayout(const QString& key) {
  if (key.isEmpty()) return;
  // The fitted widths come first and remain wherever no saved layout is used.
  BestFitColumns();
  // Ctrl held down gives the default layout.
  if (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) return;
  TRegistry registry;
  if (!registry.OpenKeyReadOnly(key + kLayoutSuffix)) return;
  // A layout saved by another kind of view is left unread.
  if (registry.ReadString(QStringLiteral("ViewName")) != GetViewKindName()) return;
  if (registry.ValueExists(QStringLiteral("Header")))
    FView->horizontalHeader()->restoreState(registry.ReadBinaryData(QStringLiteral("Header")));
  // The sorting is cleared by hand, not with ClearSorting, so the rows are built once at the end
  // and not twice.
  for (TGridColumn& column : FColumns) {
    column.SortOrder = 0;
    column.SortIndex = -1;
  }
  int index = 0;
  for (const QString& part : registry.ReadString(QStringLiteral("Sorting")).split(u',', Qt::SkipEmptyParts)) {
    const int column = part.section(u':', 0, 0).toInt();
    // An entry for a column that the grid no longer has is skipped, and the ranks given below
    // still follow without a gap.
    if (column < 0 || column >= GetColumnCount()) continue;
    // Only 2 means descending; a missing or unreadable direction becomes ascending.
    FColumns[size_t(column)].SortOrder = part.section(u':', 1, 1).toInt() == 2 ? 2 : 1;
    FColumns[size_t(column)].SortIndex = index++;
  }
  FModel->SortChanged();
}

// --- Printing

void TfrmcxGrid::PrintTo(QPagedPaintDevice* device) {
  VG_ASSERT(device, "PrintTo: no device");
  TDataSet* dataset = GetDataSet();
  // A dataset that reads in one direction only is printed with the rows it has given so far.
  if (dataset && dataset->Active() && !dataset->GetUniDirectional()) {
    // Every row is printed, also those the view has not reached yet.
    while (FModel->canFetchMore(QModelIndex())) FModel->fetchMore(QModelIndex());
  }
  const QPageSize pageSize(FPaper == 1 ? QPageSize::Letter : QPageSize::A4);
  device->setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(12.7, 12.7, 12.7, 12.7),
                                    QPageLayout::Millimeter));
  QString html = QStringLiteral("<html><body style=\"font-family: Tahoma; font-size: 8pt\">");
  html += QStringLiteral("<p style=\"font-size: 14pt; font-weight: bold\">%1</p>")
              .arg(FPrintCaption.toHtmlEscaped());
  html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
  // The shown columns are noted while the heading is written, so every row has its cells in the
  // same order.
  std::vector<int> columns;
  for (int c = 0; c < GetColumnCount(); ++c) {
    if (FView->isColumnHidden(c)) continue;
    columns.push_back(c);
    // Captions and cell texts are escaped, so a value such as "a < b" is printed as it is and
    // cannot break the table.
    html += QStringLiteral("<th>%1</th>")
                .arg(FModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toHtmlEscaped());
  }
  html += QStringLiteral("</tr>");
  for (int row = 0; row < FModel->rowCount(); ++row) {
    html += QStringLiteral("<tr>");
    for (int c : columns) html += QStringLiteral("<td>%1</td>").arg(FModel->CellText(row, c).toHtmlEscaped());
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table></body></html>");
  QTextDocument document;
  document.setHtml(html);
  document.print(device);
}

void TfrmcxGrid::PrintToPdf(const QString& fileName) {
  // Written through a save file: a file left from before never passes for this print, and it stays
  // as it was when printing fails.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EFileError(QStringLiteral("Cannot write the file \"%1\"").arg(fileName));
  {
    // The writer lives in a block of its own, because its destructor completes the document. Size
    // and errors are looked at only after that.
    QPdfWriter writer(&file);
    writer.setTitle(FPrintCaption);
    PrintTo(&writer);
  }
  // The commit stands last in the condition: if the file is empty or had an error it is not
  // reached, and the file there before stays.
  if (file.size() == 0 || file.error() != QFileDevice::NoError || !file.commit())
    throw EFileError(QStringLiteral("Cannot write the file \"%1\"").arg(fileName));
}

void TfrmcxGrid::Preview() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog dialog(&printer, this);
  dialog.setWindowTitle(FPrintCaption);
  dialog.setWindowState(Qt::WindowMaximized);
  // The dialog may ask for the pages more than once, for instance after a change of its settings,
  // and each time the whole document is made again.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintTo(p); });
  if (OnBeforePreview) OnBeforePreview(this, &dialog);
  dialog.exec();
}

// --- Popup editors

void TfrmcxGrid::PopupOpening(TcxVGPopupEdit* editor, QWidget*& control) {
  FCurrentPopup = editor;
  if (!OnGetPopupControl) return;
  QWidget* chosen = nullptr;
  OnGetPopupControl(this, GetFocusedField(), chosen);
  // The editor's own control is kept when the handler is missing or chooses nothing.
  if (chosen) control = chosen;
}

void TfrmcxGrid::PopupClosed(TcxVGPopupEdit* editor) {
  // The reference is cleared only if it is still this editor's, as another popup may have opened
  // before this one reports its closing.
  if (FCurrentPopup == editor) FCurrentPopup = nullptr;
  if (OnPopupClosed) OnPopupClosed(this);
}

TcxVGPopupEdit* TfrmcxGrid::GetCurrentPopupEditor() const {
  return FCurrentPopup.data();
}

void TfrmcxGrid::ClosePopup() {
  if (FCurrentPopup) FCurrentPopup->ClosePopup();
}

namespace {

// The arrow keys step a spin box by one only while Ctrl is held, and do nothing without it.
class TCtrlIncrementFilter : public QObject {
 public:
  // The spin box is the parent, so the filter goes away with it and FSpin cannot outlive it.
  explicit TCtrlIncrementFilter(QAbstractSpinBox* spin) : QObject(spin), FSpin(spin) {
    setObjectName(QStringLiteral("spinCtrlIncrement"));
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        if (key->modifiers() & Qt::ControlModifier) FSpin->stepBy(key->key() == Qt::Key_Up ? 1 : -1);
        // Both arrow keys end here with or without Ctrl, so the spin box does not step a second
        // time by itself.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QAbstractSpinBox* FSpin;
};

bool IsSmallIntegerType(TFieldType type) {
  // These types are edited in a spin box, which holds an int. Others, such as ftLargeint, get a
  // line editor.
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc;
}

}  // namespace

// --- Cell editors

TcxGridEditorDelegate::TcxGridEditorDelegate(TfrmcxGrid* frame) : TGridCellDelegate(frame), FFrame(frame) {}

QWidget* TcxGridEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
  const TGridColumn& column = FFrame->GetColumn(index.column());
  const TColumnInfo* info = column.Info;
  if (FFrame->OnEditing) {
    bool allow = true;
    FFrame->OnEditing(FFrame, index, allow);
    // A null editor tells the view not to open one. The handler is asked before anything is made.
    if (!allow) return nullptr;
  }
  // A column without a description is edited as plain text.
  switch (info ? info->EditorKind : quint8(cekText)) {
    case cekComboBox: {
      auto* editor = new QComboBox(parent);
      editor->addItems(info->PickList);
      editor->setEditable(!info->ListOnly);
      return editor;
    }
    case cekCheckComboBox: {
      auto* editor = new TcxVGCheckComboBox(parent);
      editor->SetItems(info->PickList);
      editor->SetDelimiter(info->Delimiter);
      return editor;
    }
    case cekUnixDateTime:
      return new TcxUnixDateEdit(parent);
    case cekPopup: {
      auto* editor = new TcxVGPopupEdit(parent);
      TfrmcxGrid* frame = FFrame;
      editor->OnGetPopupControl = [frame](TcxVGPopupEdit* edit, QWidget*& control) {
        frame->PopupOpening(edit, control);
      };
      editor->OnCloseUp = [frame](TcxVGPopupEdit* edit) { frame->PopupClosed(edit); };
      // Opening waits for the next turn of the event loop, when the view has placed and filled the
      // editor. The editor is the timer's context, so nothing happens if it has been closed by
      // then.
      if (FFrame->GetImmediatePopup()) QTimer::singleShot(0, editor, [editor] { editor->Popup(); });
      return editor;
    }
    case cekSpin: {
      TDataSet* dataset = FFrame->GetDataSet();
      const TField* field = dataset && column.FieldIndex >= 0 ? dataset->Fields(column.FieldIndex) : nullptr;
      // A 64-bit integer does not fit a spin box: it is typed and checked as text.
      if (!field || !IsSmallIntegerType(field->DataType())) return new QLineEdit(parent);
      auto* editor = new QSpinBox(parent);
      // Limits count only if the upper one is greater; two equal ones, such as 0 and 0, mean none,
      // and the whole int range is allowed.
      if (info->MaxValue > info->MinValue)
        editor->setRange(info->MinValue, info->MaxValue);
      else
        editor->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
      if (FFrame->GetSpinCtrlIncrement()) editor->installEventFilter(new TCtrlIncrementFilter(editor));
      return editor;
    }
    case cekCalc:
    case cekCurrencyCalc: {
      // Typed as text and converted by the field, so no digit is lost to a fixed number of decimals.
      auto* editor = new QLineEdit(parent);
      auto* validator = new QDoubleValidator(editor);
      // The C locale makes the point the decimal sign, whatever the user's own settings are.
      validator->setLocale(QLocale::c());
      validator->setNotation(QDoubleValidator::ScientificNotation);
      editor->setValidator(validator);
      return editor;
    }
    case cekText:
    case cekWideText: {
      auto* editor = new QLineEdit(parent);
      if (info && info->PasswordEcho) editor->setEchoMode(QLineEdit::Password);
      return editor;
    }
    default:
      return QStyledItemDelegate::createEditor(parent, option, index);
  }
}

namespace {
const char* const kShownTextProperty = "GridEditorShownText";
}  // namespace

void TcxGridEditorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QVariant value = index.data(Qt::EditRole);
  // The grid's own editors are tested before the stock Qt ones, so that one derived from a Qt
  // class is not handled as the plain class. setModelData keeps the same order.
  if (auto* checkCombo = qobject_cast<TcxVGCheckComboBox*>(editor)) {
    checkCombo->SetEditValue(value);
  } else if (auto* unixDate = qobject_cast<TcxUnixDateEdit*>(editor)) {
    unixDate->SetEditValue(value);
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    const int at = combo->findText(value.toString());
    if (at >= 0)
      combo->setCurrentIndex(at);
    else if (combo->isEditable())
      combo->setEditText(value.toString());
  } else if (auto* popup = qobject_cast<TcxVGPopupEdit*>(editor)) {
    popup->GetEdit()->setText(value.toString());
  } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    // A line editor cuts its text at 32767 characters unless told otherwise: a long text would be
    // posted cut short after the first keystroke.
    line->setMaxLength(std::numeric_limits<int>::max());
    // A NULL opens as an empty line, not with the NULL text, which would otherwise become part of
    // what the user types.
    line->setText(value.isNull() ? QString() : FFrame->GetModel()->CellText(index.row(), index.column()));
    // What the editor showed: leaving it unchanged must not write that text back - it is no
    // exact copy of every value (a BLOB shows a placeholder, NULL an empty text).
    line->setProperty(kShownTextProperty, line->text());
  } else {
    QStyledItemDelegate::setEditorData(editor, index);
  }
}

void TcxGridEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                         const QModelIndex& index) const {
  QVariant value;
  if (auto* checkCombo = qobject_cast<TcxVGCheckComboBox*>(editor)) {
    value = checkCombo->GetEditValue();
  } else if (auto* unixDate = qobject_cast<TcxUnixDateEdit*>(editor)) {
    value = unixDate->GetEditValue();
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    value = combo->currentText();
  } else if (auto* popup = qobject_cast<TcxVGPopupEdit*>(editor)) {
    value = popup->GetEdit()->text();
  } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    // A text equal to the one shown at opening is not written, so merely opening and leaving an
    // editor starts no edit on the record.
    if (const QVariant shown = line->property(kShownTextProperty);
        shown.isValid() && shown.toString() == line->text())
      return;
    const TGridColumn& column = FFrame->GetColumn(index.column());
    TDataSet* dataset = FFrame->GetDataSet();
    TField* field = dataset && column.FieldIndex >= 0 ? dataset->Fields(column.FieldIndex) : nullptr;
    value = line->text();
    if (field && field->DataType() == ftLargeint) {
      // A 64-bit integer cell: the owner's check, or the range of a 64-bit integer.
      QString errorText;
      bool error = false;
      if (FFrame->OnValidateValue) {
        FFrame->OnValidateValue(line->text(), value, errorText, error);
      } else {
        bool ok = false;
        // Spaces around the number are ignored: " 42 " gives 42, an empty text gives NULL, and
        // "4x" is an error. A number beyond 64 bits fails in the same way.
        const qint64 number = line->text().trimmed().toLongLong(&ok);
        error = !ok && !line->text().trimmed().isEmpty();
        if (error) errorText = QStringLiteral("'%1' is not a valid integer value").arg(line->text());
        value = ok ? QVariant(number) : QVariant();
      }
      if (error) {
        // The error is reported and nothing is written, so the cell keeps its old value.
        FFrame->ReportEditError(EConvertError(errorText));
        return;
      }
    } else if (value.toString().isEmpty() && index.data(Qt::EditRole).isNull()) {
      return;  // nothing typed into a NULL cell
    }
  } else {
    QStyledItemDelegate::setModelData(editor, model, index);
    return;
  }
  // The model does the rest: setData focuses the row, sets the field without posting and reports
  // what the dataset refuses.
  model->setData(index, value, Qt::EditRole);
}
