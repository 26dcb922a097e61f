// PostgreSQL columns and enum types on the loopback test server: the columns of a fixture schema
// load with their kinds, sizes, defaults, identity options, collations and enum labels; changed
// columns write ALTER statements that the server runs, and the re-loaded columns show the change.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "DataContainerImp.h"
#include "MetaTable.h"
#include "PgEnumTypes.h"
#include "PgFields.h"
#include "PgScratchSchema.h"

namespace {

// Loads a fixture schema into the model and checks how its columns and enum types are read,
// changed and written back. Table refreshes a table's children at each lookup, Column finds a
// field in it, and Apply takes the field's pending changes as a script, records it in Scripts,
// runs it and clears the changes. The tests compare the scripts as exact text and then reload the
// schema, so that the final checks see what the server holds and not the edited objects. Objects
// made by direct SQL are unknown to the model until the next refresh.
class PgColumnsOnServer : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    // Each column stands for one case of the loader, and the tests count on their order and
    // number. The tables changes and child are a pair: child inherits the five columns of changes
    // and adds one.
    Open(QStringLiteral("pg4_f"),
         QStringLiteral(
             "CREATE SCHEMA pg4_f;"
             "CREATE TYPE pg4_f.mood AS ENUM ('sad', 'ok', 'it''s');"
             "CREATE TABLE pg4_f.items ("
             "  id integer GENERATED ALWAYS AS IDENTITY (START WITH 100 CYCLE) PRIMARY KEY,"
             "  code varchar(30) COLLATE \"C\" NOT NULL,"
             "  price numeric(10,2) DEFAULT 0,"
             "  seen timestamp(3) with time zone DEFAULT now(),"
             "  span interval(3),"
             "  tags text[],"
             "  grid integer[][],"
             "  feel pg4_f.mood,"
             "  feels pg4_f.mood[],"
             "  flag \"char\","
             "  auto_id serial,"
             "  who text DEFAULT CURRENT_USER);"
             "CREATE TABLE pg4_f.changes (k integer PRIMARY KEY, n integer, t text, j text, b integer);"
             "CREATE TABLE pg4_f.child (extra date) INHERITS (pg4_f.changes);"
             "CREATE DOMAIN pg4_f.code_t AS varchar(12);"
             "CREATE DOMAIN pg4_f.day_t AS date;"
             "CREATE TABLE pg4_f.coded (k pg4_f.code_t PRIMARY KEY, d pg4_f.day_t, n integer);"));
    // PostgreSQL numbers user objects from 16384 up, so 16383 is the highest OID that still counts
    // as a system object.
    Database->SetLastSystemOID(16383);
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    if (TMetaObjectList* enums = Schema->GetEnumTypes()) {
      enums->Refresh(rfRows, TMetadataFilter());
      // The labels are a list of their own under each enum type and need their own refresh; the
      // enum columns take their value lists from them.
      for (int i = 0; i < enums->GetCount(); ++i)
        static_cast<TPgEnumType*>(enums->GetMetaItem(i))->GetLabels()->Refresh(rfRows, TMetadataFilter());
    }
  }
  TMetaTable* Table(const char* name) {
    auto* table =
        static_cast<TMetaTable*>(Schema->FindMetaChild(QLatin1String(name), TMetaTable::ClassRef()));
    // The refresh happens at every call, so a test gets the current columns by calling Table again
    // after the schema has changed. A table that isn't found gives null and no refresh.
    if (table) table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    return table;
  }
  static TPgField* Column(TMetaTable* table, const char* name) {
    // A missing column gives null, as does a field of another class, so tests that depend on a
    // column check the result first.
    return dynamic_cast<TPgField*>(table->GetFields()->FindObject(QLatin1String(name)));
  }
  static QString TypeText(TPgField* field) {
    QString text;
    field->GetTypeText(text);
    return text;
  }
  // The column's pending changes as the server gets them, run there.
  void Apply(TPgField* field) {
    QString script;
    field->GetApplyScript(script);
    // A fatal assertion ends only this function, not the test that called it. The script would
    // then be absent from Scripts and later entries would move up by one.
    ASSERT_FALSE(script.isEmpty()) << qPrintable(field->GetName());
    Scripts << script;
    Exec(script);
    // As a save does: the changes are on the server now.
    field->ClearChanges();
  }
  // Holds the scripts in the order of the Apply calls. Tests read them by index, so an Apply added
  // in between shifts the expected numbers.
  QStringList Scripts;
};

