#include "SybaseVGToken.h"

using namespace VGTokenDetail;

void TZSybaseQuoteState::NextToken(QChar firstChar, IToken& token) {
  QString text(firstChar);
  if (firstChar == u'[' || firstChar == u']') {
    ReadQuoted(text, u']', false, false);
  } else {
    ReadQuoted(text, firstChar, true, false);
  }
  token.SetText(text);
  token.SetKind(firstChar == u'"' || firstChar == u'[' ? tkWord : tkQuoted);
}

QString TZSybaseQuoteState::EncodeString(const QString& text, QChar quoteChar) const {
  if (quoteChar == u'[') return u'[' + text + u']';
  return quoteChar + text + quoteChar;
}

QString TZSybaseQuoteState::DecodeString(const QString& text, QChar quoteChar) const {
  if (quoteChar == u'\'' || quoteChar == u'"') return DequoteDoubled(text, quoteChar);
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
  return BatchSeparatorFits(delimiter, ahead);
}

void TSybaseVGTokenizer::InitStates() {
  MakeSymbolState<TZSybaseSymbolState>();
  FWhitespaceState = std::make_unique<TVGWhitespaceState>(this, FStream);
  FWordState = std::make_unique<TZSybaseWordState>(this, FStream);
  FNumberState = std::make_unique<TVGSybaseNumberState>(this, FStream);
  FQuoteState = std::make_unique<TZSybaseQuoteState>(this, FStream);
  FCommentState = std::make_unique<TZSybaseCommentState>(this, FStream);
  FillDialectTable(true, "$@#", "\"'[]", "/-");
}
