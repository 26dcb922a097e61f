#pragma once
// The editor frame contract: every text and SQL editor of the program is reached through
// TfrmTextEditorImp, whose virtual operations cover what the rest of the program may ask of an
// editor (text, selection, caret, undo, clipboard, search, marks, hyperlinks, export,
// highlighting, options) and whose events report what happens in it. The frame holds no editor
// itself: a concrete frame (TfrmSynEditImp) creates one. Owners create the concrete class through
// its class reference (as a rule the form manager's editor frame class) and talk only to this
// contract. TEditorGeneralProperties and TEditorDisplayProperties carry the user's editor settings
// into a frame; a frame applies them on request and keeps no copy.
//
// Conventions of the contract:
// - A position is (column, line), both counted from 1 as the editor control counts them.
// - An index is a character index into the whole text counted from 0, each line break counting as
//   two characters (the CR LF form of the text); CharIndexToPos and CharIndexAt convert.
// - Lines handed to the line-mark operations (error, highlighted, active line) count from 1;
//   -1 means none.
// - GetSelectionBounds reports lines from 0, the start column from 1 and the end column as the
//   column of the last selected character (one less than the start column when nothing is
//   selected).
// - Each event raiser calls its handler only when one is set; var arguments keep the values the
//   raiser documents when no handler runs.
//
// Lifecycle: the class reference (or CreateFrame<T>) constructs the frame and runs
// AfterConstruction, which calls CreateEditor before the base frame's work; the concrete class's
// destructor calls DestroyEditor. GUI thread only.
//
//   TfrmTextEditorImp* editor = EditorFrameClass.Create(parent);
//   editor->SetText("select 1");
//   editor->SetCaretPos({3, 1});
//   QString word = editor->GetWordAtCaret();

#include "EditorHintWindow.h"
#include "cCustomHighlighter.h"
#include "fruBase.h"
#include "uEditCommands.h"
#include "uObject.h"

#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;
class TSearchInfo;

enum TEditorScrollStyle { essNone, essHorizontal, essVertical, essBoth };
enum TEditorBorderStyle { ebrNone, ebrSingle };
// What a replace prompt answers for one occurrence.
enum TReplaceAction { raCancel, raSkip, raReplace, raReplaceAll };

class TEditorGeneralProperties : public TObject {
  VG_CLASS(TEditorGeneralProperties, TObject)
 public:
  bool AutoIndent = false;
  // Read by the SQL editor container: hyperlinks allowed.
  bool HighlightLinks = false;
  bool ShowLineNumbers = false;
  bool SmartTabs = false;
  // Insert (True) or overwrite mode.
  bool InsertMode = true;
  bool SyntaxHighlighting = true;
  int MaxUndo = 0;
  int TabWidth = 8;
  bool TabsToSpaces = false;
  bool ShowSpecialChars = false;
  // Copies every field from another general-properties record; any other source is refused.
  virtual void Assign(TObject* source);
};

class TEditorDisplayProperties : public TObject {
  VG_CLASS(TEditorDisplayProperties, TObject)
 public:
  TEditorDisplayProperties();
  ~TEditorDisplayProperties() override;
  bool GutterVisible = true;
  bool ShowRightEdge = false;
  // Column of the right edge.
  int RightEdge = 80;
  // Pixels.
  int GutterWidth = 30;
  // The font, made on the first request and owned.
  QFont* GetFont();
  void SetFont(const QFont& font) { *GetFont() = font; }
  // Copies the four values and the font; any other source is refused.
  virtual void Assign(TObject* source);

 private:
  std::unique_ptr<QFont> FFont;
};

class TfrmTextEditorImp;

