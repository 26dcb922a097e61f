#pragma once
// The program's start-up: reads the command line before anything else, binds the program to its
// target server kind (the class manager, query manager and server manager made current), loads the
// application settings and takes one road:
//   - "-console" with an argument that begins with "-" and names no option: "Unknown option ..."
//     and the usage text on standard error, exit 2;
//   - "-help", or "-console" without a project and a script file or "-sync_db": the usage text
//     (standard output for "-help", exit 0; standard error otherwise, exit 2);
//   - "-console" with complete options: the unattended run of the project (console runner);
//   - anything else opens the wizard (a window; the project named on the command line is loaded)
//     through the wizard road the program registered (SetWizardRoad); a build without one says so
//     on standard error and exits 2.
// The console road runs on a QCoreApplication: no window, no dialog, no display needed. Every
// message goes to standard error.
//
// Exit status: 0 when the run succeeded completely; 1 when the project is missing or unreadable,
// a side cannot be connected, a pair fails, a statement or script fails on the target, the
// e-mail cannot be sent, or SIGINT/SIGTERM interrupt the run; 2 for a command line that runs
// nothing (usage, wizard).
//
// Threads: the main thread only. Secrets: messages carry no password (the runner's contract).
//
// Usage (the whole main block):
//   return RunApplication(argc, argv, TDB2ClassManager::ClassRef(), "db2pcp", TFieldValuesComparerClass());

#include "DBACoreClassManager.h"
#include "uFieldValuesComparer.h"

#include <QString>

#include <functional>
#include <memory>

class TDataComparerCommandLineOptions;
class TDBACoreQueryManager;
class TServerManager;

// Exit statuses of the program.
enum : int {
  cExitSuccess = 0,
  cExitRunFailed = 1,
  cExitUsage = 2,
};

// The program's target environment (class manager, query manager, server manager), current while
// the object lives.
class TProgramEnvironment {
 public:
  explicit TProgramEnvironment(TDBACoreClassManagerClass classManagerClass);
  ~TProgramEnvironment();
  TProgramEnvironment(const TProgramEnvironment&) = delete;
  TProgramEnvironment& operator=(const TProgramEnvironment&) = delete;

 private:
  std::unique_ptr<TDBACoreClassManager> FClassManager;
  std::unique_ptr<TDBACoreQueryManager> FQueryManager;
  std::unique_ptr<TServerManager> FServers;
};

// The interactive road: makes its own (GUI) application object from the arguments, runs the
// wizard with the parsed options and answers the exit status.
using TWizardRoad = std::function<int(int& argc, char* argv[], const TDataComparerCommandLineOptions& options,
                                      TDBACoreClassManagerClass classManagerClass, const QString& applicationId,
                                      TFieldValuesComparerClass fieldValuesComparerClass)>;
void SetWizardRoad(TWizardRoad road);

// The run procedure (the opening comment); answers the exit status.
int RunApplication(int argc, char* argv[], TDBACoreClassManagerClass classManagerClass,
                   const QString& applicationId, TFieldValuesComparerClass fieldValuesComparerClass);

// The console road on parsed options, inside a running QCoreApplication with the target's
// environment current: "Project file ... not found." for a missing project, else the runner's
// run; any failure is written to standard error. Answers the exit status.
int RunConsole(const TDataComparerCommandLineOptions& options,
               TFieldValuesComparerClass fieldValuesComparerClass);
