/*
 * Adds PostgreSQL's own columns and properties to the pages of the general database report. For a
 * kind of object, one method declares the columns of the list table, one writes the cells of a
 * row, and one writes the property rows of the object's own page; fields and parameters have no
 * details method here. The overrides call their base first, so the PostgreSQL part follows the
 * general one. Cells are matched to columns by position alone, which is why the row methods also
 * write cells when an object is not of the expected class, while the details methods simply
 * return. RegisterPgDatabaseReport makes the report available under its class name.
 */
#include "PgDatabaseReport.h"

#include "MetaConstraints.h"
#include "PgConstraints.h"
#include "PgDataTypes.h"
#include "PgDatabase.h"
#include "PgIndexes.h"
#include "PgInheritance.h"
#include "PgOperators.h"
#include "PgRoutines.h"
#include "PgRules.h"
#include "PgTables.h"
#include "PgTriggers.h"
#include "PgTypes.h"

namespace {

// Null when there is no object, when it has no database, or when its database is not a PostgreSQL
// one, so callers need a single null test.
TPgDatabase* PgDatabaseOf(TMetaObject* object) {
  return object ? dynamic_cast<TPgDatabase*>(object->GetDatabase()) : nullptr;
}

// Tablespaces came with 8.0.
bool SupportsTableSpaces(TMetaObject* object) {
  // An object outside a PostgreSQL database counts as having no tablespaces.
  TPgDatabase* database = PgDatabaseOf(object);
  return database && database->AtLeast(8, 0);
}

// Accepts a null type and gives an empty text for it, which lets AggregateTexts and OperatorTexts
// pass on optional types without testing them.
QString TypeText(TMetaDataType* type) {
  QString text;
  if (type) type->GetSQLClause(text);
  return text;
}

// Joins the names of the parent tables, so parents a and b read "a, b". A table with neither
// parents nor a partition parent gives an empty text.
QString InheritsFromText(TPgTable* table) {
  QStringList names;
  if (TMetaObjectList* parents = table->GetParentTables())
    for (int i = 0; i < parents->GetCount(); ++i) names << parents->GetItem(i)->GetName();
  // A partition whose parent list is missing or empty still names its parent through the name
  // stored with it.
  if (names.isEmpty() && table->IsPartition()) names << table->GetParentTableName();
  return names.join(QStringLiteral(", "));
}

// The Subject shown for a trigger is the name of its scope; list and details page both take it
// from here so that they agree.
QString SubjectText(TPgTrigger* trigger) {
  return TMetaTrigger::GetScopeName(trigger->GetScope());
}

// The domain's CHECK conditions, one per line.
QString DomainConstraintText(TPgDomain* domain) {
  // Entries of the list that are not CHECK constraints are passed over. The line break stands
  // between conditions, with none after the last.
  QStringList conditions;
  if (TMetaObjectList* checks = domain->GetChecks())
    for (int i = 0; i < checks->GetCount(); ++i)
      if (auto* check = dynamic_cast<TMetaCheck*>(checks->GetItem(i))) conditions << check->GetCondition();
  return conditions.join(QStringLiteral("\r\n"));
}

}  // namespace

// Operators of one name can exist for different operand types, so the function name is added to
// tell their pages apart. An operator with the function int4pl gets the base name followed by
// "_(int4pl)"; other objects keep the base name.
QString TPgDatabaseReport::GetSafeObjectName(TMetaObject* object) {
  QString name = TDatabaseReport::GetSafeObjectName(object);
  if (auto* op = dynamic_cast<TPgOperator*>(object)) {
    QString function = op->GetFunctionName();
    // The same characters the base keeps out of page names.
    static const char* const unsafe = "\\/:*?<>|\"#";
    static const char* const safe = "1234567890";
    // The two strings are paired by position and must stay equally long, since the loop ends with
    // the first one. A slash, second in the list, becomes 2 and a colon, third, becomes 3, so
    // "a:b" turns into "a3b".
    for (int i = 0; unsafe[i]; ++i) function.replace(QLatin1Char(unsafe[i]), QLatin1Char(safe[i]));
    name += QStringLiteral("_(") + function + QLatin1Char(')');
  }
  return name;
}

// Creates the cell in the row and lets FillBooleanCell draw the value. False also fills its cell,
// so the row keeps its count.
TReportTableCell* TPgDatabaseReport::AddBooleanCell(TReportTableRow* row, bool value) {
  TReportTableCell* cell = TReportTableCell::Create(row);
  FillBooleanCell(cell, value);
  return cell;
}

// Numbers are right-aligned and written as plain digits, without group separators.
TReportTableCell* TPgDatabaseReport::AddNumberCell(TReportTableRow* row, qint64 value) {
  return TReportTableCell::Create(row, eaRight, QString::number(value));
}

// The counterpart of AddNumberCell for an object's own page, with the same plain digits.
void TPgDatabaseReport::AddNumberPropertyRow(TReportPage* page, const QString& caption, qint64 value) {
  AddPropertyRow(page, caption, QString::number(value), nullptr);
}

