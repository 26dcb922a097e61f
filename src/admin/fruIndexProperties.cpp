/*
 * Edits an index: its key columns, its included columns and its kind. Two dual lists, the key one
 * derived from the included one, copy columns between a tree of available fields and a data set of
 * chosen items, and TfrmIndexProperties hosts them as popups of its rows. SetupRows creates the
 * lists, LoadProperties then fills them from the index, and closing a popup copies the captions
 * into the row. Normally the index changes in SaveProperties; when SkipCommonProperties is true,
 * changes of the kind and the key columns are written at once and the properties refreshed.
 */
#include "fruIndexProperties.h"

#include "DBACoreFormManager.h"
#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "MetaIndex.h"
#include "MetaTable.h"
#include "ModifyList.h"
#include "TaskDialogUtils.h"
#include "dmImages.h"
#include "duStyles.h"
#include "frucxGrid.h"
#include "frucxTreeList.h"
#include "uColumnInfo.h"
#include "uDataSet.h"
#include "uDatasetUtils.h"
#include "uLocalizer.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Tree column positions; they have to match the numbers passed to AddColumn in the
// TfrmIndexNonKeyColumns constructor.
constexpr int kDataTypeStrColumn = 2;
constexpr int kDataTypeColumn = 3;
// Positions in the MenuImages list. makeButton checks them against its size and falls back to a
// text sign.
constexpr int kAddExpressionGlyph = 361;
constexpr int kRemoveExpressionGlyph = 362;
// Kept untranslated because these texts are stored in the Sorting field and compared with the
// names TMetaIndex::GetSortOrderName returns.
const char* const kAscending = "Ascending";
const char* const kDescending = "Descending";

QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QLatin1String(key), QLatin1String(text));
}

// The box layout under the root that holds the widget, searched depth first.
QBoxLayout* LayoutHolding(QLayout* layout, QWidget* widget) {
  // Ends the recursion: layout() is null for items that hold a widget or a spacer.
  if (!layout) return nullptr;
  // indexOf sees direct children only, which is why nested layouts are searched below. A holder
  // that is not a box layout gives null.
  if (layout->indexOf(widget) >= 0) return qobject_cast<QBoxLayout*>(layout);
  for (int i = 0; i < layout->count(); ++i)
    if (QBoxLayout* found = LayoutHolding(layout->itemAt(i)->layout(), widget)) return found;
  return nullptr;
}

}  // namespace

// The form manager may supply the frame; otherwise the type of the item list decides, with
// TMetaIndexParts getting the key column list. Mind the argument order: CreateDualListFrame takes
// the items first, SetLists the available objects first.
TfrmDualList* MakeColumnsFrame(TVGObjectList* items, TVGObjectList* available, QWidget* owner) {
  TfrmDualList* frame = nullptr;
  if (TCommonFormManager* manager = GetFormManager())
    frame = manager->CreateDualListFrame(items, available, nullptr, owner);
  if (!frame) {
    frame = dynamic_cast<TMetaIndexParts*>(items) ? new TfrmIndexColumns(owner) : new TfrmIndexNonKeyColumns(owner);
    frame->setObjectName(QString());
    frame->SetLists(available, items);
  }
  // An explicitly hidden child stays hidden when its owner is shown, so the list does not appear
  // on the owner's surface before a popup takes it.
  frame->hide();
  return frame;
}

void HostColumnsFrame(TfrmDualList* frame, TcxPopupEdit* edit) {
  if (frame && edit) frame->SetHostingEdit(edit->GetPopup());
}

// ---------------------------------------------------------------------------------------------------
// Included columns

TfrmIndexNonKeyColumns::TfrmIndexNonKeyColumns(QWidget* owner) : TfrmDualList(owner) {
  setObjectName(QStringLiteral("frmIndexNonKeyColumns"));
  GetAvailableTree()->AddColumn(QStringLiteral("clnDataTypeStr"), Localized("langDataType", "Data type"), 2, true);
  GetAvailableTree()->AddColumn(QStringLiteral("clnDataType"), QStringLiteral("DataType"), 3, false);
  TDataSet* items = GetItems();
  // Fields are added while the data set is closed, and the grid columns are rebuilt once it is
  // open with the new fields.
  items->Close();
  FDataTypeStr = CreateWideStringField(items, QStringLiteral("DataTypeStr"), Localized("langDataType", "Data type"),
                                       128, true);
  FDataType = CreateWideStringField(items, QStringLiteral("DataType"), QString(), 128, false);
  items->Open();
  // During this constructor ShowsItemField resolves to this class's version; TfrmIndexColumns
  // rebuilds again after adding its own field.
  RebuildItemColumns();
}

