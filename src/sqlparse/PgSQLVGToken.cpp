/*
 * Splits PostgreSQL scripts. The quote state covers three forms chosen by the first character:
 * dollar-quoted bodies, strings and double-quoted names. The other states hand their dialect's
 * switches or symbols to shared readers.
 */
#include "PgSQLVGToken.h"

#include "uExtractQuotedWideStr.h"

using namespace VGTokenDetail;

void TVGPostgreSQLNumberState::NextToken(QChar firstChar, IToken& token) {
  ReadDialectNumber(firstChar, token, false);
}

bool TZPostgreSQLQuoteState::ReadDollarQuoted(IToken& token) {
  QString text;
  if (!ReadDollarQuotedStr(*FStream, text)) return false;
  // The stream stands after the closing "$"; a token ends on its last character.
  FStream->Back();
  token.SetText(text);
  token.SetKind(tkQuoted);
  return true;
}

void TZPostgreSQLQuoteState::NextToken(QChar firstChar, IToken& token) {
  if (firstChar == u'$') {
    // In $1 no closing tag is found, so "$" becomes a symbol and 1 a number token of its own.
    if (!ReadDollarQuoted(token)) ReadSymbol(firstChar, token);
    return;
  }
  // E'...' (the E not part of a longer name) takes backslash escapes.
  const QChar prefix = CharBefore(1);
  // The stream stands on the apostrophe, so one step back is the possible E and two steps back is
  // what precedes it. In NAME'x' that is M, so backslashes stay plain.
  const bool escapes =
      firstChar == u'\'' && (prefix == u'E' || prefix == u'e') && !IsGenericSQLWordChar(CharBefore(2));
  ReadQuotedToken(firstChar, token, firstChar, true, escapes, firstChar == u'"');
}

void TZPostgreSQLCommentState::NextToken(QChar firstChar, IToken& token) {
  ReadComment(firstChar, token, cfDashDash | cfSlashStar | cfNestedBlocks);
}

void TZPostgreSQLSymbolState::InitSymbols() {
  AddSymbols({"<=", ">=", "<>", "<<", ">>"});
}

void TPgSQLVGTokenizer::InitStates() {
  MakeStates<TZPostgreSQLSymbolState, TVGWhitespaceState, TZPostgreSQLWordState, TVGPostgreSQLNumberState,
             TZPostgreSQLQuoteState, TZPostgreSQLCommentState>();
  FillDialectTable(true, "", "\"'$", "/-");
}
