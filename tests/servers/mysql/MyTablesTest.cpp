// MySQL tables, columns, indexes, foreign keys and checks: the FOREIGN KEY and CHECK scanners of
// CREATE TABLE texts, and on the loopback MariaDB server a fixture of tables that loads with its
// engine, options, columns, keys and checks, whose generated CREATE TABLE runs in a scratch
// database and loads back equal, and whose rows a framework-built SELECT reads in key order.

#include "QStringPrinter.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include "DBAMySQLHost.h"
#include "MyChecks.h"
#include "MyFields.h"
#include "MyIndexes.h"
#include "MyMetaSupport.h"
#include "MyServerFixture.h"
#include "RealConnections.h"
#include "uSelectQueryBuilder.h"

namespace {

// Results are compared as one flattened string, so a single comparison covers each field of a
// parsed key. The two actions are printed as numbers; the cases below pin NO ACTION to 0, an
// absent ON clause to 1, CASCADE to 2, SET NULL to 3 and SET DEFAULT to 4.
struct TForeignKeyCase {
  const char* Text;
  const char* Expected;  // name|columns|database|table|referenced|delete|update; entries joined by ";"
};

// Flattens the parsed keys in the field order of TForeignKeyCase::Expected, with the delete action
// before the update action. An empty list gives an empty string, which is how a case states that
// no foreign key may be found. An unnamed key starts with a bar, as in "|a||p|id|1|1", where the
// empty third part means that no database was written.
QString Describe(const TForeignMetaDataList& list) {
  QStringList entries;
  for (const TForeignMetaData& e : list)
    entries << QStringList({e.ConstraintName, e.Columns.join(u','), e.ReferencedDatabase, e.ReferencedTable,
                            e.ReferencedColumns.join(u','), QString::number(e.DeleteAction),
                            QString::number(e.UpdateAction)})
                   .join(u'|');
  return entries.join(u';');
}

// Runs the scanner on literal texts, so no server is needed. The cases cover qualified and plain
// table names, quoted and bare identifiers, and texts in which the words FOREIGN KEY must not
// yield a key.
TEST(MyForeignKeyScanner, ClausesOfCreateTableTexts) {
  const TForeignKeyCase cases[] = {
      {"CREATE TABLE `c` (\n  `a` int,\n  CONSTRAINT `fk_a` FOREIGN KEY (`a`, `b`) REFERENCES `other`.`t` "
       "(`x`, "
       "`y`) ON DELETE SET NULL ON UPDATE CASCADE\n) ENGINE=InnoDB",
       "fk_a|a,b|other|t|x,y|3|2"},
      // Without ON clauses both actions stay RESTRICT; without CONSTRAINT the name is empty.
      {"CREATE TABLE c (a int, FOREIGN KEY (a) REFERENCES p (id))", "|a||p|id|1|1"},
      {"CREATE TABLE c (a int, CONSTRAINT f FOREIGN KEY (a) REFERENCES p (id) ON DELETE NO ACTION ON UPDATE "
       "SET "
       "DEFAULT)",
       "f|a||p|id|0|4"},
      // Only after a comma; a named CHECK or UNIQUE constraint is no foreign key.
      {"CREATE TABLE c (FOREIGN KEY (a) REFERENCES p (id), CONSTRAINT `ck` CHECK (a > 0), CONSTRAINT u "
       "UNIQUE "
       "(a))",
       ""},
      // A quoted name with a doubled quote and the word inside a comment string.
      {"CREATE TABLE c (a int COMMENT ', FOREIGN KEY', CONSTRAINT `f``1` FOREIGN KEY (`a`) REFERENCES `p` "
       "(`id`))",
       "f`1|a||p|id|1|1"},
      // Column lists of different length are kept as read.
      {"CREATE TABLE c (a int, CONSTRAINT g FOREIGN KEY (a, b) REFERENCES p (id))", "g|a,b||p|id|1|1"},
  };
  for (const TForeignKeyCase& c : cases) {
    // A fresh list for each text keeps keys found in one case out of the next comparison.
    TForeignMetaDataList list;
    ParseForeignKeyClauses(QString::fromUtf8(c.Text), list);
    // A failed comparison prints the CREATE TABLE text and the loop goes on, so one bad case
    // doesn't hide the others.
    EXPECT_EQ(Describe(list), QString::fromUtf8(c.Expected)) << c.Text;
  }
}

// The word CHECK stands here in a default value, a column comment, a block comment and a line
// comment, and none of these may count. Two real clauses remain. The second ends with a closing
// parenthesis inside a string, so plain counting of parentheses would end its condition too early.
TEST(MyCheckScanner, NamedUnnamedAndQuotedChecks) {
  const auto clauses = ParseCheckClauses(QStringLiteral(
      "CREATE TABLE `t` (\n  `price` int DEFAULT 'check (x)' COMMENT 'no CHECK (here)',\n"
      "  /* CHECK (a) */ -- CHECK (b)\n"
      "  CONSTRAINT `chk_price` CHECK (`price` > 0),\n  CHECK ((`a` <> `b`) and `c` = ')')\n)"));
  // An ASSERT, because the indexing below would read past the end of a shorter result.
  ASSERT_EQ(clauses.size(), 2u);
  EXPECT_EQ(clauses[0].Name, "chk_price");
  // The clause's own parentheses are stripped and the inner ones kept: CHECK (`price` > 0) gives
  // `price` > 0, while the second condition still starts with the pair around its comparison.
  EXPECT_EQ(clauses[0].Condition, "`price` > 0");
  EXPECT_EQ(clauses[1].Name, QString());
  EXPECT_EQ(clauses[1].Condition, "(`a` <> `b`) and `c` = ')'");
}

// Packs a version into one ordered number: 5.7.0 gives 5070000 and 5.6.40 gives 5064000. The order
// holds while minor and release stay below 100, since release 99 adds 9900, less than one minor
// step of 10000.
constexpr int V(int major, int minor, int release) {
  return major * 1000000 + minor * 10000 + release * 100;
}

// Builds the columns in memory on a metadata tree that states version 5.7.0, and compares the
// generated SQL without a connection.
TEST(MyFieldScripts, DefinitionsAndAlterStatements) {
  TMyKindScope kind;
  TMyMetaTree tree(V(5, 7, 0));
  auto table = MakeNamed<TMyTable>(tree.Database.get(), "t2");
  table->CreateChildLists();
  auto* field = static_cast<TMyField*>(table->GetFields()->AddNew());
  field->SetObjectName(QStringLiteral("stamp"));
  field->SetDataTypeName(QStringLiteral("timestamp"));
  QString text;
  // A nullable TIMESTAMP says NULL explicitly; ON UPDATE follows its default.
  field->SetDefaultValue(QStringLiteral("CURRENT_TIMESTAMP"));
  field->SetOnUpdate(true);
  field->GetColumnDefinition(text);
  EXPECT_EQ(text, "timestamp NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP");
  auto* id = static_cast<TMyField*>(table->GetFields()->AddNew());
  id->SetObjectName(QStringLiteral("id"));
  id->SetDataTypeName(QStringLiteral("int"));
  id->SetAutoIncrement(true);
  // No index was added to the table: marking the column as auto-increment is enough for it to
  // report itself as primary key and for the table to return it as its auto-increment column.
  EXPECT_TRUE(id->IsPrimaryKey());
  EXPECT_EQ(table->GetAutoIncrementField(), id);
  EXPECT_FALSE(field->CanBeAutoIncrementKey());
  auto* kindField = static_cast<TMyField*>(table->GetFields()->AddNew());
  // A member's commas and quotes are its own.
  kindField->GetMyDataType()->ParseTypeText(QStringLiteral("enum('a','it''s','b,c','\"d\"')"));
  QStringList values;
  kindField->GetEnumerationValues(values);
  // Members come back without their outer quotes and with doubled quotes undone: 'it''s' becomes
  // it's, and 'b,c' stays one value. A plain split at commas would give five values instead of
  // four.
  EXPECT_EQ(values, QStringList({"a", "it's", "b,c", "\"d\""}));
}

// Follows one table in memory through changes of its options, engine and partitioning. The steps
// share the table, so each expectation depends on the settings made before it.
TEST(MyTableScripts, OptionsClauseOfANewTable) {
  TMyKindScope kind;
  TMyMetaTree tree(V(5, 7, 0));
  auto table = MakeNamed<TMyTable>(tree.Database.get(), "t3");
  QString text;
  table->GetTableOptionsClause(text);
  // The engine is written even though nothing was set, and an unset auto-increment value or
  // comment adds no line.
  EXPECT_EQ(text.toStdString(), "ENGINE = InnoDB");
  table->GetMyProperties()->GetAutoIncrement()->SetValue(10);
  table->SetComment(QStringLiteral("it's"));
  // The same string is passed again and is replaced rather than appended to, so ENGINE appears
  // once. The quote in the comment is escaped with a backslash here, not by doubling.
  table->GetTableOptionsClause(text);
  EXPECT_EQ(text.toStdString(), "ENGINE = InnoDB\r\n  AUTO_INCREMENT = 10\r\n  COMMENT = 'it\\'s'");
  // Engine keys are matched without regard to case. With MyISAM chosen, the table stops being a
  // possible target of foreign keys.
  table->GetEngine()->SetStateByKey(QStringLiteral("myisam"));
  EXPECT_TRUE(table->GetEngine()->IsMyISAM());
  EXPECT_FALSE(table->CanBeReferenced());
  // An unknown engine name doesn't keep the previous choice: the state goes from MyISAM back to
  // InnoDB.
  table->GetEngine()->SetStateByKey(QStringLiteral("no such engine"));
  EXPECT_TRUE(table->GetEngine()->IsInnoDB());
  // Partitions of a RANGE table: the definition is complete only with one.
  table->CreateChildLists();
  table->GetPartitioningType()->SetMethod(QStringLiteral("RANGE"));
  table->SetPartitioningExpression(QStringLiteral("id"));
  EXPECT_FALSE(table->GetPartitions()->GetCount() > 0);
  // The list makes partitions of the class that belongs to the current method, so the method has
  // to be set before AddNew. For RANGE the new item must be a TMyRangePartition, or SetMaxValue
  // below would have nothing to act on.
  auto* partition = dynamic_cast<TMyRangePartition*>(table->GetPartitions()->AddNew());
  ASSERT_NE(partition, nullptr);
  partition->SetObjectName(QStringLiteral("p0"));
  partition->SetMaxValue(true);
  // The comment "default" is left out of the clause expected below, whereas the comment 'low' of
  // my3_ranged is written in the server test.
  partition->SetComment(QStringLiteral("default"));
  table->GetPartitionClause(text);
  EXPECT_EQ(text.toStdString(),
            "PARTITION BY RANGE (id) (\r\n    PARTITION p0 VALUES LESS THAN MAXVALUE\r\n)");
  // Another type takes partitions of its own class.
  table->GetPartitioningType()->SetMethod(QStringLiteral("KEY"));
  // Changing the method from RANGE to KEY empties the list, so p0 is gone.
  EXPECT_EQ(table->GetPartitions()->GetCount(), 0);
  table->GetPartitionClause(text);
  // With no partitions listed, the clause still gives a count, and that count is 1 rather than 0.
  // The expression id is kept from the RANGE setting.
  EXPECT_EQ(text.toStdString(), "PARTITION BY KEY (id)\r\n  PARTITIONS 1");
}

// Servers from MySQL 5.7 on can rename an index in place with ALTER TABLE ... RENAME INDEX; older
// ones need the index dropped and created again.
TEST(MyIndexScripts, RenameOnTheServerVersion) {
  TMyKindScope kind;
  TMyMetaTree tree(V(5, 7, 0));
  auto table = MakeNamed<TMyTable>(tree.Database.get(), "t4");
  auto index = MakeNamed<TMyIndex>(table.get(), "ix");
  EXPECT_FALSE(index->RecreateOnRename());
  // The version changes on the tree that the index already belongs to, so the answer has to be
  // worked out at the time of the call and not fixed when the index was made.
  tree.SetVersion(V(5, 6, 40));
  EXPECT_TRUE(index->RecreateOnRename());
  QString text;
  index->GetIndexTypeKeyword(text);
  // An ordinary index has no type keyword; after the switch to the full-text state the same call
  // gives FULLTEXT.
  EXPECT_EQ(text, QString());
  index->GetIndexType()->SetStateClass(TMyFullTextIndexTypeState::ClassRef());
  index->GetIndexTypeKeyword(text);
  EXPECT_EQ(text, "FULLTEXT");
}

// Supplies tables that between them use InnoDB, MyISAM and MERGE, three partitioning methods, a
// computed column, a foreign key and a check. LoadTable brings one of them into the object model,
// and Shape turns a loaded table into text that can be compared across databases.
class MyTablesOnServer : public TMyServerFixture {
 protected:
  // The drops come first so that leftovers of an interrupted run don't make the CREATEs fail, and
  // the child is named before the parent its key refers to. AUTO_INCREMENT=10 gives the one parent
  // row id 10, the value the child rows carry in parent_id. Child rows go in as 3, 1, 2, so
  // insertion order differs from key order. my3_part2 is made with LIKE because a MERGE table
  // needs members of identical structure.
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP DATABASE IF EXISTS my3_scratch; CREATE DATABASE my3_scratch;"
        "DROP TABLE IF EXISTS `My3_Child`, my3_parent, my3_ranged, my3_listed, my3_hashed, my3_merged,"
        " my3_part1, my3_part2;"
        "CREATE TABLE my3_parent (id INT NOT NULL AUTO_INCREMENT, code VARCHAR(20) NOT NULL DEFAULT 'a''b',"
        " note VARCHAR(30) DEFAULT NULL, PRIMARY KEY (id), UNIQUE KEY uq_code (code))"
        " ENGINE=InnoDB AUTO_INCREMENT=10 COMMENT='parent ''rows''';"
        "CREATE TABLE `My3_Child` (cid INT NOT NULL, parent_id INT,"
        " amount DECIMAL(12,4) NOT NULL DEFAULT 0.5000, total DECIMAL(14,4) AS ((amount * 2)) VIRTUAL,"
        " created TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,"
        " kind ENUM('x','y') NOT NULL DEFAULT 'x', name VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin,"
        " born DATE DEFAULT '2000-01-31', PRIMARY KEY (cid), KEY ix_name (name(10)),"
        " CONSTRAINT fk_parent FOREIGN KEY (parent_id) REFERENCES my3_parent (id)"
        " ON DELETE SET NULL ON UPDATE CASCADE, CONSTRAINT chk_amount CHECK (amount >= 0))"
        " ENGINE=InnoDB ROW_FORMAT=DYNAMIC CHECKSUM=1;"
        "CREATE TABLE my3_ranged (id INT NOT NULL, PRIMARY KEY (id)) PARTITION BY RANGE (id)"
        " (PARTITION p0 VALUES LESS THAN (10) COMMENT = 'low', PARTITION p1 VALUES LESS THAN MAXVALUE);"
        "CREATE TABLE my3_listed (id INT NOT NULL) PARTITION BY LIST (id)"
        " (PARTITION odd VALUES IN (1,3), PARTITION even VALUES IN (2,4));"
        "CREATE TABLE my3_hashed (id INT NOT NULL) PARTITION BY HASH (id) PARTITIONS 3;"
        "CREATE TABLE my3_part1 (id INT NOT NULL) ENGINE=MyISAM; CREATE TABLE my3_part2 LIKE my3_part1;"
        "CREATE TABLE my3_merged (id INT NOT NULL) ENGINE=MRG_MYISAM UNION=(my3_part1,my3_part2)"
        " INSERT_METHOD=LAST;"
        "INSERT INTO my3_parent (code) VALUES ('p1');"
        "INSERT INTO `My3_Child` (cid, parent_id, amount, name) VALUES (3, 10, 1, 'c'), (1, 10, 2, 'a'),"
        " (2, NULL, 3, 'b');");
  }
  // Also drops my3_floats, which one test creates by itself. Dropping my3_scratch takes along the
  // copies made in it.
  QString TearDownSQL() override {
    return QStringLiteral(
        "DROP DATABASE IF EXISTS my3_scratch; DROP TABLE IF EXISTS `My3_Child`, my3_parent, my3_ranged, "
        "my3_listed, my3_hashed, my3_merged, my3_part1, my3_part2, my3_floats;");
  }
  // The database's tables refreshed, then the named one loaded fully.
  static TMyTable* LoadTable(TMyDatabase* database, const QString& name, bool refreshList = true) {
    TMetaObjectList* tables = static_cast<TMyNameSpace*>(database->GetDefaultNameSpace())->GetTables();
    // The tests that load a second table from the same list while still using the first pass false
    // here, which leaves the list as it stands. A table just created or altered on the server
    // needs the refresh to be seen.
    if (refreshList) tables->Refresh(rfRows, TMetadataFilter());
    // An unknown name, or an object that isn't a TMyTable, gives null and nothing is loaded.
    auto* table = dynamic_cast<TMyTable*>(tables->FindObject(name));
    if (table) table->RefreshFully();
    return table;
  }
  // What a reload must keep: the options, each column's definition, each index's and key's
  // inline or full definition and the checks.
  static QString Shape(TMyTable* table) {
    QStringList lines;
    QString text;
    table->GetTableOptionsClause(text);
    lines << text;
    // Columns, indexes and foreign keys go through one loop in list order, so a copy whose items
    // come in another order counts as different too.
    for (TMetaObjectList* list : {table->GetFields(), table->GetIndexes(), table->GetForeignKeys()}) {
      for (int i = 0; i < list->GetCount(); ++i) {
        TMetaObject* object = list->GetMetaItem(i);
        QString definition;
        // Columns have a column definition; the other objects have an inline form, the one used
        // inside CREATE TABLE.
        if (auto* field = dynamic_cast<TMetaField*>(object))
          field->GetColumnDefinition(definition);
        else
          object->GetInlineDefinition(definition);
        // An object with no inline form falls back to its full definition, which can name the
        // table.
        if (definition.isEmpty()) object->GetDefinition(definition);
        // The table's displayed name is replaced by a neutral mark, so that a difference in how
        // two databases display it doesn't count. The object's own name goes in front, which makes
        // a changed name show up even where the definition omits it.
        lines << object->GetName() + u' ' +
                     definition.replace(table->GetDisplayName(1), QStringLiteral("<t>"));
      }
    }
    // Checks are reached through the table's own accessors and not through a list like the others,
    // hence a loop of their own. The fixture's check gives the line "chk_amount `amount` >= 0".
    for (int i = 0; i < table->GetCheckCount(); ++i) {
      auto* check = static_cast<TMetaCheck*>(table->GetCheck(i));
      lines << check->GetName() + u' ' + check->GetCondition();
    }
    return lines.join(QStringLiteral("\n"));
  }
};

