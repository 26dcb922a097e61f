/*
 * Runs the wizard as the main window of a GUI process, from the creation of the application to the
 * exit status. RunWizardRoad builds the application, environment, settings and data module as
 * locals, so they are torn down in reverse order after the wizard is gone. The splash and the
 * wizard meet through the form manager: RunWizardRoad shows the splash, and DoShow closes it.
 */
#include "fuDataComparerWizardRunner.h"

#include "GUIApplication.h"
#include "uDataComparerCommon.h"
#include "fruDataComparerWizardImage.h"
#include "uDataComparerCommandLineOptions.h"
#include "uProgramSettings.h"
#include "uVersionInfo.h"
#include "uCommonFormManager.h"
#include "uHtmlHelp.h"
#include "TaskDialogUtils.h"
#include "vgDialogs.h"

#include <QApplication>

namespace {

// A function-local static is built on first use, so a hook can be set even during static
// initialization.
std::function<void()>& StartupHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

TfmDataComparerWizardRunner::TfmDataComparerWizardRunner(QWidget*, const QString& applicationCaption,
                                                         const QString& applicationId,
                                                         TFieldValuesComparerClass fieldValuesComparerClass)
    : TfmDataComparerWizard(nullptr, 0, &TfrmDataComparerWizardImage::staticMetaObject, GetCurrentLocalizer(),
                            applicationCaption, applicationId, fieldValuesComparerClass) {
  setObjectName(QStringLiteral("fmDataComparerWizardRunner"));
}

TfmDataComparerWizardRunner::~TfmDataComparerWizardRunner() {
  SetHelpContextHandler({});
}

void TfmDataComparerWizardRunner::AfterConstruction() {
  if (IsConstructed()) return;
  TfmDataComparerWizard::AfterConstruction();
  // Qt hides a window whose flags change, so this belongs before the first show.
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  SetHelpContextHandler(&TfmDataComparerWizardRunner::HandleHelp);
}

void TfmDataComparerWizardRunner::HandleHelp(int helpContext) {
  ShowHelpTopic(helpContext);
}

void TfmDataComparerWizardRunner::DoShow() {
  TfmDataComparerWizard::DoShow();
  CloseStartupSplash();
}

void CloseStartupSplash() {
  if (TCommonFormManager* manager = GetFormManager()) manager->CloseSplash();
}

void SetWizardStartupHook(std::function<void()> hook) {
  // Replaces an earlier hook; an empty function clears it, as RunWizardRoad tests before calling.
  StartupHook() = std::move(hook);
}

int RunWizardRoad(int& argc, char* argv[], const TDataComparerCommandLineOptions& options,
                  TDBACoreClassManagerClass classManagerClass, const QString& applicationId,
                  TFieldValuesComparerClass fieldValuesComparerClass) {
  // QApplication keeps a reference to argc, hence the int& passed down from the caller.
  TGUIApplication application(argc, argv);
  QApplication::setApplicationName(applicationId);
  QApplication::setApplicationVersion(GetFileVersionText());
  TProgramEnvironment environment(classManagerClass);
  TProgramSettingsScope settings;
  // The data module brings the comparer's form manager for the target's environment; it goes
  // before the environment and the settings.
  const auto module = StartDataComparerCommon();
  if (TCommonFormManager* manager = GetFormManager()) manager->ShowSplash(false);
  if (StartupHook()) StartupHook()();

  auto wizard = CreateForm<TfmDataComparerWizardRunner>(nullptr, BuildApplicationCaption(), applicationId,
                                                        fieldValuesComparerClass);
  if (options.HasProjectToOpen()) {
    try {
      wizard->LoadProject(options.ProjectFileName);
    } catch (const Exception& error) {
      // The window opens all the same; the user learns why the project is not there (the splash,
      // which stays on top, would cover the message).
      CloseStartupSplash();
      ShowErrorMessage(error.Message());
    }
  }
  // Closing the window ends the program.
  wizard->setAttribute(Qt::WA_DeleteOnClose, false);
  QObject::connect(wizard.get(), &QDialog::finished, &application, &QApplication::quit);
  wizard->show();
  const int status = application.exec();
  // Destroyed before the settings are saved, while the application and the environment still
  // exist.
  wizard.reset();
  // A failed save is reported but leaves the exit status as the event loop returned it.
  try {
    SaveProgramSettings();
  } catch (const Exception& error) {
    ShowErrorMessage(error.Message());
  }
  return status;
}
