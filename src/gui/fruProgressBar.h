#pragma once
// The progress bar frame of the operation progress form: a percentage bar (0..100) over a total, or,
// without a known total, a 30-pixel peak that sweeps from one end of the bar to the other and back.
// GUI thread only.

#include <QWidget>

class QProgressBar;
class QTimer;

class TfrmProgressBar : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmProgressBar(QWidget* owner = nullptr);

  // The bar's position becomes the smaller of percent and 100; a negative percent is an assertion
  // failure.
  void SetPosition(int percent);
  int GetPosition() const { return FPosition; }
  // The value as a percentage of the total; nothing without a total.
  void SetProgress(qint64 value);
  // Stores the total. With a total above 0 the peak and its timer are off; with 0 or less the
  // sweeping peak is shown. Then handles pending events, so the change shows at once.
  void SetTotal(int total);
  int GetTotal() const { return FTotal; }
  bool HasTotal() const { return FTotal > 0; }
  // Position 0, peak value 0, sweeping to the right.
  void Reset();
  // A normal end fills the bar; the peak disappears in both cases.
  void Finish(bool aborted);

  bool IsPeakShown() const { return FPeakShown; }
  int GetPeakValue() const { return FPeakValue; }
  int GetPeakDirection() const { return FPeakDirection; }
  static constexpr int kPeakSize = 30;

  // One step of the sweeping peak (every 12 ms while the peak timer runs).
  void tmInfinityModeTimer();

 private:
  void ShowPeak(bool shown);

  QProgressBar* pbProgress;
  QTimer* tmInfinityMode;
  int FTotal = 0;
  int FPosition = 0;
  int FPeakValue = 0;
  int FPeakDirection = 1;
  bool FPeakShown = false;
};
