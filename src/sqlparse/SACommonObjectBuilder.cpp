/*
 * Supplies the default production classes that a dialect's builder can replace by overriding these
 * methods.
 */
#include "SACommonObjectBuilder.h"

#include "uSACommonClasses.h"

TSymbolClass TSACommonObjectBuilder::GetStatementProductionClass() const {
  return TSymbolClass::Of<TSASQLStatement>();
}

TSymbolClass TSACommonObjectBuilder::GetIdentifierClass() const {
  return TSymbolClass::Of<TSAIdentifier>();
}
