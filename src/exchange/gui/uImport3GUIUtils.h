#pragma once
// The dialogs of the import wizard and its column page: the continue-or-abort question after a
// row error, the scripts before and after the run, the replacements of a column, the data formats
// of the source, and a read-only grid showing the first rows of a source or a preview. Each frame
// dialog is modal with OK and Cancel (unless said otherwise) and writes back only on OK. The
// question may be asked from the import's worker thread: it is shown on the GUI thread.
#include "fruScriptSuite.h"
#include "uLocalizer.h"

#include <QString>

class QWidget;
class TDataFormats;
class TDataSet;
class TImportReplacements;

// With an empty error text or dontAsk set: true (go on) without a question. Otherwise the text
// with "Continue" and "Abort" and the box "Don't ask me again" bound to dontAsk; false for Abort.
bool AskContinueAfterError(const QString& errorText, bool& dontAsk, ILocalizerPtr localizer);

// "Scripts": two SQL editors, "Before import" and "After import". True on OK (both taken back).
bool EditImportScripts(QWidget* owner, ILocalizerPtr localizer, TSQLEditorFactory editorFactory,
                       QString& scriptBefore, QString& scriptAfter);

// "Replacements": a copy of the list is edited; on OK it replaces the list.
bool EditReplacements(QWidget* owner, ILocalizerPtr localizer, TImportReplacements* replacements);

// "Data formats" of the source (with the legend, without the numeric formats); on OK written back.
bool EditImportDataFormats(QWidget* owner, ILocalizerPtr localizer, TDataFormats* formats);

// The data formats of the application's import settings; null without settings.
const TDataFormats* ApplicationImportFormats();

// The open table's rows read-only in a grid, in a dialog with the caption and a close button.
void ShowDatasetInGrid(QWidget* owner, ILocalizerPtr localizer, TDataSet* table, const QString& caption);
