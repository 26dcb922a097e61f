#pragma once
// Three small parsers of texts the MySQL server returns as SQL: the parameter list of a CREATE
// PROCEDURE or CREATE FUNCTION text (SHOW CREATE), one line of SHOW GRANTS, and a SHOW CREATE USER
// text. Each reads its grammar by recursive descent over one tokenizer and hands every recognised
// symbol, named as the grammar names it ("<Parameter Name>", "<Privelege id>", ...), with its text
// to ProcessReduction in the order the parts are read; the subclasses only collect what the
// symbols name.
//
// Lexical rules: blanks include the no-break space; comments run from "--" or "#" to the end of the
// line and from "/*" to "*/"; keywords match without regard to case; an Id is a letter or "_"
// followed by letters, digits and "_", or a back-quoted name (a doubled back quote inside is one);
// in the grant and user texts an Id is also a single-quoted text. Both quoted forms keep their
// quotes in the symbol's text (the collectors strip them).
//
// MariaDB prints its accounts in a shape of its own (back-quoted names, IDENTIFIED BY PASSWORD or
// VIA, ACCOUNT before PASSWORD EXPIRE, AND between REQUIRE options, MAX_STATEMENT_TIME); the user
// and grant grammars read both shapes. A routine text goes on after its parameter list (RETURNS,
// characteristics, body): the parser stops at the list's closing parenthesis.
//
// Failures: malformed text raises EMyTextParseError naming the grammar, the position (1-based) and
// what was found there.
//
// Usage:
//   TMyRoutineParametersParser parser;
//   parser.Parse(showCreateText);
//   for (const TParameterMetaData& p : parser.GetParameters()->Items()) ...
//
// Threads: a parser serves one thread at a time.

#include "uException.h"

#include <QList>
#include <QString>
#include <QStringList>

VG_DECLARE_EXCEPTION(EMyTextParseError, Exception);

class TMyCommonParser {
 public:
  virtual ~TMyCommonParser() = default;
  // Reset, then the text read through the grammar.
  void Parse(const QString& text);

 protected:
  struct TToken {
    enum TKind { tkEnd, tkWord, tkBackQuoted, tkSingleQuoted, tkInteger, tkSymbol };
    TKind Kind = tkEnd;
    QString Text;
    qsizetype Position = 0;
  };
  virtual void Reset() = 0;
  virtual QString GetGrammarName() const = 0;
  virtual void ProcessReduction(const QString& symbol, const QString& text) = 0;
  // The grammar's start symbol, over the tokens.
  virtual void ParseQuery() = 0;

  const TToken& Peek(int ahead = 0) const;
  TToken Take();
  // The current token is the keyword (an unquoted word, any case) or the symbol.
  bool IsKeyword(const char* keyword, int ahead = 0) const;
  bool IsSymbol(QChar symbol, int ahead = 0) const;
  bool AcceptKeyword(const char* keyword);
  bool AcceptSymbol(QChar symbol);
  void ExpectKeyword(const char* keyword);
  void ExpectSymbol(QChar symbol);
  // An Id: a word, a back-quoted name or (where allowed) a single-quoted text.
  bool IsId(int ahead = 0) const;
  TToken ExpectId();
  TToken ExpectInteger();
  [[noreturn]] void Fail(const QString& expected) const;
  // The single-quoted text is an Id (grant and user grammars) rather than a string literal.
  bool FSingleQuotedIsId = true;

 private:
  void Tokenize(const QString& text);
  QList<TToken> FTokens;
  int FIndex = 0;
};

// The text without enclosing back quotes or single quotes (a doubled quote inside becomes one).
QString MyUnquotedText(const QString& text);

// One routine parameter read from a CREATE text.
struct TParameterMetaData {
  bool Unsigned = false;
  bool Zerofill = false;
  int Size = -1;
  int Precision = -1;
  QString DataType;
  // IN, OUT, INOUT or empty.
  QString Scope;
  QString CharacterSet;
  QString Name;
  QString Collation;
  // The ENUM or SET values with their quotes, joined by ", ".
  QString EnumValues;
};

