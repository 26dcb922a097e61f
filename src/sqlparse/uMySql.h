#pragma once
// The MySQL dialect of the common SQL grammar: back-quoted names, the <=> operator, and the
// MySQL productions of uMySqlSelectStm, uMySqlExpression, uMySqlInsertStatement,
// uMySqlUpdateStatement and uMySqlDeleteStatement, reached through its object builder.
// Everything else is the common grammar.

#include "CommonObjectBuilder.h"
#include "uCommonSQL.h"

class TMySqlObjectBuilder : public TCommonObjectBuilder {
  VG_CLASS(TMySqlObjectBuilder, TCommonObjectBuilder)
 public:
  TSymbolClass GetSelectStatementClass() const override;     // TMySelectStatement
  TSymbolClass GetInsertStatementClass() const override;     // TMyInsertStatement
  TSymbolClass GetUpdateStatementClass() const override;     // TMyUpdateStatement
  TSymbolClass GetDeleteStatementClass() const override;     // TMyDeleteStatement
  TSymbolClass GetStatementClass() const override;           // TMySQLStatement
  TSymbolClass GetRestrictionClass() const override;         // TMySqlRestriction
  TSymbolClass GetComparisonOperatorClass() const override;  // TMyComparsionOperator
  TSymbolClass GetCastClass() const override;                // TMySqlCast
  // TMySqlType; no rule asks for it (the common cast keeps TDataType).
  TSymbolClass GetDataTypeClass() const override;
  TSymbolClass GetGroupClauseClass() const override;         // TMySqlGroupClause
  TSymbolClass GetTableFactorClass() const override;         // TMyTableFactor
  TSymbolClass GetAliasIdOptClass() const override;          // TMyAliasIDOpt
  TSymbolClass GetInsertVariantsClass() const override;      // TMySqlInsertVariants
  TSymbolClass GetDeleteFromClauseClass() const override;    // TMyDeleteFromClause
  TSymbolClass GetJoinClass() const override;                // TMyJoin
  TSymbolClass GetSubSelectStatementClass() const override;  // TMySubSelectStatement
  TSymbolClass GetValueClass() const override;               // TMyValue
  TSymbolClass GetStringLiteralClass() const override;       // TMyStringLiteral
};

class TMySqlGrammar : public TCommonSQLGrammar {
  VG_CLASS(TMySqlGrammar, TCommonSQLGrammar)
 public:
  // The common setup; the back quote quotes strings and identifiers, so back-quoted names are
  // quoted identifiers.
  void SetupTokenizer(TTokenizer& tokenizer) override;
  // "<=>" first, so that it is tried before "<=", then the common operators.
  void GetCompositeOperators(QStringList& list) const override;
  TCommonObjectBuilderClass GetObjectBuilderClass() const override;
};