// Events of the frame (handler and target; called only when set).
using TEditorNotifyEvent = TMethod<QObject*>;
using TEditorContextPopupEvent = TMethod<QObject*, const QPoint&, bool&>;
using TEditorAllowEvent = TMethod<const QString&, bool&>;
using TEditorCompletionAcceptedEvent = TMethod<QObject*, QString&>;
using TEditorLinkClickEvent = TMethod<QObject*, const QString&, const QString&>;
using TEditorSpecialLineColorsEvent = TMethod<int, bool&, TColor&, TColor&>;
using TEditorGutterClickEvent = TMethod<Qt::MouseButton, const QPoint&, int, int>;
using TEditorGutterMarkEvent = TMethod<QObject*, int, TColor&, TColor&, bool&>;
using TEditorLinesEvent = TMethod<int, int>;
using TEditorIsLinkEvent = TMethod<QObject*, const QString&, bool&>;
using TEditorReplaceTextEvent =
    TMethod<QObject*, const QString&, const QString&, const QPoint&, TReplaceAction&>;
using TEditorDragEvent = TMethod<QObject*, QObject*, const QPoint&>;

// The class reference of editor frames: Create builds a ready frame on the owner.
class TTextEditorFrameClass {
 public:
  using Factory = TfrmTextEditorImp* (*)(QWidget* owner);
  constexpr TTextEditorFrameClass() = default;
  constexpr TTextEditorFrameClass(const char* name, Factory create) : FName(name), FCreate(create) {}
  template <typename T>
  static TTextEditorFrameClass Of() {
    return TTextEditorFrameClass(T::staticMetaObject.className(),
                                 [](QWidget* owner) -> TfrmTextEditorImp* { return CreateFrame<T>(owner); });
  }
  explicit operator bool() const { return FCreate != nullptr; }
  QString ClassName() const { return QString::fromLatin1(FName); }
  TfrmTextEditorImp* Create(QWidget* owner) const;

 private:
  const char* FName = nullptr;
  Factory FCreate = nullptr;
};

class TfrmTextEditorImp : public TfrmBase, public IEditCommands {
  Q_OBJECT
 public:
  explicit TfrmTextEditorImp(QWidget* owner = nullptr);
  ~TfrmTextEditorImp() override;

  // CreateEditor, then the base frame's construction.
  void AfterConstruction() override;

  // --- operations with bodies here ---
  // False / nothing in the base.
  virtual bool GetGutterVisible() { return false; }
  virtual void SetGutterVisible(bool) {}

