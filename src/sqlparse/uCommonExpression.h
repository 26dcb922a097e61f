#pragma once
// The expression productions of the common SQL grammar: boolean, bit, comparison and arithmetic
// operators, the predicates, values, data types, identifiers and the lists INSERT and UPDATE use.
//
// Precedence follows from the rule structure, lowest first: OR (also "||"); AND (also "&&"); the
// bit operators and the unary "~"; NOT (also "!"); one predicate; addition and subtraction;
// multiplication, division, DIV and "%"; an optional sign; a value. Each binary level is a choice
// between "operand, operator, the same level again" and the operand alone, longer form first,
// so chains nest to the right: a - b - c is a - (b - c). The tree shape serves the formatter; it
// is not meant for evaluation.

#include "uCommonClasses.h"

// --- Boolean and bit operators ------------------------------------------------------------------

// TExpression_01 | TAndExp
class TExpression : public TSQLProduction {
  VG_SYMBOL(TExpression, TSQLProduction)
  VG_SQL_STRATEGY(Choice)
  VG_SQL_VISIT(VisitExpression)
  VG_SQL_RULE
};
// TAndExp {OrOperator} TExpression
VG_SQL_SEQUENCE(TExpression_01, TSQLProduction);
// OR | '||'
class TOrOperator : public TSQLProduction {
  VG_SYMBOL(TOrOperator, TSQLProduction)
  VG_SQL_STRATEGY(Choice)
  VG_SQL_VISIT(VisitOrOperator)
  VG_SQL_RULE
};
// TAndExp_01 | TBitExp
VG_SQL_CHOICE(TAndExp, TSQLProduction);
// TBitExp {AndOperator} TAndExp
VG_SQL_SEQUENCE(TAndExp_01, TSQLProduction);
// AND | '&&'
class TAndOperator : public TSQLProduction {
  VG_SYMBOL(TAndOperator, TSQLProduction)
  VG_SQL_STRATEGY(Choice)
  VG_SQL_VISIT(VisitAndOperator)
  VG_SQL_RULE
};
// TBitBinaryExp | TBitUnaryExp | TNotExp
VG_SQL_CHOICE(TBitExp, TSQLProduction);
// TNotExp {BitBinaryOperator} TBitExp
VG_SQL_SEQUENCE(TBitBinaryExp, TSQLProduction);
// '|' | '<<' | '>>' | '^' | '#' | '&'. The tokenizer reads "#" as a line comment and "<<" as
// two tokens, so those two alternatives never match.
VG_SQL_CHOICE(TBitBinaryOperator, TSQLProduction);
// '~' TNotExp
VG_SQL_SEQUENCE(TBitUnaryExp, TSQLProduction);
// [{NotOperator}] TPredExp
VG_SQL_SEQUENCE(TNotExp, TSQLProduction);
// NOT | '!'
VG_SQL_CHOICE(TNotOperator, TSQLProduction);

// --- Predicates ---------------------------------------------------------------------------------

