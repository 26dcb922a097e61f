#pragma once
// The view frames inside an object-list presentation: a grid or a tree of rows with columns
// described by TColumnInfo records. The presentation never touches the grid or tree: it binds the
// view's events, asks it for the selection and whether a point lies on its data, and lets it build
// its columns. TfrmCustomView is the abstract view; TfrmColumnView adds the building of columns.
// GUI thread only.

#include "fruDBALocalized.h"

#include <QPoint>

#include <functional>

class QAbstractItemView;
class QMouseEvent;
class TColumnInfo;

class TfrmCustomView : public TfrmDBALocalized {
  Q_OBJECT
 public:
  using TMouseEvent = std::function<void(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                         int x, int y)>;
  using TMouseMoveEvent = std::function<void(QObject* sender, Qt::KeyboardModifiers shift, int x, int y)>;
  using TNotifyEvent = std::function<void(QObject* sender)>;
  using TContextPopupEvent = std::function<void(QObject* sender, const QPoint& point, bool& handled)>;
  // The source of a drag event is the drag's data (a TDragVGObject for framework objects).
  using TDragOverEvent = std::function<void(QObject* sender, QObject* source, int x, int y, bool& accept)>;
  using TDragDropEvent = std::function<void(QObject* sender, QObject* source, int x, int y)>;

  explicit TfrmCustomView(QWidget* owner = nullptr);

  // The events of the inner control (its viewport's mouse, drag and menu events), read and set
  // through the accessors so that a tree view can keep two of them for itself.
  virtual TNotifyEvent GetOnDblClick() const { return FOnDblClick; }
  virtual void SetOnDblClick(TNotifyEvent handler) { FOnDblClick = std::move(handler); }
  virtual TMouseEvent GetOnMouseDown() const { return FOnMouseDown; }
  virtual void SetOnMouseDown(TMouseEvent handler) { FOnMouseDown = std::move(handler); }
  TMouseMoveEvent GetOnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent handler) { FOnMouseMove = std::move(handler); }
  TMouseEvent GetOnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(TMouseEvent handler) { FOnMouseUp = std::move(handler); }
  TContextPopupEvent GetOnContextPopup() const { return FOnContextPopup; }
  void SetOnContextPopup(TContextPopupEvent handler) { FOnContextPopup = std::move(handler); }
  TNotifyEvent GetOnStartDrag() const { return FOnStartDrag; }
  void SetOnStartDrag(TNotifyEvent handler) { FOnStartDrag = std::move(handler); }
  TDragOverEvent GetOnDragOver() const { return FOnDragOver; }
  void SetOnDragOver(TDragOverEvent handler) { FOnDragOver = std::move(handler); }
  TDragDropEvent GetOnDragDrop() const { return FOnDragDrop; }
  void SetOnDragDrop(TDragDropEvent handler) { FOnDragDrop = std::move(handler); }
  TNotifyEvent GetOnEndDrag() const { return FOnEndDrag; }
  void SetOnEndDrag(TNotifyEvent handler) { FOnEndDrag = std::move(handler); }

  virtual QAbstractItemView* GetControl() const = 0;
  // Whether the point (control coordinates) lies on a row; True here.
  virtual bool IsPointOnData(int x, int y);
  virtual bool CanSelectAll() { return true; }
  virtual void SelectAll() = 0;
  virtual void RestoreLayout(const QString& key) = 0;
  virtual void SaveLayout(const QString& key) = 0;
  // The control starts dragging at once.
  virtual void BeginDragging();
  virtual int GetSelectedCount() = 0;
  virtual void SelectIndex(int index) = 0;

 protected:
  // Routes the control's events to the handlers; the view calls it once its control exists.
  void BindControl();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TNotifyEvent FOnDblClick;
  TMouseEvent FOnMouseDown;
  TMouseMoveEvent FOnMouseMove;
  TMouseEvent FOnMouseUp;
  TContextPopupEvent FOnContextPopup;
  TNotifyEvent FOnStartDrag;
  TDragOverEvent FOnDragOver;
  TDragDropEvent FOnDragDrop;
  TNotifyEvent FOnEndDrag;
};

// The point (control coordinates) lies inside the control's client area and on its data.
bool IsOnViewData(TfrmCustomView* view, int x, int y);

class TfrmColumnView : public TfrmCustomView {
  Q_OBJECT
 public:
  explicit TfrmColumnView(QWidget* owner = nullptr);

  // Clears the columns, then builds them with OnBuildColumns or, without it, the default ones; the
  // update bracket closes also when building raises.
  void RebuildColumns();
  std::function<void()> OnBuildColumns;

  virtual bool GetColumnAutoWidth() = 0;
  virtual void SetColumnAutoWidth(bool value) = 0;
  virtual void BeginColumnsUpdate() {}
  virtual void EndColumnsUpdate() {}
  virtual void ClearColumns() = 0;
  virtual void CreateDefaultColumns() {}
  virtual void ApplyRowEditing() {}
  // Every column that is not hidden.
  virtual bool IsColumnVisible(const TColumnInfo* info);
  virtual int ColumnIndexByFieldName(const QString& fieldName) = 0;
  virtual TColumnInfo* GetFocusedColumn() { return nullptr; }
  virtual void AddColumn(TColumnInfo* info) = 0;
};
