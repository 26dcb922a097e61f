/*
 * Connects the MySQL productions to the common grammar. The grammar adjusts the tokenizer and the
 * operator list, and hands out the builder class through which common rules find their MySQL
 * replacements. Each override that extends a common setting calls the common version first and
 * then adds to its result.
 */
#include "uMySql.h"

#include "uMySqlDeleteStatement.h"
#include "uMySqlExpression.h"
#include "uMySqlInsertStatement.h"
#include "uMySqlSelectStm.h"
#include "uMySqlUpdateStatement.h"

// A rule that asks Builder() for a role gets the class named here, so it picks up the MySQL form
// without being changed. A rule that names a class directly, as TMySqlCast_02 does with
// TMySqlType, does not go through this table.
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetSelectStatementClass, TMySelectStatement)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetInsertStatementClass, TMyInsertStatement)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetUpdateStatementClass, TMyUpdateStatement)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetDeleteStatementClass, TMyDeleteStatement)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetStatementClass, TMySQLStatement)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetRestrictionClass, TMySqlRestriction)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetComparisonOperatorClass, TMyComparsionOperator)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetCastClass, TMySqlCast)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetDataTypeClass, TMySqlType)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetGroupClauseClass, TMySqlGroupClause)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetTableFactorClass, TMyTableFactor)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetAliasIdOptClass, TMyAliasIDOpt)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetInsertVariantsClass, TMySqlInsertVariants)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetDeleteFromClauseClass, TMyDeleteFromClause)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetJoinClass, TMyJoin)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetSubSelectStatementClass, TMySubSelectStatement)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetValueClass, TMyValue)
VG_BUILDER_ROLE(TMySqlObjectBuilder, GetStringLiteralClass, TMyStringLiteral)

void TMySqlGrammar::SetupTokenizer(TTokenizer& tokenizer) {
  TCommonSQLGrammar::SetupTokenizer(tokenizer);
  AddQuote(tokenizer.StringQuotes(), QStringLiteral("`"));
  AddQuote(tokenizer.IdentifierQuotes(), QStringLiteral("`"));
}

// If "<=" were matched first, a <=> b would be split into "<=" and ">", and TMyComparsionOperator
// would not find its token.
void TMySqlGrammar::GetCompositeOperators(QStringList& list) const {
  TCommonSQLGrammar::GetCompositeOperators(list);
  list.prepend(QStringLiteral("<=>"));
}

TCommonObjectBuilderClass TMySqlGrammar::GetObjectBuilderClass() const {
  return TCommonObjectBuilderClass::Of<TMySqlObjectBuilder>();
}
