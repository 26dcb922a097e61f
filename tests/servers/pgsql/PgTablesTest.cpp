// PostgreSQL tables and their constraints on the loopback test server: a fixture schema with
// inheritance, partitions, a foreign key with MATCH FULL and deferral, checks, a fill factor,
// clustering, row-level security and mixed-case and reserved-word names loads with what the server
// holds; the CREATE scripts run in a second schema and the tables re-load with equal scripts.
// Storage options, parent-table entries and partitions are changed by saving their table and
// checked in the catalog.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "MetaIndex.h"
#include "PgConstraints.h"
#include "PgFields.h"
#include "PgIndexes.h"
#include "PgInheritance.h"
#include "PgObjects.h"
#include "PgScratchSchema.h"
#include "PgStorageOptions.h"
#include "PgTables.h"

namespace {

using namespace Qt::StringLiterals;

// The schema name goes in for %1 everywhere with one arg call. Statements run in order, so a table
// comes after those it inherits from or references. Some shapes are there for one case each:
// twokey loses its first column, which leaves id with attribute number 2 and at with 3, so a key
// read by counting the remaining columns would name the wrong ones. "Or phan" repeats the columns
// of "Select", NOT NULL included, because PostgreSQL lets a table inherit only from one whose
// columns it has.
const char* const FixtureScript =
    "CREATE SCHEMA %1;"
    "CREATE TABLE %1.parent (id integer PRIMARY KEY, code text NOT NULL UNIQUE,"
    "  CONSTRAINT ck_code CHECK (length(code) > 1)) WITH (fillfactor=70);"
    "CREATE TABLE %1.child (extra date) INHERITS (%1.parent);"
    "CREATE TABLE %1.pair (a integer, b text, c integer, PRIMARY KEY (b, a),"
    "  CONSTRAINT uq_pair UNIQUE (c, a));"
    "ALTER TABLE %1.pair CLUSTER ON pair_pkey;"
    "CREATE INDEX pair_c ON %1.pair (c) WITH (fillfactor=60);"
    "CREATE TABLE %1.\"Select\" (\"Order\" integer PRIMARY KEY, p integer, q text,"
    "  CONSTRAINT \"Fk Mixed\" FOREIGN KEY (q, p) REFERENCES %1.pair (b, a)"
    "  MATCH FULL ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED);"
    "ALTER TABLE %1.\"Select\" ENABLE ROW LEVEL SECURITY, FORCE ROW LEVEL SECURITY;"
    "CREATE TABLE %1.\"User\" (\"Order\" integer PRIMARY KEY, p integer REFERENCES %1.parent (id)"
    "  MATCH FULL ON UPDATE SET NULL DEFERRABLE, \"from\" text CHECK (\"from\" <> ''));"
    "ALTER TABLE %1.\"User\" ENABLE ROW LEVEL SECURITY;"
    "CREATE TABLE %1.measures (id integer PRIMARY KEY, at date, p integer REFERENCES %1.parent (id),"
    "  CONSTRAINT ck_at CHECK (at > '2000-01-01')) PARTITION BY RANGE (id);"
    "CREATE TABLE %1.m1 PARTITION OF %1.measures FOR VALUES FROM (1) TO (10);"
    "CREATE TABLE %1.twokey (gone integer, id integer, at date, PRIMARY KEY (at, id)) PARTITION BY RANGE "
    "(at, id);"
    "ALTER TABLE %1.twokey DROP COLUMN gone;"
    "CREATE TABLE %1.mixed (id integer, at date) PARTITION BY RANGE (at, (id + 1));"
    "CREATE TABLE %1.lst (k text, v integer) PARTITION BY LIST (lower(k));"
    "CREATE TABLE %1.hsh (id integer) PARTITION BY HASH (id);"
    "CREATE TABLE %1.h0 PARTITION OF %1.hsh FOR VALUES WITH (MODULUS 2, REMAINDER 0);"
    "CREATE TABLE %1.\"Public\" (id integer PRIMARY KEY);"
    "CREATE TABLE %1.gen (a integer, b integer GENERATED ALWAYS AS (a * 2) STORED);"
    "CREATE TABLE %1.\"Or phan\" (\"Order\" integer NOT NULL, p integer, q text);";
// In the order their scripts can run; the scripts carry the tables' keys and indexes.
const char* const TableNames[] = {"parent", "child", "pair",   "Select", "User", "measures", "m1",
                                  "twokey", "mixed", "lst",    "hsh",    "h0",   "Public",   "gen"};

// Each test gets a fresh schema pg5_t, already loaded into the object tree as Schema. Tests change
// it through Exec or by saving objects, then compare with the catalog through Value, Rows and the
// helpers below.
class PgTablesOnServer : public PgScratchSchemaTest {
 protected:
  // The fixture script must have run before Load, which reads the tables from the server. A skip
  // returns before Open, so Database is then still unset.
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(QStringLiteral("pg5_t"), QString::fromLatin1(FixtureScript).arg(QStringLiteral("pg5_t")));
    Load(Schema);
  }
  void TearDown() override {
    // GoogleTest runs TearDown after a skipped SetUp too, hence the check. Only one test makes the
    // second schema, and IF EXISTS lets the others pass through here; it is dropped before the
    // base class's TearDown, while Exec can still be used.
    if (Database) Exec(QStringLiteral("DROP SCHEMA IF EXISTS pg5_t2 CASCADE;"));
    PgScratchSchemaTest::TearDown();
  }
  // Reads a schema's children from the server. The schema must count as existing and have its
  // child lists before the refresh fills them. Tests call it again after making or dropping tables
  // behind the tree's back, and then look their tables up afresh instead of keeping the old
  // pointers.
  void Load(TPgNameSpace* schema) {
    Database->SetLastSystemOID(16383);
    schema->SetNew(false);
    schema->CreateChildLists();
    schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  }
  // Finds a table by its bare, unquoted name and reads its own children again on each call, so a
  // call also serves as a reload of that table's lists. The result is null when the name is
  // missing or is no TPgTable; callers assert on it before use.
  static TPgTable* Table(TPgNameSpace* schema, const char* name) {
    auto* table =
        dynamic_cast<TPgTable*>(schema->FindMetaChild(QString::fromUtf8(name), TMetaTable::ClassRef()));
    // One level: the script reads the index columns it needs itself.
    if (table) table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    return table;
  }
  TPgTable* Table(const char* name) { return Table(Schema, name); }
  // Constraints and index definitions of a schema's tables, without the schema's name.
  QStringList KeysAndIndexes(const QString& schema) {
    // Both halves of the union give one text per row, led by the table's name, so a key shows up
    // as a constraint and again as its index. The "C" collation sorts by bytes, which keeps the
    // order independent of the database's locale.
    QStringList rows =
        Rows(QStringLiteral("SELECT d FROM (SELECT c.relname || ' ' || x.contype::text || ' ' || "
                            "pg_get_constraintdef(x.oid) AS d "
                            "FROM pg_constraint x JOIN pg_class c ON c.oid = x.conrelid "
                            "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = '%1' "
                            "UNION ALL SELECT tablename || ' ' || indexdef FROM pg_indexes "
                            "WHERE schemaname = '%1') s ORDER BY d COLLATE \"C\"")
                 .arg(schema),
             {QStringLiteral("d")});
    // Definitions name other tables with their schema, so pg5_t.pair and pg5_t2.pair both become
    // <schema>.pair and the lists of two schemas can be compared. The dot belongs to the match:
    // without it pg5_t would also match inside pg5_t2.
    rows.replaceInStrings(schema + u'.', u"<schema>."_s);
    return rows;
  }
  // The name is compared as a text value, so it is passed without identifier quotes. Indexes are
  // rows of pg_class as well, so this reads their options too.
  QString RelOptions(const QString& relation) {
    return Value(
        QStringLiteral("SELECT reloptions::text FROM pg_class WHERE relnamespace = %1 AND relname = '%2'")
            .arg(Schema->GetOID())
            .arg(relation));
  }
  // The entries of a table's list as "name|bound" (partitions) or names, after a reload.
  static QStringList Entries(TMetaObjectList* list) {
    QStringList entries;
    for (int i = 0; i < list->GetCount(); ++i) {
      // Partition entries carry a bound and parent-table entries do not; the cast tells them
      // apart, so one helper serves both lists. The first gives "pg5_t.m1|FROM (1) TO (10)", the
      // second just "pg5_t.parent".
      auto* partition = dynamic_cast<TPgCustomPartition*>(list->GetItem(i));
      entries << (partition ? partition->GetName() + u'|' + partition->GetBound()
                            : list->GetItem(i)->GetName());
    }
    return entries;
  }
};

