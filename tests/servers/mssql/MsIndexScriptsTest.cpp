// MS SQL tables and indexes as scripts: the index kinds and WITH clauses of 2000 and 2005, XML
// indexes (a secondary one names its primary or cannot be written), the SET statements before an
// index of a view, DROP INDEX of both generations, the filegroup clauses of a table and the NOCHECK
// statements after CREATE TABLE for disabled keys. Every script is cut at GO and classified by the
// module's statement parser.

#include "DBAMsSQLConnection.h"
#include "MetaConstraints.h"
#include "MetaForeignKey.h"
#include "MetaTable.h"
#include "MsSQLClassManager.h"
#include "MsSQLColumns.h"
#include "MsSQLConstraints.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLStorage.h"
#include "MsSQLTables.h"
#include "QStringPrinter.h"
#include "uException.h"
#include "uVersion.h"

#include <gtest/gtest.h>

namespace {

// The operations of the script's statements as the module's parser cuts and classifies them.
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

class MsIndexScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    Version(9);
    auto* schema = static_cast<TMetaObject*>(Db->GetNameSpaces()->AddNew());
    schema->SetObjectName(QStringLiteral("dbo"));
    schema->CreateChildLists();
    schema->SetNew(false);
    Schema = schema;
    Table = dynamic_cast<TMsTable*>(Add(schema, Manager->ClassMethods()->GetTableClass(), "orders"));
    ASSERT_NE(Table, nullptr);
  }
  void TearDown() override {
    Owned.reset();
    SetCurrentClassManager(nullptr);
  }
  void Version(int major) { Db->GetHost()->SetServerVersion(PackServerVersion(major, 0, 0, 0)); }
  static TMetaObject* Add(TMetaObject* parent, TVGObjectClass cls, const char* name) {
    TMetaObjectList* list = parent->FindChildMetaList(cls);
    EXPECT_NE(list, nullptr) << cls.ClassName().toStdString();
    auto* object = static_cast<TMetaObject*>(static_cast<TVGObject*>(list->AddNew()));
    object->SetObjectName(QString::fromUtf8(name));
    object->CreateChildLists();
    object->SetNew(false);
    return object;
  }
  TMsField* Column(TMetaFieldContainer* owner, const char* name, const char* type, qint32 size = 0) {
    auto* field = dynamic_cast<TMsField*>(static_cast<TVGObject*>(owner->GetFields()->AddNew()));
    EXPECT_NE(field, nullptr);
    field->SetObjectName(QString::fromUtf8(name));
    field->SetDataTypeName(QString::fromLatin1(type));
    field->SetSize(size);
    field->SetNew(false);
    field->ClearChanges();
    return field;
  }
  // An index of the owner as loaded.
  TMsIndex* Index(TMetaFieldContainer* owner, const char* name, std::initializer_list<const char*> columns) {
    auto* index = dynamic_cast<TMsIndex*>(static_cast<TVGObject*>(owner->GetIndexes()->AddNew()));
    EXPECT_NE(index, nullptr);
    index->SetObjectName(QString::fromUtf8(name));
    for (const char* column : columns) index->GetColumns()->AddPart(QString::fromUtf8(column));
    index->SetNew(false);
    return index;
  }
  static QString Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMetaDatabase> Owned;
  TMsDataBase* Db = nullptr;
  TMetaObject* Schema = nullptr;
  TMsTable* Table = nullptr;
};

}  // namespace

