#pragma once
// The documentation report of Firebird databases: the base report (DatabaseReport.h) with the
// triggers that belong to no table documented by what Firebird gives them. The list of database
// (and DDL) triggers shows whether each is enabled, its events and its firing position; a trigger's
// page adds its position. A database trigger has no BEFORE/AFTER timing, so its page leaves out
// the Type row; a DDL trigger keeps it, and its events in the list name the timing first. The
// database's triggers and roles belong to the database itself (not to its implicit schema) and are
// read with the schema's objects.
//
// Threads: GUI thread only.

#include "DatabaseReport.h"

class TIbFbDatabaseReport : public TDatabaseReport {
 public:
  void RefreshDatabase(TMetaDatabase* database, int flags) override;
  void AddSystemTriggerColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddSystemTriggerRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddSystemTriggerDetails(TReportPage* page, TMetaObject* object) override;
};

// Registers the class under its name ("TIbFbDatabaseReport") for the report wizard (once).
void RegisterIbFbDatabaseReport();
