// Tables, views, schemas, routine parameters, references, dependencies and the visitor of the
// metadata model, over the test server kind: generated scripts run on a real SQLite file, and the
// dependencies of a view are read from the loopback PostgreSQL server's catalog.

#include "MetaDependencies.h"
#include "MetaObjectReference.h"
#include "MetaTestKind.h"
#include "MetaTestSupport.h"
#include "RealConnections.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A column whose definition and key flag the test sets.
class TScriptField : public TMetaTestField {
  VG_OBJECT(TScriptField, TMetaTestField)
 public:
  using TMetaTestField::TMetaTestField;
  // Reads the flag on every call, so a test decides key membership per column without the
  // definition text having to mention a key.
  bool IsPrimaryKey() override { return Key; }
  void GetColumnDefinition(QString& text) override { text = Definition; }
  bool Key = false;
  QString Definition;
};

// A primary-key index over named columns, in the key's own order.
class TKeyIndex : public TMetaIndex {
  VG_OBJECT(TKeyIndex, TMetaIndex)
 public:
  using TMetaIndex::TMetaIndex;
  bool IsPrimary() override { return true; }
  // The order of the calls becomes the order of the key, whatever the order of the columns in the
  // table.
  void AddPart(const QString& name) { GetColumns()->AddPart(name); }
};

// A schema of a kind with several lists; types come before operators although the kind's
// questions stand the other way round.
class TRichNameSpace : public TMetaNameSpace {
  VG_OBJECT(TRichNameSpace, TMetaNameSpace)
 public:
  // The lists are created here and not left to the base constructor, because while a base
  // constructor runs the overrides below are not yet in effect and their answers would be missed.
  explicit TRichNameSpace(TVGObject* parent = nullptr) : TMetaNameSpace(parent) { CreateNameSpaceLists(); }
  bool SupportsViews() override { return true; }
  bool SupportsProcedures() override { return true; }
  bool SupportsOperators() override { return true; }
  bool SupportsTypes() override { return true; }
};

// A database of a kind with schemas and a current schema.
class TSchemaDatabase : public TMetaTestDatabase {
  VG_OBJECT(TSchemaDatabase, TMetaTestDatabase)
 public:
  using TMetaTestDatabase::TMetaTestDatabase;
  bool HasNameSpaces() override { return WithSchemas; }
  // The upper-case spelling is deliberate: the sorting test names its schema "cur", which must
  // still be recognised as the current one.
  void GetCurrentNameSpaceName(QString& name) override { name = QStringLiteral("CUR"); }
  // Read whenever HasNameSpaces is asked, so a test can switch schemas on or off for objects that
  // already exist.
  bool WithSchemas = true;
};

class MetaTables : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FConnection = ConnectSQLiteFile(FDir.filePath("tables.db"));
    FDatabase = MakeOwned<TSchemaDatabase>();
    FDatabase->SetConnection(FConnection.get(), TMetaTestDatabase::SQLite);
    // Tests start without schemas; those that need them switch the flag on themselves.
    FDatabase->WithSchemas = false;
  }
  // A new table of the database with the columns (name, definition, key column).
  TMetaTestTable* NewTable(const QString& name, const QList<std::tuple<QString, QString, bool>>& columns) {
    auto* table = static_cast<TMetaTestTable*>(FDatabase->GetTables()->AddNew());
    table->SetObjectName(name);
    // The child lists have to exist before the fields are reached, and the field class has to be
    // set before AddNew, because the loop casts each new item to TScriptField.
    table->CreateChildLists();
    table->GetFields()->SetItemClass(TScriptField::ClassRef());
    for (const auto& [column, definition, key] : columns) {
      auto* field = static_cast<TScriptField*>(table->GetFields()->AddNew());
      field->SetObjectName(column);
      field->Definition = definition;
      field->Key = key;
    }
    return table;
  }
  QStringList ServerKeyColumns(const QString& table) {
    QStringList names;
    // In SQLite's table information pk is 0 for a column outside the key and otherwise its
    // position in the key, counted from 1. Filtering and sorting by it gives the key columns in
    // key order.
    FConnection->GetValueList("SELECT name FROM pragma_table_info('" + table + "') WHERE pk > 0 ORDER BY pk",
                              QString(), names);
    return names;
  }

  // Declaration order carries the lifetimes. The server kind is set before the database is built,
  // and the database, which works on a borrowed connection pointer, is destroyed before the
  // connection and the temporary directory.
  TCurrentServerKind FKind{TMetaTestClassManager::ClassRef()};
  QTemporaryDir FDir;
  TOwned<TZeosConnection> FConnection;
  TOwned<TSchemaDatabase> FDatabase;
};

