/*
 * Builds an edit field with an optional icon and a button that opens a pop-up, and a variant whose
 * pop-up holds a tree to choose from. An event filter on the edit and on the pop-up's widgets
 * sends key presses to EditKeyDown or PopupKeyDown, where true means the key is used up. In the
 * tree variant, opening finds the node matching the edit's text, typing in the pop-up changes that
 * text and moves the node again, and accepting writes the node's text back.
 */
#include "VGTreeListPopupEdit.h"

#include "cxMetaObjectTreeList.h"
#include "ucxGUIUtils.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TcxImagePopupEdit::TcxImagePopupEdit(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  FImage = new QLabel(this);
  FImage->setFixedSize(18, 18);
  FImage->setAlignment(Qt::AlignCenter);
  FImage->hide();
  FEdit = new QLineEdit(this);
  FButton = new QToolButton(this);
  FButton->setArrowType(Qt::DownArrow);
  // Clicking the button leaves the keyboard focus where it is.
  FButton->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(FImage);
  layout->addWidget(FEdit, 1);
  layout->addWidget(FButton);
  setFocusProxy(FEdit);
  FEdit->installEventFilter(this);
  FPopup = new QFrame(this, Qt::Popup);
  FPopup->setFrameShape(QFrame::Box);
  auto* popupLayout = new QVBoxLayout(FPopup);
  popupLayout->setContentsMargins(1, 1, 1, 1);
  connect(FButton, &QToolButton::clicked, this, [this] { IsPopupOpen() ? ClosePopup() : Popup(); });
}

TcxImagePopupEdit::~TcxImagePopupEdit() = default;

QString TcxImagePopupEdit::GetText() const {
  return FEdit->text();
}

void TcxImagePopupEdit::SetText(const QString& text) {
  FEdit->setText(text);
}

bool TcxImagePopupEdit::IsReadOnly() const {
  return FEdit->isReadOnly();
}

void TcxImagePopupEdit::SetReadOnly(bool value) {
  FEdit->setReadOnly(value);
}

void TcxImagePopupEdit::SetImage(const QIcon& icon) {
  FImage->setVisible(!icon.isNull());
  FImage->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
}

// Asks for the hidden flag rather than visibility, so the answer is right even while the whole
// control is not on screen.
bool TcxImagePopupEdit::HasImage() const {
  return !FImage->isHidden();
}

// Takes over the control: the previous one is deleted when another, or null, replaces it. Passing
// the current control again does nothing, which keeps it from being deleted and then reused.
void TcxImagePopupEdit::SetPopupControl(QWidget* control) {
  if (control == FPopupControl) return;
  if (FPopupControl) {
    FPopup->layout()->removeWidget(FPopupControl);
    FPopupControl->hide();
    FPopupControl->setParent(nullptr);
    delete FPopupControl;
  }
  FPopupControl = control;
  if (!control) return;
  control->setParent(FPopup);
  FPopup->layout()->addWidget(control);
  control->show();
}

void TcxImagePopupEdit::DoInitPopup() {
  if (OnInitPopup) OnInitPopup(this);
}

// Initialising comes first because it may change PopupMinWidth and the pop-up's content, both used
// below.
void TcxImagePopupEdit::Popup() {
  if (!FPopupControl) return;
  DoInitPopup();
  // Keys pressed in the pop-up reach the edit's handlers first.
  FPopup->installEventFilter(this);
  // Done at each opening to include widgets added since the last one. Qt doesn't install the same
  // filter twice, so repeated openings don't handle a key twice.
  for (QWidget* child : FPopup->findChildren<QWidget*>()) child->installEventFilter(this);
  const int width = std::max(this->width(), PopupMinWidth);
  QPoint corner = mapToGlobal(QPoint(0, height()));
  if (const QScreen* screen = this->screen()) {
    const QRect available = screen->availableGeometry();
    // Opens above the edit when there is no room below. With PopupHeight 200, a screen bottom of
    // 1079 and an edit from 928 to 950, the lower end would be 1150, so the pop-up starts at 728.
    if (corner.y() + PopupHeight > available.bottom()) corner.setY(mapToGlobal(QPoint(0, 0)).y() - PopupHeight);
  }
  FPopup->setGeometry(QRect(corner, QSize(width, PopupHeight)));
  FPopup->show();
  if (QTreeWidget* tree = FPopup->findChild<QTreeWidget*>()) tree->setFocus();
}

void TcxImagePopupEdit::ClosePopup() {
  FPopup->hide();
}

bool TcxImagePopupEdit::IsPopupOpen() const {
  return FPopup->isVisible();
}

// Enter is used up only when OnEnter is set; otherwise it goes on to the line edit.
bool TcxImagePopupEdit::EditKeyDown(QKeyEvent* event) {
  if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
    Popup();
    return true;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && OnEnter) {
    OnEnter(this);
    return true;
  }
  return false;
}

bool TcxImagePopupEdit::PopupKeyDown(QKeyEvent*) {
  return false;
}

bool TcxImagePopupEdit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
    return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool inPopup = watched != FEdit;
  if (event->type() == QEvent::KeyRelease) {
    // A release that arrives after its key press closed the pop-up is not handled, so it can't
    // move the tree's current node.
    if (inPopup && IsPopupOpen()) PopupKeyUp(key);
    return false;
  }
  return inPopup ? PopupKeyDown(key) : EditKeyDown(key);
}

// ---------------------------------------------------------------------------------------------------

