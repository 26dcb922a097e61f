#pragma once
// The production base of the SQL grammar family and the statement and clause productions of the
// common SQL grammar (TCommonSQLGrammar, uCommonSQL): SELECT with joins, set operators,
// grouping and ordering, INSERT, UPDATE and DELETE. The expression productions are in
// uCommonExpression.
//
// A rule that needs a replaceable child asks the object builder of its grammar for the class
// (Builder(), CommonObjectBuilder.h): a dialect grammar (uMySql, uPostgreSQL) answers some roles
// with classes of its own and so changes single productions without copying the rest. A class
// that declares no rule of its own inherits rule and strategy from its base.
//
// Productions that a formatter treats specially dispatch to their own operation of the production
// visitor (SQLProductionVisitor.h); any other visitor visits nothing below them.

#include "SQLProductionVisitor.h"
#include "uSymbol.h"

class TCommonSQLGrammar;
class TCommonObjectBuilder;

// Declaration helpers of the SQL productions. Inside a class body: the strategy, the visit
// operation the production dispatches to, and the declaration of its own rule.
#define VG_SQL_STRATEGY(Kind)                        \
 public:                                             \
  TStrategyClass GetStrategyClass() const override { \
    return Kind##Strategy();                         \
  }                                                  \
                                                     \
 private:
#define VG_SQL_VISIT(Operation)                                            \
 public:                                                                   \
  void Accept(TSymbolVisitor& visitor) override {                          \
    AcceptSQLProduction(this, visitor, &TSQLProductionVisitor::Operation); \
  }                                                                        \
                                                                           \
 private:
#define VG_SQL_RULE                         \
 protected:                                 \
  void DefineRule(TSymbols& rule) override; \
                                            \
 private:

// Whole declarations of productions with a rule of their own and no visit operation.
#define VG_SQL_SEQUENCE(Name, Base) \
  class Name : public Base {        \
    VG_SYMBOL(Name, Base)           \
    VG_SQL_STRATEGY(Sequence)       \
    VG_SQL_RULE                     \
  }
#define VG_SQL_CHOICE(Name, Base) \
  class Name : public Base {      \
    VG_SYMBOL(Name, Base)         \
    VG_SQL_STRATEGY(Choice)       \
    VG_SQL_RULE                   \
  }
#define VG_SQL_LIST(Name, Base)    \
  class Name : public Base {       \
    VG_SYMBOL(Name, Base)          \
    VG_SQL_STRATEGY(DelimitedList) \
    VG_SQL_RULE                    \
  }
// A class without rule of its own: a distinct name for the memo and for formatter rules.
#define VG_SQL_DERIVED(Name, Base) \
  class Name : public Base {       \
    VG_SYMBOL(Name, Base)          \
  }

// The base of every production of the SQL grammar family.
class TSQLProduction : public TProduction {
  VG_SYMBOL(TSQLProduction, TProduction)
 public:
  // The production's grammar as an SQL grammar; EInvalidCast when it is none.
  TCommonSQLGrammar& GetSQLGrammar() const;
  // The object builder of that grammar.
  const TCommonObjectBuilder& Builder() const;
};

// --- Statements ---------------------------------------------------------------------------------

// {SelectStatement} | {InsertStatement} | {DeleteStatement} | {UpdateStatement}
VG_SQL_CHOICE(TSQLStatement, TSQLProduction);

// {UnionChain} [{OrderClause}]
VG_SQL_SEQUENCE(TSelectStatement, TSQLProduction);
// TUnionSubSelect [TUnionChainTail]
VG_SQL_SEQUENCE(TUnionChain, TSQLProduction);
// TSelectStatementHead | {SubSelectStatement}
VG_SQL_CHOICE(TUnionSubSelect, TSQLProduction);
// TUnionOperator TUnionChain
VG_SQL_SEQUENCE(TUnionChainTail, TSQLProduction);
// {UnionOperatorType} [TUnionRestriction]
class TUnionOperator : public TSQLProduction {
  VG_SYMBOL(TUnionOperator, TSQLProduction)
  VG_SQL_VISIT(VisitUnionOperator)
  VG_SQL_RULE
};
// UNION | INTERSECT | EXCEPT
VG_SQL_CHOICE(TUnionOperatorType, TSQLProduction);
// ALL | DISTINCT
VG_SQL_CHOICE(TUnionRestriction, TSQLProduction);
// SELECT {Columns} [{FromClause}] [{WhereClause}] [{GroupClause}] [{HavingClause}]
VG_SQL_SEQUENCE(TSelectStatementHead, TSQLProduction);
// '(' {SelectStatement} ')'
class TSubSelectStatement : public TSQLProduction {
  VG_SYMBOL(TSubSelectStatement, TSQLProduction)
  VG_SQL_VISIT(VisitSubSelectStatement)
  VG_SQL_RULE
};