TEST_F(PgColumnsOnServer, ColumnsLoadWithTheirTypes) {
  TMetaTable* items = Table("items");
  ASSERT_NE(items, nullptr);
  ASSERT_EQ(items->GetFields()->GetCount(), 12);
  struct TCase {
    const char* Name;
    int Kind;
    const char* Type;
    int Number;
  };
  // Kind is that of the element for arrays of built-in types: grid has kind 1 like id, and tags
  // has kind 12 like who. The type text is where the brackets show.
  const TCase cases[] = {
      {"id", 1, "integer", 1},
      {"code", 11, "varchar(30) COLLATE pg_catalog.\"C\"", 2},
      {"price", 5, "numeric(10,2)", 3},
      {"seen", 15, "timestamp(3) with time zone", 4},
      {"span", 16, "interval(3)", 5},
      {"tags", 12, "text[]", 6},
      {"grid", 1, "integer[][]", 7},
      {"feel", 43, "pg4_f.mood", 8},
      // The array type is a base type of its own.
      {"feels", pkUserDefined, "pg4_f.mood[]", 9},
      {"flag", 39, "\"char\"", 10},
      {"auto_id", 6, "serial", 11},
      {"who", 12, "text", 12},
  };
  for (const TCase& c : cases) {
    TPgField* field = Column(items, c.Name);
    ASSERT_NE(field, nullptr) << c.Name;
    EXPECT_EQ(field->GetPgDataType()->GetKind(), c.Kind) << c.Name;
    // The server keeps a serial column as an integer with a sequence default, so the text "serial"
    // for auto_id shows that the loader recognized that pair.
    EXPECT_EQ(TypeText(field), QString::fromLatin1(c.Type)) << c.Name;
    // The number is the column's position in the table, counted from 1.
    EXPECT_EQ(field->GetColumnNumber(), c.Number) << c.Name;
    EXPECT_TRUE(field->GetAttIsLocal()) << c.Name;
  }
  EXPECT_EQ(Column(items, "grid")->GetPgDataType()->GetArrayDimensions(), 2);
  EXPECT_TRUE(Column(items, "feels")->GetPgDataType()->GetArrayFromName());

  TPgField* id = Column(items, "id");
  EXPECT_TRUE(id->IsPrimaryKey());
  EXPECT_TRUE(id->IsNotNull());
  EXPECT_TRUE(id->GetIsIdentity());
  // The fixture says GENERATED ALWAYS, the opposite of BY DEFAULT.
  EXPECT_FALSE(id->GetIdentityByDefault());
  EXPECT_TRUE(id->IsAutoIncrement());
  EXPECT_EQ(id->GetIdentityOptions().StartWith, 100);
  EXPECT_TRUE(id->GetIdentityOptions().Cycle);
  QString definition;
  id->GetColumnDefinition(definition);
  // Only the options that differ from the defaults are written: the start of 100 and CYCLE, but no
  // increment or limits.
  EXPECT_EQ(definition,
            "integer NOT NULL PRIMARY KEY GENERATED ALWAYS AS IDENTITY\r\n    (START WITH 100 CYCLE)");

  TPgField* code = Column(items, "code");
  EXPECT_TRUE(code->IsNotNull());
  EXPECT_FALSE(code->IsPrimaryKey());
  // The collation name comes without quotes here, while the type text above quotes it, since an
  // unquoted C would be folded to lower case.
  EXPECT_EQ(code->GetPgDataType()->GetCollationName(), "pg_catalog.C");

  QString value;
  Column(items, "seen")->GetDefaultValue(value);
  // The fixture wrote now(); the loaded default is given in its standard SQL spelling.
  EXPECT_EQ(value, "CURRENT_TIMESTAMP");
  Column(items, "who")->GetDefaultValue(value);
  EXPECT_EQ(value, "CURRENT_USER");
  Column(items, "span")->GetDefaultValue(value);
  // A column without a default answers with this marker value, so callers compare with
  // NoDefaultValue().
  EXPECT_EQ(value, NoDefaultValue());
  // A serial column writes no default of its own.
  TPgField* autoId = Column(items, "auto_id");
  EXPECT_TRUE(autoId->IsSerial());
  autoId->GetDefaultClause(value);
  // The sequence default is implied by the word serial, and writing it as well would state it
  // twice.
  EXPECT_EQ(value, "");

  // Enum columns list the labels of their type, arrays those of the element type.
  QStringList labels;
  Column(items, "feel")->GetEnumerationValuesList(labels);
  EXPECT_EQ(labels, QStringList({"sad", "ok", "it's"}));
  Column(items, "feels")->GetEnumerationValuesList(labels);
  EXPECT_EQ(labels.size(), 3);
  EXPECT_EQ(Column(items, "feel")->GetDataType()->GetTransferKind(), tkEnumeration);
  TVGDataTypeSerializationInfo info;
  Column(items, "feel")->GetDataType()->SaveToTransferInfo(info);
  // The labels travel as plain values: it's has one quote here, although the SQL that created it
  // needed two.
  EXPECT_EQ(info.Values, QStringList({"sad", "ok", "it's"}));
  // The OIDs of the type names, built-in ones bare, others qualified: the database's map is
  // that of its connect, before the fixture's type existed.
  EXPECT_EQ(Database->GetInternalDataTypes().GetTypeOid(QStringLiteral("int4")), 23);
  // A fresh map is loaded from the same connection so that it includes the new enum type.
  TPgInternalDataType types;
  types.Load(Database->GetHost()->GetConnection());
  // The server assigns this OID anew whenever the fixture is created, so the expected value is
  // asked for and not written down.
  EXPECT_EQ(types.GetTypeOid(QStringLiteral("pg4_f.mood")),
            Value(QStringLiteral("SELECT 'pg4_f.mood'::regtype::oid")).toLongLong());
  // The bare name is not found and gives 0, so a user type can't be mistaken for a built-in one of
  // the same name.
  EXPECT_EQ(types.GetTypeOid(QStringLiteral("mood")), 0);
  // A result column of an enum type is named by its loaded type.
  {
    TOwned<TEngDataset> ds = Database->GetHost()->GetConnection()->CreateDataset();
    ds->SetSQL(QStringLiteral("SELECT feel, code FROM pg4_f.items"));
    ds->Open();
    QString name;
    // The column feel only gives access to the field methods; the answer depends on the dataset
    // field passed in, as the second call with the code field shows.
    Column(items, "feel")->FieldMethods()->GetTypeNameForDatasetField(Database.get(), ds->GetField(0), name);
    EXPECT_EQ(name, "pg4_f.mood");
    Column(items, "feel")->FieldMethods()->GetTypeNameForDatasetField(Database.get(), ds->GetField(1), name);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_NE(name, "pg4_f.mood");
  }
  // Result columns of built-in types get the server's names for them, with which a table of the
  // result is made and holds the values exactly.
  {
    TOwned<TEngDataset> ds = Database->GetHost()->GetConnection()->CreateDataset();
    // The values are chosen to show loss: the number has 29 digits and the timestamp has
    // microseconds.
    ds->SetSQL(
        QStringLiteral("SELECT 'x'::varchar(1) AS a, 12345678901234567890.123456789::numeric AS b, "
                       "now()::timestamptz AS c, '\\x00ff'::bytea AS d, 1.5::float8 AS e, "
                       "'2020-01-02 03:04:05.123456'::timestamp AS f"));
    ds->Open();
    QStringList columns;
    for (int i = 0; i < ds->GetFieldCount(); ++i) {
      QString name;
      Column(items, "feel")
          ->FieldMethods()
          ->GetTypeNameForDatasetField(Database.get(), ds->GetField(i), name);
      // Name and type together form a column definition, so the joined list can go straight into
      // CREATE TABLE below.
      columns << ds->GetField(i)->FieldName() + u' ' + name;
    }
    EXPECT_EQ(columns,
              QStringList({"a varchar", "b numeric", "c timestamptz", "d bytea", "e float8", "f timestamp"}));
    Exec(QStringLiteral("CREATE TABLE pg4_f.of_result (%1)").arg(columns.join(QStringLiteral(", "))));
    Exec(
        QStringLiteral("INSERT INTO pg4_f.of_result SELECT 'x', 12345678901234567890.123456789, now(), "
                       "'\\x00ff'::bytea, 1.5, '2020-01-02 03:04:05.123456'"));
    // The names carry no length or precision, and a plain numeric or timestamp still keeps every
    // digit of these values.
    EXPECT_EQ(Value(QStringLiteral("SELECT b::text || ' ' || f::text FROM pg4_f.of_result")),
              "12345678901234567890.123456789 2020-01-02 03:04:05.123456");
  }
  // The dependency lookup resolves a column of the table by its attribute number.
  EXPECT_EQ(Database->FindObjectByCatalog(QStringLiteral("pg_class"), items->GetOID()), items);
}

