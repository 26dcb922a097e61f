// Dataset metadata of a PostgreSQL result over tables loaded from the test server's catalog: each
// result column is joined to the column of its table through the driver's table OID and column
// number, a computed column to none, and the foreign key of a column serves as its lookup (the
// statement of the referenced table and the referenced column's name, which a PostgreSQL key
// loads as an attribute number and resolves on request).

#include "PgScratchSchema.h"

#include "DatasetMetadata.h"
#include "MetaField.h"
#include "MetaTable.h"
#include "uDataFields.h"
#include "uDataSet.h"

namespace {

class PgDatasetOriginTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(QStringLiteral("dsorigin_t"),
         QStringLiteral("CREATE SCHEMA dsorigin_t;"
                        "CREATE TABLE dsorigin_t.\"Kind\" (id integer PRIMARY KEY, label text);"
                        "CREATE TABLE dsorigin_t.item (id serial PRIMARY KEY, kind integer REFERENCES "
                        "dsorigin_t.\"Kind\" (id), note text NOT NULL);"));
    Database->SetLastSystemOID(16383);
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    for (const char* name : {"Kind", "item"}) {
      auto* table =
          dynamic_cast<TMetaTable*>(Schema->FindMetaChild(QString::fromLatin1(name), TMetaTable::ClassRef()));
      ASSERT_NE(table, nullptr) << name;
      table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    }
  }
};

TEST_F(PgDatasetOriginTest, ResultColumnsNameTheirTableAndColumn) {
  std::unique_ptr<TEngDatasetMetadata> metadata =
      GetClassManager()->ClassMethods()->CreateDatasetMetadata(Database.get());
  TOwned<TEngDataset> ds = Database->GetHost()->GetConnection()->CreateDataset();
  ds->SetSQL(
      QStringLiteral("SELECT i.note, i.kind, k.label, i.id * 2 AS twice FROM dsorigin_t.item i "
                     "JOIN dsorigin_t.\"Kind\" k ON k.id = i.kind"));
  ds->Open();
  ds->CheckError();
  const auto origin = [&](int index) {
    auto* field = dynamic_cast<TMetaField*>(metadata->GetMetaField(ds.get(), ds->GetField(index)));
    return field && field->GetOwnerTable() ? field->GetOwnerTable()->GetName() + u'.' + field->GetName()
                                           : QString();
  };
  EXPECT_EQ(origin(0), u"item.note");
  EXPECT_EQ(origin(1), u"item.kind");
  EXPECT_EQ(origin(2), u"Kind.label");
  EXPECT_EQ(origin(3), u"");
  EXPECT_TRUE(metadata->IsNotNull(ds.get(), ds->GetField(0)));
  EXPECT_FALSE(metadata->IsNotNull(ds.get(), ds->GetField(2)));

  QString column, statement;
  ASSERT_TRUE(metadata->GetLookupInfo(ds.get(), ds->GetField(1), column, statement));
  EXPECT_TRUE(statement.startsWith(u"SELECT * FROM ")) << qPrintable(statement);
  EXPECT_TRUE(statement.contains(u"\"Kind\"")) << qPrintable(statement);
  EXPECT_EQ(column, u"id");
  TDatasetLookupInfos infos;
  metadata->GetLookupInfos(ds.get(), infos);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].ReferencedColumns, QStringList{QStringLiteral("id")});
  EXPECT_FALSE(metadata->GetLookupInfo(ds.get(), ds->GetField(0), column, statement));
}

}  // namespace
