#pragma once
// A plain multi-line editor: the text edit frame (fruCustomTextEdit.h) filling a frame, with its
// editing actions as the context menu. Windows that edit one text embed it; TfmCustomTextEditor
// hosts it in a dialog. GUI thread only.

#include "fruAppBase.h"
#include "fruCustomTextEdit.h"

class QBuffer;

class TfrmMemo : public TfrmAppBase {
  Q_OBJECT
 public:
  // The arguments go to the embedded text edit frame.
  TfrmMemo(QWidget* owner, TSearchInfo* searchInfo, TTextEditorFrameClass editorFrameClass,
           ILocalizerPtr localizer);
  ~TfrmMemo() override;

  TfrmCustomTextEdit* GetTextEdit() const { return FTextEdit; }

  bool CanFind() { return FTextEdit->CanFind(); }
  bool CanReplace() { return FTextEdit->CanReplace(); }
  bool CanSearchAgain() { return FTextEdit->CanSearchAgain(); }
  void Find() { FTextEdit->Find(); }
  void Replace() { FTextEdit->Replace(); }
  void SearchAgain() { FTextEdit->SearchAgain(); }
  QString GetText() { return FTextEdit->GetText(); }
  void SetText(const QString& text) { FTextEdit->SetText(text); }
  void LoadFromStream(QIODevice* stream) { FTextEdit->LoadFromStream(stream); }
  void SaveToStream(QIODevice* stream) { FTextEdit->SaveToStream(stream); }
  bool GetReadOnly() { return FTextEdit->GetReadOnly(); }
  void SetReadOnly(bool value) { FTextEdit->SetReadOnly(value); }
  void FocusEditor() { FTextEdit->FocusEditor(); }
  TMultiNotifier* GetChangedNotifier() { return FTextEdit->GetChangedNotifier(); }
  TMultiNotifier* GetStatusChangedNotifier() { return FTextEdit->GetStatusChangedNotifier(); }
  // Also hands the editor's new highlighter to the GUI data module for the user's colours.
  void SetHighlighterKind(int kind);

  // The editing actions as a menu at the point (in the editor's coordinates), shown and freed.
  void EditorContextPopup(QObject* sender, const QPoint& position, bool& handled);
  // The menu that EditorContextPopup shows.
  void FillContextMenu(QMenu* menu);

 private:
  TfrmCustomTextEdit* FTextEdit;
};
