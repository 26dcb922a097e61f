/*
 * Shows named values as a two-column tree, caption and value, and edits them in place. Rows hold
 * the value and its editing properties; the delegate builds an editor for the row's kind, fills
 * it, and hands the result to CommitValue, which stores it and calls the handlers. Check rows have
 * no editor: the delegate toggles them directly through the same CommitValue. FEditor is the open
 * editor, which PostEditor commits and closes, and closeEditor also carries Tab on to the next
 * editable row. FEditing and each row's own flag must both allow an edit before one starts.
 */
#include "cxVerticalGrid.h"

#include "GUIStandards.h"
#include "PromptService.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

constexpr int kDefaultRowHeaderWidth = 150;
constexpr int kDefaultPopupHeight = 300;

QIcon ColorSwatch(TColor colour) {
  QPixmap swatch(14, 14);
  swatch.fill(Qt::transparent);
  QPainter painter(&swatch);
  painter.setPen(QColor(0x80, 0x80, 0x80));
  // No colour and the "default" markers above the RGB range are drawn as an empty box.
  if (colour == clNone || (!colour.IsSystem() && colour.Value() > 0x00FFFFFFu))
    painter.setBrush(Qt::NoBrush);
  else
    painter.setBrush(ToQColor(colour));
  // The one-pixel outline adds a pixel to the given size, so 13 by 13 fills the 14 by 14 picture
  // exactly.
  painter.drawRect(0, 0, 13, 13);
  return QIcon(swatch);
}

// The index of the colour item carrying the value; -1 when none does.
int ColorItemIndex(const TcxEditProperties* properties, const QVariant& value) {
  // A null value means no colour; toUInt would turn it into 0, which an item may carry as a real
  // colour.
  if (value.isNull()) return -1;
  const quint32 colour = value.toUInt();
  for (int i = 0; i < properties->ColorItems.size(); ++i)
    if (properties->ColorItems[i].Color.Value() == colour) return i;
  return -1;
}

// Values are compared as text, so a number 1 matches an item holding "1". The first match wins,
// and a null value matches nothing.
int ImageItemIndex(const TcxEditProperties* properties, const QVariant& value) {
  if (value.isNull()) return -1;
  for (int i = 0; i < properties->ImageItems.size(); ++i)
    if (properties->ImageItems[i].Value.toString() == value.toString()) return i;
  return -1;
}

// The "..." of an ellipsis button, drawn in the text colour.
QIcon EllipsisIcon() {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QApplication::palette().color(QPalette::Text));
  for (int x : {3, 7, 11}) painter.drawRect(x, 10, 2, 2);
  return QIcon(picture);
}

