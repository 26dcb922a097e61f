/*
 * Runs one operation inside the form's own modal loop and keeps the form open until the run has
 * ended. Showing the form starts a timer, whose tick calls RunOperation; this wraps
 * StartOperation, catches what it throws and then closes the form or turns Cancel into Close.
 * Progress calls update the frame and, at intervals, handle pending events, which is how a click
 * reaches buCancelClick during a run on the GUI thread. The state flags tie these together: they
 * decide whether a click asks, waits for the run or closes.
 */
#include "fuOperationProgress.h"

#include "fruProgress.h"
#include "uException.h"
#include "uVisualSchemeApplier.h"
#include "vgDialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {
// Holds the button's 25 pixels with 8 above and 8 below.
constexpr int kBottomHeight = 41;
// Milliseconds between two event passes during progress.
constexpr qint64 kRefreshInterval = 100;
}  // namespace

TfmOperationProgress::TfmOperationProgress(QWidget* owner, ICancellableOperationPtr operation,
                                           TfrmProgress* progressFrame, int total, bool closeOnFinish,
                                           ILocalizerPtr localizer, bool threaded, bool cancelAllowed)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FLocalizer(std::move(localizer)),
      FOperation(std::move(operation)),
      FProgressFrame(progressFrame),
      FTotal(total),
      FCloseOnFinish(closeOnFinish),
      FThreaded(threaded),
      FCancelAllowed(cancelAllowed) {
  VG_ASSERT(FOperation != nullptr, "TfmOperationProgress: the operation is not assigned");
  VG_ASSERT(FProgressFrame != nullptr, "TfmOperationProgress: the progress frame is not assigned");
  VG_ASSERT(FLocalizer != nullptr, "TfmOperationProgress: the localizer is not assigned");
  setObjectName(QStringLiteral("fmOperationProgress"));
  setWindowTitle(QStringLiteral("Progress"));
  setModal(true);

  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  buCancel = new QPushButton(QStringLiteral("Cancel"), pnlBottom);
  buCancel->setObjectName(QStringLiteral("buCancel"));
  buCancel->setAutoDefault(false);
  buCancel->resize(75, 25);
  connect(buCancel, &QPushButton::clicked, this, &TfmOperationProgress::buCancelClick);
  tmActivate = new QTimer(this);
  tmActivate->setObjectName(QStringLiteral("tmActivate"));
  tmActivate->setSingleShot(true);
  tmActivate->setInterval(1);
  connect(tmActivate, &QTimer::timeout, this, [this] {
    // A form shown again before the tick restarts the timer, and FStarted keeps a later tick from
    // running the operation twice.
    if (!FStarted) RunOperation();
  });

  // The form takes the frame's size; the bottom panel goes below it.
  const int width = FProgressFrame->width();
  const int height = FProgressFrame->height();
  setFixedSize(width, height + kBottomHeight);
  FProgressFrame->setParent(this);
  FProgressFrame->move(0, 0);
  // Changing a widget's parent hides it, so the frame has to be shown again.
  FProgressFrame->show();
  pnlBottom->setGeometry(0, height, width, kBottomHeight);

  FOperation->SetOnProgress([this](QObject* sender, int position, TPropertySuite* info) {
    OperationProgress(sender, position, info);
  });
  // The stored position starts at -1, so this first call is not taken for a repeat and does place
  // the button.
  SetCancelButtonPosition(2);
}

TfmOperationProgress::~TfmOperationProgress() {
  // The frame is the caller's and outlives the form; the operation may outlive it as well.
  FOperation->SetOnProgress({});
  FProgressFrame->hide();
  // Qt deletes child widgets with their parent, so the frame must be detached before the base
  // destructor runs.
  FProgressFrame->setParent(nullptr);
}

// In a form 400 wide with a button of 75, right gives 317 and centred gives 162.5, rounded to 163.
// Any other value falls back to the left margin of 8.
void TfmOperationProgress::SetCancelButtonPosition(int position) {
  if (position == FCancelButtonPosition) return;
  FCancelButtonPosition = position;
  const int clientWidth = width();
  int left = 8;
  if (position == 1)
    left = clientWidth - buCancel->width() - 8;
  else if (position == 2)
    left = static_cast<int>(std::lround((clientWidth - buCancel->width()) / 2.0));
  buCancel->move(left, 8);
}

