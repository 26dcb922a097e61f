// SQLite table changes that recreate the table: the new table is the table sqlite_master held,
// with the change and nothing else changed.

#include "QStringPrinter.h"
#include "SQLiteTestSupport.h"
#include "SlDDLRoutines.h"

#include <QRegularExpression>

namespace {

class SlRecreateFidelityTest : public SlDatabaseFixture {
 protected:
  // A change only the recreate can make: a collation on one column.
  void Recreate(const char* table, const char* column) {
    TSlTable* t = Table(QString::fromLatin1(table));
    ASSERT_NE(t, nullptr) << table;
    TSlField* field = t->FindSlField(QString::fromLatin1(column));
    ASSERT_NE(field, nullptr) << column;
    field->SetCollation(QStringLiteral("NOCASE"));
    ASSERT_TRUE(t->SaveChanges(true));
  }
  // What the catalog tells of the table: its columns with their key positions, each index with its
  // columns, sort orders and collations, and every row with its rowid (none WITHOUT ROWID).
  std::string Shape(const char* table) {
    const QString name = SlQuoteLiteral(QString::fromLatin1(table));
    QString shape = Connection()->GetSingleValue(
        QStringLiteral(
            "SELECT group_concat(name || ':' || type || ':' || pk, ',') FROM pragma_table_xinfo(%1)")
            .arg(name));
    shape += QStringLiteral(" | ") +
             Connection()->GetSingleValue(
                 QStringLiteral(
                     "SELECT group_concat(i, ';') FROM (SELECT l.origin || l.\"unique\" || ':' || "
                     "(SELECT group_concat(x.name || ' ' || x.\"desc\" || ' ' || x.coll, ',') FROM "
                     "pragma_index_xinfo(l.name) x WHERE x.key) AS i FROM pragma_index_list(%1) l ORDER "
                     "BY l.name)")
                     .arg(name));
    return shape.toStdString();
  }
  QString Sql(const char* name) {
    return Connection()->GetSingleValue(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(QString::fromLatin1(name)));
  }
};

}  // namespace

// SQLite takes a trigger name in any of its quotes. The header is read whatever the quotes, so a
// trigger is written back with its own timing and event: an AFTER DELETE trigger named [audit del]
// came back from a recreate as a BEFORE INSERT trigger.
TEST_F(SlRecreateFidelityTest, TriggersKeepTheirHeaderWhateverTheirNamesQuotes) {
  Open(
      "CREATE TABLE \"t x\" (id INTEGER PRIMARY KEY, [a b] INT, c INT, note TEXT);\n"
      "CREATE TABLE log (m TEXT);\n"
      "CREATE TRIGGER [audit del] AFTER DELETE ON \"t x\" BEGIN INSERT INTO log VALUES ('d' || old.id); "
      "END;\n"
      "CREATE TRIGGER IF NOT EXISTS main.`audit upd` AFTER UPDATE OF [a b], c ON main.\"t x\" FOR EACH ROW\n"
      "  WHEN old.c <> new.c BEGIN INSERT INTO log VALUES ('u' || new.c); END;\n"
      "CREATE TRIGGER \"Audit \"\"ins\"\"\" AFTER INSERT ON \"t x\" WHEN new.c > 0 BEGIN INSERT INTO log "
      "VALUES ('i' || "
      "new.id); END;\n"
      "CREATE VIEW v AS SELECT id, c FROM \"t x\";\n"
      "CREATE TRIGGER [v ins] INSTEAD OF INSERT ON v BEGIN INSERT INTO \"t x\" (id, c) VALUES (new.id, "
      "new.c); END;");
  TSlTable* t = Table("t x");
  ASSERT_NE(t, nullptr);
  const struct {
    const char* name;
    int timing;
    int event;
    const char* columns;
  } cases[] = {{"audit del", sttAfter, 1, ""},
               {"audit upd", sttAfter, 3, "[a b], c"},
               {"Audit \"ins\"", sttAfter, 0, ""}};
  for (const auto& c : cases) {
    auto* trigger = dynamic_cast<TSlTrigger*>(t->GetTriggers()->FindObject(c.name));
    ASSERT_NE(trigger, nullptr) << c.name;
    EXPECT_EQ(trigger->Timing, c.timing) << c.name;
    EXPECT_EQ(trigger->Event, c.event) << c.name;
    EXPECT_EQ(trigger->UpdateColumns, c.columns) << c.name;
  }
  Recreate("t x", "note");
  Connection()->ExecSQL("INSERT INTO v VALUES (2, 5)");
  Connection()->ExecSQL("UPDATE \"t x\" SET c = 7 WHERE id = 2");
  Connection()->ExecSQL("UPDATE \"t x\" SET note = 'n' WHERE id = 2");
  Connection()->ExecSQL("DELETE FROM \"t x\" WHERE id = 2");
  EXPECT_EQ(Value("SELECT group_concat(m, ',') FROM log"), "i2,u7,d2");
  EXPECT_TRUE(Sql("audit del").contains("AFTER DELETE")) << Sql("audit del").toStdString();
}