// --- Columns ------------------------------------------------------------------------------------

// {Restriction} TColumnList
class TColumns : public TSQLProduction {
  VG_SYMBOL(TColumns, TSQLProduction)
  VG_SQL_VISIT(VisitColumns)
  VG_SQL_RULE
};
VG_SQL_DERIVED(TRestriction, TSQLProduction);
// [{RestrictionValue}]
VG_SQL_SEQUENCE(TSimpleRestriction, TRestriction);
class TRestrictionValue : public TSQLProduction {
  VG_SYMBOL(TRestrictionValue, TSQLProduction)
  VG_SQL_STRATEGY(Choice)
};
// DISTINCT | ALL
VG_SQL_CHOICE(TSimpleRestrictionValue, TRestrictionValue);
// TColumnItem ',' TColumnList
class TColumnList : public TSQLProduction {
  VG_SYMBOL(TColumnList, TSQLProduction)
  VG_SQL_STRATEGY(DelimitedList)
  VG_SQL_VISIT(VisitColumnList)
  VG_SQL_RULE
};
// TColumnItem_Sub_2 | TColumnItem_Sub_1 | '*'
class TColumnItem : public TSQLProduction {
  VG_SYMBOL(TColumnItem, TSQLProduction)
  VG_SQL_STRATEGY(Choice)
  VG_SQL_VISIT(VisitColumnItem)
  VG_SQL_RULE
};
// TColumnSource AS {StringLiteral}
VG_SQL_SEQUENCE(TColumnItem_Sub_2, TSQLProduction);
// TColumnSource [TAliasIdOpt]
VG_SQL_SEQUENCE(TColumnItem_Sub_1, TSQLProduction);
// TExpression
VG_SQL_CHOICE(TColumnSource, TSQLProduction);
// TAliasId
VG_SQL_SEQUENCE(TAliasIdOpt, TSQLProduction);
// [AS] {Value}
VG_SQL_SEQUENCE(TAliasId, TSQLProduction);
// '(' TIdentifierList ')'
VG_SQL_SEQUENCE(TColumnAlias, TSQLProduction);
// TIdentifierListItem ',' TIdentifierList
VG_SQL_LIST(TIdentifierList, TSQLProduction);
// {Identifier} | TExpressionAlias
VG_SQL_CHOICE(TIdentifierListItem, TSQLProduction);
// TExpression [AS] {Identifier}
VG_SQL_SEQUENCE(TExpressionAlias, TSQLProduction);

// --- FROM and joins -----------------------------------------------------------------------------

