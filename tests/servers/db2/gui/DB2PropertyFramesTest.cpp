// The DB2 property frames of tables and storage, server and federation objects: which rows a new
// and an existing object shows and lets the user edit, what a frame writes back into its object,
// and, on the DB2 stand-in, that a change applied through the table frame reaches the server and
// reloads equal (statements the stand-in cannot run are checked as text). Each frame is saved as a
// picture under /tmp/db2a-*.png for a look.

#include "DB2ManagerFixture.h"
#include "DB2ObjectPropertiesFactory.h"
#include "DB2Objects.h"
#include "DB2TestClassManager.h"
#include "ModifyList.h"
#include "fruDB2ServerObjectProperties.h"
#include "fruDB2TableProperties.h"
#include "fruMetaObjectTreeList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Enters a value through the grid, as an edit in the row would, and leaves the object to the
// frame. The tests call SaveProperties afterwards, before they look for the value in the object.
void Commit(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QVariant& value) {
  frame->Grid()->CommitValue(row, value);
}

// Renders the frame without showing it; a name of "view" gives /tmp/db2a-view.png. A picture that
// cannot be written fails the test but does not stop it, so /tmp has to be writable. Callers pass
// a height to suit the number of rows.
void SavePicture(QWidget* frame, const char* name, int height = 520) {
  frame->resize(440, height);
  EXPECT_TRUE(frame->grab().toImage().save(QStringLiteral("/tmp/db2a-%1.png").arg(QLatin1String(name))));
}

// Makes a frame and fills it from the object. The caller goes on owning the object, or a list
// does, so the object has to outlive the frame: tests declare it first or reset the frame early.
template <class T>
std::unique_ptr<T> Frame(TMetaObject* object) {
  std::unique_ptr<T> frame(CreateFrame<T>());
  frame->SetMetaObject(object);
  return frame;
}

// Editable and visible, as the user meets the row.
bool Editable(TcxEditorRow* row) {
  // A hidden row counts as not editable, so a false result does not tell a hidden row from a
  // read-only one. Where that matters the tests ask IsVisible and GetEditing separately.
  return row->IsVisible() && row->GetEditing();
}

class DB2FramesTest : public DB2ManagerFixture {
 protected:
  void SetUp() override {
    DB2ManagerFixture::SetUp();
    RegisterObjectPropertiesFrames();
    RegisterDB2Frames();
  }
  // A database of the given server version (no connection) with its lists.
  void Offline(int major) {
    MakeDatabase();
    Db->CreateDatabaseLists();
    // Major 9 gives 9010000 and major 8 gives 8010000. The version has to be set before a frame is
    // filled, because the frame picks some of its choices by it.
    Db->GetHost()->SetServerVersion(major * 1000000 + 10000);
  }
};

}  // namespace

