#pragma once
// The grid view of an object-list presentation: the data grid frame over the controller's rows.
// An integer column refuses a value outside the 64-bit range ("Invalid integer value"); the layout
// is restored only while the grid option SaveColumns is on, and always stored. GUI thread only.

#include "fruColumnView.h"

class TfrmcxGrid;

class TfrmGrid : public TfrmColumnView {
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

  // The check of a value typed into an integer column.
  static bool IsValidInt64Text(const QString& text);

 private:
  TfrmcxGrid* FGrid;
  bool FColumnAutoWidth = false;
};
