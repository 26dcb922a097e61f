// The SQL dump of a MariaDB table, as the dump wizard writes it (the dataset's own field types, the
// connection's generator), run into an empty copy of the table: every value comes back equal.

#include "DBAMySQLHost.h"
#include "DumpScript.h"
#include "ExtractImp.h"
#include "MyServerFixture.h"

namespace {

const char* const kColumns =
    "(id INT PRIMARY KEY, d DECIMAL(65,30), u BIGINT UNSIGNED, b BIGINT, f FLOAT, g DOUBLE, "
    "ts DATETIME(6), tm TIME(6), dt DATE, y YEAR, bits BIT(8), "
    "s VARCHAR(60) CHARACTER SET utf8mb4, m TEXT CHARACTER SET utf8mb4, bin VARBINARY(300), "
    "e ENUM('a','b c'), ok TINYINT(1))";

class MyDataExtractorTest : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return QStringLiteral(
               "DROP TABLE IF EXISTS `rev4 dump src`, `rev4 dump dst`, `rev6 ts src`, `rev6 ts dst`;"
               "CREATE TABLE `rev4 dump src` %1; CREATE TABLE `rev4 dump dst` %1;"
               "INSERT INTO `rev4 dump src` VALUES "
               "(1, 12345678901234567890123456789012345.123456789012345678901234567890, "
               "18446744073709551615, -9223372036854775808, 3.40282e38, 0.1, "
               "'2024-02-29 13:45:01.123456', '-838:59:59.999999', '1000-01-01', 2155, b'10000001', "
               "'O\\'Neil \\\\ \"dq\" Grüße', CONCAT('line 1', CHAR(13), CHAR(10), 'x', CHAR(0), CHAR(26), "
               "'\\\\n'), x'00FF275C0D0A1A', 'b c', 1),"
               "(2, -0.000000000000000000000000000001, 0, 0, -1.5e-20, 1.7976931348623157e308, "
               "'1970-01-01 00:00:00', '100:00:00.5', '9999-12-31', 1901, b'0', '', '', x'', 'a', 0),"
               "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
               "NULL),"
               // FLOATs whose six-digit text is another float (or, for FLT_MAX, none the server reads).
               "(4, NULL, NULL, NULL, 1.234567, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
               "NULL),"
               "(5, NULL, NULL, NULL, 3.4028234e38, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
               "NULL, "
               "NULL),"
               "(6, NULL, NULL, NULL, 1.1754944e-38, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
               "NULL, "
               "NULL),"
               "(7, NULL, NULL, NULL, -0.0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
               "NULL);")
        .arg(QLatin1String(kColumns));
  }
  QString TearDownSQL() override {
    return QStringLiteral(
        "DROP TABLE IF EXISTS `rev4 dump src`, `rev4 dump dst`, `rev6 ts src`, `rev6 ts dst`;");
  }
  QStringList Rows(const char* table) {
    QStringList rows;
    TOwned<TEngQuery> query = Database->CreateQuery();
    query->SetSQL(
        QStringLiteral("SELECT CONCAT_WS('|', id, IFNULL(CAST(d AS CHAR), 'null'), IFNULL(u, 'null'), "
                       "IFNULL(b, 'null'), IFNULL(f + 0E0, 'null'), "
                       "IFNULL(CAST(g AS CHAR), 'null'), IFNULL(CAST(ts AS CHAR), 'null'), "
                       "IFNULL(CAST(tm AS CHAR), 'null'), IFNULL(dt, 'null'), IFNULL(y, 'null'), "
                       "IFNULL(bits + 0, 'null'), IFNULL(HEX(s), 'null'), IFNULL(HEX(m), 'null'), "
                       "IFNULL(HEX(bin), 'null'), IFNULL(e, 'null'), IFNULL(ok, 'null')) AS r "
                       "FROM `%1` ORDER BY id")
            .arg(QLatin1String(table)));
    query->Open();
    for (; !query->GetEof(); query->Next()) rows << query->GetString(QStringLiteral("r"));
    return rows;
  }
};

