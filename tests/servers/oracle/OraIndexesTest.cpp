// Oracle indexes: SCOTT's indexes loaded through the framework's loader with the module's catalog
// queries (answered from tests/fixtures/oracle/catalog.sql), what they read, and the CREATE,
// REBUILD, recreate and rename scripts of each kind of change, compared with the golden scripts
// under tests/fixtures/oracle/scripts and cut by the Oracle splitter.

#include "OraIndexes.h"
#include "OraSchemaObjectsScene.h"
#include "QStringPrinter.h"
#include "uException.h"

namespace {

class OraIndexes : public OraSchemaObjectsTest {
 protected:
  // The table with its indexes, their columns and (for partitioned ones) partitions and keys loaded.
  TTestOraTable* Loaded(const QString& name) {
    TTestOraTable* table = Table(name);
    table->GetIndexes()->Refresh(rfRows | rfList, TMetadataFilter());
    for (int i = 0; i < table->GetIndexes()->GetCount(); ++i) {
      auto* index = static_cast<TOraIndex*>(table->GetIndexes()->GetItem(i));
      index->GetColumns()->Refresh(rfRows | rfList, TMetadataFilter());
      if (index->GetPartitioned())
        for (TMetaObjectList* list : {index->GetPartitions(), index->GetPartKeyColumns()})
          list->Refresh(rfRows | rfList, TMetadataFilter());
    }
    return table;
  }
  static TOraIndex* Index(TMetaFieldContainer* table, const char* name) {
    return dynamic_cast<TOraIndex*>(table->GetIndexes()->FindObject(QLatin1String(name)));
  }
};

}  // namespace

TEST(OraIndexType, CatalogTexts) {
  const struct {
    const char* text;
    int type;
  } cases[] = {{"NORMAL", oitNormal},
               {"bitmap", oitBitmap},
               {"FUNCTION-BASED NORMAL", oitFunctionBasedNormal},
               {" FUNCTION-BASED BITMAP ", oitFunctionBasedBitmap},
               {"DOMAIN", oitDomain},
               {"IOT - TOP", oitIOTTop},
               {"CLUSTER", oitCluster},
               {"NORMAL/REV", oitNormal},
               {"", oitNormal}};
  for (const auto& c : cases) EXPECT_EQ(OraIndexTypeFromText(QLatin1String(c.text)), c.type) << c.text;
}

