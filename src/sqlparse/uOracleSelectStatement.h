#pragma once
// The SELECT productions of the Oracle grammar (TOracleGrammar, uOracle): UNIQUE as a synonym of
// DISTINCT before the column list, MINUS in place of EXCEPT among the set operators, and a LIMIT
// clause after the statement.

#include "uCommonClasses.h"

// (rule of TSelectStatement) [TLimitClause]
VG_SQL_SEQUENCE(TOraSelectStatement, TSelectStatement);
// (rule of TTableFactor)
VG_SQL_DERIVED(TOraTableFactor, TTableFactor);
// TOraRestrictionValue_1 | ALL
VG_SQL_CHOICE(TOraRestrictionValue, TRestrictionValue);
// DISTINCT | UNIQUE
VG_SQL_CHOICE(TOraRestrictionValue_1, TSQLProduction);
// UNION | INTERSECT | MINUS
VG_SQL_CHOICE(TOraUnionOperatorType, TSQLProduction);
