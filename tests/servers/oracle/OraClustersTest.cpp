// Clusters loaded from the recorded catalog, their CREATE CLUSTER statements (with the cluster
// index of an INDEX cluster), the ALTER CLUSTER of what can change in place, and the settings an
// existing cluster refuses.

#include "OraConnection.h"
#include "OraRecordedScene.h"
#include "OraTestScene.h"
#include "QStringPrinter.h"
#include "uException.h"

#include <QFile>

namespace {

// Reads an expected file of the query tests, so the recorded server answers exactly the text those
// tests pin down. Trimming removes the newline added when the file was written; with it the text
// would not match the query sent. A missing file is reported and gives an empty string.
QString Golden(const QString& name) {
  QFile file(QStringLiteral(TEST_FIXTURES_DIR "/oracle/queries/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(file.readAll()).trimmed();
}

// Connects to a recorded server and puts an existing schema HR under Db, so clusters can be loaded
// as from a live catalog. A test calls LoadClusters first and then looks its cluster up by name.
// Server is an object in this fixture, not the call that sets a version in the query tests.
class OraClusters : public OraSceneTest {
 protected:
  void SetUp() override {
    OraSceneTest::SetUp();
    // The recording and the scripted connection must be in place before ConnectHost, which is
    // answered from them.
    Server.UseFixture(QStringLiteral("oracle/objects_b.sql"));
    // The version has to be a 9, because LoadClusters registers its answer under the query text
    // for server 9.
    ScriptOraConnect(Server, QStringLiteral("9.2.0.0.0"),
                     QStringLiteral("Oracle9i Enterprise Edition Release 9.2.0.1.0 - Production"));
    ConnectHost();
    Db->SetNew(false);
    Hr = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
    Hr->SetObjectName(QStringLiteral("HR"));
    // Marks the schema as already on the server, like Db above, so it does not count as one still
    // to be created.
    Hr->SetNew(false);
    Db->GetNameSpaces()->Add(Hr);
  }
  // ALL_CLUSTERS with the hash expressions as the module's query reads them for HR (server 9).
  void LoadClusters() {
    // Links two texts of one query: the first is what the module sends, the second is the key
    // under which the recording holds the rows. They differ in layout, so a change to the query
    // means updating both.
    Server.On(Golden(QStringLiteral("clusters.schema.v9.sql")))
        .ReturnsFixture(QStringLiteral(
            "SELECT OBJ.OWNER AS owner, OBJ.OBJECT_NAME AS name, OBJ.OBJECT_ID AS oid, OBJ.CREATED AS "
            "CP_CREATED, "
            "OBJ.LAST_DDL_TIME AS CP_LAST_DDL_TIME, OBJ.STATUS AS CP_STATUS, OBJ.TEMPORARY AS CP_TEMPORARY, "
            "OBJ.OWNER AS contName, CL.KEY_SIZE AS CL_KEY_SIZE, CL.AVG_BLOCKS_PER_KEY AS "
            "CL_AVG_BLOCKS_PER_KEY, "
            "CL.CLUSTER_TYPE AS CL_CLUSTER_TYPE, CL.FUNCTION AS CL_FUNCTION, CL.HASHKEYS AS CL_HASHKEYS, "
            "CL.CACHE AS CL_CACHE, CL.SINGLE_TABLE AS CL_SINGLE_TABLE, CL.DEPENDENCIES AS CL_DEPENDENCIES, "
            "CL.DEGREE AS PP_DEGREE, CL.INSTANCES AS PP_INSTANCES, CL.TABLESPACE_NAME AS ST_TABLESPACE_NAME, "
            "CL.PCT_INCREASE AS ST_PCT_INCREASE, CL.INITIAL_EXTENT AS ST_INITIAL_EXTENT, CL.MIN_EXTENTS AS "
            "ST_MIN_EXTENTS, CL.MAX_EXTENTS AS ST_MAX_EXTENTS, CL.NEXT_EXTENT AS ST_NEXT_EXTENT, "
            "CL.FREELISTS AS "
            "ST_FREELISTS, CL.FREELIST_GROUPS AS ST_FREELIST_GROUPS, CL.BUFFER_POOL AS ST_BUFFER_POOL, "
            "CL.PCT_USED AS ST_PCT_USED, CL.PCT_FREE AS ST_PCT_FREE, CL.INI_TRANS AS ST_INI_TRANS, "
            "CL.MAX_TRANS "
            "AS ST_MAX_TRANS, CHE.HASH_EXPRESSION AS CL_HASH_EXPRESSION FROM ALL_OBJECTS OBJ LEFT OUTER JOIN "
            "ALL_CLUSTERS CL ON OBJ.OWNER = CL.OWNER AND OBJ.OBJECT_NAME = CL.CLUSTER_NAME LEFT OUTER JOIN "
            "ALL_CLUSTER_HASH_EXPRESSIONS CHE ON CL.OWNER = CHE.OWNER AND CL.CLUSTER_NAME = CHE.CLUSTER_NAME "
            "WHERE OBJ.OBJECT_TYPE = 'CLUSTER' AND OBJ.OWNER = 'HR' ORDER BY owner, name"));
    // Sends the query, so it has to follow the registration above.
    Hr->GetClusters()->Refresh(rfRows | rfList, TMetadataFilter());
  }
  // Gives null when the name is not found or the object is of another class, so the tests assert
  // the result before using it.
  TOraCluster* Cluster(const char* name) {
    return dynamic_cast<TOraCluster*>(Hr->GetClusters()->FindObject(QLatin1String(name)));
  }
  // The key column DEPTNO NUMBER(2), as an existing cluster has it.
  static void AddKey(TOraCluster* cluster, const QString& name = QStringLiteral("DEPTNO")) {
    // A cluster loaded from the list may not have its child lists yet; without them there is
    // nothing to add the field to.
    if (!cluster->GetFields()) cluster->CreateChildLists();
    auto* field = static_cast<TOraClusterField*>(TOraClusterField::ClassRef()->Create(cluster));
    field->SetObjectName(name);
    field->SetDataTypeName(QStringLiteral("NUMBER"));
    field->SetSize(2);
    cluster->GetFields()->Add(field);
    // Takes over the state of the cluster: a key of a loaded cluster counts as existing, and one
    // of a new cluster as new. Otherwise the key itself could look like a pending change.
    field->SetNew(cluster->IsNew());
  }

  TRecordedServer Server{{kOraDriver}};
  TOraNameSpace* Hr = nullptr;
};

// The complete CREATE text, whatever has been changed.
QString Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text;
}

// The statements for pending changes alone, so the result depends on what was set since the
// modifications were last cleared.
QString Apply(TMetaObject* object) {
  QString text;
  object->GetApplyScript(text);
  return text;
}

}  // namespace

// Checks the loaded values first and then the statement made from them, so a failure shows whether
// reading or writing went wrong.
TEST_F(OraClusters, HashClusterFromTheCatalog) {
  LoadClusters();
  TOraCluster* hash = Cluster("EMP_HASH");
  ASSERT_NE(hash, nullptr);
  EXPECT_EQ(hash->Values().ClusterType, octHash);
  EXPECT_EQ(hash->Values().KeySize, 512);
  EXPECT_EQ(hash->Values().HashKeys, 100);
  EXPECT_FALSE(hash->Values().Cache);
  EXPECT_EQ(hash->Values().HashFunction, "DEFAULT2");
  // A degree of 1 is the default, and the expected statement has no PARALLEL clause.
  EXPECT_EQ(hash->GetParallel()->GetDegree(), 1);
  // The loaded rows describe the cluster but not its columns, and the statement needs a key
  // column.
  AddKey(hash);
  // SIZE 512 and HASHKEYS 100 are the values checked above. DEFAULT2 is the server's own hash
  // function, so there is no HASH IS clause.
  EXPECT_EQ(Definition(hash).toStdString(),
            "CREATE CLUSTER HR.EMP_HASH (\r\n    DEPTNO  NUMBER(2)\r\n  )\r\n  SIZE 512\r\n  HASHKEYS 100\r\n"
            "  TABLESPACE USERS\r\n    STORAGE (NEXT 1M)\r\n  NOROWDEPENDENCIES\r\n  NOCACHE;");
  EXPECT_EQ(OracleStatements(Definition(hash)).size(), 1);
}

TEST_F(OraClusters, IndexClusterContinuesWithItsIndex) {
  LoadClusters();
  TOraCluster* clu = Cluster("Dept Clu");
  ASSERT_NE(clu, nullptr);
  EXPECT_EQ(clu->Values().ClusterType, octIndex);
  // -1 stands for no hash keys, and the statement has INDEX in place of HASHKEYS.
  EXPECT_EQ(clu->Values().HashKeys, -1);
  AddKey(clu, QStringLiteral("DEPTNO"));
  // A name with a space has to be quoted, and the types are aligned after the longest name: DEPTNO
  // has 6 characters and 4 spaces, the quoted name 8 and 2.
  AddKey(clu, QStringLiteral("Loc Id"));
  TMetaObjectList* indexes = clu->GetClusterIndexes();
  ASSERT_NE(indexes, nullptr);
  EXPECT_TRUE(indexes->CanAcceptItems());
  auto* index = static_cast<TOraClusterIndex*>(TOraClusterIndex::ClassRef()->Create(clu));
  index->SetObjectName(QStringLiteral("DEPT_CLU_IX"));
  indexes->Add(index);
  EXPECT_EQ(
      Definition(clu).toStdString(),
      "CREATE CLUSTER HR.\"Dept Clu\" (\r\n    DEPTNO    NUMBER(2),\r\n    \"Loc Id\"  NUMBER(2)\r\n  )\r\n"
      "  INDEX\r\n  TABLESPACE USERS\r\n    STORAGE (NEXT 1M)\r\n  NOROWDEPENDENCIES\r\n  NOCACHE;\r\n\r\n"
      "CREATE INDEX HR.DEPT_CLU_IX\r\n  ON CLUSTER HR.\"Dept Clu\";");
  // The index is a statement of its own, so the script has to split into two.
  EXPECT_EQ(OracleStatements(Definition(clu)).size(), 2);

  // A cluster keeps one index: a second is refused.
  EXPECT_FALSE(indexes->CanAcceptItems());
  TOwned<TOraClusterIndex> second(
      static_cast<TOraClusterIndex*>(TOraClusterIndex::ClassRef()->Create(nullptr)));
  second->SetObjectName(QStringLiteral("SECOND_IX"));
  // The list refuses the object, so it stays with its local owner, which frees it. The count below
  // shows that nothing was added before the error.
  EXPECT_THROW(indexes->PlaceObject(second.get(), false, -1), EDatabaseError);
  EXPECT_EQ(indexes->GetCount(), 1);

  // A rename of the index.
  index->SetNew(false);
  // Stores DEPT_CLU_IX as the old name. It has to come before the new name is set, because the
  // rename script needs both.
  index->StoreOriginalState();
  index->SetObjectName(QStringLiteral("DEPT_IX"));
  QString rename;
  index->GetRenameScript(rename);
  EXPECT_EQ(rename.toStdString(), "ALTER INDEX HR.DEPT_CLU_IX RENAME TO DEPT_IX;");
}

// Each step changes something else on one cluster and expects just that in the statement.
TEST_F(OraClusters, ChangesInPlaceGiveAlterCluster) {
  LoadClusters();
  TOraCluster* hash = Cluster("EMP_HASH");
  ASSERT_NE(hash, nullptr);
  hash->SetCache(true);
  EXPECT_EQ(Apply(hash).toStdString(), "ALTER CLUSTER HR.EMP_HASH\r\n  CACHE;");
  // Makes the current values the new starting point; without it the next statement would repeat
  // this change.
  hash->ClearModifications(false);

  hash->SetKeySize(1024);
  // The cache was switched on in the first step, so this is a real change and gives NOCACHE.
  hash->SetCache(false);
  EXPECT_EQ(Apply(hash).toStdString(), "ALTER CLUSTER HR.EMP_HASH\r\n  SIZE 1024\r\n  NOCACHE;");
  hash->ClearModifications(false);

  hash->GetParallel()->SetDegree(4);
  hash->GetParallel()->SetInstances(2);
  // INSTANCES comes first in the clause although the degree was set first.
  EXPECT_EQ(Apply(hash).toStdString(), "ALTER CLUSTER HR.EMP_HASH\r\n  PARALLEL (INSTANCES 2 DEGREE 4);");
  hash->ClearModifications(false);

  hash->GetStorage()->SetPctFree(20);
  EXPECT_EQ(Apply(hash).toStdString(), "ALTER CLUSTER HR.EMP_HASH\r\n  PCTFREE 20;");
}

TEST_F(OraClusters, ExistingClusterRefusesWhatOnlyCreateSets) {
  LoadClusters();
  TOraCluster* hash = Cluster("EMP_HASH");
  ASSERT_NE(hash, nullptr);
  // The server cannot change these: the setter says so instead of a save that sends nothing.
  EXPECT_THROW(hash->SetHashKeys(200), EDatabaseError);
  EXPECT_THROW(hash->SetClusterType(octIndex), EDatabaseError);
  EXPECT_THROW(hash->SetHashExpression(QStringLiteral("DEPTNO")), EDatabaseError);
  // The refused calls left the value and the modified state untouched.
  EXPECT_EQ(hash->Values().HashKeys, 100);
  EXPECT_FALSE(hash->IsModified());
  // Setting the value it already has is accepted; a throw here would fail the test.
  hash->SetHashKeys(100);

  // A new cluster takes them, a single-table hash cluster with its expression.
  auto* fresh = dynamic_cast<TOraCluster*>(static_cast<TVGObject*>(Hr->GetClusters()->AddNew()));
  ASSERT_NE(fresh, nullptr);
  fresh->SetObjectName(QStringLiteral("ONE_TAB"));
  AddKey(fresh);
  fresh->SetClusterType(octHash);
  fresh->SetSingleTable(true);
  fresh->SetHashKeys(10);
  fresh->SetHashExpression(QStringLiteral("DEPTNO"));
  fresh->SetCache(true);
  // No key size or storage was set, so the statement has no SIZE or TABLESPACE clause.
  EXPECT_EQ(
      Definition(fresh).toStdString(),
      "CREATE CLUSTER HR.ONE_TAB (\r\n    DEPTNO  NUMBER(2)\r\n  )\r\n  SINGLE TABLE\r\n  HASHKEYS 10\r\n"
      "  HASH IS DEPTNO\r\n  NOROWDEPENDENCIES\r\n  CACHE;");
}
