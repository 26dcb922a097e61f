/*
 * Extends the generic object lists with DB2 columns for containers, table columns, type
 * attributes, tables, structured types and tablespaces. The controllers follow one pattern:
 * CreateFields makes the data fields and keeps their pointers, CreateColumns makes grid columns
 * for those fields, and LoadRecord copies an object's values into them. CreateFields must
 * therefore run before the other two, and each override calls its base method first. Only the
 * table columns controller also writes back, through SaveRecord, and adjusts editing per object in
 * UpdateColumnState.
 */
#include "DB2ListControllers.h"

#include "DB2Fields.h"
#include "DB2Storage.h"
#include "DB2Tables.h"
#include "DB2Types.h"
#include "MetaTable.h"
#include "uColumnInfo.h"
#include "uDataFields.h"
#include "uLocalizer.h"

namespace {

// The English text is passed as the default for the key. Both are read as Latin-1, so literals
// given here must stay within that character set.
QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// The column placed right after the named one (at the end when there is none).
TColumnInfo* AddColumnAfter(TCommonGUIController* controller, TField* field, const QString& after,
                            int offset) {
  // With the anchor at position 4, offset 1 asks for position 5 and offset 2 for position 6.
  // Without an anchor the offset is ignored and 0 is passed.
  TColumnInfo* anchor = controller->FindColumn(after);
  return controller->AddColumn(field, -1, anchor ? anchor->Position + offset : 0);
}

}  // namespace

// ---- containers ----

void TDB2ContainersController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FContainerType = AddStringField(QStringLiteral("ContainerType"),
                                  Localized("langContainerType", "Container type"), -1, true);
  FTotalPages =
      AddStringField(QStringLiteral("TotalPages"), Localized("langTotalPages", "Total pages"), -1, true);
  FUsablePages =
      AddStringField(QStringLiteral("UsablePages"), Localized("langUsablePages", "Usable pages"), -1, true);
  FAccessible =
      AddStringField(QStringLiteral("Accessible"), Localized("langAccessible", "Accessible"), -1, true);
}

void TDB2ContainersController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  // The order in this list is the order in which the columns are added; they show catalog values
  // and can't be edited.
  for (TField* field : {FContainerType, FTotalPages, FUsablePages, FAccessible})
    AddColumn(field)->SetEditable(false);
}

void TDB2ContainersController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* container = dynamic_cast<TDB2Container*>(object);
  if (!container) return;
  FContainerType->SetAsString(container->GetContainerType());
  // Both page counts go into string fields, so they are converted to plain digits without group
  // separators.
  FTotalPages->SetAsString(QString::number(container->GetSize()));
  FUsablePages->SetAsString(QString::number(container->GetUsablePages()));
  FAccessible->SetAsBoolean(container->GetAccessible());
}

// ---- columns ----

void TDB2FieldsController::CreateFields() {
  TMetaFieldsController::CreateFields();
  // The field is made for views as well, although CreateColumns gives them no column for it.
  // LoadRecord can therefore set it without asking what owns the list.
  FIdentity = AddBooleanField(QStringLiteral("Identity"), Localized("langIdentity", "Identity"), true);
}

void TDB2FieldsController::CreateColumns() {
  TMetaFieldsController::CreateColumns();
  // A view's columns have no generation of their own.
  if (dynamic_cast<TMetaView*>(GetOwnerObject())) return;
  // Editable is only the starting state; UpdateColumnState sets it again for the object it is
  // given.
  AddColumnAfter(this, FIdentity, QStringLiteral("DefaultValue"), 1)->SetEditable(true);
}

void TDB2FieldsController::LoadRecord(TVGObject* object) {
  TMetaFieldsController::LoadRecord(object);
  if (auto* field = dynamic_cast<TDB2Field*>(object)) FIdentity->SetAsBoolean(field->IsAutoIncrement());
}

