// db2pcp: compares the table data of a source database with a DB2 target and synchronizes it.
// The program is built for one target server kind, DB2; the default field values comparer is used.

#include "DB2ClassManager.h"
#include "uDataComparerRunner.h"

int main(int argc, char* argv[]) {
  return RunApplication(argc, argv, TDB2ClassManager::ClassRef(), QStringLiteral("db2pcp"),
                        TFieldValuesComparerClass());
}
