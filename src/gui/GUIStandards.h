#pragma once
// The standards every window of the GUI follows: the standard fonts, sizes and character set.
//
// Colours are the model's TColor values (uColors.h); ToQColor resolves them for painting.

#include "uColors.h"

#include <QString>

class QColor;

QString GetStandardFontName();
QString GetSecondStandardFontName();
int GetStandardFontSize();
int GetSecondStandardFontSize();
// The font character set (DEFAULT_CHARSET, 1, until the GUI common data module sets the one of the
// active language).
int GetStandardCharset();
void SetStandardCharset(int charset);

// Themes of the other platform's shell; there are none here.
bool IsThemeActive();

// The colour to paint with: a system colour through the application's palette.
QColor ToQColor(TColor colour);
