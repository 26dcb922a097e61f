/*
 * Fills the grids that list database metadata: the controllers define record fields, put columns
 * over them, copy an object's properties into the record and, where editing is offered, copy
 * changes back. CreateFields has to run before CreateColumns, since the columns are made from the
 * field pointers and depend on their visibility. LoadRecord and SaveRecord then work on the same
 * fields, one object at a time, while UpdateColumnState adjusts what may be edited for the current
 * object. Overrides mostly call their base method first and add to it. A registry at the end makes
 * controllers by class name.
 */
#include "DbaGUIController.h"

#include "DBACoreClassManager.h"
#include "DBACoreDictionary.h"
#include "DBACoreEngine.h"
#include "DbaGuiUtils.h"
#include "MetaDatabase.h"
#include "MetaEnum.h"
#include "MetaFieldContainer.h"
#include "MetaProcess.h"
#include "MetaSequences.h"
#include "MetaServer.h"
#include "MetaSynonymTargets.h"
#include "MetaTable.h"
#include "uColumnInfo.h"
#include "uDatasetUtils.h"
#include "uLocalizer.h"

#include <QHash>

namespace {

// Both arguments are read as Latin-1, so the keys and texts passed here have to stay within that
// character set.
QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QLatin1String(key), QLatin1String(text));
}

// Null when there is no class manager or it is not a TDBACoreClassManager, because dynamic_cast
// gives null in both cases. The callers below test for that and go on with plain captions.
TDBACoreDictionary* CurrentDictionary() {
  auto* manager = dynamic_cast<TDBACoreClassManager*>(GetCurrentClassManager());
  return manager ? manager->GetDictionary() : nullptr;
}

// The address as a number, so that it fits a large-integer field: an object at 0x1000 gives 4096.
// The number does not keep the object alive and means nothing once the object is gone.
qint64 ValueOfObject(const void* object) {
  return qint64(reinterpret_cast<quintptr>(object));
}

// A column at the end of the added ones, editable when asked.
TColumnInfo* Added(TColumnInfo* info, bool editable = false) {
  // Set for false as well as for true, so a column passed without the second argument ends up not
  // editable whatever AddColumn gave it. UpdateColumnState may change this later for single
  // objects.
  info->SetEditable(editable);
  return info;
}

}  // namespace

// --- Metadata list controller

TMetaObjectListController::TMetaObjectListController() = default;

// The object whose child list is shown, such as the table that owns a list of fields. Null without
// a list and also when the list's parent is not a TMetaObject; GetDatabase and IsOwnerNew turn
// that into null and false.
TMetaObject* TMetaObjectListController::GetOwnerObject() const {
  TVGObjectList* list = GetObjectList();
  return list ? dynamic_cast<TMetaObject*>(list->GetParent()) : nullptr;
}

TMetaDatabase* TMetaObjectListController::GetDatabase() const {
  TMetaObject* owner = GetOwnerObject();
  return owner ? owner->GetDatabase() : nullptr;
}

bool TMetaObjectListController::IsOwnerNew() const {
  TMetaObject* owner = GetOwnerObject();
  return owner && owner->IsNew();
}

// Falls back to TMetaObject when the list's item class is outside that hierarchy, so the result
// can be given to MetaMethodsOf or asked for a type name.
TVGObjectClass TMetaObjectListController::GetMetaItemClass() {
  const TVGObjectClass itemClass = GetObjectClass();
  return itemClass.InheritsFrom(TMetaObject::StaticClass()) ? itemClass : TMetaObject::ClassRef();
}

// An exact comparison, not an inheritance test: a derived controller answers false here unless it
// overrides the method, as TMetaDatabasesController does.
bool TMetaObjectListController::UsePublishedProperties() {
  return ClassType() == TMetaObjectListController::StaticClass();
}

// The dictionary is consulted only when the list belongs to a database; without either of them the
// property is accepted. GetPropertyCaption has the same condition and otherwise shows the property
// name itself.
bool TMetaObjectListController::AcceptProperty(const QString& name) {
  TDBACoreDictionary* dictionary = CurrentDictionary();
  if (GetDatabase() && dictionary) return dictionary->IsPropertyAvailable(name);
  return true;
}

void TMetaObjectListController::GetPropertyCaption(const QString& name, QString& caption) {
  TDBACoreDictionary* dictionary = CurrentDictionary();
  if (GetDatabase() && dictionary)
    dictionary->GetPropertyCaption(name, caption);
  else
    caption = name;
}

