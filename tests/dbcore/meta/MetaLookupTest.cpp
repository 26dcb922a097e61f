// Catalog loading, look-up and unions of the metadata database on real catalogs (a SQLite file and
// the loopback PostgreSQL test server): rows attach to their owners and rows of owners not in
// memory are ignored; a load without a live connection, or one that fails with any kind of error,
// raises and leaves the lists as they were; look-up by plain, quoted and qualified names; the name
// lists; filtered class refreshes; and, on PostgreSQL with two schemas, a union over their tables
// that refreshes with one query and tells its listeners once.

#include "MetaTestKind.h"
#include "MetaTestSupport.h"
#include "MetaUnion.h"
#include "RealConnections.h"
#include "SQLMetadataLoader.h"
#include "uCoreExceptions.h"
#include "uUnicode.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A table whose row fails with an error that is not one of the framework's own when its width is
// 13.
class TThrowingTableProperties : public TMetaTestTableProperties {
  VG_OBJECT(TThrowingTableProperties, TMetaTestTableProperties)
 public:
  using TMetaTestTableProperties::TMetaTestTableProperties;
  // The base loads the row first, because Width has no value from the query until then. The
  // exception therefore leaves from the middle of a refresh, with the object already partly
  // filled.
  void LoadFromQuery(TEngQuery* query, int flags) override {
    TMetaTestTableProperties::LoadFromQuery(query, flags);
    if (Width->GetValue() == 13) throw std::runtime_error("library failure");
  }
};

class TThrowingTable : public TMetaTestTable {
 public:
  // The table names its properties class here, so setting TThrowingTable as item class is enough
  // to have its rows loaded by the throwing properties.
  struct TClassMethods : TMetaTestTable::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TThrowingTableProperties::ClassRef(); }
  };
  VG_OBJECT(TThrowingTable, TMetaTestTable)
 public:
  using TMetaTestTable::TMetaTestTable;
};

// The test kind's database counts as connected while its engine connection is.
class TLookupDatabase : public TMetaTestDatabase {
  VG_OBJECT(TLookupDatabase, TMetaTestDatabase)
 public:
  using TMetaTestDatabase::TMetaTestDatabase;
  // The first test guards the second: with no connection set the answer is false and nothing is
  // dereferenced.
  bool GetConnected() override { return GetCatalogConnection() && GetCatalogConnection()->GetConnected(); }
};

// Runs each test once per engine, on catalog objects created for that test alone. The database
// object only refers to the connection, which the fixture owns.
class MetaLookup : public ::testing::TestWithParam<TMetaTestDatabase::TEngine> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    // FSchema stays empty where the engine has no scratch schema, and the later steps that concern
    // a schema check for that.
    FConnection = ConnectScratch(GetParam(), FDir, "m2lookup", FSchema);
    // A skip in SetUp leaves out the test body, but GoogleTest still runs TearDown, which
    // therefore has to cope with a null connection.
    if (!FConnection) GTEST_SKIP() << "no PostgreSQL test server (DB2PCP_TEST_PG_HOST)";
    FDatabase = MakeOwned<TLookupDatabase>();
    FDatabase->SetObjectName("db");
    FDatabase->SetConnection(FConnection.get(), GetParam(), FSchema);
    // The tables cover the cases of the tests: plain names, a name that PostgreSQL would fold to
    // lower case without its quotes, and a reserved word that is valid only when quoted.
    FConnection->ExecSQL("CREATE TABLE t1 (id integer, name varchar(20))");
    FConnection->ExecSQL("CREATE TABLE t2 (a integer)");
    FConnection->ExecSQL("CREATE TABLE \"MixedCase\" (m integer)");
    FConnection->ExecSQL("CREATE TABLE \"order\" (o integer)");
  }
  void TearDown() override {
    // The metadata goes first, while the connection it points to is alive. The connection is then
    // still needed to drop the schema, and CASCADE takes the tables along.
    FDatabase.reset();
    if (FConnection && !FSchema.isEmpty()) FConnection->ExecSQL("DROP SCHEMA " + FSchema + " CASCADE");
  }
  TMetaTestTables* Tables() { return FDatabase->GetTables(); }

  // The order of the members matters: the server kind outlives the database object, and so does
  // the connection, as members are destroyed in reverse order.
  TCurrentServerKind FKind{TMetaTestClassManager::ClassRef()};
  QTemporaryDir FDir;
  TOwned<TZeosConnection> FConnection;
  QString FSchema;
  TOwned<TMetaTestDatabase> FDatabase;
};

