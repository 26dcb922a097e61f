#pragma once
// The concrete editor frame: every operation of the editor frame contract (fruTextEditorImp.h) on
// one TDBASynMemo. It maps highlighter descriptors onto the control's lexers, turns the control's
// notifications into the contract's events, applies the editor option records, and exports text as
// HTML or RTF. The SQL editor container derives from it and adds folding, completion and change
// markers.
//
// Contract: as TfrmTextEditorImp. The option records are applied on request only; the general
// options' HighlightLinks is read by the SQL editor container, not here; MaxUndo is kept but the
// control's undo list has no size limit. GUI thread only.
//
//   auto* editor = CreateFrame<TfrmSynEditImp>(parent);
//   editor->ApplyHighlighter(sqlDescriptor);
//   editor->ApplyHighlighterWords(sqlDescriptor);
//   editor->SetText(script);

#include "cSynEditHighlighterImplementation.h"
#include "fruTextEditorImp.h"
#include "uTextSearch.h"

#include <memory>

class QPainter;
class TDBASynMemo;
class TSynEditPluginEvents;
class QsciLexer;

class TfrmSynEditImp : public TfrmTextEditorImp {
  Q_OBJECT
 public:
  explicit TfrmSynEditImp(QWidget* owner = nullptr);
  ~TfrmSynEditImp() override;

  TDBASynMemo* Memo() const { return FEditor; }
  TSynEditHighlighterImplementation* HighlighterImplementation() const { return FHighlighters.get(); }
  // The lexer the descriptor selected (kept while syntax highlighting is switched off).
  QsciLexer* CurrentHighlighter() const { return FHighlighter; }
  bool GetSyntaxHighlighting() const { return FSyntaxHighlighting; }
  int GetMaxUndo() const { return FMaxUndo; }

  // After the control painted the lines first..last; empty here.
  virtual void AfterPaint(QPainter* painter, const QRect& clip, int firstLine, int lastLine);

