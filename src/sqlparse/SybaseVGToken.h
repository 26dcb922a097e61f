#pragma once
// The Sybase / SQL Anywhere script tokenizer: [bracketed] names, "@" and "#" in names, "--" and
// "//" line comments, and GO as a batch separator on a line of its own.

#include "GenericVGToken.h"
#include "MySQLVGToken.h"

class TVGSybaseNumberState : public TZMySQLNumberState {
  VG_CLASS(TVGSybaseNumberState, TZMySQLNumberState)
 public:
  using TZMySQLNumberState::TZMySQLNumberState;
};

// Apostrophe and double quote as in generic SQL; "[" reads up to the first "]" (a name); a "]"
// that starts a token reads up to the next "]".
class TZSybaseQuoteState : public TVGQuoteState {
  VG_CLASS(TZSybaseQuoteState, TVGQuoteState)
 public:
  using TVGQuoteState::TVGQuoteState;
  void NextToken(QChar firstChar, IToken& token) override;
  QString EncodeString(const QString& text, QChar quoteChar) const override;
  QString DecodeString(const QString& text, QChar quoteChar) const override;
};

// "--" and "//" to the end of the line, "/*" to "*/".
class TZSybaseCommentState : public TVGCppCommentState {
  VG_CLASS(TZSybaseCommentState, TVGCppCommentState)
 public:
  using TVGCppCommentState::TVGCppCommentState;
  void NextToken(QChar firstChar, IToken& token) override;
};

class TZSybaseSymbolState : public TZSymbolState {
  VG_CLASS(TZSybaseSymbolState, TZSymbolState)
 public:
  using TZSymbolState::TZSymbolState;
  void InitSymbols() override;
};

// Letters, digits, "_", "$", "@", "#" and codes 192 to 255.
class TZSybaseWordState : public TZGenericSQLWordState {
  VG_CLASS(TZSybaseWordState, TZGenericSQLWordState)
 public:
  using TZGenericSQLWordState::TZGenericSQLWordState;
  bool IsWordChar(QChar c) const override;
};

class TSybaseVGTokenizer : public TVGTokenizer {
  VG_CLASS(TSybaseVGTokenizer, TVGTokenizer)
 public:
  using TVGTokenizer::TVGTokenizer;
  bool DelimiterFits(const QString& delimiter, bool ahead) override;

 protected:
  void InitStates() override;
};
