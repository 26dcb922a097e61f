#pragma once
// The DELETE of the PostgreSQL grammar: a trailing RETURNING list. Its FROM clause is the
// PostgreSQL one, through the builder (the DELETE's FROM role follows the FROM role).

#include "uCommonClasses.h"

// (rule of TDeleteStatement) [TPgReturningClause]
VG_SQL_SEQUENCE(TPgDeleteStatement, TDeleteStatement);
