#pragma once
// The vertical property grid: one row per property, its caption at the left and its value at the
// right, edited in place. Rows are categories (a caption over child rows) or editor rows (a caption,
// the kind of editor that edits the value, the value as a variant, an editing switch and a tag).
//
// Editing: an in-place editor opens on the value of the current row (F2, a typed character, a click
// on the current row, or the grid's FocusRow with edit); Enter or Tab commits it (Tab moves on to
// the next editable row), Esc drops it, and leaving the editor commits. The row's value is written
// only when the editor commits; then the row's change and value-changed handlers run. Check rows
// toggle with Space or a click. A button edit runs its button with Ctrl+Enter, a popup edit opens
// its popup with F4 or Alt+Down; the popup closes with the control's choice or with Esc.
//
// Contract: GUI thread only. The grid owns its rows (through the tree) and each row owns its edit
// properties.

#include "uColors.h"

#include <QDate>
#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVariant>

#include <functional>
#include <memory>

class QFrame;
class TcxEditorRow;
class TcxVerticalGrid;

enum class TcxEditorKind { Text, Combo, ImageCombo, Check, Memo, ButtonEdit, Popup, Date, Spin, ColorCombo };

struct TcxImageComboItem {
  int ImageIndex = -1;
  QVariant Value;
  QString Description;
};

struct TcxColorComboItem {
  TColor Color;
  QString Description;
};

class TcxPopupEdit;

// What kind of editor edits a row, with the kind's own settings and the row's editor events.
class TcxEditProperties {
 public:
  explicit TcxEditProperties(TcxEditorKind kind) : Kind(kind) {}

  TcxEditorKind Kind;

  // Combo box: the item strings, each with an attached object (null for none; enumerated options
  // keep small integers there). A fixed list only offers its items.
  QStringList Items;
  QList<const void*> ItemObjects;
  bool DropDownListStyle = false;
  void ClearItems() {
    Items.clear();
    ItemObjects.clear();
  }
  void AddItem(const QString& text, const void* object = nullptr) {
    Items << text;
    ItemObjects << object;
  }
  const void* ItemObject(int index) const { return index >= 0 && index < ItemObjects.size() ? ItemObjects[index] : nullptr; }

  // Image combo box: its items and the pictures their image indexes point into (not owned).
  QList<TcxImageComboItem> ImageItems;
  const QList<QIcon>* Images = nullptr;

  // Colour combo box: the colours offered; a value that none of them carries shows as "#RRGGBB".
  QList<TcxColorComboItem> ColorItems;
  QString DefaultDescription;

  // Text edit: bullets in place of the characters (also in the shown value); the letter case of
  // what is typed (0 as typed, 1 upper case, 2 lower case).
  bool PasswordEcho = false;
  int TextCharCase = 0;
  // Button edit: the line cannot be typed in (the button sets the value).
  bool ReadOnlyText = false;

  // Spin edit.
  int MinValue = -2147483647;
  int MaxValue = 2147483647;

  // Button edit: what the button does (it may change the row's value). An editable combo box with
  // it gets an ellipsis button at the end of its line that runs it.
  std::function<void(TcxEditorRow* row)> OnButtonClick;
  // Editable combo box: the text a pick from its list leaves in the line, given what was typed
  // before the list opened and the item picked; unset, the item replaces the line.
  std::function<QString(const QString& typed, const QString& item)> OnItemPicked;

  // Popup edit: the control shown in the popup, made each time it opens, with the size the popup
  // gets. The control ends the popup with TcxPopupEdit::ClosePopup.
  std::function<QWidget*(QWidget* parent, TcxPopupEdit* edit)> PopupControl;
  int PopupWidth = 0;
  int PopupHeight = 0;
  int PopupMinWidth = 0;
  int PopupMinHeight = 0;

  // Run after an edit of the row was committed (and after the grid's own change event).
  std::function<void()> OnChange;
  std::function<void(TcxEditorRow* row)> OnEditValueChanged;
};

class TcxCustomRow : public QTreeWidgetItem {
 public:
  explicit TcxCustomRow(int type) : QTreeWidgetItem(type) {}
  QString GetCaption() const { return text(0); }
  void SetCaption(const QString& caption) { setText(0, caption); }
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int index);
  bool IsVisible() const { return !isHidden(); }
  void SetVisible(bool visible) { setHidden(!visible); }
  TcxVerticalGrid* GetGrid() const;

 private:
  int FImageIndex = -1;
};

class TcxCategoryRow : public TcxCustomRow {
 public:
  static constexpr int kType = QTreeWidgetItem::UserType + 1;
  explicit TcxCategoryRow(const QString& caption = QString());
};

class TcxEditorRow : public TcxCustomRow {
 public:
  static constexpr int kType = QTreeWidgetItem::UserType + 2;
  explicit TcxEditorRow(const QString& caption = QString(), TcxEditorKind kind = TcxEditorKind::Text);
  ~TcxEditorRow() override;

  TcxEditProperties* Properties() const { return FProperties.get(); }
  // Another editor kind; the value stays.
  TcxEditProperties* SetEditorKind(TcxEditorKind kind);
  TcxEditorKind GetEditorKind() const { return FProperties->Kind; }

