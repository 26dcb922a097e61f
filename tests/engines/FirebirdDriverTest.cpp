// The Firebird driver against the loopback test server (scripts/services/firebird) and, where a
// test needs only a database file, the embedded engine.

#include "EngineTestSupport.h"
#include "ZDbcInterbase6.h"
#include "ZeosConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

// The test server's settings from the environment; empty when they are not there.
TZConnectionInfo ServerInfo() {
  TZConnectionInfo info;
  info.Protocol = QStringLiteral("firebird-3.0");
  info.HostName = qEnvironmentVariable("DB2PCP_TEST_FB_HOST");
  info.Port = qEnvironmentVariableIntValue("DB2PCP_TEST_FB_PORT");
  info.Database = qEnvironmentVariable("DB2PCP_TEST_FB_DATABASE");
  info.User = qEnvironmentVariable("DB2PCP_TEST_FB_USER");
  info.Password = qEnvironmentVariable("DB2PCP_TEST_FB_PASSWORD");
  return info;
}

// Names no other test (or helper sharing the server) uses at the same time.
QString UniqueName(const char* stem) {
  static std::atomic<int> counter{0};
  return QStringLiteral("%1_%2_%3")
      .arg(QLatin1String(stem))
      .arg(QCoreApplication::applicationPid())
      .arg(++counter);
}

std::unique_ptr<TZInterbase6Connection> Connect(TZConnectionInfo info) {
  std::unique_ptr<IZConnection> connection = DriverManager().GetConnection(info);
  auto* fb = dynamic_cast<TZInterbase6Connection*>(connection.get());
  EXPECT_NE(fb, nullptr);
  connection.release();
  return std::unique_ptr<TZInterbase6Connection>(fb);
}

QString SingleString(IZConnection& c, const QString& sql, const QVariantList& params = {}) {
  auto rs = c.ExecuteQuery(sql, params);
  return rs->Next() ? rs->GetString(0) : QStringLiteral("<no row>");
}

class FirebirdDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    info = ServerInfo();
    if (info.Database.isEmpty() || info.HostName.isEmpty()) {
      if (qEnvironmentVariable("CI") == u"true") FAIL() << "DB2PCP_TEST_FB_* is not set";
      GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
    }
    db = Connect(info);
  }

  void TearDown() override {
    if (!db) return;
    if (db->IsClosed()) db = Connect(info);
    if (db->InTransaction()) db->Rollback();
    db->SetAutoCommit(true);
    for (auto it = drops.rbegin(); it != drops.rend(); ++it) {
      try {
        db->ExecuteImmediate(*it);
      } catch (const Exception& e) {
        ADD_FAILURE() << "clean-up failed: " << e.Message().toStdString();
      }
    }
  }

  // A table made for this test and dropped after it.
  QString MakeTable(const QString& columns) {
    const QString name = UniqueName("FBT");
    db->ExecuteImmediate(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns));
    drops.push_back(QStringLiteral("DROP TABLE %1").arg(name));
    return name;
  }

  qint64 Count(IZConnection& c, const QString& table) {
    return SingleString(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
  }

  TZConnectionInfo info;
  std::unique_ptr<TZInterbase6Connection> db;
  std::vector<QString> drops;
};

TEST_F(FirebirdDriverTest, ConnectsWithoutLoggingThePasswordAndReportsTheDatabase) {
  TLogCapture log;
  auto c = Connect(info);
  EXPECT_TRUE(log.Contains(
      QStringLiteral("CONNECT TO \"%1/%2:%3\"").arg(info.HostName).arg(info.Port).arg(info.Database)));
  EXPECT_FALSE(log.Contains(info.Password));
  EXPECT_TRUE(c->GetServerVersion().contains(u"Firebird")) << c->GetServerVersion().toStdString();
  EXPECT_EQ(c->GetDialect(), 3);
  EXPECT_EQ(c->GetCharacterSet(), u"UTF8");
  EXPECT_EQ(c->GetDBIntegerInfo(ibInfoDBSQLDialect), 3);
  EXPECT_GE(c->GetDBIntegerInfo(ibInfoODSVersion), 12);
  EXPECT_GE(c->GetDBIntegerInfo(ibInfoPageSize), 4096);
  c->Close();
  EXPECT_TRUE(c->IsClosed());
  EXPECT_TRUE(log.Contains(QStringLiteral("DISCONNECT FROM")));
  EXPECT_THROW(c->ExecuteImmediate(QStringLiteral("SELECT 1 FROM RDB$DATABASE")), EZSQLException);

  // A wrong password is refused, and its text appears nowhere.
  TZConnectionInfo wrong = info;
  wrong.Password = QStringLiteral("Wr0ng-pw");
  try {
    Connect(wrong);
    FAIL() << "connected with a wrong password";
  } catch (const EZIBSQLException& e) {
    EXPECT_FALSE(e.Message().contains(wrong.Password));
  }
  EXPECT_FALSE(log.Contains(wrong.Password));

  for (const auto& [name, value] : {std::pair{"codepage", "KLINGON"}, std::pair{"dialect", "4"}}) {
    TZConnectionInfo bad = info;
    bad.Properties.SetValue(QLatin1String(name), QLatin1String(value));
    try {
      Connect(bad);
      ADD_FAILURE() << "connected with " << name << "=" << value;
    } catch (const EZSQLException& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(value))) << e.Message().toStdString();
    }
  }
}