// ---- fields ----

void TPgDatabaseReport::AddFieldColumns(TReportTable* table, TMetaObjectList* list) {
  TDatabaseReport::AddFieldColumns(table, list);
  // The owner of the list decides, so the columns of a view get no Inherits From column. The list
  // is used without a test and must not be null.
  if (dynamic_cast<TPgTable*>(list->GetOwnerObject()))
    table->AddColumn(Caption("langInheritsFrom", "Inherits From"), 15, euPercent);
}

void TPgDatabaseReport::AddFieldRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddFieldRow(row, object, list);
  // Repeats the test of AddFieldColumns, so the row has a cell here exactly when the column was
  // declared.
  if (dynamic_cast<TPgTable*>(list->GetOwnerObject())) AddCell(row, QString());
}

// ---- indexes ----

void TPgDatabaseReport::AddIndexColumns(TReportTable* table, TMetaObjectList* list) {
  // The base columns come first, and AddIndexRow relies on that: it too calls its base before
  // adding four cells in this same order.
  TDatabaseReport::AddIndexColumns(table, list);
  table->AddColumn(Caption("langAccessMethod", "Access Method"), 10, euPercent);
  table->AddColumn(Caption("langConstraint", "Constraint"), 10, euPercent);
  table->AddColumn(Caption("langFunctionName", "Function Name"), 10, euPercent);
  table->AddColumn(Caption("langOperatorClass", "Operator Class"), 10, euPercent);
}

void TPgDatabaseReport::AddIndexRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddIndexRow(row, object, list);
  // For an index of another class the cast gives null and four empty cells are written, which
  // keeps the row as wide as the header.
  auto* index = dynamic_cast<TPgIndex*>(object);
  AddCell(row, index ? index->GetAccessMethod() : QString());
  AddCell(row, index ? index->GetConstraintName() : QString());
  AddCell(row, index ? index->GetFunctionName() : QString());
  AddCell(row, index ? index->GetOperatorClass() : QString());
}

void TPgDatabaseReport::AddIndexDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddIndexDetails(page, object);
  auto* index = dynamic_cast<TPgIndex*>(object);
  // A property row carries its own caption, so nothing has to be padded here as it is in
  // AddIndexRow.
  if (!index) return;
  AddPropertyRow(page, Caption("langAccessMethod", "Access Method"), index->GetAccessMethod(), nullptr);
  AddPropertyRow(page, Caption("langConstraint", "Constraint"), index->GetConstraintName(), nullptr);
  AddPropertyRow(page, Caption("langFunctionName", "Function Name"), index->GetFunctionName(), nullptr);
  AddPropertyRow(page, Caption("langOperatorClass", "Operator Class"), index->GetOperatorClass(), nullptr);
}

// ---- foreign keys ----

void TPgDatabaseReport::AddForeignKeyColumns(TReportTable* table, TMetaObjectList* list) {
  // A column added here needs its cell at the same place in AddForeignKeyRow, and a property row
  // in AddForeignKeyDetails if it is to show on the key's page too.
  TDatabaseReport::AddForeignKeyColumns(table, list);
  table->AddColumn(Caption("langDeferrable", "Deferrable"), 10, euPercent);
  table->AddColumn(Caption("langInitDeferred", "Initially Deferred"), 12, euPercent);
  table->AddColumn(Caption("langMatchType", "Match Type"), 12, euPercent);
}

void TPgDatabaseReport::AddForeignKeyRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddForeignKeyRow(row, object, list);
  auto* key = dynamic_cast<TPgForeignKey*>(object);
  // The null test comes first in each condition, so a key of another class shows as false and is
  // not dereferenced.
  AddBooleanCell(row, key && key->IsDeferrable());
  AddBooleanCell(row, key && key->IsInitiallyDeferred());
  AddCell(row, key ? key->GetMatchTypeText() : QString());
}

void TPgDatabaseReport::AddForeignKeyDetails(TReportPage* page, TMetaObject* object) {
  // What the base writes stays on the page even if the cast below fails.
  TDatabaseReport::AddForeignKeyDetails(page, object);
  auto* key = dynamic_cast<TPgForeignKey*>(object);
  if (!key) return;
  AddBooleanPropertyRow(page, Caption("langDeferrable", "Deferrable"), key->IsDeferrable(), nullptr);
  AddBooleanPropertyRow(page, Caption("langInitDeferred", "Initially Deferred"), key->IsInitiallyDeferred(), nullptr);
  AddPropertyRow(page, Caption("langMatchType", "Match Type"), key->GetMatchTypeText(), nullptr);
}

// ---- triggers ----

