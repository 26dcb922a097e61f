#pragma once
// The statement classification grammar of Oracle: packages and object types with their bodies,
// sequences, synonyms, clusters, directories, database links and profiles under codes of their
// own; users and roles; and the multi-table INSERT ALL INTO.
//
// The Oracle forms come before the common ones, the longer object words first, so that
// CREATE PACKAGE BODY p names the body p, not a package BODY, and CREATE DATABASE LINK l is a
// link, not a database. Sequences are classified under their Oracle code (satOraSequence), never
// the framework's.

#include "uSACommonSQL.h"

// Operation codes.
enum : int { saoOraInsertAllInto = 101 };
// Object type codes.
enum : int {
  satOraSequence = 101,
  satOraSynonym = 102,
  satOraPackage = 103,
  satOraPackageBody = 104,
  satOraType = 105,
  satOraTypeBody = 106,
  satOraCluster = 107,
  satOraDirectory = 108,
  satOraDatabaseLink = 109,
  satOraProfile = 110,
};

class TSAOracleGrammar : public TSAGrammar {
  VG_CLASS(TSAOracleGrammar, TSAGrammar)
 public:
  // The common operations, then INSERT ALL INTO.
  void FillOperations() override;
  // The common object types, then the Oracle ones.
  void FillObjectTypes() override;
  bool HasUsers() const override { return true; }
  bool HasRoles() const override { return true; }
  // INSERT INTO, DELETE FROM and UPDATE, then INSERT ALL INTO, each on a table.
  void DefineDMLStatements(TProduction* production, TSymbols& symbols) override;
  // The Oracle forms, then the common ones.
  void DefineStatementRules(TProduction* production, TSymbols& symbols) override;
};