// Compares what the object model holds after a load with what SetUpSQL wrote: table options first,
// then columns, indexes, the foreign key and the check.
TEST_F(MyTablesOnServer, FixtureTablesLoadWithTheirOptionsColumnsAndKeys) {
  TMyTable* parent = LoadTable(Database.get(), QStringLiteral("my3_parent"));
  TMyTable* child = LoadTable(Database.get(), QStringLiteral("My3_Child"), false);
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(parent->GetEngine()->IsInnoDB());
  QString comment;
  parent->GetCommentText(comment);
  EXPECT_EQ(comment, "parent 'rows'");
  // The table was created with AUTO_INCREMENT=10 and its one row took id 10, so the server now
  // reports 11.
  EXPECT_EQ(parent->GetMyProperties()->GetAutoIncrement()->GetValue(), 11);
  EXPECT_TRUE(child->GetMyProperties()->GetCheckSum()->GetValue());
  EXPECT_TRUE(child->GetMyProperties()->GetRowFormat()->StateIs(TMyTableDynamicRowFormatState::ClassRef()));
  // Filling in the properties during a load must not count as an edit, or an untouched table would
  // look as if it had changes to save.
  EXPECT_FALSE(parent->IsModified());
  TMyTable* merged = LoadTable(Database.get(), QStringLiteral("my3_merged"), false);
  ASSERT_NE(merged, nullptr);
  EXPECT_TRUE(merged->GetEngine()->IsMergeMyISAM());
  EXPECT_EQ(merged->GetMyProperties()->GetUnionTables()->GetValue(), "`my3_part1`,`my3_part2`");
  EXPECT_TRUE(
      merged->GetMyProperties()->GetInsertMethod()->StateIs(TMyTableLastInsertMethodState::ClassRef()));
  // The CREATE TABLE text names no character set or collation, so these values are the defaults
  // the table took over when it was created.
  EXPECT_EQ(parent->GetDefaultCharacterSet().toStdString(), "utf8mb4");
  EXPECT_EQ(parent->GetDefaultCollation().toStdString(), "utf8mb4_general_ci");

  // Gives null for a name the table doesn't have, so the callers check the result before use.
  auto field = [](TMyTable* table, const char* name) {
    return dynamic_cast<TMyField*>(table->GetFields()->FindObject(QString::fromLatin1(name)));
  };
  QString text;
  TMyField* id = field(parent, "id");
  ASSERT_NE(id, nullptr);
  EXPECT_TRUE(id->IsPrimaryKey());
  EXPECT_TRUE(id->IsAutoIncrement());
  // Defaults as MariaDB writes them: literals quoted once, expressions and numbers bare.
  const struct {
    TMyTable* Table;
    const char* Column;
    const char* Definition;
  } columns[] = {
      {parent, "code", "varchar(20) NOT NULL DEFAULT 'a''b'"},
      {parent, "note", "varchar(30)"},
      {child, "amount", "decimal(12,4) NOT NULL DEFAULT 0.5000"},
      {child, "total", "decimal(14,4) AS (`amount` * 2) VIRTUAL"},
      {child, "created", "timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE CURRENT_TIMESTAMP"},
      {child, "kind", "enum ('x','y') NOT NULL DEFAULT 'x'"},
      {child, "name", "varchar(40) CHARACTER SET latin1 COLLATE latin1_bin"},
      {child, "born", "date DEFAULT '2000-01-31'"},
  };
  for (const auto& c : columns) {
    // The column name is attached to the messages, since the loop covers two tables and a bare
    // mismatch wouldn't tell which column failed.
    TMyField* column = field(c.Table, c.Column);
    ASSERT_NE(column, nullptr) << c.Column;
    column->GetColumnDefinition(text);
    EXPECT_EQ(text.toStdString(), c.Definition) << c.Column;
  }
  EXPECT_TRUE(field(child, "total")->IsComputed());
  EXPECT_TRUE(field(child, "created")->GetOnUpdate());

  // PRIMARY first, then by name; the prefix length travels with the column.
  TMetaObjectList* indexes = child->GetIndexes();
  // SetUpSQL declares two indexes, PRIMARY and ix_name. The third is the one InnoDB adds by itself
  // on parent_id to support the foreign key.
  ASSERT_EQ(indexes->GetCount(), 3);
  EXPECT_EQ(indexes->GetMetaItem(0)->GetName(), "PRIMARY");
  auto* ixName = dynamic_cast<TMyIndex*>(indexes->FindObject(QStringLiteral("ix_name")));
  ASSERT_NE(ixName, nullptr);
  ixName->GetDefinition(text);
  // Without the (10) a regenerated index would cover the whole column instead of its first ten
  // characters.
  EXPECT_TRUE(text.contains(QLatin1String("(name(10))"))) << text.toStdString();
  ixName->GetDropScript(text, false);
  EXPECT_EQ(text.toStdString(), "ALTER TABLE My3_Child\r\n   DROP INDEX ix_name;");
  auto* primary = dynamic_cast<TMyIndex*>(indexes->GetMetaItem(0));
  // The primary key has a statement of its own, DROP PRIMARY KEY, instead of DROP INDEX with a
  // name.
  primary->GetDropScript(text, false);
  EXPECT_EQ(text.toStdString(), "ALTER TABLE My3_Child\r\n  DROP PRIMARY KEY;");
  auto* uqCode = dynamic_cast<TMyIndex*>(parent->GetIndexes()->FindObject(QStringLiteral("uq_code")));
  ASSERT_NE(uqCode, nullptr);
  EXPECT_TRUE(uqCode->GetIndexType()->IsUnique());

  // Counts are asserted before an item is taken by position, so that a failed load ends the test
  // here.
  ASSERT_EQ(child->GetForeignKeys()->GetCount(), 1);
  auto* key = dynamic_cast<TMyForeignKey*>(child->GetForeignKeys()->GetMetaItem(0));
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetName(), "fk_parent");
  EXPECT_EQ(key->GetForeignTableName(), "my3_parent");
  EXPECT_EQ(key->GetDeleteRule(), frSetNull);
  EXPECT_EQ(key->GetUpdateRule(), frCascade);
  ASSERT_EQ(key->GetColumns()->GetCount(), 1);
  EXPECT_EQ(key->GetColumns()->GetPart(0)->GetReferencedFieldName(), "id");
  key->GetDropScript(text, false);
  EXPECT_EQ(text.toStdString(), "ALTER TABLE My3_Child\r\n  DROP FOREIGN KEY fk_parent;");

  ASSERT_EQ(child->GetCheckCount(), 1);
  auto* check = dynamic_cast<TMyCheck*>(child->GetCheck(0));
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->GetName(), "chk_amount");
  // The condition is the server's rewritten form: created as amount >= 0, it returns with the
  // column in backquotes.
  EXPECT_EQ(check->GetCondition(), "`amount` >= 0");
  EXPECT_TRUE(check->CanRename());
}

