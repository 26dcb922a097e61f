/*
 * Edits comparison and performance settings in a vertical grid of check rows and one combo row.
 * The constructor builds the rows once and leaves them unfilled; ReadOptions copies the values
 * from the three objects into the rows, and WriteOptions copies them back. Edits therefore stay in
 * the grid until WriteOptions runs. Each combo item carries its enum value as the item object, so
 * the shown text can be localized while both methods translate through the item list.
 */
#include "fruDataComparisonOptionsPage.h"

#include "cxVerticalGrid.h"
#include "uDataComparerAppSettings.h"
#include "uDataComparerOptions.h"
#include "uException.h"
#include "uLocalizer.h"

#include <algorithm>

namespace {

// The pointer is only a carrier for the enum's number and must never be dereferenced. WriteOptions
// turns it back through quintptr, so both casts have to stay in step.
const void* EnumObject(TBehaviourOnTransferError value) {
  return reinterpret_cast<const void*>(quintptr(value));
}

}  // namespace

TfrmDataComparisonOptionsPage::TfrmDataComparisonOptionsPage(QWidget* owner, int pageId, int helpContext,
                                                             TDataComparisonOptions* options,
                                                             TPerformanceOptions* performance,
                                                             TDataComparerAppSettings* settings)
    : TfrmOptionsPage(owner, pageId, helpContext),
      FOptions(options),
      FPerformance(performance),
      FSettings(settings) {
  // The initializers merely copy the pointers, so checking here is early enough. ReadOptions and
  // WriteOptions dereference them without another check.
  VG_ASSERT(FOptions && FPerformance && FSettings, "TfrmDataComparisonOptionsPage: missing argument");
  setObjectName(QStringLiteral("frmDataComparisonOptionsPage"));
  vgDataComparisonOptions = new TcxVerticalGrid(this);
  vgDataComparisonOptions->setObjectName(QStringLiteral("vgDataComparisonOptions"));
  vgDataComparisonOptions->SetRowHeaderWidth(240);
  TcxVerticalGrid* grid = vgDataComparisonOptions;
  const auto check = [grid](const char* caption, TcxCategoryRow* category) {
    return grid->AddEditorRow(QLatin1String(caption), TcxEditorKind::Check, category);
  };
  TcxCategoryRow* optionRows = grid->AddCategory(QStringLiteral("Options"));
  vrIgnoreCase = check("Ignore case", optionRows);
  vrIgnoreTrallingSpaces = check("Ignore trailing and leading spaces", optionRows);
  TcxCategoryRow* performanceRows = grid->AddCategory(QStringLiteral("Performance"));
  vrStoreComparisonResultsOnTheDisk = check("Store intermediate results to disk", performanceRows);
  TcxCategoryRow* behavior = grid->AddCategory(QStringLiteral("Behavior"));
  vrProcessDifferentRecords = check("Update target records", behavior);
  vrProcessSourceOnlyRecords = check("Insert records from source to target", behavior);
  vrProcessTargetOnlyRecords = check("Delete records from target", behavior);
  vrProcessIdenticalRecords = check("Show identical records", behavior);
  TcxCategoryRow* errors = grid->AddCategory(QStringLiteral("Error behavior"));
  vrOnTransferError = grid->AddEditorRow(QStringLiteral("On transfer error"), TcxEditorKind::Combo, errors);
  TcxEditProperties* items = vrOnTransferError->Properties();
  items->DropDownListStyle = true;
  // WriteOptions finds the choice by its text, so the three captions must differ in every
  // language. With two equal captions the first one would win.
  items->AddItem(LocalizeText(QStringLiteral("langIgnore"), QStringLiteral("Ignore")),
                 EnumObject(TBehaviourOnTransferError::boteSkipRow));
  items->AddItem(LocalizeText(QStringLiteral("langSkipCurrentTable"), QStringLiteral("Skip current table")),
                 EnumObject(TBehaviourOnTransferError::boteSkipTable));
  items->AddItem(LocalizeText(QStringLiteral("langAbort"), QStringLiteral("Abort")),
                 EnumObject(TBehaviourOnTransferError::boteAbort));
  grid->expandAll();
  SetClientControl(grid);
}

TfrmDataComparisonOptionsPage::~TfrmDataComparisonOptionsPage() {
  // The grid is a child widget that Qt deletes only in the base destructor, when this class's part
  // is already gone, so its handlers are detached here.
  vgDataComparisonOptions->DetachHandlers();
}

void TfrmDataComparisonOptionsPage::ReadOptions() {
  TfrmOptionsPage::ReadOptions();
  vrIgnoreCase->SetValue(FOptions->IgnoreCase);
  vrIgnoreTrallingSpaces->SetValue(FOptions->IgnoreTrallingSpaces);
  vrStoreComparisonResultsOnTheDisk->SetValue(FPerformance->StoreComparisonResultOnDisk);
  vrProcessDifferentRecords->SetValue(FSettings->GetProcessDifferentRecords());
  vrProcessSourceOnlyRecords->SetValue(FSettings->GetProcessSourceOnlyRecords());
  vrProcessTargetOnlyRecords->SetValue(FSettings->GetProcessTargetOnlyRecords());
  vrProcessIdenticalRecords->SetValue(FSettings->GetProcessIdenticalRecords());
  // Searches the items for the one carrying the stored behaviour. The pointer into the list stays
  // valid because nothing changes the list before SetValue. A behaviour without an item leaves the
  // row with an empty text.
  const TcxEditProperties* items = vrOnTransferError->Properties();
  const QString* selected = nullptr;
  for (int i = 0; i < items->Items.size(); ++i)
    if (items->ItemObject(i) == EnumObject(FSettings->GetBehaviourOnTransferError()))
      selected = &items->Items[i];
  vrOnTransferError->SetValue(selected ? *selected : QString());
}

void TfrmDataComparisonOptionsPage::WriteOptions() {
  TfrmOptionsPage::WriteOptions();
  // Commits a cell editor that is still open; without it the GetValue calls below could return the
  // value from before the edit.
  vgDataComparisonOptions->PostEditor();
  // An unset value converts to false, so ReadOptions has to fill the rows before this method runs.
  FOptions->IgnoreCase = vrIgnoreCase->GetValue().toBool();
  FOptions->IgnoreTrallingSpaces = vrIgnoreTrallingSpaces->GetValue().toBool();
  FPerformance->StoreComparisonResultOnDisk = vrStoreComparisonResultsOnTheDisk->GetValue().toBool();
  FSettings->SetProcessDifferentRecords(vrProcessDifferentRecords->GetValue().toBool());
  FSettings->SetProcessSourceOnlyRecords(vrProcessSourceOnlyRecords->GetValue().toBool());
  FSettings->SetProcessTargetOnlyRecords(vrProcessTargetOnlyRecords->GetValue().toBool());
  FSettings->SetProcessIdenticalRecords(vrProcessIdenticalRecords->GetValue().toBool());
  // The selected item's behaviour; the first item's when none is selected.
  const TcxEditProperties* items = vrOnTransferError->Properties();
  // For example, "Skip current table" is found at index 1 and yields boteSkipTable. A text not in
  // the list gives -1, which max raises to 0, so boteSkipRow is stored and ItemObject never gets a
  // negative index.
  const int index = std::max<int>(0, items->Items.indexOf(vrOnTransferError->GetValue().toString()));
  FSettings->SetBehaviourOnTransferError(TBehaviourOnTransferError(quintptr(items->ItemObject(index))));
}
