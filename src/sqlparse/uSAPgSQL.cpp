#include "uSAPgSQL.h"

void TSAPgSQLGrammar::FillObjectTypes() {
  TSAGrammar::FillObjectTypes();
  ObjectTypes().Add(satPgType, QStringLiteral("TYPE"));
  ObjectTypes().Add(satPgAggregate, QStringLiteral("AGGREGATE"));
  ObjectTypes().Add(satPgOperator, QStringLiteral("OPERATOR"));
  ObjectTypes().Add(satPgRule, QStringLiteral("RULE"));
  ObjectTypes().Add(satPgLanguage, QStringLiteral("LANGUAGE"));
}

void TSAPgSQLGrammar::DefineDialectStatements(TProduction* production, TSymbols& symbols) {
  for (int objectType : {satPgType, satPgAggregate, satPgOperator})
    AddCommonStatements(production, symbols, QString(), QString(), objectType,
                        {saoCreate, saoAlter, saoDrop});
  AddCommonStatements(production, symbols, QString(), QString(), satPgRule,
                      {saoCreateOrReplace, saoCreate, saoAlter, saoDrop});
  AddOperationRules(production, symbols, QString(), {saoCreate, saoAlter, saoDrop}, satPgLanguage);
}