// TBetweenExp | TIsExp | TIsNullNotNullExp | TInExp | TDistinctExp | TComparisonExp | TStringExp
// | TAddExp
VG_SQL_CHOICE(TPredExp, TSQLProduction);
// TAddExp [NOT] BETWEEN TAddExp AND TAddExp
VG_SQL_SEQUENCE(TBetweenExp, TSQLProduction);
// TAddExp IS [NOT] {ConstantValue}
VG_SQL_SEQUENCE(TIsExp, TSQLProduction);
// TAddExp TIsNullNotNullOperator
VG_SQL_SEQUENCE(TIsNullNotNullExp, TSQLProduction);
// 'ISNULL' | 'NOTNULL'
VG_SQL_CHOICE(TIsNullNotNullOperator, TSQLProduction);
// TAddExp [NOT] IN {Tuple}
VG_SQL_SEQUENCE(TInExp, TSQLProduction);
// TAddExp IS DISTINCT FROM TAddExp
VG_SQL_SEQUENCE(TDistinctExp, TSQLProduction);
// TAddExp {ComparisonOperator} TAddExp
VG_SQL_SEQUENCE(TComparisonExp, TSQLProduction);
// '==' | '=' | '<>' | '!=' | '>' | '<' | '>=' | '<='
class TComparsionOperator : public TSQLProduction {
  VG_SYMBOL(TComparsionOperator, TSQLProduction)
  VG_SQL_STRATEGY(Choice)
  VG_SQL_VISIT(VisitComparisonOperator)
  VG_SQL_RULE
};
// TAddExp [NOT] {StringMatchOperator} TLikeOperand [TEscape]
VG_SQL_SEQUENCE(TStringExp, TSQLProduction);
VG_SQL_DERIVED(TCustomStringMatchOperator, TSQLProduction);
// TLikeOperator
VG_SQL_CHOICE(TStandardStringMatchOperator, TCustomStringMatchOperator);
// [NOT] LIKE
VG_SQL_SEQUENCE(TLikeOperator, TSQLProduction);
// TFunction | {StringLiteral} | {Expression}
VG_SQL_CHOICE(TLikeOperand, TSQLProduction);
// ESCAPE TLikeOperand
VG_SQL_SEQUENCE(TEscape, TSQLProduction);

// --- Arithmetic ---------------------------------------------------------------------------------

// TAddBinaryExp | {MultExp}
VG_SQL_CHOICE(TAddExp, TSQLProduction);
// {MultExp} {AddBinaryOperator} TAddExp
VG_SQL_SEQUENCE(TAddBinaryExp, TSQLProduction);
// '+' | '-'
VG_SQL_CHOICE(TAddBinaryOperator, TSQLProduction);
// TMultExp_01 | TPriorExp
VG_SQL_CHOICE(TMultExp, TSQLProduction);
// TPriorExp {MultBinaryOperator} TMultExp
VG_SQL_SEQUENCE(TMultExp_01, TSQLProduction);
// '*' | '/' | DIV | '%'
VG_SQL_CHOICE(TMultBinaryOperator, TSQLProduction);
// TNegateExp | TPositiveExp
VG_SQL_CHOICE(TPriorExp, TSQLProduction);
// ['-'] {Value}: every value with or without a leading minus.
VG_SQL_SEQUENCE(TNegateExp, TSQLProduction);
// ['+'] {Value}: reached only for a leading plus.
VG_SQL_SEQUENCE(TPositiveExp, TSQLProduction);

// --- Values -------------------------------------------------------------------------------------

// TNumericTerminal | {Tuple} | {Function} | {CaseClause} | {ColumnReference} | {ConstantValue}
// | {SubQuery} | {Cast} | TQueryParameter. A name followed by "(" is a call.
VG_SQL_CHOICE(TValue, TSQLProduction);
// NULL | TRUE | FALSE | UNKNOWN | DEFAULT | TNumericTerminal | {StringLiteral} | '*'
VG_SQL_CHOICE(TConstantValue, TSQLProduction);
// TTextTerminal (a plain word, a number or a quoted string)
VG_SQL_SEQUENCE(TStringLiteral, TSQLProduction);
// ':' {Identifier}
VG_SQL_SEQUENCE(TQueryParameter, TSQLProduction);
// TSelectTuple | TExpressionTuple
class TTuple : public TSQLProduction {
  VG_SYMBOL(TTuple, TSQLProduction)
  VG_SQL_STRATEGY(Choice)
  VG_SQL_VISIT(VisitTuple)
  VG_SQL_RULE
};
// '(' {SelectStatement} ')'
VG_SQL_SEQUENCE(TSelectTuple, TSQLProduction);
// '(' TExpressionList ')'
class TExpressionTuple : public TSQLProduction {
  VG_SYMBOL(TExpressionTuple, TSQLProduction)
  VG_SQL_VISIT(VisitExpressionTuple)
  VG_SQL_RULE
};
// {Expression} ',' TExpressionList
VG_SQL_LIST(TExpressionList, TSQLProduction);
// TFunctionIdentifier '(' [TAggregateOption] [TExpressionList] ')'
VG_SQL_SEQUENCE(TFunction, TSQLProduction);
class TCustomIdentifier : public TSQLProduction {
  VG_SYMBOL(TCustomIdentifier, TSQLProduction)
  VG_SQL_STRATEGY(DelimitedList)
};
// TFunctionIdentifierItem '.' TFunctionIdentifier
VG_SQL_LIST(TFunctionIdentifier, TCustomIdentifier);
VG_SQL_DERIVED(TCustomIdentifierItem, TSQLProduction);
// TIdentifierTerminal
class TFunctionIdentifierItem : public TCustomIdentifierItem {
  VG_SYMBOL(TFunctionIdentifierItem, TCustomIdentifierItem)
  VG_SQL_VISIT(VisitFunctionIdentifierItem)
  VG_SQL_RULE
};
// ALL | DISTINCT
VG_SQL_CHOICE(TAggregateOption, TSQLProduction);
// {SubQueryOperator} {Tuple}
VG_SQL_SEQUENCE(TSubQuery, TSQLProduction);
// EXISTS | ANY | SOME
VG_SQL_CHOICE(TSubQueryOperator, TSQLProduction);

