/*
 * An SQL editor control on top of QScintilla, with a general editor below and a link-aware SQL
 * memo above it. Text changes and view updates come in as Scintilla notifications: edits are
 * passed to plug-ins as line counts, and view updates recompute line colours, bracket match and
 * links for the rows on screen. Colours come from a chain of overridable decisions and are then
 * put into the control as background markers and text indicators. The SQL lexer holds the word
 * lists and asks the memo, through a context attached just for the length of a link pass, which
 * tokens are links. Callers count lines and columns from 1, while Scintilla works with byte
 * positions from 0, so most methods convert between the two.
 */
#include "DBASynMemo.h"

#include "GUIStandards.h"
#include "uException.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Markers and indicators of the control's own decorations (folding keeps the markers 25..31).
constexpr int kFirstLineMarker = 16;
// Gives the markers 16 to 23, which stays clear of the folding markers that start at 25.
constexpr int kLineMarkerCount = 8;
constexpr int kFirstLineIndicator = 20;
// Gives the indicators 20 to 25, below the two link indicators 28 and 29, so clearing line colours
// never wipes a link.
constexpr int kLineIndicatorCount = 6;
constexpr int kLinkColourIndicator = 28;
constexpr int kLinkUnderlineIndicator = 29;

}  // namespace

// --- TSynEditExPlugin ---

TSynEditExPlugin::TSynEditExPlugin(TSynEditEx* owner) : FOwner(owner) {
  VG_ASSERT(owner != nullptr, "DBASynMemo: a plug-in needs an editor");
  // The editor keeps a plain pointer and does not own the plug-in; the destructor takes it out
  // again.
  owner->FPlugins.push_back(this);
}

// Plug-in and editor may be destroyed in either order: an editor that goes first sets FOwner to
// null, and then there is no list left to leave.
TSynEditExPlugin::~TSynEditExPlugin() {
  if (!FOwner) return;
  auto& plugins = FOwner->FPlugins;
  plugins.erase(std::remove(plugins.begin(), plugins.end(), this), plugins.end());
}

// --- TSynEditEx ---

TSynEditEx::TSynEditEx(QWidget* parent) : QsciScintilla(parent) {
  // With UTF-8 a position is a byte offset, not a character index, which is why lengths below are
  // taken with SCI_COUNTCHARACTERS or from the QString.
  setUtf8(true);
  setEolMode(EolUnix);
  // Pasted text gets LF line ends too, so a break counts as one character. TextLength and
  // RowColToCharIndex rely on that when they add the missing CR.
  SendScintilla(SCI_SETPASTECONVERTENDINGS, 1);
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &TSynEditEx::Modified);
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) { ViewUpdated(updated); });
  connect(this, &QsciScintilla::cursorPositionChanged, this, [this](int, int) { StatusChange(); });
  connect(this, &QsciScintilla::selectionChanged, this, [this]() { StatusChange(); });
  connect(this, &QsciScintilla::modificationChanged, this, [this](bool) { StatusChange(); });
  connect(this, &QsciScintilla::textChanged, this, &TSynEditEx::TextChanged);
  // Leave events for the text area go to the viewport widget, not to this one, so they are caught
  // with a filter.
  viewport()->installEventFilter(this);
}

TSynEditEx::~TSynEditEx() {
  // Plug-ins outliving the control must not reach back into it.
  for (TSynEditExPlugin* plugin : FPlugins) plugin->FOwner = nullptr;
}

// Scintilla reports one line for an empty document; here it has none. Loops and range checks
// elsewhere depend on this zero.
int TSynEditEx::LineCount() const {
  return length() == 0 ? 0 : lines();
}

// Takes the index from 0 and drops the line end that QScintilla returns with the text.
QString TSynEditEx::LineText(int index) const {
  QString line = text(index);
  while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return line;
}

void TSynEditEx::GetCaretXY(int& column, int& line) const {
  int l = 0, i = 0;
  getCursorPosition(&l, &i);
  column = i + 1;
  line = l + 1;
}

// Keeps the caret's column as far as the target line allows. From column 10 to a line of 4
// characters the index is clamped from 9 to 4, so the caret ends at column 5, behind the last
// character. Line numbers out of range go to the first or last line.
void TSynEditEx::SetCaretY(int line) {
  int column = 0, current = 0;
  GetCaretXY(column, current);
  const int target = std::clamp(line, 1, std::max(1, lines()));
  const int length = static_cast<int>(LineText(target - 1).length());
  setCursorPosition(target - 1, std::clamp(column - 1, 0, length));
}

void TSynEditEx::SetCaretX(int column) {
  int current = 0, line = 0;
  GetCaretXY(current, line);
  const int length = static_cast<int>(LineText(line - 1).length());
  setCursorPosition(line - 1, std::clamp(column - 1, 0, length));
}

// Length of the text as if each line, the last one included, ended in CR LF. For "ab" and "cd" on
// two lines Scintilla counts 5 characters; taking off the 1 break and adding 2 for each of 2 lines
// gives 8.
int TSynEditEx::TextLength() const {
  if (length() == 0) return 0;
  // Characters including one LF per break, plus one more per line for the CR LF form.
  const int characters = static_cast<int>(SendScintilla(SCI_COUNTCHARACTERS, 0, length()));
  const int count = LineCount();
  return characters - (count - 1) + 2 * count;
}

