// What keeps a comparison and its synchronization from deleting or rewriting rows the source has:
// duplicate keys, key columns of different kinds, a direct statement that touches more than one
// row, single-precision columns, filters read by another dialect, and zoned source values. Each
// runs the real compare and synchronization operations on a SQLite or PostgreSQL source and the
// DB2 stand-in target.
#include "ComparerSides.h"
#include "DB2ExtractImp.h"
#include "uCompareDataOperation.h"
#include "uDataComparerOptions.h"
#include "uDataComparisonPair.h"
#include "uDatasetDataComparer.h"
#include "uDifferencesStorage.h"
#include "uPairToDifferencesStorageMap.h"
#include "uTableMapping.h"
#include "uTransferDifferenceOperation.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

class ComparisonGuardsTest : public ComparerSidesTest {
 protected:
  // Target column name -> the source column mapped to it, where it is not the one of its name.
  using TSourceColumns = QList<std::pair<QString, QString>>;

  // A pair over the two objects with every target column mapped to the source column of its name
  // (or the one sources names); the columns named in keys are the comparison key (all by the
  // target's primary key when empty).
  std::unique_ptr<TDataComparisonPair> MakePair(TMetaFieldContainer* source, TMetaFieldContainer* target,
                                                const QStringList& keys = {},
                                                const TSourceColumns& sources = {}) {
    auto pair =
        std::make_unique<TDataComparisonPair>(source, target, ResolverOver({source}), ResolverOver({target}));
    TComparisonFieldMappings* mappings = pair->GetMappings();
    for (int i = 0; i < mappings->GetCount(); ++i) {
      QString name;
      mappings->GetItem(i)->GetTargetColumnName(name);
      QString sourceName = name;
      for (const auto& [targetName, mapped] : sources)
        if (targetName == name) sourceName = mapped;
      mappings->GetItem(i)->SetSourceColumn(ColumnOf(source, sourceName));
      if (!keys.isEmpty()) mappings->GetItem(i)->SetIsComparisonKey(keys.contains(name));
    }
    return pair;
  }

  // Compares the pair into a memory storage, each side under its own class manager. The storage,
  // or null with the error in *error.
  TOwned<TDifferencesStorage> Compare(TDataComparisonPair* pair, TDBACoreClassManager* sourceKind,
                                      QString* error = nullptr) {
    TDataComparisonOptions options;
    TCompareDataOperation op({pair}, TFieldValuesComparerClass(), kDefaultDataRowSets, &options, &FFactory);
    TOwned<TDifferencesStorage> result;
    QString message;
    op.SetOnPairCompared([&](auto*, TDataComparisonPair*, TOwned<TDifferencesStorage> storage) {
      result = std::move(storage);
    });
    op.SetOnError([&](auto*, TDataComparisonPair*, const QString& text) { message = text; });
    op.SetOnActivateSide(
        [&](bool isSource) { SetCurrentClassManager(isSource ? sourceKind : DB2Kind.get()); });
    TCurrentKind restore(DB2Kind.get());
    op.Execute();
    if (error)
      *error = message;
    else
      EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    return result;
  }
  static QList<int> Counts(TDifferencesStorage* storage) {
    return {storage->GetSourceOnlyRows()->GetRecordCount(), storage->GetTargetOnlyRows()->GetRecordCount(),
            storage->GetDifferentRows()->GetRecordCount()};
  }

  // Synchronizes the target from the storage, directly or by a script run on the target
  // afterwards. Whether the run succeeded; its error (the message of what it raised) in *error.
  bool Synchronize(TDataComparisonPair* pair, TDifferencesStorage* storage, TMetaFieldContainer* target,
                   bool direct, QString* error = nullptr) {
    TPairToDifferencesStorageMap map;
    map.SetStorage(pair, storage);
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    const QString scriptName = FDir.filePath(QStringLiteral("sync.sql"));
    TEngConnection* connection = target->GetHost()->GetConnection();
    TCurrentKind targetKind(DB2Kind.get());
    TTransferDifferenceOperation sync({pair}, QStringLiteral("Product 1.0"), &log,
                                      direct ? connection : nullptr, scriptName, direct, !direct,
                                      TExtractImpClass::Of<TDB2ExtractImp>(), &map);
    sync.SetOnTransferError(
        [](auto*, const QString& message, bool&, bool&) { ADD_FAILURE() << message.toStdString(); });
    QString message;
    try {
      sync.Execute();
    } catch (const Exception& e) {
      message = e.Message();
    }
    if (error)
      *error = message;
    else
      EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    FLog = QString::fromUtf8(log.data());
    if (!direct && message.isEmpty()) {
      QFile script(scriptName);
      EXPECT_TRUE(script.open(QIODevice::ReadOnly));
      connection->RunScriptText(QString::fromUtf8(script.readAll()));
    }
    return message.isEmpty() && sync.Succeeded();
  }

  // Compare, synchronize both ways (each on a fresh target made by the statements), compare again:
  // the first comparison's counts, the target's rows afterwards (the query's), and nothing left.
  void Converge(TDBACoreClassManager* sourceKind, TMetaFieldContainer* source,
                const QStringList& targetStatements, const QString& table, const QList<int>& firstCounts,
                const QString& rowsQuery, const QStringList& converged, const QStringList& keys = {},
                const TSourceColumns& sources = {}) {
    ASSERT_TRUE(source);
    for (bool direct : {false, true}) {
      SCOPED_TRACE(direct ? "direct" : "script");
      TMetaFieldContainer* target = OpenDB2Target(targetStatements, table);
      ASSERT_TRUE(target);
      auto pair = MakePair(source, target, keys, sources);
      TOwned<TDifferencesStorage> first = Compare(pair.get(), sourceKind);
      ASSERT_TRUE(first);
      EXPECT_EQ(Counts(first.get()), firstCounts);
      EXPECT_TRUE(Synchronize(pair.get(), first.get(), target, direct)) << FLog.toStdString();
      EXPECT_EQ(TargetRows(rowsQuery), converged);
      TOwned<TDifferencesStorage> second = Compare(pair.get(), sourceKind);
      ASSERT_TRUE(second);
      EXPECT_EQ(Counts(second.get()), (QList<int>{0, 0, 0}))
          << TargetRows(rowsQuery).join(u'\n').toStdString();
    }
  }

  // On both roads, each on a fresh target made by the statements: the comparison fails with the
  // error, and whatever it left synchronizes nothing.
  void ExpectRefused(TMetaFieldContainer* source, const QStringList& targetStatements,
                     const QStringList& keys, const QString& expectedError) {
    for (bool direct : {false, true}) {
      SCOPED_TRACE(direct ? "direct" : "script");
      TMetaFieldContainer* target = OpenDB2Target(targetStatements, QStringLiteral("T"));
      ASSERT_TRUE(source && target);
      const QStringList before = TargetRows(kKeyedRows);
      auto pair = MakePair(source, target, keys);
      QString error;
      TOwned<TDifferencesStorage> storage = Compare(pair.get(), SQLiteKind.get(), &error);
      EXPECT_EQ(error.toStdString(), expectedError.toStdString());
      if (storage) Synchronize(pair.get(), storage.get(), target, direct);
      EXPECT_EQ(TargetRows(kKeyedRows), before);
    }
  }

  static inline const QString kKeyedRows =
      QStringLiteral("SELECT concat_ws('|', \"ID\", \"NAME\") FROM \"CMP_PAIRS\".\"T\" ORDER BY 1");
  TMemTableBasedDifferencesStorageFactory FFactory;
  QTemporaryDir FDir;
  QString FLog;
};

