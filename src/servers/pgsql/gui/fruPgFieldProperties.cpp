/*
 * Fills, edits and writes back the PostgreSQL-only rows for table columns, indexes, index key
 * columns and foreign keys, on top of the generic frames they derive from. Each property frame
 * builds its rows once in the constructor, adapts them to the object and server version in
 * SetupRows, shows values in LoadProperties, and writes them back in SaveProperties. Change
 * handlers return early while IsUpdating is true, so values being loaded are not taken for user
 * edits. The key-column frame keeps its rows in a dataset instead, and the index frame asks it to
 * check the exclusion operators before input is accepted.
 */
#include "fruPgFieldProperties.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "MetaIndex.h"
#include "MetaTable.h"
#include "PgConstraints.h"
#include "PgDataTypes.h"
#include "PgDatabase.h"
#include "PgFields.h"
#include "PgIndexes.h"
#include "PgServer.h"
#include "PgTypes.h"
#include "PgViews.h"
#include "cxMetaObjectTreeList.h"
#include "duStyles.h"
#include "fruPgForeignDataProperties.h"
#include "fruPgObjectProperties.h"
#include "frucxGrid.h"
#include "fuPgAddField.h"
#include "uColumnInfo.h"
#include "uDatasetUtils.h"

#include <QRegularExpression>

namespace {

// These texts are the pick list of the nulls column and also the values kept in the dataset. First
// and Last go to SetNullsOrderName as they are, whereas Default is resolved from the sort order,
// so they are not passed through PgLocalized.
const char* const kDefault = "Default";
const char* const kFirst = "First";
const char* const kLast = "Last";

bool IsDefaultText(const QString& text) {
  return text.compare(QLatin1String(kDefault), Qt::CaseInsensitive) == 0;
}

// Moves the row to just after another row of the same category.
void PlaceAfter(TcxCategoryRow* category, TcxEditorRow* row, TcxEditorRow* after) {
  // The row is taken out before the target's index is read, because the removal shifts the rows
  // behind it. With the row at 1 and the target at 4, the target moves to 3 and the row goes in at
  // 4, directly behind it; an index read beforehand would give 5, one place too far.
  QTreeWidgetItem* taken = category->takeChild(category->indexOfChild(row));
  category->insertChild(category->indexOfChild(after) + 1, taken);
}

}  // namespace

// ---- collations ----

TVGObject* FindListedPgCollation(TMetaDatabase* database, const QString& qualifiedName) {
  // Resolves a collation name to its object by way of the schema's collation list. Null comes back
  // for a null database, an empty name, a schema that isn't found or isn't a TPgNameSpace, and a
  // name the list doesn't hold.
  if (!database || qualifiedName.isEmpty()) return nullptr;
  // The last dot separates schema and name: "public.de_DE" gives "public" and "de_DE". Without a
  // dot the index is -1, so pg_catalog is assumed and mid(0) keeps the whole name, as for "C".
  const int dot = qualifiedName.lastIndexOf(u'.');
  const QString schema = dot < 0 ? QStringLiteral("pg_catalog") : qualifiedName.left(dot);
  const QString name = qualifiedName.mid(dot + 1);
  TMetaObjectList* spaces = database->GetNameSpaces();
  auto* space = spaces ? dynamic_cast<TPgNameSpace*>(spaces->FindObject(schema)) : nullptr;
  TMetaObjectList* list = space ? space->GetCollations() : nullptr;
  return list ? list->FindObject(name) : nullptr;
}

// Builds the "schema.name" form that FindListedPgCollation takes apart again, so the two must
// change together. An object without a schema as parent gives its bare name; null or an object of
// another kind gives an empty string, which CollationChosen reads as nothing chosen.
QString PgCollationName(TVGObject* collation) {
  auto* object = dynamic_cast<TMetaObject*>(collation);
  if (!object) return QString();
  auto* space = dynamic_cast<TMetaNameSpace*>(object->GetParentObject());
  return space ? space->GetName() + u'.' + object->GetName() : object->GetName();
}

// ---- TfrmPgFieldProperties ----

