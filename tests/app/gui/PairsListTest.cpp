// The grid of comparison pairs, offscreen: one row per pair with its names, the pictures of the
// resolved objects, none for a blank source and the missing-object picture for a source name that
// resolves to nothing, the current-pair event and the cell font hook.
#include "WizardTestSupport.h"
#include "dmImages.h"
#include "fruCoreGridPresentation.h"
#include "fruDataComparisonPairs.h"
#include "uDataComparisonPair.h"
#include "uDataSet.h"

#include <QTableView>

#include <memory>

namespace {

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
  spaces->SetSourceName(QStringLiteral("   "));
  auto controller = CreateGuiController<TDataComparisonPairsController>(&pairs, GetNullLocalizer());
  ASSERT_EQ(controller->GetTable()->RecordCount(), 3);
  EXPECT_EQ(RowValue(controller.get(), 0, controller->GetSourceField()).toString(), QString());
  EXPECT_EQ(RowValue(controller.get(), 0, controller->GetTargetField()).toString(), QStringLiteral("DB2ADMIN.ORDERS"));
  EXPECT_TRUE(RowValue(controller.get(), 0, controller->GetSourceImageField()).isNull());
  EXPECT_EQ(RowValue(controller.get(), 1, controller->GetSourceImageField()).toInt(), ImageIndex::MissingObject);
  EXPECT_TRUE(RowValue(controller.get(), 1, controller->GetTargetImageField()).isNull());
  EXPECT_TRUE(RowValue(controller.get(), 2, controller->GetSourceImageField()).isNull());
  EXPECT_EQ(controller->GetColumnImageField(QStringLiteral("source")), QStringLiteral("source_image_index"));
  EXPECT_EQ(controller->FindColumn(QStringLiteral("source"))->Caption, QStringLiteral("Source table"));

  auto frame = std::unique_ptr<TfrmDataComparisonPairs>(
      CreateFrame<TfrmDataComparisonPairs>(nullptr, controller.get(), &pairs, GetNullLocalizer()));
  int changes = 0;
  frame->OnCurrentPairChanged = [&](QObject*) { ++changes; };
  QStringList fontFields;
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
  SaveWizardGrab(frame.get(), QStringLiteral("pairs-list"));
  EXPECT_TRUE(fontFields.contains(QStringLiteral("target")));

  pairs.AddNew()->SetTargetName(QStringLiteral("DB2ADMIN.NEW"));
  frame->RefreshPairRows();
  EXPECT_EQ(controller->GetTable()->RecordCount(), 4);
  frame->ApplyColumnDescriptions();
  EXPECT_EQ(frame->GetPresentation()->GetController(), controller.get());
}