// --- CASE and CAST ------------------------------------------------------------------------------

// CASE [TExpression] TCaseWhenChain [TCaseElse] TCaseEnd
class TCaseClause : public TSQLProduction {
  VG_SYMBOL(TCaseClause, TSQLProduction)
  VG_SQL_VISIT(VisitCaseClause)
  VG_SQL_RULE
};
// {CaseWhen} [TCaseWhenChain]
class TCaseWhenChain : public TSQLProduction {
  VG_SYMBOL(TCaseWhenChain, TSQLProduction)
  VG_SQL_VISIT(VisitCaseWhenChain)
  VG_SQL_RULE
};
// WHEN TExpression TCaseThen
VG_SQL_SEQUENCE(TCaseWhen, TSQLProduction);
// THEN TExpression
class TCaseThen : public TSQLProduction {
  VG_SYMBOL(TCaseThen, TSQLProduction)
  VG_SQL_VISIT(VisitCaseThen)
  VG_SQL_RULE
};
// ELSE TExpression
class TCaseElse : public TSQLProduction {
  VG_SYMBOL(TCaseElse, TSQLProduction)
  VG_SQL_VISIT(VisitCaseElse)
  VG_SQL_RULE
};
// END
class TCaseEnd : public TSQLProduction {
  VG_SYMBOL(TCaseEnd, TSQLProduction)
  VG_SQL_VISIT(VisitCaseEnd)
  VG_SQL_RULE
};
// TStandardCast
VG_SQL_SEQUENCE(TCast, TSQLProduction);
VG_SQL_DERIVED(TCastVariant, TSQLProduction);
// CAST '(' TExpression AS TDataType ')': always TDataType, whatever the builder answers for
// the data type role.
VG_SQL_SEQUENCE(TStandardCast, TCastVariant);

// --- Data types ---------------------------------------------------------------------------------

// {BuiltinDataType} | {Function} | {Identifier}
VG_SQL_CHOICE(TDataType, TSQLProduction);
// The multi-word types.
VG_SQL_CHOICE(TBuiltinDataType, TSQLProduction);
VG_SQL_DERIVED(TMultiwordDataType, TSQLProduction);
// 'CHARACTER' 'VARYING'
VG_SQL_SEQUENCE(TCharacterVaryingDataType, TMultiwordDataType);
// 'CHARACTER' 'LARGE' 'OBJECT'
VG_SQL_SEQUENCE(TCharacterLargeObjectDataType, TMultiwordDataType);
// 'BINARY' 'LARGE' 'OBJECT'
VG_SQL_SEQUENCE(TBinaryLargeObjectDataType, TMultiwordDataType);
// 'DOUBLE' 'PRECISION'
VG_SQL_SEQUENCE(TDoublePrecisionDataType, TMultiwordDataType);
// 'TIMESTAMP' WITH 'TIME' 'ZONE'
VG_SQL_SEQUENCE(TTimeStampWithTimeZone, TMultiwordDataType);

