// Fields, indexes, foreign keys, checks and triggers: their texts on a model built in memory, and
// their load and scripts on real SQLite files and the PostgreSQL test server.

#include "DBACoreEngine.h"
#include "MetaItemsKind.h"
#include "uDataFields.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace {

// ---------------------------------------------------------------------------------------------------
// The texts, on a model in memory (SQLite quoting, no connection)

// A database whose Boolean literals are words, as on servers with a Boolean type.
class TWordBooleanDatabase : public TItemsSQLiteDatabase {
  VG_OBJECT(TWordBooleanDatabase, TItemsSQLiteDatabase)
 public:
  using TItemsSQLiteDatabase::TItemsSQLiteDatabase;
  // The transfer form of a true default is "1", so a test that reads TRUE from a column knows that
  // the text went through this override and was not merely copied.
  void GetTrueLiteral(QString& text) override { text = QStringLiteral("TRUE"); }
  void GetFalseLiteral(QString& text) override { text = QStringLiteral("FALSE"); }
};

// Each test gets its own database with one new table t and no server behind it. Tests add columns,
// indexes and keys to the model by hand and compare the statements it writes, so a change in
// spacing, in \r\n line ends or in clause order shows up here.
class MetaItemsModel : public testing::Test {
 protected:
  // FKind has to exist before the database and its objects are made. It is declared first among
  // the members, so it is also destroyed last, after FDatabase and everything in it.
  MetaItemsModel() : FKind(TItemsSQLiteClassManager::ClassRef()) {
    FDatabase = MakeOwned<TWordBooleanDatabase>();
    FTable = NewTable("t");
  }
  // A table made by hand gets its child lists here. Call this before adding columns, indexes,
  // keys, checks or triggers, as those helpers and tests use the lists at once. The cast is
  // unchecked and relies on the SQLite test classes being the current ones.
  TItemsTable* NewTable(const QString& name) {
    auto* table = static_cast<TItemsTable*>(FDatabase->GetTables()->AddNew());
    table->SetObjectName(name);
    table->CreateChildLists();
    return table;
  }
  // The type is given as SQL text and parsed into name and size, so "VARCHAR(10)" later answers 10
  // from GetTypeSize. The column goes to the end of the table's list.
  TItemsField* AddField(TItemsTable* table, const QString& name, const QString& type) {
    auto* field = static_cast<TItemsField*>(table->GetFields()->AddNew());
    field->SetObjectName(name);
    static_cast<TItemsDataType*>(field->GetDataType())->SetFromText(type);
    return field;
  }
  // Columns become parts in the order given, which is the order the statements write. An empty
  // list gives an index without parts, to which the expression test adds its own.
  TItemsIndex* AddIndex(TItemsTable* table, const QString& name, const QStringList& columns) {
    auto* index = static_cast<TItemsIndex*>(table->Indexes()->AddNew());
    index->SetObjectName(name);
    for (const QString& column : columns) index->GetColumns()->AddPart(column);
    return index;
  }
  // The getters write into a QString they are handed. This turns one into a std::string that a
  // failed comparison prints readably. The string starts empty, so a getter that writes nothing
  // compares equal to "".
  static std::string Text(const std::function<void(QString&)>& get) {
    QString text;
    get(text);
    return text.toStdString();
  }

  TCurrentServerKind FKind;
  TOwned<TMetaTestDatabase> FDatabase;
  // Points to a table made by FDatabase's list; the tests never delete it.
  TItemsTable* FTable;
};

TEST_F(MetaItemsModel, AColumnDefinitionWritesTypeNullDefaultAndASingleKey) {
  TItemsField* id = AddField(FTable, "id", "INTEGER");
  TItemsField* name = AddField(FTable, "Name", "VARCHAR(20)");
  const auto definition = [](TMetaField* field) {
    return Text([&](QString& t) { field->GetColumnDefinition(t); });
  };

  // The blanks around the value are there on purpose: the definition below must read DEFAULT 0,
  // with the text trimmed.
  id->SetDefaultValue(" 0 ");
  id->SetPrimaryKey(true);
  EXPECT_TRUE(id->IsNotNull()) << "a key column is NOT NULL";
  EXPECT_EQ(definition(id), "INTEGER NOT NULL DEFAULT 0 PRIMARY KEY");
  id->SetPrimaryKey(false);
  EXPECT_TRUE(id->IsNotNull()) << "leaving the key keeps NOT NULL";
  // The flag went from false to true and back to false, yet it counts as changed. It records that
  // the key was touched and does not compare with the starting value; ClearChanges resets it.
  EXPECT_TRUE(id->IsPrimaryKeyChanged());
  id->ClearChanges();
  EXPECT_FALSE(id->IsPrimaryKeyChanged());
  // An empty text means no default at all, so the DEFAULT clause disappears instead of being
  // written without a value.
  id->SetDefaultValue("");
  EXPECT_FALSE(id->HasDefaultValue());
  EXPECT_EQ(definition(id), "INTEGER NOT NULL");
  EXPECT_EQ(definition(name), "VARCHAR(20)");

  // A key over two columns is the table's clause, not the columns'.
  id->SetPrimaryKey(true);
  name->SetPrimaryKey(true);
  EXPECT_EQ(definition(id), "INTEGER NOT NULL");
  // A key an index carries is the index's clause.
  name->SetPrimaryKey(false);
  // Only id is a key column now, which would normally bring PRIMARY KEY back into its definition.
  // The primary index takes that clause over, as a table that wrote both would declare two keys.
  AddIndex(FTable, "pk_t", {"id"})->SetPrimary(true);
  EXPECT_EQ(definition(id), "INTEGER NOT NULL");

  // The key left NOT NULL behind.
  EXPECT_EQ(Text([&](QString& t) { name->GetDefinition(t); }),
            "ALTER TABLE t\r\n  ADD Name VARCHAR(20) NOT NULL;");
  EXPECT_EQ(Text([&](QString& t) { name->GetDropScript(t, false); }), "ALTER TABLE t\r\n  DROP Name;");
}

TEST_F(MetaItemsModel, DisplayWidthAlignmentAndDropOfTheLastColumn) {
  TItemsField* code = AddField(FTable, "code", "CHAR(2)");
  EXPECT_TRUE(code->CanDrop()) << "a new table may lose its only column";
  // Clearing the new flag makes the table count as one that exists on the server, where a table
  // must keep at least one column. Adding a second column below lifts the ban again.
  FTable->SetNew(false);
  EXPECT_FALSE(code->CanDrop()) << "the only column of an existing table";
  TItemsField* text = AddField(FTable, "text", "VARCHAR(100)");
  EXPECT_TRUE(code->CanDrop());
  // The width does not simply follow the declared length: a length of 2 gives 5 and a length of
  // 100 gives 25.
  EXPECT_EQ(code->GetDisplayWidth(), 5);
  EXPECT_EQ(text->GetDisplayWidth(), 25);
  TItemsField* number = AddField(FTable, "n", "INTEGER");
  QString alignment;
  number->GetAlignment(alignment);
  EXPECT_EQ(alignment, "Right");
  text->GetAlignment(alignment);
  EXPECT_EQ(alignment, "Left");
}

