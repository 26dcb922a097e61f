// Comparison pairs on real sides: a SQLite file and a PostgreSQL scratch schema as sources, the DB2
// stand-in as target. The SELECT each side runs (exact text, and the rows it returns on its
// server), the errors of an incomplete pair, the filter check, and the column mappings that
// follow the target.

#include "ComparerSides.h"
#include "QStringPrinter.h"
#include "uDataComparisonPair.h"

#include <gtest/gtest.h>

namespace {

// Mixed case, a blank and reserved words in table and column names on both sides; a two-column
// key of a number and a text whose values differ only in letter case (byte order: "B" < "a" < "b",
// which a linguistic collation would not give).
const char* const kSQLiteSource =
    "CREATE TABLE \"Order\" (\"Id\" INTEGER NOT NULL, \"Line No\" VARCHAR(10) NOT NULL,"
    " \"select\" VARCHAR(50), \"Amount\" DOUBLE, \"Note\" VARCHAR(20), PRIMARY KEY (\"Id\", \"Line No\"));"
    "INSERT INTO \"Order\" VALUES (1, 'b', 'a', 1.5, 'x');"
    "INSERT INTO \"Order\" VALUES (1, 'B', 'a', 3, 'v');"
    "INSERT INTO \"Order\" VALUES (1, 'a', 'b', 2.5, 'y');"
    "INSERT INTO \"Order\" VALUES (2, 'a', 'a', NULL, NULL);"
    "INSERT INTO \"Order\" VALUES (3, 'a', 'c', 4, 'z');"
    "INSERT INTO \"Order\" VALUES (0, 'a', 'c', 5, 'w');";

const QStringList kDB2Target = {
    QStringLiteral("CREATE TABLE \"Order\" (\"Id\" INTEGER NOT NULL, \"Line No\" VARCHAR(10) NOT NULL,"
                   " \"select\" VARCHAR(20), \"AMOUNT\" INTEGER, \"Note\" VARCHAR(20) NOT NULL,"
                   " PRIMARY KEY (\"Id\", \"Line No\"))"),
    QStringLiteral(
        "INSERT INTO \"Order\" VALUES (1, 'b', 'b', 2, 'y'), (1, 'a', 'a', 3, 'v'), (1, 'B', 'a', 3, 'v'),"
        " (2, 'a', 'a', 3, 'v'), (4, 'a', 'c', 7, 'u')"),
};

class DataComparisonPairTest : public ComparerSidesTest {
 protected:
  // The target's columns mapped by name from the source's (case-insensitive, as a user would pick
  // them): "AMOUNT" takes "Amount".
  static void MapByName(TDataComparisonPair& pair) {
    TComparisonFieldMappings* mappings = pair.GetMappings();
    for (int i = 0; i < mappings->GetCount(); ++i) {
      TComparisonFieldMapping* mapping = mappings->GetItem(i);
      QString name;
      mapping->GetTargetColumnName(name);
      TMetaObjectList* columns = pair.GetSourceTable()->GetFields();
      for (int j = 0; j < columns->GetCount(); ++j)
        if (columns->GetItem(j)->GetName().compare(name, Qt::CaseInsensitive) == 0)
          mapping->SetSourceColumn(static_cast<TMetaField*>(columns->GetItem(j)));
    }
  }
  QString SourceSelect(TDataComparisonPair& pair, TDBACoreClassManager* kind) {
    TCurrentKind current(kind);
    QString sql;
    pair.GetSourceSelectSQL(sql);
    return sql;
  }
  QString TargetSelect(TDataComparisonPair& pair) {
    TCurrentKind current(DB2Kind.get());
    QString sql;
    pair.GetTargetSelectSQL(sql);
    return sql;
  }
};

TEST_F(DataComparisonPairTest, SQLiteSourceAndDB2TargetSelectQuotedColumnsFilteredAndOrderedByBothKeys) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source = OpenSQLiteSource(QString::fromLatin1(kSQLiteSource), QStringLiteral("Order"));
  TMetaFieldContainer* target = OpenDB2Target(kDB2Target, QStringLiteral("Order"));
  ASSERT_NE(source, nullptr);
  ASSERT_NE(target, nullptr);
  TDataComparisonPair pair(source, target, ResolverOver({source}), ResolverOver({target}));
  MapByName(pair);
  ASSERT_EQ(pair.GetComparisonKeyCount(), 2);
  // An OR in either filter stays inside the pair's parentheses.
  pair.SetSourceFilter(QStringLiteral("\"select\" = 'a' OR \"Id\" = 0"));
  pair.SetTargetFilter(QStringLiteral("\"select\" = 'a' OR \"Id\" = 4"));