// The other fields stay in the data set and are merely hidden in the grid.
bool TfrmIndexNonKeyColumns::ShowsItemField(const QString& fieldName) const {
  return fieldName == QLatin1String("Name");
}

void TfrmIndexNonKeyColumns::RebuildItemColumns() {
  // The callback has to be set before BuildColumns, which applies it to the columns it creates.
  GetGrid()->OnColumnInfoCreated = [this](TfrmcxGrid*, TField* field, TColumnInfo* info) {
    info->Hidden = !ShowsItemField(field->FieldName());
    info->ReadOnly = true;
    // The field exists only in TfrmIndexColumns. It is the one column open for editing, and
    // ListOnly keeps typed text other than the two names out of it.
    if (field->FieldName() == QLatin1String("Sorting")) {
      info->ReadOnly = false;
      info->EditorKind = cekComboBox;
      info->PickList = {QLatin1String(kAscending), QLatin1String(kDescending)};
      info->ListOnly = true;
    }
    // Called last, so a subclass's settings win over the ones above.
    SetupItemColumn(field, info);
  };
  GetGrid()->BuildColumns();
}

// The index is found as the parent of the list being edited. Null while no list is set or when its
// parent is something else.
TMetaIndex* TfrmIndexNonKeyColumns::GetIndex() const {
  TVGObjectList* list = GetSelectedList();
  return list ? dynamic_cast<TMetaIndex*>(list->GetParent()) : nullptr;
}

TMetaDatabase* TfrmIndexNonKeyColumns::GetDatabase() const {
  TMetaIndex* index = GetIndex();
  return index ? index->GetDatabase() : nullptr;
}

// Walks the records by moving the data set's own position, with record numbers starting at 1, and
// stops at the first match.
bool TfrmIndexNonKeyColumns::HasDataTypeName(const QString& name) {
  TDataSet* items = GetItems();
  const int current = items->RecNo();
  bool found = false;
  for (int row = 1; row <= items->RecordCount() && !found; ++row) {
    items->SetRecNo(row);
    found = FDataType->GetAsString() == name;
  }
  // Puts the position back where the caller had it; on an empty set there is none to restore.
  if (current > 0) items->SetRecNo(current);
  return found;
}

// The types travel as text along with the node, so moving a column between the sides needs no
// lookup of its field. The record has to be still open for editing after the base call.
void TfrmIndexNonKeyColumns::FillItemFromNode(QTreeWidgetItem* node) {
  TfrmDualList::FillItemFromNode(node);
  FDataTypeStr->SetAsString(node->text(kDataTypeStrColumn));
  FDataType->SetAsString(node->text(kDataTypeColumn));
}

void TfrmIndexNonKeyColumns::FillNodeFromItem(QTreeWidgetItem* node) {
  TfrmDualList::FillNodeFromItem(node);
  node->setText(kDataTypeStrColumn, FDataTypeStr->IsNull() ? QString() : FDataTypeStr->GetAsString());
  node->setText(kDataTypeColumn, FDataType->IsNull() ? QString() : FDataType->GetAsString());
}

// Here the object is an index item that refers to a field, whereas FillNodeFromObject gets the
// field itself.
void TfrmIndexNonKeyColumns::FillItemFromObject(TVGObject* object) {
  TfrmDualList::FillItemFromObject(object);
  auto* item = dynamic_cast<TFieldBasedItem*>(object);
  TMetaField* field = item ? item->GetField() : nullptr;
  // An item without a field has no data type to show, so both type fields are left as the base
  // call left them.
  if (!field) return;
  QString text;
  field->GetDataTypeText(text);
  FDataTypeStr->SetAsString(text);
  FDataType->SetAsString(field->GetDataTypeName());
}

void TfrmIndexNonKeyColumns::FillNodeFromObject(QTreeWidgetItem* node, TVGObject* object) {
  TfrmDualList::FillNodeFromObject(node, object);
  auto* field = dynamic_cast<TMetaField*>(object);
  if (!field) return;
  QString text;
  field->GetDataTypeText(text);
  node->setText(kDataTypeStrColumn, text);
  node->setText(kDataTypeColumn, field->GetDataTypeName());
}

