// The Firebird list controllers over lists read from a database of the Firebird test server: the
// factory's controller per list, the columns each adds and the values of its rows.

#include "DBAIbFbProcesses.h"
#include "DBAIbFbSystemTrigger.h"
#include "IbFbConstraints.h"
#include "IbFbListControllers.h"
#include "ShownList.h"
#include "IbFbObjectPropertiesFactory.h"
#include "IbFbRoles.h"
#include "IbFbRoutines.h"
#include "IbFbSchemaObjects.h"
#include "IbFbScratchDatabase.h"
#include "IbFbTables.h"
#include "uColumnInfo.h"

namespace {

// Builds a scratch database with a small fixed schema, shows its metadata lists through the
// controllers picked by the factory, and compares columns and cell values with that schema or with
// the metadata objects themselves. SetUp opens the database before creating the form manager, and
// the tests hand that manager together with a refreshed list to a TShownList, which exposes the
// controller and its table. Cell values belong to the current row, so a row is located or numbered
// before it is read. Expected values such as positions and defaults repeat the fixture statements,
// so the two must change together.
class IbFbListControllers : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
    // The objects come in contrasting pairs: one domain has a default and NOT NULL while the other
    // has neither, and one trigger is inactive at position 4 while the other is active at position
    // 6. The names and messages with angle brackets and an ampersand check that such characters
    // reach the cells unchanged. The quoted domain name keeps its lower case, so it must be
    // located exactly as written.
    Scratch = std::make_unique<TIbFbScratchDatabase>(
        3, QStringList{
               "CREATE DOMAIN D_FIVE AS INTEGER DEFAULT 5 NOT NULL",
               "CREATE DOMAIN \"d<plain>\" AS VARCHAR(10)",
               "CREATE EXCEPTION E_FIRST 'first <message> & more'",
               "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A INTEGER)",
               "CREATE INDEX T_A ON T (A)",
               "DECLARE EXTERNAL FUNCTION F_ABS DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE "
               "ENTRY_POINT 'IB_UDF_abs' MODULE_NAME 'ib_udf'",
               "CREATE PROCEDURE P (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = X; SUSPEND; END",
               "CREATE TRIGGER TR_CONNECT INACTIVE ON CONNECT POSITION 4 AS BEGIN END",
               "CREATE TRIGGER TR_DDL AFTER CREATE TABLE POSITION 6 AS BEGIN END",
           });
    Database = Scratch->Open();
    RegisterIbFbFrames();
    Manager = std::make_unique<TDBAFormManager>(Kind.Manager(), nullptr,
                                                [] { return std::make_unique<TIbFbObjectPropertiesFactory>(); });
  }
  // Releases in the reverse order of SetUp, so the manager goes before the database its lists came
  // from, and the connection closes before the scratch object is released. It also runs when SetUp
  // skipped the test, which is why Database may still be null here.
  void TearDown() override {
    Manager.reset();
    if (Database) Database->Disconnect();
    Database.reset();
    Scratch.reset();
  }
  // Finds the database's list for one item class and loads its rows and children. A missing list
  // is recorded as a failure and returned as null, since a helper with a result cannot stop the
  // test itself.
  TMetaObjectList* List(TVGObjectClass itemClass) {
    TMetaObjectList* list = Database->FindChildMetaList(itemClass);
    EXPECT_NE(list, nullptr);
    if (list) list->Refresh(rfRows | rfChildren, TMetadataFilter());
    return list;
  }

  TIbFbTestKind Kind;
  std::unique_ptr<TIbFbScratchDatabase> Scratch;
  TOwned<TIbFbDatabase> Database;
  std::unique_ptr<TDBAFormManager> Manager;
};

}  // namespace

TEST_F(IbFbListControllers, DomainsShowNotNullAndTheirDefaultOrNull) {
  TShownList domains(Manager.get(), List(TIbFbDomain::ClassRef()));
  EXPECT_NE(dynamic_cast<TIbFbDomainsController*>(domains.Controller.get()), nullptr);
  const QStringList columns = domains.Columns();
  // Taking three entries from FieldType onwards checks that the added columns are adjacent and in
  // this order, not merely present.
  EXPECT_EQ(columns.mid(columns.indexOf("FieldType"), 3), QStringList({"FieldType", "NotNull", "DefaultValue"}));
  EXPECT_EQ(domains.Controller->FindColumn("NotNull")->Caption, "Not Null");
  ASSERT_TRUE(domains.Locate("D_FIVE"));
  EXPECT_TRUE(domains.Value("NotNull").toBool());
  EXPECT_EQ(domains.Value("DefaultValue").toString(), "5");
  ASSERT_TRUE(domains.Locate("d<plain>"));
  EXPECT_FALSE(domains.Value("NotNull").toBool());
  // A domain without a default shows the word Null rather than an empty cell.
  EXPECT_EQ(domains.Value("DefaultValue").toString(), "Null");
}

