/*
 * Moves named items between a tree of available ones and an ordered grid of chosen ones. Fill
 * loads both sides from the object lists, buttons and double clicks move items, and ApplyToObjects
 * writes the grid back. The grid shows mtItems, whose current record is shared state: the field
 * objects read and write that record, so helpers such as GetItemCaption, IsSameItem and
 * FillNodeFromItem need the cursor placed first. An item taken from the tree keeps its place in
 * NodeIndex and goes back to the same spot.
 */
#include "fruDualList.h"

#include "VGObjects.h"
#include "dmImages.h"
#include "fruTitle.h"
#include "frucxGrid.h"
#include "frucxTreeList.h"
#include "uDatasetUtils.h"
#include "uLocalizer.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kNameColumn = 0;
constexpr int kIndexColumn = 1;

QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QLatin1String(key), QLatin1String(text));
}

int NodeIndex(QTreeWidgetItem* node) {
  return node->data(kIndexColumn, Qt::UserRole).toInt();
}

// The number is kept as an int rather than text, so place 2 sorts before place 10.
void SetNodeIndex(QTreeWidgetItem* node, int index) {
  node->setData(kIndexColumn, Qt::UserRole, index);
  // The hidden sort column orders the nodes by their place in the available list.
  node->setData(kIndexColumn, Qt::DisplayRole, index);
}

}  // namespace

