/*
 * Supplies the DB2 parts of the report: which columns a list table gets, which cells fill its rows
 * and which property rows stand on an object's page. Two methods choose handlers by class,
 * GetListReportMethods for lists and GetObjectReportMethod for single objects, and leave other
 * classes to the base report. The table and view overrides add to the base rows, while the trigger
 * and synonym overrides replace them. The helpers at the top turn an object into display text and
 * return empty text for a class they don't know, so callers need no check of their own.
 */
#include "DB2DatabaseReport.h"

#include "DB2Objects.h"
#include "MetaSQLText.h"

namespace {

// Used by both the trigger list and the trigger page, so the two show the same wording.
QString TriggerTiming(TMetaObject* object) {
  auto* trigger = dynamic_cast<TDB2Trigger*>(object);
  return trigger ? TDB2Trigger::TimingCaption(trigger->GetTiming()) : QString();
}

// A target in schema HR named EMP gives "HR.EMP"; without a schema it gives just "EMP". The parts
// are joined without quoting, so the result is for display and not for use in SQL.
QString AliasTarget(TMetaObject* object) {
  auto* alias = dynamic_cast<TDB2Synonym*>(object);
  if (!alias || alias->BaseObjectName.isEmpty()) return QString();
  return alias->BaseSchemaName.isEmpty() ? alias->BaseObjectName
                                         : alias->BaseSchemaName + QLatin1Char('.') + alias->BaseObjectName;
}

// The codes count from 1. Zero or an unknown code gives empty text, so the page shows no option
// rather than a wrong one.
QString CheckOptionText(int option) {
  switch (option) {
    case 1:
      return QStringLiteral("None");
    case 2:
      return QStringLiteral("Local");
    case 3:
      return QStringLiteral("Cascaded");
    default:
      return QString();
  }
}

}  // namespace

QString TDB2DatabaseReport::Caption(const QString& key, const QString& defaultText) const {
  QString text;
  LocalizeMetaText(key, defaultText, text);
  return text;
}

TDatabaseReport::TListReportMethods TDB2DatabaseReport::GetListReportMethods(TMetaObjectList* list) {
  // The choice rests on the list's item class, not on its items, so an empty list gets the same
  // column. The two functions returned belong together: the first adds one column and the second
  // must add one cell per row. Both capture this, so they may be called only while the report
  // exists.
  if (list->GetItemClass().InheritsFrom(TDB2UDSAttribute::ClassRef()))
    return {[this](TReportTable* table, TMetaObjectList*) {
              table->AddColumn(Caption(QStringLiteral("langType"), QStringLiteral("Type")), 20, euPercent);
            },
            [this](TReportTableRow* row, TMetaObject* object, TMetaObjectList*) {
              // The cell is added even when the cast fails and the text is empty, which keeps the
              // row in step with the table's single extra column.
              QString text;
              if (auto* typed = dynamic_cast<TMetaField*>(object)) typed->GetDataTypeText(text);
              AddCell(row, text);
            }};
  return TDatabaseReport::GetListReportMethods(list);
}

// These kinds are caught before the base dispatch, which would otherwise choose their page. As
// with the list methods, the returned function holds a pointer to this report.
TDatabaseReport::TDetailsMethod TDB2DatabaseReport::GetObjectReportMethod(TMetaObject* object) {
  if (dynamic_cast<TDB2ExternalProcedure*>(object) || dynamic_cast<TDB2ExternalFunction*>(object) ||
      dynamic_cast<TDB2ExternalMethod*>(object))
    return [this](TReportPage* page, TMetaObject* o) { AddExternalRoutineDetails(page, o); };
  if (dynamic_cast<TDB2UDSType*>(object))
    return [this](TReportPage* page, TMetaObject* o) { AddStructuredTypeDetails(page, o); };
  return TDatabaseReport::GetObjectReportMethod(object);
}

void TDB2DatabaseReport::AddExternalRoutineDetails(TReportPage* page, TMetaObject* object) {
  // The options are reached through an interface, so one method serves procedures, functions and
  // methods alike.
  auto* routine = dynamic_cast<IDB2RoutineOptionsInf*>(object);
  if (!routine) return;
  const TDB2RoutineOptions& options = routine->GetRoutineOptions();
  const QStringList& languages = TDB2RoutineOptions::LanguageTexts();
  AddPropertyRow(page, Caption(QStringLiteral("langExtName"), QStringLiteral("External name")),
                 options.Implementation, nullptr);
  // Language is a 1-based position in a 0-based list: 1 reads languages[0], and the highest valid
  // value equals the list's size. The range test keeps 0 and larger values from indexing outside
  // the list; they give empty text.
  AddPropertyRow(page, Caption(QStringLiteral("langLanguage"), QStringLiteral("Language")),
                 options.Language >= 1 && options.Language <= languages.size() ? languages[options.Language - 1]
                                                                               : QString(),
                 nullptr);
  AddBooleanPropertyRow(page, Caption(QStringLiteral("langDeterministic"), QStringLiteral("Deterministic")),
                        options.Deterministic, nullptr);
}