TfrmPgFieldProperties::TfrmPgFieldProperties(QWidget* owner) : TfrmFieldProperties(owner) {
  setObjectName(QStringLiteral("frmPgFieldProperties"));
  vrUnlimitedSize = vgProperties->AddEditorRow(PgLocalized("langUnlimitedSize", "Unlimited size"),
                                               TcxEditorKind::Check, vcAdditional);
  vrCollation = vgProperties->AddEditorRow(PgLocalized("langCollation91", "Collation (9.1 and higher)"),
                                           TcxEditorKind::Popup, vcAdditional);
  vrDimension = vgProperties->AddEditorRow(PgLocalized("langArrayDimensions", "Array dimensions"),
                                           TcxEditorKind::Spin, vcAdditional);
  // The spin limits bind the editor only; the change handler parses the text itself and checks
  // again for negative numbers.
  vrDimension->Properties()->MinValue = 0;
  vrDimension->Properties()->MaxValue = 255;
  // Size, unlimited size and precision stand together; the type's details follow them.
  PlaceAfter(vcAdditional, vrUnlimitedSize, vrSize);
  // The dimension row has to be in place before the collation row is put behind it. In the reverse
  // order the dimension row would move away and leave the collation where it was.
  PlaceAfter(vcAdditional, vrDimension, vrPrecision);
  PlaceAfter(vcAdditional, vrCollation, vrDimension);
  vrOptions = vgProperties->AddEditorRow(PgLocalized("langOptions", "Options"), TcxEditorKind::ButtonEdit,
                                         vcAdditional);
  // The list is edited in its editor only: the row shows it with the secrets masked.
  vrOptions->Properties()->ReadOnlyText = true;
  vrOptions->Properties()->OnButtonClick = [this](TcxEditorRow*) { vrOptionsEditPropertiesButtonClick(); };
  // Called after the last row is added and before the frame's own handlers are assigned; the index
  // and foreign key frames keep the same order. A new row belongs above this call.
  BindRowChanges();
  vrUnlimitedSize->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrUnlimitedSizeEditPropertiesEditValueChanged();
  };
  vrDimension->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrDimensionEditPropertiesEditValueChanged();
  };
  // Typing is barred, so a new collation comes in through the drop-down tree and CollationChosen,
  // always as the name of an object that exists in the database.
  vrCollation->Properties()->ReadOnlyText = true;
  FCollationTree =
      CreateObjectTreeList(vrCollation, TPgCollation::ClassRef(),
                           [this](TcxMetaObjectTreeList*, TVGObject* object) { CollationChosen(object); });
}

// Null when the column has no data type or one of another class. Callers test the result before
// using it.
TPgMetaDataType* TfrmPgFieldProperties::GetPgDataType() const {
  return dynamic_cast<TPgMetaDataType*>(GetDataType());
}

// Null for a column that does not belong to a foreign table; the visibility and editing of the
// options row hang on this.
TPgForeignTableField* TfrmPgFieldProperties::GetForeignTableField() const {
  return dynamic_cast<TPgForeignTableField*>(GetField());
}

void TfrmPgFieldProperties::SetupRows() {
  TfrmFieldProperties::SetupRows();
  TPgForeignTableField* foreign = GetForeignTableField();
  vrOptions->SetVisible(foreign != nullptr);
  // FOptions carries the options from here to the row text, the option editor and SaveProperties,
  // so SetupRows must run before LoadProperties. Any other column gets an empty set, which also
  // drops what an earlier foreign column left behind.
  FOptions = foreign ? foreign->GetRemoteOptions() : TPgRemoteAccessOptions();
  TMetaDatabase* database = GetDatabase();
  FCollationTree->SetRootObject(database);
  TPgMetaDataType* type = GetPgDataType();
  // A collation that can't be found leaves the tree without a selection; the row still shows the
  // name, since LoadProperties takes it from the type.
  FCollationTree->SetSelectedObject(type ? FindListedPgCollation(database, type->GetCollationName())
                                         : nullptr);
}

void TfrmPgFieldProperties::LoadProperties() {
  TfrmFieldProperties::LoadProperties();
  TPgMetaDataType* type = GetPgDataType();
  // Without a PostgreSQL type the rows of this class keep their content and only the base's part
  // of the loading takes effect.
  if (!type) return;
  SetRowBool(vrUnlimitedSize, type->GetMaxSizeFlag());
  SetRowText(vrCollation, type->GetCollationName());
  SetRowValue(vrDimension, type->GetArrayDimensions());
  SetRowText(vrOptions, FOptions.GetDisplayText());
}

