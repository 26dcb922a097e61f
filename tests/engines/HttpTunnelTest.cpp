// The HTTP tunnel drivers: the wire format, the answer reader, and the SQLite, MySQL and
// PostgreSQL drivers through the shipped PHP scripts on php-cli's loopback web server
// (scripts/services/httptunnel, DB2PCP_TEST_TUNNEL_*, which asks every request for its test
// login), the MySQL and PostgreSQL scripts reaching the loopback test servers. The scripts'
// refusals without a login are tried on a php-cli server of the test's own.

#include "EngineTestSupport.h"
#include "RealConnections.h"
#include "SQLiteTunnelKind.h"
#include "ZDbcHttpTunnel.h"
#include "ZDbcMySql.h"
#include "ZDbcPostgreSql.h"
#include "ZDbcSqLite.h"
#include "uEngRowWriter.h"
#include "uStorer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString TunnelURL() {
  return qEnvironmentVariable("DB2PCP_TEST_TUNNEL_URL");
}

bool HasTunnelServer() {
  if (!TunnelURL().isEmpty()) return true;
  if (qEnvironmentVariable("CI") == u"true")
    ADD_FAILURE() << "no HTTP tunnel test server (DB2PCP_TEST_TUNNEL_URL)";
  return false;
}

QString ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.Message().isEmpty() ? QStringLiteral("<empty message>") : e.Message();
  }
  return QString();
}

TZConnectionInfo TunnelInfo(const QString& protocol, const QString& script) {
  TZConnectionInfo info;
  info.Protocol = protocol;
  info.Properties.SetValue(QStringLiteral("url"), TunnelURL() + script);
  info.Properties.SetValue(QStringLiteral("connect_timeout"), QStringLiteral("10"));
  info.Properties.SetValue(QStringLiteral("authuser"), qEnvironmentVariable("DB2PCP_TEST_TUNNEL_AUTH_USER"));
  info.Properties.SetValue(QStringLiteral("authpass"),
                           qEnvironmentVariable("DB2PCP_TEST_TUNNEL_AUTH_PASSWORD"));
  return info;
}

// A SQLite file in the folder the tunnel serves, readable and writable for the server's account.
QString TunnelSQLiteFile(const QString& sql) {
  const QString file = qEnvironmentVariable("DB2PCP_TEST_TUNNEL_SQLITE_DIR") + QStringLiteral("/") +
                       QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".db");
  {
    TZConnectionInfo local;
    local.Protocol = QStringLiteral("sqlite-3");
    local.Database = file;
    CreateSQLiteDatabase(file, QString(), QString());
    std::unique_ptr<IZConnection> c = DriverManager().GetConnection(local);
    if (!sql.isEmpty()) c->ExecuteImmediate(sql);
  }
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                  QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
  return file;
}

std::unique_ptr<IZConnection> ConnectSQLiteTunnel(const QString& file,
                                                  const QString& script = "/tunnel/sqlite.php") {
  TZConnectionInfo info = TunnelInfo(QStringLiteral("sqlite-http-tunnel"), script);
  info.Database = file;
  return DriverManager().GetConnection(info);
}

// Text with a character of every Unicode plane, and what XML and CDATA cannot carry as they are.
QString EveryPlaneText() {
  QString text = QStringLiteral("plain é 中 ]]> <x> & \"q\" 'a'\r\n\ttab\x01\x1f end ");
  for (char32_t plane = 1; plane <= 16; ++plane) {
    const char32_t code = (plane << 16) | 0x0100;
    text += QString::fromUcs4(&code, 1);
  }
  return text;
}

// The PostgreSQL test server through the tunnel's pgsql.php.
TZConnectionInfo PgTunnelInfo() {
  TZConnectionInfo info = TunnelInfo(QStringLiteral("pg-http-tunnel"), QStringLiteral("/tunnel/pgsql.php"));
  info.HostName = qEnvironmentVariable("DB2PCP_TEST_PG_HOST");
  info.Port = qEnvironmentVariable("DB2PCP_TEST_PG_PORT").toInt();
  info.Database = PgTestDatabase();
  info.User = qEnvironmentVariable("DB2PCP_TEST_PG_USER");
  info.Password = qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD");
  return info;
}

// php-cli's web server of the test's own over the shipped scripts, on a port the system picks,
// with the tunnel settings given ("NAME=value") and none inherited.
class TOwnTunnelServer {
 public:
  explicit TOwnTunnelServer(const QStringList& settings) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys())
      if (name.startsWith(QLatin1String("DB2PCP_TUNNEL_"))) environment.remove(name);
    for (const QString& setting : settings)
      environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    FServer.setProcessEnvironment(environment);
    FServer.setProcessChannelMode(QProcess::MergedChannels);
    FServer.start(QStringLiteral("php"),
                  {QStringLiteral("-S"), QStringLiteral("127.0.0.1:0"), QStringLiteral("-t"),
                   QStringLiteral(TEST_FIXTURES_DIR "/../../examples/http-tunnel")});
    static const QRegularExpression started(QStringLiteral("\\((http://127\\.0\\.0\\.1:\\d+)\\) started"));
    QByteArray output;
    QDeadlineTimer deadline(10000);
    while (FURL.isEmpty() && !deadline.hasExpired() &&
           FServer.waitForReadyRead(int(deadline.remainingTime()))) {
      output += FServer.readAll();
      if (const QRegularExpressionMatch match = started.match(QString::fromUtf8(output)); match.hasMatch())
        FURL = match.captured(1);
    }
  }
  ~TOwnTunnelServer() {
    FServer.kill();
    FServer.waitForFinished();
  }
  // Empty when the server did not start.
  const QString& URL() const { return FURL; }

 private:
  QProcess FServer;
  QString FURL;
};