// The kind words between CREATE and INDEX, and the WITH clause in the form of each generation.
TEST_F(MsIndexScripts, KindsAndOptionsOfEachGeneration) {
  Column(Table, "a", "int");
  Column(Table, "b", "int");
  TMsIndex* index = Index(Table, "ix_a", {"a", "b"});
  index->SetUnique(true);
  index->SetClustered(true);
  index->GetColumns()->GetPart(1)->SetSortOrder(soDescending);
  EXPECT_EQ(Definition(index),
            "CREATE UNIQUE CLUSTERED INDEX ix_a\r\n  ON dbo.orders\r\n  (a, b DESC)\r\nGO");

  index->SetUnique(false);
  index->SetClustered(false);
  index->GetColumns()->GetPart(1)->SetSortOrder(soAscending);
  index->SetFillFactor(80);
  index->SetAllowRowLocks(false);
  const struct {
    int Major;
    const char* Script;
  } cases[] = {
      {9,
       "CREATE INDEX ix_a\r\n  ON dbo.orders\r\n  (a, b)\r\n  WITH (\r\n    ALLOW_ROW_LOCKS = OFF,\r\n    "
       "FILLFACTOR = 80\r\n  )\r\nGO"},
      // Row locks cannot be refused before 2005.
      {8, "CREATE INDEX ix_a\r\n  ON dbo.orders\r\n  (a, b)\r\n  WITH\r\n    FILLFACTOR = 80\r\nGO"},
  };
  for (const auto& c : cases) {
    Version(c.Major);
    EXPECT_EQ(Definition(index), c.Script) << c.Major;
    EXPECT_EQ(Classified(Definition(index)), QStringList{"Create"}) << c.Major;
  }
  // The four flags, in the 2005 and the 2000 form; SORT_IN_TEMPDB counts from 2000.
  index->SetAllowRowLocks(true);
  index->SetFillFactor(0);
  index->SetPadIndex(true);
  index->SetIgnoreDupKey(true);
  index->SetStatisticsNoRecompute(true);
  index->SetSortInTempDb(true);
  index->SetMaxDop(4);
  Version(10);
  EXPECT_EQ(index->GetWithClause(),
            "WITH (\r\n  PAD_INDEX = ON,\r\n  IGNORE_DUP_KEY = ON,\r\n  STATISTICS_NORECOMPUTE = ON,\r\n  "
            "SORT_IN_TEMPDB = ON,\r\n  MAXDOP = 4\r\n)");
  Version(8);
  EXPECT_EQ(index->GetWithClause(),
            "WITH\r\n  PAD_INDEX,\r\n  IGNORE_DUP_KEY,\r\n  STATISTICS_NORECOMPUTE,\r\n  SORT_IN_TEMPDB");
  Version(7);
  EXPECT_EQ(index->GetWithClause(), "WITH\r\n  PAD_INDEX,\r\n  IGNORE_DUP_KEY,\r\n  STATISTICS_NORECOMPUTE");
}

// An index on a filegroup of its own says so; on its table's filegroup it does not.
TEST_F(MsIndexScripts, AnIndexApartFromItsTablesFilegroupNamesIt) {
  Column(Table, "a", "int");
  Table->SetFileGroup(QStringLiteral("DATA"));
  TMsIndex* index = Index(Table, "ix_a", {"a"});
  index->SetFileGroup(QStringLiteral("data"));
  EXPECT_FALSE(Definition(index).contains(u"ON [")) << Definition(index).toStdString();
  index->SetFileGroup(QStringLiteral("index]s"));
  EXPECT_EQ(Definition(index), "CREATE INDEX ix_a\r\n  ON dbo.orders\r\n  (a)\r\n  ON [index]]s]\r\nGO");
}

// XML indexes from 2005: the first of a column is its primary; a secondary one names it and its
// kind, and without a known primary the script stops naming the index.
TEST_F(MsIndexScripts, XmlIndexes) {
  Version(9);
  Column(Table, "id", "int");
  Column(Table, "doc", "xml");
  TMsIndex* primary = Index(Table, "px_doc", {"doc"});
  primary->SetXmlIndex(true);
  primary->SetXmlFlag(true);
  TMsIndex* secondary = Index(Table, "sx_doc]v", {"doc"});
  secondary->SetXmlIndex(true);
  secondary->SetXmlIndexType(xitValue);
  EXPECT_EQ(Definition(primary), "CREATE PRIMARY XML INDEX px_doc\r\n  ON dbo.orders\r\n  (doc)\r\nGO");
  EXPECT_EQ(Definition(secondary),
            "CREATE XML INDEX [sx_doc]]v]\r\n  ON dbo.orders\r\n  (doc)\r\n  USING XML INDEX [px_doc] FOR "
            "VALUE\r\nGO");
  for (const auto& [type, word] : {std::pair{xitPath, "PATH"}, std::pair{xitProperty, "PROPERTY"}}) {
    secondary->SetXmlIndexType(type);
    EXPECT_TRUE(Definition(secondary).contains(QStringLiteral("FOR %1\r\n").arg(QLatin1String(word))));
  }

  // The primary gone, the stored secondary index is never written as a primary one.
  primary->SetXmlFlag(false);
  try {
    Definition(secondary);
    ADD_FAILURE() << "a secondary XML index without its primary was written";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(u"[sx_doc]]v]")) << e.Message().toStdString();
  }
  // A new XML index whose column has no primary yet becomes it.
  TMsIndex* fresh = Index(Table, "nx_doc", {"doc"});
  fresh->SetXmlIndex(true);
  fresh->SetNew(true);
  EXPECT_TRUE(Definition(fresh).startsWith(u"CREATE PRIMARY XML INDEX nx_doc"))
      << Definition(fresh).toStdString();
}

