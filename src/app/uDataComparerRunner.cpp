/*
 * Turns the process arguments into an exit status. RunApplication parses them, hands over to the
 * registered wizard road or stops with a usage status, and builds the target environment only for
 * an unattended run. RunConsole then copies the parsed options into a console runner, which takes
 * the class manager that this environment made current. A wizard road therefore has to be
 * registered before RunApplication is called.
 */
#include "uDataComparerRunner.h"

#include "CurrentQueryManager.h"
#include "DBACoreQueryManager.h"
#include "DataComparerProjectFile.h"
#include "ServerManager.h"
#include "uDataComparerCommandLineOptions.h"
#include "uDataComparerConsoleRunner.h"
#include "uDataComparerOptions.h"
#include "uProgramSettings.h"
#include "uVersionInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

namespace {

// One message on standard error, its line breaks as the terminal's.
void PrintError(const QString& text) {
  QTextStream err(stderr);
  // The text is copied because replace works in place; trimming first means that a message ending
  // in line breaks still ends in exactly one.
  err << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed() << '\n';
}

// The function-local static is built on first use, so a road can be registered even during static
// initialization. Until then it is empty and tests false.
TWizardRoad& WizardRoad() {
  static TWizardRoad road;
  return road;
}

}  // namespace

// Each manager is made current before the next one is created, so the later ones can already find
// it through the globals.
TProgramEnvironment::TProgramEnvironment(TDBACoreClassManagerClass classManagerClass)
    : FClassManager(CreateClassManager(classManagerClass)) {
  SetCurrentClassManager(FClassManager.get());
  FQueryManager = FClassManager->ClassMethods()->CreateQueryManager();
  SetQueryManager(FQueryManager.get());
  FServers = std::make_unique<TServerManager>();
  SetServerManager(FServers.get());
}

// Undoes the constructor in reverse, clearing each global before its object dies so that none is
// left dangling. The class manager goes last, with its member, after this body.
TProgramEnvironment::~TProgramEnvironment() {
  SetServerManager(nullptr);
  FServers.reset();
  SetQueryManager(nullptr);
  FQueryManager.reset();
  SetCurrentClassManager(nullptr);
}

void SetWizardRoad(TWizardRoad road) {
  WizardRoad() = std::move(road);
}

int RunConsole(const TDataComparerCommandLineOptions& options,
               TFieldValuesComparerClass fieldValuesComparerClass) {
  // isFile also turns away a directory, before any runner exists.
  if (!QFileInfo(options.ProjectFileName).isFile()) {
    PrintError(ProjectFileNotFoundMessage(options.ProjectFileName));
    return cExitRunFailed;
  }
  try {
    TDataComparerConsoleRunner runner(options.ProjectFileName, fieldValuesComparerClass,
                                      BuildApplicationCaption(), GetClassManager(), options.LogFileName);
    runner.GetComparisonOptions()->Assign(options.ComparisonOptions.get());
    runner.SetOperations(options.Operations);
    runner.SetWriteIntoDatabase(options.SyncDb);
    runner.SetSyncScriptFileName(options.SyncScriptFileName);
    runner.SetTransferErrorBehaviour(ProgramTransferErrorBehaviour());
    // A negative threshold falls back to the program's setting, while 0 is passed on as a real
    // choice: -1 takes the setting, 0 keeps every difference in the file.
    runner.SetDiskStorageThreshold(options.DiskStorageThreshold >= 0 ? options.DiskStorageThreshold
                                                                     : ProgramDiskStorageThreshold());
    runner.SetProduct(ProgramProductName(), GetFileVersionText());
    runner.SetOnMessage(PrintError);
    return runner.Execute() ? cExitSuccess : cExitRunFailed;
  } catch (const Exception& error) {
    PrintError(error.Message());
  } catch (const std::exception& error) {
    PrintError(QString::fromLocal8Bit(error.what()));
  }
  return cExitRunFailed;
}

int RunApplication(int argc, char* argv[], TDBACoreClassManagerClass classManagerClass,
                   const QString& applicationId, TFieldValuesComparerClass fieldValuesComparerClass) {
  // The road decides which application object runs: the wizard needs a GUI one.
  {
    // Parsed from the raw argv because no application object exists yet: Qt allows one at a time,
    // and the wizard makes its own. Without a registered road, control falls through to the
    // console checks below.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    TDataComparerCommandLineOptions options;
    options.ReadFrom(arguments);
    if (!options.Console && !options.Help && WizardRoad())
      return WizardRoad()(argc, argv, options, classManagerClass, applicationId, fieldValuesComparerClass);
  }
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(applicationId);
  QCoreApplication::setApplicationVersion(GetFileVersionText());

  // The command line decides the road before anything else runs.
  TDataComparerCommandLineOptions options;
  options.ReadFrom(application.arguments().mid(1));

  // A misspelt option ("-sync-db", "--sync_db") would otherwise be dropped and the run would end
  // with the target untouched and a status of success.
  if (options.Console && !options.UnknownOptions.isEmpty()) {
    PrintError(
        QStringLiteral("Unknown option %1\n\n").arg(options.UnknownOptions.join(QStringLiteral(", "))) +
        GetCommandLineUsageText());
    return cExitUsage;
  }
  if (options.ShowsUsage()) {
    if (options.Help) {
      QTextStream(stdout) << GetCommandLineUsageText() << '\n';
      return cExitSuccess;
    }
    if (!options.Problem.isEmpty()) PrintError(options.Problem);
    PrintError(GetCommandLineUsageText());
    return cExitUsage;
  }
  if (!options.Console) {
    PrintError(QStringLiteral(
        "The wizard is not part of this build. Run a project unattended with -console and -sync_script "
        "and/or -sync_db (see -help)."));
    return cExitUsage;
  }

  // The usage exits above return before any manager is built. Declared first, the environment
  // outlives the settings scope, which thus ends while the managers are still current.
  TProgramEnvironment environment(classManagerClass);
  TProgramSettingsScope settings;
  return RunConsole(options, fieldValuesComparerClass);
}
