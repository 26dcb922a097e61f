// The MS SQL class manager's slots and help pages, the data space of tables and indexes as their
// property sets (loaded from a recorded catalog row, written in ON clauses), and the extended
// properties of an index: read through fn_listextendedproperty from recorded rows and scripted
// with every name and value as an N'...' literal.

#include "DBAMsSQLConnection.h"
#include "DBACoreEngine.h"
#include "ExtractImp.h"
#include "MetaTable.h"
#include "MsExtractImp.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLColumns.h"
#include "MsSQLDataTypes.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLExtendedProperties.h"
#include "MsSQLQueryManager.h"
#include "MsSQLStorage.h"
#include "MsSQLTables.h"
#include "QStringPrinter.h"
#include "XSLTScriptBuilders.h"
#include "uCoreExceptions.h"
#include "uException.h"
#include "uMsSQLConnectionOptions.h"
#include "uVersion.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList Classified(const QString& script) {
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  QStringList operations;
  for (int i = 0; i < parser.GetCount(); ++i) {
    QString operation;
    parser.GetStatement(i)->GetOperation(operation);
    EXPECT_FALSE(operation.isEmpty()) << "statement " << i << " of:\n" << script.toStdString();
    operations << operation;
  }
  return operations;
}

class MsModuleClasses : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Db = NewDatabase(10);
  }
  void TearDown() override {
    Owned.clear();
    SetCurrentClassManager(nullptr);
  }
  // A database of the major version with the schema dbo and the table orders.
  TMsDataBase* NewDatabase(int major, int engineEdition = 3) {
    Owned.push_back(Manager->ClassMethods()->CreateDatabase());
    auto* db = dynamic_cast<TMsDataBase*>(Owned.back().get());
    EXPECT_NE(db, nullptr);
    db->GetHost()->SetServerVersion(PackServerVersion(major, 0, 0, 0));
    db->SetEngineEdition(engineEdition);
    db->SetHasExtendedProperties(true);
    auto* schema = static_cast<TMetaObject*>(db->GetNameSpaces()->AddNew());
    schema->SetObjectName(QStringLiteral("dbo"));
    schema->CreateChildLists();
    schema->SetNew(false);
    Table = dynamic_cast<TMsTable*>(Add(schema, Manager->ClassMethods()->GetTableClass(), "orders"));
    return db;
  }
  static TMetaObject* Add(TMetaObject* parent, TVGObjectClass cls, const char* name) {
    TMetaObjectList* list = parent->FindChildMetaList(cls);
    EXPECT_NE(list, nullptr) << cls.ClassName().toStdString();
    auto* object = static_cast<TMetaObject*>(static_cast<TVGObject*>(list->AddNew()));
    object->SetObjectName(QString::fromUtf8(name));
    object->CreateChildLists();
    object->SetNew(false);
    return object;
  }
  TMsIndex* Index(const char* name, const char* column) {
    auto* field = dynamic_cast<TMsField*>(static_cast<TVGObject*>(Table->GetFields()->AddNew()));
    field->SetObjectName(QString::fromUtf8(column));
    field->SetDataTypeName(QStringLiteral("int"));
    field->SetNew(false);
    field->ClearChanges();
    auto* index = dynamic_cast<TMsIndex*>(static_cast<TVGObject*>(Table->GetIndexes()->AddNew()));
    EXPECT_NE(index, nullptr);
    index->SetObjectName(QString::fromUtf8(name));
    index->GetColumns()->AddPart(QString::fromUtf8(column));
    index->SetNew(false);
    index->ClearChanges();
    return index;
  }
  static QString Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text;
  }
  static QString TableOptions(TMsTable* table) {
    QString text;
    table->GetTableOptionsClause(text);
    return text;
  }
  static QString IndexOptions(TMsIndex* index) {
    QString text;
    index->GetIndexOptionsClause(text);
    return text;
  }
  static TMsExtendedProperty* AddProperty(TMsIndex* index, const QString& name, const QString& value) {
    TMsExtendedProperties* list = index->GetExtendedPropertiesContainer()->GetExtendedProperties();
    auto* property = dynamic_cast<TMsExtendedProperty*>(static_cast<TVGObject*>(list->AddNew()));
    EXPECT_NE(property, nullptr);
    property->SetObjectName(name);
    property->SetValue(value);
    property->SetNew(false);
    property->ClearChanges();
    return property;
  }
  QString PropertiesQuery(TMetaObject* object, TMsDataBase* db, int flags = rfRows) {
    TMetadataFilter filter;
    QString text;
    GetMsQueryManager()->BuildObjectListQuery(TMsExtendedProperty::ClassRef(), object, db, {}, flags, filter,
                                              text);
    return text;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  std::vector<TOwned<TMetaDatabase>> Owned;
  TMsDataBase* Db = nullptr;
  TMsTable* Table = nullptr;
};

}  // namespace

