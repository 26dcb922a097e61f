#pragma once
// Small per-server classes the class manager hands to the framework: the dictionary of PostgreSQL
// words and of the optional properties the connected server has (TDBAPgDictionary), the statement
// class and the statement parser of the script tools (TPgSQLStatement, TDBAPgSQLStatementParser)
// and the identifier manager (TPgIdentManager).

#include "DBACoreDictionary.h"
#include "DBACoreIdentManager.h"
#include "DBAStatementParser.h"

// Where a property is asked about: the database list, the list of server settings, or another
// list of a PostgreSQL database.
enum class TPgPropertyListKind { Database, Variables, Other };

class TDBAPgDictionary : public TDBACoreDictionary {
  VG_CLASS(TDBAPgDictionary, TDBACoreDictionary)
 public:
  void GetDataLoaderTerm(QString& text) const override;
  void GetDataLoaderDescription(QString& text) const override;
  void GetIDTerm(QString& text) const override;
  void GetDebuggerTerm(QString& text) const override;
  // HTML text on installing the server side of the PL/pgSQL debugger.
  void GetDebuggerNotAvailableMessage(QString& text) const override;
  // Whether a property of a PostgreSQL list exists on a server of the packed version; true for
  // properties without a version rule.
  static bool IsPropertyAvailable(const QString& propertyName, TPgPropertyListKind list, int serverVersion);
};

// A statement of a PostgreSQL script.
class TPgSQLStatement : public TMetaStatement {
  VG_CLASS(TPgSQLStatement, TMetaStatement)
 public:
  using TMetaStatement::TMetaStatement;
  // INSERT INTO, UPDATE or DELETE FROM, unless the text holds RETURNING (anywhere, in any case):
  // such a statement returns rows.
  bool IsDataModification() override;
};

// The statement parser of PostgreSQL scripts: the script cut by the PostgreSQL splitter (dollar
// quotes, COPY ... FROM stdin data, rule and routine bodies kept whole) through the shared
// splitting step, each statement classified with the PostgreSQL grammar.
class TDBAPgSQLStatementParser : public TDBACommonStatementParser {
  VG_CLASS(TDBAPgSQLStatementParser, TDBACommonStatementParser)
 public:
  using TDBACommonStatementParser::TDBACommonStatementParser;
  TMetaStatementClass GetStatementClass() const override;
  TGrammarClass GetGrammarClass() const override;
  TStatementParserClass GetSplitterClass() const override;  // TPgSQLStatementParser
};

// Words end at blanks, quotes, parentheses, commas, semicolons and square brackets only, so
// operators and casts stay part of the text around them.
class TPgIdentManager : public TDBACoreIdentManager {
  VG_CLASS(TPgIdentManager, TDBACoreIdentManager)
 public:
  void GetDelimiterChars(TCharSet& chars) const override;
};
