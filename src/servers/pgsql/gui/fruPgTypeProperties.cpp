/*
 * Connects property grid rows to PostgreSQL materialized views, extensions, configuration
 * variables, enum values, range types, partitions, casts and domains. The frames share one cycle:
 * the constructor adds rows, SetupRows sets visibility and list items, LoadProperties copies the
 * object into the rows, UpdateEditableRows locks rows, and SaveProperties copies them back, with
 * the base class step run first. Queries for list items are sent only while the database is
 * connected, and several only for a new object. The variable frame also loops back: choosing a
 * name copies a server variable's definition and reruns the loading.
 */
#include "fruPgTypeProperties.h"

#include "fruPgObjectProperties.h"
#include "DBAPgSQLHost.h"
#include "PgDatabase.h"
#include "PgDataTypes.h"
#include "PgEnumTypes.h"
#include "PgOperators.h"
#include "PgRoutines.h"
#include "PgInheritance.h"
#include "PgSettings.h"
#include "PgTypes.h"
#include "PgViews.h"
#include "uCommonFormManager.h"
#include "uLocalizer.h"
#include "ucxStyles.h"

namespace {

// A limit of a variable as an integer; false for an empty limit or one that is no number.
bool IntegerLimit(const QVariant& value, int& limit) {
  if (value.isNull()) return false;
  bool ok = false;
  // The whole trimmed text has to be an integer: "1.5" or "8kB" fails, and limit then keeps the
  // caller's value.
  const qlonglong number = value.toString().trimmed().toLongLong(&ok);
  if (!ok) return false;
  // The result has to fit an int, so wider limits are cut: 9223372036854775807 becomes 2147483647,
  // and -3000000000 becomes -2147483647. The lower end is INT_MIN + 1, the same number
  // SetupValueRow uses when there is no lower limit.
  limit = int(qBound(qlonglong(INT_MIN) + 1, number, qlonglong(INT_MAX)));
  return true;
}

}  // namespace

// ---- TfrmPgMaterializedViewProperties ----

TfrmPgMaterializedViewProperties::TfrmPgMaterializedViewProperties(QWidget* owner) : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgMaterializedViewProperties"));
  vrIsPopulated = vgProperties->AddEditorRow(PgLocalized("langIsPopulated", "Is populated"), TcxEditorKind::Check,
                                             vcAdditional);
  vrTablespace =
      vgProperties->AddEditorRow(PgLocalized("langTableSpace", "Tablespace"), TcxEditorKind::Combo, vcAdditional);
  BindRowChanges();
}

TPgMaterializedView* TfrmPgMaterializedViewProperties::GetView() const {
  return dynamic_cast<TPgMaterializedView*>(GetObject());
}

void TfrmPgMaterializedViewProperties::SetupRows() {
  TfrmPgObjectProperties::SetupRows();
  TPgMaterializedView* view = GetView();
  FillTableSpaceRow(vrTablespace, view && view->IsNew());
}

void TfrmPgMaterializedViewProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  TPgMaterializedView* view = GetView();
  if (!view) return;
  SetRowBool(vrIsPopulated, view->IsPopulated());
  SetRowText(vrTablespace, view->GetTableSpace());
}

void TfrmPgMaterializedViewProperties::UpdateEditableRows() {
  TfrmPgObjectProperties::UpdateEditableRows();
  TPgMaterializedView* view = GetView();
  const bool writable = !GetReadOnly() && view;
  // Whether the view is filled is chosen when it is created, as WITH DATA or WITH NO DATA;
  // afterwards that changes through a refresh, not through a property. The tablespace can be
  // changed later as well.
  SetEditorRowEditable(vrIsPopulated, writable && view->IsNew());
  SetEditorRowEditable(vrTablespace, writable);
}

void TfrmPgMaterializedViewProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  TPgMaterializedView* view = GetView();
  if (!view) return;
  view->SetPopulated(GetRowBool(vrIsPopulated));
  view->SetTableSpace(GetRowText(vrTablespace).trimmed());
}

// ---- TfrmPgExtensionProperties ----

TfrmPgExtensionProperties::TfrmPgExtensionProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgExtensionProperties"));
  vrNamespace =
      vgProperties->AddEditorRow(PgLocalized("langNamespace", "Namespace"), TcxEditorKind::Combo, vcAdditional);
  vrVersion = vgProperties->AddEditorRow(PgLocalized("langVersion", "Version"), TcxEditorKind::Combo, vcAdditional);
  vrDescription =
      vgProperties->AddEditorRow(PgLocalized("langDescription", "Description"), TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
}

