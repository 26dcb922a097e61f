// DB2 tablespaces, their containers and buffer pools: loaded from the stand-in's catalog and
// snapshot views, and scripted as DB2 writes CREATE, ALTER and RENAME for them (checked as text:
// PostgreSQL has no statement of these forms).

#include "DB2ManagerFixture.h"
#include "DB2Objects.h"
#include "DB2TestClassManager.h"
#include "MetaDatabase.h"
#include "ModifyList.h"

#include <gtest/gtest.h>

namespace {

class DB2Storage : public DB2ManagerFixture {
 protected:
  // The database's tablespaces (made when it connects; a test that scripts only makes them).
  TMetaObjectList* Spaces() {
    if (!Db->GetTableSpaces()) Db->CreateDatabaseLists();
    return Db->GetTableSpaces();
  }
  TDB2TableSpace* NewSpace(const QString& name) {
    auto* space = static_cast<TDB2TableSpace*>(Spaces()->AddNew());
    space->SetObjectName(name);
    return space;
  }
  static TDB2Container* AddContainer(TDB2TableSpace* space, const QString& name, const QString& type) {
    auto* container = static_cast<TDB2Container*>(space->GetContainers()->AddNew());
    container->SetObjectName(name);
    container->SetContainerType(type);
    return container;
  }
  static std::string Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text.toStdString();
  }
  static std::string Alter(TMetaObject* object) {
    QString text;
    object->GetAlterScript(text);
    return text.toStdString();
  }
};

// USERSPACE1 is a database-managed LARGE tablespace with an AUTOMATIC prefetch size that bypasses
// the file system cache; its containers are a file and a raw device.
TEST_F(DB2Storage, TableSpacesLoadWithTheirContainers) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  Spaces()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* space = dynamic_cast<TDB2TableSpace*>(Spaces()->FindObject("USERSPACE1"));
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->GetManagementCaption(), "Database");
  EXPECT_EQ(space->GetDataTypeCaption(), "Large");
  EXPECT_EQ(space->GetPrefetchSize(), "AUTOMATIC");
  EXPECT_EQ(space->ExtentSize, "32");
  EXPECT_EQ(space->PageSize, "4096");
  EXPECT_EQ(space->GetBufferPool(), "IBMDEFAULTBP");
  EXPECT_EQ(space->PartitionGroup, "IBMDEFAULTGROUP");
  EXPECT_EQ(space->GetOverhead(), "7.5");
  EXPECT_FALSE(space->GetDropRecovery());
  EXPECT_FALSE(space->GetFileSystemCaching());
  auto* temp = dynamic_cast<TDB2TableSpace*>(Spaces()->FindObject("TEMPSPACE1"));
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(temp->GetManagementCaption(), "System");
  EXPECT_EQ(temp->GetDataTypeKeyword(), "SYSTEM TEMPORARY");
  EXPECT_TRUE(temp->GetFileSystemCaching());

  space->GetContainers()->Refresh(rfRows | rfList, TMetadataFilter());
  ASSERT_EQ(space->GetContainers()->GetCount(), 2);
  auto* device = dynamic_cast<TDB2Container*>(space->GetContainers()->FindObject("/dev/rdb2lv1"));
  auto* file = dynamic_cast<TDB2Container*>(
      space->GetContainers()->FindObject("/db2/NODE0000/SAMPLE/T0000002/C0000000.LRG"));
  ASSERT_NE(device, nullptr);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->IsFile());
  EXPECT_EQ(file->GetSize(), 8192);
  EXPECT_EQ(file->GetUsablePages(), 8160);
  EXPECT_TRUE(file->GetAccessible());
  EXPECT_FALSE(device->IsFile());
  EXPECT_FALSE(device->GetAccessible());

  const std::string text = Definition(space);
  EXPECT_NE(text.find("CREATE LARGE TABLESPACE USERSPACE1\r\n  IN IBMDEFAULTGROUP\r\n  PAGESIZE 4096\r\n"
                      "  MANAGED BY DATABASE USING ("),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\n  EXTENTSIZE 32\r\n  PREFETCHSIZE AUTOMATIC\r\n  BUFFERPOOL IBMDEFAULTBP\r\n"
                      "  OVERHEAD 7.5\r\n  TRANSFERRATE 0.06\r\n  DROPPED TABLE RECOVERY OFF\r\n"
                      "  NO FILE SYSTEM CACHING@"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\n    DEVICE '/dev/rdb2lv1' 4096"), std::string::npos) << text;

  // Changing the prefetch size to what it shows records nothing.
  space->SetPrefetchSize("AUTOMATIC");
  EXPECT_FALSE(space->IsModified());
  // Dropping a container of a database-managed tablespace names it without its size.
  QString drop;
  device->GetDropScript(drop, false);
  EXPECT_EQ(drop.toStdString(), "ALTER TABLESPACE USERSPACE1\r\n  DROP (DEVICE '/dev/rdb2lv1')@");
}

