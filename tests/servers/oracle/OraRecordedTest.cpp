// The Oracle engine and host over the recorded ODBC engine: the steps of a connect with the rows
// the server answers them with, the diagnostics of failing statements, the server output, and a
// connect whose driver is not installed.
//
// The rows stand for the server's documented answers:
// - SYS.DATABASE_COMPATIBLE_LEVEL: VALUE VARCHAR2(4000), DESCRIPTION VARCHAR2(4000) (the COMPATIBLE
//   setting, at least two numbers, "10.2" to "11.2.0.0.0");
// - V$VERSION: BANNER VARCHAR2(64) ("Oracle Database 10g Express Edition Release 10.2.0.1.0 -
//   Product", one row per component);
// - the DUAL query "select USER from Dual": the pseudo-column USER, VARCHAR2(30);
// - SESSION_PRIVS: PRIVILEGE VARCHAR2(40) NOT NULL, one row per system privilege in effect.

#include "OraConnection.h"
#include "OraTestScene.h"
#include "RecordedEngine.h"

namespace {

// The driver manager's first call reads the tests' throwaway configuration, whichever test runs
// first.
class TODBCConfigFirst : public ::testing::Environment {
 public:
  // GoogleTest sets up its global environments before the first test runs. ConfigDir is called for
  // its effect alone, so its result is dropped.
  void SetUp() override { TODBCIniScope::ConfigDir(); }
};
// The initializer registers the environment while the program's globals are set up, before the
// tests are run. GoogleTest takes ownership of the object, so nothing here deletes it, and the
// variable exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const kODBCConfigFirst =
    ::testing::AddGlobalTestEnvironment(new TODBCConfigFirst);

// The driver name an Oracle connection asks for when the profile names none.
const QString kDriver = QStringLiteral("Oracle ODBC Driver");

// Serves both as the text the recorded server answers and as the text expected in its list of sent
// statements, so it has to equal what the engine sends, character for character.
const QString kLevel = QStringLiteral("SELECT \"VALUE\" AS VER FROM SYS.DATABASE_COMPATIBLE_LEVEL");
// The three conditions pick out the one component row of V$VERSION that names the product, its
// release and its edition.
const QString kBanner = QStringLiteral(
    "select BANNER from v$version where (InStr(Upper(BANNER),'ORACLE')>0) and "
    "(InStr(Upper(BANNER),'RELEASE')>0) "
    "and (InStr(Upper(BANNER),'EDITION')>0)");
const QString kUser = QStringLiteral("select USER from Dual");
// The privilege asked for depends on the server's release, so the statement is built from its
// name.
QString PrivilegeQuery(const char* privilege) {
  return QStringLiteral("select * from session_privs where PRIVILEGE = '%1'").arg(QLatin1String(privilege));
}

class OraRecorded : public OraSceneTest {
 protected:
  // The host connects to the alias ORCL as scott.
  void ConnectHost() {
    // The answers must be registered before this is called: setting Connected sends the connect
    // statements at once, using the alias and login set just before it.
    THost* host = Db->GetHost();
    host->SetDatabaseName(QStringLiteral("ORCL"));
    host->SetLogin(QStringLiteral("scott"));
    // The semicolon and the "PWD=" inside the password would end the value and start another key
    // in an ODBC connection string, so the password only gets through whole if it is braced.
    host->SetPassword(QStringLiteral("t1ger;PWD=x"));
    host->SetConnected(true);
  }
};

}  // namespace

