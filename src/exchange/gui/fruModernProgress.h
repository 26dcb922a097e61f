#pragma once
// The base of the detailed progress frames (import, export, comparison, synchronization, dump)
// that the operation progress form shows: a title with a large icon over a bevel, the subclass's
// own counters in the middle, and the inherited caption and progress bar at the bottom. GUI thread
// only; the operation progress form calls UpdateProgress on the GUI thread.
#include "fruProgress.h"

#include <QIcon>
#include <QList>

class QFrame;
class QLabel;

class TfrmModernProgress : public TfrmProgress {
  Q_OBJECT
 public:
  // The title text and the list's icon at the index (none for a null list or a bad index).
  TfrmModernProgress(QWidget* owner, int iconIndex, const QList<QIcon>* images, const QString& title);
  ~TfrmModernProgress() override;
  void SetTitle(const QString& text);
  QString GetTitle() const;
  QLabel* GetTitleIcon() const { return imTitle; }
  // The inherited caption above the bar.
  QLabel* GetProgressCaptionLabel() const;

 protected:
  // Where the subclass's counters begin (below the title's bevel).
  static constexpr int kContentTop = 60;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutBase();
  QLabel* laTitle;
  QLabel* imTitle;
  QFrame* bvBottom;
};
