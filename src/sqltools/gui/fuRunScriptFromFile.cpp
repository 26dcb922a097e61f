/*
 * Runs a script file through TVGBatchSQL on a worker thread while the GUI thread keeps pumping
 * events in RunFile. The worker reports back in two ways: atomics carry the progress and the end
 * of the run, and queued calls carry messages to the list, so controls and the error count are
 * touched on the GUI thread alone. Abort travels the other way as an atomic flag that the batch's
 * statement callback reads. RunFile joins the worker and delivers its pending messages before it
 * works out the final status. FRunning keeps the actions and the close button from ending or
 * restarting a run in progress.
 */
#include "fuRunScriptFromFile.h"

#include "DBACoreFormManager.h"
#include "DBACoreHost.h"
#include "DBAWindowRegistry.h"
#include "PromptService.h"
#include "StringProcs.h"
#include "VGBatchSQL.h"
#include "ZipStream.h"
#include "dmImages.h"
#include "fruDialogHeader.h"
#include "fruOutputMessages.h"
#include "fruProgressBar.h"
#include "uActionList.h"
#include "uLocalizer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <thread>

namespace {

// Server output lines go to the message list under this kind; statement errors under 0.
constexpr int kServerOutputKind = 2;

// One entry of the encoding list: the caption in the combo box and the code page handed to the
// batch.
struct TEncodingItem {
  const char* Name;
  int CodePage;
};
// The order matters: the combo box is filled from this table and EncodingCodePage looks the chosen
// index up in it.
constexpr TEncodingItem kEncodings[] = {{"ANSI", 0},      {"UTF8", 65001}, {"UTF16", 1200},
                                        {"UTF32", 12000}, {"OEM", 1},      {"Mac", 2}};

QString L(const char* key, const char* text) {
  return LocalizeText(QLatin1String(key), QString::fromUtf8(text));
}

// Decides by the end of the name without looking at the content; "DUMP.SQL.GZ" counts as an
// archive.
bool IsArchiveName(const QString& fileName) {
  return fileName.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive) ||
         fileName.endsWith(QStringLiteral(".gz"), Qt::CaseInsensitive);
}