// Character at an index counted from 1 in the CR LF form of the text. With the lines "ab" and
// "cd", index 3 is the CR, 4 the LF and 5 the "c": each line passed takes off its length and then
// 2. Zero, negative and too large indexes give a null QChar.
QChar TSynEditEx::CharAtIndex(int index) const {
  const int count = LineCount();
  for (int i = 0; i < count && index > 0; ++i) {
    const QString line = LineText(i);
    if (index <= line.length()) return line.at(index - 1);
    index -= static_cast<int>(line.length());
    if (index == 1) return QLatin1Char('\r');
    if (index == 2) return QLatin1Char('\n');
    index -= 2;
  }
  return QChar();
}

// Offset from 0 in the CR LF form of the text, so one less than the index CharAtIndex takes. Line
// and column are clamped into the text, and empty text gives 0.
int TSynEditEx::RowColToCharIndex(int column, int line) const {
  const int count = LineCount();
  if (count == 0) return 0;
  line = std::clamp(line, 1, count);
  const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line - 1);
  const int before = static_cast<int>(SendScintilla(SCI_COUNTCHARACTERS, 0, lineStart)) + (line - 1);
  const int length = static_cast<int>(LineText(line - 1).length());
  return before + std::clamp(column - 1, 0, length);
}

void TSynEditEx::CharIndexToRowCol(int index, int& column, int& line) const {
  const int count = LineCount();
  column = 1;
  line = 1;
  if (count == 0) return;
  index = std::max(0, index);
  for (int i = 0; i < count; ++i) {
    const long start = SendScintilla(SCI_POSITIONFROMLINE, i);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, i);
    const int length = static_cast<int>(SendScintilla(SCI_COUNTCHARACTERS, start, end));
    // Offset length + 1 lies between CR and LF; it still belongs to this line and is pulled back
    // to its end.
    if (index <= length + 1 || i == count - 1) {
      column = std::min(index, length) + 1;
      line = i + 1;
      return;
    }
    index -= length + 2;
  }
}

// Turns a byte position of Scintilla into a line and a character column, both from 1.
void TSynEditEx::PositionToRowCol(int position, int& column, int& line) const {
  int l = 0, i = 0;
  lineIndexFromPosition(position, &l, &i);
  column = i + 1;
  line = l + 1;
}

// Takes line and column from 1 and returns a byte position; values below 1 are treated as 1.
int TSynEditEx::RowColToPosition(int column, int line) const {
  return positionFromLineIndex(std::max(0, line - 1), std::max(0, column - 1));
}

// A handler that is already in the list is not added twice, so it runs once per leave.
void TSynEditEx::AddMouseLeaveHandler(const TMouseLeaveEvent& handler) {
  if (std::find(FMouseLeaveHandlers.begin(), FMouseLeaveHandlers.end(), handler) != FMouseLeaveHandlers.end())
    return;
  // RemoveMouseLeaveHandler leaves empty entries behind; the first of them is used again before
  // the list grows.
  auto free = std::find(FMouseLeaveHandlers.begin(), FMouseLeaveHandlers.end(), TMouseLeaveEvent());
  if (free != FMouseLeaveHandlers.end())
    *free = handler;
  else
    FMouseLeaveHandlers.push_back(handler);
  TrackMouseLeave();
}

// Empties the entry instead of erasing it, so the other handlers keep their places and their
// order.
void TSynEditEx::RemoveMouseLeaveHandler(const TMouseLeaveEvent& handler) {
  for (TMouseLeaveEvent& entry : FMouseLeaveHandlers)
    if (entry == handler) entry = TMouseLeaveEvent();
}

// Counts the filled entries; the vector's size would include the emptied ones.
int TSynEditEx::MouseLeaveHandlerCount() const {
  return static_cast<int>(std::count_if(FMouseLeaveHandlers.begin(), FMouseLeaveHandlers.end(),
                                        [](const TMouseLeaveEvent& entry) { return bool(entry); }));
}

void TSynEditEx::MouseLeft() {
  // A copy: a handler may remove itself.
  const std::vector<TMouseLeaveEvent> handlers = FMouseLeaveHandlers;
  for (const TMouseLeaveEvent& handler : handlers)
    if (handler) handler(this);
}

// Only watches the event: it goes on to the base class, whose result decides whether it is
// consumed.
bool TSynEditEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewport() && event->type() == QEvent::Leave) MouseLeft();
  return QsciScintilla::eventFilter(watched, event);
}

// A line of -1 means no active line and leaves the caret where it is. The colours are refreshed at
// once rather than with the next view update.
void TSynEditEx::SetActiveLine(int line) {
  if (line == FActiveLine) return;
  // The caret moves first: its status change resets the old active line.
  if (line > 0) SetCaretY(line);
  FActiveLine = line;
  InvalidateLineDecorations();
  RefreshLineDecorations();
}

// The active line lasts only while the caret stays on it. The colours are just marked as outdated
// here; ViewUpdated applies the change when Scintilla reports the next update.
void TSynEditEx::StatusChange() {
  if (FActiveLine != -1) {
    int column = 0, line = 0;
    GetCaretXY(column, line);
    if (line != FActiveLine) {
      FActiveLine = -1;
      InvalidateLineDecorations();
    }
  }
  emit StatusChanged();
}

// The event handler is asked first and the active line then overrides its answer, so the active
// line keeps its colours whatever the handler chose. Overrides call this base method before adding
// their own rules.
void TSynEditEx::DoSpecialLineColors(int line, bool& special, TColor& foreground, TColor& background) {
  if (OnSpecialLineColors) OnSpecialLineColors(line, special, foreground, background);
  if (FActiveLine != -1 && line == FActiveLine) {
    special = true;
    foreground = clWhite;
    background = clMaroon;
  }
}

