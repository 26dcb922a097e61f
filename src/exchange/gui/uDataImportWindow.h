#pragma once
// The import wizard as the form manager opens it for a table: the target columns come from the
// table's SELECT (key columns from its primary key), the extract implementation and the data
// loader from the current class manager, and the wizard's settings are restored from the settings
// key (value "Settings", the node as XML text) before it shows and stored there afterwards.
// GUI thread only.

void RegisterDataImportWindow();
void UnregisterDataImportWindow();

// The export wizard as the form manager opens it for the rows of a grid: the dataset (read from its
// first row, its position kept by the caller), the columns shown (all of them for none), the
// dataset's table as the file's default name. GUI thread only.
void RegisterDataExportWindow();
void UnregisterDataExportWindow();

// The import of the clipboard's rows into a table (uClipboardImport.h), under the operation progress
// form ("Preparing...", then "Importing..." with the rows done). GUI thread only.
void RegisterClipboardImportWindow();
void UnregisterClipboardImportWindow();