// Every column type of the server, written through bound parameters and read back as text, as a
// typed value, and as NULL.
TEST_F(FirebirdDriverTest, ValuesOfEveryTypeTravelThroughParameters) {
  const QString t = MakeTable(QStringLiteral(
      "id INTEGER NOT NULL PRIMARY KEY, sm SMALLINT, i INTEGER, bi BIGINT, n NUMERIC(18,4), d9 DECIMAL(9,2), "
      "f FLOAT, dp DOUBLE PRECISION, c CHAR(5), vc VARCHAR(20), dt DATE, tm TIME, ts TIMESTAMP, "
      "b BOOLEAN, bt BLOB SUB_TYPE TEXT, bb BLOB SUB_TYPE BINARY, oc CHAR(4) CHARACTER SET OCTETS"));
  const QString longText = QString(40000, u'ä') + QStringLiteral("end");
  QByteArray binary;
  for (int i = 0; i < 70000; ++i) binary.append(char(i % 256));

  TParams params;
  const QList<std::pair<QString, QVariant>> values = {{"id", 1},
                                                      {"sm", -7},
                                                      {"i", 2147483647},
                                                      {"bi", Q_INT64_C(-9223372036854775807)},
                                                      {"n", QStringLiteral("-12345678901234.0005")},
                                                      {"d9", -0.05},
                                                      {"f", 1.5},
                                                      {"dp", 0.1},
                                                      {"c", QStringLiteral("äb")},
                                                      {"vc", QStringLiteral("Grüße, 'quoted'")},
                                                      {"dt", QDate(1858, 11, 16)},
                                                      {"tm", QTime(23, 59, 58, 125)},
                                                      {"ts", QDateTime(QDate(2024, 2, 29), QTime(12, 0, 1))},
                                                      {"b", true},
                                                      {"bt", longText},
                                                      {"bb", binary},
                                                      {"oc", QByteArray("\x00\x01\xfe\xff", 4)}};
  QStringList names, markers;
  for (const auto& [name, value] : values) {
    params.CreateParam(name, ptInput)->SetValue(value);
    names.append(name);
    markers.append(u':' + name);
  }
  qint64 rows = -1;
  EXPECT_EQ(
      db->Execute(
          QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t, names.join(u','), markers.join(u',')),
          &params, rows),
      nullptr);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(db->ExecuteUpdate(QStringLiteral("INSERT INTO %1 (id) VALUES (?)").arg(t), {2}), 1);

  auto rs = db->ExecuteQuery(QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(names.join(u','), t));
  struct Expect {
    const char* typeName;
    TZSQLType type;
    QString text;
    QVariant value;
  };
  const std::vector<Expect> expected = {
      {"INTEGER", TZSQLType::stInteger, "1", 1},
      {"SMALLINT", TZSQLType::stInteger, "-7", -7},
      {"INTEGER", TZSQLType::stInteger, "2147483647", 2147483647},
      {"BIGINT", TZSQLType::stLong, "-9223372036854775807", Q_INT64_C(-9223372036854775807)},
      {"NUMERIC(18,4)", TZSQLType::stBigDecimal, "-12345678901234.0005", -12345678901234.0005},
      {"NUMERIC(9,2)", TZSQLType::stBigDecimal, "-0.05", -0.05},
      {"FLOAT", TZSQLType::stDouble, "1.5", 1.5},
      {"DOUBLE PRECISION", TZSQLType::stDouble, "0.1", 0.1},
      // CHAR values keep their padding, in characters, not in the four bytes UTF-8 reserves.
      {"CHAR(5)", TZSQLType::stString, "äb   ", QStringLiteral("äb   ")},
      {"VARCHAR(20)", TZSQLType::stString, "Grüße, 'quoted'", QStringLiteral("Grüße, 'quoted'")},
      {"DATE", TZSQLType::stDate, "1858-11-16", QDate(1858, 11, 16)},
      {"TIME", TZSQLType::stTime, "23:59:58.125", QTime(23, 59, 58, 125)},
      {"TIMESTAMP", TZSQLType::stTimestamp, "2024-02-29 12:00:01",
       QDateTime(QDate(2024, 2, 29), QTime(12, 0, 1))},
      {"BOOLEAN", TZSQLType::stBoolean, "TRUE", true},
      {"BLOB SUB_TYPE TEXT", TZSQLType::stString, longText, longText},
      {"BLOB SUB_TYPE BINARY", TZSQLType::stBytes, QString(), binary},
      {"CHAR(4)", TZSQLType::stBytes, QString(), QByteArray("\x00\x01\xfe\xff", 4)}};
  ASSERT_EQ(rs->GetColumnCount(), int(expected.size()));
  ASSERT_TRUE(rs->Next());
  for (int i = 0; i < rs->GetColumnCount(); ++i) {
    SCOPED_TRACE(names.at(i).toStdString());
    const Expect& e = expected[size_t(i)];
    EXPECT_EQ(rs->GetColumnName(i), names.at(i).toUpper());
    EXPECT_EQ(rs->GetTableName(i), t);
    EXPECT_EQ(rs->GetColumnTypeName(i), QLatin1String(e.typeName));
    EXPECT_EQ(rs->GetColumnType(i), e.type);
    EXPECT_FALSE(rs->IsNull(i));
    if (!e.text.isNull()) {
      EXPECT_EQ(rs->GetString(i), e.text);
    }
    EXPECT_EQ(rs->GetValue(i), e.value);
  }
  EXPECT_EQ(rs->GetLong(4), -12345678901234);
  EXPECT_EQ(rs->FindColumn(QStringLiteral("Vc")), 9);
  ASSERT_TRUE(rs->Next());
  for (int i = 1; i < rs->GetColumnCount(); ++i) {
    SCOPED_TRACE(names.at(i).toStdString());
    EXPECT_TRUE(rs->IsNull(i));
    EXPECT_FALSE(rs->GetValue(i).isValid());
    EXPECT_TRUE(rs->GetString(i).isNull());
  }
  EXPECT_FALSE(rs->Next());
  EXPECT_TRUE(rs->IsAfterLast());
  EXPECT_THROW(rs->GetString(0), EZSQLException);

  // A NULL bound to every column, and a text bound to a number column the server converts.
  TParams nulls;
  nulls.CreateParam(QStringLiteral("id"), ptInput)->SetValue(QStringLiteral("3"));
  for (int i = 1; i < names.size(); ++i) nulls.CreateParam(names.at(i), ptInput);
  db->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t, names.join(u','), markers.join(u',')),
              &nulls, rows);
  EXPECT_EQ(
      SingleString(
          *db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id = 3 AND vc IS NULL AND bb IS NULL").arg(t)),
      u"1");
}

