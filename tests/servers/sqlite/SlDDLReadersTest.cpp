// The readers of SQLite CREATE texts: the token routines and the grammar-driven readers of tables,
// indexes, triggers and named constraints.

#include "QStringPrinter.h"
#include "SQLiteTestSupport.h"
#include "SlDDLParsers.h"
#include "SlDDLRoutines.h"

// Runs CREATE texts and error messages through the readers and checks what they return or write.
// The routine tests compare a returned value or a filled list. The parser tests build a table,
// index or trigger in memory, hand it to a parser with SetTarget, call Analyse and then read the
// result from that object, so the target has to be set before the text is read. No database is
// opened. The table, index and constraint parsers come from SharedSlParsers(), so a target left
// set would outlast its test; the trigger test makes its own parser.
TEST(SlDDLRoutines, ErrorTokensAndOptions) {
  EXPECT_EQ(GetSQLiteErrorToken("no such table: main.t1"), "main.t1");
  EXPECT_EQ(GetSQLiteErrorToken("near \"FROM\": syntax error"), "FROM");
  EXPECT_EQ(GetSQLiteErrorToken("unrecognized token: \"#\""), "#");
  EXPECT_EQ(GetSQLiteErrorToken("database is locked"), "");

  bool found = false;
  const QString fts4 =
      "CREATE VIRTUAL TABLE d USING fts4(a, b, tokenize=unicode61 remove_diacritics 1, /* c */ content=\"\", "
      "notindexed=a, notindexed=\"b\", matchinfo = FTS3, prefix=\"2,3\")";
  // An unquoted value runs to the next comma, spaces included. The comment between that comma and
  // content must be skipped, or content would not be found.
  EXPECT_EQ(GetNamedOptionValue(fts4, "tokenize", found), "unicode61 remove_diacritics 1");
  EXPECT_TRUE(found);
  EXPECT_EQ(GetNamedOptionValue(fts4, "content", found), "");
  EXPECT_TRUE(found);  // an empty quoted value is present
  EXPECT_EQ(GetNamedOptionValue(fts4, "prefix", found), "2,3");
  // An absent option gives the same empty text as content="" above. Only found tells the two
  // apart, so the call has to turn it from true back to false.
  EXPECT_EQ(GetNamedOptionValue(fts4, "languageid", found), "");
  EXPECT_FALSE(found);
  QStringList values;
  // An option may be repeated: the values of both notindexed entries are collected in text order,
  // with their quotes removed.
  GetNamedOptionValues(fts4, "notindexed", values);
  EXPECT_EQ(values, QStringList({"a", "b"}));
  EXPECT_TRUE(HasMatchInfoFts3(fts4));
  EXPECT_FALSE(HasMatchInfoFts3("CREATE VIRTUAL TABLE d USING fts4(matchinfo=fts4)"));

  // The expected kind is 0 for fts3, 1 for fts4 and 2 for the other texts here, a plain table
  // among them. Keywords and module names match in either case.
  const struct {
    const char* text;
    int kind;
  } modules[] = {
      {"CREATE VIRTUAL TABLE d USING fts3(a)", 0},
      {"create virtual table \"d\" using FTS4(a)", 1},
      {"CREATE VIRTUAL TABLE d USING fts5(a)", 2},
      {"CREATE VIRTUAL TABLE main.d USING fts3(a)", 2},  // a qualified name is not read
      {"CREATE TABLE d (a)", 2},
  };
  for (const auto& m : modules) EXPECT_EQ(GetFTSModuleKind(m.text), m.kind) << m.text;

  // The list still holds a and b from notindexed, which would spoil the comparison if the next
  // call appended.
  values.clear();
  GetUnindexedColumns("CREATE VIRTUAL TABLE d USING fts5(a, \"b c\" UNINDEXED, d unindexed)", values);
  EXPECT_EQ(values, QStringList({"b c", "d"}));
}

