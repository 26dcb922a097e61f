/*
 * Shows objects as rows of a tree widget and maps the focused row back to its object. Each row
 * carries the object's address as an integer, written by AddItem and turned back into a pointer by
 * SelectedObject and SelectObject. The caller must keep the objects alive and cast them to their
 * real type.
 */
#include "fruTreeListObject.h"

#include "dmImages.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmTreeListObject::TfrmTreeListObject(QWidget* owner, const TImageList* images)
    : TfrmBase(owner), FImages(images) {
  setObjectName(QStringLiteral("frmTreeListObject"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tlObjects = new QTreeWidget(this);
  tlObjects->setObjectName(QStringLiteral("tlObjects"));
  tlObjects->setColumnCount(1);
  tlObjects->header()->hide();
  tlObjects->setRootIsDecorated(false);
  tlObjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(tlObjects);
  connect(tlObjects, &QTreeWidget::currentItemChanged, this, [this] {
    if (FOnFocusChange) FOnFocusChange();
  });
}

TfrmTreeListObject::~TfrmTreeListObject() = default;

void TfrmTreeListObject::AddItem(const QString& text, void* object, int imageIndex) {
  // Creating the item with the tree as parent appends it and gives the tree ownership.
  auto* item = new QTreeWidgetItem(tlObjects, {text});
  item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
  // A negative index means no picture.
  if (FImages && imageIndex >= 0) item->setIcon(0, QIcon(FImages->GetPixmap(imageIndex)));
}

// Deletes the rows, not the objects they point to.
void TfrmTreeListObject::Clear() {
  tlObjects->clear();
}

int TfrmTreeListObject::ItemCount() const {
  return tlObjects->topLevelItemCount();
}

QString TfrmTreeListObject::ItemText(int index) const {
  const QTreeWidgetItem* item = tlObjects->topLevelItem(index);
  return item ? item->text(0) : QString();
}

void* TfrmTreeListObject::SelectedObject() const {
  const QTreeWidgetItem* item = tlObjects->currentItem();
  return item ? reinterpret_cast<void*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

int TfrmTreeListObject::SelectedIndex() const {
  const QTreeWidgetItem* item = tlObjects->currentItem();
  return item ? tlObjects->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

void TfrmTreeListObject::SelectFirst() {
  SelectIndex(0);
}

// A bad index finds no item and keeps the focus, so SelectFirst is harmless on an empty list.
void TfrmTreeListObject::SelectIndex(int index) {
  if (QTreeWidgetItem* item = tlObjects->topLevelItem(index)) tlObjects->setCurrentItem(item);
}

// Without a match the focus stays where it was. Null matches the first row added with a null
// object.
void TfrmTreeListObject::SelectObject(const void* object) {
  for (int i = 0; i < ItemCount(); ++i)
    if (reinterpret_cast<const void*>(tlObjects->topLevelItem(i)->data(0, Qt::UserRole).value<quintptr>()) ==
        object)
      return SelectIndex(i);
}
