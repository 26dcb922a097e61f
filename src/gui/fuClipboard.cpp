/*
 * Carries out cut, copy and paste for whichever control has the focus, and wraps a single edit
 * control behind the same commands. TfmClipboard looks up the focused control anew for each
 * command, and each action first asks its own Can method. A control that implements IEditCommands
 * answers for itself, a Qt text box is reached through TTextBox, and a grid can have its rows
 * copied as text. TStdControlHandler instead stays with the control it was given and, for an
 * editable combo box, works on the inner line edit.
 */
#include "fuClipboard.h"

#include "uClipboardManager.h"
#include "uEditCommands.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

#include <set>

IEditCommands* FindEditCommands(QWidget* control) {
  // Starts at the control itself and climbs through its parents, so the nearest implementer wins.
  // A null control gives null.
  for (QWidget* widget = control; widget; widget = widget->parentWidget())
    if (auto* commands = dynamic_cast<IEditCommands*>(widget)) return commands;
  return nullptr;
}

namespace {

// The text boxes of Qt, with the three questions the clipboard asks of them.
struct TTextBox {
  // At most one of the three is set, as no widget is of two of these classes. For other widgets
  // and for null all stay empty: the actions then do nothing and ReadOnly answers true.
  QLineEdit* Line = nullptr;
  QTextEdit* Rich = nullptr;
  QPlainTextEdit* Plain = nullptr;

  explicit TTextBox(QWidget* control)
      : Line(qobject_cast<QLineEdit*>(control)),
        Rich(qobject_cast<QTextEdit*>(control)),
        Plain(qobject_cast<QPlainTextEdit*>(control)) {}
  bool IsTextBox() const { return Line || Rich || Plain; }
  // A password box never gives its text away.
  bool HasSelection() const {
    // The echo mode must be Normal, so a box that shows nothing, or hides its text after editing,
    // is refused as well.
    if (Line) return Line->hasSelectedText() && Line->echoMode() == QLineEdit::Normal;
    if (Rich) return Rich->textCursor().hasSelection();
    return Plain && Plain->textCursor().hasSelection();
  }
  bool ReadOnly() const {
    if (Line) return Line->isReadOnly();
    if (Rich) return Rich->isReadOnly();
    return !Plain || Plain->isReadOnly();
  }
  void Cut() const {
    if (Line) Line->cut();
    if (Rich) Rich->cut();
    if (Plain) Plain->cut();
  }
  void Copy() const {
    if (Line) Line->copy();
    if (Rich) Rich->copy();
    if (Plain) Plain->copy();
  }
  void Paste() const {
    if (Line) Line->paste();
    if (Rich) Rich->paste();
    if (Plain) Plain->paste();
  }
  void SelectAll() const {
    if (Line) Line->selectAll();
    if (Rich) Rich->selectAll();
    if (Plain) Plain->selectAll();
  }
  bool HasText() const {
    if (Line) return !Line->displayText().isEmpty();
    if (Rich) return !Rich->toPlainText().isEmpty();
    return Plain && !Plain->toPlainText().isEmpty();
  }
};

// The text box of an edit control: the control itself, or the line edit of an editable combo box.
QWidget* TextBoxOf(QWidget* control) {
  // A combo box that is not editable has no line edit and gives null, so it is not treated as an
  // edit control.
  if (auto* combo = qobject_cast<QComboBox*>(control))
    return combo->isEditable() ? combo->lineEdit() : nullptr;
  return TTextBox(control).IsTextBox() ? control : nullptr;
}

QAbstractItemView* GridOf(QWidget* control) {
  for (QWidget* widget = control; widget; widget = widget->parentWidget())
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) return view;
  return nullptr;
}

// The selected rows of the grid, one line each, the shown columns separated by tabs.
void CopyGridRows(QAbstractItemView* grid) {
  QAbstractItemModel* model = grid->model();
  QItemSelectionModel* selection = grid->selectionModel();
  if (!model || !selection) return;
  // The set drops duplicates and sorts: cells selected in rows 4, 2 and 4 give rows 2 and 4, in
  // that order.
  std::set<int> rows;
  for (const QModelIndex& index : selection->selectedIndexes()) rows.insert(index.row());
  // With nothing selected the current row is copied.
  if (rows.empty() && grid->currentIndex().isValid()) rows.insert(grid->currentIndex().row());
  auto* table = qobject_cast<QTableView*>(grid);
  QStringList lines;
  for (int row : rows) {
    QStringList cells;
    // One selected cell is enough to copy its whole row. With column 1 of 3 hidden, a line holds
    // columns 0 and 2 with one tab between them. Views other than tables give all their columns.
    for (int column = 0; column < model->columnCount(); ++column) {
      if (table && table->isColumnHidden(column)) continue;
      cells << model->index(row, column).data(Qt::DisplayRole).toString();
    }
    lines << cells.join(QLatin1Char('\t'));
  }
  QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

bool ClipboardHoldsText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && data->hasText();
}

}  // namespace

