#include "MsSQLVGToken.h"

void TMsSQLVGSymbolState::InitSymbols() {
  AddSymbols({"<=", ">=", "<>", "!=", "==", "<<", ">>", "||"});
}

bool TMsSQLVGTokenizer::DelimiterFits(const QString& delimiter, bool ahead) {
  return BatchSeparatorFits(delimiter, ahead);
}

void TMsSQLVGTokenizer::InitStates() {
  MakeStates<TMsSQLVGSymbolState, TVGWhitespaceState, TMsSQLVGWordState, TMsSQLVGNumberState,
             TMsSQLVGQuoteState, TMsSQLVGCommentState>();
  FillDialectTable(false, "", "\"'[]", "/-");
}
