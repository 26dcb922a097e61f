#pragma once
// The standards every window of the GUI follows: the standard fonts, sizes and character set, the
// link colour, the standard control height, the button-face shades, and the broadcast that lets
// frames re-read the options.
//
// Colours are the model's TColor values (uColors.h); ToQColor resolves them for painting.

#include "uColors.h"

#include <QString>

class QColor;
class QWidget;

// The pixels per inch forms are designed for.
constexpr int kDesignPixelsPerInch = 96;

// The screen's logical pixels per inch (kDesignPixelsPerInch without a screen), unless another
// value was set; 0 returns to the screen's.
int GetScreenPixelsPerInch();
void SetScreenPixelsPerInch(int value);

// True when the screen is not at the design pixels per inch.
bool IsLargeFonts();
// 19 pixels, or 21 with large fonts.
int GetStandardControlHeight();

QString GetStandardFontName();
QString GetSecondStandardFontName();
int GetStandardFontSize();
int GetSecondStandardFontSize();
// The font character set (DEFAULT_CHARSET, 1, until the GUI common data module sets the one of the
// active language).
int GetStandardCharset();
void SetStandardCharset(int charset);

TColor GetLinkColor();
TColor GetButtonFaceColor();
TColor GetButtonFaceShade90();
TColor GetButtonFaceShade70();

// Themes of the other platform's shell; there are none here.
bool IsThemeActive();

// Each RGB component of the colour (a system colour resolved first) times percent / 100, rounded.
TColor ScaleColor(TColor colour, int percent);
// The colour to paint with: a system colour through the application's palette.
QColor ToQColor(TColor colour);
TColor FromQColor(const QColor& colour);

// Implemented by forms and frames that re-read the program's options when asked.
class IApplyOptions {
 public:
  virtual ~IApplyOptions() = default;
  virtual void ApplyOptions() = 0;
};

// Calls ApplyOptions of every child widget that implements IApplyOptions; when recursive, also
// descends into every child.
void NotifyFramesApplyOptions(QWidget* control, bool recursive);
