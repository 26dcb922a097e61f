// The database-level objects of a DB2 database connected to the stand-in as the program connects:
// its lists (configuration parameters, buffer pools, event monitors, partition groups, and the
// tables and indexes a tablespace stores) made at connect and filled by a refresh, the DDL of event
// monitors and partition groups (exact DB2 text: PostgreSQL has neither statement), and the grants
// of an object and of a grantee read from the stand-in's authorization views.

#include "DB2ManagerFixture.h"
#include "DB2Objects.h"
#include "DB2TestClassManager.h"
#include "DB2Users.h"
#include "MetaGrants.h"

#include <gtest/gtest.h>

namespace {

class DB2DatabaseLists : public DB2ManagerFixture {
 protected:
  static std::string Names(TMetaObjectList* list) {
    QStringList names;
    for (int i = 0; list && i < list->GetCount(); ++i) names << list->GetMetaItem(i)->GetName();
    return names.join(u',').toStdString();
  }
  static std::string Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text.toStdString();
  }
  // "object: privileges [with grant option]" per grant of the list, in list order.
  static std::string Grants(TMetaObjectList* list, bool byGrantee) {
    QStringList lines;
    for (int i = 0; list && i < list->GetCount(); ++i) {
      auto* grant = dynamic_cast<TMetaGrant*>(list->GetItem(i));
      if (!grant) continue;
      TMetaObject* named = byGrantee ? grant->GetGrantee() : grant->GetGrantObject();
      QString granted, options;
      grant->GetPrivilegeCaptions(grant->GetPrivileges(), granted);
      grant->GetPrivilegeCaptions(grant->GetGrantOptions(), options);
      lines << QStringLiteral("%1: %2%3").arg(named ? named->GetName() : QStringLiteral("?"), granted,
                                              options.isEmpty() ? QString() : QStringLiteral(" [") + options + u']');
    }
    lines.sort();
    return lines.join(u';').toStdString();
  }
};

// Connected as the program connects, the database has every list of its own; a refresh of the
// database's lists, as the comparison does it, fills them from the catalog.
TEST_F(DB2DatabaseLists, AConnectedDatabaseHasItsListsAndARefreshFillsThem) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  ASSERT_NE(Db->GetVariables(), nullptr);
  ASSERT_NE(Db->GetBufferPools(), nullptr);
  ASSERT_NE(Db->GetEventMonitors(), nullptr);
  ASSERT_NE(Db->GetPartitionGroups(), nullptr);
  ASSERT_NE(Db->GetTableSpaces(), nullptr);
  EXPECT_NE(dynamic_cast<TDB2Users*>(Db->GetUsers()), nullptr);
  EXPECT_NE(dynamic_cast<TDB2Groups*>(Db->GetGroups()), nullptr);
  EXPECT_FALSE(Db->GetEventMonitors()->IsVisible());
  for (TMetaObjectList* list : {static_cast<TMetaObjectList*>(Db->GetVariables()), Db->GetBufferPools(),
                                Db->GetEventMonitors(), Db->GetPartitionGroups()})
    EXPECT_TRUE(Db->HasChildList(list));

  Db->RefreshChildren(rfList | rfChildren, {}, {}, TMetadataFilter());
  EXPECT_EQ(Names(Db->GetBufferPools()), "BP8K,IBMDEFAULTBP");
  EXPECT_EQ(Names(Db->GetEventMonitors()), "ConnMon,DLMON,PIPEMON");
  EXPECT_EQ(Names(Db->GetPartitionGroups()), "IBMCATGROUP,IBMDEFAULTGROUP,IBMTEMPGROUP");
  EXPECT_EQ(Names(Db->GetTableSpaces()), "SYSCATSPACE,TEMPSPACE1,USERSPACE1");
  EXPECT_NE(dynamic_cast<TDB2BufferPool*>(Db->GetBufferPools()->FindObject("BP8K")), nullptr);

  // Configuration parameters: the value in force and the deferred one, read without writing.
  ASSERT_EQ(Names(Db->GetVariables()), "codepage,logfilsiz,maxlocks");
  auto* logSize = dynamic_cast<TDB2Variable*>(Db->GetVariables()->FindObject("logfilsiz"));
  ASSERT_NE(logSize, nullptr);
  EXPECT_EQ(logSize->GetValue().toString(), "1024");
  EXPECT_EQ(logSize->DeferredValue, "4096");
  EXPECT_FALSE(logSize->IsNew());
  EXPECT_FALSE(logSize->CanCreate(0));

  // A disconnect empties them; the next connect fills them again on refresh.
  Db->Disconnect();
  EXPECT_EQ(Db->GetEventMonitors()->GetCount(), 0);
  ConnectDatabaseToDB2StandIn(Db);
  Db->GetEventMonitors()->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(Names(Db->GetEventMonitors()), "ConnMon,DLMON,PIPEMON");
}