void TPgDatabaseReport::AddTriggerColumns(TReportTable* table, TMetaObjectList* list) {
  // Five columns follow those of the base; AddTriggerRow fills them in the order function,
  // arguments, the two deferral flags, subject.
  TDatabaseReport::AddTriggerColumns(table, list);
  table->AddColumn(Caption("langFunctionName", "Function Name"), 20, euPercent);
  table->AddColumn(Caption("langArguments", "Arguments"), 20, euPercent);
  table->AddColumn(Caption("langDeferrable", "Deferrable"), 20, euPercent);
  table->AddColumn(Caption("langInitDeferred", "Initially Deferred"), 20, euPercent);
  table->AddColumn(Caption("langSubject", "Subject"), 20, euPercent);
}

void TPgDatabaseReport::AddTriggerRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddTriggerRow(row, object, list);
  auto* trigger = dynamic_cast<TPgTrigger*>(object);
  // Text cells fall back to an empty text and boolean cells to false, so a trigger of another
  // class still yields five cells.
  AddCell(row, trigger ? trigger->GetFunctionName() : QString());
  AddCell(row, trigger ? trigger->GetArgumentsText() : QString());
  AddBooleanCell(row, trigger && trigger->IsDeferrable());
  AddBooleanCell(row, trigger && trigger->IsInitiallyDeferred());
  AddCell(row, trigger ? SubjectText(trigger) : QString());
}

void TPgDatabaseReport::AddTriggerDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddTriggerDetails(page, object);
  auto* trigger = dynamic_cast<TPgTrigger*>(object);
  if (!trigger) return;
  // The arguments stand before the function name here, the reverse of the list. That is harmless,
  // as the caption travels with each value.
  AddPropertyRow(page, Caption("langArguments", "Arguments"), trigger->GetArgumentsText(), nullptr);
  AddPropertyRow(page, Caption("langFunctionName", "Function Name"), trigger->GetFunctionName(), nullptr);
  AddBooleanPropertyRow(page, Caption("langDeferrable", "Deferrable"), trigger->IsDeferrable(), nullptr);
  AddBooleanPropertyRow(page, Caption("langInitDeferred", "Initially Deferred"), trigger->IsInitiallyDeferred(),
                        nullptr);
  AddPropertyRow(page, Caption("langSubject", "Subject"), SubjectText(trigger), nullptr);
}

// ---- rules ----

void TPgDatabaseReport::AddRuleColumns(TReportTable* table, TMetaObjectList* list) {
  // The two columns pair with the two cells at the end of AddRuleRow: the boolean first, then the
  // condition text.
  TDatabaseReport::AddRuleColumns(table, list);
  table->AddColumn(Caption("langInstead", "Instead"), 20, euPercent);
  table->AddColumn(Caption("langCondition", "Condition"), 20, euPercent);
}

void TPgDatabaseReport::AddRuleRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddRuleRow(row, object, list);
  auto* rule = dynamic_cast<TPgRule*>(object);
  // A rule of another class shows as not INSTEAD and with an empty condition.
  AddBooleanCell(row, rule && rule->IsInstead());
  AddCell(row, rule ? rule->GetCondition() : QString());
}

void TPgDatabaseReport::AddRuleDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddRuleDetails(page, object);
  auto* rule = dynamic_cast<TPgRule*>(object);
  // The same two values as in the list, written for PostgreSQL rules alone.
  if (!rule) return;
  AddBooleanPropertyRow(page, Caption("langInstead", "Instead"), rule->IsInstead(), nullptr);
  AddPropertyRow(page, Caption("langCondition", "Condition"), rule->GetCondition(), nullptr);
}

// ---- tables ----

void TPgDatabaseReport::AddTableColumns(TReportTable* table, TMetaObjectList* list) {
  TDatabaseReport::AddTableColumns(table, list);
  table->AddColumn(Caption("langInheritsFrom", "Inherits From"), 20, euPercent);
  table->AddColumn(Caption("langTemporary", "Temporary"), 9, euPercent);
  // Whether there is a Tablespace column depends on the first table, as the list itself is not
  // asked for its server version. An empty list therefore gets no such column, and it has no rows
  // that could miss it.
  if (list->GetCount() > 0 && SupportsTableSpaces(dynamic_cast<TMetaObject*>(list->GetItem(0))))
    table->AddColumn(Caption("langTableSpace", "Tablespace"), 20, euPercent);
}

void TPgDatabaseReport::AddTableRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddTableRow(row, object, list);
  auto* table = dynamic_cast<TPgTable*>(object);
  // InheritsFromText needs a table, so the cast is tested before the call.
  AddCell(row, table ? InheritsFromText(table) : QString());
  AddBooleanCell(row, table && table->IsTemporary());
  // The column exists exactly when the list's first table supports tablespaces; every row of the
  // list is of the same database.
  if (!(list->GetCount() > 0 && SupportsTableSpaces(dynamic_cast<TMetaObject*>(list->GetItem(0))))) return;
  // A table of another class is treated like one with an empty name and shows the default text.
  const QString space = table ? table->GetTableSpace() : QString();
  if (!space.isEmpty()) {
    AddCell(row, space);
    return;
  }
  // The cell is built step by step because its text element needs the ParamTableNoValue style,
  // which sets the default apart from a tablespace that really has that name.
  TReportTableCell* cell = TReportTableCell::Create(row);
  TReportElement* text = cell->Elements.AddText(Caption("langDefaultTablespace", "Default tablespace"));
  text->Style = StyleByName(QStringLiteral("ParamTableNoValue"));
}

