// The blocks that recompile the code around an Oracle object: each of the four kinds is a golden
// file, cut by the Oracle splitter into one whole block; names arrive as literals with their quotes
// doubled and every compiled object is named by quoted owner and name.
//
// DB2PCP_WRITE_GOLDEN=1 writes the expected files from the current texts instead of comparing
// (review the difference before committing it).

#include "OraRecompile.h"
#include "OraRecordedScene.h"
#include "OraTestScene.h"
#include "uException.h"

#include <QDir>
#include <QFile>

using OraRecompile = OraSceneTest;

TEST_F(OraRecompile, GoldenBlocksForEachKind) {
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("SCOTT"));
  auto view = MakeOra<TOraView>(schema.get(), QStringLiteral("a\"B"));
  auto table = MakeOra<TOraTable>(schema.get(), QStringLiteral("PAY'S"));
  struct Case {
    const char* file;
    TMetaObject* object;
    bool code, debug;
  } const cases[] = {
      {"recompile.code.debug", view.get(), true, true},
      {"recompile.code", view.get(), true, false},
      {"recompile.table.debug", table.get(), false, true},
      {"recompile.table", table.get(), false, false},
  };
  const QString dir = QStringLiteral(TEST_FIXTURES_DIR "/oracle/scripts");
  const bool write = qEnvironmentVariable("DB2PCP_WRITE_GOLDEN") == u"1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TOraDependentObjectsHolderImp holder(c.object, c.code);
    QString text;
    holder.GetRecompileScript(c.debug, text);
    QFile file(QDir(dir).filePath(QString::fromLatin1(c.file) + QStringLiteral(".sql")));
    if (write) {
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(text.toUtf8() + '\n');
      continue;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(text, QString::fromUtf8(file.readAll()).chopped(1));
    const QStringList statements = OracleStatements(text);
    ASSERT_EQ(statements.size(), 1) << statements.join(u'|').toStdString();
    EXPECT_TRUE(statements[0].startsWith(u"DECLARE")) << statements[0].toStdString();
    EXPECT_TRUE(statements[0].endsWith(u"END;") || statements[0].endsWith(u"END"))
        << statements[0].toStdString();
    EXPECT_TRUE(text.contains(u"EXECUTE IMMEDIATE SQL_COMPILE;"));
  }
  EXPECT_THROW(TOraDependentObjectsHolderImp(nullptr, true), EAssertionFailed);
}

// Run on the server, a block goes whole as one statement, its "/" line never sent.
TEST_F(OraRecompile, BlockRunsWholeOnTheServer) {
  TRecordedServer server({kOraDriver});
  ScriptOraConnect(server, QStringLiteral("10.2.0.0.0"),
                   QStringLiteral("Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod"));
  server.OnMatch(QStringLiteral("DECLARE[\\s\\S]*END;")).NoResultSet();
  ConnectHost();
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("SCOTT"));
  auto table = MakeOra<TOraTable>(schema.get(), QStringLiteral("EMP"));
  TOraDependentObjectsHolderImp holder(table.get(), false);
  QString text;
  holder.GetRecompileScript(false, text);
  Db->GetHost()->ExecBatchText(text, false);
  const QStringList sent = server.Statements();
  ASSERT_FALSE(sent.isEmpty());
  EXPECT_TRUE(sent.last().startsWith(u"DECLARE")) << sent.last().toStdString();
  EXPECT_TRUE(sent.last().endsWith(u"END;")) << sent.last().toStdString();
  EXPECT_FALSE(sent.contains(QStringLiteral("/")));
  Db->GetHost()->SetConnected(false);
}

// Tables, views, packages, procedures and functions answer the block of their own kind: a table
// the blocks of the code that uses it, the others those of a code object.
TEST_F(OraRecompile, ObjectsHandOutTheirBlocks) {
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("SCOTT"));
  auto table = MakeOra<TOraTable>(schema.get(), QStringLiteral("EMP"));
  auto view = MakeOra<TOraView>(schema.get(), QStringLiteral("V_EMP"));
  auto package = MakeOra<TOraPackage>(schema.get(), QStringLiteral("PAY"));
  auto procedure = MakeOra<TOraProcedure>(schema.get(), QStringLiteral("RAISE"));
  auto function = MakeOra<TOraFunction>(schema.get(), QStringLiteral("BONUS"));
  const struct {
    TMetaObject* object;
    bool code;
  } cases[] = {{table.get(), false}, {view.get(), true}, {package.get(), true}, {procedure.get(), true},
               {function.get(), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object->GetName().toStdString());
    auto* holder = dynamic_cast<IDependentObjectsHolder*>(c.object);
    ASSERT_NE(holder, nullptr);
    for (const bool debug : {false, true}) {
      QString text;
      holder->GetRecompileScript(debug, text);
      EXPECT_EQ(text, OraRecompileScript(QStringLiteral("SCOTT"), c.object->GetName(), debug, c.code));
    }
  }
  EXPECT_EQ(dynamic_cast<IDependentObjectsHolder*>(schema.get()), nullptr);
}
