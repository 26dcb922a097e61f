// Comparison pairs on real sides: a SQLite file and a PostgreSQL scratch schema as sources, the DB2
// stand-in as target. The SELECT each side runs (exact text, and the rows it returns on its
// server), the errors of an incomplete pair, the filter check, and the column mappings that
// follow the target.

#include "ComparerSides.h"
#include "QStringPrinter.h"
#include "uDataComparisonPair.h"
#include "uXMLStorage.h"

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
    QStringLiteral("CREATE TABLE \"Copy\" (\"Note\" VARCHAR(20), \"Id\" INTEGER NOT NULL PRIMARY KEY)"),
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
  // The SQLite source's and the DB2 target's "Order" (Source, Target); false when either is
  // missing.
  bool OpenSQLiteOrders() {
    Source = OpenSQLiteSource(QString::fromLatin1(kSQLiteSource), QStringLiteral("Order"));
    Target = OpenDB2Target(kDB2Target, QStringLiteral("Order"));
    return Source && Target;
  }
  // A pair over Source and Target, mapped by name.
  TOwned<TDataComparisonPair> MappedPair() {
    auto pair = MakeOwned<TDataComparisonPair>(Source, Target, SourceResolver(), TargetResolver());
    MapByName(*pair);
    return pair;
  }

  // Resolvers that look the names up where the sides keep their objects now.
  TDataComparisonPair::TResolver SourceResolver() {
    return [this](TMetaObjectReference* reference, TMetaObject*& object) {
      object = SQLiteObject(reference->GetName());
    };
  }
  TDataComparisonPair::TResolver TargetResolver() {
    return [this](TMetaObjectReference* reference, TMetaObject*& object) {
      const QString prefix = QLatin1String(kTargetSchema) + u'.';
      object = reference->GetName().startsWith(prefix) ? DB2Object(reference->GetName().mid(prefix.size()))
                                                       : nullptr;
    };
  }
  // The pair's "pair" node as the project file writes it.
  static QString PairXml(TDataComparisonPair& pair) {
    TStorageItem node(QStringLiteral("pair"));
    pair.SaveToStorage(&node);
    TXMLStoringVisitor visitor;
    node.Accept(&visitor);
    return visitor.GetText();
  }
  // A new pair read from the node's XML.
  TOwned<TDataComparisonPair> LoadPair(const QString& xml) {
    TXMLRestorer restorer;
    restorer.LoadFromText(xml);
    auto pair = MakeOwned<TDataComparisonPair>(SourceResolver(), TargetResolver());
    if (restorer.Root()) pair->LoadFromStorage(restorer.Root());
    return pair;
  }
  // Each mapping as "target<-source", with " key" for a key.
  static QStringList MappingsText(TDataComparisonPair& pair) {
    QStringList lines;
    for (int i = 0; i < pair.GetMappings()->GetCount(); ++i) {
      TComparisonFieldMapping* mapping = pair.GetMappings()->GetItem(i);
      QString target, source;
      mapping->GetTargetColumnName(target);
      mapping->GetSourceColumnName(source);
      lines << target + QStringLiteral("<-") + source +
                   (mapping->GetIsComparisonKey() ? QStringLiteral(" key") : QString());
    }
    return lines;
  }
  static QStringList Names(TDataComparisonPairList& pairs) {
    QStringList names;
    for (int i = 0; i < pairs.GetCount(); ++i) names << pairs.GetItem(i)->GetTargetName();
    return names;
  }

  TMetaFieldContainer* Source = nullptr;
  TMetaFieldContainer* Target = nullptr;
};

// Counts the notifications it hears.
class TChangeCounter : public TObject {
 public:
  explicit TChangeCounter(int& count) : FCount(count) {}
  TNotifyEvent Event() { return TNotifyEvent::Bind<&TChangeCounter::Changed>(this); }

 private:
  void Changed(TObject*) { ++FCount; }
  int& FCount;
};

// The class and message of what the call raises; empty when it raises nothing.
template <typename F>
QString RaisedBy(F&& call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.ClassName() + QStringLiteral(": ") + e.Message();
  }
  return QString();
}

