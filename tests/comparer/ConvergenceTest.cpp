// Compare, synchronize, compare again: after a synchronization of the DB2 stand-in target the second
// comparison finds no difference. Exact decimals, fractions of seconds, bytes, Unicode, NULLs, CHAR,
// DATE and TIME columns and a mixed-case table name travel from a SQLite source (decimals and
// date-times kept as text) and from PostgreSQL, MariaDB and Firebird sources, through the memory
// and the SQLite differences storage; and MariaDB and Firebird source tables of kinds once read
// wrongly (SourceKindCases.h).
#include "ComparerSides.h"
#include "DB2ExtractImp.h"
#include "SourceKindCases.h"
#include "uCompareDataOperation.h"
#include "uDataComparerOptions.h"
#include "uDataComparisonPair.h"
#include "uDatasetDataComparer.h"
#include "uDifferencesStorage.h"
#include "uPairToDifferencesStorageMap.h"
#include "uTableMapping.h"
#include "uTransferDifferenceOperation.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The target: row 1 equals the source's row 1 (its amount and stamp as given, so a source that holds
// fewer digits can match it), row 2 differs, row 3 differs in NULLs, row 9 is the target's own.
QStringList TargetStatements(const QString& amount1 = QStringLiteral("1234567890123456789012345678.91"),
                             const QString& stamp1 = QStringLiteral("2024-02-29 13:14:15.123456")) {
  return {
      QStringLiteral(
          "CREATE TABLE \"Mixed Case\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"AMOUNT\" DECIMAL(31,2),"
          " \"STAMP\" TIMESTAMP(6), \"PAYLOAD\" public.BLOB, \"NOTE\" VARCHAR(40), \"CODE\" CHAR(5),"
          " \"DAY\" DATE, \"CLOCK\" TIME(0))"),
      QStringLiteral(
          "INSERT INTO \"Mixed Case\" VALUES"
          " (1, %1, '%2', '\\x00ff', 'same', 'ab', '2024-02-29', '13:14:15'),"
          " (2, 1.10, '2024-01-01 00:00:00', NULL, 'old', 'old', '1970-01-01', '01:02:03'),"
          " (3, NULL, NULL, '\\x01', NULL, NULL, NULL, NULL),"
          " (9, 5.00, '2020-01-01 00:00:00.000001', '\\x02', 'only in the target', 'nine', NULL, NULL)")
          .arg(amount1, stamp1),
  };
}

// The target rows every source with DECIMAL(31,2) and six fraction digits leaves (concat_ws
// leaves NULLs out).
const QStringList kConverged = {
    QStringLiteral(
        "1|1234567890123456789012345678.91|2024-02-29 13:14:15.123456|00ff|same|ab   |2024-02-29|13:14:15"),
    QStringLiteral(
        "2|-9999999999999999999999999999.99|2024-01-01 00:00:00.000001|00|Grüße, 世界 😀|x y  |2000-01-01|"
        "00:00:00"),
    QStringLiteral("3|0.10|1999-12-31 23:59:59.999999|it's|abcde|1999-12-31|23:59:59"),
    QStringLiteral("4"),
    QStringLiteral("5|42.00|2024-06-30 12:00:00.5|27005c|Ünïcödé|z    |2024-06-30|12:00:00"),
};

const char* const kSource =
    "CREATE TABLE \"Mixed Case\" (ID INTEGER PRIMARY KEY, AMOUNT TEXT, STAMP TEXT, PAYLOAD BLOB, NOTE TEXT,"
    " CODE CHAR(5), DAY DATE, CLOCK TIME);"
    "INSERT INTO \"Mixed Case\" VALUES (1, '1234567890123456789012345678.91', '2024-02-29 13:14:15.123456',"
    " x'00ff', 'same', 'ab', '2024-02-29', '13:14:15');"
    "INSERT INTO \"Mixed Case\" VALUES (2, '-9999999999999999999999999999.99', '2024-01-01 00:00:00.000001',"
    " x'00', 'Grüße, 世界 😀', 'x y', '2000-01-01', '00:00:00');"
    "INSERT INTO \"Mixed Case\" VALUES (3, '0.10', '1999-12-31 23:59:59.999999', NULL, 'it''s', 'abcde',"
    " '1999-12-31', '23:59:59');"
    "INSERT INTO \"Mixed Case\" VALUES (4, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
    "INSERT INTO \"Mixed Case\" VALUES (5, '42.00', '2024-06-30 12:00:00.5', x'27005c', 'Ünïcödé', 'z',"
    " '2024-06-30', '12:00:00');";

const QString kMixedCaseRows = QStringLiteral(
    "SELECT concat_ws('|', \"ID\", \"AMOUNT\", \"STAMP\", encode(\"PAYLOAD\", 'hex'), \"NOTE\", \"CODE\", "
    "\"DAY\","
    " \"CLOCK\") FROM \"CMP_PAIRS\".\"Mixed Case\" ORDER BY \"ID\"");

// A second shape: a text key (case, accents, outside the BMP), the ends of BIGINT, floating values
// whose shortest digits must survive, a long text, DECIMAL(18,4) and a flag kept as SMALLINT.
const QStringList kWideTarget = {
    QStringLiteral("CREATE TABLE \"WIDE\" (\"K\" VARCHAR(20) NOT NULL PRIMARY KEY, \"N\" BIGINT,"
                   " \"F\" DOUBLE PRECISION, \"MEMO\" public.CLOB, \"D4\" DECIMAL(18,4), \"FLAG\" SMALLINT)"),
    QStringLiteral(
        "INSERT INTO \"WIDE\" VALUES ('a', 9223372036854775807, 0.1, 'short', 12345678901234.5678, 1),"
        " ('B', 5, 2.5, 'old', 1, 1), ('gone', 7, NULL, NULL, NULL, 0)"),
};
const QString kWideRows = QStringLiteral(
    "SELECT concat_ws('|', \"K\", \"N\", \"F\", md5(\"MEMO\"), \"D4\", \"FLAG\") FROM \"CMP_PAIRS\".\"WIDE\""
    " ORDER BY convert_to(\"K\", 'UTF8')");

