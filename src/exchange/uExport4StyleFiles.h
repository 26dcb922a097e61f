#pragma once
// Strip-style files of the RTF writer (*.rst): ini files with one section per style,
// "RTF_STRIP_STYLE_0", "RTF_STRIP_STYLE_1", ... holding "FontName", "FontSize", "FontStyle" (the
// style bits), "FontColor", "BackgroundColor", "HighlightColor" (colours as decimal 0x00BBGGRR
// values), "AllowHighlight", "AllowBackground" ("true" or "false") and "Alignment" (0 left,
// 1 right, 2 centre, 3 fill).
//
// Saving replaces the file whole, so that a style saved and loaded and saved again gives the same
// bytes (a failure leaves an earlier file as it was and raises EFileError). Loading appends one
// style per section whose name begins with the prefix (case ignored); a key that is missing or
// cannot be read takes its default, and the answer names each as "section/key". A file that
// cannot be read raises EFileError and a damaged line Exception, both naming the file, and then
// nothing is appended.

#include "uExport4Engine.h"

#include <QStringList>

#include <vector>

// Strip-format files of the Excel 97-2003 writer (*.xst) are alike, with sections "XLS_STYLE_0",
// ... holding "FontName", "FontSize", "FontStyle" (bits bold 0, italic 1, strike-out 2),
// "FontColor", "Underline" (0..4), "LeftStyle", "LeftColor", "RightStyle", "RightColor",
// "TopStyle", "TopColor", "BottomStyle", "BottomColor" (styles 0..13), "Background",
// "Foreground" (palette indexes 0..39), "Pattern" (0..18), "HorAlignment" (0..4) and
// "VertAlignment" (0..2).
void SaveXLSStyleFile(const QString& fileName, const std::vector<TXLSFormat>& formats);
QStringList LoadXLSStyleFile(const QString& fileName, std::vector<TXLSFormat>* formats);

void SaveRTFStyleFile(const QString& fileName, const std::vector<TRTFStyle>& styles);
QStringList LoadRTFStyleFile(const QString& fileName, std::vector<TRTFStyle>* styles);
