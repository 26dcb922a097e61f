// The dataset metadata of PostgreSQL results against the loopback test server: the class manager
// hands out the PostgreSQL kind, which answers the type questions of a result over a table with an
// enumeration, a json and a timestamptz column, lists the enumeration labels in their sort order,
// finds a result column's metadata column by table OID and column number (across a dropped
// column's gap), and finds none for a computed column or a field of another dataset.

#include <gtest/gtest.h>

#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "MetaFieldContainer.h"
#include "PgDatasetMetaData.h"
#include "PgSQLClassManager.h"
#include "RealConnections.h"
#include "uDataFields.h"
#include "uPgSQLConnection.h"

namespace {

// A database that keeps plain tables in a list of its own, as a catalog load fills it.
class TTablesDatabase : public TMetaDatabase {
  VG_OBJECT(TTablesDatabase, TMetaDatabase)
 public:
  explicit TTablesDatabase(TVGObject* parent = nullptr) : TMetaDatabase(parent) {
    SetupChildList(true, FTables, -1, false, TMetaTables::ClassRef(), TMetaTable::ClassRef());
  }
  ~TTablesDatabase() override { SetupChildList(false, FTables, -1, false, {}, {}); }

 private:
  TOwned<TMetaTables> FTables;
};

class PgDatasetMetaDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Options = std::make_unique<TPgConnectionOptions>();
    SetPostgreSQLTestOptions(Options.get());
    Connection = MakeOwned<TPgConnection>();
    Connection->ApplyOptions(Options.get());
    Connection->Connect();
    Connection->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS dsmeta_t"));
    Connection->ExecSQL(QStringLiteral("DROP TYPE IF EXISTS dsmeta_size"));
    Connection->ExecSQL(QStringLiteral("CREATE TYPE dsmeta_size AS ENUM ('small', 'large')"));
    // Added before an older label: the sort order, not the OID order, is the answer.
    Connection->ExecSQL(QStringLiteral("ALTER TYPE dsmeta_size ADD VALUE 'medium' BEFORE 'large'"));
    Connection->ExecSQL(QStringLiteral(
        "CREATE TABLE dsmeta_t (id int PRIMARY KEY, size dsmeta_size, doc json, seen timestamptz, "
        "seen_local timestamp)"));
    // A fresh session reads the enumeration types that now exist.
    Connection->Disconnect();
    Connection->Connect();
  }
  void TearDown() override {
    if (!Connection) return;
    Connection->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS dsmeta_t"));
    Connection->ExecSQL(QStringLiteral("DROP TYPE IF EXISTS dsmeta_size"));
  }

  TOwned<TEngDataset> Open(const QString& sql) {
    TOwned<TEngDataset> ds = Connection->CreateDataset();
    ds->SetSQL(sql);
    ds->Open();
    ds->CheckError();
    return ds;
  }

  std::unique_ptr<TPgConnectionOptions> Options;
  TOwned<TPgConnection> Connection;
};

TEST_F(PgDatasetMetaDataTest, ClassManagerCreatesThePostgreSQLKind) {
  std::unique_ptr<TDBACoreClassManager> manager = CreateClassManager(TPgClassManager::ClassRef());
  std::unique_ptr<TEngDatasetMetadata> metadata = manager->ClassMethods()->CreateDatasetMetadata(nullptr);
  ASSERT_NE(dynamic_cast<TPgDatasetMetaData*>(metadata.get()), nullptr);
  EXPECT_EQ(metadata->GetDatabase(), nullptr);
}

TEST_F(PgDatasetMetaDataTest, AnswersTheTypeQuestionsOfAResult) {
  TOwned<TEngDataset> ds =
      Open(QStringLiteral("SELECT id, size, doc, seen, seen_local, id + 1 AS next FROM dsmeta_t"));
  TPgDatasetMetaData metadata(nullptr);
  IDatasetMetadata& md = metadata;
  struct Case {
    const char* column;
    bool isEnum, isXml, isTimeZone;
  };
  const Case cases[] = {
      {"id", false, false, false},  {"size", true, false, false},        {"doc", false, true, false},
      {"seen", false, false, true}, {"seen_local", false, false, false}, {"next", false, false, false},
  };
  for (const Case& c : cases) {
    TField* field = ds->GetNativeDataset()->FindField(QString::fromLatin1(c.column));
    ASSERT_NE(field, nullptr) << c.column;
    EXPECT_EQ(md.IsEnum(ds.get(), field), c.isEnum) << c.column;
    EXPECT_EQ(md.IsXml(ds.get(), field), c.isXml) << c.column;
    EXPECT_EQ(md.IsTimeZoneType(ds.get(), field), c.isTimeZone) << c.column;
    EXPECT_FALSE(md.IsCurrency(ds.get(), field)) << c.column;
  }

  QStringList values;
  md.GetEnumValues(ds.get(), ds->GetField(1), &values);
  EXPECT_EQ(values, QStringList({"small", "medium", "large"}));
  // Not an enumeration: the list stays as it was; the null implementation clears it.
  md.GetEnumValues(ds.get(), ds->GetField(2), &values);
  EXPECT_EQ(values.size(), 3);
  TNullDatasetMetadata none;
  EXPECT_FALSE(none.IsEnum(ds.get(), ds->GetField(1)));
  none.GetEnumValues(ds.get(), ds->GetField(1), &values);
  EXPECT_TRUE(values.isEmpty());
}

