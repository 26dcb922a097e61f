// The MySQL list controllers over lists loaded from the loopback MariaDB server, made as an object
// list frame makes them (the form manager with the MySQL factory): the columns each kind adds, the
// row values (64-bit counts and bounds exact), what a row may edit, and what an edited row writes
// back into its object and, saved, to the server.

#include <gtest/gtest.h>

#include "DBACoreFormManager.h"
#include "ShownList.h"
#include "DbaGUIController.h"
#include "MyChecks.h"
#include "MyEvents.h"
#include "MyListControllers.h"
#include "MyObjectPropertiesFactory.h"
#include "MyPartitions.h"
#include "MyRoles.h"
#include "MyRoutines.h"
#include "MyServerFixture.h"
#include "MyUsers.h"
#include "RealConnections.h"
#include "uColumnInfo.h"
#include "uDataFields.h"

#include <QCoreApplication>

#include <memory>

namespace {

// Loads each kind of list from a live server and reads it through the controller that the form
// manager picks. The fixture creates the database objects by script, registers the controllers and
// builds the manager. A test refreshes a metadata list, wraps it in a TShownList and moves to a
// row with Locate, after which Value, Editable and Set work on that row. Edits land in the
// metadata object first, and SaveChanges on the owning table or user sends them to the server.
// Checks after a save load the object again or query the server. A derived fixture adds roles and
// a user for the membership test.
class MyListsOnServer : public TMyServerFixture {
 protected:
  // The bounds are chosen for their width: 5000000000 needs more than 32 bits, 9223372036854775808
  // is 2^63, one past the signed 64-bit maximum, and 18446744073709551615 is 2^64 - 1. The event
  // is created disabled, so it does not run during the test and its Enabled column has a false
  // value to show. The routines declare NO SQL because a server with binary logging can refuse a
  // function that states no such characteristic.
  QString SetUpSQL() override {
    // The drops go first, so objects left behind by an interrupted run do not make the CREATE
    // statements fail.
    return TearDownSQL() +
           QStringLiteral(
               "CREATE TABLE my4l_rows (id INT NOT NULL, note VARCHAR(10)) ENGINE=MyISAM;"
               "INSERT INTO my4l_rows VALUES (1, 'a'), (2, 'b'), (3, 'c');"
               "CREATE TABLE my4l_ranged (id BIGINT NOT NULL) PARTITION BY RANGE (id)"
               " (PARTITION p0 VALUES LESS THAN (5000000000), PARTITION p1 VALUES LESS THAN MAXVALUE);"
               "CREATE TABLE my4l_unsigned (id BIGINT UNSIGNED NOT NULL) PARTITION BY RANGE (id)"
               " (PARTITION low VALUES LESS THAN (9223372036854775808),"
               " PARTITION high VALUES LESS THAN (18446744073709551615));"
               "CREATE TABLE my4l_listed (id INT NOT NULL) PARTITION BY LIST (id)"
               " (PARTITION odd VALUES IN (1,3), PARTITION even VALUES IN (2,4));"
               "CREATE EVENT my4l_off ON SCHEDULE EVERY 2 HOUR DISABLE DO SELECT 1;"
               "CREATE FUNCTION my4l_f(a INT) RETURNS INT NO SQL RETURN a;"
               "CREATE PROCEDURE my4l_p(IN a INT, OUT b INT) NO SQL SET b = a;");
  }
  // SetUpSQL puts this script in front of its own, at a point where the objects may not exist yet,
  // so each DROP needs IF EXISTS.
  QString TearDownSQL() override {
    return QStringLiteral(
        "DROP TABLE IF EXISTS my4l_rows, my4l_ranged, my4l_unsigned, my4l_listed; DROP EVENT IF EXISTS "
        "my4l_off;"
        "DROP FUNCTION IF EXISTS my4l_f; DROP PROCEDURE IF EXISTS my4l_p;");
  }
  // The base fixture has to run first because it provides Database. If that stays null there is
  // nothing to list, and no manager is built.
  void SetUp() override {
    TMyServerFixture::SetUp();
    if (!Database) return;
    RegisterMyListControllers();
    // The manager receives a function that makes a property factory, not a factory: each call
    // hands a new one to the caller.
    Manager = std::make_unique<TDBAFormManager>(
        static_cast<TDBACoreClassManager*>(GetCurrentClassManager()), nullptr,
        [] { return std::make_unique<TMyObjectPropertiesFactory>(); });
  }
  // Reverse order of SetUp: the manager is released while what the base fixture set up still
  // exists.
  void TearDown() override {
    Manager.reset();
    TMyServerFixture::TearDown();
  }
  TMyNameSpace* NameSpace() { return static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace()); }
  // Reads the table list again on each call, then loads the found table in full, so a call after a
  // save gives the server's state. Callers replace the pointers they got before. The result is
  // null when the name is missing or the object is not a TMyTable.
  TMyTable* Table(const char* name) {
    NameSpace()->GetTables()->Refresh(rfRows, TMetadataFilter());
    auto* table = dynamic_cast<TMyTable*>(NameSpace()->GetTables()->FindObject(QString::fromLatin1(name)));
    if (table) table->RefreshFully();
    return table;
  }
  // Each TShownList gets this as a plain pointer. Those lists are locals of the test bodies, so
  // they are gone before TearDown resets the manager.
  std::unique_ptr<TDBAFormManager> Manager;
};

}  // namespace

