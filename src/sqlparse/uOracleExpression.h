#pragma once
// The expression productions of the Oracle grammar (TOracleGrammar, uOracle): a column reference
// may carry the outer-join marker of the older join syntax, b.id(+).

#include "uCommonExpression.h"

// TColumnReference [TOraOuterJoinExOperator]
VG_SQL_SEQUENCE(TOraColumnReference, TSQLProduction);
// '(' '+' ')': three tokens, so blanks between them are allowed as the server allows them.
VG_SQL_SEQUENCE(TOraOuterJoinExOperator, TSQLProduction);