void TfmOperationProgress::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  PrepareDialogForm(this);
  // The run starts once the form is up, inside its own modal loop.
  if (!FStarted) tmActivate->start();
}

void TfmOperationProgress::closeEvent(QCloseEvent* event) {
  if (FFinished)
    QDialog::closeEvent(event);
  else
    event->ignore();
}

void TfmOperationProgress::reject() {
  if (FFinished) QDialog::reject();
}

void TfmOperationProgress::ProcessMessages() {
  QCoreApplication::processEvents();
}

void TfmOperationProgress::RunOperation() {
  FStarted = true;
  FRunning = true;
  try {
    StartOperation();
  } catch (const std::exception& e) {
    FAborted = true;
    FProgressFrame->SetProgressCaption(
        FLocalizer->LocalizeString(QStringLiteral("langError"), QStringLiteral("Error")));
    ShowExceptionMessage(&e);
  } catch (...) {
    FAborted = true;
    FProgressFrame->SetProgressCaption(
        FLocalizer->LocalizeString(QStringLiteral("langError"), QStringLiteral("Error")));
    ShowErrorMessage(QStringLiteral("Unknown error"));
  }
  FRunning = false;
  FFinished = true;
  FProgressFrame->Finish(FAborted);
  if (FCloseOnFinish || FCloseRequested) {
    CloseForm();
  } else {
    buCancel->setText(FLocalizer->LocalizeString(QStringLiteral("langClose"), QStringLiteral("Close")));
    // Needed when cancelling was not allowed: StartOperation disabled the button, and it is now
    // the way to close the form.
    buCancel->setEnabled(true);
  }
}

void TfmOperationProgress::StartOperation() {
  if (!FCancelAllowed) buCancel->setEnabled(false);
  // FAborted is kept: a cancel the user confirmed before the run started (or during the event
  // pass below) stands, and the operation is not run at all.
  FFinished = false;
  // The clock starts before the event pass and the run, since OperationProgress reads it. Clearing
  // the paused time also drops any time a question took before the start.
  FStartTime.start();
  FLastRefresh = 0;
  FPausedTime = 0;
  FProgressFrame->SetTotal(FTotal);
  FProgressFrame->Reset();
  ProcessMessages();
  if (FAborted) return;
  if (FThreaded)
    RunOnWorkerThread([this] { FOperation->Execute(); });
  else
    FOperation->Execute();
}

void TfmOperationProgress::OperationProgress(QObject*, int position, TPropertySuite* info) {
  // The frame gets the running time without the time spent in the cancel question: 5000 ms elapsed
  // with 1200 ms paused is reported as 3800.
  FProgressFrame->UpdateProgress(position, info, FStartTime.elapsed() - FPausedTime);
  if (FStartTime.elapsed() - FLastRefresh > kRefreshInterval) {
    ProcessMessages();
    // The time is read again after the pass, so slow event handling does not use up the next
    // interval. After a refresh at 250, a call at 350 is still skipped and one at 351 passes.
    FLastRefresh = FStartTime.elapsed();
  }
}

void TfmOperationProgress::buCancelClick() {
  // After a confirmed cancel the operation may still be on its way out. Closing is then only
  // noted, and RunOperation does it once the call has returned.
  if (FAborted || FFinished) {
    if (FRunning)
      FCloseRequested = true;  // the form closes as soon as the run has returned
    else
      CloseForm();
    return;
  }
  QElapsedTimer asked;
  asked.start();
  const bool cancel = ConfirmYesNo(FLocalizer->LocalizeString(
      QStringLiteral("langDoYouWantToCancelOperation"), QStringLiteral("Do you want to cancel operation?")));
  FPausedTime += asked.elapsed();
  // The run may have ended while the question was open.
  if (cancel && !FFinished) {
    FOperation->Cancel();
    FAborted = true;
  }
}

void TfmOperationProgress::CloseForm() {
  // Set first, because closeEvent turns a close away while the run counts as unfinished. The base
  // reject is called directly.
  FFinished = true;
  QDialog::reject();
}
