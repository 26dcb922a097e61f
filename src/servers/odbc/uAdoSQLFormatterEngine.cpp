/*
 * Ties the formatter engine to the grammar class TAdoSqlGrammar.
 */
#include "uAdoSQLFormatterEngine.h"

#include "uADO.h"

TGrammarClass TAdoSQLFormatterEngine::GetGrammarClass() const {
  return TGrammarClass::Of<TAdoSqlGrammar>();
}