// Comment and Owner are created even when the item class has neither, just not visible, because
// LoadRecord writes to both without a test. Visibility then decides in CreateColumns whether a
// column appears and, for Comment, in SaveRecord whether the text is written back. A derived class
// can therefore drop a column by hiding the field after this call and before CreateColumns.
void TMetaObjectListController::CreateFields() {
  TVGObjectListController::CreateFields();
  const auto* methods = TMetaObject::MetaMethodsOf(GetMetaItemClass());
  TDBACoreDictionary* dictionary = GetDatabase() ? CurrentDictionary() : nullptr;
  QString commentCaption = Localized("langComment", "Comment");
  QString ownerCaption = Localized("langOwner", "Owner");
  // The localized captions set above stay in force when the list has no database or there is no
  // dictionary to supply its own terms.
  if (dictionary) {
    dictionary->GetCommentTerm(commentCaption);
    dictionary->GetOwnerTerm(ownerCaption);
  }
  FComment = AddMemoField(QStringLiteral("Comment"), commentCaption, -1, methods && methods->ClassSupportsComments());
  FOwner = AddStringField(QStringLiteral("Owner"), ownerCaption, -1, methods && methods->ClassHasOwner());
  FIsSystem = AddBooleanField(QStringLiteral("IsSystem"), Localized("langSystem", "System"), false);
}

void TMetaObjectListController::CreateColumns() {
  TVGObjectListController::CreateColumns();
  AddHiddenColumn(FIsSystem);
  if (FComment->Visible()) {
    TColumnInfo* comment = AddColumn(FComment, -1, 1000);
    comment->TreeColumn = true;
    // Comments follow the permission for names: where names cannot be edited, comments cannot
    // either.
    comment->SetEditable(CanEditNames());
  }
  if (FOwner->Visible()) {
    TColumnInfo* owner = AddColumn(FOwner, -1, 990);
    owner->TreeColumn = true;
    owner->ReadOnly = true;
  }
}

// For an object that is not a TMetaObject the inherited part is loaded and the fields made by this
// class are left alone. Most overrides further down repeat this pattern with their own type.
void TMetaObjectListController::LoadRecord(TVGObject* object) {
  TVGObjectListController::LoadRecord(object);
  auto* meta = dynamic_cast<TMetaObject*>(object);
  if (!meta) return;
  FIsSystem->SetAsBoolean(meta->IsSystem());
  QString comment;
  meta->GetCommentText(comment);
  FComment->SetAsString(comment);
  FOwner->SetAsString(meta->GetOwner());
}

// A comment field that is not visible ends the method early, so hiding the field, as
// TDependenciesController does, also switches off writing the comment.
void TMetaObjectListController::SaveRecord(TVGObject* object) {
  TVGObjectListController::SaveRecord(object);
  auto* meta = dynamic_cast<TMetaObject*>(object);
  if (!meta || !FComment->Visible()) return;
  // A comment the row never changed is not written: writing it would mark the object modified.
  QString comment;
  meta->GetCommentText(comment);
  if (FComment->GetAsString() != comment) meta->SetComment(FComment->GetAsString());
}

// Column settings are shared by the rows, so the letter case for names is set again for the object
// at hand. The name column may be absent, hence the test on FindColumn.
void TMetaObjectListController::UpdateColumnState(TVGObject* object) {
  TVGObjectListController::UpdateColumnState(object);
  if (!dynamic_cast<TMetaObject*>(object)) return;
  if (TColumnInfo* name = FindColumn(GetNameField())) name->CharCase = quint8(GetNewObjectNameCharCase(object));
}

// --- Fields

bool TMetaFieldsController::ShowsKeyColumns() const {
  // True as well for a list without an owner, since the cast then gives null. CreateColumns and
  // SaveRecord both ask this, so the key, nullability and default values that a view's list does
  // not show are not written back either.
  return !dynamic_cast<TMetaView*>(GetOwnerObject());
}

void TMetaFieldsController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FNotNull = AddBooleanField(QStringLiteral("NotNull"), Localized("langNotNull", "Not Null"), true);
  FPrimary = AddBooleanField(QStringLiteral("Primary"), Localized("langIsPrimary", "Primary"), true);
  FFieldType = AddStringField(QStringLiteral("FieldType"), Localized("langType", "Type"), -1, true);
  FDefaultValue = AddStringField(QStringLiteral("DefaultValue"), Localized("langDefault", "Default"), -1, true);
}

void TMetaFieldsController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  Added(AddColumn(FFieldType));
  // For a view only the columns are left out. The fields behind them still exist and LoadRecord
  // still fills them.
  if (!ShowsKeyColumns()) return;
  Added(AddColumn(FPrimary), true);
  Added(AddColumn(FNotNull), true);
  Added(AddColumn(FDefaultValue), true);
}

void TMetaFieldsController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* field = dynamic_cast<TMetaField*>(object);
  if (!field) return;
  QString text;
  field->GetDataTypeText(text);
  FFieldType->SetAsString(text);
  FNotNull->SetAsBoolean(field->IsNotNull());
  FPrimary->SetAsBoolean(field->IsPrimaryKey());
  // One buffer serves both texts, so the data type had to be copied to its field before this call
  // overwrites it.
  field->GetDefaultValue(text);
  FDefaultValue->SetAsString(text);
}

void TMetaFieldsController::SaveRecord(TVGObject* object) {
  TMetaObjectListController::SaveRecord(object);
  auto* field = dynamic_cast<TMetaField*>(object);
  if (!field || !ShowsKeyColumns()) return;
  // Only what the row changed: each setter records a change on the object.
  if (FPrimary->GetAsBoolean() != field->IsPrimaryKey()) field->SetPrimaryKey(FPrimary->GetAsBoolean());
  // Read after the key flag has been written, so IsNotNull already reflects whatever SetPrimaryKey
  // did to it. If the row says true and the key change has made the field not null, no second
  // change is recorded.
  if (FNotNull->GetAsBoolean() != field->IsNotNull()) field->SetNotNull(FNotNull->GetAsBoolean());
  QString text;
  field->GetDefaultValue(text);
  if (FDefaultValue->GetAsString() != text) field->SetDefaultValue(FDefaultValue->GetAsString());
}