TEST_F(MetaTables, CreateTableTextRunsAndCarriesACompositeKeyAsATableClause) {
  TMetaTestTable* table = NewTable(
      "orders",
      {{"region", "integer NOT NULL", true}, {"no", "integer NOT NULL", true}, {"note", "text", false}});
  QString script;
  table->GetCreateTableScript(false, true, script, true, true, true);
  // Definitions are aligned on the longest column name: "region" has six letters, so "no" is
  // padded to six as well and two spaces follow. The key clause comes after the last column
  // without a comma.
  EXPECT_EQ(script,
            "CREATE TABLE orders (\r\n"
            "  region  integer NOT NULL,\r\n"
            "  no      integer NOT NULL,\r\n"
            "  note    text,\r\n"
            "  PRIMARY KEY (region, no)\r\n"
            ");");
  FConnection->ExecSQL(script);
  EXPECT_EQ(ServerKeyColumns("orders"), QStringList({"region", "no"}));

  // A single key column says PRIMARY KEY on its own line: no table clause.
  TMetaTestTable* single = NewTable("single", {{"id", "integer PRIMARY KEY", true}, {"v", "text", false}});
  single->GetDefinition(script);
  // The search includes the opening bracket because the column's own definition rightly contains
  // "PRIMARY KEY"; a table clause would put a column list after it.
  EXPECT_FALSE(script.contains("PRIMARY KEY (")) << script.toStdString();
  FConnection->ExecSQL(script);
  EXPECT_EQ(ServerKeyColumns("single"), QStringList({"id"}));

  // Without fields a table is not complete and has no key: the recommendation is given.
  TMetaTestTable* empty = NewTable("empty", {});
  EXPECT_FALSE(empty->IsDefinitionComplete());
  QString message;
  EXPECT_FALSE(empty->CheckRecommendations(message));
  EXPECT_TRUE(message.startsWith("It is recommended to define a primary key constraint"));
  EXPECT_TRUE(table->CheckRecommendations(message));
}

TEST_F(MetaTables, PrimaryKeyFieldsComeInKeyOrderNotTableOrder) {
  TMetaTestTable* table =
      NewTable("t", {{"a", "integer", true}, {"b", "integer", false}, {"c", "integer", true}});
  QStringList names;
  table->GetPrimaryKeyFieldNames(names);
  // With no index to ask, the fields are walked in table order and their key flags decide, so b is
  // left out.
  EXPECT_EQ(names, QStringList({"a", "c"})) << "without a key index: the key columns in table order";

  // The key index lists c before a: the key's order is the index's.
  table->GetIndexes()->SetItemClass(TKeyIndex::ClassRef());
  auto* index = static_cast<TKeyIndex*>(table->GetIndexes()->AddNew());
  index->SetObjectName("pk_t");
  index->AddPart("c");
  index->AddPart("a");
  // Stops the test if the index is not recognised, since the checks below would otherwise run
  // against the key flags of the columns.
  ASSERT_TRUE(table->HasPrimaryKeyIndex());
  names.clear();
  table->GetPrimaryKeyFieldNames(names);
  EXPECT_EQ(names, QStringList({"c", "a"}));
  QString text;
  table->GetPrimaryKeyFieldNamesText(false, ",", text);
  EXPECT_EQ(text, "c,a");
  // The key is carried by the index: no table clause of its own.
  table->GetPrimaryKeyClause(text);
  EXPECT_EQ(text, "");
  // Given one column of the key, the call returns a different key column: a leads to c, and b is
  // passed over because it is not in the key.
  EXPECT_EQ(table->FindOtherPrimaryKeyField(table->FindField("a")), table->FindField("c"));
}

