#pragma once
// The grid view of an object-list presentation: the data grid frame over the controller's rows.
// An integer column refuses a value outside the 64-bit range ("Invalid integer value"); the layout
// is restored only while the grid option SaveColumns is on, and always stored. GUI thread only.

#include "fruColumnView.h"
#include "fruGridObjectProperties.h"

#include <QVariant>

class TBandInfo;
class TDataSet;
class TfrmcxGrid;

class TfrmGrid : public TfrmColumnView, public IContentContainer {
  Q_OBJECT
 public:
  explicit TfrmGrid(QWidget* owner = nullptr);

  TfrmcxGrid* GetGridFrame() const { return FGrid; }
  QAbstractItemView* GetControl() const override;
  // No element, or a row of data, at the point.
  bool IsPointOnData(int x, int y) override;
  void SelectAll() override;
  int GetSelectedCount() override;
  void SelectIndex(int index) override;
  void RestoreLayout(const QString& key) override;
  void SaveLayout(const QString& key) override;

  bool GetColumnAutoWidth() override { return FColumnAutoWidth; }
  void SetColumnAutoWidth(bool value) override;
  void ClearColumns() override;
  void ApplyRowEditing() override;
  // The grid hides hidden columns itself.
  bool IsColumnVisible(const TColumnInfo*) override { return true; }
  int ColumnIndexByFieldName(const QString& fieldName) override;
  TColumnInfo* GetFocusedColumn() override;
  void AddColumn(TColumnInfo* info) override;

  // --- What the grid presentation asks of the grid frame.
  void SetDataSet(TDataSet* dataset);
  void SetReadOnly(bool value);
  // Shown while the grid has no rows.
  void SetEmptyText(const QString& text);
  QString GetEmptyText() const;
  bool IsGrouped() const;
  // The number of group rows (0 when not grouped).
  int GetGroupRowCount() const;
  void FullExpand();
  void FullCollapse();
  // The value of a dataset field (shown or not) in the record of a view row; null for a group row.
  QVariant GetCellValue(int row, const QString& fieldName) const;
  // Whether a data cell (not a group row, header or the empty area) lies at the point (control
  // coordinates), and a field's value in that cell's record (null off a data cell).
  bool IsDataCellAt(int x, int y) const;
  QVariant GetValueAt(int x, int y, const QString& fieldName) const;
  void SetRowNumbers(bool show, int digitCount, bool leadingZeros);
  void AddBand(const TBandInfo& band);
  int ContentHeight() override;
  bool HasContent() override { return FGrid != nullptr; }

  // The check of a value typed into an integer column.
  static bool IsValidInt64Text(const QString& text);

 private:
  TfrmcxGrid* FGrid;
  bool FColumnAutoWidth = false;
};