TEST_F(MyListsOnServer, TablesAndEventsShowTheirMySQLColumns) {
  // Called for its refresh of the table list; the returned table is not needed here.
  Table("my4l_rows");
  TShownList tables(Manager.get(), NameSpace()->GetTables());
  EXPECT_NE(dynamic_cast<TMyTablesController*>(tables.Controller.get()), nullptr);
  const QStringList columns = tables.Columns();
  // indexOf gives -1 for a missing column, so the assertion must stop the test before mid uses the
  // position. Taking four names from there checks that the columns are adjacent and in this order.
  const qsizetype rows = columns.indexOf("Rows");
  ASSERT_GE(rows, 0) << columns.join("|").toStdString();
  EXPECT_EQ(columns.mid(rows, 4), QStringList({"Rows", "DataLength", "ENGINE", "CreationTime"}));
  ASSERT_TRUE(tables.Locate("my4l_rows"));
  // MyISAM keeps an exact row count, so the three inserted rows can be compared for equality; an
  // engine that estimates would make this check unstable.
  EXPECT_EQ(tables.Value("Rows").toLongLong(), 3);
  EXPECT_GT(tables.Value("DataLength").toLongLong(), 0);
  EXPECT_EQ(tables.Value("ENGINE").toString(), "MyISAM");
  EXPECT_FALSE(tables.Value("CreationTime").toString().isEmpty());
  for (const char* field : {"Rows", "DataLength", "ENGINE", "CreationTime"})
    EXPECT_FALSE(tables.Editable(field));

  // Table() refreshes the tables alone, so the event list needs its own refresh before it is
  // shown.
  TMetaObjectList* events = Database->GetEvents();
  ASSERT_NE(events, nullptr);
  events->Refresh(rfRows, TMetadataFilter());
  TShownList shown(Manager.get(), events);
  EXPECT_NE(dynamic_cast<TMyEventsController*>(shown.Controller.get()), nullptr);
  EXPECT_TRUE(shown.Columns().contains("Enabled"));
  ASSERT_TRUE(shown.Locate("my4l_off"));
  EXPECT_FALSE(shown.Value("Enabled").toBool());
  // The schedule was written as EVERY 2 HOUR, but the list shows the unit in lower case, and
  // contains is case-sensitive.
  EXPECT_TRUE(shown.Value("Schedule").toString().contains("2 hour"))
      << shown.Value("Schedule").toString().toStdString();
}