// A key that one side holds twice fails the pair, naming the side and the key, before anything is
// synchronized: a DELETE or UPDATE by that key would change every row that holds it.
TEST_F(ComparisonGuardsTest, ADuplicateKeyOnEitherSideFailsThePair) {
  DB2_REQUIRE_STANDIN_ENV();
  struct TCase {
    const char* Side;
    const char* Source;
    QStringList Target;
  };
  const TCase cases[] = {
      {"target",
       "CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT); INSERT INTO T VALUES (1, 'a'), (2, 'b');",
       {"CREATE TABLE \"T\" (\"ID\" INTEGER NOT NULL, \"NAME\" VARCHAR(20))",
        "INSERT INTO \"T\" VALUES (1, 'a'), (1, 'a-dup'), (2, 'b')"}},
      {"source",
       "CREATE TABLE T (ID INTEGER, NAME TEXT); INSERT INTO T VALUES (1, 'a'), (1, 'a-dup'), (2, 'b');",
       {"CREATE TABLE \"T\" (\"ID\" INTEGER NOT NULL, \"NAME\" VARCHAR(20))",
        "INSERT INTO \"T\" VALUES (1, 'a'), (2, 'b')"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Side);
    ExpectRefused(
        OpenSQLiteSource(QString::fromUtf8(c.Source), QStringLiteral("T")), c.Target, {QStringLiteral("ID")},
        QStringLiteral("Pair T -> CMP_PAIRS.T: the %1 rows hold key (1) more than once: the key must "
                       "single out one row")
            .arg(QLatin1String(c.Side)));
  }
}

// The target holds a key twice by the time the direct synchronization runs (it changed after the
// comparison): the DELETE or UPDATE that touches both rows rolls back its block, the earlier
// statements of the block included, and fails the pair.
TEST_F(ComparisonGuardsTest, ADirectStatementTouchingMoreThanOneRowRollsBackItsBlockAndFailsThePair) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source =
      OpenSQLiteSource(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT);"
                                      "INSERT INTO T VALUES (1, 'a'), (3, 'c'), (5, 'e');"),
                       QStringLiteral("T"));
  const QStringList target = {
      QStringLiteral("CREATE TABLE \"T\" (\"ID\" INTEGER NOT NULL, \"NAME\" VARCHAR(20))"),
      QStringLiteral("INSERT INTO \"T\" VALUES (0, 'z'), (1, 'a'), (2, 'b'), (3, 'old'),"
                     " (4, 'x'), (5, 'old')")};
  // The duplicate made after the comparison, the statement that meets it, and the rows left: the
  // DELETE block rolled back whole (row 0 back); the UPDATE block rolled back (row 3 old again)
  // after the committed DELETE block.
  struct TCase {
    const char* Kind;
    int Duplicate;
    QStringList Rows;
  };
  const TCase cases[] = {
      {"DELETE", 2, {"0|z", "1|a", "2|b", "2|twin", "3|old", "4|x", "5|old"}},
      {"UPDATE", 5, {"1|a", "3|old", "5|old", "5|twin"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    TMetaFieldContainer* object = OpenDB2Target(target, QStringLiteral("T"));
    ASSERT_TRUE(object);
    auto pair = MakePair(source, object, {QStringLiteral("ID")});
    TOwned<TDifferencesStorage> storage = Compare(pair.get(), SQLiteKind.get());
    ASSERT_TRUE(storage);
    EXPECT_EQ(Counts(storage.get()), (QList<int>{0, 3, 2}));
    TargetExec(QStringLiteral("INSERT INTO \"CMP_PAIRS\".\"T\" VALUES (%1, 'twin')").arg(c.Duplicate));
    QString error;
    EXPECT_FALSE(Synchronize(pair.get(), storage.get(), object, true, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The statement changed 2 rows of "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("where it should change one"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Statement: \r\n    %1").arg(QLatin1String(c.Kind))))
        << error.toStdString();
    EXPECT_EQ(TargetRows(kKeyedRows), c.Rows);
  }
}

// A key column that is text on one side and a number or a date-time on the other: the two servers
// order it differently, so the pair is refused before any row is read instead of deleting and
// inserting equal rows.
TEST_F(ComparisonGuardsTest, AKeyOfDifferentKindsOnTheTwoSidesIsRefused) {
  DB2_REQUIRE_STANDIN_ENV();
  struct TCase {
    const char* Source;
    const char* TargetType;
    const char* TargetValues;
    const char* Message;
  };
  const TCase cases[] = {
      {"CREATE TABLE T (ID TEXT PRIMARY KEY, NAME TEXT); INSERT INTO T VALUES ('9', 'a'), ('10', 'b');",
       "INTEGER", "(9, 'a'), (10, 'b')", "is text in the source (ID) and a number in the target"},
      {"CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT); INSERT INTO T VALUES (9, 'a'), (10, 'b');",
       "VARCHAR(10)", "('9', 'a'), ('10', 'b')", "is a number in the source (ID) and text in the target"},
      {"CREATE TABLE T (ID TEXT PRIMARY KEY, NAME TEXT);"
       "INSERT INTO T VALUES ('2024-01-02', 'a'), ('2024-1-10', 'b');",
       "DATE", "('2024-01-02', 'a'), ('2024-01-10', 'b')",
       "is text in the source (ID) and a date-time in the target"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.TargetType);
    ExpectRefused(
        OpenSQLiteSource(QString::fromUtf8(c.Source), QStringLiteral("T")),
        {QStringLiteral("CREATE TABLE \"T\" (\"ID\" %1 NOT NULL PRIMARY KEY, \"NAME\" VARCHAR(20))")
             .arg(QLatin1String(c.TargetType)),
         QStringLiteral("INSERT INTO \"T\" VALUES %1").arg(QLatin1String(c.TargetValues))},
        {},
        QStringLiteral("Pair T -> CMP_PAIRS.T: the key column ID %1: the two sides would not be read "
                       "in one key order")
            .arg(QLatin1String(c.Message)));
  }
}

// A DB2 REAL holds 0.1 as the single-precision value a driver widens to 0.10000000149011612: it
// equals the source's 0.1, and a synchronized 0.1 is found equal on the next run.
TEST_F(ComparisonGuardsTest, SinglePrecisionColumnsCompareAtSinglePrecision) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source = OpenSQLiteSource(
      QStringLiteral("CREATE TABLE F (ID INTEGER PRIMARY KEY, V REAL, W REAL);"
                     "INSERT INTO F VALUES (1, 0.1, 1.5), (2, 0.1, -2.75), (3, 3.4028234663852886e38, 0.3),"
                     " (4, 0.7, 0.1);"),
      QStringLiteral("F"));
  Converge(
      SQLiteKind.get(), source,
      {QStringLiteral("CREATE TABLE \"F\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"V\" REAL, \"W\" REAL)"),
       QStringLiteral("INSERT INTO \"F\" VALUES (1, 0.1, 1.5), (4, 0.7, 0.2)")},
      QStringLiteral("F"), {2, 0, 1},
      QStringLiteral("SELECT concat_ws('|', \"ID\", \"V\", \"W\") FROM \"CMP_PAIRS\".\"F\" ORDER BY \"ID\""),
      {QStringLiteral("1|0.1|1.5"), QStringLiteral("2|0.1|-2.75"), QStringLiteral("3|3.4028235e+38|0.3"),
       QStringLiteral("4|0.7|0.1")});
}