// Writes the tablespace on a table's own page. As in the list, an empty name means the default,
// shown here as "(default)" in the style for missing values.
void TPgDatabaseReport::AddTableSpaceRow(TReportPage* page, const QString& name) {
  const QString caption = Caption("langTableSpace", "Tablespace");
  if (!name.isEmpty()) {
    AddPropertyRow(page, caption, name, nullptr);
    return;
  }
  // AddPropertyCells writes the caption and hands back the cell for the value, which is then
  // filled by hand to give the text its style.
  TReportTableCell* cell = AddPropertyCells(page, caption);
  TReportElement* text = cell->Elements.AddText(Caption("langDefaultTablespaceValue", "(default)"));
  text->Style = StyleByName(QStringLiteral("ParamTableNoValue"));
}

void TPgDatabaseReport::AddTableDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddTableDetails(page, object);
  auto* table = dynamic_cast<TPgTable*>(object);
  if (!table) return;
  // The row is left out on servers without tablespaces, where "(default)" would suggest a choice
  // that does not exist. Unlike the list, the page asks the table itself.
  if (SupportsTableSpaces(table)) AddTableSpaceRow(page, table->GetTableSpace());
  AddPropertyRow(page, Caption("langInheritsFrom", "Inherits From"), InheritsFromText(table), nullptr);
  AddNumberPropertyRow(page, Caption("langRows", "Rows"), table->GetRowCount());
  AddNumberPropertyRow(page, Caption("langPages", "Pages"), table->GetPages());
  AddBooleanPropertyRow(page, Caption("langTemporary", "Temporary"), table->IsTemporary(), nullptr);
  AddBooleanPropertyRow(page, Caption("langWithOIDs", "With OIDs"), table->GetWithOIDs(), nullptr);
}

// ---- parameters ----

void TPgDatabaseReport::AddParameterColumns(TReportTable* table, TMetaObjectList* list) {
  TDatabaseReport::AddParameterColumns(table, list);
  // Parameters had no names before 7.5: the finished table leaves out the Name column.
  TPgDatabase* database = list ? dynamic_cast<TPgDatabase*>(list->GetDatabase()) : nullptr;
  // The column is marked and not removed, so AddParameterRow needs no version test and goes on
  // writing a cell for it. The count is tested first because index 0 must exist.
  if (database && !database->AtLeast(7, 5) && table->Columns.Count() > 0) table->MarkColumnAt(0);
  table->AddColumn(Caption("langIsArray", "Is Array"), 14, euPercent);
}

void TPgDatabaseReport::AddParameterRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddParameterRow(row, object, list);
  auto* parameter = dynamic_cast<TMetaParameter*>(object);
  // A missing parameter, or a data type of another class, ends as null and is shown as not an
  // array; one dimension or more counts as an array.
  auto* type = parameter ? dynamic_cast<TPgMetaDataType*>(parameter->GetDataType()) : nullptr;
  AddBooleanCell(row, type && type->GetArrayDimensions() > 0);
}

// ---- functions ----

QString TPgDatabaseReport::FunctionReturnsText(TMetaObject* object) {
  // Gives the plain type for a function that returns a single value, and puts the kind before it
  // otherwise: with the English captions, a set of integer reads "Set of integer". An object of
  // another class gives an empty text.
  auto* function = dynamic_cast<TPgFunction*>(object);
  if (!function) return QString();
  QString type;
  function->GetReturnTypeText(type);
  QString kind;
  // Table is tested before set, so a function with both flags set is shown as returning a table.
  if (function->GetReturnsTable()) kind = Caption("langTable", "Table");
  else if (function->GetReturnsSet()) kind = Caption("langSet", "Set");
  if (kind.isEmpty()) return type;
  return kind + QLatin1Char(' ') + Caption("langOf", "of") + QLatin1Char(' ') + type;
}

void TPgDatabaseReport::AddFunctionColumns(TReportTable* table, TMetaObjectList* list) {
  // Seven columns follow the base's, and AddFunctionRow has to write seven cells in this order.
  TDatabaseReport::AddFunctionColumns(table, list);
  table->AddColumn(Caption("langReturns", "Returns"), 10, euPercent);
  table->AddColumn(Caption("langLanguage", "Language"), 7, euPercent);
  table->AddColumn(Caption("langLinkSymbol", "Link Symbol"), 10, euPercent);
  table->AddColumn(Caption("langAggregate", "Aggregate"), 7, euPercent);
  table->AddColumn(Caption("langSecurity", "Security"), 10, euPercent);
  table->AddColumn(Caption("langStrict", "Strict"), 7, euPercent);
  table->AddColumn(Caption("langVolatile", "Volatility"), 10, euPercent);
}