// A column of character set NONE comes as its stored bytes on every connection: a legacy client
// character set reads them in its code page; on a UTF-8 connection bytes that are no UTF-8 fail
// the read naming the column, never turning into replacement characters that compare equal.
TEST_F(FirebirdDriverTest, NoneTextReadsInTheClientCodePageOrFailsNamingTheColumn) {
  const QString table = MakeTable(QStringLiteral(
      "ID INTEGER, V VARCHAR(10) CHARACTER SET NONE, C CHAR(3) CHARACTER SET NONE, U VARCHAR(10)"));
  db->ExecuteImmediate(QStringLiteral("INSERT INTO %1 VALUES (1, 'plain', 'ab', 'x')").arg(table));
  db->ExecuteImmediate(QStringLiteral("INSERT INTO %1 VALUES (2, x'E9', x'E8', 'y')").arg(table));
  db->ExecuteImmediate(QStringLiteral("INSERT INTO %1 VALUES (3, x'E8', x'E9', 'z')").arg(table));
  const QString query = QStringLiteral("SELECT V, C, U FROM %1 ORDER BY ID").arg(table);

  auto utf8 = db->ExecuteQuery(query);
  ASSERT_TRUE(utf8->Next());
  EXPECT_EQ(utf8->GetString(0), u"plain");
  EXPECT_EQ(utf8->GetString(1), u"ab ");
  ASSERT_TRUE(utf8->Next());
  EXPECT_EQ(utf8->GetString(2), u"y");
  for (int column : {0, 1}) {
    try {
      const QString text = utf8->GetString(column);
      ADD_FAILURE() << "read as " << text.toStdString();
    } catch (const EZSQLException& e) {
      EXPECT_TRUE(e.Message().contains(column == 0 ? u"\"V\"" : u"\"C\"")) << e.Message().toStdString();
    }
  }
  utf8.reset();

  // The test server has no character sets beyond the built-in ones: NONE as the client's
  // character set reads the bytes as Latin-1.
  TZConnectionInfo latin = info;
  latin.Properties.SetValue(QStringLiteral("codepage"), QStringLiteral("NONE"));
  auto c = Connect(latin);
  auto rs = c->ExecuteQuery(query);
  QStringList texts;
  while (rs->Next())
    for (int i = 0; i < 3; ++i) texts.append(rs->GetString(i));
  EXPECT_EQ(texts, (QStringList{"plain", "ab ", "x", "\u00e9", "\u00e8  ", "y", "\u00e8", "\u00e9  ", "z"}));
}

// Text BLOBs follow their character set as CHAR columns do: OCTETS text is bytes, NONE text
// that is no UTF-8 fails the read naming the column on a UTF-8 connection instead of arriving
// as replacement characters; an empty BLOB stays empty, NULL stays NULL, a large one comes whole.
TEST_F(FirebirdDriverTest, TextBlobsFollowTheirCharacterSetAndComeWhole) {
  const QString t = MakeTable(QStringLiteral(
      "ID INTEGER, N BLOB SUB_TYPE TEXT CHARACTER SET NONE, O BLOB SUB_TYPE TEXT CHARACTER SET OCTETS, "
      "B BLOB SUB_TYPE BINARY"));
  QByteArray big;
  for (int i = 0; i < (1 << 20) + 12345; ++i) big.append(char((i * 7) % 251));
  db->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (1, x'E9', x'00FF41', ?)").arg(t), {big});
  db->ExecuteImmediate(QStringLiteral("INSERT INTO %1 VALUES (2, '', x'', x'')").arg(t));
  db->ExecuteImmediate(QStringLiteral("INSERT INTO %1 VALUES (3, NULL, NULL, NULL)").arg(t));

  auto rs = db->ExecuteQuery(QStringLiteral("SELECT N, O, B FROM %1 ORDER BY ID").arg(t));
  EXPECT_EQ(rs->GetColumnType(1), TZSQLType::stBytes);
  ASSERT_TRUE(rs->Next());
  try {
    const QString text = rs->GetString(0);
    ADD_FAILURE() << "NONE text blob read as " << text.toStdString();
  } catch (const EZSQLException& e) {
    EXPECT_TRUE(e.Message().contains(u"\"N\"")) << e.Message().toStdString();
  }
  EXPECT_EQ(rs->GetValue(1), QVariant(QByteArray("\x00\xff"
                                                 "A",
                                                 3)));
  const QByteArray read = rs->GetBytes(2);
  EXPECT_EQ(read.size(), big.size());
  EXPECT_TRUE(read == big);
  ASSERT_TRUE(rs->Next());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    QVariant slot;
    rs->ReadValue(i, i == 0 ? TZValueForm::vfText : TZValueForm::vfBytes, slot);
    EXPECT_TRUE(slot.isValid());
    EXPECT_FALSE(rs->IsNull(i));
  }
  ASSERT_TRUE(rs->Next());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(rs->GetValue(i).isValid());
  EXPECT_FALSE(rs->Next());

  // A legacy client character set reads NONE text in its code page.
  TZConnectionInfo latin = info;
  latin.Properties.SetValue(QStringLiteral("codepage"), QStringLiteral("NONE"));
  auto c = Connect(latin);
  EXPECT_EQ(SingleString(*c, QStringLiteral("SELECT N FROM %1 WHERE ID = 1").arg(t)), u"\u00e9");
}