// 3,000 characters, some of them outside Latin-1 and the BMP.
QString LongMemo() {
  return QString(2000, u'x') + QString::fromUtf8("Grüße 😀 ") + QString(991, u'y');
}
QString Md5(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The source rows of the second shape, with the flags of the keys 'a', 'B', 'é' and the emoji.
QStringList WideInserts(const QList<const char*>& flags) {
  const QString insert = QStringLiteral("INSERT INTO WIDE VALUES ");
  return {
      insert +
          QStringLiteral("('a', 9223372036854775807, 0.1, 'short', 12345678901234.5678, %1)").arg(flags[0]),
      insert +
          QStringLiteral("('B', -9223372036854775808, -2.5, '%1', -0.0001, %2)").arg(LongMemo(), flags[1]),
      insert + QString::fromUtf8("('é', 0, 1e-300, '', 0, %1)").arg(flags[2]),
      insert + QStringLiteral("('Z', NULL, NULL, NULL, NULL, NULL)"),
      insert + QString::fromUtf8("('😀', 1, 1.7976931348623157e308, 'it''s', 99999999999999.9999, %1)")
                   .arg(flags[3])};
}

class ConvergenceTest : public ComparerSidesTest {
 protected:
  // Compares the pair, each side under its own class manager, and answers its storage (null after
  // an error, which fails the test).
  // With errors given, the messages go there instead of failing the test.
  TOwned<TDifferencesStorage> Compare(TDataComparisonPair* pair, TDBACoreClassManager* sourceKind,
                                      TDifferencesStorageFactory& factory, QStringList* errors = nullptr) {
    TDataComparisonOptions options;
    TCompareDataOperation op({pair}, TFieldValuesComparerClass(), kDefaultDataRowSets, &options, &factory);
    TOwned<TDifferencesStorage> result;
    op.SetOnPairCompared([&](auto*, TDataComparisonPair*, TOwned<TDifferencesStorage> storage) {
      result = std::move(storage);
    });
    op.SetOnError([errors](auto*, TDataComparisonPair*, const QString& message) {
      if (errors)
        *errors << message;
      else
        ADD_FAILURE() << message.toStdString();
    });
    op.SetOnActivateSide(
        [&](bool isSource) { SetCurrentClassManager(isSource ? sourceKind : DB2Kind.get()); });
    TCurrentKind restore(DB2Kind.get());
    op.Execute();
    return result;
  }
  // Every target column takes the source column of its name.
  static void MapByTargetNames(TDataComparisonPair& pair, TMetaFieldContainer* source) {
    TComparisonFieldMappings* mappings = pair.GetMappings();
    for (int i = 0; i < mappings->GetCount(); ++i) {
      QString name;
      mappings->GetItem(i)->GetTargetColumnName(name);
      mappings->GetItem(i)->SetSourceColumn(ColumnOf(source, name));
    }
  }
  // The comparison of the MariaDB source with the target fails with one error naming the value,
  // and keeps no row whose column V the synchronization would write.
  void ExpectPairFails(TMetaFieldContainer* source, TMetaFieldContainer* target, const QString& value) {
    TDataComparisonPair pair(source, target, ResolverOver({source}), ResolverOver({target}));
    MapByTargetNames(pair, source);
    TMemTableBasedDifferencesStorageFactory factory;
    QStringList errors;
    TOwned<TDifferencesStorage> stored = Compare(&pair, MyKind.get(), factory, &errors);
    if (stored && stored->HasSourceOnlyRows()) {
      TDataSet* rows = stored->GetSourceOnlyRows()->GetDataSet();
      rows->First();
      ADD_FAILURE() << "stored as " << rows->GetFieldValue(rows->FieldByName("V")).toString().toStdString();
    }
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(value)) << errors[0].toStdString();
  }
  static QList<int> Counts(TDifferencesStorage* storage) {
    return {storage->GetSourceOnlyRows()->GetRecordCount(), storage->GetTargetOnlyRows()->GetRecordCount(),
            storage->GetDifferentRows()->GetRecordCount()};
  }
  // Both roads, each on a fresh target: the script written and then run on the target, and the
  // statements executed directly.
  void ConvergeBothWays(TDBACoreClassManager* sourceKind, TMetaFieldContainer* source,
                        const QStringList& targetStatements = TargetStatements(),
                        const QStringList& converged = kConverged) {
    ConvergeBothWays(sourceKind, source,
                     {targetStatements, QStringLiteral("Mixed Case"), {2, 1, 2}, kMixedCaseRows, converged});
  }
  // The target made by the statements, its table, the counts of the first comparison, the query of
  // its rows (one text each) and the rows it must hold after the synchronization.
  struct TConvergence {
    QStringList TargetStatements;
    QString Table;
    QList<int> FirstCounts;
    QString RowsQuery;
    QStringList Converged;
  };
  // The second shape after the synchronization, with the flags the target holds for the keys 'a',
  // 'B', 'é' and the emoji: 3 source-only rows, 1 target-only, 1 different at first.
  static TConvergence WideConvergence(const QList<const char*>& flags) {
    return {kWideTarget,
            QStringLiteral("WIDE"),
            {3, 1, 1},
            kWideRows,
            {QStringLiteral("B|-9223372036854775808|-2.5|%1|-0.0001|%2").arg(Md5(LongMemo()), flags[1]),
             QStringLiteral("Z"),
             QStringLiteral("a|9223372036854775807|0.1|%1|12345678901234.5678|%2")
                 .arg(Md5(QStringLiteral("short")), flags[0]),
             QString::fromUtf8("é|0|1e-300|%1|0.0000|%2").arg(Md5(QString()), flags[2]),
             QString::fromUtf8("😀|1|1.7976931348623157e+308|%1|99999999999999.9999|%2")
                 .arg(Md5(QStringLiteral("it's")), flags[3])}};
  }
  // The mixed-case table of the PostgreSQL and the MariaDB source.
  TMetaFieldContainer* OpenMixedCasePgSource() {
    return OpenPgSource(
        QString::fromUtf8(
            "CREATE TABLE \"Mixed Case\" (\"ID\" INTEGER PRIMARY KEY, \"AMOUNT\" NUMERIC(31,2),"
            " \"STAMP\" TIMESTAMP(6), \"PAYLOAD\" BYTEA, \"NOTE\" VARCHAR(40), \"CODE\" CHAR(5), \"DAY\" "
            "DATE,"
            " \"CLOCK\" TIME(0));"
            "INSERT INTO \"Mixed Case\" VALUES (1, 1234567890123456789012345678.91,"
            " '2024-02-29 13:14:15.123456', '\\x00ff', 'same', 'ab', '2024-02-29', '13:14:15'),"
            " (2, -9999999999999999999999999999.99, '2024-01-01 00:00:00.000001', '\\x00', 'Grüße, 世界 😀',"
            " 'x y', '2000-01-01', '00:00:00'),"
            " (3, 0.10, '1999-12-31 23:59:59.999999', NULL, 'it''s', 'abcde', '1999-12-31', '23:59:59'),"
            " (4, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
            " (5, 42.00, '2024-06-30 12:00:00.5', '\\x27005c', 'Ünïcödé', 'z', '2024-06-30', '12:00:00');"),
        QStringLiteral("Mixed Case"));
  }
  // MariaDB: DATETIME(6), CHAR without its padding, utf8mb4 text.
  TMetaFieldContainer* OpenMixedCaseMySource() {
    return OpenMySource(
        {QStringLiteral(
             "CREATE TABLE `Mixed Case` (ID INTEGER NOT NULL PRIMARY KEY, AMOUNT DECIMAL(31,2),"
             " STAMP DATETIME(6), PAYLOAD BLOB, NOTE VARCHAR(40), CODE CHAR(5), DAY DATE, CLOCK TIME)"
             " CHARACTER SET utf8mb4"),
         QString::fromUtf8(
             "INSERT INTO `Mixed Case` VALUES (1, 1234567890123456789012345678.91, '2024-02-29 "
             "13:14:15.123456',"
             " x'00ff', 'same', 'ab', '2024-02-29', '13:14:15'),"
             " (2, -9999999999999999999999999999.99, '2024-01-01 00:00:00.000001', x'00', 'Grüße, 世界 😀',"
             " 'x y', '2000-01-01', '00:00:00'),"
             " (3, 0.10, '1999-12-31 23:59:59.999999', NULL, 'it''s', 'abcde', '1999-12-31', '23:59:59'),"
             " (4, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
             " (5, 42.00, '2024-06-30 12:00:00.5', x'27005c', 'Ünïcödé', 'z', '2024-06-30', '12:00:00')")},
        {QStringLiteral("`Mixed Case`")}, QStringLiteral("Mixed Case"));
  }
  static TConvergence Convergence(const TSourceKindCase& c) {
    return {c.TargetStatements, c.TargetTable, c.FirstCounts, c.RowsQuery, c.Converged};
  }
  void ConvergeBothWays(TDBACoreClassManager* sourceKind, TMetaFieldContainer* source,
                        const TConvergence& c) {
    ASSERT_TRUE(source);
    QTemporaryDir dir;
    const QString scriptName = dir.filePath(QStringLiteral("sync.sql"));
    for (bool direct : {false, true}) {
      // The script road keeps the differences in memory, the direct road in a SQLite file.
      TMemTableBasedDifferencesStorageFactory memory;
      TSQLiteTableBasedDifferencesStorageFactory disk(TDifferencesStorageFile::Create(dir.path()));
      TDifferencesStorageFactory& factory = direct ? static_cast<TDifferencesStorageFactory&>(disk) : memory;
      SCOPED_TRACE(direct ? "direct" : "script");
      TMetaFieldContainer* target = OpenDB2Target(c.TargetStatements, c.Table);
      ASSERT_TRUE(target);
      TDataComparisonPair pair(source, target, ResolverOver({source}), ResolverOver({target}));
      MapByTargetNames(pair, source);

      TOwned<TDifferencesStorage> first = Compare(&pair, sourceKind, factory);
      ASSERT_TRUE(first);
      EXPECT_EQ(Counts(first.get()), c.FirstCounts);

      TPairToDifferencesStorageMap map;
      map.SetStorage(&pair, first.get());
      QBuffer log;
      log.open(QIODevice::WriteOnly);
      TEngConnection* connection = target->GetHost()->GetConnection();
      TCurrentKind targetKind(DB2Kind.get());
      TTransferDifferenceOperation sync({&pair}, QStringLiteral("Product 1.0"), &log,
                                        direct ? connection : nullptr, scriptName, direct, !direct,
                                        TExtractImpClass::Of<TDB2ExtractImp>(), &map);
      sync.SetOnTransferError(
          [](auto*, const QString& message, bool&, bool&) { ADD_FAILURE() << message.toStdString(); });
      sync.Execute();
      EXPECT_TRUE(sync.Succeeded()) << log.data().toStdString();
      if (!direct) {
        QFile script(scriptName);
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        connection->RunScriptText(QString::fromUtf8(script.readAll()));
      }

      EXPECT_EQ(TargetRows(c.RowsQuery), c.Converged);
      TOwned<TDifferencesStorage> second = Compare(&pair, sourceKind, factory);
      ASSERT_TRUE(second);
      EXPECT_EQ(Counts(second.get()), (QList<int>{0, 0, 0}))
          << TargetRows(c.RowsQuery).join(u'\n').toStdString();
    }
  }
};

