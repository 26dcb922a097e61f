#pragma once
// The operation progress form: runs one operation modally, on the GUI thread or on a worker thread,
// inside a progress frame that the caller supplies, with a Cancel button that asks first, the
// report of an exception and, at the end, an automatic close or a "Close" button.
//
// Use: create the form, set a caption if wanted, exec(); the operation runs once the form is up,
// inside its modal loop. exec() always answers Rejected: the outcome is the operation's own (and
// IsAborted/IsFinished here). An exception of the operation never reaches the caller: it marks the
// run aborted and is shown in an error box (EAbort silently). The frame stays the caller's: the
// form gives it back when it is destroyed.
//
// Threads: everything here runs on the GUI thread; in threaded mode only the operation's Execute
// runs on a worker, while the GUI thread keeps handling events, so Cancel answers and the window
// repaints. The operation raises its progress on the GUI thread (TCancellableOperation::DoProgress).

#include "uCoreOperation.h"
#include "uLocalizer.h"

#include <QDialog>
#include <QElapsedTimer>

class QPushButton;
class QTimer;
class QWidget;
class TPropertySuite;
class TfrmProgress;

class TfmOperationProgress : public QDialog {
  Q_OBJECT
 public:
  // The operation, the frame and the localizer are required (assertion failures).
  TfmOperationProgress(QWidget* owner, ICancellableOperationPtr operation, TfrmProgress* progressFrame,
                       int total, bool closeOnFinish, ILocalizerPtr localizer, bool threaded,
                       bool cancelAllowed);
  ~TfmOperationProgress() override;

  // 0 left, 1 right, 2 centred.
  void SetCancelButtonPosition(int position);
  int GetCancelButtonPosition() const { return FCancelButtonPosition; }

  bool IsAborted() const { return FAborted; }
  bool IsFinished() const { return FFinished; }
  QPushButton* GetCancelButton() const { return buCancel; }
  TfrmProgress* GetProgressFrame() const { return FProgressFrame; }

  // The progress handler subscribed to the operation.
  void OperationProgress(QObject* sender, int position, TPropertySuite* info);
  // While running: the first click asks whether to cancel; a later click, or any click after the
  // end, closes the form (once the run has returned).
  void buCancelClick();

  // Only through buCancelClick: Escape and the window's close do nothing.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Handles pending events; the throttled pass of OperationProgress and the one before Execute.
  virtual void ProcessMessages();

 private:
  void RunOperation();
  void StartOperation();
  void CloseForm();

  ILocalizerPtr FLocalizer;
  ICancellableOperationPtr FOperation;
  TfrmProgress* FProgressFrame;
  QWidget* pnlBottom;
  QPushButton* buCancel;
  QTimer* tmActivate;
  int FTotal;
  bool FCloseOnFinish;
  bool FThreaded;
  bool FCancelAllowed;
  bool FAborted = false;
  bool FFinished = false;
  bool FStarted = false;
  bool FRunning = false;
  bool FCloseRequested = false;
  QElapsedTimer FStartTime;
  qint64 FPausedTime = 0;
  qint64 FLastRefresh = 0;
  int FCancelButtonPosition = -1;
};
