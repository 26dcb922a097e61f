// SQLite table changes that recreate the table: what the table held and promised before the change
// (its rows, its defaults, the ids it has handed out) is what it holds and promises after it.

#include "QStringPrinter.h"
#include "SQLiteTestSupport.h"

namespace {

class SlRecreateDataTest : public SlDatabaseFixture {
 protected:
  // Renames one column of the table (and the table, when a new table name is given) and saves.
  // A rename alone is made in place; with recreate, the column also gains a collation, which
  // recreates the table.
  void RenameAndSave(const char* table, const char* column, const char* newName,
                     const char* newTableName = nullptr, bool recreate = true) {
    TSlTable* t = Table(QString::fromLatin1(table));
    ASSERT_NE(t, nullptr) << table;
    TSlField* field = t->FindSlField(QString::fromLatin1(column));
    ASSERT_NE(field, nullptr) << column;
    field->SetObjectName(QString::fromLatin1(newName));
    if (recreate) field->SetCollation(QStringLiteral("NOCASE"));
    if (newTableName) t->SetObjectName(QString::fromLatin1(newTableName));
    ASSERT_TRUE(t->SaveChanges(true));
  }
};

}  // namespace

// AUTOINCREMENT promises that an id once handed out is never handed out again, also after the rows
// that had the highest ids were deleted. Dropping the table forgets its sequence: the recreate
// carries it over.
TEST_F(SlRecreateDataTest, AutoIncrementSequenceSurvivesTheRecreate) {
  Open(
      "CREATE TABLE \"a i\" (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT);\n"
      "INSERT INTO \"a i\" (id, v) VALUES (1, 'one'), (2, 'two'), (10, 'ten');\n"
      "DELETE FROM \"a i\" WHERE id = 10;\n"
      "CREATE TABLE emptied (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT);\n"
      "INSERT INTO emptied (id, v) VALUES (7, 'seven');\n"
      "DELETE FROM emptied;\n"
      "CREATE TABLE never (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT);");
  RenameAndSave("a i", "v", "w");
  RenameAndSave("emptied", "v", "w", "emptied'2");
  RenameAndSave("never", "v", "w");
  Connection()->ExecSQL("INSERT INTO \"a i\" (w) VALUES ('next')");
  Connection()->ExecSQL("INSERT INTO \"emptied'2\" (w) VALUES ('next')");
  Connection()->ExecSQL("INSERT INTO never (w) VALUES ('first')");
  EXPECT_EQ(Value("SELECT group_concat(id || w, ',') FROM (SELECT * FROM \"a i\" ORDER BY id)"),
            "1one,2two,11next");
  EXPECT_EQ(Value("SELECT id FROM \"emptied'2\""), "8");
  EXPECT_EQ(Value("SELECT id FROM never"), "1");
  // One sequence row a table, no row left for the temporary copy.
  EXPECT_EQ(Value("SELECT group_concat(name || ':' || seq, ',') FROM (SELECT * FROM sqlite_sequence ORDER "
                  "BY name)"),
            "a i:11,emptied'2:8,never:1");
}

