// The MySQL factory's answers for a metadata tree of several server versions (no connection): the
// frames this module registers for each object kind, the framework's frames for the common kinds,
// the command-option frames, list controllers and the other class answers.

#include <gtest/gtest.h>

#include "DBAMySQLCommands.h"
#include "DBAWindowRegistry.h"
#include "MyDatabaseReport.h"
#include "MyMetaSupport.h"
#include "MyObjectPropertiesFactory.h"
#include "MyChecks.h"
#include "MyRoles.h"
#include "MyTriggers.h"
#include "fruMyTableCommandProperties.h"
#include "fruMyEventProperties.h"
#include "fruMyIndexProperties.h"
#include "fruMyTableProperties.h"
#include "MyIndexes.h"
#include "fruObjectProperties.h"

#include <memory>

namespace {

// Packs a version into one number that compares in version order: V(5, 7, 0) is 5070000 and V(5,
// 0, 96) is 5009600. The release takes two digits, so it must stay below 100; a release of 100
// would add 10000 and read as the next minor version.
constexpr int V(int major, int minor, int release) {
  return major * 1000000 + minor * 10000 + release * 100;
}

// Each test gets a new fixture. Kind is declared before Factory, so it is set up first and still
// exists while Factory is destroyed.
class MyFactoryTest : public ::testing::Test {
 protected:
  // Runs before each test, so every test also works when it is run alone, and both registrations
  // are repeated when the whole suite runs in one process.
  void SetUp() override {
    RegisterObjectPropertiesFrames();
    RegisterMyFrames();
  }
  TMyKindScope Kind;
  TMyObjectPropertiesFactory Factory;
};

}  // namespace

// Checks each object three ways: the static lookup, the factory's own answer, and the Qt class of
// a frame really made from that answer. The third catches a name that is answered correctly but
// registered for another class.
TEST_F(MyFactoryTest, EveryMySQLObjectKindGetsItsOwnFrame) {
  // Declared first because the partitions and the trigger below are made under its table; locals
  // are destroyed in reverse order, so the tree outlives them.
  TMyMetaTree tree(V(5, 7, 0));
  auto range = MakeNamed<TMyRangePartition>(tree.Table.get(), "p1");
  auto list = MakeNamed<TMyListPartition>(tree.Table.get(), "p2");
  auto trigger = MakeNamed<TMyTrigger>(tree.Table.get(), "tr2");
  // The schedule is a free-standing property object with no parent, so its frame has to follow
  // from the object alone.
  TMyEventScheduleProperty schedule;
  // The table holds plain pointers; the tree and the locals above keep the objects alive for the
  // whole loop.
  const struct {
    TVGObject* object;
    const char* frame;
  } cases[] = {
      {tree.Table.get(), "TfrmMyTableProperties"},
      {tree.Database.get(), "TfrmMyDatabaseProperties"},
      {tree.Event.get(), "TfrmMyEventProperties"},
      {&schedule, "TfrmMyEventScheduleProperties"},
      {tree.View.get(), "TfrmMyViewProperties"},
      {tree.Procedure.get(), "TfrmMyRoutineProperties"},
      {tree.Function.get(), "TfrmMyFunctionProperties"},
      {trigger.get(), "TfrmMyTriggerProperties"},
      {tree.Variable.get(), "TfrmMyVariableProperties"},
      {range.get(), "TfrmMyRangePartitionProperties"},
      {list.get(), "TfrmMyListPartitionProperties"},
      {tree.UDF.get(), "TfrmMyUDFProperties"},
      {tree.User.get(), "TfrmMyUserProperties"},
      {tree.RemoteServer.get(), "TfrmMyRemoteServerProperties"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TMyObjectPropertiesFactory::MySQLPropertiesFrameClassName(c.object), c.frame);
    // The same name must come through the factory object, whose answer for other kinds is that of
    // the base class.
    EXPECT_EQ(Factory.GetPropertiesFrameClassName(c.object), c.frame);
    // The frame made for the object is of that class.
    TObjectPropertiesFactory::TFrameClass frameClass = Factory.GetPropertiesFrameClass(c.object);
    // ASSERT rather than EXPECT, because an empty frame class must not be called below.
    ASSERT_TRUE(frameClass) << c.frame;
    std::unique_ptr<QWidget> frame(frameClass(nullptr));
    ASSERT_NE(frame, nullptr) << c.frame;
    // The QByteArray makes this a comparison of text; two plain char pointers would be compared by
    // address.
    EXPECT_EQ(frame->metaObject()->className(), QByteArray(c.frame));
  }
  // The common kinds keep the base answers.
  EXPECT_EQ(Factory.GetPropertiesFrameClassName(tree.ForeignKey.get()), "TfrmForeignKeyProperties");
  // Index columns of a table's fields get the MySQL list (with prefix lengths).
  auto index = MakeNamed<TMyIndex>(tree.Table.get(), "ix");
  // The field list is read right after this call, and the asserts end the test before a null list
  // can reach the factory.
  tree.Table->CreateChildLists();
  ASSERT_NE(tree.Table->GetFields(), nullptr);
  ASSERT_NE(index->GetColumns(), nullptr);
  EXPECT_EQ(Factory.GetDualListFrameClassName(tree.Table->GetFields(), index->GetColumns()), "TfrmMyIndexColumns");
}