// A new table: storage chosen now, the options of an existing table hidden; an existing one the
// reverse. "Block insert" and "Federated tool" only from version 9.
TEST_F(DB2FramesTest, TableFrameFollowsNewAndExistingAndTheServerVersion) {
  // Each pass makes a new database. The table, the query table and their frames are locals of the
  // loop body, so they are gone before the next call of Offline.
  for (int major : {8, 9}) {
    SCOPED_TRACE(major);
    Offline(major);
    auto* spaces = Db->GetTableSpaces();
    for (const char* name : {"USERSPACE1", "BIGSPACE"}) AddNewDB2<TDB2TableSpace>(spaces, name);
    auto table = MakeDB2<TDB2Table>(Db, "ORDERS");
    // The state has to be set before the frame is filled. For the same reason the test builds a
    // second frame after SetNew(false) and does not go on with the first.
    table->SetNew(true);
    auto frame = Frame<TfrmDB2TableProperties>(table.get());
    EXPECT_TRUE(frame->vcStorage->IsVisible());
    EXPECT_TRUE(frame->vcTableOptions->IsVisible());
    EXPECT_FALSE(frame->vcViewOptions->IsVisible());
    EXPECT_FALSE(frame->vcMQTOptions->IsVisible());
    EXPECT_FALSE(frame->vcNickNameOptions->IsVisible());
    EXPECT_FALSE(frame->vcStatistics->IsVisible());
    EXPECT_FALSE(frame->vrCreated->IsVisible());
    for (TcxEditorRow* row : {frame->vrTableSpace, frame->vrIndexTableSpace, frame->vrLongTableSpace})
      EXPECT_TRUE(Editable(row));
    // The list starts with an empty entry, followed by the table spaces in the order they were
    // added to the database.
    EXPECT_EQ(frame->vrTableSpace->Properties()->Items, QStringList({"", "USERSPACE1", "BIGSPACE"}));
    EXPECT_TRUE(Editable(frame->vrNotLoggedInitially));
    for (TcxEditorRow* row : {frame->vrVolatile, frame->vrAppendMode, frame->vrLockSize})
      EXPECT_FALSE(row->IsVisible());
    EXPECT_FALSE(frame->vrPartitionMode->IsVisible());
    // A new table cannot capture long columns yet.
    EXPECT_EQ(frame->vrDataCapture->Properties()->Items, QStringList({"None", "Changes"}));
    // The name is read-only even while the table is new.
    EXPECT_FALSE(frame->vrName->GetEditing());
    if (major == 9) SavePicture(frame.get(), "new-table");

    // Chosen rows reach the new table's storage and options.
    Commit(frame.get(), frame->vrTableSpace, QStringLiteral("BIGSPACE"));
    Commit(frame.get(), frame->vrNotLoggedInitially, true);
    Commit(frame.get(), frame->vrDataCapture, QStringLiteral("Changes"));
    // CanApply is asked after the edits and before the save, the order in which a user's changes
    // would be applied. If it refuses, the checks of the stored values below would mean nothing,
    // so the test stops here.
    ASSERT_TRUE(frame->CanApply());
    frame->SaveProperties();
    EXPECT_EQ(table->GetStorage()->DataTableSpace, "BIGSPACE");
    EXPECT_TRUE(table->GetTableOptions()->NotLoggedInitially);
    // The stored code is not the position in the list: "Changes" is at index 1 of None and
    // Changes, and is stored as 2.
    EXPECT_EQ(table->GetTableOptions()->GetDataCapture(), 2);
    frame.reset();

    table->SetNew(false);
    frame = Frame<TfrmDB2TableProperties>(table.get());
    for (TcxEditorRow* row : {frame->vrTableSpace, frame->vrIndexTableSpace, frame->vrLongTableSpace})
      EXPECT_FALSE(Editable(row));
    // The value chosen in the first frame went into the table's storage and is read from there by
    // the second frame, now as a row that takes no input.
    EXPECT_EQ(frame->GetRowText(frame->vrTableSpace), "BIGSPACE");
    for (TcxEditorRow* row : {frame->vrVolatile, frame->vrAppendMode, frame->vrLockSize})
      EXPECT_TRUE(Editable(row));
    // Visible and read-only are checked one by one here, because Editable would also be false if
    // the row had vanished.
    EXPECT_TRUE(frame->vrNotLoggedInitially->IsVisible());
    EXPECT_FALSE(frame->vrNotLoggedInitially->GetEditing());
    // An existing table has a third choice for data capture, where the new table above had only
    // two.
    EXPECT_EQ(frame->vrDataCapture->Properties()->Items.size(), 3);
    // One comparison covers both passes: with version 9 the item must be there, with version 8 it
    // must be missing.
    EXPECT_EQ(frame->vrLockSize->Properties()->Items.contains("Block insert"), major == 9);
    frame.reset();

    // A materialized query table shows the view options next to its own, unlike the plain table
    // above, which showed neither.
    auto mqt = MakeDB2<TDB2MQTable>(Db, "MQ_SUMS");
    auto mqtFrame = Frame<TfrmDB2TableProperties>(mqt.get());
    EXPECT_TRUE(mqtFrame->vcMQTOptions->IsVisible());
    EXPECT_TRUE(mqtFrame->vcViewOptions->IsVisible());
    EXPECT_EQ(mqtFrame->vrMaintainedBy->Properties()->Items.contains("Federated tool"), major == 9);
  }
}

// The options a view and a materialized query table show and write back.
TEST_F(DB2FramesTest, ViewAndMaterializedQueryTableOptionsAreWrittenBack) {
  // Each half sets codes in the object, reads them as words in the frame, commits other words and
  // checks the codes written back. Nothing is sent to a server.
  Offline(9);
  auto view = MakeDB2<TDB2View>(Db, "V_STAFF");
  view->SetNew(false);
  // Code 1 is shown as "No check option", and committing "Cascaded check option" below stores 3.
  view->GetViewOptions()->SetCheckOption(1);
  view->GetViewOptions()->Qualifier = QStringLiteral("HR");
  auto frame = Frame<TfrmDB2TableProperties>(view.get());
  EXPECT_FALSE(frame->vcStorage->IsVisible());
  EXPECT_FALSE(frame->vcTableOptions->IsVisible());
  EXPECT_FALSE(frame->vcStatistics->IsVisible());
  EXPECT_EQ(frame->GetRowText(frame->vrCheckOption), "No check option");
  EXPECT_EQ(frame->GetRowText(frame->vrQualifier), "HR");
  EXPECT_FALSE(frame->vrQualifier->GetEditing());
  EXPECT_FALSE(frame->vrReadOnly->GetEditing());
  Commit(frame.get(), frame->vrCheckOption, QStringLiteral("Cascaded check option"));
  frame->SaveProperties();
  EXPECT_EQ(view->GetViewOptions()->GetCheckOption(), 3);
  SavePicture(frame.get(), "view", 380);

  auto mqt = MakeDB2<TDB2MQTable>(Db, "MQ_SUMS");
  // For the refresh mode 1 reads "Deferred" and 2 "Immediate"; for the maintainer 1 reads "System"
  // and 3 "Federated tool". The database is version 9 because version 8 does not offer the last of
  // these.
  mqt->GetTableOptions()->Refresh = 1;
  mqt->SetMaintainedBy(1);
  auto mqtFrame = Frame<TfrmDB2TableProperties>(mqt.get());
  EXPECT_EQ(mqtFrame->GetRowText(mqtFrame->vrRefreshMode), "Deferred");
  EXPECT_EQ(mqtFrame->GetRowText(mqtFrame->vrMaintainedBy), "System");
  Commit(mqtFrame.get(), mqtFrame->vrRefreshMode, QStringLiteral("Immediate"));
  Commit(mqtFrame.get(), mqtFrame->vrMaintainedBy, QStringLiteral("Federated tool"));
  Commit(mqtFrame.get(), mqtFrame->vrQueryOptimization, true);
  mqtFrame->SaveProperties();
  EXPECT_EQ(mqt->GetTableOptions()->Refresh, 2);
  EXPECT_EQ(mqt->GetMaintainedBy(), 3);
  EXPECT_TRUE(mqt->GetQueryOptimization());
  // Storing the values is not enough: the save must also leave the object marked as modified.
  EXPECT_TRUE(mqt->IsModified());
  SavePicture(mqtFrame.get(), "mq-table", 600);
}