// A missing list or an index out of range gives an empty icon, so callers can pass -1 for "no
// picture".
QIcon ImageOf(const QList<QIcon>* images, int index) {
  return images && index >= 0 && index < images->size() ? images->at(index) : QIcon();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Rows

void TcxCustomRow::SetImageIndex(int index) {
  // The index is kept even when the row is in no grid yet. The picture is then looked up when
  // SetImages runs or the index is set again after the row has been added.
  FImageIndex = index;
  TcxVerticalGrid* grid = GetGrid();
  setIcon(0, grid ? ImageOf(grid->GetImages(), index) : QIcon());
}

TcxVerticalGrid* TcxCustomRow::GetGrid() const {
  return qobject_cast<TcxVerticalGrid*>(treeWidget());
}

TcxCategoryRow::TcxCategoryRow(const QString& caption) : TcxCustomRow(kType) {
  SetCaption(caption);
  // Without the selectable and editable flags a category cannot be selected by the user or opened
  // for editing.
  setFlags(Qt::ItemIsEnabled);
  QFont bold = font(0);
  bold.setBold(true);
  setFont(0, bold);
}

TcxEditorRow::TcxEditorRow(const QString& caption, TcxEditorKind kind)
    : TcxCustomRow(kType), FProperties(std::make_unique<TcxEditProperties>(kind)) {
  SetCaption(caption);
  setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
  UpdateDisplay();
}

TcxEditorRow::~TcxEditorRow() = default;

// The old properties are destroyed, so pointers to them go stale; the value stays. The row owns
// the returned object, which lasts until the next call.
TcxEditProperties* TcxEditorRow::SetEditorKind(TcxEditorKind kind) {
  FProperties = std::make_unique<TcxEditProperties>(kind);
  UpdateDisplay();
  return FProperties.get();
}

// Changes the value and its display without calling any handler. Edits made by the user go through
// the grid's CommitValue, which does call them.
void TcxEditorRow::SetValue(const QVariant& value) {
  FValue = value;
  UpdateDisplay();
}

void TcxEditorRow::SetEditing(bool value) {
  setFlags(value ? flags() | Qt::ItemIsEditable : flags() & ~Qt::ItemIsEditable);
}

QString TcxEditorRow::DisplayText() const {
  switch (FProperties->Kind) {
    case TcxEditorKind::Check:
      // The check box itself is drawn from initStyleOption, so the cell needs no text.
      return QString();
    case TcxEditorKind::ImageCombo: {
      const int i = ImageItemIndex(FProperties.get(), FValue);
      return i >= 0 ? FProperties->ImageItems[i].Description : FValue.toString();
    }
    case TcxEditorKind::ColorCombo: {
      if (FValue.isNull()) return FProperties->DefaultDescription;
      const int i = ColorItemIndex(FProperties.get(), FValue);
      if (i >= 0) return FProperties->ColorItems[i].Description;
      // Padded to six hexadecimal digits: an Rgb() of 0xFF is shown as "#0000FF".
      return QStringLiteral("#%1").arg(TColor::FromValue(FValue.toUInt()).Rgb(), 6, 16, QLatin1Char('0')).toUpper();
    }
    case TcxEditorKind::Memo: {
      const QString text = FValue.toString();
      const qsizetype end = text.indexOf(u'\n');
      // Only the first line fits the cell: "a\r\nb" is cut at index 2, loses its carriage return
      // and is shown as "a …".
      return end < 0 ? text : text.left(end).remove(u'\r') + QStringLiteral(" …");
    }
    case TcxEditorKind::Date:
      return FValue.isNull() ? QString() : QLocale().toString(FValue.toDate(), QLocale::ShortFormat);
    case TcxEditorKind::Text:
      // One bullet for each character of the value, which itself stays unchanged in the row.
      if (FProperties->PasswordEcho) return QString(FValue.toString().size(), QChar(0x2022));
      return FValue.toString();
    default:
      return FValue.toString();
  }
}

// The cell holds a copy of the text and picture, so this has to run after the value or the
// properties change. Filling in the items of a row that already has its value does not refresh the
// cell by itself.
void TcxEditorRow::UpdateDisplay() {
  setText(1, DisplayText());
  QIcon icon;
  if (FProperties->Kind == TcxEditorKind::ImageCombo) {
    const int i = ImageItemIndex(FProperties.get(), FValue);
    if (i >= 0) icon = ImageOf(FProperties->Images, FProperties->ImageItems[i].ImageIndex);
  } else if (FProperties->Kind == TcxEditorKind::ColorCombo) {
    icon = ColorSwatch(FValue.isNull() ? clNone : TColor::FromValue(FValue.toUInt()));
  }
  setIcon(1, icon);
}

// ---------------------------------------------------------------------------------------------------
// Button and popup edits

TcxPopupEdit::TcxPopupEdit(TcxEditorRow* row, TcxEditProperties* properties, QWidget* parent)
    : QLineEdit(parent), FRow(row), FProperties(properties) {
  const bool popup = properties->Kind == TcxEditorKind::Popup;
  QAction* button = addAction(style()->standardIcon(popup ? QStyle::SP_ArrowDown : QStyle::SP_FileDialogDetailedView),
                              QLineEdit::TrailingPosition);
  button->setObjectName(QStringLiteral("EditButton"));
  button->setToolTip(popup ? QStringLiteral("Open (F4)") : QStringLiteral("Choose (Ctrl+Enter)"));
  connect(button, &QAction::triggered, this, &TcxPopupEdit::ClickButton);
  // A popup's value comes from its control.
  if (popup || properties->ReadOnlyText) setReadOnly(true);
}

TcxPopupEdit::~TcxPopupEdit() {
  // The popup is a child of this edit. Deleting it here, while the edit's members still exist,
  // keeps it from being destroyed later by the QWidget destructor.
  delete FPopup;
}

void TcxPopupEdit::ClickButton() {
  if (FProperties->Kind == TcxEditorKind::ButtonEdit) {
    // The handler gets the row, not this edit, so text typed here but not yet committed is not in
    // the row's value.
    if (FProperties->OnButtonClick) FProperties->OnButtonClick(FRow);
    return;
  }
  if (!FProperties->PopupControl) return;
  // Each opening builds a new frame and control, so no state of the previous popup carries over.
  delete FPopup;
  // Parented to the edit, so that focus inside the popup keeps the in-place editor open.
  FPopup = new QFrame(this, Qt::Popup);
  FPopup->setObjectName(QStringLiteral("Popup"));
  FPopup->setFrameShape(QFrame::Box);
  auto* layout = new QVBoxLayout(FPopup);
  layout->setContentsMargins(1, 1, 1, 1);
  QWidget* control = FProperties->PopupControl(FPopup, this);
  if (control) layout->addWidget(control);
  // A width of 0 or less means the edit's own width, then the minimum applies: with PopupWidth 0,
  // an edit 120 wide and a minimum of 200 the popup is 200 wide. The height works alike, starting
  // from kDefaultPopupHeight.
  const int width = qMax(FProperties->PopupWidth > 0 ? FProperties->PopupWidth : this->width(), FProperties->PopupMinWidth);
  const int height =
      qMax(FProperties->PopupHeight > 0 ? FProperties->PopupHeight : kDefaultPopupHeight, FProperties->PopupMinHeight);
  FPopup->resize(width, height);
  FPopup->move(mapToGlobal(QPoint(0, this->height())));
  FPopupVisible = true;
  FPopup->show();
  if (control) control->setFocus();
}

// An accepted text goes into the edit alone; the row gets it when the delegate commits the editor.
// The frame is hidden rather than deleted, so a control inside it can call this and still return;
// the next opening or the destructor deletes it.
void TcxPopupEdit::ClosePopup(bool accept, const QString& text) {
  if (accept) setText(text);
  FPopupVisible = false;
  if (FPopup) FPopup->hide();
  setFocus();
}

void TcxPopupEdit::keyPressEvent(QKeyEvent* event) {
  // Both kinds share this handler but open by different keys. A key handled here is not passed on
  // to QLineEdit.
  const bool popup = FProperties->Kind == TcxEditorKind::Popup;
  if (popup && (event->key() == Qt::Key_F4 ||
                (event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier)))) {
    ClickButton();
    return;
  }
  if (!popup && event->modifiers().testFlag(Qt::ControlModifier) &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    ClickButton();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------
// Memo edit

void TcxMemoEdit::keyPressEvent(QKeyEvent* event) {
  // A QPlainTextEdit would insert the tab into its text. The signal asks to leave the memo
  // instead, with true meaning backwards.
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    emit TabPressed(event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier));
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------
// Delegate

TcxVerticalGridDelegate::TcxVerticalGridDelegate(TcxVerticalGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

QWidget* TcxVerticalGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
  TcxEditorRow* row = FGrid->RowAt(index);
  if (!row || index.column() != 1) return nullptr;
  TcxEditProperties* p = row->Properties();
  // The handler runs before the properties are read, so it can fill lists and limits just in time.
  // It must not call SetEditorKind on this row, because p is used afterwards.
  if (FGrid->OnInitEdit) FGrid->OnInitEdit(row, p);
  QWidget* editor = nullptr;
  switch (p->Kind) {
    case TcxEditorKind::Check:
      // A null editor tells the view that nothing opens; editorEvent changes the value of such a
      // row.
      return nullptr;
    case TcxEditorKind::Text: {
      auto* line = new QLineEdit(parent);
      if (p->PasswordEcho) line->setEchoMode(QLineEdit::Password);
      if (p->TextCharCase == 1 || p->TextCharCase == 2) {
        const bool upper = p->TextCharCase == 1;
        // textEdited is emitted for the user's typing and not for setText, so the correction below
        // does not call this slot again.
        connect(line, &QLineEdit::textEdited, line, [line, upper](const QString& text) {
          const QString folded = upper ? text.toUpper() : text.toLower();
          if (folded == text) return;
          // setText moves the cursor to the end, so typing in the middle of the text needs the
          // position put back.
          const int cursor = line->cursorPosition();
          line->setText(folded);
          line->setCursorPosition(cursor);
        });
      }
      editor = line;
      break;
    }
    case TcxEditorKind::Combo: {
      auto* box = new QComboBox(parent);
      box->setEditable(!p->DropDownListStyle);
      box->addItems(p->Items);
      if (box->isEditable()) {
        QLineEdit* line = box->lineEdit();
        if (p->OnItemPicked) {
          // What the user typed (the row's text to begin with), kept apart from what a pick writes
          // into the line.
          connect(line, &QLineEdit::textEdited, box,
                  [box](const QString& text) { box->setProperty("cxTypedText", text); });
          // A pick has already replaced the line's text by the item, hence the separately kept
          // typed text. The handler's result becomes the base of the next pick, so several picks
          // can build up one value.
          connect(box, &QComboBox::activated, box, [box, line, p](int index) {
            const QString text = p->OnItemPicked(box->property("cxTypedText").toString(), box->itemText(index));
            line->setText(text);
            line->setCursorPosition(int(text.size()));
            line->deselect();
            box->setProperty("cxTypedText", text);
          });
        }
        if (p->OnButtonClick) {
          QAction* button = line->addAction(QIcon(), QLineEdit::TrailingPosition);
          button->setText(QStringLiteral("..."));
          button->setToolTip(QStringLiteral("..."));
          button->setIcon(EllipsisIcon());
          button->setObjectName(QStringLiteral("cxEllipsisButton"));
          TcxVerticalGrid* grid = FGrid;
          connect(button, &QAction::triggered, box, [grid, row, p] {
            // Commits the typed text and closes the editor first, so that the handler finds the
            // current value in the row.
            grid->PostEditor();
            p->OnButtonClick(row);
          });
        }
      }
      editor = box;
      break;
    }
    case TcxEditorKind::ImageCombo: {
      auto* box = new QComboBox(parent);
      // The value travels as item data, which setModelData reads back; the description is for
      // display.
      for (const TcxImageComboItem& item : p->ImageItems)
        box->addItem(ImageOf(p->Images, item.ImageIndex), item.Description, item.Value);
      editor = box;
      break;
    }
    case TcxEditorKind::ColorCombo: {
      auto* box = new QComboBox(parent);
      for (const TcxColorComboItem& item : p->ColorItems)
        box->addItem(ColorSwatch(item.Color), item.Description, item.Color.Value());
      // A colour of the row's own that none of the items carries stays choosable.
      const QVariant value = row->GetValue();
      if (!value.isNull() && ColorItemIndex(p, value) < 0)
        box->addItem(ColorSwatch(TColor::FromValue(value.toUInt())), row->DisplayText(), value.toUInt());
      // The last entry asks for any colour; the choice is written to the row at once.
      box->addItem(QStringLiteral("Custom..."));
      // This entry has no data, so setModelData does not take it for a colour; the slot below
      // knows it by its position.
      const int custom = box->count() - 1;
      TcxVerticalGrid* grid = FGrid;
      // The editor can be closed and deleted while the colour dialog is open, so the box is
      // checked again before use. The grid and the row are captured as plain pointers and must
      // outlive the dialog.
      QPointer<QComboBox> guard(box);
      connect(box, &QComboBox::activated, box, [grid, row, guard, custom](int index) {
        if (index != custom) return;
        QColor colour = row->GetValue().isNull() ? QColor(Qt::white)
                                                 : ToQColor(TColor::FromValue(row->GetValue().toUInt()));
        const bool chosen = GetPromptService()->ExecuteColorDialog(colour);
        if (chosen) grid->CommitValue(row, FromQColor(colour).Value());
        if (!guard) return;
        // The box still shows "Custom..." at this point. It is set to the row's colour, also after
        // a cancelled dialog, and a colour not yet listed is inserted as an entry of its own.
        const int current = guard->findData(row->GetValue().isNull() ? QVariant() : QVariant(row->GetValue().toUInt()));
        if (current >= 0) {
          guard->setCurrentIndex(current);
        } else if (!row->GetValue().isNull()) {
          guard->insertItem(custom, ColorSwatch(TColor::FromValue(row->GetValue().toUInt())), row->DisplayText(),
                            row->GetValue().toUInt());
          guard->setCurrentIndex(custom);
        }
      });
      editor = box;
      break;
    }
    case TcxEditorKind::Memo: {
      auto* memo = new TcxMemoEdit(parent);
      // createEditor is const, while emitting the delegate's signals needs a non-const object.
      auto* self = const_cast<TcxVerticalGridDelegate*>(this);
      connect(memo, &TcxMemoEdit::TabPressed, self, [self, memo](bool backward) {
        // The commit must come before the close, since closing gives up the editor that holds the
        // text. The hint then makes the grid's closeEditor move on to another row.
        emit self->commitData(memo);
        emit self->closeEditor(memo, backward ? EditPreviousItem : EditNextItem);
      });
      editor = memo;
      break;
    }
    case TcxEditorKind::ButtonEdit:
    case TcxEditorKind::Popup:
      editor = new TcxPopupEdit(row, p, parent);
      break;
    case TcxEditorKind::Date: {
      auto* date = new QDateEdit(parent);
      date->setCalendarPopup(true);
      editor = date;
      break;
    }
    case TcxEditorKind::Spin: {
      auto* spin = new QSpinBox(parent);
      spin->setRange(p->MinValue, p->MaxValue);
      editor = spin;
      break;
    }
  }
  Q_UNUSED(option);
  // Without a filled background the cell painted underneath would show through the editor.
  editor->setAutoFillBackground(true);
  FGrid->EditorOpened(editor);
  return editor;
}

void TcxVerticalGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  TcxEditorRow* row = FGrid->RowAt(index);
  if (!row) return;
  const QVariant& value = row->GetValue();
  const TcxEditProperties* p = row->Properties();
  switch (p->Kind) {
    case TcxEditorKind::Combo: {
      auto* box = static_cast<QComboBox*>(editor);
      // MatchFixedString ignores letter case. A drop-down list without a matching item gets index
      // -1 and shows no choice, while an editable box shows the text as it is.
      const int i = box->findText(value.toString(), Qt::MatchFixedString);
      // The row's text is what a first pick from the list is added to.
      box->setProperty("cxTypedText", value.toString());
      if (box->isEditable())
        box->setEditText(value.toString());
      else
        box->setCurrentIndex(i);
      break;
    }
    case TcxEditorKind::ImageCombo:
      static_cast<QComboBox*>(editor)->setCurrentIndex(ImageItemIndex(p, value));
      break;
    case TcxEditorKind::ColorCombo: {
      auto* box = static_cast<QComboBox*>(editor);
      // The lookup uses an unsigned number because createEditor stored the colours in that form.
      box->setCurrentIndex(value.isNull() ? -1 : box->findData(value.toUInt()));
      break;
    }
    case TcxEditorKind::Memo:
      static_cast<QPlainTextEdit*>(editor)->setPlainText(value.toString());
      break;
    case TcxEditorKind::Date:
      // A date edit has no empty state, so a null value opens on today, and a commit then stores
      // that date.
      static_cast<QDateEdit*>(editor)->setDate(value.isNull() ? QDate::currentDate() : value.toDate());
      break;
    case TcxEditorKind::Spin:
      // The spin box clamps to its range: with limits 0 and 100, a stored 250 opens as 100.
      static_cast<QSpinBox*>(editor)->setValue(value.toInt());
      break;
    case TcxEditorKind::Check:
      break;
    default:
      static_cast<QLineEdit*>(editor)->setText(value.toString());
      break;
  }
}

// Reads the editor by the row's kind, matching the widgets made in createEditor. The item model is
// not written directly: CommitValue updates the row, and the row its cell.
void TcxVerticalGridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  TcxEditorRow* row = FGrid->RowAt(index);
  if (!row) return;
  QVariant value;
  switch (row->GetEditorKind()) {
    case TcxEditorKind::Combo:
      value = static_cast<QComboBox*>(editor)->currentText();
      break;
    case TcxEditorKind::ImageCombo:
    case TcxEditorKind::ColorCombo: {
      auto* box = static_cast<QComboBox*>(editor);
      // With nothing chosen, or an entry without data such as "Custom...", the row keeps its
      // value.
      if (box->currentIndex() < 0 || !box->currentData().isValid()) return;
      value = box->currentData();
      break;
    }
    case TcxEditorKind::Memo:
      value = static_cast<QPlainTextEdit*>(editor)->toPlainText();
      break;
    case TcxEditorKind::Date:
      value = static_cast<QDateEdit*>(editor)->date();
      break;
    case TcxEditorKind::Spin:
      value = static_cast<QSpinBox*>(editor)->value();
      break;
    case TcxEditorKind::Check:
      return;
    default:
      value = static_cast<QLineEdit*>(editor)->text();
      break;
  }
  FGrid->CommitValue(row, value);
}