TEST_F(ConvergenceTest, SQLiteSourceAndDB2TargetConvergeByScriptAndDirectly) {
  DB2_REQUIRE_STANDIN_ENV();
  ConvergeBothWays(SQLiteKind.get(),
                   OpenSQLiteSource(QString::fromUtf8(kSource), QStringLiteral("Mixed Case")));
}

TEST_F(ConvergenceTest, PostgreSQLSourceAndDB2TargetConvergeByScriptAndDirectly) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  ConvergeBothWays(PgKind.get(), OpenMixedCasePgSource());
}

// MariaDB: DATETIME(6), CHAR without its padding, utf8mb4 text.
TEST_F(ConvergenceTest, MariaDBSourceAndDB2TargetConvergeByScriptAndDirectly) {
  DB2_REQUIRE_STANDIN_ENV();
  MY_REQUIRE_SERVER();
  ConvergeBothWays(MyKind.get(), OpenMixedCaseMySource());
}

// Firebird 3: NUMERIC(18,2) at most, TIMESTAMP with four fraction digits, CHAR padded by the server.
TEST_F(ConvergenceTest, FirebirdSourceAndDB2TargetConvergeByScriptAndDirectly) {
  DB2_REQUIRE_STANDIN_ENV();
  FB_REQUIRE_SERVER();
  const QString insert = QStringLiteral("INSERT INTO \"Mixed Case\" VALUES ");
  ConvergeBothWays(
      FbKind.get(),
      OpenFbSource(
          {QStringLiteral(
               "CREATE TABLE \"Mixed Case\" (ID INTEGER NOT NULL PRIMARY KEY, AMOUNT NUMERIC(18,2),"
               " STAMP TIMESTAMP, PAYLOAD BLOB SUB_TYPE BINARY, NOTE VARCHAR(40), CODE CHAR(5),"
               " \"DAY\" DATE, CLOCK TIME)"),
           insert +
               QStringLiteral("(1, 1234567890123456.78, '2024-02-29 13:14:15.1234', x'00ff', 'same', 'ab',"
                              " '2024-02-29', '13:14:15')"),
           insert + QString::fromUtf8("(2, -9999999999999999.99, '2024-01-01 00:00:00.0001', x'00',"
                                      " 'Grüße, 世界 😀', 'x y', '2000-01-01', '00:00:00')"),
           insert +
               QStringLiteral("(3, 0.10, '1999-12-31 23:59:59.9999', NULL, 'it''s', 'abcde', '1999-12-31',"
                              " '23:59:59')"),
           insert + QStringLiteral("(4, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"),
           insert + QString::fromUtf8("(5, 42.00, '2024-06-30 12:00:00.5', x'27005c', 'Ünïcödé', 'z',"
                                      " '2024-06-30', '12:00:00')")},
          QStringLiteral("Mixed Case")),
      TargetStatements(QStringLiteral("1234567890123456.78"), QStringLiteral("2024-02-29 13:14:15.1234")),
      {QStringLiteral("1|1234567890123456.78|2024-02-29 13:14:15.1234|00ff|same|ab   |2024-02-29|13:14:15"),
       QString::fromUtf8("2|-9999999999999999.99|2024-01-01 00:00:00.0001|00|Grüße, 世界 😀|x y  |2000-01-01|"
                         "00:00:00"),
       QStringLiteral("3|0.10|1999-12-31 23:59:59.9999|it's|abcde|1999-12-31|23:59:59"), QStringLiteral("4"),
       QString::fromUtf8("5|42.00|2024-06-30 12:00:00.5|27005c|Ünïcödé|z    |2024-06-30|12:00:00")});
}

