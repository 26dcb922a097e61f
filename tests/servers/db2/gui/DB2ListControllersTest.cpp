// The DB2 list controllers as the factory assigns them to lists of DB2 objects (no connection):
// the columns each adds and where, the row values, and what an edited "Identity" cell writes back.

#include "DB2ListControllers.h"
#include "DB2ManagerFixture.h"
#include "DB2ObjectPropertiesFactory.h"
#include "DB2Objects.h"
#include "DB2TestClassManager.h"
#include "ShownList.h"

#include <gtest/gtest.h>

namespace {

class DB2ListsTest : public DB2ManagerFixture {
 protected:
  void SetUp() override {
    DB2ManagerFixture::SetUp();
    RegisterDB2Frames();
    MakeDatabase();
    Db->GetHost()->SetServerVersion(9070000);
    Db->CreateDatabaseLists();
    OwnedSchema = MakeDB2<TDB2NameSpace>(Db, QStringLiteral("S1"));
    Schema = OwnedSchema.get();
  }
  void TearDown() override {
    OwnedSchema.reset();
    DB2ManagerFixture::TearDown();
  }
  TDB2Field* AddField(TMetaObject* owner, const char* name, const char* type) {
    auto* field = AddNewDB2<TDB2Field>(Fields(owner), QString::fromLatin1(name));
    field->SetDataTypeName(QString::fromLatin1(type));
    return field;
  }
  // A table or view made here gets its lists as a load would make them.
  static TMetaObjectList* Fields(TMetaObject* owner) {
    if (!owner->FindChildMetaList(TDB2Field::ClassRef())) owner->CreateChildLists();
    return owner->FindChildMetaList(TDB2Field::ClassRef());
  }
  TMetaObjectList* List(bool views = false) { return views ? Schema->GetViews() : Schema->GetTables(); }
  TDBADB2ObjectPropertiesFactory Factory;
  TOwned<TDB2NameSpace> OwnedSchema;
  TDB2NameSpace* Schema = nullptr;
};

}  // namespace

// "Identity" right after the default value for a table's columns, editable only where the type
// allows an identity; a view's columns have none.
TEST_F(DB2ListsTest, TableColumnsShowAnEditableIdentityAndViewColumnsNone) {
  auto* table = AddNewDB2<TDB2Table>(List(), QStringLiteral("T"));
  AddField(table, "ID", "INTEGER");
  AddField(table, "NOTE", "VARCHAR")->SetSize(20);
  // The framework's column lists are not edited in the grid; the row is written back as an
  // editing grid would write it.
  struct TOpenController : TDB2FieldsController {
    using TDB2FieldsController::SaveRecord;
    using TDB2FieldsController::UpdateColumnState;
  };
  auto open = std::make_unique<TOpenController>();
  TOpenController* controller = open.get();
  TShownList columns(std::move(open), Fields(table));
  const QStringList names = columns.Columns();
  const qsizetype def = names.indexOf("DefaultValue");
  ASSERT_GE(def, 0) << names.join("|").toStdString();
  ASSERT_LT(def + 1, names.size());
  EXPECT_EQ(names[def + 1], "Identity");

  // Whether the cell would take input, as the column's state for the row says (the whole grid of
  // a column list is read-only here).
  auto editable = [&](const char* name) {
    controller->UpdateColumnState(Fields(table)->FindObject(QString::fromLatin1(name)));
    return !controller->FindColumn(QStringLiteral("Identity"))->ReadOnly;
  };
  EXPECT_FALSE(editable("NOTE"));
  EXPECT_TRUE(editable("ID"));
  ASSERT_TRUE(columns.Locate("ID"));
  EXPECT_FALSE(columns.Value("Identity").toBool());
  // Checking it makes the column an identity column; clearing it takes the generation away.
  auto* id = static_cast<TDB2Field*>(Fields(table)->FindObject(QStringLiteral("ID")));
  auto write = [&](bool identity) {
    columns.Table.Edit();
    columns.Table.FieldByName(QStringLiteral("Identity"))->SetAsBoolean(identity);
    controller->SaveRecord(id);
    columns.Table.Cancel();
  };
  write(true);
  EXPECT_EQ(id->GetGenerationMethod(), gmIdentity);
  write(false);
  EXPECT_EQ(id->GetGenerationMethod(), gmNone);
  // A column with another generation cannot become an identity column here.
  id->SetGeneration(gmDefault, QStringLiteral("0"));
  EXPECT_FALSE(editable("ID"));

  auto* view = AddNewDB2<TDB2View>(List(true), QStringLiteral("V"));
  AddField(view, "ID", "INTEGER");
  TShownList viewColumns(Factory, Fields(view));
  EXPECT_FALSE(viewColumns.Columns().contains("Identity"));
}