// The change lies exactly at 5.1.0: 5.0.96 packs to 5009600, just under 5010000, and still gets
// the older frame.
TEST_F(MyFactoryTest, IndexFramesFollowTheServerVersion) {
  for (const auto& [version, expected] :
       {std::pair{V(5, 0, 96), "TfrmMyIndexProperties"}, std::pair{V(5, 1, 0), "TfrmMy51IndexProperties"},
        std::pair{V(5, 7, 0), "TfrmMy51IndexProperties"}}) {
    TMyMetaTree tree(version);
    EXPECT_EQ(TMyObjectPropertiesFactory::MySQLIndexPropertiesFrameClassName(tree.Index.get()), expected)
        << version;
    // A table passed in place of an index must give the same name, so the answer follows the
    // server version and not the kind of object.
    EXPECT_EQ(TMyObjectPropertiesFactory::MySQLIndexPropertiesFrameClassName(tree.Table.get()), expected)
        << version;
  }
}

TEST_F(MyFactoryTest, CommandOptionsGetTheirFramesOthersTheBaseAnswer) {
  // The entries own their options through unique_ptr and cannot be copied, so the loop has to take
  // them by reference.
  const struct {
    std::unique_ptr<TVGCommandOptions> options;
    const char* frame;
  } cases[] = {
      {std::make_unique<TMyCheckTableCommandOptions>(), "TfrmMyCheckTableCommandProperties"},
      {std::make_unique<TMyRepairTableCommandOptions>(), "TfrmMyRepairTableCommandProperties"},
      {std::make_unique<TMyBackupRestoreTableCommandOptions>(), "TfrmMyBackupRestoreTableCommandProperties"},
      {std::make_unique<TMyAnalyzeTableCommandOptions>(), "TfrmMyCustomTableCommandWithLogProperties"},
      {std::make_unique<TMyOptimizeTableCommandOptions>(), "TfrmMyCustomTableCommandWithLogProperties"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TMyObjectPropertiesFactory::CommandOptionsFrameClassName(c.options.get()), c.frame);
    TObjectPropertiesFactory::TFrameClass frameClass = Factory.GetPropertiesFrameClass(c.options.get());
    ASSERT_TRUE(frameClass) << c.frame;
    std::unique_ptr<QWidget> frame(frameClass(nullptr));
    EXPECT_EQ(frame->metaObject()->className(), QByteArray(c.frame));
  }
  // Options of any other command: the base answer (none).
  TVGCommandOptions other;
  // The result is empty rather than some default frame, so a caller has to test it before making a
  // frame.
  EXPECT_FALSE(Factory.GetPropertiesFrameClass(&other));
}

TEST_F(MyFactoryTest, ListControllersDialogsAndClassAnswers) {
  EXPECT_EQ(Factory.GetMetaListControllerClassName(nullptr, TMyEvent::ClassRef()), "TMyEventsController");
  EXPECT_EQ(Factory.GetMetaListControllerClassName(nullptr, TMyRangePartition::ClassRef()),
            "TMyRangePartitionsController");
  EXPECT_EQ(Factory.GetMetaListControllerClassName(nullptr, TMyListPartition::ClassRef()),
            "TMyListPartitionsController");
  // The MariaDB and the MySQL membership classes are separate types but share one controller.
  EXPECT_EQ(Factory.GetMetaListControllerClassName(nullptr, TMariaDBUserMemberOf::ClassRef()),
            "TMyUserMembersController");
  EXPECT_EQ(Factory.GetMetaListControllerClassName(nullptr, TMySQLUserMemberOf::ClassRef()),
            "TMyUserMembersController");
  EXPECT_EQ(Factory.GetMetaListControllerClassName(nullptr, TMyTable::ClassRef()), "TMyTablesController");
  EXPECT_EQ(Factory.GetMetaListControllerClassName(nullptr, TMyProcess::ClassRef()), "TMyProcessesController");
  // Views get a framework controller, unlike the MySQL classes asked for above.
  EXPECT_EQ(Factory.GetMetaListControllerClassName(nullptr, TMyView::ClassRef()), "TMetaViewsController");

  EXPECT_TRUE(Factory.IsCreatedByDialog(TMyRangePartition::ClassRef()));
  EXPECT_TRUE(Factory.IsCreatedByDialog(TMyListPartition::ClassRef()));
  // Asked with the framework's index class, not TMyIndex, so the answer must hold for the base
  // class too.
  EXPECT_TRUE(Factory.IsCreatedByDialog(TMetaIndex::ClassRef()));
  EXPECT_FALSE(Factory.IsCreatedByDialog(TMyTable::ClassRef()));
  EXPECT_TRUE(Factory.IsDataTypeNameEditable(nullptr));
  EXPECT_EQ(Factory.GetConnectionOptionsFrameClassName(), "TfrmMyConnectionOptions");
  EXPECT_EQ(Factory.GetProfilePropertiesFrameClassName(), "TfrmMyProfileProperties");
  EXPECT_EQ(Factory.GetQueryBuilderClassName(nullptr), "TMySQLQueryBuilder");
  EXPECT_EQ(Factory.GetDatabaseReportClassName(), "TMyDatabaseReport");
  // The cast gives null both when no report is made for the name and when the report is of another
  // class, so one check covers both.
  EXPECT_NE(dynamic_cast<TMyDatabaseReport*>(CreateDatabaseReportOfClass("TMyDatabaseReport").get()),
            nullptr);
  EXPECT_TRUE(IsWindowRegistered("TfrmMyProfileProperties"));
  EXPECT_EQ(Factory.GetFieldPropertiesFrameClassName(), "TfrmMyFieldProperties");
  EXPECT_EQ(Factory.GetAddFieldDialogClassName(nullptr), "TfmMyAddField");
}