// A partial index covers the rows its WHERE clause names only. Written back without the clause, a
// unique one refused the rows it never covered and the table could not be changed at all; the
// expression and the plain index keep their sort orders and collations too.
TEST_F(SlRecreateFidelityTest, IndexesKeepTheirWhereClauseSortOrderAndCollation) {
  Open(
      "CREATE TABLE t (id INTEGER PRIMARY KEY, k INT, open INT, name TEXT);\n"
      "CREATE UNIQUE INDEX one_open ON t (k) WHERE open = 1 AND name <> 'where';\n"
      "CREATE INDEX t_expr ON t (lower(name) DESC, k COLLATE RTRIM);\n"
      "CREATE INDEX [t plain] ON t (name COLLATE NOCASE DESC, k ASC);\n"
      "CREATE UNIQUE INDEX t_case ON t (CASE WHEN open IS NOT NULL THEN name COLLATE NOCASE END, id);\n"
      "INSERT INTO t VALUES (1, 5, 1, 'a'), (2, 5, 0, 'b'), (3, 5, 0, 'c');");
  TSlTable* t = Table("t");
  ASSERT_NE(t, nullptr);
  auto* partial = dynamic_cast<TSlIndex*>(t->GetIndexes()->FindObject("one_open"));
  ASSERT_NE(partial, nullptr);
  QString text;
  partial->GetDefinition(text);
  EXPECT_EQ(text.toStdString(),
            "CREATE UNIQUE INDEX one_open\r\n  ON t\r\n  (k)\r\n  WHERE open = 1 AND name <> 'where';");
  Recreate("t", "name");
  EXPECT_TRUE(Sql("one_open").contains("WHERE open = 1 AND name <> 'where'"))
      << Sql("one_open").toStdString();
  EXPECT_ANY_THROW(Connection()->ExecSQL("INSERT INTO t VALUES (4, 5, 1, 'd')"));
  Connection()->ExecSQL("INSERT INTO t VALUES (4, 5, 0, 'd')");
  for (const char* part : {"lower(name) DESC", "COLLATE RTRIM"})
    EXPECT_TRUE(Sql("t_expr").contains(part)) << part << "\n" << Sql("t_expr").toStdString();
  EXPECT_TRUE(Sql("t plain").contains("DESC")) << Sql("t plain").toStdString();
  EXPECT_TRUE(Sql("t plain").contains("NOCASE")) << Sql("t plain").toStdString();
  EXPECT_TRUE(Sql("t_case").contains("CASE WHEN open IS NOT NULL THEN name COLLATE NOCASE END"))
      << Sql("t_case").toStdString();
}

// A STRICT table takes values of each column's declared type only; recreated without the option it
// silently took 'abc' into an INTEGER column.
TEST_F(SlRecreateFidelityTest, StrictTablesStayStrict) {
  Open(
      "CREATE TABLE s (id INTEGER PRIMARY KEY, v TEXT, n INT) STRICT;\n"
      "CREATE TABLE w (k TEXT PRIMARY KEY, v TEXT, n ANY) WITHOUT ROWID, STRICT;\n"
      "CREATE TABLE [strict] (id INTEGER PRIMARY KEY, v TEXT);\n"
      "INSERT INTO s VALUES (1, 'a', 2);\nINSERT INTO w VALUES ('k', 'v', 1.5);\nINSERT INTO [strict] VALUES "
      "(1, "
      "'x');");
  Recreate("s", "v");
  Recreate("w", "v");
  Recreate("strict", "v");
  EXPECT_TRUE(Sql("s").endsWith(") STRICT")) << Sql("s").toStdString();
  EXPECT_TRUE(Sql("w").endsWith(") WITHOUT ROWID, STRICT")) << Sql("w").toStdString();
  EXPECT_TRUE(Sql("strict").endsWith(")")) << Sql("strict").toStdString();
  EXPECT_ANY_THROW(Connection()->ExecSQL("INSERT INTO s VALUES (2, 'b', 'abc')"));
  EXPECT_EQ(Value("SELECT typeof(n) || n FROM w"), "real1.5");
  EXPECT_EQ(Value("SELECT n || v FROM s"), "2a");
}

