#pragma once
// Productions the PostgreSQL statements share (TPgSQLGrammar, uPostgreSQL): the WITH clause in
// front of any statement, RETURNING, and the PostgreSQL identifier.

#include "uCommonExpression.h"

// [TPgWithClause] TSQLStatement: the statement choice below is the common one, answered with
// the PostgreSQL statement classes.
VG_SQL_SEQUENCE(TPgStatement, TSQLProduction);
// WITH [RECURSIVE] TPgWithClauseList
VG_SQL_SEQUENCE(TPgWithClause, TWithClause);
// TPgWithClauseItem ',' TPgWithClauseList
VG_SQL_LIST(TPgWithClauseList, TSQLProduction);
// {Identifier} [TColumnAlias] AS '(' TPgWithClauseItemStatement ')'
VG_SQL_SEQUENCE(TPgWithClauseItem, TSQLProduction);
// {SelectStatement} | {InsertStatement} | {UpdateStatement} | {DeleteStatement}
VG_SQL_CHOICE(TPgWithClauseItemStatement, TWithClauseItemStatement);
// RETURNING {Columns}
VG_SQL_SEQUENCE(TPgReturningClause, TReturningClause);
// The identifier of the common grammar, under a PostgreSQL name.
VG_SQL_DERIVED(TPgIdentifier, TIdentifier);