// The columns may be absent, as they are in a view's list, so each one is looked up and tested
// before it is changed.
void TMetaFieldsController::UpdateColumnState(TVGObject* object) {
  TMetaObjectListController::UpdateColumnState(object);
  auto* field = dynamic_cast<TMetaField*>(object);
  if (!field) return;
  // While a field is part of the key its Not Null box is locked, even if its nullability could
  // otherwise change. The Primary box works the other way round: a field that is already a key
  // stays editable even when CanBePrimaryKey is false, so the mark can still be taken off.
  if (TColumnInfo* info = FindColumn(FNotNull))
    info->SetEditable(field->CanChangeNullability() && !field->IsPrimaryKey());
  if (TColumnInfo* info = FindColumn(FPrimary))
    info->SetEditable(field->CanBePrimaryKey() || field->IsPrimaryKey());
  if (TColumnInfo* info = FindColumn(FDefaultValue)) info->SetEditable(field->CanHaveDefault());
}

// --- Checks

void TMetaChecksController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FCondition = AddStringField(QStringLiteral("DefaultValue"), Localized("langCondition", "Condition"), -1, true);
}

void TMetaChecksController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  // Shown but not editable: this controller has no SaveRecord override that would write a
  // condition back.
  Added(AddColumn(FCondition));
}

void TMetaChecksController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  if (auto* check = dynamic_cast<TMetaCheck*>(object)) FCondition->SetAsString(check->GetCondition());
}

// --- Foreign keys

bool TMetaForeignKeysController::SupportsRule(int kind) {
  const TVGObjectClass itemClass = GetObjectClass();
  // This test is what makes the static_cast below valid, since it relies on the class being
  // derived from TMetaForeignKey. Any other item class reports no rules, and both rule columns are
  // then omitted.
  if (!itemClass.InheritsFrom(TMetaForeignKey::StaticClass())) return false;
  TMetaDatabase* database = GetDatabase();
  // A list without a database passes 0 as the version, and the item class decides what that number
  // supports.
  const int version = database ? database->GetServerVersion() : 0;
  return static_cast<const TMetaForeignKey::TClassMethods*>(itemClass.Get())->SupportsRule(kind, version);
}

void TMetaForeignKeysController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FColumns = AddStringField(QStringLiteral("Columns"), Localized("langColumns", "Columns"), -1, true);
  FForeignTable = AddStringField(QStringLiteral("ForeignTable"), Localized("langForeignTable", "Foreign table"), -1, true);
  FForeignColumns =
      AddStringField(QStringLiteral("ForeignColumns"), Localized("langForeignColumns", "Foreign columns"), -1, true);
  FUpdateRule = AddStringField(QStringLiteral("UpdateRule"), Localized("langUpdateRule", "Update rule"), -1, true);
  FDeleteRule = AddStringField(QStringLiteral("DeleteRule"), Localized("langDeleteRule", "Delete rule"), -1, true);
}

void TMetaForeignKeysController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  Added(AddColumn(FColumns));
  Added(AddColumn(FForeignTable));
  Added(AddColumn(FForeignColumns));
  // Support is asked when the columns are built, not for each row. If the server has delete rules
  // but no update rules, the delete rule follows the foreign columns directly. Both fields exist
  // in either case, so LoadRecord can fill them without asking again.
  if (SupportsRule(rkUpdate)) Added(AddColumn(FUpdateRule));
  if (SupportsRule(rkDelete)) Added(AddColumn(FDeleteRule));
}

void TMetaForeignKeysController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* key = dynamic_cast<TMetaForeignKey*>(object);
  if (!key) return;
  QString text;
  key->GetColumnNamesText(false, text);
  FColumns->SetAsString(text);
  FForeignTable->SetAsString(key->GetForeignTableName());
  // Keys read by column number learn the referenced names here.
  key->ResolveReferencedFieldNames();
  key->GetForeignColumnNamesText(false, text);
  FForeignColumns->SetAsString(text);
  FUpdateRule->SetAsString(key->GetUpdateRuleText());
  FDeleteRule->SetAsString(key->GetDeleteRuleText());
}

// --- References to a table

void TMetaForeignKeyReferencesController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FReferencingTable = AddStringField(QStringLiteral("referencing_table"),
                                     Localized("langReferencingTable", "Referencing table"), -1, true);
  FReferencingColumns = AddStringField(QStringLiteral("referencing_columns"),
                                       Localized("langReferencingColumns", "Referencing columns"), -1, true);
  FReferencedColumns = AddStringField(QStringLiteral("referenced_columns"),
                                      Localized("langReferencedColumns", "Referenced columns"), -1, true);
}