// Defaults as the catalog gives them, expressions without their outer parentheses among them,
// are written back so that the new table takes them and gives the same values.
TEST_F(SlRecreateDataTest, DefaultsOfEveryFormSurviveTheRecreate) {
  Open(
      "CREATE TABLE d (id INTEGER PRIMARY KEY, sum INT DEFAULT (1 + 2), joined TEXT DEFAULT ('a' || 'b'),\n"
      "  negative INT DEFAULT -1 CHECK (negative > -5), bracketed INT DEFAULT (-2),\n"
      "  quoted TEXT DEFAULT 'it''s (x)' CONSTRAINT \"no \"\"pe\" CHECK (quoted <> 'no''pe'),\n"
      "  blob BLOB DEFAULT x'00ff', called TEXT DEFAULT (upper('q')), stamp TEXT DEFAULT CURRENT_DATE,\n"
      "  nested TEXT DEFAULT (('n')), plus INT DEFAULT +5, real REAL DEFAULT 1.5e3, other TEXT);\n"
      "INSERT INTO d (id, other) VALUES (1, 'kept');");
  RenameAndSave("d", "other", "renamed");
  Connection()->ExecSQL("INSERT INTO d (id) VALUES (2)");
  const char* row =
      "SELECT sum || '|' || joined || '|' || negative || '|' || bracketed || '|' || quoted || '|' || "
      "hex(blob) || '|' || called || '|' || (stamp = CURRENT_DATE) || '|' || nested || '|' || plus || '|' || "
      "real FROM d WHERE id = %1";
  const std::string expected = "3|ab|-1|-2|it's (x)|00FF|Q|1|n|5|1500.0";
  EXPECT_EQ(Value(QString::fromLatin1(row).arg(1)), expected);
  EXPECT_EQ(Value(QString::fromLatin1(row).arg(2)), expected);
  EXPECT_EQ(Value("SELECT renamed FROM d WHERE id = 1"), "kept");
  // The checks, with their quotes and negative numbers, still hold.
  EXPECT_ANY_THROW(Connection()->ExecSQL("INSERT INTO d (id, negative) VALUES (3, -6)"));
  EXPECT_ANY_THROW(Connection()->ExecSQL("INSERT INTO d (id, quoted) VALUES (3, 'no''pe')"));
  Connection()->ExecSQL("INSERT INTO d (id, negative, quoted) VALUES (3, -4, 'no')");
  EXPECT_TRUE(Connection()
                  ->GetSingleValue("SELECT sql FROM sqlite_master WHERE name = 'd'")
                  .contains("\"no \"\"pe\""));
}

// Renaming a column keeps working what names it: the table's trigger, a view, an index and the
// foreign key of another table follow the new name, whether the table or the column is saved.
TEST_F(SlRecreateDataTest, RenamedColumnsAreFollowedByTriggersViewsAndKeys) {
  Open(
      "CREATE TABLE p (id INTEGER PRIMARY KEY, name TEXT UNIQUE, note TEXT, \"Odd \"\" col\" INT);\n"
      "CREATE INDEX p_odd ON p (\"Odd \"\" col\");\n"
      "CREATE TRIGGER p_ai AFTER INSERT ON p BEGIN\n"
      "  UPDATE p SET note = upper(new.name) || new.\"Odd \"\" col\" WHERE id = new.id;\n"
      "END;\n"
      "CREATE VIEW pv AS SELECT id, name, \"Odd \"\" col\" FROM p;\n"
      "CREATE TABLE c (id INTEGER PRIMARY KEY, pname TEXT REFERENCES p (name));\n"
      "INSERT INTO p (id, name, \"Odd \"\" col\") VALUES (1, 'one', 5);\n"
      "INSERT INTO c VALUES (10, 'one');");
  RenameAndSave("p", "name", "title", "parent", false);
  TSlTable* parent = Table("parent");
  ASSERT_NE(parent, nullptr);
  TSlField* odd = parent->FindSlField("Odd \" col");
  ASSERT_NE(odd, nullptr);
  odd->SetObjectName("Even col");
  ASSERT_TRUE(odd->SaveChanges(true));

  Connection()->ExecSQL("INSERT INTO parent (id, title, \"Even col\") VALUES (2, 'two', 7)");
  EXPECT_EQ(Value("SELECT group_concat(id || title || note || \"Even col\", ',') FROM parent"),
            "1oneONE55,2twoTWO77");
  EXPECT_EQ(Value("SELECT group_concat(id || title || \"Even col\", ',') FROM pv"), "1one5,2two7");
  EXPECT_TRUE(Connection()
                  ->GetSingleValue("SELECT sql FROM sqlite_master WHERE name = 'p_odd'")
                  .contains("Even col"));
  EXPECT_EQ(Value("PRAGMA foreign_key_check"), "");
  EXPECT_ANY_THROW(Connection()->ExecSQL("INSERT INTO c VALUES (11, 'nosuch')"));
  Connection()->ExecSQL("INSERT INTO c VALUES (11, 'two')");
  EXPECT_EQ(Value("SELECT count(*) FROM c"), "2");
}