TEST_F(DataComparisonPairTest, SQLiteSourceAndDB2TargetSelectQuotedColumnsFilteredAndOrderedByBothKeys) {
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(OpenSQLiteOrders());
  TOwned<TDataComparisonPair> owned = MappedPair();
  TDataComparisonPair& pair = *owned;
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
  EXPECT_EQ(Rows(Source, sourceSql),
            QStringList({"0|a|c|5|w", "1|B|a|3|v", "1|b|a|1.5|x", "2|a|a|<null>|<null>"}));
  EXPECT_EQ(Rows(Target, targetSql), QStringList({"1|B|a|3|v", "1|a|a|3|v", "2|a|a|3|v", "4|a|c|7|u"}));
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
  // A plain table is read without the rows of tables that inherit from it.
  EXPECT_EQ(sourceSql,
            "SELECT \"Id\", \"Line No\", \"select\", amount, \"Note\" FROM ONLY cmp_pairs_src.\"Order\""
            " WHERE (\"select\" = 'a' OR amount > 2) ORDER BY \"Id\" ASC NULLS FIRST, \"Line No\" COLLATE "
            "\"C\" ASC NULLS FIRST");
  EXPECT_EQ(Rows(source, sourceSql), QStringList({"0|a|a|5|<null>", "1|B|b|2.5|y", "1|b|a|1.5|x"}));
}

// A pair builds no SQL for a side without its object, nor without a key.
TEST_F(DataComparisonPairTest, IncompletePairsRaiseBeforeAnySQL) {
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(OpenSQLiteOrders());
  TCurrentKind kind(DB2Kind.get());
  QString sql;
  TDataComparisonPair noSource(nullptr, Target, {}, ResolverOver({Target}));
  EXPECT_EQ(RaisedBy([&] { noSource.GetSourceSelectSQL(sql); }),
            "ETableMappingError: Source table must be assigned");
  TDataComparisonPair noTarget(Source, nullptr, ResolverOver({Source}), {});
  EXPECT_EQ(RaisedBy([&] { noTarget.GetTargetSelectSQL(sql); }),
            "ETableMappingError: Target table must be assigned");

  // The target's primary key made both keys; without them, or with the key columns unmapped,
  // there is no comparison key.
  TOwned<TDataComparisonPair> pair = MappedPair();
  pair->GetMappings()->GetItem(0)->SetSourceColumn(nullptr);
  pair->GetMappings()->GetItem(1)->SetIsComparisonKey(false);
  EXPECT_FALSE(pair->HasComparisonKey());
  EXPECT_EQ(RaisedBy([&] { pair->GetSourceSelectSQL(sql); }),
            "EPrimaryKeyFieldsError: It must be at least one comparison key");
  EXPECT_EQ(RaisedBy([&] { pair->GetTargetSelectSQL(sql); }),
            "EPrimaryKeyFieldsError: It must be at least one comparison key");

  // A source column that feeds no target column would list a column on one side only.
  TOwned<TDataComparisonPair> uneven = MappedPair();
  uneven->GetMappings()->AddNew()->SetSourceColumn(ColumnOf(Source, QStringLiteral("Amount")));
  const QString fault =
      "EFieldMappingError: The source column Amount of the pair of CMP_PAIRS.Order is mapped to no "
      "target column";
  EXPECT_EQ(RaisedBy([&] { uneven->GetSourceSelectSQL(sql); }), fault);
  EXPECT_EQ(RaisedBy([&] { uneven->GetTargetSelectSQL(sql); }), fault);
}

