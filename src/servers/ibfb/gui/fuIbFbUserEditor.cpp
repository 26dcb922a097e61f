/*
 * Runs the base step first, then shows a pre-2.5 server's outcome, counting an empty last error as
 * success; an object that is no TIbFbUser gets no message.
 */
#include "fuIbFbUserEditor.h"

#include "DBAIbFbSQLUser.h"
#include "fruIbFbEditOrderList.h"
#include "vgDialogs.h"

void TfmIbFbUserEditor::AfterCompile() {
  TfmUserEditor::AfterCompile();
  auto* user = dynamic_cast<TIbFbUser*>(GetObject());
  if (!user || user->IsServerVersion(2, 5, 0, 0)) return;
  if (!user->GetLastError().isEmpty())
    ShowErrorMessage(user->GetLastError());
  else
    ShowInformation(
        IbFbLocalized("langYourChangesAreAppliedSuccessfully", "Your changes are applied successfully."));
}
