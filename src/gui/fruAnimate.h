#pragma once
// Process indicators: while a window waits for work that reports no count (a statement running, a
// child window busy with a long task), an animation frame covers its working area with a running
// animation, the time since the start ("hh:nn:ss", every second), a text and an optional Cancel
// button. Manager objects create such a frame on demand over a given parent control, change its
// text, hide it and free it. The global process indicator also shows a state line with an image
// that any part of the program sets through the class manager's process-state hook.
//
// A frame freed with its parent is simply forgotten by its manager (it is never freed twice).
// GUI thread only; StartIndicator and StopIndicator handle pending events so that the indicator
// paints before the caller blocks.

#include "fruDBALocalized.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TfrmAnimate : public TfrmDBALocalized {
  Q_OBJECT
 public:
  explicit TfrmAnimate(QWidget* owner = nullptr);
  ~TfrmAnimate() override;

  // The text, the animation (its resource name kept) started, then the layout.
  void Start(const QString& caption, const QString& resourceName);
  // Animation on, not cancelled (without firing), the clock from now, the timer on.
  void StartAnimation();
  void Stop();
  bool IsAnimating() const;
  void SetProgressText(const QString& text);
  QString GetProgressText() const;
  QString GetTimeText() const;
  QString GetResourceName() const { return FResourceName; }
  void Relayout();

  void SetCanCancel(bool value);
  void SetCancelVisible(bool value);
  // Becoming True runs DoCancel (OnCancel) once until the next StartAnimation.
  void SetCancelled(bool value);
  bool IsCancelled() const { return FCancelled; }
  // The Cancel button is shown while cancel is visible or allowed, enabled while allowed.
  QPushButton* GetCancelButton() const { return btnCancelOperation; }

  std::function<void()> OnCancel;
  // Asked every second whether Cancel may be used now; without a handler, no.
  std::function<void(bool& allow)> OnQueryCanCancel;

  // The timer tick: the time label, then whether Cancel may be used.
  void tmrTimeCounterTimer();
  void aCancelOperationExecute() { SetCancelled(true); }
  // The start time, for the time label (tests start a clock in the past).
  void SetStartTime(const QDateTime& time) { FStartTime = time; }

  bool GetDrawBorder() override { return true; }

 protected:
  virtual void Arrange();
  virtual void DoCancel();
  virtual void QueryCanCancel(bool& allow);
  void resizeEvent(QResizeEvent* event) override;

  QLabel* laProgress;
  QLabel* laTime;
  QProgressBar* Animate;

 private:
  void UpdateTimeLabel();
  void UpdateCancelAction();

  QPushButton* btnCancelOperation;
  QAction* aCancelOperation;
  QTimer* tmrTimeCounter;
  QString FResourceName;
  bool FCanCancel = false;
  bool FCancelVisible = false;
  bool FCancelled = false;
  QDateTime FStartTime;
};

// The animation frame with a state line (text and image) set through the process-state hook.
class TfrmGlobalProcessIndicator : public TfrmAnimate {
  Q_OBJECT
 public:
  explicit TfrmGlobalProcessIndicator(QWidget* owner = nullptr);
  ~TfrmGlobalProcessIndicator() override;

  // The image of the shared image list shows for an index of 0 or more, the text when not empty.
  void SetProcessState(const QString& text, int imageIndex);
  QLabel* GetStateLabel() const { return laState; }
  QLabel* GetStateImage() const { return imState; }

 protected:
  void Arrange() override;

 private:
  QLabel* imState;
  QLabel* laState;
};

// The frame class a manager creates.
using TAnimateFrameClass = std::function<TfrmAnimate*(QWidget* owner)>;

// Creates a frame of the class over the whole client area of the parent and starts it.
TfrmAnimate* CreateAnimateFrame(QWidget* owner, QWidget* parent, const TAnimateFrameClass& frameClass,
                                const QString& resourceName, const QString& caption);
TfrmAnimate* CreateAnimateFrame(QWidget* owner, QWidget* parent, const TAnimateFrameClass& frameClass,
                                const QString& caption);

class TProgressManager {
 public:
  TProgressManager() = default;
  virtual ~TProgressManager();
  TProgressManager(const TProgressManager&) = delete;
  TProgressManager& operator=(const TProgressManager&) = delete;

  virtual void SetIndicatorText(const QString& text) = 0;
  virtual void GetIndicatorText(QString& text) = 0;
  virtual bool IsIndicatorVisible() = 0;
  virtual void ShowIndicator(QWidget* parent, const QString& text) = 0;
  virtual void HideIndicator() = 0;
  virtual void CreateIndicator(bool& created) = 0;
  virtual void FreeIndicator() {}

  // The indicator over the parent with the text, created when needed.
  void StartIndicator(QWidget* parent, const QString& text);
  void EnsureIndicator();
  void SetTextIfActive(const QString& text);
  // Frees the indicator of an active manager; the manager is inactive afterwards.
  void FinishIndicator();
  void StopIndicator();
  bool IsActive() const { return FActive; }

 protected:
  bool FActive = false;
};

class TAnimateManager : public TProgressManager {
 public:
  ~TAnimateManager() override;
  void SetIndicatorText(const QString& text) override;
  void GetIndicatorText(QString& text) override;
  bool IsIndicatorVisible() override;
  void ShowIndicator(QWidget* parent, const QString& text) override;
  void HideIndicator() override;
  void CreateIndicator(bool& created) override;
  void FreeIndicator() override;
  virtual TAnimateFrameClass GetFrameClass() const;
  TfrmAnimate* GetFrame() const { return FFrame; }

 private:
  QPointer<TfrmAnimate> FFrame;
};

class TProcessIndicatorManager : public TAnimateManager {
 public:
  TAnimateFrameClass GetFrameClass() const override;
};