TEST_F(MetaItemsModel, TransferCarriesFlagsAndBooleanDefaultsBetweenServers) {
  TItemsField* flag = AddField(FTable, "flag", "BOOLEAN");
  TVGFieldSerializationInfo info;
  info.NotNull = true;
  info.HasDefault = true;
  // Transfer info carries Booleans as "1", whatever the server. Loading turns this into the
  // target's literal, here TRUE, and saving turns TRUE back into "1", so a default can move
  // between servers that spell it differently.
  info.Default = "1";
  flag->LoadFromTransferInfo(info);
  QString value;
  flag->GetDefaultValue(value);
  EXPECT_EQ(value, "TRUE") << "the server's own true literal";
  EXPECT_TRUE(flag->IsNotNull());

  flag->SaveToTransferInfo(info);
  EXPECT_EQ(info.Default, "1");
  EXPECT_TRUE(info.HasDefault);
  EXPECT_EQ(info.Reserved1, 1);

  TItemsField* id = AddField(FTable, "id", "INTEGER");
  // A fresh record, so that the NOT NULL and default of the flag column do not leak into this one.
  // AutoIncrement alone has to make the key.
  info = TVGFieldSerializationInfo();
  info.AutoIncrement = true;
  id->LoadFromTransferInfo(info);
  EXPECT_TRUE(id->IsPrimaryKey()) << "an auto-increment column becomes the key";
  EXPECT_FALSE(id->HasDefaultValue());
}

TEST_F(MetaItemsModel, DatasetFieldTypesMapToTypeNames) {
  // The mapping belongs to the class and not to a column, so it is reached through the class
  // reference and needs no field object.
  const TMetaField::TClassMethods* methods =
      static_cast<const TMetaField::TClassMethods*>(TMetaField::ClassRef().Get());
  // Each row gives a dataset type with its sizes and the type name expected. For the text types
  // the size is one more than the declared length: 21 gives VARCHAR(20) and 11 gives NVARCHAR(10).
  // The other types are written without a length.
  struct TCase {
    int Type;
    int Size;
    int Second;
    const char* Text;
  } cases[] = {{ftString, 21, 21, "VARCHAR(20)"}, {ftWideString, 11, 0, "NVARCHAR(10)"},
               {ftSmallint, 2, 0, "SMALLINT"},    {ftBCD, 2, 34, "DOUBLE"},
               {ftDateTime, 8, 0, "DATETIME"},    {ftMemo, 0, 0, "BLOB"},
               {ftLargeint, 8, 0, "INTEGER"}};
  for (const TCase& c : cases) {
    QString text;
    methods->GetTypeNameForFieldType(c.Type, c.Size, text, c.Second);
    EXPECT_EQ(text, c.Text) << c.Type;
  }
  TField field("Title");
  field.SetSize(20);
  TItemsField* column = AddField(FTable, "x", "INTEGER");
  // The column starts as x and must end up with the dataset field's name.
  column->AssignFromDatasetField(FDatabase.get(), &field);
  EXPECT_EQ(column->GetName(), "Title");
}

TEST_F(MetaItemsModel, IndexKindsExcludeEachOtherAndDecideTheStatements) {
  AddField(FTable, "a", "INTEGER");
  AddField(FTable, "B", "INTEGER");
  TItemsIndex* index = AddIndex(FTable, "ix", {"a", "B"});
  // Parts count from 0, so this is B. Only a descending part gets a word in the text; an ascending
  // one is written as the bare name.
  index->GetColumns()->GetPart(1)->SetSortOrder(soDescending);
  EXPECT_EQ(Text([&](QString& t) { index->GetDefinition(t); }),
            "CREATE INDEX ix\r\n  ON t\r\n  (a, B DESC);");
  // A plain index has no form inside CREATE TABLE, so its inline text is empty. Only the
  // constraint kinds have one.
  EXPECT_EQ(Text([&](QString& t) { index->GetInlineDefinition(t); }), "");

  // The three setters share one kind: setting any of them here clears the one before. The steps go
  // primary, unique, unique constraint and back to primary, and the texts below are those of the
  // last.
  index->SetPrimary(true);
  index->SetUnique(true);
  EXPECT_FALSE(index->IsPrimary()) << "unique clears primary";
  EXPECT_EQ(index->GetIndexKind(), ikUnique);
  index->SetUniqueConstraint(true);
  EXPECT_FALSE(index->IsUnique());
  index->SetPrimary(true);
  EXPECT_FALSE(index->IsUniqueConstraint());
  EXPECT_EQ(Text([&](QString& t) { index->GetDefinition(t); }),
            "ALTER TABLE t\r\n  ADD CONSTRAINT ix\r\n  PRIMARY KEY (a, B DESC);");
  EXPECT_EQ(Text([&](QString& t) { index->GetInlineDefinition(t); }),
            "CONSTRAINT ix\r\n    PRIMARY KEY (a, B DESC)");
  // An index that is a constraint has to be dropped through its table, not with DROP INDEX.
  EXPECT_EQ(Text([&](QString& t) { index->GetDropScript(t, false); }),
            "ALTER TABLE t\r\n  DROP CONSTRAINT ix;");

  // A generated name is no name of the statements.
  index->GetConstraint()->SetSystemNamed(true);
  EXPECT_EQ(Text([&](QString& t) { index->GetDefinition(t); }),
            "ALTER TABLE t\r\n  ADD PRIMARY KEY (a, B DESC);");

  // An expression part is written as it stands.
  TItemsIndex* lower = AddIndex(FTable, "ix_lower", {});
  lower->GetColumns()->AddPart("lower(B || 'x')")->SetIsExpression(true);
  EXPECT_EQ(Text([&](QString& t) { lower->GetColumnListText(t); }), "lower(B || 'x')");

  EXPECT_EQ(index->GetColumns()->GetPart(0)->ClassMethods()->GetDisplayPropertiesClass(),
            TMetaField::ClassRef()->GetDisplayPropertiesClass())
      << "the columns of an index show as columns";
  EXPECT_EQ(TMetaIndex::SortOrderFromName("Descending"), soDescending);
  // An unknown word falls back to ascending and raises no error.
  EXPECT_EQ(TMetaIndex::SortOrderFromName("whatever"), soAscending);
}

