/*
 * Gives the default production class for each role of the common SQL grammar. The methods keep no
 * state and depend on no order of calls: each builds its answer when asked. Nearly all name their
 * class directly, so overriding one role leaves the others as they are, even where two roles sound
 * related. The exception is the FROM clause of DELETE, which asks the general FROM role and
 * therefore follows an override of it.
 */
#include "CommonObjectBuilder.h"

#include "uCommonClasses.h"
#include "uCommonExpression.h"

// Covers the SELECT statement role only. GetSubSelectStatementClass answers on its own, so a
// dialect that changes both kinds of select has to override both.
TSymbolClass TCommonObjectBuilder::GetSelectStatementClass() const {
  return TSymbolClass::Of<TSelectStatement>();
}

TSymbolClass TCommonObjectBuilder::GetInsertStatementClass() const {
  return TSymbolClass::Of<TInsertStatement>();
}

TSymbolClass TCommonObjectBuilder::GetUpdateStatementClass() const {
  return TSymbolClass::Of<TUpdateStatement>();
}

TSymbolClass TCommonObjectBuilder::GetDeleteStatementClass() const {
  return TSymbolClass::Of<TDeleteStatement>();
}

// Answers the general statement class and does not consult the SELECT, INSERT, UPDATE or DELETE
// roles.
TSymbolClass TCommonObjectBuilder::GetStatementClass() const {
  return TSymbolClass::Of<TSQLStatement>();
}

TSymbolClass TCommonObjectBuilder::GetUnionChainClass() const {
  return TSymbolClass::Of<TUnionChain>();
}

TSymbolClass TCommonObjectBuilder::GetOrderClauseClass() const {
  return TSymbolClass::Of<TOrderClause>();
}

TSymbolClass TCommonObjectBuilder::GetRestrictionClass() const {
  return TSymbolClass::Of<TSimpleRestriction>();
}

TSymbolClass TCommonObjectBuilder::GetRestrictionValueClass() const {
  return TSymbolClass::Of<TSimpleRestrictionValue>();
}

// The CASE construct has two independent roles: this one and GetCaseClauseClass.
TSymbolClass TCommonObjectBuilder::GetCaseWhenClass() const {
  return TSymbolClass::Of<TCaseWhen>();
}

TSymbolClass TCommonObjectBuilder::GetOrderTypeClass() const {
  return TSymbolClass::Of<TOrderType>();
}

TSymbolClass TCommonObjectBuilder::GetExpressionClass() const {
  return TSymbolClass::Of<TExpression>();
}

TSymbolClass TCommonObjectBuilder::GetMultExpClass() const {
  return TSymbolClass::Of<TMultExp>();
}

TSymbolClass TCommonObjectBuilder::GetOrOperatorClass() const {
  return TSymbolClass::Of<TOrOperator>();
}

TSymbolClass TCommonObjectBuilder::GetAndOperatorClass() const {
  return TSymbolClass::Of<TAndOperator>();
}

TSymbolClass TCommonObjectBuilder::GetNotOperatorClass() const {
  return TSymbolClass::Of<TNotOperator>();
}

TSymbolClass TCommonObjectBuilder::GetBitBinaryOperatorClass() const {
  return TSymbolClass::Of<TBitBinaryOperator>();
}

TSymbolClass TCommonObjectBuilder::GetConstantValueClass() const {
  return TSymbolClass::Of<TConstantValue>();
}

TSymbolClass TCommonObjectBuilder::GetTupleClass() const {
  return TSymbolClass::Of<TTuple>();
}

// The class is spelled TComparsionOperator, unlike the method, so a text search for one spelling
// misses the other.
TSymbolClass TCommonObjectBuilder::GetComparisonOperatorClass() const {
  return TSymbolClass::Of<TComparsionOperator>();
}

TSymbolClass TCommonObjectBuilder::GetAddBinaryOperatorClass() const {
  return TSymbolClass::Of<TAddBinaryOperator>();
}

TSymbolClass TCommonObjectBuilder::GetMultBinaryOperatorClass() const {
  return TSymbolClass::Of<TMultBinaryOperator>();
}

TSymbolClass TCommonObjectBuilder::GetFunctionClass() const {
  return TSymbolClass::Of<TFunction>();
}

TSymbolClass TCommonObjectBuilder::GetCastClass() const {
  return TSymbolClass::Of<TCast>();
}

// Separate from GetBuiltinDataTypeClass: replacing the class here leaves TBuiltinDataType in use
// for that role.
TSymbolClass TCommonObjectBuilder::GetDataTypeClass() const {
  return TSymbolClass::Of<TDataType>();
}

TSymbolClass TCommonObjectBuilder::GetCaseClauseClass() const {
  return TSymbolClass::Of<TCaseClause>();
}

TSymbolClass TCommonObjectBuilder::GetSubQueryClass() const {
  return TSymbolClass::Of<TSubQuery>();
}

TSymbolClass TCommonObjectBuilder::GetColumnReferenceClass() const {
  return TSymbolClass::Of<TColumnReference>();
}

TSymbolClass TCommonObjectBuilder::GetColumnsClass() const {
  return TSymbolClass::Of<TColumns>();
}

// An override here also changes what GetDeleteFromClauseClass answers, unless the subclass
// overrides that one too.
TSymbolClass TCommonObjectBuilder::GetFromClauseClass() const {
  return TSymbolClass::Of<TStandardFromClause>();
}