// New tablespaces: the defaults, the containers of either management, the skipped sizes.
TEST_F(DB2Storage, NewTableSpacesScriptInDB2Form) {
  MakeDatabase();
  TDB2TableSpace* plain = NewSpace("TS1");
  EXPECT_EQ(Definition(plain),
            "CREATE TABLESPACE TS1\r\n  DROPPED TABLE RECOVERY OFF\r\n  FILE SYSTEM CACHING@");

  TDB2TableSpace* dms = NewSpace("Data Space");
  dms->SetManagement(TDB2TableSpace::tmDatabase);
  dms->SetDataType(TDB2TableSpace::dtRegular);
  dms->ExtentSize = "0";
  dms->PageSize = "8192";
  dms->SetPrefetchSize("-1");
  dms->SetBufferPool("BP8K");
  dms->SetDropRecovery(true);
  AddContainer(dms, "/db2/c1.dat", "FILE_EXTENT_TAG");
  AddContainer(dms, "/db2/o'brien.dat", "PATH");
  EXPECT_EQ(
      Definition(dms),
      "CREATE REGULAR TABLESPACE \"Data Space\"\r\n  PAGESIZE 8192\r\n  MANAGED BY DATABASE USING (\r\n"
      "    FILE '/db2/c1.dat' 4096, \r\n    FILE '/db2/o''brien.dat' 4096)\r\n  PREFETCHSIZE AUTOMATIC\r\n"
      "  BUFFERPOOL BP8K\r\n  DROPPED TABLE RECOVERY ON\r\n  FILE SYSTEM CACHING@");

  TDB2TableSpace* sms = NewSpace("TS3");
  sms->SetManagement(TDB2TableSpace::tmSystem);
  sms->ExtentSize = "32";
  TDB2Container* path = AddContainer(sms, "/db2/ts3", "PATH");
  EXPECT_EQ(Definition(sms),
            "CREATE TABLESPACE TS3\r\n  MANAGED BY SYSTEM USING (\r\n    '/db2/ts3')\r\n  EXTENTSIZE 32\r\n"
            "  DROPPED TABLE RECOVERY OFF\r\n  FILE SYSTEM CACHING@");
  EXPECT_EQ(Definition(path), "ALTER TABLESPACE TS3\r\n  ADD ('/db2/ts3')@");
}

// Each changed property of a loaded tablespace is one ALTER TABLESPACE; a rename quotes both names.
TEST_F(DB2Storage, LoadedTableSpacesAlterAndRename) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  Spaces()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* space = dynamic_cast<TDB2TableSpace*>(Spaces()->FindObject("USERSPACE1"));
  ASSERT_NE(space, nullptr);
  space->SetDropRecovery(true);
  space->SetBufferPool("My Pool");
  space->SetOverhead("10.5");
  space->SetTransferRate("0.1");
  space->SetPrefetchSize("64");
  space->SetFileSystemCaching(true);
  EXPECT_EQ(Alter(space),
            "ALTER TABLESPACE USERSPACE1\r\n  DROPPED TABLE RECOVERY ON@\r\n\r\n"
            "ALTER TABLESPACE USERSPACE1\r\n  BUFFERPOOL \"My Pool\"@\r\n\r\n"
            "ALTER TABLESPACE USERSPACE1\r\n  OVERHEAD 10.5@\r\n\r\n"
            "ALTER TABLESPACE USERSPACE1\r\n  TRANSFERRATE 0.1@\r\n\r\n"
            "ALTER TABLESPACE USERSPACE1\r\n  PREFETCHSIZE 64@\r\n\r\n"
            "ALTER TABLESPACE USERSPACE1\r\n  FILE SYSTEM CACHING@");

  space->SetObjectName("User Space");
  QString text;
  space->GetRenameScript(text);
  EXPECT_EQ(text.toStdString(), "RENAME TABLESPACE USERSPACE1 TO \"User Space\"");
}