// An index kind with INCLUDE columns.
class TIncludingIndex : public TItemsIndex {
  VG_OBJECT(TIncludingIndex, TItemsIndex)
 public:
  using TItemsIndex::TItemsIndex;
  // Answering true is enough to give the index a list of included columns and the INCLUDE clause
  // in both of its texts.
  bool SupportsIncludedColumns() override { return true; }
};

TEST_F(MetaItemsModel, IncludedColumnsFollowTheColumnListOnALineOfTheirOwn) {
  AddField(FTable, "a", "INTEGER");
  AddField(FTable, "b", "INTEGER");
  // Built directly with the table, because AddIndex gives whatever class the table's own list
  // makes, and that would not be this one.
  auto index = MakeOwned<TIncludingIndex>(FTable);
  index->SetObjectName("ix");
  index->GetColumns()->AddPart("a");
  ASSERT_NE(index->GetIncludedColumns(), nullptr);
  index->GetIncludedColumns()->AddNew()->SetObjectName("b");
  EXPECT_EQ(Text([&](QString& t) { index->GetDefinition(t); }),
            "CREATE INDEX ix\r\n  ON t\r\n  (a)\r\n  INCLUDE (b);");
  // The same included columns now have to appear in the constraint's inline form, indented as a
  // clause of the table.
  index->SetUniqueConstraint(true);
  EXPECT_EQ(Text([&](QString& t) { index->GetInlineDefinition(t); }),
            "CONSTRAINT ix\r\n    UNIQUE (a)\r\n    INCLUDE (b)");
}

TEST_F(MetaItemsModel, ANewIndexCannotBePrimaryBesideAKeyColumn) {
  // The key flag on the column already makes the primary key. A second one from a new index would
  // clash, while a unique index over the same column remains possible.
  AddField(FTable, "a", "INTEGER")->SetPrimaryKey(true);
  TItemsIndex* index = AddIndex(FTable, "ix", {"a"});
  EXPECT_FALSE(index->CanBePrimary());
  EXPECT_TRUE(index->CanBeUnique());
  // Both the table and the index have to count as existing before the question is asked again.
  FTable->SetNew(false);
  index->SetNew(false);
  EXPECT_TRUE(index->CanBePrimary()) << "an existing index may carry the key";
}

TEST_F(MetaItemsModel, ForeignKeyTextsAndRules) {
  TItemsTable* parent = NewTable("Parent");
  AddField(parent, "Id", "INTEGER");
  AddField(FTable, "pid", "INTEGER");
  auto* key = static_cast<TItemsForeignKey*>(FTable->ForeignKeys()->AddNew());
  key->SetObjectName("fk");
  key->SetReferencedTableName("Parent");
  // The first name is the column of this table, the second the one it refers to. Both texts keep
  // the pair in that order, as pid and Parent(Id).
  key->AddPart("pid", "Id");
  key->SetDeleteRule(frCascade);
  // The key stores only the name of the other table; the object is found by looking that name up
  // in the same database.
  EXPECT_EQ(key->GetForeignTable(), parent);
  EXPECT_EQ(Text([&](QString& t) { key->GetDefinition(t); }),
            "ALTER TABLE t\r\n  ADD CONSTRAINT fk\r\n  FOREIGN KEY (pid)\r\n    REFERENCES "
            "Parent(Id)\r\n    ON DELETE CASCADE;");
  EXPECT_EQ(Text([&](QString& t) { key->GetInlineDefinition(t); }),
            "CONSTRAINT fk\r\n    FOREIGN KEY (pid)\r\n    REFERENCES Parent(Id)\r\n    ON DELETE CASCADE");
  EXPECT_EQ(key->GetFullCaption(0, false), "fk (Parent)");
  // The column itself holds no such flag from the test: it learns of the key through the parts of
  // the table's foreign keys.
  EXPECT_TRUE(static_cast<TItemsField*>(FTable->FindField("pid"))->IsForeignKeyColumn());

  // The class's default rule writes nothing, even where the server writes rules.
  key->SetDeleteRule(frNoAction);
  EXPECT_EQ(Text([&](QString& t) { key->GetRulesClause(t); }), "");
  // The text is read without regard to letter case. Anything unknown becomes frRestrict, so
  // "anything" and "restrict" give the same rule.
  EXPECT_EQ(TMetaForeignKey::RuleFromText("restrict"), frRestrict);
  EXPECT_EQ(TMetaForeignKey::RuleFromText("anything"), frRestrict);
  EXPECT_EQ(TMetaForeignKey::RuleFromText("set null"), frSetNull);
  QString none;
  // A number that stands for no rule yields a readable word, not an error.
  key->KeyMethods()->GetRuleText(9, none);
  EXPECT_EQ(none, "(NONE)");
  // The base writes no rules at all.
  auto plain = MakeOwned<TMetaForeignKey>();
  plain->SetDeleteRule(frCascade);
  EXPECT_EQ(Text([&](QString& t) { plain->GetRulesClause(t); }), "");

  // Dropped by its constraint's own name; CASCADE only where the server drops with it.
  EXPECT_EQ(Text([&](QString& t) { key->GetDropScript(t, true); }), "ALTER TABLE t\r\n  DROP CONSTRAINT fk;");
}

TEST_F(MetaItemsModel, ChecksTriggersAndRules) {
  auto* check = static_cast<TItemsCheck*>(FTable->Checks()->AddNew());
  check->SetObjectName("ck");
  check->SetCondition("a > 0");
  EXPECT_EQ(Text([&](QString& t) { check->GetDefinition(t); }),
            "ALTER TABLE t\r\n  ADD CONSTRAINT ck\r\n  CHECK (a > 0);");
  EXPECT_EQ(Text([&](QString& t) { check->GetInlineDefinition(t); }), "CONSTRAINT ck\r\n    CHECK (a > 0)");

  auto* trigger = static_cast<TItemsTrigger*>(FTable->Triggers()->AddNew());
  EXPECT_EQ(Text([&](QString& t) { trigger->GetEventsText(t); }), "");
  // Events are found as words within a longer text: "before" is passed over, and the timing is set
  // separately through the trigger type.
  trigger->SetEvents(TMetaTrigger::EventsFromText("before insert or update"));
  EXPECT_TRUE(trigger->HasEvent(teInsert) && trigger->HasEvent(teUpdate) && !trigger->HasEvent(teDelete));
  // The events are a set of bits, one for each event at the position of its enum value. Two set
  // bits are joined with OR in the text.
  trigger->SetEvents(TTriggerEvents(1u << teInsert | 1u << teDelete));
  EXPECT_EQ(Text([&](QString& t) { trigger->GetEventsText(t); }), "INSERT OR DELETE");
  trigger->GetTriggerType()->SetStateClass(TAfterTriggerTypeState::ClassRef());
  auto* triggers = static_cast<TMetaCustomTriggers*>(FTable->Triggers());
  // HasTrigger must match both timing and event. With one after trigger for insert and delete, 2
  // with delete is found, 1 with delete fails on the timing and 2 with update fails on the event.
  EXPECT_TRUE(triggers->HasTrigger(2, teDelete));
  EXPECT_FALSE(triggers->HasTrigger(1, teDelete)) << "not a before trigger";
  EXPECT_FALSE(triggers->HasTrigger(2, teUpdate));
  trigger->SetActive(false);
  EXPECT_EQ(trigger->GetImageIndex(), 123);

  auto rule = MakeOwned<TMetaRule>();
  EXPECT_EQ(rule->EventFromName("DELETE"), reDelete);
  // A word that names no event falls back to reSelect, and a number with no event gives an empty
  // keyword.
  EXPECT_EQ(rule->EventFromName("merge"), reSelect);
  QString keyword;
  rule->RuleMethods()->GetEventKeyword(7, keyword);
  EXPECT_EQ(keyword, "");
}

