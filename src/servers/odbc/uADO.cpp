/*
 * Extends the common tokenizer setup with two more identifier quotings, after the base setup.
 */
#include "uADO.h"

#include "uTokenizer.h"

void TAdoSqlGrammar::SetupTokenizer(TTokenizer& tokenizer) {
  TCommonSQLGrammar::SetupTokenizer(tokenizer);
  AddQuote(tokenizer.IdentifierQuotes(), QStringLiteral("`"));
  AddQuotePair(tokenizer.IdentifierQuotes(), QStringLiteral("["), QStringLiteral("]"));
}