// Options besides the remote object: the first in one row, the last of the others in the second,
// captioned and written as words.
TEST_F(DB2FramesTest, NicknameShowsItsFurtherOptionsAsWords) {
  Offline(9);
  auto nickname = MakeDB2<TDB2Nickname>(Db, "REMOTE_ORDERS");
  TMetaObjectList* options = nickname->GetOptions();
  // Sets the value of an option the nickname already has, comparing names without regard to case,
  // and adds a new option only when none matches. Calling it twice for one name therefore makes no
  // duplicate.
  auto option = [&](const char* name, const char* value) {
    for (int i = 0; i < options->GetCount(); ++i)
      if (options->GetMetaItem(i)->GetName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
        static_cast<TDB2NickNameOption*>(options->GetMetaItem(i))->Value = QString::fromLatin1(value);
        return;
      }
    AddNewDB2<TDB2NickNameOption>(options, QString::fromLatin1(name))->Value = QString::fromLatin1(value);
  };
  option("REMOTE_SCHEMA", "sales");
  option("REMOTE_TABLE", "ORDERS");
  option("SERVER", "REMOTE1");
  // Of the six options the first three describe the remote object and have rows of their own. That
  // leaves COLLATING_SEQUENCE, B and NODE_NAME: the first fills one row, the last fills the other,
  // and B between them is shown in neither.
  option("COLLATING_SEQUENCE", "Y");
  option("B", "2");
  option("NODE_NAME", "east_node");
  auto frame = Frame<TfrmDB2TableProperties>(nickname.get());
  EXPECT_TRUE(frame->vcNickNameOptions->IsVisible());
  EXPECT_EQ(frame->GetRowText(frame->vrRemoteSchema), "sales");
  EXPECT_EQ(frame->GetRowText(frame->vrRemoteTable), "ORDERS");
  EXPECT_EQ(frame->GetRowText(frame->vrServer), "REMOTE1");
  EXPECT_EQ(frame->vrOptions1->GetCaption(), "Collating sequence");
  EXPECT_EQ(frame->GetRowText(frame->vrOptions1), "Y");
  EXPECT_EQ(frame->vrOptions2->GetCaption(), "Node name");
  // The value is turned into words as well as the caption, so "east_node" reads "East node". The
  // remote schema above keeps its spelling: "sales" stays in lower case.
  EXPECT_EQ(frame->GetRowText(frame->vrOptions2), "East node");
  EXPECT_FALSE(frame->vcViewOptions->IsVisible());
  SavePicture(frame.get(), "nickname", 560);

  // Without further options both rows stay hidden.
  auto plain = MakeDB2<TDB2Nickname>(Db, "PLAIN");
  auto plainFrame = Frame<TfrmDB2TableProperties>(plain.get());
  EXPECT_FALSE(plainFrame->vrOptions1->IsVisible());
  EXPECT_FALSE(plainFrame->vrOptions2->IsVisible());
}