// On a connection of client character set NONE the server sends each column's text in the
// column's own character set: UTF-8 and OCTETS columns read as their characters and bytes, not as
// Latin-1 mojibake, and a CHAR keeps its padding in characters.
TEST_F(FirebirdDriverTest, TextOfACharacterSetOtherThanTheClientsReadsAsItsCharacters) {
  const QString t =
      MakeTable(QStringLiteral("ID INTEGER, U VARCHAR(10) CHARACTER SET UTF8, C CHAR(3) CHARACTER SET UTF8, "
                               "M BLOB SUB_TYPE TEXT CHARACTER SET UTF8, O CHAR(2) CHARACTER SET OCTETS"));
  db->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (1, ?, ?, ?, x'00FF')").arg(t),
                    {QString::fromUtf8("Grüße €"), QString::fromUtf8("é"), QString::fromUtf8("€ 😀")});
  TZConnectionInfo none = info;
  none.Properties.SetValue(QStringLiteral("codepage"), QStringLiteral("NONE"));
  auto c = Connect(none);
  auto rs = c->ExecuteQuery(QStringLiteral("SELECT U, C, M, O FROM %1").arg(t));
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetString(0), QString::fromUtf8("Grüße €"));
  EXPECT_EQ(rs->GetString(1), QString::fromUtf8("é  "));
  EXPECT_EQ(rs->GetString(2), QString::fromUtf8("€ 😀"));
  EXPECT_EQ(rs->GetValue(3), QVariant(QByteArray("\x00\xff", 2)));
  rs.reset();

  // Text written over that connection reaches the column as its characters too.
  c->ExecuteUpdate(QStringLiteral("INSERT INTO %1 (ID, U, C, M) VALUES (2, ?, ?, ?)").arg(t),
                   {QString::fromUtf8("Grüße"), QString::fromUtf8("é"), QString::fromUtf8("ü")});
  auto back = db->ExecuteQuery(QStringLiteral("SELECT U, C, M FROM %1 WHERE ID = 2").arg(t));
  ASSERT_TRUE(back->Next());
  EXPECT_EQ(back->GetString(0), QString::fromUtf8("Grüße"));
  EXPECT_EQ(back->GetString(1), QString::fromUtf8("é  "));
  EXPECT_EQ(back->GetString(2), QString::fromUtf8("ü"));
}

// Exact numbers at the edges of the scaled 64-bit storage and times with the server's tenths of a
// millisecond arrive as the data layer reads them (decimal text, text), digit for digit.
TEST_F(FirebirdDriverTest, ScaledNumbersAndTimeFractionsReadExactly) {
  const QString t =
      MakeTable(QStringLiteral("ID INTEGER, N NUMERIC(18,4), TS TIMESTAMP, TM TIME, DT DATE, BI BIGINT"));
  db->ExecuteImmediate(
      QStringLiteral("INSERT INTO %1 VALUES (1, -922337203685477.5808, TIMESTAMP '0001-01-01 00:00:00.0001', "
                     "TIME '23:59:59.9999', DATE '9999-12-31', -9223372036854775808)")
          .arg(t));
  db->ExecuteImmediate(
      QStringLiteral("INSERT INTO %1 VALUES (2, 922337203685477.5807, TIMESTAMP '1899-12-31 12:34:56.7891', "
                     "TIME '00:00:00.0005', DATE '0001-01-01', 9223372036854775807)")
          .arg(t));
  auto rs = db->ExecuteQuery(QStringLiteral("SELECT N, TS, TM, DT, BI FROM %1 ORDER BY ID").arg(t));
  const QStringList expected[] = {{"-922337203685477.5808", "0001-01-01 00:00:00.0001", "23:59:59.9999",
                                   "9999-12-31", "-9223372036854775808"},
                                  {"922337203685477.5807", "1899-12-31 12:34:56.7891", "00:00:00.0005",
                                   "0001-01-01", "9223372036854775807"}};
  const TZValueForm forms[] = {TZValueForm::vfDecimal, TZValueForm::vfText, TZValueForm::vfText,
                               TZValueForm::vfText, TZValueForm::vfNatural};
  for (const QStringList& row : expected) {
    ASSERT_TRUE(rs->Next());
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(row.at(i).toStdString());
      QVariant slot;
      rs->ReadValue(i, forms[i], slot);
      EXPECT_EQ(slot.toString(), row.at(i));
      EXPECT_EQ(rs->GetString(i), row.at(i));
    }
  }
}

