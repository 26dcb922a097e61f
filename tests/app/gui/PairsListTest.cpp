// The grid of comparison pairs, offscreen: one row per pair with its names, the pictures of the
// resolved objects, none for a blank source and the missing-object picture for a source name that
// resolves to nothing (and the class pictures of objects resolved in a real SQLite file), the
// current-pair event and the cell font hook.
#include "DBACoreClassManager.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaFieldContainer.h"
#include "RealConnections.h"
#include "SQLiteClassManager.h"
#include "SlConnectionOptions.h"
#include "SlDatabase.h"
#include "SlObjects.h"
#include "VGObjects.h"
#include "../../gui/GuiTestSupport.h"
#include "dmImages.h"
#include "fruCoreGridPresentation.h"
#include "fruDataComparisonPairs.h"
#include "uDataComparisonPair.h"
#include "uDataSet.h"

#include <QTableView>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Reads one cell by moving the table's own cursor: back to the first record, then forward row
// times, so row 2 takes two steps. The field then gives the value of the record the cursor stands
// on. The cursor stays there afterwards, and row is not checked against the record count.
QVariant RowValue(TDataComparisonPairsController* controller, int row, TField* field) {
  TDataSet* table = controller->GetTable();
  table->First();
  for (int i = 0; i < row; ++i) table->Next();
  return field->Value();
}

}  // namespace

TEST(PairsList, RowsShowNamesAndPicturesAndTheMissingObjectPictureForAnUnresolvedSource) {
  TDataComparisonPairList pairs(true);
  TDataComparisonPair* blank = pairs.AddNew();
  blank->SetTargetName(QStringLiteral("DB2ADMIN.ORDERS"));
  TDataComparisonPair* missing = pairs.AddNew();
  missing->SetSourceName(QStringLiteral("public.gone"));
  missing->SetTargetName(QStringLiteral("DB2ADMIN.ITEMS"));
  TDataComparisonPair* spaces = pairs.AddNew();
  // Three spaces rather than an empty name, to separate a blank source from one that fails to
  // resolve.
  spaces->SetSourceName(QStringLiteral("   "));
  auto controller = CreateGuiController<TDataComparisonPairsController>(&pairs, GetNullLocalizer());
  ASSERT_EQ(controller->GetTable()->RecordCount(), 3);
  EXPECT_EQ(RowValue(controller.get(), 0, controller->GetSourceField()).toString(), QString());
  EXPECT_EQ(RowValue(controller.get(), 0, controller->GetTargetField()).toString(), QStringLiteral("DB2ADMIN.ORDERS"));
  EXPECT_TRUE(RowValue(controller.get(), 0, controller->GetSourceImageField()).isNull());
  // The name is filled in but no object answers to it, so the cell gets a picture of its own
  // instead of staying empty. The target of the same pair is unresolved too, yet its picture stays
  // null: the rule holds for the source side alone.
  EXPECT_EQ(RowValue(controller.get(), 1, controller->GetSourceImageField()).toInt(), ImageIndex::MissingObject);
  EXPECT_TRUE(RowValue(controller.get(), 1, controller->GetTargetImageField()).isNull());
  EXPECT_TRUE(RowValue(controller.get(), 2, controller->GetSourceImageField()).isNull());
  // A text column takes its picture from a second field of the same record, found by the column's
  // name.
  EXPECT_EQ(controller->GetColumnImageField(QStringLiteral("source")), QStringLiteral("source_image_index"));
  EXPECT_EQ(controller->FindColumn(QStringLiteral("source"))->Caption, QStringLiteral("Source table"));

  auto frame = std::unique_ptr<TfrmDataComparisonPairs>(
      CreateFrame<TfrmDataComparisonPairs>(nullptr, controller.get(), &pairs, GetNullLocalizer()));
  int changes = 0;
  // Connected before LocateObject below, so that the move to another pair is counted. The check
  // asks for more than zero, not for an exact number of events.
  frame->OnCurrentPairChanged = [&](QObject*) { ++changes; };
  QStringList fontFields;
  // Only the missing pair is made bold and reported as handled; for other pairs the flag is left
  // as it came. The field name is noted in both cases, so the list shows which columns asked for a
  // font.
  frame->OnGetCellFont = [&](QObject*, TDataComparisonPair* pair, const QString& field, QFont& font, bool& handled) {
    if (pair == missing) {
      font.setBold(true);
      handled = true;
    }
    fontFields << field;
  };
  controller->LocateObject(missing);
  EXPECT_EQ(frame->GetCurrentPair(), missing);
  EXPECT_GT(changes, 0);
  frame->resize(480, 200);
  frame->show();
  SaveGrab(frame.get(), QStringLiteral("pairs-list"));
  // Checked after the frame has been shown and grabbed, since cells ask for their font when they
  // are painted.
  EXPECT_TRUE(fontFields.contains(QStringLiteral("target")));

  // The pair goes into the list behind the grid's back, and the explicit refresh brings the table
  // from 3 records to 4.
  pairs.AddNew()->SetTargetName(QStringLiteral("DB2ADMIN.NEW"));
  frame->RefreshPairRows();
  EXPECT_EQ(controller->GetTable()->RecordCount(), 4);
  frame->ApplyColumnDescriptions();
  EXPECT_EQ(frame->GetPresentation()->GetController(), controller.get());
}


