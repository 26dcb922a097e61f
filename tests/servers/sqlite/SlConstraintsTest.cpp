// SQLite indexes, foreign keys, checks, triggers and views loaded from real files through the SQLite
// class manager; their scripts run on the file; the foreign-key triggers; the class manager's
// answers.

#include "QStringPrinter.h"
#include "SQLiteTestSupport.h"
#include "uException.h"

namespace {

// Shared base for the tests that open a database: Full loads a table with its children and Find
// picks one child by name and class. The first two tests open Schema; the later ones, and the
// fixture derived from this one, open smaller tables of their own and use the helpers alone.
class SlConstraintsTest : public SlDatabaseFixture {
 protected:
  // The forms differ on purpose: t has unnamed column-level constraints next to named table-level
  // ones, so both ways of naming get covered. parent comes first and its code is UNIQUE, which
  // SQLite requires of a column that a foreign key references. Both rows of t satisfy the checks,
  // with amounts 3.5 and 4.25 and b at 2 and 3.
  static constexpr const char* Schema =
      "CREATE TABLE parent (id INTEGER PRIMARY KEY, code TEXT UNIQUE);\n"
      "CREATE TABLE t (\n"
      "  a INTEGER, b INTEGER,\n"
      "  amount NUMERIC(10,2) CHECK (amount > 0),\n"
      "  created DATETIME DEFAULT (datetime('now')),\n"
      "  pid INTEGER REFERENCES parent (id) ON DELETE CASCADE,\n"
      "  code TEXT,\n"
      "  CONSTRAINT pk_t PRIMARY KEY (a, b),\n"
      "  FOREIGN KEY (code) REFERENCES parent (code),\n"
      "  CONSTRAINT c1 CHECK ((b < 10)));\n"
      "CREATE TABLE n (x INT, y INT, CONSTRAINT fk_x FOREIGN KEY (x) REFERENCES parent (id), FOREIGN KEY (y) "
      "REFERENCES parent);\n"
      "CREATE INDEX t_lower ON t (lower(code));\n"
      "CREATE UNIQUE INDEX t_code ON t (code COLLATE NOCASE DESC, a);\n"
      "CREATE TRIGGER t_upd AFTER UPDATE OF a, b ON t WHEN new.a > 0 BEGIN UPDATE t SET code = 'x' WHERE a = "
      "new.a AND code <> 'x'; END;\n"
      "CREATE VIEW v AS SELECT a, b FROM t;\n"
      "INSERT INTO parent VALUES (1, 'p1'), (2, 'p2');\n"
      "INSERT INTO t VALUES (1, 2, 3.5, '2020-01-01', 1, 'p1'), (2, 3, 4.25, '2020-01-02', 2, 'p2');";

  // The table with its child lists loaded as a full refresh loads them.
  TSlTable* Full(const QString& name) {
    // A missing table gives null, which is passed on without a refresh, so a caller has to check
    // the result before using it.
    TSlTable* table = Table(name);
    if (table) table->RefreshFully();
    return table;
  }

  template <typename T>
  static T* Find(TMetaObjectList* list, const QString& name) {
    // Three cases end in nullptr: no list, no object of that name, and an object of another class.
    // A test that asserts the result is not null therefore checks the class as well as the name.
    return list ? dynamic_cast<T*>(list->FindObject(name)) : nullptr;
  }
};

}  // namespace