// The warnings of each column mapping, on both source kinds, and those of the pair as mappings go.
TEST_F(DataComparisonPairTest, WarningsOfMappingsAndPairs) {
  PG_REQUIRE_SERVER();
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(OpenSQLiteOrders());
  TMetaFieldContainer* pgSource = OpenPgSource(
      QStringLiteral("CREATE TABLE \"Order\" (\"Id\" integer NOT NULL, \"Line No\" varchar(10) NOT NULL,"
                     " \"select\" varchar(50), amount double precision, \"Note\" varchar(20),"
                     " PRIMARY KEY (\"Id\", \"Line No\"));"),
      QStringLiteral("Order"));
  ASSERT_NE(pgSource, nullptr);
  // Target columns: INTEGER NOT NULL, VARCHAR(10) NOT NULL, VARCHAR(20), INTEGER,
  // VARCHAR(20) NOT NULL.
  const QList<TMappingWarnings> expected = {
      {},
      {},
      {{wlWarning, wcPossibleTruncation}},  // VARCHAR(50) into VARCHAR(20)
      {{wlWarning, wcConversionMayFail}},   // a floating value into an integer
      {{wlWarning, wcNotNullViolation}},    // a nullable column into a NOT NULL one
  };
  for (TMetaFieldContainer* source : {Source, pgSource}) {
    SCOPED_TRACE(source->GetQualifiedName().toStdString());
    TDataComparisonPair pair(source, Target, ResolverOver({source}), ResolverOver({Target}));
    MapByName(pair);
    ASSERT_EQ(pair.GetMappings()->GetCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
      TMappingWarnings warnings;
      pair.GetMappings()->GetItem(i)->GetWarnings(warnings);
      EXPECT_EQ(warnings, expected[i]) << "mapping " << i;
    }
  }

  const auto pairWarnings = [](TDataComparisonPair& pair) {
    TMappingWarnings warnings;
    pair.GetWarnings(warnings);
    return warnings;
  };
  TOwned<TDataComparisonPair> pair = MappedPair();
  EXPECT_EQ(pairWarnings(*pair), TMappingWarnings());
  EXPECT_FALSE(pair->HasErrors());
  pair->GetMappings()->GetItem(4)->SetSourceColumn(nullptr);
  EXPECT_EQ(pairWarnings(*pair), TMappingWarnings({{wlNotice, wcUnmappedTargetColumns}}));
  EXPECT_FALSE(pair->HasErrors());
  pair->GetMappings()->GetItem(0)->SetIsComparisonKey(false);
  pair->GetMappings()->GetItem(1)->SetIsComparisonKey(false);
  EXPECT_EQ(pairWarnings(*pair),
            TMappingWarnings({{wlError, wcNoComparisonKey}, {wlNotice, wcUnmappedTargetColumns}}));
  EXPECT_TRUE(pair->HasErrors());
  for (int i = 0; i < pair->GetMappings()->GetCount(); ++i)
    pair->GetMappings()->GetItem(i)->SetSourceColumn(nullptr);
  EXPECT_EQ(pairWarnings(*pair), TMappingWarnings({{wlError, wcNoMappedColumns}}));
  pair->SetSourceTable(nullptr);
  EXPECT_EQ(pairWarnings(*pair), TMappingWarnings({{wlError, wcNoSourceObject}}));
  EXPECT_TRUE(pair->HasErrors());
}