void TfrmPgFieldProperties::UpdateEditableRows() {
  TfrmFieldProperties::UpdateEditableRows();
  // Has to follow the base call, which would otherwise have the last word on this row.
  SetPropertyRowEditable(vrBaseAutoincrement, false);
  TPgMetaDataType* type = GetPgDataType();
  // The flag includes the null test on the type, so the short-circuited calls on the type below
  // are reached only when there is one.
  const bool editable = !GetReadOnly() && type;
  SetPropertyRowEditable(vrUnlimitedSize, editable && type->CanEditMaxSize());
  SetPropertyRowEditable(vrDimension, editable && type->AllowsArrays());
  // PostgreSQL knows column collations from 9.1 on, and only for types that can be collated.
  SetPropertyRowEditable(vrCollation,
                         editable && type->IsServerVersion(9, 1, 0, 0) && type->CanHaveCollation());
  // Columns take options from 9.2 on.
  TPgForeignTableField* foreign = GetForeignTableField();
  SetPropertyRowEditable(vrOptions, !GetReadOnly() && foreign && foreign->IsServerVersion(9, 2, 0, 0));
}

void TfrmPgFieldProperties::SaveProperties() {
  TfrmFieldProperties::SaveProperties();
  TPgMetaDataType* type = GetPgDataType();
  if (!GetField() || !type) return;
  // Flag and collation are written only where the type supports them, so a leftover row value
  // can't reach a type that has no use for it. The array dimensions are not among these lines
  // because their change handler has already put them into the type.
  if (type->SupportsMaxSize()) type->SetMaxSize(GetRowBool(vrUnlimitedSize));
  if (type->CanHaveCollation()) type->SetCollationName(GetRowText(vrCollation).trimmed());
  if (TPgForeignTableField* foreign = GetForeignTableField())
    foreign->SetRemoteOptions(FOptions.GetOptions());
}

void TfrmPgFieldProperties::vrOptionsEditPropertiesButtonClick() {
  TPgForeignTableField* foreign = GetForeignTableField();
  // When the editor returns false, neither the row nor the column is touched and the frame is not
  // marked as modified.
  if (!foreign || !EditPgRemoteOptions(window(), FOptions, OnOptionEditorShown)) return;
  PostEditor();
  SetRowText(vrOptions, FOptions.GetDisplayText());
  // Into the column at once, as the frame's other changes.
  foreign->SetRemoteOptions(FOptions.GetOptions());
  DoModified();
}

void TfrmPgFieldProperties::vrUnlimitedSizeEditPropertiesEditValueChanged() {
  TPgMetaDataType* type = GetPgDataType();
  // LoadProperties sets this row too; without the guard, loading would write into the type and
  // report a change of type.
  if (IsUpdating() || !type) return;
  PostEditor();
  // The type gets the flag before DataTypeChanged, so whatever that call refreshes already sees
  // the new state.
  type->SetMaxSize(GetRowBool(vrUnlimitedSize));
  DataTypeChanged();
}

void TfrmPgFieldProperties::vrDimensionEditPropertiesEditValueChanged() {
  TPgMetaDataType* type = GetPgDataType();
  if (IsUpdating() || !type) return;
  PostEditor();
  bool ok = false;
  const int dimensions = GetRowText(vrDimension).trimmed().toInt(&ok);
  // Text that is no number, or a negative one, leaves the type's dimensions alone: "2" is stored,
  // "-1" and "x" are not. DataTypeChanged runs in each case.
  if (ok && dimensions >= 0) type->SetArrayDimensions(dimensions);
  DataTypeChanged();
}

void TfrmPgFieldProperties::CollationChosen(TVGObject* collation) {
  const QString name = PgCollationName(collation);
  // An empty name means no usable collation was picked, so the current one stays.
  if (name.isEmpty()) return;
  // The row and the type are both set here, because the row's text is what SaveProperties writes
  // into the type later. Setting only the type would let the old text overwrite it.
  Grid()->CommitValue(vrCollation, name);
  if (TPgMetaDataType* type = GetPgDataType()) type->SetCollationName(name);
  DoModified();
  DataTypeChanged();
}

// ---- TfrmPgIndexColumns ----

TfrmPgIndexColumns::TfrmPgIndexColumns(QWidget* owner) : TfrmIndexColumns(owner) {
  setObjectName(QStringLiteral("frmPgIndexColumns"));
  TDataSet* items = GetItems();
  // The dataset is closed while the two fields are added and opened again afterwards; the grid
  // columns are rebuilt last, when the new fields are there to be shown.
  items->Close();
  mtItemsNullsOrder = CreateWideStringField(items, QStringLiteral("NullsOrder"),
                                            PgLocalized("langNullsOrder", "Nulls order"), 20, true);
  mtItemsExcludeOperator = CreateWideStringField(items, QStringLiteral("ExcludeOperator"),
                                                 PgLocalized("langExcludeOp", "Exclude Op."), 64, true);
  items->Open();
  RebuildItemColumns();
  GetGrid()->OnEditValueChanged = [this](TfrmcxGrid*, const QModelIndex&) {
    // Both columns post their edit at once, so the row reads back what was picked.
    clnNullsOrderPropertiesEditValueChanged();
  };
}

