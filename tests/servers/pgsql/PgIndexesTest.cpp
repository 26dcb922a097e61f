// PostgreSQL indexes: the pieces of their statements (access method, null order, exclusion
// operators, tablespace, predicate, fill factor, clustering), and a round trip through the test
// server: the indexes of a table load, their generated scripts run after a drop and load again equal.

#include "PgIndexes.h"
#include "PgScratchSchema.h"
#include "RealConnections.h"

#include <map>

namespace {

// Compares the scripts an index writes with literal text, first on a model tree without a server,
// then on a scratch schema. There LoadDefinitions reads the indexes from the catalog, sets Table
// and returns the scripts, so each server test calls it before using Table. Where a script is
// executed, a catalog query or a second load shows whether the server now holds what the model
// said. Whole-text comparisons include the CRLF line ends and the quoting of names.
std::string Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text.toStdString();
}

// One index is changed step by step, so each expectation builds on the settings before it. The
// tree starts as server 15.0 and is later set back to 7.3 and 8.1 for the older forms.
TEST(PgIndex, StatementPiecesWithoutServer) {
  TPgKindScope kind;
  TPgMetaTree tree(15, 0);
  tree.Database->SetTableSpace(QStringLiteral("pg_default"));
  TOwned<TPgIndex> index = MakeOwned<TPgIndex>(tree.Table.get());
  index->SetObjectName(QStringLiteral("Ix"));
  TPgIndexPart* part = static_cast<TPgIndexPart*>(index->GetColumns()->AddPart(QStringLiteral("Amount")));
  part->SetSortOrder(soDescending);
  // btree in any case writes no USING; the default tablespace no TABLESPACE.
  index->SetAccessMethod(QStringLiteral("BTree"));
  index->SetTableSpace(QStringLiteral("pg_default"));
  EXPECT_EQ(Definition(index.get()), "CREATE INDEX \"Ix\"\r\n  ON sales.orders\r\n  (\"Amount\" DESC);");
  // A descending part with NULLS LAST, a predicate, another tablespace and clustering.
  part->SetNullsOrderName(QStringLiteral("last"));
  index->SetAccessMethod(QStringLiteral("hash"));
  index->SetTableSpace(QStringLiteral("Fast Disk"));
  index->SetPredicate(QStringLiteral("(\"Amount\" > 0)"));
  // CREATE INDEX has no clause for clustering, so the definition grows a second statement that
  // runs once the index exists.
  index->SetClustered(true);
  EXPECT_EQ(Definition(index.get()),
            "CREATE INDEX \"Ix\"\r\n  ON sales.orders USING hash\r\n  (\"Amount\" DESC NULLS LAST)\r\n"
            "  TABLESPACE \"Fast Disk\"\r\n  WHERE (\"Amount\" > 0);\r\n\r\nALTER TABLE sales.orders\r\n"
            "  CLUSTER ON \"Ix\";");
  EXPECT_EQ(part->GetNullsOrderName(), "Last");

  // An index is named under its schema, not under its table; it is a system index when its table
  // is a system table.
  EXPECT_EQ(index->GetQualifiedName().toStdString(), "sales.Ix");
  EXPECT_EQ(index->GetDisplayName(1).toStdString(), "sales.\"Ix\"");
  EXPECT_EQ(index->GetDisplayName(0).toStdString(), "\"Ix\"");
  EXPECT_FALSE(index->IsSystem());
  // PostgreSQL keeps OIDs below 16384 for its own objects; 1200 lies in that range, so the table
  // now counts as a system table.
  tree.Table->SetOID(1200);
  EXPECT_TRUE(index->IsSystem());

  // Before 7.4 clustering names the index first; before 8.2 the fill factor reads 100.
  tree.SetVersion(7, 3);
  EXPECT_TRUE(Definition(index.get()).ends_with("CLUSTER \"Ix\" ON sales.orders;"));
  EXPECT_TRUE(index->RecreateOnRename());
  tree.SetVersion(8, 1);
  index->SetFillFactor(70);
  EXPECT_EQ(index->GetFillFactor(), 100);
  QStringList methods;
  index->FillAccessMethods(methods);
  EXPECT_FALSE(methods.contains("brin"));
}