TEST_F(MetaTables, CreatePrimaryKeyAddsOneStatementOnlyWhenEveryNameIsAField) {
  TMetaTestTable* table = NewTable("t", {{"a", "integer", false}, {"b", "integer", false}});
  // Makes the new table's present state the starting point, so the apply script below reflects
  // what is changed after this line.
  table->ResetChangeState();
  // The unknown name stands between two valid ones, which shows that the names are checked before
  // anything is written: there is no partial key over a alone.
  table->CreatePrimaryKey({"a", "missing", "b"});
  QString script;
  table->GetApplyScript(script);
  EXPECT_FALSE(script.contains("PRIMARY KEY")) << "an unknown name stops before any statement";
  table->CreatePrimaryKey({"b", "a"});
  table->GetApplyScript(script);
  // The key follows the order of the list passed in, b before a, not the order of the fields in
  // the table.
  EXPECT_TRUE(script.endsWith("ALTER TABLE t\r\n  ADD PRIMARY KEY(b, a);")) << script.toStdString();
}

TEST_F(MetaTables, ViewTextListsTheColumnsOfANewViewAndRunsOnTheServer) {
  FConnection->ExecSQL("CREATE TABLE src (x integer, y text)");
  // Created with plain new and put into no list, so the test frees the view itself at the end,
  // while the database it refers to still exists.
  auto* view = new TMetaView(FDatabase.get());
  view->SetObjectName("v");
  view->CreateChildLists();
  ASSERT_NE(view->GetFields(), nullptr);
  EXPECT_FALSE(view->GetFields()->GetJoinsUnions()) << "view columns take no part in unions of fields";
  view->GetFields()->AddNew()->SetObjectName("a");
  view->GetFields()->AddNew()->SetObjectName("b");
  view->SetQueryText("SELECT x, y FROM src");
  QString text;
  view->GetDefinition(text);
  EXPECT_EQ(text, "CREATE VIEW v\r\n(\r\n  a,\r\n  b\r\n)\r\nAS\r\nSELECT x, y FROM src;");
  FConnection->ExecSQL(text);
  QStringList columns;
  FConnection->GetValueList("SELECT name FROM pragma_table_info('v')", QString(), columns);
  // The server reports a and b, not the x and y of the query, which shows that the column list in
  // the statement took effect.
  EXPECT_EQ(columns, QStringList({"a", "b"}));

  // A text that ends with the terminator gets none more; the check option of an existing view is
  // not written by the base text.
  view->SetQueryText("SELECT x, y FROM src;");
  view->SetCheckOption(true);
  view->SetNew(false);
  view->GetDefinition(text);
  EXPECT_TRUE(text.endsWith("FROM src;")) << text.toStdString();
  // The query text already brings its own semicolon, so a second one would appear if the
  // terminator were added without looking.
  EXPECT_FALSE(text.endsWith(";;"));
  EXPECT_FALSE(text.contains("CHECK OPTION"));
  EXPECT_TRUE(text.startsWith("CREATE VIEW v\r\n")) << "outside a save an existing view is created";
  TCoreObject::Free(view);
}

TEST_F(MetaTables, SchemaListsFollowTheKindOrderAndUnknownKindsRaise) {
  TOwned<TMetaNameSpace> plain = MakeOwned<TMetaNameSpace>(FDatabase.get());
  // A plain schema has one list, the tables. Lists of kinds it does not support are not created,
  // and their getters return null.
  ASSERT_EQ(plain->GetChildListCount(), 1);
  EXPECT_EQ(plain->GetChildList(0), plain->GetTables());
  EXPECT_EQ(plain->GetViews(), nullptr);
  try {
    // Even a null list is refused: the setter raises because the kind is unsupported, whatever is
    // passed.
    plain->SetViews(nullptr);
    FAIL() << "a schema without views takes no view list";
  } catch (const ErrorUseMetaObject& error) {
    EXPECT_EQ(error.Message(), "dev msg: Class TMetaNameSpace no use TMetaView !");
  }

  TOwned<TRichNameSpace> rich = MakeOwned<TRichNameSpace>(FDatabase.get());
  // Four kinds are switched on by the overrides and the tables come from the base class, which
  // makes five lists.
  ASSERT_EQ(rich->GetChildListCount(), 5);
  const std::vector<TMetaObjectList*> expected = {rich->GetTables(), rich->GetViews(), rich->GetProcedures(),
                                                  rich->GetTypes(), rich->GetOperators()};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rich->GetChildList(i), expected[size_t(i)]) << i;
  // Loading the schema's row adds nothing more.
  rich->CreateChildLists();
  EXPECT_EQ(rich->GetChildListCount(), 5);

  // Copying from a schema without views empties the views.
  rich->GetViews()->AddNew()->SetObjectName("v");
  // The source has no view list at all. The target keeps its own list and loses the contents, so
  // GetViews can still be used afterwards.
  rich->Assign(plain.get());
  EXPECT_EQ(rich->GetViews()->GetCount(), 0);
}

