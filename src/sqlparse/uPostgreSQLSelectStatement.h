#pragma once
// The SELECT productions of the PostgreSQL grammar (TPgSQLGrammar, uPostgreSQL): LIMIT and
// OFFSET, LATERAL, and function calls with a column definition list in FROM.

#include "uCommonClasses.h"

// (rule of TSelectStatement) [TLimitClause]
VG_SQL_SEQUENCE(TPgSelectStatement, TSelectStatement);
// FROM TPgFromClauseVariant
VG_SQL_SEQUENCE(TPgFromClause, TFromClause);
// TFromTableReferenceList
VG_SQL_CHOICE(TPgFromClauseVariant, TSQLProduction);
// TPgFunctionFromClauseVariant | (rule of TTableFactor) | TPgTableFactor_01 | TPgTableFactor_04
VG_SQL_CHOICE(TPgTableFactor, TTableFactor);
// {Function} TPgCursor
VG_SQL_SEQUENCE(TPgFunctionFromClauseVariant, TSQLProduction);
// {Identifier} '(' TPgCursorColumnList ')'
VG_SQL_SEQUENCE(TPgCursor, TSQLProduction);
// TPgCursorColumnItem ',' TPgCursorColumnList
VG_SQL_LIST(TPgCursorColumnList, TSQLProduction);
// TColumnSource TPgDataType
VG_SQL_SEQUENCE(TPgCursorColumnItem, TSQLProduction);
// LATERAL (rule of TTableFactor_01)
VG_SQL_SEQUENCE(TPgTableFactor_01, TTableFactor_01);
// LATERAL (rule of TTableFactor_04)
VG_SQL_SEQUENCE(TPgTableFactor_04, TTableFactor_04);