void TDB2FieldsController::SaveRecord(TVGObject* object) {
  TMetaFieldsController::SaveRecord(object);
  auto* field = dynamic_cast<TDB2Field*>(object);
  // Without the column, as in a view's list, the user can't have changed the value, so nothing is
  // written back.
  if (!field || !FindColumn(FIdentity)) return;
  // Only a change: the setter records a change of the column's generation.
  const bool identity = FIdentity->GetAsBoolean();
  // If the object is an identity column and the box was cleared, false differs from true and the
  // setter runs. If the box was left alone, both are true and the object stays untouched.
  if (identity != field->IsAutoIncrement()) field->SetAutoIncrement(identity);
}

void TDB2FieldsController::UpdateColumnState(TVGObject* object) {
  TMetaFieldsController::UpdateColumnState(object);
  auto* field = dynamic_cast<TDB2Field*>(object);
  // Whether identity is possible depends on the single table column, so this can't be settled once
  // in CreateColumns. FindColumn gives null in a view's list, and the state is then left alone.
  if (TColumnInfo* info = FindColumn(FIdentity); info && field) info->SetEditable(field->CanBeIdentity());
}

// ---- structured-type attributes ----

void TDB2UDSAttributeController::CreateFields() {
  TMetaObjectListController::CreateFields();
  // The type is shown as one finished text, so a string field is enough and LoadRecord needs no
  // knowledge of its length or scale.
  FAttributeType = AddStringField(QStringLiteral("AttributeType"), Localized("langType", "Type"), -1, true);
}

void TDB2UDSAttributeController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  AddColumn(FAttributeType)->SetEditable(false);
}

void TDB2UDSAttributeController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  if (auto* attribute = dynamic_cast<TDB2UDSAttribute*>(object))
    FAttributeType->SetAsString(attribute->GetPropertyText(QStringLiteral("datatype"), false));
}

// ---- tables ----

void TDB2TablesController::CreateFields() {
  TMetaTablesController::CreateFields();
  // A large-integer field, because a table can hold more than 2,147,483,647 rows, the limit of a
  // 32-bit integer.
  FRowCount = AddLargeIntField(QStringLiteral("RowCount"), Localized("langRowCount", "Row count"), true);
  FTableSpace =
      AddStringField(QStringLiteral("Tablespace"), Localized("langTableSpace", "Tablespace"), -1, true);
  FStatus = AddStringField(QStringLiteral("Status"), Localized("langStatus", "Status"), -1, true);
}

void TDB2TablesController::CreateColumns() {
  TMetaTablesController::CreateColumns();
  // Grows by one per column because all three are placed relative to the same anchor. With
  // FieldCount at position 3, row count asks for 4, tablespace for 5 and status for 6, which keeps
  // them in the order of the list.
  int offset = 1;
  for (TField* field : {FRowCount, FTableSpace, FStatus})
    AddColumnAfter(this, field, QStringLiteral("FieldCount"), offset++)->SetEditable(false);
}

void TDB2TablesController::LoadRecord(TVGObject* object) {
  TMetaTablesController::LoadRecord(object);
  // Only base tables carry these statistics; the other kinds of the list leave the cells empty
  // (also when the row held another object before).
  auto* table = dynamic_cast<TDB2Table*>(object);
  if (!table) {
    for (TField* field : {FRowCount, FTableSpace, FStatus}) field->Clear();
    return;
  }
  // From here on the object is a base table; its values come from two parts, the statistics for
  // row count and status and the storage for the tablespace.
  FRowCount->SetAsLargeInt(table->GetStatistic()->Cardinality);
  FTableSpace->SetAsString(table->GetStorage()->DataTableSpace);
  FStatus->SetAsString(table->GetStatistic()->GetStatusCaption());
}

// ---- structured types ----

void TDB2UDSTypesController::CreateFields() {
  TMetaObjectListController::CreateFields();
  FSuperType =
      AddStringField(QStringLiteral("SuperType"), Localized("langSuperType", "Super type"), -1, true);
  FAttributeCount = AddIntegerField(QStringLiteral("AttributeCount"),
                                    Localized("langAttributeCount", "Attribute count"), true);
  FMethodCount =
      AddIntegerField(QStringLiteral("MethodCount"), Localized("langMethodCount", "Method count"), true);
  FInstantiable =
      AddBooleanField(QStringLiteral("Instantiable"), Localized("langInstantiable", "Instantiable"), true);
}