// A round trip: load a table, generate its script, run that in the scratch database, load the
// result and compare the two shapes.
TEST_F(MyTablesOnServer, GeneratedCreateTableRunsInAScratchDatabaseAndLoadsEqual) {
  Scratch = Connect(QStringLiteral("my3_scratch"));
  // The parent stands before the child because the child's script has a foreign key to my3_parent,
  // which must already exist in the scratch database.
  for (const char* name : {"my3_parent", "My3_Child", "my3_ranged", "my3_listed", "my3_hashed"}) {
    TMyTable* table = LoadTable(Database.get(), QString::fromLatin1(name));
    ASSERT_NE(table, nullptr) << name;
    QString script;
    table->GetCreateTableScript(true, true, script, true, true, true);
    Scratch->GetHost()->ExecBatchText(script, false);
    // The list of the scratch database is refreshed on each pass, since the table was created a
    // moment ago by the script.
    TMyTable* copy = LoadTable(Scratch.get(), QString::fromLatin1(name));
    ASSERT_NE(copy, nullptr) << script.toStdString();
    // Options are part of the shape, so the parent's auto-increment value of 11 has to reach the
    // copy as well. A mismatch prints the script that made the copy.
    EXPECT_EQ(Shape(copy), Shape(table)) << script.toStdString();
  }
}