void TPgDatabaseReport::AddFunctionRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddFunctionRow(row, object, list);
  auto* function = dynamic_cast<TPgFunction*>(object);
  // The object is passed on uncast, since FunctionReturnsText makes its own cast and gives an
  // empty text when that fails.
  AddCell(row, FunctionReturnsText(object));
  AddCell(row, function ? function->GetLanguage() : QString());
  AddCell(row, function ? function->GetLinkSymbol() : QString());
  AddBooleanCell(row, function && function->GetIsAggregate());
  AddCell(row, function ? function->GetSecurityAsString() : QString());
  AddBooleanCell(row, function && function->GetIsStrict());
  AddCell(row, function ? function->GetVolatilityAsString() : QString());
}

void TPgDatabaseReport::AddFunctionDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddFunctionDetails(page, object);
  auto* function = dynamic_cast<TPgFunction*>(object);
  if (!function) return;
  AddPropertyRow(page, Caption("langLanguage", "Language"), function->GetLanguage(), nullptr);
  AddPropertyRow(page, Caption("langLinkSymbol", "Link Symbol"), function->GetLinkSymbol(), nullptr);
  AddBooleanPropertyRow(page, Caption("langAggregate", "Aggregate"), function->GetIsAggregate(), nullptr);
  // The page states the set flag as a property of its own, whereas the list works it into the
  // Returns text.
  AddBooleanPropertyRow(page, Caption("langReturnsSet", "Returns Set"), function->GetReturnsSet(), nullptr);
  AddPropertyRow(page, Caption("langSecurity", "Security"), function->GetSecurityAsString(), nullptr);
  AddBooleanPropertyRow(page, Caption("langStrict", "Strict"), function->GetIsStrict(), nullptr);
  AddPropertyRow(page, Caption("langVolatile", "Volatility"), function->GetVolatilityAsString(), nullptr);
}

// ---- domains ----

namespace {

// A domain over a type of another class, or without one, counts as having no dimensions, the same
// 0 as for a type that is no array.
int DimensionsOf(TPgDomain* domain) {
  auto* type = dynamic_cast<TPgMetaDataType*>(domain->GetDomainDataType());
  return type ? type->GetArrayDimensions() : 0;
}

}  // namespace

void TPgDatabaseReport::AddDomainColumns(TReportTable* table, TMetaObjectList* list) {
  // Six columns are declared here; both branches of AddDomainRow must come to six cells.
  TDatabaseReport::AddDomainColumns(table, list);
  table->AddColumn(Caption("langDimCount", "Dim Count"), 10, euPercent);
  table->AddColumn(Caption("langSize", "Size"), 7, euPercent);
  table->AddColumn(Caption("langPrecision", "Precision"), 10, euPercent);
  table->AddColumn(Caption("langDefault", "Default"), 14, euPercent);
  table->AddColumn(Caption("langConstraint", "Constraint"), 20, euPercent);
  table->AddColumn(Caption("langNotNull", "Not Null"), 7, euPercent);
}

void TPgDatabaseReport::AddDomainRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddDomainRow(row, object, list);
  auto* domain = dynamic_cast<TPgDomain*>(object);
  if (!domain) {
    // Five empty cells stand for the dimension count, size, precision, default and constraint, and
    // the boolean cell for Not Null: 5 + 1 = 6 columns.
    for (int i = 0; i < 5; ++i) AddCell(row, QString());
    AddBooleanCell(row, false);
    return;
  }
  AddNumberCell(row, DimensionsOf(domain));
  AddNumberCell(row, domain->GetDataTypeSize());
  AddNumberCell(row, domain->GetDataTypePrecision());
  // The default is read only if the domain has one; otherwise the cell stays empty.
  AddCell(row, domain->HasDefault() ? domain->GetDefaultValue() : QString());
  // Every declared column gets its cell: the constraint text stands under Constraint.
  AddCell(row, DomainConstraintText(domain));
  AddBooleanCell(row, domain->GetNotNull());
}

void TPgDatabaseReport::AddDomainDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddDomainDetails(page, object);
  auto* domain = dynamic_cast<TPgDomain*>(object);
  if (!domain) return;
  // Dimensions, size and precision are written even when they are 0, as in the list.
  AddNumberPropertyRow(page, Caption("langDimCount", "Dim Count"), DimensionsOf(domain));
  AddNumberPropertyRow(page, Caption("langSize", "Size"), domain->GetDataTypeSize());
  AddNumberPropertyRow(page, Caption("langPrecision", "Precision"), domain->GetDataTypePrecision());
  AddPropertyRow(page, Caption("langDefault", "Default"), domain->HasDefault() ? domain->GetDefaultValue() : QString(),
                 nullptr);
  AddBooleanPropertyRow(page, Caption("langNotNull", "Not Null"), domain->GetNotNull(), nullptr);
}

// ---- aggregates ----