// Whole seconds, cut and not rounded: 3,725,900 ms gives 3725 s and so "01:02:05". Two digits is a
// minimum width, so a run of 100 hours shows "100:00:00".
QString ElapsedText(qint64 ms) {
  const qint64 seconds = ms / 1000;
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

// Builds the controls by hand, then turns the base dialog's OK and Cancel into Execute and Close
// and adds Abort. The connection and the parser class are just kept here; RunFile uses them.
TfmRunScriptFromFile::TfmRunScriptFromFile(QWidget* owner, bool showEncodingPanel,
                                           const QString& databaseName, ILocalizerPtr localizer,
                                           TEngConnection* connection, TStatementParserClass parserClass)
    : TfmCoreOkDialog(owner, std::move(localizer)),
      FConnection(connection),
      FParserClass(parserClass),
      FShowEncodingPanel(showEncodingPanel) {
  setObjectName(QStringLiteral("fmRunScriptFromFile"));
  setWindowTitle(QStringLiteral("Run script from file"));
  QWidget* client = ContentArea();

  frmHeader = new TfrmDialogHeader(client);
  frmHeader->SetTitle(QStringLiteral("Run script from file"));
  frmHeader->SetImage(LoadThemeIcon(QStringLiteral("text-x-sql"), QSize(32, 32)).pixmap(32, 32));

  pnlCurrentDatabase = new QWidget(client);
  pnlCurrentDatabase->setObjectName(QStringLiteral("pnlCurrentDatabase"));
  auto* databaseTitle = new QLabel(QStringLiteral("Target database"), pnlCurrentDatabase);
  databaseTitle->setObjectName(QStringLiteral("laTargetDatabase"));
  auto* databaseIcon = new QLabel(pnlCurrentDatabase);
  databaseIcon->setObjectName(QStringLiteral("imDatabase"));
  databaseIcon->setPixmap(GetImagesModule()->ImageList.GetPixmap(ImageIndex::Database));
  laDatabaseName = new QLabel(databaseName, pnlCurrentDatabase);
  laDatabaseName->setObjectName(QStringLiteral("laDatabaseName"));
  QFont bold = laDatabaseName->font();
  bold.setBold(true);
  laDatabaseName->setFont(bold);
  auto* databaseRow = new QHBoxLayout(pnlCurrentDatabase);
  databaseRow->setContentsMargins(0, 0, 0, 0);
  databaseRow->addWidget(databaseTitle);
  databaseRow->addSpacing(8);
  databaseRow->addWidget(databaseIcon);
  databaseRow->addWidget(laDatabaseName, 1);

  pnlOptions = new QWidget(client);
  pnlOptions->setObjectName(QStringLiteral("pnlOptions"));
  auto* fileRow = new QWidget(pnlOptions);
  edFileName = new QLineEdit(fileRow);
  edFileName->setObjectName(QStringLiteral("edFileName"));
  buFileName = new QToolButton(fileRow);
  buFileName->setObjectName(QStringLiteral("buFileName"));
  buFileName->setText(QStringLiteral("..."));
  connect(buFileName, &QToolButton::clicked, this, [this] { edFileNameButtonClick(); });
  auto* fileLayout = new QHBoxLayout(fileRow);
  fileLayout->setContentsMargins(0, 0, 0, 0);
  fileLayout->setSpacing(2);
  fileLayout->addWidget(edFileName, 1);
  fileLayout->addWidget(buFileName);
  auto* fileLabel = new QLabel(QStringLiteral("&File name"), pnlOptions);
  fileLabel->setBuddy(edFileName);
  chStopExecutionOnError = new QCheckBox(QStringLiteral("&Stop execution on error"), pnlOptions);
  chStopExecutionOnError->setObjectName(QStringLiteral("chStopExecutionOnError"));
  pnlFileEncoding = new QWidget(pnlOptions);
  pnlFileEncoding->setObjectName(QStringLiteral("pnlFileEncoding"));
  cbFileEncoding = new QComboBox(pnlFileEncoding);
  cbFileEncoding->setObjectName(QStringLiteral("cbFileEncoding"));
  for (const TEncodingItem& item : kEncodings) cbFileEncoding->addItem(QString::fromLatin1(item.Name));
  cbFileEncoding->setCurrentIndex(0);
  auto* encodingLabel = new QLabel(QStringLiteral("File en&coding "), pnlFileEncoding);
  encodingLabel->setBuddy(cbFileEncoding);
  auto* encodingLayout = new QHBoxLayout(pnlFileEncoding);
  encodingLayout->setContentsMargins(0, 0, 0, 0);
  encodingLayout->addWidget(encodingLabel);
  encodingLayout->addWidget(cbFileEncoding);
  encodingLayout->addStretch(1);
  // A hidden panel still has its first item selected, but RunFile does not read the combo box in
  // that case.
  pnlFileEncoding->setVisible(showEncodingPanel);
  auto* optionsLayout = new QVBoxLayout(pnlOptions);
  optionsLayout->setContentsMargins(0, 0, 0, 0);
  optionsLayout->addWidget(fileLabel);
  optionsLayout->addWidget(fileRow);
  optionsLayout->addWidget(chStopExecutionOnError);
  optionsLayout->addWidget(pnlFileEncoding);

  laCurrentOperationTitle = new QLabel(client);
  laCurrentOperationTitle->setObjectName(QStringLiteral("laCurrentOperationTitle"));
  frmProgressBar = new TfrmProgressBar(client);
  frmProgressBar->setObjectName(QStringLiteral("frmProgressBar"));
  frmOutputMessages = new TfrmOutputMessages(client);
  frmOutputMessages->setObjectName(QStringLiteral("frmOutputMessages"));
  ilErrorMessage = CreateMessageImages();
  frmOutputMessages->SetImageIndexes(kErrorMessageImage, kInformationMessageImage, kInformationMessageImage);
  frmOutputMessages->SetImages(ilErrorMessage.get());
  frmOutputMessages->setMinimumHeight(120);

  auto* body = new QVBoxLayout();
  body->setContentsMargins(12, 8, 12, 4);
  body->setSpacing(6);
  body->addWidget(pnlCurrentDatabase);
  body->addWidget(pnlOptions);
  body->addSpacing(4);
  body->addWidget(laCurrentOperationTitle);
  body->addWidget(frmProgressBar);
  body->addWidget(frmOutputMessages, 1);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(frmHeader);
  layout->addLayout(body, 1);

  // Execute runs the file and keeps the dialog open; Close closes it.
  aOk->setText(QStringLiteral("Execute"));
  // Drops the handlers that tie the OK action to this dialog; otherwise Execute would also do what
  // the base class does on OK.
  disconnect(aOk, &QAction::triggered, this, nullptr);
  connect(aOk, &QAction::triggered, this, [this] { RunFile(); });
  aAbort = AddListAction(alForm, QStringLiteral("Abort"));
  aAbort->setObjectName(QStringLiteral("aAbort"));
  connect(aAbort, &QAction::triggered, this, [this] { aAbortExecute(); });
  aClose = AddListAction(alForm, QStringLiteral("Close"));
  aClose->setObjectName(QStringLiteral("aClose"));
  connect(aClose, &QAction::triggered, this, [this] { SetModalResult(mrCancel); });
  // The action list calls this to refresh the enabled states; RunFile also calls
  // UpdateDialogActions itself where the state changes.
  alForm->SetOnUpdate([this](QAction*) { UpdateDialogActions(); });
  // Execute gives up the default role and Abort takes it below, so Enter in the file name edit
  // does not start a script.
  buOk->setDefault(false);
  buOk->setAutoDefault(false);
  buAbort = new QPushButton(pnlButtons);
  buAbort->setObjectName(QStringLiteral("buAbort"));
  buAbort->setFixedSize(buOk->size());
  buAbort->setDefault(true);
  BindButtonToAction(buAbort, aAbort);
  BindButtonToAction(buCancel, aClose);
  // The button must close through aClose, which is disabled during a run; a modal result of its
  // own would bypass that.
  SetButtonModalResult(buCancel, mrNone);
  // The cast relies on the base class giving pnlButtons a QHBoxLayout; another layout type there
  // would break it.
  static_cast<QHBoxLayout*>(pnlButtons->layout())->insertWidget(2, buAbort);

  FProgressTimer = new QTimer(this);
  FProgressTimer->setInterval(200);
  // The worker stores its position in FProgress and this timer picks it up every 200 ms, so the
  // worker does not touch the bar. A negative value means the position is unknown and leaves the
  // bar as it is.
  connect(FProgressTimer, &QTimer::timeout, this, [this] {
    const int permille = FProgress.load();
    if (permille >= 0) frmProgressBar->SetProgress(permille);
  });

  resize(560, 460);
  SetStatus(L("langWaitingForUserInput", "Waiting for user input."));
  UpdateDialogActions();
}

TfmRunScriptFromFile::~TfmRunScriptFromFile() = default;

int TfmRunScriptFromFile::EncodingCodePage(int index) {
  // An index outside the table, such as -1 for an empty selection, gives 0.
  return index >= 0 && index < int(std::size(kEncodings)) ? kEncodings[index].CodePage : 0;
}

void TfmRunScriptFromFile::SetFileName(const QString& name) {
  edFileName->setText(name);
}

QString TfmRunScriptFromFile::GetFileName() const {
  return edFileName->text();
}

void TfmRunScriptFromFile::SetStatus(const QString& text) {
  QString shown = text;
  // The text follows "Status: ", so "Executing..." is shown as "Status: executing...". An empty
  // text has no first character to change.
  if (!shown.isEmpty()) shown[0] = shown[0].toLower();
  laCurrentOperationTitle->setText(L("langStatus", "Status") + QStringLiteral(": ") + shown);
}

QString TfmRunScriptFromFile::GetStatusText() const {
  return laCurrentOperationTitle->text();
}

void TfmRunScriptFromFile::edFileNameButtonClick() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Open;
  request.FileName = edFileName->text();
  request.InitialFolder = FScriptFolder;
  // The filter alternates descriptions and patterns, separated by bars; the two archive endings
  // share one entry.
  request.Filter = L("langSQLFiles", "SQL files") + QStringLiteral(" (*.sql)|*.sql|") +
                   L("langZipFiles", "Zip files") + QStringLiteral(" (*.zip;*.gz)|*.zip;*.gz|") +
                   L("langAllFiles", "All files") + QStringLiteral(" (*)|*");
  request.DefaultExtension = QStringLiteral("sql");
  request.Parent = this;
  // The edit keeps its text when the dialog is cancelled.
  if (GetPromptService()->ExecuteFileDialog(request)) edFileName->setText(request.FileName);
}

