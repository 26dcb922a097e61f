/*
 * Gathers the registration calls of many separate window, frame and report modules into one
 * function, so that program start needs a single call and no knowledge of those modules.
 */
#include "uProgramWindows.h"

#include "DB2ObjectPropertiesFactory.h"
#include "IbFbDatabaseReport.h"
#include "ReportWindows.h"
#include "SQLiteDatabaseReport.h"
#include "SlObjectPropertiesFactory.h"
#include "fruSQLEditor.h"
#include "fuBlobEdit.h"
#include "fuBlobViewer.h"
#include "fuDiagramViewer.h"
#include "fuGetDump.h"
#include "fuInputParams.h"
#include "fuPgDebugger.h"
#include "fuRunScriptFromFile.h"
#include "fuSQLBuilder.h"
#include "fuSQLEditor.h"
#include "fuSQLScript.h"
#include "fuSetParamValues.h"
#include "fucxDataInputForm.h"
#include "uDataImportWindow.h"
#include "uObjectDataViews.h"

// Runs the calls one after another and returns nothing. It has to run before the first request for
// one of these windows. A new module of this sort needs both its header above and its call here,
// as nothing is registered merely by including a header.
void RegisterProgramWindows() {
  RegisterSQLiteDatabaseReport();
  RegisterSlFrames();
  RegisterDB2Frames();
  RegisterIbFbDatabaseReport();
  RegisterReportWindows();
  RegisterSQLEditorFrames();
  RegisterObjectDataView();
  RegisterSQLEditorWindow();
  RegisterSQLScriptWindow();
  RegisterSQLBuilderWindows();
  RegisterSetParamValuesWindow();
  RegisterRunScriptFromFileWindow();
  RegisterDataImportWindow();
  RegisterDataExportWindow();
  RegisterClipboardImportWindow();
  RegisterGetDumpWindow();
  RegisterBlobEditWindow();
  RegisterBlobViewerWindow();
  RegisterDiagramViewerWindow();
  RegisterDataInputFormWindow();
  RegisterInputParamsWindow();
  // A PostgreSQL source's routine editor debugs its PL/pgSQL functions.
  RegisterPgDebuggerWindow();
}