bool HasPhp() {
  if (!QStandardPaths::findExecutable(QStringLiteral("php")).isEmpty()) return true;
  if (qEnvironmentVariable("CI") == u"true") ADD_FAILURE() << "no php-cli (scripts/install-deps)";
  return false;
}

QByteArray TenMegabytes() {
  QByteArray bytes(10 * 1024 * 1024, Qt::Uninitialized);
  QRandomGenerator generator(42);
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(generator.bounded(256));
  return bytes;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Wire format

TEST(HttpTunnelWire, PasswordKeepsTheTunnelEncodingAndFormValuesEncodeEveryDigit) {
  EXPECT_EQ(EncodeTunnelPassword(QStringLiteral("a b%c")), QStringLiteral("a+b%25c"));
  EXPECT_EQ(EncodeTunnelPassword(QStringLiteral("%!*'();:@&=+$,/?#[]")),
            QStringLiteral("%25%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%23%5B%5D"));
  EXPECT_EQ(EncodeTunnelPassword(QStringLiteral("Abc-9_~.")), QStringLiteral("Abc-9_~."));
  // Bytes a URL cannot carry raw: a script's query decoding gives the same bytes back.
  EXPECT_EQ(EncodeTunnelPassword(QStringLiteral("é<\"")), QStringLiteral("%C3%A9%3C%22"));

  EXPECT_EQ(EncodeTunnelFormValue("SELECT 1=1\r\n"), QByteArray("SELECT+%31%3D%31%0D%0A"));
  EXPECT_EQ(EncodeTunnelFormValue("a*-.@_Z"), QByteArray("a*-.@_Z"));
  EXPECT_EQ(EncodeTunnelFormValue("\xC3\xA9&"), QByteArray("%C3%A9%26"));
}

// The address names the script and the action only: web servers log it. The login and the rest of
// the connection travel in the body, every value encoded.
TEST(HttpTunnelWire, TheAddressCarriesTheActionAndTheBodyEverythingElseEncoded) {
  TZConnectionInfo info;
  info.HostName = QStringLiteral("db%s.example&x=1");
  info.User = QStringLiteral("a b&c%d");
  info.Password = QStringLiteral("p w%s");
  info.Port = 3306;
  info.Database = QStringLiteral("sales%n#1");
  info.Properties.SetValue(QStringLiteral("url"), QStringLiteral("  example.org/t/mysql.php  "));
  info.Properties.SetValue(QStringLiteral("codepage"), QStringLiteral("utf8"));
  const THttpTunnelClient client(info, THttpTunnelClient::DefaultConnectionFields(info));
  EXPECT_EQ(client.RequestURL(QStringLiteral("execsql")),
            QStringLiteral("http://example.org/t/mysql.php?action=execsql"));
  const QByteArray connection =
      "host=db%25s.example%26x%3D1&user=a+b%26c%25d&password=p+w%25s&port=3306&db=sales%25n%231"
      "&quotechr=%60&encoding=utf8";
  EXPECT_EQ(client.RequestBody(), connection);
  const QString sql = QStringLiteral("SELECT 1");
  EXPECT_EQ(client.RequestBody({{QStringLiteral("attachdb_name_1"), QStringLiteral("a&b.db")}}, &sql),
            connection + "&attachdb_name_1=a%26b.db&sql=SELECT+%31");
  EXPECT_EQ(client.ScriptName(), QStringLiteral("example.org/t/mysql.php"));
  EXPECT_FALSE(client.IsSecure());

  // "//host/path" gets "http:"; a query typed into the address stays out of every request.
  info.Properties.SetValue(QStringLiteral("url"), QStringLiteral("//h/t.php?password=leak"));
  const THttpTunnelClient other(info, {});
  EXPECT_EQ(other.RequestURL(QStringLiteral("testconnect")),
            QStringLiteral("http://h/t.php?action=testconnect"));
  EXPECT_EQ(other.RequestBody(), QByteArray("encoding=utf8"));
}

TEST(HttpTunnelWire, APasswordOverPlainHttpIsAnnounced) {
  EXPECT_FALSE(
      THttpTunnelClient::PasswordWarning(QStringLiteral("http://h/t.php"), QStringLiteral("pw")).isEmpty());
  EXPECT_FALSE(THttpTunnelClient::PasswordWarning(QStringLiteral("h/t.php"), QStringLiteral("pw")).isEmpty());
  EXPECT_TRUE(
      THttpTunnelClient::PasswordWarning(QStringLiteral("HTTPS://h/t.php"), QStringLiteral("pw")).isEmpty());
  EXPECT_TRUE(THttpTunnelClient::PasswordWarning(QStringLiteral("http://h/t.php"), QString()).isEmpty());
}

// ---------------------------------------------------------------------------------------------------
// Answers

namespace {
const QString kVersion = QStringLiteral("<ScriptVersion><Major>1</Major><Minor>0</Minor></ScriptVersion>");
}

TEST(HttpTunnelAnswer, TheScriptVersionMustBeAtLeastOneZero) {
  const struct {
    const char* Version;
    bool Accepted;
  } cases[] = {{"<Major>1</Major><Minor>0</Minor>", true},  {"<Major>3</Major><Minor>2</Minor>", true},
               {"<Major>0</Major><Minor>9</Minor>", false}, {"<Major>2</Major><Minor>-1</Minor>", false},
               {"<Major>x</Major><Minor>0</Minor>", false}, {"", false}};
  for (const auto& c : cases) {
    const QByteArray body = QByteArray("<A><ScriptVersion>") + c.Version + "</ScriptVersion></A>";
    const QString error = ErrorOf([&] { TXMLQueryResult(body, QStringLiteral("h/t.php")); });
    if (c.Accepted) {
      EXPECT_TRUE(error.isEmpty()) << c.Version << ": " << error.toStdString();
    } else {
      EXPECT_TRUE(error.startsWith(QStringLiteral("Required Script Version version 1.0 or higher.")))
          << c.Version << ": " << error.toStdString();
    }
  }
}

TEST(HttpTunnelAnswer, ValuesColumnsAndCounts) {
  const QString body =
      QStringLiteral("<A>") + kVersion +
      QStringLiteral(
          "<ServerVersion>8.0</ServerVersion><Result><Columns>"
          "<C><Name>id</Name><Type>int</Type><Flags>not_null auto_increment</Flags></C>"
          "<C><Name>v</Name></C><C><Type>lost</Type></C><C><Name>after</Name></C></Columns>"
          "<Rows><R><v><![CDATA[a<$sqlvelmora_double_brackets$>b]]></v><v hexCoded=\"true\">00fF</v>"
          "<v hexCoded=\"True\">abc</v><v isNull=\"1\">x</v><v isNull=\"false\"><![CDATA[ t ]]></v></R>"
          "</Rows><RowsAffected>7</RowsAffected><LastInsertedId>4000000000</LastInsertedId>"
          "</Result></A>");
  const TXMLQueryResult answer(body.toUtf8(), QStringLiteral("h/t.php"));
  EXPECT_EQ(answer.Value(QStringLiteral("serverversion")), QStringLiteral("8.0"));
  EXPECT_TRUE(answer.HasResult());
  EXPECT_TRUE(answer.HasRows());
  EXPECT_EQ(answer.GetRowsAffected(), 7);
  EXPECT_EQ(answer.GetLastInsertedId(), 4000000000LL);
  // The column list ends at the first column without a name.
  ASSERT_EQ(answer.Columns().size(), 2u);
  EXPECT_EQ(answer.Columns()[0].Attribute(QStringLiteral("FLAGS")),
            QStringLiteral("not_null auto_increment"));
  ASSERT_EQ(answer.RowCount(), 1);
  const TStorageItem* row = answer.Row(0);
  EXPECT_EQ(TXMLQueryResult::PlainText(row->GetChild(0)), QStringLiteral("a]]>b"));
  EXPECT_TRUE(TXMLQueryResult::IsHexValue(row->GetChild(1)));
  EXPECT_EQ(TXMLQueryResult::HexBytes(row->GetChild(1)->GetValue()), QByteArray("\x00\xff", 2));
  EXPECT_EQ(TXMLQueryResult::HexBytes(row->GetChild(2)->GetValue()), QByteArray("\xab"));
  EXPECT_TRUE(TXMLQueryResult::IsNullValue(row->GetChild(3)));
  EXPECT_FALSE(TXMLQueryResult::IsNullValue(row->GetChild(4)));
  // CDATA keeps its blanks.
  EXPECT_EQ(TXMLQueryResult::PlainText(row->GetChild(4)), QStringLiteral(" t "));

  const TXMLQueryResult update((QStringLiteral("<A>") + kVersion +
                                QStringLiteral("<Result><RowsAffected>3</RowsAffected></Result></A>"))
                                   .toUtf8(),
                               QStringLiteral("h/t.php"));
  EXPECT_TRUE(update.HasResult());
  EXPECT_FALSE(update.HasRows());
  EXPECT_EQ(update.GetLastInsertedId(), -1);
  const TXMLQueryResult none((QStringLiteral("<A>") + kVersion + QStringLiteral("</A>")).toUtf8(),
                             QStringLiteral("h/t.php"));
  EXPECT_FALSE(none.HasResult());
}

TEST(HttpTunnelAnswer, AnAnswerThatIsNotOneWholeDocumentIsAnErrorNamingTheScript) {
  const QString whole =
      QStringLiteral("<A>") + kVersion +
      QStringLiteral(
          "<Result><Rows><R><v><![CDATA[1]]></v></R><R><v><![CDATA[2]]></v></R></Rows></Result></A>");
  const QStringList faulty = {
      whole.left(whole.size() - 4),                          // cut after the last row
      whole.left(whole.indexOf(QStringLiteral("[2]"))),      // cut inside a CDATA section
      whole.left(whole.indexOf(QStringLiteral("<R>")) + 2),  // cut inside a tag
      whole + QStringLiteral("<A/>"),                        // a second document
      QStringLiteral("<A>") + kVersion + QStringLiteral("<B></C></A>"),
      QStringLiteral("<A>") + kVersion + QStringLiteral("<B>a & b</B></A>"),
      QStringLiteral("<!DOCTYPE html><html><body><p>It works!<br></body></html>"),
      QStringLiteral(
          "<!DOCTYPE A [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
          "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]><A>") +
          kVersion + QStringLiteral("<B>&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;</B></A>"),
      QStringLiteral("<A>") + kVersion +
          QStringLiteral("<!ENTITY x SYSTEM \"file:///etc/passwd\"><B>&x;</B></A>"),
      QString(),
  };
  for (const QString& text : faulty) {
    const QString error = ErrorOf([&] { TXMLQueryResult(text.toUtf8(), QStringLiteral("h/t.php")); });
    EXPECT_TRUE(error.contains(QStringLiteral("h/t.php")))
        << text.left(200).toStdString() << " -> " << error.toStdString();
  }
  EXPECT_TRUE(ErrorOf([&] {
                TXMLQueryResult(QByteArray("<A>\xff</A>"), QStringLiteral("h/t.php"));
              }).contains(QStringLiteral("not UTF-8")));
  EXPECT_TRUE(ErrorOf([&] { TXMLQueryResult(whole.toUtf8(), QStringLiteral("h/t.php")); }).isEmpty());
}

// ---------------------------------------------------------------------------------------------------
// Through the loopback tunnel scripts

TEST(HttpTunnelSQLite, StatementsValuesAndAttachedFiles) {
  if (!HasTunnelServer()) GTEST_SKIP();
  const QString file = TunnelSQLiteFile(
      QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, data BLOB, r REAL, d DATE);"
                     "INSERT INTO t VALUES(1, 'one', x'00ff0d0a', 0.1, '2015-03-01')"));
  const QString other = TunnelSQLiteFile(QStringLiteral("CREATE TABLE u(x); INSERT INTO u VALUES('from u')"));
  std::unique_ptr<IZConnection> c = ConnectSQLiteTunnel(file);
  EXPECT_EQ(c->GetProtocol(), QStringLiteral("sqlite-http-tunnel"));
  EXPECT_FALSE(c->GetServerVersion().isEmpty());
  auto* sqlite = dynamic_cast<IZSQLiteConnection*>(c.get());
  ASSERT_NE(sqlite, nullptr);
  EXPECT_EQ(sqlite->GetEncodingIndex(), 0);

  {
    std::unique_ptr<IZResultSet> rs = c->ExecuteQuery(QStringLiteral("SELECT id, name, data, r, d FROM t"));
    EXPECT_EQ(rs->GetColumnType(0), TZSQLType::stLong);
    EXPECT_EQ(rs->GetColumnType(2), TZSQLType::stBytes);
    ASSERT_TRUE(rs->Next());
    EXPECT_EQ(rs->GetValue(0), QVariant(qlonglong(1)));
    EXPECT_EQ(rs->GetString(1), QStringLiteral("one"));
    EXPECT_EQ(rs->GetBytes(2), QByteArray("\x00\xff\r\n", 4));
    EXPECT_EQ(rs->GetDouble(3), 0.1);
    EXPECT_EQ(rs->GetString(4), QStringLiteral("2015-03-01"));
    EXPECT_FALSE(rs->Next());
  }
  // Values through parameters, an empty result, an update count.
  EXPECT_EQ(c->ExecuteUpdate(QStringLiteral("INSERT INTO t(id, name) VALUES(?, ?)"),
                             {2, QStringLiteral("it's ? -- not a mark")}),
            1);
  {
    std::unique_ptr<IZResultSet> rs = c->ExecuteQuery(QStringLiteral("SELECT name FROM t WHERE id = ?"), {2});
    ASSERT_TRUE(rs->Next());
    EXPECT_EQ(rs->GetString(0), QStringLiteral("it's ? -- not a mark"));
  }
  EXPECT_FALSE(c->ExecuteQuery(QStringLiteral("SELECT * FROM t WHERE id < 0"))->Next());
  EXPECT_EQ(ErrorOf([&] { c->ExecuteQuery(QStringLiteral("DELETE FROM t WHERE id = 99")); }),
            sCanNotOpenResultSet);
  // The script reports the database's error, exactly.
  EXPECT_TRUE(ErrorOf([&] {
                c->ExecuteImmediate(QStringLiteral("SELECT * FROM missing_table"));
              }).contains(QStringLiteral("no such table: missing_table")));

  // Attached files travel with every statement.
  sqlite->AttachDatabase(other, QStringLiteral("o"), QString());
  {
    std::unique_ptr<IZResultSet> rs = c->ExecuteQuery(QStringLiteral("SELECT x FROM o.u"));
    ASSERT_TRUE(rs->Next());
    EXPECT_EQ(rs->GetString(0), QStringLiteral("from u"));
  }
  sqlite->DetachDatabase(QStringLiteral("o"));
  EXPECT_FALSE(ErrorOf([&] { c->ExecuteQuery(QStringLiteral("SELECT x FROM o.u")); }).isEmpty());

  // What a file on a web server cannot offer.
  EXPECT_EQ(ErrorOf([&] { sqlite->AttachDatabase(other, QStringLiteral("o"), QStringLiteral("key")); }),
            QStringLiteral("Password protection is available only for local SQLite 3 databases."));
  EXPECT_FALSE(ErrorOf([&] { c->StartTransaction(); }).isEmpty());
  EXPECT_FALSE(ErrorOf([&] { c->SetAutoCommit(false); }).isEmpty());
  TZConnectionInfo withKey =
      TunnelInfo(QStringLiteral("sqlite-http-tunnel"), QStringLiteral("/tunnel/sqlite.php"));
  withKey.Database = file;
  withKey.Password = QStringLiteral("key");
  EXPECT_EQ(ErrorOf([&] { DriverManager().GetConnection(withKey); }),
            QStringLiteral("Password protection is available only for local SQLite 3 databases."));
}