// Delimited tablespace names match exactly, as DB2 matches them: "Ts1" and TS1 are two
// tablespaces, and each lists only the tables and indexes stored in it.
TEST_F(DB2Storage, TableSpaceListsMatchTheSpaceNameExactly) {
  MakeDatabase();
  TDB2TableSpace* mixed = NewSpace("Ts1");
  TDB2TableSpace* upper = NewSpace("TS1");
  auto* schema = static_cast<TMetaObject*>(Db->GetNameSpaces()->AddNew());
  schema->SetObjectName("S1");
  TMetaObjectList* tables = schema->FindChildMetaList(TDB2Table::ClassRef());
  ASSERT_NE(tables, nullptr);
  const auto addTable = [&](const QString& name, const QString& data, const QString& index) {
    auto* table = AddNewDB2<TDB2Table>(tables, name);
    table->CreateChildLists();
    table->GetStorage()->DataTableSpace = data;
    table->GetStorage()->IndexTableSpace = index;
    AddNewDB2<TDB2Index>(table->GetIndexes(), name + "_IX");
  };
  addTable("A", "Ts1", "");
  addTable("B", "TS1", "Ts1");
  const auto names = [](TMetaObjectList* list) {
    list->Refresh(rfList, TMetadataFilter());
    QStringList result;
    for (int i = 0; i < list->GetCount(); ++i) result << list->GetMetaItem(i)->GetName();
    return result.join(u' ').toStdString();
  };
  EXPECT_EQ(names(mixed->GetTables()), "A");
  EXPECT_EQ(names(upper->GetTables()), "B");
  EXPECT_EQ(names(mixed->GetIndexes()), "A_IX B_IX");
  EXPECT_EQ(names(upper->GetIndexes()), "");
}

// Buffer pools: the partition groups come from a query of their own; DB2's default and AUTOMATIC
// sizes are not written; each recorded change is one ALTER BUFFERPOOL.
TEST_F(DB2Storage, BufferPoolsLoadAndScript) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  auto load = [this](const QString& name) {
    auto pool = MakeDB2<TDB2BufferPool>(Db, name);
    TOwned<TEngQuery> query = Db->GetHost()->GetConnection()->CreateQuery();
    query->SetSQL(
        "SELECT BPNAME AS name, BUFFERPOOLID, NPAGES, PAGESIZE, BLOCKSIZE, NUMBLOCKPAGES "
        "FROM SYSCAT.BUFFERPOOLS WHERE BPNAME = '" +
        name + "'");
    query->Open();
    pool->LoadFromQuery(query.get(), 1);
    return pool;
  };
  auto standard = load("IBMDEFAULTBP");
  EXPECT_EQ(standard->GetSize(), -2);
  EXPECT_TRUE(standard->PartitionGroups.isEmpty());
  EXPECT_EQ(Definition(standard.get()),
            "CREATE BUFFERPOOL IBMDEFAULTBP\r\n  ALL DBPARTITIONNUMS\r\n  PAGESIZE 4096@");

  auto pool = load("BP8K");
  EXPECT_EQ(pool->GetIdentifier(), 2);
  EXPECT_EQ(pool->PartitionGroups, QStringList{"IBMDEFAULTGROUP"});
  EXPECT_EQ(Definition(pool.get()),
            "CREATE BUFFERPOOL BP8K\r\n  DATABASE PARTITION GROUP\r\n    IBMDEFAULTGROUP\r\n"
            "  NUMBLOCKPAGES 32 BLOCKSIZE 8\r\n  PAGESIZE 8192@");

  // The statements of the two recorded changes of a pool (a pool outside a loaded list records
  // none, so the items are given here).
  pool->SetBlockPages(64);
  pool->SetBlockSize(16);
  pool->SetSize(2000);
  QString alter;
  TModifyItem blocks(2, "BP8K", TDB2BufferPool::cdBlocks);
  pool->GetAlterPropertyScript(&blocks, alter);
  EXPECT_EQ(alter.toStdString(), "ALTER BUFFERPOOL BP8K\r\n  IMMEDIATE\r\n  NUMBLOCKPAGES 64 BLOCKSIZE 16@");
  TModifyItem size(2, "BP8K", TDB2BufferPool::cdSize);
  pool->SetDeferred(true);
  pool->GetAlterPropertyScript(&size, alter);
  EXPECT_EQ(alter.toStdString(), "ALTER BUFFERPOOL BP8K\r\n  DEFERRED SIZE 2000@");

  auto made = MakeDB2<TDB2BufferPool>(Db, "New Pool");
  made->SetDeferred(true);
  made->SetSize(250);
  EXPECT_EQ(Definition(made.get()),
            "CREATE BUFFERPOOL \"New Pool\" DEFERRED\r\n  ALL DBPARTITIONNUMS\r\n  SIZE 250@");
}

}  // namespace