// An index whose save is under way, as the framework marks it while it builds the save's script.
class TSavingPgIndex : public TPgIndex {
 public:
  using TPgIndex::TPgIndex;
  // Lets a test put the index into the saving state without running a save, so that the clause
  // built in that state can be looked at.
  void SetSaving(bool on) { on ? IncludeState(osSaving) : ExcludeState(osSaving); }
};

// Goes through the fixture's tables one by one and compares what was loaded with what the script
// declared, including what must not be loaded: a partition's inherited constraints and a value for
// a generated column.
TEST_F(PgTablesOnServer, TablesLoadWithTheirCatalogProperties) {
  TPgTable* parent = Table("parent");
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->GetFillFactor(), 70);
  // No CREATE INDEX was run for parent: these two are the indexes PostgreSQL makes for PRIMARY KEY
  // and for UNIQUE on code.
  ASSERT_EQ(parent->GetIndexes()->GetCount(), 2);
  // The primary key's index comes first, though its name sorts after the unique ones.
  EXPECT_TRUE(static_cast<TMetaIndex*>(parent->GetIndexes()->GetItem(0))->IsPrimary());
  ASSERT_EQ(parent->GetChecks()->GetCount(), 1);
  // The server prints a check's expression inside parentheses of its own; the condition is
  // expected without that outer pair.
  EXPECT_EQ(static_cast<TPgCheck*>(parent->GetChecks()->GetItem(0))->GetCondition(), u"length(code) > 1");

  TPgTable* child = Table("child");
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(child->GetParentTables()->GetCount(), 1);
  EXPECT_EQ(child->GetParentTables()->GetItem(0)->GetName(), u"pg5_t.parent");
  QString options;
  child->GetTableOptionsClause(options);
  // Only the start is compared, so other options may follow the INHERITS part.
  EXPECT_TRUE(options.startsWith(u" INHERITS (pg5_t.parent)")) << qPrintable(options);
  QString info;
  child->GetInfoText(info);
  EXPECT_TRUE(info.contains(u"pg5_t.parent")) << qPrintable(info);
  // The test servers are all 8.4 or later: TRUNCATE and no RULE.
  TMetaObject::TPrivilegeSet privileges = 0;
  child->GetObjectPrivileges(privileges);
  // The last bit lies beyond 32 bits, so it needs the 1ull; shifting a plain 1u that far is
  // undefined.
  EXPECT_EQ(privileges,
            (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 20) | (1u << 21) | (1ull << 47));

  TPgTable* select = Table("Select");
  ASSERT_NE(select, nullptr);
  EXPECT_TRUE(select->IsRowSecurityEnabled());
  EXPECT_TRUE(select->IsRowSecurityForced());
  EXPECT_FALSE(child->IsRowSecurityEnabled());
  ASSERT_EQ(select->GetForeignKeys()->GetCount(), 1);
  auto* key = dynamic_cast<TPgForeignKey*>(select->GetForeignKeys()->GetItem(0));
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetMatchType(), pmtFull);
  EXPECT_TRUE(key->IsDeferrable());
  EXPECT_TRUE(key->IsInitiallyDeferred());
  EXPECT_EQ(key->GetDeleteRule(), frCascade);
  // The fixture gives no ON UPDATE, so the rule is the SQL default. The script leaves it out: in
  // the definition below DEFERRABLE follows ON DELETE directly.
  EXPECT_EQ(key->GetUpdateRule(), frNoAction);
  QString columns;
  key->GetColumnNamesText(false, columns);
  // The order is the constraint's, not the table's: p stands before q in the table, but the key is
  // (q, p) and pairs with (b, a). Sorting by column position would pair p with the text column b.
  EXPECT_EQ(columns, u"q, p");
  QString definition;
  key->GetDefinition(definition);
  EXPECT_TRUE(definition.contains(
      u"REFERENCES pg5_t.pair(b, a)\r\n    MATCH FULL\r\n    ON DELETE CASCADE\r\n    DEFERRABLE\r\n"
      u"    INITIALLY DEFERRED"))
      << qPrintable(definition);
  EXPECT_TRUE(definition.contains(u"ALTER TABLE pg5_t.\"Select\"")) << qPrintable(definition);
  EXPECT_TRUE(definition.contains(u"CONSTRAINT \"Fk Mixed\"")) << qPrintable(definition);
  // Loading goes through without marking the key as changed; otherwise a save of an untouched
  // table would have something to write.
  EXPECT_FALSE(key->IsModified());

  TPgTable* measures = Table("measures");
  ASSERT_NE(measures, nullptr);
  EXPECT_TRUE(measures->IsPartitioned());
  EXPECT_EQ(measures->GetPartitionKind(), ppkRange);
  EXPECT_EQ(measures->GetPartitionKey(), u"id");
  TPgTable* twoKey = Table("twokey");
  ASSERT_NE(twoKey, nullptr);
  // With the dropped column still holding number 1, the key's attribute numbers are 3 and 2. The
  // names come out right only if they are looked up by number, and in the key's order.
  EXPECT_EQ(twoKey->GetPartitionKey(), u"at, id");
  // A dropped column before the key's columns and a key mixing columns and expressions.
  TPgTable* mixed = Table("mixed");
  ASSERT_NE(mixed, nullptr);
  // An operator expression keeps parentheses inside the key's list, while a bare function call
  // such as lower(k) below takes none. PostgreSQL prints partition keys this way.
  EXPECT_EQ(mixed->GetPartitionKey(), u"at, ((id + 1))");
  TPgTable* lst = Table("lst");
  ASSERT_NE(lst, nullptr);
  EXPECT_EQ(lst->GetPartitionKind(), ppkList);
  EXPECT_EQ(lst->GetPartitionKey(), u"lower(k)");
  TPgTable* hsh = Table("hsh");
  ASSERT_NE(hsh, nullptr);
  EXPECT_EQ(hsh->GetPartitionKind(), ppkHash);
  QString hashed;
  hsh->GetTableScript(false, hashed);
  EXPECT_TRUE(hashed.contains(u"PARTITION BY HASH (id)")) << qPrintable(hashed);
  // The bound is kept without the words FOR VALUES, in the server's own lower-case spelling.
  EXPECT_EQ(Entries(hsh->GetPartitions()), QStringList{u"pg5_t.h0|WITH (modulus 2, remainder 0)"_s});

  TPgTable* m1 = Table("m1");
  ASSERT_NE(m1, nullptr);
  EXPECT_TRUE(m1->IsPartition());
  EXPECT_EQ(m1->GetParentTableName(), u"pg5_t.measures");
  // The bound again has no FOR VALUES; the definition below puts the words in front of it.
  EXPECT_EQ(m1->GetPartitionBound(), u"FROM (1) TO (10)");
  QString create;
  m1->GetDefinition(create);
  EXPECT_TRUE(
      create.startsWith(u"CREATE TABLE pg5_t.m1\r\n  PARTITION OF pg5_t.measures\r\n  FOR VALUES FROM (1) "
                        u"TO (10)"))
      << qPrintable(create);
  // The partition's copies of its parent's key, foreign key, check and key index are the parent's.
  EXPECT_EQ(m1->GetForeignKeys()->GetCount(), 0);
  EXPECT_EQ(m1->GetIndexes()->GetCount(), 0);
  EXPECT_EQ(m1->GetChecks()->GetCount(), 0);
  // The parent keeps its own key: what is left out for a partition must not be left out for the
  // partitioned table.
  EXPECT_EQ(measures->GetForeignKeys()->GetCount(), 1);
  // PARTITION OF makes the server create these on the partition by itself, so a script that wrote
  // them out would ask for them twice.
  for (const char* part : {"PRIMARY KEY", "REFERENCES", "CHECK"})
    EXPECT_FALSE(create.contains(QLatin1String(part))) << part << qPrintable(create);
  // The key index is missing from m1's list, yet the column must still be known as part of the
  // primary key.
  EXPECT_TRUE(static_cast<TMetaField*>(m1->FindField(u"id"_s))->IsPrimaryKey());

  // A stored generated column is computed by the server: no value of its own, its expression kept.
  TPgTable* gen = Table("gen");
  ASSERT_NE(gen, nullptr);
  auto* b = dynamic_cast<TPgField*>(gen->FindField(u"b"_s));
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->IsComputed());
  EXPECT_FALSE(static_cast<TMetaField*>(gen->FindField(u"a"_s))->IsComputed());
  QString column;
  b->GetColumnDefinition(column);
  EXPECT_EQ(column, u"integer GENERATED ALWAYS AS ((a * 2)) STORED");

  // "Public" is no public.
  TPgTable* mixedCase = Table("Public");
  ASSERT_NE(mixedCase, nullptr);
  EXPECT_EQ(mixedCase->GetDisplayName(1), u"pg5_t.\"Public\"");
  // The server folds an unquoted name to lower case, so PUBLIC without quotes would turn into
  // public.
  EXPECT_EQ(Database->QuoteIdentifier(u"PUBLIC"_s), u"\"PUBLIC\"");
}

