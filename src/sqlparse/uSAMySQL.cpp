/*
 * Adds the MySQL statement forms to the shared grammar. Some families replace the inherited forms
 * outright, others extend them, and the place of the inherited call decides which forms come
 * first. The optional words around an object type are passed as text, so that a name is found
 * behind them.
 */
#include "uSAMySQL.h"

namespace {
const QString kIfNotExists = QStringLiteral("IF NOT EXISTS");
const QString kIfExists = QStringLiteral("IF EXISTS");
}  // namespace

void TSAMySQLGrammar::SetupTokenizer(TTokenizer& tokenizer) {
  TSAGrammar::SetupTokenizer(tokenizer);
  AddQuote(tokenizer.IdentifierQuotes(), QStringLiteral("`"));
  // With this, a name in apostrophes counts as a quoted identifier, just like one in backquotes.
  AddQuote(tokenizer.IdentifierQuotes(), QStringLiteral("'"));
}

void TSAMySQLGrammar::FillOperations() {
  TSAGrammar::FillOperations();
  Operations().Add(saoMySQLShow, QStringLiteral("SHOW"));
  Operations().Add(saoMySQLShowCreate, QStringLiteral("SHOW CREATE"));
}

void TSAMySQLGrammar::FillObjectTypes() {
  TSAGrammar::FillObjectTypes();
  ObjectTypes().Add(satMySQLColumns, QStringLiteral("COLUMNS"));
  ObjectTypes().Add(satMySQLEvent, QStringLiteral("EVENT"));
}

// The inherited table forms are not called, so this family consists of these three. The first text
// stands before the name and the second before the object type, as in CREATE TEMPORARY TABLE IF
// NOT EXISTS t.
void TSAMySQLGrammar::DefineTableStatements(TProduction* production, TSymbols& symbols) {
  const QString temporary = QStringLiteral("TEMPORARY");
  AddCommonStatement(production, symbols, kIfNotExists, temporary, satTable, saoCreate);
  AddCommonStatement(production, symbols, kIfExists, temporary, satTable, saoDrop);
  AddCommonStatement(production, symbols, QString(), QStringLiteral("IGNORE"), satTable, saoAlter);
}

void TSAMySQLGrammar::DefineSchemaStatements(TProduction* production, TSymbols& symbols) {
  // Replaces the inherited schema forms as well; a form missing here is not supplied by the base.
  AddStatement(production, symbols, kIfNotExists, satSchema, saoCreate);
  AddStatement(production, symbols, kIfExists, satSchema, saoDrop);
  AddStatement(production, symbols, QString(), satSchema, saoAlter);
}

void TSAMySQLGrammar::DefineTablespaceStatements(TProduction* production, TSymbols& symbols) {
  TSAGrammar::DefineTablespaceStatements(production, symbols);
  AddStatement(production, symbols, QString(), satTablespace, saoAlter);
}

void TSAMySQLGrammar::DefineDatabaseStatements(TProduction* production, TSymbols& symbols) {
  AddStatement(production, symbols, kIfNotExists, satDatabase, saoCreate);
  AddStatement(production, symbols, kIfExists, satDatabase, saoDrop);
  AddStatement(production, symbols, QString(), satDatabase, saoAlter);
  // Comes last, unlike the tablespace family, where the inherited forms lead.
  TSAGrammar::DefineDatabaseStatements(production, symbols);
}

void TSAMySQLGrammar::DefineStatementRules(TProduction* production, TSymbols& symbols) {
  TSAGrammar::DefineStatementRules(production, symbols);
  AddStatement(production, symbols, QString(), satTable, saoMySQLShowCreate);
  // FROM is passed as words before the name, so SHOW COLUMNS FROM t names t. The object type is
  // satMySQLColumns, although t is a table.
  AddStatement(production, symbols, QStringLiteral("FROM"), satMySQLColumns, saoMySQLShow);
  // SHOW CREATE for tables is added separately above.
  for (int objectType : {satFunction, satProcedure, satSchema, satDatabase, satView})
    AddStatement(production, symbols, QString(), objectType, saoMySQLShowCreate);
  AddCommonStatement(production, symbols, kIfNotExists, QString(), satMySQLEvent, saoCreate);
  AddCommonStatement(production, symbols, kIfExists, QString(), satMySQLEvent, saoDrop);
  AddCommonStatement(production, symbols, QString(), QString(), satMySQLEvent, saoAlter);
}