// The tunnel commits every statement on its own and has no transactions: the data grid's saves and
// deletes still reach the file through it (checked, then written, as one statement each).
TEST(HttpTunnelSQLite, TheGridsRowsAreSavedAndDeletedThroughTheTunnel) {
  if (!HasTunnelServer()) GTEST_SKIP();
  const QString file =
      TunnelSQLiteFile(QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);"
                                      "INSERT INTO t VALUES(1, 'a'); INSERT INTO t VALUES(2, 'b')"));
  auto connection = MakeOwned<TTestSQLiteConnection>();
  TTunnelOptions options;
  options.SetDatabase(file);
  SetTunnelTestOptions(options.GetHTTPTunnelOptions(), QStringLiteral("/tunnel/sqlite.php"));
  connection->AssignOptions(&options);
  connection->Connect();
  ASSERT_TRUE(connection->IsHTTPTunneling());
  TEngTableRowWriter writer(connection.get(), QStringLiteral("t"),
                            {{0, QStringLiteral("id"), true}, {1, QStringLiteral("name"), false}});
  TDataRecord edited{qlonglong(1), QStringLiteral("mine")};
  EXPECT_EQ(ErrorOf([&] { writer.UpdateRow({qlonglong(1), QStringLiteral("a")}, edited); }), QString());
  EXPECT_EQ(ErrorOf([&] { writer.DeleteRow({qlonglong(2), QStringLiteral("b")}); }), QString());
  // A change made since the read is still refused.
  TDataRecord stale{qlonglong(1), QStringLiteral("again")};
  EXPECT_TRUE(ErrorOf([&] {
                writer.UpdateRow({qlonglong(1), QStringLiteral("a")}, stale);
              }).contains(QStringLiteral("changed by another session")));
  EXPECT_EQ(connection->GetSingleValue(QStringLiteral("SELECT group_concat(id || ':' || name) FROM t")),
            QStringLiteral("1:mine"));
}