// The results are reset before anyone is asked, so a handler may set just one colour and leave the
// other at clNone.
void TSynEditEx::GetSpecialLineColors(int line, bool& special, TColor& foreground, TColor& background) {
  special = false;
  foreground = clNone;
  background = clNone;
  DoSpecialLineColors(line, special, foreground, background);
}

// Finds the marker for a background colour or defines the next unused one: the first colour gets
// 16, the second 17. A colour keeps its marker for the life of the control, so repeated refreshes
// define nothing new.
int TSynEditEx::MarkerFor(TColor background) {
  for (const auto& [value, marker] : FBackgroundMarkers)
    if (value == background.Value()) return marker;
  // With all eight markers in use, any further colour is shown with the eighth one's background.
  if (static_cast<int>(FBackgroundMarkers.size()) >= kLineMarkerCount)
    return FBackgroundMarkers.back().second;
  const int marker = kFirstLineMarker + static_cast<int>(FBackgroundMarkers.size());
  markerDefine(QsciScintilla::Background, marker);
  setMarkerBackgroundColor(ToQColor(background), marker);
  FBackgroundMarkers.emplace_back(background.Value(), marker);
  return marker;
}

// Same scheme as MarkerFor, for text colours and with six slots: a seventh colour shares indicator
// 25. INDIC_TEXTFORE recolours the text itself, over the colour the lexer gave it.
int TSynEditEx::IndicatorFor(TColor foreground) {
  for (const auto& [value, indicator] : FForegroundIndicators)
    if (value == foreground.Value()) return indicator;
  if (static_cast<int>(FForegroundIndicators.size()) >= kLineIndicatorCount)
    return FForegroundIndicators.back().second;
  const int indicator = kFirstLineIndicator + static_cast<int>(FForegroundIndicators.size());
  SendScintilla(SCI_INDICSETSTYLE, indicator, INDIC_TEXTFORE);
  SendScintilla(SCI_INDICSETFORE, indicator, ToQColor(foreground));
  FForegroundIndicators.emplace_back(foreground.Value(), indicator);
  return indicator;
}

// Works out the colours of the lines on screen, compares them with what was applied last and
// touches the control only if something differs. Lines outside the view are left out; scrolling
// brings them in through ViewUpdated.
void TSynEditEx::RefreshLineDecorations() {
  const int count = LineCount();
  // Keyed by document line from 0, so a wrapped line met on several rows still gives one entry.
  std::map<int, std::pair<quint32, quint32>> wanted;
  const int firstRow = static_cast<int>(SendScintilla(SCI_GETFIRSTVISIBLELINE));
  const int rows = static_cast<int>(SendScintilla(SCI_LINESONSCREEN)) + 1;
  for (int row = firstRow; row <= firstRow + rows; ++row) {
    // Rows and document lines differ once lines are hidden or wrapped, hence the conversion.
    const int line = static_cast<int>(SendScintilla(SCI_DOCLINEFROMVISIBLE, row));
    if (line >= count) break;
    bool special = false;
    TColor foreground, background;
    GetSpecialLineColors(line + 1, special, foreground, background);
    if (special) wanted[line] = {foreground.Value(), background.Value()};
  }
  // The comparison alone is not enough: markers move along with edited text, so the same wanted
  // lines may no longer match what is shown. After an edit the dirty flag forces a full pass.
  if (!FDecorationsDirty && wanted == FAppliedDecorations) return;
  // Removes only the markers and indicators made by MarkerFor and IndicatorFor, so folding markers
  // and links stay.
  for (const auto& entry : FBackgroundMarkers) markerDeleteAll(entry.second);
  for (const auto& entry : FForegroundIndicators) {
    SendScintilla(SCI_SETINDICATORCURRENT, entry.second);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0, length());
  }
  for (const auto& [line, colours] : wanted) {
    const TColor foreground = TColor::FromValue(colours.first);
    const TColor background = TColor::FromValue(colours.second);
    // Background and text colour are tested separately, so a special line may get a marker, an
    // indicator, both or neither.
    if (!(background == clNone) && !(background == TColor::FromValue(0x20000000u)))
      markerAdd(line, MarkerFor(background));
    if (!(foreground == clNone) && !(foreground == TColor::FromValue(0x20000000u))) {
      const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
      const long end = SendScintilla(SCI_GETLINEENDPOSITION, line);
      SendScintilla(SCI_SETINDICATORCURRENT, IndicatorFor(foreground));
      // The range stops before the line end; on an empty line it has length 0 and no text colour
      // is set.
      SendScintilla(SCI_INDICATORFILLRANGE, start, end - start);
    }
  }
  FAppliedDecorations = std::move(wanted);
  FDecorationsDirty = false;
}

// Reads the marker back from the control instead of asking the colour rules again, so it tells
// what is really applied. Takes the line from 1 and returns clNone if none of the markers is set.
TColor TSynEditEx::PaintedLineBackground(int line) const {
  const unsigned mask = markersAtLine(line - 1);
  for (const auto& [value, marker] : FBackgroundMarkers)
    if (mask & (1u << marker)) return TColor::FromValue(value);
  return clNone;
}

// Looking at the first character is enough, because RefreshLineDecorations fills the indicator
// from the start of the line. An empty line has no such character and gives clNone.
TColor TSynEditEx::PaintedLineForeground(int line) const {
  const long start = SendScintilla(SCI_POSITIONFROMLINE, line - 1);
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, line - 1);
  if (end <= start) return clNone;
  for (const auto& [value, indicator] : FForegroundIndicators)
    if (SendScintilla(SCI_INDICATORVALUEAT, indicator, start) != 0) return TColor::FromValue(value);
  return clNone;
}

