#pragma once
// Character scanners that cut SQL scripts into statements for the script runner of the ODBC
// engine and for the statement parsers of server kinds that split on a scanner. A scanner reads
// its text token by token (comments, words, numbers, strings, operators, braces, separators,
// line breaks); the SQL scanner of each dialect adds where a statement ends:
//
//   dialect  scanner           a statement ends at          line comments   strings
//   2        TZPgSqlScanner    ";" (not inside a routine's  "--"            doubled quotes; E''
//                              body or a rule's action)                     with backslashes;
//                                                                           $tag$ ... $tag$
//   3        TZIbSqlScanner    ";"                          "--", "//"      doubled quotes
//   4        TZMsSqlScanner    a line holding only GO       "--"            doubled quotes
//                              (and a repeat count)
//   5        TZOraSqlScanner   ";", a PL/SQL block at a     "--", "//"      doubled quotes
//                              line holding only "/"
//   6        TZDB2SqlScanner   "@"                          "--", "//"      doubled quotes
//   7        TZMaxDBScanner    "//"                         "--"            doubled quotes
//   other    TZMySqlScanner    ";" or the text of the last  "--" before a   backslash escapes;
//                              DELIMITER command            blank, "#"      `names`
//
// Every dialect reads "/*" to "*/" as a comment; in PostgreSQL and MS SQL such comments nest.
// Terminators inside comments and strings are never seen. Positions are 1-based character positions in the
// text; lines are 1-based.
//
//   auto scanner = CreateSqlScanner(sdMsSQL);
//   scanner->SetText(script);
//   int start, length, line;
//   QString text;
//   for (;;) {
//     scanner->NextStatement(start, length, text, line);
//     if (length == 0) break;  // the text is exhausted
//     if (!text.isEmpty()) Run(text);  // two terminators in a row give an empty text
//   }

#include "uObject.h"

#include <QString>

#include <memory>

// Token kinds; the numbers are fixed.
enum TZTokenType {
  ttUnknown = 0,  // one character that is nothing else
  ttComment = 1,
  ttKeyword = 2,
  ttIdentifier = 8,
  ttOperator = 16,
  ttBrace = 32,
  ttSeparator = 64,
  ttEOL = 128,  // carriage return
  ttLF = 224,   // line feed
  ttInteger = 256,
  ttFloat = 512,
  ttString = 1024,
  ttEOF = 32768,
};

// Dialect codes of CreateSqlScanner; only the lower seven bits of a code count, and any code
// not listed selects the MySQL rules.
constexpr int sdMySQL = 0;
constexpr int sdPostgreSQL = 2;
constexpr int sdInterBase = 3;
constexpr int sdMsSQL = 4;
constexpr int sdOracle = 5;
constexpr int sdDB2 = 6;
constexpr int sdMaxDB = 7;

// A plain scanner: blanks, line breaks, quoted strings, numbers, words and single characters.
class TZScanner : public TObject {
  VG_CLASS(TZScanner, TObject)
 public:
  TZScanner();
  ~TZScanner() override;

  // The next token at the position, whatever the options say; ttEOF at the end of the text.
  virtual TZTokenType ReadToken(QString& token);
  // The next token the options let through: hidden comments and line breaks are skipped, and
  // strings are unwrapped unless ShowString.
  virtual TZTokenType GetToken(QString& token);
  // A value as a string literal of the scanner's dialect, and back.
  virtual QString WrapString(const QString& value);
  virtual QString UnwrapString(const QString& value);

  // Character classes.
  virtual bool IsAlpha(QChar c);      // code 32 or more, neither delimiter nor digit
  virtual bool IsDigit(QChar c);      // "0" to "9"
  virtual bool IsDelimiter(QChar c);  // blanks, line breaks and the punctuation of SQL
  virtual bool IsWhite(QChar c);      // tab, line feed, space
  virtual bool IsEOL(QChar c);        // carriage return
  virtual bool IsQuote(QChar c);      // single and double quote

  // A new text: the position and the line go back to 1, and what the scanner learnt from the
  // previous text (a MySQL delimiter, the PostgreSQL body state) is forgotten.
  void SetText(const QString& text);
  const QString& GetText() const { return FText; }
  int GetPosition() const { return FPosition; }
  int GetLine() const { return FLine; }
  // Where the token read last begins.
  int GetTokenStart() const { return FTokenStart; }

  bool ShowComment = false;
  bool ShowEOL = false;
  bool ShowString = true;
  bool ShowKeyword = true;