bool TfrmIndexNonKeyColumns::IsSameItem(TVGObject* object) {
  if (!TfrmDualList::IsSameItem(object)) return false;
  auto* part = dynamic_cast<TMetaIndexPart*>(object);
  const bool isVirtual = !GetItems()->FieldByName(QStringLiteral("IsVirtual"))->IsNull() &&
                         GetItems()->FieldByName(QStringLiteral("IsVirtual"))->GetAsBoolean();
  if (!part || isVirtual == part->IsExpression()) return true;
  TMetaField* field = part->GetField();
  QString text;
  if (field) field->GetDataTypeText(text);
  return field && text == FDataTypeStr->GetAsString();
}

void TfrmIndexNonKeyColumns::ListsChanged() {
  TfrmDualList::ListsChanged();
  // The available fields may not have been read yet when the lists are assigned.
  LoadListIfNeeded(GetAvailableList());
}

// ---------------------------------------------------------------------------------------------------
// Key columns

TfrmIndexColumns::TfrmIndexColumns(QWidget* owner) : TfrmIndexNonKeyColumns(owner) {
  setObjectName(QStringLiteral("frmIndexColumns"));
  TDataSet* items = GetItems();
  // Closed once more to add Sorting to the fields the base constructor made.
  items->Close();
  FSorting = CreateWideStringField(items, QStringLiteral("Sorting"), Localized("langSorting", "Sorting"), 20, true);
  items->Open();
  RebuildItemColumns();
  const auto makeButton = [this](const char* name, const char* hintKey, const char* hint, int glyph) {
    auto* button = new QPushButton(this);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(Localized(hintKey, hint));
    const TImageList& images = GetImagesModule()->MenuImages;
    if (glyph < images.size()) button->setIcon(images.at(glyph));
    // Only the glyph shows; without one the sign stands in for it.
    button->setText(button->icon().isNull() ? QLatin1String(glyph == kAddExpressionGlyph ? "+" : "-") : QString());
    return button;
  };
  bAddExpression = makeButton("bAddExpression", "langAddExpression", "Add expression", kAddExpressionGlyph);
  bRemoveExpression =
      makeButton("bRemoveExpression", "langRemoveExpression", "Remove expression", kRemoveExpressionGlyph);
  // Puts both buttons right after bFieldDown: if that is at position 3, they go to 4 and 5. The
  // search covers nested layouts, as the button need not be in the outermost one.
  if (QBoxLayout* group = LayoutHolding(layout(), bFieldDown)) {
    const int at = group->indexOf(bFieldDown) + 1;
    group->insertWidget(at, bAddExpression);
    group->insertWidget(at + 1, bRemoveExpression);
  }
  connect(bAddExpression, &QPushButton::clicked, this, [this] { bAddExpressionClick(); });
  connect(bRemoveExpression, &QPushButton::clicked, this, [this] { bRemoveExpressionClick(); });
  // Hidden until ListsChanged knows whether the index supports expressions.
  bAddExpression->hide();
  bRemoveExpression->hide();
  UpdateButtons();
}

// False without an index, so the Sorting column stays hidden until the lists are set.
bool TfrmIndexColumns::SupportsSortOrder() {
  TMetaIndex* index = GetIndex();
  return index && index->SupportsDescendingColumns();
}

bool TfrmIndexColumns::ShowsItemField(const QString& fieldName) const {
  // The cast is needed because SupportsSortOrder is not const.
  if (fieldName == QLatin1String("Sorting")) return const_cast<TfrmIndexColumns*>(this)->SupportsSortOrder();
  return TfrmIndexNonKeyColumns::ShowsItemField(fieldName);
}

bool TfrmIndexColumns::IsVirtualObject(TVGObject* object) {
  auto* part = dynamic_cast<TMetaIndexPart*>(object);
  return part && part->IsExpression();
}

void TfrmIndexColumns::FillVirtualItem(const QString& name) {
  TfrmIndexNonKeyColumns::FillVirtualItem(name);
  // A new expression starts ascending, like a column taken from the tree.
  FSorting->SetAsString(QLatin1String(kAscending));
}

