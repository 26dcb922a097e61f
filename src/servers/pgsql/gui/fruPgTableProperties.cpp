/*
 * Builds the property grid for a PostgreSQL table, fills it from a TPgTable and writes the edits
 * back to that object. The constructor creates rows and handlers once; SetupRows then decides by
 * server version, and by new or existing table, what is shown and which items the lists offer.
 * LoadProperties fills the values, UpdateEditableRows locks what cannot change, and SaveProperties
 * copies the rows back. SetupRows has to run before loading and saving, since both use row
 * visibility as the sign that a property applies. The two partitioning check boxes rerun
 * UpdateEditableRows, so the rows that depend on them follow.
 */
#include "fruPgTableProperties.h"

#include "MetaTable.h"
#include "PgConstraints.h"
#include "PgDatabase.h"
#include "PgObjects.h"
#include "PgTables.h"
#include "cxMetaObjectTreeList.h"
#include "ucxStyles.h"

namespace {

// The names of the tables the table inherits from (not the table a partition belongs to), the
// parent list read first where it never was.
QString InheritedFromText(TPgTable* table) {
  TMetaObjectList* parents = table ? table->GetParentTables() : nullptr;
  if (!parents || table->IsPartition()) return QString();
  TMetaDatabase* database = table->GetDatabase();
  // An empty list is ambiguous: the table has no parents, or they were never read. IsRowsRefreshed
  // tells the two apart, so a table without parents is not queried again on each load. A new table
  // has nothing on the server to read, and without a connection the text just stays empty.
  if (parents->GetCount() == 0 && !parents->IsRowsRefreshed() && !table->IsNew() && database &&
      database->GetConnected())
    parents->Refresh(rfRows, TMetadataFilter());
  QStringList names;
  // Two parents named base and audit give "base, audit". UpdateEditableRows relies on the text
  // being empty when there are no parents.
  for (int i = 0; i < parents->GetCount(); ++i) names << parents->GetItem(i)->GetName();
  return names.join(QStringLiteral(", "));
}

}  // namespace

