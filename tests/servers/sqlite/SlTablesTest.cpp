// SQLite tables, columns and data types: loading from real database files, the column
// definitions they write back, and the type-name rules.

#include "QStringPrinter.h"
#include "SQLiteTestSupport.h"
#include "uException.h"
#include "uFieldTypes.h"

namespace {

// Adds nothing to its base: it gives these tests a suite name of their own and serves as the base
// of SlTableSaveTest, which opens a prepared database in its SetUp.
class SlTablesTest : public SlDatabaseFixture {};

}  // namespace

TEST(SlDataTypeTest, DeclaredTypesGiveNameSizeAndPrecision) {
  // Not used by name again. It is held in a local so that it lives until the test ends and
  // outlasts every data type made below.
  TCurrentSQLiteKind kind;
  struct Case {
    const char* text;
    const char* name;
    int size;
    int precision;
  };
  // Blanks inside the parentheses are dropped and a number that is not given counts as 0:
  // "VARCHAR( 20 )" gives the name VARCHAR, size 20 and precision 0.
  for (const Case& c : {Case{"NUMERIC(10,2)", "NUMERIC", 10, 2}, Case{"VARCHAR( 20 )", "VARCHAR", 20, 0},
                        Case{"TEXT", "TEXT", 0, 0}, Case{"FLOAT( 8 , 3 )", "FLOAT", 8, 3}}) {
    // A new type for each case, so that no size or precision of the case before can pass for a
    // parsed one.
    TOwned<TSlDataType> type = MakeOwned<TSlDataType>();
    type->SetTypeText(c.text);
    EXPECT_EQ(type->GetName(), c.name) << c.text;
    EXPECT_EQ(type->GetSize(), c.size) << c.text;
    EXPECT_EQ(type->GetPrecision(), c.precision) << c.text;
  }
  // A size SQLite takes but that is no plain integer gives no size: the declared text stays, to be
  // written back, and the type tells why it has no size.
  for (const char* odd : {"VARCHAR(0x20)", "NUMERIC(10,two)", "NUMERIC(10.5)"}) {
    TOwned<TSlDataType> type = MakeOwned<TSlDataType>();
    type->SetTypeText(odd);
    EXPECT_EQ(type->GetSize(), 0) << odd;
    EXPECT_EQ(type->GetPrecision(), 0) << odd;
    EXPECT_TRUE(type->GetSizeProblem().contains(odd)) << odd;
    QString clause;
    type->GetSQLClause(clause);
    // Both sides are raised to upper case because the clause may write the type name in another
    // case than declared. What counts is that the text in the parentheses comes back unchanged,
    // such as 0x20 and not 32.
    EXPECT_EQ(clause.toUpper(), QString::fromLatin1(odd).toUpper()) << odd;
  }
}

TEST(SlDataTypeTest, FamiliesAndTransferKinds) {
  TCurrentSQLiteKind kind;
  TOwned<TSlDataType> type = MakeOwned<TSlDataType>();
  type->SetObjectName("nvarchar");
  EXPECT_TRUE(type->HasSize());
  EXPECT_FALSE(type->HasPrecision());
  EXPECT_TRUE(type->IsCharacterType());
  EXPECT_EQ(type->GetMaxSize(), 8000);
  EXPECT_EQ(type->GetTransferKind(), 9);
  // The same object takes one name after another, so its answers must follow the latest name and
  // keep nothing from nvarchar. The mixed case also shows that the type is found whatever the case
  // of its name.
  type->SetObjectName("Numeric");
  EXPECT_TRUE(type->HasPrecision());
  EXPECT_TRUE(type->IsFloatType());
  EXPECT_EQ(type->GetMaxSize(), 4000);
  EXPECT_EQ(type->GetTransferKind(), 17);
  type->SetObjectName("datetime");
  EXPECT_TRUE(type->IsDateTimeType());
  EXPECT_EQ(type->GetTransferKind(), 15);
  type->SetObjectName("uuid");
  EXPECT_EQ(type->GetTransferKind(), 11);

  struct Case {
    quint8 kind;
    qint32 size;
    qint32 precision;
    bool isUnsigned;
    const char* name;
    qint32 wantSize;
    qint32 wantPrecision;
  };
  // The kind alone does not decide the type. Kind 8 becomes text at size 300 and at size 0, but
  // varchar at 40. Kind 4 widens to bigint when unsigned, while unsigned kind 2 stays integer.
  // Kind 20 takes 12 and 2 when no size comes in, and keeps 9 and 3 when they do.
  for (const Case& c : {Case{8, 300, 0, false, "text", 0, 0}, Case{8, 0, 0, false, "text", 0, 0},
                        Case{8, 40, 0, false, "varchar", 40, 0}, Case{4, 0, 0, true, "bigint", 0, 0},
                        Case{4, 0, 0, false, "integer", 0, 0}, Case{2, 0, 0, true, "integer", 0, 0},
                        Case{18, 0, 0, false, "numeric", 10, 4}, Case{20, 0, 0, false, "float", 12, 2},
                        Case{20, 9, 3, false, "float", 9, 3}, Case{23, 0, 0, false, "char", 38, 0},
                        Case{40, 0, 0, false, "blob", 0, 0}}) {
    TOwned<TSlDataType> loaded = MakeOwned<TSlDataType>();
    TVGDataTypeSerializationInfo info;
    info.Kind = c.kind;
    info.Size = c.size;
    info.Precision = c.precision;
    info.Unsigned = c.isUnsigned ? 1 : 0;
    loaded->LoadFromTransferInfo(info);
    EXPECT_EQ(loaded->GetName().toLower(), QString(c.name)) << int(c.kind);
    // For a type that takes no size, the wanted numbers in the row are not compared.
    if (loaded->HasSize()) {
      EXPECT_EQ(loaded->GetSize(), c.wantSize) << int(c.kind);
      EXPECT_EQ(loaded->GetPrecision(), c.wantPrecision) << int(c.kind);
    }
  }
}

TEST(SlDataTypeTest, CatalogDefaultsKeepTheirMeaning) {
  struct Case {
    const char* catalog;
    const char* written;
  };
  // SQLite takes a bare literal or signed number after DEFAULT, but any other expression needs
  // parentheses, and the catalog gives the text without that outer pair. So "(1 + 2)" gets a
  // second pair. Looking at the first and last character is not enough: 'a(b' is one literal
  // despite its parenthesis, while 'a' || 'b' starts and ends with a quote and is still an
  // expression.
  for (const Case& c :
       {Case{"CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP"}, Case{"datetime('now')", "(datetime('now'))"},
        Case{"'a(b'", "'a(b'"}, Case{"'x' || lower('Y')", "('x' || lower('Y'))"},
        Case{"(1 + 2)", "((1 + 2))"}, Case{"0", "0"}, Case{"1 + 2", "(1 + 2)"}, Case{"-1", "-1"},
        Case{"x'00ff'", "x'00ff'"}, Case{"'a' || 'b'", "('a' || 'b')"}})
    EXPECT_EQ(SlDefaultFromCatalog(c.catalog), c.written) << c.catalog;
}

