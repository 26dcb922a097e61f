#pragma once
// The data grid frame: a table view over a dataset whose columns come from column descriptions
// (TColumnInfo). The view's model reads the dataset's records by index as the view scrolls: rows
// are fetched from the source only when the view reaches them, and no record is copied into the
// model, so a grid over a million rows holds what the dataset read so far and nothing more.
//
// The frame draws NULL values (only with show-NULL on), alternating rows and row numbers, keeps
// bands (column groups), saves and restores its layout in the settings, prints to a PDF file or a
// printer, sorts by several columns in a priority order, filters the rows it shows (the view keeps
// the indexes of the records that pass; rows are still read as it scrolls), shows detail datasets
// on tabs below the view and passes the grid's events on to its owner. Edits go through the dataset: a
// changed cell puts the record into edit mode, sets the field and posts; a failing value cancels the edit and
// raises.
//
// The dataset and the column descriptions it is given are not owned. GUI thread only.

#include "fruBase.h"
#include "uColumnInfo.h"
#include "uDataSet.h"
#include "ucxGUIUtils.h"
#include "ucxGridFilter.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QPagedPaintDevice;
class TcxGridColumnSorter;
class QTableView;
class QTabWidget;
class TBandInfoList;
class QWidget;
class TfrmcxGrid;
class TcxVGPopupEdit;

// One column of the view: its description and the field it shows.
struct TGridColumn {
  TColumnInfo* Info = nullptr;
  int FieldIndex = -1;
  int BandIndex = 0;
  bool Visible = true;
  // 0 none, 1 ascending, 2 descending; SortIndex orders sorted columns (0 first).
  int SortOrder = 0;
  int SortIndex = -1;
  int GroupIndex = -1;
};

struct TGridBand {
  QString Caption;
  bool FixedLeft = false;
  bool Visible = true;
};

// The view's model over the dataset; one model column per grid column.
class TDataSetGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TDataSetGridModel(TfrmcxGrid* frame);
  ~TDataSetGridModel() override;

  void SetDataSet(TDataSet* dataset);
  TDataSet* GetDataSet() const { return FDataSet; }
  // Rebuilds the rows from what the dataset holds now (after a change the view missed).
  void Resync();
  // Repaints the rows when their number is unchanged, rebuilds them otherwise.
  void Update();
  // The record index of a view row (the sort order and the filter applied); -1 for the row of a
  // record being inserted.
  int RecordOfRow(int row) const;
  int RowOfRecord(int record) const;
  // Rows the model has made known to the view (fetched so far and passing the filter, plus one
  // while inserting).
  int KnownRows() const { return FRowCount; }
  // Rows read from the source per step as the view scrolls.
  static constexpr int kFetchStep = 256;

  // Grouping by a column (the frame's first column with a group index): every record is read, the
  // records are ordered by the group value first, and each group gets a row of its own before its
  // records, which show only while the group is expanded.
  bool IsGrouped() const { return FGroupColumn >= 0; }
  int GetGroupCount() const { return int(FGroups.size()); }
  bool IsGroupRow(int row) const { return GroupOfRow(row) >= 0; }
  // The group whose row it is; -1 for any other row.
  int GroupOfRow(int row) const;
  QString GroupText(int group) const { return FGroups.at(size_t(group)).Text; }
  int GroupRecordCount(int group) const { return FGroups.at(size_t(group)).Count; }
  bool IsGroupExpanded(int group) const { return !FCollapsed.contains(FGroups.at(size_t(group)).Text); }
  void SetGroupExpanded(int group, bool expanded);
  void SetAllGroupsExpanded(bool expanded);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  // The value of a cell as the dataset holds it (the record being edited for its row).
  QVariant CellValue(int row, int column) const;
  // The text a cell shows (the NULL text for NULL with show NULL on).
  QString CellText(int row, int column) const;
  void ColumnsChanged();
  void SortChanged();

  // The dataset's events, as the grids bound to it pass them on (frucxGrid.cpp).
  void DataSetChanged();
  void DataSetBeforePost(TDataSet* dataset);
  // After a post: an edited record moves to its place alone; anything else rebuilds the rows.
  void DataSetPosted();
  void DataSetScrolled(TDataSet* dataset);
  void DataSetClosing();
  // The owner's handlers of the dataset, kept while grids are bound to it.
  struct TSavedEvents {
    TDataSet::TDataSetNotifyEvent BeforePost, AfterPost, AfterDelete, AfterScroll, AfterInsert, AfterCancel,
        AfterOpen, BeforeClose;
  };

 private:
  void Link(TDataSet* dataset);
  void Unlink();
  void DataSetDestroyed(TObject* sender);
  // The sort order of two records by the sorted columns; equal records by their index.
  bool RecordBefore(int a, int b, const std::vector<int>& sorted) const;
  // One record's values changed: its row follows without the others being sorted again.
  void RecordChanged(int record);

  // Appends the indexes of the records from FScanned on that pass the filter.
  void ScanRecords(std::vector<int>& rows);
  // The groups of the ordered records and the rows shown (groups and records of expanded groups).
  void BuildGroups();
  void ClearGroups();

  struct TGroup {
    QString Text;
    int First = 0;  // into FRowRecords
    int Count = 0;
  };
  int FGroupColumn = -1;
  std::vector<TGroup> FGroups;
  // Each row: a record index (>= 0), or -1 - the group index for a group row.
  std::vector<int> FDisplay;
  // Collapsed groups by their text: they stay collapsed across a rebuild of the rows.
  QSet<QString> FCollapsed;

  TfrmcxGrid* FFrame;
  TDataSet* FDataSet = nullptr;
  int FRowCount = 0;
  bool FResyncQueued = false;
  // With a sort order or a filter the rows are mapped: FRowRecords holds the record index of
  // each row, and FScanned the records the filter has seen (the rest come as the view scrolls).
  bool FMapped = false;
  int FScanned = 0;
  std::vector<int> FRowRecords;
  // The record being posted from edit mode; -1 otherwise.
  int FPostedRecord = -1;
};

