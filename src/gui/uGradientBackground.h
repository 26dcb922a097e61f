#pragma once
// A panel painted with a vertical gradient inside a one-pixel frame: the client area is filled with
// the top colour, the area 2 pixels in runs from the top colour to the bottom colour, and the
// frame is drawn in the frame colour. Its children sit inside the border width.

#include "uColors.h"

#include <QWidget>

class TGradientBackground : public QWidget {
  Q_OBJECT
 public:
  TGradientBackground(QWidget* parent, TColor top, TColor bottom, TColor frame, int borderWidth = 0);
  ~TGradientBackground() override;

  void SetColours(TColor top, TColor bottom, TColor frame);
  TColor GetTopColour() const { return FTop; }
  TColor GetBottomColour() const { return FBottom; }
  TColor GetFrameColour() const { return FFrame; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TColor FTop;
  TColor FBottom;
  TColor FFrame;
};
