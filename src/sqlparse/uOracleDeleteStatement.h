#pragma once
// The DELETE of the Oracle grammar: the common DELETE under a class of its own, so that the
// dialect can grow its own clauses without touching the common rule.

#include "uCommonClasses.h"

// (rule of TDeleteStatement)
VG_SQL_DERIVED(TOraDeleteStatement, TDeleteStatement);
