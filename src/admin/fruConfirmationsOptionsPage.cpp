/*
 * Copies five yes/no confirmation settings between check boxes and the GUI settings. The
 * constructor stacks the boxes in one column, ReadOptions fills them from the settings, and
 * WriteOptions stores their states back. Both methods look the settings up anew, so between the
 * two calls a change lives in the check boxes alone. A further confirmation needs a box in the
 * constructor and a line in each of the two methods.
 */
#include "fruConfirmationsOptionsPage.h"

#include "GUIOptions.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

// The pointer leads to the settings' own object, so WriteOptions changes them in place. The
// assertion comes first because the next line dereferences the result.
TAppConfirmations* Confirmations() {
  TGUIAppSettings* settings = GetGUIAppSettings();
  VG_ASSERT(settings, "TfrmConfirmationsOptionsPage: no GUI settings");
  return settings->GetConfirmations();
}

}  // namespace

TfrmConfirmationsOptionsPage::TfrmConfirmationsOptionsPage(QWidget* owner, int pageId, int helpContext)
    : TfrmOptionsPage(owner, pageId, helpContext) {
  setObjectName(QStringLiteral("frmConfirmationsOptionsPage"));
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  // Captions pass through fromLatin1 and so must stay within Latin-1.
  auto add = [&](const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), client);
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    return box;
  };
  chExit = add("chExit", "Confirm e&xit from application");
  chExit->setChecked(true);
  chDropObject = add("chDropObject", "Confirm &dropping objects");
  chExitEditor = add("chExitEditor", "Confirm closing an &editor with unsaved changes");
  chExitWizard = add("chExitWizard", "Confirm &cancelling a wizard");
  chCopyGeneratedCode = add("chCopyGeneratedCode", "Confirm copying &generated code to the clipboard");
  // The stretch takes the spare height and keeps the boxes together at the top.
  layout->addStretch();
  SetClientControl(client);
}

TfrmConfirmationsOptionsPage::~TfrmConfirmationsOptionsPage() = default;

void TfrmConfirmationsOptionsPage::ReadOptions() {
  TfrmOptionsPage::ReadOptions();
  const TAppConfirmations* confirmations = Confirmations();
  chExit->setChecked(confirmations->ExitApp);
  chDropObject->setChecked(confirmations->DropObject);
  chExitEditor->setChecked(confirmations->ExitEditor);
  chExitWizard->setChecked(confirmations->ExitWizard);
  chCopyGeneratedCode->setChecked(confirmations->CopingGeneratedCodeToClipboard);
}

void TfrmConfirmationsOptionsPage::WriteOptions() {
  TfrmOptionsPage::WriteOptions();
  TAppConfirmations* confirmations = Confirmations();
  confirmations->ExitApp = chExit->isChecked();
  confirmations->DropObject = chDropObject->isChecked();
  confirmations->ExitEditor = chExitEditor->isChecked();
  confirmations->ExitWizard = chExitWizard->isChecked();
  confirmations->CopingGeneratedCodeToClipboard = chCopyGeneratedCode->isChecked();
}
