/*
 * Adds the Oracle statement forms to the shared grammar. Tables of codes and words are extended
 * after the inherited entries, and so are the data manipulation forms, but the object statements
 * go in ahead of the common ones.
 */
#include "uSAOracle.h"

void TSAOracleGrammar::FillOperations() {
  TSAGrammar::FillOperations();
  // Three words make one operation, with a code apart from the plain insert.
  Operations().Add(saoOraInsertAllInto, QStringLiteral("INSERT ALL INTO"));
}

void TSAOracleGrammar::FillObjectTypes() {
  TSAGrammar::FillObjectTypes();
  // Has to be a reference: entries added to a copy would not reach the grammar.
  TSAObjectTypes& map = ObjectTypes();
  map.Add(satOraPackageBody, QStringLiteral("PACKAGE BODY"));
  map.Add(satOraPackage, QStringLiteral("PACKAGE"));
  map.Add(satOraTypeBody, QStringLiteral("TYPE BODY"));
  map.Add(satOraType, QStringLiteral("TYPE"));
  map.Add(satOraSequence, QStringLiteral("SEQUENCE"));
  map.Add(satOraSynonym, QStringLiteral("SYNONYM"));
  map.Add(satOraCluster, QStringLiteral("CLUSTER"));
  map.Add(satOraDirectory, QStringLiteral("DIRECTORY"));
  map.Add(satOraDatabaseLink, QStringLiteral("DATABASE LINK"));
  map.Add(satOraProfile, QStringLiteral("PROFILE"));
}

void TSAOracleGrammar::DefineDMLStatements(TProduction* production, TSymbols& symbols) {
  TSAGrammar::DefineDMLStatements(production, symbols);
  AddDMLStatement(production, symbols, saoOraInsertAllInto, satTable);
}

void TSAOracleGrammar::DefineStatementRules(TProduction* production, TSymbols& symbols) {
  // Fixes the production, the symbols and the empty extra words, leaving the object type and its
  // operations to vary.
  const auto add = [&](int objectType, std::initializer_list<int> operations) {
    AddOperationRules(production, symbols, QString(), operations, objectType);
  };
  add(satOraPackageBody, {saoCreateOrReplace, saoCreate, saoDrop, saoAlter});
  add(satOraPackage, {saoCreateOrReplace, saoCreate, saoDrop, saoAlter});
  add(satOraTypeBody, {saoCreateOrReplace, saoCreate, saoDrop, saoAlter});
  add(satOraType, {saoCreateOrReplace, saoCreate, saoDrop, saoAlter});
  add(satOraCluster, {saoCreate, saoDrop, saoAlter});
  // Directories can be replaced but get no ALTER form; database links below get CREATE and DROP
  // alone.
  add(satOraDirectory, {saoCreateOrReplace, saoCreate, saoDrop});
  add(satOraDatabaseLink, {saoCreate, saoDrop});
  add(satOraProfile, {saoCreate, saoDrop, saoAlter});
  add(satOraSequence, {saoCreate, saoDrop, saoAlter});
  add(satOraSynonym, {saoCreate, saoDrop, saoAlter});
  TSAGrammar::DefineStatementRules(production, symbols);
}