void TMetaForeignKeyReferencesController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  Added(AddColumn(FReferencingTable));
  Added(AddColumn(FReferencingColumns));
  Added(AddColumn(FReferencedColumns));
}

void TMetaForeignKeyReferencesController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* reference = dynamic_cast<TMetaForeignKeyReference*>(object);
  // Either the cast or the key lookup can give null, and the three fields are then left alone. The
  // key belongs to the other table, so its own columns are the referencing ones and its foreign
  // columns are the referenced ones.
  TMetaForeignKey* key = reference ? reference->GetForeignKey() : nullptr;
  if (!key) return;
  TMetaTable* table = key->GetTable();
  FReferencingTable->SetAsString(table ? table->GetQualifiedName() : QString());
  QString text;
  key->GetColumnNamesText(false, text);
  FReferencingColumns->SetAsString(text);
  // Has to come before the foreign column names are read; a key that knows them only by number
  // would not have the names yet.
  key->ResolveReferencedFieldNames();
  key->GetForeignColumnNamesText(false, text);
  FReferencedColumns->SetAsString(text);
}

// --- Generators

void TMetaGeneratorsController::CreateFields() {
  TMetaObjectListController::CreateFields();
  // A large-integer field, because a generator may run past 2147483647, the highest signed 32-bit
  // value.
  FValue = AddLargeIntField(QStringLiteral("Value"), Localized("langValue", "Value"), true);
}

void TMetaGeneratorsController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  Added(AddColumn(FValue));
}

void TMetaGeneratorsController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  if (auto* generator = dynamic_cast<TMetaGenerator*>(object)) FValue->SetAsLargeInt(generator->GetValue());
}

// --- Indexes

void TMetaIndexesController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FColumns = AddStringField(QStringLiteral("Columns"), Localized("langColumns", "Columns"), -1, true);
  FPrimary = AddBooleanField(QStringLiteral("Primary"), Localized("langIsPrimary", "Primary"), true);
  FUnique = AddBooleanField(QStringLiteral("Unique"), Localized("langUnique", "Unique"), true);
}

void TMetaIndexesController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  Added(AddColumn(FColumns));
  Added(AddColumn(FPrimary), true);
  Added(AddColumn(FUnique), true);
}

void TMetaIndexesController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* index = dynamic_cast<TMetaIndex*>(object);
  if (!index) return;
  QString text;
  index->GetColumnNamesText(false, text);
  FColumns->SetAsString(text);
  FPrimary->SetAsBoolean(index->IsPrimary());
  FUnique->SetAsBoolean(index->IsUnique());
}

void TMetaIndexesController::SaveRecord(TVGObject* object) {
  TMetaObjectListController::SaveRecord(object);
  auto* index = dynamic_cast<TMetaIndex*>(object);
  if (!index) return;
  // The three flags together, the constraint flag as it was: the setters keep them consistent.
  const bool constraint = index->IsUniqueConstraint();
  // Each test reads the index afresh, so a flag that an earlier setter moved as a side effect is
  // compared again with what the row holds. The constraint flag has no field in the row, which is
  // why its value is remembered before the first setter runs and put back last.
  if (FPrimary->GetAsBoolean() != index->IsPrimary()) index->SetPrimary(FPrimary->GetAsBoolean());
  if (FUnique->GetAsBoolean() != index->IsUnique()) index->SetUnique(FUnique->GetAsBoolean());
  if (constraint != index->IsUniqueConstraint()) index->SetUniqueConstraint(constraint);
}

void TMetaIndexesController::UpdateColumnState(TVGObject* object) {
  TMetaObjectListController::UpdateColumnState(object);
  auto* index = dynamic_cast<TMetaIndex*>(object);
  if (!index) return;
  // CreateColumns made both boxes editable for the whole column. Here the current index decides,
  // so one that cannot be primary or unique has that box locked while it is the current object.
  if (TColumnInfo* info = FindColumn(FPrimary)) info->SetEditable(index->CanBePrimary());
  if (TColumnInfo* info = FindColumn(FUnique)) info->SetEditable(index->CanBeUnique());
}

// --- Routines

void TMetaProceduresController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FParameterCount = AddIntegerField(QStringLiteral("ParameterCount"), Localized("langParamCount", "Param count"), true);
}

void TMetaProceduresController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  Added(AddColumn(FParameterCount));
}

void TMetaProceduresController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* routine = dynamic_cast<TMetaCustomProcedure*>(object);
  TMetaObjectList* parameters = routine ? routine->GetParameters() : nullptr;
  // An empty list is written as 0, whereas a routine without a parameter list leaves the field
  // untouched.
  if (parameters) FParameterCount->SetAsInteger(parameters->GetCount());
}

// Builds on the function controller, so library and entry point come after what that class offers.
// The three overrides have to call TMetaFunctionsController and not the common base, or the parts
// it contributes would be skipped.
void TMetaUDFsController::CreateFields() {
  TMetaFunctionsController::CreateFields();
  FLibName = AddStringField(QStringLiteral("LibName"), Localized("langLibrary", "Library"), -1, true);
  FEntryPoint = AddStringField(QStringLiteral("EntryPoint"), Localized("langEntryPoint", "Entry point"), -1, true);
}

