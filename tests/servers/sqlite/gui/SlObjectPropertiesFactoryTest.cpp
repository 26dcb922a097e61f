// The SQLite factory on the objects of a real SQLite file: each SQLite class gets the frame named
// for it and that frame is what the factory makes (class to frame and frame back to class), the
// column, index and foreign-key frames, the key-column list, the add-column dialog, the editors,
// the command-options frame, the list controllers and the other class answers.

#include <gtest/gtest.h>

#include "SlGuiSupport.h"

#include "DBAWindowRegistry.h"
#include "DbaGUIController.h"
#include "SlFTSTable.h"
#include "SlGenerateTriggerCommand.h"
#include "SlListControllers.h"
#include "fruSlColumnProperties.h"
#include "fruSlObjectProperties.h"
#include "fuSlEditors.h"

#include <map>
#include <set>

namespace {

class SlFactoryTest : public SlGuiFixture {
 protected:
  void SetUp() override {
    SlGuiFixture::SetUp();
    Open(
        "CREATE TABLE sf_parent (id INTEGER PRIMARY KEY, code TEXT UNIQUE);\n"
        "CREATE TABLE sf_child (id INTEGER, pid INTEGER REFERENCES sf_parent (id), CHECK (id > 0));\n"
        "CREATE INDEX sf_child_pid ON sf_child (pid);\n"
        "CREATE TRIGGER sf_child_bi BEFORE INSERT ON sf_child BEGIN SELECT 1; END;\n"
        "CREATE VIEW sf_view AS SELECT id FROM sf_child;\n"
        "CREATE VIRTUAL TABLE sf_text USING fts4 (body, note);");
    ASSERT_NE(Users(), nullptr);
    ASSERT_NE(Child = Table("sf_child"), nullptr);
    Child->RefreshFully();
  }
  TSlTable* Child = nullptr;
};

}  // namespace

TEST_F(SlFactoryTest, EachClassGetsItsFrameAndEachFrameServesItsClass) {
  auto* namespace_ = Database->GetCurrentNameSpace();
  auto* ftsTables = static_cast<TSlNameSpace*>(namespace_)->GetFTSTables();
  ASSERT_NE(ftsTables, nullptr);
  ftsTables->Refresh(rfList, TMetadataFilter());
  auto* fts = dynamic_cast<TSlFTSTable*>(ftsTables->FindObject("sf_text"));
  ASSERT_NE(fts, nullptr);
  fts->GetFields()->Refresh(rfList, TMetadataFilter());
  ASSERT_GT(fts->GetFields()->GetCount(), 0);
  TMetaObjectList* userList = Users();
  ASSERT_NE(userList, nullptr);
  auto user = MakeOwned<TSlUser>(userList);
  TMetaObjectList* indexes = Child->GetIndexes();
  auto* plainIndex = indexes->FindObject("sf_child_pid");
  ASSERT_NE(plainIndex, nullptr);

  // Class to frame: what the factory names, and the class of the frame it makes.
  const std::vector<std::pair<TMetaObject*, const char*>> table = {
      {Child, "TfrmSQLiteTableProperties"},
      {dynamic_cast<TMetaObject*>(Child->GetTriggers()->GetItem(0)), "TfrmSQLiteTriggerProperties"},
      {View("sf_view"), "TfrmSQLiteViewProperties"},
      {Database, "TfrmSQLiteDatabaseProperties"},
      {user.get(), "TfrmSQLiteUserProperties"},
      {fts, "TfrmSQLiteFTSTableProperties"},
      {dynamic_cast<TMetaObject*>(fts->GetFields()->GetItem(0)), "TfrmSQLiteFTSFieldProperties"},
      {dynamic_cast<TMetaObject*>(Child->GetFields()->GetItem(0)), "TfrmSQLiteFieldProperties"},
      {dynamic_cast<TMetaObject*>(plainIndex), "TfrmSQLiteIndexProperties"},
      {dynamic_cast<TMetaObject*>(Child->GetForeignKeys()->GetItem(0)), "TfrmSlForeignKeyProperties"},
      // A kind the module leaves to the framework.
      {dynamic_cast<TMetaObject*>(Child->GetChecks()->GetItem(0)), "TfrmCheckProperties"},
  };
  std::map<std::string, std::string> frameToClass;
  for (const auto& [object, frameName] : table) {
    ASSERT_NE(object, nullptr) << frameName;
    const QString name = Factory.GetPropertiesFrameClassName(object);
    EXPECT_EQ(name, frameName) << object->GetName().toStdString();
    TObjectPropertiesFactory::TFrameClass maker = Factory.GetPropertiesFrameClass(object);
    ASSERT_TRUE(maker) << frameName;
    std::unique_ptr<QWidget> frame(maker(nullptr));
    ASSERT_NE(frame, nullptr);
    EXPECT_STREQ(frame->metaObject()->className(), frameName);
    // Frame back to class: the frame loads the object it was named for.
    auto* objectFrame = qobject_cast<TfrmObjectProperties*>(frame.get());
    ASSERT_NE(objectFrame, nullptr) << frameName;
    objectFrame->SetMetaObject(object);
    EXPECT_EQ(objectFrame->GetMetaObject(), object);
    frameToClass[frameName] = object->GetObjectClass().ClassName().toStdString();
  }
  // No two classes share a frame: the map has one entry per row.
  EXPECT_EQ(frameToClass.size(), table.size());
  // The frames registered for objects are exactly those the factory names.
  for (const char* name :
       {"TfrmSQLiteTableProperties", "TfrmSQLiteTriggerProperties", "TfrmSQLiteViewProperties",
        "TfrmSQLiteDatabaseProperties", "TfrmSQLiteUserProperties", "TfrmSQLiteFTSTableProperties",
        "TfrmSQLiteFTSFieldProperties", "TfrmSQLiteFieldProperties", "TfrmSQLiteIndexProperties",
        "TfrmSlForeignKeyProperties"})
    EXPECT_TRUE(frameToClass.count(name)) << name;
}