// Changes saved on the server: a changed option is one ALTER TABLE of the options, a renamed
// column one CHANGE; both read back.
TEST_F(MyTablesOnServer, ChangedOptionsAndColumnsAreSavedOnTheServer) {
  TMyTable* child = LoadTable(Database.get(), QStringLiteral("My3_Child"));
  ASSERT_NE(child, nullptr);
  // The fixture creates the table with CHECKSUM=1, so setting false is a real change.
  child->GetMyProperties()->GetCheckSum()->SetValue(false);
  auto* amount = dynamic_cast<TMyField*>(child->GetFields()->FindObject(QStringLiteral("amount")));
  ASSERT_NE(amount, nullptr);
  amount->SetObjectName(QStringLiteral("amount2"));
  // Both edits, the option and the column name, are sent by this one call; until then they exist
  // just in the object model.
  ASSERT_TRUE(child->SaveChanges(true));
  // The table is looked up again through a refreshed list, so the values checked below were read
  // from the server and aren't the edited ones left in memory.
  child = LoadTable(Database.get(), QStringLiteral("My3_Child"));
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(child->GetMyProperties()->GetCheckSum()->GetValue());
  auto* renamed = dynamic_cast<TMyField*>(child->GetFields()->FindObject(QStringLiteral("amount2")));
  ASSERT_NE(renamed, nullptr);
  QString text;
  renamed->GetColumnDefinition(text);
  // CHANGE replaces the whole column definition, so type, NOT NULL and default have to be restated
  // with the new name; one left out would be lost on the server.
  EXPECT_EQ(text.toStdString(), "decimal(12,4) NOT NULL DEFAULT 0.5000");
}