TEST_F(MyDataExtractorTest, ADumpRunIntoAnEmptyTableGivesEqualRows) {
  const QString script =
      DumpScriptOf(Database.get(), QStringLiteral("SELECT * FROM `rev4 dump src` ORDER BY id"),
                   QStringLiteral("`rev4 dump dst`"));
  Exec(script);
  const QStringList source = Rows("rev4 dump src");
  ASSERT_EQ(source.size(), 7);
  EXPECT_EQ(Rows("rev4 dump dst"), source) << qPrintable(script);
}

// TIMESTAMP values are read in the session's time zone: the script fixes that zone at its head, so
// a run in a session of another zone (or on a server in another one) stores the same instants.
TEST_F(MyDataExtractorTest, TimestampsKeepTheirInstantsInASessionOfAnotherZone) {
  Exec(
      QStringLiteral("CREATE TABLE `rev6 ts src` (id INT PRIMARY KEY, ts TIMESTAMP(6) NULL, dt DATETIME(6));"
                     "CREATE TABLE `rev6 ts dst` LIKE `rev6 ts src`;"
                     "SET time_zone = '+05:00';"
                     "INSERT INTO `rev6 ts src` VALUES (1, '2024-03-31 02:30:00.123456', "
                     "'2024-03-31 02:30:00.123456'), (2, '1970-01-01 05:00:01', '1000-01-01 00:00:00')"));
  const QString script =
      DumpScriptOf(Database.get(), QStringLiteral("SELECT * FROM `rev6 ts src` ORDER BY id"),
                   QStringLiteral("`rev6 ts dst`"));
  Exec(QStringLiteral("SET time_zone = '+00:00'"));
  Exec(script);
  Exec(QStringLiteral("SET time_zone = '+00:00'"));
  auto instants = [this](const char* table) {
    QStringList rows;
    TOwned<TEngQuery> query = Database->CreateQuery();
    query->SetSQL(
        QStringLiteral("SELECT CONCAT_WS('|', id, UNIX_TIMESTAMP(ts), dt) AS r FROM `%1` ORDER BY id")
            .arg(QLatin1String(table)));
    query->Open();
    for (; !query->GetEof(); query->Next()) rows << query->GetString(QStringLiteral("r"));
    return rows;
  };
  const QString source = instants("rev6 ts src").join(u'/');
  EXPECT_EQ(source.toStdString(),
            "1|1711834200.123456|2024-03-31 02:30:00.123456/2|1.000000|1000-01-01 00:00:00.000000");
  EXPECT_EQ(instants("rev6 ts dst").join(u'/').toStdString(), source.toStdString()) << qPrintable(script);
}


