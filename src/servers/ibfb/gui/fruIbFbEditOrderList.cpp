/*
 * Edits an ordered list of items in a tree with matching buttons and a context menu, and
 * specialises it for the dimensions of an array type. The text form of the dimensions is parsed
 * into rows, the rows are edited in a dialog or in place, and the text is rebuilt from the rows
 * after a change. The base list drives the order of dialog, storage, saving and notification,
 * while the descendant supplies the item dialog and the conversion between rows and text. The
 * surrounding editor dialog listens for changes to refresh its preview, so the text has to be
 * saved before the listener is told.
 */
#include "fruIbFbEditOrderList.h"

#include "MetaRoutines.h"
#include "TaskDialog.h"
#include "dmImages.h"
#include "uLocalizer.h"
#include "vgDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

// A dimension row shows the picture of a parameter in its first shown column.
void SetParameterImage(QTreeWidgetItem* node) {
  // The icon is left out when the class's image index lies outside the shared image list.
  const int index = TMetaParameter::ClassRef()->GetClassImageIndex(ikObject);
  const TImageList& images = GetImagesModule()->ImageList;
  if (index >= 0 && index < images.size())
    node->setIcon(TfrmIbFbArrayDimensionsList::kLowerColumn, images.value(index));
}

// Text that is not a number, or does not fit an int, counts as 0 instead of failing, so "abc"
// gives 0 and " 12 " gives 12.
int BoundOrZero(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

// The bound columns are edited in place with spin editors without buttons.
class TBoundDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* editor = new QSpinBox(parent);
    // A spin box covers 0 to 99 by default and would clamp anything else, so the range is widened
    // to the whole int range, negative bounds included.
    editor->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    editor->setButtonSymbols(QAbstractSpinBox::NoButtons);
    editor->setAlignment(Qt::AlignRight);
    return editor;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // The cast holds because createEditor of this delegate returns a QSpinBox.
    static_cast<QSpinBox*>(editor)->setValue(index.data(Qt::EditRole).toInt());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* spin = static_cast<QSpinBox*>(editor);
    // Digits still being typed may not be part of the value yet, so the text is taken over before
    // it is read.
    spin->interpretText();
    // Writing to the model raises the tree's itemChanged, and that is how the dimension list
    // learns of an edit made in place.
    model->setData(index, spin->value(), Qt::EditRole);
  }
};

}  // namespace

QString IbFbLocalized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QLatin1String(key), QLatin1String(text));
}

QLabel* NewIbFbPreviewLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QStringLiteral("lbPreview"));
  label->setFrameShape(QFrame::StyledPanel);
  label->setMinimumHeight(24);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

QComboBox* NewIbFbCombo(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setEditable(false);
  return box;
}

// Turns dimension text into bounds, in text order. "[1:10, 0:5]" becomes "1=10, 0=5" and then
// {1,10} and {0,5}; "-5:5" gives {-5,5}. Blank text gives an empty list, and a bound that cannot
// be read becomes 0.
QList<TIbFbArrayDimension> ParseArrayDimensions(const QString& text) {
  QList<TIbFbArrayDimension> dimensions;
  if (text.trimmed().isEmpty()) return dimensions;
  QString items = text;
  // Both ':' and '=' are accepted between bounds; folding them into one character leaves a single
  // case to search for. Brackets carry no information here and are dropped.
  items.replace(u':', u'=').remove(u'[').remove(u']');
  // Whitespace separates items just as a comma does, and a run of separators counts as one.
  static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
  for (const QString& item : items.split(separators, Qt::SkipEmptyParts)) {
    const qsizetype equals = item.indexOf(u'=');
    if (equals < 0) {
      // "[10]" is the server's short form of "[1:10]".
      dimensions << TIbFbArrayDimension{1, BoundOrZero(item)};
      continue;
    }
    dimensions << TIbFbArrayDimension{BoundOrZero(item.left(equals)), BoundOrZero(item.mid(equals + 1))};
  }
  return dimensions;
}

// The counterpart of ParseArrayDimensions, with both bounds always written out: text read as
// "[10]" comes back as "[1:10]". No dimensions give an empty string, not "[]", so a type without
// an array keeps empty text.
QString ArrayDimensionsText(const QList<TIbFbArrayDimension>& dimensions) {
  if (dimensions.isEmpty()) return QString();
  QStringList parts;
  for (const TIbFbArrayDimension& d : dimensions) parts << QStringLiteral("%1:%2").arg(d.Lower).arg(d.Upper);
  return u'[' + parts.join(u',') + u']';
}