TEST_F(MetaItemsModel, AKeeperPutsBackTheColumnAndIndexAsLoaded) {
  TItemsField* field = AddField(FTable, "a", "VARCHAR(10)");
  field->SetNotNull(true);
  field->SetDefaultValue("'x'");
  // The keeper must be taken before the changes, as it holds the state at this moment. It belongs
  // to the caller; LoadFromKeeper only reads it through the raw pointer.
  std::unique_ptr<TVGObjectKeeper> kept = field->CreateKeeper();
  field->SetNotNull(false);
  field->SetDefaultValue("");
  // The size sits in the data type object and not in the column, so this shows that the keeper
  // covers the column's inner objects too: 30 goes back to 10.
  field->GetDataType()->SetSize(30);
  field->LoadFromKeeper(kept.get());
  QString value;
  field->GetDefaultValue(value);
  EXPECT_EQ(value.toStdString(), "'x'");
  EXPECT_TRUE(field->IsNotNull());
  EXPECT_EQ(field->GetTypeSize(), 10);

  TItemsIndex* index = AddIndex(FTable, "ix", {"a"});
  index->GetColumns()->GetPart(0)->SetSortOrder(soDescending);
  index->SetUniqueConstraint(true);
  // Assigning here frees the column's keeper, which is no longer needed. The index keeper has to
  // hold the kind together with the sort order of each part.
  kept = index->CreateKeeper();
  index->SetPrimary(true);
  index->GetColumns()->GetPart(0)->SetSortOrder(soAscending);
  index->LoadFromKeeper(kept.get());
  EXPECT_TRUE(index->IsUniqueConstraint());
  EXPECT_FALSE(index->IsPrimary());
  EXPECT_EQ(index->GetColumns()->GetPart(0)->GetSortOrder(), soDescending);
}

// ---------------------------------------------------------------------------------------------------
// Load and scripts on the real servers

enum class TKind { SQLite, PostgreSQL };

// GoogleTest appends this to each test's name, so it must be unique for each value and contain
// only letters, digits and underscores.
std::string KindName(const testing::TestParamInfo<TKind>& info) {
  return info.param == TKind::SQLite ? "SQLite" : "PostgreSQL";
}

// Runs each test on a real server of either kind. SetUp creates parent and child by plain SQL and
// loads them, so that the model is checked against what the server reports, not against what the
// model itself wrote.
class MetaItemsServer : public testing::TestWithParam<TKind> {
 protected:
  void SetUp() override {
    // The environment comes first, with the class manager of the server kind under test, because
    // the database is made by it.
    FEnv = std::make_unique<TMetaHostEnvironment>(Pg() ? TItemsPgClassManager::ClassRef()
                                                       : TItemsSQLiteClassManager::ClassRef());
    FDatabase = Pg() ? FEnv->NewPgDatabase() : FEnv->NewSQLiteDatabase(QStringLiteral("items.db"));
    // Skipping leaves SetUp at once, but TearDown still runs. That is why it checks FDatabase and
    // FSchema before it uses them.
    if (!FDatabase) GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(FDatabase->Connect());
    if (Pg()) {
      // Twelve hex digits of a new id keep runs on the same server apart. Id128 has neither braces
      // nor dashes, so the name, such as items_0a1b2c3d4e5f, needs no quotes.
      FSchema = "items_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
      Run("CREATE SCHEMA " + FSchema);
      // The statements below name their tables without a schema. This path makes them land in the
      // schema just created, on this connection only.
      Run("SET search_path TO " + FSchema);
      static_cast<TMetaTestDatabase*>(FDatabase)->SetConnection(nullptr, TMetaTestDatabase::PostgreSQL,
                                                                FSchema);
    }
    // The key is (b, a) while the columns stand as a, b. Code that takes the key's columns in
    // table order would give a, b and fail the tests.
    Run("CREATE TABLE parent (a INTEGER NOT NULL, b VARCHAR(20) NOT NULL, name VARCHAR(40),"
        " PRIMARY KEY (b, a), CONSTRAINT uq_parent_name UNIQUE (name))");
    // The foreign key also lists its columns against table order, so each pair must be matched by
    // position: pb with b and pa with a. The check and the key have names because their scripts
    // are compared by name.
    Run("CREATE TABLE child (id INTEGER NOT NULL PRIMARY KEY, pa INTEGER, pb VARCHAR(20),"
        " qty INTEGER DEFAULT 0 CONSTRAINT ck_child_qty CHECK (qty >= 0),"
        " CONSTRAINT fk_child_parent FOREIGN KEY (pb, pa) REFERENCES parent (b, a) ON DELETE CASCADE)");
    Run("CREATE INDEX ix_child_qty ON child (qty DESC, pa)");
    if (Pg()) {
      // A PostgreSQL trigger calls a function, which must exist before the trigger is created.
      Run("CREATE FUNCTION trg_child_fn() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$");
      Run("CREATE TRIGGER trg_child BEFORE INSERT OR UPDATE ON child FOR EACH ROW EXECUTE FUNCTION "
          "trg_child_fn()");
      Run("CREATE RULE r_child_delete AS ON DELETE TO child WHERE OLD.pa IS NULL DO INSTEAD NOTHING");
    } else {
      // A SQLite trigger has a single event, so this one fires only on insert. Tests that ask for
      // the update event expect it on PostgreSQL alone.
      Run("CREATE TRIGGER trg_child BEFORE INSERT ON child FOR EACH ROW BEGIN SELECT 1; END");
    }
    Reload();
  }
  void TearDown() override {
    // The schema has to be dropped while the connection still lives, so before the environment is
    // released. A failed drop is swallowed, so that the release below happens in any case and the
    // test's own result stands.
    if (FDatabase && Pg() && !FSchema.isEmpty()) {
      try {
        Run("DROP SCHEMA " + FSchema + " CASCADE");
      } catch (const Exception&) {
      }
    }
    FEnv.reset();
  }
  bool Pg() const { return GetParam() == TKind::PostgreSQL; }
  // Goes straight to the server, past the model. The objects in memory learn of the change only at
  // the next Reload.
  void Run(const QString& sql) { FDatabase->ExecuteSQL(sql, false); }
  // The tables with their inner objects, read anew.
  void Reload() {
    // Reads three levels: the tables, their lists of columns, indexes and keys, and the parts
    // inside those. FParent and FChild are looked up again afterwards, and tests must likewise
    // fetch their column, index and key pointers anew.
    Tables()->Refresh(rfList | rfChildren | rfGrandChildren, TMetadataFilter());
    FParent = static_cast<TItemsTable*>(Tables()->FindObject("parent"));
    FChild = static_cast<TItemsTable*>(Tables()->FindObject("child"));
    ASSERT_TRUE(FParent && FChild);
  }
  TMetaObjectList* Tables() { return static_cast<TMetaTestDatabase*>(FDatabase)->GetTables(); }
  TItemsField* Field(TItemsTable* table, const QString& name) {
    // Gives null for a name that is not there, which the tests use to show that a column was
    // dropped or renamed.
    return static_cast<TItemsField*>(table->FindField(name));
  }
  TItemsIndex* Index(TItemsTable* table, const QString& name) {
    return static_cast<TItemsIndex*>(table->Indexes()->FindObject(name));
  }
  static QStringList Parts(TMetaObjectList* list) {
    // Turns index or key columns into short texts that one comparison can check with their order:
    // "qty DESC" for a descending part, "pb->b" for a foreign key pair. A null list gives an empty
    // result.
    QStringList parts;
    for (int i = 0; list && i < list->GetCount(); ++i) {
      TVGObject* item = list->GetItem(i);
      QString text = item->GetName();
      if (auto* part = dynamic_cast<TMetaIndexPart*>(item); part && part->GetSortOrder() == soDescending)
        text += " DESC";
      if (auto* part = dynamic_cast<TMetaForeignKeyPart*>(item))
        text += "->" + part->GetReferencedFieldName();
      parts << text;
    }
    return parts;
  }
  // Saves the table and reads the tables anew.
  void Save(TItemsTable* table) {
    // Reading back after the save means that the expectations that follow see what the server
    // stored, not what the model still remembers.
    table->SaveChanges(false);
    Reload();
  }