// The two kinds need opposite queries. A plain SELECT on parent would also return child's row 2,
// so its own rows must be asked for alone. The row 5 inserted into measures is stored in m1, since
// 5 lies between 1 and 10, so the same restriction on measures would return nothing.
TEST_F(PgTablesOnServer, AParentIsReadWithoutItsChildrenAndAPartitionedTableWithItsPartitions) {
  Exec(QStringLiteral(
      "INSERT INTO pg5_t.parent VALUES (1, 'p1'); INSERT INTO pg5_t.child VALUES (2, 'c2', NULL);"
      "INSERT INTO pg5_t.measures (id, at) VALUES (5, '2020-01-01');"));
  TPgTable* parent = Table("parent");
  TPgTable* measures = Table("measures");
  ASSERT_TRUE(parent && measures);
  const TOrderStrings order{MakeOrderString(u"id"_s, odNone)};
  QString sql;
  parent->BuildSelectSQL(QStringList{u"id"_s}, sql, QString(), order);
  EXPECT_EQ(Rows(sql, {u"id"_s}), QStringList{u"1"_s}) << qPrintable(sql);
  parent->GetSelectAllSQL(sql);
  EXPECT_EQ(Rows(sql, {u"id"_s}), QStringList{u"1"_s}) << qPrintable(sql);
  parent->GetCountSQL(sql);
  // The count has to follow the same rule as the rows: 1 for parent, where counting child's row as
  // well would give 2.
  EXPECT_EQ(Value(sql), u"1") << qPrintable(sql);
  measures->BuildSelectSQL(QStringList{u"id"_s}, sql, QString(), order);
  EXPECT_EQ(Rows(sql, {u"id"_s}), QStringList{u"5"_s}) << qPrintable(sql);
}

