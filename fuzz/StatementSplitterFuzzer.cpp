// Every dialect's script splitter over any text: the statement splitters, the character-level
// splitter's two forms, the dialect scanners of the ODBC script runner, and the server modules'
// statement parsers that cut and classify. The first byte chooses the splitter (and its option),
// the rest is the script as UTF-8. Each must come to the end of the script in a bounded number of
// statements, and each statement must lie inside the script: it starts inside it and ends inside
// it, not before its start (an editor runs or selects exactly that range).

#include "DB2Grammar.h"
#include "DBAMySQLDictionary.h"
#include "DBAPgDictionary.h"
#include "FuzzSupport.h"
#include "IbFbSQL.h"
#include "SQLiteClassManager.h"
#include "StatementSplitter.h"
#include "WideCharStream.h"
#include "ZScanner.h"
#include "uException.h"
#include "uStatementParser.h"

#include <functional>
#include <vector>

namespace {

template <typename T>
TStatementParserClass Cls() {
  return TStatementParserClass::Of<T>();
}

// At most one statement per character, and one more for the end.
qint64 StatementBound(const QString& script) {
  return 2 * script.size() + 4;
}

void RunSplitter(const TStatementParserClass& cls, int options, const QString& script) {
  TWideStringCharStream stream(script);
  std::unique_ptr<TStatementParser> parser(cls.Create(&stream, options));
  qint64 count = 0;
  while (!parser->Eof()) {
    if (++count > StatementBound(script)) FuzzFailure("a statement splitter does not come to the end");
    IScriptStatementPtr statement;
    try {
      parser->GetNextStatement(statement);
    } catch (const EVGTokenizerException&) {
      // A script fault (a DELIMITER command naming no delimiter) is refused with an error.
      return;
    }
    if (!statement) FuzzFailure("a statement splitter delivered no statement");
    if (statement->IsEmpty()) continue;
    const qint64 start = statement->GetStartPos();
    if (start < 0 || start > script.size()) FuzzFailure("a statement starts outside the script");
    // The end is the position of the statement's last character (with inline data, the data's).
    const qint64 end = statement->GetEndPos();
    if (end < start || end >= script.size()) FuzzFailure("a statement ends outside the script");
  }
}

void RunScanner(int dialect, bool show, const QString& script) {
  auto scanner = CreateSqlScanner(dialect);
  scanner->ShowComment = show;
  scanner->ShowEOL = show;
  scanner->SetText(script);
  for (qint64 count = 0;; ++count) {
    if (count > StatementBound(script)) FuzzFailure("a dialect scanner does not come to the end");
    int start = 0, length = 0, line = 0;
    QString text;
    scanner->NextStatement(start, length, text, line);
    if (length == 0) break;
    if (start < 1 || start + length - 1 > script.size())
      FuzzFailure("a scanned statement lies outside the script");
  }
}

template <typename T>
void RunModuleParser(const QString& script) {
  T parser;
  try {
    parser.Parse(script);
  } catch (const Exception&) {
    // Classification never fails outward; cutting may refuse a script with an error of its own.
  }
}

const std::vector<std::function<void(const QString&, int)>>& Splitters() {
  static const std::vector<std::function<void(const QString&, int)>> splitters = {
      [](const QString& s, int o) { RunSplitter(Cls<TGenericSQLStatementParser>(), o, s); },
      [](const QString& s, int o) { RunSplitter(Cls<TMySQLStatementParser>(), o, s); },
      [](const QString& s, int o) { RunSplitter(Cls<TPgSQLStatementParser>(), o, s); },
      [](const QString& s, int o) { RunSplitter(Cls<TSQLiteStatementParser>(), o, s); },
      [](const QString& s, int o) { RunSplitter(Cls<TMsSQLStatementParser>(), o, s); },
      [](const QString& s, int o) { RunSplitter(Cls<TFirebirdStatementParser>(), o, s); },
      [](const QString& s, int o) { RunSplitter(Cls<TOracleStatementParser>(), o, s); },
      [](const QString& s, int o) { RunSplitter(Cls<TSybaseStatementParser>(), o, s); },
      [](const QString& s, int o) { RunSplitter(Cls<TDB2StatementParser>(), o, s); },
      [](const QString& s, int o) { RunSplitter(Cls<TMaxDBStatementParser>(), o, s); },
      [](const QString& s, int o) { RunSplitter(Cls<TStatementSplitterAdapter>(), o, s); },
      [](const QString& s, int o) { RunSplitter(Cls<TMsSQLStatementSplitterAdapter>(), o, s); },
      [](const QString& s, int o) { RunScanner(sdMySQL, o != 0, s); },
      [](const QString& s, int o) { RunScanner(sdPostgreSQL, o != 0, s); },
      [](const QString& s, int o) { RunScanner(sdInterBase, o != 0, s); },
      [](const QString& s, int o) { RunScanner(sdMsSQL, o != 0, s); },
      [](const QString& s, int o) { RunScanner(sdOracle, o != 0, s); },
      [](const QString& s, int o) { RunScanner(sdDB2, o != 0, s); },
      [](const QString& s, int o) { RunScanner(sdMaxDB, o != 0, s); },
      [](const QString& s, int) { RunModuleParser<TDBAPgSQLStatementParser>(s); },
      [](const QString& s, int) { RunModuleParser<TDBAMySQLStatementParser>(s); },
      [](const QString& s, int) { RunModuleParser<TDBAFirebirdStatementParser>(s); },
      [](const QString& s, int) { RunModuleParser<TDBASQLiteStatementParser_New>(s); },
      [](const QString& s, int) { RunModuleParser<TDBADB2StatementParser>(s); },
  };
  return splitters;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& splitters = Splitters();
  const int choice = data[0] & 0x7f;
  const int options = (data[0] & 0x80) ? spoDiscardDelimiterCommands : 0;
  const QString script = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  splitters[size_t(choice) % splitters.size()](script, options);
  return 0;
}
