#pragma once
// The documentation report of SQLite databases: the base report (DatabaseReport.h) with the
// column constraints of SQLite in the field tables (collation, CHECK expression and the ON CONFLICT
// clauses, one per line) and the WHEN expression of triggers.
//
// Threads: GUI thread only.

#include "DatabaseReport.h"

class TSQLiteDatabaseReport : public TDatabaseReport {
 public:
  void AddFieldColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddFieldRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddTriggerColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddTriggerRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddTriggerDetails(TReportPage* page, TMetaObject* object) override;
};

// Registers the class under its name ("TSQLiteDatabaseReport") for the report wizard.
void RegisterSQLiteDatabaseReport();
