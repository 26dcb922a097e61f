#pragma once
// The tree views of object-list presentations: TfrmCustomTreeList over any tree with columns built
// from TColumnInfo records (multi-selection, no in-place editing, grid lines), and TfrmTreeList,
// which brings its tree (tlItems) and shows only the tree columns of a list (name, comment,
// owner). GUI thread only.

#include "fruColumnView.h"

#include <vector>

class QTreeWidget;

class TfrmCustomTreeList : public TfrmColumnView {
  Q_OBJECT
 public:
  explicit TfrmCustomTreeList(QWidget* owner = nullptr);

  virtual QTreeWidget* GetTreeList() const = 0;
  QAbstractItemView* GetControl() const override;
  // A double click counts only on a node's row; the tree keeps these two handlers for itself.
  TNotifyEvent GetOnDblClick() const override { return OnDblClick; }
  void SetOnDblClick(TNotifyEvent handler) override { OnDblClick = std::move(handler); }
  TMouseEvent GetOnMouseDown() const override { return OnMouseDown; }
  void SetOnMouseDown(TMouseEvent handler) override { OnMouseDown = std::move(handler); }
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  QPoint GetMouseDownPoint() const { return FMouseDown; }

  // No node row at the point: not on data.
  bool IsPointOnData(int x, int y) override;
  void SelectAll() override;
  int GetSelectedCount() override;
  // The node at the index counted over all nodes in display order; nothing outside.
  void SelectIndex(int index) override;
  void RestoreLayout(const QString& key) override;
  void SaveLayout(const QString& key) override;
  bool GetColumnAutoWidth() override;
  void SetColumnAutoWidth(bool value) override;
  void ClearColumns() override;
  int ColumnIndexByFieldName(const QString& fieldName) override;
  void AddColumn(TColumnInfo* info) override;
  TColumnInfo* ColumnInfo(int column) const;
  void SetShowHeaders(bool value);
  void SetGridLines(bool value);
  void FullExpand();

 protected:
  // Sets up the tree; the descendant calls it once its tree exists.
  void SetupTreeList();
  virtual void AfterColumnAdded(int, TColumnInfo*) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<TColumnInfo*> FColumns;
  QPoint FMouseDown;
  bool FColumnAutoWidth = false;
};

class TfrmTreeList : public TfrmCustomTreeList {
  Q_OBJECT
 public:
  explicit TfrmTreeList(QWidget* owner = nullptr);
  QTreeWidget* GetTreeList() const override { return tlItems; }
  // Only the columns marked as tree columns (name, comment and owner of a metadata list).
  bool IsColumnVisible(const TColumnInfo* info) override;

 private:
  QTreeWidget* tlItems;
};
