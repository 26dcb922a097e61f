#pragma once
// The character-level statement splitter: a small state machine that cuts a script into
// statements without a tokenizer, reading each character a bounded number of times. Its MySQL
// form ends statements at a delimiter (";" until a "DELIMITER " command changes it); its MS SQL
// form separates batches at lines that read "GO" (with an optional repeat count). Delimiters inside
// quotes and comments are not seen; a delimiter or GO line is not part of the statement before it;
// comments are. The dialects' lexical rules are kept where they decide where a statement ends: MS
// SQL block comments nest, MySQL's "--" opens a comment only before a blank or a control
// character, and a DELIMITER command counts only where a statement begins.
//
// The adapters give the splitter the shape of a statement parser (TStatementParser), so that the
// script runner takes it wherever a dialect's statement parser is expected.
//
// Positions are 1-based character positions in the stream; the end of a text of length L is L + 1.
// The splitter raises nothing: an unterminated literal or comment runs to the end of the text.

#include "WideCharStream.h"
#include "uStatementParser.h"

#include <QString>

#include <memory>
#include <vector>

// Where a statement stands: Start is the position of its first character, Stop the position just
// after its last one.
struct TStatementRange {
  qint64 Start = 0;
  qint64 Stop = 0;
};

class TStatementSplitter;

// One construct the splitter recognises at the current character.
class TStatementSplitterState : public TObject {
  VG_CLASS(TStatementSplitterState, TObject)
 public:
  // True when the statement ends here. A state that recognises its construct consumes it and sets
  // handled; stop is written only by the states that say so.
  virtual bool Execute(TWideCharStream& stream, qint64& stop, bool& handled) = 0;
};

// Any character: consumes one; at the end of the text the statement ends.
class TLetterStatementSplitterState : public TStatementSplitterState {
  VG_CLASS(TLetterStatementSplitterState, TStatementSplitterState)
 public:
  bool Execute(TWideCharStream& stream, qint64& stop, bool& handled) override;
};

// The delimiter text (compared without regard to case): consumed, and the statement stops before
// it. An empty delimiter matches nothing.
class TDelimiterStatementSplitterState : public TStatementSplitterState {
  VG_CLASS(TDelimiterStatementSplitterState, TStatementSplitterState)
 public:
  explicit TDelimiterStatementSplitterState(const QString& delimiter = QStringLiteral(";"))
      : FDelimiter(delimiter) {}
  bool Execute(TWideCharStream& stream, qint64& stop, bool& handled) override;
  const QString& GetDelimiter() const { return FDelimiter; }
  void SetDelimiter(const QString& value) { FDelimiter = value; }
  // The repeat count of the separator matched last (BatchSeparatorRepeatCount); 1 for a plain
  // delimiter.
  int GetRepeatCount() const { return FRepeatCount; }
  void SetRepeatCount(int value) { FRepeatCount = value; }

 private:
  QString FDelimiter;
  int FRepeatCount = 1;
};

// A CR LF pair followed by a line that reads "GO", or "GO" and a repeat count after a blank (blanks
// around it and case do not count): the pair and the GO line are consumed up to the line's break,
// and the statement stops at the CR. The count belongs to the separator (GetRepeatCount); "GO5"
// is no GO line.
class TMsSQLDelimiterStatementSplitterState : public TDelimiterStatementSplitterState {
  VG_CLASS(TMsSQLDelimiterStatementSplitterState, TDelimiterStatementSplitterState)
 public:
  bool Execute(TWideCharStream& stream, qint64& stop, bool& handled) override;
};

// A literal in single quotes, back quotes or double quotes, consumed up to its closing quote; a
// backslash escapes the character after it.
class TQuotedTextStatementSplitterState : public TStatementSplitterState {
  VG_CLASS(TQuotedTextStatementSplitterState, TStatementSplitterState)
 public:
  bool Execute(TWideCharStream& stream, qint64& stop, bool& handled) override;

 protected:
  virtual bool BackslashEscapes() const { return true; }
};

// The same literals without backslash escapes: the next same quote closes the literal (a doubled
// quote reads as two literals).
class TMsQuotedTextStatementSplitterState : public TQuotedTextStatementSplitterState {
  VG_CLASS(TMsQuotedTextStatementSplitterState, TQuotedTextStatementSplitterState)
 protected:
  bool BackslashEscapes() const override { return false; }
};