TEST_F(SlConstraintsTest, FullRefreshReadsKeysIndexesChecksTriggersAndViews) {
  Open(Schema, TSlConnectionOptions::fkmDisabled);
  TSlTable* t = Full("t");
  ASSERT_NE(t, nullptr);
  TSlField* amount = t->FindSlField("amount");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->GetDataTypeName(), "NUMERIC");
  // NUMERIC(10,2) is split into three answers: the bare name NUMERIC, the size 10 and the
  // precision 2.
  EXPECT_EQ(amount->GetTypeSize(), 10);
  EXPECT_EQ(amount->GetDataType()->GetPrecision(), 2);
  QString value;
  t->FindSlField("created")->GetDefaultValue(value);
  // The outer parentheses belong to the value: SQLite accepts an expression as a default only
  // inside them, so a default written back without them would be a syntax error.
  EXPECT_EQ(value, "(datetime('now'))");

  // The key index SQLite made for CONSTRAINT pk_t.
  TMetaObjectList* indexes = t->GetIndexes();
  ASSERT_NE(indexes, nullptr);
  TSlIndex* key = nullptr;
  // SQLite chooses the name of this index itself, so the search goes by IsPrimary and not by pk_t.
  // The two-column key has an index of its own, unlike the INTEGER PRIMARY KEY of parent, which is
  // the rowid.
  for (int i = 0; i < indexes->GetCount(); ++i)
    if (auto* index = dynamic_cast<TSlIndex*>(indexes->GetItem(i)); index && index->IsPrimary()) key = index;
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetConstraintName(), "pk_t");
  EXPECT_EQ(key->GetDisplayName(0), "pk_t");
  // Two separate facts about one key: its constraint was named in the table's text, so it is not
  // system-named, while the index behind it was made by SQLite and counts as a system object.
  EXPECT_FALSE(key->GetConstraint()->IsSystemNamed());
  EXPECT_TRUE(key->IsSystem());
  auto* lower = Find<TSlIndex>(indexes, "t_lower");
  ASSERT_NE(lower, nullptr);
  ASSERT_EQ(lower->GetParts()->GetCount(), 1);
  auto* expression = dynamic_cast<TSlIndexPart*>(lower->GetParts()->GetItem(0));
  EXPECT_TRUE(expression->IsExpression());
  // An indexed expression has no column to be named after, so the text of the expression serves as
  // the name of the part.
  EXPECT_EQ(expression->GetName(), "lower(code)");
  auto* code = Find<TSlIndex>(indexes, "t_code");
  ASSERT_NE(code, nullptr);
  QString text;
  code->GetDefinition(text);
  // The definition is laid out anew with CRLF line ends. Only what differs from the default is
  // spelled out: code shows its collation and DESC, while a, ascending with the default collation,
  // is just its name.
  EXPECT_EQ(text, "CREATE UNIQUE INDEX t_code\r\n  ON t\r\n  (code COLLATE NOCASE DESC, a);");

  // An unnamed UNIQUE column: a unique constraint without a CONSTRAINT clause.
  TSlTable* parent = Full("parent");
  TSlIndex* unique = nullptr;
  // The id of parent is the rowid and needs no index, so the one constraint index to be found here
  // is that of the UNIQUE column code.
  for (int i = 0; i < parent->GetIndexes()->GetCount(); ++i)
    if (auto* index = dynamic_cast<TSlIndex*>(parent->GetIndexes()->GetItem(i));
        index && index->IsConstraint())
      unique = index;
  ASSERT_NE(unique, nullptr);
  EXPECT_TRUE(unique->IsUniqueConstraint());
  EXPECT_TRUE(unique->GetConstraint()->IsSystemNamed());

  // Two unnamed foreign keys, named by their ids; the declared actions are kept while enforcement
  // is off.
  TMetaObjectList* keys = t->GetForeignKeys();
  ASSERT_NE(keys, nullptr);
  ASSERT_EQ(keys->GetCount(), 2);
  auto* first = Find<TSlForeignKey>(keys, "Foreign_key01");
  auto* second = Find<TSlForeignKey>(keys, "Foreign_key02");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Which number goes to which key is not assumed. The column decides: if the first key does not
  // contain pid, the second one is taken, and the checks below confirm its rule and its table.
  TSlForeignKey* byPid = first->ContainsColumn("pid") ? first : second;
  EXPECT_EQ(byPid->GetDeleteRule(), frCascade);
  EXPECT_EQ(byPid->GetForeignTableName(), "parent");
  EXPECT_TRUE(byPid->GetConstraint()->IsSystemNamed());
  // Reloading one key's pairs takes only the rows of that key.
  TMetaForeignKeyParts* pairs = byPid->GetColumns();
  pairs->Refresh(rfList, TMetadataFilter());
  EXPECT_TRUE(pairs->IsRefreshed());
  // The table has two keys of one column each, so pairs read without regard to the key would
  // number 2 here.
  ASSERT_EQ(pairs->GetCount(), 1);
  EXPECT_EQ(pairs->GetPart(0)->GetName(), "pid");
  EXPECT_EQ(pairs->GetPart(0)->GetReferencedFieldName(), "id");
  TSlTable* n = Full("n");
  ASSERT_NE(Find<TSlForeignKey>(n->GetForeignKeys(), "fk_x"), nullptr);
  EXPECT_FALSE(Find<TSlForeignKey>(n->GetForeignKeys(), "fk_x")->GetConstraint()->IsSystemNamed());
  // A key on the parent table alone references no columns.
  for (int i = 0; i < n->GetForeignKeys()->GetCount(); ++i) {
    auto* k = dynamic_cast<TSlForeignKey*>(n->GetForeignKeys()->GetItem(i));
    k->GetInlineDefinition(text);
    if (k->ContainsColumn("y")) {
      // REFERENCES parent with no column list means the primary key of parent. Writing an empty
      // pair of parentheses for the absent columns would make the statement invalid, so they have
      // to be left out altogether.
      EXPECT_TRUE(text.contains("REFERENCES parent") && !text.contains("()")) << text.toStdString();
    }
  }

  // The column-level and the named table-level check.
  TMetaObjectList* checks = t->GetChecks();
  ASSERT_NE(checks, nullptr);
  ASSERT_EQ(checks->GetCount(), 2);
  // The column-level check has no declared name to look it up by, so it is taken by position: it
  // is expected ahead of c1, in the order of the table's text.
  auto* unnamed = dynamic_cast<TSlCheck*>(checks->GetItem(0));
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(unnamed->GetCondition(), "amount > 0");
  EXPECT_TRUE(unnamed->GetConstraint()->IsSystemNamed());
  auto* c1 = Find<TSlCheck>(checks, "c1");
  ASSERT_NE(c1, nullptr);
  // Just the parentheses that belong to CHECK are removed. CHECK (amount > 0) gives amount > 0,
  // while CHECK ((b < 10)) keeps its inner pair and gives (b < 10).
  EXPECT_EQ(c1->GetCondition(), "(b < 10)");

  // The trigger's parts, and its definition written back.
  auto* trigger = Find<TSlTrigger>(t->GetTriggers(), "t_upd");
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->Timing, sttAfter);
  EXPECT_EQ(trigger->Event, 3);
  EXPECT_EQ(trigger->UpdateColumns, "a, b");
  EXPECT_EQ(trigger->WhenCondition, "new.a > 0");
  trigger->GetDefinition(text);
  EXPECT_EQ(text,
            "CREATE TRIGGER t_upd\r\n  AFTER UPDATE OF a, b\r\n  ON t\r\n  WHEN new.a > 0\r\n"
            "BEGIN UPDATE t SET code = 'x' WHERE a = new.a AND code <> 'x'; END;");
  trigger->GetDropScript(text, false);
  EXPECT_EQ(text, "DROP TRIGGER t_upd;");
  // Text before BEGIN that changes length when upper-cased does not shift the cut.
  Connection()->ExecSQL(
      "CREATE TRIGGER \"straße\" BEFORE INSERT ON t WHEN new.code = 'ßß' BEGIN SELECT RAISE(ABORT, 'no'); "
      "END");
  // The trigger was created by plain SQL, past the loaded objects, so the list has to be read
  // again before it can be found.
  t->GetTriggers()->Refresh(rfList, TMetadataFilter());
  auto* german = Find<TSlTrigger>(t->GetTriggers(), QString::fromUtf8("straße"));
  ASSERT_NE(german, nullptr);
  // Three ß stand before BEGIN, one in the name and two in the condition, and each turns into SS
  // in upper case. A position measured in the upper-cased text would thus lie 3 characters too far
  // in the original, and the condition would run on into the word BEGIN.
  EXPECT_EQ(german->WhenCondition, QString::fromUtf8("new.code = 'ßß'"));
  german->GetBody(text);
  EXPECT_EQ(text, "BEGIN SELECT RAISE(ABORT, 'no'); END");

  TSlView* v = View("v");
  ASSERT_NE(v, nullptr);
  v->GetQueryText(text);
  EXPECT_EQ(text, "SELECT a, b FROM t");
  EXPECT_EQ(v->GetFields()->GetCount(), 2);
}