  std::unique_ptr<TMetaHostEnvironment> FEnv;
  // Comes from FEnv and is not deleted here. It must not be used after TearDown resets the
  // environment.
  TMetaDatabase* FDatabase = nullptr;
  // Stays empty on SQLite, where the database is a file of its own and nothing needs dropping.
  QString FSchema;
  TItemsTable* FParent = nullptr;
  TItemsTable* FChild = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Kinds, MetaItemsServer, testing::Values(TKind::SQLite, TKind::PostgreSQL), KindName);

TEST_P(MetaItemsServer, TheFixtureLoadsWithEveryProperty) {
  // Columns: type, nullability, default, key flag, position.
  TItemsField* a = Field(FParent, "a");
  TItemsField* b = Field(FParent, "b");
  TItemsField* name = Field(FParent, "name");
  ASSERT_TRUE(a && b && name);
  EXPECT_TRUE(a->IsIntegerType());
  EXPECT_EQ(b->GetTypeSize(), 20);
  EXPECT_TRUE(b->IsCharacterType());
  EXPECT_TRUE(a->IsPrimaryKey() && b->IsPrimaryKey() && !name->IsPrimaryKey());
  EXPECT_TRUE(a->IsNotNull() && b->IsNotNull());
  EXPECT_FALSE(name->IsNotNull());
  // Column numbers count from 1, unlike list positions: b is the second column of parent.
  EXPECT_EQ(b->GetColumnNumber(), 2);
  QString value;
  Field(FChild, "qty")->GetDefaultValue(value);
  EXPECT_EQ(value, "0");
  EXPECT_FALSE(name->HasDefaultValue());
  EXPECT_FALSE(a->IsModified()) << "a load is no change";

  // The composite key's index in key order, the unique constraint, the descending index.
  TMetaIndex* key = FParent->Indexes()->FindPrimaryKey();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(Parts(key->GetColumns()), QStringList({"b", "a"}));
  // The fixture gives the key no name. SQLite's index name is recognised as generated, while
  // PostgreSQL keeps the name it chose as an ordinary constraint name, so there it counts as
  // given.
  EXPECT_EQ(key->GetConstraint()->IsSystemNamed(), !Pg());
  // SQLite drops the constraint's name and numbers its automatic indexes in the order of the
  // clauses: the primary key takes 1, the unique constraint 2.
  TMetaIndex* unique = Pg() ? Index(FParent, "uq_parent_name") : Index(FParent, "sqlite_autoindex_parent_2");
  ASSERT_NE(unique, nullptr);
  EXPECT_EQ(unique->GetIndexKind(), ikUniqueConstraint);
  EXPECT_EQ(Parts(unique->GetColumns()), QStringList({"name"}));
  TItemsIndex* qty = Index(FChild, "ix_child_qty");
  ASSERT_NE(qty, nullptr);
  EXPECT_EQ(qty->GetIndexKind(), ikPlain);
  EXPECT_EQ(Parts(qty->GetColumns()), QStringList({"qty DESC", "pa"}));

  // The two-column foreign key with its action.
  ASSERT_EQ(FChild->ForeignKeys()->GetCount(), 1);
  TMetaForeignKey* fk = FChild->ForeignKeys()->GetForeignKey(0);
  // SQLite does not report the names of foreign keys, so the name is checked only here. The
  // columns and rules are checked on both.
  if (Pg()) {
    EXPECT_EQ(fk->GetName(), "fk_child_parent");
  }
  EXPECT_EQ(fk->GetForeignTable(), FParent);
  EXPECT_EQ(Parts(fk->GetColumns()), QStringList({"pb->b", "pa->a"}));
  EXPECT_EQ(fk->GetDeleteRule(), frCascade);
  // The fixture names no update action, which both servers report as no action.
  EXPECT_EQ(fk->GetUpdateRule(), frNoAction);
  // The part leads to the very column object of the loaded parent, not to a copy. This needs both
  // tables loaded from the same list.
  EXPECT_EQ(fk->GetColumns()->GetPart(0)->GetReferencedField(), b);
  EXPECT_TRUE(Field(FChild, "pa")->IsForeignKeyColumn());

  // The check (PostgreSQL keeps it in its catalog) and the trigger.
  if (Pg()) {
    ASSERT_EQ(FChild->Checks()->GetCount(), 1);
    EXPECT_EQ(FChild->Checks()->GetCheck(0)->GetName(), "ck_child_qty");
    // The server hands the expression back in its own form, with parentheses around it.
    EXPECT_EQ(FChild->Checks()->GetCheck(0)->GetCondition(), "(qty >= 0)");
  }
  if (Pg()) {
    ASSERT_EQ(FChild->Rules()->GetCount(), 1);
    TMetaRule* rule = FChild->Rules()->GetRule(0);
    EXPECT_EQ(rule->GetName(), "r_child_delete");
    EXPECT_EQ(rule->GetEvent(), reDelete);
    EXPECT_TRUE(rule->GetDefinitionText().contains("DO INSTEAD NOTHING"));
  }
  ASSERT_EQ(FChild->Triggers()->GetCount(), 1);
  auto* trigger = static_cast<TMetaTrigger*>(FChild->Triggers()->GetItem(0));
  EXPECT_EQ(trigger->GetName(), "trg_child");
  EXPECT_TRUE(trigger->HasEvent(teInsert));
  EXPECT_EQ(trigger->HasEvent(teUpdate), Pg());
  EXPECT_TRUE(trigger->GetTriggerType()->StateIs(TBeforeTriggerTypeState::ClassRef()));
  EXPECT_EQ(trigger->GetScope(), tsRow);
  EXPECT_TRUE(trigger->IsActive());
}

