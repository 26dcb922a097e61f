#include "MetaReader.h"

#include "FirebirdVGToken.h"
#include "MsSQLVGToken.h"
#include "MySQLVGToken.h"
#include "OracleVGToken.h"
#include "PgSQLVGToken.h"
#include "SQLiteVGToken.h"
#include "WideCharStream.h"

std::vector<TMetaLexeme> TokenizeMetaText(const QString& text, TMetaLexis lexis) {
  TWideStringCharStream stream(text);
  const int options = toSkipWhitespace | toSkipComments;
  std::unique_ptr<TVGTokenizer> tokenizer;
  switch (lexis) {
    case TMetaLexis::SQLite:
      tokenizer = std::make_unique<TSQLiteDDLVGTokenizer>(&stream, options);
      break;
    case TMetaLexis::PostgreSQL:
      tokenizer = std::make_unique<TPgSQLVGTokenizer>(&stream, options);
      break;
    case TMetaLexis::MySQL:
      tokenizer = std::make_unique<TMySQLVGTokenizer>(&stream, options);
      break;
    case TMetaLexis::Firebird:
      tokenizer = std::make_unique<TFirebirdVGTokenizer>(&stream, options);
      break;
    case TMetaLexis::MsSQL:
      tokenizer = std::make_unique<TMsSQLVGTokenizer>(&stream, options);
      break;
    case TMetaLexis::Oracle:
      tokenizer = std::make_unique<TOracleVGTokenizer>(&stream, options);
      break;
  }
  std::vector<TMetaLexeme> result;
  for (;;) {
    ITokenPtr token;
    tokenizer->NextToken(token);
    if (!token || token->GetKind() == tkEof) break;
    const QString tokenText = token->GetText();
    if (tokenText.isEmpty()) {
      // A character no state reads: the tokenizer cannot move past it.
      if (token->GetStartPos() >= text.size()) break;
      throw EMetaTextError(QStringLiteral("Unexpected character at offset %1").arg(token->GetStartPos()),
                           token->GetStartPos());
    }
    result.push_back({tokenText, token->GetStartPos(), token->GetKind()});
  }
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