// A deferred foreign key is checked at the commit: a transaction may write the child row before
// its parent. Recreated without DEFERRABLE INITIALLY DEFERRED, the same transaction failed at its
// first statement. Keys declared on a column and on the table, composite ones in their column
// order, keep their actions too.
TEST_F(SlRecreateFidelityTest, ForeignKeysKeepTheirDeferralActionsAndColumnOrder) {
  Open(
      "CREATE TABLE p (id INTEGER PRIMARY KEY, a INT, b INT, UNIQUE (a, b));\n"
      "CREATE TABLE c (id INTEGER PRIMARY KEY,\n"
      "  pid INT REFERENCES p (id) ON UPDATE SET NULL DEFERRABLE INITIALLY DEFERRED,\n"
      "  q INT, r INT, [o id] INT CONSTRAINT im REFERENCES p NOT DEFERRABLE, note TEXT,\n"
      "  CONSTRAINT \"by b a\" FOREIGN KEY (r, q) REFERENCES p (b, a) ON DELETE SET DEFAULT deferrable "
      "initially deferred);\n"
      "INSERT INTO p VALUES (1, 2, 3);\nINSERT INTO c VALUES (1, 1, 2, 3, 1, 'n');");
  Recreate("c", "note");
  const QString sql = Sql("c");
  for (const char* part :
       {"ON UPDATE SET NULL\r\n    DEFERRABLE INITIALLY DEFERRED", "NOT DEFERRABLE",
        "REFERENCES p(b, a)\r\n    ON DELETE SET DEFAULT\r\n    DEFERRABLE INITIALLY DEFERRED"})
    EXPECT_TRUE(sql.contains(part)) << part << "\n" << sql.toStdString();
  // Each key's columns in their order, the keys in any order.
  EXPECT_EQ(
      Value("SELECT group_concat(k, ';') FROM (SELECT group_concat(\"from\" || '>' || ifnull(\"to\", '-'), "
            "',') AS k FROM (SELECT * FROM pragma_foreign_key_list('c') ORDER BY id, seq) GROUP BY id "
            "ORDER BY k)"),
      "o id>-;pid>id;r>b,q>a");
  // Both deferred keys wait for the commit.
  Connection()->StartTransaction();
  Connection()->ExecSQL("INSERT INTO c (id, pid, q, r) VALUES (2, 5, 6, 7)");
  Connection()->ExecSQL("INSERT INTO p VALUES (5, 6, 7)");
  Connection()->Commit();
  EXPECT_EQ(Value("SELECT count(*) FROM c"), "2");
}

// A view's query is what follows its AS: a query starting with WITH or VALUES, and the view's own
// column names, are written back whole. Cut at the first SELECT, the view's script was broken SQL
// ("SELECT id FROM t) SELECT ...") and a re-saved view lost its column names.
TEST_F(SlRecreateFidelityTest, ViewsKeepTheirColumnNamesAndWholeQuery) {
  Open(
      "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT);\n"
      "CREATE VIEW IF NOT EXISTS main.[named] (a, \"b c\") AS SELECT id, v FROM t;\n"
      "CREATE VIEW cte AS WITH c AS (SELECT id FROM t) SELECT id FROM c;\n"
      "CREATE VIEW vals AS VALUES (1, 'as');\n"
      "CREATE VIEW [select] AS\n  SELECT 'as' AS x;\n"
      "INSERT INTO t VALUES (1, 'x');");
  const struct {
    const char* name;
    const char* definition;
    const char* row;  // an expression over the view's columns
    const char* value;
  } cases[] = {
      {"named", "CREATE VIEW named\r\n(a, \"b c\")\r\nAS\r\nSELECT id, v FROM t;", "a || \"b c\"", "1x"},
      {"cte", "CREATE VIEW cte\r\nAS\r\nWITH c AS (SELECT id FROM t) SELECT id FROM c;", "id", "1"},
      {"vals", "CREATE VIEW vals\r\nAS\r\nVALUES (1, 'as');", "column1 || column2", "1as"},
      {"select", "CREATE VIEW \"select\"\r\nAS\r\nSELECT 'as' AS x;", "x", "as"},
  };
  for (const auto& c : cases) {
    TSlView* view = View(c.name);
    ASSERT_NE(view, nullptr) << c.name;
    EXPECT_FALSE(view->StructureInvalid) << c.name;
    QString text;
    view->GetDefinition(text);
    EXPECT_EQ(text.toStdString(), c.definition) << c.name;
    // A re-save drops and creates the view from its definition.
    view->Changed();
    ASSERT_TRUE(view->SaveChanges(true)) << c.name;
    const QString row = QStringLiteral("SELECT %1 FROM %2").arg(c.row, Database->QuoteIdentifier(c.name));
    EXPECT_EQ(Value(row), c.value) << c.name;
  }
}

// A trigger or view is saved by dropping and creating it again: a text SQLite refuses leaves the
// one on the file as it was, and the save raises.
TEST_F(SlRecreateFidelityTest, AFailedTriggerOrViewSaveLeavesTheOldOne) {
  Open(
      "CREATE TABLE t (id INTEGER PRIMARY KEY, c INT);\n"
      "CREATE TRIGGER t_ai AFTER INSERT ON t BEGIN SELECT 1; END;\n"
      "CREATE VIEW v AS SELECT id FROM t;");
  TSlTable* t = Table("t");
  ASSERT_NE(t, nullptr);
  auto* trigger = dynamic_cast<TSlTrigger*>(t->GetTriggers()->FindObject("t_ai"));
  ASSERT_NE(trigger, nullptr);
  trigger->SetWhenCondition("new.c >");
  EXPECT_ANY_THROW(trigger->SaveChanges(true));
  EXPECT_EQ(Value("SELECT sql FROM sqlite_master WHERE name = 't_ai'"),
            "CREATE TRIGGER t_ai AFTER INSERT ON t BEGIN SELECT 1; END");
  TSlView* v = View("v");
  ASSERT_NE(v, nullptr);
  v->SetQueryText("SELECT FROM t WHERE");
  EXPECT_ANY_THROW(v->SaveChanges(true));
  EXPECT_EQ(Value("SELECT sql FROM sqlite_master WHERE name = 'v'"), "CREATE VIEW v AS SELECT id FROM t");
}