TfrmDualList::TfrmDualList(QWidget* owner) : TfrmDBALocalized(owner) {
  setObjectName(QStringLiteral("frmDualList"));
  FName = CreateWideStringField(&mtItems, QStringLiteral("Name"), QString(), 200, true);
  FNodeIndex = CreateIntegerField(&mtItems, QStringLiteral("NodeIndex"), QString(), false);
  FImageIndex = CreateIntegerField(&mtItems, QStringLiteral("ImageIndex"), QString(), false);
  FItemIndex = CreateIntegerField(&mtItems, QStringLiteral("ItemIndex"), QString(), false);
  FIsVirtual = CreateBooleanField(&mtItems, QStringLiteral("IsVirtual"), QString(), false);
  mtItems.Open();
  // Set before the grid binds the table: the grid's own handler runs after it.
  mtItems.AfterScroll = [this](TDataSet*) {
    // Skips scrolls that come before the buttons exist. bToLeft is the last created of the three
    // that UpdateButtons touches, so testing it covers them.
    if (bToLeft) UpdateButtons();
  };

  auto* root = new QVBoxLayout(this);
  auto* controls = new QHBoxLayout();
  controls->setContentsMargins(2, 2, 2, 2);
  root->addLayout(controls, 1);
  const auto makeButton = [this](const char* name, const QString& text, const QString& hint) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    return button;
  };

  auto* available = new QVBoxLayout();
  auto* availableTitle = new TfrmTitle(this);
  availableTitle->SetTitle(Localized("langAvailableFields", "Available fields"));
  frmAvailableItems = CreateFrame<TfrmcxTreeList>(this);
  frmAvailableItems->AddColumn(QStringLiteral("name"), Localized("langName", "Name"), 0, true);
  frmAvailableItems->AddColumn(QStringLiteral("index"), QStringLiteral("Sort index"), 1, false);
  QTreeWidget* tree = frmAvailableItems->TreeList();
  tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setSortingEnabled(true);
  tree->sortByColumn(kIndexColumn, Qt::AscendingOrder);
  connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) { AddNode(node); });
  available->addWidget(availableTitle);
  available->addWidget(frmAvailableItems);
  controls->addLayout(available, 1);

  auto* center = new QVBoxLayout();
  bAllToRight = makeButton("bAllToRight", ">>", Localized("langAddAll", "Add All"));
  bToRight = makeButton("bToRight", ">", Localized("langAddSelected", "Add Selected"));
  bToLeft = makeButton("bToLeft", "<", Localized("langRemoveSelected", "Remove Selected"));
  bAllToLeft = makeButton("bAllToLeft", "<<", Localized("langRemoveAll", "Remove All"));
  center->addStretch();
  for (QPushButton* button : {bAllToRight, bToRight, bToLeft, bAllToLeft}) center->addWidget(button);
  center->addStretch();
  controls->addLayout(center);

  auto* selected = new QVBoxLayout();
  auto* selectedTitle = new TfrmTitle(this);
  selectedTitle->SetTitle(Localized("langSelectedFields", "Selected fields"));
  grItems = CreateFrame<TfrmcxGrid>(this);
  grItems->SetDataSet(&mtItems);
  // Set before BuildColumns so that it applies to the columns built there. Hidden columns still
  // matter: the image callback below reads ImageIndex from one.
  grItems->OnColumnInfoCreated = [](TfrmcxGrid*, TField* field, TColumnInfo* info) {
    info->Hidden = field->FieldName() != QLatin1String("Name");
    info->ReadOnly = true;
  };
  grItems->BuildColumns();
  grItems->SetMultiSelect(true);
  // Sorting and filtering stay off because the row order is part of the result: MoveItem changes
  // it and ApplyToObjects writes the objects in that order.
  grItems->SetColumnSorting(false);
  grItems->SetColumnFiltering(false);
  grItems->SetColumnAutoWidth(true);
  grItems->OnRowDblClick = [this](TfrmcxGrid*) { RowDoubleClicked(); };
  grItems->OnCellImage = [this](TfrmcxGrid*, const QModelIndex& index) {
    if (grItems->GetColumn(index.column()).FieldIndex != mtItems.IndexOfField(FName)) return QIcon();
    const QVariant image =
        grItems->GetModel()->CellValue(index.row(), grItems->FindColumnOfField("ImageIndex"));
    const TImageList& images = GetImagesModule()->ImageList;
    const int at = image.isNull() ? -1 : image.toInt();
    return at >= 0 && at < images.size() ? images.at(at) : QIcon();
  };
  selected->addWidget(selectedTitle);
  selected->addWidget(grItems);
  controls->addLayout(selected, 2);

  auto* order = new QVBoxLayout();
  bFieldUp = makeButton("bFieldUp", QStringLiteral("\u2191"), Localized("langMoveUp", "Move Up"));
  bFieldDown = makeButton("bFieldDown", QStringLiteral("\u2193"), Localized("langMoveDown", "Move Down"));
  order->addStretch();
  order->addWidget(bFieldUp);
  order->addWidget(bFieldDown);
  order->addStretch();
  controls->addLayout(order);

  buHide = makeButton("buHide", Localized("langCloseWindow", "&Close window"), QString());
  auto* bottom = new QHBoxLayout();
  bottom->addStretch();
  bottom->addWidget(buHide);
  root->addLayout(bottom);

  connect(bAllToRight, &QPushButton::clicked, this, [this] { bAllToRightClick(); });
  connect(bToRight, &QPushButton::clicked, this, [this] { bToRightClick(); });
  connect(bToLeft, &QPushButton::clicked, this, [this] { bToLeftClick(); });
  connect(bAllToLeft, &QPushButton::clicked, this, [this] { bAllToLeftClick(); });
  connect(bFieldUp, &QPushButton::clicked, this, [this] { bFieldUpClick(); });
  connect(bFieldDown, &QPushButton::clicked, this, [this] { bFieldDownClick(); });
  connect(buHide, &QPushButton::clicked, this, [this] { buHideClick(); });
  connect(grItems->GetView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateButtons(); });
  UpdateButtons();
}

// Members are destroyed before the QWidget base deletes its children, so a grid left to Qt would
// outlive mtItems. Deleting it here also takes it off the parent's child list. AfterScroll is
// cleared first so that a scroll during teardown doesn't reach UpdateButtons.
TfrmDualList::~TfrmDualList() {
  mtItems.AfterScroll = nullptr;
  // The grid lets go of the table before the table goes.
  delete grItems;
}

// Keeps the pointers, not copies, so both lists must stay alive while the frame uses them. With a
// null selected list, Fill and ApplyToObjects work with the objects' own selected flag instead.
void TfrmDualList::SetLists(TVGObjectList* available, TVGObjectList* selected) {
  FAvailable = available;
  FSelected = selected;
  ListsChanged();
  UpdateButtons();
}

QTreeWidgetItem* TfrmDualList::NewNode() {
  return new QTreeWidgetItem(frmAvailableItems->TreeList());
}

