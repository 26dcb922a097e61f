// SQLite table changes that recreate the table: what the table held and promised before the change
// (its rows, its defaults, the ids it has handed out) is what it holds and promises after it.

#include "QStringPrinter.h"
#include "SQLiteTestSupport.h"

namespace {

class SlRecreateDataTest : public SlDatabaseFixture {
 protected:
  // Renames one column of the table (and the table, when a new table name is given) and saves:
  // the change that recreates the table.
  void RenameAndSave(const char* table, const char* column, const char* newName,
                     const char* newTableName = nullptr) {
    TSlTable* t = Table(QString::fromLatin1(table));
    ASSERT_NE(t, nullptr) << table;
    TSlField* field = t->FindSlField(QString::fromLatin1(column));
    ASSERT_NE(field, nullptr) << column;
    field->SetObjectName(QString::fromLatin1(newName));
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