TEST_F(MyListsOnServer, PartitionBoundsAreEditedInTheListAndSaved) {
  TMyTable* ranged = Table("my4l_ranged");
  ASSERT_NE(ranged, nullptr);
  // The partitions need no refresh of their own here, as Table() has loaded the table in full.
  TShownList range(Manager.get(), ranged->GetPartitions());
  EXPECT_NE(dynamic_cast<TMyRangePartitionsController*>(range.Controller.get()), nullptr);
  EXPECT_TRUE(range.Columns().contains("MAX_VALUE"));
  ASSERT_TRUE(range.Locate("p1"));
  EXPECT_TRUE(range.Value("MAX_VALUE").toBool());
  EXPECT_FALSE(range.Editable("VALUE")) << "MAXVALUE has no bound to edit";
  ASSERT_TRUE(range.Locate("p0"));
  // Cut to 32 bits this bound would read 705032704, so the comparison proves the whole number came
  // through.
  EXPECT_EQ(range.Value("VALUE").toLongLong(), 5000000000LL);
  EXPECT_TRUE(range.Editable("VALUE"));
  // Checking MAX_VALUE makes the value read-only; unchecking it editable again.
  range.Set("MAX_VALUE", true);
  EXPECT_FALSE(range.Editable("VALUE"));
  range.Set("MAX_VALUE", false);
  EXPECT_TRUE(range.Editable("VALUE"));
  range.Set("VALUE", 6000000000LL);
  // The edited row has already reached the partition object at this point, before anything is
  // saved.
  auto* p0 = dynamic_cast<TMyRangePartition*>(ranged->GetPartitions()->FindObject("p0"));
  ASSERT_NE(p0, nullptr);
  EXPECT_EQ(p0->GetValue(), 6000000000LL);
  EXPECT_FALSE(p0->IsMaxValue());
  ASSERT_TRUE(ranged->SaveChanges(true));
  // Both pointers are fetched again, so the last check sees the bound the server stored and not
  // the value edited in memory.
  ranged = Table("my4l_ranged");
  p0 = dynamic_cast<TMyRangePartition*>(ranged->GetPartitions()->FindObject("p0"));
  ASSERT_NE(p0, nullptr);
  EXPECT_EQ(p0->GetValue(), 6000000000LL);

  TMyTable* listed = Table("my4l_listed");
  ASSERT_NE(listed, nullptr);
  TShownList list(Manager.get(), listed->GetPartitions());
  EXPECT_NE(dynamic_cast<TMyListPartitionsController*>(list.Controller.get()), nullptr);
  ASSERT_TRUE(list.Locate("even"));
  // Blanks are removed because the spacing after the commas does not matter to the check.
  EXPECT_EQ(list.Value("VALUES").toString().remove(' '), "2,4");
  EXPECT_TRUE(list.Editable("VALUES"));
  // The added 6 is in neither partition yet; a LIST partitioned table cannot have one value in two
  // partitions.
  list.Set("VALUES", QStringLiteral("2,4,6"));
  ASSERT_TRUE(listed->SaveChanges(true));
  listed = Table("my4l_listed");
  auto* even = dynamic_cast<TMyListPartition*>(listed->GetPartitions()->FindObject("even"));
  ASSERT_NE(even, nullptr);
  EXPECT_EQ(QString(even->GetValues()).remove(u' '), "2,4,6");
}

