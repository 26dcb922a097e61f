#pragma once
// The object builder of the statement classification grammar: the classes of its root statement
// production and of the object name, which a dialect may replace.

#include "ObjectBuilder.h"
#include "uSymbol.h"

class TSACommonObjectBuilder : public TObjectBuilder {
  VG_CLASS(TSACommonObjectBuilder, TObjectBuilder)
 public:
  // TSASQLStatement.
  virtual TSymbolClass GetStatementProductionClass() const;
  // TSAIdentifier.
  virtual TSymbolClass GetIdentifierClass() const;
};

using TSAObjectBuilderClass = TMetaClass<TSACommonObjectBuilder>;