TEST(SlDDLRoutines, IndexColumnsRowidAndConstraintNames) {
  // The reader has to empty the list it is given: "stale" must not appear in the result, and the
  // second text, which has no column list, must leave nothing of the first four names.
  QStringList columns = {"stale"};
  // An expression stays as its text, a plain name loses its quotes, and COLLATE, ASC and DESC are
  // dropped from both.
  GetIndexColumnNames("CREATE INDEX i ON t (a, lower(b) DESC, \"c d\" COLLATE nocase ASC, e)", columns);
  EXPECT_EQ(columns, QStringList({"a", "lower(b)", "c d", "e"}));
  GetIndexColumnNames("CREATE INDEX i ON t", columns);
  EXPECT_TRUE(columns.isEmpty());

  EXPECT_TRUE(IsWithoutRowid("CREATE TABLE t (a PRIMARY KEY) without rowid"));
  EXPECT_FALSE(IsWithoutRowid("CREATE TABLE t (a PRIMARY KEY)"));

  QStringList checks;
  GetCheckConstraintNames(
      "CREATE TABLE t (a INT CHECK (a > 0), b INT, CONSTRAINT \"pos b\" CHECK (b > 0), CONSTRAINT u UNIQUE "
      "(a))",
      checks);
  // The unnamed CHECK on column a gives an empty name instead of being skipped, while u is left
  // out because it names a UNIQUE constraint.
  EXPECT_EQ(checks, QStringList({"", "pos b"}));

  // Names in any of the four quotes are never the keyword; names and expressions come from one pass.
  const QList<TCheckConstraintInfo> infos = GetCheckConstraints(
      "CREATE TABLE t ([check] INT, `check` INT, \"check\" INT, 'check' INT CHECK ( `check` > 0 ),"
      " CONSTRAINT [c 2] CHECK ([check] IN ('check(', 2)), b INT)");
  ASSERT_EQ(infos.size(), 2);
  EXPECT_EQ(infos[0].Name, "");
  EXPECT_EQ(infos[0].Expression, " `check` > 0 ");
  EXPECT_EQ(infos[1].Name, "c 2");
  // The expression ends at the parenthesis that matches the opening one. The "check(" inside the
  // string literal neither opens a level nor starts another constraint.
  EXPECT_EQ(infos[1].Expression, "[check] IN ('check(', 2)");

  TSlTokenCursor cursor("`a``b` COLLATE");
  ASSERT_TRUE(cursor.Next());
  // The cursor stands before the first token until Next is called. A token keeps its quotes and
  // the doubled backtick; only DequoteSQLiteIdentifier turns the pair into one.
  EXPECT_EQ(cursor.Current(), "`a``b`");
  EXPECT_EQ(DequoteSQLiteIdentifier(cursor.Current()), "a`b");
}

TEST(SlDDLRoutines, ForeignKeyClauses) {
  const TForeignKeyInfos infos = GetForeignKeyInfos(
      "CREATE TABLE o (id INT, c INT, d INT, e INT,"
      " CONSTRAINT fk_c FOREIGN KEY (c) REFERENCES customers (id) ON DELETE CASCADE,"
      " FOREIGN KEY (\"d\", e) REFERENCES \"dim table\"(k1, k2),"
      " FOREIGN KEY (e) REFERENCES plain)");
  ASSERT_EQ(infos.size(), 3);
  EXPECT_EQ(infos[0].Name, "fk_c");
  EXPECT_EQ(infos[0].Columns, QStringList({"c"}));
  EXPECT_EQ(infos[0].ReferencedTable, "customers");
  EXPECT_EQ(infos[0].ReferencedColumns, QStringList({"id"}));
  EXPECT_EQ(infos[1].Name, "");
  EXPECT_EQ(infos[1].Columns, QStringList({"d", "e"}));
  EXPECT_EQ(infos[1].ReferencedTable, "dim table");
  EXPECT_EQ(infos[1].ReferencedColumns, QStringList({"k1", "k2"}));
  EXPECT_EQ(infos[2].ReferencedTable, "plain");
  // REFERENCES without a column list gives an empty list. SQLite then means the primary key of the
  // referenced table, which this text alone cannot name.
  EXPECT_TRUE(infos[2].ReferencedColumns.isEmpty());

  // A clause without REFERENCES does not inherit the table of the clause before it.
  const TForeignKeyInfos broken =
      GetForeignKeyInfos("CREATE TABLE o (FOREIGN KEY (a) REFERENCES p (id), FOREIGN KEY (b)");
  // The second clause still counts although the text ends before the table's closing parenthesis.
  ASSERT_EQ(broken.size(), 2);
  EXPECT_EQ(broken[1].Columns, QStringList({"b"}));
  EXPECT_EQ(broken[1].ReferencedTable, "");
}

// ---------------------------------------------------------------------------------------------------

class SlDDLParsersTest : public ::testing::Test {
 protected:
  TCurrentSQLiteKind Kind;

