/*
 * Keeps an object's properties as rows of a vertical grid and gives subclasses one set of
 * operations for reading, writing and filling those rows. Edits reach DoModified through each
 * row's change handler, which BindRowChanges installs. Combo rows store the item's text as their
 * value, so indexes and attached objects are worked out by looking that text up among the items.
 * Bulk updates are bracketed by DoBeginUpdate and DoEndUpdate, which also commit the open editor
 * first.
 */
#include "fruGridObjectProperties.h"

#include "StringProcs.h"
#include "VGObjects.h"
#include "dmImages.h"
#include "uDebug.h"
#include "uException.h"
#include "uUnicode.h"

namespace {

constexpr int kTitleImage = 18;
constexpr int kPopupHeight = 300;

// Accepts null, so the combo operations below need no separate null check.
bool IsCombo(const TcxEditorRow* row) {
  return row && row->GetEditorKind() == TcxEditorKind::Combo;
}

// The index of the first item equal to the text ignoring case; -1 when none is.
int ItemIndexOf(const TcxEditProperties* properties, const QString& text) {
  for (int i = 0; i < properties->Items.size(); ++i)
    if (properties->Items[i].compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

TfrmGridObjectProperties::TfrmGridObjectProperties(QWidget* owner) : TfrmCustomObjectProperties(owner) {
  setObjectName(QStringLiteral("frmGridObjectProperties"));
  SetTitle(QStringLiteral(" Properties"));
  SetImage(&GetImagesModule()->MenuImages, kTitleImage);
  vgProperties = new TcxVerticalGrid(this);
  vgProperties->setObjectName(QStringLiteral("vgProperties"));
  vgProperties->SetImages(&GetImagesModule()->ImageList);
  SetClientControl(vgProperties);
  vgProperties->OnEnter = [this] { vgPropertiesEnter(); };
  // The handlers capture this, which is why the destructor detaches them.
  vgProperties->OnInitEdit = [this](TcxEditorRow* row, TcxEditProperties* p) { vgPropertiesInitEdit(row, p); };
  BindRowChanges();
}

TfrmGridObjectProperties::~TfrmGridObjectProperties() {
  // The grid is a child widget and is destroyed by the base class after this part of the object is
  // gone; a handler firing then would call into a destroyed frame.
  vgProperties->DetachHandlers();
}

void TfrmGridObjectProperties::BindRowChanges() {
  // Assigning replaces the row's earlier OnChange, so calling this again is harmless for rows
  // already bound but overrides a handler a subclass set before the call.
  for (TcxEditorRow* row : vgProperties->EditorRows())
    if (row->GetEditorKind() != TcxEditorKind::Memo) row->Properties()->OnChange = [this] { DoModified(); };
}

TcxEditorRow* TfrmGridObjectProperties::GetFirstEditableRow() {
  for (TcxCustomRow* row : vgProperties->LaidOutRows())
    if (row->type() == TcxEditorRow::kType && static_cast<TcxEditorRow*>(row)->GetEditing())
      return static_cast<TcxEditorRow*>(row);
  return nullptr;
}

int TfrmGridObjectProperties::GetContentHeight() {
  return MeasureContentHeight();
}

int TfrmGridObjectProperties::MeasureContentHeight() {
  int height = 2;
  // Each row counts one extra pixel. Three rows of 20 with an image list give 2 + 3 * 21 + 1 = 66.
  for (TcxCustomRow* row : vgProperties->LaidOutRows()) height += vgProperties->RowHeight(row) + 1;
  if (vgProperties->GetImages()) ++height;
  return height;
}

bool TfrmGridObjectProperties::GetReadOnly() {
  return !vgProperties->GetEditing();
}

void TfrmGridObjectProperties::SetReadOnly(bool value) {
  vgProperties->SetEditing(!value);
}

void TfrmGridObjectProperties::DoBeginUpdate() {
  TfrmCustomObjectProperties::DoBeginUpdate();
  // The pending edit is committed while its row still has the focus; only then is the focus
  // dropped and the grid's updating suspended.
  PostEditor();
  vgProperties->SetFocusedRow(nullptr);
  vgProperties->BeginUpdate();
}

void TfrmGridObjectProperties::DoEndUpdate() {
  TfrmCustomObjectProperties::DoEndUpdate();
  vgProperties->EndUpdate();
}

void TfrmGridObjectProperties::FocusFirstEditor() {
  TfrmCustomObjectProperties::FocusFirstEditor();
  vgProperties->setFocus();
  // With no editable row this passes null, which leaves no row focused.
  vgProperties->SetFocusedRow(GetFirstEditableRow());
  if (vgProperties->GetEditing()) vgProperties->ShowEdit();
}

void TfrmGridObjectProperties::vgPropertiesEnter() {
  FocusFirstEditor();
}

void TfrmGridObjectProperties::vgPropertiesInitEdit(TcxEditorRow*, TcxEditProperties* properties) {
  if (properties->Kind != TcxEditorKind::Popup) return;
  // The popup takes the width of the value column. A grid 400 wide with a 150 wide row header
  // gives 250, set as the minimum too so that the popup cannot be narrower.
  const int width = vgProperties->width() - vgProperties->GetRowHeaderWidth();
  properties->PopupWidth = width;
  properties->PopupMinWidth = width;
  properties->PopupHeight = kPopupHeight;
  properties->PopupMinHeight = kPopupHeight;
}

// ---------------------------------------------------------------------------------------------------
// Row operations

QVariant TfrmGridObjectProperties::GetRowValue(TcxEditorRow* row) const {
  return row ? row->GetValue() : QVariant();
}

void TfrmGridObjectProperties::SetRowValue(TcxEditorRow* row, const QVariant& value) {
  VG_ASSERT(row != nullptr, "SetRowValue: no row");
  // A hidden row keeps its old value, which shows up again if the row is made visible later.
  if (row->IsVisible()) row->SetValue(value);
}

QString TfrmGridObjectProperties::GetRowText(TcxEditorRow* row) const {
  if (!row || !row->IsVisible()) return QString();
  return row->GetValue().toString();
}

void TfrmGridObjectProperties::SetRowText(TcxEditorRow* row, const QString& text) {
  SetRowValue(row, text);
}

bool TfrmGridObjectProperties::GetRowBool(TcxEditorRow* row) const {
  if (!row || !row->IsVisible()) return false;
  const QVariant& value = row->GetValue();
  // A true Boolean is returned directly; anything else is parsed as text, and the exception for an
  // unknown word becomes False.
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  try {
    return StrToBoolEx(value.toString().trimmed());
  } catch (const Exception&) {
    return false;
  }
}

void TfrmGridObjectProperties::SetRowBool(TcxEditorRow* row, bool value) {
  SetRowValue(row, value);
}

int TfrmGridObjectProperties::GetRowItemIndex(TcxEditorRow* row) const {
  if (!IsCombo(row)) return -1;
  // The index is found by text, ignoring case, so items with equal texts all report the first
  // one's index. A hidden row is looked up as the empty text.
  return ItemIndexOf(row->Properties(), GetRowText(row));
}

void TfrmGridObjectProperties::SetRowItemIndex(TcxEditorRow* row, int index) {
  // An index out of range leaves the row unchanged instead of clearing it.
  if (!IsCombo(row) || index < 0 || index >= row->Properties()->Items.size()) return;
  SetRowText(row, row->Properties()->Items[index]);
}

const void* TfrmGridObjectProperties::GetRowItemObject(TcxEditorRow* row) const {
  if (!IsCombo(row)) return nullptr;
  // The object belongs to the first item with the row's text, so two items sharing a text cannot
  // be told apart.
  return row->Properties()->ItemObject(ItemIndexOf(row->Properties(), GetRowText(row)));
}

void TfrmGridObjectProperties::SetRowItemObject(TcxEditorRow* row, const void* object) {
  if (!IsCombo(row)) return;
  const TcxEditProperties* p = row->Properties();
  // A null object is not searched for, though items may carry null; like an object no item has, it
  // empties the row's text.
  const int index = object ? int(p->ItemObjects.indexOf(object)) : -1;
  SetRowText(row, index >= 0 ? p->Items[index] : QString());
}

int TfrmGridObjectProperties::GetRowItemData(TcxEditorRow* row) const {
  // The small integer is stored in the pointer itself and must never be dereferenced: 3 is kept as
  // the address 3 and cast back to 3. A null object reads as 0.
  return int(reinterpret_cast<quintptr>(GetRowItemObject(row)));
}

void TfrmGridObjectProperties::SetRowItemData(TcxEditorRow* row, int data) {
  SetRowItemObject(row, reinterpret_cast<const void*>(quintptr(data)));
}

bool TfrmGridObjectProperties::RowHasValue(TcxEditorRow* row) const {
  // Looks at the stored value regardless of visibility, so a hidden row can still count as filled.
  return row && !row->GetValue().toString().isEmpty();
}

void TfrmGridObjectProperties::SetRowObjectName(TVGObject* object, TcxEditorRow* row, int nameMode) {
  VG_ASSERT(row != nullptr, "SetRowObjectName: no row");
  row->SetValue(object ? object->GetFullName(nameMode, false) : QString());
}

void TfrmGridObjectProperties::PostEditor() {
  vgProperties->PostEditor();
}

// Only direct child editor rows are emptied; nested categories are passed over, and hidden rows
// keep their values because SetRowText skips them.
void TfrmGridObjectProperties::ClearCategoryValues(TcxCategoryRow* category) {
  if (!category) return;
  for (int i = 0; i < category->childCount(); ++i)
    if (category->child(i)->type() == TcxEditorRow::kType)
      SetRowText(static_cast<TcxEditorRow*>(category->child(i)), QString());
}

void TfrmGridObjectProperties::FillComboRow(TcxEditorRow* row, bool addFirst, const TFillProc& fill,
                                            const QString& selectText, const QString& firstItemText, bool editable) {
  if (!row || !fill || !IsCombo(row)) return;
  TcxEditProperties* p = row->Properties();
  // Only ever switched on here: a later call with editable set does not make the row free-text
  // again.
  if (!editable) p->DropDownListStyle = true;
  TWideStringList items;
  // The callback receives the present items with their objects, so it can extend the list or clear
  // it and start afresh.
  for (int i = 0; i < p->Items.size(); ++i)
    items.AddObject(p->Items[i], static_cast<TObject*>(const_cast<void*>(p->ItemObjects[i])));
  fill(&items);
  p->ClearItems();
  for (int i = 0; i < items.GetCount(); ++i) p->AddItem(items.Get(i), items.GetObject(i));
  if (addFirst) {
    // Items and ItemObjects are parallel lists, so the extra entry goes into both; otherwise every
    // object would belong to the wrong text.
    p->Items.insert(0, firstItemText);
    p->ItemObjects.insert(0, nullptr);
    SetRowText(row, firstItemText);
  } else if (!p->Items.isEmpty()) {
    SetRowText(row, p->Items.first());
  }
  // A listed selectText overrides the default chosen above. With items "A" and "B", the first item
  // "(none)" and selectText "b", the row is set to "(none)" and then to "b", in the caller's
  // capitalisation.
  if (!selectText.isEmpty() && ItemIndexOf(p, selectText) >= 0) SetRowText(row, selectText);
  row->UpdateDisplay();
}

// The two branches use different arguments: the plain combo takes its names from GetNames and
// ignores filter and qualifiedNames, while the image combo ignores editable.
void TfrmGridObjectProperties::FillObjectListRow(TcxEditorRow* row, TVGObjectList* list, bool imageCombo,
                                                 bool addExtra, const QString& selectText,
                                                 const QString& extraItemText, bool qualifiedNames, bool editable,
                                                 const TObjectFilter& filter) {
  if (!imageCombo) {
    if (!list) return;
    FillComboRow(
        row, addExtra,
        [list](TWideStrings* items) {
          // FillComboRow hands over the row's old items, so they are dropped before the list's
          // names are added.
          items->Clear();
          list->GetNames(items);
        },
        selectText, extraItemText, editable);
    return;
  }
  if (!row || !list) return;
  TcxEditProperties* p = row->SetEditorKind(TcxEditorKind::ImageCombo);
  p->Images = &GetImagesModule()->ImageList;
  // Without this, filling the row a second time would append to the earlier items.
  p->ImageItems.clear();
  // Bound here so that edits mark the frame modified without another call to BindRowChanges.
  p->OnChange = [this] { DoModified(); };
  for (int i = 0; i < list->GetCount(); ++i) {
    TVGObject* object = list->GetItem(i);
    // Objects are accepted by default; the filter vetoes one by setting the flag to False.
    bool accept = true;
    if (filter) filter(object, accept);
    if (!accept) continue;
    const QString name = qualifiedNames ? object->GetQualifiedName() : object->GetName();
    p->ImageItems << TcxImageComboItem{object->GetImageIndex(), name, name};
  }
  // The extra entry goes last and has no image, whereas FillComboRow puts its extra entry first.
  if (addExtra) p->ImageItems << TcxImageComboItem{-1, extraItemText, extraItemText};
  if (!selectText.isEmpty()) SelectImageComboItem(row, selectText);
  row->UpdateDisplay();
}

// The match is case-sensitive, unlike the plain combo lookups, and text that matches no item
// leaves the row's value alone.
void TfrmGridObjectProperties::SelectImageComboItem(TcxEditorRow* row, const QString& text) {
  if (!row || row->GetEditorKind() != TcxEditorKind::ImageCombo) return;
  for (const TcxImageComboItem& item : row->Properties()->ImageItems)
    if (item.Description == text) {
      row->SetValue(text);
      return;
    }
}

// Replaces the items only: the row's value is not touched, and empty texts are left out.
void TfrmGridObjectProperties::FillComboRowFromArray(const QStringList& texts, TcxEditorRow* row) {
  if (!IsCombo(row)) return;
  row->Properties()->ClearItems();
  for (const QString& text : texts)
    if (!text.isEmpty()) row->Properties()->AddItem(text);
}

void TfrmGridObjectProperties::FillCategoryFromList(TcxVerticalGrid* grid, TcxCategoryRow* category,
                                                    TcxEditorKind kind, TVGObjectList* list,
                                                    const TRowCreated& rowCreated, const TObjectFilter& filter,
                                                    const std::function<void(TcxEditorRow* row)>& valueChanged) {
  if (!category || !list) return;
  // Deletes from the end so that the indexes of the children still to be removed do not shift.
  for (int i = category->childCount() - 1; i >= 0; --i)
    grid->DeleteRow(static_cast<TcxCustomRow*>(category->child(i)));
  // An empty list still removes the old rows but leaves the category's caption and image as they
  // were.
  if (list->GetCount() > 0) {
    category->SetCaption(list->GetActionCaption(akLocalizedTypeName));
    category->SetImageIndex(TVGObject::ClassImageIndexOf(list->GetItemClass()));
  }
  for (int i = 0; i < list->GetCount(); ++i) {
    TVGObject* object = list->GetItem(i);
    bool accept = true;
    if (filter) filter(object, accept);
    if (!accept) continue;
    TcxEditorRow* row = grid->AddEditorRow(object->GetFullName(0, false), kind, category);
    row->SetImageIndex(TVGObject::ClassImageIndexOf(object->GetObjectClass()));
    row->TagObject = object;
    row->Properties()->OnEditValueChanged = valueChanged;
    // Called last, when the row already has its image, object and change handler, so the callback
    // can adjust any of them.
    if (rowCreated) rowCreated(row, object);
  }
}

void SelectComboRowText(TcxEditorRow* row, const QString& text) {
  if (!row || !row->IsVisible() || row->GetEditorKind() != TcxEditorKind::Combo) return;
  const int index = ItemIndexOf(row->Properties(), text);
  // With an item "Public", the text "PUBLIC" stores "Public"; a text that is not listed is stored
  // as given, so the row can hold a value outside its items.
  row->SetValue(index >= 0 ? row->Properties()->Items[index] : text);
}