// Nodes keep their original places: with A, B and C available and B selected, the grid gets B and
// the tree gets A at place 0 and C at place 2. Without an available list nothing is touched.
void TfrmDualList::Fill() {
  if (!FAvailable) return;
  QTreeWidget* tree = frmAvailableItems->TreeList();
  tree->setUpdatesEnabled(false);
  tree->clear();
  mtItems.Close();
  mtItems.Open();
  if (FSelected)
    for (int i = 0; i < FSelected->GetCount(); ++i) AddObjectItem(FSelected->GetItem(i));
  for (int i = 0; i < FAvailable->GetCount(); ++i) {
    TVGObject* object = FAvailable->GetItem(i);
    bool chosen = false;
    if (FSelected) {
      for (int s = 0; s < FSelected->GetCount() && !chosen; ++s)
        chosen = GetObjectCaption(FSelected->GetItem(s)) == object->GetName();
    } else {
      chosen = object->GetSelected();
    }
    if (chosen) continue;
    QTreeWidgetItem* node = NewNode();
    SetNodeIndex(node, i);
    FillNodeFromObject(node, object);
  }
  tree->setUpdatesEnabled(true);
  UpdateButtons();
}

// Fill uses this for the objects already selected, so OnItemAdded fires during loading as well.
// NodeIndex isn't set here, which FillNodeFromItem has to allow for.
void TfrmDualList::AddObjectItem(TVGObject* object) {
  mtItems.Append();
  FImageIndex->SetAsInteger(object->GetImageIndex());
  FIsVirtual->SetAsBoolean(IsVirtualObject(object));
  FillItemFromObject(object);
  mtItems.Post();
  DoItemAdded();
}

// FAllowAdd and the OnCanAdd handler can refuse before anything changes. OnItemAdded runs after
// the row is posted and the node deleted, so its handler can't use the node any more.
void TfrmDualList::AddNode(QTreeWidgetItem* node) {
  if (!node || !FAllowAdd) return;
  bool allow = true;
  DoCanAdd(node, allow);
  if (!allow) return;
  mtItems.Append();
  FillItemFromNode(node);
  FNodeIndex->SetAsInteger(NodeIndex(node));
  FIsVirtual->SetAsBoolean(false);
  mtItems.Post();
  delete node;  // it leaves the tree
  DoItemAdded();
}

void TfrmDualList::AddSelectedNodes() {
  // A copy of the selection is walked because AddNode deletes nodes, which alters the tree's own
  // selection.
  const QList<QTreeWidgetItem*> nodes = frmAvailableItems->TreeList()->selectedItems();
  for (QTreeWidgetItem* node : nodes) AddNode(node);
}

void TfrmDualList::AddVirtualItem(const QString& name) {
  mtItems.Append();
  FillVirtualItem(name);
  mtItems.Post();
  DoItemAdded();
}

// Leaves the cursor on the first exact match, which RemoveItem relies on, or where it was when
// nothing matches. Records count from 0 in RecordAt and from 1 in SetRecNo, hence row + 1.
bool TfrmDualList::LocateName(const QString& name) {
  const int index = mtItems.IndexOfField(FName);
  for (int row = 0; mtItems.FetchUpTo(row); ++row)
    if (mtItems.RecordAt(row)[size_t(index)].toString() == name) {
      mtItems.SetRecNo(row + 1);
      return true;
    }
  return false;
}

void TfrmDualList::RemoveItem(const QString& name) {
  if (!LocateName(name) || FIsVirtual->GetAsBoolean()) return;
  // The node is filled from the current record, so this has to happen before Delete takes that
  // record away.
  FillNodeFromItem(NewNode());
  mtItems.Delete();
  DoItemRemoved();
}

// Maps grid rows to record numbers and sorts them, since selectedRows promises no order and
// MoveItem takes the first as the topmost.
std::vector<int> TfrmDualList::SelectedRecords() const {
  std::vector<int> records;
  for (const QModelIndex& index : grItems->GetView()->selectionModel()->selectedRows())
    records.push_back(grItems->GetModel()->RecordOfRow(index.row()));
  std::sort(records.begin(), records.end());
  return records;
}

// Names are gathered before anything is removed because each deletion shifts the record numbers
// behind it. With no row selected the current record is used.
void TfrmDualList::RemoveSelected() {
  std::vector<int> records = SelectedRecords();
  if (records.empty() && mtItems.CurrentIndex() >= 0) records.push_back(mtItems.CurrentIndex());
  QStringList names;
  const int index = mtItems.IndexOfField(FName);
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (*it >= 0) names << mtItems.RecordAt(*it)[size_t(index)].toString();
  for (const QString& name : names) RemoveItem(name);
}

// Unlike RemoveItem, this puts nothing back into the tree and doesn't spare virtual rows.
void TfrmDualList::RemoveCurrentItem() {
  if (mtItems.IsEmpty()) return;
  mtItems.Delete();
  DoItemRemoved();
}

