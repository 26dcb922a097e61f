// The MS SQL dependency queries: their texts on 2000, 2005 and Azure parsed by the T-SQL grammar,
// a name holding a quote and a percent sign written once as a literal, the choice of query by the
// object's kind, and the rows of a recorded catalog (tests/fixtures/mssql/server.sql) turned into
// the loaded objects they name: a table's trigger, a column under its table or view, a type's
// column ('CL') and parameter ('PR').

#include "MetaDependencies.h"
#include "MetaField.h"
#include "MetaRoutines.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLColumns.h"
#include "MsSQLDatabase.h"
#include "MsSQLDependencies.h"
#include "MsSQLQueryManager.h"
#include "MsSQLRoutines.h"
#include "MsSQLTriggers.h"
#include "QStringPrinter.h"
#include "RecordedEngine.h"
#include "SQLGrammarTestUtils.h"
#include "uMSSql.h"
#include "uMsSQLConnectionOptions.h"
#include "uVersion.h"

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

namespace {

const TMsQueryManager::TClassMethods* Qm() {
  return GetMsQueryManager();
}

class MsDependencies : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    Version(10);
    Schema = Add(Db, Manager->ClassMethods()->GetNameSpaceClass(), u"dbo"_s);
    Table = Add(Schema, Manager->ClassMethods()->GetTableClass(), u"orders"_s);
    View = Add(Schema, Manager->ClassMethods()->GetViewClass(), u"v_orders"_s);
    Procedure = Add(Schema, TMsProcedure::ClassRef(), u"p_total"_s);
    Rule = Add(Schema, TMsRule::ClassRef(), u"positive"_s);
    TableAmount = Add(Table, TMsField::ClassRef(), u"amount"_s);
    ViewAmount = Add(View, TMsField::ClassRef(), u"amount"_s);
    Trigger = Add(Table, TMsTrigger::ClassRef(), u"trg_orders"_s);
    Total = Add(Procedure, TMsParameter::ClassRef(), u"@total"_s);
  }
  void TearDown() override {
    Owned.reset();
    SetCurrentClassManager(nullptr);
  }
  void Version(int major, int engineEdition = 3) {
    Db->GetHost()->SetServerVersion(PackServerVersion(major, 0, 0, 0));
    Db->SetEngineEdition(engineEdition);
  }
  static TMetaObject* Add(TMetaObject* parent, TVGObjectClass cls, const QString& name) {
    TMetaObjectList* list = parent->FindChildMetaList(cls);
    EXPECT_NE(list, nullptr) << cls.ClassName().toStdString();
    if (!list) return nullptr;
    auto* object = static_cast<TMetaObject*>(static_cast<TVGObject*>(list->AddNew()));
    object->SetObjectName(name);
    object->CreateChildLists();
    object->SetNew(false);
    return object;
  }
  QString Dependents(TMetaObject* object) {
    QString sql;
    Qm()->GetDependentObjectsQuery(object, Db, sql);
    return sql;
  }
  QString Dependencies(TMetaObject* object) {
    QString sql;
    Qm()->GetObjectDependenciesQuery(object, Db, sql);
    return sql;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMetaDatabase> Owned;
  TMsDataBase* Db = nullptr;
  TMetaObject* Schema = nullptr;
  TMetaObject* Table = nullptr;
  TMetaObject* View = nullptr;
  TMetaObject* Procedure = nullptr;
  TMetaObject* Rule = nullptr;
  TMetaObject* TableAmount = nullptr;
  TMetaObject* ViewAmount = nullptr;
  TMetaObject* Trigger = nullptr;
  TMetaObject* Total = nullptr;
};

// The rows of a SELECT over the recorded catalog.
TRecordedResult Fixture(const QString& select) {
  return TRecordedFixture::Get(u"mssql/server.sql"_s).Select(select);
}

// A literal column of the server's query: the same value in every row.
void AddConstant(TRecordedResult& result, const char* name, const char* type, const QVariant& value) {
  for (auto& row : result.Rows) row.push_back(value);
  result.Columns.push_back(RecordedColumn(QString::fromLatin1(name), QString::fromLatin1(type), false));
}

// The rows of the second SELECT of a UNION after those of the first.
void Append(TRecordedResult& result, const TRecordedResult& more) {
  result.Rows.insert(result.Rows.end(), more.Rows.begin(), more.Rows.end());
}

}  // namespace

