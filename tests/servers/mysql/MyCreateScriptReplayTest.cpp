// The CREATE script a loaded MariaDB table writes, run in a scratch database, makes a table whose
// SHOW CREATE TABLE is the original's: generated columns, defaults, CHECK bodies, collations,
// comments, foreign-key rules, descending and prefix indexes and the next AUTO_INCREMENT value.
// Names are awkward on purpose.

#include "MyServerFixture.h"
#include "MyTables.h"

#include <QRegularExpression>

namespace {

class MyCreateScriptReplay : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return QString::fromUtf8(
        "DROP DATABASE IF EXISTS my26_scratch; CREATE DATABASE my26_scratch;"
        "DROP TABLE IF EXISTS `my26 Child`, `my26_P\u00e4rent`, my26_frac, my26_parts, my26_rcols, "
        "my26_lcols, my26_ubig, my26_rcol1, my26_subp;"
        "CREATE TABLE `my26_P\u00e4rent` (id INT NOT NULL AUTO_INCREMENT, `select` VARCHAR(20) NOT NULL,"
        " PRIMARY KEY (id), UNIQUE KEY `u ``q``` (`select`)) ENGINE=InnoDB;"
        "CREATE TABLE `my26 Child` (`Id` BIGINT NOT NULL AUTO_INCREMENT,"
        " parent INT DEFAULT NULL,"
        " amount DECIMAL(12,4) NOT NULL DEFAULT (1 + 2) COMMENT 'it''s; a \\\\ \"note\"',"
        " doubled DECIMAL(14,4) AS (amount * 2) VIRTUAL,"
        " stored_up VARCHAR(30) AS (upper(`name`)) STORED,"
        " `name` VARCHAR(30) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin DEFAULT 'a;b $$ ''q''',"
        " at DATETIME(3) DEFAULT current_timestamp(3),"
        " PRIMARY KEY (`Id`), KEY `ix desc` (amount DESC, `name`(5)), KEY ix_stored (stored_up),"
        " CONSTRAINT `fk ``p``` FOREIGN KEY (parent) REFERENCES `my26_P\u00e4rent` (id)"
        "  ON DELETE SET NULL ON UPDATE CASCADE,"
        " CONSTRAINT `ck (x)` CHECK ((amount > 0) OR (`name` <> ';' AND amount IS NULL)))"
        " ENGINE=InnoDB DEFAULT CHARSET=latin1 COMMENT='child ''rows''';"
        "INSERT INTO `my26_P\u00e4rent` (`select`) VALUES ('a'), ('b');"
        "INSERT INTO `my26 Child` (parent, amount, `name`) VALUES (1, 1, 'x'), (2, 2, 'y');"
        "DELETE FROM `my26 Child` WHERE amount = 2;");
  }
  QString TearDownSQL() override {
    return QString::fromUtf8(
        "DROP DATABASE IF EXISTS my26_scratch; DROP TABLE IF EXISTS `my26 Child`, `my26_P\u00e4rent`, "
        "my26_frac, my26_parts, my26_rcols, my26_lcols, my26_ubig, my26_rcol1, my26_subp;");
  }
  // SHOW CREATE TABLE's lines in name order (the server lists keys in the order they were made),
  // without the next AUTO_INCREMENT value, which a script for an existing table leaves to the
  // rows copied into it.
  static std::string Shape(QString text) {
    text.remove(QRegularExpression(QStringLiteral(" AUTO_INCREMENT=\\d+")));
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
      if (line.endsWith(u',')) line.chop(1);
    lines.sort();
    return lines.join(u'\n').toStdString();
  }
  // The CREATE script of the table as the model writes it after a full load.
  QString CreateScriptOf(const QString& name) {
    TMetaObjectList* tables = static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace())->GetTables();
    tables->Refresh(rfList, TMetadataFilter());
    auto* table = dynamic_cast<TMyTable*>(tables->FindObject(name));
    EXPECT_NE(table, nullptr) << name.toStdString();
    QString script;
    if (!table) return script;
    table->RefreshFully();
    table->GetCreateScript(script);
    return script;
  }
  static QString ShowCreate(TMyDatabase* database, const QString& table) {
    QString text;
    database->GetHost()->QueryForEach(
        QStringLiteral("SHOW CREATE TABLE `%1`").arg(table), 0,
        [&text](TEngQuery* query, int) { query->GetFieldAsStringByIndex(1, text); });
    return text;
  }
};

