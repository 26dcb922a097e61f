/*
 * Fills the object lists of the PostgreSQL GUI with what the generic list controllers lack, such
 * as tablespaces, function properties, enum labels, policy expressions and partition bounds. A
 * controller that adds data does so in steps: CreateFields makes dataset fields and keeps their
 * pointers in members, CreateColumns puts these fields in the grid, and LoadRecord copies the
 * values of one metadata object into them. CreateFields therefore has to run before the other two,
 * and the overrides call the base method first. Edits go back to the objects for parameter
 * defaults, view column defaults and role memberships, through SaveRecord and SaveGranted.
 * RegisterPgListControllers makes the classes available by name.
 */
#include "PgListControllers.h"

#include "fruPgObjectProperties.h"
#include "PgDatabase.h"
#include "PgEnumTypes.h"
#include "PgInheritance.h"
#include "PgObjects.h"
#include "PgPolicies.h"
#include "PgRoutines.h"
#include "PgTables.h"
#include "uColumnInfo.h"
#include "uDataFields.h"
#include "uDataSet.h"
#include "uLocalizer.h"
#include "uPgSQLProcess.h"

namespace {

// A column that doesn't exist is skipped without an error, so a misspelt field name goes
// unnoticed. Call it after the base CreateColumns, since it can only find columns that have
// already been added. The column is flagged, not removed.
void Hide(TCommonGUIController* controller, const char* fieldName) {
  if (TColumnInfo* column = controller->FindColumn(QString::fromLatin1(fieldName))) column->Hidden = true;
}

// Returns the column it was given, so that it can wrap an AddColumn call. The pointer is used
// unchecked and must not be null.
TColumnInfo* ReadOnly(TColumnInfo* column) {
  column->SetEditable(false);
  return column;
}

}  // namespace

// ---- tables ----

void TPgTablesController::CreateFields() {
  TMetaTablesController::CreateFields();
  FTableSpace = AddStringField(QStringLiteral("TablespaceName"), PgLocalized("langTableSpace", "Tablespace"), -1, true);
}

void TPgTablesController::CreateColumns() {
  TMetaTablesController::CreateColumns();
  ReadOnly(AddColumn(FTableSpace));
}

void TPgTablesController::LoadRecord(TVGObject* object) {
  TMetaTablesController::LoadRecord(object);
  // The cast gives null for an object of another class and for a null object. The field is then
  // set to an empty text, so it is written on both paths.
  auto* table = dynamic_cast<TPgTable*>(object);
  FTableSpace->SetAsString(table ? table->GetTableSpace() : QString());
}

// ---- functions ----

void TPgFunctionsController::CreateFields() {
  TMetaFunctionsController::CreateFields();
  FReturnType = AddStringField(QStringLiteral("ReturnType"), PgLocalized("langReturns", "Returns"), -1, true);
  FLanguage = AddStringField(QStringLiteral("LanguageName"), PgLocalized("langLanguage", "Language"), -1, true);
  FStrict = AddBooleanField(QStringLiteral("Strict"), PgLocalized("langStrict", "Strict"), true);
  FVolatility = AddStringField(QStringLiteral("Volatility"), PgLocalized("langVolatile", "Volatility"), -1, true);
  FSecurity = AddStringField(QStringLiteral("Security"), PgLocalized("langSecurity", "Security"), -1, true);
}

void TPgFunctionsController::CreateColumns() {
  TMetaFunctionsController::CreateColumns();
  // The order of this list is the order in which the columns are added after those of the base
  // class.
  for (TField* field : {FReturnType, FLanguage, FStrict, FVolatility, FSecurity}) ReadOnly(AddColumn(field));
}

void TPgFunctionsController::LoadRecord(TVGObject* object) {
  TMetaFunctionsController::LoadRecord(object);
  auto* function = dynamic_cast<TPgFunction*>(object);
  // GetReturnTypeText fills its argument instead of returning the text. The variable stays empty
  // when the object is not a TPgFunction.
  QString returns;
  if (function) function->GetReturnTypeText(returns);
  FReturnType->SetAsString(returns);
  FLanguage->SetAsString(function ? function->GetLanguage() : QString());
  // The null test comes first, so an object that is not a TPgFunction shows false here, while its
  // text fields are empty.
  FStrict->SetAsBoolean(function && function->GetIsStrict());
  FVolatility->SetAsString(function ? function->GetVolatilityAsString() : QString());
  FSecurity->SetAsString(function ? function->GetSecurityAsString() : QString());
}