void TPgDatabaseReport::AddAggregateColumns(TReportTable* table, TMetaObjectList* list) {
  // The order of these captions is repeated in AggregateTexts and in the array of
  // AddAggregateDetails, so a change has to be made in all three.
  TDatabaseReport::AddAggregateColumns(table, list);
  table->AddColumn(Caption("langBaseType", "Base Type"), 10, euPercent);
  table->AddColumn(Caption("langStateFunction", "State Function"), 14, euPercent);
  table->AddColumn(Caption("langStateType", "State Type"), 14, euPercent);
  table->AddColumn(Caption("langFinalFunction", "Final Function"), 14, euPercent);
  table->AddColumn(Caption("langFinalType", "Final Type"), 14, euPercent);
  table->AddColumn(Caption("langInitCondition", "Initial Condition"), 14, euPercent);
}

namespace {

// The six texts of an aggregate in column order, shared by the list and the page. For null it
// returns six empty texts, so that AddAggregateRow can loop without a test of its own.
QStringList AggregateTexts(TPgAggregate* aggregate) {
  if (!aggregate) return QStringList(6);
  return {TypeText(aggregate->GetBaseType()),      aggregate->GetStateFunction(),
          TypeText(aggregate->GetStateType()),     aggregate->GetFinalFunction(),
          TypeText(aggregate->GetFinalType()),     aggregate->GetInitialCondition()};
}

}  // namespace

void TPgDatabaseReport::AddAggregateRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddAggregateRow(row, object, list);
  // The failed cast is handled inside AggregateTexts, so six cells are written in either case.
  for (const QString& text : AggregateTexts(dynamic_cast<TPgAggregate*>(object))) AddCell(row, text);
}

void TPgDatabaseReport::AddAggregateDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddAggregateDetails(page, object);
  auto* aggregate = dynamic_cast<TPgAggregate*>(object);
  // Returning here keeps six captions with empty values off the page of an object that is no
  // PostgreSQL aggregate.
  if (!aggregate) return;
  const QStringList texts = AggregateTexts(aggregate);
  const QString captions[] = {Caption("langBaseType", "Base Type"),         Caption("langStateFunction", "State Function"),
                              Caption("langStateType", "State Type"),       Caption("langFinalFunction", "Final Function"),
                              Caption("langFinalType", "Final Type"),       Caption("langInitCondition", "Initial Condition")};
  // The bound 6 is the length of both captions and texts; a longer list of texts would need a
  // caption for each new entry and a new bound.
  for (int i = 0; i < 6; ++i) AddPropertyRow(page, captions[i], texts.at(i), nullptr);
}

// ---- sequences ----

void TPgDatabaseReport::AddGeneratorColumns(TReportTable* table, TMetaObjectList* list) {
  // Four numbers and two flags follow the base columns; AddGeneratorRow depends on this order.
  TDatabaseReport::AddGeneratorColumns(table, list);
  table->AddColumn(Caption("langIncrement", "Increment"), 9, euPercent);
  table->AddColumn(Caption("langMaxValue", "Max Value"), 8, euPercent);
  table->AddColumn(Caption("langMinValue", "Min Value"), 8, euPercent);
  table->AddColumn(Caption("langCache", "Cache"), 6, euPercent);
  table->AddColumn(Caption("langCycle", "Cycle"), 5, euPercent);
  table->AddColumn(Caption("langTemporary", "Temporary"), 9, euPercent);
}

void TPgDatabaseReport::AddGeneratorRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddGeneratorRow(row, object, list);
  auto* sequence = dynamic_cast<TPgGenerator*>(object);
  if (!sequence) {
    // Four empty cells for the numbers and two false ones for Cycle and Temporary make up the six
    // columns. Empty cells avoid showing a 0 that no sequence reported.
    for (int i = 0; i < 4; ++i) AddCell(row, QString());
    AddBooleanCell(row, false);
    AddBooleanCell(row, false);
    return;
  }
  AddNumberCell(row, sequence->GetIncrement());
  AddNumberCell(row, sequence->GetMaxValue());
  AddNumberCell(row, sequence->GetMinValue());
  AddNumberCell(row, sequence->GetCache());
  AddBooleanCell(row, sequence->GetCycle());
  AddBooleanCell(row, sequence->IsTemporary());
}

void TPgDatabaseReport::AddGeneratorDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddGeneratorDetails(page, object);
  auto* sequence = dynamic_cast<TPgGenerator*>(object);
  if (!sequence) return;
  // Numbers and flags go through different helpers, as in the row: digits for the first four, a
  // boolean picture for Cycle and Temporary.
  AddNumberPropertyRow(page, Caption("langIncrement", "Increment"), sequence->GetIncrement());
  AddNumberPropertyRow(page, Caption("langMaxValue", "Max Value"), sequence->GetMaxValue());
  AddNumberPropertyRow(page, Caption("langMinValue", "Min Value"), sequence->GetMinValue());
  AddNumberPropertyRow(page, Caption("langCache", "Cache"), sequence->GetCache());
  AddBooleanPropertyRow(page, Caption("langCycle", "Cycle"), sequence->GetCycle(), nullptr);
  AddBooleanPropertyRow(page, Caption("langTemporary", "Temporary"), sequence->IsTemporary(), nullptr);
}

