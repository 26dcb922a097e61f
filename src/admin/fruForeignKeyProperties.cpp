/*
 * Edits one foreign key through rows whose pop-ups hold a table tree and two dual lists. SetupRows
 * roots the tree, builds the key column list and fills the rule choices. A table choice, made by
 * the user or by LoadProperties, passes through ReferencedTableChosen, which creates or refills
 * the referenced column list. The column rows only display the captions of their lists;
 * SaveProperties reads the lists, the tree's selection and the rule texts, and pairs the two lists
 * by position.
 */
#include "fruForeignKeyProperties.h"

#include "DBACoreFormManager.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaForeignKey.h"
#include "MetaTable.h"
#include "ModifyList.h"
#include "cxVerticalGrid.h"
#include "duStyles.h"
#include "fruMetaObjectTreeList.h"
#include "uDataSet.h"
#include "uLocalizer.h"

namespace {

QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QLatin1String(key), QLatin1String(text));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Key column lists

TfrmForeignKeyColumns::TfrmForeignKeyColumns(QWidget* owner) : TfrmDualList(owner) {
  setObjectName(QStringLiteral("frmForeignKeyColumns"));
}

// The flag goes on first so that a caption asked for while the lists are being set is already the
// referenced one. Nothing in this class turns it off again.
void TfrmForeignKeyColumns::SetReferencedLists(TVGObjectList* available, TVGObjectList* items) {
  FReferenced = true;
  SetLists(available, items);
}

// Both lists show the same parts: for a pair customer_id to id, the referenced list shows "id".
// Objects that are not parts, such as the fields on offer, take the inherited caption in either
// mode.
QString TfrmForeignKeyColumns::GetObjectCaption(TVGObject* object) {
  if (auto* part = dynamic_cast<TMetaForeignKeyPart*>(object); part && FReferenced)
    return part->GetReferencedFieldName();
  return TfrmDualList::GetObjectCaption(object);
}

// The fields on offer may belong to a table whose fields have not been loaded yet, so the
// available list is loaded when the lists change.
void TfrmForeignKeyColumns::ListsChanged() {
  TfrmDualList::ListsChanged();
  LoadListIfNeeded(GetAvailableList());
}

// ---------------------------------------------------------------------------------------------------
// Foreign key frame

TfrmForeignKeyProperties::TfrmForeignKeyProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmForeignKeyProperties"));
  vrColumns = vgProperties->AddEditorRow(Localized("langColumns", "Columns"), TcxEditorKind::Popup, vcAdditional);
  vrForeignTable =
      vgProperties->AddEditorRow(Localized("langForeignTable", "Foreign table"), TcxEditorKind::Popup, vcAdditional);
  // The referenced columns stand under their table.
  vrForeignColumns = new TcxEditorRow(Localized("langForeignColumns", "Foreign columns"), TcxEditorKind::Popup);
  // The row was made without AddEditorRow, so this call is what puts it into the grid.
  vrForeignTable->addChild(vrForeignColumns);
  vrForeignTable->setExpanded(true);
  vrOnUpdateRule =
      vgProperties->AddEditorRow(Localized("langOnUpdateRule", "On update rule"), TcxEditorKind::Combo, vcAdditional);
  // SaveProperties turns the row's text back into a rule with RuleFromText, so the row is a pick
  // list rather than free text.
  vrOnUpdateRule->Properties()->DropDownListStyle = true;
  vrOnDeleteRule =
      vgProperties->AddEditorRow(Localized("langOnDeleteRule", "On delete rule"), TcxEditorKind::Combo, vcAdditional);
  vrOnDeleteRule->Properties()->DropDownListStyle = true;
  BindRowChanges();

  FTableTree = new TfrmMetaObjectTreeList(this, true);
  FTableTree->SetOnCancel([this] { PostEditor(); });
  FTableTree->SetOnObjectChosen([this](TcxMetaObjectTreeList*, TVGObject* table) { ReferencedTableChosen(table); });
  FTableTree->AddObjectClass(TMetaTable::ClassRef());
  // The filter can only narrow the choice: a table already refused stays refused, and objects that
  // are not tables keep the verdict they came with.
  FTableTree->SetOnFilterObject([](TcxMetaObjectTreeList*, TVGObject* object, bool& accept) {
    if (auto* table = dynamic_cast<TMetaTable*>(object)) accept = accept && table->CanBeReferenced();
  });
  FTableTree->SetEnvironmentInfo(GetEnvironmentInfo());
  SetRowPopupControl(vrForeignTable, FTableTree);
  // Locked until a table is known; CreateReferencedColumnsFrame unlocks the row once it has a list
  // to drop down.
  SetEditorRowEditable(vrForeignColumns, false);
}

