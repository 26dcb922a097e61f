#pragma once
// The expression productions of the PostgreSQL grammar (TPgSQLGrammar, uPostgreSQL): the ::
// cast, array constructors and array types, ALL as sub-query operator, ILIKE, the ~~ operator
// family and SIMILAR TO.

#include "uCommonExpression.h"

// (rule of TValue) | TPgArrayConstructor_01 | TPgArrayConstructor_02
VG_SQL_CHOICE(TPgValue, TValue);
// ARRAY '[' TExpressionList ']'
VG_SQL_SEQUENCE(TPgArrayConstructor_01, TSQLProduction);
// ARRAY '(' {SelectStatement} ')'
VG_SQL_SEQUENCE(TPgArrayConstructor_02, TSQLProduction);
// TPgStandardCast | (rule of TMultExp). The cast is tried first: in a::int * 2 it takes a::int,
// and the multiplication is never tried, so the text does not parse.
VG_SQL_CHOICE(TPgMultExp, TMultExp);
// TPriorExp '::' TPgDataType
VG_SQL_SEQUENCE(TPgStandardCast, TSQLProduction);
// TPgDataTypeArray | (rule of TDataType)
VG_SQL_CHOICE(TPgDataType, TDataType);
// {Identifier} '[' ']'
VG_SQL_SEQUENCE(TPgDataTypeArray, TSQLProduction);
// (rule of TSubQueryOperator) | ALL
VG_SQL_CHOICE(TPgSubQueryOperator, TSubQueryOperator);
// (rule of TStandardStringMatchOperator) | TPgILikeOperator | TPgLikeShortOperator
// | TPgILikeShortOperator | TPgSimilarToOperator
VG_SQL_CHOICE(TPgStringMatchOperator, TStandardStringMatchOperator);
// [NOT] ILIKE
VG_SQL_SEQUENCE(TPgILikeOperator, TSQLProduction);
// '!~~' | '~~'
VG_SQL_CHOICE(TPgLikeShortOperator, TSQLProduction);
// '!~~*' | '~~*'
VG_SQL_CHOICE(TPgILikeShortOperator, TSQLProduction);
// [NOT] SIMILAR TO
VG_SQL_SEQUENCE(TPgSimilarToOperator, TSQLProduction);
