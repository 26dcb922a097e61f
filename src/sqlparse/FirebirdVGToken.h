/*
 * Declares a tokenizer and the states it is built from. The number and quote states add nothing to
 * their PostgreSQL and q-quote bases, while the comment, symbol and word states each replace one
 * method, and the tokenizer puts all of them together in InitStates.
 */
#pragma once
// The InterBase / Firebird script tokenizer, also used for DB2 and MaxDB scripts: "--" and
// "/* */" comments, doubled quotes and q'{...}' strings, "$" in names.

#include "GenericVGToken.h"
#include "PgSQLVGToken.h"

class TZInterbaseNumberState : public TVGPostgreSQLNumberState {
  VG_CLASS(TZInterbaseNumberState, TVGPostgreSQLNumberState)
 public:
  using TVGPostgreSQLNumberState::TVGPostgreSQLNumberState;
};

class TZInterbaseQuoteState : public TZQQuoteSQLQuoteState {
  VG_CLASS(TZInterbaseQuoteState, TZQQuoteSQLQuoteState)
 public:
  using TZQQuoteSQLQuoteState::TZQQuoteSQLQuoteState;
};

// Only the set of comment forms is chosen here; the reading itself stays with the base's
// ReadComment.
class TZInterbaseCommentState : public TVGCppCommentState {
  VG_CLASS(TZInterbaseCommentState, TVGCppCommentState)
 public:
  using TVGCppCommentState::TVGCppCommentState;
  void NextToken(QChar firstChar, IToken& token) override;
};

class TZInterbaseSymbolState : public TZSymbolState {
  VG_CLASS(TZInterbaseSymbolState, TZSymbolState)
 public:
  using TZSymbolState::TZSymbolState;
  void InitSymbols() override;
};

// ASCII letters, digits, "_" and "$".
class TZInterbaseWordState : public TZGenericSQLWordState {
  VG_CLASS(TZInterbaseWordState, TZGenericSQLWordState)
 public:
  using TZGenericSQLWordState::TZGenericSQLWordState;
  bool IsWordChar(QChar c) const override;
};

class TFirebirdVGTokenizer : public TVGTokenizer {
  VG_CLASS(TFirebirdVGTokenizer, TVGTokenizer)
 public:
  using TVGTokenizer::TVGTokenizer;

 protected:
  // Names the state classes in use, so a new state has to be entered here to take effect.
  void InitStates() override;
};