  // --- the editor's operations, answered by a concrete frame ---
  virtual TEditorScrollStyle GetScrollBars() = 0;
  virtual void SetScrollBars(TEditorScrollStyle value) = 0;
  virtual TEditorBorderStyle GetBorderStyle() = 0;
  virtual void SetBorderStyle(TEditorBorderStyle value) = 0;
  virtual int GetLineHeight() = 0;
  bool CanPaste() override = 0;
  virtual int GetTopLine() = 0;
  virtual void SetTopLine(int line) = 0;
  virtual TBufferCoord GetErrorPos() = 0;
  // Moves the caret there, marks the line and scrolls it into view.
  virtual void SetErrorPos(const TBufferCoord& position) = 0;
  virtual int GetErrorLine() = 0;
  // SetErrorPos with column 0.
  virtual void SetErrorLine(int line) = 0;
  virtual TColor GetBracketBackground() = 0;
  virtual TColor GetBracketForeground() = 0;
  virtual bool GetShowLineNumbers() = 0;
  virtual void SetBracketBackground(TColor value) = 0;
  virtual void SetBracketForeground(TColor value) = 0;
  virtual void SetShowLineNumbers(bool value) = 0;
  virtual int GetSelEnd() = 0;
  virtual int GetSelLength() = 0;
  virtual int GetSelStart() = 0;
  virtual void SetSelEnd(int index) = 0;
  // The end becomes start plus length.
  virtual void SetSelLength(int length) = 0;
  virtual void SetSelStart(int index) = 0;
  bool CanRedo() override = 0;
  bool CanUndo() override = 0;
  // Hyperlinks switched on by the frame and allowed by the highlighter.
  virtual bool GetHyperlinks() = 0;
  virtual void SetHyperlinks(bool value) = 0;
  virtual int GetLineCount() = 0;
  virtual int GetHighlightedLine() = 0;
  virtual void SetHighlightedLine(int line) = 0;
  virtual int GetActiveLine() = 0;
  // Painted white on maroon; a line above 0 also moves the caret to it.
  virtual void SetActiveLine(int line) = 0;
  virtual QString GetWordAtCaret() = 0;
  virtual QWidget* GetEditorControl() = 0;
  virtual TBufferCoord GetCaretPos() = 0;
  // Assigns the line first, then the column.
  virtual void SetCaretPos(const TBufferCoord& position) = 0;
  virtual bool GetModified() = 0;
  virtual void SetModified(bool value) = 0;
  virtual bool GetReadOnly() = 0;
  virtual void SetReadOnly(bool value) = 0;
  virtual bool IsEmpty() = 0;
  virtual bool IsSelectionEmpty() = 0;
  // Clears the text, the bookmarks, undo and redo, and the modified flag.
  virtual void ClearAll() = 0;
  virtual QString GetSelText() = 0;
  virtual void SetSelText(const QString& text) = 0;
  virtual QString GetText() = 0;
  virtual void SetText(const QString& text) = 0;
  // 0 in every frame of this layer.
  virtual int QueryExtension() = 0;
  virtual void CreateEditor() = 0;
  virtual void DestroyEditor() = 0;
  // ClearAll and the error mark removed.
  virtual void Clear() = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual bool IsCaretInView() = 0;
  void Redo() override = 0;
  void Undo() override = 0;
  void CopyToClipboard() override = 0;
  void CutToClipboard() override = 0;
  void PasteFromClipboard() override = 0;
  void SelectAll() override = 0;
  virtual void GetSelectionBounds(int& startLine, int& startColumn, int& endColumn, int& endLine) = 0;
  virtual int CharIndexAt(const TBufferCoord& position) = 0;
  virtual TBufferCoord PixelToCharPos(const QPoint& point) = 0;
  // Replaces the selection.
  virtual void InsertText(const QString& text) = 0;
  virtual TBufferCoord CharIndexToPos(int index) = 0;
  virtual void ClearErrorLine() = 0;
  // The identifier quote strings used when finding the word under a point.
  virtual QString GetOpenQuote() = 0;
  virtual QString GetCloseQuote() = 0;
  virtual void SetOpenQuote(const QString& value) = 0;
  virtual void SetCloseQuote(const QString& value) = 0;

  // --- event raisers ---
  // The sender is the object given, or this frame when none.
  virtual void DoChange(QObject* sender = nullptr);
  virtual void DoStatusChange(QObject* sender = nullptr);
  // handled stays False without a handler.
  virtual void DoContextPopup(QObject* sender, const QPoint& mousePosition, bool& handled);
  // allowed becomes False without a handler.
  virtual void DoCompletionExecute(const QString& currentInput, bool& allowed);
  virtual void DoParamHintExecute(const QString& currentInput, bool& allowed);
  virtual void DoCompletionAccepted(QObject* source, QString& insertedText);
  virtual void DoLinkClick(QObject* editor, const QString& word, const QString& qualifier);
  // isLink is False before the handler runs.
  virtual void DoIsLink(QObject* sender, const QString& word, bool& isLink);
  virtual void DoSpecialLineColors(int line, bool& special, TColor& foreground, TColor& background);
  virtual void DoGutterClick(Qt::MouseButton button, const QPoint& position, int line, int mark);
  virtual void DoLinesInserted(int firstLine, int count);
  virtual void DoLinesDeleted(int firstLine, int count);
  // draw becomes False without a handler.
  virtual void DoGutterMark(QObject* sender, int line, TColor& penColour, TColor& brushColour, bool& draw);
  virtual void DoReplaceText(QObject* sender, const QString& search, const QString& replacement,
                             const QPoint& screenPosition, TReplaceAction& action);

