/*
 * Overwrites two options in the current application settings and keeps no earlier values.
 */
#include "SQLEditorWindowOptions.h"

#include "DBAAppSettings.h"
#include "DBAOptions.h"

void SetSQLEditorWindowTestOptions(bool autoCommit, int finalizeTransactionMode) {
  TDBAAppProperties* properties = GetAppProperties(GetAppSettings());
  properties->GetTools()->GetSQLEditor()->AutoCommit = autoCommit;
  // Passed on without a range check here.
  properties->GetDBAConfirmations()->SetFinalizeTransactionModeOrdinal(finalizeTransactionMode);
}
