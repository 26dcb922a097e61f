#pragma once
// The "Command Line Builder": the command line that runs the current project unattended, built
// from the project file name, the optional log file and the options the wizard collected, shown
// in a memo that can be copied to the clipboard or saved as a script file.
//
// The text comes from the command-line writer, which quotes every argument so that a shell reads
// back exactly the values given (no file name can run a command). The script file is written as
// a whole (it replaces an existing file only once complete) and is owner-only (read, write and
// run by its owner): it names the project, whose file holds the connection passwords. GUI thread.
#include "fruBase.h"
#include "uLocalizer.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class TDataComparerCommandLineOptions;
class TfrmFileName;

// Writes the text as the whole content of the file (no line break added), owner-only; a file that
// cannot be written raises EFileError naming it, and leaves any earlier file as it was.
void SaveCommandLineScript(const QString& fileName, const QString& text);

class TfrmDataComparerCommandLineBuilder : public TfrmBase {
  Q_OBJECT
 public:
  // The options are not owned; the project box gets "New Project.<application id>" in the
  // documents folder when the options name no project.
  TfrmDataComparerCommandLineBuilder(QWidget* owner, const QString& applicationId,
                                     TDataComparerCommandLineOptions* options, ILocalizerPtr localizer,
                                     const QString& executablePath);
  ~TfrmDataComparerCommandLineBuilder() override;
  void FillControls();
  void CollectOptions();
  void RebuildCommandLine();
  void UpdateLogBox();
  void buCopyToClipboardClick();
  // The save dialog for "BAT files"; on OK the memo text is written to the chosen file.
  void buSaveToBatchFileClick();
  QString GetCommandLine() const;

  TfrmFileName* fnProjectPath;
  QCheckBox* cbEnableLogging;
  TfrmFileName* fnLogFileName;
  QPlainTextEdit* meCommandLine;
  QPushButton* buCopyToClipboard;
  QPushButton* buSaveToBatchFile;

 private:
  QString Localize(const QString& key, const QString& text) const;
  ILocalizerPtr FLocalizer;
  QString FApplicationId;
  TDataComparerCommandLineOptions* FOptions;
  QString FExecutablePath;
  bool FFilling = false;
};