void TDB2DatabaseReport::AddStructuredTypeDetails(TReportPage* page, TMetaObject* object) {
  auto* type = dynamic_cast<TDB2UDSType*>(object);
  if (!type) return;
  // Stays empty when the type has no representation type, and the row is then added with empty
  // text.
  QString representation;
  if (TDB2DataType* reference = type->GetRepresentationType()) reference->GetSQLClause(representation);
  AddPropertyRow(page, Caption(QStringLiteral("langSuperType"), QStringLiteral("Super type")), type->GetSuperType(),
                 nullptr);
  AddPropertyRow(page, Caption(QStringLiteral("langRootType"), QStringLiteral("Root type")), type->GetRootType(),
                 nullptr);
  AddPropertyRow(page, Caption(QStringLiteral("langRepresentationType"), QStringLiteral("Representation type")),
                 representation, nullptr);
}

// The base method isn't called, so these two columns stand in place of its own. AddTriggerRow must
// add its cells in the same order, events and then type.
void TDB2DatabaseReport::AddTriggerColumns(TReportTable* table, TMetaObjectList*) {
  table->AddColumn(Caption(QStringLiteral("langEvents"), QStringLiteral("Events")), 20, euPercent);
  table->AddColumn(Caption(QStringLiteral("langType"), QStringLiteral("Type")), 20, euPercent);
}

void TDB2DatabaseReport::AddTriggerRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList*) {
  AddCell(row, TriggerEvents(object));
  AddCell(row, TriggerTiming(object));
}

void TDB2DatabaseReport::AddSynonymRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList*) {
  AddCell(row, AliasTarget(object));
}

// The base rows are left out here too. The parent row comes first and is the one row given a page,
// that of the parent; the others pass null. A trigger without a parent starts with its events.
void TDB2DatabaseReport::AddTriggerDetails(TReportPage* page, TMetaObject* object) {
  if (TMetaObject* parent = object->GetParentObject())
    AddPropertyRow(page, parent->GetKindCaption(), parent->GetName(), GetObjectPage(parent, true));
  AddPropertyRow(page, Caption(QStringLiteral("langEvents"), QStringLiteral("Events")), TriggerEvents(object),
                 nullptr);
  AddPropertyRow(page, Caption(QStringLiteral("langType"), QStringLiteral("Type")), TriggerTiming(object),
                 nullptr);
  auto* trigger = dynamic_cast<TDB2Trigger*>(object);
  AddPropertyRow(page, Caption(QStringLiteral("langGranularity"), QStringLiteral("Granularity")),
                 trigger ? TDB2Trigger::GranularityCaption(trigger->GetGranularity()) : QString(), nullptr);
}

void TDB2DatabaseReport::AddTableDetails(TReportPage* page, TMetaObject* object) {
  // The common rows come first and the DB2 rows follow. A table that isn't a TDB2Table ends with
  // the common rows.
  TDatabaseReport::AddTableDetails(page, object);
  auto* table = dynamic_cast<TDB2Table*>(object);
  if (!table) return;
  // Storage and table options may both be missing: no storage gives an empty tablespace, and no
  // options count as no restriction on drop.
  AddPropertyRow(page, Caption(QStringLiteral("langTableSpace"), QStringLiteral("Tablespace")),
                 table->GetStorage() ? table->GetStorage()->DataTableSpace : QString(), nullptr);
  AddBooleanPropertyRow(page,
                        Caption(QStringLiteral("langRestrictOnDrop"), QStringLiteral("Restrict on drop")),
                        table->GetTableOptions() && table->GetTableOptions()->GetRestrictOnDrop(), nullptr);
}

void TDB2DatabaseReport::AddViewDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddViewDetails(page, object);
  // Views and materialized query tables each carry view options but are reached through separate
  // casts. An object that is neither, or has no options, keeps only the base rows.
  TDB2ViewOptions* options = nullptr;
  if (auto* view = dynamic_cast<TDB2View*>(object))
    options = view->GetViewOptions();
  else if (auto* mq = dynamic_cast<TDB2MQTable*>(object))
    options = mq->GetViewOptions();
  if (!options) return;
  AddPropertyRow(page, Caption(QStringLiteral("langCheckOption"), QStringLiteral("Check option")),
                 CheckOptionText(options->GetCheckOption()), nullptr);
  AddBooleanPropertyRow(page, Caption(QStringLiteral("langReadOnly"), QStringLiteral("Read-Only")),
                        options->ReadOnly, nullptr);
  // The valid flag comes from the object itself, not from its options, yet it is shown only when
  // options were found because of the return above.
  AddBooleanPropertyRow(page, Caption(QStringLiteral("langValid"), QStringLiteral("Valid")),
                        object->IsValid(), nullptr);
}

void TDB2DatabaseReport::AddSynonymDetails(TReportPage* page, TMetaObject* object) {
  AddPropertyRow(page, Caption(QStringLiteral("langObject"), QStringLiteral("Object")), AliasTarget(object),
                 nullptr);
}

void RegisterDB2DatabaseReport() {
  // The function captures nothing and makes a new report on every call; the caller owns it.
  RegisterDatabaseReportClass(QStringLiteral("TDB2DatabaseReport"), [] { return std::make_unique<TDB2DatabaseReport>(); });
}
