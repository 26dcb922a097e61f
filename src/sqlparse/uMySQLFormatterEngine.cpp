/*
 * Makes the shared formatter engine parse with the MySQL grammar.
 */
#include "uMySQLFormatterEngine.h"

#include "uMySql.h"

TGrammarClass TMySQLFormatterEngine::GetGrammarClass() const {
  return TGrammarClass::Of<TMySqlGrammar>();
}