TEST(SlDataTypeTest, BooleanDatasetColumnsAreBoolean) {
  TCurrentSQLiteKind kind;
  QString text;
  TOwned<TSlField> field = MakeOwned<TSlField>();
  field->FieldMethods()->GetTypeNameForFieldType(ftBoolean, 0, text, 0);
  EXPECT_EQ(text, "BOOLEAN");
  // The call replaces what text held, so BOOLEAN from the call before needs no clearing.
  field->FieldMethods()->GetTypeNameForFieldType(ftSmallint, 0, text, 0);
  EXPECT_EQ(text, "SMALLINT");
}

TEST_F(SlTablesTest, LoadReadsColumnsFromCatalogAndCreateText) {
  // Each column carries a clause the plain column list of the catalog does not give in full:
  // conflict rules, a collation, AUTOINCREMENT and the name of a constraint. These have to be read
  // from the CREATE text. The parentheses in datetime('now') and inside the literal 'n(a)' must
  // not end a column early.
  Open(
      "CREATE TABLE t (\n"
      "  id INTEGER CONSTRAINT pk_t PRIMARY KEY ON CONFLICT REPLACE AUTOINCREMENT,\n"
      "  amount NUMERIC(10,2) NOT NULL ON CONFLICT IGNORE DEFAULT 0,\n"
      "  created DATETIME DEFAULT (datetime('now')),\n"
      "  name VARCHAR(20) COLLATE NOCASE UNIQUE ON CONFLICT FAIL,\n"
      "  note TEXT DEFAULT 'n(a)');\n"
      "CREATE TABLE k (a INT, b INT, PRIMARY KEY (a, b)) WITHOUT ROWID;");
  TSlTable* t = Table("t");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->GetFields()->GetCount(), 5);
  EXPECT_FALSE(t->IsSystem());
  EXPECT_FALSE(t->WithoutRowid);
  EXPECT_TRUE(t->Definition.startsWith("CREATE TABLE t"));

  TSlField* amount = t->FindSlField("amount");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->GetDataTypeName(), "NUMERIC");
  EXPECT_EQ(amount->GetTypeSize(), 10);
  EXPECT_EQ(amount->GetDataType()->GetPrecision(), 2);
  EXPECT_TRUE(amount->IsNotNull());
  // Conflict rules are held as numbers. The cases in these tests show 2 for ABORT, 3 for FAIL, 4
  // for IGNORE and 5 for REPLACE.
  EXPECT_EQ(amount->GetNotNullConflict(), 4);
  // The definition leaves out the column name and writes the type name in lower case, though it
  // was declared as NUMERIC. Comparisons with it must use that form.
  EXPECT_EQ(ColumnDefinition(amount), "numeric(10,2) NOT NULL ON CONFLICT IGNORE DEFAULT 0");

  TSlField* id = t->FindSlField("id");
  EXPECT_TRUE(id->IsPrimaryKey());
  EXPECT_TRUE(id->IsAutoIncrement());
  // A key of one column is written in the column's own definition, together with the constraint
  // name, the conflict rule and AUTOINCREMENT.
  EXPECT_EQ(ColumnDefinition(id), "integer CONSTRAINT pk_t PRIMARY KEY ON CONFLICT REPLACE AUTOINCREMENT");

  QString value;
  t->FindSlField("created")->GetDefaultValue(value);
  EXPECT_EQ(value, "(datetime('now'))");
  t->FindSlField("note")->GetDefaultValue(value);
  EXPECT_EQ(value, "'n(a)'");

  // An existing unique column leaves its uniqueness to the constraint index; a new one writes it.
  TSlField* name = t->FindSlField("name");
  EXPECT_TRUE(name->IsUnique());
  EXPECT_EQ(name->GetUniqueConflict(), 3);
  EXPECT_EQ(ColumnDefinition(name), "varchar(20) COLLATE NOCASE");
  // Loading recorded nothing as a change.
  for (int i = 0; i < t->GetFields()->GetCount(); ++i)
    EXPECT_FALSE(dynamic_cast<TMetaObject*>(t->GetFields()->GetItem(i))->IsModified()) << i;

  TSlTable* k = Table("k");
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->WithoutRowid);
  QString clause;
  k->GetTableOptionsClause(clause);
  EXPECT_EQ(clause, "WITHOUT ROWID");
  k->GetPrimaryKeyClause(clause);
  EXPECT_EQ(clause, "PRIMARY KEY (a, b)");
  // The key of t already stands in the definition of id, so the table clause must be empty. If
  // both were written, SQLite would refuse the CREATE TABLE for having two primary keys.
  t->GetPrimaryKeyClause(clause);
  EXPECT_EQ(clause, "");
}

TEST_F(SlTablesTest, ATemporaryTableOfTheSameNameDoesNotStandInForTheTable) {
  Open(
      "CREATE TABLE p (id INTEGER PRIMARY KEY);\n"
      "CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, pid INTEGER REFERENCES p (id));\n"
      "CREATE INDEX t_a ON t (a);");
  // Temporary objects of the connection come first in SQLite's search for a name alone.
  Connection()->ExecSQL("CREATE TEMP TABLE t (x, y REFERENCES q (z))");
  // The temporary index has the same name but two columns in another order, so reading it by
  // mistake would show below as y and x instead of a.
  Connection()->ExecSQL("CREATE INDEX temp.t_a ON t (y, x)");
  TSlTable* t = Table("t");
  ASSERT_NE(t, nullptr);
  QStringList names;
  for (int i = 0; i < t->GetFields()->GetCount(); ++i) names << t->GetFields()->GetItem(i)->GetName();
  EXPECT_EQ(names.join(u',').toStdString(), "id,a,pid");
  ASSERT_EQ(t->GetForeignKeys()->GetCount(), 1);
  QString columns;
  // With false the call gives the columns on the referencing side, here pid, and not the
  // referenced id.
  static_cast<TMetaForeignKey*>(t->GetForeignKeys()->GetItem(0))->GetColumnNamesText(false, columns);
  EXPECT_EQ(columns.toStdString(), "pid");
  auto* index = dynamic_cast<TMetaIndex*>(t->GetIndexes()->FindObject("t_a"));
  ASSERT_NE(index, nullptr);
  // The count tells the two indexes apart before the name is read: the one in the file has one
  // column, the temporary one has two.
  ASSERT_EQ(index->GetColumns()->GetCount(), 1);
  EXPECT_EQ(index->GetColumns()->GetItem(0)->GetName().toStdString(), "a");
}

