#pragma once
// The statement splitter: turns the text of an SQL script into its statements, one dialect at a
// time. A dialect chooses its tokenizer, its initial delimiters and the parser states that
// recognise statement forms whose bodies hold delimiters of their own: DELIMITER and SET TERM
// commands, PostgreSQL COPY FROM STDIN with inline data, rules with parenthesised actions and
// routines with a body of SQL statements (BEGIN ATOMIC ... END),
// SQLite trigger bodies, and Oracle PL/SQL blocks ended by a "/" line.
//
// The splitter reports no syntax errors: text no state accepts is read as plain tokens up to the
// next delimiter. A delimiter is never part of a statement; whitespace and comments are.

#include "VGTokenizer.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Option of the splitters: delimiter-change commands are consumed, not returned as statements.
enum : int { spoDiscardDelimiterCommands = 1 };

class IScriptStatement {
 public:
  virtual ~IScriptStatement() = default;
  // True when the text holds only characters with codes 0 to 32.
  virtual bool IsEmpty() const = 0;
  // The position of the first character; -1 when nothing was read.
  virtual qint64 GetStartPos() const = 0;
  // The position of the last character; with inline data, that of the data's last character (of
  // the command's delimiter when there is no data).
  virtual qint64 GetEndPos() const = 0;
  // The start advanced past leading characters with codes 0 to 32.
  virtual qint64 GetTrimmedStartPos() const = 0;
  virtual qint64 GetTrimmedEndPos() const = 0;
  // True for a statement that carries inline data (COPY FROM STDIN).
  virtual bool HasData() const = 0;
  virtual QString GetData() const = 0;
  virtual QString GetText() const = 0;
  virtual void AppendData(const QString& text) = 0;
  // How many times the statement is to run: the repeat count of the batch separator that ended
  // it ("GO 5"), 1 without one; 0 for a count that is no number of runs (GO 0, a count past
  // the integers). See BatchSeparatorRepeatCount.
  virtual int GetRepeatCount() const { return 1; }
};

using IScriptStatementPtr = std::shared_ptr<IScriptStatement>;

// The repeat count of a batch separator's text: "GO" (any case) followed by a blank or tab and
// digits, blanks around them allowed ("GO 5", "go\t12 "), gives the digits' number, or 0 when
// that is no valid count (0, or more than an int holds); any other separator (";", "GO" alone)
// gives 1.
int BatchSeparatorRepeatCount(QStringView separator);

// The error of a batch whose separator asks for no valid number of runs (GO 0).
inline const QString sInvalidRepeatCount =
    QStringLiteral("The repeat count after GO must be a number from 1 to 2147483647");

class TVGStatement : public TObject, public IScriptStatement {
  VG_CLASS(TVGStatement, TObject)
 public:
  // Copies what the accumulator holds.
  TVGStatement(const TTokenList& accumulator, const QString& data, bool hasData);
  ~TVGStatement() override;

  bool IsEmpty() const override;
  qint64 GetStartPos() const override;
  qint64 GetEndPos() const override;
  qint64 GetTrimmedStartPos() const override;
  qint64 GetTrimmedEndPos() const override { return GetEndPos(); }
  bool HasData() const override { return FHasData; }
  QString GetData() const override;
  QString GetText() const override;
  void AppendData(const QString& text) override;
  int GetRepeatCount() const override { return FRepeatCount; }
  void SetRepeatCount(int value) { FRepeatCount = value; }
  // Where the inline data ends in the script, as its splitter read it. Without it, the end is
  // estimated as the command's end plus the data's length plus 2 (the delimiter and a line break).
  void SetDataEndPos(qint64 value) { FDataEndPos = value; }

 private:
  TTokenList FTokens;
  bool FHasData;
  qint64 FDataEndPos = -1;
  int FRepeatCount = 1;
  // Made on the first data appended.
  std::unique_ptr<TWideStringBuilder> FData;
};

// A stream of tokens that can put tokens back.
class TTokenStream : public TObject {
  VG_CLASS(TTokenStream, TObject)
 public:
  // Forgets the tokens read; tokens put back stay to be read next.
  virtual void Commit() = 0;
  virtual bool Eof() = 0;
  virtual void ReadToken(ITokenPtr& token) = 0;
  virtual void UnreadToken() = 0;
  virtual void AddDelimiter(const QString& delimiter) = 0;
  virtual void RemoveDelimiter(const QString& delimiter) = 0;
  virtual void SetCharMode(bool value) = 0;
};