// The steps build on one another in the same file: first the column created goes, then the check
// c1, then the key on pid, then the primary key. The table is loaded again before each new stage,
// so that its objects match what the previous save wrote.
TEST_F(SlConstraintsTest, RecreateKeepsConstraintsIndexesTriggersAndData) {
  Open(Schema);
  TSlTable* t = Full("t");
  ASSERT_NE(t, nullptr);
  // Drop a column: the data of the others stay; the named key, checks, keys, indexes and trigger
  // are there again.
  t->FindSlField("created")->MarkDeleted(0);
  ASSERT_TRUE(t->SaveChanges(true));
  QString sql = Connection()->GetSingleValue("SELECT sql FROM sqlite_master WHERE name = 't'");
  for (const char* part :
       {"CONSTRAINT pk_t", "PRIMARY KEY (a, b)", "CHECK (amount > 0)", "CONSTRAINT c1", "CHECK ((b < 10))",
        "REFERENCES parent(id)", "ON DELETE CASCADE", "REFERENCES parent(code)"})
    EXPECT_TRUE(sql.contains(part)) << part << "\n" << sql.toStdString();
  EXPECT_FALSE(sql.contains("created")) << sql.toStdString();
  // The values of a row are joined without separators, so a value copied into the wrong column
  // would show. Row one is 1, 2, 3.5, 1, p1 and reads 123.51p1; row two is 2, 3, 4.25, 2, p2 and
  // reads 234.252p2.
  EXPECT_EQ(Value("SELECT group_concat(a || b || amount || pid || code, ',') FROM t"), "123.51p1,234.252p2");
  // SQLite stores no text for the index it makes for a key, so the condition on sql leaves out
  // that of pk_t and keeps the objects created by statements of their own.
  EXPECT_EQ(
      Value("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE tbl_name = 't' AND "
            "type IN ('index', 'trigger') AND sql IS NOT NULL ORDER BY name)"),
      "t_code,t_lower,t_upd");
  // The row breaks just one rule. Its b of 9 passes c1, its key (9, 9) is free, and pid and code
  // are NULL, which foreign keys accept, so the refusal has to come from the check on amount.
  EXPECT_ANY_THROW(Connection()->ExecSQL("INSERT INTO t (a, b, amount) VALUES (9, 9, -1)"));

  // Dropping a check recreates the table without it; dropping a plain index runs DROP INDEX.
  t = Full("t");
  auto* c1 = Find<TSlCheck>(t->GetChecks(), "c1");
  ASSERT_NE(c1, nullptr);
  QString text;
  c1->GetDropScript(text, false);
  EXPECT_TRUE(text.contains("DROP TABLE t;")) << text.toStdString();
  EXPECT_FALSE(text.contains("c1")) << text.toStdString();
  auto* lower = Find<TSlIndex>(t->GetIndexes(), "t_lower");
  lower->GetDropScript(text, false);
  EXPECT_EQ(text, "DROP INDEX t_lower;");
  c1->MarkDeleted(0);
  ASSERT_TRUE(t->SaveChanges(true));
  EXPECT_FALSE(Connection()->GetSingleValue("SELECT sql FROM sqlite_master WHERE name = 't'").contains("c1"));
  // With b at 11 this row would have failed b < 10, so its insertion shows that c1 is gone in
  // effect and not just from the text. It is also the third row counted at the end of the test.
  Connection()->ExecSQL("INSERT INTO t (a, b, amount) VALUES (9, 11, 1)");

  // Dropping a foreign key and the named primary key recreate the table without them.
  t = Full("t");
  TSlForeignKey* byPid = nullptr;
  for (int i = 0; i < t->GetForeignKeys()->GetCount(); ++i)
    if (auto* key = dynamic_cast<TSlForeignKey*>(t->GetForeignKeys()->GetItem(i)); key->ContainsColumn("pid"))
      byPid = key;
  ASSERT_NE(byPid, nullptr);
  // This drop reaches the file without a call to SaveChanges, as the next query shows. The key
  // object is not used after it, and the table is loaded again before further changes.
  ASSERT_TRUE(byPid->DropAndFree(false));
  sql = Connection()->GetSingleValue("SELECT sql FROM sqlite_master WHERE name = 't'");
  EXPECT_FALSE(sql.contains("REFERENCES parent(id)")) << sql.toStdString();
  EXPECT_TRUE(sql.contains("REFERENCES parent(code)")) << sql.toStdString();
  t = Full("t");
  t->DropPrimaryKey();
  ASSERT_TRUE(t->SaveChanges(true));
  sql = Connection()->GetSingleValue("SELECT sql FROM sqlite_master WHERE name = 't'");
  EXPECT_FALSE(sql.contains("PRIMARY KEY")) << sql.toStdString();
  // Two rows from the schema and the one inserted after c1 was dropped: the later recreations of
  // the table have to carry all three over.
  EXPECT_EQ(Value("SELECT count(*) FROM t"), "3");

  // A changed trigger is dropped and created again.
  t = Full("t");
  auto* trigger = Find<TSlTrigger>(t->GetTriggers(), "t_upd");
  ASSERT_NE(trigger, nullptr);
  trigger->SetWhenCondition("new.a > 5");
  ASSERT_TRUE(trigger->SaveChanges(true));
  EXPECT_TRUE(Connection()
                  ->GetSingleValue("SELECT sql FROM sqlite_master WHERE name = 't_upd'")
                  .contains("new.a > 5"));
}

