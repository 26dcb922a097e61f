// The MySQL factory's answers for a metadata tree of several server versions (no connection): the
// frames this module registers, the framework's frames for kinds whose MySQL frame is not
// registered, the command-option frames, list controllers and the other class answers.

#include <gtest/gtest.h>

#include "DBAMySQLCommands.h"
#include "DBAWindowRegistry.h"
#include "MyDatabaseReport.h"
#include "MyMetaSupport.h"
#include "MyObjectPropertiesFactory.h"
#include "MyChecks.h"
#include "MyRoles.h"
#include "fruMyTableCommandProperties.h"
#include "fruMyTableProperties.h"
#include "fruObjectProperties.h"

#include <memory>

namespace {

constexpr int V(int major, int minor, int release) {
  return major * 1000000 + minor * 10000 + release * 100;
}

class MyFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterObjectPropertiesFrames();
    RegisterMyFrames();
  }
  TMyKindScope Kind;
  TMyObjectPropertiesFactory Factory;
};

}  // namespace

TEST_F(MyFactoryTest, ObjectsGetTheirMySQLFrameOrTheFrameworksWhileTheirsIsNotRegistered) {
  TMyMetaTree tree(V(5, 7, 0));
  EXPECT_EQ(Factory.GetPropertiesFrameClassName(tree.Table.get()), "TfrmMyTableProperties");
  EXPECT_EQ(Factory.GetPropertiesFrameClassName(tree.Database.get()), "TfrmMyDatabaseProperties");

  // Kinds whose MySQL frame another module brings: the MySQL name is what the factory wants, and
  // until it is registered the framework's frame edits the object.
  const struct {
    TVGObject* object;
    const char* mysql;
  } pending[] = {
      {tree.Event.get(), "TfrmMyEventProperties"},
      {tree.View.get(), "TfrmMyViewProperties"},
      {tree.Procedure.get(), "TfrmMyRoutineProperties"},
      {tree.Function.get(), "TfrmMyFunctionProperties"},
      {tree.Variable.get(), "TfrmMyVariableProperties"},
      {tree.UDF.get(), "TfrmMyUDFProperties"},
      {tree.User.get(), "TfrmMyUserProperties"},
      {tree.RemoteServer.get(), "TfrmMyRemoteServerProperties"},
  };
  for (const auto& c : pending) {
    EXPECT_EQ(TMyObjectPropertiesFactory::MySQLPropertiesFrameClassName(c.object), c.mysql);
    EXPECT_EQ(Factory.GetPropertiesFrameClassName(c.object), "TfrmObjectProperties") << c.mysql;
  }
  auto range = MakeNamed<TMyRangePartition>(tree.Table.get(), "p1");
  auto list = MakeNamed<TMyListPartition>(tree.Table.get(), "p2");
  EXPECT_EQ(TMyObjectPropertiesFactory::MySQLPropertiesFrameClassName(range.get()),
            "TfrmMyRangePartitionProperties");
  EXPECT_EQ(TMyObjectPropertiesFactory::MySQLPropertiesFrameClassName(list.get()),
            "TfrmMyListPartitionProperties");
  // The common kinds keep the base answers.
  EXPECT_EQ(Factory.GetPropertiesFrameClassName(tree.Field.get()), "TfrmFieldProperties");
  EXPECT_EQ(Factory.GetPropertiesFrameClassName(tree.ForeignKey.get()), "TfrmForeignKeyProperties");

  // A registered MySQL frame is made for its object.
  TObjectPropertiesFactory::TFrameClass frameClass = Factory.GetPropertiesFrameClass(tree.Table.get());
  ASSERT_TRUE(frameClass);
  std::unique_ptr<QWidget> frame(frameClass(nullptr));
  EXPECT_NE(qobject_cast<TfrmMyTableProperties*>(frame.get()), nullptr);
  // Once another module registers a MySQL frame, it wins over the framework's.
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmMyViewProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmObjectProperties>(owner); });
  EXPECT_EQ(Factory.GetPropertiesFrameClassName(tree.View.get()), "TfrmMyViewProperties");
  UnregisterWindow(QStringLiteral("TfrmMyViewProperties"));
}