TEST_F(FirebirdDriverTest, ErrorsCarryTheServerMessageAndLeaveTheConnectionUsable) {
  TLogCapture log;
  const QString missing = UniqueName("NO_SUCH_TABLE");
  try {
    db->ExecuteQuery(QStringLiteral("SELECT * FROM %1").arg(missing));
    FAIL();
  } catch (const EZIBSQLException& e) {
    EXPECT_TRUE(e.Message().contains(u"Table unknown")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(missing));
    EXPECT_EQ(e.GetSQLCode(), -204);
    EXPECT_EQ(e.GetSQLState(), u"42S02");
  }
  EXPECT_TRUE(log.Contains(QStringLiteral("SELECT * FROM %1").arg(missing)));
  EXPECT_EQ(SingleString(*db, QStringLiteral("SELECT 1 FROM RDB$DATABASE")), u"1");

  // Statements without a result set are refused as queries before they run.
  const QString t = MakeTable(QStringLiteral("id INTEGER"));
  try {
    db->ExecuteQuery(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(t));
    FAIL();
  } catch (const EZSQLException& e) {
    EXPECT_EQ(e.Message(), sCanNotOpenResultSet);
  }
  EXPECT_EQ(Count(*db, t), 0);
  // Parameters counted against the markers.
  EXPECT_THROW(db->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (?)").arg(t)), EZSQLException);
  EXPECT_THROW(db->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (?)").arg(t), {1, 2}), EZSQLException);
  TParams params;
  params.CreateParam(QStringLiteral("other"), ptInput)->SetValue(1);
  qint64 rows;
  EXPECT_THROW(db->Execute(QStringLiteral("INSERT INTO %1 VALUES (:id)").arg(t), &params, rows),
               EDatabaseError);
  EXPECT_EQ(Count(*db, t), 0);
}

TEST_F(FirebirdDriverTest, TransactionsCommitRollBackAndEndTheirResultSets) {
  const QString t = MakeTable(QStringLiteral("id INTEGER"));
  auto other = Connect(info);
  EXPECT_FALSE(db->InTransaction());

  db->StartTransaction();
  EXPECT_TRUE(db->InTransaction());
  EXPECT_THROW(db->StartTransaction(), EZSQLException);
  db->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(t));
  EXPECT_EQ(Count(*db, t), 1);
  EXPECT_EQ(Count(*other, t), 0);
  db->Rollback();
  EXPECT_FALSE(db->InTransaction());
  EXPECT_EQ(Count(*db, t), 0);

  db->StartTransaction();
  db->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (2)").arg(t));
  db->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (3)").arg(t));
  auto rs = db->ExecuteQuery(QStringLiteral("SELECT id FROM %1 ORDER BY id").arg(t));
  ASSERT_TRUE(rs->Next());
  db->Commit();
  EXPECT_EQ(Count(*other, t), 2);
  // The cursor belonged to the committed transaction: reading on is an error, not an early end.
  EXPECT_THROW(rs->Next(), EZSQLException);
  rs.reset();
  // Without a transaction commit and rollback have nothing to do.
  EXPECT_NO_THROW(db->Commit());
  EXPECT_NO_THROW(db->Rollback());

  // Auto-commit off: one transaction after the other, always open.
  db->SetAutoCommit(false);
  EXPECT_TRUE(db->InTransaction());
  db->ExecuteUpdate(QStringLiteral("DELETE FROM %1").arg(t));
  EXPECT_EQ(Count(*other, t), 2);
  db->Commit();
  EXPECT_TRUE(db->InTransaction());
  EXPECT_EQ(Count(*other, t), 0);
  db->SetAutoCommit(true);
  EXPECT_FALSE(db->InTransaction());

  // The statements of a script act on the connection's transaction.
  db->ExecuteImmediate(QStringLiteral("SET TRANSACTION"));
  EXPECT_TRUE(db->InTransaction());
  db->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (4)").arg(t));
  db->ExecuteImmediate(QStringLiteral("COMMIT RETAIN"));
  EXPECT_TRUE(db->InTransaction());
  db->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (5)").arg(t));
  db->ExecuteImmediate(QStringLiteral("ROLLBACK"));
  EXPECT_FALSE(db->InTransaction());
  EXPECT_EQ(SingleString(*other, QStringLiteral("SELECT LIST(id) FROM %1").arg(t)), u"4");

  // Closing the connection rolls back what it did not commit.
  db->StartTransaction();
  db->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (6)").arg(t));
  db->Close();
  EXPECT_EQ(Count(*other, t), 1);
}

// A commit the server refuses (here: dropping a table another attachment has in use, refused
// once the lock time-out has passed) takes the transaction's work with it and leaves the connection clean,
// whichever way the commit came: the refusal is the error, naming the object; the next statements run in a
// new transaction, and nothing of the refused one is applied by a later commit.
TEST_F(FirebirdDriverTest, ARefusedCommitRollsBackAndLeavesTheConnectionClean) {
  const QString t = MakeTable(QStringLiteral("id INTEGER"));
  db->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(t));
  auto holder = Connect(info);
  auto inUse = holder->ExecuteQuery(QStringLiteral("SELECT id FROM %1").arg(t));
  ASSERT_TRUE(inUse->Next());

  const struct {
    const char* Commit;
    bool AutoCommit;
  } cases[] = {{"Commit()", true}, {"COMMIT", false}, {"COMMIT RETAIN", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Commit) + (c.AutoCommit ? " in auto-commit" : " without auto-commit"));
    db->SetAutoCommit(c.AutoCommit);
    if (c.AutoCommit) db->StartTransaction();
    db->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (2)").arg(t));
    db->ExecuteImmediate(QStringLiteral("DROP TABLE %1").arg(t));
    TLogCapture log;
    try {
      if (QLatin1String(c.Commit) == u"Commit()")
        db->Commit();
      else
        db->ExecuteImmediate(QLatin1String(c.Commit));
      ADD_FAILURE() << "the commit went through";
    } catch (const EZIBSQLException& e) {
      EXPECT_TRUE(e.Message().contains(u"in use")) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(t)) << e.Message().toStdString();
    }
    EXPECT_TRUE(log.Contains(QStringLiteral("ROLLBACK")));
    EXPECT_EQ(db->InTransaction(), !c.AutoCommit);
    // The connection works on, and a commit now applies only what came after the refusal.
    db->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (3)").arg(t));
    EXPECT_NO_THROW(db->Commit());
    EXPECT_EQ(SingleString(*db, QStringLiteral("SELECT LIST(id) FROM %1").arg(t)), u"1,3");
    db->ExecuteUpdate(QStringLiteral("DELETE FROM %1 WHERE id = 3").arg(t));
    db->Commit();
  }
  // In auto-commit mode the statement's own transaction is refused the same way.
  db->SetAutoCommit(true);
  EXPECT_THROW(db->ExecuteImmediate(QStringLiteral("DROP TABLE %1").arg(t)), EZIBSQLException);
  EXPECT_FALSE(db->InTransaction());
  EXPECT_EQ(Count(*db, t), 1);
  inUse.reset();
  holder->Close();
}

// A result set read after it was closed, or after its connection closed under it, fails saying so:
// it neither ends as if all its rows were read nor hands out the values of its last row.
TEST_F(FirebirdDriverTest, AResultSetUsedAfterItClosedFails) {
  const QString rows = QStringLiteral(
      "SELECT 1 AS n, 'one' AS s FROM RDB$DATABASE UNION ALL "
      "SELECT 2, 'two' FROM RDB$DATABASE");
  auto expectClosed = [](const std::function<void()>& use, const char* what) {
    try {
      use();
      ADD_FAILURE() << what << " went through";
    } catch (const EZSQLException& e) {
      EXPECT_TRUE(e.Message().contains(u"closed")) << what << ": " << e.Message().toStdString();
    }
  };
  auto checkAll = [&](IZResultSet& rs) {
    expectClosed([&] { rs.Next(); }, "Next");
    expectClosed([&] { rs.IsNull(0); }, "IsNull");
    expectClosed([&] { rs.GetString(1); }, "GetString");
    expectClosed([&] { rs.GetLong(0); }, "GetLong");
    expectClosed([&] { rs.GetValue(1); }, "GetValue");
    expectClosed([&] { rs.GetBytes(1); }, "GetBytes");
  };

  auto rs = db->ExecuteQuery(rows);
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetString(1), u"one");
  rs->Close();
  {
    SCOPED_TRACE("closed by its reader");
    checkAll(*rs);
  }
  EXPECT_NO_THROW(rs->Close());

  auto other = Connect(info);
  auto cut = other->ExecuteQuery(rows);
  ASSERT_TRUE(cut->Next());
  other->Close();
  {
    SCOPED_TRACE("its connection closed");
    checkAll(*cut);
  }
  // The connection goes before its result set: nothing is left that the result set would touch.
  auto gone = Connect(info);
  auto orphan = gone->ExecuteQuery(rows);
  ASSERT_TRUE(orphan->Next());
  gone.reset();
  {
    SCOPED_TRACE("its connection destroyed");
    checkAll(*orphan);
  }
  orphan.reset();
}