// "/*" up to and including "*/".
class TMultiLineCommentSplitterState : public TStatementSplitterState {
  VG_CLASS(TMultiLineCommentSplitterState, TStatementSplitterState)
 public:
  bool Execute(TWideCharStream& stream, qint64& stop, bool& handled) override;

 protected:
  virtual bool Nests() const { return false; }
};

// Block comments that nest: each "/*" inside needs its own "*/", so that a commented-out stretch
// that holds comments of its own stays a comment.
class TNestedMultiLineCommentSplitterState : public TMultiLineCommentSplitterState {
  VG_CLASS(TNestedMultiLineCommentSplitterState, TMultiLineCommentSplitterState)
 protected:
  bool Nests() const override { return true; }
};

// "--" up to the line break (not consumed) or the end of the text.
class TSingleLineCommentSplitterState : public TStatementSplitterState {
  VG_CLASS(TSingleLineCommentSplitterState, TStatementSplitterState)
 public:
  bool Execute(TWideCharStream& stream, qint64& stop, bool& handled) override;

 protected:
  virtual QString GetMarker() const { return QStringLiteral("--"); }
  // Whether the marker opens a comment, given the character after it (0 at the end of the text).
  virtual bool OpensBefore(QChar) const { return true; }
};

// MySQL's "--": a comment only before a blank, a control character or the end of the text, so
// that "1--1" stays arithmetic.
class TMySQLSingleLineCommentSplitterState : public TSingleLineCommentSplitterState {
  VG_CLASS(TMySQLSingleLineCommentSplitterState, TSingleLineCommentSplitterState)
 protected:
  bool OpensBefore(QChar next) const override { return next.unicode() <= 32 || next.unicode() == 127; }
};

// "#" up to the line break.
class TSingleLineCommentWithNumberSignSplitterState : public TSingleLineCommentSplitterState {
  VG_CLASS(TSingleLineCommentWithNumberSignSplitterState, TSingleLineCommentSplitterState)
 protected:
  QString GetMarker() const override { return QStringLiteral("#"); }
};

// "DELIMITER " and the word after it (blanks before the word are passed over): the word becomes
// the splitter's delimiter, and the command is a statement of its own. A command without a word
// keeps the delimiter as it was.
class TChangeDelimiterStatementSplitterState : public TStatementSplitterState {
  VG_CLASS(TChangeDelimiterStatementSplitterState, TStatementSplitterState)
 public:
  // The splitter is not owned; it owns this state.
  explicit TChangeDelimiterStatementSplitterState(TStatementSplitter* splitter) : FSplitter(splitter) {}
  bool Execute(TWideCharStream& stream, qint64& stop, bool& handled) override;

 private:
  TStatementSplitter* FSplitter;
};

using TStatementSplitterStates = std::vector<std::unique_ptr<TStatementSplitterState>>;

class TStatementSplitter : public TObject {
  VG_CLASS(TStatementSplitter, TObject)
 public:
  // The stream is not owned; it must outlive the splitter.
  explicit TStatementSplitter(TWideCharStream* stream);
  ~TStatementSplitter() override;

  bool Eof() const { return FStream->Eof(); }
  // The range of the next statement; the stream stands after it (and after its delimiter).
  void NextStatement(TStatementRange& range);
  // Replaces the delimiter state's text.
  void SetDelimiter(const QString& text);
  QString GetDelimiter();
  // True when the last statement was a command state's (a DELIMITER command).
  bool LastWasCommand() const { return FLastWasCommand; }
  // The repeat count of the separator that ended the last statement (GO 5); 1 without one.
  int LastRepeatCount() const { return FDelimiterState ? FDelimiterState->GetRepeatCount() : 1; }
  TWideCharStream* GetStream() const { return FStream; }

 protected:
  // The states of the dialect, asked for on first use (so the finished object's choices count).
  virtual TDelimiterStatementSplitterState* CreateDelimiterState();
  virtual void AddCommentStates(TStatementSplitterStates&) {}
  virtual void AddCommandStates(TStatementSplitterStates&) {}
  // The base adds the delimiter state.
  virtual void AddBodyStates(TStatementSplitterStates& states);