// Keeps the control as passed, not its inner line edit; the methods look that up on each call. An
// unsuitable control is stored as null, which turns the commands off.
TStdControlHandler::TStdControlHandler(QWidget* control) : FControl(TextBoxOf(control) ? control : nullptr) {}

QWidget* TStdControlHandler::GetControl() const {
  return FControl.data();
}

// Asks for any text at all, not for a selection as TfmClipboard::CanCopy does. An editable combo
// box is no text box itself and so answers true.
bool TStdControlHandler::CanCopy() {
  QWidget* control = GetControl();
  if (!control) return false;
  const TTextBox box(control);
  return box.IsTextBox() ? box.HasText() : true;
}

bool TStdControlHandler::CanCut() {
  return CanCopy() && !TTextBox(TextBoxOf(GetControl())).ReadOnly();
}

bool TStdControlHandler::CanPaste() {
  // If the combo box has stopped being editable, TextBoxOf gives null and the box reports
  // read-only, so pasting is refused.
  return GetControl() && !TTextBox(TextBoxOf(GetControl())).ReadOnly();
}

void TStdControlHandler::CutToClipboard() {
  if (GetControl()) TTextBox(TextBoxOf(GetControl())).Cut();
}

void TStdControlHandler::CopyToClipboard() {
  if (GetControl()) TTextBox(TextBoxOf(GetControl())).Copy();
}

void TStdControlHandler::PasteFromClipboard() {
  if (GetControl()) TTextBox(TextBoxOf(GetControl())).Paste();
}

void TStdControlHandler::SelectAll() {
  if (GetControl()) TTextBox(TextBoxOf(GetControl())).SelectAll();
}

TfmClipboard::TfmClipboard(QWidget* owner) : TfmAppBase(owner) {}

QWidget* TfmClipboard::FocusedControl() const {
  // focusWidget() also remembers the last focused child of an inactive window, so hasFocus() is
  // needed to confirm that the keyboard is really there.
  QWidget* control = focusWidget();
  return control && control->hasFocus() ? control : nullptr;
}

bool TfmClipboard::CanCopy() {
  QWidget* control = FocusedControl();
  if (!control) return false;
  if (auto* commands = dynamic_cast<IEditCommands*>(control)) return commands->CanCopy();
  const TTextBox box(control);
  // A text box settles the answer here, so a cell editor without a selection does not fall through
  // to copying the grid's rows.
  if (box.IsTextBox()) return box.HasSelection();
  return GridOf(control) != nullptr;
}

bool TfmClipboard::CanCut() {
  QWidget* control = FocusedControl();
  if (!control) return false;
  if (auto* commands = dynamic_cast<IEditCommands*>(control)) return commands->CanCut();
  const TTextBox box(control);
  // Grids are absent here: their rows can be copied but not cut.
  return box.IsTextBox() && box.HasSelection() && !box.ReadOnly();
}

bool TfmClipboard::CanPaste() {
  try {
    // Checked before the control, so even one with its own commands is not asked while the
    // clipboard holds no text.
    if (!ClipboardHoldsText()) return false;
    QWidget* control = FocusedControl();
    if (!control) return false;
    if (auto* commands = dynamic_cast<IEditCommands*>(control)) return commands->CanPaste();
    const TTextBox box(control);
    return box.IsTextBox() && !box.ReadOnly();
  } catch (...) {
    // A clipboard that cannot be read is a clipboard with nothing to paste.
    return false;
  }
}

void TfmClipboard::Cut() {
  if (!CanCut()) return;
  QWidget* control = FocusedControl();
  // Must follow the CanCut test, as the old contents are lost from here on.
  QApplication::clipboard()->clear();
  if (auto* commands = dynamic_cast<IEditCommands*>(control))
    commands->CutToClipboard();
  else
    TTextBox(control).Cut();
}

void TfmClipboard::Copy() {
  if (!CanCopy()) return;
  QWidget* control = FocusedControl();
  QApplication::clipboard()->clear();
  const TTextBox box(control);
  // Order matters: a text box inside a grid copies its own selection, any other control inside a
  // grid copies the rows, and outside a grid the nearest widget with commands does the work.
  if (box.IsTextBox()) {
    box.Copy();
  } else if (QAbstractItemView* grid = GridOf(control)) {
    CopyGridRows(grid);
  } else if (IEditCommands* commands = FindEditCommands(control)) {
    commands->CopyToClipboard();
  }
}

void TfmClipboard::Paste() {
  // Text is the one kind pasted here; for another paste kind the call ends without touching the
  // control.
  if (!CanPaste() || GetPasteKind() != PasteKindText || !ClipboardHoldsText()) return;
  QWidget* control = FocusedControl();
  if (auto* commands = dynamic_cast<IEditCommands*>(control))
    commands->PasteFromClipboard();
  else
    TTextBox(control).Paste();
}
