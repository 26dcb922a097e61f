#pragma once
// The modal OK/Cancel dialog that edits one text in a memo frame (fruMemo.h); the form manager's
// ExecuteTextEditor runs it. The caller sets the caption, text, read-only state and highlighter
// kind. GUI thread only.

#include "fruTextEditorImp.h"
#include "fuCoreOkDialog.h"

class TfrmMemo;
class TSearchInfo;

class TfmCustomTextEditor : public TfmCoreOkDialog {
  Q_OBJECT
 public:
  TfmCustomTextEditor(QWidget* owner, TSearchInfo* searchInfo, TTextEditorFrameClass editorFrameClass,
                      ILocalizerPtr localizer);
  ~TfmCustomTextEditor() override;

  QString GetText();
  void SetText(const QString& text);
  bool GetReadOnly();
  void SetReadOnly(bool value);
  // Whether the user edited the text since SetText (or SetModified(false)).
  bool GetModified();
  void SetModified(bool value);
  void SetHighlighterKind(int kind);
  // The editor control.
  QWidget* GetDefaultFocusControl() override;
  TfrmMemo* GetMemo() const { return frmMemo; }

 private:
  TfrmMemo* frmMemo;
};