TEST_P(MetaLookup, RowsAttachToTheirOwnersAndColumnsOfAViewNotLoadedAreIgnored) {
  FConnection->ExecSQL("CREATE VIEW v1 AS SELECT id, name FROM t1");
  // Makes the column query return the view's columns as well, although the table query does not
  // list the view. These rows have no owner in memory.
  FDatabase->ColumnsOfViewsToo = true;
  // Created after the setup statements, so it counts only what the refresh itself sends.
  TStatementCounter counter(FConnection.get());
  Tables()->Refresh(rfList | rfChildren, TMetadataFilter());
  ASSERT_EQ(counter.Statements.size(), 2) << "one query for the tables, one for the columns of all of them";
  EXPECT_EQ(Names(Tables()), QStringList({"MixedCase", "order", "t1", "t2"}));
  EXPECT_EQ(Tables()->FindObject("v1"), nullptr) << "the view's columns made no table";
  // The view has columns with the same names, so exactly two fields here also show that its rows
  // did not end up on the table they come from.
  EXPECT_EQ(Names(FDatabase->FindTable("t1")->GetFields()), QStringList({"id", "name"}));
  EXPECT_EQ(Names(FDatabase->FindTable("t2")->GetFields()), QStringList({"a"}));
  EXPECT_EQ(Names(FDatabase->FindTable("MixedCase")->GetFields()), QStringList({"m"}));
}

TEST_P(MetaLookup, ALoadWithoutALiveConnectionRaisesAndLeavesTheListAsItWas) {
  Tables()->RefreshAll();
  // The stamp and the object pointer are kept for comparison: after a failed load the list must
  // hold the very same object, not a fresh one with an equal name.
  const qint64 stamp = Tables()->GetRefreshStamp();
  ASSERT_NE(stamp, 0);
  TMetaObject* t1 = Tables()->FindObject("t1");

  // First case: no connection at all. The second case below has a connection object that is set
  // but disconnected, and both must raise the same exception type.
  FDatabase->SetConnection(nullptr, GetParam(), FSchema);
  EXPECT_THROW(Tables()->RefreshAll(), EInvalidConnectionState);
  EXPECT_EQ(Tables()->GetRefreshStamp(), stamp);
  EXPECT_FALSE(Tables()->IsRefreshing());
  EXPECT_EQ(Tables()->FindObject("t1"), t1);

  FDatabase->SetConnection(FConnection.get(), GetParam(), FSchema);
  FConnection->Disconnect();
  // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
  try {
    Tables()->RefreshAll();
    ADD_FAILURE() << "a disconnected connection must raise";
  } catch (const EInvalidConnectionState& error) {
    EXPECT_TRUE(error.Message().contains("not connected")) << error.Message().toStdString();
  }
  EXPECT_EQ(Names(Tables()), QStringList({"MixedCase", "order", "t1", "t2"}));
  // Connects again because TearDown needs a live connection to drop the schema. The search path
  // belongs to the PostgreSQL session, so the new session has to be given it again.
  FConnection->Connect();
  if (!FSchema.isEmpty()) FConnection->ExecSQL("SET search_path TO " + FSchema);
}