TPgExtension* TfrmPgExtensionProperties::GetExtension() const {
  return dynamic_cast<TPgExtension*>(GetObject());
}

void TfrmPgExtensionProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  TPgExtension* extension = GetExtension();
  QStringList schemas;
  // Without a database or a schema list the combo simply has no items. The list is taken as it is;
  // no refresh is requested here.
  if (TMetaDatabase* database = GetDatabase())
    if (TMetaObjectList* list = database->GetNameSpaces())
      for (int i = 0; i < list->GetCount(); ++i) schemas << list->GetItem(i)->GetName();
  SetRowItems(vrNamespace, schemas);
  QStringList versions;
  if (extension && extension->GetDatabase() && extension->GetDatabase()->GetConnected())
    extension->GetAvailableVersions(versions);
  // The empty first item lets the user name no version, and it is there even when no version was
  // found or the database is offline.
  versions.prepend(QString());
  SetRowItems(vrVersion, versions);
}

void TfrmPgExtensionProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TPgExtension* extension = GetExtension();
  if (!extension) return;
  SetRowText(vrVersion, extension->GetVersion());
  SetRowText(vrNamespace, extension->GetSchemaName());
  SetRowText(vrDescription, extension->GetDescription());
}

void TfrmPgExtensionProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  TPgExtension* extension = GetExtension();
  // CanModify is asked here and again in SaveProperties, so an extension that refuses changes has
  // locked rows and also receives no version or schema.
  const bool editable = !GetReadOnly() && extension && extension->CanModify();
  SetEditorRowEditable(vrVersion, editable);
  SetEditorRowEditable(vrNamespace, editable);
  // The description is for reading: it is locked in any state, and SaveProperties does not write
  // it.
  SetEditorRowEditable(vrDescription, false);
}

void TfrmPgExtensionProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TPgExtension* extension = GetExtension();
  if (!extension || !extension->CanModify()) return;
  extension->SetVersion(GetRowText(vrVersion).trimmed());
  extension->SetSchemaName(GetRowText(vrNamespace).trimmed());
}

// ---- TfrmPgVariableProperties ----

TfrmPgVariableProperties::TfrmPgVariableProperties(QWidget* owner) : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgVariableProperties"));
  vrValue = vgProperties->AddEditorRow(PgLocalized("langValue", "Value"), TcxEditorKind::Text, vcAdditional);
  vrDefaultValue =
      vgProperties->AddEditorRow(PgLocalized("langDefaultValue", "Default Value"), TcxEditorKind::Text, vcAdditional);
  vrVarType = vgProperties->AddEditorRow(PgLocalized("langType", "Type"), TcxEditorKind::Text, vcAdditional);
  vrMinValue = vgProperties->AddEditorRow(PgLocalized("langMinValue", "Min Value"), TcxEditorKind::Text, vcAdditional);
  vrMaxValue = vgProperties->AddEditorRow(PgLocalized("langMaxValue2", "MaxValue"), TcxEditorKind::Text, vcAdditional);
  vrDescription =
      vgProperties->AddEditorRow(PgLocalized("langDescription", "Description"), TcxEditorKind::Text, vcAdditional);
  vrCategory = vgProperties->AddEditorRow(PgLocalized("langCategory", "Category"), TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
}

TPgVariable* TfrmPgVariableProperties::GetVariable() const {
  return dynamic_cast<TPgVariable*>(GetObject());
}

// Finds the server's own variable list, which SetupRows uses for the names and NameChosen for the
// definitions. Returns null when there is no variable or no server.
TMetaObjectList* TfrmPgVariableProperties::ServerVariables() {
  TPgVariable* variable = GetVariable();
  auto* server = variable ? dynamic_cast<TMetaServer*>(variable->GetServer()) : nullptr;
  TMetaObjectList* list = server ? server->GetVariables() : nullptr;
  if (!list || list == variable->GetParent()) return list;
  TMetaDatabase* database = GetDatabase();
  // Only an empty list is read, so repeated calls from NameChosen do not query again once the
  // variables are there.
  if (list->GetCount() == 0 && database && database->GetConnected()) list->Refresh(rfRows, TMetadataFilter());
  return list;
}