void TMetaUDFsController::CreateColumns() {
  TMetaFunctionsController::CreateColumns();
  Added(AddColumn(FLibName));
  Added(AddColumn(FEntryPoint));
}

void TMetaUDFsController::LoadRecord(TVGObject* object) {
  TMetaFunctionsController::LoadRecord(object);
  auto* udf = dynamic_cast<TMetaUDF*>(object);
  if (!udf) return;
  QString text;
  udf->GetLibName(text);
  FLibName->SetAsString(text);
  FEntryPoint->SetAsString(udf->GetEntryPoint());
}

// --- Rules

void TMetaRulesController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FEvent = AddStringField(QStringLiteral("Event"), Localized("langEvent", "Event"), -1, true);
}

void TMetaRulesController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  // Read-only, as there is no SaveRecord override here to carry a changed event back to the rule.
  Added(AddColumn(FEvent));
}

void TMetaRulesController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* rule = dynamic_cast<TMetaRule*>(object);
  if (!rule) return;
  QString text;
  rule->GetEventAsString(text);
  FEvent->SetAsString(text);
}

// --- Tables and views

void TMetaFieldContainersController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FFieldCount = AddIntegerField(QStringLiteral("FieldCount"), Localized("langFieldCount", "Field count"), true);
}

void TMetaFieldContainersController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  Added(AddColumn(FFieldCount));
}

void TMetaFieldContainersController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* container = dynamic_cast<TMetaFieldContainer*>(object);
  TMetaObjectList* fields = container ? container->GetFields() : nullptr;
  // The count is a snapshot taken when the row is loaded; fields added or removed later show up
  // once the row is loaded again.
  if (fields) FFieldCount->SetAsInteger(fields->GetCount());
}

// --- Triggers

void TMetaTriggersController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FActive = AddBooleanField(QStringLiteral("Active"), Localized("langActive", "Active"), true);
  FType = AddStringField(QStringLiteral("Type"), Localized("langType", "Type"), -1, true);
  FEvents = AddStringField(QStringLiteral("Events"), Localized("langEvents", "Events"), -1, true);
}

void TMetaTriggersController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  Added(AddColumn(FActive));
  Added(AddColumn(FType));
  Added(AddColumn(FEvents));
}

void TMetaTriggersController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* trigger = dynamic_cast<TMetaCustomTrigger*>(object);
  if (!trigger) return;
  FActive->SetAsBoolean(trigger->IsActive());
  QString text;
  // The text starts empty, so a trigger without a type shows a blank type. It is stored in its
  // field before the same buffer takes the events.
  if (TMetaTriggerType* type = trigger->GetTriggerType()) type->GetDisplayText(text);
  FType->SetAsString(text);
  trigger->GetEventsText(text);
  FEvents->SetAsString(text);
}

// --- Server variables

void TMetaVariablesController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FValue = AddStringField(QStringLiteral("Value"), Localized("langValue", "Value"), -1, true);
  FDefaultValue = AddStringField(QStringLiteral("DefaultValue"), Localized("langDefault", "Default"), -1, true);
  FMinValue = AddStringField(QStringLiteral("MinValue"), Localized("langMinValue", "Min Value"), -1, true);
  FMaxValue = AddStringField(QStringLiteral("MaxValue"), Localized("langMaxValue", "Max Value"), -1, true);
}

void TMetaVariablesController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  Added(AddColumn(FValue));
  Added(AddColumn(FDefaultValue));
  Added(AddColumn(FMinValue));
  Added(AddColumn(FMaxValue));
}

void TMetaVariablesController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* variable = dynamic_cast<TMetaVariable*>(object);
  if (!variable) return;
  QString text;
  // A null value is shown as empty text without asking it for a conversion.
  FValue->SetAsString(variable->GetValue().isNull() ? QString() : variable->GetValue().toString());
  variable->GetDefaultValueText(text);
  FDefaultValue->SetAsString(text);
  variable->GetMinValueText(text);
  FMinValue->SetAsString(text);
  variable->GetMaxValueText(text);
  FMaxValue->SetAsString(text);
}

// --- Routine parameters

void TMetaParametersController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FFieldType = AddStringField(QStringLiteral("FieldType"), Localized("langType", "Type"), -1, true);
  FScope = AddStringField(QStringLiteral("Scope"), Localized("langScope", "Scope"), -1, true);
}

void TMetaParametersController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  Added(AddColumn(FFieldType));
  // ListOnly limits the scope to the offered choices. They are not set here because they depend on
  // the parameter; UpdateColumnState fills them for the current one.
  TColumnInfo* scope = Added(AddColumn(FScope), true);
  scope->EditorKind = cekComboBox;
  scope->ListOnly = true;
}

void TMetaParametersController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* parameter = dynamic_cast<TMetaParameter*>(object);
  if (!parameter) return;
  QString text;
  parameter->GetDataTypeText(text);
  FFieldType->SetAsString(text);
  parameter->GetScopeText(text);
  FScope->SetAsString(text);
}