// Row count, tablespace and status follow the field count, for base tables only.
TEST_F(DB2ListsTest, TablesShowStatisticsAfterTheFieldCount) {
  auto* tables = List();
  auto* table = AddNewDB2<TDB2Table>(tables, QStringLiteral("ORDERS"));
  table->GetStatistic()->Cardinality = 5000000000LL;
  table->GetStatistic()->Status = 2;
  table->GetStorage()->DataTableSpace = QStringLiteral("USERSPACE1");
  TShownList shown(Factory, tables);
  EXPECT_NE(dynamic_cast<TDB2TablesController*>(shown.Controller.get()), nullptr);
  const QStringList names = shown.Columns();
  const qsizetype count = names.indexOf("FieldCount");
  ASSERT_GE(count, 0) << names.join("|").toStdString();
  EXPECT_EQ(names.mid(count + 1, 3), QStringList({"RowCount", "Tablespace", "Status"}));
  ASSERT_TRUE(shown.Locate("ORDERS"));
  EXPECT_EQ(shown.Value("RowCount").toLongLong(), 5000000000LL);
  EXPECT_EQ(shown.Text("Tablespace"), "USERSPACE1");
  EXPECT_EQ(shown.Text("Status"), "Check pending");
  EXPECT_FALSE(shown.Editable("RowCount"));

  // A materialized query table written into the row of a table leaves the three cells empty.
  struct TOpenController : TDB2TablesController {
    using TDB2TablesController::LoadRecord;
  };
  auto open = std::make_unique<TOpenController>();
  TOpenController* controller = open.get();
  TShownList mixed(std::move(open), tables);
  ASSERT_TRUE(mixed.Locate("ORDERS"));
  auto mqt = MakeDB2<TDB2MQTable>(Schema, QStringLiteral("MQ"));
  mixed.Table.Edit();
  controller->LoadRecord(mqt.get());
  EXPECT_EQ(mixed.Text("Name"), "MQ");
  EXPECT_TRUE(mixed.Value("RowCount").isNull());
  EXPECT_TRUE(mixed.Text("Tablespace").isEmpty());
  EXPECT_TRUE(mixed.Text("Status").isEmpty());
  mixed.Table.Cancel();
}

TEST_F(DB2ListsTest, TableSpacesAndContainersShowTheirStorage) {
  auto* spaces = Db->GetTableSpaces();
  auto* data = AddNewDB2<TDB2TableSpace>(spaces, QStringLiteral("TS_DATA"));
  data->SetDataType(TDB2TableSpace::dtSystemTemporary);
  data->SetManagement(TDB2TableSpace::tmSystem);
  data->PartitionGroup = QStringLiteral("IBMTEMPGROUP");
  data->PageSize = QStringLiteral("8192");
  AddNewDB2<TDB2TableSpace>(spaces, QStringLiteral("TS_ODD"))->PageSize = QStringLiteral("8K");
  TShownList shown(Factory, spaces);
  EXPECT_NE(dynamic_cast<TDB2TableSpacesController*>(shown.Controller.get()), nullptr);
  ASSERT_TRUE(shown.Locate("TS_DATA"));
  EXPECT_EQ(shown.Text("Type"), "System temporary");
  EXPECT_EQ(shown.Text("Partition group"), "IBMTEMPGROUP");
  EXPECT_EQ(shown.Value("PageSize").toInt(), 8192);
  EXPECT_EQ(shown.Text("ManagedBy"), "System");
  // A page size that is no number shows as 0.
  ASSERT_TRUE(shown.Locate("TS_ODD"));
  EXPECT_EQ(shown.Value("PageSize").toInt(), 0);

  auto* container = AddNewDB2<TDB2Container>(data->GetContainers(), QStringLiteral("/db2/c0"));
  container->SetContainerType(QStringLiteral("PATH"));
  container->SetSize(4096);
  TShownList containers(Factory, data->GetContainers());
  EXPECT_NE(dynamic_cast<TDB2ContainersController*>(containers.Controller.get()), nullptr);
  ASSERT_TRUE(containers.Locate("/db2/c0"));
  EXPECT_EQ(containers.Text("ContainerType"), "PATH");
  EXPECT_EQ(containers.Text("TotalPages"), "4096");
  EXPECT_EQ(containers.Text("UsablePages"), "0");
  EXPECT_EQ(containers.Text("Accessible"), "False");
}
