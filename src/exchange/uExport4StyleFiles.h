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

void SaveRTFStyleFile(const QString& fileName, const std::vector<TRTFStyle>& styles);
QStringList LoadRTFStyleFile(const QString& fileName, std::vector<TRTFStyle>* styles);