 protected:
  // Forgets what the dialect learnt from earlier statements; SetText calls it.
  virtual void ResetState() {}
  // The character at a 1-based position; NUL outside the text.
  QChar CharAt(int position) const {
    return position >= 1 && position <= FText.size() ? FText.at(position - 1) : QChar();
  }
  QChar Current() const { return CharAt(FPosition); }
  bool AtEnd() const { return FPosition > FText.size(); }
  // The text from start up to the position.
  QString TokenText(int start) const { return FText.mid(start - 1, FPosition - start); }
  // Skips tabs and spaces; true when there were any.
  bool SkipBlanks();
  // At a line break: consumes it, counts the line and answers its kind.
  TZTokenType ReadLineBreak(QString& token);
  // Whether the text at the position reads word (compared without regard to case).
  bool TextAhead(const QString& word) const;

  QString FText;
  int FPosition = 1;
  int FLine = 1;
  int FTokenStart = 1;
};

// The SQL scanner: comments, operators, braces, separators, strings, words and keywords, and the
// statement boundary of the dialect. Its own rules are those of statements ended by ";" with
// strings in doubled quotes.
class TZSqlScanner : public TZScanner {
  VG_CLASS(TZSqlScanner, TZScanner)
 public:
  TZTokenType ReadToken(QString& token) override;
  QString WrapString(const QString& value) override;
  QString UnwrapString(const QString& value) override;

  // Each reads its construct at the position and answers true with the token and its kind;
  // false, with the position unchanged, when the construct does not begin there.
  virtual bool ProcessComment(TZTokenType& kind, QString& token);
  virtual bool ProcessString(TZTokenType& kind, QString& token);
  virtual bool ProcessIdent(TZTokenType& kind, QString& token);
  virtual bool ProcessDelim(TZTokenType& kind, QString& token);
  // Whether the token just read ends the statement whose text so far is given.
  virtual bool IsStatementEnd(const QString& statement, TZTokenType kind, const QString& token);
  // The next statement: where it starts (its first token) and on which line, its length up to
  // and including the token that ended it, and its text without that token. A length of 0 means
  // the text is exhausted.
  virtual void NextStatement(int& start, int& length, QString& text, int& line);

  // Where the terminator of the statement read last begins; the end of the statement's span
  // when it ran to the end of the text. The statement proper is the span up to here.
  int GetTerminatorStart() const { return FTerminatorStart; }
  // Whether the statement read last holds nothing but comments (and blanks).
  bool IsCommentOnly() const { return FCodeTokens == 0; }

  // The 24 words that become keywords.
  static bool IsKeyword(const QString& word);

 protected:
  // Whether a line comment opens at the position: "--" here, and the dialect's own openers.
  virtual bool IsLineCommentAt(int position) const;
  // "--" or "//".
  bool SlashCommentAt(int position) const;
  // Whether a "/*" inside a block comment opens a comment of its own that needs its own "*/".
  virtual bool NestsBlockComments() const { return false; }
  // Called when a statement begins, to forget what the dialect tracked in the one before.
  virtual void BeginStatement() {}
  // Whether only blanks stand between the line's start (or the text's) and the token read last.
  bool StandsAtLineStart() const;
  // The position of the line break (or the end of the text + 1) when only blanks stand from the
  // position up to it; otherwise 0.
  int LineRestFrom(int position) const;
  // Whether a backslash escapes the next character in a string opened at the position.
  virtual bool HasBackslashEscapes(int quotePosition) const;
  // Whether the dialect reads q-quoted strings (q'{...}', Firebird and Oracle).
  virtual bool ReadsQQuotes() const { return false; }
  // Reads the q-quoted string whose apostrophe stands at the position; false, with the position
  // unchanged, when none opens there.
  bool ReadQQuoted(int quotePosition);
  // A SQL word character: "$", ".", digits, letters and "_" (letters beyond ASCII included).
  virtual bool IsWordChar(QChar c) const;
  // Whether a word being read ends at the position although a word character stands there.
  virtual bool WordStopsAt(int) const { return false; }
  // One character on, counting a line at a carriage return or at a line feed of its own.
  void Step();
  // Reads a line comment from the position up to (not including) the line break.
  void ReadLineComment();
  // Reads a quoted text that opens at the position; a doubled quote stays inside, and a
  // backslash takes the next character when escapes is set. Unterminated: to the end.
  void ReadQuoted(QChar quote, bool escapes);

  int FTerminatorStart = 0;
  // Whether the statement read last ended at a terminator rather than at the end of the text.
  bool FTerminated = false;
  // How many of its tokens are neither comments nor line breaks.
  int FCodeTokens = 0;
  // The start of the token before the one read last within the current statement.
  int FPreviousTokenStart = 0;
  // The first words of the current statement, upper case, joined by single blanks.
  QString FStatementHead;
};

