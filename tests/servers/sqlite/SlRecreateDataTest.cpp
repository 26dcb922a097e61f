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
