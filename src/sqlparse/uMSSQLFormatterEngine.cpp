/*
 * Makes the shared formatter engine parse with the T-SQL grammar.
 */
#include "uMSSQLFormatterEngine.h"

#include "uMSSql.h"

TGrammarClass TMSSQLFormatterEngine::GetGrammarClass() const {
  return TGrammarClass::Of<TMSSQLGrammar>();
}