// A filter check runs the filter on the side's server without fetching a row: a valid filter
// passes, a wrong one raises the server's own error. A filter that would close the pair's
// parentheses (and so reach past them) is refused before it reaches a server.
TEST_F(DataComparisonPairTest, FilterCheckRunsOnEachSidesServer) {
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(OpenSQLiteOrders());
  TOwned<TDataComparisonPair> pair = MappedPair();
  QString sql;
  {
    TCurrentKind kind(SQLiteKind.get());
    pair->GetSourceFilterCheckSQL(QStringLiteral("  "), sql);
    EXPECT_EQ(sql, "SELECT * FROM \"Order\" WHERE 1 = 0");
    pair->GetSourceFilterCheckSQL(QStringLiteral("\"select\" = 'a' OR \"Id\" > 1"), sql);
    EXPECT_EQ(sql, "SELECT * FROM \"Order\" WHERE (1 = 0) AND (\r\n\"select\" = 'a' OR \"Id\" > 1\r\n)");
    EXPECT_EQ(RaisedBy([&] { pair->CheckSourceFilter(QStringLiteral("\"select\" = 'a' OR \"Id\" > 1")); }),
              "");
    EXPECT_EQ(RaisedBy([&] { pair->CheckSourceFilter(QString()); }), "");
    EXPECT_EQ(RaisedBy([&] { pair->CheckSourceFilter(QStringLiteral("Missing = 1")); }),
              "EExecQueryError: SQL Error: no such column: Missing");
  }
  {
    TCurrentKind kind(DB2Kind.get());
    pair->GetTargetFilterCheckSQL(QStringLiteral("\"Id\" = 4"), sql);
    EXPECT_EQ(sql, "SELECT * FROM CMP_PAIRS.\"Order\" WHERE (1 = 0) AND (\r\n\"Id\" = 4\r\n)");
    EXPECT_EQ(RaisedBy([&] { pair->CheckTargetFilter(QStringLiteral("\"Id\" = 4 OR AMOUNT > 1")); }), "");
    EXPECT_TRUE(RaisedBy([&] {
                  pair->CheckTargetFilter(QStringLiteral("NOTHING = 1"));
                }).startsWith("EExecQueryError: ERROR: column \"nothing\" does not exist"));

    const QStringList escaping = {
        QStringLiteral("\"Id\" = 4) OR (1 = 1"),
        QStringLiteral("\"Id\" = 4 -- and more"),
        QStringLiteral("\"Id\" = 4; DELETE FROM \"Order\""),
        QStringLiteral("\"Note\" = 'open"),
    };
    for (const QString& filter : escaping) {
      SCOPED_TRACE(filter.toStdString());
      pair->SetTargetFilter(filter);
      EXPECT_TRUE(
          RaisedBy([&] { pair->GetTargetSelectSQL(sql); }).startsWith("ETableMappingError: The filter of"));
      EXPECT_TRUE(
          RaisedBy([&] { pair->CheckTargetFilter(filter); }).startsWith("ETableMappingError: The filter of"));
    }
    // Parentheses, semicolons and dashes inside quoted texts and names, and closed comments, are
    // the filter's own.
    pair->SetTargetFilter(QStringLiteral("\"Note\" <> ')--;' AND /* ( */ \"select\" <> '''(' -- x\n"));
    EXPECT_EQ(RaisedBy([&] { pair->CheckTargetFilter(pair->GetTargetFilter()); }), "");
    // A backslash-escaped quote is MySQL's reading: DB2 reads the backslash as itself, so there the
    // quote closes the text and the rest opens one that never closes.
    EXPECT_TRUE(RaisedBy([&] {
                  pair->GetTargetFilterCheckSQL(QStringLiteral("\"Note\" = 'it\\'s (open'"), sql);
                }).startsWith("ETableMappingError: The filter of"));
    pair->GetTargetSelectSQL(sql);
    EXPECT_EQ(Rows(Target, sql).size(), 5);
  }
}

// The project's "pair" node: written, read back into a new pair and written again, it is the same;
// a blank filter is not written.
TEST_F(DataComparisonPairTest, PairRoundTripsThroughTheProjectStorage) {
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(OpenSQLiteOrders());
  TOwned<TDataComparisonPair> pair = MappedPair();
  pair->GetMappings()->GetItem(4)->SetSourceColumn(nullptr);
  pair->GetMappings()->GetItem(2)->SetIsComparisonKey(true);
  pair->SetSourceFilter(QStringLiteral("\"select\" = 'a'\r\nOR \"Id\" = 0"));
  pair->SetTargetFilter(QStringLiteral(" \r\n "));
  const QString xml = PairXml(*pair);
  EXPECT_EQ(
      xml,
      "<pair source_name=\"Order\" target_name=\"CMP_PAIRS.Order\" source_filter=\"&quot;select&quot; = "
      "'a'&#13;&#10;OR &quot;Id&quot; = 0\">\r\n"
      "  <mappings>\r\n"
      "    <field_mapping source=\"Id\" target=\"Id\" is_comparison_key=\"true\"/>\r\n"
      "    <field_mapping source=\"Line No\" target=\"Line No\" is_comparison_key=\"true\"/>\r\n"
      "    <field_mapping source=\"select\" target=\"select\" is_comparison_key=\"true\"/>\r\n"
      "    <field_mapping source=\"Amount\" target=\"AMOUNT\" is_comparison_key=\"false\"/>\r\n"
      "    <field_mapping source=\"\" target=\"Note\" is_comparison_key=\"false\"/>\r\n"
      "  </mappings>\r\n"
      "</pair>\r\n");

  TOwned<TDataComparisonPair> loaded = LoadPair(xml);
  EXPECT_EQ(PairXml(*loaded), xml);
  EXPECT_EQ(loaded->GetSourceTable(), Source);
  EXPECT_EQ(loaded->GetTargetTable(), Target);
  EXPECT_EQ(SourceSelect(*loaded, SQLiteKind.get()), SourceSelect(*pair, SQLiteKind.get()));
  EXPECT_EQ(TargetSelect(*loaded), TargetSelect(*pair));

  // A pair whose objects are not there keeps its names.
  TOwned<TDataComparisonPair> unresolved =
      LoadPair("<pair source_name=\"Gone\" target_name=\"CMP_PAIRS.Gone\">\r\n  <mappings/>\r\n</pair>\r\n");
  EXPECT_EQ(unresolved->GetTargetTable(), nullptr);
  EXPECT_EQ(PairXml(*unresolved),
            "<pair source_name=\"Gone\" target_name=\"CMP_PAIRS.Gone\">\r\n  <mappings/>\r\n</pair>\r\n");
}

