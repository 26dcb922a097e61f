#pragma once
// Edits whose drop-down is a tree. TcxImagePopupEdit is the plain pop-up edit: a line edit with an
// optional image in front and a drop button; its pop-up is a frameless window holding any control
// (an object tree frame, a panel). TVGTreeListPopupEdit drops a tree list down under the edit and
// drives it from the edit: typing while the pop-up is open locates the node whose caption equals
// the text (ignoring case) or else begins with it, the arrow keys move in the tree, Enter takes the
// focused node's text and Escape closes the pop-up. GUI thread only.

#include <QIcon>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TcxImagePopupEdit : public QWidget {
  Q_OBJECT
 public:
  explicit TcxImagePopupEdit(QWidget* parent = nullptr);
  ~TcxImagePopupEdit() override;

  QLineEdit* Edit() const { return FEdit; }
  QToolButton* Button() const { return FButton; }
  QString GetText() const;
  void SetText(const QString& text);
  bool IsReadOnly() const;
  void SetReadOnly(bool value);
  // The picture in front of the text (an image popup edit); none hides it.
  void SetImage(const QIcon& icon);
  bool HasImage() const;

  // The control shown in the pop-up; the pop-up window takes it over (and frees it).
  void SetPopupControl(QWidget* control);
  QWidget* GetPopupControl() const { return FPopupControl; }
  QFrame* PopupWindow() const { return FPopup; }
  int PopupHeight = 300;
  int PopupMinWidth = 0;

  // Opens the pop-up under the edit (DoInitPopup first); closes it.
  void Popup();
  void ClosePopup();
  bool IsPopupOpen() const;

  // Called before the pop-up shows.
  std::function<void(TcxImagePopupEdit* sender)> OnInitPopup;
  // Enter in the edit while the pop-up is closed (the typed text is to be taken).
  std::function<void(TcxImagePopupEdit* sender)> OnEnter;

 protected:
  virtual void DoInitPopup();
  // Keys of the edit while the pop-up is closed, and of the pop-up's control while it is open:
  // True when the key was used.
  virtual bool EditKeyDown(QKeyEvent* event);
  virtual bool PopupKeyDown(QKeyEvent* event);
  virtual void PopupKeyUp(QKeyEvent*) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* FImage;
  QLineEdit* FEdit;
  QToolButton* FButton;
  QFrame* FPopup;
  QWidget* FPopupControl = nullptr;
};

class TVGTreeListPopupEdit : public TcxImagePopupEdit {
  Q_OBJECT
 public:
  explicit TVGTreeListPopupEdit(QWidget* parent = nullptr);

  // The tree in the pop-up: the pop-up control itself or the first tree inside it.
  QTreeWidget* GetTreeList() const;
  // Closes the pop-up and takes the focused node.
  void CloseAndAccept();
  // The focused node's text becomes the edit's value (also in a read-only edit), the caret at its
  // end; only a node the tree lets be chosen.
  void AcceptFocusedNode();
  // Focuses the first choosable node whose caption equals the edit's text (case ignored), else the
  // first that begins with it; none when neither exists.
  void LocateEditText();

 protected:
  virtual void GetNodeText(QString& text);
  void DoInitPopup() override;
  bool EditKeyDown(QKeyEvent* event) override;
  bool PopupKeyDown(QKeyEvent* event) override;
  void PopupKeyUp(QKeyEvent* event) override;

 private:
  bool IsChoosable(QTreeWidgetItem* node) const;
};