class TVGAbstractTokenizerTokenStream : public TTokenStream {
  VG_CLASS(TVGAbstractTokenizerTokenStream, TTokenStream)
 public:
  // The tokenizer is not owned.
  explicit TVGAbstractTokenizerTokenStream(TVGAbstractTokenizer* tokenizer);
  void Commit() override;
  bool Eof() override;
  void ReadToken(ITokenPtr& token) override;
  // Putting back more tokens than were read since the last commit fails an assertion.
  void UnreadToken() override;
  void AddDelimiter(const QString& delimiter) override;
  void RemoveDelimiter(const QString& delimiter) override;
  void SetCharMode(bool value) override;

 private:
  TVGAbstractTokenizer* FTokenizer;
  TTokenList FHistory;
  int FUnreadCount = 0;
};

class TStatementParser : public TObject {
  VG_CLASS(TStatementParser, TObject)
 public:
  // True when no token is left.
  virtual bool Eof() = 0;
  // Reads the next statement; always delivers one, possibly empty.
  virtual void GetNextStatement(IScriptStatementPtr& statement) = 0;
};

// A class reference that creates a splitter over a character stream (not owned; it must outlive
// the splitter) with options.
using TStatementParserClass = TMetaClass<TStatementParser, TWideCharStream*, int>;

class TBaseStatementParser;

// A statement form with delimiters of its own.
class TStatementParserState : public TObject {
  VG_CLASS(TStatementParserState, TObject)
 public:
  // True when the form begins at the stream position; every token read is put back.
  virtual bool Accepts(TBaseStatementParser& parser, TTokenStream& stream) = 0;
  // Consumes the form: either delivers a statement, or delivers none and leaves what it read in
  // the accumulator, after which plain reading goes on to the next delimiter.
  virtual void Produce(TBaseStatementParser& parser, TTokenStream& stream, IScriptStatementPtr& statement,
                       TTokenList& accumulator) = 0;
  // True when the form is looked for only at the start of a statement.
  virtual bool AtStatementStartOnly() const { return false; }
  // True when the statement Produce delivers is dropped.
  virtual bool DiscardsStatement() const { return false; }
};

class TBaseStatementParser : public TStatementParser {
  VG_CLASS(TBaseStatementParser, TStatementParser)
 public:
  TBaseStatementParser(TWideCharStream* stream, int options);
  ~TBaseStatementParser() override;

  bool Eof() override;
  void GetNextStatement(IScriptStatementPtr& statement) override;
  // True at the end of the text or when a delimiter token comes next; the token read is put back
  // unless consume is set and it is a delimiter.
  virtual bool IsDelimiterNext(bool consume);

  // The state list owns the state.
  void AddState(TStatementParserState* state);
  // An empty text is ignored.
  void AddDelimiter(const QString& delimiter);
  void RemoveDelimiter(const QString& delimiter);
  void AddDelimiters(const QStringList& delimiters);
  void ClearDelimiters();
  void SetDelimiter(const QString& delimiter);
  void GetDelimiters(QStringList& delimiters);
  int GetDelimiterCount();
  QString GetDelimiter(int index);
  // True at the end of the text or when a delimiter was consumed; otherwise reads one token into
  // the accumulator.
  bool ReadPlainToken();
  // The delimiter that ended the statement read last; empty when the text ended it.
  const QString& GetLastDelimiter() const { return FLastDelimiter; }
  int GetOptions() const { return FOptions; }

 protected:
  virtual void AddParserStates() {}
  virtual TVGTokenizerClass GetTokenizerClass() const = 0;
  // Base: ";".
  virtual void GetDefaultDelimiters(QStringList& delimiters) const;

 private:
  // Creates the tokenizer, the default delimiters and the states on first use, so that the
  // dialect's choices are those of the finished object.
  void Prepare();

  TWideCharStream* FStream;
  int FOptions;
  bool FPrepared = false;
  // Something other than whitespace and comments was read into the current statement.
  bool FHasContent = false;
  // The delimiter that ended the current statement (with a batch separator's repeat count).
  QString FLastDelimiter;
  std::unique_ptr<TVGTokenizer> FTokenizer;
  QStringList FDelimiters;
  std::unique_ptr<TTokenStream> FTokenStream;
  std::vector<std::unique_ptr<TStatementParserState>> FStates;
  std::unique_ptr<TFailTokenList> FAccumulator;
};

