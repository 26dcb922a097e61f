#pragma once
// The dialogs the options page of the data export wizard opens: the chosen format's options, the
// data formats, the header and footer, and the file dialog of export configuration files. Each
// shows its frame in a modal frame dialog and writes back only on OK. GUI thread only.
#include "uLocalizer.h"

#include <QString>
#include <QStringList>

class QWidget;
class TDataFormats;
class TExportEngine;
class THeaderFooterOptions;
class TImageList;

// True when the format has an options frame here (the format options dialog of ShowFormatOptionsDialog).
bool HasFormatOptionsDialog(int formatCode);

// The chosen format's option frame, loaded from the engine's options of the format (a null engine
// is an assertion failure); on OK they are saved back. Cancel leaves the engine's options as they
// were, for every format. False (and nothing shown) for a format without an options frame.
bool ShowFormatOptionsDialog(QWidget* owner, TExportEngine* engine, int formatCode, ILocalizerPtr localizer,
                             int itemImageIndex, int secondImageIndex, const TImageList* images);

// "Data formats": the formats of an export; on OK saved back. True on OK.
bool ShowDataFormatsDialog(QWidget* owner, TDataFormats* formats, ILocalizerPtr localizer);

// "Header and footer": the lines of the options in two memos; on OK copied back. True on OK.
bool ShowHeaderFooterDialog(QWidget* owner, THeaderFooterOptions* options, ILocalizerPtr localizer);

// The file dialog of export configuration files ("*.ecf"), opening or saving (asks before
// overwriting). True when a file was chosen; its name then replaces fileName.
bool ExecuteExportConfigDialog(bool save, QString& fileName, QWidget* parent = nullptr);

// A finished export's warnings (a value the file holds only in part, ...) in one warning message,
// shown in place of the success message: a file written without part of a value is no success to
// report plainly. False, and nothing shown, when there are none.
bool ShowExportWarnings(const QStringList& warnings);