// Every value comes back from the copy as it was: REAL digits, BLOBs with zero bytes, NULL apart
// from '' and ' ', the largest integer, and values of another storage class in a column without type.
TEST_F(SlRecreateFidelityTest, RowsComeBackWithEveryValueAndStorageClass) {
  Open(
      "CREATE TABLE t (id INTEGER PRIMARY KEY, r REAL, b BLOB, s TEXT, e TEXT, x, note TEXT);\n"
      "INSERT INTO t VALUES (1, 0.1, x'00ff00', NULL, '', 9223372036854775807, 'n');\n"
      "INSERT INTO t VALUES (2, 1.7976931348623157e308, zeroblob(3), 'a''b', ' ', 1.5, 'n');\n"
      "INSERT INTO t VALUES (3, -0.30000000000000004, NULL, 'x', NULL, x'01', NULL);");
  const char* rows =
      "SELECT group_concat(quote(r) || quote(b) || quote(s) || quote(e) || quote(x) || typeof(x) || "
      "quote(note), "
      "'|') FROM (SELECT * FROM t ORDER BY id)";
  const std::string before = Value(rows);
  Recreate("t", "note");
  EXPECT_EQ(Value(rows), before);
}

// A key's ON CONFLICT clause decides what an INSERT of a duplicate does (REPLACE the old row,
// IGNORE the new one), and a COLLATE in a UNIQUE constraint decides what a duplicate is. Written
// back without them, inserts that replaced or were skipped failed, and 'A' and 'a' both got into
// a column that allowed one of them.
TEST_F(SlRecreateFidelityTest, KeyConstraintsKeepTheirConflictClauseAndCollation) {
  Open(
      "CREATE TABLE u (a INT, b INT, c TEXT, d TEXT, note TEXT, UNIQUE (a, b) ON CONFLICT REPLACE,\n"
      "  CONSTRAINT uc UNIQUE (c COLLATE NOCASE), PRIMARY KEY (d) ON CONFLICT IGNORE);\n"
      "CREATE TABLE k (x TEXT PRIMARY KEY ON CONFLICT REPLACE, y TEXT CONSTRAINT yu UNIQUE ON CONFLICT "
      "IGNORE,\n"
      "  note TEXT);\n"
      "INSERT INTO u VALUES (1, 1, 'A', 'd1', 'first');\nINSERT INTO k VALUES ('k', 'y', 'first');");
  // What the load reads is no change of its own.
  ASSERT_NE(Table("u"), nullptr);
  EXPECT_FALSE(Table("u")->NeedsRecreateForChanges());
  EXPECT_FALSE(Table("u")->IsModified());
  Recreate("u", "note");
  Recreate("k", "note");
  for (const char* part : {"UNIQUE (a, b) ON CONFLICT REPLACE", "UNIQUE (c COLLATE NOCASE)",
                           "PRIMARY KEY (d) ON CONFLICT IGNORE"})
    EXPECT_TRUE(Sql("u").contains(part)) << part << "\n" << Sql("u").toStdString();
  // REPLACE takes the new row, IGNORE keeps the old one.
  Connection()->ExecSQL("INSERT INTO u VALUES (1, 1, 'B', 'd2', 'second')");
  Connection()->ExecSQL("INSERT INTO u VALUES (2, 2, 'C', 'd2', 'third')");
  EXPECT_EQ(Value("SELECT group_concat(note, ',') FROM (SELECT note FROM u ORDER BY d)"), "second");
  EXPECT_ANY_THROW(Connection()->ExecSQL("INSERT INTO u VALUES (3, 3, 'b', 'd3', 'case')"));
  Connection()->ExecSQL("INSERT INTO k VALUES ('k', 'z', 'second')");
  Connection()->ExecSQL("INSERT INTO k VALUES ('j', 'z', 'third')");
  EXPECT_EQ(Value("SELECT group_concat(x || y || note, ',') FROM k"), "kzsecond");
}

// A rename saved with a recreate renames the table with ALTER TABLE, which updates the other tables'
// keys and the views only while legacy_alter_table is off. Set on the connection, the change was
// refused (foreign keys enforced) or left the keys naming a table that no longer exists (not
// enforced). The setting is off for the change and back afterwards.
TEST_F(SlRecreateFidelityTest, ARenameWithRecreateUpdatesReferencesWhateverTheLegacyAlterSetting) {
  for (const auto mode : {TSlConnectionOptions::fkmEnabled, TSlConnectionOptions::fkmDisabled}) {
    // Each pass on a new file.
    Owned.reset();
    QFile::remove(Path("main.db"));
    Open(
        "CREATE TABLE p (id INTEGER PRIMARY KEY, note TEXT);\n"
        "CREATE TABLE c (id INTEGER PRIMARY KEY, pid INT REFERENCES p (id));\n"
        "CREATE VIEW pv AS SELECT id FROM p;\n"
        "INSERT INTO p VALUES (1, 'n');\nINSERT INTO c VALUES (1, 1);",
        mode);
    Connection()->ExecSQL("PRAGMA legacy_alter_table = ON");
    TSlTable* t = Table("p");
    ASSERT_NE(t, nullptr);
    t->SetObjectName("parent");
    t->FindSlField("note")->SetCollation("NOCASE");
    ASSERT_TRUE(t->SaveChanges(true)) << mode;
    EXPECT_TRUE(Sql("c").contains("REFERENCES \"parent\"")) << Sql("c").toStdString();
    EXPECT_TRUE(Sql("pv").contains("\"parent\"")) << Sql("pv").toStdString();
    EXPECT_EQ(Value("PRAGMA legacy_alter_table"), "1");
    EXPECT_EQ(Value("SELECT count(*) FROM c JOIN parent ON parent.id = c.pid"), "1");
  }
}

