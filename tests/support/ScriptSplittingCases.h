/*
 * Pairs scripts with the statement texts expected from them, and turns a parser's output into the
 * same form for comparison. A row names a parser class and a scanner dialect, so one script can
 * drive splitters of different kinds. ParserStatements drops empty statements and trims the rest,
 * so the expected texts have no outer blanks and lack the delimiter that ended them, while inner
 * line breaks and comments stay exactly as in the script.
 */
#pragma once
// Script splitting rules that every splitter family must keep alike: the statement splitters
// (uStatementParser), the dialect scanners of the ODBC script runner (ZScanner) and the
// character-level splitter of the engine batches (StatementSplitter). Each family cuts every case
// its dialects cover, and all must return the same statements.

#include "QStringPrinter.h"
#include "ZScanner.h"
#include "uStatementParser.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace script_splitting {

// Marks rows without a scanner dialect, here those of the generic and SQLite parsers; it is no
// dialect value to hand to a scanner.
constexpr int kNoScanner = -1;

// Filled by position from the braces in Cases(), so the order of the fields must match the rows.
struct Case {
  const char* name;
  TStatementParserClass splitter;
  int scanner;  // the scanner's dialect, which also names the dialect of the case
  QString script;
  // In script order, trimmed, without empty statements.
  QStringList statements;
};

// The non-empty statements of a statement parser, trimmed; each must be the stretch of the script
// between its start and end positions.
inline QStringList ParserStatements(TStatementParser& parser, const QString& script) {
  // The parser must already be set to this script; the script argument serves the position check
  // and the failure text.
  QStringList result;
  // The guard ends the loop after 100 calls if a parser never reaches its end, so a test fails
  // instead of hanging. Empty statements count towards it too.
  for (int guard = 0; guard < 100 && !parser.Eof(); ++guard) {
    IScriptStatementPtr statement;
    parser.GetNextStatement(statement);
    if (statement->IsEmpty()) continue;
    // The end position is inclusive, hence the + 1: "SELECT 1" at the start of a script has
    // positions 0 and 7, and mid(0, 8) returns it.
    const qint64 start = statement->GetStartPos(), end = statement->GetEndPos();
    // Compares the untrimmed text, since trimming would break the match with the positions. A
    // mismatch is recorded and the loop goes on, so the caller still gets the whole list.
    EXPECT_EQ(script.mid(start, end - start + 1), statement->GetText()) << script.toStdString();
    result << statement->GetText().trimmed();
  }
  return result;
}

template <typename T>
TStatementParserClass Cls() {
  return TStatementParserClass::Of<T>();
}