TEST_F(SlFactoryTest, DialogsEditorsListsAndCommandOptions) {
  EXPECT_EQ(Factory.GetConnectionOptionsFrameClassName(), "TfrmSlConnectionOptions");
  EXPECT_EQ(Factory.GetProfilePropertiesFrameClassName(), "TfrmSlProfileProperties");
  EXPECT_EQ(Factory.GetDatabaseReportClassName(), "TSQLiteDatabaseReport");
  EXPECT_EQ(Factory.GetAddFieldDialogClassName(Child), "TfmSQLiteAddField");
  EXPECT_TRUE(IsWindowRegistered("TfmSQLiteAddField"));
  EXPECT_TRUE(IsWindowRegistered("TfrmSlProfileProperties"));
  EXPECT_EQ(Factory.GetDatabaseEditorClass(), &TfmSQLiteDBEditor::staticMetaObject);
  EXPECT_EQ(Factory.GetUserEditorClass(), &TfmSQLiteUserEditor::staticMetaObject);
  EXPECT_TRUE(Factory.IsDataTypeNameEditable(nullptr));

  // The key columns of an index come with their collations; the other column lists stay the
  // framework's.
  auto* index = dynamic_cast<TSlIndex*>(Child->GetIndexes()->FindObject("sf_child_pid"));
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(Factory.GetDualListFrameClassName(Child->GetFields(), index->GetColumns()),
            "TfrmSQLiteIndexColumns");
  std::unique_ptr<QWidget> columns(
      Factory.GetDualListFrameClass(index->GetColumns(), Child->GetFields())(nullptr));
  EXPECT_NE(qobject_cast<TfrmSQLiteIndexColumns*>(columns.get()), nullptr);
  auto* key = dynamic_cast<TSlForeignKey*>(Child->GetForeignKeys()->GetItem(0));
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(Factory.GetDualListFrameClassName(Child->GetFields(), key->GetColumns()),
            "TfrmForeignKeyColumns");

  // The command-options frame.
  TSlGenerateTriggerByForeignKeyCommandOptions options;
  TObjectPropertiesFactory::TFrameClass maker = Factory.GetCommandOptionsFrameClass(&options);
  ASSERT_TRUE(maker);
  std::unique_ptr<QWidget> frame(maker(nullptr));
  EXPECT_NE(qobject_cast<TfrmSlGenerateTriggerByForeignKeyCommandProperties*>(frame.get()), nullptr);
  TVGCommandOptions other;
  EXPECT_FALSE(Factory.GetCommandOptionsFrameClass(&other));

  // List controllers by the item class.
  struct {
    TVGObjectClass itemClass;
    const char* controller;
  } lists[] = {
      {TSlIndex::ClassRef(), "TSQLiteIndexesController"},     {TSlUser::ClassRef(), "TSQLiteUsersController"},
      {TSlFTSField::ClassRef(), "TSQLiteFTSFieldController"}, {TSlTable::ClassRef(), "TMetaTablesController"},
      {TSlField::ClassRef(), "TMetaFieldsController"},
  };
  for (const auto& l : lists)
    EXPECT_EQ(Factory.GetMetaListControllerClassName(Database, l.itemClass), l.controller) << l.controller;
  auto users = Factory.GetListControllerClass(Users())();
  EXPECT_NE(dynamic_cast<TSQLiteUsersController*>(users.get()), nullptr);
  auto tables = Factory.GetListControllerClass(Child->GetOwnerList())();
  EXPECT_EQ(dynamic_cast<TSQLiteUsersController*>(tables.get()), nullptr);

  // Full-text columns are made in their property dialog, like the framework's keys and checks.
  EXPECT_TRUE(Factory.IsCreatedByDialog(TSlFTSField::ClassRef()));
  EXPECT_TRUE(Factory.IsCreatedByDialog(TSlForeignKey::ClassRef()));
  EXPECT_FALSE(Factory.IsCreatedByDialog(TSlTable::ClassRef()));
}