TVGTreeListPopupEdit::TVGTreeListPopupEdit(QWidget* parent) : TcxImagePopupEdit(parent) {}

// The pop-up control may be the tree itself or a container with the tree somewhere inside.
QTreeWidget* TVGTreeListPopupEdit::GetTreeList() const {
  QWidget* control = GetPopupControl();
  if (auto* tree = qobject_cast<QTreeWidget*>(control)) return tree;
  return control ? control->findChild<QTreeWidget*>() : nullptr;
}

// In a tree that doesn't implement IPopupTreeList, every node may be chosen.
bool TVGTreeListPopupEdit::IsChoosable(QTreeWidgetItem* node) const {
  if (!node) return false;
  if (auto* popupTree = dynamic_cast<IPopupTreeList*>(GetTreeList())) return popupTree->IsChoosableNode(node);
  return true;
}

// The order matters: the width is set before OnInitPopup runs, so a handler can still change it,
// and the text is located last, so a handler can fill the tree first.
void TVGTreeListPopupEdit::DoInitPopup() {
  if (auto* popupTree = dynamic_cast<IPopupTreeList*>(GetTreeList()))
    popupTree->SetOnCancel([this] { CloseAndAccept(); });
  PopupMinWidth = width();
  TcxImagePopupEdit::DoInitPopup();
  LocateEditText();
}

void TVGTreeListPopupEdit::CloseAndAccept() {
  ClosePopup();
  AcceptFocusedNode();
}

void TVGTreeListPopupEdit::GetNodeText(QString& text) {
  QTreeWidget* tree = GetTreeList();
  QTreeWidgetItem* node = tree ? tree->currentItem() : nullptr;
  text = node ? node->text(0) : QString();
}

// With no tree or a node that may not be chosen, the edit keeps its text. The read-only state is
// lifted only for the write, then restored, and the cursor ends up behind the text.
void TVGTreeListPopupEdit::AcceptFocusedNode() {
  QTreeWidget* tree = GetTreeList();
  if (!tree || !IsChoosable(tree->currentItem())) return;
  QString text;
  GetNodeText(text);
  const bool readOnly = IsReadOnly();
  SetReadOnly(false);
  Edit()->setText(text);
  SetReadOnly(readOnly);
  Edit()->deselect();
  Edit()->setCursorPosition(text.size());
}

void TVGTreeListPopupEdit::LocateEditText() {
  QTreeWidget* tree = GetTreeList();
  if (!tree) return;
  // Clearing first means that text without a match leaves no node current, and Enter then accepts
  // nothing.
  tree->setCurrentItem(nullptr);
  const QString text = GetText();
  QTreeWidgetItem* equal = nullptr;
  QTreeWidgetItem* prefix = nullptr;
  // An equal caption ends the search and wins over an earlier prefix match: for "ord", a node
  // "ORD" is taken even if "Orders" comes before it. Without an equal one, the first prefix match
  // in tree order is used. Empty text has no prefix match, as it would fit every caption.
  for (QTreeWidgetItemIterator it(tree); *it && !equal; ++it) {
    if (!IsChoosable(*it)) continue;
    const QString caption = (*it)->text(0);
    if (caption.compare(text, Qt::CaseInsensitive) == 0)
      equal = *it;
    else if (!prefix && !text.isEmpty() && caption.startsWith(text, Qt::CaseInsensitive))
      prefix = *it;
  }
  QTreeWidgetItem* found = equal ? equal : prefix;
  if (!found) return;
  // Made visible without being expanded itself.
  FocusTreeListNode(found, false);
}

// Down opens the pop-up with or without Alt, unlike in the base class.
bool TVGTreeListPopupEdit::EditKeyDown(QKeyEvent* event) {
  if (event->key() == Qt::Key_Down) {
    Popup();
    return true;
  }
  return TcxImagePopupEdit::EditKeyDown(event);
}

bool TVGTreeListPopupEdit::PopupKeyDown(QKeyEvent* event) {
  QTreeWidget* tree = GetTreeList();
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A node that may not be chosen (a category) leaves the pop-up open.
      if (tree && IsChoosable(tree->currentItem())) CloseAndAccept();
      return true;
    case Qt::Key_Down:
      if (tree) {
        // With no current node, Down starts at the first top-level node; on the last visible one
        // itemBelow gives null and the node stays.
        QTreeWidgetItem* next = tree->currentItem() ? tree->itemBelow(tree->currentItem()) : tree->topLevelItem(0);
        if (next) tree->setCurrentItem(next);
      }
      return true;
    case Qt::Key_Up:
      if (tree && tree->currentItem())
        if (QTreeWidgetItem* previous = tree->itemAbove(tree->currentItem())) tree->setCurrentItem(previous);
      return true;
    case Qt::Key_Escape:
      ClosePopup();
      return true;
    default:
      break;
  }
  // Everything else is typing: it goes to the edit.
  if (!event->text().isEmpty() || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
    // The sent event passes through eventFilter again, this time as a key of the edit, so
    // EditKeyDown sees it before the line edit does. In a read-only edit the key is used up
    // without effect.
    const bool readOnly = IsReadOnly();
    if (!readOnly) QCoreApplication::sendEvent(Edit(), event);
    return true;
  }
  // Keys without text, such as Left or Home, go on to the pop-up's own widget.
  return false;
}

// Locating waits for the release, when the edit already holds the typed character. Up and Down are
// left out because locating again would undo the move they just made.
void TVGTreeListPopupEdit::PopupKeyUp(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
      return;
    default:
      LocateEditText();
  }
}