TEST_F(SlTablesTest, NewColumnClausesAndAutoIncrementRules) {
  Open("CREATE TABLE t (id INTEGER PRIMARY KEY);");
  TSlTable* t = Table("t");
  ASSERT_NE(t, nullptr);
  auto* added = dynamic_cast<TSlField*>(t->GetFields()->AddNew());
  ASSERT_NE(added, nullptr);
  added->SetObjectName("code");
  added->GetSlDataType()->SetTypeText("VARCHAR(8)");
  added->SetIsUnique(true);
  added->SetUniqueConflict(5);
  added->SetCheckExpression("length(code) > 2");
  added->SetCheckConflict(2);
  added->SetCollation("RTRIM");
  // The clauses come out in a fixed order and not in the order of the setters. Unlike a loaded
  // column, this one writes UNIQUE itself, because no constraint index exists for it yet.
  EXPECT_EQ(ColumnDefinition(added),
            "varchar(8) UNIQUE ON CONFLICT REPLACE CHECK(length(code) > 2) ON CONFLICT ABORT COLLATE RTRIM");
  QString summary;
  // Only the conflict rule is set and SetNotNull is not called on this column, yet the summary
  // lists NOT NULL with its rule.
  added->SetNotNullConflict(4);
  added->GetConstraintSummary(summary);
  EXPECT_EQ(summary, "NOT NULL: IGNORE <br> UNIQUE: REPLACE <br> CHECK: ABORT");

  // Auto-increment makes the key; dropping the key drops auto-increment.
  TSlField* id = t->FindSlField("id");
  // The loaded column is already the key. It is cleared first, so that the next call has to make
  // it the key by itself.
  id->SetPrimaryKey(false);
  id->SetAutoIncrement(true);
  EXPECT_TRUE(id->IsPrimaryKey());
  id->SetPrimaryKey(false);
  EXPECT_FALSE(id->IsAutoIncrement());

  // The kept state brings every column setting back.
  TOwned<TSlField> copy = MakeOwned<TSlField>();
  copy->Assign(added);
  EXPECT_EQ(copy->GetCheckExpression(), "length(code) > 2");
  EXPECT_EQ(copy->GetCollation(), "RTRIM");
  EXPECT_EQ(copy->GetUniqueConflict(), 5);
  EXPECT_TRUE(copy->IsUnique());
  std::unique_ptr<TVGObjectKeeper> keeper = added->CreateKeeper();
  ASSERT_NE(dynamic_cast<TSlFieldKeeper*>(keeper.get()), nullptr);
  // The state has to be saved before the two setters below change it. The load afterwards must
  // bring back RTRIM and 2 in place of BINARY and 0.
  added->SaveToKeeper(keeper.get());
  added->SetCollation("BINARY");
  added->SetCheckConflict(0);
  added->LoadFromKeeper(keeper.get());
  EXPECT_EQ(added->GetCollation(), "RTRIM");
  EXPECT_EQ(added->GetCheckConflict(), 2);

  // Date-time defaults on a current library.
  QStringList choices;
  id->GetSlDataType()->SetObjectName("TIMESTAMP");
  id->GetDataType()->GetDefaultValueChoicesFor(&choices);
  // Only the last three entries are compared, so the list may offer other choices before them
  // without breaking the test.
  EXPECT_EQ(choices.mid(choices.size() - 3),
            QStringList({"CURRENT_TIMESTAMP", "CURRENT_DATE", "CURRENT_TIME"}));
}

namespace {

// A parent table with cascading children, on a connection that enforces foreign keys.
class SlRecreateTest : public SQLiteFilesFixture {
 protected:
  // Owned by the fixture and null until SetUp makes it. These tests work on a bare connection,
  // with no table objects loaded.
  TOwned<TSlConnection> Connection;

  void SetUp() override {
    Connection = MakeOwned<TSlConnection>();
    Connection->SetDatabase(NewDatabaseWithScript(
        QStringLiteral("fk.db"),
        "CREATE TABLE p (id INTEGER PRIMARY KEY, name TEXT, extra TEXT);\n"
        "CREATE TABLE c (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES p (id) ON DELETE CASCADE);\n"
        "INSERT INTO p VALUES (1, 'one', 'x'), (2, 'two', 'y');\n"
        "INSERT INTO c VALUES (10, 1), (11, 1), (12, 2);"));
    Connection->Connect();
    // Enforcement belongs to one connection, so it is switched on after Connect. With it off, DROP
    // TABLE p would delete no child rows and the tests would prove nothing about keeping them.
    Connection->ExecSQL("PRAGMA foreign_keys = ON");
  }

  // The recreate of p without its column extra; the copy back keeps the rows the filter passes.
  static QString RecreateParent(const QString& copyFilter = QString()) {
    // The rows travel twice: p to p01, then p01 to the new p. The filter is put straight after the
    // last p01 and so must begin with a blank: " WHERE id <> 1" gives "FROM p01 WHERE id <> 1;".
    // By the time it is applied, the old p has already been dropped.
    return QStringLiteral(
               "CREATE TABLE p01 (\r\n  id,\r\n  name\r\n);\r\n\r\n"
               "INSERT INTO p01\r\nSELECT\r\n  id,\r\n  name\r\nFROM p;\r\n\r\n"
               "DROP TABLE p;\r\n\r\n"
               "CREATE TABLE p (\r\n  id INTEGER PRIMARY KEY,\r\n  name TEXT\r\n);\r\n\r\n"
               "INSERT INTO p\r\n  (id,\r\n  name)\r\nSELECT\r\n  id,\r\n  name\r\nFROM p01%1;\r\n\r\n"
               "DROP TABLE p01;")
        .arg(copyFilter);
  }

  // Reads a single value as std::string, which the test library prints legibly when a comparison
  // fails. The queries use group_concat to fold a whole table into that one value.
  std::string Value(const char* sql) { return Connection->GetSingleValue(sql).toStdString(); }