// Bounds of a BIGINT UNSIGNED column beyond the signed 64-bit range show exactly, and a save of
// another partition's edited bound keeps them.
TEST_F(MyListsOnServer, UnsignedPartitionBoundsShowExactlyAndSurviveASave) {
  TMyTable* table = Table("my4l_unsigned");
  ASSERT_NE(table, nullptr);
  TShownList range(Manager.get(), table->GetPartitions());
  ASSERT_TRUE(range.Locate("high"));
  // Compared as text, since 2^64 - 1 does not fit the signed type that toLongLong returns.
  EXPECT_EQ(range.Value("VALUE").toString(), "18446744073709551615");
  ASSERT_TRUE(range.Locate("low"));
  EXPECT_EQ(range.Value("VALUE").toString(), "9223372036854775808");
  range.Set("VALUE", QStringLiteral("9223372036854775809"));
  ASSERT_TRUE(table->SaveChanges(true));
  // The bounds hold exactly: 2^63 now lies below the low partition's bound, 2^64 - 2 below the high one's.
  Exec(QStringLiteral("INSERT INTO my4l_unsigned VALUES (9223372036854775808), (18446744073709551614)"));
  // Naming the partition in the query shows where a row was stored. LESS THAN is strict, so with
  // the old bound of 2^63 the row 9223372036854775808 would have gone to the high partition; after
  // raising the bound by one it belongs to low.
  EXPECT_EQ(Value(QStringLiteral("SELECT GROUP_CONCAT(id) FROM my4l_unsigned PARTITION (low)")),
            "9223372036854775808");
  EXPECT_EQ(Value(QStringLiteral("SELECT GROUP_CONCAT(id) FROM my4l_unsigned PARTITION (high)")),
            "18446744073709551614");
}

TEST_F(MyListsOnServer, ProcessesAndParametersOfFunctionsAndProcedures) {
  TMetaObjectList* processes = Server->GetProcesses();
  ASSERT_NE(processes, nullptr);
  processes->Refresh(rfRows, TMetadataFilter());
  TShownList shown(Manager.get(), processes);
  EXPECT_NE(dynamic_cast<TMyProcessesController*>(shown.Controller.get()), nullptr);
  const QStringList columns = shown.Columns();
  EXPECT_TRUE(columns.contains("COMMAND") && columns.contains("STATE")) << columns.join("|").toStdString();
  // The field name and the caption differ, so the column is looked up by field and its caption
  // checked separately.
  EXPECT_EQ(shown.Controller->FindColumn("P_CONNECTTIME")->Caption, "Time");
  ASSERT_TRUE(shown.Controller->HasRows());
  bool sawCommand = false;
  const int command = shown.Table.IndexOfField(shown.Table.FieldByName("COMMAND"));
  // The loop ends when FetchUpTo can no longer supply the row. One row with a command is enough,
  // so a process without one does not fail the test.
  for (int row = 0; shown.Table.FetchUpTo(row); ++row)
    sawCommand = sawCommand || !shown.Table.RecordAt(row)[size_t(command)].toString().isEmpty();
  EXPECT_TRUE(sawCommand);

  // Both lists must be loaded before FindObject can look up the routines by name.
  for (TMetaObjectList* routines : {NameSpace()->GetFunctions(), NameSpace()->GetProcedures()})
    routines->Refresh(rfRows, TMetadataFilter());
  auto* function = dynamic_cast<TMyFunction*>(NameSpace()->GetFunctions()->FindObject("my4l_f"));
  auto* procedure = dynamic_cast<TMyProcedure*>(NameSpace()->GetProcedures()->FindObject("my4l_p"));
  ASSERT_TRUE(function && procedure);
  TShownList functionParameters(Manager.get(), function->GetParameters());
  EXPECT_NE(dynamic_cast<TMyFunctionParametersController*>(functionParameters.Controller.get()), nullptr);
  // A parameter's direction matters for procedures, such as my4l_p with IN a and OUT b, so the
  // function's list leaves the Scope column out.
  EXPECT_FALSE(functionParameters.Columns().contains("Scope"));
  TShownList procedureParameters(Manager.get(), procedure->GetParameters());
  EXPECT_TRUE(procedureParameters.Columns().contains("Scope"));
}