// A name given to a column's constraint is what SQLite reports when the constraint refuses a row
// ("CHECK constraint failed: q_pos") and what scripts and readers compare; a recreate keeps it.
TEST_F(SlRecreateFidelityTest, NamedColumnConstraintsKeepTheirNames) {
  Open(
      "CREATE TABLE p (id INTEGER PRIMARY KEY);\n"
      "CREATE TABLE c (id INTEGER PRIMARY KEY, pid INT CONSTRAINT c_fk REFERENCES p (id) ON DELETE "
      "CASCADE,\n"
      "  q INT CONSTRAINT q_pos CHECK (q > 0), y TEXT CONSTRAINT y_u UNIQUE, note TEXT);\n"
      "INSERT INTO p VALUES (1);\nINSERT INTO c VALUES (1, 1, 1, 'y', 'n');");
  Recreate("c", "note");
  for (const char* part : {"CONSTRAINT c_fk", "CONSTRAINT q_pos", "CONSTRAINT y_u"})
    EXPECT_TRUE(Sql("c").contains(part)) << part << "\n" << Sql("c").toStdString();
  try {
    Connection()->ExecSQL("INSERT INTO c VALUES (2, 1, 0, 'z', 'n')");
    ADD_FAILURE() << "the check let 0 in";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains("q_pos")) << e.Message().toStdString();
  }
  Connection()->ExecSQL("DELETE FROM p");
  EXPECT_EQ(Value("SELECT count(*) FROM c"), "0");
}

// SQLite lists no index for the key of a WITHOUT ROWID table, and PRAGMA index_info tells no sort
// order: written back from the column flags, a key (b, a COLLATE NOCASE) came back as (a, b) and
// took 'A' and 'a' both, its ON CONFLICT IGNORE was gone, and every DESC of a key became ASC. A
// UNIQUE constraint over the key's columns in another order was taken for a second key, and the
// table could not be changed at all ("has more than one primary key").
TEST_F(SlRecreateFidelityTest, PrimaryKeysKeepTheirColumnOrderCollationSortOrderAndConflict) {
  Open(
      "CREATE TABLE w (a TEXT, b INT, note TEXT, CONSTRAINT \"w key\" PRIMARY KEY (b, a COLLATE NOCASE) ON "
      "CONFLICT IGNORE) WITHOUT ROWID;\n"
      "CREATE TABLE wc (a TEXT PRIMARY KEY DESC ON CONFLICT REPLACE, note TEXT) WITHOUT ROWID;\n"
      "CREATE TABLE r (a TEXT, b INT, note TEXT, PRIMARY KEY (a DESC, b), UNIQUE (b DESC, a));\n"
      "CREATE TABLE rc (a TEXT PRIMARY KEY DESC, note TEXT);\n"
      "INSERT INTO w VALUES ('A', 1, 'first');\nINSERT INTO wc VALUES ('k', 'first');\n"
      "INSERT INTO r VALUES ('x', 1, 'n');\nINSERT INTO rc VALUES ('x', 'n');");
  for (const char* table : {"w", "wc", "r", "rc"}) {
    const std::string before = Shape(table);
    Recreate(table, "note");
    EXPECT_EQ(Shape(table), before) << table << "\n" << Sql(table).toStdString();
  }
  EXPECT_TRUE(Sql("w").contains("CONSTRAINT \"w key\"")) << Sql("w").toStdString();
  Connection()->ExecSQL("INSERT INTO w VALUES ('a', 1, 'second')");
  Connection()->ExecSQL("INSERT INTO wc VALUES ('k', 'second')");
  EXPECT_EQ(Value("SELECT group_concat(a || note, ',') FROM w"), "Afirst");
  EXPECT_EQ(Value("SELECT group_concat(a || note, ',') FROM wc"), "ksecond");
  // A key column renamed with the change keeps its place and collation in the key.
  TSlTable* w = Table("w");
  ASSERT_NE(w, nullptr);
  w->FindSlField("a")->SetObjectName("a 2");
  w->FindSlField("b")->SetCollation("RTRIM");
  ASSERT_TRUE(w->SaveChanges(true));
  EXPECT_EQ(Shape("w"), "a 2:TEXT:2,b:INT:1,note:TEXT:0 | pk1:b 0 RTRIM,a 2 0 NOCASE");
}

