#pragma once
// The documentation report of MaxDB databases: the base report (DatabaseReport.h) over the MaxDB
// object lists, with the columns and property rows every server kind shares.
//
//   auto report = CreateDatabaseReportOfClass("TMaxDBDatabaseReport");   // after RegisterMaxFrames
//
// Threads: GUI thread only.

#include "DatabaseReport.h"

class TMaxDBDatabaseReport : public TDatabaseReport {};

// Registers the class under its name ("TMaxDBDatabaseReport") for the report wizard.
void RegisterMaxDBDatabaseReport();
