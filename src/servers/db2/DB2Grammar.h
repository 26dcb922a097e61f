#pragma once
// The DB2 dialect of the SQL parsing machinery:
//   - the DB2 SELECT grammar (TDB2Grammar), the common grammar with the DB2 tail clauses FOR
//     UPDATE [OF columns], FOR READ ONLY and FOR FETCH ONLY; a statement matches even when
//     tokens are left after the recognised part. The formatter engine of DB2 uses it.
//   - the statement classification grammar (TSADB2Grammar) with the DB2 object kinds: DISTINCT
//     TYPE, TYPE, DATABASE PARTITION GROUP, SEQUENCE, ALIAS, METHOD, BUFFERPOOL, and ALTER
//     TABLESPACE;
//   - the statement parser of DB2 scripts (TDBADB2StatementParser), which cuts at the DB2
//     terminator "@" through the shared script-splitting step (TDBACommonStatementParser).
//
//   TDBADB2StatementParser parser;
//   parser.Parse("CREATE TABLE T (A INT)@\r\nDROP TABLE T@");
//   parser.GetStatement(1)->GetStartPos();  // the D of DROP, 1-based

#include "DBAStatementParser.h"
#include "uCommonClasses.h"
#include "uCommonSQL.h"
#include "uSACommonSQL.h"
#include "uStatementParser.h"
#include "uVGFormatterEngine.h"

// --- SELECT grammar -------------------------------------------------------------------------------

class TDB2ObjectBuilder : public TCommonObjectBuilder {
  VG_CLASS(TDB2ObjectBuilder, TCommonObjectBuilder)
 public:
  TSymbolClass GetSelectStatementClass() const override;  // TDB2SelectStatement
};

class TDB2Grammar : public TCommonSQLGrammar {
  VG_CLASS(TDB2Grammar, TCommonSQLGrammar)
 public:
  bool RequiresEndOfText() const override { return false; }
  TCommonObjectBuilderClass GetObjectBuilderClass() const override;
};

// (rule of TSelectStatement) [TDB2SelectStmTail]
VG_SQL_SEQUENCE(TDB2SelectStatement, TSelectStatement);
// TDB2UpdateReadClause
VG_SQL_SEQUENCE(TDB2SelectStmTail, TSQLProduction);
// TDB2UpdateClause | TDB2ReadClause
VG_SQL_CHOICE(TDB2UpdateReadClause, TSQLProduction);
// FOR UPDATE [TDB2UpdateClauseTail]
VG_SQL_SEQUENCE(TDB2UpdateClause, TSQLProduction);
// OF TColumnList
VG_SQL_SEQUENCE(TDB2UpdateClauseTail, TSQLProduction);
// FOR TDB2ReadClauseMode ONLY
VG_SQL_SEQUENCE(TDB2ReadClause, TSQLProduction);
// READ | FETCH
VG_SQL_CHOICE(TDB2ReadClauseMode, TSQLProduction);

class TDB2FormatterEngine : public TVGFormatterEngine {
  VG_CLASS(TDB2FormatterEngine, TVGFormatterEngine)
 public:
  TGrammarClass GetGrammarClass() const override;  // TDB2Grammar
};

// --- Classification grammar -----------------------------------------------------------------------

// DB2 object kinds of the classification grammar.
enum : int {
  satDB2DistinctType = 101,
  satDB2Type = 102,
  satDB2PartitionGroup = 103,
  satDB2Sequence = 104,
  satDB2Alias = 105,
  satDB2Method = 106,
  satDB2BufferPool = 107,
};

class TSADB2Grammar : public TSAGrammar {
  VG_CLASS(TSADB2Grammar, TSAGrammar)
 public:
  void FillObjectTypes() override;
  // The common table-space forms, then ALTER and COMMENT ON TABLESPACE.
  void DefineTablespaceStatements(TProduction* production, TSymbols& symbols) override;
  // DATABASE PARTITION GROUP, then the common database forms.
  void DefineDatabaseStatements(TProduction* production, TSymbols& symbols) override;
  // DISTINCT TYPE, TYPE, SEQUENCE, ALIAS, METHOD, BUFFERPOOL: after the common forms, before the
  // miscellaneous statements (which would take any CREATE or ALTER).
  void DefineDialectStatements(TProduction* production, TSymbols& symbols) override;
};

// --- Statement parsers ----------------------------------------------------------------------------

class TDBADB2StatementParser : public TDBACommonStatementParser {
  VG_CLASS(TDBADB2StatementParser, TDBACommonStatementParser)
 public:
  using TDBACommonStatementParser::TDBACommonStatementParser;
  TMetaStatementClass GetStatementClass() const override;   // TDB2Statement
  TGrammarClass GetGrammarClass() const override;           // TSADB2Grammar
  TStatementParserClass GetSplitterClass() const override;  // TDB2StatementParser
};

// A classified DB2 statement: the DB2 kinds answer the metadata class registered for them with
// RegisterDB2StatementObjectClass (the DB2 object classes register at start-up); every other kind,
// or a DB2 kind without a registered class, answers as the base statement.
class TDB2Statement : public TMetaStatement {
  VG_CLASS(TDB2Statement, TMetaStatement)
 public:
  using TMetaStatement::TMetaStatement;
  TVGObjectClass GetObjectClass() override;
};

void RegisterDB2StatementObjectClass(int objectType, TVGObjectClass objectClass);