  bool GetGutterVisible() override { return FGutterVisible; }
  void SetGutterVisible(bool value) override;
  TEditorScrollStyle GetScrollBars() override;
  void SetScrollBars(TEditorScrollStyle value) override;
  TEditorBorderStyle GetBorderStyle() override;
  void SetBorderStyle(TEditorBorderStyle value) override;
  int GetLineHeight() override;
  bool CanPaste() override;
  int GetTopLine() override;
  void SetTopLine(int line) override;
  TBufferCoord GetErrorPos() override;
  void SetErrorPos(const TBufferCoord& position) override;
  int GetErrorLine() override;
  void SetErrorLine(int line) override;
  TColor GetBracketBackground() override;
  TColor GetBracketForeground() override;
  bool GetShowLineNumbers() override { return FShowLineNumbers; }
  void SetBracketBackground(TColor value) override;
  void SetBracketForeground(TColor value) override;
  void SetShowLineNumbers(bool value) override;
  int GetSelEnd() override;
  int GetSelLength() override;
  int GetSelStart() override;
  void SetSelEnd(int index) override;
  void SetSelLength(int length) override;
  void SetSelStart(int index) override;
  bool CanRedo() override;
  bool CanUndo() override;
  bool GetHyperlinks() override;
  void SetHyperlinks(bool value) override;
  int GetLineCount() override;
  int GetHighlightedLine() override;
  void SetHighlightedLine(int line) override;
  int GetActiveLine() override;
  void SetActiveLine(int line) override;
  QString GetWordAtCaret() override;
  QWidget* GetEditorControl() override;
  TBufferCoord GetCaretPos() override;
  void SetCaretPos(const TBufferCoord& position) override;
  bool GetModified() override;
  void SetModified(bool value) override;
  bool GetReadOnly() override;
  void SetReadOnly(bool value) override;
  bool IsEmpty() override;
  bool IsSelectionEmpty() override;
  void ClearAll() override;
  QString GetSelText() override;
  void SetSelText(const QString& text) override;
  QString GetText() override;
  void SetText(const QString& text) override;
  int QueryExtension() override { return 0; }
  void CreateEditor() override;
  void DestroyEditor() override;
  void Clear() override;
  void BeginUpdate() override;
  void EndUpdate() override;
  bool IsCaretInView() override;
  void Redo() override;
  void Undo() override;
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void SelectAll() override;
  void GetSelectionBounds(int& startLine, int& startColumn, int& endColumn, int& endLine) override;
  int CharIndexAt(const TBufferCoord& position) override;
  TBufferCoord PixelToCharPos(const QPoint& point) override;
  void InsertText(const QString& text) override;
  TBufferCoord CharIndexToPos(int index) override;
  void ClearErrorLine() override;
  QString GetOpenQuote() override;
  QString GetCloseQuote() override;
  void SetOpenQuote(const QString& value) override;
  void SetCloseQuote(const QString& value) override;
  void ApplyHighlighter(TCustomHighlighter* descriptor) override;
  void ApplyHighlighterWords(TCustomHighlighter* descriptor) override;
  // Searches as the parameters say (case, whole words, regular expression, direction, from the
  // caret or the whole text, the selection only) and selects the occurrence; when there is none
  // (or the user cancelled a slow search) the selection collapses and the answer is False. The
  // search runs off the GUI thread (uTextSearch.h). An invalid expression raises ETextSearch.
  bool FindNext(TSearchInfo* search) override;
  // Finds the next occurrence and replaces it, or with soReplaceAll (and no soReplace) every
  // occurrence in the scope, asking OnReplaceText first when the options say to prompt. Replacing
  // all is one undo step; with the selected-text scope it changes the selection only, and the
  // selection then covers the changed text.
  bool ReplaceNext(TSearchInfo* search) override;
  void ApplyDisplayProperties(TEditorDisplayProperties* properties) override;
  void ApplyGeneralProperties(TEditorGeneralProperties* properties) override;
  void SetLines(const QStringList& lines) override;
  void AssignLines(const QStringList& lines) override { SetLines(lines); }
  void LoadFromFile(const QString& fileName) override;
  void LoadFromStream(QIODevice* stream) override;
  void ExportHTML(QIODevice* stream, const QString& text) override;
  void ExportRTF(QIODevice* stream, const QString& text) override;
  QString GetLine(int index) override;
  void FindLine(const QString& text, int& position, int& line) override;
  void ReplaceInLine(const QString& search, const QString& replacement) override;
  void AppendText(const QString& text) override;

  // Exports the text in the format (0 RTF, 1 HTML) with hyperlinks off, restoring them afterwards
  // also when the export fails.
  void ExportText(QIODevice* stream, const QString& text, int type);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateMargins();
  void ApplyLexer();
  void LoadText(const QByteArray& bytes);
  QPoint ScreenPositionOf(long position);
  // Where a search looks: character indexes into the text.
  struct TSearchRange {
    qsizetype From = 0;
    qsizetype To = 0;
  };
  TSearchRange SearchRange(const TSearchInfo* search, const QString& text);
  qsizetype CharacterIndexOf(long position);
  void CollapseSelection(bool forward);
  void SelectMatch(const QString& text, const TTextMatch& match, bool caretAtStart);
  void ReplaceBytes(long start, long end, const QString& replacement);
  bool ReplaceAll(TSearchInfo* search, const QString& text, const TSearchRange& range);

  TDBASynMemo* FEditor = nullptr;
  std::unique_ptr<TSynEditPluginEvents> FPluginEvents;
  std::unique_ptr<TSynEditHighlighterImplementation> FHighlighters;
  QsciLexer* FHighlighter = nullptr;
  bool FSyntaxHighlighting = true;
  bool FGutterVisible = true;
  bool FShowLineNumbers = false;
  int FGutterWidth = 30;
  int FMaxUndo = 0;
  int FUpdateCount = 0;
};
