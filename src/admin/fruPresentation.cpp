/*
 * Hosts one view and turns its mouse, menu and drag events into actions on the objects behind the
 * rows. InitView creates the view and BindView connects its events to the virtual View... methods,
 * so until then the selection and layout calls do nothing. A press is remembered by ViewMouseDown,
 * judged by ViewMouseMove and turned into drag data by ViewStartDrag; the receiving presentation
 * answers with ViewDragOver and ViewDragDrop. Changes made by a paste or drop are followed by a
 * Refresh, also when they failed.
 */
#include "fruPresentation.h"

#include "DBABehaviourManager.h"
#include "DBACoreFormManager.h"
#include "GUIUtils.h"
#include "VGObjects.h"
#include "fruCustomView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// How far the mouse may move with the button down before a drag starts.
constexpr int kDragThreshold = 5;

}  // namespace

TfrmPresentation::TfrmPresentation(QWidget* owner) : TfrmDataItems(owner) {
  resize(443, 270);
}

// The view is a child widget and still exists here, since Qt deletes children only after this
// body. The derived part is already gone, so virtual calls run the version of this class or a
// base. An exception leaving a destructor would end the program.
TfrmPresentation::~TfrmPresentation() {
  if (!FView || !CanSaveLayout()) return;
  // A layout that cannot be stored is no reason to fail closing.
  try {
    SaveLayout();
  } catch (...) {
  }
}

// A second call does nothing, so the events are not bound twice. CreateView is pure virtual, which
// is why the constructor of this class cannot do this work.
void TfrmPresentation::InitView() {
  if (FView) return;
  FView = CreateView();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FView);
  BindView();
}

void TfrmPresentation::BindView() {
  FView->SetOnContextPopup(
      [this](QObject* sender, const QPoint& point, bool& handled) { ViewContextPopup(sender, point, handled); });
  FView->SetOnDblClick([this](QObject* sender) { ViewDblClick(sender); });
  FView->SetOnMouseDown([this](QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    ViewMouseDown(sender, button, shift, x, y);
  });
  FView->SetOnMouseMove(
      [this](QObject* sender, Qt::KeyboardModifiers shift, int x, int y) { ViewMouseMove(sender, shift, x, y); });
  FView->SetOnMouseUp([this](QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    ViewMouseUp(sender, button, shift, x, y);
  });
  FView->SetOnStartDrag([this](QObject* sender) { ViewStartDrag(sender); });
  FView->SetOnDragOver([this](QObject* sender, QObject* source, int x, int y, bool& accept) {
    ViewDragOver(sender, source, x, y, accept);
  });
  FView->SetOnDragDrop(
      [this](QObject* sender, QObject* source, int x, int y) { ViewDragDrop(sender, source, x, y); });
  FView->SetOnEndDrag([this](QObject* sender) { ViewEndDrag(sender); });
  if (QAbstractItemView* control = FView->GetControl()) {
    control->setAcceptDrops(true);
    control->viewport()->setAcceptDrops(true);
    // Without tracking, Qt reports moves only while a button is down, and the hint would not
    // follow the mouse.
    control->viewport()->setMouseTracking(true);
  }
}

int TfrmPresentation::GetSelectedCount() {
  return FView ? FView->GetSelectedCount() : 0;
}

void TfrmPresentation::SetFocusedIndex(int index) {
  if (FView) FView->SelectIndex(index);
}

bool TfrmPresentation::CanSelectAll() {
  return FView && FView->CanSelectAll();
}

void TfrmPresentation::SelectAll() {
  if (FView) FView->SelectAll();
}

void TfrmPresentation::SaveLayout() {
  QString key;
  GetLayoutKey(key);
  if (FView && !key.isEmpty()) FView->SaveLayout(key);
}

void TfrmPresentation::RestoreLayout() {
  QString key;
  GetLayoutKey(key);
  if (FView && !key.isEmpty()) FView->RestoreLayout(key);
}

// The error is held back until the list is refreshed, because some objects may have been pasted
// before it occurred. An exception from Refresh itself would leave instead of the held one.
void TfrmPresentation::PasteFromClipboard() {
  std::exception_ptr failure;
  try {
    TfrmDataItems::PasteFromClipboard();
  } catch (...) {
    failure = std::current_exception();
  }
  Refresh();
  if (failure) std::rethrow_exception(failure);
}

void TfrmPresentation::DropObjects(const std::vector<TVGObject*>& objects, bool cascade) {
  std::exception_ptr failure;
  try {
    TfrmDataItems::DropObjects(objects, cascade);
  } catch (...) {
    failure = std::current_exception();
  }
  // The rows follow what the server holds now, also after a failure.
  Refresh();
  if (failure) std::rethrow_exception(failure);
}