TEST_F(MyFactoryTest, IndexFramesFollowTheServerVersion) {
  for (const auto& [version, expected] :
       {std::pair{V(5, 0, 96), "TfrmMyIndexProperties"}, std::pair{V(5, 1, 0), "TfrmMy51IndexProperties"},
        std::pair{V(5, 7, 0), "TfrmMy51IndexProperties"}}) {
    TMyMetaTree tree(version);
    EXPECT_EQ(TMyObjectPropertiesFactory::MySQLIndexPropertiesFrameClassName(tree.Index.get()), expected)
        << version;
    EXPECT_EQ(TMyObjectPropertiesFactory::MySQLIndexPropertiesFrameClassName(tree.Table.get()), expected)
        << version;
  }
}

TEST_F(MyFactoryTest, CommandOptionsGetTheirFramesOthersTheBaseAnswer) {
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
  EXPECT_FALSE(Factory.GetPropertiesFrameClass(&other));
}

TEST_F(MyFactoryTest, ListControllersDialogsAndClassAnswers) {
  EXPECT_EQ(Factory.GetMetaListControllerClassName(nullptr, TMyEvent::ClassRef()), "TMyEventsController");
  EXPECT_EQ(Factory.GetMetaListControllerClassName(nullptr, TMyRangePartition::ClassRef()),
            "TMyRangePartitionsController");
  EXPECT_EQ(Factory.GetMetaListControllerClassName(nullptr, TMyListPartition::ClassRef()),
            "TMyListPartitionsController");
  EXPECT_EQ(Factory.GetMetaListControllerClassName(nullptr, TMariaDBUserMemberOf::ClassRef()),
            "TMyUserMembersController");
  EXPECT_EQ(Factory.GetMetaListControllerClassName(nullptr, TMySQLUserMemberOf::ClassRef()),
            "TMyUserMembersController");
  EXPECT_EQ(Factory.GetMetaListControllerClassName(nullptr, TMyTable::ClassRef()), "TMyTablesController");
  EXPECT_EQ(Factory.GetMetaListControllerClassName(nullptr, TMyProcess::ClassRef()), "TMyProcessesController");
  EXPECT_EQ(Factory.GetMetaListControllerClassName(nullptr, TMyView::ClassRef()), "TMetaViewsController");

  EXPECT_TRUE(Factory.IsCreatedByDialog(TMyRangePartition::ClassRef()));
  EXPECT_TRUE(Factory.IsCreatedByDialog(TMyListPartition::ClassRef()));
  EXPECT_TRUE(Factory.IsCreatedByDialog(TMetaIndex::ClassRef()));
  EXPECT_FALSE(Factory.IsCreatedByDialog(TMyTable::ClassRef()));
  EXPECT_TRUE(Factory.IsDataTypeNameEditable(nullptr));
  EXPECT_EQ(Factory.GetConnectionOptionsFrameClassName(), "TfrmMyConnectionOptions");
  EXPECT_EQ(Factory.GetProfilePropertiesFrameClassName(), "TfrmMyProfileProperties");
  EXPECT_EQ(Factory.GetQueryBuilderClassName(nullptr), "TMySQLQueryBuilder");
  EXPECT_EQ(Factory.GetDatabaseReportClassName(), "TMyDatabaseReport");
  EXPECT_NE(dynamic_cast<TMyDatabaseReport*>(CreateDatabaseReportOfClass("TMyDatabaseReport").get()),
            nullptr);
  EXPECT_TRUE(IsWindowRegistered("TfrmMyProfileProperties"));
  // The field frame and add-field dialog of the MySQL editors are not registered yet.
  EXPECT_EQ(Factory.GetFieldPropertiesFrameClassName(), "TfrmFieldProperties");
  EXPECT_EQ(Factory.GetAddFieldDialogClassName(nullptr), "TfmAddField");
}