// A script with SET TERM, run by the batch an engine connection of the Firebird protocol hands out
// (which splits it with the Firebird splitter), creates a procedure that is then called, as a procedure with
// output parameters and as a selectable one.
// A statement that meets a row another transaction holds locked waits only up to the lock
// time-out, then fails with the server's conflict, where waiting for the lock had no end (the data
// grid's save hung while another session kept its transaction open). The row stays as the holder
// left it.
TEST_F(FirebirdDriverTest, AStatementMeetingAnotherTransactionsLockFailsInsteadOfWaitingForever) {
  const QString t = MakeTable(QStringLiteral("id INTEGER NOT NULL PRIMARY KEY, v VARCHAR(10)"));
  db->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (1, 'a')").arg(t));
  auto holder = Connect(info);
  holder->SetAutoCommit(false);
  holder->ExecuteUpdate(QStringLiteral("UPDATE %1 SET v = 'theirs' WHERE id = 1").arg(t));
  for (const QString& sql : {QStringLiteral("SELECT v FROM %1 WHERE id = 1 WITH LOCK").arg(t),
                             QStringLiteral("UPDATE %1 SET v = 'mine' WHERE id = 1").arg(t)}) {
    SCOPED_TRACE(sql.toStdString());
    db->StartTransaction();
    auto write = std::async(std::launch::async, [&]() -> QString {
      try {
        if (sql.startsWith(u"SELECT"))
          db->ExecuteQuery(sql)->Next();
        else
          db->ExecuteUpdate(sql);
        return QStringLiteral("<no error>");
      } catch (const Exception& e) {
        return e.Message();
      }
    });
    if (write.wait_for(std::chrono::seconds(40)) != std::future_status::ready) {
      // Let the waiting statement go so that the test ends.
      holder->Rollback();
      ADD_FAILURE() << "the statement still waits for the lock";
    }
    const QString error = write.get();
    EXPECT_TRUE(error.contains(QStringLiteral("lock time-out")) || error.contains(QStringLiteral("conflict")))
        << error.toStdString();
    db->Rollback();
  }
  holder->Commit();
  EXPECT_EQ(SingleString(*db, QStringLiteral("SELECT v FROM %1").arg(t)), u"theirs");
}

TEST_F(FirebirdDriverTest, SetTermScriptCreatesACallableProcedure) {
  auto c = MakeOwned<TZeosConnection>();
  c->SetProtocol(info.Protocol);
  c->SetHost(info.HostName);
  c->SetPort(info.Port);
  c->SetDatabase(info.Database);
  c->SetUserName(info.User);
  c->SetPassword(info.Password);
  c->Connect();
  const QString proc = UniqueName("FBP");
  const QString script = QStringLiteral(
                             "SET TERM ^ ;\n"
                             "CREATE PROCEDURE %1 (n INTEGER)\n"
                             "RETURNS (i INTEGER, sq INTEGER)\n"
                             "AS\n"
                             "BEGIN\n"
                             "  i = 1;\n"
                             "  WHILE (i <= n) DO\n"
                             "  BEGIN\n"
                             "    sq = i * i; -- a terminator inside: ;\n"
                             "    SUSPEND;\n"
                             "    i = i + 1;\n"
                             "  END\n"
                             "END^\n"
                             "SET TERM ; ^\n"
                             "COMMENT ON PROCEDURE %1 IS 'squares; one per row';\n")
                             .arg(proc);
  TOwned<TEngBatch> batch = c->CreateBatch();
  ASSERT_TRUE(batch->InheritsFrom(TFirebirdEngBatch::StaticClass()));
  batch->SetSQL(script);
  QStringList statements;
  batch->OnStatement = [&](TEngBatch*, int, const QString& sql) { statements << sql; };
  drops.push_back(QStringLiteral("DROP PROCEDURE %1").arg(proc));
  batch->Execute();
  EXPECT_EQ(statements.size(), 2) << statements.join(u'\n').toStdString();

  QStringList squares;
  c->GetValueList(QStringLiteral("SELECT sq FROM %1(4)").arg(proc), QString(), squares);
  EXPECT_EQ(squares, (QStringList{"1", "4", "9", "16"}));
  // EXECUTE PROCEDURE answers its output parameters as one row.
  QStringList values;
  std::vector<bool> nulls;
  EXPECT_EQ(c->GetFirstRowValues(QStringLiteral("EXECUTE PROCEDURE %1 3").arg(proc), values, nulls), 1);
  EXPECT_EQ(values, (QStringList{"1", "1"}));
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("SELECT RDB$DESCRIPTION FROM RDB$PROCEDURES "
                                             "WHERE RDB$PROCEDURE_NAME = '%1'")
                                  .arg(proc.toUpper())),
            u"squares; one per row");
}

