#pragma once
// The scene of the index, partition and trigger tests: an 11.2 server whose catalog answers come
// from tests/fixtures/oracle/catalog.sql, the schema SCOTT with the tables those tests need, and
// the golden scripts under tests/fixtures/oracle/scripts.
//
// The catalog answers are the module's own SELECTs run over the fixture as they are written (SQLite
// reads their joins, CASE terms and conditions the same way), so a column a loader reads must be
// one the module's query selects.

#include "OraRecordedScene.h"
#include "OraTestScene.h"
#include "RecordedEngine.h"
#include "ZScanner.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <map>

inline const QString kOraObjectsFixture = QStringLiteral("oracle/catalog.sql");

// The Oracle table as the loader makes it: its own storage, partition lists and partitioning.
using TTestOraTable = TOraTable;

// The statement over the fixture. A flag the server computes, "(CASE (T.C) WHEN 'V' THEN 1 ELSE 0
// END) AS NAME", is read as the column T.C and made 1 or 0 here the same way: the fixture answers
// only columns of its tables.
inline TRecordedResult SelectWithFlags(const QString& sql) {
  static const QRegularExpression flag(
      QStringLiteral("\\(CASE \\((\\w+\\.\\w+)\\) WHEN '(\\w+)' THEN 1 ELSE 0 END\\) AS (\\w+)"));
  std::map<QString, QString> flagValues;
  QString plain = sql;
  for (QRegularExpressionMatchIterator it = flag.globalMatch(sql); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    flagValues[match.captured(3)] = match.captured(2);
    plain.replace(match.captured(0), match.captured(1) + QStringLiteral(" AS ") + match.captured(3));
  }
  TRecordedResult result = TRecordedFixture::Get(kOraObjectsFixture).Select(plain);
  for (size_t c = 0; c < result.Columns.size(); ++c) {
    const auto found = flagValues.find(result.Columns[c].Name);
    if (found == flagValues.end()) continue;
    result.Columns[c] = RecordedColumn(found->first, QStringLiteral("NUMBER"));
    for (auto& row : result.Rows) row[c] = row[c].toString() == found->second ? 1 : 0;
  }
  return result;
}

class OraSchemaObjectsTest : public OraSceneTest {
 protected:
  void SetUp() override {
    OraSceneTest::SetUp();
    Server = std::make_unique<TRecordedServer>(QStringList{kOraDriver});
    ScriptOraConnect(
        *Server, QStringLiteral("11.2.0.0.0"),
        QStringLiteral("Oracle Database 11g Enterprise Edition Release 11.2.0.1.0 - 64bit Production"));
    Server
        ->OnMatch(QStringLiteral(
            "SELECT .* FROM ALL_(INDEXES|IND_COLUMNS|OBJECTS|TRIGGER_COLS|IND_PARTITIONS|"
            "IND_SUBPARTITIONS|PART_KEY_COLUMNS|SUBPART_KEY_COLUMNS|TAB_PARTITIONS|TAB_SUBPARTITIONS|"
            "PART_TABLES) .*"))
        .Answers([](const QString& sql, const std::vector<QVariant>&) {
          TRecordedAnswer answer;
          answer.Results.push_back(SelectWithFlags(sql));
          return answer;
        });
    ConnectHost();
    Db->SetNew(false);
    Scott = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
    Scott->SetObjectName(QStringLiteral("SCOTT"));
    Scott->SetNew(false);
    Db->GetNameSpaces()->Add(Scott);
  }
  void TearDown() override {
    if (Db->GetHost()->GetConnected()) Db->GetHost()->SetConnected(false);
    OraSceneTest::TearDown();
    Server.reset();
  }
  // A table of SCOTT as loaded from the server (its rows are not read here).
  TTestOraTable* Table(const QString& name) {
    auto* table = static_cast<TTestOraTable*>(TTestOraTable::ClassRef()->Create(Scott));
    table->SetObjectName(name);
    table->SetNew(false);
    // The lists a subclass adds come with the class's own answers.
    table->CreateChildLists();
    Scott->FindChildMetaList(TOraTable::ClassRef())->Add(table);
    return table;
  }
  // The rows of a SELECT over the fixture, read through the recorded engine.
  std::unique_ptr<TEngOraQuery> Rows(const QString& sql) {
    Server->On(sql).ReturnsFixture(sql, kOraObjectsFixture);
    auto rows = std::make_unique<TEngOraQuery>(Db->GetHost()->GetConnection());
    rows->SetSQL(sql);
    rows->Open();
    return rows;
  }

  std::unique_ptr<TRecordedServer> Server;
  TOraNameSpace* Scott = nullptr;
};

// The script compared with tests/fixtures/oracle/scripts/<name>.sql (CR LF in the script, LF in
// the file); DB2PCP_WRITE_GOLDEN=1 writes the file instead. Then the Oracle splitter must cut it
// into the statements given, in order, each compared by its start.
inline void ExpectGoldenScript(const QString& text, const char* name, const QStringList& statementStarts) {
  SCOPED_TRACE(name);
  const QString dir = QStringLiteral(TEST_FIXTURES_DIR "/oracle/scripts");
  QFile file(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".sql")));
  if (qEnvironmentVariable("DB2PCP_WRITE_GOLDEN") == u"1") {
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8() + '\n');
    return;
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing " << name;
  const QString golden = QString::fromUtf8(file.readAll()).chopped(1).replace(u'\n', QStringLiteral("\r\n"));
  EXPECT_EQ(text.toStdString(), golden.toStdString());
  const QStringList statements = OracleStatements(text);
  ASSERT_EQ(statements.size(), statementStarts.size()) << statements.join(u'|').toStdString();
  for (qsizetype i = 0; i < statements.size(); ++i)
    EXPECT_TRUE(statements[i].startsWith(statementStarts[i])) << statements[i].toStdString();
  // The Oracle connection's batch (TEngOraBatch) runs a script as its Oracle scanner cuts it (line
  // breaks read as blanks).
  auto scanner = CreateSqlScanner(sdOracle);
  scanner->SetText(text);
  QStringList sent;
  for (int guard = 0; guard < 100; ++guard) {
    int start = 0, length = 0, line = 0;
    QString statement;
    scanner->NextStatement(start, length, statement, line);
    if (length == 0) break;
    if (!statement.trimmed().isEmpty()) sent << statement.trimmed();
  }
  ASSERT_EQ(sent.size(), statementStarts.size()) << sent.join(u'|').toStdString();
  for (qsizetype i = 0; i < sent.size(); ++i)
    EXPECT_TRUE(sent[i].simplified().startsWith(statementStarts[i].simplified())) << sent[i].toStdString();
}