void TDB2UDSTypesController::CreateColumns() {
  TMetaObjectListController::CreateColumns();
  // The columns are added in this order and are read-only; the two counts are worked out in
  // LoadRecord, so there is no value behind them to edit.
  for (TField* field : {FSuperType, FAttributeCount, FMethodCount, FInstantiable})
    AddColumn(field)->SetEditable(false);
}

void TDB2UDSTypesController::LoadRecord(TVGObject* object) {
  TMetaObjectListController::LoadRecord(object);
  auto* type = dynamic_cast<TDB2UDSType*>(object);
  if (!type) return;
  // A type may have no list object at all for a kind of member; that counts as 0, the same as an
  // empty list.
  auto count = [](TMetaObjectList* list) { return list ? list->GetCount() : 0; };
  FSuperType->SetAsString(type->GetSuperType());
  FAttributeCount->SetAsInteger(count(type->GetAttributes()));
  // SQL and external methods are held in separate lists, so the total needs both: 3 SQL methods
  // and 2 external ones show as 5, and with no external list the total is 3.
  FMethodCount->SetAsInteger(count(type->GetMethods()) + count(type->GetExternalMethods()));
  FInstantiable->SetAsBoolean(type->Instantiable);
}

// ---- tablespaces ----

void TDB2TableSpacesController::CreateFields() {
  TMetaTableSpacesController::CreateFields();
  FType = AddStringField(QStringLiteral("Type"), Localized("langType", "Type"), -1, true);
  // This field name contains a space, unlike the others here, so a lookup by name must use exactly
  // this spelling.
  FPartitionGroup = AddStringField(QStringLiteral("Partition group"),
                                   Localized("langPartitionGroup", "Partition group"), -1, true);
  FPageSize = AddIntegerField(QStringLiteral("PageSize"), Localized("langPageSize", "Page size"), true);
  FManagedBy =
      AddStringField(QStringLiteral("ManagedBy"), Localized("langManagedBy", "Managed by"), -1, true);
}

void TDB2TableSpacesController::CreateColumns() {
  TMetaTableSpacesController::CreateColumns();
  // The DB2 columns are added after those of the base tablespace list, in this order and
  // read-only.
  for (TField* field : {FType, FPartitionGroup, FPageSize, FManagedBy}) AddColumn(field)->SetEditable(false);
}

void TDB2TableSpacesController::LoadRecord(TVGObject* object) {
  TMetaTableSpacesController::LoadRecord(object);
  auto* space = dynamic_cast<TDB2TableSpace*>(object);
  if (!space) return;
  FType->SetAsString(space->GetDataTypeCaption());
  FPartitionGroup->SetAsString(space->PartitionGroup);
  // A page size the catalog gave as no number shows as 0.
  bool ok = false;
  // The page size is held as text. " 8192 " is trimmed and gives 8192, while "8K" fails the
  // conversion, leaves ok false and gives 0.
  const int pageSize = space->PageSize.trimmed().toInt(&ok);
  FPageSize->SetAsInteger(ok ? pageSize : 0);
  FManagedBy->SetAsString(space->GetManagementCaption());
}

// The names are plain text that matches the class names but isn't derived from them. When a class
// is renamed, its text here doesn't follow, and code that asks for a controller by name depends on
// the text.
void RegisterDB2ListControllers() {
  RegisterListControllerClass<TDB2ContainersController>(QStringLiteral("TDB2ContainersController"));
  RegisterListControllerClass<TDB2FieldsController>(QStringLiteral("TDB2FieldsController"));
  RegisterListControllerClass<TDB2UDSAttributeController>(QStringLiteral("TDB2UDSAttributeController"));
  RegisterListControllerClass<TDB2TablesController>(QStringLiteral("TDB2TablesController"));
  RegisterListControllerClass<TDB2UDSTypesController>(QStringLiteral("TDB2UDSTypesController"));
  RegisterListControllerClass<TDB2TableSpacesController>(QStringLiteral("TDB2TableSpacesController"));
}