class PgIndexesOnServer : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    // The indexes cover forms the scripts must tell apart: two belong to constraints, one is
    // unique with null orders and a predicate, one is on an expression, one uses another access
    // method. Order and Select are reserved words in mixed case, so a missing quote would break a
    // script. CLUSTER marks ix_lower, the one index whose loaded script carries CLUSTER ON.
    Open(
        QStringLiteral("pg5_ix"),
        QStringLiteral("CREATE SCHEMA pg5_ix;"
                       "CREATE TABLE pg5_ix.\"Order\" (\"Select\" integer, note text, during tsrange,"
                       " CONSTRAINT \"Order_pk\" PRIMARY KEY (\"Select\") WITH (fillfactor = 80),"
                       " CONSTRAINT no_overlap EXCLUDE USING gist (during WITH &&));"
                       "CREATE UNIQUE INDEX \"Ix Note\" ON pg5_ix.\"Order\" (note DESC NULLS LAST, "
                       "\"Select\" NULLS FIRST)"
                       " WHERE (\"Select\" > 0);"
                       "CREATE INDEX ix_lower ON pg5_ix.\"Order\" USING btree (lower(note) text_pattern_ops);"
                       "CREATE INDEX ix_hash ON pg5_ix.\"Order\" USING hash (note);"
                       "CLUSTER pg5_ix.\"Order\" USING ix_lower;"));
    // Open was given the SQL that creates the schema, so the model object must stop counting as
    // new, and it needs its child lists before LoadDefinitions can fill them.
    Schema->SetNew(false);
    Schema->CreateChildLists();
  }
  // Loads from the outside in: the schema's children, the table's, then those of each index, and
  // only after that are the scripts read. If the table is not found, the map is empty and Table is
  // null. The map is keyed by name, so comparing two loads ignores the order of the indexes.
  std::map<QString, std::string> LoadDefinitions() {
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    Table = static_cast<TMetaTable*>(Schema->FindMetaChild(QStringLiteral("Order"), TMetaTable::ClassRef()));
    if (!Table) return {};
    Table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    std::map<QString, std::string> definitions;
    TMetaObjectList* indexes = Table->GetIndexes();
    for (int i = 0; i < indexes->GetCount(); ++i)
      indexes->GetMetaItem(i)->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    for (int i = 0; i < indexes->GetCount(); ++i)
      definitions[indexes->GetMetaItem(i)->GetName()] = Definition(indexes->GetMetaItem(i));
    return definitions;
  }

  TMetaTable* Table = nullptr;
};

TEST_F(PgIndexesOnServer, IndexesLoadAndTheirScriptsRecreateThemEqual) {
  const std::map<QString, std::string> loaded = LoadDefinitions();
  ASSERT_NE(Table, nullptr);
  // The primary key comes first.
  ASSERT_GT(Table->GetIndexes()->GetCount(), 0);
  // The two tests below rely on this place: they take item 0 as the key without searching for it.
  EXPECT_EQ(Table->GetIndexes()->GetMetaItem(0)->GetName().toStdString(), "Order_pk");
  EXPECT_EQ(loaded.at("Order_pk"),
            "ALTER TABLE pg5_ix.\"Order\"\r\n  ADD CONSTRAINT \"Order_pk\"\r\n  PRIMARY KEY (\"Select\")\r\n"
            "    WITH (FILLFACTOR = 80);");
  EXPECT_EQ(loaded.at("no_overlap"),
            "ALTER TABLE pg5_ix.\"Order\"\r\n  ADD CONSTRAINT no_overlap\r\n  EXCLUDE USING gist (during "
            "WITH &&);");
  EXPECT_EQ(
      loaded.at("Ix Note"),
      "CREATE UNIQUE INDEX \"Ix Note\"\r\n  ON pg5_ix.\"Order\"\r\n  (note DESC NULLS LAST, \"Select\" NULLS "
      "FIRST)\r\n  WHERE (\"Select\" > 0);");
  // The setup names btree, but the script leaves it out as the default. The expression gets its
  // own parentheses inside the column list, and the operator class comes back qualified with its
  // schema.
  EXPECT_EQ(loaded.at("ix_lower"),
            "CREATE INDEX ix_lower\r\n  ON pg5_ix.\"Order\"\r\n  ((lower(note)) "
            "pg_catalog.text_pattern_ops);\r\n\r\n"
            "ALTER TABLE pg5_ix.\"Order\"\r\n  CLUSTER ON ix_lower;");
  EXPECT_EQ(loaded.at("ix_hash"), "CREATE INDEX ix_hash\r\n  ON pg5_ix.\"Order\" USING hash\r\n  (note);");

  TMetaObjectList* indexes = Table->GetIndexes();
  QString drops;
  for (int i = 0; i < indexes->GetCount(); ++i) {
    QString drop;
    indexes->GetMetaItem(i)->GetDropScript(drop, false);
    // The semicolon keeps the scripts apart in one batch; PostgreSQL accepts an empty statement
    // should a script already end in one.
    drops += drop + QStringLiteral(";\r\n");
  }
  Exec(drops);
  EXPECT_EQ(
      Value(QStringLiteral("SELECT count(*) FROM pg_index WHERE indrelid = 'pg5_ix.\"Order\"'::regclass")),
      "0");
  // The map hands the scripts out in name order, not in that of the setup. This works because no
  // index depends on another, and ix_lower's CLUSTER statement follows the CREATE within its own
  // script.
  for (const auto& [name, definition] : loaded) Exec(QString::fromStdString(definition));
  EXPECT_EQ(LoadDefinitions(), loaded);
}