  // Both tables exactly as SetUp left them, enforcement on, no transaction open.
  void ExpectUntouched() {
    // Each row becomes id, name and extra run together, so the first row (1, 'one', 'x') reads
    // 1onex.
    EXPECT_EQ(Value("SELECT group_concat(id || name || extra, ',') FROM p"), "1onex,2twoy");
    EXPECT_EQ(Value("SELECT group_concat(id || ':' || pid, ',') FROM c"), "10:1,11:1,12:2");
    EXPECT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE name = 'p01'"), "0");
    EXPECT_EQ(Value("PRAGMA foreign_keys"), "1");
    EXPECT_FALSE(Connection->InTransaction());
  }
};

}  // namespace

TEST_F(SlRecreateTest, RecreatingParentKeepsCascadingChildren) {
  // Under enforcement, DROP TABLE p first deletes the rows of p, and ON DELETE CASCADE would then
  // empty c. The script therefore has to run with enforcement off, and the call must switch it on
  // again afterwards.
  TSlTable::ExecuteRecreateScript(Connection.get(), RecreateParent());
  EXPECT_EQ(Value("SELECT group_concat(id || name, ',') FROM p"), "1one,2two");
  // The missing column shows that the script really ran. Without this check, a call that did
  // nothing would pass the tests on the rows.
  EXPECT_EQ(Value("SELECT count(*) FROM pragma_table_info('p') WHERE name = 'extra'"), "0");
  // Every child row survived the drop of its parent table.
  EXPECT_EQ(Value("SELECT group_concat(id || ':' || pid, ',') FROM c"), "10:1,11:1,12:2");
  EXPECT_EQ(Value("PRAGMA foreign_keys"), "1");
  // Enforcement is really back: an orphan is refused.
  EXPECT_ANY_THROW(Connection->ExecSQL("INSERT INTO c VALUES (13, 99)"));
}

TEST_F(SlRecreateTest, FailedRecreateLeavesTablesAsTheyWere) {
  // A copy that loses a parent row would orphan two children: refused before the commit.
  try {
    // Rows 10 and 11 of c point at parent 1, which this filter leaves behind in p01. Each
    // statement succeeds by itself, so only a check of the foreign keys can find the loss.
    TSlTable::ExecuteRecreateScript(Connection.get(), RecreateParent(" WHERE id <> 1"));
    // Reached only if the call returns without throwing. The test uses try and catch here because
    // the message of the error is read below.
    ADD_FAILURE() << "the orphaning recreate passed";
  } catch (const ESlRecreateError& e) {
    EXPECT_TRUE(e.Message().contains("table c")) << e.Message().toStdString();
  }
  ExpectUntouched();

  // A statement that fails half way.
  EXPECT_ANY_THROW(TSlTable::ExecuteRecreateScript(Connection.get(), RecreateParent(" WHERE nosuch = 1")));
  // The unknown column is met only in the second copy, when the old p is already dropped and a new
  // empty one stands in its place. Only a rollback of the whole script can bring the rows and the
  // column extra back.
  ExpectUntouched();

  // Inside an open transaction the switch would be ignored: nothing runs.
  Connection->StartTransaction();
  EXPECT_THROW(TSlTable::ExecuteRecreateScript(Connection.get(), RecreateParent()), ESlRecreateError);
  // The transaction belongs to the test and stays open after the refusal, so it is ended here.
  // ExpectUntouched demands that none is open.
  Connection->Rollback();
  ExpectUntouched();
}

TEST_F(SlTablesTest, RecreateScriptKeepsDataOfTheOtherColumns) {
  // The table t01 takes the first name the recreate would choose for its temporary table, which
  // forces it on to t02.
  Open(
      "CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT NOT NULL, b TEXT, c INTEGER DEFAULT 7);\n"
      "CREATE TABLE t01 (x);\n"
      "INSERT INTO t VALUES (1, 'one', 'b1', 3), (2, 'two', 'b2', 4);");
  TSlTable* t = Table("t");
  ASSERT_NE(t, nullptr);
  // Drop b, rename a to title.
  TSlField* b = t->FindSlField("b");
  ASSERT_NE(b, nullptr);
  // The rename changes only the object. The server still knows the column as a, and the script
  // needs both names.
  t->FindSlField("a")->SetObjectName("title");
  QString script;
  t->BuildRecreateScriptWithout(b, script);
  // The temporary name skips the name that is taken.
  EXPECT_TRUE(script.startsWith("CREATE TABLE t02 (\r\n  id,\r\n  a,\r\n  c\r\n);")) << script.toStdString();
  // The temporary table keeps the old column names and the new table has the new ones. So the
  // insert list says title where the select list says a, and the two lists must stay in the same
  // order for values to land in the right column.
  EXPECT_TRUE(script.contains(
      "INSERT INTO t\r\n  (id,\r\n  title,\r\n  c)\r\nSELECT\r\n  id,\r\n  a,\r\n  c\r\nFROM t02;"))
      << script.toStdString();
  EXPECT_FALSE(script.contains("b TEXT")) << script.toStdString();

  TSlTable::ExecuteRecreateScript(Database->GetHost()->GetConnection(), script);
  TEngConnection* c = Database->GetHost()->GetConnection();
  // Each row is id, title and c run together: 1, 'one' and 3 read 1one3.
  EXPECT_EQ(c->GetSingleValue("SELECT group_concat(id || title || c, ',') FROM t").toStdString(),
            "1one3,2two4");
  EXPECT_EQ(c->GetSingleValue("SELECT group_concat(name, ',') FROM pragma_table_info('t')").toStdString(),
            "id,title,c");
  EXPECT_EQ(c->GetSingleValue("SELECT count(*) FROM sqlite_master WHERE name IN ('t02')").toStdString(), "0");
  // The NOT NULL and the default survive.
  EXPECT_ANY_THROW(c->ExecSQL("INSERT INTO t (id) VALUES (3)"));
  c->ExecSQL("INSERT INTO t (id, title) VALUES (3, 'three')");
  EXPECT_EQ(c->GetSingleValue("SELECT c FROM t WHERE id = 3").toStdString(), "7");

  // A two-column key becomes a table constraint; WITHOUT ROWID stays.
  c->ExecSQL("CREATE TABLE k (a INT, b INT, v TEXT, PRIMARY KEY (a, b)) WITHOUT ROWID");
  c->ExecSQL("INSERT INTO k VALUES (1, 2, 'v')");
  // The table was made through the connection after Open, and Table still has to find it.
  TSlTable* k = Table("k");
  ASSERT_NE(k, nullptr);
  k->BuildRecreateScript(script);
  EXPECT_TRUE(script.contains("PRIMARY KEY (a, b)")) << script.toStdString();
  EXPECT_TRUE(script.contains("WITHOUT ROWID")) << script.toStdString();
  TSlTable::ExecuteRecreateScript(c, script);
  EXPECT_EQ(c->GetSingleValue("SELECT a || b || v FROM k").toStdString(), "12v");
  EXPECT_TRUE(c->GetSingleValue("SELECT sql FROM sqlite_master WHERE name = 'k'").contains("WITHOUT ROWID"));
}

