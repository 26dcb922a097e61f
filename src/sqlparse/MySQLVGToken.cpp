/*
 * Reads MySQL script text into tokens. The tokenizer builds one state object for each kind of
 * token and maps first characters to them; most states only pass dialect switches to a shared
 * reader in their base class. A comment starter that opens no comment, such as the "-" in 1-1,
 * comes back from the comment state as a symbol.
 */
#include "MySQLVGToken.h"

#include "StringProcs.h"

void TZMySQLNumberState::NextToken(QChar firstChar, IToken& token) {
  ReadDialectNumber(firstChar, token, true);
}

void TVGMySQLQuoteState::NextToken(QChar firstChar, IToken& token) {
  // A backslash escapes in strings only: in a back-quoted name it is one of the name's characters.
  ReadQuotedToken(firstChar, token, firstChar, true, firstChar != u'`', firstChar == u'`');
}

QString TVGMySQLQuoteState::EncodeString(const QString& text, QChar quoteChar) const {
  if (!VGTokenDetail::IsSQLQuoteChar(quoteChar)) return text;
  return quoteChar + EscapeCString(text) + quoteChar;
}

QString TVGMySQLQuoteState::DecodeString(const QString& text, QChar quoteChar) const {
  const bool decodes = (quoteChar == u'\'' && text.size() >= 2) || quoteChar == u'"' ||
                       (quoteChar == u'`' && text.startsWith(u'`') && text.endsWith(u'`'));
  if (!decodes) return text;
  // With two characters or fewer there is nothing between the quotes, so '' decodes to an empty
  // string.
  if (text.size() <= 2) return QString();
  return UnescapeCString(text.mid(1, text.size() - 2));
}

void TZMySQLCommentState::NextToken(QChar firstChar, IToken& token) {
  ReadComment(firstChar, token, cfDashDashBlank | cfHash | cfSlashStar);
}

void TZMySQLSymbolState::InitSymbols() {
  AddSymbols({"<=", ">=", "<>", "<<", ">>", ":="});
}

void TMySQLVGTokenizer::InitStates() {
  MakeStates<TZMySQLSymbolState, TVGWhitespaceState, TZMySQLWordState, TZMySQLNumberState, TVGMySQLQuoteState,
             TZMySQLCommentState>();
  FillDialectTable(true, "$", "\"'`", "/#-");
}