TEST_F(PgColumnsOnServer, InheritedColumnsCannotBeRenamedOrDropped) {
  TMetaTable* child = Table("child");
  ASSERT_NE(child, nullptr);
  TPgField* inherited = Column(child, "n");
  ASSERT_NE(inherited, nullptr);
  EXPECT_FALSE(inherited->GetAttIsLocal());
  // One parent, changes, supplies this column. PostgreSQL refuses to rename or drop an inherited
  // column through the child, so the model must not offer either.
  EXPECT_EQ(inherited->GetAttInhCount(), 1);
  EXPECT_FALSE(inherited->CanRename());
  EXPECT_FALSE(inherited->CanDrop());
  // Other properties, such as the default, may still differ in the child, so the column stays
  // editable although its size is fixed.
  EXPECT_TRUE(inherited->CanEdit());
  EXPECT_EQ(inherited->GetImageIndex(), 111);
  EXPECT_FALSE(static_cast<TPgFieldType*>(inherited->GetDataType())->CanChangeSize());
  TPgField* own = Column(child, "extra");
  EXPECT_TRUE(own->GetAttIsLocal());
  EXPECT_EQ(own->GetAttInhCount(), 0);
  EXPECT_TRUE(own->CanDrop());
  // The five inherited columns come first, which makes the child's own column number 6.
  EXPECT_EQ(own->GetColumnNumber(), 6);
}

