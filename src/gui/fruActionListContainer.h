#pragma once
// A frame with one action list (alFrame) whose actions act only while the keyboard focus is inside
// the frame: in action mode 0 an action stays enabled only while the focus is in the frame, in
// mode 1 its shortcuts are kept only then. The focus counts as in the frame when the focused
// control lies inside it and is no text input of its own (a line edit, an editable combo...).
// While ActionsUnmanaged is set (as after construction) the actions are left alone.
//
// The frame hands its action list to the form it sits on (and withdraws it when it leaves or goes),
// as every base frame does. GUI thread only.

#include "fruBase.h"

class TfrmActionListContainer : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmActionListContainer(QWidget* owner = nullptr);
  ~TfrmActionListContainer() override;

  // 1 here: shortcuts follow the focus.
  virtual int GetActionMode() { return 1; }
  virtual bool GetActionsUnmanaged() { return ActionsUnmanaged; }

  bool ShortCutsFollowFocus() override { return GetActionMode() == 1; }
  bool ActionsIgnoreFocus() override { return GetActionsUnmanaged(); }

  bool ActionsUnmanaged = true;

 protected:
  // The focused control lies inside the frame and is no text input.
  bool IsFocusInside() const;
};