void TSynEditEx::ViewUpdated(int /*updated*/) {
  RefreshLineDecorations();
}

// Turns Scintilla's change notice into inserted and deleted line counts. Plug-ins are told before
// the event handlers, and both get a positive count; for a deletion the sign is reversed.
void TSynEditEx::Modified(int position, int modificationType, const char*, int, int linesAdded, int, int, int,
                          int, int) {
  // Changes of styling, markers and indicators arrive here as well and are of no interest.
  if (!(modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))) return;
  InvalidateLineDecorations();
  if (linesAdded == 0) return;
  const int first = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, position)) + 1;
  // A copy: a plug-in may go away while it is told.
  const std::vector<TSynEditExPlugin*> plugins = FPlugins;
  if (linesAdded > 0) {
    for (TSynEditExPlugin* plugin : plugins) plugin->LinesInserted(first, linesAdded);
    if (OnLinesInserted) OnLinesInserted(first, linesAdded);
  } else {
    for (TSynEditExPlugin* plugin : plugins) plugin->LinesDeleted(first, -linesAdded);
    if (OnLinesDeleted) OnLinesDeleted(first, -linesAdded);
  }
}

// Plug-ins paint after the control, so their drawing lies over the text. AfterPaintRow gets screen
// rows counted from 1, which are not document lines when text is folded or wrapped; AfterPaint
// gets document lines.
void TSynEditEx::paintEvent(QPaintEvent* event) {
  QsciScintilla::paintEvent(event);
  if (FPlugins.empty()) return;
  QPainter painter(viewport());
  const int firstRow = static_cast<int>(SendScintilla(SCI_GETFIRSTVISIBLELINE));
  const int rows = static_cast<int>(SendScintilla(SCI_LINESONSCREEN)) + 1;
  const int height = static_cast<int>(SendScintilla(SCI_TEXTHEIGHT, 0));
  const int firstLine = static_cast<int>(SendScintilla(SCI_DOCLINEFROMVISIBLE, firstRow)) + 1;
  // Rows past the end are limited to the last line. For empty text this gives 0 with a first line
  // of 1, an empty range.
  const int lastLine =
      std::min(LineCount(), static_cast<int>(SendScintilla(SCI_DOCLINEFROMVISIBLE, firstRow + rows)) + 1);
  const std::vector<TSynEditExPlugin*> plugins = FPlugins;
  for (int i = 0; i < rows; ++i) {
    const QRect rowRect(0, i * height, viewport()->width(), height);
    for (TSynEditExPlugin* plugin : plugins) plugin->AfterPaintRow(rowRect, &painter, firstRow + i + 1);
  }
  for (TSynEditExPlugin* plugin : plugins) plugin->AfterPaint(&painter, event->rect(), firstLine, lastLine);
}

// The message has the opposite sense: 1 stops scrolling at the last line, 0 lets the view go
// beyond it.
void TSynEditEx::SetScrollPastEof(bool value) {
  FScrollPastEof = value;
  SendScintilla(SCI_SETENDATLASTLINE, value ? 0 : 1);
}

void TSynEditEx::SetScrollPastEol(bool value) {
  // Without it the view scrolls no wider than the text.
  SendScintilla(SCI_SETSCROLLWIDTHTRACKING, value ? 0 : 1);
}

// --- TDBASQLSyn ---

TDBASQLSyn::TDBASQLSyn(QObject* parent) : QsciLexerSQL(parent) {
  LinkAttri.Foreground = ToQColor(GetLinkColor());
}

TDBASQLSyn::~TDBASQLSyn() = default;

namespace {

// Brings a word list into the form Scintilla expects: lower case, separated by single blanks.
// "Select, FROM select" becomes "select from". The lower case matters, since the SQL lexer
// compares words in lower case.
QByteArray KeywordList(const QString& words) {
  static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
  QStringList list = words.toLower().split(separators, Qt::SkipEmptyParts);
  list.removeDuplicates();
  return list.join(QLatin1Char(' ')).toUtf8();
}

// The dialect index of MySQL in the dialect table.
constexpr int kMySQLDialect = 3;

}  // namespace

// Sets 1, 5 and 6 come from SetWords; an empty list falls back to QScintilla's own words. The
// returned pointer refers to a member's buffer, so it must not be kept across another SetWords.
const char* TDBASQLSyn::keywords(int set) const {
  switch (set) {
    case 1:
      return FReserved.isEmpty() ? QsciLexerSQL::keywords(set) : FReserved.constData();
    case 5:
      return FFunctions.isEmpty() ? QsciLexerSQL::keywords(set) : FFunctions.constData();
    case 6:
      return FDataTypes.isEmpty() ? QsciLexerSQL::keywords(set) : FDataTypes.constData();
    default:
      return QsciLexerSQL::keywords(set);
  }
}

// Returns the loaded list without the fallback of keywords(), so an empty result means nothing was
// loaded for that set.
const QByteArray& TDBASQLSyn::GetKeywordSet(int set) const {
  static const QByteArray none;
  switch (set) {
    case 1:
      return FReserved;
    case 5:
      return FFunctions;
    case 6:
      return FDataTypes;
    default:
      return none;
  }
}

void TDBASQLSyn::SetWords(int dialect, const QString& reservedWords, const QString& functionNames,
                          const QString& dataTypeNames) {
  FDialect = dialect;
  FReserved = KeywordList(reservedWords);
  FFunctions = KeywordList(functionNames);
  FDataTypes = KeywordList(dataTypeNames);
  ApplyWords();
}