// Covers a new pool from its untouched state through the edits to the CREATE statement, then the
// same pool as an existing one. The groups are added to the database first, because the frame
// offers and orders them by that list.
TEST_F(DB2FramesTest, BufferPoolPartitionGroupsAreCheckedInListOrder) {
  Offline(9);
  for (const char* name : {"IBMCATGROUP", "IBMDEFAULTGROUP", "SALESGROUP"})
    AddNewDB2<TDB2DBPartitionGroup>(Db->GetPartitionGroups(), name);
  auto pool = MakeDB2<TDB2BufferPool>(Db, "BP8K");
  pool->SetNew(true);
  pool->PageSize = QStringLiteral("8192");
  auto frame = Frame<TfrmDB2BufferPoolProperties>(pool.get());
  // With no group checked the row says that the pool covers all groups, so an empty selection is a
  // valid state and not a missing entry.
  EXPECT_EQ(frame->vrPartitionGroups->DisplayText(), "All DB partition groups");
  EXPECT_TRUE(Editable(frame->vrPartitionGroups));
  EXPECT_TRUE(Editable(frame->vrPageSize));
  EXPECT_FALSE(frame->vrBufferPoolID->IsVisible());
  // Checked out of order: stored in the order of the list.
  frame->SetCheckedPartitionGroups({"SALESGROUP", "IBMCATGROUP"});
  EXPECT_EQ(frame->PartitionGroupsText(), "IBMCATGROUP, SALESGROUP");
  Commit(frame.get(), frame->vrNumberOfPages, 250);
  Commit(frame.get(), frame->vrDeferred, true);
  frame->SaveProperties();
  EXPECT_EQ(pool->PartitionGroups, QStringList({"IBMCATGROUP", "SALESGROUP"}));
  EXPECT_EQ(pool->GetSize(), 250);
  // The whole statement is compared, including the order of its clauses, the CR LF line ends and
  // the closing "@". DEFERRED, the two groups and the size come from the edits; the page size was
  // set on the pool before the frame was made.
  QString text;
  pool->GetDefinition(text);
  EXPECT_EQ(text,
            "CREATE BUFFERPOOL BP8K DEFERRED\r\n  DATABASE PARTITION GROUP\r\n    IBMCATGROUP, SALESGROUP\r\n"
            "  SIZE 250\r\n  PAGESIZE 8192@");
  SavePicture(frame.get(), "buffer-pool", 360);
  frame.reset();
  // Page size and partition groups can be chosen only while the pool is new. The old frame is
  // dropped first, and the new one shows the groups that were saved.
  pool->SetNew(false);
  frame = Frame<TfrmDB2BufferPoolProperties>(pool.get());
  EXPECT_FALSE(frame->vrPageSize->GetEditing());
  EXPECT_FALSE(frame->vrPartitionGroups->GetEditing());
  EXPECT_EQ(frame->vrPartitionGroups->DisplayText(), "IBMCATGROUP, SALESGROUP");
}

TEST_F(DB2FramesTest, TableSpaceAndContainerFrames) {
  Offline(9);
  AddNewDB2<TDB2BufferPool>(Db->GetBufferPools(), "IBMDEFAULTBP");
  // The space belongs to the database's list and not to this test. The frames are locals, so they
  // are destroyed before the tear-down takes the database away.
  auto* space = AddNewDB2<TDB2TableSpace>(Db->GetTableSpaces(), "TS_DATA");
  space->SetManagement(TDB2TableSpace::tmDatabase);
  space->SetDataType(TDB2TableSpace::dtLarge);
  space->PageSize = QStringLiteral("8");
  auto frame = Frame<TfrmDB2TableSpaceProperties>(space);
  EXPECT_EQ(frame->GetRowText(frame->vrType), "Large");
  EXPECT_EQ(frame->GetRowText(frame->vrManagedBy), "Database");
  for (TcxEditorRow* row :
       {frame->vrType, frame->vrManagedBy, frame->vrPartitionGroup, frame->vrPageSize, frame->vrExtentSize})
    EXPECT_TRUE(Editable(row));
  Commit(frame.get(), frame->vrType, QStringLiteral("User temporary"));
  Commit(frame.get(), frame->vrBufferPool, QStringLiteral("IBMDEFAULTBP"));
  Commit(frame.get(), frame->vrPageSize, QStringLiteral("16"));
  frame->SaveProperties();
  EXPECT_EQ(space->GetDataType(), TDB2TableSpace::dtUserTemporary);
  EXPECT_EQ(space->GetBufferPool(), "IBMDEFAULTBP");
  EXPECT_EQ(space->PageSize, "16");
  SavePicture(frame.get(), "tablespace", 420);

  // A container read as a path is a file container, and stays one when saved unchanged.
  auto* container = AddNewDB2<TDB2Container>(space->GetContainers(), "/db2/ts_data");
  container->SetContainerType(QStringLiteral("PATH"));
  container->SetSize(2048);
  auto containerFrame = Frame<TfrmDB2ContainerProperties>(container);
  EXPECT_EQ(containerFrame->GetRowText(containerFrame->vrContainerType), "FILE");
  EXPECT_EQ(containerFrame->GetRowValue(containerFrame->vrNumberOfPages).toLongLong(), 2048);
  containerFrame->SaveProperties();
  // The frame shows PATH as FILE, but a save without an edit must not write the shown word back,
  // or merely opening and saving a container would change its type.
  EXPECT_EQ(container->GetContainerType(), "PATH");
  Commit(containerFrame.get(), containerFrame->vrContainerType, QStringLiteral("DEVICE"));
  containerFrame->SaveProperties();
  // After a real change the kind is asked through IsFile, so the check does not depend on which
  // word the container stores. The same frame is saved again and again and must follow each new
  // choice.
  EXPECT_FALSE(container->IsFile());
  Commit(containerFrame.get(), containerFrame->vrContainerType, QStringLiteral("FILE"));
  containerFrame->SaveProperties();
  EXPECT_TRUE(container->IsFile());
  SavePicture(containerFrame.get(), "container", 260);
}

