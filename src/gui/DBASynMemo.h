#pragma once
// The editor control of every text and SQL editor, on QScintilla, in two layers.
//
// TSynEditEx adds what the editor plug-ins need: a list of plug-ins told after each paint (and
// per painted row) and when lines are inserted or deleted, mouse-leave handlers, a marked active
// line, special line colours, and the caret and index conventions of the editor frames (columns
// and lines from 1; indexes from 0 with each line break counting two characters).
// TDBASynMemo adds hyperlinks on identifiers (Ctrl+hover shows a word as a link, Ctrl+click or
// Ctrl+Enter follows it), an error line, a highlighted line, red-marked lines and bracket
// matching. TDBASQLSyn is the SQL lexer with the word lists of the current dialect and the link
// attribute; while the control decides which words to show as links it is attached to the
// control's IHighlighterContext.
//
// Special line colours, from weakest to strongest: the OnSpecialLineColors handler; the error
// line (white on maroon); the highlighted line (white on the highlight colour); a red line (white
// on red). The active line (white on maroon) overrides all of them. The control paints them on
// the visible lines as line backgrounds with a text-colour indicator.
//
// Threads: GUI thread only. Secrets: none.

#include "uColors.h"
#include "uObject.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

class QPainter;
class TSynEditEx;

// Notified by the control after painting and when lines come and go; created on a control, it adds
// itself to the control's plug-in list, and destroying it removes it.
class TSynEditExPlugin {
 public:
  explicit TSynEditExPlugin(TSynEditEx* owner);
  virtual ~TSynEditExPlugin();
  TSynEditExPlugin(const TSynEditExPlugin&) = delete;
  TSynEditExPlugin& operator=(const TSynEditExPlugin&) = delete;

  // After the control painted the lines first..last (from 1).
  virtual void AfterPaint(QPainter* /*painter*/, const QRect& /*clip*/, int /*firstLine*/, int /*lastLine*/) {
  }
  // Lines from firstLine (from 1) were inserted or deleted.
  virtual void LinesInserted(int /*firstLine*/, int /*count*/) {}
  virtual void LinesDeleted(int /*firstLine*/, int /*count*/) {}
  // After the control painted one screen row (rows differ from lines when lines wrap); empty here.
  virtual void AfterPaintRow(const QRect& /*rowRect*/, QPainter* /*painter*/, int /*row*/) {}

  TSynEditEx* Editor() const { return FOwner; }

 private:
  friend class TSynEditEx;
  TSynEditEx* FOwner;
};

using TSpecialLineColorsEvent = TMethod<int, bool&, TColor&, TColor&>;
using TMouseLeaveEvent = TMethod<QObject*>;
using TLinesChangeEvent = TMethod<int, int>;

class TSynEditEx : public QsciScintilla {
  Q_OBJECT
 public:
  explicit TSynEditEx(QWidget* parent = nullptr);
  ~TSynEditEx() override;

  // --- caret, lines and indexes ---
  int LineCount() const;
  // The line at the index (from 0), without its line break.
  QString LineText(int index) const;
  // The caret as (column, line), both from 1.
  void GetCaretXY(int& column, int& line) const;
  // The caret to the line (from 1, clamped); the column is kept as far as the new line allows.
  void SetCaretY(int line);
  // The caret to the column (from 1) of the caret's line, clamped to the line's end.
  void SetCaretX(int column);
  // Sum over all lines of the line length plus 2.
  int TextLength() const;
  // The character at the 1-based index, walking the lines each followed by CR LF; a position in a
  // line break answers that break character; a null character outside the text.
  QChar CharAtIndex(int index) const;
  // Index (from 0, breaks counting two) of (column, line) and back; positions are clamped.
  int RowColToCharIndex(int column, int line) const;
  void CharIndexToRowCol(int index, int& column, int& line) const;
  // The (column, line) of a byte position of the document and back.
  void PositionToRowCol(int position, int& column, int& line) const;
  int RowColToPosition(int column, int line) const;

  // --- plug-ins and mouse leave ---
  const std::vector<TSynEditExPlugin*>& Plugins() const { return FPlugins; }
  // The leave event reaches every handler; Qt always delivers it, so no request is needed.
  void TrackMouseLeave() {}
  // Stored once, in the first free entry (or appended).
  void AddMouseLeaveHandler(const TMouseLeaveEvent& handler);
  // Clears every entry of the handler; the array keeps its length.
  void RemoveMouseLeaveHandler(const TMouseLeaveEvent& handler);
  int MouseLeaveHandlerCount() const;

