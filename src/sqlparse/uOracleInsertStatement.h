#pragma once
// The INSERT of the Oracle grammar: the common INSERT under a class of its own, so that the
// dialect can grow its own clauses without touching the common rule.

#include "uCommonClasses.h"

// (rule of TInsertStatement)
VG_SQL_DERIVED(TOraInsertStatement, TInsertStatement);