  // A table with columns of those names, as a load leaves it before its text is read.
  TOwned<TSlTable> MakeTable(const QStringList& columns) {
    // The child lists are created first because the loop adds its columns through GetFields(). The
    // caller owns the table; a parser is given only the plain pointer.
    TOwned<TSlTable> table = MakeOwned<TSlTable>();
    table->CreateChildLists();
    for (const QString& name : columns) table->GetFields()->AddNew()->SetObjectName(name);
    return table;
  }
  // The column still belongs to the table, and the tests use the pointer without a check, so the
  // name must be one that was passed to MakeTable.
  static TSlField* Field(TSlTable* table, const char* name) { return table->FindSlField(name); }
};

TEST_F(SlDDLParsersTest, TableColumnsTakeTheirConstraints) {
  TOwned<TSlTable> table = MakeTable({"a", "b", "c", "d"});
  // Settings of an earlier read are reset for every column the text names.
  Field(table.get(), "b")->SetIsUnique(true);
  TSlTableParser& parser = SharedSlParsers().Table;
  parser.SetTarget(table.get());
  parser.Analyse(
      "CREATE TABLE t (a INTEGER PRIMARY KEY ON CONFLICT REPLACE AUTOINCREMENT,\n"
      "  b TEXT NOT NULL ON CONFLICT IGNORE -- note\n"
      "  , [c] VARCHAR(20) UNIQUE COLLATE nocase DEFAULT x-y, \"d\" NUMERIC(10, 2) DEFAULT 1.5 NOT NULL,"
      "  UNIQUE (b, c) ON CONFLICT ROLLBACK)");
  TSlField* a = Field(table.get(), "a");
  EXPECT_EQ(a->TypeName, "INTEGER");
  // The conflict codes seen in this test are 5 for REPLACE, 4 for IGNORE and 0 where the column
  // has no ON CONFLICT. AUTOINCREMENT is still read after the conflict clause.
  EXPECT_EQ(a->GetPrimaryKeyConflict(), 5);
  EXPECT_TRUE(a->IsAutoIncrement());
  TSlField* b = Field(table.get(), "b");
  EXPECT_TRUE(b->IsNotNull());
  EXPECT_EQ(b->GetNotNullConflict(), 4);
  // The flag set before the read is gone, and UNIQUE (b, c) does not set it again: a table
  // constraint leaves the flags of its columns alone.
  EXPECT_FALSE(b->IsUnique());
  TSlField* c = Field(table.get(), "c");
  // The type name is kept without its length, so VARCHAR(20) gives VARCHAR and NUMERIC(10, 2)
  // gives NUMERIC.
  EXPECT_EQ(c->TypeName, "VARCHAR");
  EXPECT_TRUE(c->IsUnique());
  EXPECT_EQ(c->GetCollation(), "nocase");
  TSlField* d = Field(table.get(), "d");
  EXPECT_EQ(d->TypeName, "NUMERIC");
  EXPECT_TRUE(d->IsNotNull());
  // The table constraint's ON CONFLICT belongs to no column.
  EXPECT_EQ(d->GetNotNullConflict(), 0);
  EXPECT_EQ(c->GetUniqueConflict(), 0);
  parser.SetTarget(nullptr);
}

TEST_F(SlDDLParsersTest, ClausesOutsideTheGrammarStopTheRead) {
  TSlTableParser& parser = SharedSlParsers().Table;
  {
    // FOREIGN KEY and CHECK after the columns: every column was read.
    TOwned<TSlTable> table = MakeTable({"a", "b"});
    parser.SetTarget(table.get());
    parser.Analyse(
        "CREATE TABLE t (a INT NOT NULL, b INT UNIQUE, FOREIGN KEY (a) REFERENCES p (id), CHECK (b > 0))");
    EXPECT_TRUE(Field(table.get(), "a")->IsNotNull());
    EXPECT_TRUE(Field(table.get(), "b")->IsUnique());
  }
  {
    // REFERENCES stops the read at its column: later columns keep what they had.
    TOwned<TSlTable> table = MakeTable({"a", "b", "c"});
    // The text declares c without UNIQUE, so a read that got as far as c would clear this flag.
    // Finding it still set proves that the read stopped at b.
    Field(table.get(), "c")->SetIsUnique(true);
    parser.SetTarget(table.get());
    parser.Analyse("CREATE TABLE t (a INT NOT NULL, b INT REFERENCES p (id), c INT)");
    EXPECT_TRUE(Field(table.get(), "a")->IsNotNull());
    EXPECT_TRUE(Field(table.get(), "c")->IsUnique());
  }
  // A destroyed target is forgotten.
  EXPECT_EQ(parser.GetTarget(), nullptr);
}