TEST_F(OraRecorded, ConnectReadsVersionEditionUserAndDictionaryAccess) {
  struct Case {
    const char* level;
    const char* banner;
    bool hasPrivilege;
    // The release parts are those of the compatibility level, not of the banner. The edition is
    // the number GetEdition gives: 4 for the Enterprise banners and 2 for Express, with 0 for the
    // 8.1.7 banner, which names neither.
    int major, minor, edition;
    const char* privilege;
  } const cases[] = {
      {"11.2.0.0.0", "Oracle Database 11g Enterprise Edition Release 11.2.0.1.0 - 64bit Production", true, 11,
       2, 4, "SELECT ANY DICTIONARY"},
      {"10.2.0.1.0", "Oracle Database 10g Express Edition Release 10.2.0.1.0 - Product", false, 10, 2, 2,
       "SELECT ANY DICTIONARY"},
      // The switch of the privilege looked for is at 9.
      {"9.2.0.0.0", "Oracle9i Enterprise Edition Release 9.2.0.1.0 - Production", true, 9, 2, 4,
       "SELECT ANY DICTIONARY"},
      {"8.1.7", "Oracle8i Release 8.1.7.0.0 - Production Edition", true, 8, 1, 0, "SELECT ANY TABLE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // A server for each case keeps the answers and the list of sent statements of one case out of
    // the next.
    TRecordedServer server({kDriver});
    server.On(kLevel).Returns({RecordedColumn(QStringLiteral("VER"), QStringLiteral("VARCHAR2(4000)"))},
                              {{QString::fromLatin1(c.level)}});
    server.On(kBanner).Returns({RecordedColumn(QStringLiteral("BANNER"), QStringLiteral("VARCHAR2(64)"))},
                               {{QString::fromLatin1(c.banner)}});
    server.On(kUser).Returns({RecordedColumn(QStringLiteral("USER"), QStringLiteral("VARCHAR2(30)"))},
                             {{QStringLiteral("SCOTT")}});
    std::vector<std::vector<QVariant>> privileges;
    // A missing privilege is an empty result, not an error: the query still succeeds and simply
    // has no row.
    if (c.hasPrivilege) privileges.push_back({QString::fromLatin1(c.privilege)});
    server.On(PrivilegeQuery(c.privilege))
        .Returns({RecordedColumn(QStringLiteral("PRIVILEGE"), QStringLiteral("VARCHAR2(40)"))}, privileges);
    ConnectHost();
    // The check asks for at least the given release, so the pair fixes the minor number. For level
    // 10.2.0.1.0 it holds for 10.2 and fails for 10.3.
    EXPECT_TRUE(Db->IsServerVersion(c.major, c.minor, 0, 0));
    EXPECT_FALSE(Db->IsServerVersion(c.major, c.minor + 1, 0, 0));
    EXPECT_EQ(Host()->GetEdition(), c.edition);
    EXPECT_EQ(Host()->GetCurrentUser(), "SCOTT");
    EXPECT_EQ(Db->GetUserName(), "SCOTT");
    EXPECT_EQ(Host()->GetHasDictionaryAccess(), c.hasPrivilege);
    // The whole list is compared, in order, so a statement added to the connect has to be given an
    // answer above and a place here.
    EXPECT_EQ(server.Statements(), (QStringList{kLevel, kBanner, kUser, PrivilegeQuery(c.privilege)}));
    // The credentials reach the driver braced and masked in every record, never in the module's string.
    ASSERT_FALSE(server.Connects().isEmpty());
    // The recorder keeps the connection string with its password masked, so the test can look at
    // the key without the value being there.
    EXPECT_TRUE(server.Connects().at(0).contains(QStringLiteral("PWD=***")))
        << server.Connects().at(0).toStdString();
    EXPECT_FALSE(server.Connects().at(0).contains(QStringLiteral("t1ger")));
    EXPECT_TRUE(server.Connects().at(0).contains(QStringLiteral("DBQ=ORCL")));
    // The database object is shared by the cases, so it has to be disconnected while this case's
    // server still exists.
    Db->GetHost()->SetConnected(false);
  }
}

TEST_F(OraRecorded, ServersBefore8AreRefused) {
  TRecordedServer server({kDriver});
  // Only the level is given an answer, as the refusal is decided from it alone.
  server.On(kLevel).Returns({RecordedColumn(QStringLiteral("VER"), QStringLiteral("VARCHAR2(4000)"))},
                            {{QStringLiteral("7.3.4.0.0")}});
  try {
    ConnectHost();
    ADD_FAILURE() << "an Oracle 7 server was accepted";
  } catch (const EOracleHostError& error) {
    // The message is built from the first two numbers of the level, so 7.3.4.0.0 is reported as
    // 7.3.0.
    EXPECT_EQ(error.Message(), "Version 7.3.0 is detected. Only 8 and higher versions are supported.");
  }
  EXPECT_FALSE(server.Sent(QStringLiteral("v$version")));
}

// Uses the engine's connection directly, without the host, which is why the level is the only
// statement to answer.
TEST_F(OraRecorded, OperatingSystemAuthenticationSendsNoCredentials) {
  TRecordedServer server({kDriver});
  TEngOraConnection connection;
  connection.SetDatabase(QStringLiteral("ORCL"));
  connection.SetUserName(QStringLiteral("scott"));
  connection.SetPassword(QStringLiteral("tiger"));
  // The user name and password are set on purpose: the flag has to keep both out of the connection
  // string even when they are filled in.
  connection.SetIsWindowsAuth(true);
  server.On(kLevel).Returns({RecordedColumn(QStringLiteral("VER"), QStringLiteral("VARCHAR2(4000)"))},
                            {{QStringLiteral("11.2.0.0.0")}});
  connection.Connect();
  ASSERT_FALSE(server.Connects().isEmpty());
  EXPECT_FALSE(server.Connects().at(0).contains(QStringLiteral("UID=")))
      << server.Connects().at(0).toStdString();
  EXPECT_FALSE(server.Connects().at(0).contains(QStringLiteral("PWD=")));
  connection.Disconnect();
}

TEST_F(OraRecorded, DiagnosticsOfFailingStatements) {
  TRecordedServer server({kDriver});
  server.On(kLevel).Returns({RecordedColumn(QStringLiteral("VER"), QStringLiteral("VARCHAR2(4000)"))},
                            {{QStringLiteral("11.2.0.0.0")}});
  TEngOraConnection connection;
  connection.SetDatabase(QStringLiteral("ORCL"));
  connection.SetUserName(QStringLiteral("scott"));
  connection.SetPassword(QStringLiteral("tiger"));
  connection.Connect();
  // Each row gives the state, native code and text of one failure and the two answers expected.
  // The second row quotes ORA-01013 in its text but has the native code 904, so a search of the
  // text for the cancel code would fail it. In the third, a killed session is fatal but is not a
  // cancel.
  struct Case {
    const char* sql;
    const char* state;
    int native;
    const char* text;
    bool cancel;
    bool killed;
  } const cases[] = {
      {"SELECT 1 AS A FROM DUAL", "HY000", 1013, "[Oracle][ODBC][Ora]ORA-01013: user requested cancel", true,
       false},
      {"SELECT 2 AS A FROM DUAL", "HY000", 904, "ORA-01013 is quoted here: ORA-00904: invalid identifier",
       false, false},
      {"SELECT 3 AS A FROM DUAL", "08S01", 28, "[Oracle][ODBC][Ora]ORA-00028: your session has been killed",
       false, true},
  };
  // The dataset is never opened; it is here to be asked whether an error is fatal.
  TEngOraDataset dataset(&connection);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    server.On(QString::fromLatin1(c.sql))
        .Fails(QString::fromLatin1(c.state), c.native, QString::fromLatin1(c.text));
    try {
      connection.ExecSQL(QString::fromLatin1(c.sql));
      // Reached only if ExecSQL returns normally, since the checks in the handler would then be
      // skipped without a word.
      ADD_FAILURE() << "the statement did not fail";
    } catch (const Exception& error) {
      // The connection judges cancels and the dataset judges fatal errors, both from the same
      // exception, and no row expects both to be true.
      EXPECT_EQ(connection.IsQueryCancelError(error), c.cancel);
      EXPECT_EQ(dataset.IsFatalError(error), c.killed);
    }
  }
  connection.Disconnect();
}