// Keyword routines of the states; texts are compared with case ignored.

// Compares the tokens ahead with the words (passing over whitespace and comments when skipBlank);
// the last word also matches the beginning of a token. Words left when the text ends count as
// matched. Every token read is put back.
bool MatchKeywords(TTokenStream& stream, const QStringList& words, bool skipBlank);
// Reads tokens until one equals the word, or the end; true when found. With add, the tokens go to
// the accumulator, the matching one only with addFirst.
bool SkipToKeyword(TTokenStream& stream, const QString& word, TTokenList& accumulator, bool addFirst,
                   bool add);
// Reads whitespace tokens (into the accumulator with add) and puts back the first other token.
void SkipBlankTokens(TTokenStream& stream, TTokenList& accumulator, bool add);

// DELIMITER (MySQL) and SET TERM (Firebird): the text after the keywords becomes the only
// delimiter. A command without a delimiter text raises EVGTokenizerException.
class TChangeDelimiterParserState : public TStatementParserState {
  VG_CLASS(TChangeDelimiterParserState, TStatementParserState)
 public:
  // toCurrentDelimiter: the new text runs up to the current delimiter (SET TERM); otherwise it
  // ends at whitespace and must stand on the command's line (DELIMITER).
  TChangeDelimiterParserState(const QStringList& keywords, bool toCurrentDelimiter, bool discard,
                              bool atStatementStartOnly);
  bool Accepts(TBaseStatementParser& parser, TTokenStream& stream) override;
  void Produce(TBaseStatementParser& parser, TTokenStream& stream, IScriptStatementPtr& statement,
               TTokenList& accumulator) override;
  bool AtStatementStartOnly() const override { return FAtStatementStartOnly; }
  bool DiscardsStatement() const override { return FDiscard; }

 private:
  QStringList FKeywords;
  bool FToCurrentDelimiter;
  bool FDiscard;
  bool FAtStatementStartOnly;
};

// PostgreSQL COPY ... FROM STDIN followed by its data, up to a line holding only "\.".
class TPgSQLCopyFromStdinState : public TStatementParserState {
  VG_CLASS(TPgSQLCopyFromStdinState, TStatementParserState)
 public:
  bool Accepts(TBaseStatementParser& parser, TTokenStream& stream) override;
  void Produce(TBaseStatementParser& parser, TTokenStream& stream, IScriptStatementPtr& statement,
               TTokenList& accumulator) override;
  bool AtStatementStartOnly() const override { return true; }
};

// PostgreSQL CREATE [OR REPLACE] RULE with a parenthesised action list.
class TPgSQLCreateRuleState : public TStatementParserState {
  VG_CLASS(TPgSQLCreateRuleState, TStatementParserState)
 public:
  bool Accepts(TBaseStatementParser& parser, TTokenStream& stream) override;
  void Produce(TBaseStatementParser& parser, TTokenStream& stream, IScriptStatementPtr& statement,
               TTokenList& accumulator) override;
  bool AtStatementStartOnly() const override { return true; }
};

// PostgreSQL CREATE [OR REPLACE] FUNCTION or PROCEDURE: a body of SQL statements
// (BEGIN ATOMIC ... END) holds delimiters of its own.
class TPgSQLRoutineBodyState : public TStatementParserState {
  VG_CLASS(TPgSQLRoutineBodyState, TStatementParserState)
 public:
  bool Accepts(TBaseStatementParser& parser, TTokenStream& stream) override;
  void Produce(TBaseStatementParser& parser, TTokenStream& stream, IScriptStatementPtr& statement,
               TTokenList& accumulator) override;
  bool AtStatementStartOnly() const override { return true; }
};

// SQLite CREATE [TEMP] TRIGGER ... BEGIN ... END.
class TSQLiteCreateTriggerState : public TStatementParserState {
  VG_CLASS(TSQLiteCreateTriggerState, TStatementParserState)
 public:
  bool Accepts(TBaseStatementParser& parser, TTokenStream& stream) override;
  void Produce(TBaseStatementParser& parser, TTokenStream& stream, IScriptStatementPtr& statement,
               TTokenList& accumulator) override;
  bool AtStatementStartOnly() const override { return true; }
};