// Checks the partition clause rebuilt from loaded data, then how an edited partition name changes
// its form. The backquotes around id are the server's; the fixture wrote the expression bare.
TEST_F(MyTablesOnServer, PartitionedTablesLoadTheirPartitioning) {
  const struct {
    const char* Table;
    const char* Clause;
  } cases[] = {
      {"my3_ranged",
       "PARTITION BY RANGE (`id`) (\r\n    PARTITION p0 VALUES LESS THAN (10) COMMENT = 'low',\r\n    "
       "PARTITION p1 "
       "VALUES LESS THAN MAXVALUE\r\n)"},
      {"my3_listed",
       "PARTITION BY LIST (`id`) (\r\n    PARTITION odd VALUES IN (1,3),\r\n    PARTITION even VALUES IN "
       "(2,4)\r\n)"},
      // Default-named HASH partitions collapse to their count.
      {"my3_hashed", "PARTITION BY HASH (`id`)\r\n  PARTITIONS 3"},
      {"my3_parent", ""},
  };
  for (const auto& c : cases) {
    TMyTable* table = LoadTable(Database.get(), QString::fromLatin1(c.Table));
    ASSERT_NE(table, nullptr) << c.Table;
    QString clause;
    table->GetPartitionClause(clause);
    EXPECT_EQ(clause.toStdString(), c.Clause);
    // An empty expected clause stands for a table without partitions, so the first character of
    // the text also gives the expected flag.
    EXPECT_EQ(table->WasPartitioned(), *c.Clause != 0) << c.Table;
    EXPECT_FALSE(table->IsModified()) << c.Table;
  }
  TMyTable* hashed = LoadTable(Database.get(), QStringLiteral("my3_hashed"));
  // Although the clause shows just a count, the three partitions are loaded as objects; the next
  // step needs the one at position 1.
  ASSERT_EQ(hashed->GetPartitions()->GetCount(), 3);
  // A partition of its own name makes the table list them all.
  hashed->GetPartitions()->GetMetaItem(1)->SetObjectName(QStringLiteral("q1"));
  QString clause;
  hashed->GetPartitionClause(clause);
  // Renaming p1 to q1 is enough to drop the short form: a bare count would let the server choose
  // the default names and lose q1.
  EXPECT_EQ(clause.toStdString(),
            "PARTITION BY HASH (`id`) (\r\n    PARTITION p0,\r\n    PARTITION q1,\r\n    PARTITION p2\r\n)");
  // The partition manager finds my3_ranged by its upper-case spelling, and a table without
  // partitioning gives an empty method.
  EXPECT_EQ(Database->GetPartitionManager()->GetMethod(QStringLiteral("MY3_RANGED")), "RANGE");
  EXPECT_EQ(Database->GetPartitionManager()->GetMethod(QStringLiteral("my3_parent")), QString());
}