TEST(HttpTunnelSQLite, TenMegabytesAndTextOfEveryPlaneRoundTrip) {
  if (!HasTunnelServer()) GTEST_SKIP();
  const QString file =
      TunnelSQLiteFile(QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, b BLOB, s TEXT)"));
  std::unique_ptr<IZConnection> c = ConnectSQLiteTunnel(file);
  const QByteArray blob = TenMegabytes();
  const QString text = EveryPlaneText();
  c->ExecuteUpdate(QStringLiteral("INSERT INTO t VALUES(1, ?, ?)"), {blob, text});
  std::unique_ptr<IZResultSet> rs = c->ExecuteQuery(QStringLiteral("SELECT b, s FROM t"));
  ASSERT_TRUE(rs->Next());
  EXPECT_TRUE(rs->GetBytes(0) == blob);
  EXPECT_EQ(rs->GetString(1), text);
}

// Statements that would open or write files anywhere the web server's account may are refused,
// even for a path inside the served folder; ordinary statements still run.
TEST(HttpTunnelSQLite, StatementsThatReachOtherFilesAreRefused) {
  if (!HasTunnelServer()) GTEST_SKIP();
  const QString file = TunnelSQLiteFile(QStringLiteral("CREATE TABLE t(x); INSERT INTO t VALUES('kept')"));
  const QString written = qEnvironmentVariable("DB2PCP_TEST_TUNNEL_SQLITE_DIR") + QStringLiteral("/") +
                          QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".php");
  std::unique_ptr<IZConnection> c = ConnectSQLiteTunnel(file);
  const struct {
    const char* Sql;
    const char* Refusal;
  } cases[] = {{"ATTACH '%1' AS a", "ATTACH is not allowed"},
               {"  /* a copy */ vacuum INTO '%1'", "VACUUM is not allowed"},
               {"VACUUM", "VACUUM is not allowed"},
               {"DETACH a", "DETACH is not allowed"},
               {"SELECT load_extension('%1')", "Loading an extension is not allowed"}};
  for (const auto& refused : cases) {
    const QString sql = QString::fromLatin1(refused.Sql).arg(written);
    const QString error = ErrorOf([&] { c->ExecuteImmediate(sql); });
    EXPECT_TRUE(error.contains(QLatin1String(refused.Refusal))) << refused.Sql << ": " << error.toStdString();
    EXPECT_FALSE(QFile::exists(written)) << refused.Sql;
  }
  std::unique_ptr<IZResultSet> rs = c->ExecuteQuery(QStringLiteral("SELECT x FROM t"));
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetString(0), QStringLiteral("kept"));
}