TEST_F(PgColumnsOnServer, ChangedColumnsRunOnTheServerAndReloadChanged) {
  TMetaTable* changes = Table("changes");
  ASSERT_NE(changes, nullptr);
  // Type changes: to varchar(20), to json (with its cast), to serial (sequence and default).
  Column(changes, "t")->SetDataTypeName(QStringLiteral("varchar"));
  Column(changes, "t")->SetSize(20);
  Apply(Column(changes, "t"));
  // The row goes in before j becomes json, so that the conversion has real data to work on.
  Exec(QStringLiteral("INSERT INTO pg4_f.changes (k, j) VALUES (1, '{\"a\": 1}');"));
  Column(changes, "j")->SetDataTypeName(QStringLiteral("json"));
  Apply(Column(changes, "j"));
  // The row just inserted has no value for b, so this also covers starting a sequence for a column
  // that holds only nulls.
  Column(changes, "b")->SetDataTypeName(QStringLiteral("serial"));
  Apply(Column(changes, "b"));
  // The key moves from k to n: k drops its key and NOT NULL, n becomes NOT NULL and the key.
  TPgField* k = Column(changes, "k");
  k->SetPrimaryKey(false);
  // Clearing the key does not clear NOT NULL, so both are set to let k hold nulls again.
  k->SetNotNull(false);
  Apply(k);
  // The existing row has a null in n, and SET NOT NULL would fail on it. With one row in the
  // table, the fixed value 7 is also unique.
  Exec(QStringLiteral("UPDATE pg4_f.changes SET n = 7;"));
  Column(changes, "n")->SetPrimaryKey(true);
  Apply(Column(changes, "n"));
  // A default set and an identity added.
  Exec(QStringLiteral("CREATE TABLE pg4_f.ident (v integer NOT NULL, w integer);"));
  // The table ident was made by direct SQL, and Table can't find it until the schema has been
  // refreshed.
  Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  TMetaTable* ident = Table("ident");
  ASSERT_NE(ident, nullptr);
  Column(ident, "v")->SetIsIdentity(true);
  // The options are changed in place through the getter's result, without a separate setter call.
  Column(ident, "v")->GetIdentityOptions().StartWith = 50;
  Apply(Column(ident, "v"));
  Column(ident, "w")->SetDefaultValue(QStringLiteral("42"));
  Apply(Column(ident, "w"));

  // PostgreSQL has no automatic conversion from text to json for a column change, so the script
  // must name the cast in USING.
  EXPECT_EQ(Scripts[1], "ALTER TABLE pg4_f.changes\r\n  ALTER COLUMN j\r\n  TYPE json USING (j::json);");
  // The order matters: the sequence must exist before the default uses it and before it can be
  // owned by the column. The last statement moves the sequence to the highest stored value. HAVING
  // drops the row when there is no value of at least 1, so setval is not called at all; here
  // max(b) is null and that is the case.
  EXPECT_EQ(Scripts[2],
            "CREATE SEQUENCE pg4_f.changes_b_seq\r\n  MAXVALUE 2147483647;\r\n\r\n"
            "ALTER TABLE pg4_f.changes\r\n  ALTER COLUMN b\r\n  TYPE INTEGER;\r\n\r\n"
            "ALTER TABLE pg4_f.changes\r\n  ALTER COLUMN b\r\n  SET DEFAULT "
            "nextval('pg4_f.changes_b_seq'::text);\r\n\r\n"
            "ALTER SEQUENCE pg4_f.changes_b_seq\r\n  OWNED BY pg4_f.changes.b;\r\n\r\n"
            "SELECT setval('pg4_f.changes_b_seq', max(b)) FROM pg4_f.changes HAVING max(b) >= 1;");
  // The key has to go first, because PostgreSQL does not allow DROP NOT NULL on a primary key
  // column.
  EXPECT_EQ(Scripts[3],
            "ALTER TABLE pg4_f.changes\r\n  DROP CONSTRAINT changes_pkey;\r\n\r\n"
            "ALTER TABLE pg4_f.changes\r\n  ALTER COLUMN k\r\n  DROP NOT NULL;");
  // Setting the key alone was enough to get the SET NOT NULL as well.
  EXPECT_EQ(Scripts[4],
            "ALTER TABLE pg4_f.changes\r\n  ALTER COLUMN n\r\n  SET NOT NULL;\r\n\r\n"
            "ALTER TABLE pg4_f.changes\r\n  ADD PRIMARY KEY (n);");

  // Re-loaded from the server.
  Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  // The table is looked up again so that the checks use the reloaded columns and not those edited
  // above.
  changes = Table("changes");
  ASSERT_NE(changes, nullptr);
  EXPECT_EQ(TypeText(Column(changes, "t")), "varchar(20)");
  EXPECT_EQ(Column(changes, "j")->GetPgDataType()->GetKind(), 36);
  // Kind 6 is also what auto_id has, so a column converted by script loads just like one declared
  // serial.
  EXPECT_EQ(Column(changes, "b")->GetPgDataType()->GetKind(), 6);
  EXPECT_FALSE(Column(changes, "k")->IsPrimaryKey());
  EXPECT_FALSE(Column(changes, "k")->IsNotNull());
  EXPECT_TRUE(Column(changes, "n")->IsPrimaryKey());
  EXPECT_TRUE(Column(changes, "n")->IsNotNull());
  ident = Table("ident");
  EXPECT_TRUE(Column(ident, "v")->GetIsIdentity());
  // An identity switched on in the model without further choice is created as BY DEFAULT.
  EXPECT_TRUE(Column(ident, "v")->GetIdentityByDefault());
  EXPECT_EQ(Column(ident, "v")->GetIdentityOptions().StartWith, 50);
  QString value;
  Column(ident, "w")->GetDefaultValue(value);
  EXPECT_EQ(value, "42");

  // A second column turned serial gets a sequence name of its own.
  Exec(QStringLiteral("CREATE SEQUENCE pg4_f.changes_n_seq;"));
  Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  changes = Table("changes");
  Column(changes, "n")->SetDataTypeName(QStringLiteral("smallserial"));
  QString script;
  // The script is only read here and not run, so n keeps its integer type on the server.
  Column(changes, "n")->GetApplyScript(script);
  // The suffix 1 avoids the taken name, and the limit follows the type: 32767 for smallserial
  // against 2147483647 for serial.
  EXPECT_TRUE(script.startsWith("CREATE SEQUENCE pg4_f.changes_n_seq1\r\n  MAXVALUE 32767;"))
      << qPrintable(script);
}

