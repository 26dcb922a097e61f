#include "MsSQLVGToken.h"

void TMsSQLVGSymbolState::InitSymbols() {
  AddSymbols({"<=", ">=", "<>", "!=", "==", "<<", ">>", "||"});
}

void TMsSQLVGCommentState::NextToken(QChar firstChar, IToken& token) {
  ReadComment(firstChar, token, cfDashDash | cfSlashSlash | cfSlashStar | cfNestedBlocks);
}

bool TMsSQLVGTokenizer::DelimiterFits(const QString& delimiter, bool ahead) {
  return BatchSeparatorFits(delimiter, ahead);
}

void TMsSQLVGTokenizer::InitStates() {
  MakeStates<TMsSQLVGSymbolState, TVGWhitespaceState, TMsSQLVGWordState, TMsSQLVGNumberState,
             TMsSQLVGQuoteState, TMsSQLVGCommentState>();
  FillDialectTable(false, "", "\"'[]", "/-");
}
