#pragma once
// The documentation report of MySQL databases: the base report (DatabaseReport.h) with events as a
// kind of their own (enabled flag and schedule), the engine of tables in the table lists, and on the
// object pages the engine, the merge and FEDERATED options and the character set and collation of
// tables, the algorithm of views and the data access and determinism of routines.
//
// Secrets: the CONNECTION of a FEDERATED table may carry a remote account's password; the report
// shows it masked ("mysql://user:***@host/...").
//
// Threads: GUI thread only.

#include "DatabaseReport.h"

class TMyDatabaseReport : public TDatabaseReport {
 public:
  TListReportMethods GetListReportMethods(TMetaObjectList* list) override;
  TDetailsMethod GetObjectReportMethod(TMetaObject* object) override;
  // The events, which the database keeps beside its tables.
  void RefreshDatabase(TMetaDatabase* database, int flags) override;
  // The object's definition; a FEDERATED table's with its connection password masked.
  void GetObjectDefinition(TMetaObject* object, QString& text) override;

  void AddTableColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddTableRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddTableDetails(TReportPage* page, TMetaObject* object) override;
  void AddViewDetails(TReportPage* page, TMetaObject* object) override;
  void AddProcedureDetails(TReportPage* page, TMetaObject* object) override;
  void AddFunctionDetails(TReportPage* page, TMetaObject* object) override;

  void AddEventColumns(TReportTable* table, TMetaObjectList* list);
  void AddEventRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list);
  void AddEventDetails(TReportPage* page, TMetaObject* object);

  // The text with the password of every "scheme://user:password@..." address in it replaced by
  // "***"; any other text as it is.
  static QString MaskConnectionPassword(const QString& connection);

 private:
  void AddRoutineDetails(TReportPage* page, TMetaObject* object);
};

// Registers the class under its name ("TMyDatabaseReport") for the report wizard.
void RegisterMyDatabaseReport();
