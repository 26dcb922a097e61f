#pragma once
// The INSERT of the PostgreSQL grammar: DEFAULT VALUES and a trailing RETURNING list.

#include "uCommonClasses.h"

// (rule of TInsertStatement) [TPgReturningClause]
VG_SQL_SEQUENCE(TPgInsertStatement, TInsertStatement);
// (rule of TInsertVariants) | TPgDefaultValues
VG_SQL_CHOICE(TPgInsertVariants, TInsertVariants);
// DEFAULT VALUES
VG_SQL_SEQUENCE(TPgDefaultValues, TSQLProduction);