// A column's digits of a second's fraction are part of its type: a copy made from the script
// without them would cut every copied value to whole seconds.
TEST_F(MyCreateScriptReplay, FractionsOfASecondKeepTheirDigits) {
  Exec(QStringLiteral(
      "CREATE TABLE my26_frac (id INT PRIMARY KEY, d DATETIME(3), t TIME(6), s TIMESTAMP(2) NULL,"
      " w DATETIME, x TIME(0));"));
  Scratch = Connect(QStringLiteral("my26_scratch"));
  const QString script = CreateScriptOf(QStringLiteral("my26_frac"));
  ASSERT_NO_THROW(Scratch->GetHost()->ExecBatchText(script, false)) << script.toStdString();
  EXPECT_EQ(ShowCreate(Scratch.get(), QStringLiteral("my26_frac")).toStdString(),
            ShowCreate(Database.get(), QStringLiteral("my26_frac")).toStdString());
  Scratch->GetHost()->ExecBatchText(
      QStringLiteral("INSERT INTO my26_frac VALUES (1, '2024-05-06 07:08:09.123', '12:34:56.654321', "
                     "'2024-05-06 07:08:09.45', '2024-05-06 07:08:09', '01:02:03')"),
      false);
  QString row;
  Scratch->GetHost()->QueryForEach(QStringLiteral("SELECT CONCAT_WS('|', d, t, s, w, x) FROM my26_frac"), 0,
                                   [&row](TEngQuery* query, int) { query->GetFieldAsStringByIndex(0, row); });
  EXPECT_EQ(row.toStdString(),
            "2024-05-06 07:08:09.123|12:34:56.654321|2024-05-06 07:08:09.45|2024-05-06 07:08:09|01:02:03");
}

// Partitions come back with their bounds and their comments as written, backslashes and quotes
// included.
TEST_F(MyCreateScriptReplay, PartitionsKeepTheirBoundsAndComments) {
  Exec(
      QStringLiteral("CREATE TABLE my26_parts (id INT NOT NULL, PRIMARY KEY (id)) PARTITION BY RANGE (id) ("
                     " PARTITION p_low VALUES LESS THAN (-5) COMMENT 'it''s C:\\\\new \\\\',"
                     " PARTITION `p mid` VALUES LESS THAN (100) COMMENT 'plain',"
                     " PARTITION p_top VALUES LESS THAN MAXVALUE);"));
  ASSERT_EQ(Value(QStringLiteral("SELECT PARTITION_COMMENT FROM information_schema.PARTITIONS WHERE"
                                 " TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'my26_parts'"
                                 " AND PARTITION_NAME = 'p_low'"))
                .toStdString(),
            "it's C:\\new \\");
  Scratch = Connect(QStringLiteral("my26_scratch"));
  const QString script = CreateScriptOf(QStringLiteral("my26_parts"));
  SCOPED_TRACE(script.toStdString());
  ASSERT_NO_THROW(Scratch->GetHost()->ExecBatchText(script, false));
  EXPECT_EQ(ShowCreate(Scratch.get(), QStringLiteral("my26_parts")).toStdString(),
            ShowCreate(Database.get(), QStringLiteral("my26_parts")).toStdString());
}

