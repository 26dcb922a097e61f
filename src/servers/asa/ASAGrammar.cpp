/*
 * Adds the SQL Anywhere forms to the shared statement grammar and ties the script parser to them.
 * The parser names three classes: one splits the script, the grammar recognises the operation and
 * the kind of object, and the statement class turns the kind's code into a metadata class through
 * a registry. That registry is one hash for the whole process, filled by registration calls; a
 * code without an entry falls back to the base statement.
 */
#include "ASAGrammar.h"

#include <QHash>

void TSAASAGrammar::FillOperations() {
  TSAGrammar::FillOperations();
  Operations().Add(saoASARefresh, QStringLiteral("REFRESH"));
}

void TSAASAGrammar::FillObjectTypes() {
  TSAGrammar::FillObjectTypes();
  TSAObjectTypes& map = ObjectTypes();
  map.Add(satASAMaterializedView, QStringLiteral("MATERIALIZED VIEW"));
  map.Add(satASAEvent, QStringLiteral("EVENT"));
  map.Add(satASADbspace, QStringLiteral("DBSPACE"));
  map.Add(satASADomain, QStringLiteral("DOMAIN"));
  map.Add(satASAMessage, QStringLiteral("MESSAGE"));
  map.Add(satASAPublication, QStringLiteral("PUBLICATION"));
  map.Add(satASAServer, QStringLiteral("SERVER"));
  map.Add(satASAIntegratedLogin, QStringLiteral("INTEGRATED LOGIN"));
  map.Add(satASAExistingTable, QStringLiteral("EXISTING TABLE"));
}

void TSAASAGrammar::DefineStatementRules(TProduction* production, TSymbols& symbols) {
  // Before the common forms: CREATE MATERIALIZED VIEW must not be taken for a view, nor CREATE
  // EXISTING TABLE for a table.
  const QString none;
  // Each call lists the operations accepted for one kind of object, so among these forms REFRESH
  // goes only with a materialized view and GRANT only with an integrated login.
  AddOperationRules(production, symbols, none, {saoCreate, saoDrop, saoCommentOn, saoAlter, saoASARefresh},
                    satASAMaterializedView);
  AddOperationRules(production, symbols, none, {saoCreate, saoDrop, saoCommentOn, saoAlter}, satASAEvent);
  AddOperationRules(production, symbols, none, {saoCreate, saoDrop, saoAlter}, satASADbspace);
  AddOperationRules(production, symbols, none, {saoCreate, saoDrop, saoAlter}, satASADomain);
  AddOperationRules(production, symbols, none, {saoCreate, saoDrop}, satASAMessage);
  AddOperationRules(production, symbols, none, {saoCreate, saoDrop, saoAlter}, satASAPublication);
  AddOperationRules(production, symbols, none, {saoCreate, saoDrop, saoAlter}, satASAServer);
  AddOperationRules(production, symbols, none, {saoGrant}, satASAIntegratedLogin);
  AddOperationRules(production, symbols, none, {saoCreate, saoAlter, saoDrop}, satASAExistingTable);
  // ALTER VIEW v DISABLE (and ENABLE), which the common forms do not read.
  AddOperationRules(production, symbols, none, {saoAlter}, satView);
  TSAGrammar::DefineStatementRules(production, symbols);
}

TMetaStatementClass TDBAASAStatementParser::GetStatementClass() const {
  return TMetaStatementClass::Of<TASAStatement>();
}

TGrammarClass TDBAASAStatementParser::GetGrammarClass() const {
  return TGrammarClass::Of<TSAASAGrammar>();
}

TStatementParserClass TDBAASAStatementParser::GetSplitterClass() const {
  return TStatementParserClass::Of<TSybaseStatementParser>();
}

namespace {

// Held inside a function so that the hash exists at the first registration, even one made while
// the static objects of other files are still being built.
QHash<int, TVGObjectClass>& ASAStatementClasses() {
  static QHash<int, TVGObjectClass> classes;
  return classes;
}

}  // namespace

void RegisterASAStatementObjectClass(int objectType, TVGObjectClass objectClass) {
  if (objectClass)
    ASAStatementClasses().insert(objectType, objectClass);
  else
    ASAStatementClasses().remove(objectType);
}

TVGObjectClass TASAStatement::GetObjectClass() {
  const int type = GetObjectType();
  // The test relies on 101 to 108 being one unbroken range, so the order of the enum matters; 109
  // lies outside it and goes straight to the base.
  if (type >= satASAMaterializedView && type <= satASAIntegratedLogin) {
    const auto found = ASAStatementClasses().constFind(type);
    if (found != ASAStatementClasses().constEnd()) return *found;
  }
  return TMetaStatement::GetObjectClass();
}