// A rename saved with changes that recreate the table would bring the triggers back with their old
// text and leave the views as they are, naming a column the table no longer has: every later
// insert, or every read of the view, would fail. The save is refused before anything runs.
TEST_F(SlRecreateDataTest, ARenameThatWouldBreakATriggerOrAViewIsRefused) {
  Open(
      "CREATE TABLE p (id INTEGER PRIMARY KEY, name TEXT, note TEXT, other TEXT, extra TEXT);\n"
      "CREATE TABLE q (id INTEGER PRIMARY KEY, extra TEXT);\n"
      "CREATE TRIGGER p_ai AFTER INSERT ON p BEGIN\n"
      "  UPDATE p SET note = upper(new.\"name\") || 'extra' WHERE id = new.id;\n"
      "END;\n"
      "CREATE VIEW qv AS SELECT id, extra FROM q;\n"
      "CREATE VIEW pv AS SELECT id, [Other] FROM p;\n"
      "INSERT INTO p (id, name, other, extra) VALUES (1, 'one', 'o', 'e');");
  const std::string before = Value("SELECT group_concat(sql, ';') FROM sqlite_master");
  const struct {
    const char* Column;
    const char* Names;
  } cases[] = {{"name", "p_ai"}, {"other", "pv"}};
  for (const auto& c : cases) {
    TSlTable* p = Table("p");
    ASSERT_NE(p, nullptr);
    p->FindSlField(QString::fromLatin1(c.Column))->SetObjectName("renamed");
    p->FindSlField("extra")->SetCollation("NOCASE");
    try {
      p->SaveChanges(true);
      ADD_FAILURE() << c.Column << ": the save passed";
    } catch (const ESlRecreateError& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.Names))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.Column))) << e.Message().toStdString();
    }
    EXPECT_EQ(Value("SELECT group_concat(sql, ';') FROM sqlite_master"), before);
  }
  // A column that only a string of the trigger and another table's view name is renamed with the
  // recreate.
  TSlTable* p = Table("p");
  p->FindSlField("extra")->SetObjectName("extra2");
  p->FindSlField("extra2")->SetCollation("NOCASE");
  ASSERT_TRUE(p->SaveChanges(true));
  Connection()->ExecSQL("INSERT INTO p (id, name) VALUES (2, 'two')");
  EXPECT_EQ(Value("SELECT group_concat(id || name || ifnull(note, '-') || other || ifnull(extra2, '-'), ',') "
                  "FROM p"),
            "1oneONEextraoe");
  EXPECT_EQ(Value("SELECT note FROM p WHERE id = 2"), "TWOextra");
  EXPECT_EQ(Value("SELECT count(*) FROM qv"), "0");
}

