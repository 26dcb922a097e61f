// Bulk loading into the MariaDB test server with LOAD DATA LOCAL INFILE: the command's text, the
// strategy loading a prepared file (escapes, NULL, the character-set clause and the older
// servers' character_set_database switch), the refusal of any local file the statement did not
// offer, and the row-by-row loader with every column kind, equal to the source value by value,
// naming the row at fault.

#include "MyServerFixture.h"

#include "MyBulkInsert.h"
#include "MySQLClassManager.h"
#include "ZDbcMySql.h"
#include "uMySQLConnection.h"
#include "uVersion.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <limits>

namespace {

// Joins with CRLF and puts none after the last line, so an expected command must match to the
// character. The empty strings in the lists below stand for blank lines in the command.
QString Lines(std::initializer_list<const char*> lines) {
  QStringList list;
  for (const char* line : lines) list << QString::fromUtf8(line);
  return list.join(QStringLiteral("\r\n"));
}

// Compares the generated command as a whole for two commands and by one fragment for the third. No
// server is needed, since the generator only builds text.
TEST(MyBulkInsertCommandTest, LoadDataText) {
  // The arguments are columns, table, data file, encoding, whether a CHARACTER SET clause may be
  // used, and what to do with rows whose key exists.
  TMyBulkInsertCommandGenerator replace({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("t"),
                                        QStringLiteral("C:/x.csv"), QStringLiteral("utf8"), true, mbdReplace);
  EXPECT_EQ(replace.GetCommand(), Lines({"LOAD DATA LOCAL INFILE 'C:/x.csv'", "  REPLACE INTO TABLE t",
                                         "  CHARACTER SET utf8", "  FIELDS", "  TERMINATED BY ';'", "",
                                         "  ENCLOSED BY '\"'", "  LINES", "  TERMINATED BY '\\r\\n'", "  (", "    a,",
                                         "    b", "  )"}));
  // No encoding (or no clause on older servers): no CHARACTER SET line; mode 0: INTO TABLE at once.
  TMyBulkInsertCommandGenerator plain({QStringLiteral("a")}, QStringLiteral("t"), QStringLiteral("/d/o'k.csv"),
                                      QStringLiteral("latin1"), false, mbdNone);
  // The quote in o'k.csv arrives doubled, which keeps it inside the SQL string. latin1 is given
  // here, yet the false flag alone drops the clause.
  EXPECT_EQ(plain.GetCommand(), Lines({"LOAD DATA LOCAL INFILE '/d/o''k.csv'", "  INTO TABLE t", "  FIELDS",
                                       "  TERMINATED BY ';'", "", "  ENCLOSED BY '\"'", "  LINES",
                                       "  TERMINATED BY '\\r\\n'", "  (", "    a", "  )"}));
  TMyBulkInsertCommandGenerator ignore({QStringLiteral("a")}, QStringLiteral("t"), QStringLiteral("f"), QString(),
                                       true, mbdIgnore);
  // FIELDS must follow the table line directly. That shows an empty encoding leaves the clause out
  // even though the flag allows it.
  EXPECT_TRUE(ignore.GetCommand().contains(QLatin1String("\r\n  IGNORE INTO TABLE t\r\n  FIELDS")));
  // A character-set name is put in as it stands, so it must be a plain name.
  EXPECT_THROW(TMyBulkInsertCommandGenerator({QStringLiteral("a")}, QStringLiteral("t"), QStringLiteral("f"),
                                             QStringLiteral("utf8; DROP TABLE t"), true, mbdNone),
               EBulkInsertError);
}

// Checks how single values are written to the data file. The escapes must be those LOAD DATA
// undoes, or a value would change on its way into the table.
TEST(MyBulkInsertCommandTest, DataFileFields) {
  struct Case {
    QVariant Value;
    QByteArray Field;
  };
  // NULL is a bare \N without quotes, while the text \N is quoted with its backslash doubled, so
  // the two stay apart. Bytes need an explicit length because of the NUL in them: three bytes
  // become seven, with two quotes and two backslashes added. The byte 0xFF stays one byte, whereas
  // the euro text turns into three UTF-8 bytes. 1.1f must give 1.1 and not the longer digits of
  // its value as a double.
  const Case cases[] = {
      {QVariant(), "\\N"},
      {QStringLiteral(""), "\"\""},
      {QStringLiteral("\\N"), "\"\\\\N\""},
      {QStringLiteral("a;\"b\"\r\nc\\"), "\"a;\\\"b\\\"\\r\\nc\\\\\""},
      {QByteArray("\x00\xff\"", 3), QByteArray("\"\\0\xff\\\"\"", 7)},
      {false, "\"0\""},
      {0.1, "\"0.1\""},
      {QVariant::fromValue(1.1f), "\"1.1\""},
      {QDate(2024, 2, 29), "\"2024-02-29\""},
      {QStringLiteral("€"), "\"\xe2\x82\xac\""},
  };
  for (const Case& c : cases) {
    // The result is appended to a buffer, so every case starts with an empty one.
    QByteArray field;
    TMyBulkRowInserter::AppendField(field, c.Value);
    EXPECT_EQ(field, c.Field) << c.Value.toString().toStdString();
  }
  QByteArray field;
  // Infinity has no number text the server could read back, so it must throw.
  EXPECT_THROW(TMyBulkRowInserter::AppendField(field, std::numeric_limits<double>::infinity()), EBulkInsertError);
  // A list has no text of its own: refused, never written as an empty text.
  EXPECT_THROW(TMyBulkRowInserter::AppendField(field, QStringList{QStringLiteral("a"), QStringLiteral("b")}),
               EBulkInsertError);
  // The row number comes from the end of the server's message, here 12. The second message also
  // holds a digit, the key value '1', but names no row, and the answer is then 0.
  // RowsNameTheRowAtFault depends on that difference.
  EXPECT_EQ(MySQLMessageRow(QStringLiteral("Incorrect integer value: 'x' for column `d`.`t`.`id` at row 12")), 12);
  EXPECT_EQ(MySQLMessageRow(QStringLiteral("Duplicate entry '1' for key 'PRIMARY'")), 0);
}

// Gives the tests below a fresh xb_t on the test server, plus helpers to read one value and to
// write data files. Tests that need further tables create them themselves.
class MyBulkInsertTest : public TMyServerFixture {
 protected:
  // Drops the tables that single tests create as well, so leftovers of a run that broke off cannot
  // make a later CREATE TABLE fail. txt is NOT NULL and b may be NULL, which lets the tests tell
  // an empty text from NULL.
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP TABLE IF EXISTS xb_src, xb_dst, xb_t, xb_dt;"
        "CREATE TABLE xb_t (id int PRIMARY KEY, txt varchar(100) CHARACTER SET utf8mb4 NOT NULL, b blob);");
  }
  QString TearDownSQL() override {
    return QStringLiteral("DROP TABLE IF EXISTS xb_src, xb_dst, xb_t, xb_dt;");
  }
  // The cast is not checked at run time. It holds as long as the fixture's database is one of this
  // server kind.
  TMyConnection* Connection() { return static_cast<TMyConnection*>(Database->GetHost()->GetConnection()); }
  // Returns the value as text. The column comparison in RowsOfEveryKindEqualTheSource relies on a
  // query without rows giving an empty string.
  QString Value(const QString& sql) {
    QString value;
    Database->GetHost()->GetSingleValue(sql, value);
    return value;
  }
  QString TempFile(const QByteArray& content) {
    // The counter gives every file of a test its own name, so a second call does not overwrite a
    // file still in use.
    const QString name = FDir.filePath(QStringLiteral("data%1.csv").arg(++FFiles));
    QFile file(name);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to return
    // one. Leaving the method closes the file, so its content is written out before a load reads
    // it.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return name;
  }