void TMetaParametersController::UpdateColumnState(TVGObject* object) {
  TMetaObjectListController::UpdateColumnState(object);
  auto* parameter = dynamic_cast<TMetaParameter*>(object);
  TColumnInfo* info = FindColumn(FScope);
  if (!parameter || !info) return;
  const bool canChange = parameter->CanChangeScope() && parameter->GetScope();
  info->SetEditable(canChange);
  // The list belongs to the column and would otherwise still hold the choices of the previous
  // parameter, so it is emptied even when this one's scope cannot be changed.
  info->PickList.clear();
  if (!canChange) return;
  std::vector<int> indexes;
  // Only the captions are kept, for the drop-down. SaveRecord fetches captions and indexes again
  // to turn the chosen caption back into a state.
  parameter->GetScope()->GetStateCaptions(info->PickList, indexes);
}

void TMetaParametersController::SaveRecord(TVGObject* object) {
  TMetaObjectListController::SaveRecord(object);
  auto* parameter = dynamic_cast<TMetaParameter*>(object);
  if (!parameter || !parameter->CanChangeScope() || !parameter->GetScope()) return;
  QStringList captions;
  std::vector<int> indexes;
  parameter->GetScope()->GetStateCaptions(captions, indexes);
  // Captions and indexes run in parallel, and a position in the list need not equal the state
  // index. With captions A and B and indexes 0 and 2, the text B is found at position 1 and
  // selects state 2. If two captions were equal, the first would be taken.
  const int position = int(captions.indexOf(FScope->GetAsString()));
  // A text that names no scope leaves the scope as it is.
  if (position < 0 || size_t(position) >= indexes.size()) return;
  // Compared first, so saving a row whose scope did not change leaves the parameter alone.
  if (parameter->GetScope()->GetStateIndex() != indexes[size_t(position)])
    parameter->GetScope()->SetStateByIndex(indexes[size_t(position)]);
}

// --- Domains

void TMetaDomainsController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FFieldType = AddStringField(QStringLiteral("FieldType"), Localized("langType", "Type"), -1, true);
}

void TMetaDomainsController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  // The type is shown as text and not edited in the list; a domain's name and comment are handled
  // by the inherited methods.
  Added(AddColumn(FFieldType));
}

void TMetaDomainsController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* domain = dynamic_cast<TMetaDomain*>(object);
  if (!domain) return;
  QString text;
  domain->GetDataTypeText(text);
  FFieldType->SetAsString(text);
}

// --- Members

void TCustomMemberListController::CreateFields() {
  TMetaObjectListController::CreateFields();
  // The box is captioned with the item class's own type name instead of a fixed word, so the
  // heading tells what kind of membership the list grants.
  FGranted = AddBooleanField(QStringLiteral("Granted"), GetMetaItemClass()->GetLocalizedTypeName(), true);
}

void TCustomMemberListController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  Added(AddColumn(FGranted), true);
  // Has to follow the inherited CreateColumns, which makes the name column that is locked here.
  if (TColumnInfo* name = FindColumn(GetNameField())) name->ReadOnly = true;
}

void TCustomMemberListController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  if (auto* member = dynamic_cast<TCustomMember*>(object)) FGranted->SetAsBoolean(member->IsMember());
}

// Unlike the other SaveRecord overrides this one does not call the inherited method, so the
// comment is not written either. Adding that call would let row edits reach the member's other
// properties.
void TCustomMemberListController::SaveRecord(TVGObject* object) {
  // Members wrap other objects: their names are not the list's to change.
  SaveGranted(object);
}

// Compared before it is set: a row whose box went from false to true makes one SetIsMember(true)
// call, and an unchanged row makes none.
void TCustomMemberListController::SaveGranted(TVGObject* object) {
  auto* member = dynamic_cast<TCustomMember*>(object);
  if (member && member->IsMember() != FGranted->GetAsBoolean()) member->SetIsMember(FGranted->GetAsBoolean());
}

// --- Permissions

void TMetaPermissionsController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FGranted = AddBooleanField(QStringLiteral("Granted"), Localized("langGranted", "Granted"), true);
}

void TMetaPermissionsController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  Added(AddColumn(FGranted), true);
}

void TMetaPermissionsController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  if (auto* permission = dynamic_cast<TMetaPermission*>(object)) FGranted->SetAsBoolean(permission->IsGranted());
}

// In contrast to the member list, the inherited part is saved too. The flag has its own method, so
// it can also be written without the rest of the row.
void TMetaPermissionsController::SaveRecord(TVGObject* object) {
  TMetaObjectListController::SaveRecord(object);
  SaveGranted(object);
}

void TMetaPermissionsController::SaveGranted(TVGObject* object) {
  auto* permission = dynamic_cast<TMetaPermission*>(object);
  if (permission && permission->IsGranted() != FGranted->GetAsBoolean())
    permission->SetGranted(FGranted->GetAsBoolean());
}

// --- Server processes