// Stored mappings meet the target's columns as they are now: one whose target column was
// dropped is gone, one whose source column is missing stays unmapped, and a column added since
// has no mapping. Without stored mappings the pair has one per target column.
TEST_F(DataComparisonPairTest, StoredMappingsMeetTheColumnsOfToday) {
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(OpenSQLiteOrders());
  TOwned<TDataComparisonPair> pair = LoadPair(
      "<pair source_name=\"Order\" target_name=\"CMP_PAIRS.Order\">\r\n"
      "  <MAPPINGS>\r\n"
      "    <field_mapping source=\"Id\" target=\"Id\" is_comparison_key=\"true\"/>\r\n"
      "    <field_mapping source=\"Gone\" target=\"Line No\" is_comparison_key=\"true\"/>\r\n"
      "    <field_mapping source=\"select\" target=\"Dropped\" is_comparison_key=\"false\"/>\r\n"
      "    <field_mapping source=\"Amount\" target=\"AMOUNT\"/>\r\n"
      "  </MAPPINGS>\r\n"
      "</pair>\r\n");
  EXPECT_EQ(MappingsText(*pair), QStringList({"Id<-Id key", "Line No<- key", "AMOUNT<-Amount"}));
  EXPECT_EQ(pair->GetSourceFilter(), "");

  TOwned<TDataComparisonPair> rebuilt =
      LoadPair("<pair source_name=\"Order\" target_name=\"CMP_PAIRS.Order\"/>\r\n");
  EXPECT_EQ(MappingsText(*rebuilt),
            QStringList({"Id<- key", "Line No<- key", "select<-", "AMOUNT<-", "Note<-"}));
}

// The mappings follow the target: its columns as the server changes them, another target object,
// a target that goes away. A source column that goes away leaves its mapping unmapped.
TEST_F(DataComparisonPairTest, MappingsFollowTheTargetsColumns) {
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(OpenSQLiteOrders());
  TOwned<TDataComparisonPair> pair = MappedPair();
  pair->GetMappings()->GetItem(3)->SetIsComparisonKey(true);
  int changes = 0;
  TChangeCounter counter(changes);
  pair->SetOnChanged(counter.Event());
  TCurrentKind kind(DB2Kind.get());

  TargetExec(QStringLiteral("ALTER TABLE \"CMP_PAIRS\".\"Order\" ADD \"Extra\" INTEGER"));
  TargetExec(QStringLiteral("ALTER TABLE \"CMP_PAIRS\".\"Order\" DROP \"select\" CASCADE"));
  Target->RefreshDefault();
  // The key flags come from the target's primary key again.
  EXPECT_EQ(MappingsText(*pair),
            QStringList({"Id<-Id key", "Line No<-Line No key", "AMOUNT<-Amount", "Note<-Note", "Extra<-"}));
  EXPECT_GT(changes, 0);

  TMetaFieldContainer* copy = DB2Object(QStringLiteral("Copy"));
  ASSERT_NE(copy, nullptr);
  // Another target object in place of the first keeps the sources of the columns of the same
  // names; another name drops the object first, and the one it resolves to starts unmapped.
  changes = 0;
  pair->SetTargetTable(copy);
  EXPECT_EQ(changes, 1);  // the rebuilt mappings tell it once
  EXPECT_EQ(pair->GetTargetName(), "CMP_PAIRS.Copy");
  EXPECT_EQ(MappingsText(*pair), QStringList({"Note<-Note", "Id<-Id key"}));
  pair->SetTargetName(QStringLiteral("CMP_PAIRS.Order"));
  EXPECT_EQ(pair->GetMappings()->GetCount(), 0);
  EXPECT_EQ(pair->GetTargetTable(), Target);
  EXPECT_EQ(MappingsText(*pair), QStringList({"Id<- key", "Line No<- key", "AMOUNT<-", "Note<-", "Extra<-"}));
  pair->SetTargetTable(copy);
  MapByName(*pair);

  {
    TCurrentKind sourceKind(SQLiteKind.get());
    Source->GetFields()->Remove(ColumnOf(Source, QStringLiteral("Note")));
  }
  EXPECT_EQ(MappingsText(*pair), QStringList({"Note<-", "Id<-Id key"}));
  QStringList names;
  pair->GetSourceColumnNames(names);
  EXPECT_EQ(names, QStringList({"Id"}));

  // The target object goes: no mappings, and no listener left on its columns.
  copy->GetOwnerList()->Remove(copy);
  EXPECT_EQ(pair->GetMappings()->GetCount(), 0);
  EXPECT_EQ(pair->GetTargetName(), "CMP_PAIRS.Copy");
}