// Needs FDialect and the lists to be set already. Hash comments, backslash escapes and backquoted
// identifiers are switched on for MySQL and off for the other dialects.
void TDBASQLSyn::ApplyWords() {
  const bool mysql = FDialect == kMySQLDialect;
  setHashComments(mysql);
  setBackslashEscapes(mysql);
  setQuotedIdentifiers(mysql);
  // Without an editor there is nobody to send the words to; QScintilla asks keywords() itself when
  // the lexer is attached.
  if (QsciScintilla* control = editor()) {
    for (int set : {1, 5, 6}) {
      const char* words = keywords(set);
      // QScintilla counts the sets from 1, Scintilla from 0, so set 5 is sent as list 4.
      control->SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, set - 1, words ? words : "");
    }
  }
}

bool TDBASQLSyn::ShowLinks() const {
  return FContext && FContext->LinksActive();
}

// One context at a time: each attach needs its DetachContext before the next, or the assertion
// fails.
void TDBASQLSyn::AttachContext(IHighlighterContext* context) {
  VG_ASSERT(FContext == nullptr, "DBASQLSyn: a highlighter context is already attached");
  FContext = context;
}

// A token is a link if the context knows its text or if it is the one under the mouse. Comments
// and operators are refused before the context is asked. The line comes in from 0 and is passed on
// from 1, while tokenColumn already counts from 1.
bool TDBASQLSyn::IsLinkToken(const QString& token, int style, int line, int tokenColumn) const {
  if (!ShowLinks()) return false;
  switch (style) {
    case Comment:
    case CommentLine:
    case CommentDoc:
    case CommentLineHash:
    case CommentDocKeyword:
    case PlusComment:
    case Operator:
      return false;
    default:
      break;
  }
  return FContext->IsLink(token) || FContext->IsHoveredLink(line + 1, tokenColumn);
}

// The attached context is not copied, since it belongs to a link pass running on the other lexer.
// ApplyWords then brings the copied lists into the editor.
void TDBASQLSyn::AssignFrom(const TDBASQLSyn& other) {
  FDialect = other.FDialect;
  FReserved = other.FReserved;
  FFunctions = other.FFunctions;
  FDataTypes = other.FDataTypes;
  Links = other.Links;
  CaseSensitive = other.CaseSensitive;
  LinkAttri = other.LinkAttri;
  ApplyWords();
}

// --- TDBASynMemo ---

namespace {

enum TTokenKind { tkBlank, tkWord, tkQuoted, tkString, tkComment, tkSymbol };

// A piece of one line in characters, not bytes; columns for callers are Start + 1.
struct TLineToken {
  int Start;  // from 0
  int Length;
  TTokenKind Kind;
};

bool IsWordChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#') ||
         c == QLatin1Char('@');
}

// Ends at the closing text after start + skip, or at the end of the line.
int ScanTo(const QString& line, int from, const QString& close) {
  // Without a closing text the rest of the line is taken, so an open quote or comment still ends
  // the scan properly.
  const qsizetype end = close.isEmpty() ? -1 : line.indexOf(close, from);
  return end < 0 ? static_cast<int>(line.length()) : static_cast<int>(end + close.length());
}

// The tokens of one SQL line as the link display sees them.
std::vector<TLineToken> TokenizeLine(const QString& line, const QString& openQuote,
                                     const QString& closeQuote) {
  // The tokens cover the line without gaps: with "[" and "]" as quotes, a.[b c] gives a word at 0,
  // a symbol at 1 and a quoted name at 2 with length 5. Each line is read on its own, so a block
  // comment opened on an earlier line is not noticed here; RefreshLinks has the lexer's style
  // checked for that.
  std::vector<TLineToken> tokens;
  const int n = static_cast<int>(line.length());
  int i = 0;
  while (i < n) {
    const int start = i;
    const QChar c = line.at(i);
    TTokenKind kind;
    if (c.isSpace()) {
      while (i < n && line.at(i).isSpace()) ++i;
      kind = tkBlank;
    } else if (!openQuote.isEmpty() && line.mid(i).startsWith(openQuote)) {
      // The configured quotes are tried first, ahead of the fixed ones. With no closing quote
      // given, the opening one closes as well.
      i = ScanTo(line, i + static_cast<int>(openQuote.length()),
                 closeQuote.isEmpty() ? openQuote : closeQuote);
      kind = tkQuoted;
    } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
      i = ScanTo(line, i + 1, QString(c));
      kind = tkQuoted;
    } else if (c == QLatin1Char('\'')) {
      // A doubled quote ends one token and starts the next, so 'it''s' gives two string tokens
      // side by side.
      i = ScanTo(line, i + 1, QStringLiteral("'"));
      kind = tkString;
    } else if (line.mid(i, 2) == QLatin1String("--")) {
      i = n;
      kind = tkComment;
    } else if (line.mid(i, 2) == QLatin1String("/*")) {
      i = ScanTo(line, i + 2, QStringLiteral("*/"));
      kind = tkComment;
    } else if (IsWordChar(c)) {
      while (i < n && IsWordChar(line.at(i))) ++i;
      kind = tkWord;
    } else {
      // Anything else is a symbol of one character, which also makes sure the loop moves on.
      ++i;
      kind = tkSymbol;
    }
    tokens.push_back({start, i - start, kind});
  }
  return tokens;
}

}  // namespace

TDBASynMemo::TDBASynMemo(QWidget* parent) : TSynEditEx(parent) {
  ApplyBracketColours();
}

TDBASynMemo::~TDBASynMemo() = default;