// Every dependency query of every version branch is one statement the grammar reads, its columns
// in the group order the UNION needs; the kind decides the query.
TEST_F(MsDependencies, QueriesOfEveryBranchParse) {
  struct TBranch {
    int Major;
    int Edition;
  };
  TSQLParse<TMSSQLGrammar> parse;
  for (const TBranch& v : {TBranch{8, 3}, TBranch{9, 3}, TBranch{12, 5}}) {
    Version(v.Major, v.Edition);
    const std::string where = "version " + std::to_string(v.Major);
    QString all;
    Qm()->GetAllDependenciesQuery(Db, all);
    for (const QString& sql :
         {Dependents(Table), Dependencies(Table), Dependents(Rule), Dependencies(View), all}) {
      ASSERT_FALSE(sql.isEmpty()) << where;
      EXPECT_TRUE(parse.Parse(sql)) << where << ": " << sql.toStdString();
      EXPECT_LT(sql.indexOf(u"ref_contcontname"_s),
                sql.indexOf(u"ref_contname"_s) + (sql.contains(u"ref_"_s) ? 0 : 1))
          << sql.toStdString();
    }
    EXPECT_EQ(Dependents(Table).contains(u"sys.triggers t"_s), v.Major >= 9) << where;
    EXPECT_EQ(Dependents(Table).contains(u"sysdepends d"_s), v.Major < 9) << where;
    EXPECT_TRUE(Dependencies(Table).contains(u"OBJECT_ID(N'dbo.orders')"_s)) << where;
    // A rule lists the columns and types bound to it.
    EXPECT_TRUE(Dependents(Rule).contains(v.Major >= 9 ? u"c.rule_object_id"_s : u"c.domain"_s)) << where;
  }
  // The dependents of a table on 2005: its referrers, then its triggers.
  Version(9);
  EXPECT_EQ(
      Dependents(Table),
      "SELECT SCHEMA_NAME(o.schema_id) AS ref_contcontname, COALESCE(p.name, '') AS ref_contname, o.name AS "
      "ref_name, p.type AS ref_contobjtype, o.type AS ref_objtype FROM sys.all_objects o  LEFT OUTER JOIN "
      "sys.sql_dependencies d ON (d.object_id = o.object_id) LEFT OUTER JOIN sys.all_objects p ON "
      "(p.object_id = o.parent_object_id) WHERE (d.referenced_major_id = OBJECT_ID(N'dbo.orders'))\r\n"
      "UNION\r\n"
      "SELECT SCHEMA_NAME(o.schema_id) AS ref_contcontname, OBJECT_NAME(p.object_id) AS ref_contname, o.name "
      "AS "
      "ref_name, p.type AS ref_contobjtype, o.type AS ref_objtype FROM sys.all_objects o  INNER JOIN "
      "sys.triggers t ON (t.object_id = o.object_id) INNER JOIN sys.all_objects p ON (p.object_id = "
      "t.parent_id) WHERE (p.object_id = OBJECT_ID(N'dbo.orders'))");
  // Assemblies and the type queries exist from 2005; a type depends on nothing.
  QString sql = u"x"_s;
  Qm()->AssemblyDependentsQuery(Db, u"asm"_s, sql);
  EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();
  Qm()->AssemblyDependenciesQuery(Db, u"a'sm"_s, sql);
  EXPECT_TRUE(sql.contains(u"a2.name = N'a''sm'"_s)) << sql.toStdString();
  EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();
  Qm()->TypeDependenciesQuery(Db, Rule, sql);
  EXPECT_EQ(sql, "");
  Version(8);
  Qm()->AssemblyDependentsQuery(Db, u"asm"_s, sql);
  EXPECT_EQ(sql, "");
  Rule->SetOID(257);
  Qm()->TypeDependentsQuery(Db, Rule, sql);
  EXPECT_EQ(sql, "");
  // A DDL trigger has no OBJECT_ID: found by its plain name in sys.triggers.
  Version(9);
  Qm()->ObjectDependenciesQuery(Db, u"ddl'trg"_s, sql, true);
  EXPECT_TRUE(sql.contains(u"(SELECT object_id FROM sys.triggers WHERE name = N'ddl''trg')"_s))
      << sql.toStdString();
  EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();
}

// A name holding a quote and a percent sign goes in once as a literal (the display name, quoted
// where it needs it); the rest of the text stays as built, never formatted as a whole.
TEST_F(MsDependencies, HostileNamesStayLiterals) {
  TSQLParse<TMSSQLGrammar> parse;
  TMetaObject* odd = Add(Schema, Manager->ClassMethods()->GetTableClass(), u"it's 100%1 %0:s"_s);
  for (int major : {8, 9}) {
    Version(major);
    for (const QString& sql : {Dependents(odd), Dependencies(odd)}) {
      EXPECT_TRUE(sql.contains(u"OBJECT_ID(N'dbo.[it''s 100%1 %0:s]')"_s)) << sql.toStdString();
      EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();
    }
  }
}

