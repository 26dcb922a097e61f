/*
 * Shows a list of engines that a caller-supplied callback fills, and hands back the chosen row.
 * Search clears the list, puts a waiting label in its place and runs the callback on the GUI
 * thread; the callback reports through AddEngine and SetNote. The first show can start a search by
 * itself, and Refresh starts further ones. The rows are the only store of the results, so
 * GetSelection reads the engine back from the cell texts.
 */
#include "fuSelectSingleItem.h"

#include "fruOkCancel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

// The image list is kept as a pointer and read by AddEngine, so it has to outlive the searches;
// null means rows without icons.
TfmSelectSingleItem::TfmSelectSingleItem(QWidget* owner, TSearchCallback search, bool autoSearch,
                                         int imageIndex, const QList<QIcon>* images, const QString& caption)
    : TfmOKDialog(owner),
      FSearch(std::move(search)),
      FAutoSearch(autoSearch),
      FImageIndex(imageIndex),
      FImages(images) {
  setObjectName(QStringLiteral("fmSelectSingleItem"));
  setWindowTitle(caption);
  QWidget* client = GetClientArea();
  tlItems = new QTreeWidget(client);
  tlItems->setObjectName(QStringLiteral("tlItems"));
  tlItems->setColumnCount(3);
  tlItems->setHeaderLabels(
      {QStringLiteral("Engine name"), QStringLiteral("Address"), QStringLiteral("Port")});
  tlItems->setRootIsDecorated(false);
  tlItems->setSelectionMode(QAbstractItemView::SingleSelection);
  tlItems->header()->setStretchLastSection(true);
  pnlAnimation = new QLabel(QStringLiteral("Searching for engines"), client);
  pnlAnimation->setObjectName(QStringLiteral("pnlAnimation"));
  pnlAnimation->setAlignment(Qt::AlignCenter);
  pnlAnimation->setVisible(false);
  laNote = new QLabel(client);
  laNote->setObjectName(QStringLiteral("laNote"));
  laNote->setWordWrap(true);
  laNote->setVisible(false);
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(8, 8, 8, 4);
  column->addWidget(tlItems, 1);
  // The label and the list have equal stretch and are shown in turn. Hidden widgets take no layout
  // space, so the label fills the list's place.
  column->addWidget(pnlAnimation, 1);
  column->addWidget(laNote);

  // Refresh beside OK and Cancel, centred with them.
  buRefresh = new QPushButton(QStringLiteral("Refresh"), pnlButtons);
  buRefresh->setObjectName(QStringLiteral("buRefresh"));
  if (auto* buttons = qobject_cast<QBoxLayout*>(pnlButtons->layout())) {
    // Takes the OK and Cancel frame out of the panel's layout so that it can join the new row; the
    // widget itself is not deleted.
    buttons->removeWidget(frmOkCancel);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 0, 0);
    row->addWidget(buRefresh, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(frmOkCancel);
    buttons->addLayout(row);
  }

  connect(buRefresh, &QPushButton::clicked, this, [this] { Search(); });
  connect(tlItems, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (!item) return;
    // Makes the clicked row current, and thereby selected, before closing, so GetSelection returns
    // that row.
    tlItems->setCurrentItem(item);
    accept();
  });
  resize(460, 320);
}

void TfmSelectSingleItem::showEvent(QShowEvent* event) {
  TfmOKDialog::showEvent(event);
  if (!FAutoSearch || FSearched) return;
  // Set before the timer fires, so another show event in between does not queue a second search.
  FSearched = true;
  // Once the dialog is painted.
  QTimer::singleShot(0, this, [this] { Search(); });
}

void TfmSelectSingleItem::Search() {
  FSearched = true;
  tlItems->clear();
  tlItems->setVisible(false);
  pnlAnimation->setVisible(true);
  buRefresh->setEnabled(false);
  // Lets the label paint before the callback blocks the thread. User input is held back, so no
  // click can act on the dialog in the middle of this step.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // The destructor brings the list and Refresh back on every way out, including an exception
  // thrown by the callback.
  struct TRestore {
    TfmSelectSingleItem* Dialog;
    ~TRestore() {
      Dialog->pnlAnimation->setVisible(false);
      Dialog->tlItems->setVisible(true);
      Dialog->buRefresh->setEnabled(true);
    }
  } restore{this};
  if (FSearch) FSearch(this);
}

// An empty text hides the label. Search does not touch the note, so a callback that set one has to
// clear it itself.
void TfmSelectSingleItem::SetNote(const QString& text) {
  laNote->setText(text);
  laNote->setVisible(!text.isEmpty());
}

void TfmSelectSingleItem::AddEngine(const TEngineInfo& engine) {
  // Constructing the item with the tree as parent appends it and gives the tree ownership.
  auto* item = new QTreeWidgetItem(tlItems);
  item->setText(0, engine.EngineName);
  item->setText(1, engine.Address);
  item->setText(2, QString::number(engine.Port));
  if (FImages && FImageIndex >= 0 && FImageIndex < FImages->size())
    item->setIcon(0, FImages->at(FImageIndex));
}

bool TfmSelectSingleItem::HasSelection() const {
  return !tlItems->selectedItems().isEmpty();
}

bool TfmSelectSingleItem::GetSelection(TEngineInfo& engine) const {
  const QList<QTreeWidgetItem*> selected = tlItems->selectedItems();
  if (selected.isEmpty()) return false;
  bool ok = false;
  // The port is parsed before any field is written, so text that is not a number also returns
  // false with the engine unchanged.
  const int port = selected.first()->text(2).toInt(&ok);
  if (!ok) return false;
  engine.EngineName = selected.first()->text(0);
  engine.Address = selected.first()->text(1);
  engine.Port = port;
  return true;
}