// The same from a PostgreSQL float4 into a DB2 DOUBLE that holds the widened value.
TEST_F(ComparisonGuardsTest, ASinglePrecisionSourceComparesAtSinglePrecision) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  TMetaFieldContainer* source =
      OpenPgSource(QStringLiteral("CREATE TABLE \"F\" (\"ID\" INTEGER PRIMARY KEY, \"V\" REAL);"
                                  "INSERT INTO \"F\" VALUES (1, 0.1), (2, 0.1), (3, 0.3);"),
                   QStringLiteral("F"));
  Converge(
      PgKind.get(), source,
      {QStringLiteral("CREATE TABLE \"F\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"V\" DOUBLE PRECISION)"),
       QStringLiteral("INSERT INTO \"F\" VALUES (1, 0.10000000149011612), (3, 0.5)")},
      QStringLiteral("F"), {1, 0, 1},
      QStringLiteral("SELECT concat_ws('|', \"ID\", \"V\") FROM \"CMP_PAIRS\".\"F\" ORDER BY \"ID\""),
      {QStringLiteral("1|0.10000000149011612"), QStringLiteral("2|0.1"), QStringLiteral("3|0.3")});
}

// A target that holds more digits than the source's single-precision column holds them in full: a
// DOUBLE's 0.1000000001 or a DECIMAL's 1.5000000001 is no value the source's 0.1 or 1.5 is written
// as, though it rounds to the same single-precision value, and is corrected.
TEST_F(ComparisonGuardsTest, AWiderTargetDiffersFromASinglePrecisionSourceByItsOwnDigits) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  TMetaFieldContainer* source =
      OpenPgSource(QStringLiteral("CREATE TABLE \"F\" (\"ID\" INTEGER PRIMARY KEY, \"V\" REAL, \"W\" REAL);"
                                  "INSERT INTO \"F\" VALUES (1, 0.1, 1.5), (2, 0.1, 1.5), (3, 0.1, 0.3);"),
                   QStringLiteral("F"));
  Converge(
      PgKind.get(), source,
      {QStringLiteral("CREATE TABLE \"F\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"V\" DOUBLE PRECISION,"
                      " \"W\" DECIMAL(12,10))"),
       QStringLiteral("INSERT INTO \"F\" VALUES (1, 0.10000000149011612, 1.5), (2, 0.1000000001, 1.5),"
                      " (3, 0.1, 0.3000000001)")},
      QStringLiteral("F"), {0, 0, 2},
      QStringLiteral("SELECT concat_ws('|', \"ID\", \"V\", \"W\") FROM \"CMP_PAIRS\".\"F\" ORDER BY \"ID\""),
      {QStringLiteral("1|0.10000000149011612|1.5000000000"), QStringLiteral("2|0.1|1.5000000000"),
       QStringLiteral("3|0.1|0.3000000000")});
}

// MariaDB sends a FLOAT as text with six digits (1.234567 as 1.23457): the comparison reads every
// digit of it, so a DB2 REAL holding 1.23457 differs from the source's 1.234567 and a synchronized
// row gets all of its digits.
TEST_F(ComparisonGuardsTest, AMariaDBFloatIsReadWithAllItsDigits) {
  DB2_REQUIRE_STANDIN_ENV();
  MY_REQUIRE_SERVER();
  TMetaFieldContainer* source = OpenMySource(
      {QStringLiteral("CREATE TABLE FLT (ID INTEGER NOT NULL PRIMARY KEY, V FLOAT)"),
       QStringLiteral(
           "INSERT INTO FLT VALUES (1, 1.234567), (2, 1.234567), (3, 7.654321), (4, 0.1), (5, NULL)")},
      {QStringLiteral("FLT")}, QStringLiteral("FLT"));
  Converge(MyKind.get(), source,
           {QStringLiteral("CREATE TABLE \"FLT\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"V\" REAL)"),
            QStringLiteral("INSERT INTO \"FLT\" VALUES (1, 1.234567), (2, 1.23457), (4, 0.1), (5, NULL)")},
           QStringLiteral("FLT"), {1, 0, 1},
           QStringLiteral("SELECT concat_ws('|', \"ID\", \"V\") FROM \"CMP_PAIRS\".\"FLT\" ORDER BY \"ID\""),
           {QStringLiteral("1|1.234567"), QStringLiteral("2|1.234567"), QStringLiteral("3|7.654321"),
            QStringLiteral("4|0.1"), QStringLiteral("5")});
}

// A single-precision key matches and orders as its values do: a source's 0.1 meets the target's
// REAL 0.1 (widened to 0.10000000149011612) instead of passing it as a row of each side, and the
// UPDATE finds the row by the target's own key. From a SQLite double into a DB2 REAL, and from a
// PostgreSQL float4 into a DB2 DOUBLE holding the widened values.
TEST_F(ComparisonGuardsTest, SinglePrecisionKeysMatchAtSinglePrecision) {
  DB2_REQUIRE_STANDIN_ENV();
  Converge(SQLiteKind.get(),
           OpenSQLiteSource(QStringLiteral("CREATE TABLE K (K REAL PRIMARY KEY, V TEXT);"
                                           "INSERT INTO K VALUES (-0.7, 'n'), (0.1, 'a'), (0.2, 'b-new'),"
                                           " (0.3, 'c');"),
                            QStringLiteral("K")),
           {QStringLiteral("CREATE TABLE \"K\" (\"K\" REAL NOT NULL PRIMARY KEY, \"V\" VARCHAR(10))"),
            QStringLiteral("INSERT INTO \"K\" VALUES (-0.7, 'n'), (0.1, 'a'), (0.2, 'b'), (0.4, 'd')")},
           QStringLiteral("K"), {1, 1, 1},
           QStringLiteral("SELECT concat_ws('|', \"K\", \"V\") FROM \"CMP_PAIRS\".\"K\" ORDER BY \"K\""),
           {QStringLiteral("-0.7|n"), QStringLiteral("0.1|a"), QStringLiteral("0.2|b-new"),
            QStringLiteral("0.3|c")});
  PG_REQUIRE_SERVER();
  Converge(
      PgKind.get(),
      OpenPgSource(QStringLiteral("CREATE TABLE \"K\" (\"K\" REAL PRIMARY KEY, \"V\" TEXT);"
                                  "INSERT INTO \"K\" VALUES (0.1, 'a-new'), (0.3, 'c');"),
                   QStringLiteral("K")),
      {QStringLiteral("CREATE TABLE \"K\" (\"K\" DOUBLE PRECISION NOT NULL PRIMARY KEY, \"V\" VARCHAR(10))"),
       QStringLiteral("INSERT INTO \"K\" VALUES (0.10000000149011612, 'a'), (0.5, 'e')")},
      QStringLiteral("K"), {1, 1, 1},
      QStringLiteral("SELECT concat_ws('|', \"K\", \"V\") FROM \"CMP_PAIRS\".\"K\" ORDER BY \"K\""),
      {QStringLiteral("0.10000000149011612|a-new"), QStringLiteral("0.3|c")});
}

// A filter that is one condition only where a backslash escapes a quote (MySQL's reading) would
// break out of its parentheses on a side that reads the backslash as itself, here dropping the
// filter's effect and the ORDER BY: it is refused on that side.
TEST_F(ComparisonGuardsTest, AFilterIsReadByItsOwnSidesDialectOnly) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source =
      OpenSQLiteSource(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT);"
                                      "INSERT INTO T VALUES (1, 'a'), (2, 'b');"),
                       QStringLiteral("T"));
  const QString filter = QStringLiteral("\"ID\" = 1 OR \"NAME\" = 'a\\' ) OR 1 = 1 -- '");
  for (bool onSource : {true, false}) {
    SCOPED_TRACE(onSource ? "source" : "target");
    TMetaFieldContainer* target = OpenDB2Target(
        {QStringLiteral("CREATE TABLE \"T\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"NAME\" VARCHAR(20))"),
         QStringLiteral("INSERT INTO \"T\" VALUES (1, 'a'), (2, 'b')")},
        QStringLiteral("T"));
    ASSERT_TRUE(source && target);
    auto pair = MakePair(source, target);
    if (onSource)
      pair->SetSourceFilter(filter);
    else
      pair->SetTargetFilter(filter);
    QString error;
    TOwned<TDifferencesStorage> storage = Compare(pair.get(), SQLiteKind.get(), &error);
    EXPECT_FALSE(storage);
    EXPECT_TRUE(error.startsWith(QStringLiteral("The filter of "))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(
        QStringLiteral(" is not a single condition: a closing parenthesis has no opening one")))
        << error.toStdString();
    TCurrentKind kind(onSource ? SQLiteKind.get() : DB2Kind.get());
    EXPECT_THROW(onSource ? pair->CheckSourceFilter(filter) : pair->CheckTargetFilter(filter),
                 ETableMappingError);
  }
}

