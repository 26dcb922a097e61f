#pragma once
// Presentations: the object list frame with a view inside it. TfrmPresentation binds the view's
// mouse, menu and drag events: a double click edits the object (or fires OnDblClick), the context
// menu opens over rows, a drag of more than 5 pixels that starts and goes on over rows drags the
// selected objects (TDragVGObject), and objects dropped from another view are pasted through the
// behaviour manager, after which the list is refreshed. The hint of the control names the object
// under the mouse. GUI thread only.

#include "fruDataItems.h"

#include <QPoint>
#include <QPointer>

class TDragVGObject;
class TfrmCustomView;

class TfrmPresentation : public TfrmDataItems {
  Q_OBJECT
 public:
  explicit TfrmPresentation(QWidget* owner = nullptr);
  ~TfrmPresentation() override;

  TfrmCustomView* GetView() const { return FView; }
  bool GetDragEnabled() const { return FDragEnabled; }
  void SetDragEnabled(bool value) { FDragEnabled = value; }

  int GetSelectedCount() override;
  void SetFocusedIndex(int index) override;
  bool CanSelectAll() override;
  void SelectAll() override;
  void SaveLayout() override;
  void RestoreLayout() override;
  // Then the list is refreshed, whatever the drop did.
  void DropObjects(const std::vector<TVGObject*>& objects, bool cascade) override;
  // Then the list is refreshed, so the pasted objects show.
  void PasteFromClipboard() override;
  // The object under the point (control coordinates), else the list.
  TVGObject* ObjectAtOrList(int x, int y);

  // --- What the view's events do (public so that owners and tests can drive them).
  virtual void ViewContextPopup(QObject* sender, const QPoint& point, bool& handled);
  virtual void ViewDblClick(QObject* sender);
  virtual void ViewMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  // Starts dragging once the left button moved more than 5 pixels from where it went down, both
  // points lying on rows; the hint follows in any case.
  virtual void ViewMouseMove(QObject* sender, Qt::KeyboardModifiers shift, int x, int y);
  virtual void ViewMouseUp(QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
    if (button == Qt::LeftButton) FLeftButtonDown = false;
  }
  virtual void ViewStartDrag(QObject* sender);
  // Framework objects from another view, over a row or the list: OnDragOver decides, else the
  // behaviour manager's CanPaste onto the object (or list) there.
  virtual void ViewDragOver(QObject* sender, QObject* source, int x, int y, bool& accept);
  virtual void ViewDragDrop(QObject* sender, QObject* source, int x, int y);
  virtual void ViewEndDrag(QObject*) {}
  // The object under the point; none here.
  virtual TVGObject* ObjectAt(int, int) { return nullptr; }

  // Replaces editing on a double click.
  std::function<void(QObject* sender)> OnDblClick;
  std::function<void(QObject* sender)> OnMouseDown;
  // May take over the start of a drag (handled True), with its own drag data.
  std::function<void(QObject* sender, TDragVGObject*& dragObject, bool& handled)> OnStartDrag;
  std::function<void(QObject* sender, TDragVGObject* source, TVGObject* target, bool& accept)> OnDragOver;
  std::function<void(QObject* sender, TDragVGObject* source, TVGObject* target)> OnDragDrop;

 protected:
  // Makes the view (CreateView) and binds it; the concrete presentation's constructor calls it.
  void InitView();
  virtual TfrmCustomView* CreateView() = 0;
  virtual void BindView();
  void UpdateHint(int x, int y);

 private:
  TfrmCustomView* FView = nullptr;
  QPointer<QObject> FHintObject;
  TVGObject* FHintTarget = nullptr;
  bool FDragEnabled = true;
  bool FLeftButtonDown = false;
  QPoint FMouseDown;
};