void TfrmPgVariableProperties::SetupRows() {
  TfrmPgObjectProperties::SetupRows();
  TPgVariable* variable = GetVariable();
  vrDefaultValue->SetVisible(variable && dynamic_cast<TMetaObject*>(variable->GetParentObject()));
  if (!variable) return;
  TMetaObjectList* server = variable->IsNew() ? ServerVariables() : nullptr;
  // A new variable outside the server's list takes its name from that list, because NameChosen
  // needs a matching entry to copy type, limits and value from.
  if (server && server != variable->GetParent()) {
    TcxEditProperties* p = vrName->SetEditorKind(TcxEditorKind::Combo);
    p->DropDownListStyle = true;
    QStringList names;
    for (int i = 0; i < server->GetCount(); ++i) names << server->GetItem(i)->GetName();
    SetRowItems(vrName, names);
    p->OnEditValueChanged = [this](TcxEditorRow*) {
      // The picked name may still be in the editor at this point; posting it first makes
      // GetRowText return the new name.
      PostEditor();
      NameChosen(GetRowText(vrName));
    };
    // A variable without a name takes the first one at once, so type, limits and value fit
    // together before the user picks anything. The call runs LoadProperties and UpdateEditableRows
    // from within SetupRows.
    if (variable->GetName().isEmpty() && !names.isEmpty()) NameChosen(names.first());
  }
  SetupValueRow();
}

// Chooses the value editor by the variable's type. It has to run again whenever the type changes,
// because IsInputValid reads the range from the editor set here and LoadProperties treats the row
// as a check box for a boolean.
void TfrmPgVariableProperties::SetupValueRow() {
  TPgVariable* variable = GetVariable();
  if (!variable) return;
  switch (variable->GetVarType()) {
    case pvkBoolean:
      vrValue->SetEditorKind(TcxEditorKind::Check);
      break;
    case pvkInteger: {
      TcxEditProperties* p = vrValue->SetEditorKind(TcxEditorKind::Spin);
      // A bound that is no number is left out.
      int limit = 0;
      // With limits 1 and 8388607 the spin gets exactly that range; with no usable limits it gets
      // -2147483647 to 2147483647. A missing limit on one side does not affect the other.
      p->MinValue = IntegerLimit(variable->GetMinValue(), limit) ? limit : -2147483647;
      p->MaxValue = IntegerLimit(variable->GetMaxValue(), limit) ? limit : 2147483647;
      break;
    }
    default:
      vrValue->SetEditorKind(TcxEditorKind::Text);
  }
}

void TfrmPgVariableProperties::NameChosen(const QString& name) {
  TPgVariable* variable = GetVariable();
  TMetaObjectList* server = ServerVariables();
  auto* source = server ? dynamic_cast<TPgVariable*>(server->FindObject(name)) : nullptr;
  // A name that is not in the list changes nothing. The comparison with variable keeps it from
  // being copied onto itself.
  if (!variable || !source || source == variable) return;
  variable->SetObjectName(name);
  variable->SetVarType(source->GetVarType());
  variable->SetLimits(source->GetMinValue(), source->GetMaxValue(), source->GetDefaultValue());
  variable->SetDescription(source->GetDescription());
  variable->SetCategory(source->GetCategory());
  // A new variable starts from the value the server has now.
  variable->AssignValue(source->GetValue());
  // The order matters: the editor must fit the new type before LoadProperties puts the value into
  // it, and the locks are applied last, to the finished rows.
  SetupValueRow();
  LoadProperties();
  UpdateEditableRows();
}

void TfrmPgVariableProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  TPgVariable* variable = GetVariable();
  if (!variable) return;
  QString text;
  if (variable->GetVarType() == pvkBoolean) {
    SetRowBool(vrValue, variable->GetBooleanValue());
  } else {
    variable->GetValueText(text);
    SetRowText(vrValue, text);
  }
  SetRowText(vrVarType, variable->GetVarTypeAsString());
  variable->GetMinValueText(text);
  SetRowText(vrMinValue, text);
  variable->GetMaxValueText(text);
  SetRowText(vrMaxValue, text);
  variable->GetDefaultValueText(text);
  SetRowText(vrDefaultValue, text);
  SetRowText(vrCategory, variable->GetCategory());
  SetRowText(vrDescription, variable->GetDescription());
}