// MariaDB: a text key under a case-insensitive collation, BIGINT and DOUBLE ends, LONGTEXT, and a
// TINYINT(1) flag whose 2 and -1 must stay integers.
TEST_F(ConvergenceTest, MariaDBWideTypesConverge) {
  DB2_REQUIRE_STANDIN_ENV();
  MY_REQUIRE_SERVER();
  TMetaFieldContainer* source = OpenMySource(
      QStringList{QStringLiteral(
          "CREATE TABLE WIDE (K VARCHAR(20) NOT NULL PRIMARY KEY, N BIGINT, F DOUBLE, MEMO LONGTEXT,"
          " D4 DECIMAL(18,4), FLAG TINYINT(1)) CHARACTER SET utf8mb4")} +
          WideInserts({"1", "0", "2", "-1"}),
      {QStringLiteral("WIDE")}, QStringLiteral("WIDE"));
  ConvergeBothWays(MyKind.get(), source, WideConvergence({"1", "0", "2", "-1"}));
}

// MariaDB BIGINT UNSIGNED past the signed range, as key and as value, into DECIMAL(20,0).
TEST_F(ConvergenceTest, MariaDBUnsignedBigintsConverge) {
  DB2_REQUIRE_STANDIN_ENV();
  MY_REQUIRE_SERVER();
  TMetaFieldContainer* source = OpenMySource(
      {QStringLiteral("CREATE TABLE UBIG (ID BIGINT UNSIGNED NOT NULL PRIMARY KEY, V BIGINT UNSIGNED)"),
       QStringLiteral(
           "INSERT INTO UBIG VALUES (1, 18446744073709551615), (9223372036854775808, 9223372036854775807),"
           " (18446744073709551615, 0)")},
      {QStringLiteral("UBIG")}, QStringLiteral("UBIG"));
  ConvergeBothWays(
      MyKind.get(), source,
      {{QStringLiteral(
            "CREATE TABLE \"UBIG\" (\"ID\" DECIMAL(20,0) NOT NULL PRIMARY KEY, \"V\" DECIMAL(20,0))"),
        QStringLiteral("INSERT INTO \"UBIG\" VALUES (1, 18446744073709551615), (18446744073709551615, 1)")},
       QStringLiteral("UBIG"),
       {1, 0, 1},
       QStringLiteral("SELECT concat_ws('|', \"ID\", \"V\") FROM \"CMP_PAIRS\".\"UBIG\" ORDER BY \"ID\""),
       {QStringLiteral("1|18446744073709551615"), QStringLiteral("9223372036854775808|9223372036854775807"),
        QStringLiteral("18446744073709551615|0")}});
}

// MariaDB BIGINT UNSIGNED beyond the signed range against a DB2 BIGINT column, which cannot hold
// it: the comparison of the pair fails naming the value, instead of keeping the bits as -1 and
// the synchronization writing -1 into the target.
TEST_F(ConvergenceTest, AnUnsignedBigintBeyondATargetBigintFailsThePair) {
  DB2_REQUIRE_STANDIN_ENV();
  MY_REQUIRE_SERVER();
  TMetaFieldContainer* source =
      OpenMySource({QStringLiteral("CREATE TABLE UBIGB (ID INT NOT NULL PRIMARY KEY, V BIGINT UNSIGNED)"),
                    QStringLiteral("INSERT INTO UBIGB VALUES (1, 18446744073709551615)")},
                   {QStringLiteral("UBIGB")}, QStringLiteral("UBIGB"));
  ASSERT_TRUE(source);
  TMetaFieldContainer* target = OpenDB2Target(
      {QStringLiteral("CREATE TABLE \"UBIGB\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"V\" BIGINT)")},
      QStringLiteral("UBIGB"));
  ASSERT_TRUE(target);
  ExpectPairFails(source, target, QStringLiteral("18446744073709551615"));
}