TfrmPgTableProperties::TfrmPgTableProperties(QWidget* owner) : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgTableProperties"));
  // Hangs the row under the given parent and expands that parent, so rows nested below a check
  // box, such as Strategy below Is partitioned, are open from the start.
  auto add = [this](const char* key, const char* caption, TcxEditorKind kind, TcxCustomRow* parent) {
    auto* row = new TcxEditorRow(PgLocalized(key, caption), kind);
    parent->addChild(row);
    parent->setExpanded(true);
    return row;
  };
  vrRLSPolicy = add("langRLSPolicy", "RLS policy", TcxEditorKind::Combo, vcAdditional);
  vrWithOids = add("langWithOids", "With Oids", TcxEditorKind::Check, vcAdditional);
  vrInheritsFrom = add("langInheritedFrom", "Inherited from", TcxEditorKind::Text, vcAdditional);
  vrTableSpace = add("langTableSpace", "Tablespace", TcxEditorKind::Combo, vcAdditional);
  vrFillFactor = add("langFillFactor", "Fill factor", TcxEditorKind::Spin, vcAdditional);
  vcPartitioning = vgProperties->AddCategory(PgLocalized("langPartitioning", "Partitioning"));
  vrIsPartitioned = add("langIsPartitioned", "Is partitioned", TcxEditorKind::Check, vcPartitioning);
  vrPartitioningStrategy = add("langStrategy", "Strategy", TcxEditorKind::Combo, vrIsPartitioned);
  vrPartitionKey = add("langPartitionKey", "Partition key", TcxEditorKind::Combo, vrIsPartitioned);
  vrIsPartition = add("langIsPartition", "Is partition", TcxEditorKind::Check, vcPartitioning);
  vrPartitionParentTable = add("langParentTable", "Parent table", TcxEditorKind::Popup, vrIsPartition);
  vrPartitionBoundExpression =
      add("langBoundExpression", "Bound expression", TcxEditorKind::Combo, vrIsPartition);

  // These two rows are saved by item index, not by text, so they are limited to picking from the
  // list. Tablespace, key and bound are saved as text.
  vrRLSPolicy->Properties()->DropDownListStyle = true;
  vrPartitioningStrategy->Properties()->DropDownListStyle = true;
  vrFillFactor->Properties()->MinValue = 1;
  vrFillFactor->Properties()->MaxValue = 100;
  vrFillFactor->SetValue(100);
  vrWithOids->SetValue(false);
  vrIsPartitioned->SetValue(false);
  vrIsPartition->SetValue(false);
  // The keywords of a bound as written after FOR VALUES, for example IN (1, 2) or FROM (MINVALUE)
  // TO (10). They are building blocks, not complete bounds.
  SetRowItems(vrPartitionBoundExpression,
              {QStringLiteral("IN"), QStringLiteral("FROM"), QStringLiteral("TO"), QStringLiteral("NULL"),
               QStringLiteral("MINVALUE"), QStringLiteral("MAXVALUE")});
  BindRowChanges();
  vrPartitionKey->Properties()->OnItemPicked =
      &TfrmPgTableProperties::vrPartitioningExpressionEditPropertiesCloseUp;
  vrPartitionBoundExpression->Properties()->OnItemPicked =
      &TfrmPgTableProperties::vrPartitioningExpressionEditPropertiesCloseUp;
  vrPartitionKey->Properties()->OnButtonClick = [this](TcxEditorRow*) {
    vrPartitionKeyEditPropertiesButtonClick();
  };
  vrIsPartitioned->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrIsPartitionedEditPropertiesEditValueChanged();
  };
  vrIsPartition->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrIsPartitionEditPropertiesEditValueChanged();
  };
  FParentTableTree =
      CreateObjectTreeList(vrPartitionParentTable, TMetaTable::ClassRef(),
                           [this](TcxMetaObjectTreeList*, TVGObject* object) { ParentTableChosen(object); });
  FParentTableTree->setObjectName(QStringLiteral("partition_parent_table_tree_list"));
  SetRowPopupControl(vrPartitionParentTable, FParentTableTree,
                     [this](TcxPopupEdit*) { vrPartitionParentTableEditPropertiesInitPopup(); });
  // Only partitioned tables can take partitions; the table itself is none of its own parents.
  FParentTableTree->OnFilterObject = [this](TcxMetaObjectTreeList*, TVGObject* object, bool& accept) {
    // Objects other than tables pass through with the verdict they came with; refusing them here
    // could hide the nodes that lead to the tables.
    if (!dynamic_cast<TMetaTable*>(object)) return;
    auto* table = dynamic_cast<TPgTable*>(object);
    accept = accept && table && table->IsPartitioned() && table != GetTable();
  };
}

TPgTable* TfrmPgTableProperties::GetTable() const {
  return dynamic_cast<TPgTable*>(GetObject());
}

void TfrmPgTableProperties::SetupRows() {
  TfrmPgObjectProperties::SetupRows();
  // The order has to match rlsDisabled, rlsEnabled and rlsEnabledAndForced (0, 1, 2), because load
  // and save work with the item's index.
  SetRowItems(vrRLSPolicy, {PgLocalized("langDisabled", "Disabled"), PgLocalized("langEnabled", "Enabled"),
                            PgLocalized("langEnabledAndForced", "Enabled and forced")});
  TPgTable* table = GetTable();
  // The item's index is the partition kind given to and taken from the table: Range 0, List 1 and,
  // where offered, Hash 2. Reordering the list would change what is saved.
  QStringList strategies = {PgLocalized("langRange", "Range"), PgLocalized("langList", "List")};
  // Hash partitioning came with 11: a hash-partitioned table shows its strategy too.
  if (table && table->IsServerVersion(11, 0, 0, 0)) strategies << PgLocalized("langHash", "Hash");
  SetRowItems(vrPartitioningStrategy, strategies);
  if (!table) return;
  const bool isNew = table->IsNew();
  // Tables lost their OIDs with 12: the server refuses WITH OIDS there.
  vrWithOids->SetVisible(table->IsServerVersion(7, 2, 0, 0) && !table->IsServerVersion(12, 0, 0, 0));
  vrTableSpace->SetVisible(table->IsServerVersion(8, 0, 0, 0));
  if (vrTableSpace->IsVisible()) FillTableSpaceRow(vrTableSpace, isNew);
  vrInheritsFrom->SetVisible(!isNew);
  vrFillFactor->SetVisible(table->IsServerVersion(8, 2, 0, 0));
  vrRLSPolicy->SetVisible(!isNew && table->IsServerVersion(9, 5, 0, 0));
  const bool partitioning = table->IsServerVersion(10, 0, 0, 0);
  vcPartitioning->SetVisible(partitioning);
  for (TcxEditorRow* row : {vrIsPartitioned, vrPartitioningStrategy, vrPartitionKey, vrIsPartition,
                            vrPartitionParentTable, vrPartitionBoundExpression})
    row->SetVisible(partitioning);
}

void TfrmPgTableProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  TPgTable* table = GetTable();
  if (!table) return;
  SetRowBool(vrWithOids, table->GetWithOIDs());
  SetRowText(vrTableSpace, table->GetTableSpace());
  if (vrInheritsFrom->IsVisible()) SetRowText(vrInheritsFrom, InheritedFromText(table));
  SetRowValue(vrFillFactor, table->GetFillFactor());
  // Forced counts only together with enabled: a table with row security off but the forced flag
  // set shows as Disabled.
  SetRowItemIndex(vrRLSPolicy, !table->IsRowSecurityEnabled() ? rlsDisabled
                               : table->IsRowSecurityForced() ? rlsEnabledAndForced
                                                              : rlsEnabled);
  if (!vcPartitioning->IsVisible()) return;
  TcxEditProperties* key = vrPartitionKey->Properties();
  key->ClearItems();
  // The column list helps with typing the key of a new table; the key of an existing one is locked
  // in UpdateEditableRows and needs no items. Columns marked deleted are left out.
  if (table->IsNew()) {
    key->AddItem(QString());
    TMetaObjectList* fields = table->GetFields();
    for (int i = 0; fields && i < fields->GetCount(); ++i)
      if (!fields->GetMetaItem(i)->IsDeleted()) key->AddItem(fields->GetMetaItem(i)->GetName());
  }
  SetRowBool(vrIsPartitioned, table->IsPartitioned());
  SetRowItemIndex(vrPartitioningStrategy, table->GetPartitionKind());
  SetRowText(vrPartitionKey, table->IsPartitioned() ? table->GetPartitionKey() : QString());
  SetRowBool(vrIsPartition, table->IsPartition());
  const QString parent = table->IsPartition() ? table->GetParentTableName() : QString();
  SetRowText(vrPartitionParentTable, parent);
  SetRowText(vrPartitionBoundExpression, table->GetPartitionBound());
}

void TfrmPgTableProperties::vrPartitionParentTableEditPropertiesInitPopup() {
  TPgTable* table = GetTable();
  TMetaDatabase* database = table ? table->GetDatabase() : nullptr;
  if (!database) return;
  // The database's tables are listed when the list first drops down, not when the frame opens.
  FParentTableTree->SetRootObject(database);
  const QString parent = GetRowText(vrPartitionParentTable).trimmed();
  if (TMetaTable* parentTable = parent.isEmpty() ? nullptr : FindPgTable(database, parent))
    FParentTableTree->SetSelectedObject(parentTable);
}

void TfrmPgTableProperties::UpdateEditableRows() {
  TfrmPgObjectProperties::UpdateEditableRows();
  TPgTable* table = GetTable();
  // Partitioning rows are worked out from the top down: strategy asks whether Is partitioned was
  // just made editable, the key asks strategy, and the bound asks the parent row. Moving one of
  // these calls above the row it asks would use the state of the previous run.
  const bool writable = !GetReadOnly() && table;
  const bool isNew = writable && table->IsNew();
  // An existing table can only lose its OIDs, and not while it has them from a parent.
  SetEditorRowEditable(vrWithOids, isNew || (writable && table->IsServerVersion(7, 4, 0, 0) &&
                                             table->GetWithOIDs() && GetRowText(vrInheritsFrom).isEmpty()));
  SetEditorRowEditable(vrTableSpace, writable);
  SetEditorRowEditable(vrInheritsFrom, false);
  SetEditorRowEditable(vrFillFactor, writable);
  SetEditorRowEditable(vrRLSPolicy, writable);
  SetEditorRowEditable(vrIsPartitioned, isNew);
  // For a new table with Is partitioned ticked, strategy and key open; unticking it locks both. An
  // existing table keeps them locked because Is partitioned itself is not editable.
  SetEditorRowEditable(vrPartitioningStrategy, vrIsPartitioned->GetEditing() && GetRowBool(vrIsPartitioned));
  SetEditorRowEditable(vrPartitionKey, vrPartitioningStrategy->GetEditing());
  SetEditorRowEditable(vrIsPartition, writable);
  // Parent and bound open for a new table, or for an existing one that is about to be attached. A
  // table that already is a partition can be detached by unticking Is partition, but its parent
  // and bound cannot be edited in place.
  SetEditorRowEditable(vrPartitionParentTable,
                       writable && GetRowBool(vrIsPartition) && (table->IsNew() || !table->IsPartition()));
  SetEditorRowEditable(vrPartitionBoundExpression, vrPartitionParentTable->GetEditing());
}