TEST_F(MetaTables, SchemaDefinitionAndNamesFollowWhetherTheKindHasSchemas) {
  TOwned<TMetaNameSpace> schema = MakeOwned<TMetaNameSpace>(FDatabase.get());
  schema->SetObjectName("sales");
  QString text;
  schema->GetDefinition(text);
  EXPECT_EQ(text, "") << "no schemas: no statement";
  EXPECT_EQ(schema->GetFullName(0, true), "");
  EXPECT_FALSE(schema->CanDrop());

  // The schema object stays the same and only the database's answer changes, so the statement, the
  // full name and CanDrop must ask the database on each call instead of remembering an earlier
  // answer.
  FDatabase->WithSchemas = true;
  schema->GetDefinition(text);
  EXPECT_EQ(text, "CREATE SCHEMA sales;");
  EXPECT_EQ(schema->GetFullName(0, true), "sales");
  EXPECT_TRUE(schema->CanDrop());
  // One space is not an empty string, so the owner has to be tested for visible text, not just for
  // length.
  schema->SetOwner(" ");
  schema->GetDefinition(text);
  EXPECT_EQ(text, "CREATE SCHEMA sales;") << "a blank owner gives no AUTHORIZATION";
  schema->SetOwner("Boss");
  schema->GetDefinition(text);
  EXPECT_EQ(text, "CREATE SCHEMA sales AUTHORIZATION Boss;");
  schema->GetTypeKeyword(2, text);
  EXPECT_EQ(text, "SCHEMA");
}

TEST_F(MetaTables, ListComparersPutTheCurrentSchemaFirstAndSystemObjectsLast) {
  FDatabase->WithSchemas = true;
  TMetaObjectList* schemas = FDatabase->GetNameSpaces();
  for (const char* name : {"pg_catalog", "beta", "cur", "alpha"}) schemas->AddNew()->SetObjectName(name);
  // System objects are recognised by this flag, which the test has to set because no catalog row
  // was loaded that could supply it.
  static_cast<TMetaObject*>(schemas->FindObject("pg_catalog"))->SetSystem(true);
  schemas->SortByName();
  // By name alone the order would begin with alpha and beta. cur moves to the front because it
  // matches the current schema CUR without regard to case.
  EXPECT_EQ(Names(schemas), QStringList({"cur", "alpha", "beta", "pg_catalog"}));

  // Any other list: system objects last, the rest by name.
  TMetaObjectList* tables = FDatabase->GetTables();
  for (const char* name : {"sqlite_stat1", "b", "a"}) tables->AddNew()->SetObjectName(name);
  static_cast<TMetaObject*>(tables->FindObject("sqlite_stat1"))->SetSystem(true);
  tables->SortByName();
  EXPECT_EQ(Names(tables), QStringList({"a", "b", "sqlite_stat1"}));
}

TEST_F(MetaTables, ParameterTextsAndChangesOfParametersAndExternalFunctions) {
  auto parameter = MakeOwned<TMetaParameter>();
  parameter->SetObjectName("amount");
  parameter->GetDataType()->SetObjectName("INTEGER");
  QString text;
  parameter->GetDefinition(text);
  QString caption;
  parameter->GetScopeText(caption);
  // The scope caption may be empty, and then no space may stand before the name. The expected text
  // is put together by the same rule.
  EXPECT_EQ(text, (caption.isEmpty() ? QString() : caption + " ") + "amount INTEGER");
  parameter->GetScopeSQLText(text);
  EXPECT_EQ(text, "IN");
  EXPECT_EQ(parameter->GetPropertyText("SCOPE", false), "IN");
  // No value has been given to the parameter, and a missing value is shown as the word NULL, not
  // as an empty text.
  parameter->GetValueText(text);
  EXPECT_EQ(text, "NULL");
  parameter->GetTypeKeyword(3, text);
  EXPECT_EQ(text, "PARAMETER");

  // Overrides the change hook with a counter. The second, identical default text must not reach
  // the hook, so two calls leave the count at 1.
  struct TCountingParameter : TMetaParameter {
    int Changes = 0;
    void DefaultTextChanged() override { ++Changes; }
  } counting;
  counting.SetDefaultText("0");
  counting.SetDefaultText("0");
  EXPECT_EQ(counting.Changes, 1);

  auto udf = MakeOwned<TMetaUDF>();
  udf->SetNew(false);
  udf->SetLibName("libm.so");
  EXPECT_TRUE(udf->HasChangeDetail(1));
  // With the first change cleared, setting the same library name again must leave no pending
  // change at all.
  udf->ClearChanges();
  udf->SetLibName("libm.so");
  EXPECT_FALSE(udf->HasPendingChanges()) << "the same value records nothing";
  udf->GetTypeKeyword(0, text);
  EXPECT_EQ(text, "UDF");
}

