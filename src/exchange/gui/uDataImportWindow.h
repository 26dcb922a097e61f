#pragma once
// The import wizard as the form manager opens it for a table: the target columns come from the
// table's SELECT (key columns from its primary key), the extract implementation and the data
// loader from the current class manager, and the wizard's settings are restored from the settings
// key (value "Settings", the node as XML text) before it shows and stored there afterwards.
// GUI thread only.

void RegisterDataImportWindow();
void UnregisterDataImportWindow();