// MariaDB kinds whose text is easy to get wrong: YEAR, an ENUM and a SET (their texts, not their
// indexes), JSON (a LONGTEXT to the server), BINARY padding and trailing zero bytes, a latin1 column
// read through the utf8mb4 connection, a tiny negative DECIMAL(31,30), a TIME and BIT(5).
TEST_F(ConvergenceTest, MariaDBKindsWithTextsOfTheirOwnConverge) {
  DB2_REQUIRE_STANDIN_ENV();
  MY_REQUIRE_SERVER();
  TMetaFieldContainer* source = OpenMySource(
      {QStringLiteral("CREATE TABLE KINDS (ID INT NOT NULL PRIMARY KEY, Y YEAR, E ENUM('b','a'), "
                      "S SET('x','y','z'), J JSON, BN BINARY(4), VB VARBINARY(8), "
                      "L VARCHAR(20) CHARACTER SET latin1, D DECIMAL(31,30), T TIME, B5 BIT(5))"),
       QString::fromUtf8("INSERT INTO KINDS VALUES (1, 2155, 'a', 'x,z', '{\"é\": [1, 2.50]}', 'ab', x'4100', "
                         "'café ½', -0.000000000000000000000000000001, '23:59:59', b'10101'),"
                         " (2, 0, 'b', '', '[]', x'00000000', x'', '', 0, '00:00:00', b'0'),"
                         " (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)")},
      {QStringLiteral("KINDS")}, QStringLiteral("KINDS"));
  ConvergeBothWays(
      MyKind.get(), source,
      {{QStringLiteral("CREATE TABLE \"KINDS\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"Y\" SMALLINT,"
                       " \"E\" VARCHAR(10), \"S\" VARCHAR(20), \"J\" public.CLOB, \"BN\" public.BLOB,"
                       " \"VB\" public.BLOB, \"L\" VARCHAR(20), \"D\" DECIMAL(31,30), \"T\" TIME,"
                       " \"B5\" SMALLINT)"),
        QStringLiteral("INSERT INTO \"KINDS\" VALUES (2, 1, 'a', 'x', 'x', '\\x00', '\\x00', 'x', 1, '01:00:00',"
                       " 1), (4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)")},
       QStringLiteral("KINDS"),
       {2, 1, 1},
       QStringLiteral("SELECT concat_ws('|', \"ID\", \"Y\", \"E\", \"S\", \"J\", encode(\"BN\", 'hex'),"
                      " encode(\"VB\", 'hex'), \"L\", \"D\", \"T\", \"B5\") FROM \"CMP_PAIRS\".\"KINDS\""
                      " ORDER BY \"ID\""),
       {QString::fromUtf8("1|2155|a|x,z|{\"é\": [1, 2.50]}|61620000|4100|café ½|"
                          "-0.000000000000000000000000000001|23:59:59|21"),
        QStringLiteral("2|0|b||[]|00000000|||0.000000000000000000000000000000|00:00:00|0"),
        QStringLiteral("3")}});
}

// MariaDB values a DB2 column cannot hold: a TIME beyond a day or before midnight, and zero
// dates the session's SQL mode lets the table keep. The comparison of the pair fails naming the
// value, instead of storing it wrapped around midnight, as NULL or as another day that a
// synchronization would then write.
TEST_F(ConvergenceTest, MariaDBTimesBeyondADayAndZeroDatesFailThePair) {
  DB2_REQUIRE_STANDIN_ENV();
  MY_REQUIRE_SERVER();
  struct Case {
    const char* type;
    const char* db2Type;
    const char* value;
  };
  const Case cases[] = {
      {"TIME", "TIME", "100:00:00"},
      {"TIME", "TIME", "-12:00:00"},
      {"TIME(3)", "TIME", "838:59:59.500"},
      {"DATE", "DATE", "0000-00-00"},
      {"DATE", "DATE", "2024-00-00"},
      {"DATETIME", "TIMESTAMP(0)", "0000-00-00 00:00:00"},
  };
  // Every table of the cases is dropped before each and after the last.
  QStringList tables;
  for (size_t i = 1; i <= std::size(cases); ++i) tables << QStringLiteral("ODDT%1").arg(i);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const QString table = QStringLiteral("ODDT%1").arg(++n);
    TMetaFieldContainer* source = OpenMySource(
        {QStringLiteral("SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION'"),
         QStringLiteral("CREATE TABLE %1 (ID INT NOT NULL PRIMARY KEY, V %2)").arg(table, QLatin1String(c.type)),
         QStringLiteral("INSERT INTO %1 VALUES (1, '%2')").arg(table, QLatin1String(c.value))},
        tables, table);
    ASSERT_TRUE(source);
    TMetaFieldContainer* target =
        OpenDB2Target({QStringLiteral("CREATE TABLE \"%1\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"V\" %2)")
                           .arg(table, QLatin1String(c.db2Type))},
                      table);
    ASSERT_TRUE(target);
    ExpectPairFails(source, target, QLatin1String(c.value));
  }
}

// Firebird 3: the same shape with BLOB SUB_TYPE TEXT, NUMERIC(18,4) and a BOOLEAN flag.
TEST_F(ConvergenceTest, FirebirdWideTypesConverge) {
  DB2_REQUIRE_STANDIN_ENV();
  FB_REQUIRE_SERVER();
  TMetaFieldContainer* source =
      OpenFbSource(QStringList{QStringLiteral(
                       "CREATE TABLE WIDE (K VARCHAR(20) NOT NULL PRIMARY KEY, N BIGINT,"
                       " F DOUBLE PRECISION, MEMO BLOB SUB_TYPE TEXT, D4 NUMERIC(18,4), FLAG BOOLEAN)")} +
                       WideInserts({"TRUE", "FALSE", "FALSE", "TRUE"}),
                   QStringLiteral("WIDE"));
  ConvergeBothWays(FbKind.get(), source, WideConvergence({"1", "0", "0", "1"}));
}