// The cell editors of the columns, chosen by the description's editor kind; the cells are
// painted by the common grid cell painter.
class TcxGridEditorDelegate : public TGridCellDelegate {
  Q_OBJECT
 public:
  explicit TcxGridEditorDelegate(TfrmcxGrid* frame);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  TfrmcxGrid* FFrame;
};

using TGridNotifyEvent = std::function<void(TfrmcxGrid* frame)>;

class TfrmcxGrid : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmcxGrid(QWidget* owner = nullptr);
  ~TfrmcxGrid() override;

  // --- Binding and columns
  void SetDataSet(TDataSet* dataset);
  TDataSet* GetDataSet() const { return FModel->GetDataSet(); }
  // 0 grid, 1 card.
  void SetViewKind(int kind);
  int GetViewKind() const { return FViewKind; }
  QString GetViewKindName() const { return FViewKind == 1 ? QStringLiteral("Card") : QStringLiteral("Grid"); }
  // The columns from the bound dataset's fields, into the frame's description list.
  void BuildColumns();
  // One description per field of the dataset (a hidden one for an invisible field), each
  // announced through OnColumnInfoCreated; then the view's columns. A null list is the frame's.
  void BuildColumnsFromFields(TColumnInfoList* list, TDataSet* dataset);
  // The view's columns from the descriptions; bands left without a visible column are hidden.
  // On failure the view is left without columns and the failure propagates.
  void BuildViewColumns(TColumnInfoList* list, TDataSet* dataset);
  // A column for the description (kept by the caller, or by the frame's list).
  void AddColumn(TColumnInfo* info);
  void ClearColumns();
  int GetColumnCount() const { return int(FColumns.size()); }
  const TGridColumn& GetColumn(int index) const { return FColumns.at(size_t(index)); }
  TGridColumn& GetColumn(int index) { return FColumns.at(size_t(index)); }
  TColumnInfoList* GetColumnInfos() const { return FColumnInfos.get(); }
  TColumnInfo* FindColumnInfo(const TField* field) const;
  // The view column of the field name (ignoring case); -1 when none.
  int FindColumnOfField(const QString& fieldName) const;
  TColumnInfo* GetFocusedColumnInfo() const;
  TField* GetFocusedField() const;

  // --- Bands
  void AddBand(const QString& caption, bool fixedLeft = false, bool visible = true);
  // The default band (index 0, no caption), made when a column of band 0 comes to a view without
  // bands; raises "Default band already exists." when the view has one already.
  void CreateDefaultBand();
  bool HasDefaultBand() const { return FDefaultBand >= 0; }
  // Also forgets the default band.
  void ClearBands();
  int GetBandCount() const { return int(FBands.size()); }
  const TGridBand& GetBand(int index) const { return FBands.at(size_t(index)); }
  // A row of band captions above the column captions (shown when a visible band has a caption).
  void SetBandHeaders(bool visible);
  bool GetBandHeaders() const { return FBandHeaders; }
  void SetFixedBands(int fixedBandIndex, int normalBandIndex);
  // Moves the column into the fixed band (at its end) or back into the normal band (first).
  void SetColumnFixed(int column, bool fixed);
  bool IsColumnFixed(int column) const;

  // --- Settings
  void SetReadOnly(bool value);
  bool GetReadOnly() const { return FReadOnly; }
  void SetAllowDeleting(bool value) { FAllowDeleting = value; }
  void SetAllowInserting(bool value) { FAllowInserting = value; }
  void SetShowNull(bool value);
  bool GetShowNull() const { return FShowNull; }
  void SetNullText(const QString& value);
  const QString& GetNullText() const { return FNullText; }
  void SetNullColor(const QColor& value) { FNullColor = value; }
  const QColor& GetNullColor() const { return FNullColor; }
  void SetStriped(bool value);
  bool GetStriped() const { return FStriped; }
  void SetAlternateColor(const QColor& value) { FAlternateColor = value; }
  void SetRowNumbers(bool show, int digits = 0, bool zeroPadding = false);
  bool GetRowNumbers() const { return FRowNumbers; }
  // The text of a row number in the indicator column.
  QString RowNumberText(int recNo) const;
  void SetMultiSelect(bool value);
  void SetColumnAutoWidth(bool value);
  void SetColumnSorting(bool value) { FColumnSorting = value; }
  bool GetColumnSorting() const { return FColumnSorting; }
  void SetColumnFiltering(bool value) { FColumnFiltering = value; }
  bool GetColumnFiltering() const { return FColumnFiltering; }
  void SetGroupByBox(bool value) { FGroupByBox = value && !FGridMode; }
  bool GetGroupByBox() const { return FGroupByBox; }
  void SetImmediateEditor(bool value);
  // Spin editors step with the arrow keys only while Ctrl is held (the keys then stay with the
  // editor's text).
  void SetSpinCtrlIncrement(bool value) { FSpinCtrlIncrement = value; }
  bool GetSpinCtrlIncrement() const { return FSpinCtrlIncrement; }
  // Popup editors open their popup as soon as they are shown [on].
  void SetImmediatePopup(bool value) { FImmediatePopup = value; }
  bool GetImmediatePopup() const { return FImmediatePopup; }
  // Closes the popup of the open popup editor, if any.
  void ClosePopup();
  // The popup editor whose popup is open; null when none is.
  TcxVGPopupEdit* GetCurrentPopupEditor() const;
  // The popup editor of a cell opens (the frame's event decides the control) or closes.
  void PopupOpening(TcxVGPopupEdit* editor, QWidget*& control);
  void PopupClosed(TcxVGPopupEdit* editor);
  void SetHeaderMenuAdditions(bool value) { FHeaderMenuAdditions = value; }
  // The header menu of the column; false (no menu) with the header menu additions off. With
  // column sorting: the sort commands and "Advanced sort..." between two separators at position
  // 3; with fixed bands: "Fixed" (checked for a column of the fixed band) after a separator.
  bool BuildHeaderMenu(QMenu* menu, int column);
  // Runs the advanced column sorter on the view.
  bool ExecuteAdvancedSort();
  // Grid mode: no filter box, no column sorting or filtering, sort orders cleared.
  void SetGridMode(bool value);
  bool GetGridMode() const { return FGridMode; }
  void AddHighlightedField(const QString& fieldName) { FHighlighted << fieldName.toLower(); }
  // Takes one entry of the field out (it stays highlighted while another entry names it).
  void RemoveHighlightedField(const QString& fieldName) { FHighlighted.removeOne(fieldName.toLower()); }
  bool IsHighlighted(const QString& fieldName) const { return FHighlighted.contains(fieldName.toLower()); }

  // --- Grouping (see TDataSetGridModel): columns whose description is grouped group the rows.
  bool IsGrouped() const;
  int GetGroupRowCount() const;
  bool IsGroupRow(int row) const;
  // Every group expanded (collapsed).
  void FullExpand();
  void FullCollapse();
  // The group row's group expanded or collapsed; nothing for any other row.
  void SetGroupRowExpanded(int row, bool expanded);
  // The first column the view shows (where group rows start).
  int FirstShownColumn() const;

  // --- The text shown in an empty grid (none when empty).
  void SetEmptyText(const QString& text);
  const QString& GetEmptyText() const { return FEmptyText; }
  // Whether the grid shows its empty text now.
  bool IsEmptyTextShown() const;

  // --- Values by position
  // The value of a dataset field (shown or not) in the record of a view row; null for a group row
  // or a row without record. Raises EDatabaseError for a field the dataset does not have.
  QVariant GetRowFieldValue(int row, const QString& fieldName) const;
  // The view row of the data cell at the point (view coordinates); -1 when there is none (a group
  // row, the header, below the rows).
  int DataRowAt(const QPoint& point) const;
  // GetRowFieldValue of the data row at the point; null off a data row.
  QVariant GetValueAt(const QPoint& point, const QString& fieldName) const;

  // --- Sorting: the columns with a sort order, sorted by their sort index.
  void ClearSorting();
  // The column gets the order (1 ascending, 2 descending) after those sorted already.
  void AddSortColumn(int column, int order);
  std::vector<int> GetSortedColumns() const;

  // --- Filtering (on the view: the dataset keeps every record)
  // The focused field's view filtered by one condition, the field equal to the focused value
  // (a NULL value: the field is NULL), and the filter activated.
  void FilterByFocusedValue();
  // The filter builder over the focused view's filter; True when it closed with OK.
  bool ShowFilterDialog();
  // Another filter for the view (prepared against the dataset: raises for an unknown field or a
  // value its field cannot take, the view's filter unchanged).
  void SetFilter(const TGridFilter& filter);
  void ClearFilter();
  const TGridFilter& GetFilter() const { return FFilter; }
  TGridFilter& GetFilter() { return FFilter; }
  bool IsFiltered() const { return FFilter.IsFiltering(); }
  // The filter as an SQL condition (names and texts as the quoting writes them); empty without a
  // filter.
  QString GetFilterText(const TSQLQuoting& quoting = {}) const { return FFilter.GetFilterText(quoting); }
  void SetFilterCaseInsensitive(bool value);
  // The filter builder is about to show (tests and owners can drive it).
  std::function<void(TfrmcxGrid*, TfmGridFilterBuilder*)> OnFilterDialogShown;

  // --- Detail levels: a grid per detail dataset below the view, on tabs, showing the detail rows
  // whose detail key fields equal the master key fields of the current record (field names
  // separated by ";"). The levels' grids pass their keys, double clicks and drawing on to this
  // frame's events.
  // Asserts that the dataset has no level yet. The level is captioned "&<n> <caption> (<detail key
  // field names>)"; its columns come from the list, or from the dataset's fields without one.
  TfrmcxGrid* AddDetailLevel(TDataSet* dataset, const QString& caption, const QString& masterKeyFieldNames,
                             const QString& keyFieldNames, const QString& detailKeyFieldNames,
                             TColumnInfoList* columns = nullptr, TBandInfoList* bands = nullptr);
  bool HasDetailLevel(const TDataSet* dataset) const;
  // Raises "There is no level." for a dataset without one.
  void RemoveDetailLevel(TDataSet* dataset);
  int GetDetailLevelCount() const { return int(FDetails.size()); }
  QString GetDetailLevelCaption(int index) const;
  TfrmcxGrid* GetDetailGrid(const TDataSet* dataset) const;
  // The detail tabs stand at the top with more than one level, or always when this is on.
  void SetAlwaysShowDetailTabs(bool value);
  bool GetDetailTabsVisible() const;
  // The grid whose view has the focus: a detail level's, else this frame.
  TfrmcxGrid* GetFocusedLevel();
  // The detail levels follow the master's current record.
  void UpdateDetailLinks();
  // The rows a detail level shows: those passing this link as well as the filter.
  const TGridFilter& GetLinkFilter() const { return FLinkFilter; }
  TGridFilter& GetLinkFilter() { return FLinkFilter; }

  // --- Data operations
  // When not read-only and a record is focused: edit, set the focused field, post when asked. A
  // failure cancels the edit and propagates.
  void SetFocusedFieldValue(const QVariant& value, bool post);
  // The same for the cell at the view row and column.
  void SetCellValue(int row, int column, const QVariant& value, bool post);
  // Appends a copy of the current record (left in insert mode).
  void CloneCurrentRecord();
  bool HasRecords() const;
  // The selected rows with multi-select, otherwise the focused row.
  void DeleteSelection();
  // Moves the focus to the view row and column (-1: the current column); the dataset follows.
  void FocusCell(int row, int column);
  // Moves the view's focus to the row the dataset moved to, leaving the dataset alone.
  void FollowDataSet(int row);
  // Kept across a rebuild of the rows, which forgets the view's current cell.
  void RememberCurrentColumn();
  void SelectAll();
  void CopyToClipboard();
  // 50 without rows; otherwise, with n the smaller of the row count and 10, n + the bottom of
  // the n-th row + 10.
  int GetPreferredHeight() const;
  void BestFitColumns();
  // Closes an open cell editor, keeping its value when accept is set.
  void FinishEditing(bool accept);

  // --- Layout and printing
  // Under the key followed by "UnicodeGridView"; nothing for an empty key.
  void SaveLayout(const QString& key);
  // Best fit, then (unless Ctrl is held down) the saved layout.
  void RestoreLayout(const QString& key);
  void SetPrintCaption(const QString& text) { FPrintCaption = text; }
  const QString& GetPrintCaption() const { return FPrintCaption; }
  // A paper code: 9 A4 (the default), 1 letter.
  void SetPaper(int paperCode) { FPaper = paperCode; }
  // Every row of the grid on the device's pages (A4 with 12.7 mm margins unless the device says
  // otherwise).
  void PrintTo(QPagedPaintDevice* device);
  // The grid as a PDF file; raises EFileError naming the file when it cannot be written.
  void PrintToPdf(const QString& fileName);
  // The print preview, modal.
  void Preview();

  QTableView* GetView() const { return FView; }
  TDataSetGridModel* GetModel() const { return FModel; }

  // --- Events (called only when set)
  std::function<void(TfrmcxGrid*, TField*, TColumnInfo*)> OnColumnInfoCreated;
  // Around a switch between the grid and the card view.
  TGridNotifyEvent OnBeforeViewChange;
  TGridNotifyEvent OnAfterViewChange;
  std::function<void(TfrmcxGrid*, TField*, int)> OnEditButtonClick;
  TGridNotifyEvent OnEnterKey;
  TGridNotifyEvent OnEscapeKey;
  TGridNotifyEvent OnRowDblClick;
  std::function<void(TfrmcxGrid*, const QModelIndex&)> OnEditValueChanged;
  std::function<void(TfrmcxGrid*, const QModelIndex&, bool& allow)> OnEditing;
  std::function<void(TfrmcxGrid*, QWidget* preview)> OnBeforePreview;
  // A popup editor opens: the control to show in its popup (left as it is for the editor's own).
  std::function<void(TfrmcxGrid*, TField* focusedField, QWidget*& control)> OnGetPopupControl;
  TGridNotifyEvent OnPopupClosed;
  std::function<void(TfrmcxGrid*, const Exception&)> OnEditError;
  // A 64-bit integer cell; the default check refuses text that is no 64-bit integer.
  std::function<void(const QString& text, QVariant& value, QString& errorText, bool& error)> OnValidateValue;
  // After the frame's own drawing data of a cell: the text and colours may be changed.
  std::function<void(TfrmcxGrid*, const QModelIndex&, QString& text, QColor& foreground)> OnCustomDrawCell;
  // The picture drawn before a cell's text; a null icon for none.
  std::function<QIcon(TfrmcxGrid*, const QModelIndex&)> OnCellImage;

  // The frame handles the view's keys and double clicks (public for the view's filter).
  bool HandleViewKey(int key);
  void HandleDoubleClick(const QModelIndex& index);
  void ReportEditError(const Exception& error);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Applies a description to a new view column (band, visibility, grouping).
  void ApplyColumnInfo(TGridColumn& column);
  void CreateViewColumn(TColumnInfo* info, TDataSet* dataset);
  void HideEmptyBands();
  // The header's height follows the band row (after bands or band headers changed).
  void UpdateHeaderHeight();
  void UpdateColumnVisibility();
  int CurrentRow() const;

  struct TDetailLevel {
    TDataSet* DataSet = nullptr;
    QString Caption;
    QStringList MasterKeys;
    QStringList DetailKeys;
    QStringList Keys;
    TfrmcxGrid* Grid = nullptr;
  };
  void UpdateDetailTabs();
  void UpdateDetailLink(const TDetailLevel& level);

  // The group rows span the whole view; the empty text follows the rows.
  void UpdateGroupSpans();
  void UpdateEmptyText();

  QTableView* FView;
  QLabel* FEmptyLabel = nullptr;
  QString FEmptyText;
  QTabWidget* FDetailTabs;
  std::vector<TDetailLevel> FDetails;
  TGridFilter FLinkFilter;
  int FDefaultBand = -1;
  bool FAlwaysShowDetailTabs = true;
  TDataSetGridModel* FModel;
  std::unique_ptr<TcxGridColumnSorter> FSorter;
  TcxGridEditorDelegate* FDelegate;
  std::unique_ptr<TColumnInfoList> FColumnInfos;
  std::vector<TGridColumn> FColumns;
  std::vector<TGridBand> FBands;
  QStringList FHighlighted;
  TGridFilter FFilter;
  QString FNullText = QStringLiteral("NULL");
  QColor FNullColor = QColor(0, 0, 128);
  QColor FAlternateColor;
  QString FPrintCaption = QStringLiteral("Print Data");
  int FViewKind = 0;
  int FCurrentColumn = 0;
  int FPaper = 9;
  int FRowNumberDigits = 0;
  int FFixedBandIndex = -1;
  int FNormalBandIndex = -1;
  bool FReadOnly = false;
  bool FAllowDeleting = true;
  bool FAllowInserting = true;
  bool FShowNull = false;
  bool FStriped = false;
  bool FRowNumbers = false;
  bool FZeroPadding = false;
  bool FBandHeaders = false;
  bool FColumnSorting = true;
  bool FColumnFiltering = true;
  bool FGroupByBox = false;
  bool FGridMode = false;
  bool FHeaderMenuAdditions = false;
  bool FFixedBandsEnabled = false;
  bool FSpinCtrlIncrement = false;
  bool FImmediatePopup = true;
  QPointer<TcxVGPopupEdit> FCurrentPopup;
  // Set while the frame moves the view's focus itself, so the dataset is not moved back.
  bool FFocusing = false;
};
