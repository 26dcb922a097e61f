#include "uMySql.h"

#include "uMySqlDeleteStatement.h"
#include "uMySqlExpression.h"
#include "uMySqlInsertStatement.h"
#include "uMySqlSelectStm.h"
#include "uMySqlUpdateStatement.h"

#define VG_MY_ROLE(Operation, Class)                    \
  TSymbolClass TMySqlObjectBuilder::Operation() const { \
    return TSymbolClass::Of<Class>();                   \
  }

VG_MY_ROLE(GetSelectStatementClass, TMySelectStatement)
VG_MY_ROLE(GetInsertStatementClass, TMyInsertStatement)
VG_MY_ROLE(GetUpdateStatementClass, TMyUpdateStatement)
VG_MY_ROLE(GetDeleteStatementClass, TMyDeleteStatement)
VG_MY_ROLE(GetStatementClass, TMySQLStatement)
VG_MY_ROLE(GetRestrictionClass, TMySqlRestriction)
VG_MY_ROLE(GetComparisonOperatorClass, TMyComparsionOperator)
VG_MY_ROLE(GetCastClass, TMySqlCast)
VG_MY_ROLE(GetDataTypeClass, TMySqlType)
VG_MY_ROLE(GetGroupClauseClass, TMySqlGroupClause)
VG_MY_ROLE(GetTableFactorClass, TMyTableFactor)
VG_MY_ROLE(GetAliasIdOptClass, TMyAliasIDOpt)
VG_MY_ROLE(GetInsertVariantsClass, TMySqlInsertVariants)
VG_MY_ROLE(GetDeleteFromClauseClass, TMyDeleteFromClause)
VG_MY_ROLE(GetJoinClass, TMyJoin)
VG_MY_ROLE(GetSubSelectStatementClass, TMySubSelectStatement)
VG_MY_ROLE(GetValueClass, TMyValue)
VG_MY_ROLE(GetStringLiteralClass, TMyStringLiteral)

#undef VG_MY_ROLE

void TMySqlGrammar::SetupTokenizer(TTokenizer& tokenizer) {
  TCommonSQLGrammar::SetupTokenizer(tokenizer);
  AddQuote(tokenizer.StringQuotes(), QStringLiteral("`"));
  AddQuote(tokenizer.IdentifierQuotes(), QStringLiteral("`"));
}

void TMySqlGrammar::GetCompositeOperators(QStringList& list) const {
  TCommonSQLGrammar::GetCompositeOperators(list);
  list.prepend(QStringLiteral("<=>"));
}

TCommonObjectBuilderClass TMySqlGrammar::GetObjectBuilderClass() const {
  return TCommonObjectBuilderClass::Of<TMySqlObjectBuilder>();
}
