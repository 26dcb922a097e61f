/*
 * Sets up the PostgreSQL dialect in two places: the object builder swaps in its productions role
 * by role, and the tokenizer setup adds quotes and operators to the common ones. The two belong
 * together, since the operator productions match spellings that the tokenizer must deliver as one
 * token.
 */
#include "uPostgreSQL.h"

#include "uPostgreSQLDeleteStatement.h"
#include "uPostgreSQLExpression.h"
#include "uPostgreSQLInsertStatement.h"
#include "uPostgreSQLSelectStatement.h"
#include "uPostgreSQLUpdateStatement.h"
#include "uPostgresSQLCommon.h"

// Rules reach these classes by asking the builder, as TPgArrayConstructor_02 does for its SELECT,
// so a nested statement stays in this dialect.
VG_BUILDER_ROLE(TPgObjectBuilder, GetSelectStatementClass, TPgSelectStatement)
VG_BUILDER_ROLE(TPgObjectBuilder, GetInsertStatementClass, TPgInsertStatement)
VG_BUILDER_ROLE(TPgObjectBuilder, GetUpdateStatementClass, TPgUpdateStatement)
VG_BUILDER_ROLE(TPgObjectBuilder, GetDeleteStatementClass, TPgDeleteStatement)
VG_BUILDER_ROLE(TPgObjectBuilder, GetStatementClass, TPgStatement)
VG_BUILDER_ROLE(TPgObjectBuilder, GetMultExpClass, TPgMultExp)
VG_BUILDER_ROLE(TPgObjectBuilder, GetDataTypeClass, TPgDataType)
VG_BUILDER_ROLE(TPgObjectBuilder, GetFromClauseClass, TPgFromClause)
VG_BUILDER_ROLE(TPgObjectBuilder, GetTableFactorClass, TPgTableFactor)
VG_BUILDER_ROLE(TPgObjectBuilder, GetInsertVariantsClass, TPgInsertVariants)
VG_BUILDER_ROLE(TPgObjectBuilder, GetValueClass, TPgValue)
VG_BUILDER_ROLE(TPgObjectBuilder, GetIdentifierClass, TPgIdentifier)
VG_BUILDER_ROLE(TPgObjectBuilder, GetSubQueryOperatorClass, TPgSubQueryOperator)
VG_BUILDER_ROLE(TPgObjectBuilder, GetStringMatchOperatorClass, TPgStringMatchOperator)

void TPgSQLGrammar::SetupTokenizer(TTokenizer& tokenizer) {
  TCommonSQLGrammar::SetupTokenizer(tokenizer);
  AddQuote(tokenizer.IdentifierQuotes(), QStringLiteral("'"));
  // Dollar-quoted strings are literals: read as one token, they are never re-spaced or re-cased.
  AddQuote(tokenizer.IdentifierQuotes(), QStringLiteral("$"));
  // Longer spellings stand before their own prefixes, !~~* before !~~ and ~~* before ~~. Keep that
  // order when adding one, so that a scan in list order meets the longer operator first.
  for (const char* text : {"!~~*", "!~~", "~~*", "~~"})
    tokenizer.CompositeOperators().Add(QString::fromLatin1(text));
}

TCommonObjectBuilderClass TPgSQLGrammar::GetObjectBuilderClass() const {
  // This answer puts the role bindings above into effect for the grammar.
  return TCommonObjectBuilderClass::Of<TPgObjectBuilder>();
}