TEST_F(OraIndexes, LoadedFromTheCatalog) {
  TTestOraTable* emp = Loaded(QStringLiteral("EMP"));
  ASSERT_EQ(emp->GetIndexes()->GetCount(), 6);
  const struct {
    const char* name;
    int type;
    bool bitmap, primary, unique, invisible, logging;
    int compressed;
    const char* columns;
  } cases[] = {
      {"PK_EMP", oitNormal, false, true, false, false, true, -1, "EMPNO"},
      {"EMP_ENAME_IX", oitNormal, false, false, false, true, false, 2, "ENAME, HIREDATE DESC"},
      {"EMP_JOB_FBX", oitFunctionBasedBitmap, true, false, false, false, true, -1, "UPPER(\"JOB\")"},
      {"EMP_ENAME_CTX", oitDomain, false, false, false, false, false, -1, "ENAME"},
      {"EMP_MGR_RIX", oitNormal, false, false, false, false, true, -1, "MGR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TOraIndex* index = Index(emp, c.name);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->GetIndexType(), c.type);
    EXPECT_EQ(index->GetBitmap(), c.bitmap);
    EXPECT_EQ(index->IsPrimary(), c.primary);
    EXPECT_EQ(index->IsUnique(), c.unique);
    EXPECT_EQ(index->GetInvisible(), c.invisible);
    EXPECT_EQ(index->GetAttributes()->GetLogging(), c.logging);
    EXPECT_EQ(index->GetAttributes()->GetCompressedColumns(), c.compressed);
    QString columns;
    index->GetColumnListText(columns);
    EXPECT_EQ(columns, QLatin1String(c.columns));
    EXPECT_EQ(index->GetOwner(), "SCOTT");
    EXPECT_FALSE(index->IsModified());
  }
  TOraIndex* text = Index(emp, "EMP_ENAME_CTX");
  EXPECT_TRUE(text->IsDomainIndex());
  EXPECT_EQ(text->GetIndexTypeOwner(), "CTXSYS");
  EXPECT_EQ(text->GetIndexTypeName(), "CONTEXT");
  EXPECT_EQ(text->GetParameters(), "lexer scott_lexer stoplist ctxsys.empty_stoplist");
  EXPECT_EQ(Index(emp, "PK_EMP")->GetStorage()->GetValues().NextExtent, 1048576);
  // NORMAL/REV is a reverse-key index.
  EXPECT_TRUE(Index(emp, "EMP_MGR_RIX")->GetAttributes()->GetReverse());
  EXPECT_FALSE(Index(emp, "EMP_ENAME_IX")->GetAttributes()->GetReverse());
  EXPECT_EQ(Index(emp, "SYS_IL0000073179C00009$$")->GetUnknownIndexType(), "LOB");
}

// Each change of a loaded index gives the script of its golden file.
TEST_F(OraIndexes, ScriptsOfEachKindOfChange) {
  struct Case {
    const char* file;
    const char* table;
    const char* index;
    std::function<void(TOraIndex*)> change;
    QStringList statements;
  };
  const Case cases[] = {
      // A new index is written whole: compression, NOLOGGING, the storage that differs from the
      // server's defaults, and INVISIBLE on 11; its DESC column too.
      {"index.create", "EMP", "EMP_ENAME_IX", [](TOraIndex*) {}, {"CREATE INDEX SCOTT.EMP_ENAME_IX"}},
      // A function-based index is made with its expression.
      {"index.function", "EMP", "EMP_JOB_FBX", [](TOraIndex*) {}, {"CREATE BITMAP INDEX SCOTT.EMP_JOB_FBX"}},
      // Logging and online changed: one REBUILD with both.
      {"index.rebuild.logging",
       "EMP",
       "EMP_ENAME_IX",
       [](TOraIndex* index) {
         index->GetAttributes()->SetLogging(true);
         index->GetAttributes()->SetOnline(true);
       },
       {"ALTER INDEX SCOTT.EMP_ENAME_IX\r\n  REBUILD"}},
      {"index.rebuild.nocompress",
       "EMP",
       "EMP_ENAME_IX",
       [](TOraIndex* index) { index->GetAttributes()->SetCompressedColumns(-1); },
       {"ALTER INDEX SCOTT.EMP_ENAME_IX\r\n  REBUILD"}},
      // A tablespace move with a PARALLEL change is one REBUILD; PARALLEL alone is its own ALTER.
      {"index.rebuild.tablespace",
       "EMP",
       "PK_EMP",
       [](TOraIndex* index) {
         index->GetStorage()->SetTablespaceName(QStringLiteral("Index Data"));
         index->GetParallel()->SetDegree(4);
       },
       {"ALTER INDEX SCOTT.PK_EMP\r\n  REBUILD"}},
      {"index.parallel",
       "EMP",
       "PK_EMP",
       [](TOraIndex* index) { index->GetParallel()->SetDegree(4); },
       {"ALTER INDEX SCOTT.PK_EMP\r\n  PARALLEL"}},
      // Bitmap cannot change in place: the index is dropped and made again.
      {"index.bitmap.recreate",
       "EMP",
       "EMP_ENAME_IX",
       [](TOraIndex* index) { index->SetBitmap(true); },
       {"DROP INDEX SCOTT.EMP_ENAME_IX", "CREATE BITMAP INDEX SCOTT.EMP_ENAME_IX"}},
      // A domain index made again keeps its index type and parameters; new parameters alone
      // rebuild it.
      {"index.domain.recreate",
       "EMP",
       "EMP_ENAME_CTX",
       [](TOraIndex* index) { index->GetColumns()->AddPart(QStringLiteral("JOB")); },
       {"DROP INDEX SCOTT.EMP_ENAME_CTX", "CREATE INDEX SCOTT.EMP_ENAME_CTX"}},
      {"index.domain.parameters",
       "EMP",
       "EMP_ENAME_CTX",
       [](TOraIndex* index) { index->SetParameters(QStringLiteral("replace stoplist scott's_list")); },
       {"ALTER INDEX SCOTT.EMP_ENAME_CTX\r\n  REBUILD PARAMETERS"}},
      {"index.visible",
       "EMP",
       "EMP_ENAME_IX",
       [](TOraIndex* index) { index->SetInvisible(false); },
       {"ALTER INDEX SCOTT.EMP_ENAME_IX\r\n  VISIBLE"}},
      {"index.renamed",
       "EMP",
       "EMP_ENAME_IX",
       [](TOraIndex* index) { index->SetObjectName(QStringLiteral("Emp Name\"x")); },
       {"ALTER INDEX SCOTT.EMP_ENAME_IX\r\n  RENAME TO \"Emp Name\"\"x\""}},
      // An invisible key: its constraint, then the visibility of its index.
      {"index.key.invisible",
       "EMP",
       "PK_EMP",
       [](TOraIndex* index) { index->SetInvisible(true); },
       {"ALTER TABLE SCOTT.EMP", "ALTER INDEX SCOTT.PK_EMP INVISIBLE"}},
      // LOCAL and GLOBAL partitioned indexes.
      {"index.local", "SALES", "SALES_AMOUNT_LX", [](TOraIndex*) {}, {"CREATE INDEX SCOTT.SALES_AMOUNT_LX"}},
      {"index.global", "SALES", "SALES_ID_GX", [](TOraIndex*) {}, {"CREATE INDEX SCOTT.SALES_ID_GX"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TTestOraTable* table = Loaded(QLatin1String(c.table));
    TOraIndex* index = Index(table, c.index);
    ASSERT_NE(index, nullptr);
    QString text;
    if (c.statements.first().startsWith(u"CREATE") ||
        QLatin1String(c.file) == QLatin1String("index.key.invisible")) {
      c.change(index);
      index->GetDefinition(text);
    } else {
      c.change(index);
      ASSERT_TRUE(index->IsModified());
      index->GetApplyScript(text);
    }
    ExpectGoldenScript(text, c.file, c.statements);
    // Freed by its owning list.
    Scott->FindChildMetaList(TOraTable::ClassRef())->Remove(table);
  }
}

TEST_F(OraIndexes, WhatIsNeverWritten) {
  TTestOraTable* emp = Loaded(QStringLiteral("EMP"));
  // A function-based index whose expression is not known (only its hidden column is) is not
  // written as an index of that column.
  TOraIndex* function = Index(emp, "EMP_JOB_FBX");
  function->GetColumns()->Clear();
  function->GetColumns()->AddPart(QStringLiteral("SYS_NC00010$"));
  QString text;
  try {
    function->GetDefinition(text);
    ADD_FAILURE() << text.toStdString();
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(u"SYS_NC00010$")) << e.Message().toStdString();
  }
  // Nor is an index of a type CREATE INDEX does not make.
  EXPECT_THROW(Index(emp, "SYS_IL0000073179C00009$$")->GetDefinition(text), Exception);
  // A reverse-key index keeps its REVERSE.
  Index(emp, "EMP_MGR_RIX")->GetDefinition(text);
  EXPECT_TRUE(text.contains(u"\r\n  REVERSE")) << text.toStdString();
  // A domain index without its index type is never written as a B-tree index.
  TOraIndex* domain = Index(emp, "EMP_ENAME_CTX");
  domain->SetIndexTypeName(QString());
  EXPECT_THROW(domain->GetDefinition(text), Exception);
}

TEST_F(OraIndexes, KindReactionsAndVisibilityByVersion) {
  TTestOraTable* emp = Loaded(QStringLiteral("EMP"));
  TOraIndex* ename = Index(emp, "EMP_ENAME_IX");
  ename->SetUnique(true);
  ename->SetBitmap(true);
  EXPECT_FALSE(ename->IsUnique());
  ename->SetUnique(true);
  EXPECT_FALSE(ename->GetBitmap());
  ename->GetAttributes()->SetReverse(true);
  ename->SetBitmap(true);
  EXPECT_FALSE(ename->GetAttributes()->GetReverse());
  TOraIndex* key = Index(emp, "PK_EMP");
  key->GetAttributes()->SetReverse(true);
  EXPECT_FALSE(key->IsPrimary());
  key->SetPrimary(true);
  EXPECT_FALSE(key->GetAttributes()->GetReverse());
  key->GetAttributes()->SetReverse(false);
  EXPECT_TRUE(key->IsPrimary());

  // Before 11 no visibility is written.
  Host()->SetServerVersion(10000000);
  TOraIndex* hidden = Index(emp, "EMP_ENAME_IX");
  hidden->SetInvisible(true);
  QString text;
  hidden->GetIndexOptionsClause(text);
  EXPECT_FALSE(text.contains(u"INVISIBLE")) << text.toStdString();
  EXPECT_EQ(hidden->GetVisibilityStatement(), "");
}

TEST_F(OraIndexes, NoPartitionsOnAnExpressEdition) {
  Host()->SetEdition(2);
  auto index = MakeOra<TOraIndex>(Table(QStringLiteral("EMP")), QStringLiteral("X"));
  index->CreateChildLists();
  EXPECT_EQ(index->GetPartitionProps(), nullptr);
  EXPECT_EQ(index->GetPartitions(), nullptr);
}

TEST_F(OraIndexes, PhysicalOptionsOfTheTableAreNotRepeated) {
  TTestOraTable* emp = Loaded(QStringLiteral("EMP"));
  TOraIndex* ename = Index(emp, "EMP_ENAME_IX");
  QString options;
  ename->GetIndexOptionsClause(options);
  EXPECT_TRUE(options.contains(u"TABLESPACE USERS")) << options.toStdString();
  // A table that keeps the same storage: the index writes none of its own.
  emp->GetStorage()->Assign(ename->GetStorage());
  ename->GetIndexOptionsClause(options);
  EXPECT_EQ(options, "COMPRESS 2\r\nNOLOGGING\r\nINVISIBLE");
  // A key whose index keeps the table's storage and has no options needs no USING INDEX.
  TOraIndex* key = Index(emp, "PK_EMP");
  key->GetIndexOptionsClause(options);
  EXPECT_EQ(options, "");
  key->GetAttributes()->SetCompressedColumns(1);
  key->GetIndexOptionsClause(options);
  EXPECT_EQ(options, "USING INDEX\r\nCOMPRESS 1");
  // The top index of an index-organized table has no physical options of its own; nor has an
  // index of a table that the table itself says is index-organized.
  EXPECT_FALSE(ename->GetPhysicalOptions().isEmpty());
  emp->SetTableType(ottIndexOrganized);
  EXPECT_EQ(ename->GetPhysicalOptions(), "");
  emp->SetTableType(ottStandard);
  key->SetIndexType(oitIOTTop);
  EXPECT_EQ(key->GetPhysicalOptions(), "");
}

// Edits are undone from the kept state: the Oracle values, attributes, storage and PARALLEL setting.
TEST_F(OraIndexes, KeptStateRestoresTheEdits) {
  TOraIndex* ename = Index(Loaded(QStringLiteral("EMP")), "EMP_ENAME_IX");
  std::unique_ptr<TVGObjectKeeper> kept = ename->CreateKeeper();
  ename->SetInvisible(false);
  ename->GetAttributes()->SetCompressedColumns(-1);
  ename->GetAttributes()->SetLogging(true);
  ename->GetStorage()->SetTablespaceName(QStringLiteral("IDX"));
  ename->GetParallel()->SetDegree(8);
  ename->LoadFromKeeper(kept.get());
  EXPECT_TRUE(ename->GetInvisible());
  EXPECT_EQ(ename->GetAttributes()->GetCompressedColumns(), 2);
  EXPECT_FALSE(ename->GetAttributes()->GetLogging());
  EXPECT_EQ(ename->GetStorage()->GetValues().TablespaceName, "USERS");
  EXPECT_EQ(ename->GetParallel()->GetDegree(), 1);
}

// A LOCAL index of a composite-partitioned table: its partitions, their subpartitions and both key
// lists load; its clause is LOCAL alone.
TEST_F(OraIndexes, SubpartitionsOfALocalCompositeIndex) {
  TTestOraTable* sales = Loaded(QStringLiteral("SALES_RL"));
  TOraIndex* index = Index(sales, "SALES_RL_LX");
  ASSERT_NE(index, nullptr);
  index->GetSubpartKeyColumns()->Refresh(rfRows | rfList, TMetadataFilter());
  ASSERT_EQ(index->GetSubpartKeyColumns()->GetCount(), 1);
  EXPECT_EQ(index->GetSubpartKeyColumns()->GetItem(0)->GetName(), "Region");
  ASSERT_EQ(index->GetPartitions()->GetCount(), 2);
  QStringList seen;
  for (int i = 0; i < index->GetPartitions()->GetCount(); ++i) {
    auto* partition = static_cast<TOraIndexPartition*>(index->GetPartitions()->GetItem(i));
    EXPECT_TRUE(partition->GetIsComposite());
    partition->GetSubpartitions()->Refresh(rfRows | rfList, TMetadataFilter());
    for (int j = 0; j < partition->GetSubpartitions()->GetCount(); ++j) {
      auto* sub = static_cast<TOraIndexSubpartition*>(partition->GetSubpartitions()->GetItem(j));
      seen << QStringLiteral("%1/%2 %3 %4")
                  .arg(partition->GetName(), sub->GetName(), sub->GetHighValue(),
                       sub->GetUsable() ? QStringLiteral("usable") : QStringLiteral("unusable"));
    }
  }
  EXPECT_EQ(seen, QStringList({"P1/P1_EAST 'EAST' usable", "P1/P1_WEST 'WEST', 'NORTH' usable",
                               "P2/P2_ALL DEFAULT unusable"}));
  EXPECT_EQ(index->GetPartitionProps()->GetSubpartitioningType(), "LIST");
  QString options;
  index->GetIndexOptionsClause(options);
  EXPECT_EQ(options, "LOCAL");
}

// Flags the catalog computes as NUMBER arrive as exact decimals: the Oracle query reads any value
// other than zero as set.
TEST_F(OraIndexes, NumberFlagsReadAsBooleans) {
  auto rows = Rows(
      QStringLiteral("SELECT PREFIX_LENGTH AS FLAG, INDEX_NAME AS name FROM ALL_INDEXES WHERE INDEX_NAME "
                     "IN ('EMP_ENAME_IX', 'PK_EMP') ORDER BY INDEX_NAME"));
  ASSERT_FALSE(rows->GetEof());
  EXPECT_TRUE(rows->GetBoolean(QStringLiteral("FLAG")));  // EMP_ENAME_IX: 2
  rows->Next();
  EXPECT_FALSE(rows->GetBoolean(QStringLiteral("FLAG")));  // PK_EMP: NULL
}

// An index of a cluster is made ON CLUSTER and names no columns.
TEST_F(OraIndexes, ClusterIndex) {
  auto cluster = MakeOra<TOraCluster>(Scott, QStringLiteral("EMP_DEPT"));
  auto index = MakeOra<TOraClusterIndex>(cluster.get(), QStringLiteral("EMP_DEPT_IX"));
  QString text;
  index->GetDefinition(text);
  EXPECT_EQ(text, "CREATE INDEX SCOTT.EMP_DEPT_IX\r\n  ON CLUSTER SCOTT.EMP_DEPT;");
}