void TDBASynMemo::ApplyBracketColours() {
  setMatchedBraceForegroundColor(ToQColor(BracketForeground));
  setMatchedBraceBackgroundColor(ToQColor(BracketBackground));
}

// The context is taken off the old lexer while it can still be reached through lexer(). The
// bracket colours are set again afterwards, because attaching a lexer sets up the control's
// styles.
void TDBASynMemo::SetHighlighter(QsciLexer* lexer) {
  if (TDBASQLSyn* sql = SQLLexer()) sql->DetachContext();
  setLexer(lexer);
  ApplyBracketColours();
  InvalidateLineDecorations();
}

// Null without a lexer or with one of another kind; links are then not shown.
TDBASQLSyn* TDBASynMemo::SQLLexer() const {
  return qobject_cast<TDBASQLSyn*>(lexer());
}

// Moves the caret to the error and marks its line. The order matters: moving the caret runs
// StatusChange, which would clear a mark set beforehand because FErrorCaret still held the old
// position.
void TDBASynMemo::SetErrorPos(int line, int column) {
  setCursorPosition(std::max(0, line - 1), std::max(0, column - 1));
  FErrorLine = line;
  FErrorColumn = column;
  // Read back from the control, so it is the position the caret really took, as StatusChange will
  // compare it.
  FErrorCaret = SendScintilla(SCI_GETCURRENTPOS);
  InvalidateLineDecorations();
  ensureCursorVisible();
  RefreshLineDecorations();
}

void TDBASynMemo::ClearErrorLine() {
  if (FErrorLine == -1) return;
  FErrorLine = -1;
  FErrorColumn = -1;
  InvalidateLineDecorations();
  RefreshLineDecorations();
}

// Unlike the error line, this mark does not depend on the caret and stays when it moves; -1 turns
// it off.
void TDBASynMemo::SetHighlightedLine(int line) {
  FHighlightedLine = line;
  InvalidateLineDecorations();
  RefreshLineDecorations();
}

void TDBASynMemo::SetRedLines(const QStringList& lines) {
  FRedLines = lines;
  InvalidateLineDecorations();
  RefreshLineDecorations();
}

void TDBASynMemo::SetExclude(const QStringList& list) {
  FExclude = list;
  viewport()->update();
}

void TDBASynMemo::StatusChange() {
  // A caret that left the error mark clears it.
  if (FErrorLine != -1 && SendScintilla(SCI_GETCURRENTPOS) != FErrorCaret) ClearErrorLine();
  // Comes after the error mark is cleared, so listeners of StatusChanged already see the new
  // state.
  TSynEditEx::StatusChange();
}

// Later tests overwrite earlier ones: a red line beats the highlighted line, which beats the error
// line, which beats the event handler. A line that is both error and red is shown in red.
void TDBASynMemo::DoSpecialLineColors(int line, bool& special, TColor& foreground, TColor& background) {
  TSynEditEx::DoSpecialLineColors(line, special, foreground, background);
  // The active line was coloured by the base class and wins over all the marks below.
  if (GetActiveLine() != -1 && line == GetActiveLine()) return;
  if (FErrorLine != -1 && line == FErrorLine) {
    special = true;
    foreground = clWhite;
    background = clMaroon;
  }
  if (FHighlightedLine != -1 && line == FHighlightedLine) {
    special = true;
    foreground = clWhite;
    background = clHighlight;
  }
  if (FRedLines.contains(QString::number(line))) {
    special = true;
    foreground = clWhite;
    background = clRed;
  }
}

void TDBASynMemo::ViewUpdated(int updated) {
  TSynEditEx::ViewUpdated(updated);
  UpdateBracketMatch();
  RefreshLinks();
}

// Goes by the style's description, so it is not tied to the style numbers of one lexer. Without a
// lexer no style counts as a symbol, and no bracket is matched.
bool TDBASynMemo::IsSymbolStyle(int style) const {
  QsciLexer* current = lexer();
  return current && current->description(style) == QLatin1String("Operator");
}

// Finds the bracket at the caret and its partner. False leaves all four results at 0; true with
// matchLine 0 means a bracket without a partner. A selection switches the search off.
bool TDBASynMemo::FindBracketMatch(int& column, int& line, int& matchColumn, int& matchLine) {
  column = line = matchColumn = matchLine = 0;
  if (hasSelectedText()) return false;
  const long position = SendScintilla(SCI_GETCURRENTPOS);
  const long size = SendScintilla(SCI_GETLENGTH);
  static const QByteArray triggers("()<>[]{}");
  auto charAt = [this](long at) { return static_cast<char>(SendScintilla(SCI_GETCHARAT, at)); };
  const char after = position < size ? charAt(position) : 0;
  const char before = position > 0 ? charAt(position - 1) : 0;
  long at;
  // The character behind the caret goes before the one in front: with the caret between the two
  // brackets of "f()", the closing one is taken.
  if (after && triggers.contains(after))
    at = position;
  else if (before && triggers.contains(before))
    at = position - 1;
  else
    return false;
  // Scintilla styles text lazily, so the style at this position may not exist yet. Styling is
  // brought up to the bracket from the start of the line where it stopped, otherwise the next test
  // would read an outdated style.
  const long styledTo = SendScintilla(SCI_GETENDSTYLED);
  if (styledTo <= at)
    SendScintilla(SCI_COLOURISE,
                  SendScintilla(SCI_POSITIONFROMLINE, SendScintilla(SCI_LINEFROMPOSITION, styledTo)), at + 1);
  // Brackets inside strings and comments have another style and are passed over here.
  if (!IsSymbolStyle(static_cast<int>(SendScintilla(SCI_GETSTYLEAT, at)))) return false;
  const char bracket = charAt(at);
  // Angle brackets start the check but are never shown.
  if (bracket == '<' || bracket == '>') return false;
  PositionToRowCol(static_cast<int>(at), column, line);
  const long match = SendScintilla(SCI_BRACEMATCH, static_cast<unsigned long>(at), 0L);
  if (match >= 0) PositionToRowCol(static_cast<int>(match), matchColumn, matchLine);
  return true;
}