// The indexes SQLite makes for UNIQUE and PRIMARY KEY constraints (sqlite_autoindex_*) are the
// constraints of the table's own text: its script carries them there, never as CREATE INDEX under
// the reserved name, and a copy made from the script refuses the duplicates the original refuses.
TEST_F(SlConstraintsTest, TheScriptOfATableKeepsItsUniqueConstraintsWithoutTheirAutomaticIndexes) {
  Open(
      "CREATE TABLE u (k TEXT PRIMARY KEY, code TEXT NOT NULL UNIQUE, a INT, b INT, note TEXT, "
      "CONSTRAINT u_ab UNIQUE (a, b));\n"
      "CREATE INDEX u_a ON u (a);");
  TSlTable* u = Full("u");
  ASSERT_NE(u, nullptr);
  int constraints = 0;
  for (int i = 0; i < u->GetIndexes()->GetCount(); ++i) {
    auto* index = dynamic_cast<TSlIndex*>(u->GetIndexes()->GetItem(i));
    ASSERT_NE(index, nullptr);
    SCOPED_TRACE(index->GetName().toStdString());
    if (!index->GetName().startsWith(QLatin1String("sqlite_autoindex_"))) continue;
    ++constraints;
    EXPECT_TRUE(index->IsConstraint() && index->IsSystem());
  }
  // The three are the primary key k, the UNIQUE column code and u_ab. A TEXT primary key is not
  // the rowid, so it gets an automatic index like the other two. The plain index u_a is skipped by
  // the name test above.
  EXPECT_EQ(constraints, 3);
  QString script;
  u->GetCreateScript(script);
  EXPECT_FALSE(script.contains(QLatin1String("sqlite_autoindex"), Qt::CaseInsensitive))
      << script.toStdString();
  const QString copy = NewDatabaseWithScript(QStringLiteral("copy.db"), script);
  auto c = MakeOwned<TSlConnection>();
  c->SetDatabase(copy);
  c->Connect();
  // Three automatic indexes, which SQLite makes again from the constraints in the script, plus u_a
  // from its CREATE INDEX.
  EXPECT_EQ(c->GetSingleValue("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'u'"),
            "4");
  // Needs an empty table u, since its first insert would otherwise clash with its own row. Each of
  // the three further rows repeats the first one in a single place: k1, then c1, then the pair (1,
  // 1). So each refusal tests one constraint, and the count of 1 shows that nothing slipped in.
  const auto refusesDuplicates = [](TEngConnection* connection) {
    connection->ExecSQL("INSERT INTO u (k, code, a, b) VALUES ('k1', 'c1', 1, 1)");
    for (const char* duplicate : {"INSERT INTO u (k, code, a, b) VALUES ('k1', 'c2', 2, 2)",
                                  "INSERT INTO u (k, code, a, b) VALUES ('k2', 'c1', 2, 2)",
                                  "INSERT INTO u (k, code, a, b) VALUES ('k2', 'c2', 1, 1)"}) {
      SCOPED_TRACE(duplicate);
      EXPECT_ANY_THROW(connection->ExecSQL(QString::fromLatin1(duplicate)));
    }
    EXPECT_EQ(connection->GetSingleValue("SELECT count(*) FROM u"), "1");
  };
  refusesDuplicates(c.get());

  // Dropping a column recreates the table: the constraints and the plain index are there again.
  u->FindSlField("note")->MarkDeleted(0);
  ASSERT_TRUE(u->SaveChanges(true));
  EXPECT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'u'"), "4");
  // The earlier call went to the copy, so the table in this file is still empty and the same rows
  // can be used again.
  refusesDuplicates(Connection());
}