TEST_F(SlTablesTest, ColumnAndTableScripts) {
  // The blank in the table name means it must be quoted wherever a script writes it, also in the
  // temporary name "my t01".
  Open("CREATE TABLE \"my t\" (id INTEGER PRIMARY KEY, a TEXT);\nINSERT INTO \"my t\" VALUES (1, 'x');");
  TSlTable* t = Table("my t");
  ASSERT_NE(t, nullptr);
  auto* added = dynamic_cast<TSlField*>(t->GetFields()->AddNew());
  added->SetObjectName("n b");
  added->GetSlDataType()->SetTypeText("INTEGER");
  added->SetDefaultValue("5");
  QString text;
  added->GetDefinition(text);
  // A column that is not yet on the server gives a whole ALTER TABLE statement as its definition,
  // not just the clause a loaded column has.
  EXPECT_EQ(text.toStdString(), "ALTER TABLE \"my t\"\r\n  ADD COLUMN \"n b\" integer DEFAULT 5;");
  TEngConnection* c = Database->GetHost()->GetConnection();
  c->RunScriptText(text);
  // The row was there before the column. SQLite gives such rows the default of the added column,
  // so it reads 5.
  EXPECT_EQ(c->GetSingleValue("SELECT \"n b\" FROM \"my t\"").toStdString(), "5");

  // Changing and dropping a column recreate the table; a new column is not copied.
  TSlField* a = t->FindSlField("a");
  a->GetDropScript(text, false);
  EXPECT_TRUE(text.contains("DROP TABLE \"my t\";")) << text.toStdString();
  // Neither the column being dropped nor the added one is in the list, so id is the only one
  // carried over.
  EXPECT_TRUE(text.contains("INSERT INTO \"my t01\"\r\nSELECT\r\n  id\r\nFROM \"my t\";"))
      << text.toStdString();
  a->GetAlterScript(text);
  EXPECT_TRUE(text.contains("SELECT\r\n  id,\r\n  a\r\nFROM \"my t01\";")) << text.toStdString();

  EXPECT_TRUE(a->CanEdit());
  EXPECT_TRUE(a->CanRename());
  // A view's columns are not edited.
  TOwned<TSlView> view = MakeOwned<TSlView>();
  // This view is built by hand and not loaded, so its child lists are made here before GetFields
  // is used.
  view->CreateChildLists();
  auto* viewField = dynamic_cast<TSlField*>(view->GetFields()->AddNew());
  ASSERT_NE(viewField, nullptr);
  EXPECT_FALSE(viewField->CanEdit());
  EXPECT_FALSE(viewField->CanRename());
  EXPECT_FALSE(viewField->CanModify());
  // The variable still holds the script of column a, so finding it empty shows that the call
  // cleared it and did not merely leave it alone.
  viewField->GetAlterScript(text);
  EXPECT_TRUE(text.isEmpty());

  t->SetObjectName("t2");
  // The statement names the table as the server knows it and puts the new name after TO. The new
  // name needs no quotes, the old one does.
  t->GetRenameScript(text);
  EXPECT_EQ(text.toStdString(), "ALTER TABLE \"my t\"\r\n  RENAME TO t2;");
}

TEST_F(SlTablesTest, PrimaryKeyChangesRecreateOnce) {
  Open("CREATE TABLE t (a INT, b INT, c INT);\nINSERT INTO t VALUES (1, 2, 3);");
  TSlTable* t = Table("t");
  ASSERT_NE(t, nullptr);
  // The name that is no column ends the key.
  t->CreatePrimaryKey({"a", "b", "nosuch", "c"});
  EXPECT_TRUE(t->FindSlField("a")->IsPrimaryKey());
  EXPECT_TRUE(t->FindSlField("b")->IsPrimaryKey());
  EXPECT_FALSE(t->FindSlField("c")->IsPrimaryKey());
  // Both a and b became key columns, but only the first one counts as modified. A save then sees
  // one change and recreates the table once, not once for each key column.
  EXPECT_TRUE(t->FindSlField("a")->IsModified());
  EXPECT_FALSE(t->FindSlField("b")->IsModified());
  QString script;
  // The key spans two columns, so the script of one column has to write it as a table constraint
  // that also names the other.
  t->FindSlField("a")->GetAlterScript(script);
  EXPECT_TRUE(script.contains("PRIMARY KEY (a, b)")) << script.toStdString();
  TSlTable::ExecuteRecreateScript(Database->GetHost()->GetConnection(), script);
  TEngConnection* c = Database->GetHost()->GetConnection();
  EXPECT_EQ(c->GetSingleValue("SELECT group_concat(name, ',') FROM pragma_table_info('t') WHERE pk > 0")
                .toStdString(),
            "a,b");
  EXPECT_EQ(c->GetSingleValue("SELECT a || b || c FROM t").toStdString(), "123");

  // A key on the columns alone (no index object) goes with DropPrimaryKey.
  t->DropPrimaryKey();
  EXPECT_FALSE(t->FindSlField("a")->IsPrimaryKey());
  EXPECT_FALSE(t->FindSlField("b")->IsPrimaryKey());
}

namespace {

// Table changes saved the way the editors save them, on a file whose parent table has cascading
// children and a connection that enforces foreign keys.
class SlTableSaveTest : public SlTablesTest {
 protected:
  // Borrowed from the host of Database in SetUp and not deleted here. It can be used only while
  // that host keeps its connection.
  TEngConnection* C = nullptr;

  void SetUp() override {
    // The order of the statements matters. The trigger exists before the rows, so it sets their
    // note to 'trg', and the last UPDATE then changes both to 'orig'. If a recreate lets the
    // trigger fire while copying rows back, note turns into 'trg' again and the tests see it.
    Open(
        "CREATE TABLE p (id INTEGER PRIMARY KEY, name TEXT, extra TEXT, note TEXT);\n"
        "CREATE INDEX p_name ON p (name);\n"
        "CREATE TRIGGER p_ai AFTER INSERT ON p BEGIN UPDATE p SET note = 'trg' WHERE id = new.id; END;\n"
        "CREATE TABLE c (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES p (id) ON DELETE CASCADE);\n"
        "INSERT INTO p (id, name, extra) VALUES (1, 'one', 'x'), (2, 'two', 'y');\n"
        "INSERT INTO c VALUES (10, 1), (11, 1), (12, 2);\n"
        "UPDATE p SET note = 'orig';");
    C = Database->GetHost()->GetConnection();
    C->ExecSQL("PRAGMA foreign_keys = ON");
  }