void TDBASynMemo::UpdateBracketMatch() {
  int column, line, matchColumn, matchLine;
  long bracket = -1, match = -1;
  if (FindBracketMatch(column, line, matchColumn, matchLine)) {
    bracket = RowColToPosition(column, line);
    if (matchLine > 0) match = RowColToPosition(matchColumn, matchLine);
  }
  // This runs with each view update, so the message is sent only if one of the two positions has
  // changed.
  if (bracket == FBracketPosition && match == FMatchPosition) return;
  FBracketPosition = static_cast<int>(bracket);
  FMatchPosition = static_cast<int>(match);
  // A position of -1 shows nothing, so two of them take the old highlight away.
  SendScintilla(SCI_BRACEHIGHLIGHT, bracket, match);
}

// Token at a line and column from 1, with its quotes if it has any. For sales.orders at column 8
// it returns orders with token column 7, and sales as the qualifier if that is a link itself.
// Blanks, symbols, comments and places outside the text give an empty string.
QString TDBASynMemo::WordAt(int column, int line, QString* qualifier, int* tokenColumn) {
  if (qualifier) qualifier->clear();
  if (tokenColumn) *tokenColumn = -1;
  if (line < 1 || line > LineCount() || column < 1) return {};
  const QString text = LineText(line - 1);
  QString previous;
  for (const TLineToken& token : TokenizeLine(text, OpenQuote, CloseQuote)) {
    const QString tokenText = text.mid(token.Start, token.Length);
    if (column >= token.Start + 1 && column <= token.Start + token.Length) {
      if (token.Kind == tkBlank || token.Kind == tkSymbol || token.Kind == tkComment) return {};
      if (tokenColumn) *tokenColumn = token.Start + 1;
      if (qualifier && !previous.isEmpty() && IsLink(previous)) *qualifier = previous;
      return tokenText;
    }
    // A blank ends a qualified name; quotes and the dot sit inside one.
    const QString trimmed = tokenText.trimmed();
    if (token.Kind == tkBlank)
      previous.clear();
    else if (trimmed != OpenQuote && trimmed != CloseQuote && trimmed != QLatin1String("."))
      previous = trimmed;
  }
  return {};
}

// The character behind the caret decides: with the caret right after a word's last letter, the
// token that follows is looked up.
QString TDBASynMemo::GetWordAtCaret(QString* qualifier) {
  int column = 0, line = 0;
  GetCaretXY(column, line);
  return WordAt(column, line, qualifier);
}

// A point over the margins gets column 0, which WordAt refuses, so margins never yield a link. The
// line is set there as well.
void TDBASynMemo::PixelToCharPos(const QPoint& point, int& column, int& line) {
  int margins = 0;
  for (int i = 0; i < 5; ++i) margins += static_cast<int>(SendScintilla(SCI_GETMARGINWIDTHN, i));
  const long position = SendScintilla(SCI_CHARPOSITIONFROMPOINT, point.x(), point.y());
  PositionToRowCol(static_cast<int>(position), column, line);
  if (point.x() < margins) column = 0;
}

// The name check is left to the event handler; without one, or with links off, nothing is a link
// by name.
bool TDBASynMemo::IsLink(const QString& word) {
  if (!LinksActive() || !OnIsLink) return false;
  bool result = false;
  OnIsLink(this, word, result);
  return result;
}

// The hover column is the token's first column, so the whole token matches wherever the mouse
// stands in it.
bool TDBASynMemo::IsHoveredLink(int line, int tokenColumn) {
  return LinksActive() && FHoverActive && line == FHoverLine && tokenColumn == FHoverColumn;
}

void TDBASynMemo::SetHover(bool active, int line, int column) {
  // Mouse moves within the same token end here and cost no new link pass.
  if (active == FHoverActive && line == FHoverLine && column == FHoverColumn) return;
  FHoverActive = active;
  FHoverLine = line;
  FHoverColumn = column;
  RefreshLinks();
}