class TParameterMetaDataList {
 public:
  int GetCount() const { return int(FItems.size()); }
  TParameterMetaData& GetItem(int index) { return FItems[index]; }
  const QList<TParameterMetaData>& Items() const { return FItems; }
  TParameterMetaData& Add(const QString& name);
  void Clear() { FItems.clear(); }

 private:
  QList<TParameterMetaData> FItems;
};

// "My_CreateProc".
class TMyRoutineParametersParser : public TMyCommonParser {
 public:
  TMyRoutineParametersParser() { FSingleQuotedIsId = false; }
  TParameterMetaDataList* GetParameters() { return &FParameters; }
  // The text without its enclosing back quotes.
  static QString GetUnquotedText(const QString& text) { return MyUnquotedText(text); }

 protected:
  // Forgets the current parameter and the pending scope; the list stays.
  void Reset() override;
  QString GetGrammarName() const override { return QStringLiteral("My_CreateProc"); }
  void ProcessReduction(const QString& symbol, const QString& text) override;
  void ParseQuery() override;

 private:
  void ParseParameter();
  TParameterMetaDataList FParameters;
  int FCurrent = -1;
  QString FPendingScope;
};

// What a SHOW GRANTS line or a SHOW CREATE USER text says.
struct TGrantOptions {
  bool GrantOption = false;
  QString ObjectType;
  QString ObjectName;
  QString GranteeUser;
  QString GranteeHost;
  QStringList Privileges;
  QString SubObjectName;
  int MaxQueriesPerHour = 0;
  int MaxConnectionsPerHour = 0;
  int MaxUserConnections = 0;
  int MaxUpdatesPerHour = 0;
  QString PasswordValue;
  QString RequireSubject;
  QString RequireIssuer;
  QString RequireCipher;
  // 0 none, 1 SSL, 2 X509.
  int RequireKind = 0;
  bool AccountLocked = false;
  // 1 default, 2 expired, 3 never, 4 interval.
  int PasswordExpiryKind = 1;
  int PasswordExpiryInterval = 0;
  // Every value back to its start, except AccountLocked.
  void Reset();
  // "user@host" unquoted.
  QString GetGranteeText() const;
  // The object type (TABLE, PROCEDURE, FUNCTION; empty for a database or global grant) is the
  // keyword, without regard to case.
  bool IsObjectKind(const QString& keyword) const;
  bool MatchesAnyKind(const QStringList& keywords) const;
};

// "MY_GRANT".
class TMyGrantParser : public TMyCommonParser {
 public:
  TGrantOptions* GetGrantOptions() { return &FOptions; }
  // "SSL" 1, "X509" 2, else 0.
  static int ParseRequireKind(const QString& text);

 protected:
  void Reset() override { FOptions.Reset(); }
  QString GetGrammarName() const override { return QStringLiteral("MY_GRANT"); }
  void ProcessReduction(const QString& symbol, const QString& text) override;
  void ParseQuery() override;
  // IDENTIFIED BY [PASSWORD] v / IDENTIFIED VIA|WITH plugin [USING|AS v].
  void ParseIdentified(const char* valueSymbol);
  // REQUIRE options (NONE where the user grammar allows it).
  void ParseRequire(bool allowNone);
  // WITH options (GRANT OPTION where allowed).
  void ParseWith(bool allowGrantOption);
  TGrantOptions FOptions;
};

// "MY_USERPROPERTIES".
class TMyUserPropertiesParser : public TMyGrantParser {
 protected:
  QString GetGrammarName() const override { return QStringLiteral("MY_USERPROPERTIES"); }
  void ProcessReduction(const QString& symbol, const QString& text) override;
  void ParseQuery() override;
};
