/*
 * Makes the inherited formatter engine work with the PostgreSQL grammar.
 */
#include "uPgSQLFormatterEngine.h"

#include "uPostgreSQL.h"

TGrammarClass TPgSQLFormatterEngine::GetGrammarClass() const {
  return TGrammarClass::Of<TPgSQLGrammar>();
}
