#pragma once
// The SELECT productions of the MySQL grammar (TMySqlGrammar, uMySql): select modifiers and
// SQL_CACHE, WITH ROLLUP, LIMIT, index hints, STRAIGHT_JOIN and the "= alias" form.

#include "uCommonClasses.h"

// The statement choice of the common grammar, under a MySQL name.
VG_SQL_DERIVED(TMySQLStatement, TSQLStatement);
// (rule of TSelectStatement) [TLimitClause]
VG_SQL_SEQUENCE(TMySelectStatement, TSelectStatement);
// [TMyRestrictionValue] [HIGH_PRIORITY] [STRAIGHT_JOIN] [SQL_SMALL_RESULT] [SQL_BIG_RESULT]
// [SQL_BUFFER_RESULT] [TMySqlSqlCache] [SQL_CALC_FOUND_ROWS]
VG_SQL_SEQUENCE(TMySqlRestriction, TRestriction);
// (rule of TSimpleRestrictionValue) | ALL | DISTINCTROW
VG_SQL_CHOICE(TMyRestrictionValue, TSimpleRestrictionValue);
// 'SQL_CACHE' | 'SQL_NO_CACHE'
VG_SQL_CHOICE(TMySqlSqlCache, TSQLProduction);
// (rule of TGroupClause) [TWithRollupOpt]
VG_SQL_SEQUENCE(TMySqlGroupClause, TGroupClause);
// WITH 'ROLLUP'
VG_SQL_SEQUENCE(TWithRollupOpt, TSQLProduction);
// (rule of TTableFactor) | TTableFactor_01 | TTableFactor_02 | TTableFactor_03 | TTableFactor_04.
// The common alternatives come first, so a table with an index hint is taken by TTableFactor_01
// without the hint, and the hint is left over.
VG_SQL_CHOICE(TMyTableFactor, TTableFactor);
// TValue [TAliasIdOpt] TTFIndexType INDEX '(' TIdentifierList ')'
VG_SQL_SEQUENCE(TTableFactor_02, TSQLProduction);
// USE | IGNORE | FORCE
VG_SQL_CHOICE(TTFIndexType, TSQLProduction);
// (rule of TJoin) | TStraightJoinVariant
VG_SQL_CHOICE(TMyJoin, TJoin);
// STRAIGHT_JOIN {TableFactor} [TJoinCondition_01]
VG_SQL_SEQUENCE(TStraightJoinVariant, TJoinVariant);
// (rule of TAliasIdOpt) | TMyAliasID
VG_SQL_CHOICE(TMyAliasIDOpt, TAliasIdOpt);
// '=' {Identifier}
VG_SQL_SEQUENCE(TMyAliasID, TSQLProduction);
// The sub-select of the common grammar, under a MySQL name.
VG_SQL_DERIVED(TMySubSelectStatement, TSubSelectStatement);