// An index of a schema-bound view comes after the seven SET statements such an index needs.
TEST_F(MsIndexScripts, AnIndexOfAViewFollowsTheSetStatements) {
  auto* view = dynamic_cast<TMsView*>(Add(Schema, Manager->ClassMethods()->GetViewClass(), "v_totals"));
  ASSERT_NE(view, nullptr);
  view->SetSchemaBound(true);
  TMsIndex* index = Index(view, "cx_v", {"id"});
  index->SetUnique(true);
  index->SetClustered(true);
  const QString script = Definition(index);
  EXPECT_EQ(
      script,
      "SET ARITHABORT ON\r\nGO\r\n\r\nSET CONCAT_NULL_YIELDS_NULL ON\r\nGO\r\n\r\nSET QUOTED_IDENTIFIER "
      "ON\r\nGO\r\n\r\nSET ANSI_NULLS ON\r\nGO\r\n\r\nSET ANSI_PADDING ON\r\nGO\r\n\r\nSET ANSI_WARNINGS "
      "ON\r\nGO\r\n\r\nSET NUMERIC_ROUNDABORT OFF\r\nGO\r\n\r\nCREATE UNIQUE CLUSTERED INDEX cx_v\r\n  ON "
      "dbo.v_totals\r\n  (id)\r\nGO");
  EXPECT_EQ(Classified(script), (QStringList{"Set", "Set", "Set", "Set", "Set", "Set", "Set", "Create"}));
}

TEST_F(MsIndexScripts, DropIndexOfEachGeneration) {
  Column(Table, "a", "int");
  TMsIndex* index = Index(Table, "ix a", {"a"});
  QString text;
  Version(9);
  index->GetDropScript(text, false);
  EXPECT_EQ(text, "DROP INDEX [ix a] ON dbo.orders\r\nGO");
  Version(8);
  index->GetDropScript(text, false);
  EXPECT_EQ(text, "DROP INDEX dbo.orders.[ix a]\r\nGO");
}

// ON names a filegroup other than PRIMARY (in any case); TEXTIMAGE_ON comes on a line of its own
// and only for a table that keeps values apart from its rows.
TEST_F(MsIndexScripts, TableFilegroupClauses) {
  QString text;
  Table->SetFileGroup(QStringLiteral("primary"));
  Table->SetTextImageFileGroup(QStringLiteral("LOB]1"));
  Column(Table, "id", "int");
  Table->GetTableOptionsClause(text);
  EXPECT_EQ(text, "");
  TMsField* note = Column(Table, "note", "nvarchar");
  note->GetDataType()->SetMaxSize(true);
  Table->GetTableOptionsClause(text);
  EXPECT_EQ(text, "\r\nTEXTIMAGE_ON [LOB]]1]");
  Table->SetFileGroup(QStringLiteral("DATA"));
  Table->GetTableOptionsClause(text);
  EXPECT_EQ(text, " ON [DATA]\r\nTEXTIMAGE_ON [LOB]]1]");
}