// A type change whose new affinity would store values as numbers that cannot hold all their digits
// (a long integer in text, an integer beyond 2^53 becoming REAL, a code with leading zeros such as
// '00123' becoming 123) is refused before the table is touched; a change that only drops a trailing
// zero ('1.10' to 1.1) goes through, and so do zeros that are the number's own ('0', '0.5').
TEST_F(SlRecreateDataTest, ATypeChangeThatWouldLoseDigitsIsRefused) {
  Open(
      "CREATE TABLE n (id INTEGER PRIMARY KEY, \"big one\" TEXT, small TEXT, count INTEGER, zip TEXT,\n"
      "  zero TEXT);\n"
      "INSERT INTO n VALUES (1, '12345678901234567890', '1.10', 9007199254740993, '00123', '0'),\n"
      "  (2, '-0.12345678901234567', ' 2 ', 5, '123', '-0.5'), (3, NULL, NULL, NULL, NULL, NULL);\n"
      "CREATE TABLE signed (id INTEGER PRIMARY KEY, code TEXT);\n"
      "INSERT INTO signed VALUES (1, ' -007');");
  const std::string before = Value("SELECT group_concat(sql, ';') FROM sqlite_master");
  const std::string rows = Value(
      "SELECT group_concat(quote(\"big one\") || quote(small) || quote(count) || quote(zip), ',') FROM n");
  const struct {
    const char* Column;
    const char* Type;
  } refused[] = {{"big one", "INTEGER"}, {"big one", "DOUBLE"}, {"count", "REAL"},
                 {"zip", "INTEGER"},     {"zip", "NUMERIC(5)"}, {"zip", "FLOAT"}};
  for (const auto& c : refused) {
    TSlTable* n = Table("n");
    ASSERT_NE(n, nullptr);
    n->FindSlField(QString::fromLatin1(c.Column))->GetSlDataType()->SetTypeText(QString::fromLatin1(c.Type));
    try {
      n->SaveChanges(true);
      ADD_FAILURE() << c.Column << " " << c.Type << ": the save passed";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.Column)) &&
                  e.Message().contains("losing digits"))
          << e.Message().toStdString();
    }
    EXPECT_EQ(Value("SELECT group_concat(sql, ';') FROM sqlite_master"), before);
    EXPECT_EQ(Value("SELECT group_concat(quote(\"big one\") || quote(small) || quote(count) || quote(zip), "
                    "',') FROM n"),
              rows);
  }
  TSlTable* signedCodes = Table("signed");
  ASSERT_NE(signedCodes, nullptr);
  signedCodes->FindSlField("code")->GetSlDataType()->SetTypeText("INT");
  EXPECT_ANY_THROW(signedCodes->SaveChanges(true));
  EXPECT_EQ(Value("SELECT quote(code) FROM signed"), "' -007'");
  TSlTable* n = Table("n");
  n->FindSlField("small")->GetSlDataType()->SetTypeText("REAL");
  n->FindSlField("zero")->GetSlDataType()->SetTypeText("REAL");
  ASSERT_TRUE(n->SaveChanges(true));
  EXPECT_EQ(Value("SELECT group_concat(quote(small) || quote(zero), ',') FROM n"), "1.10.0,2.0-0.5,NULLNULL");
}

// A REAL made TEXT is stored as the text SQLite writes for it, which may hold fewer digits than the
// value (0.1234567890123456789 becomes '0.123456789012346'): such a change is refused with the table
// kept, or, where the text holds every digit, the text reads back as the very same value. Values
// whose text is exact go through.
TEST_F(SlRecreateDataTest, ARealColumnMadeTextKeepsEveryDigitOrIsRefused) {
  Open(
      "CREATE TABLE r (id INTEGER PRIMARY KEY, ratio REAL, plain REAL);\n"
      "INSERT INTO r VALUES (1, 0.1234567890123456789, 1.5), (2, 2.5, 1e300), (3, NULL, -0.25);");
  const std::string before = Value("SELECT group_concat(sql, ';') FROM sqlite_master");
  TSlTable* r = Table("r");
  ASSERT_NE(r, nullptr);
  r->FindSlField("ratio")->GetSlDataType()->SetTypeText("TEXT");
  bool saved = false;
  try {
    saved = r->SaveChanges(true);
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains("ratio") && e.Message().contains("losing digits"))
        << e.Message().toStdString();
  }
  if (saved) {
    EXPECT_EQ(Value("SELECT CAST(ratio AS REAL) = 0.1234567890123456789 FROM r WHERE id = 1"), "1");
  } else {
    EXPECT_EQ(Value("SELECT group_concat(sql, ';') FROM sqlite_master"), before);
    EXPECT_EQ(Value("SELECT typeof(ratio) || (ratio = 0.1234567890123456789) FROM r WHERE id = 1"), "real1");
  }
  r = Table("r");
  ASSERT_NE(r, nullptr);
  r->FindSlField("plain")->GetSlDataType()->SetTypeText("VARCHAR(20)");
  ASSERT_TRUE(r->SaveChanges(true));
  EXPECT_EQ(
      Value("SELECT group_concat(CAST(plain AS REAL) = CASE id WHEN 1 THEN 1.5 WHEN 2 THEN 1e300 ELSE -0.25 "
            "END, ',') FROM r"),
      "1,1,1");
}