// The pairs of a project in their order: found by target, reordered by the user, read from the
// project's node; a pair freed elsewhere leaves every list that refers to it.
TEST_F(DataComparisonPairTest, PairListFindsReordersAndReadsPairs) {
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(OpenSQLiteOrders());
  TDataComparisonPairList pairs(true);
  TXMLRestorer restorer;
  restorer.LoadFromText(
      "<data_comparison_pairs>\r\n"
      "  <pair source_name=\"Order\" target_name=\"CMP_PAIRS.Later\"/>\r\n"
      "  <pair source_name=\"Order\" target_name=\"CMP_PAIRS.Order\"/>\r\n"
      "  <pair source_name=\"\" target_name=\"CMP_PAIRS.Alone\"/>\r\n"
      "</data_comparison_pairs>\r\n");
  ASSERT_NE(restorer.Root(), nullptr);
  pairs.LoadFromStorage(restorer.Root(), SourceResolver(), TargetResolver());
  ASSERT_EQ(pairs.GetCount(), 3);
  EXPECT_EQ(pairs.FindByTargetName(QStringLiteral("CMP_PAIRS.Order")), pairs.GetItem(1));
  EXPECT_EQ(pairs.FindByTargetName(QStringLiteral("cmp_pairs.order")), nullptr);
  EXPECT_EQ(pairs.FindByTargetTable(Target), pairs.GetItem(1));
  EXPECT_EQ(pairs.GetItemImageIndex(1), Target->ClassMethods()->GetClassImageIndex(ikObject));
  EXPECT_EQ(pairs.GetItemImageIndex(0), -1);
  EXPECT_TRUE(pairs.HasErrors());

  int changes = 0;
  TChangeCounter counter(changes);
  pairs.GetNotifier()->Subscribe(counter.Event());
  TDataComparisonPairReorderStrategy strategy(&pairs);
  ExecuteReorder(&strategy, {"CMP_PAIRS.Alone", "CMP_PAIRS.Order", "CMP_PAIRS.Later"});
  EXPECT_EQ(Names(pairs), QStringList({"CMP_PAIRS.Alone", "CMP_PAIRS.Order", "CMP_PAIRS.Later"}));
  EXPECT_GT(changes, 0);
  pairs.GetNotifier()->Unsubscribe(counter.Event());

  TDataComparisonPairList view(false);
  view.Assign(&pairs);
  EXPECT_EQ(Names(view), Names(pairs));
  pairs.Remove(pairs.GetItem(0));
  EXPECT_EQ(Names(view), QStringList({"CMP_PAIRS.Order", "CMP_PAIRS.Later"}));
  view.Clear();
  EXPECT_EQ(pairs.GetCount(), 2);
}

}  // namespace
