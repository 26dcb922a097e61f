#pragma once
// The MySQL script tokenizer: "`" names, backslash escapes in strings, "#" comments, "--"
// comments (only before a blank or a control character: 1--1 is arithmetic),
// hexadecimal numbers, and words and numbers that stop before a delimiter (so "END$$" splits
// after DELIMITER $$).

#include "GenericVGToken.h"

class TZMySQLNumberState : public TVGNumberState {
  VG_CLASS(TZMySQLNumberState, TVGNumberState)
 public:
  using TVGNumberState::TVGNumberState;
  bool ChecksDelimiters() const override { return true; }
  void NextToken(QChar firstChar, IToken& token) override;
};

// Like the generic SQL state, but a backslash escapes the next character. "`" gives a name.
class TVGMySQLQuoteState : public TVGQuoteState {
  VG_CLASS(TVGMySQLQuoteState, TVGQuoteState)
 public:
  using TVGQuoteState::TVGQuoteState;
  void NextToken(QChar firstChar, IToken& token) override;
  QString EncodeString(const QString& text, QChar quoteChar) const override;
  QString DecodeString(const QString& text, QChar quoteChar) const override;
};

// "--" and "#" to the end of the line, "/*" to "*/".
class TZMySQLCommentState : public TVGCppCommentState {
  VG_CLASS(TZMySQLCommentState, TVGCppCommentState)
 public:
  using TVGCppCommentState::TVGCppCommentState;
  void NextToken(QChar firstChar, IToken& token) override;
};

class TZMySQLSymbolState : public TZSymbolState {
  VG_CLASS(TZMySQLSymbolState, TZSymbolState)
 public:
  using TZSymbolState::TZSymbolState;
  void InitSymbols() override;
};

class TZMySQLWordState : public TZGenericSQLWordState {
  VG_CLASS(TZMySQLWordState, TZGenericSQLWordState)
 public:
  using TZGenericSQLWordState::TZGenericSQLWordState;
  bool ChecksDelimiters() const override { return true; }
};

class TMySQLVGTokenizer : public TVGTokenizer {
  VG_CLASS(TMySQLVGTokenizer, TVGTokenizer)
 public:
  using TVGTokenizer::TVGTokenizer;

 protected:
  void InitStates() override;
};
