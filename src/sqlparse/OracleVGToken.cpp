/*
 * Splits Oracle scripts, with special care for a "/" line that ends the text. The whitespace state
 * would swallow the line break in front of that "/", so it stops early; the tokenizer then finds
 * itself on the break and reads the line as a delimiter. Both rely on one lookahead that restores
 * the stream.
 */
#include "OracleVGToken.h"

using namespace VGTokenDetail;

namespace OracleTokenDetail {

int FinalSlashLineLength(TWideCharStream& stream) {
  if (stream.Eof()) return 0;
  const bool crlf = stream.Current() == u'\r';
  if (!crlf && stream.Current() != u'\n') return 0;
  const QString rest = crlf ? QStringLiteral("\n/") : QStringLiteral("/");
  if (!stream.MatchText(rest, false, true)) return 0;
  // On the "/": the text must end right after it.
  stream.Next();
  const bool atEnd = stream.Eof();
  stream.Back();
  for (qsizetype i = 0; i < rest.size(); ++i) stream.Back();
  // The line break character under the stream is not in rest, hence the + 1: CR LF "/" gives 3, LF
  // "/" gives 2.
  return atEnd ? int(rest.size()) + 1 : 0;
}

}  // namespace OracleTokenDetail

bool TOracleWhitespaceState::EndsBeforeNext() {
  // Look at the character after the current one.
  if (FStream->Eof()) return false;
  FStream->Next();
  const bool slashLine = OracleTokenDetail::FinalSlashLineLength(*FStream) > 0;
  FStream->Back();
  return slashLine;
}

void TOracleSymbolState::InitSymbols() {
  AddSymbols({"<=", ">=", "<>", "!=", "||"});
}

bool TOracleWordState::IsWordChar(QChar c) const {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'_' || c == u'$' || c == u'#' || c == u'@';
}

void TOracleVGTokenizer::InitStates() {
  MakeStates<TOracleSymbolState, TOracleWhitespaceState, TOracleWordState, TOracleNumberState,
             TOracleQuoteState, TOracleCommentState>();
  FillDialectTable(false, "_$#", "\"'", "/-");
}

bool TOracleVGTokenizer::ReadSpecialToken() {
  const int length = OracleTokenDetail::FinalSlashLineLength(*FStream);
  if (length == 0) return false;
  const int start = int(FStream->GetPosition() - 1);
  // Moves length - 1 steps, so the stream ends on the "/", the token's last character. The end
  // position comes from there, not from the longer text set below.
  for (int i = 1; i < length; ++i) FStream->Next();
  FPendingToken->SetText(length == 3 ? QStringLiteral("\r\n/\r\n") : QStringLiteral("\n/\n"));
  FPendingToken->SetKind(tkDelimiter);
  FPendingToken->SetStartPos(start);
  FPendingToken->SetEndPos(int(FStream->GetPosition() - 1));
  return true;
}