// Values whose text is easy to get wrong: BIT(64) with its top bit, zero dates the session's SQL
// mode allows, a SET, JSON (a LONGTEXT to the server), a latin1 column through the utf8mb4
// connection, BINARY padding and trailing zero bytes, supplementary characters. The dump of them
// runs into an empty copy of the table and every value comes back as it was.
TEST_F(MyDataExtractorTest, OddValuesComeBackAsTheyWere) {
  Exec(QStringLiteral(
      "SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION';"
      "DROP TABLE IF EXISTS `rev22 odd src`, `rev22 odd dst`;"
      "CREATE TABLE `rev22 odd src` (id INT PRIMARY KEY, bits BIT(64), flag BIT(1), b5 BIT(5), zd DATE, "
      "zdt DATETIME(3), st SET('x','y','z'), j JSON, l VARCHAR(20) CHARACTER SET latin1, bn BINARY(4), "
      "vb VARBINARY(8), e ENUM('b','a'), emo VARCHAR(10) CHARACTER SET utf8mb4, y YEAR);"
      "CREATE TABLE `rev22 odd dst` LIKE `rev22 odd src`;"
      "INSERT INTO `rev22 odd src` VALUES "
      "(1, 0xFFFFFFFFFFFFFFFF, b'1', b'10101', '0000-00-00', '0000-00-00 00:00:00.000', 'x,z', "
      "'{\"a\": \"é\", \"b\": [1, 2.50]}', 'café ½', 'ab', x'4100000000', 'a', "
      "'😀x', 0),"
      "(2, 0x8000000000000000, b'0', b'0', '2024-00-00', '2024-02-00 10:00:00.5', '', '[]', '', x'00000000', "
      "x'', 'b', '', 2000),"
      "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"));
  const QString script =
      DumpScriptOf(Database.get(), QStringLiteral("SELECT * FROM `rev22 odd src` ORDER BY id"),
                   QStringLiteral("`rev22 odd dst`"));
  Exec(script);
  auto rows = [this](const char* table) {
    QStringList rows;
    TOwned<TEngQuery> query = Database->CreateQuery();
    query->SetSQL(QStringLiteral(
                      "SELECT CONCAT_WS('|', id, IFNULL(HEX(bits), 'null'), IFNULL(HEX(flag), 'null'), "
                      "IFNULL(HEX(b5), 'null'), IFNULL(CAST(zd AS CHAR), 'null'), "
                      "IFNULL(CAST(zdt AS CHAR), 'null'), IFNULL(st + 0, 'null'), IFNULL(HEX(j), 'null'), "
                      "IFNULL(HEX(l), 'null'), IFNULL(HEX(bn), 'null'), IFNULL(HEX(vb), 'null'), "
                      "IFNULL(e + 0, 'null'), IFNULL(HEX(emo), 'null'), IFNULL(y, 'null')) AS r "
                      "FROM `%1` ORDER BY id")
                      .arg(QLatin1String(table)));
    query->Open();
    for (; !query->GetEof(); query->Next()) rows << query->GetString(QStringLiteral("r"));
    return rows;
  };
  const QStringList source = rows("rev22 odd src");
  ASSERT_EQ(source.size(), 3);
  EXPECT_EQ(rows("rev22 odd dst"), source) << qPrintable(script);
  Exec(QStringLiteral("DROP TABLE IF EXISTS `rev22 odd src`, `rev22 odd dst`"));
}

// A value whose statement is longer than the server's max_allowed_packet: the server would refuse
// the statement when the script runs, so the dump fails naming the table and the limit instead of
// writing a script that cannot be reloaded. A statement within the limit is written as before.
TEST_F(MyDataExtractorTest, AStatementBeyondMaxAllowedPacketFailsTheDump) {
  Exec(
      QStringLiteral("DROP TABLE IF EXISTS `rev22 big`;"
                     "CREATE TABLE `rev22 big` (id INT PRIMARY KEY, b LONGBLOB);"
                     "INSERT INTO `rev22 big` VALUES (1, REPEAT(x'AB', @@max_allowed_packet DIV 2 + 16)),"
                     " (2, REPEAT(x'CD', 1048576));"));
  const qint64 limit =
      Database->GetHost()->GetConnection()->GetSingleInt64(QStringLiteral("SELECT @@max_allowed_packet"));
  try {
    const QString script =
        DumpScriptOf(Database.get(), QStringLiteral("SELECT * FROM `rev22 big` ORDER BY id"),
                     QStringLiteral("`rev22 big copy`"));
    ADD_FAILURE() << "a dump of " << script.size() << " characters was written";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("`rev22 big copy`"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("max_allowed_packet of %1 bytes").arg(limit)))
        << e.Message().toStdString();
  }
  const QString script =
      DumpScriptOf(Database.get(), QStringLiteral("SELECT * FROM `rev22 big` WHERE id = 2"),
                   QStringLiteral("`rev22 big copy`"));
  EXPECT_TRUE(script.contains(QStringLiteral("0xCDCD"))) << script.left(200).toStdString();
  Exec(QStringLiteral("DROP TABLE IF EXISTS `rev22 big`"));
}

