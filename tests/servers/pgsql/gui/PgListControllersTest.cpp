// The PostgreSQL list controllers over lists loaded from the loopback PostgreSQL test server: the
// factory's controller per list, the PostgreSQL columns each shows, their row values, and what an
// edited row writes back.

#include "QStringPrinter.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "PgFields.h"
#include "PgObjectCreators.h"
#include "uException.h"
#include "ShownList.h"
#include "PgEnumTypes.h"
#include "PgInheritance.h"
#include "PgListControllers.h"
#include "PgObjectPropertiesFactory.h"
#include "PgRoutines.h"
#include "PgScratchSchema.h"
#include "PgTables.h"
#include "PgTriggers.h"
#include "PgTypes.h"
#include "PgViews.h"
#include "uColumnInfo.h"
#include "uDataSet.h"

namespace {

// Fixture for tests that show a metadata list in a grid. SetUp builds one schema on the server and
// reads it into metadata objects. A test then wraps a list in TShownList, checks by dynamic_cast
// which controller Manager chose for it, moves to a row with Locate and reads cells with Text.
// Edits go the other way: the grid row is changed, then SaveRow copies it to the metadata object
// passed in, which has to be the one for the current row.
class PgListControllersTest : public PgScratchSchemaTest {
 protected:
  // The steps build on each other: Open needs Server, and the child lists can be read only once
  // the script has made their objects. GTEST_SKIP leaves this method at once, so on a skipped run
  // Manager stays null and the test body is not run.
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    RegisterPgFrames();
    Server = MakeOwned<TPgServer>();
    // The adjacent literals join into one script. Expected values further down are taken from it,
    // such as the default 3 of nums, the label order of mood and the bounds of events_2020, so a
    // change here has to be carried into the tests.
    Open("pg6_lists",
         "CREATE SCHEMA pg6_lists;\n"
         "CREATE TABLE pg6_lists.t (id integer PRIMARY KEY, note text) TABLESPACE pg_default;\n"
         "ALTER TABLE pg6_lists.t ENABLE ROW LEVEL SECURITY;\n"
         "CREATE POLICY readers ON pg6_lists.t FOR SELECT USING (id > 0);\n"
         "CREATE VIEW pg6_lists.v AS SELECT id, note FROM pg6_lists.t;\n"
         "ALTER VIEW pg6_lists.v ALTER COLUMN note SET DEFAULT 'n/a';\n"
         "CREATE TYPE pg6_lists.pair AS (a integer, b text);\n"
         "CREATE TYPE pg6_lists.mood AS ENUM ('sad', 'ok', 'happy');\n"
         "CREATE FUNCTION pg6_lists.nums(n integer DEFAULT 3) RETURNS SETOF integer LANGUAGE sql STRICT STABLE "
         "SECURITY DEFINER AS 'SELECT generate_series(1, n)';\n"
         "CREATE TABLE pg6_lists.events (day date) PARTITION BY RANGE (day);\n"
         "CREATE TABLE pg6_lists.events_2020 PARTITION OF pg6_lists.events "
         "FOR VALUES FROM ('2020-01-01') TO ('2021-01-01');\n");
    // PostgreSQL numbers user objects from OID 16384, so 16383 is the highest value that can
    // belong to a system object.
    Database->SetLastSystemOID(16383);
    // The script has already created the schema, so its object is marked as existing before its
    // child lists are made and filled.
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    // The static_cast is unchecked: the current class manager has to be a TDBACoreClassManager by
    // now. The lambda supplies the PostgreSQL properties factory, returning a new one on each
    // call.
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()), nullptr,
                                                [] { return std::make_unique<TDBAPgObjectPropertiesFactory>(); });
  }
  void TearDown() override {
    // The manager goes before the base class tears down its own state. After a skipped SetUp the
    // pointer is null and reset does nothing.
    Manager.reset();
    PgScratchSchemaTest::TearDown();
  }
  // Finds a schema child by name and class, casts it to T and refreshes it fully. A missing object
  // or a wrong type records a failure but still returns null, because ASSERT macros cannot be used
  // in a function that returns a value. Callers therefore assert on the result before using it.
  template <class T>
  T* Object(const char* name, TVGObjectClass itemClass) {
    auto* object = dynamic_cast<T*>(Schema->FindMetaChild(QString::fromLatin1(name), itemClass));
    EXPECT_NE(object, nullptr) << name;
    if (object) object->RefreshFully();
    return object;
  }
  std::unique_ptr<TDBAFormManager> Manager;
};

}  // namespace