// Handles check rows, which have no editor; other rows take the standard path. A left-button
// release, Space or Select toggles, and the event counts as used even when editing is off and the
// value stays.
bool TcxVerticalGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) {
  TcxEditorRow* row = FGrid->RowAt(index);
  if (!row || row->GetEditorKind() != TcxEditorKind::Check)
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  bool toggle = false;
  if (event->type() == QEvent::MouseButtonRelease)
    toggle = index.column() == 1 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
  else if (event->type() == QEvent::KeyPress)
    toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space ||
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Select;
  if (!toggle) return false;
  if (FGrid->GetEditing() && row->GetEditing()) FGrid->CommitValue(row, !row->GetValue().toBool());
  return true;
}

void TcxVerticalGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  TcxEditorRow* row = FGrid->RowAt(index);
  if (!row || index.column() != 1) return;
  if (row->GetEditorKind() == TcxEditorKind::Check) {
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    option->checkState = row->GetValue().toBool() ? Qt::Checked : Qt::Unchecked;
  }
  // Values that cannot be edited are grey, whether the row or the whole grid is locked.
  if (!row->GetEditing() || !FGrid->GetEditing()) option->palette.setColor(QPalette::Text, QColor(0x6D, 0x6D, 0x6D));
}

QSize TcxVerticalGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // Room for the in-place editors' frames.
  size.setHeight(qMax(size.height(), option.fontMetrics.height() + 8));
  return size;
}