// Rows written several to a statement (the dump wizard's default for MariaDB): a statement ends
// before the row that would take it past the server's max_allowed_packet, so each one stays within
// it and the script reloads with every row; a row too long on its own fails the dump as above.
TEST_F(MyDataExtractorTest, MultiRowStatementsStayWithinMaxAllowedPacket) {
  Exec(
      QStringLiteral("DROP TABLE IF EXISTS `rev22 rows`, `rev22 rows copy`;"
                     "CREATE TABLE `rev22 rows` (id INT PRIMARY KEY, b LONGBLOB);"
                     "CREATE TABLE `rev22 rows copy` LIKE `rev22 rows`;"
                     "INSERT INTO `rev22 rows` SELECT seq, REPEAT(CHAR(seq), @@max_allowed_packet DIV 5) "
                     "FROM seq_1_to_4;"
                     "INSERT INTO `rev22 rows` VALUES (5, x'00'), (6, NULL);"));
  const qint64 limit =
      Database->GetHost()->GetConnection()->GetSingleInt64(QStringLiteral("SELECT @@max_allowed_packet"));
  auto dump = [this](const QString& select) {
    TOwned<TEngDataset> dataset = Database->GetHost()->GetConnection()->CreateDataset();
    dataset->SetSQL(select);
    dataset->Open();
    dataset->CheckError();
    auto extractor = DumpExtractor(Database.get(), dataset.get(), QStringLiteral("`rev22 rows copy`"));
    extractor->SetUseMultiInsert(true);
    return DumpScript(extractor.get());
  };
  QString script = dump(QStringLiteral("SELECT * FROM `rev22 rows` ORDER BY id"));
  // Hex digits and row texts hold no terminator: the statements are the pieces between them.
  const QStringList statements = script.split(QStringLiteral(";\r\n"), Qt::SkipEmptyParts);
  script.clear();
  EXPECT_GT(statements.size(), 2);
  for (const QString& statement : statements) {
    ASSERT_LE(statement.toUtf8().size(), limit);
    if (!statement.trimmed().isEmpty()) Database->GetHost()->GetConnection()->ExecSQL(statement);
  }
  auto rows = [this](const char* table) {
    return Database->GetHost()->GetConnection()->GetSingleValue(
        QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', id, LENGTH(b), MD5(b)) ORDER BY id) FROM `%1`")
            .arg(QLatin1String(table)));
  };
  EXPECT_EQ(rows("rev22 rows copy"), rows("rev22 rows"));

  Exec(QStringLiteral(
      "UPDATE `rev22 rows` SET b = REPEAT(x'AB', @@max_allowed_packet DIV 2 + 16) WHERE id = 3"));
  EXPECT_THROW(dump(QStringLiteral("SELECT * FROM `rev22 rows` ORDER BY id")), EStatementTooLongError);
  Exec(QStringLiteral("DROP TABLE IF EXISTS `rev22 rows`, `rev22 rows copy`"));
}

