/*
 * Answers roles of the common object builder with the Oracle productions. A rule that asks the
 * builder for a role gets the class bound here, while a rule that names a class directly bypasses
 * the binding, so a new production takes effect just where its role is asked for.
 */
#include "uOracleObjectBuilder.h"

#include "uOracle.h"
#include "uOracleDeleteStatement.h"
#include "uOracleExpression.h"
#include "uOracleInsertStatement.h"
#include "uOracleSelectStatement.h"
#include "uOracleUpdateStatement.h"

VG_BUILDER_ROLE(TOraObjectBuilder, GetSelectStatementClass, TOraSelectStatement)
VG_BUILDER_ROLE(TOraObjectBuilder, GetInsertStatementClass, TOraInsertStatement)
VG_BUILDER_ROLE(TOraObjectBuilder, GetUpdateStatementClass, TOraUpdateStatement)
VG_BUILDER_ROLE(TOraObjectBuilder, GetDeleteStatementClass, TOraDeleteStatement)
VG_BUILDER_ROLE(TOraObjectBuilder, GetStatementClass, TOraSQLStatement)
VG_BUILDER_ROLE(TOraObjectBuilder, GetRestrictionValueClass, TOraRestrictionValue)
VG_BUILDER_ROLE(TOraObjectBuilder, GetColumnReferenceClass, TOraColumnReference)
VG_BUILDER_ROLE(TOraObjectBuilder, GetTableFactorClass, TOraTableFactor)
VG_BUILDER_ROLE(TOraObjectBuilder, GetUnionOperatorTypeClass, TOraUnionOperatorType)
