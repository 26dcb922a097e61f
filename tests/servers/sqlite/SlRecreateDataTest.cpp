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
      "  negative INT DEFAULT -1, bracketed INT DEFAULT (-2), quoted TEXT DEFAULT 'it''s (x)',\n"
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
