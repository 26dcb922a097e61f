/*
 * Paints a panel's background from three stored colours: both constructors go through SetColours,
 * which keeps them in FColours and asks for a repaint, and paintEvent hands them with the full
 * rectangle to DrawSelectionRect.
 */
#include "VGBackground.h"

#include <QPainter>

TVGBackground::TVGBackground(QWidget* parent, TColor baseColour) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  SetBaseColor(baseColour);
}

TVGBackground::TVGBackground(QWidget* parent, TColor top, TColor bottom, TColor frame, int borderWidth)
    : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  SetColours(top, bottom, frame);
  SetBorderWidth(borderWidth);
}

TVGBackground::~TVGBackground() = default;

// The middle shade serves as the bottom colour of the gradient.
void TVGBackground::SetBaseColor(TColor colour) {
  TColor top, middle, frame;
  GetColourShades(colour, top, middle, frame);
  SetColours(top, middle, frame);
}

void TVGBackground::SetColours(TColor top, TColor bottom, TColor frame) {
  FColours = {top, bottom, frame};
  update();
}

void TVGBackground::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawSelectionRect(&painter, rect(), FColours, true);
}