// ---------------------------------------------------------------------------------------------------
// Grid

TcxVerticalGrid::TcxVerticalGrid(QWidget* parent) : QTreeWidget(parent), FDelegate(new TcxVerticalGridDelegate(this)) {
  setObjectName(QStringLiteral("TcxVerticalGrid"));
  setColumnCount(2);
  setHeaderHidden(true);
  header()->setStretchLastSection(true);
  setColumnWidth(0, kDefaultRowHeaderWidth);
  // The view does not take ownership of a delegate; this one is freed because the grid is its
  // parent.
  setItemDelegate(FDelegate);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  setIndentation(12);
  setAllColumnsShowFocus(true);
  setUniformRowHeights(false);
  // Outside an editor Tab moves to the next widget of the window. Inside one it goes from row to
  // row through closeEditor.
  setTabKeyNavigation(false);
  // The application-wide signal is used because focus may land on an in-place editor, which the
  // grid's own focus events would not report.
  connect(qApp, &QApplication::focusChanged, this, &TcxVerticalGrid::FocusChanged);
}

TcxVerticalGrid::~TcxVerticalGrid() {
  // The base destructors can still move the focus after this class's members are gone, so the slot
  // is disconnected first.
  disconnect(qApp, &QApplication::focusChanged, this, &TcxVerticalGrid::FocusChanged);
}