// ---- parameters ----

bool TPgParametersController::HasDefaults() {
  // PostgreSQL has had default values for function parameters since 8.4. Without a database the
  // answer is false, which leaves out the column and also stops SaveRecord from writing defaults.
  TMetaDatabase* database = GetDatabase();
  return database && database->IsServerVersion(8, 4, 0, 0);
}

void TPgParametersController::CreateFields() {
  TMetaParametersController::CreateFields();
  // The field is created whatever the server version, because LoadRecord writes to it without
  // asking HasDefaults. Only the column and the saving depend on the version.
  FDefaultValue =
      AddStringField(QStringLiteral("DefaultValue"), PgLocalized("langDefaultValue", "Default value"), -1, true);
}

void TPgParametersController::CreateColumns() {
  TMetaParametersController::CreateColumns();
  if (HasDefaults()) AddColumn(FDefaultValue)->SetEditable(true);
}

void TPgParametersController::LoadRecord(TVGObject* object) {
  TMetaParametersController::LoadRecord(object);
  auto* parameter = dynamic_cast<TMetaParameter*>(object);
  FDefaultValue->SetAsString(parameter ? parameter->GetDefaultText() : QString());
}

void TPgParametersController::SaveRecord(TVGObject* object) {
  TMetaParametersController::SaveRecord(object);
  auto* parameter = dynamic_cast<TMetaParameter*>(object);
  // The same test as in CreateColumns: where the grid has no column for the default, the
  // parameter's own default text is left as it is.
  if (parameter && HasDefaults()) parameter->SetDefaultText(FDefaultValue->GetAsString());
}

// ---- columns ----

void TPgComplexFieldsController::CreateColumns() {
  TMetaFieldsController::CreateColumns();
  for (const char* name : {"NotNull", "Primary", "DefaultValue"}) Hide(this, name);
}

void TPgForeignTableFieldsController::CreateColumns() {
  TMetaFieldsController::CreateColumns();
  // PostgreSQL foreign tables can't have a primary key.
  Hide(this, "Primary");
}

void TPgViewFieldsController::CreateColumns() {
  TMetaFieldsController::CreateColumns();
  // The column is added only when the base class has not made one, which avoids showing the
  // default twice. Without a dataset or a DefaultValue field the list simply goes without it.
  if (!FindColumn(QStringLiteral("DefaultValue")))
    if (TField* field = GetDataSet() ? GetDataSet()->FindField(QStringLiteral("DefaultValue")) : nullptr)
      AddColumn(field)->SetEditable(true);
}

// The base class saves first, and the default is then read back from the object and compared with
// the row. SetDefaultValue is called only if they still differ: with 0 in the object and 1 in the
// row it is called with 1, but if the object already holds 1 nothing happens.
void TPgViewFieldsController::SaveRecord(TVGObject* object) {
  TMetaFieldsController::SaveRecord(object);
  auto* field = dynamic_cast<TMetaField*>(object);
  TField* value = GetDataSet() ? GetDataSet()->FindField(QStringLiteral("DefaultValue")) : nullptr;
  if (!field || !value) return;
  QString text;
  field->GetDefaultValue(text);
  if (value->GetAsString() != text) field->SetDefaultValue(value->GetAsString());
}

void TPgMaterializedViewIndexesController::CreateColumns() {
  TMetaIndexesController::CreateColumns();
  // A PostgreSQL materialized view can have unique indexes but no primary key.
  Hide(this, "Primary");
}

// ---- enum types ----

void TPgEnumTypesController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FValues = AddStringField(QStringLiteral("Values"), PgLocalized("langValues", "Values"), -1, true);
}

void TPgEnumTypesController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  ReadOnly(AddColumn(FValues));
}

