/*
 * Splits MS SQL scripts into tokens by overriding the shared and Sybase states where the dialect
 * differs. InitStates makes the states first, then fills the character table. The quote state
 * handles "[" itself and leaves other quote characters to its Sybase base.
 */
#include "MsSQLVGToken.h"

void TMsSQLVGSymbolState::InitSymbols() {
  AddSymbols({"<=", ">=", "<>", "!=", "==", "<<", ">>", "||"});
}

void TMsSQLVGQuoteState::NextToken(QChar firstChar, IToken& token) {
  if (firstChar != u'[') return TZSybaseQuoteState::NextToken(firstChar, token);
  ReadQuotedToken(firstChar, token, u']', true, false, true);
}

QString TMsSQLVGQuoteState::EncodeString(const QString& text, QChar quoteChar) const {
  if (quoteChar != u'[') return TZSybaseQuoteState::EncodeString(text, quoteChar);
  // Replace edits in place, so it works on a copy: a]b becomes [a]]b].
  return u'[' + QString(text).replace(QStringLiteral("]"), QStringLiteral("]]")) + u']';
}

QString TMsSQLVGQuoteState::DecodeString(const QString& text, QChar quoteChar) const {
  const QString inner = TZSybaseQuoteState::DecodeString(text, quoteChar);
  // Equal length means the base stripped no brackets, so any "]]" stays doubled; otherwise [a]]b]
  // yields a]b.
  if (quoteChar != u'[' || inner.size() == text.size()) return inner;
  return QString(inner).replace(QStringLiteral("]]"), QStringLiteral("]"));
}

void TMsSQLVGCommentState::NextToken(QChar firstChar, IToken& token) {
  ReadComment(firstChar, token, cfDashDash | cfSlashSlash | cfSlashStar | cfNestedBlocks);
}

bool TMsSQLVGTokenizer::DelimiterFits(const QString& delimiter, bool ahead) {
  return BatchSeparatorFits(delimiter, ahead);
}

void TMsSQLVGTokenizer::InitStates() {
  MakeStates<TMsSQLVGSymbolState, TVGWhitespaceState, TMsSQLVGWordState, TMsSQLVGNumberState,
             TMsSQLVGQuoteState, TMsSQLVGCommentState>();
  FillDialectTable(false, "", "\"'[]", "/-");
}