 private:
  // Owns the data files: the directory is removed together with the fixture object.
  QTemporaryDir FDir;
  int FFiles = 0;
};

TEST_F(MyBulkInsertTest, StrategyLoadsFile) {
  // The escapes are spelled out as backslash sequences in the file. A real NUL byte would end the
  // literal early when it is turned into a QByteArray. Row 2 has an empty text and a NULL blob.
  const QString file = TempFile(
      "1;\"a;\\\"b\\\"\\r\\nc \\\\ \xe2\x82\xac\";\"\\0\xff\"\r\n"
      "2;\"\";\\N\r\n");
  // Takes the strategy class from the class manager, as opposed to naming it, so the registration
  // for this server kind is tested too.
  std::unique_ptr<TExecuteBulkInsertCommandStrategy> strategy(
      GetClassManager()->ClassMethods()->GetExecuteBulkInsertCommandStrategyClass().Create(Connection()));
  strategy->Execute({QStringLiteral("id"), QStringLiteral("txt"), QStringLiteral("b")}, QStringLiteral("xb_t"),
                    QStringLiteral("utf8mb4"), file);
  EXPECT_EQ(Value(QStringLiteral("SELECT txt FROM xb_t WHERE id = 1")), QStringLiteral("a;\"b\"\r\nc \\ €"));
  // 0xFF is not valid UTF-8, so this shows that the blob is not converted although the file is
  // declared as utf8mb4.
  EXPECT_EQ(Value(QStringLiteral("SELECT HEX(b) FROM xb_t WHERE id = 1")), QStringLiteral("00FF"));
  // Length 0 and IS NULL 1 give 0:1: the quoted empty field stayed a text and \N became NULL.
  EXPECT_EQ(Value(QStringLiteral("SELECT CONCAT(LENGTH(txt), ':', b IS NULL) FROM xb_t WHERE id = 2")),
            QStringLiteral("0:1"));
  // REPLACE mode takes rows whose key exists.
  strategy->SetStrategyOption(true);
  // Row 2 exists from the first load, so its key collides and the new text has to win. The empty
  // encoding also runs the command without a CHARACTER SET clause.
  strategy->Execute({QStringLiteral("id"), QStringLiteral("txt")}, QStringLiteral("xb_t"), QString(),
                    TempFile("2;\"new\"\r\n"));
  EXPECT_EQ(Value(QStringLiteral("SELECT txt FROM xb_t WHERE id = 2")), QStringLiteral("new"));
}