TEST_F(PgColumnsOnServer, EnumTypesLoadAndScriptTheirLabels) {
  TMetaObjectList* enums = Schema->GetEnumTypes();
  ASSERT_NE(enums, nullptr);
  auto* mood = static_cast<TPgEnumType*>(enums->FindObject(QStringLiteral("mood")));
  ASSERT_NE(mood, nullptr);
  QStringList existing;
  mood->GetExistingValueNames(existing);
  // Labels are held without SQL quoting; the definition below doubles the quote in it's when it
  // writes them.
  EXPECT_EQ(existing, QStringList({"sad", "ok", "it's"}));
  QString text;
  mood->GetDefinition(text);
  EXPECT_EQ(text, "CREATE TYPE pg4_f.mood AS ENUM\r\n  ('sad', 'ok', 'it''s');");

  // A label added before another one, run outside a transaction; only server labels are
  // neighbours.
  auto* label = static_cast<TPgEnumTypeValue*>(mood->GetLabels()->AddNew());
  label->SetObjectName(QStringLiteral("o'k"));
  label->SetPosition(TPgEnumValuePosition::Before);
  label->SetNeighbour(QStringLiteral("ok"));
  // Servers before PostgreSQL 12 refuse ALTER TYPE ... ADD VALUE inside a transaction block, so
  // the label asks to be run without one.
  EXPECT_FALSE(label->UseTransaction());
  label->GetCreateScript(text);
  EXPECT_EQ(text, "ALTER TYPE pg4_f.mood ADD VALUE 'o''k'\r\n  BEFORE 'ok';");
  mood->GetExistingValueNames(existing);
  // Still three after the new label was added: a label the server doesn't know can't be named
  // after BEFORE or AFTER.
  EXPECT_EQ(existing.size(), 3);
  Exec(text);
  // A label renamed (10.0 and later).
  TMetaObject* sad = mood->GetLabels()->FindObject(QStringLiteral("sad"));
  ASSERT_TRUE(sad->CanRename());
  sad->SetObjectName(QStringLiteral("blue"));
  text.clear();
  sad->GetRenameScript(text);
  // The rename script takes the old name from the server side and the new one from the edit. It
  // comes without a closing semicolon, which the next line adds.
  EXPECT_EQ(text, "ALTER TYPE pg4_f.mood\r\n  RENAME VALUE 'sad' TO 'blue'");
  Exec(text + u';');
  // Sorting by enumsortorder shows the order of the labels themselves: the added one stands before
  // ok, and the renamed one keeps the first place.
  EXPECT_EQ(Rows(QStringLiteral("SELECT enumlabel FROM pg_enum e JOIN pg_type t ON t.oid = e.enumtypid "
                                "WHERE t.typname = 'mood' ORDER BY enumsortorder"),
                 {QStringLiteral("enumlabel")}),
            QStringList({"blue", "o'k", "ok", "it's"}));
  // Labels of an existing type cannot be dropped or edited.
  EXPECT_FALSE(sad->CanDrop());
  EXPECT_FALSE(mood->GetLabels()->IsPositionSignificant());
}

}  // namespace