// "INTEGER PRIMARY KEY DESC" on the column is the one INTEGER key that is no alias of the rowid: it
// may hold text, and the rows keep rowids of their own. Written back as a table constraint the key
// became the rowid, and the copy of a text key failed with "datatype mismatch".
TEST_F(SlRecreateFidelityTest, AnIntegerKeyDeclaredDescStaysApartFromTheRowid) {
  Open(
      "CREATE TABLE t (id INTEGER CONSTRAINT k PRIMARY KEY DESC ON CONFLICT IGNORE, u TEXT UNIQUE, note "
      "TEXT);\n"
      "INSERT INTO t (rowid, id, u, note) VALUES (7, 1, 'a', 'one'), (3, 'x', 'b', 'text'), (9, 2.5, 'c', "
      "'real');");
  const char* rows =
      "SELECT group_concat(rowid || quote(id) || u || note, ',') FROM (SELECT rowid, * FROM t ORDER BY "
      "rowid)";
  const std::string before = Value(rows);
  const std::string shape = Shape("t");
  Recreate("t", "note");
  EXPECT_EQ(Value(rows), before);
  EXPECT_EQ(Shape("t"), shape);
  EXPECT_TRUE(Sql("t").contains("CONSTRAINT k PRIMARY KEY DESC ON CONFLICT IGNORE"))
      << Sql("t").toStdString();
  Connection()->ExecSQL("INSERT INTO t VALUES (1, 'd', 'duplicate')");
  EXPECT_EQ(Value("SELECT count(*) FROM t"), "3");
  // The table's other constraints are written as before.
  EXPECT_ANY_THROW(Connection()->ExecSQL("INSERT INTO t VALUES (4, 'a', 'n')"));
}

// The copy takes a name no table, view or index has; and names SQLite reserves since the keyword
// list was written (NOTHING, RETURNING) are quoted. Either made the table impossible to change.
TEST_F(SlRecreateFidelityTest, TheCopysNameAndReservedColumnNamesDoNotStopTheChange) {
  Open(
      "CREATE TABLE t (\"nothing\" INT, \"returning\" TEXT, note TEXT);\n"
      "CREATE VIEW t01 AS SELECT 1;\nCREATE INDEX t02 ON t (note);\n"
      "INSERT INTO t VALUES (1, 'r', 'n');");
  Recreate("t", "note");
  EXPECT_EQ(Value("SELECT \"nothing\" || \"returning\" || note FROM t"), "1rn");
  EXPECT_EQ(
      Value("SELECT group_concat(type || ' ' || name, ',') FROM (SELECT * FROM sqlite_master ORDER BY name)"),
      "table t,view t01,index t02");
}

// SQLite keeps a name that itself starts and ends with a double quote. Taken as already quoted, the
// change of table """t""" dropped and recreated table t, and the copy of column """x""" selected
// the string 'x' into every row under the name x.
TEST_F(SlRecreateFidelityTest, NamesThatAreQuotedThemselvesNameTheirOwnTableAndColumn) {
  Open(
      "CREATE TABLE t (id INTEGER PRIMARY KEY, note TEXT);\n"
      "CREATE TABLE \"\"\"t\"\"\" (id INTEGER PRIMARY KEY, \"\"\"x\"\"\" INT, note TEXT);\n"
      "INSERT INTO t VALUES (1, 'plain');\nINSERT INTO \"\"\"t\"\"\" VALUES (2, 5, 'quoted');");
  const std::string plain = Sql("t").toStdString();
  Recreate("\"t\"", "note");
  EXPECT_EQ(Sql("t").toStdString(), plain);
  EXPECT_EQ(Value("SELECT group_concat(name, ',') FROM pragma_table_info('\"t\"')"), "id,\"x\",note");
  EXPECT_EQ(Value("SELECT quote(\"\"\"x\"\"\") || note FROM \"\"\"t\"\"\""), "5quoted");
}

// A change that fails while the rows are copied (a text key in a column made the INTEGER key)
// rolls back whole: the table, its rows and the child table stay as they were, enforcement of
// foreign keys is on again, and the message names the table, which SQLite's own does not.
TEST_F(SlRecreateFidelityTest, AChangeThatFailsHalfWayLeavesEverythingAndNamesTheTable) {
  Open(
      "CREATE TABLE \"my t\" (id INTEGER, code TEXT UNIQUE, note TEXT);\n"
      "CREATE TABLE c (id INTEGER PRIMARY KEY, code TEXT REFERENCES \"my t\" (code) ON DELETE CASCADE);\n"
      "INSERT INTO \"my t\" VALUES (1, 'a', 'n'), ('x', 'b', 'm');\nINSERT INTO c VALUES (1, 'a'), (2, "
      "'b');");
  const char* everything =
      "SELECT (SELECT group_concat(name || sql, ';') FROM sqlite_master) || (SELECT group_concat(rowid || "
      "quote(id) || code || note, ';') FROM \"my t\") || (SELECT group_concat(id || code, ';') FROM c)";
  const std::string before = Value(everything);
  TSlTable* t = Table("my t");
  ASSERT_NE(t, nullptr);
  t->FindSlField("id")->SetPrimaryKey(true);
  try {
    t->SaveChanges(true);
    ADD_FAILURE() << "the change passed";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith("Table my t was not changed: ")) << e.Message().toStdString();
  }
  EXPECT_EQ(Value(everything), before);
  EXPECT_EQ(Value("PRAGMA foreign_keys"), "1");
}