class TZMySqlScanner : public TZSqlScanner {
  VG_CLASS(TZMySqlScanner, TZSqlScanner)
 public:
  TZTokenType ReadToken(QString& token) override;
  QString WrapString(const QString& value) override;
  QString UnwrapString(const QString& value) override;
  bool ProcessString(TZTokenType& kind, QString& token) override;
  bool IsStatementEnd(const QString& statement, TZTokenType kind, const QString& token) override;
  // DELIMITER commands (on a line of their own) change the delimiter and are not returned.
  void NextStatement(int& start, int& length, QString& text, int& line) override;

  const QString& GetDelimiter() const { return FDelimiter; }

 protected:
  void ResetState() override { FDelimiter = QStringLiteral(";"); }
  bool IsLineCommentAt(int position) const override;
  bool HasBackslashEscapes(int) const override { return true; }
  bool WordStopsAt(int position) const override { return DelimiterAt(position); }

 private:
  bool DelimiterAt(int position) const;
  // At the start of a statement: reads DELIMITER commands (and the comments and line breaks
  // around them); false, with the position unchanged, when the next statement is none.
  bool ReadDelimiterCommand();

  QString FDelimiter = QStringLiteral(";");
};

class TZPgSqlScanner : public TZSqlScanner {
  VG_CLASS(TZPgSqlScanner, TZSqlScanner)
 public:
  QString WrapString(const QString& value) override;
  QString UnwrapString(const QString& value) override;
  bool ProcessString(TZTokenType& kind, QString& token) override;
  bool IsStatementEnd(const QString& statement, TZTokenType kind, const QString& token) override;

 protected:
  void ResetState() override;
  void BeginStatement() override;
  bool HasBackslashEscapes(int quotePosition) const override;
  bool NestsBlockComments() const override { return true; }

 private:
  bool FInRuleAction = false;  // within the parentheses of a rule's action
  QChar FRuleOpen;
  int FRuleDepth = 0;
  bool FInDollarQuote = false;
  int FBodyBlocks = 0;   // open BEGIN (and CASE) blocks of a routine's body
  int FParentheses = 0;  // open parentheses of a routine's statement
};

class TZIbSqlScanner : public TZSqlScanner {
  VG_CLASS(TZIbSqlScanner, TZSqlScanner)
 protected:
  bool IsLineCommentAt(int position) const override { return SlashCommentAt(position); }
  bool ReadsQQuotes() const override { return true; }
};

class TZMsSqlScanner : public TZSqlScanner {
  VG_CLASS(TZMsSqlScanner, TZSqlScanner)
 public:
  // A word GO (any case) alone on its line, or followed by a repeat count ("GO 5", the count
  // taken with it); a semicolon ends nothing.
  bool IsStatementEnd(const QString& statement, TZTokenType kind, const QString& token) override;

 protected:
  bool NestsBlockComments() const override;
};

class TZOraSqlScanner : public TZSqlScanner {
  VG_CLASS(TZOraSqlScanner, TZSqlScanner)
 public:
  // ";" ends a statement, except inside a PL/SQL block (BEGIN, DECLARE, CREATE [OR REPLACE]
  // [EDITIONABLE | NONEDITIONABLE] FUNCTION, PROCEDURE, TRIGGER, PACKAGE, JAVA, TYPE BODY),
  // which only a "/" alone on its line ends; such a line ends a plain statement too.
  bool IsStatementEnd(const QString& statement, TZTokenType kind, const QString& token) override;

 protected:
  bool IsLineCommentAt(int position) const override { return SlashCommentAt(position); }
  bool ReadsQQuotes() const override { return true; }
};

class TZDB2SqlScanner : public TZSqlScanner {
  VG_CLASS(TZDB2SqlScanner, TZSqlScanner)
 public:
  bool IsStatementEnd(const QString& statement, TZTokenType kind, const QString& token) override;

 protected:
  bool IsLineCommentAt(int position) const override { return SlashCommentAt(position); }
};

class TZMaxDBScanner : public TZSqlScanner {
  VG_CLASS(TZMaxDBScanner, TZSqlScanner)
 public:
  // Two slashes in a row; neither is part of the statement's text.
  bool IsStatementEnd(const QString& statement, TZTokenType kind, const QString& token) override;
  void NextStatement(int& start, int& length, QString& text, int& line) override;
};

// The scanner of a dialect code (see the table at the top).
std::unique_ptr<TZSqlScanner> CreateSqlScanner(int dialect);