// A round trip: every table is scripted, the scripts are moved to a second schema by text, run and
// loaded from there, and scripted again. Moved back, the second scripts must equal the first, and
// the catalog must hold the same keys and indexes for both schemas.
TEST_F(PgTablesOnServer, CreateScriptsRunElsewhereAndReloadEqual) {
  QStringList scripts;
  for (const char* name : TableNames) {
    TPgTable* table = Table(name);
    ASSERT_NE(table, nullptr) << name;
    QString script;
    table->GetTableScript(true, script);
    // Written once: either in the column's line or as the index's constraint.
    EXPECT_LE(script.count(u"PRIMARY KEY"_s), 1) << qPrintable(script);
    // The scripts keep the order of TableNames, which the comparison further down relies on;
    // scripts[2] is pair.
    scripts << script;
  }
  // The key's index is made inside CREATE TABLE: the table's script clusters on it, once.
  EXPECT_EQ(scripts[2].count(u"ALTER TABLE pg5_t.pair\r\n  CLUSTER ON pair_pkey;"_s), 1)
      << qPrintable(scripts[2]);
  // The drop clears what an interrupted earlier run may have left behind.
  Exec(QStringLiteral("DROP SCHEMA IF EXISTS pg5_t2 CASCADE; CREATE SCHEMA pg5_t2;"));
  for (const QString& script : scripts) {
    QString moved = script;
    // This works because the scripts name their tables with the schema. The dot in the pattern
    // keeps the change to whole schema names.
    moved.replace(QStringLiteral("pg5_t."), QStringLiteral("pg5_t2."));
    SCOPED_TRACE(moved.toStdString());
    // The first failure ends the test, since later scripts build on the tables of earlier ones.
    ASSERT_NO_THROW(Exec(moved));
  }
  // The schema was made by plain SQL, so the tree has no object for it. One is added by hand and
  // gets its name and catalog OID before Load, which then treats it as existing.
  auto* copy = static_cast<TPgNameSpace*>(Database->GetNameSpaces()->AddNew());
  copy->SetObjectName(QStringLiteral("pg5_t2"));
  copy->SetOID(Value(QStringLiteral("SELECT oid FROM pg_namespace WHERE nspname = 'pg5_t2'")).toLongLong());
  Load(copy);
  for (int i = 0; i < int(std::size(TableNames)); ++i) {
    TPgTable* table = Table(copy, TableNames[i]);
    ASSERT_NE(table, nullptr) << TableNames[i];
    QString script;
    table->GetTableScript(true, script);
    script.replace(QStringLiteral("pg5_t2."), QStringLiteral("pg5_t."));
    EXPECT_EQ(script, scripts[i]);
  }
  // Equal scripts could share a lost key: the server must hold the same keys and indexes in both.
  const QStringList keys = KeysAndIndexes(QStringLiteral("pg5_t2"));
  // These two rows make sure that there is something to compare: two empty lists would be equal as
  // well.
  EXPECT_TRUE(keys.contains(u"pair p PRIMARY KEY (b, a)"_s)) << qPrintable(keys.join(u'\n'));
  EXPECT_TRUE(keys.contains(u"pair u UNIQUE (c, a)"_s)) << qPrintable(keys.join(u'\n'));
  EXPECT_EQ(keys, KeysAndIndexes(QStringLiteral("pg5_t")));
  // CLUSTER ON leaves its mark on the index, not in the constraint's or index's definition, so it
  // is asked for separately. In the whole copied schema pair_pkey must be the only clustered
  // index.
  EXPECT_EQ(Value(QStringLiteral("SELECT string_agg(c.relname, ',') FROM pg_index i JOIN pg_class c ON "
                                 "c.oid = i.indexrelid WHERE i.indisclustered AND c.relnamespace = %1")
                      .arg(copy->GetOID())),
            u"pair_pkey");
}