void TfmRunScriptFromFile::aAbortExecute() {
  // Sets the flag and returns at once. The worker sees it at the next statement callback, and
  // RunFile replaces this status when the run has ended.
  FAborted = true;
  SetStatus(L("langCanceling", "Canceling..."));
}

void TfmRunScriptFromFile::UpdateDialogActions() {
  // Execute and Close are available between runs and Abort during one. Disabling Execute matters
  // because RunFile pumps events and could otherwise be entered a second time.
  aOk->setEnabled(!FRunning);
  aClose->setEnabled(!FRunning);
  aAbort->setEnabled(FRunning);
}

void TfmRunScriptFromFile::SetOptionsEnabled(bool value) {
  pnlOptions->setEnabled(value);
}

// Runs in three stages: reset the state and lock the controls, let the worker execute while events
// are served, then restore everything and report. It returns only after the worker has ended.
void TfmRunScriptFromFile::RunFile() {
  FAborted = false;
  FErrorCount = 0;
  FRunning = true;
  frmOutputMessages->Clear();
  QElapsedTimer elapsed;
  elapsed.start();
  frmProgressBar->Reset();
  frmProgressBar->SetTotal(0);
  // -1 keeps the timer from moving the bar before the worker has stored a first position.
  FProgress = -1;
  SetStatus(L("langExecuting", "Executing..."));
  UpdateDialogActions();
  // Override cursors stack, so this call must be matched by the restoreOverrideCursor after the
  // run.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetOptionsEnabled(false);

  // The settings are read into locals here, on the GUI thread, because the worker must not read
  // the controls. Quotes around a pasted path are dropped.
  const QString fileName = StripDoubleQuotes(edFileName->text().trimmed());
  const bool stopOnError = chStopExecutionOnError->isChecked();
  const int codePage = FShowEncodingPanel ? EncodingCodePage(cbFileEncoding->currentIndex()) : 0;
  // The cast gives null for a connection that offers no server output, and the uses below check
  // for that.
  IServerOutput* output = dynamic_cast<IServerOutput*>(FConnection);
  // The former setting is remembered and put back after the run, since the connection belongs to
  // someone else.
  const bool outputWasEnabled = output && output->GetEnabled();
  if (output) {
    // Drops lines left over from earlier work so that they are not shown as this script's output.
    output->Clear();
    output->SetEnabled(true);
  }

  TVGBatchSQL batch(FConnection, FParserClass);
  batch.StopOnError = stopOnError;
  // What the worker reads from: its position measures the progress.
  std::function<int()> progressOf;
  // Server output of the statement that ran, in the order it came, before the statement's error.
  auto flushOutput = [this, output] {
    // Runs on the worker. It is called from both callbacks and once after the last statement.
    if (!output || !output->HasLines()) return;
    QStringList lines;
    output->GetLines(lines);
    // Clearing right after reading keeps the next flush from listing the same lines again.
    output->Clear();
    for (const QString& line : lines)
      QMetaObject::invokeMethod(
          this, [this, line] { frmOutputMessages->AddMessage(line, 0, kServerOutputKind); },
          Qt::QueuedConnection);
  };
  // Called on the worker: it passes on pending output, publishes the read position and hands the
  // abort flag to the batch through stop.
  batch.OnStatement = [this, &progressOf, flushOutput](TVGBatchSQL*, const IScriptStatement&, bool& stop) {
    flushOutput();
    if (progressOf) FProgress = progressOf();
    stop = FAborted.load();
  };
  // The message of the last error the runner listed (written on the worker, read after it ended).
  QString lastListed;
  // The output is flushed first, so a statement's notices are queued ahead of its error and the
  // list shows them in that order.
  batch.OnError = [this, flushOutput, &lastListed](TVGBatchSQL*, const IScriptStatement*,
                                                   const Exception& error) {
    flushOutput();
    const QString message = error.Message().isEmpty() ? sUnknownError : error.Message();
    lastListed = message;
    QMetaObject::invokeMethod(
        this,
        [this, message] {
          // Counted inside the queued call, so FErrorCount is changed on the GUI thread alone and
          // needs no lock.
          ++FErrorCount;
          frmOutputMessages->AddMessage(message, 0, 0);
        },
        Qt::QueuedConnection);
  };

  std::exception_ptr failure;
  std::atomic<bool> finished{false};
  // Errors of statements and of reading the script reach the message list through OnError; any
  // other that ends the run (an empty archive, one damaged at its very start, read before the
  // first statement) is listed here, so that such a run never reads as completed.
  std::thread worker([&] {
    // An exception that left the thread function would terminate the program, so whatever is
    // thrown is stored and handled after the join.
    try {
      if (IsArchiveName(fileName)) {
        TZipStream stream(fileName, QIODevice::ReadOnly);
        const qint64 size = stream.GetCompressedSize();
        progressOf = [&stream, size] {
          // Thousandths of the compressed size, because that is the size known beforehand: 512 of
          // 2048 bytes gives 250. An empty file gives -1 instead of dividing by zero.
          return size > 0 ? int(stream.GetCompressedPosition() * 1000 / size) : -1;
        };
        batch.ExecuteStream(&stream, codePage);
      } else {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
          throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                                .arg(QFileInfo(fileName).absoluteFilePath(), file.errorString()));
        const qint64 size = file.size();
        progressOf = [&file, size] { return size > 0 ? int(file.pos() * 1000 / size) : -1; };
        batch.ExecuteStream(&file, codePage);
      }
      // Output of the last statement has no later callback to pass it on.
      flushOutput();
    } catch (...) {
      failure = std::current_exception();
    }
    // The function refers to the stream or file, which is already destroyed here, so it must not
    // be kept.
    progressOf = nullptr;
    // Set last, after failure is stored, because the GUI thread leaves its loop on this flag.
    finished = true;
  });
  FProgressTimer->start();
  // The total matches the thousandths that the worker stores in FProgress.
  frmProgressBar->SetTotal(1000);
  // Keeps the dialog painting and Abort clickable during the run. processEvents returns at once
  // when nothing is pending, so the short sleep keeps the loop from using a whole processor core.
  while (!finished.load()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!finished.load()) QThread::msleep(10);
  }
  // After the join, failure and lastListed can be read without a lock, as the worker can no longer
  // write them.
  worker.join();
  FProgressTimer->stop();
  // The messages the worker sent are delivered before the run counts as ended.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  if (output) output->SetEnabled(outputWasEnabled);

  QApplication::restoreOverrideCursor();
  SetOptionsEnabled(true);
  // The bar is told whether the run was cut short, by Abort or by an exception. Statement errors
  // the batch carried on from do not count here.
  frmProgressBar->Finish(FAborted.load() || failure != nullptr);

  bool openFailed = false;
  if (failure) {
    try {
      // Rethrown here only to sort it by type; the stored pointer stays valid for the final
      // rethrow.
      std::rethrow_exception(failure);
    } catch (const EFOpenError&) {
      // A file that cannot be opened is reported in the status line alone and adds nothing to the
      // list or the error count.
      openFailed = true;
    } catch (const Exception& error) {
      const QString message = error.Message().isEmpty() ? sUnknownError : error.Message();
      // An error that stops the batch may already have been listed by OnError. Comparing the text
      // with the last listed message keeps it from being shown and counted twice.
      if (message != lastListed) {
        ++FErrorCount;
        frmOutputMessages->AddMessage(message, 0, 0);
      }
    } catch (const std::exception& error) {
      ++FErrorCount;
      frmOutputMessages->AddMessage(QString::fromLocal8Bit(error.what()), 0, 0);
    }
  }
  if (openFailed) {
    SetStatus(L("langCannotOpenSpecifiedFile", "Cannot open specified file."));
  } else {
    // An abort takes precedence over errors and shows no time. Otherwise the time is appended, so
    // three errors after 65 seconds read "Status: completed with 3 error(s) (00:01:05)."
    QString status;
    if (FAborted.load())
      status = L("langCancelled", "Canceled.");
    else if (FErrorCount > 0)
      status = L("langCompletedWithError", "Completed with %d error(s)")
                   .replace(QStringLiteral("%d"), QString::number(FErrorCount));
    else
      status = L("langCompleted", "Completed");
    if (!FAborted.load())
      status += QStringLiteral(" (") + ElapsedText(elapsed.elapsed()) + QStringLiteral(").");
    SetStatus(status);
  }
  // Cleared before the rethrow, so the dialog can be closed or run again even when RunFile ends
  // with an exception.
  FRunning = false;
  UpdateDialogActions();
  // The caller gets the original exception after the controls, the cursor and the output setting
  // are restored.
  if (failure) std::rethrow_exception(failure);
}

