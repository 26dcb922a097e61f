#include "MySQLVGToken.h"

#include "StringProcs.h"

void TZMySQLNumberState::NextToken(QChar firstChar, IToken& token) {
  ReadDialectNumber(firstChar, token, true);
}

void TVGMySQLQuoteState::NextToken(QChar firstChar, IToken& token) {
  QString text(firstChar);
  ReadQuoted(text, firstChar, true, true);
  token.SetText(text);
  token.SetKind(firstChar == u'`' ? tkWord : tkQuoted);
}

QString TVGMySQLQuoteState::EncodeString(const QString& text, QChar quoteChar) const {
  if (!VGTokenDetail::IsSQLQuoteChar(quoteChar)) return text;
  return quoteChar + EscapeCString(text) + quoteChar;
}

QString TVGMySQLQuoteState::DecodeString(const QString& text, QChar quoteChar) const {
  const bool decodes = (quoteChar == u'\'' && text.size() >= 2) || quoteChar == u'"' ||
                       (quoteChar == u'`' && text.startsWith(u'`') && text.endsWith(u'`'));
  if (!decodes) return text;
  if (text.size() <= 2) return QString();
  return UnescapeCString(text.mid(1, text.size() - 2));
}

void TZMySQLCommentState::NextToken(QChar firstChar, IToken& token) {
  ReadComment(firstChar, token, cfDashDash | cfHash | cfSlashStar);
}

void TZMySQLSymbolState::InitSymbols() {
  AddSymbols({"<=", ">=", "<>", "<<", ">>", ":="});
}

void TMySQLVGTokenizer::InitStates() {
  MakeSymbolState<TZMySQLSymbolState>();
  FWhitespaceState = std::make_unique<TVGWhitespaceState>(this, FStream);
  FWordState = std::make_unique<TZMySQLWordState>(this, FStream);
  FNumberState = std::make_unique<TZMySQLNumberState>(this, FStream);
  FQuoteState = std::make_unique<TVGMySQLQuoteState>(this, FStream);
  FCommentState = std::make_unique<TZMySQLCommentState>(this, FStream);
  FillDialectTable(true, "$", "\"'`", "/#-");
}