  // --- active line and special colours ---
  int GetActiveLine() const { return FActiveLine; }
  // Nothing when unchanged; a line above 0 also moves the caret there.
  void SetActiveLine(int line);
  // The colours of the line (from 1) as the control paints it; special is False for a plain line.
  void GetSpecialLineColors(int line, bool& special, TColor& foreground, TColor& background);
  // Paints the special colours of the visible lines now (also run after every view update).
  void RefreshLineDecorations();
  // Marks the decorations for a full repaint at the next refresh.
  void InvalidateLineDecorations() { FDecorationsDirty = true; }
  // The background and text colour painted on the line (from 1); clNone when none.
  TColor PaintedLineBackground(int line) const;
  TColor PaintedLineForeground(int line) const;

  // Raised before the control's own checks (the weakest result).
  TSpecialLineColorsEvent OnSpecialLineColors;
  // Lines (from 1) inserted or deleted.
  TLinesChangeEvent OnLinesInserted;
  TLinesChangeEvent OnLinesDeleted;

  void SetScrollPastEof(bool value);
  void SetScrollPastEol(bool value);

 signals:
  // The caret, the selection, the modified flag or the insert mode changed.
  void StatusChanged();
  // The text changed.
  void TextChanged();

 protected:
  // The control's own colours over those of the handler; the active line ends the checks.
  virtual void DoSpecialLineColors(int line, bool& special, TColor& foreground, TColor& background);
  // Run after each view update (scrolling, caret, text).
  virtual void ViewUpdated(int updated);
  // Fires StatusChanged.
  virtual void StatusChange();

  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  virtual void MouseLeft();

 private:
  friend class TSynEditExPlugin;
  void Modified(int position, int modificationType, const char* text, int length, int linesAdded, int line,
                int foldLevelNow, int foldLevelPrev, int token, int annotationLinesAdded);
  int MarkerFor(TColor background);
  int IndicatorFor(TColor foreground);

  std::vector<TSynEditExPlugin*> FPlugins;
  std::vector<TMouseLeaveEvent> FMouseLeaveHandlers;
  int FActiveLine = -1;
  bool FDecorationsDirty = true;
  // Applied decorations: line (from 0) -> (foreground, background).
  std::map<int, std::pair<quint32, quint32>> FAppliedDecorations;
  std::vector<std::pair<quint32, int>> FBackgroundMarkers;
  std::vector<std::pair<quint32, int>> FForegroundIndicators;
  bool FScrollPastEof = true;
};

// What the SQL lexer asks the control while it decides which words are links.
class IHighlighterContext {
 public:
  virtual ~IHighlighterContext() = default;
  virtual bool LinksActive() = 0;
  virtual bool IsLink(const QString& word) = 0;
  virtual bool IsHoveredLink(int line, int tokenColumn) = 0;
};

// The selected text of a control, for callers that do not know its class.
class ISelectedTextProvider {
 public:
  virtual ~ISelectedTextProvider() = default;
  virtual QString GetSelectedText() = 0;
};

// The look of a hyperlink word.
struct TLinkAttribute {
  QString Name = QStringLiteral("Hyperlink");
  QString FriendlyName = QStringLiteral("Link");
  QColor Foreground = Qt::blue;
  QColor Background;
  bool Underline = true;
  bool Bold = false;
  bool Italic = false;
};

// The SQL lexer: the reserved words (keyword set 1), function names (set 5) and data-type names
// (set 6) of the current dialect, the dialect's lexing options, and the link attribute.
class TDBASQLSyn : public QsciLexerSQL {
  Q_OBJECT
 public:
  explicit TDBASQLSyn(QObject* parent = nullptr);
  ~TDBASQLSyn() override;

  const char* keywords(int set) const override;

  // The dialect (an index of the dialect table) and the three word lists (any separators of
  // commas and blanks); the lists replace the built-in ones when not empty.
  void SetWords(int dialect, const QString& reservedWords, const QString& functionNames,
                const QString& dataTypeNames);
  int GetSQLDialect() const { return FDialect; }
  const QByteArray& GetKeywordSet(int set) const;

  // The attached context's LinksActive; False without a context.
  bool ShowLinks() const;
  QStringList Links;
  bool CaseSensitive = false;
  TLinkAttribute LinkAttri;

  // Attaching while a context is attached is an internal error.
  void AttachContext(IHighlighterContext* context);
  void DetachContext() { FContext = nullptr; }
  IHighlighterContext* Context() const { return FContext; }
  // Whether a token (not a comment, blank or symbol) shows as a link: the context's IsLink, or
  // the hovered token at (line from 0, column from 1).
  bool IsLinkToken(const QString& token, int style, int line, int tokenColumn) const;

  // Copies the words, Links and LinkAttri of another SQL lexer.
  void AssignFrom(const TDBASQLSyn& other);

