#include "FirebirdVGToken.h"

using namespace VGTokenDetail;

void TZInterbaseCommentState::NextToken(QChar firstChar, IToken& token) {
  ReadComment(firstChar, token, cfDashDash | cfSlashStar);
}

void TZInterbaseSymbolState::InitSymbols() {
  AddSymbols({"<=", ">=", "<>", "!=", "!<", "!>"});
}

bool TZInterbaseWordState::IsWordChar(QChar c) const {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'_' || c == u'$';
}

void TFirebirdVGTokenizer::InitStates() {
  MakeSymbolState<TZInterbaseSymbolState>();
  FWhitespaceState = std::make_unique<TVGWhitespaceState>(this, FStream);
  FWordState = std::make_unique<TZInterbaseWordState>(this, FStream);
  FNumberState = std::make_unique<TZInterbaseNumberState>(this, FStream);
  FQuoteState = std::make_unique<TZInterbaseQuoteState>(this, FStream);
  FCommentState = std::make_unique<TZInterbaseCommentState>(this, FStream);
  FillDialectTable(false, "$", "\"'", "/-");
}