// If several rows are selected, the topmost one moves. Record 2 with delta -1 trades with record
// 1; at either end the target falls outside the table and nothing happens.
void TfrmDualList::MoveItem(int delta) {
  std::vector<int> records = SelectedRecords();
  const int record = records.empty() ? mtItems.CurrentIndex() : records.front();
  if (record < 0) return;
  const int target = record + delta;
  if (target < 0 || target >= mtItems.RecordCount()) return;
  // Neighbours trade places: each record takes the other's values.
  const TDataRecord moving = mtItems.RecordAt(record);
  // Both copies are taken before the first write, which overwrites one of the two records.
  const TDataRecord other = mtItems.RecordAt(target);
  const auto write = [this](int at, const TDataRecord& values) {
    mtItems.SetRecNo(at + 1);
    mtItems.Edit();
    for (int f = 0; f < mtItems.FieldCount(); ++f)
      mtItems.SetFieldValue(mtItems.Fields(f), values[size_t(f)]);
    mtItems.Post();
  };
  write(record, other);
  write(target, moving);
  // The selection follows the item, so a repeated move acts on the same one.
  grItems->GetView()->clearSelection();
  grItems->FocusCell(grItems->GetModel()->RowOfRecord(target), grItems->FindColumnOfField("Name"));
  grItems->GetView()->selectRow(grItems->GetModel()->RowOfRecord(target));
}

// Names that differ only in case count as equal, so renaming abc to ABC changes nothing.
void TfrmDualList::RenameCurrentItem(const QString& name) {
  if (mtItems.IsEmpty() || FName->GetAsString().compare(name, Qt::CaseInsensitive) == 0) return;
  mtItems.Edit();
  FName->SetAsString(name);
  mtItems.Post();
  UpdateButtons();
}

QStringList TfrmDualList::RowNames() {
  QStringList names;
  const int index = mtItems.IndexOfField(FName);
  for (int row = 0; mtItems.FetchUpTo(row); ++row) names << mtItems.RecordAt(row)[size_t(index)].toString();
  return names;
}

// GetItemCaption reads the current record, so the cursor has to visit each row; the old position
// is put back afterwards if there was one.
QString TfrmDualList::GetCaptionsText() {
  QStringList captions;
  mtItems.DisableControls();
  const int current = mtItems.RecNo();
  for (int row = 1; row <= mtItems.RecordCount(); ++row) {
    mtItems.SetRecNo(row);
    captions << GetItemCaption();
  }
  if (current > 0) mtItems.SetRecNo(current);
  mtItems.EnableControls();
  return captions.join(QStringLiteral(", "));
}

int TfrmDualList::SelectedRowCount() const {
  return int(grItems->GetView()->selectionModel()->selectedRows().size());
}

void TfrmDualList::SetAllowAdd(bool value) {
  FAllowAdd = value;
  UpdateButtons();
}

// Compares by position, so the same items in another order count as changed. The cursor stays
// where the comparison ended.
bool TfrmDualList::IsChanged() {
  const int count = FSelected ? FSelected->GetCount() : 0;
  if (mtItems.RecordCount() != count) return true;
  for (int row = 0; row < count; ++row) {
    mtItems.SetRecNo(row + 1);
    if (!IsSameItem(FSelected->GetItem(row))) return true;
  }
  return false;
}

// Rows are written in grid order and the cursor ends on the last one. With a selected list the
// objects are created afresh, so they get from the grid just what ApplyItemToObject stores.
void TfrmDualList::ApplyToObjects() {
  mtItems.DisableControls();
  const int count = mtItems.RecordCount();
  for (int row = 1; row <= count; ++row) {
    mtItems.SetRecNo(row);
    if (FSelected) {
      // Emptied once, at the first row; a table without rows is handled after the loop.
      if (row == 1) FSelected->Clear();
      ApplyItemToObject(FSelected->AddNew());
    } else if (FAvailable) {
      if (TVGObject* object = FAvailable->FindByName(FName->GetAsString())) object->SetSelected(true);
    }
  }
  if (FSelected && count == 0) FSelected->Clear();
  mtItems.EnableControls();
}

// --- Buttons

void TfrmDualList::bAllToRightClick() {
  frmAvailableItems->TreeList()->selectAll();
  AddSelectedNodes();
}

void TfrmDualList::bToRightClick() {
  AddSelectedNodes();
}

