// The engine's dataset metadata over a real SQLite catalog: a result column's metadata column is
// found by its origin's table and column names, through the alias name when the table name is
// unknown; a missing name, an unknown table or column, and a missing database find nothing; the
// class manager creates the engine's kind for a database.

#include "DatasetMetadata.h"
#include "MetaTestKind.h"
#include "MetaTestSupport.h"
#include "RealConnections.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DatasetMetadataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    QString schema;
    FConnection = ConnectScratch(TMetaTestDatabase::SQLite, FDir, "dsmeta", schema);
    FDatabase = MakeOwned<TMetaTestDatabase>();
    FDatabase->SetObjectName("db");
    FDatabase->SetConnection(FConnection.get(), TMetaTestDatabase::SQLite, schema);
    FConnection->ExecSQL("CREATE TABLE t1 (id integer, name varchar(20))");
    FDatabase->GetTables()->Refresh(rfList | rfChildren, TMetadataFilter());
  }
  void TearDown() override { FDatabase.reset(); }

  TCurrentServerKind FKind{TMetaTestClassManager::ClassRef()};
  QTemporaryDir FDir;
  TOwned<TZeosConnection> FConnection;
  TOwned<TMetaTestDatabase> FDatabase;
};

TEST_F(DatasetMetadataTest, FindsTheColumnByTheOriginsNames) {
  TMetaObject* name = FDatabase->FindTable("t1")->FindField("name");
  ASSERT_NE(name, nullptr);
  TEngDatasetMetadata metadata(FDatabase.get());
  struct Case {
    const char* table;
    const char* alias;
    const char* column;
    TMetaObject* expected;
  };
  const Case cases[] = {
      {"t1", "", "name", name},         {"nowhere", "t1", "name", name}, {"t1", "nowhere", "name", name},
      {"nowhere", "", "name", nullptr}, {"t1", "", "missing", nullptr},  {"", "t1", "name", nullptr},
      {"t1", "", "", nullptr},
  };
  for (const Case& c : cases) {
    TVGFieldInfo origin;
    origin.TableName = QString::fromLatin1(c.table);
    origin.AltTableName = QString::fromLatin1(c.alias);
    origin.ColumnName = QString::fromLatin1(c.column);
    EXPECT_EQ(metadata.FindFieldByOrigin(nullptr, origin), c.expected)
        << c.table << " " << c.alias << " " << c.column;
  }
  metadata.SetDatabase(nullptr);
  EXPECT_EQ(metadata.FindFieldInTable("t1", "name"), nullptr);
}

TEST_F(DatasetMetadataTest, ClassManagerCreatesTheEngineKindAndResultsAnswerNo) {
  std::unique_ptr<TEngDatasetMetadata> metadata =
      FKind.Manager()->ClassMethods()->CreateDatasetMetadata(FDatabase.get());
  ASSERT_NE(metadata, nullptr);
  EXPECT_EQ(metadata->GetDatabase(), FDatabase.get());
  TOwned<TEngDataset> ds = FConnection->CreateDataset();
  ds->SetSQL("SELECT id, 1 + 1 AS two FROM t1");
  ds->Open();
  ds->CheckError();
  EXPECT_EQ(metadata->GetMetaField(ds.get(), ds->GetField(1)), nullptr);
  EXPECT_EQ(metadata->GetMetaField(ds.get(), nullptr), nullptr);
  EXPECT_FALSE(metadata->IsTimeZoneType(ds.get(), ds->GetField(0)));
  QStringList values{"kept"};
  metadata->GetEnumValues(ds.get(), ds->GetField(0), &values);
  EXPECT_EQ(values, QStringList({"kept"}));
}

}  // namespace