void TfrmPgVariableProperties::UpdateEditableRows() {
  TfrmPgObjectProperties::UpdateEditableRows();
  // These rows describe the setting and are not the user's to change, so they are locked even for
  // a new variable; picking another name is what replaces their content.
  for (TcxEditorRow* row : {vrVarType, vrDefaultValue, vrMinValue, vrMaxValue, vrDescription, vrCategory})
    SetEditorRowEditable(row, false);
  SetEditorRowEditable(vrValue, !GetReadOnly() && GetVariable());
}

bool TfrmPgVariableProperties::IsInputValid() {
  if (!TfrmPgObjectProperties::IsInputValid()) return false;
  TPgVariable* variable = GetVariable();
  if (!variable || variable->GetVarType() != pvkInteger) return true;
  bool ok = false;
  // Parsed as 64 bit, so a number beyond int, such as 3000000000, is still read as a number and
  // then refused by the range. An empty value is no number and is refused as well.
  const qlonglong value = GetRowText(vrValue).trimmed().toLongLong(&ok);
  if (!ok) return false;
  const TcxEditProperties* p = vrValue->Properties();
  // Both ends belong to the range: with 1 to 100, the values 1 and 100 pass while 0 and 101 do
  // not.
  return value >= p->MinValue && value <= p->MaxValue;
}

void TfrmPgVariableProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  TPgVariable* variable = GetVariable();
  if (!variable) return;
  if (variable->GetVarType() == pvkBoolean) variable->SetBooleanValue(GetRowBool(vrValue));
  else variable->AssignValue(GetRowText(vrValue));
}

// ---- TfrmPgEnumTypeValueProperties ----

TfrmPgEnumTypeValueProperties::TfrmPgEnumTypeValueProperties(QWidget* owner) : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgEnumTypeValueProperties"));
  vcAddValueOptions = vgProperties->AddCategory(PgLocalized("langAddValueOptions", "Add value options"));
  vrKind = vgProperties->AddEditorRow(PgLocalized("langKind", "Kind"), TcxEditorKind::Combo, vcAddValueOptions);
  vrValues = vgProperties->AddEditorRow(PgLocalized("langValueName", "Value name"), TcxEditorKind::Combo,
                                        vcAddValueOptions);
  BindRowChanges();
  vrKind->Properties()->DropDownListStyle = true;
  vrValues->Properties()->DropDownListStyle = true;
  QStringList kinds;
  // The item's index is cast to TPgEnumValuePosition on save, so the names have to come in the
  // order of that enumeration.
  FillEnumValuePositionNames(kinds);
  SetRowItems(vrKind, kinds);
  vrKind->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { vrKindEditPropertiesEditValueChanged(); };
}

TPgEnumTypeValue* TfrmPgEnumTypeValueProperties::GetValue() const {
  return dynamic_cast<TPgEnumTypeValue*>(GetObject());
}

void TfrmPgEnumTypeValueProperties::SetupRows() {
  TfrmPgObjectProperties::SetupRows();
  TPgEnumTypeValue* value = GetValue();
  auto* type = value ? dynamic_cast<TPgEnumType*>(value->GetParentObject()) : nullptr;
  // The position options belong to ALTER TYPE ... ADD VALUE, which PostgreSQL has from 9.1. Values
  // of a type that is itself new are part of its CREATE TYPE and need no neighbour.
  const bool shown = type && !type->IsNew() && value->IsServerVersion(9, 1, 0, 0);
  vcAddValueOptions->SetVisible(shown);
  vrKind->SetVisible(shown);
  vrValues->SetVisible(shown);
  QStringList labels;
  if (type) type->GetExistingValueNames(labels);
  SetRowItems(vrValues, labels);
}

void TfrmPgEnumTypeValueProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  TPgEnumTypeValue* value = GetValue();
  if (!value) return;
  SetRowItemIndex(vrKind, int(value->GetPosition()));
  SetRowText(vrValues, value->GetNeighbour());
}

void TfrmPgEnumTypeValueProperties::UpdateEditableRows() {
  TfrmPgObjectProperties::UpdateEditableRows();
  TPgEnumTypeValue* value = GetValue();
  const bool writable = !GetReadOnly() && value && value->IsNew();
  SetEditorRowEditable(vrKind, writable);
  // Index 0 is the choice without a neighbour, so the value row opens from index 1 on.
  SetEditorRowEditable(vrValues, writable && GetRowItemIndex(vrKind) > 0);
}

