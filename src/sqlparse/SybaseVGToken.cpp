/*
 * Splits Sybase scripts, where the opening quote decides how a token is read, encoded and decoded.
 * A word delimiter such as GO is accepted only after the tokenizer has checked its place on the
 * line, while other delimiters count anywhere.
 */
#include "SybaseVGToken.h"

using namespace VGTokenDetail;

void TZSybaseQuoteState::NextToken(QChar firstChar, IToken& token) {
  // "[" reads to the first "]" without escapes; so does a "]" that starts a token.
  const bool bracket = firstChar == u'[' || firstChar == u']';
  // Doubling is off for brackets: [a]]b] gives the token [a], and the next one starts at the
  // second "]" and reads ]b].
  ReadQuotedToken(firstChar, token, bracket ? QChar(u']') : firstChar, !bracket, false,
                  firstChar == u'"' || firstChar == u'[');
}

QString TZSybaseQuoteState::EncodeString(const QString& text, QChar quoteChar) const {
  if (quoteChar == u'[') return u'[' + text + u']';
  return quoteChar + text + quoteChar;
}

QString TZSybaseQuoteState::DecodeString(const QString& text, QChar quoteChar) const {
  if (quoteChar == u'\'' || quoteChar == u'"') return DequoteDoubled(text, quoteChar);
  // Both brackets must be there; an unterminated [name is returned unchanged.
  if (quoteChar == u'[' && text.size() >= 2 && text.startsWith(u'[') && text.endsWith(u']'))
    return text.mid(1, text.size() - 2);
  return text;
}

void TZSybaseCommentState::NextToken(QChar firstChar, IToken& token) {
  ReadComment(firstChar, token, cfDashDash | cfSlashSlash | cfSlashStar);
}

void TZSybaseSymbolState::InitSymbols() {
  AddSymbols({"<=", ">=", "<>", "!<", "!>", "!="});
}

bool TZSybaseWordState::IsWordChar(QChar c) const {
  return IsGenericSQLWordChar(c) || c == u'@' || c == u'#';
}

bool TSybaseVGTokenizer::DelimiterFits(const QString& delimiter, bool ahead) {
  // The check also records an optional repeat count, so that GO 5 becomes one delimiter token.
  return BatchSeparatorFits(delimiter, ahead);
}

void TSybaseVGTokenizer::InitStates() {
  MakeStates<TZSybaseSymbolState, TVGWhitespaceState, TZSybaseWordState, TVGSybaseNumberState,
             TZSybaseQuoteState, TZSybaseCommentState>();
  FillDialectTable(true, "$@#", "\"'[]", "/-");
}