// A column of a domain type has two sides: it is written under the domain's name, but questions
// about its nature are answered by the type beneath. So code_t shows as itself and yet reports a
// character type of size 12.
TEST_F(PgColumnsOnServer, DomainColumnsAnswerAsTheirBaseTypesAndKeepTheirNames) {
  TMetaTable* coded = Table("coded");
  ASSERT_NE(coded, nullptr);
  TPgField* k = Column(coded, "k");
  TPgField* d = Column(coded, "d");
  ASSERT_TRUE(k && d);
  EXPECT_EQ(TypeText(k), u"pg4_f.code_t");
  EXPECT_TRUE(k->GetPgDataType()->IsCharacterType());
  EXPECT_EQ(k->GetPgDataType()->GetSize(), 12);
  EXPECT_TRUE(d->GetPgDataType()->IsDateType());
  // Checked as well so that a date domain isn't taken for text and given a collation.
  EXPECT_FALSE(d->GetPgDataType()->IsCharacterType());
  // A text key orders in byte order, whatever the database's collation, so that the merge of the
  // two sides meets every row.
  const TOrderString term = coded->GetDataContainer()->GetComparisonOrderTerm(QStringLiteral("k"), k);
  // Under "C" an upper-case B sorts before a lower-case a, while many language collations put a
  // first. Two databases with different collations would otherwise return the same keys in
  // different orders.
  EXPECT_EQ(term.Field, u"k COLLATE \"C\" ASC NULLS FIRST");
}