// Recorded rows name loaded objects: the trigger of a table among its dependents, the table's
// column the view reads, the view's column the procedure reads, and the column and parameter of a
// user type.
TEST_F(MsDependencies, RowsNameTheLoadedObjects) {
  Version(10);
  TRecordedServer server({sMsDefaultDriver});
  // Dependents of dbo.orders: the view that reads it (no parent: COALESCE gives '') and its trigger,
  // which no module references.
  TRecordedResult dependents = Fixture(
      u"SELECT s.name AS ref_contcontname, p.name AS ref_contname, o.name AS ref_name, p.type AS "
      "ref_contobjtype, o.type AS ref_objtype FROM all_objects o JOIN schemas s ON s.schema_id = o.schema_id "
      "LEFT JOIN sql_dependencies d ON d.object_id = o.object_id LEFT JOIN all_objects p ON p.object_id = "
      "o.parent_object_id WHERE d.referenced_major_id = 101"_s);
  for (auto& row : dependents.Rows)
    if (row[1].isNull()) row[1] = QString();
  Append(dependents,
         Fixture(u"SELECT s.name AS ref_contcontname, p.name AS ref_contname, o.name AS ref_name, "
                 "p.type AS ref_contobjtype, o.type AS ref_objtype FROM all_objects o JOIN schemas s ON "
                 "s.schema_id = o.schema_id JOIN triggers t ON t.object_id = o.object_id JOIN "
                 "all_objects p ON p.object_id = t.parent_id WHERE p.object_id = 101"_s));
  server.On(Dependents(Table)).Returns(dependents.Columns, dependents.Rows);
  // What a view or procedure reads: a column (minor id not 0, so 'CL') of a table or of a view.
  const QString reads =
      u"SELECT s.name AS dep_contcontname, o.name AS dep_contname, c.name AS dep_name FROM all_objects o "
      u"JOIN "
      "schemas s ON s.schema_id = o.schema_id JOIN sql_dependencies d ON d.referenced_major_id = o.object_id "
      "JOIN all_columns c ON c.object_id = d.referenced_major_id AND c.column_id = d.referenced_minor_id "
      "WHERE "
      "d.object_id = %1"_s;
  for (const auto& [object, id] : {std::pair{View, 103}, std::pair{Procedure, 104}}) {
    TRecordedResult rows = Fixture(reads.arg(id));
    AddConstant(rows, "dep_objtype", "char(2)", u"CL"_s);
    server.On(Dependencies(object)).Returns(rows.Columns, rows.Rows);
  }
  // The users of the type dbo.money_t (user_type_id 257): a column and a parameter.
  Rule->SetOID(257);
  QString typeSql;
  Qm()->TypeDependentsQuery(Db, Rule, typeSql);
  ASSERT_FALSE(typeSql.isEmpty());
  EXPECT_TRUE(TSQLParse<TMSSQLGrammar>().Parse(typeSql)) << typeSql.toStdString();
  EXPECT_TRUE(typeSql.contains(u"UNION ALL"_s));
  TRecordedResult users = Fixture(
      u"SELECT s.name AS ref_contcontname, o.name AS ref_contname, c.name AS ref_name, o.type AS "
      u"ref_contobjtype "
      "FROM column_type_usages u JOIN all_objects o ON o.object_id = u.object_id JOIN schemas s ON "
      "s.schema_id = "
      "o.schema_id JOIN all_columns c ON c.object_id = u.object_id AND c.column_id = u.column_id WHERE "
      "u.user_type_id = 257"_s);
  AddConstant(users, "ref_objtype", "varchar(2)", u"CL"_s);
  TRecordedResult parameters = Fixture(
      u"SELECT s.name AS ref_contcontname, o.name AS ref_contname, p.name AS ref_name, o.type AS "
      u"ref_contobjtype "
      "FROM parameter_type_usages u JOIN all_objects o ON o.object_id = u.object_id JOIN schemas s ON "
      "s.schema_id "
      "= o.schema_id JOIN parameters p ON p.object_id = u.object_id AND p.parameter_id = u.parameter_id "
      "WHERE "
      "u.user_type_id = 257"_s);
  AddConstant(parameters, "ref_objtype", "varchar(2)", u"PR"_s);
  Append(users, parameters);
  server.On(typeSql).Returns(users.Columns, users.Rows);
  TOwned<TMsConnection> connection = ConnectMs(server);
  TMsRefreshDependenciesStrategy strategy(Db);
  const auto found = [&](const QString& sql, bool dependent) {
    std::vector<TMetaObject*> objects;
    TOwned<TEngQuery> query = connection->CreateQuery();
    query->SetSQL(sql);
    query->Open();
    for (; !query->GetEof(); query->Next())
      objects.push_back(dependent ? strategy.FindDependentObject(query.get())
                                  : strategy.FindDependedOnObject(query.get()));
    query->Close();
    return objects;
  };
  EXPECT_EQ(found(Dependents(Table), true), (std::vector<TMetaObject*>{View, Trigger}));
  EXPECT_EQ(found(Dependencies(View), false), (std::vector<TMetaObject*>{TableAmount}));
  // No table is named v_orders: the column is found through the view.
  EXPECT_EQ(found(Dependencies(Procedure), false), (std::vector<TMetaObject*>{ViewAmount}));
  EXPECT_EQ(found(typeSql, true), (std::vector<TMetaObject*>{TableAmount, Total}));
  connection->Disconnect();
}