void TMetaProcessesController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FProcessID = AddLargeIntField(QStringLiteral("P_PROCESSID"), Localized("langProcessProcessID", "ID"), true);
  FClientHost =
      AddStringField(QStringLiteral("P_CLIENTHOST"), Localized("langProcessClientHost", "Terminal"), -1, true);
  FUserName = AddStringField(QStringLiteral("P_USERNAME"), Localized("langProcessUserName", "User"), -1, true);
  FDatabaseName = AddStringField(QStringLiteral("P_DATABASE_NAME"), Localized("langDatabase", "Database"), -1, true);
  // The logon time is held twice, as a date-time value and as the text the process object
  // supplies. Only the text gets a column in CreateColumns. The last SQL text is likewise loaded
  // with the record but given no column there.
  FConnectTimeValue =
      AddDateTimeField(QStringLiteral("P_CONNECTTIME1"), Localized("langProcessConnectTime", "Logon time"), true);
  FConnectTime =
      AddStringField(QStringLiteral("P_CONNECTTIME"), Localized("langProcessConnectTime", "Logon time"), -1, true);
  FSQLText = AddStringField(QStringLiteral("P_SQLTEXT"), Localized("langProcessSQLText", "Last SQL"), -1, true);
}

void TMetaProcessesController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  // A process is identified by its number, so the name column is hidden and the ID column takes
  // over as the tree column, including the row's image, which it reads from the image index field.
  HideColumn(GetNameField());
  TColumnInfo* id = AddObjectColumn(FProcessID, 0);
  id->ReadOnly = true;
  id->TreeColumn = true;
  id->ImageFieldName = GetImageIndexField()->FieldName();
  Added(AddColumn(FClientHost));
  Added(AddColumn(FUserName));
  Added(AddColumn(FDatabaseName));
  Added(AddColumn(FConnectTime));
}

void TMetaProcessesController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* process = dynamic_cast<TMetaProcess*>(object);
  if (!process) return;
  FProcessID->SetAsLargeInt(process->GetProcessID());
  QString text;
  process->GetUserName(text);
  FUserName->SetAsString(text);
  process->GetDatabaseName(text);
  FDatabaseName->SetAsString(text);
  process->GetClientHost(text);
  FClientHost->SetAsString(text);
  const QDateTime connected = process->GetConnectTimeValue();
  // An invalid time is stored as null, so an unknown logon time can be told from a real one.
  SetFieldValue(FConnectTimeValue, connected.isValid() ? QVariant(connected) : QVariant());
  process->GetConnectTime(text);
  FConnectTime->SetAsString(text);
  process->GetSQLText(text);
  FSQLText->SetAsString(text);
}

// --- Dependencies

void TDependenciesController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FObjectTypeName = AddStringField(QStringLiteral("ObjectTypeName"), QStringLiteral("Type"), -1, true);
  // These two lines have to follow the inherited CreateFields, which makes the fields, and precede
  // CreateColumns, which adds a column only for a visible one.
  GetCommentField()->SetVisible(false);
  GetOwnerField()->SetVisible(false);
}

void TDependenciesController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  Added(AddColumn(FObjectTypeName));
}

void TDependenciesController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  // The caption comes from TVGObject itself, so no cast is needed and dependencies of any kind get
  // a type name. The object must not be null here, whereas the overrides that cast first tolerate
  // it.
  FObjectTypeName->SetAsString(object->GetKindCaption());
}

// --- Synonyms

void TMetaCustomSynonymsController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FSynObjectName =
      AddStringField(QStringLiteral("SynObjectName"), Localized("langSynObjectName", "Object name"), -1, true);
}

void TMetaCustomSynonymsController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  // Read-only: this controller has no way to point a synonym at another object, and a typed name
  // that is silently dropped would look saved. A server's controller that writes the target back
  // makes the column editable.
  Added(AddColumn(FSynObjectName));
}

void TMetaCustomSynonymsController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  // The interface is asked for at run time, so any synonym class that implements it is served
  // without this controller knowing the class. An object without the interface and a synonym
  // without a target both get an empty text, which also clears what the field held before.
  auto* targets = dynamic_cast<ISynonymTargets*>(object);
  TMetaObject* target = targets ? targets->GetSynonymTarget() : nullptr;
  FSynObjectName->SetAsString(target ? target->GetQualifiedName() : QString());
}

// --- Databases

bool TMetaDatabasesController::AcceptsObject(TVGObject* object) {
  auto* database = dynamic_cast<TMetaDatabase*>(object);
  // Only connected databases pass; anything that is not a database is rejected as well.
  return database && database->GetConnected();
}

// Needed because the inherited test compares with TMetaObjectListController and would give false
// for this class. Classes derived from this one get false again.
bool TMetaDatabasesController::UsePublishedProperties() {
  return ClassType() == TMetaDatabasesController::StaticClass();
}

// --- Union links

TMetaObjectListWithUnionLink::TMetaObjectListWithUnionLink() {
  // Set in the constructor, so derived controllers such as TOwnObjectsListController show
  // qualified names too.
  SetQualifiedNames(true);
}