TMetaForeignKey* TfrmForeignKeyProperties::GetForeignKey() const {
  return dynamic_cast<TMetaForeignKey*>(GetObject());
}

TMetaTable* TfrmForeignKeyProperties::GetOwnerTable() const {
  TMetaForeignKey* key = GetForeignKey();
  return key ? key->GetTable() : nullptr;
}

// False without a key, which hides the rule rows. Without a database the version passed is 0.
bool TfrmForeignKeyProperties::IsRuleSupported(int kind) {
  TMetaForeignKey* key = GetForeignKey();
  TMetaDatabase* database = GetDatabase();
  return key && key->KeyMethods()->SupportsRule(kind, database ? database->GetServerVersion() : 0);
}

void TfrmForeignKeyProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  TMetaDatabase* database = GetDatabase();
  // Tables of every schema are offered.
  if (database) database->CollectUnions();
  TMetaTable* owner = GetOwnerTable();
  // A new table may reference any table, also one not shown in the tree yet.
  FTableTree->SetHideInvisibleObjects(owner && !owner->IsNew());
  FTableTree->SetRootObject(database);
  CreateKeyColumnsFrame();
  FillRuleRows();
}

// Drops the previous list before making one for the current key. The pointer and the row's pop-up
// are cleared before the early return, so a frame without a key or owner table holds no freed
// list. The form manager may supply its own list; the plain one is the fallback. The callbacks
// read FKeyColumns when they run, not when they are bound.
void TfrmForeignKeyProperties::CreateKeyColumnsFrame() {
  FreePopupControl(FKeyColumns);
  FKeyColumns = nullptr;
  vrColumns->Properties()->PopupControl = nullptr;
  TMetaForeignKey* key = GetForeignKey();
  TMetaTable* table = GetOwnerTable();
  if (!key || !table) return;
  if (TCommonFormManager* manager = GetFormManager())
    FKeyColumns = manager->CreateDualListFrame(key->GetColumns(), table->GetFields(), nullptr, this);
  if (!FKeyColumns) {
    FKeyColumns = new TfrmForeignKeyColumns(this);
    FKeyColumns->SetLists(table->GetFields(), key->GetColumns());
  }
  FKeyColumns->hide();
  SetRowPopupControl(
      vrColumns, FKeyColumns, [this](TcxPopupEdit* edit) { FKeyColumns->SetHostingEdit(edit->GetPopup()); },
      [this](TcxPopupEdit* edit) { vrColumnsEditPropertiesCloseUp(edit); });
}

// Takes the table from the tree's selection, so the table must be selected there before the call.
// The row is locked first and unlocked at the end, which leaves it locked when there is no key or
// table.
void TfrmForeignKeyProperties::CreateReferencedColumnsFrame() {
  FreePopupControl(FReferencedColumns);
  FReferencedColumns = nullptr;
  vrForeignColumns->Properties()->PopupControl = nullptr;
  SetEditorRowEditable(vrForeignColumns, false);
  TMetaForeignKey* key = GetForeignKey();
  auto* table = dynamic_cast<TMetaTable*>(FTableTree->GetSelectedObject());
  if (!key || !table) return;
  QWidget* made = nullptr;
  if (auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager()))
    made = manager->CreateForeignKeyColumnsFrame(table->GetFields(), key->GetColumns(), nullptr, this);
  // A frame of another class cannot show referenced captions, so it is deleted and replaced by the
  // standard one; deleting a null pointer does nothing.
  FReferencedColumns = qobject_cast<TfrmForeignKeyColumns*>(made);
  if (!FReferencedColumns) {
    delete made;
    FReferencedColumns = new TfrmForeignKeyColumns(this);
  }
  // The constructor gives each list of this class the same object name. Clearing it here keeps
  // this list from being found under the name that the key column list may carry.
  FReferencedColumns->setObjectName(QString());
  FReferencedColumns->SetReferencedLists(table->GetFields(), key->GetColumns());
  FReferencedColumns->hide();
  SetRowPopupControl(
      vrForeignColumns, FReferencedColumns,
      [this](TcxPopupEdit* edit) { FReferencedColumns->SetHostingEdit(edit->GetPopup()); },
      [this](TcxPopupEdit* edit) { vrForeignColumnsEditPropertiesCloseUp(edit); });
  SetEditorRowEditable(vrForeignColumns, true);
}