// ---- operators ----

namespace {

// One operator property: Key and Text are what Caption is called with, and Width is the column's
// width in percent. The page uses the first two and ignores the width.
struct TOperatorColumn {
  const char* Key;
  const char* Text;
  int Width;
};

// The position of an entry is its identity. OperatorTexts has to list its texts in this order, and
// counting from 0 puts Hashes at 7 and Merges at 8, the values of the two constants below. An
// entry inserted before them shifts both.
const TOperatorColumn kOperatorColumns[] = {
    {"langFunctionName", "Function Name", 10}, {"langLeftType", "Left Type", 14},
    {"langRightType", "Right Type", 14},       {"langCommutatorName", "Commutator Name", 14},
    {"langNegatorName", "Negator Name", 14},   {"langRestrictName", "Restrict Name", 14},
    {"langJoinName", "Join function", 14},     {"langHashes", "Hashes", 14},
    {"langMerges", "Merges", 14},              {"langLeftSortName", "Left Sort Name", 14},
    {"langRightSortName", "Right Sort Name", 14}, {"langLessThanName", "Less Than Name", 14},
    {"langGreaterThanName", "Greater than", 14}, {"langKind", "Kind", 14},
};
// Hashes and Merges are pictures.
constexpr int kHashesColumn = 7;
constexpr int kMergesColumn = 8;

// Fourteen texts, one for each entry of kOperatorColumns. The two empty ones hold the places of
// Hashes and Merges, so that the texts after them keep their index. The operator must not be null.
QStringList OperatorTexts(TPgOperator* op) {
  return {op->GetFunctionName(),
          TypeText(op->GetLeftType()),
          TypeText(op->GetRightType()),
          op->GetCommutator(),
          op->GetNegator(),
          op->GetRestrictFunction(),
          op->GetJoinFunction(),
          QString(),
          QString(),
          op->GetLeftSortOperator(),
          op->GetRightSortOperator(),
          op->GetLessThanOperator(),
          op->GetGreaterThanOperator(),
          op->KindAsString()};
}

}  // namespace

void TPgDatabaseReport::AddOperatorColumns(TReportTable* table, TMetaObjectList* list) {
  TDatabaseReport::AddOperatorColumns(table, list);
  // The header comes straight from the table, so a new entry there appears as a column without a
  // change here.
  for (const TOperatorColumn& c : kOperatorColumns) table->AddColumn(Caption(c.Key, c.Text), c.Width, euPercent);
}

void TPgDatabaseReport::AddOperatorRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddOperatorRow(row, object, list);
  auto* op = dynamic_cast<TPgOperator*>(object);
  // For an object of another class the list has as many empty texts as there are columns, so the
  // same loop writes a full row.
  const QStringList texts = op ? OperatorTexts(op) : QStringList(int(std::size(kOperatorColumns)));
  for (int i = 0; i < texts.size(); ++i) {
    // At these two positions the text is ignored and the flag is read from the operator itself,
    // false if there is none.
    if (i == kHashesColumn) AddBooleanCell(row, op && op->GetHashes());
    else if (i == kMergesColumn) AddBooleanCell(row, op && op->GetMerges());
    else AddCell(row, texts.at(i));
  }
}

void TPgDatabaseReport::AddOperatorDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddOperatorDetails(page, object);
  auto* op = dynamic_cast<TPgOperator*>(object);
  if (!op) return;
  const QStringList texts = OperatorTexts(op);
  for (int i = 0; i < texts.size(); ++i) {
    // The index runs over texts but also reads kOperatorColumns, so texts must not be the longer
    // of the two.
    const QString caption = Caption(kOperatorColumns[i].Key, kOperatorColumns[i].Text);
    if (i == kHashesColumn) AddBooleanPropertyRow(page, caption, op->GetHashes(), nullptr);
    else if (i == kMergesColumn) AddBooleanPropertyRow(page, caption, op->GetMerges(), nullptr);
    else AddPropertyRow(page, caption, texts.at(i), nullptr);
  }
}

// ---- types ----

void TPgDatabaseReport::AddTypeColumns(TReportTable* table, TMetaObjectList* list) {
  // Nine columns follow the base's. AddTypeRow writes nine cells in both of its branches.
  TDatabaseReport::AddTypeColumns(table, list);
  table->AddColumn(Caption("langExternalLength", "External Length"), 7, euPercent);
  table->AddColumn(Caption("langInternalLength", "Internal Length"), 7, euPercent);
  table->AddColumn(Caption("langVariableLength", "Variable Length"), 7, euPercent);
  table->AddColumn(Caption("langPassedByValue", "Passed By Value"), 7, euPercent);
  table->AddColumn(Caption("langAlignment", "Alignment"), 10, euPercent);
  table->AddColumn(Caption("langStorage", "Storage"), 10, euPercent);
  table->AddColumn(Caption("langDefault", "Default"), 10, euPercent);
  table->AddColumn(Caption("langElementName", "Element"), 10, euPercent);
  table->AddColumn(Caption("langDelimiter", "Delimiter"), 8, euPercent);
}