// Event monitors load their options, event types and target tables, and are written as DB2
// writes CREATE EVENT MONITOR: a clause the catalog leaves empty is left out, a pipe or file name
// is a string constant with its quotes doubled, a mixed-case name is quoted.
TEST_F(DB2DatabaseLists, EventMonitorsLoadAndScriptInDB2Form) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  TMetaObjectList* monitors = Db->GetEventMonitors();
  monitors->Refresh(rfRows | rfList | rfChildren, TMetadataFilter());

  auto* deadlocks = dynamic_cast<TDB2EventMonitor*>(monitors->FindObject("DLMON"));
  ASSERT_NE(deadlocks, nullptr);
  EXPECT_EQ(deadlocks->GetTargetTypeText(), "Table");
  EXPECT_EQ(deadlocks->GetMonitorScopeText(), "Per node where table space exists");
  EXPECT_EQ(deadlocks->GetIOModeText(), "");
  EXPECT_EQ(deadlocks->Activations, 1);
  EXPECT_EQ(deadlocks->Events, QStringList{"DEADLOCKS"});
  EXPECT_EQ(Names(deadlocks->GetEventTables()), "CONNHEADER_DLMON,DEADLOCK_DLMON");
  auto* table = dynamic_cast<TDB2EventTable*>(deadlocks->GetEventTables()->FindObject("DEADLOCK_DLMON"));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->LogicalDataGroup, "DEADLOCK");
  EXPECT_EQ(table->PCTDeactivate, 100);
  EXPECT_EQ(table->PTabschema, "DB2INST1");
  EXPECT_EQ(Definition(deadlocks),
            "CREATE EVENT MONITOR DLMON\r\n  FOR\r\n    DEADLOCKS\r\n  WRITE TO TABLE\r\n    BUFFERSIZE 4\r\n"
            "  AUTOSTART\r\n  ON DBPARTITIONNUM 0@");

  auto* connections = dynamic_cast<TDB2EventMonitor*>(monitors->FindObject("ConnMon"));
  ASSERT_NE(connections, nullptr);
  EXPECT_EQ(connections->GetWriteModeText(), "Append");
  EXPECT_EQ(Definition(connections),
            "CREATE EVENT MONITOR \"ConnMon\"\r\n  FOR\r\n    CONNECTIONS,\r\n    STATEMENTS\r\n"
            "  WRITE TO FILE '/db2/evmon/o''brien'\r\n    MAXFILES 3\r\n    MAXFILESIZE 1000\r\n"
            "    BUFFERSIZE 8\r\n    NONBLOCKED\r\n    APPEND\r\n  MANUALSTART\r\n  ON DBPARTITIONNUM 0\r\n"
            "  GLOBAL@");

  auto* pipe = dynamic_cast<TDB2EventMonitor*>(monitors->FindObject("PIPEMON"));
  ASSERT_NE(pipe, nullptr);
  EXPECT_EQ(Definition(pipe),
            "CREATE EVENT MONITOR PIPEMON\r\n  FOR\r\n    TABLES\r\n  WRITE TO PIPE '/tmp/evpipe'\r\n"
            "  MANUALSTART\r\n  ON DBPARTITIONNUM 0\r\n  LOCAL@");

  // A copy carries every option and the events.
  auto copy = MakeDB2<TDB2EventMonitor>(Db, "ConnMon");
  copy->Assign(connections);
  EXPECT_EQ(Definition(copy.get()), Definition(connections));
}