TcxCategoryRow* TcxVerticalGrid::AddCategory(const QString& caption, TcxCategoryRow* parent) {
  auto* row = new TcxCategoryRow(caption);
  if (parent)
    parent->addChild(row);
  else
    addTopLevelItem(row);
  // A category has no value: its caption spans the grid, so a long one is not cut at the name
  // column. The span only holds once the row is in the tree.
  row->setFirstColumnSpanned(true);
  row->setExpanded(true);
  return row;
}

// The tree owns the row once it is added, at the top level or under the parent; DeleteRow removes
// it.
TcxEditorRow* TcxVerticalGrid::AddEditorRow(const QString& caption, TcxEditorKind kind, TcxCategoryRow* parent) {
  auto* row = new TcxEditorRow(caption, kind);
  if (parent)
    parent->addChild(row);
  else
    addTopLevelItem(row);
  return row;
}

void TcxVerticalGrid::DeleteRow(TcxCustomRow* row) {
  if (!row) return;
  // An editor open on the row or on one of its direct children is closed without committing,
  // because it would otherwise refer to a deleted row. Deleting a row deletes its children too.
  if (FEditor && currentItem() && (currentItem() == row || row->indexOfChild(currentItem()) >= 0))
    closeEditor(FEditor, QAbstractItemDelegate::RevertModelCache);
  delete row;
}

