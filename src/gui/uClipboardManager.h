#pragma once
// The form manager's clipboard companions: the handler that offers the edit commands of a plain
// Qt edit control (a line edit, a text edit or an editable combo box) and the manager that owns
// one. The program creates the handler without a control, so it answers "nothing to do" until a
// caller hands it one. GUI thread only.

#include "uEditCommands.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class TStdControlHandler : public IEditCommands {
 public:
  // The control is optional; only Qt edit controls are handled, anything else counts as none.
  explicit TStdControlHandler(QWidget* control = nullptr);
  // The handled control, or null.
  QWidget* GetControl() const;

  // A text box with text; any other handled control always.
  bool CanCopy() override;
  bool CanCut() override;
  bool CanPaste() override;
  bool CanRedo() override { return false; }
  bool CanSelectAll() override { return GetControl() != nullptr; }
  bool CanUndo() override { return false; }
  bool IsAvailable() override { return true; }
  void CutToClipboard() override;
  void CopyToClipboard() override;
  void PasteFromClipboard() override;
  void SelectAll() override;
  void Undo() override {}
  void Redo() override {}

 private:
  QPointer<QWidget> FControl;
};

class TClipboardManager {
 public:
  TClipboardManager() : FHandler(std::make_unique<TStdControlHandler>()) {}
  TStdControlHandler* GetHandler() const { return FHandler.get(); }

 private:
  std::unique_ptr<TStdControlHandler> FHandler;
};
