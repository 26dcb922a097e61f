#include "GenericVGToken.h"

#include "StringProcs.h"

namespace VGTokenDetail {

bool IsAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool IsAsciiDigit(QChar c) {
  return c.unicode() >= '0' && c.unicode() <= '9';
}

bool IsGenericSQLWordChar(QChar c) {
  const char16_t u = c.unicode();
  return IsAsciiLetter(c) || IsAsciiDigit(c) || u == '_' || u == '$' || (u >= 192 && u <= 255);
}

bool IsSQLQuoteChar(QChar c) {
  return c == u'\'' || c == u'"' || c == u'`';
}

QString DequoteDoubled(const QString& text, QChar quoteChar) {
  if (text.size() < 2 || text.front() != quoteChar || text.back() != quoteChar) return text;
  if (text.size() == 2) return QString();
  return ExtractQuotedW(text, quoteChar);
}

}  // namespace VGTokenDetail

using namespace VGTokenDetail;

bool TZGenericSQLWordState::IsWordChar(QChar c) const {
  return IsGenericSQLWordChar(c);
}

void TZGenericSQLQuoteState::NextToken(QChar firstChar, IToken& token) {
  ReadQuotedToken(firstChar, token, firstChar, true, false, firstChar == u'"');
}

QString TZGenericSQLQuoteState::EncodeString(const QString& text, QChar quoteChar) const {
  if (!IsSQLQuoteChar(quoteChar)) return text;
  QString doubled = text;
  doubled.replace(quoteChar, QString(2, quoteChar));
  return quoteChar + doubled + quoteChar;
}

QString TZGenericSQLQuoteState::DecodeString(const QString& text, QChar quoteChar) const {
  return IsSQLQuoteChar(quoteChar) ? DequoteDoubled(text, quoteChar) : text;
}
