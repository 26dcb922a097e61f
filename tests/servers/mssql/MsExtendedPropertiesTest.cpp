// The extended-property queries of MS SQL objects: from 2005 sys.extended_properties joined to the
// owner's catalog view (plain, schema and sub-object shapes), narrowed to the owner and its schema
// by id once read, else by name; every other owner, and every owner on 2000, through
// fn_listextendedproperty; the description never among them. Texts parsed by the T-SQL grammar;
// rows of a recorded catalog (tests/fixtures/mssql/server.sql) load into a table's list.

#include "MetaField.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLColumns.h"
#include "MsSQLDatabase.h"
#include "MsSQLExtendedProperties.h"
#include "MsSQLQueryManager.h"
#include "MsSQLTables.h"
#include "QStringPrinter.h"
#include "SQLGrammarTestUtils.h"
#include "uMSSql.h"
#include "uMsSQLConnectionOptions.h"
#include "uVersion.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class MsExtendedProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    Version(10);
    Db->SetHasExtendedProperties(true);
    Schema = Add(Db, Manager->ClassMethods()->GetNameSpaceClass(), u"dbo"_s);
    Table = Add(Schema, Manager->ClassMethods()->GetTableClass(), u"orders"_s);
    Column = Add(Table, TMsField::ClassRef(), u"am't"_s);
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
  // The query of the properties list of objects of the parent class, refreshed from the object.
  QString Query(TMetaObject* object, TVGObjectClass parentClass, int flags = kMsDetailsFlag) {
    TMetadataFilter filter;
    QString text;
    GetMsQueryManager()->BuildObjectListQuery(TMsExtendedProperty::ClassRef(), object, Db, parentClass, flags,
                                              filter, text);
    return text;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMetaDatabase> Owned;
  TMsDataBase* Db = nullptr;
  TMetaObject* Schema = nullptr;
  TMetaObject* Table = nullptr;
  TMetaObject* Column = nullptr;
};

const QString kTableProperties2008 = QStringLiteral(
    "SELECT p.name AS name, CAST(p.value AS nvarchar(max)) AS value, o.name AS contname, s.name AS "
    "contcontname, "
    "o.object_id AS contoid, s.schema_id AS contcontoid FROM sys.extended_properties p  INNER JOIN "
    "sys.objects o "
    "ON (p.major_id = o.object_id) INNER JOIN sys.schemas s ON (o.schema_id = s.schema_id) WHERE "
    "(o.type='U') AND "
    "(p.minor_id = 0) AND (p.class = 1) AND (p.name <> N'MS_Description') AND (s.schema_id = 1) AND "
    "(o.object_id = 101)");

}  // namespace

// A table's properties from the catalog view, narrowed by its schema's and its own id once read and
// by names before; a schema's tables all at once; a column's by its table and its name.
TEST_F(MsExtendedProperties, ShapesOf2005AndLater) {
  TSQLParse<TMSSQLGrammar> parse;
  Schema->SetOID(1);
  Table->SetOID(101);
  EXPECT_EQ(Query(Table, Table->GetObjectClass()), kTableProperties2008);
  // Every table of the schema: no object condition.
  const QString all = Query(Schema, Table->GetObjectClass());
  EXPECT_TRUE(all.endsWith(u"(p.name <> N'MS_Description') AND (s.schema_id = 1)"_s)) << all.toStdString();
  // Not read yet: by name.
  Table->SetOID(0);
  Schema->SetOID(0);
  const QString byName = Query(Table, Table->GetObjectClass());
  EXPECT_TRUE(byName.endsWith(u"(s.name = N'dbo') AND (o.name = N'orders')"_s)) << byName.toStdString();
  // A column: the sub-object shape, narrowed by its table and its name.
  const QString column = Query(Column, Column->GetObjectClass());
  EXPECT_TRUE(
      column.contains(u"INNER JOIN sys.columns so ON (p.major_id = so.object_id) AND (p.minor_id = "
                      "so.column_id)"_s))
      << column.toStdString();
  EXPECT_TRUE(column.contains(u"s.name AS contcontcontname"_s)) << column.toStdString();
  EXPECT_TRUE(column.endsWith(u"(o.name = N'orders') AND (so.name = N'am''t')"_s)) << column.toStdString();
  // The database's own, and a kind without a view (an index): the function, only with details.
  const QString database = Query(Db, Db->GetObjectClass());
  EXPECT_EQ(
      database,
      "SELECT p.name AS name, CAST(p.value AS nvarchar(max)) AS value FROM sys.extended_properties p WHERE "
      "(p.class = 0) AND (p.name <> N'MS_Description')");
  EXPECT_EQ(Query(Db, Table->GetObjectClass()), "")
      << "the lists of the database's objects go by their owners";
  for (const QString& sql : {kTableProperties2008, all, byName, column, database})
    EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();
  Db->SetHasExtendedProperties(false);
  EXPECT_EQ(Query(Table, Table->GetObjectClass()), "");
  EXPECT_EQ(Query(Column, Column->GetObjectClass()), "");
}

