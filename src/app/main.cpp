// db2pcp: compares the table data of a source database with a DB2 target and synchronizes it.
// The program is built for one target server kind, DB2; the default field values comparer is used.
// Without "-console" it opens the wizard.

#include "DB2ClassManager.h"
#include "DB2DatabaseReport.h"
#include "IbFbDatabaseReport.h"
#include "ReportWindows.h"
#include "SQLiteDatabaseReport.h"
#include "fuDataComparerWizardRunner.h"
#include "fruSQLEditor.h"
#include "fuRunScriptFromFile.h"
#include "fuSQLBuilder.h"
#include "fuSQLEditor.h"
#include "fuSQLScript.h"
#include "fuSetParamValues.h"
#include "uDataComparerRunner.h"

int main(int argc, char* argv[]) {
  SetWizardStartupHook([] {
    // The windows the framework opens on request: database reports, the SQL windows (editor,
    // script, query builder, parameter values) and running a script file.
    RegisterSQLiteDatabaseReport();
    RegisterDB2DatabaseReport();
    RegisterIbFbDatabaseReport();
    RegisterReportWindows();
    RegisterSQLEditorFrames();
    RegisterSQLEditorWindow();
    RegisterSQLScriptWindow();
    RegisterSQLBuilderWindows();
    RegisterSetParamValuesWindow();
    RegisterRunScriptFromFileWindow();
  });
  SetWizardRoad(RunWizardRoad);
  return RunApplication(argc, argv, TDB2ClassManager::ClassRef(), QStringLiteral("db2pcp"),
                        TFieldValuesComparerClass());
}