TEST_F(MetaTables, ReferencesFindTheirObjectAgainAfterRefreshesAndFollowRenames) {
  FConnection->ExecSQL("CREATE TABLE t1 (id integer, name text)");
  TMetaTestTables* tables = FDatabase->GetTables();
  // The children are requested as well, so that t1 already has its fields when the reference below
  // looks for "name".
  tables->Refresh(rfList | rfChildren, TMetadataFilter());
  TMetaTestTable* t1 = FDatabase->FindTable("t1");
  ASSERT_NE(t1, nullptr);

  // A field, by its path below the database: found again after the table's refresh freed it.
  TMetaObjectReference field(FDatabase.get());
  field.SetObject(t1->FindField("name"));
  ASSERT_NE(field.GetObject(), nullptr);
  FConnection->ExecSQL("ALTER TABLE t1 DROP COLUMN name");
  t1->RefreshObject(rfRows | rfChildren, TMetadataFilter());
  // The refresh has removed the field, and the reference answers null instead of returning a
  // pointer to an object that no longer exists.
  EXPECT_EQ(field.GetObject(), nullptr);
  FConnection->ExecSQL("ALTER TABLE t1 ADD COLUMN name text");
  t1->RefreshObject(rfRows | rfChildren, TMetadataFilter());
  // SetObject is not called again: the reference has kept the path and resolves it anew once a
  // column of that name is back.
  ASSERT_NE(field.GetObject(), nullptr);
  EXPECT_EQ(field.GetObject(), t1->FindField("name"));

  // A table by name among classes; a rename is followed and told.
  TDatabaseObjectReference table(FDatabase.get(), {TMetaView::ClassRef(), TMetaTable::ClassRef()});
  table.SetName("t1");
  EXPECT_EQ(table.GetObject(), t1);
  int changes = 0;
  struct TCounter {
    int* Count;
    void Fire(TObject*) { ++*Count; }
  } counter{&changes};
  table.GetChangeNotifier()->Subscribe(TNotifyEvent::Bind<&TCounter::Fire>(&counter));
  t1->SetObjectName("t9");
  // The rename itself is announced, exactly once, without the reference being asked for its object
  // in between.
  EXPECT_EQ(changes, 1);
  // The name the server knows until the rename is saved.
  EXPECT_EQ(table.GetName(), t1->GetQualifiedName());
  EXPECT_EQ(table.GetObject(), t1);
  // Unsubscribing takes the same method and object pair as subscribing. It happens before the
  // counter goes out of scope, so the notifier keeps no pointer to it, and the next SetName is not
  // counted.
  table.GetChangeNotifier()->Unsubscribe(TNotifyEvent::Bind<&TCounter::Fire>(&counter));
  table.SetName("nothing");
  // A name that matches nothing leaves the reference without an object but is not lost, as the
  // display name below shows.
  EXPECT_EQ(table.GetObject(), nullptr);
  QString shown;
  table.GetDisplayName(0, shown);
  EXPECT_EQ(shown, "nothing") << "an unresolved name is shown as the database quotes it";
}

// Records which visit each kind arrives at.
class TRecordingVisitor : public TMetaObjectVisitor {
 public:
  void VisitObject(TMetaObject* object) override { Visits << "object:" + object->GetName(); }
  void VisitList(TMetaObjectList*) override { Visits << "list"; }
  void VisitTableList(TMetaObjectList*) override { Visits << "tables"; }
  void VisitIndex(TMetaObject* index) override { Visits << "index:" + index->GetName(); }
  void VisitFieldContainer(TMetaFieldContainer* container) override {
    Visits << "container:" + container->GetName();
  }
  QStringList Visits;
};