// Despite its name this first offers the expression for editing. Confirming an empty text removes
// the item, and any other text renames it. Cancelling returns the old text, so "lower(name)" is
// renamed to itself and stays.
void TfrmIndexColumns::RemoveVirtualItem() {
  const QString current = GetItems()->FieldByName(QStringLiteral("Name"))->GetAsString();
  const QString expression = InputExpression(current);
  if (expression.isEmpty()) {
    RemoveCurrentItem();
  } else {
    RenameCurrentItem(expression);
  }
}

void TfrmIndexColumns::FillItemFromNode(QTreeWidgetItem* node) {
  TfrmIndexNonKeyColumns::FillItemFromNode(node);
  // A tree node carries no sort order, so a descending column that is taken out and put back
  // becomes ascending.
  FSorting->SetAsString(QLatin1String(kAscending));
}

void TfrmIndexColumns::FillItemFromObject(TVGObject* object) {
  TfrmIndexNonKeyColumns::FillItemFromObject(object);
  auto* part = dynamic_cast<TMetaIndexPart*>(object);
  // Objects that are not index parts have no order of their own and count as ascending.
  FSorting->SetAsString(part ? TMetaIndex::GetSortOrderName(part->GetSortOrder()) : QLatin1String(kAscending));
}

// Writes the row's sort order and its IsVirtual flag back to the part; this is how an expression
// typed by the user becomes one in the index. A null flag counts as a plain column.
void TfrmIndexColumns::ApplyItemToObject(TVGObject* object) {
  TfrmIndexNonKeyColumns::ApplyItemToObject(object);
  auto* part = dynamic_cast<TMetaIndexPart*>(object);
  if (!part) return;
  part->SetSortOrder(TMetaIndex::SortOrderFromName(FSorting->IsNull() ? QString() : FSorting->GetAsString()));
  TField* isVirtual = GetItems()->FieldByName(QStringLiteral("IsVirtual"));
  part->SetIsExpression(!isVirtual->IsNull() && isVirtual->GetAsBoolean());
}

// The order is part of an item's identity here: the same column switched from Ascending to
// Descending no longer matches its object.
bool TfrmIndexColumns::IsSameItem(TVGObject* object) {
  if (!TfrmIndexNonKeyColumns::IsSameItem(object)) return false;
  auto* part = dynamic_cast<TMetaIndexPart*>(object);
  return !part || TMetaIndex::GetSortOrderName(part->GetSortOrder()) == FSorting->GetAsString();
}

QString TfrmIndexColumns::GetItemCaption() {
  QString text = TfrmIndexNonKeyColumns::GetItemCaption();
  // Two spaces separate the mark, as in "LastName  (Desc)". Ascending is left unmarked.
  if (SupportsSortOrder() && !FSorting->IsNull() && FSorting->GetAsString() == QLatin1String(kDescending))
    text += QStringLiteral("  (Desc)");
  return text;
}

void TfrmIndexColumns::ListsChanged() {
  TfrmIndexNonKeyColumns::ListsChanged();
  // Whether Sorting is shown depends on the index, which is known only through the list just
  // assigned.
  RebuildItemColumns();
  TMetaIndex* index = GetIndex();
  const bool expressions = index && index->SupportsExpressions();
  bAddExpression->setVisible(expressions);
  bRemoveExpression->setVisible(expressions);
}

void TfrmIndexColumns::UpdateButtons() {
  TfrmIndexNonKeyColumns::UpdateButtons();
  // The buttons are made late in the constructor; a call before that does just the base part.
  if (!bAddExpression) return;
  bAddExpression->setEnabled(GetAllowAdd());
  bRemoveExpression->setEnabled(GetAllowAdd());
}

void TfrmIndexColumns::SetCurrentSortOrder(const QString& sorting) {
  TDataSet* items = GetItems();
  // There is no current record to edit in an empty set.
  if (items->IsEmpty()) return;
  items->Edit();
  FSorting->SetAsString(sorting);
  items->Post();
}

// Cancelling gives back the initial text, so callers can't tell it from confirming without a
// change. bAddExpressionClick passes an empty text, so cancelling adds nothing.
QString TfrmIndexColumns::InputExpression(const QString& initialText) {
  QString text = initialText;
  const QString caption = Localized("langExpression", "Expression");
  return TaskInputQuery(caption, caption, text) ? text : initialText;
}

void TfrmIndexColumns::bAddExpressionClick() {
  const QString expression = InputExpression(QString());
  if (!expression.isEmpty()) AddVirtualItem(expression);
}

