// The physical attributes of Oracle segments: read from a table's catalog row over the recorded
// engine and written as the tablespace, block-parameter and STORAGE clauses of a new object, or of
// the changes to an existing one.

#include "OraConnection.h"
#include "OraObjects.h"
#include "OraRecordedScene.h"
#include "OraStorage.h"
#include "OraTestScene.h"
#include "RecordedEngine.h"

namespace {

TOwned<TOraStorageProperties> MakeStorage(TVGObject* owner,
                                          TVGObjectClass cls = TOraStorageProperties::ClassRef()) {
  return TOwned<TOraStorageProperties>(static_cast<TOraStorageProperties*>(cls->Create(owner)));
}

class OraStorage : public OraSceneTest {
 protected:
  void SetUp() override {
    OraSceneTest::SetUp();
    Schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("SCOTT"));
    Emp = MakeOra<TOraTable>(Schema.get(), QStringLiteral("EMP"));
  }
  TOwned<TOraNameSpace> Schema;
  TOwned<TOraTable> Emp;
};

}  // namespace

// ALL_TABLES (storage columns, all nullable): TABLESPACE_NAME VARCHAR2(30), PCT_FREE NUMBER,
// PCT_USED NUMBER, INI_TRANS NUMBER, MAX_TRANS NUMBER, INITIAL_EXTENT NUMBER, NEXT_EXTENT NUMBER,
// MIN_EXTENTS NUMBER, MAX_EXTENTS NUMBER, PCT_INCREASE NUMBER, FREELISTS NUMBER,
// FREELIST_GROUPS NUMBER, BUFFER_POOL VARCHAR2(7). The first row is a table in a locally managed
// tablespace with every server default (the server leaves NEXT, PCT_INCREASE and the free lists
// NULL there); the second one of a dictionary-managed tablespace with its own values.
TEST_F(OraStorage, ReadFromTheCatalogAndWrittenForACopy) {
  TRecordedServer server({QStringLiteral("Oracle ODBC Driver")});
  server.On(QStringLiteral("SELECT \"VALUE\" AS VER FROM SYS.DATABASE_COMPATIBLE_LEVEL"))
      .Returns({RecordedColumn(QStringLiteral("VER"), QStringLiteral("VARCHAR2(4000)"))},
               {{QStringLiteral("10.2.0.0.0")}});
  const QString sql = QStringLiteral(
      "SELECT AT.TABLESPACE_NAME AS ST_TABLESPACE_NAME, AT.PCT_INCREASE AS ST_PCT_INCREASE, "
      "AT.INITIAL_EXTENT AS ST_INITIAL_EXTENT, AT.MIN_EXTENTS AS ST_MIN_EXTENTS, AT.MAX_EXTENTS AS "
      "ST_MAX_EXTENTS, AT.NEXT_EXTENT AS ST_NEXT_EXTENT, AT.FREELISTS AS ST_FREELISTS, AT.FREELIST_GROUPS "
      "AS ST_FREELIST_GROUPS, AT.BUFFER_POOL AS ST_BUFFER_POOL, AT.PCT_USED AS ST_PCT_USED, AT.PCT_FREE "
      "AS ST_PCT_FREE, AT.INI_TRANS AS ST_INI_TRANS, AT.MAX_TRANS AS ST_MAX_TRANS FROM ALL_TABLES AT");
  const QString number = QStringLiteral("NUMBER");
  auto col = [&](const char* name, const QString& type) { return RecordedColumn(QLatin1String(name), type); };
  const QVariant null;
  server.On(sql).Returns(
      {col("ST_TABLESPACE_NAME", QStringLiteral("VARCHAR2(30)")), col("ST_PCT_INCREASE", number),
       col("ST_INITIAL_EXTENT", number), col("ST_MIN_EXTENTS", number), col("ST_MAX_EXTENTS", number),
       col("ST_NEXT_EXTENT", number), col("ST_FREELISTS", number), col("ST_FREELIST_GROUPS", number),
       col("ST_BUFFER_POOL", QStringLiteral("VARCHAR2(7)")), col("ST_PCT_USED", number),
       col("ST_PCT_FREE", number), col("ST_INI_TRANS", number), col("ST_MAX_TRANS", number)},
      {{QStringLiteral("USERS"), null, 65536, 1, 2147483645, null, null, null, QStringLiteral("DEFAULT"), 40,
        10, 1, 255},
       {QStringLiteral("OLD_DATA"), 0, 1048576, 2, 500, 3072, 4, 1, QStringLiteral("KEEP"), 60, 5, 3, 255}});
  TEngOraConnection connection;
  ConnectOraEngine(connection);
  TEngOraQuery query(&connection);
  query.SetSQL(sql);
  query.Open();

  auto storage = MakeStorage(Emp.get());
  storage->LoadFromQuery(&query, 1);
  EXPECT_FALSE(storage->GetChanged());
  EXPECT_EQ(storage->GetValues().NextExtent, -1);
  EXPECT_EQ(storage->GetValues().BufferPool, QStringLiteral("DEFAULT"));
  // A copy of the table: the defaults are the server's own and are not written.
  auto copy = MakeOra<TOraTable>(Schema.get(), QStringLiteral("EMP_COPY"));
  auto copied = MakeStorage(copy.get());
  copied->Assign(storage.get());
  EXPECT_TRUE(copied->IsSameAs(storage.get()));
  EXPECT_EQ(copied->GetClauses(nullptr, TOraStorageProperties::spAll), QStringLiteral("TABLESPACE USERS"));

  query.Next();
  auto old = MakeStorage(Emp.get());
  old->LoadFromQuery(&query, 1);
  EXPECT_EQ(old->GetClauses(nullptr, TOraStorageProperties::spAll), QStringLiteral("TABLESPACE OLD_DATA\n"
                                                                                   "PCTFREE 5\n"
                                                                                   "PCTUSED 60\n"
                                                                                   "INITRANS 3\n"
                                                                                   "  STORAGE (INITIAL 1M\n"
                                                                                   "  NEXT 3K\n"
                                                                                   "  MINEXTENTS 2\n"
                                                                                   "  MAXEXTENTS 500\n"
                                                                                   "  PCTINCREASE 0\n"
                                                                                   "  FREELISTS 4\n"
                                                                                   "  BUFFER_POOL KEEP)"));
  QString display;
  old->GetDisplayText(display);
  EXPECT_EQ(display,
            QStringLiteral("TABLESPACE OLD_DATA PCTFREE 5 PCTUSED 60 INITRANS 3 STORAGE (INITIAL 1M NEXT "
                           "3K MINEXTENTS 2 MAXEXTENTS 500 PCTINCREASE 0 FREELISTS 4 BUFFER_POOL KEEP)"));
  // Without the full-reading bit nothing is read.
  auto unread = MakeStorage(Emp.get());
  unread->LoadFromQuery(&query, 0);
  EXPECT_TRUE(unread->IsEmpty());
  connection.Disconnect();
}

