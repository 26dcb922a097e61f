// Libraries loaded from the recorded catalog and written as one CREATE OR REPLACE statement, and
// Java sources from their template to their statement.

#include "OraConnection.h"
#include "OraRecordedScene.h"
#include "OraTestScene.h"
#include "QStringPrinter.h"
#include "uDataCommon.h"

#include <QFile>

namespace {

// Reads the expected query text of the module from the fixtures. A file that cannot be opened is
// recorded as a failure but does not stop the test, which goes on with an empty text. Trimming
// keeps a final newline in the file out of the comparison.
QString Golden(const QString& name) {
  QFile file(QStringLiteral(TEST_FIXTURES_DIR "/oracle/queries/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(file.readAll()).trimmed();
}

using OraLibraries = OraSceneTest;

}  // namespace

TEST_F(OraLibraries, LibrariesFromTheCatalogAndTheirStatement) {
  TRecordedServer server({kOraDriver});
  // Everything the server will be asked has to be scripted before the step that asks it: the
  // connection's answers before ConnectHost, the library query before Refresh.
  server.UseFixture(QStringLiteral("oracle/catalog.sql"));
  ScriptOraConnect(server, QStringLiteral("10.2.0.0.0"),
                   QStringLiteral("Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod"));
  // The module's query as the fixture answers it: the same views, join and conditions.
  server.On(Golden(QStringLiteral("libraries.schema.v10.sql")))
      .ReturnsFixture(QStringLiteral(
          "SELECT OBJ.OWNER AS owner, OBJ.OBJECT_NAME AS name, OBJ.OBJECT_ID AS oid, OBJ.CREATED AS "
          "CP_CREATED, "
          "OBJ.LAST_DDL_TIME AS CP_LAST_DDL_TIME, OBJ.\"TIMESTAMP\" AS CP_TIMESTAMP, OBJ.STATUS AS "
          "CP_STATUS, "
          "OBJ.TEMPORARY AS CP_TEMPORARY, OBJ.OWNER AS contName, LIB.FILE_SPEC AS LIB_FILE_SPEC, LIB.DYNAMIC "
          "AS "
          "LIB_DYNAMIC FROM ALL_OBJECTS OBJ LEFT OUTER JOIN ALL_LIBRARIES LIB ON (OBJ.OWNER = LIB.OWNER) AND "
          "(OBJ.OBJECT_NAME = LIB.LIBRARY_NAME) WHERE (OBJ.OBJECT_TYPE = 'LIBRARY') AND (OBJ.OWNER = 'HR') "
          "ORDER "
          "BY owner, name"));
  ConnectHost();
  auto* hr = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
  hr->SetObjectName(QStringLiteral("HR"));
  // Database and schema are built by hand here, so both are marked as existing ones before the
  // libraries are loaded into them.
  Db->SetNew(false);
  hr->SetNew(false);
  Db->GetNameSpaces()->Add(hr);
  hr->GetLibraries()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* ext = dynamic_cast<TOraLibrary*>(hr->GetLibraries()->FindObject(QStringLiteral("EXT")));
  auto* win = dynamic_cast<TOraLibrary*>(hr->GetLibraries()->FindObject(QStringLiteral("WINLIB")));
  // A library that is absent or of another class leaves a null pointer, so the test must stop here
  // before using either.
  ASSERT_TRUE(ext && win);
  EXPECT_TRUE(ext->GetIsDynamic());
  QString text;
  ext->GetDefinition(text);
  EXPECT_EQ(text.toStdString(), "CREATE OR REPLACE LIBRARY HR.EXT\r\n  AS '/u01/lib/ext.so';");
  // A quote in the path stays inside the literal.
  win->GetDefinition(text);
  // Only the quote is doubled; the backslashes of the Windows path go into the literal as they
  // are.
  EXPECT_EQ(text.toStdString(), "CREATE OR REPLACE LIBRARY HR.WINLIB\r\n  AS 'D:\\O''Brien\\lib\\win.dll';");
  EXPECT_EQ(OracleStatements(text).size(), 1);

  // A new path replaces the library with the same statement.
  ext->SetFileSpec(QStringLiteral("/u02/lib/ext.so"));
  ext->SetFileSpec(QStringLiteral("/u02/lib/ext.so"));
  QString script;
  ext->GetApplyScript(script);
  EXPECT_EQ(script.trimmed().toStdString(), "CREATE OR REPLACE LIBRARY HR.EXT\r\n  AS '/u02/lib/ext.so';");
  QString keyword;
  // GRANT on a library names the object with no type word before it, so the keyword for that use
  // is empty.
  ext->GetTypeKeyword(kpGrant, keyword);
  EXPECT_EQ(keyword, "");
}

// No server is scripted: the schema and the source exist only in memory, and the body is read
// before anything sets it, so it is the template with the object's name as the class name.
TEST_F(OraLibraries, JavaSourceFromItsTemplate) {
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("SCOTT"));
  auto java = MakeOra<TOraJavaSource>(schema.get(), QStringLiteral("Hello"));
  EXPECT_EQ(java->GetBody().toStdString(),
            "public class Hello\r\n{\r\n  /* Type java class source here */\r\n}");
  QString text;
  java->GetDefinition(text);
  // The mixed-case name is quoted in the statement but stays bare inside the Java text. Java has
  // semicolons of its own, so a line with a slash ends the statement.
  EXPECT_EQ(text.toStdString(),
            "CREATE OR REPLACE AND COMPILE JAVA SOURCE NAMED SCOTT.\"Hello\" AS \r\npublic class "
            "Hello\r\n{\r\n  /* "
            "Type java class source here */\r\n}\r\n/");
  EXPECT_EQ(OracleStatements(text).size(), 1);
}
