// Script splitting rules that both families of this subsystem must keep alike: the statement
// splitters (uStatementParser) and the dialect scanners of the ODBC script runner (ZScanner). Each
// case is cut by both, and both must return the same statements.

#include "ScriptSplittingCases.h"

#include <gtest/gtest.h>

namespace {

using namespace script_splitting;

QStringList SplitterStatements(const TStatementParserClass& cls, const QString& script) {
  TWideStringCharStream stream(script);
  std::unique_ptr<TStatementParser> parser(cls.Create(&stream, spoDiscardDelimiterCommands));
  return ParserStatements(*parser, script);
}

// The non-empty statements of the scanner, comments and line breaks shown as the script runner
// reads them.
QStringList ScannerStatements(int dialect, const QString& script) {
  auto scanner = CreateSqlScanner(dialect);
  scanner->ShowComment = true;
  scanner->ShowEOL = true;
  scanner->SetText(script);
  QStringList result;
  for (int guard = 0; guard < 100; ++guard) {
    int start = 0, length = 0, line = 0;
    QString text;
    scanner->NextStatement(start, length, text, line);
    if (length == 0) break;
    if (!text.isEmpty()) result << text;
  }
  return result;
}

TEST(ScriptSplitting, BothFamiliesCutAlike) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(SplitterStatements(c.splitter, c.script), c.statements) << c.name;
    if (c.scanner != kNoScanner) {
      EXPECT_EQ(ScannerStatements(c.scanner, c.script), c.statements) << c.name;
    }
  }
}

// MySQL takes a backslash for an escape only in strings: in a back-quoted name it is a character
// of the name, so the name ends at the next back quote and the ";" after it ends the statement.
TEST(ScriptSplitting, MySQLBackQuotedNamesHaveNoBackslashEscapes) {
  const QString script = QStringLiteral("SELECT 1 AS `a\\`; DELETE FROM t;\r\nSELECT 'b\\'`;' AS c;");
  const QStringList statements = {"SELECT 1 AS `a\\`", "DELETE FROM t", "SELECT 'b\\'`;' AS c"};
  EXPECT_EQ(SplitterStatements(Cls<TMySQLStatementParser>(), script), statements);
  EXPECT_EQ(ScannerStatements(sdMySQL, script), statements);
}

// Firebird and Oracle read q'<c>...<c>' strings, whose body may hold lone quotes and ";": the
// statement goes on to the quote after the closing character (the matching bracket for "(",
// "[", "{" and "<", else the opening character itself).
TEST(ScriptSplitting, FirebirdAndOracleQQuotedStringsHoldTheirSemicolons) {
  const QString firebird = QStringLiteral(
      "INSERT INTO t VALUES (q'{x'); DELETE FROM t; --}');\r\nSELECT Q'!a'!' FROM rdb$database;");
  const QStringList firebirdStatements = {"INSERT INTO t VALUES (q'{x'); DELETE FROM t; --}')",
                                          "SELECT Q'!a'!' FROM rdb$database"};
  EXPECT_EQ(SplitterStatements(Cls<TFirebirdStatementParser>(), firebird), firebirdStatements);
  EXPECT_EQ(ScannerStatements(sdInterBase, firebird), firebirdStatements);

  const QString oracle = QStringLiteral(
      "SELECT q'[it's; here]' FROM dual;\r\nSELECT nq'<a>;'>' FROM dual;\r\nSELECT 'q' || 'x;' FROM dual;");
  const QStringList oracleStatements = {"SELECT q'[it's; here]' FROM dual", "SELECT nq'<a>;'>' FROM dual",
                                        "SELECT 'q' || 'x;' FROM dual"};
  EXPECT_EQ(SplitterStatements(Cls<TOracleStatementParser>(), oracle), oracleStatements);
  EXPECT_EQ(ScannerStatements(sdOracle, oracle), oracleStatements);
}

// The splitter of servers of no known kind reads "--" comments as SQL does: a ";" in one ends
// nothing (the DELETE would otherwise run without its WHERE), and an apostrophe in one opens no
// string. A minus before a number stays a minus.
TEST(ScriptSplitting, TheGenericSplitterReadsLineComments) {
  const QString script = QStringLiteral(
      "DELETE FROM t -- old rows; see ticket 7\r\nWHERE id < 10;\r\n-- it's done\r\nSELECT 1 - -1, "
      "2-3;--\r\nSELECT 3");
  EXPECT_EQ(SplitterStatements(Cls<TGenericSQLStatementParser>(), script),
            QStringList({"DELETE FROM t -- old rows; see ticket 7\r\nWHERE id < 10",
                         "-- it's done\r\nSELECT 1 - -1, 2-3", "--\r\nSELECT 3"}));
}

// The repeat count a batch separator carries, as the script runners read it: only a GO with
// digits after a blank repeats; a count that is no number of runs reads as 0.
TEST(ScriptSplitting, BatchSeparatorsCarryTheirRepeatCount) {
  const std::pair<const char*, int> cases[] = {{"GO", 1},
                                               {"GO 5", 5},
                                               {"go\t12 ", 12},
                                               {" Go 3\r", 3},
                                               {";", 1},
                                               {"GO5", 1},
                                               {"GO 3 x", 1},
                                               {"GOTO 3", 1},
                                               {"GO 0", 0},
                                               {"GO 00", 0},
                                               {"@", 1},
                                               {"GO 007", 7},
                                               {"GO 2147483647", 2147483647},
                                               {"GO 2147483648", 0}};
  for (const auto& [separator, count] : cases)
    EXPECT_EQ(BatchSeparatorRepeatCount(QString::fromLatin1(separator)), count) << separator;

  // The token-based splitter's statements carry the count of the GO after them.
  TWideStringCharStream stream(QStringLiteral("SELECT 1\r\nGO 3\r\nSELECT 2\r\nGO\r\nSELECT 3\r\nGO 0"));
  TMsSQLStatementParser parser(&stream, 0);
  QList<int> counts;
  while (!parser.Eof()) {
    IScriptStatementPtr statement;
    parser.GetNextStatement(statement);
    if (!statement->IsEmpty()) counts << statement->GetRepeatCount();
  }
  EXPECT_EQ(counts, QList<int>({3, 1, 0}));
}

}  // namespace