void TPgDatabaseReport::AddTypeRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddTypeRow(row, object, list);
  auto* type = dynamic_cast<TPgType*>(object);
  if (!type) {
    // Here the boolean columns are left empty too, while the domain and sequence rows show false
    // in theirs; the count of nine is what keeps the row in line.
    for (int i = 0; i < 9; ++i) AddCell(row, QString());
    return;
  }
  // The External Length column shows the type's print length. Both lengths are written as stored,
  // so a variable-length type shows its negative number beside the flag derived from it.
  AddNumberCell(row, type->GetPrintLength());
  AddNumberCell(row, type->GetInternalLength());
  // A variable length is stored as -1 (or -2 for C strings).
  AddBooleanCell(row, type->GetInternalLength() < 0);
  AddBooleanCell(row, type->GetPassedByValue());
  AddCell(row, type->AlignmentAsString());
  AddCell(row, type->StorageAsString());
  AddCell(row, type->GetDefaultValue());
  AddCell(row, type->GetElementName());
  AddCell(row, type->GetDelimiter());
}

void TPgDatabaseReport::AddTypeDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddTypeDetails(page, object);
  auto* type = dynamic_cast<TPgType*>(object);
  if (!type) return;
  AddNumberPropertyRow(page, Caption("langExternalLength", "External Length"), type->GetPrintLength());
  AddNumberPropertyRow(page, Caption("langInternalLength", "Internal Length"), type->GetInternalLength());
  // The same test as in AddTypeRow: an internal length of 4 gives false, one of -1 gives true.
  // Both places must change together.
  AddBooleanPropertyRow(page, Caption("langVariableLength", "Variable Length"), type->GetInternalLength() < 0,
                        nullptr);
  AddBooleanPropertyRow(page, Caption("langPassedByValue", "Passed By Value"), type->GetPassedByValue(), nullptr);
  AddPropertyRow(page, Caption("langAlignment", "Alignment"), type->AlignmentAsString(), nullptr);
  AddPropertyRow(page, Caption("langStorage", "Storage"), type->StorageAsString(), nullptr);
  AddPropertyRow(page, Caption("langDefault", "Default"), type->GetDefaultValue(), nullptr);
  AddPropertyRow(page, Caption("langElementName", "Element"), type->GetElementName(), nullptr);
  AddPropertyRow(page, Caption("langDelimiter", "Delimiter"), type->GetDelimiter(), nullptr);
}

// ---- languages ----

void TPgDatabaseReport::AddLanguageColumns(TReportTable* table, TMetaObjectList* list) {
  // Handler and validator come first and the two flags after them, the order in which
  // AddLanguageRow writes its cells.
  TDatabaseReport::AddLanguageColumns(table, list);
  table->AddColumn(Caption("langHandler", "Handler"), 20, euPercent);
  table->AddColumn(Caption("langValidator", "Validator"), 20, euPercent);
  table->AddColumn(Caption("langTrusted", "Trusted"), 7, euPercent);
  table->AddColumn(Caption("langProcedural", "Procedural"), 7, euPercent);
}

void TPgDatabaseReport::AddLanguageRow(TReportTableRow* row, TMetaObject* object, TMetaObjectList* list) {
  TDatabaseReport::AddLanguageRow(row, object, list);
  auto* language = dynamic_cast<TPgLanguage*>(object);
  // The full name is used for handler and validator, in the list as on the page. A language of
  // another class gives two empty cells and two false ones.
  AddCell(row, language ? language->GetHandlerFullName() : QString());
  AddCell(row, language ? language->GetValidatorFullName() : QString());
  AddBooleanCell(row, language && language->IsTrusted());
  AddBooleanCell(row, language && language->IsProcedural());
}

void TPgDatabaseReport::AddLanguageDetails(TReportPage* page, TMetaObject* object) {
  TDatabaseReport::AddLanguageDetails(page, object);
  auto* language = dynamic_cast<TPgLanguage*>(object);
  // From here on the language is known to be a PostgreSQL one, so its values are read without
  // further tests.
  if (!language) return;
  AddPropertyRow(page, Caption("langHandler", "Handler"), language->GetHandlerFullName(), nullptr);
  AddPropertyRow(page, Caption("langValidator", "Validator"), language->GetValidatorFullName(), nullptr);
  AddBooleanPropertyRow(page, Caption("langTrusted", "Trusted"), language->IsTrusted(), nullptr);
  AddBooleanPropertyRow(page, Caption("langProcedural", "Procedural"), language->IsProcedural(), nullptr);
}

// Registers a factory and not a report: the lambda captures nothing and builds a new
// TPgDatabaseReport each time it is called. The string is the name the class is registered under,
// so code that asks for the report by name has to use the same spelling.
void RegisterPgDatabaseReport() {
  RegisterDatabaseReportClass(QStringLiteral("TPgDatabaseReport"), [] { return std::make_unique<TPgDatabaseReport>(); });
}
