#pragma once
// The SELECT productions of the T-SQL grammar (TMSSQLGrammar, uMSSql): TOP n [PERCENT] [WITH TIES]
// before the column list, and OFFSET ... ROWS FETCH NEXT ... ROWS ONLY after ORDER BY.

#include "uCommonClasses.h"

// {Restriction} [TMSTopParameter] TColumnList
VG_SQL_SEQUENCE(TMSColumns, TColumns);
// TOP (reserved) (TNumericTerminal | '(' TExpression ')') [PERCENT] [WITH TIES]
VG_SQL_SEQUENCE(TMSTopParameter, TSQLProduction);
// TNumericTerminal | '(' TExpression ')'
VG_SQL_CHOICE(TMSTopCount, TSQLProduction);
// '(' TExpression ')'
VG_SQL_SEQUENCE(TMSParenthesizedCount, TSQLProduction);
// (rule of TOrderClause) [TMSOffsetFetch]
VG_SQL_SEQUENCE(TMSOrderClause, TOrderClause);
// OFFSET TNumericTerminal (ROWS | ROW) [FETCH (NEXT | FIRST) TNumericTerminal (ROWS | ROW) ONLY]
VG_SQL_SEQUENCE(TMSOffsetFetch, TSQLProduction);
// FETCH (NEXT | FIRST) TNumericTerminal (ROWS | ROW) ONLY
VG_SQL_SEQUENCE(TMSFetchClause, TSQLProduction);
// ROWS | ROW
VG_SQL_CHOICE(TMSRowsWord, TSQLProduction);
// NEXT | FIRST
VG_SQL_CHOICE(TMSFetchWord, TSQLProduction);