// False without an index, so version-bound columns stay hidden until one is set.
bool TfrmPgIndexColumns::IndexAtLeast(int major, int minor) const {
  TMetaIndex* index = GetIndex();
  return index && index->IsServerVersion(major, minor, 0, 0);
}

bool TfrmPgIndexColumns::ShowsItemField(const QString& fieldName) const {
  // SupportsSortOrder is not const, hence the cast. Nulls order makes sense only where the index
  // can be sorted, so both depend on the same answer; exclusion operators came with PostgreSQL
  // 9.0.
  if (fieldName == QLatin1String("NullsOrder"))
    return const_cast<TfrmPgIndexColumns*>(this)->SupportsSortOrder();
  if (fieldName == QLatin1String("ExcludeOperator")) return IndexAtLeast(9, 0);
  return TfrmIndexColumns::ShowsItemField(fieldName);
}

void TfrmPgIndexColumns::SetupItemColumn(TField* field, TColumnInfo* info) {
  // Four columns share the list: each as wide as its caption and usual values need.
  const QString name = field->FieldName();
  if (name == QLatin1String("Name")) info->Width = 100;
  if (name == QLatin1String("Sorting")) info->Width = 84;
  if (name == QLatin1String("NullsOrder")) info->Width = 80;
  if (name == QLatin1String("ExcludeOperator")) info->Width = 84;
  // ListOnly holds the cell to the three known texts, so ApplyItemToObject never has to deal with
  // a freely typed order. The exclusion operator stays free text and is checked by
  // AreExclusionOperatorsValid.
  if (field->FieldName() == QLatin1String("NullsOrder")) {
    info->ReadOnly = false;
    info->EditorKind = cekComboBox;
    info->PickList = {QLatin1String(kDefault), QLatin1String(kFirst), QLatin1String(kLast)};
    info->ListOnly = true;
  } else if (field->FieldName() == QLatin1String("ExcludeOperator")) {
    info->ReadOnly = false;
  }
}

// Reports Default when the part's nulls order is the one PostgreSQL implies: nulls last for
// ascending, nulls first for descending. Descending with nulls first compares true with true and
// gives Default; descending with nulls last compares false with true and gives the part's own
// order name.
QString TfrmPgIndexColumns::NullsOrderText(TVGObject* object) {
  auto* part = dynamic_cast<TPgIndexPart*>(object);
  if (!part) return QLatin1String(kDefault);
  const bool nullsFirst = !part->IsNullsLast();
  if (nullsFirst == (part->GetSortOrder() == soDescending)) return QLatin1String(kDefault);
  return part->GetNullsOrderName();
}

void TfrmPgIndexColumns::FillItemFromNode(QTreeWidgetItem* node) {
  TfrmIndexColumns::FillItemFromNode(node);
  // A column just added starts with the order implied by its sorting. The operator is not set
  // here, which is why the code reading that field tests for null.
  mtItemsNullsOrder->SetAsString(QLatin1String(kDefault));
}

void TfrmPgIndexColumns::FillVirtualItem(const QString& name) {
  TfrmIndexColumns::FillVirtualItem(name);
  mtItemsNullsOrder->SetAsString(QLatin1String(kDefault));
}

void TfrmPgIndexColumns::FillItemFromObject(TVGObject* object) {
  TfrmIndexColumns::FillItemFromObject(object);
  // The text comes from the same function IsSameItem compares with, so a row filled from an object
  // and left alone matches it again.
  mtItemsNullsOrder->SetAsString(NullsOrderText(object));
  auto* part = dynamic_cast<TPgIndexPart*>(object);
  mtItemsExcludeOperator->SetAsString(part ? part->GetExclusionOperator() : QString());
}

void TfrmPgIndexColumns::ApplyItemToObject(TVGObject* object) {
  // The base call goes first because Default is resolved below against the sort order the part has
  // after it.
  TfrmIndexColumns::ApplyItemToObject(object);
  auto* part = dynamic_cast<TPgIndexPart*>(object);
  if (!part) return;
  const QString order = mtItemsNullsOrder->IsNull() ? QString() : mtItemsNullsOrder->GetAsString();
  // Turns Default back into a concrete flag, the inverse of NullsOrderText: an ascending part gets
  // nulls last, a descending one nulls first. Null and empty count as Default.
  if (order.isEmpty() || IsDefaultText(order))
    part->SetNullsLast(part->GetSortOrder() != soDescending);
  else
    part->SetNullsOrderName(order);
  part->SetExclusionOperator(
      mtItemsExcludeOperator->IsNull() ? QString() : mtItemsExcludeOperator->GetAsString().trimmed());
}