// Removes the current expression without asking, unlike RemoveVirtualItem. Does nothing with
// several rows selected or when the current row is a plain column.
void TfrmIndexColumns::bRemoveExpressionClick() {
  TField* isVirtual = GetItems()->FieldByName(QStringLiteral("IsVirtual"));
  if (SelectedRowCount() <= 1 && !GetItems()->IsEmpty() && !isVirtual->IsNull() && isVirtual->GetAsBoolean())
    RemoveCurrentItem();
}

// ---------------------------------------------------------------------------------------------------
// Index frame

TfrmIndexProperties::TfrmIndexProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmIndexProperties"));
  vrComment->Properties()->OnEditValueChanged = nullptr;
  vrColumns = vgProperties->AddEditorRow(Localized("langColumns", "Columns"), TcxEditorKind::Popup, vcAdditional);
  vrNonkeyColumns =
      vgProperties->AddEditorRow(Localized("langNonkeyColumns", "Nonkey columns"), TcxEditorKind::Popup, vcAdditional);
  vrPrimary = vgProperties->AddEditorRow(Localized("langPrimaryKeyConstraint", "Primary key constraint"),
                                         TcxEditorKind::Check, vcAdditional);
  vrUniqueConstraint = vgProperties->AddEditorRow(Localized("langUniqueConstraint", "Unique constraint"),
                                                  TcxEditorKind::Check, vcAdditional);
  vrUnique =
      vgProperties->AddEditorRow(Localized("langUniqueIndex", "Unique index"), TcxEditorKind::Check, vcAdditional);
  BindRowChanges();
  // Assigned after BindRowChanges so that these handlers are the ones the three check rows end up
  // with.
  vrPrimary->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { PrimaryChanged(); };
  vrUniqueConstraint->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { UniqueConstraintChanged(); };
  vrUnique->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { UniqueChanged(); };
}

TMetaIndex* TfrmIndexProperties::GetIndex() const {
  return dynamic_cast<TMetaIndex*>(GetObject());
}

// The object that owns the index and supplies the available fields; null if the parent holds no
// fields.
TMetaFieldContainer* TfrmIndexProperties::GetFieldContainer() const {
  TMetaIndex* index = GetIndex();
  return index ? dynamic_cast<TMetaFieldContainer*>(index->GetParentObject()) : nullptr;
}

// False as well when the index belongs to something other than a table.
bool TfrmIndexProperties::TableHasPrimaryKey() {
  TMetaIndex* index = GetIndex();
  auto* table = index ? dynamic_cast<TMetaTable*>(index->GetParentObject()) : nullptr;
  return table && table->HasAnyPrimaryKey();
}

// Replaces both popup lists for the current object. The old frames are freed first, and the
// members and the rows' PopupControl are cleared, so that nothing points to a freed frame if the
// method returns early.
void TfrmIndexProperties::CreateColumnFrames() {
  FreePopupControl(FKeyColumns);
  FreePopupControl(FIncludedColumns);
  FKeyColumns = nullptr;
  FIncludedColumns = nullptr;
  vrColumns->Properties()->PopupControl = nullptr;
  vrNonkeyColumns->Properties()->PopupControl = nullptr;
  TMetaIndex* index = GetIndex();
  TMetaFieldContainer* container = GetFieldContainer();
  // Without a container there are no fields to offer, and both rows stay without a popup.
  if (!index || !container) return;
  FKeyColumns = MakeColumnsFrame(index->GetColumns(), container->GetFields(), this);
  FKeyColumns->OnItemAdded = [this](QObject*) { KeyColumnAdded(); };
  FKeyColumns->OnItemRemoved = [this](QObject*) { KeyColumnRemoved(); };
  FKeyColumns->OnCanAdd = [this](QObject*, QTreeWidgetItem* node, bool& allow) { CanAddKeyColumn(node, allow); };
  // The handlers read the member when they run, so they see the list in place at that time. The
  // first moves the list into the opening popup, the second takes over the result on closing.
  SetRowPopupControl(
      vrColumns, FKeyColumns, [this](TcxPopupEdit* edit) { HostColumnsFrame(FKeyColumns, edit); },
      [this](TcxPopupEdit* edit) { vrColumnsEditPropertiesCloseUp(edit); });
  if (index->SupportsIncludedColumns() && index->GetIncludedColumns()) {
    FIncludedColumns = MakeColumnsFrame(index->GetIncludedColumns(), container->GetFields(), this);
    SetRowPopupControl(
        vrNonkeyColumns, FIncludedColumns, [this](TcxPopupEdit* edit) { HostColumnsFrame(FIncludedColumns, edit); },
        [this](TcxPopupEdit* edit) { vrNonkeyColumnsEditPropertiesCloseUp(edit); });
  }
}

void TfrmIndexProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  TMetaIndex* index = GetIndex();
  vrNonkeyColumns->SetVisible(index && index->SupportsIncludedColumns());
  // New frames start unfilled, so LoadProperties has to follow before their captions mean
  // anything.
  CreateColumnFrames();
}

void TfrmIndexProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMetaIndex* index = GetIndex();
  if (!index) return;
  if (FKeyColumns) {
    FKeyColumns->Fill();
    SetRowText(vrColumns, FKeyColumns->GetCaptionsText());
  }
  // Emptied first, so an index that can't have included columns does not keep the text of the one
  // shown before.
  SetRowText(vrNonkeyColumns, QString());
  if (FIncludedColumns) {
    FIncludedColumns->Fill();
    if (CanHaveIncludedColumns() && index->SupportsIncludedColumns())
      SetRowText(vrNonkeyColumns, FIncludedColumns->GetCaptionsText());
  }
  SetRowBool(vrPrimary, index->IsPrimary());
  SetRowBool(vrUniqueConstraint, index->IsUniqueConstraint());
  SetRowBool(vrUnique, index->IsUnique());
}

// Called after changes of the check boxes and key columns, since each kind limits what the other
// rows may hold.
void TfrmIndexProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  TMetaIndex* index = GetIndex();
  if (index) {
    SetPropertyRowEditable(vrPrimary, CanChangeKind() && CanBePrimary());
    SetPropertyRowEditable(vrUniqueConstraint, CanChangeKind() && CanBeUniqueConstraint());
    SetPropertyRowEditable(vrUnique, CanChangeKind() && CanBeUnique());
    if (CanHaveIncludedColumns()) {
      // Brings the text back once included columns are allowed again. The else branch empties only
      // the row; FIncludedColumns keeps its items meanwhile.
      if (index->SupportsIncludedColumns() && !RowHasValue(vrNonkeyColumns) && FIncludedColumns)
        SetRowText(vrNonkeyColumns, FIncludedColumns->GetCaptionsText());
    } else {
      SetRowText(vrNonkeyColumns, QString());
    }
  }
  // Outside the block above, so the row is locked when there is no index too.
  SetPropertyRowEditable(vrNonkeyColumns, CanHaveIncludedColumns() && index && index->SupportsIncludedColumns());
  // Hosts hear that the editable states changed (no single row was edited).
  if (vgProperties->OnEdited) vgProperties->OnEdited(nullptr);
}

// Counts the rows in the popup list, not the columns of the index, so unsaved changes are
// included.
bool TfrmIndexProperties::HasKeyColumns() {
  return FKeyColumns && FKeyColumns->GetItems()->RecordCount() > 0;
}

bool TfrmIndexProperties::IsInputValid() {
  return TfrmObjectProperties::IsInputValid() && HasKeyColumns();
}

// Free when changes wait for saving. When they go to the index at once, the index has to support
// constraints.
bool TfrmIndexProperties::CanChangeKind() {
  if (!SkipCommonProperties()) return true;
  TMetaIndex* index = GetIndex();
  return index && index->SupportsConstraints();
}

bool TfrmIndexProperties::CanBePrimary() {
  TMetaIndex* index = GetIndex();
  if (SkipCommonProperties()) return index && index->CanBePrimary();
  // A table may have one primary key: if it has one and this index is not it, the answer is false.
  // The index that is the key itself may still be unchecked and checked again.
  return !(TableHasPrimaryKey() && index && !index->IsPrimary());
}

bool TfrmIndexProperties::CanBeUniqueConstraint() {
  if (SkipCommonProperties()) return GetIndex() && GetIndex()->CanBeUniqueConstraint();
  // A primary key excludes the other two kinds. This looks at the check box, not the index, so it
  // follows edits that are not saved yet.
  return !IsPrimaryChecked();
}

bool TfrmIndexProperties::CanBeUnique() {
  if (SkipCommonProperties()) return GetIndex() && GetIndex()->CanBeUnique();
  return !IsPrimaryChecked();
}