// On 2000 every owner goes through fn_listextendedproperty with its levels, as literals with
// quotes doubled, and only for the owner itself with details.
TEST_F(MsExtendedProperties, FunctionFormOf2000) {
  Version(8);
  const QString column = Query(Column, Column->GetObjectClass());
  EXPECT_EQ(
      column,
      "SELECT name, CAST(value AS nvarchar(4000)) AS value, CAST(SQL_VARIANT_PROPERTY(value, 'BaseType') AS "
      "nvarchar(128)) AS value_type, DATALENGTH(value) AS value_bytes FROM "
      "::fn_listextendedproperty(NULL,\r\n"
      "  N'USER', N'dbo',\r\n  N'TABLE', N'orders',\r\n  N'COLUMN', N'am''t')");
  EXPECT_TRUE(TSQLParse<TMSSQLGrammar>().Parse(column)) << column.toStdString();
  EXPECT_EQ(Query(Column, Column->GetObjectClass(), 0), "") << "details only";
  EXPECT_EQ(Query(Table, Column->GetObjectClass()), "") << "only the owner itself";
}

// The rows of a table's properties load into its list: the description stays out, values arrive
// whole.
TEST_F(MsExtendedProperties, TableRowsLoadIntoItsList) {
  Schema->SetOID(1);
  Table->SetOID(101);
  TRecordedServer server({sMsDefaultDriver});
  server.UseFixture(u"mssql/server.sql"_s);
  server.On(kTableProperties2008)
      .ReturnsFixture(
          u"SELECT p.name AS name, p.value AS value, o.name AS contname, s.name AS contcontname, "
          "o.object_id AS contoid, s.schema_id AS contcontoid FROM extended_properties p JOIN "
          "all_objects o ON p.major_id = o.object_id JOIN schemas s ON o.schema_id = s.schema_id WHERE "
          "o.type = 'U' AND p.minor_id = 0 AND p.class = 1 AND p.name <> 'MS_Description' AND "
          "s.schema_id = 1 AND o.object_id = 101"_s);
  TOwned<TMsConnection> connection = ConnectMs(server);
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL(Query(Table, Table->GetObjectClass()));
  query->Open();
  auto* table = dynamic_cast<TMsTable*>(Table);
  ASSERT_NE(table, nullptr);
  TMsExtendedProperties* list = table->GetExtendedPropertiesContainer()->GetExtendedProperties();
  for (; !query->GetEof(); query->Next()) {
    if (!list->AcceptQueryRow(query.get())) continue;
    auto* property = dynamic_cast<TMsExtendedProperty*>(static_cast<TVGObject*>(list->AddNew()));
    property->LoadRow(query.get(), kMsDetailsFlag);
  }
  connection->Disconnect();
  ASSERT_EQ(list->GetCount(), 1);
  auto* loaded = dynamic_cast<TMsExtendedProperty*>(list->GetMetaItem(0));
  EXPECT_EQ(loaded->GetName(), "owner's note");
  EXPECT_EQ(loaded->GetValue(), "it's 😀 日本");
}