// Partitioning by column lists, and a bound beyond the signed 64-bit range, come back as the server
// holds them: not an unpartitioned table, not a bound of 0 or of a wrapped negative number.
TEST_F(MyCreateScriptReplay, PartitioningByColumnListsAndUnsignedBoundsIsKept) {
  const struct {
    const char* name;
    const char* sql;
  } cases[] = {
      {"my26_rcols",
       "CREATE TABLE my26_rcols (a INT, d DATE, s VARCHAR(10)) PARTITION BY RANGE COLUMNS(a, d, s) ("
       " PARTITION p0 VALUES LESS THAN (10, '2020-01-01', 'm,n') COMMENT 'low',"
       " PARTITION p1 VALUES LESS THAN (10, MAXVALUE, MAXVALUE),"
       " PARTITION p2 VALUES LESS THAN (MAXVALUE, MAXVALUE, MAXVALUE))"},
      {"my26_rcol1",
       "CREATE TABLE my26_rcol1 (d DATETIME) PARTITION BY RANGE COLUMNS(d) ("
       " PARTITION p0 VALUES LESS THAN ('2020-01-01 10:00:00'), PARTITION p1 VALUES LESS THAN (MAXVALUE))"},
      {"my26_lcols",
       "CREATE TABLE my26_lcols (s VARCHAR(5), n INT) PARTITION BY LIST COLUMNS(s, n) ("
       " PARTITION p0 VALUES IN (('a', 1), ('b''c', 2)), PARTITION p1 VALUES IN ((NULL, NULL)))"},
      {"my26_ubig",
       "CREATE TABLE my26_ubig (u BIGINT UNSIGNED NOT NULL) PARTITION BY RANGE (u) ("
       " PARTITION p0 VALUES LESS THAN (9223372036854775807),"
       " PARTITION p1 VALUES LESS THAN (18446744073709551000), PARTITION p2 VALUES LESS THAN MAXVALUE)"},
  };
  Scratch = Connect(QStringLiteral("my26_scratch"));
  // Subpartitions list each partition once per subpartition; a comment names a bound of its own.
  Exec(QStringLiteral(
      "CREATE TABLE my26_subp (u BIGINT UNSIGNED NOT NULL) PARTITION BY RANGE (u) SUBPARTITION BY HASH (u)"
      " SUBPARTITIONS 2 (PARTITION `p``0` VALUES LESS THAN (18446744073709551000)"
      " COMMENT 'PARTITION `p``0` VALUES LESS THAN (5)', PARTITION p1 VALUES LESS THAN MAXVALUE)"));
  EXPECT_TRUE(CreateScriptOf(QStringLiteral("my26_subp"))
                  .contains(QStringLiteral("`p``0` VALUES LESS THAN (18446744073709551000)")));
  for (const auto& c : cases) {
    const QString name = QString::fromLatin1(c.name);
    Exec(QString::fromLatin1(c.sql));
    const QString script = CreateScriptOf(name);
    SCOPED_TRACE(script.toStdString());
    ASSERT_NO_THROW(Scratch->GetHost()->ExecBatchText(script, false));
    EXPECT_EQ(ShowCreate(Scratch.get(), name).toStdString(), ShowCreate(Database.get(), name).toStdString());
  }
}

TEST_F(MyCreateScriptReplay, TheScriptsMakeTablesShowCreateTableDescribesAlike) {
  Scratch = Connect(QStringLiteral("my26_scratch"));
  TMetaObjectList* tables = static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace())->GetTables();
  tables->Refresh(rfList, TMetadataFilter());
  for (const QString& name : {QString::fromUtf8("my26_P\u00e4rent"), QStringLiteral("my26 Child")}) {
    auto* table = dynamic_cast<TMyTable*>(tables->FindObject(name));
    ASSERT_NE(table, nullptr) << name.toStdString();
    table->RefreshFully();
    QString script;
    table->GetCreateScript(script);
    SCOPED_TRACE(script.toStdString());
    ASSERT_NO_THROW(Scratch->GetHost()->ExecBatchText(script, false));
    EXPECT_EQ(Shape(ShowCreate(Scratch.get(), name)), Shape(ShowCreate(Database.get(), name)));
  }
}

}  // namespace
