/*
 * Connects the T-SQL productions to the common grammar. The builder names the class for each role
 * the dialect replaces, and the grammar supplies that builder along with its extra quotes and
 * operators.
 */
#include "uMSSql.h"

#include "uMSSQLExpression.h"
#include "uMSSQLSelectStatement.h"

VG_BUILDER_ROLE(TMSObjectBuilder, GetStatementClass, TMSStatement)
VG_BUILDER_ROLE(TMSObjectBuilder, GetFunctionClass, TMSSQLFunction)
VG_BUILDER_ROLE(TMSObjectBuilder, GetColumnsClass, TMSColumns)
VG_BUILDER_ROLE(TMSObjectBuilder, GetValueClass, TMSSQLValue)
VG_BUILDER_ROLE(TMSObjectBuilder, GetStringLiteralClass, TMSSqlStringLiteral)
VG_BUILDER_ROLE(TMSObjectBuilder, GetIdentifierClass, TMSSqlIdentifier)
VG_BUILDER_ROLE(TMSObjectBuilder, GetOrderClauseClass, TMSOrderClause)

void TMSSQLGrammar::SetupTokenizer(TTokenizer& tokenizer) {
  TCommonSQLGrammar::SetupTokenizer(tokenizer);
  AddQuotePair(tokenizer.IdentifierQuotes(), QStringLiteral("["), QStringLiteral("]"));
}

// The two dots must reach the parser as one token, because TMSIdentifierDBExt matches them as a
// single constant.
void TMSSQLGrammar::GetCompositeOperators(QStringList& list) const {
  TCommonSQLGrammar::GetCompositeOperators(list);
  list.prepend(QStringLiteral(".."));
}

TCommonObjectBuilderClass TMSSQLGrammar::GetObjectBuilderClass() const {
  return TCommonObjectBuilderClass::Of<TMSObjectBuilder>();
}