TEST_F(SlConstraintsTest, BrokenViewLoadsMarkedAndSaveClearsTheMark) {
  // SQLite lets a table be dropped while a view still reads from it, which leaves bv in the file
  // with a query that can't be resolved.
  Open("CREATE TABLE g (x INT);\nCREATE VIEW bv AS SELECT x FROM g;\nDROP TABLE g;");
  TSlView* view = View("bv");
  ASSERT_NE(view, nullptr);
  // Loading such a view is not an error: the view object is there, flagged, with the reason kept
  // as a text that opens like an SQL comment and also appears in its definition.
  EXPECT_TRUE(view->StructureInvalid);
  EXPECT_TRUE(view->StructureError.startsWith("/* The view bv stucture is incorrect."))
      << view->StructureError.toStdString();
  QString text;
  view->GetDefinition(text);
  EXPECT_TRUE(text.contains("stucture is incorrect")) << text.toStdString();
  // Once the table is back, a save of the view clears the mark and the columns load again.
  Connection()->ExecSQL("CREATE TABLE g (x INT)");
  view->SetQueryText("SELECT x AS x FROM g");
  ASSERT_TRUE(view->SaveChanges(true));
  EXPECT_FALSE(view->StructureInvalid);
  view = View("bv");
  view->RefreshFully();
  EXPECT_EQ(view->GetFields()->GetCount(), 1);
}

TEST_F(SlConstraintsTest, TriggerUpdateColumnMasks) {
  QStringList columns;
  // Forty columns, so that some lie beyond the 32 bits which the last check of this test looks at.
  for (int i = 1; i <= 40; ++i) columns << QStringLiteral("c%1 INT").arg(i);
  Open(QStringLiteral("CREATE TABLE t (a INT, b INT, c INT);\nCREATE TABLE w (%1);").arg(columns.join(", ")));
  TSlTable* t = Full("t");
  auto* trigger = dynamic_cast<TSlTrigger*>(t->GetTriggers()->AddNew());
  ASSERT_NE(trigger, nullptr);
  trigger->SetUpdateColumns("a, c");
  // Column number i, counted from 0, has the value 2 to the power i: a is 1, b is 2 and c is 4, so
  // a and c give 5. The second form of the list shows that letter case and the blank after the
  // comma make no difference.
  EXPECT_EQ(trigger->GetUpdateColumnsMask(), 5);
  trigger->SetUpdateColumns("A,C");
  EXPECT_EQ(trigger->GetUpdateColumnsMask(), 5);
  QString text;
  trigger->GetUpdateColumnsFromMask(6, text);
  // Backwards, 6 is 2 + 4 and gives b and c. The next mask, 8, stands for a fourth column that t
  // does not have: it adds no name, and the text left from this call is replaced by an empty one.
  EXPECT_EQ(text, "b, c");
  trigger->GetUpdateColumnsFromMask(8, text);
  EXPECT_EQ(text, "");

  TSlTable* w = Full("w");
  auto* wide = dynamic_cast<TSlTrigger*>(w->GetTriggers()->AddNew());
  wide->SetUpdateColumns("c32, c33, c34, c40");
  // c32 has bit 31, the highest of 32, and the columns after it must add nothing. If the shift
  // wrapped around, c33, c34 and c40 would set bits 0, 1 and 7 and claim c1, c2 and c8. The cast
  // makes the comparison unsigned.
  EXPECT_EQ(quint32(wide->GetUpdateColumnsMask()), 0x80000000u);
}

namespace {

class SlForeignKeyTriggersTest : public SlConstraintsTest {
 protected:
  // Set by OpenOrders and read by Script. It stays null if an assertion in OpenOrders fails,
  // because a fatal assertion leaves just the function it stands in; the tests therefore check it
  // before they build a script.
  TSlForeignKey* Key = nullptr;

  void OpenOrders(const QString& child = QStringLiteral("orders")) {
    // The child name stands inside double quotes, so a double quote within it has to be doubled.
    // This is done on a copy, since replace changes the string it is called on. One arg call fills
    // both places marked %1.
    Open(QStringLiteral(
             "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT);\n"
             "CREATE TABLE \"%1\" (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers (id));\n"
             "INSERT INTO customers VALUES (1, 'c1'), (2, 'c2');\n"
             "INSERT INTO \"%1\" VALUES (10, 1);")
             .arg(QString(child).replace("\"", "\"\"")));
    Full("customers");
    TSlTable* orders = Full(child);
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(orders->GetForeignKeys()->GetCount(), 1);
    Key = dynamic_cast<TSlForeignKey*>(orders->GetForeignKeys()->GetItem(0));
  }

  // A new key orders (customer_id) -> customers (id), on the tables as loaded now.
  TSlForeignKey* NewOrdersKey() {
    Full("customers");
    TSlTable* orders = Full("orders");
    auto* key = orders ? dynamic_cast<TSlForeignKey*>(orders->GetForeignKeys()->AddNew()) : nullptr;
    // Fatal assertions work only in functions that return void, so a failure is handed back as
    // null for the test to assert. On success the key is new and without a name, and nothing is
    // written until the caller saves it or its table.
    if (!key) return nullptr;
    key->SetReferencedTableName("customers");
    key->AddPart("customer_id", "id");
    return key;
  }

  QString Script(bool cascadeDelete, bool cascadeUpdate) {
    // Builds the text from the default name templates and the two flags passed in, not from
    // templates set on the key, and runs nothing: the tests hand the result to the connection. Key
    // must not be null here.
    return BuildForeignKeyTriggerScript(Key, GetDefaultInsertTriggerName(), GetDefaultUpdateTriggerName(),
                                        GetDefaultRefDeleteTriggerName(), GetDefaultRefUpdateTriggerName(),
                                        cascadeDelete, cascadeUpdate);
  }
};

}  // namespace

