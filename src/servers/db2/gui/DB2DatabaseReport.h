#pragma once
// The documentation report of DB2 databases: the base report (DatabaseReport.h) adapted to DB2
// objects. Tables show their tablespace and restrict-on-drop flag, views their check option and
// their read-only and valid flags, triggers their granularity instead of an enabled column, aliases
// their target as plain text, and the attribute lists of structured types a type column. External
// routines and structured types get pages of their own kind, without the base rows of functions
// (a "Returns" row).
//
// Captions use the metadata engine's localization.
//
// Threads: GUI thread only.

#include "DatabaseReport.h"

class TDB2DatabaseReport : public TDatabaseReport {
 public:
  TListReportMethods GetListReportMethods(TMetaObjectList* list) override;
  TDetailsMethod GetObjectReportMethod(TMetaObject* object) override;
  void AddTriggerColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddTriggerRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddSynonymRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddTriggerDetails(TReportPage* page, TMetaObject* object) override;
  void AddTableDetails(TReportPage* page, TMetaObject* object) override;
  void AddViewDetails(TReportPage* page, TMetaObject* object) override;
  void AddSynonymDetails(TReportPage* page, TMetaObject* object) override;

 protected:
  QString Caption(const QString& key, const QString& defaultText) const override;
  // The rows of external procedures, functions and methods: the routine options are not read from
  // the catalog yet, so their pages carry the common rows only.
  virtual void AddExternalRoutineDetails(TReportPage* page, TMetaObject* object);
  // The rows of structured types: the type hierarchy is not read from the catalog yet.
  virtual void AddStructuredTypeDetails(TReportPage* page, TMetaObject* object);
};

// Registers the class under its name ("TDB2DatabaseReport") for the report wizard.
void RegisterDB2DatabaseReport();