TEST(PairsList, ResolvedObjectsShowTheirClassPictures) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("source.db"));
  {
    // The table is created over a connection of its own, closed before the database object below
    // opens the same file.
    TOwned<TZeosConnection> connection = ConnectSQLiteFile(path);
    connection->ExecSQL(QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT)"));
    connection->Disconnect();
  }
  std::unique_ptr<TDBACoreClassManager> kind = CreateClassManager(TSQLiteClassManager::ClassRef());
  TCommonClassManager* previous = GetCurrentClassManager();
  SetCurrentClassManager(kind.get());
  {
    // Lives in an inner block so that the database is destroyed while the SQLite class manager is
    // still the current one.
    std::unique_ptr<TMetaDatabase> database(static_cast<TMetaDatabase*>(TSlDatabase::ClassRef()->Create(nullptr)));
    auto* options = dynamic_cast<TSlConnectionOptions*>(database->GetConnectionOptions());
    ASSERT_NE(options, nullptr);
    options->SetDatabase(path);
    ASSERT_TRUE(database->GetHost()->Connect(true));
    TMetaObjectList* tables = database->GetCurrentNameSpace()->FindChildMetaList(TSlTable::ClassRef());
    ASSERT_NE(tables, nullptr);
    // The list is filled from the file first; the lookup by name below depends on it.
    tables->Refresh(rfList, TMetadataFilter());
    auto* table = dynamic_cast<TMetaFieldContainer*>(tables->FindObject(QStringLiteral("customers")));
    ASSERT_NE(table, nullptr);
    // Serves both sides of the pair and gives the table only for its exact qualified name,
    // otherwise null. It holds a plain pointer, so the table has to outlive the pair's use of it.
    const auto resolver = [table](TMetaObjectReference* reference, TMetaObject*& object) {
      object = reference->GetName() == table->GetQualifiedName() ? table : nullptr;
    };
    TDataComparisonPairList pairs(true);
    auto* pair = new TDataComparisonPair(resolver, resolver);
    pairs.Add(pair);
    pair->SetSourceName(table->GetQualifiedName());
    pair->SetTargetName(table->GetQualifiedName());
    auto controller = CreateGuiController<TDataComparisonPairsController>(&pairs, GetNullLocalizer());
    // The expected picture is asked of the table's class, so the test does not depend on a fixed
    // number. It is checked for being non-negative because two equal negative indexes would
    // satisfy the comparisons below.
    const int expected = table->ClassMethods()->GetClassImageIndex(ikObject);
    EXPECT_GE(expected, 0);
    EXPECT_EQ(RowValue(controller.get(), 0, controller->GetSourceImageField()).toInt(), expected);
    EXPECT_EQ(RowValue(controller.get(), 0, controller->GetTargetImageField()).toInt(), expected);
    // Taken down from the user to the used: the controller reads the pairs, the pairs refer to the
    // table, and the table belongs to the database disconnected last.
    controller.reset();
    pairs.Clear();
    database->GetHost()->SetConnected(false);
  }
  SetCurrentClassManager(previous);
}