// Clears the links in the whole text and sets them again for the lines on screen. Clearing comes
// before the early return, so links disappear when they are switched off or the lexer changes.
void TDBASynMemo::RefreshLinks() {
  for (int indicator : {kLinkColourIndicator, kLinkUnderlineIndicator}) {
    SendScintilla(SCI_SETINDICATORCURRENT, indicator);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0, length());
  }
  TDBASQLSyn* sql = SQLLexer();
  if (!sql || !LinksActive()) return;
  SendScintilla(SCI_INDICSETSTYLE, kLinkColourIndicator, INDIC_TEXTFORE);
  SendScintilla(SCI_INDICSETFORE, kLinkColourIndicator, sql->LinkAttri.Foreground);
  SendScintilla(SCI_INDICSETSTYLE, kLinkUnderlineIndicator, INDIC_PLAIN);
  SendScintilla(SCI_INDICSETFORE, kLinkUnderlineIndicator, sql->LinkAttri.Foreground);
  const int count = LineCount();
  const int firstRow = static_cast<int>(SendScintilla(SCI_GETFIRSTVISIBLELINE));
  const int rows = static_cast<int>(SendScintilla(SCI_LINESONSCREEN)) + 1;
  // The lexer knows the memo only during this pass. Event handlers run inside it and may throw, so
  // both ways out detach; a context left behind would trip the assertion on the next pass.
  sql->AttachContext(this);
  try {
    int lastLine = -1;
    for (int row = firstRow; row <= firstRow + rows; ++row) {
      const int line = static_cast<int>(SendScintilla(SCI_DOCLINEFROMVISIBLE, row));
      if (line >= count) break;
      // A wrapped line takes several rows but needs handling once.
      if (line == lastLine) continue;
      lastLine = line;
      const QString text = LineText(line);
      for (const TLineToken& token : TokenizeLine(text, OpenQuote, CloseQuote)) {
        if (token.Kind != tkWord && token.Kind != tkQuoted) continue;
        // Token offsets count characters and indicators need bytes. In "é x" the x is character 2
        // but byte 3.
        const int start = RowColToPosition(token.Start + 1, line + 1);
        const int end = RowColToPosition(token.Start + token.Length + 1, line + 1);
        const int style = static_cast<int>(SendScintilla(SCI_GETSTYLEAT, start));
        if (!sql->IsLinkToken(text.mid(token.Start, token.Length), style, line, token.Start + 1)) continue;
        SendScintilla(SCI_SETINDICATORCURRENT, kLinkColourIndicator);
        SendScintilla(SCI_INDICATORFILLRANGE, start, end - start);
        // An indicator has a single style, so the underline needs a second one over the same
        // range.
        if (sql->LinkAttri.Underline) {
          SendScintilla(SCI_SETINDICATORCURRENT, kLinkUnderlineIndicator);
          SendScintilla(SCI_INDICATORFILLRANGE, start, end - start);
        }
      }
    }
  } catch (...) {
    sql->DetachContext();
    throw;
  }
  sql->DetachContext();
}

// Asks the control for the indicator, so it tells what is displayed at this place, not what the
// rules would say now.
bool TDBASynMemo::IsLinkShownAt(int column, int line) const {
  return SendScintilla(SCI_INDICATORVALUEAT, kLinkColourIndicator, RowColToPosition(column, line)) != 0;
}

// Remembers the word under the mouse for a later Ctrl click and shows it as a link while Ctrl is
// down. The old word is cleared first, so with links off no earlier word can be opened.
void TDBASynMemo::HandleMouseMove(const QPoint& point, Qt::KeyboardModifiers modifiers) {
  FLinkWord.clear();
  FLinkQualifier.clear();
  if (!LinksActive()) return;
  int column = 0, line = 0;
  PixelToCharPos(point, column, line);
  int tokenColumn = -1;
  FLinkWord = WordAt(column, line, &FLinkQualifier, &tokenColumn);
  FLinkColumn = tokenColumn;
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  // Without Ctrl the word is still remembered, but the hover is taken off.
  SetHover(ctrl && !FLinkWord.isEmpty(), line, tokenColumn);
  if (ctrl && !FLinkWord.isEmpty())
    viewport()->setCursor(Qt::PointingHandCursor);
  else if (column > 0)
    viewport()->setCursor(Qt::IBeamCursor);
  else
    viewport()->setCursor(Qt::ArrowCursor);
}

// True means the key is used up, which holds for any word found at the caret, even if no OnLink
// handler is set.
bool TDBASynMemo::HandleCtrlEnter() {
  if (!LinksActive()) return false;
  FLinkWord = GetWordAtCaret(&FLinkQualifier);
  if (FLinkWord.isEmpty()) return false;
  if (OnLink) OnLink(this, FLinkWord, FLinkQualifier);
  return true;
}

// The hover goes before the handlers run, so they see the memo without it.
void TDBASynMemo::MouseLeft() {
  SetHover(false, -1, -1);
  TSynEditEx::MouseLeft();
}

void TDBASynMemo::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Tested before the base class gets the key, so opening a link does not also edit the text.
  if (enter && event->modifiers().testFlag(Qt::ControlModifier) && HandleCtrlEnter()) {
    event->accept();
    return;
  }
  TSynEditEx::keyPressEvent(event);
  // Pressing Ctrl must show the link under a mouse that is not moving, so the last step of a mouse
  // move is repeated at the pointer's place.
  if (event->key() == Qt::Key_Control)
    HandleMouseMove(viewport()->mapFromGlobal(QCursor::pos()), event->modifiers());
}

void TDBASynMemo::keyReleaseEvent(QKeyEvent* event) {
  TSynEditEx::keyReleaseEvent(event);
  // Releasing Ctrl takes the hover and the hand cursor away in the same manner.
  if (event->key() == Qt::Key_Control)
    HandleMouseMove(viewport()->mapFromGlobal(QCursor::pos()), event->modifiers());
}

void TDBASynMemo::mouseMoveEvent(QMouseEvent* event) {
  TSynEditEx::mouseMoveEvent(event);
  HandleMouseMove(event->position().toPoint(), event->modifiers());
}

// Opens the word stored by the last HandleMouseMove or HandleCtrlEnter; it is not looked up again
// from the click's position. The base class handles the click first, so the caret has been dealt
// with when OnLink runs.
void TDBASynMemo::mousePressEvent(QMouseEvent* event) {
  TSynEditEx::mousePressEvent(event);
  if (event->modifiers().testFlag(Qt::ControlModifier) && !FLinkWord.isEmpty() && OnLink)
    OnLink(this, FLinkWord, FLinkQualifier);
}
