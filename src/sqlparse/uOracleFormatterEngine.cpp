/*
 * Makes the inherited formatter engine work with the Oracle grammar.
 */
#include "uOracleFormatterEngine.h"

#include "uOracle.h"

TGrammarClass TOracleFormatterEngine::GetGrammarClass() const {
  return TGrammarClass::Of<TOracleGrammar>();
}
