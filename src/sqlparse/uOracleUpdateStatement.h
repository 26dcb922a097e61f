#pragma once
// The UPDATE of the Oracle grammar: the common UPDATE under a class of its own, so that the
// dialect can grow its own clauses without touching the common rule.

#include "uCommonClasses.h"

// (rule of TUpdateStatement)
VG_SQL_DERIVED(TOraUpdateStatement, TUpdateStatement);