// The foreign key of the server's own CREATE TABLE text references a table whose name holds a dot
// as that one table, not as a table of a database named by the part before the dot.
TEST_F(MyTablesOnServer, AForeignKeyToATableNamedWithADotReferencesThatTable) {
  // These tables belong to this test alone, so it clears leftovers itself, the child before the
  // parent its key refers to.
  Exec(
      QStringLiteral("DROP TABLE IF EXISTS `q40 fk child`, `q40.fk parent`;"
                     "CREATE TABLE `q40.fk parent` (id INT PRIMARY KEY) ENGINE=InnoDB;"
                     "CREATE TABLE `q40 fk child` (id INT PRIMARY KEY, p INT,"
                     " CONSTRAINT q40_fk FOREIGN KEY (p) REFERENCES `q40.fk parent` (id)) ENGINE=InnoDB;"));
  // The guard drops the tables when the test function is left, also when a failed ASSERT returns
  // early; TearDownSQL doesn't name them.
  const auto drop =
      qScopeGuard([this] { Exec(QStringLiteral("DROP TABLE IF EXISTS `q40 fk child`, `q40.fk parent`;")); });
  TMyTable* child = LoadTable(Database.get(), QStringLiteral("q40 fk child"));
  ASSERT_NE(child, nullptr);
  QString text;
  // Takes the server's CREATE TABLE text, not one generated from the object model, as input for
  // the scanner.
  child->GetServerDefinition(text);
  TForeignMetaDataList list;
  ParseForeignKeyClauses(text, list);
  // The part between the two bars after p is the database and stays empty, while "q40.fk parent"
  // arrives as one table name. A split at the dot would give database q40 and table "fk parent".
  EXPECT_EQ(Describe(list).toStdString(), "q40_fk|p||q40.fk parent|id|1|1") << text.toStdString();
}