TVGObject* TfrmPresentation::ObjectAtOrList(int x, int y) {
  if (TVGObject* object = ObjectAt(x, y)) return object;
  return GetObjectList();
}

void TfrmPresentation::ViewContextPopup(QObject*, const QPoint& point, bool& handled) {
  if (!IsOnViewData(FView, point.x(), point.y())) return;
  handled = true;
  ShowPopupMenu(true);
}

void TfrmPresentation::ViewDblClick(QObject* sender) {
  if (OnDblClick)
    OnDblClick(sender);
  else
    EditObject();
}

// Any press replaces the remembered point, but only the left button arms a drag. Pressing another
// button while the left one is held disarms it.
void TfrmPresentation::ViewMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers, int x,
                                     int y) {
  FMouseDown = QPoint(x, y);
  FLeftButtonDown = button == Qt::LeftButton;
  if (OnMouseDown) OnMouseDown(sender);
}

void TfrmPresentation::ViewMouseMove(QObject*, Qt::KeyboardModifiers, int x, int y) {
  if (FDragEnabled && FLeftButtonDown) {
    // Each axis is tested alone and must exceed 5. From a press at (10, 10), a move to (15, 15)
    // starts nothing, while (16, 10) starts a drag.
    const bool moved = std::abs(x - FMouseDown.x()) > kDragThreshold || std::abs(y - FMouseDown.y()) > kDragThreshold;
    if (moved && IsOnViewData(FView, FMouseDown.x(), FMouseDown.y()) && IsOnViewData(FView, x, y)) {
      // One drag per press.
      FLeftButtonDown = false;
      FView->BeginDragging();
    }
  }
  UpdateHint(x, y);
}

// Acts only when the target changes, so the info text is fetched once on entering an object and
// not on every move. The old hint is cleared first; over the list itself, or an object with no
// text, none replaces it.
void TfrmPresentation::UpdateHint(int x, int y) {
  QAbstractItemView* control = FView ? FView->GetControl() : nullptr;
  if (!control) return;
  TVGObject* target = ObjectAtOrList(x, y);
  if (target == FHintTarget) return;
  QToolTip::hideText();
  control->setToolTip(QString());
  FHintTarget = target;
  if (!target || target == GetObjectList()) return;
  QString text;
  target->GetInfoText(text);
  if (text.isEmpty()) return;
  control->setToolTip(text);
  QToolTip::showText(control->mapToGlobal(QPoint(x, y)), text, control);
}

void TfrmPresentation::ViewStartDrag(QObject* sender) {
  TDragVGObject* data = nullptr;
  bool handled = false;
  if (OnStartDrag) OnStartDrag(sender, data, handled);
  if (handled) return;
  QAbstractItemView* control = FView->GetControl();
  data = new TDragVGObject();
  // Lets ViewDragOver recognise and refuse a drag that comes from its own control.
  data->SetOrigin(control);
  std::vector<TVGObject*> objects;
  GetSelectedObjects(objects);
  for (TVGObject* object : objects) data->GetObjects()->Add(object);
  auto* drag = new QDrag(control);
  drag->setMimeData(data);
  // QDrag owns the drag data from setMimeData on. The call returns when the drag has ended; its
  // result is not used, so a move removes nothing from this list here.
  drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void TfrmPresentation::ViewDragOver(QObject*, QObject* source, int x, int y, bool& accept) {
  // Every early return below is therefore a refusal, and an OnDragOver handler has to set it to
  // accept.
  accept = false;
  auto* data = qobject_cast<TDragVGObject*>(source);
  if (!data || !IsOnViewData(FView, x, y) || data->GetOrigin() == FView->GetControl()) return;
  TVGObject* target = ObjectAtOrList(x, y);
  if (OnDragOver) {
    OnDragOver(this, data, target, accept);
    return;
  }
  TDBABehaviourManager* manager = GetObjectBehaviourManager();
  accept = manager && manager->CanPaste(target, data->GetObjects());
}

// Neither the origin nor CanPaste is tested again, so this relies on ViewDragOver having accepted
// the drop. An OnDragDrop handler replaces the paste and also the refresh after it.
void TfrmPresentation::ViewDragDrop(QObject*, QObject* source, int x, int y) {
  auto* data = qobject_cast<TDragVGObject*>(source);
  if (!data) return;
  TVGObject* target = ObjectAtOrList(x, y);
  if (OnDragDrop) {
    OnDragDrop(this, data, target);
    return;
  }
  TDBABehaviourManager* manager = GetObjectBehaviourManager();
  if (!manager) return;
  std::exception_ptr failure;
  try {
    manager->PasteObjects(target, data->GetObjects());
  } catch (...) {
    failure = std::current_exception();
  }
  Refresh();
  if (failure) std::rethrow_exception(failure);
}