// In PSQL, ":name" is a variable of the module: named parameters bind in an EXECUTE BLOCK's
// parameter list only, and never in a module definition (a dataset hands its parameters along).
TEST_F(FirebirdDriverTest, NamedParametersStopWherePSQLVariablesBegin) {
  TParams params;
  params.CreateParam(QStringLiteral("x"), ptInput)->SetValue(21);
  params.CreateParam(QStringLiteral("z"), ptInput);
  qint64 rows;
  auto rs = db->Execute(QStringLiteral("-- doubled\nEXECUTE BLOCK (x INTEGER = :x) RETURNS (y INTEGER) AS "
                                       "DECLARE z INTEGER; BEGIN z = :x * 2; y = :z; SUSPEND; END"),
                        &params, rows);
  ASSERT_NE(rs, nullptr);
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetLong(0), 42);
  rs.reset();

  const QString proc = UniqueName("FBP");
  TParams variables;
  variables.CreateParam(QStringLiteral("n"), ptInput);
  drops.push_back(QStringLiteral("DROP PROCEDURE %1").arg(proc));
  db->Execute(QStringLiteral("/* twice */ CREATE OR ALTER PROCEDURE %1 (n INTEGER) RETURNS (d INTEGER) AS "
                             "BEGIN d = :n * 2; SUSPEND; END")
                  .arg(proc),
              &variables, rows);
  EXPECT_EQ(SingleString(*db, QStringLiteral("SELECT d FROM %1(5)").arg(proc)), u"10");
}

// The forward cursor reads rows as they come; the statement's transaction ends with the last one.
TEST_F(FirebirdDriverTest, ReadsALargeResultRowByRow) {
  auto rs = db->ExecuteQuery(
      QStringLiteral("EXECUTE BLOCK RETURNS (n INTEGER, txt VARCHAR(40)) AS BEGIN n = 0; "
                     "WHILE (n < 200000) DO BEGIN n = n + 1; txt = 'row ' || n; SUSPEND; END END"));
  qint64 count = 0, sum = 0;
  while (rs->Next()) {
    ++count;
    sum += rs->GetLong(0);
    if (count == 123456) {
      EXPECT_EQ(rs->GetString(1), u"row 123456");
    }
  }
  EXPECT_EQ(count, 200000);
  EXPECT_EQ(sum, Q_INT64_C(200000) * 200001 / 2);
  EXPECT_EQ(rs->GetRow(), 200000);
}

// An attachment the server ends in the middle of a read (an administrator's kill, a server
// going down) fails the next fetch: the rows read so far are never taken as all there are.
TEST_F(FirebirdDriverTest, AReadCutOffByTheServerFailsInsteadOfEnding) {
  auto victim = Connect(info);
  const QString id = SingleString(*victim, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
  auto rs =
      victim->ExecuteQuery(QStringLiteral("EXECUTE BLOCK RETURNS (n INTEGER) AS BEGIN n = 0; "
                                          "WHILE (n < 2000000) DO BEGIN n = n + 1; SUSPEND; END END"));
  ASSERT_TRUE(rs->Next());
  db->ExecuteImmediate(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(id));
  qint64 rows = 1;
  try {
    while (rs->Next()) ++rows;
    ADD_FAILURE() << "the read ended after " << rows << " rows as if complete";
  } catch (const EZSQLException& e) {
    EXPECT_LT(rows, 2000000);
    EXPECT_FALSE(e.Message().isEmpty());
  }
}

TEST_F(FirebirdDriverTest, CancelFromAnotherThreadStopsTheRunningStatement) {
  // Idle: nothing to cancel, and nothing is left pending for the next statement.
  db->Interrupt();
  EXPECT_EQ(SingleString(*db, QStringLiteral("SELECT 1 FROM RDB$DATABASE")), u"1");

  std::atomic<bool> done{false};
  std::thread canceller([&] {
    // The statement may not have reached the server yet: ask until it is stopped.
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      db->Interrupt();
    }
  });
  const auto started = std::chrono::steady_clock::now();
  try {
    auto rs =
        db->ExecuteQuery(QStringLiteral("EXECUTE BLOCK RETURNS (n BIGINT) AS BEGIN n = 0; WHILE (n < "
                                        "2000000000) DO n = n + 1; SUSPEND; END"));
    rs->Next();
    ADD_FAILURE() << "the statement ran to its end";
  } catch (const EZIBQueryCanceled& e) {
    EXPECT_EQ(e.Message(), sQueryExecutionCanceled);
    const EQueryCancel& engineError = e;
    (void)engineError;
  }
  done = true;
  canceller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::minutes(1));
  EXPECT_EQ(SingleString(*db, QStringLiteral("SELECT 2 FROM RDB$DATABASE")), u"2");
}

// The embedded engine on a database file made for each test: created from a CREATE DATABASE
// statement while connecting.
class FirebirdEmbeddedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    file = dir.filePath(QStringLiteral("embedded test.fdb"));
    info.Protocol = QStringLiteral("firebirdd-3.0");
    info.Database = file;
    info.User = QStringLiteral("SYSDBA");
    info.Password = QStringLiteral("secret-pw");
    TZConnectionInfo create = info;
    create.Properties.SetValue(QStringLiteral("createNewDatabase"),
                               QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PASSWORD 'secret-pw' "
                                              "PAGE_SIZE = 8192 DEFAULT CHARACTER SET UTF8")
                                   .arg(file));
    try {
      db = Connect(create);
    } catch (const EZSQLException& e) {
      if (qEnvironmentVariable("CI") == u"true") FAIL() << e.Message().toStdString();
      GTEST_SKIP() << "the embedded engine is not available: " << e.Message().toStdString();
    }
  }

  QTemporaryDir dir;
  QString file;
  TZConnectionInfo info;
  TLogCapture log;
  std::unique_ptr<TZInterbase6Connection> db;
};

TEST_F(FirebirdEmbeddedTest, CreatesUsesAndDropsADatabaseFile) {
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_FALSE(log.Contains(info.Password));
  EXPECT_TRUE(log.Contains(QStringLiteral("CREATE DATABASE '%1'").arg(file)));
  EXPECT_EQ(db->GetDBIntegerInfo(ibInfoPageSize), 8192);
  db->ExecuteImmediate(QStringLiteral("CREATE TABLE t (v VARCHAR(10))"));
  db->ExecuteUpdate(QStringLiteral("INSERT INTO t VALUES (?)"), {QStringLiteral("ok")});
  EXPECT_EQ(SingleString(*db, QStringLiteral("SELECT v FROM t")), u"ok");
  db->DropDatabase();
  EXPECT_TRUE(db->IsClosed());
  EXPECT_FALSE(QFile::exists(file));
}