// No recorded server here: the connect meets a list of drivers written for the test. With no
// Oracle driver registered the message names the default one; with one registered, it names that
// one even though its library can't be loaded.
TEST(OraMissingDriver, ConnectFailsNamingTheDriverAndTheAlias) {
  struct Case {
    const char* what;
    std::vector<TODBCIniScope::TDriver> drivers;
    QString named;
  } const cases[] = {
      {"no Oracle driver registered",
       {{QStringLiteral("SQL Server"), TODBCIniScope::MissingLibrary()}},
       kDriver},
      {"registered, library missing",
       {{QStringLiteral("Oracle 21 ODBC driver"), TODBCIniScope::MissingLibrary()}},
       QStringLiteral("Oracle 21 ODBC driver")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The driver list holds for this scope only, so each case connects against its own.
    TODBCIniScope ini(c.drivers);
    TEngOraConnection connection;
    connection.SetDatabase(QStringLiteral("SALES"));
    connection.SetUserName(QStringLiteral("scott"));
    connection.SetPassword(QStringLiteral("tiger"));
    try {
      connection.Connect();
      ADD_FAILURE() << "connected without a driver";
    } catch (const EDatabaseError& error) {
      // The names are looked for with their double quotes, as the message sets them off.
      EXPECT_TRUE(error.Message().contains(QStringLiteral("\"%1\"").arg(c.named)))
          << error.Message().toStdString();
      EXPECT_TRUE(error.Message().contains(QStringLiteral("\"SALES\"")));
      // The message must help find the wrong setting without giving away the password.
      EXPECT_FALSE(error.Message().contains(QStringLiteral("tiger")));
    }
  }
}

TEST_F(OraRecorded, ServerOutputLinesInTheOrderPrinted) {
  TRecordedServer server({kDriver});
  server.On(kLevel).Returns({RecordedColumn(QStringLiteral("VER"), QStringLiteral("VARCHAR2(4000)"))},
                            {{QStringLiteral("11.2.0.0.0")}});
  const QString enable = QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(buffer_size => 1000000); END;");
  const QString getLine = QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINE(?, ?); END;");
  server.On(enable).NoResultSet();
  server.On(QStringLiteral("BEGIN DBMS_OUTPUT.DISABLE; END;")).NoResultSet();
  // The entry added last answers first: two lines (status 0), then no more (status 1).
  server.On(getLine).NoResultSet().Outputs({QVariant(), QVariant(qint64(1))});
  // Times(1) uses an entry up after one answer. The first call gets "first line", the second gets
  // "second line", and the third falls through to the entry without a limit, whose status 1 ends
  // the reading.
  server.On(getLine).NoResultSet().Outputs({QStringLiteral("second line"), QVariant(qint64(0))}).Times(1);
  server.On(getLine).NoResultSet().Outputs({QStringLiteral("first line"), QVariant(qint64(0))}).Times(1);
  TEngOraConnection connection;
  connection.SetDatabase(QStringLiteral("ORCL"));
  connection.SetUserName(QStringLiteral("scott"));
  connection.SetPassword(QStringLiteral("tiger"));
  connection.Connect();
  // The delegate is reached through another interface, so a null here means that the connection
  // offers no server output.
  auto* output = dynamic_cast<IServerOutput*>(connection.GetOutputDelegate());
  ASSERT_NE(output, nullptr);
  QString name;
  output->GetOutputName(name);
  EXPECT_EQ(name, "DBMS_OUTPUT");
  output->SetEnabled(true);
  // The second call changes nothing and must send nothing: the list at the end has a single
  // ENABLE.
  output->SetEnabled(true);
  QStringList lines;
  output->GetLines(lines);
  EXPECT_EQ(lines, QStringList({QStringLiteral("first line"), QStringLiteral("second line")}));
  output->SetEnabled(false);
  // Emptied so that the check below shows what this call adds, not what the earlier one left
  // behind.
  lines.clear();
  output->GetLines(lines);
  EXPECT_TRUE(lines.isEmpty());
  // Three GET_LINE calls for two lines, the last one being the call that finds no more. None
  // follows the DISABLE, so reading while the output is off doesn't reach the server.
  EXPECT_EQ(server.Statements(), (QStringList{kLevel, enable, getLine, getLine, getLine,
                                              QStringLiteral("BEGIN DBMS_OUTPUT.DISABLE; END;")}));
  connection.Disconnect();
}

// This test goes through the host, so all four connect statements need answers, unlike the tests
// that use a bare engine connection.
TEST_F(OraRecorded, ServerDefinitionBindsKindNameAndSchema) {
  TRecordedServer server({kDriver});
  server.On(kLevel).Returns({RecordedColumn(QStringLiteral("VER"), QStringLiteral("VARCHAR2(4000)"))},
                            {{QStringLiteral("11.2.0.0.0")}});
  server.On(kBanner).Returns({RecordedColumn(QStringLiteral("BANNER"), QStringLiteral("VARCHAR2(64)"))},
                             {{QStringLiteral("Oracle Database 11g Enterprise Edition Release 11.2.0.1.0")}});
  server.On(kUser).Returns({RecordedColumn(QStringLiteral("USER"), QStringLiteral("VARCHAR2(30)"))},
                           {{QStringLiteral("SCOTT")}});
  server.On(PrivilegeQuery("SELECT ANY DICTIONARY"))
      .Returns({RecordedColumn(QStringLiteral("PRIVILEGE"), QStringLiteral("VARCHAR2(40)"))}, {});
  // GET_DDL returns a CLOB, read whole: a definition longer than 4000 bytes arrives entire.
  const QString ddl =
      QStringLiteral("CREATE TABLE \"O'B\".\"X'Y\" (\"C\" NUMBER") + QString(5000, u' ') + u')';
  // The statement has three parameter marks, and its text stays the same whatever object is asked
  // for.
  server.On(QStringLiteral("SELECT DBMS_METADATA.GET_DDL(?, ?, ?) FROM DUAL"))
      .Returns({RecordedColumn(QString(), QStringLiteral("CLOB"))}, {{ddl}});
  ConnectHost();
  // Both names contain a single quote, which would break the statement if they were put into it as
  // text.
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("O'B"));
  auto table = MakeOra<TOraTable>(schema.get(), QStringLiteral("X'Y"));
  QString text;
  Db->GetServerDefinitionOf(table.get(), text);
  EXPECT_EQ(text, ddl);
  // The names travel as values, never pasted into the statement.
  ASSERT_FALSE(server.Params().empty());
  // The last parameters recorded are those of the definition query, in the order GET_DDL takes
  // them: kind, name, then schema.
  EXPECT_EQ(server.Params().back(),
            (std::vector<QVariant>{QStringLiteral("TABLE"), QStringLiteral("X'Y"), QStringLiteral("O'B")}));
  Db->GetHost()->SetConnected(false);
}

