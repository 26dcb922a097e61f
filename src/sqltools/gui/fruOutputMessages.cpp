/*
 * Keeps every message twice: as a tree row with tidied text and, unchanged, in FMessages.
 * AddMessage appends to both and Clear empties both, so the row index is also the index of the
 * original text, which FocusedText relies on. Each row carries the owner's number and its image
 * index under two item roles; the events read the first back, SetImages the second.
 */
#include "fruOutputMessages.h"

#include "StringProcs.h"
#include "VGClipbrd.h"
#include "dmImages.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
}  // namespace

// The count is one past the highest index, 143 + 1 = 144, so both image indexes fall inside the
// list although just two entries are named.
std::unique_ptr<TImageList> CreateMessageImages() {
  return std::make_unique<TImageList>(
      QSize(16, 16), kInformationMessageImage + 1,
      QList<TImageList::TEntry>{{kErrorMessageImage, "dialog-error"},
                                {kInformationMessageImage, "dialog-information"}});
}

TfrmOutputMessages::TfrmOutputMessages(QWidget* owner) : QFrame(owner) {
  setObjectName(QStringLiteral("frmOutputMessages"));
  tlMessages = new QTreeWidget(this);
  tlMessages->setObjectName(QStringLiteral("tlMessages"));
  tlMessages->setColumnCount(1);
  tlMessages->setHeaderLabels({QStringLiteral("Message")});
  tlMessages->header()->hide();
  tlMessages->setRootIsDecorated(false);
  tlMessages->setItemsExpandable(false);
  // Sorting would move rows away from their texts in FMessages, which are matched by position.
  tlMessages->setSortingEnabled(false);
  tlMessages->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tlMessages->setSelectionMode(QAbstractItemView::SingleSelection);
  tlMessages->setUniformRowHeights(false);
  tlMessages->setWordWrap(false);
  // The press has already made the clicked row current, so Fire can take the data from the focused
  // row.
  connect(tlMessages, &QTreeWidget::itemClicked, this, [this] { Fire(OnClick); });
  // A double click anywhere, also below the last row (which hands 0).
  tlMessages->viewport()->installEventFilter(this);
  connect(tlMessages, &QTreeWidget::currentItemChanged, this, [this] { Fire(OnSelectionChanged); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tlMessages);
}

TfrmOutputMessages::~TfrmOutputMessages() = default;

// Turns "  \n a\rb \n" into "a\r\nb": breaks are unified first, then both ends are cut. Blanks
// inside the text stay, and a text of nothing but blanks becomes empty.
QString TfrmOutputMessages::TidyMessageText(const QString& text) {
  // CR LF stands first in the pattern so that the pair counts as one break, not two.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  QString joined = text.split(lineBreak).join(QStringLiteral("\r\n"));
  // Blanks and control characters (line breaks among them) at both ends.
  qsizetype start = 0;
  qsizetype end = joined.size();
  while (start < end && joined.at(start) <= u' ') ++start;
  while (end > start && joined.at(end - 1) <= u' ') --end;
  return joined.mid(start, end - start);
}

void TfrmOutputMessages::AddMessage(const QString& text, int data, int kind) {
  FMessages << text;
  auto* item = new QTreeWidgetItem(tlMessages);
  item->setText(0, TidyMessageText(text));
  item->setToolTip(0, item->text(0));
  item->setData(0, kDataRole, data);
  const int image = ImageIndexOfKind(kind);
  // Stored even when no picture can be shown yet, so that SetImages can fill in the icon later.
  item->setData(0, kImageRole, image);
  if (FImages && image >= 0 && image < FImages->size()) item->setIcon(0, FImages->at(image));
  // Brings the newest row into view without making it current.
  tlMessages->scrollToItem(item);
}

void TfrmOutputMessages::Clear() {
  tlMessages->clear();
  FMessages.clear();
}

QTreeWidgetItem* TfrmOutputMessages::GetMessageItem(int index) const {
  return tlMessages->topLevelItem(index);
}

// A result of 0 can also be the data of a focused row; HasFocused tells the two cases apart.
int TfrmOutputMessages::FocusedData() const {
  const QTreeWidgetItem* item = tlMessages->currentItem();
  return item ? item->data(0, kDataRole).toInt() : 0;
}

bool TfrmOutputMessages::HasFocused() const {
  return tlMessages->currentItem() != nullptr;
}

QString TfrmOutputMessages::FocusedText() const {
  const QTreeWidgetItem* item = tlMessages->currentItem();
  if (!item) return QString();
  // The cast is there because the Qt call takes a non-const pointer; the item is not changed.
  const int index = tlMessages->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
  return index >= 0 && index < FMessages.size() ? FMessages.at(index) : QString();
}

QString TfrmOutputMessages::AllText() const {
  QString text;
  for (const QString& message : FMessages) text += message + QStringLiteral("\r\n");
  return text;
}

void TfrmOutputMessages::CopyAllToClipboard() {
  GetClipboard()->SetAsText(AllText());
}

void TfrmOutputMessages::CopyFocusedToClipboard() {
  // Without a focused row the text handed over is empty, so callers check HasFocused first if that
  // matters.
  GetClipboard()->SetAsText(FocusedText());
}

void TfrmOutputMessages::SaveAllToFile(const QString& fileName) {
  SaveTextFile(fileName, AllText().toUtf8());
}

// Redraws the icons of existing rows from their stored indexes; null removes them. The pointer is
// kept and read again by AddMessage, so the list must outlive its use here.
void TfrmOutputMessages::SetImages(const QList<QIcon>* images) {
  FImages = images;
  for (int i = 0; i < tlMessages->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = tlMessages->topLevelItem(i);
    const int image = item->data(0, kImageRole).toInt();
    item->setIcon(0, FImages && image >= 0 && image < FImages->size() ? FImages->at(image) : QIcon());
  }
}

// Applies to messages added from now on: rows keep the image index, not the kind, so existing ones
// stay as they are.
void TfrmOutputMessages::SetImageIndexes(int kind0, int kind1, int otherKinds) {
  FKind0Image = kind0;
  FKind1Image = kind1;
  FOtherImage = otherKinds;
}

int TfrmOutputMessages::ImageIndexOfKind(int kind) const {
  return kind == 0 ? FKind0Image : kind == 1 ? FKind1Image : FOtherImage;
}

// Handles the double click in place of the tree, which does not see the event because true is
// returned. The row is made current before OnDblClick runs, so a handler that asks for FocusedText
// gets the row that was hit. Below the last row the current row stays as it was and the handler
// gets 0.
bool TfrmOutputMessages::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tlMessages->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QTreeWidgetItem* item = tlMessages->itemAt(mouse->position().toPoint());
    if (item) tlMessages->setCurrentItem(item);
    if (OnDblClick) OnDblClick(this, item ? item->data(0, kDataRole).toInt() : 0);
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

// The data is read from the current row at the moment of the call, not from the item the signal
// named.
void TfrmOutputMessages::Fire(const TMessageEvent& event) {
  if (event) event(this, FocusedData());
}