void TcxVerticalGrid::SetImages(const QList<QIcon>* images) {
  // The list is not copied: it must stay alive as long as the grid uses it. Row icons are looked
  // up again here; pictures in value cells come from the row's own properties.
  FImages = images;
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    auto* row = static_cast<TcxCustomRow*>(*it);
    row->SetImageIndex(row->GetImageIndex());
  }
}

void TcxVerticalGrid::SetRowHeaderWidth(int width) {
  setColumnWidth(0, width);
}

void TcxVerticalGrid::SetEditing(bool value) {
  if (FEditing == value) return;
  // An open editor is committed before editing goes off, so what the user typed is kept.
  if (!value) PostEditor();
  FEditing = value;
  viewport()->update();
}

void TcxVerticalGrid::BeginUpdate() {
  // Calls nest: painting stops at the first BeginUpdate and resumes at the matching last
  // EndUpdate. An EndUpdate too many is ignored.
  if (FUpdateCount++ == 0) setUpdatesEnabled(false);
}

void TcxVerticalGrid::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) setUpdatesEnabled(true);
}

// Gives null when nothing is current or a category is, so callers need no check of the row type.
TcxEditorRow* TcxVerticalGrid::GetFocusedRow() const {
  QTreeWidgetItem* item = currentItem();
  return item && item->type() == TcxEditorRow::kType ? static_cast<TcxEditorRow*>(item) : nullptr;
}