bool TfrmPgTableProperties::IsInputValid() {
  if (!TfrmPgObjectProperties::IsInputValid()) return false;
  if (!vcPartitioning->IsVisible()) return true;
  if (GetRowBool(vrIsPartitioned) && GetRowText(vrPartitionKey).trimmed().isEmpty()) return false;
  if (GetRowBool(vrIsPartition) && (GetRowText(vrPartitionParentTable).trimmed().isEmpty() ||
                                    GetRowText(vrPartitionBoundExpression).trimmed().isEmpty()))
    return false;
  return true;
}

void TfrmPgTableProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  TPgTable* table = GetTable();
  if (!table) return;
  PostEditor();
  if (vrWithOids->IsVisible() && GetRowBool(vrWithOids) != table->GetWithOIDs())
    table->SetWithOIDs(GetRowBool(vrWithOids));
  if (vrTableSpace->IsVisible()) table->SetTableSpace(GetRowText(vrTableSpace).trimmed());
  if (vrFillFactor->IsVisible() && GetRowValue(vrFillFactor).toInt() != table->GetFillFactor())
    table->SetFillFactor(GetRowValue(vrFillFactor).toInt());
  if (vrRLSPolicy->IsVisible()) {
    const int policy = GetRowItemIndex(vrRLSPolicy);
    // Index 2 sets both flags, index 1 sets enabled alone, and index 0 clears both.
    table->SetRowSecurityEnabled(policy > rlsDisabled);
    table->SetRowSecurityForced(policy == rlsEnabledAndForced);
  }
  if (!vcPartitioning->IsVisible()) return;
  const bool partitioned = GetRowBool(vrIsPartitioned);
  table->SetPartitioned(partitioned);
  const int strategy = GetRowItemIndex(vrPartitioningStrategy);
  if (strategy >= 0) table->SetPartitionKind(strategy);
  // The row may still hold a key after Is partitioned was unticked; the flag decides, and the
  // table gets an empty key.
  table->SetPartitionKey(partitioned ? GetRowText(vrPartitionKey).trimmed() : QString());
  table->SetPartition(GetRowBool(vrIsPartition));
  table->SetParentTableName(GetRowText(vrPartitionParentTable).trimmed());
  table->SetPartitionBound(GetRowText(vrPartitionBoundExpression).trimmed());
}

void TfrmPgTableProperties::vrIsPartitionedEditPropertiesEditValueChanged() {
  // The new tick has to be posted first, since UpdateEditableRows reads the row's value to decide
  // on strategy and key.
  PostEditor();
  UpdateEditableRows();
}

void TfrmPgTableProperties::vrIsPartitionEditPropertiesEditValueChanged() {
  PostEditor();
  UpdateEditableRows();
}

QString TfrmPgTableProperties::vrPartitioningExpressionEditPropertiesCloseUp(const QString& typed,
                                                                             const QString& item) {
  // No separator is added: "FROM (" with MINVALUE picked becomes "FROM (MINVALUE". Picking a
  // second column for a key needs a comma typed first.
  return typed + item;
}

void TfrmPgTableProperties::vrPartitionKeyEditPropertiesButtonClick() {
  EditRowText(this, vrPartitionKey, PgLocalized("langPartitionKey", "Partition key"));
}

void TfrmPgTableProperties::ParentTableChosen(TVGObject* object) {
  auto* table = dynamic_cast<TPgTable*>(object);
  if (!table || !table->IsPartitioned()) return;
  vgProperties->CommitValue(vrPartitionParentTable, table->GetFullName(1, false));
}
