#pragma once
// The UPDATE of the PostgreSQL grammar: a trailing RETURNING list.

#include "uCommonClasses.h"

// (rule of TUpdateStatement) [TPgReturningClause]
VG_SQL_SEQUENCE(TPgUpdateStatement, TUpdateStatement);
