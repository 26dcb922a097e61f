// db2pcp: compares the table data of a source database with a DB2 target and synchronizes it.
// The program is built for one target server kind, DB2; the default field values comparer is used.
// Without "-console" it opens the wizard.

#include "DB2ClassManager.h"
#include "fuDataComparerWizardRunner.h"
#include "uProgramWindows.h"
#include "uDataComparerRunner.h"

int main(int argc, char* argv[]) {
  // The windows the framework opens on request (reports, SQL windows, running a script file).
  SetWizardStartupHook(RegisterProgramWindows);
  SetWizardRoad(RunWizardRoad);
  return RunApplication(argc, argv, TDB2ClassManager::ClassRef(), QStringLiteral("db2pcp"),
                        TFieldValuesComparerClass());
}