// PostgreSQL shows a timestamptz in the session's zone: the session keeps the database's own zone
// setting (here Newfoundland's, half an hour off the hour and with daylight saving) or the zone
// the connection option names, and the zone-less DB2 TIMESTAMP gets that wall-clock time.
TEST_F(ComparisonGuardsTest, ZonedSourceValuesReachTheTargetAsTheSourceDatabaseShowsThem) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  TOwned<TZeosConnection> admin = ConnectPostgreSQL();
  const QString database = QuotePgIdentifier(PgTestDatabase());
  admin->ExecSQL(QStringLiteral("ALTER DATABASE %1 SET TimeZone = 'America/St_Johns'").arg(database));
  const auto reset =
      qScopeGuard([&] { admin->ExecSQL(QStringLiteral("ALTER DATABASE %1 RESET TimeZone").arg(database)); });
  struct TCase {
    const char* Option;
    QStringList Converged;
  };
  const TCase cases[] = {
      {"", {"1|2023-12-31 20:30:00.123456", "2|2024-03-30 21:00:00", "3|2000-01-01 04:29:59.999999", "4"}},
      {"Asia/Kolkata",
       {"1|2024-01-01 05:30:00.123456", "2|2024-03-31 05:00:00", "3|2000-01-01 13:29:59.999999", "4"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Option);
    TMetaFieldContainer* source = OpenPgSource(
        QStringLiteral("CREATE TABLE \"ZONED\" (\"ID\" INTEGER PRIMARY KEY, \"TS\" TIMESTAMPTZ(6));"
                       "INSERT INTO \"ZONED\" VALUES (1, '2024-01-01 00:00:00.123456+00'),"
                       " (2, '2024-03-31 01:30:00+02'), (3, '1999-12-31 23:59:59.999999-08'), (4, NULL);"),
        QStringLiteral("ZONED"), QLatin1String(c.Option));
    // Row 1 as the target already holds it; row 2 as its UTC instant, which now differs.
    Converge(
        PgKind.get(), source,
        {QStringLiteral("CREATE TABLE \"ZONED\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"TS\" TIMESTAMP(6))"),
         QStringLiteral("INSERT INTO \"ZONED\" VALUES (1, '%1'), (2, '2024-03-30 23:30:00')")
             .arg(c.Converged[0].mid(2))},
        QStringLiteral("ZONED"), {2, 0, 1},
        QStringLiteral("SELECT concat_ws('|', \"ID\", \"TS\") FROM \"CMP_PAIRS\".\"ZONED\" ORDER BY \"ID\""),
        c.Converged);
  }
}

// A text column holds the text a number or a date-time is written as: '01', ' 1', '2.50' or
// '2020-01-02 00:00:00' in it are other values than the source's 1, 2.5 or 2020-01-02, and are
// corrected, while the texts the synchronization writes (and a CHAR's padding) are equal.
TEST_F(ComparisonGuardsTest, ATextColumnDiffersFromANumberOrDateWrittenOtherwise) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source = OpenSQLiteSource(
      QStringLiteral(
          "CREATE TABLE T (ID INTEGER PRIMARY KEY, N INTEGER, C INTEGER, D DECIMAL(10,2), F DOUBLE,"
          " DT DATE, TS TIMESTAMP);"
          "INSERT INTO T VALUES (1, 1, 1, 1.5, 0.1, '2020-01-02', '2020-01-02 03:04:05.5'),"
          " (2, 1, 1, 2.5, 2.5, '2020-01-02', '2020-01-02 03:04:05.5'),"
          " (3, -7, 12345, 2.5, 1e20, '2020-01-02', '2020-01-02 03:04:05');"),
      QStringLiteral("T"));
  Converge(SQLiteKind.get(), source,
           {QStringLiteral(
                "CREATE TABLE \"T\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"N\" VARCHAR(20), \"C\" CHAR(5),"
                " \"D\" VARCHAR(20), \"F\" VARCHAR(30), \"DT\" VARCHAR(30), \"TS\" VARCHAR(30))"),
            QStringLiteral("INSERT INTO \"T\" VALUES"
                           " (1, '01', '01', '1.50', '0.1', '2020-01-02', '2020-01-02 03:04:05.5'),"
                           " (2, ' 1', '1', '2.5', '2.50', '2020-01-02 00:00:00', '2020-01-02T03:04:05.500'),"
                           " (3, '-7', '12345', '2.5', '1e+20', '2020-01-02', '2020-01-02 03:04:05')")},
           QStringLiteral("T"), {0, 0, 2},
           QStringLiteral("SELECT concat_ws('|', \"ID\", \"N\", \"C\", \"D\", \"F\", \"DT\", \"TS\")"
                          " FROM \"CMP_PAIRS\".\"T\" ORDER BY \"ID\""),
           {QStringLiteral("1|1|1    |1.5|0.1|2020-01-02|2020-01-02 03:04:05.5"),
            QStringLiteral("2|1|1    |2.5|2.5|2020-01-02|2020-01-02 03:04:05.5"),
            QStringLiteral("3|-7|12345|2.5|1e+20|2020-01-02|2020-01-02 03:04:05")});
}