// The setters change the objects alone; the server changes when the script from GetAlterScript is
// run. "User" starts with row security enabled and not forced, and ends the other way round, so
// both flags have to be written.
TEST_F(PgTablesOnServer, AlterScriptsChangeSecurityStorageAndPartitions) {
  TPgTable* user = Table("User");
  TPgTable* parent = Table("parent");
  TPgTable* m1 = Table("m1");
  ASSERT_TRUE(user && parent && m1);
  user->SetRowSecurityEnabled(false);
  user->SetRowSecurityForced(true);
  parent->SetFillFactor(50);
  m1->SetPartition(false);
  for (TPgTable* table : {user, parent, m1}) {
    QString script;
    table->GetAlterScript(script);
    SCOPED_TRACE(script.toStdString());
    ASSERT_FALSE(script.isEmpty());
    ASSERT_NO_THROW(Exec(script));
  }
  // In the "C" collation capitals sort before small letters, which gives the order User, m1,
  // parent. The last column is empty for the first two since they have no storage options.
  EXPECT_EQ(
      Rows(QStringLiteral("SELECT relrowsecurity, relforcerowsecurity, relispartition, reloptions FROM "
                          "pg_class WHERE relnamespace = %1 AND relname IN ('User', 'parent', 'm1') "
                          "ORDER BY relname COLLATE \"C\"")
               .arg(Schema->GetOID()),
           {QStringLiteral("relrowsecurity"), QStringLiteral("relforcerowsecurity"),
            QStringLiteral("relispartition"), QStringLiteral("reloptions")}),
      (QStringList{u"False|True|False|"_s, u"False|False|False|"_s, u"False|False|False|{fillfactor=50}"_s}));

  // Attached again with its bound.
  m1->ClearChanges();
  m1->SetPartition(true);
  QString attach;
  m1->GetAlterScript(attach);
  // The parent's name and the bound stay with the table while it is detached; the attach script is
  // written from them.
  EXPECT_EQ(attach,
            u"ALTER TABLE pg5_t.measures\r\n  ATTACH PARTITION pg5_t.m1\r\n  FOR VALUES FROM (1) TO (10);");
  EXPECT_NO_THROW(Exec(attach));
}

TEST_F(PgTablesOnServer, TableStorageOptionsLoadAndAFactorSetBackIsSaved) {
  TPgTable* parent = Table("parent");
  ASSERT_NE(parent, nullptr);
  TPgTableProperties82* bag = parent->GetTableProperties();
  // The list holds the options as the catalog spells them, while the clause below writes its own
  // upper-case form.
  EXPECT_EQ(bag->RelationOptions->GetOptions(), QStringList{u"fillfactor=70"_s});
  EXPECT_FALSE(bag->IsModified());
  EXPECT_FALSE(parent->GetWithOIDs());
  QString options;
  parent->GetTableOptionsClause(options);
  EXPECT_EQ(options, u" WITH (\r\n    FILLFACTOR = 70\r\n  )");

  // Back at the default: a new table would write nothing, an existing one writes it back.
  parent->SetFillFactor(100);
  EXPECT_TRUE(parent->IsModified());
  ASSERT_NO_THROW(parent->SaveChanges(true));
  // The factor is stored as an explicit 100 and not removed, so the option still shows in the
  // catalog.
  EXPECT_EQ(RelOptions(u"parent"_s), u"{fillfactor=100}");
  EXPECT_EQ(parent->GetFillFactor(), 100);
  // A save leaves the table unmodified without a ClearChanges call.
  EXPECT_FALSE(parent->IsModified());
}

// One method, GetSQLClause, gives two kinds of text: a WITH clause to go inside CREATE INDEX for a
// new index, and a complete ALTER INDEX statement for an existing one that is being saved.
TEST_F(PgTablesOnServer, IndexStorageOptionsWriteWithForANewIndexAndAlterForAnExistingOne) {
  TPgTable* pair = Table("pair");
  ASSERT_NE(pair, nullptr);
  auto* loaded = dynamic_cast<TPgIndex*>(pair->GetIndexes()->FindByName(u"pair_c"_s));
  ASSERT_NE(loaded, nullptr);
  auto* loadedBag = dynamic_cast<TPgIndexProperties82*>(loaded->GetProperties());
  ASSERT_NE(loadedBag, nullptr);
  EXPECT_EQ(loadedBag->GetFillFactor(), 60);
  EXPECT_FALSE(loadedBag->IsModified());

  auto* fresh = static_cast<TPgIndex*>(pair->GetIndexes()->AddNew());
  auto* freshBag = static_cast<TPgIndexProperties82*>(fresh->GetProperties());
  QString clause;
  freshBag->GetSQLClause(clause);
  // A new index at its default fill factor writes no WITH at all, not even an empty one.
  EXPECT_EQ(clause, u"");
  freshBag->SetFillFactor(80);
  freshBag->GetSQLClause(clause);
  EXPECT_EQ(clause, u"WITH (FILLFACTOR = 80)");
  // The unnamed index served only to show its clause and must not stay in the table's list.
  pair->GetIndexes()->Remove(fresh);

  // This object is not in pair's list and was not loaded; it only takes the name of the real index
  // so that the statement can be run. Its fill factor is therefore at the default and not the
  // catalog's 60, and counts as unchanged until it is set to 50.
  TOwned<TSavingPgIndex> existing = MakeOwned<TSavingPgIndex>(pair);
  existing->SetObjectName(u"pair_c"_s);
  existing->SetNew(false);
  auto* bag = static_cast<TPgIndexProperties82*>(existing->GetProperties());
  existing->SetSaving(true);
  bag->GetSQLClause(clause);
  EXPECT_EQ(clause, u"") << "nothing changed";
  bag->SetFillFactor(50);
  bag->GetSQLClause(clause);
  // The state is taken back as soon as the clause is built, before a failing check could leave the
  // test.
  existing->SetSaving(false);
  EXPECT_EQ(clause, u"ALTER INDEX pg5_t.pair_c\r\n  SET (FILLFACTOR = 50);");
  ASSERT_NO_THROW(Exec(clause));
  EXPECT_EQ(RelOptions(u"pair_c"_s), u"{fillfactor=50}");
}