TEST_F(PgListControllersTest, TablesFunctionsAndTheirParametersShowThePostgreSQLColumns) {
  TShownList tables(Manager.get(), Schema->GetTables());
  EXPECT_NE(dynamic_cast<TPgTablesController*>(tables.Controller.get()), nullptr);
  EXPECT_TRUE(tables.Columns().contains("TablespaceName"));
  ASSERT_TRUE(tables.Locate("t"));
  EXPECT_FALSE(tables.Editable("TablespaceName"));

  TShownList functions(Manager.get(), Schema->GetFunctions());
  EXPECT_NE(dynamic_cast<TPgFunctionsController*>(functions.Controller.get()), nullptr);
  const QStringList columns = functions.Columns();
  for (const char* name : {"ReturnType", "LanguageName", "Strict", "Volatility", "Security"})
    EXPECT_TRUE(columns.contains(name)) << name;
  // The grid row is found by signature, argument types included, while Object below finds the same
  // function by its bare name.
  ASSERT_TRUE(functions.Locate("nums(integer)"));
  EXPECT_EQ(functions.Text("LanguageName"), "sql");
  EXPECT_EQ(functions.Text("Strict"), "true");
  EXPECT_EQ(functions.Text("Volatility"), "Stable");
  EXPECT_EQ(functions.Text("Security"), "Definer");
  // The function returns SETOF integer, so the check asks only that the type name occurs in the
  // text.
  EXPECT_TRUE(functions.Text("ReturnType").contains("integer")) << functions.Text("ReturnType").toStdString();

  // From 8.4 a parameter's default is shown and edited in the grid.
  auto* nums = Object<TPgFunction>("nums", TMetaFunction::ClassRef());
  ASSERT_NE(nums, nullptr);
  TShownList parameters(Manager.get(), nums->GetParameters());
  EXPECT_NE(dynamic_cast<TPgParametersController*>(parameters.Controller.get()), nullptr);
  ASSERT_TRUE(parameters.Columns().contains("DefaultValue"));
  ASSERT_TRUE(parameters.Locate("n"));
  EXPECT_EQ(parameters.Text("DefaultValue"), "3");
  EXPECT_TRUE(parameters.Editable("DefaultValue"));
  // The dataset is put into edit state before the field is assigned. SaveRow then copies the row
  // into parameter 0, which is n, the sole parameter and the row located above. The final check
  // reads the metadata object, so it shows the default going from 3 to 5 there, not on the server.
  parameters.Table.Edit();
  parameters.Table.FieldByName("DefaultValue")->SetAsString("5");
  parameters.Controller->SaveRow(nums->GetParameter(0));
  EXPECT_EQ(static_cast<TMetaParameter*>(nums->GetParameter(0))->GetDefaultText(), "5");
}

TEST_F(PgListControllersTest, TypesViewsPoliciesAndPartitionsShowTheirOwnColumns) {
  // A composite type's attributes: no key, NOT NULL or default columns.
  auto* pair = Object<TPgComplexType>("pair", TPgComplexType::ClassRef());
  ASSERT_NE(pair, nullptr);
  TShownList attributes(Manager.get(), pair->GetFields());
  EXPECT_NE(dynamic_cast<TPgComplexFieldsController*>(attributes.Controller.get()), nullptr);
  for (const char* name : {"NotNull", "Primary", "DefaultValue"}) EXPECT_FALSE(attributes.Columns().contains(name));
  EXPECT_TRUE(attributes.Columns().contains("FieldType"));

  // A view's columns show their defaults.
  auto* view = Object<TPgView>("v", TMetaView::ClassRef());
  ASSERT_NE(view, nullptr);
  TShownList viewColumns(Manager.get(), view->GetFields());
  EXPECT_NE(dynamic_cast<TPgViewFieldsController*>(viewColumns.Controller.get()), nullptr);
  ASSERT_TRUE(viewColumns.Columns().contains("DefaultValue"));
  ASSERT_TRUE(viewColumns.Locate("note"));
  // The server returns the default as an expression with its type, so the 'n/a' of the script
  // comes back with a ::text cast.
  EXPECT_EQ(viewColumns.Text("DefaultValue"), "'n/a'::text");
  // The column is an editable one; a view's column list itself is not edited in a grid.
  EXPECT_FALSE(viewColumns.Controller->FindColumn("DefaultValue")->Hidden);

  // Enum types with their labels.
  TShownList moods(Manager.get(), Schema->GetEnumTypes());
  EXPECT_NE(dynamic_cast<TPgEnumTypesController*>(moods.Controller.get()), nullptr);
  ASSERT_TRUE(moods.Locate("mood"));
  // Labels appear in declared order, which for an enum is also its sort order; alphabetical order
  // would give happy, ok, sad.
  EXPECT_EQ(moods.Text("Values"), "sad, ok, happy");

  // Policies: command, roles and expressions; no owner column.
  auto* table = Object<TPgTable>("t", TMetaTable::ClassRef());
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->GetPolicies(), nullptr);
  table->GetPolicies()->Refresh(rfRows, TMetadataFilter());
  TShownList policies(Manager.get(), table->GetPolicies());
  EXPECT_NE(dynamic_cast<TPgRLSPoliciesController*>(policies.Controller.get()), nullptr);
  EXPECT_FALSE(policies.Columns().contains("Owner"));
  ASSERT_TRUE(policies.Locate("readers"));
  EXPECT_EQ(policies.Text("command"), "SELECT");
  // The policy was created without a TO clause, which PostgreSQL treats as applying to PUBLIC.
  EXPECT_EQ(policies.Text("roles"), "public");
  EXPECT_EQ(policies.Text("using_expression"), "(id > 0)");
  EXPECT_EQ(policies.Controller->FindColumn("command")->Width, 50);

  // Partitions with their bounds.
  auto* events = Object<TPgTable>("events", TMetaTable::ClassRef());
  ASSERT_NE(events, nullptr);
  ASSERT_NE(events->GetPartitions(), nullptr);
  events->GetPartitions()->Refresh(rfRows, TMetadataFilter());
  TShownList partitions(Manager.get(), events->GetPartitions());
  EXPECT_NE(dynamic_cast<TPgPartitionsController*>(partitions.Controller.get()), nullptr);
  ASSERT_TRUE(partitions.Columns().contains("bound_expression"));
  ASSERT_GT(partitions.Table.RecordCount(), 0);
  // Record numbers start at 1, so this selects the first partition by position; the row count is
  // asserted first because an empty list has no such record.
  partitions.Table.SetRecNo(1);
  EXPECT_TRUE(partitions.Text("bound_expression").contains("2020-01-01")) << partitions.Text("bound_expression").toStdString();
}

