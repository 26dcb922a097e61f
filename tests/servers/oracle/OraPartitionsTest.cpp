// Partitioned Oracle tables: SCOTT's partitions, subpartitions and key columns loaded through the
// framework's loader with the module's catalog queries (answered from
// tests/fixtures/oracle/catalog.sql), and the PARTITION BY clause of RANGE, HASH and RANGE-LIST
// tables compared with the golden scripts under tests/fixtures/oracle/scripts. (The partitioned
// indexes, LOCAL and GLOBAL, are in OraIndexesTest.cpp.)

#include "OraPartitions.h"
#include "OraSchemaObjectsScene.h"
#include "QStringPrinter.h"

namespace {

// A table with the partition lists and the partitioning the table class keeps.
struct TPartitionedTable {
  TOraTable* Table = nullptr;
  TMetaObjectList* Partitions = nullptr;
  TMetaObjectList* Keys = nullptr;
  TMetaObjectList* SubKeys = nullptr;
  TOraTablePartitionProps* Props = nullptr;
};

class OraPartitions : public OraSchemaObjectsTest {
 protected:
  // The table with its partitioning (the PTNI_ columns of the table's row, as the table list reads
  // them from ALL_PART_TABLES), partitions, subpartitions and keys loaded.
  TPartitionedTable Loaded(const char* name) {
    TPartitionedTable t;
    t.Table = Table(QLatin1String(name));
    t.Partitions = t.Table->GetPartitions();
    t.Keys = t.Table->GetPartKeyColumns();
    t.SubKeys = t.Table->GetSubpartKeyColumns();
    t.Props = t.Table->GetPartitionProps();
    for (TMetaObjectList* list : {t.Partitions, t.Keys, t.SubKeys})
      list->Refresh(rfRows | rfList, TMetadataFilter());
    for (int i = 0; i < t.Partitions->GetCount(); ++i)
      static_cast<TOraTablePartition*>(t.Partitions->GetItem(i))
          ->GetSubpartitions()
          ->Refresh(rfRows | rfList, TMetadataFilter());
    auto rows = Rows(
        QStringLiteral(
            "SELECT PI.PARTITIONING_TYPE AS PTNI_PARTITIONING_TYPE, PI.SUBPARTITIONING_TYPE AS "
            "PTNI_SUBPARTITIONING_TYPE, PI.PARTITION_COUNT AS PTNI_PARTITION_COUNT, "
            "PI.DEF_SUBPARTITION_COUNT AS "
            "PTNI_SUBPARTITION_COUNT, PI.PARTITIONING_KEY_COUNT AS PTNI_PARTITIONING_KEY_COUNT, "
            "PI.SUBPARTITIONING_KEY_COUNT AS PTNI_SUBPARTITIONING_KEY_COUNT, PI.DEF_LOGGING AS PTNI_LOGGING, "
            "PI.DEF_COMPRESSION AS TABPTNI_COMPRESSION FROM ALL_PART_TABLES PI WHERE PI.OWNER = 'SCOTT' AND "
            "PI.TABLE_NAME = '%1'")
            .arg(QLatin1String(name)));
    if (!rows->GetEof()) t.Props->LoadFromQuery(rows.get(), 1);
    return t;
  }
};

QString CreateTable(const TPartitionedTable& t, const QString& columns) {
  return QStringLiteral("CREATE TABLE %1 (%2)\r\n%3;")
      .arg(t.Table->GetDisplayName(1), columns, t.Props->GetPartitionClause());
}

}  // namespace

TEST_F(OraPartitions, LoadedFromTheCatalog) {
  TPartitionedTable sales = Loaded("SALES_RL");
  // The table's own lists are of the partition kinds.
  EXPECT_NE(dynamic_cast<TOraTablePartitions*>(sales.Partitions), nullptr);
  EXPECT_NE(dynamic_cast<TOraSubpartKeyColumns*>(sales.SubKeys), nullptr);
  ASSERT_EQ(sales.Partitions->GetCount(), 2);
  auto* p1 = static_cast<TOraTablePartition*>(sales.Partitions->GetItem(0));
  EXPECT_EQ(p1->GetName(), "P1");
  EXPECT_EQ(p1->GetHighValue(), "100");
  EXPECT_TRUE(p1->GetIsComposite());
  EXPECT_TRUE(p1->GetLogging());
  ASSERT_EQ(p1->GetSubpartitions()->GetCount(), 2);
  auto* west = static_cast<TOraTableSubpartition*>(p1->GetSubpartitions()->GetItem(1));
  EXPECT_EQ(west->GetHighValue(), "'WEST', 'NORTH'");
  EXPECT_EQ(west->GetStorage()->GetValues().TablespaceName, "Hist Data");
  EXPECT_EQ(sales.Props->GetPartitioningType(), "RANGE");
  EXPECT_EQ(sales.Props->GetSubpartitioningType(), "LIST");
  EXPECT_EQ(sales.Props->GetSubpartitionCount(), 1);
  ASSERT_EQ(sales.SubKeys->GetCount(), 1);
  EXPECT_EQ(sales.SubKeys->GetItem(0)->GetName(), "Region");
  EXPECT_FALSE(sales.Partitions->CanAcceptItems());
  EXPECT_FALSE(p1->CanDrop());
}

TEST_F(OraPartitions, PartitionByClauses) {
  TPartitionedTable range = Loaded("SALES");
  ExpectGoldenScript(CreateTable(range, QStringLiteral("ID NUMBER, AMOUNT NUMBER")), "partitions.range",
                     {"CREATE TABLE SCOTT.SALES"});
  // A partition switched to NOLOGGING and COMPRESS keeps both (NONE, as a composite partition
  // has, writes neither: see the RANGE-LIST script).
  auto* p1 = static_cast<TOraTablePartition*>(range.Partitions->GetItem(0));
  p1->SetLogging(false);
  p1->SetCompression(true);
  EXPECT_TRUE(range.Props->GetPartitionClause().contains(
      u"PARTITION P1 VALUES LESS THAN(100)\r\n    NOLOGGING\r\n    COMPRESS\r\n"))
      << range.Props->GetPartitionClause().toStdString();
  TPartitionedTable hash = Loaded("SALES_H");
  const QString hashed = CreateTable(hash, QStringLiteral("ID NUMBER"));
  EXPECT_FALSE(hashed.contains(u"VALUES")) << hashed.toStdString();
  ExpectGoldenScript(hashed, "partitions.hash", {"CREATE TABLE SCOTT.SALES_H"});
  TPartitionedTable composite = Loaded("SALES_RL");
  ExpectGoldenScript(CreateTable(composite, QStringLiteral("AMOUNT NUMBER, \"Region\" VARCHAR2(10)")),
                     "partitions.rangelist", {"CREATE TABLE SCOTT.SALES_RL"});
  // A table without partitions has no clause.
  TPartitionedTable plain = Loaded("EMP");
  EXPECT_EQ(plain.Partitions->GetCount(), 0);
  EXPECT_EQ(plain.Props->GetPartitionClause(), "");
}