// A dialect-1 Firebird database keeps NUMERIC(15,2) in a double: 0.1 + 0.2 stored there is 0.30
// for the server, and equals a DB2 DECIMAL(15,2) of 0.30 once synchronized.
TEST_F(ConvergenceTest, FirebirdDialectOneNumericsConverge) {
  DB2_REQUIRE_STANDIN_ENV();
  FB_REQUIRE_SERVER();
  TMetaFieldContainer* source =
      OpenFbSource({QStringLiteral("CREATE TABLE D1 (ID INTEGER NOT NULL PRIMARY KEY, A NUMERIC(15,2))"),
                    QStringLiteral("INSERT INTO D1 VALUES (1, 0.1 + 0.2)"),
                    QStringLiteral("INSERT INTO D1 VALUES (2, 1234567890123.45)"),
                    QStringLiteral("INSERT INTO D1 VALUES (3, -0.1 - 0.2)")},
                   QStringLiteral("D1"), 1);
  ConvergeBothWays(
      FbKind.get(), source,
      {{QStringLiteral("CREATE TABLE \"D1\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"A\" DECIMAL(15,2))"),
        QStringLiteral("INSERT INTO \"D1\" VALUES (1, 0.30), (3, 9.99)")},
       QStringLiteral("D1"),
       {1, 0, 1},
       QStringLiteral("SELECT concat_ws('|', \"ID\", \"A\") FROM \"CMP_PAIRS\".\"D1\" ORDER BY \"ID\""),
       {QStringLiteral("1|0.30"), QStringLiteral("2|1234567890123.45"), QStringLiteral("3|-0.30")}});
}

// A Firebird text BLOB of character set OCTETS holds bytes: they reach a DB2 BLOB as they are,
// never decoded as text.
TEST_F(ConvergenceTest, FirebirdOctetsTextBlobsConvergeAsBytes) {
  DB2_REQUIRE_STANDIN_ENV();
  FB_REQUIRE_SERVER();
  TMetaFieldContainer* source =
      OpenFbSource({QStringLiteral("CREATE TABLE OCT (ID INTEGER NOT NULL PRIMARY KEY,"
                                   " B BLOB SUB_TYPE TEXT CHARACTER SET OCTETS)"),
                    QStringLiteral("INSERT INTO OCT VALUES (1, x'00FF41')"),
                    QStringLiteral("INSERT INTO OCT VALUES (2, x'')"),
                    QStringLiteral("INSERT INTO OCT VALUES (3, x'E9')")},
                   QStringLiteral("OCT"));
  ConvergeBothWays(
      FbKind.get(), source,
      {{QStringLiteral("CREATE TABLE \"OCT\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"B\" public.BLOB)"),
        QStringLiteral("INSERT INTO \"OCT\" VALUES (1, '\\x00ff41'), (3, '\\x3f')")},
       QStringLiteral("OCT"),
       {1, 0, 1},
       QStringLiteral(
           "SELECT concat_ws('|', \"ID\", encode(\"B\", 'hex')) FROM \"CMP_PAIRS\".\"OCT\" ORDER BY \"ID\""),
       {QStringLiteral("1|00ff41"), QStringLiteral("2|"), QStringLiteral("3|e9")}});
}

// MariaDB and Firebird source tables of kinds once read wrongly (see SourceKindCases.h).
TEST_F(ConvergenceTest, MariaDBVersionedBinaryKeysAndBit64Converge) {
  DB2_REQUIRE_STANDIN_ENV();
  MY_REQUIRE_SERVER();
  const TSourceKindCase c = VersionedBinaryBitsCase();
  ConvergeBothWays(MyKind.get(), OpenMySource(c.SourceStatements, c.DropAtEnd, c.SourceTable),
                   Convergence(c));
}

TEST_F(ConvergenceTest, MariaDBTableNamesThatDifferInCaseConverge) {
  DB2_REQUIRE_STANDIN_ENV();
  MY_REQUIRE_SERVER();
  const TSourceKindCase c = MixedCaseNameCase();
  ConvergeBothWays(MyKind.get(), OpenMySource(c.SourceStatements, c.DropAtEnd, c.SourceTable),
                   Convergence(c));
}

TEST_F(ConvergenceTest, FirebirdCharKeysScaledComputedColumnsAndNoneTextConverge) {
  DB2_REQUIRE_STANDIN_ENV();
  FB_REQUIRE_SERVER();
  const TSourceKindCase c = FirebirdCharScaledNoneCase();
  ASSERT_TRUE(OpenFbSource(c.SourceStatements, c.SourceTable));
  ConvergeBothWays(FbKind.get(), ReconnectFbSource(c.ClientEncoding, c.SourceTable), Convergence(c));
}