TEST_F(OraStorage, SizesAreWrittenInTheLargestWholeUnit) {
  const std::pair<qint64, const char*> cases[] = {{1048576, "  STORAGE (INITIAL 1M)"},
                                                  {1536, "  STORAGE (INITIAL 1536)"},
                                                  {3072, "  STORAGE (INITIAL 3K)"},
                                                  {2147483648LL * 2, "  STORAGE (INITIAL 4G)"},
                                                  {65536, ""}};
  for (const auto& [bytes, clause] : cases) {
    SCOPED_TRACE(bytes);
    auto storage = MakeStorage(Emp.get());
    storage->SetInitialExtent(bytes);
    EXPECT_EQ(storage->GetClauses(nullptr, TOraStorageProperties::spAll), QLatin1String(clause));
  }
}

// Against the kept state only the changed values are written; a value cleared below its minimum
// writes the server's default back, which is what the server returns to.
TEST_F(OraStorage, ChangesToAnExistingTable) {
  struct Case {
    const char* trace;
    std::function<void(TOraStorageProperties*)> change;
    const char* clauses;
  } const cases[] = {
      {"unchanged", [](TOraStorageProperties*) {}, ""},
      {"cleared PCTINCREASE", [](TOraStorageProperties* s) { s->SetPctIncrease(-1); },
       "  STORAGE (PCTINCREASE 50)"},
      {"cleared MAXTRANS", [](TOraStorageProperties* s) { s->SetMaxTrans(-1); }, "MAXTRANS 255"},
      {"unlimited", [](TOraStorageProperties* s) { s->SetMaxExtents(2147483645); },
       "  STORAGE (MAXEXTENTS UNLIMITED)"},
      {"cleared MAXEXTENTS", [](TOraStorageProperties* s) { s->SetMaxExtents(-1); },
       "  STORAGE (MAXEXTENTS UNLIMITED)"},
      {"emptied pool", [](TOraStorageProperties* s) { s->SetBufferPool(QString()); },
       "  STORAGE (BUFFER_POOL DEFAULT)"},
      {"moved", [](TOraStorageProperties* s) { s->SetTablespaceName(QStringLiteral("HISTORY")); },
       "TABLESPACE HISTORY"},
      {"two clauses",
       [](TOraStorageProperties* s) {
         s->SetPctFree(20);
         s->SetNextExtent(2097152);
         s->SetFreeListGroups(2);
       },
       "PCTFREE 20\n  STORAGE (NEXT 2M\n  FREELIST GROUPS 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    auto storage = MakeStorage(Emp.get());
    storage->SetTablespaceName(QStringLiteral("USERS"));
    storage->SetPctFree(10);
    storage->SetPctIncrease(0);
    storage->SetMaxTrans(100);
    storage->SetMaxExtents(500);
    storage->SetBufferPool(QStringLiteral("KEEP"));
    std::unique_ptr<TVGObjectKeeper> keeper = storage->CreateKeeper();
    c.change(storage.get());
    EXPECT_EQ(storage->GetClauses(keeper.get(), TOraStorageProperties::spAll), QLatin1String(c.clauses));
    // Back to the kept state: nothing left to write.
    storage->LoadFromKeeper(keeper.get());
    EXPECT_EQ(storage->GetClauses(keeper.get(), TOraStorageProperties::spAll), QString());
  }
}

TEST_F(OraStorage, InitransDefaultAndIndexComparison) {
  // Two transaction slots are the default of anything but a table.
  auto loose = MakeStorage(nullptr);
  loose->SetIniTrans(2);
  EXPECT_EQ(loose->GetClauses(nullptr, TOraStorageProperties::spPhysical), QString());
  auto table = MakeStorage(Emp.get());
  table->SetIniTrans(2);
  EXPECT_EQ(table->GetClauses(nullptr, TOraStorageProperties::spPhysical), QStringLiteral("INITRANS 2"));
  EXPECT_FALSE(table->IsSameAs(nullptr));

  auto index = MakeStorage(nullptr, TOraIndexStorageProperties::ClassRef());
  auto other = MakeStorage(nullptr, TOraIndexStorageProperties::ClassRef());
  index->SetPctUsed(40);
  index->SetIniTrans(2);
  other->SetIniTrans(4);
  EXPECT_TRUE(index->IsSameAs(other.get()));
  other->SetPctFree(20);
  EXPECT_FALSE(index->IsSameAs(other.get()));
  auto plain = MakeStorage(nullptr);
  auto plainOther = MakeStorage(nullptr);
  plainOther->SetPctUsed(40);
  EXPECT_FALSE(plain->IsSameAs(plainOther.get()));
}