TEST_F(MetaTables, VisitsFallBackOnTheMoreGeneralKind) {
  TMetaTestTable* table = NewTable("t", {{"a", "integer", false}});
  auto view = MakeOwned<TMetaView>(FDatabase.get());
  view->SetObjectName("v");
  auto schema = MakeOwned<TMetaNameSpace>(FDatabase.get());
  schema->SetObjectName("s");
  TRecordingVisitor visitor;
  table->Accept(visitor);
  view->Accept(visitor);
  schema->Accept(visitor);
  // The schema list has no recorded visit of its own and arrives as "list", while the table list
  // visited below arrives as "tables".
  FDatabase->GetNameSpaces()->Accept(visitor);
  static_cast<TMetaObject*>(table->GetFields()->GetItem(0))->Accept(visitor);
  FDatabase->GetTables()->Accept(visitor);
  table->GetIndexes()->SetItemClass(TKeyIndex::ClassRef());
  auto* index = static_cast<TKeyIndex*>(table->GetIndexes()->AddNew());
  index->SetObjectName("ix");
  index->AddPart("a");
  index->Accept(visitor);
  static_cast<TMetaObject*>(index->GetColumns()->GetItem(0))->Accept(visitor);
  EXPECT_EQ(visitor.Visits, QStringList({"container:t", "container:v", "object:s", "list", "object:a",
                                         "tables", "index:ix", "object:a"}))
      << "a field and an index part fall back on the object visit, an index and a table list have their own";
}

// Dependencies of a view, read from the PostgreSQL catalog.

class TDependencyQueryManager : public TMetaTestQueryManager {
 public:
  struct TClassMethods : TMetaTestQueryManager::TClassMethods {
    // The relations a view reads, with their schema.
    void GetObjectDependenciesQuery(TMetaObject* object, TMetaDatabase* database,
                                    QString& text) const override {
      // The cast gives access to GetSchema and requires the database to be a TMetaTestDatabase, as
      // it is in the test below.
      auto* db = static_cast<TMetaTestDatabase*>(database);
      // Turns a name into an SQL literal by doubling the quotes inside it: o'x becomes 'o''x'. The
      // value is passed by copy because replace changes the string it works on.
      const auto literal = [](QString value) { return "'" + value.replace("'", "''") + "'"; };
      // PostgreSQL records a view's dependencies on its rewrite rule, so the query goes from the
      // view to its rule and on to the relations the rule refers to. The rule also refers to the
      // view itself, which c.oid <> v.oid removes. DISTINCT is needed because a relation can have
      // one row per column used, and sorting by name gives the result a fixed order.
      text = QStringLiteral(
                 "SELECT DISTINCT n.nspname AS \"SchemaName\", c.relname AS \"Name\""
                 " FROM pg_depend d JOIN pg_rewrite r ON r.oid = d.objid"
                 " JOIN pg_class v ON v.oid = r.ev_class JOIN pg_namespace vn ON vn.oid = v.relnamespace"
                 " JOIN pg_class c ON c.oid = d.refobjid JOIN pg_namespace n ON n.oid = c.relnamespace"
                 " WHERE d.classid = 'pg_rewrite'::regclass AND d.refclassid = 'pg_class'::regclass"
                 " AND c.oid <> v.oid AND vn.nspname = %1 AND v.relname = %2 ORDER BY 2")
                 .arg(literal(db->GetSchema()), literal(object->GetName()));
    }
  };
  VG_QUERY_MANAGER(TDependencyQueryManager, TMetaTestQueryManager)
};

class TDependencyClassManager : public TMetaTestClassManager {
 public:
  struct TClassMethods : TMetaTestClassManager::TClassMethods {
    // Connects the dependency query to the server kind: with this manager current, the model takes
    // its queries from TDependencyQueryManager instead of the base test manager.
    TDBACoreQueryManagerClass GetQueryManagerClass() const override {
      return TDependencyQueryManager::ClassRef();
    }
  };
  VG_CLASS_MANAGER(TDependencyClassManager, TMetaTestClassManager)
};