TEST(HttpTunnelMySQL, ValuesRoundTripAndAWrongPasswordIsClear) {
  if (!HasTunnelServer() || !HasMySQLTestServer()) GTEST_SKIP();
  TZConnectionInfo info =
      TunnelInfo(QStringLiteral("mysql-http-tunnel"), QStringLiteral("/tunnel/mysql.php"));
  info.HostName = qEnvironmentVariable("DB2PCP_TEST_MYSQL_HOST");
  info.Port = qEnvironmentVariable("DB2PCP_TEST_MYSQL_PORT").toInt();
  info.Database = MySQLTestDatabase();
  info.User = qEnvironmentVariable("DB2PCP_TEST_MYSQL_USER");
  info.Password = qEnvironmentVariable("DB2PCP_TEST_MYSQL_PASSWORD");
  std::unique_ptr<IZConnection> c = DriverManager().GetConnection(info);
  ASSERT_NE(dynamic_cast<IZMySQLConnection*>(c.get()), nullptr);
  c->ExecuteImmediate(QStringLiteral("DROP TABLE IF EXISTS tunnel_values"));
  c->ExecuteImmediate(
      QStringLiteral("CREATE TABLE tunnel_values(id INT AUTO_INCREMENT PRIMARY KEY, b LONGBLOB, s LONGTEXT "
                     "CHARACTER SET utf8mb4, "
                     "d DECIMAL(30,10), f DOUBLE, dt DATETIME(6), u BIGINT UNSIGNED, bit64 BIT(64))"));
  const QByteArray blob = TenMegabytes();
  const QString text = EveryPlaneText() + QStringLiteral("\\ back\\slash");
  EXPECT_EQ(
      c->ExecuteUpdate(
          QStringLiteral(
              "INSERT INTO tunnel_values(b, s, d, f, dt, u, bit64) VALUES(?, ?, "
              "12345678901234567890.0123456789, 0.1, '2020-02-29 23:59:59.123456', "
              "18446744073709551615, b'1000000000000000000000000000000000000000000000000000000000000001')"),
          {blob, text}),
      1);
  std::unique_ptr<IZResultSet> rs =
      c->ExecuteQuery(QStringLiteral("SELECT id, b, s, d, f, dt, u, bit64 FROM tunnel_values"));
  EXPECT_EQ(rs->GetColumnType(1), TZSQLType::stBytes);
  EXPECT_EQ(rs->GetColumnType(3), TZSQLType::stBigDecimal);
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetLong(0), 1);
  EXPECT_TRUE(rs->GetBytes(1) == blob);
  EXPECT_EQ(rs->GetString(2), text);
  QVariant decimal;
  rs->ReadValue(3, TZValueForm::vfDecimal, decimal);
  EXPECT_EQ(decimal.toString(), QStringLiteral("12345678901234567890.0123456789"));
  EXPECT_EQ(rs->GetDouble(4), 0.1);
  EXPECT_EQ(rs->GetValue(5).toDateTime(),
            QDateTime(QDate(2020, 2, 29), QTime::fromMSecsSinceStartOfDay(86399123)));
  EXPECT_EQ(rs->GetValue(6), QVariant(qulonglong(18446744073709551615ULL)));
  EXPECT_EQ(rs->GetString(7), QStringLiteral("9223372036854775809"));
  c->ExecuteImmediate(QStringLiteral("DROP TABLE tunnel_values"));

  info.Password = QStringLiteral("wrong");
  const QString error = ErrorOf([&] { DriverManager().GetConnection(info); });
  EXPECT_TRUE(error.contains(QStringLiteral("Access denied"))) << error.toStdString();
  EXPECT_FALSE(error.contains(QStringLiteral("wrong")));
}

