#pragma once
// The statement classification of SQL Anywhere scripts: the script parser of the SQL editor and
// script windows (TDBAASAStatementParser) cuts a script at its GO lines and classifies each
// statement with the SQL Anywhere grammar (TSAASAGrammar): its operation (REFRESH besides the
// common ones), the kind of object (materialized views, events, dbspaces, domains, messages,
// publications, remote servers, integrated logins, proxy tables besides the common kinds) and the
// object's name. TASAStatement answers the metadata class of a classified statement.
//
//   TDBAASAStatementParser parser;
//   parser.Parse("CREATE MATERIALIZED VIEW mv AS SELECT 1\r\nGO\r\nREFRESH MATERIALIZED VIEW mv");
//   parser.GetStatement(0)->GetObjectType();   // satASAMaterializedView
//
// The SQL Anywhere grammar has no USER, ROLE, SEQUENCE or TABLESPACE forms (DBSPACE stands for the
// latter); domains are recognised with their own code.
//
// Threads: the editor's (one at a time). Secrets: none.

#include "DBAStatementParser.h"
#include "uSACommonSQL.h"
#include "uStatementParser.h"

// SQL Anywhere operation and object-type codes of the classification grammar.
enum : int {
  saoASARefresh = 101,
};
enum : int {
  satASAMaterializedView = 101,
  satASAEvent = 102,
  satASADbspace = 103,
  satASADomain = 104,
  satASAMessage = 105,
  satASAPublication = 106,
  satASAServer = 107,
  satASAIntegratedLogin = 108,
  satASAExistingTable = 109,
};

class TSAASAGrammar : public TSAGrammar {
  VG_CLASS(TSAASAGrammar, TSAGrammar)
 public:
  // The common operations, then 101 REFRESH.
  void FillOperations() override;
  // The common object types, then 101 to 109.
  void FillObjectTypes() override;
  // The SQL Anywhere forms first, then the common ones.
  void DefineStatementRules(TProduction* production, TSymbols& symbols) override;
  // Replaced by the DBSPACE forms: the word TABLESPACE is not SQL Anywhere's.
  void DefineTablespaceStatements(TProduction*, TSymbols&) override {}
};

class TDBAASAStatementParser : public TDBACommonStatementParser {
  VG_CLASS(TDBAASAStatementParser, TDBACommonStatementParser)
 public:
  using TDBACommonStatementParser::TDBACommonStatementParser;
  TMetaStatementClass GetStatementClass() const override;   // TASAStatement
  TGrammarClass GetGrammarClass() const override;           // TSAASAGrammar
  TStatementParserClass GetSplitterClass() const override;  // TSybaseStatementParser
};

// A classified SQL Anywhere statement: the codes 101 to 108 answer the metadata class registered
// for them with RegisterASAStatementObjectClass (the module's object classes register theirs);
// every other code, or one without a registered class, answers as the base statement (109, a
// proxy table, is an unknown statement).
class TASAStatement : public TMetaStatement {
  VG_CLASS(TASAStatement, TMetaStatement)
 public:
  using TMetaStatement::TMetaStatement;
  TVGObjectClass GetObjectClass() override;
};

// Registers the metadata class of an SQL Anywhere object-type code; no class removes it.
void RegisterASAStatementObjectClass(int objectType, TVGObjectClass objectClass);