// Oracle PL/SQL blocks (BEGIN, DECLARE, CREATE [OR REPLACE] [EDITIONABLE | NONEDITIONABLE]
// FUNCTION, TRIGGER, PROCEDURE, PACKAGE, JAVA, TYPE BODY) up to a "/" line.
class TOraclePLSQLBlockState : public TStatementParserState {
  VG_CLASS(TOraclePLSQLBlockState, TStatementParserState)
 public:
  bool Accepts(TBaseStatementParser& parser, TTokenStream& stream) override;
  void Produce(TBaseStatementParser& parser, TTokenStream& stream, IScriptStatementPtr& statement,
               TTokenList& accumulator) override;
  bool AtStatementStartOnly() const override { return true; }
};

// --- The dialects -----------------------------------------------------------------------------

class TGenericSQLStatementParser : public TBaseStatementParser {
  VG_CLASS(TGenericSQLStatementParser, TBaseStatementParser)
 public:
  using TBaseStatementParser::TBaseStatementParser;

 protected:
  TVGTokenizerClass GetTokenizerClass() const override;
};

class TMySQLStatementParser : public TBaseStatementParser {
  VG_CLASS(TMySQLStatementParser, TBaseStatementParser)
 public:
  using TBaseStatementParser::TBaseStatementParser;

 protected:
  void AddParserStates() override;
  TVGTokenizerClass GetTokenizerClass() const override;
};

class TPgSQLStatementParser : public TBaseStatementParser {
  VG_CLASS(TPgSQLStatementParser, TBaseStatementParser)
 public:
  using TBaseStatementParser::TBaseStatementParser;

 protected:
  void AddParserStates() override;
  TVGTokenizerClass GetTokenizerClass() const override;
};

class TSQLiteStatementParser : public TBaseStatementParser {
  VG_CLASS(TSQLiteStatementParser, TBaseStatementParser)
 public:
  using TBaseStatementParser::TBaseStatementParser;

 protected:
  void AddParserStates() override;
  TVGTokenizerClass GetTokenizerClass() const override;
};

class TMsSQLStatementParser : public TBaseStatementParser {
  VG_CLASS(TMsSQLStatementParser, TBaseStatementParser)
 public:
  using TBaseStatementParser::TBaseStatementParser;

 protected:
  TVGTokenizerClass GetTokenizerClass() const override;
  void GetDefaultDelimiters(QStringList& delimiters) const override;
};

class TFirebirdStatementParser : public TBaseStatementParser {
  VG_CLASS(TFirebirdStatementParser, TBaseStatementParser)
 public:
  using TBaseStatementParser::TBaseStatementParser;

 protected:
  void AddParserStates() override;
  TVGTokenizerClass GetTokenizerClass() const override;
};

class TOracleStatementParser : public TBaseStatementParser {
  VG_CLASS(TOracleStatementParser, TBaseStatementParser)
 public:
  using TBaseStatementParser::TBaseStatementParser;

 protected:
  void AddParserStates() override;
  TVGTokenizerClass GetTokenizerClass() const override;
  void GetDefaultDelimiters(QStringList& delimiters) const override;
};

class TSybaseStatementParser : public TBaseStatementParser {
  VG_CLASS(TSybaseStatementParser, TBaseStatementParser)
 public:
  using TBaseStatementParser::TBaseStatementParser;

 protected:
  TVGTokenizerClass GetTokenizerClass() const override;
  void GetDefaultDelimiters(QStringList& delimiters) const override;
};

class TDB2StatementParser : public TBaseStatementParser {
  VG_CLASS(TDB2StatementParser, TBaseStatementParser)
 public:
  using TBaseStatementParser::TBaseStatementParser;

 protected:
  TVGTokenizerClass GetTokenizerClass() const override;
  void GetDefaultDelimiters(QStringList& delimiters) const override;
};

class TMaxDBStatementParser : public TBaseStatementParser {
  VG_CLASS(TMaxDBStatementParser, TBaseStatementParser)
 public:
  using TBaseStatementParser::TBaseStatementParser;

 protected:
  TVGTokenizerClass GetTokenizerClass() const override;
  void GetDefaultDelimiters(QStringList& delimiters) const override;
};