// A table whose name holds a dot, a blank and quotes, with columns named by reserved words, with
// quotes, a non-Latin letter and the table's own name, read from each server kind (PostgreSQL: in
// a schema of the table's name) and synchronized into the DB2 target of the same names.
TEST_F(ConvergenceTest, AwkwardTableAndColumnNamesOfEachServerKindConverge) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString table = QStringLiteral("Order.x 'q'");
  const TConvergence c{
      {QStringLiteral(
           "CREATE TABLE \"Order.x 'q'\" (\"key\" INTEGER NOT NULL PRIMARY KEY, \"user\" VARCHAR(10),"
           " \"a\"\"b\" VARCHAR(10), \"\u00c4rger\" VARCHAR(10), \"a`b\" VARCHAR(10),"
           " \"Order.x 'q'\" VARCHAR(10))"),
       QStringLiteral("INSERT INTO \"Order.x 'q'\" VALUES (1, 'old', 'q1', '\u00e41', 's1', 'o1'),"
                      " (3, 'x', 'x', 'x', 'x', 'x')")},
      table,
      {1, 1, 1},
      QStringLiteral("SELECT concat_ws('|', \"key\", \"user\", \"a\"\"b\", \"\u00c4rger\", \"a`b\","
                     " \"Order.x 'q'\") FROM \"CMP_PAIRS\".\"Order.x 'q'\" ORDER BY 1"),
      {QStringLiteral("1|u1|q1|\u00e41|s1|o1"), QStringLiteral("2|u2|q\"2|\u00e42|it's|o2")}};
  const QString columns = QStringLiteral(
      "(\"key\" INTEGER NOT NULL PRIMARY KEY, \"user\" VARCHAR(10), \"a\"\"b\" VARCHAR(10),"
      " \"\u00c4rger\" VARCHAR(10), \"a`b\" VARCHAR(10), \"Order.x 'q'\" VARCHAR(10))");
  const QString rows = QStringLiteral(
      " VALUES (1, 'u1', 'q1', '\u00e41', 's1', 'o1'), (2, 'u2', 'q\"2', '\u00e42', 'it''s', 'o2')");
  if (HasPostgreSQLTestServer()) {
    SCOPED_TRACE("PostgreSQL");
    TMetaFieldContainer* source = OpenPgSource(
        QStringLiteral("CREATE TABLE \"Order.x 'q'\" %1; INSERT INTO \"Order.x 'q'\"%2;").arg(columns, rows),
        table);
    ConvergeBothWays(PgKind.get(), source, c);
  }
  if (HasMySQLTestServer()) {
    SCOPED_TRACE("MariaDB");
    TMetaFieldContainer* source = OpenMySource(
        {QStringLiteral("CREATE TABLE `Order.x 'q'` (`key` INTEGER NOT NULL PRIMARY KEY, `user` VARCHAR(10),"
                        " `a\"b` VARCHAR(10), `\u00c4rger` VARCHAR(10), `a``b` VARCHAR(10),"
                        " `Order.x 'q'` VARCHAR(10)) CHARACTER SET utf8mb4"),
         QStringLiteral("INSERT INTO `Order.x 'q'`") + rows},
        {QStringLiteral("`Order.x 'q'`")}, table);
    ConvergeBothWays(MyKind.get(), source, c);
  }
  if (HasFirebirdTestServer()) {
    SCOPED_TRACE("Firebird");
    TMetaFieldContainer* source = OpenFbSource(
        {QStringLiteral("CREATE TABLE \"Order.x 'q'\" ") + columns,
         QStringLiteral("INSERT INTO \"Order.x 'q'\" VALUES (1, 'u1', 'q1', '\u00e41', 's1', 'o1')"),
         QStringLiteral("INSERT INTO \"Order.x 'q'\" VALUES (2, 'u2', 'q\"2', '\u00e42', 'it''s', 'o2')")},
        table);
    ConvergeBothWays(FbKind.get(), source, c);
  }
}

// The same sources through the HTTP tunnel's scripts (scripts/services/httptunnel): their tables
// are listed and read through the tunnel, and the target converges as with a direct source.
TEST_F(ConvergenceTest, SourcesThroughTheHttpTunnelConvergeByScriptAndDirectly) {
  DB2_REQUIRE_STANDIN_ENV();
  TUNNEL_REQUIRE_SERVER();
  {
    SCOPED_TRACE("SQLite");
    FSourceTunnelScript = QStringLiteral("/tunnel/sqlite.php");
    ConvergeBothWays(SQLiteKind.get(),
                     OpenSQLiteSource(QString::fromUtf8(kSource), QStringLiteral("Mixed Case")));
  }
  if (HasPostgreSQLTestServer()) {
    SCOPED_TRACE("PostgreSQL");
    FSourceTunnelScript = QStringLiteral("/tunnel/pgsql.php");
    ConvergeBothWays(PgKind.get(), OpenMixedCasePgSource());
  }
  if (HasMySQLTestServer()) {
    SCOPED_TRACE("MariaDB");
    FSourceTunnelScript = QStringLiteral("/tunnel/mysql.php");
    ConvergeBothWays(MyKind.get(), OpenMixedCaseMySource());
  }
}

}  // namespace

// A PostgreSQL source row 1 whose value the DB2 target cannot hold, against a target row 1 of other
// values: the comparison fails naming the key (where the differences storage cannot keep the
// value), or the synchronization fails the row naming its key and does not succeed. Either way the
// target keeps its rows as they were, but for the other rows, which do reach it.
class UnholdableValueTest : public ConvergenceTest {
 protected:
  void ExpectRowOneRefused(const QString& sourceScript, const QString& table,
                           const QStringList& targetStatements, const QString& rowsQuery,
                           const QStringList& rowsAfter) {
    TMetaFieldContainer* source = OpenPgSource(sourceScript, table);
    ASSERT_TRUE(source);
    TMetaFieldContainer* target = OpenDB2Target(targetStatements, table);
    ASSERT_TRUE(target);
    TDataComparisonPair pair(source, target, ResolverOver({source}), ResolverOver({target}));
    MapByTargetNames(pair, source);
    TMemTableBasedDifferencesStorageFactory factory;
    QStringList errors;
    TOwned<TDifferencesStorage> first = Compare(&pair, PgKind.get(), factory, &errors);
    if (!errors.isEmpty()) {
      EXPECT_TRUE(errors.join(u'\n').contains(QStringLiteral("(ID = 1)")))
          << errors.join(u'\n').toStdString();
      return;
    }
    ASSERT_TRUE(first);
    TPairToDifferencesStorageMap map;
    map.SetStorage(&pair, first.get());
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    TCurrentKind targetKind(DB2Kind.get());
    QTemporaryDir dir;
    TTransferDifferenceOperation sync(
        {&pair}, QStringLiteral("Product 1.0"), &log, target->GetHost()->GetConnection(),
        dir.filePath(QStringLiteral("sync.sql")), true, false, TExtractImpClass::Of<TDB2ExtractImp>(), &map);
    sync.Execute();
    EXPECT_FALSE(sync.Succeeded());
    EXPECT_TRUE(log.data().contains("(\"ID\" = 1) was not updated")) << log.data().toStdString();
    EXPECT_EQ(TargetRows(rowsQuery), rowsAfter) << log.data().toStdString();
  }
};