// Compares the current row with an object on top of the base's comparison. An object that is not a
// TPgIndexPart has neither extra property, so the base's answer stands.
bool TfrmPgIndexColumns::IsSameItem(TVGObject* object) {
  if (!TfrmIndexColumns::IsSameItem(object)) return false;
  auto* part = dynamic_cast<TPgIndexPart*>(object);
  if (!part) return true;
  const QString order = mtItemsNullsOrder->IsNull() ? QString() : mtItemsNullsOrder->GetAsString();
  // Empty is read as Default here just as in ApplyItemToObject; otherwise an untouched row would
  // look like a change.
  const QString shown = order.isEmpty() ? QLatin1String(kDefault) : order;
  if (shown.compare(NullsOrderText(part), Qt::CaseInsensitive) != 0) return false;
  const QString op =
      mtItemsExcludeOperator->IsNull() ? QString() : mtItemsExcludeOperator->GetAsString().trimmed();
  return op.compare(part->GetExclusionOperator(), Qt::CaseInsensitive) == 0;
}

bool TfrmPgIndexColumns::AreExclusionOperatorsValid() {
  // Operator characters, or OPERATOR(schema.op): nothing else may reach the WITH clause.
  static const QRegularExpression plain(QStringLiteral("^[-+*/<>=~!@#%^&|`?]{1,63}$"));
  // Accepts for instance "OPERATOR(pg_catalog.=)", also in lower case and with blanks inside the
  // parentheses. Quoted schema names don't match, and neither does anything after the closing
  // parenthesis.
  static const QRegularExpression qualified(
      QStringLiteral("^OPERATOR\\(\\s*[A-Za-z_][A-Za-z0-9_$]*\\s*\\.\\s*[-+*/<>=~!@#%^&|`?]{1,63}\\s*\\)$"),
      QRegularExpression::CaseInsensitiveOption);
  TDataSet* items = GetItems();
  // The check walks the dataset's own cursor, so the current record is remembered and put back at
  // the end, even when the loop stops early at a bad operator. Record numbers run from 1.
  const int current = items->RecNo();
  bool valid = true;
  for (int row = 1; row <= items->RecordCount() && valid; ++row) {
    items->SetRecNo(row);
    const QString op =
        mtItemsExcludeOperator->IsNull() ? QString() : mtItemsExcludeOperator->GetAsString().trimmed();
    // An empty operator passes: a key column need not have one for this check.
    valid = op.isEmpty() || plain.match(op).hasMatch() || qualified.match(op).hasMatch();
  }
  // Skipped when there was no current record to return to, as in an empty dataset.
  if (current > 0) items->SetRecNo(current);
  return valid;
}

// Sets the value from code along the path of a user's edit: edit state, field, then the column's
// handler, which posts. An empty list has no row to change and is left alone.
void TfrmPgIndexColumns::SetCurrentNullsOrder(const QString& text) {
  TDataSet* items = GetItems();
  if (items->IsEmpty()) return;
  items->Edit();
  mtItemsNullsOrder->SetAsString(text);
  clnNullsOrderPropertiesEditValueChanged();
}

void TfrmPgIndexColumns::SetCurrentExclusionOperator(const QString& text) {
  TDataSet* items = GetItems();
  if (items->IsEmpty()) return;
  items->Edit();
  mtItemsExcludeOperator->SetAsString(text);
  clnExcludeOperatorPropertiesEditValueChanged();
}

void TfrmPgIndexColumns::PostUnlessBrowsing() {
  TDataSet* items = GetItems();
  // Post belongs to a record being edited or inserted. The handlers can also be called when the
  // row is already posted or the dataset is closed, and then there is nothing to do.
  if (items->State() != dsBrowse && items->State() != dsInactive) items->Post();
}

void TfrmPgIndexColumns::clnNullsOrderPropertiesEditValueChanged() {
  PostUnlessBrowsing();
}

void TfrmPgIndexColumns::clnExcludeOperatorPropertiesEditValueChanged() {
  PostUnlessBrowsing();
}

// ---- TfrmPgIndexProperties ----

