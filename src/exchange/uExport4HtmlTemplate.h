#pragma once
// The predefined colour templates of HTML export and the HTML style template files (*.htf).
//
// A template file is an ini file: section "HTML options" with "Background-color", "Font-color",
// "Font-family", "Font-size", "LinkColor", "VLinkColor", "ALinkColor"; section "Table options"
// with "Header-bgcolor", "Header-color", "Table-color" (the table font colour), "Even_row-bgcolor"
// (the table background colour), "Odd_row-bgcolor", "Border-color". Colours are decimal values of
// 0x00BBGGRR. A file written here and read back gives the same options, and written again the
// same bytes.

#include "uExport4Engine.h"

#include <QStringList>

// "Custom", "Black&White", ... "Simple": the template names by number.
QStringList HTMLStyleTemplateNames();
// Puts the colours and the font of template 1..9 into the options; 0 ("Custom") and any other
// number change nothing.
void ApplyHTMLStyleTemplate(int number, THTMLWriterOptions* options);

// A Windows colour value (0x00BBGGRR) as HTML writes it: "#rrggbb".
QString HTMLColorText(int color);

// Replaces the file (EFileError naming it on failure).
void SaveHTMLStyleTemplate(const QString& fileName, const THTMLWriterOptions& options);
// Reads the file's page and table colours, font and font size into the options. A key that is
// missing or whose value cannot be read takes its default; the answer names each of them as
// "section/key". An unreadable file raises EFileError, a damaged line Exception (both name the
// file), and then the options stay as they were.
QStringList LoadHTMLStyleTemplate(const QString& fileName, THTMLWriterOptions* options);