void TfrmDualList::bToLeftClick() {
  RemoveSelected();
}

// Works on a copy of the names because RemoveItem changes the table. Virtual rows stay, since
// RemoveItem skips them.
void TfrmDualList::bAllToLeftClick() {
  QStringList names = RowNames();
  std::reverse(names.begin(), names.end());
  for (const QString& name : names) RemoveItem(name);
}

void TfrmDualList::buHideClick() {
  if (FHostingEdit) FHostingEdit->hide();
}

void TfrmDualList::RowDoubleClicked() {
  if (mtItems.IsEmpty()) return;
  // RemoveItem refuses virtual rows, so they take their own path.
  if (FIsVirtual->GetAsBoolean())
    RemoveVirtualItem();
  else
    RemoveItem(FName->GetAsString());
}

// --- Virtual operations

void TfrmDualList::FillVirtualItem(const QString& name) {
  FName->SetAsString(name);
  FIsVirtual->SetAsBoolean(true);
  FImageIndex->SetAsInteger(GetVirtualImageIndex(name));
}

void TfrmDualList::FillItemFromNode(QTreeWidgetItem* node) {
  FName->SetAsString(node->text(kNameColumn));
  FImageIndex->SetAsInteger(node->data(kNameColumn, Qt::UserRole).toInt());
  FNodeIndex->SetAsInteger(NodeIndex(node));
}

// Reverse of FillItemFromNode. The image index is stored beside the icon because that method reads
// it back when the node is added again.
void TfrmDualList::FillNodeFromItem(QTreeWidgetItem* node) {
  node->setText(kNameColumn, FName->GetAsString());
  // A row loaded from an object may have no stored place; it gets -1 and so sorts ahead of place
  // 0.
  SetNodeIndex(node, FNodeIndex->IsNull() ? -1 : FNodeIndex->GetAsInteger());
  const int image = FImageIndex->IsNull() ? -1 : FImageIndex->GetAsInteger();
  node->setData(kNameColumn, Qt::UserRole, image);
  const TImageList& images = GetImagesModule()->ImageList;
  if (image >= 0 && image < images.size()) node->setIcon(kNameColumn, images.at(image));
}

void TfrmDualList::ApplyItemToObject(TVGObject* object) {
  object->SetObjectName(FName->GetAsString());
}

void TfrmDualList::FillItemFromObject(TVGObject* object) {
  FName->SetAsString(GetObjectCaption(object));
  FItemIndex->SetAsInteger(object->GetIndexInOwnerList());
}

void TfrmDualList::FillNodeFromObject(QTreeWidgetItem* node, TVGObject* object) {
  node->setText(kNameColumn, object->GetName());
  const int image = object->GetImageIndex();
  node->setData(kNameColumn, Qt::UserRole, image);
  const TImageList& images = GetImagesModule()->ImageList;
  if (image >= 0 && image < images.size()) node->setIcon(kNameColumn, images.at(image));
}

QString TfrmDualList::GetItemCaption() {
  return FName->GetAsString();
}

// Fill matches this against the available object's GetName, so the two must agree for a selected
// item to be kept out of the tree.
QString TfrmDualList::GetObjectCaption(TVGObject* object) {
  return object->GetObjectName();
}

bool TfrmDualList::IsSameItem(TVGObject* object) {
  return GetObjectCaption(object) == FName->GetAsString();
}

// The handler runs before the buttons are refreshed, so what it changes is taken into account.
void TfrmDualList::DoItemAdded() {
  if (OnItemAdded) OnItemAdded(this);
  UpdateButtons();
}

void TfrmDualList::DoItemRemoved() {
  if (OnItemRemoved) OnItemRemoved(this);
  UpdateButtons();
}

void TfrmDualList::DoCanAdd(QTreeWidgetItem* node, bool& allow) {
  if (OnCanAdd) OnCanAdd(this, node, allow);
}

// The add buttons follow FAllowAdd alone. Remove depends on the current record, not on the
// selection: it is off on a virtual row and stays on for an empty table or a null flag.
void TfrmDualList::UpdateButtons() {
  bAllToRight->setEnabled(FAllowAdd);
  bToRight->setEnabled(FAllowAdd);
  const bool virtualRow = !mtItems.IsEmpty() && !FIsVirtual->IsNull() && FIsVirtual->GetAsBoolean();
  bToLeft->setEnabled(!virtualRow);
}