// Partition groups list their partition numbers; DB2 names them after DBPARTITIONNUMS.
TEST_F(DB2DatabaseLists, PartitionGroupsLoadTheirNumbersAndScriptInDB2Form) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  TMetaObjectList* groups = Db->GetPartitionGroups();
  groups->Refresh(rfRows | rfList, TMetadataFilter());
  auto* standard = dynamic_cast<TDB2DBPartitionGroup*>(groups->FindObject("IBMDEFAULTGROUP"));
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(standard->PartitionNumbers, (QStringList{"0", "1"}));
  EXPECT_EQ(Definition(standard),
            "CREATE DATABASE PARTITION GROUP IBMDEFAULTGROUP\r\n  ON DBPARTITIONNUMS (0, 1)@");
  auto* temporary = dynamic_cast<TDB2DBPartitionGroup*>(groups->FindObject("IBMTEMPGROUP"));
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(Definition(temporary), "CREATE DATABASE PARTITION GROUP IBMTEMPGROUP\r\n  ON ALL DBPARTITIONNUMS@");
  auto made = MakeDB2<TDB2DBPartitionGroup>(Db, "Sales Group");
  made->PartitionNumbers = {"2"};
  EXPECT_EQ(Definition(made.get()), "CREATE DATABASE PARTITION GROUP \"Sales Group\"\r\n  ON DBPARTITIONNUMS (2)@");
}

// A tablespace lists the loaded tables whose data it stores and the loaded indexes of the tables
// whose indexes it stores; nothing the schemas have not loaded.
TEST_F(DB2DatabaseLists, ATableSpaceListsTheTablesAndIndexesItStores) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  TMetaObjectList* spaces = Db->GetTableSpaces();
  spaces->Refresh(rfList, TMetadataFilter());
  auto* user = dynamic_cast<TDB2TableSpace*>(spaces->FindObject("USERSPACE1"));
  auto* temp = dynamic_cast<TDB2TableSpace*>(spaces->FindObject("TEMPSPACE1"));
  ASSERT_NE(user, nullptr);
  ASSERT_NE(temp, nullptr);
  user->GetTables()->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(user->GetTables()->GetCount(), 0);

  TMetaObject* hr = Schema("HR");
  ASSERT_NE(hr, nullptr);
  hr->RefreshChildren(rfRows | rfList, TDB2Table::ClassRef(), {}, TMetadataFilter());
  auto* emp = dynamic_cast<TDB2Table*>(hr->FindMetaChildEx("EMP", TDB2Table::ClassRef(), false));
  ASSERT_NE(emp, nullptr);
  emp->GetIndexes()->Refresh(rfList, TMetadataFilter());
  ASSERT_GT(emp->GetIndexes()->GetCount(), 0);

  user->GetTables()->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(Names(user->GetTables()), "DEPT,EMP");
  user->GetIndexes()->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(Names(user->GetIndexes()), Names(emp->GetIndexes()));
  temp->GetTables()->Refresh(rfList, TMetadataFilter());
  temp->GetIndexes()->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(temp->GetTables()->GetCount(), 0);
  EXPECT_EQ(temp->GetIndexes()->GetCount(), 0);

  // The lists hold, and do not own: a table freed by its schema leaves them.
  hr->FindChildListByItemClass(TDB2Table::ClassRef(), false)->Clear();
  EXPECT_EQ(user->GetTables()->GetCount(), 0);
  EXPECT_EQ(user->GetIndexes()->GetCount(), 0);
}