TEST_F(MsModuleClasses, SlotsNameTheModulesClasses) {
  const auto* kind = Manager->ClassMethods();
  EXPECT_EQ(kind->GetRuleClass(), TMsRule::ClassRef());
  // A schema's rules are their own list, never taken for the framework's table rules.
  EXPECT_FALSE(kind->GetRulesClass().InheritsFrom(TMetaRules::StaticClass()));
  TMetaObject* schema = Table->GetNameSpace();
  EXPECT_EQ(schema->FindChildMetaList(TMsRule::ClassRef())->GetObjectClass(), TMsRules::ClassRef());
  // Checks belong to tables only.
  EXPECT_EQ(kind->GetCheckClass(TMsTable::ClassRef()), TMsCheck::ClassRef());
  EXPECT_FALSE(kind->GetCheckClass(TMsView::ClassRef()));
  EXPECT_FALSE(kind->GetCheckClass());
  EXPECT_EQ(kind->GetFieldClass(TMsView::ClassRef()), TMsViewField::ClassRef());
  EXPECT_EQ(kind->GetFieldClass(), TMsField::ClassRef());
  EXPECT_TRUE(kind->IsSystemDatabase(QStringLiteral("MSDB")));
  EXPECT_FALSE(kind->IsSystemDatabase(QStringLiteral("sales")));

  // Keepers: a column and a data type keep their own values; anything else the framework's.
  auto* field = dynamic_cast<TMsField*>(static_cast<TVGObject*>(Table->GetFields()->AddNew()));
  field->SetDataTypeName(QStringLiteral("nvarchar"));
  EXPECT_EQ(kind->GetKeeperClass(field), TVGObjectKeeperClass::Of<TMsFieldKeeper>());
  EXPECT_EQ(kind->GetKeeperClass(field->GetDataType()), TVGObjectKeeperClass::Of<TMsDataTypeKeeper>());
  TMsIndex* index = Index("ix", "a");
  EXPECT_EQ(kind->GetKeeperClass(index), TVGObjectKeeperClass::Of<TMetaIndexKeeper>());

  EXPECT_EQ(kind->GetExtractImpClass(nullptr, false), TExtractImpClass::Of<TMsExtractImp>());

  TVGClassList classes;
  kind->GetDatabaseObjectClasses(classes);
  QStringList names;
  for (int i = 0; i < classes.GetCount(); ++i) names << classes.GetClass(i).ClassName();
  EXPECT_EQ(names.join(u' '), "TMsTable TMsView TMsRule TMsDefault TMsNameSpace");
  EXPECT_EQ(kind->FindObjectClass(QStringLiteral("tmsrule"), Table), TMsRule::ClassRef());
}

