#pragma once
// The PostgreSQL script tokenizer: dollar-quoted bodies, E'' strings with backslash escapes,
// "--" and nesting "/* */" comments.

#include "GenericVGToken.h"
#include "MySQLVGToken.h"

// Digits with an optional fraction and exponent; no hexadecimal form, no delimiter checks.
class TVGPostgreSQLNumberState : public TVGNumberState {
  VG_CLASS(TVGPostgreSQLNumberState, TVGNumberState)
 public:
  using TVGNumberState::TVGNumberState;
  void NextToken(QChar firstChar, IToken& token) override;
};

// "$tag$ ... $tag$" is one quoted token; a "$" that opens none is a symbol (a parameter such as
// $1). Strings and names end at their closing quote, a doubled quote standing for one; a
// backslash escapes only in E'' strings, as with standard-conforming strings.
class TZPostgreSQLQuoteState : public TVGMySQLQuoteState {
  VG_CLASS(TZPostgreSQLQuoteState, TVGMySQLQuoteState)
 public:
  using TVGMySQLQuoteState::TVGMySQLQuoteState;
  void NextToken(QChar firstChar, IToken& token) override;

 private:
  bool ReadDollarQuoted(IToken& token);
};

class TZPostgreSQLCommentState : public TVGCppCommentState {
  VG_CLASS(TZPostgreSQLCommentState, TVGCppCommentState)
 public:
  using TVGCppCommentState::TVGCppCommentState;
  void NextToken(QChar firstChar, IToken& token) override;
};

class TZPostgreSQLSymbolState : public TZSymbolState {
  VG_CLASS(TZPostgreSQLSymbolState, TZSymbolState)
 public:
  using TZSymbolState::TZSymbolState;
  void InitSymbols() override;
};

class TZPostgreSQLWordState : public TZGenericSQLWordState {
  VG_CLASS(TZPostgreSQLWordState, TZGenericSQLWordState)
 public:
  using TZGenericSQLWordState::TZGenericSQLWordState;
};

class TPgSQLVGTokenizer : public TVGTokenizer {
  VG_CLASS(TPgSQLVGTokenizer, TVGTokenizer)
 public:
  using TVGTokenizer::TVGTokenizer;

 protected:
  void InitStates() override;
};
