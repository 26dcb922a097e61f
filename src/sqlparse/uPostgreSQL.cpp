#include "uPostgreSQL.h"

#include "uPostgreSQLDeleteStatement.h"
#include "uPostgreSQLExpression.h"
#include "uPostgreSQLInsertStatement.h"
#include "uPostgreSQLSelectStatement.h"
#include "uPostgreSQLUpdateStatement.h"
#include "uPostgresSQLCommon.h"

#define VG_PG_ROLE(Operation, Class)                 \
  TSymbolClass TPgObjectBuilder::Operation() const { \
    return TSymbolClass::Of<Class>();                \
  }

VG_PG_ROLE(GetSelectStatementClass, TPgSelectStatement)
VG_PG_ROLE(GetInsertStatementClass, TPgInsertStatement)
VG_PG_ROLE(GetUpdateStatementClass, TPgUpdateStatement)
VG_PG_ROLE(GetDeleteStatementClass, TPgDeleteStatement)
VG_PG_ROLE(GetStatementClass, TPgStatement)
VG_PG_ROLE(GetMultExpClass, TPgMultExp)
VG_PG_ROLE(GetDataTypeClass, TPgDataType)
VG_PG_ROLE(GetFromClauseClass, TPgFromClause)
VG_PG_ROLE(GetTableFactorClass, TPgTableFactor)
VG_PG_ROLE(GetInsertVariantsClass, TPgInsertVariants)
VG_PG_ROLE(GetValueClass, TPgValue)
VG_PG_ROLE(GetIdentifierClass, TPgIdentifier)
VG_PG_ROLE(GetSubQueryOperatorClass, TPgSubQueryOperator)
VG_PG_ROLE(GetStringMatchOperatorClass, TPgStringMatchOperator)

#undef VG_PG_ROLE

void TPgSQLGrammar::SetupTokenizer(TTokenizer& tokenizer) {
  TCommonSQLGrammar::SetupTokenizer(tokenizer);
  AddQuote(tokenizer.IdentifierQuotes(), QStringLiteral("'"));
  for (const char* text : {"!~~*", "!~~", "~~*", "~~"})
    tokenizer.CompositeOperators().Add(QString::fromLatin1(text));
}

TCommonObjectBuilderClass TPgSQLGrammar::GetObjectBuilderClass() const {
  return TCommonObjectBuilderClass::Of<TPgObjectBuilder>();
}