// The upsert dump run into a table that holds rows already: a row whose key is there is updated in
// place and a new one inserted; nothing is deleted, so the children of a cascading foreign key
// keep their rows, the DELETE trigger never fires, and the columns the dump does not carry (an
// identity column, a column left out, a generated one) keep their values. A dumped row whose key is
// new but whose second unique key another row holds fails, leaving that row as it was. (The new
// row's identity is the next free one; InnoDB may skip one for the row that was updated.)
TEST_F(MyDataExtractorTest, UpsertDumpUpdatesRowsInPlaceAndDeletesNothing) {
  Exec(QStringLiteral(
      "DROP TABLE IF EXISTS `rev62 kid`, `rev62 log`, `rev62 up`, `rev62 src`, `rev62 pair`;"
      "CREATE TABLE `rev62 src` (id INT PRIMARY KEY, code VARCHAR(10), name VARCHAR(40) CHARACTER SET "
      "utf8mb4, price DECIMAL(20,4));"
      "CREATE TABLE `rev62 up` (id INT PRIMARY KEY, code VARCHAR(10) NOT NULL UNIQUE, name VARCHAR(40) "
      "CHARACTER SET utf8mb4, price DECIMAL(20,4), note VARCHAR(20) NOT NULL DEFAULT 'fresh', seq INT NOT "
      "NULL AUTO_INCREMENT UNIQUE, twice INT AS (id * 2) PERSISTENT) ENGINE=InnoDB;"
      "CREATE TABLE `rev62 kid` (id INT PRIMARY KEY, up INT NOT NULL, FOREIGN KEY (up) REFERENCES "
      "`rev62 up` (id) ON DELETE CASCADE) ENGINE=InnoDB;"
      "CREATE TABLE `rev62 log` (what VARCHAR(40));"
      "CREATE TRIGGER `rev62 gone` AFTER DELETE ON `rev62 up` FOR EACH ROW INSERT INTO `rev62 log` "
      "VALUES (CONCAT('deleted ', OLD.id));"
      "CREATE TABLE `rev62 pair` (a INT, b INT, PRIMARY KEY (a, b));"
      "INSERT INTO `rev62 up` (id, code, name, price, note, seq) VALUES (1, 'a', 'one', 1, 'kept 1', 101),"
      " (2, 'b', 'two', 2, 'kept 2', 102);"
      "INSERT INTO `rev62 kid` VALUES (10, 1), (20, 2);"
      "INSERT INTO `rev62 pair` VALUES (1, 2);"
      "INSERT INTO `rev62 src` VALUES (1, 'a', 'one \\' new', 1.5), (3, 'c', 'three', NULL), "
      "(4, 'b', 'four', 4);"));
  auto rows = [this](const char* table, const char* columns) {
    return Database->GetHost()->GetConnection()->GetSingleValue(
        QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', %1) ORDER BY 1 SEPARATOR ' | ') FROM `%2`")
            .arg(QLatin1String(columns), QLatin1String(table)));
  };
  auto all = [&rows] {
    return (rows("rev62 up", "id, code, name, IFNULL(price, 'null'), note, IF(seq > 102, 'next', seq), twice") + " / " +
           rows("rev62 kid", "id, up") + " / " + rows("rev62 log", "what")).toStdString();
  };
  const QStringList keys{QStringLiteral("id")};
  QString script = UpsertScriptOf(Database.get(), QStringLiteral("SELECT * FROM `rev62 src` WHERE id < 4"),
                                  QStringLiteral("`rev62 up`"), keys);
  Exec(script);
  EXPECT_EQ(all(),
            "1:a:one ' new:1.5000:kept 1:101:2 | 2:b:two:2.0000:kept 2:102:4 | 3:c:three:null:fresh:next:6"
            " / 10:1 | 20:2 / ")
      << qPrintable(script);

  // Key 4 is new, code 'b' is row 2's.
  const std::string before = all();
  script = UpsertScriptOf(Database.get(), QStringLiteral("SELECT * FROM `rev62 src` WHERE id = 4"),
                          QStringLiteral("`rev62 up`"), keys);
  EXPECT_THROW(Exec(script), Exception) << qPrintable(script);
  EXPECT_EQ(all(), before);

  // Every column a key: a row that is there stays, a new one is inserted.
  script = UpsertScriptOf(Database.get(), QStringLiteral("SELECT 1 AS a, 2 AS b UNION ALL SELECT 3, 4"),
                          QStringLiteral("`rev62 pair`"), {QStringLiteral("a"), QStringLiteral("b")});
  Exec(script);
  EXPECT_EQ(rows("rev62 pair", "a, b"), "1:2 | 3:4") << qPrintable(script);

  // No key column: no row could be found to update.
  try {
    UpsertScriptOf(Database.get(), QStringLiteral("SELECT * FROM `rev62 src`"), QStringLiteral("`rev62 up`"), {});
    ADD_FAILURE() << "an upsert without key columns was written";
  } catch (const EDMLGenerationError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("`rev62 up`"))) << e.Message().toStdString();
  }
  Exec(QStringLiteral("DROP TABLE IF EXISTS `rev62 kid`, `rev62 log`, `rev62 up`, `rev62 src`, `rev62 pair`"));
}

}  // namespace