// --- Names --------------------------------------------------------------------------------------

// TColumnReference_01 | TColumnReference_02 | {Identifier}. The identifier list takes every
// dotted part, so dotted names are matched by the last alternative.
class TColumnReference : public TSQLProduction {
  VG_SYMBOL(TColumnReference, TSQLProduction)
  VG_SQL_STRATEGY(Choice)
  VG_SQL_VISIT(VisitColumnReference)
  VG_SQL_RULE
};
// {Identifier} '.' TTableName
VG_SQL_SEQUENCE(TColumnReference_01, TSQLProduction);
// {Identifier} '.' {Identifier} '.' TTableName
VG_SQL_SEQUENCE(TColumnReference_02, TSQLProduction);
VG_SQL_DERIVED(TSimpleTableName, TSQLProduction);
// {Identifier} | '*' | '+' | '-'
VG_SQL_CHOICE(TTableName, TSimpleTableName);
// {Identifier}
VG_SQL_SEQUENCE(TInsertTableName, TSimpleTableName);
// TIdentifierItem '.' {Identifier}: a.b.c and t.* are one identifier.
VG_SQL_LIST(TIdentifier, TCustomIdentifier);
// TArrayCell | TIdentifierTerminal | '*'
class TIdentifierItem : public TCustomIdentifierItem {
  VG_SYMBOL(TIdentifierItem, TCustomIdentifierItem)
  VG_SQL_STRATEGY(Choice)
  VG_SQL_VISIT(VisitIdentifierItem)
  VG_SQL_RULE
};
// TIdentifierTerminal '[' TNumericTerminal ']'
VG_SQL_SEQUENCE(TArrayCell, TSQLProduction);

// --- Lists of INSERT and UPDATE -----------------------------------------------------------------

// {ColumnReference} ',' TColumnReferenceList
class TColumnReferenceList : public TSQLProduction {
  VG_SYMBOL(TColumnReferenceList, TSQLProduction)
  VG_SQL_STRATEGY(DelimitedList)
  VG_SQL_VISIT(VisitColumnReferenceList)
  VG_SQL_RULE
};
// TColumnExpressionItem ',' TColumnExpressionList
VG_SQL_LIST(TColumnExpressionList, TSQLProduction);
// {ColumnReference} '=' TExpression
class TColumnExpressionItem : public TSQLProduction {
  VG_SYMBOL(TColumnExpressionItem, TSQLProduction)
  VG_SQL_VISIT(VisitColumnExpressionItem)
  VG_SQL_RULE
};
// TInsertColumnReference ',' TInsertColumnReferenceList
class TInsertColumnReferenceList : public TSQLProduction {
  VG_SYMBOL(TInsertColumnReferenceList, TSQLProduction)
  VG_SQL_STRATEGY(DelimitedList)
  VG_SQL_VISIT(VisitInsertColumnReferenceList)
  VG_SQL_RULE
};
// {ColumnReference}
class TInsertColumnReference : public TSQLProduction {
  VG_SYMBOL(TInsertColumnReference, TSQLProduction)
  VG_SQL_VISIT(VisitInsertColumnReference)
  VG_SQL_RULE
};
// TInsertValuesExpression ',' TInsertValuesExpressionList
class TInsertValuesExpressionList : public TSQLProduction {
  VG_SYMBOL(TInsertValuesExpressionList, TSQLProduction)
  VG_SQL_STRATEGY(DelimitedList)
  VG_SQL_VISIT(VisitInsertValuesExpressionList)
  VG_SQL_RULE
};
// TExpression | DEFAULT
class TInsertValuesExpression : public TSQLProduction {
  VG_SYMBOL(TInsertValuesExpression, TSQLProduction)
  VG_SQL_STRATEGY(Choice)
  VG_SQL_VISIT(VisitInsertValuesExpression)
  VG_SQL_RULE
};
