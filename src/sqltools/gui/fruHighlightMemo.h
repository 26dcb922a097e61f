#pragma once
// A plain text memo with a "Highlight as" combo box that switches its syntax highlighter among
// twelve kinds (SQL, XML, Java, ..., Plain text, HTML; the combo index is the highlighter kind).
// GUI thread only.

#include "fruAppBase.h"
#include "fruTextEditorImp.h"

class QComboBox;
class QLabel;
class TfrmMemo;

class TfrmHighlightMemo : public TfrmAppBase {
  Q_OBJECT
 public:
  // The memo's editor frame class and the shared search parameters go to the embedded memo.
  TfrmHighlightMemo(QWidget* owner, TSearchInfo* searchInfo, TTextEditorFrameClass editorFrameClass);
  ~TfrmHighlightMemo() override;

  void SetHighlighter(int index);
  int GetHighlighter() const;
  TfrmMemo* GetMemo() const { return FMemo; }

  QWidget* pnlHighlighters;
  QLabel* laHighlight;
  QComboBox* cbHighlighters;

 private:
  TfrmMemo* FMemo;
};
