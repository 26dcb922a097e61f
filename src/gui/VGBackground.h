#pragma once
// A gradient background panel: filled with a top colour, a vertical gradient from the top colour to
// the bottom colour two pixels inside, and a one-pixel frame. Title frames and information panels
// put their labels on it.

#include "ucxGUIUtils.h"

#include <QFrame>

class TVGBackground : public QFrame {
  Q_OBJECT
 public:
  // The colours derived from the base colour (SetBaseColor).
  TVGBackground(QWidget* parent, TColor baseColour);
  // The three colours as given, the children kept the border width inside the edges.
  TVGBackground(QWidget* parent, TColor top, TColor bottom, TColor frame, int borderWidth = 0);
  ~TVGBackground() override;

  void SetBorderWidth(int width) { setContentsMargins(width, width, width, width); }

  // top := the base lightened to 20 %, bottom := the base, frame := the base darkened to 80 %.
  void SetBaseColor(TColor colour);
  // The three colours as given.
  void SetColours(TColor top, TColor bottom, TColor frame);
  const TSelectionColours& GetColours() const { return FColours; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TSelectionColours FColours;
};