TEST_F(PgListControllersTest, NewFieldsAndOutputColumnsGoThroughThePostgreSQLCreators) {
  std::unique_ptr<TVGObjectCreator> fieldCreator = Manager->GetObjectCreator(TPgField::ClassRef());
  // This pointer is borrowed from fieldCreator and is valid only while that unique_ptr lives, here
  // to the end of the test.
  auto* pgFieldCreator = dynamic_cast<TPgFieldCreator*>(fieldCreator.get());
  ASSERT_NE(pgFieldCreator, nullptr);
  std::unique_ptr<TVGObjectCreator> outputCreator = Manager->GetObjectCreator(TPgOutputColumn::ClassRef());
  ASSERT_NE(dynamic_cast<TPgFunctionOutputColumnCreator*>(outputCreator.get()), nullptr);
  EXPECT_EQ(outputCreator->GetFormManager(), Manager.get());
  // No creator is provided for sequences, and the manager answers with null instead of a general
  // one.
  EXPECT_EQ(Manager->GetObjectCreator(TPgGenerator::ClassRef()), nullptr);

  // An output column is made in its own dialog; while none is registered the creator says so.
  TOwned<TPgOutputColumn> column = MakeOwned<TPgOutputColumn>();
  const QString dialog = QStringLiteral("TfmPgAddFunctionOutputColumn");
  // Removing any earlier registration makes the throw below independent of what ran before.
  UnregisterWindow(dialog);
  EXPECT_THROW(outputCreator->Execute(column.get()), EWindowNotAvailable);
  TMetaObject* edited = nullptr;
  RegisterWindowMaker<TDBAFormManager::TAddItemDialogMaker>(dialog, [&](TMetaObject* item, int) {
    edited = item;
    return false;
  });
  EXPECT_FALSE(outputCreator->Execute(column.get()));
  EXPECT_EQ(edited, column.get());
  // The lambda above holds a reference to the local variable edited, so an empty maker takes its
  // place before the test returns.
  RegisterWindowMaker<TDBAFormManager::TAddItemDialogMaker>(dialog, {});

  // A serial column that exists on the server brings its sequence into the schema's list.
  auto* table = Object<TPgTable>("t", TMetaTable::ClassRef());
  ASSERT_NE(table, nullptr);
  TMetaObjectList* sequences = Schema->GetGenerators();
  // The sequence list is read before the column is added, so t_counter_seq can enter it only
  // through a later re-read. PostgreSQL builds that name from table, column and the suffix seq.
  sequences->Refresh(rfList, TMetadataFilter());
  Exec(QStringLiteral("ALTER TABLE pg6_lists.t ADD COLUMN counter serial;"));
  EXPECT_EQ(sequences->FindObject(QStringLiteral("t_counter_seq")), nullptr);
  table->GetFields()->Refresh(rfRows, TMetadataFilter());
  auto* counter = dynamic_cast<TPgField*>(table->GetFields()->FindObject(QStringLiteral("counter")));
  ASSERT_NE(counter, nullptr);
  ASSERT_TRUE(counter->IsSerial());
  // Called directly, as the step after a field has been created. The field was loaded from the
  // server and is serial, so the sequence list is read again and now holds t_counter_seq.
  pgFieldCreator->AfterCreate(counter);
  EXPECT_NE(sequences->FindObject(QStringLiteral("t_counter_seq")), nullptr);

  // A field still only in its editor has made no sequence: the list is not read again for it.
  Exec(QStringLiteral("ALTER TABLE pg6_lists.t ADD COLUMN later serial;"));
  auto* fresh = dynamic_cast<TPgField*>(table->GetFields()->AddNew());
  ASSERT_NE(fresh, nullptr);
  fresh->SetObjectName(QStringLiteral("later"));
  pgFieldCreator->AfterCreate(fresh);
  EXPECT_EQ(sequences->FindObject(QStringLiteral("t_later_seq")), nullptr);
  delete fresh;
}

