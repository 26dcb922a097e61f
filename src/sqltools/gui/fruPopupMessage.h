#pragma once
// A tool panel showing an information or error text under a title. GUI thread only.

#include "fruToolPanel.h"

#include <memory>

class QPlainTextEdit;
class TImageList;
class TfrmTitle;

// An information or error text with a title: the error state shows the menu image 142 and
// "Error", the information state the image 143 and "Information".
class TfrmPopupMessage : public TfrmToolPanel {
  Q_OBJECT
 public:
  explicit TfrmPopupMessage(QWidget* owner = nullptr);
  ~TfrmPopupMessage() override;

  // Empties the text and returns to the information state.
  void Clear();
  QString GetText() const;
  void SetText(const QString& text);
  void SetError(bool value);
  bool GetError() const { return FError; }
  TfrmTitle* GetTitle() const { return frmTitle; }
  QPlainTextEdit* GetMemo() const { return mmMessage; }

 private:
  void UpdateTitle();

  std::unique_ptr<TImageList> ilTitle;
  QWidget* paClient;
  TfrmTitle* frmTitle;
  QPlainTextEdit* mmMessage;
  bool FError = false;
};