// A full-text table over external content finds its rows by the content table's rowids: a
// recreate that numbered the rows again would make the index point at other rows.
TEST_F(SlRecreateDataTest, RowidsOfATableWithoutIntegerKeySurviveTheRecreate) {
  Open(
      "CREATE TABLE docs (body TEXT, note TEXT);\n"
      "INSERT INTO docs (rowid, body, note) VALUES (1, 'alpha', 'a'), (5, 'beta', 'b'), (9, 'gamma', 'c');\n"
      "CREATE VIRTUAL TABLE ft USING fts5(body, content=docs);\n"
      "INSERT INTO ft (ft) VALUES ('rebuild');\n"
      "CREATE TABLE odd (\"RowId\" TEXT, v TEXT);\n"
      "INSERT INTO odd (oid, \"RowId\", v) VALUES (3, 'x', 'three'), (7, 'y', 'seven');");
  RenameAndSave("docs", "note", "remark");
  // A column named rowid leaves the rowid to another of its names.
  RenameAndSave("odd", "v", "w");
  EXPECT_EQ(Value("SELECT group_concat(oid || RowId || w, ',') FROM (SELECT oid, * FROM odd ORDER BY oid)"),
            "3xthree,7yseven");
  EXPECT_EQ(Value("SELECT group_concat(rowid || body, ',') FROM (SELECT rowid, * FROM docs ORDER BY rowid)"),
            "1alpha,5beta,9gamma");
  EXPECT_EQ(Value("SELECT body FROM ft WHERE ft MATCH 'gamma'"), "gamma");
}

// Another table's foreign key that names a renamed column would not follow a rename saved with a
// recreate: with enforcement off the change went through, and every later write to the child
// table failed with "foreign key mismatch". It is refused like a view's; saved on its own, the
// rename carries the key along.
TEST_F(SlRecreateDataTest, ARenameThatWouldBreakAnotherTablesForeignKeyIsRefused) {
  for (const auto mode : {TSlConnectionOptions::fkmEnabled, TSlConnectionOptions::fkmDisabled}) {
    Owned.reset();
    QFile::remove(Path("main.db"));
    Open(
        "CREATE TABLE p (id INTEGER PRIMARY KEY, code TEXT UNIQUE, note TEXT);\n"
        "CREATE TABLE c (id INTEGER PRIMARY KEY, pcode TEXT REFERENCES p (code));\n"
        "INSERT INTO p VALUES (1, 'a', 'n');\nINSERT INTO c VALUES (1, 'a');",
        mode);
    const std::string before = Value("SELECT group_concat(sql, ';') FROM sqlite_master");
    TSlTable* p = Table("p");
    ASSERT_NE(p, nullptr);
    p->FindSlField("code")->SetObjectName("code2");
    p->FindSlField("note")->SetCollation("NOCASE");
    try {
      p->SaveChanges(true);
      ADD_FAILURE() << mode << ": the save passed";
    } catch (const ESlRecreateError& e) {
      EXPECT_TRUE(e.Message().contains("table c") && e.Message().contains("code"))
          << e.Message().toStdString();
    }
    EXPECT_EQ(Value("SELECT group_concat(sql, ';') FROM sqlite_master"), before);
  }
  RenameAndSave("p", "code", "code2", nullptr, false);
  Connection()->ExecSQL("PRAGMA foreign_keys = ON");
  Connection()->ExecSQL("INSERT INTO c VALUES (2, 'a')");
  EXPECT_ANY_THROW(Connection()->ExecSQL("INSERT INTO c VALUES (3, 'zz')"));
}

