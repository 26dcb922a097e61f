#pragma once
// What the administration layer's form manager opens of the reports: the report wizard for an
// object, the report style editor for a report and the report designer window of a database. The
// windows are registered under their class names (DBAWindowRegistry.h); the program calls
// RegisterReportWindows once at start, after the server modules registered their report classes
// (RegisterDatabaseReportClass).
//
// Threads: GUI thread only.

#include <memory>

class TDBAFormManager;
class TDatabaseReport;
class TMetaObject;

// A new report of the class the form manager's object-properties factory names, with the styles
// saved as defaults (the reports key of the settings) loaded into it.
std::unique_ptr<TDatabaseReport> CreateDatabaseReport(TDBAFormManager* formManager);
// The report wizard for the object, modal; the report is made for it and freed afterwards. True
// when the report was built.
bool ShowReportWizard(TDBAFormManager* formManager, TMetaObject* object);
// The style editor for the report, modal.
void ExecuteReportStyleEditor(TDatabaseReport* report);

// "TfmDatabaseReportWiz" (the report wizard, through the form manager of the program),
// "TfmReportStyleEditor" and the window class of the report designer.
void RegisterReportWindows();