// Built on the first call and shared by later ones, so the reference stays valid until the program
// ends.
inline const std::vector<Case>& Cases() {
  // In the GO row, "GO 2" and "go\t12 " end a batch, while "GO5" and "GO 3 x" stay text of the
  // second one; a count does not repeat the batch in the list. In the DELIMITER row, the first
  // DELIMITER stands inside a statement and is plain text up to the semicolon; the second begins
  // one, so it takes effect and is left out of the list.
  static const std::vector<Case> cases = {
      {"PostgreSQL block comments nest: the commented-out DROP stays a comment",
       Cls<TPgSQLStatementParser>(),
       sdPostgreSQL,
       "/* old: /* keep */ DROP TABLE t; */ SELECT 1;\r\nSELECT 2;",
       {"/* old: /* keep */ DROP TABLE t; */ SELECT 1", "SELECT 2"}},
      {"MS SQL block comments nest",
       Cls<TMsSQLStatementParser>(),
       sdMsSQL,
       "/* old: /* keep */\r\nDROP TABLE t\r\nGO\r\n*/ SELECT 1\r\nGO\r\nSELECT 2",
       {"/* old: /* keep */\r\nDROP TABLE t\r\nGO\r\n*/ SELECT 1", "SELECT 2"}},
      {"PostgreSQL routines with a body of SQL statements",
       Cls<TPgSQLStatementParser>(),
       sdPostgreSQL,
       "CREATE FUNCTION f(a int) RETURNS int LANGUAGE sql\r\nBEGIN ATOMIC\r\n"
       "SELECT CASE WHEN a > 0 THEN 1 END;\r\nSELECT 2;\r\nEND;\r\n"
       "CREATE OR REPLACE PROCEDURE p(a int) BEGIN ATOMIC INSERT INTO t VALUES (a); END;\r\nSELECT 3;",
       {"CREATE FUNCTION f(a int) RETURNS int LANGUAGE sql\r\nBEGIN ATOMIC\r\n"
        "SELECT CASE WHEN a > 0 THEN 1 END;\r\nSELECT 2;\r\nEND",
        "CREATE OR REPLACE PROCEDURE p(a int) BEGIN ATOMIC INSERT INTO t VALUES (a); END", "SELECT 3"}},
      {"a closing dollar tag begins after the opening one",
       Cls<TPgSQLStatementParser>(),
       sdPostgreSQL,
       "SELECT $$$; SELECT 1; $$;\r\nSELECT $a$a$;\r\nSELECT 2;",
       {"SELECT $$$; SELECT 1; $$", "SELECT $a$a$", "SELECT 2"}},
      {"GO with a repeat count ends the batch",
       Cls<TMsSQLStatementParser>(),
       sdMsSQL,
       "SELECT 1\r\nGO 2\r\nSELECT 2\r\nGO5\r\nGO 3 x\r\ngo\t12 \r\nSELECT 3",
       {"SELECT 1", "SELECT 2\r\nGO5\r\nGO 3 x", "SELECT 3"}},
      {"MySQL DELIMITER only where a statement begins",
       Cls<TMySQLStatementParser>(),
       sdMySQL,
       "SELECT delimiter FROM t;\r\nSELECT 1\r\nDELIMITER $$\r\nSELECT 2$$;\r\nDELIMITER $$\r\nSELECT 3$$",
       {"SELECT delimiter FROM t", "SELECT 1\r\nDELIMITER $$\r\nSELECT 2$$", "SELECT 3"}},
      {"MySQL -- starts a comment only before a blank or a control character",
       Cls<TMySQLStatementParser>(),
       sdMySQL,
       "SELECT 1--1;\r\nSELECT 2 -- c;\r\n;\r\nSELECT 3--\r\n;",
       {"SELECT 1--1", "SELECT 2 -- c;", "SELECT 3--"}},
      {"Oracle EDITIONABLE blocks and type bodies end at a slash line",
       Cls<TOracleStatementParser>(),
       sdOracle,
       "CREATE OR REPLACE EDITIONABLE PROCEDURE p IS\r\nBEGIN\r\nNULL;\r\nEND;\r\n/\r\n"
       "CREATE NONEDITIONABLE FUNCTION f RETURN NUMBER IS\r\nBEGIN\r\nRETURN 1;\r\nEND;\r\n/\r\n"
       "CREATE TYPE BODY t AS\r\nMEMBER FUNCTION g RETURN NUMBER IS\r\nBEGIN\r\nRETURN "
       "1;\r\nEND;\r\nEND;\r\n/\r\n"
       "SELECT 1 FROM dual;",
       {"CREATE OR REPLACE EDITIONABLE PROCEDURE p IS\r\nBEGIN\r\nNULL;\r\nEND;",
        "CREATE NONEDITIONABLE FUNCTION f RETURN NUMBER IS\r\nBEGIN\r\nRETURN 1;\r\nEND;",
        "CREATE TYPE BODY t AS\r\nMEMBER FUNCTION g RETURN NUMBER IS\r\nBEGIN\r\nRETURN 1;\r\nEND;\r\nEND;",
        "SELECT 1 FROM dual"}},
      {"an unterminated string is kept as the script has it",
       Cls<TGenericSQLStatementParser>(),
       kNoScanner,
       "SELECT 1;\r\nSELECT 'abc",
       {"SELECT 1", "SELECT 'abc"}},
      {"a SQLite name beyond ASCII is one word: one ending in END does not end a trigger",
       Cls<TSQLiteStatementParser>(),
       kNoScanner,
       "CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE t SET \u00E9END = 1; END;\r\nSELECT 2;",
       {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE t SET \u00E9END = 1; END", "SELECT 2"}},
  };
  return cases;
}

}  // namespace script_splitting