// A child table's foreign key needs the parent's key or a unique set over the columns it
// references. With enforcement off, dropping the parent's UNIQUE constraint went through, and
// every later write to the child failed with "foreign key mismatch"; it is refused now, the table
// kept. A key that was broken before the change does not stop it.
TEST_F(SlRecreateDataTest, AChangeThatWouldLeaveAForeignKeyWithoutItsUniqueSetIsRefused) {
  Open(
      "CREATE TABLE p (id INTEGER PRIMARY KEY, code TEXT UNIQUE, note TEXT);\n"
      "CREATE TABLE c (id INTEGER PRIMARY KEY, pcode TEXT REFERENCES p (code));\n"
      "CREATE TABLE q (id INTEGER PRIMARY KEY, v TEXT, note TEXT);\n"
      "CREATE TABLE broken (id INTEGER PRIMARY KEY, qv TEXT REFERENCES q (v));\n"
      "INSERT INTO p VALUES (1, 'a', 'n');\nINSERT INTO c VALUES (1, 'a');",
      TSlConnectionOptions::fkmDisabled);
  const std::string before = Value("SELECT group_concat(sql, ';') FROM sqlite_master");
  TSlTable* p = Table("p");
  ASSERT_NE(p, nullptr);
  bool done = false;
  try {
    dynamic_cast<TSlIndex*>(p->GetIndexes()->GetItem(0))->Drop(false, done);
    ADD_FAILURE() << "the unique constraint was dropped";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains("foreign key mismatch")) << e.Message().toStdString();
  }
  EXPECT_EQ(Value("SELECT group_concat(sql, ';') FROM sqlite_master"), before);
  RenameAndSave("q", "note", "remark");
  EXPECT_EQ(Value("SELECT group_concat(name, ',') FROM pragma_table_info('q')"), "id,v,remark");
}

// The rowids of an INTEGER PRIMARY KEY table are its ids. A change that leaves the new table
// owning its rowid (the key made INT) numbered the rows again from 1; they keep the ids now.
TEST_F(SlRecreateDataTest, RowidsStayTheIdsWhenTheKeyStopsBeingTheRowid) {
  Open(
      "CREATE TABLE t (id INTEGER PRIMARY KEY, note TEXT);\n"
      "INSERT INTO t VALUES (5, 'five'), (42, 'forty-two');");
  TSlTable* t = Table("t");
  ASSERT_NE(t, nullptr);
  t->FindSlField("id")->GetSlDataType()->SetTypeText("INT");
  ASSERT_TRUE(t->SaveChanges(true));
  EXPECT_EQ(
      Value("SELECT group_concat(rowid || ':' || id || note, ',') FROM (SELECT rowid, * FROM t ORDER BY id)"),
      "5:5five,42:42forty-two");
}

// ALTER TABLE ADD COLUMN takes no UNIQUE column and no default of CURRENT_TIMESTAMP or an
// expression: adding one failed ("Cannot add a UNIQUE column"). Such a column is added by
// recreating the table, keeping its UNIQUE, which the recreate had left out; a plain one is still
// added in place.
TEST_F(SlRecreateDataTest, ANewColumnAddColumnCannotTakeIsAddedByTheRecreate) {
  Open("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT);\nINSERT INTO t VALUES (1, 'a');");
  const struct {
    const char* Name;
    const char* Default;
    bool Unique;
  } columns[] = {{"stamp", "CURRENT_TIMESTAMP", false}, {"sum", "(1 + 2)", false}, {"code", "", true}};
  TSlTable* t = Table("t");
  ASSERT_NE(t, nullptr);
  for (const auto& c : columns) {
    auto* added = dynamic_cast<TSlField*>(t->GetFields()->AddNew());
    ASSERT_NE(added, nullptr);
    added->SetObjectName(QString::fromLatin1(c.Name));
    added->GetSlDataType()->SetTypeText("TEXT");
    if (*c.Default) added->SetDefaultValue(QString::fromLatin1(c.Default));
    added->SetIsUnique(c.Unique);
  }
  ASSERT_TRUE(t->SaveChanges(true));
  EXPECT_EQ(Value("SELECT id || v || (stamp IS NOT NULL) || sum || quote(code) FROM t"), "1a13NULL");
  Connection()->ExecSQL("INSERT INTO t (id, code) VALUES (2, 'x')");
  EXPECT_ANY_THROW(Connection()->ExecSQL("INSERT INTO t (id, code) VALUES (3, 'x')"));
  t = Table("t");
  auto* plain = dynamic_cast<TSlField*>(t->GetFields()->AddNew());
  plain->SetObjectName("n");
  plain->GetSlDataType()->SetTypeText("INT");
  QString script;
  t->GetApplyScript(script);
  EXPECT_EQ(script, "ALTER TABLE t\r\n  ADD COLUMN n int;");
}
