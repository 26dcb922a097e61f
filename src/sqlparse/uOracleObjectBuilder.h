#pragma once
// The object builder of the Oracle grammar (TOracleGrammar, uOracle): the roles where Oracle SQL
// differs from the common grammar answer the productions of uOracleSelectStatement,
// uOracleExpression and the statement units; every other role is the common one.

#include "CommonObjectBuilder.h"

class TOraObjectBuilder : public TCommonObjectBuilder {
  VG_CLASS(TOraObjectBuilder, TCommonObjectBuilder)
 public:
  TSymbolClass GetSelectStatementClass() const override;    // TOraSelectStatement
  TSymbolClass GetInsertStatementClass() const override;    // TOraInsertStatement
  TSymbolClass GetUpdateStatementClass() const override;    // TOraUpdateStatement
  TSymbolClass GetDeleteStatementClass() const override;    // TOraDeleteStatement
  TSymbolClass GetStatementClass() const override;          // TOraSQLStatement
  TSymbolClass GetRestrictionValueClass() const override;   // TOraRestrictionValue
  TSymbolClass GetColumnReferenceClass() const override;    // TOraColumnReference
  TSymbolClass GetTableFactorClass() const override;        // TOraTableFactor
  TSymbolClass GetUnionOperatorTypeClass() const override;  // TOraUnionOperatorType
};