namespace {

// Adds two roles and a user, of which the user holds one role. Accounts belong to the whole server
// and not to a schema, so their names carry the process id to keep parallel runs apart.
class MyMembershipListOnServer : public MyListsOnServer {
 protected:
  // Constant for the process, so setup, teardown and lookups build the same names: with id 4711
  // the user is my4u4711@10.% and the roles are "my4 r4711" and "my4s4711".
  static QString Pid() { return QString::number(QCoreApplication::applicationPid()); }
  QString SetUpSQL() override {
    // The inherited script begins with a virtual call to TearDownSQL, which lands in the override
    // below, so leftover accounts are dropped as well. The arg call applies to the account
    // statements alone, and the % in '10.%' stays because no digit follows it.
    return MyListsOnServer::SetUpSQL() +
           QStringLiteral(
               "CREATE ROLE 'my4 r%1'; CREATE ROLE 'my4s%1'; CREATE USER 'my4u%1'@'10.%';"
               "GRANT 'my4 r%1' TO 'my4u%1'@'10.%';")
               .arg(Pid());
  }
  QString TearDownSQL() override {
    return MyListsOnServer::TearDownSQL() +
           QStringLiteral(
               "DROP USER IF EXISTS 'my4u%1'@'10.%'; DROP ROLE IF EXISTS 'my4 r%1';"
               " DROP ROLE IF EXISTS 'my4s%1';")
               .arg(Pid());
  }
  // Users, roles and then the user's memberships are read from the server on each call. The lookup
  // name is user@host without quotes. Null means the user is missing or has another class.
  TMyUser_ForVersion_8* User() {
    Server->GetUsers()->Refresh(rfRows, TMetadataFilter());
    Server->GetGroups()->Refresh(rfRows, TMetadataFilter());
    auto* user = dynamic_cast<TMyUser_ForVersion_8*>(
        Server->GetUsers()->FindObject(QStringLiteral("my4u%1@10.%").arg(Pid())));
    if (user) user->GetMemberOf()->Refresh(rfRows, TMetadataFilter());
    return user;
  }
};

}  // namespace

TEST_F(MyMembershipListOnServer, AnUnchangedGrantWritesOnlyTheOptionsAndANewGrantTakesThem) {
  TMyUser_ForVersion_8* user = User();
  ASSERT_NE(user, nullptr);
  TShownList shown(Manager.get(), user->GetMemberOf());
  EXPECT_NE(dynamic_cast<TMyUserMembersController*>(shown.Controller.get()), nullptr);
  const QStringList columns = shown.Columns();
  EXPECT_TRUE(columns.contains("Granted") && columns.contains("Admin_option") &&
              columns.contains("is_default_role"))
      << columns.join("|").toStdString();
  const QString role = QStringLiteral("my4 r%1").arg(Pid());
  const QString sub = QStringLiteral("my4s%1").arg(Pid());
  ASSERT_TRUE(shown.Locate(role));
  EXPECT_TRUE(shown.Value("Granted").toBool());
  EXPECT_FALSE(shown.Value("Admin_option").toBool());
  // Granted left as it is: only the admin option and the default role change.
  shown.Set("Admin_option", true);
  shown.Set("is_default_role", true);
  // A new grant with its admin option in one edit.
  ASSERT_TRUE(shown.Locate(sub));
  // This role was not granted, yet it has a row to edit. Both fields change between Edit and Post,
  // so the controller receives the grant and its option as one row change.
  shown.Table.Edit();
  shown.Table.FieldByName("Granted")->SetAsBoolean(true);
  shown.Table.FieldByName("Admin_option")->SetAsBoolean(true);
  shown.Table.Post();
  ASSERT_TRUE(user->SaveChanges(true));

  // Loaded again, so the checks below see the grants as the server holds them.
  user = User();
  ASSERT_NE(user, nullptr);
  auto* roleMember = dynamic_cast<TMyMemberOf*>(user->GetMemberOf()->FindObject(role));
  auto* subMember = dynamic_cast<TMyMemberOf*>(user->GetMemberOf()->FindObject(sub));
  ASSERT_TRUE(roleMember && subMember);
  // Changing the options must not cost the user the grant that was already there.
  EXPECT_TRUE(roleMember->IsMember());
  EXPECT_TRUE(roleMember->GetAdminOption());
  EXPECT_TRUE(roleMember->GetDefaultRole());
  EXPECT_TRUE(subMember->IsMember());
  EXPECT_TRUE(subMember->GetAdminOption()) << "granted together with its admin option";
}