// A trigger's WHEN clause and body are found by their keywords; a name in brackets or back quotes
// that reads like one ([begin], `when`) is no keyword. Cut there, the triggers of a table named
// "begin" came back as broken SQL and the table could not be changed.
TEST_F(SlRecreateFidelityTest, TriggersKeepTheirWhenClauseWhateverTheNamesAround) {
  Open(
      "CREATE TABLE \"begin\" (id INTEGER PRIMARY KEY, [when] INT, note TEXT);\nCREATE TABLE log (m);\n"
      "CREATE TRIGGER `when` AFTER UPDATE OF [when] ON [begin] BEGIN INSERT INTO log VALUES ('u'); END;\n"
      "CREATE TRIGGER [begin] BEFORE INSERT ON \"begin\" WHEN new.[when] > 0 BEGIN INSERT INTO log VALUES "
      "('i' || new.id); END;");
  auto* trigger = dynamic_cast<TSlTrigger*>(Table("begin")->GetTriggers()->FindObject("begin"));
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->WhenCondition, "new.[when] > 0");
  Recreate("begin", "note");
  Connection()->ExecSQL("INSERT INTO \"begin\" VALUES (1, 1, 'n'), (2, 0, 'n')");
  Connection()->ExecSQL("UPDATE \"begin\" SET [when] = 5 WHERE id = 2");
  EXPECT_EQ(Value("SELECT group_concat(m, ',') FROM log"), "i1,u");
}

// The names of key, unique and foreign-key constraints are kept whichever of SQLite's quotes they
// and their columns are written in; in brackets or back quotes they were lost.
TEST_F(SlRecreateFidelityTest, ConstraintNamesInBracketsOrBackQuotesAreKept) {
  Open(
      "CREATE TABLE [p t] ([id] INTEGER PRIMARY KEY, [k 1] INT, [k 2] INT, UNIQUE ([k 1], [k 2]));\n"
      "CREATE TABLE t ([a b] TEXT, [p id] INT, `k1` INT, `k2` INT, note TEXT,\n"
      "  CONSTRAINT [my pk] PRIMARY KEY ([a b]), CONSTRAINT `u q` UNIQUE (`k1` DESC, [p id]),\n"
      "  CONSTRAINT [fk x] FOREIGN KEY ([p id]) REFERENCES [p t] ([id]),\n"
      "  CONSTRAINT `fk y` FOREIGN KEY (`k1`, [k2]) REFERENCES `p t` ([k 1], [k 2]) ON DELETE CASCADE);");
  Recreate("t", "note");
  for (const char* part :
       {"CONSTRAINT \"my pk\"", "CONSTRAINT \"u q\"", "CONSTRAINT \"fk x\"", "CONSTRAINT \"fk y\""})
    EXPECT_TRUE(Sql("t").contains(part)) << part << "\n" << Sql("t").toStdString();
}

