#pragma once
// A label that can cut its text with an end ellipsis where the text does not fit, and a frame of a
// bold caption beside a 16 x 16 icon (the heading of the window that runs a script from a file).
// GUI thread only.

#include "fruBase.h"

#include <QIcon>
#include <QLabel>
#include <QList>

class TVGLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(bool EndEllipsis READ GetEndEllipsis WRITE SetEndEllipsis)
 public:
  explicit TVGLabel(QWidget* parent = nullptr);

  bool GetEndEllipsis() const { return FEndEllipsis; }
  // Repaints.
  void SetEndEllipsis(bool value);
  // The text as painted: cut with "…" to the label's width when the ellipsis is on and it does
  // not fit.
  QString DisplayedText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool FEndEllipsis = false;
};

class TfrmLabelWithIcon : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmLabelWithIcon(QWidget* owner = nullptr);

  // The image list's picture at the index; an index outside the list clears the icon.
  void SetIcon(const QList<QIcon>& images, int index);
  void SetCaption(const QString& text);

  QLabel* laLabel;
  QLabel* imLabel;
};