// With NO_BACKSLASH_ESCAPES the server treats a backslash as an ordinary character, which would
// break the escapes of the data file. The inserter has to load the same values regardless and
// leave the session's mode as it found it.
TEST_F(MyBulkInsertTest, ASessionWithoutBackslashEscapesLoadsAlikeAndKeepsItsMode) {
  // Appends to the current mode, so that strictness and other settings stay in force.
  Exec(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"));
  // Read back from the server, which may write the list differently from the text that was set.
  // The comparison at the end needs the server's own form.
  const QString mode = Value(QStringLiteral("SELECT @@SESSION.sql_mode"));
  ASSERT_TRUE(mode.contains(QLatin1String("NO_BACKSLASH_ESCAPES")));
  TMyBulkRowInserter inserter(Connection(), 64 * 1024);
  inserter.Open(QStringLiteral("xb_t"), {QStringLiteral("id"), QStringLiteral("txt"), QStringLiteral("b")});
  inserter.AddRow({1, QStringLiteral("a\\b \"q\" ;\r\n\u20ac"), QVariant()});
  // Two bytes, NUL and backslash, with the length given because of the NUL. They must come back as
  // 005C, and the text \N must not turn into NULL.
  inserter.AddRow({2, QStringLiteral("\\N"), QByteArray("\0\\", 2)});
  EXPECT_EQ(inserter.Finish(), 2);
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM xb_t")), QStringLiteral("2"));
  EXPECT_EQ(Value(QStringLiteral("SELECT txt FROM xb_t WHERE id = 1")), QStringLiteral("a\\b \"q\" ;\r\n\u20ac"));
  EXPECT_EQ(Value(QStringLiteral("SELECT CONCAT(txt, ':', b IS NULL) FROM xb_t WHERE id = 1")).endsWith(":1"), true);
  EXPECT_EQ(Value(QStringLiteral("SELECT CONCAT(txt, ':', HEX(b)) FROM xb_t WHERE id = 2")), QStringLiteral("\\N:005C"));
  EXPECT_EQ(Value(QStringLiteral("SELECT @@SESSION.sql_mode")), mode);
}

// Turns the server's two time zone variables into a zone for converting date-times. The second one
// counts only when the first is SYSTEM, in upper or lower case.
TEST(MyBulkInsertCommandTest, SessionTimeZones) {
  struct Case {
    const char* TimeZone;
    const char* SystemTimeZone;
    bool Valid;
    int OffsetInJanuary;
  };
  // Offsets are in seconds: +05:30 is 5.5 * 3600 = 19800. In the invalid cases the last number is
  // not compared.
  const Case cases[] = {
      {"+05:30", "CET", true, 19800},
      {"-08:00", "", true, -28800},
      {"SYSTEM", "UTC", true, 0},
      {"system", "Europe/Berlin", true, 3600},
      {"Europe/Berlin", "", true, 3600},
      // An abbreviation says nothing of summer time; a zone this client does not know.
      {"SYSTEM", "CET", false, 0},
      {"No/Such_Zone", "", false, 0},
  };
  // A fixed winter instant, because Europe/Berlin is at 3600 in January but at 7200 in summer.
  const QDateTime january(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc());
  for (const Case& c : cases) {
    const QTimeZone zone =
        MySQLSessionTimeZone(QString::fromLatin1(c.TimeZone), QString::fromLatin1(c.SystemTimeZone));
    EXPECT_EQ(zone.isValid(), c.Valid) << c.TimeZone << " " << c.SystemTimeZone;
    if (zone.isValid()) {
      EXPECT_EQ(zone.offsetFromUtc(january), c.OffsetInJanuary) << c.TimeZone;
    }
  }
}

// A date-time of a given zone or offset goes as the session's wall-clock time of the same instant,
// so DATETIME and TIMESTAMP columns read back the instant in the session's zone; a local one is a
// wall-clock time and stays as it is. The zoned ones went as their own wall-clock time.
TEST_F(MyBulkInsertTest, DateTimesOfAZoneArriveAsTheSameInstants) {
  // TIMESTAMP is converted through the session's zone when stored, DATETIME keeps the wall-clock
  // time as written. Loading the same value into both shows that the text sent was right for the
  // session. Three decimals keep the 125 ms.
  Exec(QStringLiteral("CREATE TABLE xb_dt (id int PRIMARY KEY, dt datetime(3), ts timestamp(3) NULL);"));
  // At +05:30 the first one has to be written as 2024-07-02 05:00:00.125, on the next day. The
  // second, 01:02:03 at -03:00, becomes 09:32:03.
  const QList<QDateTime> zoned = {
      QDateTime(QDate(2024, 7, 1), QTime(23, 30, 0, 125), QTimeZone::utc()),
      QDateTime(QDate(2024, 1, 31), QTime(1, 2, 3), QTimeZone(-3 * 3600)),
  };
  const QDateTime local(QDate(2024, 2, 29), QTime(8, 15));
  for (const char* zone : {"+05:30", "SYSTEM"}) {
    // The ids repeat in the second round, so the rows of the first must go. The zone is set before
    // the inserter is opened.
    Exec(QStringLiteral("DELETE FROM xb_dt; SET time_zone = '%1';").arg(QLatin1String(zone)));
    TMyBulkRowInserter inserter(Connection(), 64 * 1024);
    inserter.Open(QStringLiteral("xb_dt"),
                  {QStringLiteral("id"), QStringLiteral("dt"), QStringLiteral("ts")});
    QStringList want;
    for (int i = 0; i < zoned.size(); ++i) {
      inserter.AddRow({i, zoned[i], zoned[i]});
      const QString instant = QString::number(zoned[i].toMSecsSinceEpoch());
      // The same milliseconds are expected for dt and ts. Row 0 gives "0 1719876600125
      // 1719876600125".
      want << QStringLiteral("%1 %2 %2").arg(i).arg(instant);
    }
    inserter.AddRow({9, local, QVariant()});
    EXPECT_EQ(inserter.Finish(), zoned.size() + 1);
    // UNIX_TIMESTAMP reads a DATETIME in the session's zone, so both columns lead back to the
    // instant. Row 9 is left out because it holds a local time, which is checked as text below.
    EXPECT_EQ(
        Value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(id, ' ', ROUND(UNIX_TIMESTAMP(dt) * 1000), ' ', "
                             "ROUND(UNIX_TIMESTAMP(ts) * 1000)) ORDER BY id SEPARATOR '|') FROM xb_dt "
                             "WHERE id < 9"))
            .toStdString(),
        want.join(u'|').toStdString())
        << zone;
    EXPECT_EQ(Value(QStringLiteral("SELECT DATE_FORMAT(dt, '%Y-%m-%d %H:%i:%s.%f') FROM xb_dt WHERE id = 9")),
              QStringLiteral("2024-02-29 08:15:00.000000"))
        << zone;
  }
  Exec(QStringLiteral("SET time_zone = DEFAULT;"));
}