TEST_F(PgDatasetMetaDataTest, ComputedOrForeignColumnsHaveNoMetadataColumn) {
  TOwned<TEngDataset> ds = Open(QStringLiteral("SELECT id, id + 1 AS next FROM dsmeta_t"));
  TOwned<TEngDataset> other = Open(QStringLiteral("SELECT id FROM dsmeta_t"));
  TPgDatasetMetaData metadata(nullptr);
  EXPECT_EQ(metadata.GetMetaField(ds.get(), nullptr), nullptr);
  EXPECT_EQ(metadata.GetMetaField(ds.get(), ds->GetField(1)), nullptr);
  EXPECT_EQ(metadata.GetMetaField(ds.get(), other->GetField(0)), nullptr);
  EXPECT_FALSE(metadata.IsPrimaryKey(ds.get(), ds->GetField(0)));
  TVGFieldInfo origin;
  origin.TableOID = 0;
  origin.ColumnNo = 1;
  EXPECT_EQ(metadata.FindFieldByOrigin(ds.get(), origin), nullptr);
}

TEST_F(PgDatasetMetaDataTest, FindsTheMetadataColumnByTableOidAndColumnNumber) {
  struct TCurrentKind {
    std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TPgClassManager::ClassRef());
    TCurrentKind() { SetCurrentClassManager(Manager.get()); }
    ~TCurrentKind() { SetCurrentClassManager(nullptr); }
  } kind;
  {
    auto database = MakeOwned<TTablesDatabase>();
    TMetaObjectList* tables = database->FindChildMetaList(TMetaTable::ClassRef());
    ASSERT_NE(tables, nullptr);
    auto* table = dynamic_cast<TMetaFieldContainer*>(tables->AddNew());
    ASSERT_NE(table, nullptr);
    const qint64 tableOid = Connection->GetSingleInt64(QStringLiteral("SELECT 'dsmeta_t'::regclass::oid"));
    table->SetOID(tableOid);
    if (!table->GetFields()) table->CreateChildLists();
    // Column numbers as the catalog keeps them: a dropped column leaves a gap.
    Connection->ExecSQL(QStringLiteral("ALTER TABLE dsmeta_t DROP COLUMN seen_local"));
    Connection->ExecSQL(QStringLiteral("ALTER TABLE dsmeta_t ADD COLUMN note text"));
    const qint64 numbers[] = {1, 2, 3, 4, 6};
    std::vector<TMetaObject*> columns;
    for (qint64 number : numbers) {
      auto* column = dynamic_cast<TMetaField*>(table->GetFields()->AddNew());
      ASSERT_NE(column, nullptr);
      column->SetColumnNumber(int(number));
      columns.push_back(column);
    }
    TPgDatasetMetaData metadata(database.get());
    TOwned<TEngDataset> ds = Open(QStringLiteral("SELECT note, id, id * 2 AS twice FROM dsmeta_t"));
    EXPECT_EQ(metadata.GetMetaField(ds.get(), ds->GetField(0)), columns[4]);
    EXPECT_EQ(metadata.GetMetaField(ds.get(), ds->GetField(1)), columns[0]);
    EXPECT_EQ(metadata.GetMetaField(ds.get(), ds->GetField(2)), nullptr);
    // A table the metadata does not hold.
    TOwned<TEngDataset> other = Open(QStringLiteral("SELECT oid FROM pg_class LIMIT 1"));
    EXPECT_EQ(metadata.GetMetaField(other.get(), other->GetField(0)), nullptr);
  }
}

}  // namespace