  // Gives the column names in table order, joined by commas. The table name is put into a quoted
  // SQL literal as it is, so it must not contain a single quote.
  std::string Columns(const char* table) {
    return C
        ->GetSingleValue(
            QStringLiteral("SELECT group_concat(name, ',') FROM pragma_table_info('%1')").arg(table))
        .toStdString();
  }
  // Dropping p under enforcement would cascade and empty c, so the three child rows are the proof
  // that a save kept them. The call must also have switched enforcement back on and closed its
  // transaction.
  void ExpectChildrenKept() {
    EXPECT_EQ(Value("SELECT group_concat(id || ':' || pid, ',') FROM c"), "10:1,11:1,12:2");
    EXPECT_EQ(Value("PRAGMA foreign_keys"), "1");
    EXPECT_FALSE(C->InTransaction());
  }
};

}  // namespace

TEST_F(SlTableSaveTest, SavingSeveralColumnChangesRecreatesOnceAndKeepsChildren) {
  TSlTable* p = Table("p");
  ASSERT_NE(p, nullptr);
  // A rename, a drop and a new column in one save: one recreate must carry them all.
  p->FindSlField("name")->SetObjectName("title");
  p->FindSlField("extra")->MarkDeleted(0);
  auto* added = dynamic_cast<TSlField*>(p->GetFields()->AddNew());
  added->SetObjectName("added");
  added->GetSlDataType()->SetTypeText("INTEGER");
  added->SetDefaultValue("5");
  QString script;
  p->GetApplyScript(script);
  // The semicolon in the search text matters: it keeps "DROP TABLE p01;" from being counted as a
  // second drop of p.
  EXPECT_EQ(script.count("DROP TABLE p;"), 1) << script.toStdString();
  ASSERT_TRUE(p->SaveChanges(true));

  EXPECT_EQ(Columns("p"), "id,title,note,added");
  // The ordered subquery fixes the order in which the rows are joined. 1oneorig5 is id 1, title
  // 'one', note 'orig' and the default 5 of the new column, while a trigger that fired on the copy
  // would have given 1onetrg5.
  EXPECT_EQ(
      Value("SELECT group_concat(id || title || note || added, ',') FROM (SELECT * FROM p ORDER BY id)"),
      "1oneorig5,2twoorig5");
  ExpectChildrenKept();
  // The plain index follows the renamed column; the trigger is back and did not fire on the copy.
  EXPECT_TRUE(C->GetSingleValue("SELECT sql FROM sqlite_master WHERE name = 'p_name'").contains("title"));
  C->ExecSQL("INSERT INTO p (id, title) VALUES (3, 'three')");
  EXPECT_EQ(Value("SELECT note FROM p WHERE id = 3"), "trg");
  // The object shows the server's state again.
  EXPECT_FALSE(p->IsModified());
  EXPECT_NE(p->FindSlField("title"), nullptr);
  EXPECT_EQ(p->FindSlField("extra"), nullptr);
}

TEST_F(SlTableSaveTest, SavingOneColumnAndReorderingRecreateThroughTheSafePath) {
  TSlTable* p = Table("p");
  ASSERT_NE(p, nullptr);
  TSlField* extra = p->FindSlField("extra");
  extra->SetNotNullConflict(0);
  extra->SetNotNull(true);
  // The save starts at one column and not at the table, and it must still keep the child rows.
  // Both rows of p have a value in extra, so the new NOT NULL does not stop the copy.
  ASSERT_TRUE(extra->SaveChanges(true));
  EXPECT_ANY_THROW(C->ExecSQL("INSERT INTO p (id, name) VALUES (5, 'five')"));
  ExpectChildrenKept();

  // The table is looked up again after the save, so that the steps below work on its present
  // state.
  p = Table("p");
  std::unique_ptr<TVGReorderStrategy> strategy = p->GetFields()->CreateReorderStrategy();
  ASSERT_NE(dynamic_cast<TSlFieldReorderStrategy*>(strategy.get()), nullptr);
  ExecuteReorder(strategy.get(), {"name", "id", "note", "extra"});
  EXPECT_EQ(Columns("p"), "name,id,note,extra");
  // Each row is name, id and extra run together, so 'one', 1 and 'x' read one1x. Values copied by
  // position into the reordered columns would show here.
  EXPECT_EQ(Value("SELECT group_concat(name || id || extra, ',') FROM (SELECT * FROM p ORDER BY id)"),
            "one1x,two2y");
  ExpectChildrenKept();
  // The object must follow the server: its own column list starts with name as well.
  EXPECT_EQ(p->GetFields()->GetItem(0)->GetName(), "name");
}

TEST_F(SlTableSaveTest, FailedSaveLeavesTableAndDataAsTheyWere) {
  // The trigger fires on inserts only, so this update leaves note alone. The NULL it puts in row 2
  // is what breaks the copy later.
  C->ExecSQL("UPDATE p SET extra = NULL WHERE id = 2");
  TSlTable* p = Table("p");
  ASSERT_NE(p, nullptr);
  // NOT NULL on a column holding a NULL: the copy back fails half way.
  p->FindSlField("extra")->SetNotNull(true);
  p->FindSlField("name")->SetObjectName("title");
  EXPECT_ANY_THROW(p->SaveChanges(true));
  EXPECT_EQ(Columns("p"), "id,name,extra,note");
  // A NULL joined with || makes the whole text NULL, and group_concat skips it. Without ifnull row
  // 2 would vanish from the result; with it, the row reads 2two-.
  EXPECT_EQ(Value("SELECT group_concat(id || name || ifnull(extra, '-'), ',') FROM p"), "1onex,2two-");
  // Two of the three names are expected: the index and the trigger are still there, and the
  // temporary table p01 is not.
  EXPECT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE name IN ('p01', 'p_name', 'p_ai')"), "2");
  ExpectChildrenKept();
}