TEST_F(MyBulkInsertTest, OlderServerSwitchesTheDatabaseCharacterSet) {
  // Kept for comparison: the session must have this value again after a load that works and after
  // one that fails.
  const QString before = Value(QStringLiteral("SELECT @@character_set_database"));
  // Before 5.0.38 LOAD DATA has no CHARACTER SET clause: the file's encoding goes through
  // character_set_database for the statement.
  Connection()->GetVersion()->SetVersion(5, 0, 37, 0);
  TMyExecuteBulkInsertCommandStrategy strategy(Connection());
  strategy.Execute({QStringLiteral("id"), QStringLiteral("txt")}, QStringLiteral("xb_t"), QStringLiteral("latin1"),
                   TempFile("1;\"caf\xe9\"\r\n"));
  // A lone 0xE9 is é in latin1 but invalid in UTF-8, so the right text proves that the file's
  // encoding took effect.
  EXPECT_EQ(Value(QStringLiteral("SELECT txt FROM xb_t")), QStringLiteral("café"));
  EXPECT_EQ(Value(QStringLiteral("SELECT @@character_set_database")), before);
  // Set back also when the load fails.
  EXPECT_ANY_THROW(strategy.Execute({QStringLiteral("id"), QStringLiteral("txt")}, QStringLiteral("xb_t"),
                                    QStringLiteral("latin1"), TempFile("1;\"dup\"\r\n")));
  EXPECT_EQ(Value(QStringLiteral("SELECT @@character_set_database")), before);
}