  // --- highlighting, search, options, lines, export ---
  // Nothing in the base.
  virtual void ApplyHighlighter(TCustomHighlighter*) {}
  virtual void ApplyHighlighterWords(TCustomHighlighter*) {}
  virtual bool FindNext(TSearchInfo* search) = 0;
  virtual bool ReplaceNext(TSearchInfo* search) = 0;
  virtual void ApplyDisplayProperties(TEditorDisplayProperties* properties) = 0;
  virtual void ApplyGeneralProperties(TEditorGeneralProperties* properties) = 0;
  // ClearAll, then the lines become a copy of the list.
  virtual void SetLines(const QStringList& lines) = 0;
  virtual void AssignLines(const QStringList& lines) = 0;
  // A file or stream that cannot be read raises an error naming it.
  virtual void LoadFromFile(const QString& fileName) = 0;
  virtual void LoadFromStream(QIODevice* stream) = 0;
  virtual void ExportHTML(QIODevice* stream, const QString& text) = 0;
  virtual void ExportRTF(QIODevice* stream, const QString& text) = 0;
  // The line at the index (from 0).
  virtual QString GetLine(int index) = 0;
  // The first line holding the text (case-sensitive): its position in the line (from 1) and the
  // line (from 1); (-1, -1) without lines; (0, -1) when no line holds it.
  virtual void FindLine(const QString& text, int& position, int& line) = 0;
  // Every occurrence in the first line holding the search text; nothing when none holds it.
  virtual void ReplaceInLine(const QString& search, const QString& replacement) = 0;
  virtual void AppendText(const QString& text) = 0;

  // --- helpers ---
  // The selection is not empty and the editor control has the focus.
  bool CanCopy() override;
  // CanCopy and writable.
  bool CanCut() override;
  bool CanSelectAll() override { return !IsEmpty(); }
  bool IsAvailable() override { return true; }
  bool IsEditorFocused();
  // The list's text becomes GetText.
  void GetLines(QStringList& lines);
  int GetCaretLine() { return GetCaretPos().Line; }
  // The caret to the line, keeping the column.
  void GoToLine(int line);
  void SetSelection(int start, int end);
  // GetText in UTF-8 without a byte-order mark; a file that cannot be written raises an error
  // naming it.
  void SaveToFile(const QString& fileName);
  void SaveToStream(QIODevice* stream);
  void ExportTextToHTML(QIODevice* stream) { ExportHTML(stream, GetText()); }
  void ExportTextToRTF(QIODevice* stream) { ExportRTF(stream, GetText()); }
  // Repaints the frame and the editor control.
  void Invalidate();

  // Events.
  TEditorNotifyEvent OnChange;
  TEditorNotifyEvent OnStatusChange;
  TEditorContextPopupEvent OnContextPopup;
  TEditorAllowEvent OnCompletionExecute;
  TEditorCompletionAcceptedEvent OnCompletionAccepted;
  TEditorLinkClickEvent OnLinkClick;
  TEditorSpecialLineColorsEvent OnSpecialLineColors;
  TEditorGutterClickEvent OnGutterClick;
  TEditorGutterMarkEvent OnGutterMark;
  TEditorLinesEvent OnLinesDeleted;
  TEditorLinesEvent OnLinesInserted;
  TEditorIsLinkEvent OnIsLink;
  TEditorAllowEvent OnParamHintExecute;
  TEditorReplaceTextEvent OnReplaceText;
  // The frame's own drag handlers, fed by the editor control's drag notifications.
  TEditorDragEvent OnDragDrop;
  TEditorDragEvent OnDragOver;

 protected:
  // Forwarders of the editor control's drag notifications.
  void EditorDragDrop(QObject* sender, QObject* source, const QPoint& position);
  void EditorDragOver(QObject* sender, QObject* source, const QPoint& position);
};
