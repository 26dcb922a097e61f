#pragma once
// The object builder of the common SQL grammar: one operation per replaceable role of its rules,
// each answering the production class that fills the role. A dialect grammar returns a builder
// subclass that answers some roles with its own classes (uMySql, uPostgreSQL); the rules ask
// the builder of the grammar they belong to each time they are defined.

#include "ObjectBuilder.h"
#include "uSymbol.h"

class TCommonObjectBuilder : public TObjectBuilder {
  VG_CLASS(TCommonObjectBuilder, TObjectBuilder)
 public:
  virtual TSymbolClass GetSelectStatementClass() const;             // TSelectStatement
  virtual TSymbolClass GetInsertStatementClass() const;             // TInsertStatement
  virtual TSymbolClass GetUpdateStatementClass() const;             // TUpdateStatement
  virtual TSymbolClass GetDeleteStatementClass() const;             // TDeleteStatement
  virtual TSymbolClass GetStatementClass() const;                   // TSQLStatement
  virtual TSymbolClass GetUnionChainClass() const;                  // TUnionChain
  virtual TSymbolClass GetOrderClauseClass() const;                 // TOrderClause
  virtual TSymbolClass GetRestrictionClass() const;                 // TSimpleRestriction
  virtual TSymbolClass GetRestrictionValueClass() const;            // TSimpleRestrictionValue
  virtual TSymbolClass GetCaseWhenClass() const;                    // TCaseWhen
  virtual TSymbolClass GetOrderTypeClass() const;                   // TOrderType
  virtual TSymbolClass GetExpressionClass() const;                  // TExpression
  virtual TSymbolClass GetMultExpClass() const;                     // TMultExp
  virtual TSymbolClass GetOrOperatorClass() const;                  // TOrOperator
  virtual TSymbolClass GetAndOperatorClass() const;                 // TAndOperator
  virtual TSymbolClass GetNotOperatorClass() const;                 // TNotOperator
  virtual TSymbolClass GetBitBinaryOperatorClass() const;           // TBitBinaryOperator
  virtual TSymbolClass GetConstantValueClass() const;               // TConstantValue
  virtual TSymbolClass GetTupleClass() const;                       // TTuple
  virtual TSymbolClass GetComparisonOperatorClass() const;          // TComparsionOperator
  virtual TSymbolClass GetAddBinaryOperatorClass() const;           // TAddBinaryOperator
  virtual TSymbolClass GetMultBinaryOperatorClass() const;          // TMultBinaryOperator
  virtual TSymbolClass GetFunctionClass() const;                    // TFunction
  virtual TSymbolClass GetCastClass() const;                        // TCast
  virtual TSymbolClass GetDataTypeClass() const;                    // TDataType
  virtual TSymbolClass GetCaseClauseClass() const;                  // TCaseClause
  virtual TSymbolClass GetSubQueryClass() const;                    // TSubQuery
  virtual TSymbolClass GetColumnReferenceClass() const;             // TColumnReference
  virtual TSymbolClass GetColumnsClass() const;                     // TColumns
  virtual TSymbolClass GetFromClauseClass() const;                  // TStandardFromClause
  virtual TSymbolClass GetWhereClauseClass() const;                 // TWhereClause
  virtual TSymbolClass GetGroupClauseClass() const;                 // TGroupClause
  virtual TSymbolClass GetHavingClauseClass() const;                // THavingClause
  virtual TSymbolClass GetTableReferenceClass() const;              // TTableReference
  virtual TSymbolClass GetFromTableReferenceClass() const;          // TFromTableReference
  virtual TSymbolClass GetTableFactorClass() const;                 // TTableFactor
  virtual TSymbolClass GetInsertTableNameClass() const;             // TInsertTableName
  virtual TSymbolClass GetAliasIdOptClass() const;                  // TAliasIdOpt
  virtual TSymbolClass GetInsertTargetClass() const;                // TInsertTarget
  virtual TSymbolClass GetInsertColumnListClass() const;            // TInsertColumnList
  virtual TSymbolClass GetInsertVariantsClass() const;              // TInsertVariants
  virtual TSymbolClass GetInsertValuesExpressionListClass() const;  // TInsertValuesExpressionList
  virtual TSymbolClass GetDeleteWhereClauseClass() const;           // TWhereClause
  // Whatever GetFromClauseClass answers.
  virtual TSymbolClass GetDeleteFromClauseClass() const;
  virtual TSymbolClass GetUpdateWhereClauseClass() const;    // TUpdateWhereClause
  virtual TSymbolClass GetJoinClass() const;                 // TJoin
  virtual TSymbolClass GetOuterJoinVariantClass() const;     // TOuterJoinVariant
  virtual TSymbolClass GetInnerJoinVariantClass() const;     // TInnerJoinVariant
  virtual TSymbolClass GetCrossJoinVariantClass() const;     // TCrossJoinVariant
  virtual TSymbolClass GetNaturalJoinVariantClass() const;   // TNaturalJoinVariant
  virtual TSymbolClass GetJoinTypeClass() const;             // TJoinType
  virtual TSymbolClass GetJoinConditionClass() const;        // TJoinCondition
  virtual TSymbolClass GetSubSelectStatementClass() const;   // TSubSelectStatement
  virtual TSymbolClass GetValueClass() const;                // TValue
  virtual TSymbolClass GetStringLiteralClass() const;        // TStringLiteral
  virtual TSymbolClass GetBuiltinDataTypeClass() const;      // TBuiltinDataType
  virtual TSymbolClass GetIdentifierClass() const;           // TIdentifier
  virtual TSymbolClass GetSubQueryOperatorClass() const;     // TSubQueryOperator
  virtual TSymbolClass GetStringMatchOperatorClass() const;  // TStandardStringMatchOperator
  virtual TSymbolClass GetUnionOperatorTypeClass() const;    // TUnionOperatorType
};

using TCommonObjectBuilderClass = TMetaClass<TCommonObjectBuilder>;

// Defines the role operation of a builder class as the answer of a production class.
#define VG_BUILDER_ROLE(Builder, Operation, Class) \
  TSymbolClass Builder::Operation() const {        \
    return TSymbolClass::Of<Class>();              \
  }
