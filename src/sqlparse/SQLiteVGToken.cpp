#include "SQLiteVGToken.h"

using namespace VGTokenDetail;

void TZSQLiteSymbolState::InitSymbols() {
  AddSymbols({"<=", ">=", "<>", "!=", "==", "<<", ">>", "||"});
}

bool TZSQLiteWordState::IsWordChar(QChar c) const {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'_';
}

void TSQLiteVGTokenizer::InitStates() {
  MakeStates<TZSQLiteSymbolState, TVGWhitespaceState, TZSQLiteWordState, TZSQLiteNumberState,
             TZSQLiteQuoteState, TZSQLiteCommentState>();
  FillDialectTable(false, "", "\"'[]", "/-");
}

void TSQLiteDDLVGTokenizer::InitStates() {
  TSQLiteVGTokenizer::InitStates();
  SetStateFor(FQuoteState.get(), "`");
}