// In the LOCAL protocol the server names the file it wants and the client sends it. The client
// must therefore compare that name with the one file offered for the statement.
TEST_F(MyBulkInsertTest, ServerGetsNoFileTheStatementDidNotOffer) {
  const QString secret = TempFile("1;\"secret\"\r\n");
  // A statement of the user's naming a local file: the client refuses to send it.
  EXPECT_ANY_THROW(Connection()->ExecSQL(
      QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE xb_t FIELDS TERMINATED BY ';' ENCLOSED BY '\"' "
                     "LINES TERMINATED BY '\\r\\n' (id, txt)")
          .arg(secret)));
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM xb_t")), QStringLiteral("0"));
  // Offered one file, the statement asks for another.
  QFile offered(TempFile("2;\"offered\"\r\n"));
  // LoadDataLocal gets the name and an open device, so the file has to be opened before the call.
  ASSERT_TRUE(offered.open(QIODevice::ReadOnly));
  // The statement names the first file while the second is offered. Zero rows afterwards show that
  // neither of them was loaded in place of the other.
  EXPECT_ANY_THROW(Connection()->GetMySQLConnection()->LoadDataLocal(
      QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE xb_t FIELDS TERMINATED BY ';' (id, txt)").arg(secret),
      offered.fileName(), &offered));
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM xb_t")), QStringLiteral("0"));
  // The session works on.
  EXPECT_EQ(Value(QStringLiteral("SELECT 1")), QStringLiteral("1"));
}