// An entry in the parent-tables list stands for the inheritance link, not for a table: creating
// one writes INHERIT, dropping one writes NO INHERIT, and both tables stay. Saving the child table
// is what runs these statements.
TEST_F(PgTablesOnServer, ParentEntriesInheritAndLetGo) {
  TPgTable* orphan = Table("Or phan");
  ASSERT_NE(orphan, nullptr);
  auto* parents = dynamic_cast<TPgParentTables*>(orphan->GetParentTables());
  ASSERT_NE(parents, nullptr);
  ASSERT_EQ(parents->GetCount(), 0);
  EXPECT_TRUE(parents->CanAcceptItems());
  EXPECT_FALSE(parents->IsPositionSignificant());
  auto* entry = static_cast<TPgParentTable*>(parents->AddNew());
  // The name is given as schema and table without quotes; the script adds them where needed, here
  // around the reserved and mixed-case "Select".
  entry->SetObjectName(u"pg5_t.Select"_s);
  QString script;
  entry->GetCreateScript(script);
  EXPECT_EQ(script, u"ALTER TABLE pg5_t.\"Or phan\"\r\n  INHERIT pg5_t.\"Select\";");
  ASSERT_NO_THROW(orphan->SaveChanges(true));
  const QString inherits =
      u"SELECT string_agg(inhparent::regclass::text, ',') FROM pg_inherits WHERE inhrelid = "
      u"'pg5_t.\"Or phan\"'::regclass"_s;
  EXPECT_EQ(Value(inherits), u"pg5_t.\"Select\"");

  // Called for its reload alone: it refreshes the lists of the same table object, so the parents
  // pointer taken earlier shows the new state.
  Table("Or phan");
  ASSERT_EQ(Entries(parents), QStringList{u"pg5_t.Select"_s});
  auto* inherited = static_cast<TPgParentTable*>(parents->GetItem(0));
  // The entry leads to the very table object in the tree, not to a copy of it.
  EXPECT_EQ(inherited->GetWrappedObject(), Table("Select"));
  EXPECT_EQ(inherited->GetDisplayName(0), u"pg5_t.\"Select\"");
  EXPECT_TRUE(inherited->CanDrop());
  EXPECT_FALSE(inherited->SupportsCascadeDrop());
  inherited->GetDropScript(script, true);
  // Even when asked for with true, the statement carries no CASCADE, in line with
  // SupportsCascadeDrop.
  EXPECT_EQ(script, u"ALTER TABLE pg5_t.\"Or phan\"\r\n  NO INHERIT pg5_t.\"Select\";");
  inherited->MarkDeleted(0);
  ASSERT_NO_THROW(orphan->SaveChanges(true));
  // string_agg over no rows yields null, which arrives here as an empty text.
  EXPECT_EQ(Value(inherits), u"");
  EXPECT_EQ(parents->GetCount(), 0);
}

// Range and list partitions go the same way: add an entry to the partitioned table's list, save
// that table, load again and compare name and bound. A dropped entry then only detaches its
// partition.
TEST_F(PgTablesOnServer, PartitionsOfBothKindsAreCreatedReloadAndDetach) {
  TPgTable* measures = Table("measures");
  TPgTable* lst = Table("lst");
  TPgTable* parent = Table("parent");
  ASSERT_TRUE(measures && lst && parent);
  // A table that is not partitioned still has the list, but it takes no new items.
  EXPECT_FALSE(dynamic_cast<TPgPartitions*>(parent->GetPartitions())->CanAcceptItems());
  TMetaObjectList* ranges = measures->GetPartitions();
  ASSERT_EQ(Entries(ranges), QStringList{u"pg5_t.m1|FROM (1) TO (10)"_s});
  auto* m1 = dynamic_cast<TPgRangeBasedPartition*>(ranges->GetItem(0));
  ASSERT_NE(m1, nullptr);
  EXPECT_EQ(m1->GetWrappedObject(), Table("m1"));
  QString script;
  m1->GetDefinition(script);
  EXPECT_EQ(script,
            u"CREATE TABLE pg5_t.m1\r\n  PARTITION OF pg5_t.measures\r\n  FOR VALUES FROM (1) TO (10);");

  ASSERT_TRUE(dynamic_cast<TPgPartitions*>(ranges)->CanAcceptItems());
  auto* next = static_cast<TPgRangeBasedPartition*>(ranges->AddNew());
  next->AssignDefaultName();
  // The default name is the partitioned table's name with a number added, schema included.
  EXPECT_EQ(next->GetName(), u"pg5_t.measures_01");
  EXPECT_TRUE(next->CanRename());
  // No table stands behind the entry until the save has created it.
  EXPECT_EQ(next->GetWrappedObject(), nullptr);
  // A range includes its lower bound and excludes its upper one, so 10 to 20 joins on to m1's 1 to
  // 10 without overlapping it. The server refuses overlapping ranges.
  next->SetLowerBound(u"10"_s);
  next->SetUpperBound(u"20"_s);
  next->GetCreateScript(script);
  EXPECT_EQ(
      script,
      u"CREATE TABLE pg5_t.measures_01\r\n  PARTITION OF pg5_t.measures\r\n  FOR VALUES FROM (10) TO (20);");
  ASSERT_NO_THROW(measures->SaveChanges(true));

  auto* values = dynamic_cast<TPgListBasedPartition*>(lst->GetPartitions()->AddNew());
  ASSERT_NE(values, nullptr);
  values->SetObjectName(u"pg5_t.\"Lst AB\""_s);
  // The values are SQL text and go into the script as they stand, so strings bring their own
  // quotes.
  values->SetValues(u"'a', 'b'"_s);
  values->GetCreateScript(script);
  EXPECT_EQ(script,
            u"CREATE TABLE pg5_t.\"Lst AB\"\r\n  PARTITION OF pg5_t.lst\r\n  FOR VALUES IN ('a', 'b');");
  ASSERT_NO_THROW(lst->SaveChanges(true));

  // The schema's tables are loaded anew.
  Load(Schema);
  measures = Table("measures");
  lst = Table("lst");
  ASSERT_TRUE(measures && lst);
  ranges = measures->GetPartitions();
  EXPECT_EQ(Entries(ranges),
            (QStringList{u"pg5_t.measures_01|FROM (10) TO (20)"_s, u"pg5_t.m1|FROM (1) TO (10)"_s}));
  ASSERT_EQ(Entries(lst->GetPartitions()), QStringList{u"pg5_t.\"Lst AB\"|IN ('a', 'b')"_s});
  auto* ab = static_cast<TPgCustomPartition*>(lst->GetPartitions()->GetItem(0));
  TPgTable* abTable = Table("Lst AB");
  ASSERT_NE(abTable, nullptr);
  EXPECT_EQ(ab->GetWrappedObject(), abTable);
  EXPECT_EQ(ab->GetDisplayName(1), u"pg5_t.\"Lst AB\"");
  // Only a new entry can be renamed; once its table exists the name is fixed here.
  EXPECT_FALSE(ab->CanRename());

  // Dropped from the list, the partition is detached and its table stays.
  ab->GetDropScript(script, true);
  EXPECT_EQ(script, u"ALTER TABLE pg5_t.lst\r\n  DETACH PARTITION pg5_t.\"Lst AB\";");
  ab->MarkDeleted(0);
  ASSERT_NO_THROW(lst->SaveChanges(true));
  // The cast to regclass raises an error for a missing table, so this shows both that the table is
  // still there and that it is no longer a partition.
  EXPECT_EQ(Value(u"SELECT relispartition::text FROM pg_class WHERE oid = 'pg5_t.\"Lst AB\"'::regclass"_s),
            u"false");

  // Bounds of one kind do not fit the other: switching empties the list and its new items follow.
  measures->SetPartitionKind(ppkList);
  // The list object itself stays; only its items go, so the ranges pointer can still be used for
  // the new kind.
  EXPECT_EQ(ranges->GetCount(), 0);
  EXPECT_NE(dynamic_cast<TPgListBasedPartition*>(ranges->AddNew()), nullptr);
}

