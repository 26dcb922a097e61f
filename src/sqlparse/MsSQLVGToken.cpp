#include "MsSQLVGToken.h"

void TMsSQLVGSymbolState::InitSymbols() {
  AddSymbols({"<=", ">=", "<>", "!=", "==", "<<", ">>", "||"});
}

bool TMsSQLVGTokenizer::DelimiterFits(const QString& delimiter, bool ahead) {
  return BatchSeparatorFits(delimiter, ahead);
}

void TMsSQLVGTokenizer::InitStates() {
  MakeSymbolState<TMsSQLVGSymbolState>();
  FWhitespaceState = std::make_unique<TVGWhitespaceState>(this, FStream);
  FWordState = std::make_unique<TMsSQLVGWordState>(this, FStream);
  FNumberState = std::make_unique<TMsSQLVGNumberState>(this, FStream);
  FQuoteState = std::make_unique<TMsSQLVGQuoteState>(this, FStream);
  FCommentState = std::make_unique<TMsSQLVGCommentState>(this, FStream);
  FillDialectTable(false, "", "\"'[]", "/-");
}