// Takes away the user's only authority, which makes the input invalid and blocks applying, then
// grants a different one, which allows it again. The rule is thus that at least one must be left,
// whichever it is.
TEST_F(DB2FramesTest, UserWithoutAnyAuthorityCannotBeApplied) {
  Offline(9);
  auto user = MakeDB2<TDB2User>(Db, "CLERK");
  user->GetRole()->SetFlag(TDB2Role::raConnect, true);
  auto frame = Frame<TfrmDB2RoleProperties>(user.get());
  // The rows are indexed by the authority constants below, so the test must stop here if their
  // number does not match.
  ASSERT_EQ(frame->AuthorityRows.size(), int(TDB2Role::raCount));
  EXPECT_TRUE(frame->GetRowBool(frame->AuthorityRows[TDB2Role::raConnect]));
  EXPECT_TRUE(frame->IsInputValid());
  Commit(frame.get(), frame->AuthorityRows[TDB2Role::raConnect], false);
  EXPECT_FALSE(frame->IsInputValid());
  EXPECT_FALSE(frame->CanApply());
  Commit(frame.get(), frame->AuthorityRows[TDB2Role::raLoad], true);
  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  // Both directions are checked after the save: the newly granted flag is set and the withdrawn
  // one is cleared in the role.
  EXPECT_TRUE(user->GetRole()->GetFlag(TDB2Role::raLoad));
  EXPECT_FALSE(user->GetRole()->GetFlag(TDB2Role::raConnect));
  SavePicture(frame.get(), "user", 380);
}

// On the stand-in: catalog values in the frames, a comment applied through the table frame that
// reaches the server and reloads equal, and an option change written as DB2's ALTER TABLE.
class DB2FramesOnStandIn : public DB2FramesTest {
 protected:
  void SetUp() override {
    DB2FramesTest::SetUp();
    DB2StandInConfigDir();
    if (!HasDB2StandIn()) return;
    Connect();
    // Names DB2 writes quoted: the stand-in reads them as written (unquoted ones it folds to lower
    // case).
    Exec("DROP SCHEMA IF EXISTS \"DG-A\" CASCADE");
    // The drop just before removes a schema left by a run that ended without its tear-down, so
    // that this statement does not meet an existing one.
    Exec("CREATE SCHEMA \"DG-A\"");
    // The hyphen in the schema name and the mixed case and space in the table name force quoting,
    // so the scripts checked later show whether the quotes are kept.
    Exec("CREATE TABLE \"DG-A\".\"Dga Orders\" (\"ID\" integer NOT NULL PRIMARY KEY, \"NOTE\" varchar(20))");
  }
  void TearDown() override {
    // Db and the connection are tested because the set-up may have stopped before making them. The
    // drop has to come before the base tear-down, while there is still a connection to run it on.
    if (Db && Db->GetHost()->GetConnected()) Exec("DROP SCHEMA IF EXISTS \"DG-A\" CASCADE");
    DB2FramesTest::TearDown();
  }
  // Runs the statement directly on the connection, past the object tree. Objects already loaded do
  // not learn of the change, so a test has to load them again to see it.
  void Exec(const QString& sql) { Db->GetHost()->GetConnection()->ExecSQL(sql); }
  // Read once per test: reading the schemas again frees what was loaded below them.
  TMetaObject* Schema(const QString& name) {
    TMetaObjectList* schemas = Db->GetNameSpaces();
    if (schemas->GetCount() == 0) schemas->Refresh(rfList, TMetadataFilter());
    return schemas->FindObject(name);
  }
  // Reads the table list from the server on every call and then refreshes the table itself, so the
  // result reflects what was last applied. It returns null if the schema, its list or the table is
  // not found. Callers drop a frame on the earlier table first and go on with the returned pointer
  // only.
  TDB2Table* Orders() {
    TMetaObject* schema = Schema(QStringLiteral("DG-A"));
    TMetaObjectList* tables = schema ? schema->FindChildMetaList(TDB2Table::ClassRef()) : nullptr;
    if (!tables) return nullptr;
    tables->Refresh(rfList, TMetadataFilter());
    auto* table = dynamic_cast<TDB2Table*>(tables->FindObject(QStringLiteral("Dga Orders")));
    if (table) table->RefreshDefault();
    return table;
  }
};