class TFromClause : public TSQLProduction {
  VG_SYMBOL(TFromClause, TSQLProduction)
  VG_SQL_VISIT(VisitFromClause)
};
// FROM TFromTableReferenceList
VG_SQL_SEQUENCE(TStandardFromClause, TFromClause);
// {FromTableReference} ',' TFromTableReferenceList
VG_SQL_LIST(TFromTableReferenceList, TSQLProduction);
// TTableReference
class TFromTableReference : public TSQLProduction {
  VG_SYMBOL(TFromTableReference, TSQLProduction)
  VG_SQL_VISIT(VisitFromTableReference)
  VG_SQL_RULE
};
// {TableReference} ',' TTableReferenceList
VG_SQL_LIST(TTableReferenceList, TSQLProduction);
// TJoinedTable | {TableFactor}
VG_SQL_CHOICE(TTableReference, TSQLProduction);
// {TableFactor} TJoinChain
VG_SQL_SEQUENCE(TJoinedTable, TSQLProduction);
// {Join} [TJoinChain]
VG_SQL_SEQUENCE(TJoinChain, TSQLProduction);
// {InnerJoinVariant} | {OuterJoinVariant} | {CrossJoinVariant} | {NaturalJoinVariant}
class TJoin : public TSQLProduction {
  VG_SYMBOL(TJoin, TSQLProduction)
  VG_SQL_STRATEGY(Choice)
  VG_SQL_VISIT(VisitJoin)
  VG_SQL_RULE
};
VG_SQL_DERIVED(TJoinVariant, TSQLProduction);
// [INNER] JOIN {TableFactor} [{JoinCondition}]
VG_SQL_SEQUENCE(TInnerJoinVariant, TJoinVariant);
// [{JoinType}] JOIN {TableReference} {JoinCondition}
VG_SQL_SEQUENCE(TOuterJoinVariant, TJoinVariant);
// CROSS JOIN {TableFactor}
VG_SQL_SEQUENCE(TCrossJoinVariant, TJoinVariant);
// NATURAL [{JoinType}] JOIN {TableFactor}
VG_SQL_SEQUENCE(TNaturalJoinVariant, TJoinVariant);
// TOuterJoinHead
VG_SQL_CHOICE(TJoinType, TSQLProduction);
// TOuterJoinType [OUTER]
VG_SQL_SEQUENCE(TOuterJoinHead, TSQLProduction);
// LEFT | RIGHT | FULL
VG_SQL_CHOICE(TOuterJoinType, TSQLProduction);
// TJoinCondition_01 | TJoinCondition_02
class TJoinCondition : public TSQLProduction {
  VG_SYMBOL(TJoinCondition, TSQLProduction)
  VG_SQL_STRATEGY(Choice)
  VG_SQL_VISIT(VisitJoinCondition)
  VG_SQL_RULE
};
// ON TExpression. Visited as any production first, then through its own operation.
class TJoinCondition_01 : public TSQLProduction {
  VG_SYMBOL(TJoinCondition_01, TSQLProduction)
  VG_SQL_RULE
 public:
  void Accept(TSymbolVisitor& visitor) override;
};
// USING '(' TIdentifierList ')'. Visited as any production first, then through its own operation.
class TJoinCondition_02 : public TSQLProduction {
  VG_SYMBOL(TJoinCondition_02, TSQLProduction)
  VG_SQL_RULE
 public:
  void Accept(TSymbolVisitor& visitor) override;
};
// TTableFactor_01 | TTableFactor_03 | TTableFactor_04
VG_SQL_CHOICE(TTableFactor, TSQLProduction);
// TValue [{AliasIdOpt}]
VG_SQL_SEQUENCE(TTableFactor_01, TSQLProduction);
// '(' TTableReferenceList ')'
VG_SQL_SEQUENCE(TTableFactor_03, TSQLProduction);
// '(' {SelectStatement} ')' [AS] TValue
VG_SQL_SEQUENCE(TTableFactor_04, TSQLProduction);

// --- WHERE, GROUP BY, HAVING, ORDER BY, LIMIT ---------------------------------------------------

// WHERE {Expression}
class TWhereClause : public TSQLProduction {
  VG_SYMBOL(TWhereClause, TSQLProduction)
  VG_SQL_VISIT(VisitWhereClause)
  VG_SQL_RULE
};
VG_SQL_DERIVED(TUpdateWhereClause, TWhereClause);
// GROUP BY TOrderList
class TGroupClause : public TSQLProduction {
  VG_SYMBOL(TGroupClause, TSQLProduction)
  VG_SQL_VISIT(VisitGroupClause)
  VG_SQL_RULE
};
// HAVING TExpression
class THavingClause : public TSQLProduction {
  VG_SYMBOL(THavingClause, TSQLProduction)
  VG_SQL_VISIT(VisitHavingClause)
  VG_SQL_RULE
};
// (ORDER BY) TOrderList
class TOrderClause : public TSQLProduction {
  VG_SYMBOL(TOrderClause, TSQLProduction)
  VG_SQL_VISIT(VisitOrderClause)
  VG_SQL_RULE
};
// TOrderItem ',' TOrderList
VG_SQL_LIST(TOrderList, TSQLProduction);
// TExpression [{OrderType}]
class TOrderItem : public TSQLProduction {
  VG_SYMBOL(TOrderItem, TSQLProduction)
  VG_SQL_VISIT(VisitOrderItem)
  VG_SQL_RULE
};
// ASC | DESC
VG_SQL_CHOICE(TOrderType, TSQLProduction);
// LIMIT TNumericTerminal [TOffset]; used by dialects.
class TLimitClause : public TSQLProduction {
  VG_SYMBOL(TLimitClause, TSQLProduction)
  VG_SQL_VISIT(VisitLimitClause)
  VG_SQL_RULE
};
// TOffsetOperator TNumericTerminal
VG_SQL_SEQUENCE(TOffset, TSQLProduction);
// OFFSET | ','
VG_SQL_CHOICE(TOffsetOperator, TSQLProduction);

