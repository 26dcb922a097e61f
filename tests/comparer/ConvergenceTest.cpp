// Compare, synchronize, compare again: after a synchronization of the DB2 stand-in target the second
// comparison finds no difference. Exact decimals, microseconds, bytes, Unicode, NULLs and a
// mixed-case table name travel from a SQLite source (decimals and date-times kept as text) and
// from a PostgreSQL source.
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
#include <QTemporaryDir>

namespace {

const QStringList kTarget = {
    QStringLiteral(
        "CREATE TABLE \"Mixed Case\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"AMOUNT\" DECIMAL(31,2),"
        " \"STAMP\" TIMESTAMP(6), \"PAYLOAD\" public.BLOB, \"NOTE\" VARCHAR(40))"),
    QStringLiteral("INSERT INTO \"Mixed Case\" VALUES"
                   " (1, 1234567890123456789012345678.91, '2024-02-29 13:14:15.123456', '\\x00ff', 'same'),"
                   " (2, 1.10, '2024-01-01 00:00:00', NULL, 'old'),"
                   " (3, NULL, NULL, '\\x01', NULL),"
                   " (9, 5.00, '2020-01-01 00:00:00.000001', '\\x02', 'only in the target')"),
};

const char* const kSource =
    "CREATE TABLE \"Mixed Case\" (ID INTEGER PRIMARY KEY, AMOUNT TEXT, STAMP TEXT, PAYLOAD BLOB, NOTE TEXT);"
    "INSERT INTO \"Mixed Case\" VALUES (1, '1234567890123456789012345678.91', '2024-02-29 13:14:15.123456',"
    " x'00ff', 'same');"
    "INSERT INTO \"Mixed Case\" VALUES (2, '-9999999999999999999999999999.99', '2024-01-01 00:00:00.000001',"
    " x'00', 'Grüße, 世界 😀');"
    "INSERT INTO \"Mixed Case\" VALUES (3, '0.10', '1999-12-31 23:59:59.999999', NULL, 'it''s');"
    "INSERT INTO \"Mixed Case\" VALUES (4, NULL, NULL, NULL, NULL);"
    "INSERT INTO \"Mixed Case\" VALUES (5, '42.00', '2024-06-30 12:00:00.5', x'27005c', 'Ünïcödé');";

class ConvergenceTest : public ComparerSidesTest {
 protected:
  // Compares the pair and answers its storage (null after an error, which fails the test).
  TOwned<TDifferencesStorage> Compare(TDataComparisonPair* pair) {
    TMemTableBasedDifferencesStorageFactory factory;
    TDataComparisonOptions options;
    TCompareDataOperation op({pair}, TFieldValuesComparerClass(), kDefaultDataRowSets, &options, &factory);
    TOwned<TDifferencesStorage> result;
    op.SetOnPairCompared([&](auto*, TDataComparisonPair*, TOwned<TDifferencesStorage> storage) {
      result = std::move(storage);
    });
    op.SetOnError(
        [](auto*, TDataComparisonPair*, const QString& message) { ADD_FAILURE() << message.toStdString(); });
    op.Execute();
    return result;
  }
  static QList<int> Counts(TDifferencesStorage* storage) {
    return {storage->GetSourceOnlyRows()->GetRecordCount(), storage->GetTargetOnlyRows()->GetRecordCount(),
            storage->GetDifferentRows()->GetRecordCount()};
  }
  // Both roads, each on a fresh target: the script written and then run on the target, and the
  // statements executed directly.
  void ConvergeBothWays(TMetaFieldContainer* source) {
    ASSERT_TRUE(source);
    QTemporaryDir dir;
    const QString scriptName = dir.filePath(QStringLiteral("sync.sql"));
    for (bool direct : {false, true}) {
      SCOPED_TRACE(direct ? "direct" : "script");
      TMetaFieldContainer* target = OpenDB2Target(kTarget, QStringLiteral("Mixed Case"));
      ASSERT_TRUE(target);
      TDataComparisonPair pair(source, target, ResolverOver({source}), ResolverOver({target}));
      TComparisonFieldMappings* mappings = pair.GetMappings();
      for (int i = 0; i < mappings->GetCount(); ++i) {
        QString name;
        mappings->GetItem(i)->GetTargetColumnName(name);
        mappings->GetItem(i)->SetSourceColumn(ColumnOf(source, name));
      }

      TOwned<TDifferencesStorage> first = Compare(&pair);
      ASSERT_TRUE(first);
      EXPECT_EQ(Counts(first.get()), (QList<int>{2, 1, 2}));

      TPairToDifferencesStorageMap map;
      map.SetStorage(&pair, first.get());
      QBuffer log;
      log.open(QIODevice::WriteOnly);
      TEngConnection* connection = target->GetHost()->GetConnection();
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

      // concat_ws leaves NULLs out.
      EXPECT_EQ(
          TargetTable(),
          (QStringList{"1|1234567890123456789012345678.91|2024-02-29 13:14:15.123456|00ff|same",
                       QStringLiteral(
                           "2|-9999999999999999999999999999.99|2024-01-01 00:00:00.000001|00|Grüße, 世界 😀"),
                       "3|0.10|1999-12-31 23:59:59.999999|it's", "4",
                       QStringLiteral("5|42.00|2024-06-30 12:00:00.5|27005c|Ünïcödé")}));
      TOwned<TDifferencesStorage> second = Compare(&pair);
      ASSERT_TRUE(second);
      EXPECT_EQ(Counts(second.get()), (QList<int>{0, 0, 0})) << TargetTable().join(u'\n').toStdString();
    }
  }
  QStringList TargetTable() {
    return TargetRows(QStringLiteral(
        "SELECT concat_ws('|', \"ID\", \"AMOUNT\", \"STAMP\", encode(\"PAYLOAD\", 'hex'), \"NOTE\") FROM"
        " \"CMP_PAIRS\".\"Mixed Case\" ORDER BY \"ID\""));
  }
};

TEST_F(ConvergenceTest, SQLiteSourceAndDB2TargetConvergeByScriptAndDirectly) {
  DB2_REQUIRE_STANDIN_ENV();
  ConvergeBothWays(OpenSQLiteSource(QString::fromUtf8(kSource), QStringLiteral("Mixed Case")));
}

TEST_F(ConvergenceTest, PostgreSQLSourceAndDB2TargetConvergeByScriptAndDirectly) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  ConvergeBothWays(OpenPgSource(
      QString::fromUtf8(
          "CREATE TABLE \"Mixed Case\" (\"ID\" INTEGER PRIMARY KEY, \"AMOUNT\" NUMERIC(31,2), \"STAMP\" "
          "TIMESTAMP(6),"
          " \"PAYLOAD\" BYTEA, \"NOTE\" VARCHAR(40));"
          "INSERT INTO \"Mixed Case\" VALUES (1, 1234567890123456789012345678.91, '2024-02-29 "
          "13:14:15.123456',"
          " '\\x00ff', 'same'),"
          " (2, -9999999999999999999999999999.99, '2024-01-01 00:00:00.000001', '\\x00', 'Grüße, 世界 😀'),"
          " (3, 0.10, '1999-12-31 23:59:59.999999', NULL, 'it''s'), (4, NULL, NULL, NULL, NULL),"
          " (5, 42.00, '2024-06-30 12:00:00.5', '\\x27005c', 'Ünïcödé');"),
      QStringLiteral("Mixed Case")));
}

}  // namespace