TEST_F(SlTableSaveTest, DroppingOneColumnBySaveOrDropTakesTheSafePath) {
  TSlTable* p = Table("p");
  ASSERT_NE(p, nullptr);
  TSlField* extra = p->FindSlField("extra");
  extra->MarkDeleted(0);
  ASSERT_TRUE(extra->SaveChanges(true));
  EXPECT_EQ(Columns("p"), "id,name,note");
  ExpectChildrenKept();

  p = Table("p");
  // Here the drop reaches the server at once, with no MarkDeleted and no save before it, and the
  // children must survive this way too.
  ASSERT_TRUE(p->FindSlField("note")->DropAndFree(false));
  EXPECT_EQ(Columns("p"), "id,name");
  EXPECT_EQ(Value("SELECT group_concat(id || name, ',') FROM p"), "1one,2two");
  ExpectChildrenKept();
}

TEST_F(SlTableSaveTest, RenameWithRecreateKeepsReferencesAndTriggers) {
  TSlTable* p = Table("p");
  ASSERT_NE(p, nullptr);
  p->SetObjectName("parent");
  // A rename of the table alone would need no recreate. The dropped column forces one, so the save
  // has to do both and still carry the index, the trigger and the child's reference over to the
  // new name.
  p->FindSlField("extra")->MarkDeleted(0);
  ASSERT_TRUE(p->SaveChanges(true));
  EXPECT_EQ(Columns("parent"), "id,name,note");
  EXPECT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE name = 'p'"), "0");
  // The child's key follows the rename; the trigger and the index stand on the new name.
  EXPECT_TRUE(C->GetSingleValue("SELECT sql FROM sqlite_master WHERE name = 'c'").contains("parent"));
  EXPECT_EQ(Value("SELECT group_concat(tbl_name) FROM sqlite_master WHERE name IN ('p_ai', 'p_name')"),
            "parent,parent");
  ExpectChildrenKept();
  EXPECT_ANY_THROW(C->ExecSQL("INSERT INTO c VALUES (13, 99)"));

  // A reorder that names a column the table lacks moves nothing on the server.
  p = Table("parent");
  std::unique_ptr<TVGReorderStrategy> strategy = p->GetFields()->CreateReorderStrategy();
  EXPECT_ANY_THROW(ExecuteReorder(strategy.get(), {"note", "nosuch", "id"}));
  EXPECT_EQ(Columns("parent"), "id,name,note");
  // The list starts with a valid name, so a reorder that moved columns one by one would already
  // have put note first. The column list of the object has to stay as it was too.
  EXPECT_EQ(p->GetFields()->GetItem(0)->GetName(), "id");
}

TEST_F(SlTablesTest, ColumnConstraintsAfterCheckOrReferencesSurviveTheRecreate) {
  // In each column the clause to be read follows another one: REFERENCES comes after a CHECK in
  // parentheses, COLLATE after a conflict rule. Reading must go on past the first clause to find
  // the rest.
  Open(
      "CREATE TABLE p (id INTEGER PRIMARY KEY);\n"
      "CREATE TABLE t (\n"
      "  id INTEGER PRIMARY KEY ON CONFLICT REPLACE AUTOINCREMENT,\n"
      "  a INT CHECK (a > 0) REFERENCES p (id),\n"
      "  b TEXT NOT NULL ON CONFLICT IGNORE COLLATE NOCASE,\n"
      "  c TEXT UNIQUE ON CONFLICT FAIL);\n"
      "INSERT INTO p VALUES (1);\nINSERT INTO t VALUES (1, 1, 'x', 'y');");
  TSlTable* t = Table("t");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->FindSlField("b")->GetCollation(), "NOCASE");
  EXPECT_EQ(t->FindSlField("b")->GetNotNullConflict(), 4);
  EXPECT_TRUE(t->FindSlField("c")->IsUnique());
  EXPECT_EQ(t->FindSlField("c")->GetUniqueConflict(), 3);
  // From here on the column is found as bb only, since the lookup goes by the name the object now
  // has.
  t->FindSlField("b")->SetObjectName("bb");
  // A rename alone is made in place: a collation makes the save recreate the table.
  t->FindSlField("c")->SetCollation("NOCASE");
  ASSERT_TRUE(t->SaveChanges(true));
  const QString sql = Connection()->GetSingleValue("SELECT sql FROM sqlite_master WHERE name = 't'");
  for (const char* part :
       {"AUTOINCREMENT", "ON CONFLICT REPLACE", "COLLATE NOCASE", "ON CONFLICT IGNORE", "UNIQUE"})
    EXPECT_TRUE(sql.contains(part)) << part << "\n" << sql.toStdString();
  // The stored value is 'x', so the comparison with 'X' finds the row only if the new table still
  // has NOCASE on the renamed column.
  EXPECT_EQ(Value("SELECT count(*) FROM t WHERE bb = 'X'"), "1");
}

TEST_F(SlTablesTest, TypelessAndAddedColumnsThroughTheSave) {
  Open("CREATE TABLE u (x, y TEXT);\nINSERT INTO u VALUES ('012', 'a');");
  TSlTable* u = Table("u");
  ASSERT_NE(u, nullptr);
  // A column declared without a type keeps having none: a type would change how values are stored.
  EXPECT_EQ(ColumnDefinition(u->FindSlField("x")), "");
  u->FindSlField("y")->SetObjectName("z");
  u->FindSlField("z")->SetCollation("NOCASE");
  ASSERT_TRUE(u->SaveChanges(true));
  // The text joins the storage class and the value. Had the recreate given x a numeric type,
  // SQLite would have turned '012' into the number 12 and the result would read integer12.
  EXPECT_EQ(Value("SELECT typeof(x) || x FROM u"), "text012");
  // The first row shows that the copy kept the value, and this one that the new table also stores
  // fresh values unchanged. It gives no z, which is how the next query picks it out.
  Connection()->ExecSQL("INSERT INTO u (x) VALUES ('034')");
  EXPECT_EQ(Value("SELECT typeof(x) || x FROM u WHERE z IS NULL"), "text034");

  // A new column alone is added in place.
  u = Table("u");
  auto* added = dynamic_cast<TSlField*>(u->GetFields()->AddNew());
  added->SetObjectName("n");
  added->GetSlDataType()->SetTypeText("INTEGER");
  added->SetDefaultValue("4");
  QString script;
  u->GetApplyScript(script);
  // The whole script is compared, so any statement of a recreate beside the ALTER TABLE would fail
  // the test.
  EXPECT_EQ(script, "ALTER TABLE u\r\n  ADD COLUMN n integer DEFAULT 4;");
  ASSERT_TRUE(u->SaveChanges(true));
  EXPECT_EQ(Value("SELECT n FROM u WHERE z = 'a'"), "4");
}