// Keys rebuilt from the CREATE TABLE text (the oldest servers' path) keep a referenced database and
// table whose names hold a dot or a backquote apart: the key's script references that table.
TEST_F(MyTablesOnServer, KeysRebuiltFromTheDefinitionReferenceATableOfAnotherDatabaseWhole) {
  // Both names contain a dot, and the table's also a backquote, written doubled inside the quotes:
  // `p.t``x` stands for the name p.t`x.
  Exec(QStringLiteral(
      "DROP TABLE IF EXISTS `q43 fk child`; DROP DATABASE IF EXISTS `q43.other db`;"
      "CREATE DATABASE `q43.other db`;"
      "CREATE TABLE `q43.other db`.`p.t``x` (id INT PRIMARY KEY) ENGINE=InnoDB;"
      "CREATE TABLE `q43 fk child` (id INT PRIMARY KEY, p INT, CONSTRAINT q43_fk FOREIGN KEY (p)"
      " REFERENCES `q43.other db`.`p.t``x` (id)) ENGINE=InnoDB;"));
  const auto drop = qScopeGuard([this] {
    Exec(QStringLiteral("DROP TABLE IF EXISTS `q43 fk child`; DROP DATABASE IF EXISTS `q43.other db`;"));
  });
  TMyTable* child = LoadTable(Database.get(), QStringLiteral("q43 fk child"));
  ASSERT_NE(child, nullptr);
  auto* keys = dynamic_cast<TMyForeignKeys*>(child->GetForeignKeys());
  ASSERT_NE(keys, nullptr);
  // Read from the catalog, the key keeps the other database too.
  ASSERT_NE(keys->FindObject(QStringLiteral("q43_fk")), nullptr);
  QString loaded;
  keys->FindObject(QStringLiteral("q43_fk"))->GetDefinition(loaded);
  EXPECT_TRUE(loaded.contains(QStringLiteral("REFERENCES `q43.other db`.`p.t``x`("))) << loaded.toStdString();
  // From here on the keys come from the CREATE TABLE text instead of the catalog. The key is
  // looked up again afterwards rather than held across the rebuild.
  keys->RebuildFromDefinition();
  TMetaObject* key = keys->FindObject(QStringLiteral("q43_fk"));
  ASSERT_NE(key, nullptr);
  QString text;
  key->GetDefinition(text);
  EXPECT_TRUE(text.contains(QStringLiteral("REFERENCES `q43.other db`.`p.t``x`("))) << text.toStdString();
  // The script makes the key again on the server.
  Exec(QStringLiteral("ALTER TABLE `q43 fk child` DROP FOREIGN KEY q43_fk;"));
  // The old key was dropped just before, since the server would refuse a second constraint with
  // the same name. The definition runs as it stands, so it has to be a complete statement.
  Exec(text);
  // Asks the server how it understood the script. The catalog holds plain names, so the doubled
  // backquote is single again, and the bar keeps schema and table apart although both contain
  // dots.
  EXPECT_EQ(Value(QStringLiteral("SELECT CONCAT(REFERENCED_TABLE_SCHEMA, '|', REFERENCED_TABLE_NAME) FROM "
                                 "information_schema.KEY_COLUMN_USAGE WHERE CONSTRAINT_NAME = 'q43_fk'")),
            "q43.other db|p.t`x");
}

