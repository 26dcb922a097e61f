#include "SQLiteVGToken.h"

using namespace VGTokenDetail;

void TZSQLiteSymbolState::InitSymbols() {
  AddSymbols({"<=", ">=", "<>", "!=", "==", "<<", ">>", "||"});
}

bool TZSQLiteWordState::IsWordChar(QChar c) const {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'_';
}

void TSQLiteVGTokenizer::InitStates() {
  MakeSymbolState<TZSQLiteSymbolState>();
  FWhitespaceState = std::make_unique<TVGWhitespaceState>(this, FStream);
  FWordState = std::make_unique<TZSQLiteWordState>(this, FStream);
  FNumberState = std::make_unique<TZSQLiteNumberState>(this, FStream);
  FQuoteState = std::make_unique<TZSQLiteQuoteState>(this, FStream);
  FCommentState = std::make_unique<TZSQLiteCommentState>(this, FStream);
  FillDialectTable(false, "", "\"'[]", "/-");
}