TfrmPgIndexProperties::TfrmPgIndexProperties(QWidget* owner) : TfrmIndexProperties(owner) {
  setObjectName(QStringLiteral("frmPgIndexProperties"));
  vrExclusionConstraint = vgProperties->AddEditorRow(
      PgLocalized("langExclusionConstraint", "Exclusion constraint"), TcxEditorKind::Check, vcAdditional);
  vrClustered = vgProperties->AddEditorRow(PgLocalized("langClustered", "Clustered"), TcxEditorKind::Check,
                                           vcAdditional);
  vrPredicate = vgProperties->AddEditorRow(PgLocalized("langPredicate", "Predicate"), TcxEditorKind::Text,
                                           vcAdditional);
  vrTableSpace = vgProperties->AddEditorRow(PgLocalized("langTablespace", "Tablespace"), TcxEditorKind::Combo,
                                            vcAdditional);
  vrAccessMethod = vgProperties->AddEditorRow(PgLocalized("langAccessMethod", "Access Method"),
                                              TcxEditorKind::Combo, vcAdditional);
  // Restricts the access method to the entries SetupRows gets from the index.
  vrAccessMethod->Properties()->DropDownListStyle = true;
  vrFillFactor = vgProperties->AddEditorRow(PgLocalized("langFillFactor", "Fill factor"), TcxEditorKind::Spin,
                                            vcAdditional);
  // PostgreSQL accepts index fill factors from 10 to 100.
  vrFillFactor->Properties()->MinValue = 10;
  vrFillFactor->Properties()->MaxValue = 100;
  BindRowChanges();
  vrExclusionConstraint->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrExclusionConstraintEditPropertiesEditValueChanged();
  };
}

TPgIndex* TfrmPgIndexProperties::GetPgIndex() const {
  return dynamic_cast<TPgIndex*>(GetIndex());
}

bool TfrmPgIndexProperties::AtLeast(int major, int minor) const {
  TMetaIndex* index = GetIndex();
  return index && index->IsServerVersion(major, minor, 0, 0);
}

// The parent object decides: an index under a materialized view can't back a constraint, so
// UpdateEditableRows hides the constraint rows for it.
bool TfrmPgIndexProperties::IsMaterializedViewIndex() const {
  TMetaIndex* index = GetIndex();
  return index && dynamic_cast<TMetaMView*>(index->GetParentObject()) != nullptr;
}

void TfrmPgIndexProperties::UncheckExclusion() {
  // Does nothing during loading, when the rows are still being set one by one, or when the box is
  // already clear. Should the change come back through the exclusion handler, that finds the box
  // unchecked and clears nothing further.
  if (!IsUpdating() && GetRowBool(vrExclusionConstraint)) SetRowBool(vrExclusionConstraint, false);
}

void TfrmPgIndexProperties::UniqueChanged() {
  TfrmIndexProperties::UniqueChanged();
  // Only checking a box clears the exclusion constraint; unchecking doesn't bring it back. The two
  // methods below follow the same rule, and the exclusion row's handler does the reverse.
  if (GetRowBool(vrUnique)) UncheckExclusion();
}

void TfrmPgIndexProperties::UniqueConstraintChanged() {
  TfrmIndexProperties::UniqueConstraintChanged();
  if (IsUniqueConstraintChecked()) UncheckExclusion();
}

void TfrmPgIndexProperties::PrimaryChanged() {
  TfrmIndexProperties::PrimaryChanged();
  if (IsPrimaryChecked()) UncheckExclusion();
}

void TfrmPgIndexProperties::SetupRows() {
  TfrmIndexProperties::SetupRows();
  // The key-column list shows four columns (name, sorting, nulls order, exclusion operator): its
  // pop-up is made wide enough for them.
  if (TfrmDualList* keys = GetKeyColumnsFrame()) keys->setMinimumWidth(680);
  TPgIndex* index = GetPgIndex();
  QStringList methods;
  // Without a PostgreSQL index the method list is set empty, so no entries of an earlier index
  // remain.
  if (index) index->FillAccessMethods(methods);
  SetRowItems(vrAccessMethod, methods);
  vrTableSpace->SetVisible(AtLeast(8, 0));
  // Emptied before any condition is tested, so the tablespaces of a previous server can't stay in
  // the list when the new one offers none.
  vrTableSpace->Properties()->ClearItems();
  if (AtLeast(8, 0) && index) {
    TMetaDatabase* database = GetDatabase();
    auto* server = database ? dynamic_cast<TMetaServer*>(database->GetServer()) : nullptr;
    if (server && server->HasTableSpaces() && server->GetTableSpaces()) {
      TMetaObjectList* list = server->GetTableSpaces();
      // The filler captures the list as a plain pointer, so the server's tablespace list has to
      // outlive any call of it.
      FillComboRow(
          vrTableSpace, false,
          [list](TWideStrings* items) {
            items->Clear();
            list->GetNames(items);
          },
          QString(), QString(), index->IsNew());
    }
  }
  vrFillFactor->SetVisible(AtLeast(8, 2));
}