TEST_F(SlTablesTest, OddColumnsLoadWithTheOtherTablesAndSurviveTheRecreate) {
  // These names and literals mislead a reader of the CREATE text that ignores quoting: a column
  // called check, one whose name ends in an open parenthesis, a doubled backtick that stands for
  // one, and 'check(' inside a literal. Table b adds sizes that are no plain integers and
  // generated columns in both the long and the short form.
  Open(
      "CREATE TABLE a (id INTEGER PRIMARY KEY, [check] INT, `v``q` TEXT NOT NULL ON CONFLICT IGNORE COLLATE "
      "NOCASE,\n"
      "  \"check(\" INT, CONSTRAINT pos CHECK ([check] > 0 AND \"check(\" <> 'check('));\n"
      "CREATE TABLE b (id INTEGER PRIMARY KEY, code VARCHAR(0x20), rate NUMERIC(10.5), amount "
      "DECIMAL(31,8),\n"
      "  doubled INT GENERATED ALWAYS AS (id * 2) STORED, label TEXT AS (upper(code)) VIRTUAL NOT NULL);\n"
      "CREATE TABLE c (id INTEGER PRIMARY KEY);\n"
      "CREATE TABLE d (code TEXT PRIMARY KEY, v INT);\n"
      "INSERT INTO d VALUES (NULL, 1);\n"
      "INSERT INTO a VALUES (1, 5, 'x', 6);\n"
      "INSERT INTO b (id, code, rate, amount) VALUES (1, 'ab', 1.5, 1234.5);");
  // One table's odd columns fail neither the list nor the other tables.
  TSlTable* a = Table("a");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(Table("c"), nullptr);
  ASSERT_EQ(a->GetChecks()->GetCount(), 1);
  auto* check = dynamic_cast<TMetaCheck*>(a->GetChecks()->GetItem(0));
  EXPECT_EQ(check->GetName(), "pos");
  // The condition comes back as written, with its brackets and quotes, but without the parentheses
  // around it.
  EXPECT_EQ(check->GetCondition(), "[check] > 0 AND \"check(\" <> 'check('");
  TSlField* quoted = a->FindSlField("v`q");
  ASSERT_NE(quoted, nullptr);
  EXPECT_EQ(quoted->GetCollation(), "NOCASE");
  EXPECT_EQ(quoted->GetNotNullConflict(), 4);

  TSlTable* b = Table("b");
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->GetFields()->GetCount(), 6);
  TSlField* code = b->FindSlField("code");
  EXPECT_TRUE(code->GetTypeProblem().contains("VARCHAR(0x20)")) << code->GetTypeProblem().toStdString();
  QString info;
  code->GetInfoText(info);
  EXPECT_TRUE(info.contains(code->GetTypeProblem())) << info.toStdString();
  EXPECT_EQ(ColumnDefinition(code), "varchar(0x20)");
  EXPECT_EQ(ColumnDefinition(b->FindSlField("amount")), "decimal(31,8)");
  TSlField* doubled = b->FindSlField("doubled");
  ASSERT_NE(doubled, nullptr);
  EXPECT_TRUE(doubled->IsComputed());
  EXPECT_EQ(doubled->GetGenerated(), TSlField::sgStored);
  EXPECT_EQ(ColumnDefinition(doubled), "int GENERATED ALWAYS AS (id * 2) STORED");
  TSlField* label = b->FindSlField("label");
  ASSERT_NE(label, nullptr);
  // The short form without GENERATED ALWAYS is recognised as well. The recreate below writes it
  // back in the long form.
  EXPECT_EQ(label->GetGenerated(), TSlField::sgVirtual);
  EXPECT_EQ(label->GetGeneratedExpression(), "upper(code)");
  EXPECT_FALSE(b->FindSlField("amount")->IsComputed());

  // A recreate writes every declared type as declared and the generated columns back, and copies
  // only the stored values.
  a->FindSlField("id")->SetObjectName("key");
  // Renames alone are made in place: a collation makes each save recreate the table.
  a->FindSlField("check(")->SetCollation("NOCASE");
  ASSERT_TRUE(a->SaveChanges(true));
  b->FindSlField("rate")->SetObjectName("ratio");
  b->FindSlField("code")->SetCollation("NOCASE");
  ASSERT_TRUE(b->SaveChanges(true));
  const QString sql = Connection()->GetSingleValue("SELECT sql FROM sqlite_master WHERE name = 'b'");
  // The search minds the case, so the recreate must keep the type names in capitals as declared,
  // although ColumnDefinition gives varchar(0x20) for the same column.
  for (const char* part :
       {"VARCHAR(0x20)", "NUMERIC(10.5)", "DECIMAL(31,8)", "GENERATED ALWAYS AS (id * 2) STORED",
        "GENERATED ALWAYS AS (upper(code)) VIRTUAL"})
    EXPECT_TRUE(sql.contains(part)) << part << "\n" << sql.toStdString();
  // SQLite refuses inserts into generated columns, so doubled and label are not copied but worked
  // out again by the new table: 1 * 2 gives 2 and upper('ab') gives AB.
  EXPECT_EQ(Value("SELECT id || ' ' || ratio || ' ' || doubled || ' ' || label || ' ' || amount FROM b"),
            "1 1.5 2 AB 1234.5");
  const QString aSql = Connection()->GetSingleValue("SELECT sql FROM sqlite_master WHERE name = 'a'");
  EXPECT_TRUE(aSql.contains("COLLATE NOCASE")) << aSql.toStdString();
  EXPECT_TRUE(aSql.contains("ON CONFLICT IGNORE")) << aSql.toStdString();
  // The row holds 'x', so finding it by 'X' shows that NOCASE works on the column with the
  // backtick in its name and is not just present in the text.
  EXPECT_EQ(Value("SELECT count(*) FROM a WHERE \"v`q\" = 'X'"), "1");
  // A key column that may hold NULL keeps its NULL through the recreate.
  TSlTable* d = Table("d");
  ASSERT_NE(d, nullptr);
  d->FindSlField("v")->SetObjectName("w");
  d->FindSlField("w")->SetCollation("NOCASE");
  ASSERT_TRUE(d->SaveChanges(true));
  // SQLite allows NULL in a primary key column such as this TEXT one. If the recreate added NOT
  // NULL to the key, copying the row back would fail.
  EXPECT_EQ(Value("SELECT count(*) FROM d WHERE code IS NULL AND w = 1"), "1");
  EXPECT_FALSE(
      Connection()->GetSingleValue("SELECT sql FROM sqlite_master WHERE name = 'd'").contains("NOT NULL"));
}