// Every column kind, read as an import hands the values over (texts; binary data as bytes),
// loaded in batches of a few kilobytes and compared with the source in both directions.
TEST_F(MyBulkInsertTest, RowsOfEveryKindEqualTheSource) {
  // The variable sets another size for the run. Unset, zero, negative or not a number, it leaves
  // 20000.
  const int rows = qEnvironmentVariableIntValue("DB2PCP_BULK_ROWS") > 0 ? qEnvironmentVariableIntValue("DB2PCP_BULK_ROWS")
                                                                          : 20000;
  const QString table = QStringLiteral(
      "CREATE TABLE %1 (id int PRIMARY KEY, ti tinyint, si smallint, mi mediumint, bi bigint, "
      "ub bigint unsigned, d decimal(38,12), f float, g double, ok boolean, c char(3), v varchar(40), "
      "t text, lt longtext, bn binary(4), vb varbinary(16), bl blob, dt date, tm time(6), dtm datetime(6), "
      "ts timestamp(6) NULL, y year, e enum('a','b c','d;e'), s set('x','y','z'), j json) CHARACTER SET utf8mb4;");
  // One definition serves both tables, so a difference found later comes from the loading and not
  // from the column types.
  Exec(table.arg(QStringLiteral("xb_src")) + table.arg(QStringLiteral("xb_dst")));
  // Rows 1 to 3 carry the limits and the awkward texts and bytes, the others ordinary values with
  // NULLs at fixed distances. seq is cast to signed because seq % 30000 - 15000 is negative in row
  // 1 and would not fit an unsigned result. mi stays in the range of mediumint up to row 2396745,
  // where seq * 7 - 8388608 reaches 8388607.
  Exec(QStringLiteral(
           "INSERT INTO xb_src SELECT seq, "
           "CASE seq WHEN 1 THEN -128 WHEN 2 THEN 127 ELSE seq % 100 END, seq % 30000 - 15000, seq * 7 - 8388608, "
           "CASE seq WHEN 1 THEN -9223372036854775808 WHEN 2 THEN 9223372036854775807 ELSE seq * 1000003 END, "
           "CASE seq WHEN 1 THEN 18446744073709551615 ELSE seq END, "
           "CASE seq WHEN 1 THEN 12345678901234567890.123456789012 ELSE seq / 7 END, "
           "CASE seq WHEN 1 THEN 3.40282e38 ELSE seq / 3 END, "
           "CASE seq WHEN 1 THEN 1.7976931348623157e308 WHEN 2 THEN 2.2250738585072014e-308 ELSE seq / 3 END, "
           "seq % 2, IF(seq % 5 = 0, '', 'ab'), IF(seq % 7 = 0, NULL, CONCAT('v', seq)), "
           "CASE seq WHEN 1 THEN 'line\\nbreak\\r\\ttab \\\\ back \\'q\\' \"dq\" ; € 𝄞' WHEN 2 THEN '\\\\N' "
           "  WHEN 3 THEN '' ELSE CONCAT('text ', seq) END, REPEAT('x;', seq % 50), "
           "CASE seq WHEN 1 THEN X'00FF0D0A' ELSE UNHEX(LPAD(HEX(seq), 8, '0')) END, "
           "CASE seq WHEN 1 THEN X'5C22273B' WHEN 2 THEN X'' ELSE UNHEX(HEX(seq)) END, "
           "CASE seq WHEN 1 THEN X'000102035C4E' ELSE UNHEX(SHA1(seq)) END, "
           "DATE('1000-01-01') + INTERVAL seq DAY, SEC_TO_TIME(seq * 7 % 3000000) + INTERVAL 0.000001 * (seq % 1000000) SECOND, "
           "TIMESTAMP('1001-01-01 00:00:00.000001') + INTERVAL seq MINUTE, "
           "IF(seq % 11 = 0, NULL, TIMESTAMP('2001-01-01 00:00:00.5') + INTERVAL seq SECOND), "
           "1901 + seq % 255, ELT(1 + seq % 3, 'a', 'b c', 'd;e'), IF(seq % 4 = 0, '', 'x,z'), "
           "CONCAT('{\"n\": ', seq, ', \"s\": \"a;b\\\\\\\\c\"}') "
           "FROM (SELECT CAST(seq AS SIGNED) AS seq FROM seq_1_to_%1) AS g;")
           .arg(rows));
  // The order must be that of the inserter's columns and of the value lists: both are built from
  // this list, and the values are matched by position.
  const QStringList columns = {"id", "ti", "si", "mi", "bi", "ub", "d", "f", "g", "ok", "c", "v", "t",
                               "lt", "bn", "vb", "bl", "dt", "tm", "dtm", "ts", "y", "e", "s", "j"};
  // These are read as hex and turned back into bytes, since reading them as text could change
  // them.
  const QStringList binary = {"bn", "vb", "bl"};
  QStringList select;
  for (const QString& c : columns)
    // FLOAT as text has six digits only: read through DOUBLE, which holds it exactly.
    select << (binary.contains(c) ? QStringLiteral("HEX(%1) AS %1").arg(c)
               : c == u"f"        ? QStringLiteral("CAST(CAST(f AS DOUBLE) AS CHAR) AS f")
                                  : QStringLiteral("CAST(%1 AS CHAR) AS %1").arg(c));
  TMyBulkRowInserter inserter(Connection(), 64 * 1024);
  inserter.Open(QStringLiteral("xb_dst"), columns);
  Database->GetHost()->QueryForEach(
      QStringLiteral("SELECT %1 FROM xb_src ORDER BY id").arg(select.join(u',')), 0, [&](TEngQuery* query, int) {
        QVariantList values;
        for (const QString& c : columns) {
          // Asked before the text is read, because an empty string alone would not tell NULL from
          // an empty text.
          if (query->FieldIsNullByName(c))
            values << QVariant();
          else if (binary.contains(c))
            values << QByteArray::fromHex(query->GetString(c).toLatin1());
          else
            values << query->GetString(c);
        }
        inserter.AddRow(values);
      });
  // Sends what is left in the last batch. The result counts the rows of the whole load, not those
  // of that batch.
  EXPECT_EQ(inserter.Finish(), rows);
  // Column by column first, so a failure names the column and its first differing row.
  for (const QString& c : columns.mid(1))
    EXPECT_EQ(Value(QStringLiteral("SELECT CONCAT(s.id, ': ', HEX(s.%1), ' / ', HEX(d.%1)) FROM xb_src s "
                                   "JOIN xb_dst d ON d.id = s.id WHERE NOT (s.%1 <=> d.%1) LIMIT 1")
                        .arg(c)),
              QString())
        << c.toStdString();
  const QString list = columns.join(u',');
  // EXCEPT ALL keeps duplicates, so rows are compared by number too. One direction would miss rows
  // that exist only in the other table, hence both.
  const QString diff = QStringLiteral("SELECT COUNT(*) FROM (SELECT %1 FROM %2 EXCEPT ALL SELECT %1 FROM %3) AS d");
  EXPECT_EQ(Value(diff.arg(list, QStringLiteral("xb_src"), QStringLiteral("xb_dst"))), QStringLiteral("0"));
  EXPECT_EQ(Value(diff.arg(list, QStringLiteral("xb_dst"), QStringLiteral("xb_src"))), QStringLiteral("0"));
  // Two empty tables would also show no difference, so the count is checked as well.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM xb_dst")), QString::number(rows));
  // The last two bytes, 5C4E, spell \N and must stay data inside a blob.
  EXPECT_EQ(Value(QStringLiteral("SELECT HEX(bl) FROM xb_dst WHERE id = 1")), QStringLiteral("000102035C4E"));
  EXPECT_EQ(Value(QStringLiteral("SELECT t FROM xb_dst WHERE id = 2")), QStringLiteral("\\N"));
}