// CREATE TABLE writes its keys inline, enabled: a disabled foreign key and a disabled check get
// their NOCHECK statements right after it. A key names CLUSTERED or NONCLUSTERED where it is not the
// server's default for its kind.
TEST_F(MsIndexScripts, CreateTableFollowedByTheNoCheckOfDisabledKeys) {
  Column(Table, "id", "int");
  Column(Table, "customer_id", "int");
  TMsIndex* key = Index(Table, "PK_orders", {"id"});
  key->SetPrimary(true);
  key->SetClustered(false);
  TMsIndex* unique = Index(Table, "UQ_orders", {"customer_id"});
  unique->SetUniqueConstraint(true);
  unique->SetClustered(true);
  auto* foreign =
      dynamic_cast<TMsForeignKey*>(Add(Table, Manager->ClassMethods()->GetForeignKeyClass(), "FK_c]"));
  ASSERT_NE(foreign, nullptr);
  foreign->SetReferencedTableName(QStringLiteral("dbo.customers"));
  foreign->AddPart(QStringLiteral("customer_id"), QStringLiteral("id"));
  dynamic_cast<TMsConstraint*>(foreign->GetConstraint())->SetDisabled(true);
  auto* check = dynamic_cast<TMsCheck*>(
      Add(Table, Manager->ClassMethods()->GetCheckClass(TMsTable::ClassRef()), "CK_id"));
  ASSERT_NE(check, nullptr);
  check->SetCondition(QStringLiteral("[id]>(0)"));
  check->SetNotForReplication(true);
  dynamic_cast<TMsConstraint*>(check->GetConstraint())->SetDisabled(true);
  const QString script = Definition(Table);
  EXPECT_TRUE(script.contains(u"CONSTRAINT PK_orders\r\n    PRIMARY KEY NONCLUSTERED (id),"))
      << script.toStdString();
  EXPECT_TRUE(script.contains(u"CONSTRAINT UQ_orders\r\n    UNIQUE CLUSTERED (customer_id),"))
      << script.toStdString();
  EXPECT_TRUE(script.contains(u"CONSTRAINT CK_id\r\n    CHECK NOT FOR REPLICATION ([id]>(0)),"))
      << script.toStdString();
  EXPECT_TRUE(script.endsWith(
      u"\r\nGO\r\n\r\nALTER TABLE [dbo].[orders]\r\n  NOCHECK CONSTRAINT [FK_c]]]\r\nGO\r\n\r\nALTER TABLE "
      u"[dbo].[orders]\r\n  NOCHECK CONSTRAINT [CK_id]\r\nGO"))
      << script.toStdString();
  EXPECT_EQ(Classified(script), (QStringList{"Create", "Alter", "Alter"})) << script.toStdString();
  // A unique clustered index is both words.
  unique->SetUniqueConstraint(false);
  unique->SetUnique(true);
  unique->SetClustered(true);
  EXPECT_TRUE(Definition(unique).startsWith(u"CREATE UNIQUE CLUSTERED INDEX UQ_orders"))
      << Definition(unique).toStdString();
}

// The columns of a view are of their own class, which never scripts itself; index columns and
// lists are the module's.
TEST_F(MsIndexScripts, TheClassManagerNamesTheModulesClasses) {
  const auto* kind = Manager->ClassMethods();
  EXPECT_EQ(kind->GetFieldClass(), TMsField::ClassRef());
  EXPECT_EQ(kind->GetFieldClass(TMsTable::ClassRef()), TMsField::ClassRef());
  EXPECT_EQ(kind->GetFieldClass(TMsView::ClassRef()), TMsViewField::ClassRef());
  EXPECT_EQ(kind->GetIndexPartClass(), TMsIndexPart::ClassRef());
  EXPECT_EQ(kind->GetIndexesClass(), TMsIndexes::ClassRef());
  TMsViewField field;
  field.SetObjectName(QStringLiteral("id"));
  QString text = QStringLiteral("stale");
  field.GetDefinition(text);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(field.CanEdit());
}

// The privileges a table or a view grants, and whether WITH GRANT OPTION is offered.
TEST_F(MsIndexScripts, TablesAndViewsGrantByGeneration) {
  auto* view = dynamic_cast<TMsView*>(Add(Schema, Manager->ClassMethods()->GetViewClass(), "v"));
  ASSERT_NE(view, nullptr);
  const auto kinds = [](TMetaObject* object) {
    TMetaObject::TPrivilegeSet set = 0;
    object->GetObjectPrivileges(set);
    QList<int> list;
    for (int kind = 0; kind < 64; ++kind)
      if (set & (TMetaObject::TPrivilegeSet(1) << kind)) list << kind;
    return list;
  };
  for (TMetaObject* object : {static_cast<TMetaObject*>(Table), static_cast<TMetaObject*>(view)}) {
    Version(9);
    EXPECT_EQ(kinds(object), (QList<int>{1, 2, 3, 4, 12, 20, 30, 31, 32}));
    EXPECT_TRUE(object->SupportsGrantOption(nullptr));
    Version(8);
    EXPECT_EQ(kinds(object), (QList<int>{1, 2, 3, 4, 20}));
    EXPECT_FALSE(object->SupportsGrantOption(nullptr));
  }
}