// An override here reaches neither GetDeleteWhereClauseClass nor GetUpdateWhereClauseClass,
// because both name their class themselves.
TSymbolClass TCommonObjectBuilder::GetWhereClauseClass() const {
  return TSymbolClass::Of<TWhereClause>();
}

TSymbolClass TCommonObjectBuilder::GetGroupClauseClass() const {
  return TSymbolClass::Of<TGroupClause>();
}

TSymbolClass TCommonObjectBuilder::GetHavingClauseClass() const {
  return TSymbolClass::Of<THavingClause>();
}

// Table names are spread over separate roles: this one, GetFromTableReferenceClass and
// GetInsertTableNameClass. None of them falls back on another.
TSymbolClass TCommonObjectBuilder::GetTableReferenceClass() const {
  return TSymbolClass::Of<TTableReference>();
}

TSymbolClass TCommonObjectBuilder::GetFromTableReferenceClass() const {
  return TSymbolClass::Of<TFromTableReference>();
}

TSymbolClass TCommonObjectBuilder::GetTableFactorClass() const {
  return TSymbolClass::Of<TTableFactor>();
}

TSymbolClass TCommonObjectBuilder::GetInsertTableNameClass() const {
  return TSymbolClass::Of<TInsertTableName>();
}

TSymbolClass TCommonObjectBuilder::GetAliasIdOptClass() const {
  return TSymbolClass::Of<TAliasIdOpt>();
}

TSymbolClass TCommonObjectBuilder::GetInsertTargetClass() const {
  return TSymbolClass::Of<TInsertTarget>();
}

TSymbolClass TCommonObjectBuilder::GetInsertColumnListClass() const {
  return TSymbolClass::Of<TInsertColumnList>();
}

TSymbolClass TCommonObjectBuilder::GetInsertVariantsClass() const {
  return TSymbolClass::Of<TInsertVariants>();
}

TSymbolClass TCommonObjectBuilder::GetInsertValuesExpressionListClass() const {
  return TSymbolClass::Of<TInsertValuesExpressionList>();
}

// Names TWhereClause itself instead of calling GetWhereClauseClass. A builder that overrides only
// the general role therefore keeps TWhereClause for DELETE.
TSymbolClass TCommonObjectBuilder::GetDeleteWhereClauseClass() const {
  return TSymbolClass::Of<TWhereClause>();
}

// The call is virtual, so it resolves on the actual builder: a subclass that answers
// GetFromClauseClass with its own class gets that class for DELETE as well. Naming
// TStandardFromClause here would break that link.
TSymbolClass TCommonObjectBuilder::GetDeleteFromClauseClass() const {
  return GetFromClauseClass();
}

// UPDATE has a WHERE class of its own, so a change meant for every WHERE clause takes three
// overrides: the general role, the DELETE role and this one.
TSymbolClass TCommonObjectBuilder::GetUpdateWhereClauseClass() const {
  return TSymbolClass::Of<TUpdateWhereClause>();
}

TSymbolClass TCommonObjectBuilder::GetJoinClass() const {
  return TSymbolClass::Of<TJoin>();
}

// Outer, inner, cross and natural joins each have their own variant role, apart from GetJoinClass,
// so a dialect can replace one kind of join without touching the rest.
TSymbolClass TCommonObjectBuilder::GetOuterJoinVariantClass() const {
  return TSymbolClass::Of<TOuterJoinVariant>();
}

TSymbolClass TCommonObjectBuilder::GetInnerJoinVariantClass() const {
  return TSymbolClass::Of<TInnerJoinVariant>();
}

TSymbolClass TCommonObjectBuilder::GetCrossJoinVariantClass() const {
  return TSymbolClass::Of<TCrossJoinVariant>();
}

TSymbolClass TCommonObjectBuilder::GetNaturalJoinVariantClass() const {
  return TSymbolClass::Of<TNaturalJoinVariant>();
}

TSymbolClass TCommonObjectBuilder::GetJoinTypeClass() const {
  return TSymbolClass::Of<TJoinType>();
}

TSymbolClass TCommonObjectBuilder::GetJoinConditionClass() const {
  return TSymbolClass::Of<TJoinCondition>();
}

TSymbolClass TCommonObjectBuilder::GetSubSelectStatementClass() const {
  return TSymbolClass::Of<TSubSelectStatement>();
}

// Independent of GetConstantValueClass and GetStringLiteralClass; a new literal class has to be
// given to the role that is meant to use it.
TSymbolClass TCommonObjectBuilder::GetValueClass() const {
  return TSymbolClass::Of<TValue>();
}

TSymbolClass TCommonObjectBuilder::GetStringLiteralClass() const {
  return TSymbolClass::Of<TStringLiteral>();
}

TSymbolClass TCommonObjectBuilder::GetBuiltinDataTypeClass() const {
  return TSymbolClass::Of<TBuiltinDataType>();
}

TSymbolClass TCommonObjectBuilder::GetIdentifierClass() const {
  return TSymbolClass::Of<TIdentifier>();
}

TSymbolClass TCommonObjectBuilder::GetSubQueryOperatorClass() const {
  return TSymbolClass::Of<TSubQueryOperator>();
}

// The default is the class with "Standard" in its name, as for the FROM clause; a dialect with
// other matching operators replaces it here.
TSymbolClass TCommonObjectBuilder::GetStringMatchOperatorClass() const {
  return TSymbolClass::Of<TStandardStringMatchOperator>();
}

TSymbolClass TCommonObjectBuilder::GetUnionOperatorTypeClass() const {
  return TSymbolClass::Of<TUnionOperatorType>();
}