TEST_F(PgListControllersTest, ATriggerLimitedToColumnsIsEditedInItsColumnGrid) {
  Exec(QStringLiteral(
      "CREATE FUNCTION pg6_lists.touch() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NEW; END';\n"
      "CREATE TRIGGER touch BEFORE UPDATE OF note ON pg6_lists.t FOR EACH ROW EXECUTE FUNCTION pg6_lists.touch();\n"));
  auto* table = Object<TPgTable>("t", TMetaTable::ClassRef());
  ASSERT_NE(table, nullptr);
  // The trigger was created after SetUp loaded the schema, so the list has to be read again before
  // it can be found.
  table->GetTriggers()->Refresh(rfRows, TMetadataFilter());
  auto* trigger = dynamic_cast<TPgTrigger*>(table->GetTriggers()->FindObject(QStringLiteral("touch")));
  ASSERT_NE(trigger, nullptr);
  trigger->CreateChildLists();
  ASSERT_NE(trigger->GetColumnList(), nullptr);
  trigger->GetColumnList()->Refresh(rfRows, TMetadataFilter());

  TShownList columns(Manager.get(), trigger->GetColumnList());
  EXPECT_NE(dynamic_cast<TPgTriggerColumnsController*>(columns.Controller.get()), nullptr);
  // The field keeps the name Granted in code, while the grid heading reads Included.
  EXPECT_EQ(columns.Table.FieldByName(QStringLiteral("Granted"))->DisplayLabel(), "Included");
  // The grid has a row for columns outside the limit too: note, named in UPDATE OF, is ticked and
  // id is not.
  ASSERT_TRUE(columns.Locate(QStringLiteral("note")));
  EXPECT_EQ(columns.Text(QStringLiteral("Granted")), "true");
  ASSERT_TRUE(columns.Locate(QStringLiteral("id")));
  EXPECT_EQ(columns.Text(QStringLiteral("Granted")), "false");
  EXPECT_TRUE(columns.Editable(QStringLiteral("Granted")));

  // Moving the limit from note to id is a new trigger on the server, limited to id.
  columns.Set(QStringLiteral("Granted"), true);
  columns.Controller->SaveRow(trigger->GetColumnList()->FindObject(QStringLiteral("id")));
  ASSERT_TRUE(columns.Locate(QStringLiteral("note")));
  columns.Set(QStringLiteral("Granted"), false);
  columns.Controller->SaveRow(trigger->GetColumnList()->FindObject(QStringLiteral("note")));
  EXPECT_EQ(trigger->GetUpdateColumns(), QStringList({"id"}));
  ASSERT_TRUE(trigger->SaveChanges(true));
  // tgattr holds column numbers, not names: id is the first column of t, hence 1, where note would
  // give 2.
  EXPECT_EQ(Value(QStringLiteral("SELECT tgattr::text FROM pg_trigger WHERE tgname = 'touch'")), "1");

  table->GetTriggers()->Refresh(rfRows, TMetadataFilter());
  // The trigger is looked up again after the refresh instead of reusing the earlier pointer, and
  // its column list is built and read anew, so the ticks checked below come from what was saved.
  trigger = dynamic_cast<TPgTrigger*>(table->GetTriggers()->FindObject(QStringLiteral("touch")));
  ASSERT_NE(trigger, nullptr);
  trigger->CreateChildLists();
  trigger->GetColumnList()->Refresh(rfRows, TMetadataFilter());
  TShownList reloaded(Manager.get(), trigger->GetColumnList());
  ASSERT_TRUE(reloaded.Locate(QStringLiteral("id")));
  EXPECT_EQ(reloaded.Text(QStringLiteral("Granted")), "true");
  ASSERT_TRUE(reloaded.Locate(QStringLiteral("note")));
  EXPECT_EQ(reloaded.Text(QStringLiteral("Granted")), "false");
}
