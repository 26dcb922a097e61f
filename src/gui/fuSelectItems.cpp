/*
 * Shows names in a two-column tree with a check box in the second column and reads the ticks back
 * as a list of names. The check states in the tree are the selection itself; no second copy is
 * kept, so both collecting the result and deciding on OK walk the rows. OK is set at the end of
 * construction, again on an item change, and again after the base class's action update.
 */
#include "fuSelectItems.h"

#include "fruOkCancel.h"
#include "ucxGUIUtils.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int clName = 0;
constexpr int clSelected = 1;

}  // namespace

TfmSelectItems::TfmSelectItems(QWidget* owner, bool allowEmpty, const QString& selectedCaption,
                               const QString& nameCaption, int imageIndex, const QList<QIcon>* images,
                               const QStringList& items, const QStringList& selectedItems,
                               const QString& caption)
    : TfmOKDialog(owner), FCaption(caption), FAllowEmpty(allowEmpty) {
  setObjectName(QStringLiteral("fmSelectItems"));
  tlItems = new QTreeWidget(GetClientArea());
  tlItems->setObjectName(QStringLiteral("tlItems"));
  tlItems->setColumnCount(2);
  tlItems->setHeaderLabels({nameCaption, selectedCaption});
  tlItems->setRootIsDecorated(false);
  tlItems->setUniformRowHeights(true);
  tlItems->header()->setStretchLastSection(false);
  tlItems->header()->setSectionResizeMode(clName, QHeaderView::Stretch);
  tlItems->header()->setSectionResizeMode(clSelected, QHeaderView::ResizeToContents);
  tlItems->setItemDelegate(new TTreeListCellDelegate(tlItems));

  // A null list or an index outside it leaves the rows without an image: with 3 images, 0 to 2 are
  // usable, -1 and 3 are not.
  const bool hasImage = images && imageIndex >= 0 && imageIndex < images->size();
  for (const QString& name : items) {
    auto* row = new QTreeWidgetItem(tlItems, {name});
    if (hasImage) row->setIcon(clName, images->at(imageIndex));
    // The name must stay as given, because GetSelectedItems returns the text of the cell.
    row->setFlags((row->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    // The row keeps the spelling from items: "abc" in selectedItems ticks the row "ABC", and "ABC"
    // is what comes back. A selected name that is not in items gets no row and so drops out of the
    // result.
    row->setCheckState(clSelected,
                       selectedItems.contains(name, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
  }
  // A tick takes effect at once, so OK follows every click.
  connect(tlItems, &QTreeWidget::itemChanged, this, [this] { UpdateOkButton(); });

  auto* layout = new QVBoxLayout(GetClientArea());
  layout->addWidget(tlItems);
  resize(360, 400);
  UpdateCaption();
  // The change signal was connected after the rows were filled, so OK gets its first state here.
  UpdateOkButton();
}

TfmSelectItems::~TfmSelectItems() = default;

void TfmSelectItems::GetSelectedItems(QStringList& list) const {
  list.clear();
  for (int i = 0; i < tlItems->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = tlItems->topLevelItem(i);
    if (row->checkState(clSelected) == Qt::Checked) list << row->text(clName);
  }
}

bool TfmSelectItems::HasSelection() const {
  for (int i = 0; i < tlItems->topLevelItemCount(); ++i)
    if (tlItems->topLevelItem(i)->checkState(clSelected) == Qt::Checked) return true;
  return false;
}

void TfmSelectItems::GetFormCaption(QString& caption) {
  caption = FCaption;
}

void TfmSelectItems::BaseActionsUpdate(QAction* action) {
  TfmOKDialog::BaseActionsUpdate(action);
  // Runs after the base step so that this dialog's rule has the last word on OK.
  UpdateOkButton();
}

QPushButton* TfmSelectItems::OkButton() const {
  return GetButtonsFrame()->GetOKButton();
}

void TfmSelectItems::UpdateOkButton() {
  EnableOK(FAllowEmpty || HasSelection());
}
