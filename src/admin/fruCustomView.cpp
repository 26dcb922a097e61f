/*
 * Turns Qt events on a view's inner control into calls to the handlers set on the frame.
 * BindControl installs the frame as an event filter on the control's viewport; eventFilter then
 * shifts positions to control coordinates and calls the matching handler. Unless a branch consumes
 * the event, it goes on to the base class filter. TfrmColumnView adds RebuildColumns, which clears
 * and builds the columns inside one update bracket.
 */
#include "fruCustomView.h"

#include "uColumnInfo.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

TfrmCustomView::TfrmCustomView(QWidget* owner) : TfrmDBALocalized(owner) {}

bool TfrmCustomView::IsPointOnData(int, int) {
  return true;
}

void TfrmCustomView::BeginDragging() {
  if (QAbstractItemView* control = GetControl()) {
    control->setDragEnabled(true);
    if (FOnStartDrag) FOnStartDrag(control);
  }
}

void TfrmCustomView::BindControl() {
  QAbstractItemView* control = GetControl();
  if (!control) return;
  control->viewport()->installEventFilter(this);
}

bool TfrmCustomView::eventFilter(QObject* watched, QEvent* event) {
  QAbstractItemView* control = GetControl();
  if (!control || watched != control->viewport()) return TfrmDBALocalized::eventFilter(watched, event);
  // Viewport points are the control's points: the views here have no frame margins of their own
  // beyond the viewport's offset, which is added.
  const QPoint offset = control->viewport()->pos();
  switch (event->type()) {
    case QEvent::MouseButtonDblClick:
      if (const TNotifyEvent handler = GetOnDblClick()) handler(control);
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint p = mouse->position().toPoint() + offset;
      // The press handler is read through the virtual getter because a descendant may store its
      // own, as TfrmCustomTreeList does; reading FOnMouseDown directly would miss it.
      const TMouseEvent handler = event->type() == QEvent::MouseButtonPress ? GetOnMouseDown() : FOnMouseUp;
      if (handler) handler(control, mouse->button(), mouse->modifiers(), p.x(), p.y());
      break;
    }
    case QEvent::MouseMove:
      if (FOnMouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint() + offset;
        FOnMouseMove(control, mouse->modifiers(), p.x(), p.y());
      }
      break;
    case QEvent::ContextMenu:
      if (FOnContextPopup) {
        bool handled = false;
        FOnContextPopup(control, static_cast<QContextMenuEvent*>(event)->pos() + offset, handled);
        if (handled) return true;
      }
      break;
    case QEvent::DragMove:
    case QEvent::DragEnter:
      if (FOnDragOver) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Starts as false, so a handler that leaves it alone refuses the drag.
        bool accept = false;
        const QPoint p = drag->position().toPoint() + offset;
        // The source is what is dragged (the drag's data), as the drop handlers recognise it.
        FOnDragOver(control, const_cast<QMimeData*>(drag->mimeData()), p.x(), p.y(), accept);
        accept ? drag->acceptProposedAction() : drag->ignore();
        // Consumed, so the control's own drag handling cannot overrule the answer just given.
        return true;
      }
      break;
    case QEvent::Drop:
      if (FOnDragDrop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QPoint p = drop->position().toPoint() + offset;
        FOnDragDrop(control, const_cast<QMimeData*>(drop->mimeData()), p.x(), p.y());
        drop->acceptProposedAction();
        if (FOnEndDrag) FOnEndDrag(control);
        return true;
      }
      break;
    default:
      break;
  }
  return TfrmDBALocalized::eventFilter(watched, event);
}

bool IsOnViewData(TfrmCustomView* view, int x, int y) {
  QAbstractItemView* control = view ? view->GetControl() : nullptr;
  if (!control) return false;
  // The bounds are tested first because the default IsPointOnData answers true for every point,
  // even one outside the control.
  return control->contentsRect().contains(x, y) && view->IsPointOnData(x, y);
}

TfrmColumnView::TfrmColumnView(QWidget* owner) : TfrmCustomView(owner) {}

void TfrmColumnView::RebuildColumns() {
  BeginColumnsUpdate();
  try {
    ClearColumns();
    if (OnBuildColumns)
      OnBuildColumns();
    else
      CreateDefaultColumns();
  } catch (...) {
    // Closes the bracket before passing the exception on, so a failed build does not leave the
    // view in its update state. The cleared columns are not brought back.
    EndColumnsUpdate();
    throw;
  }
  EndColumnsUpdate();
}

bool TfrmColumnView::IsColumnVisible(const TColumnInfo* info) {
  return info && !info->Hidden;
}
