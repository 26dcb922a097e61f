#pragma once
// The progress frame that the operation progress form shows: a caption over a progress bar. The
// caller of the form supplies it and owns it; detailed frames derive from it and print their
// counters in UpdateProgress. GUI thread only.

#include <QString>
#include <QWidget>

class QLabel;
class TPropertySuite;
class TfrmProgressBar;

// The time as "hh:nn:ss"; the hours count within a day (a 25-hour span shows as "01:00:00").
QString FormatElapsedTime(qint64 milliseconds);

class TfrmProgress : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmProgress(QWidget* owner = nullptr);

  void SetProgressCaption(const QString& text);
  QString GetProgressCaption() const;
  // Passes the total (0 or less: none known) to the bar.
  void SetTotal(int total);
  // Resets the bar, empties the caption and calls DoReset.
  void Reset();
  void Finish(bool aborted);
  // Moves the bar to the position; detailed frames also show the info and the elapsed time
  // (milliseconds, without the time the user spent in the cancel question).
  virtual void UpdateProgress(int position, TPropertySuite* info, qint64 elapsed);

  TfrmProgressBar* GetProgressBar() const { return frmProgressBar; }

 protected:
  // Called by Reset; empty.
  virtual void DoReset();

 private:
  QLabel* laProgressCaption;
  TfrmProgressBar* frmProgressBar;
};
