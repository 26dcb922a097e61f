/*
 * Splits SQLite scripts with mostly inherited states, adding its own symbols, name characters and
 * first-character table.
 */
#include "SQLiteVGToken.h"

using namespace VGTokenDetail;

void TZSQLiteSymbolState::InitSymbols() {
  AddSymbols({"<=", ">=", "<>", "!=", "==", "<<", ">>", "||"});
}

bool TZSQLiteWordState::IsWordChar(QChar c) const {
  // SQLite reads every character beyond ASCII as part of a name.
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'_' || c.unicode() >= 128;
}

void TSQLiteVGTokenizer::InitStates() {
  MakeStates<TZSQLiteSymbolState, TVGWhitespaceState, TZSQLiteWordState, TZSQLiteNumberState,
             TZSQLiteQuoteState, TZSQLiteCommentState>();
  FillDialectTable(false, "", "\"'[]", "/-");
  // Must follow FillDialectTable, which resets the whole table and leaves these codes as symbols.
  SetState(FWordState.get(), 128, 255);
}

void TSQLiteDDLVGTokenizer::InitStates() {
  TSQLiteVGTokenizer::InitStates();
  // Replaces the symbol entry that the inherited setup gave the backtick.
  SetStateFor(FQuoteState.get(), "`");
}
