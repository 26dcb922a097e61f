/*
 * Character tests and quote handling behind the generic SQL word and quote states. The q-quote
 * state looks back at the characters before an apostrophe and either reads a q-quoted string
 * itself or hands the token to the generic quote state.
 */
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
  // Beyond Latin-1 every character but a blank belongs to a name (and both halves of a
  // surrogate pair): the servers take unquoted names in any script.
  return IsAsciiLetter(c) || IsAsciiDigit(c) || u == '_' || u == '$' || (u >= 192 && u <= 255) ||
         (u >= 256 && !c.isSpace());
}

bool IsSQLQuoteChar(QChar c) {
  return c == u'\'' || c == u'"' || c == u'`';
}

QString DequoteDoubled(const QString& text, QChar quoteChar) {
  // The length test keeps a lone quote character, which is its own first and last character, from
  // passing as a quoted text.
  if (text.size() < 2 || text.front() != quoteChar || text.back() != quoteChar) return text;
  if (text.size() == 2) return QString();
  return ExtractQuotedW(text, quoteChar);
}

bool OpensQQuote(QChar before1, QChar before2, QChar before3, const std::function<bool(QChar)>& isWordChar) {
  // The character before the q decides: in "seq'" the e makes it the end of a name, so no q-quote
  // opens. After "nq" the test moves one character further back.
  if (before1 != u'q' && before1 != u'Q') return false;
  if (before2 == u'n' || before2 == u'N') return !isWordChar(before3);
  return !isWordChar(before2);
}

QChar QQuoteClosing(QChar open) {
  switch (open.unicode()) {
    case u'(':
      return u')';
    case u'[':
      return u']';
    case u'{':
      return u'}';
    case u'<':
      return u'>';
    default:
      return open;
  }
}

}  // namespace VGTokenDetail

using namespace VGTokenDetail;

bool TZGenericSQLWordState::IsWordChar(QChar c) const {
  return IsGenericSQLWordChar(c);
}

void TZGenericSQLQuoteState::NextToken(QChar firstChar, IToken& token) {
  ReadQuotedToken(firstChar, token, firstChar, true, false, firstChar == u'"');
}

void TZQQuoteSQLQuoteState::NextToken(QChar firstChar, IToken& token) {
  if (firstChar != u'\'' || !OpensQQuote(CharBefore(1), CharBefore(2), CharBefore(3), IsGenericSQLWordChar))
    return TZGenericSQLQuoteState::NextToken(firstChar, token);
  const QChar open = FStream->NextChar();
  // A blank, a control character or the end cannot open the body; the character is given back and
  // the apostrophe starts an ordinary string.
  if (FStream->Eof() || open.unicode() <= 32) {
    FStream->Back();
    return TZGenericSQLQuoteState::NextToken(firstChar, token);
  }
  QString text = QString(firstChar) + open;
  const QChar close = QQuoteClosing(open);
  // Unterminated, the text runs to the end as the script has it.
  for (QChar c = FStream->NextChar(); !FStream->Eof(); c = FStream->NextChar()) {
    text += c;
    if (c != close) continue;
    // The closing character ends the string only with an apostrophe right after it: q'[a]b]' goes
    // on past the first bracket. Any other character is given back, as it may itself be the
    // closing one, as in q'!a!!'.
    if (FStream->NextChar() == u'\'' && !FStream->Eof()) {
      text += u'\'';
      break;
    }
    FStream->Back();
  }
  if (FStream->Eof()) FStream->Back();
  token.SetText(text);
  token.SetKind(tkQuoted);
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