void TPgEnumTypesController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  QStringList labels;
  // The labels are fetched only if the list is empty, the type is not new and its database is
  // connected. In other cases the labels already in memory are shown, so a new type or a closed
  // connection causes no query here. A type that really has no labels is refreshed again at each
  // load, because a count of 0 looks the same as a list not yet read.
  if (auto* type = dynamic_cast<TPgEnumType*>(object))
    if (TMetaObjectList* list = type->GetLabels()) {
      // The labels are read with the type's children; a list refresh reads only the types.
      if (list->GetCount() == 0 && !type->IsNew() && type->GetDatabase() && type->GetDatabase()->GetConnected())
        list->Refresh(rfRows, TMetadataFilter());
      for (int i = 0; i < list->GetCount(); ++i) labels << list->GetItem(i)->GetName();
    }
  // Labels keep the order of the list: low, mid and high become "low, mid, high". With no labels,
  // or an object that is not an enum type, the text is empty.
  FValues->SetAsString(labels.join(QStringLiteral(", ")));
}

// ---- output columns ----

void TPgFunctionOutputColumnsController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FDataType = AddStringField(QStringLiteral("datatype"), PgLocalized("langDataType", "Data type"), -1, true);
}

void TPgFunctionOutputColumnsController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  ReadOnly(AddColumn(FDataType));
}

void TPgFunctionOutputColumnsController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* column = dynamic_cast<TPgOutputColumn*>(object);
  FDataType->SetAsString(column ? column->GetPropertyText(QStringLiteral("datatype"), true) : QString());
}

// ---- processes ----

void TPgProcessesControllerClass::CreateFields() {
  TMetaProcessesController::CreateFields();
  FApplication = AddStringField(QStringLiteral("client_application"),
                                PgLocalized("langProcessProgramName", "Client application"), -1, true);
}

void TPgProcessesControllerClass::CreateColumns() {
  TMetaProcessesController::CreateColumns();
  ReadOnly(AddColumn(FApplication));
}

void TPgProcessesControllerClass::LoadRecord(TVGObject* object) {
  TMetaProcessesController::LoadRecord(object);
  QString text;
  // GetApplicationName writes into text, which stays empty for an object that is not a TPgProcess.
  if (auto* process = dynamic_cast<TPgProcess*>(object)) process->GetApplicationName(text);
  FApplication->SetAsString(text);
}

// ---- policies ----

void TPgRLSPoliciesController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FCommand = AddStringField(QStringLiteral("command"), PgLocalized("langCommand", "Command"), -1, true);
  FRoles = AddStringField(QStringLiteral("roles"), PgLocalized("langRoles", "Roles"), -1, true);
  FUsing = AddStringField(QStringLiteral("using_expression"), PgLocalized("langUsingExpression", "Using expression"),
                          -1, true);
  FCheck = AddStringField(QStringLiteral("check_expression"), PgLocalized("langCheckExpression", "Check expression"),
                          -1, true);
}

void TPgRLSPoliciesController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  ReadOnly(AddColumn(FCommand, 50));
  for (TField* field : {FRoles, FUsing, FCheck}) ReadOnly(AddColumn(field));
  // A PostgreSQL policy has no owner of its own, since it belongs to a table, so the base class's
  // column would say nothing here.
  Hide(this, "Owner");
}

void TPgRLSPoliciesController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* policy = dynamic_cast<TPgRLSPolicy*>(object);
  FCommand->SetAsString(policy ? policy->GetCommandText() : QString());
  FRoles->SetAsString(policy ? policy->GetRoles().join(QStringLiteral(", ")) : QString());
  FUsing->SetAsString(policy ? policy->GetUsingExpression() : QString());
  FCheck->SetAsString(policy ? policy->GetCheckExpression() : QString());
}

// ---- partitions ----

void TPgPartitionsController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FBound = AddStringField(QStringLiteral("bound_expression"), PgLocalized("langBoundExpression", "Bound expression"),
                          -1, true);
}

void TPgPartitionsController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  ReadOnly(AddColumn(FBound));
}

void TPgPartitionsController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  // The cast is to TPgCustomPartition, so objects of classes derived from it show their bound as
  // well.
  auto* partition = dynamic_cast<TPgCustomPartition*>(object);
  FBound->SetAsString(partition ? partition->GetBoundText() : QString());
}

// ---- memberships ----

