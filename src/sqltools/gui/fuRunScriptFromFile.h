#pragma once
// The dialog that runs a script straight from its file: scripts too large for the script editor,
// and scripts inside a ZIP or gzip file (".zip", ".gz"), which are read from the archive as they
// run (TZipStream) and never extracted. The script runs statement by statement on a worker thread
// while the dialog serves its events: a progress bar follows the file, the status line tells the
// state, errors and the server's notices land in the message list in the order they came, and
// Abort stops the run after the statement that is executing.
//
// The connection is used by the worker alone while a script runs. GUI thread only otherwise.

#include "fuCoreOkDialog.h"
#include "uStatementParser.h"

#include <QString>

#include <atomic>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class TEngConnection;
class TfrmDialogHeader;
class TfrmOutputMessages;
class TfrmProgressBar;
class TImageList;

// What a script window tells the dialog when the form manager opens it for the window: the
// connection of its script processor, the statement parser of that connection's server kind, the
// database's name and the folder of its scripts.
class IRunScriptFromFileHost {
 public:
  virtual ~IRunScriptFromFileHost() = default;
  virtual TEngConnection* GetScriptConnection() = 0;
  virtual TStatementParserClass GetScriptParserClass() = 0;
  virtual QString GetScriptDatabaseName() = 0;
  virtual QString GetScriptFolder() = 0;
};

// Registers the dialog with the form manager's window registry ("TfmRunScriptFromFile"): made for
// a script window that is an IRunScriptFromFileHost, with the file name given (if any), and shown
// modally. A window that is no such host raises EWindowNotAvailable.
void RegisterRunScriptFromFileWindow();

class TfmRunScriptFromFile : public TfmCoreOkDialog {
  Q_OBJECT
 public:
  // The connection is not owned. The encoding list shows only when asked.
  TfmRunScriptFromFile(QWidget* owner, bool showEncodingPanel, const QString& databaseName,
                       ILocalizerPtr localizer, TEngConnection* connection,
                       TStatementParserClass parserClass);
  ~TfmRunScriptFromFile() override;

  void SetFileName(const QString& name);
  QString GetFileName() const;
  void SetScriptFolder(const QString& folder) { FScriptFolder = folder; }
  QString GetScriptFolder() const { return FScriptFolder; }
  // "Status: " and the text with its first character in lower case.
  void SetStatus(const QString& text);
  QString GetStatusText() const;
  // The code page of an encoding list item (0 system, 65001 UTF-8, 1200 UTF-16, 12000 UTF-32,
  // 1 OEM, 2 Macintosh).
  static int EncodingCodePage(int index);

  // Runs the file named in the dialog; see the top of this file. An error that ended the run (the
  // file cannot be opened, a damaged archive, a statement's error under stop-on-error) is raised
  // again after the status line was set.
  void RunFile();
  // Asks the run to stop after the executing statement.
  void aAbortExecute();
  void edFileNameButtonClick();

  bool IsRunning() const { return FRunning; }
  bool IsAborted() const { return FAborted.load(); }
  int GetErrorCount() const { return FErrorCount; }

  QLineEdit* edFileName;
  QToolButton* buFileName;
  QCheckBox* chStopExecutionOnError;
  QWidget* pnlFileEncoding;
  QComboBox* cbFileEncoding;
  QLabel* laCurrentOperationTitle;
  QLabel* laDatabaseName;
  TfrmProgressBar* frmProgressBar;
  TfrmOutputMessages* frmOutputMessages;
  QAction* aAbort;
  QAction* aClose;
  QPushButton* buAbort;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void DoShow() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void UpdateDialogActions();
  void SetOptionsEnabled(bool value);

  TEngConnection* FConnection;
  TStatementParserClass FParserClass;
  bool FRunning = false;
  std::atomic<bool> FAborted{false};
  int FErrorCount = 0;
  bool FShowEncodingPanel;
  QString FScriptFolder;
  std::unique_ptr<TImageList> ilErrorMessage;
  TfrmDialogHeader* frmHeader;
  QWidget* pnlOptions;
  QWidget* pnlCurrentDatabase;
  // How far the worker has read, in thousandths of the file.
  std::atomic<int> FProgress{-1};
  QTimer* FProgressTimer;
};
