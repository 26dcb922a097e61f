#include "PgSQLVGToken.h"

#include "uExtractQuotedWideStr.h"

using namespace VGTokenDetail;

namespace {

// Characters of a dollar-quote tag: those of an unquoted name, without "$".
bool IsTagChar(QChar c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'_' || c.unicode() >= 128;
}

}  // namespace

void TVGPostgreSQLNumberState::NextToken(QChar firstChar, IToken& token) {
  ReadDialectNumber(firstChar, token, false);
}

bool TZPostgreSQLQuoteState::DollarTagAhead() {
  int steps = 0;
  bool found = false;
  for (;;) {
    const QChar c = FStream->NextChar();
    ++steps;
    if (FStream->Eof()) break;
    if (c == u'$') {
      found = true;
      break;
    }
    if (!IsTagChar(c) || (steps == 1 && IsAsciiDigit(c))) break;
  }
  while (steps-- > 0) FStream->Back();
  return found;
}

bool TZPostgreSQLQuoteState::ReadDollarQuoted(IToken& token) {
  if (!DollarTagAhead()) return false;
  FStream->Next();
  QString tag, body;
  if (!ExtractDollarQuotedStr(*FStream, u'$', tag, body)) {
    FStream->Back();
    return false;
  }
  // The stream stands after the closing "$"; a token ends on its last character.
  FStream->Back();
  const QString delimiter = u'$' + tag + u'$';
  token.SetText(delimiter + body + delimiter);
  token.SetKind(tkQuoted);
  return true;
}

void TZPostgreSQLQuoteState::NextToken(QChar firstChar, IToken& token) {
  if (firstChar == u'$') {
    if (!ReadDollarQuoted(token)) ReadSymbol(firstChar, token);
    return;
  }
  // E'...' (the E not part of a longer name) takes backslash escapes.
  const QChar prefix = CharBefore(1);
  const bool escapes =
      firstChar == u'\'' && (prefix == u'E' || prefix == u'e') && !IsGenericSQLWordChar(CharBefore(2));
  ReadQuotedToken(firstChar, token, firstChar, true, escapes, firstChar == u'"');
}

void TZPostgreSQLCommentState::NextToken(QChar firstChar, IToken& token) {
  ReadComment(firstChar, token, cfDashDash | cfSlashStar);
}

void TZPostgreSQLSymbolState::InitSymbols() {
  AddSymbols({"<=", ">=", "<>", "<<", ">>"});
}

void TPgSQLVGTokenizer::InitStates() {
  MakeStates<TZPostgreSQLSymbolState, TVGWhitespaceState, TZPostgreSQLWordState, TVGPostgreSQLNumberState,
             TZPostgreSQLQuoteState, TZPostgreSQLCommentState>();
  FillDialectTable(true, "", "\"'$", "/-");
}
