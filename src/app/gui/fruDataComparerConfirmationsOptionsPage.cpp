/*
 * Shows the flags of a confirmations object as check boxes and copies them in both directions,
 * ReadOptions from the object to the boxes and WriteOptions back. Ticking a box changes nothing in
 * the object until WriteOptions runs. A further flag needs its box in the constructor and a line
 * in both of these methods.
 */
#include "fruDataComparerConfirmationsOptionsPage.h"

#include "uDataComparerAppSettings.h"
#include "uException.h"

#include <QCheckBox>
#include <QVBoxLayout>

TfrmDataComparerConfirmationsOptionsPage::TfrmDataComparerConfirmationsOptionsPage(
    QWidget* owner, int pageId, int helpContext, TDataComparerConfirmations* confirmations)
    : TfrmOptionsPage(owner, pageId, helpContext), FConfirmations(confirmations) {
  // The pointer is kept, not copied from, so the object has to outlive the page's use of it.
  VG_ASSERT(FConfirmations, "TfrmDataComparerConfirmationsOptionsPage: no confirmations");
  setObjectName(QStringLiteral("frmDataComparerConfirmationsOptionsPage"));
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  // Boxes appear in the order of these calls. An "&" in a caption marks the shortcut letter, so
  // "&all pairs" answers to Alt+A; the letters in use here, A, C, S and R, are all different and a
  // new one should be too.
  const auto add = [&](const char* name, const char* caption) {
    auto* box = new QCheckBox(QLatin1String(caption), client);
    box->setObjectName(QLatin1String(name));
    layout->addWidget(box);
    return box;
  };
  chConfirmResetAllPairs = add("chConfirmResetAllPairs", "Confirm restore default mapping for &all pairs");
  chConfirmResetAllColumnMappings =
      add("chConfirmResetAllColumnMappings", "Confirm restore default mappings for all &columns");
  chConfirmResetSinglePair =
      add("chConfirmResetSinglePair", "Confirm restore default mapping for &single pair");
  chConfirmRemovePairs = add("chConfirmRemovePairs", "Confirm &remove pair");
  chConfirmOnTransferError = add("chConfirmOnTransferError", "Confirm on transfer error");
  layout->addStretch();
  SetClientControl(client);
}

TfrmDataComparerConfirmationsOptionsPage::~TfrmDataComparerConfirmationsOptionsPage() = default;

void TfrmDataComparerConfirmationsOptionsPage::ReadOptions() {
  TfrmOptionsPage::ReadOptions();
  chConfirmResetAllPairs->setChecked(FConfirmations->ConfirmResetAllPairs);
  chConfirmResetAllColumnMappings->setChecked(FConfirmations->ConfirmResetAllColumnMappings);
  chConfirmResetSinglePair->setChecked(FConfirmations->ConfirmResetSinglePair);
  chConfirmRemovePairs->setChecked(FConfirmations->ConfirmRemovePairs);
  chConfirmOnTransferError->setChecked(FConfirmations->ConfirmOnTransferError);
}

// Expects ReadOptions to have run before: the boxes start unticked, so writing first would turn
// all five flags off.
void TfrmDataComparerConfirmationsOptionsPage::WriteOptions() {
  TfrmOptionsPage::WriteOptions();
  FConfirmations->ConfirmResetAllPairs = chConfirmResetAllPairs->isChecked();
  FConfirmations->ConfirmResetAllColumnMappings = chConfirmResetAllColumnMappings->isChecked();
  FConfirmations->ConfirmResetSinglePair = chConfirmResetSinglePair->isChecked();
  FConfirmations->ConfirmRemovePairs = chConfirmRemovePairs->isChecked();
  FConfirmations->ConfirmOnTransferError = chConfirmOnTransferError->isChecked();
}
