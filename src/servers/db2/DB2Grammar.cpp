/*
 * Adds DB2's syntax to two separate grammars. The SELECT grammar extends the common statement with
 * the FOR UPDATE and FOR READ ONLY endings and serves the formatter, while the classification
 * grammar recognises which operation a statement performs on which kind of object. The statement
 * parser ties the second one to TDB2Statement, which maps the recognised object type to a metadata
 * class through a table filled by RegisterDB2StatementObjectClass.
 */
#include "DB2Grammar.h"

#include <QHash>

// --- SELECT grammar -------------------------------------------------------------------------------

VG_BUILDER_ROLE(TDB2ObjectBuilder, GetSelectStatementClass, TDB2SelectStatement)

TCommonObjectBuilderClass TDB2Grammar::GetObjectBuilderClass() const {
  return TCommonObjectBuilderClass::Of<TDB2ObjectBuilder>();
}

void TDB2SelectStatement::DefineRule(TSymbols& rule) {
  // The common rule comes first, so the DB2 ending is added behind the complete SELECT.
  TSelectStatement::DefineRule(rule);
  Add<TDB2SelectStmTail>(rule, false);
}

void TDB2SelectStmTail::DefineRule(TSymbols& rule) {
  Add<TDB2UpdateReadClause>(rule);
}

void TDB2UpdateReadClause::DefineRule(TSymbols& rule) {
  // In DB2 these are alternative endings of a query, one for updatable cursors and one for
  // read-only ones.
  Add<TDB2UpdateClause>(rule);
  Add<TDB2ReadClause>(rule);
}

void TDB2UpdateClause::DefineRule(TSymbols& rule) {
  AddReservedWords(rule, QStringLiteral("FOR UPDATE"));
  Add<TDB2UpdateClauseTail>(rule, false);
}

void TDB2UpdateClauseTail::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("OF"));
  Add<TColumnList>(rule);
}

void TDB2ReadClause::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("FOR"));
  Add<TDB2ReadClauseMode>(rule);
  AddConstant(rule, QStringLiteral("ONLY"));
}

// Supplies the middle word, giving FOR READ ONLY or FOR FETCH ONLY, which mean the same to DB2.
void TDB2ReadClauseMode::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("READ"));
  AddReserved(rule, QStringLiteral("FETCH"));
}

TGrammarClass TDB2FormatterEngine::GetGrammarClass() const {
  return TGrammarClass::Of<TDB2Grammar>();
}

// --- Classification grammar -----------------------------------------------------------------------

void TSADB2Grammar::FillObjectTypes() {
  // Keeps the framework's object types and adds DB2's own. The name is the wording found in the
  // SQL text, so it may hold several words.
  TSAGrammar::FillObjectTypes();
  ObjectTypes().Add(satDB2DistinctType, QStringLiteral("DISTINCT TYPE"));
  ObjectTypes().Add(satDB2Type, QStringLiteral("TYPE"));
  ObjectTypes().Add(satDB2PartitionGroup, QStringLiteral("DATABASE PARTITION GROUP"));
  ObjectTypes().Add(satDB2Sequence, QStringLiteral("SEQUENCE"));
  ObjectTypes().Add(satDB2Alias, QStringLiteral("ALIAS"));
  ObjectTypes().Add(satDB2Method, QStringLiteral("METHOD"));
  ObjectTypes().Add(satDB2BufferPool, QStringLiteral("BUFFERPOOL"));
}

void TSADB2Grammar::DefineTablespaceStatements(TProduction* production, TSymbols& symbols) {
  TSAGrammar::DefineTablespaceStatements(production, symbols);
  // Adds just these two operations; the others come from the inherited rules.
  AddOperationRules(production, symbols, QString(), {saoAlter, saoCommentOn}, satTablespace);
}

void TSADB2Grammar::DefineDatabaseStatements(TProduction* production, TSymbols& symbols) {
  // Before the database forms, which would take PARTITION for a database name.
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoAlter, saoCommentOn},
                    satDB2PartitionGroup);
  TSAGrammar::DefineDatabaseStatements(production, symbols);
}

// Each object type lists the operations recognised for it, so support for a further one, such as
// ALTER for a distinct type, means extending its list here.
void TSADB2Grammar::DefineDialectStatements(TProduction* production, TSymbols& symbols) {
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoCommentOn}, satDB2DistinctType);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoAlter, saoCommentOn}, satDB2Type);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoAlter, saoDrop}, satDB2Sequence);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoCommentOn}, satDB2Alias);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop}, satDB2Method);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoAlter}, satDB2BufferPool);
}

// --- Statement parsers ----------------------------------------------------------------------------

namespace {

QHash<int, TVGObjectClass>& DB2StatementClasses() {
  // Created at the first call, so a registration made during static initialisation works whatever
  // the order of the source files.
  static QHash<int, TVGObjectClass> classes;
  return classes;
}

}  // namespace

TMetaStatementClass TDBADB2StatementParser::GetStatementClass() const {
  return TMetaStatementClass::Of<TDB2Statement>();
}

TGrammarClass TDBADB2StatementParser::GetGrammarClass() const {
  // This is the classification grammar; TDB2Grammar is the one the formatter uses.
  return TGrammarClass::Of<TSADB2Grammar>();
}

TStatementParserClass TDBADB2StatementParser::GetSplitterClass() const {
  return TStatementParserClass::Of<TDB2StatementParser>();
}

void RegisterDB2StatementObjectClass(int objectType, TVGObjectClass objectClass) {
  // A null class removes the entry, and registering a type again replaces its earlier class.
  if (objectClass)
    DB2StatementClasses().insert(objectType, objectClass);
  else
    DB2StatementClasses().remove(objectType);
}

TVGObjectClass TDB2Statement::GetObjectClass() {
  const int type = GetObjectType();
  // Relies on the DB2 type constants being consecutive: a new one must lie between these two, or
  // its registered class is never looked up.
  if (type >= satDB2DistinctType && type <= satDB2BufferPool) {
    const auto found = DB2StatementClasses().constFind(type);
    if (found != DB2StatementClasses().constEnd()) return *found;
  }
  // Framework types, and DB2 types with no registered class, get the inherited answer.
  return TMetaStatement::GetObjectClass();
}