// Clearing first keeps a repeated SetupRows from doubling the items. An unsupported rule leaves
// its row hidden and empty.
void TfrmForeignKeyProperties::FillRuleRow(TcxEditorRow* row, int kind) {
  TcxEditProperties* p = row->Properties();
  p->ClearItems();
  const bool supported = IsRuleSupported(kind);
  row->SetVisible(supported);
  TMetaForeignKey* key = GetForeignKey();
  if (!supported || !key) return;
  for (int code = frNoAction; code <= frSetDefault; ++code) {
    QString text;
    key->KeyMethods()->GetRuleText(code, text);
    p->AddItem(text, reinterpret_cast<const void*>(quintptr(code)));
  }
}

void TfrmForeignKeyProperties::FillRuleRows() {
  FillRuleRow(vrOnUpdateRule, 1);
  FillRuleRow(vrOnDeleteRule, 0);
}

// The order matters: the row gets its name first, since the closing pop-up is given that same
// text, and the table is selected in the tree before CreateReferencedColumnsFrame reads the
// selection. An existing list is kept and only pointed at the new table's fields.
void TfrmForeignKeyProperties::ReferencedTableChosen(TVGObject* table) {
  SetRowObjectName(table, vrForeignTable, 1);
  const QString name = vrForeignTable->GetValue().toString();
  // A choice in the open pop-up: its line shows the table too, so that closing keeps it.
  if (vgProperties->GetFocusedRow() == vrForeignTable)
    if (auto* edit = qobject_cast<TcxPopupEdit*>(vgProperties->GetInplaceEditor())) edit->ClosePopup(true, name);
  if (auto* metaTable = dynamic_cast<TMetaTable*>(table)) {
    if (FTableTree->GetSelectedObject() != table) FTableTree->SetSelectedObject(table);
    if (FReferencedColumns && GetForeignKey())
      FReferencedColumns->SetReferencedLists(metaTable->GetFields(), GetForeignKey()->GetColumns());
    else
      CreateReferencedColumnsFrame();
  }
  if (FReferencedColumns) {
    FReferencedColumns->Fill();
    SetRowText(vrForeignColumns, FReferencedColumns->GetCaptionsText());
  }
  // LoadProperties comes through here as well; inside an update bracket the choice does not count
  // as an edit.
  if (!IsUpdating()) DoModified();
}

void TfrmForeignKeyProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMetaForeignKey* key = GetForeignKey();
  if (!key) return;
  // Servers that load the referenced columns by number name them now.
  key->ResolveReferencedFieldNames();
  // Set from the key's own name first, so the row still shows the table when GetForeignTable finds
  // no object for it.
  SetRowText(vrForeignTable, key->GetForeignTableName());
  if (TMetaObject* table = key->GetForeignTable()) {
    FTableTree->SetSelectedObject(table);
    ReferencedTableChosen(table);
  }
  if (FKeyColumns) {
    FKeyColumns->Fill();
    SetRowText(vrColumns, FKeyColumns->GetCaptionsText());
  }
  if (FReferencedColumns) {
    FReferencedColumns->Fill();
    SetRowText(vrForeignColumns, FReferencedColumns->GetCaptionsText());
  }
  SelectComboRowText(vrOnUpdateRule, key->GetUpdateRuleText());
  SelectComboRowText(vrOnDeleteRule, key->GetDeleteRuleText());
}