// Finds the relation a row names among the database's tables.
class TTableSearchStrategy : public TImmediateObjectSearchRefreshDependenciesStrategy {
  VG_CLASS(TTableSearchStrategy, TImmediateObjectSearchRefreshDependenciesStrategy)
 public:
  using TImmediateObjectSearchRefreshDependenciesStrategy::TImmediateObjectSearchRefreshDependenciesStrategy;
  TMetaObject* FindDependedOnObject(TEngQuery* query) override {
    // The two column names must match the quoted aliases of the dependency query. The class
    // argument limits the search to tables.
    return FindObject(query->GetString("SchemaName"), query->GetString("Name"), TMetaTable::ClassRef());
  }
};

TEST(MetaDependencies, TheDependenciesOfAViewNameItsTables) {
  // Installed before the database is created, so that the database works with the query manager
  // that knows the dependency query.
  TCurrentServerKind kind(TDependencyClassManager::ClassRef());
  QTemporaryDir dir;
  QString schema;
  TOwned<TZeosConnection> connection = ConnectScratch(TMetaTestDatabase::PostgreSQL, dir, "m3deps", schema);
  if (!connection) GTEST_SKIP() << "no PostgreSQL test server (DB2PCP_TEST_PG_HOST)";
  connection->ExecSQL("CREATE TABLE " + schema + ".customers (id integer PRIMARY KEY, name text)");
  connection->ExecSQL("CREATE TABLE " + schema + ".orders (id integer, customer integer)");
  connection->ExecSQL("CREATE TABLE " + schema + ".unrelated (id integer)");
  // The view names its tables without a schema, so the statement depends on the scratch connection
  // looking in the scratch schema first.
  connection->ExecSQL(
      "CREATE VIEW " + schema +
      ".order_names AS SELECT o.id, c.name FROM orders o JOIN customers c ON c.id = o.customer");
  {
    auto database = MakeOwned<TMetaTestDatabase>();
    database->SetConnection(connection.get(), TMetaTestDatabase::PostgreSQL, schema);
    // The strategy searches the tables the database already knows, so they have to be loaded
    // before the dependencies. The unrelated table is loaded too and must not turn up in the
    // result.
    database->GetTables()->RefreshAll();
    auto view = MakeOwned<TMetaView>(database.get());
    // The view is built by hand and not read from the server. Its name is what the query searches
    // for, so it has to match the view created above.
    view->SetObjectName("order_names");
    view->SetNew(false);

    TDependencies dependencies;
    // The direction dmUses asks what the view reads: the view becomes the first object of a
    // relation and the table the second.
    database->GetDependenciesManager()->LoadDependencies(
        TRefreshDependenciesStrategyClass::Of<TTableSearchStrategy>(), database.get(), &dependencies, dmUses,
        view.get());
    QStringList used;
    for (int i = 0; i < dependencies.GetRelationCount(); ++i) {
      TDependenceRelation* relation = dependencies.GetRelation(i);
      EXPECT_EQ(relation->GetFirstObject(), view.get());
      used << static_cast<TMetaObject*>(relation->GetSecondObject())->GetName();
    }
    EXPECT_EQ(used, QStringList({"customers", "orders"}));

    // A relation on a column also records the relation on the column's table.
    TTableSearchStrategy strategy(database.get());
    TMetaTestTable* customers = database->FindTable("customers");
    // Loads the table's columns, which FindField needs on the next line.
    customers->RefreshObject(rfRows | rfChildren, TMetadataFilter());
    TMetaObject* column = customers->FindField("name");
    ASSERT_NE(column, nullptr);
    strategy.AddRelation(&dependencies, strategy.CreateDependentItem(view.get()),
                         strategy.CreateDependedOnItem(column));
    // Two relations were there before. The single call adds two more, the column at index 2 and
    // then its table at index 3, and the count is asserted first because both indexes are used
    // below.
    ASSERT_EQ(dependencies.GetRelationCount(), 4);
    EXPECT_EQ(dependencies.GetRelation(2)->GetSecondObject(), column);
    EXPECT_EQ(dependencies.GetRelation(3)->GetSecondObject(), customers);
  }
  // Runs after the inner block, so the model objects that use the connection are gone by then.
  // CASCADE takes the tables and the view along with the schema.
  connection->ExecSQL("DROP SCHEMA " + schema + " CASCADE");
}

}  // namespace
