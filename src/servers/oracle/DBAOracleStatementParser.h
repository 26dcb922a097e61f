#pragma once
// The statement parser of Oracle scripts the class manager hands to the script tools: the script
// cut by the Oracle splitter (";" or a line holding only "/", PL/SQL blocks kept whole), each
// statement classified with the Oracle classification grammar (uSAOracle), and the classified
// statement that knows the module's classes of the Oracle object kinds.
//
//   TDBAOracleStatementParser parser;
//   parser.Parse("CREATE OR REPLACE PACKAGE BODY pay AS ... END;\n/\n");
//   parser.GetStatement(0)->GetObjectClass();  // TOraPackageBody
//
// Threads: as the script tools that use it. Secrets: none.

#include "DBAStatementParser.h"

// One classified statement of an Oracle script. Sequences, synonyms, packages, object types and
// their bodies, clusters, directories and database links resolve to the Oracle classes; user
// profiles to the class registered for them (none until one is); the other kinds as the
// framework resolves them.
class TOraStatement : public TMetaStatement {
  VG_CLASS(TOraStatement, TMetaStatement)
 public:
  using TMetaStatement::TMetaStatement;
  TVGObjectClass GetObjectClass() override;
  // The framework's data modifications and INSERT ALL INTO: none of them returns rows.
  bool IsDataModification() override;
};

// The class of the user profiles a classified statement names (CREATE PROFILE p); no class
// removes it.
void RegisterOraProfileStatementClass(TVGObjectClass profileClass);

class TDBAOracleStatementParser : public TDBACommonStatementParser {
  VG_CLASS(TDBAOracleStatementParser, TDBACommonStatementParser)
 public:
  using TDBACommonStatementParser::TDBACommonStatementParser;
  TMetaStatementClass GetStatementClass() const override;   // TOraStatement
  TGrammarClass GetGrammarClass() const override;           // TSAOracleGrammar
  TStatementParserClass GetSplitterClass() const override;  // TOracleStatementParser
};