TEST_F(DB2FramesOnStandIn, TableChangesAppliedInTheFrameReachTheServerAndReloadEqual) {
  DB2_REQUIRE_STANDIN_ENV();
  TDB2Table* table = Orders();
  ASSERT_NE(table, nullptr);
  auto frame = Frame<TfrmDB2TableProperties>(table);
  // The CREATE TABLE of the set-up names no table space; this value is what the catalog reports.
  EXPECT_EQ(frame->GetRowText(frame->vrTableSpace), "USERSPACE1");
  EXPECT_FALSE(frame->vrTableSpace->GetEditing());
  EXPECT_TRUE(Editable(frame->vrVolatile));
  EXPECT_EQ(frame->GetRowText(frame->vrLockSize), "Row");
  // Filling the rows from the object must not count as an edit.
  EXPECT_FALSE(frame->IsModified());
  // The catalog row of a table has a creation time and no alteration time.
  EXPECT_TRUE(frame->vrCreated->IsVisible());
  EXPECT_FALSE(frame->vrAltered->IsVisible());
  EXPECT_FALSE(frame->vrCreated->GetEditing());
  SavePicture(frame.get(), "table", 640);

  // The comment: DB2's COMMENT ON runs on the stand-in as it is.
  Commit(frame.get(), frame->vrComment, QStringLiteral("Orders of 'today'"));
  // Applying takes three steps: CanApply accepts the input, SaveProperties copies the rows into
  // the table object, and SaveChanges sends the difference to the server. The quotes in the
  // comment show whether the text is escaped on the way.
  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  ASSERT_TRUE(table->SaveChanges(true));
  // The frame still refers to the table, so it goes before Orders reads the list again.
  frame.reset();
  TDB2Table* reloaded = Orders();
  ASSERT_NE(reloaded, nullptr);
  auto again = Frame<TfrmDB2TableProperties>(reloaded);
  EXPECT_EQ(again->GetRowText(again->vrComment), "Orders of 'today'");

  // Volatile and lock size: statements of DB2 only, checked as text.
  Commit(again.get(), again->vrVolatile, true);
  Commit(again.get(), again->vrLockSize, QStringLiteral("Table"));
  again->SaveProperties();
  QString script;
  reloaded->GetAlterScript(script);
  // Each change is a statement of its own that ends in "@". Searching for each one leaves their
  // order in the script open.
  EXPECT_TRUE(script.contains("ALTER TABLE \"DG-A\".\"Dga Orders\"\r\n  VOLATILE@")) << script.toStdString();
  EXPECT_TRUE(script.contains("ALTER TABLE \"DG-A\".\"Dga Orders\"\r\n  LOCKSIZE TABLE@"))
      << script.toStdString();
}

// What the server's last analysis recorded of a table: never analysed, the category is collapsed
// and holds DB2's "not collected" figures; analysed, it opens with the rows and pages counted.
TEST_F(DB2FramesOnStandIn, StatisticsShowWhatTheLastAnalysisRecorded) {
  DB2_REQUIRE_STANDIN_ENV();
  TDB2Table* table = Orders();
  ASSERT_NE(table, nullptr);
  auto frame = Frame<TfrmDB2TableProperties>(table);
  ASSERT_TRUE(frame->vcStatistics->IsVisible());
  EXPECT_FALSE(frame->vcStatistics->isExpanded());
  // With no analysis recorded the time is empty and the figures are -1, which differs from a table
  // that was analysed and found to hold 0 rows.
  EXPECT_EQ(frame->GetRowText(frame->vrStatsTime), "");
  EXPECT_EQ(frame->GetRowText(frame->vrCard), "-1");
  EXPECT_EQ(frame->GetRowText(frame->vrNPages), "-1");
  EXPECT_EQ(frame->GetRowText(frame->vrStatus), "Normal");
  // The number is fixed on purpose for the loop below: a row added to or removed from the category
  // has to be matched here.
  ASSERT_EQ(frame->vcStatistics->childCount(), 17);
  for (int i = 0; i < frame->vcStatistics->childCount(); ++i) {
    auto* row = static_cast<TcxEditorRow*>(frame->vcStatistics->child(i));
    EXPECT_TRUE(row->IsVisible()) << row->GetCaption().toStdString();
    EXPECT_FALSE(row->GetEditing()) << row->GetCaption().toStdString();
  }
  frame.reset();

  Exec("INSERT INTO \"DG-A\".\"Dga Orders\" VALUES (1, 'one'), (2, 'two'), (3, 'three')");
  // The figures are those of the last analysis and not live counts, so the ANALYZE has to follow
  // the INSERT for the three rows to appear as 3.
  Exec("ANALYZE \"DG-A\".\"Dga Orders\"");
  // Both statements went past the object tree, so the table is loaded again before a new frame is
  // made for it.
  table = Orders();
  ASSERT_NE(table, nullptr);
  frame = Frame<TfrmDB2TableProperties>(table);
  ASSERT_TRUE(frame->vcStatistics->IsVisible());
  EXPECT_TRUE(frame->vcStatistics->isExpanded());
  EXPECT_FALSE(frame->GetRowText(frame->vrStatsTime).isEmpty());
  EXPECT_EQ(frame->GetRowText(frame->vrCard), "3");
  EXPECT_EQ(frame->GetRowText(frame->vrNPages), "1");
  EXPECT_EQ(frame->GetRowText(frame->vrFPages), "1");
  EXPECT_EQ(frame->GetRowText(frame->vrOverflow), "0");
  EXPECT_EQ(frame->GetRowText(frame->vrStatus), "Normal");
  // Nothing of it is written back.
  frame->SaveProperties();
  // The save runs without any committed edit, and even with figures now filled in it must leave
  // the table unmodified.
  EXPECT_FALSE(table->IsModified());
  SavePicture(frame.get(), "table-statistics", 900);
}

