/*
 * Extends the common SQL grammar with SQLite's own rules. TSQLiteGrammar names TSlObjectBuilder,
 * the builder names a symbol class for each role, and those classes add their parts in DefineRule
 * or DefineStatementOptions.
 */
#include "SQLiteGrammar.h"

#include "uTokenizer.h"

// A symbol class takes effect only through its role here; a new one needs a line like these and an
// override in the builder.
VG_BUILDER_ROLE(TSlObjectBuilder, GetSelectStatementClass, TSlSelectStatement)
VG_BUILDER_ROLE(TSlObjectBuilder, GetInsertStatementClass, TSlInsertStatement)
VG_BUILDER_ROLE(TSlObjectBuilder, GetUpdateStatementClass, TSlUpdateStatement)
VG_BUILDER_ROLE(TSlObjectBuilder, GetDeleteStatementClass, TSlDeleteStatement)
VG_BUILDER_ROLE(TSlObjectBuilder, GetStatementClass, TSlStatement)
VG_BUILDER_ROLE(TSlObjectBuilder, GetMultExpClass, TSlMultExp)
VG_BUILDER_ROLE(TSlObjectBuilder, GetTableFactorClass, TSlTableFactor)

void TSQLiteGrammar::SetupTokenizer(TTokenizer& tokenizer) {
  TCommonSQLGrammar::SetupTokenizer(tokenizer);
  AddQuote(tokenizer.IdentifierQuotes(), QStringLiteral("\""));
  AddQuote(tokenizer.IdentifierQuotes(), QStringLiteral("'"));
}

TCommonObjectBuilderClass TSQLiteGrammar::GetObjectBuilderClass() const {
  return TCommonObjectBuilderClass::Of<TSlObjectBuilder>();
}

// The inherited rule comes first, so LIMIT follows the whole SELECT; false makes the clause
// optional.
void TSlSelectStatement::DefineRule(TSymbols& rule) {
  TSelectStatement::DefineRule(rule);
  Add<TLimitClause>(rule, false);
}

void TSlInsertStatement::DefineStatementOptions(TSymbols& rule) {
  Add<TSlOrConflictAlgorithmClause>(rule, false);
}

void TSlUpdateStatement::DefineStatementOptions(TSymbols& rule) {
  Add<TSlOrConflictAlgorithmClause>(rule, false);
}

// The COLLATE form is placed ahead of the inherited alternatives.
void TSlMultExp::DefineRule(TSymbols& rule) {
  Add<TSlCollate>(rule);
  TMultExp::DefineRule(rule);
}

// In name COLLATE NOCASE, TPriorExp takes name and TTextTerminal takes NOCASE.
void TSlCollate::DefineRule(TSymbols& rule) {
  Add<TPriorExp>(rule);
  AddReserved(rule, QStringLiteral("COLLATE"));
  Add<TTextTerminal>(rule);
}

void TSlOrConflictAlgorithmClause::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("OR"));
  Add<TSlConflictAlgorithm>(rule);
}

// This being a choice, each added word is an alternative, not a further step.
void TSlConflictAlgorithm::DefineRule(TSymbols& rule) {
  for (const char* word : {"ROLLBACK", "ABORT", "FAIL", "IGNORE", "REPLACE"})
    AddReserved(rule, QLatin1String(word));
}

TGrammarClass TSQLiteFormatterEngine::GetGrammarClass() const {
  return TGrammarClass::Of<TSQLiteGrammar>();
}