TEST_P(MetaItemsServer, AnIndexRowWithoutKindKeepsTheKindItHad) {
  TMetaIndex* key = FParent->Indexes()->FindPrimaryKey();
  ASSERT_NE(key, nullptr);
  TOwned<TEngQuery> row = FDatabase->GetCatalogConnection()->CreateQuery();
  // The row names the key's index but says no to all three kinds. The aliases are quoted because
  // PostgreSQL would otherwise fold them to lower case and the columns would not be found by these
  // names.
  row->SetSQL(
      QStringLiteral("SELECT '%1' AS \"Name\", 0 AS \"IS_PRIMARY_KEY\", 0 AS \"IS_UNIQUE_CONSTRAINT\","
                     " 0 AS \"IS_UNIQUE\"")
          .arg(key->GetName()));
  row->Open();
  // With no kind in the row, the load must leave ikPrimary alone instead of falling back to a
  // plain index, and must not mark the index as changed.
  key->LoadRow(row.get(), rfRows);
  EXPECT_EQ(key->GetIndexKind(), ikPrimary);
  EXPECT_FALSE(key->IsModified());
}

TEST_P(MetaItemsServer, ForeignKeyReferencesFollowTheKeysOfOtherTables) {
  TMetaObjectList* references = FParent->GetForeignKeyReferences();
  ASSERT_NE(references, nullptr);
  references->Refresh(rfList, TMetadataFilter());
  // A reference list is the other side of a foreign key: parent lists the keys of other tables
  // that point to it. Here that is child's only key, and the entry leads to the same key object.
  ASSERT_EQ(references->GetCount(), 1);
  TMetaForeignKey* fk = FChild->ForeignKeys()->GetForeignKey(0);
  auto* reference = static_cast<TMetaForeignKeyReference*>(references->GetItem(0));
  EXPECT_EQ(reference->GetForeignKey(), fk);
  EXPECT_EQ(reference->GetFullName(0, false), fk->GetName() + " (child)");
  // A reference is only a view of the key, which is dropped from the table that owns it.
  EXPECT_FALSE(reference->CanDrop());

  // A referenced name that differs only in letter case is another table.
  fk->SetReferencedTableName("PARENT");
  // The new name lives only in the model; nothing is saved. It shows that the list is worked out
  // from the loaded keys on each refresh.
  references->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(references->GetCount(), 0);
  fk->SetReferencedTableName("parent");
  references->Refresh(rfList, TMetadataFilter());
  ASSERT_EQ(references->GetCount(), 1);

  // The tables' reference lists refreshed together, from the keys gathered once, hold the same.
  Tables()->RefreshItemsChildren(rfChildren, TMetaForeignKeyReference::ClassRef(), {}, TMetadataFilter());
  ASSERT_EQ(references->GetCount(), 1);
  EXPECT_EQ(static_cast<TMetaForeignKeyReference*>(references->GetItem(0))->GetForeignKey(), fk);
  // Nothing refers to child, so its list must be empty after the shared refresh and not receive
  // parent's entry.
  EXPECT_EQ(FChild->GetForeignKeyReferences()->GetCount(), 0);
  fk->SetReferencedTableName("PARENT");
  // The shared refresh must compare names just as strictly as a single list does, so PARENT finds
  // nothing here either.
  Tables()->RefreshItemsChildren(rfChildren, TMetaForeignKeyReference::ClassRef(), {}, TMetadataFilter());
  EXPECT_EQ(references->GetCount(), 0);
  fk->SetReferencedTableName("parent");
  // Without the gathered keys, a reference list scans the tables itself again.
  references->Refresh(rfList, TMetadataFilter());
  ASSERT_EQ(references->GetCount(), 1);

  // The key freed takes its reference with it.
  FChild->ForeignKeys()->Remove(fk);
  // No refresh happens in between: removing the key must clear the entry at once, or the list
  // would keep a pointer to a freed object. For the same reason fk must not be used from here on.
  EXPECT_EQ(references->GetCount(), 0);
}

