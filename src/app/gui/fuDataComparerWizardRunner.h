#pragma once
// The wizard as the program's main window, and the interactive road of the start-up: without
// "-console" the program opens this window (loading the project named on the command line) and
// ends when it closes.
//
// Threads: the GUI thread. Secrets: as the wizard's.
//
// Usage (the main block of a program with a window):
//   SetWizardRoad(RunWizardRoad);
//   return RunApplication(argc, argv, TDB2ClassManager::ClassRef(), "db2pcp", TFieldValuesComparerClass());

#include "fuDataComparerWizard.h"
#include "uDataComparerRunner.h"

class TDataComparerCommandLineOptions;

class TfmDataComparerWizardRunner : public TfmDataComparerWizard {
  Q_OBJECT
 public:
  // The owner is ignored: the main window has none.
  TfmDataComparerWizardRunner(QWidget* owner, const QString& applicationCaption, const QString& applicationId,
                              TFieldValuesComparerClass fieldValuesComparerClass = TFieldValuesComparerClass());

  // The help handler goes with the window.
  ~TfmDataComparerWizardRunner() override;

  // The wizard's steps, then a minimize button on the frame; HandleHelp becomes the application's
  // help handler.
  void AfterConstruction() override;
  // A help context: the settings' topic of it in the program's help file ("<program folder>/<program
  // name>.chm"), shown by the help viewer.
  static void HandleHelp(int helpContext);

 protected:
  // The start-up splash window goes once the main window shows.
  void DoShow() override;
};

// Closes the splash window of the program's form manager, when there is one.
void CloseStartupSplash();

// Called once the GUI application exists and before the wizard is made (the program registers its
// report and tool windows here).
void SetWizardStartupHook(std::function<void()> hook);

// The wizard road (TWizardRoad): a GUI application, the target's environment and the settings,
// the splash window while the wizard is made (it closes when the wizard shows, or before a
// message about the project), then the wizard as main window with the command line's project; the settings are saved when the
// window closes. A project that cannot be loaded is reported, and the wizard opens without it.
int RunWizardRoad(int& argc, char* argv[], const TDataComparerCommandLineOptions& options,
                  TDBACoreClassManagerClass classManagerClass, const QString& applicationId,
                  TFieldValuesComparerClass fieldValuesComparerClass);