TEST_F(SlDDLParsersTest, IndexPartsAndNamedConstraint) {
  TOwned<TSlIndex> index = MakeOwned<TSlIndex>();
  index->AddPart("a");
  // Starts as descending, so the ascending order expected below can only come from the text, which
  // gives "b" no direction.
  index->AddPart("b")->SetSortOrder(soDescending);
  TSlIndexParser& parser = SharedSlParsers().Index;
  parser.SetTarget(index.get());
  parser.Analyse("CREATE UNIQUE INDEX main.ix ON t (a COLLATE NOCASE DESC, \"b\") ON CONFLICT FAIL");
  EXPECT_TRUE(index->IsUnique());
  EXPECT_EQ(index->FindPart("a")->GetCollation(), "NOCASE");
  EXPECT_EQ(index->FindPart("a")->GetSortOrder(), soDescending);
  EXPECT_EQ(index->FindPart("b")->GetSortOrder(), soAscending);
  parser.SetTarget(nullptr);

  TSlNamedConstraintParser& named = SharedSlParsers().NamedConstraint;
  named.SetTarget(index.get());
  // The index has the parts a and b. UNIQUE (a, c) does not fit them, while UNIQUE (b, a) does:
  // the columns have to be the same, but their order does not count.
  named.Analyse(
      "CREATE TABLE t (a INT CONSTRAINT nn NOT NULL, b INT, UNIQUE (a, c), CONSTRAINT \"uq ab\" UNIQUE (b, "
      "a))");
  EXPECT_EQ(index->GetConstraintName(), "uq ab");
  // A column constraint's name never passes to a later unnamed table constraint.
  TOwned<TSlIndex> other = MakeOwned<TSlIndex>();
  other->AddPart("b");
  named.SetTarget(other.get());
  named.Analyse("CREATE TABLE t (a INT CONSTRAINT nn NOT NULL, b INT, UNIQUE (b))");
  EXPECT_EQ(other->GetConstraintName(), "");
  // Detaches the shared parser before the index goes away at the end of the test.
  named.SetTarget(nullptr);
}

TEST_F(SlDDLParsersTest, TriggerHeaders) {
  const struct {
    const char* text;
    const char* name;
    // A trigger text without a timing word counts as BEFORE, as the t2 case shows.
    int timing;
    // The codes are 0 for INSERT, 1 for DELETE, 2 for UPDATE and 3 for UPDATE OF with a column
    // list; only the last one fills the columns.
    int event;
    const char* columns;
    bool forEachStatement;
  } cases[] = {
      {"CREATE TRIGGER t1 AFTER UPDATE OF a, b ON t FOR EACH ROW WHEN NEW.a > 0\nBEGIN SELECT 1; END", "t1",
       sttAfter, 3, "a, b", false},
      {"CREATE TEMP TRIGGER \"my trg\" INSTEAD OF DELETE ON main.v BEGIN DELETE FROM t; END", "my trg",
       sttInsteadOf, 1, "", false},
      {"create trigger t2 insert on t for each statement", "t2", sttBefore, 0, "", true},
      // A WHEN clause over several lines stops the read before the FOR EACH clause is taken.
      {"CREATE TRIGGER t3 BEFORE UPDATE ON t FOR EACH STATEMENT WHEN NEW.a > 0\n AND NEW.b > 0 BEGIN END",
       "t3", sttBefore, 2, "", false},
  };
  for (const auto& c : cases) {
    TOwned<TSlTrigger> trigger = MakeOwned<TSlTrigger>();
    // A new trigger and a new parser for each case keep one header's settings out of the next.
    // Declared after the trigger, the parser is also destroyed before its target.
    TSlTriggerParser parser;
    parser.SetTarget(trigger.get());
    parser.Analyse(c.text);
    EXPECT_EQ(trigger->GetName(), c.name) << c.text;
    EXPECT_EQ(trigger->Timing, c.timing) << c.text;
    EXPECT_EQ(trigger->Event, c.event) << c.text;
    EXPECT_EQ(trigger->UpdateColumns, c.columns) << c.text;
    EXPECT_EQ(trigger->ForEachStatement, c.forEachStatement) << c.text;
  }
}
