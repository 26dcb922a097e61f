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

}  // namespace
