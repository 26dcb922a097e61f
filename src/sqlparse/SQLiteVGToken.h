#pragma once
// The SQLite script tokenizer: [bracketed] names, "--" and "//" line comments, "||" and "==".

#include "PgSQLVGToken.h"
#include "SybaseVGToken.h"

class TZSQLiteNumberState : public TVGPostgreSQLNumberState {
  VG_CLASS(TZSQLiteNumberState, TVGPostgreSQLNumberState)
 public:
  using TVGPostgreSQLNumberState::TVGPostgreSQLNumberState;
};

class TZSQLiteQuoteState : public TZSybaseQuoteState {
  VG_CLASS(TZSQLiteQuoteState, TZSybaseQuoteState)
 public:
  using TZSybaseQuoteState::TZSybaseQuoteState;
};

class TZSQLiteCommentState : public TZSybaseCommentState {
  VG_CLASS(TZSQLiteCommentState, TZSybaseCommentState)
 public:
  using TZSybaseCommentState::TZSybaseCommentState;
};

class TZSQLiteSymbolState : public TZSymbolState {
  VG_CLASS(TZSQLiteSymbolState, TZSymbolState)
 public:
  using TZSymbolState::TZSymbolState;
  void InitSymbols() override;
};

// ASCII letters, digits and "_".
class TZSQLiteWordState : public TZGenericSQLWordState {
  VG_CLASS(TZSQLiteWordState, TZGenericSQLWordState)
 public:
  using TZGenericSQLWordState::TZGenericSQLWordState;
  bool IsWordChar(QChar c) const override;
};

class TSQLiteVGTokenizer : public TVGTokenizer {
  VG_CLASS(TSQLiteVGTokenizer, TVGTokenizer)
 public:
  using TVGTokenizer::TVGTokenizer;

 protected:
  void InitStates() override;
};

// The script tokenizer, which splits statements and so takes a backtick for a symbol, made to read
// `name` as one quoted name, as SQLite does in a CREATE text.
class TSQLiteDDLVGTokenizer : public TSQLiteVGTokenizer {
  VG_CLASS(TSQLiteDDLVGTokenizer, TSQLiteVGTokenizer)
 public:
  using TSQLiteVGTokenizer::TSQLiteVGTokenizer;

 protected:
  void InitStates() override;
};