void TfrmPgIndexProperties::LoadProperties() {
  TfrmIndexProperties::LoadProperties();
  TPgIndex* index = GetPgIndex();
  if (!index) return;
  SetRowBool(vrExclusionConstraint, index->IsExclusionConstraint());
  SetRowBool(vrClustered, index->IsClustered());
  SetRowText(vrPredicate, index->GetPredicate());
  SetRowText(vrTableSpace, index->GetTableSpace());
  // Runs on the items that SetupRows put into this row, so that call has to come first.
  SelectComboRowText(vrAccessMethod, index->GetAccessMethod());
  if (AtLeast(8, 2)) SetRowValue(vrFillFactor, index->GetFillFactor());
}

void TfrmPgIndexProperties::UpdateEditableRows() {
  TfrmIndexProperties::UpdateEditableRows();
  TPgIndex* index = GetPgIndex();
  const bool mview = IsMaterializedViewIndex();
  // Materialized views can't carry constraints in PostgreSQL, so the three constraint rows
  // disappear; a plain unique index remains possible. This stands after the base call so that its
  // visibility settings don't win.
  vrPrimary->SetVisible(!mview);
  vrUniqueConstraint->SetVisible(!mview);
  vrExclusionConstraint->SetVisible(AtLeast(9, 0) && !mview);
  const bool editable = index && !GetReadOnly();
  SetPropertyRowEditable(vrExclusionConstraint, editable && CanChangeKind());
  SetPropertyRowEditable(vrClustered, editable && !mview);
  SetPropertyRowEditable(vrPredicate, editable);
  SetPropertyRowEditable(vrAccessMethod, editable);
  // An existing index shows its tablespace but can't be given another one here. The flag already
  // implies a non-null index, which makes the IsNew call valid.
  SetPropertyRowEditable(vrTableSpace, editable && index->IsNew());
  SetPropertyRowEditable(vrFillFactor, editable);
}

bool TfrmPgIndexProperties::IsInputValid() {
  if (!TfrmIndexProperties::IsInputValid()) return false;
  // The operators live in the key-column frame, not in a row of this one. If that frame is absent
  // or of another class, there are no operators to check.
  auto* columns = dynamic_cast<TfrmPgIndexColumns*>(GetKeyColumnsFrame());
  return !columns || columns->AreExclusionOperatorsValid();
}

void TfrmPgIndexProperties::SaveProperties() {
  TfrmIndexProperties::SaveProperties();
  TPgIndex* index = GetPgIndex();
  if (!index) return;
  // Brings an edit still open in the grid into its row, so the reads below get what the user sees.
  PostEditor();
  // The version tests match those that hide the rows, so a row the user never saw doesn't write
  // its value into the index.
  if (AtLeast(9, 0)) index->SetIsExclusionConstraint(GetRowBool(vrExclusionConstraint));
  index->SetClustered(GetRowBool(vrClustered));
  index->SetPredicate(GetRowText(vrPredicate).trimmed());
  index->SetAccessMethod(GetRowText(vrAccessMethod).trimmed());
  if (AtLeast(8, 0)) index->SetTableSpace(GetRowText(vrTableSpace).trimmed());
  if (AtLeast(8, 2)) {
    bool ok = false;
    const int fillFactor = GetRowText(vrFillFactor).trimmed().toInt(&ok);
    // Text that is no whole number keeps the index's fill factor: "70" is stored, an empty row
    // changes nothing.
    if (ok) index->SetFillFactor(fillFactor);
  }
}

void TfrmPgIndexProperties::vrExclusionConstraintEditPropertiesEditValueChanged() {
  if (IsUpdating()) return;
  PostEditor();
  // An exclusion constraint rules out the primary key, unique constraint and unique settings. If
  // clearing them triggers their handlers, those see an unchecked box and leave the exclusion row
  // alone, so the two sides don't chase each other.
  if (GetRowBool(vrExclusionConstraint)) {
    SetRowBool(vrPrimary, false);
    SetRowBool(vrUniqueConstraint, false);
    SetRowBool(vrUnique, false);
  }
  UpdateEditableRows();
}

// ---- TfrmPgForeignKeyProperties ----