// --- INSERT -------------------------------------------------------------------------------------

// INSERT (statement options) [INTO] {InsertTarget} [{InsertColumnList}] {InsertVariants}
class TInsertStatement : public TSQLProduction {
  VG_SYMBOL(TInsertStatement, TSQLProduction)
  VG_SQL_RULE
 public:
  // Called right after the statement keyword: a dialect appends its modifiers here.
  virtual void DefineStatementOptions(TSymbols&) {}
};
// TInsertTableName
VG_SQL_CHOICE(TInsertTarget, TSQLProduction);
// '(' TInsertColumnReferenceList ')'
class TInsertColumnList : public TSQLProduction {
  VG_SYMBOL(TInsertColumnList, TSQLProduction)
  VG_SQL_VISIT(VisitInsertColumnList)
  VG_SQL_RULE
};
// TInsertValuesClause | {SelectStatement}
class TInsertVariants : public TSQLProduction {
  VG_SYMBOL(TInsertVariants, TSQLProduction)
  VG_SQL_STRATEGY(Choice)
  VG_SQL_VISIT(VisitInsertVariants)
  VG_SQL_RULE
};
// VALUES TInsertValuesList
VG_SQL_SEQUENCE(TInsertValuesClause, TSQLProduction);
// TInsertValuesItem ',' TInsertValuesList
class TInsertValuesList : public TSQLProduction {
  VG_SYMBOL(TInsertValuesList, TSQLProduction)
  VG_SQL_STRATEGY(DelimitedList)
  VG_SQL_VISIT(VisitInsertValuesList)
  VG_SQL_RULE
};
// '(' {InsertValuesExpressionList} ')'
VG_SQL_SEQUENCE(TInsertValuesItem, TSQLProduction);
// What follows an INSERT in a dialect.
class TInsertStatementTail : public TSQLProduction {
  VG_SYMBOL(TInsertStatementTail, TSQLProduction)
  VG_SQL_VISIT(VisitInsertStatementTail)
};

// --- UPDATE and DELETE --------------------------------------------------------------------------

// 'UPDATE' (statement options) TTableReferenceList TUpdateSetClause [{UpdateWhereClause}]
class TUpdateStatement : public TSQLProduction {
  VG_SYMBOL(TUpdateStatement, TSQLProduction)
  VG_SQL_RULE
 public:
  // Called right after the statement keyword: a dialect appends its modifiers here.
  virtual void DefineStatementOptions(TSymbols&) {}
};
// SET TColumnExpressionList
class TUpdateSetClause : public TSQLProduction {
  VG_SYMBOL(TUpdateSetClause, TSQLProduction)
  VG_SQL_VISIT(VisitUpdateSetClause)
  VG_SQL_RULE
};
// DELETE (statement options) {DeleteFromClause} [{DeleteWhereClause}]
class TDeleteStatement : public TSQLProduction {
  VG_SYMBOL(TDeleteStatement, TSQLProduction)
  VG_SQL_RULE
 public:
  // Called right after the statement keyword: a dialect appends its modifiers here.
  virtual void DefineStatementOptions(TSymbols&) {}
};
class TDeleteUsingClause : public TSQLProduction {
  VG_SYMBOL(TDeleteUsingClause, TSQLProduction)
  VG_SQL_VISIT(VisitDeleteUsingClause)
};

// --- Bases of dialect clauses -------------------------------------------------------------------

class TWithClause : public TSQLProduction {
  VG_SYMBOL(TWithClause, TSQLProduction)
  VG_SQL_VISIT(VisitWithClause)
};
class TWithClauseItemStatement : public TSQLProduction {
  VG_SYMBOL(TWithClauseItemStatement, TSQLProduction)
  VG_SQL_VISIT(VisitWithClauseItemStatement)
};
class TReturningClause : public TSQLProduction {
  VG_SYMBOL(TReturningClause, TSQLProduction)
  VG_SQL_VISIT(VisitReturningClause)
};