void TPgMemberListController::CreateFields() {
  TCustomMemberListController::CreateFields();
  FAdminOption = AddBooleanField(QStringLiteral("AdminOption"), PgLocalized("langAdminOption", "Admin Option"), true);
  FGrantor = AddStringField(QStringLiteral("Grantor"), PgLocalized("langGrantor", "Grantor"), -1, true);
}

void TPgMemberListController::CreateColumns() {
  TCustomMemberListController::CreateColumns();
  // The admin option can be edited and is written back in SaveGranted. The grantor is for display
  // only.
  AddColumn(FAdminOption)->SetEditable(true);
  ReadOnly(AddColumn(FGrantor));
}

void TPgMemberListController::LoadRecord(TVGObject* object) {
  TCustomMemberListController::LoadRecord(object);
  auto* member = dynamic_cast<TPgCustomRoleMember*>(object);
  FAdminOption->SetAsBoolean(member && member->GetAdminOption());
  FGrantor->SetAsString(member ? member->GetGrantor() : QString());
}

// Saves the membership before its admin option. If both boxes are ticked for a role that is not
// yet a member, the base class is called first, then GetAdminOption is compared with the box and
// SetAdminOption follows if they differ. If the membership is unchanged, the base call is skipped
// and only the admin option is compared. After a revocation the method returns early, whatever the
// admin box says.
void TPgMemberListController::SaveGranted(TVGObject* object) {
  auto* member = dynamic_cast<TPgCustomRoleMember*>(object);
  if (!member) return;
  const bool granted = GetGrantedField()->GetAsBoolean();
  if (member->IsMember() != granted) {
    TCustomMemberListController::SaveGranted(object);
    // A revoked membership has no admin option to keep.
    if (!granted) return;
  }
  if (member->GetAdminOption() != FAdminOption->GetAsBoolean()) member->SetAdminOption(FAdminOption->GetAsBoolean());
}

void TPgTriggerColumnsController::CreateFields() {
  TCustomMemberListController::CreateFields();
  // The list of granted members is reused here for picking trigger columns, so the tick box gets
  // another caption. The base CreateFields has to run first, as the label is set on the field that
  // GetGrantedField returns.
  GetGrantedField()->SetDisplayLabel(PgLocalized("langIncluded", "Included"));
}

// Ties each class to a text key, so this has to run before a controller is looked up by name. The
// keys are plain strings that the compiler doesn't check against the classes: renaming a class
// leaves its key unchanged, and a new controller needs a line of its own here.
void RegisterPgListControllers() {
  RegisterListControllerClass<TPgTablesController>(QStringLiteral("TPgTablesController"));
  RegisterListControllerClass<TPgFunctionsController>(QStringLiteral("TPgFunctionsController"));
  RegisterListControllerClass<TPgVariablesController>(QStringLiteral("TPgVariablesController"));
  RegisterListControllerClass<TPgParametersController>(QStringLiteral("TPgParametersController"));
  RegisterListControllerClass<TPgComplexFieldsController>(QStringLiteral("TPgComplexFieldsController"));
  RegisterListControllerClass<TPgForeignTableFieldsController>(QStringLiteral("TPgForeignTableFieldsController"));
  RegisterListControllerClass<TPgViewFieldsController>(QStringLiteral("TPgViewFieldsController"));
  RegisterListControllerClass<TPgMaterializedViewIndexesController>(
      QStringLiteral("TPgMaterializedViewIndexesController"));
  RegisterListControllerClass<TPgEnumTypesController>(QStringLiteral("TPgEnumTypesController"));
  RegisterListControllerClass<TPgFunctionOutputColumnsController>(
      QStringLiteral("TPgFunctionOutputColumnsController"));
  RegisterListControllerClass<TPgProcessesControllerClass>(QStringLiteral("TPgProcessesControllerClass"));
  RegisterListControllerClass<TPgRLSPoliciesController>(QStringLiteral("TPgRLSPoliciesController"));
  RegisterListControllerClass<TPgPartitionsController>(QStringLiteral("TPgPartitionsController"));
  RegisterListControllerClass<TPgMemberListController>(QStringLiteral("TPgMemberListController"));
  RegisterListControllerClass<TPgTriggerColumnsController>(QStringLiteral("TPgTriggerColumnsController"));
}