 private:
  void Prepare();
  // Passes over blanks, CR and LF (not TAB); answers the position.
  qint64 SkipBlanks();
  // Offers the current character to the states in order until one handles it; true when one ends
  // the statement.
  bool Offer(const TStatementSplitterStates& states, qint64& stop, bool& handled, bool skipBlanks);

  TWideCharStream* FStream;
  TStatementSplitterStates FCommentStates;
  TStatementSplitterStates FCommandStates;
  TStatementSplitterStates FBodyStates;
  TDelimiterStatementSplitterState* FDelimiterState = nullptr;  // held in FBodyStates
  bool FPrepared = false;
  bool FLastWasCommand = false;
};

// Comments (block, "--" before a blank, "#"), the DELIMITER command, then ";" or the changed delimiter,
// quoted text with backslash escapes, and plain characters.
class TMySQLStatementSplitter : public TStatementSplitter {
  VG_CLASS(TMySQLStatementSplitter, TStatementSplitter)
 public:
  using TStatementSplitter::TStatementSplitter;

 protected:
  void AddCommentStates(TStatementSplitterStates& states) override;
  void AddCommandStates(TStatementSplitterStates& states) override;
  void AddBodyStates(TStatementSplitterStates& states) override;
};

// Comments (nesting block, "--"), then GO lines, quoted text without escapes, and plain characters.
class TMsSQLStatementSplitter : public TStatementSplitter {
  VG_CLASS(TMsSQLStatementSplitter, TStatementSplitter)
 public:
  using TStatementSplitter::TStatementSplitter;

 protected:
  TDelimiterStatementSplitterState* CreateDelimiterState() override;
  void AddCommentStates(TStatementSplitterStates& states) override;
  void AddBodyStates(TStatementSplitterStates& states) override;
};

// A statement cut by the splitter: its text and where it stood (0-based offsets of its first and
// last characters). It never carries inline data.
class TVGStatementAdapter : public TObject, public IScriptStatement {
  VG_CLASS(TVGStatementAdapter, TObject)
 public:
  TVGStatementAdapter(const QString& text, qint64 startPos, qint64 endPos, int repeatCount = 1)
      : FText(text), FStartPos(startPos), FEndPos(endPos), FRepeatCount(repeatCount) {}
  // True when the text holds only characters with codes 0 to 32.
  bool IsEmpty() const override;
  qint64 GetStartPos() const override { return FStartPos; }
  qint64 GetEndPos() const override { return FEndPos; }
  qint64 GetTrimmedStartPos() const override { return FStartPos; }
  qint64 GetTrimmedEndPos() const override { return FEndPos; }
  bool HasData() const override { return false; }
  QString GetData() const override { return QString(); }
  QString GetText() const override { return FText; }
  // EOperationNotSupported: a cut statement has no inline data.
  void AppendData(const QString& text) override;
  int GetRepeatCount() const override { return FRepeatCount; }

 private:
  QString FText;
  qint64 FStartPos;
  qint64 FEndPos;
  int FRepeatCount;
};

// The splitter as a statement parser: a MySQL splitter here. With spoDiscardDelimiterCommands the
// DELIMITER commands are consumed, not handed out.
class TStatementSplitterAdapter : public TStatementParser {
  VG_CLASS(TStatementSplitterAdapter, TStatementParser)
 public:
  // The stream is not owned; it must outlive the adapter.
  TStatementSplitterAdapter(TWideCharStream* stream, int options);
  ~TStatementSplitterAdapter() override;

  bool Eof() override;
  void GetNextStatement(IScriptStatementPtr& statement) override;

 protected:
  virtual std::unique_ptr<TStatementSplitter> CreateSplitter(TWideCharStream* stream, int options);

 private:
  // The characters of the range, the stream put back where it stood.
  QString ReadRange(const TStatementRange& range);

  TWideCharStream* FStream;
  int FOptions;
  std::unique_ptr<TStatementSplitter> FSplitter;  // made on first use
  TStatementSplitter* Splitter();
};

// The splitter adapter over the MS SQL splitter: statements are separated by GO lines.
class TMsSQLStatementSplitterAdapter : public TStatementSplitterAdapter {
  VG_CLASS(TMsSQLStatementSplitterAdapter, TStatementSplitterAdapter)
 public:
  using TStatementSplitterAdapter::TStatementSplitterAdapter;

 protected:
  std::unique_ptr<TStatementSplitter> CreateSplitter(TWideCharStream* stream, int options) override;
};