// An object's grants name the users and groups that hold them, with the grantor; a grantee's
// grants name the loaded objects, a grant on every function of a schema each function of it, and a
// tablespace's USE is granted as DB2 writes it.
TEST_F(DB2DatabaseLists, GrantsOfAnObjectAndOfAGranteeComeFromTheCatalog) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  TMetaObject* north = Schema("NORTH");
  ASSERT_NE(north, nullptr);
  north->RefreshChildren(rfList | rfChildren, {}, {}, TMetadataFilter());
  TMetaObject* staff = north->FindMetaChildEx("STAFF", TDB2Table::ClassRef(), false);
  ASSERT_NE(staff, nullptr);

  TMetaObjectList* onStaff = staff->GetObjectGrants();
  ASSERT_NE(onStaff, nullptr);
  const std::string owner = qEnvironmentVariable("DB2PCP_TEST_PG_USER").toStdString();
  EXPECT_EQ(Grants(onStaff, true),
            "O'BRIEN: Select, Update;" + owner +
                ": Select, Insert, Update, Delete, Index, Alter, References, Control");
  for (int i = 0; i < onStaff->GetCount(); ++i) {
    auto* grant = dynamic_cast<TDB2Grant*>(onStaff->GetItem(i));
    ASSERT_NE(grant, nullptr);
    EXPECT_EQ(grant->Grantor.toStdString(), owner);
    EXPECT_FALSE(grant->IsModified());
    EXPECT_FALSE(grant->IsNew());
  }
  EXPECT_NE(dynamic_cast<TDB2User*>(static_cast<TMetaGrant*>(onStaff->GetItem(0))->GetGrantee()), nullptr);

  Db->GetUsers()->Refresh(rfList, TMetadataFilter());
  TMetaObject* obrien = Db->GetUsers()->FindObject("O'BRIEN");
  ASSERT_NE(obrien, nullptr);
  TMetaObjectList* held = obrien->GetGranteeGrants(Db);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(Grants(held, false), "RAISE: Execute;STAFF: Select, Update;USERSPACE1: Usage [Usage]");
  for (int i = 0; i < held->GetCount(); ++i) {
    auto* grant = static_cast<TMetaGrant*>(held->GetItem(i));
    if (grant->GetGrantObject()->GetName() != u"USERSPACE1") continue;
    QString text;
    grant->GetDefinition(text);
    EXPECT_EQ(text.toStdString(),
              "GRANT USE\r\n OF TABLESPACE USERSPACE1\r\nTO USER \"O'BRIEN\" WITH GRANT OPTION@");
  }

  // PUBLIC may run NORTH.RAISE, by its specific name, and pass that on (the group list names only
  // grantees of the seven authorization views, which routine grants are not among).
  auto everyone = MakeDB2<TDB2Group>(Db, "PUBLIC");
  everyone->SetNew(false);
  EXPECT_EQ(Grants(everyone->GetGranteeGrants(Db), false), "RAISE: Execute [Execute]");
}

// Routine parameters carry no catalog identifier: they are matched by their key.
TEST_F(DB2DatabaseLists, OnlyRoutineParametersAreMatchedByKey) {
  MakeDatabase();
  EXPECT_TRUE(Db->ClassHasOID(TDB2ProcedureParameter::ClassRef(), false));
  EXPECT_TRUE(Db->ClassHasOID(TDB2FunctionParameter::ClassRef(), true));
  EXPECT_FALSE(Db->ClassHasOID(TDB2Table::ClassRef(), false));
  TVGClassList classes;
  TDB2Database::MetaMethodsOf(TDB2Database::ClassRef())->GetChildClasses(classes, 0);
  EXPECT_TRUE(classes.Contains(TDB2EventMonitor::ClassRef()));
  EXPECT_TRUE(classes.Contains(TDB2Variable::ClassRef()));
}

}  // namespace

namespace {

// Parameters without names (SOUTH.PAIR_SUM's two) stay two parameters: the rows are told apart by
// their kind and position, not by name.
TEST_F(DB2DatabaseLists, UnnamedParametersAreLoadedOneByOne) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  auto* south = dynamic_cast<TDB2NameSpace*>(Schema("SOUTH"));
  ASSERT_NE(south, nullptr);
  south->GetFunctions()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* sum = dynamic_cast<TDB2SqlFunction*>(south->GetFunctions()->FindObject("PAIR_SUM"));
  ASSERT_NE(sum, nullptr);
  sum->RefreshParameters(rfRows | rfList);
  ASSERT_EQ(sum->GetParameterCount(), 2);
  EXPECT_EQ(sum->GetParameter(0)->GetOID(), 40001);
  EXPECT_EQ(sum->GetParameter(1)->GetOID(), 40002);
  // A second refresh neither adds nor merges.
  sum->RefreshParameters(rfRows | rfList);
  ASSERT_EQ(sum->GetParameterCount(), 2);
  EXPECT_EQ(sum->GetParameter(1)->GetOID(), 40002);
}

}  // namespace