TEST_F(SlForeignKeyTriggersTest, TriggersFollowTheTemplatesAndEnforceTheKey) {
  OpenOrders();
  ASSERT_NE(Key, nullptr);
  const QString script = Script(false, false);
  const QStringList names = {"customers_id_au_fkr_orders", "customers_id_bd_fkr_orders",
                             "orders_customer_id_bi_fk_customers", "orders_customer_id_bu_fk_customers"};
  // Starting at -1 makes one comparison cover two faults: indexOf gives -1 for a missing trigger,
  // which is not greater, and a trigger out of order lies before the previous one.
  qsizetype last = -1;
  for (const QString& name : names) {
    const qsizetype at = script.indexOf("CREATE TRIGGER " + name);
    EXPECT_GT(at, last) << name.toStdString() << "\n" << script.toStdString();
    last = at;
  }
  EXPECT_TRUE(script.contains(
      "CREATE TRIGGER customers_id_bd_fkr_orders\r\n  BEFORE DELETE\r\n  ON customers\r\n"
      "BEGIN\r\n  SELECT CASE\r\n    WHEN (SELECT 1 FROM orders WHERE customer_id = OLD.id) IS "
      "NOT NULL\r\n    THEN RAISE(ABORT, 'DELETE statement conflicted with COLUMN REFERENCE "
      "constraint [orders -> customers].')\r\n  END;\r\nEND;"))
      << script.toStdString();
  // The tables keep no trace of the triggers.
  EXPECT_EQ(Key->GetTable()->GetTriggers()->GetCount(), 0);

  // Run on the file with enforcement off, the triggers enforce the key.
  Connection()->RunScriptText(script);
  // The message is needed here, not just the exception: its wording is the one given to RAISE in
  // the trigger, which tells this refusal apart from SQLite's own foreign key error. If nothing is
  // thrown, ADD_FAILURE reports it.
  try {
    Connection()->ExecSQL("INSERT INTO orders VALUES (11, 99)");
    ADD_FAILURE() << "the orphan was inserted";
  } catch (const Exception& e) {
    EXPECT_TRUE(
        e.Message().contains("INSERT statement conflicted with COLUMN REFERENCE constraint [orders -> "
                             "customers]."))
        << e.Message().toStdString();
  }
  EXPECT_ANY_THROW(Connection()->ExecSQL("UPDATE orders SET customer_id = 98"));
  EXPECT_ANY_THROW(Connection()->ExecSQL("DELETE FROM customers WHERE id = 1"));
  EXPECT_ANY_THROW(Connection()->ExecSQL("UPDATE customers SET id = 5 WHERE id = 1"));
  // The triggers must also let valid changes through. Order 12 may refer to customer 2, and once
  // that order is gone the customer can be deleted, which leaves the original order 10 as it was.
  Connection()->ExecSQL("INSERT INTO orders VALUES (12, 2)");
  Connection()->ExecSQL("DELETE FROM orders WHERE id = 12");
  Connection()->ExecSQL("DELETE FROM customers WHERE id = 2");
  EXPECT_EQ(Value("SELECT group_concat(id || ':' || customer_id) FROM orders"), "10:1");
}

TEST_F(SlForeignKeyTriggersTest, CascadesAndQuotedNames) {
  OpenOrders("o'rders");
  ASSERT_NE(Key, nullptr);
  const QString script = Script(true, true);
  // The apostrophe in the name needs different care in each place. As an identifier the name goes
  // in double quotes with the apostrophe unchanged; in the message, which is a string literal, the
  // apostrophe is doubled.
  EXPECT_TRUE(script.contains("DELETE FROM \"o'rders\"\r\n  WHERE customer_id = OLD.id"))
      << script.toStdString();
  EXPECT_TRUE(script.contains("[o''rders -> customers]")) << script.toStdString();
  Connection()->RunScriptText(script);
  Connection()->ExecSQL("UPDATE customers SET id = 7 WHERE id = 1");
  // Order 10 starts with customer 1 and has to follow it to 7. The delete that comes next then
  // removes the order along with customer 7, which leaves the table empty.
  EXPECT_EQ(Value("SELECT customer_id FROM \"o'rders\" WHERE id = 10"), "7");
  Connection()->ExecSQL("DELETE FROM customers WHERE id = 7");
  EXPECT_EQ(Value("SELECT count(*) FROM \"o'rders\""), "0");

  // A template without placeholders names every key's trigger alike; the key's own settings drive
  // its script.
  Key->CreateTriggers = true;
  Key->InsertTemplate = "fixed_bi";
  QString text;
  Key->GetForeignKeyTriggerScript(text);
  EXPECT_TRUE(text.contains("CREATE TRIGGER fixed_bi\r\n  BEFORE INSERT")) << text.toStdString();
  Key->CreateTriggers = false;
  Key->GetForeignKeyTriggerScript(text);
  // With CreateTriggers off the text is emptied, not left as it was: it still held the script from
  // the call above.
  EXPECT_TRUE(text.isEmpty());
}