 private:
  void ApplyWords();
  int FDialect = 0;
  QByteArray FReserved;
  QByteArray FFunctions;
  QByteArray FDataTypes;
  IHighlighterContext* FContext = nullptr;
};

using TLinkEvent = TMethod<QObject*, const QString&, const QString&>;
using TIsLinkEvent = TMethod<QObject*, const QString&, bool&>;

class TDBASynMemo : public TSynEditEx, public IHighlighterContext, public ISelectedTextProvider {
  Q_OBJECT
 public:
  explicit TDBASynMemo(QWidget* parent = nullptr);
  ~TDBASynMemo() override;

  // --- marks ---
  int GetErrorLine() const { return FErrorLine; }
  int GetErrorColumn() const { return FErrorColumn; }
  // Moves the caret there, stores line and column as the error mark, repaints and shows the caret.
  void SetErrorPos(int line, int column);
  // Removes the error mark (nothing when none).
  void ClearErrorLine();
  int GetHighlightedLine() const { return FHighlightedLine; }
  void SetHighlightedLine(int line);
  // Line numbers as decimal text.
  QStringList& RedLines() { return FRedLines; }
  void SetRedLines(const QStringList& lines);
  const QStringList& GetExclude() const { return FExclude; }
  void SetExclude(const QStringList& list);

  // --- brackets ---
  TColor BracketForeground = clHighlight;
  TColor BracketBackground = clAqua;
  // Finds the bracket at the caret and its partner; False when none is shown. The positions are
  // (column, line) from 1; the partner is (0, 0) when none was found.
  bool FindBracketMatch(int& column, int& line, int& matchColumn, int& matchLine);
  // Shows the bracket match of the caret (run after each view update).
  void UpdateBracketMatch();

  // --- words and links ---
  // The token at (column, line) (from 1) and its qualifier (the word before a "."), as a link
  // display would find it; empty on an empty line, at column 0, on a blank or a symbol.
  QString WordAt(int column, int line, QString* qualifier = nullptr, int* tokenColumn = nullptr);
  QString GetWordAtCaret(QString* qualifier = nullptr);
  // The character under the point of the viewport as (column, line), from 1.
  void PixelToCharPos(const QPoint& point, int& column, int& line);

  bool HyperlinksOn = true;
  bool HyperlinksAllowed = false;
  bool FoldingBarShown = false;
  QString OpenQuote;
  QString CloseQuote;
  TIsLinkEvent OnIsLink;
  TLinkEvent OnLink;
  const QString& CurrentLinkWord() const { return FLinkWord; }
  const QString& CurrentLinkQualifier() const { return FLinkQualifier; }
  // The hovered link as (line, token column); (-1, -1) when none.
  std::pair<int, int> HoveredLink() const { return {FHoverLine, FHoverColumn}; }
  // Paints the link words of the visible lines now (also run after every view update).
  void RefreshLinks();
  // Whether the character at (column, line) is painted as part of a link.
  bool IsLinkShownAt(int column, int line) const;

  // IHighlighterContext
  bool LinksActive() override { return HyperlinksOn && HyperlinksAllowed; }
  bool IsLink(const QString& word) override;
  bool IsHoveredLink(int line, int tokenColumn) override;
  // ISelectedTextProvider
  QString GetSelectedText() override { return selectedText(); }

  // The SQL lexer when the current lexer is one.
  TDBASQLSyn* SQLLexer() const;
  // Sets the lexer (none for plain text) and re-applies the control's own styles.
  void SetHighlighter(QsciLexer* lexer);

  // The moves and clicks a user makes, also used by tests: the mouse at a viewport point with the
  // modifiers; Ctrl+Enter.
  void HandleMouseMove(const QPoint& point, Qt::KeyboardModifiers modifiers);
  bool HandleCtrlEnter();

 protected:
  void DoSpecialLineColors(int line, bool& special, TColor& foreground, TColor& background) override;
  void ViewUpdated(int updated) override;
  void StatusChange() override;
  void MouseLeft() override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 public:
  // The bracket colours onto the control's matched-brace style.
  void ApplyBracketColours();

 private:
  void SetHover(bool active, int line, int column);
  bool IsSymbolStyle(int style) const;

  QStringList FRedLines;
  QString FLinkWord;
  QString FLinkQualifier;
  int FLinkColumn = -1;
  int FErrorLine = -1;
  int FErrorColumn = -1;
  int FHighlightedLine = -1;
  bool FHoverActive = false;
  int FHoverLine = -1;
  int FHoverColumn = -1;
  QStringList FExclude;
  // The caret position when the error mark was set: moving the caret away clears the mark.
  long FErrorCaret = -1;
  int FBracketPosition = -1;
  int FMatchPosition = -1;
};