TEST_F(IbFbListControllers, ExceptionsShowTheirNumberThenTheirMessage) {
  TShownList exceptions(Manager.get(), List(TIbFbException::ClassRef()));
  EXPECT_NE(dynamic_cast<TIbFbExceptionsController*>(exceptions.Controller.get()), nullptr);
  const QStringList columns = exceptions.Columns();
  EXPECT_EQ(columns.indexOf("ExceptionText"), columns.indexOf("ExceptionID") + 1) << columns.join(',').toStdString();
  ASSERT_TRUE(exceptions.Locate("E_FIRST"));
  auto* exception = dynamic_cast<TIbFbException*>(exceptions.Controller->GetCurrentObject());
  ASSERT_NE(exception, nullptr);
  EXPECT_EQ(exceptions.Value("ExceptionText").toString(), "first <message> & more");
  // The server assigns the number, so it is compared with the metadata object instead of a fixed
  // value; the check below rules out a zero on both sides.
  EXPECT_EQ(exceptions.Value("ExceptionID").toInt(), exception->GetExceptionID());
  EXPECT_GT(exception->GetExceptionID(), 0);
}

TEST_F(IbFbListControllers, IndexStatisticsAreOfferedButHidden) {
  TMetaObject* table = List(TIbFbTable::ClassRef())->FindObject("T");
  ASSERT_NE(table, nullptr);
  // Indexes belong to the table, so its own details are read before its index list is shown.
  table->RefreshFully();
  TShownList indexes(Manager.get(), table->FindChildMetaList(TIbFbIndex::ClassRef()));
  EXPECT_NE(dynamic_cast<TIbFbIndexesController*>(indexes.Controller.get()), nullptr);
  TColumnInfo* statistic = indexes.Controller->FindColumn("Statistic");
  ASSERT_NE(statistic, nullptr);
  // Hidden together with ShowInCustomization means the column is absent at first but can be chosen
  // by the user.
  EXPECT_TRUE(statistic->Hidden);
  EXPECT_TRUE(statistic->ShowInCustomization);
  EXPECT_EQ(statistic->Caption, "Statistics");
  ASSERT_TRUE(indexes.Locate("T_A"));
  auto* index = dynamic_cast<TIbFbIndex*>(indexes.Controller->GetCurrentObject());
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(indexes.Value("Statistic").toString(), index->GetStatistic());
}

TEST_F(IbFbListControllers, ExternalFunctionArgumentsShowTheReturnArgumentAndProceduresKeepTheFrameworks) {
  TMetaObject* udf = List(TIbFbUDF::ClassRef())->FindObject("F_ABS");
  ASSERT_NE(udf, nullptr);
  udf->RefreshFully();
  TShownList arguments(Manager.get(), udf->FindChildMetaList(TIbFbUDFParameter::ClassRef()));
  EXPECT_NE(dynamic_cast<TIbFbUDFParametersController*>(arguments.Controller.get()), nullptr);
  const QStringList columns = arguments.Columns();
  EXPECT_FALSE(columns.contains("Name"));
  EXPECT_FALSE(columns.contains("Scope"));
  EXPECT_TRUE(columns.contains("FieldType"));
  EXPECT_EQ(columns.indexOf("Return"), columns.indexOf("FieldType") + 1) << columns.join(',').toStdString();
  TColumnInfo* type = arguments.Controller->FindColumn("FieldType");
  // With the name not shown, the field type takes over its duties: it carries the row count in the
  // footer and the row's image.
  EXPECT_TRUE(type->FooterCount);
  EXPECT_EQ(type->ImageFieldName, arguments.Controller->GetImageIndexField()->FieldName());
  EXPECT_FALSE(arguments.Controller->FindColumn(arguments.Controller->GetNameField())->FooterCount);
  // The controller still holds the Scope column although Columns() leaves it out, so its grouping
  // can be checked and must be off.
  EXPECT_FALSE(arguments.Controller->FindColumn("Scope")->Grouped);
  int returns = 0;
  // FetchUpTo counts rows from 0 and SetRecNo from 1, so row 0 is record 1. F_ABS has one input
  // and one return value, so exactly one of its rows may be flagged.
  for (int row = 0; arguments.Table.FetchUpTo(row); ++row) {
    arguments.Table.SetRecNo(row + 1);
    if (arguments.Value("Return").toBool()) ++returns;
  }
  EXPECT_EQ(returns, 1) << "one argument is the return value";

  TMetaObject* procedure = List(TIbFbProcedure::ClassRef())->FindObject("P");
  ASSERT_NE(procedure, nullptr);
  procedure->RefreshFully();
  TShownList parameters(Manager.get(), procedure->FindChildMetaList(TIbFbProcParameter::ClassRef()));
  // Procedure parameters must not get the external function controller, and they keep the Scope
  // column that it drops.
  EXPECT_EQ(dynamic_cast<TIbFbUDFParametersController*>(parameters.Controller.get()), nullptr);
  EXPECT_NE(dynamic_cast<TMetaParametersController*>(parameters.Controller.get()), nullptr);
  EXPECT_TRUE(parameters.Columns().contains("Scope"));
}