TEST(SQLiteClassManagerTest, AnswersOfTheServerKind) {
  // The object is not read again; it is there for its effect while it lives, so it has to be
  // created before the class manager is asked for.
  TCurrentSQLiteKind kind;
  TDBACoreClassManager* manager = GetClassManager();
  ASSERT_NE(manager, nullptr);
  const auto* methods = manager->ClassMethods();
  QString text = "unchanged";
  methods->GetHelpTopic(4, 0, text);
  EXPECT_EQ(text, "lang_createtrigger.html");
  // The marker text shows what happens to the output when there is no help topic: the call leaves
  // it untouched instead of clearing it.
  text = "unchanged";
  methods->GetHelpTopic(8, 0, text);
  EXPECT_EQ(text, "unchanged");
  methods->GetHelpFileName(0, text);
  EXPECT_EQ(text, "SQLite.chm");
  methods->GetReservedWords(text);
  EXPECT_TRUE(text.startsWith("_ROWID_,ABORT,ACTION,") && text.endsWith(",OLD,NEW,VIRTUAL"))
      << text.toStdString();
  EXPECT_FALSE(text.contains(' '));
  methods->GetFunctionNames(text);
  // Splitting keeps empty entries, so a doubled or trailing comma in the list would change this
  // count as surely as a missing name.
  EXPECT_EQ(text.split(',').size(), 102);
  EXPECT_TRUE(methods->GetKeeperClass(MakeOwned<TSlField>().get()) ==
              TVGObjectKeeperClass::Of<TSlFieldKeeper>());
  EXPECT_FALSE(methods->GetKeeperClass(MakeOwned<TSlTable>().get()) ==
               TVGObjectKeeperClass::Of<TSlFieldKeeper>());
  EXPECT_FALSE(methods->SupportsSchemas());
  EXPECT_TRUE(methods->IsFileDatabase());

  TSlDictionary dictionary;
  dictionary.GetServerTerm(text);
  EXPECT_EQ(text, "Database group");
  dictionary.GetServersTerm(text);
  EXPECT_EQ(text, "Database groups");
  TCharSet quotes;
  TSlIdentManager().GetQuoteChars(quotes);
  EXPECT_TRUE(quotes.Contains('"') && quotes.Contains('\''));
  TSlConnectItem item;
  // Set to false first, so that the final check proves that Reset restores true and can't pass on
  // the initial value alone.
  item.AllowForeignKeys = false;
  item.Reset(0, 0);
  EXPECT_TRUE(item.AllowForeignKeys);
}

TEST_F(SlForeignKeyTriggersTest, NewKeySavedWithTriggersIsEnforcedByThem) {
  Open(
      "CREATE TABLE customers (id INTEGER PRIMARY KEY);\n"
      "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER);\n"
      "INSERT INTO customers VALUES (1);\nINSERT INTO orders VALUES (10, 1);",
      TSlConnectionOptions::fkmDisabled);
  Full("customers");
  TSlTable* orders = Full("orders");
  auto* key = dynamic_cast<TSlForeignKey*>(orders->GetForeignKeys()->AddNew());
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->OffersTriggerEmulation());
  // Unnamed: no CONSTRAINT clause is written for it.
  key->SetReferencedTableName("customers");
  key->AddPart("customer_id", "id");
  key->CreateTriggers = true;
  ASSERT_TRUE(orders->SaveChanges(true));
  EXPECT_TRUE(Connection()
                  ->GetSingleValue("SELECT sql FROM sqlite_master WHERE name = 'orders'")
                  .contains("REFERENCES customers(id)"));
  // One save of the table writes both the REFERENCES clause and four triggers: two on orders for
  // inserts and updates, two on customers for deletes and updates.
  EXPECT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE '%fk%'"), "4");
  EXPECT_EQ(Value("SELECT id || ':' || customer_id FROM orders"), "10:1");
  // Enforcement is off on this connection: the triggers refuse the orphan.
  EXPECT_EQ(Value("PRAGMA foreign_keys"), "0");
  EXPECT_ANY_THROW(Connection()->ExecSQL("INSERT INTO orders VALUES (11, 5)"));

  // Timings on offer, and the names new triggers get.
  auto* trigger = dynamic_cast<TSlTrigger*>(Full("orders")->GetTriggers()->AddNew());
  ASSERT_NE(trigger, nullptr);
  trigger->AssignDefaultName();
  EXPECT_TRUE(trigger->GetName().startsWith("orders_")) << trigger->GetName().toStdString();
  EXPECT_TRUE(trigger->GetTriggerType()->SupportsBefore());
  EXPECT_FALSE(trigger->GetTriggerType()->SupportsInsteadOf());
  Connection()->ExecSQL("CREATE VIEW ov AS SELECT id FROM orders");
  TSlView* view = View("ov");
  view->RefreshFully();
  auto* viewTrigger = dynamic_cast<TSlTrigger*>(view->GetTriggers()->AddNew());
  ASSERT_NE(viewTrigger, nullptr);
  // SQLite allows INSTEAD OF triggers on views only, and no BEFORE or AFTER triggers there, so the
  // timings on offer depend on whether the trigger's owner is a table or a view.
  EXPECT_TRUE(viewTrigger->GetTriggerType()->SupportsInsteadOf());
  EXPECT_FALSE(viewTrigger->GetTriggerType()->SupportsAfter());
}

