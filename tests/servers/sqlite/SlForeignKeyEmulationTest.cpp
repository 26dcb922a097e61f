// The triggers that emulate a foreign key, run on a real file with enforcement off, behave as the
// same key enforced by SQLite itself: every statement succeeds or fails alike on both files, and
// the rows left are the same.

#include "SQLiteTestSupport.h"
#include "uException.h"

#include <sqlite3.h>

namespace {

// Builds the triggers from a loaded key object, then runs a list of statements on two copies of
// one schema and compares verdicts and remaining rows. The module is needed only to read the
// metadata and produce the script; both copies are driven through raw sqlite3 handles, so nothing
// in the module's connection layer can affect the result. Statements run in sequence without a
// reset, which makes each one depend on the rows its predecessors left. A separate test covers a
// key for which the script builder has to throw.
struct TEmulationCase {
  const char* Name;
  // The tables; the child's first foreign key is the one emulated.
  const char* Schema;
  // Plain names without SQL quoting, because FindObject looks them up: where the schema writes
  // "Pa""r [ent]", the field holds Pa"r [ent]. For a self-referencing key both fields name the
  // same table.
  const char* Parent;
  const char* Child;
  // The two cascade fields are handed to the script builder and need not agree with the key's own
  // ON DELETE and ON UPDATE clauses. CascadeActionsWithoutCascadeChoices sets both to false for a
  // key that cascades, and the two files must still match.
  bool CascadeDelete;
  bool CascadeUpdate;
  // Adding, removing or moving an entry changes the rows that the entries after it meet.
  std::vector<const char*> Statements;
};

// The parameter is available only to the TEST_P, which reads its case with GetParam. The TEST_F on
// the same class runs without a parameter and must not call it.
class SlForeignKeyEmulationTest : public SlDatabaseFixture,
                                  public ::testing::WithParamInterface<TEmulationCase> {
 protected:
  // Owns one raw connection and closes it on scope exit, also when an ASSERT leaves the test
  // early. Closing a null handle does nothing, so an unopened file is fine. Pass it by reference,
  // since a copy would close the same handle twice.
  struct TFile {
    sqlite3* Handle = nullptr;
    ~TFile() { sqlite3_close(Handle); }
  };

  // Fills the caller's TFile directly, so the destructor releases the handle even if a later step
  // fails. It returns void because the ASSERT macros leave the function with a plain return.
  void OpenFile(TFile& file, const QString& name, const QString& script) {
    ASSERT_EQ(sqlite3_open(Path(name).toUtf8().constData(), &file.Handle), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(file.Handle, script.toUtf8().constData(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it. On success the pointer stays null,
    // which a std::string cannot be built from.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << script.toStdString();
  }

  // Whether the statement ran; the error when it did not.
  static std::string Run(sqlite3* handle, const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &error);
    // Only the verdict goes back, not the error text, because a trigger's message need not have
    // the wording of SQLite's own foreign key error. Any code other than SQLITE_OK counts as
    // refused, so a statement has to be valid SQL to say anything about the key.
    std::string result = rc == SQLITE_OK ? "ok" : "refused";
    sqlite3_free(error);
    return result;
  }

  // Every row of every table, with the storage class of each value.
  static std::string Dump(sqlite3* handle) {
    std::string text;
    sqlite3_stmt* tables = nullptr;
    // Ordering by name gives both dumps the same table sequence. The filter on type keeps the
    // triggers, which exist in one file only, out of the comparison.
    sqlite3_prepare_v2(handle, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1,
                       &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
      const std::string table = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
      text += table + ":\n";
      // Makes a quoted identifier by doubling each inner quote: Pa"r [ent] becomes "Pa""r [ent]".
      std::string quoted = "\"";
      for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      quoted += "\"";
      sqlite3_stmt* rows = nullptr;
      // Rowid order makes the row sequence repeatable, but it means a case cannot use a WITHOUT
      // ROWID table.
      sqlite3_prepare_v2(handle, ("SELECT * FROM " + quoted + " ORDER BY rowid").c_str(), -1, &rows, nullptr);
      while (sqlite3_step(rows) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(rows); ++i) {
          // The type is read before sqlite3_column_text, which may convert the value and leave its
          // type undefined. It separates integer 1, printed as 1:1, from text '1', printed as 3:1.
          // A NULL prints as 5: with nothing after it, since its text pointer is null.
          const int type = sqlite3_column_type(rows, i);
          text += std::to_string(type) + ":" +
                  (type == SQLITE_NULL ? "" : reinterpret_cast<const char*>(sqlite3_column_text(rows, i))) +
                  " ";
        }
        text += "\n";
      }
      sqlite3_finalize(rows);
    }
    sqlite3_finalize(tables);
    return text;
  }
};

TEST_P(SlForeignKeyEmulationTest, TriggersBehaveAsTheEnforcedKey) {
  const TEmulationCase& test = GetParam();
  Open(QString::fromUtf8(test.Schema), TSlConnectionOptions::fkmDisabled);
  TMetaObject* schema = Database->GetCurrentNameSpace();
  TMetaObjectList* tables = schema->FindChildMetaList(TSlTable::ClassRef());
  // The list has to be filled before the lookups, and the child fully refreshed before its foreign
  // keys are read. In a self-referencing case both lookups ask for the same name, and that table
  // is refreshed twice.
  tables->Refresh(rfList, TMetadataFilter());
  auto* parent = dynamic_cast<TSlTable*>(tables->FindObject(QString::fromUtf8(test.Parent)));
  auto* child = dynamic_cast<TSlTable*>(tables->FindObject(QString::fromUtf8(test.Child)));
  ASSERT_TRUE(parent && child);
  parent->RefreshFully();
  child->RefreshFully();
  ASSERT_GE(child->GetForeignKeys()->GetCount(), 1);
  auto* key = dynamic_cast<TSlForeignKey*>(child->GetForeignKeys()->GetItem(0));
  ASSERT_NE(key, nullptr);
  // The script is only built here; it is run later, on the emulated file and not on the fixture's
  // database.
  const QString script = BuildForeignKeyTriggerScript(
      key, GetDefaultInsertTriggerName(), GetDefaultUpdateTriggerName(), GetDefaultRefDeleteTriggerName(),
      GetDefaultRefUpdateTriggerName(), test.CascadeDelete, test.CascadeUpdate);

  TFile enforced;
  TFile emulated;
  OpenFile(enforced, "enforced.db", QString::fromUtf8(test.Schema) + "\nPRAGMA foreign_keys = ON;");
  OpenFile(emulated, "emulated.db", QString::fromUtf8(test.Schema) + "\n" + script);
  ASSERT_EQ(Value("PRAGMA foreign_keys"), "0");
  // EXPECT lets the remaining statements run after a mismatch. Look at the first one reported, as
  // later ones may only follow from rows that already differ.
  for (const char* statement : test.Statements)
    EXPECT_EQ(Run(emulated.Handle, statement), Run(enforced.Handle, statement)) << statement;
  // Catches an action that both files accept but that changes different rows, which the verdicts
  // alone would not show.
  EXPECT_EQ(Dump(emulated.Handle), Dump(enforced.Handle));
  if (HasFailure()) ADD_FAILURE() << "the triggers:\n" << script.toStdString();
}

// Order matters within a case. In SetDefaultToAMissingParentIsRefused, deleting parent 1 would set
// pid to 9, which has no parent, so it is refused; once parent 9 is inserted the same DELETE
// succeeds. In SelfReferencingKeyWithCascade, deleting 2 takes 3 and then 4 with it, leaving 1 and
// the self-referencing 5 for the last statement. In the first case, (4, 2, 'a') fails although 2
// and 'a' both occur in p, because no single row holds them together.
const TEmulationCase kEmulationCases[] = {
    {"CompositeKeyOnUniqueColumnsPairedInKeyOrder",
     "CREATE TABLE p (id INTEGER PRIMARY KEY, x TEXT, y INTEGER, UNIQUE (y, x));\n"
     "CREATE TABLE c (id INTEGER PRIMARY KEY, cy INTEGER, cx TEXT, FOREIGN KEY (cx, cy) REFERENCES p (x, "
     "y));\n"
     "INSERT INTO p VALUES (1, 'a', 1), (2, 'b', 2), (3, '1', 9);",
     "p",
     "c",
     false,
     false,
     {"INSERT INTO c VALUES (1, 1, 'a')",
      // Values in the other column order find no parent.
      "INSERT INTO c VALUES (2, 'a', 1)", "INSERT INTO c VALUES (3, 9, '1')",
      "INSERT INTO c VALUES (4, 2, 'a')",
      // MATCH SIMPLE: a NULL in any referencing column lets the row through.
      "INSERT INTO c VALUES (5, NULL, 'zzz')", "INSERT INTO c VALUES (6, 77, NULL)",
      "UPDATE c SET cy = NULL WHERE id = 1", "UPDATE c SET cy = 5 WHERE id = 5",
      "UPDATE c SET cy = 1 WHERE id = 1",
      // A parent row changed without touching its key keeps its children.
      "UPDATE p SET x = x, y = y WHERE id = 1", "UPDATE p SET x = 'a' WHERE id = 1",
      "UPDATE p SET x = 'A' WHERE id = 1", "DELETE FROM p WHERE id = 1", "DELETE FROM p WHERE id = 2",
      "UPDATE p SET y = 3 WHERE id = 3"}},
    {"QuotedNamesWithCascades",
     "CREATE TABLE \"Pa\"\"r [ent]\" (\"Key Col\" INTEGER PRIMARY KEY, v TEXT);\n"
     "CREATE TABLE \"Ch'i ld\" (id INTEGER PRIMARY KEY, \"Ref\"\"Col\" INTEGER REFERENCES \"Pa\"\"r [ent]\" "
     "(\"Key Col\") ON DELETE CASCADE ON UPDATE CASCADE);\n"
     "INSERT INTO \"Pa\"\"r [ent]\" VALUES (1, 'one'), (2, 'two');\n"
     "INSERT INTO \"Ch'i ld\" VALUES (10, 1), (11, 1), (12, 2), (13, NULL);",
     "Pa\"r [ent]",
     "Ch'i ld",
     true,
     true,
     {"INSERT INTO \"Ch'i ld\" VALUES (14, 3)", "INSERT INTO \"Ch'i ld\" VALUES (15, 2)",
      "UPDATE \"Pa\"\"r [ent]\" SET \"Key Col\" = 5 WHERE \"Key Col\" = 1",
      "UPDATE \"Pa\"\"r [ent]\" SET v = 'still' WHERE \"Key Col\" = 5",
      "DELETE FROM \"Pa\"\"r [ent]\" WHERE \"Key Col\" = 2", "UPDATE \"Ch'i ld\" SET \"Ref\"\"Col\" = 2"}},
    // The key's own actions are emulated whatever the cascade choices say.
    {"SetNullAndSetDefaultActions",
     "CREATE TABLE p (id INTEGER PRIMARY KEY, v TEXT);\n"
     "CREATE TABLE c (id INTEGER PRIMARY KEY, pid INTEGER DEFAULT (0) REFERENCES p (id) ON DELETE SET NULL "
     "ON "
     "UPDATE SET DEFAULT, note TEXT);\n"
     "INSERT INTO p VALUES (0, 'zero'), (1, 'one'), (2, 'two'), (3, 'three');\n"
     "INSERT INTO c VALUES (10, 1, 'a'), (11, 2, 'b'), (12, 1, 'c'), (13, 3, 'd');",
     "p",
     "c",
     false,
     true,
     {"DELETE FROM p WHERE id = 1", "UPDATE p SET v = 'still' WHERE id = 2",
      "UPDATE p SET id = 5 WHERE id = 2", "DELETE FROM p WHERE id = 0", "UPDATE p SET id = 6 WHERE id = 3"}},
    {"SetDefaultToAMissingParentIsRefused",
     "CREATE TABLE p (id INTEGER PRIMARY KEY);\n"
     "CREATE TABLE c (id INTEGER PRIMARY KEY, pid INTEGER DEFAULT 9 REFERENCES p ON DELETE SET DEFAULT);\n"
     "INSERT INTO p VALUES (1), (2);\nINSERT INTO c VALUES (10, 1);",
     "p",
     "c",
     true,
     false,
     {"DELETE FROM p WHERE id = 1", "DELETE FROM p WHERE id = 2", "INSERT INTO p VALUES (9)",
      "DELETE FROM p WHERE id = 1"}},
    {"CascadeActionsWithoutCascadeChoices",
     "CREATE TABLE p (id INTEGER PRIMARY KEY);\n"
     "CREATE TABLE c (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES p ON DELETE CASCADE ON UPDATE "
     "CASCADE);\n"
     "INSERT INTO p VALUES (1), (2);\nINSERT INTO c VALUES (10, 1), (11, 2);",
     "p",
     "c",
     false,
     false,
     {"UPDATE p SET id = 3 WHERE id = 1", "DELETE FROM p WHERE id = 2"}},
    {"SelfReferencingKeyWithCascade",
     "CREATE TABLE e (id INTEGER PRIMARY KEY, boss INTEGER REFERENCES e (id) ON DELETE CASCADE);\n"
     "INSERT INTO e VALUES (1, NULL), (2, 1), (3, 2), (4, 3);",
     "e",
     "e",
     false,
     false,
     {"INSERT INTO e VALUES (5, 5)", "INSERT INTO e VALUES (6, 9)", "DELETE FROM e WHERE id = 2",
      "DELETE FROM e WHERE id = 5"}},
    {"SelfReferencingCompositeKeyWithoutAction",
     "CREATE TABLE e (a INTEGER, b TEXT, pa INTEGER, pb TEXT, PRIMARY KEY (a, b), FOREIGN KEY (pa, pb) "
     "REFERENCES e (a, b));\n"
     "INSERT INTO e VALUES (1, 'x', NULL, NULL), (2, 'y', 1, 'x');",
     "e",
     "e",
     false,
     false,
     {"INSERT INTO e VALUES (3, 'z', 3, 'z')", "INSERT INTO e VALUES (4, 'w', 4, 'x')",
      "DELETE FROM e WHERE a = 1", "DELETE FROM e WHERE a = 3", "UPDATE e SET pa = a, pb = b WHERE a = 2",
      "DELETE FROM e WHERE a = 1"}},
    {"SelfReferencingKeySetNull",
     "CREATE TABLE e (id INTEGER PRIMARY KEY, boss INTEGER REFERENCES e ON DELETE SET NULL);\n"
     "INSERT INTO e VALUES (1, NULL), (2, 1), (3, 1), (4, 4);",
     "e",
     "e",
     false,
     false,
     {"DELETE FROM e WHERE id = 1", "DELETE FROM e WHERE id = 4"}},
    {"KeyWithoutColumnsReferencesTheParentsPrimaryKey",
     "CREATE TABLE p (id INTEGER PRIMARY KEY, v TEXT);\n"
     "CREATE TABLE c (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES p);\n"
     "INSERT INTO p VALUES (1, 'one'), (2, 'two');\nINSERT INTO c VALUES (10, 1);",
     "p",
     "c",
     false,
     false,
     {"INSERT INTO c VALUES (11, 3)", "INSERT INTO c VALUES (12, 2)", "DELETE FROM p WHERE id = 1",
      "UPDATE p SET v = 'x' WHERE id = 1", "UPDATE p SET id = 4 WHERE id = 2"}},
    {"KeyWithoutColumnsPairsWithThePrimaryKeyInItsOwnOrder",
     "CREATE TABLE p (a TEXT, b INTEGER, PRIMARY KEY (b, a));\n"
     "CREATE TABLE c (id INTEGER PRIMARY KEY, x INTEGER, y TEXT, FOREIGN KEY (x, y) REFERENCES p);\n"
     "INSERT INTO p VALUES ('one', 1), ('two', 2);",
     "p",
     "c",
     false,
     false,
     {"INSERT INTO c VALUES (1, 1, 'one')", "INSERT INTO c VALUES (2, 'one', 1)",
      "INSERT INTO c VALUES (3, 2, 'one')", "DELETE FROM p WHERE b = 1", "DELETE FROM p WHERE b = 2"}},
    {"TypeAffinityOfBothSides",
     "CREATE TABLE p (id INTEGER PRIMARY KEY, code TEXT UNIQUE);\n"
     "CREATE TABLE c (id INTEGER PRIMARY KEY, pid TEXT REFERENCES p (id));\n"
     "INSERT INTO p VALUES (1, '1'), (2, '02'), (3, 'x');",
     "p",
     "c",
     false,
     false,
     {"INSERT INTO c VALUES (1, '1')", "INSERT INTO c VALUES (2, '01')", "INSERT INTO c VALUES (3, 'abc')",
      "INSERT INTO c VALUES (4, 2)", "INSERT INTO c VALUES (5, ' 3')", "DELETE FROM p WHERE id = 2",
      "DELETE FROM p WHERE id = 3"}},
    {"IntegerChildAgainstTextParent",
     "CREATE TABLE p (id INTEGER PRIMARY KEY, code TEXT UNIQUE);\n"
     "CREATE TABLE d (id INTEGER PRIMARY KEY, code INTEGER REFERENCES p (code));\n"
     "INSERT INTO p VALUES (1, '1'), (2, '02'), (3, 'x');",
     "p",
     "d",
     false,
     false,
     {"INSERT INTO d VALUES (1, 1)", "INSERT INTO d VALUES (2, 2)", "INSERT INTO d VALUES (3, '02')",
      "INSERT INTO d VALUES (4, 'x')", "DELETE FROM p WHERE id = 2", "DELETE FROM p WHERE id = 1"}},
};

// A key that names no columns of a parent without a primary key references nothing SQLite could
// check: no triggers are written for it.
TEST_F(SlForeignKeyEmulationTest, KeyWithoutColumnsOnAParentWithoutPrimaryKeyIsRefused) {
  // SQLite accepts this schema, since it resolves the parent's columns only when the key is used.
  // The mismatch therefore gets as far as the script builder.
  Open(
      "CREATE TABLE p (id INTEGER, v TEXT);\n"
      "CREATE TABLE c (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES p);",
      TSlConnectionOptions::fkmDisabled);
  TSlTable* child = Table("c");
  ASSERT_NE(child, nullptr);
  child->RefreshFully();
  ASSERT_EQ(child->GetForeignKeys()->GetCount(), 1);
  auto* key = dynamic_cast<TSlForeignKey*>(child->GetForeignKeys()->GetItem(0));
  try {
    BuildForeignKeyTriggerScript(key, GetDefaultInsertTriggerName(), GetDefaultUpdateTriggerName(),
                                 GetDefaultRefDeleteTriggerName(), GetDefaultRefUpdateTriggerName(), false,
                                 false);
    // Reached only when the builder returns instead of throwing.
    ADD_FAILURE() << "triggers were written";
  } catch (const Exception& e) {
    // Matching part of the message keeps an Exception raised for another reason from passing,
    // while leaving the rest of the wording free to change.
    EXPECT_TRUE(e.Message().contains("primary key of table \"p\"")) << e.Message().toStdString();
  }
}

// Names each test after its case instead of an index, as in
// Keys/SlForeignKeyEmulationTest.TriggersBehaveAsTheEnforcedKey/SelfReferencingKeySetNull.
// GoogleTest needs these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, SlForeignKeyEmulationTest, ::testing::ValuesIn(kEmulationCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
