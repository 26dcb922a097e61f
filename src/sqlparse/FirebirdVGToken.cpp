/*
 * Sets what the InterBase / Firebird states accept as comments, symbols and names, and joins those
 * states into the tokenizer.
 */
#include "FirebirdVGToken.h"

using namespace VGTokenDetail;

void TZInterbaseCommentState::NextToken(QChar firstChar, IToken& token) {
  ReadComment(firstChar, token, cfDashDash | cfSlashStar);
}

void TZInterbaseSymbolState::InitSymbols() {
  AddSymbols({"<=", ">=", "<>", "!=", "!<", "!>"});
}

bool TZInterbaseWordState::IsWordChar(QChar c) const {
  // Narrower than the generic state: é counts as a name character there, not here.
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'_' || c == u'$';
}

void TFirebirdVGTokenizer::InitStates() {
  MakeStates<TZInterbaseSymbolState, TVGWhitespaceState, TZInterbaseWordState, TZInterbaseNumberState,
             TZInterbaseQuoteState, TZInterbaseCommentState>();
  FillDialectTable(false, "$", "\"'", "/-");
}