// Objects of the stand-in's catalog in their frames: what an existing object shows read-only, and
// an alias pointed at another table, whose re-creation is checked as text (the stand-in has no
// CREATE ALIAS).
TEST_F(DB2FramesOnStandIn, CatalogObjectsShowInTheirFrames) {
  // Goes through the kinds of object one after the other: refresh the list, find a known object,
  // make its frame, check it. Nearly every frame is reset before the next list is read, so no
  // frame is left on an object that is no longer needed.
  DB2_REQUIRE_STANDIN_ENV();
  auto* north = dynamic_cast<TDB2NameSpace*>(Schema(QStringLiteral("NORTH")));
  ASSERT_NE(north, nullptr);
  // The tables are loaded before the aliases so that the alias's target exists as an object. Only
  // then can the frame's tree select it, which is checked below by comparing the object itself and
  // not just its name.
  north->GetTables()->Refresh(rfList, TMetadataFilter());
  TMetaObjectList* aliases = north->FindChildMetaList(TDB2Synonym::ClassRef());
  aliases->Refresh(rfRows | rfList, TMetadataFilter());
  auto* alias = dynamic_cast<TDB2Synonym*>(aliases->FindObject(QStringLiteral("STAFF_ALIAS")));
  ASSERT_NE(alias, nullptr);
  auto aliasFrame = Frame<TfrmDB2SynonymProperties>(alias);
  EXPECT_EQ(aliasFrame->GetRowText(aliasFrame->vrObjectName), "NORTH.STAFF");
  EXPECT_EQ(aliasFrame->GetObjectTree()->GetSelectedObject(),
            north->GetTables()->FindObject(QStringLiteral("STAFF")));
  EXPECT_TRUE(aliasFrame->IsInputValid());
  SavePicture(aliasFrame.get(), "alias", 300);
  // The pop-up's tree, with its refresh link, as it drops down under the row.
  TfrmMetaObjectTreeList* tree = aliasFrame->GetObjectTree();
  tree->resize(300, 320);
  EXPECT_TRUE(tree->grab().toImage().save(QStringLiteral("/tmp/db2a-alias-tree.png")));
  TMetaObject* hr = Schema(QStringLiteral("HR"));
  ASSERT_NE(hr, nullptr);
  TMetaObjectList* hrTables = hr->FindChildMetaList(TDB2Table::ClassRef());
  hrTables->Refresh(rfList, TMetadataFilter());
  TMetaObject* emp = hrTables->FindObject(QStringLiteral("EMP"));
  ASSERT_NE(emp, nullptr);
  // Stands for the user's pick in the pop-up tree. The table has to be loaded first, because the
  // choice is passed as an object; the row then shows it with its schema, as HR.EMP.
  aliasFrame->ObjectChosen(emp);
  EXPECT_EQ(aliasFrame->GetRowText(aliasFrame->vrObjectName), "HR.EMP");
  // Saving splits the choice into schema and name in the alias. The definition is then read from
  // the changed alias without sending anything.
  aliasFrame->SaveProperties();
  EXPECT_EQ(alias->BaseSchemaName, "HR");
  EXPECT_EQ(alias->BaseObjectName, "EMP");
  QString text;
  alias->GetDefinition(text);
  EXPECT_EQ(text, "CREATE ALIAS NORTH.STAFF_ALIAS\r\n  FOR HR.EMP@");

  // An alias whose target is not loaded shows the name the catalog gave.
  auto* gone = dynamic_cast<TDB2Synonym*>(aliases->FindObject(QStringLiteral("GONE_ALIAS")));
  ASSERT_NE(gone, nullptr);
  // The same frame is moved to another alias and must replace the HR.EMP it showed before.
  aliasFrame->SetMetaObject(gone);
  EXPECT_EQ(aliasFrame->GetRowText(aliasFrame->vrObjectName), "NORTH.GONE");
  aliasFrame.reset();

  Db->GetBufferPools()->Refresh(rfRows | rfList, TMetadataFilter());
  // The partition groups are needed as well as the pools, since the frame checks the pool's groups
  // in that list.
  Db->GetPartitionGroups()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* pool = dynamic_cast<TDB2BufferPool*>(Db->GetBufferPools()->FindObject(QStringLiteral("BP8K")));
  ASSERT_NE(pool, nullptr);
  auto poolFrame = Frame<TfrmDB2BufferPoolProperties>(pool);
  EXPECT_EQ(poolFrame->GetCheckedPartitionGroups(), pool->PartitionGroups);
  EXPECT_FALSE(poolFrame->vrPageSize->GetEditing());
  EXPECT_FALSE(poolFrame->vrPartitionGroups->GetEditing());
  // The number of pages stays open to change in an existing pool, while its page size and groups
  // are fixed.
  EXPECT_TRUE(Editable(poolFrame->vrNumberOfPages));
  poolFrame.reset();

  Db->GetTableSpaces()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* space = dynamic_cast<TDB2TableSpace*>(Db->GetTableSpaces()->FindObject(QStringLiteral("USERSPACE1")));
  ASSERT_NE(space, nullptr);
  auto spaceFrame = Frame<TfrmDB2TableSpaceProperties>(space);
  EXPECT_EQ(spaceFrame->GetRowText(spaceFrame->vrType), "Large");
  EXPECT_EQ(spaceFrame->GetRowText(spaceFrame->vrManagedBy), "Database");
  for (TcxEditorRow* row : {spaceFrame->vrManagedBy, spaceFrame->vrType, spaceFrame->vrPartitionGroup,
                            spaceFrame->vrExtentSize, spaceFrame->vrPageSize})
    EXPECT_FALSE(row->GetEditing()) << row->GetCaption().toStdString();
  // The prefetch size is the counterexample to the five locked rows: it can still be changed on an
  // existing space.
  EXPECT_TRUE(Editable(spaceFrame->vrPrefetchSize));
  spaceFrame.reset();

  TMetaObjectList* monitors = Db->GetEventMonitors();
  monitors->Refresh(rfRows | rfList | rfChildren, TMetadataFilter());
  auto* monitor = dynamic_cast<TDB2EventMonitor*>(monitors->FindObject(QStringLiteral("ConnMon")));
  ASSERT_NE(monitor, nullptr);
  auto monitorFrame = Frame<TfrmDB2EventMonitorProperties>(monitor);
  // The apostrophe in the path must appear once, as the plain value and not doubled as in an SQL
  // literal.
  EXPECT_EQ(monitorFrame->GetRowText(monitorFrame->vrTarget), "/db2/evmon/o'brien");
  EXPECT_EQ(monitorFrame->GetRowText(monitorFrame->vrTargetType), "File");
  // Nothing of an existing monitor is written back, so nothing takes input.
  for (TcxEditorRow* row :
       {monitorFrame->vrTarget, monitorFrame->vrTargetType, monitorFrame->vrMaxFiles,
        monitorFrame->vrWriteMode, monitorFrame->vrBufferSize, monitorFrame->EventRows[0]})
    EXPECT_FALSE(row->GetEditing()) << row->GetCaption().toStdString();
  QStringList checked;
  // Collects the captions of the checked rows in row order. Comparing the whole list also catches
  // an event that is checked but should not be.
  for (TcxEditorRow* row : monitorFrame->EventRows)
    if (monitorFrame->GetRowBool(row)) checked << row->GetCaption();
  EXPECT_EQ(checked, QStringList({"Connections", "Statements"}));
  SavePicture(monitorFrame.get(), "event-monitor", 560);
  monitorFrame.reset();

  Db->GetWrappers()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* drda = dynamic_cast<TDB2Wrapper*>(Db->GetWrappers()->FindObject(QStringLiteral("DRDA")));
  ASSERT_NE(drda, nullptr);
  auto wrapperFrame = Frame<TfrmDB2WrapperProperties>(drda);
  EXPECT_EQ(wrapperFrame->GetRowText(wrapperFrame->vrWrapType), "Relation");
  EXPECT_EQ(wrapperFrame->GetRowText(wrapperFrame->vrLibrary), "libdb2drda.so");
  // An option is shown as its name and value joined by an equals sign.
  EXPECT_EQ(wrapperFrame->GetRowText(wrapperFrame->vrOptions), "DB2_FENCED = N");
  EXPECT_FALSE(wrapperFrame->vrLibrary->GetEditing());
  EXPECT_FALSE(wrapperFrame->vrWrapType->GetEditing());
  wrapperFrame.reset();

  // Configuration parameters: the value in force and the one of the next activation.
  Db->GetVariables()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* logSize = dynamic_cast<TDB2Variable*>(Db->GetVariables()->FindObject(QStringLiteral("logfilsiz")));
  ASSERT_NE(logSize, nullptr);
  auto variableFrame = Frame<TfrmDB2VariableProperties>(logSize);
  // The two numbers differ, so a mix-up of the rows would show: 1024 is in force now, and 4096, in
  // the row vrDefaultValue, applies from the next activation.
  EXPECT_EQ(variableFrame->GetRowText(variableFrame->vrValue), "1024");
  EXPECT_EQ(variableFrame->GetRowText(variableFrame->vrDefaultValue), "4096");
  EXPECT_FALSE(variableFrame->vrValue->GetEditing());
  variableFrame.reset();

  // A bound package: its catalog attributes as the package class words them, all read-only.
  auto nullid = MakeDB2<TDB2NameSpace>(Db, "NULLID");
  // This schema object is made here and not looked up, so it is marked as existing before its
  // packages are read from the catalog. It owns the list the package comes from and is declared
  // before the frame, so it outlives it.
  nullid->SetNew(false);
  nullid->GetPackages()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* package = dynamic_cast<TDB2Package*>(nullid->GetPackages()->FindObject(QStringLiteral("SQLC2O26")));
  ASSERT_NE(package, nullptr);
  auto packageFrame = Frame<TfrmDB2PackageProperties>(package);
  EXPECT_EQ(packageFrame->GetRowText(packageFrame->vrIsolation), "Cursor stability");
  EXPECT_EQ(packageFrame->GetRowText(packageFrame->vrCodePage), "1208");
  for (TcxEditorRow* row :
       {packageFrame->vrIsolation, packageFrame->vrInsertOptions, packageFrame->vrSQLError})
    EXPECT_FALSE(row->GetEditing());
  SavePicture(packageFrame.get(), "package", 700);
}
