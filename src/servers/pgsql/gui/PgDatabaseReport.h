#pragma once
// The documentation report of PostgreSQL databases: the base report (DatabaseReport.h) with the
// PostgreSQL properties of fields, indexes, foreign keys, triggers, rules, tables, parameters,
// functions, domains, aggregates, sequences, operators, types and languages in the list tables and
// on the object pages. Operators of one name get pages of their own (the function name joins the
// page name). Values of 64-bit properties are shown with all their digits.
//
// Threads: GUI thread only.

#include "DatabaseReport.h"

class TPgDatabaseReport : public TDatabaseReport {
 public:
  QString GetSafeObjectName(TMetaObject* object) override;

  void AddFieldColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddFieldRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddIndexColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddIndexRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddIndexDetails(TReportPage* page, TMetaObject* object) override;
  void AddForeignKeyColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddForeignKeyRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddForeignKeyDetails(TReportPage* page, TMetaObject* object) override;
  void AddTriggerColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddTriggerRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddTriggerDetails(TReportPage* page, TMetaObject* object) override;
  void AddRuleColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddRuleRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddRuleDetails(TReportPage* page, TMetaObject* object) override;
  void AddTableColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddTableRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddTableDetails(TReportPage* page, TMetaObject* object) override;
  void AddParameterColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddParameterRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddFunctionColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddFunctionRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddFunctionDetails(TReportPage* page, TMetaObject* object) override;
  void AddDomainColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddDomainRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddDomainDetails(TReportPage* page, TMetaObject* object) override;
  void AddAggregateColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddAggregateRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddAggregateDetails(TReportPage* page, TMetaObject* object) override;
  void AddGeneratorColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddGeneratorRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddGeneratorDetails(TReportPage* page, TMetaObject* object) override;
  void AddOperatorColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddOperatorRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddOperatorDetails(TReportPage* page, TMetaObject* object) override;
  void AddTypeColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddTypeRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddTypeDetails(TReportPage* page, TMetaObject* object) override;
  void AddLanguageColumns(TReportTable* table, TMetaObjectList* list) override;
  void AddLanguageRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) override;
  void AddLanguageDetails(TReportPage* page, TMetaObject* object) override;

  // The returns text of a function in a list: "Table of t", "Set of t" or the return type.
  QString FunctionReturnsText(TMetaObject* function);

 private:
  TReportTableCell* AddBooleanCell(TReportTableRow* row, bool value);
  // A right-aligned number with all its digits.
  TReportTableCell* AddNumberCell(TReportTableRow* row, qint64 value);
  void AddNumberPropertyRow(TReportPage* page, const QString& caption, qint64 value);
  void AddTableSpaceRow(TReportPage* page, const QString& name);
};

// Registers the class under its name ("TPgDatabaseReport") for the report wizard.
void RegisterPgDatabaseReport();