// Needs at least one key column and as many referenced ones: two against two passes, two against
// one does not. The null tests come first because either list may not have been created.
bool TfrmForeignKeyProperties::IsInputValid() {
  return TfrmObjectProperties::IsInputValid() && FKeyColumns && FKeyColumns->GetItems()->RecordCount() > 0 &&
         FReferencedColumns && FReferencedColumns->GetItems()->RecordCount() == FKeyColumns->GetItems()->RecordCount();
}

void TfrmForeignKeyProperties::vrColumnsEditPropertiesCloseUp(TcxPopupEdit* edit) {
  if (!FKeyColumns) return;
  const QString text = FKeyColumns->GetCaptionsText();
  if (edit) edit->setText(text);
  // Compared before the row takes the new text, otherwise no difference would be left to see.
  // Closing the pop-up with the same columns does not mark the frame modified.
  if (GetRowText(vrColumns) != text) DoModified();
  SetRowText(vrColumns, text);
}

void TfrmForeignKeyProperties::vrForeignColumnsEditPropertiesCloseUp(TcxPopupEdit* edit) {
  if (!FReferencedColumns) return;
  const QString text = FReferencedColumns->GetCaptionsText();
  if (edit) edit->setText(text);
  if (GetRowText(vrForeignColumns) != text) DoModified();
  SetRowText(vrForeignColumns, text);
}

void TfrmForeignKeyProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TMetaForeignKey* key = GetForeignKey();
  if (!key) return;
  // The same table, by identity or by the name the key keeps, is no change of the key.
  auto* table = dynamic_cast<TMetaObject*>(FTableTree->GetSelectedObject());
  if (table && table != key->GetForeignTable() && table->GetFullName(1, false) != key->GetForeignTableName() &&
      table->GetName() != key->GetForeignTableName())
    key->SetForeignTable(table);
  // A rule that the server does not support, or a row without text, leaves the key's rule as it
  // was.
  if (UpdateRuleSupported() && !GetRowText(vrOnUpdateRule).isEmpty())
    key->SetUpdateRule(TMetaForeignKey::RuleFromText(GetRowText(vrOnUpdateRule)));
  if (DeleteRuleSupported() && !GetRowText(vrOnDeleteRule).isEmpty())
    key->SetDeleteRule(TMetaForeignKey::RuleFromText(GetRowText(vrOnDeleteRule)));
  if (!FKeyColumns) return;
  const QStringList columns = FKeyColumns->RowNames();
  const QStringList referenced = FReferencedColumns ? FReferencedColumns->RowNames() : QStringList();
  QString oldColumns, oldReferenced;
  // Names must be resolved before the old texts are read, or columns known only by number would
  // not compare with the names in the list. The comparison below is on joined text, so "a, b"
  // against "b, a" counts as a change.
  key->ResolveReferencedFieldNames();
  key->GetColumnNamesText(false, oldColumns);
  key->GetForeignColumnNamesText(false, oldReferenced);
  QStringList pairedReferenced;
  // Pairs by position and pads with empty names: columns a, b, c with referenced x, y give x, y
  // and an empty string. Surplus referenced names are dropped.
  for (int i = 0; i < columns.size(); ++i) pairedReferenced << (i < referenced.size() ? referenced[i] : QString());
  // Unchanged lists leave the parts (and the key) as they are.
  if (columns.join(QStringLiteral(", ")) == oldColumns && pairedReferenced.join(QStringLiteral(", ")) == oldReferenced)
    return;
  TMetaForeignKeyParts* parts = key->GetColumns();
  parts->BeginUpdate();
  try {
    parts->Clear();
    for (int i = 0; i < columns.size(); ++i) {
      TMetaForeignKeyPart* part = key->AddPart(columns[i], pairedReferenced[i]);
      // The change is recorded once, on the key by MarkModified below, instead of on each rebuilt
      // part.
      part->ResetChangeState();
    }
  } catch (...) {
    // EndUpdate has to match BeginUpdate on the failing path too; the exception then goes on to
    // the caller.
    parts->EndUpdate();
    throw;
  }
  parts->EndUpdate();
  key->MarkModified(ckProperty);
}
