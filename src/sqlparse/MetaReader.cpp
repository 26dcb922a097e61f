#include "MetaReader.h"

#include "FirebirdVGToken.h"
#include "MsSQLVGToken.h"
#include "MySQLVGToken.h"
#include "OracleVGToken.h"
#include "PgSQLVGToken.h"
#include "SQLiteVGToken.h"
#include "WideCharStream.h"

namespace {

// Appended to the text the tokenizer reads: a line break ends a line comment, and the ")" after
// it is a token of its own, unless a string, a quoted name or a block comment left open before it
// swallows it. So a token reaching past the text is one left open. Not for Oracle, whose
// tokenizer reads a slash line at the very end of a text as its terminator.
QString WithEndMark(const QString& text, TMetaLexis lexis) {
  return lexis == TMetaLexis::Oracle ? text : text + QStringLiteral("\n)");
}

// "$tag$" or "$$" at the index: the opening of a dollar-quoted string (the tokenizer reads a "$"
// alone as a symbol when no closing delimiter follows).
bool DollarTagAt(const QString& text, qsizetype index) {
  if (index >= text.size() || text[index] != u'$') return false;
  for (qsizetype i = index + 1; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'$') return true;
    const bool digit = c >= u'0' && c <= u'9';
    if (!(c.isLetter() || c == u'_' || c.unicode() >= 128 || (digit && i > index + 1))) return false;
  }
  return false;
}

}  // namespace

struct TMetaTokenSource::TState {
  TState(const QString& text, TMetaLexis lexis)
      : Stream(WithEndMark(text, lexis)), Text(text), Lexis(lexis) {}
  TWideStringCharStream Stream;
  std::unique_ptr<TVGTokenizer> Tokenizer;
  QString Text;
  TMetaLexis Lexis;
  int Size = 0;
};

TMetaTokenSource::TMetaTokenSource(const QString& text, TMetaLexis lexis)
    : FState(std::make_unique<TState>(text, lexis)) {
  FState->Size = int(text.size());
  // Comments come through to be checked for their end; Next skips them.
  const int options = toSkipWhitespace;
  TWideStringCharStream* stream = &FState->Stream;
  std::unique_ptr<TVGTokenizer>& tokenizer = FState->Tokenizer;
  switch (lexis) {
    case TMetaLexis::SQLite:
      tokenizer = std::make_unique<TSQLiteDDLVGTokenizer>(stream, options);
      break;
    case TMetaLexis::PostgreSQL:
      tokenizer = std::make_unique<TPgSQLVGTokenizer>(stream, options);
      break;
    case TMetaLexis::MySQL:
      tokenizer = std::make_unique<TMySQLVGTokenizer>(stream, options);
      break;
    case TMetaLexis::Firebird:
      tokenizer = std::make_unique<TFirebirdVGTokenizer>(stream, options);
      break;
    case TMetaLexis::MsSQL:
      tokenizer = std::make_unique<TMsSQLVGTokenizer>(stream, options);
      break;
    case TMetaLexis::Oracle:
      tokenizer = std::make_unique<TOracleVGTokenizer>(stream, options);
      break;
  }
}

TMetaTokenSource::~TMetaTokenSource() = default;

bool TMetaTokenSource::Next(TMetaLexeme& lexeme) {
  for (;;) {
    if (!FState->Tokenizer) return false;
    ITokenPtr token;
    FState->Tokenizer->NextToken(token);
    if (!token || token->GetKind() == tkEof) {
      FState->Tokenizer.reset();
      return false;
    }
    const int start = token->GetStartPos();
    const QString tokenText = token->GetText();
    if (start >= FState->Size) {
      // The end mark: the text is read.
      FState->Tokenizer.reset();
      return false;
    }
    if (tokenText.isEmpty())  // a character no state reads: the tokenizer cannot move past it
      throw EMetaTextError(QStringLiteral("Unexpected character at offset %1").arg(start), start);
    // A string, a quoted name or a comment reaching into the end mark was left open (a delimiter
    // such as Oracle's slash line may take the mark's line break as its own).
    const bool open =
        start + tokenText.size() > FState->Size &&
        (token->GetKind() == tkQuoted || token->GetKind() == tkComment || IsQuotedName(tokenText));
    // The stored header of an MS SQL routine ends in a comment left open by design: its body cut
    // off after "/*".
    if (open && token->GetKind() == tkComment && FState->Lexis == TMetaLexis::MsSQL) {
      FState->Tokenizer.reset();
      return false;
    }
    if (open) {
      const QString what = token->GetKind() == tkComment ? QStringLiteral("comment")
                           : IsQuotedName(tokenText)     ? QStringLiteral("quoted name")
                                                         : QStringLiteral("string");
      throw EMetaTextError(
          QStringLiteral("Unterminated %1 at %2").arg(what, MetaTextPlace(FState->Text, start)), start);
    }
    if (FState->Lexis == TMetaLexis::PostgreSQL && tokenText == QLatin1String("$") &&
        DollarTagAt(FState->Text, start))
      throw EMetaTextError(
          QStringLiteral("Unterminated string at %1").arg(MetaTextPlace(FState->Text, start)), start);
    if (token->GetKind() == tkComment) continue;
    lexeme = {tokenText, start, token->GetKind()};
    return true;
  }
}

QString MetaTextPlace(const QString& text, int position) {
  int line = 1;
  int column = 1;
  for (int i = 0; i < position && i < text.size(); ++i) {
    if (text[i] == u'\n') {
      ++line;
      column = 1;
    } else if (!text[i].isLowSurrogate()) {
      ++column;
    }
  }
  return QStringLiteral("line %1, column %2 (offset %3)").arg(line).arg(column).arg(position);
}

std::vector<TMetaLexeme> TokenizeMetaText(const QString& text, TMetaLexis lexis) {
  TMetaTokenSource source(text, lexis);
  std::vector<TMetaLexeme> result;
  TMetaLexeme lexeme;
  while (source.Next(lexeme)) result.push_back(lexeme);
  return result;
}

bool IsQuotedName(const QString& text) {
  if (text.size() < 2) return false;
  const QChar c = text[0];
  return c == u'"' || c == u'`' || c == u'[';
}

bool IsStringLiteral(const QString& text) {
  return text.startsWith(u'\'') ||
         ((text.startsWith(u'E') || text.startsWith(u'e') || text.startsWith(u'N') || text.startsWith(u'n') ||
           text.startsWith(u'X') || text.startsWith(u'x')) &&
          text.size() > 1 && text[1] == u'\'');
}
