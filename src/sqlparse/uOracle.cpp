/*
 * Connects the Oracle grammar to the object builder that supplies its productions.
 */
#include "uOracle.h"

#include "uOracleObjectBuilder.h"

TCommonObjectBuilderClass TOracleGrammar::GetObjectBuilderClass() const {
  return TCommonObjectBuilderClass::Of<TOraObjectBuilder>();
}