TEST_F(MyBulkInsertTest, RowsNameTheRowAtFault) {
  // One faulty row among six, with the batch size deciding how many rows are already in the table
  // when it fails.
  struct Case {
    qint64 BatchBytes;
    int BadRow;
    QVariantList Bad;
    // Set where the server's message gives no row number, as with a duplicate key. The error can
    // then only name the range of rows in the failed batch.
    bool RangeOnly;
    // The rows of the batches before the failed one; none of the failed batch stays.
    int Kept;
  };
  // 1 << 20 bytes hold all six rows in one batch, so a failure leaves nothing. With 20 bytes, rows
  // 1 to 4 are loaded before row 5 fails, its 201 characters exceeding varchar(100). In the last
  // case row 4 repeats the key of row 1.
  const Case cases[] = {
      {1 << 20, 3, {QStringLiteral("x"), QStringLiteral("t")}, false, 0},   // not an integer
      {20, 5, {QStringLiteral("5"), QString(201, u'x')}, false, 4},         // too long, in a later batch
      {1 << 20, 4, {QStringLiteral("1"), QStringLiteral("dup")}, true, 0},  // a key loaded in the same batch
  };
  for (const Case& c : cases) {
    Exec(QStringLiteral("TRUNCATE xb_t;"));
    TMyBulkRowInserter inserter(Connection(), c.BatchBytes);
    inserter.Open(QStringLiteral("xb_t"), {QStringLiteral("id"), QStringLiteral("txt")});
    // A full batch is sent during AddRow and the rest by Finish, so the error can come from either
    // and both calls belong inside the try.
    try {
      for (int row = 1; row <= 6; ++row)
        inserter.AddRow(row == c.BadRow ? c.Bad : QVariantList{QString::number(row), QStringLiteral("ok")});
      inserter.Finish();
      ADD_FAILURE() << "row " << c.BadRow << " was accepted";
    } catch (const EBulkInsertRowError& e) {
      if (c.RangeOnly) {
        // The range must contain the bad row, with both ends included.
        EXPECT_LE(e.GetFirstRow(), c.BadRow) << e.Message().toStdString();
        EXPECT_GE(e.GetLastRow(), c.BadRow) << e.Message().toStdString();
      } else {
        EXPECT_EQ(e.GetRow(), c.BadRow) << e.Message().toStdString();
      }
    }
    // Checked after the catch, so it holds for the table as the failed load left it.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM xb_t")), QString::number(c.Kept)) << c.BadRow;
  }
}

}  // namespace
