#include "MetaReader.h"

#include "FirebirdVGToken.h"
#include "MsSQLVGToken.h"
#include "MySQLVGToken.h"
#include "OracleVGToken.h"
#include "PgSQLVGToken.h"
#include "SQLiteVGToken.h"
#include "WideCharStream.h"

struct TMetaTokenSource::TState {
  TState(const QString& text) : Stream(text) {}
  TWideStringCharStream Stream;
  std::unique_ptr<TVGTokenizer> Tokenizer;
  int Size = 0;
};

TMetaTokenSource::TMetaTokenSource(const QString& text, TMetaLexis lexis)
    : FState(std::make_unique<TState>(text)) {
  FState->Size = int(text.size());
  const int options = toSkipWhitespace | toSkipComments;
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
  if (!FState->Tokenizer) return false;
  ITokenPtr token;
  FState->Tokenizer->NextToken(token);
  if (!token || token->GetKind() == tkEof) {
    FState->Tokenizer.reset();
    return false;
  }
  const QString tokenText = token->GetText();
  if (tokenText.isEmpty()) {
    // A character no state reads: the tokenizer cannot move past it.
    if (token->GetStartPos() >= FState->Size) {
      FState->Tokenizer.reset();
      return false;
    }
    throw EMetaTextError(QStringLiteral("Unexpected character at offset %1").arg(token->GetStartPos()),
                         token->GetStartPos());
  }
  lexeme = {tokenText, token->GetStartPos(), token->GetKind()};
  return true;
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