// The default partition has no FOR VALUES, and a bound's own values may hold those words: the
// scripts of the partitions (as tables, as entries of their table, and as an attach) make them again
// with the bounds the catalog holds.
TEST_F(PgTablesOnServer, ADefaultPartitionAndBoundsHoldingKeywordsAreScriptedAsTheyAre) {
  Exec(
      QStringLiteral("CREATE TABLE pg5_t.words (k text) PARTITION BY LIST (k);"
                     "CREATE TABLE pg5_t.w_odd PARTITION OF pg5_t.words FOR VALUES IN ('FOR VALUES', 'x');"
                     "CREATE TABLE pg5_t.w_rest PARTITION OF pg5_t.words DEFAULT;"));
  // The escaped underscore stands for itself; unescaped it would match any character, and the
  // table words would fit the pattern too.
  const QString bounds = QStringLiteral(
      "SELECT string_agg(relname || ' ' || pg_get_expr(relpartbound, oid), '; ' ORDER BY relname) FROM "
      "pg_class "
      "WHERE relnamespace = 'pg5_t'::regnamespace AND relname LIKE 'w\\_%'");
  const QString want = Value(bounds);
  // Settles first that the catalog holds the awkward bounds, since every later comparison is made
  // with this text.
  ASSERT_EQ(want, u"w_odd FOR VALUES IN ('FOR VALUES', 'x'); w_rest DEFAULT");
  Load(Schema);
  TPgTable* words = Table("words");
  ASSERT_NE(words, nullptr);
  QStringList tableScripts, entryScripts;
  for (const char* name : {"w_odd", "w_rest"}) {
    TPgTable* partition = Table(name);
    ASSERT_NE(partition, nullptr) << name;
    QString script;
    partition->GetTableScript(false, script);
    tableScripts << script;
  }
  // The entries' scripts are taken before any partition is dropped, because they too come from the
  // loaded state.
  for (int i = 0; i < words->GetPartitions()->GetCount(); ++i) {
    QString script;
    words->GetPartitions()->GetMetaItem(i)->GetDefinition(script);
    entryScripts << script;
  }
  for (const QStringList& scripts : {tableScripts, entryScripts}) {
    // The second pass drops what the first one made, so each set of scripts is tried on its own.
    Exec(QStringLiteral("DROP TABLE pg5_t.w_odd, pg5_t.w_rest;"));
    for (const QString& script : scripts) {
      SCOPED_TRACE(script.toStdString());
      ASSERT_NO_THROW(Exec(script));
    }
    EXPECT_EQ(Value(bounds), want);
  }

  // Detached and attached again by its table's changes.
  Load(Schema);
  TPgTable* rest = Table("w_rest");
  ASSERT_NE(rest, nullptr);
  rest->SetPartition(false);
  ASSERT_NO_THROW(rest->SaveChanges(true));
  // The save before this already made the detached state the starting point, so no ClearChanges is
  // needed. Attached again, the partition must come back as DEFAULT, without FOR VALUES.
  rest->SetPartition(true);
  ASSERT_NO_THROW(rest->SaveChanges(true));
  EXPECT_EQ(Value(bounds), want);
}

