// Database links and directories loaded from the recorded catalog, their statements, and the link
// passwords: in the statements a save sends, never in a shown script or the SQL monitor.

#include "DBACoreHost.h"
#include "OraConnection.h"
#include "OraRecordedScene.h"
#include "OraTestScene.h"
#include "QStringPrinter.h"

#include <QFile>

namespace {

// Gives the text of a recorded module query, without surrounding whitespace, to serve as the key
// of a scripted answer. If the file does not open, the failure is recorded and the text is empty.
QString Golden(const QString& name) {
  QFile file(QStringLiteral(TEST_FIXTURES_DIR "/oracle/queries/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(file.readAll()).trimmed();
}

const QString kFixture = QStringLiteral("oracle/objects_b.sql");

// Gives each test a connected host and an existing, empty schema HR. Tests that load objects add
// the answer to their own catalog query before they call Refresh.
class OraLinks : public OraSceneTest {
 protected:
  void SetUp() override {
    // The base scene comes first, then the scripted server, then the connection: ConnectHost needs
    // its answers in place. Db and Hr are marked as not new because they stand for objects already
    // on the server.
    OraSceneTest::SetUp();
    Server.UseFixture(kFixture);
    ScriptOraConnect(Server, QStringLiteral("10.2.0.0.0"),
                     QStringLiteral("Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod"));
    ConnectHost();
    Db->SetNew(false);
    Hr = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
    Hr->SetObjectName(QStringLiteral("HR"));
    Hr->SetNew(false);
    Db->GetNameSpaces()->Add(Hr);
  }
  void TearDown() override { OraSceneTest::TearDown(); }
  // The statements sent since the mark, without the connection's probes.
  QStringList SentSince(int mark) {
    // The mark is the number of statements recorded earlier, so with a mark of 5 and 7 statements
    // recorded this keeps the last two. The probe is removed by its exact text.
    QStringList sent = Server.Statements().mid(mark);
    sent.removeAll(QStringLiteral("select 'x' from dual"));
    return sent;
  }

  // A member rather than a local of SetUp, so it is still alive while the test body and TearDown
  // run.
  TRecordedServer Server{{kOraDriver}};
  TOraNameSpace* Hr = nullptr;
};

QString Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text;
}

}  // namespace

TEST_F(OraLinks, LinksFromTheCatalogWriteNoPassword) {
  // ALL_DB_LINKS as the module's query reads it for one schema.
  Server.On(Golden(QStringLiteral("databaselinks.schema.v10.sql")))
      .ReturnsFixture(QStringLiteral(
          "SELECT U.USERNAME AS owner, DBL.DB_LINK AS name, DBL.OWNER AS contName, DBL.HOST AS DB_LINK_HOST, "
          "DBL.USERNAME AS DB_LINK_USERNAME, DBL.CREATED AS DB_LINK_CREATED FROM ALL_DB_LINKS DBL, "
          "USER_USERS U "
          "WHERE DBL.OWNER = 'HR' ORDER BY name"));
  // This sends the query scripted above; the fixture's rows become the link objects that the rest
  // of the test looks up by name.
  Hr->GetDatabaseLinks()->Refresh(rfRows | rfList, TMetadataFilter());
  ASSERT_EQ(Hr->GetDatabaseLinks()->GetCount(), 2);
  auto* sales = dynamic_cast<TOraDatabaseLink*>(
      Hr->GetDatabaseLinks()->FindObject(QStringLiteral("SALES.EXAMPLE.ORG")));
  auto* archive =
      dynamic_cast<TOraDatabaseLink*>(Hr->GetDatabaseLinks()->FindObject(QStringLiteral("ARCHIVE")));
  ASSERT_TRUE(sales && archive);
  EXPECT_FALSE(sales->GetIsPublic());
  EXPECT_EQ(sales->GetUserName(), "SCOTT");
  EXPECT_EQ(sales->GetCreated(), QDateTime(QDate(2026, 4, 4), QTime(9, 30)));
  // The server never gives a password back: the regenerated link has none.
  EXPECT_EQ(Definition(sales).toStdString(),
            "CREATE DATABASE LINK SALES.EXAMPLE.ORG\r\n  CONNECT TO SCOTT\r\n  USING 'ORCL';");
  // This link has no user, so the CONNECT TO clause is left out altogether.
  EXPECT_EQ(
      Definition(archive).toStdString(),
      "CREATE DATABASE LINK ARCHIVE\r\n  USING "
      "'(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=arch)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=arch)))';");
  // Links are addressed by their global name alone, never by schema.
  QString drop;
  sales->GetDropScript(drop, false);
  EXPECT_EQ(drop.toStdString(), "DROP DATABASE LINK SALES.EXAMPLE.ORG;");

  // Any change drops the link and creates it again.
  sales->SetConnectString(QStringLiteral("ORCL2"));
  QString script;
  sales->GetApplyScript(script);
  // The splitter removes the final semicolons, and joining with a bar checks the number, order and
  // text of the statements in one comparison. The user loaded from the catalog is carried over
  // into the new CREATE.
  EXPECT_EQ(OracleStatements(script).join(u'|').toStdString(),
            "DROP DATABASE LINK SALES.EXAMPLE.ORG|CREATE DATABASE LINK SALES.EXAMPLE.ORG\r\n  CONNECT TO "
            "SCOTT\r\n  "
            "USING 'ORCL2'");
}

TEST_F(OraLinks, PublicLinksAndQuotedConnectStrings) {
  // A link of the database's public list, as the public query gives it (ALL_DB_LINKS, owner PUBLIC).
  TMetaObjectList* links = Db->GetPublicDatabaseLinks();
  // The public class is created through its own class reference and handled as a plain link; the
  // PUBLIC in the statements below comes without any call that sets it.
  auto* remote = static_cast<TOraDatabaseLink*>(TOraPublicDatabaseLink::ClassRef()->Create(links));
  remote->SetObjectName(QStringLiteral("REMOTE.EXAMPLE.ORG"));
  links->Add(remote);
  remote->SetUserName(QStringLiteral("APP"));
  remote->SetConnectString(QStringLiteral("remote's db"));
  EXPECT_TRUE(remote->GetIsPublic());
  EXPECT_EQ(Definition(remote).toStdString(),
            "CREATE PUBLIC DATABASE LINK REMOTE.EXAMPLE.ORG\r\n  CONNECT TO APP\r\n  USING 'remote''s db';");
  remote->SetNew(false);
  QString drop;
  remote->GetDropScript(drop, false);
  EXPECT_EQ(drop.toStdString(), "DROP PUBLIC DATABASE LINK REMOTE.EXAMPLE.ORG;");
  QString keyword;
  remote->GetTypeKeyword(kpDrop, keyword);
  // DROP needs the word PUBLIC as well, since Oracle otherwise looks for a private link of that
  // name.
  EXPECT_EQ(keyword, "PUBLIC DATABASE LINK");

  // A link made directly under the database starts public; one in a schema does not. A shared
  // link with a lower-case user quotes the user.
  TOwned<TOraDatabaseLink> direct(
      static_cast<TOraDatabaseLink*>(TOraDatabaseLink::ClassRef()->Create(links)));
  // The parent list given to Create decides this start value. Neither this link nor the next is
  // added to its list, so the TOwned holders keep them.
  EXPECT_TRUE(direct->GetIsPublic());
  TOwned<TOraDatabaseLink> own(
      static_cast<TOraDatabaseLink*>(TOraDatabaseLink::ClassRef()->Create(Hr->GetDatabaseLinks())));
  EXPECT_FALSE(own->GetIsPublic());
  own->SetObjectName(QStringLiteral("Lower Link"));
  own->SetIsShared(true);
  own->SetUserName(QStringLiteral("scott"));
  own->SetAuthenticationUser(QStringLiteral("AUTH"));
  own->SetAuthenticationPassword(QStringLiteral("secret"));
  // The link name is quoted for its space and lower-case letters, while AUTH needs no quotes. No
  // password was set for the connecting user, so only the authentication part has IDENTIFIED BY,
  // and its value is masked.
  EXPECT_EQ(Definition(own.get()).toStdString(),
            "CREATE SHARED DATABASE LINK \"Lower Link\"\r\n  CONNECT TO \"scott\"\r\n  AUTHENTICATED BY AUTH "
            "IDENTIFIED BY ******;");
}

TEST_F(OraLinks, PasswordReachesOnlyTheSavedStatement) {
  // The exact text expected at the server, without the script's final semicolon. The password
  // stands in double quotes, so the apostrophe in it is not doubled. It is scripted before the
  // save so that the server has an answer for it.
  const QString create = QStringLiteral(
      "CREATE DATABASE LINK REMOTE\r\n  CONNECT TO SCOTT IDENTIFIED BY \"ti'ger pw\"\r\n  USING 'ORCL'");
  Server.On(create).NoResultSet();
  auto* link = dynamic_cast<TOraDatabaseLink*>(static_cast<TVGObject*>(Hr->GetDatabaseLinks()->AddNew()));
  ASSERT_NE(link, nullptr);
  link->SetObjectName(QStringLiteral("REMOTE"));
  link->SetUserName(QStringLiteral("SCOTT"));
  link->SetPassword(QStringLiteral("ti'ger pw"));
  link->SetConnectString(QStringLiteral("ORCL"));
  // What the editor shows, and what a saved script would hold: the mask.
  QString shown;
  // Taken before the save, while the link still holds its password, so the mask is really put to
  // the test.
  link->GetApplyScript(shown);
  EXPECT_EQ(shown.toStdString(),
            "CREATE DATABASE LINK REMOTE\r\n  CONNECT TO SCOTT IDENTIFIED BY ******\r\n  USING 'ORCL';");

  TEngSQLMonitor monitor;
  QStringList traced;
  monitor.AddConnection(Db->GetHost()->GetConnection());
  monitor.OnTrace = [&traced](QString& statement, QString&) { traced << statement; };
  monitor.SetActive(true);
  // Taken right before the save, so the comparison below covers what the save sends and nothing
  // from the connection.
  const int mark = int(Server.Statements().size());
  ASSERT_TRUE(link->SaveChanges(false));
  const QStringList sent = SentSince(mark);
  EXPECT_EQ(sent, QStringList{create});
  // The statement as the monitor shows it: the password value masked.
  Db->GetHost()->GetConnection()->TraceStatement(sent.value(0));
  monitor.SetActive(false);
  const QString trace = traced.join(u'|');
  // Three asterisks are enough to match, so a longer mask passes too.
  EXPECT_TRUE(trace.contains(QStringLiteral("CONNECT TO SCOTT IDENTIFIED BY ***"))) << trace.toStdString();
  // Two pieces are looked for: the password's first word with its apostrophe lost, and the tail
  // after the apostrophe, which would show if masking stopped at that character.
  EXPECT_FALSE(trace.contains(QStringLiteral("tiger")) || trace.contains(QStringLiteral("ger pw")))
      << trace.toStdString();
  // The model keeps no password after the save.
  EXPECT_TRUE(link->GetPlainPassword().isEmpty());
  // With the password gone the clause has no IDENTIFIED BY at all, not even a masked one, just
  // like a link loaded from the catalog.
  EXPECT_EQ(Definition(link).toStdString(),
            "CREATE DATABASE LINK REMOTE\r\n  CONNECT TO SCOTT\r\n  USING 'ORCL';");
}

// A double quote would end the quoted password early and the rest would be read as more of the
// statement, so the save has to throw before it sends anything.
TEST_F(OraLinks, PasswordWithDoubleQuoteIsRefused) {
  auto* link = dynamic_cast<TOraDatabaseLink*>(static_cast<TVGObject*>(Hr->GetDatabaseLinks()->AddNew()));
  ASSERT_NE(link, nullptr);
  link->SetObjectName(QStringLiteral("REMOTE"));
  link->SetUserName(QStringLiteral("SCOTT"));
  link->SetPassword(QStringLiteral("a\" USING 'x"));
  const int mark = int(Server.Statements().size());
  EXPECT_THROW(link->SaveChanges(false), EDatabaseError);
  EXPECT_TRUE(SentSince(mark).isEmpty()) << SentSince(mark).join(u'|').toStdString();
}

TEST_F(OraLinks, DirectoriesFromTheCatalogAndANewPath) {
  // ALL_OBJECTS with ALL_DIRECTORIES as the module's query reads them (directories belong to SYS).
  Server.On(Golden(QStringLiteral("directories.all.v10.sql")))
      .ReturnsFixture(QStringLiteral(
          "SELECT U.USERNAME AS owner, OBJ.OBJECT_NAME AS name, OBJ.OBJECT_ID AS oid, OBJ.CREATED AS "
          "CP_CREATED, "
          "OBJ.LAST_DDL_TIME AS CP_LAST_DDL_TIME, OBJ.STATUS AS CP_STATUS, OBJ.TEMPORARY AS CP_TEMPORARY, "
          "DIR.DIRECTORY_PATH AS DIR_DIRECTORY_PATH FROM USER_USERS U, ALL_OBJECTS OBJ LEFT OUTER JOIN "
          "ALL_DIRECTORIES DIR ON OBJ.OBJECT_NAME = DIR.DIRECTORY_NAME WHERE OBJ.OWNER = 'SYS' AND "
          "OBJ.OBJECT_TYPE = 'DIRECTORY' "
          "ORDER BY name"));
  // Directories are loaded from the database object, not from Hr, and their statements carry no
  // schema name.
  Db->GetDirectories()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* pump =
      dynamic_cast<TOraDirectory*>(Db->GetDirectories()->FindObject(QStringLiteral("DATA_PUMP_DIR")));
  auto* quoted =
      dynamic_cast<TOraDirectory*>(Db->GetDirectories()->FindObject(QStringLiteral("O'BRIEN_DIR")));
  ASSERT_TRUE(pump && quoted);
  EXPECT_EQ(Definition(pump).toStdString(),
            "CREATE OR REPLACE DIRECTORY DATA_PUMP_DIR\r\n  AS '/u01/app/oracle/admin/orcl/dpdump/';");
  quoted->SetDirectoryPath(QStringLiteral("/home/o'brien/out"));
  quoted->SetDirectoryPath(QStringLiteral("/home/o'brien/out"));
  QString script;
  quoted->GetApplyScript(script);
  // The same character is treated in two ways: in the name, a double-quoted identifier, the
  // apostrophe stays single, while in the path, a string literal, it is doubled.
  EXPECT_EQ(script.toStdString(),
            "CREATE OR REPLACE DIRECTORY \"O'BRIEN_DIR\"\r\n  AS '/home/o''brien/out';");
  EXPECT_EQ(OracleStatements(script).size(), 1);
}