// The settings of the property lines reach the attachment: the role, and database triggers
// switched off.
TEST_F(FirebirdEmbeddedTest, RoleAndDatabaseTriggerSettingsReachTheAttachment) {
  db->ExecuteImmediate(QStringLiteral("CREATE TABLE connects (who VARCHAR(63))"));
  db->ExecuteImmediate(
      QStringLiteral("CREATE TRIGGER log_connect ON CONNECT AS BEGIN "
                     "INSERT INTO connects VALUES (CURRENT_USER); END"));
  db->ExecuteImmediate(QStringLiteral("CREATE ROLE auditor"));
  db->ExecuteImmediate(QStringLiteral("GRANT auditor TO SYSDBA"));
  const QString count = QStringLiteral("SELECT COUNT(*) FROM connects");

  TZConnectionInfo settings = info;
  settings.Properties.SetValue(QStringLiteral("rolename"), QStringLiteral("AUDITOR"));
  settings.Properties.SetValue(QStringLiteral("skip_database_triggers"), QStringLiteral("-1"));
  auto c = Connect(settings);
  EXPECT_EQ(SingleString(*c, QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE")), u"AUDITOR");
  EXPECT_EQ(SingleString(*c, count), u"0");
  c.reset();
  settings.Properties.SetValue(QStringLiteral("skip_database_triggers"), QStringLiteral("0"));
  Connect(settings).reset();
  EXPECT_EQ(SingleString(*db, count), u"1");
}

TEST_F(FirebirdEmbeddedTest, ClientCharacterSetConvertsTextBothWays) {
  db->ExecuteImmediate(
      QStringLiteral("CREATE TABLE t (id INTEGER, vc VARCHAR(10) CHARACTER SET WIN1252, "
                     "\"Größe\" VARCHAR(10), bt BLOB SUB_TYPE TEXT CHARACTER SET WIN1252)"));
  TZConnectionInfo latin = info;
  latin.Properties.SetValue(QStringLiteral("codepage"), QStringLiteral("WIN1252"));
  auto c = Connect(latin);
  EXPECT_EQ(c->GetCharacterSet(), u"WIN1252");
  c->ExecuteUpdate(QStringLiteral("INSERT INTO t VALUES (1, ?, ?, ?)"),
                   {QStringLiteral("é€"), QStringLiteral("ü"), QStringLiteral("blob é")});
  c->ExecuteUpdate(QStringLiteral("INSERT INTO t VALUES (2, 'é', 'ä', 'ö')"));
  const QString query = QStringLiteral("SELECT vc, \"Größe\", bt FROM t ORDER BY id");
  for (TZInterbase6Connection* reader : {db.get(), c.get()}) {
    SCOPED_TRACE(reader->GetCharacterSet().toStdString());
    auto rs = reader->ExecuteQuery(query);
    EXPECT_EQ(rs->GetColumnName(1), u"Größe");
    QStringList texts;
    while (rs->Next())
      for (int i = 0; i < 3; ++i) texts.append(rs->GetString(i));
    EXPECT_EQ(texts, (QStringList{"é€", "ü", "blob é", "é", "ä", "ö"}));
  }
  // A character the client character set lacks is an error, never a silent "?".
  EXPECT_THROW(
      c->ExecuteUpdate(QStringLiteral("INSERT INTO t VALUES (3, ?, NULL, NULL)"), {QStringLiteral("Ж")}),
      EZSQLException);
  EXPECT_EQ(SingleString(*db, QStringLiteral("SELECT COUNT(*) FROM t")), u"2");
}

}  // namespace

// A dialect-1 database keeps NUMERIC(15,2) in a double: its values read as the server gives them
// (CAST to text), rounded to the column's two places, not as the double's own digits.
TEST_F(FirebirdEmbeddedTest, DialectOneNumericsReadAtTheirScale) {
  db->DropDatabase();
  TZConnectionInfo create = info;
  create.Properties.SetValue(QStringLiteral("dialect"), QStringLiteral("1"));
  create.Properties.SetValue(QStringLiteral("createNewDatabase"),
                             QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PASSWORD 'secret-pw' "
                                            "DEFAULT CHARACTER SET UTF8")
                                 .arg(file));
  db = Connect(create);
  db->ExecuteImmediate(QStringLiteral("CREATE TABLE t (id INTEGER, n NUMERIC(15,2), f DOUBLE PRECISION)"));
  const char* values[] = {"1234567890123.45", "0.1 + 0.2", "1.005", "-0.1 - 0.2", "-0.001", "0.1 + 0.2"};
  for (int i = 0; i < 6; ++i)
    db->ExecuteImmediate(
        QStringLiteral("INSERT INTO t VALUES (%1, %2, %3)")
            .arg(i)
            .arg(QLatin1String(values[i]), i == 5 ? QStringLiteral("0.1 + 0.2") : QStringLiteral("NULL")));
  auto rs = db->ExecuteQuery(QStringLiteral("SELECT n, CAST(n AS VARCHAR(40)), f FROM t ORDER BY id"));
  EXPECT_EQ(rs->GetColumnTypeName(0), u"NUMERIC(15,2)");
  EXPECT_EQ(rs->GetColumnType(0), TZSQLType::stBigDecimal);
  const QStringList expected{"1234567890123.45", "0.30", "1.00", "-0.30", "0.00", "0.30"};
  for (const QString& text : expected) {
    ASSERT_TRUE(rs->Next());
    SCOPED_TRACE(text.toStdString());
    QVariant decimal;
    rs->ReadValue(0, TZValueForm::vfDecimal, decimal);
    EXPECT_EQ(decimal.toString(), text);
    EXPECT_EQ(rs->GetString(0), text);
    EXPECT_EQ(rs->GetString(1).remove(u'-') == u"0.00" ? QStringLiteral("0.00") : rs->GetString(1), text);
    EXPECT_EQ(rs->GetDouble(0), text.toDouble());
  }
  // A plain double keeps every digit it has.
  EXPECT_EQ(rs->GetString(2), u"0.30000000000000004");
}
