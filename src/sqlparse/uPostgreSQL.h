#pragma once
// The PostgreSQL dialect of the common SQL grammar: the WITH clause in front of any statement,
// the :: cast, array constructors and array types, ALL as sub-query operator, ILIKE, the ~~
// operator family, SIMILAR TO, LIMIT and OFFSET, LATERAL, function calls with a column
// definition list in FROM, DEFAULT VALUES, and RETURNING on INSERT, UPDATE and DELETE. The
// productions are in uPostgresSQLCommon, uPostgreSQLExpression, uPostgreSQLSelectStatement and
// the three statement units, reached through the object builder; everything else is the common
// grammar.
//
// Single quotes quote identifiers too: 'abc' is a quoted identifier token, matched wherever an
// identifier or a column reference may stand, and never by a text terminal.

#include "CommonObjectBuilder.h"
#include "uCommonSQL.h"

class TPgObjectBuilder : public TCommonObjectBuilder {
  VG_CLASS(TPgObjectBuilder, TCommonObjectBuilder)
 public:
  TSymbolClass GetSelectStatementClass() const override;  // TPgSelectStatement
  TSymbolClass GetInsertStatementClass() const override;  // TPgInsertStatement
  TSymbolClass GetUpdateStatementClass() const override;  // TPgUpdateStatement
  TSymbolClass GetDeleteStatementClass() const override;  // TPgDeleteStatement
  TSymbolClass GetStatementClass() const override;        // TPgStatement
  TSymbolClass GetMultExpClass() const override;          // TPgMultExp
  // TPgDataType; no rule asks for it (the PostgreSQL rules name TPgDataType directly).
  TSymbolClass GetDataTypeClass() const override;
  // TPgFromClause; also the DELETE's FROM clause, which follows this role.
  TSymbolClass GetFromClauseClass() const override;
  TSymbolClass GetTableFactorClass() const override;          // TPgTableFactor
  TSymbolClass GetInsertVariantsClass() const override;       // TPgInsertVariants
  TSymbolClass GetValueClass() const override;                // TPgValue
  TSymbolClass GetIdentifierClass() const override;           // TPgIdentifier
  TSymbolClass GetSubQueryOperatorClass() const override;     // TPgSubQueryOperator
  TSymbolClass GetStringMatchOperatorClass() const override;  // TPgStringMatchOperator
};

class TPgSQLGrammar : public TCommonSQLGrammar {
  VG_CLASS(TPgSQLGrammar, TCommonSQLGrammar)
 public:
  // The common setup; then the single quote also quotes identifiers, and "!~~*", "!~~", "~~*"
  // and "~~" follow the common operators.
  void SetupTokenizer(TTokenizer& tokenizer) override;
  TCommonObjectBuilderClass GetObjectBuilderClass() const override;
};
