#pragma once
// The clipboard and undo commands of a control, offered to callers that do not know the control's
// class: the clipboard window, the edit menu and the toolbars ask these questions of whatever has
// the focus. Text editor frames, data frames and the standard-control handler of the form manager
// answer them. GUI thread only.

class IEditCommands {
 public:
  virtual ~IEditCommands() = default;
  virtual bool CanCopy() = 0;
  virtual bool CanCut() = 0;
  virtual bool CanPaste() = 0;
  virtual bool CanRedo() = 0;
  virtual bool CanSelectAll() = 0;
  virtual bool CanUndo() = 0;
  // Whether the commands apply at all; every implementation answers True.
  virtual bool IsAvailable() = 0;
  virtual void CutToClipboard() = 0;
  virtual void CopyToClipboard() = 0;
  virtual void PasteFromClipboard() = 0;
  virtual void SelectAll() = 0;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
};

class QWidget;

// The nearest of the control and its parents that offers the edit commands; null when none does.
IEditCommands* FindEditCommands(QWidget* control);