// PostgreSQL numerics a DB2 DECIMAL(31,10) cannot hold: 40 fraction digits (which the server would
// round), 120 digits, NaN and the infinities. Trailing zeros beyond the scale lose nothing.
TEST_F(UnholdableValueTest, PostgreSQLNumericsADB2DecimalCannotHold) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  for (const char* value : {"1.1234567890123456789012345678901234567890", "repeat('9', 120)::numeric",
                            "'NaN'", "'Infinity'", "'-Infinity'"}) {
    SCOPED_TRACE(value);
    ExpectRowOneRefused(
        QStringLiteral("CREATE TABLE \"NUMX\" (\"ID\" INTEGER PRIMARY KEY, \"V\" NUMERIC);"
                       "INSERT INTO \"NUMX\" VALUES (1, %1), (2, 5), (3, 0.100000000000000000000000000000);")
            .arg(QLatin1String(value)),
        QStringLiteral("NUMX"),
        {QStringLiteral("CREATE TABLE \"NUMX\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"V\" DECIMAL(31,10))"),
         QStringLiteral("INSERT INTO \"NUMX\" VALUES (1, 1.1234567890), (2, 4)")},
        QStringLiteral("SELECT concat_ws('|', \"ID\", \"V\") FROM \"CMP_PAIRS\".\"NUMX\" ORDER BY \"ID\""),
        {QStringLiteral("1|1.1234567890"), QStringLiteral("2|5.0000000000"),
         QStringLiteral("3|0.1000000000")});
  }
}

// PostgreSQL dates and time stamps a DB2 DATE or TIMESTAMP cannot hold: the infinities and years
// before 1 (years after 9999 are left to the server: the stand-in holds them where DB2 refuses them).
TEST_F(UnholdableValueTest, PostgreSQLDatesADB2DateCannotHold) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  for (const char* value : {"infinity", "-infinity", "0044-03-15 12:00:00.5 BC"}) {
    SCOPED_TRACE(value);
    ExpectRowOneRefused(
        QStringLiteral("CREATE TABLE \"DATX\" (\"ID\" INTEGER PRIMARY KEY, \"TS\" TIMESTAMP(6), \"D\" DATE);"
                       "INSERT INTO \"DATX\" VALUES (1, '%1', '%1'), (2, '2024-02-29 23:59:59.999999', "
                       "'2024-02-29');")
            .arg(QLatin1String(value)),
        QStringLiteral("DATX"),
        {QStringLiteral(
             "CREATE TABLE \"DATX\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"TS\" TIMESTAMP(6), \"D\" DATE)"),
         QStringLiteral("INSERT INTO \"DATX\" VALUES (1, '2000-01-01 00:00:00', '2000-01-01')")},
        QStringLiteral(
            "SELECT concat_ws('|', \"ID\", \"TS\", \"D\") FROM \"CMP_PAIRS\".\"DATX\" ORDER BY \"ID\""),
        {QStringLiteral("1|2000-01-01 00:00:00|2000-01-01"),
         QStringLiteral("2|2024-02-29 23:59:59.999999|2024-02-29")});
  }
}

// Fractions of a second a DB2 TIMESTAMP(3) or TIME cannot hold.
TEST_F(UnholdableValueTest, PostgreSQLFractionsADB2TimeCannotHold) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  for (const char* row :
       {"'2024-01-01 10:00:00.123456', '10:00:00'", "'2024-01-01 10:00:00', '23:59:59.6'"}) {
    SCOPED_TRACE(row);
    ExpectRowOneRefused(
        QStringLiteral(
            "CREATE TABLE \"FRX\" (\"ID\" INTEGER PRIMARY KEY, \"TS\" TIMESTAMP(6), \"T\" TIME(6));"
            "INSERT INTO \"FRX\" VALUES (1, %1), (2, '2024-01-01 10:00:00.5', '10:00:00');")
            .arg(QLatin1String(row)),
        QStringLiteral("FRX"),
        {QStringLiteral("CREATE TABLE \"FRX\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"TS\" TIMESTAMP(3), "
                        "\"T\" TIME(0))"),
         QStringLiteral("INSERT INTO \"FRX\" VALUES (1, '2000-01-01 00:00:00', '00:00:00')")},
        QStringLiteral(
            "SELECT concat_ws('|', \"ID\", \"TS\", \"T\") FROM \"CMP_PAIRS\".\"FRX\" ORDER BY \"ID\""),
        {QStringLiteral("1|2000-01-01 00:00:00|00:00:00"),
         QStringLiteral("2|2024-01-01 10:00:00.5|10:00:00")});
  }
}

// A PostgreSQL money column against a DB2 DECIMAL: compared and written as the amount it holds,
// whatever the session's money format (the comparison failed reading '$1,234.50' as a decimal).
TEST_F(ConvergenceTest, PostgreSQLMoneyConvergesWithADB2Decimal) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  TMetaFieldContainer* source = OpenPgSource(
      QStringLiteral(
          "CREATE TABLE \"MNX\" (\"ID\" INTEGER PRIMARY KEY, \"V\" MONEY);"
          "INSERT INTO \"MNX\" VALUES (1, 1234.5), (2, -92233720368547758.08), (3, 0.01), (4, NULL);"),
      QStringLiteral("MNX"));
  ConvergeBothWays(
      PgKind.get(), source,
      {{QStringLiteral("CREATE TABLE \"MNX\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"V\" DECIMAL(19,2))"),
        QStringLiteral("INSERT INTO \"MNX\" VALUES (1, 1234.50), (2, 4), (9, 1)")},
       QStringLiteral("MNX"),
       {2, 1, 1},
       QStringLiteral("SELECT concat_ws('|', \"ID\", \"V\") FROM \"CMP_PAIRS\".\"MNX\" ORDER BY \"ID\""),
       {QStringLiteral("1|1234.50"), QStringLiteral("2|-92233720368547758.08"), QStringLiteral("3|0.01"),
        QStringLiteral("4")}});
}