// Looks for the list that gathers objects of the same class: first in the database, then in the
// namespace, and failing both it takes the object's own list. The first match wins, so where both
// holders have a union for the class, the database's is used. A null object gives null.
TVGObjectList* TMetaObjectListWithUnionLink::FindUnionList(TVGObject* object) {
  auto* meta = dynamic_cast<TMetaObject*>(object);
  if (!meta) return object ? object->GetOwnerList() : nullptr;
  for (TVGObject* holder : {static_cast<TVGObject*>(meta->GetDatabase()), static_cast<TVGObject*>(meta->GetNameSpace())}) {
    // A holder that is the object itself is skipped, so a database or namespace is not looked up
    // among its own unions.
    if (!holder || holder == object) continue;
    if (TVGUnion* found = holder->GetUnionList()->FindByItemClass(meta->GetObjectClass())) return found;
  }
  return meta->GetOwnerList();
}

void TMetaObjectListWithUnionLink::CreateFields() {
  TMetaObjectListController::CreateFields();
  // An internal field without caption or visibility. It carries the list's address from LoadRecord
  // to the grouping in TOwnObjectsListController.
  FUnionList = AddLargeIntField(QStringLiteral("UnionList"), QString(), false);
}

void TMetaObjectListWithUnionLink::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  TVGObjectList* list = FindUnionList(object);
  // An object without a list gets null and not a zero address.
  SetFieldValue(FUnionList, list ? QVariant(ValueOfObject(list)) : QVariant());
}

void TOwnObjectsListController::CreateFields() {
  TMetaObjectListWithUnionLink::CreateFields();
  GetOwnerField()->SetVisible(false);
}

void TOwnObjectsListController::CreateColumns() {
  TMetaObjectListWithUnionLink::CreateColumns();
  // Rows are grouped by the address of their union list: objects that share a list hold the same
  // number and so fall into one group. The column is hidden because the bare number tells the user
  // nothing.
  TColumnInfo* unionList = AddGroupedColumn(GetUnionListField(), -1, 0);
  unionList->Hidden = true;
  HideColumn(GetOwnerField());
}

// --- Registry

namespace {

// Built on first use, so a registration made while another module is still being initialized
// already finds the built-in entries and can replace them.
QHash<QString, TListControllerMaker>& Makers() {
  static QHash<QString, TListControllerMaker> makers = [] {
    QHash<QString, TListControllerMaker> m;
    // The second argument is there to deduce T; its pointer is null and must not be used. Each
    // stored maker creates a new controller, owned by whoever calls it.
    auto add = [&m]<class T>(const char* name, T*) {
      m.insert(QString::fromLatin1(name), [] { return std::make_unique<T>(); });
    };
// The class name itself becomes the key, so TMetaRulesController is found under exactly that text.
// Renaming a class therefore changes its key, and a lookup by the old name then comes back empty.
#define ADD_CONTROLLER(T) add(#T, static_cast<T*>(nullptr))
    ADD_CONTROLLER(TMetaObjectListController);
    ADD_CONTROLLER(TMetaFieldsController);
    ADD_CONTROLLER(TMetaChecksController);
    ADD_CONTROLLER(TMetaForeignKeysController);
    ADD_CONTROLLER(TMetaForeignKeyReferencesController);
    ADD_CONTROLLER(TMetaGeneratorsController);
    ADD_CONTROLLER(TMetaIndexesController);
    ADD_CONTROLLER(TMetaProceduresController);
    ADD_CONTROLLER(TMetaFunctionsController);
    ADD_CONTROLLER(TMetaUDFsController);
    ADD_CONTROLLER(TMetaRulesController);
    ADD_CONTROLLER(TMetaFieldContainersController);
    ADD_CONTROLLER(TMetaTablesController);
    ADD_CONTROLLER(TMetaViewsController);
    ADD_CONTROLLER(TMetaTriggersController);
    ADD_CONTROLLER(TMetaVariablesController);
    ADD_CONTROLLER(TMetaParametersController);
    ADD_CONTROLLER(TMetaDomainsController);
    ADD_CONTROLLER(TCustomMemberListController);
    ADD_CONTROLLER(TMetaPermissionsController);
    ADD_CONTROLLER(TMetaProcessesController);
    ADD_CONTROLLER(TDependenciesController);
    ADD_CONTROLLER(TMetaCustomSynonymsController);
    ADD_CONTROLLER(TMetaDatabasesController);
    ADD_CONTROLLER(TOwnObjectsListController);
    ADD_CONTROLLER(TMetaAggregatesController);
    ADD_CONTROLLER(TMetaOperatorsController);
    ADD_CONTROLLER(TMetaTypesController);
    ADD_CONTROLLER(TMetaExceptionsController);
    ADD_CONTROLLER(TMetaTableSpacesController);
#undef ADD_CONTROLLER
    return m;
  }();
  return makers;
}

}  // namespace

// Replaces an earlier maker under the same name, built-in ones included. An empty maker removes
// the entry, and a built-in removed this way stays gone until it is registered again.
void RegisterListControllerMaker(const QString& className, TListControllerMaker maker) {
  if (maker)
    Makers().insert(className, std::move(maker));
  else
    Makers().remove(className);
}

// An unknown name gives a default-constructed maker and no exception, so the result has to be
// tested before it is called. It is a copy and stays usable when the entry is later replaced or
// removed.
TListControllerMaker FindListControllerMaker(const QString& className) {
  return Makers().value(className);
}