TEST_P(MetaLookup, AnErrorOfAnyKindPutsTheListsBackAndReachesTheCaller) {
  // Set before the first load, so the good load and the failing one both build TThrowingTable
  // objects; with ordinary widths these load normally.
  Tables()->SetItemClass(TThrowingTable::ClassRef());
  Tables()->RefreshAll();
  const QStringList before = Names(Tables());
  const qint64 stamp = Tables()->GetRefreshStamp();
  // The catalog now gives one row a width that fails its object with a foreign exception.
  FDatabase->TablesQueryOverride =
      GetParam() == TMetaTestDatabase::SQLite
          ? "SELECT name AS \"Name\", CASE name WHEN 't2' THEN 13 ELSE 1 END AS \"Width\" FROM sqlite_master"
            " WHERE type = 'table' ORDER BY name"
          : QStringLiteral(
                "SELECT c.oid AS \"OID\", c.relname AS \"Name\", CASE c.relname WHEN 't2' THEN 13 ELSE 1"
                " END AS \"Width\" FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                " WHERE c.relkind = 'r' AND n.nspname = '%1' ORDER BY c.relname")
                .arg(FSchema);
  // The rows come ordered by name and only t2 gets width 13, so MixedCase, order and t1 have been
  // read when the error strikes. The caller must receive the original exception type, not a
  // wrapped one.
  EXPECT_THROW(Tables()->RefreshAll(), std::runtime_error);
  EXPECT_FALSE(Tables()->IsRefreshing()) << "the list must not stay refreshing";
  EXPECT_EQ(Tables()->GetRefreshStamp(), stamp);
  EXPECT_EQ(Names(Tables()), before);
  // The next good load works as usual.
  FDatabase->TablesQueryOverride.clear();
  FConnection->ExecSQL("DROP TABLE t2");
  Tables()->RefreshAll();
  // t2 was dropped in between, so its absence proves that this load read the catalog again and did
  // not just keep the restored list.
  EXPECT_EQ(Names(Tables()), QStringList({"MixedCase", "order", "t1"}));
}

TEST_P(MetaLookup, NamesFindTheSameObjectQuotedFoldedOrPlain) {
  Tables()->RefreshAll();
  TMetaObject* t1 = Tables()->FindObject("t1");
  TMetaObject* mixed = Tables()->FindObject("MixedCase");
  // Both must exist before they are compared with, or a look-up that finds nothing would match a
  // null pointer and pass.
  ASSERT_TRUE(t1 && mixed);
  EXPECT_EQ(FDatabase->FindObjectByName("t1"), t1);
  EXPECT_EQ(FDatabase->FindObjectByName("\"t1\""), t1);
  EXPECT_EQ(FDatabase->FindObjectByName("\"MixedCase\""), mixed);
  // Folding: an unquoted name is folded as the profile says, a quoted one is taken exactly.
  FDatabase->UseLowerCase = true;
  // With lower-case folding T1 becomes t1 before the search. The quoted mixed-case name on the
  // next line skips the folding and must still match.
  EXPECT_EQ(FDatabase->FindObjectByName("T1"), t1);
  EXPECT_EQ(FDatabase->FindObjectByName("\"MixedCase\""), mixed);
  FDatabase->UseLowerCase = false;
  FDatabase->UseUpperCase = true;
  // With upper-case folding t1 is searched as T1. PostgreSQL tells the two apart and finds nothing
  // unless the name is quoted, while SQLite matches them anyway.
  if (GetParam() == TMetaTestDatabase::PostgreSQL) {
    EXPECT_EQ(FDatabase->FindObjectByName("t1"), nullptr) << "T1 is another name on a case-sensitive server";
    EXPECT_EQ(FDatabase->FindObjectByName("\"t1\""), t1);
  } else {
    EXPECT_EQ(FDatabase->FindObjectByName("t1"), t1) << "SQLite compares names without regard to case";
  }
  FDatabase->UseUpperCase = false;
  // A schema-qualified name on a server without schemas finds nothing.
  EXPECT_EQ(FDatabase->FindObjectByName("t1", "public"), nullptr);
  // The qualifier inside the text is split off and treated like the separate argument above, so
  // the schema is not silently dropped to find t1.
  EXPECT_EQ(FDatabase->FindObjectByName("public.t1"), nullptr);
  EXPECT_EQ(FDatabase->FindTableOrView("t2"), Tables()->FindObject("t2"));
  EXPECT_EQ(FDatabase->FindObjectByName("nothing"), nullptr);
}

TEST_P(MetaLookup, NameListsLeaveOutReservedWordsAndNeedAConnection) {
  Tables()->RefreshAll();
  TWideStringList names;
  FDatabase->GetAllObjectNames(&names, true);
  QStringList listed = names.ToStringList();
  EXPECT_TRUE(listed.contains("t1") && listed.contains("MixedCase"));
  EXPECT_FALSE(listed.contains("order")) << "a table named like a reserved word is left out";
  // The position comes from the copied string list but is used on the original. That works because
  // the copy keeps the order.
  const int t1 = listed.indexOf("t1");
  EXPECT_EQ(names.GetObject(t1), Tables()->FindObject("t1"));
  // The tables are still in memory at this point, so the empty result comes from the connection
  // state and not from an empty list.
  FConnection->Disconnect();
  TWideStringList none;
  FDatabase->GetAllObjectNames(&none, false);
  EXPECT_EQ(none.GetCount(), 0) << "a disconnected database lists nothing";
  FConnection->Connect();

  // Builds the set of names that the checks below ask. Quotes around a name are taken off for the
  // comparison, so the quoted MixedCase is known too.
  FDatabase->FillKnownNames();
  EXPECT_TRUE(FDatabase->IsKnownObjectName("t2"));
  EXPECT_TRUE(FDatabase->IsKnownObjectName("\"MixedCase\""));
  EXPECT_FALSE(FDatabase->IsKnownObjectName("t9"));

  TWideStringList types;
  FDatabase->GetDataTypeNameList(&types);
  EXPECT_EQ(types.ToStringList(), QStringList({"INTEGER", "TEXT", "VARCHAR"}));
}

TEST_P(MetaLookup, ClassRefreshesPassTheirFilterOn) {
  TMetadataFilter filter;
  // One identifier restricts the load to t2. The list then holds that table alone, although the
  // catalog has four.
  filter.Objects = {TObjectIdentifier{"t2"}};
  FDatabase->RefreshClasses({TMetaTestTable::ClassRef()}, filter, rfList);
  EXPECT_EQ(Names(Tables()), QStringList({"t2"})) << "only the filtered table was read";
  // The qualified call reaches the base method, which the test kind hides with its own
  // GetTables(). A filtered load must not pass for a complete one: asking this way reads the rest
  // and ends with all four tables.
  TMetaObjectList* tables = FDatabase->TMetaDatabase::GetTables(true);
  ASSERT_EQ(tables, Tables());
  EXPECT_EQ(Names(tables), QStringList({"MixedCase", "order", "t1", "t2"}));
}

TEST_P(MetaLookup, TheOrderedSelectOfNamedColumnsQuotesThemAndRunsOnTheServer) {
  FConnection->ExecSQL(
      "CREATE TABLE wide (id integer, \"Mixed Name\" varchar(10), \"order\" integer, extra integer)");
  FConnection->ExecSQL("INSERT INTO wide VALUES (2, 'b', 20, 0), (1, 'a', 10, 0)");
  // The children are loaded as well, because the named columns are checked against the table's
  // fields when the select is built.
  Tables()->Refresh(rfList | rfChildren, TMetadataFilter());
  TMetaTestTable* wide = FDatabase->FindTable("wide");
  ASSERT_NE(wide, nullptr);
  QString sql;
  // The columns are asked for in another order than the table has them, and the sort column is not
  // among them. The statement must keep the given order and still sort by id.
  wide->BuildSelectSQLByFieldNames({"order", "Mixed Name"}, sql, "id > 0",
                                   {TOrderString{"id", odDescending}});
  EXPECT_TRUE(sql.contains("\"order\", \"Mixed Name\"")) << sql.toStdString();
  auto query = FConnection->CreateQuery();
  query->SetSQL(sql);
  query->Open();
  QStringList rows;
  for (; !query->GetEof(); query->Next()) {
    QString order, name;
    // The index follows the order of the names given above, not that of the table: 0 is "order"
    // and 1 is "Mixed Name". The row with id 2 gives 20|b and comes first because the sort is
    // descending.
    query->GetFieldAsStringByIndex(0, order);
    query->GetFieldAsStringByIndex(1, name);
    rows << order + "|" + name;
  }
  EXPECT_EQ(rows, QStringList({"20|b", "10|a"}));
  EXPECT_THROW(
      wide->BuildSelectSQLByFieldNames({"id", "missing"}, sql, QString(), {TOrderString{"id", odNone}}),
      EFieldDoesNotExistError);
  // An empty sort list is refused with its own exception, since the ordered select needs at least
  // one column to sort by.
  EXPECT_THROW(wide->BuildSelectSQLByFieldNames({"id"}, sql, QString(), {}), EArgumentIsEmptyError);

  wide->GetCountSQL(sql);
  auto count = FConnection->CreateQuery();
  count->SetSQL(sql);
  count->Open();
  EXPECT_EQ(count->GetFieldAsInt64ByIndex(0), 2);

  // Reordering keeps the named columns in the order of the names and drops the others.
  wide->ReorderFields({"extra", "id"});
  EXPECT_EQ(Names(wide->GetFields()), QStringList({"extra", "id"}));
  // Fields that are not named are removed, so a pointer to such a field taken earlier must not be
  // used after the reordering.
  EXPECT_EQ(wide->FindField("order"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, MetaLookup,
                         ::testing::Values(TMetaTestDatabase::SQLite, TMetaTestDatabase::PostgreSQL),
                         [](const auto& info) {
                           // Gives the engine's name as the suffix of each test name, so reports
                           // show it instead of a bare index.
                           return info.param == TMetaTestDatabase::SQLite ? "SQLite" : "PostgreSQL";
                         });

// A database with a list of types, held in memory.
class TTypesDatabase : public TMetaTestDatabase {
  VG_OBJECT(TTypesDatabase, TMetaTestDatabase)
 public:
  // Sets up the list with its list class and item class. The same call with false in the
  // destructor undoes it, and runs while FTypes still exists because members are destroyed after
  // the destructor body.
  explicit TTypesDatabase(TVGObject* parent = nullptr) : TMetaTestDatabase(parent) {
    SetupChildList(true, FTypes, -1, false, TMetaTypes::ClassRef(), TMetaType::ClassRef());
  }
  ~TTypesDatabase() override { SetupChildList(false, FTypes, -1, false, {}, {}); }
  TMetaObject* AddType(const QString& name, qint64 oid) {
    // The list creates and keeps the type; the caller gets a plain pointer that is valid until the
    // type is removed.
    auto* type = static_cast<TMetaObject*>(FTypes->AddNew());
    type->SetObjectName(name);
    type->SetOID(oid);
    return type;
  }
  TMetaObjectList* Types() { return FTypes.get(); }

 private:
  TOwned<TMetaObjectList> FTypes;
};

TEST(MetaTypeCache, TypesFoundByIdentifierAreCachedUntilTheyAreFreed) {
  // Declared before the database so that it is in force when the database is created and is
  // destroyed after it.
  TCurrentServerKind kind{TMetaTestClassManager::ClassRef()};
  auto database = MakeOwned<TTypesDatabase>();
  TMetaObject* point = database->AddType("point", 600);
  TMetaObject* big = database->AddType("big", 3000000000LL);
  EXPECT_EQ(database->FindTypeByOID(600), point);
  // Kept in a signed 32-bit integer, 3000000000 would wrap to 3000000000 - 4294967296 =
  // -1294967296 and miss the type.
  EXPECT_EQ(database->FindTypeByOID(3000000000LL), big) << "identifiers above 2^31 - 1 are found too";
  // The same identifier again: the first look-up stored the type, so this one can be answered from
  // the cache and must give the same object.
  EXPECT_EQ(database->FindTypeByOID(600), point);
  EXPECT_EQ(database->FindTypeByOID(7), nullptr);
  // A refresh that frees a cached type must not leave the cache answering it.
  database->Types()->Remove(point);
  // The pointer kept in the test is dangling from here on. A cache entry left behind would hand
  // out just such a pointer.
  EXPECT_EQ(database->FindTypeByOID(600), nullptr);
  EXPECT_EQ(database->FindTypeByOID(3000000000LL), big);
}

// ---------------------------------------------------------------------------------------------------
// Two schemas on PostgreSQL

class TSchemaTestNameSpace : public TMetaNameSpace {
 public:
  // Declares tables as the children of a schema, which is what lets the database gather the tables
  // of its schemas into a union.
  struct TClassMethods : TMetaNameSpace::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int) const override {
      classes.Add(TMetaTestTable::ClassRef());
    }
  };
  VG_OBJECT(TSchemaTestNameSpace, TMetaNameSpace)
 public:
  using TMetaNameSpace::TMetaNameSpace;
  // The schema's table list comes from the class manager: the test kind's tables.
  TMetaTestTables* GetTables() { return static_cast<TMetaTestTables*>(TMetaNameSpace::GetTables()); }
};

// A database with the two scratch schemas of the test.
class TSchemaTestDatabase : public TMetaTestDatabase {
  VG_OBJECT(TSchemaTestDatabase, TMetaTestDatabase)
 public:
  using TMetaTestDatabase::TMetaTestDatabase;
  // Turns on the handling of schemas: names get a schema in front, and look-ups search the lists
  // of the schemas.
  bool HasNameSpaces() override { return true; }
  // Static because the query manager's methods have no access to the fixture. SetUp must fill it
  // before anything is loaded, as the catalog queries are built from it.
  static inline QStringList Schemas;
};

class TSchemaTestQueryManager : public TMetaTestQueryManager {
 public:
  struct TClassMethods : TMetaTestQueryManager::TClassMethods {
    void GetNameSpacesQuery(TMetaObject*, TMetaDatabase*, TVGObjectClass, int, TMetadataFilter&,
                            QString& text) const override {
      // The join supplies the inner quotes and the template the outer ones, so schemas a and b
      // become IN ('a', 'b'). Sorting by name fixes the positions that Schema(index) relies on.
      text = QStringLiteral(
                 "SELECT nspname AS \"Name\" FROM pg_namespace WHERE nspname IN ('%1') ORDER BY nspname")
                 .arg(TSchemaTestDatabase::Schemas.join("', '"));
    }
    void GetTablesQuery(TMetaObject* object, TMetaDatabase*, TVGObjectClass, int, TMetadataFilter&,
                        QString& text) const override {
      // One schema's tables, or those of every schema with their schema as container.
      const bool oneSchema = object && object->InheritsFrom(TMetaNameSpace::StaticClass());
      // With a schema as owner the IN list holds its name alone; otherwise it holds both. ContName
      // tells the loader which schema each row belongs to, so one query can fill the lists of
      // both.
      text = QStringLiteral(
                 "SELECT c.oid AS \"OID\", c.relname AS \"Name\", n.nspname AS \"ContName\""
                 " FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                 " WHERE c.relkind = 'r' AND n.nspname IN ('%1') ORDER BY n.nspname, c.relname")
                 .arg(oneSchema ? object->GetName() : TSchemaTestDatabase::Schemas.join("', '"));
    }
  };
  VG_QUERY_MANAGER(TSchemaTestQueryManager, TMetaTestQueryManager)
};

// Ties the test classes together: while this manager is current, the database, schema and query
// classes come from here, and the rest from the test kind.
class TSchemaTestClassManager : public TMetaTestClassManager {
 public:
  struct TClassMethods : TMetaTestClassManager::TClassMethods {
    TDBACoreQueryManagerClass GetQueryManagerClass() const override {
      return TSchemaTestQueryManager::ClassRef();
    }
    TVGObjectClass GetDatabaseClass() const override { return TSchemaTestDatabase::ClassRef(); }
    TVGObjectClass GetNameSpaceClass() const override { return TSchemaTestNameSpace::ClassRef(); }
    TVGObjectClass GetNameSpacesClass() const override { return TMetaNameSpaces::ClassRef(); }
  };
  VG_CLASS_MANAGER(TSchemaTestClassManager, TMetaTestClassManager)
};

// Records how often a refresh was announced and the flags of the last announcement, so a test can
// tell one notice from several.
struct TRefreshCount {
  int Count = 0;
  int Flags = 0;
  void Refreshed(TObject*, int flags) {
    ++Count;
    Flags = flags;
  }
};

class MetaSchemas : public ::testing::Test {
 protected:
  void SetUp() override {
    FConnection = ConnectPostgreSQL();
    if (!FConnection) GTEST_SKIP() << "no PostgreSQL test server (DB2PCP_TEST_PG_HOST)";
    // Ten hex digits of a random identifier keep runs on the same server apart. This format has no
    // braces or dashes, so the schema names need no quotes.
    const QString run = QUuid::createUuid().toString(QUuid::Id128).left(10);
    // The prefixes make the first name sort before the second whatever the digits are, so index 0
    // here is also item 0 of the loaded schema list.
    TSchemaTestDatabase::Schemas = {"m2a_" + run, "m2b_" + run};
    for (const QString& schema : TSchemaTestDatabase::Schemas)
      FConnection->ExecSQL("CREATE SCHEMA " + schema);
    const QString a = TSchemaTestDatabase::Schemas[0], b = TSchemaTestDatabase::Schemas[1];
    // Both schemas have a t1, which only a qualified name can tell apart, and each has one table
    // whose name is unique.
    FConnection->ExecSQL("CREATE TABLE " + a + ".t1 (x integer)");
    FConnection->ExecSQL("CREATE TABLE " + a + ".only_a (x integer)");
    FConnection->ExecSQL("CREATE TABLE " + b + ".t1 (y integer)");
    FConnection->ExecSQL("CREATE TABLE " + b + ".only_b (y integer)");
    FDatabase = MakeOwned<TSchemaTestDatabase>();
    FDatabase->SetConnection(FConnection.get(), TMetaTestDatabase::PostgreSQL, a);
    FDatabase->GetNameSpaces()->RefreshAll();
    ASSERT_EQ(FDatabase->GetNameSpaces()->GetCount(), 2);
  }
  void TearDown() override {
    // Releases the metadata before its connection is used to drop the schemas. After a skipped
    // setup there is no connection, and the drops are left out.
    FDatabase.reset();
    if (FConnection)
      for (const QString& schema : TSchemaTestDatabase::Schemas)
        FConnection->ExecSQL("DROP SCHEMA " + schema + " CASCADE");
  }
  TSchemaTestNameSpace* Schema(int index) {
    return static_cast<TSchemaTestNameSpace*>(FDatabase->GetNameSpaces()->GetItem(index));
  }

  TCurrentServerKind FKind{TSchemaTestClassManager::ClassRef()};
  TOwned<TZeosConnection> FConnection;
  TOwned<TSchemaTestDatabase> FDatabase;
};

TEST_F(MetaSchemas, AUnionOverTheTablesOfTwoSchemasRefreshesOnceAndTellsOnce) {
  // The unions are built first; without this step the list has no union for tables to be found.
  FDatabase->CollectUnions();
  auto* tables =
      dynamic_cast<TMetaUnion*>(FDatabase->GetUnionList()->FindByItemClass(TMetaTestTable::ClassRef()));
  ASSERT_NE(tables, nullptr);
  TRefreshCount heard;
  // The counter is no TObject; the cast address only serves to identify the listener, and the same
  // one must be given again to remove it.
  tables->AddRefreshListener(reinterpret_cast<TObject*>(&heard),
                             TRefreshEvent::Bind<&TRefreshCount::Refreshed>(&heard));
  TStatementCounter counter(FConnection.get());
  tables->Refresh(rfList, TMetadataFilter());
  // One statement for both schemas: the union asks for the tables of all its lists together,
  // instead of one query per schema.
  EXPECT_EQ(counter.Statements.size(), 1) << counter.Statements.join("\n").toStdString();
  EXPECT_EQ(heard.Count, 1);
  EXPECT_EQ(heard.Flags, rfList);
  EXPECT_NE(tables->GetRefreshStamp(), 0);
  // The rows went to the lists of their own schemas, so t1 shows up in both, and the union counts
  // 2 + 2 = 4 tables.
  EXPECT_EQ(Names(Schema(0)->GetTables()), QStringList({"only_a", "t1"}));
  EXPECT_EQ(Names(Schema(1)->GetTables()), QStringList({"only_b", "t1"}));
  EXPECT_EQ(tables->GetCount(), 4);
  EXPECT_TRUE(Schema(0)->GetTables()->IsRefreshed() && Schema(1)->GetTables()->IsRefreshed());

  // A refresh inside a refresh of the same union tells nothing until the outer one ends.
  tables->BeginRefresh();
  // The inner refresh ends while the outer one is still open, so the count stays at 1. Only the
  // closing EndRefresh raises it to 2.
  tables->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(heard.Count, 1);
  tables->EndRefresh(rfList);
  EXPECT_EQ(heard.Count, 2);
  // Needed before the test returns, since the counter is a local variable and the database lives
  // on until TearDown.
  tables->RemoveRefreshListener(reinterpret_cast<TObject*>(&heard));
}

TEST_F(MetaSchemas, QualifiedAndPlainNamesFindTheSameObject) {
  FDatabase->CollectUnions();
  FDatabase->GetUnionList()->FindByItemClass(TMetaTestTable::ClassRef());
  // Refreshes each schema's list on its own, which takes the branch of the query that names a
  // single schema.
  for (int i = 0; i < 2; ++i) Schema(i)->GetTables()->RefreshAll();
  const QString a = TSchemaTestDatabase::Schemas[0], b = TSchemaTestDatabase::Schemas[1];
  TMetaObject* t1a = Schema(0)->GetTables()->FindObject("t1");
  TMetaObject* t1b = Schema(1)->GetTables()->FindObject("t1");
  // The two tables share their name, so they must be different objects for the qualified look-ups
  // below to prove anything.
  ASSERT_TRUE(t1a && t1b && t1a != t1b);
  EXPECT_EQ(FDatabase->FindObjectByName("t1", a), t1a);
  EXPECT_EQ(FDatabase->FindObjectByName("t1", b), t1b);
  EXPECT_EQ(FDatabase->FindObjectByName(a + ".t1"), t1a);
  EXPECT_EQ(FDatabase->FindObjectByName("\"" + b + "\".\"t1\""), t1b);
  FDatabase->UseLowerCase = true;
  // Folding applies to each part of a qualified name on its own: both upper-case parts are lowered
  // here, while in the next check the quoted schema stays in upper case and matches nothing.
  EXPECT_EQ(FDatabase->FindObjectByName(a.toUpper() + ".T1"), t1a);
  EXPECT_EQ(FDatabase->FindObjectByName("\"" + a.toUpper() + "\".t1"), nullptr) << "a quoted name is exact";
  FDatabase->UseLowerCase = false;
  // A plain name not in the database's own lists is found through the unions of the schemas.
  EXPECT_EQ(FDatabase->FindObjectByName("only_b"), Schema(1)->GetTables()->FindObject("only_b"));
  // The search is limited to the schema given, so only_a is found in the first one and is not
  // picked up from there when the second is asked.
  EXPECT_EQ(FDatabase->FindSchemaTable(a, "only_a"), Schema(0)->GetTables()->FindObject("only_a"));
  EXPECT_EQ(FDatabase->FindSchemaTable(b, "only_a"), nullptr);
  // Statements name each table under its schema.
  EXPECT_EQ(t1b->GetDisplayName(1), b + ".t1");
  EXPECT_EQ(t1b->GetQualifiedName(), b + ".t1");
}

}  // namespace