// Long texts and large objects are compared whole on every kind of source: a value that differs from
// the target's only in its last character or byte, past any buffer a driver reads in, is different.
TEST_F(ComparisonGuardsTest, LongValuesDifferingOnlyAtTheirEndAreDifferent) {
  DB2_REQUIRE_STANDIN_ENV();
  // Rows 2 and 3 differ from the source's in the last character of the text and the last byte of
  // the large object.
  const QStringList target = {
      QStringLiteral(
          "CREATE TABLE \"T\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"TX\" public.CLOB, \"BL\" public.BLOB)"),
      QStringLiteral("INSERT INTO \"T\" VALUES"
                     " (1, repeat('x', 150000) || 'a', decode(repeat('00', 300000) || '01', 'hex')),"
                     " (2, repeat('x', 150000) || 'b', decode(repeat('00', 300000) || '01', 'hex')),"
                     " (3, repeat('x', 150000) || 'a', decode(repeat('00', 300000) || '02', 'hex'))")};
  auto expectTwoDifferent = [&](TDBACoreClassManager* kind, TMetaFieldContainer* source) {
    TMetaFieldContainer* t = OpenDB2Target(target, QStringLiteral("T"));
    ASSERT_TRUE(source && t);
    auto pair = MakePair(source, t);
    TOwned<TDifferencesStorage> storage = Compare(pair.get(), kind);
    ASSERT_TRUE(storage);
    EXPECT_EQ(Counts(storage.get()), (QList<int>{0, 0, 2}));
  };
  {
    SCOPED_TRACE("SQLite");
    expectTwoDifferent(
        SQLiteKind.get(),
        OpenSQLiteSource(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, TX TEXT, BL BLOB);"
                                        "INSERT INTO T VALUES (1, '%1a', x'%2'), (2, '%1a', x'%2'),"
                                        " (3, '%1a', x'%2');")
                             .arg(QString(150000, u'x'), QString(600000, u'0') + QStringLiteral("01")),
                         QStringLiteral("T")));
  }
  if (HasPostgreSQLTestServer()) {
    SCOPED_TRACE("PostgreSQL");
    const QString row =
        QStringLiteral("repeat('x', 150000) || 'a', decode(repeat('00', 300000) || '01', 'hex')");
    expectTwoDifferent(
        PgKind.get(),
        OpenPgSource(
            QStringLiteral("CREATE TABLE \"T\" (\"ID\" INTEGER PRIMARY KEY, \"TX\" TEXT, \"BL\" BYTEA);"
                           "INSERT INTO \"T\" VALUES (1, %1), (2, %1), (3, %1);")
                .arg(row),
            QStringLiteral("T")));
  }
  if (HasMySQLTestServer()) {
    SCOPED_TRACE("MariaDB");
    const QString row =
        QStringLiteral("CONCAT(REPEAT('x', 150000), 'a'), CONCAT(REPEAT(x'00', 300000), x'01')");
    expectTwoDifferent(
        MyKind.get(),
        OpenMySource(
            {QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, TX LONGTEXT, BL LONGBLOB)"
                            " CHARACTER SET utf8mb4"),
             QStringLiteral("INSERT INTO T VALUES (1, %1), (2, %1), (3, %1)").arg(row)},
            {QStringLiteral("T")}, QStringLiteral("T")));
  }
  if (HasFirebirdTestServer()) {
    SCOPED_TRACE("Firebird");
    // Built from pieces a VARCHAR can hold.
    QString text = QStringLiteral("CAST('' AS BLOB SUB_TYPE TEXT)");
    for (int i = 0; i < 20; ++i) text += QStringLiteral(" || LPAD('', 7500, 'x')");
    QString bytes = QStringLiteral("CAST('' AS BLOB SUB_TYPE BINARY)");
    for (int i = 0; i < 40; ++i)
      bytes += QStringLiteral(" || CAST(LPAD('', 7500, x'00') AS VARCHAR(7500) CHARACTER SET OCTETS)");
    QStringList statements = {QStringLiteral(
        "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, TX BLOB SUB_TYPE TEXT, BL BLOB SUB_TYPE BINARY)")};
    for (int id = 1; id <= 3; ++id)
      statements
          << QStringLiteral("INSERT INTO T VALUES (%1, %2 || 'a', %3 || x'01')").arg(id).arg(text, bytes);
    expectTwoDifferent(FbKind.get(), OpenFbSource(statements, QStringLiteral("T")));
  }
}

}  // namespace

// Before standard time the session's zone has offsets with seconds (Amsterdam's local mean time,
// +00:19:32): such a time stamp reaches the target as the wall-clock time the source shows.
TEST_F(ComparisonGuardsTest, ZonedSourceValuesWithOffsetSecondsReachTheTarget) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  TMetaFieldContainer* source = OpenPgSource(
      QStringLiteral(
          "CREATE TABLE \"LMT\" (\"ID\" INTEGER PRIMARY KEY, \"TS\" TIMESTAMPTZ(6));"
          "INSERT INTO \"LMT\" VALUES (1, '1850-06-01 12:00:00.25+00'), (2, '2024-01-01 00:00:00+00');"),
      QStringLiteral("LMT"), QStringLiteral("Europe/Amsterdam"));
  Converge(PgKind.get(), source,
           {QStringLiteral("CREATE TABLE \"LMT\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"TS\" TIMESTAMP(6))"),
            QStringLiteral("INSERT INTO \"LMT\" VALUES (2, '2024-01-01 01:00:00')")},
           QStringLiteral("LMT"), {1, 0, 0},
           QStringLiteral("SELECT concat_ws('|', \"ID\", \"TS\") FROM \"CMP_PAIRS\".\"LMT\" ORDER BY \"ID\""),
           {QStringLiteral("1|1850-06-01 12:19:32.25"), QStringLiteral("2|2024-01-01 01:00:00")});
}

namespace {

// A SQLite column keeps values of any kind, and a SQLite file read as a generic source through
// SQLite ODBC reads each value as what it holds: 3.5 and 1e30 in an INTEGER column differ from
// the target's 3 and 1 and are corrected, instead of reading as those integers and being taken
// for equal; a BLOB of UTF-8 text in a text column is that text, not the text of an SQL literal.
TEST_F(ComparisonGuardsTest, ASQLiteValueOfAnotherKindThanItsColumnIsComparedThroughODBCAsItIs) {
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(OpenSQLiteSource(
      QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, N INTEGER, S VARCHAR(20));"
                     "INSERT INTO T VALUES (1, 3.5, x'636166C3A9'), (2, 7, 'a'), (3, 1e30, 'b');"),
      QStringLiteral("T")));
  TMetaFieldContainer* source =
      OpenODBCSource(SQLiteODBCConnectionString(), QString(), QString(), QString(), QStringLiteral("T"));
  Converge(
      ODBCKind.get(), source,
      {QStringLiteral("CREATE TABLE \"T\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"N\" DOUBLE PRECISION,"
                      " \"S\" VARCHAR(20))"),
       QString::fromUtf8("INSERT INTO \"T\" VALUES (1, 3, 'caf\xC3\xA9'), (2, 7, 'a'), (3, 1, 'b')")},
      QStringLiteral("T"), {0, 0, 2},
      QStringLiteral("SELECT concat_ws('|', \"ID\", \"N\", \"S\") FROM \"CMP_PAIRS\".\"T\" ORDER BY \"ID\""),
      {QString::fromUtf8("1|3.5|caf\xC3\xA9"), QStringLiteral("2|7|a"), QStringLiteral("3|1e+30|b")});
}

// SQLite ODBC writes every REAL it reads as text of 15 significant digits: 0.1 + 0.2
// (0.30000000000000004) arrived as 0.3 and was taken for equal to a target's 0.3, and a source-only
// row reached the target rounded. Read through ODBC, the REALs of a floating column keep all their
// digits, as the native module reads them; texts and NULL stay what they are.
TEST_F(ComparisonGuardsTest, ASQLiteRealThroughODBCKeepsAllItsDigits) {
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(OpenSQLiteSource(
      QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, R REAL, D DOUBLE, S TEXT);"
                     "INSERT INTO T VALUES (1, 0.1 + 0.2, 0.1 + 0.2, 'a'), (2, 1e-300 / 3, 7, '0.3'),"
                     " (3, 123456789.12345679, NULL, NULL), (4, -2.0, 0.1, 'b');"),
      QStringLiteral("T")));
  TMetaFieldContainer* source =
      OpenODBCSource(SQLiteODBCConnectionString(), QString(), QString(), QString(), QStringLiteral("T"));
  Converge(
      ODBCKind.get(), source,
      {QStringLiteral("CREATE TABLE \"T\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"R\" DOUBLE PRECISION,"
                      " \"D\" DECIMAL(31,17), \"S\" VARCHAR(20))"),
       QStringLiteral("INSERT INTO \"T\" VALUES (1, 0.3, 0.3, 'a'), (2, 3.33333333333333e-301, 7, '0.3'),"
                      " (3, 123456789.123457, NULL, NULL)")},
      QStringLiteral("T"), {1, 0, 3},
      QStringLiteral(
          "SELECT concat_ws('|', \"ID\", \"R\", \"D\", \"S\") FROM \"CMP_PAIRS\".\"T\" ORDER BY \"ID\""),
      {QStringLiteral("1|0.30000000000000004|0.30000000000000004|a"),
       QStringLiteral("2|3.3333333333333334e-301|7.00000000000000000|0.3"),
       QStringLiteral("3|123456789.12345679"), QStringLiteral("4|-2|0.10000000000000000|b")});
  // A REAL primary key is read as the driver gives it and ordered by its value (9.5 before 10.5).
  ASSERT_TRUE(OpenSQLiteSource(
      QStringLiteral("CREATE TABLE K (R REAL PRIMARY KEY, N INTEGER, V REAL);"
                     "INSERT INTO K VALUES (10.5, 1, 0.1 + 0.2), (9.5, 2, 0.5), (0.25, 3, 1);"),
      QStringLiteral("K")));
  source = OpenODBCSource(SQLiteODBCConnectionString(), QString(), QString(), QString(), QStringLiteral("K"));
  Converge(
      ODBCKind.get(), source,
      {QStringLiteral("CREATE TABLE \"K\" (\"R\" DOUBLE PRECISION NOT NULL PRIMARY KEY, \"N\" INTEGER,"
                      " \"V\" DOUBLE PRECISION)"),
       QStringLiteral("INSERT INTO \"K\" VALUES (10.5, 1, 0.3), (9.5, 2, 0.5)")},
      QStringLiteral("K"), {1, 0, 1},
      QStringLiteral("SELECT concat_ws('|', \"R\", \"N\", \"V\") FROM \"CMP_PAIRS\".\"K\" ORDER BY \"R\""),
      {QStringLiteral("0.25|3|1"), QStringLiteral("9.5|2|0.5"),
       QStringLiteral("10.5|1|0.30000000000000004")});
}

