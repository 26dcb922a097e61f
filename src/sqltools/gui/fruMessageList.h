#pragma once
// The message list under the SQL script window: the output messages in a closable tool panel, with
// Copy, Copy all, Save all to file and Clear on its context menu. Kinds as the script window uses
// them: 0 a statement error (image 142), anything else server output (image 143). GUI thread only.

#include "fruOutputMessages.h"
#include "fruToolPanel.h"

#include <memory>

class QAction;

class TfrmMessageList : public TfrmToolPanel {
  Q_OBJECT
 public:
  explicit TfrmMessageList(QWidget* owner = nullptr);
  ~TfrmMessageList() override;

  void AddMessage(const QString& text, int data, int kind) {
    frmOutputMessages->AddMessage(text, data, kind);
  }
  void Clear() { frmOutputMessages->Clear(); }
  void SetImages(const QList<QIcon>* images) { frmOutputMessages->SetImages(images); }
  QString FocusedText() const { return frmOutputMessages->FocusedText(); }
  TfrmOutputMessages* GetOutputMessages() const { return frmOutputMessages; }

  // The four rules of the action table.
  void DoUpdateActions() override;
  // A save dialog ("Text files", default extension "txt", starting in the current folder); on OK
  // the messages go to the chosen file.
  void aSaveAllExecute();

  QAction* aCopyLineToClipboard;
  QAction* aCopyAllToClipboard;
  QAction* aSaveAll;
  QAction* aClear;

  // Sender: the message list; the data passes through unchanged.
  TfrmOutputMessages::TMessageEvent OnClick;
  TfrmOutputMessages::TMessageEvent OnDblClick;
  TfrmOutputMessages::TMessageEvent OnSelectionChanged;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  std::unique_ptr<TImageList> ilMessages;
  TfrmOutputMessages* frmOutputMessages;
};
