#pragma once
// The MS SQL Server script tokenizer: [bracketed] names, "@" and "#" in names, "--" and "//"
// line comments, nesting "/* */" comments, and GO as a batch separator on a line of its own
// (with an optional repeat count: GO 5).

#include "SybaseVGToken.h"

class TMsSQLVGNumberState : public TVGSybaseNumberState {
  VG_CLASS(TMsSQLVGNumberState, TVGSybaseNumberState)
 public:
  using TVGSybaseNumberState::TVGSybaseNumberState;
};

// As Sybase's, but "]]" inside a [bracketed] name stands for one "]", as the server reads it.
class TMsSQLVGQuoteState : public TZSybaseQuoteState {
  VG_CLASS(TMsSQLVGQuoteState, TZSybaseQuoteState)
 public:
  using TZSybaseQuoteState::TZSybaseQuoteState;
  void NextToken(QChar firstChar, IToken& token) override;
  QString EncodeString(const QString& text, QChar quoteChar) const override;
  QString DecodeString(const QString& text, QChar quoteChar) const override;
};

// As Sybase's, but block comments nest.
class TMsSQLVGCommentState : public TZSybaseCommentState {
  VG_CLASS(TMsSQLVGCommentState, TZSybaseCommentState)
 public:
  using TZSybaseCommentState::TZSybaseCommentState;
  void NextToken(QChar firstChar, IToken& token) override;
};

class TMsSQLVGSymbolState : public TZSymbolState {
  VG_CLASS(TMsSQLVGSymbolState, TZSymbolState)
 public:
  using TZSymbolState::TZSymbolState;
  void InitSymbols() override;
};

class TMsSQLVGWordState : public TZSybaseWordState {
  VG_CLASS(TMsSQLVGWordState, TZSybaseWordState)
 public:
  using TZSybaseWordState::TZSybaseWordState;
};

class TMsSQLVGTokenizer : public TVGTokenizer {
  VG_CLASS(TMsSQLVGTokenizer, TVGTokenizer)
 public:
  using TVGTokenizer::TVGTokenizer;
  bool DelimiterFits(const QString& delimiter, bool ahead) override;

 protected:
  void InitStates() override;
};