// Builds a SELECT from the loaded metadata: the primary key's column name becomes the sort order,
// and the table's display name has to keep its mixed case.
TEST_F(MyTablesOnServer, FrameworkSelectReadsAMixedCaseTableInKeyOrder) {
  TMyTable* child = LoadTable(Database.get(), QStringLiteral("My3_Child"));
  ASSERT_NE(child, nullptr);
  QStringList key;
  child->GetPrimaryKeyFieldNames(key);
  ASSERT_EQ(key, QStringList({"cid"}));
  const QString sql = BuildSelect(Database->QuoteIdentifier(QStringLiteral("cid")) + QStringLiteral(", ") +
                                      Database->QuoteIdentifier(QStringLiteral("name")),
                                  child->GetDisplayName(1), QString(), QString(),
                                  Database->QuoteIdentifier(key.first()), false);
  TOwned<TEngQuery> query = Database->CreateQuery();
  query->SetSQL(sql);
  query->Open();
  QStringList rows;
  for (; !query->GetEof(); query->Next())
    rows << query->GetString(QStringLiteral("cid")) + u'|' + query->GetString(QStringLiteral("name"));
  query->Close();
  // The rows were inserted with cid 3, 1, 2, so this sequence is that of the key and not of
  // insertion.
  EXPECT_EQ(rows, QStringList({"1|a", "2|b", "3|c"})) << sql.toStdString();
}

// The table's data page shows a FLOAT with every digit the server holds (its six-digit text made
// 1.234567 show as 1.23457), and its value is that float.
TEST_F(MyTablesOnServer, TheDataPageShowsAFloatWithEveryDigit) {
  // The values cover seven significant digits, the largest float, a very small number and NULL in
  // one or both columns. The same 1.234567 is stored as FLOAT and DOUBLE so that their texts can
  // be compared.
  Exec(
      QStringLiteral("CREATE TABLE my3_floats (id INT PRIMARY KEY, f FLOAT, g DOUBLE);"
                     "INSERT INTO my3_floats VALUES (1, 1.234567, 1.234567), (2, 3.4028234e38, 0.1), "
                     "(3, 7.654321e-20, NULL), (4, NULL, NULL);"));
  TMyTable* table = LoadTable(Database.get(), QStringLiteral("my3_floats"));
  ASSERT_NE(table, nullptr);
  QString sql;
  table->GetSelectRowRangeSQL(100, 0, sql);
  TOwned<TEngQuery> query = Database->CreateQuery();
  query->SetSQL(sql);
  query->Open();
  QStringList rows;
  QList<float> floats;
  for (; !query->GetEof(); query->Next()) {
    rows << QStringList{query->GetString(QStringLiteral("f")), query->GetString(QStringLiteral("g"))}.join(
        u'|');
    // The typed value is read beside the text, since a correct text alone wouldn't show that the
    // number is still the same float.
    floats << query->GetFieldValue(query->GetFieldIndex(QStringLiteral("f"))).toFloat();
  }
  query->Close();
  // NULL shows as empty text, so row 3 ends after its bar and row 4 is a lone bar. The largest
  // float is shown with the digits of its exact value as a double, hence more digits than were
  // inserted.
  EXPECT_EQ(rows.join(u' ').toStdString(), "1.234567|1.234567 3.4028234663852886e+38|0.1 7.654321e-20| |")
      << sql.toStdString();
  // The NULL of row 4 converts to 0.0f, so this list alone can't tell it from a stored zero; the
  // empty text above does.
  EXPECT_EQ(floats, QList<float>({1.234567f, std::numeric_limits<float>::max(), 7.654321e-20f, 0.0f}));
}

TEST_F(MyTablesOnServer, ProcessesOfTheServerAreNamedAndKilledById) {
  TOwned<TEngQuery> query = Database->CreateQuery();
  query->SetSQL(QStringLiteral("SHOW FULL PROCESSLIST"));
  query->Open();
  // The connection that runs the statement is itself listed, so there is at least one row.
  ASSERT_FALSE(query->GetEof());
  auto process = MakeOwned<TMyProcess>(Database.get());
  // Loads the process from the query's current row without moving on: id, user and host are read
  // from that same row afterwards, and before the query is closed.
  process->LoadFromQuery(query.get(), rfRows);
  const QString id = query->GetString(QStringLiteral("Id"));
  const QString expected =
      QStringLiteral("%1 (%2, %3)")
          .arg(id, query->GetString(QStringLiteral("User")), query->GetString(QStringLiteral("Host")));
  query->Close();
  EXPECT_EQ(process->GetName(), expected);
  QString kill;
  // The statement is compared as text and not run; the id may well be that of this test's own
  // connection.
  process->GetKillStatement(kill);
  EXPECT_EQ(kill, QStringLiteral("KILL %1;").arg(id));
  EXPECT_FALSE(process->GetCommand().isEmpty());
}

}  // namespace