// The triggers that emulated a dropped key go with it: a cascade left behind would go on deleting
// child rows for a key the table no longer has. Other triggers stay.
TEST_F(SlForeignKeyTriggersTest, DroppingAKeyDropsTheTriggersThatEmulatedIt) {
  Open(
      "CREATE TABLE customers (id INTEGER PRIMARY KEY);\n"
      "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER, note TEXT);\n"
      "CREATE TRIGGER keep_on_orders AFTER INSERT ON orders BEGIN UPDATE orders SET note = 'new' WHERE id = "
      "NEW.id; END;\n"
      "CREATE TRIGGER keep_on_customers AFTER DELETE ON customers BEGIN SELECT 1; END;\n"
      "INSERT INTO customers VALUES (1), (2);\nINSERT INTO orders VALUES (10, 1, NULL);",
      TSlConnectionOptions::fkmDisabled);
  TSlForeignKey* key = NewOrdersKey();
  ASSERT_NE(key, nullptr);
  key->CreateTriggers = true;
  key->CascadeDelete = true;
  auto* orders = dynamic_cast<TSlTable*>(key->GetTable());
  ASSERT_TRUE(orders->SaveChanges(true));
  // Four triggers that emulate the key and the two keep_on triggers from the script.
  ASSERT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), "6");
  // The saved key is the loaded one: a later change writes it, and its triggers, once.
  ASSERT_EQ(orders->GetForeignKeys()->GetCount(), 1);
  EXPECT_FALSE(orders->GetForeignKeys()->GetMetaItem(0)->IsNew());
  orders->FindSlField("note")->SetCollation("NOCASE");
  ASSERT_TRUE(orders->SaveChanges(true));
  // Counts how often REFERENCES occurs: the length lost by removing the word, divided by its 10
  // letters. A key written a second time when the collation change is saved would give 2.
  EXPECT_EQ(
      Value(
          "SELECT (length(sql) - length(replace(sql, 'REFERENCES', ''))) / 10 FROM sqlite_master WHERE name "
          "= 'orders'"),
      "1");
  EXPECT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), "6");

  orders = Full("orders");
  ASSERT_EQ(orders->GetForeignKeys()->GetCount(), 1);
  bool done = false;
  // The outcome comes back through done, which starts as false so that a drop that did nothing is
  // noticed.
  orders->GetForeignKeys()->GetMetaItem(0)->Drop(false, done);
  EXPECT_TRUE(done);
  EXPECT_EQ(Value("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type = 'trigger' "
                  "ORDER BY name)"),
            "keep_on_customers,keep_on_orders");
  Connection()->ExecSQL("DELETE FROM customers WHERE id = 1");
  Connection()->ExecSQL("INSERT INTO orders (id, customer_id) VALUES (11, 99)");
  // Order 10 outlives its customer, so the cascade is gone, and order 11 is accepted with an
  // unknown customer. Both notes read new because keep_on_orders ran for each insert, including
  // the one in the opening script. A NULL note would make the joined text NULL, and group_concat
  // would leave that row out.
  EXPECT_EQ(Value("SELECT group_concat(id || ':' || customer_id || ':' || note) FROM orders"),
            "10:1:new,11:99:new");
}

// Saved on its own, a new key is the one the table lists afterwards, once.
TEST_F(SlForeignKeyTriggersTest, NewKeySavedOnItsOwnIsListedOnce) {
  Open(
      "CREATE TABLE customers (id INTEGER PRIMARY KEY);\n"
      "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER, other_id INTEGER REFERENCES "
      "customers);",
      TSlConnectionOptions::fkmDisabled);
  TSlForeignKey* key = NewOrdersKey();
  ASSERT_NE(key, nullptr);
  auto* orders = dynamic_cast<TSlTable*>(key->GetTable());
  ASSERT_TRUE(key->SaveChanges(true));
  QStringList columns;
  for (int i = 0; i < orders->GetForeignKeys()->GetCount(); ++i) {
    auto* listed = dynamic_cast<TSlForeignKey*>(orders->GetForeignKeys()->GetItem(i));
    // A key still waiting to be saved is marked, so an unsaved object left beside its reloaded
    // copy would show as an extra customer_id(new). The names are sorted because the order of the
    // keys does not matter here.
    columns << listed->GetColumns()->GetPart(0)->GetName() + (listed->IsNew() ? "(new)" : "");
  }
  columns.sort();
  EXPECT_EQ(columns, QStringList({"customer_id", "other_id"}));
}

// Dropping the table of an emulated key takes the referenced table's triggers for that key along:
// left behind, they would name a table that is gone and fail every delete of the referenced table.
TEST_F(SlForeignKeyTriggersTest, DroppingTheChildTableDropsTheParentsTriggersForItsKeys) {
  Open(
      "CREATE TABLE customers (id INTEGER PRIMARY KEY);\n"
      "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER);\n"
      "CREATE TRIGGER keep_on_customers AFTER DELETE ON customers BEGIN SELECT 1; END;\n"
      "INSERT INTO customers VALUES (1), (2);\nINSERT INTO orders VALUES (10, 1);",
      TSlConnectionOptions::fkmDisabled);
  TSlForeignKey* key = NewOrdersKey();
  ASSERT_NE(key, nullptr);
  key->CreateTriggers = true;
  ASSERT_TRUE(dynamic_cast<TSlTable*>(key->GetTable())->SaveChanges(true));
  ASSERT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), "5");
  TSlTable* orders = Table("orders");
  ASSERT_NE(orders, nullptr);
  EXPECT_TRUE(orders->DropAndFree(false));
  // SQLite drops the triggers on orders together with the table, but the two on customers belong
  // to another table and have to be dropped separately. The trigger unrelated to the key remains.
  EXPECT_EQ(Value("SELECT group_concat(name) FROM sqlite_master WHERE type = 'trigger'"),
            "keep_on_customers");
  Connection()->ExecSQL("DELETE FROM customers WHERE id = 1");
  // The delete above tries one of the two former triggers on customers and this update the other;
  // either would fail if it still looked for orders. Customer 1 is gone and customer 2 has become
  // 3, so 3 is all that is left.
  Connection()->ExecSQL("UPDATE customers SET id = 3 WHERE id = 2");
  EXPECT_EQ(Value("SELECT group_concat(id) FROM customers"), "3");
}