// A recreate keeps everything the table declared but the change: every constraint's name (an
// INTEGER key's too, on the column or the table), a foreign key's MATCH clause and its place among
// the keys (written in reverse, the keys swapped their ids at every change), the declared types as
// written, the conflict clauses, collations, generated columns, the AUTOINCREMENT of a key written
// as a table constraint (lost, the ids of deleted rows were handed out again), and the rows with
// their rowids, the sequence, the indexes, triggers and views.
TEST_F(SlRecreateFidelityTest, EveryDeclaredClauseAndNameSurvives) {
  Open(
      "CREATE TABLE p (id INTEGER PRIMARY KEY, a INT, b INT, UNIQUE (a, b));\n"
      "CREATE TABLE t (id INTEGER CONSTRAINT t_pk PRIMARY KEY AUTOINCREMENT,\n"
      "  pid INT CONSTRAINT t_p REFERENCES p (id) MATCH FULL ON DELETE CASCADE,\n"
      "  a INT, b INT,\n"
      "  nm TEXT NOT NULL ON CONFLICT REPLACE DEFAULT 'x' COLLATE NOCASE,\n"
      "  u TEXT CONSTRAINT u_u UNIQUE ON CONFLICT IGNORE COLLATE RTRIM,\n"
      "  q INT CONSTRAINT q_pos CHECK (q > 0),\n"
      "  g1 INT GENERATED ALWAYS AS (q * 2) STORED,\n"
      "  g2 TEXT AS (upper(nm)) VIRTUAL,\n"
      "  v VarChar(20), dt DateTime, my \"My Type\",\n"
      "  note TEXT,\n"
      "  CONSTRAINT t_ab FOREIGN KEY (a, b) REFERENCES p (a, b) MATCH \"SIMPLE\" ON UPDATE CASCADE\n"
      "    DEFERRABLE INITIALLY DEFERRED,\n"
      "  CONSTRAINT t_chk CHECK (a IS NULL OR a < 100),\n"
      "  CONSTRAINT t_uq UNIQUE (a, q) ON CONFLICT ROLLBACK);\n"
      "CREATE INDEX t_g ON t (g2 DESC) WHERE q > 1;\n"
      "CREATE TABLE log (m TEXT);\n"
      "CREATE TRIGGER t_ai AFTER INSERT ON t BEGIN INSERT INTO log VALUES (new.g1); END;\n"
      "CREATE VIEW tv AS SELECT id, g2 FROM t;\n"
      "CREATE TABLE s (id INTEGER, note TEXT, CONSTRAINT s_pk PRIMARY KEY (id AUTOINCREMENT));\n"
      "CREATE TABLE r (id INTEGER, note TEXT, CONSTRAINT [r pk] PRIMARY KEY (id));\n"
      "INSERT INTO p VALUES (1, 2, 3);\n"
      "INSERT INTO t (id, pid, a, b, nm, u, q, note) VALUES (5, 1, 2, 3, 'n', 'u', 4, 'x'), (9, 1, 2, 3, "
      "'m', 'v', 5, 'y');\n"
      "DELETE FROM t WHERE id = 9;\n"
      "INSERT INTO s (note) VALUES ('a'), ('b'), ('c');\nDELETE FROM s WHERE id = 3;\n"
      "INSERT INTO r VALUES (7, 'r');");
  // What the catalog tells of a table, its rows with their rowids, and what the file holds.
  const auto catalog = [this](const char* table) {
    const QString name = SlQuoteLiteral(QString::fromLatin1(table));
    std::string text = Shape(table);
    for (const char* query :
         {"SELECT group_concat(name || ':' || type || ':' || \"notnull\" || ':' || ifnull(dflt_value, '-')"
          " || ':' || pk || ':' || hidden, ',') FROM pragma_table_xinfo(%1)",
          "SELECT group_concat(id || ':' || seq || ':' || \"table\" || ':' || \"from\" || ':' || "
          "ifnull(\"to\", '-') || ':' || on_update || ':' || on_delete || ':' || \"match\", ',') FROM "
          "pragma_foreign_key_list(%1)",
          "SELECT group_concat(seq, ',') FROM sqlite_sequence WHERE name = %1",
          "SELECT group_concat(type || ' ' || name, ',') FROM (SELECT * FROM sqlite_master WHERE tbl_name "
          "= %1 ORDER BY name)"})
      text += " | " + Value(QString::fromLatin1(query).arg(name));
    return text;
  };
  // The names the table's text gives its constraints, in any order.
  const auto names = [this](const char* table) {
    QStringList found;
    const QString sql = Sql(table);
    static const QRegularExpression named(QStringLiteral(R"(CONSTRAINT\s+("[^"]+"|\[[^\]]+\]|\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (auto match = named.globalMatch(sql); match.hasNext();)
      found << DequoteSQLiteIdentifier(match.next().captured(1));
    found.sort();
    return found.join(u',').toStdString();
  };
  const char* rows = "SELECT group_concat(rowid || '=' || quote(id) || quote(note), ',') FROM %1";
  for (const char* table : {"t", "s", "r"}) {
    SCOPED_TRACE(table);
    const std::string before = catalog(table);
    const std::string named = names(table);
    const std::string data = Value(QString::fromLatin1(rows).arg(QString::fromLatin1(table)));
    Recreate(table, "note");
    EXPECT_EQ(catalog(table), before) << Sql(table).toStdString();
    EXPECT_EQ(names(table), named) << Sql(table).toStdString();
    EXPECT_EQ(Value(QString::fromLatin1(rows).arg(QString::fromLatin1(table))), data);
  }
  EXPECT_EQ(names("t"), "q_pos,t_ab,t_chk,t_p,t_pk,t_uq,u_u");
  EXPECT_EQ(names("s"), "s_pk");
  EXPECT_EQ(names("r"), "r pk");
  for (const char* part : {"MATCH FULL", "MATCH \"SIMPLE\"", "GENERATED ALWAYS AS (q * 2) STORED",
                           "GENERATED ALWAYS AS (upper(nm)) VIRTUAL", "NOT NULL ON CONFLICT REPLACE",
                           "UNIQUE (u) ON CONFLICT IGNORE", "UNIQUE (a, q) ON CONFLICT ROLLBACK"})
    EXPECT_TRUE(Sql("t").contains(part)) << part << "\n" << Sql("t").toStdString();
  // The sequence goes on past the deleted rows' ids; the trigger and the view work on.
  Connection()->ExecSQL("INSERT INTO t (pid, q, note) VALUES (1, 3, 'z')");
  Connection()->ExecSQL("INSERT INTO s (note) VALUES ('d')");
  EXPECT_EQ(Value("SELECT max(id) FROM t"), "10");
  EXPECT_EQ(Value("SELECT group_concat(id, ',') FROM s"), "1,2,4");
  EXPECT_TRUE(Sql("s").contains("AUTOINCREMENT")) << Sql("s").toStdString();
  EXPECT_EQ(Value("SELECT group_concat(m, ',') FROM log"), "8,10,6");
  EXPECT_EQ(Value("SELECT group_concat(id || g2, ',') FROM tv"), "5N,10X");
}