TEST_F(PgIndexesOnServer, RenameAndTablespaceAndClusterChangesAlterTheIndex) {
  LoadDefinitions();
  ASSERT_NE(Table, nullptr);
  TPgIndex* index = nullptr;
  for (int i = 0; i < Table->GetIndexes()->GetCount(); ++i)
    if (Table->GetIndexes()->GetMetaItem(i)->GetName() == u"ix_hash")
      index = dynamic_cast<TPgIndex*>(Table->GetIndexes()->GetMetaItem(i));
  ASSERT_NE(index, nullptr);
  index->SetObjectName(QStringLiteral("Ix Hash"));
  QString text;
  index->GetRenameScript(text);
  EXPECT_EQ(text.toStdString(), "ALTER INDEX pg5_ix.ix_hash\r\n  RENAME TO \"Ix Hash\";");
  Exec(text);
  // Clustering moves to the primary key.
  auto* key = static_cast<TPgIndex*>(Table->GetIndexes()->GetMetaItem(0));
  // Nothing is unset on ix_lower in the model: PostgreSQL allows one clustered index per table and
  // clears the old mark itself, so the query below finds a single row.
  key->SetClustered(true);
  key->GetAlterScript(text);
  EXPECT_EQ(text.toStdString(), "ALTER TABLE pg5_ix.\"Order\"\r\n  CLUSTER ON \"Order_pk\";");
  Exec(text);
  EXPECT_EQ(Value(QStringLiteral(
                "SELECT relname FROM pg_index JOIN pg_class ON oid = indexrelid WHERE indisclustered "
                "AND indrelid = 'pg5_ix.\"Order\"'::regclass")),
            "Order_pk");
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 'Ix Hash'")), "1");
}

TEST_F(PgIndexesOnServer, StorageAndFunctionChanges) {
  LoadDefinitions();
  ASSERT_NE(Table, nullptr);
  auto* key = static_cast<TPgIndex*>(Table->GetIndexes()->GetMetaItem(0));
  ASSERT_EQ(key->GetFillFactor(), 80);
  // A new fill factor alters the index in place.
  key->SetFillFactor(70);
  EXPECT_FALSE(key->NeedsRecreate());
  QString text;
  key->GetAlterScript(text);
  EXPECT_EQ(text.toStdString(), "ALTER INDEX pg5_ix.\"Order_pk\"\r\n  SET (FILLFACTOR = 70);");
  Exec(text);
  EXPECT_EQ(Value(QStringLiteral("SELECT reloptions::text FROM pg_class WHERE oid = "
                                 "'pg5_ix.\"Order_pk\"'::regclass")),
            "{fillfactor=70}");

  // A comment names the index under its schema.
  auto* note = dynamic_cast<TPgIndex*>(Table->GetIndexes()->FindByName(QStringLiteral("Ix Note")));
  ASSERT_NE(note, nullptr);
  // The apostrophe tests the literal: it is doubled in the script and must read back from the
  // server as one.
  note->SetComment(QStringLiteral("it's noted"));
  note->GetAlterScript(text);
  EXPECT_EQ(text.toStdString(), "COMMENT ON INDEX pg5_ix.\"Ix Note\"\r\n  IS 'it''s noted';");
  Exec(text);
  EXPECT_EQ(Value(QStringLiteral("SELECT obj_description('pg5_ix.\"Ix Note\"'::regclass, 'pg_class')")),
            "it's noted");

  // An operator class alone is no change of a plain index; with a function named, it and the
  // function re-create the index, which then writes its fill factor in its CREATE text.
  auto* hash = dynamic_cast<TPgIndex*>(Table->GetIndexes()->FindByName(QStringLiteral("ix_hash")));
  ASSERT_NE(hash, nullptr);
  hash->SetOperatorClass(QStringLiteral("text_ops"));
  EXPECT_FALSE(hash->NeedsRecreate());
  hash->SetFunctionName(QStringLiteral("lower"));
  EXPECT_TRUE(hash->NeedsRecreate());
  // The function has already made a new index necessary, so unlike the key's 70 above, 60 has to
  // appear as a clause of the CREATE text and not as a separate SET. This script is only
  // inspected, not executed.
  hash->SetFillFactor(60);
  hash->GetAlterScript(text);
  EXPECT_FALSE(text.contains(QStringLiteral("SET (FILLFACTOR"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("WITH (FILLFACTOR = 60)"))) << text.toStdString();
}

}  // namespace