  const QVariant& GetValue() const { return FValue; }
  // Stores the value and shows it; no events.
  void SetValue(const QVariant& value);
  // The value as shown in the value column.
  QString DisplayText() const;

  // The row's editing switch (tag and look go with SetEditorRowEditable).
  bool GetEditing() const { return flags().testFlag(Qt::ItemIsEditable); }
  void SetEditing(bool value);
  // What a frame attaches to the row (an object it stands for); not owned.
  const void* TagObject = nullptr;

  // Shows the value again (after the properties' items changed).
  void UpdateDisplay();

 private:
  std::unique_ptr<TcxEditProperties> FProperties;
  QVariant FValue;
};

// The editor of a button edit or popup edit row: a line with a button at its right end.
class TcxPopupEdit : public QLineEdit {
  Q_OBJECT
 public:
  TcxPopupEdit(TcxEditorRow* row, TcxEditProperties* properties, QWidget* parent);
  ~TcxPopupEdit() override;
  TcxEditorRow* GetRow() const { return FRow; }
  // Button edit: runs the button. Popup edit: opens the popup below the line.
  void ClickButton();
  bool IsPopupOpen() const { return FPopup != nullptr && FPopupVisible; }
  QFrame* GetPopup() const { return FPopup; }
  // Ends the popup; with accept the text becomes the edit's value.
  void ClosePopup(bool accept, const QString& text = QString());

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TcxEditorRow* FRow;
  TcxEditProperties* FProperties;
  QPointer<QFrame> FPopup;
  bool FPopupVisible = false;
};

// The editor of a memo row: Enter starts a new line, Tab and Shift+Tab end the edit.
class TcxMemoEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  using QPlainTextEdit::QPlainTextEdit;
 signals:
  void TabPressed(bool backward);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }
};

class TcxVerticalGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TcxVerticalGridDelegate(TcxVerticalGrid* grid);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TcxVerticalGrid* FGrid;
};

class TcxVerticalGrid : public QTreeWidget {
  Q_OBJECT
 public:
  explicit TcxVerticalGrid(QWidget* parent = nullptr);
  ~TcxVerticalGrid() override;
  using QAbstractItemView::edit;

  TcxCategoryRow* AddCategory(const QString& caption, TcxCategoryRow* parent = nullptr);
  TcxEditorRow* AddEditorRow(const QString& caption, TcxEditorKind kind, TcxCategoryRow* parent = nullptr);
  // Removes and frees the row and its children.
  void DeleteRow(TcxCustomRow* row);

  // The pictures of the rows' image indexes (not owned).
  void SetImages(const QList<QIcon>* images);
  const QList<QIcon>* GetImages() const { return FImages; }
  int GetRowHeaderWidth() const { return columnWidth(0); }
  void SetRowHeaderWidth(int width);

  // The grid's editing switch: off, no editor opens on any row.
  bool GetEditing() const { return FEditing; }
  void SetEditing(bool value);

  // Nested updates: no repainting meanwhile.
  void BeginUpdate();
  void EndUpdate();

  TcxEditorRow* GetFocusedRow() const;
  // Null clears the focused row.
  void SetFocusedRow(TcxCustomRow* row);
  // Opens the in-place editor on the focused editor row, when editing is allowed there.
  void ShowEdit();
  // Closes the open editor and commits its value.
  void PostEditor();
  bool IsEditing() const;
  // The open in-place editor, or null.
  QWidget* GetInplaceEditor() const { return FEditor; }

  // Visible rows in display order (children of collapsed categories are not laid out, not given).
  QList<TcxCustomRow*> LaidOutRows() const;
  // Every editor row in display order, hidden ones included.
  QList<TcxEditorRow*> EditorRows() const;
  int RowHeight(TcxCustomRow* row) const;

  TcxEditorRow* RowAt(const QModelIndex& index) const;
  QModelIndex ValueIndex(TcxCustomRow* row) const;

  // Run when focus enters the grid from outside it.
  std::function<void()> OnEnter;
  // Run before an in-place editor is made: its row and properties may be adjusted.
  std::function<void(TcxEditorRow* row, TcxEditProperties* properties)> OnInitEdit;
  // Run after a row's value was committed by an editor, before the row's own handlers.
  std::function<void(TcxEditorRow* row)> OnEdited;

  // No handler runs any more and editors close without writing: called by the owner of the handlers
  // when it goes (the grid itself goes later, with the owner's children).
  void DetachHandlers();

  // Used by the delegate.
  void CommitValue(TcxEditorRow* row, const QVariant& value);
  void EditorOpened(QWidget* editor) { FEditor = editor; }

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  void FocusChanged(QWidget* old, QWidget* now);
  TcxEditorRow* NextEditableRow(TcxEditorRow* from, bool forward) const;

  const QList<QIcon>* FImages = nullptr;
  bool FEditing = true;
  bool FDetached = false;
  int FUpdateCount = 0;
  QPointer<QWidget> FEditor;
  TcxVerticalGridDelegate* FDelegate;
};