  const QString sourceSql = SourceSelect(pair, SQLiteKind.get());
  const QString targetSql = TargetSelect(pair);
  EXPECT_EQ(
      sourceSql,
      "SELECT Id, \"Line No\", \"select\", Amount, Note FROM \"Order\" WHERE (\"select\" = 'a' OR \"Id\" = 0)"
      " ORDER BY Id COLLATE BINARY ASC, \"Line No\" COLLATE BINARY ASC");
  EXPECT_EQ(targetSql,
            "SELECT \"Id\", \"Line No\", \"select\", AMOUNT, \"Note\" FROM CMP_PAIRS.\"Order\""
            " WHERE (\"select\" = 'a' OR \"Id\" = 4) ORDER BY \"Id\" ASC NULLS FIRST, VARBINARY(\"Line No\") "
            "ASC NULLS FIRST");
  EXPECT_EQ(Rows(source, sourceSql),
            QStringList({"0|a|c|5|w", "1|B|a|3|v", "1|b|a|1.5|x", "2|a|a|<null>|<null>"}));
  EXPECT_EQ(Rows(target, targetSql), QStringList({"1|B|a|3|v", "1|a|a|3|v", "2|a|a|3|v", "4|a|c|7|u"}));
}

TEST_F(DataComparisonPairTest, PostgreSQLSourceSelectsQuotedColumnsOfAMixedCaseTable) {
  PG_REQUIRE_SERVER();
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source = OpenPgSource(
      QStringLiteral("CREATE TABLE \"Order\" (\"Id\" integer NOT NULL, \"Line No\" varchar(10) NOT NULL,"
                     " \"select\" varchar(50), amount double precision, \"Note\" varchar(20),"
                     " PRIMARY KEY (\"Id\", \"Line No\"));"
                     "INSERT INTO \"Order\" VALUES (1, 'b', 'a', 1.5, 'x'), (1, 'B', 'b', 2.5, 'y'), (0, "
                     "'a', 'a', 5, NULL);"),
      QStringLiteral("Order"));
  TMetaFieldContainer* target = OpenDB2Target(kDB2Target, QStringLiteral("Order"));
  ASSERT_NE(source, nullptr);
  ASSERT_NE(target, nullptr);
  TDataComparisonPair pair(source, target, ResolverOver({source}), ResolverOver({target}));
  MapByName(pair);
  pair.SetSourceFilter(QStringLiteral("\"select\" = 'a' OR amount > 2"));

  const QString sourceSql = SourceSelect(pair, PgKind.get());
  EXPECT_EQ(sourceSql,
            "SELECT \"Id\", \"Line No\", \"select\", amount, \"Note\" FROM cmp_pairs_src.\"Order\""
            " WHERE (\"select\" = 'a' OR amount > 2) ORDER BY \"Id\" ASC NULLS FIRST, \"Line No\" COLLATE "
            "\"C\" ASC NULLS FIRST");
  EXPECT_EQ(Rows(source, sourceSql), QStringList({"0|a|a|5|<null>", "1|B|b|2.5|y", "1|b|a|1.5|x"}));
}

// A pair builds no SQL for a side without its object, nor without a key.
TEST_F(DataComparisonPairTest, IncompletePairsRaiseBeforeAnySQL) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source = OpenSQLiteSource(QString::fromLatin1(kSQLiteSource), QStringLiteral("Order"));
  TMetaFieldContainer* target = OpenDB2Target(kDB2Target, QStringLiteral("Order"));
  ASSERT_NE(source, nullptr);
  ASSERT_NE(target, nullptr);
  TCurrentKind kind(DB2Kind.get());
  const auto message = [](auto&& build) -> QString {
    try {
      build();
    } catch (const Exception& e) {
      return e.ClassName() + QStringLiteral(": ") + e.Message();
    }
    return QString();
  };

  TDataComparisonPair noSource(nullptr, target, {}, ResolverOver({target}));
  QString sql;
  EXPECT_EQ(message([&] { noSource.GetSourceSelectSQL(sql); }),
            "ETableMappingError: Source table must be assigned");
  TDataComparisonPair noTarget(source, nullptr, ResolverOver({source}), {});
  EXPECT_EQ(message([&] { noTarget.GetTargetSelectSQL(sql); }),
            "ETableMappingError: Target table must be assigned");

  // The target's primary key made both keys; without them, or with the key columns unmapped,
  // there is no comparison key.
  TDataComparisonPair pair(source, target, ResolverOver({source}), ResolverOver({target}));
  MapByName(pair);
  pair.GetMappings()->GetItem(0)->SetSourceColumn(nullptr);
  pair.GetMappings()->GetItem(1)->SetIsComparisonKey(false);
  EXPECT_FALSE(pair.HasComparisonKey());
  EXPECT_EQ(message([&] { pair.GetSourceSelectSQL(sql); }),
            "EPrimaryKeyFieldsError: It must be at least one comparison key");
  EXPECT_EQ(message([&] { pair.GetTargetSelectSQL(sql); }),
            "EPrimaryKeyFieldsError: It must be at least one comparison key");
}

}  // namespace