// The database's dependency load runs the query of the kind on its catalog connection and links
// the objects through the module's strategy: a table is used by its view and by its trigger.
TEST_F(MsDependencies, TheDatabaseLoadsATablesDependents) {
  TRecordedServer server({sMsDefaultDriver});
  server.UseFixture(u"mssql/server.sql"_s);
  ScriptMsHostProbes(server);
  ScriptMsBanner(server, "Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)", "10.50.4000.0",
                 "Enterprise Edition (64-bit)", 3);
  TOwned<TMetaDatabase> owned = Manager->ClassMethods()->CreateDatabase();
  auto* db = dynamic_cast<TMsDataBase*>(owned.get());
  ASSERT_NE(db, nullptr);
  TConnectionOptions* options = db->GetHost()->GetConnectionOptions();
  options->SetHost(u"db1"_s);
  options->SetDatabase(u"sales"_s);
  options->SetLogin(u"sa"_s);
  options->SetPassword(u"secret"_s);
  db->GetHost()->Connect(true);
  TMetaObject* schema = db->GetNameSpaces()->FindObject(u"dbo"_s);
  if (!schema) schema = Add(db, Manager->ClassMethods()->GetNameSpaceClass(), u"dbo"_s);
  TMetaObject* table = Add(schema, Manager->ClassMethods()->GetTableClass(), u"orders"_s);
  TMetaObject* view = Add(schema, Manager->ClassMethods()->GetViewClass(), u"v_orders"_s);
  TMetaObject* trigger = Add(table, TMsTrigger::ClassRef(), u"trg_orders"_s);
  QString sql;
  Qm()->GetDependentObjectsQuery(table, db, sql);
  TRecordedResult dependents = Fixture(
      u"SELECT s.name AS ref_contcontname, p.name AS ref_contname, o.name AS ref_name, p.type AS "
      "ref_contobjtype, o.type AS ref_objtype FROM all_objects o JOIN schemas s ON s.schema_id = "
      "o.schema_id LEFT JOIN sql_dependencies d ON d.object_id = o.object_id LEFT JOIN all_objects p ON "
      "p.object_id = o.parent_object_id WHERE d.referenced_major_id = 101"_s);
  for (auto& row : dependents.Rows)
    if (row[1].isNull()) row[1] = QString();
  Append(dependents,
         Fixture(u"SELECT s.name AS ref_contcontname, p.name AS ref_contname, o.name AS ref_name, "
                 "p.type AS ref_contobjtype, o.type AS ref_objtype FROM all_objects o JOIN schemas s ON "
                 "s.schema_id = o.schema_id JOIN triggers t ON t.object_id = o.object_id JOIN "
                 "all_objects p ON p.object_id = t.parent_id WHERE p.object_id = 101"_s));
  server.On(sql).Returns(dependents.Columns, dependents.Rows);
  TDependencies dependencies;
  db->GetDependenciesManager()->LoadDependencies(
      Manager->ClassMethods()->GetRefreshDependenciesStrategyClass(), db, &dependencies, dmUsedBy, table);
  std::set<std::pair<TCoreObject*, TCoreObject*>> relations;
  for (int i = 0; i < dependencies.GetRelationCount(); ++i)
    relations.insert(
        {dependencies.GetRelation(i)->GetFirstObject(), dependencies.GetRelation(i)->GetSecondObject()});
  EXPECT_EQ(relations, (std::set<std::pair<TCoreObject*, TCoreObject*>>{{view, table}, {trigger, table}}));
  dependencies.Clear();
  db->GetHost()->SetConnected(false);
}