// ---- TfmIbFbOkDialog ----

TfmIbFbOkDialog::TfmIbFbOkDialog(QWidget* owner) : TfmOKDialog(owner) {}

// The callback runs after LoadDialog and before PrepareDialog, which lets the caller fill the
// controls before the base class's Execute takes over. RunItemDialog relies on this to load the
// row being edited.
bool TfmIbFbOkDialog::Execute(int mode) {
  InitializeDialog(mode);
  LoadDialog();
  if (OnShowDialog) OnShowDialog(this);
  PrepareDialog();
  return TfmOKDialog::Execute();
}

// ---- TfrmIbFbEditOrderList ----

TfrmIbFbEditOrderList::TfrmIbFbEditOrderList(QWidget* owner) : TfrmIbFbBase(owner) {
  setObjectName(QStringLiteral("frmIbFbEditOrderList"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tlItems = new QTreeWidget(this);
  tlItems->setObjectName(QStringLiteral("tlItems"));
  tlItems->setHeaderLabels({IbFbLocalized("langName", "Name")});
  tlItems->setRootIsDecorated(false);
  tlItems->setSortingEnabled(false);
  tlItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tlItems->setSelectionMode(QAbstractItemView::SingleSelection);
  tlItems->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(tlItems, 1);

  pnlButtons = new QWidget(this);
  auto* buttons = new QVBoxLayout(pnlButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  pmItems = new QMenu(this);
  // The action is the single source for its button and its menu entry: a click on the button
  // triggers the action, and the action's enabled state is copied to the button. Code elsewhere
  // therefore only has to enable or disable the action.
  const auto addAction = [this, buttons](const char* key, const char* text, const char* name,
                                         void (TfrmIbFbEditOrderList::*run)()) {
    auto* action = new QAction(IbFbLocalized(key, text), this);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
    auto* button = new QPushButton(action->text(), pnlButtons);
    // The first two letters of the action's name are replaced, so "acNew" gives the button name
    // "buNew".
    button->setObjectName(QStringLiteral("bu") + QLatin1String(name).mid(2));
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    buttons->addWidget(button);
    pmItems->addAction(action);
    return action;
  };
  acNew = addAction("langNewItem", "New...", "acNew", &TfrmIbFbEditOrderList::NewItem);
  acEdit = addAction("langEditItem", "Edit...", "acEdit", &TfrmIbFbEditOrderList::EditItem);
  acDel = addAction("langDelete", "Delete", "acDel", &TfrmIbFbEditOrderList::DeleteItem);
  acMoveUp = addAction("langMoveUp", "Move up", "acMoveUp", &TfrmIbFbEditOrderList::MoveUp);
  acMoveDown = addAction("langMoveDown", "Move down", "acMoveDown", &TfrmIbFbEditOrderList::MoveDown);
  acDelAll = addAction("langDeleteAll", "Delete All", "acDelAll", &TfrmIbFbEditOrderList::DeleteAll);
  buttons->addStretch(1);
  layout->addWidget(pnlButtons);

  connect(tlItems, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
  // A double click goes through the action, so it does nothing while editing is disabled.
  connect(tlItems, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (acEdit->isEnabled()) acEdit->trigger();
  });
  connect(tlItems, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& point) { pmItems->popup(tlItems->viewport()->mapToGlobal(point)); });
  UpdateActions();
}

// Recomputes which actions apply from the current row and the row count. With three rows, row 0
// cannot move up and row 2 cannot move down (2 < 2 is false). Without a current row the index is
// -1 and only New, and Delete All when rows exist, can stay enabled. It has to be called after a
// change of the tree's enabled state, which it reads but does not watch.
void TfrmIbFbEditOrderList::UpdateActions() {
  QTreeWidgetItem* node = tlItems->currentItem();
  const int index = node ? tlItems->indexOfTopLevelItem(node) : -1;
  const bool enabled = tlItems->isEnabled();
  acNew->setEnabled(enabled);
  acEdit->setEnabled(enabled && node);
  acDel->setEnabled(enabled && node);
  acMoveUp->setEnabled(enabled && node && index > 0);
  acMoveDown->setEnabled(enabled && node && index < tlItems->topLevelItemCount() - 1);
  acDelAll->setEnabled(enabled && tlItems->topLevelItemCount() > 0);
}

// The items are saved first because a listener may read the text at once, as the preview of the
// array editor does.
void TfrmIbFbEditOrderList::DoChange() {
  SaveItems();
  UpdateActions();
  if (OnChange) OnChange();
}

// A click on a button takes the focus away from the tree; it is given back only when the tree can
// accept it.
void TfrmIbFbEditOrderList::AfterAction() {
  UpdateActions();
  if (tlItems->isVisible() && tlItems->isEnabled()) tlItems->setFocus();
}

// Shared by New and Edit; returns true only when the dialog was accepted and its values stored.
// For a new item the row passed on is the current one, or null in an empty list, so a descendant
// may use it as a starting point. Mode 1 stands for a new item and 0 for an existing one.
bool TfrmIbFbEditOrderList::RunItemDialog(bool isNew) {
  std::unique_ptr<TfmIbFbOkDialog> dialog = CreateItemDialog();
  if (!dialog) return false;
  QTreeWidgetItem* focused = tlItems->currentItem();
  dialog->OnShowDialog = [this, focused, isNew](TfmIbFbOkDialog* shown) {
    LoadItemDialog(shown, focused, isNew);
  };
  if (!dialog->Execute(isNew ? 1 : 0)) return false;
  StoreItemDialog(dialog.get(), focused, isNew);
  return true;
}

void TfrmIbFbEditOrderList::NewItem() {
  if (RunItemDialog(true)) {
    // Selecting the last row relies on StoreItemDialog having appended the new item at the end.
    if (tlItems->topLevelItemCount() > 0)
      tlItems->setCurrentItem(tlItems->topLevelItem(tlItems->topLevelItemCount() - 1));
    DoChange();
  }
  AfterAction();
}

void TfrmIbFbEditOrderList::EditItem() {
  if (tlItems->currentItem() && RunItemDialog(false)) DoChange();
  AfterAction();
}

void TfrmIbFbEditOrderList::DeleteItem() {
  QTreeWidgetItem* node = tlItems->currentItem();
  if (!node) return;
  const int index = tlItems->indexOfTopLevelItem(node);
  // The row above takes over the selection, or the row below when the first one goes. For the only
  // row, topLevelItem(1) is null and the selection is cleared.
  QTreeWidgetItem* next = index > 0 ? tlItems->topLevelItem(index - 1) : tlItems->topLevelItem(index + 1);
  // The selection moves while the node still exists, and ItemDeleted also runs before the delete,
  // so neither meets a destroyed item. DoChange comes after it, so that the saved items no longer
  // contain the row.
  tlItems->setCurrentItem(next);
  ItemDeleted(node);
  delete node;
  DoChange();
  AfterAction();
}

void TfrmIbFbEditOrderList::MoveUp() {
  QTreeWidgetItem* node = tlItems->currentItem();
  const int index = node ? tlItems->indexOfTopLevelItem(node) : -1;
  if (index <= 0) return;
  // Taking the item detaches it without deleting it. The tree picks another current item
  // meanwhile, so the moved one is selected again after the insertion.
  tlItems->takeTopLevelItem(index);
  tlItems->insertTopLevelItem(index - 1, node);
  tlItems->setCurrentItem(node);
  DoChange();
  AfterAction();
}

void TfrmIbFbEditOrderList::MoveDown() {
  QTreeWidgetItem* node = tlItems->currentItem();
  const int index = node ? tlItems->indexOfTopLevelItem(node) : -1;
  if (index < 0 || index >= tlItems->topLevelItemCount() - 1) return;
  tlItems->takeTopLevelItem(index);
  // After the removal the following rows have moved up by one, so index + 1 lands just behind the
  // former neighbour: moving A in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
  tlItems->insertTopLevelItem(index + 1, node);
  tlItems->setCurrentItem(node);
  DoChange();
  AfterAction();
}

// Goes through DeleteItem row by row, so ItemDeleted and the change notification run for each one.
// The row must be made current first: DeleteItem returns without deleting when there is none, and
// the loop would not end.
void TfrmIbFbEditOrderList::DeleteAll() {
  while (tlItems->topLevelItemCount() > 0) {
    tlItems->setCurrentItem(tlItems->topLevelItem(0));
    DeleteItem();
  }
}

// ---- TfrmIbFbArrayDimensionsList ----

TfrmIbFbArrayDimensionsList::TfrmIbFbArrayDimensionsList(QWidget* owner) : TfrmIbFbEditOrderList(owner) {
  setObjectName(QStringLiteral("frmIbFbArrayDimensionsList"));
  tlItems->setColumnCount(3);
  tlItems->setHeaderLabels({IbFbLocalized("langName", "Name"), IbFbLocalized("langLowerBound", "Lower bound"),
                            IbFbLocalized("langUpperBound", "Upper bound")});
  tlItems->setColumnHidden(0, true);
  tlItems->header()->setDefaultAlignment(Qt::AlignCenter);
  tlItems->header()->setSectionResizeMode(QHeaderView::Stretch);
  auto* delegate = new TBoundDelegate(tlItems);
  tlItems->setItemDelegateForColumn(kLowerColumn, delegate);
  tlItems->setItemDelegateForColumn(kUpperColumn, delegate);
  // Replaces the base list's ban on editing in place. The rows also need the ItemIsEditable flag,
  // which is set where they are created.
  tlItems->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  // Meant for edits made in place. Code that fills rows blocks the tree's signals, so it does not
  // arrive here and has to save the items itself.
  connect(tlItems, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
    if (column == kLowerColumn || column == kUpperColumn) {
      SaveItems();
      DoChange();
    }
  });
}

void TfrmIbFbArrayDimensionsList::SetBounds(QTreeWidgetItem* node, int lower, int upper) {
  // Without the blocker each write would be published on its own: changing 1:10 to 20:30 would
  // briefly report 20:10. Only the tree's own signals are held back; its model still updates the
  // view.
  const QSignalBlocker blocker(tlItems);
  node->setData(kLowerColumn, Qt::EditRole, lower);
  node->setData(kUpperColumn, Qt::EditRole, upper);
  node->setTextAlignment(kLowerColumn, Qt::AlignRight | Qt::AlignVCenter);
  node->setTextAlignment(kUpperColumn, Qt::AlignRight | Qt::AlignVCenter);
}

// Row order is dimension order, which is why moving a row changes the resulting text.
QList<TIbFbArrayDimension> TfrmIbFbArrayDimensionsList::GetDimensions() const {
  QList<TIbFbArrayDimension> dimensions;
  for (int i = 0; i < tlItems->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tlItems->topLevelItem(i);
    dimensions << TIbFbArrayDimension{node->data(kLowerColumn, Qt::EditRole).toInt(),
                                      node->data(kUpperColumn, Qt::EditRole).toInt()};
  }
  return dimensions;
}

void TfrmIbFbArrayDimensionsList::SetListEnabled(bool enabled) {
  tlItems->setEnabled(enabled);
  UpdateActions();
}

std::unique_ptr<TfmIbFbOkDialog> TfrmIbFbArrayDimensionsList::CreateItemDialog() {
  auto dialog = CreateForm<TfmIbFbArrayEditDimension>(this);
  return dialog;
}

// The new-item flag is ignored: a new dimension starts with the bounds of the current row, and
// with the dialog's own defaults when there is no row.
void TfrmIbFbArrayDimensionsList::LoadItemDialog(TfmIbFbOkDialog* dialog, QTreeWidgetItem* node, bool) {
  auto* dimension = qobject_cast<TfmIbFbArrayEditDimension*>(dialog);
  if (!dimension || !node) return;
  dimension->seLowerBound->setValue(node->data(kLowerColumn, Qt::EditRole).toInt());
  dimension->seUpperBound->setValue(node->data(kUpperColumn, Qt::EditRole).toInt());
}

void TfrmIbFbArrayDimensionsList::StoreItemDialog(TfmIbFbOkDialog* dialog, QTreeWidgetItem* node,
                                                  bool isNew) {
  auto* dimension = qobject_cast<TfmIbFbArrayEditDimension*>(dialog);
  if (!dimension) return;
  if (isNew) {
    // Setting the icon touches the lower bound column and would raise itemChanged before the row
    // has its bounds.
    const QSignalBlocker blocker(tlItems);
    node = new QTreeWidgetItem(tlItems);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    SetParameterImage(node);
  }
  if (!node) return;
  SetBounds(node, dimension->seLowerBound->value(), dimension->seUpperBound->value());
  SaveItems();
}

// Rebuilds the rows from FText, so the text must be set beforehand. The closing DoChange writes
// the text back in its full form, "[10]" as "[1:10]", and also notifies the listener on a plain
// load.
void TfrmIbFbArrayDimensionsList::LoadItems() {
  tlItems->clear();
  const QSignalBlocker blocker(tlItems);
  for (const TIbFbArrayDimension& d : ParseArrayDimensions(FText)) {
    auto* node = new QTreeWidgetItem(tlItems);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    SetParameterImage(node);
    SetBounds(node, d.Lower, d.Upper);
  }
  if (tlItems->topLevelItemCount() > 0) tlItems->setCurrentItem(tlItems->topLevelItem(0));
  // The blocked tree reports no focus change: the actions follow here.
  DoChange();
}

void TfrmIbFbArrayDimensionsList::SaveItems() {
  FText = ArrayDimensionsText(GetDimensions());
}

// ---- TfmIbFbArrayEditDimension ----

TfmIbFbArrayEditDimension::TfmIbFbArrayEditDimension(QWidget* owner) : TfmIbFbOkDialog(owner) {
  setObjectName(QStringLiteral("fmIbFbArrayEditDimension"));
  SetFormCaption(IbFbLocalized("langDimension", "Dimension") + u' ' +
                 IbFbLocalized("langProperties", "Properties"));
  auto* form = new QFormLayout(GetClientArea());
  form->setContentsMargins(12, 12, 12, 8);
  const auto spin = [this](const char* name, int value) {
    auto* edit = new QSpinBox(GetClientArea());
    edit->setObjectName(QLatin1String(name));
    // The range is set before the value, since a spin box clamps a value to the range it has at
    // that moment.
    edit->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    edit->setAlignment(Qt::AlignRight);
    edit->setValue(value);
    return edit;
  };
  // With no row to copy from, a new dimension is offered as 0:10.
  seLowerBound = spin("seLowerBound", 0);
  seUpperBound = spin("seUpperBound", 10);
  form->addRow(IbFbLocalized("langLowerBoundAccel", "&Lower bound"), seLowerBound);
  form->addRow(IbFbLocalized("langUpperBoundAccel", "&Upper bound"), seUpperBound);
  resize(260, 130);
}

// The bounds are checked only when the base class agrees to close and the dialog was confirmed;
// cancelling with unordered bounds is not held up. Equal bounds pass, so 5:5 is accepted while 6:5
// keeps the dialog open with a message.
void TfmIbFbArrayEditDimension::DoCloseQuery(bool& canClose) {
  TfmIbFbOkDialog::DoCloseQuery(canClose);
  if (!canClose || GetModalResult() != mrOk) return;
  seLowerBound->interpretText();
  seUpperBound->interpretText();
  if (seLowerBound->value() > seUpperBound->value()) {
    canClose = false;
    ShowErrorMessage(IbFbLocalized("langErrorArrayLowerUpperBound",
                                   "Array lower bound must be less than its upper bound."));
  }
}

// ---- TfmIbFbArrayEditorList ----

TfmIbFbArrayEditorList::TfmIbFbArrayEditorList(QWidget* owner) : TfmIbFbPropertyEditor(owner) {
  setObjectName(QStringLiteral("fmIbFbArrayEditorList"));
  SetSizeable(true);
  auto* layout = new QVBoxLayout(GetClientArea());
  layout->setContentsMargins(8, 8, 8, 4);
  frmDimensions = CreateFrame<TfrmIbFbArrayDimensionsList>(GetClientArea());
  layout->addWidget(frmDimensions, 1);
  lbPreview = NewIbFbPreviewLabel(GetClientArea());
  layout->addWidget(lbPreview);
  // Loading text also ends in a change notification, so this one handler fills the preview at the
  // start and keeps it current afterwards.
  frmDimensions->OnChange = [this] { lbPreview->setText(frmDimensions->GetText()); };
  resize(360, 260);
}

void TfmIbFbArrayEditorList::SetText(const QString& text) {
  // LoadItems parses the text stored in the frame, so it has to follow SetText.
  frmDimensions->SetText(text);
  frmDimensions->LoadItems();
}

QString TfmIbFbArrayEditorList::GetText() {
  // The rows hold the current state; the text is rebuilt from them before it is returned.
  frmDimensions->SaveItems();
  return frmDimensions->GetText();
}

void TfmIbFbArrayEditorList::GetDefaultCaption(QString& caption) {
  caption = IbFbLocalized("langArray", "Array");
}
