#pragma once
// The SQLite dialect of the SQL grammar that the formatter and the statement classification work
// on: the common grammar with LIMIT [OFFSET] after SELECT, the OR <conflict algorithm> modifier of
// INSERT and UPDATE (INSERT OR REPLACE INTO ..., UPDATE OR IGNORE ...), the COLLATE operator
// (name COLLATE NOCASE), and names in single quotes as identifiers. TSQLiteFormatterEngine formats
// SQLite text with it.
//
//   TSQLiteFormatterEngine engine;
//   QString formatted;
//   engine.Format("insert or replace into t values (1)", formatted);

#include "CommonObjectBuilder.h"
#include "uCommonClasses.h"
#include "uCommonExpression.h"
#include "uCommonSQL.h"
#include "uVGFormatterEngine.h"

class TSlObjectBuilder : public TCommonObjectBuilder {
  VG_CLASS(TSlObjectBuilder, TCommonObjectBuilder)
 public:
  TSymbolClass GetSelectStatementClass() const override;  // TSlSelectStatement
  TSymbolClass GetInsertStatementClass() const override;  // TSlInsertStatement
  TSymbolClass GetUpdateStatementClass() const override;  // TSlUpdateStatement
  TSymbolClass GetDeleteStatementClass() const override;  // TSlDeleteStatement
  TSymbolClass GetStatementClass() const override;        // TSlStatement
  TSymbolClass GetMultExpClass() const override;          // TSlMultExp
  TSymbolClass GetTableFactorClass() const override;      // TSlTableFactor
};

class TSQLiteGrammar : public TCommonSQLGrammar {
  VG_CLASS(TSQLiteGrammar, TCommonSQLGrammar)
 public:
  // The common setup, then the double and the single quote as identifier quotes.
  void SetupTokenizer(TTokenizer& tokenizer) override;
  TCommonObjectBuilderClass GetObjectBuilderClass() const override;
};

// (rule of TSQLStatement)
VG_SQL_DERIVED(TSlStatement, TSQLStatement);
// (rule of TSelectStatement) [TLimitClause]
VG_SQL_SEQUENCE(TSlSelectStatement, TSelectStatement);
// (rule of TTableFactor)
VG_SQL_DERIVED(TSlTableFactor, TTableFactor);
// INSERT [TSlOrConflictAlgorithmClause] (the rest of TInsertStatement)
class TSlInsertStatement : public TInsertStatement {
  VG_SYMBOL(TSlInsertStatement, TInsertStatement)
 public:
  void DefineStatementOptions(TSymbols& rule) override;
};
// UPDATE [TSlOrConflictAlgorithmClause] (the rest of TUpdateStatement)
class TSlUpdateStatement : public TUpdateStatement {
  VG_SYMBOL(TSlUpdateStatement, TUpdateStatement)
 public:
  void DefineStatementOptions(TSymbols& rule) override;
};
// (rule of TDeleteStatement)
VG_SQL_DERIVED(TSlDeleteStatement, TDeleteStatement);
// TSlCollate | (rule of TMultExp)
VG_SQL_CHOICE(TSlMultExp, TMultExp);
// TPriorExp COLLATE TTextTerminal
VG_SQL_SEQUENCE(TSlCollate, TSQLProduction);
// OR TSlConflictAlgorithm
VG_SQL_SEQUENCE(TSlOrConflictAlgorithmClause, TSQLProduction);
// ROLLBACK | ABORT | FAIL | IGNORE | REPLACE
VG_SQL_CHOICE(TSlConflictAlgorithm, TSQLProduction);

class TSQLiteFormatterEngine : public TVGFormatterEngine {
  VG_CLASS(TSQLiteFormatterEngine, TVGFormatterEngine)
 public:
  TGrammarClass GetGrammarClass() const override;  // TSQLiteGrammar
};