// A key whose name the server made is renamed by making it again, under the new name.
TEST_F(MsIndexScripts, ASystemNamedKeyRenamedIsMadeAgainUnderItsNewName) {
  Column(Table, "id", "int");
  TMsIndex* key = Index(Table, "PK__orders__3213E83F", {"id"});
  key->SetPrimary(true);
  key->SetClustered(true);
  key->GetConstraint()->SetSystemNamed(true);
  key->ClearChanges();
  key->StoreOriginalState();
  EXPECT_TRUE(key->RecreateOnRename());
  key->SetObjectName(QStringLiteral("PK_orders"));
  ASSERT_TRUE(key->IsRenamed());
  QString text;
  key->GetRecreateScript(text);
  EXPECT_EQ(text,
            "ALTER TABLE dbo.orders\r\n  DROP CONSTRAINT PK__orders__3213E83F\r\nGO\r\n\r\nALTER TABLE "
            "dbo.orders\r\n  ADD CONSTRAINT PK_orders\r\n  PRIMARY KEY (id)\r\nGO");
  EXPECT_TRUE(key->GetConstraint()->IsSystemNamed());
}

// From 2008 a table and an index keep their partitions' compression: one DATA_COMPRESSION for the
// whole, or one per compression with the partitions it covers. A table on a partition scheme names
// its partitioning column.
TEST_F(MsIndexScripts, PartitionCompressionInTheWithOptions) {
  Version(10);
  Db->SetEngineEdition(3);
  auto* table = dynamic_cast<TMsTable*>(Add(Schema, Manager->ClassMethods()->GetTableClass(), "sales"));
  ASSERT_NE(table, nullptr);
  Column(table, "id", "int");
  Column(table, "OrderDate", "datetime");
  table->SetFileGroup(QStringLiteral("PS1"));
  table->SetPartitionColumn(QStringLiteral("OrderDate"));
  ASSERT_NE(table->GetPartitions(), nullptr);
  const auto partitionsOf = [](TMsTablePartitionFileGroups* list, std::initializer_list<int> modes) {
    for (int mode : modes) {
      auto* partition = dynamic_cast<TMsTablePartitionFileGroup*>(list->AddNew());
      ASSERT_NE(partition, nullptr);
      partition->SetPartitionNumber(list->GetCount());
      partition->GetCompression()->SetValue(mode);
    }
    list->UpdateObjectCompression();
  };
  partitionsOf(table->GetPartitions(), {1, 1, 2, 0, 1});
  const QString script = Definition(table);
  EXPECT_TRUE(script.contains(QStringLiteral(
      ") ON [PS1]([OrderDate])\r\nWITH\r\n(\r\n  DATA_COMPRESSION = ROW\r\n    ON PARTITIONS (1 TO "
      "2,5),\r\n  DATA_COMPRESSION = PAGE\r\n    ON PARTITIONS (3)\r\n)\r\nGO")))
      << script.toStdString();
  EXPECT_EQ(Classified(script).value(0), QStringLiteral("Create"));

  // An index compressed as a whole, on a filegroup of its own.
  TMsIndex* index = Index(table, "ix_id", {"id"});
  ASSERT_NE(index->GetPartitions(), nullptr);
  partitionsOf(index->GetPartitions(), {2, 2});
  index->SetFillFactor(90);
  index->SetFileGroup(QStringLiteral("FG1"));
  EXPECT_EQ(Definition(index).toStdString(),
            "CREATE INDEX ix_id\r\n  ON dbo.sales\r\n  (id)\r\n  WITH (\r\n    FILLFACTOR = 90,\r\n    "
            "DATA_COMPRESSION = PAGE\r\n  )\r\n  ON [FG1]\r\nGO");
  // Uncompressed partitions write nothing.
  for (int i = 0; i < index->GetPartitions()->GetCount(); ++i)
    dynamic_cast<TMsTablePartitionFileGroup*>(index->GetPartitions()->GetItem(i))
        ->GetCompression()
        ->SetValue(0);
  index->GetPartitions()->UpdateObjectCompression();
  EXPECT_FALSE(Definition(index).contains(QStringLiteral("DATA_COMPRESSION")))
      << Definition(index).toStdString();

  // Before 2008 there are no partition options: the list is not made.
  Version(9);
  auto* older = dynamic_cast<TMsTable*>(Add(Schema, Manager->ClassMethods()->GetTableClass(), "older"));
  ASSERT_NE(older, nullptr);
  EXPECT_EQ(older->GetPartitions(), nullptr);
}
