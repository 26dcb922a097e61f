#pragma once
// The windows the program's framework opens on request, registered once at GUI start: the database
// reports of the server kinds the program reads, the property frames, list controllers and dialogs
// of the DB2 and SQLite modules (the administration windows of those databases), the report
// windows, the SQL windows (editor, script, query builder, parameter values), running a script
// file and the PostgreSQL debugger. Registering twice is harmless (the registries keep one entry
// per class).

void RegisterProgramWindows();