void TfrmIndexProperties::ApplyKindAtOnce(TcxEditorRow* row, int kind) {
  // The editor's value has to be posted before GetRowBool can read it.
  PostEditor();
  // Checking Unique index sets ikUnique, while unchecking it sets ikPlain. The refresh then
  // reloads the other two boxes from the index.
  if (TMetaIndex* index = GetIndex()) index->SetIndexKind(GetRowBool(row) ? kind : ikPlain);
  RefreshProperties();
}

void TfrmIndexProperties::PrimaryChanged() {
  // Values set by the frame itself during an update are not user edits and must not change the
  // kind.
  if (IsUpdating()) return;
  if (SkipCommonProperties()) return ApplyKindAtOnce(vrPrimary, ikPrimary);
  PostEditor();
  // Keeps the kinds exclusive: with Unique constraint checked, checking Primary clears it, and
  // SaveProperties then passes true, false, false to SetIndexFlags.
  if (IsPrimaryChecked()) {
    SetRowBool(vrUniqueConstraint, false);
    SetRowBool(vrUnique, false);
  }
  UpdateEditableRows();
}

void TfrmIndexProperties::UniqueConstraintChanged() {
  if (IsUpdating()) return;
  if (SkipCommonProperties()) return ApplyKindAtOnce(vrUniqueConstraint, ikUniqueConstraint);
  PostEditor();
  // Primary needs no clearing here, as this row is not editable while Primary is checked.
  if (IsUniqueConstraintChecked()) SetRowBool(vrUnique, false);
  UpdateEditableRows();
}

void TfrmIndexProperties::UniqueChanged() {
  if (IsUpdating()) return;
  if (SkipCommonProperties()) return ApplyKindAtOnce(vrUnique, ikUnique);
  PostEditor();
  if (GetRowBool(vrUnique)) SetRowBool(vrUniqueConstraint, false);
  UpdateEditableRows();
}

void TfrmIndexProperties::vrColumnsEditPropertiesCloseUp(TcxPopupEdit* edit) {
  if (!FKeyColumns) return;
  const QString text = FKeyColumns->GetCaptionsText();
  if (SkipCommonProperties()) {
    // The edit still holds the text from before the popup opened, so equal texts mean nothing to
    // apply. Without an edit the list is applied in any case.
    if (edit && edit->text() == text) return;
    FKeyColumns->ApplyToObjects();
    if (TMetaIndex* index = GetIndex()) index->MarkModified(ckProperty);
    RefreshProperties();
    return;
  }
  if (edit) edit->setText(text);
  // Compared before SetRowText overwrites the old text; afterwards the two would be equal and
  // DoModified would not be called.
  const bool changed = GetRowText(vrColumns) != text;
  SetRowText(vrColumns, text);
  if (changed) DoModified();
  // The number of key columns and the row texts may have changed what can be edited.
  UpdateEditableRows();
}

void TfrmIndexProperties::vrNonkeyColumnsEditPropertiesCloseUp(TcxPopupEdit* edit) {
  if (!FIncludedColumns) return;
  const QString text = FIncludedColumns->GetCaptionsText();
  if (edit) edit->setText(text);
  // Has to come before the row gets the new text, as with the key columns.
  const bool changed = GetRowText(vrNonkeyColumns) != text;
  SetRowText(vrNonkeyColumns, text);
  if (changed) DoModified();
}

void TfrmIndexProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TMetaIndex* index = GetIndex();
  // With SkipCommonProperties the kind and the key columns have already been written by their own
  // handlers.
  if (!index || SkipCommonProperties()) return;
  // Comes first so that IsConstraint below answers for the kind just chosen and not for the
  // previous one.
  index->SetIndexFlags(IsPrimaryChecked(), GetRowBool(vrUnique), IsUniqueConstraintChecked());
  // An unchanged list is not applied, so saving other properties does not mark the columns as
  // modified.
  if (FKeyColumns && FKeyColumns->IsChanged()) {
    FKeyColumns->ApplyToObjects();
    index->MarkModified(ckProperty);
  }
  if (index->SupportsIncludedColumns() && index->GetIncludedColumns()) {
    // A constraint keeps no included columns, even if the popup list still holds some from before
    // the kind was changed.
    if (index->IsConstraint()) {
      index->GetIncludedColumns()->Clear();
    } else if (FIncludedColumns && FIncludedColumns->IsChanged()) {
      FIncludedColumns->ApplyToObjects();
      index->MarkModified(ckProperty);
    }
  }
}