bool TfrmPgEnumTypeValueProperties::IsInputValid() {
  if (!TfrmPgObjectProperties::IsInputValid()) return false;
  // Without a position the neighbour is not asked for, and hidden options never block. Index 1
  // with an empty neighbour is refused.
  if (!vrKind->IsVisible() || GetRowItemIndex(vrKind) <= 0) return true;
  return !GetRowText(vrValues).isEmpty();
}

void TfrmPgEnumTypeValueProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  TPgEnumTypeValue* value = GetValue();
  if (!value || !vrKind->IsVisible()) return;
  // A negative index, which means no selection, becomes 0 here, so the cast gets no negative
  // number. A neighbour left over in the row is dropped for 0.
  const int kind = qMax(0, GetRowItemIndex(vrKind));
  value->SetPosition(TPgEnumValuePosition(kind));
  value->SetNeighbour(kind > 0 ? GetRowText(vrValues) : QString());
}

void TfrmPgEnumTypeValueProperties::vrKindEditPropertiesEditValueChanged() {
  PostEditor();
  UpdateEditableRows();
}

// ---- TfrmPgRangeTypeProperties ----

TfrmPgRangeTypeProperties::TfrmPgRangeTypeProperties(QWidget* owner) : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgRangeTypeProperties"));
  vrSubType = vgProperties->AddEditorRow(PgLocalized("langSubtype", "Subtype"), TcxEditorKind::Text, vcAdditional);
  vrSubtypeOperatorClass = vgProperties->AddEditorRow(
      PgLocalized("langSubtypeOperatorClass", "Subtype operator class"), TcxEditorKind::Combo, vcAdditional);
  vrCollation = vgProperties->AddEditorRow(PgLocalized("langCollation", "Collation"), TcxEditorKind::Text, vcAdditional);
  vrCanonicalFunction = vgProperties->AddEditorRow(PgLocalized("langCanonicalFunction", "Canonical function"),
                                                   TcxEditorKind::Text, vcAdditional);
  vrSybtypeDiffFunction = vgProperties->AddEditorRow(
      PgLocalized("langSubtypeDiffFunction", "Subtype difference function"), TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
}

TPgRangeType* TfrmPgRangeTypeProperties::GetRangeType() const {
  return dynamic_cast<TPgRangeType*>(GetObject());
}

void TfrmPgRangeTypeProperties::SetupRows() {
  TfrmPgObjectProperties::SetupRows();
  TPgRangeType* type = GetRangeType();
  vrCollation->SetVisible(type && type->IsServerVersion(9, 1, 0, 0));
  // The definition of an existing range type is locked in this frame, so the operator classes are
  // not fetched for one.
  if (!type || !type->IsNew()) return;
  TPgDatabase* database = GetPgDatabase();
  TPgHost* host = database ? database->GetPgHost() : nullptr;
  if (!host || !database->GetConnected()) return;
  QStringList classes;
  // One operator class name can exist for several index methods, for example int4_ops for btree
  // and hash, and DISTINCT lists it once.
  host->LoadValueList(QStringLiteral("SELECT DISTINCT opcname AS value\r\nFROM pg_opclass\r\nORDER BY opcname"), classes);
  SetRowItems(vrSubtypeOperatorClass, classes);
}

void TfrmPgRangeTypeProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  TPgRangeType* type = GetRangeType();
  if (!type) return;
  SetRowText(vrSubType, type->GetSubtype());
  SetRowText(vrSubtypeOperatorClass, type->GetSubtypeOperatorClass());
  SetRowText(vrCollation, type->GetCollationName());
  SetRowText(vrCanonicalFunction, type->GetCanonicalFunction());
  SetRowText(vrSybtypeDiffFunction, type->GetSubtypeDiffFunction());
}

void TfrmPgRangeTypeProperties::UpdateEditableRows() {
  TfrmPgObjectProperties::UpdateEditableRows();
  TPgRangeType* type = GetRangeType();
  const bool editable = !GetReadOnly() && type && type->IsNew();
  for (TcxEditorRow* row : {vrSubType, vrSubtypeOperatorClass, vrCanonicalFunction, vrSybtypeDiffFunction})
    SetEditorRowEditable(row, editable);
  SetEditorRowEditable(vrCollation, editable && type->IsServerVersion(9, 1, 0, 0));
}

// The subtype is the one part that CREATE TYPE ... AS RANGE cannot do without; the other rows of
// this frame may be empty.
bool TfrmPgRangeTypeProperties::IsInputValid() {
  return TfrmPgObjectProperties::IsInputValid() && !GetRowText(vrSubType).trimmed().isEmpty();
}

void TfrmPgRangeTypeProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  TPgRangeType* type = GetRangeType();
  if (!type || !type->IsNew()) return;
  type->SetSubtype(GetRowText(vrSubType).trimmed());
  type->SetSubtypeOperatorClass(GetRowText(vrSubtypeOperatorClass).trimmed());
  const QString collation = GetRowText(vrCollation).trimmed();
  // An empty collation is not passed on, so the type keeps the collation it has; the function
  // rows, by contrast, pass on an empty text.
  if (!collation.isEmpty()) type->SetCollationName(collation);
  type->SetCanonicalFunction(GetRowText(vrCanonicalFunction).trimmed());
  type->SetSubtypeDiffFunction(GetRowText(vrSybtypeDiffFunction).trimmed());
}

// ---- partitions ----

TfrmPgRangeBasedPartitionProperties::TfrmPgRangeBasedPartitionProperties(QWidget* owner)
    : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgRangeBasedPartitionProperties"));
  vrBoundFrom = vgProperties->AddEditorRow(PgLocalized("langFrom", "From"), TcxEditorKind::Text, vcAdditional);
  vrBoundTo = vgProperties->AddEditorRow(PgLocalized("langTo", "To"), TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
}

TPgRangeBasedPartition* TfrmPgRangeBasedPartitionProperties::GetPartition() const {
  return dynamic_cast<TPgRangeBasedPartition*>(GetObject());
}

void TfrmPgRangeBasedPartitionProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  if (TPgRangeBasedPartition* partition = GetPartition()) {
    SetRowText(vrBoundFrom, partition->GetLowerBound());
    SetRowText(vrBoundTo, partition->GetUpperBound());
  }
}

void TfrmPgRangeBasedPartitionProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  if (TPgRangeBasedPartition* partition = GetPartition()) {
    // The bounds are handed over exactly as typed; unlike the range type's rows they are not
    // trimmed.
    partition->SetLowerBound(GetRowText(vrBoundFrom));
    partition->SetUpperBound(GetRowText(vrBoundTo));
  }
}

TfrmPgListBasedPartitionProperties::TfrmPgListBasedPartitionProperties(QWidget* owner)
    : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgListBasedPartitionProperties"));
  vrBoundInValues =
      vgProperties->AddEditorRow(PgLocalized("langValues", "Values"), TcxEditorKind::ButtonEdit, vcAdditional);
  BindRowChanges();
  vrBoundInValues->Properties()->OnButtonClick = [this](TcxEditorRow*) { vrBoundInValuesEditPropertiesButtonClick(); };
}

TPgListBasedPartition* TfrmPgListBasedPartitionProperties::GetPartition() const {
  return dynamic_cast<TPgListBasedPartition*>(GetObject());
}

void TfrmPgListBasedPartitionProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  if (TPgListBasedPartition* partition = GetPartition()) SetRowText(vrBoundInValues, partition->GetValues());
}

void TfrmPgListBasedPartitionProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  // The values travel as one text, which is neither split into items nor trimmed on its way to the
  // partition.
  if (TPgListBasedPartition* partition = GetPartition()) partition->SetValues(GetRowText(vrBoundInValues));
}

void TfrmPgListBasedPartitionProperties::vrBoundInValuesEditPropertiesButtonClick() {
  EditRowText(this, vrBoundInValues, PgLocalized("langValueList", "Value list"));
}

// ---- TfrmPgCastProperties ----

namespace {

// Gives the type as SQL text for a row, or an empty text when the cast has no such type.
QString TypeText(TMetaDataType* type) {
  QString text;
  if (type) type->GetSQLClause(text);
  return text;
}

}  // namespace

TfrmPgCastProperties::TfrmPgCastProperties(QWidget* owner) : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgCastProperties"));
  vrSourceType = vgProperties->AddEditorRow(PgLocalized("langSourceType", "SourceType"), TcxEditorKind::Text, vcAdditional);
  vrTargetType =
      vgProperties->AddEditorRow(PgLocalized("langTargetType", "Target Type"), TcxEditorKind::Text, vcAdditional);
  vrFunction = vgProperties->AddEditorRow(PgLocalized("langFunction", "Function"), TcxEditorKind::Combo, vcAdditional);
  vrContext = vgProperties->AddEditorRow(PgLocalized("langContext", "Context"), TcxEditorKind::Combo, vcAdditional);
  BindRowChanges();
  vrContext->Properties()->DropDownListStyle = true;
  // The functions offered depend on both types, so a change of either one rebuilds the list.
  vrSourceType->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { FillFunctionRow(); };
  vrTargetType->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { FillFunctionRow(); };
}