TEST_F(OraRecorded, DatabasePropertiesFromTheViewOfTheVersion) {
  // Each line holds the name, description and value, the order in which the database lists a
  // property. The NLS query selects PARAMETER twice, so for 8.1.7 the description equals the name,
  // and its aliases give both queries the same three columns.
  struct Case {
    const char* level;
    const char* banner;
    const char* privilege;
    QString sql;
    QStringList lines;
  } const cases[] = {
      // DATABASE_PROPERTIES: PROPERTY_NAME VARCHAR2(30) NOT NULL, PROPERTY_VALUE VARCHAR2(4000),
      // DESCRIPTION VARCHAR2(4000).
      {"11.2.0.0.0",
       "Oracle Database 11g Enterprise Edition Release 11.2.0.1.0",
       "SELECT ANY DICTIONARY",
       QStringLiteral("select PROPERTY_NAME, PROPERTY_VALUE, DESCRIPTION from DATABASE_PROPERTIES"),
       {QStringLiteral("DEFAULT_TEMP_TABLESPACE|Name of default temporary tablespace|TEMP"),
        QStringLiteral("NLS_CHARACTERSET|Character set|AL32UTF8")}},
      // NLS_SESSION_PARAMETERS: PARAMETER VARCHAR2(30), VALUE VARCHAR2(40).
      {"8.1.7",
       "Oracle8i Release 8.1.7.0.0 - Production Edition",
       "SELECT ANY TABLE",
       QStringLiteral("select PARAMETER PROPERTY_NAME, VALUE PROPERTY_VALUE, PARAMETER DESCRIPTION from "
                      "NLS_SESSION_PARAMETERS"),
       {QStringLiteral("NLS_LANGUAGE|NLS_LANGUAGE|AMERICAN"),
        QStringLiteral("NLS_DATE_FORMAT|NLS_DATE_FORMAT|DD-MON-RR")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    TRecordedServer server({kDriver});
    server.On(kLevel).Returns({RecordedColumn(QStringLiteral("VER"), QStringLiteral("VARCHAR2(4000)"))},
                              {{QString::fromLatin1(c.level)}});
    server.On(kBanner).Returns({RecordedColumn(QStringLiteral("BANNER"), QStringLiteral("VARCHAR2(64)"))},
                               {{QString::fromLatin1(c.banner)}});
    server.On(kUser).Returns({RecordedColumn(QStringLiteral("USER"), QStringLiteral("VARCHAR2(30)"))},
                             {{QStringLiteral("SCOTT")}});
    server.On(PrivilegeQuery(c.privilege))
        .Returns({RecordedColumn(QStringLiteral("PRIVILEGE"), QStringLiteral("VARCHAR2(40)"))}, {});
    std::vector<std::vector<QVariant>> rows;
    for (const QString& line : c.lines) {
      const QStringList parts = line.split(u'|');
      // The result's columns run name, value, description, so the last two parts change places:
      // "NLS_CHARACTERSET|Character set|AL32UTF8" becomes the row NLS_CHARACTERSET, AL32UTF8,
      // Character set.
      rows.push_back({parts[0], parts[2], parts[1]});
    }
    server.On(c.sql).Returns(
        {RecordedColumn(QStringLiteral("PROPERTY_NAME"), QStringLiteral("VARCHAR2(30)")),
         RecordedColumn(QStringLiteral("PROPERTY_VALUE"), QStringLiteral("VARCHAR2(4000)")),
         RecordedColumn(QStringLiteral("DESCRIPTION"), QStringLiteral("VARCHAR2(4000)"))},
        rows);
    ConnectHost();
    // LoadFromQuery needs an open query positioned on a row. One row of DUAL is enough, as the
    // properties come from a statement of their own.
    TEngOraQuery row(Db->GetHost()->GetConnection());
    row.SetSQL(QStringLiteral("select * from dual"));
    // The answer can be registered after SetSQL but must be there before Open, which sends the
    // statement.
    server.On(QStringLiteral("select * from dual"))
        .Returns({RecordedColumn(QStringLiteral("DUMMY"), QStringLiteral("VARCHAR2(1)"))},
                 {{QStringLiteral("X")}});
    row.Open();
    Db->LoadFromQuery(&row, 1);
    EXPECT_EQ(Db->GetDatabaseProperties(), c.lines);
    // Sent takes a pattern, so the statement is escaped to be matched as plain text.
    EXPECT_TRUE(server.Sent(QRegularExpression::escape(c.sql)));
    Db->GetHost()->SetConnected(false);
  }
}