// The same through ODBC for a REAL key, and for REALs SQLite keeps in NUMERIC and INTEGER columns:
// a key of 0.1 + 0.2 read as 0.3 met the target's 0.3 and the row was taken for one the target
// holds; 0.1 + 0.2 in an INTEGER column was written to the target as 0.3. The key still orders by
// value (9.5 before 10.5); integers and NULL stay what they are.
TEST_F(ComparisonGuardsTest, ASQLiteRealThroughODBCKeepsAllItsDigitsInTheKeyAndInAnyColumn) {
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(OpenSQLiteSource(
      QStringLiteral("CREATE TABLE KR (R REAL PRIMARY KEY, N NUMERIC, M INTEGER, B INTEGER);"
                     "INSERT INTO KR VALUES (0.1 + 0.2, 1, 2, 9223372036854775807), (9.5, 5, 7, -1),"
                     " (10.5, NULL, NULL, NULL), (0.25, 0.1 + 0.2, 1e-300 / 3, 0),"
                     " (0.5, 123456789.12345679, 0.1 + 0.2, 9007199254740993);"),
      QStringLiteral("KR")));
  TMetaFieldContainer* source =
      OpenODBCSource(SQLiteODBCConnectionString(), QString(), QString(), QString(), QStringLiteral("KR"));
  Converge(ODBCKind.get(), source,
           {QStringLiteral("CREATE TABLE \"KR\" (\"R\" DOUBLE PRECISION NOT NULL PRIMARY KEY,"
                           " \"N\" DOUBLE PRECISION, \"M\" DOUBLE PRECISION, \"B\" BIGINT)"),
            QStringLiteral("INSERT INTO \"KR\" VALUES (0.3, 1, 2, 9223372036854775807), (9.5, 5, 7, -1),"
                           " (10.5, NULL, NULL, NULL), (0.25, 0.3, 3.33333333333333e-301, 0),"
                           " (0.5, 123456789.123457, 0.3, 9007199254740992)")},
           QStringLiteral("KR"), {1, 1, 2},
           QStringLiteral("SELECT concat_ws('|', \"R\", \"N\", \"M\", \"B\") FROM \"CMP_PAIRS\".\"KR\""
                          " ORDER BY \"R\""),
           {QStringLiteral("0.25|0.30000000000000004|3.3333333333333334e-301|0"),
            QStringLiteral("0.30000000000000004|1|2|9223372036854775807"),
            QStringLiteral("0.5|123456789.12345679|0.30000000000000004|9007199254740993"),
            QStringLiteral("9.5|5|7|-1"), QStringLiteral("10.5")});
}

// A source read through its ODBC driver that fails after rows came (psqlODBC reads a server
// cursor in blocks: the division by zero of the last row arrives after the first blocks) fails the
// pair with the driver's error: the rows read so far are never taken for the whole table, which
// would make every target row past them target-only and deleted.
TEST_F(ComparisonGuardsTest, AnODBCSourceFailingInTheMiddleOfItsRowsFailsThePair) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  OpenPgSource(QStringLiteral("CREATE TABLE T0 (ID INTEGER PRIMARY KEY, N INTEGER);"
                              "INSERT INTO T0 SELECT g, g FROM generate_series(1, 5000) AS g;"
                              "ANALYZE T0;"
                              "CREATE VIEW T AS SELECT ID, 10 / (5000 - ID) AS N FROM T0;"),
               QStringLiteral("T0"));
  TMetaFieldContainer* source = OpenODBCSource(
      PgODBCConnectionString() + QStringLiteral(";UseDeclareFetch=1;Fetch=100"),
      qEnvironmentVariable("DB2PCP_TEST_PG_USER"), qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"),
      QLatin1String(kPgSchema), QStringLiteral("t"));
  TMetaFieldContainer* target = OpenDB2Target(
      {QStringLiteral("CREATE TABLE \"T\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"N\" INTEGER)"),
       QStringLiteral("INSERT INTO \"T\" SELECT g, 0 FROM generate_series(1, 5000) AS g")},
      QStringLiteral("T"));
  ASSERT_TRUE(source && target);
  auto pair = MakePair(source, target);
  QString error;
  TOwned<TDifferencesStorage> storage = Compare(pair.get(), ODBCKind.get(), &error);
  EXPECT_TRUE(error.contains(QStringLiteral("division by zero"))) << error.toStdString();
  if (storage) {
    EXPECT_EQ(storage->GetTargetOnlyRows()->GetRecordCount(), 0);
    EXPECT_FALSE(Synchronize(pair.get(), storage.get(), target, true, &error));
  }
  EXPECT_EQ(TargetRows(QStringLiteral("SELECT count(*) FROM \"CMP_PAIRS\".\"T\"")), QStringList{"5000"});
}

}  // namespace
namespace {

// A number an integer column of the target cannot hold whole (SQLite keeps 3.5 or 1e19 in an
// INTEGER column) fails the pair naming the row and the column, as a text there does, natively
// and through SQLite ODBC: it was rounded to 4 and wrapped around to -9223372036854775808, and the
// synchronization wrote those.
TEST_F(ComparisonGuardsTest, ANumberAnIntegerColumnCannotHoldWholeFailsThePair) {
  DB2_REQUIRE_STANDIN_ENV();
  const std::pair<const char*, const char*> cases[] = {{"3.5", "3.5 is no integer value"},
                                                       {"1e19", "1e+19 is no integer of 64 bits"}};
  for (const auto& [value, shown] : cases) {
    for (const bool odbc : {false, true}) {
      SCOPED_TRACE(std::string(value) + (odbc ? " through ODBC" : " natively"));
      TMetaFieldContainer* source =
          OpenSQLiteSource(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, N INTEGER);"
                                          "INSERT INTO T VALUES (1, 7), (2, %1);")
                               .arg(QLatin1String(value)),
                           QStringLiteral("T"));
      if (odbc)
        source = OpenODBCSource(SQLiteODBCConnectionString(), QString(), QString(), QString(),
                                QStringLiteral("T"));
      TMetaFieldContainer* target = OpenDB2Target(
          {QStringLiteral("CREATE TABLE \"T\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"N\" BIGINT)")},
          QStringLiteral("T"));
      ASSERT_TRUE(source && target);
      auto pair = MakePair(source, target);
      QString error;
      TOwned<TDifferencesStorage> storage =
          Compare(pair.get(), odbc ? ODBCKind.get() : SQLiteKind.get(), &error);
      EXPECT_EQ(error.toStdString(),
                QStringLiteral("Pair T -> CMP_PAIRS.T: the row with key (ID = 2) cannot be "
                               "kept: column N: %1: the integer column cannot hold it")
                    .arg(QLatin1String(shown))
                    .toStdString());
      if (storage) Synchronize(pair.get(), storage.get(), target, true, &error);
      EXPECT_EQ(TargetRows(QStringLiteral("SELECT count(*) FROM \"CMP_PAIRS\".\"T\"")), QStringList{"0"});
    }
  }
}

}  // namespace