void TcxVerticalGrid::SetFocusedRow(TcxCustomRow* row) {
  if (row)
    setCurrentItem(row, 1);
  else
    setCurrentIndex(QModelIndex());
}

void TcxVerticalGrid::ShowEdit() {
  // The qualified name reaches the one-argument overload, hidden by the grid's own edit. That
  // overload calls the virtual edit, so the checks for read-only rows still apply.
  if (TcxEditorRow* row = GetFocusedRow()) QAbstractItemView::edit(ValueIndex(row));
}

void TcxVerticalGrid::PostEditor() {
  if (!FEditor) return;
  // Kept in a local variable because closeEditor resets FEditor. The commit comes first, while the
  // editor still has its content.
  QWidget* editor = FEditor;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TcxVerticalGrid::IsEditing() const {
  return FEditor != nullptr;
}

QList<TcxCustomRow*> TcxVerticalGrid::LaidOutRows() const {
  QList<TcxCustomRow*> rows;
  for (QTreeWidgetItemIterator it(const_cast<TcxVerticalGrid*>(this)); *it; ++it) {
    // A row is laid out when it is not hidden and each ancestor is both visible and expanded.
    bool shown = !(*it)->isHidden();
    for (QTreeWidgetItem* parent = (*it)->parent(); shown && parent; parent = parent->parent())
      shown = !parent->isHidden() && parent->isExpanded();
    if (shown) rows << static_cast<TcxCustomRow*>(*it);
  }
  return rows;
}

QList<TcxEditorRow*> TcxVerticalGrid::EditorRows() const {
  QList<TcxEditorRow*> rows;
  for (QTreeWidgetItemIterator it(const_cast<TcxVerticalGrid*>(this)); *it; ++it)
    if ((*it)->type() == TcxEditorRow::kType) rows << static_cast<TcxEditorRow*>(*it);
  return rows;
}

int TcxVerticalGrid::RowHeight(TcxCustomRow* row) const {
  const QModelIndex index = indexFromItem(row, 0);
  // A row that is not laid out has height 0, so its size hint is used instead.
  const int laidOut = rowHeight(index);
  return laidOut > 0 ? laidOut : indexRowSizeHint(index);
}

// Null for an invalid index and for a category; the delegate relies on this to pass over rows
// without a value.
TcxEditorRow* TcxVerticalGrid::RowAt(const QModelIndex& index) const {
  QTreeWidgetItem* item = itemFromIndex(index);
  return item && item->type() == TcxEditorRow::kType ? static_cast<TcxEditorRow*>(item) : nullptr;
}

QModelIndex TcxVerticalGrid::ValueIndex(TcxCustomRow* row) const {
  return indexFromItem(row, 1);
}

// After this call the grid's handlers are gone and CommitValue does nothing, so an editor still
// open closes without storing its text or calling a row's handlers.
void TcxVerticalGrid::DetachHandlers() {
  FDetached = true;
  OnEnter = nullptr;
  OnInitEdit = nullptr;
  OnEdited = nullptr;
}

// The path by which editors, check boxes and the colour dialog change a value. The row is updated
// before any handler runs, so handlers see the new value.
void TcxVerticalGrid::CommitValue(TcxEditorRow* row, const QVariant& value) {
  if (FDetached) return;
  // Variants of different numeric types can compare equal, so the type is compared too: replacing
  // an int 1 by an unsigned 1 counts as a change. An unchanged value calls no handler.
  if (row->GetValue() == value && row->GetValue().typeId() == value.typeId()) return;
  row->SetValue(value);
  // This handler runs first and must not delete the row, which is read again below.
  if (OnEdited) OnEdited(row);
  // The handlers may replace the row's properties: keep the ones of this edit alive meanwhile.
  TcxEditProperties* p = row->Properties();
  auto onChange = p->OnChange;
  auto onValueChanged = p->OnEditValueChanged;
  if (onChange) onChange();
  if (onValueChanged) onValueChanged(row);
}

bool TcxVerticalGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (!index.isValid()) return false;
  // The value column is the one edited, whichever cell was hit.
  const QModelIndex value = index.column() == 1 ? index : index.siblingAtColumn(1);
  TcxEditorRow* row = RowAt(value);
  if (!row) return false;
  if (!FEditing || !row->GetEditing()) {
    // Nothing opens, but keys still reach the view (for moving around).
    return false;
  }
  // When the user hits the caption, the current cell moves to the value column as well. A call
  // from code, with AllEditTriggers, leaves it alone.
  if (value != index && trigger != QAbstractItemView::AllEditTriggers) setCurrentIndex(value);
  return QTreeWidget::edit(value, trigger, event);
}

void TcxVerticalGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Cleared before the base class runs, so IsEditing is already false in whatever the closing sets
  // off.
  if (editor == FEditor) FEditor = nullptr;
  if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem) {
    QTreeWidget::closeEditor(editor, hint);
    return;
  }
  // For Tab the base class would pick the next cell itself. It is told to close only, and the next
  // row is chosen here, passing over categories and read-only rows.
  QTreeWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
  TcxEditorRow* next = NextEditableRow(GetFocusedRow(), hint == QAbstractItemDelegate::EditNextItem);
  if (!next) return;
  setCurrentItem(next, 1);
  // A check row just becomes current, since it has no editor to open.
  if (next->GetEditorKind() != TcxEditorKind::Check) QAbstractItemView::edit(ValueIndex(next));
}

void TcxVerticalGrid::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QTreeWidget::drawRow(painter, option, index);
  // Grid lines under every row and between the caption and the value.
  painter->save();
  painter->setPen(QColor(0xD8, 0xD8, 0xD8));
  painter->drawLine(option.rect.left(), option.rect.bottom(), option.rect.right(), option.rect.bottom());
  if (!isFirstColumnSpanned(index.row(), index.parent())) {
    // The line takes the last pixel before the value column. Categories span both columns and get
    // no such line.
    const int split = columnViewportPosition(1) - 1;
    painter->drawLine(split, option.rect.top(), split, option.rect.bottom());
  }
  painter->restore();
}

void TcxVerticalGrid::FocusChanged(QWidget* old, QWidget* now) {
  if (FDetached) return;
  // Walks up the parents, so in-place editors and the popups parented to them count as part of the
  // grid. A null widget counts as outside.
  auto inside = [this](QWidget* w) {
    for (; w; w = w->parentWidget())
      if (w == this) return true;
    return false;
  };
  // Moves between the grid and its editors do not call the handler; coming in from elsewhere does.
  if (!inside(old) && inside(now) && OnEnter) OnEnter();
}

TcxEditorRow* TcxVerticalGrid::NextEditableRow(TcxEditorRow* from, bool forward) const {
  const QList<TcxCustomRow*> rows = LaidOutRows();
  // Without a starting row the search forward begins at the first row, and backward it ends at
  // once.
  qsizetype i = from ? rows.indexOf(from) : -1;
  for (;;) {
    i += forward ? 1 : -1;
    // The search does not wrap round. With a category, A, a read-only B and C, going forward from
    // A passes B and gives C; from C it gives null.
    if (i < 0 || i >= rows.size()) return nullptr;
    if (rows[i]->type() != TcxEditorRow::kType) continue;
    auto* row = static_cast<TcxEditorRow*>(rows[i]);
    if (row->GetEditing()) return row;
  }
}