TEST(PgTableStorageClause, FollowsTheServerVersion) {
  TPgKindScope kind;
  struct TCase {
    int Major, Minor, FillFactor;
    const char16_t* Options;
  };
  const TCase cases[] = {
      // No WITH (...) before 8.2, where the fill factor is not kept.
      {8, 1, 70, u" WITHOUT OIDS"},
      {9, 0, 100, u" WITH (\r\n    OIDS = FALSE\r\n  )"},
      {9, 0, 70, u" WITH (\r\n    OIDS = FALSE,\r\n    FILLFACTOR = 70\r\n  )"},
      // Tables have no OIDs from 12 on.
      {12, 0, 100, u""},
      {12, 0, 70, u" WITH (\r\n    FILLFACTOR = 70\r\n  )"},
  };
  for (const TCase& c : cases) {
    TPgMetaTree tree(c.Major, c.Minor);
    TOwned<TPgTable> table = MakeOwned<TPgTable>(tree.Schema);
    table->SetObjectName(u"t"_s);
    table->SetFillFactor(c.FillFactor);
    QString options;
    table->GetTableOptionsClause(options);
    EXPECT_EQ(options, QString::fromUtf16(c.Options)) << c.Major << "." << c.Minor << " " << c.FillFactor;
    // In the 8.1 case the 70 that was set is not kept and the getter still gives 100. Comparing
    // the major number is enough here because 8.1 is the only version 8 among the cases.
    EXPECT_EQ(table->GetFillFactor(), c.Major > 8 ? c.FillFactor : 100);
  }
}

// A bulk load of tables' children queries only the kinds the server has: policies from 9.5,
// partitions from 10.
TEST(PgTableChildClasses, FollowTheServerVersion) {
  TPgKindScope kind;
  // The versions sit on both sides of each limit: 9.4 has neither kind, 9.5 has policies only, and
  // 10 has both.
  for (const auto& [major, minor, policies, partitions] :
       {std::tuple{9, 4, false, false}, std::tuple{9, 5, true, false}, std::tuple{10, 0, true, true}}) {
    TVGClassList classes;
    TMetaObject::MetaMethodsOf(TPgTable::ClassRef())
        ->GetChildClasses(classes, PackVersionNumber(major, minor, 0, 0));
    EXPECT_EQ(classes.IndexOf(TPgRLSPolicy::ClassRef()) >= 0, policies) << major << "." << minor;
    EXPECT_EQ(classes.IndexOf(TPgCustomPartition::ClassRef()) >= 0, partitions) << major << "." << minor;
  }
}

// Only one direction is written for an existing table: setting OIDs on gives an empty script,
// setting them off gives SET WITHOUT OIDS.
TEST(PgTableStorageClause, OidsTurnedOffOnAnExistingTableAreAltered) {
  TPgKindScope kind;
  TPgMetaTree tree(9, 0);
  TOwned<TPgTable> table = MakeOwned<TPgTable>(tree.Schema);
  table->SetObjectName(u"t"_s);
  table->SetNew(false);
  table->SetWithOIDs(true);
  QString script;
  table->GetAlterScript(script);
  EXPECT_EQ(script, u"");
  // Makes OIDs on the starting state; without it, setting them off would merely undo the pending
  // change.
  table->ClearChanges();
  table->SetWithOIDs(false);
  table->GetAlterScript(script);
  EXPECT_EQ(script, u"ALTER TABLE sales.t\r\n  SET WITHOUT OIDS;");
}

// The answer depends on the check's owner as well as the version: on a table it is yes for 9.0 and
// no for 7.2, on a domain no for both. The table itself takes comments in both versions, so the
// limit is the constraint's alone.
TEST(PgCheckComments, OnlyATableCheckTakesAComment) {
  TPgKindScope kind;
  for (const auto& [major, minor, onTable] : {std::tuple{9, 0, true}, std::tuple{7, 2, false}}) {
    TPgMetaTree tree(major, minor);
    TOwned<TPgTable> table = MakeOwned<TPgTable>(tree.Schema);
    TOwned<TMetaDomain> domain = MakeOwned<TMetaDomain>(tree.Schema);
    TOwned<TPgCheck> tableCheck = MakeOwned<TPgCheck>(table.get());
    TOwned<TPgCheck> domainCheck = MakeOwned<TPgCheck>(domain.get());
    EXPECT_EQ(tableCheck->SupportsComments(), onTable) << major << "." << minor;
    // Its COMMENT ON CONSTRAINT would name a table it does not have.
    EXPECT_FALSE(domainCheck->SupportsComments());
    EXPECT_TRUE(table->SupportsComments());
  }
}

// Covers the small readers of catalog texts without a server. Column numbers may come as an array
// or as a bare number, and an empty array gives an empty list.
TEST(PgForeignKeyRows, CatalogTextsAreRead) {
  // Pairs up to the shorter array.
  EXPECT_EQ(TPgForeignKey::ParseAttributeNumbers(u"{2,3}"_s), (QList<int>{2, 3}));
  EXPECT_EQ(TPgForeignKey::ParseAttributeNumbers(u"1"_s), (QList<int>{1}));
  EXPECT_TRUE(TPgForeignKey::ParseAttributeNumbers(u"{}"_s).isEmpty());
  const std::pair<const char16_t*, quint8> rules[] = {
      {u"r", frRestrict}, {u"C", frCascade}, {u"n", frSetNull},  {u"d", frSetDefault},
      {u"a", frNoAction}, {u"", frNoAction}, {u"cc", frNoAction}};
  // Letters are read in either case, as the C shows. An empty text or one longer than a letter
  // counts as no action and does not fail.
  for (const auto& [letter, rule] : rules)
    EXPECT_EQ(TPgForeignKey::RuleFromLetter(QString::fromUtf16(letter)), rule)
        << QString::fromUtf16(letter).toStdString();
  TPgForeignKey key;
  TPgCheck check;
  QString keyword;
  // The type is spelled out because the two pointers differ in type, and a plain braced list could
  // not be deduced.
  for (TMetaObject* constraint : std::initializer_list<TMetaObject*>{&key, &check}) {
    constraint->GetTypeKeyword(kpComment, keyword);
    EXPECT_EQ(keyword, u"CONSTRAINT");
  }
  key.SetMatchTypeText(u"full"_s);
  EXPECT_EQ(key.GetMatchType(), pmtFull);
  // An unknown text sets the simple match; it does not leave the full match from the line before
  // in place.
  key.SetMatchTypeText(u"none of them"_s);
  EXPECT_EQ(key.GetMatchType(), pmtSimple);
}

}  // namespace