// One source column feeding two target columns (a name kept under its old column too): both are
// compared and both written, the first as much as the last. The key feeds a second key column
// the same way.
TEST_F(ComparisonGuardsTest, ASourceColumnMappedToTwoTargetColumnsFillsBoth) {
  DB2_REQUIRE_STANDIN_ENV();
  Converge(
      SQLiteKind.get(),
      OpenSQLiteSource(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT);"
                                      "INSERT INTO T VALUES (1, 'a'), (2, 'b'), (3, 'c');"),
                       QStringLiteral("T")),
      {QStringLiteral("CREATE TABLE \"T\" (\"ID\" INTEGER NOT NULL, \"ID2\" INTEGER NOT NULL,"
                      " \"ALIAS\" VARCHAR(20), \"NAME\" VARCHAR(20))"),
       QStringLiteral("INSERT INTO \"T\" VALUES (2, 2, 'old', 'b'), (3, 3, 'c', 'c'), (4, 4, 'd', 'd')")},
      QStringLiteral("T"), {1, 1, 1},
      QStringLiteral("SELECT concat_ws('|', \"ID\", \"ID2\", \"ALIAS\", \"NAME\") FROM \"CMP_PAIRS\".\"T\""
                     " ORDER BY 1"),
      {QStringLiteral("1|1|a|a"), QStringLiteral("2|2|b|b"), QStringLiteral("3|3|c|c")},
      {QStringLiteral("ID"), QStringLiteral("ID2")},
      {{QStringLiteral("ID2"), QStringLiteral("ID")}, {QStringLiteral("ALIAS"), QStringLiteral("NAME")}});
}

// A PostgreSQL table may hold columns whose names differ only in letter case ("Name" and "name"):
// each target column gets the values of the very source column mapped to it, whichever of the two
// the driver lists first.
TEST_F(ComparisonGuardsTest, SourceColumnsDifferingOnlyInCaseKeepTheirOwnValues) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  TMetaFieldContainer* source = OpenPgSource(
      QStringLiteral("CREATE TABLE \"CASED\" (\"ID\" INTEGER PRIMARY KEY, \"Name\" TEXT, \"name\" TEXT);"
                     "INSERT INTO \"CASED\" VALUES (1, 'upper', 'lower'), (2, 'U2', 'l2');"),
      QStringLiteral("CASED"));
  Converge(
      PgKind.get(), source,
      {QStringLiteral("CREATE TABLE \"CASED\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"A\" VARCHAR(20),"
                      " \"B\" VARCHAR(20))"),
       QStringLiteral("INSERT INTO \"CASED\" VALUES (2, 'l2', 'old')")},
      QStringLiteral("CASED"), {1, 0, 1},
      QStringLiteral("SELECT concat_ws('|', \"ID\", \"A\", \"B\") FROM \"CMP_PAIRS\".\"CASED\" ORDER BY 1"),
      {QStringLiteral("1|lower|upper"), QStringLiteral("2|l2|U2")}, {},
      {{QStringLiteral("A"), QStringLiteral("name")}, {QStringLiteral("B"), QStringLiteral("Name")}});
}

// A key the user chose on columns that allow NULL: a NULL key part matches the other side's NULL,
// and the UPDATE and DELETE find the row by IS NULL (an "= NULL" would find none and leave the
// target as it was).
TEST_F(ComparisonGuardsTest, AChosenKeyHoldingNullsFindsItsRows) {
  DB2_REQUIRE_STANDIN_ENV();
  Converge(
      SQLiteKind.get(),
      OpenSQLiteSource(
          QStringLiteral("CREATE TABLE T (ID INTEGER, CODE TEXT, NAME TEXT);"
                         "INSERT INTO T VALUES (1, NULL, 'a'), (1, 'x', 'b'), (NULL, 'y', 'c');"),
          QStringLiteral("T")),
      {QStringLiteral("CREATE TABLE \"T\" (\"ID\" INTEGER, \"CODE\" VARCHAR(5), \"NAME\" VARCHAR(20))"),
       QStringLiteral("INSERT INTO \"T\" VALUES (1, NULL, 'old'), (2, NULL, 'gone'), (NULL, NULL, 'gone')")},
      QStringLiteral("T"), {2, 2, 1},
      QStringLiteral("SELECT concat_ws('|', coalesce(\"ID\"::text, '-'), coalesce(\"CODE\", '-'), \"NAME\")"
                     " FROM \"CMP_PAIRS\".\"T\" ORDER BY 1"),
      {QStringLiteral("-|y|c"), QStringLiteral("1|-|a"), QStringLiteral("1|x|b")},
      {QStringLiteral("ID"), QStringLiteral("CODE")});
}

// Text keys under collations that order otherwise than the target's bytes: a MariaDB
// case- and accent-insensitive PAD SPACE key, a PostgreSQL linguistic one, a SQLite NOCASE one and
// a Firebird UNICODE_CI one.
// Both sides are read in one order, so no row the target has is taken for a missing one.
TEST_F(ComparisonGuardsTest, TextKeysUnderSourceCollationsMeetTheTargetsRows) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString rows = QStringLiteral(
      "('a', 'new'), ('B', 'b'), ('b1', 'b1'), ('\u00e9', 'e'), ('Z', 'z'),"
      " ('_x', 'x'), ('a b', 'ab'), ('A1', 'a1')");
  const QStringList target = {
      QStringLiteral("CREATE TABLE \"K\" (\"ID\" VARCHAR(10) NOT NULL PRIMARY KEY, \"V\" VARCHAR(10))"),
      QStringLiteral(
          "INSERT INTO \"K\" VALUES ('a', 'old'), ('B', 'b'), ('Z', 'z'), ('e', 'e'), ('A1', 'a1'),"
          " ('a b', 'ab')")};
  const QString query = QStringLiteral(
      "SELECT concat_ws('|', \"ID\", \"V\") FROM \"CMP_PAIRS\".\"K\" ORDER BY \"ID\" COLLATE \"C\"");
  const QStringList converged = {QStringLiteral("A1|a1"), QStringLiteral("B|b"),     QStringLiteral("Z|z"),
                                 QStringLiteral("_x|x"),  QStringLiteral("a|new"),   QStringLiteral("a b|ab"),
                                 QStringLiteral("b1|b1"), QStringLiteral("\u00e9|e")};
  const QList<int> counts = {3, 1, 1};
  {
    SCOPED_TRACE("SQLite NOCASE");
    Converge(SQLiteKind.get(),
             OpenSQLiteSource(QStringLiteral("CREATE TABLE K (ID TEXT COLLATE NOCASE PRIMARY KEY, V TEXT);"
                                             "INSERT INTO K VALUES %1;")
                                  .arg(rows),
                              QStringLiteral("K")),
             target, QStringLiteral("K"), counts, query, converged);
  }
  if (HasPostgreSQLTestServer()) {
    SCOPED_TRACE("PostgreSQL linguistic");
    Converge(
        PgKind.get(),
        OpenPgSource(QStringLiteral("CREATE TABLE \"K\" (\"ID\" VARCHAR(10) COLLATE \"en-x-icu\" PRIMARY KEY,"
                                    " \"V\" TEXT); INSERT INTO \"K\" VALUES %1;")
                         .arg(rows),
                     QStringLiteral("K")),
        target, QStringLiteral("K"), counts, query, converged);
  }
  if (HasMySQLTestServer()) {
    SCOPED_TRACE("MariaDB case-insensitive");
    Converge(MyKind.get(),
             OpenMySource({QStringLiteral("CREATE TABLE K (ID VARCHAR(10) CHARACTER SET utf8mb4 COLLATE "
                                          "utf8mb4_general_ci NOT NULL PRIMARY KEY, V VARCHAR(10))"),
                           QStringLiteral("INSERT INTO K VALUES %1").arg(rows)},
                          {QStringLiteral("K")}, QStringLiteral("K")),
             target, QStringLiteral("K"), counts, query, converged);
  }
  if (HasFirebirdTestServer()) {
    SCOPED_TRACE("Firebird UNICODE_CI");
    QStringList statements = {QStringLiteral(
        "CREATE TABLE K (ID VARCHAR(10) CHARACTER SET UTF8 NOT NULL PRIMARY KEY COLLATE UNICODE_CI,"
        " V VARCHAR(10))")};
    for (const QString& row : rows.split(QStringLiteral(", ("))) {
      const QString values = row.startsWith(u'(') ? row : u'(' + row;
      statements << QStringLiteral("INSERT INTO K VALUES %1").arg(values);
    }
    Converge(FbKind.get(), OpenFbSource(statements, QStringLiteral("K")), target, QStringLiteral("K"), counts,
             query, converged);
  }
}

