#pragma once
// The SQL-level classes of the InterBase/Firebird module: the classified statement and the
// statement parser (Firebird's splitter, which knows SET TERM, and Firebird's classification
// grammar), the statements with which the data grid pages through a table (FIRST ... SKIP), and
// the script processor of the server kind.
//
// Threads: the caller's. Secrets: none.

#include "DBAScriptProcessor.h"
#include "DBAStatementParser.h"
#include "DataContainerImp.h"

// A classified Firebird statement: domains, exceptions, roles, generators (and sequences) and
// external functions answer the module's classes.
class TIbFbStatement : public TMetaStatement {
  VG_CLASS(TIbFbStatement, TMetaStatement)
 public:
  using TMetaStatement::TMetaStatement;
  TVGObjectClass GetObjectClass() override;
  // False when the parser's connection reaches a server of 2.1 or later; else the base answer.
  bool IsDataModification() override;
};

class TDBAFirebirdStatementParser : public TDBACommonStatementParser {
  VG_CLASS(TDBAFirebirdStatementParser, TDBACommonStatementParser)
 public:
  using TDBACommonStatementParser::TDBACommonStatementParser;
  TMetaStatementClass GetStatementClass() const override;   // TIbFbStatement
  TGrammarClass GetGrammarClass() const override;           // TSAFbSqlGrammar
  TStatementParserClass GetSplitterClass() const override;  // TFirebirdStatementParser
};

class TFirebirdDataContainerImp : public TDataContainerImp {
  VG_CLASS(TFirebirdDataContainerImp, TDataContainerImp)
 public:
  using TDataContainerImp::TDataContainerImp;
  bool SupportsPaging() override { return true; }
  // "SELECT FIRST <count> SKIP <offset> * FROM <table>".
  void GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount, QString& text) override;
  // "... ASC NULLS FIRST" for every column. A CHAR or VARCHAR column is cast to a VARCHAR of
  // character set OCTETS: its bytes, so a proper prefix sorts first and the column's collation
  // plays no part. A CHAR value comes padded with blanks, which the comparer does not count for
  // fixed-length text: its trailing blanks are trimmed first, so "ab" sorts before "ab<tab>" as
  // the comparer orders them. A column of another character set than UTF8 (or its subset
  // UNICODE_FSS, or NONE, whose bytes are taken as they are) goes through UTF8 first, so the
  // bytes are those of its UTF-8. Numbers, date-times, BLOBs and OCTETS columns keep their
  // natural order.
  TOrderString GetComparisonOrderTerm(const QString& quotedColumn, const TMetaField* field) override;
};

class TIbFbScriptProcessor : public TDBAScriptProcessor {
  VG_CLASS(TIbFbScriptProcessor, TDBAScriptProcessor)
 public:
  using TDBAScriptProcessor::TDBAScriptProcessor;
};