// Each generation's page of a topic and its fallback for a topic without one.
TEST_F(MsModuleClasses, HelpOfEachGeneration) {
  const auto* kind = Manager->ClassMethods();
  QString file;
  kind->GetHelpFileName(0, file);
  EXPECT_EQ(file, "tsqlref.chm");
  const struct {
    int Major, Minor, Topic;
    const char* Location;  // "file": the program folder and the help file
    const char* Topic_;
  } cases[] = {
      {13, 0, 1, "https://learn.microsoft.com/en-us/sql/", "t-sql/statements/create-table-transact-sql"},
      {12, 0, 370, "https://learn.microsoft.com/en-us/sql/", "t-sql/statements/create-fulltext-catalog-transact-sql"},
      {12, 0, 140, "https://learn.microsoft.com/en-us/sql/", "t-sql/statements/statements"},
      {9, 0, 3, "https://msdn.microsoft.com/en-us/library/", "ms188783(v=sql.90).aspx"},
      {10, 50, 23, "https://msdn.microsoft.com/en-us/library/", "ms174979(v=sql.100).aspx"},
      {11, 0, 240, "https://msdn.microsoft.com/en-us/library/", "ms189524(v=sql.110).aspx"},
      // No page in the older library: its overview.
      {10, 0, 370, "https://msdn.microsoft.com/en-us/library/", "bb510741.aspx"},
      {9, 0, 0, "https://msdn.microsoft.com/en-us/library/", "bb510741.aspx"},
      {8, 0, 1, "file", "ts_create2_8g9x.htm"},
      // Kinds the older servers lack have no topic in the local file.
      {8, 0, 11, "file", ""},
      {7, 0, 240, "file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Major << "." << c.Minor << " topic " << c.Topic);
    const int version = PackServerVersion(c.Major, c.Minor, 0, 0);
    QString location, topic;
    kind->GetHelpLocation(version, location);
    kind->GetHelpTopic(c.Topic, version, topic);
    if (QLatin1String(c.Location) == u"file")
      EXPECT_TRUE(location.endsWith(u"/tsqlref.chm")) << location.toStdString();
    else
      EXPECT_EQ(location, QLatin1String(c.Location));
    EXPECT_EQ(topic, QLatin1String(c.Topic_));
  }
}

// The property set's data space: the kind the database calls for, the ON clauses of the table and
// of an index apart from it, and a change that is the index's to make again.
TEST_F(MsModuleClasses, DataSpacesOfTablesAndIndexes) {
  auto* properties = dynamic_cast<TMsTableProperties*>(Table->GetProperties());
  ASSERT_NE(properties, nullptr);
  EXPECT_NE(dynamic_cast<TMsDataspaceWithPartitioningProperty*>(properties->GetDataSpace()), nullptr);

  Table->SetFileGroup(QStringLiteral("data]1"));
  EXPECT_TRUE(properties->IsModified());
  EXPECT_EQ(TableOptions(Table), " ON [data]]1]");
  Table->SetFileGroup(QStringLiteral("ps orders"));
  Table->SetPartitionColumn(QStringLiteral("order date"));
  EXPECT_EQ(TableOptions(Table), " ON [ps orders]([order date])");
  Table->SetFileGroup(QStringLiteral("Primary"));
  Table->SetPartitionColumn(QString());
  EXPECT_EQ(TableOptions(Table), "");

  // An index on the table's data space (in another letter case) writes none; elsewhere its own.
  Table->SetFileGroup(QStringLiteral("DATA"));
  TMsIndex* index = Index("ix_a", "a");
  EXPECT_NE(dynamic_cast<TMsIndexProperties*>(index->GetProperties()), nullptr);
  index->SetFileGroup(QStringLiteral("data"));
  EXPECT_EQ(IndexOptions(index), "");
  index->ClearChanges();
  index->SetFileGroup(QStringLiteral("index]s"));
  EXPECT_EQ(IndexOptions(index), "ON [index]]s]");
  EXPECT_TRUE(index->NeedsRecreate());
  EXPECT_EQ(index->GetIndexProperties()->GetFileGroup(), "index]s");

  // Without partitioning (2000, or an Express edition) the plain kind, which has no column.
  for (auto [major, edition] : {std::pair{8, 3}, std::pair{10, 4}}) {
    SCOPED_TRACE(major);
    NewDatabase(major, edition);
    auto* plain = dynamic_cast<TMsTableProperties*>(Table->GetProperties());
    EXPECT_EQ(plain->GetDataSpace()->GetObjectClass(), TMsDataspaceProperty::ClassRef());
    Table->SetFileGroup(QStringLiteral("ps"));
    Table->SetPartitionColumn(QStringLiteral("d"));
    EXPECT_EQ(Table->GetPartitionColumn(), "");
    EXPECT_EQ(TableOptions(Table), " ON [ps]");
  }
}

// Read from catalog rows: trailing blanks of a 2000 group name dropped; a partition scheme's
// column kept only for a scheme; a copy takes the data space along, unmodified.
TEST_F(MsModuleClasses, DataSpacesLoadFromTheCatalogRow) {
  // Rows in the shape of the table list: sys.tables joined to sys.data_spaces ("groupname",
  // "dataspacetype") and the partitioning column of sys.index_columns / sys.all_columns.
  const QString sql = QStringLiteral("SELECT name, groupname, dataspacetype, partition_column FROM tables");
  TRecordedServer server({sMsDefaultDriver});
  server.On(sql).Returns({RecordedColumn("name nvarchar(128)"), RecordedColumn("groupname nvarchar(128)"),
                          RecordedColumn("dataspacetype char(2)"), RecordedColumn("partition_column nvarchar(128)")},
                         {{"orders", "PS_ORDERS", "PS", "order date"},
                          {"lines", "DATA  ", "FG", "ignored"},
                          {"notes", QVariant(), QVariant(), QVariant()}});
  TOwned<TMsConnection> connection = ConnectMs(server);
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL(sql);
  query->Open();
  const struct {
    const char* Clause;
  } expected[] = {{" ON [PS_ORDERS]([order date])"}, {" ON [DATA]"}, {""}};
  for (const auto& e : expected) {
    ASSERT_FALSE(query->GetEof());
    Table->LoadFromQuery(query.get(), rfRows);
    Table->ClearChanges();
    SCOPED_TRACE(Table->GetName().toStdString());
    EXPECT_EQ(TableOptions(Table), QLatin1String(e.Clause));
    EXPECT_FALSE(Table->GetProperties()->IsModified());
    query->Next();
  }
  connection->Disconnect();

  auto* copy = dynamic_cast<TMsTable*>(Add(Table->GetNameSpace(), TMsTable::ClassRef(), "copy"));
  Table->SetFileGroup(QStringLiteral("ps"));
  Table->SetPartitionColumn(QStringLiteral("c"));
  copy->Assign(Table);
  EXPECT_EQ(TableOptions(copy), " ON [ps]([c])");
}

// Every name and value of an index's extended property goes in as an N'...' literal with its quotes
// doubled: the index definition adds them, the property alone updates and drops; a key written
// inside CREATE TABLE brings them after the table.
TEST_F(MsModuleClasses, ExtendedPropertiesOfAnIndexAreScripted) {
  TMsIndex* index = Index("ix a]b'c", "a");
  TMsExtendedProperty* property = AddProperty(index, QStringLiteral("owner's note"), QStringLiteral("it's ] 😀"));
  const QString add = QStringLiteral(
      "EXEC sp_addextendedproperty\r\n  N'owner''s note', N'it''s ] 😀',\r\n  N'SCHEMA', N'dbo',\r\n"
      "  N'TABLE', N'orders',\r\n  N'INDEX', N'ix a]b''c'\r\nGO");
  const QString definition = Definition(index);
  EXPECT_TRUE(definition.endsWith(QStringLiteral("\r\nGO\r\n\r\n") + add)) << definition.toStdString();
  EXPECT_EQ(Classified(definition), QStringList({"Create", "Exec"}));
  EXPECT_EQ(index->GetFullName(0, true), "dbo.orders.ix a]b'c");
  EXPECT_TRUE(index->CanRename());
  QString info;
  index->GetInfoText(info);
  EXPECT_TRUE(info.contains(QStringLiteral("owner's note: it's ] 😀"))) << info.toStdString();

  property->SetValue(QStringLiteral("x'"));
  QString alter;
  property->GetAlterScript(alter);
  EXPECT_TRUE(alter.startsWith(QStringLiteral("EXEC sp_updateextendedproperty\r\n  N'owner''s note', N'x''',")))
      << alter.toStdString();
  QString drop;
  property->GetDropScript(drop, false);
  EXPECT_EQ(drop, QStringLiteral("EXEC sp_dropextendedproperty\r\n  N'owner''s note',\r\n  N'SCHEMA', N'dbo',\r\n"
                                 "  N'TABLE', N'orders',\r\n  N'INDEX', N'ix a]b''c'\r\nGO"));

  // A primary key is addressed as the table's constraint and follows CREATE TABLE.
  TMsIndex* key = Index("PK_orders", "id");
  key->SetPrimary(true);
  AddProperty(key, QStringLiteral("kind"), QStringLiteral("surrogate"));
  index->SetDeleted(true);
  const QString table = Definition(Table);
  EXPECT_TRUE(table.contains(QStringLiteral("N'kind', N'surrogate',\r\n  N'SCHEMA', N'dbo',\r\n  N'TABLE', "
                                            "N'orders',\r\n  N'CONSTRAINT', N'PK_orders'")))
      << table.toStdString();
  EXPECT_EQ(Classified(table).first(), "Create");
  EXPECT_EQ(Classified(table).last(), "Exec");
}

// The query of an index's extended properties on each generation, and none where it does not
// apply; the rows as fn_listextendedproperty returns them load without the description.
TEST_F(MsModuleClasses, ExtendedPropertiesOfAnIndexLoad) {
  TMsIndex* index = Index("ix'1", "a");
  const QString query2008 = QStringLiteral(
      "SELECT name, CAST(value AS nvarchar(max)) AS value FROM ::fn_listextendedproperty(NULL,\r\n"
      "  N'SCHEMA', N'dbo',\r\n  N'TABLE', N'orders',\r\n  N'INDEX', N'ix''1')");
  EXPECT_EQ(PropertiesQuery(index, Db), query2008);
  EXPECT_EQ(PropertiesQuery(index, Db, rfList), "") << "details only";
  // A table's properties come from its catalog view.
  EXPECT_TRUE(PropertiesQuery(Table, Db).contains(u"FROM sys.extended_properties p"_s));
  Db->SetHasExtendedProperties(false);
  EXPECT_EQ(PropertiesQuery(index, Db), "");
  Db->SetHasExtendedProperties(true);

  // fn_listextendedproperty: objtype, objname, name (sysname), value (sql_variant); the query
  // takes name and value.
  TRecordedServer server({sMsDefaultDriver});
  server.On(query2008).Returns({RecordedColumn("name nvarchar(128)"), RecordedColumn("value nvarchar(max)")},
                               {{"MS_Description", "the index"}, {"owner's note", "it's 😀 日本"}});
  TOwned<TMsConnection> connection = ConnectMs(server);
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL(query2008);
  query->Open();
  TMsExtendedProperties* list = index->GetExtendedPropertiesContainer()->GetExtendedProperties();
  for (; !query->GetEof(); query->Next()) {
    if (!list->AcceptQueryRow(query.get())) continue;
    auto* property = dynamic_cast<TMsExtendedProperty*>(static_cast<TVGObject*>(list->AddNew()));
    property->LoadRow(query.get(), rfRows);
  }
  connection->Disconnect();
  ASSERT_EQ(list->GetCount(), 1);
  auto* loaded = dynamic_cast<TMsExtendedProperty*>(list->GetMetaItem(0));
  EXPECT_EQ(loaded->GetName(), "owner's note");
  EXPECT_EQ(loaded->GetValue(), "it's 😀 日本");
  // A refresh of the index's children reads them from 2000 on.
  TVGClassList children, older;
  index->MetaMethods()->GetChildClasses(children, PackServerVersion(8, 0, 0, 0));
  index->MetaMethods()->GetChildClasses(older, PackServerVersion(7, 0, 0, 0));
  EXPECT_GE(children.IndexOf(TMsExtendedProperty::ClassRef()), 0);
  EXPECT_LT(older.IndexOf(TMsExtendedProperty::ClassRef()), 0);
}

// On 2000 the value travels as nvarchar(4000): an 8-bit text longer than that is refused, a
// Unicode text of the same size in bytes is whole.
TEST_F(MsModuleClasses, ExtendedPropertyTooLongFor2000IsRefused) {
  TMsDataBase* db = NewDatabase(8);
  TMsIndex* index = Index("ix", "a");
  const QString sql = PropertiesQuery(index, db);
  EXPECT_EQ(sql, QStringLiteral(
                     "SELECT name, CAST(value AS nvarchar(4000)) AS value, CAST(SQL_VARIANT_PROPERTY(value, "
                     "'BaseType') AS nvarchar(128)) AS value_type, DATALENGTH(value) AS value_bytes FROM "
                     "::fn_listextendedproperty(NULL,\r\n  N'USER', N'dbo',\r\n  N'TABLE', N'orders',\r\n  "
                     "N'INDEX', N'ix')"));
  TRecordedServer server({sMsDefaultDriver});
  const QString cut(4000, u'x');
  server.On(sql).Returns({RecordedColumn("name nvarchar(128)"), RecordedColumn("value nvarchar(4000)"),
                          RecordedColumn("value_type nvarchar(128)"), RecordedColumn("value_bytes int")},
                         {{"wide", cut, "nvarchar", 8000}, {"long", cut, "varchar", 6000}});
  TOwned<TMsConnection> connection = ConnectMs(server);
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL(sql);
  query->Open();
  TMsExtendedProperties* list = index->GetExtendedPropertiesContainer()->GetExtendedProperties();
  auto* wide = dynamic_cast<TMsExtendedProperty*>(static_cast<TVGObject*>(list->AddNew()));
  wide->LoadRow(query.get(), rfRows);
  EXPECT_EQ(wide->GetValue().size(), 4000);
  query->Next();
  auto* tooLong = dynamic_cast<TMsExtendedProperty*>(static_cast<TVGObject*>(list->AddNew()));
  EXPECT_THROW(tooLong->LoadRow(query.get(), rfRows), EDatabaseError);
  connection->Disconnect();
}

// A column's default is the table's default constraint: the constraint list follows the indexes,
// is not written a second time after CREATE TABLE, and has no change pending once the column's
// changes are applied, under the constraint's old name and its new one.
TEST_F(MsModuleClasses, DefaultConstraintsFollowTheirColumns) {
  TMsIndex* index = Index("ix_status", "id");
  ASSERT_NE(index, nullptr);
  TMsDefaultConstraints* constraints = Table->GetDefaultConstraints();
  ASSERT_NE(constraints, nullptr);
  EXPECT_EQ(Table->IndexOfChildList(constraints), Table->IndexOfChildList(Table->GetIndexes()) + 1);

  auto* column = dynamic_cast<TMsField*>(static_cast<TVGObject*>(Table->GetFields()->AddNew()));
  column->SetObjectName(QStringLiteral("status"));
  column->SetDataTypeName(QStringLiteral("varchar"));
  column->SetSize(10);
  column->SetDefault(QString(), QStringLiteral("DF_status"), QStringLiteral("'new'"));
  column->SetNew(false);
  column->ClearModifications(false);
  const auto constraint = [constraints](const char* name) {
    auto* item = dynamic_cast<TMsDefaultConstraint*>(static_cast<TVGObject*>(constraints->AddNew()));
    item->SetObjectName(QString::fromLatin1(name));
    item->SetFieldName(QStringLiteral("status"));
    item->SetValue(QStringLiteral("'new'"));
    item->SetNew(false);
    item->ClearChanges();
    return item;
  };
  TMsDefaultConstraint* loaded = constraint("DF_status");
  TMsDefaultConstraint* other = constraint("DF_other");

  const QString table = Definition(Table);
  EXPECT_EQ(table.count(QStringLiteral("DEFAULT 'new'")), 1) << table.toStdString();

  // The default moves to another name; the old constraint and the new one were edited with it.
  column->SetDefault(QString(), QStringLiteral("DF_status2"), QStringLiteral("'old'"));
  loaded->SetValue(QStringLiteral("'old'"));
  TMsDefaultConstraint* renamed = constraint("DF_status2");
  renamed->SetValue(QStringLiteral("'older'"));
  other->SetValue(QStringLiteral("'x'"));
  ASSERT_TRUE(loaded->IsModified());
  ASSERT_TRUE(renamed->IsModified());
  column->ClearModifications(true);
  EXPECT_TRUE(loaded->IsModified()) << "kept changes stay";
  column->ClearModifications(false);
  EXPECT_FALSE(loaded->IsModified());
  EXPECT_FALSE(renamed->IsModified());
  EXPECT_TRUE(other->IsModified()) << "another column's constraint";
}

// A column's comment is addressed at the column (schema or, before 2005, user; its table or view;
// the column), never at the database.
TEST_F(MsModuleClasses, CommentsOfColumnsNameTheirColumn) {
  const auto comment = [](TMetaFieldContainer* owner, const char* name) {
    auto* column = dynamic_cast<TMsCustomField*>(static_cast<TVGObject*>(owner->GetFields()->AddNew()));
    EXPECT_NE(column, nullptr);
    column->SetObjectName(QString::fromUtf8(name));
    column->SetNew(false);
    column->SetComment(QStringLiteral("it's"));
    QString text;
    column->GetCommentScript(text);
    return text;
  };
  EXPECT_EQ(comment(Table, "a]b'c"),
            "EXEC sp_addextendedproperty\r\n  N'MS_Description', N'it''s',\r\n  N'SCHEMA', N'dbo',\r\n"
            "  N'TABLE', N'orders',\r\n  N'COLUMN', N'a]b''c'\r\nGO");
  auto* view = dynamic_cast<TMsView*>(Add(Table->GetNameSpace(), TMsView::ClassRef(), "v"));
  EXPECT_TRUE(comment(view, "c").contains(QStringLiteral("N'VIEW', N'v',\r\n  N'COLUMN', N'c'")));
  NewDatabase(8);
  EXPECT_TRUE(comment(Table, "c").contains(QStringLiteral("N'USER', N'dbo',\r\n  N'TABLE', N'orders'")));
}

// A column's rule, comment and default are its property set's, in that order; a table's column
// defaults through the table, a view's column has no default; a change of any of them is a change
// of the column, and a copy takes all three.
TEST_F(MsModuleClasses, ColumnPropertySets) {
  auto* column = dynamic_cast<TMsField*>(static_cast<TVGObject*>(Table->GetFields()->AddNew()));
  column->SetObjectName(QStringLiteral("qty"));
  column->SetDataTypeName(QStringLiteral("int"));
  auto* properties = dynamic_cast<TMsTableFieldProperties*>(column->GetProperties());
  ASSERT_NE(properties, nullptr);
  ASSERT_EQ(properties->GetPropertyCount(), 3);
  EXPECT_EQ(properties->GetProperty(0), column->GetRuleReference());
  EXPECT_EQ(properties->GetProperty(1), column->GetCommentProperty());
  EXPECT_EQ(properties->GetProperty(2), column->GetDefaultProperty());
  EXPECT_EQ(column->GetDefaultProperty()->GetObjectClass(), TDefaultValueProperty::ClassRef());
  EXPECT_EQ(column->GetDefaultProperty()->GetOwnerObject(), column);

  column->SetNew(false);
  column->ClearChanges();
  ASSERT_FALSE(column->IsModified());
  column->SetDefaultValue(QStringLiteral("0"));
  EXPECT_TRUE(column->IsModified());
  EXPECT_EQ(Definition(column).toStdString(), "ALTER TABLE dbo.orders\r\n  ADD [qty] int DEFAULT 0\r\nGO");
  column->SetRuleName(QStringLiteral("dbo.positive"));
  column->SetComment(QStringLiteral("count"));

  auto* copy = dynamic_cast<TMsField*>(static_cast<TVGObject*>(Table->GetFields()->AddNew()));
  copy->Assign(column);
  EXPECT_EQ(copy->GetRuleName(), "dbo.positive");
  EXPECT_EQ(copy->GetComment(), "count");
  QString value;
  copy->GetDefaultValue(value);
  EXPECT_EQ(value, "0");
  column->ClearChanges();
  EXPECT_FALSE(column->IsModified());

  auto* view = dynamic_cast<TMsView*>(Add(Table->GetNameSpace(), TMsView::ClassRef(), "v"));
  auto* viewColumn = dynamic_cast<TMsViewField*>(static_cast<TVGObject*>(view->GetFields()->AddNew()));
  ASSERT_NE(viewColumn, nullptr);
  EXPECT_EQ(viewColumn->GetDefaultProperty()->GetObjectClass(), TEmptyDefaultValueProperty::ClassRef());
  viewColumn->SetDefaultValue(QStringLiteral("1"));
  viewColumn->GetDefaultValue(value);
  EXPECT_EQ(value, "");
}

// CREATE TABLE is followed by what it cannot say of a column: the bound default and rule of each,
// then every column's extended properties, before the constraints' NOCHECK statements; the table's
// own extended properties come once, with its other child objects.
TEST_F(MsModuleClasses, TableScriptCarriesColumnBindingsAndProperties) {
  const auto column = [this](const char* name) {
    auto* field = dynamic_cast<TMsField*>(static_cast<TVGObject*>(Table->GetFields()->AddNew()));
    field->SetObjectName(QString::fromUtf8(name));
    field->SetDataTypeName(QStringLiteral("int"));
    return field;
  };
  TMsField* qty = column("qty");
  qty->SetDefault(QStringLiteral("dbo.zero"), QString(), QString());
  qty->SetRuleName(QStringLiteral("dbo.positive"));
  TMsField* odd = column("a]b'c");
  TMsExtendedProperties* list = odd->GetExtendedPropertiesContainer()->GetExtendedProperties();
  auto* property = dynamic_cast<TMsExtendedProperty*>(static_cast<TVGObject*>(list->AddNew()));
  property->SetObjectName(QStringLiteral("unit"));
  property->SetValue(QStringLiteral("pcs'"));
  TMsExtendedProperties* own = Table->GetExtendedPropertiesContainer()->GetExtendedProperties();
  auto* owner = dynamic_cast<TMsExtendedProperty*>(static_cast<TVGObject*>(own->AddNew()));
  owner->SetObjectName(QStringLiteral("owner"));
  owner->SetValue(QStringLiteral("sales"));
  const QString script = Definition(Table);
  EXPECT_EQ(script.toStdString(),
            "CREATE TABLE dbo.orders (\r\n  qty       int,\r\n  [a]]b'c]  int\r\n)\r\nGO\r\n\r\n"
            "EXEC sp_bindefault N'[dbo].[zero]', N'[dbo].[orders].[qty]'\r\nGO\r\n\r\n"
            "EXEC sp_bindrule N'[dbo].[positive]', N'[dbo].[orders].[qty]'\r\nGO\r\n\r\n"
            "EXEC sp_addextendedproperty\r\n  N'unit', N'pcs''',\r\n  N'SCHEMA', N'dbo',\r\n  N'TABLE', "
            "N'orders',\r\n  N'COLUMN', N'a]b''c'\r\nGO\r\n\r\n"
            "EXEC sp_addextendedproperty\r\n  N'owner', N'sales',\r\n  N'SCHEMA', N'dbo',\r\n  N'TABLE', "
            "N'orders'\r\nGO");
  EXPECT_EQ(Classified(script), QStringList({"Create", "Exec", "Exec", "Exec", "Exec"}));
  QString info;
  Table->GetInfoText(info);
  EXPECT_TRUE(info.contains(QStringLiteral("owner: sales"))) << info.toStdString();
}

// The Transact-SQL templates of the class manager: a view with INSTEAD OF triggers over a table
// with an identity key, a bracketed name holding "]" and a computed column; procedures whose
// parameters are named by position. Each script is cut at GO and classified.
TEST_F(MsModuleClasses, UpdatableViewAndProcedureTemplates) {
  TXSLTTableInfo table;
  table.Name = QStringLiteral("orders");
  table.Schema = QStringLiteral("dbo");
  table.Fields = {{QStringLiteral("id"), QStringLiteral("int"), true, false, true},
                  {QStringLiteral("note]x"), QStringLiteral("nvarchar(20)"), false, false, false},
                  {QStringLiteral("total"), QStringLiteral("decimal(9,2)"), false, true, false}};
  TXSLTQuoting quoting;
  quoting.Left = u'[';
  quoting.Right = u']';
  auto view = Manager->ClassMethods()->CreateUpdatableViewXSLTBuilder();
  ASSERT_NE(view, nullptr);
  TUpdatableViewOptions options;
  options.Delete = false;
  const QString script = GenerateUpdatableViewScript(*view, options, table, quoting);
  EXPECT_EQ(script.toStdString(),
            "CREATE VIEW [dbo].[v_orders] AS SELECT [id], [note]]x], [total]\r\n  FROM [dbo].[orders]\r\nGO\r\n"
            "CREATE TRIGGER [dbo].[tr_bi_orders] ON [dbo].[v_orders]\r\nINSTEAD OF INSERT\r\nAS\r\nBEGIN\r\n"
            "  SET NOCOUNT ON;\r\n  INSERT INTO [dbo].[orders] ([note]]x])\r\n  SELECT [note]]x] FROM inserted;\r\n"
            "END\r\nGO\r\n"
            "CREATE TRIGGER [dbo].[tr_bu_orders] ON [dbo].[v_orders]\r\nINSTEAD OF UPDATE\r\nAS\r\nBEGIN\r\n"
            "  SET NOCOUNT ON;\r\n  IF UPDATE([id])\r\n  BEGIN\r\n    RAISERROR(N'The key of the table cannot be "
            "changed through the view', 16, 1);\r\n    RETURN;\r\n  END;\r\n  UPDATE t SET [note]]x] = i.[note]]x]\r\n"
            "  FROM [dbo].[orders] AS t INNER JOIN inserted AS i ON (t.[id] = i.[id]);\r\nEND\r\nGO\r\n"
            "CREATE TRIGGER [dbo].[tr_bd_orders] ON [dbo].[v_orders]\r\nINSTEAD OF DELETE\r\nAS\r\nBEGIN\r\n"
            "  SET NOCOUNT ON;\r\n  RAISERROR(N'DELETE operation is not permitted', 16, 1);\r\nEND\r\nGO\r\n");
  EXPECT_EQ(Classified(script), QStringList({"Create", "Create", "Create", "Create"}));

  auto procedures = Manager->ClassMethods()->CreateDMLProcedureXSLTBuilder();
  ASSERT_NE(procedures, nullptr);
  const auto apply = [&](TDMLProcedureXSLTBuilder::TProcedure kind, const char* name) {
    TDMLProcedureTransformation* t = procedures->GetTransformation(kind);
    return ApplyXSLTTemplate(t->GetTemplate(), t->GetTemplateName(), {QString::fromLatin1(name)}, table, quoting)
        .toStdString();
  };
  EXPECT_EQ(apply(TDMLProcedureXSLTBuilder::dpAdd, "add_order"),
            "CREATE PROCEDURE [dbo].[add_order]\r\n  @IN_2 nvarchar(20)\r\nAS\r\n  SET NOCOUNT ON;\r\n"
            "  INSERT INTO [dbo].[orders] ([note]]x])\r\n  VALUES (@IN_2);\r\nGO\r\n");
  EXPECT_EQ(apply(TDMLProcedureXSLTBuilder::dpUpdate, "set_order"),
            "CREATE PROCEDURE [dbo].[set_order]\r\n  @IN_1 int, @IN_2 nvarchar(20)\r\nAS\r\n  SET NOCOUNT ON;\r\n"
            "  UPDATE [dbo].[orders] SET [note]]x] = @IN_2\r\n  WHERE ([id] = @IN_1);\r\nGO\r\n");
  EXPECT_EQ(apply(TDMLProcedureXSLTBuilder::dpDelete, "drop_order"),
            "CREATE PROCEDURE [dbo].[drop_order]\r\n  @IN_1 int\r\nAS\r\n  SET NOCOUNT ON;\r\n"
            "  DELETE FROM [dbo].[orders] WHERE ([id] = @IN_1);\r\nGO\r\n");
  EXPECT_EQ(apply(TDMLProcedureXSLTBuilder::dpSelect, "all_orders"),
            "CREATE PROCEDURE [dbo].[all_orders]\r\nAS\r\n  SET NOCOUNT ON;\r\n"
            "  SELECT [id], [note]]x], [total] FROM [dbo].[orders];\r\nGO\r\n");
  // Without a key, what finds its row by the key is refused.
  table.Fields[0].Primary = false;
  EXPECT_THROW(apply(TDMLProcedureXSLTBuilder::dpDelete, "d"), EInvalidArgument);
}

// A composite key from the columns is written into a new table only: a loaded table has it as an
// index of its own.
TEST_F(MsModuleClasses, PrimaryKeyClauseOnlyForANewTable) {
  for (const char* name : {"a", "b"}) {
    auto* field = dynamic_cast<TMsField*>(static_cast<TVGObject*>(Table->GetFields()->AddNew()));
    field->SetObjectName(QString::fromLatin1(name));
    field->SetDataTypeName(QStringLiteral("int"));
    field->SetPrimaryKey(true);
  }
  QString clause;
  Table->SetNew(true);
  Table->GetPrimaryKeyClause(clause);
  EXPECT_EQ(clause, "PRIMARY KEY (a, b)");
  Table->SetNew(false);
  Table->GetPrimaryKeyClause(clause);
  EXPECT_EQ(clause, "");
}