TEST_P(MetaItemsServer, ColumnScriptsRunAndReload) {
  // Add a column.
  auto* note = static_cast<TItemsField*>(FChild->GetFields()->AddNew());
  note->SetObjectName("note");
  static_cast<TItemsDataType*>(note->GetDataType())->SetFromText("VARCHAR(10)");
  // The default is SQL text, so a string needs its own quotes inside the value.
  note->SetDefaultValue("'x'");
  Save(FChild);
  note = Field(FChild, "note");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->GetTypeSize(), 10);

  // Rename a column that a unique constraint uses.
  Field(FParent, "name")->SetObjectName("title");
  QString script;
  // Asking for the script changes nothing on the server, so it can be compared before the save.
  // One RENAME COLUMN is expected and nothing for the unique index, as the server carries the new
  // name into the constraint.
  FParent->GetApplyScript(script);
  EXPECT_EQ(script, "ALTER TABLE parent\r\n  RENAME COLUMN name TO title;");
  Save(FParent);
  EXPECT_EQ(Field(FParent, "name"), nullptr);
  ASSERT_NE(Field(FParent, "title"), nullptr);

  // Drop the added column: it leaves the model with the save, before any reload.
  Field(FChild, "note")->MarkDeleted(0);
  FChild->SaveChanges(false);
  EXPECT_EQ(Field(FChild, "note"), nullptr);
  // The deletion has to be settled by the save itself. A change left over would make the table
  // write the drop a second time.
  EXPECT_FALSE(FChild->IsModified());
  Reload();
  EXPECT_EQ(Field(FChild, "note"), nullptr);

  if (!Pg()) return;
  // Change a type and a nullability (statements of the server class, on PostgreSQL).
  TItemsField* qty = Field(FChild, "qty");
  qty->GetDataType()->SetObjectName("BIGINT");
  // The tables of the fixture hold no rows, so NOT NULL can be added without any null value
  // standing in the way.
  qty->SetNotNull(true);
  Save(FChild);
  qty = Field(FChild, "qty");
  // The type was set as BIGINT, and PostgreSQL reports its type names in lower case.
  EXPECT_EQ(qty->GetDataTypeName(), "bigint");
  EXPECT_TRUE(qty->IsNotNull());
}

TEST_P(MetaItemsServer, IndexScriptsRunAndReload) {
  // Create an index with a descending column, then drop an index.
  TItemsIndex* added = static_cast<TItemsIndex*>(FChild->Indexes()->AddNew());
  added->SetObjectName("ix_child_pb");
  added->GetColumns()->AddPart("pb")->SetSortOrder(soDescending);
  Save(FChild);
  ASSERT_NE(Index(FChild, "ix_child_pb"), nullptr);
  EXPECT_EQ(Parts(Index(FChild, "ix_child_pb")->GetColumns()), QStringList({"pb DESC"}));

  Index(FChild, "ix_child_qty")->MarkDeleted(0);
  QString script;
  // A plain index is dropped with a statement of its own. Compare the unique constraint further
  // down, which needs ALTER TABLE.
  FChild->GetApplyScript(script);
  EXPECT_EQ(script, "DROP INDEX ix_child_qty;");
  Save(FChild);
  EXPECT_EQ(Index(FChild, "ix_child_qty"), nullptr);

  // Changing an index's columns recreates it.
  TItemsIndex* pb = Index(FChild, "ix_child_pb");
  // The new part goes behind the existing one, and pb must keep its descending order through the
  // drop and create.
  pb->GetColumns()->AddPart("pa");
  Save(FChild);
  EXPECT_EQ(Parts(Index(FChild, "ix_child_pb")->GetColumns()), QStringList({"pb DESC", "pa"}));

  if (!Pg()) return;
  // A unique constraint is added and dropped as a constraint.
  auto* unique = static_cast<TItemsIndex*>(FChild->Indexes()->AddNew());
  unique->SetObjectName("uq_child_pb");
  unique->SetUniqueConstraint(true);
  unique->GetColumns()->AddPart("pb");
  Save(FChild);
  unique = Index(FChild, "uq_child_pb");
  ASSERT_NE(unique, nullptr);
  EXPECT_EQ(unique->GetIndexKind(), ikUniqueConstraint);
  // The index was loaded from the server, so its kind comes from the catalog. That kind alone
  // decides that the script says DROP CONSTRAINT.
  unique->MarkDeleted(0);
  FChild->GetApplyScript(script);
  EXPECT_EQ(script, "ALTER TABLE child\r\n  DROP CONSTRAINT uq_child_pb;");
  Save(FChild);
  EXPECT_EQ(Index(FChild, "uq_child_pb"), nullptr);
}

TEST_P(MetaItemsServer, KeyCheckAndTriggerScriptsRunAndReload) {
  if (!Pg()) GTEST_SKIP() << "SQLite adds constraints only with CREATE TABLE";
  // A foreign key can only refer to unique columns, so the target gets a primary key. The table is
  // made past the model and has to be loaded before the new key can refer to it.
  Run("CREATE TABLE other (id INTEGER PRIMARY KEY)");
  Reload();
  // Add a foreign key.
  auto* key = static_cast<TItemsForeignKey*>(FChild->ForeignKeys()->AddNew());
  key->SetObjectName("fk_child_other");
  key->SetReferencedTableName("other");
  key->AddPart("pa", "id");
  // Setting null on delete needs a column that allows null, which pa does.
  key->SetDeleteRule(frSetNull);
  Save(FChild);
  key = static_cast<TItemsForeignKey*>(FChild->ForeignKeys()->FindObject("fk_child_other"));
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetDeleteRule(), frSetNull);
  EXPECT_EQ(Parts(key->GetColumns()), QStringList({"pa->id"}));

  // A changed action drops and adds the key again.
  key->SetDeleteRule(frRestrict);
  Save(FChild);
  key = static_cast<TItemsForeignKey*>(FChild->ForeignKeys()->FindObject("fk_child_other"));
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetDeleteRule(), frRestrict);

  // Drop the key, add and drop a check.
  key->MarkDeleted(0);
  Save(FChild);
  EXPECT_EQ(FChild->ForeignKeys()->FindObject("fk_child_other"), nullptr);
  auto* check = static_cast<TItemsCheck*>(FChild->Checks()->AddNew());
  check->SetObjectName("ck_child_pa");
  check->SetCondition("pa > 0");
  Save(FChild);
  ASSERT_NE(FChild->Checks()->FindObject("ck_child_pa"), nullptr);
  static_cast<TMetaObject*>(FChild->Checks()->FindObject("ck_child_pa"))->MarkDeleted(0);
  Save(FChild);
  EXPECT_EQ(FChild->Checks()->FindObject("ck_child_pa"), nullptr);

  // Drop the trigger and create it again from its definition.
  auto* trigger = static_cast<TItemsTrigger*>(FChild->Triggers()->GetItem(0));
  QString definition;
  // The text has to be taken before the deletion, because after the save the trigger is gone from
  // both the server and the model.
  trigger->GetDefinition(definition);
  trigger->MarkDeleted(0);
  Save(FChild);
  EXPECT_EQ(FChild->Triggers()->GetCount(), 0);
  // Runs the text as a batch straight on the host, so that the definition is tried as written. The
  // update event checked below shows that both events survived the trip.
  FDatabase->GetHost()->ExecBatchText(definition, false);
  Reload();
  ASSERT_EQ(FChild->Triggers()->GetCount(), 1);
  EXPECT_TRUE(static_cast<TMetaTrigger*>(FChild->Triggers()->GetItem(0))->HasEvent(teUpdate));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Whole tables: the CREATE TABLE scripts of the model, run on an empty database