void TfmRunScriptFromFile::keyPressEvent(QKeyEvent* event) {
  // Between runs Escape gives the same modal result as the Close action.
  if (event->key() == Qt::Key_Escape && !FRunning) {
    SetModalResult(mrCancel);
    return;
  }
  TfmCoreOkDialog::keyPressEvent(event);
}

void TfmRunScriptFromFile::DoShow() {
  TfmCoreOkDialog::DoShow();
  // Done after the base class has shown the dialog, so the user can type the file name straight
  // away.
  edFileName->setFocus();
}

void TfmRunScriptFromFile::closeEvent(QCloseEvent* event) {
  // The worker uses the connection and the dialog's controls until it ends.
  if (FRunning) {
    // Ignoring the event keeps the window open; the user has to abort and wait for the run to end
    // before closing.
    event->ignore();
    return;
  }
  TfmCoreOkDialog::closeEvent(event);
}

void RegisterRunScriptFromFileWindow() {
  RegisterWindowMaker<TDBAFormManager::TRunScriptFromFileMaker>(
      QStringLiteral("TfmRunScriptFromFile"),
      [](QWidget* scriptWindow, const QString& fileName, const QString&, int) {
        // The window is asked for the host interface at run time; a null window fails the cast as
        // well and raises the error below.
        auto* host = dynamic_cast<IRunScriptFromFileHost*>(scriptWindow);
        if (!host)
          throw EWindowNotAvailable(
              L("langRunScriptFromFileNoHost", "Run script from file is not available for this window."));
        // The encoding panel is off on this path, so scripts opened this way run with code page 0.
        // The dialog lives on the stack and is gone when the maker returns.
        TfmRunScriptFromFile dialog(scriptWindow, false, host->GetScriptDatabaseName(), GetCurrentLocalizer(),
                                    host->GetScriptConnection(), host->GetScriptParserClass());
        dialog.SetScriptFolder(host->GetScriptFolder());
        // An empty name leaves the edit blank for the user to fill in or browse.
        if (!fileName.isEmpty()) dialog.SetFileName(fileName);
        dialog.AfterConstruction();
        dialog.Execute();
        // True says that the dialog was shown; it tells nothing about whether a script ran or
        // succeeded.
        return true;
      });
}