TfrmPgForeignKeyProperties::TfrmPgForeignKeyProperties(QWidget* owner) : TfrmForeignKeyProperties(owner) {
  setObjectName(QStringLiteral("frmPgForeignKeyProperties"));
  vrMatchType = vgProperties->AddEditorRow(PgLocalized("langMatchType", "Match type"), TcxEditorKind::Combo,
                                           vcAdditional);
  vrMatchType->Properties()->DropDownListStyle = true;
  vrDeferrable = vgProperties->AddEditorRow(PgLocalized("langDeferrable", "Deferrable"), TcxEditorKind::Check,
                                            vcAdditional);
  // Created in the category and then moved under Deferrable. A Qt tree item has one parent, so it
  // must be taken from the category before it is added elsewhere; from then on the category's
  // child list no longer holds it.
  vrCheckTime = vgProperties->AddEditorRow(PgLocalized("langCheckTime", "Check time"), TcxEditorKind::Combo,
                                           vcAdditional);
  vrCheckTime->Properties()->DropDownListStyle = true;
  // The check time belongs to the deferral: it stands under the Deferrable row.
  vrDeferrable->addChild(vcAdditional->takeChild(vcAdditional->indexOfChild(vrCheckTime)));
  vrDeferrable->setExpanded(true);
  BindRowChanges();
  vrDeferrable->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrDeferrableEditPropertiesEditValueChanged();
  };
}

TPgForeignKey* TfrmPgForeignKeyProperties::GetPgForeignKey() const {
  return dynamic_cast<TPgForeignKey*>(GetForeignKey());
}

void TfrmPgForeignKeyProperties::SetupRows() {
  TfrmForeignKeyProperties::SetupRows();
  SetRowItems(vrMatchType, TPgForeignKey::MatchTypeChoices());
  // LoadProperties and SaveProperties address these choices by position, with 0 for immediate and
  // 1 for deferred. A changed order in DeferralChoices would swap the meaning without any error.
  SetRowItems(vrCheckTime, TPgForeignKey::DeferralChoices());
  vrDeferrable->setExpanded(true);
}

void TfrmPgForeignKeyProperties::LoadProperties() {
  TfrmForeignKeyProperties::LoadProperties();
  TPgForeignKey* key = GetPgForeignKey();
  if (!key) return;
  SelectComboRowText(vrMatchType, key->GetMatchTypeText());
  SetRowBool(vrDeferrable, key->IsDeferrable());
  SetRowItemIndex(vrCheckTime, key->IsInitiallyDeferred() ? 1 : 0);
}

void TfrmPgForeignKeyProperties::UpdateEditableRows() {
  TfrmForeignKeyProperties::UpdateEditableRows();
  const bool editable = GetPgForeignKey() && !GetReadOnly();
  SetPropertyRowEditable(vrMatchType, editable);
  SetPropertyRowEditable(vrDeferrable, editable);
  // Reads the Deferrable row rather than the key, so the check time follows what is on screen,
  // including a change not yet saved.
  SetPropertyRowEditable(vrCheckTime, editable && GetRowBool(vrDeferrable));
}

void TfrmPgForeignKeyProperties::SaveProperties() {
  TfrmForeignKeyProperties::SaveProperties();
  TPgForeignKey* key = GetPgForeignKey();
  if (!key) return;
  PostEditor();
  key->SetMatchTypeText(GetRowText(vrMatchType));
  // Read once, so both setters work from the same answer. With the box clear and choice 1 still in
  // the row, the key gets false for both flags.
  const bool deferrable = GetRowBool(vrDeferrable);
  key->SetDeferrable(deferrable);
  // INITIALLY DEFERRED is refused by the server without DEFERRABLE: a check time chosen before the
  // box was cleared does not count.
  key->SetInitiallyDeferred(deferrable && GetRowItemIndex(vrCheckTime) == 1);
}

void TfrmPgForeignKeyProperties::vrDeferrableEditPropertiesEditValueChanged() {
  if (IsUpdating()) return;
  PostEditor();
  // Only the dependent row is switched. Its choice is kept when the box is cleared, so checking
  // the box again brings it back; the key itself changes in SaveProperties.
  SetPropertyRowEditable(vrCheckTime, !GetReadOnly() && GetRowBool(vrDeferrable));
}

// ---- registration ----

void RegisterPgFieldFrames() {
  // Each string repeats its class name by hand, and the compiler won't notice when the two drift
  // apart. The key-column frame is registered as well, although it is not a property frame itself.
  RegisterPgFrame<TfrmPgFieldProperties>("TfrmPgFieldProperties");
  RegisterPgFrame<TfrmPgIndexProperties>("TfrmPgIndexProperties");
  RegisterPgFrame<TfrmPgForeignKeyProperties>("TfrmPgForeignKeyProperties");
  RegisterPgFrame<TfrmPgIndexColumns>("TfrmPgIndexColumns");
  RegisterPgAddItemDialogs();
}
