#pragma once
// The clipboard window: a form whose clipboard commands work on its focused control. Text boxes
// and editors cut, copy and paste their text; a grid copies its selected rows; any other control
// inside a frame that offers the edit commands lets that frame copy. GUI thread only.

#include "fuAppBase.h"

class TfmClipboard : public TfmAppBase {
  Q_OBJECT
 public:
  explicit TfmClipboard(QWidget* owner = nullptr);

  // Only 1: text.
  static constexpr int PasteKindText = 1;

  // The focused control is an editor with a selection, a text box with selected text, or belongs
  // to a grid.
  virtual bool CanCopy();
  // The focused control is an editor or text box with a selection that may be changed.
  virtual bool CanCut();
  // The clipboard holds text and the focused control is an editor or text box that may be changed.
  virtual bool CanPaste();
  virtual int GetPasteKind() { return PasteKindText; }
  virtual void Cut();
  virtual void Copy();
  virtual void Paste();

 protected:
  // The form's focused control while it has the focus; null otherwise.
  QWidget* FocusedControl() const;
};
