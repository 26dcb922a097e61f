#pragma once
// The expression productions of the MySQL grammar (TMySqlGrammar, uMySql): GROUP_CONCAT,
// INTERVAL, the <=> comparison, CONVERT, and character-set introducers and COLLATE on string
// literals.

#include "uCommonExpression.h"

// TMyGroupConcat | TMyDateTimeInterval | (rule of TValue)
VG_SQL_CHOICE(TMyValue, TValue);
// 'GROUP_CONCAT' '(' TMyGroupConcatExpressionList [TOrderClause] [TMyGroupConcatSeparatorClause] ')'
VG_SQL_SEQUENCE(TMyGroupConcat, TSQLProduction);
// ['DISTINCT'] TExpressionList
VG_SQL_SEQUENCE(TMyGroupConcatExpressionList, TSQLProduction);
// 'SEPARATOR' {StringLiteral}
VG_SQL_SEQUENCE(TMyGroupConcatSeparatorClause, TSQLProduction);
// INTERVAL {Expression} TMyDateTimeIntervalUnit
VG_SQL_SEQUENCE(TMyDateTimeInterval, TSQLProduction);
// The units, each one whole token: 'MICROSECOND' | 'SECOND' | ... | 'YEAR_MONTH'
VG_SQL_CHOICE(TMyDateTimeIntervalUnit, TSQLProduction);
// '<=>' | (rule of TComparsionOperator)
VG_SQL_CHOICE(TMyComparsionOperator, TComparsionOperator);
// (rule of TCast) | TMySqlCast_02 | TMySqlCast_03
VG_SQL_CHOICE(TMySqlCast, TCast);
// CONVERT '(' TExpression ',' TMySqlType ')'
VG_SQL_SEQUENCE(TMySqlCast_02, TSQLProduction);
// CONVERT '(' TExpression USING TIdentifier ')'
VG_SQL_SEQUENCE(TMySqlCast_03, TSQLProduction);
// TFunction | (rule of TDataType)
VG_SQL_CHOICE(TMySqlType, TDataType);
// [TMyStringLiteralCharset] TTextTerminal [TMyStringLiteralCollation]
VG_SQL_SEQUENCE(TMyStringLiteral, TSQLProduction);
// The character-set introducers: _BIG5 | _DEC8 | ... | _EUCJPMS
VG_SQL_CHOICE(TMyStringLiteralCharset, TSQLProduction);
// COLLATE {Value}
VG_SQL_SEQUENCE(TMyStringLiteralCollation, TSQLProduction);
