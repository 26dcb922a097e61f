#pragma once
// The Oracle script tokenizer: "--" and "//" line comments, "#" and "$" in names, and the "/"
// line that ends a PL/SQL block, recognised with CR LF or LF line breaks and also as the last
// line of the text without a final line break.

#include "FirebirdVGToken.h"
#include "GenericVGToken.h"
#include "PgSQLVGToken.h"
#include "SybaseVGToken.h"

class TOracleNumberState : public TVGPostgreSQLNumberState {
  VG_CLASS(TOracleNumberState, TVGPostgreSQLNumberState)
 public:
  using TVGPostgreSQLNumberState::TVGPostgreSQLNumberState;
};

class TOracleQuoteState : public TZQQuoteSQLQuoteState {
  VG_CLASS(TOracleQuoteState, TZQQuoteSQLQuoteState)
 public:
  using TZQQuoteSQLQuoteState::TZQQuoteSQLQuoteState;
};

class TOracleCommentState : public TZSybaseCommentState {
  VG_CLASS(TOracleCommentState, TZSybaseCommentState)
 public:
  using TZSybaseCommentState::TZSybaseCommentState;
};

// Stops before a delimiter (the "/" line begins with its line break) and before a final "/"
// line that has no line break after it.
class TOracleWhitespaceState : public TVGWhitespaceState {
  VG_CLASS(TOracleWhitespaceState, TVGWhitespaceState)
 public:
  using TVGWhitespaceState::TVGWhitespaceState;
  bool ChecksDelimiters() const override { return true; }

 protected:
  bool EndsBeforeNext() override;
};

class TOracleSymbolState : public TZSymbolState {
  VG_CLASS(TOracleSymbolState, TZSymbolState)
 public:
  using TZSymbolState::TZSymbolState;
  void InitSymbols() override;
};

// ASCII letters, digits, "_", "$", "#" and "@".
class TOracleWordState : public TZGenericSQLWordState {
  VG_CLASS(TOracleWordState, TZGenericSQLWordState)
 public:
  using TZGenericSQLWordState::TZGenericSQLWordState;
  bool IsWordChar(QChar c) const override;
};

class TOracleVGTokenizer : public TVGTokenizer {
  VG_CLASS(TOracleVGTokenizer, TVGTokenizer)
 public:
  using TVGTokenizer::TVGTokenizer;

 protected:
  void InitStates() override;
  // A final "/" line without a line break after it is the delimiter "\r\n/\r\n" (or "\n/\n"
  // after a bare line feed).
  bool ReadSpecialToken() override;
};

namespace OracleTokenDetail {
// The number of characters of a final "/" line that begins at the current character: CR LF "/"
// or LF "/" with nothing after the "/"; 0 when there is none. The stream position is kept.
int FinalSlashLineLength(TWideCharStream& stream);
}  // namespace OracleTokenDetail