TEST_F(IbFbListControllers, DatabaseAndDDLTriggersShowStateEventsAndPosition) {
  struct Case {
    TVGObjectClass itemClass;
    const char* name;
    bool active;
    const char* events;
    int position;
  };
  // TR_CONNECT is declared INACTIVE, hence false; TR_DDL names no state and is active by default.
  // The event text leaves out the ON and AFTER keywords of the declaration.
  for (const Case& c : {Case{TIbFbDatabaseTrigger::ClassRef(), "TR_CONNECT", false, "CONNECT", 4},
                        Case{TIbFbDDLTrigger::ClassRef(), "TR_DDL", true, "CREATE TABLE", 6}}) {
    // Names the trigger in failure messages, since both cases run through the same checks.
    SCOPED_TRACE(c.name);
    TShownList triggers(Manager.get(), List(c.itemClass));
    EXPECT_NE(dynamic_cast<TIbFbSystemTriggersController*>(triggers.Controller.get()), nullptr);
    const QStringList columns = triggers.Columns();
    EXPECT_EQ(columns.mid(columns.indexOf("Active"), 3), QStringList({"Active", "Events", "fnSysTrgPosition"}));
    EXPECT_EQ(triggers.Controller->FindColumn("Events")->Caption, "Event");
    ASSERT_TRUE(triggers.Locate(c.name));
    EXPECT_EQ(triggers.Value("Active").toBool(), c.active);
    EXPECT_EQ(triggers.Value("Events").toString(), c.events);
    EXPECT_EQ(triggers.Value("fnSysTrgPosition").toInt(), c.position);
  }
}

TEST_F(IbFbListControllers, AttachmentsOfFirebird3ShowTheirClientDetails) {
  TMetaObjectList* processes = Database->GetProcesses();
  ASSERT_NE(processes, nullptr);
  processes->Refresh(rfRows, TMetadataFilter());
  TShownList shown(Manager.get(), processes);
  ASSERT_TRUE(Database->IsServerVersion(3, 0, 0, 0));
  EXPECT_NE(dynamic_cast<TIbFbProcessesController*>(shown.Controller.get()), nullptr);
  const QStringList columns = shown.Columns();
  for (const char* field : {"P_CLIENT_LIBRARY_VERSION", "P_REMOTE_OS_USER", "P_REMOTE_HOST", "P_AUTH_METHOD"})
    EXPECT_TRUE(columns.contains(field)) << field;
  // The attachments of the test logged in over the network: an authentication method each.
  bool found = false;
  for (int row = 0; shown.Table.FetchUpTo(row); ++row) {
    shown.Table.SetRecNo(row + 1);
    auto* process = dynamic_cast<TIbFbProcess*>(shown.Controller->GetCurrentObject());
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(shown.Value("P_REMOTE_HOST").toString(), process->GetRemoteHost());
    EXPECT_EQ(shown.Value("P_AUTH_METHOD").toString(), process->GetAuthMethod());
    EXPECT_EQ(shown.Value("P_CLIENT_LIBRARY_VERSION").toString(), process->GetClientLibraryVersion());
    // The comparisons above would also pass if both sides were empty, so at least one attachment
    // must report a real authentication method.
    if (!process->GetAuthMethod().isEmpty()) found = true;
  }
  EXPECT_TRUE(found);

  // Before 3.0 the framework's controller, without the four columns.
  TIbFbObjectPropertiesFactory factory;
  // The fake version text is static and may have been set by another test, so it is cleared before
  // the unconnected database is asked.
  TTestIbFbConnection::FakeVersionText.clear();
  TOwned<TVGObject> older(TIbFbDatabase::ClassRef()->Create(nullptr));
  // The expected name is taken from the framework's own factory for the same object, so this holds
  // whatever that default is called. The connected 3.0 database then gets the Firebird controller
  // from the same factory, which shows that the choice depends on the database passed in.
  EXPECT_EQ(factory.GetMetaListControllerClassName(older.get(), TIbFbProcess::ClassRef()),
            TDBAObjectPropertiesFactory().GetMetaListControllerClassName(older.get(), TIbFbProcess::ClassRef()));
  EXPECT_EQ(factory.GetMetaListControllerClassName(Database.get(), TIbFbProcess::ClassRef()),
            "TIbFbProcessesController");
}