// Keys of different kinds of one family on the two sides meet by value: a NUMERIC against an
// INTEGER (1.00 is 1, and a whole -2.00 is written as -2), a BIGINT against a DECIMAL(31,0) at the ends of
// its range, a TIMESTAMP at midnight against a DATE; negative values order before positive ones on both
// sides.
TEST_F(ComparisonGuardsTest, KeysOfOneFamilyButDifferentTypesMeetByValue) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  struct TCase {
    const char* SourceType;
    const char* SourceValues;
    const char* TargetType;
    const char* TargetValues;
    QList<int> Counts;
    QStringList Converged;
  };
  const TCase cases[] = {
      {"NUMERIC(12,2)",
       "(-10.00, 'a'), (-2.00, 'b'), (1.00, 'new'), (100000000.00, 'c')",
       "INTEGER",
       "(-10, 'a'), (1, 'old'), (3, 'gone')",
       {2, 1, 1},
       {"-10|a", "-2|b", "1|new", "100000000|c"}},
      {"BIGINT",
       "(-9223372036854775808, 'a'), (9223372036854775806, 'b'), (9223372036854775807, 'new')",
       "DECIMAL(31,0)",
       "(-9223372036854775808, 'a'), (9223372036854775807, 'old'), (9223372036854775808, 'gone')",
       {1, 1, 1},
       {"-9223372036854775808|a", "9223372036854775806|b", "9223372036854775807|new"}},
      {"TIMESTAMP",
       "('1999-12-31 00:00:00', 'a'), ('2024-01-02 00:00:00', 'new'), ('2024-01-03 00:00:00', 'b')",
       "DATE",
       "('1999-12-31', 'a'), ('2024-01-02', 'old'), ('2024-01-04', 'gone')",
       {1, 1, 1},
       {"1999-12-31|a", "2024-01-02|new", "2024-01-03|b"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.SourceType);
    TMetaFieldContainer* source = OpenPgSource(
        QStringLiteral(
            "CREATE TABLE \"KK\" (\"ID\" %1 PRIMARY KEY, \"V\" TEXT); INSERT INTO \"KK\" VALUES %2;")
            .arg(QLatin1String(c.SourceType), QLatin1String(c.SourceValues)),
        QStringLiteral("KK"));
    Converge(PgKind.get(), source,
             {QStringLiteral("CREATE TABLE \"KK\" (\"ID\" %1 NOT NULL PRIMARY KEY, \"V\" VARCHAR(10))")
                  .arg(QLatin1String(c.TargetType)),
              QStringLiteral("INSERT INTO \"KK\" VALUES %1").arg(QLatin1String(c.TargetValues))},
             QStringLiteral("KK"), c.Counts,
             QStringLiteral("SELECT concat_ws('|', \"ID\", \"V\") FROM \"CMP_PAIRS\".\"KK\" ORDER BY \"ID\""),
             c.Converged);
  }
  // A fraction, or a whole number beyond 64 bits, no integer column holds: the pair fails naming the
  // row and the column.
  for (const char* value : {"2.50", "99999999999999999999.00"}) {
    SCOPED_TRACE(value);
    TMetaFieldContainer* source =
        OpenPgSource(QStringLiteral("CREATE TABLE \"KK\" (\"ID\" NUMERIC(24,2) PRIMARY KEY, \"V\" TEXT);"
                                    " INSERT INTO \"KK\" VALUES (%1, 'a');")
                         .arg(QLatin1String(value)),
                     QStringLiteral("KK"));
    TMetaFieldContainer* target = OpenDB2Target(
        {QStringLiteral("CREATE TABLE \"KK\" (\"ID\" BIGINT NOT NULL PRIMARY KEY, \"V\" VARCHAR(10))")},
        QStringLiteral("KK"));
    auto pair = MakePair(source, target);
    QString error;
    EXPECT_FALSE(Compare(pair.get(), PgKind.get(), &error));
    EXPECT_TRUE(error.contains(
        QStringLiteral("the row with key (ID = %1) cannot be kept: column ID: ").arg(QLatin1String(value))))
        << error.toStdString();
  }
}

namespace {

// PostgreSQL's time 24:00:00 is a DB2 TIME too, but the differences keep a time of day, which ends
// at 23:59:59.999999: such a row fails its pair naming pair, key and column, and the target keeps
// every row as it was, instead of the time arriving as 00:00:00 or the row being dropped.
TEST_F(ComparisonGuardsTest, APostgreSQLTimeOf24HoursFailsItsPairByKeyAndColumn) {
  DB2_REQUIRE_STANDIN_ENV();
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  TMetaFieldContainer* source =
      OpenPgSource(QStringLiteral("CREATE TABLE \"T\" (\"ID\" INTEGER PRIMARY KEY, \"V\" TIME, \"W\" TEXT);"
                                  "INSERT INTO \"T\" VALUES (1, '10:00:00', 'a'), (2, '24:00:00', 'b');"),
                   QStringLiteral("T"));
  TMetaFieldContainer* target = OpenDB2Target(
      {QStringLiteral(
           "CREATE TABLE \"T\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"V\" TIME, \"W\" VARCHAR(5))"),
       QStringLiteral("INSERT INTO \"T\" VALUES (1, '10:00:00', 'x'), (2, '23:00:00', 'b')")},
      QStringLiteral("T"));
  ASSERT_TRUE(source && target);
  const QString rows =
      QStringLiteral("SELECT concat_ws('|', \"ID\", \"V\", \"W\") FROM \"CMP_PAIRS\".\"T\" ORDER BY 1");
  const QStringList before = TargetRows(rows);
  auto pair = MakePair(source, target);
  QString error;
  TOwned<TDifferencesStorage> storage = Compare(pair.get(), PgKind.get(), &error);
  EXPECT_FALSE(storage);
  EXPECT_TRUE(error.startsWith(QStringLiteral(
      "Pair cmp_pairs_src.T -> CMP_PAIRS.T: the row with key (ID = 2) cannot be kept: column V: '24:00:00'")))
      << error.toStdString();
  EXPECT_EQ(TargetRows(rows), before);
}

}  // namespace
