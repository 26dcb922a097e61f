#include "MyDatabaseReport.h"

#include "MyDatabase.h"
#include "MyEvents.h"
#include "MyRoutines.h"
#include "MyTables.h"
#include "MyViews.h"

#include <QRegularExpression>

namespace {

QString DisplayText(TCustomObjectProperties* property) {
  QString text;
  if (property) property->GetDisplayText(text);
  return text;
}

// The engine's caption of the table's server; "ENGINE" without a MySQL table to ask.
QString EngineCaption(TMetaObject* object) {
  auto* table = dynamic_cast<TMyTable*>(object);
  return table ? table->GetEngine()->GetCaption() : QStringLiteral("ENGINE");
}

TMyTable* NearestTable(TMetaObject* object) {
  for (TVGObject* o = object; o; o = o->GetParent())
    if (auto* table = dynamic_cast<TMyTable*>(o)) return table;
  return nullptr;
}

}  // namespace

TDatabaseReport::TListReportMethods TMyDatabaseReport::GetListReportMethods(TMetaObjectList* list) {
  if (dynamic_cast<TMyEvents*>(list))
    return {[this](TReportTable* t, TMetaObjectList* l) { AddEventColumns(t, l); },
            [this](TReportTableRow* r, TMetaObject* o, TMetaObjectList* l) { AddEventRow(r, o, l); }};
  return TDatabaseReport::GetListReportMethods(list);
}

TDatabaseReport::TDetailsMethod TMyDatabaseReport::GetObjectReportMethod(TMetaObject* object) {
  if (dynamic_cast<TMyEvent*>(object))
    return [this](TReportPage* p, TMetaObject* o) { AddEventDetails(p, o); };
  return TDatabaseReport::GetObjectReportMethod(object);
}

void TMyDatabaseReport::RefreshDatabase(TMetaDatabase* database, int flags) {
  TDatabaseReport::RefreshDatabase(database, flags);
  if (auto* mysql = dynamic_cast<TMyDatabase*>(database))
    if (TMyEvents* events = mysql->GetEvents()) events->Refresh(flags, TMetadataFilter());
}

void TMyDatabaseReport::GetObjectDefinition(TMetaObject* object, QString& text) {
  TDatabaseReport::GetObjectDefinition(object, text);
  auto* table = dynamic_cast<TMyTable*>(object);
  if (table && table->GetEngine()->IsFederated()) text = MaskConnectionPassword(text);
}

void TMyDatabaseReport::AddEventColumns(TReportTable* table, TMetaObjectList*) {
  table->AddColumn(Caption("langEnabled", "Enabled"), 7, euPercent);
  table->AddColumn(Caption("langSchedule", "Schedule"), 20, euPercent);
}

void TMyDatabaseReport::AddEventRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList*) {
  auto* event = dynamic_cast<TMyEvent*>(object);
  FillBooleanCell(TReportTableCell::Create(row), event && event->GetEnabled());
  AddCell(row, event ? event->GetSchedule().GetDisplayText() : QString());
}

void TMyDatabaseReport::AddEventDetails(TReportPage* page, TMetaObject* object) {
  auto* event = dynamic_cast<TMyEvent*>(object);
  if (!event) return;
  AddBooleanPropertyRow(page, Caption("langEnabled", "Enabled"), event->GetEnabled(), nullptr);
  AddBooleanPropertyRow(page, Caption("langPreserveOnCompletion", "Preserve on completion"),
                        event->GetPreserve(), nullptr);
  AddPropertyRow(page, Caption("langSchedule", "Schedule"), event->GetSchedule().GetDisplayText(), nullptr);
}

void TMyDatabaseReport::AddTableColumns(TReportTable* table, TMetaObjectList* list) {
  TDatabaseReport::AddTableColumns(table, list);
  // The caption depends on the server (TYPE before 4.1): the list's first table answers it.
  TMetaObject* first = list && list->GetCount() > 0 ? list->GetMetaItem(0) : nullptr;
  table->AddColumn(EngineCaption(first), 20, euPercent);
}

void TMyDatabaseReport::AddTableRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddTableRow(row, object, list);
  auto* table = dynamic_cast<TMyTable*>(object);
  AddCell(row, table ? DisplayText(table->GetEngine()) : QString());
}

QString TMyDatabaseReport::MaskConnectionPassword(const QString& connection) {
  static const QRegularExpression address(
      QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^:/@'\\s]*):[^@/'\\s]*@"));
  QString text = connection;
  return text.replace(address, QStringLiteral("\\1:***@"));
}

void TMyDatabaseReport::AddTableDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddTableDetails(page, object);
  TMyTable* table = NearestTable(object);
  if (!table) return;
  TMyCustomTableProperties* properties = table->GetMyProperties();
  TMyTableEngine* engine = properties->GetEngine();
  AddPropertyRow(page, engine->GetCaption(), DisplayText(engine), nullptr);
  if (engine->IsMergeMyISAM()) {
    AddPropertyRow(page, Caption("langInsertMethod", "Insert method"),
                   DisplayText(properties->GetInsertMethod()), nullptr);
    AddPropertyRow(page, Caption("langUnionTables", "Union tables"), properties->GetUnionTables()->GetValue(),
                   nullptr);
  } else if (table->IsServerVersion(5, 0, 0, 0) && engine->IsFederated()) {
    AddPropertyRow(page, Caption("langConnection", "Connection"),
                   MaskConnectionPassword(properties->GetConnection()->GetValue()), nullptr);
  }
  if (table->IsServerVersion(4, 1, 0, 0)) {
    TMyNationalOptions* national = properties->GetNationalOptions();
    AddPropertyRow(page, Caption("langCharacterSet", "Character set"),
                   national->GetCharacterSet()->GetValue(), nullptr);
    AddPropertyRow(page, Caption("langCollation", "Collation"), national->GetCollation()->GetValue(),
                   nullptr);
  }
}

void TMyDatabaseReport::AddViewDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddViewDetails(page, object);
  if (auto* view = dynamic_cast<TMyView*>(object))
    AddPropertyRow(page, Caption("langAlgorithm", "Algorithm"),
                   DisplayText(view->GetMyProperties()->GetAlgorithm()), nullptr);
}

void TMyDatabaseReport::AddRoutineDetails(TReportPage* page, TMetaObject* object) {
  const TMyRoutineTraits* traits = nullptr;
  if (auto* procedure = dynamic_cast<TMyProcedure*>(object)) traits = &procedure->Traits;
  if (auto* function = dynamic_cast<TMyFunction*>(object)) traits = &function->Traits;
  if (!traits) return;
  AddPropertyRow(page, Caption("langDataAccess", "Data access"), traits->DataAccess, nullptr);
  AddBooleanPropertyRow(page, Caption("langDeterministic", "Deterministic"), traits->Deterministic, nullptr);
}

void TMyDatabaseReport::AddProcedureDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddProcedureDetails(page, object);
  AddRoutineDetails(page, object);
}

void TMyDatabaseReport::AddFunctionDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddFunctionDetails(page, object);
  AddRoutineDetails(page, object);
}

void RegisterMyDatabaseReport() {
  RegisterDatabaseReportClass(QStringLiteral("TMyDatabaseReport"),
                              [] { return std::make_unique<TMyDatabaseReport>(); });
}