// Every property of a loaded table that its CREATE script must carry, one line each.
QStringList DescribeTable(TItemsTable* table) {
  // Gives plain text, so that tables of two databases can be compared although their objects
  // differ. The lines are compared as a list, which means that the order of columns, indexes and
  // keys counts too.
  QStringList lines;
  TMetaObjectList* fields = table->GetFields();
  for (int i = 0; i < fields->GetCount(); ++i) {
    auto* field = static_cast<TMetaField*>(fields->GetItem(i));
    QString type, value;
    field->GetDataTypeText(type);
    field->GetDefaultValue(value);
    // The first arg call fills two places in one pass, and each later one takes the next. A dash
    // stands for no default, which tells it apart from a default with an empty text.
    lines << QStringLiteral("field %1 %2 notnull=%3 key=%4 default=%5")
                 .arg(field->GetName(), type)
                 .arg(field->IsNotNull())
                 .arg(field->IsPrimaryKey())
                 .arg(field->HasDefaultValue() ? value : QStringLiteral("-"));
  }
  QStringList key;
  table->GetPrimaryKeyFieldNames(key);
  lines << "key " + key.join(",");
  // Index names are part of the lines. On SQLite the automatic names depend on the order of the
  // clauses, so a script that wrote the unique constraint before the key would swap numbers 1 and
  // 2 and fail the comparison.
  for (int i = 0; i < table->Indexes()->GetCount(); ++i) {
    auto* index = static_cast<TMetaIndex*>(table->Indexes()->GetItem(i));
    QStringList parts;
    for (int j = 0; j < index->GetColumns()->GetCount(); ++j) {
      auto* part = static_cast<TMetaIndexPart*>(index->GetColumns()->GetItem(j));
      parts << part->GetName() + (part->GetSortOrder() == soDescending ? " DESC" : "");
    }
    lines << QStringLiteral("index %1 kind=%2 %3")
                 .arg(index->GetName())
                 .arg(index->GetIndexKind())
                 .arg(parts.join(","));
  }
  for (int i = 0; i < table->ForeignKeys()->GetCount(); ++i) {
    TMetaForeignKey* key = table->ForeignKeys()->GetForeignKey(i);
    // The key's own name is left out of its line; the column pairs, the table referred to and both
    // rules are what is compared.
    QStringList parts;
    for (int j = 0; j < key->GetColumns()->GetCount(); ++j)
      parts << key->GetColumns()->GetPart(j)->GetName() + "->" +
                   key->GetColumns()->GetPart(j)->GetReferencedFieldName();
    lines << QStringLiteral("foreign key %1 on %2 delete=%3 update=%4")
                 .arg(parts.join(","), key->GetForeignTableName())
                 .arg(key->GetDeleteRule())
                 .arg(key->GetUpdateRule());
  }
  // The list of checks may be null, so it is tested before its count is read.
  for (int i = 0; table->Checks() && i < table->Checks()->GetCount(); ++i)
    lines << "check " + table->Checks()->GetCheck(i)->GetName() + " " +
                 table->Checks()->GetCheck(i)->GetCondition();
  for (int i = 0; i < table->Triggers()->GetCount(); ++i)
    lines << "trigger " + table->Triggers()->GetItem(i)->GetName();
  return lines;
}

TEST_P(MetaItemsServer, CreateTableScriptsRunOnAnEmptyDatabaseAndReloadWithTheSameProperties) {
  QString parentScript, childScript;
  FParent->GetDefinition(parentScript);
  FChild->GetDefinition(childScript);
  // The composite key goes into the table text in key order, with the unique constraint, the
  // foreign key and its action; the descending index and the trigger follow as statements.
  EXPECT_TRUE(childScript.contains("ON DELETE CASCADE")) << childScript.toStdString();
  EXPECT_TRUE(childScript.contains("ix_child_qty")) << childScript.toStdString();
  if (Pg()) {
    EXPECT_TRUE(childScript.contains("CONSTRAINT ck_child_qty")) << childScript.toStdString();
  }
  // Both descriptions are taken as text now, from the tables the server loaded, before a second
  // database comes into play.
  const QStringList parent = DescribeTable(FParent), child = DescribeTable(FChild);

  // The same fixture made from the scripts alone, in an empty database.
  TMetaDatabase* copy = Pg() ? FEnv->NewPgDatabase() : FEnv->NewSQLiteDatabase(QStringLiteral("copy.db"));
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->Connect());
  QString copySchema;
  if (Pg()) {
    // Built on the unique name of this run, so the copy collides with no other run either.
    copySchema = FSchema + "_copy";
    copy->ExecuteSQL("CREATE SCHEMA " + copySchema, false);
    copy->ExecuteSQL("SET search_path TO " + copySchema, false);
    static_cast<TMetaTestDatabase*>(copy)->SetConnection(nullptr, TMetaTestDatabase::PostgreSQL, copySchema);
    // The function does not belong to the table's script, so it must stand ready before the
    // trigger statement runs.
    copy->ExecuteSQL(
        "CREATE FUNCTION trg_child_fn() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$",
        false);
  }
  // Statements stand one blank line apart. PostgreSQL gives a trigger's text with its table
  // under the schema it was read from: the copy puts it under its own.
  for (QString script : {parentScript, childScript}) {
    // The script is a copy, so it can be edited. " ON items_0a1b2c3d4e5f.child" becomes " ON
    // child", which the search path then finds in the copy's schema. Without this the trigger
    // would be created on the original table. The parent script goes first, as the child's foreign
    // key needs its table.
    if (Pg()) script.replace(" ON " + FSchema + ".", " ON ");
    // Only a blank line separates statements; single line breaks inside one leave it whole. Each
    // runs by itself, so an error points to the statement that caused it.
    for (const QString& statement : script.split("\r\n\r\n", Qt::SkipEmptyParts))
      copy->ExecuteSQL(statement, false);
  }
  TMetaObjectList* tables = static_cast<TMetaTestDatabase*>(copy)->GetTables();
  tables->Refresh(rfList | rfChildren | rfGrandChildren, TMetadataFilter());
  auto* parentCopy = static_cast<TItemsTable*>(tables->FindObject("parent"));
  auto* childCopy = static_cast<TItemsTable*>(tables->FindObject("child"));
  ASSERT_TRUE(parentCopy && childCopy);
  // Equal lists mean that the script carried each described property through the server and back.
  EXPECT_EQ(DescribeTable(parentCopy), parent);
  EXPECT_EQ(DescribeTable(childCopy), child);
  // TearDown drops only the schema of the fixture, so the copy's schema is dropped here, with
  // everything in it.
  if (Pg()) copy->ExecuteSQL("DROP SCHEMA " + copySchema + " CASCADE", false);
}
