/*
 * Widens the base report's tables with SQLite columns: the overrides let the base write its part
 * first and append their own cells at the end. A column method and the row method of the same kind
 * form a pair, so both must append the same cells in the same order. For fields both also ask
 * IsTableList, which keeps header and rows equally wide.
 */
#include "SQLiteDatabaseReport.h"

#include "SlObjects.h"

namespace {

// The owner of the list decides, not its items; a list without an owner, or owned by something
// other than a table, keeps the base columns.
bool IsTableList(TMetaObjectList* list) {
  return dynamic_cast<TMetaTable*>(list->GetOwnerObject()) != nullptr;
}

QString WhenExpression(TMetaObject* object) {
  auto* trigger = dynamic_cast<TSlTrigger*>(object);
  return trigger ? trigger->WhenCondition : QString();
}

}  // namespace

void TSQLiteDatabaseReport::AddFieldColumns(TReportTable* table, TMetaObjectList* list) {
  TDatabaseReport::AddFieldColumns(table, list);
  if (!IsTableList(list)) return;
  table->AddColumn(QStringLiteral("Collate"), 15, euPercent);
  table->AddColumn(QStringLiteral("Check"), 15, euPercent);
  table->AddColumn(QStringLiteral("On Conflict"), 20, euPercent);
}

void TSQLiteDatabaseReport::AddFieldRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddFieldRow(row, object, list);
  if (!IsTableList(list)) return;
  // An object of another class still gets its three cells, left empty, so the row keeps the width
  // of the header.
  auto* field = dynamic_cast<TSlField*>(object);
  AddCell(row, field ? field->GetCollation() : QString());
  AddCell(row, field ? field->GetCheckExpression() : QString());
  // One clause per line: the entries stand apart by line breaks, never by mark-up in the text.
  TReportTableCell* cell = TReportTableCell::Create(row);
  const QStringList entries = field ? field->GetConflictSummary() : QStringList();
  if (entries.isEmpty()) cell->Elements.AddText(QString());
  for (int i = 0; i < entries.size(); ++i) {
    // The break goes before an entry, not after it: two entries give text, break, text, with no
    // blank line at the end.
    if (i > 0) cell->Elements.AddNewLine();
    cell->Elements.AddText(entries.at(i));
  }
}

void TSQLiteDatabaseReport::AddTriggerColumns(TReportTable* table, TMetaObjectList* list) {
  TDatabaseReport::AddTriggerColumns(table, list);
  table->AddColumn(QStringLiteral("When expression"), 7, euPercent);
}

void TSQLiteDatabaseReport::AddTriggerRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddTriggerRow(row, object, list);
  AddCell(row, WhenExpression(object));
}

void TSQLiteDatabaseReport::AddTriggerDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddTriggerDetails(page, object);
  AddPropertyRow(page, QStringLiteral("When expression"), WhenExpression(object), nullptr);
}

void RegisterSQLiteDatabaseReport() {
  RegisterDatabaseReportClass(QStringLiteral("TSQLiteDatabaseReport"), [] { return std::make_unique<TSQLiteDatabaseReport>(); });
}