TEST(HttpTunnelPostgreSQL, ValuesRoundTripThroughThePostgreSQLInterface) {
  if (!HasTunnelServer() || !HasPostgreSQLTestServer()) GTEST_SKIP();
  std::unique_ptr<IZConnection> c = DriverManager().GetConnection(PgTunnelInfo());
  auto* pg = dynamic_cast<IZPostgreSQLConnection*>(c.get());
  ASSERT_NE(pg, nullptr);
  EXPECT_EQ(pg->GetServerEncoding(), QStringLiteral("UTF8"));
  const QString table =
      QStringLiteral("tunnel_values_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
  c->ExecuteImmediate(
      QStringLiteral("CREATE TABLE %1(id int PRIMARY KEY, b bytea, s text, n numeric, ok boolean, "
                     "ts timestamptz)")
          .arg(table));
  const QByteArray blob = TenMegabytes();
  const QString text = EveryPlaneText() + QStringLiteral("\\ back\\slash");
  EXPECT_EQ(
      c->ExecuteUpdate(
          QStringLiteral("INSERT INTO %1 VALUES(1, ?, ?, 1.50, ?, '2020-01-01 10:00:00+00')").arg(table),
          {blob, text, true}),
      1);
  std::unique_ptr<IZResultSet> rs =
      c->ExecuteQuery(QStringLiteral("SELECT b, s, n, ok, ts FROM %1").arg(table));
  auto* pgRs = dynamic_cast<IZPostgreSQLResultSet*>(rs.get());
  ASSERT_NE(pgRs, nullptr);
  EXPECT_EQ(pgRs->GetColumnTypeOid(0), unsigned(PG_OID_BYTEA));
  ASSERT_TRUE(rs->Next());
  EXPECT_TRUE(rs->GetBytes(0) == blob);
  EXPECT_EQ(rs->GetString(1), text);
  EXPECT_EQ(rs->GetString(2), QStringLiteral("1.50"));
  EXPECT_TRUE(rs->GetBoolean(3));
  EXPECT_TRUE(rs->GetString(4).startsWith(QStringLiteral("2020-01-01")));
  rs.reset();
  c->ExecuteImmediate(QStringLiteral("DROP TABLE %1").arg(table));
}

// A wrong password's message arrives as the server wrote it, without HTML entities; the web
// server's log of requests holds no login, neither of the failed connection nor of a good one.
TEST(HttpTunnelPostgreSQL, AWrongPasswordReadsPlainAndNoLoginReachesTheWebServersLog) {
  if (!HasTunnelServer() || !HasPostgreSQLTestServer()) GTEST_SKIP();
  TZConnectionInfo info = PgTunnelInfo();
  const QString password = info.Password;
  info.Password = QStringLiteral("Wr0ng-pw");
  const QString error = ErrorOf([&] { DriverManager().GetConnection(info); });
  EXPECT_TRUE(error.contains(QStringLiteral("password authentication failed for user \"%1\"").arg(info.User)))
      << error.toStdString();
  EXPECT_FALSE(error.contains(QRegularExpression(QStringLiteral("&[a-z]+;")))) << error.toStdString();
  info.Password = password;
  EXPECT_TRUE(DriverManager().GetConnection(info)->ExecuteQuery(QStringLiteral("SELECT 1"))->Next());

  // The server writes a request's line once it answered it: the last request's line shows that
  // the log is the one that counted them.
  QString log;
  for (QDeadlineTimer deadline(5000); !deadline.hasExpired(); QThread::msleep(50)) {
    QFile file(qEnvironmentVariable("DB2PCP_TEST_TUNNEL_LOG"));
    if (file.open(QIODevice::ReadOnly)) log = QString::fromUtf8(file.readAll());
    if (log.contains(QLatin1String("/tunnel/pgsql.php?action=execsql"))) break;
  }
  EXPECT_TRUE(log.contains(QLatin1String("/tunnel/pgsql.php?action=testconnect")));
  EXPECT_TRUE(log.contains(QLatin1String("/tunnel/pgsql.php?action=execsql")));
  for (const QString& secret : {password, QStringLiteral("Wr0ng-pw"), QStringLiteral("password="),
                                QStringLiteral("user="), QStringLiteral("host=")})
    EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

// Without a login configured every script refuses every request, whatever the request: only the
// explicit setting for running open lets requests in, and then sqlite.php still opens no file
// without its folder.
TEST(HttpTunnelScripts, WithoutALoginEveryScriptRefusesEveryRequest) {
  if (!HasPhp()) GTEST_SKIP();
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("a.db"));
  CreateSQLiteDatabase(file, QString(), QString());
  const QString written = folder.filePath(QStringLiteral("written.php"));
  const auto infoFor = [&](const QString& url, const QString& protocol) {
    TZConnectionInfo info;
    info.Protocol = protocol;
    info.Database = file;
    info.Properties.SetValue(QStringLiteral("url"), url);
    info.Properties.SetValue(QStringLiteral("connect_timeout"), QStringLiteral("10"));
    return info;
  };
  {
    TOwnTunnelServer server({QStringLiteral("DB2PCP_TUNNEL_SQLITE_DIR=") + folder.path(),
                             QStringLiteral("DB2PCP_TUNNEL_OPEN=yes")});
    ASSERT_FALSE(server.URL().isEmpty());
    for (const auto& [script, protocol] :
         {std::pair{"/sqlite.php", "sqlite-http-tunnel"}, std::pair{"/mysql.php", "mysql-http-tunnel"},
          std::pair{"/pgsql.php", "pg-http-tunnel"}}) {
      const TZConnectionInfo info = infoFor(server.URL() + QLatin1String(script), QLatin1String(protocol));
      const QString refused = ErrorOf([&] { DriverManager().GetConnection(info); });
      EXPECT_TRUE(refused.contains(QLatin1String("403"))) << script << ": " << refused.toStdString();
      // A statement posted without the probe first runs no more.
      THttpTunnelClient client(info, THttpTunnelClient::DefaultConnectionFields(info));
      const QString posted =
          ErrorOf([&] { client.ExecSQL(QStringLiteral("VACUUM INTO '%1'").arg(written), {}); });
      EXPECT_TRUE(posted.contains(QLatin1String("403"))) << script << ": " << posted.toStdString();
    }
    EXPECT_FALSE(QFile::exists(written));
  }
  TOwnTunnelServer open({QStringLiteral("DB2PCP_TUNNEL_OPEN=anyone-can-run-sql")});
  ASSERT_FALSE(open.URL().isEmpty());
  const QString noFolder = ErrorOf([&] {
    DriverManager().GetConnection(infoFor(open.URL() + QLatin1String("/sqlite.php"), "sqlite-http-tunnel"));
  });
  EXPECT_TRUE(noFolder.contains(QLatin1String("DB2PCP_TUNNEL_SQLITE_DIR"))) << noFolder.toStdString();
}

TEST(HttpTunnelFaults, EachBrokenExchangeGivesAClearError) {
  if (!HasTunnelServer()) GTEST_SKIP();
  const QString file = TunnelSQLiteFile(QString());
  const auto connectError = [&](const QString& script) {
    return ErrorOf([&] { ConnectSQLiteTunnel(file, script); });
  };
  const auto statementError = [&](const QString& script) {
    return ErrorOf(
        [&] { ConnectSQLiteTunnel(file, script)->ExecuteQuery(QStringLiteral("SELECT 1"))->Next(); });
  };
  const QString html = connectError(QStringLiteral("/faults/html.php"));
  EXPECT_TRUE(html.contains(QStringLiteral("faults/html.php"))) << html.toStdString();
  const QString truncated = statementError(QStringLiteral("/faults/truncated.php"));
  EXPECT_TRUE(truncated.contains(QStringLiteral("faults/truncated.php")) &&
              truncated.contains(QStringLiteral("ends")))
      << truncated.toStdString();
  const QString dropped = statementError(QStringLiteral("/faults/dropped.php"));
  EXPECT_TRUE(dropped.contains(QStringLiteral("faults/dropped.php"))) << dropped.toStdString();
  const QString bomb = connectError(QStringLiteral("/faults/bomb.php"));
  EXPECT_TRUE(bomb.contains(QStringLiteral("faults/bomb.php"))) << bomb.toStdString();
  const QString missing = connectError(QStringLiteral("/faults/no-such-script.php"));
  EXPECT_TRUE(missing.startsWith(QStringLiteral("Could not connect to script "))) << missing.toStdString();

  // HTTP authentication: refused at the probe without the right login, with the status line.
  const QString refused = connectError(QStringLiteral("/faults/auth.php"));
  EXPECT_TRUE(refused.contains(QStringLiteral(": HTTP/1.1 401"))) << refused.toStdString();
  TZConnectionInfo info =
      TunnelInfo(QStringLiteral("sqlite-http-tunnel"), QStringLiteral("/faults/auth.php"));
  info.Database = file;
  info.Properties.SetValue(QStringLiteral("authuser"), QStringLiteral("tunnel"));
  info.Properties.SetValue(QStringLiteral("authpass"), QStringLiteral("s3cret:pass"));
  EXPECT_EQ(DriverManager().GetConnection(info)->ExecuteUpdate(QStringLiteral("CREATE TABLE a(x)")), 0);
  info.Properties.SetValue(QStringLiteral("authpass"), QStringLiteral("wrong"));
  const QString wrong = ErrorOf([&] { DriverManager().GetConnection(info); });
  EXPECT_TRUE(wrong.contains(QStringLiteral("401"))) << wrong.toStdString();
  EXPECT_FALSE(wrong.contains(QStringLiteral("wrong")));

  // A server nobody listens on.
  TZConnectionInfo nowhere = TunnelInfo(QStringLiteral("sqlite-http-tunnel"), QString());
  nowhere.Properties.SetValue(QStringLiteral("url"), QStringLiteral("http://127.0.0.1:1/t.php"));
  EXPECT_TRUE(ErrorOf([&] {
                DriverManager().GetConnection(nowhere);
              }).startsWith(QStringLiteral("Could not connect to script 127.0.0.1:1/t.php.")));
}

TEST(HttpTunnelFaults, PasswordsStayOutOfTheLogAndPlainHttpIsAnnounced) {
  if (!HasTunnelServer()) GTEST_SKIP();
  TLogCapture log;
  TZConnectionInfo info = TunnelInfo(QStringLiteral("pg-http-tunnel"), QStringLiteral("/faults/echo.php"));
  info.Password = QStringLiteral("Very%Secret Pw");
  std::unique_ptr<IZConnection> c = DriverManager().GetConnection(info);
  c->ExecuteImmediate(QStringLiteral("SELECT 1"));
  EXPECT_TRUE(log.Contains(QStringLiteral("travels unencrypted")));
  EXPECT_FALSE(log.Contains(QStringLiteral("Secret")));
  EXPECT_FALSE(log.Contains(QStringLiteral("password=")));
}

// A login written into the script's address (http://user:password@host/...) is the script's HTTP
// login: it names the script in no message and no log.
TEST(HttpTunnelFaults, ALoginInTheScriptAddressStaysOutOfMessagesAndTheLog) {
  if (!HasTunnelServer()) GTEST_SKIP();
  const QString file = TunnelSQLiteFile(QString());
  TLogCapture log;
  const auto withLogin = [&](const QString& password) {
    TZConnectionInfo info =
        TunnelInfo(QStringLiteral("sqlite-http-tunnel"), QStringLiteral("/faults/auth.php"));
    info.Database = file;
    // Only the address's login.
    info.Properties.SetValue(QStringLiteral("authuser"), QString());
    info.Properties.SetValue(QStringLiteral("authpass"), QString());
    info.Properties.SetValue(
        QStringLiteral("url"),
        TunnelURL().replace(QLatin1String("://"), QStringLiteral("://tunnel:%1@").arg(password)) +
            QStringLiteral("/faults/auth.php"));
    return info;
  };
  const TZConnectionInfo good = withLogin(QStringLiteral("s3cret%3Apass"));
  std::unique_ptr<IZConnection> c = DriverManager().GetConnection(good);
  c->ExecuteUpdate(QStringLiteral("CREATE TABLE a(x)"));
  const QString failed = ErrorOf([&] { c->ExecuteUpdate(QStringLiteral("no such statement")); });
  EXPECT_TRUE(failed.contains(QStringLiteral("syntax error"))) << failed.toStdString();
  const QString refused =
      ErrorOf([&] { DriverManager().GetConnection(withLogin(QStringLiteral("wr0ngpw"))); });
  EXPECT_TRUE(refused.contains(QStringLiteral("faults/auth.php")) && refused.contains(QStringLiteral("401")))
      << refused.toStdString();
  EXPECT_FALSE(refused.contains(QStringLiteral("wr0ngpw"))) << refused.toStdString();
  for (const char* secret : {"s3cret", "wr0ngpw"})
    EXPECT_FALSE(log.Contains(QLatin1String(secret))) << log.Messages().join(u'\n').toStdString();
}

TEST(HttpTunnelFaults, HttpsChecksTheCertificateUnlessTurnedOffExplicitly) {
  QTemporaryDir dir;
  const QString cert = dir.filePath(QStringLiteral("c.pem"));
  const QString key = dir.filePath(QStringLiteral("k.pem"));
  if (QProcess::execute(QStringLiteral("openssl"),
                        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                         "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1",
                         "-addext", "subjectAltName=IP:127.0.0.1"}) != 0)
    GTEST_SKIP() << "no openssl";
  // A TLS server that nobody trusts; it answers every request with a page of its own.
  const int port = 28000 + int(QCoreApplication::applicationPid() % 1000);
  QProcess server;
  server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  server.start(QStringLiteral("openssl"), {"s_server", "-accept", QStringLiteral("127.0.0.1:%1").arg(port),
                                           "-cert", cert, "-key", key, "-www", "-quiet"});
  ASSERT_TRUE(server.waitForStarted());
  QThread::msleep(500);
  TZConnectionInfo info;
  info.Protocol = QStringLiteral("sqlite-http-tunnel");
  info.Properties.SetValue(QStringLiteral("url"), QStringLiteral("https://127.0.0.1:%1/t.php").arg(port));
  // The server does not answer the probe: past the handshake, the wait ends with the time-out.
  info.Properties.SetValue(QStringLiteral("connect_timeout"), QStringLiteral("2"));
  const QString checked = ErrorOf([&] { DriverManager().GetConnection(info); });
  EXPECT_TRUE(checked.contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << checked.toStdString();
  info.Properties.SetValue(QStringLiteral("verifycert"), QStringLiteral("False"));
  const QString unchecked = ErrorOf([&] { DriverManager().GetConnection(info); });
  EXPECT_FALSE(unchecked.isEmpty());
  EXPECT_FALSE(unchecked.contains(QStringLiteral("certificate"), Qt::CaseInsensitive))
      << unchecked.toStdString();
  server.kill();
  server.waitForFinished();
}