TPgCast* TfrmPgCastProperties::GetCast() const {
  return dynamic_cast<TPgCast*>(GetObject());
}

void TfrmPgCastProperties::SetupRows() {
  TfrmPgObjectProperties::SetupRows();
  TPgCast* cast = GetCast();
  vrContext->Properties()->ClearItems();
  // A cast is named by its types: a new one has no name to show yet.
  vrName->SetVisible(cast && !cast->IsNew());
  if (!cast) return;
  QStringList captions;
  std::vector<int> indexes;
  // captions and indexes run in parallel. A caption's place in the combo need not equal its state
  // index, so the index is stored as the item's pointer value, which is no real address: state 2
  // is stored as pointer value 2 and read back as 2 in SaveProperties.
  cast->GetContext()->GetStateCaptions(captions, indexes);
  // The state index rides with each caption.
  for (int i = 0; i < captions.size(); ++i)
    vrContext->Properties()->AddItem(captions.at(i), reinterpret_cast<const void*>(quintptr(indexes.at(size_t(i)))));
}

// Offers the functions that take the source type as their one argument and return the target type.
void TfrmPgCastProperties::FillFunctionRow() {
  PostEditor();
  TcxEditProperties* p = vrFunction->Properties();
  // Emptied before the checks, so an incomplete pair of types leaves no functions from the
  // previous pair.
  p->ClearItems();
  TPgCast* cast = GetCast();
  TPgDatabase* database = GetPgDatabase();
  TPgHost* host = database ? database->GetPgHost() : nullptr;
  const QString source = GetRowText(vrSourceType).trimmed();
  const QString target = GetRowText(vrTargetType).trimmed();
  // An existing cast has its function locked, and with one type missing nothing could match, so
  // the server is not asked.
  if (!cast || !cast->IsNew() || !host || !database->GetConnected() || source.isEmpty() || target.isEmpty()) return;
  // The type texts go to the server as literals; a text that names no type matches nothing.
  QStringList names;
  // to_regtype gives null for an unknown name, and a comparison with null selects no row. A
  // pg_catalog function is listed bare, as in int4, others with their schema, as in app.to_money.
  // Both texts go in through one arg call, so a %2 inside the source text is not taken as a
  // placeholder.
  host->LoadValueList(
      QStringLiteral("SELECT CASE WHEN n.nspname = 'pg_catalog' THEN p.proname ELSE n.nspname || '.' || p.proname END "
                     "AS value\r\nFROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace\r\n"
                     "WHERE p.pronargs = 1 AND p.proargtypes[0] = to_regtype(%1) AND p.prorettype = to_regtype(%2)\r\n"
                     "ORDER BY 1")
          .arg(PgLiteralOf(cast, source), PgLiteralOf(cast, target)),
      names);
  for (const QString& name : names) p->AddItem(name);
}

void TfrmPgCastProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  TPgCast* cast = GetCast();
  if (!cast) return;
  SetRowText(vrSourceType, TypeText(cast->GetSourceType()));
  SetRowText(vrTargetType, TypeText(cast->GetTargetType()));
  SetRowText(vrFunction, cast->GetFunctionName());
  SetRowText(vrContext, cast->GetContextCaption());
  if (cast->IsNew()) FillFunctionRow();
}

void TfrmPgCastProperties::UpdateEditableRows() {
  TfrmPgObjectProperties::UpdateEditableRows();
  TPgCast* cast = GetCast();
  const bool editable = !GetReadOnly() && cast && cast->IsNew();
  // PostgreSQL cannot alter the types, function or context of a cast, so these rows open for a new
  // one only.
  for (TcxEditorRow* row : {vrSourceType, vrTargetType, vrFunction, vrContext}) SetEditorRowEditable(row, editable);
}

bool TfrmPgCastProperties::IsInputValid() {
  // The function may be empty, as for a cast WITHOUT FUNCTION or WITH INOUT; the two types may
  // not.
  return TfrmPgObjectProperties::IsInputValid() && !GetRowText(vrSourceType).trimmed().isEmpty() &&
         !GetRowText(vrTargetType).trimmed().isEmpty();
}

void TfrmPgCastProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  TPgCast* cast = GetCast();
  if (!cast || !cast->IsNew()) return;
  cast->GetSourceType()->SetObjectName(GetRowText(vrSourceType).trimmed());
  cast->GetTargetType()->SetObjectName(GetRowText(vrTargetType).trimmed());
  cast->SetFunctionName(GetRowText(vrFunction).trimmed());
  const int item = GetRowItemIndex(vrContext);
  // ItemObject returns the state index stored by SetupRows. With no item selected the context
  // keeps its state.
  if (item >= 0) cast->GetContext()->SetStateByIndex(int(quintptr(vrContext->Properties()->ItemObject(item))));
}

// ---- TfrmPgDomainProperties ----

TfrmPgDomainProperties::TfrmPgDomainProperties(QWidget* owner) : TfrmDomainProperties(owner) {
  setObjectName(QStringLiteral("frmPgDomainProperties"));
  vrCollation = vgProperties->AddEditorRow(PgLocalized("langCollation", "Collation"), TcxEditorKind::Combo, vcAdditional);
  BindRowChanges();
}

TPgDomain* TfrmPgDomainProperties::GetPgDomain() const {
  return dynamic_cast<TPgDomain*>(GetObject());
}

void TfrmPgDomainProperties::FillOwnerRow() {
  TfrmDomainProperties::FillOwnerRow();
  FillServerOwnerRow(this);
}

void TfrmPgDomainProperties::SetupRows() {
  TfrmDomainProperties::SetupRows();
  TPgDomain* domain = GetPgDomain();
  vrCollation->SetVisible(domain && domain->IsServerVersion(9, 1, 0, 0));
  vrCollation->Properties()->ClearItems();
  auto* database = dynamic_cast<TPgDatabase*>(GetDatabase());
  TPgHost* host = database ? database->GetPgHost() : nullptr;
  // A visible row means there is a domain, so IsNew can be called without a null test of its own.
  if (!vrCollation->IsVisible() || !domain->IsNew() || !host || !database->GetConnected()) return;
  QStringList names;
  // A collencoding of -1 marks a collation that works with any encoding; others are listed only if
  // they match the database's encoding, since PostgreSQL cannot use the rest there. quote_ident
  // keeps the names usable in SQL: de_DE in pg_catalog becomes "de_DE", and in schema app it
  // becomes app."de_DE".
  host->LoadValueList(
      QStringLiteral("SELECT CASE WHEN n.nspname = 'pg_catalog' THEN quote_ident(c.collname) "
                     "ELSE quote_ident(n.nspname) || '.' || quote_ident(c.collname) END AS value\r\n"
                     "FROM pg_collation c JOIN pg_namespace n ON n.oid = c.collnamespace\r\n"
                     "WHERE c.collencoding IN (-1, pg_char_to_encoding(getdatabaseencoding()))\r\nORDER BY 1"),
      names);
  // The empty item comes first and lets the user go back to naming no collation.
  vrCollation->Properties()->AddItem(QString());
  for (const QString& name : names) vrCollation->Properties()->AddItem(name);
}

void TfrmPgDomainProperties::LoadProperties() {
  TfrmDomainProperties::LoadProperties();
  TPgDomain* domain = GetPgDomain();
  // The collation is kept in the domain's data type and not in the domain, so it is read from
  // there; without such a type the row is emptied.
  auto* type = domain ? dynamic_cast<TPgMetaDataType*>(domain->GetDomainDataType()) : nullptr;
  SetRowText(vrCollation, type ? type->GetCollationName() : QString());
}

void TfrmPgDomainProperties::UpdateEditableRows() {
  TfrmDomainProperties::UpdateEditableRows();
  TPgDomain* domain = GetPgDomain();
  SetEditorRowEditable(vrCollation, !GetReadOnly() && domain && domain->IsNew());
}

void TfrmPgDomainProperties::SaveProperties() {
  TfrmDomainProperties::SaveProperties();
  TPgDomain* domain = GetPgDomain();
  auto* type = domain ? dynamic_cast<TPgMetaDataType*>(domain->GetDomainDataType()) : nullptr;
  // The visibility test keeps a collation from being set for a server before 9.1.
  if (type && domain->IsNew() && vrCollation->IsVisible()) type->SetCollationName(GetRowText(vrCollation).trimmed());
}
