// The PostgreSQL statement splitter over the catalog and extension scripts of the PostgreSQL
// server package (PgCorpus.h): each listed script must split into as many statements as psql cuts
// it into. The counts in the table (fixtures/pgcorpus/statement-counts.txt) come from psql itself:
// fixtures/pgcorpus/count-with-psql ran every script through psql and counted the queries psql
// sent. Lines of psql commands (the "\echo ... \quit" guard of the extension scripts) are no
// statements and are left out on both sides. Scripts the table does not list are not checked.

#include "PgCorpus.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// The file names and statement counts of the table.
std::vector<std::pair<QString, int>> CountTable() {
  std::vector<std::pair<QString, int>> table;
  QFile file(QStringLiteral(TEST_FIXTURES_DIR "/pgcorpus/statement-counts.txt"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
    return table;
  }
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QStringList fields = in.readLine().split(u' ', Qt::SkipEmptyParts);
    if (fields.size() != 2) continue;
    table.emplace_back(fields[0], fields[1].toInt());
  }
  return table;
}

// What psql would send of the statement: nothing when it holds only blanks and line comments
// (psql drops those until a statement begins); a block comment is sent.
bool PsqlSends(const QString& statement) {
  static const QRegularExpression lineComment(QStringLiteral("--[^\\n]*"));
  return !QString(statement).remove(lineComment).trimmed().isEmpty();
}

int CountStatements(const QString& script) {
  TWideStringCharStream stream(script);
  TPgSQLStatementParser splitter(&stream, spoDiscardDelimiterCommands);
  int count = 0;
  while (!splitter.Eof()) {
    IScriptStatementPtr statement;
    splitter.GetNextStatement(statement);
    if (PsqlSends(statement->GetText())) ++count;
  }
  return count;
}

TEST(PgCorpus, SplitsEveryListedScriptIntoAsManyStatementsAsPsql) {
  PGCORPUS_REQUIRE();
  const auto table = CountTable();
  ASSERT_GT(table.size(), 100u);
  int statements = 0;
  for (const auto& [name, expected] : table) {
    QFile file(QString::fromLatin1(pgcorpus::kCorpusDir) + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QString script = pgcorpus::WithoutMetaCommands(QString::fromUtf8(file.readAll()));
    EXPECT_EQ(CountStatements(script), expected) << name.toStdString();
    statements += expected;
  }
  std::cout << "PostgreSQL corpus: " << table.size() << " scripts, " << statements << " statements\n";
}

}  // namespace
