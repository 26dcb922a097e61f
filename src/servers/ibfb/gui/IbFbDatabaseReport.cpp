/*
 * Adds Firebird's database triggers, DDL triggers and roles to the base documentation report. The
 * refresh loads these lists along with the base objects, and the hooks then supply the columns,
 * rows and details of the triggers. Columns and row cells are matched by position alone, so both
 * hooks must keep the same number and order.
 */
#include "IbFbDatabaseReport.h"

#include "DBAIbFbSystemTrigger.h"
#include "IbFbDatabase.h"

#include <mutex>

void TIbFbDatabaseReport::RefreshDatabase(TMetaDatabase* database, int flags) {
  TDatabaseReport::RefreshDatabase(database, flags);
  // A database of another class gets the base refresh only.
  auto* firebird = dynamic_cast<TIbFbDatabase*>(database);
  if (!firebird) return;
  // A list the server lacks (database triggers before 2.1, DDL triggers before 3.0) is left empty.
  for (TMetaObjectList* list : {firebird->GetDatabaseTriggers(), firebird->GetDDLTriggers(), firebird->GetGroups()})
    if (list && list->NeedsRefresh()) list->Refresh(flags, TMetadataFilter());
}

void TIbFbDatabaseReport::AddSystemTriggerColumns(TReportTable* table, TMetaObjectList*) {
  // These three widths take 34 percent of the table. AddSystemTriggerRow must add its cells in
  // this same order: enabled, events, position.
  table->AddColumn(Caption("langEnabled", "Enabled"), 7, euPercent);
  table->AddColumn(Caption("langEvents", "Events"), 20, euPercent);
  table->AddColumn(Caption("langPosition", "Position"), 7, euPercent);
}

void TIbFbDatabaseReport::AddSystemTriggerRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList*) {
  auto* trigger = dynamic_cast<TIbFbCommonSystemTrigger*>(object);
  if (!trigger) {
    // A foreign trigger in the list still gets one cell per column.
    FillBooleanCell(TReportTableCell::Create(row), false);
    AddCell(row, QString());
    AddCell(row, QString());
    return;
  }
  FillBooleanCell(TReportTableCell::Create(row), trigger->IsActive());
  QString events = TriggerEvents(trigger);
  // With timing "AFTER" and events "CREATE TABLE" the cell reads "AFTER CREATE TABLE".
  if (auto* ddl = dynamic_cast<TIbFbDDLTrigger*>(trigger)) events = ddl->GetTimingText() + u' ' + events;
  AddCell(row, events);
  AddCell(row, QString::number(trigger->GetPosition()));
}

void TIbFbDatabaseReport::AddSystemTriggerDetails(TReportPage* page, TMetaObject* object) {
  // The base has to build the page first, since the Type row removed below is one that it adds.
  TDatabaseReport::AddSystemTriggerDetails(page, object);
  auto* trigger = dynamic_cast<TIbFbCommonSystemTrigger*>(object);
  if (!trigger) return;
  AddIntegerPropertyRow(page, Caption("langPosition", "Position"), trigger->GetPosition(), nullptr);
  if (dynamic_cast<TIbFbDatabaseTrigger*>(trigger)) RemovePropertyRow(page, Caption("langType", "Type"));
}

void RegisterIbFbDatabaseReport() {
  // Repeated calls register nothing twice, even from several threads.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterDatabaseReportClass(QStringLiteral("TIbFbDatabaseReport"),
                                [] { return std::make_unique<TIbFbDatabaseReport>(); });
  });
}
